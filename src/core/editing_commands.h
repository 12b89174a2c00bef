#pragma once

#include "core/document.h"
#include "core/table_editing.h"
#include "core/user_prompt.h"

#include <QString>

// The editing operations of table_editing.h as commands on the document's history: each does what
// the plain operation does, refreshes as it does, and pushes one command that takes it back. One
// that changes nothing pushes nothing and leaves the modified flag as it was. Sort data and
// Recalculate ask no confirmation here: they can be undone.
namespace quarvel::undoable {

// The commands' names, which the windows translate for the Undo and Redo captions.
inline const QString kTypingName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Typing"));
inline const QString kCutName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Cut"));
inline const QString kPasteName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Paste"));
inline const QString kInsertRowName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Insert row"));
inline const QString kClearCellsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Clear cells"));
inline const QString kDeleteRowsName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Delete rows"));
inline const QString kSortDataName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Sort data"));
inline const QString kRecalculateName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Recalculate"));
inline const QString kMoveColumnName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Move column"));
inline const QString kMoveRowName = QStringLiteral(QT_TRANSLATE_NOOP("UndoCommand", "Move row"));

void setCellText(Document &document, int row, int column, QStringView text);
CutResult cutSelection(Document &document, const CellRange &selection);
PasteResult pasteText(Document &document, QStringView text, const CellRange &selection, PasteMode mode);
void insertRowAtCursor(Document &document, int currentRow);
void clearCells(Document &document, const CellRange &selection);
CellRange deleteRows(Document &document, const CellRange &selection, int currentRow);
void sortData(Document &document, int threads = 0);
// Also an error stop is a command: the rows before it keep their new values until it is undone.
RecalculateResult recalculate(Document &document, UserPrompt &prompt);
// Unlike the plain moves, these mark the document modified: Save writes the new order.
void moveColumn(Document &document, int from, int to);
void moveRow(Document &document, int from, int to);

} // namespace quarvel::undoable
