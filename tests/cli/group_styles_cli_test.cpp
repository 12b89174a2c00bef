/*
 * Runs the tool's info and render commands on generated group data and checks that
 * --distinct-styles, --labels and --opacity change both the JSON that info prints and what render
 * draws, and that bad values stop either command with a usage error. labelledSamples writes the
 * input, groupsOf takes the per-group objects out of info's JSON, and pixelsNear counts the pixels
 * of a rendered PNG that lie close to a colour. Each test keeps its files in a QTemporaryDir, so
 * nothing outlives it.
 */
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <cstdlib>

using namespace quarvel::test;

namespace {

// One labelled sample in each of `groups` groups, far enough apart that their symbols do not touch.
QByteArray labelledSamples(int groups)
{
    QByteArray text;
    for (int i = 0; i < groups; ++i) {
        // Spreads the first part evenly from 10 to 70 over the groups: with 20 groups, i = 1 gives
        // 10 + 60 / 19 = 13 in integer division, and i = 19 gives 70; std::max keeps a single
        // group from dividing by zero.
        const int a = 10 + (60 * i) / std::max(1, groups - 1);
        // Each line holds a group name (G100, G101 and so on), the parts a, 20 and 80 - a that
        // always sum to 100, an empty fourth part and the label; the trailing x keeps label1x from
        // being found inside label10x.
        text += "G" + QByteArray::number(100 + i) + '\t' + QByteArray::number(a) + "\t20\t" +
                QByteArray::number(80 - a) + "\t\tlabel" + QByteArray::number(i) + "x\n";
    }
    return text;
}

// Output that is not JSON, or has no groups key, gives an empty array, so the size checks fail
// instead of crashing.
QJsonArray groupsOf(const CliResult &info)
{
    return QJsonDocument::fromJson(info.out).object()[QLatin1String("groups")].toArray();
}

QStringList words(const char *text)
{
    // Empty parts are skipped, so an empty option string adds no argument at all.
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool near(QRgb pixel, QColor colour, int tolerance)
{
    return std::abs(qRed(pixel) - colour.red()) <= tolerance && std::abs(qGreen(pixel) - colour.green()) <= tolerance &&
           std::abs(qBlue(pixel) - colour.blue()) <= tolerance;
}

int pixelsNear(const QImage &image, QColor colour, int tolerance)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixel(x, y), colour, tolerance) ? 1 : 0;
    return count;
}

} // namespace

TEST(GroupStyleOptions, DistinctStylesGiveEveryGroupItsOwnColourAndSymbol)
{
    // More groups than the palette has colours, so that the symbols have to differ too.
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("groups.txt"), labelledSamples(20));
    struct Case
    {
        const char *options;
        int pairs; // distinct colour and symbol pairs among the 20 groups
        // distinct colour indices; eight for twenty groups means colours repeat, and only the
        // symbol can tell some groups apart
        int colours;
    };
    // Without the option every group shares one colour and symbol; adding --opacity must not
    // change the styles that are assigned.
    for (const Case &c :
         {Case{"", 1, 1}, Case{"--distinct-styles", 20, 8}, Case{"--distinct-styles --opacity=40", 20, 8}}) {
        SCOPED_TRACE(c.options);
        const CliResult info = runCli(QStringList{QStringLiteral("info"), input, QStringLiteral("--json")} +
                                      words(c.options));
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        const QJsonArray groups = groupsOf(info);
        ASSERT_EQ(groups.size(), 20);
        QSet<QPair<int, int>> pairs;
        QSet<int> colours;
        for (const QJsonValue &g : groups) {
            // A missing color or symbol key reads as 0 through toInt, which would make groups look
            // alike.
            pairs.insert({g[QLatin1String("color")].toInt(), g[QLatin1String("symbol")].toInt()});
            colours.insert(g[QLatin1String("color")].toInt());
        }
        EXPECT_EQ(pairs.size(), c.pairs);
        EXPECT_EQ(colours.size(), c.colours);
    }
    // What info reports is what render draws: the first group in the palette's first colour.
    const CliResult render = runCli({QStringLiteral("render"), input, QStringLiteral("-o"),
                                     dir.filePath(QStringLiteral("styles.png")), QStringLiteral("--distinct-styles")});
    ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
    // With a margin of 2 per channel and a threshold of 20 pixels, a few stray pixels of a similar
    // shade are not enough.
    EXPECT_GT(pixelsNear(QImage(dir.filePath(QStringLiteral("styles.png"))), QColor(0, 114, 178), 2), 20);
}

TEST(GroupStyleOptions, LabelsOptionShowsOrHidesEveryGroupsLabels)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("groups.txt"), labelledSamples(3));
    struct Case
    {
        const char *option;
        int shown; // groups whose labels are shown, and labels drawn in the SVG
    };
    // Both --labels=none and the two-argument form --labels none are tried; with no option every
    // label is shown.
    for (const Case &c : {Case{"", 3}, Case{"--labels=none", 0}, Case{"--labels=all", 3}, Case{"--labels none", 0}}) {
        SCOPED_TRACE(c.option);
        const QString svg = dir.filePath(QStringLiteral("labels.svg"));
        // Removing the SVG first stops a file left by the previous case from answering for a run
        // that wrote nothing.
        QFile::remove(svg);
        const CliResult render = runCli(QStringList{QStringLiteral("render"), input, QStringLiteral("-o"), svg} +
                                        words(c.option));
        ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
        QFile file(svg);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray drawn = file.readAll();
        int labels = 0;
        // Counts which of label0x, label1x and label2x appear anywhere in the SVG text.
        for (int i = 0; i < 3; ++i)
            labels += drawn.contains("label" + QByteArray::number(i) + 'x') ? 1 : 0;
        EXPECT_EQ(labels, c.shown);

        const CliResult info = runCli(QStringList{QStringLiteral("info"), input, QStringLiteral("--json")} +
                                      words(c.option));
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        int shown = 0;
        for (const QJsonValue &g : groupsOf(info))
            shown += g[QLatin1String("showLabels")].toInt();
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(GroupStyleOptions, OpacityIsReportedAndBlendsTheSymbolsInAPicture)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("groups.txt"), labelledSamples(3));
    const QColor blue(0, 114, 178);
    // Blue at half opacity over the white background.
    const QColor halfBlue(128, 185, 217);
    struct Case
    {
        const char *option;
        int opacity;
        bool opaqueBlue;
        bool blendedBlue;
    };
    // The default and --opacity 100 give the same result; --opacity=49.6 is reported as 50, so the
    // value is rounded to a whole percentage.
    for (const Case &c : {Case{"", 100, true, false}, Case{"--opacity=50", 50, false, true},
                          Case{"--opacity 100", 100, true, false}, Case{"--opacity=49.6", 50, false, true}}) {
        SCOPED_TRACE(c.option);
        const CliResult info = runCli(QStringList{QStringLiteral("info"), input, QStringLiteral("--json")} +
                                      words(c.option));
        ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
        for (const QJsonValue &g : groupsOf(info))
            EXPECT_EQ(g[QLatin1String("opacity")].toInt(-1), c.opacity);

        const QString png = dir.filePath(QStringLiteral("opacity.png"));
        // --labels=none keeps label text out of the pixel counts, and --distinct-styles gives the
        // first group the blue checked below.
        const CliResult render =
            runCli(QStringList{QStringLiteral("render"), input, QStringLiteral("-o"), png, QStringLiteral("--width=800"),
                               QStringLiteral("--labels=none"), QStringLiteral("--distinct-styles")} +
                   words(c.option));
        ASSERT_EQ(render.exitCode, 0) << render.err.toStdString();
        // The diagram only: the legend's keys stay opaque to be read.
        const QImage picture(png);
        // At 800 pixels wide, the crop keeps the left 800 * 3 / 4 = 600 columns.
        const QImage image = picture.copy(0, 0, picture.width() * 3 / 4, picture.height());
        EXPECT_EQ(pixelsNear(image, blue, 2) > 10, c.opaqueBlue);
        // Exactly one of the two shades must show: an opaque run has solid blue and no half blue,
        // a half-opacity run the reverse; the blend gets a margin of 3 for rounding.
        EXPECT_EQ(pixelsNear(image, halfBlue, 3) > 10, c.blendedBlue);
    }
}

TEST(GroupStyleOptions, BadValuesAreUsageErrors)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("groups.txt"), labelledSamples(2));
    struct Case
    {
        const char *option;
        const char *problem;
    };
    // Out-of-range, non-numeric, nan and empty opacities share one message; --labels is
    // case-sensitive, so NONE fails, and --distinct-styles takes no value.
    const Case cases[] = {
        {"--opacity=101", "--opacity needs a percentage from 0 to 100"},
        {"--opacity=-1", "--opacity needs a percentage from 0 to 100"},
        {"--opacity=half", "--opacity needs a percentage from 0 to 100"},
        {"--opacity=nan", "--opacity needs a percentage from 0 to 100"},
        {"--opacity=", "--opacity needs a percentage from 0 to 100"},
        {"--labels=some", "--labels takes all or none"},
        {"--labels=", "--labels takes all or none"},
        {"--labels=NONE", "--labels takes all or none"},
        {"--distinct-styles=yes", "distinct-styles"},
    };
    for (const char *command : {"render", "info"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(command) + ' ' + c.option);
            QStringList args{QString::fromLatin1(command), input};
            // render gets an output file and info gets --json, so apart from the bad option each
            // command line is valid.
            args += QString::fromLatin1(command) == QLatin1String("render")
                        ? QStringList{QStringLiteral("-o"), dir.filePath(QStringLiteral("x.png"))}
                        : QStringList{QStringLiteral("--json")};
            args << QString::fromLatin1(c.option);
            const CliResult result = runCli(args);
            // Exit code 2 marks a usage error: the reason and the command's own usage line go to
            // standard error, and nothing goes to standard output.
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_TRUE(result.err.contains(c.problem)) << result.err.toStdString();
            EXPECT_TRUE(result.err.contains("usage: quarvel-cli " + QByteArray(command)))
                << result.err.toStdString();
            EXPECT_TRUE(result.out.isEmpty());
        }
    }
    // No rejected render may have created the output picture.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.png"))));
    for (const char *command : {"render", "info"}) {
        const CliResult help = runCli({QString::fromLatin1(command), QStringLiteral("--help")});
        for (const char *option : {"--distinct-styles", "--labels all|none", "--opacity PERCENT"})
            EXPECT_TRUE(help.out.contains(option)) << command << ' ' << option;
    }
}
