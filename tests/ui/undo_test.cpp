// Undo and Redo of the data grid's commands, driven through the menus, keys and headers: each
// command taken back writes the file it wrote before, made again the file it wrote after, and the
// modified mark, the close question and the Edit menu's captions follow.

#include "ui_fixture.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <functional>

using namespace quarvel;
using namespace quarvel::test;

namespace {

using Step = std::function<void(UiFixture &)>;

void fillTable(UiFixture &f)
{
    f.setCells(1, {"b", "1", "2", "3", "", "first"});
    f.setCells(2, {"a", "2", "1", "1"});
    f.setCells(3, {"b", "3", "3", "4"});
    f.setCells(5, {"a", "1", "1", "8"});
    f.document().updateTriangle();
}

// Types a cell as the user does: the cursor there, the text, Return.
void typeCell(UiFixture &f, int row, int column, const QString &text)
{
    // The window is activated and waited on first, because QApplication::focusWidget below only
    // reports the editor once the window is active and the grid holds focus.
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    f.grid()->setFocus();
    f.grid()->setCurrentCell(row, column);
    // The first key opens the cell's editor, which takes the rest.
    QTest::keyClicks(f.grid(), text.left(1));
    // A failing QVERIFY or QCOMPARE here returns from this helper only; the test that called it
    // carries on with the failure recorded.
    QVERIFY(f.grid()->isEditing());
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Reading the cell back confirms that Return committed the edit, so the caller's Undo caption
    // and file checks start from a stored value.
    QCOMPARE(f.cell(row, column), text);
}

void pressUndo(UiFixture &f)
{
    // processEvents lets pending events run so the checks that follow see the Undo action's
    // enabled state and caption after the key.
    QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// Ctrl+Y and Ctrl+Shift+Z are both bound to Redo, as editMenuStartsWithUndoAndRedo checks; shifted
// picks the second so each binding gets exercised.
void pressRedo(UiFixture &f, bool shifted)
{
    if (shifted)
        QTest::keyClick(f.grid(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    else
        QTest::keyClick(f.grid(), Qt::Key_Y, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

} // namespace

// QTest::addColumn<Step> and QFETCH both need the std::function type registered with the meta-type
// system.
Q_DECLARE_METATYPE(Step)

class UndoTest : public QObject
{
    Q_OBJECT

    void expectMark(UiFixture &f, bool modified)
    {
        // Both the document's own flag and the window title's modified state are compared, so one
        // cannot drift from the other.
        QCOMPARE(bool(f.document().modified), modified);
        QCOMPARE(f.active()->isWindowModified(), modified);
    }

private slots:
    // Each row pairs a command, run on the table from fillTable, with the name the Edit menu must
    // show after "Undo " and "Redo ".
    void commandsUndoAndRedoAsTheFileSaw_data()
    {
        QTest::addColumn<Step>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("typing a cell") << Step([](UiFixture &f) {
            typeCell(f, 2, 3, "42");
        }) << "Typing";
        QTest::newRow("paste, insert mode") << Step([](UiFixture &f) {
            // The clipboard holds two lines of four tab-separated fields, each ended by a carriage
            // return.
            QGuiApplication::clipboard()->setText(QStringLiteral("x\t1\t2\t3\ry\t4\t5\t6\r"));
            f.grid()->setCurrentCell(2, 1);
            QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
        }) << "Paste";
        QTest::newRow("paste, overwrite mode") << Step([](UiFixture &f) {
            // The clipboard and cursor match the insert-mode row, so pasteOverwrite is the only
            // difference between the two paste rows.
            f.trigger("pasteOverwrite");
            QGuiApplication::clipboard()->setText(QStringLiteral("x\t1\t2\t3\ry\t4\t5\t6\r"));
            f.grid()->setCurrentCell(2, 1);
            QTest::keyClick(f.grid(), Qt::Key_V, Qt::ControlModifier);
        }) << "Paste";
        QTest::newRow("cut") << Step([](UiFixture &f) {
            f.grid()->select({1, 2, 6, 3});
            QTest::keyClick(f.grid(), Qt::Key_X, Qt::ControlModifier);
        }) << "Cut";
        QTest::newRow("clear selected cells") << Step([](UiFixture &f) {
            f.grid()->select({2, 1, 3, 2});
            f.trigger("clearCells");
        }) << "Clear cells";
        QTest::newRow("insert row at cursor") << Step([](UiFixture &f) {
            f.grid()->setCurrentCell(2, 2);
            f.trigger("insertRow");
        }) << "Insert row";
        QTest::newRow("delete selected rows") << Step([](UiFixture &f) {
            f.grid()->select({1, 1, 2, 2});
            QTest::keyClick(f.grid(), Qt::Key_Delete);
        }) << "Delete rows";
        QTest::newRow("sort data") << Step([](UiFixture &f) { f.trigger("sortData"); }) << "Sort data";
        QTest::newRow("recalculate") << Step([](UiFixture &f) { f.trigger("editRecalculate"); }) << "Recalculate";
        QTest::newRow("column dropped") << Step([](UiFixture &f) {
            // moveSection on the header does what a header drag-and-drop does: visual column 3
            // goes to position 0.
            f.grid()->horizontalHeader()->moveSection(3, 0);
        }) << "Move column";
        QTest::newRow("row dropped") << Step([](UiFixture &f) {
            f.grid()->verticalHeader()->moveSection(0, 2);
        }) << "Move row";
        QTest::newRow("import text file") << Step([](UiFixture &f) {
            QFile file(f.path("import.txt"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("c\t5\t5\t5\nc\t6\t6\t6\n");
            file.close();
            // The file name goes into the fixture's dialog setting, and fileImport then reads that
            // path.
            f.dialogs.importFile = file.fileName();
            f.trigger("fileImport");
        }) << "Import text file";
    }
    // Every command must round-trip byte for byte. Undo must save exactly the bytes from before,
    // and Redo exactly the bytes from after. The modified mark also has to follow the saved state,
    // not just whether any edit was made.
    void commandsUndoAndRedoAsTheFileSaw()
    {
        QFETCH(Step, command);
        QFETCH(QString, name);
        UiFixture f;
        f.start();
        fillTable(f);
        QAction *undo = f.command("editUndo");
        QAction *redo = f.command("editRedo");
        QVERIFY(undo && redo);
        // saveAs returns the saved bytes and clears the modified mark, which expectMark confirms
        // just below.
        const QByteArray before = f.saveAs("before.qvd");
        expectMark(f, false);
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());

        command(f);
        QCoreApplication::processEvents();
        // No "can't be reversed" question, nor any other message.
        QCOMPARE(f.prompt.texts(), QStringList());
        expectMark(f, true);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), "Undo " + name);
        QVERIFY(!redo->isEnabled());
        const QByteArray after = f.saveAs("after.qvd");
        // Unless the command changes the file, the before and after comparisons further down would
        // pass without testing anything.
        QVERIFY(after != before);
        expectMark(f, false);

        pressUndo(f);
        expectMark(f, true); // differs from the file saved last
        QVERIFY(!undo->isEnabled());
        // With nothing left to undo, the caption drops the command name and reads just "Undo".
        QCOMPARE(undo->text(), QStringLiteral("Undo"));
        QVERIFY(redo->isEnabled());
        QCOMPARE(redo->text(), "Redo " + name);
        QCOMPARE(f.saveAs("undone.qvd"), before);

        pressRedo(f, false);
        expectMark(f, true);
        QVERIFY(!redo->isEnabled());
        QCOMPARE(f.saveAs("redone.qvd"), after);

        // Away from the saved state and back again: the mark and the close question follow.
        pressUndo(f);
        expectMark(f, true);
        // The prepared answer declines the close question, so the window must still be open
        // afterwards.
        f.prompt.answers = {false};
        f.trigger("windowClose");
        QCOMPARE(f.prompt.texts(), QStringList{"Data not Saved. Close anyway?"});
        QVERIFY(f.active());
        // Redoing lands back on the state saved as "after", which was the last save, so the mark
        // clears even though the history moved.
        pressRedo(f, true);
        expectMark(f, false);
        QCOMPARE(undo->text(), "Undo " + name);
        // The earlier message is cleared so that the next texts() call shows only what the second
        // close asks.
        f.prompt.messages.clear();
        f.trigger("windowClose");
        QCOMPARE(f.prompt.texts(), QStringList());
        // An unmodified window closes without a question, and with no document left, both actions
        // are disabled.
        QVERIFY(!f.active());
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
    }

    // An import stopped by a rejected line keeps the rows before it; Undo takes those back too.
    void undoAfterARejectedImportGivesBackTheFile()
    {
        UiFixture f;
        f.start();
        fillTable(f);
        const QByteArray before = f.saveAs("before.qvd");
        QFile file(f.path("bad.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("c\t5\t5\t5\nnot a row\n");
        file.close();
        f.dialogs.importFile = file.fileName();
        f.trigger("fileImport");
        // The rejected second line produces the failure message, but the first line's row is
        // already in the table, as cell(1, 1) shows.
        QCOMPARE(f.prompt.texts(), QStringList{kImportFailedMessage});
        QCOMPARE(f.cell(1, 1), QStringLiteral("c"));
        expectMark(f, true);
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Import text file"));
        pressUndo(f);
        // Undo returns to the state that was saved as "before", so the mark clears.
        expectMark(f, false);
        QCOMPARE(f.saveAs("undone.qvd"), before);
    }

    // The commands follow the active window: each document has its own history.
    void undoActsOnTheActiveDocument()
    {
        UiFixture f;
        f.start();
        DataWindow *first = f.active();
        typeCell(f, 1, 2, "7");
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Typing"));

        // fileNew opens a second window whose history starts empty, so Undo is disabled and
        // uncaptioned there.
        f.trigger("fileNew");
        DataWindow *second = f.active();
        QVERIFY(second != first);
        QVERIFY(!f.command("editUndo")->isEnabled());
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo"));

        typeCell(f, 1, 1, "x");
        f.grid()->select({1, 1, 1, 1});
        f.trigger("clearCells");
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Clear cells"));
        pressUndo(f);
        // Undo in the second window restores its cleared cell and leaves the first window's typed
        // "7" alone.
        QCOMPARE(f.cell(1, 1), QStringLiteral("x"));
        QCOMPARE(first->document().table.cell(1, 2), QStringLiteral("7"));

        // The first window is made active through its MDI sub-window, and processEvents lets the
        // actions pick up that window's history before the checks.
        f.window->findChild<QMdiArea *>()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCoreApplication::processEvents();
        QCOMPARE(f.active(), first);
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Typing"));
        QVERIFY(!f.command("editRedo")->isEnabled());
        // The action is triggered directly rather than through its key, and it acts on the newly
        // active first window only.
        f.trigger("editUndo");
        QVERIFY(first->document().table.cell(1, 2).isEmpty());
        QCOMPARE(second->document().table.cell(1, 1), QStringLiteral("x"));
        QCOMPARE(f.command("editRedo")->text(), QStringLiteral("Redo Typing"));
    }

    // Undo and Redo head the Edit menu, with the usual keys.
    void editMenuStartsWithUndoAndRedo()
    {
        UiFixture f;
        f.start();
        QAction *undo = f.command("editUndo");
        QAction *redo = f.command("editRedo");
        QCOMPARE(undo->shortcut(), QKeySequence(QKeySequence::Undo));
        // Redo carries both key sequences, in this order; pressRedo uses one or the other.
        QCOMPARE(redo->shortcuts(), (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                                         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
        const QList<QAction *> edit = f.window->findChild<QMenu *>(QStringLiteral("editMenu"))->actions();
        QCOMPARE(edit.at(0), undo);
        QCOMPARE(edit.at(1), redo);
        // Undo and Redo must be the first two Edit menu entries, followed by a separator.
        QVERIFY(edit.at(2)->isSeparator());
    }
};

QTEST_MAIN(UndoTest)
#include "undo_test.moc"
