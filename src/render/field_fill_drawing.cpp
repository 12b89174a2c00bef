#include "render/field_fill_drawing.h"

#include "core/template_commands.h"

#include <array>
#include <vector>

namespace quarvel {

namespace {

// A light qualitative palette: neighbouring fields differ in hue, and none hides a symbol.
constexpr std::array<ColorRef, 12> kFieldColors{
    rgbColor(0x8D, 0xD3, 0xC7), rgbColor(0xFF, 0xED, 0x6F), rgbColor(0xBE, 0xBA, 0xDA), rgbColor(0xFB, 0x80, 0x72),
    rgbColor(0x80, 0xB1, 0xD3), rgbColor(0xFD, 0xB4, 0x62), rgbColor(0xB3, 0xDE, 0x69), rgbColor(0xFC, 0xCD, 0xE5),
    rgbColor(0xBC, 0x80, 0xBD), rgbColor(0xCC, 0xEB, 0xC5), rgbColor(0xD9, 0xD9, 0xD9), rgbColor(0xFF, 0xFF, 0xB3)};

// The fields lie on the cleared white picture, so the colour mixed with white is what a fill of
// this opacity gives, in every kind of output alike.
constexpr double kFieldOpacity = 0.35;

using PixelPolygon = std::vector<PointF>;

} // namespace

ColorRef fieldFillColor(int index)
{
    const ColorRef color = kFieldColors[static_cast<std::size_t>(index < 0 ? 0 : index) % kFieldColors.size()];
    const auto mix = [](int channel) { return static_cast<int>(255 - (255 - channel) * kFieldOpacity + 0.5); };
    return rgbColor(mix(redOf(color)), mix(greenOf(color)), mix(blueOf(color)));
}

void drawFieldFill(Canvas &canvas, const AppliedTemplate &applied, const DiagramFrame &frame, bool clip)
{
    if (!applied.definition)
        return;
    canvas.setPenStyle(PenStyle::Clear);
    canvas.setBrushStyle(BrushStyle::Solid);
    std::vector<IntPoint> points;
    const std::vector<TemplateField> &fields = applied.definition->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const TemplateField &field = fields[i];
        // An area the publication leaves without a name is no field to read off the picture.
        if (field.unnamed || field.polygon.size() < 3)
            continue;
        if (field.triangle == TemplateTriangle::Lower && !frame.diamond)
            continue;
        PixelPolygon polygon;
        polygon.reserve(field.polygon.size());
        for (const TemplatePoint &point : field.polygon) {
            const std::array<double, 3> w = templatePointWeights(point, field.triangle, frame.clockwise);
            polygon.push_back(frame.weightsToPixel(static_cast<float>(w[0]), static_cast<float>(w[1]),
                                                   static_cast<float>(w[2])));
        }
        if (clip)
            polygon = clippedToQuadrilateral(std::move(polygon), frame.clipPixels);
        if (polygon.size() < 3)
            continue;
        points.clear();
        for (const PointF &p : polygon)
            points.push_back(truncated(p));
        canvas.setBrushColor(fieldFillColor(static_cast<int>(i)));
        canvas.polygon(points);
    }
}

} // namespace quarvel
