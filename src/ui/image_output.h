#pragma once

#include "core/document.h"
#include "render/diagram_renderer.h"
#include "ui/copy_settings.h"

#include <optional>

#include <QImage>
#include <QSize>
#include <QString>

class QPrinter;
class QWidget;

namespace quarvel {

// The image window's output commands: the clipboard, the printer and the export file.

// The picture as it is on the screen, as a bitmap and a PNG.
void copyBitmapToClipboard(const QImage &image);
// The size the copy as picture draws at for `dpi` pixels per inch.
QSize pictureSize(int dpi);
// The diagram drawn afresh 7 inches wide at `dpi`, as SVG with a PNG of the same drawing; `shown`
// says whether the points and the overlay are drawn.
void copyPictureToClipboard(const Document &document, int dpi, const CopySettings &settings, RenderFlags shown);

// Turns the printer's page the way that shows the diagram largest: the print dialog's default.
void fitPageOrientation(QPrinter &printer);
// Draws the page and its footer (date, time, file name); false when the printer cannot be used.
// The diagram fills the printable area above the footer in its own proportions.
bool printDocument(QPrinter &printer, const Document &document, const QString &fileName, const RenderFlags &shown);

// Where and how wide "Export" writes, as the user chose it.
struct ExportTarget
{
    QString path;
    int width = 0;
};
// The file dialog, then the width dialog starting at `width`; a name without a known extension
// gets the one of the chosen type. Nothing when either is cancelled.
std::optional<ExportTarget> askExportTarget(QWidget *parent, int width);

} // namespace quarvel
