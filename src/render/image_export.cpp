/*
 * Writes a document to a PNG, SVG or PDF file. The height comes from imageHeightFor, and drawOn
 * chooses the thumbnail or the full drawing. Vector targets go through drawVector, which may put
 * the samples on one raster picture. All output goes through a QSaveFile. Each failure returns a
 * message, and success returns an empty string.
 */
#include "render/image_export.h"

#include "render/document_drawing.h"
#include "render/png_writer.h"
#include "render/qpainter_canvas.h"

#include <QFileInfo>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <cmath>

namespace quarvel {

std::optional<ExportFormat> exportFormatFromPath(const QString &path)
{
    // QFileInfo::suffix takes the text after the last dot, so "a.tar.PNG" gives png; a name
    // without a dot gives an empty suffix and no format.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png"))
        return ExportFormat::Png;
    if (suffix == QLatin1String("svg"))
        return ExportFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return ExportFormat::Pdf;
    return std::nullopt;
}

namespace {

void drawOn(const Document &document, Canvas &canvas, int width, int height, const ExportOptions &options,
            Canvas *sampleCanvas = nullptr)
{
    if (options.thumbnail) {
        drawThumbnail(document, canvas, width, height, sampleCanvas);
    } else {
        RenderFlags flags;
        flags.sampleCanvas = sampleCanvas;
        flags.hidePoints = options.hidePoints;
        flags.hideOverlay = options.hideOverlay;
        drawDiagram(document, canvas, width, height, flags);
    }
}

// A vector target, with the samples drawn on one transparent picture of the target's pixels
// when there are many of them or the caller asks for it.
void drawVector(const Document &document, QPaintDevice &device, int width, int height, const ExportOptions &options)
{
    QPainterCanvas canvas(&device, options.dpi);
    // Past kRasterSampleThreshold, for example at 20001 samples, the picture is used even when the
    // options do not ask for it.
    const bool picture = options.rasterSamples || document.samples.size() > kRasterSampleThreshold;
    if (!picture) {
        drawOn(document, canvas, width, height, options);
        return;
    }
    // The sample picture has the target's pixel size and starts fully transparent, so only the
    // samples cover what lies beneath once it is copied in before the legend.
    QImage samples(width, height, QImage::Format_ARGB32_Premultiplied);
    samples.fill(Qt::transparent);
    QPainterCanvas sampleCanvas(samples, options.dpi);
    drawOn(document, canvas, width, height, options, &sampleCanvas);
}

} // namespace

QString exportDocument(const Document &document, const QString &path, ExportFormat format, const ExportOptions &options)
{
    const int width = options.width;
    const int height = imageHeightFor(width);
    const int dpi = options.dpi;
    // The system would take the name up to a NUL, and an empty one as the working folder's.
    if (path.isEmpty() || path.contains(QChar(u'\0')))
        return QStringLiteral("cannot write ") + path + QStringLiteral(": not a file name");
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();

    switch (format) {
    case ExportFormat::Png: {
        QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        // An inch is 0.0254 metres: at 96 dpi, 96 / 0.0254 = 3779.5, rounded to 3780 dots per
        // metre.
        const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        {
            QPainterCanvas canvas(image, dpi);
            drawOn(document, canvas, width, height, options);
        }
        if (!writePng(image, file))
            return QStringLiteral("cannot write the PNG image ") + path;
        break;
    }
    case ExportFormat::Svg: {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(QSize(width, height));
        svg.setViewBox(QRect(0, 0, width, height));
        svg.setResolution(dpi);
        svg.setTitle(document.caption);
        drawVector(document, svg, width, height, options);
        break;
    }
    case ExportFormat::Pdf: {
        QPdfWriter pdf(&file);
        pdf.setResolution(dpi);
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The page is sized in points, 72 per inch: 1600 x 1230 pixels at 96 dpi give a 1200 x
        // 922.5 point page.
        pdf.setPageSize(QPageSize(QSizeF(width * 72.0 / dpi, height * 72.0 / dpi), QPageSize::Point,
                                  QString(), QPageSize::ExactMatch));
        pdf.setTitle(document.caption);
        drawVector(document, pdf, width, height, options);
        break;
    }
    }
    // Only commit replaces the target; an early return above leaves the QSaveFile uncommitted, and
    // it discards what was written.
    if (!file.commit())
        return QStringLiteral("cannot write ") + path + QStringLiteral(": ") + file.errorString();
    return {};
}

} // namespace quarvel
