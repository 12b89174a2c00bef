// Contours of 100,000 samples in five groups: the estimate alone and the image window's whole
// drawing (drawDocument onto its image) with the contours, the means and the symbols, against the
// same drawing without contours, and the window's redraw that reuses the lines of the drawing
// before. With --write the samples go to a TAB file (group and three
// parts) for quarvel-cli render --contours and bench/contours_python.py.
//   bench_contours [samples] [--runs N] [--width W] [--write FILE]

#include "bench_common.h"

#include "core/contours.h"
#include "core/document.h"
#include "render/document_drawing.h"
#include "render/drawing_cache.h"
#include "render/qpainter_canvas.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

using namespace quarvel;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int samples = 100000;
    int runs = 9;
    int width = 1000;
    const char *write = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--write") == 0 && i + 1 < argc)
            write = argv[++i];
        else
            samples = std::atoi(argv[i]);
    }
    const int height = imageHeightFor(width);

    // Five logistic-normal groups around different centres, each with its own spread.
    constexpr int kGroups = 5;
    const double centres[kGroups][2] = {{0, 0}, {1.2, 0.4}, {-1, 0.8}, {0.3, -1}, {-0.6, -0.5}};
    std::mt19937 random(5);
    std::normal_distribution<double> normal;
    QByteArray text;
    for (int i = 0; i < samples; ++i) {
        const int g = i % kGroups;
        const double spread = 0.25 + 0.1 * g;
        const Composition c =
            compositionOfIlr({centres[g][0] + spread * normal(random), centres[g][1] + 0.7 * spread * normal(random)});
        text += "G" + QByteArray::number(g + 1);
        for (const double part : c)
            text += '\t' + QByteArray::number(part, 'f', 4);
        text += '\n';
    }
    if (write) {
        QFile file(QString::fromLocal8Bit(write));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            std::fprintf(stderr, "cannot write %s\n", write);
            return 1;
        }
        return 0;
    }

    Document doc(UserLocale::point());
    doc.table.setRowCount(samples + 2);
    int row = 1;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() != 4)
            continue;
        for (int k = 0; k < 4; ++k)
            doc.table.setCellUtf8(row, k + 1, std::string_view(cells[k].constData(), static_cast<std::size_t>(cells[k].size())));
        ++row;
    }
    doc.buildGroups();
    const ColorRef colours[kGroups] = {0x0000FF, 0x00AA00, 0xFF0000, 0x00A0FF, 0xAA00AA};
    for (int i = 0; i < doc.groupList.size(); ++i) {
        doc.groupList.group(i).showLabels = 0;
        doc.groupList.group(i).color = colours[i % kGroups];
    }
    doc.evaluateSamples();

    doc.contours.showMean = true;
    const double estimate = bench::medianSeconds(runs, {}, [&] { contoursForSamples(doc.samples, doc.contours); });
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    DrawingCache cache;
    const auto drawing = [&](bool contours, bool redraw) {
        doc.contours.on = contours;
        RenderFlags flags;
        if (redraw) {
            flags.cache = &cache;
            QPainterCanvas canvas(image);
            drawDocument(doc, canvas, width, height, flags);
        }
        return bench::medianSeconds(runs, [&] { image.fill(Qt::white); }, [&] {
            QPainterCanvas canvas(image);
            drawDocument(doc, canvas, width, height, flags);
        });
    };
    const double with = drawing(true, false);
    const double redraw = drawing(true, true);
    const double without = drawing(false, false);
    std::printf("%10s %8s %12s %16s %16s %16s   (medians of %d runs, image %d x %d)\n", "samples", "groups",
                "estimate s", "with contours s", "redraw s", "without s", runs, width, height);
    std::printf("%10d %8d %12.4f %16.4f %16.4f %16.4f\n", doc.validSamples(), doc.groupList.size(), estimate, with,
                redraw, without);
    return 0;
}
