/*
 * Serializes the document settings that have no fixed place in the file into one compact JSON text
 * and splits it into group records, then reassembles and checks those records on reading. On
 * writing, extensionSettingsText starts from the JSON keys kept from an earlier read, overwrites
 * the keys it knows, and extensionRecords cuts the result into 111-byte chunks. Each chunk carries
 * its index, the record count, the text length and a CRC-32 of the whole text. On reading,
 * readExtensionRecords collects records of the known layout, drops the empty-named groups they
 * left behind, and verifies count, length, order and checksum. Only then does
 * applyExtensionSettingsText parse the text, and withoutKnownKeys keeps whatever it did not
 * understand for the next write.
 */
#include "files/document_extension.h"

#include "core/codepage.h"
#include "files/byte_io.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace quarvel {

namespace {

// Written to byte 4 of every record; a reader that finds any other value treats the records as a
// later layout and ignores them all.
constexpr std::uint8_t kRecordLayout = 1;
constexpr std::size_t kChunkOffset = 21;
// The text field ends exactly where the dropped group's symbol, colour and size begin, so the
// chunk never overlaps those fields.
static_assert(kChunkOffset + kExtensionChunk == 132);

const QString kGroupOpacityKey = QStringLiteral("groupOpacity");
const QString kDensityKey = QStringLiteral("density");
const QString kContoursKey = QStringLiteral("contours");
const QString kTemplateKey = QStringLiteral("template");

// The usual table-driven CRC-32: the table is built once on the first call, and the register
// starts inverted and is inverted again at the end.
std::uint32_t crc32(const QByteArray &bytes)
{
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (const char b : bytes)
        c = table[(c ^ static_cast<std::uint8_t>(b)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// The name as a reader will find it in the group record: in the code page and cut to its field.
QString storedGroupName(const QString &name)
{
    // Opacities are keyed by this form so that a reader's lookup by the stored name finds them.
    // For example, a name that converts to 35 bytes is cut to 30, and one with a NUL at byte 5 is
    // cut to 5; find returns npos when there is no NUL, which the inner min absorbs.
    std::string bytes = toCodePage(name);
    bytes.resize(std::min<std::size_t>(std::min(bytes.size(), bytes.find('\0')), 30));
    return fromCodePage(bytes);
}

// Known keys with the names of the enumerators, in the order of their values.
const QStringList kViewNames{QStringLiteral("off"), QStringLiteral("underSymbols"), QStringLiteral("insteadOfSymbols")};
const QStringList kScaleNames{QStringLiteral("linear"), QStringLiteral("log")};
const QStringList kGroupsNames{QStringLiteral("together"), QStringLiteral("perGroup")};

template <typename Enum>
Enum enumFrom(const QJsonValue &value, const QStringList &names, Enum fallback)
{
    // A non-string gives an empty string, which matches no name. For example, "log" gives index 1,
    // and "cubic" gives the fallback.
    const auto at = names.indexOf(value.toString());
    return at < 0 ? fallback : static_cast<Enum>(at);
}

// A number of a damaged file as an i32 that clamped() can bring into range; NaN is 0.
std::int32_t savedInteger(const QJsonValue &value, std::int32_t fallback)
{
    if (!value.isDouble())
        return fallback;
    const double v = value.toDouble();
    if (std::isnan(v))
        return 0;
    // Clamping before the cast keeps the conversion defined. For example, 1e12 becomes 2147483647,
    // and a string gives the fallback.
    return static_cast<std::int32_t>(std::clamp(v, -2147483648.0, 2147483647.0));
}

const QStringList kDensityKeys{QStringLiteral("view"),     QStringLiteral("binsPerSide"), QStringLiteral("scale"),
                               QStringLiteral("groups"),   QStringLiteral("colorBar"),    QStringLiteral("colorBarX"),
                               QStringLiteral("colorBarY")};
const QStringList kContourKeys{QStringLiteral("on"), QStringLiteral("shares"), QStringLiteral("bandwidthScale"),
                               QStringLiteral("showMean")};

QJsonObject densityObject(const DensitySettings &d, QJsonObject object)
{
    // The enumerator values index the name lists directly, so each enum's values must stay in the
    // order of its list. The object passed in keeps any keys of a later version.
    object[kDensityKeys[0]] = kViewNames[static_cast<int>(d.view)];
    object[kDensityKeys[1]] = d.binsPerSide;
    object[kDensityKeys[2]] = kScaleNames[static_cast<int>(d.scale)];
    object[kDensityKeys[3]] = kGroupsNames[static_cast<int>(d.groups)];
    object[kDensityKeys[4]] = d.colorBar;
    object[kDensityKeys[5]] = static_cast<double>(d.colorBarX);
    object[kDensityKeys[6]] = static_cast<double>(d.colorBarY);
    return object;
}

DensitySettings densityFrom(const QJsonObject &object)
{
    // Each key that is missing or of the wrong type takes its default, and the result passes
    // through clamped(), so any JSON object gives usable settings.
    const DensitySettings defaults;
    DensitySettings d;
    d.view = enumFrom(object[kDensityKeys[0]], kViewNames, defaults.view);
    d.binsPerSide = savedInteger(object[kDensityKeys[1]], defaults.binsPerSide);
    d.scale = enumFrom(object[kDensityKeys[2]], kScaleNames, defaults.scale);
    d.groups = enumFrom(object[kDensityKeys[3]], kGroupsNames, defaults.groups);
    d.colorBar = object[kDensityKeys[4]].toBool(defaults.colorBar);
    d.colorBarX = static_cast<float>(object[kDensityKeys[5]].toDouble(static_cast<double>(defaults.colorBarX)));
    d.colorBarY = static_cast<float>(object[kDensityKeys[6]].toDouble(static_cast<double>(defaults.colorBarY)));
    return d.clamped();
}

QJsonObject contourObject(const ContourSettings &c, QJsonObject object)
{
    QJsonArray shares;
    for (const double share : c.shares)
        shares.append(share);
    object[kContourKeys[0]] = c.on;
    object[kContourKeys[1]] = shares;
    object[kContourKeys[2]] = c.bandwidthScale;
    object[kContourKeys[3]] = c.showMean;
    return object;
}

ContourSettings contoursFrom(const QJsonObject &object)
{
    const ContourSettings defaults;
    ContourSettings c;
    c.on = object[kContourKeys[0]].toBool(defaults.on);
    // The default shares are replaced only when an array is saved; entries that are not numbers
    // are skipped.
    if (object[kContourKeys[1]].isArray()) {
        c.shares.clear();
        const QJsonArray shares = object[kContourKeys[1]].toArray();
        // More than a handful is damage: clamped() keeps eight of them anyway.
        for (qsizetype i = 0; i < std::min<qsizetype>(shares.size(), 64); ++i) {
            if (shares[i].isDouble())
                c.shares.push_back(shares[i].toDouble());
        }
    }
    c.bandwidthScale = object[kContourKeys[2]].toDouble(defaults.bandwidthScale);
    c.showMean = object[kContourKeys[3]].toBool(defaults.showMean);
    return c.clamped();
}

// The applied template: its whole definition, so that the document classifies again where the
// template file is gone, the columns on its vertices and whether its fields are filled.
const QStringList kTemplateKeys{QStringLiteral("definition"), QStringLiteral("columns"), QStringLiteral("fillFields")};

QJsonObject templateObject(const AppliedTemplate &applied, QJsonObject object)
{
    // The caller checks that definition is not null before calling. The definition is written as
    // an object, not as a string, so it can be read with readTemplate.
    object[kTemplateKeys[0]] = QJsonDocument::fromJson(templateJson(*applied.definition)).object();
    QJsonArray columns;
    for (const std::int32_t column : applied.columns)
        columns.append(column);
    object[kTemplateKeys[1]] = columns;
    object[kTemplateKeys[2]] = applied.fillFields;
    return object;
}

// The saved template, or why it cannot be used.
std::optional<AppliedTemplate> templateFrom(const QJsonObject &object, QString &error)
{
    const QJsonObject saved = object[kTemplateKeys[0]].toObject();
    // The name only labels the error messages; "template" stands in when the saved definition has
    // none.
    const QString name = saved[QStringLiteral("name")].toString(QStringLiteral("template"));
    const TemplateReadResult read = readTemplate(QJsonDocument(saved).toJson(QJsonDocument::Compact), name);
    if (!read.definition) {
        error = read.error;
        return std::nullopt;
    }
    const QJsonArray array = object[kTemplateKeys[1]].toArray();
    std::array<std::int32_t, 4> columns{};
    bool used[5] = {};
    const int parts = read.definition->partCount();
    for (int v = 0; v < 4; ++v) {
        const QJsonValue value = array.at(v);
        const double c = value.toDouble(-1);
        const bool wanted = v < parts;
        if (wanted ? !(c >= 1 && c <= 4 && c == std::floor(c) && !used[static_cast<int>(c)]) : (!value.isUndefined() && c != 0)) {
            error = QStringLiteral("%1: the columns on its vertices are not a choice of the document's columns").arg(name);
            return std::nullopt;
        }
        if (wanted) {
            columns[static_cast<std::size_t>(v)] = static_cast<std::int32_t>(c);
            used[static_cast<int>(c)] = true;
        }
    }
    return AppliedTemplate::of(read.definition, columns,
                               object[kTemplateKeys[2]].toBool(read.definition->fillFields));
}

// The object without the keys this version knows; an emptied known object goes too.
QJsonObject withoutKnownKeys(QJsonObject object)
{
    // Opacity entries are keyed by group names, so the whole object is known and goes.
    object.remove(kGroupOpacityKey);
    for (const auto &[key, known] : {std::pair{kDensityKey, &kDensityKeys}, std::pair{kContoursKey, &kContourKeys},
                                     std::pair{kTemplateKey, &kTemplateKeys}}) {
        if (!object.contains(key))
            continue;
        // For example, {"density":{"view":"off","hue":3}} leaves {"density":{"hue":3}}, while a
        // density object with known keys only is removed.
        QJsonObject inner = object[key].toObject();
        for (const QString &k : *known)
            inner.remove(k);
        if (inner.isEmpty())
            object.remove(key);
        else
            object[key] = inner;
    }
    return object;
}

void warn(const char *reason)
{
    qWarning("Document file: the saved density, contour and opacity settings are ignored: %s", reason);
}

} // namespace

QByteArray extensionSettingsText(const Document &document)
{
    // Starting from the kept unknown keys carries them forward; the known keys below overwrite
    // their own.
    QJsonObject root;
    if (!document.unknownSettings.isEmpty())
        root = QJsonDocument::fromJson(document.unknownSettings).object();

    QJsonObject opacities;
    const GroupList &groups = document.groupList;
    for (int i = 0; i < groups.size(); ++i) {
        const std::int32_t opacity = groups.group(i).opacity;
        const QString name = storedGroupName(groups.name(i));
        // Opaque groups and names stored empty are left out. When two groups store the same name,
        // the first one's opacity is written.
        if (opacity != kOpaque && !name.isEmpty() && !opacities.contains(name))
            opacities[name] = opacity;
    }
    if (!opacities.isEmpty())
        root[kGroupOpacityKey] = opacities;
    // A default setting is still written when unknown keys of it are kept, so that those keys have
    // an object to travel in.
    if (!document.density.isDefault() || root.contains(kDensityKey))
        root[kDensityKey] = densityObject(document.density, root[kDensityKey].toObject());
    if (!document.contours.isDefault() || root.contains(kContoursKey))
        root[kContoursKey] = contourObject(document.contours, root[kContoursKey].toObject());
    // What a later version added to a template goes with the template.
    if (document.appliedTemplate && document.appliedTemplate->definition)
        root[kTemplateKey] = templateObject(*document.appliedTemplate, root[kTemplateKey].toObject());
    else
        root.remove(kTemplateKey);
    if (root.isEmpty())
        return {};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::vector<ExtensionRecord> extensionRecords(const QByteArray &settingsText)
{
    std::vector<ExtensionRecord> records;
    const auto length = static_cast<std::size_t>(settingsText.size());
    if (length == 0)
        return records;
    // The count is the length divided by the chunk size, rounded up. For example, 250 bytes give 3
    // records with chunks of 111, 111 and 28 bytes; the rest of the last field is filled with
    // zeros.
    const std::size_t count = (length + kExtensionChunk - 1) / kExtensionChunk;
    const std::uint32_t crc = crc32(settingsText);
    for (std::size_t i = 0; i < count; ++i) {
        RecordBuilder<kExtensionRecordSize> record;
        record.text(1, "QVX", 3);
        record.bytes[4] = static_cast<char>(kRecordLayout);
        record.i32(5, static_cast<std::int32_t>(i));
        record.i32(9, static_cast<std::int32_t>(count));
        record.i32(13, static_cast<std::int32_t>(length));
        record.i32(17, static_cast<std::int32_t>(crc));
        const std::size_t from = i * kExtensionChunk;
        record.text(kChunkOffset, std::string_view(settingsText.constData() + from, std::min(kExtensionChunk, length - from)),
                    kExtensionChunk);
        ExtensionRecord out;
        std::memcpy(out.data(), record.bytes, kExtensionRecordSize);
        records.push_back(out);
    }
    return records;
}

bool isExtensionRecord(std::string_view record)
{
    // Any layout byte is accepted here, so that records of a later layout are still recognized and
    // left out of the groups.
    return record.size() >= kExtensionRecordSize && record[0] == '\0' && record.substr(1, 3) == "QVX";
}

bool applyExtensionSettingsText(Document &document, const QByteArray &settingsText)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(settingsText, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject())
        return false;
    const QJsonObject root = json.object();
    // Only names that match a group and have numeric values change an opacity; other groups keep
    // what they had.
    const QJsonObject opacities = root[kGroupOpacityKey].toObject();
    for (auto it = opacities.begin(); it != opacities.end(); ++it) {
        const int group = document.groupList.indexOf(it.key());
        if (group >= 0 && it.value().isDouble())
            document.groupList.group(group).opacity = clampedOpacity(it.value().toDouble());
    }
    // Every known setting is replaced, even when its key is absent: an empty object gives the
    // defaults.
    document.density = densityFrom(root[kDensityKey].toObject());
    document.contours = contoursFrom(root[kContoursKey].toObject());
    // The template is reset first, so a template that fails to read leaves none applied rather
    // than the previous one.
    document.appliedTemplate.reset();
    if (root.contains(kTemplateKey)) {
        // A damaged template costs the template only; the other settings still count.
        QString reason;
        document.appliedTemplate = templateFrom(root[kTemplateKey].toObject(), reason);
        if (!document.appliedTemplate)
            qWarning("Document file: the saved classification template is ignored: %s", qPrintable(reason));
    }
    // The known keys were consumed above; only the rest is kept, so that extensionSettingsText can
    // write it back.
    const QJsonObject unknown = withoutKnownKeys(root);
    document.unknownSettings = unknown.isEmpty() ? QByteArray() : QJsonDocument(unknown).toJson(QJsonDocument::Compact);
    return true;
}

void readExtensionRecords(Document &document, std::string_view groupRecords)
{
    struct Piece
    {
        std::uint32_t index;
        std::string_view record;
    };
    std::vector<Piece> pieces;
    bool unknownLayout = false;
    // A trailing partial record is never looked at. Records of a later layout are only noted,
    // because their fields may mean something else.
    for (std::size_t at = 0; at + kExtensionRecordSize <= groupRecords.size(); at += kExtensionRecordSize) {
        const std::string_view record = groupRecords.substr(at, kExtensionRecordSize);
        if (!isExtensionRecord(record))
            continue;
        if (static_cast<std::uint8_t>(record[4]) != kRecordLayout)
            unknownLayout = true;
        else
            pieces.push_back({u32At(record, 5), record});
    }
    // With no extension records at all, the group list stays exactly as it was read.
    if (pieces.empty() && !unknownLayout)
        return;

    // The empty-named groups are dropped before any check. A damaged set of records therefore
    // leaves no stray group behind, even when its settings are ignored.
    GroupList named(document.locale());
    for (int i = 0; i < document.groupList.size(); ++i) {
        if (!document.groupList.name(i).isEmpty())
            named.add(document.groupList.name(i), document.groupList.group(i));
    }
    document.groupList = std::move(named);

    if (unknownLayout)
        return warn("they were written in a later layout");
    // The first piece gives the values that every other piece must repeat; the loop below compares
    // them one by one.
    const std::uint32_t count = u32At(pieces.front().record, 9);
    const std::uint32_t length = u32At(pieces.front().record, 13);
    const std::uint32_t crc = u32At(pieces.front().record, 17);
    if (pieces.size() != count)
        return warn("records are missing");
    // The length must give exactly this count. For example, a length of 250 needs a count of 3,
    // and a length of 0 is rejected.
    if (length == 0 || (length + kExtensionChunk - 1) / kExtensionChunk != count)
        return warn("their length does not match their records");
    // After sorting, each piece's index must equal its position, so a duplicate index or a gap
    // fails the check at 401.
    std::sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.index < b.index; });
    QByteArray text;
    text.reserve(static_cast<qsizetype>(length));
    for (std::uint32_t i = 0; i < count; ++i) {
        const Piece &piece = pieces[i];
        if (piece.index != i || u32At(piece.record, 9) != count || u32At(piece.record, 13) != length ||
            u32At(piece.record, 17) != crc)
            return warn("their records do not belong together");
        // Only the last chunk is shorter. For example, with a length of 250, piece 2 contributes
        // 250 − 222 = 28 bytes.
        const std::size_t n = std::min<std::size_t>(kExtensionChunk, length - i * kExtensionChunk);
        text.append(piece.record.data() + kChunkOffset, static_cast<qsizetype>(n));
    }
    // The checksum covers the reassembled text. It catches pieces that agree in their headers but
    // were swapped or altered in their chunks.
    if (crc32(text) != crc)
        return warn("their check sum does not match");
    if (!applyExtensionSettingsText(document, text))
        warn("they are not a JSON object");
}

} // namespace quarvel
