/*
 * Tests the workbook import, which reads one sheet of an .xlsx, .ods or .xls workbook into a
 * CellGrid through readWorkbookSheet and lists sheet names through workbookSheets, along with the
 * value helpers in the workbook namespace. Builders make each workbook in memory: Xlsx and xlsxOf,
 * odsOf, xlsOf, deflated and zipWithClaimedSize. Most tests pass the bytes through readBytes, and
 * a few write them to a temporary file and read them by path. Parameterised suites turn the grid
 * into rows of strings with rowsOf and compare them with the expected rows. Other tests check what
 * ImportProblem reports when a read fails, and check the progress callback, cancelling and the
 * unpacked-size caps in WorkbookLimits.
 */
#include "files/workbook_reader.h"
#include "files/workbook_values.h"
#include "files/workbook_builder.h"
#include "files/workbook_xls_builder.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

using namespace quarvel;
using namespace quarvel::test;

// PrintTo sits in the namespace that holds QString, so googletest finds it by argument-dependent
// lookup and prints failing QString values as quoted text rather than as raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Each row gets only as many entries as grid.cellCount reports for it, so expected rows leave out
// trailing cells the reader did not keep, and a row with no cells becomes an empty vector.
Rows rowsOf(const CellGrid &grid)
{
    Rows rows;
    for (int r = 0; r < grid.rowCount(); ++r) {
        rows.emplace_back();
        for (int c = 0; c < grid.cellCount(r); ++c)
            rows.back().emplace_back(grid.cell(r, c));
    }
    return rows;
}

// Holds the outcome of one read: whether it succeeded, the grid it filled, and on failure the
// reason, cell and line.
struct Read
{
    bool ok = false;
    CellGrid grid;
    ImportProblem problem;
};

// An empty sheet name reads the first listed sheet. The parameter order here puts limits before
// progress, while readWorkbookSheet takes progress first, so the call swaps them back.
Read readBytes(const QByteArray &bytes, const QString &sheet = {}, const WorkbookLimits &limits = {},
               const ImportProgress &progress = {})
{
    Read read;
    read.ok = readWorkbookSheet(WorkbookSource::memory(bytes), sheet, read.grid, read.problem, progress, limits);
    return read;
}

// Builds an .xlsx with one sheet named Data whose sheetData holds sheetData. Each entry of
// sharedStrings is the inner XML of one shared text, which may be a plain <t> or several runs.
// from1904 switches the workbook to the 1904 date system.
QByteArray xlsxOf(const QString &sheetData, const QStringList &sharedStrings = {}, const QString &cellStyles = {},
                  bool from1904 = false)
{
    Xlsx xlsx;
    xlsx.sheets = {{QStringLiteral("Data"), sheetData}};
    xlsx.sharedStrings = sharedStrings;
    xlsx.cellStyles = cellStyles;
    xlsx.from1904 = from1904;
    return xlsx.bytes();
}

// Style 0 plain, 1 the built-in date, 2 a date and time of its own, 3 the built-in time, 4 a
// number format with a quoted "d" and colour that is no date, 5 a month-and-year format.
const QString kStyles = QStringLiteral(
    "<numFmts count=\"3\"><numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd\\ hh:mm\"/>"
    "<numFmt numFmtId=\"165\" formatCode=\"0.00&quot; d&quot;;[Red]\\-0.00\"/>"
    "<numFmt numFmtId=\"166\" formatCode=\"mmm\\ yy\"/></numFmts>"
    "<cellStyleXfs count=\"1\"><xf numFmtId=\"14\"/></cellStyleXfs>"
    "<cellXfs count=\"6\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/><xf numFmtId=\"20\"/>"
    "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>");

// The name becomes the test's name and its printed form. rows are the cells expected, as strings,
// per sheet row from row 1.
struct XlsxCase
{
    const char *name;
    QString sheetData;
    QStringList sharedStrings;
    Rows rows;
    bool from1904 = false;
};

// Printing only the name keeps a failing case readable, where googletest would otherwise dump the
// struct's bytes.
void PrintTo(const XlsxCase &c, std::ostream *os)
{
    *os << c.name;
}

class XlsxCells : public testing::TestWithParam<XlsxCase> {};

} // namespace

// Each case is read with kStyles, so s attributes refer to its six styles. sourceLine(r) equal to
// r + 1 shows that grid rows, including the empty ones that fill gaps, keep the sheet's own row
// numbers.
TEST_P(XlsxCells, ReadAsTheSheetShowsThem)
{
    const XlsxCase &c = GetParam();
    const Read read = readBytes(xlsxOf(c.sheetData, c.sharedStrings, kStyles, c.from1904));
    ASSERT_TRUE(read.ok) << read.problem.reason.toStdString();
    EXPECT_EQ(rowsOf(read.grid), c.rows);
    for (int r = 0; r < read.grid.rowCount(); ++r)
        EXPECT_EQ(read.grid.sourceLine(r), r + 1);
}

// Rich-text runs join and phonetic rPh text drops out. Numbers keep their stored text unless
// written with an exponent, and then take the shortest text that reads back to the same double. A
// formula gives its cached v, and one without v gives no cell. Empty styled cells and empty rows
// count as nothing. Date styles turn serials into ISO text, style 4 shows a plain number, and the
// undefined style 9 keeps the plain value. _x005F_ escapes the underscore, so _x000D_ after it
// stays literal.
INSTANTIATE_TEST_SUITE_P(
    Cells, XlsxCells,
    testing::Values(
        XlsxCase{"SharedStrings",
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
                 "<c r=\"C1\" t=\"s\"><v>2</v></c></row>",
                 {"<t>Na₂O</t>", "<r><rPr><b/></rPr><t xml:space=\"preserve\">Sand </t></r><r><t>(%)</t></r>",
                  "<t>東京</t><rPh sb=\"0\" eb=\"2\"><t>トウキョウ</t></rPh>"},
                 {{"Na₂O", "Sand (%)", "東京"}}},
        XlsxCase{"InlineStringsAndFormulaTexts",
                 "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Clay</t></is></c>"
                 "<c r=\"B1\" t=\"inlineStr\"><is><r><t>Si</t></r><r><t>lt</t></r></is></c>"
                 "<c r=\"C1\" t=\"str\"><f>A1&amp;\"x\"</f><v>Clayx</v></c></row>",
                 {},
                 {{"Clay", "Silt", "Clayx"}}},
        XlsxCase{"NumbersAsStoredOrShortest",
                 "<row r=\"1\"><c r=\"A1\"><v>12.5</v></c><c r=\"B1\" t=\"n\"><v>-0.30000000000000004</v></c>"
                 "<c r=\"C1\"><v>1E-3</v></c><c r=\"D1\"><v>1.0000000000000001E-3</v></c>"
                 "<c r=\"E1\"><v>2.5E+20</v></c><c r=\"F1\"><v>n.d.</v></c></row>",
                 {},
                 {{"12.5", "-0.30000000000000004", "0.001", "0.001", "250000000000000000000", "n.d."}}},
        XlsxCase{"BooleansAndErrors",
                 "<row r=\"1\"><c r=\"A1\" t=\"b\"><v>1</v></c><c r=\"B1\" t=\"b\"><v>0</v></c>"
                 "<c r=\"C1\" t=\"e\"><f>1/0</f><v>#DIV/0!</v></c></row>",
                 {},
                 {{"TRUE", "FALSE", "#DIV/0!"}}},
        XlsxCase{"FormulasGiveTheirCachedValues",
                 "<row r=\"1\"><c r=\"A1\"><f>B1+C1</f><v>3</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">1+0</f>"
                 "<v>1</v></c><c r=\"C1\"><f>SUM()</f></c></row>",
                 {},
                 {{"3", "1"}}},
        XlsxCase{"SkippedCellsAndRowsKeepTheirPlaces",
                 "<row r=\"2\"><c r=\"B2\"><v>1</v></c><c r=\"D2\"><v>2</v></c></row>"
                 "<row r=\"4\"><c r=\"A4\"><v>3</v></c></row>",
                 {},
                 {{}, {"", "1", "", "2"}, {}, {"3"}}},
        XlsxCase{"RowsAndCellsWithoutReferencesFollowOn",
                 "<row><c><v>1</v></c><c><v>2</v></c></row><row><c r=\"C2\"><v>3</v></c><c><v>4</v></c></row>",
                 {},
                 {{"1", "2"}, {"", "", "3", "4"}}},
        XlsxCase{"EmptyStyledCellsAndRowsAtTheEndAreNotCells",
                 "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"B1\" s=\"1\"/><c r=\"C1\" t=\"s\"/></row>"
                 "<row r=\"2\" s=\"1\" customFormat=\"1\"><c r=\"A2\" s=\"1\"/></row>"
                 "<row r=\"1048576\"><c r=\"XFD1048576\" s=\"2\"/></row>",
                 {},
                 {{"1"}}},
        XlsxCase{"DatesTimesAndFormatsThatOnlyLookLikeThem",
                 "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>45352</v></c><c r=\"B1\" s=\"2\"><v>45352.5208333333</v></c>"
                 "<c r=\"C1\" s=\"3\"><v>0.75</v></c><c r=\"D1\" s=\"4\"><v>4.5</v></c>"
                 "<c r=\"E1\" s=\"5\"><v>45352</v></c><c r=\"F1\" s=\"1\"><v>59</v></c><c r=\"G1\" s=\"1\"><v>61</v></c>"
                 "<c r=\"H1\" s=\"1\" t=\"d\"><v>2024-03-01T00:00:00</v></c><c r=\"I1\" s=\"9\"><v>7</v></c></row>",
                 {},
                 {{"2024-03-01", "2024-03-01 12:30:00", "18:00:00", "4.5", "2024-03-01", "1900-02-28", "1900-03-01",
                   "2024-03-01", "7"}}},
        XlsxCase{"DatesOfThe1904System",
                 "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>43890</v></c></row>",
                 {},
                 {{"1904-01-01", "2024-03-01"}},
                 true},
        XlsxCase{"EscapedCharacters",
                 "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>a_x005F_x000D_b</t></is></c></row>",
                 {"<t>line_x000D__x000A_two</t>"},
                 {{"line\r\ntwo", "a_x000D_b"}}},
        XlsxCase{"SixteenThousandColumns",
                 "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"XFD1\"><v>2</v></c></row>",
                 {},
                 [] {
                     // Cell XFD1 is column 16384, so the expected single row has 16384 entries,
                     // empty except the first and last.
                     Rows rows{std::vector<std::string>(16384)};
                     rows[0].front() = "1";
                     rows[0].back() = "2";
                     return rows;
                 }()}),
    [](const testing::TestParamInfo<XlsxCase> &param) { return std::string(param.param.name); });

// Sheets that hold cells are listed in workbook order, a name holding an ampersand reads back
// unchanged, and a chart sheet is neither listed nor readable by name.
TEST(Xlsx, SheetsAreListedInOrderAndReadByName)
{
    Xlsx xlsx;
    xlsx.sheets = {{QStringLiteral("Rivers"), QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>")},
                   {QStringLiteral("Wells & springs"), QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>2</v></c></row>")},
                   {QStringLiteral("Lakes"), QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>3</v></c></row>")}};
    // A chart sheet takes a place in the workbook but has no cells.
    std::vector<ZipEntry> entries = xlsx.entries();
    // The serialized XML of the two entries is edited in place before zipping, adding a sheet
    // whose relationship points to a chartsheet part rather than a worksheet.
    for (ZipEntry &e : entries) {
        if (e.name == u"xl/workbook.xml")
            e.data.replace("</sheets>", "<sheet name=\"Chart\" sheetId=\"9\" r:id=\"rIdC\"/></sheets>");
        if (e.name == u"xl/_rels/workbook.xml.rels")
            e.data.replace("</Relationships>",
                           "<Relationship Id=\"rIdC\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                           "relationships/chartsheet\" Target=\"chartsheets/sheet1.xml\"/></Relationships>");
    }
    // zipOf packs the edited entries, so the archive carries the chart sheet in both workbook.xml
    // and its relationships.
    const QByteArray bytes = zipOf(entries);

    ImportProblem problem;
    EXPECT_EQ(workbookSheets(WorkbookSource::memory(bytes), problem),
              QStringList({"Rivers", "Wells & springs", "Lakes"}));
    // A successful listing leaves the reason empty.
    EXPECT_TRUE(problem.reason.isEmpty());
    // With no sheet name the read takes the first listed sheet, Rivers, holding 1.
    EXPECT_EQ(rowsOf(readBytes(bytes).grid), Rows({{"1"}}));
    EXPECT_EQ(rowsOf(readBytes(bytes, QStringLiteral("Wells & springs")).grid), Rows({{"2"}}));
    EXPECT_EQ(rowsOf(readBytes(bytes, QStringLiteral("Lakes")).grid), Rows({{"3"}}));
    const Read missing = readBytes(bytes, QStringLiteral("Chart"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.problem.reason, QStringLiteral("The workbook has no sheet \"Chart\"."));
}

// The path overloads of workbookSheets and readWorkbookSheet give the same result as reading the
// bytes from memory.
TEST(Workbook, ReadFromAFileOnDiskAsFromBytes)
{
    // QTemporaryDir removes the directory and the written file when it goes out of scope.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("soil.xlsx"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(xlsxOf(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                     "<row r=\"2\"><c r=\"A2\"><v>20</v></c></row>"),
                      {QStringLiteral("<t>Sand</t>")}));
    // Closing flushes the written bytes before the reader opens the same path.
    file.close();
    ImportProblem problem;
    EXPECT_EQ(workbookSheets(path, problem), QStringList({"Data"}));
    CellGrid grid;
    ASSERT_TRUE(readWorkbookSheet(path, QString(), grid, problem));
    EXPECT_EQ(rowsOf(grid), Rows({{"Sand"}, {"20"}}));
}

namespace {

// rows is the XML of table:table-row elements placed into one table. expected is the grid as
// strings.
struct OdsCase
{
    const char *name;
    QString rows;
    Rows expected;
};

void PrintTo(const OdsCase &c, std::ostream *os)
{
    *os << c.name;
}

class OdsCells : public testing::TestWithParam<OdsCase> {};

// The two-argument arg fills %1 and %2 in one pass, so attribute text that happened to contain %2
// would not be replaced a second time.
QString odsCell(const QString &attributes, const QString &inside = {})
{
    return QStringLiteral("<table:table-cell %1>%2</table:table-cell>").arg(attributes, inside);
}

} // namespace

TEST_P(OdsCells, ReadAsTheSheetShowsThem)
{
    // Each case builds a one-sheet .ods with a table named Sheet1.
    const Read read = readBytes(odsOf({{QStringLiteral("Sheet1"), GetParam().rows}}));
    ASSERT_TRUE(read.ok) << read.problem.reason.toStdString();
    EXPECT_EQ(rowsOf(read.grid), GetParam().expected);
}

// Typed cells take their office:value attributes, not the shown text, so 12,50 reads as 12.5. A
// date with a time gains seconds, and durations become hh:mm:ss. text:s adds c spaces (one by
// default), a tab becomes \t, and paragraphs and line breaks become \n. Annotations drop out, and
// office:string-value outranks the shown text. Repeats expand only where later content follows. A
// covered cell under a span stays an empty cell, and header rows and row groups read as plain
// rows.
INSTANTIATE_TEST_SUITE_P(
    Cells, OdsCells,
    testing::Values(
        OdsCase{"ValueTypes",
                "<table:table-row>"
                    + odsCell("office:value-type=\"float\" office:value=\"12.5\"", "<text:p>12,50</text:p>")
                    + odsCell("office:value-type=\"percentage\" office:value=\"0.25\"", "<text:p>25%</text:p>")
                    + odsCell("office:value-type=\"currency\" office:currency=\"EUR\" office:value=\"1E-05\"",
                              "<text:p>0,00 €</text:p>")
                    + odsCell("office:value-type=\"date\" office:date-value=\"2024-03-01\"", "<text:p>01/03/24</text:p>")
                    + odsCell("office:value-type=\"date\" office:date-value=\"2024-03-01T12:30:00\"")
                    + odsCell("office:value-type=\"time\" office:time-value=\"PT18H05M00S\"", "<text:p>18:05</text:p>")
                    + odsCell("office:value-type=\"boolean\" office:boolean-value=\"true\"", "<text:p>TRUE</text:p>")
                    + odsCell("office:value-type=\"boolean\" office:boolean-value=\"false\"")
                    + "</table:table-row>",
                {{"12.5", "0.25", "0.00001", "2024-03-01", "2024-03-01 12:30:00", "18:05:00", "TRUE", "FALSE"}}},
        OdsCase{"StringsAsShown",
                "<table:table-row>"
                    + odsCell("office:value-type=\"string\"", "<text:p>a<text:s text:c=\"3\"/>b<text:s/>c</text:p>")
                    + odsCell("office:value-type=\"string\"",
                              "<text:p>Na<text:span text:style-name=\"T1\">2</text:span>O<text:tab/>x</text:p>"
                              "<text:p>second</text:p>")
                    + odsCell("office:value-type=\"string\"",
                              "<office:annotation><dc:creator>me</dc:creator><text:p>a note</text:p></office:annotation>"
                              "<text:p>kept<text:line-break/>text</text:p>")
                    + odsCell("office:value-type=\"string\" office:string-value=\"stored\"", "<text:p>shown</text:p>")
                    + odsCell({}, "<text:p>&lt;0.01</text:p>") + "</table:table-row>",
                {{"a   b c", "Na2O\tx\nsecond", "kept\ntext", "stored", "<0.01"}}},
        OdsCase{"RepeatsExpandedWhereFilled",
                "<table:table-row table:number-rows-repeated=\"2\">"
                    + odsCell("office:value-type=\"float\" office:value=\"1\" table:number-columns-repeated=\"3\"")
                    + odsCell("table:number-columns-repeated=\"2\"")
                    + odsCell("office:value-type=\"float\" office:value=\"2\"") + "</table:table-row>"
                    + "<table:table-row table:number-rows-repeated=\"2\">" + odsCell("table:number-columns-repeated=\"1024\"")
                    + "</table:table-row><table:table-row>" + odsCell({})
                    + odsCell("office:value-type=\"float\" office:value=\"3\"") + "</table:table-row>",
                {{"1", "1", "1", "", "", "2"}, {"1", "1", "1", "", "", "2"}, {}, {}, {"", "3"}}},
        OdsCase{"EmptyRepeatsAtTheEndCostNothing",
                "<table:table-row>" + odsCell("office:value-type=\"float\" office:value=\"1\"")
                    + odsCell("table:number-columns-repeated=\"16383\"") + "</table:table-row>"
                    + "<table:table-row table:number-rows-repeated=\"1048575\">"
                    + odsCell("table:number-columns-repeated=\"16384\"") + "</table:table-row>",
                {{"1"}}},
        OdsCase{"RowGroupsHeaderRowsAndCoveredCells",
                "<table:table-header-rows><table:table-row>"
                    + odsCell("office:value-type=\"string\" table:number-columns-spanned=\"2\"", "<text:p>Title</text:p>")
                    + "<table:covered-table-cell/>" + odsCell("office:value-type=\"string\"", "<text:p>Ca</text:p>")
                    + "</table:table-row></table:table-header-rows><table:table-row-group><table:table-row>"
                    + odsCell("office:value-type=\"float\" office:value=\"4\"") + "</table:table-row></table:table-row-group>",
                {{"Title", "", "Ca"}, {"4"}}}),
    [](const testing::TestParamInfo<OdsCase> &param) { return std::string(param.param.name); });

// As with .xlsx, the sheets list in order, an empty name reads the first, and an unknown name
// fails with a reason naming it.
TEST(Ods, SheetsAreListedInOrderAndReadByName)
{
    const QByteArray bytes = odsOf({{QStringLiteral("Lavas"), "<table:table-row>" + odsCell("office:value-type=\"float\" office:value=\"1\"") + "</table:table-row>"},
                                    {QStringLiteral("Feldspars"), "<table:table-row>" + odsCell("office:value-type=\"float\" office:value=\"2\"") + "</table:table-row>"}});
    ImportProblem problem;
    EXPECT_EQ(workbookSheets(WorkbookSource::memory(bytes), problem), QStringList({"Lavas", "Feldspars"}));
    EXPECT_EQ(rowsOf(readBytes(bytes).grid), Rows({{"1"}}));
    EXPECT_EQ(rowsOf(readBytes(bytes, QStringLiteral("Feldspars")).grid), Rows({{"2"}}));
    const Read missing = readBytes(bytes, QStringLiteral("Soils"));
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.problem.reason, QStringLiteral("The workbook has no sheet \"Soils\"."));
}

// A single row repeated a million times must expand to a million grid rows, each with its own
// source line, while progress reports done never above total.
TEST(Ods, AMillionRowsAreReadWithProgressAndCancelLeavesTheGrid)
{
    const QByteArray bytes = odsOf({{QStringLiteral("Big"),
                                     "<table:table-row table:number-rows-repeated=\"1000000\">"
                                         + odsCell("office:value-type=\"float\" office:value=\"7\"")
                                         + odsCell("office:value-type=\"string\"", "<text:p>x</text:p>")
                                         + "</table:table-row>"}});
    int calls = 0;
    const Read read = readBytes(bytes, {}, {}, [&](std::int64_t done, std::int64_t total) {
        ++calls;
        EXPECT_LE(done, total);
        return true;
    });
    ASSERT_TRUE(read.ok) << read.problem.reason.toStdString();
    EXPECT_GE(calls, 1);
    ASSERT_EQ(read.grid.rowCount(), 1000000);
    EXPECT_EQ(read.grid.cell(999999, 0), "7");
    EXPECT_EQ(read.grid.cell(999999, 1), "x");
    EXPECT_EQ(read.grid.sourceLine(999999), 1000000);

    CellGrid grid;
    // The grid is given one row holding kept, so the test can see that a cancelled read leaves a
    // caller's grid as it was.
    grid.addCell("kept");
    grid.endRow(1);
    ImportProblem problem;
    // The callback returns false on its first call, which cancels the read.
    EXPECT_FALSE(readWorkbookSheet(WorkbookSource::memory(bytes), {}, grid, problem,
                                   [](std::int64_t, std::int64_t) { return false; }));
    // An empty reason is how a cancel differs from a failure: both return false.
    EXPECT_TRUE(problem.reason.isEmpty());
    EXPECT_EQ(rowsOf(grid), Rows({{"kept"}}));
}

namespace {

// A sheet of `rows` rows (numbered when `numbered`), deflated as it is written.
QByteArray largeXlsx(const QByteArray &unit, qint64 rows, bool numbered)
{
    // With numbered rows the body is written out row by row. Otherwise deflated repeats one
    // unnumbered row rows times while compressing.
    QByteArray body;
    if (numbered) {
        // Reserving about the final size up front spares a million appends from growing the buffer
        // again and again.
        body.reserve(qsizetype(rows) * (unit.size() + 16));
        for (qint64 r = 1; r <= rows; ++r)
            body += "<row r=\"" + QByteArray::number(r) + "\">" + unit + "</row>";
    }
    const Deflated sheet = deflated(
        "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>",
        numbered ? body : "<row>" + unit + "</row>", numbered ? 1 : rows, "</sheetData></worksheet>", 1);
    // The builder's last entry is taken off, and zipWithClaimedSize adds the deflated data as
    // xl/worksheets/sheet1.xml in its place.
    std::vector<ZipEntry> entries = Xlsx{{{QStringLiteral("Data"), QString()}}, {}, {}, false}.entries();
    entries.pop_back();
    // The part goes in already compressed, with the CRC and unpacked size that deflated reported.
    return zipWithClaimedSize(entries, {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.data}, sheet.crc, sheet.size);
}

} // namespace

// Both numbered and unnumbered sheets must give the same grid and report progress in order,
// whether they are read in pieces or in one go.
TEST(Xlsx, AMillionRowsWithProgressThatCanCancel)
{
    // With row numbers a large sheet is read in pieces, one per core; without, in one go.
    for (const bool numbered : {true, false}) {
        const QByteArray bytes = largeXlsx("<c><v>1.5</v></c><c t=\"b\"><v>1</v></c>", 1000000, numbered);
        std::vector<std::int64_t> done;
        const Read read = readBytes(bytes, {}, {}, [&](std::int64_t d, std::int64_t total) {
            EXPECT_LE(d, total);
            done.push_back(d);
            return true;
        });
        ASSERT_TRUE(read.ok) << read.problem.reason.toStdString();
        ASSERT_EQ(read.grid.rowCount(), 1000000);
        EXPECT_EQ(read.grid.cell(999999, 0), "1.5");
        EXPECT_EQ(read.grid.cell(999999, 1), "TRUE");
        EXPECT_EQ(read.grid.sourceLine(999999), 1000000);
        // More than 20 calls shows that progress arrives in steps through the million rows, not
        // only once at the end.
        EXPECT_GT(done.size(), 20u) << numbered;
        // done must never go backwards, even when pieces finish out of order.
        EXPECT_TRUE(std::is_sorted(done.begin(), done.end())) << numbered;

        int calls = 0;
        // ++calls < 3 is true on the first two calls and false on the third, which cancels the
        // read.
        const Read cancelled = readBytes(bytes, {}, {}, [&](std::int64_t, std::int64_t) { return ++calls < 3; });
        EXPECT_FALSE(cancelled.ok);
        EXPECT_TRUE(cancelled.problem.reason.isEmpty());
        // Exactly three calls shows that after a false return the reader makes no further progress
        // calls.
        EXPECT_EQ(calls, 3);
    }
}

TEST(Xlsx, ASheetReadInPiecesIsTheSheet)
{
    // Rows with gaps, cells skipped and texts of their own, so that every joint between pieces
    // would show: a lost, doubled or moved row, or an empty row in the wrong place.
    QByteArray body;
    Rows expected;
    for (int i = 0; i < 60000; ++i) {
        // Rows step by three, with one more added when i is a multiple of 7. For example i = 0
        // gives row 2, i = 1 gives 4, i = 6 gives 19, and i = 7 gives 23. The gaps before a row
        // therefore hold one, two or three empty rows.
        const int row = 1 + i * 3 + (i % 7 == 0 ? 1 : 0);
        body += "<row r=\"" + QByteArray::number(row) + "\" spans=\"1:4\">";
        body += "<c r=\"A" + QByteArray::number(row) + "\" t=\"inlineStr\"><is><t>r" + QByteArray::number(row) + "</t></is></c>";
        // Four of every five rows add a value in column C, which leaves B empty between A and C.
        if (i % 5)
            body += "<c r=\"C" + QByteArray::number(row) + "\"><v>" + QByteArray::number(i) + ".25</v></c>";
        body += "</row>";
        // Empty rows are padded in until expected.size() is row - 1, so the expected row sits at
        // index row - 1.
        while (int(expected.size()) < row - 1)
            expected.emplace_back();
        expected.push_back({"r" + std::to_string(row)});
        if (i % 5) {
            expected.back().push_back("");
            expected.back().push_back(std::to_string(i) + ".25");
        }
    }
    // 4 << 20 is 4 MiB. The body must stay above this so that it counts as a large sheet, and the
    // joints between pieces then get tested.
    ASSERT_GT(body.size(), 4 << 20);
    // QByteArray::replace changes body in place, so every element is renamed with the x: prefix
    // before it is deflated. The reader must then match elements by namespace, not by bare name,
    // and must ignore pageMargins after sheetData.
    const Deflated sheet = deflated("<?xml version=\"1.0\"?><x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/"
                                    "spreadsheetml/2006/main\"><x:sheetData>",
                                    body.replace("<row", "<x:row").replace("</row", "</x:row").replace("<c ", "<x:c ")
                                        .replace("</c>", "</x:c>").replace("<is>", "<x:is>").replace("</is>", "</x:is>")
                                        .replace("<t>", "<x:t>").replace("</t>", "</x:t>").replace("<v>", "<x:v>")
                                        .replace("</v>", "</x:v>"),
                                    1, "</x:sheetData><x:pageMargins left=\"1\"/></x:worksheet>", 1);
    std::vector<ZipEntry> entries = Xlsx{{{QStringLiteral("Data"), QString()}}, {}, {}, false}.entries();
    entries.pop_back();
    const Read read = readBytes(zipWithClaimedSize(entries, {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.data},
                                                   sheet.crc, sheet.size));
    ASSERT_TRUE(read.ok) << read.problem.reason.toStdString();
    ASSERT_EQ(read.grid.rowCount(), int(expected.size()));
    // EXPECT_TRUE on == keeps a failure from printing both grids, which run to 179998 rows since
    // the last row is 1 + 3 × 59999.
    EXPECT_TRUE(rowsOf(read.grid) == expected);
    // ASSERT_EQ stops at the first wrong source line rather than reporting thousands.
    for (int r = 0; r < read.grid.rowCount(); ++r)
        ASSERT_EQ(read.grid.sourceLine(r), r + 1);
}

TEST(Xlsx, AFaultInALargeSheetIsNamedAsInASmallOne)
{
    QByteArray body;
    for (int row = 1; row <= 120000; ++row)
        body += "<row r=\"" + QByteArray::number(row) + "\"><c r=\"A" + QByteArray::number(row) + "\"><v>1</v></c></row>";
    ASSERT_GT(body.size(), 4 << 20);
    // A shared text that is not there, far into the sheet.
    body.replace("<row r=\"100000\"><c r=\"A100000\"><v>1</v>", "<row r=\"100000\"><c r=\"A100000\" t=\"s\"><v>9</v>");
    const Deflated sheet = deflated("<worksheet><sheetData>", body, 1, "</sheetData></worksheet>", 1);
    std::vector<ZipEntry> entries = Xlsx{{{QStringLiteral("Data"), QString()}}, {}, {}, false}.entries();
    entries.pop_back();
    const Read read = readBytes(zipWithClaimedSize(entries, {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.data},
                                                   sheet.crc, sheet.size));
    EXPECT_FALSE(read.ok);
    // The reason, cell name and line must match what a small sheet reports, even when the fault
    // falls in a later piece of the read.
    EXPECT_EQ(read.problem.reason, "The cell refers to shared text 9, which the workbook does not hold.");
    EXPECT_EQ(read.problem.cell, "A100000");
    EXPECT_EQ(read.problem.line, 100000);
}

namespace {

// cell and line default to empty and 0 for faults of the workbook as a whole, where no cell or row
// can be named.
struct BadCase
{
    const char *name;
    QByteArray bytes;
    QString reason;
    QString cell = {};
    std::int64_t line = 0;
};

void PrintTo(const BadCase &c, std::ostream *os)
{
    *os << c.name;
}

class BadWorkbook : public testing::TestWithParam<BadCase> {};

// entries is taken by value, so the caller's list is unchanged. Every entry with the name is
// erased before zipping the rest.
QByteArray withoutPart(std::vector<ZipEntry> entries, const QString &name)
{
    std::erase_if(entries, [&](const ZipEntry &e) { return e.name == name; });
    return zipOf(entries);
}

QByteArray bombOfClaimedSize()
{
    // The header owns up to 3 GB; the reader must not start on it.
    std::vector<ZipEntry> entries = Xlsx{{{QStringLiteral("Data"), QString()}}, {}, {}, false}.entries();
    entries.pop_back();
    // ulong(3) << 30 is 3 GiB, above the default 512 MB cap named in the expected message. Casting
    // to ulong keeps the shift from overflowing an int.
    return zipWithClaimedSize(entries, {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(64, '\0')}, 0,
                              ulong(3) << 30);
}

} // namespace

// Each case must fail with the expected reason, cell and line while leaving the caller's grid
// holding kept. Listing sheets must agree with what reading found.
TEST_P(BadWorkbook, SaysWhyAndWhere)
{
    const BadCase &c = GetParam();
    QElapsedTimer timer;
    timer.start();
    CellGrid grid;
    grid.addCell("kept");
    grid.endRow(1);
    ImportProblem problem;
    EXPECT_FALSE(readWorkbookSheet(WorkbookSource::memory(c.bytes), {}, grid, problem));
    EXPECT_EQ(problem.reason, c.reason);
    EXPECT_EQ(problem.cell, c.cell);
    EXPECT_EQ(problem.line, c.line);
    EXPECT_EQ(rowsOf(grid), Rows({{"kept"}}));
    // Listing the sheets meets the same faults of the workbook as a whole.
    ImportProblem listProblem;
    const QStringList sheets = workbookSheets(WorkbookSource::memory(c.bytes), listProblem);
    // != between the two bools is an exclusive or: a listing either names sheets with no reason,
    // or names none and gives a reason.
    EXPECT_TRUE(sheets.isEmpty() != listProblem.reason.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadWorkbook,
    testing::Values(
        BadCase{"EmptyFile", {}, "The file is empty."},
        BadCase{"CsvUnderAWorkbookName", "Group,Na,K,Ca\nA,1,2,3\n",
                "The file is not a workbook: it is neither a zip archive (.xlsx, .ods) nor an .xls file."},
        BadCase{"ZipOfSomethingElse", zipOf({{"readme.txt", "hello"}}),
                "The zip archive is not a workbook: it holds neither xl/workbook.xml nor content.xml."},
        BadCase{"ArchiveCutShort", xlsxOf("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>").left(300),
                "The file starts as a zip archive but cannot be unpacked: it is damaged or cut short."},
        BadCase{"XlsxWithoutSheets", Xlsx{}.bytes(), "The workbook has no sheets."},
        BadCase{"OdsWithoutTables", odsOf({}), "The workbook has no sheets."},
        BadCase{"BrokenSheetXml", xlsxOf("<row r=\"1\">\n<c r=\"A1\"><v>1</v></c>\n<c r=\"B1\"><v>2</c></row>"),
                "xl/worksheets/sheet1.xml is not well-formed XML at line 4: Opening and ending tag mismatch."},
        BadCase{"BrokenContentXml", zipOf({{"content.xml", "<office:document-content>\n<table:table"}}),
                "content.xml is not well-formed XML at line 1: Namespace prefix 'office' not declared."},
        BadCase{"MissingSheetPart", withoutPart(Xlsx{{{"Data", ""}}, {}, {}, false}.entries(), "xl/worksheets/sheet1.xml"),
                "The workbook has no part xl/worksheets/sheet1.xml."},
        BadCase{"SharedTextMissing", xlsxOf("<row r=\"3\"><c r=\"A3\"><v>1</v></c><c r=\"B3\" t=\"s\"><v>5</v></c></row>",
                                            {"<t>only</t>"}),
                "The cell refers to shared text 5, which the workbook does not hold.", "B3", 3},
        BadCase{"BadCellReference", xlsxOf("<row r=\"2\"><c r=\"2B\"><v>1</v></c></row>"),
                "The cell's reference \"2B\" is not a cell name.", {}, 2},
        BadCase{"CellsOutOfOrder", xlsxOf("<row r=\"12\"><c r=\"D12\"><v>1</v></c><c r=\"C12\"><v>2</v></c></row>"),
                "The cell comes after column 4 in its row.", "C12", 12},
        BadCase{"RowsOutOfOrder", xlsxOf("<row r=\"5\"><c r=\"A5\"><v>1</v></c></row><row r=\"2\"/>"),
                "Row 2 comes after row 5 in the sheet.", {}, 5},
        BadCase{"BeyondTheLastColumn", xlsxOf("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"),
                "The cell lies beyond the 16384 columns a sheet has.", "XFE1", 1},
        BadCase{"BeyondTheLastRow", xlsxOf("<row r=\"1048577\"><c r=\"A1048577\"><v>1</v></c></row>"),
                "The cell lies below the 1048576 rows a sheet has.", "A1048577", 1048577},
        BadCase{"OdsRepeatsBeyondTheLastColumn",
                odsOf({{"S", "<table:table-row>" + odsCell("table:number-columns-repeated=\"16384\"")
                                 + odsCell("office:value-type=\"float\" office:value=\"1\"") + "</table:table-row>"}}),
                "The cell lies beyond the 16384 columns a sheet has.", "XFE1", 1},
        BadCase{"OdsRepeatsBeyondTheCellCap",
                odsOf({{"S", "<table:table-row table:number-rows-repeated=\"1048576\">"
                                 + odsCell("office:value-type=\"float\" office:value=\"1\" "
                                           "table:number-columns-repeated=\"16384\"")
                                 + "</table:table-row>"}}),
                "The sheet has more than 50,000,000 cells, the most Quarvel reads from one sheet.", {}, 1},
        BadCase{"OdsTextSpacesBeyondTheCellText",
                odsOf({{"S", "<table:table-row>" + odsCell("office:value-type=\"string\"",
                                                           "<text:p><text:s text:c=\"2000000000\"/></text:p>")
                                 + "</table:table-row>"}}),
                "The cell's text is longer than 1,048,576 characters.", "A1", 1},
        BadCase{"ZipBombThatOwnsUp", bombOfClaimedSize(),
                "xl/worksheets/sheet1.xml unpacks to more than 512 MB, the most Quarvel unpacks from one part of a "
                "workbook."}),
    [](const testing::TestParamInfo<BadCase> &param) { return std::string(param.param.name); });

TEST(BadWorkbook, ZipBombIsStoppedWhileUnpackingWhateverItsHeaderSays)
{
    // 40 MB of rows deflate to some 40 KB. With a 4 MB cap, a header that owns up to more is
    // refused at once, and one that claims less must not lead to more being unpacked.
    const Deflated sheet = deflated("<worksheet><sheetData>", "<row><c><v>1</v></c></row>", 40 * 1024 * 1024 / 26,
                                    "</sheetData></worksheet>");
    // The compressed part must stay under 1 MiB, so only unpacking, not the archive's size, can
    // exceed the cap.
    ASSERT_LT(sheet.data.size(), 1 << 20);
    std::vector<ZipEntry> entries = Xlsx{{{QStringLiteral("Data"), QString()}}, {}, {}, false}.entries();
    entries.pop_back();
    WorkbookLimits limits;
    // The 4 MiB cap is reported as 4 MB in the expected message.
    limits.unpackedBytes = 4 << 20;
    // A 6 MiB claim is above the cap and must be refused from the header alone. A 2 MiB claim is
    // below it, yet the data unpacks to about 40 MiB, so the read must still stop while unpacking.
    for (const ulong claimed : {ulong(6) << 20, ulong(2) << 20}) {
        const QByteArray bytes = zipWithClaimedSize(entries, {QStringLiteral("xl/worksheets/sheet1.xml"), sheet.data}, sheet.crc, claimed);
        const Read read = readBytes(bytes, {}, limits);
        EXPECT_FALSE(read.ok);
        if (claimed > ulong(limits.unpackedBytes)) {
            EXPECT_EQ(read.problem.reason, "xl/worksheets/sheet1.xml unpacks to more than 4 MB, the most Quarvel "
                                           "unpacks from one part of a workbook.");
        } else {
            EXPECT_FALSE(read.problem.reason.isEmpty()) << "a header that says less than the part holds";
        }
        // Neither way fills any rows.
        EXPECT_EQ(read.grid.rowCount(), 0);
    }
}

TEST(BadWorkbook, TheWholeWorkbookHasACapToo)
{
    // Each part below the cap, together above it: shared texts and the sheet.
    WorkbookLimits limits;
    limits.unpackedBytes = 1 << 20;
    // The 600 KiB text goes into both the shared strings and an inline cell. Each part stays under
    // the 1 MiB cap, but together they come to about 1.2 MiB.
    const QString text = QString(600 * 1024, u'x');
    const QByteArray bytes = xlsxOf(QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>")
                                        + QStringLiteral("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>%1</t></is></c></row>").arg(text),
                                    {QStringLiteral("<t>%1</t>").arg(text)});
    const Read read = readBytes(bytes, {}, limits);
    EXPECT_FALSE(read.ok);
    // The message for the whole workbook differs from the one for a single part.
    EXPECT_EQ(read.problem.reason, "The workbook unpacks to more than 1 MB, the most Quarvel unpacks from a workbook.");
}

namespace {

struct NumberCase
{
    std::string stored;
    std::string shown;
};

} // namespace

// Plain decimals keep their stored text, trailing zeros included, as with -12.50. Exponent forms
// become the shortest decimal that reads back to the same double. Very small or large ones keep an
// exponent, as 1e-300 and 1.5e+30 do. Malformed text, inf and a leading + give an empty string.
TEST(WorkbookValues, NumbersReadBackToTheStoredDouble)
{
    const std::vector<NumberCase> cases = {
        {"0", "0"}, {"-12.50", "-12.50"}, {"0.1", "0.1"}, {"1E-3", "0.001"}, {"1.0000000000000001E-3", "0.001"},
        {"2.9999999999999996E-2", "0.029999999999999995"}, {"1.23E+16", "12300000000000000"}, {"1e-300", "1e-300"},
        {"1E-5", "0.00001"}, {"1.5E+30", "1.5e+30"},
        {"abc", ""}, {"1.2.3", ""}, {"", ""}, {"inf", ""}, {"+5", ""}};
    for (const NumberCase &c : cases) {
        const std::string shown = workbook::numberText(c.stored);
        EXPECT_EQ(shown, c.shown) << c.stored;
        // Only accepted texts are parsed back, since an empty result means the stored text was
        // refused.
        if (!shown.empty()) {
            EXPECT_EQ(std::stod(shown), std::stod(c.stored)) << c.stored;
        }
    }
}

TEST(WorkbookValues, FormatCodesThatShowDates)
{
    using workbook::DateKind;
    const std::vector<std::pair<QString, DateKind>> cases = {
        {"General", DateKind::None},
        {"0.00", DateKind::None},
        {"#,##0.00\\ \"days\"", DateKind::None},
        {"[Red]0.0;[Blue]-0.0", DateKind::None},
        {"0.0E+00", DateKind::None},
        {"yyyy-mm-dd", DateKind::Date},
        {"[$-409]d-mmm-yy;@", DateKind::Date},
        {"mmmm", DateKind::Date},
        {"dd/mm/yyyy hh:mm", DateKind::DateTime},
        {"h:mm AM/PM", DateKind::Time},
        {"[h]:mm:ss", DateKind::Time},
        {"mm:ss.0", DateKind::Time},
    };
    for (const auto &[code, kind] : cases)
        EXPECT_EQ(workbook::dateKindOfFormatCode(code), kind) << code.toStdString();
}

TEST(WorkbookValues, DaysAndDurations)
{
    using workbook::DateKind;
    // Serial 1 is the first day of the 1900 system.
    EXPECT_EQ(workbook::serialDateText(1, DateKind::Date, false), "1900-01-01");
    // Serial 60 gives 1900-02-29, a day the 1900 system counts though 1900 was not a leap year.
    EXPECT_EQ(workbook::serialDateText(60, DateKind::Date, false), "1900-02-29");
    EXPECT_EQ(workbook::serialDateText(2958465, DateKind::Date, false), "9999-12-31");
    // Serials past 2958465, the last day 9999-12-31, and negative serials come back as plain
    // numbers.
    EXPECT_EQ(workbook::serialDateText(2958466, DateKind::Date, false), "2958466");
    EXPECT_EQ(workbook::serialDateText(-1, DateKind::Date, false), "-1");
    // The fraction rounds to the nearest second, which carries into the next day.
    EXPECT_EQ(workbook::serialDateText(45351.99999999, DateKind::DateTime, false), "2024-03-01 00:00:00");
    // In the 1904 system serial 0 is 1904-01-01, so 1.5 is noon of the next day.
    EXPECT_EQ(workbook::serialDateText(1.5, DateKind::DateTime, true), "1904-01-02 12:00:00");
    EXPECT_EQ(workbook::isoDateText(u"2024-03-01T00:00:00"), "2024-03-01");
    // A midnight time is dropped entirely, while other times keep whole seconds with the fraction
    // cut off.
    EXPECT_EQ(workbook::isoDateText(u"2024-03-01T07:05:09.25"), "2024-03-01 07:05:09");
    // Text that is not an ISO date comes back unchanged.
    EXPECT_EQ(workbook::isoDateText(u"first of March"), "first of March");
    // Hours do not wrap at 24, and 30.6 seconds rounds to 31.
    EXPECT_EQ(workbook::isoDurationText(u"PT36H00M30.6S"), "36:00:31");
    EXPECT_EQ(workbook::isoDurationText(u"-PT1H"), "-01:00:00");
    // A day adds 24 hours.
    EXPECT_EQ(workbook::isoDurationText(u"P1DT1M"), "24:01:00");
    // A duration with no parts, or text not in ISO form, gives an empty string.
    EXPECT_EQ(workbook::isoDurationText(u"PT"), "");
    EXPECT_EQ(workbook::isoDurationText(u"12:00"), "");
}

// Columns count in base 26 with no zero digit. For example AZ = 1 × 26 + 26 = 52, and XFD = 24 ×
// 676 + 6 × 26 + 4 = 16384.
TEST(WorkbookValues, CellNames)
{
    const std::vector<std::tuple<QString, std::int64_t, std::int64_t>> cases = {
        {"A1", 1, 1}, {"Z9", 26, 9}, {"AA10", 27, 10}, {"AZ1", 52, 1}, {"XFD1048576", 16384, 1048576}};
    for (const auto &[name, column, row] : cases) {
        EXPECT_EQ(workbook::cellName(column, row), name);
        std::int64_t c = 0;
        std::int64_t r = 0;
        EXPECT_TRUE(workbook::parseCellName(name, c, r));
        EXPECT_EQ(c, column);
        EXPECT_EQ(r, row);
    }
    std::int64_t c = 0;
    std::int64_t r = 0;
    // Dollar signs for absolute references and lower-case letters are accepted.
    EXPECT_TRUE(workbook::parseCellName(u"$b$7", c, r));
    EXPECT_EQ(std::make_pair(c, r), std::make_pair(std::int64_t(2), std::int64_t(7)));
    // Rejected are an empty name, letters or digits alone, row 0, four letters, letters after the
    // row, and a sign.
    for (const QStringView bad : {u"", u"A", u"12", u"A0", u"ABCD1", u"A1B", u"A-1"})
        EXPECT_FALSE(workbook::parseCellName(bad, c, r)) << bad.toString().toStdString();
}

TEST(Xls, SheetsAndCellsThroughFreeXL)
{
    // Cells are given as zero-based row and column with a value, so the gap at row 2 and column C
    // shows up as an empty row and an empty cell.
    const QByteArray bytes = xlsOf(
        {{QStringLiteral("Rivers"),
          {{0, 0, QStringLiteral("Group")}, {0, 1, QStringLiteral("Na₂O")}, {0, 3, QStringLiteral("Date")},
           {1, 0, QStringLiteral("A")}, {1, 1, 12.5}, {1, 2, true}, {1, 3, XlsDate{45352}},
           {3, 1, 0.1}}},
         {QStringLiteral("Wells"), {{0, 0, 2.0}}}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("rivers.xls"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    ImportProblem problem;
    EXPECT_EQ(workbookSheets(path, problem), QStringList({"Rivers", "Wells"})) << problem.reason.toStdString();
    CellGrid grid;
    ASSERT_TRUE(readWorkbookSheet(path, QString(), grid, problem)) << problem.reason.toStdString();
    // FreeXL's boolean true reads as 1, and an XlsDate serial becomes ISO date text.
    EXPECT_EQ(rowsOf(grid), Rows({{"Group", "Na₂O", "", "Date"}, {"A", "12.5", "1", "2024-03-01"}, {}, {"", "0.1"}}));
    // Reading into the same grid again replaces what the first read left there.
    ASSERT_TRUE(readWorkbookSheet(path, QStringLiteral("Wells"), grid, problem));
    EXPECT_EQ(rowsOf(grid), Rows({{"2"}}));
    // The same from bytes in memory, which FreeXL reads through a temporary file.
    EXPECT_EQ(rowsOf(readBytes(bytes, QStringLiteral("Wells")).grid), Rows({{"2"}}));
    const Read missing = readBytes(bytes, QStringLiteral("Lakes"));
    EXPECT_EQ(missing.problem.reason, QStringLiteral("The workbook has no sheet \"Lakes\"."));
}

TEST(Xls, DamagedFilesSayWhy)
{
    // The whole file cut at 700 or 8 bytes, and a compound document holding no workbook, must each
    // fail with a reason.
    const QByteArray whole = xlsOf({{QStringLiteral("S"), {{0, 0, 1.0}}}});
    const std::vector<std::pair<QByteArray, QString>> cases = {
        {whole.left(700), QStringLiteral("The .xls workbook is damaged or of a kind FreeXL cannot read")},
        {whole.left(8), QStringLiteral("The .xls workbook is damaged or of a kind FreeXL cannot read")},
        {compoundDocument(QByteArray(5000, 'x')), QStringLiteral("The workbook has no sheets.")},
    };
    for (const auto &[bytes, reason] : cases) {
        const Read read = readBytes(bytes);
        EXPECT_FALSE(read.ok);
        // startsWith is used because the message may carry more detail after the fixed part.
        EXPECT_TRUE(read.problem.reason.startsWith(reason)) << read.problem.reason.toStdString();
    }
}

TEST(Xls, AFileThatFreeXLFailsOnCostsOnlyTheImport)
{
    // FreeXL reads outside its buffers on this file (a fuzzer found it); it runs in a process of
    // its own, so this process goes on and says why.
    QFile file(QStringLiteral(QUARVEL_FUZZ_REGRESSIONS "/fuzz_workbook/freexl-iconv-overread.xls"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Read read = readBytes(file.readAll());
    EXPECT_FALSE(read.ok);
    EXPECT_FALSE(read.problem.reason.isEmpty());
    // The failed import leaves the new grid with no rows.
    EXPECT_EQ(read.grid.rowCount(), 0);
}
