// Drawing reads the document and changes nothing of it: not what Save writes, and not what lives
// only in memory (the overlay objects' pixel points, the stored corners, the settings blocks).

#include "core/document_fixture.h"
#include "core/overlay_fixture.h"
#include "files/document_file.h"
#include "gui_test_main.h"
#include "render/document_drawing.h"
#include "render/image_export.h"
#include "render/qpainter_canvas.h"
#include "support/recording_canvas.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <stdexcept>
#include <tuple>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Checks that drawing a document, whether in the window, as a thumbnail, through each export
// format or on a canvas that throws partway, leaves both its saved file and its in-memory state as
// they were, and that an export's options alone decide whether points show. storedDocument sets up
// the fields a drawing might touch. Snapshot records them before each drawing, and expectUnchanged
// compares them afterwards. The overlay pixel points start at kUnplaced, so any value a drawing
// writes into them shows up.
constexpr IntPoint kUnplaced{-7, -7};

// Everything of an overlay object, the pixel points included.
auto stateOf(const OverlayObject &o)
{
    // Packed as a tuple so a whole object compares with == and can be kept in a vector; the pix
    // fields are included because a drawing could write computed positions back into them.
    return std::make_tuple(o.workValue, o.ternOrigin, o.ternDest, o.ternCtrl1, o.ternCtrl2, o.workFractions,
                           static_cast<int>(o.kind), o.lineStyle, o.pixOrigin, o.pixDest, o.pixCtrl1, o.pixCtrl2,
                           o.text, o.fontName, o.fontSize, o.angle, o.color, o.fill, o.width);
}

// A red sample, a line and a label in the overlay, a moved subtriangle fitted to the window and
// both "Hide" boxes stored as on: what a drawing could be tempted to change.
std::unique_ptr<Document> storedDocument()
{
    auto doc = documentWith({{"A", "20", "30", "50", "", "s1"}, {"B", "60", "20", "20", "", ""}});
    // 0x0000FF is red in the 0x00BBGGRR order, which is the colour hasRed looks for in the export
    // test.
    doc->groupList.group(0).color = 0x0000FF;
    doc->groupList.group(1).color = 0x0000FF;
    OverlayObject line;
    line.ternOrigin = {100, 0, 0};
    line.ternDest = {0, 50, 50};
    doc->overlayList = {line, overlayLabel(QStringLiteral("note"), QStringLiteral("Arial"), {10, 10, 80}, 12)};
    for (OverlayObject &o : doc->overlayList)
        o.pixOrigin = o.pixDest = o.pixCtrl1 = o.pixCtrl2 = kUnplaced;
    doc->clipCorners = {{{40, -10, 70}, {80, -10, 30}, {-10, 80, 30}, {-10, 40, 70}}};
    doc->diagramSettings.hidePoints = 1;
    doc->diagramSettings.hideOverlay = 1;
    doc->diagramSettings.adjustToWindow = 1;
    doc->diagramSettings.showClippingArea = 1;
    doc->evaluateSamples();
    return doc;
}

class Snapshot
{
public:
    Snapshot(const Document &doc, const QString &savePath) : m_doc(doc), m_savePath(savePath)
    {
        // Saving here and again in expectUnchanged writes the same path, so the two byte arrays
        // compare like for like.
        m_bytes = savedBytes();
        m_settings = doc.diagramSettings;
        m_data = doc.dataSettings;
        m_corners = doc.clipCorners;
        for (const OverlayObject &o : doc.overlayList)
            m_overlay.push_back(stateOf(o));
        m_modified = doc.modified;
    }

    void expectUnchanged() const
    {
        EXPECT_EQ(savedBytes(), m_bytes);
        // Compared byte for byte with memcmp, so no field of the block can be left out of the
        // check.
        EXPECT_EQ(std::memcmp(&m_settings, &m_doc.diagramSettings, sizeof m_settings), 0);
        EXPECT_EQ(std::memcmp(&m_data, &m_doc.dataSettings, sizeof m_data), 0);
        EXPECT_EQ(m_doc.clipCorners, m_corners);
        ASSERT_EQ(m_doc.overlayList.size(), m_overlay.size());
        for (std::size_t i = 0; i < m_overlay.size(); ++i)
            EXPECT_TRUE(stateOf(m_doc.overlayList[i]) == m_overlay[i]) << "overlay object " << i;
        // modified is compared as a bool, so only whether it is set counts.
        EXPECT_EQ(bool(m_doc.modified), m_modified);
    }

private:
    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void; a failed save or open then still returns whatever bytes were read.
    QByteArray savedBytes() const
    {
        EXPECT_TRUE(saveDocument(m_doc, m_savePath).ok);
        QFile file(m_savePath);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    const Document &m_doc;
    QString m_savePath;
    QByteArray m_bytes;
    DiagramSettings m_settings{};
    DataSettings m_data{};
    ClipCorners m_corners{};
    std::vector<decltype(stateOf(OverlayObject{}))> m_overlay;
    bool m_modified = false;
};

bool hasRed(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Counts a pixel as red when red is above 150 while green and blue stay below 110, so
            // tinted symbol edges count but grey and black do not.
            if (qRed(p) > 150 && qGreen(p) < 110 && qBlue(p) < 110)
                return true;
        }
    }
    return false;
}

// A canvas that fails in the middle of the drawing, at the overlay's label.
class FailingCanvas : public RecordingCanvas
{
public:
    using RecordingCanvas::RecordingCanvas;
    // Throws only when the label "note" is drawn, so drawDocument stops partway through; all other
    // text goes on to RecordingCanvas.
    void textOut(int x, int y, QStringView text) override
    {
        if (text == u"note")
            throw std::runtime_error("canvas failed");
        RecordingCanvas::textOut(x, y, text);
    }
};

} // namespace

TEST(UntouchedDocument, EveryDrawingLeavesTheDocumentAsItWas)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    struct Case
    {
        const char *name;
        std::function<void(const Document &)> draw;
    };
    // Returns a drawing lambda; the file name and flags are copied because the lambda outlives
    // this call, while dir is taken by reference.
    const auto exportAs = [&](const char *file, bool hidePoints, bool hideOverlay, bool thumbnail = false) {
        return [=, &dir](const Document &doc) {
            ExportOptions options;
            options.width = 400;
            options.hidePoints = hidePoints;
            options.hideOverlay = hideOverlay;
            options.thumbnail = thumbnail;
            const QString path = dir.filePath(QString::fromLatin1(file));
            const std::optional<ExportFormat> format = exportFormatFromPath(path);
            ASSERT_TRUE(format);
            exportDocument(doc, path, *format, options);
        };
    };
    const Case cases[] = {
        {"image window drawing", [](const Document &doc) {
             QImage image(640, imageHeightFor(640), QImage::Format_ARGB32_Premultiplied);
             QPainterCanvas canvas(image);
             const DrawnDiagram drawn = drawDocument(doc, canvas, image.width(), image.height());
             // Pixel positions come back in DrawnDiagram, one per overlay object, rather than
             // being stored in the document.
             EXPECT_EQ(drawn.overlayPixels.size(), doc.overlayList.size());
         }},
        {"thumbnail", [](const Document &doc) {
             QImage image(120, 92, QImage::Format_ARGB32_Premultiplied);
             drawThumbnail(doc, image);
         }},
        {"PNG hiding the points", exportAs("a.png", true, false)},
        {"SVG showing what the document hides", exportAs("a.svg", false, false)},
        {"PDF hiding both", exportAs("a.pdf", true, true)},
        {"thumbnail PNG", exportAs("t.png", true, true, true)},
        {"export into a folder that is not there", exportAs("missing/a.png", true, false)},
        {"drawing that fails midway", [](const Document &doc) {
             FailingCanvas canvas(640, 492);
             RenderFlags flags;
             flags.hidePoints = false;
             flags.hideOverlay = false;
             EXPECT_THROW(drawDocument(doc, canvas, 640, 492, flags), std::runtime_error);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh document for each case, so a change made by one case cannot hide or cause a
        // failure in the next.
        const auto doc = storedDocument();
        const Snapshot before(*doc, dir.filePath(QStringLiteral("doc.qvd")));
        c.draw(*doc);
        before.expectUnchanged();
    }
}

// The options decide what an export shows; the stored fields do not, in either direction.
TEST(UntouchedDocument, ExportShowsThePointsAsAskedWhateverIsStored)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // All four pairs: the stored Hide field agrees or disagrees with the export option.
    for (const bool stored : {false, true}) {
        for (const bool hide : {false, true}) {
            SCOPED_TRACE(testing::Message() << "stored " << stored << ", hide " << hide);
            const auto doc = storedDocument();
            doc->diagramSettings.hidePoints = stored ? 1 : 0;
            // Removing the overlay leaves the samples as the only possible source of red.
            doc->overlayList.clear();
            // Nothing else in red: no legend, no clipping mark.
            doc->diagramSettings.drawLegend = 0;
            doc->diagramSettings.showClippingArea = 0;
            doc->diagramSettings.adjustToWindow = 0;
            ExportOptions options;
            options.width = 400;
            options.hidePoints = hide;
            const QString path = dir.filePath(QStringLiteral("p.png"));
            // exportDocument returns an empty string on success, so any message shows up as the
            // failure.
            ASSERT_EQ(exportDocument(*doc, path, ExportFormat::Png, options), QString());
            QImage image;
            ASSERT_TRUE(image.load(path));
            EXPECT_EQ(hasRed(image), !hide);
            // The export must not have written its own option back into the stored field.
            EXPECT_EQ(doc->diagramSettings.hidePoints, stored ? 1 : 0);
        }
    }
}
