#pragma once

#include "core/document.h"
#include "core/document_history.h"

#include <cstddef>
#include <string>
#include <vector>

#include <QString>

namespace quarvel {

// The texts of grid columns 1 to 6 of some rows, back to back in one buffer: a kept row costs its
// texts, a few length bytes and its start, not a row of a table of its own.
class KeptRows
{
public:
    void appendRows(const Table &table, int first, int count);
    int size() const { return static_cast<int>(m_starts.size()); }
    // Views into the kept texts (texts[0] empty); valid until the rows change.
    Table::RowTexts row(int index) const;
    bool sameAs(const Table &table, int first) const;
    void keepFirst(int count);
    std::size_t bytes() const;

private:
    std::vector<std::size_t> m_starts;
    std::string m_texts;
};

// What a command runs after its table change, as the plain operation does.
enum class Refresh {
    None,     // typed edits, moves, a recalculation stopped by an error
    Evaluate, // buildGroups and evaluateSamples (import, recalculate)
    Full,     // updateTriangle
};

// A change of a stretch of rows: rows [first, first + a) of the table before became rows
// [first, first + b) after, the rows below moved with them, and the table may have gained or lost
// blank rows at its end. The command keeps the rows of the other side only, swapping them with
// the table's on every undo and redo, and the groups before the change: the evaluation forgets
// the drawing settings of a group whose last row goes, and undo gives them back.
class RowSpanCommand : public UndoCommand
{
public:
    // Before the change: keeps rows [first, first + count).
    RowSpanCommand(QString name, const Document &document, int first, int count, Refresh refresh);
    // After the change: `count` rows from `first` stand where the kept ones stood.
    void changed(int count) { m_current = count; }
    // Fewer rows were replaced than kept: the rest stay in the table as they were.
    void keepFirst(int count) { m_rows.keepFirst(count); }
    // When the change turned out to refresh otherwise (a recalculation stopped by an error).
    void setRefresh(Refresh refresh) { m_refresh = refresh; }
    // True when the table holds exactly what was kept, so that there is nothing to undo.
    bool changesNothing(const Document &document) const;

    void undo(Document &document) override;
    void redo(Document &document) override;
    std::size_t bytesKept() const override;

private:
    void swap(Document &document);

    int m_first;
    int m_current = 0;    // rows of the span as the table holds it now
    int m_otherRowCount;  // the table's rows on the other side
    KeptRows m_rows;
    GroupList m_groups;
    Refresh m_refresh;
};

// Runs a refresh kind on the document.
void refresh(Document &document, Refresh refresh);

} // namespace quarvel
