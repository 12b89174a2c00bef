#pragma once

class QAction;

namespace quarvel {

class DocumentHistory;

// Undo's and Redo's keys, the same on the main window's Edit menu and in the image window:
// Ctrl+Z; Ctrl+Y and Ctrl+Shift+Z.
void setUndoShortcuts(QAction &undo, QAction &redo);

// The actions named after the steps they would take ("Undo Paste", "Redo Move legend") and
// enabled only where there is one; plain and disabled without a history.
void followHistory(QAction &undo, QAction &redo, const DocumentHistory *history);

} // namespace quarvel
