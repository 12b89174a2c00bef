/*
 * Checks how sample symbols and labels, overlay objects, the legend, overlay placement and
 * thumbnails reach a recording canvas. Most tests fill a Drawing's settings, samples or overlay,
 * call draw with some RenderFlags, and then compare the recorded canvas calls with pixels worked
 * out from the renderer's frame. The helper sampleTexts separates sample output from grid, number
 * and title text by starting at the first canvas font selection. Legend tests build a Legend
 * directly on a canvas 800 wide. The placement and thumbnail tests go through drawDocument and
 * drawThumbnail instead.
 */
#include "render/document_drawing.h"
#include "render/legend.h"
#include "render_fixture.h"
#include "thumbnail_fixture.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Percents are given in the order bottom, left, right, down. Every sample made here shares symbol
// 109, colour 0x0000FF and size 12, so a test changes only the field it is about.
Sample sampleAt(float bottom, float left, float right, float down = 0, Triangle kind = Triangle::Upper)
{
    Sample t;
    t.percents = {bottom, left, right, down};
    t.kind = kind;
    t.symbol = 109;
    t.color = 0x0000FF;
    t.symbolSize = 12;
    return t;
}

// Collects every TextOut from the first canvas font selection onwards. The grid numbers and titles
// come before that point, which is why a single drawn sample yields exactly its symbol and its
// label. Any later text would also be collected; the tests that use this draw none after the
// samples.
std::vector<Call> sampleTexts(const Drawing &d)
{
    std::vector<Call> found;
    bool after = false;
    for (const Call &call : d.canvas.calls()) {
        // Once set, after stays true, so text drawn with created fonts after the samples would
        // still count.
        after = after || call.op == Op::CanvasFontSelected;
        if (after && call.op == Op::TextOut)
            found.push_back(call);
    }
    return found;
}

} // namespace

TEST(Samples, SymbolCentredOnItsPixelAndLabelBesideIt)
{
    for (const bool clockwise : {true, false}) {
        Drawing d;
        d.settings.clockwise = clockwise;
        d.samples.appendSample(sampleAt(0, 0, 100), "S-1");
        d.draw();
        const DiagramFrame &f = d.frame();
        const auto texts = sampleTexts(d);
        ASSERT_EQ(texts.size(), 2u);
        // Only the right part is 100, so the sample sits on the base vertex at the right clockwise
        // and at the left counterclockwise. Both base vertices share one y, which is why rightY
        // serves in both cases.
        const int px = trunc(clockwise ? f.rightX : f.leftX);
        const int py = trunc(f.rightY);
        // WingDings 12 points: 16 pixels high, 8 wide on the recording canvas.
        EXPECT_EQ(texts[0].text, QString(QChar(109)));
        // A 16 by 8 cell centred on the pixel starts half a width (4) to the left and half a
        // height (8) above.
        EXPECT_EQ(texts[0].args, (std::vector<int>{px - 4, py - 8}));
        EXPECT_EQ(texts[0].textColor, 0x0000FF);
        EXPECT_FALSE(texts[0].opaque);
        EXPECT_EQ(texts[1].text, QStringLiteral("S-1"));
        // The label starts one pixel past the symbol's right half-width, px + 4 + 1, on the same
        // top line.
        EXPECT_EQ(texts[1].args, (std::vector<int>{px + 4 + 1, py - 8}));
        EXPECT_EQ(texts[1].textColor, 0); // the label font's colour
    }
}

TEST(Samples, HiddenForcedAndHalvedSymbols)
{
    Drawing d;
    d.settings.diagramKind = 1;
    // The hidden sample draws nothing. The lower-triangle sample is not drawn on diagram kind 1.
    // The third sample's empty label adds no text.
    Sample hidden = sampleAt(30, 30, 40);
    hidden.visible = 0;
    d.samples.appendSample(hidden, "hidden");
    d.samples.appendSample(sampleAt(30, 0, 40, 30, Triangle::Lower), "lower");
    Sample odd = sampleAt(30, 30, 40);
    odd.symbolSize = 13;
    d.samples.appendSample(odd, "");
    RenderFlags flags;
    flags.halfSymbols = true;
    d.draw(flags);
    const auto texts = sampleTexts(d);
    ASSERT_EQ(texts.size(), 1u); // the symbol of the third sample, no empty label
    // With halfSymbols, size 13 is halved by integer division to 6 points, which are 8 pixels at
    // 96 dpi.
    EXPECT_EQ(texts[0].fontHeight, fontPixelHeight(6, 96));
}

TEST(Samples, LabelColourFollowsMatchAndView)
{
    struct Case { bool match; bool full; ColorRef expected; };
    // With matchPointColor on, the label takes the sample's colour in either view. With it off,
    // the label takes the label font's colour in the full triangle and black (0) in the
    // subtriangle view.
    for (const Case c : {Case{true, true, 0x0000FF}, Case{false, true, 0x00AA00}, Case{false, false, 0},
                         Case{true, false, 0x0000FF}}) {
        Drawing d;
        d.settings.matchPointColor = c.match;
        d.settings.fullTriangle = c.full;
        d.settings.sampleLabelFont.color = 0x00AA00;
        d.samples.appendSample(sampleAt(33, 34, 33), "L");
        d.draw();
        const auto texts = sampleTexts(d);
        ASSERT_EQ(texts.size(), 2u) << c.match << c.full;
        EXPECT_EQ(texts[1].textColor, c.expected) << c.match << c.full;
    }
}

TEST(Samples, SubtriangleSkipsSamplesOutsideTheQuadrilateral)
{
    Drawing d;
    d.settings.fullTriangle = 0;
    // Left 100 is the apex, which lies outside the subtriangle's quadrilateral, so only the middle
    // sample leaves a symbol and a label.
    d.samples.appendSample(sampleAt(0, 100, 0), "apex");
    d.samples.appendSample(sampleAt(33, 34, 33), "middle");
    d.draw();
    EXPECT_EQ(Drawing::textsOf(sampleTexts(d)), (std::vector<QString>{QString(QChar(109)), QStringLiteral("middle")}));
}

TEST(Samples, ConvertedSymbolsAreCopiedWithAnd)
{
    Drawing d;
    d.samples.appendSample(sampleAt(0, 0, 100), "");
    RenderFlags flags;
    flags.convertSymbols = true;
    d.draw(flags);
    const auto copies = d.canvas.callsOf(Op::CopyRect);
    ASSERT_EQ(copies.size(), 1u);
    const DiagramFrame &f = d.frame();
    const int sx = trunc(f.rightX) - 4, sy = trunc(f.rightY) - 8;
    // The first four numbers span the 8 by 16 symbol cell centred on the sample's pixel. The last
    // four span a cell of the same size at 0,0.
    EXPECT_EQ(copies[0].args, (std::vector<int>{sx, sy, sx + 8, sy + 16, 0, 0, 8, 16}));
    const auto modes = d.canvas.callsOf(Op::CopyMode);
    ASSERT_FALSE(modes.empty());
    // Only the last copy mode set before or at the copy is checked.
    EXPECT_EQ(modes.back().args[0], static_cast<int>(CopyMode::And));
    // The bitmap got the symbol at its corner, in the group's colour on an opaque white cell.
    const auto bitmapTexts = d.canvas.bitmaps().at(0)->texts();
    ASSERT_EQ(bitmapTexts.size(), 1u);
    EXPECT_EQ(bitmapTexts[0].args, (std::vector<int>{0, 0}));
    EXPECT_EQ(bitmapTexts[0].textColor, 0x0000FF);
    EXPECT_TRUE(bitmapTexts[0].opaque);
    // With converted symbols, the symbol text goes only to the bitmap, never straight to the
    // canvas.
    EXPECT_TRUE(sampleTexts(d).empty());
}

TEST(Samples, HidePointsKeepsTheOverlayAndHideOverlayKeepsThePoints)
{
    OverlayObject line;
    line.ternOrigin = {100, 0, 0};
    line.ternDest = {0, 100, 0};
    // The two switches are set opposite each other, so each run checks that one hides only its own
    // layer.
    for (const bool hidePoints : {true, false}) {
        Drawing d;
        d.settings.hidePoints = hidePoints;
        d.settings.hideOverlay = !hidePoints;
        d.overlay = {line};
        d.samples.appendSample(sampleAt(0, 0, 100), "");
        d.draw();
        EXPECT_EQ(sampleTexts(d).empty(), hidePoints);
        const auto lines = Drawing::segmentsOf(d.laterCalls());
        // The overlay line is the only moveTo/lineTo segment after the outline pen, so a count of
        // one means the overlay was drawn.
        EXPECT_EQ(lines.size(), hidePoints ? 1u : 0u);
    }
}

// Symbols are prepared once per style: styles told apart by one thing only, interleaved, and
// more of them than the renderer keeps at hand, must each draw their own samples.
TEST(Samples, InterleavedStylesDrawEachSampleWithItsOwnSymbol)
{
    // styles is the number of distinct styles. style sets the one differing attribute for style
    // index k. half turns on halfSymbols.
    struct Case
    {
        const char *name;
        int styles;
        std::function<void(Sample &, int)> style;
        bool half = false;
    };
    const Case cases[] = {
        {"colour only", 3, [](Sample &s, int k) { s.color = 0x100000 * (k + 1); }},
        {"size only", 3, [](Sample &s, int k) { s.symbolSize = 9 + 3 * k; }},
        {"symbol only", 3, [](Sample &s, int k) { s.symbol = static_cast<std::uint8_t>(108 + k); }},
        {"odd sizes halved", 3, [](Sample &s, int k) { s.symbolSize = 13 + 2 * k; }, true},
        {"more styles than slots", 200,
         [](Sample &s, int k) {
             // Colour varies with every k, while size cycles through 7 values and symbol through
             // 4. Combined, the 200 styles are all distinct.
             s.color = k * 0x010101;
             s.symbolSize = 8 + k % 7;
             s.symbol = static_cast<std::uint8_t>(108 + k % 4);
         }},
    };
    for (const Case &c : cases) {
        Drawing d;
        std::vector<Sample> appended;
        std::mt19937 random(3);
        for (int i = 0; i < 600; ++i) {
            Sample s = sampleAt(30, 30, 40);
            // The first samples take styles 0, 1, 2 ... in order, so every style occurs at least
            // once. The rest pick styles from a generator with a fixed seed, so each run draws the
            // same sequence.
            c.style(s, i < c.styles ? i : static_cast<int>(random() % static_cast<unsigned>(c.styles)));
            d.samples.appendSample(s, "");
            appended.push_back(s);
        }
        RenderFlags flags;
        flags.halfSymbols = c.half;
        d.draw(flags);
        // All 600 samples share one set of percents, so every symbol is expected on the same pixel
        // p.
        const IntPoint p = d.frame().upperSamplePixel(30, 30, 40);
        const auto texts = sampleTexts(d);
        ASSERT_EQ(texts.size(), appended.size()) << c.name;
        int wrong = 0, firstWrong = -1;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Sample &s = appended[i];
            // The recording canvas: characters half as wide as high.
            const int height = fontPixelHeight(c.half ? s.symbolSize / 2 : s.symbolSize, 96);
            // The character is height / 2 wide. hw and hh round half of that width and half the
            // height. For example, height 16 gives width 8, so hw 4 and hh 8, which matches the
            // symbol offset checked earlier.
            const int hw = static_cast<int>(0.5 * (height / 2) + 0.5), hh = static_cast<int>(0.5 * height + 0.5);
            if (texts[i].text != symbolText(s.symbol) || texts[i].textColor != s.color ||
                texts[i].fontHeight != height || texts[i].args != std::vector<int>{p.x - hw, p.y - hh}) {
                // wrong++ yields 0 only on the first mismatch, so firstWrong keeps the index of
                // the first failing sample.
                firstWrong = wrong++ ? firstWrong : static_cast<int>(i);
            }
        }
        EXPECT_EQ(wrong, 0) << c.name << ", first at sample " << firstWrong;
    }
}

// An evaluation's samples are kept by style index, others whole; interleaved, with styles told
// apart by their label switch alone, hidden ones and more styles than the renderer keeps at hand,
// each must be drawn as the sample the list gives for it.
TEST(Samples, IndexedAndWholeSamplesDrawnAsTheListGivesThem)
{
    Drawing d;
    d.settings.matchPointColor = true;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> part(1, 100);
    for (int i = 0; i < 900; ++i) {
        // The first 80 samples take style indexes 0 to 79 in order; the remaining 820 repeat them
        // at random.
        const int k = i < 80 ? i : static_cast<int>(random() % 80);
        Sample s;
        // Every fifth sample belongs to the lower triangle, which uses parts 0, 2 and 3 instead of
        // 0, 1 and 2.
        s.kind = i % 5 == 0 ? Triangle::Lower : Triangle::Upper;
        const bool upper = s.kind == Triangle::Upper;
        const std::array<std::size_t, 3> axes = {0, upper ? 1u : 2u, upper ? 2u : 3u};
        double total = 0;
        for (const std::size_t a : axes)
            total += s.parts[a] = part(random);
        for (const std::size_t a : axes)
            s.percents[a] = static_cast<float>(s.parts[a] / total * 100);
        s.total = static_cast<float>(total);
        if (i % 3 == 0)
            s.parts = {}; // placed by its percents alone: kept whole
        // Colour, size and symbol depend on k / 2, so styles 2j and 2j + 1 differ only in
        // showLabel.
        s.color = static_cast<ColorRef>(k / 2 * 0x030201);
        s.symbolSize = 8 + k / 2 % 5;
        s.symbol = static_cast<std::uint8_t>(108 + k / 2 % 4);
        s.showLabel = k % 2;
        // Style indexes with k % 7 == 3 are hidden, which covers 3, 10, 17 and so on.
        s.visible = k % 7 != 3;
        // Each label gets the sample's index appended, for example "4" for i = 4 and "S5" for i =
        // 5.
        std::string label = i % 4 == 0 ? "" : "S";
        label += std::to_string(i);
        d.samples.appendSample(s, label);
    }
    d.draw();
    const DiagramFrame &f = d.frame();
    std::vector<std::pair<QString, std::vector<int>>> expected; // text and place
    std::vector<std::pair<ColorRef, int>> looks;                 // colour and font height
    // Expectations come from the list's own stored samples, not from the appended copies.
    for (const Sample &s : d.samples) {
        if (!s.visible)
            continue;
        // A lower-triangle sample is placed by percents 0, 2 and 3, which matches the axes it was
        // built on.
        const IntPoint p = s.kind == Triangle::Upper ? f.upperSamplePixel(s.percents[0], s.percents[1], s.percents[2])
                                         : f.lowerSamplePixel(s.percents[0], s.percents[2], s.percents[3]);
        const int height = fontPixelHeight(s.symbolSize, 96);
        const int hw = static_cast<int>(0.5 * (height / 2) + 0.5), hh = static_cast<int>(0.5 * height + 0.5);
        expected.push_back({symbolText(s.symbol), {p.x - hw, p.y - hh}});
        looks.push_back({s.color, height});
        if (s.showLabel && s.labelLength > 0) {
            expected.push_back({d.samples.label(s), {p.x + hw + 1, p.y - hh}});
            // The label's colour is the sample's colour because matchPointColor is on.
            looks.push_back({s.color, fontPixelHeight(d.settings.sampleLabelFont.size, 96)});
        }
    }
    const auto texts = sampleTexts(d);
    ASSERT_EQ(texts.size(), expected.size());
    int wrong = 0, firstWrong = -1;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].text != expected[i].first || texts[i].args != expected[i].second ||
            texts[i].textColor != looks[i].first || texts[i].fontHeight != looks[i].second)
            firstWrong = wrong++ ? firstWrong : static_cast<int>(i);
    }
    EXPECT_EQ(wrong, 0) << "first at text " << firstWrong;
}

// Later text is drawn in the font and colour that drawing the samples in turn leaves: the label
// font in the colour of the last sample's label, or the symbol font of a last sample cut off by
// the view (only without converted symbols: those are drawn on their bitmap). Hidden samples
// change nothing.
TEST(Samples, CanvasLeftWithTheFontAndColourOfTheLastSample)
{
    struct Case
    {
        const char *name;
        bool full;
        bool match;
        bool convert;
        const char *lastLabel;
        bool lastOutside;
        int size;
        ColorRef color;
    };
    // Each row gives the view, the colour switch, the conversion flag, the last visible sample's
    // label and place, and the font size and text colour the canvas must keep afterwards.
    const Case cases[] = {
        {"label in the sample's colour", true, true, false, "L", false, 9, 0xFF0000},
        {"label in no colour of its own", false, false, false, "L", false, 9, 0},
        {"no label", true, true, false, "", false, 9, 0x00AA00},
        {"last sample outside the view", false, true, false, "L", true, 20, 0xFF0000},
        {"outside the view, converted symbols", false, true, true, "L", true, 9, 0x0000FF},
    };
    for (const Case &c : cases) {
        Drawing d;
        d.settings.fullTriangle = c.full;
        d.settings.matchPointColor = c.match;
        d.settings.sampleLabelFont.size = 9;
        d.settings.sampleLabelFont.color = 0x00AA00;
        d.samples.appendSample(sampleAt(33, 34, 33), "first");
        // In the subtriangle rows, the apex sample lies outside the quadrilateral, as the
        // subtriangle test above shows.
        Sample last = c.lastOutside ? sampleAt(0, 100, 0) : sampleAt(30, 30, 40);
        last.color = 0xFF0000;
        last.symbolSize = 20;
        d.samples.appendSample(last, c.lastLabel);
        // The hidden sample comes last and has its own colour, 0x123456, which no row expects.
        Sample hidden = sampleAt(40, 30, 30);
        hidden.visible = 0;
        hidden.color = 0x123456;
        d.samples.appendSample(hidden, "hidden");
        RenderFlags flags;
        flags.convertSymbols = c.convert;
        d.draw(flags);
        EXPECT_EQ(d.canvas.font().size, c.size) << c.name;
        // Drawing one more text shows the colour the canvas still holds without setting a new one.
        d.canvas.textOut(0, 0, u"later");
        EXPECT_EQ(d.canvas.calls().back().textColor, c.color) << c.name;
    }
}

TEST(Overlay, ObjectsOnTheFrameWithTheirPens)
{
    Drawing d;
    d.settings.overlayPenColor = 0x123456;
    OverlayObject line;
    line.ternOrigin = {100, 0, 0};
    line.ternDest = {0, 0, 100};
    // Line style 1 is expected to record as a dashed pen.
    line.lineStyle = 1;
    line.color = 0x00FF00;
    OverlayObject curve;
    curve.kind = OverlayKind::Curve;
    curve.ternOrigin = {100, 0, 0};
    // Equal weights of 1, 1, 1 name the centre of the triangle, the same point weightsToFramePixel
    // gives for them.
    curve.ternCtrl1 = {1, 1, 1};
    curve.ternDest = {0, 100, 0};
    curve.width = 3;
    OverlayObject ellipse;
    ellipse.kind = OverlayKind::Ellipse;
    ellipse.ternOrigin = {50, 50, 0};
    ellipse.ternDest = {0, 50, 50};
    ellipse.fill = 5;
    const OverlayObject label = overlayLabel(QStringLiteral("Granite"), QStringLiteral("Arial"), {0, 0, 100}, 10, 30);
    d.overlay = {line, curve, ellipse, label};
    RenderFlags flags;
    // The line keeps its default width, and with thinPenWidth 1 it records pen width 1.
    flags.thinPenWidth = 1;
    d.draw(flags);
    const DiagramFrame &f = d.frame();
    const auto later = d.laterCalls();

    const auto segments = Drawing::segmentsOf(later);
    ASSERT_EQ(segments.size(), 1u);
    // In these weights, the first part maps to the lower-left vertex, the second to the
    // lower-right vertex and the third to the apex.
    EXPECT_EQ(segments[0].args, (std::vector<int>{trunc(f.leftX), trunc(f.leftY), trunc(f.apexX), trunc(f.apexY)}));
    EXPECT_EQ(segments[0].penStyle, PenStyle::Dash);
    EXPECT_EQ(segments[0].penColor, 0x00FF00);
    EXPECT_EQ(segments[0].penWidth, 1);

    const auto curves = Drawing::only(later, Op::Bezier);
    ASSERT_EQ(curves.size(), 1u);
    const IntPoint centre = f.weightsToFramePixel(1, 1, 1);
    // The points record in order as origin, first control point, second control point (left unset,
    // expected at 0,0) and destination.
    EXPECT_EQ(curves[0].args, (std::vector<int>{trunc(f.leftX), trunc(f.leftY), centre.x, centre.y, 0, 0,
                                                trunc(f.rightX), trunc(f.rightY)}));
    EXPECT_EQ(curves[0].penWidth, 3);

    const auto ellipses = Drawing::only(later, Op::Ellipse);
    ASSERT_EQ(ellipses.size(), 1u);
    const IntPoint eo = f.weightsToFramePixel(50, 50, 0), ed = f.weightsToFramePixel(0, 50, 50);
    EXPECT_EQ(ellipses[0].args, (std::vector<int>{eo.x, eo.y, ed.x, ed.y}));

    const auto fonts = Drawing::only(later, Op::CreatedFont);
    const Call &font = fonts.back();
    EXPECT_EQ(font.text, QStringLiteral("Arial"));
    EXPECT_EQ(font.args[0], -13); // 10 points at 96 dpi
    EXPECT_EQ(font.args[1], 300);
    const auto texts = Drawing::only(later, Op::TextOut);
    const Call &text = texts.back();
    EXPECT_EQ(text.text, QStringLiteral("Granite"));
    EXPECT_EQ(text.args, (std::vector<int>{trunc(f.apexX), trunc(f.apexY)}));
    EXPECT_TRUE(text.opaque);
    EXPECT_EQ(text.escapement, 300);

    // Afterwards the thin black pen and the white solid brush are back.
    const auto widths = Drawing::only(later, Op::PenWidth);
    // Only the last pen width and brush colour in the later calls are checked.
    EXPECT_EQ(widths.back().args[0], 1);
    const auto brushes = Drawing::only(later, Op::BrushColor);
    EXPECT_EQ(brushes.back().args[0], 0xFFFFFF);
}

TEST(LegendColumns, DistributionFillsTheFirstColumnsFirst)
{
    struct Case { int entries, columns; std::array<int, 4> expected; };
    const Case cases[] = {{5, 4, {2, 1, 1, 1}}, {7, 3, {3, 2, 2, 0}}, {3, 1, {3, 0, 0, 0}}, {3, 2, {2, 1, 0, 0}},
                          {1, 4, {1, 0, 0, 0}}, {6, 4, {2, 2, 1, 1}}, {4, 5, {0, 0, 0, 0}}, {4, 0, {0, 0, 0, 0}}};
    // Columns fill from the first: each gets entries / columns, and the remainder adds one to the
    // leading columns, so 7 in 3 gives 3, 2, 2. Zero columns, or more columns than the four slots,
    // give all zeros.
    for (const Case &c : cases)
        EXPECT_EQ(Legend::distribute(c.entries, c.columns), c.expected) << c.entries << " in " << c.columns;
}

namespace {

GroupList groupsNamed(std::initializer_list<const char *> names)
{
    // Every group is blue and named in the given order, so the symbol text colour can be checked
    // against 0x0000FF.
    GroupList groups(UserLocale::point());
    for (const char *name : names) {
        Group g;
        g.color = 0x0000FF;
        groups.add(QString::fromLatin1(name), g);
    }
    return groups;
}

} // namespace

TEST(Legend, OneColumnNamesThenSymbolsAndTheFrame)
{
    RecordingCanvas canvas(800, 615, 96);
    DiagramSettings s = DiagramSettings::defaults();
    s.borderWidth = 3;
    const GroupList groups = groupsNamed({"A", "B", "C"});
    const Legend legend(canvas, 800, s, groups);
    // The legend starts at x 640 and y 123 on a canvas 800 wide and 615 high.
    EXPECT_EQ(legend.legendLeft(), 640);
    EXPECT_EQ(legend.legendTop(), 123);
    // Legend and symbol fonts of 9 points: 12 pixels high, 6 wide per character.
    EXPECT_EQ(canvas.texts().size(), 6u);
    const auto texts = canvas.texts();
    for (int i = 0; i < 3; ++i) {
        // Row i lies 12 pixels below row i − 1. The name is at the legend's left edge, and the
        // symbol follows the one-character name (6) plus a gap of 10.
        EXPECT_EQ(texts[2 * i].args, (std::vector<int>{640, 123 + 12 * i}));
        EXPECT_EQ(texts[2 * i + 1].args, (std::vector<int>{640 + 6 + 10, 123 + 12 * i}));
        EXPECT_EQ(texts[2 * i + 1].textColor, 0x0000FF);
        EXPECT_FALSE(texts[2 * i].opaque);
    }
    const auto frames = canvas.callsOf(Op::Polyline);
    ASSERT_EQ(frames.size(), 1u);
    // Width: 6 + 6 + 20; height: 3 rows of 12 with 2 pixels above and below them.
    EXPECT_EQ(frames[0].args, (std::vector<int>{638, 121, 670, 121, 670, 161, 638, 161, 638, 121}));
    EXPECT_EQ(frames[0].penWidth, 3);
}

TEST(Legend, SymbolsFirstHiddenGroupsAndNoBorder)
{
    RecordingCanvas canvas(800, 615, 96);
    DiagramSettings s = DiagramSettings::defaults();
    s.symbolsFirst = 1;
    s.legendBorder = 0;
    GroupList groups = groupsNamed({"Long name", "B", "C"});
    groups.group(1).visible = 0;
    const Legend legend(canvas, 800, s, groups);
    const auto texts = canvas.texts();
    ASSERT_EQ(texts.size(), 4u);
    // With symbols first, the names begin at 656, past the 6-wide symbol column and the gap. The
    // hidden group takes no row, so C moves up to the second row at y 135.
    EXPECT_EQ(texts[0].args, (std::vector<int>{640 + 6 + 10, 123}));
    EXPECT_EQ(texts[1].args, (std::vector<int>{640, 123}));
    EXPECT_EQ(texts[2].text, QStringLiteral("C"));
    EXPECT_EQ(texts[2].args, (std::vector<int>{640 + 16, 135}));
    EXPECT_TRUE(canvas.callsOf(Op::Polyline).empty());
}

TEST(Legend, FiveGroupsInFourColumns)
{
    RecordingCanvas canvas(800, 615, 96);
    DiagramSettings s = DiagramSettings::defaults();
    s.legendColumns = 4;
    const Legend legend(canvas, 800, s, groupsNamed({"AA", "B", "CCC", "D", "E"}));
    const auto texts = canvas.texts();
    ASSERT_EQ(texts.size(), 10u);
    // Column 0 holds AA and B (names 12 wide): column 1 starts 12 + 6 + 20 further right.
    EXPECT_EQ(texts[4].text, QStringLiteral("CCC"));
    EXPECT_EQ(texts[4].args, (std::vector<int>{640 + 38, 123}));
    // Column 1 holds only CCC, 18 wide, so column 2 starts 18 + 6 + 20 = 44 further right.
    EXPECT_EQ(texts[6].args, (std::vector<int>{640 + 38 + 44, 123}));
    // The frame is drawn after every column, each time the same.
    const auto frames = canvas.callsOf(Op::Polyline);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0].args, frames[3].args);
    // Columns 2 and 3 hold the one-letter names D and E, 6 + 6 + 20 = 32 each, which brings the
    // frame's right edge to 784.
    EXPECT_EQ(frames[0].args[2], 638 + 38 + 44 + 32 + 32);
    // The fullest column has two rows of 12, so the frame is 24 high plus the two-pixel margin
    // above and below.
    EXPECT_EQ(frames[0].args[5], 121 + 2 + 24 + 2);
}

// Fourteen groups in one and in two columns: the frame ends as far below the last row as it
// starts above the first.
TEST(Legend, FrameEnclosesEveryRowWithEqualMargins)
{
    std::vector<std::string> names;
    for (char c = 'A'; c < 'A' + 14; ++c)
        names.push_back(std::string("Group ") + c);
    for (const int columns : {1, 2}) {
        RecordingCanvas canvas(800, 615, 96);
        DiagramSettings s = DiagramSettings::defaults();
        s.legendColumns = columns;
        GroupList groups(UserLocale::point());
        for (const std::string &name : names)
            groups.add(QString::fromStdString(name), Group{});
        const Legend legend(canvas, 800, s, groups);
        int lowestRowEnd = 0;
        for (const Call &text : canvas.texts())
            lowestRowEnd = std::max(lowestRowEnd, text.args[1] + text.fontHeight);
        const auto frames = canvas.callsOf(Op::Polyline);
        ASSERT_EQ(frames.size(), static_cast<std::size_t>(columns));
        const int top = frames[0].args[1], bottom = frames[0].args[5];
        EXPECT_EQ(legend.legendTop() - top, 2) << columns;
        EXPECT_EQ(bottom - lowestRowEnd, 2) << columns;
        // One column holds 14 rows ending at 123 + 168 = 291, and two columns hold 7 rows each
        // ending at 207.
        EXPECT_EQ(lowestRowEnd, 123 + 12 * (14 / columns)) << columns;
    }
}

TEST(Legend, NothingWithoutVisibleGroups)
{
    RecordingCanvas canvas(800, 615, 96);
    GroupList groups = groupsNamed({"A"});
    groups.group(0).visible = 0;
    // With its only group hidden, the legend records no call at all, not even a frame.
    Legend(canvas, 800, DiagramSettings::defaults(), groups);
    EXPECT_TRUE(canvas.calls().empty());
}

TEST(Overlay, PlacingMeasuresLabelsOnTheCanvas)
{
    Document doc(UserLocale::point());
    // 15 points are 20 pixels at 96 dpi: cells 20 high, 10 wide per character.
    const OverlayObject label = overlayLabel(QStringLiteral("abcd"), QStringLiteral("-"), {0, 0, 100}, 15);
    OverlayObject line;
    line.ternOrigin = {100, 0, 0};
    line.ternDest = {0, 100, 0};
    doc.overlayList = {label, line};
    RecordingCanvas canvas(800, 615, 96);
    // drawDocument returns the layout it drew with and one placement per overlay object, in list
    // order.
    const DrawnDiagram drawn = drawDocument(doc, canvas, 800, 615);
    const DiagramLayout &frame = drawn.layout;
    ASSERT_EQ(drawn.overlayPixels.size(), 2u);
    const OverlayPlacement &placed = drawn.overlayPixels[0];
    EXPECT_EQ(placed.origin, (IntPoint{trunc(frame.apexX), trunc(frame.apexY)}));
    // The label cell spans four characters of 10 pixels, so it is 40 wide and 20 high from its
    // origin.
    EXPECT_EQ(placed.dest, (IntPoint{placed.origin.x + 40, placed.origin.y + 20}));
    // The line's destination, weights 0, 100, 0, lands on the lower-right vertex.
    EXPECT_EQ(drawn.overlayPixels[1].dest, (IntPoint{trunc(frame.rightX), trunc(frame.rightY)}));
}

TEST(Thumbnail, SmallerFontsHalfSymbolsNoLegendAndTheDocumentUntouched)
{
    const ThumbnailDocument thumb;
    RecordingCanvas canvas(240, 184, 96);
    drawThumbnail(*thumb.doc, canvas, 240, 184);
    thumb.expectUntouched();

    std::vector<int> createdHeights;
    for (const Call &c : canvas.callsOf(Op::CreatedFont))
        createdHeights.push_back(c.args[0]);
    // Numbers 9 / 4 = 2 points, titles 9 / 2 = 4 points, the label 12 / 3 = 4 points, at 96 dpi.
    EXPECT_NE(std::find(createdHeights.begin(), createdHeights.end(), -3), createdHeights.end());
    EXPECT_NE(std::find(createdHeights.begin(), createdHeights.end(), -5), createdHeights.end());
    EXPECT_EQ(canvas.callsOf(Op::CreatedFont).back().text, QStringLiteral("Arial")); // the overlay was drawn
    const auto texts = canvas.texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back().text, QString(QChar(109))); // the sample, drawn although hidden in the document
    EXPECT_EQ(texts.back().fontHeight, fontPixelHeight(6, 96));
    // The one polyline is the diagram outline, so no legend frame was drawn.
    EXPECT_TRUE(canvas.callsOf(Op::Polyline).size() == 1u); // the outline only: no legend frame
}
