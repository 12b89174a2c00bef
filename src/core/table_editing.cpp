/*
 * Carries out the data grid's edit operations on a document: typing into a cell, cut, clear,
 * paste, inserting, deleting and moving rows, moving columns, sorting, and recalculating rows as
 * percentages. Text edits reach only rows from 1 onwards and columns 1 to 6, through dataCells and
 * the clamps in each operation, so the title row and the status column are never rewritten by
 * them. Every change of the row count goes through insertTableRows, removeTableRows or
 * resizeTable, so document.changes hears of it before and after, and cell edits are followed by
 * cellsChanged. Many operations end in refreshModified.
 */
#include "core/table_editing.h"

#include "core/number_format.h"
#include "core/parallel.h"

#include <QCollator>
#include <cstring>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace quarvel {

namespace {

constexpr int kLastColumn = Table::kColumns - 1;
// The windows translate the messages they show.
const QString kIrreversible =
    QStringLiteral(QT_TRANSLATE_NOOP("Messages", "This operation can't be reversed. Proceed?"));
const QString kWarning = QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Warning"));

// Updates the triangle from the changed table and marks the document as changed; many edits end
// with this.
void refreshModified(Document &document)
{
    document.updateTriangle();
    document.modified = true;
}

// The texts of a row as owned strings, so that the row can be stored again from them.
struct RowCopy
{
    // texts[0] stays empty, and setRowUtf8 ignores it anyway.
    std::string texts[Table::kColumns];

    // The views from rowUtf8 last only until the table changes, so they are copied before
    // storeInto writes the row back.
    RowCopy(const Table &table, int row)
    {
        const Table::RowTexts views = table.rowUtf8(row);
        for (int c = 1; c < Table::kColumns; ++c)
            texts[c] = std::string(views[static_cast<std::size_t>(c)]);
    }
    void storeInto(Table &table, int row) const
    {
        // The views point into texts, which outlive the call to setRowUtf8.
        Table::RowTexts views;
        for (int c = 1; c < Table::kColumns; ++c)
            views[static_cast<std::size_t>(c)] = texts[c];
        table.setRowUtf8(row, views);
    }
};

bool rowHoldsData(const Table::RowTexts &texts, int firstColumn, int lastColumn)
{
    for (int c = firstColumn; c <= lastColumn; ++c) {
        if (!texts[static_cast<std::size_t>(c)].empty())
            return true;
    }
    return false;
}

void emptyCells(Table &table, const CellRange &cells)
{
    // A range over all six columns empties the row in one store of empty views, and setRowUtf8
    // keeps the status.
    const bool wholeRows = cells.left == 1 && cells.right == kLastColumn;
    for (int r = cells.top; r <= cells.bottom; ++r) {
        if (wholeRows) {
            table.setRowUtf8(r, {});
            continue;
        }
        // A partial range rewrites the whole row from a copy, so cells outside the range keep
        // their texts.
        RowCopy row(table, r);
        for (int c = cells.left; c <= cells.right; ++c)
            row.texts[c].clear();
        row.storeInto(table, r);
    }
}

// Every change of the table's rows goes through these three, which report it before and after.
void insertTableRows(Document &document, int row, int count)
{
    // A zero or negative count sends no notifications at all.
    if (count <= 0)
        return;
    document.changes.rowsAboutToBeInserted(row, count);
    document.table.insertRows(row, count);
    document.changes.rowsInserted(row, count);
}

void removeTableRows(Document &document, int row, int count)
{
    if (count <= 0)
        return;
    document.changes.rowsAboutToBeRemoved(row, count);
    document.table.removeRows(row, count);
    document.changes.rowsRemoved(row, count);
}

void resizeTable(Document &document, int rows)
{
    const int before = document.table.rowCount();
    if (rows == before)
        return;
    // Only rows at the end change: growing from 100 to 103 reports rows 100 to 102 as inserted,
    // and shrinking from 100 to 98 reports rows 98 and 99 as removed.
    const int first = std::min(rows, before);
    const int count = std::abs(rows - before);
    if (rows > before)
        document.changes.rowsAboutToBeInserted(first, count);
    else
        document.changes.rowsAboutToBeRemoved(first, count);
    document.table.setRowCount(rows);
    if (rows > before)
        document.changes.rowsInserted(first, count);
    else
        document.changes.rowsRemoved(first, count);
}

// Rows from `first` on move up by `count`; as many empty rows come in at the bottom.
void shiftRowsUp(Document &document, int first, int count)
{
    // Growing back to the old count after the removal appends the blank rows, so the table keeps
    // its size.
    const int rows = document.table.rowCount();
    removeTableRows(document, first, count);
    resizeTable(document, rows);
}

std::string_view formatPattern(const DataSettings &settings)
{
    const auto &format = settings.numberFormat;
    // strnlen stops at the first NUL or at the end of the array, so a pattern that fills the whole
    // array still gets a bounded length.
    return {format.data(), ::strnlen(format.data(), format.size())};
}

} // namespace

CellRange dataCells(const Table &table, const CellRange &selection)
{
    // Row 0, column 0 and rows past the table's end are cut off; the result is empty when the
    // selection lies wholly outside them.
    return {std::max(selection.left, 1), std::max(selection.top, 1), std::min(selection.right, kLastColumn),
            std::min(selection.bottom, table.rowCount() - 1)};
}

std::string selectionTextUtf8(const Table &table, const CellRange &selection)
{
    const CellRange cells = dataCells(table, selection);
    std::string text;
    if (cells.isEmpty())
        return text;
    for (int r = cells.top; r <= cells.bottom; ++r) {
        const Table::RowTexts texts = table.rowUtf8(r);
        for (int c = cells.left; c <= cells.right; ++c) {
            text += texts[static_cast<std::size_t>(c)];
            // Cells of a row are joined by tabs, and every row ends with CR, the last one too: a
            // two-by-two range of a, b, c and d gives a TAB b CR c TAB d CR.
            text += c < cells.right ? '\t' : '\r';
        }
    }
    return text;
}

QString selectionText(const Table &table, const CellRange &selection)
{
    const std::string text = selectionTextUtf8(table, selection);
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void setCellText(Document &document, int row, int column, QStringView text)
{
    Table &table = document.table;
    // The title row, the status column and cells outside the table are never edited here.
    if (row < 1 || row >= table.rowCount() || column < 1 || column > kLastColumn)
        return;
    const QByteArray utf8 = text.toUtf8();
    const std::string_view value(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    // An unchanged text sends no change and leaves the document unmodified.
    if (table.cellUtf8(row, column) == value)
        return;
    table.setCellUtf8(row, column, value);
    document.changes.cellsChanged(CellRange::cell(row, column));
    document.modified = true;
}

CutResult cutSelection(Document &document, const CellRange &selection)
{
    CutResult result;
    result.selection = selection;
    Table &table = document.table;
    const CellRange cells = dataCells(table, selection);
    if (!cells.isEmpty()) {
        // The text is taken before the cells are emptied.
        result.text = selectionText(table, cells);
        emptyCells(table, cells);
        document.changes.cellsChanged(cells);
        bool rowsEmpty = true;
        // All six columns of each row count here, not only the selected ones, so a row with text
        // outside the selection stays.
        for (int r = cells.top; r <= cells.bottom && rowsEmpty; ++r)
            rowsEmpty = !rowHoldsData(table.rowUtf8(r), 1, kLastColumn);
        if (rowsEmpty) {
            // When every row of the range is now empty, the rows are removed and as many blank
            // rows come in at the bottom; the cursor goes to row 1, column 1.
            shiftRowsUp(document, cells.top, cells.rowCount());
            result.selection = CellRange::cell(1, 1);
            result.rowsRemoved = true;
        }
    }
    // The triangle is refreshed even when nothing was cut.
    refreshModified(document);
    return result;
}

PasteResult pasteText(Document &document, QStringView text, const CellRange &selection, PasteMode mode)
{
    QByteArray bytes = text.toUtf8();
    // A NUL cannot be typed and would end the cell in the document file.
    bytes.removeIf([](char c) { return c == '\0'; });
    const std::string_view all(bytes.constData(), static_cast<std::size_t>(bytes.size()));

    // The rows of the text: CR, CR LF and LF each end one; text after the last end is a row too.
    std::vector<std::string_view> lines;
    // Example: a CR LF b LF gives the rows a and b, because a final end adds no row after it; an
    // empty text and a lone LF each give one empty row.
    for (std::size_t start = 0;;) {
        const std::size_t end = all.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            if (start < all.size() || lines.empty())
                lines.push_back(all.substr(start));
            break;
        }
        lines.push_back(all.substr(start, end - start));
        start = end + 1;
        if (all[end] == '\r' && start < all.size() && all[start] == '\n')
            ++start;
    }

    Table &table = document.table;
    // Pasting never reaches column 0 or row 0; a table holding only its title row still pastes at
    // row 1.
    const int left = std::clamp(selection.left, 1, kLastColumn);
    const int top = std::clamp(selection.top, 1, std::max(table.rowCount() - 1, 1));
    PasteResult result;
    const int rows = static_cast<int>(lines.size());
    // A single row of text overwrites even in Insert mode; only several rows make room first.
    if (mode == PasteMode::Insert && rows > 1) {
        // At the top row, where the text is written: rows above the cursor are never overwritten.
        insertRows(document, top, rows);
        result.rowsInserted = rows;
    }

    // The grid grows so that one empty row stays below the last row that receives text.
    int lastFilled = -1;
    // lastFilled is the table row of the last text row that puts a non-empty field in columns left
    // to 6; fields past column 6 don't count.
    for (int i = 0; i < rows; ++i) {
        std::string_view line = lines[static_cast<std::size_t>(i)];
        for (int column = left; column <= kLastColumn; ++column) {
            const std::size_t tab = line.find('\t');
            // A field is non-empty when the next tab comes after its start or, with no tab left,
            // when the rest of the line is not empty.
            if (tab != 0 && !line.empty()) {
                lastFilled = top + i;
                break;
            }
            if (tab == std::string_view::npos)
                break;
            line.remove_prefix(tab + 1);
        }
    }
    // Example: text whose rows 0 to 4 hold data, pasted at row 10, needs row 15 empty, so the
    // table grows to at least 16 rows. The table never shrinks here.
    if (lastFilled + 2 > table.rowCount())
        resizeTable(document, lastFilled + 2);

    int right = left;
    for (int i = 0; i < rows; ++i) {
        const int row = top + i;
        if (row >= table.rowCount())
            break; // only empty cells would land here
        // The row is rebuilt from a copy, so cells left of the paste and past its last field keep
        // their texts.
        RowCopy copy(table, row);
        std::string_view line = lines[static_cast<std::size_t>(i)];
        // Fields beyond column 6 are dropped.
        for (int column = left; column <= kLastColumn; ++column) {
            const std::size_t tab = line.find('\t');
            const std::string_view field = line.substr(0, tab);
            // The first cell of a later row is emptied only when text lands in it.
            if (i == 0 || column > left || !field.empty())
                copy.texts[column] = std::string(field);
            // right ends as the rightmost column any row reached, empty fields included.
            right = std::max(right, column);
            if (tab == std::string_view::npos)
                break;
            line.remove_prefix(tab + 1);
        }
        copy.storeInto(table, row);
    }
    // The reported block runs from top to the last pasted row that exists in the table.
    result.block = {left, top, right, std::min(top + rows - 1, table.rowCount() - 1)};
    document.changes.cellsChanged(result.block);
    refreshModified(document);
    return result;
}

std::optional<CellRange> selectAllRange(const Table &table)
{
    // Only columns 1 to 5 decide, so a row with text in column 6 alone does not count, and the
    // range stops at column 5.
    for (int r = table.rowCount() - 1; r >= 1; --r) {
        if (rowHoldsData(table.rowUtf8(r), 1, 5))
            return CellRange{1, 1, 5, r};
    }
    return std::nullopt;
}

void insertRows(Document &document, int row, int count)
{
    Table &table = document.table;
    if (count <= 0)
        return;
    // The row is clamped to the range 1 to the row count, so inserting at the count appends at the
    // end.
    insertTableRows(document, std::clamp(row, 1, std::max(table.rowCount(), 1)), count);
}

void insertRowAtCursor(Document &document, int currentRow)
{
    Table &table = document.table;
    // The table first grows by one row at the bottom, then one row is inserted at the cursor, so
    // it ends two rows longer; the clamp uses the grown count.
    resizeTable(document, table.rowCount() + 1);
    insertRows(document, std::clamp(currentRow, 1, table.rowCount() - 1), 1);
    refreshModified(document);
}

void clearCells(Document &document, const CellRange &selection)
{
    const CellRange cells = dataCells(document.table, selection);
    if (!cells.isEmpty()) {
        emptyCells(document.table, cells);
        document.changes.cellsChanged(cells);
    }
    // The triangle is refreshed even for an empty range.
    refreshModified(document);
}

CellRange deleteRows(Document &document, const CellRange &selection, int currentRow)
{
    Table &table = document.table;
    // Whole rows are taken from the selection's top to its bottom, whatever its columns.
    const CellRange cells = dataCells(table, {1, selection.top, kLastColumn, selection.bottom});
    if (!cells.isEmpty()) {
        // The removed rows leave one more empty row at the bottom than they took.
        const int rows = table.rowCount();
        removeTableRows(document, cells.top, cells.rowCount());
        resizeTable(document, rows - cells.rowCount() + 1);
    }
    // Deleting never leaves fewer than kMinimumRowCount rows.
    if (table.rowCount() < kMinimumRowCount)
        resizeTable(document, kMinimumRowCount);
    refreshModified(document);
    // The cursor lands in column 1 of its row, clamped into the rows that remain.
    return CellRange::cell(std::clamp(currentRow, 1, table.rowCount() - 1), 1);
}

namespace {

// Below this many rows a second thread for the sort keys costs more than it saves.
constexpr int kSortRowsPerThread = 16384;

// The key of a row for Sort: the group label, '@', then every cell of the row (the status too)
// followed by CR LF.
QString sortKeyText(const Table &table, int row)
{
    const Table::RowTexts texts = table.rowUtf8(row);
    const QString status = table.cell(row, 0);
    // The reserve counts UTF-8 bytes, which are never fewer than the UTF-16 units they decode to.
    // It counts column 1 twice (as the label and as a cell), one for the '@', the status, and two
    // per cell for CR LF.
    qsizetype size = static_cast<qsizetype>(texts[1].size()) + 1 + status.size() + 2 * Table::kColumns;
    for (int c = 1; c < Table::kColumns; ++c)
        size += static_cast<qsizetype>(texts[static_cast<std::size_t>(c)].size());
    QString key;
    key.reserve(size);
    key += QString::fromUtf8(texts[1].data(), static_cast<qsizetype>(texts[1].size()));
    key += QLatin1Char('@');
    // Column 0 takes the status text from cell(); the other columns are decoded from UTF-8.
    for (int c = 0; c < Table::kColumns; ++c) {
        key += c == 0 ? status
                      : QString::fromUtf8(texts[static_cast<std::size_t>(c)].data(),
                                          static_cast<qsizetype>(texts[static_cast<std::size_t>(c)].size()));
        key += QLatin1String("\r\n");
    }
    return key;
}

} // namespace

bool sortData(Document &document, UserPrompt &prompt, int threads)
{
    // Cancelling leaves the table untouched and returns false.
    if (!prompt.askOkCancel(kIrreversible, kWarning))
        return false;
    sortRows(document, threads);
    return true;
}

std::vector<int> sortRows(Document &document, int threads)
{
    Table &table = document.table;
    const UserLocale &locale = document.locale();
    std::vector<int> rows;
    // Rows with no text in columns 1 to 6 take no part in the sort and are not copied to the
    // sorted table.
    for (int r = 1; r < table.rowCount(); ++r) {
        if (rowHoldsData(table.rowUtf8(r), 1, kLastColumn))
            rows.push_back(r);
    }
    const int count = static_cast<int>(rows.size());

    // Each thread makes the keys of one stretch of the rows and sorts that stretch; the sorted
    // stretches are then merged. The keys are most of the time at a million rows.
    const int parts = threadsFor(count, kSortRowsPerThread, threads);
    // keyTexts and keys are indexed by position in rows, and so are the entries of order, which
    // start as 0, 1, 2 and so on.
    std::vector<QString> keyTexts(rows.size());
    std::vector<std::vector<QCollatorSortKey>> partKeys(static_cast<std::size_t>(parts));
    std::vector<const QCollatorSortKey *> keys(rows.size());
    std::vector<int> order(rows.size());
    std::iota(order.begin(), order.end(), 0);
    // The order of UserLocale::compareText: the collator, and the case keys where it sees no difference.
    auto before = [&](int a, int b) {
        const auto ia = static_cast<std::size_t>(a);
        const auto ib = static_cast<std::size_t>(b);
        const int byCollator = keys[ia]->compare(*keys[ib]);
        if (byCollator != 0)
            return byCollator < 0;
        // Ties of the collator go to the case keys, which are made from the stored key texts; this
        // is why keyTexts lives until the merge is done.
        return locale.caseKey(keyTexts[ia]) < locale.caseKey(keyTexts[ib]);
    };
    inParallel(parts, [&](int t) {
        const int first = stretchStart(count, parts, t);
        const int end = stretchStart(count, parts, t + 1);
        const UserLocale::SortKeys sortKey(locale);
        std::vector<QCollatorSortKey> &own = partKeys[static_cast<std::size_t>(t)];
        // The reserve keeps own from reallocating, so the pointers stored in keys stay valid.
        own.reserve(static_cast<std::size_t>(end - first));
        for (int i = first; i < end; ++i) {
            const auto at = static_cast<std::size_t>(i);
            keyTexts[at] = sortKeyText(table, rows[at]);
            own.push_back(sortKey(keyTexts[at]));
            keys[at] = &own.back();
        }
        // Each thread sorts only its own stretch of order, so all stretches can be sorted at once.
        std::sort(order.begin() + first, order.begin() + end, before);
    });
    // Stretches join the sorted front one by one: with three parts, stretch 1 merges with stretch
    // 0, then stretch 2 merges with both.
    for (int t = 1; t < parts; ++t)
        std::inplace_merge(order.begin(), order.begin() + stretchStart(count, parts, t),
                           order.begin() + stretchStart(count, parts, t + 1), before);
    // Each thread frees the keys and key texts of its own stretch before the sorted table is
    // built; keys is not read after this.
    inParallel(parts, [&](int t) {
        partKeys[static_cast<std::size_t>(t)] = {};
        for (int i = stretchStart(count, parts, t); i < stretchStart(count, parts, t + 1); ++i)
            keyTexts[static_cast<std::size_t>(i)] = QString();
    });

    // The sorted rows are written by the same threads, each through a writer of its own.
    Table sorted(table.rowCount());
    // All writers are made before any thread starts, so the vector no longer moves while they
    // write.
    std::vector<Table::RowWriter> writers;
    for (int t = 0; t < parts; ++t)
        writers.push_back(sorted.rowWriter());
    inParallel(parts, [&](int t) {
        Table::RowWriter &writer = writers[static_cast<std::size_t>(t)];
        // Sorted position i goes to row i + 1, below the titles: order[i] picks the index into
        // rows, and rows gives the source row.
        for (int i = stretchStart(count, parts, t); i < stretchStart(count, parts, t + 1); ++i)
            writer.setRowUtf8(i + 1, table.rowUtf8(rows[static_cast<std::size_t>(order[static_cast<std::size_t>(i)])]));
    });
    // The title row is copied through the first writer after the threads have finished.
    writers.front().setRowUtf8(0, table.rowUtf8(0));
    // Each writer's texts become the sorted table's own before that table replaces the document's.
    for (Table::RowWriter &writer : writers)
        sorted.takeTexts(writer);
    // Listeners are told of a reset around the assignment rather than of individual row moves.
    document.changes.tableAboutToBeReset();
    table = std::move(sorted);
    document.changes.tableReset();
    refreshModified(document);
    // The result maps each sorted position to its old row: entry i is the former row that now
    // stands at row i + 1.
    for (int &i : order)
        i = rows[static_cast<std::size_t>(i)];
    return order;
}

RecalculateResult recalculate(Document &document, UserPrompt &prompt)
{
    // Cancelling returns a default result.
    if (!prompt.askOkCancel(kIrreversible, kWarning))
        return {};
    return recalculateRows(document, prompt);
}

RecalculateResult recalculateRows(Document &document, UserPrompt &prompt)
{
    RecalculateResult result;
    result.confirmed = true;
    Table &table = document.table;
    const UserLocale &locale = document.locale();
    const std::string_view format = formatPattern(document.dataSettings);

    // A text that does not parse, or whose value is not finite once narrowed to float (one too
    // large for a float, for example), sets the error and fails.
    auto number = [&](int row, int column, float &value) {
        const std::string_view text = table.cellUtf8(row, column);
        const std::optional<double> parsed = textToFloat(text, locale);
        if (!parsed || !std::isfinite(static_cast<float>(*parsed))) {
            result.error = QStringLiteral("'%1' is not a valid floating point value")
                               .arg(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
            return false;
        }
        value = static_cast<float>(*parsed);
        return true;
    };
    auto write = [&](int row, int column, float part, float sum) {
        const QByteArray text = formatFloat(format, double(part) * 100 / double(sum), locale).toUtf8();
        table.setCellUtf8(row, column, std::string_view(text.constData(), static_cast<std::size_t>(text.size())));
    };

    int changedUpTo = 0;
    for (int r = 1; r < table.rowCount(); ++r) {
        if (document.groupList.indexOf(table.cell(r, 1)) < 0)
            continue;
        // When columns 3 and 4 are both filled, the row uses columns 2, 3 and 4; otherwise it uses
        // 2, 4 and 5.
        const bool upper = !table.isEmpty(r, 3) && !table.isEmpty(r, 4);
        const int second = upper ? 3 : 4;
        const int third = upper ? 4 : 5;
        float a = 0, b = 0, c = 0;
        // The && stops at the first value that fails, so the error names that cell's text.
        bool ok = number(r, 2, a) && number(r, second, b) && number(r, third, c);
        const float sum = a + b + c;
        // With columns 2 to 4 the sum must be positive, and a NaN sum fails as well; with columns
        // 2, 4 and 5 only a zero sum is refused.
        if (ok && (upper ? !(sum > 0) : sum == 0)) {
            // A zero sum with a nonzero first value, such as 1, -1 and 0, is a division by zero;
            // three zeros would be 0/0, an invalid operation, as is a negative sum.
            result.error = sum == 0 && a != 0
                               ? QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Floating point division by zero"))
                               : QStringLiteral(QT_TRANSLATE_NOOP("Messages", "Invalid floating point operation"));
            ok = false;
        }
        if (!ok) {
            // The rows before this one stay converted.
            result.stoppedAtRow = r;
            break;
        }
        // Each value becomes its percentage of the sum: 1, 1 and 2 give 25, 25 and 50, formatted
        // with the document's pattern.
        write(r, 2, a, sum);
        write(r, second, b, sum);
        write(r, third, c, sum);
        changedUpTo = r;
    }
    result.lastChangedRow = changedUpTo;
    // The report covers every data column of the rows up to the last one converted.
    if (changedUpTo > 0)
        document.changes.cellsChanged({1, 1, kLastColumn, changedUpTo});
    // A stop warns and returns before the groups are rebuilt.
    if (result.stoppedAtRow > 0) {
        prompt.warn(result.error, kWarning);
        return result;
    }
    result.completed = true;
    document.buildGroups();
    document.evaluateSamples();
    return result;
}

void moveColumn(Document &document, int from, int to)
{
    Table &table = document.table;
    // Only data columns move, and each carries its title cell with it.
    from = std::clamp(from, 1, kLastColumn);
    to = std::clamp(to, 1, kLastColumn);
    if (from == to)
        return;
    table.moveColumn(from, to);
    // Each of the six settings titles is looked up again, because its column may have moved.
    for (int i = 0; i < 6; ++i)
        document.dataSettings.columnPositions[static_cast<std::size_t>(i)] = document.findColumn(document.dataSettings.title(i));
    // The whole grid is reported, title row and status column included.
    document.changes.cellsChanged({0, 0, kLastColumn, table.rowCount() - 1});
}

void moveRow(Document &document, int from, int to)
{
    Table &table = document.table;
    const int last = table.rowCount() - 1;
    // The title row and rows outside the table don't move.
    if (from < 1 || to < 1 || from > last || to > last || from == to)
        return;
    table.moveRow(from, to);
    // Every row between from and to shifts by one, so all of them are reported.
    document.changes.cellsChanged({0, std::min(from, to), kLastColumn, std::max(from, to)});
}

} // namespace quarvel
