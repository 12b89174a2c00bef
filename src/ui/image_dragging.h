#pragma once

#include "core/diagram_geometry.h"

#include <QRect>

namespace quarvel {

// Set Subtriangle mode: a press near a corner of the clipping quadrilateral drags that corner,
// elsewhere the whole quadrilateral. The drag works on the layout the window drew last.
class ClipCornerDrag
{
public:
    // Within this many pixels of a corner a press takes the corner.
    static constexpr double kCornerReach = 25;

    void press(const DiagramLayout &drawn, int x, int y);
    // The mouse at (x, y) without the button: the next drag step starts here.
    void hover(int x, int y);
    // The mouse at (x, y) with the button held: moves the corner or the quadrilateral by the step
    // since the last position. A corner stays where it was when the move would make the
    // quadrilateral concave. True when the corners moved.
    bool dragTo(DiagramLayout &drawn, int x, int y);

    int cornerIndex() const { return m_cornerIndex; }
    bool draggingWholeQuad() const { return m_dragWholeQuad; }

private:
    int m_lastX = 0, m_lastY = 0;
    int m_cornerIndex = 0;
    bool m_dragWholeQuad = false;
};

// Move Legend mode: the legend's stored position for a release at (x, y), as fractions of the
// picture's size.
struct LegendPosition
{
    float x = 0;
    float y = 0;
};
LegendPosition legendPositionAt(int x, int y, int imageWidth, int imageHeight);

// Move Legend mode: a press on the density's colour bar drags the bar instead of placing the
// legend; the bar's top-left corner follows the mouse from where it was pressed.
class ColourBarDrag
{
public:
    // True, and a drag begins, when (x, y) lies on the bar as drawn (an empty bar: none drawn).
    bool press(const QRect &bar, int x, int y);
    bool active() const { return m_active; }
    // The bar's stored position (colorBarX, colorBarY) for a release at (x, y); ends the drag.
    LegendPosition release(int x, int y, int imageWidth, int imageHeight);

private:
    bool m_active = false;
    int m_offsetX = 0, m_offsetY = 0;
};

} // namespace quarvel
