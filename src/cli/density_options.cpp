/*
 * Declares --density, with its optional scale, and --density-bins, applies them to a document's
 * DensitySettings, computes the document's density map at the default export size, and writes maps
 * and settings as JSON. applyDensityOptions checks the bin count before the scale, so a bad
 * --density-bins is reported first. densityOfDocument lays out the diagram frame before binning,
 * so the bins depend on the picture's width and height.
 */
#include "cli/density_options.h"

#include "render/density_drawing.h"
#include "render/document_drawing.h"
#include "render/image_export.h"

namespace quarvel {

namespace {

const QString kDensity = QStringLiteral("--density");
const QString kDensityBins = QStringLiteral("--density-bins");

} // namespace

std::vector<OptionSpec> densityOptions()
{
    // --density takes its value only after "="; --density-bins always needs one.
    return {
        {kDensity, QString(),
         QStringLiteral("draw the samples' density in equal-area bins instead of the symbols; --density=log for a "
                        "logarithmic scale, --density=linear (the default) for a linear one"),
         true},
        {kDensityBins, QStringLiteral("N"),
         QStringLiteral("bins along each side of the triangle, %1 to %2 (by the picture's size)")
             .arg(DensitySettings::kMinimumBins)
             .arg(DensitySettings::kMaximumBins)},
    };
}

QString densityUsage()
{
    return QStringLiteral("[--density[=linear|log]] [--density-bins N]");
}

QString applyDensityOptions(const CommandLine &line, Document &document)
{
    DensitySettings density = document.density.clamped();
    if (line.options.contains(kDensityBins)) {
        bool ok = false;
        const int bins = line.option(kDensityBins).toInt(&ok);
        // toInt fails on "12.5" or an empty text, which gives the same error as an out-of-range
        // number.
        if (!ok || bins < DensitySettings::kMinimumBins || bins > DensitySettings::kMaximumBins)
            return QStringLiteral("--density-bins needs a whole number from %1 to %2")
                .arg(DensitySettings::kMinimumBins)
                .arg(DensitySettings::kMaximumBins);
        density.binsPerSide = bins;
    }
    // Without --density only the bin count changes and the view stays as it was.
    if (line.has(kDensity)) {
        if (line.options.contains(kDensity)) {
            const QString scale = line.option(kDensity);
            if (scale == QStringLiteral("linear"))
                density.scale = DensitySettings::Scale::Linear;
            else if (scale == QStringLiteral("log"))
                density.scale = DensitySettings::Scale::Log;
            else
                return QStringLiteral("--density takes linear or log");
        }
        // Only an Off view is switched on; UnderSymbols stays, though a given scale still applies.
        if (density.view == DensitySettings::View::Off)
            density.view = DensitySettings::View::InsteadOfSymbols;
    }
    // Stored even when neither option is given, so the document then holds its clamped settings.
    document.density = density;
    return {};
}

DensityMap densityOfDocument(const Document &document)
{
    const DensitySettings settings = document.density.clamped();
    // The frame is laid out for a picture of the default export width and the height
    // imageHeightFor gives it.
    const int width = ExportOptions{}.width;
    const DiagramSettings drawn = document.diagramSettings.drawableCopy();
    const DiagramFrame frame(layoutDiagram(drawn, document.clipCorners, width, imageHeightFor(width)),
                             drawn.clockwise == 1);
    // The corners clip the bins only when the diagram is not drawn as the full triangle.
    const std::optional<ClipCorners> clip =
        drawn.fullTriangle ? std::nullopt : std::optional<ClipCorners>(document.clipCorners);
    return densityForDrawing(document.samples, settings, frame, clip);
}

void writeDensityBins(JsonWriter &json, const DensityMap &map)
{
    json.beginObject();
    // The bin count comes from the upper grid, or from the lower one when the upper grid is empty.
    json.key("binsPerSide").value(map.upper.empty() ? map.lower.bins : map.upper.bins);
    json.key("maximum").value(static_cast<std::int64_t>(map.maximum));
    json.key("total").value(static_cast<std::int64_t>(map.total));
    json.key("layers").beginArray();
    for (const DensityLayer &layer : map.layers) {
        json.beginObject();
        json.key("color").value(layer.color);
        json.key("maximum").value(static_cast<std::int64_t>(layer.maximum));
        json.key("total").value(static_cast<std::int64_t>(layer.total));
        json.key("bins").beginArray();
        // Each cell has two slots, even for upright and odd for inverted; with 4 bins, slot 11 is
        // cell 5, row 1, place 1, inverted.
        const auto write = [&](const BinGrid &grid, const std::vector<std::uint32_t> &counts, char triangle) {
            for (std::size_t slot = 0; slot < counts.size(); ++slot) {
                // Empty slots are skipped, so the array lists filled bins only.
                if (counts[slot] == 0)
                    continue;
                const int cell = static_cast<int>(slot / 2);
                json.beginObject();
                // kind is "t" for the upper grid's bins and "d" for the lower one's.
                json.key("kind").value(std::string_view(&triangle, 1));
                json.key("row").value(cell / grid.bins);
                json.key("place").value(cell % grid.bins);
                json.key("inverted").value(slot % 2 == 1);
                json.key("count").value(static_cast<std::int64_t>(counts[slot]));
                json.endObject();
            }
        };
        write(map.upper, layer.upper, 't');
        write(map.lower, layer.lower, 'd');
        json.endArray();
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

void writeDensitySettings(JsonWriter &json, const DensitySettings &s)
{
    // The tables are indexed by the enums' integer values, so their order must follow the enums'
    // declarations.
    static const char *const views[] = {"off", "underSymbols", "insteadOfSymbols"};
    static const char *const scales[] = {"linear", "log"};
    static const char *const groups[] = {"together", "perGroup"};
    const DensitySettings c = s.clamped();
    json.beginObject();
    json.key("view").value(views[static_cast<int>(c.view)]);
    json.key("binsPerSide").value(c.binsPerSide);
    json.key("scale").value(scales[static_cast<int>(c.scale)]);
    json.key("groups").value(groups[static_cast<int>(c.groups)]);
    json.key("colorBar").value(c.colorBar);
    json.key("colorBarX").value(c.colorBarX);
    json.key("colorBarY").value(c.colorBarY);
    json.endObject();
}

} // namespace quarvel
