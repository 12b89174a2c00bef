/*
 * Implements the info command. It loads one input file, applies the template, group-style and
 * density options in that order, and then prints either a text summary or the whole evaluated
 * document as JSON. The command's spec is built once and shared by parsing, help and every usage
 * error. Each step can end the run with a usage error before anything is written to out.
 */
#include "cli/commands.h"
#include "cli/density_options.h"
#include "cli/document_json.h"
#include "cli/group_style_options.h"
#include "cli/template_options.h"
#include "core/number_format.h"

namespace quarvel {

namespace {

// Means are formatted with the document's own number format pattern and locale, so they read the
// way the document itself shows them.
void printSummary(const LoadedDocument &loaded, QTextStream &out)
{
    const Document &doc = *loaded.document;
    const std::string_view format = doc.dataSettings.numberFormatPattern();
    out << doc.statusText() << '\n';
    out << "Groups: " << doc.groupList.size() << '\n';
    for (int i = 0; i < doc.groupList.size(); ++i) {
        const Group &g = doc.groupList.group(i);
        out << "  " << doc.groupList.name(i) << ": " << g.count << " samples, means";
        for (double mean : g.means)
            out << ' ' << formatFloat(format, mean, doc.locale());
        out << '\n';
    }
    // Scans the rows from 1 on, skipping the title row. A negative status marks a row with an
    // error. The heading is printed only before the first such row, so a document without errors
    // prints no heading at all.
    int errors = 0;
    for (int r = 1; r < doc.table.rowCount(); ++r) {
        if (doc.table.status(r) >= 0)
            continue;
        if (errors++ == 0)
            out << "Rows with errors:\n";
        out << "  row " << r << ": " << doc.table.cell(r, 0) << '\n';
    }
    out << templateSummary(doc);
}

const CommandSpec &infoCommand()
{
    // Built on the first call and reused afterwards, so usage text, help and option checks all see
    // the same spec.
    static const CommandSpec commandSpec = [] {
        CommandSpec c;
        c.usage = QStringLiteral("usage: quarvel-cli info FILE [--json] ") + groupStyleUsage() + QLatin1Char(' ') +
                  densityUsage() + QLatin1Char(' ') + templateUsage(false) + QLatin1Char(' ') + inputUsage();
        c.summary = QStringLiteral("Prints a document's valid sample count, groups and rows with errors, or with --json "
                                   "the whole evaluated document.");
        c.options = {{QStringLiteral("--json"), QString(), QStringLiteral("print one JSON object instead of text")}};
        // The shared options keep their own help text, with a note appended on what each means for
        // info. The input options are added unchanged.
        for (const OptionSpec &o : groupStyleOptions()) {
            c.options.push_back(o);
            c.options.back().help += QStringLiteral(" (the groups as render would draw them)");
        }
        for (const OptionSpec &o : densityOptions()) {
            c.options.push_back(o);
            c.options.back().help += QStringLiteral(" (with --json, the counts of the bins that hold samples)");
        }
        for (const OptionSpec &o : templateOptions(false)) {
            c.options.push_back(o);
            c.options.back().help += QStringLiteral(" (with --json, each sample's field and the counts per field)");
        }
        for (const OptionSpec &o : inputOptions())
            c.options.push_back(o);
        return c;
    }();
    return commandSpec;
}

} // namespace

int runInfo(const QStringList &words, QTextStream &out, QTextStream &err)
{
    int status = ExitOk;
    // parseOrExplain prints the help or the usage problem itself and sets status. With --help the
    // status is ExitOk, and the command stops here without loading anything.
    const CommandLine line = parseOrExplain(words, infoCommand(), out, err, status);
    if (status != ExitOk || line.help)
        return status;
    // A bad template is known before a large input is read.
    const TemplateOption templateOption = findTemplateOption(line);
    // This check comes first so that a bad template is reported before a large input is read.
    if (!templateOption.problem.isEmpty())
        return usageError(infoCommand(), templateOption.problem, err);
    LoadedDocument loaded;
    status = loadInput(line, loaded, err, infoCommand());
    // Only a missing document ends the run here. Otherwise the status from loading is what the
    // command returns at the end.
    if (!loaded.document)
        return status;
    // Notes from applying the template go to err, so out carries only the JSON or the summary.
    QStringList notes;
    if (const QString problem = applyTemplateOption(line, templateOption, *loaded.document, notes); !problem.isEmpty())
        return usageError(infoCommand(), problem, err);
    for (const QString &note : notes)
        err << "quarvel-cli: " << note << '\n';
    // Each apply step returns an empty text on success. Any other text is printed with the usage
    // line and ends the run with ExitUsage.
    if (const QString problem = applyGroupStyleOptions(line, *loaded.document); !problem.isEmpty())
        return usageError(infoCommand(), problem, err);
    if (const QString problem = applyDensityOptions(line, *loaded.document); !problem.isEmpty())
        return usageError(infoCommand(), problem, err);
    if (line.has(QStringLiteral("--json"))) {
        JsonWriter json;
        std::optional<DensityMap> bins;
        // Bins are computed only with --density, and only after the density options have been
        // applied to the document.
        if (line.has(QStringLiteral("--density")))
            bins = densityOfDocument(*loaded.document);
        writeDocumentJson(json, *loaded.document, loaded.formatName, bins ? &*bins : nullptr);
        out << QString::fromStdString(json.text()) << '\n';
    } else {
        printSummary(loaded, out);
    }
    return status;
}

} // namespace quarvel
