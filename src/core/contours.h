#pragma once

// Density contours of a group and its compositional mean.
//
// The density of a group is estimated in isometric log-ratio (ilr) coordinates, where the closed
// triangle becomes the whole plane, so contours mapped back can never leave the triangle. A
// sample with a part of zero (or not a number) has no log-ratio and is left out. The kernel is a
// Gaussian whose bandwidth matrix is Scott's rule on the samples' covariance (n^(-1/3) times it)
// times the user's scale: the samples are sphered with the covariance's Cholesky factor, binned
// linearly into a grid, smoothed by a separable convolution and read back by bilinear
// interpolation. A contour for share p is the highest-density region holding p of the samples:
// its level is the density above which p of the samples' own densities lie.
//
// Compositions here are three parts in the order the diagram's triangle takes them (for the
// upper triangle bottom, left, right; for a diamond's lower one bottom, right, down), closed to
// 100.

#include "core/color_table.h"
#include "core/readability_settings.h"
#include "core/samples.h"

#include <array>
#include <optional>
#include <span>
#include <vector>

namespace quarvel {

using Composition = std::array<double, 3>;

// ilr coordinates of a composition with every part > 0 and finite; unset otherwise.
std::optional<std::array<double, 2>> ilrOf(const Composition &parts);
// The composition (closed to 100) of ilr coordinates.
Composition compositionOfIlr(const std::array<double, 2> &ilr);

struct ContourLevel
{
    double share = 0;  // percent of the samples the region holds
    double density = 0; // the density on its border
    // Closed lines repeat their first point at the end.
    std::vector<std::vector<Composition>> lines;
};

struct GroupContours
{
    // Samples that entered the estimate (every part > 0).
    int used = 0;
    // Empty when the samples have no spread (fewer than three, one point, one log-ratio line).
    std::vector<ContourLevel> levels;
    // The closed geometric mean; unset without a usable sample.
    std::optional<Composition> mean;
};

// Contours of the shares settings.clamped() holds.
GroupContours contoursOf(std::span<const Composition> samples, const ContourSettings &settings);

// The density estimate alone, for a caller that reads it at points.
class KernelDensity
{
public:
    // No estimate (valid() false) without spread.
    KernelDensity(std::span<const std::array<double, 2>> ilrPoints, double bandwidthScale);
    bool valid() const { return m_valid; }
    // The estimate at an ilr point; 0 outside the grid.
    double at(const std::array<double, 2> &ilr) const;
    // The density above which `share` (0..1) of the points lie.
    double levelFor(double share) const;
    // Lines along `level`, in ilr coordinates; closed lines repeat their first point.
    std::vector<std::vector<std::array<double, 2>>> lines(double level) const;

private:
    double gridAt(double gx, double gy) const;
    std::array<double, 2> toIlr(double gx, double gy) const;

    bool m_valid = false;
    int m_n = 0;   // cells per side
    double m_lo[2]{}, m_step = 0;
    std::array<double, 2> m_mean{};
    double m_l11 = 1, m_l21 = 0, m_l22 = 1; // Cholesky factor of the covariance
    std::vector<double> m_grid;             // m_n * m_n, row y, column x, in sphered coordinates
    std::vector<double> m_pointDensity;     // sorted ascending
};

// A visible group in one triangle of the diagram: its samples share the drawing style.
struct DiagramGroupContours
{
    ColorRef color = 0;
    Triangle kind = Triangle::Upper;
    GroupContours contours;
};

// Per visible group (samples of one drawing style) and triangle, in the order the groups first
// appear.
std::vector<DiagramGroupContours> contoursForSamples(const SampleList &samples, const ContourSettings &settings);

} // namespace quarvel
