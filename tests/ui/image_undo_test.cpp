// Undo and Redo of what the image window changes, driven as the user drives it: each action
// taken back with Ctrl+Z in the image window writes the file Save wrote before, made again with
// Ctrl+Y the file it wrote after; a drag is one step, and the modified flag follows.

#include "ui/image_window.h"

#include "core/diagram_frame.h"
#include "ui/options_test_support.h"
#include "ui/program_windows.h"
#include "ui/text_input_dialog.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// The image window of a program with a filled table, in Edit Overlay mode.
struct ImageFixture
{
    // The running program; start must be called before any other member is used.
    UiFixture f;
    std::unique_ptr<ProgramWindows> windows;
    ImageWindow *image = nullptr;
    // Counts saves so that each Save As writes a new file name, starting at saved1.qvd.
    int saves = 0;

    void start()
    {
        // The table rows are filled and the triangle updated before the image window is shown, so
        // the picture has samples to draw.
        f.start();
        windows = std::make_unique<ProgramWindows>(*f.window);
        f.setCells(1, {"b", "1", "2", "3", "", "first"});
        f.setCells(2, {"a", "2", "1", "1"});
        f.document().updateTriangle();
        f.trigger("windowShowImage");
        image = windows->imageWindow();
        QVERIFY(image);
        image->activateWindow();
        // Ctrl+Z and Ctrl+Y are sent to the image window; waiting for it to be active makes them
        // reach its shortcuts.
        QVERIFY(QTest::qWaitForWindowActive(image));
        click(c().editOverlayMode);
        QCoreApplication::processEvents();
    }
    const ImageWindow::Controls &c() const { return image->controls(); }
    Document &document() const { return f.document(); }

    // Saves the active document under a new name through File > Save As; returns the bytes.
    QByteArray save()
    {
        return f.saveAs(QStringLiteral("saved%1.qvd").arg(++saves));
    }

    // Each press is a new one: no two presses make a double click.
    void press(QPoint p)
    {
        // The last argument is a delay before the press; waiting longer than the double-click
        // interval keeps two presses in a row from being read as a double click.
        QTest::mousePress(c().imageView, Qt::LeftButton, {}, p, QApplication::doubleClickInterval() + 10);
    }
    void release(QPoint p) { QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, p); }
    void clickAt(QPoint p)
    {
        press(p);
        release(p);
    }
    void drag(QPoint from, QPoint to)
    {
        press(from);
        // Five moves along the way, e.g. from (300, 300) to (500, 300) at x 340, 380, 420, 460 and
        // 500, so a drag makes many move events that the history must still count as one step.
        for (int i = 1; i <= 5; ++i)
            QTest::mouseMove(c().imageView, from + (to - from) * i / 5);
        release(to);
        QCoreApplication::processEvents();
    }
    void key(Qt::Key key)
    {
        QTest::keyClick(image, key, Qt::ControlModifier);
        QCoreApplication::processEvents();
    }
    // Answers the text dialog once it is up.
    void answerLabel(const QString &text)
    {
        // The answer is queued before the click that opens the dialog and runs once the event loop
        // gets control; QTRY_VERIFY waits until the dialog is shown before typing and pressing OK.
        QTimer::singleShot(0, image, [this, text] {
            TextInputDialog *dialog = image->textDialog();
            QTRY_VERIFY(dialog->isVisible());
            typeOver(dialog->textField(), text);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
        });
    }
};

using Step = std::function<void(ImageFixture &)>;

// A line across the middle of the picture, drawn with the mouse; its middle is (400, 300).
void drawLine(ImageFixture &x)
{
    click(x.c().lineTool);
    x.drag({300, 300}, {500, 300});
}

void selectLine(ImageFixture &x)
{
    click(x.c().selectTool);
    // The line runs through (400, 300), and it is the only overlay object, so selecting it makes
    // the selected index 0.
    x.clickAt({400, 300});
    QCOMPARE(x.document().selectedOverlay, 0);
}

// The density view under the symbols, all groups together or each in its colour, and Move Legend mode.
Step densityInMoveLegendMode(DensitySettings::Groups groups)
{
    return [groups](ImageFixture &x) {
        x.document().density.view = DensitySettings::View::UnderSymbols;
        x.document().density.groups = groups;
        // The thumbnail is drawn again and events are processed so that the density view and its
        // colour bar are in the picture before Move Legend mode starts.
        x.document().drawThumbnail();
        QCoreApplication::processEvents();
        click(x.c().moveLegendMode);
    };
}

// A press on the bar drags the bar, not the legend.
void dragColourBar(ImageFixture &x)
{
    // The bar's rectangle comes from the window's last drawing, so it is empty unless a colour bar
    // was drawn.
    const QRect bar = x.image->drawing().colourBar;
    QVERIFY(!bar.isEmpty());
    const DiagramSettings settings = x.document().diagramSettings;
    x.drag(bar.center(), bar.center() + QPoint(120, 60));
    // The legend must keep its stored position: the press landed on the bar, which must move by
    // the drag's (120, 60) to within a pixel.
    QCOMPARE(x.document().diagramSettings.legendX, settings.legendX);
    QCOMPARE(x.document().diagramSettings.legendY, settings.legendY);
    const QPoint moved = x.image->drawing().colourBar.topLeft() - bar.topLeft();
    QVERIFY(std::abs(moved.x() - 120) <= 1 && std::abs(moved.y() - 60) <= 1);
}

} // namespace

// Lets Step be stored in a QTest data column.
Q_DECLARE_METATYPE(Step)

class ImageUndoTest : public QObject
{
    Q_OBJECT

private slots:
    void actionsUndoAndRedoAsTheFileSaw_data()
    {
        QTest::addColumn<Step>("prepare");
        QTest::addColumn<Step>("action");
        QTest::addColumn<QString>("name");
        // For rows whose action needs nothing set up before the first save.
        const Step nothing = [](ImageFixture &) {};
        QTest::newRow("draw a line") << nothing << Step(drawLine) << "Draw overlay object";
        QTest::newRow("draw a curve") << nothing << Step([](ImageFixture &x) {
            click(x.c().curveTool);
            x.drag({300, 200}, {400, 300});
        }) << "Draw overlay object";
        QTest::newRow("draw an ellipse") << nothing << Step([](ImageFixture &x) {
            click(x.c().ellipseTool);
            x.drag({300, 200}, {400, 300});
        }) << "Draw overlay object";
        QTest::newRow("new label") << nothing << Step([](ImageFixture &x) {
            click(x.c().textTool);
            x.answerLabel(QStringLiteral("Quartz"));
            x.clickAt({200, 250});
            QCOMPARE(x.document().overlayList.size(), std::size_t(1));
        }) << "Overlay label";
        // Making the label is part of the preparation and is saved before the action, so only the
        // change of text is the step under test.
        QTest::newRow("label changed by a double click") << Step([](ImageFixture &x) {
            click(x.c().textTool);
            x.answerLabel(QStringLiteral("Quartz"));
            x.clickAt({200, 250});
        }) << Step([](ImageFixture &x) {
            click(x.c().selectTool);
            const OverlayObject &label = x.image->placedOverlay()[0];
            // The midpoint of the label's placed corners lies inside it.
            const QPoint inside((label.pixOrigin.x + label.pixDest.x) / 2, (label.pixOrigin.y + label.pixDest.y) / 2);
            x.clickAt(inside);
            QCOMPARE(x.document().selectedOverlay, 0);
            x.answerLabel(QStringLiteral("Feldspar"));
            QTest::mouseDClick(x.c().imageView, Qt::LeftButton, {}, inside);
            QCOMPARE(x.document().overlayList[0].text, QStringLiteral("Feldspar"));
        }) << "Overlay label";
        QTest::newRow("move, one drag") << Step(drawLine) << Step([](ImageFixture &x) {
            click(x.c().selectTool);
            x.drag({400, 300}, {450, 380});
        }) << "Move overlay object";
        QTest::newRow("reshape by a handle") << Step(drawLine) << Step([](ImageFixture &x) {
            selectLine(x);
            const IntPoint end = x.image->placedOverlay()[0].pixDest;
            x.drag({end.x, end.y}, {end.x - 30, end.y + 90});
        }) << "Reshape overlay object";
        QTest::newRow("line style") << Step(drawLine) << Step([](ImageFixture &x) {
            selectLine(x);
            chooseEntry(x.c().overlayLineStyle, 2);
        }) << "Overlay style";
        QTest::newRow("line width") << Step(drawLine) << Step([](ImageFixture &x) {
            selectLine(x);
            chooseEntry(x.c().overlayLineWidth, 2);
        }) << "Overlay style";
        QTest::newRow("colour") << Step(drawLine) << Step([](ImageFixture &x) {
            selectLine(x);
            chooseEntry(x.c().overlayColor, 3);
        }) << "Overlay style";
        QTest::newRow("delete") << Step(drawLine) << Step([](ImageFixture &x) {
            click(x.c().deleteTool);
            x.clickAt({400, 300});
            x.clickAt({400, 300});
            QVERIFY(x.document().overlayList.empty());
        }) << "Delete overlay object";
        QTest::newRow("subtriangle corner, one drag") << Step([](ImageFixture &x) {
            click(x.c().setSubtriangleMode);
        }) << Step([](ImageFixture &x) {
            // The first corner of the subtriangle in window pixels; the drag starts five pixels to
            // its right.
            const IntPoint corner = truncated(x.image->frame().clipPixels[0]);
            const QPoint c0(corner.x, corner.y);
            x.drag(c0 + QPoint(5, 0), c0 + QPoint(15, 25));
        }) << "Move subtriangle";
        QTest::newRow("legend, one drag") << Step([](ImageFixture &x) {
            click(x.c().moveLegendMode);
        }) << Step([](ImageFixture &x) { x.drag({200, 200}, {300, 260}); }) << "Move legend";
        QTest::newRow("colour bar, one drag")
            << densityInMoveLegendMode(DensitySettings::Groups::Together) << Step(dragColourBar) << "Move colour bar";
        QTest::newRow("colour bar of each group in its colour, one drag")
            << densityInMoveLegendMode(DensitySettings::Groups::PerGroup) << Step(dragColourBar) << "Move colour bar";
        QTest::newRow("subtriangle box") << Step([](ImageFixture &x) {
            click(x.c().viewMode);
        }) << Step([](ImageFixture &x) { click(x.c().subtriangle); }) << "Subtriangle";
        QTest::newRow("hide points box") << Step([](ImageFixture &x) {
            click(x.c().viewMode);
        }) << Step([](ImageFixture &x) { click(x.c().hidePoints); }) << "Hide points";
        QTest::newRow("hide overlay box") << Step([](ImageFixture &x) {
            click(x.c().viewMode);
        }) << Step([](ImageFixture &x) { click(x.c().hideOverlay); }) << "Hide overlay";
        QTest::newRow("show clipping area box") << Step([](ImageFixture &x) {
            click(x.c().viewMode);
        }) << Step([](ImageFixture &x) { click(x.c().showClippingArea); }) << "Show clipping area";
        QTest::newRow("clear overlay, confirmed") << Step(drawLine) << Step([](ImageFixture &x) {
            // Answers the clear-overlay confirmation with yes; without an answer the overlay would
            // not be cleared.
            x.f.prompt.answers = {true};
            click(x.c().clearOverlay);
            QVERIFY(x.document().overlayList.empty());
        }) << "Clear overlay";
    }
    void actionsUndoAndRedoAsTheFileSaw()
    {
        QFETCH(Step, prepare);
        QFETCH(Step, action);
        QFETCH(QString, name);
        ImageFixture x;
        x.start();
        prepare(x);
        Document &document = x.document();
        // Saving makes this state the stored one, which clears the modified flag checked next.
        const QByteArray before = x.save();
        QVERIFY(!document.modified);
        // Every later history index is measured from this one, so steps from the preparation are
        // not counted.
        const int steps = document.history.index();

        action(x);
        QVERIFY(document.modified);
        QCOMPARE(document.history.index(), steps + 1); // a drag is one step
        QCOMPARE(document.history.undoText(), name);
        const QByteArray after = x.save();
        QVERIFY(after != before);

        x.key(Qt::Key_Z);
        QCOMPARE(document.history.index(), steps);
        QVERIFY(document.modified); // differs from the file saved last
        // The undone state must save to exactly the bytes saved before the action.
        QCOMPARE(x.save(), before);
        x.key(Qt::Key_Y);
        QCOMPARE(x.save(), after);
        // The last save wrote the redone state, so undoing now marks the document modified and
        // redoing brings it back to what that save holds.
        x.key(Qt::Key_Z);
        QVERIFY(document.modified);
        x.key(Qt::Key_Y);
        QVERIFY(!document.modified); // back where the last save left it
    }

    // A box shows the stored setting an undo or redo left, and the next click changes it from there.
    void theBoxesFollowUndoAndRedo()
    {
        ImageFixture x;
        x.start();
        click(x.c().viewMode);
        Document &document = x.document();
        click(x.c().subtriangle);
        QVERIFY(x.c().adjustToWindow->isEnabled());
        click(x.c().hidePoints);
        QCOMPARE(document.diagramSettings.hidePoints, 1);
        // The first undo takes back Hide points; the second takes back Subtriangle, which returns
        // the full triangle and disables Adjust to window again.
        x.key(Qt::Key_Z);
        QCOMPARE(document.diagramSettings.hidePoints, 0);
        QVERIFY(!x.c().hidePoints->isChecked());
        x.key(Qt::Key_Z);
        QCOMPARE(document.diagramSettings.fullTriangle, 1);
        QVERIFY(!x.c().subtriangle->isChecked());
        QVERIFY(!x.c().adjustToWindow->isEnabled());
        x.key(Qt::Key_Y);
        QVERIFY(x.c().subtriangle->isChecked());
        QVERIFY(x.c().adjustToWindow->isEnabled());
        // The click after the redo starts from the restored setting, 0, sets it to 1, and drops
        // the step that was left to redo.
        click(x.c().hidePoints);
        QCOMPARE(document.diagramSettings.hidePoints, 1);
        QCOMPARE(document.history.undoText(), QStringLiteral("Hide points"));
        QVERIFY(!document.history.canRedo());
    }

    // The picture shows what an undo left: the undone line is no longer drawn.
    void theImageIsDrawnAgainAfterAnUndo()
    {
        ImageFixture x;
        x.start();
        // Taken before any overlay object exists, so it is the picture the undo must bring back.
        const QImage empty = x.image->image();
        drawLine(x);
        QVERIFY(x.image->image() != empty);
        x.key(Qt::Key_Z);
        QVERIFY(x.document().overlayList.empty());
        // The picture must be drawn again from the document, not left as it was with the line.
        QCOMPARE(x.image->image(), empty);
        // The main window's Edit menu names what the image window's Redo would make again.
        QCOMPARE(x.f.command("editRedo")->text(), QStringLiteral("Redo Draw overlay object"));
    }
};

// Creates the application and runs every test slot of ImageUndoTest, including each data row.
QTEST_MAIN(ImageUndoTest)
#include "image_undo_test.moc"
