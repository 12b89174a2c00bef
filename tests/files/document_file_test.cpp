/*
 * Checks that a document is written to and read back from its binary layout byte for byte: a
 * 12-byte header of magic and two version words, the diagram and data settings blocks, overlay
 * objects, stored groups, the file info text, four clip corners and one 144-byte record per table
 * row. Helpers write a Document into memory with writeDocument, read bytes back through
 * readDocument or through a temporary file with openDocumentFile, and build expected bytes with
 * Bytes and Record. Further cases cover choosing a reader from the header, truncated and oversized
 * input, text cut to fit its field, reading rows on several threads, and saveDocument leaving the
 * old file intact when it fails.
 */
#include "files/document_file.h"
#include "files/open_save_commands.h"
#include "files/layout_fixtures.h"

#include "core/codepage.h"
#include "core/overlay_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>
#include <cstring>
#include <random>

namespace quarvel {
namespace {

using test::Bytes;
using test::Record;

// Bytes an empty document takes before its row records: 12 header, 372 diagram settings, 728 data
// settings, 16 overlay header, one 144-byte group count record, 255 file info and 48 for four clip
// corners of three floats.
constexpr std::size_t kFixedPart = 12 + 372 + 728 + 16 + 144 + 255 + 48;

// Writes into an in-memory buffer; when no vector is given, the cut-text reports go into a local
// one and are dropped.
std::string bytesOf(const Document &doc, std::vector<ChangedText> *changes = nullptr)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<ChangedText> ignored;
    EXPECT_TRUE(writeDocument(doc, buffer, changes ? *changes : ignored));
    return buffer.data().toStdString();
}

// Goes through a real file so that openDocumentFile's path is covered; the temporary directory is
// removed on return, after the document has been read.
std::unique_ptr<Document> reopen(const std::string &bytes, const UserLocale &locale = UserLocale::point())
{
    QTemporaryDir dir;
    const QString path = test::writeTestFile(dir.filePath(QStringLiteral("d.qvd")), bytes);
    OpenOutcome outcome = openDocumentFile(path, OpenFileType::Current, locale);
    EXPECT_TRUE(outcome.document) << "the file did not open";
    return std::move(outcome.document);
}

template <typename T>
std::string blockOf(const T &block)
{
    // The raw object bytes, padding and bytes behind a NUL included, so a block compares equal
    // only if it round-trips exactly.
    return std::string(reinterpret_cast<const char *>(&block), sizeof block);
}

// The six cells are given in field order and land in whatever grid columns columnPositions
// assigns, so callers need not know the column layout.
void setRow(Document &doc, int row, const std::array<const char *, 6> &cells)
{
    for (int i = 0; i < 6; ++i)
        doc.table.setCell(row, doc.dataSettings.columnPositions[static_cast<std::size_t>(i)], QString::fromUtf8(cells[static_cast<std::size_t>(i)]));
}

OverlayObject textLabel(const char *text, const char *font)
{
    // Every label shares this geometry, size 14, angle 45 and colour, so only the text and font
    // differ between tests.
    return test::overlayLabel(QString::fromUtf8(text), QString::fromUtf8(font), {10, 20, 70}, 14, 45, 0x00FF00);
}

// Spells out the whole file: group records keep the name at 0, symbol at 132, colour at 136 and
// size at 140; the count record holds the group count at 132; rows 2 to 101 are stored as empty
// records.
TEST(DocumentFile, WriterProducesTheStoredLayout)
{
    Document doc(UserLocale::point());
    setRow(doc, 1, {"A", "20", "30", "50", "", "s1"});
    doc.overlayList.push_back(textLabel("Hi", "Arial"));
    doc.fileInfo = QStringLiteral("Note");
    doc.buildGroups();
    doc.groupList.group(0).symbol = 120;
    doc.groupList.group(0).color = 0x0000FF;
    doc.groupList.group(0).symbolSize = 16;

    Bytes expected;
    expected.raw(std::string_view("qvd\0", 4)).i32(4).i32(5);
    expected.raw(blockOf(doc.diagramSettings)).raw(blockOf(doc.dataSettings));
    expected.append(test::overlayHeader(4, 0, 1));
    expected << test::overlayRecord('t', 0, 0x00FF00, 0, 1, 14, 45, {10, 20, 70}, "Arial", "Hi");
    expected << Record(144).i32(132, 1);
    expected << Record(144).text(0, "A").i32(132, 120).i32(136, 0x0000FF).i32(140, 16);
    expected.text("Note", 255);
    for (const Weights &corner : doc.clipCorners)
        expected.f32(corner[0]).f32(corner[1]).f32(corner[2]);
    expected << Record(144).text(0, "A").text(30, "20").text(50, "30").text(70, "50").text(110, "s1");
    for (int row = 2; row <= 101; ++row)
        expected << Record(144);

    EXPECT_EQ(bytesOf(doc), expected.str());
}

// Sets values that are out of range, reserved or behind a NUL; they must survive because both
// settings blocks are stored and read as raw bytes.
TEST(DocumentFile, SaveAndReopenKeepEverything)
{
    Document doc(UserLocale::point());
    DiagramSettings &s = doc.diagramSettings;
    s.axisDivisions = 7;
    s.borderWidth = 9; // out of range, kept as stored
    s.reserved16 = 0x5A5A;
    s.padding53 = {1, 2, 3};
    s.baseSize = -4;
    s.legendX = 0.33f;
    s.fullTriangle = 0;
    s.snapToInteger = 1;
    s.sortLegend = 1;
    s.axisLabelFont.faceName[20] = 'x'; // behind the NUL
    s.columnAxis = {1, 0, 2, 3};
    DataSettings &d = doc.dataSettings;
    d.columnTitles[1][50] = 'q'; // behind the NUL
    d.numberFormat[11] = 7;
    d.setPrecision(2);

    // Group label moved to grid column 3, data columns 1 and 2 shift left.
    doc.table.moveColumn(1, 3);
    // Matches the moveColumn above: field 0 now sits in grid column 3 and fields 1 and 2 in
    // columns 1 and 2.
    d.columnPositions = {3, 1, 2, 4, 5, 6};
    setRow(doc, 1, {"Granite", "20", "30", "50", "", "G-1 \xC3\xA9\xE2\x82\xAC"});
    setRow(doc, 2, {"basalt", "", "10", "60", "30", "B-1"});
    setRow(doc, 5, {"Granite", "1", "1", "2", "", ""});

    doc.overlayList.push_back(textLabel("fifty characters of text ........................!", "Times New Roman"));
    for (char kind : {'r', 'b', 'e'}) {
        OverlayObject v;
        v.kind = overlayKindFromLetter(kind);
        v.lineStyle = 3;
        v.fill = 6;
        v.width = 2;
        v.color = 0x010203;
        v.ternOrigin = {1.5f, 2, 3};
        v.ternDest = {4, -5, 600};
        v.ternCtrl1 = {7, 8, 9};
        v.ternCtrl2 = {10, 11, 12.25f};
        doc.overlayList.push_back(v);
    }
    doc.fileInfo = QString(254, QChar(0xE9));
    doc.clipCorners = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}};
    doc.buildGroups();
    doc.evaluateSamples();
    Group &stored = doc.groupList.group(doc.groupList.indexOf(u"Granite"));
    stored.symbol = 200;
    stored.color = 0x00ABCDEF;
    stored.symbolSize = 30;
    doc.groupList.group(doc.groupList.indexOf(u"basalt")).visible = 0;

    std::vector<ChangedText> changes;
    const std::string bytes = bytesOf(doc, &changes);
    // Every text here fits its field and the code page, so nothing is reported as cut.
    EXPECT_TRUE(changes.empty());
    // Rows are stored by table column wherever the grid shows them.
    EXPECT_EQ(bytes.substr(kFixedPart - 144 + 4 * 160 + 144 + 2 * 144, 8), std::string("Granite\0", 8))
        << "first row record starts with the group label";

    const auto back = reopen(bytes);
    EXPECT_EQ(blockOf(back->diagramSettings), blockOf(doc.diagramSettings));
    EXPECT_EQ(blockOf(back->dataSettings), blockOf(doc.dataSettings));
    for (int row = 0; row <= 5; ++row) {
        for (int column = 1; column < 7; ++column)
            EXPECT_EQ(back->table.cell(row, column), doc.table.cell(row, column)) << row << ',' << column;
    }
    EXPECT_EQ(back->fileInfo, doc.fileInfo);
    EXPECT_EQ(back->clipCorners, doc.clipCorners);
    // One label and three shapes; only the label carries font and text.
    ASSERT_EQ(back->overlayList.size(), 4u);
    EXPECT_EQ(back->overlayList[0].text, doc.overlayList[0].text);
    EXPECT_EQ(back->overlayList[0].fontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(back->overlayList[0].fontSize, 14);
    EXPECT_EQ(back->overlayList[0].angle, 45);
    for (std::size_t i = 1; i < 4; ++i) {
        const OverlayObject &v = back->overlayList[i];
        EXPECT_EQ(v.kind, doc.overlayList[i].kind);
        EXPECT_EQ(v.lineStyle, 3);
        EXPECT_EQ(v.fill, 6);
        EXPECT_EQ(v.width, 2);
        EXPECT_EQ(v.color, 0x010203);
        EXPECT_EQ(v.ternOrigin, doc.overlayList[i].ternOrigin);
        EXPECT_EQ(v.ternDest, doc.overlayList[i].ternDest);
        EXPECT_EQ(v.ternCtrl1, doc.overlayList[i].ternCtrl1);
        EXPECT_EQ(v.ternCtrl2, doc.overlayList[i].ternCtrl2);
        EXPECT_EQ(v.fontSize, 0) << "only labels store a font size";
        EXPECT_EQ(v.text, QString()) << "only labels store a text";
    }
    // Two groups, Granite and basalt; sortLegend puts basalt first on reading.
    ASSERT_EQ(back->groupList.size(), 2);
    EXPECT_EQ(back->groupList.name(0), QStringLiteral("basalt")) << "sorted legend";
    const Group &granite = back->groupList.group(1);
    EXPECT_EQ(granite.symbol, 200);
    EXPECT_EQ(granite.color, 0x00ABCDEF);
    EXPECT_EQ(granite.symbolSize, 30);
    // The count is rebuilt from the rows read, rows 1 and 5 being Granite.
    EXPECT_EQ(granite.count, 2);
    EXPECT_EQ(back->groupList.group(0).visible, 1) << "visibility is not stored";
    EXPECT_EQ(back->validSamples(), doc.validSamples());
    // A freshly opened document starts out unmodified.
    EXPECT_FALSE(back->modified);
}

TEST(DocumentFile, NewDocumentStoresItsEmptyRows)
{
    Document doc(UserLocale::point());
    const std::string bytes = bytesOf(doc);
    // A new document stores 101 empty rows, each a 144-byte record.
    EXPECT_EQ(bytes.size(), kFixedPart + 101 * 144);
    const auto back = reopen(bytes);
    EXPECT_TRUE(back->overlayList.empty());
    EXPECT_EQ(back->groupList.size(), 0);
    // Reading adds the title row and one empty row to the 101 stored rows.
    EXPECT_EQ(back->table.rowCount(), 103) << "title row, 101 rows read and one empty row";
    EXPECT_EQ(blockOf(back->diagramSettings), blockOf(doc.diagramSettings));
}

// A stored group's symbol, colour and size apply only to a group present in the data; unmatched
// stored groups are dropped.
TEST(DocumentFile, StoredGroupsOnlyLendTheirSettingsToGroupsInUse)
{
    Document doc(UserLocale::point());
    setRow(doc, 1, {"a", "20", "30", "50", "", ""});
    doc.buildGroups();
    std::string bytes = bytesOf(doc);
    // Replace the one stored group by "A" and the unused "Z".
    const std::size_t groups = 12 + 372 + 728 + 16;
    Bytes section;
    section << Record(144).i32(132, 2);
    section << Record(144).text(0, "A").i32(132, 77).i32(136, 0xFF).i32(140, 21);
    section << Record(144).text(0, "Z").i32(132, 78).i32(136, 0xFF00).i32(140, 22);
    // Overwrites the count record and the one group record with a count of two and two records.
    bytes.replace(groups, 2 * 144, section.str());

    const auto back = reopen(bytes);
    ASSERT_EQ(back->groupList.size(), 1);
    // The stored "A" supplies its settings to the data's "a", while the name keeps the data's
    // spelling.
    EXPECT_EQ(back->groupList.name(0), QStringLiteral("a"));
    EXPECT_EQ(back->groupList.group(0).symbol, 77);
    EXPECT_EQ(back->groupList.group(0).color, 0xFF);
    EXPECT_EQ(back->groupList.group(0).symbolSize, 21);
}

// Positions out of range, duplicated or huge cannot describe a grid, so the reader falls back to
// the fields' own order and leaves the stored block alone.
TEST(DocumentFile, ColumnPositionsThatNoGridCanHavePlaceTheColumnsInTheirOwnOrder)
{
    Document doc(UserLocale::point());
    setRow(doc, 1, {"A", "20", "30", "50", "", "s"});
    doc.buildGroups();
    std::string bytes = bytesOf(doc);
    Bytes positions;
    for (std::int32_t p : {7, -1, 1, 1, 2, 2000000000})
        positions.i32(p);
    // columnPositions lies 600 bytes into the data settings block, six 32-bit words.
    bytes.replace(12 + 372 + 600, 24, positions.str());

    const auto back = reopen(bytes);
    for (int c = 1; c < 7; ++c)
        EXPECT_EQ(back->table.cell(1, c), doc.table.cell(1, c)) << c;
    EXPECT_EQ(back->dataSettings.columnPositions[5], 2000000000) << "the stored block is kept as it was";
}

// A header to try: four magic bytes, the two version words, whether reading succeeds and which
// layout it reports.
struct DispatchCase
{
    const char *name;
    std::string magic;
    std::int32_t first, second;
    bool ok;
    DocumentLayout layout;
};

class DocumentDispatch : public testing::TestWithParam<DispatchCase> {};

TEST_P(DocumentDispatch, ChoosesTheReaderByMagicAndVersionWords)
{
    const DispatchCase &c = GetParam();
    // A body that each of the three readers accepts once the header is replaced.
    std::string bytes;
    // Each known version gets a body its own reader accepts, so a failure can only come from the
    // header.
    if (c.first == 3 && c.second == 0)
        bytes = test::version30File({}).str();
    else if (c.first == 4 && c.second == 0)
        bytes = test::version40File({}).str();
    else
        bytes = bytesOf(Document(UserLocale::point()));
    Bytes header;
    header.raw(c.magic).i32(c.first).i32(c.second);
    // Overwrites just the 12 header bytes and keeps the body.
    bytes.replace(0, 12, header.str());

    Document doc(UserLocale::point());
    const ReadResult result = readDocument(doc, bytes);
    EXPECT_EQ(result.ok, c.ok);
    if (c.ok) {
        EXPECT_EQ(result.layout, c.layout);
    }
}

// A single matching letter in its own place is enough for the magic; "abc" matches none. Only the
// version pairs (4,5), (4,0) and (3,0) are known.
INSTANTIATE_TEST_SUITE_P(Headers, DocumentDispatch,
    testing::Values(
        DispatchCase{"Current", std::string("qvd\0", 4), 4, 5, true, DocumentLayout::Current},
        DispatchCase{"Version40", std::string("qvd\0", 4), 4, 0, true, DocumentLayout::Version40},
        DispatchCase{"Version30", std::string("qvd\0", 4), 3, 0, true, DocumentLayout::Version30},
        DispatchCase{"OnlyFirstLetter", std::string("qxx\0", 4), 4, 5, true, DocumentLayout::Current},
        DispatchCase{"OnlySecondLetter", std::string("xvx\0", 4), 4, 5, true, DocumentLayout::Current},
        DispatchCase{"OnlyThirdLetter", std::string("xxd\0", 4), 4, 5, true, DocumentLayout::Current},
        DispatchCase{"NoLetter", std::string("abc\0", 4), 4, 5, false, DocumentLayout::Current},
        DispatchCase{"UnknownSecondWord", std::string("qvd\0", 4), 4, 6, false, DocumentLayout::Current},
        DispatchCase{"SecondVersionWords", std::string("qvd\0", 4), 2, 9, false, DocumentLayout::Current}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

// Cuts the file at every length: reading fails while any part before the rows is missing, and past
// that point a partly stored row is dropped.
TEST(DocumentFile, TruncatedFileFailsBeforeTheRowsAndLosesOnlyThePartialRowAfter)
{
    Document doc(UserLocale::point());
    setRow(doc, 1, {"A", "20", "30", "50", "", ""});
    // Row 0 is the title row and is not stored, so four rows give three records.
    doc.table.setRowCount(4); // three stored rows
    doc.overlayList.push_back(textLabel("x", "y"));
    doc.buildGroups();
    const std::string bytes = bytesOf(doc);
    const std::size_t rowsStart = bytes.size() - 3 * 144;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        Document read(UserLocale::point());
        const ReadResult result = readDocument(read, std::string_view(bytes).substr(0, size));
        ASSERT_EQ(result.ok, size >= rowsStart) << "cut at " << size;
        if (result.ok) {
            const int whole = static_cast<int>((size - rowsStart) / 144);
            // Title row, the whole rows read and one empty row, but never fewer than
            // kMinimumGridRows.
            EXPECT_EQ(read.table.rowCount(), std::max(whole + 2, kMinimumGridRows)) << "cut at " << size;
        }
    }
}

// A count far larger than the file must make reading fail on the short input rather than reserve
// room for two billion items.
TEST(DocumentFile, CountsBeyondTheFileEndTheReadingWithoutAllocating)
{
    const std::string good = bytesOf(Document(UserLocale::point()));
    // The overlay count, 12 bytes into the overlay header, and the group count, 132 bytes into the
    // count record.
    for (const std::size_t countAt : {12 + 372 + 728 + 12, 12 + 372 + 728 + 16 + 132}) {
        std::string bytes = good;
        Bytes huge;
        huge.i32(2000000000);
        bytes.replace(countAt, 4, huge.str());
        Document doc(UserLocale::point());
        EXPECT_FALSE(readDocument(doc, bytes.substr(0, 2048)).ok);
    }
}

struct NameCase
{
    const char *chosen;
    const char *written;
};

TEST(DocumentFile, SaveAppendsTheExtensionUnlessTheNameEndsInIt)
{
    // Only ".qvd" and ".QVD" count as the extension; ".Qvd" and any other ending get ".qvd"
    // appended.
    const NameCase cases[] = {{"rocks", "rocks.qvd"},      {"rocks.qvd", "rocks.qvd"}, {"rocks.QVD", "rocks.QVD"},
                              {"rocks.Qvd", "rocks.Qvd.qvd"}, {"rocks.txt", "rocks.txt.qvd"}};
    for (const NameCase &c : cases)
        EXPECT_EQ(documentFileName(QString::fromUtf8(c.chosen)), QString::fromUtf8(c.written)) << c.chosen;
}

// Each limit is hit by one byte or one character: the group name takes 29, the number fields 19,
// the label 22, overlay text 51, the font name 31 and the file info 254. The reports come in file
// order: overlays, groups, file info, then cells by row and column.
TEST(DocumentFile, SaveReportsEveryTextItHadToCut)
{
    Document doc(UserLocale::point());
    const QString group29 = QString(29, QLatin1Char('g'));
    setRow(doc, 1, {"gggggggggggggggggggggggggggggX", "1234567890123456789", "12345678901234567890", "5", "",
                    "label-of-22-characters"});
    setRow(doc, 2, {"ok", "1", "2", "3", "", "label-of-23-characters!"});
    setRow(doc, 3, {"\xD0\xB6", "1", "2", "3", "", ""}); // a letter the code page lacks
    doc.overlayList.push_back(textLabel("fifty-two characters of text.......................!", "Arial"));
    doc.overlayList.push_back(textLabel("short", "a font name of thirty-two chars."));
    doc.fileInfo = QString(255, QLatin1Char('i'));
    doc.buildGroups();

    std::vector<ChangedText> changes;
    const std::string bytes = bytesOf(doc, &changes);
    using P = ChangedText::Place;
    const std::vector<ChangedText> expected = {
        {P::OverlayText, 0, 0}, {P::OverlayFontName, 1, 0}, {P::GroupName, 2, 0},
        {P::FileInfo, 0, 0},    {P::Cell, 1, 1},            {P::Cell, 1, 3},      {P::Cell, 2, 6},
        {P::Cell, 3, 1}};
    EXPECT_EQ(changes, expected);

    const auto back = reopen(bytes);
    EXPECT_EQ(back->table.cell(1, 1), group29);
    EXPECT_EQ(back->table.cell(1, 2), QStringLiteral("1234567890123456789"));
    EXPECT_EQ(back->table.cell(1, 3), QStringLiteral("1234567890123456789"));
    EXPECT_EQ(back->table.cell(1, 6), QStringLiteral("label-of-22-characters"));
    EXPECT_EQ(back->table.cell(2, 6), QStringLiteral("label-of-23-characters"));
    // A character the code page lacks is stored as "?" and counts as a change even though nothing
    // was cut.
    EXPECT_EQ(back->table.cell(3, 1), QStringLiteral("?"));
    EXPECT_EQ(back->overlayList[0].text.size(), 51);
    EXPECT_EQ(back->overlayList[1].fontName.size(), 31);
    EXPECT_EQ(back->fileInfo.size(), 254);
}

// Where the six texts of a row record lie, and how much of each the writer stores.
constexpr std::size_t kRowFieldOffset[6] = {0, 30, 50, 70, 90, 110};
// The reader may take a field's full width, but the writer leaves room for a NUL in every field
// except the 22-byte label.
constexpr std::size_t kRowFieldWidth[6] = {30, 20, 20, 20, 20, 22};
constexpr std::size_t kRowFieldMax[6] = {29, 19, 19, 19, 19, 22};

// Builds each expected record independently with toCodePage and the field limits, and compares it
// with the writer's output for 9000 rows in random order.
TEST(DocumentFile, StoredRowsHoldTheCodePageBytesOfEveryKindOfCell)
{
    // Cells of every kind the conversion meets: empty, ASCII up to and over each field, code page
    // letters and the C1 codes that stand for its unassigned bytes, letters it lacks, a character
    // outside the BMP, and a text that only the conversion brings under the field's length.
    const std::string cells[] = {"",
                                 "7",
                                 "Granite",
                                 std::string(19, 'n'),
                                 std::string(20, 'n'),
                                 std::string(22, 'l'),
                                 std::string(23, 'l'),
                                 std::string(29, 'g'),
                                 std::string(30, 'g'),
                                 "G-1 \xC3\xA9\xE2\x82\xAC",
                                 "\xC2\x81\xC2\x9F\xC2\xA0\xC3\xBF",
                                 "\xD0\xB6",
                                 "a\xF0\x9F\x98\x80z",
                                 "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9",
                                 std::string(25, 'e') + "\xE2\x82\xAC"};
    constexpr int kCases = static_cast<int>(std::size(cells));
    // Enough rows to fill the writer's buffer several times over.
    constexpr int kRows = 9000;
    Document doc(UserLocale::point());
    // Moves the columns so the writer has to pick each field from its grid column.
    doc.dataSettings.columnPositions = {2, 6, 1, 3, 5, 4};
    const std::array<int, 6> columns = doc.dataSettings.gridColumns();
    doc.table.setRowCount(kRows + 1);
    // A fixed seed makes a failure repeat.
    std::mt19937 random(5);
    for (int row = 1; row <= kRows; ++row) {
        for (int column = 1; column < 7; ++column)
            doc.table.setCell(row, column, QString::fromStdString(cells[random() % kCases]));
        // Column 0 is never one of the six data columns, so its text does not appear in any
        // record.
        if (row % 7 == 0)
            doc.table.setCell(row, 0, QStringLiteral("a status of its own")); // never stored
    }

    std::vector<ChangedText> changes;
    const std::string bytes = bytesOf(doc, &changes);
    Bytes expected;
    std::vector<ChangedText> expectedChanges;
    for (int row = 1; row <= kRows; ++row) {
        Record record(144);
        for (std::size_t i = 0; i < 6; ++i) {
            bool lossy = false;
            const std::string stored = toCodePage(doc.table.cell(row, columns[i]), &lossy);
            record.text(kRowFieldOffset[i], std::string_view(stored).substr(0, kRowFieldMax[i]));
            // A cell is reported when its code page bytes exceed the limit or the conversion lost
            // a character, and only once per cell.
            if (stored.size() > kRowFieldMax[i] || lossy)
                expectedChanges.push_back({ChangedText::Place::Cell, row, columns[i]});
        }
        expected << record;
    }
    ASSERT_EQ(bytes.size(), kFixedPart + expected.size());
    const std::string rows = bytes.substr(kFixedPart);
    // Compares row by row so that a failure names the first differing row instead of dumping
    // megabytes.
    for (int row = 1; row <= kRows; ++row) {
        const auto at = static_cast<std::size_t>(row - 1) * 144;
        ASSERT_EQ(rows.substr(at, 144), expected.str().substr(at, 144)) << "row " << row;
    }
    EXPECT_EQ(changes, expectedChanges);
}

// The text of field i of a row record as the layout defines it: the bytes up to the first NUL
// within the field, else the whole field, converted from the code page.
std::string fieldText(std::string_view record, std::size_t i)
{
    // For example, "ok", a NUL, then 0xFF bytes reads as "ok"; a field with no NUL yields all its
    // bytes.
    const std::string_view field = record.substr(kRowFieldOffset[i], kRowFieldWidth[i]);
    return codePageToUtf8(field.substr(0, field.find('\0')));
}

// A document file whose row records are the given ones.
std::string withRows(const std::vector<std::string> &records)
{
    // Writes an empty document and cuts off its 101 empty rows, keeping the header, blocks and
    // sections before the rows.
    std::string bytes = bytesOf(Document(UserLocale::point()));
    bytes.resize(kFixedPart);
    for (const std::string &record : records)
        bytes += record;
    return bytes;
}

// Reads the records back and checks every field against fieldText, found through the grid columns
// the data settings give.
void expectFieldsRead(const std::vector<std::string> &records)
{
    Document read(UserLocale::point());
    ASSERT_TRUE(readDocument(read, withRows(records)).ok);
    const std::array<int, 6> columns = read.dataSettings.gridColumns();
    for (std::size_t r = 0; r < records.size(); ++r) {
        for (std::size_t i = 0; i < 6; ++i) {
            ASSERT_EQ(read.table.cellUtf8(static_cast<int>(r) + 1, columns[i]), fieldText(records[r], i))
                << "record " << r << ", field " << i;
        }
    }
}

// Each record tests one boundary case, and the checks below also pin down conversions, such as
// 0x80 read as U+20AC and 0x8A as U+0160.
TEST(DocumentFile, RowFieldsEndAtTheirFirstNulOrTheirWidth)
{
    // A field filled to its width with the next one starting right behind it, high bytes on both
    // sides of every field's end, bytes after a NUL, and an empty field before a full one.
    std::vector<std::string> records;
    std::string full(144, 'x');
    records.push_back(full);
    std::string high(144, '\xE9');
    records.push_back(high);
    std::string edges(144, 'a');
    for (std::size_t i = 0; i < 6; ++i)
        edges[kRowFieldOffset[i]] = '\x80';
    records.push_back(edges);
    std::string afterNul(144, '\xFF');
    for (std::size_t i = 0; i < 6; ++i)
        afterNul.replace(kRowFieldOffset[i], 3, std::string("ok\0", 3));
    records.push_back(afterNul);
    std::string empty(144, '\x9D');
    empty[0] = '\0';
    empty[50] = '\0';
    records.push_back(empty);
    std::string lastByte(144, 'b');
    for (std::size_t i = 0; i < 6; ++i)
        lastByte[kRowFieldOffset[i] + kRowFieldWidth[i] - 1] = '\x8A';
    records.push_back(lastByte);
    expectFieldsRead(records);

    Document read(UserLocale::point());
    ASSERT_TRUE(readDocument(read, withRows(records)).ok);
    EXPECT_EQ(read.table.cell(1, 1), QString(30, QLatin1Char('x')));
    // The label field has no room left for a NUL, so its full 22 bytes are read.
    EXPECT_EQ(read.table.cell(1, 6), QString(22, QLatin1Char('x')));
    EXPECT_EQ(read.table.cell(2, 2), QString(20, QChar(0xE9)));
    EXPECT_EQ(read.table.cell(3, 1), QString(QChar(0x20AC)) + QString(29, QLatin1Char('a')));
    EXPECT_EQ(read.table.cell(4, 3), QStringLiteral("ok"));
    EXPECT_EQ(read.table.cell(5, 1), QString());
    // The NUL at 50 empties field 2 only; field 1 keeps all its 20 bytes, read as U+009D each.
    EXPECT_EQ(read.table.cell(5, 2), QString(20, QChar(0x9D)));
    EXPECT_EQ(read.table.cell(6, 1), QString(29, QLatin1Char('b')) + QChar(0x0160));
}

// Row records with NULs and high bytes at every place in and around the fields, thinly and densely.
std::vector<std::string> randomRecords(unsigned count)
{
    const char ascii[] = {'a', '7', ' ', '~', '\x01'};
    const char high[] = {'\x80', '\x81', '\x9F', '\xA0', '\xE9', '\xFF'};
    std::mt19937 random(11);
    std::vector<std::string> records;
    for (unsigned r = 0; r < count; ++r) {
        // Record r has a NUL density of one byte in 2, 14, 26 or 38 and a high-byte density of one
        // in 1, 21 or 41, giving twelve combinations; at one in 1 every byte that is not a NUL is
        // high.
        const unsigned nulOneIn = 2 + r % 4 * 12;
        const unsigned highOneIn = 1 + r / 4 % 3 * 20;
        std::string record(144, '\0');
        for (char &c : record) {
            if (random() % nulOneIn == 0)
                c = '\0';
            else if (random() % highOneIn == 0)
                c = high[random() % std::size(high)];
            else
                c = ascii[random() % std::size(ascii)];
        }
        records.push_back(record);
    }
    return records;
}

TEST(DocumentFile, RandomRowRecordsReadAsTheirFieldBytes)
{
    expectFieldsRead(randomRecords(3000));
}

TEST(DocumentFile, RowsReadOnSeveralThreadsAreTheRowsReadOnOne)
{
    // Moved columns, so that each thread places the fields and the titles by the grid positions.
    std::string bytes = withRows(randomRecords(1000));
    Bytes positions;
    for (std::int32_t p : {2, 6, 1, 3, 5, 4})
        positions.i32(p);
    bytes.replace(12 + 372 + 600, 24, positions.str());

    // Reads with the given thread count and flattens all cells of columns 0 to 6 so two reads
    // compare as one vector.
    const auto read = [&](Document &doc, int threads) {
        EXPECT_TRUE(readDocument(doc, bytes, threads).ok);
        std::vector<QString> cells;
        for (int row = 0; row < doc.table.rowCount(); ++row) {
            for (int column = 0; column < 7; ++column)
                cells.push_back(doc.table.cell(row, column));
        }
        return cells;
    };
    Document one(UserLocale::point());
    const std::vector<QString> reference = read(one, 1);
    // Title row, 1000 records and one empty row.
    ASSERT_EQ(one.table.rowCount(), 1002);
    // Position 2 for field 0 puts its title in grid column 2, so every thread must place the
    // titles through the positions as well.
    EXPECT_EQ(one.table.cell(0, 2), one.dataSettings.title(0)) << "the group title in the grid's second column";
    for (const int threads : {2, 3, 7}) {
        Document doc(UserLocale::point());
        EXPECT_TRUE(read(doc, threads) == reference) << threads << " threads";
    }
    // A document that holds texts already is read on the calling thread, over what it holds; the
    // title row's status text stays.
    Document used(UserLocale::point());
    used.table.setCell(40, 3, QStringLiteral("old"));
    EXPECT_TRUE(read(used, 2) == reference);
    Document status(UserLocale::point());
    status.table.setCell(0, 0, QStringLiteral("a status of its own"));
    std::vector<QString> expected = reference;
    expected[0] = QStringLiteral("a status of its own");
    EXPECT_TRUE(read(status, 2) == expected);
}

// Runs in a child process: exits with 0 when the save reported the failure.
void saveUnderSizeLimit(const QString &path)
{
    // With SIGXFSZ ignored, a write beyond the size limit fails with an error rather than killing
    // the process, so saveDocument gets to report it.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{64 * 1024, 64 * 1024};
    // 64 KiB lies well below the roughly 2.9 MB that 19999 row records need, so the save fails
    // part of the way through.
    setrlimit(RLIMIT_FSIZE, &limit);
    Document doc(UserLocale::point());
    doc.table.setRowCount(20000);
    for (int row = 1; row < 20000; ++row)
        doc.table.setCell(row, 1, QStringLiteral("new"));
    // _Exit skips destructors and exit handlers, so the child returns only the save's outcome.
    std::_Exit(saveDocument(doc, path).ok ? 1 : 0);
}

// Each test starts with a valid file at path, so it can check that a failed save leaves it
// unchanged.
class DocumentSave : public testing::Test
{
protected:
    QTemporaryDir dir;
    // dir is declared before path, so it is built first and filePath has a directory to use.
    QString path = dir.filePath(QStringLiteral("kept.qvd"));
    std::string oldBytes;

    void SetUp() override
    {
        Document old(UserLocale::point());
        setRow(old, 1, {"old", "1", "2", "3", "", ""});
        ASSERT_TRUE(saveDocument(old, path).ok);
        oldBytes = test::readTestFile(path);
    }

    void expectOldFileUntouched()
    {
        EXPECT_EQ(test::readTestFile(path), oldBytes);
        // Only the original file may remain; a leftover temporary file from the save would appear
        // in this list.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.qvd")})
            << "no temporary file is left behind";
    }
};

TEST_F(DocumentSave, ReplacesTheOldFileWhenComplete)
{
    Document doc(UserLocale::point());
    setRow(doc, 1, {"new", "1", "2", "3", "", ""});
    const SaveResult result = saveDocument(doc, path);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.fileName, path);
    EXPECT_EQ(test::readTestFile(path), bytesOf(doc));
}

// 70000 table rows, one text per row across all six columns.
TEST_F(DocumentSave, ALargeDocumentIsStoredByteForByte)
{
    // Larger than the writer's buffer and than the stretch it sends on to the disk at a time.
    Document doc(UserLocale::point());
    doc.table.setRowCount(70000);
    for (int row = 1; row < 70000; ++row)
        doc.table.setCell(row, 1 + row % 6, QString::number(row));
    ASSERT_TRUE(saveDocument(doc, path).ok);
    const std::string stored = test::readTestFile(path);
    // Row 0 is the title row, so 69999 records follow the fixed part.
    EXPECT_EQ(stored.size(), kFixedPart + 69999 * 144);
    EXPECT_TRUE(stored == bytesOf(doc)) << "the saved file differs from the document's bytes";
}

TEST_F(DocumentSave, FailingHalfWayLeavesTheOldFileByteForByte)
{
    // A file size limit makes the writes fail part of the way through, as a full disk does.
    EXPECT_EXIT(saveUnderSizeLimit(path), testing::ExitedWithCode(0), "");
    expectOldFileUntouched();
}

TEST_F(DocumentSave, FailingToCreateTheFileReportsFailure)
{
    // The directory does not exist, so the file cannot be created and saving must fail.
    const SaveResult result = saveDocument(Document(UserLocale::point()), dir.filePath(QStringLiteral("no/such/dir/x")));
    EXPECT_FALSE(result.ok);
    expectOldFileUntouched();
}

} // namespace
} // namespace quarvel
