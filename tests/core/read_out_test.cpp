#include "core/read_out.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quarvel;

namespace {

// A diamond 400 pixels wide: apex (300, 50), base line from (100, y) to (500, y), lower apex
// (300, 2y - 50).
DiagramLayout diamondFrame()
{
    DiagramLayout f;
    f.width = 400;
    f.height = std::sqrt(0.75f) * 400;
    f.leftX = 100;
    f.rightX = 500;
    f.apexX = 300;
    f.apexY = 50;
    f.leftY = f.rightY = f.apexY + f.height;
    f.lowerX = 300;
    f.lowerY = f.leftY + f.height;
    return f;
}

Sample sampleAt(std::array<float, 4> percents, Triangle kind, bool visible = true)
{
    Sample s;
    s.percents = percents;
    s.parts = percents;
    s.kind = kind;
    s.visible = visible ? 1 : 0;
    return s;
}

} // namespace

TEST(ReadOutAt, TheLowerTriangleFillsTheDownFieldInBothTurningSenses)
{
    const DiagramLayout f = diamondFrame();
    DiagramSettings settings = DiagramSettings::defaults();
    settings.diagramKind = 2; // always a diamond
    const int midLowerY = static_cast<int>(std::lround((f.leftY + f.lowerY) / 2));
    struct Case
    {
        const char *name;
        bool clockwise;
        int x, y;
        std::array<const char *, 4> texts;
        bool inUpper;
    };
    const Case cases[] = {
        // Halfway down the lower triangle on its axis: half down, the rest shared.
        {"clockwise middle", true, 300, midLowerY, {"25", "-", "25", "50"}, false},
        {"counterclockwise middle", false, 300, midLowerY, {"25", "-", "25", "50"}, false},
        // Near the left vertex of the base: all bottom clockwise, all right counterclockwise.
        {"clockwise left corner", true, 102, static_cast<int>(f.leftY) + 1, {"99", "-", "0", "0"}, false},
        {"counterclockwise left corner", false, 102, static_cast<int>(f.leftY) + 1, {"0", "-", "99", "0"}, false},
        // Left of the lower triangle's left edge: no value at all.
        {"outside the lower triangle", true, 150, midLowerY, {"-", "-", "-", "-"}, false},
        // Inside the upper triangle the down field stays empty.
        {"upper triangle", true, 300, 60, {"1", "97", "1", "-"}, true},
    };
    for (const Case &c : cases) {
        settings.clockwise = c.clockwise ? 1 : 0;
        const ReadOut out = readOutAt(f, settings, c.x, c.y, false, UserLocale::point());
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(out.texts[i], QLatin1String(c.texts[i])) << c.name << " field " << i;
        EXPECT_EQ(out.position.inUpper, c.inUpper) << c.name;
    }
}

TEST(SamplesNear, TheLowerTriangleIsSearchedOnItsDownAxis)
{
    SampleList samples;
    samples.appendSample(sampleAt({30, 0, 40, 30}, Triangle::Lower), "");   // 1: on the spot
    samples.appendSample(sampleAt({30, 31, 40, 0}, Triangle::Upper), "");   // 2: upper, left axis near: out
    samples.appendSample(sampleAt({31, 0, 40, 28.5f}, Triangle::Lower), ""); // 3: within 2 on all three
    samples.appendSample(sampleAt({30, 0, 40, 32}, Triangle::Lower), "");   // 4: down 2 away: out
    samples.appendSample(sampleAt({30, 0, 40, 30}, Triangle::Lower, false), ""); // 5: hidden: out
    samples.appendSample(sampleAt({30, 0, 38.1f, 30}, Triangle::Lower), ""); // 6: right 1.9 away
    const std::vector<NearSample> near = samplesNear(samples, CursorPosition{30, 30, 40, false});
    std::vector<int> numbers;
    for (const NearSample &n : near) {
        numbers.push_back(n.number);
        EXPECT_EQ(n.index, n.number - 1);
    }
    EXPECT_EQ(numbers, (std::vector<int>{1, 3, 6}));
}

TEST(PointInfoLines, EachLineNamesItsTrianglesAxes)
{
    SampleList samples;
    samples.appendSample(sampleAt({12.25f, 50, 37.75f, 0}, Triangle::Upper), "");
    samples.appendSample(sampleAt({20, 0, 30, 50}, Triangle::Lower), "");
    const std::array<QString, 4> captions{QStringLiteral("B"), QStringLiteral("L"), QStringLiteral("R"),
                                          QStringLiteral("D")};
    // The numbers are the ones the search gave, not the positions in this list.
    const std::vector<NearSample> near{{1, 7}, {0, 2}};
    EXPECT_EQ(pointInfoLines(samples, near, captions, UserLocale::comma()),
              (QStringList{QStringLiteral("Sample #7: B=20,00 D=50,00 R=30,00"),
                           QStringLiteral("Sample #2: B=12,25 L=50,00 R=37,75")}));
    EXPECT_TRUE(pointInfoLines(samples, {}, captions, UserLocale::point()).isEmpty());
}
