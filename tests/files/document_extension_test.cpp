/*
 * Checks that the settings stored after the group records survive a save and a reopen. A document
 * without such settings must be written exactly as before. Damaged or foreign records must be
 * dropped with a warning while the rest of the file is still read. bytesOf writes a Document to
 * memory and reopen reads it back in the main window's steps; withRecords splices records into
 * saved bytes and raises the stored group count. Tests compare whole byte strings through
 * firstDifference, or the density, contour, opacity and template settings that come back.
 */
#include "files/document_extension.h"
#include "files/document_file.h"
#include "files/file_builder.h"
#include "files/open_save_commands.h"

#include "core/template_commands.h"
#include "core/template_fixture.h"
#include "core/warning_log.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstring>
#include <functional>

namespace quarvel {
namespace {

using test::Record;

// Header, both settings blocks and an empty overlay section: the group section starts here in a
// document without overlay objects.
constexpr std::size_t kGroupHeader = 12 + 372 + 728 + 16;

// Writes into a write-only QBuffer and discards the changed-text list; a failed write fails the
// calling test.
std::string bytesOf(const Document &doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<ChangedText> changes;
    EXPECT_TRUE(writeDocument(doc, buffer, changes));
    return buffer.data().toStdString();
}

// Opened as the main window opens a file: read, titles applied, groups built, evaluated.
std::unique_ptr<Document> reopen(const std::string &bytes, ExtensionRecords extension = ExtensionRecords::Read)
{
    // Groups are reset before reading. Passing ExtensionRecords::Ignore reads the file the way a
    // reader that skips the records would.
    auto doc = std::make_unique<Document>(UserLocale::point());
    doc->resetGroups();
    EXPECT_TRUE(readDocument(*doc, bytes, 0, extension).ok);
    doc->applyDataSettings();
    doc->buildGroups();
    doc->evaluateSamples();
    return doc;
}

std::unique_ptr<Document> sampleDocument()
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    // Cells go into columns 1 to 6 from row 1 on. The two Granite rows form one group, so
    // buildGroups gives the three groups that later tests assert.
    const char *rows[][6] = {{"Granite", "20", "30", "50", "", "g1"},
                             {"basalt", "10", "60", "30", "", "b1"},
                             {"\xC5\x81\xC3\xB3" "d\xC5\xBA", "1", "1", "1", "", "l1"}, // "Łódź": Ł and ź are not in the code page
                             {"Granite", "25", "25", "50", "", "g2"}};
    int r = 1;
    for (const auto &row : rows) {
        for (int c = 0; c < 6; ++c)
            doc->table.setCell(r, c + 1, QString::fromUtf8(row[c]));
        ++r;
    }
    doc->buildGroups();
    doc->evaluateSamples();
    // These group changes add no records: the plain sample file still holds exactly three groups
    // and no QVX marker.
    doc->groupList.group(0).symbol = 115;
    doc->groupList.group(0).color = 0x0000FF;
    doc->groupList.group(1).symbolSize = 20;
    return doc;
}

// The new settings set away from their defaults on the sample document.
void useNewSettings(Document &doc)
{
    // Opacity 40 on the first group and 0 on the third are the values the whole-or-nothing check
    // tells apart from the default 100.
    doc.groupList.group(0).opacity = 40;
    doc.groupList.group(2).opacity = 0;
    doc.density.view = DensitySettings::View::UnderSymbols;
    doc.density.binsPerSide = 37;
    doc.density.scale = DensitySettings::Scale::Log;
    doc.density.groups = DensitySettings::Groups::PerGroup;
    doc.density.colorBar = false;
    doc.density.colorBarX = 0.125f;
    doc.density.colorBarY = 0.7f;
    doc.contours.on = true;
    doc.contours.shares = {25, 68.5, 99};
    doc.contours.bandwidthScale = 0.75;
    doc.contours.showMean = true;
}

std::int32_t storedGroupCount(const std::string &bytes)
{
    // Reads the 4-byte count, in host byte order, at offset 132 of the 144-byte block that opens
    // the group section.
    std::int32_t count;
    std::memcpy(&count, bytes.data() + kGroupHeader + 132, 4);
    return count;
}

// The file with these records put behind the real group records and counted with them.
std::string withRecords(std::string file, const std::vector<ExtensionRecord> &records)
{
    // Records go after the opening block and the real groups, 144 bytes each, and the count is
    // raised by their number, so readers meet them as extra group records.
    const std::int32_t groups = storedGroupCount(file);
    std::string inserted;
    for (const ExtensionRecord &r : records)
        inserted.append(r.data(), r.size());
    file.insert(kGroupHeader + 144 + static_cast<std::size_t>(groups) * 144, inserted);
    const std::int32_t count = groups + static_cast<std::int32_t>(records.size());
    std::memcpy(file.data() + kGroupHeader + 132, &count, 4);
    return file;
}

// Where two files first differ, rather than both files in a failure message.
std::size_t firstDifference(const std::string &a, const std::string &b)
{
    // Returns npos for equal strings, else the first differing index; if one string is a prefix of
    // the other, that index is the shorter length.
    const auto [at, ignored] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    return a.size() == b.size() && at == a.end() ? std::string::npos : static_cast<std::size_t>(at - a.begin());
}

// Compares the rewritten bytes first, then the groups, valid samples, rows and density and contour
// settings, so a failure names the part that differs.
void expectSameDocument(const Document &a, const Document &b)
{
    EXPECT_EQ(firstDifference(bytesOf(a), bytesOf(b)), std::string::npos);
    ASSERT_EQ(a.groupList.size(), b.groupList.size());
    for (int i = 0; i < a.groupList.size(); ++i) {
        EXPECT_EQ(a.groupList.name(i), b.groupList.name(i));
        EXPECT_EQ(a.groupList.group(i).count, b.groupList.group(i).count);
        EXPECT_EQ(a.groupList.group(i).opacity, b.groupList.group(i).opacity);
    }
    EXPECT_EQ(a.validSamples(), b.validSamples());
    EXPECT_EQ(a.table.rowCount(), b.table.rowCount());
    EXPECT_EQ(a.density, b.density);
    EXPECT_EQ(a.contours, b.contours);
}

// Reopening must give back every new setting, and writing again must give the same bytes plus one
// 144-byte row of zeros.
TEST(DocumentExtension, NewSettingsSurviveSaveAndReopenByteForByte)
{
    auto doc = sampleDocument();
    useNewSettings(*doc);
    const std::string bytes = bytesOf(*doc);
    const auto back = reopen(bytes);

    EXPECT_EQ(back->density, doc->density);
    EXPECT_EQ(back->contours, doc->contours);
    ASSERT_EQ(back->groupList.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back->groupList.group(i).opacity, doc->groupList.group(i).opacity) << i;
        EXPECT_EQ(back->groupList.group(i).symbol, doc->groupList.group(i).symbol) << i;
    }
    // Two characters of the third name are outside the stored code page and come back as '?', yet
    // the opacity keyed by that name is still found.
    EXPECT_EQ(back->groupList.name(2), QStringLiteral("?\u00F3d?")) << "the stored name keeps the opacity";
    // Opening gives the grid one empty row more, which the next save stores.
    EXPECT_EQ(firstDifference(bytesOf(*back), bytes + std::string(144, '\0')), std::string::npos);
}

TEST(DocumentExtension, AReaderThatIgnoresTheRecordsReadsTheSameDocumentWithoutTheNewSettings)
{
    auto plain = sampleDocument();
    const std::string plainBytes = bytesOf(*plain);
    auto extended = sampleDocument();
    useNewSettings(*extended);
    const std::string extendedBytes = bytesOf(*extended);
    ASSERT_GT(extendedBytes.size(), plainBytes.size());

    // Once groups are rebuilt, a reader that skips the records must end with the same document as
    // one reading the plain file.
    expectSameDocument(*reopen(extendedBytes, ExtensionRecords::Ignore), *reopen(plainBytes));

    // Right after the reading, before the groups are rebuilt, the only trace is one empty name.
    Document read(UserLocale::point());
    read.resetGroups();
    ASSERT_TRUE(readDocument(read, extendedBytes, 0, ExtensionRecords::Ignore).ok);
    // Read without support for the records, they leave one fourth group with an empty name. The
    // aware read leaves only the three real groups.
    ASSERT_EQ(read.groupList.size(), 4);
    EXPECT_EQ(read.groupList.name(3), QString());
    Document aware(UserLocale::point());
    aware.resetGroups();
    ASSERT_TRUE(readDocument(aware, extendedBytes).ok);
    EXPECT_EQ(aware.groupList.size(), 3) << "the empty name is not left among the groups";
}

TEST(DocumentExtension, ADocumentWithoutTheNewSettingsIsWrittenAsBefore)
{
    auto doc = sampleDocument();
    const std::string before = bytesOf(*doc);
    EXPECT_EQ(storedGroupCount(before), 3);
    // With no records the file size is fixed for three groups, and no QVX marker appears.
    EXPECT_EQ(before.size(), kGroupHeader + 144 + 3 * 144 + 255 + 48 + 101 * 144);
    EXPECT_EQ(before.find("QVX"), std::string::npos);

    // Each setting changed and set back leaves nothing behind.
    const std::vector<std::function<void(Document &, bool)>> changes = {
        [](Document &d, bool on) { d.groupList.group(1).opacity = on ? 99 : 100; },
        [](Document &d, bool on) { d.density.view = on ? DensitySettings::View::InsteadOfSymbols : DensitySettings::View::Off; },
        [](Document &d, bool on) { d.density.colorBarX = on ? 0.5f : DensitySettings{}.colorBarX; },
        [](Document &d, bool on) { d.contours.shares = on ? std::vector<double>{50} : ContourSettings{}.shares; },
        [](Document &d, bool on) { d.contours.showMean = on; },
    };
    // Each change must add whole 144-byte records counted as groups. Setting it back must restore
    // the exact bytes, so settings at their defaults leave no record.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        changes[i](*doc, true);
        const std::string changed = bytesOf(*doc);
        const std::size_t added = changed.size() - before.size();
        EXPECT_TRUE(added > 0 && added % 144 == 0) << i;
        EXPECT_EQ(storedGroupCount(changed), 3 + static_cast<std::int32_t>(added / 144)) << i;
        changes[i](*doc, false);
        EXPECT_EQ(firstDifference(bytesOf(*doc), before), std::string::npos) << i;
    }
}

TEST(DocumentExtension, RecordsFollowTheirLayout)
{
    EXPECT_TRUE(extensionRecords({}).empty());

    // 111 bytes a record: 112 bytes of text take two.
    const QByteArray text = "{\"x\":\"" + QByteArray(104, 'a') + "\"}";
    ASSERT_EQ(text.size(), 112);
    // The bitwise CRC-32 of the text, starting and ending with all bits set, which each record
    // must carry.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char b : text) {
        crc ^= static_cast<std::uint8_t>(b);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    crc ^= 0xFFFFFFFFu;
    const std::vector<ExtensionRecord> records = extensionRecords(text);
    ASSERT_EQ(records.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        Record expected(144);
        // Traced from the calls: marker QVX at byte 1, layout 1 at byte 4, then the record index,
        // count 2, text length 112, the CRC at 17 and the text from 21. Record 0 holds 111 text
        // bytes and record 1 the last byte.
        expected.text(1, "QVX").u8(4, 1).i32(5, static_cast<std::int32_t>(i)).i32(9, 2).i32(13, 112);
        expected.i32(17, static_cast<std::int32_t>(crc));
        expected.text(21, std::string_view(text.constData() + 111 * i, i == 0 ? 111 : 1));
        EXPECT_EQ(std::string(records[i].data(), 144), expected.str()) << i;
    }
}

// The settings text of a file, damaged one way or another, and what is left of it.
struct Damage
{
    const char *name;
    std::function<void(std::vector<ExtensionRecord> &)> damage;
};

TEST(DocumentExtension, DamagedRecordsAreIgnoredAndTheRestOfTheDocumentIsRead)
{
    auto plain = sampleDocument();
    const std::string plainBytes = bytesOf(*plain);
    const auto expected = reopen(plainBytes);
    auto extended = sampleDocument();
    useNewSettings(*extended);
    const QByteArray text = extensionSettingsText(*extended);
    ASSERT_GT(text.size(), 222) << "three records at least";

    // Overwrites four bytes at the given offset in host order; used below for counts, lengths and
    // indexes.
    const auto patch = [](ExtensionRecord &r, std::size_t at, std::uint32_t v) { std::memcpy(r.data() + at, &v, 4); };
    // Each entry breaks a different property: the text, the sequence, uniqueness, the layout
    // number, the count, the length, an index, or which text a record belongs to.
    const Damage damages[] = {
        {"a byte of the text", [](auto &r) { r[1][30] ^= 0x20; }},
        {"a record missing", [](auto &r) { r.erase(r.begin() + 1); }},
        {"a record twice", [](auto &r) { r[1] = r[0]; }},
        {"a later record layout", [](auto &r) { r[0][4] = 2; }},
        {"a count beyond the records", [&](auto &r) { for (auto &x : r) patch(x, 9, 0xFFFFFFFFu); }},
        {"a length beyond the records", [&](auto &r) { for (auto &x : r) patch(x, 13, 0x7FFFFFFFu); }},
        {"an index beyond the count", [&](auto &r) { patch(r[2], 5, 1000); }},
        {"records of two texts", [](auto &r) {
            // 333 bytes need three records of 111, so other[2] exists and carries another text's
            // length and CRC.
            const std::vector<ExtensionRecord> other = extensionRecords(QByteArray(333, ' '));
            r[2] = other[2];
        }},
    };
    for (const Damage &d : damages) {
        std::vector<ExtensionRecord> records = extensionRecords(text);
        d.damage(records);
        test::WarningLog log;
        // Records are spliced into the plain file, so the expected result is the plain document
        // reopened, with exactly one warning.
        const auto back = reopen(withRecords(plainBytes, records));
        expectSameDocument(*back, *expected);
        EXPECT_EQ(log.count(QStringLiteral("are ignored")), 1) << d.name;
    }
}

// Every byte of the records changed in turn: the rest of the document is read as ever, and the
// settings come back whole or not at all, never half read.
TEST(DocumentExtension, EveryDamagedByteGivesTheSettingsWholeOrTheDefaults)
{
    auto plain = sampleDocument();
    const auto expected = reopen(bytesOf(*plain));
    auto extended = sampleDocument();
    useNewSettings(*extended);
    const std::string bytes = bytesOf(*extended);
    // first is the offset just past the three real group records, where the records begin.
    const std::size_t first = kGroupHeader + 144 + 3 * 144;
    const std::size_t records = static_cast<std::size_t>(storedGroupCount(bytes)) - 3;
    test::WarningLog log;
    for (std::size_t at = first; at < first + records * 144; ++at) {
        // Flips the lowest and then the highest bit, giving two damaged files per byte.
        for (const char flip : {'\x01', '\x80'}) {
            std::string damaged = bytes;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            const auto back = reopen(damaged);
            ASSERT_EQ(back->groupList.size(), 3) << at;
            EXPECT_EQ(back->validSamples(), expected->validSamples()) << at;
            // Opacity 40 on the first group tells a whole read from the defaults even where
            // density and contours would match.
            const bool whole = back->density == extended->density && back->contours == extended->contours &&
                               back->groupList.group(0).opacity == 40;
            const bool none = back->density.isDefault() && back->contours.isDefault() &&
                              back->groupList.group(0).opacity == 100 && back->groupList.group(2).opacity == 100;
            EXPECT_TRUE(whole || none) << "byte " << at - first << " of the records";
        }
    }
}

TEST(DocumentExtension, SettingsOutOfRangeAreClampedAndUnknownKeysKept)
{
    auto plain = sampleDocument();
    const std::string plainBytes = bytesOf(*plain);
    // [1,2] is valid JSON but not an object, and the second text is cut short; each must be
    // dropped whole with one warning.
    const struct
    {
        const char *text;
        bool ok;
    } texts[] = {
        {"[1,2]", false},
        {"{\"density\":", false},
        {"{\"density\":{\"view\":\"sideways\",\"binsPerSide\":1e300,\"colorBarX\":-7,\"colorBarY\":\"x\"},"
         "\"contours\":{\"on\":true,\"shares\":[0,500,\"a\",50],\"bandwidthScale\":-1e300},"
         "\"groupOpacity\":{\"GRANITE\":250,\"basalt\":-3,\"nobody\":5}}",
         true},
    };
    for (const auto &t : texts) {
        test::WarningLog log;
        const auto back = reopen(withRecords(plainBytes, extensionRecords(QByteArray(t.text))));
        EXPECT_EQ(log.count(QStringLiteral("are ignored")), t.ok ? 0 : 1) << t.text;
        if (!t.ok) {
            expectSameDocument(*back, *reopen(plainBytes));
            continue;
        }
        // Per field: an unknown view gives Off, 1e300 bins the maximum, -7 gives 0, and a
        // non-number keeps the default. Shares drop the string, turn 0 into 1 and 500 into 99, and
        // come out ascending. Basalt's -3 becomes 0, and an unknown group name does no harm.
        EXPECT_EQ(back->density.view, DensitySettings::View::Off);
        EXPECT_EQ(back->density.binsPerSide, DensitySettings::kMaximumBins);
        EXPECT_EQ(back->density.colorBarX, 0.0f);
        EXPECT_EQ(back->density.colorBarY, DensitySettings{}.colorBarY);
        EXPECT_TRUE(back->contours.on);
        EXPECT_EQ(back->contours.shares, (std::vector<double>{1, 50, 99}));
        EXPECT_DOUBLE_EQ(back->contours.bandwidthScale, ContourSettings::kMinimumBandwidthScale);
        EXPECT_EQ(back->groupList.group(back->groupList.indexOf(u"Granite")).opacity, 100);
        EXPECT_EQ(back->groupList.group(back->groupList.indexOf(u"basalt")).opacity, 0);
    }
}

TEST(DocumentExtension, KeysOfALaterVersionAreWrittenBack)
{
    auto plain = sampleDocument();
    // smoothing and annotations are keys this reader does not know. They must come back out on the
    // next save.
    const QByteArray later = R"({"contours":{"on":true,"smoothing":"extra"},"annotations":{"name":"Soil","mapping":[3,1,2]}})";
    const auto back = reopen(withRecords(bytesOf(*plain), extensionRecords(later)));
    EXPECT_TRUE(back->contours.on);

    const auto again = reopen(bytesOf(*back));
    EXPECT_TRUE(again->contours.on);
    const QJsonObject saved = QJsonDocument::fromJson(extensionSettingsText(*again)).object();
    EXPECT_EQ(saved[QStringLiteral("annotations")].toObject()[QStringLiteral("name")].toString(), QStringLiteral("Soil"));
    EXPECT_EQ(saved[QStringLiteral("contours")].toObject()[QStringLiteral("smoothing")].toString(),
              QStringLiteral("extra"));

    // Known settings back at their defaults leave the unknown ones.
    again->contours = ContourSettings{};
    const QJsonObject cleared = QJsonDocument::fromJson(extensionSettingsText(*again)).object();
    EXPECT_TRUE(cleared.contains(QStringLiteral("annotations")));
    // toBool(true) gives true for a missing key, so this asks for an explicit false; contours
    // stays because it still holds the unknown smoothing key.
    EXPECT_EQ(cleared[QStringLiteral("contours")].toObject()[QStringLiteral("on")].toBool(true), false);
}

// The sample document with a template applied: sand, silt and clay in data columns 1 to 3.
std::unique_ptr<Document> classifiedDocument(std::shared_ptr<const ClassificationTemplate> definition, bool fill)
{
    auto doc = sampleDocument();
    TemplateApplyOptions options;
    // A diamond template takes four columns; a triangle leaves the fourth at 0.
    options.columns = definition->kind == TemplateKind::Diamond ? std::array<std::int32_t, 4>{1, 2, 3, 4}
                                                                : std::array<std::int32_t, 4>{1, 2, 3, 0};
    options.fillFields = fill;
    EXPECT_TRUE(undoable::applyTemplate(*doc, std::move(definition), options));
    return doc;
}

TEST(DocumentTemplate, TheTemplateItsColumnsAndFillSurviveSaveAndReopenAndClassifyTheSame)
{
    // Fill is on only for the diamond, so the stored fill flag is checked both ways.
    for (const bool diamond : {false, true}) {
        SCOPED_TRACE(diamond ? "diamond" : "triangle");
        const std::shared_ptr<const ClassificationTemplate> definition =
            diamond ? test::diamondTemplate() : test::soilTemplate();
        auto doc = classifiedDocument(definition, diamond);
        const std::string bytes = bytesOf(*doc);
        const auto back = reopen(bytes);

        ASSERT_TRUE(back->appliedTemplate);
        ASSERT_TRUE(back->appliedTemplate->definition && back->appliedTemplate->classifier);
        EXPECT_EQ(*back->appliedTemplate->definition, *definition);
        EXPECT_EQ(back->appliedTemplate->columns, doc->appliedTemplate->columns);
        EXPECT_EQ(back->appliedTemplate->fillFields, diamond);
        EXPECT_EQ(back->appliedTemplate->classifier->classifySamples(back->samples),
                  doc->appliedTemplate->classifier->classifySamples(doc->samples));
        EXPECT_EQ(back->overlayList.size(), doc->overlayList.size());
        // Opening gives the grid one empty row more, which the next save stores.
        EXPECT_EQ(firstDifference(bytesOf(*back), bytes + std::string(144, '\0')), std::string::npos);
    }
}

TEST(DocumentTemplate, ARemovedTemplateLeavesNoTraceInTheSettings)
{
    auto doc = classifiedDocument(test::soilTemplate(), true);
    EXPECT_TRUE(QJsonDocument::fromJson(extensionSettingsText(*doc)).object().contains(QStringLiteral("template")));
    ASSERT_TRUE(undoable::removeTemplate(*doc));
    // With the template gone nothing is left to store, so no records and no QVX marker are
    // written.
    EXPECT_TRUE(extensionSettingsText(*doc).isEmpty());
    EXPECT_EQ(bytesOf(*doc).find("QVX"), std::string::npos);
}

TEST(DocumentTemplate, ADamagedTemplateIsIgnoredWithAWarningAndTheOtherSettingsStillRead)
{
    auto doc = classifiedDocument(test::soilTemplate(), false);
    const QJsonObject saved = QJsonDocument::fromJson(extensionSettingsText(*doc)).object()[QStringLiteral("template")].toObject();
    ASSERT_FALSE(saved.isEmpty());
    using Edit = std::function<void(QJsonObject &)>;
    // Applies an edit to the nested definition: toObject gives a copy, so the copy is edited and
    // written back.
    const auto inDefinition = [](const std::function<void(QJsonObject &)> &edit) {
        return [edit](QJsonObject &t) {
            QJsonObject definition = t[QStringLiteral("definition")].toObject();
            edit(definition);
            t[QStringLiteral("definition")] = definition;
        };
    };
    const struct
    {
        const char *name;
        Edit damage;
    } damages[] = {
        {"no definition", [](QJsonObject &t) { t.remove(QStringLiteral("definition")); }},
        {"a definition that is a name", [](QJsonObject &t) { t[QStringLiteral("definition")] = QStringLiteral("tiny-soil"); }},
        {"a definition without fields", inDefinition([](QJsonObject &d) { d.remove(QStringLiteral("fields")); })},
        {"a point that does not sum to 100", inDefinition([](QJsonObject &d) {
             QJsonArray fields = d[QStringLiteral("fields")].toArray();
             QJsonObject field = fields[0].toObject();
             QJsonArray polygon = field[QStringLiteral("polygon")].toArray();
             polygon[0] = QJsonArray{40, 0, 50};
             field[QStringLiteral("polygon")] = polygon;
             fields[0] = field;
             d[QStringLiteral("fields")] = fields;
         })},
        {"no columns", [](QJsonObject &t) { t.remove(QStringLiteral("columns")); }},
        {"a column twice", [](QJsonObject &t) { t[QStringLiteral("columns")] = QJsonArray{1, 1, 3, 0}; }},
        {"a column beyond the four", [](QJsonObject &t) { t[QStringLiteral("columns")] = QJsonArray{1, 2, 7, 0}; }},
        {"a column that is no number", [](QJsonObject &t) { t[QStringLiteral("columns")] = QJsonArray{1, 2, "3", 0}; }},
        {"a down column for a triangle", [](QJsonObject &t) { t[QStringLiteral("columns")] = QJsonArray{1, 2, 3, 4}; }},
    };
    for (const auto &d : damages) {
        SCOPED_TRACE(d.name);
        QJsonObject damaged = saved;
        d.damage(damaged);
        QJsonObject root;
        root[QStringLiteral("template")] = damaged;
        root[QStringLiteral("density")] = QJsonObject{{QStringLiteral("binsPerSide"), 37}};
        Document read(UserLocale::point());
        test::WarningLog log;
        // The call still succeeds. Only the template is dropped, with one warning, and binsPerSide
        // 37 shows the other settings were read.
        EXPECT_TRUE(applyExtensionSettingsText(read, QJsonDocument(root).toJson(QJsonDocument::Compact)));
        EXPECT_FALSE(read.appliedTemplate);
        EXPECT_EQ(read.density.binsPerSide, 37);
        EXPECT_EQ(log.count(QStringLiteral("template is ignored")), 1);
    }

    // In a file: the records are sound, the template in them is not; the rest of the document and
    // the other settings are read.
    doc->density.binsPerSide = 37;
    const QByteArray text = extensionSettingsText(*doc);
    QByteArray damagedText = text;
    // Puts a column in twice, which the loop above shows is refused; ASSERT_NE proves the pattern
    // was found.
    damagedText.replace("\"columns\":[1,2,3,0]", "\"columns\":[1,2,2,0]");
    ASSERT_NE(damagedText, text);
    auto plain = sampleDocument();
    test::WarningLog log;
    const auto back = reopen(withRecords(bytesOf(*plain), extensionRecords(damagedText)));
    EXPECT_FALSE(back->appliedTemplate);
    EXPECT_EQ(back->density.binsPerSide, 37);
    EXPECT_EQ(back->validSamples(), 4);
    EXPECT_EQ(log.count(QStringLiteral("template is ignored")), 1);
}

TEST(DocumentTemplate, WhatALaterVersionAddsToTheTemplateIsWrittenBack)
{
    auto doc = classifiedDocument(test::soilTemplate(), true);
    QJsonObject root = QJsonDocument::fromJson(extensionSettingsText(*doc)).object();
    QJsonObject saved = root[QStringLiteral("template")].toObject();
    // hiddenFields is a key this reader does not know; it must be written back together with the
    // known fill flag.
    saved[QStringLiteral("hiddenFields")] = QJsonArray{2};
    root[QStringLiteral("template")] = saved;
    Document read(UserLocale::point());
    ASSERT_TRUE(applyExtensionSettingsText(read, QJsonDocument(root).toJson(QJsonDocument::Compact)));
    ASSERT_TRUE(read.appliedTemplate);
    const QJsonObject again = QJsonDocument::fromJson(extensionSettingsText(read)).object()[QStringLiteral("template")].toObject();
    EXPECT_EQ(again[QStringLiteral("hiddenFields")].toArray(), QJsonArray{2});
    EXPECT_TRUE(again[QStringLiteral("fillFields")].toBool());
}

} // namespace
} // namespace quarvel
