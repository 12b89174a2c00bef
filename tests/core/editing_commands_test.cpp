/*
 * Checks that each undoable editing command on a Document pushes exactly one history entry under
 * its own name and marks the document modified, and that undo and redo, twice over, give back the
 * bytes Save writes and the cells, statuses and group statistics from before and after. A
 * TableModel watched by QAbstractItemModelTester follows every step, so change reports that do not
 * match the table fail at once. Further tests run the commands one after another, drop old entries
 * by the byte limit, undo after the table is cut short outside the history, and check that
 * commands which change nothing or are refused leave the stack and the modified flag alone.
 */
#include "core/editing_commands.h"
#include "core/saved_bytes.h"
#include "core/document_fixture.h"
#include "core/editing_fixture.h"
#include "core/table_model.h"
#include "files/document_file.h"
#include "files/text_import.h"

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace quarvel {
namespace {

using test::RecordingPrompt;

using test::savedBytes;

// What the file does not hold: every cell with the status column, the statuses, the groups with
// their statistics and the evaluation's count.
std::string state(const Document &doc)
{
    // The row count comes first, so a command that only grows or shrinks the grid still changes
    // the text.
    std::string text = std::to_string(doc.table.rowCount()) + " rows\n";
    for (int r = 0; r < doc.table.rowCount(); ++r) {
        // status(r) comes first, then every column from 0, so both the stored status and the text
        // shown in column 0 take part.
        text += std::to_string(doc.table.status(r));
        for (int c = 0; c < Table::kColumns; ++c)
            text += '|' + doc.table.cell(r, c).toStdString();
        text += '\n';
    }
    for (int i = 0; i < doc.groupList.size(); ++i) {
        const Group &g = doc.groupList.group(i);
        // Of the means only the first is listed; with count, colour, symbol and size it shows
        // whether statistics were recomputed or a group's settings lost.
        text += doc.groupList.name(i).toStdString() + ' ' + std::to_string(g.count) + ' ' + std::to_string(g.color) + ' ' +
                std::to_string(g.symbol) + ' ' + std::to_string(g.symbolSize) + ' ' + std::to_string(g.means[0]) + '\n';
    }
    return text + std::to_string(doc.validSamples()) + " valid\n";
}

// Twelve rows: groups A and C with several rows, B with one row and a colour of its own (gone
// from the groups once its row goes), a sample that is no number, unsorted.
std::unique_ptr<Document> fixture(int extraRows = 0)
{
    // Rows are listed from grid row 1 down, so the empty {} entry is row 10, which
    // TypingInAnEmptyRow and ClearOfEmptyCells use, and B alone fills row 3.
    auto doc = test::documentWith({{"C", "10", "20", "70", "", "c1"},
                                   {"A", "1", "1", "2", "", "a1"},
                                   {"B", "5", "5", "5"},
                                   {"A", "2", "", "3", "5", "lower"},
                                   {"C", "x", "1", "1"},
                                   {"A", "30", "30", "40", "", "a2"},
                                   {"", "", "", "", "", "label only"},
                                   {"c", "1,5", "2", "3"},
                                   {"A", "4", "4", "4"},
                                   {},
                                   {"C", "7", "8", "9", "", "c3"},
                                   {"A", "3", "3", "3"}});
    // Set after documentWith has built the groups; B's colour is what
    // UndoGivesBackAGoneGroupAndKeepsTheOthersAsTheyNowAre expects back after undoing the deletion
    // of row 3.
    doc->groupList.group(doc->groupList.indexOf(u"B")).color = 0x123456;
    doc->groupList.group(doc->groupList.indexOf(u"A")).symbol = 42;
    // Extra rows start at row 13, just below the twelve fixture rows; r % 3 makes group C for r =
    // 0, 3, 6… and A otherwise, and each part (r * 7 + c) % 50 + 1 lies in 1 to 50, e.g. r = 1, c
    // = 2 gives 10.
    for (int r = 0; r < extraRows; ++r) {
        const QString n = QString::number(r);
        // The max with the current count means the grid only ever grows here, never shrinks.
        doc->table.setRowCount(std::max(doc->table.rowCount(), 14 + r + 1));
        doc->table.setCell(13 + r, 1, r % 3 ? QStringLiteral("A") : QStringLiteral("C"));
        for (int c = 2; c <= 4; ++c)
            doc->table.setCell(13 + r, c, QString::number((r * 7 + c) % 50 + 1));
        doc->table.setCell(13 + r, 6, QStringLiteral("s") + n);
    }
    // Evaluates the rows, then clears modified, so every test starts from a saved, unchanged
    // document.
    doc->updateTriangle();
    doc->modified = false;
    return doc;
}

// Builds count tab-separated lines of group, a bottom part cycling 1 to 9, parts 2 and 3, an empty
// column and a label; lines(2, "Q") gives Q\t1\t2\t3\t\tline0 and Q\t2\t2\t3\t\tline1.
std::string lines(int count, const char *group)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += std::string(group) + '\t' + std::to_string(i % 9 + 1) + "\t2\t3\t\tline" + std::to_string(i) + '\n';
    return text;
}

// One prompt shared by the recalculate cases of both parameterised suites.
RecordingPrompt prompt;

// One command under test: the history text it must push, how to run it, rows the fixture adds and
// an optional change made before the saved state is taken.
struct Case
{
    const char *name;
    QString command;
    std::function<void(Document &)> run;
    int extraRows = 0;
    std::function<void(Document &)> prepare = {}; // before the saved state the test starts from
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const Case &c, std::ostream *os) { *os << c.name; }

// Each case runs in the parameterised test below; those without extra rows or preparation also run
// in the sequence and cut-short tests.
const Case kCases[] = {
    {"Typing", undoable::kTypingName, [](Document &d) { undoable::setCellText(d, 2, 6, u"typed"); }},
    {"TypingInAnEmptyRow", undoable::kTypingName, [](Document &d) { undoable::setCellText(d, 10, 2, u"9"); }},
    {"CutCells", undoable::kCutName, [](Document &d) { undoable::cutSelection(d, {2, 2, 3, 4}); }},
    {"CutWholeRows", undoable::kCutName, [](Document &d) { undoable::cutSelection(d, {1, 2, 6, 3}); }},
    {"PasteOverwrite", undoable::kPasteName,
     [](Document &d) { undoable::pasteText(d, u"X\t1\t2\t3\rY\t4\t5\t6\r", CellRange::cell(4, 1), PasteMode::Overwrite); }},
    {"PasteInsert", undoable::kPasteName,
     [](Document &d) { undoable::pasteText(d, u"X\t1\t2\t3\rB\t4\t5\t6\r", CellRange::cell(3, 1), PasteMode::Insert); }},
    {"PasteOneRowInInsertMode", undoable::kPasteName,
     [](Document &d) { undoable::pasteText(d, u"\t9\t9", CellRange::cell(5, 1), PasteMode::Insert); }},
    {"PasteEndsOfEveryKind", undoable::kPasteName,
     [](Document &d) { undoable::pasteText(d, u"a\r\nb\nc\r\r\nd", CellRange::cell(2, 2), PasteMode::Overwrite); }},
    {"PasteGrowsTheGrid", undoable::kPasteName,
     [](Document &d) { undoable::pasteText(d, u"N\t1\t1\t1\rN\t2\t2\t2\r\rN\t3\t3\t3\r", CellRange::cell(99, 1), PasteMode::Overwrite); }},
    {"PasteEmptyText", undoable::kPasteName,
     [](Document &d) { undoable::pasteText(d, u"", CellRange::cell(1, 1), PasteMode::Insert); }},
    {"InsertRow", undoable::kInsertRowName, [](Document &d) { undoable::insertRowAtCursor(d, 3); }},
    {"InsertRowBelowTheEnd", undoable::kInsertRowName, [](Document &d) { undoable::insertRowAtCursor(d, 5000); }},
    {"ClearCells", undoable::kClearCellsName, [](Document &d) { undoable::clearCells(d, {2, 1, 4, 5}); }},
    {"DeleteRows", undoable::kDeleteRowsName, [](Document &d) { undoable::deleteRows(d, {3, 2, 3, 4}, 3); }},
    {"DeleteTheOnlyRowOfAGroup", undoable::kDeleteRowsName, [](Document &d) { undoable::deleteRows(d, {1, 3, 1, 3}, 3); }},
    {"DeleteRowsOfALongerGrid", undoable::kDeleteRowsName, [](Document &d) { undoable::deleteRows(d, {1, 3, 6, 5}, 5); },
     120},
    {"DeleteTheLastRows", undoable::kDeleteRowsName, [](Document &d) { undoable::deleteRows(d, {1, 99, 6, 100}, 99); }},
    {"SortData", undoable::kSortDataName, [](Document &d) { undoable::sortData(d); }},
    {"SortDataOnEveryCore", undoable::kSortDataName, [](Document &d) { undoable::sortData(d, 4); }, 40000},
    {"Recalculate", undoable::kRecalculateName, [](Document &d) { undoable::recalculate(d, prompt); }, 0,
     [](Document &d) { d.table.setCell(5, 2, QStringLiteral("6")); }},
    {"RecalculateStoppedByAnError", undoable::kRecalculateName, [](Document &d) { undoable::recalculate(d, prompt); }},
    {"MoveColumn", undoable::kMoveColumnName, [](Document &d) { undoable::moveColumn(d, 2, 5); }},
    {"MoveColumnBack", undoable::kMoveColumnName, [](Document &d) { undoable::moveColumn(d, 6, 1); }},
    {"MoveRow", undoable::kMoveRowName, [](Document &d) { undoable::moveRow(d, 2, 6); }},
    {"ImportOverRows", undoable::kImportName,
     [](Document &d) { undoable::importText(d, "Z\t1\t2\t3\nA\t4\t5\t6\t7\tx\nB\t1\t1\t1\n", 1); }},
    {"ImportGrowsTheGrid", undoable::kImportName, [](Document &d) { undoable::importText(d, lines(150, "Q"), 1); }},
    {"ImportStoppedByARejectedLine", undoable::kImportName,
     [](Document &d) { EXPECT_FALSE(undoable::importText(d, "Z\t1\t2\t3\nY\t1\t2\n", 1).ok); }},
    {"ImportOnTwoThreads", undoable::kImportName, [](Document &d) { undoable::importText(d, lines(300, "T"), 2); }, 0,
     [](Document &d) {
         // The new 200-row table replaces the fixture's, and applyDataSettings writes the column
         // titles into its header row again.
         d.table = Table(200);
         d.applyDataSettings();
     }},
};

class EditingCommand : public testing::TestWithParam<Case>
{
};

TEST_P(EditingCommand, UndoGivesTheSavedBytesBeforeAndRedoThoseAfter)
{
    const Case &c = GetParam();
    auto doc = fixture(c.extraRows);
    // The preparation is evaluated and marked unmodified, so its change belongs to the saved
    // starting state, not to the command.
    if (c.prepare) {
        c.prepare(*doc);
        doc->updateTriangle();
        doc->modified = false;
    }
    TableModel model(*doc);
    // Fails at once when the change reports do not match the table.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Both the saved bytes and state are taken, because state holds what the file leaves out.
    const QByteArray bytesBefore = savedBytes(*doc);
    const std::string stateBefore = state(*doc);
    c.run(*doc);
    // A command must push exactly one entry, whatever it changes.
    ASSERT_EQ(doc->history.count(), 1);
    EXPECT_EQ(doc->history.undoText(), c.command);
    EXPECT_TRUE(doc->modified);
    const QByteArray bytesAfter = savedBytes(*doc);
    const std::string stateAfter = state(*doc);
    EXPECT_NE(bytesAfter, bytesBefore) << "the command changes what Save writes";

    // Two rounds show that undo and redo can be repeated, not just applied once.
    for (int round = 0; round < 2; ++round) {
        doc->history.undo();
        EXPECT_EQ(savedBytes(*doc), bytesBefore) << "round " << round;
        EXPECT_EQ(state(*doc), stateBefore) << "round " << round;
        EXPECT_FALSE(doc->modified);
        // After every undo and redo the model's row count must follow the table, one below it.
        EXPECT_EQ(model.rowCount(), doc->table.rowCount() - 1);
        doc->history.redo();
        EXPECT_EQ(savedBytes(*doc), bytesAfter) << "round " << round;
        EXPECT_EQ(state(*doc), stateAfter) << "round " << round;
        EXPECT_TRUE(doc->modified);
        EXPECT_EQ(model.rowCount(), doc->table.rowCount() - 1);
    }
}

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Commands, EditingCommand, testing::ValuesIn(kCases),
                         [](const auto &param) { return std::string(param.param.name); });

// One command after another on one document, then all undone and redone: each command's kept
// rows must fit the table the others left.
TEST(EditingCommands, ASequenceUndoesAndRedoesStepByStep)
{
    // saved[0] is the fixture's bytes; each command that pushes an entry appends the bytes after
    // it, so saved[i] is the state after i entries.
    auto doc = fixture();
    std::vector<QByteArray> saved{savedBytes(*doc)};
    for (const Case &c : kCases) {
        const std::string name = c.name;
        // Cases needing extra rows or preparation would change the starting document, so they are
        // left out.
        if (c.extraRows > 0 || c.prepare)
            continue;
        const int count = doc->history.count();
        c.run(*doc);
        if (doc->history.count() == count)
            continue; // nothing to change on the table as it now stands
        saved.push_back(savedBytes(*doc));
    }
    // More than 15 commands must take effect, so the sequence is not mostly skipped.
    ASSERT_GT(saved.size(), 15u);
    // Walks back from the last snapshot: each undo must give exactly the one before it.
    for (std::size_t i = saved.size() - 1; i > 0; --i) {
        doc->history.undo();
        ASSERT_EQ(savedBytes(*doc), saved[i - 1]) << "undo to step " << i - 1;
    }
    // After every undo the document is back at the fixture's saved state.
    EXPECT_FALSE(doc->modified);
    for (std::size_t i = 1; i < saved.size(); ++i) {
        doc->history.redo();
        ASSERT_EQ(savedBytes(*doc), saved[i]) << "redo to step " << i;
    }
}

TEST(EditingCommands, UndoGivesBackAGoneGroupAndKeepsTheOthersAsTheyNowAre)
{
    auto doc = fixture();
    undoable::deleteRows(*doc, {1, 3, 6, 3}, 3); // the only row of B
    ASSERT_LT(doc->groupList.indexOf(u"B"), 0);
    doc->groupList.group(doc->groupList.indexOf(u"A")).color = 0xABCDEF; // not a command (yet)
    // Undo brings B back with its colour from before the deletion, while A keeps the colour set
    // afterwards: only the group that went is restored.
    doc->history.undo();
    ASSERT_GE(doc->groupList.indexOf(u"B"), 0);
    EXPECT_EQ(doc->groupList.group(doc->groupList.indexOf(u"B")).color, 0x123456);
    EXPECT_EQ(doc->groupList.group(doc->groupList.indexOf(u"A")).color, 0xABCDEF);
}

TEST(EditingCommands, TheByteLimitDropsTheOldestRowCommands)
{
    auto doc = fixture();
    auto rows = [](const char *group) {
        // Rows are joined by \r, the row end the paste cases use.
        return QString::fromStdString(lines(2000, group)).replace(QLatin1Char('\n'), QLatin1Char('\r'));
    };
    // This first paste fills rows 1 to 2000 and is then cleared from history, so each later paste
    // replaces rows of the same size.
    undoable::pasteText(*doc, rows("P"), CellRange::cell(1, 1), PasteMode::Overwrite);
    doc->history.clear();
    // Each paste replaces the other's 2000 rows of the same size, so each keeps as much.
    std::vector<QByteArray> saved;
    for (int i = 0; i < 4; ++i) {
        undoable::pasteText(*doc, rows(i % 2 ? "P" : "Q"), CellRange::cell(1, 1), PasteMode::Overwrite);
        saved.push_back(savedBytes(*doc));
        // After the first counted paste the limit becomes 2.5 times what one paste keeps, so at
        // most two such entries fit and older ones are dropped.
        if (i == 0)
            doc->history.setLimits(DocumentHistory::kCommandLimit, doc->history.bytesKept() * 5 / 2);
    }
    EXPECT_EQ(doc->history.count(), 2);
    EXPECT_LE(doc->history.bytesKept(), doc->history.byteLimit());
    while (doc->history.canUndo())
        doc->history.undo();
    // Undoing the two kept entries reaches the state after the second paste, saved[1]; the first
    // two pastes can no longer be undone, so the document stays modified.
    EXPECT_EQ(savedBytes(*doc), saved[1]) << "the two oldest pastes stay done";
    EXPECT_TRUE(doc->modified);
}

// Every change goes through the history once the windows use it; until then a table cut short
// behind its back must not make undo read rows that are gone.
TEST(EditingCommands, UndoOnATableCutShortOutsideTheHistoryReadsNoMissingRow)
{
    for (const Case &c : kCases) {
        if (c.extraRows > 0 || c.prepare)
            continue;
        auto doc = fixture();
        c.run(*doc);
        // Cuts the table to 3 rows directly, outside the history, so undo meets rows its entry
        // remembers but the table no longer has.
        doc->table.setRowCount(3);
        doc->history.undo();
        doc->history.redo();
        // Undo and redo must not leave fewer than the 3 rows kept.
        EXPECT_GE(doc->table.rowCount(), 3) << c.name;
    }
}

// Commands that change nothing, or are refused, leave the stack, the document and the flag.
struct Refused
{
    const char *name;
    std::function<void(Document &)> run;
    std::function<void(Document &)> prepare = {};
};

void PrintTo(const Refused &c, std::ostream *os) { *os << c.name; }

class RefusedCommand : public testing::TestWithParam<Refused>
{
};

TEST_P(RefusedCommand, LeavesTheStackAndTheDocument)
{
    auto doc = fixture();
    if (GetParam().prepare) {
        GetParam().prepare(*doc);
        doc->updateTriangle();
    }
    // The original label of row 1, checked after the final undo to show the typing entry
    // underneath is intact.
    const std::string label(doc->table.cellUtf8(1, 6));
    // One typing entry is pushed and setClean marks this point as saved, so a refused command must
    // leave the count at 1, the undo text as typing and the document unmodified.
    undoable::setCellText(*doc, 1, 6, u"saved");
    doc->history.setClean();
    const QByteArray bytes = savedBytes(*doc);
    const std::string stateBefore = state(*doc);
    GetParam().run(*doc);
    EXPECT_EQ(doc->history.count(), 1);
    EXPECT_EQ(doc->history.undoText(), undoable::kTypingName);
    EXPECT_FALSE(doc->modified);
    EXPECT_EQ(savedBytes(*doc), bytes);
    EXPECT_EQ(state(*doc), stateBefore);
    doc->history.undo();
    EXPECT_EQ(doc->table.cellUtf8(1, 6), label) << "the stack below is untouched";
}

INSTANTIATE_TEST_SUITE_P(
    Commands, RefusedCommand,
    testing::Values(
        Refused{"ImportOfARejectedFirstLine", [](Document &d) { EXPECT_FALSE(undoable::importText(d, "A\t1\n").ok); }},
        Refused{"ImportOfWhatIsThere", [](Document &d) { EXPECT_TRUE(undoable::importText(d, "C\t10\t20\t70\t\tsaved\n").ok); }},
        Refused{"ImportOfAnEmptyFile", [](Document &d) { EXPECT_FALSE(undoable::importText(d, "").ok); }},
        Refused{"ImportOfAMissingFile",
                [](Document &d) { EXPECT_FALSE(undoable::importTextFile(d, QStringLiteral("/nonexistent/data.txt")).ok); }},
        Refused{"PasteOfWhatIsThere",
                [](Document &d) { undoable::pasteText(d, u"A\t1\t1\t2\t\ta1\r", CellRange::cell(2, 1), PasteMode::Insert); }},
        Refused{"CutBelowTheGrid", [](Document &d) { undoable::cutSelection(d, {1, 500, 6, 510}); }},
        Refused{"ClearOfEmptyCells", [](Document &d) { undoable::clearCells(d, {1, 10, 6, 10}); }},
        Refused{"DeleteRowsBelowTheGrid", [](Document &d) { undoable::deleteRows(d, {1, 500, 6, 510}, 1); }},
        Refused{"SortOfSortedRows", [](Document &d) { undoable::sortData(d); }, [](Document &d) { sortRows(d); }},
        Refused{"RecalculateStoppedAtItsFirstRow", [](Document &d) { undoable::recalculate(d, prompt); },
                [](Document &d) { d.table.setCell(1, 2, QStringLiteral("x")); }},
        Refused{"TypingTheSameText", [](Document &d) { undoable::setCellText(d, 1, 1, u"C"); }},
        Refused{"MoveColumnOntoItself", [](Document &d) { undoable::moveColumn(d, 3, 3); }}),
    [](const auto &param) { return std::string(param.param.name); });

} // namespace
} // namespace quarvel
