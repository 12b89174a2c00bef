/*
 * Exercises the Edit menu commands and the grid's clipboard and cell-editor paths through
 * UiFixture: copy, cut and paste in both paste modes, paste while a cell is being edited, the cell
 * editor's text limits, deleting and inserting rows, select all, sort, recalculation and clearing.
 * Each test starts its own fixture and fills cells with setCells or writes straight into the
 * document's table. It then triggers commands by name and reads back cells, the selection, the row
 * count, the clipboard and the prompt records. Clipboard text throughout uses TAB between cells
 * and CR after each row.
 */
#include "ui_fixture.h"

#include <QClipboard>
#include <QLineEdit>
#include <QGuiApplication>
#include <QMenu>
#include <QRegularExpression>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Scrolls the cell into view before measuring, so that rows far down, such as row 101, get a point
// inside the viewport.
QPoint cellCentre(DataGrid *grid, int row, int column)
{
    grid->scrollTo(grid->tableModel()->indexAt(row, column));
    return grid->visualRect(grid->tableModel()->indexAt(row, column)).center();
}

// A range chosen with the mouse: a click on one corner, a shift click on the other.
void selectCells(DataGrid *grid, int top, int left, int bottom, int right)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, top, left));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(grid, bottom, right));
}

// A widget's double click in QTest is the second press only.
void doubleClickCell(DataGrid *grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
}

QString clipboardText()
{
    return QGuiApplication::clipboard()->text();
}

// Cells 1 to 6 of a row with trailing empty cells dropped, so a check lists only up to the last
// filled cell and an empty row compares as an empty list.
QStringList rowTexts(const UiFixture &f, int row)
{
    QStringList texts;
    for (int c = 1; c <= 6; ++c)
        texts << f.cell(row, c);
    while (!texts.isEmpty() && texts.constLast().isEmpty())
        texts.removeLast();
    return texts;
}

} // namespace

class EditCommandsTest : public QObject
{
    Q_OBJECT

private slots:
    void copyWritesTabsAndCarriageReturns()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"a", "b"});
        f.setCells(2, {"c", "d"});
        selectCells(f.grid(), 1, 1, 2, 2);
        QCOMPARE(f.grid()->selection(), (CellRange{1, 1, 2, 2}));
        f.trigger("editCopy");
        // Cells are joined by TAB and every row, the last included, ends with CR.
        QCOMPARE(clipboardText(), QStringLiteral("a\tb\rc\td\r"));
        // Copying alone leaves the document unmodified.
        QVERIFY(!f.document().modified);

        // The shortcut on the grid, and the grid's pop-up menu, run the same command.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(f.grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(clipboardText(), QStringLiteral("a\tb\rc\td\r"));
        QGuiApplication::clipboard()->clear();
        QMenu *menu = f.active()->findChild<QMenu *>(QStringLiteral("dataGridMenu"));
        // Entry 1 of the pop-up menu is Copy, after Cut.
        menu->actions().at(1)->trigger();
        QCOMPARE(clipboardText(), QStringLiteral("a\tb\rc\td\r"));
    }

    void pasteFollowsTheMode_data()
    {
        QTest::addColumn<bool>("insert");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("row5");
        QTest::addColumn<QStringList>("row6");
        QTest::addColumn<QStringList>("row7");
        QTest::addColumn<int>("rows");
        const QStringList old5{"old5", "1", "2", "3"};
        const QStringList old6{"old6", "4", "5", "6"};
        // Inserting two rows at row 5 pushes old row 5 down to row 7 and grows the table from 102
        // to 104 rows.
        QTest::newRow("insert two rows") << true << "a\tb\rc\td\r" << QStringList{"a", "b"} << QStringList{"c", "d"}
                                         << old5 << 104;
        // CR LF line ends give the same result as CR.
        QTest::newRow("insert with CR LF") << true << "a\tb\r\nc\td\r\n" << QStringList{"a", "b"}
                                           << QStringList{"c", "d"} << old5 << 104;
        // A single row in insert mode overwrites in place: the pasted cells replace the first two,
        // the rest of the row and row 6 stay, and the row count does not change.
        QTest::newRow("insert one row overwrites") << true << "x\ty\r" << QStringList{"x", "y", "2", "3"} << old6
                                                   << QStringList{} << 102;
        // Overwrite writes only the pasted cells; columns 3 and 4 keep their old values.
        QTest::newRow("overwrite two rows") << false << "a\tb\rc\td\r" << QStringList{"a", "b", "2", "3"}
                                            << QStringList{"c", "d", "5", "6"} << QStringList{} << 102;
        // An empty field before a TAB leaves the cell under it unchanged, so row 6 keeps "old6"
        // and only its column 2 becomes "q".
        QTest::newRow("leading tab keeps the first cell")
            << false << "x\r\tq\r" << QStringList{"x", "1", "2", "3"} << QStringList{"old6", "q", "5", "6"}
            << QStringList{} << 102;
    }
    void pasteFollowsTheMode()
    {
        QFETCH(bool, insert);
        QFETCH(QString, text);
        QFETCH(QStringList, row5);
        QFETCH(QStringList, row6);
        QFETCH(QStringList, row7);
        QFETCH(int, rows);
        UiFixture f;
        MainWindow &window = f.start();
        f.setCells(5, {"old5", "1", "2", "3"});
        f.setCells(6, {"old6", "4", "5", "6"});
        // The paste mode is a window setting, chosen by its own command before the paste.
        f.trigger(insert ? "pasteInsert" : "pasteOverwrite");
        QCOMPARE(window.pasteMode(), insert ? PasteMode::Insert : PasteMode::Overwrite);
        // The paste starts at the clicked cell, row 5, column 1.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cellCentre(f.grid(), 5, 1));
        QGuiApplication::clipboard()->setText(text);
        f.trigger("editPaste");
        QCOMPARE(rowTexts(f, 5), row5);
        QCOMPARE(rowTexts(f, 6), row6);
        QCOMPARE(rowTexts(f, 7), row7);
        QCOMPARE(f.document().table.rowCount(), rows);
        QVERIFY(f.document().modified);
        QCOMPARE(f.grid()->mode(), DataGrid::Mode::Selection);
    }

    // Ctrl+V is the Paste command also while a cell editor is open: the editor is committed first,
    // and the clipboard's rows and cells spread over the grid instead of filling one cell.
    void pasteShortcutWhileEditing_data()
    {
        QTest::addColumn<bool>("typedThenTab");
        QTest::addColumn<int>("column");
        QTest::newRow("double-clicked cell") << false << 1;
        QTest::newRow("typed a value, then Tab") << true << 2;
    }
    void pasteShortcutWhileEditing()
    {
        QFETCH(bool, typedThenTab);
        QFETCH(int, column);
        UiFixture f;
        MainWindow &window = f.start();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DataGrid *grid = f.grid();
        f.trigger("pasteOverwrite");
        // Typing "G" and then Tab moves the open editor to column 2, so the paste starts there;
        // after a double click the editor stays in column 1.
        if (typedThenTab) {
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, 1, 1));
            QTest::keyClicks(grid, "G");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        } else {
            doubleClickCell(grid, 1, 1);
        }
        QVERIFY(grid->isEditing());
        QVERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        QGuiApplication::clipboard()->setText(QStringLiteral("x\ty\rz\tw\r"));
        // Ctrl+V goes to the editor, which has focus, yet it must run the Paste command.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QVERIFY(!grid->isEditing());
        QCOMPARE(grid->mode(), DataGrid::Mode::Selection);
        if (typedThenTab)
            QCOMPARE(f.cell(1, 1), QStringLiteral("G"));
        QCOMPARE(f.cell(1, column), QStringLiteral("x"));
        QCOMPARE(f.cell(1, column + 1), QStringLiteral("y"));
        QCOMPARE(f.cell(2, column), QStringLiteral("z"));
        QCOMPARE(f.cell(2, column + 1), QStringLiteral("w"));
        // No cell may hold a TAB, CR or LF, which would mean the clipboard text had gone whole
        // into one cell.
        for (int r = 1; r <= 3; ++r) {
            for (int c = 1; c <= 6; ++c)
                QVERIFY(!f.cell(r, c).contains(QRegularExpression(QStringLiteral("[\\t\\r\\n]"))));
        }
    }

    // What reaches the cell editor itself (its own menu, a middle click, a drop, a long line) stays
    // one cell's text: no TAB, CR or LF, and a line of a million characters is cut at once.
    void cellEditorKeepsOneCellsText_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("cell");
        // Separators are dropped and the pieces joined into one cell's text.
        QTest::newRow("rows and cells") << "x\ty\rz\tw\r" << "xyzw";
        QTest::newRow("a value copied with its line end") << "Quartz\r\n" << "Quartz";
        // The explicit length 7 keeps the NUL and the characters after it in the string.
        QTest::newRow("binary junk") << QString::fromLatin1("a\0b\x01\x1f\x7f" "c", 7) << "abc";
        QTest::newRow("a million characters") << QString(1000000, QLatin1Char('m'))
                                                << QString(DataGrid::kCellTextLimit, QLatin1Char('m'));
    }
    void cellEditorKeepsOneCellsText()
    {
        QFETCH(QString, clipboard);
        QFETCH(QString, cell);
        UiFixture f;
        MainWindow &window = f.start();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DataGrid *grid = f.grid();
        doubleClickCell(grid, 3, 1);
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QGuiApplication::clipboard()->setText(clipboard);
        // QLineEdit::paste, as the editor's own menu runs it, rather than the grid's Paste
        // command.
        editor->paste();
        QCOMPARE(editor->text(), cell);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(f.cell(3, 1), cell);
        // Nothing spilled into the row below.
        QCOMPARE(f.cell(4, 1), QString());
    }

    // A cell that already holds more than the editor takes is not cut by opening it.
    void openingALongCellKeepsItWhole()
    {
        UiFixture f;
        MainWindow &window = f.start();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // 100 characters over the editor's limit.
        const QString longLabel(DataGrid::kCellTextLimit + 100, QLatin1Char('L'));
        f.setCells(2, {longLabel});
        doubleClickCell(f.grid(), 2, 1);
        QVERIFY(f.grid()->isEditing());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        // Closing the editor with nothing changed leaves the full text in place.
        QCOMPARE(f.cell(2, 1), longLabel);
    }

    void pasteWithoutTextEmptiesTheCell()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"x", "y"});
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cellCentre(f.grid(), 1, 1));
        // An empty clipboard empties just the current cell; column 2 keeps "y".
        QGuiApplication::clipboard()->clear();
        f.trigger("editPaste");
        QCOMPARE(rowTexts(f, 1), (QStringList{"", "y"}));
    }

    void pasteBelowTheLastRowGrowsTheGrid()
    {
        UiFixture f;
        f.start();
        // Row 101 is the last row of a new document. The three pasted rows fill rows 101–103, the
        // table grows to 105 rows, and row 104 stays empty.
        QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, cellCentre(f.grid(), 101, 1));
        f.trigger("pasteOverwrite");
        QGuiApplication::clipboard()->setText(QStringLiteral("p\t1\rq\t2\rr\t3\r"));
        f.trigger("editPaste");
        QCOMPARE(f.cell(103, 1), QStringLiteral("r"));
        QCOMPARE(f.document().table.rowCount(), 105);
        QVERIFY(rowTexts(f, 104).isEmpty());
    }

    void largeSelectionsTravelWhole()
    {
        UiFixture f;
        f.start();
        // Enough rows that the copied text runs past 200,000 characters.
        constexpr int kRows = 30'000;
        Document &document = f.document();
        document.table.setRowCount(kRows + 2);
        for (int r = 1; r <= kRows; ++r)
            document.table.setCell(r, 1, QStringLiteral("group %1").arg(r));
        // The table was filled directly, so the grid is told it was reset.
        document.changes.tableReset();
        f.trigger("editSelectAll");
        f.trigger("editCopy");
        const QString copied = clipboardText();
        QVERIFY(copied.size() > 200'000);
        // One CR per copied row: all 30,000 rows travel, and the title row is not among them.
        QCOMPARE(copied.count(QLatin1Char('\r')), kRows);

        // A new document in overwrite mode; the paste fills the rows from the top and grows the
        // table to the same kRows + 2.
        f.trigger("fileNew");
        f.trigger("pasteOverwrite");
        f.trigger("editPaste");
        QCOMPARE(f.cell(kRows, 1), QStringLiteral("group %1").arg(kRows));
        QCOMPARE(f.document().table.rowCount(), kRows + 2);

        // One long line is one cell, cut to what a cell editor takes.
        QGuiApplication::clipboard()->setText(QString(100'000, QLatin1Char('z')));
        // A line with no TAB or CR is one cell, cut to kCellTextLimit characters, and row 2 stays
        // empty.
        f.grid()->setCurrentCell(1, 6);
        f.trigger("editPaste");
        QCOMPARE(f.cell(1, 6), QString(DataGrid::kCellTextLimit, QLatin1Char('z')));
        QCOMPARE(f.cell(2, 6), QString());
    }

    void cutRemovesWholeRowsOrEmptiesCells()
    {
        UiFixture f;
        f.start();
        for (int r = 1; r <= 4; ++r)
            f.setCells(r, {QStringLiteral("g%1").arg(r), "1", "2", "3", "", QStringLiteral("s%1").arg(r)});
        // Columns 1–6 cover rows 2 and 3 whole, so Cut removes the rows and row 4 moves up to row
        // 2.
        selectCells(f.grid(), 2, 1, 3, 6);
        f.trigger("editCut");
        // The empty column 5 still gets its TAB in the copied text.
        QCOMPARE(clipboardText(), QStringLiteral("g2\t1\t2\t3\t\ts2\rg3\t1\t2\t3\t\ts3\r"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("g4"));
        QCOMPARE(f.document().table.rowCount(), 102);
        QCOMPARE(f.grid()->selection(), CellRange::cell(1, 1));
        QVERIFY(f.document().modified);

        // Only part of two rows is selected, so the cells are emptied and the rows stay.
        selectCells(f.grid(), 1, 2, 2, 3);
        f.trigger("editCut");
        QCOMPARE(rowTexts(f, 1), (QStringList{"g1", "", "", "3", "", "s1"}));
        QCOMPARE(rowTexts(f, 2), (QStringList{"g4", "", "", "3", "", "s4"}));
        // The same range stays selected; CellRange lists left, top, right, bottom, so {2, 1, 3, 2}
        // is columns 2–3 of rows 1–2.
        QCOMPARE(f.grid()->selection(), (CellRange{2, 1, 3, 2}));
    }

    void deleteRowsKeepsAtLeast101()
    {
        UiFixture f;
        f.start();
        Document &document = f.document();
        document.table.setRowCount(120);
        for (int r = 1; r < 120; ++r)
            document.table.setCell(r, 1, QString::number(r));
        document.changes.tableReset();
        // A selection in column 2 alone still deletes rows 3–5 whole, so row 3 now holds "6".
        selectCells(f.grid(), 3, 2, 5, 2);
        f.trigger("deleteRows");
        QCOMPARE(f.cell(3, 1), QStringLiteral("6"));
        QCOMPARE(document.table.rowCount(), 118);
        // The selection's left edge goes back to column 1.
        QCOMPARE(f.grid()->selection().left, 1);

        f.trigger("fileNew");
        selectCells(f.grid(), 1, 1, 4, 1);
        f.trigger("deleteRows");
        // Deleting from a new document stops at 101 rows.
        QCOMPARE(f.document().table.rowCount(), 101);
    }

    void selectAllCoversTheDataColumns()
    {
        UiFixture f;
        f.start();
        // Only column 6 is filled, so select all ignores it and keeps the current cell as the
        // selection.
        f.setCells(3, {"", "", "", "", "", "only a label"});
        f.grid()->setCurrentCell(2, 2);
        f.trigger("editSelectAll");
        QCOMPARE(f.grid()->selection(), CellRange::cell(2, 2));
        f.setCells(7, {"", "", "5"});
        f.trigger("editSelectAll");
        // With a value in row 7, column 3, the selection spans columns 1–5 down to row 7.
        QCOMPARE(f.grid()->selection(), (CellRange{1, 1, 5, 7}));
    }

    // Undo takes a sort back, so it asks nothing.
    void sortOrdersByGroupWithoutAsking()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"b", "1", "2", "3"});
        f.setCells(2, {"A", "1", "2", "3"});
        f.setCells(3, {"a", "1", "2", "3"});
        // Row 4 is empty and sorts last.
        f.setCells(5, {"B", "1", "2", "3"});
        f.trigger("sortData");
        QCOMPARE(f.prompt.texts(), QStringList());
        QStringList order;
        for (int r = 1; r <= 5; ++r)
            order << f.cell(r, 1);
        // Letter case does not separate groups: "a" and "A" take the first two places and "b" and
        // "B" the next two, in either order.
        QVERIFY(order.indexOf("a") < 2 && order.indexOf("A") < 2);
        QVERIFY(order.indexOf("b") >= 2 && order.indexOf("B") >= 2 && order.indexOf("B") < 4);
        QVERIFY(order.at(4).isEmpty());
        QVERIFY(f.document().modified);
    }

    // A user under LANG=C.UTF-8, the default of many Linux machines and containers.
    void sortIgnoresCaseUnderTheCLocale()
    {
        UiFixture f;
        // The window is built by hand with a C-locale UserLocale instead of through start(), then
        // shown and started.
        f.window = std::make_unique<MainWindow>(f.prompt, f.dialogs, UserLocale('.', QLocale::c()));
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        f.window->startUp({});
        f.setCells(1, {"b", "1", "2", "3"});
        f.setCells(2, {"A", "1", "2", "3"});
        f.setCells(3, {"a", "1", "2", "3"});
        f.setCells(4, {"B", "1", "2", "3"});
        // Answers yes to any question the sort asks.
        f.prompt.answers = {true};
        f.trigger("sortData");
        QStringList order;
        for (int r = 1; r <= 4; ++r)
            order << f.cell(r, 1);
        // Rows that are equal when case is ignored keep their earlier order: A (row 2) comes
        // before a (row 3), and b (row 1) before B (row 4).
        QCOMPARE(order, (QStringList{"A", "a", "b", "B"}));
    }

    void recalculateMakesPercentagesAndStopsAtAnError()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"G", "1", "1", "2"});
        f.setCells(2, {"G", "x", "1", "2"});
        f.setCells(3, {"G", "2", "1", "1"});
        f.setCells(4, {"not a group", "5", "5", "5"});
        // The groups are built before recalculating, and the second part of the test relies on
        // that moment.
        f.trigger("editUpdateTriangle");
        // No question: Undo takes it back.
        f.trigger("editRecalculate");
        // Row 2 stops the run with one Warning; row 1 before it is converted and row 3 after it is
        // not.
        QCOMPARE(f.prompt.messages.size(), 1);
        QCOMPARE(f.prompt.messages.at(0).caption, QStringLiteral("Warning"));
        // 1, 1 and 2 sum to 4, giving 25, 25 and 50 per cent.
        QCOMPARE(rowTexts(f, 1), (QStringList{"G", "25", "25", "50"}));
        QCOMPARE(rowTexts(f, 3), (QStringList{"G", "2", "1", "1"}));
        // The rows it repaired are saved, so closing must ask.
        QVERIFY(f.document().modified);

        f.prompt.messages.clear();
        f.setCells(2, {"G", "3", "3", "4"});
        // Typed since the groups were last built, so not a group yet.
        f.setCells(4, {"new label", "5", "5", "5"});
        f.trigger("editRecalculate");
        QCOMPARE(f.prompt.texts(), QStringList());
        // 3, 3 and 4 sum to 10, giving 30, 30, 40; row 3's 2, 1 and 1 sum to 4, giving 50, 25, 25.
        QCOMPARE(rowTexts(f, 2), (QStringList{"G", "30", "30", "40"}));
        QCOMPARE(rowTexts(f, 3), (QStringList{"G", "50", "25", "25"}));
        QCOMPARE(rowTexts(f, 4), (QStringList{"new label", "5", "5", "5"}));
    }

    void insertRowOpensAnEmptyRowAtTheCursor()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"one"});
        f.setCells(2, {"two"});
        // The cursor's column does not matter; a whole empty row opens at row 2.
        f.grid()->setCurrentCell(2, 3);
        f.trigger("insertRow");
        QCOMPARE(f.cell(1, 1), QStringLiteral("one"));
        QVERIFY(f.cell(2, 1).isEmpty());
        QCOMPARE(f.cell(3, 1), QStringLiteral("two"));
        QCOMPARE(f.document().table.rowCount(), 104);
        QVERIFY(f.document().modified);
    }

    void clearEmptiesTheSelectionAndEvaluates()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"G", "20", "30", "50"});
        f.setCells(2, {"G", "20", "30", "50"});
        f.trigger("editUpdateTriangle");
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 2"));
        // Columns 2–4 of row 2, its three numbers.
        selectCells(f.grid(), 2, 2, 2, 4);
        f.trigger("clearCells");
        QCOMPARE(rowTexts(f, 2), QStringList{"G"});
        // Clearing evaluates at once: row 2 no longer counts.
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 1"));
        QVERIFY(f.document().modified);
    }
};

QTEST_MAIN(EditCommandsTest)
#include "edit_commands_test.moc"
