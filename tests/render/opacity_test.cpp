// A group's opacity: its symbols, in the diagram and in the legend, let what lies under them show
// through, and two of them over one another blend twice; at 100 % they cover it as ever. So too
// when the symbols are converted to graphics.

#include "gui_test_main.h"

#include "render/document_drawing.h"
#include "render/image_export.h"
#include "render/qpainter_canvas.h"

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
// groups at the opacity given, their labels off so that only the symbols, the samples' and the
// legend's, carry colour.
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
    doc->diagramSettings.drawLegend = 1;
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
// whole values, hence the tolerance of 2. The legend's symbols lie alone over its white: the blue
// one counts as one symbol, the red one covers less than the red pair.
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

// Symbols converted to graphics go through a bitmap copied with AND, which cannot blend; the
// see-through ones must blend all the same, in the diagram and in the legend.
TEST_P(OpacityBlending, ConvertedSymbolsBlendToo)
{
    const BlendCase c = GetParam();
    const std::unique_ptr<Document> doc = overlappingSquares(c.opacity);
    QImage image(800, imageHeightFor(800), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    {
        QPainterCanvas canvas(image);
        RenderFlags flags;
        flags.convertSymbols = true;
        drawDocument(*doc, canvas, image.width(), image.height(), flags);
    }
    EXPECT_NEAR(mostCovered(image, 2), c.once, 2) << "blue, one symbol";
    EXPECT_NEAR(mostCovered(image, 0), c.twice, 2) << "red, two symbols";
}

// The legend alone: its symbols take the groups' opacity.
TEST(OpacityInTheLegend, TheLegendsSymbolsAreAsSeeThroughAsTheSamples)
{
    for (const bool convert : {false, true}) {
        SCOPED_TRACE(convert ? "converted" : "as text");
        const std::unique_ptr<Document> doc = overlappingSquares(50);
        doc->diagramSettings.hidePoints = 1;
        QImage image(800, imageHeightFor(800), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            QPainterCanvas canvas(image);
            RenderFlags flags;
            flags.convertSymbols = convert;
            drawDocument(*doc, canvas, image.width(), image.height(), flags);
        }
        EXPECT_NEAR(mostCovered(image, 2), 127, 2) << "blue";
        EXPECT_NEAR(mostCovered(image, 0), 127, 2) << "red";
    }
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
