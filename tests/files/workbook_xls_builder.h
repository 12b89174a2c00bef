/*
 * Builds .xls bytes in memory for the tests. xlsOf turns sheets of typed cells into a BIFF8
 * workbook stream and then wraps that stream in a compound document. Every step writes through
 * LittleEndian, and biffRecord frames each record body with its type and length. xlsWorkbookStream
 * writes all sheet records first and gathers every text cell into one shared string table. Only
 * after that can it lay out the globals, because the BOUNDSHEET offsets depend on the size of
 * everything placed before the sheets.
 */
#pragma once

// .xls workbooks built by the tests: BIFF8 records in the "Workbook" stream of a compound
// document with 512-byte sectors, one FAT sector and the stream in regular sectors.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace quarvel::test {

// Chained byte appender that writes the least significant byte first; u16(0x1234) appends 0x34
// then 0x12, and u32 writes its low half before its high half.
class LittleEndian
{
public:
    LittleEndian &u8(unsigned v) { m_bytes.append(char(v & 0xFF)); return *this; }
    LittleEndian &u16(unsigned v) { return u8(v).u8(v >> 8); }
    LittleEndian &u32(std::uint32_t v) { return u16(v & 0xFFFF).u16(v >> 16); }
    LittleEndian &f64(double v)
    {
        std::uint64_t bits = 0;
        // memcpy copies the IEEE 754 bit pattern without aliasing the double, and the low 32 bits
        // are written first so the eight bytes come out little-endian.
        std::memcpy(&bits, &v, sizeof bits);
        return u32(std::uint32_t(bits)).u32(std::uint32_t(bits >> 32));
    }
    LittleEndian &bytes(const QByteArray &b) { m_bytes.append(b); return *this; }
    const QByteArray &data() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
};

// A day count under the built-in date format.
struct XlsDate
{
    double serial;
};

struct XlsCell
{
    unsigned row;    // from 0
    unsigned column; // from 0
    // The alternative held picks the record: double and XlsDate both give 0x0203, bool gives
    // 0x0205 and QString gives 0x00FD with an index into the shared string table.
    std::variant<double, QString, bool, XlsDate> value;
};

struct XlsSheet
{
    QString name;
    std::vector<XlsCell> cells;
};

// The header is the type followed by the body length as 16 bits, so each record is 4 + body.size()
// bytes; an empty body gives a bare 4-byte record such as EOF.
inline QByteArray biffRecord(unsigned type, const QByteArray &body)
{
    LittleEndian r;
    r.u16(type).u16(unsigned(body.size())).bytes(body);
    return r.data();
}

inline QByteArray bof(unsigned kind)
{
    LittleEndian b;
    // 0x0600 marks BIFF8, and the kind is 0x0005 for the globals and 0x0010 for a worksheet as
    // called below.
    b.u16(0x0600).u16(kind).u16(0x0DBB).u16(0x07CC).u32(0).u32(0x06);
    return biffRecord(0x0809, b.data());
}

inline QByteArray xlsWorkbookStream(const std::vector<XlsSheet> &sheets)
{
    // Texts go into the shared string table, one entry per text cell, as UTF-16.
    LittleEndian sst;
    unsigned strings = 0;
    std::vector<QByteArray> sheetStreams;
    for (const XlsSheet &sheet : sheets) {
        unsigned rows = 0;
        unsigned columns = 0;
        for (const XlsCell &cell : sheet.cells) {
            // rows and columns end one past the highest index used; a single cell at row 2, column
            // 0 gives rows 3 and columns 1, and a sheet without cells gives 0 and 0.
            rows = std::max(rows, cell.row + 1);
            columns = std::max(columns, cell.column + 1);
        }
        QByteArray s = bof(0x0010);
        LittleEndian dimensions;
        dimensions.u32(0).u32(rows).u16(0).u16(columns).u16(0);
        s += biffRecord(0x0200, dimensions.data());
        for (const XlsCell &cell : sheet.cells) {
            LittleEndian body;
            // Index 16 is the only XF written below with a nonzero format number, so dates point
            // there and every other cell points at 15.
            body.u16(cell.row).u16(cell.column).u16(std::holds_alternative<XlsDate>(cell.value) ? 16 : 15);
            if (const XlsDate *date = std::get_if<XlsDate>(&cell.value)) {
                body.f64(date->serial);
                s += biffRecord(0x0203, body.data());
            } else if (const double *number = std::get_if<double>(&cell.value)) {
                body.f64(*number);
                s += biffRecord(0x0203, body.data());
            } else if (const bool *flag = std::get_if<bool>(&cell.value)) {
                // The second byte is 0, which marks the value as a boolean rather than an error
                // code.
                body.u8(*flag ? 1 : 0).u8(0);
                s += biffRecord(0x0205, body.data());
            } else {
                const QString &text = std::get<QString>(cell.value);
                // Each text gets its own entry, even a repeated one, so a cell's index is simply
                // its position: the first text is 0. Flag byte 1 means uncompressed UTF-16.
                sst.u16(unsigned(text.size())).u8(1);
                for (QChar ch : text)
                    sst.u16(ch.unicode());
                body.u32(strings++);
                s += biffRecord(0x00FD, body.data());
            }
        }
        s += biffRecord(0x000A, {});
        sheetStreams.push_back(s);
    }
    LittleEndian sstRecord;
    // The total count and the unique count are both strings, since nothing is merged.
    sstRecord.u32(strings).u32(strings).bytes(sst.data());

    // The globals: BOF, code page, 17 cell formats (XF; the last one a date), the sheets'
    // BOUNDSHEET, SST, EOF.
    QByteArray globalsHead = bof(0x0005);
    LittleEndian codePage;
    codePage.u16(1200);
    globalsHead += biffRecord(0x0042, codePage.data());
    for (int i = 0; i < 17; ++i) {
        LittleEndian xf;
        // Entries 0 to 14 differ from 15 and 16 in their third field, and only entry 16 carries
        // format 14; that is the index the date cells above refer to.
        xf.u16(0).u16(i == 16 ? 14 : 0).u16(i < 15 ? 0xFFF5 : 0x0001).u16(0x20).u16(0).u32(0).u32(0).u16(0x20C0);
        globalsHead += biffRecord(0x00E0, xf.data());
    }
    qsizetype boundSheetsSize = 0;
    for (const XlsSheet &sheet : sheets)
        boundSheetsSize += 4 + 4 + 2 + 2 + sheet.name.size() * 2;
    const QByteArray tail = biffRecord(0x00FC, sstRecord.data()) + biffRecord(0x000A, {});
    // The offsets must be known while the BOUNDSHEET records are written, so their total size is
    // counted beforehand. The first sheet's BOF follows the globals head, all BOUNDSHEETs, the SST
    // and the EOF.
    qsizetype offset = globalsHead.size() + boundSheetsSize + tail.size();
    QByteArray boundSheets;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        LittleEndian b;
        b.u32(std::uint32_t(offset)).u8(0).u8(0).u8(unsigned(sheets[i].name.size())).u8(1);
        for (QChar ch : sheets[i].name)
            b.u16(ch.unicode());
        boundSheets += biffRecord(0x0085, b.data());
        // Each following sheet starts right after the previous sheet's records.
        offset += sheetStreams[i].size();
    }
    QByteArray stream = globalsHead + boundSheets + tail;
    for (const QByteArray &s : sheetStreams)
        stream += s;
    return stream;
}

inline QByteArray compoundDocument(QByteArray stream)
{
    // The true length is kept before padding, because the directory entry must record it and not
    // the padded size.
    const qsizetype streamSize = stream.size();
    // Below 4096 bytes a stream would live in the mini stream; padding keeps it in sectors.
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Rounds up to whole 512-byte sectors; a 4100-byte stream gets 508 bytes of padding, which
    // gives 4608 bytes in 9 sectors.
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const unsigned streamSectors = unsigned(stream.size() / 512);
    const std::uint32_t endOfChain = 0xFFFFFFFE;
    const std::uint32_t freeSector = 0xFFFFFFFF;

    LittleEndian header;
    header.u32(0xE011CFD0).u32(0xE11AB1A1).bytes(QByteArray(16, '\0'));
    header.u16(0x3E).u16(3).u16(0xFFFE).u16(9).u16(6).bytes(QByteArray(6, '\0'));
    // Sector shift 9 gives 512-byte sectors. These fields are: no directory sector count, one FAT
    // sector, the directory in sector 1, a 4096-byte mini stream cutoff, and no mini FAT and no
    // DIFAT chain.
    header.u32(0).u32(1).u32(1).u32(0).u32(4096).u32(endOfChain).u32(0).u32(endOfChain).u32(0);
    // The first DIFAT slot points at sector 0, which holds the FAT, and the remaining 108 slots
    // are free; the header comes to exactly 512 bytes.
    header.u32(0);
    for (int i = 1; i < 109; ++i)
        header.u32(freeSector);

    LittleEndian fat;
    fat.u32(0xFFFFFFFD).u32(endOfChain);
    for (unsigned i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? 2 + i + 1 : endOfChain);
    while (fat.size() < 512)
        fat.u32(freeSector);

    // Builds a 128-byte directory entry. The name is padded to 64 bytes, and its length counts the
    // UTF-16 terminator, so "Workbook" records 18. Both siblings are empty, and child, start
    // sector and size come from the arguments.
    auto entry = [](const QString &name, unsigned type, std::uint32_t child, std::uint32_t start, std::uint32_t size) {
        LittleEndian e;
        for (QChar ch : name)
            e.u16(ch.unicode());
        e.bytes(QByteArray(64 - name.size() * 2, '\0'));
        e.u16(unsigned(name.isEmpty() ? 0 : (name.size() + 1) * 2)).u8(type).u8(1);
        e.u32(0xFFFFFFFF).u32(0xFFFFFFFF).u32(child).bytes(QByteArray(16, '\0')).u32(0);
        e.bytes(QByteArray(16, '\0')).u32(start).u32(size).u32(0);
        return e.data();
    };
    // The root's child 1 is the Workbook entry, and its start stays endOfChain because there is no
    // mini stream. Two empty entries fill the 512-byte directory sector.
    QByteArray directory = entry(QStringLiteral("Root Entry"), 5, 1, endOfChain, 0)
                           + entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, std::uint32_t(streamSize))
                           + entry(QString(), 0, 0xFFFFFFFF, 0, 0) + entry(QString(), 0, 0xFFFFFFFF, 0, 0);
    // This order matches the sector numbers used above: header, then sector 0 for the FAT, sector
    // 1 for the directory and sector 2 onward for the stream.
    return header.data() + fat.data() + directory + stream;
}

inline QByteArray xlsOf(const std::vector<XlsSheet> &sheets)
{
    return compoundDocument(xlsWorkbookStream(sheets));
}

} // namespace quarvel::test
