#pragma once

#include "core/diagram_geometry.h"

#include <array>
#include <optional>
#include <vector>

namespace quarvel {

struct IntPoint
{
    int x = 0;
    int y = 0;
    bool operator==(const IntPoint &) const = default;
};

// Every real-to-pixel conversion truncates toward zero, never rounds. Values far beyond any page
// (only damaged files make them) saturate, so that the integer arithmetic after them cannot
// overflow; a value that is not a number becomes 0.
constexpr int kPixelLimit = 1 << 28;
inline int truncated(double v)
{
    if (!(v == v))
        return 0;
    if (v >= kPixelLimit)
        return kPixelLimit;
    if (v <= -kPixelLimit)
        return -kPixelLimit;
    return static_cast<int>(v);
}
inline IntPoint truncated(PointF p)
{
    return {truncated(p.x), truncated(p.y)};
}

constexpr float kSin60 = 0.8660254037844386f;
constexpr float kCos60 = 0.5f;

// Up to two points, the result of clipping or crossing a segment with the quadrilateral.
struct PointPair
{
    std::array<PointF, 2> points{};
    int count = 0;
    // A segment meets a convex border at most twice and the callers stop at two; a third point
    // would be written past the pair, so it is logged and dropped.
    void append(PointF p)
    {
        if (count < 2) [[likely]]
            points[static_cast<std::size_t>(count++)] = p;
        else
            refuseThirdPoint();
    }

private:
    static void refuseThirdPoint();
};

// The layout as the renderer works on it: with the drawing's direction and the tests and
// conversions the drawing steps share.
struct DiagramFrame : DiagramLayout
{
    bool clockwise = true;

    DiagramFrame() = default;
    DiagramFrame(const DiagramLayout &layout, bool isClockwise) : DiagramLayout(layout), clockwise(isClockwise) {}

    // Crossing-number test; on axis-parallel edges left and top count as inside.
    bool insideClip(float x, float y) const;
    // Inside the triangle or either triangle of a diamond, border included.
    bool insideDiagram(float x, float y) const;
    // Up to two points where p1-p2 crosses the quadrilateral's edges, in edge order.
    PointPair edgeCrossings(PointF p1, PointF p2) const;
    // The piece of p1-p2 inside the quadrilateral; visible exactly when count is 2.
    PointPair clipSegment(PointF p1, PointF p2) const;

    // Inline: a million samples are placed at a time.
    IntPoint upperSamplePixel(float bottom, float left, float right) const
    {
        const float b = bottom * 0.01f, l = left * 0.01f, r = right * 0.01f;
        const float u = ((r - b) + 1) * 0.5f;
        const float x = clockwise ? leftX + u * width : leftX + (1 - u) * width;
        const float y = apexY + (1 - l) * height;
        return {truncated(x), truncated(y)};
    }
    IntPoint lowerSamplePixel(float bottom, float right, float down) const
    {
        const float b = bottom * 0.01f, r = right * 0.01f, d = down * 0.01f;
        const float u = ((r - b) + 1) * 0.5f;
        const float x = clockwise ? leftX + u * width : leftX + (1 - u) * width;
        const float y = lowerY - (1 - d) * height;
        return {truncated(x), truncated(y)};
    }
    IntPoint weightsToFramePixel(float left, float right, float apex) const;

private:
    PointF corner(int k) const { return clipPixels[static_cast<std::size_t>(k)]; }
};

// Whether segment p1-p2 meets segment qA-qB (both ends included), and where. Nearly parallel
// segments (|det| < 0.01) never meet.
std::optional<PointF> segmentIntersection(PointF p1, PointF p2, PointF qA, PointF qB);

// Crossing-number test of a pixel polygon; on axis-parallel edges left and top count as inside.
bool insidePolygon(const PointF *points, std::size_t count, double x, double y);

// The part of a polygon (convex or not) on the inner side of each edge of a convex quadrilateral,
// such as the subtriangle view's corners: what a drawing cut to that view fills.
std::vector<PointF> clippedToQuadrilateral(std::vector<PointF> polygon, const std::array<PointF, 4> &quad);

// Ternary weights to an integer pixel of a layout; a weight sum of zero or less gives (0, 0).
IntPoint weightsToFramePixel(const DiagramLayout &frame, float left, float right, float apex);

} // namespace quarvel
