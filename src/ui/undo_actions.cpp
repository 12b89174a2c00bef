#include "ui/undo_actions.h"

#include "core/document_history.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>

namespace quarvel {

namespace {

// The commands are named where they are made, in layers without translations; their names are
// marked for the "UndoCommand" context there and translated here, where they are shown.
QString commandName(const QString &name)
{
    return QCoreApplication::translate("UndoCommand", name.toUtf8().constData());
}

} // namespace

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
    undo.setText(canUndo ? QCoreApplication::translate("UndoActions", "Undo %1").arg(commandName(history->undoText()))
                         : QCoreApplication::translate("UndoActions", "Undo"));
    redo.setText(canRedo ? QCoreApplication::translate("UndoActions", "Redo %1").arg(commandName(history->redoText()))
                         : QCoreApplication::translate("UndoActions", "Redo"));
}

} // namespace quarvel
