// The windows on a screen of two device pixels per logical pixel (200 % scaling): the diagram is
// drawn for the device pixels, while every position the user meets (read-out, mouse modes, stored
// positions) stays in logical pixels.

#include "core/document_fixture.h"
#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"
#include "ui/image_window.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QCheckBox>
#include <QRadioButton>
#include <QScreen>
#include <QWindow>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace quarvel {

namespace {

constexpr qreal kRatio = 2;

QRect inkBox(const QImage &image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            if (qGray(line[x]) < 128)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

void grab(QWidget &window, const QString &name)
{
    const QString dir = qEnvironmentVariable("QUARVEL_GRAB_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    window.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace

class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void thePictureIsDrawnForTheDevicePixels();
    void readOutIsInLogicalPixels();
    void aDrawnLineAndItsRubberBandCoverTheirLogicalPixels();
    void aCornerDragAndItsMarkAtTheLogicalPositions();
    void theThumbnailIsDrawnForTheDevicePixels();
    void onAScreenOfOtherPixelsThePictureIsDrawnForThem();

private:
    const ImageWindow::Controls &c() { return m_window->controls(); }
    ImageWindow &window() { return *m_window; }
    void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center()); }
    void moveTo(QPoint p)
    {
        // The window system hands a move to what is under the pointer: the point is scrolled into view.
        c().scrollBox->ensureVisible(p.x(), p.y(), 60, 60);
        QCoreApplication::processEvents();
        QTest::mouseMove(c().imageView, p + QPoint(1, 1));
        QTest::mouseMove(c().imageView, p);
    }
    QPoint pixelOf(float left, float right) const
    {
        const DiagramLayout &f = m_window->frame();
        const double x = f.leftX + (right + 0.5 * left) / 100.0 * f.width;
        const double y = f.apexY + (1 - left / 100.0) * f.height;
        return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
    }
    QPoint cornerPixel(int k) const
    {
        const IntPoint p = truncated(m_window->frame().clipPixels[static_cast<std::size_t>(k)]);
        return {p.x, p.y};
    }
    // The colours of the two by two device pixels of a logical pixel.
    static std::array<QColor, 4> devicePixels(const QImage &image, QPoint logical)
    {
        const int x = static_cast<int>(logical.x() * kRatio), y = static_cast<int>(logical.y() * kRatio);
        return {image.pixelColor(x, y), image.pixelColor(x + 1, y), image.pixelColor(x, y + 1),
                image.pixelColor(x + 1, y + 1)};
    }

    std::unique_ptr<Document> m_document;
    std::unique_ptr<ImageWindow> m_window;
};

void HighDpiTest::init()
{
    m_document = test::documentWith({{"Basalt", "30", "30", "40", "", "a"},
                                     {"Basalt", "60", "20", "20", "", "b"},
                                     {"Dacite", "10", "80", "10", "", "c"}});
    ImageWindowHost host;
    host.activeDocument = [this] { return m_document.get(); };
    m_window = std::make_unique<ImageWindow>(host);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Without it every check below would hold at ratio 1 as well.
    QCOMPARE(c().imageView->devicePixelRatioF(), kRatio);
    QVERIFY(window().imageWidth() > 700);
}

void HighDpiTest::cleanup()
{
    m_window.reset();
    m_document.reset();
}

void HighDpiTest::thePictureIsDrawnForTheDevicePixels()
{
    const int width = window().imageWidth(), height = window().imageHeight();
    QCOMPARE(height, imageHeightFor(width));
    QCOMPARE(c().imageView->size(), QSize(width, height));
    const QImage fine = window().image();
    QCOMPARE(fine.devicePixelRatio(), kRatio);
    QCOMPARE(fine.size(), QSize(width, height) * kRatio);

    // The layout is the one of a picture of the logical size: the same frame, so every position the
    // user meets is unchanged.
    const DiagramLayout shown = window().frame();
    QImage coarse(width, height, QImage::Format_ARGB32_Premultiplied);
    DiagramLayout logical;
    {
        QPainterCanvas canvas(coarse, window().logicalDpiY());
        logical = drawDiagram(*m_document, canvas, width, height);
    }
    QCOMPARE(shown.apexX, logical.apexX);
    QCOMPARE(shown.apexY, logical.apexY);
    QCOMPARE(shown.leftX, logical.leftX);
    QCOMPARE(shown.width, logical.width);

    // The same picture at twice the pixels, not the coarse one blown up.
    const QRect fineInk = inkBox(fine), coarseInk = inkBox(coarse);
    QVERIFY2(std::abs(fineInk.left() - 2 * coarseInk.left()) <= 4 && std::abs(fineInk.top() - 2 * coarseInk.top()) <= 4,
             "the ink starts elsewhere");
    QVERIFY(std::abs(fineInk.right() - 2 * coarseInk.right()) <= 4);
    QVERIFY(std::abs(fineInk.bottom() - 2 * coarseInk.bottom()) <= 4);
    const QImage blownUp = coarse.scaled(coarse.size() * kRatio).convertToFormat(QImage::Format_RGB32);
    const QImage sharp = fine.convertToFormat(QImage::Format_RGB32);
    int differing = 0;
    for (int y = 0; y < sharp.height(); ++y)
        for (int x = 0; x < sharp.width(); ++x)
            differing += sharp.pixel(x, y) != blownUp.pixel(x, y);
    QVERIFY2(differing > 5000, qPrintable(QString::number(differing)));
    grab(window(), QStringLiteral("image-window-at-200"));
}

void HighDpiTest::readOutIsInLogicalPixels()
{
    moveTo(pixelOf(33.3f, 33.4f));
    QStringList texts;
    for (QLabel *field : c().readOutFields)
        texts << field->text();
    QCOMPARE(texts, (QStringList{"33", "33", "33", "-"}));
    const CursorPosition p = window().cursorPosition();
    QVERIFY(std::fabs(p.bottom - 33.3f) <= 0.5f);
    QVERIFY(std::fabs(p.side - 33.3f) <= 0.5f);
    // Below the base line there is no value.
    moveTo(QPoint(static_cast<int>(window().frame().leftX + window().frame().width / 2),
                  static_cast<int>(window().frame().leftY) + 3));
    QCOMPARE(c().readOutFields[0]->text(), "-");
}

void HighDpiTest::aDrawnLineAndItsRubberBandCoverTheirLogicalPixels()
{
    click(c().editOverlayMode);
    // Unsnapped, the line's ends are where the mouse was.
    if (c().snapToInteger->isChecked())
        click(c().snapToInteger);
    QVERIFY(!c().snapToInteger->isChecked());
    click(c().lineTool);
    const QImage clean = window().image();
    const int row = window().imageHeight() / 2 + 1;
    const QPoint from(window().imageWidth() / 4, row), to(window().imageWidth() / 2, row);
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, from);
    moveTo(to);
    const QImage during = window().image();
    // The band covers every device pixel of the logical row it runs along, and none beside it.
    for (const int x : {from.x() + 20, (from.x() + to.x()) / 2, to.x() - 20}) {
        const std::array<QColor, 4> marked = devicePixels(during, {x, row});
        const std::array<QColor, 4> before = devicePixels(clean, {x, row});
        for (std::size_t i = 0; i < 4; ++i)
            QVERIFY2(marked[i] != before[i], qPrintable(QStringLiteral("x %1, device pixel %2").arg(x).arg(i)));
        for (const int y : {row - 1, row + 1})
            QCOMPARE(devicePixels(during, {x, y}), devicePixels(clean, {x, y}));
    }
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, to);
    QCOMPARE(m_document->overlayList.size(), std::size_t(1));
    const OverlayObject &line = window().placedOverlay()[0];
    // Stored in ternary points and placed again: within a pixel of the logical positions.
    QVERIFY(std::abs(line.pixOrigin.x - from.x()) <= 1 && std::abs(line.pixOrigin.y - from.y()) <= 1);
    QVERIFY(std::abs(line.pixDest.x - to.x()) <= 1 && std::abs(line.pixDest.y - to.y()) <= 1);
    // The drawn line covers its logical pixels as the band did.
    const QImage drawn = window().image();
    QCOMPARE(line.pixDest.y, line.pixOrigin.y);
    for (const QColor &pixel : devicePixels(drawn, {(from.x() + to.x()) / 2, line.pixOrigin.y}))
        QVERIFY(pixel != QColor(Qt::white));
    grab(window(), QStringLiteral("line-drawn-at-200"));
}

void HighDpiTest::aCornerDragAndItsMarkAtTheLogicalPositions()
{
    click(c().setSubtriangleMode);
    const QPoint c0 = cornerPixel(0);
    QTest::mousePress(c().imageView, Qt::LeftButton, {}, c0 + QPoint(24, 0));
    const QPoint target = c0 + QPoint(10, 20);
    QTest::mouseMove(c().imageView, target);
    QCOMPARE(cornerPixel(0), target);
    QTest::mouseRelease(c().imageView, Qt::LeftButton, {}, target);
    const QPoint redrawn = cornerPixel(0);
    QVERIFY(std::abs(redrawn.x() - target.x()) <= 1 && std::abs(redrawn.y() - target.y()) <= 1);

    // The blue handle's left side covers the device pixels of its logical column, and a second
    // drawing of the mark removes it.
    const QImage marked = window().image();
    window().drawQuad();
    const QImage clean = window().image();
    for (const QColor &pixel : devicePixels(marked, redrawn + QPoint(-4, 0)))
        QCOMPARE(pixel, QColor(Qt::blue));
    for (const QColor &pixel : devicePixels(clean, redrawn + QPoint(-4, 0)))
        QCOMPARE(pixel, QColor(Qt::white));
    window().drawQuad();
    QCOMPARE(window().image(), marked);
    grab(window(), QStringLiteral("subtriangle-at-200"));
}

void HighDpiTest::theThumbnailIsDrawnForTheDevicePixels()
{
    test::UiFixture f;
    f.start();
    QLabel *thumbnail = f.active()->thumbnail();
    QCoreApplication::processEvents();
    const QPixmap pixmap = thumbnail->pixmap();
    QCOMPARE(pixmap.devicePixelRatio(), kRatio);
    QCOMPARE(pixmap.size(), thumbnail->size() * kRatio);
    // The diagram fills the thumbnail as at ratio 1: its ink reaches across most of it.
    const QRect ink = inkBox(pixmap.toImage());
    QVERIFY(ink.width() > pixmap.width() / 2);
    grab(*thumbnail, QStringLiteral("thumbnail-at-200"));
}

void HighDpiTest::onAScreenOfOtherPixelsThePictureIsDrawnForThem()
{
    QScreen *finer = nullptr;
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen != window().screen())
            finer = screen;
    }
    QVERIFY(finer);
    QCOMPARE(finer->devicePixelRatio(), 3.0);
    const int width = window().imageWidth();
    const DiagramLayout before = window().frame();
    window().setScreen(finer);
    QCoreApplication::processEvents();
    QCOMPARE(c().imageView->devicePixelRatioF(), 3.0);
    QCOMPARE(window().image().devicePixelRatio(), 3.0);
    QCOMPARE(window().image().size(), QSize(width, imageHeightFor(width)) * 3);
    QCOMPARE(window().imageWidth(), width);
    QCOMPARE(window().frame().apexX, before.apexX);
    QVERIFY(inkBox(window().image()).width() > 2 * width);
}

} // namespace quarvel

int main(int argc, char **argv)
{
    // Set before the application starts, as the desktop does, on a screen of 1400 x 1000 logical
    // pixels (the offscreen default is 800 x 600 device pixels, too small for a diagram at 200 %;
    // the window system drops a pointer moved beyond the screen).
    qputenv("QT_SCALE_FACTOR", "2");
    const QString screens = QDir::temp().filePath(QStringLiteral("quarvel-high-dpi-screen-%1.json")
                                                      .arg(QCoreApplication::applicationPid()));
    QFile config(screens);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 2800, "height": 2000,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
                                     {"name": "finer", "x": 2800, "y": 0, "width": 2800, "height": 2000,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1.5}]})");
    config.close();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(screens).toLocal8Bit());
    QApplication app(argc, argv);
    QFile::remove(screens);
    quarvel::HighDpiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "high_dpi_test.moc"
