#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel {

// The cells of a delimited text file or of one workbook sheet as text, before any column is
// given a meaning: what the import dialog previews and what a column mapping reads. Rows may hold
// different numbers of cells. All texts are UTF-8 in one buffer, so a million rows of eight
// cells cost the bytes of their texts plus 8 bytes a cell, not an allocation each.
class CellGrid
{
public:
    int rowCount() const { return static_cast<int>(m_rowEnds.size()); }
    int cellCount(int row) const
    {
        return static_cast<int>(m_rowEnds[std::size_t(row)] - rowStart(row));
    }
    // The widest row's cell count.
    int columnCount() const { return m_columns; }
    // An empty text beyond the row's last cell.
    std::string_view cell(int row, int column) const
    {
        const std::size_t first = rowStart(row);
        const std::size_t index = first + std::size_t(column);
        if (column < 0 || index >= m_rowEnds[std::size_t(row)])
            return {};
        const std::size_t begin = index == 0 ? 0 : m_cellEnds[index - 1];
        return std::string_view(m_text).substr(begin, m_cellEnds[index] - begin);
    }
    // Where the row was in its source: the line number of a text file (counted from 1, the line
    // the row starts on when a quoted cell spans lines) or the sheet's row number (from 1).
    std::int64_t sourceLine(int row) const { return m_lines[std::size_t(row)]; }

    // Building, one row at a time: the row's cells, then endRow.
    void addCell(std::string_view text)
    {
        m_text.append(text);
        m_cellEnds.push_back(m_text.size());
    }
    void endRow(std::int64_t sourceLine)
    {
        m_rowEnds.push_back(m_cellEnds.size());
        m_lines.push_back(sourceLine);
        const int cells = cellCount(rowCount() - 1);
        if (cells > m_columns)
            m_columns = cells;
    }
    void reserve(std::size_t textBytes, std::size_t cells, std::size_t rows)
    {
        m_text.reserve(textBytes);
        m_cellEnds.reserve(cells);
        m_rowEnds.reserve(rows);
        m_lines.reserve(rows);
    }
    std::size_t textBytes() const { return m_text.size(); }
    // The rows of another grid after these, their source lines moved on by `lineOffset`: how
    // the parts of a file read side by side are joined.
    void append(const CellGrid &other, std::int64_t lineOffset)
    {
        const std::size_t textBase = m_text.size();
        const std::size_t cellBase = m_cellEnds.size();
        m_text.append(other.m_text);
        m_cellEnds.resize(cellBase + other.m_cellEnds.size());
        for (std::size_t i = 0; i < other.m_cellEnds.size(); ++i)
            m_cellEnds[cellBase + i] = textBase + other.m_cellEnds[i];
        const std::size_t rowBase = m_rowEnds.size();
        m_rowEnds.resize(rowBase + other.m_rowEnds.size());
        m_lines.resize(rowBase + other.m_lines.size());
        for (std::size_t i = 0; i < other.m_rowEnds.size(); ++i) {
            m_rowEnds[rowBase + i] = cellBase + other.m_rowEnds[i];
            m_lines[rowBase + i] = lineOffset + other.m_lines[i];
        }
        m_columns = std::max(m_columns, other.m_columns);
    }

private:
    std::size_t rowStart(int row) const { return row == 0 ? 0 : m_rowEnds[std::size_t(row) - 1]; }

    std::string m_text;
    std::vector<std::size_t> m_cellEnds; // end of each cell's text in m_text
    std::vector<std::size_t> m_rowEnds;  // end of each row's cells in m_cellEnds
    std::vector<std::int64_t> m_lines;
    int m_columns = 0;
};

} // namespace quarvel
