/*
 * Tests the undoable commands that restyle groups: giveDistinctStyles, the label switches,
 * opacity, and the density and contour settings. Each test starts from documentOfGroups with
 * modified cleared, runs commands through undoable, and checks the stored values, the history and
 * the modified flag. In the tests here, a command that changes nothing returns false and adds no
 * history entry.
 */
#include "core/distinct_styles.h"
#include "core/document_commands.h"
#include "core/document_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <utility>

namespace quarvel {
namespace {

// A document whose groups are named g0, g1, ... in table order.
std::unique_ptr<Document> documentOfGroups(int groups)
{
    // Row g + 1 gets the label g<g> in column 1 and 1 in columns 2 to 4; modified is cleared after
    // updateTriangle so later checks see only what the commands set.
    auto doc = std::make_unique<Document>(UserLocale::point());
    doc->table.setRowCount(groups + 2);
    for (int g = 0; g < groups; ++g) {
        doc->table.setCell(g + 1, 1, QStringLiteral("g%1").arg(g));
        for (int c = 2; c <= 4; ++c)
            doc->table.setCell(g + 1, c, QStringLiteral("1"));
    }
    doc->updateTriangle();
    doc->modified = false;
    return doc;
}

TEST(DistinctStyles, NoTwoGroupsShareColourAndSymbolUpToPaletteTimesSymbols)
{
    // distinct is the number of colour and symbol pairs; the counts tried run from one group past
    // that number, where pairs must repeat.
    const int distinct = static_cast<int>(kDistinctColors.size() * kDistinctSymbols.size());
    for (const int groups : {1, 2, 8, 9, 33, distinct, distinct + 5}) {
        auto doc = documentOfGroups(groups);
        ASSERT_EQ(doc->groupList.size(), groups);
        ASSERT_TRUE(undoable::giveDistinctStyles(*doc)) << groups;
        std::set<std::pair<ColorRef, std::int32_t>> seen;
        for (int i = 0; i < groups; ++i) {
            const Group &g = doc->groupList.group(i);
            // Colours cycle in group order, group i taking palette entry i modulo the palette
            // size.
            EXPECT_EQ(g.color, kDistinctColors[static_cast<std::size_t>(i) % kDistinctColors.size()])
                << "colours in group order";
            EXPECT_EQ(g.symbolSize, Group{}.symbolSize) << "the size stays";
            seen.insert({g.color, g.symbol});
        }
        // Distinct pairs equal the group count until the pairs run out.
        EXPECT_EQ(static_cast<int>(seen.size()), std::min(groups, distinct)) << groups;
        if (groups <= static_cast<int>(kDistinctColors.size())) {
            for (int i = 0; i < groups; ++i)
                EXPECT_EQ(doc->groupList.group(i).symbol, kDistinctSymbols[0]) << "one symbol while colours last";
        }
    }
}

TEST(DistinctStyles, PaletteAndSymbolsAreThemselvesDistinct)
{
    EXPECT_EQ(std::set<ColorRef>(kDistinctColors.begin(), kDistinctColors.end()).size(), kDistinctColors.size());
    EXPECT_EQ(std::set<std::int32_t>(kDistinctSymbols.begin(), kDistinctSymbols.end()).size(), kDistinctSymbols.size());
    for (const std::int32_t symbol : kDistinctSymbols)
        EXPECT_NE(symbol, Group{}.symbol) << "a new group's symbol stays the one the others are told from";
}

TEST(GroupStyleCommands, ApplyingTwiceKeepsOneCommandAndUndoRestoresEveryGroup)
{
    auto doc = documentOfGroups(12);
    // Group 3 starts with its own colour and symbol, so undo has something besides the defaults to
    // bring back.
    doc->groupList.group(3).color = rgbColor(1, 2, 3);
    doc->groupList.group(3).symbol = 200;
    ASSERT_TRUE(undoable::giveDistinctStyles(*doc));
    EXPECT_FALSE(undoable::giveDistinctStyles(*doc)) << "nothing left to change";
    // The second call changed nothing, so one command stands; undoing it also clears modified
    // again.
    EXPECT_EQ(doc->history.count(), 1);
    EXPECT_TRUE(doc->modified);
    doc->history.undo();
    EXPECT_EQ(doc->groupList.group(3).color, rgbColor(1, 2, 3));
    EXPECT_EQ(doc->groupList.group(3).symbol, 200);
    EXPECT_EQ(doc->groupList.group(0).color, Group{}.color);
    EXPECT_FALSE(doc->modified);
}

TEST(GroupStyleCommands, AllLabelsOnAndOffInOneStep)
{
    auto doc = documentOfGroups(4);
    // Groups start with labels shown, so showing all changes nothing and returns false.
    EXPECT_FALSE(undoable::showAllLabels(*doc)) << "every group shows its labels already";
    ASSERT_TRUE(undoable::toggleGroupLabels(*doc, 2));
    ASSERT_TRUE(undoable::hideAllLabels(*doc));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(doc->groupList.group(i).showLabels, 0) << i;
    ASSERT_TRUE(undoable::showAllLabels(*doc));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(doc->groupList.group(i).showLabels, 1) << i;
    // Two undos reverse showAllLabels and then hideAllLabels, back to where only group 2 was off.
    doc->history.undo();
    doc->history.undo();
    EXPECT_EQ(doc->groupList.group(2).showLabels, 0) << "the one group switched off before stays off";
    EXPECT_EQ(doc->groupList.group(1).showLabels, 1);
    EXPECT_FALSE(doc->modified) << "the file keeps no labels switch";
}

TEST(GroupStyleCommands, SettingsOutOfRangeAreStoredClamped)
{
    auto doc = documentOfGroups(2);
    const struct
    {
        double asked;
        std::int32_t stored;
    } opacities[] = {{35, 35}, {-10, 0}, {180, 100}, {12.6, 13}, {std::numeric_limits<double>::quiet_NaN(), 100}};
    for (const auto &o : opacities) {
        // Opacity is clamped to 0 to 100 and rounded, 12.6 to 13, and NaN is stored as 100; only
        // group 1 is touched.
        undoable::setGroupOpacity(*doc, 1, o.asked);
        EXPECT_EQ(doc->groupList.group(1).opacity, o.stored) << o.asked;
        EXPECT_EQ(doc->groupList.group(0).opacity, 100) << "the other group keeps its own";
    }

    DensitySettings density;
    // An oversized bin count is accepted but stored as kMaximumBins.
    density.binsPerSide = 1000000;
    ASSERT_TRUE(undoable::setDensitySettings(*doc, density));
    EXPECT_EQ(doc->density.binsPerSide, DensitySettings::kMaximumBins);
    ContourSettings contours;
    // A share of 0 is raised to 1, and an oversized bandwidth scale is stored as the maximum.
    contours.shares = {0, 50};
    contours.bandwidthScale = 1e9;
    ASSERT_TRUE(undoable::setContourSettings(*doc, contours));
    EXPECT_EQ(doc->contours.shares, (std::vector<double>{1, 50}));
    EXPECT_EQ(doc->contours.bandwidthScale, ContourSettings::kMaximumBandwidthScale);
    // Passing the settings already stored is no change and returns false.
    EXPECT_FALSE(undoable::setContourSettings(*doc, doc->contours)) << "no change, no command";
}

TEST(GroupStyleCommands, OpacitySurvivesTheRebuildingOfTheGroups)
{
    auto doc = documentOfGroups(3);
    ASSERT_TRUE(undoable::setGroupOpacity(*doc, 2, 40));
    // After relabelling row 1 and rebuilding, g2 keeps its opacity 40 while the new group new
    // starts at 100, so opacity stays with the group name.
    doc->table.setCell(1, 1, QStringLiteral("new"));
    doc->updateTriangle();
    EXPECT_EQ(doc->groupList.group(doc->groupList.indexOf(u"g2")).opacity, 40);
    EXPECT_EQ(doc->groupList.group(doc->groupList.indexOf(u"new")).opacity, 100);
}

} // namespace
} // namespace quarvel
