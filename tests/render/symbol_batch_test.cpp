// Symbols drawn together on several threads must give the pixels of one thread drawing them one
// after another. (The GUI application comes from png_writer_test.cpp.)

#include "render/document_drawing.h"
#include "render/glyph_blending.h"
#include "render/qpainter_canvas.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <cstdio>
#include <random>
#include <string>

using namespace quarvel;

namespace {

// Many overlapping samples in five groups of different colours and symbols, some on the edges of
// the diagram so that symbols are cut by the image border; one group shows its labels, so that
// text drawn by QPainter lies between the symbols.
std::unique_ptr<Document> crowdedDocument(int rows)
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    const char *groups[] = {"A", "B", "C", "D", "E"};
    std::mt19937 random(11);
    doc->table.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        std::string parts[3];
        for (auto &part : parts)
            part = std::to_string(random() % 4 == 0 ? 0 : random() % 100);
        if (parts[0] == "0" && parts[1] == "0" && parts[2] == "0")
            parts[0] = "1";
        // Built by appending: GCC 12 warns falsely (-Wrestrict) on "S" + std::string in Release.
        std::string label = "S";
        label += std::to_string(r);
        doc->table.setRowUtf8(r, {"", groups[random() % 5], parts[0], parts[1], parts[2], "", label});
    }
    doc->buildGroups();
    const ColorRef colours[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A0FF, 0x800080};
    const int symbols[] = {108, 109, 110, 117, 116};
    for (int i = 0; i < doc->groupList.size(); ++i) {
        Group &g = doc->groupList.group(i);
        g.color = colours[i];
        g.symbol = symbols[i];
        g.symbolSize = 10 + 4 * i;
        g.showLabels = i == 2;
    }
    doc->evaluateSamples();
    return doc;
}

QImage drawn(const Document &doc, int threads)
{
    QImage image(640, 492, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainterCanvas canvas(image);
    canvas.setDrawingThreads(threads);
    drawDocument(doc, canvas, image.width(), image.height());
    return image;
}

} // namespace

TEST(SymbolBatch, ThreadsGiveThePixelsOfOneThread)
{
    auto doc = crowdedDocument(40000);
    ASSERT_GT(doc->validSamples(), 30000);
    const QImage one = drawn(*doc, 1);
    for (const int threads : {2, 3, 7}) {
        const QImage many = drawn(*doc, threads);
        EXPECT_TRUE(many == one) << threads << " threads";
    }
    // Without labels the symbols go in large batches.
    for (int i = 0; i < doc->groupList.size(); ++i)
        doc->groupList.group(i).showLabels = 0;
    doc->evaluateSamples();
    const QImage plain = drawn(*doc, 1);
    EXPECT_FALSE(plain == one);
    EXPECT_TRUE(drawn(*doc, 2) == plain);
}

TEST(SymbolBatch, FullQueuesBlendedBesideTheDrawingKeepTheOrder)
{
    // More symbols than one queue holds: full queues are blended by other threads while the next
    // fills. Runs of 1,000 samples on one spot each come back to 50 spots again and again in
    // another group's colour, so the colour left on a spot tells which run was blended last; a
    // few labels between them wait for those threads.
    const int rows = 210000;
    auto doc = std::make_unique<Document>(UserLocale::point());
    doc->table.setRowCount(rows + 1);
    const char *groups[] = {"A", "B", "C", "D", "E"};
    for (int r = 1; r <= rows; ++r) {
        const int run = (r - 1) / 1000;
        const int spot = run % 50;
        const std::string bottom = std::to_string(10 + spot);
        const std::string label = r % 40000 == 0 ? "L" : "";
        doc->table.setRowUtf8(r, {"", groups[run / 50 % 5], bottom, "30", std::to_string(60 - spot), "", label});
    }
    doc->buildGroups();
    const ColorRef colours[] = {0x0000FF, 0x00A000, 0xFF0000, 0x00A0FF, 0x800080};
    for (int i = 0; i < doc->groupList.size(); ++i) {
        doc->groupList.group(i).color = colours[i];
        doc->groupList.group(i).symbolSize = 10;
    }
    doc->evaluateSamples();
    ASSERT_EQ(doc->validSamples(), rows);
    const QImage one = drawn(*doc, 1);
    for (const int threads : {2, 3})
        EXPECT_TRUE(drawn(*doc, threads) == one) << threads << " threads";
}

TEST(SymbolBatch, PutOffSymbolsAreDrawnByTheEndAndBeforeOtherText)
{
    QImage batched(60, 40, QImage::Format_ARGB32_Premultiplied);
    QImage direct = batched;
    auto draw = [](QImage &image, bool batch) {
        image.fill(Qt::white);
        QPainterCanvas canvas(image);
        canvas.setTextBackground(false);
        CanvasFont font;
        font.face = QStringLiteral("DejaVu Sans");
        font.size = 20;
        font.color = 0x0000FF;
        canvas.setFont(font);
        if (batch)
            canvas.beginSymbols();
        canvas.textOut(5, 5, u"X");
        canvas.setTextColor(0x00FF00);
        canvas.textOut(8, 8, u"XX"); // drawn by QPainter: must cover the first X
        canvas.textOut(12, 5, u"O");
        if (batch)
            canvas.endSymbols();
    };
    draw(direct, false);
    draw(batched, true);
    EXPECT_TRUE(batched == direct);
    QImage white = direct;
    white.fill(Qt::white);
    EXPECT_FALSE(direct == white);
}

TEST(GlyphBlending, RowsBlendAsQPainterDoesFourOrEightAtATime)
{
    // Runs of every length up to a few wide steps, over every kind of pixel: the blended row must
    // be the one QPainter's source-over gives, on the four-pixel path and on the eight-pixel path
    // (where the processor has it).
    std::mt19937 random(23);
    auto premultiplied = [&] {
        const quint32 alpha = random() % 4 == 0 ? 255 : random() % 4 == 0 ? 0 : random() % 256;
        quint32 pixel = alpha << 24;
        for (int shift = 0; shift < 24; shift += 8)
            pixel |= (alpha == 0 ? 0 : random() % (alpha + 1)) << shift;
        return pixel;
    };
    for (int n = 1; n <= 41; ++n) {
        for (int trial = 0; trial < 20; ++trial) {
            QImage source(n, 1, QImage::Format_ARGB32_Premultiplied);
            QImage target(n, 1, QImage::Format_ARGB32_Premultiplied);
            auto *src = reinterpret_cast<quint32 *>(source.scanLine(0));
            auto *dst = reinterpret_cast<quint32 *>(target.scanLine(0));
            for (int i = 0; i < n; ++i)
                src[i] = premultiplied(), dst[i] = premultiplied();
            QImage expected = target.copy();
            {
                QPainter painter(&expected);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.drawImage(0, 0, source);
            }
            for (const bool wide : {false, true}) {
                QImage blended = target.copy();
                blendPixelRow(reinterpret_cast<quint32 *>(blended.scanLine(0)), src, n, wide);
                ASSERT_EQ(blended, expected) << "n " << n << (wide ? " eight at a time" : " four at a time");
            }
        }
    }
    if (!GlyphBlender::wideBlending())
        std::printf("note: this processor blends four pixels at a time only\n");
}
