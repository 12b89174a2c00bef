/*
 * Draws contour lines and group means onto the canvas. drawContours takes each group's lines from
 * the cache, or computes them, and draws every level's lines through drawLine. When asked, it also
 * marks the mean through drawMean. Both turn compositions into pixels with compositionPixel and,
 * in the subtriangle view, keep only what lies inside the frame's clip.
 */
#include "render/contour_drawing.h"

#include "render/drawing_cache.h"

#include <algorithm>
#include <vector>

namespace quarvel {

PointF compositionPixel(const DiagramFrame &frame, Triangle kind, const Composition &parts)
{
    // As the samples are placed, without truncating to whole pixels: the upper triangle's parts
    // are bottom, left, right, the lower one's bottom, right, down.
    const bool upper = kind == Triangle::Upper;
    // Parts are percentages. For the upper triangle with parts {20, 30, 50}, u = ((50 - 20) * 0.01
    // + 1) * 0.5 = 0.65. When clockwise, x then sits 65% of the width from the left edge, and y
    // sits 70% of the height below the apex.
    const double u = (((upper ? parts[2] : parts[1]) - parts[0]) * 0.01 + 1) * 0.5;
    const double x = frame.clockwise ? frame.leftX + u * frame.width : frame.leftX + (1 - u) * frame.width;
    const double y = upper ? frame.apexY + (1 - parts[1] * 0.01) * frame.height
                           : frame.lowerY - (1 - parts[2] * 0.01) * frame.height;
    return {static_cast<float>(x), static_cast<float>(y)};
}

namespace {

void drawLine(Canvas &canvas, const DiagramFrame &frame, Triangle kind, const std::vector<Composition> &line,
              bool clip)
{
    if (clip) {
        // Each segment is clipped on its own and drawn as a separate line; a piece count other
        // than 2 means no part of the segment is visible.
        for (std::size_t i = 1; i < line.size(); ++i) {
            const PointPair piece = frame.clipSegment(compositionPixel(frame, kind, line[i - 1]),
                                                      compositionPixel(frame, kind, line[i]));
            if (piece.count != 2)
                continue;
            const IntPoint a = truncated(piece.points[0]), b = truncated(piece.points[1]);
            canvas.moveTo(a.x, a.y);
            canvas.lineTo(b.x, b.y);
        }
        return;
    }
    std::vector<IntPoint> points;
    points.reserve(line.size());
    for (const Composition &c : line) {
        const IntPoint p = truncated(compositionPixel(frame, kind, c));
        // Consecutive points on the same pixel are dropped, and a line that shrinks to one pixel
        // is not drawn.
        if (points.empty() || !(points.back() == p))
            points.push_back(p);
    }
    if (points.size() >= 2)
        canvas.polyline(points);
}

void drawMean(Canvas &canvas, const DiagramFrame &frame, Triangle kind, const Composition &mean, bool clip)
{
    const PointF at = compositionPixel(frame, kind, mean);
    if (clip && !frame.insideClip(at.x, at.y))
        return;
    const IntPoint p = truncated(at);
    // The radius is at least 4 pixels and grows with the triangle: a frame 900 pixels wide gives
    // 10.
    const int r = std::max(4, static_cast<int>(frame.width / 90));
    // Leaves the circle unfilled; the solid brush is restored at the end of drawContours.
    canvas.setBrushStyle(BrushStyle::Clear);
    canvas.ellipse(p.x - r, p.y - r, p.x + r + 1, p.y + r + 1);
    canvas.moveTo(p.x - r, p.y);
    // lineTo leaves out its end pixel, so the + 1 makes each arm reach p + r.
    canvas.lineTo(p.x + r + 1, p.y);
    canvas.moveTo(p.x, p.y - r);
    canvas.lineTo(p.x, p.y + r + 1);
}

} // namespace

void drawContours(Canvas &canvas, const SampleList &samples, const ContourSettings &settings,
                  const DiagramFrame &frame, bool clip, DrawingCache *cache, bool overDensity)
{
    const ContourSettings s = settings.clamped();
    if (!s.on || samples.empty())
        return;
    std::vector<DiagramGroupContours> own;
    // Without a cache, the lines are computed into this local vector, and groups refers to it.
    if (!cache)
        own = contoursForSamples(samples, s);
    const std::vector<DiagramGroupContours> &groups = cache ? cache->contours(samples, s) : own;
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenStyle(PenStyle::Solid);
    // One pixel for each 96 dpi, and at least 1, so 300 dpi gives 3.
    const int penWidth = std::max(1, canvas.pixelsPerInch() / 96);
    // A triangle drawn from diamond data shows no lower triangle, nor its samples.
    const auto shown = [&](const DiagramGroupContours &group) { return group.kind == Triangle::Upper || frame.diamond; };
    // Every white edge is drawn first at three pen widths, and then every coloured line at two
    // widths over it, which leaves a white rim on each side. In a single pass, a later group's
    // white edge would cover an earlier group's line.
    if (overDensity) {
        canvas.setPenWidth(3 * penWidth);
        canvas.setPenColor(rgbColor(255, 255, 255));
        for (const DiagramGroupContours &group : groups) {
            if (!shown(group))
                continue;
            for (const ContourLevel &level : group.contours.levels) {
                for (const auto &line : level.lines)
                    drawLine(canvas, frame, group.kind, line, clip);
            }
        }
    }
    canvas.setPenWidth(overDensity ? 2 * penWidth : penWidth);
    for (const DiagramGroupContours &group : groups) {
        if (!shown(group))
            continue;
        canvas.setPenColor(group.color);
        for (const ContourLevel &level : group.contours.levels) {
            for (const auto &line : level.lines)
                drawLine(canvas, frame, group.kind, line, clip);
        }
        if (s.showMean && group.contours.mean)
            drawMean(canvas, frame, group.kind, *group.contours.mean, clip);
    }
    // Leaves the pen black at the base width and the brush solid, whichever branch ran.
    canvas.setPenColor(0);
    canvas.setPenWidth(penWidth);
    canvas.setBrushStyle(BrushStyle::Solid);
}

} // namespace quarvel
