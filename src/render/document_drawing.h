#pragma once

#include "core/diagram_frame.h"
#include "core/document.h"
#include "render/canvas.h"
#include "render/diagram_renderer.h"

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

namespace quarvel {

// The pixel points of one overlay object on a drawing: a label's dest, ctrl1 and ctrl2 are the
// corners of its turned text box; an unset control point of a curve or ellipse keeps the pixel
// the object held.
struct OverlayPlacement
{
    IntPoint origin;
    IntPoint dest;
    IntPoint ctrl1;
    IntPoint ctrl2;
    bool operator==(const OverlayPlacement &) const = default;
};

// What a drawing leaves for the image window's mouse: where the diagram sits and where each
// overlay object stands, in list order.
struct DrawnDiagram
{
    DiagramLayout layout;
    std::vector<OverlayPlacement> overlayPixels;
    // The density's colour bar as drawn; empty without one.
    QRect colourBar;
};

// The image window's drawing without the window: lays the document out for width x height, draws
// the diagram (by default symbols as text, pen width 0, full-size symbols; the copy as a picture
// passes its own flags) and then the legend when it is switched on and there is a group. With
// flags.sampleCanvas the samples are drawn there and that picture is then copied in before the
// legend. The document is only read.
DiagramLayout drawDiagram(const Document &document, Canvas &canvas, int width, int height, const RenderFlags &flags = {});

// drawDiagram, and the overlay objects placed on the drawing for the mouse.
DrawnDiagram drawDocument(const Document &document, Canvas &canvas, int width, int height, RenderFlags flags = {});

// Every overlay object of the document placed on a drawing laid out as `layout`; labels are
// measured on the canvas.
std::vector<OverlayPlacement> placeOverlay(const Document &document, const DiagramLayout &layout, Canvas &canvas);

// How a drawing on `canvas` measures an overlay label of the document, for a command that places
// labels as that drawing will show them. Both must outlive the measure.
OverlayObject::MeasureLabel labelMeasure(const Document &document, Canvas &canvas);

// The objects carrying the pixel points a drawing gave them, for the mouse; objects the drawing
// did not place (the overlay grew since) keep their own.
std::vector<OverlayObject> withPlacements(std::vector<OverlayObject> objects,
                                          const std::vector<OverlayPlacement> &placements);

// The document window's thumbnail onto any canvas: smaller fonts, half-size symbols, no legend,
// no hidden points or overlay, no fit. With sampleCanvas, as for drawDocument.
void drawThumbnail(const Document &document, Canvas &canvas, int width, int height, Canvas *sampleCanvas = nullptr,
                   DrawingCache *cache = nullptr);
// With a cache, the density and contours of the same samples are not worked out again.
void drawThumbnail(const Document &document, QImage &image, DrawingCache *cache = nullptr);

// Height of the image window's picture for a width: width / 1.3, truncated.
int imageHeightFor(int width);

} // namespace quarvel
