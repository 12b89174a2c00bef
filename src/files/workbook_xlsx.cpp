// .xlsx: the package's relationships lead from _rels/.rels to the workbook part, whose own
// relationships name each sheet's part, the shared texts and the styles.

#include "files/workbook_archive.h"
#include "files/workbook_formats.h"
#include "files/workbook_sheet.h"
#include "files/workbook_values.h"

#include <QDir>

#include <map>
#include <string>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace quarvel::workbook {

namespace {

struct Relationship
{
    QString id;
    QString type;
    QString target; // the part's name in the archive
};

struct XlsxSheet
{
    QString name;
    QString part;
};

struct XlsxWorkbook
{
    QString part;
    std::vector<XlsxSheet> sheets;
    QString sharedStrings;
    QString styles;
    bool from1904 = false;
};

// Where a relationship of `source` points: absolute targets start at the archive's root,
// others from the source part's folder.
QString resolveTarget(const QString &source, QStringView target)
{
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1).toString());
    const qsizetype slash = source.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : source.left(slash + 1);
    return QDir::cleanPath(folder + target.toString());
}

QString relationshipsPart(const QString &source)
{
    const qsizetype slash = source.lastIndexOf(u'/');
    return source.left(slash + 1) + QStringLiteral("_rels/") + source.mid(slash + 1) + QStringLiteral(".rels");
}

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
    if (archive.contains(QStringLiteral("_rels/.rels"))) {
        std::vector<Relationship> package;
        if (!readRelationships(archive, QString(), package, problem))
            return false;
        for (const Relationship &r : package) {
            if (r.type.endsWith(u"/officeDocument")) {
                workbook.part = r.target;
                break;
            }
        }
    }
    std::vector<std::pair<QString, QString>> sheetIds; // name, relationship id
    {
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
    if (archive.contains(relationshipsPart(workbook.part))
        && !readRelationships(archive, workbook.part, relationships, problem))
        return false;
    std::map<QString, const Relationship *> byId;
    for (const Relationship &r : relationships) {
        byId.emplace(r.id, &r);
        if (r.type.endsWith(u"/sharedStrings"))
            workbook.sharedStrings = r.target;
        else if (r.type.endsWith(u"/styles"))
            workbook.styles = r.target;
    }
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
    if (workbook.sharedStrings.isEmpty() && archive.contains(QStringLiteral("xl/sharedStrings.xml")))
        workbook.sharedStrings = QStringLiteral("xl/sharedStrings.xml");
    if (workbook.styles.isEmpty() && archive.contains(QStringLiteral("xl/styles.xml")))
        workbook.styles = QStringLiteral("xl/styles.xml");
    return true;
}

// Texts keep characters XML cannot hold as "_xHHHH_"; "_x005F_" is a kept underscore.
void decodeEscapes(QString &text)
{
    if (!text.contains(u"_x"))
        return;
    QString decoded;
    decoded.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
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
    decodeEscapes(text);
    return text;
}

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

bool readStyles(WorkbookArchive &archive, const QString &name, std::vector<DateKind> &cellStyles,
                ImportProblem &problem)
{
    auto part = archive.openPart(name, problem);
    if (!part)
        return false;
    QXmlStreamReader &xml = part->xml;
    std::map<int, DateKind> formats;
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
            const int id = attributes.value("numFmtId"_L1).toInt();
            const auto custom = formats.find(id);
            cellStyles.push_back(custom != formats.end() ? custom->second : dateKindOfBuiltinFormat(id));
        }
    }
    return part->finish(problem);
}

struct SheetReader
{
    QXmlStreamReader &xml;
    SheetWriter &writer;
    const std::vector<std::string> &strings;
    const std::vector<DateKind> &cellStyles;
    bool from1904 = false;
    std::int64_t lastColumn = 0;
    std::string text;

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
        if (xml.hasError())
            return true; // finish() reports it
        text.clear();
        if (type == u"s") {
            if (value.isEmpty())
                return writer.addCell(column, {});
            bool ok = false;
            const qulonglong index = value.toULongLong(&ok);
            if (!ok || index >= strings.size())
                return writer.fail(QStringLiteral("The cell refers to shared text %1, which the workbook does not hold.")
                                       .arg(value),
                                   column);
            return writer.addCell(column, strings[index]);
        }
        if (type == u"inlineStr" || inlineText || type == u"str" || type == u"e") {
            if (!inlineText)
                decodeEscapes(value);
            text = value.toStdString();
        } else if (type == u"b") {
            text = value.isEmpty() ? "" : value == u"0" ? "FALSE" : "TRUE";
        } else if (type == u"d") {
            text = isoDateText(value);
        } else if (!value.isEmpty()) {
            const QByteArray stored = value.toUtf8();
            const std::string_view storedText(stored.constData(), std::size_t(stored.size()));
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

} // namespace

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
    SheetWriter writer(grid, limits, problem);
    SheetReader reader{part->xml, writer, strings, cellStyles, workbook.from1904, 0, {}};
    QXmlStreamReader &xml = part->xml;
    bool inRow = false;
    std::int64_t rowsRead = 0;
    bool ok = true;
    while (ok && !xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            ok = writer.endRow();
            inRow = false;
            if (progress && ++rowsRead % kRowsPerProgressStep == 0 && !progress(part->unpacked(), part->claimedSize())) {
                problem = {};
                return false;
            }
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
                if (!valid || row < 1)
                    return writer.fail(QStringLiteral("The row number \"%1\" is not a number from 1.").arg(number));
            }
            ok = writer.beginRow(row);
            inRow = true;
            reader.lastColumn = 0;
        } else if (xml.name() == u"c") {
            if (!inRow)
                return writer.fail(QStringLiteral("The sheet has a cell outside its rows."));
            ok = reader.readCell();
        }
    }
    if (!ok)
        return false;
    if (!part->finish(problem))
        return false;
    if (progress && !progress(part->unpacked(), part->claimedSize())) {
        problem = {};
        return false;
    }
    return true;
}

} // namespace quarvel::workbook
