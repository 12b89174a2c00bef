// A group's symbol drawn into a cell of a list or a panel, through the canvas as the diagram draws
// it. (The QGuiApplication comes from the canvas tests' main in the same program.)

#include "render/qpainter_canvas.h"
#include "render/symbol_cell.h"

#include <gtest/gtest.h>

using namespace quarvel;

namespace {

constexpr ColorRef kBlue = 0xFF0000; // COLORREF order: 0x00BBGGRR

QRect inkBox(const QImage &image)
{
    QRect box;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb p = rgb.pixel(x, y);
            if (qRed(p) < 240 || qGreen(p) < 240 || qBlue(p) < 240)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QImage drawn(const std::function<void(Canvas &)> &draw)
{
    QImage image(160, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainterCanvas canvas(image);
    draw(canvas);
    return image;
}

} // namespace

TEST(SymbolCell, CentredSymbolsSitInTheMiddleOfTheirBoxWhereverTheBoxIs)
{
    // The program's symbol face, installed or drawn by its substitute shapes, and a text face.
    const struct
    {
        const char *face;
        int code;
    } symbols[] = {{"Wingdings", 108}, {"Wingdings", 110}, {"Wingdings", 117}, {"DejaVu Sans", 'M'}};
    const QRect boxes[] = {QRect(0, 0, 40, 40), QRect(90, 50, 40, 40), QRect(30, 10, 60, 100)};
    for (const auto &symbol : symbols) {
        const SymbolStyle style{QString::fromLatin1(symbol.face), 18, kBlue};
        QRect first;
        for (const QRect &box : boxes) {
            const QImage image = drawn([&](Canvas &canvas) { drawSymbolCentred(canvas, box, style, symbol.code); });
            const QRect ink = inkBox(image);
            ASSERT_FALSE(ink.isEmpty()) << symbol.face << " " << symbol.code;
            EXPECT_TRUE(box.contains(ink)) << symbol.face << " " << symbol.code;
            // Centred by its text cell, so the ink may lean a little to one side.
            EXPECT_LE(std::abs(ink.center().x() - box.center().x()), 4) << symbol.face << " " << symbol.code;
            EXPECT_LE(std::abs(ink.center().y() - box.center().y()), 6) << symbol.face << " " << symbol.code;
            // The same picture in every box, only moved.
            if (first.isNull())
                first = ink.translated(-box.center());
            else
                EXPECT_EQ(ink.translated(-box.center()).size(), first.size()) << symbol.face << " " << symbol.code;
            const QRgb middle = image.pixel(ink.center());
            EXPECT_TRUE(qBlue(middle) > qRed(middle) || qRed(middle) > 240) << "the style's colour";
        }
    }
}

TEST(SymbolCell, ACellStartsAtItsTopLeftCorner)
{
    const SymbolStyle style{QStringLiteral("Wingdings"), 18, kBlue};
    for (const QPoint corner : {QPoint(0, 0), QPoint(50, 40), QPoint(100, 70)}) {
        const QRect ink =
            inkBox(drawn([&](Canvas &canvas) { drawSymbol(canvas, corner.x(), corner.y(), style, 108); }));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_GE(ink.left(), corner.x());
        EXPECT_GE(ink.top(), corner.y());
        EXPECT_LT(ink.left(), corner.x() + 20);
        EXPECT_LT(ink.top(), corner.y() + 30);
    }
}
