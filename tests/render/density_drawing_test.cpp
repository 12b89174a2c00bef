// The density layer and its colour bar: the numbers on the bar are those of the bins, and the
// bins come out in the map's colours where the samples are.

#include "core/document_fixture.h"
#include "gui_test_main.h"
#include "render/color_map.h"
#include "render/colour_bar.h"
#include "render/density_drawing.h"
#include "render/document_drawing.h"
#include "render/drawing_cache.h"
#include "render/qpainter_canvas.h"
#include "support/recording_canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <random>
#include <string>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Off every bin line of ten bins a side: five samples on one spot, two on another, one on a third, in group A; one sample of group B.
std::unique_ptr<Document> crowdedDocument()
{
    // The values avoid multiples of ten, so at ten bins a side no sample sits on a bin line. The
    // row order fixes the indices used later: samples[0] is in the bin of five, samples[5] in the
    // bin of two, samples[7] alone in its bin, and samples[8] is group B's only sample.
    return documentWith({{"A", "22", "33", "45"},
                         {"A", "22", "33", "45"},
                         {"A", "22", "33", "45"},
                         {"A", "22", "33", "45"},
                         {"A", "22", "33", "45"},
                         {"A", "71", "12", "17"},
                         {"A", "71", "12", "17"},
                         {"A", "12", "77", "11"},
                         {"B", "41", "38", "21"}});
}

// qRgb gives full alpha. On the white-filled opaque images used here, that makes the result
// comparable with QImage::pixel.
QRgb rgbOf(ColorRef c)
{
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

// The pixel of the first sample at (bottom, left, right) on a drawing laid out as `layout`.
IntPoint samplePixel(const DiagramLayout &layout, bool clockwise, float bottom, float left, float right)
{
    // A new frame is built on each call, so the pixel always follows the layout that is passed in
    // rather than any stored one.
    return DiagramFrame(layout, clockwise).upperSamplePixel(bottom, left, right);
}

} // namespace

// Both scales share the same nine samples, whose fullest bin holds 5. The linear bar then shows 0,
// 2, 4, 5 and the log bar shows 0, 1, 2, 5, each ending at the maximum itself.
TEST(ColourBar, ItsNumbersAreTheBinsMaximumAndRoundCountsBelowIt)
{
    struct Case
    {
        DensitySettings::Scale scale;
        std::vector<QString> numbers; // bottom to top
    };
    const Case cases[] = {
        {DensitySettings::Scale::Linear, {"0", "2", "4", "5"}},
        {DensitySettings::Scale::Log, {"0", "1", "2", "5"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.scale));
        auto doc = crowdedDocument();
        doc->density.view = DensitySettings::View::UnderSymbols;
        doc->density.binsPerSide = 10;
        doc->density.scale = c.scale;
        doc->density.colorBarX = 0.8f;
        doc->density.colorBarY = 0.5f;
        // The recording canvas keeps every text and brush call, so the bar's numbers and the bins'
        // colours can be read back without pixels.
        RecordingCanvas canvas(800, 615, 96);
        const DrawnDiagram drawn = drawDocument(*doc, canvas, 800, 615);
        ASSERT_FALSE(drawn.colourBar.isEmpty());
        // The bar's corner follows the fractions of the picture: 0.8 × 800 = 640.
        EXPECT_EQ(drawn.colourBar.left(), 640);
        // 0.5 × 615 = 307.5 lands on 307.
        EXPECT_EQ(drawn.colourBar.top(), 307);

        std::vector<QString> numbers;
        std::vector<int> rows;
        for (const RecordingCanvas::Call &call : canvas.texts()) {
            // Only texts anchored inside the bar's rectangle count as its numbers, which leaves
            // out axis labels and any other text on the picture.
            if (drawn.colourBar.contains(call.args[0], call.args[1])) {
                numbers.push_back(call.text);
                rows.push_back(call.args[1]);
            }
        }
        EXPECT_EQ(numbers, c.numbers);
        // Read from the end, the rows must ascend, so the y coordinate falls as the numbers grow.
        EXPECT_TRUE(std::is_sorted(rows.rbegin(), rows.rend())); // larger counts higher up

        // The top number is the fullest bin's count, which the bins were coloured by.
        DiagramSettings settings = doc->diagramSettings;
        // The density is counted again from a copy of the settings and a freshly laid-out frame,
        // independently of the drawing, so that its maximum can be checked against the bar's top
        // number.
        const DensityMap map = densityForDrawing(
            doc->samples, doc->density, DiagramFrame(layoutDiagram(settings, doc->clipCorners, 800, 615), settings.clockwise == 1),
            std::nullopt);
        // 5 is the bin holding the five identical samples of A; the total of 9 counts every sample
        // of both groups.
        EXPECT_EQ(map.maximum, 5u);
        EXPECT_EQ(map.total, 9u);
        const std::vector<RecordingCanvas::Call> brushes = canvas.callsOf(RecordingCanvas::Op::BrushColor);
        // A brush in mapColor(1.0), the top of the map, proves that the fullest bin was painted at
        // the maximum.
        EXPECT_TRUE(std::any_of(brushes.begin(), brushes.end(),
                                [](const RecordingCanvas::Call &b) { return b.args[0] == mapColor(1.0); }));
    }
}

TEST(ColourBar, TicksStayApartAndEndAtTheMaximum)
{
    struct Case
    {
        std::uint32_t maximum;
        DensitySettings::Scale scale;
        std::vector<double> ticks;
    };
    // A maximum of 0 gives only 0, and 1 gives 0 and 1. For 1234, round counts stop at 1000 and
    // the maximum is added as the last tick. The log case at 1000 shows which round values are
    // kept once the bar is tall.
    const Case cases[] = {
        {0, DensitySettings::Scale::Linear, {0}},
        {1, DensitySettings::Scale::Linear, {0, 1}},
        {100, DensitySettings::Scale::Linear, {0, 50, 100}},
        {1234, DensitySettings::Scale::Linear, {0, 500, 1000, 1234}},
        {1000, DensitySettings::Scale::Log, {0, 1, 5, 10, 20, 50, 100, 200, 500, 1000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.maximum);
        EXPECT_EQ(ColourBar::tickCounts(c.maximum, c.scale), c.ticks);
    }
}

// With the symbols replaced by bins, each sample's pixel shows its bin's share of the maximum:
// 5/5, 2/5 and 1/5.
TEST(DensityPicture, BinsShowTheMapsColoursWhereTheSamplesAre)
{
    auto doc = crowdedDocument();
    doc->density.view = DensitySettings::View::InsteadOfSymbols;
    doc->density.binsPerSide = 10;
    doc->density.colorBar = false;
    doc->diagramSettings.drawLegend = 0;
    QImage image(400, imageHeightFor(400), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    // The canvas lives only in the inner block, so it is gone before any pixel of the image is
    // read.
    DrawnDiagram drawn;
    {
        QPainterCanvas canvas(image);
        drawn = drawDocument(*doc, canvas, image.width(), imageHeightFor(400));
    }
    const bool cw = doc->diagramSettings.clockwise == 1;
    const Sample &five = doc->samples[0];
    const Sample &two = doc->samples[5];
    const Sample &one = doc->samples[7];
    const auto pixelOf = [&](const Sample &s) {
        return samplePixel(drawn.layout, cw, s.percents[BottomAxis], s.percents[LeftAxis], s.percents[RightAxis]);
    };
    // The samples sit inside their bins (no bin line through them at 10 bins a side), and no symbol
    // is drawn over them.
    const IntPoint p5 = pixelOf(five), p2 = pixelOf(two), p1 = pixelOf(one);
    EXPECT_EQ(image.pixel(p5.x, p5.y), rgbOf(mapColor(1.0)));
    EXPECT_EQ(image.pixel(p2.x, p2.y), rgbOf(mapColor(2.0 / 5)));
    EXPECT_EQ(image.pixel(p1.x, p1.y), rgbOf(mapColor(1.0 / 5)));
    // An empty part of the triangle stays white: the middle of the apex bin.
    const PointF apexBin = drawn.layout.weightsToPixel(3, 3, 94);
    EXPECT_EQ(image.pixel(static_cast<int>(apexBin.x), static_cast<int>(apexBin.y)), qRgb(255, 255, 255));
}

// With one layer per group, each bin is tinted in its group's colour. The strength comes from one
// scale whose maximum, 5, is the fullest bin of any group.
TEST(DensityPicture, PerGroupTheBinsTakeTheGroupsColourOnOneScaleThatTheGreyBarTells)
{
    auto doc = crowdedDocument();
    doc->groupList.group(0).color = rgbColor(255, 0, 0);
    doc->groupList.group(1).color = rgbColor(0, 0, 255);
    doc->evaluateSamples();
    doc->density.view = DensitySettings::View::InsteadOfSymbols;
    doc->density.groups = DensitySettings::Groups::PerGroup;
    doc->density.binsPerSide = 10;
    doc->diagramSettings.drawLegend = 0;
    QImage image(400, imageHeightFor(400), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    DrawnDiagram drawn;
    {
        QPainterCanvas canvas(image);
        drawn = drawDocument(*doc, canvas, image.width(), imageHeightFor(400));
    }
    ASSERT_FALSE(drawn.colourBar.isEmpty());
    const bool cw = doc->diagramSettings.clockwise == 1;
    const auto colourAt = [&](int index) {
        const Sample &s = doc->samples[index];
        const IntPoint p =
            samplePixel(drawn.layout, cw, s.percents[BottomAxis], s.percents[LeftAxis], s.percents[RightAxis]);
        return image.pixel(p.x, p.y);
    };
    // A's bin of five is at the shared maximum, so it shows the group's colour at full strength.
    EXPECT_EQ(colourAt(0), qRgb(255, 0, 0));       // the fullest bin of all, group A's
    // binColor(1, 5, …) is a bin of one sample against the maximum of five.
    EXPECT_EQ(colourAt(7), rgbOf(binColor(1, 5, rgbColor(255, 0, 0), doc->density)));
    EXPECT_GT(qGreen(colourAt(7)), 150);           // a lone sample of A is pale
    // A lone sample of B is as pale in blue: one scale for all groups.
    EXPECT_EQ(qRed(colourAt(8)), qGreen(colourAt(7)));
    EXPECT_EQ(qBlue(colourAt(8)), 255);

    // The bar is grey, from pale to black, and at each count's tick as strong as a bin of that
    // many samples in any group's colour.
    QImage alone(image.size(), QImage::Format_ARGB32_Premultiplied);
    alone.fill(Qt::white);
    QPainterCanvas barCanvas(alone);
    // A bar built alone with maximum 5 must land on the same rectangle as the drawn one. Its tick
    // positions can then be used to read the drawn image 6 pixels inside the bar's left edge.
    const ColourBar bar(barCanvas, image.width(), doc->diagramSettings, doc->density, 5);
    ASSERT_EQ(bar.rect(), drawn.colourBar);
    const int barX = bar.rect().left() + 6;
    const auto barAt = [&](double count) {
        for (const ColourBar::Tick &tick : bar.ticks()) {
            if (tick.count == count)
                return image.pixel(barX, tick.y);
        }
        ADD_FAILURE() << "no tick at " << count;
        // After a reported failure, an empty colour is returned so the loop can go on to the other
        // count.
        return QRgb{};
    };
    const std::vector<double> ticks = [&] {
        std::vector<double> counts;
        for (const ColourBar::Tick &tick : bar.ticks())
            counts.push_back(tick.count);
        return counts;
    }();
    EXPECT_EQ(ticks, (std::vector<double>{0, 2, 4, 5}));
    // Count 5 is compared with sample 0, whose bin holds five, and count 2 with sample 5, whose
    // bin holds two. The grey must match the green channel of those red bins within 3 levels.
    for (const auto &[count, index] : {std::pair{5.0, 0}, std::pair{2.0, 5}}) {
        SCOPED_TRACE(count);
        const QRgb grey = barAt(count);
        EXPECT_EQ(qRed(grey), qGreen(grey));
        EXPECT_EQ(qGreen(grey), qBlue(grey));
        EXPECT_NEAR(qGreen(grey), qGreen(colourAt(index)), 3);
    }
}

TEST(DensityPicture, InTheSubtriangleViewNoBinIsDrawnOutsideTheQuadrilateral)
{
    // Samples spread over the whole triangle; the view shows only the default quadrilateral.
    std::vector<std::array<std::string, 3>> texts;
    // The loops give i from 1 to 18 and j from 1 to 19 − i, which makes 171 samples. Each row sums
    // to 100, for example 6, 6, 88 for i = j = 1, so the samples cover the whole triangle.
    for (int i = 1; i < 20; ++i) {
        for (int j = 1; i + j < 20; ++j)
            texts.push_back({std::to_string(i * 5 + 1), std::to_string(j * 5 + 1), std::to_string(100 - i * 5 - j * 5 - 2)});
    }
    auto doc = std::make_unique<Document>(UserLocale::point());
    for (std::size_t r = 0; r < texts.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        // The table grows only when a row is past its end.
        if (row >= doc->table.rowCount())
            doc->table.setRowCount(row + 1);
        doc->table.setCell(row, 1, QStringLiteral("A"));
        for (int k = 0; k < 3; ++k)
            doc->table.setCell(row, k + 2, QString::fromStdString(texts[r][static_cast<std::size_t>(k)]));
    }
    doc->buildGroups();
    doc->evaluateSamples();
    // Every generated row must count as a valid sample, or fewer bins would be checked than built.
    ASSERT_EQ(doc->validSamples(), static_cast<int>(texts.size()));
    doc->diagramSettings.fullTriangle = 0;
    doc->diagramSettings.drawLegend = 0;
    doc->density.view = DensitySettings::View::InsteadOfSymbols;
    doc->density.binsPerSide = 12;
    doc->density.colorBar = false;

    QImage image(500, imageHeightFor(500), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    DrawnDiagram drawn;
    {
        QPainterCanvas canvas(image);
        drawn = drawDocument(*doc, canvas, image.width(), image.height());
    }
    const DiagramFrame frame(drawn.layout, doc->diagramSettings.clockwise == 1);
    const std::array<std::uint32_t, 256> &map = viridisTable();
    // The alpha byte is masked off, and the colour must be one of the 256 entries of the viridis
    // table.
    const auto isMapColour = [&](QRgb p) {
        const std::uint32_t rgb = p & 0xFFFFFF;
        return std::find(map.begin(), map.end(), rgb) != map.end();
    };
    int inside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!isMapColour(image.pixel(x, y)))
                continue;
            // A pixel of a cut bin may touch the border; one pixel farther out it must not.
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx)
                    near |= frame.insideClip(static_cast<float>(x + dx), static_cast<float>(y + dy));
            }
            // A map-coloured pixel counts as inside when any pixel of its 3×3 neighbourhood is
            // inside the clip.
            ++(near ? inside : outside);
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(outside, 0);
}

// Each case damages the settings in its own way: an unknown view, enum values out of range, a
// million, negative or zero bins, and a bar position that is NaN or infinite. The drawing must
// still return a bar inside the 400×307 picture, or none. Every polygon coordinate must stay
// within 2000 of the origin.
TEST(DensityPicture, DamagedSettingsDrawADefinedPicture)
{
    struct Case
    {
        const char *what;
        DensitySettings settings;
    };
    DensitySettings unknownView;
    unknownView.view = static_cast<DensitySettings::View>(7);
    DensitySettings hugeBins;
    hugeBins.view = DensitySettings::View::UnderSymbols;
    hugeBins.binsPerSide = 1000000;
    DensitySettings negativeBins = hugeBins;
    negativeBins.binsPerSide = -3;
    DensitySettings lostBar = hugeBins;
    lostBar.binsPerSide = 0;
    lostBar.colorBarX = NAN;
    lostBar.colorBarY = INFINITY;
    DensitySettings unknownScale = lostBar;
    unknownScale.scale = static_cast<DensitySettings::Scale>(9);
    unknownScale.groups = static_cast<DensitySettings::Groups>(9);
    const Case cases[] = {{"unknown view", unknownView},
                          {"a million bins", hugeBins},
                          {"negative bins", negativeBins},
                          {"bar position not a number", lostBar},
                          {"unknown scale and groups", unknownScale}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto doc = crowdedDocument();
        doc->density = c.settings;
        RecordingCanvas canvas(400, 307, 96);
        const DrawnDiagram drawn = drawDocument(*doc, canvas, 400, 307);
        if (!drawn.colourBar.isEmpty()) {
            EXPECT_TRUE(QRect(0, 0, 400, 307).contains(drawn.colourBar));
        }
        for (const RecordingCanvas::Call &call : canvas.callsOf(RecordingCanvas::Op::Polygon)) {
            for (const int v : call.args)
                EXPECT_LT(std::abs(v), 2000);
        }
    }
}

namespace {

// Two groups of 400 samples each spread around a composition, for density and contours at once.
std::unique_ptr<Document> spreadDocument()
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    doc->table.setRowCount(802);
    std::mt19937 random(3);
    std::normal_distribution<double> normal;
    // Even rows become group A and odd rows group B, 400 each, drawn from two different normal
    // clouds in isometric log-ratio coordinates.
    for (int row = 1; row <= 800; ++row) {
        const bool first = row % 2 == 0;
        const Composition parts =
            compositionOfIlr({(first ? 0.3 : -0.4) + 0.3 * normal(random), (first ? -0.2 : 0.5) + 0.3 * normal(random)});
        doc->table.setCell(row, 1, first ? QStringLiteral("A") : QStringLiteral("B"));
        for (int k = 0; k < 3; ++k)
            doc->table.setCell(row, k + 2, QString::number(parts[static_cast<std::size_t>(k)], 'f', 3));
    }
    doc->buildGroups();
    // The colours are set before evaluateSamples so that the samples are evaluated after the
    // change.
    doc->groupList.group(0).color = rgbColor(200, 0, 0);
    doc->groupList.group(1).color = rgbColor(0, 0, 200);
    doc->evaluateSamples();
    return doc;
}

// Passing a null cache draws everything afresh; that is the reference each cached picture must
// equal.
QImage drawnImage(const Document &doc, int width, DrawingCache *cache)
{
    QImage image(width, imageHeightFor(width), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainterCanvas canvas(image);
    RenderFlags flags;
    flags.cache = cache;
    drawDocument(doc, canvas, width, image.height(), flags);
    return image;
}

} // namespace

// The steps run in order on one document and never undo, so each change adds to the ones before
// it. Only layout changes that keep the bins, such as width, legend, bar place and scale, must
// reuse the counts. Changes to the bins, the grouping, the subtriangle view or the axis direction
// must recount once. Contour shares and bandwidth must re-estimate once and leave the counts
// alone.
TEST(DrawingCache, ARedrawReusesCountsAndLinesOnlyWhileWhatTheyComeFromIsUnchanged)
{
    auto doc = spreadDocument();
    doc->density.view = DensitySettings::View::UnderSymbols;
    doc->density.binsPerSide = 12;
    doc->contours.on = true;
    doc->contours.showMean = true;
    struct Step
    {
        const char *what;
        std::function<void(Document &, int &width)> change;
        bool recount;    // the density counted again
        bool reestimate; // the contours worked out again
    };
    const Step steps[] = {
        {"the same drawing again", [](Document &, int &) {}, false, false},
        {"a wider picture with the same bins", [](Document &, int &width) { width = 460; }, false, false},
        {"the legend moved", [](Document &d, int &) { d.diagramSettings.legendX += 10; }, false, false},
        {"the colour bar moved and the scale made logarithmic",
         [](Document &d, int &) {
             d.density.colorBarX = 0.1f;
             d.density.scale = DensitySettings::Scale::Log;
         },
         false, false},
        {"other bins", [](Document &d, int &) { d.density.binsPerSide = 15; }, true, false},
        {"each group on its own", [](Document &d, int &) { d.density.groups = DensitySettings::Groups::PerGroup; },
         true, false},
        {"automatic bins, then a wider picture",
         [](Document &d, int &width) {
             d.density.binsPerSide = DensitySettings::kAutomaticBins;
             width = 700;
         },
         true, false},
        {"the subtriangle view", [](Document &d, int &) { d.diagramSettings.fullTriangle = 0; }, true, false},
        {"counterclockwise axes", [](Document &d, int &) { d.diagramSettings.clockwise = 0; }, true, false},
        {"other shares", [](Document &d, int &) { d.contours.shares = {60, 80}; }, false, true},
        {"a wider bandwidth", [](Document &d, int &) { d.contours.bandwidthScale = 1.5; }, false, true},
    };
    DrawingCache cache;
    int width = 420;
    QImage cached = drawnImage(*doc, width, &cache);
    // Drawing through an empty cache must give exactly the uncached picture.
    ASSERT_EQ(cached, drawnImage(*doc, width, nullptr));
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const int countings = cache.densityCountings();
        const int estimates = cache.contourEstimates();
        step.change(*doc, width);
        cached = drawnImage(*doc, width, &cache);
        // Each step draws once with the cache, so a needed recount adds exactly one counting and a
        // kept result adds none.
        EXPECT_EQ(cache.densityCountings() - countings, step.recount ? 1 : 0);
        EXPECT_EQ(cache.contourEstimates() - estimates, step.reestimate ? 1 : 0);
        // Whether the cache reused its results or not, the picture must equal a fresh uncached
        // drawing.
        EXPECT_TRUE(cached == drawnImage(*doc, width, nullptr));
    }
}

TEST(DrawingCache, AfterTheSamplesChangeTheRedrawShowsTheNewOnes)
{
    auto doc = spreadDocument();
    doc->density.view = DensitySettings::View::InsteadOfSymbols;
    doc->contours.on = true;
    DrawingCache cache;
    const QImage before = drawnImage(*doc, 420, &cache);
    // Every sample of group A moved to another place: same count, same groups.
    for (int row = 2; row <= 800; row += 2) {
        doc->table.setCell(row, 2, QStringLiteral("70"));
        doc->table.setCell(row, 3, QStringLiteral("20"));
        doc->table.setCell(row, 4, QStringLiteral("10"));
    }
    doc->evaluateSamples();
    // The cache is told about the new samples after they are evaluated, and before the redraw that
    // must show them.
    cache.samplesChanged();
    const QImage after = drawnImage(*doc, 420, &cache);
    EXPECT_FALSE(after == before);
    EXPECT_TRUE(after == drawnImage(*doc, 420, nullptr));
    // Another document of as many samples is not mistaken for the one kept.
    auto other = spreadDocument();
    // A second document with the same number of samples must not be served the counts kept for the
    // first.
    EXPECT_TRUE(drawnImage(*other, 420, &cache) == drawnImage(*other, 420, nullptr));
}
