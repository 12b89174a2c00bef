#pragma once

// How the diagram is kept readable when samples pile up: the density view with its colour bar,
// the contours of each group, and the groups' opacity. Plain values held by the document; a file
// written by a damaged or later program may hold anything, so every reader of them runs clamped().

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarvel {

// A group's opacity in percent, 100 (opaque) by default; NaN counts as the default.
constexpr std::int32_t kOpaque = 100;
std::int32_t clampedOpacity(double percent);

struct DensitySettings
{
    enum class View : std::uint8_t { Off, UnderSymbols, InsteadOfSymbols };
    enum class Scale : std::uint8_t { Linear, Log };
    enum class Groups : std::uint8_t { Together, PerGroup };

    // Bins along each side of the triangle; 0 lets the drawing choose by the picture's size.
    static constexpr std::int32_t kAutomaticBins = 0;
    static constexpr std::int32_t kMinimumBins = 2;
    static constexpr std::int32_t kMaximumBins = 400;

    View view = View::Off;
    std::int32_t binsPerSide = kAutomaticBins;
    Scale scale = Scale::Linear;
    // All visible groups counted together in one colour map, or each group in its own colour.
    Groups groups = Groups::Together;
    bool colorBar = true;
    // Left and top edge of the colour bar as fractions of the image, placed like the legend
    // (legendX, legendY): the height is the image width divided by 1.3.
    float colorBarX = 0.03f;
    float colorBarY = 0.1f;

    bool operator==(const DensitySettings &) const = default;
    bool isDefault() const { return *this == DensitySettings{}; }
    // Every field within its range: unknown enumerators are Off/Linear/Together, a bin count
    // outside 2..400 is brought to the nearest end (0 stays automatic), a position outside 0..1
    // or not a number to the nearest end or the default.
    DensitySettings clamped() const;
};

struct ContourSettings
{
    static constexpr double kMinimumShare = 1;
    static constexpr double kMaximumShare = 99;
    static constexpr std::size_t kMaximumShares = 8;
    static constexpr double kMinimumBandwidthScale = 0.1;
    static constexpr double kMaximumBandwidthScale = 10.0;

    bool on = false;
    // Each contour encloses this share of the group's samples, in percent.
    std::vector<double> shares{50, 90, 95};
    // Multiplies the bandwidth that the standard rule gives.
    double bandwidthScale = 1.0;
    // The group's compositional mean (the closed geometric mean) as a marked point.
    bool showMean = false;

    bool operator==(const ContourSettings &) const = default;
    bool isDefault() const { return *this == ContourSettings{}; }
    // Shares brought into 1..99 (those not a number dropped), sorted, without repeats and at most
    // eight (the smallest kept); no share left gives the defaults. The bandwidth scale within 0.1..10, 1 when not a number.
    ContourSettings clamped() const;
};

} // namespace quarvel
