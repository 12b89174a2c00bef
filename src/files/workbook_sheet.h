#pragma once

// Writes a sheet's cells into a CellGrid as a reader meets them, row by row and left to right,
// with the sheet's rows and columns in their places: the cells a file leaves out (skipped in
// the XML, or repeated empty ones) become empty cells only when a filled cell follows them, so a
// million repeated empty rows at the end of a sheet cost nothing. Every limit is checked before
// anything is expanded.

#include "files/data_import.h"
#include "files/workbook_reader.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel::workbook {

class SheetWriter
{
public:
    SheetWriter(CellGrid &grid, const WorkbookLimits &limits, ImportProblem &problem)
        : m_grid(grid), m_limits(limits), m_problem(problem)
    {
    }

    // Rows and columns count from 1. A row must come after the rows before it, a cell after the
    // cells before it in its row.
    bool beginRow(std::int64_t row);
    // `repeat` copies of a filled cell from `column` on; an empty text only moves on.
    bool addCell(std::int64_t column, std::string_view text, std::int64_t repeat = 1);
    // Ends the row, written `repeat` times in all.
    bool endRow(std::int64_t repeat = 1);

    // A writer of a stretch of the sheet whose rows start at `row`: the grid's first row is that
    // row, and rows must come from it on.
    void startAt(std::int64_t row)
    {
        m_row = row - 1;
        m_firstRow = row;
    }
    std::int64_t firstRow() const { return m_firstRow; }
    std::int64_t cells() const { return m_cells; }

    std::int64_t row() const { return m_row; }
    // Sets the problem at the cell, for the readers' own faults; always false.
    bool fail(const QString &reason, std::int64_t column = 0);

private:
    bool startGridRow(std::int64_t column);

    CellGrid &m_grid;
    const WorkbookLimits &m_limits;
    ImportProblem &m_problem;
    std::int64_t m_row = 0;        // the sheet row being read
    std::int64_t m_firstRow = 1;   // the sheet row of the grid's first row
    std::int64_t m_lastColumn = 0; // the last column a cell of the row was met at
    int m_rowCells = 0;            // cells of the row written into the grid
    bool m_rowInGrid = false;
    std::int64_t m_cells = 0;
    std::vector<std::string> m_copy;
};

} // namespace quarvel::workbook
