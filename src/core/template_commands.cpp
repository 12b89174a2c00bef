/*
 * Turns a classification template into overlay lines and labels for the diagram and applies it to
 * the document as undoable changes. The free functions map template points to ternary weights,
 * suggest which data columns feed the template's vertices by matching names against column titles,
 * and build the overlay, shrinking or abbreviating labels to fit their fields when a layout and a
 * measure are given. In undoable, applyTemplate copies everything it touches into a TemplateState,
 * edits the copy and hands it to change with TemplatePart; removing the template and switching its
 * filling touch only appliedTemplate through AppliedTemplatePart, and groupByField writes field
 * names into the group column under one RowSpanCommand.
 */
#include "core/template_commands.h"

#include "core/codepage.h"
#include "core/group_rows.h"
#include "core/replace_command.h"
#include "core/table_commands.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>

#include <QStringList>

namespace quarvel {

namespace {

// Where the diagram puts each template vertex: upperSamplePixel has the bottom axis at the
// bottom-left vertex, the right axis at the bottom-right one and the left axis at the apex.
constexpr std::array<std::int32_t, 4> kAxisOfVertex{BottomAxis, RightAxis, LeftAxis, DownAxis};

// Letter case and spaces ignored: "HCO3 + CO3" is "hco3+co3".
QString matchKey(const QString &name)
{
    QString key;
    key.reserve(name.size());
    for (const QChar c : name) {
        if (!c.isSpace())
            key += c;
    }
    return key.toCaseFolded();
}

// "Q (quartz)" -> "Q".
QString firstWord(const QString &name)
{
    const QString trimmed = name.trimmed();
    qsizetype end = 0;
    // The word also ends at "(", so "Q(quartz)" gives "Q" too; a blank name gives an empty word.
    while (end < trimmed.size() && !trimmed[end].isSpace() && trimmed[end] != QLatin1Char('('))
        ++end;
    return trimmed.left(end);
}

bool validColumns(const ClassificationTemplate &definition, const std::array<std::int32_t, 4> &columns)
{
    // Indexed by column 1 to 4. Each part of the template must name a distinct column in that
    // range: {1, 3, 2} passes for three parts, {1, 1, 2} and {0, 2, 3} fail; entries past
    // partCount are not checked.
    bool used[5] = {};
    for (int v = 0; v < definition.partCount(); ++v) {
        const std::int32_t c = columns[static_cast<std::size_t>(v)];
        if (c < 1 || c > 4 || used[c])
            return false;
        used[c] = true;
    }
    return true;
}

std::array<double, 3> weightsOf(const TemplatePoint &p, TemplateTriangle triangle, bool clockwise)
{
    return templatePointWeights(p, triangle, clockwise);
}

Weights toWeights(const std::array<double, 3> &w)
{
    // Overlay objects keep their weights as float.
    return {static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])};
}

struct OverlayLook
{
    bool clockwise = true;
    ColorRef penColor = 0;
    ColorRef textColor = 0;
    QString fontName = QStringLiteral("Arial");
    std::int32_t fontSize = 10;
};

OverlayObject lineObject(const std::array<double, 3> &from, const std::array<double, 3> &to, bool dashed,
                         const OverlayLook &look)
{
    OverlayObject line;
    line.kind = OverlayKind::Line;
    line.ternOrigin = toWeights(from);
    line.ternDest = toWeights(to);
    // Style 1 is the dashed pen and 0 the solid one; every template line gets width 1.
    line.lineStyle = dashed ? 1 : 0;
    line.color = look.penColor;
    line.width = 1;
    return line;
}

// The weights whose pixel is (x, y) in the layout, the inverse of weightsToPixel.
std::optional<std::array<double, 3>> weightsAtPixel(const DiagramLayout &layout, double x, double y)
{
    // The negated tests also refuse a NaN size, which would spoil every division below.
    if (!(layout.width > 0) || !(layout.height > 0))
        return std::nullopt;
    // Worked: y at apexY gives third 100; y at apexY + height gives 0, and then x at leftX gives
    // (100, 0, 0) and x at leftX + width gives (0, 100, 0). The three weights always sum to 100.
    const double third = 100 * (1 - (y - layout.apexY) / layout.height);
    const double difference = 100 * (2 * (x - layout.leftX) / layout.width - 1);
    const double rest = 100 - third;
    return std::array<double, 3>{(rest - difference) / 2, (rest + difference) / 2, third};
}


// Narrow fields cannot take a long name at the overlay's size; published diagrams then print the
// field's code or number, or the name smaller. The first of these whose text box, centred on the
// label point, lies inside the field is taken; when none does, the shortest text at the smallest
// size, which at least covers the least.
void fitLabel(OverlayObject &label, const TemplateField &field, bool clockwise, const DiagramLayout &layout,
              const OverlayObject::MeasureLabel &measure, PointF point)
{
    std::vector<PointF> polygon;
    polygon.reserve(field.polygon.size());
    for (const TemplatePoint &p : field.polygon) {
        const auto w = weightsOf(p, field.triangle, clockwise);
        // The field's corners in pixels, through the same weights as its outline.
        polygon.push_back(layout.weightsToPixel(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2])));
    }
    // With fewer than three corners there is no area to test, and the label is left as built.
    if (polygon.size() < 3)
        return;
    const auto fits = [&](const OverlayObject &candidate) {
        const auto [w, h] = measure(candidate);
        // Margins of 2 px sideways and 1 px up and down. The box's four corners and the middles of
        // its top and bottom edges must all lie in the field: a box 40 by 12 at (100, 50) tests x
        // 78, 100 and 122 against y 43 and 57.
        const double halfW = 0.5 * w + 2, halfH = 0.5 * h + 1;
        for (const double dx : {-halfW, 0.0, halfW})
            for (const double dy : {-halfH, halfH})
                if (!insidePolygon(polygon.data(), polygon.size(), point.x + dx, point.y + dy))
                    return false;
        return true;
    };
    const std::int32_t size = label.fontSize;
    // Three points below the size but not below 6, and never above the size itself: 10 gives 7, 8
    // gives 6, 5 gives 5.
    const std::int32_t smallest = std::min(size, std::max(6, size - 3));
    // Order tried for size 10 with a code: name at 10, code at 10, name at 9, 8 and 7, then code
    // at 9, 8 and 7; without a code only the name sizes.
    std::vector<std::pair<QString, std::int32_t>> candidates{{field.name, size}};
    if (!field.code.isEmpty())
        candidates.emplace_back(field.code, size);
    for (std::int32_t s = size - 1; s >= smallest; --s)
        candidates.emplace_back(field.name, s);
    for (std::int32_t s = size - 1; !field.code.isEmpty() && s >= smallest; --s)
        candidates.emplace_back(field.code, s);
    for (const auto &[text, points] : candidates) {
        OverlayObject candidate = label;
        candidate.text = text;
        candidate.fontSize = points;
        if (fits(candidate)) {
            label = std::move(candidate);
            return;
        }
    }
    // Nothing fitted: the code if there is one, else the name, at the smallest size.
    label.text = field.code.isEmpty() ? field.name : field.code;
    label.fontSize = smallest;
}

OverlayObject labelObject(const TemplateField &field, bool clockwise, const OverlayLook &look,
                          const DiagramLayout *layout, const OverlayObject::MeasureLabel &measure)
{
    OverlayObject label;
    label.kind = OverlayKind::Label;
    label.text = field.name;
    label.fontName = look.fontName;
    label.fontSize = look.fontSize;
    label.color = look.textColor;
    label.lineStyle = 0;
    std::array<double, 3> at = weightsOf(field.label, field.triangle, clockwise);
    // Without a layout or a measure, origin and end both stay at the label point.
    std::array<double, 3> end = at;
    if (layout && measure) {
        // A label's origin is the top-left corner of its text box, its end the opposite one.
        const PointF point = layout->weightsToPixel(static_cast<float>(at[0]), static_cast<float>(at[1]),
                                                     static_cast<float>(at[2]));
        fitLabel(label, field, clockwise, *layout, measure, point);
        // Measured after fitting, so the box matches the chosen text and size; it is centred on
        // the label point and its corners turned back into weights.
        const auto [w, h] = measure(label);
        const auto origin = weightsAtPixel(*layout, point.x - 0.5 * w, point.y - 0.5 * h);
        const auto corner = weightsAtPixel(*layout, point.x + 0.5 * w, point.y + 0.5 * h);
        // A layout without size gives no weights, and the label then keeps its point.
        if (origin && corner) {
            at = *origin;
            end = *corner;
        }
    }
    label.ternOrigin = toWeights(at);
    label.ternDest = toWeights(end);
    return label;
}

std::vector<OverlayObject> overlayOf(const ClassificationTemplate &definition, const OverlayLook &look,
                                     const DiagramLayout *layout, const OverlayObject::MeasureLabel &measure)
{
    std::vector<OverlayObject> objects;
    // An edge two fields share, or the diamond's base seen from both triangles, is one line.
    std::set<std::pair<std::array<double, 3>, std::array<double, 3>>> drawn;
    for (const TemplateField &field : definition.fields) {
        const std::size_t n = field.polygon.size();
        // The outline is closed, the last corner joining the first; an outline of one corner draws
        // nothing.
        for (std::size_t i = 0; i < n && n >= 2; ++i) {
            std::array<double, 3> from = weightsOf(field.polygon[i], field.triangle, look.clockwise);
            std::array<double, 3> to = weightsOf(field.polygon[(i + 1) % n], field.triangle, look.clockwise);
            // Repeated corners give zero-length edges, which are skipped.
            if (from == to)
                continue;
            // The pair is ordered before the lookup, so an edge walked either way is one key; the
            // weights must be exactly equal for a shared edge to be caught.
            if (!drawn.insert(from < to ? std::pair{from, to} : std::pair{to, from}).second)
                continue;
            objects.push_back(lineObject(from, to, false, look));
        }
    }
    for (const TemplateLine &line : definition.lines) {
        // Template lines are open polylines: no closing segment and no merging with edges already
        // drawn.
        for (std::size_t i = 0; i + 1 < line.points.size(); ++i) {
            objects.push_back(lineObject(weightsOf(line.points[i], line.triangle, look.clockwise),
                                         weightsOf(line.points[i + 1], line.triangle, look.clockwise), line.dashed,
                                         look));
        }
    }
    // Labels are added after all lines, so they follow them in the overlay list; unnamed fields
    // and blank names get none.
    for (const TemplateField &field : definition.fields) {
        if (!field.unnamed && !field.name.trimmed().isEmpty())
            objects.push_back(labelObject(field, look.clockwise, look, layout, measure));
    }
    return objects;
}

OverlayLook lookOf(const DiagramSettings &settings)
{
    OverlayLook look;
    // Only the value 1 means clockwise; any other value draws counterclockwise.
    look.clockwise = settings.clockwise == 1;
    look.penColor = settings.overlayPenColor;
    look.textColor = settings.overlayTextFont.color;
    look.fontName = settings.overlayTextFont.face();
    look.fontSize = settings.overlayTextFont.size;
    return look;
}

} // namespace

// The overlay's weights do not mirror with the axis direction, while the samples do, so
// counterclockwise the two bottom vertices change places. Below the base the down share d moves
// the point as far below as an apex share d moves it above: (bl, br, d) lands where the weights
// (bl + d, br + d, -d) put it (lowerSamplePixel against weightsToPixel).
std::array<double, 3> templatePointWeights(const TemplatePoint &point, TemplateTriangle triangle, bool clockwise)
{
    // Worked: (20, 30, 50) in the lower triangle, clockwise, gives (70, 80, -50); the same point
    // in the upper triangle counterclockwise gives (30, 20, 50). The sum of the three is kept.
    double left = point[0], right = point[1], third = point[2];
    if (!clockwise)
        std::swap(left, right);
    if (triangle == TemplateTriangle::Lower)
        return {left + third, right + third, -third};
    return {left, right, third};
}

std::array<std::int32_t, 4> suggestTemplateColumns(const ClassificationTemplate &definition,
                                                   const DataSettings &dataSettings)
{
    const int parts = definition.partCount();
    std::array<QStringList, 4> whole;
    std::array<QStringList, 4> words;
    // For each vertex, keys from up to four names: its upper-triangle variable (vertices 0 to 2),
    // for a diamond its lower-triangle variable, its axis title and its axis name. Blank names add
    // nothing.
    for (int v = 0; v < parts; ++v) {
        const auto sv = static_cast<std::size_t>(v);
        // The lower triangle's variables are (bottom-left, bottom-right, down).
        const QString upperVariable = v < 3 ? definition.upperVariables[sv] : QString();
        // Vertices 0 and 1 take lower variables 0 and 1, DownVertex takes entry 2, and any other
        // vertex has none.
        const QString lowerVariable = definition.kind != TemplateKind::Diamond ? QString()
                                      : v == DownVertex                      ? definition.lowerVariables[2]
                                      : v < 2                                ? definition.lowerVariables[sv]
                                                                             : QString();
        for (const QString &name : {upperVariable, lowerVariable, definition.axisTitles[sv], definition.axisNames[sv]}) {
            if (!name.trimmed().isEmpty()) {
                whole[sv] << matchKey(name);
                words[sv] << matchKey(firstWord(name));
            }
        }
    }

    std::array<std::int32_t, 4> columns{};
    bool used[5] = {};
    // Whole names first, so that a first word does not take a column another vertex names exactly.
    const auto matchBy = [&](const std::array<QStringList, 4> &keys, bool titleWord) {
        for (int v = 0; v < parts; ++v) {
            const auto sv = static_cast<std::size_t>(v);
            for (int c = 1; c <= 4 && columns[sv] == 0; ++c) {
                const QString title = dataSettings.title(c);
                const QString key = matchKey(titleWord ? firstWord(title) : title);
                if (!used[c] && !key.isEmpty() && keys[sv].contains(key)) {
                    columns[sv] = c;
                    used[c] = true;
                }
            }
        }
    };
    // Three passes, each looser: whole name against whole title, first word of the name against
    // whole title, first word of both. "Q (quartz)" against the title "Q": the first pass compares
    // "q(quartz)" with "q" and fails, the second matches. A vertex nothing matches keeps 0.
    matchBy(whole, false);
    matchBy(words, false);
    matchBy(words, true);
    return columns;
}

std::array<std::int32_t, 4> withLeftoverColumns(const ClassificationTemplate &definition,
                                                std::array<std::int32_t, 4> columns)
{
    const int parts = definition.partCount();
    // Entries past the template's parts are cleared to 0.
    for (int v = parts; v < 4; ++v)
        columns[static_cast<std::size_t>(v)] = 0;
    for (int v = 0; v < parts; ++v) {
        std::int32_t &column = columns[static_cast<std::size_t>(v)];
        // A part already on a data column keeps it; any other gets the first data column no entry
        // holds, or 0 when all are taken.
        if (column >= Data1Column && column <= Data4Column)
            continue;
        column = 0;
        for (std::int32_t free = Data1Column; free <= Data4Column; ++free) {
            if (std::find(columns.begin(), columns.end(), free) == columns.end()) {
                column = free;
                break;
            }
        }
    }
    return columns;
}

std::vector<OverlayObject> templateOverlay(const ClassificationTemplate &definition, bool clockwise,
                                           const DiagramLayout *layout, const OverlayObject::MeasureLabel &measure)
{
    // The default diagram settings' pens and font, with only the direction taken from the caller.
    OverlayLook look = lookOf(DiagramSettings::defaults());
    look.clockwise = clockwise;
    return overlayOf(definition, look, layout, measure);
}

std::vector<OverlayObject> templateOverlay(const ClassificationTemplate &definition, const DiagramSettings &settings,
                                           const DiagramLayout *layout, const OverlayObject::MeasureLabel &measure)
{
    return overlayOf(definition, lookOf(settings), layout, measure);
}

namespace undoable {

namespace {


// Everything applying a template changes: both settings blocks (kind, axes, titles), the title
// row that shows the titles, the overlay and the template itself.
struct TemplateState
{
    DiagramSettings diagram;
    DataSettings data;
    std::array<QString, Table::kColumns> titleRow;
    std::vector<OverlayObject> overlay;
    std::int32_t selected = -1;
    std::optional<AppliedTemplate> applied;

    // The title row is copied only when the table has a row; otherwise the titles stay empty.
    static TemplateState of(const Document &document)
    {
        TemplateState state{document.diagramSettings, document.dataSettings, {}, document.overlayList,
                            document.selectedOverlay, document.appliedTemplate};
        if (document.table.rowCount() > 0) {
            for (int c = 0; c < Table::kColumns; ++c)
                state.titleRow[static_cast<std::size_t>(c)] = document.table.cell(0, c);
        }
        return state;
    }

    bool operator==(const TemplateState &other) const
    {
        // Settings blocks and overlay objects are compared through sameBlock and sameStoredObject
        // rather than their own ==.
        return sameBlock(diagram, other.diagram) && sameBlock(data, other.data) && titleRow == other.titleRow
            && selected == other.selected && applied == other.applied
            && std::equal(overlay.begin(), overlay.end(), other.overlay.begin(), other.overlay.end(), sameStoredObject);
    }

    std::size_t bytes() const
    {
        // An estimate of heap use: the overlay's storage and the character capacity of its texts,
        // its font names and the titles; the settings blocks are not counted.
        std::size_t bytes = overlay.capacity() * sizeof(OverlayObject);
        for (const OverlayObject &object : overlay)
            bytes += static_cast<std::size_t>(object.text.capacity() + object.fontName.capacity()) * sizeof(QChar);
        for (const QString &title : titleRow)
            bytes += static_cast<std::size_t>(title.capacity()) * sizeof(QChar);
        return bytes;
    }

    void store(Document &document) const
    {
        document.diagramSettings = diagram;
        document.dataSettings = data;
        if (document.table.rowCount() > 0) {
            for (int c = 0; c < Table::kColumns; ++c)
                document.table.setCell(0, c, titleRow[static_cast<std::size_t>(c)]);
        }
        // The report for row 0 goes out even when the table has no rows, so the title header is
        // re-read either way.
        document.changes.cellsChanged({0, 0, Table::kColumns - 1, 0});
        document.overlayList = overlay;
        document.selectedOverlay = selected;
        document.appliedTemplate = applied;
        // updateTriangle runs last, after every field is in place.
        document.updateTriangle();
    }
};

struct TemplatePart
{
    using Value = TemplateState;
    // The snapshot interface handed to change: read takes the whole state, same decides whether
    // anything differs, bytes sizes it and store writes it back.
    static Value read(const Document &document) { return TemplateState::of(document); }
    static bool same(const Value &a, const Value &b) { return a == b; }
    // The definition is shared with the document and every copy; the overlay is the bulk.
    static std::size_t bytes(const Value &value) { return value.bytes(); }
    static void store(Document &document, const Value &value) { value.store(document); }
};

// Removing the template or switching its filling changes neither a sample nor the overlay.
struct AppliedTemplatePart
{
    using Value = std::optional<AppliedTemplate>;
    static Value read(const Document &document) { return document.appliedTemplate; }
    static bool same(const Value &a, const Value &b) { return a == b; }
    // Only the optional template is held, so no size is reported.
    static std::size_t bytes(const Value &) { return 0; }
    static void store(Document &document, const Value &value)
    {
        document.appliedTemplate = value;
        // The thumbnail is redrawn after the template is stored.
        document.drawThumbnail();
    }
};


} // namespace

bool applyTemplate(Document &document, std::shared_ptr<const ClassificationTemplate> definition,
                   const TemplateApplyOptions &options, const DiagramLayout *layout,
                   const OverlayObject::MeasureLabel &measure)
{
    // A null definition, or columns that validColumns refuses, change nothing and return false.
    if (!definition || !validColumns(*definition, options.columns))
        return false;
    const int parts = definition->partCount();
    std::array<std::int32_t, 4> columns = options.columns;
    // A three-part template has no down vertex, so its column is cleared before it goes into the
    // applied template.
    if (parts == 3)
        columns[DownVertex] = 0;

    TemplateState before = TemplateState::of(document);
    TemplateState after = before;

    // The mapped columns on their vertices' axes; the columns left over keep the axes left over.
    std::array<std::int32_t, 4> axisOfColumn{-1, -1, -1, -1};
    bool axisTaken[4] = {};
    // axisOfColumn is indexed by column less one and axisTaken by axis. Each mapped column takes
    // its vertex's axis; validColumns keeps the index within 0 to 3.
    for (int v = 0; v < parts; ++v) {
        const auto axis = kAxisOfVertex[static_cast<std::size_t>(v)];
        axisOfColumn[static_cast<std::size_t>(columns[static_cast<std::size_t>(v)] - 1)] = axis;
        axisTaken[axis] = true;
    }
    // Each column left over takes the lowest axis not yet taken, in column order; with four
    // columns and four axes one is left for each.
    for (std::int32_t &axis : axisOfColumn) {
        if (axis >= 0)
            continue;
        axis = static_cast<std::int32_t>(std::find(std::begin(axisTaken), std::end(axisTaken), false) - std::begin(axisTaken));
        axisTaken[axis] = true;
    }
    after.diagram.columnAxis = axisOfColumn;
    // The values of the triangle options' "Force triangle" and "Force diamond".
    after.diagram.diagramKind = definition->kind == TemplateKind::Diamond ? 2 : 1;

    // Non-blank template titles replace the titles of the mapped columns, then the title row is
    // rebuilt with title i at grid column gridColumns[i]. Without the option, titles and title row
    // stay as they were.
    if (options.useTemplateTitles) {
        for (int v = 0; v < parts; ++v) {
            const QString &title = definition->axisTitles[static_cast<std::size_t>(v)];
            if (!title.trimmed().isEmpty())
                after.data.setTitle(columns[static_cast<std::size_t>(v)], title);
        }
        // The title row as applyDataSettings writes it.
        const std::array<int, 6> gridColumns = after.data.gridColumns();
        for (int i = 0; i < 6; ++i)
            after.titleRow[static_cast<std::size_t>(gridColumns[static_cast<std::size_t>(i)])] = after.data.title(i);
    }

    // The names are centred for the drawing after the change: in the same picture a diamond is
    // drawn smaller than a triangle. Only the side and height enter a name's offset.
    std::optional<DiagramLayout> drawnAfter;
    // The caller's layout is scaled by how a 1300 by 1000 picture's width changes from the current
    // settings to the new ones: widths of 1000 then 800 scale both sides by 0.8. The height uses
    // the width ratio too.
    if (layout) {
        drawnAfter = *layout;
        const DiagramLayout wasDrawn = layoutDiagram(before.diagram, document.clipCorners, 1300, 1000);
        const DiagramLayout willBeDrawn = layoutDiagram(after.diagram, document.clipCorners, 1300, 1000);
        if (wasDrawn.width > 0 && willBeDrawn.width > 0) {
            drawnAfter->width *= willBeDrawn.width / wasDrawn.width;
            drawnAfter->height *= willBeDrawn.width / wasDrawn.width;
        }
    }
    std::vector<OverlayObject> objects =
        templateOverlay(*definition, after.diagram, drawnAfter ? &*drawnAfter : nullptr, measure);
    // Replacing the overlay clears the selected object; appending keeps it.
    if (options.replaceOverlay) {
        after.overlay = std::move(objects);
        after.selected = -1;
    } else {
        after.overlay.insert(after.overlay.end(), std::make_move_iterator(objects.begin()),
                             std::make_move_iterator(objects.end()));
    }
    // definition is moved only here, after its last use above.
    after.applied = AppliedTemplate::of(std::move(definition), columns, options.fillFields);

    return change<TemplatePart>(document, kApplyTemplateName, std::move(after));
}

bool removeTemplate(Document &document)
{
    return change<AppliedTemplatePart>(document, kRemoveTemplateName, std::nullopt);
}

bool setFieldsFilled(Document &document, bool filled)
{
    // No template, or the same filling already: false, and nothing is recorded.
    if (!document.appliedTemplate || document.appliedTemplate->fillFields == filled)
        return false;
    AppliedTemplate after = *document.appliedTemplate;
    after.fillFields = filled;
    return change<AppliedTemplatePart>(document, kFillFieldsName, after);
}

bool groupByField(Document &document)
{
    // Grouping needs the applied template's classifier.
    if (!document.appliedTemplate || !document.appliedTemplate->classifier)
        return false;
    // One field index per sample; a negative index or one past the names counts as unclassified.
    const std::vector<std::int16_t> fields = document.appliedTemplate->classifier->classifySamples(document.samples);
    const ClassificationTemplate &definition = document.appliedTemplate->classifier->definition();
    const std::string unclassified = kUnclassifiedName.toStdString();
    std::vector<std::string> names;
    names.reserve(definition.fields.size());
    for (const TemplateField &field : definition.fields) {
        // A field the template leaves without a name still groups its samples apart.
        const QString name = field.name.trimmed().isEmpty() ? field.id : field.name;
        names.push_back(name.trimmed().isEmpty() ? unclassified : name.toStdString());
    }

    Table &table = document.table;
    const int column = sampleGroupColumn(document);
    std::vector<std::pair<int, const std::string *>> relabelled;
    // Only as many samples as there are results are paired; samples on the title row or past the
    // table are skipped.
    for (int i = 0; i < document.samples.size() && i < static_cast<int>(fields.size()); ++i) {
        const int row = document.samples[i].row;
        if (row < 1 || row >= table.rowCount())
            continue;
        const std::int16_t field = fields[static_cast<std::size_t>(i)];
        const std::string &name =
            field >= 0 && static_cast<std::size_t>(field) < names.size() ? names[static_cast<std::size_t>(field)] : unclassified;
        // Only rows whose group cell differs are collected; the pointers reach into names, which
        // outlives the loop.
        if (table.cellUtf8(row, column) != name)
            relabelled.emplace_back(row, &name);
    }
    // Nothing to change: false, and no command is recorded.
    if (relabelled.empty())
        return false;

    const int first = relabelled.front().first;
    const int last = relabelled.back().first;
    // The command spans the first to the last collected row; it is built before the cells are
    // written, told the row count after, and pushed once the cells report is sent.
    auto command = std::make_unique<RowSpanCommand>(kGroupByFieldName, document, first, last - first + 1, Refresh::Full);
    for (const auto &[row, name] : relabelled)
        table.setCellUtf8(row, column, *name);
    command->changed(last - first + 1);
    document.changes.cellsChanged({column, first, column, last});
    document.history.push(std::move(command));
    // updateTriangle follows the history push.
    document.updateTriangle();
    return true;
}

} // namespace undoable

} // namespace quarvel
