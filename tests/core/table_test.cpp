/*
 * Exercises Table, a grid of texts whose column 0 also shows each row's status. The tests set and
 * clear cells, move, insert and remove rows and columns, and edit many cells over and over to keep
 * the memory left behind bounded. They also rebuild a row from its own texts, reuse tables after a
 * move, and write rows through a RowWriter whose texts Table::takeTexts then applies. Memory is
 * read through memoryUse and warnings through a test WarningLog.
 */
#include "core/table.h"
#include "core/warning_log.h"

#include <gtest/gtest.h>

using namespace quarvel;

TEST(Table, CellsKeepTheirTextsIndependently)
{
    Table t(3);
    t.setCell(1, 3, QStringLiteral("30"));
    t.setCell(1, 1, QStringLiteral("Grès à biotite"));
    t.setCell(1, 6, QString(300, QLatin1Char('x'))); // longer than one length byte
    // Setting an empty text clears the cell, so it then reads as empty like a cell never written.
    t.setCell(1, 3, QString());
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("Grès à biotite"));
    EXPECT_EQ(t.cell(1, 6).size(), 300);
    EXPECT_TRUE(t.isEmpty(1, 3));
    EXPECT_TRUE(t.isEmpty(2, 1));
    t.setCell(1, 1, QString());
    t.setCell(1, 6, QString());
    // With every text cleared only the per-row record of two pointers remains: for these 3 rows on
    // a 64-bit build, 3 × 8 × 2 = 48 bytes.
    EXPECT_EQ(t.memoryUse(), t.rowCount() * sizeof(void *) * 2); // all blocks released
}

TEST(Table, StatusColumnHoldsEvaluationTextsAndOthers)
{
    Table t(2);
    // NoStatus reads as an empty text, the named statuses as their words, and any other number,
    // such as 17, as its decimal digits.
    const std::pair<std::int32_t, const char *> statuses[] = {
        {Table::NoStatus, ""}, {Table::NoGroup, "No group"}, {Table::Ambiguous, "Ambiguous"},
        {Table::NumberError, "Number error"}, {17, "17"}};
    for (const auto &[status, text] : statuses) {
        t.setStatus(1, status);
        EXPECT_EQ(t.cell(1, 0), QString::fromLatin1(text));
    }
    t.setCell(1, 2, QStringLiteral("5"));
    // A text written into column 0 replaces the status text and leaves column 2 alone.
    t.setCell(1, 0, QStringLiteral("typed"));
    EXPECT_EQ(t.cell(1, 0), QStringLiteral("typed"));
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("5"));
    // Setting a status again overwrites column 0 only.
    t.setStatus(1, 3);
    EXPECT_EQ(t.cell(1, 0), QStringLiteral("3"));
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("5"));
}

TEST(Table, RowsAndColumnsMove)
{
    Table t(4);
    // Each cell holds its row and column digits, so row 3, column 2 holds "32".
    for (int r = 0; r < 4; ++r) {
        for (int c = 1; c < 7; ++c)
            t.setCell(r, c, QStringLiteral("%1%2").arg(r).arg(c));
    }
    // Column 6 is taken out and put in at 2, shifting columns 2 to 5 one to the right: column 3
    // now holds the old column 2 ("32") and column 6 the old column 5 ("35").
    t.moveColumn(6, 2);
    EXPECT_EQ(t.cell(0, 2), QStringLiteral("06"));
    EXPECT_EQ(t.cell(3, 3), QStringLiteral("32"));
    EXPECT_EQ(t.cell(3, 6), QStringLiteral("35"));
    t.moveColumn(2, 6);
    EXPECT_EQ(t.cell(3, 6), QStringLiteral("36"));
    EXPECT_EQ(t.cell(3, 2), QStringLiteral("32"));

    // Row 1 goes to 3 and rows 2 and 3 move up, giving the order 0, 2, 3, 1.
    t.moveRow(1, 3);
    EXPECT_EQ(t.cell(3, 1), QStringLiteral("11"));
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("21"));
    // Two blank rows go in at 1, so the row that was at 1 ("21") is now at 3.
    t.insertRows(1, 2);
    EXPECT_EQ(t.rowCount(), 6);
    EXPECT_TRUE(t.isEmpty(2, 1));
    EXPECT_EQ(t.cell(3, 1), QStringLiteral("21"));
    // Rows 1 to 3, the two blanks and "21", go, leaving the rows that began as 0, 3 and 1.
    t.removeRows(1, 3);
    EXPECT_EQ(t.rowCount(), 3);
    EXPECT_EQ(t.cell(1, 1), QStringLiteral("31"));
}

TEST(Table, EditsKeepEveryTextAndTheWasteBounded)
{
    // Enough rows that growing their cells leaves megabytes of replaced blocks behind, so the
    // blocks are packed again on the way.
    const int rows = 20000;
    Table t(rows + 1);
    // The text grows by one character each round and changes its letter: row 5 in round 3 gets 8
    // times 'd'.
    auto expected = [](int r, int round) { return std::string(static_cast<std::size_t>(r % 40 + round), 'a' + round % 26); };
    for (int round = 0; round < 12; ++round) {
        for (int r = 1; r <= rows; ++r) {
            const std::string text = expected(r, round);
            // Each round this cell gets a longer text than before, so its old block is replaced.
            t.setCellUtf8(r, 1 + r % 6, text);
            if (round == 0)
                t.setCellUtf8(r, 6 - r % 3, "kept");
        }
    }
    std::size_t live = 0;
    for (int r = 1; r <= rows; ++r) {
        ASSERT_EQ(t.cellUtf8(r, 1 + r % 6), expected(r, 11)) << r;
        // The two columns coincide when r % 6 is 4, e.g. row 4 writes both to column 5, so "kept"
        // was overwritten there.
        if (6 - r % 3 != 1 + r % 6) {
            ASSERT_EQ(t.cellUtf8(r, 6 - r % 3), "kept") << r;
        }
        for (int c = 0; c < Table::kColumns; ++c)
            live += t.cellUtf8(r, c).size();
    }
    // The bound is two pointers per row, three times the bytes of live text, and 3 MiB (3 << 20
    // bytes) of slack.
    EXPECT_LT(t.memoryUse(), rows * sizeof(void *) * 2 + 3 * live + (std::size_t(3) << 20));
}

TEST(Table, RowSetFromItsOwnTexts)
{
    // Texts that point into the row's own block, rearranged: the new block must not be written
    // over the texts it is made from.
    Table t(2);
    t.setRowUtf8(1, {"", "Basalt", "12.5", "30", "57.5", "", "S-1"});
    const Table::RowTexts own = t.rowUtf8(1);
    // Column 0 stays empty and columns 1 to 6 are reversed, each text taken from the block being
    // replaced.
    t.setRowUtf8(1, {"", own[6], own[4], own[3], own[2], own[5], own[1]});
    const Table::RowTexts back = t.rowUtf8(1);
    const char *want[] = {"", "S-1", "57.5", "30", "12.5", "", "Basalt"};
    for (int c = 0; c < Table::kColumns; ++c)
        EXPECT_EQ(back[static_cast<std::size_t>(c)], want[c]) << c;
    t.setCellUtf8(1, 2, "5.75"); // same size: written in place
    t.setCellUtf8(1, 4, "1");    // smaller
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("5.75"));
    EXPECT_EQ(t.cell(1, 4), QStringLiteral("1"));
    // The unchanged column 6 still reads back after its neighbours were rewritten in place and
    // shrunk.
    EXPECT_EQ(t.cell(1, 6), QStringLiteral("Basalt"));
}

TEST(Table, MovedTablesKeepTheirTexts)
{
    // A table moved from and used again must cut its blocks from chunks of its own.
    Table a(3);
    a.setCell(1, 1, QStringLiteral("Basalt"));
    Table b = std::move(a);
    // The moved-from table is given rows again and written to; its new text must not turn up in b
    // or c.
    a.setRowCount(3);
    a.setCell(1, 1, QStringLiteral("Andesite"));
    b.setCell(2, 1, QStringLiteral("Rhyolite"));
    Table c(2);
    // Move assignment replaces c's two empty rows with b's three rows, Basalt and Rhyolite
    // included.
    c = std::move(b);
    b.setRowCount(3);
    b.setCell(1, 1, QStringLiteral("Dacite"));
    c.setCell(2, 2, QStringLiteral("12.5"));
    EXPECT_EQ(a.cell(1, 1), QStringLiteral("Andesite"));
    EXPECT_EQ(b.cell(1, 1), QStringLiteral("Dacite"));
    EXPECT_EQ(c.cell(1, 1), QStringLiteral("Basalt"));
    EXPECT_EQ(c.cell(2, 1), QStringLiteral("Rhyolite"));
    EXPECT_EQ(c.cell(2, 2), QStringLiteral("12.5"));
}

TEST(Table, RowWriterLeavesRowsThatAreNotBlankOrNotInTheTableAndLogsOnce)
{
    const test::WarningLog log;
    Table t(4);
    t.setCell(1, 2, QStringLiteral("kept"));
    t.setCell(2, 0, QStringLiteral("own status"));
    ASSERT_TRUE(t.hasStatusText(2));
    {
        Table::RowWriter writer = t.rowWriter();
        // Column 0, the status column, is left empty in the texts written.
        const Table::RowTexts texts = {{{}, "g", "1", "2", "3", "", "label"}};
        writer.setRowUtf8(1, texts);  // holds a text
        writer.setRowUtf8(2, texts);  // holds a status text of its own
        writer.setRowUtf8(4, texts);  // past the last row
        writer.setRowUtf8(-1, texts);
        writer.setRowUtf8(3, texts);  // blank: written
        // takeTexts applies the writer's rows; the block ends the writer before the checks.
        t.takeTexts(writer);
    }
    EXPECT_EQ(t.cell(1, 2), QStringLiteral("kept"));
    EXPECT_TRUE(t.isEmpty(1, 1));
    EXPECT_TRUE(t.isEmpty(2, 1));
    EXPECT_EQ(t.cell(3, 6), QStringLiteral("label"));
    EXPECT_EQ(t.rowCount(), 4);
    // Four of the five calls were refused (rows 1, 2, 4 and -1), yet only one warning naming
    // Table::RowWriter is logged.
    EXPECT_EQ(log.count(QStringLiteral("Table::RowWriter")), 1);
}
