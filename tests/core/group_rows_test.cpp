/*
 * Tests firstRowOfGroup and groupOfEachSample on documents filled cell by cell, with the group
 * label column moved around by columnPositions. Labels match a group regardless of letter case, a
 * group keeps the first spelling met, and a lookup goes by the table as it is now rather than as
 * it was when the groups were built.
 */
#include "core/document.h"
#include "core/group_rows.h"

#include <gtest/gtest.h>

using namespace quarvel;

namespace {

// Rows 1..n of the group label column at `column`, then the groups built from them.
void fill(Document &doc, int column, const std::vector<QString> &labels)
{
    // Each label goes in the label column and every other of columns 1 to 6 gets 1, so each part
    // holds a number; the groups are built once, after all cells are set.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        const int row = static_cast<int>(i) + 1;
        doc.table.setCell(row, column, labels[i]);
        for (int part = 1; part <= 6; ++part) {
            if (part != column)
                doc.table.setCell(row, part, QStringLiteral("1"));
        }
    }
    doc.buildGroups();
}

} // namespace

TEST(FirstRowOfGroup, FindsTheFirstRowOfTheGroupInTheGroupLabelColumn)
{
    struct Case
    {
        const char *name;
        std::array<std::int32_t, 6> positions; // where each table column sits in the grid
        std::vector<QString> labels;           // the group label column from row 1
        const char *group;
        int row;
    };
    const Case cases[] = {
        {"first of several", {1, 2, 3, 4, 5, 6}, {"A", "B", "B", "A"}, "B", 2},
        {"the very first row", {1, 2, 3, 4, 5, 6}, {"A", "B"}, "A", 1},
        {"letter case aside", {1, 2, 3, 4, 5, 6}, {"Dacite", "BASALT", "basalt"}, "basalt", 2},
        {"empty cells are no group's", {1, 2, 3, 4, 5, 6}, {"", "", "C"}, "C", 3},
        {"group column moved to the end", {6, 1, 2, 3, 4, 5}, {"A", "B"}, "B", 2},
        {"group column moved to the middle", {3, 1, 2, 4, 5, 6}, {"X", "Y", "Z"}, "Z", 3},
    };
    for (const Case &c : cases) {
        Document doc(UserLocale::point());
        doc.dataSettings.columnPositions = c.positions;
        // gridColumns()[0] is the grid column where the group label column sits under these
        // positions.
        fill(doc, doc.dataSettings.gridColumns()[0], c.labels);
        // The group is found by the locale's case key, so 'basalt' finds the group first written
        // BASALT, in row 2.
        const int group = doc.groupList.indexOfKey(doc.locale().caseKey(QString::fromLatin1(c.group)));
        ASSERT_GE(group, 0) << c.name;
        EXPECT_EQ(firstRowOfGroup(doc, group), c.row) << c.name;
    }
}

TEST(FirstRowOfGroup, AGroupWhoseRowsAreGoneHasNone)
{
    Document doc(UserLocale::point());
    fill(doc, 1, {"A", "B"});
    const int group = doc.groupList.indexOf(QStringLiteral("B"));
    ASSERT_GE(group, 0);
    // The table changed after the groups were built: the panel still lists B.
    doc.table.setCell(2, 1, QStringLiteral("A"));
    // Row 2 now says A, so no row names B any more and the answer is -1, not the row from when the
    // groups were built.
    EXPECT_EQ(firstRowOfGroup(doc, group), -1);
}

TEST(GroupOfEachSample, GivesEachSampleTheGroupItsRowsLabelNames)
{
    struct Case
    {
        const char *name;
        std::array<std::int32_t, 6> positions;
        std::vector<QString> labels; // "-" marks a row that is no sample
        std::vector<QString> groups; // of each sample, in order
    };
    const Case cases[] = {
        {"repeated labels", {1, 2, 3, 4, 5, 6}, {"A", "B", "A", "A"}, {"A", "B", "A", "A"}},
        {"letter case aside", {1, 2, 3, 4, 5, 6}, {"Basalt", "BASALT", "dacite", "basalt"}, {"Basalt", "Basalt", "dacite", "Basalt"}},
        {"rows that are no sample", {1, 2, 3, 4, 5, 6}, {"A", "-", "B", "-", "A"}, {"A", "B", "A"}},
        {"group column moved", {4, 1, 2, 3, 5, 6}, {"X", "Y", "x"}, {"X", "Y", "X"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Document doc(UserLocale::point());
        doc.dataSettings.columnPositions = c.positions;
        // The settings are applied first, and the cells then written at the grid columns they
        // give.
        doc.applyDataSettings();
        const std::array<int, 6> columns = doc.dataSettings.gridColumns();
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            const int row = static_cast<int>(i) + 1;
            const bool sample = c.labels[i] != QStringLiteral("-");
            // A row that is no sample still gets a label, N, but its non-number part keeps it out
            // of the result.
            doc.table.setCell(row, columns[0], sample ? c.labels[i] : QStringLiteral("N"));
            // A part that is no number makes the row no sample.
            doc.table.setCell(row, columns[1], sample ? QStringLiteral("1") : QStringLiteral("x"));
            doc.table.setCell(row, columns[2], QStringLiteral("2"));
            doc.table.setCell(row, columns[3], QStringLiteral("3"));
        }
        // updateTriangle rebuilds samples and groups from the table; groupOfEachSample gives one
        // group index per sample, in row order.
        doc.updateTriangle();
        const std::vector<int> groups = groupOfEachSample(doc);
        ASSERT_EQ(groups.size(), c.groups.size());
        for (std::size_t i = 0; i < groups.size(); ++i) {
            ASSERT_GE(groups[i], 0);
            // Names compare in the first spelling met: BASALT and basalt belong to Basalt.
            EXPECT_EQ(doc.groupList.name(groups[i]), c.groups[i]) << i;
        }
    }
}
