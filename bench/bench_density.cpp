// The density view at a million samples: counting the bins alone, and the image window's whole
// drawing (drawDocument onto its image) with the density instead of and under the symbols, each
// drawn afresh and as the window redraws it (the counts kept from the drawing before).
//   bench_density [rows ...] [--runs N] [--width W]

#include "bench_common.h"
#include "bench_table.h"

#include "core/density.h"
#include "core/document.h"
#include "render/document_drawing.h"
#include "render/drawing_cache.h"
#include "render/qpainter_canvas.h"

#include <QGuiApplication>
#include <QImage>

#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quarvel;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<int> sizes;
    int runs = 9;
    int width = 1000;
    // Arguments other than the two options are taken as sample counts, and each one gets its own
    // row of figures.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--width") == 0 && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {100000, 1000000};
    // The image height follows from the width, so each size is drawn on the same image.
    const int height = imageHeightFor(width);

    std::printf("%10s %12s %14s %14s %16s %14s %14s   (medians of %d runs, image %d x %d)\n", "samples",
                "counting s", "instead s", "under s", "instead redraw s", "under redraw s", "symbols s", runs, width,
                height);
    for (const int rows : sizes) {
        Document doc(UserLocale::point());
        bench::fillTable(doc, rows, {});
        doc.buildGroups();
        // showLabels is set to 0 for every group before the samples are evaluated.
        for (int i = 0; i < doc.groupList.size(); ++i)
            doc.groupList.group(i).showLabels = 0;
        doc.evaluateSamples();
        // Counts the bins on their own, with no drawing, as a base for the drawing figures.
        const double counting = bench::medianSeconds(runs, {}, [&] {
            countDensity(doc.samples, {}, 60, DensitySettings::Groups::Together);
        });
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        DrawingCache cache;
        // Without redraw, flags.cache stays null and every timed drawing starts from nothing. With
        // redraw, one untimed drawing first fills the cache, so the timed runs reuse what it
        // holds. The setup clears the image to white outside the timing.
        const auto drawing = [&](DensitySettings::View view, bool redraw) {
            doc.density.view = view;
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
        // Both afresh figures are taken before any cache is used. The two redraw figures share one
        // cache, and each one fills it first with its own view.
        const double instead = drawing(DensitySettings::View::InsteadOfSymbols, false);
        const double under = drawing(DensitySettings::View::UnderSymbols, false);
        const double insteadRedraw = drawing(DensitySettings::View::InsteadOfSymbols, true);
        const double underRedraw = drawing(DensitySettings::View::UnderSymbols, true);
        // The Off view draws the symbols without density, as the reference for the other columns.
        const double symbols = drawing(DensitySettings::View::Off, false);
        std::printf("%10d %12.4f %14.4f %14.4f %16.4f %14.4f %14.4f\n", doc.validSamples(), counting, instead, under,
                    insteadRedraw, underRedraw, symbols);
    }
    return 0;
}
