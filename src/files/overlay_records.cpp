/*
 * Converts overlay objects to and from their stored records. There are three forms: the 16-byte
 * header, the 160-byte current record with binary fields and code-page texts, and the 98- or
 * 353-byte older record whose weights are 8-byte decimal texts. pointsOf maps index 0 to 3 to the
 * origin, the destination and the two control points, so the readers and the writer walk the
 * twelve weights in one order.
 */
#include "files/overlay_records.h"

#include "core/codepage.h"
#include "files/field_values.h"

namespace quarvel {

namespace {

constexpr std::size_t kPointsOffset = 28;
constexpr std::size_t kFontNameOffset = 76;
// The 160-byte record holds the kind letter at 0, line style at 4, colour at 8, fill at 12, width
// at 16, font size at 20 and angle at 24. Twelve floats run from 28 to 75, the font name from 76
// to 107 and the text from 108 to 159.
constexpr std::size_t kTextOffset = 108;

Weights *pointsOf(OverlayObject &v, int i)
{
    Weights *points[4] = {&v.ternOrigin, &v.ternDest, &v.ternCtrl1, &v.ternCtrl2};
    return points[i];
}

const Weights *pointsOf(const OverlayObject &v, int i)
{
    return pointsOf(const_cast<OverlayObject &>(v), i);
}

bool storeText(RecordBuilder<OverlayRecord::kSize> &record, std::size_t offset, const QString &text,
               std::size_t maxLength)
{
    // The result is false when the text was cut to maxLength or a character had no code-page form,
    // and write reports that as a change.
    bool lossy = false;
    const std::string bytes = toCodePage(text, &lossy);
    return record.text(offset, bytes, maxLength) && !lossy;
}

} // namespace

OverlayHeader OverlayHeader::read(std::string_view bytes)
{
    return {i32At(bytes, 4), i32At(bytes, 8), i32At(bytes, 12)};
}

void OverlayHeader::write(ByteWriter &out) const
{
    // The magic and the three words make up the 16 bytes of kSize.
    out.bytes(std::string_view("XVL\0", 4));
    out.i32(version);
    out.i32(variant);
    out.i32(count);
}

OverlayObject OverlayRecord::read(std::string_view record)
{
    OverlayObject v;
    v.kind = overlayKindFromLetter(static_cast<char>(u8At(record, 0)));
    v.lineStyle = u8At(record, 4);
    v.color = i32At(record, 8);
    v.fill = u8At(record, 12);
    v.width = i32At(record, 16);
    v.fontSize = i32At(record, 20);
    v.angle = i32At(record, 24);
    for (int p = 0; p < 4; ++p) {
        // Weight k of point p sits at 28 + 4 × (3p + k); for example, the destination's third
        // weight is at 48.
        for (int k = 0; k < 3; ++k)
            (*pointsOf(v, p))[static_cast<std::size_t>(k)] =
                f32At(record, kPointsOffset + static_cast<std::size_t>(4 * (3 * p + k)));
    }
    v.fontName = trimmedFieldText(textAt(record, kFontNameOffset, kMaxFontName + 1));
    v.text = trimmedFieldText(textAt(record, kTextOffset, kMaxText + 1));
    return v;
}

OverlayRecord::Changes OverlayRecord::write(ByteWriter &out, const OverlayObject &v)
{
    RecordBuilder<kSize> record;
    record.bytes[0] = letterOf(v.kind);
    record.i32(4, v.lineStyle);
    record.i32(8, v.color);
    record.i32(12, v.fill);
    record.i32(16, v.width);
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 3; ++k)
            record.f32(kPointsOffset + static_cast<std::size_t>(4 * (3 * p + k)),
                       (*pointsOf(v, p))[static_cast<std::size_t>(k)]);
    }
    Changes changes;
    // Only labels store font size, angle and texts, so objects of other kinds never report a
    // change.
    if (v.kind == OverlayKind::Label) {
        record.i32(20, v.fontSize);
        record.i32(24, v.angle);
        changes.fontName = !storeText(record, kFontNameOffset, v.fontName, kMaxFontName);
        changes.text = !storeText(record, kTextOffset, v.text, kMaxText);
    }
    out.bytes(record.view());
    return changes;
}

OverlayObject OlderOverlayRecord::read(std::string_view record)
{
    OverlayObject v;
    v.kind = overlayKindFromLetter(static_cast<char>(u8At(record, 0)));
    v.lineStyle = u8At(record, 1);
    for (int p = 0; p < 4; ++p) {
        for (int k = 0; k < 3; ++k) {
            // Twelve 8-byte texts from offset 2 end at 98, the short size; point 2, weight 1
            // starts at 58.
            const std::size_t offset = 2 + static_cast<std::size_t>(8 * (3 * p + k));
            (*pointsOf(v, p))[static_cast<std::size_t>(k)] = toFloat(decimalPointNumber(textAt(record, offset, 8)));
        }
    }
    return v;
}

std::string_view OlderOverlayRecord::text(std::string_view record)
{
    // The label text fills bytes 98 to 352 of the long form.
    return textAt(record, kShortSize, kLongSize - kShortSize);
}

void writeOverlay(ByteWriter &out, const std::vector<OverlayObject> &overlay, std::int32_t version,
                  std::vector<OverlayTextChange> &changes)
{
    // The variant written is always 0, and the count is the vector's size.
    OverlayHeader{version, 0, static_cast<std::int32_t>(overlay.size())}.write(out);
    for (std::size_t i = 0; i < overlay.size(); ++i) {
        const OverlayRecord::Changes changed = OverlayRecord::write(out, overlay[i]);
        // An object with both texts changed appends the text change before the font-name change.
        if (changed.text)
            changes.push_back({static_cast<int>(i), false});
        if (changed.fontName)
            changes.push_back({static_cast<int>(i), true});
    }
}

std::uint8_t styleOfLetter(char letter)
{
    switch (letter) {
    case 'A': case 'a': return 2;
    case 'C': case 'c': return 1;
    case 'D': case 'd': return 3;
    default: return 0;
    }
}

} // namespace quarvel
