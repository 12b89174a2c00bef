/*
 * Tests OverlayObject geometry in frame600, an equilateral diagram 600 pixels wide with its apex
 * at (320, 30). place turns ternary weights into pixels, toTernary turns pixels back into weights
 * with optional snapping, and segmentDistance and pickObject find lines near a press. translateTo,
 * moveHandle, newOverlayObject and handleAt cover editing. (100, 0, 0) is the left corner and (0,
 * 0, 100) the apex.
 */
#include "core/overlay_object.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarvel;

namespace {

// Height 600 * sqrt(0.75) ≈ 519.6 makes the triangle equilateral; both base corners sit at y ≈
// 549.6.
DiagramLayout frame600()
{
    DiagramLayout f;
    f.leftX = 20;
    f.apexY = 30;
    f.width = 600;
    f.height = std::sqrt(0.75f) * 600;
    f.apexX = 320;
    f.leftY = f.rightY = 30 + f.height;
    f.rightX = 620;
    return f;
}

// Sets only the two pixel ends; the kind and everything else keep their defaults.
OverlayObject lineFrom(IntPoint o, IntPoint d)
{
    OverlayObject v;
    v.pixOrigin = o;
    v.pixDest = d;
    return v;
}

// Size measurer for objects that are no labels: every size is zero.
const OverlayObject::MeasureLabel kNoLabel = [](const OverlayObject &) { return std::pair<int, int>{0, 0}; };

} // namespace

TEST(OverlayPlace, EqualWeightsLandOnTheCentroid)
{
    const DiagramLayout f = frame600();
    OverlayObject v;
    v.ternOrigin = {1, 1, 1};
    v.ternDest = {0, 0, 0};
    v.place(f, kNoLabel);
    // Weights (1, 1, 1) are normalised first: the centroid is x 320 and y 30 + 2/3 of the height ≈
    // 376.4, giving pixel 376.
    EXPECT_EQ(v.pixOrigin, (IntPoint{320, static_cast<int>(f.height * 2 / 3 + 30)}));
    EXPECT_EQ(v.pixDest, (IntPoint{0, 0})); // weights summing to zero
}

TEST(OverlayPlace, UnsetControlPointsKeepTheirPixels)
{
    OverlayObject v;
    v.kind = OverlayKind::Curve;
    v.ternOrigin = {100, 0, 0};
    v.ternDest = {0, 100, 0};
    v.ternCtrl1 = {0, 0, 100};
    v.pixCtrl2 = {7, 9};
    v.place(frame600(), kNoLabel);
    // ternCtrl1 was set, so pixCtrl1 moves to the apex; ternCtrl2 never was, so pixCtrl2 keeps (7,
    // 9).
    EXPECT_EQ(v.pixCtrl1, (IntPoint{320, 30}));
    EXPECT_EQ(v.pixCtrl2, (IntPoint{7, 9}));
}

TEST(OverlayPlace, RotatedLabelBoxFollowsTheAngle)
{
    OverlayObject v;
    v.kind = OverlayKind::Label;
    v.ternOrigin = {0, 0, 100};
    const auto measure = [](const OverlayObject &) { return std::pair<int, int>{40, 12}; };
    v.angle = 90;
    v.place(frame600(), measure);
    EXPECT_EQ(v.pixOrigin, (IntPoint{320, 30}));
    // Straight above at distance w and straight right at distance h. The angle's pi is a little
    // too large, so its cosine is a little below 0 and truncation moves those pixels by one.
    EXPECT_EQ(v.pixCtrl1, (IntPoint{319, 30 - 40}));
    EXPECT_EQ(v.pixCtrl2, (IntPoint{320 + 12, 29}));
    EXPECT_EQ(v.pixDest, (IntPoint{331, -10}));
    v.angle = 0;
    v.place(frame600(), measure);
    // At 0 degrees the box runs w = 40 right and h = 12 down from the origin: (360, 30), (320,
    // 42), far corner (360, 42).
    EXPECT_EQ(v.pixCtrl1, (IntPoint{360, 30}));
    EXPECT_EQ(v.pixCtrl2, (IntPoint{320, 42}));
    EXPECT_EQ(v.pixDest, (IntPoint{360, 42}));
}

TEST(OverlayToTernary, CornerAndRounding)
{
    OverlayObject v = lineFrom({20, static_cast<int>(frame600().leftY)}, {320, 30});
    v.toTernary(frame600(), false);
    EXPECT_NEAR(v.ternOrigin[0], 100, 0.2);
    EXPECT_NEAR(v.ternOrigin[1], 0, 0.2);
    // The apex comes back as exactly 100 on the third weight.
    EXPECT_EQ(v.ternDest[2], 100);
    EXPECT_EQ(v.ternCtrl1, (Weights{0, 0, 0})); // a line has no control points

    // A frame where one pixel is a thousandth of a percent: O at (33.336, 33.332, 33.332).
    DiagramLayout fine;
    fine.apexX = 50000;
    fine.leftX = 0;
    fine.rightX = 100000;
    fine.leftY = fine.rightY = 100000;
    OverlayObject b;
    b.kind = OverlayKind::Curve;
    b.pixOrigin = {52576, 66668};
    b.pixCtrl1 = {52576, 66668};
    // With snapping the origin rounds to whole percents, (33, 33, 33), without being made to sum
    // to 100, while control points keep two decimals.
    b.toTernary(fine, true);
    EXPECT_EQ(b.ternOrigin, (Weights{33, 33, 33}));
    EXPECT_FLOAT_EQ(b.ternCtrl1[0], 33.34f);
    EXPECT_FLOAT_EQ(b.ternCtrl1[1], 33.33f);
    EXPECT_FLOAT_EQ(b.ternCtrl1[2], 33.33f);

    // Without snapping two decimals, and with snapping a label loses its control points.
    b.toTernary(fine, false);
    EXPECT_FLOAT_EQ(b.ternOrigin[0], 33.34f);
    OverlayObject t = b;
    t.kind = OverlayKind::Label;
    t.toTernary(fine, true);
    EXPECT_EQ(t.ternCtrl1, (Weights{0, 0, 0}));
}

TEST(OverlayToTernary, ControlPointsOutsideKeepNegativeWeights)
{
    OverlayObject b;
    b.kind = OverlayKind::Curve;
    b.pixCtrl1 = {0, 0};
    b.toTernary(frame600(), false);
    // Pixel (0, 0) lies above and left of the triangle, so some weight is negative; it is kept,
    // not clamped to 0.
    EXPECT_LT(std::min({b.ternCtrl1[0], b.ternCtrl1[1]}), 0);
}

TEST(SegmentDistance, LimitAndEnds)
{
    const OverlayObject v = lineFrom({0, 0}, {100, 0});
    // The distance must stay below 25: 24 is returned, 25 gives nothing. A press whose foot falls
    // beyond either end gives nothing, and so does a segment of zero length.
    EXPECT_FLOAT_EQ(*v.segmentDistance(50, 24), 24);
    EXPECT_FALSE(v.segmentDistance(50, 25));
    EXPECT_FALSE(v.segmentDistance(101, 0));
    EXPECT_FALSE(v.segmentDistance(-1, 3));
    EXPECT_FALSE(lineFrom({5, 5}, {5, 5}).segmentDistance(5, 5));
}

TEST(PickObject, TiesGoToTheEarlierObjectAndEndsCountBeyondTheSegment)
{
    std::vector<OverlayObject> objects{lineFrom({0, 0}, {100, 0}), lineFrom({0, 0}, {100, 0}),
                                    lineFrom({0, 10}, {100, 10})};
    // Two identical lines tie at (50, 4) and the first wins; at (50, 6) the line at y = 10 is 4
    // away against 6, so it wins.
    EXPECT_EQ(pickObject(objects, 50, 4), 0);
    EXPECT_EQ(pickObject(objects, 50, 6), 2);
    EXPECT_EQ(pickObject(objects, 120, 0), 0);                   // 20 from the end point
    EXPECT_FALSE(pickObject(objects, 125, 0));                   // 25 from the end point
    EXPECT_FALSE(pickObject(objects, 50, 40));                   // too far from every line
    EXPECT_EQ(pickObject({lineFrom({5, 5}, {5, 5})}, 9, 8), 0); // zero length: by its ends
}

TEST(OverlayEdits, TranslateMoveAndNewObjects)
{
    OverlayObject v = lineFrom({10, 10}, {20, 30});
    v.pixCtrl1 = {1, 2};
    // translateTo moves the origin to the given pixel and shifts every other point by the same (5,
    // -5): (20, 30) to (25, 25), (1, 2) to (6, -3).
    v.translateTo(15, 5);
    EXPECT_EQ(v.pixOrigin, (IntPoint{15, 5}));
    EXPECT_EQ(v.pixDest, (IntPoint{25, 25}));
    EXPECT_EQ(v.pixCtrl1, (IntPoint{6, -3}));
    // moveHandle moves only the named point.
    v.moveHandle(OverlayHandle::Control2, 7, 8);
    EXPECT_EQ(v.pixCtrl2, (IntPoint{7, 8}));
    EXPECT_EQ(v.pixOrigin, (IntPoint{15, 5}));

    // An ellipse gets control points worked out from its two corners and starts filled; a line
    // gets none and starts unfilled.
    const OverlayObject e = newOverlayObject(OverlayKind::Ellipse, {-3, -3}, {0, 0});
    EXPECT_EQ(e.pixCtrl1, (IntPoint{-16, -16})); // midpoint -3 / 2 truncates to -1
    EXPECT_EQ(e.pixCtrl2, (IntPoint{-26, -26}));
    EXPECT_EQ(e.fill, 1);
    const OverlayObject r = newOverlayObject(OverlayKind::Line, {10, 10}, {30, 50});
    EXPECT_EQ(r.pixCtrl1, (IntPoint{0, 0}));
    EXPECT_EQ(r.fill, 0);
    EXPECT_EQ(r.lineStyle, 0);
}

TEST(HandleAt, EachKindOffersItsHandlesWithinTheRadiusOnEachAxis)
{
    // Origin (100, 100), end (110, 100), control points (200, 100) and (205, 100): the ends are
    // both near a press between them, the control points both near one between those.
    struct Case
    {
        const char *name;
        OverlayKind kind;
        int x, y;
        std::optional<OverlayHandle> handle;
    };
    // The radius is 25 on each axis, inclusive, so the reach is a square: (75, 125) is 25 off on
    // both axes, about 35 in a straight line, and still takes the origin, while 26 off, at (136,
    // 100) or (100, 74), takes nothing. With two handles in reach, lines and ellipses prefer the
    // origin, and curves the end and the second control point.
    const Case cases[] = {
        {"line origin", OverlayKind::Line, 75, 125, OverlayHandle::Origin},
        {"line origin wins over its end", OverlayKind::Line, 105, 100, OverlayHandle::Origin},
        {"line end", OverlayKind::Line, 135, 100, OverlayHandle::Dest},
        {"line beyond the radius", OverlayKind::Line, 136, 100, std::nullopt},
        {"line beyond the radius upwards", OverlayKind::Line, 100, 74, std::nullopt},
        {"line has no control points", OverlayKind::Line, 200, 100, std::nullopt},
        {"ellipse origin wins over its end", OverlayKind::Ellipse, 105, 100, OverlayHandle::Origin},
        {"ellipse has no control points", OverlayKind::Ellipse, 202, 100, std::nullopt},
        {"curve end wins over its origin", OverlayKind::Curve, 105, 100, OverlayHandle::Dest},
        {"curve first control point", OverlayKind::Curve, 179, 100, OverlayHandle::Control1},
        {"curve second control point wins", OverlayKind::Curve, 202, 110, OverlayHandle::Control2},
        {"label only moves", OverlayKind::Label, 100, 100, std::nullopt},
        {"unknown kind only moves", overlayKindFromLetter('x'), 100, 100, std::nullopt},
    };
    for (const Case &c : cases) {
        // Every case uses the same four points; only the kind changes.
        OverlayObject v = lineFrom({100, 100}, {110, 100});
        v.kind = c.kind;
        v.pixCtrl1 = {200, 100};
        v.pixCtrl2 = {205, 100};
        EXPECT_EQ(handleAt(v, c.x, c.y), c.handle) << c.name;
    }
}
