/*
 * Runs the render command: it checks the command line, reads the input or starts an empty
 * document, applies the template, group style, density and contour options, then exports a PNG,
 * SVG or PDF picked by the output's extension. renderCommand builds the option table once; parsing
 * and every usage error share it. The template is looked up before the input is read but applied
 * after loading, because it needs the document's columns. Group style, density and contour options
 * are applied after the template, and the first problem stops the command before anything is
 * written.
 */
#include "cli/commands.h"
#include "cli/contour_options.h"
#include "cli/density_options.h"
#include "cli/group_style_options.h"
#include "cli/template_options.h"
#include "render/image_export.h"

namespace quarvel {

namespace {

// A positive whole number within limits, or nullopt.
std::optional<int> positiveNumber(const QString &text, int maximum)
{
    // toInt fails on text such as "12px" or an empty string. For example, "0" and, with a maximum
    // of 20000, "20001" both give nullopt.
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value <= 0 || value > maximum)
        return std::nullopt;
    return value;
}

// The input options make no sense without an input file.
bool inputOptionGiven(const CommandLine &line)
{
    // options.contains catches input options given with a value, and has catches those given as
    // bare flags, so both kinds in the input list count.
    for (const OptionSpec &o : inputOptions())
        if (line.options.contains(o.name) || line.has(o.name))
            return true;
    return false;
}

const CommandSpec &renderCommand()
{
    // Built on the first call and kept for the process. Render's own options come first, then the
    // shared group style, density, contour, template and input options, which is the order help
    // lists them in.
    static const CommandSpec commandSpec = [] {
        CommandSpec c;
        c.usage = QStringLiteral("usage: quarvel-cli render FILE -o OUT.png|OUT.svg|OUT.pdf [--width W] [--dpi N] "
                                 "[--thumbnail] [--hide-points] [--hide-overlay] [--raster-samples] ") +
            groupStyleUsage() + QLatin1Char(' ') + densityUsage() + QLatin1Char(' ') + contourUsage() + QLatin1Char(' ') +
            templateUsage(true) + QLatin1Char(' ') + inputUsage() +
            QStringLiteral("\n       quarvel-cli render --template NAME|PATH -o OUT.png|OUT.svg|OUT.pdf [...]");
        c.summary = QStringLiteral("Draws the document's diagram as the image window does and writes it as PNG, SVG or "
                                   "PDF after the extension; with --template and no FILE, the template on a new "
                                   "document.");
        c.options = {
            {QStringLiteral("-o"), QStringLiteral("OUT"), QStringLiteral("the picture to write: .png, .svg or .pdf")},
            {QStringLiteral("--width"), QStringLiteral("W"),
             QStringLiteral("picture width in pixels, 2 to 20000 (1600); the height is W / 1.3")},
            {QStringLiteral("--dpi"), QStringLiteral("N"), QStringLiteral("pixels per inch the fonts are sized for, 1 to 2400 (96)")},
            {QStringLiteral("--thumbnail"), QString(), QStringLiteral("draw the document window's small picture instead")},
            {QStringLiteral("--hide-points"), QString(), QStringLiteral("leave out the samples")},
            {QStringLiteral("--hide-overlay"), QString(), QStringLiteral("leave out the overlay")},
            {QStringLiteral("--raster-samples"), QString(),
             QStringLiteral("SVG and PDF: the samples as one embedded picture at the target's resolution (always done "
                            "above %1 samples)")
                 .arg(kRasterSampleThreshold)},
        };
        for (const OptionSpec &o : groupStyleOptions())
            c.options.push_back(o);
        for (const OptionSpec &o : densityOptions())
            c.options.push_back(o);
        for (const OptionSpec &o : contourOptions())
            c.options.push_back(o);
        for (const OptionSpec &o : templateOptions(true))
            c.options.push_back(o);
        for (const OptionSpec &o : inputOptions())
            c.options.push_back(o);
        return c;
    }();
    return commandSpec;
}

} // namespace

int runRender(const QStringList &words, QTextStream &out, QTextStream &err)
{
    int status = ExitOk;
    // OneOrNone lets the parse accept a missing FILE, which is checked below. After a parse
    // problem or --help, the status parseOrExplain set is returned unchanged.
    const CommandLine line = parseOrExplain(words, renderCommand(), out, err, status, InputFiles::OneOrNone);
    if (status != ExitOk || line.help)
        return status;
    auto usage = [&](const QString &problem) { return usageError(renderCommand(), problem, err); };
    // No positional FILE means a fresh document, which is allowed only with --template and without
    // any input option.
    const bool newDocument = line.positional.isEmpty();
    if (newDocument && !line.options.contains(QStringLiteral("--template")))
        return usage(QStringLiteral("name the input FILE"));
    if (newDocument && inputOptionGiven(line))
        return usage(QStringLiteral("the input options need an input FILE"));
    const QString output = line.option(QStringLiteral("-o"));
    if (output.isEmpty())
        return usage(QStringLiteral("name the output file with -o"));
    // The format comes from the output's extension alone, so "out.jpg" is a usage error.
    const std::optional<ExportFormat> format = exportFormatFromPath(output);
    if (!format)
        return usage(QStringLiteral("the output file must end in .png, .svg or .pdf"));

    ExportOptions options;
    options.thumbnail = line.has(QStringLiteral("--thumbnail"));
    options.hidePoints = line.has(QStringLiteral("--hide-points"));
    options.hideOverlay = line.has(QStringLiteral("--hide-overlay"));
    options.rasterSamples = line.has(QStringLiteral("--raster-samples"));
    if (line.options.contains(QStringLiteral("--width"))) {
        // Wide enough for a picture, small enough for one image in memory.
        const std::optional<int> width = positiveNumber(line.option(QStringLiteral("--width")), 20000);
        // positiveNumber accepts 1, so the lower bound of 2 is checked here: "--width 1" is
        // refused, "--width 2" is accepted.
        if (!width || *width < 2)
            return usage(QStringLiteral("--width needs a whole number from 2 to 20000"));
        options.width = *width;
    }
    if (line.options.contains(QStringLiteral("--dpi"))) {
        const std::optional<int> dpi = positiveNumber(line.option(QStringLiteral("--dpi")), 2400);
        if (!dpi)
            return usage(QStringLiteral("--dpi needs a whole number from 1 to 2400"));
        options.dpi = *dpi;
    }

    // A bad template is known before a large input is read, and nothing is written.
    const TemplateOption templateOption = findTemplateOption(line);
    // findTemplateOption only resolves the name or file; the template's columns are matched later,
    // against the loaded document.
    if (!templateOption.problem.isEmpty())
        return usage(templateOption.problem);
    LoadedDocument loaded;
    if (newDocument) {
        // Nothing was read, so the empty document counts as loaded; it takes its locale from the
        // environment.
        loaded.document = std::make_unique<Document>(UserLocale::fromEnvironment());
        loaded.ok = true;
    } else {
        status = loadInput(line, loaded, err, renderCommand());
        if (status != ExitOk)
            return status;
    }
    QStringList notes;
    // The picture's width and dpi let the template's names be measured as they will be drawn. A
    // thumbnail passes null, so the template is applied without a measured layout.
    const LabelPicture picture{options.width, options.dpi};
    if (const QString problem =
            applyTemplateOption(line, templateOption, *loaded.document, notes, options.thumbnail ? nullptr : &picture);
        !problem.isEmpty())
        return usage(problem);
    // A new document has no titles to match: its columns in order are what was asked for.
    if (!newDocument)
        for (const QString &note : notes)
            err << "quarvel-cli: " << note << '\n';
    // Each of these returns an empty string on success; a non-empty one is reported as a usage
    // error.
    if (const QString problem = applyGroupStyleOptions(line, *loaded.document); !problem.isEmpty())
        return usage(problem);
    if (const QString problem = applyDensityOptions(line, *loaded.document); !problem.isEmpty())
        return usage(problem);
    if (const QString problem = applyContourOptions(line, *loaded.document); !problem.isEmpty())
        return usage(problem);
    // exportDocument returns an empty string on success, otherwise the text of the problem.
    const QString problem = exportDocument(*loaded.document, output, *format, options);
    // The process ends next and hands its memory back at once: freeing a large document first
    // only costs time. Kept reachable, so that leak checkers do not count it.
    [[maybe_unused]] static Document *keptToTheEnd = nullptr;
    // Released before the result is checked, so the document is kept whether or not the export
    // failed.
    keptToTheEnd = loaded.document.release();
    // The command line was valid here, so a failed write is ExitFailure rather than a usage error.
    if (!problem.isEmpty()) {
        err << "quarvel-cli: " << problem << '\n';
        return ExitFailure;
    }
    return ExitOk;
}

} // namespace quarvel
