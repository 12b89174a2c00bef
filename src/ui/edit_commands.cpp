#include "core/editing_commands.h"
#include "core/table_editing.h"
#include "ui/data_grid.h"
#include "ui/data_window.h"
#include "ui/main_window.h"
#include "ui/message_box_prompt.h"

#include <QClipboard>
#include <QGuiApplication>

#include <algorithm>

namespace quarvel {

namespace {

// The active window's grid with an open cell editor committed first, so that a command from the
// menu sees what the user typed.
DataGrid *readyGrid(DataWindow *window)
{
    if (!window)
        return nullptr;
    window->dataGrid()->finishEditing();
    return window->dataGrid();
}

// The clipboard's cells as a cell may hold them: at most limit characters each and no control
// characters but the TABs and line ends that separate them. A single line of a million characters
// would otherwise become one cell that every repaint of the grid lays out whole.
QString pastedCells(const QString &text, int limit)
{
    QString cells;
    cells.reserve(std::min<qsizetype>(text.size(), 1 << 20));
    int inCell = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t') || c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            inCell = 0;
            cells += c;
        } else if (c.category() != QChar::Other_Control && inCell < limit) {
            ++inCell;
            cells += c;
        }
    }
    return cells;
}

} // namespace

void MainWindow::editUndo()
{
    DataWindow *window = activeDataWindow();
    if (readyGrid(window))
        window->document().history.undo();
}

void MainWindow::editRedo()
{
    DataWindow *window = activeDataWindow();
    if (readyGrid(window))
        window->document().history.redo();
}

void MainWindow::editCut()
{
    DataWindow *window = activeDataWindow();
    DataGrid *grid = readyGrid(window);
    if (!grid)
        return;
    const CutResult result = undoable::cutSelection(window->document(), grid->selection());
    QGuiApplication::clipboard()->setText(result.text);
    grid->select(result.selection);
}

void MainWindow::editCopy()
{
    DataWindow *window = activeDataWindow();
    DataGrid *grid = readyGrid(window);
    if (!grid)
        return;
    QGuiApplication::clipboard()->setText(selectionText(window->document().table, grid->selection()));
}

void MainWindow::editPaste()
{
    DataWindow *window = activeDataWindow();
    DataGrid *grid = readyGrid(window);
    if (!grid)
        return;
    // No text on the clipboard reads as an empty text, which empties the top-left cell.
    const QString text = pastedCells(QGuiApplication::clipboard()->text(), DataGrid::kCellTextLimit);
    undoable::pasteText(window->document(), text, grid->selection(), m_pasteMode);
    grid->setMode(DataGrid::Mode::Selection);
}

void MainWindow::editSelectAll()
{
    DataWindow *window = activeDataWindow();
    DataGrid *grid = readyGrid(window);
    if (!grid)
        return;
    if (const std::optional<CellRange> range = selectAllRange(window->document().table))
        grid->select(*range);
}

void MainWindow::insertRowAtCursor()
{
    DataWindow *window = activeDataWindow();
    if (DataGrid *grid = readyGrid(window))
        undoable::insertRowAtCursor(window->document(), grid->currentRow());
}

void MainWindow::clearSelectedCells()
{
    DataWindow *window = activeDataWindow();
    if (DataGrid *grid = readyGrid(window))
        undoable::clearCells(window->document(), grid->selection());
}

void MainWindow::deleteSelectedRows()
{
    DataWindow *window = activeDataWindow();
    DataGrid *grid = readyGrid(window);
    if (!grid)
        return;
    const CellRange after = undoable::deleteRows(window->document(), grid->selection(), grid->currentRow());
    grid->setCurrentCell(after.top, after.left);
}

void MainWindow::sortData()
{
    DataWindow *window = activeDataWindow();
    // No question: Undo takes the sort back.
    if (readyGrid(window))
        undoable::sortData(window->document());
}

void MainWindow::editRecalculate()
{
    DataWindow *window = activeDataWindow();
    if (!readyGrid(window))
        return;
    // The error is shown here, with the row it stopped at.
    struct RowPrompt final : UserPrompt
    {
        UserPrompt &prompt;
        explicit RowPrompt(UserPrompt &p) : prompt(p) {}
        bool askOkCancel(const QString &text, const QString &caption) override
        {
            return prompt.askOkCancel(text, caption);
        }
        void warn(const QString &, const QString &) override {}
    } rowPrompt(m_prompt);
    const RecalculateResult result = undoable::recalculate(window->document(), rowPrompt);
    if (result.stoppedAtRow > 0)
        m_prompt.warn(translatedMessage(result.error) + QStringLiteral("\n\n")
                          + tr("Recalculate stopped at row %1: the rows above it were recalculated, "
                               "this row and the rows below it were not.")
                                .arg(result.stoppedAtRow),
                      tr("Warning"));
}

void MainWindow::editUpdateTriangle()
{
    DataWindow *window = activeDataWindow();
    if (readyGrid(window))
        window->updateTriangle();
}

} // namespace quarvel
