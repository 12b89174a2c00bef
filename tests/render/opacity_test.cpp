// A group's opacity: its symbols let what lies under them show through, and two of them over one
// another blend twice; at 100 % they cover it as ever.

#include "gui_test_main.h"

#include "render/image_export.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

using namespace quarvel;

namespace {

constexpr ColorRef kRed = rgbColor(255, 0, 0);
constexpr ColorRef kBlue = rgbColor(0, 0, 255);

// "Pair": two red filled squares on one point; "Single": one blue filled square elsewhere. Both
// groups at the opacity given, their labels and the legend off so that only the samples' symbols
// carry colour.
std::unique_ptr<Document> overlappingSquares(int opacity)
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    doc->table.setRowCount(4);
    doc->table.setRowUtf8(1, {"", "Pair", "20", "30", "50", "", "p1"});
    doc->table.setRowUtf8(2, {"", "Pair", "20", "30", "50", "", "p2"});
    doc->table.setRowUtf8(3, {"", "Single", "60", "20", "20", "", "s1"});
    doc->buildGroups();
    for (int g = 0; g < doc->groupList.size(); ++g) {
        Group &group = doc->groupList.group(g);
        group.color = doc->groupList.name(g) == QLatin1String("Pair") ? kRed : kBlue;
        group.symbol = 110; // filled square
        group.symbolSize = 28;
        group.showLabels = 0;
        group.opacity = opacity;
    }
    // The legend shows the groups' symbols opaque.
    doc->diagramSettings.drawLegend = 0;
    doc->evaluateSamples();
    return doc;
}

// The lowest value of the `other` channels among pixels that are full in channel `full` and
// equal in the other two: the most covered pixel of a symbol of that pure colour (white where
// there is none). Black and grey lines and texts do not count.
int mostCovered(const QImage &image, int full)
{
    int lowest = 255;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int c[3] = {qRed(p), qGreen(p), qBlue(p)};
            const int a = c[(full + 1) % 3], b = c[(full + 2) % 3];
            if (c[full] >= 253 && std::abs(a - b) <= 1)
                lowest = std::min(lowest, std::min(a, b));
        }
    }
    return lowest;
}

struct BlendCase
{
    int opacity;
    int once;  // the other channels where one symbol lies over white
    int twice; // where two do
};

class OpacityBlending : public testing::TestWithParam<BlendCase>
{
};

// Over white, source-over with alpha a leaves 255 (1 - a) in the other channels, and a second
// symbol takes the same share again: 255 (1 - a)². Qt rounds a to 8 bits and each blend to
// whole values, hence the tolerance of 2.
TEST_P(OpacityBlending, OverlappingSymbolsBlendInThePng)
{
    const BlendCase c = GetParam();
    const std::unique_ptr<Document> doc = overlappingSquares(c.opacity);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blend.png"));
    ASSERT_EQ(exportDocument(*doc, path, ExportFormat::Png, {}), QString());
    QImage image(path);
    ASSERT_FALSE(image.isNull());
    EXPECT_NEAR(mostCovered(image, 2), c.once, 2) << "blue, one symbol";
    EXPECT_NEAR(mostCovered(image, 0), c.twice, 2) << "red, two symbols";
}

INSTANTIATE_TEST_SUITE_P(Opacities, OpacityBlending,
                         testing::Values(BlendCase{100, 0, 0}, BlendCase{50, 127, 63}, BlendCase{25, 191, 143},
                                         BlendCase{0, 255, 255}));

// In an SVG the symbols stay elements of their own, filled with the group's alpha.
TEST(OpacityInVectorFiles, SvgSymbolsCarryTheGroupsOpacity)
{
    const auto fillOpacities = [](int opacity) {
        const std::unique_ptr<Document> doc = overlappingSquares(opacity);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blend.svg"));
        EXPECT_EQ(exportDocument(*doc, path, ExportFormat::Svg, {}), QString());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString svg = QString::fromUtf8(file.readAll());
        std::vector<double> found;
        static const QRegularExpression attribute(QStringLiteral("fill-opacity=\"([0-9.]+)\""));
        for (auto it = attribute.globalMatch(svg); it.hasNext();)
            found.push_back(it.next().captured(1).toDouble());
        return found;
    };
    const auto near = [](const std::vector<double> &values, double wanted) {
        return std::any_of(values.begin(), values.end(), [&](double v) { return std::abs(v - wanted) < 0.01; });
    };
    EXPECT_TRUE(near(fillOpacities(50), 128.0 / 255));
    EXPECT_FALSE(near(fillOpacities(100), 128.0 / 255));
}

} // namespace
