#include "core/samples.h"
#include "core/warning_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

using namespace quarvel;

namespace {

// Neither triangle, as only a caller that builds samples itself makes one: such a sample is kept whole.
constexpr Triangle kUnknownTriangle = static_cast<Triangle>('x');

// A sample the way the evaluation makes it from three parts.
Sample evaluated(Triangle kind, float a, float b, float c, int row)
{
    Sample s;
    const std::size_t axes[3] = {0, kind == Triangle::Upper ? 1u : 2u, kind == Triangle::Upper ? 2u : 3u};
    const float values[3] = {a, b, c};
    double total = 0;
    for (int k = 0; k < 3; ++k) {
        s.parts[axes[k]] = values[k];
        total += values[k];
    }
    for (const std::size_t axis : axes)
        s.percents[axis] = static_cast<float>(s.parts[axis] / total * 100);
    s.total = static_cast<float>(total);
    s.kind = kind;
    s.row = row;
    s.color = static_cast<ColorRef>(row % 3 == 0 ? 0x0000FF : 0x00A000);
    s.symbol = static_cast<std::uint8_t>(100 + row % 20);
    s.symbolSize = 8 + row % 17;
    s.visible = row % 5 != 0;
    s.showLabel = row % 7 != 0;
    return s;
}

void expectSame(const Sample &got, const Sample &want, int i)
{
    EXPECT_EQ(std::memcmp(got.parts.data(), want.parts.data(), sizeof want.parts), 0) << i;
    EXPECT_EQ(std::memcmp(got.percents.data(), want.percents.data(), sizeof want.percents), 0) << i;
    EXPECT_EQ(std::memcmp(&got.total, &want.total, sizeof want.total), 0) << i;
    EXPECT_EQ(got.row, want.row) << i;
    EXPECT_EQ(got.kind, want.kind) << i;
    EXPECT_EQ(got.color, want.color) << i;
    EXPECT_EQ(got.symbol, want.symbol) << i;
    EXPECT_EQ(got.symbolSize, want.symbolSize) << i;
    EXPECT_EQ(got.visible, want.visible) << i;
    EXPECT_EQ(got.showLabel, want.showLabel) << i;
}

// "S1", "S2", ...: built by appending, since GCC 12 warns falsely (-Wrestrict) on "S" + std::string
// in Release.
std::string labelOf(int i)
{
    std::string label = "S";
    label += std::to_string(i);
    return label;
}

} // namespace

TEST(SampleList, EvaluatedSamplesComeBackBitForBitInLittleSpace)
{
    // Parts of every size, both kinds, and some 340 distinct drawing settings.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> part(0, 1000);
    SampleList list;
    std::vector<Sample> made;
    const int count = 20000;
    list.reserve(count);
    for (int i = 0; i < count; ++i) {
        const float scale = i % 3 == 0 ? 1e-20f : i % 3 == 1 ? 1.0f : 1e20f;
        const Triangle kind = i % 4 == 0 ? Triangle::Lower : Triangle::Upper;
        made.push_back(evaluated(kind, part(random) * scale, part(random), part(random) + 0.5f, i + 1));
        list.appendSample(made.back(), labelOf(i));
    }
    ASSERT_EQ(list.size(), count);
    int i = 0;
    for (const Sample &s : list) {
        expectSame(s, made[static_cast<std::size_t>(i)], i);
        EXPECT_EQ(list.labelUtf8(s), labelOf(i));
        ++i;
    }
    EXPECT_EQ(i, count);
    // 24 bytes a sample; the labels' store may have grown to twice their bytes; a few styles.
    std::size_t labels = 0;
    for (int k = 0; k < count; ++k)
        labels += labelOf(k).size();
    EXPECT_LE(list.memoryUse(), count * 24 + 2 * labels + 16 * 1024);
}

TEST(SampleList, OtherSamplesAreKeptAsGiven)
{
    SampleList list;
    Sample percentsOnly; // as a caller that places samples by their percents makes them
    percentsOnly.percents = {20, 30, 50, 0};
    Sample odd = percentsOnly;
    odd.kind = kUnknownTriangle;
    Sample unusedPart = evaluated(Triangle::Upper, 1, 2, 3, 4);
    unusedPart.parts[3] = 7;
    Sample wrongTotal = evaluated(Triangle::Lower, 1, 2, 3, 5);
    wrongTotal.total = 99;
    const Sample all[] = {percentsOnly, odd, unusedPart, wrongTotal, evaluated(Triangle::Upper, 1, 1, 2, 6)};
    for (const Sample &s : all)
        list.appendSample(s, "label");
    for (int k = 0; k < list.size(); ++k) {
        expectSame(list[k], all[k], k);
        EXPECT_EQ(list.label(list[k]), QStringLiteral("label"));
    }
    list.clear();
    EXPECT_TRUE(list.empty());
}

TEST(SampleList, StretchesWrittenApartJoinInOrder)
{
    // Three stretches as three threads of the evaluation fill them: some slots left unused, one
    // stretch empty, and styles past the index's capacity kept whole. The joined list must equal
    // the one built by appending the same samples.
    std::mt19937 random(11);
    std::uniform_real_distribution<float> part(0.5f, 90);
    SampleList appended;
    SampleList joined;
    std::vector<SampleList::Style> styles;
    std::vector<std::uint16_t> indexes;
    for (int g = 0; g < 4; ++g) {
        styles.push_back({static_cast<ColorRef>(0x100 * g), 8 + g, static_cast<std::uint8_t>(100 + g), 1, 1});
        indexes.push_back(joined.styleIndex(styles.back()));
    }
    indexes[3] = SampleList::kWhole; // as when too many distinct styles were met

    const std::vector<int> room = {700, 0, 900};
    std::vector<SampleList::Stretch> stretches = joined.openStretches(room);
    int row = 1;
    for (std::size_t s = 0; s < room.size(); ++s) {
        const int used = room[s] * 3 / 4;
        for (int i = 0; i < used; ++i, ++row) {
            const Triangle kind = row % 5 == 0 ? Triangle::Lower : Triangle::Upper;
            const std::array<float, 3> parts = {part(random), part(random), part(random)};
            const std::size_t g = static_cast<std::size_t>(row) % styles.size();
            const std::string label = row % 9 == 0 ? std::string() : labelOf(row);
            stretches[s].add(parts, kind, row, styles[g], indexes[g], label);
            const SampleList::Stretch::Added added = stretches[s].added(stretches[s].size() - 1);
            EXPECT_EQ(added.row, row);
            EXPECT_EQ(added.parts, parts);

            Sample sample = evaluated(kind, parts[0], parts[1], parts[2], row);
            sample.color = styles[g].color;
            sample.symbolSize = styles[g].symbolSize;
            sample.symbol = styles[g].symbol;
            sample.visible = styles[g].visible;
            sample.showLabel = styles[g].showLabel;
            appended.appendSample(sample, label);
        }
    }
    joined.closeStretches(stretches);

    ASSERT_EQ(joined.size(), appended.size());
    for (int i = 0; i < joined.size(); ++i) {
        expectSame(joined[i], appended[i], i);
        ASSERT_EQ(joined.labelUtf8(joined[i]), appended.labelUtf8(appended[i])) << i;
    }
}

TEST(SampleList, AStretchDropsSamplesBeyondItsRoomAndLogsOnce)
{
    const test::WarningLog log;
    SampleList list;
    const SampleList::Style style{0x123456, 9, 65, 1, 1};
    const std::uint16_t index = list.styleIndex(style);
    std::vector<SampleList::Stretch> stretches = list.openStretches({1, 1});
    stretches[0].add({20, 30, 50}, Triangle::Upper, 1, style, index, "first");
    stretches[0].add({60, 30, 10}, Triangle::Upper, 2, style, index, "beyond");
    stretches[0].add({10, 10, 80}, Triangle::Upper, 3, style, index, "beyond");
    stretches[1].add({40, 40, 20}, Triangle::Lower, 4, style, index, "second");
    EXPECT_EQ(stretches[0].size(), 1);
    list.closeStretches(stretches);

    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].row, 1);
    EXPECT_EQ(list.labelUtf8(list[0]), "first");
    EXPECT_EQ(list[1].row, 4);
    EXPECT_EQ(list[1].kind, Triangle::Lower);
    EXPECT_EQ(list.labelUtf8(list[1]), "second");
    EXPECT_EQ(log.count(QStringLiteral("SampleList::Stretch")), 1);
}

namespace {

// Visits the list and expects each sample handed over exactly as indexing gives it, a style index
// exactly for the samples not kept whole, and one style behind each index.
void expectVisitedAsIndexed(const SampleList &list, const std::vector<bool> &whole, const char *name)
{
    std::vector<std::optional<SampleList::Style>> styleOfIndex(static_cast<std::size_t>(list.styleCount()));
    int i = 0;
    list.forEachSample([&](const SampleList::Drawn &drawn) {
        ASSERT_LT(i, list.size()) << name;
        const Sample s = list[i];
        EXPECT_EQ(std::memcmp(drawn.percents.data(), s.percents.data(), sizeof s.percents), 0) << name << " " << i;
        EXPECT_EQ(drawn.kind, s.kind) << name << " " << i;
        EXPECT_EQ(drawn.style, (SampleList::Style{s.color, s.symbolSize, s.symbol, s.visible, s.showLabel}))
            << name << " " << i;
        EXPECT_EQ(drawn.labelUtf8, list.labelUtf8(s)) << name << " " << i;
        EXPECT_EQ(drawn.styleIndex == SampleList::kWhole, whole[static_cast<std::size_t>(i)]) << name << " " << i;
        if (drawn.styleIndex != SampleList::kWhole) {
            ASSERT_LT(drawn.styleIndex, list.styleCount()) << name << " " << i;
            std::optional<SampleList::Style> &known = styleOfIndex[drawn.styleIndex];
            if (!known)
                known = drawn.style;
            EXPECT_EQ(*known, drawn.style) << name << " " << i;
        }
        ++i;
    });
    EXPECT_EQ(i, list.size()) << name;
}

} // namespace

TEST(SampleList, VisitedSamplesAreThoseIndexingGives)
{
    // Parts of every size, both kinds, zero parts, labels empty, cut and not ASCII, many styles,
    // and samples kept whole among them: the way drawing reads the list must give the same bits.
    std::mt19937 random(17);
    std::uniform_real_distribution<float> part(0, 1000);
    const std::string longLabel(60, 'x');
    const auto labelFor = [&](int i) {
        if (i % 11 == 0)
            return std::string();
        if (i % 13 == 0)
            return longLabel;
        std::string label = i % 4 == 0 ? "Ø" : "";
        label += labelOf(i);
        return label;
    };

    SampleList appended;
    std::vector<bool> appendedWhole;
    for (int i = 0; i < 3000; ++i) {
        const float scale = i % 3 == 0 ? 1e-20f : i % 3 == 1 ? 1.0f : 1e20f;
        const Triangle kind = i % 4 == 0 ? Triangle::Lower : Triangle::Upper;
        Sample s = i % 90 == 1 ? evaluated(Triangle::Upper, 0, 0, 0, i)
                               : evaluated(kind, part(random) * scale, part(random), part(random), i);
        bool whole = false;
        switch (i % 9) {
        case 2: s.total = s.total * 2 + 1; whole = true; break;        // not the total of its parts
        case 5: s.parts[s.kind == Triangle::Upper ? 3 : 1] = 1; whole = true; break; // a part its triangle does not use
        case 7: s.parts = {}; whole = true; break;                      // placed by its percents alone
        case 8: if (i % 2 == 0) { s.kind = kUnknownTriangle; whole = true; } break;
        default: break;
        }
        appended.appendSample(s, labelFor(i));
        appendedWhole.push_back(whole);
    }
    expectVisitedAsIndexed(appended, appendedWhole, "appended");

    // Written in stretches, with one style made whole as when too many styles were met.
    SampleList joined;
    std::vector<SampleList::Style> styles;
    std::vector<std::uint16_t> indexes;
    for (int g = 0; g < 5; ++g) {
        styles.push_back({static_cast<ColorRef>(0x10101 * g), 8 + g, static_cast<std::uint8_t>(100 + g), g != 1, g != 2});
        indexes.push_back(joined.styleIndex(styles.back()));
    }
    indexes[3] = SampleList::kWhole;
    const std::vector<int> room = {500, 0, 800};
    std::vector<SampleList::Stretch> stretches = joined.openStretches(room);
    std::vector<bool> joinedWhole;
    int row = 1;
    for (std::size_t s = 0; s < room.size(); ++s) {
        for (int i = 0; i < room[s] * 3 / 4; ++i, ++row) {
            const std::size_t g = static_cast<std::size_t>(row) % styles.size();
            const Triangle kind = row % 3 == 0 ? Triangle::Lower : Triangle::Upper;
            stretches[s].add({part(random), part(random) * 1e-6f, part(random)}, kind, row,
                             styles[g], indexes[g], labelFor(row));
            joinedWhole.push_back(indexes[g] == SampleList::kWhole);
        }
    }
    joined.closeStretches(stretches);
    expectVisitedAsIndexed(joined, joinedWhole, "joined");
}
