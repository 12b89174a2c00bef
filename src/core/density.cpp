/*
 * Counts each visible sample into a triangular bin, per colour layer. densityGrids first sets the
 * upper grid and, for a diamond, the lower one. Each grid is either the whole triangle or the
 * smallest upright triangle around the view, found by clipping the view's corners to the triangle;
 * lower-triangle bins are snapped to the upper lattice. countDensity then splits the samples into
 * stretches, counts each stretch on its own thread into per-colour arrays, and merges them in
 * thread order so that layers keep the order colours first appear. SlotFinder holds a grid's
 * numbers so the per-sample lookup is plain arithmetic, and BinGrid::corners inverts its slot
 * numbering for drawing.
 */
#include "core/density.h"

#include "core/parallel.h"
#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace quarvel {

namespace {

using Polygon = std::vector<Weights>;

// The part of a convex polygon where weight k is at least 0.
Polygon clippedTo(const Polygon &polygon, std::size_t k)
{
    // Each edge a→b keeps a when it lies on the inner side of the half-plane w[k] >= 0. When the
    // edge crosses, it also adds the point where weight k reaches zero, so an edge leaving and one
    // re-entering bound the cut. An empty polygon gives an empty one.
    Polygon out;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const Weights &a = polygon[i];
        const Weights &b = polygon[(i + 1) % polygon.size()];
        const bool aIn = a[k] >= 0;
        const bool bIn = b[k] >= 0;
        if (aIn)
            out.push_back(a);
        if (aIn != bIn) {
            // t is where the linear weight reaches 0 along a→b: a[k] = 2, b[k] = -6 gives t =
            // 0.25. The divisor is never zero here, because exactly one of the two weights is
            // negative.
            const float t = a[k] / (a[k] - b[k]);
            out.push_back({a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])});
        }
    }
    return out;
}

// The smallest upright triangle of weights holding the polygon's part within the triangle.
std::optional<BinGrid> boundingTriangle(Polygon polygon)
{
    // Clipping to all three half-planes leaves the part of the view inside the diagram; nothing
    // left means the view misses this triangle.
    for (std::size_t k = 0; k < 3; ++k)
        polygon = clippedTo(polygon, k);
    if (polygon.empty())
        return std::nullopt;
    // Every vertex sums to 100, so the per-weight minima give the tightest upright triangle. Each
    // vertex w has w[k] >= origin[k], and side = 100 - sum(origin) is how far the weights can
    // still grow.
    BinGrid grid;
    grid.origin = polygon.front();
    for (const Weights &w : polygon) {
        for (std::size_t k = 0; k < 3; ++k)
            grid.origin[k] = std::min(grid.origin[k], w[k]);
    }
    // Clipping can leave tiny negative weights from float rounding; clamping keeps the origin in
    // the triangle.
    for (float &o : grid.origin)
        o = std::max(o, 0.0f);
    grid.side = 100 - grid.origin[0] - grid.origin[1] - grid.origin[2];
    // A view reduced to a point or a sliver gets no grid; the negated test also rejects NaN.
    if (!(grid.side > 1e-3f))
        return std::nullopt;
    return grid;
}

// Corners summing to 100; a corner that is no number leaves the view without bins.
std::optional<Polygon> normalisedCorners(const ClipCorners &corners)
{
    // A corner (1, 1, 2) becomes (25, 25, 50). One corner that cannot be scaled rejects the whole
    // view.
    Polygon polygon;
    for (const Weights &c : corners) {
        const float sum = c[0] + c[1] + c[2];
        if (!std::isfinite(sum) || sum == 0)
            return std::nullopt;
        polygon.push_back({c[0] / sum * 100, c[1] / sum * 100, c[2] / sum * 100});
    }
    return polygon;
}

// Whole-triangle weights to those of the diamond's lower triangle (lower apex last).
Weights lowerWeights(const Weights &w)
{
    // Because w0 + w1 + w2 = 100, the result still sums to 100. A point below the shared side (w2
    // < 0) gets a positive lower apex -w2.
    return {w[0] + w[2], w[1] + w[2], -w[2]};
}

// A convex quadrilateral in the picture's plane (x = lowerRight - lowerLeft, y = apex).
struct Quadrilateral
{
    std::array<float, 4> x{}, y{};
    bool contains(float px, float py) const
    {
        // The point is inside when no two edges see it on opposite sides. This holds for either
        // winding and counts points on an edge as inside.
        bool anyPositive = false, anyNegative = false;
        for (std::size_t i = 0; i < 4; ++i) {
            const std::size_t j = (i + 1) % 4;
            const float cross = (x[j] - x[i]) * (py - y[i]) - (y[j] - y[i]) * (px - x[i]);
            anyPositive |= cross > 0;
            anyNegative |= cross < 0;
        }
        return !(anyPositive && anyNegative);
    }
};

} // namespace

bool BinGrid::isBin(int bins, int slot)
{
    // Slots number 2·bins² places, but only some hold a bin: row r has bins - r upright bins and
    // one fewer pointing down. With bins = 2, row 0 has places 0 and 1 upright and place 0 down,
    // and row 1 has only place 0 upright: 4 bins in 8 slots.
    if (bins <= 0 || slot < 0 || slot >= 2 * bins * bins)
        return false;
    const int cell = slot / 2;
    const int row = cell / bins;
    const int place = cell % bins;
    return slot % 2 == 0 ? place <= bins - 1 - row : place <= bins - 2 - row;
}

namespace {

// A grid's numbers as the counting loop needs them, so that a sample costs a few multiplications
// and no calls.
struct SlotFinder
{
    int bins = 0;
    float n = 0;
    float scale = 0;
    Weights origin{};

    // scale maps the grid's side to 0..bins, so the three scaled weights of a point in the grid
    // sum to bins.
    explicit SlotFinder(const BinGrid &grid)
        : bins(grid.bins), n(static_cast<float>(grid.bins)), scale(static_cast<float>(grid.bins) / grid.side),
          origin(grid.origin)
    {
    }

    int slotOf(float lowerLeft, float lowerRight, float apex) const
    {
        if (bins <= 0)
            return -1;
        const float ll = (lowerLeft - origin[0]) * scale;
        const float lr = (lowerRight - origin[1]) * scale;
        const float ap = (apex - origin[2]) * scale;
        // Rounding puts a sample on a side a hair outside; farther out it is no sample of this grid.
        const float slack = -1e-3f;
        // The negated test also rejects NaN weights.
        if (!(ll >= slack && lr >= slack && ap >= slack && ll <= n - slack && lr <= n - slack && ap <= n - slack))
            return -1;
        // The weights are above -1 here, so truncating floors them once clamped to 0.
        const int row = std::clamp(static_cast<int>(ap), 0, bins - 1);
        // place is limited so that row + place stays within the row's length.
        const int place = std::clamp(static_cast<int>(ll), 0, bins - 1 - row);
        const int upright = bins - 1 - row - place; // the lower-right floor of the upright bin
        // Floored weights sum to bins - 1 in an upright bin and bins - 2 in a down bin; with row
        // and place fixed, the lower-right floor tells them apart. With bins = 4, scaled (1.6,
        // 1.6, 0.8) gives row 0, place 1, upright 2, right 1: a down bin, slot 3. Scaled (1.3,
        // 1.2, 1.5) gives row 1, place 1, upright 1, right 1: an upright bin, slot 10. The last
        // place of a row (upright 0) has no down bin.
        const int right = upright == 0 ? 0 : std::clamp(static_cast<int>(lr), upright - 1, upright);
        const bool down = right < upright;
        return 2 * (row * bins + place) + (down ? 1 : 0);
    }
};

} // namespace

int BinGrid::slotOf(float lowerLeft, float lowerRight, float apex) const
{
    // A SlotFinder is built for each call; countDensity keeps one per grid for its loop instead.
    return SlotFinder(*this).slotOf(lowerLeft, lowerRight, apex);
}

std::array<Weights, 3> BinGrid::corners(int slot) const
{
    // Inverts slotOf's numbering: row a and place l come from the cell, and the lower-right index
    // r from the sum rule. Each corner sums to bins before it is scaled by side/bins and offset by
    // origin.
    const int cell = slot / 2;
    const float a = static_cast<float>(cell / bins);
    const float l = static_cast<float>(cell % bins);
    const float n = static_cast<float>(bins);
    const float s = side / n;
    const auto at = [&](float ll, float lr, float ap) {
        return Weights{origin[0] + ll * s, origin[1] + lr * s, origin[2] + ap * s};
    };
    if (slot % 2 == 0) {
        const float r = n - 1 - a - l;
        return {at(l + 1, r, a), at(l, r + 1, a), at(l, r, a + 1)};
    }
    const float r = n - 2 - a - l;
    return {at(l + 1, r + 1, a), at(l + 1, r, a + 1), at(l, r + 1, a + 1)};
}

int automaticBins(float sidePixels)
{
    // Zero, negative and NaN sizes get the minimum.
    if (!(sidePixels > 0))
        return DensitySettings::kMinimumBins;
    // The cap keeps the float-to-int conversion in range; 700 pixels give 50 bins before clamping.
    const float bins = std::round(std::min(sidePixels, 1e6f) / 14.0f);
    return std::clamp(static_cast<int>(bins), DensitySettings::kMinimumBins, DensitySettings::kMaximumBins);
}

DensityMap densityGrids(const DensityArea &area, int binsPerSide)
{
    const int n = std::clamp(binsPerSide, DensitySettings::kMinimumBins, DensitySettings::kMaximumBins);
    DensityMap map;
    // On the whole diagram each triangle is one grid of side 100 from origin 0.
    if (!area.clip) {
        map.upper = {{0, 0, 0}, 100, n};
        if (area.diamond)
            map.lower = {{0, 0, 0}, 100, n};
        return map;
    }
    const std::optional<Polygon> corners = normalisedCorners(*area.clip);
    // Corners that cannot be normalised leave both grids empty, so nothing is counted.
    if (!corners)
        return map;
    if (std::optional<BinGrid> upper = boundingTriangle(*corners)) {
        map.upper = *upper;
        map.upper.bins = n;
    }
    if (!area.diamond)
        return map;
    // The view's corners in the lower triangle's weights, clipped to that triangle by
    // boundingTriangle as for the upper one.
    Polygon below;
    for (const Weights &w : *corners)
        below.push_back(lowerWeights(w));
    if (std::optional<BinGrid> lower = boundingTriangle(below)) {
        if (map.upper.empty()) {
            // Only the lower part shows: bins as large as a whole-diagram bin, centred on it.
            const float binSide = 100.0f / static_cast<float>(n);
            // With n = 20, binSide is 5. A lower side of 12 needs 3 bins, so widened is 3:
            // origin[0] and origin[1] each drop by 1.5 and the side becomes 15. The -1e-3 keeps a
            // side that is already a whole number of bins from getting one bin more.
            const int bins = std::clamp(static_cast<int>(std::ceil(lower->side / binSide - 1e-3f)), 1,
                                        DensitySettings::kMaximumBins);
            const float widened = static_cast<float>(bins) * binSide - lower->side;
            lower->origin[0] -= widened / 2;
            lower->origin[1] -= widened / 2;
            lower->side = static_cast<float>(bins) * binSide;
            lower->bins = bins;
        } else {
            // The upper bins' lines carried on below the shared side, so that the bins meet there:
            // each origin weight moved down onto a line of the upper lattice, in the lower
            // triangle's weights (w0 + w2, w1 + w2, -w2).
            const float binSide = map.upper.side / static_cast<float>(n);
            const Weights &o = map.upper.origin;
            const std::array<float, 3> lattice{o[0] + o[2], o[1] + o[2], -o[2]};
            for (std::size_t k = 0; k < 3; ++k) {
                // Flooring only moves origins down, so the grid grows and still holds the visible
                // part. The 1e-4 keeps an origin already on a line, up to rounding, from dropping
                // one step.
                const float steps = std::floor((lower->origin[k] - lattice[k]) / binSide + 1e-4f);
                lower->origin[k] = lattice[k] + steps * binSide;
            }
            const float side = 100 - lower->origin[0] - lower->origin[1] - lower->origin[2];
            // Rounding the side to whole bins keeps each bin the size of an upper bin.
            const int bins = std::clamp(static_cast<int>(std::lround(side / binSide)), 1, DensitySettings::kMaximumBins);
            lower->side = static_cast<float>(bins) * binSide;
            lower->bins = bins;
        }
        map.lower = *lower;
    }
    return map;
}

DensityMap countDensity(const SampleList &samples, const DensityArea &area, int binsPerSide,
                        DensitySettings::Groups groups, int threads)
{
    DensityMap map = densityGrids(area, binsPerSide);
    // An empty grid gets zero slots, so samples of that triangle are skipped before any lookup.
    const std::size_t upperSlotCount = map.upper.empty() ? 0 : static_cast<std::size_t>(map.upper.slotCount());
    const std::size_t lowerSlotCount = map.lower.empty() ? 0 : static_cast<std::size_t>(map.lower.slotCount());
    const SlotFinder upperSlots(map.upper);
    const SlotFinder lowerSlots(map.lower);
    const bool perGroup = groups == DensitySettings::Groups::PerGroup;

    // Samples are tested against the view itself, because the bounding grid also covers parts
    // outside it.
    std::optional<Quadrilateral> clip;
    if (area.clip) {
        if (const std::optional<Polygon> corners = normalisedCorners(*area.clip)) {
            clip.emplace();
            for (std::size_t k = 0; k < 4; ++k) {
                clip->x[k] = (*corners)[k][1] - (*corners)[k][0];
                clip->y[k] = (*corners)[k][2];
            }
        }
    }

    struct Part
    {
        std::vector<ColorRef> colors;
        std::vector<std::vector<std::uint32_t>> counts; // upper slots, then lower slots
    };
    // Each stretch gets its own Part, so threads count without sharing any counts; the parts are
    // merged afterwards.
    const int count = threadsFor(samples.size(), 1 << 16, threads);
    std::vector<Part> parts(static_cast<std::size_t>(count));
    inParallel(count, [&](int t) {
        Part &part = parts[static_cast<std::size_t>(t)];
        ColorRef lastColor = 0;
        std::uint32_t *last = nullptr;
        // Returns the count array for a colour, reusing the last one while the colour repeats.
        // Without per-group counting, the first colour seen takes every sample of the thread, so
        // each part then holds one array.
        const auto countsFor = [&](ColorRef color) -> std::uint32_t * {
            if (last && (!perGroup || color == lastColor))
                return last;
            const auto found = std::find(part.colors.begin(), part.colors.end(), color);
            // The index is taken before any push_back, so for a missing colour it is the index of
            // the new entry.
            std::size_t index = static_cast<std::size_t>(found - part.colors.begin());
            if (found == part.colors.end()) {
                part.colors.push_back(color);
                part.counts.emplace_back(upperSlotCount + lowerSlotCount, 0u);
            }
            lastColor = color;
            last = part.counts[index].data();
            return last;
        };
        samples.forEachSampleIn(stretchStart(samples.size(), count, t), stretchStart(samples.size(), count, t + 1),
                                [&](const SampleList::Drawn &sample) {
            if (!sample.style.visible)
                return;
            const bool upper = sample.kind == Triangle::Upper;
            if (upper ? upperSlotCount == 0 : lowerSlotCount == 0)
                return;
            // Picture weights: the counterclockwise axes mirror the diagram left to right.
            const float bottom = sample.percents[BottomAxis];
            const float right = sample.percents[RightAxis];
            // Counterclockwise axes swap the two lower weights, so the picture weights match the
            // clip corners.
            const float ll = area.clockwise ? bottom : right;
            const float lr = area.clockwise ? right : bottom;
            const float third = upper ? sample.percents[LeftAxis] : sample.percents[DownAxis];
            if (clip) {
                // Lower samples are turned back into whole-triangle weights (apex = -down, each
                // lower weight plus down), which inverts lowerWeights, because the clip corners
                // are given in those.
                const float apex = upper ? third : -third;
                const float wll = upper ? ll : ll + third;
                const float wlr = upper ? lr : lr + third;
                if (!clip->contains(wlr - wll, apex))
                    return;
            }
            const int slot = upper ? upperSlots.slotOf(ll, lr, third) : lowerSlots.slotOf(ll, lr, third);
            if (slot < 0)
                return;
            // In each count array, lower slots follow the upper ones.
            ++countsFor(sample.style.color)[upper ? static_cast<std::size_t>(slot) : upperSlotCount + static_cast<std::size_t>(slot)];
        });
    });

    // Threads in order, each with its colours in the order they came: the order of first appearance.
    for (const Part &part : parts) {
        for (std::size_t c = 0; c < part.colors.size(); ++c) {
            // Without per-group counting, every part's single array merges into one layer of
            // colour 0.
            const ColorRef color = perGroup ? part.colors[c] : 0;
            auto layer = std::find_if(map.layers.begin(), map.layers.end(),
                                      [&](const DensityLayer &l) { return l.color == color; });
            if (layer == map.layers.end()) {
                map.layers.push_back({color, std::vector<std::uint32_t>(upperSlotCount, 0u),
                                      std::vector<std::uint32_t>(lowerSlotCount, 0u), 0, 0});
                layer = map.layers.end() - 1;
            }
            const std::vector<std::uint32_t> &counts = part.counts[c];
            for (std::size_t i = 0; i < upperSlotCount; ++i)
                layer->upper[i] += counts[i];
            for (std::size_t i = 0; i < lowerSlotCount; ++i)
                layer->lower[i] += counts[upperSlotCount + i];
        }
    }
    // Maxima and totals are taken after merging, over both triangles' counts.
    for (DensityLayer &layer : map.layers) {
        for (const std::span<const std::uint32_t> counts : {std::span<const std::uint32_t>(layer.upper),
                                                             std::span<const std::uint32_t>(layer.lower)}) {
            for (const std::uint32_t c : counts) {
                layer.maximum = std::max(layer.maximum, c);
                layer.total += c;
            }
        }
        map.maximum = std::max(map.maximum, layer.maximum);
        map.total += layer.total;
    }
    return map;
}

} // namespace quarvel
