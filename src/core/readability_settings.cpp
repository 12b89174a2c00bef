/*
 * Brings settings read from a file back into their ranges: NaN takes a default, other values are
 * clamped, and unknown enumerators fall back.
 */
#include "core/readability_settings.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

namespace {

// NaN goes to the fallback; infinities to the nearest end.
template <typename T>
T within(T value, T low, T high, T fallback)
{
    if (std::isnan(value))
        return fallback;
    return std::clamp(value, low, high);
}

// The enumerators count up from 0, so any underlying value above last is unknown: a View stored as
// 5 becomes Off.
template <typename Enum>
Enum knownOr(Enum value, Enum last, Enum fallback)
{
    return static_cast<std::uint8_t>(value) <= static_cast<std::uint8_t>(last) ? value : fallback;
}

} // namespace

// lround rounds halves away from zero: 49.5 gives 50, -3 gives 0, and NaN gives 100.
std::int32_t clampedOpacity(double percent)
{
    return static_cast<std::int32_t>(std::lround(within(percent, 0.0, 100.0, static_cast<double>(kOpaque))));
}

DensitySettings DensitySettings::clamped() const
{
    const DensitySettings defaults;
    DensitySettings s = *this;
    s.view = knownOr(view, View::InsteadOfSymbols, View::Off);
    s.scale = knownOr(scale, Scale::Log, Scale::Linear);
    s.groups = knownOr(groups, Groups::PerGroup, Groups::Together);
    // 0 stays automatic; any other count is clamped, so -5 and 1 give 2, and 1000 gives 400.
    if (binsPerSide != kAutomaticBins)
        s.binsPerSide = std::clamp(binsPerSide, kMinimumBins, kMaximumBins);
    s.colorBarX = within(colorBarX, 0.0f, 1.0f, defaults.colorBarX);
    s.colorBarY = within(colorBarY, 0.0f, 1.0f, defaults.colorBarY);
    return s;
}

ContourSettings ContourSettings::clamped() const
{
    ContourSettings s = *this;
    s.shares.clear();
    for (const double share : shares) {
        if (!std::isnan(share))
            s.shares.push_back(std::clamp(share, kMinimumShare, kMaximumShare));
    }
    // Clamping comes before sorting and removing repeats, so 0.5 and 1 merge into a single 1.
    // {120, NaN, 50, 0.5, 50} ends as {1, 50, 99}, and beyond eight shares only the smallest
    // remain.
    std::sort(s.shares.begin(), s.shares.end());
    s.shares.erase(std::unique(s.shares.begin(), s.shares.end()), s.shares.end());
    if (s.shares.size() > kMaximumShares)
        s.shares.resize(kMaximumShares);
    if (s.shares.empty())
        s.shares = ContourSettings{}.shares;
    s.bandwidthScale = within(bandwidthScale, kMinimumBandwidthScale, kMaximumBandwidthScale, 1.0);
    return s;
}

} // namespace quarvel
