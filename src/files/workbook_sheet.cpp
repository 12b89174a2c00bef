/*
 * Writes a sheet into a CellGrid through one SheetWriter per read. A reader calls beginRow, then
 * addCell for each cell in column order, then endRow; any false return ends the read, with
 * m_problem set by fail. Only the current row's position and running totals are kept, so gaps
 * become empty grid cells only when a later filled cell needs them.
 */
#include "files/workbook_sheet.h"

#include "files/workbook_values.h"

namespace quarvel::workbook {

namespace {

// Whole megabytes, rounded down: a limit of 512 << 20 bytes reads "512 MB".
QString megabytes(std::int64_t bytes)
{
    return QStringLiteral("%1 MB").arg(bytes >> 20);
}

} // namespace

bool SheetWriter::fail(const QString &reason, std::int64_t column)
{
    m_problem.reason = reason;
    m_problem.line = m_row;
    if (column > 0 && column <= 18278) { // the columns three letters name
        m_problem.column = static_cast<int>(column);
        m_problem.cell = cellName(column, m_row);
    }
    return false;
}

bool SheetWriter::beginRow(std::int64_t row)
{
    // An equal row is refused too; m_row starts one below the first allowed row, so the first call
    // passes for any row from there on.
    if (row <= m_row)
        return fail(QStringLiteral("Row %1 comes after row %2 in the sheet.").arg(row).arg(m_row));
    m_row = row;
    m_lastColumn = 0;
    m_rowCells = 0;
    m_rowInGrid = false;
    return true;
}

bool SheetWriter::startGridRow(std::int64_t column)
{
    // Runs only when a row gets its first filled cell, so rows that stay empty are never checked
    // against kMaxRows or added to the grid.
    if (m_row > kMaxRows)
        return fail(QStringLiteral("The cell lies below the %1 rows a sheet has.").arg(kMaxRows), column);
    // The grid's row i is the sheet's row m_firstRow + i: the empty rows above this one come first.
    while (m_grid.rowCount() < m_row - m_firstRow)
        m_grid.endRow(m_firstRow + m_grid.rowCount());
    m_rowInGrid = true;
    return true;
}

bool SheetWriter::addCell(std::int64_t column, std::string_view text, std::int64_t repeat)
{
    if (column <= m_lastColumn)
        return fail(QStringLiteral("The cell comes after column %1 in its row.").arg(m_lastColumn), column);
    // Moved on even for an empty text, so a repeated empty cell still advances the column: with
    // column 2 and repeat 3, the next cell must be at column 5 or later.
    m_lastColumn = column + repeat - 1;
    if (text.empty())
        return true;
    if (m_lastColumn > kMaxColumns)
        return fail(QStringLiteral("The cell lies beyond the %1 columns a sheet has.").arg(kMaxColumns),
                    std::min(column, kMaxColumns + 1));
    if (!m_rowInGrid && !startGridRow(column))
        return false;
    // Counts the gap as well: with 2 cells written, a cell at column 5 repeated 3 times adds 5
    // cells, the empty columns 3 and 4 included.
    const std::int64_t added = m_lastColumn - m_rowCells;
    if (m_cells + added > m_limits.cells)
        return fail(QStringLiteral("The sheet has more than %L1 cells, the most Quarvel reads from one sheet.")
                        .arg(m_limits.cells),
                    column);
    if (std::int64_t(m_grid.textBytes()) + std::int64_t(text.size()) * repeat > m_limits.textBytes)
        return fail(QStringLiteral("The sheet's texts come to more than %1, the most Quarvel reads from one sheet.")
                        .arg(megabytes(m_limits.textBytes)),
                    column);
    for (; m_rowCells < column - 1; ++m_rowCells)
        m_grid.addCell({});
    for (std::int64_t i = 0; i < repeat; ++i)
        m_grid.addCell(text);
    m_rowCells = static_cast<int>(m_lastColumn);
    m_cells += added;
    return true;
}

bool SheetWriter::endRow(std::int64_t repeat)
{
    if (!m_rowInGrid) {
        // An empty row, however often repeated, is only a gap before the next filled one.
        m_row += repeat - 1;
        return true;
    }
    m_grid.endRow(m_row);
    if (repeat <= 1)
        return true;
    const std::int64_t lastRow = m_row + repeat - 1;
    if (lastRow > kMaxRows)
        return fail(QStringLiteral("The row is repeated below the %1 rows a sheet has.").arg(kMaxRows));
    // The repeats are counted before any is written, each adding the row's written cells; empty
    // columns after the last filled one cost nothing.
    if (m_cells + m_rowCells * (repeat - 1) > m_limits.cells)
        return fail(QStringLiteral("The sheet has more than %L1 cells, the most Quarvel reads from one sheet.")
                        .arg(m_limits.cells));
    const int gridRow = m_grid.rowCount() - 1;
    std::int64_t rowText = 0;
    // The row's texts are first taken as owned strings, and their total size checks the text limit
    // before a single repeat is added.
    m_copy.clear();
    for (int c = 0; c < m_rowCells; ++c) {
        m_copy.emplace_back(m_grid.cell(gridRow, c));
        rowText += std::int64_t(m_copy.back().size());
    }
    if (std::int64_t(m_grid.textBytes()) + rowText * (repeat - 1) > m_limits.textBytes)
        return fail(QStringLiteral("The sheet's texts come to more than %1, the most Quarvel reads from one sheet.")
                        .arg(megabytes(m_limits.textBytes)));
    for (std::int64_t r = m_row + 1; r <= lastRow; ++r) {
        for (const std::string &text : m_copy)
            m_grid.addCell(text);
        m_grid.endRow(r);
    }
    m_cells += m_rowCells * (repeat - 1);
    m_row = lastRow;
    return true;
}

} // namespace quarvel::workbook
