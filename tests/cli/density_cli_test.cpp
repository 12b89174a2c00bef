/*
 * Checks the --density and --density-bins options. info --json reports the density settings, and
 * once density is on it also reports how many samples fall in each triangular bin. Mistaken values
 * are usage errors. render paints the bins in a colour map in place of the symbols. kCrowded puts
 * three identical samples on one spot, so one bin must hold three.
 */
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace quarvel::test;

namespace {

// Three samples on one spot, one elsewhere, one in a second group.
const char *const kCrowded = "Basalt\t22\t33\t45\t\tB-1\n"
                             "Basalt\t22\t33\t45\t\tB-2\n"
                             "Basalt\t22\t33\t45\t\tB-3\n"
                             "Basalt\t71\t12\t17\t\tB-4\n"
                             "Granite\t12\t77\t11\t\tG-1\n";

// Records a test failure when info's output is not valid JSON, and still returns the object that
// was read, which is empty when parsing failed, so later checks fail instead of crashing.
QJsonObject parse(const QByteArray &out)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(out, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return json.object();
}

} // namespace

TEST(DensityOptions, InfoReportsTheSettingsAndWithDensityTheBinCounts)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("rocks.txt"), kCrowded);

    // With no density option the view is off, the bins per side are 0 and the output has no
    // densityBins member at all.
    CliResult result = runCli({QStringLiteral("info"), input, QStringLiteral("--json")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    QJsonObject doc = parse(result.out);
    QJsonObject density = doc[QLatin1String("density")].toObject();
    EXPECT_EQ(density[QLatin1String("view")].toString(), QStringLiteral("off"));
    EXPECT_EQ(density[QLatin1String("binsPerSide")].toInt(), 0);
    EXPECT_EQ(density[QLatin1String("scale")].toString(), QStringLiteral("linear"));
    EXPECT_EQ(density[QLatin1String("groups")].toString(), QStringLiteral("together"));
    EXPECT_TRUE(density[QLatin1String("colorBar")].toBool());
    EXPECT_FALSE(doc.contains(QLatin1String("densityBins")));

    // "--density=log" both turns the view on and picks the log scale; "--density-bins=4" sets a
    // triangle of 4 bins a side.
    result = runCli({QStringLiteral("info"), input, QStringLiteral("--json"), QStringLiteral("--density=log"),
                     QStringLiteral("--density-bins=4")});
    ASSERT_EQ(result.exitCode, 0) << result.err.toStdString();
    doc = parse(result.out);
    density = doc[QLatin1String("density")].toObject();
    EXPECT_EQ(density[QLatin1String("view")].toString(), QStringLiteral("insteadOfSymbols"));
    EXPECT_EQ(density[QLatin1String("scale")].toString(), QStringLiteral("log"));
    EXPECT_EQ(density[QLatin1String("binsPerSide")].toInt(), 4);

    const QJsonObject bins = doc[QLatin1String("densityBins")].toObject();
    EXPECT_EQ(bins[QLatin1String("binsPerSide")].toInt(), 4);
    // The maximum 3 is the bin holding B-1 to B-3, and the total 5 counts every row, Granite
    // included, because the groups are counted together.
    EXPECT_EQ(bins[QLatin1String("maximum")].toInt(), 3);
    EXPECT_EQ(bins[QLatin1String("total")].toInt(), 5);
    const QJsonArray layers = bins[QLatin1String("layers")].toArray();
    // Groups counted together give a single layer.
    ASSERT_EQ(layers.size(), 1);
    std::vector<int> counts;
    // Only occupied bins are listed: the five rows sit at three distinct compositions, so three
    // bins appear.
    for (const QJsonValue &bin : layers[0].toObject()[QLatin1String("bins")].toArray()) {
        const QJsonObject b = bin.toObject();
        EXPECT_EQ(b[QLatin1String("kind")].toString(), QStringLiteral("t"));
        EXPECT_GE(b[QLatin1String("row")].toInt(), 0);
        // row and place index a triangle of 4 bins a side, so for each bin they are at least 0 and
        // their sum is at most 3.
        EXPECT_LE(b[QLatin1String("row")].toInt() + b[QLatin1String("place")].toInt(), 3);
        counts.push_back(b[QLatin1String("count")].toInt());
    }
    std::sort(counts.begin(), counts.end());
    // Sorted because the test does not depend on the order in which bins are listed.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 3}));
}

TEST(DensityOptions, MistakenValuesAreUsageErrors)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("rocks.txt"), kCrowded);
    const QString png = dir.filePath(QStringLiteral("out.png"));
    // "cubic" is not a scale, a second --density is a repeat, 1 and 401 fall outside the accepted
    // bin counts, and "many" is not a number.
    const QStringList mistakes[] = {
        {QStringLiteral("--density=cubic")},
        {QStringLiteral("--density=log"), QStringLiteral("--density=linear")},
        {QStringLiteral("--density-bins"), QStringLiteral("1")},
        {QStringLiteral("--density-bins"), QStringLiteral("401")},
        {QStringLiteral("--density-bins"), QStringLiteral("many")},
    };
    for (const QStringList &words : mistakes) {
        SCOPED_TRACE(words.join(QLatin1Char(' ')).toStdString());
        const CliResult result = runCli(QStringList{QStringLiteral("render"), input, QStringLiteral("-o"), png} + words);
        EXPECT_EQ(result.exitCode, 2);
        // Every one of these refusals must name density in its message, so the user can tell which
        // option was wrong.
        EXPECT_TRUE(result.err.contains("density")) << result.err.toStdString();
    }
    const CliResult help = runCli({QStringLiteral("render"), QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains("--density")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("--density-bins N"));
}

TEST(DensityOptions, RenderDrawsTheBinsInTheMapsColoursInsteadOfTheSymbols)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("rocks.txt"), kCrowded);
    const auto colours = [&](const QStringList &options) {
        const QString png = dir.filePath(QStringLiteral("out.png"));
        const CliResult result =
            runCli(QStringList{QStringLiteral("render"), input, QStringLiteral("-o"), png, QStringLiteral("--width"),
                               QStringLiteral("400")} +
                   options);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const QImage image(png);
        // A width of 400 gives a height of 307, so the diagram keeps its shape whatever the
        // options.
        EXPECT_EQ(image.size(), QSize(400, 307));
        int yellow = 0, violet = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                // The exact colour is the top of the map, used by the fullest bin and the colour
                // bar; the comparison adds 1 or 0 to the count.
                yellow += p == qRgb(0xFD, 0xE7, 0x25); // the fullest bin and the bar's top
                // A looser test matches any dark violet shade, because the low end of the map
                // shades into other colours.
                violet += qRed(p) < 80 && qGreen(p) < 20 && qBlue(p) > 70; // the map's low end
            }
        }
        return std::pair{yellow, violet};
    };
    const auto [plainYellow, plainViolet] = colours({});
    // Without density neither end of the map appears, so the symbols and frame use none of these
    // colours.
    EXPECT_EQ(plainYellow, 0);
    EXPECT_EQ(plainViolet, 0);
    // Bare --density turns the view on, and 8 bins a side make each bin large enough to count.
    const auto [yellow, violet] = colours({QStringLiteral("--density"), QStringLiteral("--density-bins=8")});
    EXPECT_GT(yellow, 100); // a bin of a 400-pixel picture at 8 a side is about 200 pixels
    EXPECT_GT(violet, 0);
}
