/*
 * Drives the image window's overlay editor with real mouse and key events and checks the document,
 * the tool state, the cursor, the style controls and the drawn image after each step. Before every
 * test, init builds a fresh two-row document and a shown window, switches it to Edit Overlay mode
 * and clears the modified flag; cleanup destroys both afterwards. The host handed to the window
 * sends prompts, overlay file choices and label font choices to fixture members. A test scripts
 * its answers by setting m_prompt, m_toOpen, m_toSave or m_fontAnswer before the click that asks.
 * Helpers put objects straight into the document at pixel points, derive their weights through the
 * window's frame, redraw, and select them with a press between their two ends. Modal dialogs are
 * answered from zero-delay timers queued before the press that opens them, so the answer runs
 * while the dialog is up.
 */
#include "ui/image_window.h"

#include "core/document_fixture.h"
#include "files/document_file.h"
#include "ui/cursors.h"
#include "ui/options_test_support.h"
#include "ui/text_input_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace quarvel {

using test::documentWith;
using ToolState = ImageWindow::ToolState;
using DrawingTool = ImageWindow::DrawingTool;

namespace {

// Answers the window's questions without any dialog and records each question and warning as
// "caption: text", so tests can compare whole messages; askOkCancel returns whatever answer holds
// at the time it is asked.
class ScriptedPrompt final : public UserPrompt
{
public:
    bool askOkCancel(const QString &text, const QString &caption) override
    {
        // Joined with the caption so a test can compare the exact line, e.g. "Confirm: Replace all
        // the objects of the overlay with those of the file?".
        questions.append(caption + ": " + text);
        return answer;
    }
    void warn(const QString &text, const QString &caption) override { warnings.append(caption + ": " + text); }
    // True by default; init assigns a fresh prompt, so every test starts out accepting until it
    // sets this to false.
    bool answer = true;
    QStringList questions;
    QStringList warnings;
};

// Shape alone cannot tell two custom cursors apart, since every cursor built from a pixmap has the
// BitmapCursor shape; for those the pixmaps are compared as images.
bool sameCursor(const QCursor &a, const QCursor &b)
{
    if (a.shape() != b.shape())
        return false;
    return a.shape() != Qt::BitmapCursor || a.pixmap().toImage() == b.pixmap().toImage();
}

// True when each weight equals its rounded value, e.g. {10, 70, 20} passes and {10.5, 69.5, 20}
// fails.
bool wholeNumbers(const Weights &w)
{
    for (float v : w) {
        if (v != std::round(v))
            return false;
    }
    return true;
}

// Two decimals and not whole: what a control point keeps while its ends snap.
bool twoDecimals(const Weights &w)
{
    // Each weight times 100 must lie within 0.01 of a whole number, so 33.33 passes while 33.333
    // fails (3333.3 is 0.3 away); fraction turns true at the first weight that is not whole, so
    // snapped weights such as {10, 70, 20} give false and tell ends apart from a control point.
    bool fraction = false;
    for (float v : w) {
        if (std::fabs(v * 100 - std::round(v * 100)) > 1e-2f)
            return false;
        fraction = fraction || v != std::round(v);
    }
    return fraction;
}

// Turns the document's integer point into a QPoint for QTest mouse events and point arithmetic.
QPoint qp(IntPoint p)
{
    return {p.x, p.y};
}

} // namespace

// The overlay editor of the image window, driven with the mouse on the real window.
class OverlayEditingTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs init before and cleanup after every slot below, on one shared fixture object, so
    // each test gets a new document and window.
    void init();
    void cleanup();
    void toolButtonsSetStateCursorAndClearTheSelection();
    void drawsEachKindWithTheNewObjectRules();
    void aDrawingOfNoLengthIsRefusedAndChangesNothing();
    void theRubberBandIsDrawnAndRemovedInNotXor();
    void aReleaseOutsideTheImageLeavesTheDrawingPending();
    void selectingTakesTheEarlierOfTwoAndAPressElsewhereDeselects();
    void handlesOfAShortObjectByKind();
    void movingByBodyAndByHandleWithAndWithoutSnap();
    void aMoveOrReshapeChangesTheDocumentOnlyAtItsRelease();
    void aPressThatSelectsThenDragsMovesAtOnce();
    void aLabelsAnchorJumpsToTheMouse();
    void deletingDownToTheLastObject();
    void styleListsWriteTheSelectedObject();
    void styleListsShowTheSelectedObjectByKind();
    void styleListsDrawTheirStylesNotTheirTexts();
    void clearOverlayAsksFirst();
    void openOverlayAsksBeforeReplacingObjects();
    void grabsTheWindowWithAnOverlay();
    void savesAndReopensThroughTheButtons();
    void aNewLabelTakesTextFontAngleAndCharset();
    void anEmptyOrCancelledLabelAddsNothing();
    void theAngleAndTheTextLengthAreChecked();
    void aDoubleClickEditsTheSelectedLabel();
    void theTextBoxHasTheCaretEveryTime();
    void anUntouchedFontDialogKeepsTheLabelsFont();
    void aBadOverlayFileIsReportedByItsChosenType();
    void openingAnOverlayIsOneStepOfUndoEvenWhenTheFileIsBad();

private:
    // The host callbacks read the fixture members when they are called, not when they are wired
    // here, so a test can change m_toOpen, m_toSave or m_fontAnswer at any point before the click
    // that triggers them.
    void open()
    {
        m_document = documentWith({{"Basalt", "30", "30", "40", "", "a"}, {"Dacite", "10", "80", "10", "", "c"}});
        ImageWindowHost host;
        host.activeDocument = [this] { return m_document.get(); };
        host.prompt = &m_prompt;
        // An empty optional is what the open button sees as a cancelled choice; init resets it, so
        // an open clicked without setting it does nothing.
        host.chooseOverlayToOpen = [this] { return m_toOpen; };
        host.chooseOverlayToSave = [this] { return m_toSave; };
        // Records the font the window offers, so tests can check what the chooser started from,
        // then answers with whatever the test put in m_fontAnswer.
        host.chooseLabelFont = [this](QWidget *, const ChosenFont &initial) {
            m_fontOffered = initial;
            return m_fontAnswer;
        };
        m_window.reset(new ImageWindow(host));
        // m_window owns the window; if closing it also deleted it, the unique_ptr would later
        // delete it a second time.
        m_window->setAttribute(Qt::WA_DeleteOnClose, false);
        // A fixed size keeps the image the same on every run, so the pixel points the tests press
        // land on the same parts of the diagram.
        m_window->resize(1000, 700);
        m_window->show();
        // Waits until the window is on screen before the first click is sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        click(c().editOverlayMode);
        QCOMPARE(m_window->mode(), ImageWindow::EditOverlayMode);
        // Cleared after setup so that any later modified flag comes from the test's own steps.
        doc().modified = false;
    }

    ImageWindow &window() { return *m_window; }
    const ImageWindow::Controls &c() { return m_window->controls(); }
    Document &doc() { return *m_document; }
    // Plain vector indexing: the index must be inside the document's overlay list.
    OverlayObject &object(int i) { return doc().overlayList[static_cast<std::size_t>(i)]; }
    // The object where the window's last drawing put it.
    const OverlayObject &placed(int i) { return window().placedOverlay()[static_cast<std::size_t>(i)]; }

    void click(QAbstractButton *button) { test::click(button); }
    // Each press is a new one: no two presses of a test make a double click.
    void press(QPoint p)
    {
        // The last argument is QTest's event delay; one double-click interval plus 10 ms means two
        // presses at the same point are always too far apart in time to pair up.
        QTest::mousePress(c().imageView, Qt::LeftButton, {}, p, QApplication::doubleClickInterval() + 10);
    }
    void moveTo(QPoint p) { QTest::mouseMove(c().imageView, p); }
    void release(QPoint p) { QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, p); }
    // A press and a release at the same point, with no move between them.
    void clickAt(QPoint p)
    {
        press(p);
        release(p);
    }
    // The move through the midpoint gives the window an intermediate mouse move before the last
    // one, e.g. dragging (300, 200) to (400, 300) passes (350, 250).
    void drag(QPoint from, QPoint to)
    {
        press(from);
        moveTo((from + to) / 2);
        moveTo(to);
        release(to);
    }
    // An object placed at pixel points of the current drawing, as the editor would leave it.
    int addObject(OverlayObject object)
    {
        // The weights are derived from the object's pixel points through the window's current
        // frame; the redraw then fills placedOverlay, so placed() can see the new object. Returns
        // its index in the list.
        object.toTernary(window().frame(), false);
        doc().overlayList.push_back(std::move(object));
        window().redraw();
        return static_cast<int>(doc().overlayList.size()) - 1;
    }
    int addLine(char kind, QPoint o, QPoint d)
    {
        // Kind letters as the tests use them: 'r' for a line, 'b' for a curve and 'e' for an
        // ellipse, matching what each drawing tool produces.
        return addObject(newOverlayObject(overlayKindFromLetter(kind), {o.x(), o.y()}, {d.x(), d.y()}));
    }
    int addLabel(QPoint anchor)
    {
        // Only the anchor is given; the far end of the label comes from the redraw, which places
        // it from the text, so it reaches more than 20 pixels to the right.
        OverlayObject label;
        label.kind = OverlayKind::Label;
        label.text = QStringLiteral("Granite field");
        label.fontName = QStringLiteral("Arial");
        label.fontSize = 14;
        label.pixOrigin = {anchor.x(), anchor.y()};
        return addObject(label);
    }
    // Selects with a press and release between the placed ends; for a label that is between its
    // anchor and its far end. Fails the test at once if another object or none gets selected.
    void select(int i)
    {
        click(c().selectTool);
        const OverlayObject &o = placed(i);
        press((qp(o.pixOrigin) + qp(o.pixDest)) / 2);
        release((qp(o.pixOrigin) + qp(o.pixDest)) / 2);
        QCOMPARE(doc().selectedOverlay, i);
    }

    ScriptedPrompt m_prompt;
    // The file and the reader type the open dialog would return.
    std::optional<std::pair<QString, OverlayFileType>> m_toOpen;
    // Empty from init, which the save button takes as a cancelled choice.
    QString m_toSave;
    std::optional<ChosenFont> m_fontAnswer;
    // Written by the font chooser callback with the font the window offered.
    ChosenFont m_fontOffered;
    // Answers the text dialog once it is up: the text typed over, then OK or Cancel.
    void answerTextDialog(const QString &text, const QString &angle, bool chooseFont, bool ok)
    {
        QTimer::singleShot(0, this, [=, this] {
            TextInputDialog *dialog = window().textDialog();
            QTRY_VERIFY(dialog->isVisible());
            m_seenText = dialog->textField()->text();
            test::typeOver(dialog->textField(), text);
            if (!angle.isEmpty())
                test::typeOver(dialog->angleList(), angle);
            if (chooseFont)
                QTest::mouseClick(dialog->fontButton(), Qt::LeftButton);
            QTest::mouseClick(ok ? dialog->okButton() : dialog->cancelButton(), Qt::LeftButton);
        });
    }
    // Text the dialog showed before answerTextDialog typed over it.
    QString m_seenText;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<ImageWindow> m_window;
};

void OverlayEditingTest::init()
{
    // Every member is reset here, because QtTest keeps one fixture object for all the slots and
    // answers set by one test would otherwise leak into the next.
    m_prompt = ScriptedPrompt{};
    m_toOpen.reset();
    m_toSave.clear();
    m_fontAnswer.reset();
    open();
}

void OverlayEditingTest::cleanup()
{
    // The window goes first: its host callbacks return the document, so it must not outlive it.
    m_window.reset();
    m_document.reset();
}

// Before each case the selection is set to object 0, so the case can show whether its tool clears
// it; only the select tool keeps it.
void OverlayEditingTest::toolButtonsSetStateCursorAndClearTheSelection()
{
    addLine('r', {300, 300}, {400, 300});
    struct Case
    {
        QToolButton *button;
        ToolState state;
        // With no tool given, the drawing tool stays what the previous case left, e.g. after the
        // ellipse case the delete tool still reports Ellipse.
        std::optional<DrawingTool> tool; // none: unchanged
        QCursor cursor;
        bool clearsSelection;
    };
    const Case cases[] = {
        {c().lineTool, ToolState::ReadyToDraw, DrawingTool::Line, diagramCursor(DiagramCursor::OpenCross), true},
        {c().curveTool, ToolState::ReadyToDraw, DrawingTool::Curve, diagramCursor(DiagramCursor::OpenCross), true},
        {c().ellipseTool, ToolState::ReadyToDraw, DrawingTool::Ellipse, diagramCursor(DiagramCursor::OpenCross), true},
        {c().deleteTool, ToolState::ReadyToDelete, std::nullopt, QCursor(Qt::UpArrowCursor), true},
        {c().selectTool, ToolState::ReadyToSelect, std::nullopt, diagramCursor(DiagramCursor::Ring), false},
    };
    for (const Case &k : cases) {
        const DrawingTool toolBefore = window().drawingTool();
        doc().selectedOverlay = 0;
        click(k.button);
        QVERIFY2(k.button->isChecked(), qPrintable(k.button->objectName()));
        QCOMPARE(window().toolState(), k.state);
        QCOMPARE(window().drawingTool(), k.tool.value_or(toolBefore));
        QVERIFY(sameCursor(c().imageView->cursor(), k.cursor));
        QCOMPARE(doc().selectedOverlay, k.clearsSelection ? -1 : 0);
    }
    // Outside Edit Overlay mode every tool is off.
    click(c().viewMode);
    // After switching to View mode, the tool buttons and the style lists are all disabled.
    for (QWidget *w : {static_cast<QWidget *>(c().selectTool), static_cast<QWidget *>(c().lineTool),
                       static_cast<QWidget *>(c().deleteTool), static_cast<QWidget *>(c().overlayLineStyle),
                       static_cast<QWidget *>(c().overlayColor)})
        QVERIFY(!w->isEnabled());
    // Clicking tools, even ones that drop the selection, never changes what Save would write.
    QVERIFY(!doc().modified);
}

// Every drawing tool drags from (300, 200) to (400, 300); the middle is (350, 250), so the curve
// and ellipse control points are expected near (335, 235) and (325, 225). Only the ellipse starts
// with fill 1.
void OverlayEditingTest::drawsEachKindWithTheNewObjectRules()
{
    struct Case
    {
        QToolButton *button;
        char kind;
        std::uint8_t fill;
    };
    const Case cases[] = {{c().lineTool, 'r', 0}, {c().curveTool, 'b', 0}, {c().ellipseTool, 'e', 1}};
    for (const Case &k : cases) {
        // Cleared each round, so the one object and the modified flag belong to this round's
        // drawing.
        doc().overlayList.clear();
        doc().modified = false;
        click(k.button);
        drag({300, 200}, {400, 300});
        QCOMPARE(doc().overlayList.size(), std::size_t(1));
        const OverlayObject &o = placed(0);
        QCOMPARE(letterOf(o.kind), k.kind);
        QCOMPARE(o.fill, k.fill);
        QCOMPARE(o.lineStyle, std::uint8_t(0));
        QVERIFY(doc().modified);
        QCOMPARE(window().toolState(), ToolState::ReadyToDraw);
        QVERIFY(m_prompt.warnings.isEmpty());
        // "Snap to integer" starts checked: the ends land on whole-number weights, placed again
        // within a pixel of the mouse.
        QVERIFY(wholeNumbers(o.ternOrigin));
        QVERIFY(wholeNumbers(o.ternDest));
        // Four pixels of slack because snapping moves an end to whole weights before it is placed
        // again in pixels.
        QVERIFY(std::abs(o.pixOrigin.x - 300) <= 4 && std::abs(o.pixOrigin.y - 200) <= 4);
        QVERIFY(std::abs(o.pixDest.x - 400) <= 4 && std::abs(o.pixDest.y - 300) <= 4);
        if (k.kind == 'r') {
            QCOMPARE(o.ternCtrl1, Weights{});
            QCOMPARE(o.ternCtrl2, Weights{});
        } else {
            // Control points 15 and 25 pixels up-left of the middle, kept to two decimals.
            QVERIFY(std::abs(o.pixCtrl1.x - 335) <= 1 && std::abs(o.pixCtrl1.y - 235) <= 1);
            QVERIFY(std::abs(o.pixCtrl2.x - 325) <= 1 && std::abs(o.pixCtrl2.y - 225) <= 1);
        }
    }
}

// A press and release at one point gives a drawing of no length, which the window turns down with
// a warning; the tool stays ready for the next try.
void OverlayEditingTest::aDrawingOfNoLengthIsRefusedAndChangesNothing()
{
    click(c().lineTool);
    press({300, 300});
    release({300, 300});
    QVERIFY(doc().overlayList.empty());
    QCOMPARE(m_prompt.warnings, QStringList{QStringLiteral("Warning: line too small")});
    // Modified means differs from the saved file.
    QVERIFY(!doc().modified);
    // Nothing is added to the undo history either.
    QVERIFY(!doc().history.canUndo());
    QCOMPARE(window().toolState(), ToolState::ReadyToDraw);
}

// The press at (200, 300) and the move to (300, 300) draw a band along y = 300; the move to (200,
// 400) must erase it and draw one along x = 200, so (260, 300) is back to the clean colour and
// (200, 360) differs.
void OverlayEditingTest::theRubberBandIsDrawnAndRemovedInNotXor()
{
    click(c().lineTool);
    const QImage clean = window().image();
    press({200, 300});
    moveTo({300, 300});
    moveTo({200, 400});
    const QImage during = window().image();
    // The first band (along y = 300) is gone, the second (along x = 200) is there: drawn straight
    // onto the image, without a new drawing of the diagram.
    QCOMPARE(during.pixelColor(260, 300), clean.pixelColor(260, 300));
    QVERIFY(during.pixelColor(200, 360) != clean.pixelColor(200, 360));
    // The mark of an outline is removed by drawing it again.
    OverlayObject ellipse = newOverlayObject(OverlayKind::Ellipse, {500, 200}, {600, 260});
    // Drawn in NotXor mode, the outline's second drawing turns every pixel back, since NotXor
    // applied twice with the same source gives the destination again.
    window().drawOutline(ellipse, Qt::SolidLine);
    QVERIFY(window().image() != during);
    window().drawOutline(ellipse, Qt::SolidLine);
    QCOMPARE(window().image(), during);
    // The release redraws: the band gives way to the real line.
    release({200, 400});
    // After the release the image must equal a full redraw, so no trace of the band remains.
    const QImage after = window().image();
    window().redraw();
    QCOMPARE(after, window().image());
}

// A release at x = -5, left of the image, neither finishes nor cancels the ellipse: the state
// stays Drawing and the document is untouched.
void OverlayEditingTest::aReleaseOutsideTheImageLeavesTheDrawingPending()
{
    click(c().ellipseTool);
    press({300, 300});
    moveTo({350, 350});
    release({-5, 340});
    QCOMPARE(window().toolState(), ToolState::Drawing);
    QVERIFY(doc().overlayList.empty());
    QVERIFY(!doc().modified);
    // The band drawn again by the release's redraw is removed by the next move like any other.
    const QImage before = window().image();
    // Two moves, out and back, must leave the image as it was, so the band redrawn after the
    // release is erased like any other band.
    moveTo({400, 380});
    moveTo({350, 350});
    QCOMPARE(window().image(), before);
    // A release inside the image finishes the pending ellipse at that point.
    release({420, 390});
    QCOMPARE(doc().overlayList.size(), std::size_t(1));
    QCOMPARE(letterOf(object(0).kind), 'e');
    QVERIFY(std::abs(placed(0).pixDest.x - 420) <= 4);
    QCOMPARE(window().toolState(), ToolState::ReadyToDraw);
}

// Two identical lines lie on one another; a press 10 pixels below them selects the earlier one,
// index 0, and pressX keeps the x of that press.
void OverlayEditingTest::selectingTakesTheEarlierOfTwoAndAPressElsewhereDeselects()
{
    addLine('r', {300, 300}, {500, 300});
    addLine('r', {300, 300}, {500, 300});
    click(c().selectTool);
    press({400, 310});
    release({400, 310});
    QCOMPARE(doc().selectedOverlay, 0);
    QCOMPARE(window().toolState(), ToolState::Selected);
    QCOMPARE(window().pressX(), 400);
    // The selection marks: blue squares at the ends.
    QCOMPARE(window().image().pixelColor(placed(0).pixOrigin.x - 4, placed(0).pixOrigin.y), QColor(Qt::blue));
    // A press on empty image deselects and returns to ReadyToSelect; a second such press changes
    // nothing.
    press({400, 500});
    release({400, 500});
    QCOMPARE(doc().selectedOverlay, -1);
    QCOMPARE(window().toolState(), ToolState::ReadyToSelect);
    press({400, 500});
    release({400, 500});
    QCOMPARE(window().toolState(), ToolState::ReadyToSelect);
    QVERIFY(!doc().modified);
}

// Ends at (400, 300) and (410, 300) with a press at (405, 300): five pixels from each. A line or
// an ellipse takes its origin, handle 0; a curve takes its end, handle 1.
void OverlayEditingTest::handlesOfAShortObjectByKind()
{
    // Ends 10 pixels apart: a press between them is near both.
    struct Case
    {
        char kind;
        int handle;
    };
    for (const Case &k : {Case{'r', 0}, Case{'e', 0}, Case{'b', 1}}) {
        doc().overlayList.clear();
        const int i = addLine(k.kind, {400, 300}, {410, 300});
        if (k.kind == 'b') {
            // Control points far away, so that only the ends are near.
            object(i).pixCtrl1 = {600, 500};
            object(i).pixCtrl2 = {620, 500};
            // The control points were set in pixels, so the weights are derived again and the
            // window redrawn to keep both in step.
            object(i).toTernary(window().frame(), false);
            window().redraw();
        }
        select(i);
        press({405, 300});
        QCOMPARE(window().toolState(), ToolState::Reshaping);
        QCOMPARE(window().handleIndex(), k.handle);
        release({405, 300});
        QCOMPARE(window().toolState(), ToolState::Selected);
    }
    // With all four near, the second control point wins.
    doc().overlayList.clear();
    addLine('b', {400, 300}, {410, 300});
    // The press at (405, 302) is about 4.1 pixels from each control point and about 5.4 from each
    // end; of the two control points at equal distance, handle 3, the second, is expected.
    object(0).pixCtrl1 = {404, 306};
    object(0).pixCtrl2 = {406, 306};
    object(0).toTernary(window().frame(), false);
    window().redraw();
    select(0);
    press({405, 302});
    QCOMPARE(window().handleIndex(), 3);
    release({405, 302});
}

// Every field of the objects, the pixel points too.
bool sameEverywhere(const std::vector<OverlayObject> &a, const std::vector<OverlayObject> &b)
{
    // The fields are gathered into tuples so one == compares them all; std::equal with both ranges
    // also returns false when the lists differ in length.
    const auto fields = [](const OverlayObject &o) {
        return std::make_tuple(o.ternOrigin, o.ternDest, o.ternCtrl1, o.ternCtrl2, o.pixOrigin, o.pixDest, o.pixCtrl1,
                               o.pixCtrl2, o.kind, o.lineStyle, o.color, o.fill, o.width, o.text);
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const OverlayObject &x, const OverlayObject &y) { return fields(x) == fields(y); });
}

// Move drags the line's body from (400, 300) and reshape drags its end handle; both go through two
// moves, during which the document must stay exactly as it was and unmodified.
void OverlayEditingTest::aMoveOrReshapeChangesTheDocumentOnlyAtItsRelease()
{
    const struct
    {
        const char *name;
        bool byHandle;
        ToolState dragging;
        const char *command;
    } cases[] = {{"move", false, ToolState::Moving, "Move overlay object"},
                 {"reshape", true, ToolState::Reshaping, "Reshape overlay object"}};
    for (const auto &k : cases) {
        doc().overlayList.clear();
        const int i = addLine('r', {300, 300}, {500, 300});
        select(i);
        doc().modified = false;
        // A full copy, since the document's objects change at the release.
        const std::vector<OverlayObject> before = doc().overlayList;
        const QPoint from = k.byHandle ? qp(placed(i).pixDest) : QPoint(400, 300);
        press(from);
        for (const QPoint step : {QPoint(20, 30), QPoint(40, 60)}) {
            moveTo(from + step);
            QCOMPARE(window().toolState(), k.dragging);
            QVERIFY2(sameEverywhere(doc().overlayList, before), k.name);
            QVERIFY2(!doc().modified, k.name);
        }
        release(from + QPoint(40, 60));
        QVERIFY2(!sameEverywhere(doc().overlayList, before), k.name);
        QVERIFY2(doc().modified, k.name);
        // The whole drag is one step back.
        QCOMPARE(doc().history.undoText(), QString::fromLatin1(k.command));
        doc().history.undo();
        QCOMPARE(object(i).ternOrigin, before[0].ternOrigin);
        QCOMPARE(object(i).ternDest, before[0].ternDest);
    }
}

// Runs once with snapping on and once off, on a curve from (300, 300) to (500, 300) with control
// points at (350, 200) and (450, 200).
void OverlayEditingTest::movingByBodyAndByHandleWithAndWithoutSnap()
{
    for (const bool snap : {true, false}) {
        doc().overlayList.clear();
        // Set without a click; only its state at the release matters to the checks below.
        c().snapToInteger->setChecked(snap);
        addLine('b', {300, 300}, {500, 300});
        // Control points away from the chord's middle, where the body is pressed.
        object(0).pixCtrl1 = {350, 200};
        object(0).pixCtrl2 = {450, 200};
        object(0).toTernary(window().frame(), false);
        window().redraw();
        select(0);
        doc().modified = false;
        // By the body: O lands under the mouse, the rest follows.
        press({400, 303});
        QCOMPARE(window().toolState(), ToolState::Moving);
        moveTo({360, 350});
        // The release is at (350, 401); the origin lands there and the rest keeps its offset from
        // it, so the end goes to (550, 401) and the first control point to (400, 301).
        moveTo({350, 401});
        release({350, 401});
        QCOMPARE(window().toolState(), ToolState::Selected);
        QVERIFY(doc().modified);
        // A reference into placedOverlay, read again after the later drops below.
        const OverlayObject &o = placed(0);
        QVERIFY(std::abs(o.pixOrigin.x - 350) <= 4 && std::abs(o.pixOrigin.y - 401) <= 4);
        QVERIFY(std::abs(o.pixDest.x - 550) <= 4 && std::abs(o.pixDest.y - 401) <= 4);
        // Ends are whole weights only when snapping is on.
        QCOMPARE(wholeNumbers(o.ternOrigin) && wholeNumbers(o.ternDest), snap);
        QVERIFY(twoDecimals(o.ternCtrl1));
        // By a handle: D alone moves.
        QVERIFY(std::abs(o.pixCtrl1.x - 400) <= 4 && std::abs(o.pixCtrl1.y - 301) <= 4);
        const IntPoint origin = o.pixOrigin;
        doc().modified = false;
        // A press on the end at about (550, 401) takes handle 1; only that end follows to (601,
        // 453), while the origin stays within two pixels.
        press(qp(o.pixDest));
        QCOMPARE(window().handleIndex(), 1);
        moveTo({580, 440});
        moveTo({601, 453});
        release({601, 453});
        QVERIFY(doc().modified);
        QVERIFY(std::abs(o.pixOrigin.x - origin.x) <= 2); // placed again from its weights
        QVERIFY(std::abs(o.pixDest.x - 601) <= 4 && std::abs(o.pixDest.y - 453) <= 4);
        QCOMPARE(wholeNumbers(o.ternDest), snap);
        // A control point keeps two decimals either way.
        press(qp(o.pixCtrl2));
        QCOMPARE(window().handleIndex(), 3);
        moveTo({471, 321});
        moveTo({473, 323});
        release({473, 323});
        QVERIFY(std::abs(o.pixCtrl2.x - 473) <= 1 && std::abs(o.pixCtrl2.y - 323) <= 1);
        QVERIFY(twoDecimals(o.ternCtrl2));
    }
}

// The press selects at once and the first move already turns into Moving, with no second press;
// the origin then lands at the release point (320, 380).
void OverlayEditingTest::aPressThatSelectsThenDragsMovesAtOnce()
{
    addLine('r', {300, 300}, {500, 300});
    click(c().selectTool);
    press({400, 300});
    QCOMPARE(window().toolState(), ToolState::Selected);
    moveTo({380, 320});
    QCOMPARE(window().toolState(), ToolState::Moving);
    moveTo({320, 380});
    release({320, 380});
    QCOMPARE(window().toolState(), ToolState::Selected);
    QVERIFY(std::abs(placed(0).pixOrigin.x - 320) <= 4 && std::abs(placed(0).pixOrigin.y - 380) <= 4);
    QVERIFY(doc().modified);
}

// A label's far end lies more than 20 pixels right of its anchor, so its middle is at least 10
// pixels from the anchor.
void OverlayEditingTest::aLabelsAnchorJumpsToTheMouse()
{
    addLabel({300, 300});
    const OverlayObject &label = placed(0);
    QVERIFY(label.pixDest.x > 300 + 20);
    const QPoint middle = (qp(label.pixOrigin) + qp(label.pixDest)) / 2;
    select(0);
    // A press near its anchor is no handle: a label only moves.
    press(middle);
    // For a label, a press on it gives Moving, never Reshaping.
    QCOMPARE(window().toolState(), ToolState::Moving);
    moveTo(middle + QPoint(10, 10));
    moveTo(middle + QPoint(20, 20));
    release(middle + QPoint(20, 20));
    // Not moved by the drag's 20 pixels: the anchor is where the mouse was let go.
    QVERIFY(std::abs(label.pixOrigin.x - (middle.x() + 20)) <= 4);
    QVERIFY(std::abs(label.pixOrigin.y - (middle.y() + 20)) <= 4);
    QCOMPARE(label.text, QStringLiteral("Granite field"));
}

// The line is index 0 and the ellipse index 1; the first click on the line only marks it and
// selects it.
void OverlayEditingTest::deletingDownToTheLastObject()
{
    addLine('r', {300, 300}, {500, 300});
    addLine('e', {300, 400}, {500, 450});
    click(c().deleteTool);
    press({400, 300});
    release({400, 300});
    QCOMPARE(window().toolState(), ToolState::MarkedForDeletion);
    QCOMPARE(doc().selectedOverlay, 0);
    // A press elsewhere only takes the mark away.
    press({700, 100});
    release({700, 100});
    QCOMPARE(window().toolState(), ToolState::ReadyToDelete);
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    // Marked, then a press on another object: nothing is deleted.
    clickAt({400, 300});
    clickAt({400, 425});
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    QCOMPARE(window().toolState(), ToolState::ReadyToDelete);
    // Two clicks on the same object delete it; with objects left the delete tool stays checked.
    clickAt({400, 300});
    clickAt({400, 300});
    QCOMPARE(doc().overlayList.size(), std::size_t(1));
    QCOMPARE(letterOf(object(0).kind), 'e');
    QCOMPARE(window().toolState(), ToolState::ReadyToDelete);
    QVERIFY(c().deleteTool->isChecked());
    // Deleting the last object switches to the select tool and its ring cursor and disables Clear
    // and Save.
    clickAt({400, 425});
    clickAt({400, 425});
    QVERIFY(doc().overlayList.empty());
    QCOMPARE(window().toolState(), ToolState::ReadyToSelect);
    QVERIFY(c().selectTool->isChecked());
    QVERIFY(sameCursor(c().imageView->cursor(), diagramCursor(DiagramCursor::Ring)));
    QVERIFY(!c().clearOverlay->isEnabled());
    QVERIFY(!c().saveOverlay->isEnabled());
    // Save writes the overlay: deleting marks the document modified.
    QVERIFY(doc().modified);
}

// The entry index of a list is not always the stored value: a width entry stores its index plus
// one, and the fill list is in another order, e.g. entry 2 stores 5 and entry 6 stores 2. A colour
// entry stores the colour of its index.
void OverlayEditingTest::styleListsWriteTheSelectedObject()
{
    addLine('e', {300, 300}, {500, 400});
    struct Case
    {
        QComboBox *list;
        int item;
        std::function<int(const OverlayObject &)> field;
        int expected;
    };
    const Case cases[] = {
        {c().overlayLineStyle, 3, [](const OverlayObject &o) { return int(o.lineStyle); }, 3},
        {c().overlayLineStyle, 1, [](const OverlayObject &o) { return int(o.lineStyle); }, 1},
        {c().overlayLineWidth, 2, [](const OverlayObject &o) { return o.width; }, 3},
        {c().overlayLineWidth, 0, [](const OverlayObject &o) { return o.width; }, 1},
        {c().overlayFillStyle, 0, [](const OverlayObject &o) { return int(o.fill); }, 0},
        {c().overlayFillStyle, 2, [](const OverlayObject &o) { return int(o.fill); }, 5},
        {c().overlayFillStyle, 3, [](const OverlayObject &o) { return int(o.fill); }, 4},
        {c().overlayFillStyle, 4, [](const OverlayObject &o) { return int(o.fill); }, 6},
        {c().overlayFillStyle, 5, [](const OverlayObject &o) { return int(o.fill); }, 7},
        {c().overlayFillStyle, 6, [](const OverlayObject &o) { return int(o.fill); }, 2},
        {c().overlayFillStyle, 7, [](const OverlayObject &o) { return int(o.fill); }, 3},
        {c().overlayColor, 1, [](const OverlayObject &o) { return o.color; }, colorOfIndex(1)},
    };
    for (const Case &k : cases) {
        select(0);
        QVERIFY(k.list->isEnabled());
        // Picked with the mouse through the open list, as a user would.
        test::chooseEntry(k.list, k.item);
        QCOMPARE(k.field(object(0)), k.expected);
        // The object stays selected, drawn with its new style.
        QCOMPARE(doc().selectedOverlay, 0);
    }
    // "CUSTOM": the chosen colour; a cancelled colour dialog keeps the colour the object had,
    // custom or named, and the list shows it again.
    std::optional<ColorRef> answer = rgbColor(10, 20, 30);
    // The chooser's empty optional stands for a cancelled colour dialog.
    c().overlayColor->setCustomColorChooser([&](QWidget *, ColorRef) { return answer; });
    test::chooseEntry(c().overlayColor, kCustomColorEntry);
    QCOMPARE(object(0).color, rgbColor(10, 20, 30));
    // Cancelled now: the custom colour chosen before stays.
    answer.reset();
    test::chooseEntry(c().overlayColor, kCustomColorEntry);
    QCOMPARE(object(0).color, rgbColor(10, 20, 30));
    // Named colour 9, then a cancelled custom choice: the colour stays colour 9 and the list goes
    // back to entry 9.
    test::chooseEntry(c().overlayColor, 9);
    test::chooseEntry(c().overlayColor, kCustomColorEntry);
    QCOMPARE(object(0).color, colorOfIndex(9));
    QCOMPARE(c().overlayColor->currentIndex(), 9);
    QCOMPARE(doc().selectedOverlay, 0);
    // Save writes the styles: restyling marks the document modified.
    QVERIFY(doc().modified);
}

void OverlayEditingTest::styleListsShowTheSelectedObjectByKind()
{
    // A line with style 2, width 3 and colour 4, an ellipse with fill 4, a custom colour and an
    // out-of-range style, and a label.
    OverlayObject line = newOverlayObject(OverlayKind::Line, {300, 300}, {500, 300});
    line.lineStyle = 2;
    line.width = 3;
    line.color = colorOfIndex(4);
    addObject(line);
    OverlayObject ellipse = newOverlayObject(OverlayKind::Ellipse, {300, 400}, {500, 450});
    ellipse.fill = 4;
    ellipse.lineStyle = 9; // out of range: shown as solid
    ellipse.color = rgbColor(1, 2, 3);
    addObject(ellipse);
    addLabel({600, 150});

    // With nothing selected the lists are disabled and show no entry; Clear and Save are enabled
    // because objects exist.
    QVERIFY(!c().overlayLineStyle->isEnabled());
    QCOMPARE(c().overlayLineStyle->currentIndex(), -1);
    QVERIFY(c().clearOverlay->isEnabled());
    QVERIFY(c().saveOverlay->isEnabled());

    select(0);
    QVERIFY(c().overlayLineStyle->isEnabled());
    // Width 3 is shown as entry 2, one below the stored value.
    QCOMPARE(c().overlayLineStyle->currentIndex(), 2);
    QCOMPARE(c().overlayLineWidth->currentIndex(), 2);
    QCOMPARE(c().overlayColor->currentIndex(), 4);
    QVERIFY(!c().overlayFillStyle->isEnabled());

    select(1);
    QCOMPARE(c().overlayLineStyle->currentIndex(), 0);
    QVERIFY(c().overlayFillStyle->isEnabled());
    // Stored fill 4 is shown as "Right Diagonal", and a colour that is no named entry as the
    // custom entry.
    QCOMPARE(c().overlayFillStyle->currentText(), QStringLiteral("Right Diagonal"));
    QCOMPARE(c().overlayColor->currentIndex(), kCustomColorEntry);

    // A label selected after a press beside every object: only its colour can change.
    press({900, 600});
    release({900, 600});
    select(2);
    QVERIFY(!c().overlayLineStyle->isEnabled());
    QVERIFY(!c().overlayLineWidth->isEnabled());
    QVERIFY(!c().overlayFillStyle->isEnabled());
    QVERIFY(c().overlayColor->isEnabled());

    // A press alone, without its release, already drops the selection, and every list goes blank
    // and disabled.
    press({900, 600});
    QCOMPARE(doc().selectedOverlay, -1);
    for (QComboBox *list : {c().overlayLineStyle, c().overlayFillStyle, static_cast<QComboBox *>(c().overlayColor),
                            c().overlayLineWidth}) {
        QVERIFY(!list->isEnabled());
        QCOMPARE(list->currentIndex(), -1);
    }
}

// Black pixels along the middle row of the list's closed box, and the rows they cover at its centre.
struct DrawnStyle
{
    // Black pixels across the middle row, left of the last 24 columns.
    int blackInRow = 0;
    // Black pixels down the column at one third of the width.
    int thickness = 0;
};

DrawnStyle drawnStyle(QComboBox *list)
{
    // The closed list is grabbed as it is drawn on screen; for a height of 24 the middle row is
    // 11.
    const QImage picture = list->grab().toImage();
    DrawnStyle drawn;
    const int y = (picture.height() - 1) / 2;
    for (int x = 0; x < picture.width() - 24; ++x)
        drawn.blackInRow += picture.pixelColor(x, y) == QColor(Qt::black);
    for (int row = 0; row < picture.height(); ++row)
        drawn.thickness += picture.pixelColor(picture.width() / 3, row) == QColor(Qt::black);
    return drawn;
}

// An ellipse is selected, so every list below is enabled.
void OverlayEditingTest::styleListsDrawTheirStylesNotTheirTexts()
{
    OverlayObject ellipse = newOverlayObject(OverlayKind::Ellipse, {200, 200}, {360, 300});
    addObject(ellipse);
    select(0);
    // Widths 1, 2, 3: a line as thick as the width.
    for (int item = 0; item < 3; ++item) {
        test::chooseEntry(c().overlayLineWidth, item);
        QCOMPARE(drawnStyle(c().overlayLineWidth).thickness, item + 1);
    }
    // Solid runs the whole field; dash, dot and dash-dot leave gaps, the dot the most.
    std::array<int, 4> black{};
    for (int item = 0; item < 4; ++item) {
        test::chooseEntry(c().overlayLineStyle, item);
        black[static_cast<std::size_t>(item)] = drawnStyle(c().overlayLineStyle).blackInRow;
    }
    // Solid has the most black in its row; dash more than dot; dash-dot less than solid; dot still
    // some.
    QVERIFY(black[0] > black[1] && black[1] > black[2] && black[0] > black[3] && black[2] > 0);
    // "Clear" shows nothing, "Solid" a black box.
    test::chooseEntry(c().overlayFillStyle, 1);
    QCOMPARE(drawnStyle(c().overlayFillStyle).blackInRow, 0);
    test::chooseEntry(c().overlayFillStyle, 0);
    QVERIFY(drawnStyle(c().overlayFillStyle).blackInRow > 20);
    const int solid = drawnStyle(c().overlayFillStyle).blackInRow;
    test::chooseEntry(c().overlayFillStyle, 7); // "Vertical"
    QVERIFY(drawnStyle(c().overlayFillStyle).blackInRow < solid / 2);
    QCOMPARE(object(0).fill, std::uint8_t(3));
}

// A refused question changes nothing; an accepted one empties the list, drops the selection, marks
// the document and disables Clear and Save.
void OverlayEditingTest::clearOverlayAsksFirst()
{
    addLine('r', {300, 300}, {500, 300});
    addLine('e', {300, 400}, {500, 450});
    select(1);
    m_prompt.answer = false;
    click(c().clearOverlay);
    QCOMPARE(m_prompt.questions.size(), 1);
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    QVERIFY(!doc().modified);
    m_prompt.answer = true;
    click(c().clearOverlay);
    QVERIFY(doc().overlayList.empty());
    QCOMPARE(doc().selectedOverlay, -1);
    QVERIFY(doc().modified);
    QVERIFY(!c().clearOverlay->isEnabled());
    QVERIFY(!c().saveOverlay->isEnabled());
}

// A text overlay file with two objects.
void OverlayEditingTest::openOverlayAsksBeforeReplacingObjects()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("lines.ovl")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("C 10 20 70 30 40 30\nB 50 10 40 20 60 20\n");
    file.close();
    m_toOpen.emplace(file.fileName(), OverlayFileType::Text);
    // Nothing to lose: no question.
    click(c().openOverlay);
    QVERIFY(m_prompt.questions.isEmpty());
    QCOMPARE(doc().overlayList.size(), std::size_t(2));

    // Opening an overlay leaves Edit Overlay mode, so the mode is chosen again before adding a
    // line.
    click(c().editOverlayMode);
    addLine('r', {300, 300}, {500, 300});
    doc().modified = false;
    // Three objects now; the refused question must leave them all, the mode and the unmodified
    // flag.
    m_prompt.answer = false;
    click(c().openOverlay);
    QCOMPARE(m_prompt.questions,
             QStringList{QStringLiteral("Confirm: Replace all the objects of the overlay with those of the file?")});
    // Cancel keeps every object, the mode and the unchanged state.
    QCOMPARE(doc().overlayList.size(), std::size_t(3));
    QCOMPARE(window().mode(), ImageWindow::EditOverlayMode);
    QVERIFY(!doc().modified);

    // Accepted: the file's two objects replace all three.
    m_prompt.answer = true;
    click(c().openOverlay);
    QCOMPARE(m_prompt.questions.size(), 2);
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    QVERIFY(doc().modified);
}

// Draws a line, a curve and an ellipse with the tools, adds a label and selects the curve, index
// 1.
void OverlayEditingTest::grabsTheWindowWithAnOverlay()
{
    click(c().lineTool);
    drag({120, 380}, {420, 120});
    click(c().curveTool);
    drag({120, 120}, {420, 380});
    click(c().ellipseTool);
    drag({220, 200}, {360, 300});
    addLabel({430, 60});
    select(1);
    // A picture of the window is saved only when QUARVEL_GRAB_DIR is set; otherwise this step is
    // skipped.
    const QString dir = qEnvironmentVariable("QUARVEL_GRAB_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        window().grab().save(dir + QStringLiteral("/overlay-editing.png"));
    }
    QCOMPARE(doc().overlayList.size(), std::size_t(4));
    // The selected curve's handles are marks on the picture: a drawing without the selection
    // lacks them.
    const QImage marked = window().image();
    // Four pixels up-left of each handle is compared with a redraw without the selection; every
    // one must differ.
    const OverlayObject &curve = placed(1);
    doc().selectedOverlay = -1;
    window().redraw();
    for (IntPoint p : {curve.pixOrigin, curve.pixDest, curve.pixCtrl1, curve.pixCtrl2})
        QVERIFY(marked.pixelColor(p.x - 4, p.y - 4) != window().image().pixelColor(p.x - 4, p.y - 4));
}

// A curve with colour 3 and style 3, and a label of 60 characters.
void OverlayEditingTest::savesAndReopensThroughTheButtons()
{
    QTemporaryDir dir;
    OverlayObject curve = newOverlayObject(OverlayKind::Curve, {120, 120}, {420, 380});
    curve.color = colorOfIndex(3);
    curve.lineStyle = 3;
    addObject(curve);
    addLabel({430, 60});
    object(1).text = QString(60, QLatin1Char('x'));
    select(0);
    doc().modified = false;

    // Cancelled: nothing happens.
    click(c().saveOverlay);
    QVERIFY(m_prompt.warnings.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());

    m_toSave = dir.filePath(QStringLiteral("shapes"));
    // Given "shapes", the window writes "shapes.xvl".
    click(c().saveOverlay);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("shapes.xvl"))));
    // The long label is reported, not silently cut.
    QCOMPARE(m_prompt.warnings.size(), 1);
    // Objects are counted from 1 in the warning, so the label, index 1, is "Object 2".
    QVERIFY2(m_prompt.warnings[0].contains(QLatin1String("Object 2")), qPrintable(m_prompt.warnings[0]));
    // Saving drops the selection and clears the modified flag.
    QCOMPARE(doc().selectedOverlay, -1);
    QVERIFY(!doc().modified);

    const std::vector<OverlayObject> saved = window().placedOverlay();
    doc().overlayList.clear();
    window().redraw();
    // m_toOpen was never set, so this open is cancelled and the emptied list stays empty.
    click(c().openOverlay); // cancelled
    QVERIFY(doc().overlayList.empty());
    QCOMPARE(window().mode(), ImageWindow::EditOverlayMode);

    m_toOpen.emplace(dir.filePath(QStringLiteral("shapes.xvl")), OverlayFileType::Extended);
    // Opening adds no warning, leaves Edit Overlay mode for View mode and marks the document.
    click(c().openOverlay);
    QCOMPARE(m_prompt.warnings.size(), 1);
    QCOMPARE(window().mode(), ImageWindow::ViewMode);
    QVERIFY(c().viewMode->isChecked());
    QVERIFY(doc().modified);
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    QCOMPARE(letterOf(object(0).kind), 'b');
    QCOMPARE(object(0).color, colorOfIndex(3));
    QCOMPARE(object(0).lineStyle, std::uint8_t(3));
    QCOMPARE(object(0).ternCtrl1, saved[0].ternCtrl1);
    QCOMPARE(object(1).text, QString(51, QLatin1Char('x'))); // what its field holds
    // Placed by the redraw at the same pixels.
    QCOMPARE(placed(0).pixDest.x, saved[0].pixDest.x);
}

// The reader is picked by the type chosen, not the extension: a text file read as Extended fails,
// as does a file of repeated bytes, and a missing file gives a separate warning.
void OverlayEditingTest::aBadOverlayFileIsReportedByItsChosenType()
{
    QTemporaryDir dir;
    // Returns the file name even when the file cannot be opened for writing.
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    };
    const QString lines = write("lines.ovl", "C 10 20 70 30 40 30\nB 50 10 40 20 60 20\n");
    const QString garbage = write("garbage.xvl", QByteArray(300, '\xff'));
    struct Case
    {
        QString file;
        OverlayFileType type;
        QString warning; // empty: none
        std::size_t objects;
    };
    const Case cases[] = {
        // The type chosen in the dialog picks the reader, whatever the extension.
        {lines, OverlayFileType::Text, QString(), 2},
        {lines, OverlayFileType::Extended, QStringLiteral("Warning: Wrong file"), 0},
        {garbage, OverlayFileType::Extended, QStringLiteral("Warning: Wrong file"), 0},
        {dir.filePath(QStringLiteral("missing.ovl")), OverlayFileType::Text, QStringLiteral("Warning: Invalid file"), 0},
    };
    for (const Case &k : cases) {
        // Each case goes back to Edit Overlay mode and adds a line, since the last open left that
        // mode.
        click(c().editOverlayMode);
        addLine('r', {300, 300}, {400, 300});
        m_prompt.warnings.clear();
        doc().modified = false;
        m_toOpen.emplace(k.file, k.type);
        click(c().openOverlay);
        QCOMPARE(m_prompt.warnings, k.warning.isEmpty() ? QStringList{} : QStringList{k.warning});
        // The old overlay is gone either way, and the document counts as changed.
        QCOMPARE(doc().overlayList.size(), k.objects);
        QVERIFY(doc().modified);
        // Save is enabled only when the open left objects.
        QCOMPARE(c().saveOverlay->isEnabled(), k.objects > 0);
    }
    // The text file read by the text reader: its first object gets style 1 and origin weights {10,
    // 70, 20}.
    click(c().editOverlayMode);
    m_toOpen.emplace(lines, OverlayFileType::Text);
    click(c().openOverlay);
    QCOMPARE(object(0).lineStyle, std::uint8_t(1));
    QCOMPARE(object(0).ternOrigin, (Weights{10, 70, 20}));
}

// The label entered before the new one must also take the character set chosen now.
void OverlayEditingTest::aNewLabelTakesTextFontAngleAndCharset()
{
    addLabel({430, 60}); // entered before: it takes the new character set too
    click(c().textTool);
    QCOMPARE(window().toolState(), ToolState::PlacingLabel);
    QCOMPARE(c().imageView->cursor().shape(), Qt::IBeamCursor);
    // 161 is the value the document's text charset is expected to take from this chosen font.
    m_fontAnswer = ChosenFont{QStringLiteral("DejaVu Sans"), 18, 161, 0, {}};
    answerTextDialog(QStringLiteral("Quartz"), QStringLiteral("45"), true, true);
    clickAt({200, 250});
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    const OverlayObject &label = placed(1);
    QCOMPARE(letterOf(label.kind), 't');
    QCOMPARE(label.text, QStringLiteral("Quartz"));
    QCOMPARE(label.fontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(label.fontSize, 18);
    QCOMPARE(label.angle, 45);
    // The first label is offered the default font, Arial at size 10.
    QCOMPARE(m_fontOffered.face, QStringLiteral("Arial"));
    QCOMPARE(m_fontOffered.size, 10);
    QVERIFY(std::abs(label.pixOrigin.x - 200) <= 2 && std::abs(label.pixOrigin.y - 250) <= 2);
    QCOMPARE(doc().diagramSettings.overlayTextFont.charset, std::uint8_t(161));
    // After placing, the window goes back to the select tool and its ring cursor.
    QCOMPARE(window().toolState(), ToolState::ReadyToSelect);
    QVERIFY(c().selectTool->isChecked());
    QVERIFY(sameCursor(c().imageView->cursor(), diagramCursor(DiagramCursor::Ring)));
    // Save writes the label: the document is modified, and one undo takes label and character
    // set back together.
    QVERIFY(doc().modified);
    QCOMPARE(doc().history.undoText(), QStringLiteral("Overlay label"));
    const std::uint8_t charsetBefore = doc().diagramSettings.overlayTextFont.charset;
    // Undo removes the label and puts the charset back; redo puts 161 back.
    doc().history.undo();
    QCOMPARE(doc().overlayList.size(), std::size_t(1));
    QVERIFY(doc().diagramSettings.overlayTextFont.charset != 161);
    doc().history.redo();
    QCOMPARE(doc().diagramSettings.overlayTextFont.charset, charsetBefore);
    // The next label starts with an empty text and the font of the last one.
    click(c().textTool);
    answerTextDialog(QStringLiteral("Feldspar"), QString(), false, true);
    clickAt({220, 320});
    QCOMPARE(m_seenText, QString());
    QCOMPARE(object(2).fontName, QStringLiteral("DejaVu Sans"));
    QCOMPARE(object(2).angle, 45);
}

void OverlayEditingTest::anEmptyOrCancelledLabelAddsNothing()
{
    // OK with empty text, then Cancel with text: neither adds a label, both go back to the select
    // tool.
    for (const bool ok : {true, false}) {
        click(c().textTool);
        answerTextDialog(ok ? QString() : QStringLiteral("Mica"), QString(), false, ok);
        clickAt({200, 250});
        QVERIFY(doc().overlayList.empty());
        QCOMPARE(window().toolState(), ToolState::ReadyToSelect);
        QVERIFY(c().selectTool->isChecked());
    }
}

void OverlayEditingTest::theAngleAndTheTextLengthAreChecked()
{
    // The dialog is never shown here; its controls are checked directly.
    TextInputDialog *dialog = window().textDialog();
    QCOMPARE(dialog->angleList()->count(), 25);
    QCOMPARE(dialog->angleList()->itemText(24), QStringLiteral("360"));
    struct Case
    {
        const char *typed;
        const char *shown;
    };
    // 400, 370 and text are shown as 0, while 345 and 360 are kept.
    for (const Case &k : {Case{"400", "0"}, Case{"abc", "0"}, Case{"345", "345"}, Case{"370", "0"}, Case{"360", "360"}}) {
        test::typeOver(dialog->angleList(), QLatin1String(k.typed));
        QCOMPARE(dialog->angleList()->currentText(), QLatin1String(k.shown));
    }
    test::typeOver(dialog->textField(), QString(60, QLatin1Char('q')));
    // Sixty characters typed, fifty kept.
    QCOMPARE(dialog->textField()->text(), QString(50, QLatin1Char('q')));
}

// The double click on the selected label opens its text dialog with its text and its font, Arial
// at 14.
void OverlayEditingTest::aDoubleClickEditsTheSelectedLabel()
{
    addLabel({200, 250});
    const IntPoint anchor = placed(0).pixOrigin;
    select(0);
    m_fontAnswer = ChosenFont{QStringLiteral("DejaVu Serif"), 20, 1, 0, {}};
    answerTextDialog(QStringLiteral("Olivine"), QStringLiteral("90"), true, true);
    const QPoint middle = (qp(placed(0).pixOrigin) + qp(placed(0).pixDest)) / 2;
    QTest::mouseDClick(c().imageView, Qt::LeftButton, {}, middle);
    QCOMPARE(m_seenText, QStringLiteral("Granite field"));
    QCOMPARE(m_fontOffered.face, QStringLiteral("Arial"));
    QCOMPARE(m_fontOffered.size, 14);
    QCOMPARE(doc().overlayList.size(), std::size_t(1));
    const OverlayObject &label = placed(0);
    QCOMPARE(label.text, QStringLiteral("Olivine"));
    QCOMPARE(label.fontName, QStringLiteral("DejaVu Serif"));
    QCOMPARE(label.fontSize, 20);
    QCOMPARE(label.angle, 90);
    // Editing keeps the anchor within two pixels; afterwards nothing is selected.
    QVERIFY(std::abs(label.pixOrigin.x - anchor.x) <= 2 && std::abs(label.pixOrigin.y - anchor.y) <= 2);
    QCOMPARE(window().toolState(), ToolState::ReadyToSelect);
    QCOMPARE(doc().selectedOverlay, -1);
}

// A user types where the caret is: the first label's angle typed into the angle box must not
// send the second label's text there.
void OverlayEditingTest::theTextBoxHasTheCaretEveryTime()
{
    // Never left open, whatever failed in the answers.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    // Ten seconds, single shot: far more than the answers need.
    guard.start(10000);
    click(c().textTool);
    QTimer::singleShot(0, this, [this] {
        TextInputDialog *dialog = window().textDialog();
        QTRY_VERIFY(dialog->isVisible());
        // Keys go wherever focus is, which must be the text field.
        QVERIFY(dialog->focusWidget());
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("first"));
        // The first dialog moves focus into the angle box, Ctrl+A selects it, and 30 replaces it.
        QTest::mouseClick(dialog->angleList()->lineEdit(), Qt::LeftButton);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("30"));
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    clickAt({200, 250});
    QCOMPARE(doc().overlayList.size(), std::size_t(1));
    QCOMPARE(object(0).text, QStringLiteral("first"));
    QCOMPARE(object(0).angle, 30);

    click(c().textTool);
    QTimer::singleShot(0, this, [this] {
        TextInputDialog *dialog = window().textDialog();
        QTRY_VERIFY(dialog->isVisible());
        QVERIFY(dialog->focusWidget());
        QTest::keyClicks(dialog->focusWidget(), QStringLiteral("second"));
        // Return accepts the second dialog; its angle stays 30 from the first label.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
    });
    clickAt({300, 350});
    QCOMPARE(doc().overlayList.size(), std::size_t(2));
    QCOMPARE(object(1).text, QStringLiteral("second"));
    QCOMPARE(object(1).angle, 30);
}

// Arial, a label's usual face, is not installed here: the font dialog opens on a substitute, and
// confirming it untouched keeps the label's face and size.
void OverlayEditingTest::anUntouchedFontDialogKeepsTheLabelsFont()
{
    // Meaningful only when Arial is absent, so the font dialog has to open on another face.
    QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Arial")));
    // The font button now opens a real QFontDialog, as the inner answer expects.
    window().textDialog()->setFontChooser(chooseScalableFont);
    addLabel({200, 250});
    // Set to 0 so the last check shows an untouched font dialog leaves the charset alone.
    doc().diagramSettings.overlayTextFont.charset = 0;
    select(0);
    int answered = 0;
    // The outer answer waits for the text dialog and queues the inner one before pressing the font
    // button; the inner one presses Return in the font dialog, and OK is clicked after it closes.
    QTimer::singleShot(0, this, [this, &answered] {
        TextInputDialog *dialog = window().textDialog();
        QTRY_VERIFY(dialog->isVisible());
        QTimer::singleShot(0, this, [&answered] {
            auto *fontDialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            QVERIFY(fontDialog);
            ++answered;
            QTest::keyClick(fontDialog->focusWidget() ? fontDialog->focusWidget() : fontDialog, Qt::Key_Return);
        });
        QTest::mouseClick(dialog->fontButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
    });
    QTimer guard;
    guard.setSingleShot(true);
    // Closes every open modal, the font dialog and then the text dialog.
    connect(&guard, &QTimer::timeout, [] {
        while (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
    });
    guard.start(10000);
    QTest::mouseDClick(c().imageView, Qt::LeftButton, {}, (qp(placed(0).pixOrigin) + qp(placed(0).pixDest)) / 2);
    // Exactly one font dialog must have appeared and been answered.
    QCOMPARE(answered, 1);
    QCOMPARE(object(0).text, QStringLiteral("Granite field"));
    QCOMPARE(object(0).fontName, QStringLiteral("Arial"));
    QCOMPARE(object(0).fontSize, 14);
    QCOMPARE(doc().diagramSettings.overlayTextFont.charset, std::uint8_t(0));
}

// "Open overlay" replaces every object: Ctrl+Z in the image window gives them back (also after a
// file that could not be read whole), Ctrl+Y opens it again, as Save sees it.
void OverlayEditingTest::openingAnOverlayIsOneStepOfUndoEvenWhenTheFileIsBad()
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &bytes) {
        QFile file(dir.filePath(QLatin1String(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return file.fileName();
    };
    // Saves the whole document to a file and returns its bytes, or empty when saving fails.
    const auto saved = [&] {
        const QString name = dir.filePath(QStringLiteral("saved.qvd"));
        // Removed first, so a failed save cannot return the bytes of the previous one.
        QFile::remove(name);
        if (!saveDocument(doc(), name).ok)
            return QByteArray();
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // Activates the window and sends Ctrl with the key to it.
    const auto key = [&](Qt::Key k) {
        window().activateWindow();
        QTest::keyClick(&window(), k, Qt::ControlModifier);
    };
    const QString lines = write("lines.ovl", "C 10 20 70 30 40 30\nB 50 10 40 20 60 20\n");
    const QString garbage = write("garbage.xvl", QByteArray(300, '\xff'));
    // Once with a good text file and once with one the Extended reader cannot read.
    for (const auto &[file, type] : {std::pair{lines, OverlayFileType::Text}, std::pair{garbage, OverlayFileType::Extended}}) {
        doc().overlayList.clear();
        addLine('r', {300, 300}, {500, 300});
        doc().modified = false;
        const QByteArray before = saved();
        QVERIFY(!before.isEmpty());
        m_toOpen.emplace(file, type);
        click(c().openOverlay);
        QVERIFY(doc().modified);
        QCOMPARE(doc().history.undoText(), QStringLiteral("Open overlay"));
        const QByteArray after = saved();
        QVERIFY(after != before);
        // The shortcut keys reach the window only once it is the active window.
        QVERIFY(QTest::qWaitForWindowActive(&window()));
        // Ctrl+Z brings back the one line and the unmodified flag, with saved bytes equal to
        // before the open.
        key(Qt::Key_Z);
        QCOMPARE(doc().overlayList.size(), std::size_t(1));
        QVERIFY(!doc().modified);
        QCOMPARE(saved(), before);
        // Ctrl+Y gives back the opened state and the modified flag.
        key(Qt::Key_Y);
        QCOMPARE(saved(), after);
        QVERIFY(doc().modified);
    }
}

} // namespace quarvel

// Creates the application and runs every private slot.
QTEST_MAIN(quarvel::OverlayEditingTest)
#include "overlay_editing_test.moc"

