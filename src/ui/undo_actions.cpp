#include "ui/undo_actions.h"

#include "core/document_history.h"

#include <QAction>
#include <QKeySequence>

namespace quarvel {

void setUndoShortcuts(QAction &undo, QAction &redo)
{
    undo.setShortcut(QKeySequence::Undo);
    redo.setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
}

void followHistory(QAction &undo, QAction &redo, const DocumentHistory *history)
{
    const bool canUndo = history && history->canUndo();
    const bool canRedo = history && history->canRedo();
    undo.setEnabled(canUndo);
    redo.setEnabled(canRedo);
    undo.setText(canUndo ? QStringLiteral("Undo ") + history->undoText() : QStringLiteral("Undo"));
    redo.setText(canRedo ? QStringLiteral("Redo ") + history->redoText() : QStringLiteral("Redo"));
}

} // namespace quarvel
