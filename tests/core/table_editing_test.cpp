/*
 * Tests for the table editing operations on a Document: copying a selection as text, pasting it
 * back under insert and overwrite rules, cutting, deleting, inserting and clearing rows,
 * select-all, sorting, recalculating parts into percentages, and moving columns, rows and typed
 * cells. Documents come from numberedRows or documentWith, and rows are compared as their cells in
 * columns 1 to 6 joined by "|", with trailing empty cells left off. Besides cell contents the
 * tests check the grid's row count, where a new document has 102, and the modified flag.
 * RecordingPrompt answers confirmations and records the questions and warnings it is shown.
 */
#include "core/table_editing.h"

#include "core/document_fixture.h"
#include "core/editing_fixture.h"

#include <gtest/gtest.h>

#include <random>

using namespace quarvel;
using namespace quarvel::test;
using Rows = std::vector<std::string>;

namespace {

// Rows 1 to n of a new document hold "r1", "r2", ... in column 1 and "x" in column 6.
std::unique_ptr<Document> numberedRows(int n)
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    for (int r = 1; r <= n; ++r) {
        doc->table.setCell(r, 1, QStringLiteral("r%1").arg(r));
        doc->table.setCell(r, 6, QStringLiteral("x"));
    }
    return doc;
}

} // namespace

// CellRange is given as left column, top row, right column, bottom row; every row ends with CR,
// the last one included.
TEST(Clipboard, CopyGivesTabsBetweenCellsAndCrAfterEachRow)
{
    auto doc = documentWith({{"a", "b"}, {"c", "d"}});
    EXPECT_EQ(selectionText(doc->table, {1, 1, 2, 2}), QStringLiteral("a\tb\rc\td\r"));
    // The status column and the title row are never part of a selection.
    EXPECT_EQ(selectionText(doc->table, {0, 0, 2, 2}), QStringLiteral("a\tb\rc\td\r"));
    // Column 3 of row 2 is empty yet still yields its field, so each copied row has the same
    // number of TABs.
    EXPECT_EQ(selectionText(doc->table, {2, 2, 3, 2}), QStringLiteral("d\t\r"));
    // Copying only reads the table.
    EXPECT_FALSE(doc->modified);
}

// Each source row holds a group in column 1, three parts and a label, so every pasted row counts
// as a valid sample.
TEST(Clipboard, CopyAndPasteCarryTheWholeSelectionWhateverItsSize)
{
    // Far beyond 20000 bytes and 199999 characters, where a fixed buffer would cut the text.
    constexpr int kRows = 60000;
    Document source(UserLocale::point());
    // Room for the title row, the filled rows and one empty row below them.
    source.table.setRowCount(kRows + 2);
    for (int r = 1; r <= kRows; ++r)
        source.table.setRowUtf8(r, {"", "Basalt", std::to_string(r), "20", "30", "", "S" + std::to_string(r)});
    const QString text = selectionText(source.table, {1, 1, 6, kRows});
    EXPECT_GT(text.size(), 1000000);
    EXPECT_EQ(text.count(QLatin1Char('\r')), kRows);

    Document target(UserLocale::point());
    pasteText(target, text, CellRange::cell(1, 1), PasteMode::Overwrite);
    // One more than the pasted rows plus title row, so the pasted text leaves one empty row at the
    // bottom.
    EXPECT_EQ(target.table.rowCount(), kRows + 2);
    EXPECT_EQ(selectionText(target.table, {1, 1, 6, kRows}), text);
    EXPECT_EQ(target.validSamples(), kRows);
}

struct PasteCase
{
    const char *name;
    QString text;
    CellRange selection;
    PasteMode mode;
    // Rows shown as their cells joined by "|", trailing empty cells omitted, so "a|b" has nothing
    // in columns 3 to 6.
    Rows rows1to8; // rows 1 to 8 afterwards
    int rowCount;
};

// Reading the cases: multi-row text in insert mode makes new rows that hold only the pasted cells,
// so the x of column 6 is not copied into them, and the grid grows by as many rows; overwrite
// writes into existing rows from the selection's left column and keeps the other cells. In the
// column-5 case, 1 and 2 fill columns 5 and 6 and the 3 and 4 are dropped. Blank lines skip rows
// without touching them, so b lands on row 4.
TEST(Paste, CasesOfTheRowAndCellRules)
{
    const Rows before = {"r1|||||x", "r2|||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""};
    // Rows 1 to 6 hold r1..r6 in column 1 and x in column 6, on a grid of 102 rows.
    const PasteCase cases[] = {
        {"two rows in insert mode go into two new rows at the top of the selection", QStringLiteral("a\tb\rc\td\r"),
         {1, 5, 1, 5}, PasteMode::Insert,
         {"r1|||||x", "r2|||||x", "r3|||||x", "r4|||||x", "a|b", "c|d", "r5|||||x", "r6|||||x"}, 104},
        {"one row in insert mode overwrites and inserts nothing", QStringLiteral("a\tb\r"), {1, 2, 1, 2},
         PasteMode::Insert, {"r1|||||x", "a|b||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"overwrite mode", QStringLiteral("a\tb\rc\td\r"), {2, 1, 2, 1}, PasteMode::Overwrite,
         {"r1|a|b|||x", "r2|c|d|||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"CR LF ends rows like CR", QStringLiteral("a\tb\r\nc\td\r\n"), {2, 1, 2, 1}, PasteMode::Overwrite,
         {"r1|a|b|||x", "r2|c|d|||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"LF alone ends rows too", QStringLiteral("a\tb\nc\td\n"), {2, 1, 2, 1}, PasteMode::Overwrite,
         {"r1|a|b|||x", "r2|c|d|||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"a later row starting with TAB keeps its first cell", QStringLiteral("a\tb\r\tc\r"), {1, 1, 1, 1},
         PasteMode::Overwrite, {"a|b||||x", "r2|c||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"the first row's first cell is emptied even by a TAB", QStringLiteral("\tb\r"), {1, 1, 1, 1},
         PasteMode::Overwrite, {"|b||||x", "r2|||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"text beyond column 6 is dropped", QStringLiteral("1\t2\t3\t4\r"), {5, 1, 5, 1}, PasteMode::Overwrite,
         {"r1||||1|2", "r2|||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"the last row without a row end is pasted, and inserted for", QStringLiteral("a\rb"), {1, 2, 1, 2},
         PasteMode::Insert, {"r1|||||x", "a", "b", "r2|||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x"}, 104},
        {"a selection dragged upwards inserts where the text goes, losing no row", QStringLiteral("a\rb\r"),
         {1, 2, 3, 4}, PasteMode::Insert,
         {"r1|||||x", "a", "b", "r2|||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x"}, 104},
        {"an empty text empties the top-left cell", QString(), {6, 3, 6, 4}, PasteMode::Insert,
         {"r1|||||x", "r2|||||x", "r3", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"blank lines leave their rows", QStringLiteral("a\r\r\rb\r"), {1, 1, 1, 1}, PasteMode::Overwrite,
         {"a|||||x", "r2|||||x", "r3|||||x", "b|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
        {"NUL characters are left out", QStringLiteral("a\0b\tc\r"), {1, 1, 1, 1}, PasteMode::Overwrite,
         {"ab|c||||x", "r2|||||x", "r3|||||x", "r4|||||x", "r5|||||x", "r6|||||x", "", ""}, 102},
    };
    // A fresh document for every case keeps earlier pastes from leaking into later ones; the
    // assertion confirms the starting rows.
    for (const PasteCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = numberedRows(6);
        ASSERT_EQ(rowTexts(*doc, 1, 8), before);
        pasteText(*doc, c.text, c.selection, c.mode);
        EXPECT_EQ(rowTexts(*doc, 1, 8), c.rows1to8);
        EXPECT_EQ(doc->table.rowCount(), c.rowCount);
        // Set even by the empty text, which still empties a cell.
        EXPECT_TRUE(doc->modified);
    }
}

TEST(Paste, BelowTheLastRowTheGridGrowsToKeepOneEmptyRow)
{
    Document doc(UserLocale::point());
    ASSERT_EQ(doc.table.rowCount(), 102);
    // Three rows pasted at row 100 of a grid whose last row is 101.
    const PasteResult result = pasteText(doc, QStringLiteral("A\t1\t1\t1\rA\t2\t2\t2\rA\t3\t3\t3\r"),
                                         CellRange::cell(100, 1), PasteMode::Overwrite);
    EXPECT_EQ(doc.table.rowCount(), 104); // rows 100 to 102 written, row 103 empty
    EXPECT_EQ(rowText(doc, 102), "A|3|3|3");
    // The block reports the cells actually written: columns 1 to 4, rows 100 to 102.
    EXPECT_EQ(result.block, (CellRange{1, 100, 4, 102}));
    // Samples were re-evaluated after the paste, so the three new rows count.
    EXPECT_EQ(doc.validSamples(), 3); // refreshed
}

// Three texts that no user would type: a million random UTF-16 code units, one line of 100000
// digits, and 100000 TABs before a word that therefore lies far beyond column 6.
TEST(Paste, HostileTextKeepsTheDocumentConsistent)
{
    std::mt19937 random(7);
    QString binary;
    binary.reserve(1 << 20);
    for (int i = 0; i < 1 << 20; ++i)
        binary += QChar(static_cast<char16_t>(random() % 0x10000)); // lone surrogates, NULs, controls
    const QString longLine = QString(100000, QLatin1Char('7'));
    const QString manyTabs = QString(100000, QLatin1Char('\t')) + QStringLiteral("end\r");

    for (const QString *text : {static_cast<const QString *>(&binary), &longLine, &manyTabs}) {
        for (PasteMode mode : {PasteMode::Insert, PasteMode::Overwrite}) {
            Document doc(UserLocale::point());
            doc.table.setCell(1, 1, QStringLiteral("keep"));
            pasteText(doc, *text, CellRange::cell(1, 2), mode);
            const Table &t = doc.table;
            // Whatever the text, the grid stays at least its starting size and the titles in row 0
            // are left alone.
            ASSERT_GE(t.rowCount(), 102);
            EXPECT_EQ(t.cell(0, 1), QStringLiteral("Group label")); // titles untouched
            int lastFilled = 0;
            for (int r = 1; r < t.rowCount(); ++r) {
                for (int c = 1; c < Table::kColumns; ++c) {
                    const std::string_view cell = t.cellUtf8(r, c);
                    ASSERT_EQ(cell.find('\0'), std::string_view::npos);
                    // Decoding the cell and encoding it again keeps the byte length only when the
                    // bytes were valid UTF-8, since invalid bytes come back as replacement
                    // characters.
                    ASSERT_EQ(QString::fromUtf8(cell.data(), qsizetype(cell.size())).toUtf8().size(), qsizetype(cell.size()))
                        << "row " << r << " holds invalid UTF-8";
                    if (!cell.empty())
                        lastFilled = r;
                }
            }
            // The final row must stay empty after any paste.
            EXPECT_LT(lastFilled, t.rowCount() - 1); // one empty row below the text
            EXPECT_LE(doc.validSamples(), t.rowCount());
        }
    }
    Document doc(UserLocale::point());
    // The label column takes the whole 100000-character line with nothing cut off.
    pasteText(doc, longLine, CellRange::cell(1, 6), PasteMode::Insert);
    EXPECT_EQ(doc.table.cell(1, 6), longLine);
}

TEST(Cut, WholeRowsMoveTheRowsBelowUp)
{
    auto doc = numberedRows(6);
    // Columns 1 to 6 across rows 2 and 3 are whole rows, so they are taken out rather than
    // emptied.
    const CutResult cut = cutSelection(*doc, {1, 2, 6, 3});
    // The cut text keeps the empty middle cells as TAB-separated fields.
    EXPECT_EQ(cut.text, QStringLiteral("r2\t\t\t\t\tx\rr3\t\t\t\t\tx\r"));
    EXPECT_TRUE(cut.rowsRemoved);
    EXPECT_EQ(cut.selection, CellRange::cell(1, 1));
    EXPECT_EQ(rowTexts(*doc, 1, 5), (Rows{"r1|||||x", "r4|||||x", "r5|||||x", "r6|||||x", ""}));
    // The row count is unchanged after two rows are removed.
    EXPECT_EQ(doc->table.rowCount(), 102);
    EXPECT_TRUE(doc->modified);
}

TEST(Cut, PartOfARowOnlyEmptiesTheCells)
{
    auto doc = numberedRows(6);
    // Column 6 is left out, so the rows are not whole and only their cells in columns 1 to 5 are
    // emptied.
    const CutResult cut = cutSelection(*doc, {1, 2, 5, 3}); // the label column stays
    EXPECT_EQ(cut.text, QStringLiteral("r2\t\t\t\t\rr3\t\t\t\t\r"));
    EXPECT_FALSE(cut.rowsRemoved);
    EXPECT_EQ(cut.selection, (CellRange{1, 2, 5, 3}));
    EXPECT_EQ(rowTexts(*doc, 1, 4), (Rows{"r1|||||x", "|||||x", "|||||x", "r4|||||x"}));
}

TEST(DeleteRows, SelectedRowsGoAndTheGridKeepsItsMinimum)
{
    struct Case
    {
        int rows, top, bottom, currentRow, rowCountAfter;
        const char *rowAtTop;
    };
    // Each case: rows in the grid, first and last row deleted, cursor row, expected row count, and
    // the text that row top then holds in column 2. Three rows removed from 120 leave 118; from
    // 101 the grid returns to 101; a single row removed keeps the count.
    const Case cases[] = {
        {120, 3, 5, 5, 118, "r6"},  // one row less than removed
        {101, 3, 5, 3, 101, "r6"},  // grows back to the minimum
        {102, 1, 1, 1, 102, "r2"},  // a single row: the count stays
        {120, 119, 119, 119, 120, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, delete " << c.top << ".." << c.bottom);
        Document doc(UserLocale::point());
        doc.table.setRowCount(c.rows);
        // Every row but the last gets text, so the last row of the grid is the only empty one.
        for (int r = 1; r < c.rows; ++r)
            doc.table.setCell(r, 2, QStringLiteral("r%1").arg(r));
        // The selection spans column 3 only; just its rows decide what is deleted.
        const CellRange after = deleteRows(doc, {3, c.top, 3, c.bottom}, c.currentRow);
        EXPECT_EQ(doc.table.rowCount(), c.rowCountAfter);
        EXPECT_EQ(doc.table.cellUtf8(c.top, 2), c.rowAtTop);
        // The returned selection is column 1 at the cursor row, pulled up to the last row when the
        // cursor lies beyond it.
        EXPECT_EQ(after, CellRange::cell(std::min(c.currentRow, doc.table.rowCount() - 1), 1));
        // An empty row always remains at the bottom.
        EXPECT_TRUE(doc.table.isEmpty(doc.table.rowCount() - 1, 2));
        EXPECT_TRUE(doc.modified);
    }
}

TEST(SelectAll, ColumnsOneToFiveUpToTheirLastRow)
{
    // Only columns 1 to 5 count, so a document with nothing but labels gives no range.
    auto labelsOnly = documentWith({{"", "", "", "", "", "S1"}, {"", "", "", "", "", "S2"}});
    EXPECT_FALSE(selectAllRange(labelsOnly->table));
    auto data = documentWith({{"A", "1"}, {}, {"", "", "", "", "5", "S"}, {"", "", "", "", "", "S"}});
    // Row 3 holds a value in column 5 and is the last with data; empty row 2 still lies inside the
    // range, and row 4, with only a label, lies outside it.
    EXPECT_EQ(selectAllRange(data->table), (CellRange{1, 1, 5, 3}));
    Document empty(UserLocale::point());
    EXPECT_FALSE(selectAllRange(empty.table));
}

TEST(InsertRow, EmptyRowAtTheCursorAndTwoMoreRows)
{
    auto doc = numberedRows(3);
    // Row 2 is the cursor row; the rows from there on move down by one.
    insertRowAtCursor(*doc, 2);
    EXPECT_EQ(rowTexts(*doc, 1, 4), (Rows{"r1|||||x", "", "r2|||||x", "r3|||||x"}));
    // One row is inserted, yet the grid grows by two.
    EXPECT_EQ(doc->table.rowCount(), 104);
    EXPECT_TRUE(doc->modified);
}

TEST(ClearCells, OnlyTheSelection)
{
    auto doc = numberedRows(3);
    // Column 1 of rows 2 and 3: the x in column 6 of those rows stays.
    clearCells(*doc, {1, 2, 1, 3});
    EXPECT_EQ(rowTexts(*doc, 1, 3), (Rows{"r1|||||x", "|||||x", "|||||x"}));
    EXPECT_TRUE(doc->modified);
}

TEST(SortData, GroupsIgnoringCaseThenTheRestOfTheRow)
{
    auto doc = documentWith({{"b", "1", "1", "1", "", "b1"},
                             {"A", "2", "2", "2", "", "A2"},
                             {"a", "3", "3", "3"},
                             {"B", "4", "4", "4", "", "B4"}});
    const int last = doc->table.rowCount() - 1;
    // Text in the grid's final row, which is normally the empty one, must survive the sort.
    doc->table.setCell(last, 1, QStringLiteral("c")); // data in the grid's last row is kept
    doc->updateTriangle();
    RecordingPrompt cancel(false);
    // A refused confirmation leaves the table as it was and the document unmodified.
    EXPECT_FALSE(sortData(*doc, cancel));
    EXPECT_EQ(rowText(*doc, 1), "b|1|1|1||b1");
    EXPECT_FALSE(doc->modified);

    RecordingPrompt ok(true);
    EXPECT_TRUE(sortData(*doc, ok));
    // The prompt's text and its title are recorded joined by "|".
    EXPECT_EQ(ok.asked, QStringList{"This operation can't be reversed. Proceed?|Warning"});
    // The status follows the '@': the former sample numbers order each pair of a and A.
    EXPECT_EQ(rowTexts(*doc, 1, 6), (Rows{"A|2|2|2||A2", "a|3|3|3", "b|1|1|1||b1", "B|4|4|4||B4", "c", ""}));
    EXPECT_EQ(doc->table.rowCount(), last + 1);
    // Row 2 after the sort is the former row 3, whose empty label is not filled in by the move.
    EXPECT_TRUE(doc->table.isEmpty(2, 6)); // the empty label stays empty
    EXPECT_TRUE(doc->modified);
    // The status column is re-evaluated after the sort, so row 1 holds sample number 1.
    EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("1")); // re-evaluated
}

// Letter case is ignored under every locale, the C one of many Linux machines included, and
// letters beyond ASCII stand beside their base letter there too.
TEST(SortData, CaseIgnoredUnderEveryLocale)
{
    const QLocale languages[] = {QLocale::c(), QLocale(QLocale::English), QLocale(QLocale::German),
                                 QLocale(QLocale::French)};
    for (const QLocale &language : languages) {
        SCOPED_TRACE(language.name().toStdString());
        // The one non-ASCII label is expected between b and f, beside its base letter, under all
        // four locales.
        auto doc = documentWith({{"b", "1", "1", "1"}, {"A", "2", "2", "2"}, {"f", "5", "5", "5"}, {"a", "3", "3", "3"},
                                 {"\xc3\xa9", "6", "6", "6"}, {"B", "4", "4", "4"}},
                                UserLocale('.', language));
        RecordingPrompt ok;
        EXPECT_TRUE(sortData(*doc, ok));
        EXPECT_EQ(rowTexts(*doc, 1, 6),
                  (Rows{"A|2|2|2", "a|3|3|3", "b|1|1|1", "B|4|4|4", "\xc3\xa9|6|6|6", "f|5|5|5"}));
        // A sorted group list takes the same order.
        doc->groupList.setSorted(true);
        QStringList names;
        for (int g = 0; g < doc->groupList.size(); ++g)
            names << doc->groupList.name(g);
        // The sorted group list has one name per case-insensitive group, in the order the rows
        // take.
        EXPECT_EQ(names, (QStringList{"A", "b", QStringLiteral("\u00e9"), "f"}));
    }
}

TEST(SortData, FormerSampleNumbersSortAsText)
{
    // All ten rows are identical but for their labels, so only the former sample numbers in the
    // status column can order them.
    std::initializer_list<RowCells> rows = {{"A", "1", "1", "1", "", "one"}, {"A", "1", "1", "1", "", "two"},
                                            {"A", "1", "1", "1", "", "three"}, {"A", "1", "1", "1", "", "4"},
                                            {"A", "1", "1", "1", "", "5"}, {"A", "1", "1", "1", "", "6"},
                                            {"A", "1", "1", "1", "", "7"}, {"A", "1", "1", "1", "", "8"},
                                            {"A", "1", "1", "1", "", "9"}, {"A", "1", "1", "1", "", "ten"}};
    auto doc = documentWith(rows);
    RecordingPrompt ok;
    sortData(*doc, ok);
    // Those numbers are compared as text: 1, 10, 2, ..., so rows one, ten and two come first.
    EXPECT_EQ(doc->table.cell(1, 6), QStringLiteral("one"));
    EXPECT_EQ(doc->table.cell(2, 6), QStringLiteral("ten"));
    EXPECT_EQ(doc->table.cell(3, 6), QStringLiteral("two"));
}

// Sorted on several threads, each making the keys of a stretch and sorting it before the
// stretches are merged, the table is row for row the one a single thread gives: labels that
// differ only in case or accent, identical rows, rows without a group and blank rows between.
TEST(SortData, SeveralThreadsGiveTheOrderOfOne)
{
    // Labels that differ only in case or accent, a sharp-s spelling beside its double-s form, and
    // an empty group.
    const QStringList labels = {"b", "B", "a", "A", "é", "É", "e", "Straße", "strasse", "", "Z"};
    std::mt19937 random(7);
    auto sortedOn = [&](int threads) {
        Document doc(UserLocale::point());
        // Reseeding makes every run build the same table, whatever the thread count.
        random.seed(7);
        doc.table.setRowCount(2002);
        for (int r = 1; r <= 2000; ++r) {
            // About one row in ten is left blank.
            if (random() % 10 == 0)
                continue; // a blank row
            doc.table.setCell(r, 1, labels[static_cast<qsizetype>(random() % labels.size())]);
            doc.table.setCell(r, 2, QString::number(random() % 5));
            doc.table.setCell(r, 3, QString::number(random() % 3));
            doc.table.setCell(r, 4, QStringLiteral("1"));
            if (random() % 2)
                doc.table.setCell(r, 6, QStringLiteral("s%1").arg(random() % 4));
        }
        doc.updateTriangle();
        RecordingPrompt ok;
        EXPECT_TRUE(sortData(doc, ok, threads));
        return rowTexts(doc, 1, doc.table.rowCount() - 1);
    };
    const Rows one = sortedOn(1);
    // Blank rows gather at the end of the sorted table.
    EXPECT_EQ(one.back(), "");
    EXPECT_NE(one.front(), "");
    // Seven threads do not divide the 2000 rows evenly, so uneven stretches are merged too.
    for (const int threads : {2, 3, 7})
        EXPECT_EQ(sortedOn(threads), one) << threads << " threads";
}

TEST(Recalculate, PartsBecomePercentages)
{
    // The upper row's parts 1, 1, 2 total 4 and become 25, 25, 50; the lower row uses columns 2, 4
    // and 5 with the same numbers.
    auto doc = documentWith({{"A", "1", "1", "2"},        // upper: columns 2 to 4
                             {"A", "1", "", "1", "2"},    // lower: columns 2, 4, 5
                             {"Z", "1", "1", "2"},
                             {"", "1", "1", "2"}});       // no group label
    // A label that is not among the known groups keeps its row out of the recalculation.
    doc->table.setCell(3, 1, QStringLiteral("notagroup")); // typed after the groups were built
    RecordingPrompt ok;
    const RecalculateResult result = recalculate(*doc, ok);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(rowTexts(*doc, 1, 4), (Rows{"A|25|25|50", "A|25||25|50", "notagroup|1|1|2", "|1|1|2"}));
    // Recalculation does not mark the document modified.
    EXPECT_FALSE(doc->modified);
    EXPECT_TRUE(ok.warned.isEmpty());
}

TEST(Recalculate, StopsAtTheFirstRowItCannotConvert)
{
    struct Case
    {
        RowCells badRow;
        const char *error;
    };
    // Each bad row sits at row 2. The zero sums come from 0+0+0 in the upper columns and from
    // 2-1-1 in the lower ones.
    const Case cases[] = {
        {{"A", "abc", "1", "2"}, "'abc' is not a valid floating point value|Warning"},
        {{"A", "", "1", "2"}, "'' is not a valid floating point value|Warning"},
        {{"A", "0", "0", "0"}, "Invalid floating point operation|Warning"},
        {{"A", "-3", "1", "1"}, "Invalid floating point operation|Warning"},         // upper sum below 0
        {{"A", "2", "", "-1", "-1"}, "Floating point division by zero|Warning"},     // lower sum 0
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error);
        auto doc = documentWith({{"A", "1", "1", "2"}, c.badRow, {"A", "2", "2", "4"}});
        const QString statusBefore = doc->table.cell(1, 0);
        RecordingPrompt ok;
        const RecalculateResult result = recalculate(*doc, ok);
        EXPECT_FALSE(result.completed);
        EXPECT_EQ(result.stoppedAtRow, 2);
        EXPECT_EQ(ok.warned, QStringList{QString::fromUtf8(c.error)});
        // Row 1, converted before the stop, keeps its percentages; row 3 after it is untouched.
        EXPECT_EQ(rowText(*doc, 1), "A|25|25|50"); // rows before keep their new values
        EXPECT_EQ(rowText(*doc, 3), "A|2|2|4");
        // The status column is not refreshed when the run stops.
        EXPECT_EQ(doc->table.cell(1, 0), statusBefore);
    }
    auto lowerNegative = documentWith({{"A", "-1", "", "1", "2"}}); // a lower sum below 0 is computed
    RecordingPrompt ok;
    EXPECT_TRUE(recalculate(*lowerNegative, ok).completed);
    // A lower row whose parts sum to 2 gives -1/2, 1/2 and 2/2 of 100.
    EXPECT_EQ(rowText(*lowerNegative, 1), "A|-50||50|100");
}

TEST(MoveColumn, CellsTravelAndColumnPositionsFollowTheTitles)
{
    auto doc = documentWith({{"A", "20", "30", "50", "", "S1"}});
    // The label column moves to position 2 and columns 2 to 5 each shift one place right.
    moveColumn(*doc, 6, 2);
    // For each original column, the position where it now stands: column 2 is at 3 and column 6 at
    // 2.
    EXPECT_EQ(doc->dataSettings.columnPositions, (std::array<std::int32_t, 6>{1, 3, 4, 5, 6, 2}));
    EXPECT_EQ(doc->table.cell(0, 2), QStringLiteral("Sample label"));
    EXPECT_EQ(rowText(*doc, 1), "A|S1|20|30|50");
    // Moving a column changes only the layout, not the document's data.
    EXPECT_FALSE(doc->modified);
    doc->updateTriangle();
    // The sample is still found, with its parts read from their new columns.
    ASSERT_EQ(doc->validSamples(), 1);
    EXPECT_EQ(doc->samples.size(), 1);
    moveColumn(*doc, 2, 6);
    // Moving the column back restores the identity order.
    EXPECT_EQ(doc->dataSettings.columnPositions, (std::array<std::int32_t, 6>{1, 2, 3, 4, 5, 6}));
}

TEST(MoveRow, OnlyTheOrderChanges)
{
    auto doc = documentWith({{"A", "1", "1", "1", "", "first"}, {"A", "2", "2", "2", "", "second"}});
    moveRow(*doc, 1, 2);
    EXPECT_EQ(doc->table.cell(1, 6), QStringLiteral("second"));
    // Reordering rows does not mark the document modified.
    EXPECT_FALSE(doc->modified);
    doc->updateTriangle();
    // The status numbers follow the new row order once the triangle is updated.
    EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(doc->table.cell(2, 0), QStringLiteral("2"));
}

TEST(SetCellText, MarksModifiedOnlyForAChange)
{
    auto doc = documentWith({{"A", "1"}});
    const QString status = doc->table.cell(1, 0);
    setCellText(*doc, 1, 2, QStringLiteral("1"));
    // Writing the text a cell already holds leaves the document unmodified.
    EXPECT_FALSE(doc->modified);
    setCellText(*doc, 1, 2, QStringLiteral("12,5"));
    EXPECT_TRUE(doc->modified);
    // The text is stored as typed, with a comma, even in a document using a decimal point.
    EXPECT_EQ(doc->table.cell(1, 2), QStringLiteral("12,5"));
    // Title row 0 and status column 0 refuse typed text.
    setCellText(*doc, 0, 2, QStringLiteral("title"));   // titles are not typed into
    setCellText(*doc, 1, 0, QStringLiteral("status"));  // nor is the status
    EXPECT_EQ(doc->table.cell(0, 2), QStringLiteral("Bottom"));
    EXPECT_EQ(doc->table.cell(1, 0), status);
}
