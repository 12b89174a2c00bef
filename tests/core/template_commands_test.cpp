// Applying a classification template to a document and what follows from it, each as one step
// on the document's history that Undo takes back whole.

#include "core/template_commands.h"
#include "core/saved_bytes.h"

#include "core/document_fixture.h"
#include "core/group_rows.h"
#include "core/template_fixture.h"
#include "files/document_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quarvel {
namespace {

using test::savedBytes;

// Clay in data column 1, sand in 2, silt in 3 (the titles still the new document's); the last row
// is no sample. A user's overlay line, selected; the overlay look set apart from the defaults.
std::unique_ptr<Document> soilDocument()
{
    // Each row is a group label, four data columns and a sample label; the fourth data column is
    // empty, and row 4's "x" is no number, so that row yields no sample.
    auto doc = test::documentWith({{"G1", "60", "20", "20", "", "s1"},
                                   {"G2", "10", "70", "20", "", "s2"},
                                   {"g1", "10", "10", "80", "", "s3"},
                                   {"G2", "x", "1", "", "", "s4"}});
    // The overlay pen and font differ from the defaults so the tests can tell that template lines
    // and names take the document's overlay look.
    doc->diagramSettings.overlayPenColor = rgbColor(0, 0, 192);
    doc->diagramSettings.overlayTextFont = FontSpec::make("Times New Roman", 14);
    doc->diagramSettings.overlayTextFont.color = rgbColor(128, 0, 0);
    OverlayObject line;
    line.ternOrigin = {10, 20, 70};
    line.ternDest = {50, 30, 20};
    doc->overlayList.push_back(line);
    doc->selectedOverlay = 0;
    // Group 0 is made red so undoing a grouping can be shown to bring the group back with its
    // colour.
    doc->groupList.group(0).color = rgbColor(255, 0, 0);
    doc->updateTriangle();
    // Cleared so that a step can be seen to set it and its undo to clear it again.
    doc->modified = false;
    return doc;
}

TemplateApplyOptions soilColumns(bool fill = false)
{
    TemplateApplyOptions options;
    // Indexed by template vertex: vertex 0 takes data column 2, vertex 1 column 3, vertex 2 column
    // 1, and 0 leaves the down vertex without a column.
    options.columns = {2, 3, 1, 0}; // sand, silt, clay
    options.fillFields = fill;
    return options;
}

std::array<float, 4> percentsOf(const Document &doc, int sample)
{
    // A sample's percents, indexed by axis.
    return doc.samples[sample].percents;
}

int countKind(const std::vector<OverlayObject> &objects, OverlayKind kind)
{
    return static_cast<int>(std::count_if(objects.begin(), objects.end(), [kind](const OverlayObject &o) { return o.kind == kind; }));
}

TEST(ApplyTemplate, SetsKindAxesTitlesOverlayAndTemplateInOneStepThatUndoTakesBackWhole)
{
    auto doc = soilDocument();
    const auto definition = test::soilTemplate();
    // The saved file's bytes serve as a snapshot of the whole document, so undo can be checked to
    // restore everything.
    const QByteArray bytesBefore = savedBytes(*doc);
    const std::array<float, 4> percentsBefore = percentsOf(*doc, 0);

    // It returns true when it changes the document and records one history step.
    ASSERT_TRUE(undoable::applyTemplate(*doc, definition, soilColumns()));
    EXPECT_EQ(doc->history.count(), 1);
    EXPECT_EQ(doc->history.undoText(), undoable::kApplyTemplateName);
    EXPECT_TRUE(doc->modified);

    // Sand on the bottom-left vertex (bottom axis), silt on the bottom-right (right axis), clay at
    // the apex (left axis); the column left over keeps the down axis.
    EXPECT_EQ(doc->diagramSettings.columnAxis, (std::array<std::int32_t, 4>{LeftAxis, BottomAxis, RightAxis, DownAxis}));
    EXPECT_EQ(doc->diagramSettings.diagramKind, 1) << "Force triangle";
    const QStringList titles{doc->dataSettings.title(1), doc->dataSettings.title(2), doc->dataSettings.title(3),
                             doc->dataSettings.title(4)};
    // Mapped columns take the vertex names; column 4, mapped to none, reads Down.
    EXPECT_EQ(titles, (QStringList{"Clay", "Sand", "Silt", "Down"}));
    // Row 0 of the grid holds the titles, and data column c sits in grid column c + 1, after the
    // group label column.
    for (int c = 1; c <= 4; ++c)
        EXPECT_EQ(doc->table.cell(0, c + 1), titles[c - 1]) << "the grid's title row follows";

    // 10 field edges less the 2 shared ones, 2 dashed pieces, 3 names; the user's line went.
    EXPECT_EQ(doc->overlayList.size(), 13u);
    // The selection is reset because the selected user line was replaced.
    EXPECT_EQ(doc->selectedOverlay, -1);
    EXPECT_EQ(countKind(doc->overlayList, OverlayKind::Line), 10);
    // Lines take the overlay pen colour at width 1; the other objects, the names, take the overlay
    // font and its colour.
    for (const OverlayObject &o : doc->overlayList) {
        if (o.kind == OverlayKind::Line) {
            EXPECT_EQ(o.color, rgbColor(0, 0, 192));
            EXPECT_EQ(o.width, 1);
        } else {
            EXPECT_EQ(o.fontName, QStringLiteral("Times New Roman"));
            EXPECT_EQ(o.fontSize, 14);
            EXPECT_EQ(o.color, rgbColor(128, 0, 0));
        }
    }
    // Line style 1 marks the two dashed pieces.
    EXPECT_EQ(std::count_if(doc->overlayList.begin(), doc->overlayList.end(), [](const OverlayObject &o) { return o.lineStyle == 1; }), 2);

    ASSERT_TRUE(doc->appliedTemplate);
    EXPECT_EQ(*doc->appliedTemplate->definition, *definition);
    EXPECT_EQ(doc->appliedTemplate->columns, (std::array<std::int32_t, 4>{2, 3, 1, 0}));
    EXPECT_FALSE(doc->appliedTemplate->fillFields);
    // Evaluated on the new axes: clay 60 stands on the left axis now.
    EXPECT_EQ(percentsOf(*doc, 0), (std::array<float, 4>{20, 60, 20, 0}));
    // One field index per sample, three because row 4 is no sample; each sample falls in a
    // different field.
    EXPECT_EQ(doc->appliedTemplate->classifier->classifySamples(doc->samples), (std::vector<std::int16_t>{0, 1, 2}));
    const QByteArray bytesAfter = savedBytes(*doc);
    EXPECT_NE(bytesAfter, bytesBefore);

    // Two rounds show that undo and redo can be repeated and restore the same bytes each time.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doc->history.undo();
        EXPECT_EQ(savedBytes(*doc), bytesBefore);
        EXPECT_FALSE(doc->appliedTemplate);
        EXPECT_EQ(doc->selectedOverlay, 0);
        EXPECT_EQ(doc->table.cell(0, 2), QStringLiteral("Bottom"));
        EXPECT_EQ(percentsOf(*doc, 0), percentsBefore);
        // Undo also gives back the unmodified flag the document had before the step.
        EXPECT_FALSE(doc->modified);
        doc->history.redo();
        EXPECT_EQ(savedBytes(*doc), bytesAfter);
        EXPECT_TRUE(doc->appliedTemplate);
    }

    // Applied again over itself, keeping the overlay: one more step, and its undo gives the first
    // application back.
    TemplateApplyOptions again = soilColumns(true);
    // Keeping the overlay adds the template's 13 objects after the 13 already there, 26 in all;
    // fillFields true makes this a change even though definition and columns are equal.
    again.replaceOverlay = false;
    ASSERT_TRUE(undoable::applyTemplate(*doc, definition, again));
    EXPECT_EQ(doc->history.count(), 2);
    EXPECT_EQ(doc->overlayList.size(), 26u);
    EXPECT_TRUE(doc->appliedTemplate->fillFields);
    doc->history.undo();
    // Undoing the second application restores the first one exactly, fillFields false included.
    EXPECT_EQ(savedBytes(*doc), bytesAfter);
    EXPECT_FALSE(doc->appliedTemplate->fillFields);
}

TEST(ApplyTemplate, TheSameApplicationAgainChangesNothingAndIsNotKept)
{
    auto doc = soilDocument();
    ASSERT_TRUE(undoable::applyTemplate(*doc, test::soilTemplate(), soilColumns()));
    // An equal definition with the same options changes nothing, so no step is recorded and false
    // comes back.
    EXPECT_FALSE(undoable::applyTemplate(*doc, test::soilTemplate(), soilColumns())) << "an equal definition";
    EXPECT_EQ(doc->history.count(), 1);
}

TEST(ApplyTemplate, KeepsTheUsersOverlayInFrontWhenNotReplacing)
{
    auto doc = soilDocument();
    TemplateApplyOptions options = soilColumns();
    options.replaceOverlay = false;
    options.useTemplateTitles = false;
    ASSERT_TRUE(undoable::applyTemplate(*doc, test::soilTemplate(), options));
    // The user's line stays first, in front of the 13 template objects, so the selection at 0
    // still points at it.
    ASSERT_EQ(doc->overlayList.size(), 14u);
    EXPECT_EQ(doc->overlayList[0].ternOrigin, (Weights{10, 20, 70}));
    EXPECT_EQ(doc->selectedOverlay, 0);
    // With useTemplateTitles false, both the data settings and the grid's title row keep Bottom.
    EXPECT_EQ(doc->dataSettings.title(1), QStringLiteral("Bottom")) << "titles left alone";
    EXPECT_EQ(doc->table.cell(0, 2), QStringLiteral("Bottom"));
}

TEST(ApplyTemplate, EachMappedColumnLandsOnItsVertexAxisAndTheOthersKeepTheAxesLeft)
{
    struct Case
    {
        bool diamond;
        std::array<std::int32_t, 4> columns;
        std::array<std::int32_t, 4> columnAxis;
        int diagramKind;
    };
    // Vertex 0 maps to the bottom axis, 1 to the right, 2 to the left and 3 to the down axis, and
    // an unmapped column takes the axis left over. For {4, 1, 2, 0}, column 4 gets bottom, 1
    // right, 2 left, and column 3 the remaining down axis, giving {Right, Left, Down, Bottom} by
    // column.
    const Case cases[] = {
        {false, {1, 2, 3, 0}, {BottomAxis, RightAxis, LeftAxis, DownAxis}, 1},
        {false, {4, 1, 2, 0}, {RightAxis, LeftAxis, DownAxis, BottomAxis}, 1},
        {false, {3, 4, 2, 0}, {DownAxis, LeftAxis, BottomAxis, RightAxis}, 1},
        {true, {1, 2, 3, 4}, {BottomAxis, RightAxis, LeftAxis, DownAxis}, 2},
        {true, {4, 3, 2, 1}, {DownAxis, LeftAxis, RightAxis, BottomAxis}, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.columns[0] << c.columns[1] << c.columns[2] << c.columns[3]);
        auto doc = soilDocument();
        TemplateApplyOptions options;
        options.columns = c.columns;
        ASSERT_TRUE(undoable::applyTemplate(*doc, c.diamond ? test::diamondTemplate() : test::soilTemplate(), options));
        EXPECT_EQ(doc->diagramSettings.columnAxis, c.columnAxis);
        // A triangle template sets diagram kind 1, a diamond 2.
        EXPECT_EQ(doc->diagramSettings.diagramKind, c.diagramKind);
    }
}

TEST(ApplyTemplate, ColumnsThatAreNoChoiceLeaveTheDocumentAlone)
{
    struct Case
    {
        const char *name;
        bool diamond;
        std::array<std::int32_t, 4> columns;
    };
    // Each case breaks a rule: a triangle needs its three vertices given distinct columns from 1
    // to 4, a diamond all four.
    const Case cases[] = {
        {"a vertex without a column", false, {0, 2, 3, 0}},
        {"a column twice", false, {1, 1, 2, 0}},
        {"no such column", false, {1, 2, 5, 0}},
        {"a negative column", false, {-1, 2, 3, 0}},
        {"a diamond without its down column", true, {1, 2, 3, 0}},
        {"a diamond with a column twice", true, {1, 2, 3, 3}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto doc = soilDocument();
        // The saved bytes show that the refused application left no trace.
        const QByteArray before = savedBytes(*doc);
        TemplateApplyOptions options;
        options.columns = c.columns;
        EXPECT_FALSE(undoable::applyTemplate(*doc, c.diamond ? test::diamondTemplate() : test::soilTemplate(), options));
        EXPECT_EQ(doc->history.count(), 0);
        EXPECT_FALSE(doc->modified);
        EXPECT_FALSE(doc->appliedTemplate);
        EXPECT_EQ(savedBytes(*doc), before);
    }
    auto doc = soilDocument();
    // A null definition is refused too.
    EXPECT_FALSE(undoable::applyTemplate(*doc, nullptr, soilColumns())) << "no template";

    // A triangle has no down vertex: a column given for it is not kept.
    TemplateApplyOptions options = soilColumns();
    // The column given for the triangle's missing down vertex is dropped and stored as 0.
    options.columns[DownVertex] = 4;
    ASSERT_TRUE(undoable::applyTemplate(*doc, test::soilTemplate(), options));
    EXPECT_EQ(doc->appliedTemplate->columns[DownVertex], 0);
}

// Where a drawing puts a sample of this composition in the template's vertex order.
IntPoint samplePixel(const DiagramFrame &frame, TemplateTriangle triangle, const TemplatePoint &p)
{
    // Bottom-left is the bottom axis, bottom-right the right axis, the apex the left axis.
    if (triangle == TemplateTriangle::Upper)
        return frame.upperSamplePixel(static_cast<float>(p[0]), static_cast<float>(p[2]), static_cast<float>(p[1]));
    // A lower-triangle point passes its weights in template order, while an upper one swaps the
    // last two.
    return frame.lowerSamplePixel(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

IntPoint overlayPixel(const DiagramLayout &layout, const Weights &w)
{
    // Maps an overlay end's ternary weights to a pixel of the same layout.
    return weightsToFramePixel(layout, w[0], w[1], w[2]);
}

// Both conversions truncate to whole pixels.
bool near(IntPoint a, IntPoint b, int tolerance = 1)
{
    // The tolerance applies to x and y separately, a square of side 2 × tolerance + 1 around b.
    return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

TEST(TemplateOverlay, EveryCornerAndNameLandsWhereASampleOfItsCompositionDoes)
{
    const auto definition = test::diamondTemplate();
    // The drawing direction mirrors the diagram, so each check runs for both.
    for (const bool clockwise : {true, false}) {
        SCOPED_TRACE(clockwise ? "clockwise" : "counterclockwise");
        DiagramSettings settings = DiagramSettings::defaults();
        settings.diagramKind = 2;
        settings.clockwise = clockwise ? 1 : 0;
        const DiagramLayout layout = layoutDiagram(settings, kDefaultClipCorners, 900, 700);
        const DiagramFrame frame(layout, clockwise);

        // Without a layout, the overlay is built from the template and the settings alone.
        const std::vector<OverlayObject> objects = templateOverlay(*definition, settings);
        std::vector<IntPoint> ends;
        for (const OverlayObject &o : objects) {
            if (o.kind == OverlayKind::Line) {
                ends.push_back(overlayPixel(layout, o.ternOrigin));
                ends.push_back(overlayPixel(layout, o.ternDest));
            }
        }
        // Every corner of every field polygon, in either triangle, must be within a pixel of some
        // line end.
        for (const TemplateField &field : definition->fields) {
            for (const TemplatePoint &p : field.polygon) {
                const IntPoint sample = samplePixel(frame, field.triangle, p);
                EXPECT_TRUE(std::any_of(ends.begin(), ends.end(), [&](IntPoint e) { return near(e, sample); }))
                    << field.name.toStdString() << " " << p[0] << "/" << p[1] << "/" << p[2];
            }
        }
        // Without a layout a name starts at its field's label point.
        std::vector<QString> named;
        for (const OverlayObject &o : objects) {
            if (o.kind != OverlayKind::Label)
                continue;
            named.push_back(o.text);
            // A name is traced back to the first field with that text.
            const auto field = std::find_if(definition->fields.begin(), definition->fields.end(),
                                            [&](const TemplateField &f) { return f.name == o.text; });
            ASSERT_NE(field, definition->fields.end());
            EXPECT_TRUE(near(overlayPixel(layout, o.ternOrigin), samplePixel(frame, field->triangle, field->label)));
        }
        // Names come in field order, one per named field.
        EXPECT_EQ(named, (std::vector<QString>{"Quartz-rich", "Feldspar rock", "Foid-rich", "Foid-bearing"}))
            << "the unnamed field gets no name";
        // 8 upper and 10 lower edges, 1 shared above, 2 below and 2 along the base.
        EXPECT_EQ(countKind(objects, OverlayKind::Line), 13);
    }
}

// Every name of the objects, placed on the layout, centred on its field's label point.
void expectNamesCentred(const ClassificationTemplate &definition, std::vector<OverlayObject> objects,
                        const DiagramLayout &layout, const OverlayObject::MeasureLabel &measure, bool clockwise)
{
    // The frame places samples, so each name's centre can be compared with its field's label
    // point.
    const DiagramFrame frame(layout, clockwise);
    int labels = 0;
    for (OverlayObject &o : objects) {
        if (o.kind != OverlayKind::Label)
            continue;
        ++labels;
        // Placing fills pixOrigin and pixDest as the label's box, sized by the measure; their
        // midpoint is the centre checked, within 2 pixels.
        o.place(layout, measure);
        const auto field = std::find_if(definition.fields.begin(), definition.fields.end(),
                                        [&](const TemplateField &f) { return f.name == o.text; });
        ASSERT_NE(field, definition.fields.end());
        const IntPoint centre{(o.pixOrigin.x + o.pixDest.x) / 2, (o.pixOrigin.y + o.pixDest.y) / 2};
        EXPECT_TRUE(near(centre, samplePixel(frame, field->triangle, field->label), 2)) << o.text.toStdString();
    }
    // Every named field has exactly one name among the objects.
    EXPECT_EQ(labels, static_cast<int>(std::count_if(definition.fields.begin(), definition.fields.end(),
                                                     [](const TemplateField &f) { return !f.unnamed; })));
}

TEST(TemplateOverlay, WithALayoutANameIsCentredOnItsLabelPoint)
{
    // A measure that makes every name 40 x 12 pixels, as a canvas would for its font.
    const OverlayObject::MeasureLabel measure = [](const OverlayObject &) { return std::pair{40, 12}; };
    const auto soil = test::soilTemplate();
    DiagramSettings settings = DiagramSettings::defaults();
    settings.clockwise = 0;
    // An 800 by 615 drawing, counterclockwise.
    const DiagramLayout layout = layoutDiagram(settings, kDefaultClipCorners, 800, 615);
    expectNamesCentred(*soil, templateOverlay(*soil, settings, &layout, measure), layout, measure, false);

    // Applied to a triangle's drawing, a diamond is centred for the diamond it makes, which the
    // same picture draws smaller.
    auto doc = soilDocument();
    // The layout is taken from the triangle document before the diamond is applied, and it is
    // passed to applyTemplate.
    const DiagramLayout triangle = layoutDiagram(doc->diagramSettings, doc->clipCorners, 800, 615);
    TemplateApplyOptions options;
    options.columns = {1, 2, 3, 4};
    const auto diamond = test::diamondTemplate();
    ASSERT_TRUE(undoable::applyTemplate(*doc, diamond, options, &triangle, measure));
    const DiagramLayout drawn = layoutDiagram(doc->diagramSettings, doc->clipCorners, 800, 615);
    // The diamond drawn afterwards is under 90% of the triangle's width, yet its names must be
    // centred on the layout as drawn.
    ASSERT_LT(drawn.width, triangle.width * 0.9f);
    expectNamesCentred(*diamond, doc->overlayList, drawn, measure, true);
}

TEST(TemplateOverlay, ALowerSamplesFieldIsDrawnAroundItInEitherDirection)
{
    // findTemplate looks up a shipped template by name and gives either a definition or an error
    // text.
    const TemplateReadResult shipped = findTemplate(QStringLiteral("qapf-plutonic"));
    ASSERT_TRUE(shipped.definition) << shipped.error.toStdString();
    for (const auto &definition : {std::shared_ptr<const ClassificationTemplate>(test::diamondTemplate()), shipped.definition}) {
        for (const bool clockwise : {true, false}) {
            SCOPED_TRACE(testing::Message() << definition->name.toStdString() << (clockwise ? " clockwise" : " counterclockwise"));
            // Q, A, P, F in data columns 1 to 4; one sample above the base, one below.
            auto doc = test::documentWith({{"R", "60", "20", "20", "", "upper"}, {"R", "", "17", "12", "71", "lower"}});
            doc->diagramSettings.clockwise = clockwise ? 1 : 0;
            TemplateApplyOptions options;
            // Vertex 0 takes column 2 (A), vertex 1 column 3 (P), vertex 2 column 1 (Q) and the
            // down vertex column 4 (F).
            options.columns = {2, 3, 1, 4};
            ASSERT_TRUE(undoable::applyTemplate(*doc, definition, options));
            ASSERT_EQ(doc->samples.size(), 2);
            const Sample lower = doc->samples[1];
            ASSERT_EQ(lower.kind, Triangle::Lower);
            // The lower sample must land in one of the lower triangle's fields.
            const std::vector<std::int16_t> fields = doc->appliedTemplate->classifier->classifySamples(doc->samples);
            ASSERT_EQ(fields.size(), 2u);
            ASSERT_GE(fields[1], 0);
            const TemplateField &field = definition->fields[static_cast<std::size_t>(fields[1])];
            EXPECT_EQ(field.triangle, TemplateTriangle::Lower);
            // Only the test diamond's field indexes are known here: 0 above and 2 below.
            if (definition->name == QStringLiteral("tiny-qapf")) {
                EXPECT_EQ(fields, (std::vector<std::int16_t>{0, 2})) << "Quartz-rich above, Foid-rich below";
            }

            // The field's corners are ends of overlay lines, and on the drawing they enclose the
            // sample's pixel.
            const DiagramLayout layout = layoutDiagram(doc->diagramSettings, doc->clipCorners, 900, 700);
            ASSERT_TRUE(layout.diamond);
            const DiagramFrame frame(layout, clockwise);
            // The sample's pixel comes from its bottom, right and down shares, the axes of the
            // lower triangle.
            const IntPoint at =
                frame.lowerSamplePixel(lower.percents[BottomAxis], lower.percents[RightAxis], lower.percents[DownAxis]);
            std::vector<IntPoint> corners;
            for (const TemplatePoint &p : field.polygon) {
                // templatePointWeights turns a corner into overlay weights for the given triangle
                // and direction.
                const std::array<double, 3> w = templatePointWeights(p, field.triangle, clockwise);
                corners.push_back(weightsToFramePixel(layout, static_cast<float>(w[0]), static_cast<float>(w[1]),
                                                      static_cast<float>(w[2])));
                const IntPoint corner = corners.back();
                // Each corner must also be an end of some overlay line.
                EXPECT_TRUE(std::any_of(doc->overlayList.begin(), doc->overlayList.end(), [&](const OverlayObject &o) {
                    return o.kind == OverlayKind::Line
                        && (near(overlayPixel(layout, o.ternOrigin), corner) || near(overlayPixel(layout, o.ternDest), corner));
                }));
            }
            // Even-odd ray casting: each edge that crosses the sample's row to the right of the
            // sample flips the flag, so an odd count means inside.
            bool inside = false;
            // j starts at the last corner, so the first edge closes the polygon.
            for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                const IntPoint a = corners[i], b = corners[j];
                if ((a.y > at.y) != (b.y > at.y) && at.x < (b.x - a.x) * double(at.y - a.y) / (b.y - a.y) + a.x)
                    inside = !inside;
            }
            EXPECT_TRUE(inside) << "sample at " << at.x << "," << at.y;
        }
    }
}

TEST(SuggestTemplateColumns, MatchesTitlesToTheVerticesNamesOnceEach)
{
    struct Case
    {
        const char *name;
        bool diamond;
        std::array<const char *, 4> titles;
        std::array<std::int32_t, 4> columns;
    };
    // Columns come back in vertex order, with 0 for a vertex that no title matches. Titles match
    // regardless of case and spaces, a whole title before a first word, and each column is used
    // once, so four "Sand" titles give column 1 to the sand vertex only.
    const Case cases[] = {
        {"in the template's order", false, {"Sand", "Silt", "Clay", "Down"}, {1, 2, 3, 0}},
        {"in any order and case", false, {"clay", "SAND", "sIlT", ""}, {2, 3, 1, 0}},
        {"by the variable", false, {"silt", "x", "sand", "clay"}, {3, 1, 4, 0}},
        {"by the axis name", false, {"Clay (fine)", "Silt", "Sand", ""}, {3, 2, 1, 0}},
        {"by the title's first word", false, {"Sand (%)", "Silt %", "Clay", ""}, {1, 2, 3, 0}},
        {"spaces ignored", false, {" S and", "Silt", "C lay", ""}, {1, 2, 3, 0}},
        {"a part missing", false, {"Sand", "pH", "Clay", "Bottom"}, {1, 0, 3, 0}},
        {"a column used once", false, {"Sand", "Sand", "Sand", "Sand"}, {1, 0, 0, 0}},
        {"nothing matches", false, {"Bottom", "Left", "Right", "Down"}, {0, 0, 0, 0}},
        {"letters of a diamond", true, {"Q", "A", "P", "F"}, {2, 3, 1, 4}},
        {"a diamond's published names", true, {"F (feldspathoids)", "Q (quartz)", "p", "A (alkali feldspar)"}, {4, 3, 2, 1}},
        {"the first word of a title", true, {"Q", "A (alkali)", "P", "Foid"}, {2, 3, 1, 0}},
        {"a whole title before a first word", false, {"Silt (coarse)", "Silt", "Sand", "Clay"}, {3, 2, 4, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        DataSettings data = DataSettings::defaults();
        for (int i = 0; i < 4; ++i)
            std::strcpy(data.columnTitles[static_cast<std::size_t>(i + 1)].data(), c.titles[static_cast<std::size_t>(i)]);
        EXPECT_EQ(suggestTemplateColumns(c.diamond ? *test::diamondTemplate() : *test::soilTemplate(), data), c.columns);
    }
}

std::vector<QString> groupLabels(const Document &doc)
{
    std::vector<QString> labels;
    // Reads each grid row's group label through sampleGroupColumn, which follows the group column
    // if it was moved.
    for (int r = 1; r <= 4; ++r)
        labels.push_back(doc.table.cell(r, sampleGroupColumn(doc)));
    return labels;
}

TEST(GroupByField, EverySampleRowTakesItsFieldsNameAndUndoGivesLabelsAndGroupsBack)
{
    auto doc = soilDocument();
    // With no template applied there is nothing to group by.
    EXPECT_FALSE(undoable::groupByField(*doc)) << "no template";
    // Without the silt field the third sample is in none.
    ASSERT_TRUE(undoable::applyTemplate(*doc, test::soilTemplate(false), soilColumns()));
    const QByteArray applied = savedBytes(*doc);
    const std::vector<QString> before = groupLabels(*doc);

    ASSERT_TRUE(undoable::groupByField(*doc));
    EXPECT_EQ(doc->history.count(), 2);
    EXPECT_EQ(doc->history.undoText(), undoable::kGroupByFieldName);
    // Samples take their field's name, a sample in no field takes Unclassified, and row 4, no
    // sample, keeps G2.
    EXPECT_EQ(groupLabels(*doc), (std::vector<QString>{"Clay", "Loam", "Unclassified", "G2"})) << "row 4 is no sample";
    EXPECT_GE(doc->groupList.indexOf(QStringLiteral("Clay")), 0);
    EXPECT_GE(doc->groupList.indexOf(QStringLiteral("Unclassified")), 0);
    // G1 is gone from the group list because no row carries it any more.
    EXPECT_LT(doc->groupList.indexOf(QStringLiteral("G1")), 0) << "its rows went to fields";
    const QByteArray grouped = savedBytes(*doc);
    // A second grouping would change nothing, so it is refused.
    EXPECT_FALSE(undoable::groupByField(*doc)) << "grouped already";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        doc->history.undo();
        EXPECT_EQ(groupLabels(*doc), before);
        const int g1 = doc->groupList.indexOf(QStringLiteral("G1"));
        ASSERT_GE(g1, 0);
        // Undo brings G1 back with the red colour that soilDocument gave group 0.
        EXPECT_EQ(doc->groupList.group(g1).color, rgbColor(255, 0, 0)) << "the group comes back with its look";
        EXPECT_EQ(savedBytes(*doc), applied);
        doc->history.redo();
        EXPECT_EQ(savedBytes(*doc), grouped);
    }
}

TEST(GroupByField, FollowsTheGroupColumnWhereverItWasMoved)
{
    // The group label column moved to the grid's end: the data columns are grid columns 1 to 4.
    auto doc = test::documentWith({{"60", "20", "20", "", "s1", "G1"}, {"10", "70", "20", "", "s2", "G2"},
                                   {"10", "10", "80", "", "s3", "g1"}, {"x", "1", "", "", "s4", "G2"}},
                                  UserLocale::point(),
                                  [](Document &d) {
                                      // The rows are given in the moved layout: data in grid
                                      // columns 1 to 4, the sample label in 5 and the group label
                                      // in 6.
                                      d.dataSettings.columnPositions = {6, 1, 2, 3, 4, 5};
                                      d.applyDataSettings();
                                  });
    // Row 4 still yields no sample, leaving three.
    ASSERT_EQ(doc->samples.size(), 3);
    ASSERT_TRUE(undoable::applyTemplate(*doc, test::soilTemplate(), soilColumns()));
    ASSERT_TRUE(undoable::groupByField(*doc));
    // With the silt field present, sample 3 is Silt, and the labels go to the moved group column.
    EXPECT_EQ(groupLabels(*doc), (std::vector<QString>{"Clay", "Loam", "Silt", "G2"}));
    EXPECT_EQ(doc->table.cell(1, 1), QStringLiteral("60")) << "data untouched";
}

TEST(TemplateCommands, FillAndRemoveAreStepsOfTheirOwnThatLeaveOverlayAndSamples)
{
    auto doc = soilDocument();
    // Neither step applies without a template, so both return false.
    EXPECT_FALSE(undoable::removeTemplate(*doc));
    EXPECT_FALSE(undoable::setFieldsFilled(*doc, true));
    ASSERT_TRUE(undoable::applyTemplate(*doc, test::soilTemplate(), soilColumns(true)));
    const QByteArray applied = savedBytes(*doc);
    const std::size_t objects = doc->overlayList.size();
    // The fields are already filled by this application, so filling again changes nothing.
    EXPECT_FALSE(undoable::setFieldsFilled(*doc, true)) << "filled already";

    // Unfilling is a step of its own, with its own undo text.
    ASSERT_TRUE(undoable::setFieldsFilled(*doc, false));
    EXPECT_EQ(doc->history.undoText(), undoable::kFillFieldsName);
    EXPECT_FALSE(doc->appliedTemplate->fillFields);
    const QByteArray unfilled = savedBytes(*doc);
    EXPECT_NE(unfilled, applied);

    ASSERT_TRUE(undoable::removeTemplate(*doc));
    EXPECT_EQ(doc->history.undoText(), undoable::kRemoveTemplateName);
    EXPECT_FALSE(doc->appliedTemplate);
    // Removing the template keeps its overlay objects and the diagram kind.
    EXPECT_EQ(doc->overlayList.size(), objects) << "the boundaries are the user's now";
    EXPECT_EQ(doc->diagramSettings.diagramKind, 1);

    doc->history.undo();
    EXPECT_EQ(savedBytes(*doc), unfilled);
    doc->history.undo();
    EXPECT_EQ(savedBytes(*doc), applied);
    EXPECT_TRUE(doc->appliedTemplate->fillFields);
    // Three steps remain after two undos, so the count includes steps that can be redone.
    EXPECT_EQ(doc->history.count(), 3);
}


// A name too long for its field gives way to the field's code (or a smaller size), as published
// diagrams print field numbers in narrow fields; a name that fits stays as it is.
TEST(TemplateOverlay, ANameThatDoesNotFitItsFieldGivesWayToTheCode)
{
    // Text as wide as 0.6 em per character and 1.3 em high, as a sans-serif face measures.
    const OverlayObject::MeasureLabel measure = [](const OverlayObject &o) {
        // Width is characters × size × 0.6 and height is size × 1.3: a 4-character name at size 10
        // measures 24 by 13 pixels.
        return std::pair{static_cast<int>(o.text.size() * o.fontSize * 0.6), static_cast<int>(o.fontSize * 1.3)};
    };
    struct Case
    {
        const char *templateName;
        const char *fieldName;
        const char *drawnText;
        bool fullSize;
        int width;
    };
    // Each case gives the text expected for one field at one drawing width. Monzogranite keeps its
    // name at 1600 pixels but shows its code 3b at 500, and every case keeps the full font size.
    const Case cases[] = {
        {"usda-soil-texture", "Clay", "Clay", true, 500},
        {"usda-soil-texture", "Sand", "S", true, 500},
        {"qapf-plutonic", "Monzogranite", "Monzogranite", true, 1600},
        {"qapf-plutonic", "Alkali feldspar granite", "2", true, 1600},
        {"qapf-plutonic", "Monzogranite", "3b", true, 500},
    };
    for (const Case &c : cases) {
        const TemplateReadResult read = findTemplate(QString::fromLatin1(c.templateName));
        ASSERT_TRUE(read.definition) << read.error.toStdString();
        DiagramSettings settings = DiagramSettings::defaults();
        settings.diagramKind = read.definition->kind == TemplateKind::Diamond ? 2 : 1;
        // Height is three quarters of width, e.g. 375 for 500.
        const DiagramLayout layout = layoutDiagram(settings, kDefaultClipCorners, c.width, c.width * 3 / 4);
        const std::vector<OverlayObject> objects = templateOverlay(*read.definition, settings, &layout, measure);
        const auto field = std::find_if(read.definition->fields.begin(), read.definition->fields.end(),
                                        [&](const TemplateField &f) { return f.name == QLatin1String(c.fieldName); });
        ASSERT_NE(field, read.definition->fields.end()) << c.fieldName;
        const std::size_t index = static_cast<std::size_t>(field - read.definition->fields.begin());
        // The names come in field order, the unnamed fields having none.
        std::vector<const OverlayObject *> labels;
        for (const OverlayObject &o : objects)
            if (o.kind == OverlayKind::Label)
                labels.push_back(&o);
        // Labels follow field order without the unnamed fields, so a label's index is its field
        // index less the unnamed fields before it: field 5 after one unnamed field has label 4.
        const std::size_t unnamedBefore = static_cast<std::size_t>(std::count_if(
            read.definition->fields.begin(), field, [](const TemplateField &f) { return f.unnamed; }));
        ASSERT_LT(index - unnamedBefore, labels.size());
        const OverlayObject &label = *labels[index - unnamedBefore];
        EXPECT_EQ(label.text, QLatin1String(c.drawnText)) << c.templateName << " " << c.fieldName << " " << c.width;
        // fullSize holds when the label kept the overlay font's size rather than a smaller one.
        EXPECT_EQ(label.fontSize == settings.overlayTextFont.size, c.fullSize) << c.fieldName << " " << c.width;
    }
}

} // namespace
} // namespace quarvel
