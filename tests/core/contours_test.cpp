#include "core/contours.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace quarvel;

namespace {

using Ilr = std::array<double, 2>;

// Logistic-normal compositions: ilr coordinates drawn from a normal distribution with this mean
// and covariance (through its Cholesky factor), mapped back to parts.
std::vector<Composition> logisticNormal(int count, unsigned seed, Ilr mean, double l11, double l21, double l22)
{
    std::mt19937 random(seed);
    std::normal_distribution<double> normal;
    std::vector<Composition> out;
    for (int i = 0; i < count; ++i) {
        const double a = normal(random), b = normal(random);
        out.push_back(compositionOfIlr({mean[0] + l11 * a, mean[1] + l21 * a + l22 * b}));
    }
    return out;
}

// Even-odd rule over every line of a level, in ilr coordinates.
bool inside(const std::vector<std::vector<Ilr>> &lines, const Ilr &p)
{
    bool in = false;
    for (const auto &line : lines) {
        for (std::size_t i = 0, j = line.size() - 1; i < line.size(); j = i++) {
            const Ilr a = line[i], b = line[j];
            if ((a[1] > p[1]) != (b[1] > p[1]) && p[0] < (b[0] - a[0]) * (p[1] - a[1]) / (b[1] - a[1]) + a[0])
                in = !in;
        }
    }
    return in;
}

double shareInside(const ContourLevel &level, const std::vector<Composition> &samples)
{
    std::vector<std::vector<Ilr>> lines;
    for (const auto &line : level.lines) {
        lines.emplace_back();
        for (const Composition &c : line)
            lines.back().push_back(*ilrOf(c));
    }
    int count = 0;
    for (const Composition &c : samples)
        count += inside(lines, *ilrOf(c)) ? 1 : 0;
    return 100.0 * count / static_cast<double>(samples.size());
}

} // namespace

// The contours of 20,000 logistic-normal samples hold their shares both of the samples they were
// estimated from and of a fresh sample of the same distribution. The tolerance of 2 points is
// about six standard deviations of a share counted on 20,000 samples (0.35 points at 50 %), with
// room for the smoothing of the estimate (Scott's bandwidth, about a fifth of the spread here) and
// for lines drawn straight across each grid cell; a wrong level, bandwidth or back-mapping misses
// by far more.
TEST(Contours, RegionsHoldTheirSharesOfALogisticNormalSample)
{
    const Ilr mean{0.4, -0.3};
    const auto samples = logisticNormal(20000, 7, mean, 0.6, 0.25, 0.35);
    const auto fresh = logisticNormal(20000, 99, mean, 0.6, 0.25, 0.35);
    ContourSettings settings;
    settings.shares = {50, 90, 95};
    const GroupContours contours = contoursOf(samples, settings);
    EXPECT_EQ(contours.used, 20000);
    ASSERT_EQ(contours.levels.size(), 3u);
    for (const ContourLevel &level : contours.levels) {
        SCOPED_TRACE(level.share);
        ASSERT_FALSE(level.lines.empty());
        for (const auto &line : level.lines) {
            ASSERT_GE(line.size(), 4u);
            EXPECT_EQ(line.front(), line.back()) << "a unimodal sample's contours are closed";
            for (const Composition &c : line) {
                EXPECT_GT(std::min({c[0], c[1], c[2]}), 0);
                EXPECT_NEAR(c[0] + c[1] + c[2], 100, 1e-9);
            }
        }
        EXPECT_NEAR(shareInside(level, samples), level.share, 2.0);
        EXPECT_NEAR(shareInside(level, fresh), level.share, 2.0);
    }
    // Highest-density regions nest: a larger share lies at a lower density.
    EXPECT_GT(contours.levels[0].density, contours.levels[1].density);
    EXPECT_GT(contours.levels[1].density, contours.levels[2].density);
}

// Two clusters far apart: the 50 % region is two separate closed lines, each holding about half of
// its own cluster's samples, and the lines do not run into each other.
TEST(Contours, SeparateClustersGiveSeparateLines)
{
    auto samples = logisticNormal(5000, 3, {-1.5, 0}, 0.2, 0, 0.2);
    const auto other = logisticNormal(5000, 4, {1.5, 0.5}, 0.2, 0, 0.2);
    samples.insert(samples.end(), other.begin(), other.end());
    ContourSettings settings;
    settings.shares = {50};
    const GroupContours contours = contoursOf(samples, settings);
    ASSERT_EQ(contours.levels.size(), 1u);
    const ContourLevel &level = contours.levels[0];
    ASSERT_EQ(level.lines.size(), 2u);
    for (const auto &line : level.lines)
        EXPECT_EQ(line.front(), line.back());
    EXPECT_NEAR(shareInside(level, std::vector<Composition>(samples.begin(), samples.begin() + 5000)), 50, 3);
    EXPECT_NEAR(shareInside(level, other), 50, 3);
}

// The mean is the closed geometric mean of the samples with every part above zero.
TEST(Contours, MeanIsTheClosedGeometricMean)
{
    const std::vector<Composition> samples{{10, 30, 60}, {50, 25, 25}, {1, 1, 98}, {33, 0, 67}, {20, 70, 10}};
    std::array<double, 3> logs{};
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (i == 3)
            continue; // a zero part: left out
        for (std::size_t k = 0; k < 3; ++k)
            logs[k] += std::log(samples[i][k]) / 4;
    }
    const double sum = std::exp(logs[0]) + std::exp(logs[1]) + std::exp(logs[2]);
    const GroupContours contours = contoursOf(samples, ContourSettings{});
    EXPECT_EQ(contours.used, 4);
    ASSERT_TRUE(contours.mean);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_NEAR((*contours.mean)[k], 100 * std::exp(logs[k]) / sum, 1e-9);
}

TEST(Contours, IlrRoundTripsEvenAtTinyParts)
{
    const std::vector<Composition> cases{{1, 1, 98}, {1e-6, 50, 50 - 1e-6}, {33.3, 33.3, 33.4}, {99.999, 0.0005, 0.0005}};
    for (const Composition &c : cases) {
        const auto ilr = ilrOf(c);
        ASSERT_TRUE(ilr);
        const Composition back = compositionOfIlr(*ilr);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_NEAR(back[k], c[k], 1e-9 * 100);
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const Composition &c : std::vector<Composition>{{0, 50, 50}, {nan, 50, 50}, {inf, 1, 1}, {-1, 50, 51}})
        EXPECT_FALSE(ilrOf(c));
}

// Samples without spread give no contour and no crash; the mean is still there when a sample
// has every part above zero.
TEST(Contours, NoSpreadNoContour)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char *what;
        std::vector<Composition> samples;
        int used;
        std::optional<Composition> mean;
    };
    // (10, 20, 70), (20, 40, 40), (5, 10, 85): the first two parts keep one ratio, so the ilr
    // points lie on one straight line.
    const std::vector<Case> cases{
        {"none", {}, 0, std::nullopt},
        {"one sample", {{20, 30, 50}}, 1, Composition{20, 30, 50}},
        {"two samples", {{20, 30, 50}, {30, 20, 50}}, 2, std::nullopt},
        {"one point", std::vector<Composition>(500, {20, 30, 50}), 500, Composition{20, 30, 50}},
        {"one log-ratio line", {{10, 20, 70}, {20, 40, 40}, {5, 10, 85}, {30, 60, 10}}, 4, std::nullopt},
        {"all on a side", {{0, 30, 70}, {0, 50, 50}, {0, 80, 20}}, 0, std::nullopt},
        {"not numbers", {{nan, 30, 70}, {inf, 50, 50}, {20, -inf, 80}}, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const GroupContours contours = contoursOf(c.samples, ContourSettings{});
        EXPECT_EQ(contours.used, c.used);
        EXPECT_TRUE(contours.levels.empty());
        EXPECT_EQ(contours.mean.has_value(), c.used > 0);
        if (c.mean) {
            for (std::size_t k = 0; k < 3; ++k)
                EXPECT_NEAR((*contours.mean)[k], (*c.mean)[k], 1e-9);
        }
    }
}

// Damaged settings are clamped before use: a bandwidth scale that is not a number counts as 1,
// shares outside 1..99 are brought in.
TEST(Contours, DamagedSettingsStillGiveContours)
{
    const auto samples = logisticNormal(2000, 5, {0, 0}, 0.5, 0, 0.5);
    ContourSettings settings;
    settings.bandwidthScale = std::numeric_limits<double>::quiet_NaN();
    settings.shares = {-5, 500, std::numeric_limits<double>::quiet_NaN()};
    const GroupContours contours = contoursOf(samples, settings);
    ASSERT_EQ(contours.levels.size(), 2u);
    EXPECT_EQ(contours.levels[0].share, 1);
    EXPECT_EQ(contours.levels[1].share, 99);
    EXPECT_FALSE(contours.levels[1].lines.empty());
}

// Groups are the samples of one drawing style, per triangle; hidden groups take no part.
TEST(Contours, OneEntryPerVisibleGroupAndTriangle)
{
    SampleList list;
    const auto add = [&](std::array<float, 4> percents, ColorRef color, Triangle kind, bool visible) {
        Sample s;
        s.percents = percents;
        s.parts = percents;
        s.total = 100;
        s.color = color;
        s.kind = kind;
        s.visible = visible ? 1 : 0;
        list.appendSample(s, "");
    };
    // percents: bottom, left, right, down
    add({20, 30, 50, 0}, 0x0000FF, Triangle::Upper, true);
    add({40, 30, 30, 0}, 0x00FF00, Triangle::Upper, true);
    add({20, 50, 30, 0}, 0x0000FF, Triangle::Upper, true);
    add({30, 0, 30, 40}, 0x0000FF, Triangle::Lower, true);
    add({10, 10, 80, 0}, 0xFF0000, Triangle::Upper, false);
    const auto groups = contoursForSamples(list, ContourSettings{});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].color, 0x0000FFu);
    EXPECT_EQ(groups[0].contours.used, 2);
    const double g = 100 / (std::sqrt(20.0 * 20) + std::sqrt(30.0 * 50) + std::sqrt(50.0 * 30));
    EXPECT_NEAR((*groups[0].contours.mean)[0], 20 * g, 1e-4);
    EXPECT_NEAR((*groups[0].contours.mean)[1], std::sqrt(30.0 * 50) * g, 1e-4);
    EXPECT_EQ(groups[1].color, 0x00FF00u);
    EXPECT_EQ(groups[2].kind, Triangle::Lower);
    // The lower triangle's parts: bottom, right, down.
    EXPECT_NEAR((*groups[2].contours.mean)[2], 40, 1e-4);
}
