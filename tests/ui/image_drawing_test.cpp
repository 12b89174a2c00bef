// The image window's drawings read the document and change nothing of it, and copy, print and
// export draw on their own targets without drawing the window's picture again.

#include "ui/image_window.h"

#include "core/document_fixture.h"
#include "core/overlay_fixture.h"
#include "files/document_file.h"
#include "render/document_drawing.h"

#include <QApplication>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>
#include <functional>
#include <tuple>

namespace quarvel {

namespace {

// Each overlay object's pixel points start here, away from any placed position; stateOf compares
// them, so a drawing that stored its placed positions in the document would change the snapshot.
constexpr IntPoint kUnplaced{-7, -7};

// Answers every question with OK and keeps warnings in a list instead of showing them, so no step
// waits on a dialog.
class SilentPrompt final : public UserPrompt
{
public:
    bool askOkCancel(const QString &, const QString &) override { return true; }
    void warn(const QString &text, const QString &) override { warnings.append(text); }
    QStringList warnings;
};

// Tuples compare member by member with ==, so two states are equal only when every listed field
// is; the kind is compared as its int value.
auto stateOf(const OverlayObject &o)
{
    return std::make_tuple(o.ternOrigin, o.ternDest, o.ternCtrl1, o.ternCtrl2, static_cast<int>(o.kind), o.lineStyle,
                           o.pixOrigin, o.pixDest, o.pixCtrl1, o.pixCtrl2, o.text, o.fontName, o.fontSize, o.angle,
                           o.color, o.fill, o.width);
}

// A document with samples, a line and a label in the overlay whose pixel points no drawing has
// set, and a moved subtriangle.
std::unique_ptr<Document> overlaidDocument()
{
    auto doc = test::documentWith({{"Basalt", "30", "30", "40", "", "a"}, {"Dacite", "10", "80", "10", "", "c"}});
    OverlayObject line;
    line.ternOrigin = {100, 0, 0};
    line.ternDest = {0, 50, 50};
    doc->overlayList = {line, test::overlayLabel(QStringLiteral("note"), QStringLiteral("Arial"), {10, 10, 80}, 12)};
    for (OverlayObject &o : doc->overlayList)
        o.pixOrigin = o.pixDest = o.pixCtrl1 = o.pixCtrl2 = kUnplaced;
    // Corners with parts below zero, away from any default, so a drawing that rewrote the
    // subtriangle would show in the snapshot.
    doc->clipCorners = {{{40, -10, 70}, {80, -10, 30}, {-10, 80, 30}, {-10, 40, 70}}};
    return doc;
}

} // namespace

class ImageDrawingTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void drawingsLeaveTheDocumentAsItWas();
    void copyPrintAndExportLeaveThePictureAlone();

private:
    // What Save writes and what lives only in memory.
    struct Snapshot
    {
        QByteArray bytes;
        DiagramSettings settings{};
        ClipCorners corners{};
        // The element type is taken from stateOf, so it follows whatever fields stateOf lists.
        std::vector<decltype(stateOf(OverlayObject{}))> overlay;
        bool modified = false;
    };
    Snapshot snapshot()
    {
        Snapshot s;
        const QString path = m_dir.filePath(QStringLiteral("doc.qvd"));
        // QVERIFY returns from the function it is in when it fails; inside a lambda it can do that
        // while snapshot still returns a value.
        [&] { QVERIFY(saveDocument(*m_document, path).ok); }();
        QFile file(path);
        [&] { QVERIFY(file.open(QIODevice::ReadOnly)); }();
        s.bytes = file.readAll();
        s.settings = m_document->diagramSettings;
        s.corners = m_document->clipCorners;
        for (const OverlayObject &o : m_document->overlayList)
            s.overlay.push_back(stateOf(o));
        s.modified = m_document->modified;
        return s;
    }
    static bool same(const Snapshot &a, const Snapshot &b)
    {
        // The settings are compared byte for byte, so a change to any field fails the step,
        // including a field the saved bytes do not hold.
        return a.bytes == b.bytes && std::memcmp(&a.settings, &b.settings, sizeof a.settings) == 0 &&
               a.corners == b.corners && a.overlay == b.overlay && a.modified == b.modified;
    }
    void printToPdf()
    {
        // The PDF goes to the temporary directory, so printing needs no printer.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_dir.filePath(QStringLiteral("page.pdf")));
        QVERIFY(m_window->printTo(printer));
    }

    QTemporaryDir m_dir;
    SilentPrompt m_prompt;
    CopySettings m_copySettings;
    std::unique_ptr<Document> m_document;
    std::unique_ptr<ImageWindow> m_window;
};

void ImageDrawingTest::init()
{
    QVERIFY(m_dir.isValid());
    m_document = overlaidDocument();
    // The member outlives one test function and the steps change it, so each test starts from the
    // defaults.
    m_copySettings = CopySettings{};
    ImageWindowHost host;
    host.activeDocument = [this] { return m_document.get(); };
    // The thumbnail is drawn onto a local image that is then dropped; the closing step runs this,
    // so the thumbnail drawing is held to the same check.
    host.drawThumbnail = [](Document &d) {
        QImage thumbnail(120, 92, QImage::Format_ARGB32_Premultiplied);
        drawThumbnail(d, thumbnail);
    };
    host.currentFileName = [] { return QStringLiteral("/data/rocks.qvd"); };
    host.copySettings = [this] { return m_copySettings; };
    host.prompt = &m_prompt;
    m_window.reset(new ImageWindow(host));
    // The closing step closes the window and cleanup deletes it through the unique_ptr; deleting
    // on close would delete it twice.
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void ImageDrawingTest::cleanup()
{
    m_window.reset();
    m_document.reset();
}

void ImageDrawingTest::drawingsLeaveTheDocumentAsItWas()
{
    const Snapshot before = snapshot();
    struct Step
    {
        const char *name;
        std::function<void()> run;
    };
    // The steps run in this order on one window and document, and each is compared with the first
    // snapshot, so a change is caught at the step that made it and named by it.
    const Step steps[] = {
        {"zoom in", [&] { m_window->zoomIn(); }},
        {"center", [&] { m_window->center(); }},
        {"redraw", [&] { m_window->redraw(); }},
        {"copy as bitmap", [&] {
             m_copySettings.copyAsMetafile = false;
             m_window->copyImage();
         }},
        {"copy as picture with converted symbols", [&] {
             m_copySettings.copyAsMetafile = true;
             m_copySettings.convertSymbolsToGraphics = true;
             m_copySettings.fixDotLines = true;
             m_window->copyImage();
         }},
        {"print", [&] { printToPdf(); }},
        {"export", [&] { QVERIFY(m_window->exportTo(m_dir.filePath(QStringLiteral("e.png")), 500)); }},
        {"failed export", [&] { QVERIFY(!m_window->exportTo(m_dir.filePath(QStringLiteral("no/e.svg")), 500)); }},
        {"closing draws the thumbnail", [&] { m_window->close(); }},
    };
    for (const Step &step : steps) {
        step.run();
        QVERIFY2(same(snapshot(), before), step.name);
    }
}

// A change the window was not told of shows whether a command drew the picture again.
void ImageDrawingTest::copyPrintAndExportLeaveThePictureAlone()
{
    const QImage shown = m_window->image();
    const DiagramLayout frame = m_window->frame();
    // Both changes alter what a redraw makes: the grid goes and the frame is fitted to the window,
    // so a command that drew the picture again would change the image or the frame.
    m_document->diagramSettings.drawGrid = 0;
    m_document->diagramSettings.adjustToWindow = 1;
    m_copySettings.copyAsMetafile = true;
    m_window->copyImage();
    printToPdf();
    QVERIFY(m_window->exportTo(m_dir.filePath(QStringLiteral("e.pdf")), 400));
    QCOMPARE(m_window->image(), shown);
    QCOMPARE(m_window->frame().apexX, frame.apexX);
    QCOMPARE(m_window->frame().height, frame.height);
    // The control: a redraw shows the change.
    m_window->redraw();
    QVERIFY(m_window->image() != shown);
}

} // namespace quarvel

QTEST_MAIN(quarvel::ImageDrawingTest)
#include "image_drawing_test.moc"
