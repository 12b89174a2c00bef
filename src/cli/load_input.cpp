/*
 * Turns a command's input FILE and options into a loaded document. The format comes from --format
 * or the file's extension. Document formats are read whole by loadDocument. Delimited text and
 * workbooks go through a column mapping: options are checked, cells are read, columns are mapped,
 * and then the data is imported. An overlay file, if named, is loaded into the document last. The
 * file also holds the shared helpers for parsing a command line and reporting usage errors; usage
 * problems return ExitUsage, while unreadable or unusable files return ExitFailure.
 */
#include "cli/commands.h"

#include "files/data_import.h"
#include "files/file_bytes.h"
#include "files/overlay_files.h"

#include <QFile>
#include <QFileInfo>

namespace quarvel {

namespace {

const QString kGroupOption = QStringLiteral("--group");
const QString kPartsOption = QStringLiteral("--parts");
const QString kLabelOption = QStringLiteral("--label");
const QString kSheetOption = QStringLiteral("--sheet");
const QString kDelimiterOption = QStringLiteral("--delimiter");
const QString kDecimalCommaFlag = QStringLiteral("--decimal-comma");
const QString kNoHeaderFlag = QStringLiteral("--no-header");
const QString kHeaderLineOption = QStringLiteral("--header-line");

// --overlay-format takes precedence over the extension. The name is compared without case, so
// x.XVL reads as the extended kind, and any name other than xvl or ovl gives no type.
std::optional<OverlayFileType> overlayType(const CommandLine &line, const QString &path)
{
    const QString name = line.options.contains(QStringLiteral("--overlay-format"))
                             ? line.option(QStringLiteral("--overlay-format"))
                             : QFileInfo(path).suffix();
    if (name.compare(QLatin1String("xvl"), Qt::CaseInsensitive) == 0)
        return OverlayFileType::Extended;
    if (name.compare(QLatin1String("ovl"), Qt::CaseInsensitive) == 0)
        return OverlayFileType::Text;
    return std::nullopt;
}

// The program's message, then the path and why: for a file that cannot be read at all the
// system's reason ("Invalid file: x.qvd: No such file or directory"), else the check that refused
// it ("Invalid file: x.qvd: the file ends inside a record at byte 1296").
QString fileMessage(const QString &message, const QString &path, const ReadFailure &failure)
{
    // Opening the file again tells the two cases apart. If it opens, the failure lay in its
    // contents, and the reason is appended only when the failure carries one. If it does not open,
    // the system's error string is used instead.
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        return failure.failed() ? message + QStringLiteral(": ") + path + QStringLiteral(": ") + readFailureText(failure)
                                : message;
    return message + QStringLiteral(": ") + path + QStringLiteral(": ") + file.errorString();
}

// How the input file is read: as a document (or the classic TAB import) or through a column
// mapping, from delimited text or from a workbook sheet.
enum class DataKind { DelimitedText, Workbook };

// inputKind sets exactly one of document and data in each InputKind it returns.
struct InputKind
{
    std::optional<DocumentFormat> document;
    std::optional<DataKind> data;
    QString name; // the format's name in the JSON output: "csv", "xlsx", ...
};

std::optional<DataKind> dataKindFromName(const QString &name)
{
    // The name is lowercased first, so CSV or Xlsx match too. Any name outside these six gives no
    // kind.
    const QString n = name.toLower();
    if (n == QLatin1String("csv") || n == QLatin1String("tsv") || n == QLatin1String("txt"))
        return DataKind::DelimitedText;
    if (n == QLatin1String("xlsx") || n == QLatin1String("ods") || n == QLatin1String("xls"))
        return DataKind::Workbook;
    return std::nullopt;
}

bool mappingGiven(const CommandLine &line)
{
    // True when any column-mapping option or flag is present, whatever its value, even one that
    // would later be refused.
    for (const QString &option :
         {kGroupOption, kPartsOption, kLabelOption, kSheetOption, kDelimiterOption, kHeaderLineOption})
        if (line.options.contains(option))
            return true;
    return line.has(kDecimalCommaFlag) || line.has(kNoHeaderFlag);
}

// A .txt file stays the classic TAB import unless a mapping option says otherwise.
std::optional<InputKind> inputKind(const CommandLine &line, const QString &path)
{
    // For example, data.txt without mapping options is the classic TAB document import, while
    // data.txt --parts Ca,Mg,Na is read as delimited text. A name that is neither a document
    // format nor a data kind gives nullopt, and loadInput then asks for --format.
    const bool named = line.options.contains(QStringLiteral("--format"));
    const QString name = (named ? line.option(QStringLiteral("--format")) : QFileInfo(path).suffix()).toLower();
    const std::optional<DocumentFormat> document = documentFormatFromName(name);
    if (document && (*document != DocumentFormat::Txt || !mappingGiven(line)))
        return InputKind{document, std::nullopt, name};
    if (const std::optional<DataKind> data = dataKindFromName(name))
        return InputKind{std::nullopt, data, name};
    return std::nullopt;
}

// --delimiter: one character or the name of one.
std::optional<DelimitedTextOptions> delimiterOption(const QString &text)
{
    // Named delimiters are compared without case through word; single characters are compared
    // exactly through text. So "Tab", "tab" and an actual tab character all give Delimiter::Tab.
    DelimitedTextOptions options;
    const QString word = text.toLower();
    // "\t" as a shell passes it when typed in single quotes.
    if (word == QLatin1String("tab") || text == QLatin1String("\t") || text == QLatin1String("\\t"))
        options.delimiter = Delimiter::Tab;
    else if (word == QLatin1String("comma") || text == QLatin1String(","))
        options.delimiter = Delimiter::Comma;
    else if (word == QLatin1String("semicolon") || text == QLatin1String(";"))
        options.delimiter = Delimiter::Semicolon;
    else if (word == QLatin1String("space") || text == QLatin1String(" "))
        options.delimiter = Delimiter::Space;
    else if (word == QLatin1String("whitespace"))
        options.delimiter = Delimiter::Whitespace;
    else {
        // toUcs4 counts a character outside the Basic Multilingual Plane as one, so such a
        // character passes the size check even though it takes two UTF-16 units.
        const QList<uint> characters = text.toUcs4();
        // A quote opens quoted fields and line ends end records: neither can part fields.
        if (characters.size() != 1 || characters[0] == '"' || characters[0] == '\n' || characters[0] == '\r')
            return std::nullopt;
        options.delimiter = Delimiter::Other;
        options.otherDelimiter = characters[0];
    }
    return options;
}

// What the options say before the file is read, checked so that a mistyped value is a usage
// error rather than a message about the file.
struct MappingOptions
{
    std::optional<DelimitedTextOptions> delimiter;
    // The 1-based line of the column titles; it is set only by --header-line.
    std::optional<int> headerLine;
    // The --parts texts after trimming. The list stays empty when --parts is not given, which
    // leaves the suggested parts in place.
    QStringList parts;
};

// The checks run in a fixed order and the first problem found is returned. options may then be
// partly filled, but the caller stops on any problem.
QString checkMappingOptions(const CommandLine &line, DataKind kind, MappingOptions &options)
{
    if (line.options.contains(kDelimiterOption)) {
        if (kind == DataKind::Workbook)
            return QStringLiteral("--delimiter is for text files, not workbooks");
        options.delimiter = delimiterOption(line.option(kDelimiterOption));
        if (!options.delimiter)
            return QStringLiteral("--delimiter needs one character or tab, comma, semicolon, space or whitespace");
    }
    if (line.options.contains(kSheetOption) && kind != DataKind::Workbook)
        return QStringLiteral("--sheet is for workbooks (.xlsx, .ods, .xls)");
    if (line.options.contains(kHeaderLineOption)) {
        if (line.has(kNoHeaderFlag))
            return QStringLiteral("--no-header and --header-line contradict each other");
        bool ok = false;
        const int number = line.option(kHeaderLineOption).toInt(&ok);
        if (!ok || number < 1)
            return QStringLiteral("--header-line needs a line number from 1");
        options.headerLine = number;
    }
    if (line.options.contains(kPartsOption)) {
        // For example, " Na+K , Ca,Mg" becomes Na+K, Ca and Mg after trimming. "A,,B,C" is refused
        // because of its empty part, and so are two parts or five.
        options.parts = line.option(kPartsOption).split(QLatin1Char(','));
        for (QString &part : options.parts)
            part = part.trimmed();
        if ((options.parts.size() != 3 && options.parts.size() != 4) || options.parts.contains(QString()))
            return QStringLiteral("--parts needs three or four parts separated by commas");
    }
    return {};
}

// Reads the file into cells; the layout detected from a text file, as the options change it.
bool readCells(const QString &path, DataKind kind, const CommandLine &line, const MappingOptions &options,
               CellGrid &grid, TableLayout &layout, ImportProblem &problem)
{
    {
        // The probe sits in its own block so the file is closed again before any reader opens it.
        // An unreadable path thus gets the system's reason before any format-specific reader runs.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            problem.reason = file.errorString();
            return false;
        }
    }
    if (kind == DataKind::Workbook) {
        const QString sheet = line.option(kSheetOption);
        // Without --sheet, the empty name is passed straight to readWorkbookSheet. With one, the
        // sheet list is read first so that a wrong name can be reported together with the names
        // that exist.
        if (!sheet.isEmpty()) {
            const QStringList sheets = workbookSheets(path, problem);
            if (sheets.isEmpty())
                return false;
            if (!sheets.contains(sheet)) {
                problem.reason = QStringLiteral("no sheet \"%1\"; the sheets are \"%2\"")
                                     .arg(sheet, sheets.join(QStringLiteral("\", \"")));
                return false;
            }
        }
        if (!readWorkbookSheet(path, sheet, grid, problem))
            return false;
    } else {
        const FileBytes file(path);
        if (!file.bytes()) {
            problem.reason = QFile(path).errorString();
            return false;
        }
        const std::string_view bytes = *file.bytes();
        const DetectedLayout detected = detectTextLayout(bytes);
        DelimitedTextOptions text = detected.text;
        // --delimiter replaces only the detected delimiter; the other detected text options stay
        // as detected.
        if (options.delimiter) {
            text.delimiter = options.delimiter->delimiter;
            text.otherDelimiter = options.delimiter->otherDelimiter;
        }
        layout = detected.table;
        if (!readDelimitedText(bytes, text, grid, problem))
            return false;
    }
    if (grid.rowCount() == 0) {
        problem.reason =
            kind == DataKind::Workbook ? QStringLiteral("the sheet is empty") : QStringLiteral("the file is empty");
        return false;
    }
    if (line.has(kNoHeaderFlag)) {
        layout.skipRows = 0;
        layout.hasTitles = false;
    } else if (options.headerLine) {
        layout.skipRows = *options.headerLine - 1;
        layout.hasTitles = true;
    }
    // The flag can only switch the decimal comma on. Without it, the detected setting stays.
    if (line.has(kDecimalCommaFlag))
        layout.decimalComma = true;
    if (layout.skipRows >= grid.rowCount()) {
        problem.reason = QStringLiteral("the file has %1 rows, none at --header-line %2")
                             .arg(grid.rowCount())
                             .arg(layout.skipRows + 1);
        return false;
    }
    return true;
}

// The mapping the options give, the rest suggested by the titles.
bool mapColumns(const CellGrid &grid, const TableLayout &layout, const CommandLine &line, const MappingOptions &options,
                ColumnMapping &mapping, ImportProblem &problem)
{
    const QStringList titles = columnTitles(grid, layout);
    // A column that is not there is a fault of the title row.
    if (layout.hasTitles)
        problem.line = grid.sourceLine(layout.skipRows);
    // The suggestion from the titles is the starting point. The lambda below replaces the group
    // and label columns only for the options actually given.
    mapping = suggestMapping(titles);
    QString reason;
    // Returns false with the reason filled in when a named column cannot be found. The || below
    // stops at the first failure, so a bad --group hides any problem with --label.
    auto column = [&](const QString &option, int &target) {
        if (!line.options.contains(option))
            return true;
        const std::optional<int> found = findMappedColumn(line.option(option), titles, &reason);
        if (!found) {
            problem.reason = QStringLiteral("%1 %2: %3").arg(option, line.option(option), reason);
            return false;
        }
        target = *found;
        return true;
    };
    if (!column(kGroupOption, mapping.groupColumn) || !column(kLabelOption, mapping.labelColumn))
        return false;
    // Given parts replace the suggested ones entirely, in the order written on the command line.
    if (!options.parts.isEmpty()) {
        mapping.parts.clear();
        for (const QString &text : options.parts) {
            std::optional<PartExpression> part = parsePartExpression(text, titles, &reason);
            if (!part) {
                problem.reason = kPartsOption + QStringLiteral(" \"") + text + QStringLiteral("\": ") + reason;
                return false;
            }
            mapping.parts.push_back(std::move(*part));
        }
    }
    // The suggestion reads the titles by their places; a column the given parts use is no
    // group or label as well.
    auto usedByParts = [&](int index) {
        for (const PartExpression &part : mapping.parts)
            for (const PartTerm &term : part.terms)
                if (term.column == index)
                    return true;
        return false;
    };
    // For example, if the titles suggested column 0 as the group but --parts uses column 0 in a
    // term, the group column becomes -1. An explicit --group or --label is kept even when a part
    // uses the same column.
    if (!options.parts.isEmpty()) {
        if (!line.options.contains(kGroupOption) && usedByParts(mapping.groupColumn))
            mapping.groupColumn = -1;
        if (!line.options.contains(kLabelOption) && usedByParts(mapping.labelColumn))
            mapping.labelColumn = -1;
    }
    // Whether given or suggested, the parts must number three or four. When the titles alone did
    // not yield them, the message asks for --parts.
    if (mapping.parts.size() != 3 && mapping.parts.size() != 4) {
        problem.reason = QStringLiteral("name the parts with --parts: the column titles are not a group, three or "
                                        "four parts and a label");
        return false;
    }
    // Success clears the title row's line, so that later problems are not reported against it.
    problem.line = 0;
    return true;
}

int loadMapped(const CommandLine &line, const QString &path, const InputKind &kind, LoadedDocument &loaded,
               QTextStream &err, const CommandSpec &commandSpec)
{
    MappingOptions options;
    // Option values are checked before the file is opened. A mistyped value therefore returns
    // ExitUsage with the usage text, while problems with reading or mapping the file return
    // ExitFailure.
    const QString misuse = checkMappingOptions(line, *kind.data, options);
    if (!misuse.isEmpty())
        return usageError(commandSpec, misuse, err);

    CellGrid grid;
    TableLayout layout;
    ColumnMapping mapping;
    ImportProblem problem;
    // readCells and mapColumns fill the same problem object, and describe() prints it once,
    // together with the path.
    if (!readCells(path, *kind.data, line, options, grid, layout, problem) ||
        !mapColumns(grid, layout, line, options, mapping, problem)) {
        err << problem.describe(path) << '\n';
        return ExitFailure;
    }
    // The document takes its locale from the environment, just as loadInput does for documents.
    auto document = std::make_unique<Document>(UserLocale::fromEnvironment());
    const MappedImportResult result = importMapped(*document, grid, layout, mapping);
    if (!result.ok) {
        err << result.problem.describe(path) << '\n';
        return ExitFailure;
    }
    // Cut cells and titles: the document holds less than the file, which a script should hear of.
    for (const QString &note : result.notes)
        err << "quarvel-cli: " << path << ": " << note << '\n';
    // loaded is filled only after the import succeeds, so on every failure above it stays as the
    // caller passed it.
    loaded.document = std::move(document);
    loaded.ok = true;
    loaded.formatName = kind.name;
    return ExitOk;
}

} // namespace

std::vector<OptionSpec> inputOptions()
{
    return {{QStringLiteral("--format"), QStringLiteral("qvd|qvo|ter|txt|csv|tsv|xlsx|ods|xls"),
             QStringLiteral("read FILE as this kind of file instead of by its extension")},
            {QStringLiteral("--overlay"), QStringLiteral("FILE"),
             QStringLiteral("load an overlay file into the document first")},
            {QStringLiteral("--overlay-format"), QStringLiteral("xvl|ovl"),
             QStringLiteral("read the overlay file as this kind instead of by its extension")},
            {kGroupOption, QStringLiteral("COLUMN"),
             QStringLiteral("data files: the column of the group, by its title or as #N counted from 1")},
            {kPartsOption, QStringLiteral("PART,PART,PART[,PART]"),
             QStringLiteral("data files: three parts (a triangle) or four (a diamond); a part is a column or a sum of "
                            "[FACTOR*]COLUMN and COLUMN/DIVISOR terms joined by +, such as Na+K or Ca/20.039")},
            {kLabelOption, QStringLiteral("COLUMN"), QStringLiteral("data files: the column of the sample label")},
            {kSheetOption, QStringLiteral("NAME"), QStringLiteral("workbooks: the sheet to read (the first)")},
            {kDelimiterOption, QStringLiteral("CHAR"),
             QStringLiteral("text files: the character between fields, or tab, comma, semicolon, space or whitespace "
                            "(detected)")},
            {kDecimalCommaFlag, QString(), QStringLiteral("data files: numbers have a decimal comma (detected)")},
            {kNoHeaderFlag, QString(), QStringLiteral("data files: no line of column titles; name columns as #N")},
            {kHeaderLineOption, QStringLiteral("N"),
             QStringLiteral("data files: the column titles are on line N, the lines above are skipped (detected)")}};
}

QString inputUsage()
{
    return QStringLiteral(
        "[--format qvd|qvo|ter|txt|csv|tsv|xlsx|ods|xls] [--overlay FILE [--overlay-format xvl|ovl]] [--group COLUMN] "
        "[--parts PART,PART,PART[,PART]] [--label COLUMN] [--sheet NAME] [--delimiter CHAR] "
        "[--decimal-comma] [--no-header | --header-line N]");
}

CommandLine parseOrExplain(const QStringList &words, const CommandSpec &commandSpec, QTextStream &out, QTextStream &err,
                           int &status, InputFiles files)
{
    // At most one branch reports, checked in this order: help, then a parse error, then the number
    // of positional files against what files allows. status is reset to ExitOk first, so the
    // caller can test it directly.
    CommandLine line = parseCommandLine(words, commandSpec);
    status = ExitOk;
    const qsizetype given = line.positional.size();
    if (line.help)
        out << helpText(commandSpec);
    else if (!line.error.isEmpty())
        status = usageError(commandSpec, line.error, err);
    else if (files == InputFiles::None && given > 0)
        status = usageError(commandSpec, QStringLiteral("this command reads no file: ") + line.positional.first(), err);
    else if (files == InputFiles::One && given != 1)
        status = usageError(commandSpec, given == 0 ? QStringLiteral("name the input FILE")
                                                    : QStringLiteral("one input FILE only"),
                            err);
    else if (files == InputFiles::OneOrNone && given > 1)
        status = usageError(commandSpec, QStringLiteral("one input FILE only"), err);
    return line;
}

int usageError(const CommandSpec &commandSpec, const QString &problem, QTextStream &err)
{
    // An empty problem prints only the usage line, and ExitUsage is still returned.
    if (!problem.isEmpty())
        err << "quarvel-cli: " << problem << '\n';
    err << commandSpec.usage << '\n';
    return ExitUsage;
}

int loadInput(const CommandLine &line, LoadedDocument &loaded, QTextStream &err, const CommandSpec &commandSpec)
{
    // value(0) gives an empty path when no file was named.
    const QString path = line.positional.value(0);
    const std::optional<InputKind> kind = inputKind(line, path);
    if (!kind) {
        err << "quarvel-cli: cannot tell the format of " << path
            << "; name it with --format qvd|qvo|ter|txt|csv|tsv|xlsx|ods|xls\n";
        return ExitUsage;
    }
    // A .txt with mapping options is already a data kind by this point, so this refuses mapping
    // options only for the other document formats.
    if (kind->document && mappingGiven(line))
        return usageError(commandSpec,
                          QStringLiteral("the column options are for data files (.csv, .tsv, .txt, .xlsx, .ods, .xls), "
                                         "not documents"),
                          err);
    std::optional<OverlayFileType> overlay;
    const QString overlayPath = line.option(QStringLiteral("--overlay"));
    // The overlay's type is settled before the input is read, so a bad overlay name fails before a
    // large file is loaded.
    if (line.options.contains(QStringLiteral("--overlay"))) {
        overlay = overlayType(line, overlayPath);
        if (!overlay) {
            err << "quarvel-cli: cannot tell the format of " << overlayPath
                << "; name it with --overlay-format xvl|ovl\n";
            return ExitUsage;
        }
    }
    if (kind->document) {
        loaded = loadDocument(path, *kind->document, UserLocale::fromEnvironment());
        if (!loaded.ok) {
            err << fileMessage(loaded.message, path, loaded.failure) << '\n';
            return ExitFailure;
        }
    } else if (const int status = loadMapped(line, path, *kind, loaded, err, commandSpec); status != ExitOk) {
        return status;
    }
    // The overlay is opened into the loaded document, whichever of the two loading paths produced
    // it.
    if (overlay) {
        const OverlayResult result = openOverlay(*loaded.document, overlayPath, *overlay);
        if (!result.ok) {
            err << fileMessage(result.message, overlayPath, result.failure) << '\n';
            return ExitFailure;
        }
    }
    return ExitOk;
}

} // namespace quarvel
