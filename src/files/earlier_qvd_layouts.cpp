/*
 * Reads the two earlier document layouts into a fresh document. Each reader skips the 12-byte
 * header, takes one fixed-size settings block and fills the diagram and data settings from fixed
 * offsets. It then reads the shared overlay, group and file-info sections and finally the
 * fixed-size row records into the table. One ByteReader advances through every section, so they
 * must be read in this order. A section that comes up short ends the read with the reader's
 * position as the failure, while the rows simply end at the first record that cannot be taken
 * whole.
 */
#include "files/earlier_qvd_layouts.h"

#include "files/byte_io.h"
#include "files/qvd_shared_sections.h"
#include "files/field_values.h"

#include <cstring>

namespace quarvel {

namespace {

constexpr std::size_t kHeaderSize = 12;

// Records where the reader stopped, when the caller asked for a failure, and returns false, so
// each check can end the read in one statement.
bool refuse(ReadFailure *failure, const ByteReader &in)
{
    if (failure)
        *failure = recordCut(in);
    return false;
}

} // namespace

bool readVersion30(Document &document, std::string_view bytes, ReadFailure *failure)
{
    ByteReader in(bytes);
    in.skip(kHeaderSize);
    // The 3.0 settings block is 324 bytes; a shorter file is refused before any setting is
    // changed.
    const auto block = in.take(324);
    if (!block)
        return refuse(failure, in);
    DiagramSettings &s = document.diagramSettings;
    DataSettings &d = document.dataSettings;
    readEarlySettings(*block, s, d);
    s.axisLabelsCentered = u8At(*block, 275);
    s.matchPointColor = u8At(*block, 276);
    setFaceName(s.sampleLabelFont, textAt(*block, 277, 31));
    s.sampleLabelFont.size = i32At(*block, 308);
    resetEarlyFonts(s, 5);
    // The 3.0 block holds no clipping-line flag, so the line is switched on.
    s.drawClippingLine = 1;
    setColumnTitle(d, GroupColumn, "Group label");
    setColumnTitle(d, LabelColumn, "Sample label");

    if (!readOverlaySection(in, document))
        return refuse(failure, in);
    if (!readGroups(in, document, 88, 76, {88, 32, 76, s.symbolFont.size}))
        return refuse(failure, in);
    if (!readFileInfoAndCorners(in, document))
        return refuse(failure, in);

    Table &table = document.table;
    prepareRows(table, in, 88);
    // The values go into the table as text written with the document locale's decimal separator,
    // e.g. 2.5 becomes "2,5" where the separator is a comma.
    const char separator = document.locale().decimalSeparator();
    // Separate converters for the two labels, because each returned view points into its own
    // converter's buffer and both must stay valid until setRowUtf8.
    CellText group, label;
    std::string values[3];
    int row = 1;
    // An 88-byte row record holds a 32-byte group label at 0, three doubles at 32, 40 and 48 and a
    // 32-byte sample label at 56; column 1 gets the group, columns 2 to 4 the values, column 6 the
    // label, and column 5 is not set.
    while (const auto record = in.take(88)) {
        Table::RowTexts texts;
        texts[1] = group.toUtf8(textAt(*record, 0, 32));
        for (std::size_t k = 0; k < 3; ++k) {
            values[k] = generalNumberText(f64At(*record, 32 + 8 * k), separator);
            texts[2 + k] = values[k];
        }
        texts[6] = label.toUtf8(textAt(*record, 56, 32));
        // Data rows start at 1 because row 0 is the title row.
        table.setRowUtf8(row++, texts);
    }
    // Row ends one past the last data row and the count keeps one more empty row: two records fill
    // rows 1 and 2, row ends at 3, and the count is 4.
    table.setRowCount(row + 1);
    return true;
}

bool readVersion40(Document &document, std::string_view bytes, ReadFailure *failure)
{
    ByteReader in(bytes);
    in.skip(kHeaderSize);
    // The 4.0 settings block is 476 bytes.
    const auto block = in.take(476);
    if (!block)
        return refuse(failure, in);
    DiagramSettings &s = document.diagramSettings;
    DataSettings &d = document.dataSettings;
    // The first seven words and the thirteen flags after them lie as in the current block.
    std::memcpy(static_cast<void *>(&s), block->data(), 41);
    for (int k = 0; k < 4; ++k)
        setColumnTitle(d, k + 1, textAt(*block, 41 + 30 * static_cast<std::size_t>(k), 30));
    s.fullTriangle = u8At(*block, 161);
    s.hidePoints = u8At(*block, 162);
    s.innerTicks = u8At(*block, 163);
    s.axisLabelsCentered = u8At(*block, 164);
    s.matchPointColor = u8At(*block, 165);
    s.numbersAligned = u8At(*block, 166);
    s.tickLength = i32At(*block, 168);
    s.hasLowerSamples = u8At(*block, 172);
    s.baseSize = f32At(*block, 176);
    s.drawClippingLine = u8At(*block, 180);
    s.hideOverlay = u8At(*block, 181);
    s.snapToInteger = u8At(*block, 182);
    s.legendX = f32At(*block, 200);
    s.legendY = f32At(*block, 204);
    // The six fonts from axisLabelFont on are copied in one block from offset 212, so they must
    // stay consecutive FontSpec members laid out as in the file.
    std::memcpy(static_cast<void *>(&s.axisLabelFont), block->data() + 212, 6 * sizeof(FontSpec));
    // The 4.0 block holds no direction, axis order, column positions or precision, so these take
    // fixed values.
    s.clockwise = 0;
    s.columnAxis = {0, 1, 2, 3};
    setColumnTitle(d, GroupColumn, "Group label");
    setColumnTitle(d, LabelColumn, "Sample label");
    d.columnPositions = {1, 2, 3, 4, 5, 6};
    d.setPrecision(4);

    if (!readOverlaySection(in, document))
        return refuse(failure, in);
    if (!readGroups(in, document, 140, 132, {140, 31, 132, s.symbolFont.size}))
        return refuse(failure, in);
    if (!readFileInfoAndCorners(in, document))
        return refuse(failure, in);

    Table &table = document.table;
    prepareRows(table, in, 140);
    // A 140-byte row record holds six texts: 30 bytes at 0, four of 20 bytes at 30 to 90 and 30
    // bytes at 110, filling columns 1 to 6 in order.
    constexpr std::size_t kOffset[6] = {0, 30, 50, 70, 90, 110};
    constexpr std::size_t kWidth[6] = {30, 20, 20, 20, 20, 30};
    // One converter per column, since each view returned points into its converter's buffer and
    // all six must live until setRowUtf8.
    CellText converted[6];
    int row = 1;
    while (const auto record = in.take(140)) {
        Table::RowTexts texts;
        for (std::size_t i = 0; i < 6; ++i)
            texts[i + 1] = converted[i].toUtf8(textAt(*record, kOffset[i], kWidth[i]));
        table.setRowUtf8(row++, texts);
    }
    table.setRowCount(row + 1);
    return true;
}

} // namespace quarvel
