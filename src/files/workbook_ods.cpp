// .ods: content.xml holds every sheet as a table:table; rows and cells may stand for many with
// their repeat counts.

#include "files/workbook_archive.h"
#include "files/workbook_formats.h"
#include "files/workbook_sheet.h"
#include "files/workbook_values.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace quarvel::workbook {

namespace {

const QString kContent = QStringLiteral("content.xml");
constexpr QLatin1StringView kOfficeNs("urn:oasis:names:tc:opendocument:xmlns:office:1.0");
constexpr QLatin1StringView kTableNs("urn:oasis:names:tc:opendocument:xmlns:table:1.0");
constexpr QLatin1StringView kTextNs("urn:oasis:names:tc:opendocument:xmlns:text:1.0");
// A cell of a spreadsheet holds far less; this only keeps "text:s" repeats from filling memory.
constexpr qsizetype kMaxCellText = 1 << 20;

// Both the local name and the namespace URI must match; an element of the same name in another
// namespace does not count.
bool is(const QXmlStreamReader &xml, QLatin1StringView ns, QStringView name)
{
    return xml.name() == name && xml.namespaceUri() == ns;
}

// A missing or unreadable count is 1. Others are clamped to 1..2^30, so "0" or "-4" gives 1 and
// "5000000000" gives 1073741824.
std::int64_t repeatCount(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    const QStringView text = attributes.value(kTableNs, name);
    if (text.isEmpty())
        return 1;
    bool ok = false;
    const qlonglong count = text.toLongLong(&ok);
    return ok ? std::clamp<std::int64_t>(count, 1, std::int64_t(1) << 30) : 1;
}

// Reads rows of one table from the shared XML reader into the SheetWriter. readRow must be called
// with the reader on a table:table-row start element, and returns with it on that row's end
// element.
class TableReader
{
public:
    TableReader(QXmlStreamReader &xml, SheetWriter &writer) : m_xml(xml), m_writer(writer) {}

    bool readRow()
    {
        // The row's own attributes are read first, before readNext moves off its start element.
        const std::int64_t rowRepeat = repeatCount(m_xml.attributes(), "number-rows-repeated"_L1);
        // The writer keeps the row count, so each row read is written right after the last one
        // written.
        if (!m_writer.beginRow(m_writer.row() + 1))
            return false;
        std::int64_t column = 1;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                break; // the row's end
            if (token != QXmlStreamReader::StartElement)
                continue;
            // Covered cells, hidden under a merged cell, still take their columns, so later cells
            // keep their places. A cell at column 2 with repeat 3 fills columns 2 to 4, and the
            // next cell starts at 5.
            if (is(m_xml, kTableNs, u"table-cell") || is(m_xml, kTableNs, u"covered-table-cell")) {
                const std::int64_t repeat = repeatCount(m_xml.attributes(), "number-columns-repeated"_L1);
                if (!readCellText(column))
                    return false;
                if (!m_writer.addCell(column, m_text, repeat))
                    return false;
                column += repeat;
            } else {
                // Any other child is skipped whole, so none of its end elements is taken for the
                // row's end.
                m_xml.skipCurrentElement();
            }
        }
        return m_writer.endRow(rowRepeat);
    }

private:
    // The cell's value as the sheet shows it; the reader ends after the cell.
    bool readCellText(std::int64_t column)
    {
        // Every value is taken from the attributes of the cell's start element, before the reader
        // moves inside it.
        const QXmlStreamAttributes attributes = m_xml.attributes();
        const QStringView type = attributes.value(kOfficeNs, "value-type"_L1);
        m_text.clear();
        if (type == u"float" || type == u"percentage" || type == u"currency") {
            m_text = numberText(attributes.value(kOfficeNs, "value"_L1).toUtf8().toStdString());
        } else if (type == u"date") {
            m_text = isoDateText(attributes.value(kOfficeNs, "date-value"_L1));
        } else if (type == u"time") {
            m_text = isoDurationText(attributes.value(kOfficeNs, "time-value"_L1));
        } else if (type == u"boolean") {
            const QStringView value = attributes.value(kOfficeNs, "boolean-value"_L1);
            // Only "true" or "1" gives TRUE; any other value, a missing one included, gives FALSE.
            m_text = value == u"true" || value == u"1" ? "TRUE" : "FALSE";
        } else if (attributes.hasAttribute(kOfficeNs, "string-value"_L1)) {
            m_text = attributes.value(kOfficeNs, "string-value"_L1).toString().toStdString();
        }
        // A value found in the attributes makes the paragraphs unneeded, and skipping leaves the
        // reader after the cell. An empty string-value falls through to the paragraphs.
        if (!m_text.empty()) {
            m_xml.skipCurrentElement();
            return true;
        }
        // A string, or a value whose attribute is missing: the paragraphs the cell shows.
        QString shown;
        int paragraphs = 0;
        while (!m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement)
                break;
            if (token != QXmlStreamReader::StartElement)
                continue;
            if (is(m_xml, kTextNs, u"p") || is(m_xml, kTextNs, u"h")) {
                // Paragraphs are joined by LF: "a" and "b" give "a\nb".
                if (paragraphs++ > 0)
                    shown += u'\n';
                if (!readParagraph(shown))
                    return m_writer.fail(QStringLiteral("The cell's text is longer than %L1 characters.").arg(kMaxCellText),
                                         column);
            } else {
                m_xml.skipCurrentElement(); // notes, drawings, a table inside the cell
            }
        }
        m_text = shown.toStdString();
        return true;
    }

    bool readParagraph(QString &shown)
    {
        // Depth counts open elements, starting at 1 for the paragraph itself. The loop ends at the
        // paragraph's end element, and nested spans are read through.
        int depth = 1;
        while (depth > 0 && !m_xml.atEnd()) {
            const QXmlStreamReader::TokenType token = m_xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::Characters) {
                shown += m_xml.text();
            } else if (token == QXmlStreamReader::StartElement) {
                if (is(m_xml, kTextNs, u"s")) {
                    bool ok = false;
                    // text:c is the number of spaces. Without it one space is added. The clamp to
                    // kMaxCellText + 1 lets the size check catch a huge count before any string is
                    // built; c="5" adds five spaces.
                    const qsizetype count = m_xml.attributes().value(kTextNs, "c"_L1).toLongLong(&ok);
                    const qsizetype spaces = ok ? std::clamp<qsizetype>(count, 0, kMaxCellText + 1) : 1;
                    if (shown.size() + spaces > kMaxCellText)
                        return false;
                    shown += QString(spaces, u' ');
                    m_xml.skipCurrentElement();
                } else if (is(m_xml, kTextNs, u"tab")) {
                    shown += u'\t';
                    m_xml.skipCurrentElement();
                } else if (is(m_xml, kTextNs, u"line-break")) {
                    shown += u'\n';
                    m_xml.skipCurrentElement();
                } else if (is(m_xml, kOfficeNs, u"annotation") || is(m_xml, kTextNs, u"note")) {
                    m_xml.skipCurrentElement();
                } else {
                    ++depth; // spans and links show their text
                }
            }
            // The length is checked after every token, since a long text run can pass the cap as
            // well as spaces can.
            if (shown.size() > kMaxCellText)
                return false;
        }
        return true;
    }

    QXmlStreamReader &m_xml;
    SheetWriter &m_writer;
    std::string m_text;
};

} // namespace

// Lists every table:table name in content.xml in document order, skipping each table's content.
// The whole part is read, so finish checks its checksum too. A clean read with no tables sets the
// "no sheets" reason.
QStringList odsSheets(WorkbookArchive &archive, ImportProblem &problem)
{
    auto part = archive.openPart(kContent, problem);
    if (!part)
        return {};
    QStringList names;
    QXmlStreamReader &xml = part->xml;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && is(xml, kTableNs, u"table")) {
            names << xml.attributes().value(kTableNs, "name"_L1).toString();
            xml.skipCurrentElement();
        }
    }
    if (!part->finish(problem))
        return {};
    if (names.isEmpty())
        problem.reason = QStringLiteral("The workbook has no sheets.");
    return names;
}

// Reads the named sheet, or the first one when sheet is empty. Reading stops after that table, so
// finish may only close the part without checking its checksum.
bool readOdsSheet(WorkbookArchive &archive, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, const WorkbookLimits &limits)
{
    auto part = archive.openPart(kContent, problem);
    if (!part)
        return false;
    QXmlStreamReader &xml = part->xml;
    SheetWriter writer(grid, limits, problem);
    TableReader reader(xml, writer);
    bool found = false;
    while (!found && !xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || !is(xml, kTableNs, u"table"))
            continue;
        if (!sheet.isEmpty() && xml.attributes().value(kTableNs, "name"_L1) != sheet) {
            xml.skipCurrentElement();
            continue;
        }
        found = true;
        // Row groups, header rows and table-rows wrappers are entered rather than skipped, so
        // their rows are read as the table's own. Columns and other children are skipped whole.
        int depth = 1;
        std::int64_t rowsRead = 0;
        while (depth > 0 && !xml.atEnd()) {
            const QXmlStreamReader::TokenType token = xml.readNext();
            if (token == QXmlStreamReader::EndElement) {
                --depth;
            } else if (token == QXmlStreamReader::StartElement) {
                if (is(xml, kTableNs, u"table-row")) {
                    if (!reader.readRow())
                        return false;
                    // Every 4096 rows, progress gets the bytes unpacked so far against the size
                    // the header claims. False from it means Cancel, and the cleared problem keeps
                    // a Cancel from being shown as a fault.
                    if (progress && ++rowsRead % kRowsPerProgressStep == 0
                        && !progress(part->unpacked(), part->claimedSize())) {
                        problem = {};
                        return false;
                    }
                } else if (is(xml, kTableNs, u"table-row-group") || is(xml, kTableNs, u"table-header-rows")
                           || is(xml, kTableNs, u"table-rows")) {
                    ++depth;
                } else {
                    xml.skipCurrentElement();
                }
            }
        }
    }
    // finish runs before the found check, so a cap, broken XML or a bad checksum is reported
    // rather than a missing sheet.
    if (!part->finish(problem))
        return false;
    if (!found) {
        problem.reason = sheet.isEmpty() ? QStringLiteral("The workbook has no sheets.")
                                         : QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet);
        return false;
    }
    // A last progress call at the end can still cancel the import, with the problem cleared as
    // before.
    if (progress && !progress(part->unpacked(), part->claimedSize())) {
        problem = {};
        return false;
    }
    return true;
}

} // namespace quarvel::workbook
