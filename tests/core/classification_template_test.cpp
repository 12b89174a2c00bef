/*
 * Tests how classification templates for three-part compositions are read and checked, and tests
 * the small rule language attached to their fields. Shipped templates are read from the Qt
 * resource folder and checked for geometric soundness, using local helpers that map a point
 * summing to 100 onto the plane. They are also written back with templateJson and read again, and
 * compared with published source files when those are present. Hand-written JSON built by halves
 * exercises the defaults, polygon tidying and every refusal message, each of which must begin with
 * the file's base name. Template lookup is tested against a user folder in QStandardPaths test
 * mode, which the test wipes before and after.
 */
#include "core/classification_template.h"
#include "core/field_rule.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <set>

using namespace quarvel;

// Lets GoogleTest print QString values in failure messages as readable text; without it a failed
// comparison of two QStrings would show only raw bytes.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// Shipped names in the exact order availableTemplates must list them.
// AreListedFirstWithTheirSubjects compares against this list, and every other shipped test loops
// over it, so a new shipped file must be added here in its listed place.
const QStringList kShippedNames = {
    QStringLiteral("afm-irvine-baragar-1971"),   QStringLiteral("dickinson-1983-qfl"),
    QStringLiteral("dickinson-1983-qmflt"),      QStringLiteral("feldspar-ab-an-or"),
    QStringLiteral("feldspar-ab-an-or-gap"),     QStringLiteral("folk-1954-gravel-sand-mud"),
    QStringLiteral("folk-1954-sand-silt-clay"),  QStringLiteral("folk-1980-sandstone-qfr"),
    QStringLiteral("piper-anion-facies"),        QStringLiteral("piper-cation-facies"),
    QStringLiteral("qapf-plutonic"),             QStringLiteral("qapf-volcanic"),
    QStringLiteral("shepard-1954"),              QStringLiteral("usda-soil-texture"),
};

// Uses EXPECT rather than ASSERT because a fatal assertion cannot sit in a function that returns a
// value. On failure it records the reader's error and returns the null definition, which each
// caller then stops on with ASSERT_TRUE.
std::shared_ptr<const ClassificationTemplate> shipped(const QString &name)
{
    const TemplateReadResult read = readTemplateFile(QStringLiteral(":/templates/%1.json").arg(name));
    EXPECT_TRUE(read.definition) << read.error.toStdString();
    return read.definition;
}

// Area in the plane x = bottom-right + third / 2, y = third, where the whole triangle has 5000.
double area(const std::vector<TemplatePoint> &polygon)
{
    // Shoelace formula, wrapping from the last point back to the first. A positive result means
    // counter-clockwise in this plane: the corners (100,0,0), (0,100,0), (0,0,100) map to (0,0),
    // (100,0), (50,100), giving twice = 100·100 = 10000 and an area of 5000.
    double twice = 0;
    for (std::size_t i = 0; i < polygon.size(); ++i) {
        const TemplatePoint &a = polygon[i];
        const TemplatePoint &b = polygon[(i + 1) % polygon.size()];
        const double ax = a[1] + a[2] / 2, ay = a[2], bx = b[1] + b[2] / 2, by = b[2];
        twice += ax * by - bx * ay;
    }
    return twice / 2;
}

// Whether a point lies inside a field, more than `margin` percent from every edge.
bool strictlyInside(const TemplatePoint &p, const std::vector<TemplatePoint> &polygon, double margin)
{
    // Same mapping as in area: the bottom-right part plus half the apex part gives x, and the apex
    // part gives y, so (20, 20, 60) lands at (50, 60).
    const double px = p[1] + p[2] / 2, py = p[2];
    bool inside = false;
    // Each edge runs from polygon[j] to polygon[i], with j starting at the last point so the
    // closing edge is included. One pass both rejects points too near an edge and counts ray
    // crossings for the even-odd rule.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double ax = polygon[j][1] + polygon[j][2] / 2, ay = polygon[j][2];
        const double bx = polygon[i][1] + polygon[i][2] / 2, by = polygon[i][2];
        const double dx = bx - ax, dy = by - ay;
        // t is the point's projection onto the edge as a fraction of its length, clamped to 0..1
        // so the nearest point stays on the segment. With margin 0 the distance test never fires,
        // since a distance is never below zero, so the function becomes a plain inside test.
        const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        if (std::hypot(px - ax - t * dx, py - ay - t * dy) < margin)
            return false;
        // Counts crossings of a horizontal ray running right from the point. The first condition
        // admits only edges that straddle the point's height, so dy is never zero in the division.
        if ((ay > py) != (by > py) && px < ax + (py - ay) * dx / dy)
            inside = !inside;
    }
    return inside;
}

// The first entries of availableTemplates must be the shipped ones, in kShippedNames order. Each
// must come from the resource folder and have a title and a subject among kTemplateSubjects.
// Entries after these are not inspected.
TEST(ShippedTemplatesTest, AreListedFirstWithTheirSubjects)
{
    const std::vector<TemplateEntry> entries = availableTemplates();
    ASSERT_GE(entries.size(), static_cast<std::size_t>(kShippedNames.size()));
    QStringList names;
    for (std::size_t i = 0; i < static_cast<std::size_t>(kShippedNames.size()); ++i) {
        const TemplateEntry &entry = entries[i];
        EXPECT_TRUE(entry.shipped) << entry.name.toStdString();
        EXPECT_TRUE(entry.path.startsWith(QLatin1String(":/templates/"))) << entry.path.toStdString();
        EXPECT_FALSE(entry.title.isEmpty());
        bool known = false;
        for (const TemplateSubject &subject : kTemplateSubjects)
            known = known || entry.subject == QLatin1String(subject.key);
        EXPECT_TRUE(known) << entry.name.toStdString() << " has subject " << entry.subject.toStdString();
        names << entry.name;
    }
    EXPECT_EQ(names, kShippedNames);
}

// For each shipped template, every point must sum to 100, every label must lie inside its field,
// and each field's orientation must match its triangle. No grid point may fall in two fields of
// one triangle, and templates marked tiles must also leave no gaps.
TEST(ShippedTemplatesTest, EachReadsAndIsSound)
{
    for (const QString &name : kShippedNames) {
        SCOPED_TRACE(name.toStdString());
        const auto definition = shipped(name);
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->name, name);
        for (int v = 0; v < definition->partCount(); ++v) {
            EXPECT_FALSE(definition->axisTitles[static_cast<std::size_t>(v)].isEmpty());
            // A short axis title is never longer than the full axis name it is cut from.
            EXPECT_LE(definition->axisTitles[static_cast<std::size_t>(v)].size(),
                      definition->axisNames[static_cast<std::size_t>(v)].size());
        }
        // Allows up to 1e-6 away from 100, so parts that do not add up exactly in floating point
        // still pass.
        const auto sumsTo100 = [](const TemplatePoint &p) { return std::abs(p[0] + p[1] + p[2] - 100) <= 1e-6; };
        // Total absolute area of the upper fields (index 0) and the lower fields (index 1), in the
        // units where a whole triangle is 5000.
        std::array<double, 2> covered{0, 0};
        for (const TemplateField &field : definition->fields) {
            for (const TemplatePoint &p : field.polygon)
                EXPECT_TRUE(sumsTo100(p)) << field.id.toStdString();
            EXPECT_TRUE(sumsTo100(field.label)) << field.id.toStdString();
            EXPECT_TRUE(strictlyInside(field.label, field.polygon, 0)) << field.id.toStdString() << " label";
            // Counter-clockwise as drawn; the lower triangle is drawn upside down.
            const double a = area(field.polygon);
            // The sign of the shoelace area gives orientation: upper fields must come out positive
            // and lower ones negative, because the lower triangle is mirrored below the base.
            EXPECT_GT(field.triangle == TemplateTriangle::Upper ? a : -a, 0) << field.id.toStdString();
            covered[field.triangle == TemplateTriangle::Upper ? 0 : 1] += std::abs(a);
        }
        for (const TemplateLine &line : definition->lines) {
            for (const TemplatePoint &p : line.points)
                EXPECT_TRUE(sumsTo100(p)) << line.name.toStdString();
        }
        // For tiling templates only, the fields together must fill the upper triangle (5000). A
        // diamond must also fill its lower triangle, while a triangle template has no lower
        // fields, hence 0.
        if (definition->tiles) {
            EXPECT_NEAR(covered[0], 5000, 1e-6);
            EXPECT_NEAR(covered[1], definition->kind == TemplateKind::Diamond ? 5000 : 0, 1e-6);
        }
        // No point of a 0.5 % grid (offset so that it misses most class lines) inside two fields.
        for (double a = 0.1; a < 100; a += 0.5) {
            // b starts at 0.17 and both a and b step by 0.5. b stops before the third part reaches
            // zero, so every point is a valid composition, for example (0.1, 0.17, 99.73). The
            // same point is tested against both upper and lower fields.
            for (double b = 0.17; a + b < 100; b += 0.5) {
                const TemplatePoint p{a, b, 100 - a - b};
                std::array<int, 2> holding{0, 0};
                for (const TemplateField &field : definition->fields) {
                    // The margin of 1e-9 keeps a point lying on a shared edge from counting in
                    // both neighbours.
                    if (strictlyInside(p, field.polygon, 1e-9))
                        ++holding[field.triangle == TemplateTriangle::Upper ? 0 : 1];
                }
                ASSERT_LE(holding[0], 1) << a << " " << b;
                ASSERT_LE(holding[1], 1) << a << " " << b;
                if (definition->tiles) {
                    // For a triangle template the constant 1 makes the sum 2 only when exactly one
                    // upper field holds the point. For a diamond, one field in each triangle is
                    // needed.
                    ASSERT_EQ(holding[0] + (definition->kind == TemplateKind::Diamond ? holding[1] : 1), 2)
                        << "a gap at " << a << " " << b;
                }
            }
        }
    }
}

// Writes each shipped template back with templateJson and reads that text again. The result must
// compare equal to the original, so nothing compared by operator== is lost in writing.
TEST(ShippedTemplatesTest, RoundTripThroughTheirJson)
{
    for (const QString &name : kShippedNames) {
        SCOPED_TRACE(name.toStdString());
        const auto definition = shipped(name);
        ASSERT_TRUE(definition);
        // The file name given here matters only for messages and for a template without a name;
        // shipped ones carry their own name, so equality still holds.
        const TemplateReadResult again = readTemplate(templateJson(*definition), QStringLiteral("kept.json"));
        ASSERT_TRUE(again.definition) << again.error.toStdString();
        EXPECT_EQ(*again.definition, *definition);
    }
}

// The published definitions the shipped templates were made from sit beside the clone.
QString sourceFolder()
{
    // QUARVEL_CLASSIFICATION must expand to a string literal, as QStringLiteral requires; it is
    // fixed when the tests are built.
    return QStringLiteral(QUARVEL_CLASSIFICATION);
}

TemplatePoint pointOf(const QJsonValue &value)
{
    const QJsonArray a = value.toArray();
    return {a.at(0).toDouble(), a.at(1).toDouble(), a.at(2).toDouble()};
}

std::vector<TemplatePoint> pointsOf(const QJsonValue &value)
{
    std::vector<TemplatePoint> points;
    for (const QJsonValue &p : value.toArray())
        points.push_back(pointOf(p));
    return points;
}

// Compares each shipped template, item by item, with its published JSON source: metadata, axes,
// variables, and every field and line in order. The test is skipped when the source folder is
// absent.
TEST(ShippedTemplatesTest, MatchTheirSourcesNumbers)
{
    if (!QDir(sourceFolder()).exists())
        GTEST_SKIP() << "no published definitions at " << sourceFolder().toStdString();
    for (const QString &name : kShippedNames) {
        SCOPED_TRACE(name.toStdString());
        QFile file(QStringLiteral("%1/%2.json").arg(sourceFolder(), name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject source = QJsonDocument::fromJson(file.readAll()).object();
        const auto definition = shipped(name);
        ASSERT_TRUE(definition);
        EXPECT_EQ(definition->title, source.value(QLatin1String("title")).toString());
        EXPECT_EQ(definition->reference, source.value(QLatin1String("reference")).toString());
        EXPECT_EQ(definition->source, source.value(QLatin1String("source")).toString());
        EXPECT_EQ(definition->licence, source.value(QLatin1String("licence")).toString());
        EXPECT_EQ(definition->tiles, source.value(QLatin1String("tiles")).toBool());
        const bool diamond = source.value(QLatin1String("kind")).toString() == QLatin1String("diamond");
        EXPECT_EQ(definition->kind, diamond ? TemplateKind::Diamond : TemplateKind::Triangle);
        const QJsonObject axes = source.value(QLatin1String("axes")).toObject();
        // Index order used for axisNames and axisTitles. A source without "down" reads as an empty
        // string here, so the definition must then hold an empty fourth name too.
        const char *keys[4] = {"bottomLeft", "bottomRight", "apex", "down"};
        for (int v = 0; v < 4; ++v) {
            EXPECT_EQ(definition->axisNames[static_cast<std::size_t>(v)], axes.value(QLatin1String(keys[v])).toString());
            // The short title is what the name says before its explanation in parentheses.
            const QString axisName = axes.value(QLatin1String(keys[v])).toString();
            // section keeps everything before the first " (", or the whole name when there is
            // none, so "Quartz (Q)" gives "Quartz".
            EXPECT_EQ(definition->axisTitles[static_cast<std::size_t>(v)], axisName.section(QStringLiteral(" ("), 0, 0));
        }
        const QJsonObject variables = source.value(QLatin1String("variables")).toObject();
        // Upper variables are checked for every template, lower ones only for diamonds. A missing
        // array entry reads as an empty string.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(definition->upperVariables[static_cast<std::size_t>(i)],
                      variables.value(QLatin1String("upper")).toArray().at(i).toString());
            if (diamond) {
                EXPECT_EQ(definition->lowerVariables[static_cast<std::size_t>(i)],
                          variables.value(QLatin1String("lower")).toArray().at(i).toString());
            }
        }
        const QJsonArray fields = source.value(QLatin1String("fields")).toArray();
        ASSERT_EQ(definition->fields.size(), static_cast<std::size_t>(fields.size()));
        for (int f = 0; f < fields.size(); ++f) {
            const QJsonObject expected = fields.at(f).toObject();
            const TemplateField &field = definition->fields[static_cast<std::size_t>(f)];
            SCOPED_TRACE(field.id.toStdString());
            EXPECT_EQ(field.id, expected.value(QLatin1String("id")).toString());
            EXPECT_EQ(field.name, expected.value(QLatin1String("name")).toString());
            EXPECT_EQ(field.triangle == TemplateTriangle::Lower,
                      expected.value(QLatin1String("triangle")).toString() == QLatin1String("lower"));
            // This is exact equality, point order included, not just the same shape: reading must
            // leave these polygons exactly as the sources write them.
            EXPECT_EQ(field.polygon, pointsOf(expected.value(QLatin1String("polygon"))));
            EXPECT_EQ(field.label, pointOf(expected.value(QLatin1String("label"))));
            EXPECT_EQ(field.rule, expected.value(QLatin1String("rule")).toString());
            EXPECT_EQ(field.unnamed, expected.value(QLatin1String("unnamed")).toBool());
        }
        const QJsonArray lines = source.value(QLatin1String("lines")).toArray();
        ASSERT_EQ(definition->lines.size(), static_cast<std::size_t>(lines.size()));
        for (int l = 0; l < lines.size(); ++l) {
            const QJsonObject expected = lines.at(l).toObject();
            const TemplateLine &line = definition->lines[static_cast<std::size_t>(l)];
            EXPECT_EQ(line.name, expected.value(QLatin1String("name")).toString());
            // Only the style "dashed" sets dashed; any other style, or none at all, must read as
            // not dashed.
            EXPECT_EQ(line.dashed, expected.value(QLatin1String("style")).toString() == QLatin1String("dashed"));
            EXPECT_EQ(line.points, pointsOf(expected.value(QLatin1String("points"))));
        }
    }
}

// A small sound template: two fields split by the bottom-right = 50 line.
QByteArray halves(const QByteArray &fieldsJson = {}, const QByteArray &extra = {})
{
    // When fieldsJson is not empty it replaces the two default fields. extra is pasted just before
    // "fields", so it must be whole key-value pairs ending in a comma and a space. The default
    // Left field covers b from 0 to 50 and Right covers b from 50 to 100, so together they fill
    // the triangle.
    const QByteArray fields = fieldsJson.isEmpty()
        ? QByteArray(R"([{"id": "l", "name": "Left", "polygon": [[100, 0, 0], [50, 50, 0], [0, 50, 50], [0, 0, 100]]},
                         {"id": "r", "name": "Right", "polygon": [[50, 50, 0], [0, 100, 0], [0, 50, 50]]}])")
        : fieldsJson;
    return QByteArray(R"({"name": "halves", "title": "Halves", "kind": "triangle",
                          "axes": {"bottomLeft": "A", "bottomRight": "B", "apex": "C"},
                          "variables": {"upper": ["a", "b", "c"]}, )")
           + extra + QByteArray(R"("fields": )") + fields + "}";
}

// Reads halves with nothing optional given and checks the defaults: three parts for a triangle
// template, fields filled, no tiling claimed, and generated labels at least 1 percent inside each
// field.
TEST(ReadTemplateTest, ReadsAHandWrittenTemplateWithDefaults)
{
    const TemplateReadResult read = readTemplate(halves(), QStringLiteral("/somewhere/halves.json"));
    ASSERT_TRUE(read.definition) << read.error.toStdString();
    const ClassificationTemplate &t = *read.definition;
    EXPECT_EQ(t.name, QStringLiteral("halves"));
    EXPECT_EQ(t.kind, TemplateKind::Triangle);
    EXPECT_EQ(t.partCount(), 3);
    // Without "axisTitles" the axis names are the titles.
    EXPECT_EQ(t.axisTitles, (std::array<QString, 4>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), {}}));
    EXPECT_TRUE(t.fillFields);
    EXPECT_FALSE(t.tiles);
    ASSERT_EQ(t.fields.size(), 2u);
    // Without a label point the name goes inside the field.
    EXPECT_TRUE(strictlyInside(t.fields[0].label, t.fields[0].polygon, 1));
    EXPECT_TRUE(strictlyInside(t.fields[1].label, t.fields[1].polygon, 1));
}

// Input is a clockwise ring with a closing repeat and a doubled point. It must come back as its
// four distinct points, counter-clockwise.
TEST(ReadTemplateTest, TidiesPolygonsAsWritten)
{
    // Clockwise, the first point repeated at the end and one point twice in a row.
    const TemplateReadResult read = readTemplate(
        halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [0, 0, 100], [0, 0, 100], [0, 50, 50], [50, 50, 0], [100, 0, 0]]}])"),
        QStringLiteral("t.json"));
    ASSERT_TRUE(read.definition) << read.error.toStdString();
    const std::vector<TemplatePoint> expected{{100, 0, 0}, {50, 50, 0}, {0, 50, 50}, {0, 0, 100}};
    const auto &polygon = read.definition->fields[0].polygon;
    ASSERT_EQ(polygon.size(), 4u);
    EXPECT_GT(area(polygon), 0);
    // The reader may start the ring at any point. Taking the points from (100, 0, 0) to the end,
    // followed by those before it, lets only the cyclic order be compared.
    const auto start = std::find(polygon.begin(), polygon.end(), expected[0]);
    ASSERT_NE(start, polygon.end());
    std::vector<TemplatePoint> rotated(start, polygon.end());
    rotated.insert(rotated.end(), polygon.begin(), start);
    EXPECT_EQ(rotated, expected);

    // A lower-triangle field is counter-clockwise as drawn below the base.
    const QByteArray diamond = R"({"kind": "diamond", "axes": {"bottomLeft": "A", "bottomRight": "B", "apex": "C", "down": "D"},
        "fields": [{"name": "Low", "triangle": "lower", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]}]})";
    const TemplateReadResult lower = readTemplate(diamond, QStringLiteral("d.json"));
    ASSERT_TRUE(lower.definition) << lower.error.toStdString();
    // A lower field that is counter-clockwise as drawn has a negative area under the
    // upper-triangle mapping used by area.
    EXPECT_LT(area(lower.definition->fields[0].polygon), 0);
    // Without a "name" (or with an empty one) the template is known by its file's name.
    EXPECT_EQ(lower.definition->name, QStringLiteral("d"));
    QByteArray unnamed = halves();
    // An empty name falls back to the file name without folder or ".json", just as a missing name
    // does.
    unnamed.replace("\"name\": \"halves\"", "\"name\": \"\"");
    const TemplateReadResult fromFile = readTemplate(unnamed, QStringLiteral("/x/my-own.json"));
    ASSERT_TRUE(fromFile.definition) << fromFile.error.toStdString();
    EXPECT_EQ(fromFile.definition->name, QStringLiteral("my-own"));
    // With no "variables" given, the lower triangle's variables are taken from the bottom-left,
    // bottom-right and down axis names.
    EXPECT_EQ(lower.definition->lowerVariables, (std::array<QString, 3>{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("D")}));
}

QByteArray manyVertices(int count)
{
    // Yields exactly count vertices: two base corners followed by count − 2 copies of the apex.
    // The repeats would tidy away to a triangle, so a refusal naming 100000 vertices shows the
    // limit applies to the count as written.
    QByteArray polygon = "[[100,0,0],[0,100,0]";
    for (int i = 2; i < count; ++i)
        polygon += ",[0,0,100]";
    return halves("[{\"name\": \"Many\", \"polygon\": " + polygon + "]}]");
}

// One refusal case: a label for SCOPED_TRACE, the file's bytes, and text that the error must
// contain.
struct BadFile
{
    const char *what;
    QByteArray json;
    const char *fault; // a part of the message after the file's name
};

TEST(ReadTemplateTest, RefusesBadFilesNamingFileAndFault)
{
    // One MiB of 'x', used both as a field name and as a title. The reader must refuse overlong
    // strings without copying them into its message.
    const QByteArray megabyteName = QByteArray(1024 * 1024, 'x');
    // Where JSON itself is broken, the byte is where the parser stopped: at "NaN", after "1e999".
    const std::vector<BadFile> cases = {
        {"empty", "", "it is empty"},
        {"blank", " \n ", "it is empty"},
        {"not JSON", "{\"fields\": [", "it is not JSON: "},
        {"a list", "[1, 2]", "it is not a JSON object"},
        {"no fields", R"({"axes": {"bottomLeft": "A", "bottomRight": "B", "apex": "C"}})", "it has no \"fields\""},
        {"no axes", R"({"fields": []})", "it has no \"axes\""},
        {"no fields in the list", halves("[]"), "its \"fields\" are empty"},
        {"open polygon", halves(R"([{"name": "Open", "polygon": [[100, 0, 0], [0, 100, 0], [100, 0, 0]]}])"),
         "field 1 (\"Open\"): its polygon does not close: it has fewer than 3 distinct points"},
        {"no area", halves(R"([{"name": "Flat", "polygon": [[100, 0, 0], [50, 50, 0], [0, 100, 0]]}])"),
         "field 1 (\"Flat\"): its polygon encloses no area"},
        {"sum 97", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [50, 47, 0], [0, 0, 100]]}])"),
         "field 1 (\"Left\"): point 2 sums to 97, not 100"},
        {"negative", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [105, -5, 0], [0, 0, 100]]}])"),
         "field 1 (\"Left\"): point 2 has a negative part (-5)"},
        {"NaN", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [NaN, 50, 0], [0, 0, 100]]}])"),
         "it is not JSON: illegal number at byte 267 (a number out of range, or not a number)"},
        {"infinite", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [1e999, 50, 0], [0, 0, 100]]}])"),
         "it is not JSON: illegal number at byte 272 (a number out of range, or not a number)"},
        {"not numbers", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], ["50", 50, 0], [0, 0, 100]]}])"),
         "field 1 (\"Left\"): point 2 is not three numbers"},
        {"bad label", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]], "label": [1, 2]}])"),
         "field 1 (\"Left\"): its label is not three numbers"},
        {"crossing edges",
         halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [50, 50, 0], [0, 50, 50], [0, 0, 100]]},
                    {"name": "Small", "polygon": [[70, 30, 0], [30, 70, 0], [50, 30, 20]]}])"),
         "field 1 (\"Left\") and field 2 (\"Small\") overlap: their edges cross"},
        {"one inside another",
         halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]},
                    {"name": "Small", "polygon": [[60, 20, 20], [20, 60, 20], [20, 20, 60]]}])"),
         "field 1 (\"Left\") and field 2 (\"Small\") overlap"},
        {"the same twice",
         halves(R"([{"name": "One", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]},
                    {"name": "Two", "polygon": [[0, 100, 0], [0, 0, 100], [100, 0, 0]]}])"),
         "field 1 (\"One\") and field 2 (\"Two\") overlap"},
        {"halves of one field",
         halves(R"([{"name": "All", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]},
                    {"name": "Half", "polygon": [[100, 0, 0], [0, 100, 0], [0, 50, 50]]}])"),
         "field 1 (\"All\") and field 2 (\"Half\") overlap"},
        {"folded onto its neighbour",
         halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [50, 50, 0], [0, 50, 50], [0, 0, 100]]},
                    {"name": "Fold", "polygon": [[50, 50, 0], [0, 50, 50], [40, 40, 20]]}])"),
         "field 1 (\"Left\") and field 2 (\"Fold\") overlap"},
        {"self-crossing", halves(R"([{"name": "Bow", "polygon": [[100, 0, 0], [0, 100, 0], [50, 0, 50], [0, 50, 50]]}])"),
         "field 1 (\"Bow\"): its polygon crosses itself"},
        {"lower field in a triangle",
         halves(R"([{"name": "Down", "triangle": "lower", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]}])"),
         "field 1 (\"Down\"): lies in the lower triangle, which a \"triangle\" template does not have"},
        {"bad rule", halves(R"([{"name": "Left", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]], "rule": "a >= 50 and d < 3"}])"),
         "field 1 (\"Left\"): its rule does not parse: unknown name \"d\" at character 13"},
        {"bad kind", halves({}, R"("kind": "square", )"), "\"kind\" is \"square\", not \"triangle\" or \"diamond\""},
        {"diamond without down",
         R"({"kind": "diamond", "axes": {"bottomLeft": "A", "bottomRight": "B", "apex": "C"}, "fields": []})",
         "\"axes\" has no \"down\""},
        {"100,000 vertices", manyVertices(100000), "it has 100000 vertices; at most 20000 are read"},
        {"a megabyte name", halves(R"([{"name": ")" + megabyteName + R"(", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]}])"),
         "field 1: \"name\" is 1048576 characters long; at most 2000 are read"},
        {"a megabyte title", halves({}, R"("title": ")" + megabyteName + R"(", )"),
         "\"title\" is 1048576 characters long; at most 2000 are read"},
        {"over 4 MB", QByteArray(5 * 1024 * 1024, ' '), "it is 5242880 bytes long; at most 4194304 are read"},
    };
    // Every refusal yields no definition and an error that starts with the file's base name, not
    // its folder, and contains the expected fault.
    for (const BadFile &bad : cases) {
        SCOPED_TRACE(bad.what);
        // The 5 MiB case is nothing but spaces, yet it must be refused for its size rather than as
        // empty, so the size limit has to be checked first.
        const TemplateReadResult read = readTemplate(bad.json, QStringLiteral("/home/me/mine.json"));
        EXPECT_FALSE(read.definition);
        EXPECT_TRUE(read.error.startsWith(QLatin1String("mine.json: "))) << read.error.left(200).toStdString();
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(bad.fault))) << read.error.left(300).toStdString();
        // Stays under 400 characters even in the megabyte cases, so a huge name or title is never
        // echoed whole.
        EXPECT_LT(read.error.size(), 400);
    }
}

TEST(ReadTemplateTest, NamesAFileThatCannotBeRead)
{
    // A file that cannot be opened is reported under its base name, just like a file that opens
    // but is bad.
    const TemplateReadResult read = readTemplateFile(QStringLiteral("/nonexistent/none.json"));
    EXPECT_FALSE(read.definition);
    EXPECT_TRUE(read.error.startsWith(QLatin1String("none.json: "))) << read.error.toStdString();
}

TEST(FindTemplateTest, FindsShippedByNameUserOnesAfterAndFilesByPath)
{
    // Qt's test mode redirects standard locations away from the user's real ones. The folder is
    // then wiped and recreated so that files from earlier runs cannot change the counts below.
    QStandardPaths::setTestModeEnabled(true);
    QDir(userTemplateFolder()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(userTemplateFolder()));
    // ASSERT_TRUE inside the lambda returns only from the lambda, so a failed open skips writing
    // that file but does not stop the test.
    const auto write = [](const QString &path, const QByteArray &json) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
    };
    // A user's template of a shipped name, a new one, and a broken one.
    QByteArray shadow = halves();
    // This user copy of usda-soil-texture has only halves' two fields, so a lookup that returns 12
    // fields must have found the shipped template.
    shadow.replace("\"halves\"", "\"usda-soil-texture\"");
    write(userTemplateFolder() + QStringLiteral("/usda-soil-texture.json"), shadow);
    write(userTemplateFolder() + QStringLiteral("/halves.json"), halves());
    write(userTemplateFolder() + QStringLiteral("/broken.json"), "{");

    const std::vector<TemplateEntry> entries = availableTemplates();
    // Three user entries are listed next to the shipped ones: the copy with a shipped name does
    // not replace it, and the broken file is still an entry.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kShippedNames.size() + 3));
    const auto at = [&](const QString &name, bool isShipped) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const TemplateEntry &e) { return e.name == name && e.shipped == isShipped; });
    };
    // Iterators compare by position, so the shipped entry must come before the user entry of the
    // same name.
    EXPECT_LT(at(QStringLiteral("usda-soil-texture"), true), at(QStringLiteral("usda-soil-texture"), false));
    ASSERT_NE(at(QStringLiteral("halves"), false), entries.end());
    EXPECT_EQ(at(QStringLiteral("halves"), false)->title, QStringLiteral("Halves"));
    // Listed, so that choosing it tells what is wrong.
    ASSERT_NE(at(QStringLiteral("broken"), false), entries.end());

    const TemplateReadResult usda = findTemplate(QStringLiteral("usda-soil-texture"));
    ASSERT_TRUE(usda.definition);
    // By name, lookup prefers the shipped template over the user copy with only two fields.
    EXPECT_EQ(usda.definition->fields.size(), 12u);
    const TemplateReadResult own = findTemplate(QStringLiteral("halves"));
    ASSERT_TRUE(own.definition);
    EXPECT_EQ(own.definition->title, QStringLiteral("Halves"));
    const TemplateReadResult broken = findTemplate(QStringLiteral("broken"));
    EXPECT_FALSE(broken.definition);
    // Choosing the broken entry reports the reader's own message, led by the file name.
    EXPECT_TRUE(broken.error.startsWith(QLatin1String("broken.json: it is not JSON"))) << broken.error.toStdString();

    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("mine.json"));
    write(path, halves());
    // A path to a file outside both folders is read directly. The template keeps the name written
    // inside it, not the file's name "mine".
    const TemplateReadResult byPath = findTemplate(path);
    ASSERT_TRUE(byPath.definition) << byPath.error.toStdString();
    EXPECT_EQ(byPath.definition->name, QStringLiteral("halves"));

    const TemplateReadResult unknown = findTemplate(QStringLiteral("no-such-diagram"));
    EXPECT_FALSE(unknown.definition);
    // A name that is neither a template nor a file yields exactly this message, led by the name
    // that was asked for.
    EXPECT_EQ(unknown.error, QStringLiteral("no-such-diagram: no such template or file"));
    // Leaves no user templates behind for later tests or later runs.
    QDir(userTemplateFolder()).removeRecursively();
}

// A rule's text, the sand, silt and clay parts it is tested on, and whether it must hold for them.
struct RuleCase
{
    const char *rule;
    std::array<double, 3> composition;
    bool holds;
};

TEST(FieldRuleTest, EvaluatesComparisonsArithmeticAndLogic)
{
    const std::array<QString, 3> names{QStringLiteral("sand"), QStringLiteral("silt"), QStringLiteral("clay")};
    // Worked cases: 8 + 1.5·6 = 17 fails the first rule, while 8 + 1.5·4 = 14 passes with 88 > 85.
    // In the unbracketed rule clay is 20, so clay < 20 and clay < 7 both fail. 80 / 20 = 4 > 3,
    // and -95 < -90.
    const std::vector<RuleCase> cases = {
        {"sand > 85 and silt + 1.5*clay < 15", {86, 8, 6}, false},   // 8 + 9 = 17
        {"sand > 85 and silt + 1.5*clay < 15", {88, 8, 4}, true},
        {"silt + 2*clay >= 30", {50, 20, 5}, true},                  // exactly on the line
        {"silt + 2*clay > 30", {50, 20, 5}, false},
        {"(clay >= 7 and clay < 20) or (clay < 7 and silt < 50)", {60, 35, 5}, true},
        {"(clay >= 7 and clay < 20) or (clay < 7 and silt < 50)", {40, 55, 5}, false},
        {"clay >= 7 and clay < 20 or clay < 7 and silt < 50", {40, 40, 20}, false}, // and binds tighter
        {"sand - silt * 2 == 0", {50, 25, 25}, true},
        {"sand / clay > 3", {80, 0, 20}, true},
        {"-sand < -90", {95, 5, 0}, true},
        {"((sand)) <= 1e2", {100, 0, 0}, true},
        {"silt != clay", {50, 25, 25}, false},
    };
    // Each rule must parse against the three names before holds is tried on the composition.
    for (const RuleCase &c : cases) {
        SCOPED_TRACE(c.rule);
        QString error;
        const std::optional<FieldRule> rule = FieldRule::parse(QString::fromUtf8(c.rule), names, &error);
        ASSERT_TRUE(rule) << error.toStdString();
        EXPECT_EQ(rule->holds(c.composition), c.holds);
    }
}

TEST(FieldRuleTest, PlagioclaseShareIsUndefinedWithoutFeldspar)
{
    // With the names a and p the parser also accepts pr. The cases fit pr = 100·p/(a + p): 20/(20
    // + 20) gives 50, 9/(1 + 9) gives 90, and 8.9/(1.1 + 8.9) gives 89, just below 90.
    const std::array<QString, 3> names{QStringLiteral("a"), QStringLiteral("p"), QStringLiteral("q")};
    const auto rule = [&](const char *text) {
        QString error;
        auto parsed = FieldRule::parse(QString::fromUtf8(text), names, &error);
        EXPECT_TRUE(parsed) << error.toStdString();
        // value_or needs a rule even when parsing failed. "a < 0" never holds for non-negative
        // parts, and EXPECT_TRUE above has already recorded the failure. Because value_or takes
        // its argument eagerly, the fallback is parsed on every call.
        return parsed.value_or(*FieldRule::parse(QStringLiteral("a < 0"), names));
    };
    EXPECT_TRUE(rule("pr >= 35 and pr < 65").holds({20, 20, 60}));
    EXPECT_TRUE(rule("pr >= 90").holds({1, 9, 90}));
    EXPECT_FALSE(rule("pr >= 90").holds({1.1, 8.9, 90}));
    // At Q = 100 no share of P exists: every comparison with it fails.
    EXPECT_FALSE(rule("pr < 10").holds({0, 0, 100}));
    EXPECT_FALSE(rule("pr >= 10").holds({0, 0, 100}));
    EXPECT_FALSE(rule("pr != 10").holds({0, 0, 100}));
    // or still holds through q > 90, so an undefined share fails only its own comparison, not the
    // whole rule.
    EXPECT_TRUE(rule("q > 90 or pr < 10").holds({0, 0, 100}));
    // Only a template of a and p has it.
    EXPECT_FALSE(FieldRule::parse(QStringLiteral("pr < 10"), {QStringLiteral("x"), QStringLiteral("p"), QStringLiteral("q")}));
}

TEST(FieldRuleTest, VariablesAreCaseSensitiveAndDistinctFromKeywords)
{
    // Or is a variable here, distinct from the keyword or. At (10, 10, 80), 80 ≥ 10 and 63·80 =
    // 5040 ≥ 37·10 = 370, so the rule holds. At (80, 10, 10), 630 < 2960, so it fails.
    const std::array<QString, 3> names{QStringLiteral("Ab"), QStringLiteral("An"), QStringLiteral("Or")};
    const auto rule = FieldRule::parse(QStringLiteral("Or >= An and 63*Or >= 37*Ab"), names);
    ASSERT_TRUE(rule);
    EXPECT_TRUE(rule->holds({10, 10, 80}));
    EXPECT_FALSE(rule->holds({80, 10, 10}));
    // Lower-case or is the keyword, not the variable Or, so a rule that opens with it cannot
    // parse.
    EXPECT_FALSE(FieldRule::parse(QStringLiteral("or >= 5"), names));
}

TEST(FieldRuleTest, RefusesWhatDoesNotParseSayingWhere)
{
    const std::array<QString, 3> names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    // Positions count characters from 1. In "a < b < c" the second "<" is character 7, and an
    // empty rule ends at character 1.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"", "unexpected end of the rule at character 1"},
        {"a", "a number where a comparison is expected at character 1"},
        {"a + b", "a number where a comparison is expected at character 1"},
        {"a < b < c", "unexpected \"<\" at character 7"},
        {"a < 5 and b", "a number where a comparison is expected at character 11"},
        {"(a < 5) + 2 > 1", "a comparison where a number is expected at character 1"},
        {"a < (b", "\")\" expected instead of end of the rule at character 7"},
        {"a = 5", "unexpected \"=\" at character 3"},
        {"a < 5 and x > 2", "unknown name \"x\" at character 11"},
        {"a < 5;", "unexpected \";\" at character 6"},
        {"a < 1e999", "unexpected \"1e999\" at character 5"},
    };
    for (const auto &[text, message] : cases) {
        SCOPED_TRACE(text);
        QString error;
        EXPECT_FALSE(FieldRule::parse(QString::fromUtf8(text), names, &error));
        EXPECT_EQ(error, QString::fromUtf8(message));
    }
    // 200 opening and 200 closing brackets around a valid comparison must be refused for depth
    // rather than parsed.
    QString deep = QString(200, u'(') + QStringLiteral("a < 1") + QString(200, u')');
    QString error;
    EXPECT_FALSE(FieldRule::parse(deep, names, &error));
    EXPECT_TRUE(error.startsWith(QLatin1String("too deeply nested"))) << error.toStdString();
}

} // namespace
