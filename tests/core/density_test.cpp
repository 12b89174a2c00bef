#include "core/density.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>

using namespace quarvel;

namespace {

// percents: bottom, left, right, down. With clockwise axes the picture's lower-left vertex is the
// bottom part, the lower-right the right part and the apex the left part.
Sample sampleAt(std::array<float, 4> percents, Triangle kind = Triangle::Upper, ColorRef color = 0,
                bool visible = true)
{
    Sample s;
    s.percents = percents;
    s.parts = percents;
    s.kind = kind;
    s.color = color;
    s.visible = visible ? 1 : 0;
    return s;
}

Sample upperAt(float lowerLeft, float lowerRight, float apex, ColorRef color = 0)
{
    return sampleAt({lowerLeft, apex, lowerRight, 0}, Triangle::Upper, color);
}

// Deterministic points spread over the triangle, on no bin line for small bin counts.
std::vector<Weights> scatteredWeights(int count)
{
    std::vector<Weights> points;
    std::uint32_t state = 12345;
    const auto next = [&] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1 << 24);
    };
    while (static_cast<int>(points.size()) < count) {
        const float a = next(), b = next();
        if (a + b > 1)
            continue;
        points.push_back({a * 100, b * 100, (1 - a - b) * 100});
    }
    return points;
}

// Whether p lies in the triangle of the corners, borders within `slack` counting as in.
bool inTriangle(const std::array<Weights, 3> &t, const Weights &p, float slack)
{
    const auto xy = [](const Weights &w) { return std::array<float, 2>{w[1] - w[0], w[2] * std::sqrt(3.0f)}; };
    const auto a = xy(t[0]), b = xy(t[1]), c = xy(t[2]), q = xy(p);
    const auto cross = [](std::array<float, 2> u, std::array<float, 2> v, std::array<float, 2> w) {
        return (v[0] - u[0]) * (w[1] - u[1]) - (v[1] - u[1]) * (w[0] - u[0]);
    };
    const float area = cross(a, b, c);
    const float d1 = cross(a, b, q) / area, d2 = cross(b, c, q) / area, d3 = cross(c, a, q) / area;
    return d1 >= -slack && d2 >= -slack && d3 >= -slack;
}

} // namespace

TEST(DensityBins, CountsMatchADirectPointInTriangleCount)
{
    for (const int n : {2, 3, 7, 16}) {
        SCOPED_TRACE(n);
        SampleList samples;
        const std::vector<Weights> points = scatteredWeights(3000);
        for (const Weights &w : points)
            samples.appendSample(upperAt(w[0], w[1], w[2]), "");
        const DensityMap map = countDensity(samples, {}, n, DensitySettings::Groups::Together, 1);
        ASSERT_EQ(map.layers.size(), 1u);
        EXPECT_EQ(map.upper.slotCount(), 2 * n * n);

        std::vector<std::uint32_t> direct(static_cast<std::size_t>(map.upper.slotCount()), 0);
        int bins = 0, upright = 0;
        for (int slot = 0; slot < map.upper.slotCount(); ++slot) {
            if (!BinGrid::isBin(n, slot))
                continue;
            ++bins;
            upright += slot % 2 == 0;
            for (const Weights &w : points)
                direct[static_cast<std::size_t>(slot)] += inTriangle(map.upper.corners(slot), w, -1e-6f);
        }
        EXPECT_EQ(bins, n * n);
        EXPECT_EQ(upright, n * (n + 1) / 2);
        EXPECT_EQ(map.layers[0].upper, direct);
        EXPECT_EQ(map.total, points.size());
    }
}

TEST(DensityBins, PointsOnBinLinesSidesAndVerticesGoToTheBinOfTheWrittenRule)
{
    // Two bins a side: row 0 holds the upright bins at the lower-right (place 0) and lower-left
    // (place 1) vertex with the inverted bin between them; row 1 the apex bin. A line goes to the
    // bin where its weight is larger; where lines cross the apex weight decides first, then the
    // lower-left one.
    struct Case
    {
        const char *what;
        Weights weights; // lower-left, lower-right, apex
        int row, place;
        bool inverted;
    };
    const Case cases[] = {
        {"apex vertex", {0, 0, 100}, 1, 0, false},
        {"lower-left vertex", {100, 0, 0}, 0, 1, false},
        {"lower-right vertex", {0, 100, 0}, 0, 0, false},
        {"middle of the base", {50, 50, 0}, 0, 1, false},
        {"middle of the left side", {50, 0, 50}, 1, 0, false},
        {"middle of the right side", {0, 50, 50}, 1, 0, false},
        {"centre of the inverted bin", {100.f / 3, 100.f / 3, 100.f / 3}, 0, 0, true},
        {"on the line apex = 50, inside", {25, 25, 50}, 1, 0, false},
        {"on the line lower-left = 50", {50, 35, 15}, 0, 1, false},
        {"on the line lower-right = 50", {35, 50, 15}, 0, 0, false},
        {"base between vertex and middle", {75, 25, 0}, 0, 1, false},
        {"base near the lower-right vertex", {25, 75, 0}, 0, 0, false},
    };
    const BinGrid grid{{0, 0, 0}, 100, 2};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const int slot = grid.slotOf(c.weights[0], c.weights[1], c.weights[2]);
        EXPECT_EQ(slot, 2 * (c.row * 2 + c.place) + (c.inverted ? 1 : 0));
        ASSERT_TRUE(BinGrid::isBin(2, slot));
        EXPECT_TRUE(inTriangle(grid.corners(slot), c.weights, 1e-5f));
    }
}

TEST(DensityBins, EveryPointOfALatticeLandsInABinThatHoldsIt)
{
    // Points on every bin line and at every crossing of a 5-bin grid, on the sides and vertices.
    for (const int n : {2, 5, 9}) {
        const BinGrid grid{{0, 0, 0}, 100, n};
        SampleList samples;
        int points = 0;
        for (int i = 0; i <= 2 * n; ++i) {
            for (int j = 0; i + j <= 2 * n; ++j) {
                const float a = 50.0f * static_cast<float>(i) / static_cast<float>(n);
                const float b = 50.0f * static_cast<float>(j) / static_cast<float>(n);
                const Weights w{a, b, 100 - a - b};
                const int slot = grid.slotOf(w[0], w[1], w[2]);
                ASSERT_TRUE(BinGrid::isBin(n, slot)) << n << " " << i << " " << j;
                EXPECT_TRUE(inTriangle(grid.corners(slot), w, 1e-4f)) << n << " " << i << " " << j;
                samples.appendSample(upperAt(w[0], w[1], w[2]), "");
                ++points;
            }
        }
        EXPECT_EQ(countDensity(samples, {}, n, DensitySettings::Groups::Together).total,
                  static_cast<std::uint64_t>(points));
    }
}

TEST(DensityBins, TheDiamondsLowerTriangleAndTheAxisSenseAreBinnedInThePicturesWeights)
{
    SampleList samples;
    samples.appendSample(sampleAt({100, 0, 0, 0}), "");                   // bottom vertex
    samples.appendSample(sampleAt({0, 0, 0, 100}, Triangle::Lower), "");  // lower apex
    samples.appendSample(sampleAt({10, 0, 10, 80}, Triangle::Lower), ""); // near the lower apex
    samples.appendSample(sampleAt({80, 0, 20, 0}, Triangle::Lower), "");  // on the shared side

    DensityArea clockwise;
    clockwise.diamond = true;
    const DensityMap cw = countDensity(samples, clockwise, 4, DensitySettings::Groups::Together);
    ASSERT_FALSE(cw.lower.empty());
    const auto lowerCount = [](const DensityMap &m, Weights w) {
        return m.layers[0].lower[static_cast<std::size_t>(m.lower.slotOf(w[0], w[1], w[2]))];
    };
    EXPECT_EQ(lowerCount(cw, {0, 0, 100}), 2u);
    EXPECT_EQ(lowerCount(cw, {80, 20, 0}), 1u);
    EXPECT_EQ(cw.layers[0].upper[static_cast<std::size_t>(cw.upper.slotOf(100, 0, 0))], 1u);
    EXPECT_EQ(cw.total, 4u);

    // Counterclockwise, the bottom part's vertex is drawn at the lower right.
    DensityArea counterclockwise = clockwise;
    counterclockwise.clockwise = false;
    const DensityMap ccw = countDensity(samples, counterclockwise, 4, DensitySettings::Groups::Together);
    EXPECT_EQ(ccw.layers[0].upper[static_cast<std::size_t>(ccw.upper.slotOf(0, 100, 0))], 1u);
    EXPECT_EQ(lowerCount(ccw, {20, 80, 0}), 1u);

    // A triangle has no lower bins: its lower samples are not counted.
    const DensityMap triangle = countDensity(samples, {}, 4, DensitySettings::Groups::Together);
    EXPECT_TRUE(triangle.lower.empty());
    EXPECT_EQ(triangle.total, 1u);
}

TEST(DensityBins, InTheSubtriangleViewBinsOfOneSizeCoverTheVisiblePartAndOnlySamplesInsideCount)
{
    DensityArea area;
    area.diamond = true;
    area.clip = kDefaultClipCorners; // between about 20 % and 72 % of the height, beyond the sides
    const DensityMap grids = densityGrids(area, 10);
    ASSERT_FALSE(grids.upper.empty());
    EXPECT_NEAR(grids.upper.origin[2], 28, 0.01); // the lowest apex weight of the corners
    EXPECT_LT(grids.upper.side, 72.01f);
    EXPECT_TRUE(grids.lower.empty()); // the default quadrilateral stays above the shared side

    SampleList samples;
    const std::vector<Weights> points = scatteredWeights(4000);
    for (const Weights &w : points)
        samples.appendSample(upperAt(w[0], w[1], w[2]), "");
    const DensityMap map = countDensity(samples, area, 10, DensitySettings::Groups::Together);
    ASSERT_EQ(map.layers.size(), 1u);

    // The visible part by its corners: apex weight between 28 and 80, and the two slanted sides.
    std::uint64_t inside = 0;
    for (const Weights &w : points) {
        const bool visible = [&] {
            const float x = w[1] - w[0], y = w[2];
            const std::array<std::array<float, 2>, 4> q{{{-50, 80}, {-98, 28}, {98, 28}, {50, 80}}};
            for (std::size_t i = 0; i < 4; ++i) {
                const auto &a = q[i];
                const auto &b = q[(i + 1) % 4];
                if ((b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0]) < 0)
                    return false;
            }
            return true;
        }();
        if (!visible)
            continue;
        ++inside;
        const int slot = map.upper.slotOf(w[0], w[1], w[2]);
        ASSERT_TRUE(BinGrid::isBin(10, slot));
        EXPECT_TRUE(inTriangle(map.upper.corners(slot), w, 1e-4f));
    }
    EXPECT_GT(inside, 1000u);
    EXPECT_EQ(map.total, inside);

    // A quadrilateral reaching into the lower triangle: bins there are as large as above.
    area.clip = ClipCorners{{{50, -10, 60}, {110, 10, -20}, {10, 110, -20}, {-10, 50, 60}}};
    const DensityMap both = densityGrids(area, 8);
    ASSERT_FALSE(both.upper.empty());
    ASSERT_FALSE(both.lower.empty());
    EXPECT_NEAR(both.lower.side / static_cast<float>(both.lower.bins), both.upper.side / 8, 1e-3);
}

TEST(DensityBins, InTheSubtriangleViewTheLowerBinsContinueTheUpperOnesAcrossTheSharedSide)
{
    // Quadrilaterals of a diamond's subtriangle view reaching below the shared side, lopsided so
    // that no lattice meets the other by chance.
    const ClipCorners quads[] = {
        {{{50, -10, 60}, {110, 10, -20}, {10, 110, -20}, {-10, 50, 60}}},
        {{{47, 3, 50}, {91, 22, -13}, {13, 94, -7}, {5, 37, 58}}},
        {{{61, 12, 27}, {83, 41, -24}, {35, 96, -31}, {19, 57, 24}}},
    };
    for (const int bins : {7, 10, 23}) {
        for (const ClipCorners &quad : quads) {
            SCOPED_TRACE(bins);
            DensityArea area;
            area.diamond = true;
            area.clip = quad;
            const DensityMap map = densityGrids(area, bins);
            ASSERT_FALSE(map.upper.empty());
            ASSERT_FALSE(map.lower.empty());
            const float binSide = map.upper.side / static_cast<float>(bins);
            EXPECT_NEAR(map.lower.side / static_cast<float>(map.lower.bins), binSide, 1e-3f);
            // Every corner of every lower bin, in the whole triangle's weights, lies where lines of
            // the upper bins cross.
            const auto onUpperLine = [&](float weight, std::size_t k) {
                const float steps = (weight - map.upper.origin[k]) / binSide;
                return std::abs(steps - std::round(steps)) < 2e-3f;
            };
            int onSharedSide = 0;
            for (int slot = 0; slot < map.lower.slotCount(); ++slot) {
                if (!BinGrid::isBin(map.lower.bins, slot))
                    continue;
                for (const Weights &l : map.lower.corners(slot)) {
                    const Weights w{l[0] + l[2], l[1] + l[2], -l[2]};
                    for (std::size_t k = 0; k < 3; ++k)
                        ASSERT_TRUE(onUpperLine(w[k], k)) << "slot " << slot << " weight " << k << " = " << w[k];
                    onSharedSide += std::abs(w[2]) < 1e-3f ? 1 : 0;
                }
            }
            EXPECT_GT(onSharedSide, 0);
            // And the lower bins still cover the visible part below the shared side.
            for (const Weights &c : quad) {
                const float sum = c[0] + c[1] + c[2];
                const Weights w{c[0] / sum * 100, c[1] / sum * 100, c[2] / sum * 100};
                if (w[2] >= 0 || w[0] + w[2] < 0 || w[1] + w[2] < 0)
                    continue;
                EXPECT_GE(map.lower.slotOf(w[0] + w[2], w[1] + w[2], -w[2]), 0);
            }
        }
    }
}

TEST(DensityBins, PerGroupLayersFollowTheGroupColoursAndLeaveHiddenGroupsOut)
{
    SampleList samples;
    const std::vector<Weights> points = scatteredWeights(300);
    std::map<ColorRef, std::uint64_t> expected;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const ColorRef color = i % 3 == 0 ? 0x0000FF : (i % 3 == 1 ? 0x00FF00 : 0xFF0000);
        const bool visible = color != 0xFF0000;
        samples.appendSample(sampleAt({points[i][0], points[i][2], points[i][1], 0}, Triangle::Upper, color, visible),
                             "");
        if (visible)
            ++expected[color];
    }
    const DensityMap map = countDensity(samples, {}, 5, DensitySettings::Groups::PerGroup, 1);
    ASSERT_EQ(map.layers.size(), 2u);
    EXPECT_EQ(map.layers[0].color, 0x0000FFu); // in the order the colours come
    EXPECT_EQ(map.layers[1].color, 0x00FF00u);
    for (const DensityLayer &layer : map.layers)
        EXPECT_EQ(layer.total, expected[layer.color]);
    EXPECT_EQ(map.total, 200u);
    EXPECT_EQ(map.maximum, std::max(map.layers[0].maximum, map.layers[1].maximum));
}

TEST(DensityBins, ThreadsGiveTheCountsOfOne)
{
    SampleList samples;
    const std::vector<Weights> points = scatteredWeights(300000);
    for (std::size_t i = 0; i < points.size(); ++i)
        samples.appendSample(upperAt(points[i][0], points[i][1], points[i][2], i < 1000 ? 1 : 2), "");
    for (const auto groups : {DensitySettings::Groups::Together, DensitySettings::Groups::PerGroup}) {
        const DensityMap one = countDensity(samples, {}, 37, groups, 1);
        const DensityMap four = countDensity(samples, {}, 37, groups, 4);
        ASSERT_EQ(one.layers.size(), four.layers.size());
        for (std::size_t i = 0; i < one.layers.size(); ++i) {
            EXPECT_EQ(one.layers[i].color, four.layers[i].color);
            EXPECT_EQ(one.layers[i].upper, four.layers[i].upper);
        }
        EXPECT_EQ(four.total, points.size());
    }
}

TEST(DensityBins, BadBinCountsAndCornersGiveADefinedResult)
{
    SampleList samples;
    samples.appendSample(upperAt(20, 30, 50), "");
    for (const int n : {0, -5, 1, 1000000}) {
        const DensityMap map = countDensity(samples, {}, n, DensitySettings::Groups::Together);
        EXPECT_GE(map.upper.bins, DensitySettings::kMinimumBins);
        EXPECT_LE(map.upper.bins, DensitySettings::kMaximumBins);
        EXPECT_EQ(map.total, 1u);
    }
    DensityArea area;
    area.clip = ClipCorners{{{NAN, 0, 0}, {0, 0, 0}, {1, 2, 3}, {4, 5, 6}}};
    EXPECT_EQ(countDensity(samples, area, 10, DensitySettings::Groups::Together).total, 0u);
    EXPECT_EQ(automaticBins(NAN), DensitySettings::kMinimumBins);
    EXPECT_EQ(automaticBins(1e30f), DensitySettings::kMaximumBins);
    EXPECT_EQ(automaticBins(700), 50);
}
