/*
 * Runs the document's drawing around DiagramRenderer: it fills RenderFlags from the document, lets
 * the renderer draw, then lays in the samples' own picture, the contours, the legend and the
 * colour bar. drawDocument also places each overlay object in pixels through a text-measuring
 * function, and withPlacements writes such placements onto copies of the objects. drawThumbnail
 * repeats the layers with shrunk fonts and fixed visibility settings.
 */
#include "render/document_drawing.h"

#include "render/qpainter_canvas.h"
#include "render/legend.h"
#include "render/colour_bar.h"
#include "render/contour_drawing.h"
#include "render/diagram_renderer.h"

#include <optional>
#include <tuple>
#include <utility>

namespace quarvel {

// Height in proportion to the width, truncated: width 1000 gives 769.
int imageHeightFor(int width)
{
    return static_cast<int>(width * 0.7692307692307692);
}

namespace {

// The samples' own picture goes in where the renderer would have drawn them, under the legend.
void laySamplePicture(Canvas &canvas, const RenderFlags &flags, int width, int height)
{
    if (!flags.sampleCanvas)
        return;
    const QRect all(0, 0, width, height);
    // Copy mode makes the picture replace what the renderer drew; the whole width by height
    // rectangle is copied to the same place.
    canvas.setCopyMode(CopyMode::Copy);
    canvas.copyRect(all, *flags.sampleCanvas, all);
}

// The applied template's fields, when the document has them filled.
const AppliedTemplate *filledFields(const Document &document)
{
    const std::optional<AppliedTemplate> &applied = document.appliedTemplate;
    // Null unless a template is applied, asks for filled fields and has a definition.
    return applied && applied->fillFields && applied->definition ? &*applied : nullptr;
}

} // namespace

namespace {

// The diagram with its legend and the density's colour bar; the bar's rectangle is empty when
// none was drawn.
std::pair<DiagramLayout, QRect> drawWithColourBar(const Document &document, Canvas &canvas, int width, int height,
                                                  RenderFlags flags)
{
    DiagramLayout layout;
    DiagramFrame frame;
    std::optional<DensityMap> density;
    // These overwrite what the caller set, so the document decides density and filled fields.
    flags.density = &document.density;
    flags.filledFields = filledFields(document);
    {
        const DiagramRenderer renderer(canvas, width, height, document.overlayList, document.diagramSettings,
                                       document.dataSettings, document.clipCorners, document.samples, flags,
                                       document.locale());
        layout = renderer.layout();
        density = renderer.densityMap();
        frame = renderer.frame();
    }
    laySamplePicture(canvas, flags, width, height);
    // Contours are clipped unless the drawable settings show the full diagram, and are told
    // whether the density view is on.
    drawContours(canvas, document.samples, document.contours, frame,
                 document.diagramSettings.drawableCopy().fullTriangle == 0, flags.cache,
                 document.density.clamped().view != DensitySettings::View::Off);
    // Legend only when asked for and there are groups.
    if (document.diagramSettings.drawLegend && !document.groupList.empty())
        Legend(canvas, width, document.diagramSettings, document.groupList, flags.convertSymbols);
    QRect colourBar;
    const DensitySettings densitySettings = document.density.clamped();
    // The bar needs a density map from the renderer and its own switch; otherwise the rectangle
    // stays empty.
    if (density && densitySettings.colorBar)
        colourBar = ColourBar(canvas, width, document.diagramSettings, densitySettings, density->maximum).rect();
    return {layout, colourBar};
}

} // namespace

DiagramLayout drawDiagram(const Document &document, Canvas &canvas, int width, int height, const RenderFlags &flags)
{
    return drawWithColourBar(document, canvas, width, height, flags).first;
}

DrawnDiagram drawDocument(const Document &document, Canvas &canvas, int width, int height, RenderFlags flags)
{
    DrawnDiagram drawn;
    std::tie(drawn.layout, drawn.colourBar) = drawWithColourBar(document, canvas, width, height, flags);
    // Placement uses the finished layout and the same canvas for measuring label text.
    drawn.overlayPixels = placeOverlay(document, drawn.layout, canvas);
    return drawn;
}

OverlayObject::MeasureLabel labelMeasure(const Document &document, Canvas &canvas)
{
    // Captures document and canvas by reference, so both must outlive the returned function; each
    // call sizes the label in its own font and then restores the canvas font.
    return [&document, &canvas](const OverlayObject &label) {
        CreatedFont font;
        font.height = -fontPixelHeight(drawableFontSize(label.fontSize), canvas.pixelsPerInch());
        font.charset = document.diagramSettings.overlayTextFont.charset;
        font.face = label.fontName;
        canvas.selectCreatedFont(font);
        const std::pair<int, int> size{canvas.textWidth(label.text), canvas.textHeight(label.text)};
        canvas.selectCanvasFont();
        return size;
    };
}

std::vector<OverlayPlacement> placeOverlay(const Document &document, const DiagramLayout &layout, Canvas &canvas)
{
    const OverlayObject::MeasureLabel measure = labelMeasure(document, canvas);
    std::vector<OverlayPlacement> placements;
    placements.reserve(document.overlayList.size());
    for (const OverlayObject &object : document.overlayList) {
        // Placed on a copy, so the document's objects keep their pixel points; one placement per
        // object, in list order.
        OverlayObject placed = object;
        placed.place(layout, measure);
        placements.push_back({placed.pixOrigin, placed.pixDest, placed.pixCtrl1, placed.pixCtrl2});
    }
    return placements;
}

std::vector<OverlayObject> withPlacements(std::vector<OverlayObject> objects,
                                          const std::vector<OverlayPlacement> &placements)
{
    // Pairs by index up to the shorter list; objects past it keep their own pixel points.
    for (std::size_t i = 0; i < objects.size() && i < placements.size(); ++i) {
        objects[i].pixOrigin = placements[i].origin;
        objects[i].pixDest = placements[i].dest;
        objects[i].pixCtrl1 = placements[i].ctrl1;
        objects[i].pixCtrl2 = placements[i].ctrl2;
    }
    return objects;
}

void drawThumbnail(const Document &document, Canvas &canvas, int width, int height, Canvas *sampleCanvas,
                   DrawingCache *cache)
{
    std::vector<OverlayObject> overlay = document.overlayList;
    // Only copies are shrunk; the document stays unchanged.
    for (OverlayObject &object : overlay)
        object.fontSize /= 3;

    DiagramSettings settings = document.diagramSettings;
    settings.axisLabelFont.size /= 2;
    settings.numberFont.size /= 4;
    settings.legendFont.size /= 2;
    settings.symbolFont.size /= 2;
    settings.sampleLabelFont.size /= 4;
    // The copy asks for samples and overlay shown, no fitting to the window and no hatched
    // clipping area.
    settings.hidePoints = 0;
    settings.hideOverlay = 0;
    settings.adjustToWindow = 0;
    settings.showClippingArea = 0;

    RenderFlags flags;
    flags.halfSymbols = true;
    flags.sampleCanvas = sampleCanvas;
    flags.density = &document.density;
    flags.filledFields = filledFields(document);
    flags.cache = cache;
    // The renderer is a temporary; only its frame is kept, for the contours.
    const DiagramFrame frame = DiagramRenderer(canvas, width, height, overlay, settings, document.dataSettings,
                                               document.clipCorners, document.samples, flags, document.locale())
                                   .frame();
    laySamplePicture(canvas, flags, width, height);
    drawContours(canvas, document.samples, document.contours, frame, settings.drawableCopy().fullTriangle == 0, cache,
                 document.density.clamped().view != DensitySettings::View::Off);
}

void drawThumbnail(const Document &document, QImage &image, DrawingCache *cache)
{
    QPainterCanvas canvas(image);
    const QSize size = canvas.clipRect().size(); // the image's logical size
    // No sample picture is laid in here.
    drawThumbnail(document, canvas, size.width(), size.height(), nullptr, cache);
}

} // namespace quarvel
