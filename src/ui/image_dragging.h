#pragma once

#include "core/diagram_geometry.h"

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

} // namespace quarvel
