// The overlay objects, drawn on the renderer's own frame after the axis titles and before the
// samples, never clipped to the subtriangle.

#include "render/diagram_renderer.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

namespace {

// Style codes 1 to 3 give patterned pens; any other code, 0 included, gives a solid pen.
PenStyle overlayPenStyle(std::uint8_t style)
{
    switch (style) {
    case 1: return PenStyle::Dash;
    case 2: return PenStyle::Dot;
    case 3: return PenStyle::DashDot;
    default: return PenStyle::Solid;
    }
}

// Fill codes 1 to 7 give hatch patterns or no fill; any other code, 0 included, fills solid.
BrushStyle overlayBrushStyle(std::uint8_t fill)
{
    switch (fill) {
    case 1: return BrushStyle::Clear;
    case 2: return BrushStyle::Horizontal;
    case 3: return BrushStyle::Vertical;
    case 4: return BrushStyle::FDiagonal;
    case 5: return BrushStyle::BDiagonal;
    case 6: return BrushStyle::Cross;
    case 7: return BrushStyle::DiagCross;
    default: return BrushStyle::Solid;
    }
}

} // namespace

void DiagramRenderer::drawOverlay(const std::vector<OverlayObject> &overlay)
{
    const int thin = m_flags.thinPenWidth;
    m_canvas.setPenMode(PenMode::Copy);
    m_canvas.setPenWidth(thin);
    m_canvas.setPenColor(m_settings.overlayPenColor);
    const int dpi = m_canvas.pixelsPerInch();

    for (const OverlayObject &object : overlay) {
        // All four weight triples become frame pixels for every object, though a line uses only
        // the origin and destination.
        auto pixel = [&](const Weights &w) { return m_frame.weightsToFramePixel(w[0], w[1], w[2]); };
        const IntPoint o = pixel(object.ternOrigin);
        const IntPoint d = pixel(object.ternDest);
        const IntPoint c1 = pixel(object.ternCtrl1);
        const IntPoint c2 = pixel(object.ternCtrl2);
        m_canvas.setPenStyle(overlayPenStyle(object.lineStyle));
        // Each object sets its own pen style, colour and width: width 3 stays 3, 0 or 1 gives the
        // thin pen, 200 is held to 64.
        m_canvas.setPenColor(object.color);
        // Widths are 1 to 3 from the editor; a damaged file's width must not make a pen that never finishes.
        m_canvas.setPenWidth(object.width >= 2 ? std::min(object.width, 64) : thin);
        switch (object.kind) {
        case OverlayKind::Line:
            m_canvas.line(o.x, o.y, d.x, d.y);
            break;
        case OverlayKind::Curve: {
            const std::array<IntPoint, 4> points{o, c1, c2, d};
            m_canvas.bezier(points);
            break;
        }
        // Origin and destination are opposite corners of the box. The brush is set only here, so
        // other kinds leave it as the last ellipse set it.
        case OverlayKind::Ellipse:
            m_canvas.setBrushColor(object.color);
            m_canvas.setBrushStyle(overlayBrushStyle(object.fill));
            m_canvas.ellipse(o.x, o.y, d.x, d.y);
            break;
        case OverlayKind::Label: {
            CreatedFont font;
            font.height = -fontPixelHeight(drawableFontSize(object.fontSize), dpi);
            // Escapement and orientation share one value: angle 450 gives 4500, 3700 wraps to 100
            // and gives 1000, and a negative angle stays negative.
            font.escapement = font.orientation = object.angle % 3600 * 10;
            font.charset = m_settings.overlayTextFont.charset;
            font.face = object.fontName;
            m_canvas.selectCreatedFont(font);
            m_canvas.setTextColor(object.color);
            // Labels are drawn on an opaque white background.
            m_canvas.setBrushColor(0xFFFFFF);
            m_canvas.setBrushStyle(BrushStyle::Solid);
            m_canvas.setTextBackground(true);
            m_canvas.textOut(o.x, o.y, object.text);
            // Puts back the canvas font, so the label's font does not reach later text.
            m_canvas.selectCanvasFont();
            break;
        }
        default:
            break;
        }
    }
    // Undoes whatever the last object set: a thin black pen and a solid white brush.
    m_canvas.setPenWidth(thin);
    m_canvas.setPenColor(0);
    m_canvas.setBrushStyle(BrushStyle::Solid);
    m_canvas.setBrushColor(0xFFFFFF);
}

} // namespace quarvel
