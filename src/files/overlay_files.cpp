/*
 * Reads and writes the overlay files: a binary file of a 16-byte header and fixed-size records,
 * and a text file of one line object per line. openOverlay empties the document's overlay and
 * passes the file's bytes to the reader of the chosen type, which appends objects. saveOverlayFile
 * writes through writeOverlay with version word 3 and passes on which stored texts had to change.
 */
#include "files/overlay_files.h"

#include "files/byte_io.h"
#include "files/document_file.h"
#include "files/file_bytes.h"
#include "files/field_values.h"

#include <QSaveFile>

#include <algorithm>
#include <charconv>

namespace quarvel {

namespace {

using Reason = ReadFailure::Reason;

OverlayResult wrongFile(ReadFailure why)
{
    return {false, kWrongFileMessage, why};
}

// Newline is not in the set because readOverlayText has already split the bytes at '\n'.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// Six integers separated by white space; whatever follows them on the line is not looked at.
bool readLineNumbers(std::string_view rest, std::int32_t (&n)[6])
{
    std::size_t at = 0;
    for (auto &value : n) {
        while (at < rest.size() && isSpace(rest[at]))
            ++at;
        // from_chars takes a minus sign but no plus sign, so a single '+' is skipped here.
        if (at < rest.size() && rest[at] == '+')
            ++at;
        // An empty field, a non-digit or a value outside 32 bits fails the line. A number ends
        // where from_chars stops, so "10-20" reads as 10 and -20.
        const auto result = std::from_chars(rest.data() + at, rest.data() + rest.size(), value);
        if (result.ec != std::errc())
            return false;
        at = static_cast<std::size_t>(result.ptr - rest.data());
    }
    return true;
}

} // namespace

QString overlayFileName(const QString &chosenName)
{
    if (chosenName.endsWith(QLatin1String(".xvl")) || chosenName.endsWith(QLatin1String(".XVL")))
        return chosenName;
    return chosenName + QLatin1String(".xvl");
}

OverlaySaveResult saveOverlayFile(const std::vector<OverlayObject> &overlay, const QString &chosenName)
{
    OverlaySaveResult result;
    result.fileName = overlayFileName(chosenName);
    // The message is cleared only after a successful commit, so every early return reports the
    // write error. fileName is filled even on failure.
    result.message = kErrorWrittingFileMessage;
    if (chosenName.isEmpty() || chosenName.contains(QChar(0))) // the system would write to the part before the NUL
        return result;
    // QSaveFile writes to a temporary file and renames it over the target on commit, so a failed
    // or cancelled save leaves an existing file unchanged.
    QSaveFile file(result.fileName);
    if (!file.open(QIODevice::WriteOnly))
        return result;
    ByteWriter out(&file);
    writeOverlay(out, overlay, 3, result.changedTexts);
    if (!out.flush()) {
        file.cancelWriting();
        return result;
    }
    result.ok = file.commit();
    if (result.ok)
        result.message.clear();
    return result;
}

OverlayResult readExtendedOverlay(std::vector<OverlayObject> &overlay, std::string_view bytes)
{
    ByteReader in(bytes);
    const auto header = in.take(OverlayHeader::kSize);
    if (!header)
        return wrongFile({Reason::TooShort, 0});
    if (header->substr(0, 3) != "XVL")
        return wrongFile({Reason::UnknownMagic, 0});
    const OverlayHeader h = OverlayHeader::read(*header);
    // The variant picks the record size: 5 gives 98-byte older records, 9 the 353-byte form with a
    // label text, and 0 with version 3 the 160-byte current record. Variants 5 and 9 are taken
    // whatever the version word says.
    std::size_t size = OverlayRecord::kSize;
    if (h.variant == 5)
        size = OlderOverlayRecord::kShortSize;
    else if (h.variant == 9)
        size = OlderOverlayRecord::kLongSize;
    else if (h.version != 3 || h.variant != 0)
        return wrongFile({Reason::BadVersion, 4});

    for (std::int32_t i = 0; i < h.count; ++i) {
        const auto record = in.take(size);
        // A file that ends before count records yields the whole records it holds and still
        // succeeds. A negative count reads nothing.
        if (!record)
            break;
        if (size == OverlayRecord::kSize) {
            overlay.push_back(OverlayRecord::read(*record));
            continue;
        }
        OverlayObject v = OlderOverlayRecord::read(*record);
        v.width = 1;
        v.angle = 0;
        if (h.variant == 9) {
            v.text = trimmedFieldText(OlderOverlayRecord::text(*record));
            v.fontSize = 10;
        } else {
            v.text.clear();
            v.fontSize = 0;
        }
        overlay.push_back(v);
    }
    return {true, {}, {}};
}

OverlayResult readOverlayText(std::vector<OverlayObject> &overlay, std::string_view bytes)
{
    std::size_t at = 0;
    for (int lineNumber = 1; at < bytes.size(); ++lineNumber) {
        // A last line without '\n' ends at the end of the bytes; at then passes the size, and the
        // loop stops.
        const std::size_t end = std::min(bytes.find('\n', at), bytes.size());
        const std::string_view line = bytes.substr(at, end - at);
        const std::size_t lineStart = at;
        at = end + 1;
        if (line.find_first_not_of(" \t\r\v\f") == std::string_view::npos)
            continue;
        std::int32_t n[6];
        // Character 0 is the style letter, so "A 10 20 70 30 30 40" gives style 2 and those six
        // numbers.
        if (!readLineNumbers(line.substr(1), n))
            return {false, kInvalidFileMessage, {Reason::LineRejected, lineStart, lineNumber}};
        OverlayObject v;
        v.kind = OverlayKind::Line;
        v.lineStyle = styleOfLetter(line[0]);
        v.color = 0;
        v.text.clear();
        v.fontSize = 0;
        v.angle = 0;
        v.width = 1;
        // Numbers two and three swap places: the example gives origin {10, 70, 20} and destination
        // {30, 40, 30}.
        v.ternOrigin = {float(n[0]), float(n[2]), float(n[1])};
        v.ternDest = {float(n[3]), float(n[5]), float(n[4])};
        overlay.push_back(v);
    }
    return {true, {}, {}};
}

OverlayResult openOverlay(Document &document, const QString &fileName, OverlayFileType type)
{
    // Clearing comes before the read, so a missing or bad file leaves the overlay empty or partly
    // read.
    document.selectedOverlay = -1;
    document.overlayList.clear();
    document.modified = true;
    const FileBytes file(fileName);
    if (!file.bytes())
        return {false, type == OverlayFileType::Extended ? kWrongFileMessage : kInvalidFileMessage,
                {Reason::NotReadable, 0}};
    if (type == OverlayFileType::Extended)
        return readExtendedOverlay(document.overlayList, *file.bytes());
    return readOverlayText(document.overlayList, *file.bytes());
}

} // namespace quarvel
