/*
 * Sends the image window's diagram out of the window: to the clipboard as a bitmap or a picture,
 * to a printer, or to an image file. Each command first asks the host for the active document
 * through optional callbacks. When either the callback or the document is missing, the command
 * does nothing or returns false. Copying chooses bitmap or picture from the host's copy settings.
 * Printing and export show a warning when their work fails.
 */
#include "ui/image_window.h"

#include "render/image_export.h"
#include "ui/image_output.h"

#include <QPrintDialog>
#include <QPrinter>

namespace quarvel {

void ImageWindow::copyImage()
{
    // Without a settings callback, the default CopySettings decide between picture and bitmap.
    const CopySettings settings = m_host.copySettings ? m_host.copySettings() : CopySettings{};
    if (settings.copyAsMetafile)
        copyAsPicture();
    else
        copyAsBitmap();
}

void ImageWindow::copyAsBitmap()
{
    if (!m_host.activeDocument || !m_host.activeDocument())
        return;
    // The bitmap copied is m_image as it stands, so it is drawn afresh first to match the current
    // document and view.
    redraw();
    copyBitmapToClipboard(m_image);
}

QSize ImageWindow::pictureSize(int dpi)
{
    return quarvel::pictureSize(dpi);
}

void ImageWindow::copyAsPicture(int dpi)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return;
    // A dpi of zero or less means the screen's vertical logical resolution.
    copyPictureToClipboard(*document, dpi > 0 ? dpi : logicalDpiY(),
                           m_host.copySettings ? m_host.copySettings() : CopySettings{}, shownParts());
}

void ImageWindow::fitPageOrientation(QPrinter &printer)
{
    quarvel::fitPageOrientation(printer);
}

void ImageWindow::print()
{
    if (!m_host.activeDocument || !m_host.activeDocument())
        return;
    // The dialog starts from a screen-resolution printer whose orientation already fits the image;
    // a cancelled dialog prints nothing.
    QPrinter printer(QPrinter::ScreenResolution);
    fitPageOrientation(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

bool ImageWindow::printTo(QPrinter &printer)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return false;
    // Without a file-name callback, an empty name is passed.
    const bool printed = printDocument(printer, *document, m_host.currentFileName ? m_host.currentFileName() : QString(),
                                       shownParts());
    if (!printed)
        warn(tr("The image could not be printed."));
    return printed;
}

bool ImageWindow::exportTo(const QString &path, int width)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return false;
    // The format comes only from the path's ending; an unknown ending stops before anything is
    // written.
    const std::optional<ExportFormat> format = exportFormatFromPath(path);
    if (!format) {
        warn(tr("Export needs a file name ending in .png, .svg or .pdf."));
        return false;
    }
    ExportOptions options;
    options.width = width;
    options.dpi = logicalDpiY();
    // An empty problem text means the file was written; any other text goes into the warning.
    const QString problem = exportDocument(*document, path, *format, options);
    if (!problem.isEmpty()) {
        warn(tr("Error writing file: %1").arg(problem));
        return false;
    }
    return true;
}

void ImageWindow::exportImage()
{
    if (!m_host.activeDocument || !m_host.activeDocument())
        return;
    // A cancelled choice gives no target, and nothing is exported.
    if (const std::optional<ExportTarget> target = askExportTarget(this, imageWidth()))
        exportTo(target->path, target->width);
}

} // namespace quarvel
