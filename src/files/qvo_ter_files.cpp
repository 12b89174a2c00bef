/*
 * Reads the program's earlier document files into a Document. These are the second version in its
 * tagged form (a 12-byte header, then a settings block) and its untagged form (the settings block
 * first), and the first version, whose records are runs of 21-byte text fields. Each reader fills
 * the settings, overlay, groups and table in file order. readOlderDocument and readFirstFormat
 * choose the reader, apply the row minimum on success, and report the layout and the failure.
 */
#include "files/qvo_ter_files.h"

#include "core/codepage.h"
#include "files/byte_io.h"
#include "files/qvd_shared_sections.h"
#include "files/file_bytes.h"
#include "files/field_values.h"
#include "files/overlay_records.h"

namespace quarvel {

namespace {

constexpr std::size_t kRecordSize = 160;

using Reason = ReadFailure::Reason;

bool refuse(ReadFailure *failure, ReadFailure why)
{
    // The failure is stored only when the caller passed somewhere to store it.
    if (failure)
        *failure = why;
    return false;
}

void setOlderTitles(DataSettings &d)
{
    setColumnTitle(d, GroupColumn, "Group label");
    setColumnTitle(d, LabelColumn, "Sample label");
}

bool readOlderGroups(ByteReader &in, Document &document)
{
    // The group header is a 160-byte record with the count at 152. Each group record has a 30-byte
    // name, the symbol at 152 and the colour at 156. Its symbol size is the symbol font's size, so
    // this must run after the settings are read; a negative size makes readGroups take it from the
    // record instead.
    return readGroups(in, document, kRecordSize, 152,
                      {kRecordSize, 30, 152, document.diagramSettings.symbolFont.size});
}

// A record of only empty texts is overwritten by the next one, so the rows read are packed.
void readOlderRows(ByteReader &in, Table &table, bool withLabel)
{
    prepareRows(table, in, kRecordSize);
    // The fields at 0, 30, 50, 70 and 90 go to columns 1, 2, 3, 4 and 6. Column 6 is filled only
    // when withLabel is set, and column 5 is never filled.
    constexpr std::size_t kOffset[5] = {0, 30, 50, 70, 90};
    constexpr std::size_t kWidth[5] = {30, 20, 20, 20, 70};
    constexpr std::size_t kGridColumn[5] = {1, 2, 3, 4, 6};
    CellText converted[5];
    int row = 1;
    while (const auto record = in.take(kRecordSize)) {
        Table::RowTexts texts;
        bool any = false;
        for (std::size_t i = 0; i < (withLabel ? 5u : 4u); ++i) {
            texts[kGridColumn[i]] = converted[i].toUtf8(textAt(*record, kOffset[i], kWidth[i]));
            any = any || !texts[kGridColumn[i]].empty();
        }
        table.setRowUtf8(row, texts);
        if (any)
            ++row;
    }
    // row is the next free row. Three non-empty records end with row 4 and a table of five rows:
    // the title row, the three records and an empty last row.
    table.setRowCount(row + 1);
}

} // namespace

bool readTaggedSecondVersion(Document &document, std::string_view bytes, ReadFailure *failure)
{
    ByteReader in(bytes);
    if (!in.skip(12))
        return refuse(failure, {Reason::TooShort, 0});
    const auto block = in.take(372);
    if (!block)
        return refuse(failure, recordCut(in));
    DiagramSettings &s = document.diagramSettings;
    // The 372-byte block holds the shared early settings up to byte 271, the centred flag at 333,
    // the point-colour flag at 334, the sample label face name at 335 and its size at 368.
    readEarlySettings(*block, s, document.dataSettings);
    s.axisLabelsCentered = u8At(*block, 333);
    s.matchPointColor = u8At(*block, 334);
    setFaceName(s.sampleLabelFont, textAt(*block, 335, 33));
    s.sampleLabelFont.size = i32At(*block, 368);
    resetEarlyFonts(s, 5);
    // This runs after the block's three titles, so it has the last word on the group and label
    // columns.
    setOlderTitles(document.dataSettings);

    const auto header = in.take(16);
    if (!header)
        return refuse(failure, recordCut(in));
    // The overlay header is 16 bytes, with the count at 12.
    const std::int32_t count = i32At(*header, 12);
    for (std::int32_t i = 0; i < count; ++i) {
        const auto record = in.take(OlderOverlayRecord::kLongSize);
        if (!record)
            return refuse(failure, recordCut(in));
        OverlayObject v = OlderOverlayRecord::read(*record);
        // The label text of the long records is converted but not trimmed.
        v.text = fromCodePage(OlderOverlayRecord::text(*record));
        document.overlayList.push_back(v);
    }
    if (!readOlderGroups(in, document))
        return refuse(failure, recordCut(in));
    readOlderRows(in, document.table, true);
    return true;
}

namespace {

bool readSimpleLine(std::string_view record, OverlayObject &v)
{
    // The record is 160 bytes of decimal texts: a whole-number line style in bytes 0 to 29, five
    // 20-byte numbers from 30, and a 30-byte number at 130.
    constexpr std::size_t kOffset[6] = {30, 50, 70, 90, 110, 130};
    std::int32_t n[6];
    const auto style = wholeNumber(textAt(record, 0, 30));
    if (!style)
        return false;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto value = wholeNumber(textAt(record, kOffset[i], i == 5 ? 30 : 20));
        if (!value)
            return false;
        n[i] = *value;
    }
    v.kind = OverlayKind::Line;
    v.lineStyle = static_cast<std::uint8_t>(*style);
    // As in the overlay text file, numbers two and three swap places.
    v.ternOrigin = {float(n[0]), float(n[2]), float(n[1])};
    v.ternDest = {float(n[3]), float(n[5]), float(n[4])};
    return true;
}

} // namespace

bool readUntaggedSecondVersion(Document &document, std::string_view bytes, ReadFailure *failure)
{
    ByteReader in(bytes);
    const auto block = in.take(276);
    if (!block)
        return refuse(failure, {Reason::TooShort, 0});
    DiagramSettings &s = document.diagramSettings;
    const std::int32_t border = i32At(*block, 4);
    const std::int32_t decimals = i32At(*block, 20);
    // Border and decimals are checked before any setting is stored, so a refused block leaves the
    // settings as they were. A negative decimals value passes the check.
    if (border < 1 || border > 3)
        return refuse(failure, {Reason::BadSettings, 4});
    if (decimals > 2)
        return refuse(failure, {Reason::BadSettings, 20});
    s.axisDivisions = i32At(*block, 0);
    s.borderWidth = border;
    s.gridColor = i32At(*block, 8);
    s.overlayPenColor = i32At(*block, 12);
    s.numberDecimals = decimals;
    s.reserved24 = i32At(*block, 24);
    s.symbolFont.size = i32At(*block, 28);
    FontSpec *fonts[4] = {&s.axisLabelFont, &s.numberFont, &s.legendFont, &s.symbolFont};
    for (std::size_t i = 0; i < 4; ++i)
        setFaceName(*fonts[i], prefixedTextAt(*block, 32 + 32 * i, 31));
    s.axisLabelFont.size = i32At(*block, 160);
    s.numberFont.size = i32At(*block, 164);
    s.legendFont.size = i32At(*block, 168);
    s.drawGrid = u8At(*block, 172);
    std::uint8_t *flags[12] = {&s.ticksBottom,   &s.ticksLeft,   &s.ticksRight,     &s.ticksBothSides,
                               &s.numbersBottom, &s.numbersRight, &s.numbersLeft,   &s.drawAxisLabels,
                               &s.drawLegend,    &s.legendBorder, &s.symbolsFirst,  &s.sortLegend};
    for (std::size_t i = 0; i < 12; ++i)
        *flags[i] = u8At(*block, 174 + i);
    for (int k = 0; k < 3; ++k)
        setColumnTitle(document.dataSettings, k + 1, textAt(*block, 186 + 30 * static_cast<std::size_t>(k), 30));
    resetEarlyFonts(s, 4);
    setOlderTitles(document.dataSettings);

    const auto header = in.take(kRecordSize);
    if (!header)
        return refuse(failure, recordCut(in));
    // The "XVL" magic in the first four bytes of the 160-byte header selects the 98-byte older
    // records; otherwise each record is a line of decimal texts. The count sits at 152 either way.
    const bool extended = header->substr(0, 4) == std::string_view("XVL\0", 4);
    const std::int32_t count = i32At(*header, 152);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t at = in.offset();
        const auto record = in.take(extended ? OlderOverlayRecord::kShortSize : kRecordSize);
        if (!record)
            return refuse(failure, recordCut(in));
        OverlayObject v;
        if (extended)
            v = OlderOverlayRecord::read(*record);
        else if (!readSimpleLine(*record, v))
            return refuse(failure, {Reason::BadNumber, at});
        document.overlayList.push_back(v);
    }
    if (!readOlderGroups(in, document))
        return refuse(failure, recordCut(in));
    readOlderRows(in, document.table, false);
    return true;
}

namespace {

constexpr std::size_t kFirstRecordSize = 151;

std::string_view firstText(std::string_view record, int text)
{
    // Text n starts at 21 × (n − 1) and is 20 bytes wide, so the seventh text of a line record
    // ends at byte 145 of its 151.
    return prefixedTextAt(record, 21 * static_cast<std::size_t>(text - 1), 20);
}

ReadFailure readFirst(Document &document, std::string_view bytes)
{
    ByteReader in(bytes);
    DataSettings &d = document.dataSettings;
    std::int32_t lines = 0;
    // Three title records give the column titles, and the third record's second text is the number
    // of line records that follow.
    for (int k = 1; k <= 3; ++k) {
        const std::size_t at = in.offset();
        const auto record = in.take(kFirstRecordSize);
        if (!record)
            return recordCut(in);
        setColumnTitle(d, k, firstText(*record, 1));
        if (k == 3) {
            const auto n = wholeNumber(firstText(*record, 2));
            if (!n)
                return {Reason::BadNumber, at};
            lines = *n;
        }
    }
    setOlderTitles(d);
    for (std::int32_t i = 0; i < lines; ++i) {
        const std::size_t at = in.offset();
        const auto record = in.take(kFirstRecordSize);
        if (!record)
            return recordCut(in);
        const std::string_view style = firstText(*record, 1);
        // An empty style text refuses the file; otherwise only its first letter counts.
        if (style.empty())
            return {Reason::NoLineStyle, at};
        std::int32_t n[6];
        for (int k = 0; k < 6; ++k) {
            const auto value = wholeNumber(firstText(*record, k + 2));
            if (!value)
                return {Reason::BadNumber, at};
            n[k] = *value;
        }
        OverlayObject v;
        v.kind = OverlayKind::Line;
        v.lineStyle = styleOfLetter(style[0]);
        // Unlike the second version, the six numbers keep their order here.
        v.ternOrigin = {float(n[0]), float(n[1]), float(n[2])};
        v.ternDest = {float(n[3]), float(n[4]), float(n[5])};
        document.overlayList.push_back(v);
    }
    document.clearGroups();
    // Twenty records follow the lines and are skipped; when fewer bytes remain, the skip goes to
    // the end.
    in.skip(std::min(20 * kFirstRecordSize, in.remaining()));

    Table &table = document.table;
    prepareRows(table, in, kFirstRecordSize);
    CellText converted[4];
    int row = 1;
    while (const auto record = in.take(kFirstRecordSize)) {
        Table::RowTexts texts;
        for (int k = 0; k < 4; ++k)
            texts[static_cast<std::size_t>(k + 1)] = converted[k].toUtf8(firstText(*record, k + 1));
        // Every record takes a row, empty ones too, whereas readOlderRows packs them.
        table.setRowUtf8(row++, texts);
    }
    table.setRowCount(row + 1);
    // A default ReadFailure means success, which readFirstFormat checks with failed().
    return {};
}

} // namespace

ReadResult readOlderDocument(Document &document, std::string_view bytes)
{
    ReadResult result;
    // Any one of the three letters marks the tagged form.
    const bool tagged = bytes.size() >= 3 && (bytes[0] == 'q' || bytes[1] == 'v' || bytes[2] == 'o');
    if (tagged) {
        result.layout = DocumentLayout::Tagged;
        if (bytes.size() < 12)
            result.failure = {Reason::TooShort, 0};
        else if (i32At(bytes, 4) != 2 || i32At(bytes, 8) != 9)
            result.failure = {Reason::BadVersion, 4};
        else
            result.ok = readTaggedSecondVersion(document, bytes, &result.failure);
    } else {
        result.layout = DocumentLayout::Untagged;
        result.ok = readUntaggedSecondVersion(document, bytes, &result.failure);
    }
    if (result.ok)
        applyRowMinimum(document.table);
    return result;
}

ReadResult openOlderDocument(Document &document, const QString &fileName)
{
    const FileBytes file(fileName);
    if (!file.bytes())
        return {false, DocumentLayout::Tagged, {Reason::NotReadable, 0}};
    return readOlderDocument(document, *file.bytes());
}

ReadResult readFirstFormat(Document &document, std::string_view bytes)
{
    ReadResult result{false, DocumentLayout::FirstVersion, readFirst(document, bytes)};
    result.ok = !result.failure.failed();
    if (result.ok)
        applyRowMinimum(document.table);
    return result;
}

ReadResult openFirstFormat(Document &document, const QString &fileName)
{
    const FileBytes file(fileName);
    if (!file.bytes())
        return {false, DocumentLayout::FirstVersion, {Reason::NotReadable, 0}};
    return readFirstFormat(document, *file.bytes());
}

} // namespace quarvel
