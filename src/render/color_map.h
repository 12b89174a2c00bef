#pragma once

// The density view's colour map and its scales.

#include "core/color_table.h"
#include "core/readability_settings.h"

#include <array>
#include <cstdint>

namespace quarvel {

// The 256 colours of the map as 0xRRGGBB, from no samples to the most.
const std::array<std::uint32_t, 256> &viridisTable();
// The map's colour at 0..1 (outside: the nearer end; not a number: 0).
ColorRef mapColor(double fraction);
// Where a bin's count stands on the colour bar, 0..1: count / maximum, or log(1 + count) /
// log(1 + maximum) on the log scale. No count, or no maximum, is 0.
double scaledCount(double count, double maximum, DensitySettings::Scale scale);
// The count that stands at `fraction` of the colour bar: scaledCount's inverse.
double countAt(double fraction, double maximum, DensitySettings::Scale scale);

} // namespace quarvel
