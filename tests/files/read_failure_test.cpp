/*
 * Checks that each file reader refuses damaged input with the expected ReadFailure: a reason, the
 * byte offset where the refused record or line starts, and a line number for line-based readers.
 * Each DamageCase builds its bytes only when its test runs, from a freshly written document or a
 * test fixture that is then cut, overwritten or extended. failureOf hands those bytes to one
 * reader along with a new Document. Current-format and text-import cases are rerun on three
 * threads, because those readers can split rows across threads and must still report the same
 * failure. Further tests check the first rejected line of a large import, missing files for every
 * open entry point, and the message the Open command shows.
 */
#include "files/document_file.h"
#include "files/layout_fixtures.h"
#include "files/open_save_commands.h"
#include "files/overlay_files.h"
#include "files/qvo_ter_files.h"
#include "files/text_import.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <functional>

namespace quarvel {

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as ReadFailure. It is how a failed EXPECT_EQ shows the failure as text plus its line.
void PrintTo(const ReadFailure &f, std::ostream *os)
{
    *os << readFailureText(f).toStdString() << " (line " << f.line << ')';
}

namespace {

using test::Bytes;
using test::Record;
using Reason = ReadFailure::Reason;

// Where the sections of a fresh document's file start: no overlay object, no group.
constexpr std::size_t kDataSettingsAt = 12 + 372;
// Each offset adds a section size to the previous one, so 384, 1112, 1128, 1272, 1527 and 1575.
// The Open test below expects byte 1272 in its message, which is kFileInfoAt.
constexpr std::size_t kOverlayAt = kDataSettingsAt + 728;
constexpr std::size_t kGroupsAt = kOverlayAt + 16;
constexpr std::size_t kFileInfoAt = kGroupsAt + 144;
constexpr std::size_t kCornersAt = kFileInfoAt + 255;
constexpr std::size_t kRowsAt = kCornersAt + 48;

// Writes an empty point-locale document to memory. If writeDocument fails, the running test is
// marked failed, but the bytes are still returned. The changed-text list is only an out-parameter
// and is dropped.
std::string freshDocument()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<ChangedText> changes;
    EXPECT_TRUE(writeDocument(Document(UserLocale::point()), buffer, changes));
    return buffer.data().toStdString();
}

// Overwrites the four bytes at `at` with the encoding Bytes::i32 gives `value`. The file keeps its
// length, so only the checked field changes.
std::string withWord(std::string bytes, std::size_t at, std::int32_t value)
{
    Bytes word;
    word.i32(value);
    bytes.replace(at, 4, word.str());
    return bytes;
}

// Keeps the first `size` bytes. substr clamps, so a size past the end returns the whole fixture
// unchanged.
std::string cut(const Bytes &bytes, std::size_t size)
{
    return bytes.str().substr(0, size);
}

enum class Reader { Qvd, Qvo, Ter, Xvl, Ovl, Txt };

// A new Document is made on every call, so no case sees state left by another. Only the
// current-format reader and text import accept a thread count.
ReadFailure failureOf(Reader reader, std::string_view bytes, int threads = 1)
{
    Document doc(UserLocale::point());
    switch (reader) {
    case Reader::Qvd: return readDocument(doc, bytes, threads).failure;
    case Reader::Qvo: return readOlderDocument(doc, bytes).failure;
    case Reader::Ter: return readFirstFormat(doc, bytes).failure;
    case Reader::Xvl: return readExtendedOverlay(doc.overlayList, bytes).failure;
    case Reader::Ovl: return readOverlayText(doc.overlayList, bytes).failure;
    case Reader::Txt: return importText(doc, bytes, threads).failure;
    }
    // Reached only for a value outside the enum. The default ReadFailure is the same value the
    // "IsNoFailure" cases expect.
    return {};
}

// One row of the table-driven test below.
struct DamageCase
{
    const char *name;
    Reader reader;
    // A function rather than a string, so freshDocument and the fixtures run inside the test. An
    // expectation failing while the bytes are built is then reported against this case, not during
    // static initialisation.
    std::function<std::string()> bytes;
    // A reason and byte offset, with a line number as a third value for line readers. For example
    // {LineRejected, 8, 2} means the second line, which starts after the 8-byte first line.
    ReadFailure expected;
};

// Prints only the case name in GoogleTest output; the std::function member cannot be printed.
void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

class DamagedFile : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsRefusedByTheCheckItFailsWhereItFailsIt)
{
    const DamageCase &c = GetParam();
    // The bytes are built once, so the one-thread and three-thread runs read the same input.
    const std::string bytes = c.bytes();
    EXPECT_EQ(failureOf(c.reader, bytes), c.expected);
    // Rows read on several threads are refused where one thread refuses them.
    if (c.reader == Reader::Qvd || c.reader == Reader::Txt) {
        // The same expected value holds on three threads, so which thread meets a bad row must not
        // change the reported offset or line.
        EXPECT_EQ(failureOf(c.reader, bytes, 3), c.expected) << "on three threads";
    }
}

// The six number fields each fixture line gets; firstLine swaps one of them for "x".
const std::array<const char *, 6> kLineNumbers = {"10", "20", "70", "30", "40", "30"};

// With the default badAt of 6, which is past the last index, no field is replaced. firstLine("C",
// 4) puts "x" in the fifth field.
test::FirstLine firstLine(const char *style, std::size_t badAt = 6)
{
    test::FirstLine line{style, {}};
    for (std::size_t i = 0; i < 6; ++i)
        line.numbers[i] = i == badAt ? "x" : kLineNumbers[i];
    return line;
}

// The untagged file's straight line record with one number that is none.
std::string untaggedWithBadLine()
{
    // An untagged file without the extended overlay, as in the other untagged cases.
    std::string bytes = test::untaggedFile({}, false).str();
    // Overwrites two bytes 30 into the record that starts at 276 + 160 = 436. BadNumber is
    // therefore expected at 436, the record start, not at 466 where the bad bytes are.
    bytes.replace(276 + 160 + 30, 2, "xx");
    return bytes;
}

// The last argument names each instance after DamageCase::name, so every name must be unique and a
// valid test identifier.
INSTANTIATE_TEST_SUITE_P(Files, DamagedFile, testing::Values(
    // The current layout and its dispatch.
    DamageCase{"QvdShorterThanItsHeader", Reader::Qvd, [] { return freshDocument().substr(0, 6); }, {Reason::TooShort, 0}},
    DamageCase{"QvdWithoutALetterOfItsMark", Reader::Qvd, [] { return "abc" + freshDocument().substr(3); },
               {Reason::UnknownMagic, 0}},
    DamageCase{"QvdOfAnUnknownVersion", Reader::Qvd, [] { return withWord(freshDocument(), 8, 6); },
               {Reason::BadVersion, 4}},
    DamageCase{"QvdCutInTheDiagramSettings", Reader::Qvd, [] { return freshDocument().substr(0, 100); },
               {Reason::RecordCut, 12}},
    DamageCase{"QvdCutInTheDataSettings", Reader::Qvd, [] { return freshDocument().substr(0, kDataSettingsAt + 10); },
               {Reason::RecordCut, kDataSettingsAt}},
    DamageCase{"QvdOverlayCountPastTheEnd", Reader::Qvd,
               [] { return withWord(freshDocument(), kOverlayAt + 12, 1).substr(0, kGroupsAt + 100); },
               {Reason::RecordCut, kGroupsAt}},
    DamageCase{"QvdGroupCountPastTheEnd", Reader::Qvd,
               [] { return withWord(freshDocument(), kGroupsAt + 132, 1).substr(0, kFileInfoAt + 50); },
               {Reason::RecordCut, kFileInfoAt}},
    DamageCase{"QvdCutInTheFileInformation", Reader::Qvd, [] { return freshDocument().substr(0, kFileInfoAt + 1); },
               {Reason::RecordCut, kFileInfoAt}},
    DamageCase{"QvdCutInTheCorners", Reader::Qvd, [] { return freshDocument().substr(0, kCornersAt + 47); },
               {Reason::RecordCut, kCornersAt}},
    DamageCase{"QvdCutInARowIsNoFailure", Reader::Qvd, [] { return freshDocument().substr(0, kRowsAt + 144 + 10); },
               {}},
    // The earlier layouts of the document file.
    DamageCase{"Version30CutInTheFileInformation", Reader::Qvd, [] { return cut(test::version30File({}), 700); },
               {Reason::RecordCut, 688}},
    DamageCase{"Version30CutInItsGroup", Reader::Qvd, [] { return cut(test::version30File({}), 650); },
               {Reason::RecordCut, 600}},
    DamageCase{"Version40CutInTheOverlayHeader", Reader::Qvd, [] { return cut(test::version40File({}), 500); },
               {Reason::RecordCut, 488}},
    DamageCase{"Version40CutInTheSettings", Reader::Qvd, [] { return cut(test::version40File({}), 200); },
               {Reason::RecordCut, 12}},
    // Second-version files.
    DamageCase{"TaggedShorterThanItsHeader", Reader::Qvo, [] { return cut(test::taggedFile({}), 5); },
               {Reason::TooShort, 0}},
    DamageCase{"TaggedOfAnUnknownVersion", Reader::Qvo,
               [] { return test::taggedFile({}, std::string_view("qvo\0", 4), 3, 9).str(); }, {Reason::BadVersion, 4}},
    DamageCase{"TaggedCutInTheOverlay", Reader::Qvo, [] { return cut(test::taggedFile({}), 600); },
               {Reason::RecordCut, 400}},
    DamageCase{"TaggedCutInItsGroup", Reader::Qvo, [] { return cut(test::taggedFile({}), 1000); },
               {Reason::RecordCut, 913}},
    DamageCase{"UntaggedShorterThanItsSettings", Reader::Qvo, [] { return cut(test::untaggedFile({}, false), 100); },
               {Reason::TooShort, 0}},
    DamageCase{"UntaggedBorderWidthOutOfRange", Reader::Qvo, [] { return test::untaggedFile({}, false, 4).str(); },
               {Reason::BadSettings, 4}},
    DamageCase{"UntaggedDecimalsOutOfRange", Reader::Qvo, [] { return test::untaggedFile({}, false, 2, 3).str(); },
               {Reason::BadSettings, 20}},
    DamageCase{"UntaggedLineWithoutItsNumber", Reader::Qvo, untaggedWithBadLine, {Reason::BadNumber, 436}},
    DamageCase{"UntaggedCutInTheExtendedOverlay", Reader::Qvo, [] { return cut(test::untaggedFile({}, true), 480); },
               {Reason::RecordCut, 436}},
    // First-version files.
    DamageCase{"FirstVersionCutInTheTitles", Reader::Ter, [] { return cut(test::firstFormatFile({}, {}), 200); },
               {Reason::RecordCut, 151}},
    DamageCase{"FirstVersionLineCountIsNoNumber", Reader::Ter,
               [] {
                   // Three first-format records, where the third has "many" in place of a number,
                   // so BadNumber points at that third record.
                   Bytes b;
                   b << test::firstRecord({"Cl"}) << test::firstRecord({"SO4"}) << test::firstRecord({"HCO3", "many"});
                   return b.str();
               },
               {Reason::BadNumber, 302}},
    DamageCase{"FirstVersionLineWithoutItsStyle", Reader::Ter,
               [] { return test::firstFormatFile({firstLine("")}, {}).str(); }, {Reason::NoLineStyle, 453}},
    DamageCase{"FirstVersionLineWithoutANumber", Reader::Ter,
               [] { return test::firstFormatFile({firstLine("A"), firstLine("C", 4)}, {}).str(); },
               {Reason::BadNumber, 604}},
    DamageCase{"FirstVersionCutInALine", Reader::Ter, [] { return cut(test::firstFormatFile({firstLine("A")}, {}), 500); },
               {Reason::RecordCut, 453}},
    // Overlay files.
    DamageCase{"ExtendedOverlayShorterThanItsHeader", Reader::Xvl, [] { return std::string("XVL"); },
               {Reason::TooShort, 0}},
    DamageCase{"ExtendedOverlayWithoutItsMark", Reader::Xvl, [] { return "XVM" + test::overlayHeader(3, 0, 0).str().substr(3); },
               {Reason::UnknownMagic, 0}},
    DamageCase{"ExtendedOverlayOfAnUnknownVersion", Reader::Xvl, [] { return test::overlayHeader(4, 0, 0).str(); },
               {Reason::BadVersion, 4}},
    DamageCase{"ExtendedOverlayCutInARecordIsNoFailure", Reader::Xvl, [] { return test::overlayHeader(3, 0, 2).str() + "x"; },
               {}},
    DamageCase{"OverlayTextLineWithoutItsNumbers", Reader::Ovl,
               [] { return std::string("C 10 20 70 30 40 30\n\nX 1 2\nC 1 2 3 4 5 6\n"); },
               {Reason::LineRejected, 21, 3}},
    // Text import.
    DamageCase{"ImportOfAnEmptyFile", Reader::Txt, [] { return std::string(); }, {Reason::EmptyFile, 0}},
    DamageCase{"ImportLineWithoutItsTabs", Reader::Txt, [] { return std::string("A\t1\t2\t3\nnot a table line\nB\t1\t1\t1\n"); },
               {Reason::LineRejected, 8, 2}},
    DamageCase{"ImportLineAfterCrLfLines", Reader::Txt, [] { return std::string("A\t1\t2\t3\r\nB\t1\t2\t3\r\nB\t1\r\n"); },
               {Reason::LineRejected, 18, 3}},
    DamageCase{"ImportLineLongerThanTheLimit", Reader::Txt,
               [] { return "A\t1\t2\t3\n" + std::string(600, 'x') + "\nB\t1\t1\t1\n"; }, {Reason::LineRejected, 8, 2}}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(ReadFailure, LargeImportOnManyThreadsNamesTheFirstRejectedLine)
{
    std::string bytes;
    for (int i = 0; i < 5000; ++i)
        bytes += "A\t1\t2\t3\n";
    const std::size_t firstBad = bytes.size();
    bytes += "first bad\n";
    for (int i = 0; i < 5000; ++i)
        bytes += "B\t1\t2\t3\n";
    bytes += "second bad\n";
    for (const int threads : {1, 2, 4, 7})
        EXPECT_EQ(failureOf(Reader::Txt, bytes, threads), ReadFailure(Reason::LineRejected, firstBad, 5001))
            << threads << " threads";
}

TEST(ReadFailure, AFileThatCannotBeReadIsNotReadableForEveryReader)
{
    // The path is never created inside the temporary directory, so every open fails the same way,
    // and the directory is removed when the test ends.
    QTemporaryDir dir;
    const QString missing = dir.filePath(QStringLiteral("missing"));
    Document doc(UserLocale::point());
    const ReadFailure notReadable(Reason::NotReadable, 0);
    EXPECT_EQ(openDocument(doc, missing).failure, notReadable);
    EXPECT_EQ(openOlderDocument(doc, missing).failure, notReadable);
    EXPECT_EQ(openFirstFormat(doc, missing).failure, notReadable);
    EXPECT_EQ(importTextFile(doc, missing).failure, notReadable);
    // The undoable import is checked alongside the plain one, since it must pass the reader's
    // failure through unchanged.
    EXPECT_EQ(undoable::importTextFile(doc, missing).failure, notReadable);
    EXPECT_EQ(openOverlay(doc, missing, OverlayFileType::Extended).failure, notReadable);
    EXPECT_EQ(openOverlay(doc, missing, OverlayFileType::Text).failure, notReadable);
}

// The Open command keeps its message and names the check after the type the file was read as.
TEST(ReadFailure, OpenSaysWhichCheckRefusedTheFile)
{
    QTemporaryDir dir;
    // A 1273-byte file ends one byte into the record at 1272, the same damage as
    // "QvdCutInTheFileInformation".
    const QString path =
        test::writeTestFile(dir.filePath(QStringLiteral("cut.qvd")), freshDocument().substr(0, kFileInfoAt + 1));
    const OpenOutcome outcome = openDocumentFile(path, OpenFileType::Current, UserLocale::point());
    EXPECT_FALSE(outcome.document);
    // The short message stays generic, while `reason` carries the file type the file was read as
    // and the byte where the refused record starts.
    EXPECT_EQ(outcome.message, QStringLiteral("Invalid file"));
    EXPECT_EQ(outcome.failure, ReadFailure(Reason::RecordCut, kFileInfoAt));
    EXPECT_EQ(outcome.reason, QStringLiteral("not readable as Quarvel 3.0 files (*.qvd): the file ends inside a record at byte 1272"));
}

} // namespace
} // namespace quarvel
