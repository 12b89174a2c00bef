/*
 * Fills the document's table from a text grid by a column mapping, either directly or as one
 * undoable step. runImport checks the mapping and row counts, maps every data row into a fresh
 * table in parallel blocks with a look at the progress, and derives data settings holding the
 * mapped titles. Only after all of that succeeds is the document's table swapped in, its settings
 * applied and the triangle updated. The undoable importMapped hooks the moments around that swap
 * to build an ImportDataCommand holding the old rows, settings and title row, and records it only
 * when the import changed something.
 */
#include "files/data_import.h"

#include "core/codepage.h"
#include "core/parallel.h"
#include "core/table_commands.h"
#include "files/delimited_text.h"
#include "files/field_values.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

namespace quarvel {

namespace {

// Rows mapped between two looks at the progress (and the cancel).
constexpr int kBlockRows = 64 * 1024;
// A block this large is shared among the cores.
constexpr int kRowsPerThread = 8 * 1024;

// The first `limit` characters of a UTF-8 text, counted as the cell editors count them (UTF-16
// units); true when it was cut.
bool cutToLimit(std::string_view &text)
{
    // Each character takes at least one byte, so a text no longer in bytes than the limit cannot
    // exceed it in units and is left whole.
    if (text.size() <= std::size_t(kImportedCellLimit))
        return false;
    int units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Continuation bytes add nothing. A lead byte of 0xF0 or above starts a four-byte
        // character outside the basic plane, which takes two UTF-16 units; every other lead byte
        // takes one.
        if ((c & 0xC0) == 0x80)
            continue;
        const int width = c >= 0xF0 ? 2 : 1;
        if (units + width > kImportedCellLimit) {
            // The cut lands just before a lead byte, so no character is split. A text of four-byte
            // characters keeps half the limit of them, rounded down.
            text = text.substr(0, i);
            return true;
        }
        units += width;
    }
    return false;
}

class RowMapper
{
public:
    RowMapper(const CellGrid &grid, const TableLayout &layout, const ColumnMapping &mapping, char documentSeparator)
        : m_grid(grid), m_mapping(mapping), m_fileSeparator(layout.decimalComma ? ',' : '.'),
          m_documentSeparator(documentSeparator)
    {
        // The fixed group text is copied once, so that map can hand out a view of it for every
        // row.
        m_groupForAll = mapping.groupForAll.toStdString();
    }

    // Grid row `row` into table row `tableRow`; returns how many cells were cut.
    int map(int row, int tableRow, Table::RowWriter &writer)
    {
        // Index 0 is the group, 1 to 4 the parts and 5 the label. With three parts, or no label
        // column, those slots stay empty texts.
        std::string_view texts[6];
        if (m_mapping.groupColumn >= 0)
            texts[0] = m_grid.cell(row, m_mapping.groupColumn);
        else
            texts[0] = m_groupForAll;
        const std::size_t parts = std::min<std::size_t>(m_mapping.parts.size(), 4);
        // Each part writes into its own buffer, so the views of computed parts stay valid together
        // until the row is written.
        for (std::size_t p = 0; p < parts; ++p)
            texts[1 + p] = part(row, m_mapping.parts[p], m_parts[p]);
        if (m_mapping.labelColumn >= 0)
            texts[5] = m_grid.cell(row, m_mapping.labelColumn);
        int cut = 0;
        Table::RowTexts row6;
        for (std::size_t c = 0; c < 6; ++c) {
            cut += cutToLimit(texts[c]) ? 1 : 0;
            // The six texts go to table columns 1 to 6 of the row.
            row6[c + 1] = texts[c];
        }
        writer.setRowUtf8(tableRow, row6);
        return cut;
    }

private:
    // A part's cell: a lone column copied with the document's decimal separator, a computed one
    // formatted, and the text of a cell that is not a number as it stands.
    std::string_view part(int row, const PartExpression &expression, std::string &buffer)
    {
        // A single column with factor 1 (a divisor of 1 included) is copied, not recomputed, so
        // the digits stay as the file wrote them. "3,25" from a comma file becomes "3.25" in a
        // point document. A number with no separator to change is returned trimmed as it is.
        if (expression.terms.size() == 1 && expression.terms[0].factor == 1) {
            const std::string_view cell = m_grid.cell(row, expression.terms[0].column);
            double value;
            if (!readFileNumber(cell, m_fileSeparator, value))
                return cell;
            const std::string_view number = trimmedCell(cell);
            const std::size_t at = number.find(m_fileSeparator);
            if (at == std::string_view::npos || m_fileSeparator == m_documentSeparator)
                return number;
            buffer.assign(number);
            buffer[at] = m_documentSeparator;
            return buffer;
        }
        double sum = 0;
        for (const PartTerm &term : expression.terms) {
            const std::string_view cell = m_grid.cell(row, term.column);
            double value;
            // One cell that is not a number makes the whole part that cell's text, as a lone
            // column does.
            if (!readFileNumber(cell, m_fileSeparator, value))
                return cell;
            sum += term.divide ? value / term.factor : value * term.factor;
        }
        // A sum that is infinite or NaN is stored as the text "overflow".
        if (!std::isfinite(sum))
            return "overflow";
        // 15 significant digits, as the grid shows them and the evaluation reads them quickest.
        char text[32];
        // Fifteen significant digits hide the rounding of the sum: 0.1 * 3 gives
        // 0.30000000000000004, written "0.3".
        const std::to_chars_result written = std::to_chars(text, text + sizeof text, sum, std::chars_format::general, 15);
        buffer.assign(text, written.ptr);
        // Only the first decimal point is swapped for the document's separator.
        if (m_documentSeparator != '.') {
            if (const std::size_t point = buffer.find('.'); point != std::string::npos)
                buffer[point] = m_documentSeparator;
        }
        return buffer;
    }

    const CellGrid &m_grid;
    const ColumnMapping &m_mapping;
    char m_fileSeparator;
    char m_documentSeparator;
    std::string m_groupForAll;
    std::string m_parts[4];
};

std::optional<ImportProblem> checkMapping(const CellGrid &grid, const ColumnMapping &mapping)
{
    const int columns = grid.columnCount();
    // Negative group and label columns mean none and pass; a negative term column is caught below.
    // Columns in problems are counted from 1.
    auto outside = [&](int column) { return column >= columns; };
    if (mapping.parts.size() < 3 || mapping.parts.size() > 4)
        return ImportProblem{QStringLiteral("the mapping gives %1 parts; a triangle needs three, a diamond four")
                                 .arg(mapping.parts.size()),
                             0, 0, {}};
    if (outside(mapping.groupColumn))
        return ImportProblem{QStringLiteral("the group column is not in the file"), 0, mapping.groupColumn + 1, {}};
    if (outside(mapping.labelColumn))
        return ImportProblem{QStringLiteral("the label column is not in the file"), 0, mapping.labelColumn + 1, {}};
    for (const PartExpression &part : mapping.parts) {
        if (part.terms.empty())
            return ImportProblem{QStringLiteral("the part \"%1\" names no column").arg(part.text), 0, 0, {}};
        for (const PartTerm &term : part.terms) {
            if (term.column < 0 || outside(term.column))
                return ImportProblem{QStringLiteral("the part \"%1\" names a column that is not in the file").arg(part.text),
                                     0, term.column + 1, {}};
            // A divisor of 0 is refused here as well, for mappings built without the parser, such
            // as suggestMapping's.
            if (term.divide && term.factor == 0)
                return ImportProblem{QStringLiteral("the part \"%1\" divides by zero").arg(part.text), 0, 0, {}};
        }
    }
    return std::nullopt;
}

// Every data row mapped into rows 1.. of a new table, on every core, with a look at the progress
// between blocks of rows. Nothing when cancelled.
std::optional<Table> mapRows(const CellGrid &grid, const TableLayout &layout, const ColumnMapping &mapping,
                             char documentSeparator, const ImportProgress &progress, std::int64_t &cellsCut)
{
    // Clamping keeps the row count at zero or more when the skipped rows reach past the grid. The
    // table gets row 0 plus one row per data row, and never fewer rows than a new document.
    const int first = std::min(firstDataRow(layout), grid.rowCount());
    const int rows = grid.rowCount() - first;
    std::optional<Table> table(std::in_place, std::max(rows + 1, Document::kNewRowCount));
    const int threads = threadsFor(rows, kRowsPerThread);
    // One row writer per thread, each used only by its own thread. Their texts join the table only
    // after every block is done.
    std::vector<Table::RowWriter> writers;
    for (int t = 0; t < threads; ++t)
        writers.push_back(table->rowWriter());
    std::vector<std::int64_t> cut(static_cast<std::size_t>(threads), 0);
    for (int block = 0; block < rows; block += kBlockRows) {
        // Progress is asked before each block. A false answer cancels, and the partly filled table
        // is dropped.
        if (progress && !progress(block, rows))
            return std::nullopt;
        const int blockRows = std::min(kBlockRows, rows - block);
        // A small last block uses fewer threads, counting half as many rows per thread as the run
        // as a whole.
        const int blockThreads = std::min(threads, threadsFor(blockRows, kRowsPerThread / 2));
        inParallel(blockThreads, [&](int t) {
            const int from = block + stretchStart(blockRows, blockThreads, t);
            const int to = block + stretchStart(blockRows, blockThreads, t + 1);
            // Each thread makes its own mapper, because a mapper writes into its part buffers for
            // every row.
            RowMapper mapper(grid, layout, mapping, documentSeparator);
            Table::RowWriter &writer = writers[static_cast<std::size_t>(t)];
            std::int64_t &cells = cut[static_cast<std::size_t>(t)];
            // Grid row first + r goes to table row r + 1, so row 0 is left out of the mapping.
            for (int r = from; r < to; ++r)
                cells += mapper.map(first + r, r + 1, writer);
        });
    }
    // A last call reports completion and can still cancel.
    if (progress && !progress(rows, rows))
        return std::nullopt;
    for (Table::RowWriter &writer : writers)
        table->takeTexts(writer);
    for (const std::int64_t c : cut)
        cellsCut += c;
    return table;
}

// The titles the mapping gives the table's columns, where it gives one: the column's title, or
// the part's text for a computed part.
std::array<std::optional<QString>, 6> mappedTitles(const QStringList &titles, const ColumnMapping &mapping)
{
    std::array<std::optional<QString>, 6> result;
    // A column outside the titles, or with an empty title, gives none. When the file has no titles
    // the list is empty, and only computed parts get a title.
    auto titleOf = [&](int column) -> std::optional<QString> {
        if (column < 0 || column >= titles.size() || titles[column].isEmpty())
            return std::nullopt;
        return titles[column];
    };
    result[0] = titleOf(mapping.groupColumn);
    for (std::size_t p = 0; p < std::min<std::size_t>(mapping.parts.size(), 4); ++p) {
        const PartExpression &part = mapping.parts[p];
        // A lone column with factor 1 takes its column's title; any other part takes its own text.
        if (part.terms.size() == 1 && part.terms[0].factor == 1)
            result[p + 1] = titleOf(part.terms[0].column);
        else if (!part.text.isEmpty())
            result[p + 1] = part.text;
    }
    result[5] = titleOf(mapping.labelColumn);
    return result;
}

// The data settings with the mapped titles, cut and replaced as saving stores them.
DataSettings settingsWithTitles(const DataSettings &settings, const std::array<std::optional<QString>, 6> &titles,
                                QStringList &notes)
{
    DataSettings result = settings;
    for (int i = 0; i < 6; ++i) {
        const std::optional<QString> &title = titles[static_cast<std::size_t>(i)];
        if (!title)
            continue;
        bool lossy = false;
        std::string bytes = toCodePage(*title, &lossy);
        // A title may take one byte less than the settings' title field holds.
        const std::size_t room = result.columnTitles[0].size() - 1;
        if (bytes.size() > room) {
            // The cut is made on code-page bytes, and the note gives that byte count as
            // characters.
            bytes.resize(room);
            notes << QStringLiteral("The title \"%1\" was cut to %2 characters.").arg(*title).arg(room);
        }
        if (lossy)
            notes << QStringLiteral("The title \"%1\" has characters a document file cannot hold; they became \"?\".")
                         .arg(*title);
        setColumnTitle(result, i, bytes);
    }
    return result;
}

struct PreparedImport
{
    Table table;
    int rows = 0;
    DataSettings settings;
};

// Everything but the change of the document, which is left as it was.
std::optional<PreparedImport> prepare(const Document &document, const CellGrid &grid, const TableLayout &layout,
                                      const ColumnMapping &mapping, const ImportProgress &progress,
                                      MappedImportResult &result)
{
    if (std::optional<ImportProblem> problem = checkMapping(grid, mapping)) {
        result.problem = *problem;
        return std::nullopt;
    }
    // Clamped at 0, so skipping past the end means no rows rather than a negative count.
    const std::int64_t dataRows = std::max(0, grid.rowCount() - firstDataRow(layout));
    // Replacing the document's rows with none is never what an import is for.
    if (dataRows == 0) {
        result.problem = {layout.hasTitles ? QStringLiteral("the file has no rows below its titles")
                                           : QStringLiteral("the file has no rows"),
                          0, 0, {}};
        return std::nullopt;
    }
    // The data rows plus the row above them must fit within the limit.
    if (dataRows + 1 > kRowLimit) {
        result.problem = {QStringLiteral("the file has more than %1 rows").arg(kRowLimit), 0, 0, {}};
        return std::nullopt;
    }
    // Rows are mapped with the document's decimal separator, so every copied or computed number is
    // written the way the document reads numbers.
    std::optional<Table> table =
        mapRows(grid, layout, mapping, document.locale().decimalSeparator(), progress, result.cellsCut);
    if (!table) {
        result.cancelled = true;
        return std::nullopt;
    }
    PreparedImport prepared{std::move(*table), static_cast<int>(dataRows), {}};
    if (result.cellsCut > 0)
        result.notes << QStringLiteral("%1 cells were longer than %2 characters and were cut.")
                            .arg(result.cellsCut)
                            .arg(kImportedCellLimit);
    // Without titles in the file, only computed parts give a column title.
    const QStringList titles = layout.hasTitles ? columnTitles(grid, layout) : QStringList();
    prepared.settings = settingsWithTitles(document.dataSettings, mappedTitles(titles, mapping), result.notes);
    return prepared;
}

// The table as the import leaves it: the mapped rows from row 1, blank rows below up to at
// least the rows of a new document, titles from the settings.
void store(Document &document, PreparedImport &prepared)
{
    // The reset notices come around the table's replacement, and the settings are applied after
    // the new rows are in place.
    document.changes.tableAboutToBeReset();
    document.table = std::move(prepared.table);
    document.changes.tableReset();
    document.dataSettings = prepared.settings;
    document.applyDataSettings();
}

// The whole import; `aroundStore` is told just before the rows are replaced (true) and right
// after (false), so that an undoable import keeps what they were and what they became.
MappedImportResult runImport(Document &document, const CellGrid &grid, const TableLayout &layout,
                             const ColumnMapping &mapping, const ImportProgress &progress,
                             const std::function<void(bool before)> &aroundStore)
{
    MappedImportResult result;
    std::optional<PreparedImport> prepared = prepare(document, grid, layout, mapping, progress, result);
    if (!prepared)
        return result;
    // The hook runs right before and right after store with nothing else changed in between, so a
    // command made there holds just what store replaced.
    if (aroundStore)
        aroundStore(true);
    store(document, *prepared);
    if (aroundStore)
        aroundStore(false);
    // Updated once, after the store and both hook calls.
    document.updateTriangle();
    result.ok = true;
    result.rowsImported = prepared->rows;
    return result;
}

} // namespace

MappedImportResult importMapped(Document &document, const CellGrid &grid, const TableLayout &layout,
                                const ColumnMapping &mapping, const ImportProgress &progress)
{
    // No hook is given, so nothing is recorded for undo.
    return runImport(document, grid, layout, mapping, progress, {});
}

namespace undoable {

namespace {

// The rows (kept by a row command, which refreshes nothing itself) and the data settings with
// the title row; one refresh after both.
class ImportDataCommand : public UndoCommand
{
public:
    // Built just before the store, it keeps the old table's rows from 1 to the end, the group
    // list, the data settings and row 0's texts. Refresh::None leaves the refresh to undo and
    // redo.
    ImportDataCommand(const Document &document)
        : UndoCommand(kImportDataName),
          m_rows(kImportDataName, document, 1, document.table.rowCount() - 1, Refresh::None),
          m_groups(document.groupList), m_settings(document.dataSettings), m_titleRow(titleRow(document))
    {
    }

    void changed(const Document &document)
    {
        // Called after the store, it tells the row command how many rows replaced the kept ones.
        m_rows.changed(document.table.rowCount() - 1);
    }
    bool changesNothing(const Document &document) const
    {
        // The settings are compared byte by byte and the title rows text by text. Only when rows,
        // settings and titles all match is the import left out of the history.
        return m_rows.changesNothing(document) &&
               std::memcmp(&m_settings, &document.dataSettings, sizeof(DataSettings)) == 0 &&
               m_titleRow == titleRow(document);
    }

    void undo(Document &document) override
    {
        swap(document);
        // Groups that went with the import come back with their settings.
        for (int i = 0; i < m_groups.size(); ++i)
            document.groupList.add(m_groups.name(i), m_groups.group(i));
        document.updateTriangle();
    }
    void redo(Document &document) override
    {
        swap(document);
        document.updateTriangle();
    }
    std::size_t bytesKept() const override
    {
        // An estimate: the command itself, the kept rows, each title's character capacity, and per
        // group its size plus 64 bytes.
        std::size_t bytes = sizeof(*this) + m_rows.bytesKept();
        for (const QString &title : m_titleRow)
            bytes += static_cast<std::size_t>(title.capacity()) * sizeof(QChar);
        return bytes + static_cast<std::size_t>(m_groups.size()) * (sizeof(Group) + 64);
    }

private:
    static std::array<QString, Table::kColumns> titleRow(const Document &document)
    {
        std::array<QString, Table::kColumns> row;
        // An empty table gives an array of empty texts.
        for (int c = 0; c < Table::kColumns && document.table.rowCount() > 0; ++c)
            row[static_cast<std::size_t>(c)] = document.table.cell(0, c);
        return row;
    }

    void swap(Document &document)
    {
        m_rows.redo(document); // swaps the kept rows with the table's; refreshes nothing
        std::swap(m_settings, document.dataSettings);
        // The current titles are saved before the kept ones overwrite row 0 and are then kept for
        // the next swap, so undo and redo run the same swap.
        std::array<QString, Table::kColumns> row = titleRow(document);
        for (int c = 0; c < Table::kColumns && document.table.rowCount() > 0; ++c)
            document.table.setCell(0, c, m_titleRow[static_cast<std::size_t>(c)]);
        // All columns of row 0 are reported changed in one notice.
        document.changes.cellsChanged({0, 0, Table::kColumns - 1, 0});
        m_titleRow = std::move(row);
    }

    RowSpanCommand m_rows;
    GroupList m_groups;
    DataSettings m_settings;
    std::array<QString, Table::kColumns> m_titleRow;
};

} // namespace

MappedImportResult importMapped(Document &document, const CellGrid &grid, const TableLayout &layout,
                                const ColumnMapping &mapping, const ImportProgress &progress)
{
    std::unique_ptr<ImportDataCommand> command;
    // The command is made inside the hook, so it takes the rows just before store replaces them
    // and learns the new row count just after.
    MappedImportResult result = runImport(document, grid, layout, mapping, progress, [&](bool before) {
        if (before)
            command = std::make_unique<ImportDataCommand>(document);
        else
            command->changed(document);
    });
    // When prepare fails, the hook never runs and command stays null; result.ok is checked first
    // so it is not used then.
    if (result.ok && !command->changesNothing(document))
        document.history.push(std::move(command));
    return result;
}

} // namespace undoable

} // namespace quarvel
