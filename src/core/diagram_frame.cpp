/*
 * Geometry for drawing a ternary diagram into pixels: converting weights to pixels, testing
 * whether a point is inside a polygon or the diagram, and clipping segments and polygons to the
 * view's quadrilateral clipPixels. clipSegment and edgeCrossings walk the quadrilateral's edges in
 * order through segmentIntersection. They collect at most two points in a PointPair, which logs
 * once and drops any more.
 */
#include "core/diagram_frame.h"

#include <QtGlobal>

#include <cmath>
#include <mutex>

namespace quarvel {

namespace {

IntPoint mapWeights(float leftX, float apexY, float width, float height, float a, float b, float c)
{
    // The weights are closed by their sum in double. Equal weights give x = leftX + width/2 and y
    // = apexY + 2/3 of height. A NaN sum passes the test, and truncated then turns each coordinate
    // into 0.
    const double s = static_cast<double>(a) + b + c;
    if (s <= 0)
        return {0, 0};
    const float x = static_cast<float>(((b / s - a / s) + 1) * 0.5 * width + leftX);
    const float y = static_cast<float>((1 - c / s) * height + apexY);
    return {truncated(x), truncated(y)};
}

} // namespace

bool insidePolygon(const PointF *points, std::size_t count, double x, double y)
{
    bool inside = false;
    // j trails i, so each edge (j, i) is seen once, the closing edge first; with count 0 the loop
    // body never runs.
    for (std::size_t i = 0, j = count - 1; i < count; j = i++) {
        const double xi = points[i].x, yi = points[i].y, xj = points[j].x, yj = points[j].y;
        // The half-open test on y lets a shared vertex toggle only once and a horizontal edge
        // never, and it never divides by yj - yi = 0.
        if (((yi <= y && y < yj) || (yj <= y && y < yi)) && x < (y - yi) * (xj - xi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

std::vector<PointF> clippedToQuadrilateral(std::vector<PointF> polygon, const std::array<PointF, 4> &quad)
{
    // The centroid of the convex quadrilateral lies inside it, so the sign of its side gives each
    // edge's inner side for either winding.
    float cx = 0, cy = 0;
    for (const PointF &p : quad) {
        cx += p.x / 4;
        cy += p.y / 4;
    }
    for (std::size_t e = 0; e < 4 && !polygon.empty(); ++e) {
        const PointF a = quad[e];
        const PointF b = quad[(e + 1) % 4];
        const auto side = [&](PointF p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
        const float inward = side({cx, cy});
        // An edge whose line passes through the centroid gives no inner side and is skipped.
        if (inward == 0)
            continue;
        std::vector<PointF> out;
        for (std::size_t i = 0; i < polygon.size(); ++i) {
            const PointF p = polygon[i];
            const PointF q = polygon[(i + 1) % polygon.size()];
            // Multiplying by inward makes the inner side positive. Points on the edge are kept,
            // and a crossing is interpolated where the side function is zero.
            const float sp = side(p) * inward;
            const float sq = side(q) * inward;
            if (sp >= 0)
                out.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                const float t = sp / (sp - sq);
                out.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        polygon = std::move(out);
    }
    return polygon;
}

bool DiagramFrame::insideClip(float x, float y) const
{
    return insidePolygon(clipPixels.data(), clipPixels.size(), x, y);
}

bool DiagramFrame::insideDiagram(float x, float y) const
{
    const double r = std::sqrt(4.0 / 3.0);
    double apex = 100 - (y - apexY) / (leftY - apexY) * 100;
    double right = ((x - leftX) - (rightY - y) * r * 0.5) / (rightX - leftX) * 100;
    double left = 100 - right - apex;
    // Outside the upper triangle, a diamond's point gets its weights again in the lower triangle,
    // mirrored across the shared side, with the apex measured from lowerY.
    if (diamond && (apex < 0 || right < 0 || left < 0)) {
        apex = 100 - (lowerY - y) / (lowerY - leftY) * 100;
        right = ((x - leftX) - (y - rightY) * r * 0.5) / (rightX - leftX) * 100;
        left = 100 - right - apex;
    }
    return apex >= 0 && right >= 0 && left >= 0;
}

void PointPair::refuseThirdPoint()
{
    // The first dropped point in the process is logged; later ones are dropped silently.
    static std::once_flag logged;
    std::call_once(logged, [] { qWarning("PointPair: a third point was dropped; a pair holds two"); });
}

PointPair DiagramFrame::edgeCrossings(PointF p1, PointF p2) const
{
    PointPair found;
    // The loop stops at two crossings, the most a PointPair holds.
    for (int k = 0; k < 4 && found.count < 2; ++k) {
        if (const auto p = segmentIntersection(p1, p2, corner(k), corner((k + 1) % 4)))
            found.append(*p);
    }
    return found;
}

PointPair DiagramFrame::clipSegment(PointF p1, PointF p2) const
{
    PointPair piece;
    // Ends inside come first (p2 before p1), and crossings fill the rest. With both ends inside no
    // edge is tested; with one inside, one crossing completes the piece.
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
    // The products are taken in double so that large pixel values keep their precision; det is
    // zero for parallel segments.
    const double det = (double(p1.y) - p2.y) * (double(qB.x) - qA.x) - (double(p1.x) - p2.x) * (double(qB.y) - qA.y);
    if (std::fabs(det) < 0.01)
        return std::nullopt;
    const double s = ((double(p1.x) - p2.x) * (double(qA.y) - p2.y) - (double(p1.y) - p2.y) * (double(qA.x) - p2.x)) / det;
    const double t = ((double(qB.x) - qA.x) * (double(qA.y) - p2.y) - (double(qB.y) - qA.y) * (double(qA.x) - p2.x)) / det;
    // s places the point on qA-qB and t on p1-p2; both within [0, 1] means the segments meet, ends
    // included.
    if (s < 0 || s > 1 || t < 0 || t > 1)
        return std::nullopt;
    return PointF{static_cast<float>(qA.x + s * (double(qB.x) - qA.x)), static_cast<float>(qA.y + s * (double(qB.y) - qA.y))};
}

IntPoint weightsToFramePixel(const DiagramLayout &frame, float left, float right, float apex)
{
    return mapWeights(frame.leftX, frame.apexY, frame.width, frame.height, left, right, apex);
}

} // namespace quarvel
