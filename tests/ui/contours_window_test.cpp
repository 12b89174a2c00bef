// The image window shows each group's contours when they are on: on the screen and in an
// exported picture; and its redraws, which keep the density's counts and the contours, follow an
// edited table.

#include "ui/image_window.h"

#include "core/contours.h"
#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <random>

namespace quarvel {

namespace {

class SilentPrompt final : public UserPrompt
{
public:
    bool askOkCancel(const QString &, const QString &) override { return true; }
    void warn(const QString &, const QString &) override {}
};

// One red group of 1,000 samples spread around a composition; the symbols and legend hidden.
std::unique_ptr<Document> spreadDocument()
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    doc->table.setRowCount(1002);
    std::mt19937 random(17);
    std::normal_distribution<double> normal;
    for (int row = 1; row <= 1000; ++row) {
        const Composition parts = compositionOfIlr({0.2 + 0.3 * normal(random), -0.1 + 0.3 * normal(random)});
        doc->table.setCell(row, 1, QStringLiteral("Basalt"));
        for (int k = 0; k < 3; ++k)
            doc->table.setCell(row, k + 2, QString::number(parts[static_cast<std::size_t>(k)], 'f', 3));
    }
    doc->buildGroups();
    doc->groupList.group(0).color = 0x0000FF; // red
    doc->evaluateSamples();
    doc->diagramSettings.hidePoints = 1;
    doc->diagramSettings.drawLegend = 0;
    return doc;
}

int redPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == qRgb(255, 0, 0) ? 1 : 0;
    return count;
}

} // namespace

// The document as drawn afresh for the window's picture, with nothing kept from before.
QImage freshDrawing(const Document &document, const ImageWindow &window)
{
    QImage image(window.image().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainterCanvas canvas(image, window.logicalDpiY());
    RenderFlags flags;
    flags.hidePoints = document.diagramSettings.hidePoints != 0;
    flags.hideOverlay = document.diagramSettings.hideOverlay != 0;
    drawDocument(document, canvas, image.width(), image.height(), flags);
    return image;
}

class ContoursWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void redrawsFollowAnEditedTable()
    {
        SilentPrompt prompt;
        auto document = spreadDocument();
        document->density.view = DensitySettings::View::UnderSymbols;
        document->contours.on = true;
        document->diagramSettings.hidePoints = 0;
        ImageWindowHost host;
        host.activeDocument = [&] { return document.get(); };
        host.drawThumbnail = [](Document &) {};
        host.prompt = &prompt;
        ImageWindow window(host);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.redraw();
        const QImage before = window.image();
        QCOMPARE(before, freshDrawing(*document, window));

        // Half the samples typed over with another composition, then the grid left: the table is
        // evaluated again and the window redraws on its own.
        for (int row = 1; row <= 1000; row += 2) {
            document->table.setCell(row, 2, QStringLiteral("70"));
            document->table.setCell(row, 3, QStringLiteral("20"));
            document->table.setCell(row, 4, QStringLiteral("10"));
        }
        document->updateTriangle();
        QTRY_VERIFY(window.image() != before);
        QCOMPARE(window.image(), freshDrawing(*document, window));

        // A zoom keeps the samples: the picture is still the document's own.
        window.zoomIn();
        QCOMPARE(window.image(), freshDrawing(*document, window));
    }

    void contoursShowOnScreenAndInTheExport()
    {
        QTemporaryDir dir;
        SilentPrompt prompt;
        auto document = spreadDocument();
        ImageWindowHost host;
        host.activeDocument = [&] { return document.get(); };
        host.drawThumbnail = [](Document &d) {
            QImage thumbnail(120, 92, QImage::Format_ARGB32_Premultiplied);
            drawThumbnail(d, thumbnail);
        };
        host.currentFileName = [] { return QStringLiteral("/data/rocks.qvd"); };
        host.copySettings = [] { return CopySettings{}; };
        host.prompt = &prompt;
        ImageWindow window(host);
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The window shows the samples as its own controls say; the contours come on top.
        const int samplesOnly = redPixels(window.image());
        const QString plain = dir.filePath(QStringLiteral("plain.png"));
        QVERIFY(window.exportTo(plain, 600));

        document->contours.on = true;
        window.redraw();
        const int shown = redPixels(window.image());
        QVERIFY2(shown > samplesOnly + 100, qPrintable(QStringLiteral("%1 %2").arg(shown).arg(samplesOnly)));

        const QString exported = dir.filePath(QStringLiteral("e.png"));
        QVERIFY(window.exportTo(exported, 600));
        QVERIFY(redPixels(QImage(exported).convertToFormat(QImage::Format_RGB32)) >
                redPixels(QImage(plain).convertToFormat(QImage::Format_RGB32)) + 100);
    }
};

} // namespace quarvel

QTEST_MAIN(quarvel::ContoursWindowTest)
#include "contours_window_test.moc"
