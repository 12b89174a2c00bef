/*
 * Presents the document's table to Qt item views without copying it: the title row becomes the
 * horizontal header and the status column the vertical header, so model coordinates are grid
 * coordinates less one. Display text of some columns is reformatted as numbers, while edits go
 * through the undoable cell command. From construction the model listens to the document's change
 * reports, and documentChanged turns each before/after pair into Qt's begin/end calls, with
 * m_pending recording which begin is open and m_rows the row count the views were last told;
 * followRowCount catches up any size change that came without a report.
 */
#include "core/table_model.h"

#include "core/editing_commands.h"
#include "core/number_format.h"
#include "core/table_editing.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace quarvel {

// The title row is not a model row, so a table of 103 rows shows 102; an empty table gives 0
// rather than -1.
TableModel::TableModel(Document &document, QObject *parent)
    : QAbstractTableModel(parent), m_document(document),
      m_rows(std::max(document.table.rowCount() - 1, 0)),
      m_connection(document.changes.connect([this](const DocumentChange &change) { documentChanged(change); }))
{
}

QModelIndex TableModel::indexAt(int gridRow, int gridColumn) const
{
    // Grid row 0 or column 0 becomes -1, for which index() returns an invalid index.
    return index(modelRow(gridRow), modelColumn(gridColumn));
}

CellRange TableModel::rangeOf(const QItemSelectionRange &range) const
{
    // Model rows 0 to 2 and columns 0 to 1 become grid rows 1 to 3 and columns 1 to 2.
    return {gridColumn(range.left()), gridRow(range.top()), gridColumn(range.right()), gridRow(range.bottom())};
}

QItemSelection TableModel::selectionOf(const CellRange &range) const
{
    // Clamping first keeps the title row and status column out of the selection; when nothing is
    // left the selection is empty.
    const CellRange cells = dataCells(m_document.table, range);
    if (cells.isEmpty())
        return {};
    return QItemSelection(indexAt(cells.top, cells.left), indexAt(cells.bottom, cells.right));
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Table::kColumns - 1;
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const int row = gridRow(index.row());
    const int column = gridColumn(index.column());
    const Table &table = m_document.table;
    // The table can hold fewer rows than m_rows while a change is still being reported, so rows
    // beyond it give no value.
    if (!index.isValid() || row >= table.rowCount() || column >= Table::kColumns)
        return {};
    const std::string_view text = table.cellUtf8(row, column);
    if (role == Qt::DisplayRole && !text.empty()) {
        const auto &positions = m_document.dataSettings.columnPositions;
        // Only entries 1 to 4 of columnPositions are searched; a cell in one of those grid columns
        // is shown through the number format when its text parses.
        if (std::find(positions.begin() + 1, positions.begin() + 5, column) != positions.begin() + 5) {
            // The number the evaluation would read, in the document's format; the cell keeps its text.
            const ParsedNumber number = m_document.parseNumber(text);
            if (number.ok) {
                const auto &format = m_document.dataSettings.numberFormat;
                // The format sits in a fixed buffer that need not end with a NUL, so its length
                // stops at the first NUL or at the buffer's end.
                return formatFloat(std::string_view(format.data(), ::strnlen(format.data(), format.size())),
                                   number.value, m_document.locale());
            }
        }
    }
    // The edit role, the other columns and text that does not parse all get the stored text
    // unchanged.
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Table &table = m_document.table;
    if (orientation == Qt::Horizontal) {
        const int column = gridColumn(section);
        // Titles live in row 0, so a table without rows has none.
        if (section < 0 || column >= Table::kColumns || table.rowCount() == 0)
            return {};
        return table.cell(0, column);
    }
    const int row = gridRow(section);
    if (section < 0 || row >= table.rowCount())
        return {};
    return table.cell(row, 0);
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Every valid cell, in any column, is editable; index validity is the only check.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int row = gridRow(index.row());
    if (row >= m_document.table.rowCount())
        return false;
    // True means the edit was accepted, also when the text was the same.
    undoable::setCellText(m_document, row, gridColumn(index.column()), value.toString());
    return true;
}

// The views only learn of rows between the begin and end calls, so a table that grew or shrank
// without a report of its own (an import, a reader) is caught up here, at its end.
void TableModel::followRowCount()
{
    // Qt does not allow a structural change to begin while another is open, so nothing is caught
    // up between a begin and its end.
    if (m_pending != Pending::None)
        return;
    const int rows = std::max(m_document.table.rowCount() - 1, 0);
    if (rows > m_rows) {
        // Example: rowCount 103 against m_rows 100 announces model rows 100 and 101 as new.
        beginInsertRows({}, m_rows, rows - 1);
        m_rows = rows;
        endInsertRows();
    } else if (rows < m_rows) {
        beginRemoveRows({}, rows, m_rows - 1);
        m_rows = rows;
        endRemoveRows();
    }
}

void TableModel::documentChanged(const DocumentChange &change)
{
    // Read before the switch: for the about-to reports this is still the old count, for the after
    // reports the new one.
    const int tableRows = std::max(m_document.table.rowCount() - 1, 0);
    switch (change.kind) {
    case DocumentChange::TableAboutToBeReset:
        // The views must agree with the table's current size before the reset begins.
        followRowCount();
        beginResetModel();
        m_pending = Pending::Reset;
        return;
    case DocumentChange::TableReset:
        // A reset reported without its about-to report still gets a begin, so the end call is
        // matched.
        if (m_pending != Pending::Reset)
            beginResetModel();
        m_pending = Pending::None;
        m_rows = tableRows;
        endResetModel();
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
        return;
    case DocumentChange::RowsAboutToBeInserted: {
        followRowCount();
        // Grid row 1 inserts at model row 0, and a position past the end appends.
        const int first = std::clamp(modelRow(change.first), 0, m_rows);
        // A zero count opens nothing; the matching after report then only runs followRowCount.
        if (change.count > 0) {
            beginInsertRows({}, first, first + change.count - 1);
            m_pending = Pending::Insert;
        }
        return;
    }
    case DocumentChange::RowsAboutToBeRemoved: {
        followRowCount();
        const int first = std::clamp(modelRow(change.first), 0, m_rows);
        // Only rows the views know can be removed: first 98 and count 5 with m_rows 100 remove
        // model rows 98 and 99.
        const int count = std::min(change.count, m_rows - first);
        if (count > 0) {
            beginRemoveRows({}, first, first + count - 1);
            m_pending = Pending::Remove;
        }
        return;
    }
    case DocumentChange::RowsInserted:
    case DocumentChange::RowsRemoved:
        if (m_pending == Pending::Insert || m_pending == Pending::Remove) {
            const Pending pending = std::exchange(m_pending, Pending::None);
            // m_rows takes the table's actual new count rather than the announced one, and
            // followRowCount settles any rest once pending is cleared.
            m_rows = tableRows;
            if (pending == Pending::Insert)
                endInsertRows();
            else
                endRemoveRows();
        }
        followRowCount();
        return;
    case DocumentChange::CellsChanged: {
        followRowCount();
        const CellRange &cells = change.cells;
        if (cells.isEmpty())
            return;
        // A range touching the title row changes titles, so the horizontal header is told for its
        // clamped columns.
        if (cells.top <= 0)
            emit headerDataChanged(Qt::Horizontal, std::max(modelColumn(cells.left), 0),
                                   std::min(modelColumn(cells.right), columnCount() - 1));
        const int top = std::max(modelRow(cells.top), 0);
        const int bottom = std::min(modelRow(cells.bottom), m_rows - 1);
        // A range only in the title row ends here: grid rows 0 to 0 clamp to model top 0 and
        // bottom -1.
        if (top > bottom)
            return;
        if (cells.left <= 0)
            emit headerDataChanged(Qt::Vertical, top, bottom);
        const int left = std::max(modelColumn(cells.left), 0);
        const int right = std::min(modelColumn(cells.right), columnCount() - 1);
        // A range only in the status column leaves right below left, so no data signal is sent.
        if (left <= right)
            emit dataChanged(index(top, left), index(bottom, right), {Qt::DisplayRole, Qt::EditRole});
        return;
    }
    case DocumentChange::Evaluated:
    case DocumentChange::PictureChanged:
    case DocumentChange::ModifiedChanged:
    case DocumentChange::HistoryChanged:
        // These change no cells, but the table may have been resized without a report.
        followRowCount();
        return;
    }
}

} // namespace quarvel
