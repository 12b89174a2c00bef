/*
 * Checks the --contours option of render and info. Drawn contour lines add dark pixels to a
 * rendered picture. info --json reports the contour settings. Malformed or repeated share lists
 * are usage errors. The input is 800 random samples, so the contours enclose an area and are not a
 * single point.
 */
#include "cli_runner.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <random>

using namespace quarvel::test;

namespace {

// 800 samples spread around one composition, so that the contours have an area.
QByteArray spreadSamples()
{
    // A fixed seed makes the samples, and so the dark-pixel counts below, the same on every run.
    std::mt19937 random(21);
    std::normal_distribution<double> normal;
    QByteArray text;
    for (int i = 0; i < 800; ++i) {
        // a and b are log-normal and c is fixed, so each row's three parts vary around one
        // composition; dividing by their sum makes the three numbers add up to 100.
        const double a = std::exp(0.4 * normal(random)), b = std::exp(0.3 + 0.4 * normal(random)), c = 1.5;
        const double sum = a + b + c;
        text += "Rock\t" + QByteArray::number(100 * a / sum, 'f', 3) + '\t' + QByteArray::number(100 * b / sum, 'f', 3) +
                '\t' + QByteArray::number(100 * c / sum, 'f', 3) + '\n';
    }
    return text;
}

// Counts pixels whose grey level is below 128 of 255, taken as drawn lines and text on a light
// background.
int darkPixels(const QString &path)
{
    const QImage image(path);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return count;
}

} // namespace

TEST(ContourOptions, RenderDrawsContoursForTheSharesGiven)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("rocks.txt"), spreadSamples());
    // Every picture has the same width and omits the sample symbols, so the only difference
    // between the counts is the contour lines that the extra words ask for.
    const auto render = [&](const QString &name, QStringList extra) {
        const QString out = dir.filePath(name);
        QStringList args{QStringLiteral("render"), input, QStringLiteral("-o"), out, QStringLiteral("--width=600"),
                         QStringLiteral("--hide-points")};
        args += extra;
        const CliResult result = runCli(args);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        return darkPixels(out);
    };
    const int none = render(QStringLiteral("none.png"), {});
    // Bare --contours draws the default shares, which info reports below as 50, 90 and 95, so
    // three lines must darken more pixels than the single 50% line.
    const int three = render(QStringLiteral("three.png"), {QStringLiteral("--contours")});
    const int one = render(QStringLiteral("one.png"), {QStringLiteral("--contours=50")});
    // A margin of 50 pixels keeps small differences in drawing from passing as a contour.
    EXPECT_GT(one, none + 50);
    EXPECT_GT(three, one + 50);
}

TEST(ContourOptions, InfoReportsTheSettingsAndBadSharesAreUsageErrors)
{
    QTemporaryDir dir;
    const QString input = writeFile(dir, QStringLiteral("rocks.txt"), spreadSamples());
    const CliResult info = runCli({QStringLiteral("info"), input, QStringLiteral("--json")});
    ASSERT_EQ(info.exitCode, 0) << info.err.toStdString();
    // Without any contour option info still reports the settings: off, the default shares, a
    // bandwidth scale of 1 and no mean.
    const QJsonObject contours = QJsonDocument::fromJson(info.out).object()[QLatin1String("contours")].toObject();
    EXPECT_FALSE(contours[QLatin1String("on")].toBool());
    EXPECT_EQ(contours[QLatin1String("shares")].toArray(), (QJsonArray{50.0, 90.0, 95.0}));
    EXPECT_EQ(contours[QLatin1String("bandwidthScale")].toDouble(), 1.0);
    EXPECT_FALSE(contours[QLatin1String("showMean")].toBool());

    // 0 and 100 fall outside 1 to 99, "abc" is not a number, and ",," and "=" leave an empty
    // share. Nine shares each within range are refused too, so the list has a limit on its length
    // below nine.
    for (const char *bad : {"--contours=0", "--contours=100", "--contours=abc", "--contours=50,,90", "--contours=",
                            "--contours=1,2,3,4,5,6,7,8,9"}) {
        SCOPED_TRACE(bad);
        const CliResult result = runCli({QStringLiteral("render"), input, QStringLiteral("-o"),
                                         dir.filePath(QStringLiteral("x.png")), QString::fromLatin1(bad)});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_TRUE(result.err.contains("--contours takes shares in percent from 1 to 99")) << result.err.toStdString();
    }
    // Two --contours words are a repeat even when their shares differ, and the usage error gives
    // exit code 2.
    const CliResult twice = runCli({QStringLiteral("render"), input, QStringLiteral("-o"),
                                    dir.filePath(QStringLiteral("x.png")), QStringLiteral("--contours=50"),
                                    QStringLiteral("--contours=90")});
    EXPECT_EQ(twice.exitCode, 2);
    const CliResult help = runCli({QStringLiteral("render"), QStringLiteral("--help")});
    EXPECT_TRUE(help.out.contains("--contours")) << help.out.toStdString();
}
