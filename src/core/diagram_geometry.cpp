#include "core/diagram_geometry.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

bool isDiamond(const DiagramSettings &settings)
{
    switch (settings.diagramKind) {
    case 1: return false;
    case 2: return true;
    default: return settings.hasLowerSamples == 1;
    }
}

namespace {

// Size and place of the whole triangle before any fit.
struct Placement
{
    float side = 0;
    float height = 0;
    float originX = 0; // x of the lower-left vertex
    float originY = 0; // y of the apex
};

Placement placeDiagram(int imageWidth, int imageHeight, bool diamond, const DiagramSettings &settings)
{
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(imageHeight);
    const float sizeFactor = diamond ? 2.8f : 1.8f;
    Placement p;
    p.side = w / (sizeFactor - 0.04f * drawableBaseSize(settings.baseSize));
    p.height = std::sqrt(0.75f) * p.side;
    p.originX = (w - p.side) / 3;
    // The diamond is twice as high, so it starts higher.
    p.originY = (h - p.height) * (diamond ? 0.2f : 1.0f / 3);
    return p;
}

void placeVertices(DiagramLayout &layout, const Placement &p)
{
    layout.width = p.side;
    layout.height = p.height;
    layout.apexX = 0.5f * p.side + p.originX;
    layout.apexY = p.originY;
    layout.leftX = p.originX;
    layout.leftY = p.height + p.originY;
    layout.rightX = p.side + p.originX;
    layout.rightY = p.height + p.originY;
    if (layout.diamond) {
        layout.lowerX = layout.apexX;
        layout.lowerY = 2 * p.height + layout.apexY;
    }
}

// The placement scaled about the picture's origin so that the corners' box fills the window,
// centred; the corners are moved with it. Without a fit (a quadrilateral without width or
// height, or corners that are no numbers: only a damaged file has them) both stay as they were,
// so that the layout the image window keeps is made of numbers.
Placement fitToWindow(std::array<PointF, 4> &corners, const Placement &placement, int imageWidth, int imageHeight)
{
    const float w = static_cast<float>(imageWidth);
    const float h = static_cast<float>(imageHeight);
    const std::array<PointF, 4> saved = corners;
    const ClipBox unfitted = clipBounds(saved);
    float offsetX = 0, offsetY = 0;

    const auto fit = [&](float s) {
        corners = saved;
        for (PointF &p : corners) {
            p.x *= s;
            p.y *= s;
        }
        const ClipBox box = clipBounds(corners);
        offsetX = w / 2 - (box.maxX + box.minX) / 2;
        offsetY = h / 2 - (box.maxY + box.minY) / 2;
        for (PointF &p : corners) {
            p.x += offsetX;
            p.y += offsetY;
        }
    };

    float s = w / (unfitted.maxX - unfitted.minX);
    fit(s);
    const bool overflows =
        std::any_of(corners.begin(), corners.end(), [](const PointF &p) { return p.x < -1 || p.y < -1; });
    if (overflows) {
        s = h / (unfitted.maxY - unfitted.minY);
        fit(s);
    }
    Placement fitted;
    fitted.side = placement.side * s;
    fitted.originX = placement.originX * s + offsetX;
    fitted.originY = placement.originY * s + offsetY;
    fitted.height = std::sqrt(0.75f) * fitted.side;
    if (s > 0 && std::isfinite(fitted.originX) && std::isfinite(fitted.originY) && std::isfinite(fitted.height))
        return fitted;
    corners = saved;
    return placement;
}

} // namespace

DiagramLayout layoutDiagram(const DiagramSettings &settings, const ClipCorners &clipCorners, int width, int height)
{
    DiagramLayout layout;
    layout.diamond = isDiamond(settings);
    const Placement placement = placeDiagram(width, height, layout.diamond, settings);
    placeVertices(layout, placement);
    for (std::size_t k = 0; k < 4; ++k)
        layout.clipPixels[k] = layout.weightsToPixel(clipCorners[k][0], clipCorners[k][1], clipCorners[k][2]);
    if (settings.adjustToWindow)
        placeVertices(layout, fitToWindow(layout.clipPixels, placement, width, height));
    return layout;
}

PointF DiagramLayout::weightsToPixel(float left, float right, float apex) const
{
    const float s = left + right + apex;
    if (s == 0)
        return {0, 0};
    return {((right / s - left / s) + 1) * 0.5f * width + leftX, (1 - apex / s) * height + apexY};
}

ClipCorners DiagramLayout::clipCornersFromPixels() const
{
    const double r = std::sqrt(4.0 / 3.0);
    ClipCorners corners{};
    for (std::size_t k = 0; k < 4; ++k) {
        const double x = clipPixels[k].x;
        const double y = clipPixels[k].y;
        const double apex = 100 - (y - apexY) / (leftY - apexY) * 100;
        const double right = ((x - leftX) - (rightY - y) * r * 0.5) / (rightX - leftX) * 100;
        corners[k] = {static_cast<float>(100 - right - apex), static_cast<float>(right), static_cast<float>(apex)};
    }
    return corners;
}

bool DiagramLayout::cornerMoveKeepsConvex(int x, int y, int k) const
{
    if (k < 0 || k > 3)
        return false;
    // Whole pixels as before, but in doubles: corners read from a damaged file may be NaN or lie
    // far beyond any integer type. Within the picture's range the products stay exact.
    std::array<double, 4> px{};
    std::array<double, 4> py{};
    for (std::size_t i = 0; i < 4; ++i) {
        px[i] = std::trunc(static_cast<double>(clipPixels[i].x));
        py[i] = std::trunc(static_cast<double>(clipPixels[i].y));
    }
    px[static_cast<std::size_t>(k)] = x;
    py[static_cast<std::size_t>(k)] = y;
    const double d = (px[2] - px[0]) * (py[3] - py[1]) - (py[2] - py[0]) * (px[3] - px[1]);
    if (d == 0 || !std::isfinite(d))
        return false;
    const double t = ((py[0] - py[1]) * (px[3] - px[1]) - (px[0] - px[1]) * (py[3] - py[1])) / d;
    const double u = ((py[0] - py[1]) * (px[2] - px[0]) - (px[0] - px[1]) * (py[2] - py[0])) / d;
    // NaN fails every comparison: a quadrilateral that cannot be judged is not accepted.
    return t >= 0 && t <= 1 && u >= 0 && u <= 1;
}

ClipBox clipBounds(const std::array<PointF, 4> &corners)
{
    ClipBox box;
    box.minX = box.minY = 100000000.0f;
    for (const PointF &p : corners) {
        box.minX = std::min(box.minX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxX = std::max(box.maxX, p.x);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

} // namespace quarvel
