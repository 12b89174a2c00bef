/*
 * Counts samples into bins for the density view and fills those bins with colour.
 * densityForDrawing settles the bin count and then takes the counts from the cache or from
 * countDensity. drawDensity maps each non-empty bin's corners to pixels and fills it with
 * binColor. binColor picks the colour map or groupStrengthColor according to the settings' group
 * mode.
 */
#include "render/density_drawing.h"

#include "render/color_map.h"
#include "render/drawing_cache.h"

#include <algorithm>
#include <vector>

namespace quarvel {

using PixelPolygon = std::vector<PointF>;

DensityMap densityForDrawing(const SampleList &samples, const DensitySettings &settings, const DiagramFrame &frame,
                             const std::optional<ClipCorners> &clip, DrawingCache *cache)
{
    DensityArea area;
    area.diamond = frame.diamond;
    area.clockwise = frame.clockwise;
    area.clip = clip;
    int bins = settings.binsPerSide;
    if (bins == DensitySettings::kAutomaticBins) {
        // For automatic bins, a grid at the minimum bin count gives the side of one bin, which the
        // frame width scales to pixels; automaticBins then picks the count from that size. When
        // the upper grid is empty, the lower grid's side is used instead.
        const DensityMap grids = densityGrids(area, DensitySettings::kMinimumBins);
        const float side = grids.upper.empty() ? grids.lower.side : grids.upper.side;
        bins = automaticBins(side / 100 * frame.width);
    }
    if (cache)
        return cache->density(samples, area, bins, settings.groups);
    return countDensity(samples, area, bins, settings.groups);
}

ColorRef binColor(std::uint32_t count, std::uint32_t maximum, ColorRef groupColor, const DensitySettings &settings)
{
    const double fraction = scaledCount(count, maximum, settings.scale);
    if (settings.groups == DensitySettings::Groups::Together)
        return mapColor(fraction);
    return groupStrengthColor(fraction, groupColor);
}

ColorRef groupStrengthColor(double fraction, ColorRef groupColor)
{
    // The strength runs from a fifth at no samples up to full at the top. With fraction 0.5 on a
    // channel of 0, the strength is 0.6, and 255 - 255 * 0.6 + 0.5 gives 102.
    const double strength = 0.2 + 0.8 * std::clamp(fraction, 0.0, 1.0);
    const auto mix = [&](int channel) { return static_cast<int>(255 - (255 - channel) * strength + 0.5); };
    return rgbColor(mix(redOf(groupColor)), mix(greenOf(groupColor)), mix(blueOf(groupColor)));
}

void drawDensity(Canvas &canvas, const DensityMap &map, const DensitySettings &settings, const DiagramFrame &frame,
                 bool clip)
{
    canvas.setPenStyle(PenStyle::Clear);
    canvas.setBrushStyle(BrushStyle::Solid);
    const auto pixelOf = [&](const Weights &w, bool lower) -> PointF {
        if (!lower)
            return frame.weightsToPixel(w[0], w[1], w[2]);
        // Lower-triangle weights are divided by their sum. x comes from the second weight minus
        // the first, and y is measured upward from lowerY by the third weight.
        const float s = w[0] + w[1] + w[2];
        return {((w[1] / s - w[0] / s) + 1) * 0.5f * frame.width + frame.leftX,
                frame.lowerY - (1 - w[2] / s) * frame.height};
    };
    std::vector<IntPoint> points;
    const auto drawGrid = [&](const BinGrid &grid, const std::vector<std::uint32_t> &counts, bool lower,
                              const DensityLayer &layer) {
        for (std::size_t slot = 0; slot < counts.size(); ++slot) {
            const std::uint32_t count = counts[slot];
            if (count == 0)
                continue;
            const std::array<Weights, 3> corners = grid.corners(static_cast<int>(slot));
            PixelPolygon polygon{pixelOf(corners[0], lower), pixelOf(corners[1], lower), pixelOf(corners[2], lower)};
            if (clip)
                polygon = clippedToQuadrilateral(std::move(polygon), frame.clipPixels);
            // Clipping can remove a bin entirely, which leaves fewer than 3 vertices.
            if (polygon.size() < 3)
                continue;
            // points is reused from bin to bin so that it keeps its allocation.
            points.clear();
            for (const PointF &p : polygon)
                points.push_back(truncated(p));
            canvas.setBrushColor(binColor(count, map.maximum, layer.color, settings));
            canvas.polygon(points);
        }
    };
    // Each layer fills both of its grids before the next layer starts, so later layers cover
    // earlier ones wherever their bins overlap.
    for (const DensityLayer &layer : map.layers) {
        drawGrid(map.upper, layer.upper, false, layer);
        drawGrid(map.lower, layer.lower, true, layer);
    }
}

} // namespace quarvel
