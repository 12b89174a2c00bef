#include "core/diagram_frame.h"

#include <QtGlobal>

#include <cmath>
#include <mutex>

namespace quarvel {

namespace {

IntPoint mapWeights(float leftX, float apexY, float width, float height, float a, float b, float c)
{
    const double s = static_cast<double>(a) + b + c;
    if (s <= 0)
        return {0, 0};
    const float x = static_cast<float>(((b / s - a / s) + 1) * 0.5 * width + leftX);
    const float y = static_cast<float>((1 - c / s) * height + apexY);
    return {truncated(x), truncated(y)};
}

} // namespace

bool DiagramFrame::insideClip(float x, float y) const
{
    bool inside = false;
    for (std::size_t i = 0, j = 3; i < 4; j = i++) {
        const double xi = clipPixels[i].x, yi = clipPixels[i].y, xj = clipPixels[j].x, yj = clipPixels[j].y;
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) && x < (y - yi) * (xj - xi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

bool DiagramFrame::insideDiagram(float x, float y) const
{
    const double r = std::sqrt(4.0 / 3.0);
    double apex = 100 - (y - apexY) / (leftY - apexY) * 100;
    double right = ((x - leftX) - (rightY - y) * r * 0.5) / (rightX - leftX) * 100;
    double left = 100 - right - apex;
    if (diamond && (apex < 0 || right < 0 || left < 0)) {
        apex = 100 - (lowerY - y) / (lowerY - leftY) * 100;
        right = ((x - leftX) - (y - rightY) * r * 0.5) / (rightX - leftX) * 100;
        left = 100 - right - apex;
    }
    return apex >= 0 && right >= 0 && left >= 0;
}

void PointPair::refuseThirdPoint()
{
    static std::once_flag logged;
    std::call_once(logged, [] { qWarning("PointPair: a third point was dropped; a pair holds two"); });
}

PointPair DiagramFrame::edgeCrossings(PointF p1, PointF p2) const
{
    PointPair found;
    for (int k = 0; k < 4 && found.count < 2; ++k) {
        if (const auto p = segmentIntersection(p1, p2, corner(k), corner((k + 1) % 4)))
            found.append(*p);
    }
    return found;
}

PointPair DiagramFrame::clipSegment(PointF p1, PointF p2) const
{
    PointPair piece;
    if (insideClip(p2.x, p2.y))
        piece.append(p2);
    if (insideClip(p1.x, p1.y))
        piece.append(p1);
    for (int k = 0; k < 4 && piece.count < 2; ++k) {
        if (const auto p = segmentIntersection(p1, p2, corner(k), corner((k + 1) % 4)))
            piece.append(*p);
    }
    return piece;
}

IntPoint DiagramFrame::weightsToFramePixel(float left, float right, float apex) const
{
    return mapWeights(leftX, apexY, width, height, left, right, apex);
}

std::optional<PointF> segmentIntersection(PointF p1, PointF p2, PointF qA, PointF qB)
{
    const double det = (double(p1.y) - p2.y) * (double(qB.x) - qA.x) - (double(p1.x) - p2.x) * (double(qB.y) - qA.y);
    if (std::fabs(det) < 0.01)
        return std::nullopt;
    const double s = ((double(p1.x) - p2.x) * (double(qA.y) - p2.y) - (double(p1.y) - p2.y) * (double(qA.x) - p2.x)) / det;
    const double t = ((double(qB.x) - qA.x) * (double(qA.y) - p2.y) - (double(qB.y) - qA.y) * (double(qA.x) - p2.x)) / det;
    if (s < 0 || s > 1 || t < 0 || t > 1)
        return std::nullopt;
    return PointF{static_cast<float>(qA.x + s * (double(qB.x) - qA.x)), static_cast<float>(qA.y + s * (double(qB.y) - qA.y))};
}

IntPoint weightsToFramePixel(const DiagramLayout &frame, float left, float right, float apex)
{
    return mapWeights(frame.leftX, frame.apexY, frame.width, frame.height, left, right, apex);
}

} // namespace quarvel
