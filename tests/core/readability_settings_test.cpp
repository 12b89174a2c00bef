/*
 * Values read back from a possibly damaged settings store are brought into range: opacity, density
 * bin counts, density view and colour-bar fields, contour shares and contour bandwidth scale. Each
 * test runs a table of stored values through clampedOpacity or a clamped() copy and compares the
 * result.
 */
#include "core/readability_settings.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quarvel;

namespace {

// Non-finite values stand for what a damaged file can hold; the float pair goes into the
// colour-bar fields.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

} // namespace

TEST(ReadabilitySettings, OpacityFromDamagedValues)
{
    // Opacity rounds to the nearest whole number within 0..100: 37.6 gives 38 and 1e300 gives 100,
    // while NaN gives 100 but minus infinity gives 0.
    const struct
    {
        double stored;
        std::int32_t expected;
    } cases[] = {{100, 100}, {0, 0}, {37.4, 37}, {37.6, 38}, {-5, 0}, {250, 100}, {kNaN, 100}, {kInf, 100},
                 {-kInf, 0}, {1e300, 100}};
    for (const auto &c : cases)
        EXPECT_EQ(clampedOpacity(c.stored), c.expected) << c.stored;
}

TEST(ReadabilitySettings, DensityBinsAreAutomaticOrWithinRange)
{
    // Zero is kept as the automatic choice; other counts land in 2..400, so 1, -3 and the smallest
    // int32 all give 2.
    const struct
    {
        std::int32_t stored;
        std::int32_t expected;
    } cases[] = {{0, 0}, {1, 2}, {2, 2}, {57, 57}, {400, 400}, {401, 400}, {1000000, 400}, {-3, 2},
                 {std::numeric_limits<std::int32_t>::min(), 2}};
    for (const auto &c : cases) {
        DensitySettings s;
        s.binsPerSide = c.stored;
        EXPECT_EQ(s.clamped().binsPerSide, c.expected) << c.stored;
    }
}

TEST(ReadabilitySettings, DensityFromDamagedFile)
{
    DensitySettings s;
    s.view = static_cast<DensitySettings::View>(7);
    s.scale = static_cast<DensitySettings::Scale>(200);
    s.groups = static_cast<DensitySettings::Groups>(2);
    s.colorBarX = kNaNf;
    s.colorBarY = kInff;
    // Unknown enum values fall back to Off, Linear and Together, a NaN bar position to the default
    // one and infinity to 1; in the valid set only the negative bar position changes, raised to 0.
    const DensitySettings c = s.clamped();
    EXPECT_EQ(c.view, DensitySettings::View::Off);
    EXPECT_EQ(c.scale, DensitySettings::Scale::Linear);
    EXPECT_EQ(c.groups, DensitySettings::Groups::Together);
    EXPECT_EQ(c.colorBarX, DensitySettings{}.colorBarX);
    EXPECT_EQ(c.colorBarY, 1.0f);

    DensitySettings good;
    good.view = DensitySettings::View::InsteadOfSymbols;
    good.scale = DensitySettings::Scale::Log;
    good.groups = DensitySettings::Groups::PerGroup;
    good.binsPerSide = 40;
    good.colorBarX = 0.5f;
    good.colorBarY = -0.25f;
    DensitySettings expected = good;
    expected.colorBarY = 0;
    EXPECT_EQ(good.clamped(), expected);
}

TEST(ReadabilitySettings, ContourSharesAreCleanedUp)
{
    // Shares come back sorted, without duplicates and within 1..99; NaN is dropped, an emptied
    // list becomes 50, 90, 95, and of ten shares only the lowest eight, 5 to 70, remain.
    const struct
    {
        std::vector<double> stored;
        std::vector<double> expected;
    } cases[] = {
        {{50, 90, 95}, {50, 90, 95}},
        {{95, 50, 90, 50}, {50, 90, 95}},
        {{0, 100, -kInf, kInf}, {1, 99}},
        {{kNaN, 75}, {75}},
        {{}, {50, 90, 95}},
        {{kNaN}, {50, 90, 95}},
        {{10, 20, 30, 40, 50, 60, 70, 80, 90, 5}, {5, 10, 20, 30, 40, 50, 60, 70}},
    };
    for (const auto &c : cases) {
        ContourSettings s;
        s.shares = c.stored;
        EXPECT_EQ(s.clamped().shares, c.expected);
    }
}

TEST(ReadabilitySettings, ContourBandwidthScale)
{
    // Zero and negatives rise to 0.1, infinity stops at 10 and NaN falls back to 1.
    const struct
    {
        double stored;
        double expected;
    } cases[] = {{1, 1}, {2.5, 2.5}, {0.01, 0.1}, {0, 0.1}, {-1, 0.1}, {11, 10}, {kNaN, 1}, {kInf, 10}};
    for (const auto &c : cases) {
        ContourSettings s;
        s.bandwidthScale = c.stored;
        EXPECT_DOUBLE_EQ(s.clamped().bandwidthScale, c.expected) << c.stored;
    }
}
