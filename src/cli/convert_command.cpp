/*
 * Runs the convert command: reads a document through the shared input options, applies an optional
 * template option and writes either the whole document (.qvd) or only its overlay list (.xvl),
 * chosen by the extension of -o. runConvert checks -o, its extension and the template option
 * before loading the input, so a usage mistake fails without reading any file. Texts the savers
 * had to change are reported on err as notes; the command still exits with ExitOk.
 */
#include "cli/commands.h"
#include "cli/template_options.h"

#include "files/document_file.h"
#include "render/image_export.h"
#include "files/overlay_files.h"

#include <QFileInfo>

namespace quarvel {

namespace {

// A cell shows change.index and change.column as given; the other places add one to index, so
// index 0 is "group 1".
QString placeText(const ChangedText &change)
{
    switch (change.place) {
    case ChangedText::Place::Cell:
        return QStringLiteral("row %1, column %2").arg(change.index).arg(change.column);
    case ChangedText::Place::GroupName: return QStringLiteral("group %1").arg(change.index + 1);
    case ChangedText::Place::OverlayText: return QStringLiteral("overlay object %1, text").arg(change.index + 1);
    case ChangedText::Place::OverlayFontName:
        return QStringLiteral("overlay object %1, font name").arg(change.index + 1);
    case ChangedText::Place::FileInfo: return QStringLiteral("file information");
    }
    return {};
}

// Written after the place of each changed text, ending the note's line.
constexpr const char *kChangedNote = ": text cut to its field or with characters the file cannot hold replaced\n";

int writeOverlay(const Document &document, const QString &target, QTextStream &err)
{
    const OverlaySaveResult result = saveOverlayFile(document.overlayList, target);
    if (!result.ok) {
        // The overlay saver's own message is printed; writeDocumentFile prints the fixed
        // kErrorWritingFileMessage instead.
        err << result.message << '\n';
        return ExitFailure;
    }
    for (const OverlayTextChange &change : result.changedTexts) {
        err << "quarvel-cli: overlay object " << change.object + 1 << (change.fontName ? ", font name" : ", text")
            << kChangedNote;
    }
    return ExitOk;
}

int writeDocumentFile(const Document &document, const QString &target, QTextStream &err)
{
    const SaveResult result = saveDocument(document, target);
    if (!result.ok) {
        err << kErrorWritingFileMessage << '\n';
        return ExitFailure;
    }
    for (const ChangedText &change : result.changedTexts)
        err << "quarvel-cli: " << placeText(change) << kChangedNote;
    return ExitOk;
}

const CommandSpec &convertCommand()
{
    // Built once on the first call: -o, then the template options, then the shared input options.
    static const CommandSpec commandSpec = [] {
        CommandSpec c;
        c.usage = QStringLiteral("usage: quarvel-cli convert FILE -o OUT.qvd|OUT.xvl ") + templateUsage(true) +
                  QLatin1Char(' ') + inputUsage();
        c.summary = QStringLiteral("Writes the document in the current document format, or its overlay as an overlay "
                                   "file.");
        c.options = {{QStringLiteral("-o"), QStringLiteral("OUT.qvd|OUT.xvl"),
                      QStringLiteral("the file to write: a document (.qvd) or the overlay (.xvl)")}};
        for (const OptionSpec &o : templateOptions(true)) {
            c.options.push_back(o);
            // Each template option's help notes that the written document keeps the template.
            c.options.back().help += QStringLiteral(" (the document keeps it)");
        }
        for (const OptionSpec &o : inputOptions())
            c.options.push_back(o);
        return c;
    }();
    return commandSpec;
}

} // namespace

int runConvert(const QStringList &words, QTextStream &out, QTextStream &err)
{
    int status = ExitOk;
    const CommandLine line = parseOrExplain(words, convertCommand(), out, err, status);
    // parseOrExplain has already printed the help or the usage error; its status is the exit code.
    if (status != ExitOk || line.help)
        return status;
    const QString target = line.option(QStringLiteral("-o"));
    if (target.isEmpty())
        return usageError(convertCommand(), QStringLiteral("name the output file with -o"), err);
    // A name without an extension becomes NAME.qvd, as Save As makes it; any other extension
    // would have been written as NAME.png.qvd.
    const QString suffix = QFileInfo(target).suffix();
    // The extension is compared case-insensitively: "out.XVL" writes the overlay, "out" writes a
    // document, "out.png" is a usage error.
    const bool overlay = suffix.compare(QLatin1String("xvl"), Qt::CaseInsensitive) == 0;
    if (!overlay && !suffix.isEmpty() && suffix.compare(QLatin1String("qvd"), Qt::CaseInsensitive) != 0)
        return usageError(convertCommand(), QStringLiteral("the output file must end in .qvd or .xvl"), err);
    // Checked before loading, so a mistaken template option fails without reading the input.
    const TemplateOption templateOption = findTemplateOption(line);
    if (!templateOption.problem.isEmpty())
        return usageError(convertCommand(), templateOption.problem, err);
    LoadedDocument loaded;
    status = loadInput(line, loaded, err, convertCommand());
    if (status != ExitOk)
        return status;
    QStringList notes;
    // The names centred for a picture of the size render draws by default.
    const LabelPicture picture{ExportOptions{}.width, ExportOptions{}.dpi};
    // problem is scoped to the if, so it is built and tested in one step; notes gather messages to
    // print on success.
    if (const QString problem = applyTemplateOption(line, templateOption, *loaded.document, notes, &picture);
        !problem.isEmpty())
        return usageError(convertCommand(), problem, err);
    for (const QString &note : notes)
        err << "quarvel-cli: " << note << '\n';
    // Only the overlay list is written; the rest of the document is left out.
    if (overlay)
        return writeOverlay(*loaded.document, target, err);
    return writeDocumentFile(*loaded.document, target, err);
}

} // namespace quarvel
