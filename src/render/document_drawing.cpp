#include "render/document_drawing.h"

#include "render/qpainter_canvas.h"
#include "render/legend.h"
#include "render/diagram_renderer.h"

namespace quarvel {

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
    canvas.setCopyMode(CopyMode::Copy);
    canvas.copyRect(all, *flags.sampleCanvas, all);
}

} // namespace

DiagramLayout drawDiagram(const Document &document, Canvas &canvas, int width, int height, const RenderFlags &flags)
{
    DiagramLayout layout;
    {
        const DiagramRenderer renderer(canvas, width, height, document.overlayList, document.diagramSettings,
                                       document.dataSettings, document.clipCorners, document.samples, flags,
                                       document.locale());
        layout = renderer.layout();
    }
    laySamplePicture(canvas, flags, width, height);
    if (document.diagramSettings.drawLegend && !document.groupList.empty())
        Legend(canvas, width, document.diagramSettings, document.groupList, flags.convertSymbols);
    return layout;
}

DrawnDiagram drawDocument(const Document &document, Canvas &canvas, int width, int height, RenderFlags flags)
{
    DrawnDiagram drawn;
    drawn.layout = drawDiagram(document, canvas, width, height, flags);
    drawn.overlayPixels = placeOverlay(document, drawn.layout, canvas);
    return drawn;
}

std::vector<OverlayPlacement> placeOverlay(const Document &document, const DiagramLayout &layout, Canvas &canvas)
{
    const int dpi = canvas.pixelsPerInch();
    const auto measure = [&](const OverlayObject &label) {
        CreatedFont font;
        font.height = -fontPixelHeight(drawableFontSize(label.fontSize), dpi);
        font.charset = document.diagramSettings.overlayTextFont.charset;
        font.face = label.fontName;
        canvas.selectCreatedFont(font);
        const std::pair<int, int> size{canvas.textWidth(label.text), canvas.textHeight(label.text)};
        canvas.selectCanvasFont();
        return size;
    };
    std::vector<OverlayPlacement> placements;
    placements.reserve(document.overlayList.size());
    for (const OverlayObject &object : document.overlayList) {
        OverlayObject placed = object;
        placed.place(layout, measure);
        placements.push_back({placed.pixOrigin, placed.pixDest, placed.pixCtrl1, placed.pixCtrl2});
    }
    return placements;
}

std::vector<OverlayObject> withPlacements(std::vector<OverlayObject> objects,
                                          const std::vector<OverlayPlacement> &placements)
{
    for (std::size_t i = 0; i < objects.size() && i < placements.size(); ++i) {
        objects[i].pixOrigin = placements[i].origin;
        objects[i].pixDest = placements[i].dest;
        objects[i].pixCtrl1 = placements[i].ctrl1;
        objects[i].pixCtrl2 = placements[i].ctrl2;
    }
    return objects;
}

void drawThumbnail(const Document &document, Canvas &canvas, int width, int height, Canvas *sampleCanvas)
{
    std::vector<OverlayObject> overlay = document.overlayList;
    for (OverlayObject &object : overlay)
        object.fontSize /= 3;

    DiagramSettings settings = document.diagramSettings;
    settings.axisLabelFont.size /= 2;
    settings.numberFont.size /= 4;
    settings.legendFont.size /= 2;
    settings.symbolFont.size /= 2;
    settings.sampleLabelFont.size /= 4;
    settings.hidePoints = 0;
    settings.hideOverlay = 0;
    settings.adjustToWindow = 0;
    settings.showClippingArea = 0;

    RenderFlags flags;
    flags.halfSymbols = true;
    flags.sampleCanvas = sampleCanvas;
    DiagramRenderer(canvas, width, height, overlay, settings, document.dataSettings, document.clipCorners,
                    document.samples, flags, document.locale());
    laySamplePicture(canvas, flags, width, height);
}

void drawThumbnail(const Document &document, QImage &image)
{
    QPainterCanvas canvas(image);
    const QSize size = canvas.clipRect().size(); // the image's logical size
    drawThumbnail(document, canvas, size.width(), size.height());
}

} // namespace quarvel
