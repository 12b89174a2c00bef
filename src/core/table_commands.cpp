/*
 * Keeps the rows that a table change replaced, packed into one string, and swaps them back in for
 * undo and redo. KeptRows stores each row as its six lengths followed by its six texts, and
 * m_starts records where each row begins; row() decodes a row into views into that string.
 * RowSpanCommand fills its KeptRows in the constructor, before the change, and learns the new size
 * of the span through changed(). From then on, each undo or redo calls swap, which trades the kept
 * rows with the table's span, reports every step to the document's change listeners, and then runs
 * the refresh.
 */
#include "core/table_commands.h"

#include "core/text_lengths.h"

#include <algorithm>

#include <QtGlobal>

namespace quarvel {

namespace {

// The last grid column; column 0 holds the status, which kept rows leave out.
constexpr int kLastColumn = Table::kColumns - 1;

} // namespace

// Each kept row: the six lengths (core/text_lengths.h), then the six texts.

void KeptRows::appendRows(const Table &table, int first, int count)
{
    // A negative count adds nothing, because the loop below then runs zero times.
    m_starts.reserve(m_starts.size() + static_cast<std::size_t>(std::max(count, 0)));
    for (int r = first; r < first + count; ++r) {
        // A row's start is the offset of its length bytes, taken before anything of the row is
        // appended.
        m_starts.push_back(m_texts.size());
        const Table::RowTexts texts = table.rowUtf8(r);
        for (int c = 1; c <= kLastColumn; ++c)
            appendTextLength(m_texts, texts[static_cast<std::size_t>(c)].size());
        for (int c = 1; c <= kLastColumn; ++c)
            m_texts += texts[static_cast<std::size_t>(c)];
    }
    // Grown by doubling: a whole table's rows would otherwise keep up to twice their size.
    if (m_texts.capacity() > m_texts.size() + m_texts.size() / 8)
        m_texts.shrink_to_fit();
}

Table::RowTexts KeptRows::row(int index) const
{
    const char *p = m_texts.data() + m_starts[static_cast<std::size_t>(index)];
    std::size_t lengths[Table::kColumns] = {};
    // Reading the six lengths leaves p at the row's first text, since the texts follow the lengths
    // directly.
    for (int c = 1; c <= kLastColumn; ++c)
        lengths[c] = readTextLength(p);
    Table::RowTexts texts;
    for (int c = 1; c <= kLastColumn; ++c) {
        texts[static_cast<std::size_t>(c)] = std::string_view(p, lengths[c]);
        p += lengths[c];
    }
    return texts;
}

bool KeptRows::sameAs(const Table &table, int first) const
{
    // A table too short to hold every kept row from first onwards counts as different.
    if (first + size() > table.rowCount())
        return false;
    for (int i = 0; i < size(); ++i) {
        const Table::RowTexts kept = row(i);
        const Table::RowTexts now = table.rowUtf8(first + i);
        // Column 0 is skipped because kept rows hold no status.
        for (std::size_t c = 1; c < kept.size(); ++c) {
            if (kept[c] != now[c])
                return false;
        }
    }
    return true;
}

void KeptRows::keepFirst(int count)
{
    // Keeping as many rows as are kept, or more, changes nothing.
    if (count >= size())
        return;
    const auto rows = static_cast<std::size_t>(std::max(count, 0));
    // The texts are cut at the start of the first dropped row, so each remaining row keeps its
    // lengths and texts intact.
    m_texts.resize(rows < m_starts.size() ? m_starts[rows] : m_texts.size());
    m_starts.resize(rows);
    // Capacity is given back because bytes() counts capacity, not size.
    m_texts.shrink_to_fit();
    m_starts.shrink_to_fit();
}

std::size_t KeptRows::bytes() const
{
    return m_texts.capacity() + m_starts.capacity() * sizeof(std::size_t);
}

void refresh(Document &document, Refresh refresh)
{
    switch (refresh) {
    case Refresh::None: break;
    case Refresh::Evaluate:
        document.buildGroups();
        document.evaluateSamples();
        break;
    case Refresh::Full: document.updateTriangle(); break;
    }
}

namespace {

// An estimate of what a copy of the groups holds.
std::size_t groupBytes(const GroupList &groups)
{
    // An entry: the group, two short strings and its place in the index.
    std::size_t bytes = sizeof(GroupList);
    for (int i = 0; i < groups.size(); ++i)
        bytes += sizeof(Group) + 64 + 4 * static_cast<std::size_t>(groups.name(i).size());
    return bytes;
}

} // namespace

// m_otherRowCount starts as the table's row count before the change, which is the side that undo
// must restore.
RowSpanCommand::RowSpanCommand(QString name, const Document &document, int first, int count, Refresh refresh)
    : UndoCommand(std::move(name)), m_first(first), m_otherRowCount(document.table.rowCount()),
      m_groups(document.groupList), m_refresh(refresh)
{
    // The count is clamped to the rows the table has from first onwards, so a span reaching past
    // the end keeps only the rows that exist.
    m_rows.appendRows(document.table, first, std::max(0, std::min(count, document.table.rowCount() - first)));
}

bool RowSpanCommand::changesNothing(const Document &document) const
{
    // m_current stays 0 until changed() is called, so a command that kept rows counts as a change
    // until then.
    return m_current == m_rows.size() && document.table.rowCount() == m_otherRowCount &&
           m_rows.sameAs(document.table, m_first);
}

void RowSpanCommand::undo(Document &document)
{
    swap(document);
    // Groups that went with the change come back with their settings; the others keep theirs.
    for (int i = 0; i < m_groups.size() && m_refresh != Refresh::None; ++i)
        document.groupList.add(m_groups.name(i), m_groups.group(i));
    // The refresh runs after the groups are restored, so it sees them.
    refresh(document, m_refresh);
}

void RowSpanCommand::redo(Document &document)
{
    swap(document);
    refresh(document, m_refresh);
}

std::size_t RowSpanCommand::bytesKept() const
{
    return sizeof(*this) + m_rows.bytes() + groupBytes(m_groups);
}

void RowSpanCommand::swap(Document &document)
{
    Table &table = document.table;
    const DocumentChanges &changes = document.changes;
    // rows is this side's row count before the swap; at the end it becomes m_otherRowCount.
    const int rows = table.rowCount();
    const int kept = m_rows.size();
    // Blank rows that only one side has at its end.
    const int tail = m_otherRowCount - (rows - m_current + kept);
    // Only a change made outside the history can leave a table the span does not fit.
    if (m_first < 0 || m_first + m_current > rows + std::min(tail, 0)) {
        // The span must end before the end rows that a negative tail removes first; otherwise
        // nothing is swapped and the command keeps its state.
        qWarning("Undo: the table no longer holds the rows of \"%s\"", qPrintable(name()));
        return;
    }
    // Example: the table had 100 rows, 5 kept rows from row 10 were replaced by 3, and two blank
    // rows filled the end again. Undo sees rows 100, m_current 3 and kept 5, so tail = 100 - (100
    // - 3 + 5) = -2: rows 98 and 99 go first, then the 3 rows become 5, and the table holds 100
    // again.
    if (tail < 0) {
        changes.rowsAboutToBeRemoved(rows + tail, -tail);
        table.setRowCount(rows + tail);
        changes.rowsRemoved(rows + tail, -tail);
    }

    // The table's current span is copied before it is overwritten; it becomes the kept rows for
    // the next swap.
    KeptRows taken;
    taken.appendRows(table, m_first, m_current);
    const int common = std::min(m_current, kept);
    for (int i = 0; i < common; ++i)
        table.setRowUtf8(m_first + i, m_rows.row(i));
    // Only columns 1 to 6 are reported, as setRowUtf8 keeps the status.
    if (common > 0)
        changes.cellsChanged({1, m_first, kLastColumn, m_first + common - 1});
    // Surplus rows of the span are removed, or missing rows are inserted and then filled, so the
    // rows below the span move with it.
    if (m_current > kept) {
        changes.rowsAboutToBeRemoved(m_first + kept, m_current - kept);
        table.removeRows(m_first + kept, m_current - kept);
        changes.rowsRemoved(m_first + kept, m_current - kept);
    } else if (kept > m_current) {
        changes.rowsAboutToBeInserted(m_first + m_current, kept - m_current);
        table.insertRows(m_first + m_current, kept - m_current);
        changes.rowsInserted(m_first + m_current, kept - m_current);
        for (int i = m_current; i < kept; ++i)
            table.setRowUtf8(m_first + i, m_rows.row(i));
        changes.cellsChanged({1, m_first + m_current, kLastColumn, m_first + kept - 1});
    }
    // This is the mirror case: the other side had blank end rows that this side lacks. Redo of the
    // example above finds tail = 100 - (100 - 5 + 3) = 2, so two blank rows are appended.
    if (tail > 0) {
        const int before = table.rowCount();
        changes.rowsAboutToBeInserted(before, tail);
        table.setRowCount(before + tail);
        changes.rowsInserted(before, tail);
    }

    // The roles flip: what the table held becomes the other side for the next undo or redo.
    m_otherRowCount = rows;
    m_current = kept;
    m_rows = std::move(taken);
}

} // namespace quarvel
