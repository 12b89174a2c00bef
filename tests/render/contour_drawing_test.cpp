#include "core/contours.h"
#include "core/document.h"
#include "gui_test_main.h"
#include "render/contour_drawing.h"
#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <random>

using namespace quarvel;

namespace {

constexpr ColorRef kRed = 0x0000FF; // as the groups keep colours: red in the low byte

// Two groups of 1,500 logistic-normal samples each around different centres, group A red and B
// blue, samples hidden so that only contours and means reach the picture.
std::unique_ptr<Document> twoGroups()
{
    auto doc = std::make_unique<Document>(UserLocale::point());
    std::mt19937 random(11);
    std::normal_distribution<double> normal;
    doc->table.setRowCount(3002);
    int row = 1;
    for (const auto &[name, c0, c1] : {std::tuple{"A", 0.3, -0.2}, std::tuple{"B", -0.8, 0.6}}) {
        for (int i = 0; i < 1500; ++i) {
            const Composition parts = compositionOfIlr({c0 + 0.3 * normal(random), c1 + 0.25 * normal(random)});
            doc->table.setCell(row, 1, QString::fromLatin1(name));
            for (int k = 0; k < 3; ++k)
                doc->table.setCell(row, k + 2, QString::number(parts[static_cast<std::size_t>(k)], 'f', 4));
            ++row;
        }
    }
    doc->buildGroups();
    doc->groupList.group(0).color = kRed;
    doc->groupList.group(1).color = 0xFF0000;
    doc->evaluateSamples();
    doc->diagramSettings.hidePoints = 1;
    doc->diagramSettings.drawLegend = 0;
    doc->contours.on = true;
    return doc;
}

struct Drawn
{
    QImage image;
    DiagramLayout layout;
};

Drawn draw(const Document &doc, bool thumbnail = false)
{
    Drawn d{QImage(500, imageHeightFor(500), QImage::Format_ARGB32_Premultiplied), {}};
    d.image.fill(Qt::white);
    QPainterCanvas canvas(d.image);
    if (thumbnail)
        drawThumbnail(doc, canvas, d.image.width(), d.image.height());
    else
        d.layout = drawDocument(doc, canvas, d.image.width(), d.image.height()).layout;
    return d;
}

std::vector<QPoint> pixelsOf(const QImage &image, QRgb colour)
{
    std::vector<QPoint> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                found.emplace_back(x, y);
    return found;
}

} // namespace

// Each group's lines lie where its contours say, in its own colour, inside the triangle; with the
// contours off the picture has none of them.
TEST(ContourPicture, EachGroupsContoursInItsColourWhereTheEstimateLiesThem)
{
    auto doc = twoGroups();
    const Drawn on = draw(*doc);
    const std::vector<QPoint> red = pixelsOf(on.image, qRgb(255, 0, 0));
    const std::vector<QPoint> blue = pixelsOf(on.image, qRgb(0, 0, 255));
    ASSERT_GT(red.size(), 100u);
    ASSERT_GT(blue.size(), 100u);

    const DiagramFrame frame(on.layout, doc->diagramSettings.clockwise == 1);
    const auto groups = contoursForSamples(doc->samples, doc->contours);
    ASSERT_EQ(groups.size(), 2u);
    // Every red pixel is within two pixels of a point of group A's lines, and inside the triangle.
    std::vector<PointF> lineA;
    for (const ContourLevel &level : groups[0].contours.levels)
        for (const auto &line : level.lines)
            for (const Composition &c : line)
                lineA.push_back(compositionPixel(frame, Triangle::Upper, c));
    int far = 0;
    for (const QPoint &p : red) {
        EXPECT_TRUE(frame.insideDiagram(static_cast<float>(p.x()), static_cast<float>(p.y())));
        const bool near = std::any_of(lineA.begin(), lineA.end(), [&](PointF q) {
            return std::hypot(q.x - static_cast<float>(p.x()), q.y - static_cast<float>(p.y())) < 2.5f;
        });
        far += near ? 0 : 1;
    }
    EXPECT_EQ(far, 0);

    doc->contours.on = false;
    const Drawn off = draw(*doc);
    EXPECT_TRUE(pixelsOf(off.image, qRgb(255, 0, 0)).empty());
    EXPECT_TRUE(pixelsOf(off.image, qRgb(0, 0, 255)).empty());
}

// The mean is a circled cross centred on the closed geometric mean; the thumbnail shows the
// contours too.
TEST(ContourPicture, MeanMarkedAndThumbnailShowsContours)
{
    auto doc = twoGroups();
    doc->contours.showMean = true;
    doc->contours.shares = {50};
    const Drawn d = draw(*doc);
    const DiagramFrame frame(d.layout, doc->diagramSettings.clockwise == 1);
    const auto groups = contoursForSamples(doc->samples, doc->contours);
    const IntPoint centre = truncated(compositionPixel(frame, Triangle::Upper, *groups[0].contours.mean));
    EXPECT_EQ(d.image.pixel(centre.x, centre.y), qRgb(255, 0, 0));
    EXPECT_EQ(d.image.pixel(centre.x + 2, centre.y), qRgb(255, 0, 0));
    EXPECT_EQ(d.image.pixel(centre.x, centre.y - 2), qRgb(255, 0, 0));

    const Drawn thumb = draw(*doc, true);
    EXPECT_FALSE(pixelsOf(thumb.image, qRgb(255, 0, 0)).empty());
}

// In the subtriangle view the contours are cut like the samples: nothing outside the
// quadrilateral.
TEST(ContourPicture, SubtriangleViewCutsTheContours)
{
    auto doc = twoGroups();
    doc->diagramSettings.fullTriangle = 0;
    // A quadrilateral of about 16 points around group A's mean, so that its contours cross the
    // border. Weights: lower-left vertex (bottom), lower-right (right), apex (left).
    const Composition m = *contoursForSamples(doc->samples, doc->contours)[0].contours.mean;
    const float b = static_cast<float>(m[0]), l = static_cast<float>(m[1]), r = static_cast<float>(m[2]);
    doc->clipCorners = {{{b + 6, r - 14, l + 8}, {b + 14, r - 6, l - 8}, {b - 6, r + 14, l - 8}, {b - 14, r + 6, l + 8}}};
    const Drawn d = draw(*doc);
    const DiagramFrame frame(d.layout, doc->diagramSettings.clockwise == 1);
    int drawn = 0;
    for (const QRgb colour : {qRgb(255, 0, 0), qRgb(0, 0, 255)}) {
        for (const QPoint &p : pixelsOf(d.image, colour)) {
            ++drawn;
            // The pen is a pixel wide: a pixel beside the border still belongs to a line on it.
            const bool near = frame.insideClip(static_cast<float>(p.x()), static_cast<float>(p.y())) ||
                              frame.insideClip(static_cast<float>(p.x() - 1), static_cast<float>(p.y())) ||
                              frame.insideClip(static_cast<float>(p.x()), static_cast<float>(p.y() - 1)) ||
                              frame.insideClip(static_cast<float>(p.x() + 1), static_cast<float>(p.y())) ||
                              frame.insideClip(static_cast<float>(p.x()), static_cast<float>(p.y() + 1));
            EXPECT_TRUE(near) << p.x() << "," << p.y();
        }
    }
    EXPECT_GT(drawn, 0);
}

// Over the density view a line keeps a white edge on each side, so that a group's colour does not
// drown in the colour map; over plain symbols it is drawn as before, without an edge.
TEST(ContourPicture, OverTheDensityEachLineHasAWhiteEdge)
{
    auto doc = twoGroups();
    doc->density.view = DensitySettings::View::InsteadOfSymbols;
    doc->density.colorBar = false;
    const Drawn d = draw(*doc);
    const std::vector<QPoint> red = pixelsOf(d.image, qRgb(255, 0, 0));
    ASSERT_GT(red.size(), 100u);
    // Inside the densest bins nothing else is white: a white pixel next to a red one is the edge.
    int edged = 0;
    for (const QPoint &p : red) {
        bool white = false;
        for (int dy = -2; dy <= 2 && !white; ++dy)
            for (int dx = -2; dx <= 2 && !white; ++dx)
                white = d.image.valid(p.x() + dx, p.y() + dy) && d.image.pixel(p.x() + dx, p.y() + dy) == qRgb(255, 255, 255);
        edged += white ? 1 : 0;
    }
    EXPECT_GT(edged, static_cast<int>(red.size()) * 9 / 10);

    doc->density.view = DensitySettings::View::Off;
    const std::size_t plain = pixelsOf(draw(*doc).image, qRgb(255, 0, 0)).size();
    EXPECT_GT(red.size(), plain * 3 / 2) << "the line is wider over the density";
}
