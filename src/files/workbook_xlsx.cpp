// .xlsx: the package's relationships lead from _rels/.rels to the workbook part, whose own
// relationships name each sheet's part, the shared texts and the styles.

#include "files/workbook_archive.h"
#include "files/workbook_formats.h"
#include "files/workbook_sheet.h"
#include "files/workbook_values.h"

#include <QDir>

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <thread>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quarvel::workbook {

namespace {

// One relationship of a part, kept only when it points inside the archive.
struct Relationship
{
    // Matched against a sheet's relationship id in readWorkbook.
    QString id;
    // Only the end of the type URI is checked (for example "/worksheet"), so any namespace prefix
    // is accepted.
    QString type;
    QString target; // the part's name in the archive
};

// A sheet as the user picks it: its shown name, and the archive part that holds its cells.
struct XlsxSheet
{
    QString name;
    QString part;
};

// What a sheet read needs from the workbook. sharedStrings and styles stay empty when no such part
// is found.
struct XlsxWorkbook
{
    // Starts as "xl/workbook.xml" and is replaced by the package's officeDocument target when
    // there is one.
    QString part;
    std::vector<XlsxSheet> sheets;
    QString sharedStrings;
    QString styles;
    // From workbookPr's date1904 attribute; passed to serialDateText to convert date serial
    // numbers.
    bool from1904 = false;
};

// Where a relationship of `source` points: absolute targets start at the archive's root,
// others from the source part's folder.
QString resolveTarget(const QString &source, QStringView target)
{
    // The leading slash is dropped, so "/xl/styles.xml" becomes "xl/styles.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1).toString());
    // From source "xl/workbook.xml", the target "worksheets/sheet1.xml" gives
    // "xl/worksheets/sheet1.xml", and "../a.xml" is folded by cleanPath to "a.xml". An empty
    // source leaves the target as it is.
    const qsizetype slash = source.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : source.left(slash + 1);
    return QDir::cleanPath(folder + target.toString());
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty source gives "_rels/.rels",
// because lastIndexOf returns -1 and both halves come out empty.
QString relationshipsPart(const QString &source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    return source.left(slash + 1) + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
}

// Appends to `relationships` rather than replacing it. Fails when the part cannot be opened or its
// XML is faulty.
bool readRelationships(WorkbookArchive &archive, const QString &source, std::vector<Relationship> &relationships,
                       ImportProblem &problem)
{
    const QString name = relationshipsPart(source);
    auto part = archive.openPart(name, problem);
    if (!part)
        return false;
    QXmlStreamReader &xml = part->xml;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        // External targets lie outside the archive and could not be opened as parts.
        if (attributes.value("TargetMode"_L1) == u"External")
            continue;
        relationships.push_back({attributes.value("Id"_L1).toString(), attributes.value("Type"_L1).toString(),
                                 resolveTarget(source, attributes.value("Target"_L1))});
    }
    return part->finish(problem);
}

// The relationship id of a sheet element: r:id in whichever namespace the writer used.
QString relationshipId(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (attribute.name() == u"id" && !attribute.namespaceUri().isEmpty())
            return attribute.value().toString();
    }
    return {};
}

bool readWorkbook(WorkbookArchive &archive, XlsxWorkbook &workbook, ImportProblem &problem)
{
    workbook.part = QStringLiteral("xl/workbook.xml");
    // The package relationships are optional; without them the default workbook part stays.
    if (archive.contains(QStringLiteral("_rels/.rels"))) {
        std::vector<Relationship> package;
        if (!readRelationships(archive, QString(), package, problem))
            return false;
        for (const Relationship &r : package) {
            // The first officeDocument relationship wins.
            if (r.type.endsWith(u"/officeDocument")) {
                workbook.part = r.target;
                break;
            }
        }
    }
    std::vector<std::pair<QString, QString>> sheetIds; // name, relationship id
    {
        // Scoped so the workbook part is finished and closed before its relationships part is
        // opened.
        auto part = archive.openPart(workbook.part, problem);
        if (!part)
            return false;
        QXmlStreamReader &xml = part->xml;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QXmlStreamAttributes attributes = xml.attributes();
            if (xml.name() == u"sheet") {
                sheetIds.emplace_back(attributes.value("name"_L1).toString(), relationshipId(attributes));
            } else if (xml.name() == u"workbookPr") {
                const QStringView date1904 = attributes.value("date1904"_L1);
                workbook.from1904 = date1904 == u"1" || date1904 == u"true";
            }
        }
        if (!part->finish(problem))
            return false;
    }
    std::vector<Relationship> relationships;
    // When the workbook has no relationships part, `relationships` stays empty. That is the case
    // the name-based guess for sheets below relies on.
    if (archive.contains(relationshipsPart(workbook.part))
        && !readRelationships(archive, workbook.part, relationships, problem))
        return false;
    // emplace keeps the first relationship for an id. The pointers stay valid because
    // `relationships` no longer changes.
    std::map<QString, const Relationship *> byId;
    for (const Relationship &r : relationships) {
        byId.emplace(r.id, &r);
        if (r.type.endsWith(u"/sharedStrings"))
            workbook.sharedStrings = r.target;
        else if (r.type.endsWith(u"/styles"))
            workbook.styles = r.target;
    }
    // A sheet whose id is missing from a non-empty relationship list is left out.
    for (auto &[name, id] : sheetIds) {
        const auto found = byId.find(id);
        if (found == byId.end()) {
            // Without relationships the parts follow the usual names.
            if (relationships.empty())
                workbook.sheets.push_back({name, QStringLiteral("xl/worksheets/sheet%1.xml").arg(workbook.sheets.size() + 1)});
            continue;
        }
        // Chart sheets and dialog sheets have no cells.
        if (found->second->type.endsWith(u"/worksheet"))
            workbook.sheets.push_back({name, found->second->target});
    }
    // The usual part names are tried when no relationship named these parts.
    if (workbook.sharedStrings.isEmpty() && archive.contains(QStringLiteral("xl/sharedStrings.xml")))
        workbook.sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    if (workbook.styles.isEmpty() && archive.contains(QStringLiteral("xl/styles.xml")))
        workbook.styles = QStringLiteral("xl/styles.xml");
    return true;
}

// Texts keep characters XML cannot hold as "_xHHHH_"; "_x005F_" is a kept underscore.
void decodeEscapes(QString &text)
{
    // Most texts hold no escape; these return before any copy is made.
    if (!text.contains(u"_x"))
        return;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An escape is 7 characters: "_x", 4 digits, "_". "_x0041_" becomes "A". If the 4
        // characters are not hex, the "_" is copied as it is and scanning goes on.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = QStringView(text).mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                decoded += QChar(code);
                i += 6;
                continue;
            }
        }
        decoded += text[i];
    }
    text = decoded;
}

// The text of an <si> or <is>: its <t>, or the <t> of each run, without phonetic guides.
QString richText(QXmlStreamReader &xml)
{
    // Stops at the end tag with the element's own name, so <si> and <is> both work. Runs inside
    // <r> are not skipped, so each run's <t> is added in order.
    QString text;
    const QString element = xml.name().toString();
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == element)
            break;
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"t")
            text += xml.readElementText();
        else if (xml.name() == u"rPh" || xml.name() == u"phoneticPr")
            xml.skipCurrentElement();
    }
    // Escapes are decoded once, on the joined text.
    decodeEscapes(text);
    return text;
}

// Each <si> becomes one entry, in order, so a cell's shared-text index is a position in this
// vector.
bool readSharedStrings(WorkbookArchive &archive, const QString &name, std::vector<std::string> &strings,
                       ImportProblem &problem)
{
    auto part = archive.openPart(name, problem);
    if (!part)
        return false;
    QXmlStreamReader &xml = part->xml;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"si")
            strings.push_back(richText(xml).toStdString());
    }
    return part->finish(problem);
}

// Builds one DateKind per <xf> under <cellXfs>, in order, so a cell's s attribute indexes it
// directly.
bool readStyles(WorkbookArchive &archive, const QString &name, std::vector<DateKind> &cellStyles,
                ImportProblem &problem)
{
    auto part = archive.openPart(name, problem);
    if (!part)
        return false;
    QXmlStreamReader &xml = part->xml;
    // Custom formats by id, filled from <numFmt> elements as they are met. Each <xf> looks only at
    // those read before it, and then at the built-in list.
    std::map<int, DateKind> formats;
    // Keeps the <xf> elements of cellStyleXfs out of cellStyles, so the indices match the cells'
    // s.
    bool inCellStyles = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"cellXfs")
            inCellStyles = false;
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (xml.name() == u"numFmt") {
            formats[attributes.value("numFmtId"_L1).toInt()] = dateKindOfFormatCode(attributes.value("formatCode"_L1));
        } else if (xml.name() == u"cellXfs") {
            inCellStyles = true;
        } else if (xml.name() == u"xf" && inCellStyles) {
            // A missing numFmtId reads as 0 and is looked up like any other id.
            const int id = attributes.value("numFmtId"_L1).toInt();
            const auto custom = formats.find(id);
            cellStyles.push_back(custom != formats.end() ? custom->second : dateKindOfBuiltinFormat(id));
        }
    }
    return part->finish(problem);
}

// Holds the state of one sheet's cells. lastColumn lets a cell without an r attribute follow the
// one before it.
struct SheetReader
{
    QXmlStreamReader &xml;
    SheetWriter &writer;
    const std::vector<std::string> &strings;
    const std::vector<DateKind> &cellStyles;
    bool from1904 = false;
    // Reset to 0 at each row by readRows, so a row's first unnamed cell is column 1.
    std::int64_t lastColumn = 0;
    // Reused across cells so its storage is not allocated again for every cell.
    std::string text;

    // Reads one <c> up to its end tag and hands its value, as text, to the writer. false means the
    // writer or the cell failed, with the reason already set.
    bool readCell()
    {
        const QXmlStreamAttributes attributes = xml.attributes();
        std::int64_t column = lastColumn + 1;
        std::int64_t row = 0;
        const QStringView reference = attributes.value("r"_L1);
        if (!reference.isEmpty() && !parseCellName(reference, column, row))
            return writer.fail(QStringLiteral("The cell's reference \"%1\" is not a cell name.").arg(reference));
        lastColumn = column;
        const QStringView type = attributes.value("t"_L1);
        // A missing s reads as style 0.
        const int style = attributes.value("s"_L1).toInt();
        QString value;
        bool inlineText = false;
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement && xml.name() == u"c")
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == u"v") {
                value = xml.readElementText();
            } else if (xml.name() == u"is") {
                value = richText(xml);
                inlineText = true;
            } else {
                xml.skipCurrentElement(); // the formula: its cached value is the <v>
            }
        }
        // Returns true so readRows keeps going and stops at the fault. The caller then names it
        // from the reader.
        if (xml.hasError())
            return true; // finish() reports it
        text.clear();
        if (type == u"s") {
            // A shared-text cell with no <v> is kept as an empty cell rather than rejected.
            if (value.isEmpty())
                return writer.addCell(column, {});
            bool ok = false;
            const qulonglong index = value.toULongLong(&ok);
            // Rejects values that are not a plain number as well as indices past the end, for
            // example "7" when only 5 texts were read.
            if (!ok || index >= strings.size())
                return writer.fail(QStringLiteral("The cell refers to shared text %1, which the workbook does not hold.")
                                       .arg(value),
                                   column);
            return writer.addCell(column, strings[index]);
        }
        // Inline text was already decoded by richText; the <v> of "str" and "e" cells is decoded
        // here.
        if (type == u"inlineStr" || inlineText || type == u"str" || type == u"e") {
            if (!inlineText)
                decodeEscapes(value);
            text = value.toStdString();
        } else if (type == u"b") {
            // "0" is FALSE; any other value, such as "1", is TRUE.
            text = value.isEmpty() ? "" : value == u"0" ? "FALSE" : "TRUE";
        } else if (type == u"d") {
            text = isoDateText(value);
        } else if (!value.isEmpty()) {
            const QByteArray stored = value.toUtf8();
            const std::string_view storedText(stored.constData(), std::size_t(stored.size()));
            // A cell with s="2" takes cellStyles[2]. A negative s, or one past the end, counts as
            // no date.
            const DateKind kind = style >= 0 && std::size_t(style) < cellStyles.size() ? cellStyles[std::size_t(style)]
                                                                                      : DateKind::None;
            text = numberText(storedText);
            if (text.empty())
                text = storedText; // not a number after all: kept as the file has it
            else if (kind != DateKind::None)
                text = serialDateText(value.toDouble(), kind, from1904);
        }
        return writer.addCell(column, text);
    }
};


enum class Rows { Done, Failed, Cancelled };

// Reads the rows the XML holds into the reader's writer, asking `keepGoing` every few thousand
// rows; an XML fault ends it as Done, for the caller to name.
Rows readRows(QXmlStreamReader &xml, SheetReader &reader, const std::function<bool()> &keepGoing)
{
    SheetWriter &writer = reader.writer;
    bool inRow = false;
    std::int64_t rowsRead = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            if (!writer.endRow())
                return Rows::Failed;
            inRow = false;
            // ++rowsRead runs only when keepGoing is set; the check comes every
            // kRowsPerProgressStep closed rows.
            if (keepGoing && ++rowsRead % kRowsPerProgressStep == 0 && !keepGoing())
                return Rows::Cancelled;
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            std::int64_t row = writer.row() + 1;
            const QStringView number = xml.attributes().value("r"_L1);
            if (!number.isEmpty()) {
                bool valid = false;
                row = number.toLongLong(&valid);
                if (!valid || row < 1) {
                    writer.fail(QStringLiteral("The row number \"%1\" is not a number from 1.").arg(number));
                    return Rows::Failed;
                }
            }
            if (!writer.beginRow(row))
                return Rows::Failed;
            inRow = true;
            // Cells without r in this row count again from column 1.
            reader.lastColumn = 0;
        } else if (xml.name() == u"c") {
            if (!inRow) {
                writer.fail(QStringLiteral("The sheet has a cell outside its rows."));
                return Rows::Failed;
            }
            if (!reader.readCell())
                return Rows::Failed;
        }
    }
    // Reached both at the end and on an XML fault; callers tell them apart with hasError().
    return Rows::Done;
}

// The parts shared read-only by every piece of a sheet. The vectors belong to readXlsxSheet and
// live beyond all the threads.
struct SheetData
{
    const std::vector<std::string> &strings;
    const std::vector<DateKind> &cellStyles;
    bool from1904 = false;
};

// Sheets from 4 MB of XML are read in pieces; up to 256 MB, since the whole part is held.
constexpr std::int64_t kPiecesFrom = std::int64_t(4) << 20;
// 4 << 20 is 4194304 bytes and 256 << 20 is 268435456, both going by the archive's claimed size.
constexpr std::int64_t kPiecesUpTo = std::int64_t(256) << 20;

// The row number in the tag that starts at `at` ("<row r=\"12\" ..."); 0 when it has none.
std::int64_t rowNumberAt(const QByteArray &bytes, qsizetype at)
{
    // For "<row r=\"12\" spans=\"1:3\">" this gives 12. For r=12 without quotes, a space before
    // "=", or a missing ">", it gives 0.
    const qsizetype close = bytes.indexOf('>', at);
    if (close < 0)
        return 0;
    const QByteArrayView tag(bytes.constData() + at, close - at);
    for (qsizetype i = tag.indexOf(" r="); i >= 0; i = tag.indexOf(" r=", i + 1)) {
        const qsizetype open = i + 3;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\''))
            continue;
        std::int64_t row = 0;
        qsizetype d = open + 1;
        // At most 9 digits are read, and the matching quote must follow right after them, or the
        // result is 0.
        for (; d < tag.size() && tag[d] >= '0' && tag[d] <= '9' && d - open < 10; ++d)
            row = row * 10 + (tag[d] - '0');
        return d < tag.size() && tag[d] == tag[open] ? row : 0;
    }
    return 0;
}

// Reads the rows of a whole sheet's XML in pieces cut before row tags, one thread each, and
// joins their grids. Nothing when the sheet cannot be cut so (rows without numbers, another
// encoding) or a piece meets a fault: the caller then reads it whole. False on cancel.
std::optional<bool> readInPieces(const QByteArray &bytes, const SheetData &data, CellGrid &grid,
                                 const ImportProgress &progress, std::int64_t total, const WorkbookLimits &limits)
{
    // The tag searches below work on bytes and need an ASCII-compatible encoding, so a UTF-16
    // byte-order mark rules them out.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return std::nullopt;
    // The root element's name and namespaces and the sheetData tag, to start each piece with.
    QString rootName;
    QString sheetDataName;
    QString declarations;
    {
        // Only the first 1 MiB is parsed to find the root and the sheetData tag, without copying
        // the bytes.
        QXmlStreamReader head(QByteArray::fromRawData(bytes.constData(), std::min<qsizetype>(bytes.size(), 1 << 20)));
        while (!head.atEnd() && sheetDataName.isEmpty()) {
            if (head.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (rootName.isEmpty()) {
                rootName = head.qualifiedName().toString();
                for (const QXmlStreamNamespaceDeclaration &d : head.namespaceDeclarations()) {
                    // Each declaration is copied into the head of every later piece, so prefixes
                    // there resolve as in the file. toHtmlEscaped keeps the URI valid inside
                    // quotes.
                    declarations += d.prefix().isEmpty() ? QStringLiteral(" xmlns=\"%1\"").arg(d.namespaceUri().toString().toHtmlEscaped())
                                                         : QStringLiteral(" xmlns:%1=\"%2\"").arg(d.prefix().toString(), d.namespaceUri().toString().toHtmlEscaped());
                }
            }
            if (head.name() == u"sheetData")
                sheetDataName = head.qualifiedName().toString();
        }
    }
    if (sheetDataName.isEmpty())
        return std::nullopt;
    const QByteArray sheetDataTag = "<" + sheetDataName.toUtf8();
    // chopped(9) removes "sheetData", leaving the prefix: "x:sheetData" gives "<x:row", and
    // "sheetData" gives "<row".
    const QByteArray rowTag = "<" + sheetDataName.chopped(9).toUtf8() + "row";
    const qsizetype sheetStart = bytes.indexOf(sheetDataTag);
    // The last closing tag, so the cuts stay inside the sheet's data.
    const qsizetype sheetEnd = bytes.lastIndexOf("</" + sheetDataName.toUtf8());
    if (sheetStart < 0 || sheetEnd <= sheetStart)
        return std::nullopt;

    // At most 8 pieces; readXlsxSheet only gets here with more than one core.
    const int pieces = int(std::min(8u, std::thread::hardware_concurrency()));
    std::vector<qsizetype> starts = {0};
    std::vector<std::int64_t> firstRows = {1};
    for (int k = 1; k < pieces; ++k) {
        // With sheetStart 100, sheetEnd 8000100 and 4 pieces, the spacing is 2000000, so cut k = 1
        // looks from byte 2000100.
        qsizetype at = sheetStart + (sheetEnd - sheetStart) / pieces * k;
        for (at = bytes.indexOf(rowTag, at); at >= 0 && at < sheetEnd; at = bytes.indexOf(rowTag, at + 1)) {
            const char next = at + rowTag.size() < bytes.size() ? bytes[at + rowTag.size()] : '\0';
            // Only a real row tag ends the search, not a longer name that starts with "row".
            if (next == ' ' || next == '>' || next == '/' || next == '\t' || next == '\r' || next == '\n')
                break;
        }
        // No row tag after this point, or the same one as the last cut, means this cut is skipped
        // and there is one piece fewer.
        if (at < 0 || at >= sheetEnd || at <= starts.back())
            continue;
        const std::int64_t row = rowNumberAt(bytes, at);
        // A cut row must have a number above the one before it. A row with no number gives 0,
        // which also fails this test.
        if (row <= firstRows.back())
            return std::nullopt;
        starts.push_back(at);
        firstRows.push_back(row);
    }
    if (starts.size() < 2)
        return std::nullopt;
    // Piece 0 starts with the file's own head. Every later piece gets this made-up head, so its
    // <row> elements parse inside sheetData.
    const QByteArray pieceHead = "<" + rootName.toUtf8() + declarations.toUtf8() + ">" + sheetDataTag + ">";

    struct Piece
    {
        CellGrid grid;
        ImportProblem problem;
        // Failed until the piece is read, so a piece that never ran cannot pass the checks below.
        Rows rows = Rows::Failed;
        bool wellFormed = false;
        std::int64_t lastRow = 0;
        std::int64_t cells = 0;
    };
    std::vector<Piece> read(starts.size());
    std::atomic<bool> cancelled = false;
    // Each thread writes only its own read[k]. The bytes and `data` are only read, and `cancelled`
    // is the only shared state that is written.
    auto readPiece = [&](std::size_t k) {
        Piece &piece = read[k];
        QXmlStreamReader xml;
        if (k > 0)
            xml.addData(pieceHead);
        const qsizetype end = k + 1 < starts.size() ? starts[k + 1] : bytes.size();
        xml.addData(QByteArray::fromRawData(bytes.constData() + starts[k], end - starts[k]));
        SheetWriter writer(piece.grid, limits, piece.problem);
        writer.startAt(firstRows[k]);
        SheetReader reader{xml, writer, data.strings, data.cellStyles, data.from1904, 0, {}};
        // Piece 0's bytes times the piece count estimate the whole. With 100 MB in total, 4 pieces
        // and piece 0 holding 25 MB, 12.5 MB into piece 0 reports 10 + 12.5 × 90 / 100 = 21.25 MB.
        const std::int64_t share = (end - starts[k]) * std::int64_t(starts.size());
        const std::function<bool()> keepGoing = [&] {
            // Only piece 0 calls progress; the other pieces only read `cancelled` and stop at
            // their next check.
            if (k == 0 && progress && !progress(total / 10 + xml.characterOffset() * (total - total / 10) / std::max<std::int64_t>(share, 1), total))
                cancelled = true;
            return !cancelled;
        };
        piece.rows = readRows(xml, reader, keepGoing);
        // Every piece but the last ends inside the sheet's data.
        piece.wellFormed = !xml.hasError()
                           || (k + 1 < starts.size() && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError);
        piece.lastRow = writer.row();
        piece.cells = writer.cells();
    };
    {
        std::vector<std::thread> threads;
        // Piece 0 runs on this thread, so the progress callback is never called from another
        // thread.
        for (std::size_t k = 1; k < starts.size(); ++k)
            threads.emplace_back(readPiece, k);
        readPiece(0);
        for (std::thread &t : threads)
            t.join();
    }
    if (cancelled)
        return false;
    std::int64_t cells = 0;
    std::int64_t text = 0;
    for (std::size_t k = 0; k < read.size(); ++k) {
        // A failed or faulty piece, or one whose rows reach into the next piece's first row, makes
        // the whole sheet be read again by one reader.
        if (read[k].rows != Rows::Done || !read[k].wellFormed || (k > 0 && read[k - 1].lastRow >= firstRows[k]))
            return std::nullopt;
        cells += read[k].cells;
        text += std::int64_t(read[k].grid.textBytes());
    }
    // Each piece checked the limits only on its own share, so the sums are checked here. Going
    // over is left to the whole read, whose writer reports it at the right cell.
    if (cells > limits.cells || text > limits.textBytes)
        return std::nullopt;
    CellGrid joined = std::move(read[0].grid);
    joined.reserve(std::size_t(text), std::size_t(cells), std::size_t(read.back().lastRow));
    for (std::size_t k = 1; k < read.size(); ++k) {
        const CellGrid &piece = read[k].grid;
        if (piece.rowCount() == 0)
            continue;
        // Fills the gap before a piece with empty rows. With 10 rows joined and a piece starting
        // at row 14, rows 11 to 13 are added, so the piece's first row lands as row 14.
        while (joined.rowCount() < firstRows[k] - 1)
            joined.endRow(joined.rowCount() + 1);
        for (int r = 0; r < piece.rowCount(); ++r) {
            for (int c = 0; c < piece.cellCount(r); ++c)
                joined.addCell(piece.cell(r, c));
            joined.endRow(piece.sourceLine(r));
        }
    }
    grid = std::move(joined);
    // The grid is already stored, but a cancel here still returns false.
    if (progress && !progress(total, total))
        return false;
    return true;
}

} // namespace

// Lists only the sheets that hold cells, so chart and dialog sheets are left out.
QStringList xlsxSheets(WorkbookArchive &archive, ImportProblem &problem)
{
    XlsxWorkbook workbook;
    if (!readWorkbook(archive, workbook, problem))
        return {};
    QStringList names;
    for (const XlsxSheet &sheet : workbook.sheets)
        names << sheet.name;
    if (names.isEmpty())
        problem.reason = QStringLiteral("The workbook has no sheets.");
    return names;
}

bool readXlsxSheet(WorkbookArchive &archive, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                   const ImportProgress &progress, const WorkbookLimits &limits)
{
    XlsxWorkbook workbook;
    if (!readWorkbook(archive, workbook, problem))
        return false;
    if (workbook.sheets.empty()) {
        problem.reason = QStringLiteral("The workbook has no sheets.");
        return false;
    }
    // An empty sheet name takes the first sheet.
    const XlsxSheet *chosen = &workbook.sheets.front();
    if (!sheet.isEmpty()) {
        chosen = nullptr;
        for (const XlsxSheet &s : workbook.sheets) {
            if (s.name == sheet) {
                chosen = &s;
                break;
            }
        }
        if (!chosen) {
            problem.reason = QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet);
            return false;
        }
    }
    std::vector<std::string> strings;
    // Shared texts and styles are optional. Without them, cells that name a shared text fail, and
    // no number is shown as a date.
    if (!workbook.sharedStrings.isEmpty() && archive.contains(workbook.sharedStrings)
        && !readSharedStrings(archive, workbook.sharedStrings, strings, problem))
        return false;
    std::vector<DateKind> cellStyles;
    if (!workbook.styles.isEmpty() && archive.contains(workbook.styles)
        && !readStyles(archive, workbook.styles, cellStyles, problem))
        return false;

    auto part = archive.openPart(chosen->part, problem);
    if (!part)
        return false;
    const SheetData data{strings, cellStyles, workbook.from1904};
    // The pieced read is tried only for claimed sizes from 4 MiB up to 256 MiB, and only with more
    // than one core. Everything else streams straight from the part below.
    if (part->claimedSize() >= kPiecesFrom && part->claimedSize() <= kPiecesUpTo && std::thread::hardware_concurrency() > 1) {
        // A large sheet is unpacked whole and its rows read on every core.
        QByteArray bytes;
        // The reserve trusts the claimed size, which kPiecesUpTo keeps at no more than 256 MiB.
        bytes.reserve(qsizetype(part->claimedSize()));
        char chunk[1 << 16];
        for (qint64 n; (n = part->read(chunk, sizeof chunk)) > 0;) {
            bytes.append(chunk, qsizetype(n));
            // True just after each 4 MiB (1 << 22) boundary is crossed. Unpacking takes the first
            // tenth of the progress.
            if (progress && bytes.size() % (1 << 22) < qsizetype(sizeof chunk)
                && !progress(part->unpacked() / 10, part->claimedSize())) {
                problem = {};
                return false;
            }
        }
        if (!part->finish(problem))
            return false;
        const std::optional<bool> read = readInPieces(bytes, data, grid, progress, part->claimedSize(), limits);
        if (read) {
            // false from readInPieces is a cancel, shown with an empty reason.
            if (!*read)
                problem = {};
            return *read;
        }
        // Not to be cut (or a fault in it, which one reader over the whole names exactly).
        QXmlStreamReader xml(bytes);
        CellGrid whole;
        SheetWriter writer(whole, limits, problem);
        // Reads from the bytes already unpacked, so the archive is not opened a second time.
        SheetReader reader{xml, writer, data.strings, data.cellStyles, data.from1904, 0, {}};
        std::function<bool()> keepGoing;
        if (progress)
            keepGoing = [&] {
                // The first tenth went to unpacking; the rest follows the reader's offset, 9/10 of
                // it.
                return progress(part->claimedSize() / 10 + xml.characterOffset() * 9 / 10, part->claimedSize());
            };
        const Rows rows = readRows(xml, reader, keepGoing);
        if (rows == Rows::Cancelled)
            problem = {};
        if (rows != Rows::Done)
            return false;
        // readRows returns Done on an XML fault too, so the fault is found here, named with the
        // part.
        if (xml.hasError()) {
            problem.reason = xmlFaultText(chosen->part, xml);
            return false;
        }
        if (progress && !progress(part->claimedSize(), part->claimedSize())) {
            problem = {};
            return false;
        }
        // The grid is only replaced after a full success, so a failed read leaves `grid`
        // unchanged.
        grid = std::move(whole);
        return true;
    }
    SheetWriter writer(grid, limits, problem);
    SheetReader reader{part->xml, writer, data.strings, data.cellStyles, data.from1904, 0, {}};
    std::function<bool()> keepGoing;
    if (progress)
        keepGoing = [&] { return progress(part->unpacked(), part->claimedSize()); };
    const Rows rows = readRows(part->xml, reader, keepGoing);
    if (rows == Rows::Cancelled) {
        problem = {};
        return false;
    }
    // finish() reports XML and archive faults that ended readRows as Done.
    if (rows == Rows::Failed || !part->finish(problem))
        return false;
    if (progress && !progress(part->unpacked(), part->claimedSize())) {
        problem = {};
        return false;
    }
    return true;
}

} // namespace quarvel::workbook
