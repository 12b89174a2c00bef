/*
 * Tests how a Document evaluates its table into samples: the status written into column 0 for each
 * kind of row, upper and lower samples with their percents and numbering, group statistics and
 * settings, number repair in either decimal locale, columns found by their titles and the mapping
 * of data columns onto axes. A randomised mixed table is evaluated on 1, 2, 3 and 7 threads, and
 * everything each run leaves is compared byte for byte with the single-thread result.
 */
#include "document_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <random>
#include <string>

using namespace quarvel;
using quarvel::test::documentWith;
using quarvel::test::RowCells;

namespace {

struct StatusCase
{
    const char *name;
    RowCells cells;
    const char *status;
};

class RowStatus : public testing::TestWithParam<StatusCase> {};

} // namespace

TEST_P(RowStatus, IsWrittenIntoColumnZero)
{
    // Row 1 defines group A so that the row under test can refer to it.
    auto doc = documentWith({{"A", "1", "1", "1"}, GetParam().cells});
    // The row under test is row 2, so a valid sample there is numbered 2.
    EXPECT_EQ(doc->table.cell(2, 0), QString::fromLatin1(GetParam().status));
}

// A number is the sample's count; all four parts filled is Ambiguous whatever they hold; a row
// needs a group; a group label in another case still gives a sample; parts that are negative, all
// zero, unreadable, beyond single precision or missing give Number error.
INSTANTIATE_TEST_SUITE_P(Rows, RowStatus, testing::Values(
    StatusCase{"Empty", {"", "", "", "", "", ""}, ""},
    StatusCase{"OnlyLabel", {"", "", "", "", "", "S1"}, "No group"},
    StatusCase{"OnlyNumbers", {"", "1", "2", "3"}, "No group"},
    StatusCase{"GroupOtherCase", {"a", "1", "2", "3"}, "2"},
    StatusCase{"AllFourParts", {"A", "1", "2", "3", "4"}, "Ambiguous"},
    StatusCase{"AllFourEvenNotNumbers", {"A", "x", "y", "z", "w"}, "Ambiguous"},
    StatusCase{"OnlyBottomAndRight", {"A", "1", "", "3"}, "Number error"},
    StatusCase{"Upper", {"A", "20", "30", "50"}, "2"},
    StatusCase{"Lower", {"A", "20", "", "30", "50"}, "2"},
    StatusCase{"AllZero", {"A", "0", "0", "0"}, "Number error"},
    StatusCase{"Negative", {"A", "-5", "30", "50"}, "Number error"},
    StatusCase{"NotRepairable", {"A", "abc", "30", "50"}, "Number error"},
    StatusCase{"TooLargeForSingle", {"A", "1e300", "30", "50"}, "Number error"},
    StatusCase{"GroupOnly", {"A"}, "Number error"}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(evaluateSamples, EmptyDocumentHasNoSamples)
{
    Document doc(UserLocale::point());
    EXPECT_EQ(doc.validSamples(), 0);
    EXPECT_EQ(doc.statusText(), QStringLiteral("Number of valid samples = 0"));
    EXPECT_TRUE(doc.samples.empty());
    // No row gets a status, not even an empty-row error.
    for (int r = 1; r < doc.table.rowCount(); ++r)
        ASSERT_TRUE(doc.table.isEmpty(r, 0));
}

TEST(evaluateSamples, UpperAndLowerSamplesWithPercents)
{
    auto doc = documentWith({{"A", "20", "30", "50", "", "first"},
                             {"A", "x"},
                             {"B", "1", "", "1", "2", "second"}});
    ASSERT_EQ(doc->samples.size(), 2);
    const Sample &upper = doc->samples[0];
    EXPECT_EQ(upper.kind, Triangle::Upper);
    EXPECT_EQ(upper.parts, (std::array<float, 4>{20, 30, 50, 0}));
    // The parts already add up to 100, so each percent equals its part.
    EXPECT_EQ(upper.percents, (std::array<float, 4>{20, 30, 50, 0}));
    EXPECT_EQ(upper.total, 100);
    EXPECT_EQ(doc->samples.label(upper), QStringLiteral("first"));
    EXPECT_EQ(upper.row, 1);

    const Sample &lower = doc->samples[1];
    EXPECT_EQ(lower.kind, Triangle::Lower);
    EXPECT_EQ(lower.parts, (std::array<float, 4>{1, 0, 1, 2}));
    // Parts 1, 0, 1 and 2 make a total of 4, so the percents are 25, 0, 25 and 50.
    EXPECT_EQ(lower.percents, (std::array<float, 4>{25, 0, 25, 50}));
    EXPECT_EQ(lower.total, 4);
    // A single lower sample sets the flag.
    EXPECT_EQ(doc->diagramSettings.hasLowerSamples, 1);

    // Numbering skips the error row.
    EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(doc->table.cell(2, 0), QStringLiteral("Number error"));
    EXPECT_EQ(doc->table.cell(3, 0), QStringLiteral("2"));
    EXPECT_EQ(doc->statusText(), QStringLiteral("Number of valid samples = 2"));
}

// A status that is a text of its own (typed into the status column) gives way to the sample's
// number or the row's error, whether one thread evaluates or several side by side.
TEST(evaluateSamples, StatusTextsOfTheirOwnGiveWayToNumbersAndErrors)
{
    for (const int threads : {1, 3}) {
        auto doc = documentWith({{"A", "1", "1", "1"}, {"A", "2", "2", "2"}, {"", "1", "1", "1"}, {"A", "3", "3", "3"}});
        // Rows 2 and 3 get texts of their own in the status column: row 2 is valid and must become
        // 2, row 3 has no group.
        doc->table.setCell(2, 0, QStringLiteral("checked"));
        doc->table.setCell(3, 0, QStringLiteral("checked"));
        doc->setEvaluationThreads(threads);
        doc->buildGroups();
        doc->evaluateSamples();
        EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("1")) << threads;
        EXPECT_EQ(doc->table.cell(2, 0), QStringLiteral("2")) << threads;
        EXPECT_EQ(doc->table.cell(3, 0), QStringLiteral("No group")) << threads;
        EXPECT_EQ(doc->table.cell(4, 0), QStringLiteral("3")) << threads;
        // The number replaces the row's own text completely.
        EXPECT_FALSE(doc->table.hasStatusText(2)) << threads;
        EXPECT_EQ(doc->validSamples(), 3) << threads;
    }
}

TEST(evaluateSamples, HasLowerSamplesIsClearedByTheNextEvaluation)
{
    auto doc = documentWith({{"A", "1", "", "1", "2"}});
    EXPECT_EQ(doc->diagramSettings.hasLowerSamples, 1);
    // Filling left and clearing down turns row 1 from a lower sample into an upper one, so nothing
    // lower is left for the flag.
    doc->table.setCell(1, 3, QStringLiteral("5"));
    doc->table.setCell(1, 5, QString());
    doc->evaluateSamples();
    EXPECT_EQ(doc->diagramSettings.hasLowerSamples, 0);
    EXPECT_EQ(doc->samples[0].kind, Triangle::Upper);
}

TEST(evaluateSamples, SamplesCarryTheirGroupsSettings)
{
    auto doc = documentWith({{"A", "1", "1", "1"}});
    Group &a = doc->groupList.group(0);
    a.color = 255;
    a.symbol = 110;
    a.symbolSize = 20;
    a.visible = 0;
    a.showLabels = 0;
    // Only evaluateSamples runs, so the sample takes its settings from the group as edited.
    doc->evaluateSamples();
    const Sample &s = doc->samples[0];
    EXPECT_EQ(s.color, 255);
    EXPECT_EQ(s.symbol, 110);
    EXPECT_EQ(s.symbolSize, 20);
    EXPECT_EQ(s.visible, 0);
    EXPECT_EQ(s.showLabel, 0);
}

TEST(evaluateSamples, RepairsTheWholeRowInThePointLocale)
{
    // A row with a repair has every number rewritten in the locale's form: commas become points
    // and decimals are rounded to four places, e.g. 3.14159265 shows as 3.1416.
    auto doc = documentWith({{"A", "12,5", "30", "57.5"}, {"A", "12,5", "30", "3.14159265"}, {"A", "1", "2", "3,5"}});
    EXPECT_EQ(doc->table.cell(1, 2), QStringLiteral("12.5"));
    EXPECT_EQ(doc->table.cell(1, 4), QStringLiteral("57.5"));
    EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("1"));
    EXPECT_EQ(doc->table.cell(2, 4), QStringLiteral("3.1416"));
    EXPECT_EQ(doc->samples[1].parts[2], 3.14159265f); // the part keeps the parsed value
    EXPECT_EQ(doc->table.cell(3, 4), QStringLiteral("3.5"));
}

TEST(evaluateSamples, RepairsTheWholeRowInTheCommaLocale)
{
    // In the comma locale points become commas, while the parts keep the parsed values.
    auto doc = documentWith({{"A", "12.5", "30", "57,5", "", "label"}}, UserLocale::comma());
    EXPECT_EQ(doc->table.cell(1, 2), QStringLiteral("12,5"));
    EXPECT_EQ(doc->table.cell(1, 4), QStringLiteral("57,5"));
    EXPECT_EQ(doc->samples[0].parts[0], 12.5f);
    EXPECT_EQ(doc->samples.label(doc->samples[0]), QStringLiteral("label"));
}

TEST(evaluateSamples, FailedRepairStillRewritesTheGoodCells)
{
    // abc cannot be read, so the row is an error, yet 1,25 and 2.123456 are rewritten as 1.25 and
    // 2.1235.
    auto doc = documentWith({{"A", "1,25", "abc", "2.123456"}});
    EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("Number error"));
    EXPECT_EQ(doc->table.cell(1, 2), QStringLiteral("1.25"));
    EXPECT_EQ(doc->table.cell(1, 3), QStringLiteral("abc"));
    EXPECT_EQ(doc->table.cell(1, 4), QStringLiteral("2.1235"));
    EXPECT_TRUE(doc->samples.empty());
    // The rewriting of cells does not mark the document modified.
    EXPECT_FALSE(doc->modified);
}

TEST(evaluateSamples, ColumnAxisPutsColumnsOnOtherAxes)
{
    auto doc = documentWith({{"A", "10", "20", "70"}, {"A", "30", "40", "30"}}, UserLocale::point(),
                            [](Document &d) { d.diagramSettings.columnAxis = {1, 0, 2, 3}; });
    const Sample &s = doc->samples[0];
    EXPECT_EQ(s.parts, (std::array<float, 4>{20, 10, 70, 0})); // bottom, left, right, down
    const Group &a = doc->groupList.group(0);
    // Means follow the axes after the swap: (20 + 40) / 2, (10 + 30) / 2 and (70 + 30) / 2.
    EXPECT_EQ(a.means, (std::array<double, 4>{30, 20, 50, 0}));

    // Data column 4 on the left axis: columns 1, 3 and 4 make an upper sample.
    auto swapped = documentWith({{"A", "10", "", "20", "70"}}, UserLocale::point(),
                                [](Document &d) { d.diagramSettings.columnAxis = {0, 3, 2, 1}; });
    ASSERT_EQ(swapped->samples.size(), 1);
    EXPECT_EQ(swapped->samples[0].kind, Triangle::Upper);
    EXPECT_EQ(swapped->samples[0].parts, (std::array<float, 4>{10, 70, 20, 0}));
}

TEST(evaluateSamples, StatisticsPerGroup)
{
    auto doc = documentWith({{"A", "20", "30", "50"}, {"A", "40", "30", "30"}, {"B", "1", "", "2", "3"},
                             {"A", "-1", "1", "1"}});
    const Group &a = doc->groupList.group(0);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.sums, (std::array<double, 4>{60, 60, 80, 0}));
    EXPECT_EQ(a.means, (std::array<double, 4>{30, 30, 40, 0}));
    const Group &b = doc->groupList.group(1);
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(b.means, (std::array<double, 4>{1, 0, 2, 3}));

    // A rebuild clears the statistics before the next evaluation adds them again.
    doc->buildGroups();
    doc->evaluateSamples();
    EXPECT_EQ(doc->groupList.group(0).count, 2);
}

TEST(evaluateSamples, ColumnsAreFoundByTheirTitles)
{
    auto doc = documentWith({{"A", "20", "30", "50", "", "S"}});
    doc->table.moveColumn(6, 2); // sample label now in grid column 2, data columns move right
    // The positions are updated to match the moved columns.
    doc->dataSettings.columnPositions = {1, 3, 4, 5, 6, 2};
    EXPECT_EQ(doc->findColumn(QStringLiteral("Sample label")), 2);
    // Titles are matched with case.
    EXPECT_EQ(doc->findColumn(QStringLiteral("sample label")), -1);
    doc->buildGroups();
    doc->evaluateSamples();
    ASSERT_EQ(doc->samples.size(), 1);
    EXPECT_EQ(doc->samples[0].parts, (std::array<float, 4>{20, 30, 50, 0}));
    EXPECT_EQ(doc->samples.label(doc->samples[0]), QStringLiteral("S"));

    // A title no header carries reads as an empty column.
    doc->table.setCell(0, 4, QStringLiteral("Renamed"));
    doc->evaluateSamples();
    // With the Right column not found, row 1 has bottom and left only, which is a number error.
    EXPECT_EQ(doc->table.cell(1, 0), QStringLiteral("Number error"));
}

TEST(evaluateSamples, LongLabelsAreCut)
{
    const std::string label(80, 'L');
    auto doc = documentWith({{"A", "1", "1", "1", "", label.c_str()}});
    // An 80-character label is cut to 49.
    EXPECT_EQ(doc->samples.label(doc->samples[0]), QString(49, QLatin1Char('L')));
}

TEST(parseNumber, TakesEitherSeparator)
{
    Document point(UserLocale::point());
    Document comma(UserLocale::comma());
    struct Case
    {
        const char *text;
        double value;
        bool ok;
    };
    // Either separator is read in either locale; failures report ok false with value -1, and two
    // separators in one number fail.
    const Case cases[] = {{"12,5", 12.5, true}, {"12.5", 12.5, true}, {"7", 7, true},
                          {"1.5,5", -1, false}, {"abc", -1, false}, {"", -1, false}};
    for (const Case &c : cases) {
        for (const Document *doc : {&point, &comma}) {
            const ParsedNumber n = doc->parseNumber(std::string_view(c.text));
            EXPECT_EQ(n.ok, c.ok) << c.text;
            EXPECT_EQ(n.value, c.value) << c.text;
        }
    }
}

namespace {

// Everything an evaluation leaves behind, as bytes: every cell, every sample, every group's
// statistics.
std::string evaluationResult(const Document &doc)
{
    std::string out;
    auto put = [&out](const void *p, std::size_t n) { out.append(static_cast<const char *>(p), n); };
    for (int r = 0; r < doc.table.rowCount(); ++r) {
        for (int c = 0; c < Table::kColumns; ++c)
            out += doc.table.cell(r, c).toStdString() + '\x1f';
    }
    for (const Sample &s : doc.samples) {
        // Raw bytes of the sample up to labelOffset, then its kind and label text, so labels are
        // compared by content rather than offset.
        put(&s, offsetof(Sample, labelOffset));
        out += static_cast<char>(s.kind);
        out += doc.samples.labelUtf8(s);
        out += '\x1e';
    }
    for (int g = 0; g < doc.groupList.size(); ++g) {
        const Group &group = doc.groupList.group(g);
        out += doc.groupList.name(g).toStdString();
        put(&group.count, sizeof group.count);
        put(group.sums.data(), sizeof group.sums);
        put(group.means.data(), sizeof group.means);
    }
    out += std::to_string(doc.validSamples()) + '/' + std::to_string(doc.diagramSettings.hasLowerSamples);
    return out;
}

// A table with every kind of row an evaluation meets, mixed at random.
void fillMixedTable(Document &doc, int rows, unsigned seed)
{
    // A fixed seed gives the same table for every thread count.
    std::mt19937 random(seed);
    doc.table.setRowCount(rows + 1);
    for (int r = 1; r <= rows; ++r) {
        std::string cells[Table::kColumns];
        // random() % 100000 / 997.0 lies in 0 to about 100.3 and is cut to 3 to 6 characters;
        // 50000 / 997 prints as 50.150451, so a cut of 4 gives 50.1.
        auto number = [&] { return std::to_string(random() % 100000 / 997.0).substr(0, 3 + random() % 4); };
        // Kinds 0 to 15 make special rows; 16 to 39 stay plain upper samples.
        const unsigned kind = random() % 40;
        // Texts built by appending: GCC 12 warns falsely (-Wrestrict) on "S" + std::string.
        cells[1] = random() % 6 == 0 ? "group" : "Group";
        cells[1] += std::to_string(random() % 11);
        cells[2] = number(), cells[3] = number(), cells[4] = number();
        if (kind < 6)
            std::swap(cells[3], cells[5]); // lower triangle
        else if (kind == 6)
            cells[5] = "7"; // ambiguous
        else if (kind == 7 || kind == 8)
            cells[2 + kind % 2] += ",5"; // repaired
        else if (kind == 9)
            cells[4] = "n.d.";
        else if (kind == 10)
            cells[1].clear();
        else if (kind == 11)
            cells[2] = cells[3] = cells[4] = "0";
        else if (kind == 12)
            for (std::string &c : cells)
                c.clear();
        // Two of every three kinds get a label; kind 13 makes one longer than the cut, ending in
        // multi-byte UTF-8 characters.
        if (kind % 3 != 0) {
            cells[6] = "S";
            cells[6] += std::to_string(r);
            if (kind == 13)
                cells[6] += std::string(60, 'x') + "\xc3\xa9\xf0\x9f\x98\x80";
        }
        doc.table.setRowUtf8(r, {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6]});
        // Kinds 14 and 15 get a status text of their own.
        if (kind == 14 || kind == 15)
            doc.table.setCell(r, 0, QStringLiteral("checked"));
    }
}

struct ThreadsCase
{
    const char *name;
    char decimalSeparator;
    std::function<void(Document &)> prepare;
};

class EvaluationThreads : public testing::TestWithParam<ThreadsCase> {};

} // namespace

TEST_P(EvaluationThreads, LeaveTheSameResultAsOne)
{
    // Rows are cut into stretches evaluated side by side; what one thread leaves is the reference.
    std::string reference;
    for (const int threads : {1, 2, 3, 7}) {
        // A fresh document for each run, in the case's locale.
        Document doc(UserLocale(GetParam().decimalSeparator));
        fillMixedTable(doc, 3000, 17);
        if (GetParam().prepare)
            GetParam().prepare(doc);
        doc.setEvaluationThreads(threads);
        doc.buildGroups();
        doc.evaluateSamples();
        // Enough valid rows that the comparison covers every kind of row.
        ASSERT_GT(doc.validSamples(), 1000);
        const std::string result = evaluationResult(doc);
        if (threads == 1)
            reference = result;
        else
            EXPECT_TRUE(result == reference) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Tables, EvaluationThreads, testing::Values(
    ThreadsCase{"Plain", '.', {}},
    ThreadsCase{"CommaSeparator", ',', {}},
    // A repaired part is also the label, or is read again as another part.
    ThreadsCase{"LabelSharesAPartsColumn", '.',
                [](Document &d) { d.dataSettings.columnTitles[5] = d.dataSettings.columnTitles[2]; }},
    ThreadsCase{"TwoPartsShareAColumn", '.',
                [](Document &d) { d.dataSettings.columnTitles[3] = d.dataSettings.columnTitles[1]; }}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

TEST(evaluateSamples, LabelInARepairedColumnIsTheRepairedText)
{
    // Title of the label equal to the bottom part's: one column is both, and its repair shows in
    // the sample's label as in the grid.
    auto doc = documentWith({{"A", "1,5", "30", "50"}}, UserLocale::point(), [](Document &d) {
        d.dataSettings.columnTitles[5] = d.dataSettings.columnTitles[1];
        // applyDataSettings writes the header, so Bottom and Sample label name the same column.
        d.applyDataSettings();
    });
    ASSERT_EQ(doc->validSamples(), 1);
    EXPECT_NE(doc->table.cell(1, 2), QStringLiteral("1,5"));
    // 1,5 is repaired in the grid, and the label read from that column shows the repaired text.
    EXPECT_EQ(doc->samples.label(doc->samples[0]), doc->table.cell(1, 2));
}
