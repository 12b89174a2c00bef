#pragma once

#include "core/diagram_frame.h"
#include "core/overlay_object.h"

#include <array>

#include <QImage>

namespace quarvel {

// The editing marks of the image window, drawn in not-xor straight onto the picture: every mark is
// a pure inversion of the pixels it touches, so drawing it a second time removes it and a drag
// never draws the diagram again.

// The clipping quadrilateral with its hatch and its corner handles.
void drawClipMark(QImage &image, const std::array<IntPoint, 4> &corners);
// The handles of a selected object, and the dotted chord or box that goes with them.
void drawSelectionMarks(QImage &image, const OverlayObject &object);
// An object's outline: a rubber band, or an object on its way.
void drawObjectOutline(QImage &image, const OverlayObject &object, Qt::PenStyle style);

} // namespace quarvel
