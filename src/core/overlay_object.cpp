/*
 * Moves overlay objects between the ternary weights they are stored in and the pixel points the
 * editor works on, and answers the editor's hit tests. place derives the pixels after a drawing.
 * translateTo and moveHandle edit only the pixels, and toTernary writes them back, so an edit that
 * is placed again before toTernary is lost. pickObject and handleAt read the pixels as they were
 * last placed or edited.
 */
#include "core/overlay_object.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace quarvel {

namespace {

IntPoint toPixel(const DiagramLayout &frame, const Weights &w)
{
    const IntPoint p = weightsToFramePixel(frame, w[0], w[1], w[2]);
    return {p.x, p.y};
}

// Weights that sum to zero count as unset, such as the zeros toTernary leaves for control points
// it drops.
bool isSet(const Weights &w)
{
    return w[0] + w[1] + w[2] != 0;
}

// Rounds to a multiple of unit: 33.337 with unit 0.01 gives 33.34, and 33.5 with unit 1 gives 34.
double roundedTo(double value, double unit)
{
    return std::round(value / unit) * unit; // std::round goes half away from zero
}

// c falls from 100 at apexY to 0 at leftY. 0.5 * r is 1/sqrt(3), so the subtracted term is how far
// a 60-degree edge rising from rightY has moved right at this height. a takes the rest, so the
// three weights sum to 100 before rounding.
Weights pixelToWeights(const DiagramLayout &frame, IntPoint p, double unit)
{
    const double r = std::sqrt(1.3333333333333333);
    const double c = 100 - (p.y - double(frame.apexY)) / (double(frame.leftY) - frame.apexY) * 100;
    const double b = (p.x - double(frame.leftX) - 0.5 * r * (double(frame.rightY) - p.y)) /
                     (double(frame.rightX) - frame.leftX) * 100;
    const double a = 100 - b - c;
    return {static_cast<float>(roundedTo(a, unit)), static_cast<float>(roundedTo(b, unit)),
            static_cast<float>(roundedTo(c, unit))};
}

float distance(int x, int y, IntPoint p)
{
    const double dx = x - p.x;
    const double dy = y - p.y;
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

} // namespace

// A label reads neither ternDest nor its control weights. pixCtrl1 lies w along the rotated
// baseline, pixCtrl2 lies h across it, and pixDest is the far corner. With y pointing down, angle
// 90, w 100 and h 20 at (0, 0) put these points near (0, -100), (20, 0) and (20, -100).
void OverlayObject::place(const DiagramLayout &frame, const MeasureLabel &measure)
{
    pixOrigin = toPixel(frame, ternOrigin);
    if (kind == OverlayKind::Label) {
        const auto [w, h] = measure(*this);
        const double theta = static_cast<double>(angle) * 2 * 3.14159265359 / 360;
        const double x = pixOrigin.x;
        const double y = pixOrigin.y;
        const double c = std::cos(theta);
        const double s = std::sin(theta);
        pixDest = {truncated(x + w * c + h * s), truncated(y - w * s + h * c)};
        pixCtrl1 = {truncated(x + w * c), truncated(y - w * s)};
        pixCtrl2 = {truncated(x + h * s), truncated(y + h * c)};
        return;
    }
    pixDest = toPixel(frame, ternDest);
    if (kind == OverlayKind::Curve || kind == OverlayKind::Ellipse) {
        if (isSet(ternCtrl1))
            pixCtrl1 = toPixel(frame, ternCtrl1);
        if (isSet(ternCtrl2))
            pixCtrl2 = toPixel(frame, ternCtrl2);
    }
}

// Without snap, every kind but a line keeps its control points, a label's corners included; with
// snap, only curves and ellipses do. Dropped control points become zeros, which isSet reads as
// unset.
void OverlayObject::toTernary(const DiagramLayout &frame, bool snap)
{
    const double endUnit = snap ? 1.0 : 0.01;
    ternOrigin = pixelToWeights(frame, pixOrigin, endUnit);
    ternDest = pixelToWeights(frame, pixDest, endUnit);
    const bool convertControls = snap ? (kind == OverlayKind::Curve || kind == OverlayKind::Ellipse) : kind != OverlayKind::Line;
    if (convertControls) {
        ternCtrl1 = pixelToWeights(frame, pixCtrl1, 0.01);
        ternCtrl2 = pixelToWeights(frame, pixCtrl2, 0.01);
    } else {
        ternCtrl1 = {};
        ternCtrl2 = {};
    }
}

// t places the press's projection along the segment, 0 at O and 1 at D; a zero-length segment gets
// -1 and so no distance. |s| * length is the perpendicular distance: O (0, 0), D (100, 0) and a
// press at (50, 10) give t 0.5, s -0.1 and distance 10.
std::optional<float> OverlayObject::segmentDistance(int x, int y) const
{
    const double dx = pixDest.x - pixOrigin.x;
    const double dy = pixDest.y - pixOrigin.y;
    const float length = static_cast<float>(std::sqrt(dx * dx + dy * dy));
    const double l2 = double(length) * length;
    const double t = length > 0 ? ((x - pixOrigin.x) * dx + (y - pixOrigin.y) * dy) / l2 : -1;
    if (t < 0 || t > 1)
        return std::nullopt;
    const double s = ((pixOrigin.y - y) * dx - (pixOrigin.x - x) * dy) / l2;
    const float d = static_cast<float>(std::fabs(s * length));
    if (d < kPickRadius)
        return d;
    return std::nullopt;
}

// Every point, controls included, moves by the origin's step, so the shape keeps its form.
void OverlayObject::translateTo(int x, int y)
{
    const int dx = x - pixOrigin.x;
    const int dy = y - pixOrigin.y;
    for (IntPoint *p : {&pixOrigin, &pixDest, &pixCtrl1, &pixCtrl2}) {
        p->x += dx;
        p->y += dy;
    }
}

void OverlayObject::moveHandle(OverlayHandle handle, int x, int y)
{
    switch (handle) {
    case OverlayHandle::Origin: pixOrigin = {x, y}; break;
    case OverlayHandle::Dest: pixDest = {x, y}; break;
    case OverlayHandle::Control1: pixCtrl1 = {x, y}; break;
    case OverlayHandle::Control2: pixCtrl2 = {x, y}; break;
    }
}

// A press at (100, 100) and a release at (200, 300) give midpoint (150, 200) and controls (135,
// 185) and (125, 175).
OverlayObject newOverlayObject(OverlayKind kind, IntPoint o, IntPoint d)
{
    OverlayObject object;
    object.kind = kind;
    object.lineStyle = 0;
    object.pixOrigin = o;
    object.pixDest = d;
    if (kind == OverlayKind::Curve || kind == OverlayKind::Ellipse) {
        const int mx = (o.x + d.x) / 2;
        const int my = (o.y + d.y) / 2;
        object.pixCtrl1 = {mx - 15, my - 15};
        object.pixCtrl2 = {mx - 25, my - 25};
    }
    if (kind == OverlayKind::Ellipse)
        object.fill = 1;
    return object;
}

// An object scores its line distance when the press is beside the segment and within kPickRadius
// of it, and otherwise the distance to its nearer end. The strict < keeps the first of equal
// scores, and only the best score is checked against the radius.
std::optional<int> pickObject(const std::vector<OverlayObject> &objects, int x, int y)
{
    float best = 1e8f;
    std::optional<int> index;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const OverlayObject &object = objects[i];
        auto consider = [&](float d) {
            if (d < best) {
                best = d;
                index = static_cast<int>(i);
            }
        };
        if (const auto d = object.segmentDistance(x, y)) {
            consider(*d);
        } else {
            consider(distance(x, y, object.pixOrigin));
            consider(distance(x, y, object.pixDest));
        }
    }
    if (best < kPickRadius)
        return index;
    return std::nullopt;
}

std::optional<OverlayHandle> handleAt(const OverlayObject &object, int x, int y)
{
    // A square test with edges included: (x + 25, y + 25) still counts.
    const auto near = [x, y](IntPoint p) { return std::abs(x - p.x) <= kPickRadius && std::abs(y - p.y) <= kPickRadius; };
    switch (object.kind) {
    case OverlayKind::Line:
    case OverlayKind::Ellipse:
        if (near(object.pixOrigin))
            return OverlayHandle::Origin;
        if (near(object.pixDest))
            return OverlayHandle::Dest;
        return std::nullopt;
    // There is no early return: each near point overwrites the last, so Control2 wins over all the
    // others.
    case OverlayKind::Curve: {
        std::optional<OverlayHandle> handle;
        const std::pair<IntPoint, OverlayHandle> handles[] = {{object.pixOrigin, OverlayHandle::Origin},
                                                              {object.pixDest, OverlayHandle::Dest},
                                                              {object.pixCtrl1, OverlayHandle::Control1},
                                                              {object.pixCtrl2, OverlayHandle::Control2}};
        for (const auto &[point, name] : handles) {
            if (near(point))
                handle = name;
        }
        return handle;
    }
    // A letter outside the four kinds matches no case and, like a label, gets no handle.
    case OverlayKind::Label: break;
    }
    return std::nullopt;
}

bool sameStoredObject(const OverlayObject &a, const OverlayObject &b)
{
    return a.workValue == b.workValue && a.ternOrigin == b.ternOrigin && a.ternDest == b.ternDest
        && a.ternCtrl1 == b.ternCtrl1 && a.ternCtrl2 == b.ternCtrl2 && a.workFractions == b.workFractions
        && a.kind == b.kind && a.lineStyle == b.lineStyle && a.text == b.text && a.fontName == b.fontName
        && a.fontSize == b.fontSize && a.angle == b.angle && a.color == b.color && a.fill == b.fill
        && a.width == b.width;
}

} // namespace quarvel
