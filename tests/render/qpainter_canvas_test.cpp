// The canvas over QPainter on images of every format QPainter paints on, and its own font.

#include "gui_test_main.h"
#include "render/qpainter_canvas.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quarvel;

namespace {

constexpr ColorRef kRed = 0x0000FF; // COLORREF order: 0x00BBGGRR

struct Ink
{
    QRect box;     // of the pixels that are not white
    int reddish = 0; // pixels clearly more red than green or blue
    int bluish = 0;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) > 240 && qGreen(p) > 240 && qBlue(p) > 240)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ink.reddish += qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
            ink.bluish += qBlue(p) > qRed(p) + 60;
        }
    }
    return ink;
}

// A sample's symbol as the renderer draws it: one character, no background, the fast path's case.
// `ratio` image pixels make one canvas pixel, as on a high-resolution screen.
QImage drawSymbols(QImage::Format format, qreal ratio = 1)
{
    QImage image(QSize(120, 90) * ratio, format);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    {
        QPainterCanvas canvas(image);
        CanvasFont font;
        font.face = QStringLiteral("DejaVu Sans");
        font.size = 24;
        font.color = kRed;
        canvas.setFont(font);
        canvas.setTextBackground(false);
        canvas.textOut(20, 10, u"M");
        canvas.textOut(70, 40, u"W");
    }
    return image;
}

} // namespace

// The raster fast path writes 32-bit pixels itself: on any other format it overran the image and
// put the symbols in the wrong place and colour.
TEST(QPainterCanvas, SymbolsLandAlikeOnEveryImageFormat)
{
    const Ink reference = inkOf(drawSymbols(QImage::Format_ARGB32_Premultiplied));
    ASSERT_TRUE(reference.box.isValid());
    ASSERT_GT(reference.reddish, 50);
    EXPECT_EQ(reference.bluish, 0);
    const QImage::Format formats[] = {QImage::Format_RGB32,     QImage::Format_ARGB32,   QImage::Format_RGB888,
                                      QImage::Format_BGR888,    QImage::Format_RGB16,    QImage::Format_RGBA8888,
                                      QImage::Format_RGBX8888,  QImage::Format_RGB666,   QImage::Format_A2RGB30_Premultiplied,
                                      QImage::Format_Grayscale8, QImage::Format_RGBA64};
    for (const QImage::Format format : formats) {
        SCOPED_TRACE(testing::Message() << "format " << format);
        const Ink ink = inkOf(drawSymbols(format));
        // Antialiased edges may come out a pixel apart after a format's rounding.
        EXPECT_LE(std::abs(ink.box.left() - reference.box.left()), 1);
        EXPECT_LE(std::abs(ink.box.right() - reference.box.right()), 1);
        EXPECT_LE(std::abs(ink.box.top() - reference.box.top()), 1);
        EXPECT_LE(std::abs(ink.box.bottom() - reference.box.bottom()), 1);
        EXPECT_EQ(ink.bluish, 0);
        if (format != QImage::Format_Grayscale8) {
            EXPECT_GT(ink.reddish, reference.reddish / 2);
        }
    }
}

// RGB32 keeps the fast path and must give exactly the pixels of the premultiplied image.
TEST(QPainterCanvas, Rgb32TakesTheFastPathWithTheSamePixels)
{
    const QImage premultiplied = drawSymbols(QImage::Format_ARGB32_Premultiplied).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(drawSymbols(QImage::Format_RGB32), premultiplied);
}

// On an image of two pixels per canvas pixel (a screen at 200 %) the canvas keeps its own
// coordinates, and every path puts the ink at twice them, drawn at the finer resolution: the
// raster path blended the glyph at its canvas position and size, in the top-left quarter, and at
// the coarse resolution; the thin pen drew one image pixel.
TEST(QPainterCanvas, HighResolutionImageIsDrawnInCanvasPixels)
{
    const QImage::Format formats[] = {QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32,
                                      QImage::Format_RGB888};
    // 150 % as well: image pixels that canvas pixels do not divide evenly.
    for (const qreal ratio : {2.0, 1.5}) {
        for (const QImage::Format format : formats) {
            SCOPED_TRACE(testing::Message() << "format " << format << ", ratio " << ratio);
            const Ink coarse = inkOf(drawSymbols(format));
            const Ink fine = inkOf(drawSymbols(format, ratio));
            ASSERT_TRUE(fine.box.isValid());
            EXPECT_LE(std::abs(fine.box.left() - ratio * coarse.box.left()), 2);
            EXPECT_LE(std::abs(fine.box.top() - ratio * coarse.box.top()), 2);
            EXPECT_LE(std::abs(fine.box.right() + 1 - ratio * (coarse.box.right() + 1)), 2);
            EXPECT_LE(std::abs(fine.box.bottom() + 1 - ratio * (coarse.box.bottom() + 1)), 2);
            // Drawn at the finer pixels, not a coarse glyph blown up.
            EXPECT_GT(fine.reddish, (ratio * ratio - 0.8) * coarse.reddish);
        }
    }

    QImage image(200, 100, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    image.fill(Qt::white);
    QRect symbolInk;
    {
        QPainterCanvas canvas(image);
        EXPECT_EQ(canvas.clipRect(), QRect(0, 0, 100, 50));
        canvas.setPenWidth(1);
        canvas.line(10, 20, 90, 20);
        // A symbol converted to a picture on the canvas's bitmap and copied in with AND.
        const std::unique_ptr<Canvas> bitmap = canvas.createBitmap(40, 40);
        bitmap->setFont(CanvasFont{QStringLiteral("DejaVu Sans"), 18, 1, 0, kRed});
        bitmap->setTextBackground(false);
        bitmap->textOut(0, 0, u"M");
        symbolInk = inkOf(static_cast<QPainterCanvas &>(*bitmap).image()->copy(0, 0, 80, 50)).box;
        canvas.setCopyMode(CopyMode::And);
        canvas.copyRect(QRect(60, 25, 40, 25), *bitmap, QRect(0, 0, 40, 25));
    }
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Two image rows for the one-pixel line, and nothing on either side of them.
    for (const int x : {24, 100, 176}) {
        EXPECT_EQ(rgb.pixel(x, 39), qRgb(255, 255, 255)) << x;
        EXPECT_EQ(rgb.pixel(x, 40), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(rgb.pixel(x, 41), qRgb(0, 0, 0)) << x;
        EXPECT_EQ(rgb.pixel(x, 42), qRgb(255, 255, 255)) << x;
    }
    // A symbol placed far beyond the picture (a damaged file's) leaves it as it is.
    QImage untouched = image.copy();
    {
        QPainterCanvas canvas(untouched);
        canvas.setFont(CanvasFont{QStringLiteral("DejaVu Sans"), 18, 1, 0, kRed});
        canvas.setTextBackground(false);
        for (const int far : {std::numeric_limits<int>::max() - 5, std::numeric_limits<int>::min() + 5})
            canvas.textOut(far, far, u"M");
    }
    EXPECT_EQ(untouched, image);

    // The bitmap's own pixels, one for one, at twice the destination.
    const Ink copied = inkOf(rgb.copy(0, 44, 200, 56));
    ASSERT_TRUE(symbolInk.isValid());
    EXPECT_EQ(copied.box, symbolInk.translated(120, 50 - 44));
    EXPECT_GT(copied.reddish, 60);
}

// Text before any font is set uses the canvas's own font, Arial of 9 points; selecting it again
// used to swap it for an empty face as it was read.
TEST(QPainterCanvas, OwnFontSurvivesBeingSelected)
{
    QImage image(200, 50, QImage::Format_ARGB32_Premultiplied);
    CanvasFont arial;
    arial.face = QStringLiteral("Arial");
    int expectedWidth = 0;
    {
        QPainterCanvas canvas(image);
        canvas.setFont(arial);
        expectedWidth = canvas.textWidth(u"Wide words");
    }
    QPainterCanvas canvas(image);
    canvas.selectCanvasFont();
    EXPECT_EQ(canvas.font().face, QStringLiteral("Arial"));
    EXPECT_EQ(canvas.textWidth(u"Wide words"), expectedWidth);

    // And again after another font was set and the own font reselected through setFont.
    CanvasFont other;
    other.face = QStringLiteral("DejaVu Serif");
    other.size = 20;
    canvas.setFont(other);
    canvas.setFont(arial);
    canvas.selectCanvasFont();
    EXPECT_EQ(canvas.font().face, QStringLiteral("Arial"));
    EXPECT_EQ(canvas.textWidth(u"Wide words"), expectedWidth);
}

// A prepared symbol keeps its glyph at hand instead of selecting the font for each draw: it must
// draw what selecting its font and drawing its text draws, whatever font and colour the canvas
// has selected in between, in a batch or not, and wherever the fast path does not apply.
TEST(QPainterCanvas, PreparedSymbolDrawsAsItsFontAndText)
{
    struct Case
    {
        const char *name;
        QString face;
        QString text;
        QImage::Format format = QImage::Format_ARGB32_Premultiplied;
        bool opaque = false;
        bool batch = true;
    };
    const Case cases[] = {
        {"installed face", QStringLiteral("DejaVu Sans"), QStringLiteral("M")},
        {"substitute symbol, moved to its cell's centre", QStringLiteral("WingDings"), QString(QChar(109))},
        {"not in a batch", QStringLiteral("WingDings"), QString(QChar(110)), QImage::Format_ARGB32_Premultiplied, false,
         false},
        {"RGB32", QStringLiteral("WingDings"), QString(QChar(117)), QImage::Format_RGB32},
        {"no raster path", QStringLiteral("DejaVu Sans"), QStringLiteral("W"), QImage::Format_RGB888},
        {"opaque background", QStringLiteral("DejaVu Sans"), QStringLiteral("W"),
         QImage::Format_ARGB32_Premultiplied, true},
    };
    for (const Case &c : cases) {
        const CanvasFont font{c.face, 18, 1, 0, kRed};
        const CanvasFont label{QStringLiteral("DejaVu Sans"), 9, 1, 0, 0x00A000};
        CreatedFont turned;
        turned.height = -14;
        turned.face = QStringLiteral("DejaVu Serif");
        const auto draw = [&](bool prepare) {
            QImage image(160, 110, c.format);
            image.fill(Qt::white);
            QPainterCanvas canvas(image);
            canvas.setTextBackground(c.opaque);
            canvas.setBrushColor(0xE0E0E0);
            if (c.batch)
                canvas.beginSymbols();
            const auto symbol = prepare ? canvas.prepareSymbol(font, c.text) : nullptr;
            if (symbol) {
                canvas.setFont(font);
                EXPECT_EQ(symbol->width(), canvas.textWidth(c.text)) << c.name;
                EXPECT_EQ(symbol->height(), canvas.textHeight(c.text)) << c.name;
            }
            for (int i = 0; i < 8; ++i) {
                // Overlapping symbols with a label between each two, and other fonts selected.
                if (symbol) {
                    symbol->draw(5 + 13 * i, 10 + 7 * i);
                } else {
                    canvas.setFont(font);
                    canvas.textOut(5 + 13 * i, 10 + 7 * i, c.text);
                }
                canvas.setFont(label);
                canvas.setTextColor(kRed * (i % 2));
                canvas.textOut(12 + 13 * i, 14 + 7 * i, u"ab");
                canvas.selectCreatedFont(turned);
            }
            if (c.batch)
                canvas.endSymbols();
            return image;
        };
        const QImage prepared = draw(true);
        EXPECT_GT(inkOf(prepared).reddish, 100) << c.name;
        EXPECT_TRUE(prepared == draw(false)) << c.name;
    }
}
