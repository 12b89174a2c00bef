// A classification template's fields filled in light colours under the grid and the samples, on
// every drawing of the document, and only while the document says so.

#include "core/document_fixture.h"
#include "core/template_commands.h"
#include "core/template_fixture.h"
#include "files/document_file.h"
#include "gui_test_main.h"
#include "render/document_drawing.h"
#include "render/field_fill_drawing.h"
#include "render/qpainter_canvas.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <set>

using namespace quarvel;
using namespace quarvel::test;

namespace {

QRgb rgbOf(ColorRef c)
{
    return qRgb(redOf(c), greenOf(c), blueOf(c));
}

// The document is written to memory and returned as bytes, so that the state before and after
// drawing can be compared exactly. The changed-text list is not checked.
std::string bytesOf(const Document &doc)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    std::vector<ChangedText> changes;
    EXPECT_TRUE(writeDocument(doc, buffer, changes));
    return buffer.data().toStdString();
}

// Sand, silt and clay in data columns 1 to 3, the soil template applied with its fields filled.
std::unique_ptr<Document> soilDocument()
{
    // The sixth column holds the sample names a and b. The first sample, with clay 40, falls in
    // the loam field.
    auto doc = documentWith({{"A", "30", "30", "40", "", "a"}, {"A", "10", "20", "70", "", "b"}});
    TemplateApplyOptions options;
    options.columns = {1, 2, 3, 0};
    EXPECT_TRUE(undoable::applyTemplate(*doc, soilTemplate(), options));
    doc->diagramSettings.drawLegend = 0;
    // Cleared here so that the test can show that drawing does not set it again.
    doc->modified = false;
    return doc;
}

// Only the picture's background and what lies on it.
RenderFlags fillOnly()
{
    RenderFlags flags;
    flags.hidePoints = true;
    flags.hideOverlay = true;
    return flags;
}

struct Picture
{
    QImage image;
    DrawnDiagram drawn;
    // The template point is turned into weights for the given triangle and axis direction, then
    // into a pixel, whose coordinates are truncated to read the image.
    QRgb at(const DiagramLayout &layout, TemplateTriangle triangle, const TemplatePoint &p, bool clockwise = true) const
    {
        const std::array<double, 3> w = templatePointWeights(p, triangle, clockwise);
        const PointF pixel = layout.weightsToPixel(static_cast<float>(w[0]), static_cast<float>(w[1]), static_cast<float>(w[2]));
        return image.pixel(static_cast<int>(pixel.x), static_cast<int>(pixel.y));
    }
};

Picture draw(const Document &doc, RenderFlags flags = fillOnly(), int width = 800)
{
    Picture picture{QImage(width, imageHeightFor(width), QImage::Format_ARGB32_Premultiplied), {}};
    picture.image.fill(Qt::white);
    QPainterCanvas canvas(picture.image);
    picture.drawn = drawDocument(doc, canvas, width, imageHeightFor(width), flags);
    return picture;
}

// A point inside each field of the soil template, off the grid lines, its line and its names.
const TemplatePoint kInsideClay{13, 14, 73};
const TemplatePoint kInsideLoam{57, 8, 35};
const TemplatePoint kInsideSilt{7, 78, 15};

} // namespace

TEST(FieldFill, EachFieldShowsInItsLightColourAndDrawingLeavesTheDocumentAlone)
{
    auto doc = soilDocument();
    const std::string before = bytesOf(*doc);
    const int commands = doc->history.count();

    const Picture filled = draw(*doc);
    const DiagramLayout &layout = filled.drawn.layout;
    const TemplateTriangle upper = TemplateTriangle::Upper;
    // Fill colours are indexed by field, and clay, loam and silt are fields 0, 1 and 2 of the soil
    // template.
    EXPECT_EQ(filled.at(layout, upper, kInsideClay), rgbOf(fieldFillColor(0)));
    EXPECT_EQ(filled.at(layout, upper, kInsideLoam), rgbOf(fieldFillColor(1)));
    EXPECT_EQ(filled.at(layout, upper, kInsideSilt), rgbOf(fieldFillColor(2)));
    // Light and apart: each channel well above the middle, no two fields alike.
    std::set<ColorRef> colours;
    // Twelve fill colours are checked: each has its lowest channel from 160 to 254, so it is light
    // but not white, and no two are equal.
    for (int i = 0; i < 12; ++i) {
        const ColorRef c = fieldFillColor(i);
        EXPECT_GE(std::min({redOf(c), greenOf(c), blueOf(c)}), 160) << i;
        EXPECT_LT(std::min({redOf(c), greenOf(c), blueOf(c)}), 255) << i;
        colours.insert(c);
    }
    EXPECT_EQ(colours.size(), 12u);
    // Outside the triangle the picture stays white.
    EXPECT_EQ(filled.image.pixel(2, 2), qRgb(255, 255, 255));

    // Drawing twice must leave the file bytes, the modified flag and the undo history exactly as
    // they were.
    EXPECT_EQ(bytesOf(*doc), before) << "drawing changes nothing the file keeps";
    EXPECT_FALSE(doc->modified);
    EXPECT_EQ(doc->history.count(), commands);

    ASSERT_TRUE(undoable::setFieldsFilled(*doc, false));
    const Picture plain = draw(*doc);
    // The layout of the filled picture is used again, because turning the fill off leaves the
    // layout unchanged. The loam point must now be white.
    EXPECT_EQ(plain.at(layout, upper, kInsideLoam), qRgb(255, 255, 255));
    doc->history.undo();
    ASSERT_TRUE(undoable::removeTemplate(*doc));
    // After undo, the fill is on again, and removing the template must still leave the loam point
    // unfilled.
    EXPECT_EQ(draw(*doc).at(layout, upper, kInsideLoam), qRgb(255, 255, 255));
}

TEST(FieldFill, SamplesAndGridLieOnTopOfIt)
{
    auto doc = soilDocument();
    RenderFlags flags;
    flags.hideOverlay = true;
    const Picture picture = draw(*doc, flags);
    // The first sample, clay 40, in the loam field: its symbol is drawn over the fill.
    const Sample sample = doc->samples[0];
    const IntPoint at = DiagramFrame(picture.drawn.layout, true)
                            .upperSamplePixel(sample.percents[BottomAxis], sample.percents[LeftAxis], sample.percents[RightAxis]);
    int symbolPixels = 0;
    // A 7×7 square around the sample is searched for pixels that are neither loam fill nor white.
    // More than five such pixels mean the symbol lies over the fill.
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            const QRgb p = picture.image.pixel(at.x + dx, at.y + dy);
            symbolPixels += p != rgbOf(fieldFillColor(1)) && p != qRgb(255, 255, 255);
        }
    }
    EXPECT_GT(symbolPixels, 5);
}

TEST(FieldFill, TheThumbnailShowsItToo)
{
    auto doc = soilDocument();
    QImage image(300, 230, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    drawThumbnail(*doc, image);
    DiagramSettings settings = doc->diagramSettings;
    // The thumbnail is laid out here with adjustToWindow off, for the 300×230 image, so that
    // template points can be found on it.
    settings.adjustToWindow = 0;
    const DiagramLayout layout = layoutDiagram(settings, doc->clipCorners, 300, 230);
    const Picture picture{image, {}};
    EXPECT_EQ(picture.at(layout, TemplateTriangle::Upper, kInsideLoam), rgbOf(fieldFillColor(1)));
}

TEST(FieldFill, InTheSubtriangleViewItIsCutToTheQuadrilateral)
{
    auto doc = soilDocument();
    // A fill pixel counts as near when any pixel of its 3×3 neighbourhood is inside the clip
    // quadrilateral; otherwise it counts as beyond.
    const auto fillPixels = [](const Picture &picture, const DiagramFrame &frame) {
        std::array<int, 2> counts{}; // near the quadrilateral, beyond it
        std::set<QRgb> fills;
        for (int i = 0; i < 3; ++i)
            fills.insert(rgbOf(fieldFillColor(i)));
        for (int y = 0; y < picture.image.height(); ++y) {
            for (int x = 0; x < picture.image.width(); ++x) {
                if (!fills.count(picture.image.pixel(x, y)))
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx)
                        near |= frame.insideClip(static_cast<float>(x + dx), static_cast<float>(y + dy));
                }
                ++counts[near ? 0 : 1];
            }
        }
        return counts;
    };
    const Picture whole = draw(*doc, fillOnly(), 500);
    const DiagramFrame wholeFrame(whole.drawn.layout, true);
    // In the full view, more than 1000 fill pixels lie beyond the quadrilateral. This proves the
    // subtriangle check below has fill to remove.
    EXPECT_GT(fillPixels(whole, wholeFrame)[1], 1000) << "the whole triangle reaches beyond the quadrilateral";

    doc->diagramSettings.fullTriangle = 0;
    const Picture cut = draw(*doc, fillOnly(), 500);
    const std::array<int, 2> counts = fillPixels(cut, DiagramFrame(cut.drawn.layout, true));
    EXPECT_GT(counts[0], 1000);
    EXPECT_EQ(counts[1], 0);
}

TEST(FieldFill, ALowerFieldLiesWhereItsLowerSamplesAreInEitherDirection)
{
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counterclockwise");
        // Q, A, P, F in data columns 1 to 4: foid-rich (F 71) and in the unnamed field (P 67).
        auto doc = documentWith({{"R", "", "17", "12", "71", "foid"}, {"R", "", "12", "67", "21", "nameless"}});
        doc->diagramSettings.clockwise = clockwise ? 1 : 0;
        doc->diagramSettings.drawLegend = 0;
        TemplateApplyOptions options;
        // The diamond template is applied to the data columns in this order. The classifier then
        // puts the two samples in fields 2 and 4.
        options.columns = {2, 3, 1, 4};
        ASSERT_TRUE(undoable::applyTemplate(*doc, diamondTemplate(), options));
        ASSERT_EQ(doc->samples.size(), 2);
        ASSERT_EQ(doc->appliedTemplate->classifier->classifySamples(doc->samples), (std::vector<std::int16_t>{2, 4}));

        const Picture picture = draw(*doc);
        ASSERT_TRUE(picture.drawn.layout.diamond);
        const DiagramFrame frame(picture.drawn.layout, clockwise);
        const auto pixelOf = [&](const Sample &s) {
            return frame.lowerSamplePixel(s.percents[BottomAxis], s.percents[RightAxis], s.percents[DownAxis]);
        };
        const IntPoint foid = pixelOf(doc->samples[0]);
        const IntPoint nameless = pixelOf(doc->samples[1]);
        // The foid sample lies in field 2 of the lower triangle and shows that field's fill in
        // both axis directions.
        EXPECT_EQ(picture.image.pixel(foid.x, foid.y), rgbOf(fieldFillColor(2)));
        EXPECT_EQ(picture.image.pixel(nameless.x, nameless.y), qRgb(255, 255, 255)) << "an unnamed field is not filled";
        // The upper triangle is filled too, and as a triangle the diagram leaves the lower fields out.
        EXPECT_EQ(picture.at(picture.drawn.layout, TemplateTriangle::Upper, {13, 14, 73}, clockwise), rgbOf(fieldFillColor(0)));
        EXPECT_EQ(picture.at(picture.drawn.layout, TemplateTriangle::Lower, {46, 38, 16}, clockwise), rgbOf(fieldFillColor(3)));
        // diagramKind 1 draws a plain triangle instead of the diamond, so neither lower field's
        // colour, 2 or 3, may appear anywhere.
        doc->diagramSettings.diagramKind = 1;
        const Picture triangle = draw(*doc);
        ASSERT_FALSE(triangle.drawn.layout.diamond);
        int lowerPixels = 0;
        for (int y = 0; y < triangle.image.height(); ++y) {
            for (int x = 0; x < triangle.image.width(); ++x) {
                const QRgb p = triangle.image.pixel(x, y);
                lowerPixels += p == rgbOf(fieldFillColor(2)) || p == rgbOf(fieldFillColor(3));
            }
        }
        EXPECT_EQ(lowerPixels, 0);
    }
}
