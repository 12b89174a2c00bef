#pragma once

// Sample counts in equal-area triangular bins, for the density view.
//
// n bins per side cut a triangle into n² equal triangles: n(n+1)/2 pointing like the triangle and
// n(n-1)/2 pointing the other way. A sample's three weights are scaled to 0..n and floored; a
// point on a line between two bins goes to the bin on the side where that weight is larger, and a
// weight at its maximum (on a side or at a vertex) stays in the last bin. Where lines cross, the
// apex weight decides first, then the lower-left one. The diamond's lower
// triangle is binned the same way in its own weights.
//
// In the subtriangle view the bins cover the smallest triangle, upright like the diagram's, that
// holds the visible part of the diagram (the quadrilateral within the triangle), so that the bins
// keep their size on the screen when the view is enlarged to the window; only samples inside the
// quadrilateral count. The diamond's lower triangle takes bins of the same size on the upper
// bins' lines carried on across the shared side, so that the bins meet there, over the smallest
// such triangle that holds its visible part.
//
// Weights here are those of the picture (lower-left vertex, lower-right vertex, apex, as the
// clip corners), so the axis orientation is undone for the samples before binning.

#include "core/color_table.h"
#include "core/diagram_geometry.h"
#include "core/readability_settings.h"
#include "core/samples.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quarvel {

// Where bins go in one triangle of the diagram: the triangle of weights w with w[k] >= origin[k],
// origin summing to 100 - side, cut into `bins` bins per side.
struct BinGrid
{
    Weights origin{};
    float side = 0;
    int bins = 0;

    bool empty() const { return bins <= 0; }
    // Two slots per (row, place): the upright bin and the one pointing the other way behind it;
    // row 0 at the side opposite the apex.
    int slotCount() const { return 2 * bins * bins; }
    // The slot of a point given in the picture's weights; -1 when no bin holds it.
    int slotOf(float lowerLeft, float lowerRight, float apex) const;
    // The three corners of a slot's bin, in weights (of the grid's triangle: for a diamond's
    // lower triangle its apex is the lower apex).
    std::array<Weights, 3> corners(int slot) const;
    static bool isBin(int bins, int slot);
};

// What the density is counted over: the diagram's kind and view.
struct DensityArea
{
    bool diamond = false;
    bool clockwise = true;
    // The subtriangle view's corners (weights of the whole triangle); unset on the whole diagram.
    std::optional<ClipCorners> clip;
    bool operator==(const DensityArea &) const = default;
};

struct DensityLayer
{
    ColorRef color = 0; // per group: the group's colour
    std::vector<std::uint32_t> upper; // one count per slot of DensityMap::upper
    std::vector<std::uint32_t> lower;
    std::uint32_t maximum = 0;
    std::uint64_t total = 0;
};

struct DensityMap
{
    BinGrid upper;
    BinGrid lower; // a diamond's lower triangle only
    // One layer for all visible groups together, or one per group colour in the order the
    // colours first appear (groups sharing a colour share a layer).
    std::vector<DensityLayer> layers;
    std::uint32_t maximum = 0; // over all layers
    std::uint64_t total = 0;
};

// Bins per side for a drawing whose binned triangle is `sidePixels` long: about 14 pixels a bin,
// within the settings' range.
int automaticBins(float sidePixels);

// The grids for `binsPerSide` bins (below the minimum: the minimum) over the area.
DensityMap densityGrids(const DensityArea &area, int binsPerSide);

// Counts the visible samples (their group visible) into the grids of densityGrids; `threads` 0
// chooses by the cores.
DensityMap countDensity(const SampleList &samples, const DensityArea &area, int binsPerSide,
                        DensitySettings::Groups groups, int threads = 0);

} // namespace quarvel
