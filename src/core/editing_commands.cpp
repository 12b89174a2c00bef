/*
 * Gives the document's table edits undoable forms. Each function records or checks what it will
 * change, runs the plain quarvel operation of the same name, and pushes a command on the
 * document's history. Row-span edits build a RowSpanCommand over the rows about to change and then
 * tell it through changed how many rows that stretch covers afterwards. Typing, sorting and column
 * or row moves use the small command types here. For cut, paste, clear, delete, sort and
 * recalculate, an edit that changes nothing leaves no command and puts the modified flag back.
 */
#include "core/editing_commands.h"

#include "core/parallel.h"
#include "core/table_commands.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quarvel::undoable {

namespace {

constexpr int kLastColumn = Table::kColumns - 1;

// A command that changed nothing is not kept, and the flag goes back to what it said.
void keep(Document &document, std::unique_ptr<RowSpanCommand> command, bool wasModified)
{
    // The plain operation has already set the modified flag, so an edit found to change nothing
    // puts it back and leaves no history entry.
    if (command->changesNothing(document)) {
        document.modified = wasModified;
        return;
    }
    document.history.push(std::move(command));
}

class CellTextCommand : public UndoCommand
{
public:
    CellTextCommand(int row, int column, std::string before, std::string after)
        : UndoCommand(kTypingName), m_row(row), m_column(column), m_before(std::move(before)), m_after(std::move(after))
    {
    }
    // Both texts are kept whole, so undo and redo each write one side into the cell and report
    // just that cell.
    void undo(Document &document) override { store(document, m_before); }
    void redo(Document &document) override { store(document, m_after); }
    std::size_t bytesKept() const override { return sizeof(*this) + m_before.capacity() + m_after.capacity(); }

private:
    void store(Document &document, const std::string &text) const
    {
        if (m_row >= document.table.rowCount())
            return; // only a change made outside the history removes the row
        document.table.setCellUtf8(m_row, m_column, text);
        document.changes.cellsChanged(CellRange::cell(m_row, m_column));
    }

    int m_row;
    int m_column;
    std::string m_before;
    std::string m_after;
};

// Below this many rows a second thread costs more than it saves.
constexpr int kRowsPerThread = 16384;

// A sort keeps only where each sorted row came from: undo and redo write the rows anew, each
// thread a stretch of them, as the sort itself does.
class SortCommand : public UndoCommand
{
public:
    // m_movedFrom[i] is the old row of sorted row i + 1.
    explicit SortCommand(std::vector<int> movedFrom) : UndoCommand(kSortDataName), m_movedFrom(std::move(movedFrom)) {}
    // No row goes, so no group does: the evaluation puts them back in their order.
    void undo(Document &document) override
    {
        arrange(document, false);
        document.updateTriangle();
    }
    void redo(Document &document) override
    {
        arrange(document, true);
        document.updateTriangle();
    }
    std::size_t bytesKept() const override
    {
        return sizeof(*this) + m_movedFrom.capacity() * sizeof(int);
    }

private:
    void arrange(Document &document, bool sorted) const
    {
        Table &table = document.table;
        const int count = static_cast<int>(m_movedFrom.size());
        // Only a change made outside the history can leave a table the order does not fit.
        const int rows = table.rowCount();
        // The order may name only data rows (1 up to the last), and the table must hold more rows
        // than the order, since title row 0 is copied separately.
        if (count >= rows || std::any_of(m_movedFrom.begin(), m_movedFrom.end(), [&](int r) { return r < 1 || r >= rows; })) {
            qWarning("Undo: the table no longer holds the rows of \"%s\"", qPrintable(name()));
            return;
        }
        // Each part gets its own writer on the new table and fills one stretch of positions. The
        // writers' texts are merged into the result after the parallel run.
        const int parts = threadsFor(count, kRowsPerThread);
        Table result(table.rowCount());
        std::vector<Table::RowWriter> writers;
        for (int t = 0; t < parts; ++t)
            writers.push_back(result.rowWriter());
        inParallel(parts, [&](int t) {
            Table::RowWriter &writer = writers[static_cast<std::size_t>(t)];
            for (int i = stretchStart(count, parts, t); i < stretchStart(count, parts, t + 1); ++i) {
                const int from = m_movedFrom[static_cast<std::size_t>(i)];
                // Example with {3, 1, 2}: redo writes old row 3 to row 1, old row 1 to row 2 and
                // old row 2 to row 3. Undo reads rows 1, 2 and 3 back to rows 3, 1 and 2.
                if (sorted)
                    writer.setRowUtf8(i + 1, table.rowUtf8(from));
                else
                    writer.setRowUtf8(from, table.rowUtf8(i + 1));
            }
        });
        // The title row is never reordered; the first writer copies it once.
        writers.front().setRowUtf8(0, table.rowUtf8(0));
        for (Table::RowWriter &writer : writers)
            result.takeTexts(writer);
        // The reset notices bracket the swap, so listeners see the old table go before the new one
        // arrives.
        document.changes.tableAboutToBeReset();
        table = std::move(result);
        document.changes.tableReset();
    }

    std::vector<int> m_movedFrom;
};

class MoveColumnCommand : public UndoCommand
{
public:
    MoveColumnCommand(int from, int to, const std::array<std::int32_t, 6> &positions)
        : UndoCommand(kMoveColumnName), m_from(from), m_to(to), m_positions(positions)
    {
    }
    void undo(Document &document) override
    {
        // Undo moves the column back from where it went and then restores the saved positions.
        // Redo reruns the plain move, which reports its own change.
        document.table.moveColumn(m_to, m_from);
        // As they were: the titles need not have named every column before the move.
        document.dataSettings.columnPositions = m_positions;
        document.changes.cellsChanged({0, 0, kLastColumn, document.table.rowCount() - 1});
    }
    void redo(Document &document) override { quarvel::moveColumn(document, m_from, m_to); }
    std::size_t bytesKept() const override { return sizeof(*this); }

private:
    int m_from;
    int m_to;
    std::array<std::int32_t, 6> m_positions;
};

class MoveRowCommand : public UndoCommand
{
public:
    MoveRowCommand(int from, int to) : UndoCommand(kMoveRowName), m_from(from), m_to(to) {}
    void undo(Document &document) override { quarvel::moveRow(document, m_to, m_from); }
    void redo(Document &document) override { quarvel::moveRow(document, m_from, m_to); }
    std::size_t bytesKept() const override { return sizeof(*this); }

private:
    int m_from;
    int m_to;
};

// The rows Paste splits its text into, as pasteText does: CR, CR LF and LF each end a row, text
// after the last end is one more, and NULs are dropped first.
int pasteRows(QStringView text)
{
    int ends = 0;
    bool after = false; // text after the last end
    QChar previous;
    for (const QChar c : text) {
        if (c == QChar(u'\0'))
            continue;
        // A CR always ends a row, and an LF ends one only when it does not follow a CR, so CR LF
        // counts once. A NUL never becomes previous, so CR NUL LF also counts as CR LF.
        if (c == QChar(u'\r') || (c == QChar(u'\n') && previous != QChar(u'\r'))) {
            ++ends;
            after = false;
        } else if (c != QChar(u'\n')) {
            after = true;
        }
        previous = c;
    }
    // Examples: a LF b gives 2; a CR LF b LF gives 2; a lone LF gives 1; empty text gives 1.
    return ends + (after || ends == 0 ? 1 : 0);
}

} // namespace

void setCellText(Document &document, int row, int column, QStringView text)
{
    const Table &table = document.table;
    // Row 0 and column 0 are not edited. A cell out of range makes no change and no command.
    if (row < 1 || row >= table.rowCount() || column < 1 || column > kLastColumn)
        return;
    std::string before(table.cellUtf8(row, column));
    quarvel::setCellText(document, row, column, text);
    std::string after(table.cellUtf8(row, column));
    // Only a text that actually changed is kept, as the before and after strings of that one cell.
    if (after != before)
        document.history.push(std::make_unique<CellTextCommand>(row, column, std::move(before), std::move(after)));
}

CutResult cutSelection(Document &document, const CellRange &selection)
{
    const bool wasModified = document.modified;
    const CellRange cells = dataCells(document.table, selection);
    // An empty selection still makes a command over no rows at row 1, so keep finds that it
    // changed nothing.
    const int first = cells.isEmpty() ? 1 : cells.top;
    const int rows = cells.isEmpty() ? 0 : cells.rowCount();
    auto command = std::make_unique<RowSpanCommand>(kCutName, document, first, rows, Refresh::Full);
    CutResult result = quarvel::cutSelection(document, selection);
    // When the cut removed the rows, the span now holds none; otherwise the same rows stay,
    // cleared.
    command->changed(result.rowsRemoved ? 0 : rows);
    keep(document, std::move(command), wasModified);
    return result;
}

PasteResult pasteText(Document &document, QStringView text, const CellRange &selection, PasteMode mode)
{
    const bool wasModified = document.modified;
    const int rowsBefore = document.table.rowCount();
    const int rows = pasteRows(text);
    // The paste starts at a data row: the selection's top is brought into 1 up to the last row, or
    // 1 for a table without data rows.
    const int top = std::clamp(selection.top, 1, std::max(rowsBefore - 1, 1));
    const bool inserting = mode == PasteMode::Insert && rows > 1;
    // Inserted rows take the whole text, so no row of the table is overwritten then.
    const int replaced = inserting ? 0 : std::max(0, std::min(top + rows, rowsBefore) - top);
    auto command = std::make_unique<RowSpanCommand>(kPasteName, document, top, replaced, Refresh::Full);
    PasteResult result = quarvel::pasteText(document, text, selection, mode);
    // Example: 10 rows, top 8, four pasted rows in overwrite mode. Two rows are replaced, and if
    // the paste grew the table to 12 rows, four rows come back. Insert mode with a single row
    // counts as overwrite.
    command->changed(inserting ? rows : std::min(top + rows, document.table.rowCount()) - top);
    keep(document, std::move(command), wasModified);
    return result;
}

void insertRowAtCursor(Document &document, int currentRow)
{
    // The row may go in right after the last row. The span grows from none to one row, and the
    // command is always kept.
    const int at = std::clamp(currentRow, 1, document.table.rowCount());
    auto command = std::make_unique<RowSpanCommand>(kInsertRowName, document, at, 0, Refresh::Full);
    quarvel::insertRowAtCursor(document, currentRow);
    command->changed(1);
    document.history.push(std::move(command));
}

void clearCells(Document &document, const CellRange &selection)
{
    const bool wasModified = document.modified;
    const CellRange cells = dataCells(document.table, selection);
    auto command = std::make_unique<RowSpanCommand>(kClearCellsName, document, cells.isEmpty() ? 1 : cells.top,
                                                    cells.isEmpty() ? 0 : cells.rowCount(), Refresh::Full);
    quarvel::clearCells(document, selection);
    command->changed(cells.isEmpty() ? 0 : cells.rowCount());
    keep(document, std::move(command), wasModified);
}

CellRange deleteRows(Document &document, const CellRange &selection, int currentRow)
{
    const bool wasModified = document.modified;
    // Whole rows are taken whatever columns were selected, and after the delete the span holds
    // none.
    const CellRange cells = dataCells(document.table, {1, selection.top, kLastColumn, selection.bottom});
    auto command = std::make_unique<RowSpanCommand>(kDeleteRowsName, document, cells.isEmpty() ? 1 : cells.top,
                                                    cells.isEmpty() ? 0 : cells.rowCount(), Refresh::Full);
    const CellRange result = quarvel::deleteRows(document, selection, currentRow);
    command->changed(0);
    keep(document, std::move(command), wasModified);
    return result;
}

void sortData(Document &document, int threads)
{
    const bool wasModified = document.modified;
    std::vector<int> movedFrom = sortRows(document, threads);
    // Rows already in order, and no empty row before the last data row: nothing moved.
    bool moved = false;
    // The sort gives, for each sorted position, the row it came from. An identity order such as
    // {1, 2, 3} keeps no command and puts the flag back.
    for (std::size_t i = 0; i < movedFrom.size() && !moved; ++i)
        moved = movedFrom[i] != static_cast<int>(i) + 1;
    if (!moved) {
        document.modified = wasModified;
        return;
    }
    document.history.push(std::make_unique<SortCommand>(std::move(movedFrom)));
}

RecalculateResult recalculate(Document &document, UserPrompt &prompt)
{
    const bool wasModified = document.modified;
    // Only rows of known groups change: the kept stretch ends at the last of them.
    int last = 0;
    // Searching upward from the bottom, the first row whose column 1 names a known group bounds
    // the rows saved before the run.
    for (int r = document.table.rowCount() - 1; r >= 1 && last == 0; --r) {
        if (document.groupList.indexOf(document.table.cell(r, 1)) >= 0)
            last = r;
    }
    auto command = std::make_unique<RowSpanCommand>(kRecalculateName, document, 1, last, Refresh::Evaluate);
    RecalculateResult result = recalculateRows(document, prompt);
    if (result.lastChangedRow == 0) {
        document.modified = wasModified;
        return result;
    }
    // The run's last changed row goes both to keepFirst and to changed as the new span. A 0 means
    // the run changed nothing, so no command is kept.
    command->keepFirst(result.lastChangedRow);
    command->changed(result.lastChangedRow);
    if (!result.completed)
        command->setRefresh(Refresh::None);
    document.history.push(std::move(command));
    return result;
}

void moveColumn(Document &document, int from, int to)
{
    from = std::clamp(from, 1, kLastColumn);
    to = std::clamp(to, 1, kLastColumn);
    if (from == to)
        return;
    // The positions are saved before the plain move, which may rewrite them, so undo can restore
    // them exactly.
    const std::array<std::int32_t, 6> positions = document.dataSettings.columnPositions;
    quarvel::moveColumn(document, from, to);
    document.history.push(std::make_unique<MoveColumnCommand>(from, to, positions));
}

void moveRow(Document &document, int from, int to)
{
    const int last = document.table.rowCount() - 1;
    // Only moves between two distinct data rows are made and kept.
    if (from < 1 || to < 1 || from > last || to > last || from == to)
        return;
    quarvel::moveRow(document, from, to);
    document.history.push(std::make_unique<MoveRowCommand>(from, to));
}

} // namespace quarvel::undoable
