/*
 * Tests the way a delimited text file is mapped onto a document's six data columns. The chain is
 * readDelimitedText, which turns text into a CellGrid; columnTitles, which names the grid's
 * columns under a TableLayout; parsePartExpression or suggestMapping, which build a ColumnMapping;
 * and summarizeMapping or importMapped, which fill a Document. The undoable variant records the
 * import in doc.history and takes a progress callback that can cancel it. The gridOf, mappingFor
 * and rowOf helpers keep each test to its input and the cells it expects.
 */
#include "files/data_import.h"
#include "core/saved_bytes.h"
#include "files/document_file.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <string>
#include <vector>

using namespace quarvel;

namespace {

// A parse failure is recorded as a test failure with the reader's reason, but the grid is still
// returned, so later expectations run on whatever was read.
CellGrid gridOf(const std::string &csv, Delimiter delimiter = Delimiter::Comma)
{
    CellGrid grid;
    ImportProblem problem;
    DelimitedTextOptions options;
    options.delimiter = delimiter;
    EXPECT_TRUE(readDelimitedText(csv, options, grid, problem)) << problem.reason.toStdString();
    return grid;
}

// Eleven titles at indices 0 to 10. "SO4+Cl" holds an operator and "Fe tot" a space, which tests
// the longest-title rule. "na" differs from "Na" only in letter case.
const QStringList kChemistry = {QStringLiteral("Site"),  QStringLiteral("Na"),   QStringLiteral("K"),
                                QStringLiteral("Na2O"),  QStringLiteral("K2O"),  QStringLiteral("Fe2O3"),
                                QStringLiteral("Ca"),    QStringLiteral("Mg"),   QStringLiteral("SO4+Cl"),
                                QStringLiteral("Fe tot"), QStringLiteral("na")};

// One expected term: the column index into kChemistry, the factor, and whether the column is
// divided by the factor or multiplied by it.
struct TermText
{
    int column;
    double factor;
    bool divide;
};

struct GoodPart
{
    const char *text;
    std::vector<TermText> terms;
};

class ParseGoodPart : public testing::TestWithParam<GoodPart> {};

// Traced examples: "Ca/20.039" gives column 6 divided by 20.039. A number may stand on either side
// of "*", and "1e-3" reads as 0.001. "#2+#3" gives columns 1 and 2, so #N counts from one.
const GoodPart kGoodParts[] = {
    {"Na", {{1, 1, false}}},
    {"Na+K", {{1, 1, false}, {2, 1, false}}},
    {"Na2O+K2O", {{3, 1, false}, {4, 1, false}}},
    {" Na2O  +  K2O ", {{3, 1, false}, {4, 1, false}}},
    {"0.8998*Fe2O3", {{5, 0.8998, false}}},
    {"0.8998 * Fe2O3 + Mg", {{5, 0.8998, false}, {7, 1, false}}},
    {"Ca/20.039", {{6, 20.039, true}}},
    {"Ca/20.039+Mg/12.153", {{6, 20.039, true}, {7, 12.153, true}}},
    {"Fe2O3*0.8998", {{5, 0.8998, false}}},
    {"1e-3*Ca", {{6, 0.001, false}}},
    {"#2+#3", {{1, 1, false}, {2, 1, false}}},
    // Titles that hold an operator or a space: the longest title that lets the rest parse.
    {"SO4+Cl", {{8, 1, false}}},
    {"SO4+Cl+Ca", {{8, 1, false}, {6, 1, false}}},
    {"Fe tot/55.845", {{9, 55.845, true}}},
    {"\"SO4+Cl\"/2", {{8, 2, true}}},
    // Exact spelling first, then letter case.
    {"na", {{10, 1, false}}},
    {"MG", {{7, 1, false}}},
};

} // namespace

// The terms must come back in the order they are written, and the part keeps its own text with
// only the outer spaces trimmed.
TEST_P(ParseGoodPart, GivesItsTerms)
{
    QString reason;
    const std::optional<PartExpression> part = parsePartExpression(QString::fromUtf8(GetParam().text), kChemistry, &reason);
    ASSERT_TRUE(part) << reason.toStdString();
    ASSERT_EQ(part->terms.size(), GetParam().terms.size());
    for (std::size_t i = 0; i < part->terms.size(); ++i) {
        EXPECT_EQ(part->terms[i].column, GetParam().terms[i].column) << i;
        EXPECT_DOUBLE_EQ(part->terms[i].factor, GetParam().terms[i].factor) << i;
        EXPECT_EQ(part->terms[i].divide, GetParam().terms[i].divide) << i;
    }
    EXPECT_EQ(part->text, QString::fromUtf8(GetParam().text).trimmed());
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseGoodPart, testing::ValuesIn(kGoodParts));

namespace {

struct BadPart
{
    const char *text;
    const char *reason;
};

class ParseBadPart : public testing::TestWithParam<BadPart> {};

// "#40" and "#0" both lie outside 1 to 11, and the reason gives the column count. "Na*K" fails
// because a product needs one side to be a number.
const BadPart kBadParts[] = {
    {"", "the part is empty"},
    {"   ", "the part is empty"},
    {"Li", "no column is titled \"Li\""},
    {"Na+Li", "no column is titled \"Li\""},
    {"Na+", "a term of \"Na+\" is missing (two \"+\" in a row, or one at an end)"},
    {"Na++K", "a term of \"Na++K\" is missing (two \"+\" in a row, or one at an end)"},
    {"Ca/0", "\"Ca/0\" divides by zero"},
    {"Ca/x", "the divisor \"x\" is not a number"},
    {"Na*K", "in \"Na*K\" neither side of \"*\" is a number"},
    {"#40", "there is no column #40: the file has 11 columns"},
    {"#0", "there is no column #0: the file has 11 columns"},
};

} // namespace

TEST_P(ParseBadPart, SaysWhy)
{
    QString reason;
    EXPECT_FALSE(parsePartExpression(QString::fromUtf8(GetParam().text), kChemistry, &reason));
    EXPECT_EQ(reason, QString::fromUtf8(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Cases, ParseBadPart, testing::ValuesIn(kBadParts));

// Traced: "#1" gives index 0, and " Clay " is trimmed to give 3. "sand" matches index 2 exactly
// before any letter-case match is tried. "CLAY" has one case-blind match, 3, but "SAND" has two,
// so it fails with both titles in the reason.
TEST(FindMappedColumn, ByNumberTitleOrLetterCase)
{
    const QStringList titles = {QStringLiteral("Group"), QStringLiteral("Sand"), QStringLiteral("sand"),
                                QStringLiteral("Clay")};
    EXPECT_EQ(findMappedColumn(u"#1", titles), 0);
    EXPECT_EQ(findMappedColumn(u" Clay ", titles), 3);
    EXPECT_EQ(findMappedColumn(u"sand", titles), 2);
    EXPECT_EQ(findMappedColumn(u"CLAY", titles), 3);
    QString reason;
    EXPECT_FALSE(findMappedColumn(u"SAND", titles, &reason));
    EXPECT_EQ(reason, QStringLiteral("\"SAND\" names more than one column (\"Sand\" and \"sand\"); name it exactly or as #N"));
    EXPECT_FALSE(findMappedColumn(u"#5", titles, &reason));
    EXPECT_EQ(reason, QStringLiteral("there is no column #5: the file has 4 columns"));
}

// Layout {1, true, false} skips the "note" row, takes row 1 as titles and trims " Silt ". With no
// title row the columns are named #1 to #3. The first data row is 2 with titles and 1 without,
// since the title row itself then holds data.
TEST(ColumnTitles, FromTheTitleRowTheRLayoutOrNumbers)
{
    const CellGrid grid = gridOf("note\nSand, Silt ,Clay\n1,2,3\n");
    EXPECT_EQ(columnTitles(grid, {1, true, false}),
              (QStringList{QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay")}));
    EXPECT_EQ(columnTitles(grid, {1, false, false}),
              (QStringList{QStringLiteral("#1"), QStringLiteral("#2"), QStringLiteral("#3")}));
    EXPECT_EQ(firstDataRow({1, true, false}), 2);
    EXPECT_EQ(firstDataRow({1, false, false}), 1);

    // Each data row has one cell more than the title row, so the first column gets an empty title,
    // as for R's row names.
    const CellGrid r = gridOf("Sand Silt Clay\n1 10 20 70\n", Delimiter::Whitespace);
    EXPECT_EQ(columnTitles(r, {0, true, false}),
              (QStringList{QString(), QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay")}));

    // Rows that end in a delimiter are one cell longer than the titles, but not R's layout.
    const CellGrid trailing = gridOf("Sand,Silt,Clay\n10,20,70,\n30,30,40,\n");
    // The extra trailing column is named by its one-based position, #4, and no empty title is put
    // in front.
    EXPECT_EQ(columnTitles(trailing, {0, true, false}),
              (QStringList{QStringLiteral("Sand"), QStringLiteral("Silt"), QStringLiteral("Clay"), QStringLiteral("#4")}));
}

// With six plain titles, the suggestion is the first column as group, the middle four as parts and
// the last as label, so part "d" reads column 4.
TEST(SuggestMapping, GroupPartsAndLabelInOrderOrByTitle)
{
    const QStringList diamond = {QStringLiteral("g"), QStringLiteral("a"), QStringLiteral("b"),
                                 QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("l")};
    ColumnMapping m = suggestMapping(diamond);
    EXPECT_EQ(m.groupColumn, 0);
    ASSERT_EQ(m.parts.size(), 4u);
    EXPECT_EQ(m.parts[3].text, QStringLiteral("d"));
    EXPECT_EQ(m.parts[3].terms[0].column, 4);
    EXPECT_EQ(m.labelColumn, 5);

    // R's row names before group, three parts and label.
    m = suggestMapping({QString(), QStringLiteral("g"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                        QStringLiteral("l")});
    EXPECT_EQ(m.groupColumn, 1);
    ASSERT_EQ(m.parts.size(), 3u);
    EXPECT_EQ(m.parts[0].terms[0].column, 2);
    EXPECT_EQ(m.labelColumn, 5);

    // The titles "Group" and "Sample" are picked by name wherever they stand, and for these titles
    // no parts are suggested.
    m = suggestMapping({QStringLiteral("Sample"), QStringLiteral("pH"), QStringLiteral("Na"), QStringLiteral("K"),
                        QStringLiteral("Ca"), QStringLiteral("Mg"), QStringLiteral("Group"), QStringLiteral("Cl")});
    EXPECT_EQ(m.groupColumn, 6);
    EXPECT_EQ(m.labelColumn, 0);
    EXPECT_TRUE(m.parts.empty());
}

namespace {

// A part that fails to parse is reported and then skipped, so the mapping can end up with fewer
// parts than were asked for.
ColumnMapping mappingFor(const QStringList &titles, int group, const QStringList &parts, int label)
{
    ColumnMapping mapping;
    mapping.groupColumn = group;
    mapping.labelColumn = label;
    for (const QString &text : parts) {
        QString reason;
        const std::optional<PartExpression> part = parsePartExpression(text, titles, &reason);
        EXPECT_TRUE(part) << reason.toStdString();
        if (part)
            mapping.parts.push_back(*part);
    }
    return mapping;
}

// Skips table column 0 and reads from column 1 onwards. The expectations compare six cells: group,
// four part cells and label, with the fourth part empty when a triangle uses three.
QStringList rowOf(const Document &doc, int row)
{
    QStringList cells;
    for (int c = 1; c < Table::kColumns; ++c)
        cells << doc.table.cell(row, c);
    return cells;
}

// Semicolon separated with decimal commas, plus cells that are not numbers: "n.d.", "<0,01" and an
// empty K.
const std::string kWater = "Site;Na;K;Ca;Mg;Type\n"
                           "W1;12,5;1,5;40;8;river\n"
                           "W2;n.d.;2;<0,01;6;river\n"
                           "W3;3;;20;4,25;well\n"
                           "W4;7;0,5;1e1;2;well\n";

} // namespace

TEST(ImportMapped, SumsDividesAndKeepsCellsThatAreNotNumbers)
{
    const CellGrid grid = gridOf(kWater, Delimiter::Semicolon);
    // With the third layout field set, the decimal commas are read, so W3's "4,25" becomes "4.25"
    // in a point-locale document.
    const TableLayout layout{0, true, true};
    const QStringList titles = columnTitles(grid, layout);
    const ColumnMapping mapping =
        mappingFor(titles, 5, {QStringLiteral("Na+K"), QStringLiteral("Ca/20.039"), QStringLiteral("Mg")}, 0);

    const MappingSummary summary = summarizeMapping(grid, layout, mapping);
    EXPECT_EQ(summary.rows, 4);
    EXPECT_EQ(summary.rowsWithNonNumbers, 2); // W2 ("n.d.", "<0,01") and W3 (empty K)

    Document doc(UserLocale::point());
    const MappedImportResult result = importMapped(doc, grid, layout, mapping);
    ASSERT_TRUE(result.ok) << result.problem.reason.toStdString();
    EXPECT_EQ(result.rowsImported, 4);
    EXPECT_EQ(rowOf(doc, 1), (QStringList{"river", "14", "1.99610759019911", "8", "", "W1"}));
    EXPECT_EQ(rowOf(doc, 2), (QStringList{"river", "n.d.", "<0,01", "6", "", "W2"}));
    EXPECT_EQ(rowOf(doc, 3), (QStringList{"well", "", "0.998053795099556", "4.25", "", "W3"}));
    EXPECT_EQ(rowOf(doc, 4), (QStringList{"well", "7.5", "0.499026897549778", "2", "", "W4"}));
    EXPECT_EQ(rowOf(doc, 5), QStringList(6, QString()));
    EXPECT_EQ(doc.table.rowCount(), Document::kNewRowCount);
    // The two rows with such cells are the ones the evaluation leaves out.
    EXPECT_EQ(doc.validSamples(), 2);
}

// s1 and s2 each leave one of four parts empty, which is not counted. s3 leaves two empty and s4
// holds "n.d.", and both are counted. With three parts, every row either misses D or B or holds
// "n.d.", so all four are counted.
TEST(SummarizeMapping, OneWhollyEmptyPartOfFourTellsTheTriangleAndIsNoFault)
{
    // The classic layout: group, four parts, label; each sample leaves its other triangle's part
    // empty. Two empty parts, or an empty one of three, still leave the row short of a sample.
    const CellGrid grid = gridOf("G,A,B,C,D,L\n"
                                 "x,1,2,3,,s1\n"
                                 "x,1,,3,4,s2\n"
                                 "x,1,,3,,s3\n"
                                 "x,n.d.,2,3,,s4\n");
    const TableLayout layout{0, true, false};
    const QStringList titles = columnTitles(grid, layout);
    const ColumnMapping four = mappingFor(titles, 0, {"A", "B", "C", "D"}, 5);
    EXPECT_EQ(summarizeMapping(grid, layout, four).rowsWithNonNumbers, 2); // s3 and s4
    const ColumnMapping three = mappingFor(titles, 0, {"A", "B", "D"}, 5);
    EXPECT_EQ(summarizeMapping(grid, layout, three).rowsWithNonNumbers, 4); // each row misses one
}

// Single-term parts keep their text and only swap the decimal separator, so "2.25e1" stays in
// exponent form as "2,25e1". "2*c" is computed to 6. Label -1 leaves the label cell empty.
TEST(ImportMapped, LoneColumnsGetTheDocumentsDecimalSeparator)
{
    const CellGrid grid = gridOf("g,a,b,c\nx,1.5,2.25e1,3\n");
    const TableLayout layout{0, true, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0, {"a", "b", "2*c"}, -1);
    Document doc(UserLocale::comma());
    ASSERT_TRUE(importMapped(doc, grid, layout, mapping).ok);
    EXPECT_EQ(rowOf(doc, 1), (QStringList{"x", "1,5", "2,25e1", "6", "", ""}));
    EXPECT_EQ(doc.validSamples(), 1);
}

// The part's title is its expression text, "Na2O+K2O". Each title also goes into table row 0 at
// the grid column the settings give for it.
TEST(ImportMapped, TitlesBecomeColumnTitles)
{
    const CellGrid grid = gridOf("Texture,Sand,Silt,Clay,Na2O,K2O,Horizon\nloam,40,40,20,1,2,A\n");
    const TableLayout layout{0, true, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0,
                                             {"Sand", "Silt", "Clay", "Na2O+K2O"}, 6);
    Document doc(UserLocale::point());
    ASSERT_TRUE(importMapped(doc, grid, layout, mapping).ok);
    const QStringList expected = {"Texture", "Sand", "Silt", "Clay", "Na2O+K2O", "Horizon"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(doc.dataSettings.title(i), expected[i]);
        EXPECT_EQ(doc.table.cell(0, doc.dataSettings.gridColumns()[static_cast<std::size_t>(i)]), expected[i]);
    }
}

// Group -1 gives every row the default group "Samples". rowOf(doc, 2) is the file's second line,
// since no title row is skipped.
TEST(ImportMapped, WithoutTitlesTheDocumentKeepsItsOwnAndEveryRowHasAGroup)
{
    const CellGrid grid = gridOf("1,2,3\n4,5,6\n");
    const TableLayout layout{0, false, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), -1, {"#1", "#2", "#3"}, -1);
    Document doc(UserLocale::point());
    const DataSettings before = doc.dataSettings;
    ASSERT_TRUE(importMapped(doc, grid, layout, mapping).ok);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(doc.dataSettings.title(i), before.title(i));
    EXPECT_EQ(rowOf(doc, 2), (QStringList{"Samples", "4", "5", "6", "", ""}));
    EXPECT_EQ(doc.validSamples(), 2);
}

// Only the label cell counts as cut: 501 characters down to 500. The 150-character title comes
// back as 99, and the label column's escaped title comes back as "?". Three notes are expected for
// these changes.
TEST(ImportMapped, LongCellsAndTitlesAreCutAndSaid)
{
    const std::string longTitle(150, 'T');
    const std::string longLabel = std::string(499, 'x') + "\xC3\xA9\xC3\xA9"; // 501 characters
    const CellGrid grid = gridOf("g,a,b," + longTitle + ",\xE2\x98\x83\nx,1,2,3," + longLabel + "\n");
    const TableLayout layout{0, true, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0, {"a", "b", "#4"}, 4);
    Document doc(UserLocale::point());
    const MappedImportResult result = importMapped(doc, grid, layout, mapping);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.cellsCut, 1);
    EXPECT_EQ(doc.table.cell(1, 6), QString::fromUtf8(longLabel).left(500));
    EXPECT_EQ(doc.dataSettings.title(3), QString(99, u'T'));
    EXPECT_EQ(doc.dataSettings.title(5), QStringLiteral("?"));
    EXPECT_EQ(result.notes.size(), 3) << result.notes.join(u'\n').toStdString();
}

// Each failure leaves cell (1, 1) as set. Label index 9 is reported as column 10, counted from
// one. A grid with titles only fails for lack of rows.
TEST(ImportMapped, AMappingTheFileCannotGiveChangesNothing)
{
    const CellGrid grid = gridOf("g,a,b,c\nx,1,2,3\n");
    const TableLayout layout{0, true, false};
    ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0, {"a", "b", "c"}, -1);
    Document doc(UserLocale::point());
    doc.table.setCell(1, 1, QStringLiteral("kept"));
    ColumnMapping twoParts = mapping;
    twoParts.parts.pop_back();
    MappedImportResult result = importMapped(doc, grid, layout, twoParts);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.problem.reason, QStringLiteral("the mapping gives 2 parts; a triangle needs three, a diamond four"));
    mapping.labelColumn = 9;
    result = importMapped(doc, grid, layout, mapping);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.problem.column, 10);
    mapping.labelColumn = -1;
    result = importMapped(doc, gridOf("g,a,b,c\n"), layout, mapping);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.problem.reason, QStringLiteral("the file has no rows below its titles"));
    EXPECT_EQ(doc.table.cell(1, 1), QStringLiteral("kept"));
}

namespace {

using test::savedBytes;

// Row r gives group g(r mod 7), first part (r mod 13) plus 0.5, then 2 and 3. For example r = 14
// gives "g0,1.5,2,3,row 14".
std::string manyRows(int rows)
{
    std::string csv = "Group,A,B,C,Label\n";
    for (int r = 0; r < rows; ++r)
        csv += "g" + std::to_string(r % 7) + "," + std::to_string(r % 13) + ".5,2,3,row " + std::to_string(r) + "\n";
    return csv;
}

} // namespace

// The loop grows the table only when row r does not yet exist. The group colour makes sure undo
// brings back the group list as well as the cells.
TEST(UndoableImportMapped, UndoAndRedoGiveTheSavedBytesBack)
{
    // A document with rows of its own, more than the import brings, and a coloured group.
    Document doc(UserLocale::point());
    for (int r = 1; r <= 150; ++r) {
        if (r > doc.table.rowCount() - 1)
            doc.table.setRowCount(r + 1);
        doc.table.setCell(r, 1, QStringLiteral("old"));
        doc.table.setCell(r, 2, QString::number(r));
        doc.table.setCell(r, 3, QStringLiteral("1"));
        doc.table.setCell(r, 4, QStringLiteral("1"));
    }
    doc.updateTriangle();
    doc.groupList.group(0).color = 0x123456;
    const QByteArray before = savedBytes(doc);

    const CellGrid grid = gridOf(manyRows(100000));
    const TableLayout layout{0, true, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0, {"A", "B", "C"}, 4);
    const MappedImportResult result = undoable::importMapped(doc, grid, layout, mapping);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(doc.history.undoText(), QStringLiteral("Import data"));
    EXPECT_TRUE(doc.modified);
    EXPECT_EQ(doc.validSamples(), 100000);
    const QByteArray after = savedBytes(doc);

    // Undo must give back the exact saved bytes and clear the modified flag. Redo then undo must
    // reach the same two states again.
    doc.history.undo();
    EXPECT_EQ(savedBytes(doc), before);
    EXPECT_FALSE(doc.modified);
    doc.history.redo();
    EXPECT_EQ(savedBytes(doc), after);
    doc.history.undo();
    EXPECT_EQ(savedBytes(doc), before);
}

// The callback returns true on its first call and false on its second. Cancelling must leave no
// reason, no history entry and unchanged saved bytes.
TEST(UndoableImportMapped, CancelLeavesTheDocumentAndItsHistoryAsTheyWere)
{
    Document doc(UserLocale::point());
    doc.table.setCell(1, 1, QStringLiteral("g"));
    doc.updateTriangle();
    const QByteArray before = savedBytes(doc);
    const CellGrid grid = gridOf(manyRows(200000));
    const TableLayout layout{0, true, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0, {"A", "B", "C"}, 4);
    int calls = 0;
    const MappedImportResult result = undoable::importMapped(doc, grid, layout, mapping, [&](std::int64_t, std::int64_t) {
        return ++calls < 2;
    });
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(result.problem.reason.isEmpty());
    EXPECT_EQ(savedBytes(doc), before);
    EXPECT_EQ(doc.history.count(), 0);
}

// An import that changes nothing adds no second entry, so history.count() stays at 1.
TEST(UndoableImportMapped, TheSameImportAgainIsNoCommand)
{
    Document doc(UserLocale::point());
    const CellGrid grid = gridOf("g,a,b,c\nx,1,2,3\n");
    const TableLayout layout{0, true, false};
    const ColumnMapping mapping = mappingFor(columnTitles(grid, layout), 0, {"a", "b", "c"}, -1);
    ASSERT_TRUE(undoable::importMapped(doc, grid, layout, mapping).ok);
    ASSERT_TRUE(undoable::importMapped(doc, grid, layout, mapping).ok);
    EXPECT_EQ(doc.history.count(), 1);
}

namespace {

// name becomes the test's name through the lambda given to INSTANTIATE_TEST_SUITE_P.
struct WholeFileCase
{
    const char *name;
    std::string bytes;
    QStringList titles; // the document's six column titles after the import
    QStringList firstRow;
};

class ImportWholeFile : public testing::TestWithParam<WholeFileCase> {};

// A fifth title "Down" means only three parts were mapped and the document kept its own
// fourth-part title. In the R case the quoted row names are dropped. The single-byte letters of
// the last file are expected as their UTF-8 bytes.
const WholeFileCase kWholeFiles[] = {
    {"CsvWithBomAndCrLf", "\xEF\xBB\xBFGroup,Sand,Silt,Clay,Sample\r\nloam,40,40,20,S1\r\nclay,10,30,60,S2\r\n",
     {"Group", "Sand", "Silt", "Clay", "Down", "Sample"}, {"loam", "40", "40", "20", "", "S1"}},
    {"SemicolonDecimalComma", "Typ;Ca;Mg;Na;K;Probe\nA;12,5;3,25;1;0,5;P1\nB;1;2;3;4;P2\n",
     {"Typ", "Ca", "Mg", "Na", "K", "Probe"}, {"A", "12.5", "3.25", "1", "0.5", "P1"}},
    {"RWriteTable", "\"g\" \"Sand\" \"Silt\" \"Clay\" \"l\"\n\"1\" \"a\" 10 20 70 \"x y\"\n\"2\" \"b\" 30 30 40 \"z\"\n",
     {"g", "Sand", "Silt", "Clay", "Down", "l"}, {"a", "10", "20", "70", "", "x y"}},
    {"Windows1252Tsv", "Ort\tK\xF6rnung\tTon\tSand\tProbe\nM\xFCnchen\t1\t2\t3\tp\n",
     {"Ort", "K\xC3\xB6rnung", "Ton", "Sand", "Down", "Probe"}, {"M\xC3\xBCnchen", "1", "2", "3", "", "p"}},
};

} // namespace

TEST_P(ImportWholeFile, DetectedReadSuggestedAndImported)
{
    // As the command line reads a file without options: detection, titles, the suggested mapping.
    const WholeFileCase &c = GetParam();
    // The detection gives both the reading options (layout.text) and the TableLayout
    // (layout.table), which the later calls use.
    const DetectedLayout layout = detectTextLayout(c.bytes);
    CellGrid grid;
    ImportProblem problem;
    ASSERT_TRUE(readDelimitedText(c.bytes, layout.text, grid, problem)) << problem.reason.toStdString();
    const ColumnMapping mapping = suggestMapping(columnTitles(grid, layout.table));
    Document doc(UserLocale::point());
    const MappedImportResult result = importMapped(doc, grid, layout.table, mapping);
    ASSERT_TRUE(result.ok) << result.problem.reason.toStdString();
    EXPECT_EQ(rowOf(doc, 1), c.firstRow);
    QStringList titles;
    for (int i = 0; i < 6; ++i)
        titles << doc.dataSettings.title(i);
    EXPECT_EQ(titles, c.titles);
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportWholeFile, testing::ValuesIn(kWholeFiles),
                         [](const auto &testCase) { return std::string(testCase.param.name); });
