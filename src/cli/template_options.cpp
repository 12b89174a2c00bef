/*
 * Handles --template, --template-columns and --no-fill for the commands. findTemplateOption
 * resolves the name or file into a TemplateOption that holds either a definition or a problem
 * text. applyTemplateOption then maps the template's vertices to the document's data columns, by
 * the titles the user named or by suggestTemplateColumns, and applies the template through the
 * undoable path, measuring labels when a picture size is given. fieldsOfSamples, writeTemplateJson
 * and templateSummary report a kept template by counting samples per field, with a last slot for
 * unclassified ones.
 */
#include "cli/template_options.h"

#include "core/field_classifier.h"
#include "core/group_rows.h"
#include "core/template_commands.h"
#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"

#include <algorithm>

namespace quarvel {

namespace {

// One string each, shared by the option table, the lookups on the command line and the messages,
// so the three stay in step.
const QString kTemplate = QStringLiteral("--template");
const QString kTemplateColumns = QStringLiteral("--template-columns");
const QString kNoFill = QStringLiteral("--no-fill");

QString kindName(TemplateKind kind)
{
    // Any kind other than Diamond is reported as "triangle".
    return kind == TemplateKind::Diamond ? QStringLiteral("diamond") : QStringLiteral("triangle");
}

QString quotedTitles(const DataSettings &data)
{
    QStringList titles;
    for (int c = Data1Column; c <= Data4Column; ++c)
        titles << QLatin1Char('"') + data.title(c) + QLatin1Char('"');
    return titles.join(QStringLiteral(", "));
}

// The data columns --template-columns names, in the template's vertex order.
QString namedColumns(const QString &text, const ClassificationTemplate &definition, const DataSettings &data,
                     std::array<std::int32_t, 4> &columns)
{
    // Names are split on commas and trimmed, so "Sand, Silt ,Clay" gives three names. Their count
    // must equal partCount, so "A,B" for a three-part template is refused with the template's
    // vertex names.
    QStringList names = text.split(QLatin1Char(','));
    for (QString &name : names)
        name = name.trimmed();
    const int parts = definition.partCount();
    if (names.size() != parts)
        return QStringLiteral("--template-columns needs %1 column titles for %2 (a %3), one for each of %4")
            .arg(parts)
            .arg(definition.name, kindName(definition.kind),
                 QStringList(definition.axisNames.begin(), definition.axisNames.begin() + parts)
                     .join(QStringLiteral(", ")));
    // Zeroed so that 0 stands for an unassigned vertex, and the duplicate check below only meets
    // columns already chosen.
    columns = {};
    for (int vertex = 0; vertex < parts; ++vertex) {
        const QString &name = names[vertex];
        int found = 0;
        // The exact title first, so that "Sand" and "sand" can both be columns.
        for (int c = Data1Column; c <= Data4Column && found == 0; ++c)
            if (data.title(c) == name)
                found = c;
        // The case-insensitive pass runs only when no title matched exactly.
        for (int c = Data1Column; c <= Data4Column && found == 0; ++c)
            if (data.title(c).compare(name, Qt::CaseInsensitive) == 0)
                found = c;
        if (found == 0)
            return QStringLiteral("--template-columns: the document has no column \"%1\"; its columns are %2")
                .arg(name, quotedTitles(data));
        // "Sand,sand,Clay" with a single "Sand" column maps both names to the same column and is
        // refused here.
        if (std::find(columns.begin(), columns.end(), found) != columns.end())
            return QStringLiteral("--template-columns names the column \"%1\" twice").arg(data.title(found));
        columns[static_cast<std::size_t>(vertex)] = found;
    }
    return {};
}

// How many samples lie in each field, the last entry counting the unclassified ones.
std::vector<int> countPerField(const ClassificationTemplate &definition, const std::vector<std::int16_t> &fieldOfSample)
{
    // A negative or out-of-range field goes into the extra last entry. For example, with 5 fields
    // the vector has 6 entries, and fields -1 and 7 both count in entry 5.
    const auto fieldCount = static_cast<std::int16_t>(definition.fields.size());
    std::vector<int> counts(definition.fields.size() + 1, 0);
    for (const std::int16_t field : fieldOfSample)
        ++counts[field >= 0 && field < fieldCount ? static_cast<std::size_t>(field) : counts.size() - 1];
    return counts;
}

} // namespace

std::vector<OptionSpec> templateOptions(bool withNoFill)
{
    std::vector<OptionSpec> options{
        {kTemplate, QStringLiteral("NAME|PATH"),
         QStringLiteral("apply a classification template, by its name (quarvel-cli templates lists them) or its file, "
                        "as the Templates menu does")},
        {kTemplateColumns, QStringLiteral("A,B,C[,D]"),
         QStringLiteral("the document's columns, by their titles, for the template's vertices in order (bottom-left, "
                        "bottom-right, apex[, down]); matched by title without it")},
    };
    // Render passes true; --no-fill is listed only for commands that ask for it.
    if (withNoFill)
        options.push_back({kNoFill, QString(), QStringLiteral("draw the template's fields without their fill")});
    return options;
}

QString templateUsage(bool withNoFill)
{
    return withNoFill ? QStringLiteral("[--template NAME|PATH [--template-columns A,B,C[,D]]] [--no-fill]")
                      : QStringLiteral("[--template NAME|PATH [--template-columns A,B,C[,D]]]");
}

TemplateOption findTemplateOption(const CommandLine &line)
{
    TemplateOption option;
    // Without --template, the option holds neither a definition nor a problem.
    if (!line.options.contains(kTemplate))
        return option;
    const QString nameOrPath = line.option(kTemplate);
    if (nameOrPath.isEmpty()) {
        option.problem = QStringLiteral("--template needs a template's name or file");
        return option;
    }
    TemplateReadResult read = findTemplate(nameOrPath);
    // When findTemplate gives no definition and no error, a generic "no template" message is used.
    // The definition is moved either way and stays null on failure.
    if (!read.definition)
        option.problem = read.error.isEmpty() ? QStringLiteral("no template \"%1\"").arg(nameOrPath) : read.error;
    option.definition = std::move(read.definition);
    return option;
}

QString applyTemplateOption(const CommandLine &line, const TemplateOption &option, Document &document,
                            QStringList &notes, const LabelPicture *picture)
{
    // A lookup problem is returned here as well, so a caller that did not check it still stops.
    if (!option.problem.isEmpty())
        return option.problem;
    const bool noFill = line.has(kNoFill);
    // Without a template, --template-columns is an error, and --no-fill only switches off the fill
    // of a template the document already keeps.
    if (!option.definition) {
        if (line.options.contains(kTemplateColumns))
            return QStringLiteral("--template-columns needs --template");
        if (noFill) {
            if (!document.appliedTemplate)
                return QStringLiteral("--no-fill needs --template or a document that keeps a template");
            document.appliedTemplate->fillFields = false;
        }
        return {};
    }
    const ClassificationTemplate &definition = *option.definition;
    TemplateApplyOptions apply;
    // Fields are filled only when the template fills them and --no-fill is absent.
    apply.fillFields = definition.fillFields && !noFill;
    if (line.options.contains(kTemplateColumns)) {
        if (const QString problem =
                namedColumns(line.option(kTemplateColumns), definition, document.dataSettings, apply.columns);
            !problem.isEmpty())
            return problem;
    } else {
        // A zero in matched marks a vertex whose title found no column. withLeftoverColumns gives
        // such vertices a column, and each one is reported as a note naming that column's title.
        const std::array<std::int32_t, 4> matched = suggestTemplateColumns(definition, document.dataSettings);
        apply.columns = withLeftoverColumns(definition, matched);
        QStringList unmatched;
        for (int vertex = 0; vertex < definition.partCount(); ++vertex) {
            const auto v = static_cast<std::size_t>(vertex);
            if (matched[v] == 0)
                unmatched << QStringLiteral("%1 takes \"%2\"")
                                 .arg(definition.axisNames[v], document.dataSettings.title(apply.columns[v]));
        }
        if (!unmatched.isEmpty())
            notes << QStringLiteral("no column title matches the template's vertex, so %1 (name the columns with "
                                    "--template-columns)")
                         .arg(unmatched.join(QStringLiteral(", ")));
    }
    // Returns false when the template cannot be applied to the chosen columns; the message names
    // the template.
    if (!applyTemplateFor(document, option.definition, apply, picture))
        return QStringLiteral("the template %1 cannot be applied to these columns").arg(definition.name);
    return {};
}

bool applyTemplateFor(Document &document, std::shared_ptr<const ClassificationTemplate> definition,
                      const TemplateApplyOptions &options, const LabelPicture *picture)
{
    // Without a picture the template is applied with no layout. Otherwise the diagram is laid out
    // at the picture's width and imageHeightFor height, and a 1×1 scratch image gives a canvas
    // with fonts sized for the picture's dpi, used only to measure labels.
    if (!picture)
        return undoable::applyTemplate(document, std::move(definition), options);
    const DiagramLayout layout = layoutDiagram(document.diagramSettings, document.clipCorners, picture->width,
                                               imageHeightFor(picture->width));
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainterCanvas canvas(scratch, picture->dpi);
    return undoable::applyTemplate(document, std::move(definition), options, &layout, labelMeasure(document, canvas));
}

std::vector<std::int16_t> fieldsOfSamples(const Document &document)
{
    // Without a template or classifier the vector is empty, so countPerField returns all zeros.
    if (!document.appliedTemplate || !document.appliedTemplate->classifier)
        return {};
    return document.appliedTemplate->classifier->classifySamples(document.samples);
}

void writeTemplateJson(JsonWriter &json, const Document &document, const std::vector<std::int16_t> &fieldOfSample)
{
    // Nothing is written when no template is kept, so the JSON then has no "template" key.
    if (!document.appliedTemplate || !document.appliedTemplate->definition)
        return;
    const AppliedTemplate &applied = *document.appliedTemplate;
    const ClassificationTemplate &definition = *applied.definition;
    const int fieldCount = static_cast<int>(definition.fields.size());
    const std::vector<int> counts = countPerField(definition, fieldOfSample);

    json.key("template").beginObject();
    json.key("name").value(definition.name);
    json.key("title").value(definition.title);
    json.key("kind").value(kindName(definition.kind));
    json.key("columns").beginArray();
    for (int vertex = 0; vertex < definition.partCount(); ++vertex)
        json.value(applied.columns[static_cast<std::size_t>(vertex)]);
    json.endArray();
    json.key("columnTitles").beginArray();
    for (int vertex = 0; vertex < definition.partCount(); ++vertex)
        json.value(document.dataSettings.title(applied.columns[static_cast<std::size_t>(vertex)]));
    json.endArray();
    json.key("fillFields").value(applied.fillFields);
    json.key("fieldCounts").beginArray();
    // The loop runs to fieldCount inclusive. The last object, with a null field and the
    // unclassified name, takes the extra count entry.
    for (int f = 0; f <= fieldCount; ++f) {
        json.beginObject();
        if (f < fieldCount) {
            const TemplateField &field = definition.fields[static_cast<std::size_t>(f)];
            json.key("field").value(field.id);
            json.key("name").value(field.name);
        } else {
            json.key("field").null();
            json.key("name").value(kUnclassifiedName);
        }
        json.key("count").value(counts[static_cast<std::size_t>(f)]);
        json.endObject();
    }
    json.endArray();
    json.endObject();
}

QString templateSummary(const Document &document)
{
    if (!document.appliedTemplate || !document.appliedTemplate->definition)
        return {};
    const AppliedTemplate &applied = *document.appliedTemplate;
    const ClassificationTemplate &definition = *applied.definition;
    QStringList columns;
    for (int vertex = 0; vertex < definition.partCount(); ++vertex)
        columns << document.dataSettings.title(applied.columns[static_cast<std::size_t>(vertex)]);
    QString text = QStringLiteral("Template: %1 (%2), columns %3\n")
                       .arg(definition.name, definition.title, columns.join(QStringLiteral(", ")));
    const int fieldCount = static_cast<int>(definition.fields.size());
    const std::vector<int> counts = countPerField(definition, fieldsOfSamples(document));
    // Fields with no samples are skipped, so only fields that hold samples are listed.
    for (int f = 0; f <= fieldCount; ++f) {
        const int count = counts[static_cast<std::size_t>(f)];
        if (count == 0)
            continue;
        const QString name = f < fieldCount ? definition.fields[static_cast<std::size_t>(f)].name : kUnclassifiedName;
        text += QStringLiteral("  %1: %2 samples\n").arg(name).arg(count);
    }
    return text;
}

} // namespace quarvel
