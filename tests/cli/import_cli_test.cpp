// Data files as users have them, read by quarvel-cli with a column mapping given as options: the
// published real data sets against the TAB files converted from them, small files for each
// option, and the messages for files and options that cannot be read.

#include "cli_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cmath>
#include <map>

using namespace quarvel::test;

namespace {

// This fixed locale, given to each import run, keeps number reading and system messages, such as
// the file-not-found text checked below, from depending on the settings of the machine that runs
// the tests.
const QStringList kEnvironment{QStringLiteral("LC_ALL=C.UTF-8")};

// Runs info with --json, so the whole read document comes back as JSON on standard output.
CliResult info(const QString &path, const QStringList &options)
{
    return runCli(QStringList{QStringLiteral("info"), path, QStringLiteral("--json")} + options, kEnvironment);
}

QJsonObject parse(const CliResult &result)
{
    return QJsonDocument::fromJson(result.out).object();
}

// Turns a JSON array into strings; a value that is not an array gives an empty list, and an
// element that is not a string gives an empty text.
QStringList strings(const QJsonValue &array)
{
    QStringList texts;
    for (const QJsonValue &value : array.toArray())
        texts << value.toString();
    return texts;
}

// A valid sample with the texts of its row: group, the four part cells and the label.
struct SampleRow
{
    QString group;
    // Up to four part cells; value(k) reads a missing one as empty, which samePart treats as equal
    // to another empty one.
    QStringList parts;
    QString label;
};

struct ReadDocument
{
    std::vector<SampleRow> samples;
    int rows = 0; // rows that hold anything
    // Column titles as reported; as with the cells, index 0 comes before the group, so the group's
    // title is at 1 and the parts follow at 2 to 5.
    QStringList titles;
};

// Indexes the reported rows by their row number, then gives each sample the texts of its row: cell
// 1 is the group and cells 2 to 5 the four parts, while the label comes from the sample object
// itself. Rows that share a number collapse into one entry, so rows counts distinct row numbers.
ReadDocument readDocument(const QJsonObject &doc)
{
    ReadDocument read;
    std::map<int, QStringList> cells;
    for (const QJsonValue &row : doc[QLatin1String("rows")].toArray())
        cells[row[QLatin1String("row")].toInt()] = strings(row[QLatin1String("cells")]);
    read.rows = int(cells.size());
    for (const QJsonValue &sample : doc[QLatin1String("samples")].toArray()) {
        // operator[] inserts an empty list for a row number that rows does not have; rows was
        // already counted, so the count is unchanged and such a sample gets empty texts.
        const QStringList row = cells[sample[QLatin1String("row")].toInt()];
        read.samples.push_back({row.value(1), row.mid(2, 4), sample[QLatin1String("label")].toString()});
    }
    read.titles = strings(doc[QLatin1String("titles")]);
    return read;
}

QString dataFolder()
{
    // The data folder's path comes from the QUARVEL_REALDATA macro, set when the tests are built.
    return QStringLiteral(QUARVEL_REALDATA);
}

// --- The real data sets ---

struct RealDataCase
{
    const char *name;
    const char *original; // as published, or the CSV export of an R data file
    // The mapping given to info for the original; the converted file is read with no options.
    QStringList options;
    // Path of the TAB file, relative to the data folder as original is.
    const char *converted;
    // What the mapped group and label are in the converted file's texts: the first capture of
    // the pattern; an empty pattern means the same text.
    const char *groupPattern;
    const char *labelPattern;
    bool rounded; // the converted parts are rounded to the decimals they are written with
    int rowsWithErrors; // rows whose parts are not all numbers ("NA", "n.d."): the evaluation marks them
    int convertedOnly; // samples of the converted file that the original has as such rows
};

// Splits on every single space without dropping empty parts, so a doubled or trailing blank would
// make an empty argument; quotes get no special meaning, so a lone " arrives as a literal
// character.
QStringList words(const char *text)
{
    return QString::fromUtf8(text).split(QLatin1Char(' '));
}

// Parts are separated by commas; a column over a number is divided by it, and + adds terms, so the
// third part is Na over its divisor plus K over its own.
const QString kCations = QStringLiteral("Ca/20.039,Mg/12.1525,Na/22.98977+K/39.0983");
const QString kAnions = QStringLiteral("HCO3/61.0168,SO4/48.031,Cl/35.453");
// The same cations by column number, because the files these go with are read with --no-header.
const QString kDpiperCations = QStringLiteral("#3/20.039,#4/12.1525,#5/22.98977+#6/39.0983");
// CO3's 60.0089 / 2, which the conversion divided by, not the 30.0045 its notes round it to.
const QString kDpiperAnions = QStringLiteral("#7/61.0168+#8/30.00445,#9/48.031,#10/35.453");

QStringList dpiper(const QString &parts)
{
    // Column 2 is the group and column 1 the label; the part list is appended as one argument
    // after --parts.
    return words("--no-header --group #2 --label #1 --parts") << parts;
}

// Each entry reads its original with the mapping, which must give the samples of the converted
// file; several originals serve two entries with different parts, and the d-piper entries need
// group and label patterns because their converted texts carry the prefixes Group and ID.
const RealDataCase kRealData[] = {
    {"gemas", "gemas-soil-texture/original/gemas.R-export.csv",
     words("--group COUNTRY --parts sand,clay,silt --label #1"), "gemas-soil-texture/gemas-texture.txt", "",
     "^GEMAS (\\d+)$", false, 25, 0},
    {"atacazo", "atacazo-afm/original/atacazo.R-export.csv",
     words("--group Volcano --parts Na2O+K2O,0.8998*Fe2O3,MgO --label #1"), "atacazo-afm/atacazo-afm.txt", "", "", true,
     0, 0},
    {"feldspar", "feldspar-ab-an-or/original/Feldspar.R-export.csv",
     words("--group Feldspar --parts Ab,An,Or --label Experiment"), "feldspar-ab-an-or/feldspar.txt", "", "^(\\S+) ",
     false, 0, 0},
    {"jura by rock", "jura-soil-metals/original/juraset.R-export.csv",
     words("--group Rock --parts Co,Cr,Ni --label #1"), "jura-soil-metals/jura-co-cr-ni-by-rock.txt", "",
     "^site (\\d+) ", false, 0, 0},
    {"jura by land use", "jura-soil-metals/original/juraset.R-export.csv",
     words("--group Land --parts Cu,Pb,Zn --label #1"), "jura-soil-metals/jura-cu-pb-zn-by-landuse.txt", "",
     "^site (\\d+) ", false, 0, 0},
    // R's write.table layout: blank-separated, the header one field shorter than the rows.
    {"llobregat cations", "llobregat-hydrochem/original/Hydrochem.txt",
     words("--group Location --label Site --parts") << kCations, "llobregat-hydrochem/llobregat-cations.txt", "",
     "^(\\S+) ", true, 0, 0},
    {"llobregat anions", "llobregat-hydrochem/original/Hydrochem.txt",
     words("--group Location --label Site --parts") << kAnions, "llobregat-hydrochem/llobregat-anions.txt", "",
     "^(\\S+) ", true, 0, 0},
    {"jianghan cations", "jianghan-groundwater/original/data_Yang_et_al_2020.csv",
     QStringList{QStringLiteral("--group"), QStringLiteral("Well"), QStringLiteral("--label"),
                 QStringLiteral("Sampling year"), QStringLiteral("--parts"), kCations},
     "jianghan-groundwater/jianghan-cations.txt", "", "^\\S+ (\\d+) ", true, 0, 0},
    // SO4 is "n.d." in 14 rows, which the converted file wrote as 0.
    {"jianghan anions", "jianghan-groundwater/original/data_Yang_et_al_2020.csv",
     QStringList{QStringLiteral("--group"), QStringLiteral("Well"), QStringLiteral("--label"),
                 QStringLiteral("Sampling year"), QStringLiteral("--parts"), kAnions},
     "jianghan-groundwater/jianghan-anions.txt", "", "^\\S+ (\\d+) ", true, 14, 14},
    {"d-piper fig. 2a cations", "spain-dpiper/original/Dataset_Fig2a.txt", dpiper(kDpiperCations),
     "spain-dpiper/dpiper-fig2a-cations.txt", "^Group (\\S+)$", "^ID (\\S+)$", true, 0, 0},
    {"d-piper fig. 2a anions", "spain-dpiper/original/Dataset_Fig2a.txt", dpiper(kDpiperAnions),
     "spain-dpiper/dpiper-fig2a-anions.txt", "^Group (\\S+)$", "^ID (\\S+)$", true, 0, 0},
    {"d-piper fig. 2b cations", "spain-dpiper/original/Dataset_Fig2b&3.txt", dpiper(kDpiperCations),
     "spain-dpiper/dpiper-fig2b-cations.txt", "^Group (\\S+)$", "^ID (\\S+)$", true, 0, 0},
    {"d-piper fig. 2b anions", "spain-dpiper/original/Dataset_Fig2b&3.txt", dpiper(kDpiperAnions),
     "spain-dpiper/dpiper-fig2b-anions.txt", "^Group (\\S+)$", "^ID (\\S+)$", true, 0, 0},
    {"d-piper fig. 5 cations", "spain-dpiper/original/Dataset_Fig5.txt", dpiper(kDpiperCations),
     "spain-dpiper/dpiper-fig5-cations.txt", "^Group (\\S+)$", "^ID (\\S+)$", true, 0, 0},
    {"d-piper fig. 5 anions", "spain-dpiper/original/Dataset_Fig5.txt", dpiper(kDpiperAnions),
     "spain-dpiper/dpiper-fig5-anions.txt", "^Group (\\S+)$", "^ID (\\S+)$", true, 0, 0},
};

QString expectedText(const QString &converted, const char *pattern)
{
    // An empty pattern compares the converted text unchanged.
    if (!*pattern)
        return converted;
    const QRegularExpressionMatch match = QRegularExpression(QString::fromUtf8(pattern)).match(converted);
    // Returns the first capture, so ^ID (\S+)$ turns "ID 12" into "12"; on no match the
    // explanation it returns equals no mapped text, so the samples differ.
    return match.hasMatch() ? match.captured(1) : QStringLiteral("(%1 does not match %2)").arg(converted, pattern);
}

// The converted file holds the part rounded to the decimals it shows, or as the original has it.
bool samePart(const QString &mapped, const QString &converted, bool rounded)
{
    // Two empty cells count as the same; one empty and one filled never do.
    if (mapped.isEmpty() || converted.isEmpty())
        return mapped.isEmpty() && converted.isEmpty();
    bool mappedOk = false;
    bool convertedOk = false;
    const double a = mapped.toDouble(&mappedOk);
    const double b = converted.toDouble(&convertedOk);
    // A cell that is not a number never matches, not even the same text.
    if (!mappedOk || !convertedOk)
        return false;
    // A relative margin of a billionth of the converted value absorbs floating-point error; it is
    // zero when that value is 0.
    double tolerance = 1e-9 * std::abs(b);
    const qsizetype point = converted.indexOf(QLatin1Char('.'));
    // Rounded files add half a unit of the last written decimal: "2.35" has its point at index 1
    // and size 4, so 4 - 1 - 1 = 2 decimals and 0.005 more, which lets 2.3471 match; a value with
    // no point gets no rounding margin.
    if (rounded && point >= 0)
        tolerance += 0.5 * std::pow(10.0, -double(converted.size() - point - 1));
    return std::abs(a - b) <= tolerance;
}

bool sameSample(const SampleRow &mapped, const SampleRow &converted, const RealDataCase &c)
{
    // Group and label must equal what the patterns take from the converted texts before the four
    // parts are compared in order.
    if (mapped.group != expectedText(converted.group, c.groupPattern) ||
        mapped.label != expectedText(converted.label, c.labelPattern))
        return false;
    for (int k = 0; k < 4; ++k)
        if (!samePart(mapped.parts.value(k), converted.parts.value(k), c.rounded))
            return false;
    return true;
}

std::string describe(const SampleRow &sample)
{
    // Joins group, parts and label with bars, for failure messages.
    return (sample.group + QStringLiteral(" | ") + sample.parts.join(QStringLiteral(" | ")) + QStringLiteral(" | ") +
            sample.label)
        .toStdString();
}

} // namespace

TEST(ImportCli, RealDataReadWithAMappingGivesTheSamplesOfTheConvertedFile)
{
    // The real data sets live beside the clone; without that folder the test is skipped rather
    // than failed.
    if (!QDir(dataFolder()).exists())
        GTEST_SKIP() << "no real data beside the clone: " << dataFolder().toStdString();
    const QDir folder(dataFolder());
    for (const RealDataCase &c : kRealData) {
        SCOPED_TRACE(c.name);
        const CliResult mappedRun = info(folder.filePath(QString::fromUtf8(c.original)), c.options);
        ASSERT_EQ(mappedRun.exitCode, 0) << mappedRun.err.toStdString();
        // The converted TAB file, read with no options, gives the reference samples.
        const CliResult convertedRun = info(folder.filePath(QString::fromUtf8(c.converted)), {});
        ASSERT_EQ(convertedRun.exitCode, 0) << convertedRun.err.toStdString();
        const ReadDocument mapped = readDocument(parse(mappedRun));
        const ReadDocument converted = readDocument(parse(convertedRun));
        ASSERT_FALSE(converted.samples.empty());

        // Rows that hold anything but gave no sample are the rows with errors, for example 25 for
        // gemas.
        EXPECT_EQ(mapped.rows - int(mapped.samples.size()), c.rowsWithErrors);
        // The converted file may have more samples only by convertedOnly, such as the 14 jianghan
        // anion rows whose n.d. SO4 was written as 0.
        ASSERT_EQ(mapped.samples.size() + std::size_t(c.convertedOnly), converted.samples.size());
        // In row order; only a sample of the converted file that the original does not have as
        // one may be passed over.
        std::size_t next = 0;
        int passedOver = 0;
        for (const SampleRow &sample : mapped.samples) {
            // Converted samples that do not match are passed over, never more than convertedOnly
            // in all, so any other mismatch stops the skipping and fails the check below.
            while (next < converted.samples.size() && !sameSample(sample, converted.samples[next], c) &&
                   passedOver < c.convertedOnly) {
                ++next;
                ++passedOver;
            }
            // Running past the last converted sample means a mapped sample has no counterpart.
            ASSERT_LT(next, converted.samples.size()) << describe(sample);
            ASSERT_TRUE(sameSample(sample, converted.samples[next], c))
                << "mapped    " << describe(sample) << "\nconverted " << describe(converted.samples[next]);
            // Each converted sample is matched at most once, so the order must follow the rows.
            ++next;
        }
    }
}

// --- Each option on a small file ---

namespace {

struct MappedCase
{
    const char *name;
    // The name the bytes are written under; its extension takes part in choosing the import, as
    // the .txt case shows.
    const char *fileName;
    QByteArray bytes;
    QStringList options;
    // Group, the parts, label as the document's column titles; an empty one is not checked.
    QStringList titles;
    // Expected samples in row order, compared with sameNumbers.
    std::vector<SampleRow> samples;
};

// Converts UTF-8 literals, so expected rows can be written inline.
QStringList cells(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list << QString::fromUtf8(text);
    return list;
}

SampleRow sample(const char *group, std::initializer_list<const char *> parts, const char *label)
{
    return {QString::fromUtf8(group), cells(parts), QString::fromUtf8(label)};
}

// Group and label must match exactly; parts compare as numbers with only the relative margin,
// since expected values such as "2" are exact.
bool sameNumbers(const SampleRow &read, const SampleRow &expected)
{
    if (read.group != expected.group || read.label != expected.label)
        return false;
    for (int k = 0; k < 4; ++k)
        if (!samePart(read.parts.value(k), expected.parts.value(k), false))
            return false;
    return true;
}

} // namespace

TEST(ImportCli, OptionsAndDetectionReadTheseFiles)
{
    // Worked numbers for the water case: the decimal commas give 40.078 / 20.039 = 2 and 24.305 /
    // 12.1525 = 2, and Na+K is 2.5 + 0.5 = 3; in the factors case 3.5 + 1 = 4.5, 0.8998 * 10 =
    // 8.998, and MgO stays 4. A fourth part that is missing is expected empty, and an empty title
    // goes unchecked.
    const MappedCase cases[] = {
        // Titles that are group, three parts and label in that order need no options.
        {"titles in order",
         "soils.csv",
         "Country,Sand,Clay,Silt,Sample\nFRA,40,20,40,s1\nGER,70.5,9.5,20,s2\n",
         {},
         cells({"Country", "Sand", "Clay", "Silt", "", "Sample"}),
         {sample("FRA", {"40", "20", "40", ""}, "s1"), sample("GER", {"70.5", "9.5", "20", ""}, "s2")}},
        {"four parts in order",
         "four.csv",
         "G,A,B,C,D,L\nx,1,,2,3,a\n",
         {},
         cells({"G", "A", "B", "C", "D", "L"}),
         {sample("x", {"1", "", "2", "3"}, "a")}},
        // Semicolons and decimal commas are detected; parts are sums and quotients of columns.
        {"semicolon, decimal comma, sums",
         "water.csv",
         "Site;Ca;Mg;Na;K;Name\nA;40,078;24,305;2,5;0,5;w 1\n",
         words("--group Site --label Name --parts Ca/20.039,Mg/12.1525,Na+K"),
         cells({"Site", "Ca/20.039", "Mg/12.1525", "Na+K", "", "Name"}),
         {sample("A", {"2", "2", "3", ""}, "w 1")}},
        {"factors",
         "lava.tsv",
         "Volcano\tFe2O3\tNa2O\tK2O\tMgO\nX\t10\t3.5\t1\t4\n",
         words("--group Volcano --parts Na2O+K2O,0.8998*Fe2O3,MgO"),
         {},
         {sample("X", {"4.5", "8.998", "4", ""}, "")}},
        // Quotes keep delimiters and doubled quotes.
        {"quoted fields",
         "rocks.csv",
         "Group,A,B,C,Label\n\"Basalt, fresh\",1,2,3,\"say \"\"hi\"\"\"\n",
         {},
         {},
         {sample("Basalt, fresh", {"1", "2", "3", ""}, "say \"hi\"")}},
        {"delimiter named",
         "pipes.csv",
         "g|a|b|c\nx|1|2|3\n",
         words("--delimiter | --group g --parts a,b,c"),
         {},
         {sample("x", {"1", "2", "3", ""}, "")}},
        {"delimiter as a word",
         "semi.csv",
         "g;a;b;c\nx;1;2;3\n",
         words("--delimiter semicolon --group g --parts a,b,c"),
         {},
         {sample("x", {"1", "2", "3", ""}, "")}},
        // As a shell passes '\t'.
        {"delimiter as backslash t",
         "tabs.csv",
         "g\ta\tb\tc\nx\t1\t2\t3\n",
         words("--delimiter \\t --group g --parts a,b,c"),
         {},
         {sample("x", {"1", "2", "3", ""}, "")}},
        {"decimal comma given",
         "comma.csv",
         "g\ta\tb\tc\nx\t1,5\t2\t3\n",
         words("--decimal-comma --delimiter tab --group g --parts a,b,c"),
         {},
         {sample("x", {"1.5", "2", "3", ""}, "")}},
        {"titles further down",
         "lab.csv",
         "exported by the lab\nbatch 7\ng,a,b,c\nx,1,2,3\n",
         words("--header-line 3 --group g --parts a,b,c"),
         {},
         {sample("x", {"1", "2", "3", ""}, "")}},
        {"no titles",
         "bare.csv",
         "1,2,3,x,lab\n4,5,6,y,lbl\n",
         words("--no-header --group #4 --parts #1,#2,#3 --label #5"),
         {},
         {sample("x", {"1", "2", "3", ""}, "lab"), sample("y", {"4", "5", "6", ""}, "lbl")}},
        // A .txt with a column option is a data file, not the classic TAB import.
        {"text file with options",
         "table.txt",
         "Group\tA\tB\tC\nx\t1\t2\t3\n",
         words("--parts A,B,C --group Group"),
         {},
         {sample("x", {"1", "2", "3", ""}, "")}},
        {"format named",
         "export.dat",
         "g,a,b,c\nx,1,2,3\n",
         words("--format csv --group g --parts a,b,c"),
         {},
         {sample("x", {"1", "2", "3", ""}, "")}},
    };
    // One temporary folder holds every case's file, so each case has its own file name.
    QTemporaryDir dir;
    for (const MappedCase &c : cases) {
        SCOPED_TRACE(c.name);
        const CliResult result = info(writeFile(dir, QString::fromUtf8(c.fileName), c.bytes), c.options);
        ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
        // These files must be read without any warning on standard error.
        EXPECT_TRUE(result.err.isEmpty()) << result.err.toStdString();
        const ReadDocument read = readDocument(parse(result));
        for (int k = 0; k < c.titles.size(); ++k) {
            if (!c.titles[k].isEmpty()) {
                // Titles are reported with one entry before the group, hence k + 1.
                EXPECT_EQ(read.titles.value(k + 1), c.titles[k]) << k;
            }
        }
        // Every expected sample must be read, in row order, with nothing extra.
        ASSERT_EQ(read.samples.size(), c.samples.size());
        for (std::size_t i = 0; i < c.samples.size(); ++i)
            EXPECT_TRUE(sameNumbers(read.samples[i], c.samples[i]))
                << "read " << describe(read.samples[i]) << "\nwant " << describe(c.samples[i]);
    }
}

// Cells that are not numbers are imported as they are, so that the evaluation marks their rows.
TEST(ImportCli, CellsThatAreNotNumbersMarkTheirRows)
{
    QTemporaryDir dir;
    // Row A is complete; B has n.d. for Cu, C has <0.01 for Pb, which feeds the sum Pb+Zn, and D
    // has an empty Zn.
    const QString path =
        writeFile(dir, QStringLiteral("metals.csv"), "Site,Cu,Pb,Zn\nA,1,2,3\nB,n.d.,2,3\nC,1,<0.01,3\nD,1,2,\n");
    const CliResult result = info(path, words("--group Site --parts Cu,Pb+Zn,Zn"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject doc = parse(result);
    // Only row A gives a valid sample, yet all four rows are kept.
    EXPECT_EQ(doc[QLatin1String("validSamples")].toInt(), 1);
    const QJsonArray rows = doc[QLatin1String("rows")].toArray();
    ASSERT_EQ(rows.size(), 4);
    // The unparsed text stays in the row's cell: cell 2 is the Cu part of row B, and cell 3, the
    // Pb+Zn part of row C, holds the Pb text rather than a sum.
    EXPECT_EQ(strings(rows[1][QLatin1String("cells")]).value(2), QStringLiteral("n.d."));
    EXPECT_EQ(strings(rows[2][QLatin1String("cells")]).value(3), QStringLiteral("<0.01"));
    // Without --json the readable report names the rows with errors, and the run still succeeds.
    const CliResult text = runCli({QStringLiteral("info"), path, QStringLiteral("--group"), QStringLiteral("Site"),
                                   QStringLiteral("--parts"), QStringLiteral("Cu,Pb+Zn,Zn")},
                                  kEnvironment);
    EXPECT_EQ(text.exitCode, 0);
    EXPECT_TRUE(text.out.contains("Rows with errors:")) << text.out.toStdString();
}

// Without options a .txt is read by the classic TAB import, titles and all.
TEST(ImportCli, TextFileWithoutOptionsIsTheClassicImport)
{
    QTemporaryDir dir;
    const QString path = writeFile(dir, QStringLiteral("table.txt"), "Group\tA\tB\tC\nx\t1\t2\t3\n");
    const CliResult result = info(path, {});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject doc = parse(result);
    EXPECT_EQ(doc[QLatin1String("format")].toString(), QStringLiteral("txt"));
    // The classic import keeps the title line as a row, so two rows are reported.
    EXPECT_EQ(doc[QLatin1String("rows")].toArray().size(), 2);
    // The first part's title is Bottom, not the file's A, so the titles do not come from the
    // file's first line.
    EXPECT_EQ(strings(doc[QLatin1String("titles")]).value(2), QStringLiteral("Bottom"));
}

TEST(ImportCli, FilesThatCannotBeMappedAreNamedWithTheLineAndTheReason)
{
    QTemporaryDir dir;
    const QByteArray water = "Site,Ca,Mg,Na\nA,1,2,3\n";
    struct Case
    {
        const char *name;
        const char *fileName;
        QByteArray bytes;
        QStringList options;
        QByteArray says; // besides the file's name
    };
    const Case cases[] = {
        {"a part's column is missing", "a.csv", water, words("--group Site --parts Ca,Mg,K"), "K"},
        {"the group's column is missing", "b.csv", water, words("--group Well --parts Ca,Mg,Na"), "Well"},
        {"the label's column is missing", "c.csv", water, words("--label #9 --parts Ca,Mg,Na"), "#9"},
        {"a part does not parse", "d.csv", water, words("--group Site --parts Ca,Mg*,Na"), "Mg*"},
        {"no parts and no titles to suggest them", "e.csv", "Site,Ca\nA,1\n", {}, "--parts"},
        {"an unterminated quote", "f.csv", "Site,Ca,Mg,Na\nA,1,2,3\nB,1,2,\"3\n",
         words("--group Site --parts Ca,Mg,Na"), "line 3"},
        {"an empty file", "g.csv", "", words("--parts a,b,c"), "empty"},
        {"titles below the end", "h.csv", water, words("--header-line 5 --parts Ca,Mg,Na"), "--header-line 5"},
        {"a file that is not there", "", "", words("--parts a,b,c"), "No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An empty file name means nothing is written, and the path names a file that does not
        // exist.
        const QString path = *c.fileName ? writeFile(dir, QString::fromUtf8(c.fileName), c.bytes)
                                         : dir.filePath(QStringLiteral("missing.csv"));
        const CliResult result = info(path, c.options);
        // Exit code 1 marks a file that cannot be read: the message starts with the path and a
        // colon, names what went wrong, and carries no usage line, unlike the usage errors below.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.isEmpty()) << result.out.toStdString();
        EXPECT_TRUE(result.err.startsWith(path.toUtf8() + ": ")) << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
        EXPECT_FALSE(result.err.contains("usage:")) << result.err.toStdString();
    }
}

TEST(ImportCli, MistakenOptionValuesAreUsageErrors)
{
    QTemporaryDir dir;
    const QString csv = writeFile(dir, QStringLiteral("water.csv"), "Site,Ca,Mg,Na\nA,1,2,3\n");
    const QString document = dir.filePath(QStringLiteral("doc.qvd"));
    // Neither the workbook nor the document is ever created, so exit code 2 rather than 1 shows
    // that these options are checked before any file is read.
    const QString workbook = dir.filePath(QStringLiteral("book.xlsx"));
    struct Case
    {
        QString path;
        QStringList options;
        QByteArray says;
    };
    // Fewer than three parts, more than four, an empty part, a two-character or quote delimiter, a
    // header line of 0, not a number or joined with --no-header, --sheet on a CSV, --delimiter on
    // a workbook, and a mapping for a document, which is not a data file.
    const Case cases[] = {
        {csv, words("--parts Ca,Mg"), "--parts"},
        {csv, words("--parts Ca,Mg,Na,Ca,Mg"), "--parts"},
        {csv, words("--parts Ca,,Na"), "--parts"},
        {csv, words("--delimiter ab --parts Ca,Mg,Na"), "--delimiter"},
        {csv, words("--delimiter \" --parts Ca,Mg,Na"), "--delimiter"},
        {csv, words("--header-line 0 --parts Ca,Mg,Na"), "--header-line"},
        {csv, words("--header-line two --parts Ca,Mg,Na"), "--header-line"},
        {csv, words("--header-line 2 --no-header --parts Ca,Mg,Na"), "--no-header"},
        {csv, words("--sheet Data --parts Ca,Mg,Na"), "--sheet"},
        {workbook, words("--delimiter comma --parts Ca,Mg,Na"), "--delimiter"},
        {document, words("--parts Ca,Mg,Na"), "data files"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options.join(QLatin1Char(' ')).toStdString());
        for (const QString &command : {QStringLiteral("info"), QStringLiteral("convert"), QStringLiteral("render")}) {
            QStringList arguments{command, c.path};
            // info needs no output; convert writes a document and render a picture.
            if (command != QLatin1String("info"))
                arguments << QStringLiteral("-o")
                          << dir.filePath(command == QLatin1String("render") ? QStringLiteral("out.png")
                                                                             : QStringLiteral("out.qvd"));
            const CliResult result = runCli(arguments + c.options, kEnvironment);
            EXPECT_EQ(result.exitCode, 2) << command.toStdString();
            EXPECT_TRUE(result.err.contains(c.says)) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains("usage: quarvel-cli " + command.toUtf8())) << result.err.toStdString();
        }
    }
    // No command may have written its output: only the CSV remains in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("water.csv")});
}

TEST(ImportCli, EveryCommandListsTheMappingOptions)
{
    for (const QString &command : {QStringLiteral("info"), QStringLiteral("render"), QStringLiteral("convert")}) {
        const CliResult result = runCli({command, QStringLiteral("--help")});
        EXPECT_EQ(result.exitCode, 0);
        // Each of the three commands must list every mapping option, with its argument form, in
        // --help.
        for (const char *option : {"--group COLUMN", "--parts PART,PART,PART[,PART]", "--label COLUMN", "--sheet NAME",
                                   "--delimiter CHAR", "--decimal-comma", "--no-header", "--header-line N"})
            EXPECT_TRUE(result.out.contains(option)) << command.toStdString() << ": " << option;
    }
}

// render and convert read a data file as info does.
TEST(ImportCli, RenderAndConvertReadDataFiles)
{
    QTemporaryDir dir;
    // Semicolons and decimal commas are detected here too, so 40,5 reads as 40.5.
    const QString csv =
        writeFile(dir, QStringLiteral("soils.csv"), "Country;Sand;Clay;Silt\nFRA;40,5;20;39,5\nGER;70;10;20\n");
    const QStringList mapping = words("--group Country --parts Sand,Clay,Silt");
    const QString qvd = dir.filePath(QStringLiteral("soils.qvd"));
    const CliResult convert =
        runCli(QStringList{QStringLiteral("convert"), csv, QStringLiteral("-o"), qvd} + mapping, kEnvironment);
    ASSERT_EQ(convert.exitCode, 0) << convert.err.toStdString();
    // Reading the saved document back shows what convert stored.
    const CliResult saved = info(qvd, {});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const ReadDocument read = readDocument(parse(saved));
    // After the leading entry, the saved titles are the mapped column names.
    EXPECT_EQ(read.titles.mid(1, 4), cells({"Country", "Sand", "Clay", "Silt"}));
    ASSERT_EQ(read.samples.size(), 2u);
    EXPECT_TRUE(sameNumbers(read.samples[0], sample("FRA", {"40.5", "20", "39.5", ""}, "")))
        << describe(read.samples[0]);

    const QString png = dir.filePath(QStringLiteral("soils.png"));
    const CliResult render = runCli(QStringList{QStringLiteral("render"), csv, QStringLiteral("-o"), png,
                                                QStringLiteral("--width"), QStringLiteral("400")} +
                                        mapping,
                                    kEnvironment);
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    // Only a picture that is not empty is required.
    EXPECT_TRUE(QFile(png).size() > 0);
}

// --- Workbooks ---

namespace {

// A zip archive of the given parts, as spreadsheet programs write workbooks.
bool writeArchive(const QString &path, const std::vector<std::pair<QString, QByteArray>> &parts)
{
    // Writes each part as an entry of a new zip; a failure to create the zip, open an entry or
    // write all of its bytes makes the result false, as does any error left after closing.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    for (const auto &[name, bytes] : parts) {
        QuaZipFile file(&zip);
        // A short write fails just as a failed open does.
        if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)) || file.write(bytes) != bytes.size())
            return false;
        file.close();
    }
    zip.close();
    return zip.getZipError() == 0;
}

QByteArray inlineRow(int row, const QStringList &values)
{
    // The cell reference is the column letter 'A' + c followed by the row number, so B2 is the
    // second cell of row 2; letters reach as far as 26 columns.
    QByteArray xml = "<row r=\"" + QByteArray::number(row) + "\">";
    for (int c = 0; c < values.size(); ++c) {
        const QByteArray ref = QByteArray(1, char('A' + c)) + QByteArray::number(row);
        bool number = false;
        values[c].toDouble(&number);
        // Texts that read as numbers become value cells and others inline strings: 40.078 is
        // written as <v>40.078</v>, and n.d. as an inline string.
        xml += number ? "<c r=\"" + ref + "\"><v>" + values[c].toUtf8() + "</v></c>"
                      : "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + values[c].toUtf8() + "</t></is></c>";
    }
    return xml + "</row>";
}

QByteArray sheetXml(const std::vector<QStringList> &rows)
{
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                     "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // Rows are numbered from 1, as sheet references are.
    for (std::size_t r = 0; r < rows.size(); ++r)
        xml += inlineRow(int(r) + 1, rows[r]);
    return xml + "</sheetData></worksheet>";
}

// Two sheets: notes first, the data second.
bool writeWorkbook(const QString &path)
{
    // The relationships namespace is shared by the package's and the workbook's relationship
    // parts.
    const QByteArray relationships = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The parts form a small package: content types, the package relationship to the workbook, the
    // workbook listing Notes as rId1 and Wells 2014 as rId2, the workbook relationships that point
    // those ids at sheet1 and sheet2, a one-cell notes sheet, and the data sheet, whose J2 row
    // holds n.d. for Mg.
    return writeArchive(
        path,
        {{QStringLiteral("[Content_Types].xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
          "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
          "<Override PartName=\"/xl/workbook.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
          "<Override PartName=\"/xl/worksheets/sheet2.xml\" "
          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/></Types>"},
         {QStringLiteral("_rels/.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" +
              relationships +
              "/officeDocument\" Target=\"xl/workbook.xml\"/>"
              "</Relationships>"},
         {QStringLiteral("xl/workbook.xml"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" xmlns:r=\"" +
              relationships +
              "\"><sheets><sheet name=\"Notes\" sheetId=\"1\" r:id=\"rId1\"/>"
              "<sheet name=\"Wells 2014\" sheetId=\"2\" r:id=\"rId2\"/></sheets></workbook>"},
         {QStringLiteral("xl/_rels/workbook.xml.rels"),
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"rId1\" Type=\"" +
              relationships +
              "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
              "<Relationship Id=\"rId2\" Type=\"" +
              relationships +
              "/worksheet\" Target=\"worksheets/sheet2.xml\"/>"
              "</Relationships>"},
         {QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml({{QStringLiteral("Sampled in May")}})},
         {QStringLiteral("xl/worksheets/sheet2.xml"),
          sheetXml({{QStringLiteral("Well"), QStringLiteral("Ca"), QStringLiteral("Mg"), QStringLiteral("Na"),
                     QStringLiteral("K")},
                    {QStringLiteral("J1"), QStringLiteral("40.078"), QStringLiteral("24.305"), QStringLiteral("2.5"),
                     QStringLiteral("0.5")},
                    {QStringLiteral("J2"), QStringLiteral("20.039"), QStringLiteral("n.d."), QStringLiteral("1"),
                     QStringLiteral("1")}})}});
}

} // namespace

TEST(ImportCli, WorkbookSheetIsNamedWithSheet)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("wells.xlsx"));
    ASSERT_TRUE(writeWorkbook(path));
    // For J1 these parts give 40.078 / 20.039 = 2, 24.305 / 12.1525 = 2 and 2.5 + 0.5 = 3, the
    // sample expected below.
    const QStringList mapping = words("--group Well --parts Ca/20.039,Mg/12.1525,Na+K");

    const CliResult result = info(path, QStringList{QStringLiteral("--sheet"), QStringLiteral("Wells 2014")} + mapping);
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    const QJsonObject doc = parse(result);
    EXPECT_EQ(doc[QLatin1String("format")].toString(), QStringLiteral("xlsx"));
    const ReadDocument read = readDocument(doc);
    // Two rows are reported for the data sheet's three lines, and only J1 gives a sample, since
    // J2's Mg is n.d.
    EXPECT_EQ(read.rows, 2);
    ASSERT_EQ(read.samples.size(), 1u);
    EXPECT_TRUE(sameNumbers(read.samples[0], sample("J1", {"2", "2", "3", ""}, ""))) << describe(read.samples[0]);

    // Without --sheet the first sheet is read, which holds no such columns.
    const CliResult first = info(path, mapping);
    EXPECT_EQ(first.exitCode, 1);
    EXPECT_TRUE(first.err.startsWith(path.toUtf8() + ": ")) << first.err.toStdString();
    EXPECT_TRUE(first.err.contains("Well")) << first.err.toStdString();

    const CliResult missing =
        info(path, QStringList{QStringLiteral("--sheet"), QStringLiteral("Wells 2015")} + mapping);
    EXPECT_EQ(missing.exitCode, 1);
    // A missing sheet is named in quotes, followed by the workbook's sheets in their order.
    EXPECT_TRUE(missing.err.contains("\"Wells 2015\"")) << missing.err.toStdString();
    EXPECT_TRUE(missing.err.contains("\"Notes\", \"Wells 2014\"")) << missing.err.toStdString();

    // A text file with a workbook's extension is not read as text.
    const QString text = writeFile(dir, QStringLiteral("fake.xlsx"), "Well,Ca,Mg,Na\nJ1,1,2,3\n");
    const CliResult fake = info(text, words("--group Well --parts Ca,Mg,Na"));
    // The file is taken for a workbook, cannot be read as one, and the error starts with its path.
    EXPECT_EQ(fake.exitCode, 1);
    EXPECT_TRUE(fake.err.startsWith(text.toUtf8() + ": ")) << fake.err.toStdString();
}

// The document holds less than such a file: a script hears of it on standard error, and the
// import goes on.
TEST(ImportCli, WhatTheDocumentCannotHoldIsReported)
{
    QTemporaryDir dir;
    // The Ca title holds bytes outside ASCII and the Note cell 600 characters; #2 picks the Ca
    // column by its position.
    const QString path = writeFile(dir, QStringLiteral("long.csv"),
                                   "Site,Ca \xe2\x9c\x93,Mg,Na,Note\nA,1,2,3," + QByteArray(600, 'x') + "\n");
    const CliResult result = info(path, words("--group Site --parts #2,Mg,Na --label Note"));
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    // Both warnings start with the tool's name and the path, and the count is written as a number
    // even for one cell.
    EXPECT_TRUE(result.err.contains("quarvel-cli: " + path.toUtf8() + ": 1 cells were longer than"))
        << result.err.toStdString();
    EXPECT_TRUE(result.err.contains("quarvel-cli: " + path.toUtf8() + ": The title \"Ca \xe2\x9c\x93\""))
        << result.err.toStdString();
    const ReadDocument read = readDocument(parse(result));
    ASSERT_EQ(read.samples.size(), 1u);
    // The label arrives shortened to fewer than its 600 characters.
    EXPECT_LT(read.samples[0].label.size(), 600);
}
