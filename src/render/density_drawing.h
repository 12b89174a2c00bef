#pragma once

#include "core/density.h"
#include "core/diagram_frame.h"
#include "core/readability_settings.h"
#include "core/samples.h"
#include "render/canvas.h"

#include <optional>

namespace quarvel {

class DrawingCache;

// The counts a drawing's density layer shows, for a frame as drawn: bins over the triangle (and
// the diamond's lower one), or over the visible part in the subtriangle view (clip set), as many
// per side as the settings say or, set to automatic, about 14 pixels a bin.
// With a cache, counts kept from an earlier drawing of the same grid are reused.
DensityMap densityForDrawing(const SampleList &samples, const DensitySettings &settings, const DiagramFrame &frame,
                             const std::optional<ClipCorners> &clip, DrawingCache *cache = nullptr);

// A bin's colour: the map's colour for its place on the scale; per group, the group's colour
// over white, paler the fewer samples (a fifth of its strength for a single one). Per group all
// groups share one scale, the fullest bin of any group, so that one colour bar tells them all.
ColorRef binColor(std::uint32_t count, std::uint32_t maximum, ColorRef groupColor, const DensitySettings &settings);
// A group's colour at `fraction` (0..1) of the scale, as binColor gives it per group.
ColorRef groupStrengthColor(double fraction, ColorRef groupColor);

// Fills every bin that holds samples, cut to the quadrilateral when clip is set, without an
// outline; layers in order. Leaves the pen clear and the brush solid.
void drawDensity(Canvas &canvas, const DensityMap &map, const DensitySettings &settings, const DiagramFrame &frame,
                 bool clip);

} // namespace quarvel
