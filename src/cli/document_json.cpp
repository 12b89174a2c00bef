/*
 * Turns an evaluated document into the single JSON object that `info --json` prints. It writes the
 * format name and status, the table rows, the groups, the samples, each settings block, the
 * overlay objects, the density and contour settings, and the template's members. All of it goes
 * through one JsonWriter, whose calls must nest: each helper closes every object or array it
 * opens, and each key is followed by exactly one value or container. Each sample's field is
 * computed once at the start and shared by three places: the per-group counts, each sample's
 * "field" member and the template section written last.
 */
#include "cli/document_json.h"

#include "cli/contour_options.h"
#include "cli/density_options.h"
#include "cli/template_options.h"
#include "core/codepage.h"
#include "core/field_classifier.h"
#include "core/group_rows.h"

#include <cstring>

namespace quarvel {

namespace {

// Each font becomes a nested object. Its charset and style enums are written as plain integers
// rather than names.
void writeFont(JsonWriter &json, const FontSpec &font)
{
    json.beginObject();
    json.key("charset").value(static_cast<int>(font.charset));
    json.key("faceName").value(font.face());
    json.key("size").value(font.size);
    json.key("color").value(font.color);
    json.key("style").value(static_cast<int>(font.style));
    json.endObject();
}

// Writes any fixed-size array whose element type has a JsonWriter value overload, in index order.
// The element count comes from the array type, so an array of three weights always gives three
// numbers.
template <typename T, std::size_t N>
void writeArray(JsonWriter &json, const std::array<T, N> &values)
{
    json.beginArray();
    for (const T &v : values)
        json.value(v);
    json.endArray();
}

// Members are written in a fixed order, and scripts read them by name, so a new member can go
// anywhere but none may be renamed.
void writeDiagramSettings(JsonWriter &json, const DiagramSettings &s)
{
    json.beginObject();
    // Writes each one-byte switch as its stored integer rather than as true or false, so a byte
    // other than 0 or 1 still shows as it is.
    auto flag = [&](const char *name, std::uint8_t v) { json.key(name).value(static_cast<int>(v)); };
    json.key("axisDivisions").value(s.axisDivisions);
    json.key("borderWidth").value(s.borderWidth);
    json.key("gridColor").value(s.gridColor);
    json.key("overlayPenColor").value(s.overlayPenColor);
    // The reserved members are written too, so their stored values stay visible next to the named
    // ones.
    json.key("reserved16").value(s.reserved16);
    json.key("numberDecimals").value(s.numberDecimals);
    json.key("reserved24").value(s.reserved24);
    flag("drawGrid", s.drawGrid);
    flag("ticksBottom", s.ticksBottom);
    flag("ticksLeft", s.ticksLeft);
    flag("ticksRight", s.ticksRight);
    flag("ticksBothSides", s.ticksBothSides);
    flag("numbersBottom", s.numbersBottom);
    flag("numbersRight", s.numbersRight);
    flag("numbersLeft", s.numbersLeft);
    flag("drawAxisLabels", s.drawAxisLabels);
    flag("drawLegend", s.drawLegend);
    flag("legendBorder", s.legendBorder);
    flag("symbolsFirst", s.symbolsFirst);
    flag("sortLegend", s.sortLegend);
    flag("fullTriangle", s.fullTriangle);
    flag("hidePoints", s.hidePoints);
    flag("innerTicks", s.innerTicks);
    flag("axisLabelsCentered", s.axisLabelsCentered);
    flag("matchPointColor", s.matchPointColor);
    flag("numbersAligned", s.numbersAligned);
    flag("reserved47", s.reserved47);
    json.key("tickLength").value(s.tickLength);
    flag("hasLowerSamples", s.hasLowerSamples);
    json.key("baseSize").value(s.baseSize);
    flag("drawClippingLine", s.drawClippingLine);
    flag("hideOverlay", s.hideOverlay);
    flag("snapToInteger", s.snapToInteger);
    flag("adjustToWindow", s.adjustToWindow);
    json.key("legendColumns").value(s.legendColumns);
    json.key("reserved68").value(s.reserved68);
    flag("showClippingArea", s.showClippingArea);
    json.key("diagramKind").value(s.diagramKind);
    json.key("legendX").value(s.legendX);
    json.key("legendY").value(s.legendY);
    // Each font key is followed by the nested object that writeFont produces; the key's colon is
    // already written when that object opens.
    json.key("axisLabelFont");
    writeFont(json, s.axisLabelFont);
    json.key("numberFont");
    writeFont(json, s.numberFont);
    json.key("legendFont");
    writeFont(json, s.legendFont);
    json.key("symbolFont");
    writeFont(json, s.symbolFont);
    json.key("sampleLabelFont");
    writeFont(json, s.sampleLabelFont);
    json.key("overlayTextFont");
    writeFont(json, s.overlayTextFont);
    flag("clockwise", s.clockwise);
    json.key("columnAxis");
    writeArray(json, s.columnAxis);
    json.endObject();
}

void writeDataSettings(JsonWriter &json, const DataSettings &s)
{
    json.beginObject();
    // Exactly six titles, fetched through title(i) for indices 0 to 5.
    json.key("columnTitles").beginArray();
    for (int i = 0; i < 6; ++i)
        json.value(s.title(i));
    json.endArray();
    json.key("columnPositions");
    writeArray(json, s.columnPositions);
    json.key("groupsFont");
    writeFont(json, s.groupsFont);
    json.key("dataFont");
    writeFont(json, s.dataFont);
    json.key("precision").value(s.precision);
    // The pattern is held as code-page bytes, and fromCodePage converts it to text before writing.
    // Non-ASCII characters therefore reach the JSON as their proper characters.
    json.key("numberFormat").value(fromCodePage(s.numberFormatPattern()));
    json.endObject();
}

void writeOverlay(JsonWriter &json, const std::vector<OverlayObject> &overlay)
{
    json.beginArray();
    for (const OverlayObject &v : overlay) {
        json.beginObject();
        // A byte from the file: any value, read as the file's code page like every stored text.
        const char kind = letterOf(v.kind);
        // The single letter is converted like stored text, so a byte above 127 appears as its
        // code-page character rather than as a raw byte.
        json.key("kind").value(fromCodePage(std::string_view(&kind, 1)));
        json.key("lineStyle").value(static_cast<int>(v.lineStyle));
        json.key("color").value(v.color);
        json.key("fill").value(static_cast<int>(v.fill));
        json.key("width").value(v.width);
        json.key("fontSize").value(v.fontSize);
        json.key("angle").value(v.angle);
        json.key("ternOrigin");
        writeArray(json, v.ternOrigin);
        json.key("ternDest");
        writeArray(json, v.ternDest);
        json.key("ternCtrl1");
        writeArray(json, v.ternCtrl1);
        json.key("ternCtrl2");
        writeArray(json, v.ternCtrl2);
        json.key("text").value(v.text);
        json.key("fontName").value(v.fontName);
        json.endObject();
    }
    json.endArray();
}

} // namespace

// Members go out in a fixed order. densityBins appears only when bins is non-null, and the
// template's members, added by writeTemplateJson, come last.
void writeDocumentJson(JsonWriter &json, const Document &document, const QString &formatName, const DensityMap *bins)
{
    const Table &table = document.table;
    json.beginObject();
    json.key("format").value(formatName);
    json.key("status").value(document.statusText());
    json.key("validSamples").value(document.validSamples());
    json.key("rowCount").value(table.rowCount());
    json.key("titles").beginArray();
    for (int c = 0; c < Table::kColumns; ++c)
        json.value(table.rowCount() > 0 ? table.cell(0, c) : QString());
    json.endArray();

    json.key("rows").beginArray();
    // Data rows start at 1, after the title row. A row whose cells are all empty is skipped, and
    // each written row carries its own index. For example, rows 1, 2 and 4 of a table whose row 3
    // is empty come out as row 1, 2 and 4, so gaps stay visible.
    for (int r = 1; r < table.rowCount(); ++r) {
        bool any = false;
        for (int c = 0; c < Table::kColumns && !any; ++c)
            any = !table.isEmpty(r, c);
        if (!any)
            continue;
        json.beginObject();
        json.key("row").value(r);
        json.key("cells").beginArray();
        // The first cell goes through the QString overload; the rest are written as the byte
        // strings that cellUtf8 returns.
        json.value(table.cell(r, 0));
        for (int c = 1; c < Table::kColumns; ++c)
            json.value(table.cellUtf8(r, c));
        json.endArray();
        json.endObject();
    }
    json.endArray();

    // With a template: the field of each sample, and per group the count in each field.
    const std::vector<std::int16_t> fieldOfSample = fieldsOfSamples(document);
    // definition is null when no template is applied. In that case no group gets fieldCounts and
    // no sample gets a field member.
    const ClassificationTemplate *definition =
        document.appliedTemplate ? document.appliedTemplate->definition.get() : nullptr;
    std::vector<std::vector<int>> fieldCounts;
    // fieldCountsByGroup receives the group count and the definition's field count as its two
    // sizes.
    if (definition)
        fieldCounts = fieldCountsByGroup(fieldOfSample, groupOfEachSample(document), document.groupList.size(),
                                         static_cast<int>(definition->fields.size()));

    json.key("groups").beginArray();
    for (int i = 0; i < document.groupList.size(); ++i) {
        const Group &g = document.groupList.group(i);
        json.beginObject();
        json.key("name").value(document.groupList.name(i));
        json.key("symbol").value(g.symbol);
        json.key("color").value(g.color);
        json.key("symbolSize").value(g.symbolSize);
        json.key("visible").value(static_cast<int>(g.visible));
        json.key("showLabels").value(static_cast<int>(g.showLabels));
        json.key("opacity").value(clampedOpacity(g.opacity));
        json.key("count").value(g.count);
        json.key("means");
        writeArray(json, g.means);
        // Only a group with a row in fieldCounts gets a fieldCounts member. Without a template the
        // vector is empty, so no group has one.
        if (static_cast<std::size_t>(i) < fieldCounts.size()) {
            json.key("fieldCounts").beginArray();
            for (const int count : fieldCounts[static_cast<std::size_t>(i)])
                json.value(count);
            json.endArray();
        }
        json.endObject();
    }
    json.endArray();

    json.key("samples").beginArray();
    // sampleIndex advances with each sample, so the sample finds its entry in fieldOfSample by
    // position.
    std::size_t sampleIndex = 0;
    for (const Sample &s : document.samples) {
        json.beginObject();
        json.key("row").value(s.row);
        // The kind byte is written as a one-character string exactly as stored, without the
        // code-page conversion that the overlay kind goes through.
        const char kind = static_cast<char>(s.kind);
        json.key("kind").value(std::string_view(&kind, 1));
        json.key("parts");
        writeArray(json, s.parts);
        json.key("percents");
        writeArray(json, s.percents);
        json.key("total").value(s.total);
        json.key("label").value(document.samples.labelUtf8(s));
        json.key("symbol").value(static_cast<int>(s.symbol));
        json.key("color").value(s.color);
        json.key("symbolSize").value(s.symbolSize);
        json.key("visible").value(static_cast<int>(s.visible));
        json.key("showLabel").value(static_cast<int>(s.showLabel));
        if (definition) {
            // A sample past the end of fieldOfSample, or one whose field index is negative or
            // beyond the definition's fields, gets "field": null instead of a name. For example,
            // with three fields both -1 and 5 write null, while 2 writes the third field's name.
            const std::int16_t field = sampleIndex < fieldOfSample.size() ? fieldOfSample[sampleIndex] : -1;
            json.key("field");
            if (field >= 0 && static_cast<std::size_t>(field) < definition->fields.size())
                json.value(definition->fields[static_cast<std::size_t>(field)].name);
            else
                json.null();
        }
        ++sampleIndex;
        json.endObject();
    }
    json.endArray();

    json.key("diagramSettings");
    writeDiagramSettings(json, document.diagramSettings);
    json.key("dataSettings");
    writeDataSettings(json, document.dataSettings);
    // Each clip corner is an array of its own, so clipCorners is an array of arrays of weights.
    json.key("clipCorners").beginArray();
    for (const Weights &corner : document.clipCorners)
        writeArray(json, corner);
    json.endArray();
    json.key("overlay");
    writeOverlay(json, document.overlayList);
    json.key("fileInfo").value(document.fileInfo);
    json.key("density");
    writeDensitySettings(json, document.density);
    json.key("contours");
    writeContourSettings(json, document.contours);
    // bins is non-null only when the caller computed it; runInfo does so only when --density is
    // given.
    if (bins) {
        json.key("densityBins");
        writeDensityBins(json, *bins);
    }
    // The template section receives the same fieldOfSample vector as the samples, so the fields it
    // reports match the per-sample field members above.
    writeTemplateJson(json, document, fieldOfSample);
    json.endObject();
}

} // namespace quarvel
