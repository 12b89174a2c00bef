#pragma once

#include "core/applied_template.h"
#include "core/color_table.h"
#include "core/diagram_frame.h"
#include "render/canvas.h"

namespace quarvel {

// The light colour field `index` of a template is filled with, as it shows over the white picture.
ColorRef fieldFillColor(int index);

// Fills every named field of the template in its light colour, without an outline, cut to the
// quadrilateral when clip is set; a triangle drawn from a diamond template leaves out the lower
// triangle's fields. Meant for the cleared picture, under everything else. Leaves the pen clear
// and the brush solid.
void drawFieldFill(Canvas &canvas, const AppliedTemplate &applied, const DiagramFrame &frame, bool clip);

} // namespace quarvel
