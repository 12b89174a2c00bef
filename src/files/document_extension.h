#pragma once

// The settings that the document file's fixed sections have no place for (group opacity, the
// density view and its colour bar, contours, the applied classification template) travel in extra
// group records. Each has an empty
// name, which no row's group label matches, so a reader that does not know them adds one group
// without samples that the rebuilding of the groups drops again; the bytes behind the name's NUL,
// which such a reader ignores, carry a tag and a piece of the settings text.
//
// Extension record, 144 bytes:
//   0       NUL: the empty group name
//   1..3    "QVX"
//   4       u8 layout of the record, 1
//   5..8    u32 index of this record among the extension records
//   9..12   u32 number of extension records
//   13..16  u32 length of the settings text
//   17..20  u32 CRC-32 of the settings text
//   21..131 the settings text's bytes from index * 111 on, zero-filled
//   132..143 0 (symbol, colour and size of the group that is dropped)
// The settings text is a compact JSON object; keys this version does not know are kept and
// written back, and a text that fails any check is ignored as a whole, with a warning.

#include "core/document.h"

#include <array>
#include <string_view>
#include <vector>

#include <QByteArray>

namespace quarvel {

constexpr std::size_t kExtensionRecordSize = 144;
constexpr std::size_t kExtensionChunk = 111;
using ExtensionRecord = std::array<char, kExtensionRecordSize>;

// The settings text; empty when the document uses none of the settings (nor kept unknown ones).
QByteArray extensionSettingsText(const Document &document);
// The records that carry the text; none for an empty text.
std::vector<ExtensionRecord> extensionRecords(const QByteArray &settingsText);

// Whether a group record is an extension record (of any layout of the record).
bool isExtensionRecord(std::string_view record);

// Reads the extension records among the group records into the document: group opacities to the
// groups of the same name (letter case ignored), the other settings clamped, unknown keys kept.
// The empty-named group that the records left in the group list is removed. `groupRecords` are
// the group records, whole, one after another. Damaged or missing records leave the document's
// settings at their defaults.
void readExtensionRecords(Document &document, std::string_view groupRecords);

// The text read back into the document; false when it is not a JSON object.
bool applyExtensionSettingsText(Document &document, const QByteArray &settingsText);

} // namespace quarvel
