#include "ui/image_dragging.h"

#include "core/diagram_frame.h"

#include <cmath>

namespace quarvel {

void ClipCornerDrag::press(const DiagramLayout &drawn, int x, int y)
{
    m_lastX = x;
    m_lastY = y;
    double best = 1e8;
    for (int i = 0; i < 4; ++i) {
        const IntPoint c = truncated(drawn.clipPixels[static_cast<std::size_t>(i)]);
        const double d = std::hypot(static_cast<double>(x - c.x), static_cast<double>(y - c.y));
        if (d < best) {
            best = d;
            m_cornerIndex = i;
        }
    }
    m_dragWholeQuad = best >= kCornerReach;
}

void ClipCornerDrag::hover(int x, int y)
{
    m_lastX = x;
    m_lastY = y;
}

bool ClipCornerDrag::dragTo(DiagramLayout &drawn, int x, int y)
{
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
    return {static_cast<float>(x) / static_cast<float>(imageWidth), static_cast<float>(y) / static_cast<float>(imageHeight)};
}

} // namespace quarvel
