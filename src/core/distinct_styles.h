#pragma once

#include "core/color_table.h"

#include <array>
#include <cstdint>

namespace quarvel {

// Okabe and Ito's colour-blind-safe qualitative palette, in the order groups take it:
// the first colours are the ones that stand apart best on white.
inline constexpr std::array<ColorRef, 8> kDistinctColors = {
    rgbColor(0, 114, 178),   // blue
    rgbColor(213, 94, 0),    // vermillion
    rgbColor(0, 158, 115),   // bluish green
    rgbColor(204, 121, 167), // reddish purple
    rgbColor(230, 159, 0),   // orange
    rgbColor(86, 180, 233),  // sky blue
    rgbColor(240, 228, 66),  // yellow
    rgbColor(0, 0, 0),       // black
};

// Codes in the default symbol font of shapes that differ at a glance: filled circle, filled
// square, diamond, star, circle, square, four-pointed star, cross.
inline constexpr std::array<std::int32_t, 8> kDistinctSymbols = {108, 110, 117, 171, 161, 111, 170, 251};

struct DistinctStyle
{
    ColorRef color = 0;
    std::int32_t symbol = 0;
    bool operator==(const DistinctStyle &) const = default;
};

// The style of the group at this position: the colours in turn, and the next symbol each time
// the colours run out. The first colours × symbols groups all differ; after that they repeat.
DistinctStyle distinctStyle(int group);

} // namespace quarvel
