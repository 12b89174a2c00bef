/*
 * Checks the delimited-text reader and the layout detector against small byte strings. Each
 * parameterised table pairs input bytes with the rows and start lines, the fault, or the layout
 * they must give. A TEST_P runs every entry through readDelimitedText or detectTextLayout. rowsOf
 * and optionsFor turn a CellGrid into plain strings and build options, so one EXPECT_EQ can
 * compare a whole result. Single tests cover the column limit, cancelling through the progress
 * callback, a file above 20 MB read in parts, problem descriptions and the UTF-8 validator.
 */
#include "files/data_import.h"
#include "files/delimited_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace quarvel;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Copies each row only up to that row's own cellCount, so rows of unequal length stay unequal and
// missing or extra cells show in the comparison.
Rows rowsOf(const CellGrid &grid)
{
    Rows rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::vector<std::string> cells;
        for (int c = 0; c < grid.cellCount(r); ++c)
            cells.emplace_back(grid.cell(r, c));
        rows.push_back(cells);
    }
    return rows;
}

// Sets only the fields a case varies and keeps every other DelimitedTextOptions default. other is
// the character for Delimiter::Other; cases with a named delimiter pass 0.
DelimitedTextOptions optionsFor(Delimiter delimiter, char32_t other = 0,
                                TextEncoding encoding = TextEncoding::Utf8)
{
    DelimitedTextOptions options;
    options.delimiter = delimiter;
    options.otherDelimiter = other;
    options.encoding = encoding;
    return options;
}

// One reader case: the raw bytes, the options, the cells expected and the 1-based source line of
// each row.
struct ReadCase
{
    const char *name;
    std::string bytes;
    DelimitedTextOptions options;
    Rows rows;
    std::vector<std::int64_t> lines; // where each row starts
};

class ReadRecords : public testing::TestWithParam<ReadCase> {};

const ReadCase kReadCases[] = {
    {"CommaLf", "a,b,c\n1,2,3\n", optionsFor(Delimiter::Comma), {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
    {"CrLfAndNoLastLineEnd", "a,b\r\n1,2", optionsFor(Delimiter::Comma), {{"a", "b"}, {"1", "2"}}, {1, 2}},
    {"LoneCrEndsLines", "a;b\r1;2\r", optionsFor(Delimiter::Semicolon), {{"a", "b"}, {"1", "2"}}, {1, 2}},
    {"EmptyLinesHoldNoRow", "a\tb\n\n\r\n1\t2\n", optionsFor(Delimiter::Tab), {{"a", "b"}, {"1", "2"}}, {1, 4}},
    {"EmptyFieldsStay", ",a,,\n", optionsFor(Delimiter::Comma), {{"", "a", "", ""}}, {1}},
    {"QuotedDelimiterAndQuotes", "\"a,b\",\"say \"\"hi\"\"\",c\n", optionsFor(Delimiter::Comma),
     {{"a,b", "say \"hi\"", "c"}}, {1}},
    {"LineBreaksInsideQuotes", "\"one\r\ntwo\",x\n\"3\nlines\n\",y\nz,w\n", optionsFor(Delimiter::Comma),
     {{"one\r\ntwo", "x"}, {"3\nlines\n", "y"}, {"z", "w"}}, {1, 3, 6}},
    {"QuoteInsideAFieldIsText", "5\" pipe,a\"b\n", optionsFor(Delimiter::Comma), {{"5\" pipe", "a\"b"}}, {1}},
    {"TextAfterTheClosingQuoteIsKept", "\"ab\"cd,e\n", optionsFor(Delimiter::Comma), {{"abcd", "e"}}, {1}},
    {"EmptyQuotedField", "\"\",x\n", optionsFor(Delimiter::Comma), {{"", "x"}}, {1}},
    {"WhitespaceRuns", "  a \t b   c  \n\t1 2\t\t3\n   \n", optionsFor(Delimiter::Whitespace),
     {{"a", "b", "c"}, {"1", "2", "3"}}, {1, 2}},
    {"WhitespaceRespectsQuotes", "\"Sample A\"  1.5 2\n", optionsFor(Delimiter::Whitespace),
     {{"Sample A", "1.5", "2"}}, {1}},
    {"SingleSpaces", "a  b\n", optionsFor(Delimiter::Space), {{"a", "", "b"}}, {1}},
    {"OtherAscii", "a|b|c\n", optionsFor(Delimiter::Other, U'|'), {{"a", "b", "c"}}, {1}},
    {"OtherBeyondAscii", "a\xC2\xA7" "b\xC2\xA7\xC2\xA8\n", optionsFor(Delimiter::Other, U'\u00A7'),
     {{"a", "b", "\xC2\xA8"}}, {1}},
    {"Utf8BomSkipped", "\xEF\xBB\xBFNa,K\n", optionsFor(Delimiter::Comma), {{"Na", "K"}}, {1}},
    {"Windows1252Converted", "Gr\xFC" "n,\x80\n", optionsFor(Delimiter::Comma, 0, TextEncoding::Windows1252),
     {{"Gr\xC3\xBCn", "\xE2\x82\xAC"}}, {1}},
    // The tests run under a UTF-8 locale.
    {"SystemCodePage", "Gr\xC3\xBCn,1\n", optionsFor(Delimiter::Comma, 0, TextEncoding::System), {{"Gr\xC3\xBCn", "1"}},
     {1}},
    {"InvalidUtf8Replaced", "a\xFF,b\n", optionsFor(Delimiter::Comma), {{"a\xEF\xBF\xBD", "b"}}, {1}},
};

} // namespace

// Reading must succeed, and the reason is printed if it does not. Cells and start lines are then
// compared as whole vectors.
TEST_P(ReadRecords, GivesTheCellsAndWhereEachRowStarts)
{
    const ReadCase &c = GetParam();
    CellGrid grid;
    ImportProblem problem;
    ASSERT_TRUE(readDelimitedText(c.bytes, c.options, grid, problem)) << problem.reason.toStdString();
    EXPECT_EQ(rowsOf(grid), c.rows);
    std::vector<std::int64_t> lines;
    for (int r = 0; r < grid.rowCount(); ++r)
        lines.push_back(grid.sourceLine(r));
    EXPECT_EQ(lines, c.lines);
}

// Names each instance after the case's name field, so a failure shows which input broke.
INSTANTIATE_TEST_SUITE_P(Cases, ReadRecords, testing::ValuesIn(kReadCases),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

namespace {

// One fault case: the bytes, the line the problem must name (0 in the cases that point at no
// single line) and the start of the reason text.
struct FaultCase
{
    const char *name;
    std::string bytes;
    std::int64_t line;
    const char *reasonStart;
};

class ReadFault : public testing::TestWithParam<FaultCase> {};

// Builds one line with that many fields: "a" and then columns - 1 fields of "1", e.g.
// manyColumns(3) gives "a,1,1\n".
std::string manyColumns(int columns)
{
    std::string line = "a";
    for (int c = 1; c < columns; ++c)
        line += ",1";
    return line + "\n";
}

const FaultCase kFaultCases[] = {
    {"Empty", "", 0, "the file is empty"},
    {"OnlyLineEndsAndBlanks", "\xEF\xBB\xBF \r\n\n\t", 0, "the file is empty"},
    {"Binary", std::string("a,b\n1,2\n\x01\x02\x00\x03", 11), 3, "the file holds binary data"},
    {"Utf16", std::string("\xFF\xFE" "a\0,\0", 6), 0, "the file is UTF-16 text"},
    {"UnterminatedQuote", "a,b\n1,2\n3,\"four\n5,6\n", 3, "a quoted field is not closed"},
    {"MillionCharacterLine", "a,b\n" + std::string(1000000, 'x') + "\n", 2, "the line is longer than 512 KB"},
    {"RunawayQuote", "a,b\n\"" + std::string(600000, 'x') + "\"\n", 2, "a quoted field runs on for more than 512 KB"},
    {"TooManyColumns", "a,b\n" + manyColumns(16385), 2, "the line has more than 16384 columns"},
};

} // namespace

// Every case must fail, name its line and reason, and leave the grid without rows, so no partial
// result survives a fault.
TEST_P(ReadFault, NamesTheLineAndTheReasonAndLeavesNoRows)
{
    const FaultCase &c = GetParam();
    CellGrid grid;
    ImportProblem problem;
    EXPECT_FALSE(readDelimitedText(c.bytes, optionsFor(Delimiter::Comma), grid, problem));
    EXPECT_EQ(problem.line, c.line);
    EXPECT_TRUE(problem.reason.startsWith(QLatin1String(c.reasonStart))) << problem.reason.toStdString();
    EXPECT_EQ(grid.rowCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadFault, testing::ValuesIn(kFaultCases),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// 16384 columns is read; one more fails in TooManyColumns.
TEST(ReadDelimitedText, TheWidestSheetStillReads)
{
    CellGrid grid;
    ImportProblem problem;
    ASSERT_TRUE(readDelimitedText(manyColumns(16384), optionsFor(Delimiter::Comma), grid, problem));
    EXPECT_EQ(grid.columnCount(), 16384);
}

// The callback returns true on its first call and false on its second, which cancels. A cancel
// fails with an empty reason, unlike a fault, and leaves no rows.
TEST(ReadDelimitedText, CancelLeavesNoRowsAndNoReason)
{
    std::string bytes;
    for (int r = 0; r < 200000; ++r)
        bytes += "g,1,2,3\n";
    CellGrid grid;
    ImportProblem problem;
    int calls = 0;
    EXPECT_FALSE(readDelimitedText(bytes, optionsFor(Delimiter::Comma), grid, problem,
                                   [&](std::int64_t done, std::int64_t total) {
                                       EXPECT_LE(done, total);
                                       return ++calls < 2;
                                   }));
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(problem.reason.isEmpty());
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST(ReadDelimitedText, ALargeFileReadInPartsKeepsRowsAndLines)
{
    // Large enough to be cut into parts read side by side: every row and its line must come out
    // as one reader gives them, blank lines and CR LF included, and a fault in a later part must
    // name its line in the whole file.
    std::string bytes;
    std::vector<std::int64_t> lines;
    std::int64_t line = 1;
    const int rows = 1000000;
    for (int r = 0; r < rows; ++r) {
        if (r % 1000 == 999) {
            bytes += "\r\n";
            ++line;
        }
        bytes += "row" + std::to_string(r) + ",12.5,7.25," + std::to_string(r % 97) + "\r\n";
        lines.push_back(line++);
    }
    ASSERT_GT(bytes.size(), std::size_t(20) << 20);
    CellGrid grid;
    ImportProblem problem;
    ASSERT_TRUE(readDelimitedText(bytes, optionsFor(Delimiter::Comma), grid, problem));
    ASSERT_EQ(grid.rowCount(), rows);
    // A step of 997, which does not divide 1000, lands at changing distances from the blank lines.
    for (int r = 0; r < rows; r += 997) {
        EXPECT_EQ(grid.cell(r, 0), "row" + std::to_string(r));
        EXPECT_EQ(grid.cell(r, 3), std::to_string(r % 97));
        EXPECT_EQ(grid.sourceLine(r), lines[static_cast<std::size_t>(r)]) << r;
    }
    EXPECT_EQ(grid.sourceLine(rows - 1), lines.back());

    // line already holds the number after the last row, so the over-long appended line must be
    // reported there. The grid filled by the first read must come back empty.
    bytes += std::string(600000, 'x') + "\n";
    EXPECT_FALSE(readDelimitedText(bytes, optionsFor(Delimiter::Comma), grid, problem));
    EXPECT_EQ(problem.line, line);
    EXPECT_EQ(grid.rowCount(), 0);
}

TEST(ImportProblem, DescribesFileLineCellAndReason)
{
    EXPECT_EQ((ImportProblem{QStringLiteral("bad"), 12, 3, {}}).describe(QStringLiteral("f.csv")),
              QStringLiteral("f.csv: line 12, column 3: bad"));
    EXPECT_EQ((ImportProblem{QStringLiteral("bad"), 12, 0, {}}).describe(QStringLiteral("f.csv")),
              QStringLiteral("f.csv: line 12: bad"));
    EXPECT_EQ((ImportProblem{QStringLiteral("bad"), 12, 3, QStringLiteral("C12")}).describe(QStringLiteral("w.xlsx")),
              QStringLiteral("w.xlsx: cell C12: bad"));
    EXPECT_EQ((ImportProblem{QStringLiteral("bad"), 0, 0, {}}).describe(QStringLiteral("f.csv")),
              QStringLiteral("f.csv: bad"));
}

namespace {

// One detection case: the bytes, and the delimiter, encoding, decimal-comma flag, title flag and
// rows to skip that detectTextLayout must find.
struct DetectCase
{
    const char *name;
    std::string bytes;
    Delimiter delimiter;
    TextEncoding encoding;
    bool decimalComma;
    bool hasTitles;
    int skipRows;
};

class DetectLayout : public testing::TestWithParam<DetectCase> {};

const DetectCase kDetectCases[] = {
    {"Comma", "Sample,Sand,Silt,Clay\nA,10.5,20,69.5\nB,1,2,97\n", Delimiter::Comma, TextEncoding::Utf8, false, true, 0},
    {"CommaWithQuotedCommas", "\"Site, river\",Na,K\n\"Elbe, km 3\",1.5,2\n\"Oder, km 1\",3,4\n", Delimiter::Comma,
     TextEncoding::Utf8, false, true, 0},
    {"CommaAndSpaces", "Name, Na, K\nx, 1.5, 2\ny, 3, 4\n", Delimiter::Comma, TextEncoding::Utf8, false, true, 0},
    {"SemicolonDecimalComma", "Probe;Ca;Mg\nP1;12,5;3,25\nP2;1,5;7\n", Delimiter::Semicolon, TextEncoding::Utf8, true,
     true, 0},
    {"SemicolonDecimalPoint", "Probe;Ca;Mg\nP1;12.5;3.25\nP2;1.5;7\n", Delimiter::Semicolon, TextEncoding::Utf8, false,
     true, 0},
    {"TabDecimalComma", "g\t1,5\t2,5\t3\nh\t4,5\t5\t6,25\n", Delimiter::Tab, TextEncoding::Utf8, true, false, 0},
    {"TabWithSpacesInLabels", "Group\tA\tB\tC\tSample label\nx\t1\t2\t3\tfirst one\ny\t4\t5\t6\tsecond one\n",
     Delimiter::Tab, TextEncoding::Utf8, false, true, 0},
    {"WhitespaceColumns", "  Sand   Silt   Clay\n  10.0   20.0   70.0\n   5.5   44.5   50.0\n", Delimiter::Whitespace,
     TextEncoding::Utf8, false, true, 0},
    {"NoTitles", "1,2,3\n4,5,6\n7,8,9\n", Delimiter::Comma, TextEncoding::Utf8, false, false, 0},
    {"TitlesOverTextAndNumbers", "Rock,SiO2,Note\nbasalt,48.2,fresh\nandesite,57,weathered\n", Delimiter::Comma,
     TextEncoding::Utf8, false, true, 0},
    {"RWriteTableHeader", "\"Sand\" \"Silt\" \"Clay\"\n\"1\" 10 20 70\n\"2\" 30 30 40\n", Delimiter::Whitespace,
     TextEncoding::Utf8, false, true, 0},
    {"RWriteCsvHeaderWithComma", "\"Sand\",\"Silt\",\"Clay\"\n\"1\",10,20,70\n\"2\",30,30,40\n", Delimiter::Comma,
     TextEncoding::Utf8, false, true, 0},
    {"Bom", "\xEF\xBB\xBFNa;K;Ca\n1;2;3\n4;5;6\n", Delimiter::Semicolon, TextEncoding::Utf8, false, true, 0},
    {"Windows1252", "Ort;K\xF6rnung;Ton\nM\xFCnchen;1;2\nK\xF6ln;3;4\n", Delimiter::Semicolon, TextEncoding::Windows1252,
     false, true, 0},
    {"NoteLinesAboveTheTitles", "Soil survey 2019\nsource: lab\nSand,Silt,Clay\n1,2,97\n3,4,93\n", Delimiter::Comma,
     TextEncoding::Utf8, false, true, 2},
};

} // namespace

// Each field is compared on its own, so a failure names the one that was misdetected.
TEST_P(DetectLayout, FindsDelimiterEncodingDecimalAndTitles)
{
    const DetectCase &c = GetParam();
    const DetectedLayout layout = detectTextLayout(c.bytes);
    EXPECT_EQ(layout.text.delimiter, c.delimiter);
    EXPECT_EQ(layout.text.encoding, c.encoding);
    EXPECT_EQ(layout.table.decimalComma, c.decimalComma);
    EXPECT_EQ(layout.table.hasTitles, c.hasTitles);
    EXPECT_EQ(layout.table.skipRows, c.skipRows);
}

INSTANTIATE_TEST_SUITE_P(Cases, DetectLayout, testing::ValuesIn(kDetectCases),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(DetectLayout, AUtf8CharacterCutAtTheEndOfTheFirstPartIsStillUtf8)
{
    // The 64 KB looked at end inside a two-byte character; the file is UTF-8 all the same.
    std::string bytes = "Name,Value\n";
    // At exactly 65535 bytes, the first byte of the two-byte character is the last of the first
    // 65536 bytes and its second byte lies just past them.
    while (bytes.size() < 65535)
        bytes += "x,1\n";
    bytes.resize(65535);
    bytes += "\xC3\xA9,2\n";
    EXPECT_EQ(detectTextLayout(bytes).text.encoding, TextEncoding::Utf8);
}

TEST(IsValidUtf8, RefusesWhatIsNotUtf8)
{
    EXPECT_TRUE(isValidUtf8("plain \xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"));
    EXPECT_FALSE(isValidUtf8("\xC0\xAF"));         // overlong
    EXPECT_FALSE(isValidUtf8("\xED\xA0\x80"));     // surrogate
    EXPECT_FALSE(isValidUtf8("\xF4\x90\x80\x80")); // beyond Unicode
    EXPECT_FALSE(isValidUtf8("caf\xE9 au lait"));  // Windows-1252
    EXPECT_FALSE(isValidUtf8("ab\xC3"));
    // The second argument accepts a sequence cut off at the end: the same bytes fail without it.
    EXPECT_TRUE(isValidUtf8("ab\xC3", true));
}
