/*
 * Builds the bytes of spreadsheet files in memory for tests: zip archives whose entries are given
 * as text or raw bytes. Xlsx and odsOf assemble the fixed package parts around the sheet XML a
 * test supplies, then hand the list to zipOf. deflated and zipWithClaimedSize work as a pair: the
 * first produces raw deflate data plus its CRC and unpacked size, and the second stores that data
 * as an entry whose header may declare any unpacked size. deflated can describe a very large text
 * while only ever holding one copy of its repeated unit.
 */
#pragma once

// Workbooks built by the tests: zip archives written with QuaZip from XML parts given as text,
// in the layouts .xlsx and .ods files have.

#include <QBuffer>
#include <QByteArray>
#include <QString>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <zlib.h>

#include <utility>
#include <vector>

namespace quarvel::test {

struct ZipEntry
{
    QString name;
    QByteArray data;
};

// The inner braces destroy QuaZip before buffer.data() is read. Auto-close is turned off so that
// closing the archive leaves the QBuffer open. Entries are written in the order given, each at
// `level`.
inline QByteArray zipOf(const std::vector<ZipEntry> &entries, int level = Z_DEFAULT_COMPRESSION)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QuaZip zip(&buffer);
        zip.setAutoClose(false);
        zip.open(QuaZip::mdCreate);
        for (const ZipEntry &entry : entries) {
            QuaZipFile file(&zip);
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name), nullptr, 0, Z_DEFLATED, level);
            file.write(entry.data);
            file.close();
        }
        zip.close();
    }
    return buffer.data();
}

// An entry whose header claims `claimedSize` unpacked bytes whatever `deflated` unpacks to.
inline QByteArray zipWithClaimedSize(std::vector<ZipEntry> entries, const ZipEntry &raw, quint32 crc,
                                     ulong claimedSize)
{
    // Ordinary entries are stored first at the default level, and the raw entry comes last.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QuaZip zip(&buffer);
        zip.setAutoClose(false);
        zip.open(QuaZip::mdCreate);
        for (const ZipEntry &entry : entries) {
            QuaZipFile file(&zip);
            file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry.name));
            file.write(entry.data);
            file.close();
        }
        QuaZipNewInfo info(raw.name);
        // The header declares this size, whatever inflating `raw.data` actually gives.
        info.uncompressedSize = claimedSize;
        QuaZipFile file(&zip);
        // The final true opens the entry in raw mode, so `raw.data` is stored as already-deflated
        // bytes under the given CRC and is not compressed again.
        file.open(QIODevice::WriteOnly, info, nullptr, crc, Z_DEFLATED, Z_DEFAULT_COMPRESSION, true);
        file.write(raw.data);
        file.close();
        zip.close();
    }
    return buffer.data();
}

// The result of deflated(), in the form zipWithClaimedSize takes: raw deflate bytes, the CRC-32 of
// the unpacked text and its length.
struct Deflated
{
    QByteArray data;
    quint32 crc = 0;
    ulong size = 0; // unpacked
};

// Raw deflate of `head`, then `repeat` copies of `unit`, then `tail`, made without holding the
// whole text.
inline Deflated deflated(const QByteArray &head, const QByteArray &unit, qint64 repeat, const QByteArray &tail,
                         int level = 9)
{
    z_stream stream{};
    // A negative window size makes zlib emit raw deflate with no zlib header or trailer, which is
    // the form a zip entry stores.
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
    QByteArray out;
    // crc32 with a null buffer gives zlib's starting CRC value. The CRC is then extended over each
    // piece in the order it is fed.
    uLong crc = crc32(0, nullptr, 0);
    char chunk[1 << 16];
    auto feed = [&](const QByteArray &bytes, int flush) {
        crc = crc32(crc, reinterpret_cast<const Bytef *>(bytes.constData()), uInt(bytes.size()));
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
        stream.avail_in = uInt(bytes.size());
        // deflate is called again while it fills the whole 64 KiB chunk, because a full chunk can
        // mean more output is pending. Under Z_FINISH the loop ends once the stream is finished
        // and the chunk is left partly empty.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk);
            stream.avail_out = sizeof chunk;
            deflate(&stream, flush);
            out.append(chunk, qsizetype(sizeof chunk - stream.avail_out));
        } while (stream.avail_out == 0);
    };
    feed(head, Z_NO_FLUSH);
    // Each copy of `unit` is fed on its own, so memory stays at one unit plus the compressed
    // output.
    for (qint64 i = 0; i < repeat; ++i)
        feed(unit, Z_NO_FLUSH);
    feed(tail, Z_FINISH);
    deflateEnd(&stream);
    // The unpacked size is worked out, not counted. For example, a 10-byte head, a 4-byte unit
    // repeated 1000 times and a 5-byte tail give 4015.
    return {out, quint32(crc), ulong(head.size() + unit.size() * repeat + tail.size())};
}

struct XlsxSheet
{
    QString name;
    QString sheetData; // the rows, inside <sheetData>
};

// A minimal .xlsx: one worksheet part per sheet, plus workbook, relationships, shared strings and
// styles.
struct Xlsx
{
    std::vector<XlsxSheet> sheets;
    // Each entry is inserted raw between <si> tags, so it may hold runs or markup.
    QStringList sharedStrings; // the inside of each <si>
    QString cellStyles;        // <numFmts> and <cellXfs>, inside <styleSheet>
    // When set, adds workbookPr date1904="1" to the workbook.
    bool from1904 = false;

    std::vector<ZipEntry> entries() const
    {
        QString workbook = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">");
        if (from1904)
            workbook += QStringLiteral("<workbookPr date1904=\"1\"/>");
        workbook += QStringLiteral("<sheets>");
        QString rels = QStringLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">");
        std::vector<ZipEntry> parts;
        for (std::size_t i = 0; i < sheets.size(); ++i) {
            const QString n = QString::number(i + 1);
            // Sheet names are escaped, but sheetData, shared strings and cellStyles go in as
            // given. Sheet i gets sheetId and relationship id i + 1, and the relationship for that
            // id targets worksheets/sheet(i + 1).xml.
            workbook += QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(sheets[i].name.toHtmlEscaped(), n);
            rels += QStringLiteral("<Relationship Id=\"rId%1\" "
                                   "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                                   "Target=\"worksheets/sheet%1.xml\"/>")
                        .arg(n);
            parts.push_back({QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                             QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                            "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                            "<dimension ref=\"A1\"/><sheetData>%1</sheetData></worksheet>")
                                 .arg(sheets[i].sheetData)
                                 .toUtf8()});
        }
        workbook += QStringLiteral("</sheets></workbook>");
        // The styles target is the absolute path /xl/styles.xml, unlike the relative worksheet and
        // shared-strings targets.
        rels += QStringLiteral(
            "<Relationship Id=\"rIdS\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
            "Target=\"sharedStrings.xml\"/>"
            "<Relationship Id=\"rIdT\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
            "Target=\"/xl/styles.xml\"/></Relationships>");
        QString strings = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">");
        for (const QString &s : sharedStrings)
            strings += QStringLiteral("<si>") + s + QStringLiteral("</si>");
        strings += QStringLiteral("</sst>");
        const QString styles = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                              "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                              "%1</styleSheet>")
                                   .arg(cellStyles);
        std::vector<ZipEntry> all = {
            {QStringLiteral("[Content_Types].xml"),
             QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>")},
            {QStringLiteral("_rels/.rels"),
             QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                               "<Relationship Id=\"rId1\" "
                               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                               "Target=\"xl/workbook.xml\"/></Relationships>")},
            {QStringLiteral("xl/workbook.xml"), workbook.toUtf8()},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), rels.toUtf8()},
            {QStringLiteral("xl/sharedStrings.xml"), strings.toUtf8()},
            {QStringLiteral("xl/styles.xml"), styles.toUtf8()},
        };
        // The fixed parts come first and the worksheet parts after them, in sheet order.
        all.insert(all.end(), parts.begin(), parts.end());
        return all;
    }
    QByteArray bytes() const { return zipOf(entries()); }
};

// One table of an .ods spreadsheet.
struct OdsTable
{
    QString name;
    QString rows; // table:table-row elements and whatever else the table holds
};

inline QByteArray odsContent(const std::vector<OdsTable> &tables)
{
    QString content = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.3\">"
        "<office:body><office:spreadsheet>");
    // Each table opens with a single column element repeated 1024 times, then the caller's rows as
    // given. Only the name is escaped.
    for (const OdsTable &table : tables)
        content += QStringLiteral("<table:table table:name=\"%1\">"
                                  "<table:table-column table:number-columns-repeated=\"1024\"/>%2</table:table>")
                       .arg(table.name.toHtmlEscaped(), table.rows);
    content += QStringLiteral("</office:spreadsheet></office:body></office:document-content>");
    return content.toUtf8();
}

inline std::vector<ZipEntry> odsEntries(const std::vector<OdsTable> &tables)
{
    // The mimetype entry is placed first and content.xml second; these two are the only entries.
    return {{QStringLiteral("mimetype"), QByteArrayLiteral("application/vnd.oasis.opendocument.spreadsheet")},
            {QStringLiteral("content.xml"), odsContent(tables)}};
}

inline QByteArray odsOf(const std::vector<OdsTable> &tables)
{
    return zipOf(odsEntries(tables));
}

} // namespace quarvel::test
