/*
 * Runs a Qt Test suite that drives an ImageWindow over a small document the fixture owns, checking
 * zoom, modes, read-outs, point information, subtriangle dragging, legend moves, copying, printing
 * and export. Every host callback the window gets is a lambda or pointer into the fixture's own
 * fields, so a test can swap the active document, change copy settings or read recorded warnings
 * between steps and the window sees it at its next call. init resets those fields and opens a
 * fresh 1000 by 700 window before each test, and cleanup destroys the window before the document.
 * Helpers turn diagram percentages into image pixels, send mouse and wheel input and check the
 * fitted size. A few tests call readOutAt, samplesNear and pointInfoLines directly, without a
 * window.
 */
#include "ui/image_window.h"

#include "core/document_fixture.h"
#include "render/document_drawing.h"
#include "ui/cursors.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <cmath>
#include <functional>
#include <limits>

namespace quarvel {

using test::documentWith;

// A prompt that never blocks a test: it accepts every question and stores each warning so that
// tests can count and read them.
class RecordedPrompt final : public UserPrompt
{
public:
    // Always answers OK, so any confirmation the window asks for goes ahead without a dialog.
    bool askOkCancel(const QString &, const QString &) override { return true; }
    // Stores "caption: text", so a warning with the caption "Warning" starts with "Warning: ",
    // which the failing print test checks.
    void warn(const QString &text, const QString &caption) override { warnings.append(caption + ": " + text); }
    // Cleared by init, so each test counts only its own warnings.
    QStringList warnings;
};

// Three rows of documentWith, two of them in the Basalt group; the first row's 30/30/40 is where
// several tests click and read.
std::unique_ptr<Document> sampleDocument()
{
    // The fifth cell of each row is empty, so the sample document has no value for the fourth
    // axis.
    return documentWith({{"Basalt", "30", "30", "40", "", "a"},
                         {"Basalt", "60", "20", "20", "", "b"},
                         {"Dacite", "10", "80", "10", "", "c"}});
}

// The image window on a document the test holds, as the main window will open it.
class ImageWindowTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls init before each slot and cleanup after it, so each test starts from a freshly
    // opened window on sampleDocument().
    void init();
    void cleanup();
    void opensWithTheControlsCaptionsAndStartingState();
    void childrenAreNamedInTheUsersWordsOncePerWindow();
    void zoomSequenceLimitsAndCenter();
    void zoomMoreIsRefusedWhenTheNextWidthPassesTheLimit();
    void designHidesThePanelAndRefitsOnlyAtTheFirstStep();
    void centerFitsTheViewWithoutScrollBars();
    void zoomStepsStayOnThePointAtTheViewsCentre();
    void ctrlWheelZoomsAroundTheMouse();
    void ctrlPlusMinusAndZeroZoomLikeTheButtons();
    void aClickInViewModeRedrawsNothing();
    void checkBoxesWriteTheirFieldsAndEnableEachOther();
    void hidePointsRedrawsWithoutTheSamples();
    void takesTheSubtriangleViewFromTheDocument();
    void showsHiddenPointsAndOverlayWithoutChangingTheDocument();
    void modesFollowTheirItemOrderCursorsAndEnabling();
    void modesOtherThanEditClearTheSelection();
    void readOutFieldsAreLightGreenAndEmptyUntilThereIsAPosition();
    void readOutInATriangle();
    void readOutShowsOneDecimalWithAdjustToWindow();
    void valuesOfATable();
    void listsTheVisibleSamplesWithinTwoPoints();
    void clickShowsThePointInformationBalloon();
    void aLongListKeepsTheBalloonAtTheListsHeight();
    void noSampleNearTheClickShowsNothing();
    void quadrilateralMarkIsRemovedByASecondDrawing();
    void draggingACornerMovesItWhileTheQuadrilateralStaysConvex();
    void aCornerDragChangesTheDocumentOnlyAtItsRelease();
    void aPressFarFromEveryCornerDragsTheWholeQuadrilateral();
    void cornerDragUsesTheWindowsOwnDrawingAfterAThumbnail();
    void moveLegendPlacesTheLegendAtTheRelease();
    void switchingTheActiveDocumentShowsItAtTheNextRedraw();
    void backDrawsTheThumbnailOfTheActiveDocument();
    void aRefreshOfTheDocumentIsDrawnAgain();
    void dataAndOptionsAskForTheirDialogs();
    void bitmapCopyIsTheCurrentImageWithItsMarks();
    void bitmapCopyAtTheThirdZoomStepHasItsSize();
    void sizeFollowsThePixelsPerInch();
    void pictureCopyPutsSvgAndPngOfTheFixedSize();
    void convertedSymbolsChangeThePicture();
    void convertedSymbolsOfASeeThroughGroupStaySeeThrough();
    void printsToAPdfFileWithTheFooter();
    void aPrintThatCannotStartSaysSo();
    void exportsEachFormatAtTheChosenWidth();
    void anExportThatFailsSaysSoAndChangesNothing();
    void damagedSettingsZoomCopyAndPrintWithoutACrash();
    void withoutADocumentNothingHappens();
    void aDocumentClosedUntoldIsNeverReadAgain();

private:
    // Takes ownership of the document, makes it active and opens a new window on it, replacing any
    // window an earlier call made.
    void open(std::unique_ptr<Document> document)
    {
        m_document = std::move(document);
        m_active = m_document.get();
        // The host holds only callbacks into this fixture, so the window reads m_active,
        // currentFileName and copySettings at the time of each call, not at construction.
        ImageWindowHost host;
        host.activeDocument = [this] { return m_active; };

        // Records which document the window asked to draw as a thumbnail instead of drawing one,
        // so the Back test can check the request.
        host.drawThumbnail = [this](Document &d) { thumbnailsOf.push_back(&d); };
        host.currentFileName = [this] { return currentFileName; };
        host.copySettings = [this] { return copySettings; };
        // The window gets a pointer to the fixture's prompt, which outlives every window the
        // fixture opens.
        host.prompt = &prompt;
        m_window.reset(new ImageWindow(host));
        // Keeps a close from deleting the window, since m_window owns it and would otherwise
        // delete it a second time.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // The 1000 by 700 size is the view that the fitting and first-zoom-step checks assume.
        m_window->resize(1000, 700);
        m_window->show();
        // Geometry, mouse positions and grabs depend on the window being on screen, so the test
        // fails here if it never gets exposed.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    ImageWindow &window() { return *m_window; }
    // The window's child widgets as one struct; every test reaches the buttons and fields through
    // it.
    const ImageWindow::Controls &c() { return m_window->controls(); }
    Document &doc() { return *m_document; }

    // Clicks at the button's centre, like a user, so the window's own signal connections run; a
    // disabled button ignores the click.
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
    // The window system drops a move to where the pointer already is: step beside it first.
    void moveTo(QPoint p)
    {
        // The first move goes one pixel down and right of the target, so the second is always a
        // real change of position.
        QTest::mouseMove(c().imageView, p + QPoint(1, 1));
        QTest::mouseMove(c().imageView, p);
    }
    // A click on the image that no earlier click turns into a double click.
    void clickImage(QPoint p)
    {
        // The delay of the double-click interval plus 10 ms keeps two clicks in a row from being
        // taken as a double click.
        QTest::mouseClick(c().imageView, Qt::LeftButton, {}, p, QApplication::doubleClickInterval() + 10);
    }
    // Maps diagram percentages to image pixels with the window's current frame; only left and
    // right are needed, since the three add up to 100.
    QPoint pixelOf(float /*bottom*/, float left, float right) const
    {
        // Clockwise: bottom 100 % at the lower-left vertex, right at the lower-right, left at the apex.
        const DiagramLayout &f = m_window->frame();
        // Right moves along the base and half of left shifts toward the apex: with leftX 100 and
        // width 400, left 30 and right 40 give x = 100 + 0.55 × 400 = 320.
        const double x = f.leftX + (right + 0.5 * left) / 100.0 * f.width;
        // Left 100 puts the point at apexY, and left 0 puts it on the base line at apexY + height;
        // left 30 lands 70 % of the height below the apex.
        const double y = f.apexY + (1 - left / 100.0) * f.height;
        // Rounded to the nearest pixel, so the point can be off by up to half a pixel, which the
        // read-out tests allow for.
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    // The image point under a point of the view, as fractions of the image's width and height.
    QPointF fractionUnder(QPoint viewPoint) const
    {
        // The image widget moves inside the scroll area's viewport as the scroll bars change, so
        // its position is subtracted to get a point on the image.
        const QPoint onImage = viewPoint - m_window->controls().imageView->pos();
        return {static_cast<double>(onImage.x()) / m_window->imageWidth(),
                static_cast<double>(onImage.y()) / m_window->imageHeight()};
    }
    // "Center": the whole image in the view, no scroll bar, and as large as the view allows.
    void verifyFitted()
    {
        // Runs pending layout events first, since the scroll area shows or hides its bars only
        // after they are handled.
        QCoreApplication::processEvents();
        // The scroll area's contents rectangle is the room the image gets when no scroll bar takes
        // space.
        const QSize view = c().scrollBox->contentsRect().size();
        const QString sizes = QStringLiteral("image %1 x %2 in a view of %3 x %4")
                                  .arg(window().imageWidth()).arg(window().imageHeight())
                                  .arg(view.width()).arg(view.height());
        // A visible scroll bar would mean the fitted image does not fit; the message carries both
        // sizes for the failure log.
        QVERIFY2(!c().scrollBox->horizontalScrollBar()->isVisible(), qPrintable(sizes));
        QVERIFY2(!c().scrollBox->verticalScrollBar()->isVisible(), qPrintable(sizes));
        QVERIFY2(window().imageWidth() <= view.width() && window().imageHeight() <= view.height(), qPrintable(sizes));
        // At least one side must fill the view: either the width equals it, or the height comes
        // within one pixel, which allows for the height being rounded down from the width.
        QVERIFY2(window().imageWidth() == view.width() || window().imageHeight() >= view.height() - 1,
                 qPrintable(sizes));
    }
    // The scroll bars come and go once the events after a resize have run.
    QPoint viewCentre() const
    {
        // Processes events first, since the viewport's size changes once the scroll bars come or
        // go after a resize.
        QCoreApplication::processEvents();
        return m_window->controls().scrollBox->viewport()->rect().center();
    }
    // The image point at the view's centre before `zoom` is still there after it.
    void verifyZoomKeepsTheCentre(const std::function<void()> &zoom, int zoomStep)
    {
        // The centre is taken once and used on both sides of the zoom, so the same viewport point
        // is compared.
        const QPoint centre = viewCentre();
        const QPointF looked = fractionUnder(centre);
        zoom();
        QCOMPARE(window().zoomStep(), zoomStep);
        QCoreApplication::processEvents();
        const QPointF now = fractionUnder(centre);
        // Allows 1.5 pixels of the image after the zoom on each axis, which covers the rounding of
        // scroll bar positions.
        QVERIFY2(std::fabs(now.x() - looked.x()) < 1.5 / window().imageWidth()
                     && std::fabs(now.y() - looked.y()) < 1.5 / window().imageHeight(),
                 qPrintable(QStringLiteral("%1 %2 became %3 %4 at step %5")
                                .arg(looked.x()).arg(looked.y()).arg(now.x()).arg(now.y()).arg(zoomStep)));
    }
    // The wheel turned over the image: as from the window system, so that the image passes it on
    // to the view around it, which scrolls or zooms.
    void wheel(QPoint viewPoint, int angle, Qt::KeyboardModifiers modifiers)
    {
        // The event goes to the image widget, not to the scroll area, so that any forwarding to
        // the view around it is what the test checks.
        QWidget *target = c().imageView;
        // Callers give viewport coordinates; they are mapped into the image widget's coordinates
        // because the event is delivered there.
        const QPointF at = target->mapFrom(c().scrollBox->viewport(), QPointF(viewPoint));
        // The angle is the vertical angleDelta in eighths of a degree, so 120 is one wheel notch;
        // no pixel delta and no scroll phase are given.
        QWheelEvent event(at, target->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        // Marks the event as coming from the window system, since the image widget and scroll area
        // may treat synthetic events differently.
        QSpontaneKeyEvent::setSpontaneous(&event);
        // notify runs the application's event delivery, which passes an event the image widget
        // ignores on to its parents.
        QApplication::instance()->notify(target, &event);
    }
    // The four read-out labels' texts in order; "-" means no value at the cursor, an empty text
    // means no position yet.
    QStringList readOutTexts() const
    {
        QStringList texts;
        for (QLabel *field : m_window->controls().readOutFields)
            texts.append(field->text());
        return texts;
    }

    // Each test's warnings, read by the print and export failure tests.
    RecordedPrompt prompt;
    // Read by the window through host.copySettings each time it copies, so a test can change it
    // between copies.
    CopySettings copySettings;
    // What the host reports as the document's file name; the printed footer is checked to contain
    // it.
    QString currentFileName = QStringLiteral("/data/rocks.qvd");
    // The documents the window asked the host to thumbnail, in order.
    std::vector<Document *> thumbnailsOf;
    // Owns the document; the window holds none of it itself and reaches it only through m_active.
    std::unique_ptr<Document> m_document;
    // What host.activeDocument returns; tests set it to another document or to null to change what
    // the window draws.
    Document *m_active = nullptr;
    // Owns the window; destroyed in cleanup before the document so that nothing in it outlives the
    // document it may point to.
    std::unique_ptr<ImageWindow> m_window;
};

// Resets every field the host callbacks read, since a test may have changed them, then opens a
// fresh window.
void ImageWindowTest::init()
{
    prompt.warnings.clear();
    copySettings = CopySettings{};
    currentFileName = QStringLiteral("/data/rocks.qvd");
    thumbnailsOf.clear();
    open(sampleDocument());
}

// Destroys the window first, then the document, and clears the active pointer so no dangling
// pointer is left.
void ImageWindowTest::cleanup()
{
    // Destroying the window also closes any point information balloon it shows.
    m_window.reset();
    m_document.reset();
    m_active = nullptr;
}

// The folder for screenshots of the window; empty unless QUARVEL_GRAB_DIR is set, in which case no
// image is saved.
QString grabDirectory()
{
    return qEnvironmentVariable("QUARVEL_GRAB_DIR");
}

// Saves a screenshot under the given name only when a grab folder is set, so the tests write no
// files by default.
void grab(QWidget &window, const QString &name)
{
    const QString dir = grabDirectory();
    // mkpath creates the whole folder path and is harmless when it already exists.
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

// Checks the window's captions, tooltips, starting size and the enabled and checked state of each
// control right after it opens.
void ImageWindowTest::opensWithTheControlsCaptionsAndStartingState()
{
    QCOMPARE(window().objectName(), "imageWindow");
    QCOMPARE(window().windowTitle(), doc().caption);
    QCOMPARE(c().showData->text(), "Back");
    QCOMPARE(c().showData->toolTip(), "Back to data window");
    QCOMPARE(c().zoomOut->toolTip(), "Zoom less");
    QCOMPARE(c().zoomIn->toolTip(), "Zoom more");
    QCOMPARE(c().center->toolTip(), "Zoom to full triangle");
    QCOMPARE(c().copyImage->toolTip(), "Copy image to memory");
    // The starting image width follows the screen, not the window: the screen width less the
    // design panel's width.
    const int screenWidth = window().screen()->geometry().width();
    QCOMPARE(window().imageWidth(), screenWidth - c().designPanel->width());
    // The height is the width times the fixed ratio, truncated by the int conversion, the same
    // rule every zoom step keeps.
    QCOMPARE(window().imageHeight(), static_cast<int>(window().imageWidth() * 0.7692307692307692));
    // The image widget is exactly the image's size, which lets the scroll area scroll it.
    QCOMPARE(c().imageView->size(), window().image().size());
    QCOMPARE(window().mode(), ImageWindow::ViewMode);
    QVERIFY(c().viewMode->isChecked());
    // Adjust to window stays disabled until Subtriangle is checked.
    QVERIFY(!(c().adjustToWindow->isEnabled()));
    QVERIFY(c().snapToInteger->isChecked());
    QVERIFY(!(c().snapToInteger->isEnabled()));
    QVERIFY(!(c().lineTool->isEnabled()));
    QVERIFY(!(c().overlayLineStyle->isEnabled()));
    // No overlay style is selected while nothing is selected, so the style list shows no item.
    QCOMPARE(c().overlayLineStyle->currentIndex(), -1);
    QVERIFY(!(c().zoomOut->isEnabled()));
    // The first caption is the header cell, row 0 of the table, of the column that the data
    // settings title for axis 1 names.
    QCOMPARE(c().readOutCaptions[0]->text(), doc().table.cell(0, doc().findColumn(doc().dataSettings.title(1))));
    QCOMPARE(c().zoomIn->text(), "Zoom in");
    QCOMPARE(c().zoomOut->text(), "Zoom out");
    // A pixel size of 12 keeps the fields' text height the same whatever the screen's pixels per
    // inch.
    for (QLabel *field : c().readOutFields)
        QCOMPARE(field->font().pixelSize(), 12);
}

// Checks the read-out fields' empty start, their background colour, and that a click before any
// mouse move reads nothing.
void ImageWindowTest::readOutFieldsAreLightGreenAndEmptyUntilThereIsAPosition()
{
    for (QLabel *field : c().readOutFields) {
        QCOMPARE(field->text(), QString());
        const QImage shown = field->grab().toImage();
        // Samples the middle of each grabbed field, which is empty, so the pixel is the background
        // colour.
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(210, 243, 207));
    }
    // Once the mouse is over the first sample's place, the three values show and the fourth is
    // "-", since the sample document is a plain triangle.
    moveTo(pixelOf(30, 30, 40));
    QCOMPARE(readOutTexts(), (QStringList{"30", "30", "40", "-"}));
    // A click before any move has no position to look at.
    open(sampleDocument());
    // A fresh window has had no move, so the click has no position: no balloon opens and all four
    // fields stay empty.
    clickImage(pixelOf(30, 30, 40));
    QVERIFY(!window().pointInfo()->isVisible());
    QCOMPARE(readOutTexts(), (QStringList{"", "", "", ""}));
}

// Checks that every named child has a lower camel case name and that each listed control's name is
// unique in the window.
void ImageWindowTest::childrenAreNamedInTheUsersWordsOncePerWindow()
{
    // Tests and later changes find the controls by these names: words of the user's, in lower camel
    // case, never numbered, and one control for each.
    const QRegularExpression userWords(QStringLiteral("^[a-z][A-Za-z]*$"));
    // A spread of the window's own controls, including the fourth read-out field and caption, each
    // of which must be found by name.
    const QList<QObject *> ownControls = {
        c().scrollBox,  c().imageView,    c().toolBar,          c().readOutBar,         c().designPanel,
        c().overlayBox, c().modePanel,    c().modeBox,          c().optionsBox,         c().viewMode,
        c().selectTool, c().overlayColor, c().readOutFields[3], c().readOutCaptions[3], c().clearOverlay};
    QStringList names;
    // findChildren searches recursively, so controls inside the toolbar, panels and scroll area
    // are all checked.
    for (QWidget *child : window().findChildren<QWidget *>()) {
        const QString name = child->objectName();
        // Unnamed widgets and the ones Qt names itself with a "qt_" prefix are skipped.
        if (name.isEmpty() || name.startsWith(QStringLiteral("qt_")))
            continue;
        QVERIFY2(userWords.match(name).hasMatch(), qPrintable(name));
        names << name;
    }
    for (QObject *control : ownControls) {
        // A name may appear only once, or findChild would find the first of several controls.
        QVERIFY2(names.count(control->objectName()) == 1, qPrintable(control->objectName()));
        QCOMPARE(window().findChild<QObject *>(control->objectName()), control);
    }
}

// Zooms in until refused, then back out, and checks each step's width, the step limit and the
// fitted first step.
void ImageWindowTest::zoomSequenceLimitsAndCenter()
{
    const int start = window().imageWidth();
    std::vector<int> widths;
    // Seven tries with a guard on the button, so the loop runs past the last step without clicking
    // a disabled button.
    for (int i = 0; i < 7; ++i) {
        if (c().zoomIn->isEnabled())
            click(c().zoomIn);
        widths.push_back(window().imageWidth());
        grab(window(), QStringLiteral("zoom-step-%1").arg(window().zoomStep()));
    }
    // Each step adds 600 pixels: the first click goes to step 2 at the starting width plus 600.
    QCOMPARE(widths[0], start + 600);
    QCOMPARE(window().zoomStep(), 6);
    // Step 6 is start + 5 × 600: step n is start + (n − 1) × 600.
    QCOMPARE(window().imageWidth(), start + 5 * 600);
    QVERIFY(!(c().zoomIn->isEnabled()));
    // Calls the slot directly, past the disabled button, to show the window refuses the step
    // itself.
    window().zoomIn(); // refused at the last step too, since the next width passes 4096
    QCOMPARE(window().imageWidth(), start + 5 * 600);
    // The height keeps the fixed ratio of the width at every zoom step.
    QCOMPARE(window().imageHeight(), static_cast<int>(window().imageWidth() * 0.7692307692307692));
    QCOMPARE(window().image().size(), c().imageView->size());

    // One step out goes from step 6 to 5 and takes 600 pixels off.
    click(c().zoomOut);
    QCOMPARE(window().zoomStep(), 5);
    QCOMPARE(window().imageWidth(), start + 4 * 600);
    // Back down: the step that would be narrower than the view falls back to "Center".
    while (window().zoomStep() > 1)
        click(c().zoomOut);
    // Back at step 1 the image is fitted to the view, not set to the starting width the screen
    // gave.
    verifyFitted();
    QVERIFY(!(c().zoomOut->isEnabled()));

    // Center returns to step 1 from any step and changes nothing in the document.
    click(c().zoomIn);
    click(c().center);
    QCOMPARE(window().zoomStep(), 1);
    verifyFitted();
    QVERIFY(!(doc().modified));
}

// Checks that a step that would take the width past kMaxImageWidth is refused even from step 1.
void ImageWindowTest::zoomMoreIsRefusedWhenTheNextWidthPassesTheLimit()
{
    // A 3700 pixel wide window makes the fitted width so large that one more step of 600 passes
    // the limit.
    window().resize(3700, 3000); // tall enough for the width to decide the fit
    click(c().center);
    const int width = window().imageWidth();
    QVERIFY((width + 600) > (ImageWindow::kMaxImageWidth));
    // The click is refused: width and step stay as they were.
    click(c().zoomIn);
    QCOMPARE(window().imageWidth(), width);
    QCOMPARE(window().zoomStep(), 1);
}

// Checks that Design shows or hides the panel, and that only at step 1 the image refits to the
// room that frees or takes.
void ImageWindowTest::designHidesThePanelAndRefitsOnlyAtTheFirstStep()
{
    window().resize(1000, 1000); // tall enough for the width to decide the fit
    click(c().center);
    const int fitted = window().imageWidth();
    // Hiding the panel gives its width to the view, so the fitted image grows.
    click(c().design);
    QVERIFY(!(c().designPanel->isVisible()));
    verifyFitted();
    QVERIFY((window().imageWidth()) > (fitted));
    grab(window(), QStringLiteral("design-hidden"));
    click(c().design);
    QVERIFY(c().designPanel->isVisible());

    // Two steps in go to step 3, where the width is a fixed step width rather than a fit.
    click(c().zoomIn);
    click(c().zoomIn);
    const int third = window().imageWidth();
    // At step 3 toggling the panel leaves the width alone.
    click(c().design);
    QCOMPARE(window().imageWidth(), third);
    QCOMPARE(window().zoomStep(), 3);
}

// Checks Center in three window shapes and once more after a zoom in and out.
void ImageWindowTest::centerFitsTheViewWithoutScrollBars()
{
    // Wider than the picture's proportions, narrower, and the first zoom step's view.
    for (const QSize size : {QSize(1400, 700), QSize(900, 1100), QSize(1000, 700)}) {
        // QTRY_COMPARE waits, since a resize may take effect only after events are processed.
        window().resize(size);
        QTRY_COMPARE(window().size(), size);
        click(c().center);
        verifyFitted();
        grab(window(), QStringLiteral("center-%1x%2").arg(size.width()).arg(size.height()));
    }
    // Zooming in and back out to step 1 must land on the same fitted size as Center.
    click(c().zoomIn);
    click(c().zoomOut);
    verifyFitted();
}

// Checks that zoom steps keep the image point at the view's centre in place, starting scrolled
// away from the top left.
void ImageWindowTest::zoomStepsStayOnThePointAtTheViewsCentre()
{
    // Two steps in give scroll bars to move, which a fitted image does not have.
    click(c().zoomIn);
    click(c().zoomIn);
    // The user scrolled to the lower right part of the picture.
    c().scrollBox->horizontalScrollBar()->setValue(c().scrollBox->horizontalScrollBar()->maximum() * 3 / 4);
    // Three quarters across and two thirds down put the centre well away from both ends of each
    // bar.
    c().scrollBox->verticalScrollBar()->setValue(c().scrollBox->verticalScrollBar()->maximum() * 2 / 3);
    // Each call zooms once and checks the step number and that the point at the centre stayed
    // there.
    verifyZoomKeepsTheCentre([&] { click(c().zoomIn); }, 4);
    verifyZoomKeepsTheCentre([&] { click(c().zoomOut); }, 3);
    verifyZoomKeepsTheCentre([&] { click(c().zoomOut); }, 2);
}

// Checks that Ctrl plus the wheel zooms around the pointer, adds up partial turns, that the plain
// wheel scrolls, and that Set Subtriangle mode blocks wheel zoom.
void ImageWindowTest::ctrlWheelZoomsAroundTheMouse()
{
    // Starts from the fitted image at step 1.
    click(c().center);
    // The pointer's position in viewport coordinates, which stays fixed while the image under it
    // is zoomed and scrolled.
    const QPoint mouse = c().imageView->mapTo(c().scrollBox->viewport(), pixelOf(20, 30, 50));
    moveTo(pixelOf(20, 30, 50));
    const QStringList before = readOutTexts();
    QCoreApplication::processEvents();
    // The image point under the pointer, as fractions, which each zoom must keep under it.
    const QPointF under = fractionUnder(mouse);
    // A wheel turn and the zoom step it must lead to.
    struct Step
    {
        int angle;
        int zoomStep;
    };
    // One notch a step; a fine wheel's eighths add up to one.
    const Step steps[] = {{120, 2}, {240, 4}, {-120, 3}, {60, 3}, {60, 4}, {-120, 3}};
    // From step 1: 120 goes to 2, 240 to 4, −120 to 3; the first 60 changes nothing and the second
    // completes a notch and goes to 4.
    for (const Step &step : steps) {
        wheel(mouse, step.angle, Qt::ControlModifier);
        QCOMPARE(window().zoomStep(), step.zoomStep);
        QCoreApplication::processEvents();
        const QPointF now = fractionUnder(mouse);
        QVERIFY2(std::fabs(now.x() - under.x()) < 1.5 / window().imageWidth()
                     && std::fabs(now.y() - under.y()) < 1.5 / window().imageHeight(),
                 qPrintable(QStringLiteral("step %1: %2 %3 became %4 %5")
                                .arg(window().zoomStep()).arg(under.x()).arg(under.y()).arg(now.x()).arg(now.y())));
        // The read-out under the mouse says the same.
        moveTo(c().imageView->mapFrom(c().scrollBox->viewport(), mouse));
        // The read-out at the pointer is the same at every step, since the same diagram point
        // stays under it.
        QCOMPARE(readOutTexts(), before);
    }
    // Without Ctrl the wheel scrolls and leaves the zoom alone.
    const int scrolled = c().scrollBox->verticalScrollBar()->value();
    // A negative angle without Ctrl scrolls down, so the vertical bar's value grows while the step
    // stays 3.
    wheel(mouse, -120, Qt::NoModifier);
    QCOMPARE(window().zoomStep(), 3);
    QVERIFY(c().scrollBox->verticalScrollBar()->value() > scrolled);
    // Set Subtriangle mode keeps the image fitted: the wheel does not zoom either.
    click(c().setSubtriangleMode);
    // Set Subtriangle mode went back to step 1, and Ctrl plus the wheel keeps it there.
    wheel(viewCentre(), 120, Qt::ControlModifier);
    QCOMPARE(window().zoomStep(), 1);
    QVERIFY(!(doc().modified));
}

// Checks that the keyboard shortcuts zoom like the buttons, around the view's centre, and do
// nothing in Set Subtriangle mode.
void ImageWindowTest::ctrlPlusMinusAndZeroZoomLikeTheButtons()
{
    // Shortcuts reach only an active window, so the test waits for activation before any key.
    window().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window()));
    click(c().center);
    struct Key
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int zoomStep;
    };
    // Plus, Equal and keypad Plus all zoom in, each one step from the last; Minus steps out and 0
    // returns to step 1.
    const Key keys[] = {{Qt::Key_Plus, Qt::ControlModifier, 2},
                        {Qt::Key_Equal, Qt::ControlModifier, 3},
                        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, 4},
                        {Qt::Key_Minus, Qt::ControlModifier, 3},
                        {Qt::Key_0, Qt::ControlModifier, 1}};
    for (const Key &k : keys) {
        // Steps above 1 are checked to keep the centre; step 1 refits, so only the step number is
        // checked there.
        if (k.zoomStep > 1) {
            verifyZoomKeepsTheCentre([&] { QTest::keyClick(&window(), k.key, k.modifiers); }, k.zoomStep);
        } else {
            QTest::keyClick(&window(), k.key, k.modifiers);
            QCOMPARE(window().zoomStep(), k.zoomStep);
        }
    }
    verifyFitted();
    click(c().setSubtriangleMode);
    // Set Subtriangle mode keeps step 1, so Ctrl+Plus does not zoom.
    QTest::keyClick(&window(), Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(window().zoomStep(), 1);
}

// Checks that clicks in View mode open or close the balloon without drawing, and that a release in
// Move Legend mode draws.
void ImageWindowTest::aClickInViewModeRedrawsNothing()
{
    const QPoint at = pixelOf(30, 30, 40);
    // QImage's cacheKey changes when the image's pixels are changed, so an equal key means nothing
    // was drawn on it.
    const qint64 drawn = window().image().cacheKey();
    moveTo(at);
    clickImage(at);
    QVERIFY(window().pointInfo()->isVisible());
    // 80/10/10 is far from all three samples, so the click there closes the balloon.
    moveTo(pixelOf(80, 10, 10)); // no sample there
    clickImage(pixelOf(80, 10, 10));
    QVERIFY(!window().pointInfo()->isVisible());
    QCOMPARE(window().image().cacheKey(), drawn);
    // A release that moves the legend does draw.
    click(c().moveLegendMode);
    // Taken after the mode change, so only the release's drawing can change the key.
    const qint64 legendMode = window().image().cacheKey();
    clickImage(at);
    QVERIFY(window().image().cacheKey() != legendMode);
}

// Checks that each option box writes its own settings field and enables, disables or unchecks the
// boxes that depend on it.
void ImageWindowTest::checkBoxesWriteTheirFieldsAndEnableEachOther()
{
    DiagramSettings &s = doc().diagramSettings;
    QCOMPARE(s.fullTriangle, 1);
    // Checking Subtriangle writes fullTriangle 0, enables Adjust to window and disables Show
    // clipping area.
    click(c().subtriangle);
    QCOMPARE(s.fullTriangle, 0);
    QVERIFY(c().adjustToWindow->isEnabled());
    QVERIFY(!(c().showClippingArea->isEnabled()));
    click(c().adjustToWindow);
    QCOMPARE(s.adjustToWindow, 1);
    grab(window(), QStringLiteral("subtriangle-adjusted"));
    // Unchecking Subtriangle also clears adjustToWindow in the settings and unchecks and disables
    // its box.
    click(c().subtriangle);
    QCOMPARE(s.fullTriangle, 1);
    QCOMPARE(s.adjustToWindow, 0);
    QVERIFY(!(c().adjustToWindow->isChecked()));
    QVERIFY(!(c().adjustToWindow->isEnabled()));
    QVERIFY(c().showClippingArea->isEnabled());

    // Show clipping area is enabled again while the full triangle is shown.
    click(c().showClippingArea);
    QCOMPARE(s.showClippingArea, 1);
    // Checking "Subtriangle" unchecks "Show clipping area", and its action writes the field.
    click(c().subtriangle);
    QVERIFY(!(c().showClippingArea->isChecked()));
    QCOMPARE(s.showClippingArea, 0);
    click(c().subtriangle);

    // Pairs a box with a pointer to the settings field it writes, so one loop checks both boxes.
    struct Case
    {
        QCheckBox *box;
        // A pointer to a one-byte member of DiagramSettings, read back as s.*field.
        std::uint8_t DiagramSettings::*field;
    };
    // Each click flips the field between 1 and 0.
    for (const Case &k :
         {Case{c().hidePoints, &DiagramSettings::hidePoints}, Case{c().hideOverlay, &DiagramSettings::hideOverlay}}) {
        click(k.box);
        QCOMPARE(s.*k.field, 1);
        click(k.box);
        QCOMPARE(s.*k.field, 0);
    }
    // Snap to integer is enabled only in Edit Overlay mode and starts checked, so one click writes
    // 0.
    click(c().editOverlayMode);
    click(c().snapToInteger);
    QCOMPARE(s.snapToInteger, 0);
    // Save writes these fields: each click is a command away from the saved file.
    QVERIFY(doc().modified);
}

// Checks that Hide points changes the drawn image and that unchecking it draws the same image as
// before.
void ImageWindowTest::hidePointsRedrawsWithoutTheSamples()
{
    const QImage shown = window().image();
    click(c().hidePoints);
    // QImage's == compares pixels, so different pixels show the samples were left out.
    QVERIFY((window().image()) != (shown));
    click(c().hidePoints);
    QCOMPARE(window().image(), shown);
}

// Checks what a new window takes from a document's stored settings, with a host that has only an
// active document and is never shown.
void ImageWindowTest::takesTheSubtriangleViewFromTheDocument()
{
    auto document = sampleDocument();
    document->diagramSettings.fullTriangle = 0;
    document->diagramSettings.adjustToWindow = 1;
    document->diagramSettings.hidePoints = 1;
    document->selectedOverlay = 0;
    // Only activeDocument is set; the window must open without the other callbacks.
    ImageWindowHost host;
    host.activeDocument = [&] { return document.get(); };
    // On the stack, so it is destroyed before document at the end of this function.
    ImageWindow window(host);
    // Keeps a close from deleting a window that lives on the stack.
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    QVERIFY(window.controls().subtriangle->isChecked());
    QVERIFY(window.controls().adjustToWindow->isEnabled());
    QVERIFY(window.controls().adjustToWindow->isChecked());
    // The window shows the points, yet the document keeps what it stored.
    QVERIFY(!window.controls().hidePoints->isChecked());
    // The box is unchecked yet the stored 1 remains, so opening did not write hidePoints.
    QCOMPARE(document->diagramSettings.hidePoints, 1);
    // Opening the window clears the overlay selection to −1.
    QCOMPARE(document->selectedOverlay, -1);
}

// Checks that points and overlay saved as hidden are drawn and copied anyway, without the document
// being changed or given an undo step.
void ImageWindowTest::showsHiddenPointsAndOverlayWithoutChangingTheDocument()
{
    // Builds a document with one overlay line across the triangle, both hide flags set as asked,
    // and marked unmodified.
    const auto saved = [](bool hidden) {
        auto document = sampleDocument();
        OverlayObject line;
        line.ternOrigin = {100, 0, 0};
        line.ternDest = {0, 100, 0};
        line.width = 3;
        document->overlayList = {line};
        document->diagramSettings.hidePoints = hidden ? 1 : 0;
        document->diagramSettings.hideOverlay = hidden ? 1 : 0;
        document->modified = false;
        return document;
    };
    // Copies as a picture at 96 pixels per inch and reads back the PNG the copy puts on the
    // clipboard.
    const auto pictureCopy = [this] {
        window().copyAsPicture(96);
        return QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/png"));
    };
    open(saved(false));
    const QImage shown = window().image();
    const QByteArray shownCopy = pictureCopy();

    // Saved with "Hide points" and "Hide overlay": drawn and copied as the one saved without, and
    // opening the window is nothing that Save would write or Undo take back.
    open(saved(true));
    // The hidden flags do not change the drawing or the copy compared with a document saved
    // without them.
    QCOMPARE(window().image(), shown);
    QCOMPARE(pictureCopy(), shownCopy);
    QCOMPARE(doc().diagramSettings.hidePoints, 1);
    QCOMPARE(doc().diagramSettings.hideOverlay, 1);
    // Neither modified nor undoable: opening wrote nothing to the document.
    QVERIFY(!doc().modified);
    QVERIFY(!doc().history.canUndo());

    // The boxes say what is drawn.
    click(c().hidePoints);
    click(c().hideOverlay);
    // Checking both boxes now hides points and overlay in both the drawing and the copy.
    QVERIFY(window().image() != shown);
    QVERIFY(pictureCopy() != shownCopy);
    click(c().hidePoints);
    click(c().hideOverlay);
    QCOMPARE(window().image(), shown);
}

// Two cursors match when their shapes match and, for bitmap cursors, their images match too.
bool sameCursor(const QCursor &a, const QCursor &b)
{
    if (a.shape() != b.shape())
        return false;
    // Shapes other than BitmapCursor are fully given by the shape alone.
    return a.shape() != Qt::BitmapCursor || a.pixmap().toImage() == b.pixmap().toImage();
}

// Checks each mode's cursor and which controls it enables, disables or unchecks.
void ImageWindowTest::modesFollowTheirItemOrderCursorsAndEnabling()
{
    click(c().subtriangle);
    // A disabled checkbox ignores the click, so the setting stays off.
    click(c().showClippingArea); // disabled while the subtriangle is shown: no effect
    // Edit Overlay mode unchecks Subtriangle and writes fullTriangle 1 back, as the check below
    // shows.
    click(c().editOverlayMode);
    QCOMPARE(window().mode(), ImageWindow::EditOverlayMode);
    // diagramCursor gives the cursors the diagram uses; Edit Overlay and Set Subtriangle modes
    // both use the ring.
    QVERIFY(sameCursor(c().imageView->cursor(), diagramCursor(DiagramCursor::Ring)));
    QVERIFY(c().lineTool->isEnabled());
    // The line width list stays disabled until an overlay object is selected.
    QVERIFY(!(c().overlayLineWidth->isEnabled())); // the style lists wait for a selection
    QVERIFY(c().snapToInteger->isEnabled());
    QVERIFY(!(c().subtriangle->isChecked()));
    QVERIFY(!(c().subtriangle->isEnabled()));
    QVERIFY(!(c().hideOverlay->isEnabled()));
    QVERIFY(!(c().showClippingArea->isEnabled()));
    QCOMPARE(doc().diagramSettings.fullTriangle, 1);
    grab(window(), QStringLiteral("mode-edit-overlay"));

    // Zooms in first so that the switch to Set Subtriangle mode shows its return to step 1.
    click(c().zoomIn);
    click(c().setSubtriangleMode);
    QCOMPARE(window().mode(), ImageWindow::SetSubtriangleMode);
    QCOMPARE(window().zoomStep(), 1);
    QVERIFY(sameCursor(c().imageView->cursor(), diagramCursor(DiagramCursor::Ring)));
    // All three zoom buttons are disabled while the subtriangle is set, so the image stays fitted.
    QVERIFY(!(c().zoomIn->isEnabled()));
    QVERIFY(!(c().zoomOut->isEnabled()));
    QVERIFY(!(c().center->isEnabled()));
    QVERIFY(!(c().subtriangle->isEnabled()));
    QVERIFY(!(c().showClippingArea->isEnabled()));
    QVERIFY(c().hideOverlay->isEnabled());
    QVERIFY(!(c().lineTool->isEnabled()));
    grab(window(), QStringLiteral("mode-set-subtriangle"));

    // Move Legend mode enables the zoom buttons again but keeps Subtriangle disabled.
    click(c().moveLegendMode);
    QCOMPARE(window().mode(), ImageWindow::MoveLegendMode);
    QVERIFY(sameCursor(c().imageView->cursor(), diagramCursor(DiagramCursor::Corner)));
    QVERIFY(c().zoomIn->isEnabled());
    QVERIFY(c().center->isEnabled());
    QVERIFY(!(c().subtriangle->isEnabled()));
    grab(window(), QStringLiteral("mode-move-legend"));

    click(c().viewMode);
    QCOMPARE(window().mode(), ImageWindow::ViewMode);
    // View mode has the plain arrow and enables the full-triangle options again.
    QCOMPARE(c().imageView->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(c().subtriangle->isEnabled());
    QVERIFY(c().hideOverlay->isEnabled());
    QVERIFY(c().showClippingArea->isEnabled());
    QVERIFY(!(c().snapToInteger->isEnabled()));
    QVERIFY(!(c().selectTool->isEnabled()));
    grab(window(), QStringLiteral("mode-view"));
    // "Subtriangle" wrote a field Save writes.
    QVERIFY(doc().modified);
}

// Checks that leaving for a mode other than Edit Overlay clears the overlay selection to −1.
void ImageWindowTest::modesOtherThanEditClearTheSelection()
{
    // Selects the first overlay index directly in the document.
    doc().selectedOverlay = 0;
    click(c().editOverlayMode);
    QCOMPARE(doc().selectedOverlay, 0);
    click(c().moveLegendMode);
    QCOMPARE(doc().selectedOverlay, -1);
}

// Checks the read-out at the centre, on the base line, below it and outside the left side.
void ImageWindowTest::readOutInATriangle()
{
    // Rounded read-outs: 33.3 and 33.4 both show as "33".
    moveTo(pixelOf(33.3f, 33.3f, 33.4f));
    QCOMPARE(readOutTexts(), (QStringList{"33", "33", "33", "-"}));
    const CursorPosition p = window().cursorPosition();
    // The cursor's position is within half a point of the aimed one, which allows for pixelOf's
    // rounding.
    QVERIFY(std::fabs((p.bottom) - (33.3)) <= 0.5);
    QVERIFY(std::fabs((p.side) - (33.3)) <= 0.5);
    QVERIFY(p.inUpper);

    // On the base line the left value is 0; below it there is no value.
    const DiagramLayout &f = window().frame();
    // The base line's y, truncated to a pixel.
    const int baseY = static_cast<int>(f.leftY);
    // Midway along the base line, the left value is 0.
    moveTo(QPoint(static_cast<int>(f.leftX + f.width / 2), baseY));
    QCOMPARE(readOutTexts()[1], "0");
    // Three pixels below the base of a triangle is outside the diagram: every field shows "-".
    moveTo(QPoint(static_cast<int>(f.leftX + f.width / 2), baseY + 3));
    QCOMPARE(readOutTexts(), (QStringList{"-", "-", "-", "-"}));
    // Outside the left side.
    moveTo(QPoint(static_cast<int>(f.leftX) - 5, baseY - 2));
    QCOMPARE(readOutTexts(), (QStringList{"-", "-", "-", "-"}));
    QVERIFY(!(doc().modified));
}

// Checks that with Adjust to window the read-out shows one decimal and still gives whole-diagram
// percentages.
void ImageWindowTest::readOutShowsOneDecimalWithAdjustToWindow()
{
    click(c().subtriangle);
    click(c().adjustToWindow);
    // The frame is the enlarged whole triangle: positions are still those of the whole diagram.
    const DiagramLayout &f = window().frame();
    // The frame is then the enlarged whole triangle, wider than the image width divided by 1.8.
    QVERIFY((f.width) > (static_cast<float>(window().imageWidth()) / 1.8f));
    // The centroid is 100/3 on all three axes, so each field is near 33.
    const QPoint centroid = pixelOf(100 / 3.0f, 100 / 3.0f, 100 / 3.0f);
    moveTo(centroid);
    const QStringList texts = readOutTexts();
    for (int i = 0; i < 3; ++i) {
        // Four characters, such as "33.3": two digits, the point and one decimal.
        QCOMPARE(texts[i].size(), 4);
        QVERIFY(texts[i].startsWith("33.") || texts[i].startsWith("32.") || texts[i].startsWith("34."));
    }
}

// Checks readOutAt directly on a hand-made frame, across diagram kinds, both directions, one
// decimal and two locales.
void ImageWindowTest::valuesOfATable()
{
    // Starts from the defaults; each case overwrites only kind, lower samples and direction.
    DiagramSettings settings = DiagramSettings::defaults();
    // A frame with its left vertex at x 100, its right at 500 and its apex at (300, 50).
    DiagramLayout frame;
    frame.leftX = 100;
    frame.rightX = 500;
    frame.width = 400;
    // frame.height is 346.41, so the base line is at 50 + 346.41 = 396.41.
    frame.height = 400 * 0.8660254f;
    frame.apexX = 300;
    frame.apexY = 50;
    frame.leftY = frame.rightY = frame.apexY + frame.height;
    frame.lowerX = 300;
    // The lower apex lies as far below the base as the upper apex lies above it, at 742.8.
    frame.lowerY = frame.leftY + frame.height;
    // point reads with a decimal point, comma with a decimal comma, as the expected "0,1" texts
    // show.
    const UserLocale point = UserLocale::point();
    const UserLocale comma = UserLocale::comma();

    struct Case
    {
        // Taken as given: 1 forces a triangle, 2 a diamond and 0 depends on lower samples, as the
        // case comments say.
        int kind; // diagramKind
        bool lower; // hasLowerSamples
        bool clockwise;
        int x, y;
        bool oneDecimal;
        const UserLocale *locale;
        std::array<const char *, 4> texts;
    };
    // Truncating 396.41 gives 396, one pixel row above the base line.
    const int baseY = static_cast<int>(frame.leftY); // 396: just above the base line
    // The apex case with one decimal reads one pixel below the apex, so left is 99.7 rather than
    // 100.
    const Case cases[] = {
        // The lower-left vertex is 100 % bottom clockwise, 100 % right counterclockwise.
        {1, false, true, 101, baseY, false, &point, {"100", "0", "0", "-"}},
        {1, false, false, 101, baseY, false, &point, {"0", "0", "100", "-"}},
        {1, false, true, 300, 51, false, &point, {"0", "100", "0", "-"}},
        {1, false, true, 300, 51, true, &comma, {"0,1", "99,7", "0,1", "-"}},
        {1, false, true, 300, baseY + 10, false, &point, {"-", "-", "-", "-"}},
        // Forced to a triangle: below the base line there is nothing, lower samples or not.
        {1, true, true, 300, baseY + 100, false, &point, {"-", "-", "-", "-"}},
        // A diamond: the common base line reads as the lower triangle (down 0).
        {2, false, true, 300, static_cast<int>(frame.leftY + 1), false, &point, {"50", "-", "50", "0"}},
        {0, true, true, 300, static_cast<int>(frame.lowerY), false, &point, {"0", "-", "0", "100"}},
        {0, true, true, 300, static_cast<int>(frame.lowerY) + 5, false, &point, {"-", "-", "-", "-"}},
        // "Data dependant" without lower samples is a triangle.
        {0, false, true, 300, baseY + 100, false, &point, {"-", "-", "-", "-"}},
    };
    // The same settings object is reused, so each case sets every field it depends on.
    for (const Case &k : cases) {
        settings.diagramKind = k.kind;
        settings.hasLowerSamples = k.lower ? 1 : 0;
        settings.clockwise = k.clockwise ? 1 : 0;
        // x and y are image pixels, and the texts come back in field order: bottom, left, right,
        // down.
        const ReadOut out = readOutAt(frame, settings, k.x, k.y, k.oneDecimal, *k.locale);
        for (std::size_t i = 0; i < 4; ++i)
            QCOMPARE(out.texts[i], QLatin1String(k.texts[i]));
    }
}

// A sample whose stored percents and parts are the same four values, in the given triangle and
// visible unless told otherwise.
Sample sampleAt(float bottom, float left, float right, float down = 0, Triangle kind = Triangle::Upper,
                bool visible = true)
{
    Sample s;
    // The percents place the sample in the diagram, and the near-sample search compares them with
    // the cursor position.
    s.percents = {bottom, left, right, down};
    // The parts are what pointInfoLines prints: 31.99 shows as "31.99" with two decimals.
    s.parts = {bottom, left, right, down};
    s.kind = kind;
    // 1 for visible, 0 for hidden, as a one-byte field.
    s.visible = visible ? 1 : 0;
    return s;
}

// Checks samplesNear's distance limit, its treatment of hidden and lower samples, and the lines
// pointInfoLines builds for them.
void ImageWindowTest::listsTheVisibleSamplesWithinTwoPoints()
{
    SampleList samples;
    // The sample list numbers samples from 1 in the order they are appended.
    samples.appendSample(sampleAt(31.99f, 30, 38.01f), "");  // 1.99 away on two axes
    samples.appendSample(sampleAt(32.0f, 30, 38), "");      // 2.00 away: out
    // A hidden sample is left out, but sample 4 keeps number 4, so numbering counts hidden samples
    // too.
    samples.appendSample(sampleAt(30, 30, 40, 0, Triangle::Upper, false), ""); // hidden: out, keeps number 3
    samples.appendSample(sampleAt(30, 30, 40), "");
    samples.appendSample(sampleAt(30, 0, 40, 30, Triangle::Lower), ""); // lower triangle: out above the base
    // A position in the upper triangle at 30/30/40.
    const CursorPosition upper{30, 30, 40, true};
    const std::vector<NearSample> near = samplesNear(samples, upper);
    // Only samples 1 and 4 are found: sample 2's 2.00 shows the limit is strictly below two
    // points.
    QCOMPARE(near.size(), 2u);
    QCOMPARE(near[0].number, 1);
    QCOMPARE(near[1].number, 4);

    // The same numbers below the base line find only sample 5, the lower-triangle one.
    const CursorPosition lower{30, 30, 40, false};
    const std::vector<NearSample> below = samplesNear(samples, lower);
    QCOMPARE(below.size(), 1u);
    QCOMPARE(below[0].number, 5);

    const std::array<QString, 4> captions{"SiO2", "MgO", "FeO", "CaO"};
    // Each line is the sample's number, then caption=value pairs with two decimals in the locale's
    // separator.
    QCOMPARE(pointInfoLines(samples, near, captions, UserLocale::point()).first(), "Sample #1: SiO2=31.99 MgO=30.00 FeO=38.01");
    // A lower sample shows its fourth value under the fourth caption in place of the left one:
    // CaO=30,00 sits second, with decimal commas.
    QCOMPARE(pointInfoLines(samples, below, captions, UserLocale::comma()).first(), "Sample #5: SiO2=30,00 CaO=30,00 FeO=40,00");
}

// Checks the balloon's lines, size, shape, window flags, and that it closes on deactivation or a
// click elsewhere.
void ImageWindowTest::clickShowsThePointInformationBalloon()
{
    // Two samples at the same place: two lines, numbered as the list counts them.
    open(documentWith({{"Basalt", "30", "30", "40", "", "a"},
                       {"Dacite", "30", "30", "40", "", "b"},
                       {"Basalt", "30", "30", "40", "", "c"}}));
    // Hiding the Dacite group and evaluating again makes its sample invisible, so only samples 1
    // and 3 are listed.
    doc().groupList.group(doc().groupList.indexOf(u"Dacite")).visible = 0;
    doc().evaluateSamples();
    const QPoint at = pixelOf(30, 30, 40);
    moveTo(at);
    clickImage(at);
    PointInfo *info = window().pointInfo();
    QVERIFY(info->isVisible());
    QCOMPARE(info->pointList()->count(), 2);
    const QString first = info->pointList()->item(0)->text();
    QVERIFY(first.startsWith("Sample #1: "));
    QVERIFY(info->pointList()->item(1)->text().startsWith("Sample #3: "));
    QCOMPARE(info->title()->text(), "Point Information");
    const QFontMetrics metrics(info->pointList()->font());
    // The width is the first line's width plus 50, at least 206.
    const int w = std::max(206, metrics.horizontalAdvance(first) + 50);
    QCOMPARE(info->width(), w);
    // Two lines of list text plus 67 pixels of title, margins and pointer.
    QCOMPARE(info->height(), metrics.height() * 2 + 67);
    // The balloon outline has seven points.
    QCOMPARE(info->balloon().size(), 7);
    // The pointer joins the box at (76, 40).
    QCOMPARE(info->balloon()[1], QPoint(76, 40));
    QCOMPARE(info->balloon()[3], QPoint(w, info->height()));
    // The mask keeps the pointer near the top left corner and cuts away the area beside it.
    QVERIFY(info->mask().contains(QPoint(5, 5)));      // the pointer
    QVERIFY(!(info->mask().contains(QPoint(150, 10))));  // beside the pointer
    QVERIFY(info->windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(info->windowFlags() & Qt::WindowStaysOnTopHint);
    // A window deactivation, as when the user turns to another window, hides the balloon.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(info, &deactivate);
    QVERIFY(!(info->isVisible()));
    // A click elsewhere closes it too.
    clickImage(at);
    QVERIFY(info->isVisible());
    // Clicking a toolbar button is a click elsewhere, so the balloon closes.
    QTest::mouseClick(c().center, Qt::LeftButton);
    QVERIFY(!info->isVisible());
    QVERIFY(!(doc().modified));
}

// Checks that the balloon's list stops growing at kMaximumListHeight for 40 samples at one place.
void ImageWindowTest::aLongListKeepsTheBalloonAtTheListsHeight()
{
    // Builds the table by hand: row 0 is left for headers, rows 1 to 40 hold the same group and
    // values.
    auto document = std::make_unique<Document>(UserLocale::point());
    for (int r = 1; r <= 40; ++r) {
        document->table.setCell(r, 1, u"Basalt");
        document->table.setCell(r, 2, u"30");
        document->table.setCell(r, 3, u"30");
        document->table.setCell(r, 4, u"40");
    }
    // Groups and samples must be built before the window opens, or it has nothing to list.
    document->buildGroups();
    document->evaluateSamples();
    open(std::move(document));
    QCOMPARE(doc().samples.size(), 40);
    const QPoint at = pixelOf(30, 30, 40);
    moveTo(at);
    clickImage(at);
    PointInfo *info = window().pointInfo();
    QCOMPARE(info->pointList()->count(), 40);
    // The list is held at its maximum height and scrolls instead of growing.
    QCOMPARE(info->pointList()->height(), PointInfo::kMaximumListHeight);
    // The balloon ends 2 pixels below the list's last row; QRect's bottom is one less than top
    // plus height, hence the +1.
    QCOMPARE(info->height(), info->pointList()->geometry().bottom() + 1 + 2);
}

// Checks that a click with no sample within reach does not open the balloon.
void ImageWindowTest::noSampleNearTheClickShowsNothing()
{
    const QPoint at = pixelOf(80, 10, 10);
    moveTo(at);
    clickImage(at);
    QVERIFY(!(window().pointInfo()->isVisible()));
}

// Corner k of the subtriangle quadrilateral in image pixels, truncated from the frame's
// floating-point corners.
QPoint cornerPixel(const ImageWindow &window, int k)
{
    const IntPoint p = truncated(window.frame().clipPixels[static_cast<std::size_t>(k)]);
    return {p.x, p.y};
}

// Checks that drawQuad toggles the quadrilateral mark: drawing it again removes it, and once more
// brings it back.
void ImageWindowTest::quadrilateralMarkIsRemovedByASecondDrawing()
{
    click(c().setSubtriangleMode);
    const QImage marked = window().image();
    // Set Subtriangle mode drew the mark, so this call removes it.
    window().drawQuad();
    const QImage clean = window().image();
    QVERIFY((clean) != (marked));
    // The second call restores the marked image exactly.
    window().drawQuad();
    QCOMPARE(window().image(), marked);
    // A blue handle frame at corner 0 on the white background.
    const QPoint c0 = cornerPixel(window(), 0);
    // Four pixels left of corner 0 lies on its blue handle frame in the marked image and on the
    // white background in the clean one.
    QCOMPARE(marked.pixelColor(c0.x() - 4, c0.y()), QColor(Qt::blue));
    QCOMPARE(clean.pixelColor(c0.x() - 4, c0.y()), QColor(Qt::white));
}

// Checks that a corner drag moves the drawn corner at each move but writes the document, and its
// one undo step, only at release.
void ImageWindowTest::aCornerDragChangesTheDocumentOnlyAtItsRelease()
{
    click(c().setSubtriangleMode);
    // Cleared so that only the drag can mark the document as modified.
    doc().modified = false;
    const std::array<Weights, 4> before = doc().clipCorners;
    const QPoint c0 = cornerPixel(window(), 0);
    // A press right on corner 0 takes that corner.
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, c0);
    for (const QPoint step : {QPoint(5, 10), QPoint(10, 20)}) {
        QTest::mouseMove(c().imageView, c0 + step);
        // The drawn corner follows each move exactly.
        QCOMPARE(cornerPixel(window(), 0), c0 + step);
        // During the drag the document's corners stay unchanged.
        QCOMPARE(doc().clipCorners, before);
        QVERIFY(!doc().modified);
    }
    // The release writes the new corners and marks the document modified.
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, c0 + QPoint(10, 20));
    QVERIFY(doc().clipCorners != before);
    QVERIFY(doc().modified);
    // The whole drag is one step back.
    QCOMPARE(doc().history.undoText(), QStringLiteral("Move subtriangle"));
    // One undo restores all corners, and there is no earlier step to undo.
    doc().history.undo();
    QCOMPARE(doc().clipCorners, before);
    QVERIFY(!doc().history.canUndo());
}

// Checks that a corner is taken from 24 pixels away and that a move making the quadrilateral
// non-convex is refused.
void ImageWindowTest::draggingACornerMovesItWhileTheQuadrilateralStaysConvex()
{
    click(c().setSubtriangleMode);
    const std::array<Weights, 4> before = doc().clipCorners;
    const QPoint c0 = cornerPixel(window(), 0);
    // Corner 2 is opposite corner 0, so moving corner 0 beyond it would cross the other diagonal.
    const QPoint c2 = cornerPixel(window(), 2);
    // 24 pixels away still takes the corner.
    const QPoint press = c0 + QPoint(24, 0);
    // The press is 24 pixels right of corner 0 and still takes that corner.
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, press);
    const QPoint target = c0 + QPoint(10, 20);
    QTest::mouseMove(c().imageView, target);
    // The corner goes to the pointer, not to the press offset plus the move.
    QCOMPARE(cornerPixel(window(), 0), target);
    // Across the opposite diagonal: refused, the corner stays at the last valid place.
    QTest::mouseMove(c().imageView, c2 + QPoint(40, 40));
    QCOMPARE(cornerPixel(window(), 0), target);
    // Released at the refused place, the corner is stored where the last valid move left it.
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, c2 + QPoint(40, 40));
    QVERIFY(doc().modified);
    QVERIFY((doc().clipCorners[0]) != (before[0]));
    // Corner 1 is unchanged within 0.001 on each of its three weights.
    for (std::size_t i = 0; i < 3; ++i)
        QVERIFY(std::fabs((doc().clipCorners[1][i]) - (before[1][i])) <= 1e-3);
    // The redraw after the release lays the stored corners out where the image showed them.
    const QPoint redrawn = cornerPixel(window(), 0);
    QVERIFY((std::abs(redrawn.x() - target.x())) <= (1));
    QVERIFY((std::abs(redrawn.y() - target.y())) <= (1));
    grab(window(), QStringLiteral("corner-dragged"));
}

// Checks that a press near no corner drags the whole quadrilateral by the pointer's total offset.
void ImageWindowTest::aPressFarFromEveryCornerDragsTheWholeQuadrilateral()
{
    click(c().setSubtriangleMode);
    std::array<QPoint, 4> before;
    for (int k = 0; k < 4; ++k)
        before[static_cast<std::size_t>(k)] = cornerPixel(window(), k);
    // Midway between two opposite corners, inside the quadrilateral and away from all four.
    const QPoint press = (before[0] + before[2]) / 2;
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, press);
    // The intermediate move shows only the total offset counts: (−20, 10) from the press.
    QTest::mouseMove(c().imageView, press + QPoint(5, 3));
    QTest::mouseMove(c().imageView, press + QPoint(-20, 10));
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, press + QPoint(-20, 10));
    // Every corner moved by (−20, 10), within a pixel of redraw rounding.
    for (int k = 0; k < 4; ++k) {
        const QPoint moved = cornerPixel(window(), k);
        QVERIFY((std::abs(moved.x() - (before[static_cast<std::size_t>(k)].x() - 20))) <= (1));
        QVERIFY((std::abs(moved.y() - (before[static_cast<std::size_t>(k)].y() + 10))) <= (1));
    }
    QVERIFY(doc().modified);
}

// Checks that a thumbnail drawn between the window's drawing and a drag does not change the frame
// the drag uses.
void ImageWindowTest::cornerDragUsesTheWindowsOwnDrawingAfterAThumbnail()
{
    click(c().setSubtriangleMode);
    const QPoint c1 = cornerPixel(window(), 1);
    // Another drawing of the document at another size in between.
    QImage thumbnail(200, 153, QImage::Format_ARGB32_Premultiplied);
    // Draws the document at 200 by 153 into a separate image, a different size from the window's.
    drawThumbnail(doc(), thumbnail);
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, c1);
    QTest::mouseMove(c().imageView, c1 + QPoint(6, -4));
    // The drag still follows the window's own frame.
    QCOMPARE(cornerPixel(window(), 1), c1 + QPoint(6, -4));
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, c1 + QPoint(6, -4));
    const QPoint redrawn = cornerPixel(window(), 1);
    // After the redraw the corner lies within 2 pixels of where it was dragged.
    QVERIFY(((redrawn - (c1 + QPoint(6, -4))).manhattanLength()) <= (2));
}

// Checks that a release in Move Legend mode stores the legend's position as a fraction of the
// image size and redraws.
void ImageWindowTest::moveLegendPlacesTheLegendAtTheRelease()
{
    click(c().moveLegendMode);
    QVERIFY(!(doc().modified));
    const QImage before = window().image();
    // The last column of the image, halfway down.
    const int x = window().imageWidth() - 1, y = window().imageHeight() / 2;
    clickImage(QPoint(x, y));
    // The stored x is the release's x divided by the image width.
    QCOMPARE(doc().diagramSettings.legendX, static_cast<float>(x) / static_cast<float>(window().imageWidth()));
    QCOMPARE(doc().diagramSettings.legendY, static_cast<float>(y) / static_cast<float>(window().imageHeight()));
    QVERIFY(doc().modified);
    QVERIFY((window().image()) != (before));
    // Released outside the image.
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, QPoint(10, 10));
    // A release left of the image gives a negative x: −30 divided by the width.
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, QPoint(-30, 10));
    QVERIFY((doc().diagramSettings.legendX) < (0.0f));
}

// Checks that a redraw reads the active document again, with its captions and diagram shape.
void ImageWindowTest::switchingTheActiveDocumentShowsItAtTheNextRedraw()
{
    // This row has a value in the fifth cell, so the document gets a lower triangle and a diamond
    // frame.
    auto other = documentWith({{"Granite", "10", "", "10", "80", "x"}});
    // Data column 2 on the bottom axis, data column 1 on the left.
    other->diagramSettings.columnAxis = {1, 0, 2, 3};
    // The window reads m_active through the host at its next redraw.
    m_active = other.get();
    window().redraw();
    // Axis 0's caption follows columnAxis and is title 2, and axis 1's is title 1.
    QCOMPARE(c().readOutCaptions[0]->text(), other->dataSettings.title(2));
    QCOMPARE(c().readOutCaptions[1]->text(), other->dataSettings.title(1));
    // A diamond document: the frame has its lower apex.
    QVERIFY((window().frame().lowerY) > (window().frame().leftY));
    m_active = m_document.get();
    window().redraw();
    // The sample document is a plain triangle, so its frame has no lower apex and lowerY is 0.
    QCOMPARE(window().frame().lowerY, 0);
}

// Checks that a document refresh is drawn later from the event loop, not during the refresh.
void ImageWindowTest::aRefreshOfTheDocumentIsDrawnAgain()
{
    const QImage before = window().image();
    doc().table.setCell(4, 1, u"Dacite");
    doc().table.setCell(4, 2, u"5");
    doc().table.setCell(4, 3, u"5");
    doc().table.setCell(4, 4, u"90");
    // updateTriangle tells the window of the change; the image stays as it was until events are
    // processed.
    doc().updateTriangle();
    // Drawn once the refresh is over, not in its middle.
    QCOMPARE(window().image(), before);
    // QTRY_VERIFY processes events until the redraw changes the image or the wait times out.
    QTRY_VERIFY(window().image() != before);
}

// Checks that Back hides the window and asks the host once for a thumbnail of the active document.
void ImageWindowTest::backDrawsTheThumbnailOfTheActiveDocument()
{
    click(c().showData);
    QVERIFY(!(window().isVisible()));
    // One request, for the document the host reports as active.
    QCOMPARE(thumbnailsOf.size(), 1u);
    QCOMPARE(thumbnailsOf[0], &doc());
}

// Checks that each options button emits its own signal once.
void ImageWindowTest::dataAndOptionsAskForTheirDialogs()
{
    int data = 0, options = 0;
    // Counting lambdas record each signal without opening any dialog.
    QObject::connect(&window(), &ImageWindow::dataOptionsRequested, [&] { ++data; });
    QObject::connect(&window(), &ImageWindow::triangleOptionsRequested, [&] { ++options; });
    click(c().dataOptions);
    click(c().showOptions);
    QCOMPARE(data, 1);
    QCOMPARE(options, 1);
}

// Checks that a bitmap copy is the window's current image, quadrilateral marks included.
void ImageWindowTest::bitmapCopyIsTheCurrentImageWithItsMarks()
{
    // Off, so Copy puts the on-screen bitmap on the clipboard.
    copySettings.copyAsMetafile = false;
    click(c().zoomIn);
    click(c().zoomIn);
    // Set Subtriangle mode fits the image again, so the copy has the fitted size.
    click(c().setSubtriangleMode); // back to the fitted size, with the quadrilateral
    click(c().copyImage);
    const QImage copied = QGuiApplication::clipboard()->image();
    // The copy has the window image's own size, not a picture size.
    QCOMPARE(copied.size(), window().image().size());
    const QPoint c0 = cornerPixel(window(), 0);
    // The blue handle frame beside corner 0 is on the copy too.
    QCOMPARE(copied.pixelColor(c0.x() - 4, c0.y()), QColor(Qt::blue));
    QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat("image/png"));
    QVERIFY(!(doc().modified));
}

// Checks that a bitmap copy at step 3 is as wide as the zoomed image.
void ImageWindowTest::bitmapCopyAtTheThirdZoomStepHasItsSize()
{
    copySettings.copyAsMetafile = false;
    click(c().zoomIn);
    click(c().zoomIn);
    click(c().copyImage);
    QCOMPARE(QGuiApplication::clipboard()->image().width(), window().imageWidth());
    QCOMPARE(window().zoomStep(), 3);
}

// The picture size depends only on the pixels per inch: 672 = 7 × 96 and 840 = 7 × 120, with
// heights at the fixed ratio rounded down.
void ImageWindowTest::sizeFollowsThePixelsPerInch()
{
    // 672 times the ratio is 516.9, so the height is 516.
    QCOMPARE(ImageWindow::pictureSize(96), QSize(672, 516));
    QCOMPARE(ImageWindow::pictureSize(120), QSize(840, 646));
}

// Checks that a picture copy puts SVG and PNG of the fixed size on the clipboard and leaves the
// window's own frame as it was.
void ImageWindowTest::pictureCopyPutsSvgAndPngOfTheFixedSize()
{
    click(c().zoomIn);
    // Taken at step 2, so that a frame change from copying at another size would show.
    const DiagramLayout screenFrame = window().frame();
    const auto screenCorners = window().frame().clipPixels;
    // At 120 pixels per inch the picture is 840 by 646.
    window().copyAsPicture(120);
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data->hasFormat("image/svg+xml"));
    const QString svg = QString::fromUtf8(data->data("image/svg+xml"));
    // The SVG's viewBox is the picture size in pixels.
    QVERIFY(svg.contains("viewBox=\"0 0 840 646\""));
    QVERIFY(svg.contains("<title>Quarvel</title>"));
    QVERIFY(svg.contains("<desc>Data</desc>"));
    QVERIFY(svg.contains("<text") || svg.contains("<path"));
    const QImage png = QGuiApplication::clipboard()->image();
    // The PNG is the same fixed size, whatever the zoom.
    QCOMPARE(png.size(), QSize(840, 646));
    // The window's geometry is the screen's again.
    QCOMPARE(window().frame().width, screenFrame.width);
    QCOMPARE(window().frame().clipPixels[0].x, screenCorners[0].x);
    QVERIFY(!(doc().modified));

    // With default copy settings the button copies a picture at the window's logical pixels per
    // inch.
    click(c().copyImage); // the default: a picture at the window's own pixels per inch
    QCOMPARE(QGuiApplication::clipboard()->image().size(), ImageWindow::pictureSize(window().logicalDpiY()));
}

// Checks that converting symbols to graphics replaces text symbols with images in the SVG.
void ImageWindowTest::convertedSymbolsChangeThePicture()
{
    window().copyAsPicture(96);
    const QByteArray plain = QGuiApplication::clipboard()->mimeData()->data("image/svg+xml");
    // Read at the next copy through host.copySettings.
    copySettings.convertSymbolsToGraphics = true;
    window().copyAsPicture(96);
    const QByteArray converted = QGuiApplication::clipboard()->mimeData()->data("image/svg+xml");
    // Symbols become pictures instead of text.
    QVERIFY((converted.count("<text")) < (plain.count("<text")));
    // Fewer text elements and more image elements show the symbols were drawn as pictures.
    QVERIFY((converted.count("<image")) > (plain.count("<image")));
}

// Checks that symbols converted to graphics keep their group's opacity in the copied picture.
void ImageWindowTest::convertedSymbolsOfASeeThroughGroupStaySeeThrough()
{
    // Every group a red filled square at half opacity, as the groups panel leaves them.
    auto document = sampleDocument();
    // Every group gets pure red, symbol 110 at size 28, no labels and opacity 50.
    for (int g = 0; g < document->groupList.size(); ++g) {
        Group &group = document->groupList.group(g);
        group.color = rgbColor(255, 0, 0);
        group.symbol = 110;
        group.symbolSize = 28;
        group.showLabels = 0;
        group.opacity = 50;
    }
    // Samples are evaluated again, so they take the changed groups' colours and symbols.
    document->evaluateSamples();
    open(std::move(document));
    // The fullest red of the picture: over white, a half-opaque red leaves about 127 in green and
    // blue, in the diagram and in the legend alike; an opaque one would leave 0.
    const auto fullestRed = [] {
        // RGB32 drops alpha, so each pixel is the colour as shown over the background.
        const QImage png = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
        int lowest = 255;
        for (int y = 0; y < png.height(); ++y) {
            for (int x = 0; x < png.width(); ++x) {
                const QRgb p = png.pixel(x, y);
                // Only reds: red at 253 or more with green and blue within one of each other; the
                // lowest green is the strongest red.
                if (qRed(p) >= 253 && std::abs(qGreen(p) - qBlue(p)) <= 1)
                    lowest = std::min(lowest, qGreen(p));
            }
        }
        return lowest;
    };
    copySettings.copyAsMetafile = true;
    copySettings.convertSymbolsToGraphics = true;
    click(c().copyImage);
    // Half-opaque red over white leaves green near 127, within 2 for rounding.
    QVERIFY(std::abs(fullestRed() - 127) <= 2);
}

// Extracts a PDF's text with pdftotext, or gives an empty string when the tool is not installed.
QString pdfText(const QString &path)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return {};
    QProcess process;
    // "-" makes pdftotext write the text to standard output.
    process.start(tool, {path, QStringLiteral("-")});
    // Waits at most 20 seconds; the result is whatever output came before then.
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Checks that printing to a PDF file writes a PDF whose footer has the file name and today's date,
// and leaves the frame unchanged.
void ImageWindowTest::printsToAPdfFileWithTheFooter()
{
    QTemporaryDir dir;
    // Screen resolution keeps the page size in line with the window's pixels per inch.
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    printer.setOutputFileName(path);
    const DiagramLayout screenFrame = window().frame();
    QVERIFY(window().printTo(printer));
    // The printed page is kept in the grab folder only when one is set.
    if (!grabDirectory().isEmpty())
        QFile::copy(path, grabDirectory() + QStringLiteral("/printed-page.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A PDF file starts with "%PDF".
    QVERIFY(file.read(5).startsWith("%PDF"));
    // Printing lays out the page without leaving that layout in the window's frame.
    QCOMPARE(window().frame().width, screenFrame.width);
    QVERIFY(!(doc().modified));
    const QString text = pdfText(path);
    // The footer check needs pdftotext; without it the test is skipped after the file checks.
    if (text.isEmpty())
        QSKIP("pdftotext is not installed: the footer's text is not checked");
    QVERIFY(text.contains("/data/rocks.qvd"));
    // The footer has today's date in the locale's short format.
    QVERIFY(text.contains(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat)));
}

// Checks that a print whose output file cannot be opened returns false and warns once.
void ImageWindowTest::aPrintThatCannotStartSaysSo()
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The folder does not exist, so the PDF cannot be written.
    printer.setOutputFileName(QStringLiteral("/nonexistent-folder/page.pdf"));
    QVERIFY(!(window().printTo(printer)));
    QCOMPARE(prompt.warnings.size(), 1);
    // The warning's caption is "Warning", as RecordedPrompt stores it.
    QVERIFY(prompt.warnings[0].startsWith("Warning: "));
    QVERIFY(!(doc().modified));
}

// Checks exports to PNG, SVG and PDF at a chosen width, without warnings or changes to the
// document.
void ImageWindowTest::exportsEachFormatAtTheChosenWidth()
{
    QTemporaryDir dir;
    // The name's extension picks the format.
    QVERIFY(window().exportTo(dir.filePath("d.png"), 800));
    QImageReader png(dir.filePath("d.png"));
    // 800 times the fixed ratio is 615.4, so the PNG is 800 by 615.
    QCOMPARE(png.size(), QSize(800, 615));
    QVERIFY(window().exportTo(dir.filePath("d.svg"), 640));
    QFile svg(dir.filePath("d.svg"));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    // 640 gives 492 by the same rounding down.
    QVERIFY(svg.readAll().contains("viewBox=\"0 0 640 492\""));
    QVERIFY(window().exportTo(dir.filePath("d.pdf"), 640));
    QFile pdf(dir.filePath("d.pdf"));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5).startsWith("%PDF"));
    QVERIFY(prompt.warnings.isEmpty());
    QVERIFY(!(doc().modified));
}

// Checks that failing exports warn once each and leave the settings and the modified flag alone.
void ImageWindowTest::anExportThatFailsSaysSoAndChangesNothing()
{
    // A copy of the settings, compared byte for byte at the end.
    const DiagramSettings before = doc().diagramSettings;
    QVERIFY(!(window().exportTo(QStringLiteral("/nonexistent-folder/d.png"), 800)));
    // A writable folder with a .bmp name fails as well.
    QVERIFY(!(window().exportTo(QStringLiteral("/tmp/d.bmp"), 800)));
    // A name with a NUL (pasted junk) is refused whole: the system would write the part before it.
    QTemporaryDir dir;
    const QString beforeNul = dir.filePath(QStringLiteral("kept.png"));
    // The NUL makes the whole name be refused, and nothing is written under the part before it.
    QVERIFY(!(window().exportTo(beforeNul + QChar(u'\0') + QStringLiteral(".png"), 800)));
    QVERIFY(!QFile::exists(beforeNul));
    // One warning for each of the three failed exports.
    QCOMPARE(prompt.warnings.size(), 3);
    // memcmp compares the whole struct's bytes, so any changed field shows.
    QCOMPARE(std::memcmp(&before, &doc().diagramSettings, sizeof before), 0);
    QVERIFY(!(doc().modified));
}

// Opens a document with values out of any sensible range and checks that zoom, copy, subtriangle
// dragging and print still complete.
void ImageWindowTest::damagedSettingsZoomCopyAndPrintWithoutACrash()
{
    auto document = sampleDocument();
    DiagramSettings &s = document->diagramSettings;
    // NaN and 1e30 as the legend's position.
    s.legendX = std::numeric_limits<float>::quiet_NaN();
    s.legendY = 1e30f;
    s.baseSize = 100000;
    s.axisDivisions = -5;
    // An infinite weight in corner 0 and all zero weights in corner 2.
    document->clipCorners[0] = {std::numeric_limits<float>::infinity(), 0, 0};
    document->clipCorners[2] = {0, 0, 0};
    // Overlay objects as a damaged file can hold them: weights that are not numbers, a giant label.
    OverlayObject line;
    line.ternOrigin = {std::numeric_limits<float>::quiet_NaN(), 1, 1};
    line.ternDest = {1e30f, -1e30f, 0};
    document->overlayList.push_back(line);
    OverlayObject label;
    label.kind = OverlayKind::Label;
    label.text = QStringLiteral("label");
    label.fontName = QStringLiteral("Arial");
    // A font size of two billion and a large negative angle.
    label.fontSize = 2000000000;
    label.angle = -7777777;
    label.ternOrigin = {30, 30, 40};
    document->overlayList.push_back(label);
    // Opening draws the document, so it is part of what must get through.
    open(std::move(document));
    click(c().subtriangle);
    click(c().adjustToWindow);
    click(c().zoomIn);
    click(c().zoomOut);
    window().copyAsPicture(96);
    copySettings.copyAsMetafile = false;
    click(c().copyImage);
    click(c().setSubtriangleMode);
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, QPoint(50, 50));
    QTest::mouseMove(c().imageView, QPoint(60, 70));
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, QPoint(60, 70));
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("p.pdf"));
    // The print must still succeed and report true.
    QVERIFY(window().printTo(printer));
}

// Checks that without an active document the window draws nothing, copies nothing and exports
// nothing.
void ImageWindowTest::withoutADocumentNothingHappens()
{
    // The host now reports no document at every call.
    m_active = nullptr;
    const QImage before = window().image();
    click(c().zoomIn);
    window().copyAsPicture(96);
    // A click on the image with no document opens nothing.
    clickImage(QPoint(100, 100));
    QTemporaryDir dir;
    // The export fails and leaves no file behind.
    QVERIFY(!(window().exportTo(dir.filePath("x.png"), 100)));
    QVERIFY(!(QFile::exists(dir.filePath("x.png"))));
    // Zoom is the window's own state, so the image grows by one step of 600 while its content
    // stays undrawn.
    QCOMPARE(window().image().width(), before.width() + 600); // the zoom itself is the window's
}

// Checks that after the document is destroyed without notice the window reads nothing from it, and
// that a new document is drawn before the mouse uses it.
void ImageWindowTest::aDocumentClosedUntoldIsNeverReadAgain()
{
    // A move over the first sample gives the window a position before the document goes.
    const QPoint at = pixelOf(30, 30, 40);
    moveTo(at);
    // The document closes and no window tells the image window.
    m_active = nullptr;
    // The document is destroyed while the window may still hold a pointer into it.
    m_document.reset();
    // The click opens no balloon, so no sample was read.
    clickImage(at);
    QVERIFY(!window().pointInfo()->isVisible());
    // A white image of the same size and format, to compare with the window's.
    QImage white(window().image().size(), window().image().format());
    white.fill(Qt::white);
    // With no document the image is all white.
    QCOMPARE(window().image(), white);
    QCOMPARE(readOutTexts(), (QStringList{"", "", "", ""}));
    // A new document, wherever it lies in memory, is drawn afresh before the mouse uses it.
    m_document = documentWith({{"Granite", "10", "", "10", "80", "x"}});
    // The new document may sit at the address the old one had, so the window cannot tell them
    // apart by address alone.
    m_active = m_document.get();
    // The next move draws it: the diamond frame and its fourth caption show the new document is in
    // use.
    moveTo(at);
    QVERIFY(window().frame().lowerY > window().frame().leftY);
    QCOMPARE(c().readOutCaptions[3]->text(), doc().dataSettings.title(4));
}

} // namespace quarvel

// Creates the QApplication, runs every private slot with init and cleanup around it, and returns
// the number of failures.
QTEST_MAIN(quarvel::ImageWindowTest)
#include "image_window_test.moc"
