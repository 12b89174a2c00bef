/*
 * Checks the diagram geometry. layoutDiagram turns settings, clip corners and a window size into a
 * DiagramLayout, and the tests check its weight-to-pixel mapping, clip corner pixels and bounds.
 * They also cover fitting the clip box to the window and the convexity check on corner moves.
 * DiagramFrame, built from a layout or from bare clip corners, is tested for its inside tests,
 * segment clipping, edge crossings and sample pixels. The helpers below build settings, layouts
 * and frames with only the fields a test needs, so each expectation rests on known inputs.
 */
#include "core/diagram_frame.h"
#include "core/diagram_geometry.h"
#include "core/warning_log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace quarvel;

namespace {

// Starts from the defaults and overrides only the kind and base size; in these tests kind 0 picks
// by hasLowerSamples, 1 gives a triangle and 2 a diamond.
DiagramSettings settingsOf(int kind, float baseSize = 0)
{
    DiagramSettings s = DiagramSettings::defaults();
    s.diagramKind = kind;
    s.baseSize = baseSize;
    return s;
}

// Puts the window size first for readability; the default clip corners are used unless a test
// passes custom or damaged ones.
DiagramLayout laidOut(int width, int height, const DiagramSettings &settings,
                      const ClipCorners &corners = kDefaultClipCorners)
{
    return layoutDiagram(settings, corners, width, height);
}

// Corners run left-top, left-bottom, right-bottom, right-top, so edge 0 to 1 is the left side and
// edge 2 to 3 the right side, which the clipping tests rely on.
DiagramFrame squareClip(float left, float top, float right, float bottom)
{
    DiagramFrame f;
    f.clipPixels = {{{left, top}, {left, bottom}, {right, bottom}, {right, top}}};
    return f;
}

// Only clipPixels is set, which is all the convexity checks read.
DiagramLayout withCorners(const std::array<PointF, 4> &corners)
{
    DiagramLayout layout;
    layout.clipPixels = corners;
    return layout;
}

} // namespace

TEST(DiagramLayout, TriangleOn800By600)
{
    // At 800 by 600 the side is 800 / 1.8 = 444.44 and the height sqrt(0.75) times that, 384.90;
    // the apex sits half a side right of leftX and the base one height below it.
    const DiagramLayout g = laidOut(800, 600, settingsOf(1));
    EXPECT_FALSE(g.diamond);
    EXPECT_NEAR(g.width, 444.44f, 0.01f);
    EXPECT_NEAR(g.height, 384.90f, 0.01f);
    EXPECT_NEAR(g.leftX, 118.52f, 0.01f);
    EXPECT_NEAR(g.apexY, 71.70f, 0.01f);
    EXPECT_NEAR(g.apexX, 118.52f + 222.22f, 0.01f);
    EXPECT_EQ(g.leftY, g.rightY);
    EXPECT_NEAR(g.leftY - g.apexY, g.height, 0.001f);
    EXPECT_NEAR(g.rightX - g.leftX, g.width, 0.001f);
    EXPECT_EQ(g.lowerY, 0);
}

TEST(DiagramLayout, DiamondOn800By600KeepsTheLowerApexInside)
{
    // The diamond uses 800 / 2.8 = 285.71 for its side; its lower apex lies two heights below the
    // upper one, 70.51 + 2 * 247.44 = 565.38, still inside the 600-pixel image.
    const DiagramLayout g = laidOut(800, 600, settingsOf(2));
    EXPECT_TRUE(g.diamond);
    EXPECT_NEAR(g.width, 285.71f, 0.01f);
    EXPECT_NEAR(g.height, 247.44f, 0.01f);
    EXPECT_NEAR(g.leftX, 171.43f, 0.01f);
    EXPECT_NEAR(g.apexY, 70.51f, 0.01f);
    EXPECT_EQ(g.lowerX, g.apexX);
    EXPECT_NEAR(g.lowerY, 565.38f, 0.01f);
}

TEST(DiagramLayout, DataDependantKindFollowsLowerSamples)
{
    // Kind 0 decides by the data: without lower samples a triangle, with them a diamond; an
    // explicit kind 1 then overrides the samples.
    DiagramSettings s = settingsOf(0);
    EXPECT_FALSE(laidOut(800, 600, s).diamond);
    s.hasLowerSamples = 1;
    EXPECT_TRUE(laidOut(800, 600, s).diamond);
    s.diagramKind = 1;
    EXPECT_FALSE(laidOut(800, 600, s).diamond);
}

TEST(DiagramLayout, BaseSize20FillsTheWidthAndLeavesTheImage)
{
    // With the 0.04 per unit of base size seen in the diamond test, 20 brings the divisor to 1.8 -
    // 0.8 = 1, so the side spans the full 800 and the apex rises above the image to y = -30.94.
    const DiagramLayout g = laidOut(800, 600, settingsOf(1, 20));
    EXPECT_NEAR(g.width, 800.0f, 0.001f);
    EXPECT_NEAR(g.leftX, 0.0f, 0.001f);
    EXPECT_NEAR(g.apexY, -30.94f, 0.01f);
}

TEST(DiagramLayout, WeightsMapToVerticesAndBack)
{
    const DiagramLayout g = laidOut(800, 600, settingsOf(1));
    struct Case { Weights w; float x, y; };
    // Weights run left, right, apex and are normalised by their sum: (50,50,0) is the base
    // midpoint and (1,1,1) the centroid, two thirds of the height below the apex; all-zero weights
    // are expected at (0,0).
    const Case cases[] = {
        {{100, 0, 0}, g.leftX, g.leftY},
        {{0, 100, 0}, g.rightX, g.rightY},
        {{0, 0, 100}, g.apexX, g.apexY},
        {{50, 50, 0}, (g.leftX + g.rightX) / 2, g.leftY},
        {{1, 1, 1}, g.apexX, g.apexY + g.height * 2 / 3},
        {{0, 0, 0}, 0, 0},
    };
    for (const Case &c : cases) {
        const PointF p = g.weightsToPixel(c.w[0], c.w[1], c.w[2]);
        EXPECT_NEAR(p.x, c.x, 0.01f) << c.w[0] << "," << c.w[1] << "," << c.w[2];
        EXPECT_NEAR(p.y, c.y, 0.01f);
    }
}

TEST(DiagramLayout, DefaultCornersSitWhereTheTableSays)
{
    const DiagramLayout g = laidOut(800, 600, settingsOf(1));
    // Fractions of side and height, measured from leftX and apexY, at which the four default
    // corners sit; corners 1 and 2 form the lower, wider pair, so the default shape is a
    // trapezoid.
    const float fx[] = {0.25f, 0.01f, 0.99f, 0.75f};
    const float fy[] = {0.2f, 0.72f, 0.72f, 0.2f};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_NEAR(g.clipPixels[k].x, g.leftX + fx[k] * g.width, 0.01f) << k;
        EXPECT_NEAR(g.clipPixels[k].y, g.apexY + fy[k] * g.height, 0.01f) << k;
    }
    // clipBounds takes extremes over all four corners, so here corner 1 gives min x and max y,
    // corner 2 max x and corner 0 min y.
    const ClipBox box = clipBounds(g.clipPixels);
    EXPECT_EQ(box.minX, g.clipPixels[1].x);
    EXPECT_EQ(box.maxX, g.clipPixels[2].x);
    EXPECT_EQ(box.minY, g.clipPixels[0].y);
    EXPECT_EQ(box.maxY, g.clipPixels[1].y);
}

TEST(DiagramLayout, PixelsToCornersInvertsTheMappingAndScalesTo100)
{
    // Unnormalised corner weights: the first sums to 200, the middle two to 100 and the last to
    // 10.
    const DiagramLayout g =
        laidOut(800, 600, settingsOf(1), {{{70, -30, 160}, {85, -13, 28}, {-13, 85, 28}, {-1.5f, 3.5f, 8}}});
    const ClipCorners corners = g.clipCornersFromPixels();
    // Each corner is rescaled so its weights sum to 100: (70,-30,160) halves to (35,-15,80),
    // (-1.5,3.5,8) grows tenfold to (-15,35,80), and the two already summing to 100 stay as they
    // are.
    const ClipCorners expected{{{35, -15, 80}, {85, -13, 28}, {-13, 85, 28}, {-15, 35, 80}}};
    for (std::size_t k = 0; k < 4; ++k) {
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(corners[k][i], expected[k][i], 0.001f) << k << "," << i;
    }
}

TEST(DiagramLayout, BoundsStartAtZeroForTheMaxima)
{
    // The maxima start at zero rather than at the first corner, so with every corner negative maxX
    // and maxY stay 0 while the minima follow the corners to -10 and -8.
    const ClipBox box = clipBounds({{{-5, -5}, {-10, -2}, {-1, -3}, {-2, -8}}});
    EXPECT_EQ(box.maxX, 0);
    EXPECT_EQ(box.maxY, 0);
    EXPECT_EQ(box.minX, -10);
    EXPECT_EQ(box.minY, -8);
}

// The default trapezoid: a squarish window takes the width fit, a wide short one overflows at the
// top with it and takes the height fit. Either way the box of the corners is centred, fills the
// limiting side and leaves the other within the window, and the whole diagram is scaled with it.
TEST(FitClipToWindow, WidthFitOrHeightFitCentresTheBox)
{
    struct Case { int width, height; bool byWidth; };
    // 800 by 1000 is limited by its width and 1600 by 400 by its height; the expected scale is the
    // limiting window side over the same side of the unfitted box.
    for (const Case c : {Case{800, 1000, true}, Case{1600, 400, false}}) {
        SCOPED_TRACE(c.width);
        DiagramSettings s = settingsOf(1);
        const DiagramLayout whole = laidOut(c.width, c.height, s);
        s.adjustToWindow = 1;
        const DiagramLayout g = laidOut(c.width, c.height, s);
        const float w = static_cast<float>(c.width), h = static_cast<float>(c.height);
        const ClipBox unfitted = clipBounds(whole.clipPixels);
        const float scale = c.byWidth ? w / (unfitted.maxX - unfitted.minX) : h / (unfitted.maxY - unfitted.minY);
        const ClipBox box = clipBounds(g.clipPixels);
        EXPECT_NEAR(c.byWidth ? box.maxX - box.minX : box.maxY - box.minY, c.byWidth ? w : h, 0.05f);
        EXPECT_LT(c.byWidth ? box.maxY - box.minY : box.maxX - box.minX, c.byWidth ? h : w);
        EXPECT_NEAR((box.maxX + box.minX) / 2, w / 2, 0.05f);
        EXPECT_NEAR((box.maxY + box.minY) / 2, h / 2, 0.05f);
        // Allows a pixel of rounding above the window's top edge.
        EXPECT_GE(box.minY, -1.0f);
        EXPECT_NEAR(g.width, w / 1.8f * scale, 0.05f);
        EXPECT_NEAR(g.height, std::sqrt(0.75f) * g.width, 0.05f);
        // The offsets move the scaled centre of the unfitted box to the window centre, so every
        // layout coordinate is expected at x * scale + offset.
        const float offsetX = w / 2 - (unfitted.maxX + unfitted.minX) / 2 * scale;
        const float offsetY = h / 2 - (unfitted.maxY + unfitted.minY) / 2 * scale;
        EXPECT_NEAR(g.leftX, whole.leftX * scale + offsetX, 0.05f);
        EXPECT_NEAR(g.apexY, whole.apexY * scale + offsetY, 0.05f);
        // The corner pixels stay where the whole enlarged diagram puts them.
        EXPECT_NEAR(g.clipPixels[0].x, g.leftX + 0.25f * g.width, 0.05f);
        EXPECT_NEAR(g.clipPixels[0].y, g.apexY + 0.2f * g.height, 0.05f);
    }
}

// Only a damaged file holds such corners: the picture stays unfitted, with a frame of numbers.
TEST(FitClipToWindow, AQuadrilateralWithoutAreaIsNotFitted)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // All zero, all equal, or a NaN in three corners: none spans an area, and the fitted layout
    // must match the unfitted one field for field.
    const ClipCorners damaged[] = {
        {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
        {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
        {{{nan, 1, 1}, {1, nan, 1}, {1, 1, nan}, {1, 1, 1}}},
    };
    for (const auto &corners : damaged) {
        DiagramSettings s = settingsOf(1);
        const DiagramLayout whole = laidOut(800, 600, s, corners);
        s.adjustToWindow = 1;
        const DiagramLayout g = laidOut(800, 600, s, corners);
        EXPECT_EQ(g.leftX, whole.leftX);
        EXPECT_EQ(g.apexY, whole.apexY);
        EXPECT_EQ(g.width, whole.width);
        EXPECT_EQ(g.height, whole.height);
    }
}

TEST(CornerMove, ConvexityDecidesAcceptance)
{
    // Corner 0 of a 100-pixel square is moved; the other diagonal, from (0,100) to (100,0), passes
    // through (50,50), so landing on it is still accepted and going past it makes the shape
    // concave.
    const DiagramLayout g = withCorners({{{0, 0}, {0, 100}, {100, 100}, {100, 0}}});
    EXPECT_TRUE(g.cornerMoveKeepsConvex(-20, -20, 0));
    EXPECT_TRUE(g.cornerMoveKeepsConvex(50, 50, 0));   // exactly on the other diagonal: t = 1
    EXPECT_FALSE(g.cornerMoveKeepsConvex(80, 80, 0));  // across the other diagonal: concave
    EXPECT_FALSE(g.cornerMoveKeepsConvex(150, 50, 0)); // self-crossing
    EXPECT_FALSE(g.cornerMoveKeepsConvex(100, 100, 0)); // onto the opposite corner: no diagonal left
}

// Corners from a damaged file: not numbers, infinite, or far beyond any integer type.
TEST(CornerMove, DamagedCornersGiveADefinedAnswer)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case { PointF far; bool keepsConvex; };
    // Corner 2 is replaced each time while corner 0 moves to (-20,-20); NaN or infinite
    // coordinates give false, while 3e9, beyond a 32-bit int, and 1e30 still count as convex.
    const Case cases[] = {
        {{nan, 100}, false},
        {{100, nan}, false},
        {{inf, inf}, false},
        {{-inf, 100}, false},
        // A far but real corner still makes a convex quadrilateral with the moved one.
        {{1e30f, 1e30f}, true},
        {{3e9f, 3e9f}, true},
    };
    for (const Case &c : cases) {
        const DiagramLayout g = withCorners({{{0, 0}, {0, 100}, c.far, {100, 0}}});
        EXPECT_EQ(g.cornerMoveKeepsConvex(-20, -20, 0), c.keepsConvex) << c.far.x << ", " << c.far.y;
    }
    // Moving the damaged corner itself onto a sound place is judged on the sound corners.
    const DiagramLayout g = withCorners({{{0, 0}, {0, 100}, {nan, 1e30f}, {100, 0}}});
    // Moving corner 2 to (100,100) rebuilds the square, so the answer is true despite the NaN it
    // held.
    EXPECT_TRUE(g.cornerMoveKeepsConvex(100, 100, 2));
}

TEST(InsideClip, LeftAndTopEdgesAreInsideRightAndBottomOutside)
{
    // The clip is half-open: x = 10 and y = 20 lie inside, while x = 110 and y = 120 lie outside.
    const DiagramFrame f = squareClip(10, 20, 110, 120);
    EXPECT_TRUE(f.insideClip(10, 50));
    EXPECT_FALSE(f.insideClip(110, 50));
    EXPECT_TRUE(f.insideClip(50, 20));
    EXPECT_FALSE(f.insideClip(50, 120));
    EXPECT_TRUE(f.insideClip(60, 70));
    EXPECT_FALSE(f.insideClip(9.99f, 70));
}

TEST(InsideDiagram, BorderCountsAndTheDiamondHasTwoTriangles)
{
    DiagramSettings s = settingsOf(2);
    s.baseSize = 7.5f; // a side of 500 / (2.8 - 0.3) = 200
    // The second argument is the orientation flag; true is the clockwise frame, as in the sample
    // pixel test.
    DiagramFrame f(laidOut(500, 400, s), true);
    ASSERT_NEAR(f.width, 200, 0.01f);
    // Points just inside the vertices and on the base count as inside; (leftX + 5, apexY + 5) and
    // its mirror near lowerY lie outside, beyond the slanted edges.
    EXPECT_TRUE(f.insideDiagram(f.leftX + 1, f.leftY - 0.5f));
    EXPECT_TRUE(f.insideDiagram(f.apexX, f.apexY + 1));
    EXPECT_TRUE(f.insideDiagram(f.apexX, f.lowerY - 1));
    EXPECT_TRUE(f.insideDiagram((f.leftX + f.rightX) / 2, f.leftY));
    EXPECT_FALSE(f.insideDiagram(f.leftX + 5, f.apexY + 5));
    EXPECT_FALSE(f.insideDiagram(f.leftX + 5, f.lowerY - 5));
    // Clearing diamond drops the lower triangle, so a point just above lowerY now falls outside.
    f.diamond = false;
    EXPECT_FALSE(f.insideDiagram(f.apexX, f.lowerY - 1));
}

TEST(SegmentIntersection, EndsIncludedParallelNever)
{
    // Crossing diagonals meet at (5,5); a shared end point counts as an intersection, while
    // parallel segments and a segment ending one unit short do not.
    const auto cross = segmentIntersection({0, 0}, {10, 10}, {0, 10}, {10, 0});
    ASSERT_TRUE(cross);
    EXPECT_NEAR(cross->x, 5, 1e-5);
    EXPECT_NEAR(cross->y, 5, 1e-5);
    const auto touch = segmentIntersection({0, 0}, {10, 0}, {10, 0}, {10, 10});
    ASSERT_TRUE(touch);
    EXPECT_NEAR(touch->x, 10, 1e-5);
    EXPECT_FALSE(segmentIntersection({0, 0}, {10, 0}, {0, 1}, {10, 1}));
    EXPECT_FALSE(segmentIntersection({0, 0}, {10, 0}, {11, -5}, {11, 5}));
}

TEST(ClipSegment, InsideEndsComeFirstThenEdgesInOrder)
{
    const DiagramFrame f = squareClip(0, 0, 100, 100);
    // With both ends inside, the points come back as p2 then p1.
    const PointPair whole = f.clipSegment({10, 10}, {90, 50});
    ASSERT_EQ(whole.count, 2);
    EXPECT_EQ(whole.points[0].x, 90); // p2 first
    EXPECT_EQ(whole.points[1].x, 10);

    // With one end inside, the inside end comes first, then the crossing on the right edge at x =
    // 100.
    const PointPair half = f.clipSegment({50, 50}, {150, 50});
    ASSERT_EQ(half.count, 2);
    EXPECT_EQ(half.points[0].x, 50);
    EXPECT_NEAR(half.points[1].x, 100, 1e-4);

    // With both ends outside, the crossings come in the corners' edge order.
    const PointPair through = f.clipSegment({-50, 50}, {150, 50});
    ASSERT_EQ(through.count, 2);
    EXPECT_NEAR(through.points[0].x, 0, 1e-4);   // edge 0->1 (left) first
    EXPECT_NEAR(through.points[1].x, 100, 1e-4); // then edge 2->3 (right)

    // A segment that misses the square yields fewer than two points.
    EXPECT_LT(f.clipSegment({-50, -50}, {-10, 200}).count, 2);
}

TEST(EdgeCrossings, ACornerCrossingIsReportedByBothEdges)
{
    const DiagramFrame f = squareClip(0, 0, 100, 100);
    // The segment passes exactly through the corner (0,100), so both the left and the bottom edge
    // report it and the same point appears twice.
    const PointPair corner = f.edgeCrossings({-10, 110}, {10, 90});
    ASSERT_EQ(corner.count, 2);
    EXPECT_NEAR(corner.points[0].y, 100, 1e-4);
    EXPECT_NEAR(corner.points[1].y, 100, 1e-4);
}

TEST(PointPair, AThirdPointIsLoggedOnceAndDropped)
{
    // Four appends into a pair that holds two: the first two are kept, and the two extra ones
    // produce a single warning tagged PointPair.
    const test::WarningLog log;
    PointPair pair;
    pair.append({1, 2});
    pair.append({3, 4});
    pair.append({5, 6});
    pair.append({7, 8});
    ASSERT_EQ(pair.count, 2);
    EXPECT_EQ(pair.points[0].x, 1);
    EXPECT_EQ(pair.points[1].x, 3);
    EXPECT_EQ(log.count(QStringLiteral("PointPair")), 1);
}

TEST(SamplePixels, OrientationMirrorsTheBottomAndRightAxes)
{
    const DiagramLayout g = laidOut(800, 600, settingsOf(2));
    const DiagramFrame cw(g, true);
    const DiagramFrame ccw(g, false);
    // Pixels are truncated to int, so the expected values use the same cast.
    const auto t = [](float v) { return static_cast<int>(v); };
    // Upper samples order their weights unlike weightsToPixel: the third weight lands on the right
    // vertex clockwise and the left counter-clockwise, the first swaps the other way, and the
    // second is the apex either way.
    EXPECT_EQ(cw.upperSamplePixel(0, 0, 100), (IntPoint{t(g.rightX), t(g.rightY)}));
    EXPECT_EQ(ccw.upperSamplePixel(0, 0, 100), (IntPoint{t(g.leftX), t(g.leftY)}));
    EXPECT_EQ(cw.upperSamplePixel(100, 0, 0), (IntPoint{t(g.leftX), t(g.leftY)}));
    EXPECT_EQ(ccw.upperSamplePixel(100, 0, 0), (IntPoint{t(g.rightX), t(g.rightY)}));
    EXPECT_EQ(cw.upperSamplePixel(0, 100, 0), (IntPoint{t(g.apexX), t(g.apexY)}));
    // The lower sample puts its third weight on the diamond's lower apex.
    EXPECT_EQ(cw.lowerSamplePixel(0, 0, 100), (IntPoint{t(cw.lowerX), t(cw.lowerY)}));
    // weightsToFramePixel follows the layout order, with the third weight on the apex; weights
    // summing to -5 are expected at (0,0).
    EXPECT_EQ(cw.weightsToFramePixel(0, 0, 100), (IntPoint{t(g.apexX), t(g.apexY)}));
    EXPECT_EQ(cw.weightsToFramePixel(-10, 5, 0), (IntPoint{0, 0}));
}
