#pragma once

#include "core/contours.h"
#include "core/diagram_frame.h"
#include "core/readability_settings.h"
#include "core/samples.h"
#include "render/canvas.h"

namespace quarvel {

class DrawingCache;

// A composition of a triangle's three parts (as the contours give them) on the picture, unrounded.
PointF compositionPixel(const DiagramFrame &frame, Triangle kind, const Composition &parts);

// Each visible group's contours in the group's colour and, when asked, its mean as a circled
// cross; in the subtriangle view (clip) only what lies inside the quadrilateral, like the
// samples. Nothing when the contours are off. Leaves the pen solid black and the brush solid.
// With a cache, lines kept from an earlier drawing of the same samples are reused. Over the density
// view each line gets a white edge, without which a group's colour drowns in the colour map.
void drawContours(Canvas &canvas, const SampleList &samples, const ContourSettings &settings,
                  const DiagramFrame &frame, bool clip, DrawingCache *cache = nullptr, bool overDensity = false);

} // namespace quarvel
