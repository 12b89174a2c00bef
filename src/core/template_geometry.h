#pragma once

// The plane the template code measures in: x = bottom-right + third / 2, y = third, in percent.
// It is the drawn triangle sheared and squashed, so insideness, crossings and ratios along a line
// are those of the drawing; the lower triangle of a diamond is measured mirrored, upwards.

#include "core/classification_template.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quarvel::templates {

struct PlanePoint
{
    double x = 0;
    double y = 0;
};

inline PlanePoint planePoint(double bottomRight, double third)
{
    return {bottomRight + third * 0.5, third};
}

// A template point, scaled to 100 first when its sum is not exactly 100.
inline PlanePoint planePoint(const TemplatePoint &point)
{
    const double sum = point[0] + point[1] + point[2];
    if (sum == 100 || !(sum > 0))
        return planePoint(point[1], point[2]);
    return planePoint(point[1] * 100 / sum, point[2] * 100 / sum);
}

inline double cross(PlanePoint a, PlanePoint b, PlanePoint c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

inline double signedArea(const std::vector<PlanePoint> &polygon)
{
    double twice = 0;
    for (std::size_t i = 0, n = polygon.size(); i < n; ++i) {
        const PlanePoint a = polygon[i], b = polygon[(i + 1) % n];
        twice += a.x * b.y - b.x * a.y;
    }
    return twice / 2;
}

inline double distanceToSegment(PlanePoint p, PlanePoint a, PlanePoint b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

enum class Where { Outside, OnEdge, Inside };

// Where p lies against a polygon: on an edge when closer to it than `tolerance`.
inline Where locate(PlanePoint p, const std::vector<PlanePoint> &polygon, double tolerance)
{
    const std::size_t n = polygon.size();
    bool inside = false;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint a = polygon[j], b = polygon[i];
        if (distanceToSegment(p, a, b) <= tolerance)
            return Where::OnEdge;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y))
            inside = !inside;
    }
    return inside ? Where::Inside : Where::Outside;
}

// Whether segments ab and cd cross at one point inside both; ends closer than `tolerance` to the
// other segment's line count as on it, so touching and sharing a vertex are no crossing.
inline bool crossProperly(PlanePoint a, PlanePoint b, PlanePoint c, PlanePoint d, double tolerance)
{
    const double ab = std::hypot(b.x - a.x, b.y - a.y), cd = std::hypot(d.x - c.x, d.y - c.y);
    if (ab == 0 || cd == 0)
        return false;
    const double o1 = cross(a, b, c) / ab, o2 = cross(a, b, d) / ab;
    const double o3 = cross(c, d, a) / cd, o4 = cross(c, d, b) / cd;
    return ((o1 > tolerance && o2 < -tolerance) || (o1 < -tolerance && o2 > tolerance))
           && ((o3 > tolerance && o4 < -tolerance) || (o3 < -tolerance && o4 > tolerance));
}

// A point well inside a simple polygon: the middle of the widest stretch of a horizontal line
// through the polygon's tallest gap between vertex heights.
inline PlanePoint interiorPoint(const std::vector<PlanePoint> &polygon)
{
    std::vector<double> heights;
    heights.reserve(polygon.size());
    for (const PlanePoint &p : polygon)
        heights.push_back(p.y);
    std::sort(heights.begin(), heights.end());
    double y = heights.front();
    double gap = -1;
    for (std::size_t i = 1; i < heights.size(); ++i) {
        if (heights[i] - heights[i - 1] > gap) {
            gap = heights[i] - heights[i - 1];
            y = (heights[i] + heights[i - 1]) / 2;
        }
    }
    std::vector<double> crossings;
    for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
        const PlanePoint a = polygon[j], b = polygon[i];
        if ((a.y > y) != (b.y > y))
            crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
    std::sort(crossings.begin(), crossings.end());
    PlanePoint best{polygon.front().x, y};
    double width = -1;
    for (std::size_t i = 0; i + 1 < crossings.size(); i += 2) {
        if (crossings[i + 1] - crossings[i] > width) {
            width = crossings[i + 1] - crossings[i];
            best.x = (crossings[i] + crossings[i + 1]) / 2;
        }
    }
    return best;
}

// Back from the plane to a template point (bottom-left, bottom-right, third).
inline TemplatePoint templatePoint(PlanePoint p)
{
    const double third = p.y;
    const double bottomRight = p.x - third * 0.5;
    return {100 - bottomRight - third, bottomRight, third};
}

} // namespace quarvel::templates
