/*
 * Produces the image window's output: the clipboard copies, the printed page and the choice of an
 * export file and width. The bitmap copy uses the screen image as it stands. The picture copy
 * draws the document twice at a fixed physical size, once as SVG and once as a bitmap, and offers
 * both. Printing and the landscape-or-portrait choice share one rule for the diagram's area, so
 * the chosen orientation is the one in which the printed diagram comes out widest.
 */
#include "ui/image_output.h"

#include "render/document_drawing.h"
#include "render/image_export.h"
#include "render/qpainter_canvas.h"
#include "ui/image_window.h"
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QPrinter>
#include <QSpinBox>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>

namespace quarvel {

namespace {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The RGB32 conversion drops any alpha channel, so the PNG is opaque.
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
    return bytes;
}

// The footer stands this far above the bottom of the printable area.
constexpr int kFooterRoom = 100;

// The diagram as large as the page holds it above the footer, in its own proportions, centred
// there.
QRect printedDiagramArea(int pageWidth, int pageHeight)
{
    // The room above the footer, kept at least 2 pixels high even on a tiny page.
    const int room = std::max(pageHeight - kFooterRoom, 2);
    // The width is the smaller of the page width and 1.3 times the room. For a 4800×6600 page the
    // room is 6500 and the width 4800; for 6600×4800 it is min(6600, 6110) = 6110.
    const int width = std::max(std::min(pageWidth, static_cast<int>(room * 1.3)), 2);
    const int height = imageHeightFor(width);
    // Centred across the page and vertically within the room above the footer only.
    return {(pageWidth - width) / 2, (room - height) / 2, width, height};
}

} // namespace

void copyBitmapToClipboard(const QImage &image)
{
    // The clipboard takes ownership of the mime data, and the bitmap and the PNG bytes are offered
    // side by side.
    auto *mime = new QMimeData;
    const QImage picture = image.convertToFormat(QImage::Format_RGB32);
    mime->setImageData(picture);
    mime->setData(QStringLiteral("image/png"), pngBytes(picture));
    QGuiApplication::clipboard()->setMimeData(mime);
}

QSize pictureSize(int dpi)
{
    // 7 inches by 7 / 1.3 (5.384615) inches, held in hundredths of a millimetre.
    const int widthHmm = static_cast<int>(7 * 2.54 * 1000);
    const int heightHmm = static_cast<int>(5.384615f * 2.54 * 1000);
    // At 96 dpi, 17780 × 96 / 2540 gives 672 and 13676 × 96 / 2540 truncates to 516, so the
    // picture is 672×516.
    return {widthHmm * dpi / 2540, heightHmm * dpi / 2540};
}

void copyPictureToClipboard(const Document &document, int dpi, const CopySettings &settings, RenderFlags shown)
{
    // shown is taken by value, so these changes touch only this copy.
    RenderFlags &flags = shown;
    flags.convertSymbols = settings.convertSymbolsToGraphics;
    flags.thinPenWidth = settings.fixDotLines ? 1 : 0;
    const QSize size = pictureSize(dpi);

    QByteArray svgBytes;
    {
        QBuffer buffer(&svgBytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(dpi);
        svg.setTitle(QStringLiteral("Quarvel"));
        svg.setDescription(QStringLiteral("Data"));
        QPainterCanvas canvas(&svg, dpi);
        drawDiagram(document, canvas, size.width(), size.height(), flags);
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // The image starts with undefined contents, so the white fill gives the diagram its
    // background.
    picture.fill(Qt::white);
    // At 96 dpi this is lround(3779.5) = 3780 dots per metre, so programs that paste the bitmap
    // see its resolution.
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    {
        QPainterCanvas canvas(picture, dpi);
        // The same document, size and flags as the SVG, so the two formats show the same drawing.
        drawDiagram(document, canvas, size.width(), size.height(), flags);
    }
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), svgBytes);
    const QImage flat = picture.convertToFormat(QImage::Format_RGB32);
    mime->setImageData(flat);
    mime->setData(QStringLiteral("image/png"), pngBytes(flat));
    QGuiApplication::clipboard()->setMimeData(mime);
}

void fitPageOrientation(QPrinter &printer)
{
    // Measures the diagram's width on a copy of the page layout for each orientation without
    // changing the printer.
    const auto fittedWidth = [&printer](QPageLayout::Orientation orientation) {
        QPageLayout layout = printer.pageLayout();
        layout.setOrientation(orientation);
        const QRect page = layout.paintRectPixels(printer.resolution());
        return printedDiagramArea(page.width(), page.height()).width();
    };
    // Landscape is chosen only when it is strictly wider; for the 4800×6600 page above, 6110 beats
    // 4800. On a tie, portrait is kept.
    printer.setPageOrientation(fittedWidth(QPageLayout::Landscape) > fittedWidth(QPageLayout::Portrait)
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
}

bool printDocument(QPrinter &printer, const Document &document, const QString &fileName, const RenderFlags &shown)
{
    // Date and time are taken once, before painting, in the user's locale formats.
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QString time = locale.toString(now.time(), QLocale::LongFormat);
    QPainterCanvas canvas(&printer, printer.resolution());
    // An inactive painter means the printer could not be opened, and nothing has been drawn.
    if (!canvas.painter().isActive())
        return false;
    const int pageWidth = printer.width();
    const int pageHeight = printer.height();
    const QRect area = printedDiagramArea(pageWidth, pageHeight);
    canvas.setArea(area);
    drawDiagram(document, canvas, area.width(), area.height(), shown);
    // The area is reset to the whole page, so the footer is placed in page coordinates rather than
    // diagram coordinates.
    canvas.setArea(QRect(0, 0, pageWidth, pageHeight));
    CanvasFont footer;
    footer.face = QStringLiteral("Arial");
    footer.size = 10;
    canvas.setFont(footer);
    // The footer's baseline sits in the 100-pixel band that printedDiagramArea leaves free.
    const int y = pageHeight - kFooterRoom;
    canvas.textOut(1, y, date);
    // The time starts 50 pixels after the date, and the file name ends 5 pixels from the right
    // edge.
    canvas.textOut(canvas.textWidth(date) + 50, y, time);
    canvas.textOut(pageWidth - canvas.textWidth(fileName) - 5, y, fileName);
    // Ending the painter finishes the job; its result is the function's result.
    return canvas.painter().end();
}

std::optional<ExportTarget> askExportTarget(QWidget *parent, int width)
{
    const std::optional<FileChoice> choice =
        chooseFile(parent, ImageWindow::tr("Export"),
                   ImageWindow::tr("PNG image (*.png);;SVG picture (*.svg);;PDF document (*.pdf)"), FileDialogPurpose::Save);
    if (!choice)
        return std::nullopt;
    const QString &path = choice->name;
    const QString &filter = choice->filter;
    QString chosen = path;
    // A name with no known extension gets the chosen filter's extension, PNG when neither SVG nor
    // PDF matches: "plot" under the SVG filter becomes "plot.svg".
    if (!exportFormatFromPath(chosen)) {
        if (filter.contains(QLatin1String("*.svg")))
            chosen += QStringLiteral(".svg");
        else if (filter.contains(QLatin1String("*.pdf")))
            chosen += QStringLiteral(".pdf");
        else
            chosen += QStringLiteral(".png");
    }
    QDialog sizeDialog(parent);
    sizeDialog.setWindowTitle(ImageWindow::tr("Export"));
    auto *form = new QFormLayout(&sizeDialog);
    auto *widthBox = new QSpinBox(&sizeDialog);
    widthBox->setObjectName(QStringLiteral("exportWidth"));
    // setValue clamps to this range, so a starting width of 1 shows as 2.
    widthBox->setRange(2, 20000);
    widthBox->setValue(width);
    widthBox->setSuffix(ImageWindow::tr(" pixels"));
    form->addRow(ImageWindow::tr("Width"), widthBox);
    auto *heightLabel = new QLabel(&sizeDialog);
    // The height follows the width as the user types, using the same rule as the image's height.
    const auto showHeight = [heightLabel](int w) { heightLabel->setText(ImageWindow::tr("%1 pixels").arg(imageHeightFor(w))); };
    showHeight(widthBox->value());
    QObject::connect(widthBox, &QSpinBox::valueChanged, heightLabel, showHeight);
    form->addRow(ImageWindow::tr("Height"), heightLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sizeDialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &sizeDialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &sizeDialog, &QDialog::reject);
    form->addRow(buttons);
    // Cancelling here drops the file choice too, and the width is read before the dialog goes out
    // of scope.
    if (sizeDialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ExportTarget{chosen, widthBox->value()};
}

} // namespace quarvel
