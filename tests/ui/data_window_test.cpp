/*
 * Drives the data window of a started main window through UiFixture and checks what a user sees
 * and does there: how the window splits into grid, groups panel, thumbnail and file information,
 * the hints and menus, cell editing with mouse and keys, evaluation when focus leaves the grid,
 * column and row moves, import, the file information limit and a million-row table. Each test
 * builds its own fixture and calls start() before touching any window. It then reads results back
 * from the fixture's document, grid, status text and prompt records. The helpers turn grid cells
 * into viewport points and wait for the window to become active, which the keyboard tests need
 * before they type.
 */
#include "ui_fixture.h"

#include "files/text_import.h"
#include "render/document_drawing.h"
#include "ui/groups_panel.h"

#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QToolTip>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Centre of a cell in viewport coordinates, found through the grid's table model index; nothing is
// scrolled first, so callers here use cells near the top of the grid.
QPoint cellCentre(DataGrid *grid, int row, int column)
{
    return grid->visualRect(grid->tableModel()->indexAt(row, column)).center();
}

void clickCell(DataGrid *grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCentre(grid, row, column));
}

// Keyboard tests call this so that key clicks and focus changes go to the main window's widgets;
// QVERIFY records a failure if the window never becomes active.
void activate(MainWindow &window)
{
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
}

// Pending events are processed first so that a redraw queued by an earlier change reaches the
// thumbnail's pixmap before it is read.
QImage thumbnailImage(DataWindow *window)
{
    QCoreApplication::processEvents();
    return window->thumbnail()->pixmap().toImage();
}

} // namespace

class DataWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void layoutSplitsTheWindowInThirds()
    {
        // For 900×600 the grid takes the left two thirds (600 px) and the panel column takes the
        // right third (300 px). Down that column the tabs take 400 px, two thirds of the height,
        // and the remaining 200 px split into 160 for the thumbnail and 40 for the file
        // information.
        const DataWindow::Layout layout = DataWindow::layoutFor(QSize(900, 600));
        QCOMPARE(layout.grid, QRect(0, 0, 600, 600));
        QCOMPARE(layout.panel, QRect(600, 0, 300, 600));
        QCOMPARE(layout.tabs.height(), 400);
        QCOMPARE(layout.thumbnail, QRect(0, 400, 300, 160));
        QCOMPARE(layout.fileInformation, QRect(0, 560, 300, 40));
        // Truncated on integers: 601 / 3 = 200.
        QCOMPARE(DataWindow::layoutFor(QSize(901, 601)).thumbnail.height(), 160);

        // The same layout must hold for the live window, at whatever size the fixture gives it.
        UiFixture f;
        f.start();
        DataWindow *window = f.active();
        const DataWindow::Layout shown = DataWindow::layoutFor(window->size());
        QCOMPARE(f.grid()->geometry(), shown.grid);
        QCOMPARE(window->thumbnail()->height(), shown.thumbnail.height());
        QCOMPARE(window->fileInformation()->height(), shown.fileInformation.height());
    }

    void controlsCarryTheirHints()
    {
        UiFixture f;
        f.start();
        DataWindow *window = f.active();
        QCOMPARE(f.grid()->toolTip(), QStringLiteral("Double click to edit data, right click for edit menu"));
        QCOMPARE(window->thumbnail()->toolTip(), QStringLiteral("Double click to show the full image"));
        QCOMPARE(window->fileInformation()->toolTip(), QStringLiteral("File info here"));
        QTabBar *tabs = window->groupTabs();
        QCOMPARE(tabs->count(), 3);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Symbol"));
        QCOMPARE(tabs->tabText(2), QStringLiteral("Statistics"));
        QStringList items;
        // Separators are listed as "-", so the comparison checks the order and grouping of the
        // grid's pop-up menu as well as its texts.
        const QList<QAction *> actions = window->findChild<QMenu *>(QStringLiteral("dataGridMenu"))->actions();
        for (const QAction *action : actions)
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, (QStringList{"Cut", "Copy", "Paste", "-", "Update Triangle"}));
    }

    void statisticsTabWidensTheGroupsPanel()
    {
        UiFixture f;
        f.start();
        DataWindow *window = f.active();
        GroupsPanel *panel = window->findChild<GroupsPanel *>(QStringLiteral("groupsPanel"));
        QVERIFY(panel);
        // Four columns on the first tab; the statistics tab at index 2 adds two, and leaving it
        // takes them away again.
        QCOMPARE(panel->columnCount(), 4);
        window->groupTabs()->setCurrentIndex(2);
        QCOMPARE(panel->columnCount(), 6);
        window->groupTabs()->setCurrentIndex(1);
        QCOMPARE(panel->columnCount(), 4);
    }

    // In the maximised main window the statistics show the count and all four means side by side.
    void statisticsShowTheirMeansWithoutScrolling()
    {
        UiFixture f;
        MainWindow &main = f.start();
        // The no-scroll check relies on the maximised width of the window that start() shows.
        QVERIFY(main.isMaximized());
        // One valid sample, evaluated, gives the statistics a group with numbers to show.
        f.setCells(1, {"Granite", "20", "30", "50"});
        f.trigger("editUpdateTriangle");
        GroupsPanel *panel = f.active()->groupsPanel();
        f.active()->groupTabs()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QCOMPARE(panel->columnCount(), 6);
        // A scroll bar maximum of 0 means all six columns fit the viewport; the right edge of
        // column 5 confirms that the last one lies inside it.
        QCOMPARE(panel->horizontalScrollBar()->maximum(), 0);
        QVERIFY(panel->cellRect(5, 0).right() < panel->viewport()->width());
        QCOMPARE(panel->cellText(5, 0), QStringLiteral("Mean Down"));

        // Back on a four-column tab the columns take a quarter each, less one.
        f.active()->groupTabs()->setCurrentIndex(0);
        // For a viewport 800 px wide this is 800 / 4 − 1 = 199 px.
        QCOMPARE(panel->columnWidth(0), panel->viewport()->width() / 4 - 1);
    }

    // A column title or status text cut off by its section shows whole when the mouse rests on
    // it; one that fits leaves the grid's own hint.
    void cutHeaderTextsShowWholeAsTooltips()
    {
        UiFixture f;
        MainWindow &main = f.start();
        activate(main);
        const QString longTitle = QStringLiteral("Sample label of the thin section under the microscope");
        // Row 0 of the table holds the column titles, so this replaces the title of grid column 6;
        // the change is reported through document.changes so that the grid shows it.
        f.document().table.setCell(0, 6, longTitle);
        f.document().changes.cellsChanged({0, 0, 6, 0});
        // "x" in a number column makes row 1 invalid, and the evaluation writes "Number error"
        // into its status in column 0, which the row header shows.
        f.setCells(1, {"Granite", "x", "30", "50"});
        f.trigger("editUpdateTriangle");
        QCOMPARE(f.cell(1, 0), QStringLiteral("Number error"));
        DataGrid *grid = f.grid();
        QHeaderView *columns = grid->horizontalHeader();
        QHeaderView *rows = grid->verticalHeader();
        QCoreApplication::processEvents();
        // A picture of the cut titles is saved only when the grab folder variable is set.
        if (const QString folder = qEnvironmentVariable("QUARVEL_UI_GRABS"); !folder.isEmpty())
            QVERIFY(grid->grab().save(folder + QStringLiteral("/cut_titles.png")));

        // Hides any tooltip left from the previous probe and waits until it is gone, then sends a
        // tooltip help event at the point on the header's viewport. It returns the shown text or
        // an empty string; if the old tooltip never goes away, it returns a marker text so that
        // the comparison fails with a readable value.
        const auto tipAt = [](QHeaderView *header, QPoint at) {
            QToolTip::hideText();
            if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
                return QStringLiteral("(the last tooltip stayed)");
            QHelpEvent help(QEvent::ToolTip, at, header->viewport()->mapToGlobal(at));
            QApplication::sendEvent(header->viewport(), &help);
            return QToolTip::isVisible() ? QToolTip::text() : QString();
        };
        const int sampleLabel = 5; // view section of grid column 6
        // Precondition: the long title is wider than its section, so it really is cut.
        QVERIFY(columns->sectionSize(sampleLabel) < columns->fontMetrics().horizontalAdvance(longTitle));
        const QPoint onTitle(columns->sectionViewportPosition(sampleLabel) + 5, columns->height() / 2);
        QCOMPARE(tipAt(columns, onTitle), longTitle);
        const QPoint onLeft(columns->sectionViewportPosition(2) + 5, columns->height() / 2);
        // The "Left" title fits its section, so its own text must not come up as a tooltip.
        QVERIFY(tipAt(columns, onLeft) != QStringLiteral("Left"));
        // The status column is narrower than its text and the label's margins.
        const int margins = 2 * rows->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, rows);
        QVERIFY(rows->width() < rows->fontMetrics().horizontalAdvance(QStringLiteral("Number error")) + margins);
        // A point 5 px into the first row's header section, which shows row 1's status.
        const QPoint onStatus(5, rows->sectionViewportPosition(0) + 5);
        QCOMPARE(tipAt(rows, onStatus), QStringLiteral("Number error"));
        QToolTip::hideText();
    }

    void typingADigitEditsTheCellAndMarksModified()
    {
        UiFixture f;
        MainWindow &main = f.start();
        activate(main);
        DataGrid *grid = f.grid();
        // A single click selects a cell without opening an editor.
        clickCell(grid, 1, 2);
        QCOMPARE(grid->mode(), DataGrid::Mode::Selection);
        // A printable key in Selection mode opens the editor with that key as its first character,
        // so the editor starts with "7" and not the cell's old text.
        QTest::keyClick(grid, Qt::Key_7);
        QCOMPARE(grid->mode(), DataGrid::Mode::Editing);
        QVERIFY(grid->isEditing());
        auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("7"));
        QTest::keyClicks(editor, ".5");
        // A single click ends the editing mode; the cell keeps what was typed.
        clickCell(grid, 3, 3);
        QCOMPARE(grid->mode(), DataGrid::Mode::Selection);
        QCOMPARE(f.cell(1, 2), QStringLiteral("7.5"));
        QVERIFY(f.document().modified);
    }

    void closingWhileEditingKeepsTheTypedText()
    {
        UiFixture f;
        MainWindow &main = f.start();
        activate(main);
        DataGrid *grid = f.grid();
        clickCell(grid, 2, 1);
        // The first key opens the editor; the rest is typed into the editor, which now has focus.
        QTest::keyClick(grid, 'R');
        QTest::keyClicks(QApplication::focusWidget(), "ock");
        QVERIFY(grid->isEditing());
        // The close question is answered No, so the window stays open with its cells.
        f.prompt.answers = {false};
        f.trigger("windowClose");
        // The open editor counts as a change: the user is asked, and Cancel keeps the text.
        QCOMPARE(f.prompt.texts(), QStringList{"Data not Saved. Close anyway?"});
        QCOMPARE(f.cell(2, 1), QStringLiteral("Rock"));
    }

    void leavingTheGridEvaluates()
    {
        UiFixture f;
        MainWindow &main = f.start();
        activate(main);
        DataGrid *grid = f.grid();
        const QImage before = thumbnailImage(f.active());
        clickCell(grid, 1, 1);
        // Row 1 becomes G, 20, 30, 50: each Tab moves the open editor to the next column, which is
        // why each part is typed into whatever widget has focus.
        QTest::keyClicks(grid, "G");
        for (const char *part : {"20", "30", "50"}) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), part);
        }
        clickCell(grid, 2, 1);
        clickCell(grid, 2, 1);
        // Row 2 gets the group "H" and "abc" where a number belongs, which makes it invalid.
        QTest::keyClicks(grid, "H");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), "abc");
        // While an editor is still open nothing has been evaluated, so the count is still 0.
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 0"));

        // Moving focus from the grid to the file information box ends editing and evaluates: the
        // last typed 50 is stored, and row 1 counts as valid.
        f.active()->fileInformation()->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        QCOMPARE(f.cell(1, 4), QStringLiteral("50"));
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 1"));
        QHeaderView *status = grid->verticalHeader();
        // Header section 0 is data row 1, because the grid's model leaves out table row 0, as the
        // counts in the million-row test show. A valid row's status shows its number; row 2's
        // status shows the error.
        QCOMPARE(status->model()->headerData(0, Qt::Vertical).toString(), QStringLiteral("1"));
        QCOMPARE(status->model()->headerData(1, Qt::Vertical).toString(), QStringLiteral("Number error"));
        QCOMPARE(f.document().groupList.size(), 2);
        // The evaluation also redrew the thumbnail.
        QVERIFY(thumbnailImage(f.active()) != before);
    }

    // The thumbnail keeps its density and contours between redraws that leave the samples alone
    // and works them out again after an evaluation; either way it is the document's own picture.
    void theThumbnailKeepsItsContoursUntilTheSamplesChange()
    {
        UiFixture f;
        f.start();
        Document &document = f.document();
        // The title row, 400 sample rows and one row after them.
        document.table.setRowCount(402);
        for (int row = 1; row <= 400; ++row) {
            // Odd rows are group A, with the first number raised by 30 so the two groups sit
            // apart; k and the multiples of 7 and 13 spread the values so that density and
            // contours have something to estimate.
            const int k = row % 20;
            document.table.setCell(row, 1, row % 2 ? QStringLiteral("A") : QStringLiteral("B"));
            document.table.setCell(row, 2, QString::number(20 + k + (row % 2) * 30));
            document.table.setCell(row, 3, QString::number(30 + (row * 7) % 25));
            document.table.setCell(row, 4, QString::number(25 + (row * 13) % 30));
        }
        document.density.view = DensitySettings::View::UnderSymbols;
        document.contours.on = true;
        document.updateTriangle();
        // Draws the document's thumbnail afresh into an image with the shown size and pixel ratio,
        // then converts it to the shown format, so the two images compare pixel for pixel.
        const auto fresh = [&] {
            const QImage shown = thumbnailImage(f.active());
            QImage image(shown.size(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(shown.devicePixelRatio());
            drawThumbnail(document, image);
            return image.convertToFormat(shown.format());
        };
        // The counters record how often the cache estimated contours and counted densities; later
        // checks compare them across redraws.
        const DrawingCache &cache = f.active()->thumbnailCache();
        QCOMPARE(thumbnailImage(f.active()), fresh());
        const int estimates = cache.contourEstimates();
        const int countings = cache.densityCountings();
        QVERIFY(estimates >= 1 && countings >= 1);

        // A redraw with unchanged samples must reuse the cached results, so both counters stay as
        // they were.
        document.drawThumbnail();
        QCOMPARE(thumbnailImage(f.active()), fresh());
        QCOMPARE(cache.contourEstimates(), estimates);
        QCOMPARE(cache.densityCountings(), countings);

        // Every odd row, all of group A, gets 80 in column 2; the samples change, so the next
        // evaluation estimates the contours once more.
        for (int row = 1; row <= 400; row += 2)
            document.table.setCell(row, 2, QStringLiteral("80"));
        document.updateTriangle();
        const QImage edited = thumbnailImage(f.active());
        QCOMPARE(edited, fresh());
        QCOMPARE(cache.contourEstimates(), estimates + 1);
    }

    void movingAColumnMovesItsCellsAndTheColumnMap()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"G", "20", "30", "50", "", "first"});
        DataGrid *grid = f.grid();
        QHeaderView *titles = grid->horizontalHeader();
        // What the header does when the user drops the sample label column on grid column 2.
        titles->moveSection(5, 1);
        // The cells moved, not just the header: the sample label title and row 1's "first" are now
        // in grid column 2, and the old column 2 values have moved one to the right.
        QCOMPARE(f.cell(0, 2), QStringLiteral("Sample label"));
        QCOMPARE(f.cell(1, 2), QStringLiteral("first"));
        QCOMPARE(f.cell(1, 3), QStringLiteral("20"));
        // Entry i is where original column i+1 now stands: column 1 stays at 1, columns 2–5 move
        // to 3–6, and column 6 moves to 2.
        const std::array<std::int32_t, 6> expected{1, 3, 4, 5, 6, 2};
        QCOMPARE(f.document().dataSettings.columnPositions, expected);
        // The header's own mapping is back to identity because the cells themselves were moved.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(titles->logicalIndex(i), i);
        // Save writes the new order, so closing must ask.
        QVERIFY(f.document().modified);
        // Row 1 still evaluates as one sample after the move.
        f.trigger("editUpdateTriangle");
        QCOMPARE(f.document().samples.size(), std::size_t{1});
    }

    void movingARowChangesOnlyTheOrder()
    {
        UiFixture f;
        f.start();
        f.setCells(1, {"A", "1", "2", "3"});
        f.setCells(2, {"B", "1", "2", "3"});
        f.setCells(3, {"C", "1", "2", "3"});
        // Moves view section 0 (data row 1) to section 2 (row 3); rows 2 and 3 move up one place.
        f.grid()->verticalHeader()->moveSection(0, 2);
        QCOMPARE(f.cell(1, 1), QStringLiteral("B"));
        QCOMPARE(f.cell(2, 1), QStringLiteral("C"));
        QCOMPARE(f.cell(3, 1), QStringLiteral("A"));
        // Only the order changes: the table has 102 rows before and after.
        QCOMPARE(f.document().table.rowCount(), 102);
        QCOMPARE(f.grid()->verticalHeader()->logicalIndex(0), 0);
    }

    void importStopsAtARejectedLine()
    {
        UiFixture f;
        MainWindow &main = f.start();
        const QString path = f.path("rows.txt");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first line ends with CR LF and the others with LF. The second line is rejected, so
        // the third is never imported.
        file.write("A\t20\t30\t50\r\nnot a row\nC\t1\t2\t3\n");
        file.close();
        // Row 5 lies past the rows the import writes, so it must survive.
        f.setCells(5, {"kept", "1", "2", "3"});
        f.dialogs.importFile = path;
        f.trigger("fileImport");
        QCOMPARE(f.prompt.texts(), QStringList{kImportFailedMessage});
        QCOMPARE(f.prompt.messages.at(0).caption, QStringLiteral("Warning"));
        QCOMPARE(f.cell(1, 1), QStringLiteral("A"));
        QCOMPARE(f.cell(1, 4), QStringLiteral("50"));
        QVERIFY(f.cell(2, 1).isEmpty());
        QCOMPARE(f.cell(5, 1), QStringLiteral("kept"));
        // Two valid samples: the imported A row and the kept row 5.
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 2"));
        // The rows before the rejected line are imported, and Save would write them.
        QVERIFY(f.document().modified);
        // The import fills the open window and opens no second one.
        QCOMPARE(main.dataWindows().size(), 1);
    }

    void fileInformationIsKeptToItsLimitAndMarksModified()
    {
        UiFixture f;
        f.start();
        QPlainTextEdit *info = f.active()->fileInformation();
        // 300 characters are cut to 255, in the widget and in the document alike.
        info->setPlainText(QString(300, QLatin1Char('i')));
        QCOMPARE(info->toPlainText().size(), 255);
        QCOMPARE(f.document().fileInfo.size(), 255);
        QVERIFY(f.document().modified);
    }

    void aMillionRowsOpenInTheGrid()
    {
        UiFixture f;
        f.start();
        Document &document = f.document();
        // With the title in row 0, 1,000,001 table rows give 1,000,000 rows in the grid's model.
        document.table.setRowCount(1'000'001);
        document.table.setCell(1'000'000, 1, u"last");
        // The table was changed directly, so tableReset makes the grid pick up the new row count.
        document.changes.tableReset();
        DataGrid *grid = f.grid();
        QCOMPARE(grid->model()->rowCount(), 1'000'000);
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        // After scrolling to the end, a row just above the bottom edge of the viewport must be
        // past row 999,000.
        QVERIFY(grid->rowAt(grid->viewport()->height() - 2) > 999'000);
        // The title row stays in place while the cells scroll.
        QVERIFY(grid->horizontalHeader()->isVisible());
        QCOMPARE(grid->horizontalHeader()->geometry().top(), grid->frameWidth());
    }

    // Set QUARVEL_UI_GRABS to a folder to get pictures of the windows.
    void grabsForInspection()
    {
        const QString folder = qEnvironmentVariable("QUARVEL_UI_GRABS");
        if (folder.isEmpty())
            QSKIP("QUARVEL_UI_GRABS not set");
        UiFixture f;
        MainWindow &main = f.start();
        // A fixed size keeps the pictures comparable from run to run.
        main.resize(1000, 700);
        f.setCells(1, {"Granite", "20", "30", "50", "", "s1"});
        f.setCells(2, {"Granite", "25", "35", "40", "", "s2"});
        f.setCells(3, {"Basalt", "60", "20", "20", "", "s3"});
        // Row 4 holds a value that cannot be read as a number, so the picture shows an error
        // status.
        f.setCells(4, {"Basalt", "3.14159", "x", "20", "", "s4"});
        f.active()->fileInformation()->setPlainText(QStringLiteral("Samples of May"));
        f.trigger("editUpdateTriangle");
        QCoreApplication::processEvents();
        QVERIFY(main.grab().save(folder + QStringLiteral("/main_window.png")));
        f.active()->groupTabs()->setCurrentIndex(2);
        QCoreApplication::processEvents();
        QVERIFY(f.active()->grab().save(folder + QStringLiteral("/data_window_statistics.png")));
    }
};

QTEST_MAIN(DataWindowTest)
#include "data_window_test.moc"
