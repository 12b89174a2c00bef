#pragma once

#include "cli/command_line.h"
#include "cli/json_writer.h"
#include "core/classification_template.h"
#include "core/document.h"
#include "core/template_commands.h"

#include <memory>
#include <vector>

#include <QStringList>

namespace quarvel {

// --template NAME|PATH and --template-columns A,B,C[,D], which info and render take, and
// --no-fill, which render takes as well.
std::vector<OptionSpec> templateOptions(bool withNoFill);
QString templateUsage(bool withNoFill);

// The template --template names, found and read before the input is: no definition and no
// problem without the option; else the definition, or the reader's message naming the file and
// the fault.
struct TemplateOption
{
    std::shared_ptr<const ClassificationTemplate> definition;
    QString problem;
};
TemplateOption findTemplateOption(const CommandLine &line);

// Applies the template in memory as the Templates menu does with its defaults: the template's
// axis titles, its overlay in place of the document's, its fill unless --no-fill. The columns are
// those --template-columns names, else matched by title, a vertex no title matches taking the
// columns left over in order (a note in `notes` says so). Without --template, --no-fill turns
// the fill of a template the document keeps off. Returns a usage problem, or an empty text.
// The picture the template's names are centred for: a diagram of that width (and its height,
// imageHeightFor) at that resolution, laid out and its texts measured as drawing does.
struct LabelPicture
{
    int width = 0;
    int dpi = 96;
};

QString applyTemplateOption(const CommandLine &line, const TemplateOption &option, Document &document,
                            QStringList &notes, const LabelPicture *picture = nullptr);

// undoable::applyTemplate with the names centred for `picture` when there is one.
bool applyTemplateFor(Document &document, std::shared_ptr<const ClassificationTemplate> definition,
                      const TemplateApplyOptions &options, const LabelPicture *picture);

// The document's template with the count of samples in each field ("template"), for
// info --json; nothing without one.
void writeTemplateJson(JsonWriter &json, const Document &document, const std::vector<std::int16_t> &fieldOfSample);
// The field of each sample of the document, empty without a template.
std::vector<std::int16_t> fieldsOfSamples(const Document &document);
// The template and the fields that hold samples, for info's text summary; empty without one.
QString templateSummary(const Document &document);

} // namespace quarvel
