/*
 * Carries out the mouse drags of the image window's edit modes. ClipCornerDrag remembers the last
 * mouse position, so each dragTo moves by the step since the previous press, hover or drag call.
 * The press decides once whether a corner or the whole quadrilateral moves. ColourBarDrag keeps
 * the press offset inside the bar and turns the release point into clamped fractions of the
 * picture.
 */
#include "ui/image_dragging.h"

#include "core/diagram_frame.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

void ClipCornerDrag::press(const DiagramLayout &drawn, int x, int y)
{
    m_lastX = x;
    m_lastY = y;
    // Each of the four corners is compared against the running best, and the strict < keeps the
    // lower index on a tie.
    double best = 1e8;
    for (int i = 0; i < 4; ++i) {
        const IntPoint c = truncated(drawn.clipPixels[static_cast<std::size_t>(i)]);
        const double d = std::hypot(static_cast<double>(x - c.x), static_cast<double>(y - c.y));
        if (d < best) {
            best = d;
            m_cornerIndex = i;
        }
    }
    // A press 30 pixels from the nearest corner moves the whole quadrilateral; one 10 pixels away
    // takes that corner.
    m_dragWholeQuad = best >= kCornerReach;
}

void ClipCornerDrag::hover(int x, int y)
{
    m_lastX = x;
    m_lastY = y;
}

bool ClipCornerDrag::dragTo(DiagramLayout &drawn, int x, int y)
{
    // From (100,100) to (103,98) the step is (3,-2). The last position updates even when the move
    // below is refused, so the next step starts from the mouse.
    const int dx = x - m_lastX, dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    if (m_dragWholeQuad) {
        for (PointF &c : drawn.clipPixels) {
            c.x += static_cast<float>(dx);
            c.y += static_cast<float>(dy);
        }
        return true;
    }
    if (!drawn.cornerMoveKeepsConvex(x, y, m_cornerIndex))
        return false;
    drawn.clipPixels[static_cast<std::size_t>(m_cornerIndex)] = {static_cast<float>(x), static_cast<float>(y)};
    return true;
}

LegendPosition legendPositionAt(int x, int y, int imageWidth, int imageHeight)
{
    // A release at (200,150) in an 800×600 picture gives (0.25, 0.25).
    return {static_cast<float>(x) / static_cast<float>(imageWidth), static_cast<float>(y) / static_cast<float>(imageHeight)};
}

bool ColourBarDrag::press(const QRect &bar, int x, int y)
{
    m_active = !bar.isEmpty() && bar.contains(x, y);
    // The offsets are recorded even when the press misses the bar; release reads them only after a
    // press that started a drag.
    m_offsetX = x - bar.left();
    m_offsetY = y - bar.top();
    return m_active;
}

LegendPosition ColourBarDrag::release(int x, int y, int imageWidth, int imageHeight)
{
    m_active = false;
    // The drawing keeps the bar inside the picture; stored, it stays within the fractions' range.
    const auto fraction = [](int at, int size) {
        // max(size, 1) keeps a zero size from dividing by zero. A bar corner at x = -20 stores 0,
        // and one past the width stores 1.
        return std::clamp(static_cast<float>(at) / static_cast<float>(std::max(size, 1)), 0.0f, 1.0f);
    };
    return {fraction(x - m_offsetX, imageWidth), fraction(y - m_offsetY, imageHeight)};
}

} // namespace quarvel
