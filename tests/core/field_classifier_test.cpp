/*
 * Checks FieldClassifier against small templates written inline, the shipped templates and the
 * sample lists of documents. Each test builds a classifier from a parsed template and calls
 * classify with a triangle and three parts. nameOf then turns the returned index into a field
 * name, or '-' when no field holds the point. Points on lines are checked three ways: named
 * points, an independent class function on an exact quarter-percent grid, and a random comparison
 * with a plain polygon test that skips points near edges. The last tests cover classifySamples
 * across threads, the per-group counts, and AppliedTemplate's shared classifier and equality by
 * content.
 */
#include "core/field_classifier.h"

#include "core/applied_template.h"
#include "core/field_rule.h"
#include "document_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace quarvel;

// gtest prints a QString through this overload, so a failing EXPECT_EQ on field names shows the
// text itself.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << text.toStdString();
}

namespace {

// Loads a template from the Qt resources under :/templates/. A read failure is recorded with the
// reader's own error text, but EXPECT_TRUE lets the test go on with whatever definition came back.
std::shared_ptr<const ClassificationTemplate> shipped(const char *name)
{
    const TemplateReadResult read = readTemplateFile(QStringLiteral(":/templates/%1.json").arg(QLatin1String(name)));
    EXPECT_TRUE(read.definition) << read.error.toStdString();
    return read.definition;
}

// Same as shipped, for JSON written in the test; test.json is only the name the reader is given
// for the source.
std::shared_ptr<const ClassificationTemplate> parsed(const QByteArray &json)
{
    const TemplateReadResult read = readTemplate(json, QStringLiteral("test.json"));
    EXPECT_TRUE(read.definition) << read.error.toStdString();
    return read.definition;
}

// Two fields split by the line B = 50; with rules, points on it go to Right although Left comes first.
QByteArray halves(bool withRules)
{
    QByteArray json = R"({"axes": {"bottomLeft": "A", "bottomRight": "B", "apex": "C"}, "variables": {"upper": ["a", "b", "c"]},
        "fields": [{"name": "Left", "polygon": [[100, 0, 0], [50, 50, 0], [0, 50, 50], [0, 0, 100]], "rule": "b < 50"},
                   {"name": "Right", "polygon": [[50, 50, 0], [0, 100, 0], [0, 50, 50]], "rule": "b >= 50"}]})";
    // Strips both rules by exact text, leading comma included, so both classifiers share the same
    // polygons. If the rule text above changes, these strings must change with it, or the plain
    // template keeps its rules.
    if (!withRules)
        json.replace(R"(, "rule": "b < 50")", "").replace(R"(, "rule": "b >= 50")", "");
    return json;
}

// Gives '-' for kUnclassified and otherwise the name of the field at the returned index, so
// expectations can be written as names.
QString nameOf(const FieldClassifier &classifier, std::int16_t field)
{
    if (field == FieldClassifier::kUnclassified)
        return QStringLiteral("-");
    return classifier.definition().fields[static_cast<std::size_t>(field)].name;
}

// One point given as three parts, with the field name expected without rules and the one expected
// with rules.
struct PointCase
{
    const char *what;
    double a, b, c;
    const char *withoutRules;
    const char *withRules;
};

TEST(FieldClassifierTest, PointsInsideOnEdgesOnVerticesAndOutside)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Parts need not sum to 100. (1.4, 0.4, 0.2) has total 2 and shares 70, 20, 10, like the
    // inside-left point, and (3, 5, 2) scales to (30, 50, 20) on the shared edge. With 1e308
    // twice, the plain sum overflows to infinity, yet the shares 50, 50, 0 are still expected;
    // 1e-300 with 4e-300 must give 20, 80, 0, inside Right. A negative, NaN or infinite part, or a
    // zero total, gives no field.
    const std::vector<PointCase> cases = {
        {"inside left", 70, 20, 10, "Left", "Left"},
        {"inside right", 10, 80, 10, "Right", "Right"},
        {"on the shared edge", 30, 50, 20, "Left", "Right"},
        {"on the shared edge's end at the base", 50, 50, 0, "Left", "Right"},
        {"on the shared edge's end at the side", 0, 50, 50, "Left", "Right"},
        {"on the outer edge of one field", 0, 75, 25, "Right", "Right"},
        {"a vertex of one field", 0, 100, 0, "Right", "Right"},
        {"the apex", 0, 0, 100, "Left", "Left"},
        {"any positive total", 1.4, 0.4, 0.2, "Left", "Left"},
        {"any positive total on the edge", 3, 5, 2, "Left", "Right"},
        {"a total beyond doubles", 1e308, 1e308, 0, "Left", "Right"},
        {"a tiny total", 1e-300, 4e-300, 0, "Right", "Right"},
        {"negative", -1, 50, 51, "-", "-"},
        {"zero total", 0, 0, 0, "-", "-"},
        {"NaN", nan, 50, 50, "-", "-"},
        {"infinite", inf, 1, 1, "-", "-"},
    };
    // Without rules, a point on the shared edge b = 50, its two ends included, is expected in
    // Left, the field listed first. With rules, (30, 50, 20) fails 'b < 50' and meets 'b >= 50'.
    const FieldClassifier plain(parsed(halves(false)));
    const FieldClassifier ruled(parsed(halves(true)));
    for (const PointCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nameOf(plain, plain.classify(TemplateTriangle::Upper, c.a, c.b, c.c)), QLatin1String(c.withoutRules));
        EXPECT_EQ(nameOf(ruled, ruled.classify(TemplateTriangle::Upper, c.a, c.b, c.c)), QLatin1String(c.withRules));
    }
    // A triangle template has no lower fields.
    EXPECT_EQ(plain.classify(TemplateTriangle::Lower, 70, 20, 10), FieldClassifier::kUnclassified);
}

TEST(FieldClassifierTest, GapsAndTheLowerTriangle)
{
    // The expectations treat fields without a triangle key as upper ones, so only Low lies below
    // the base. Top is a small triangle round the centroid and Corner a small one at the A corner;
    // most of the upper triangle is in neither.
    const FieldClassifier classifier(parsed(R"({"kind": "diamond",
        "axes": {"bottomLeft": "A", "bottomRight": "B", "apex": "C", "down": "D"},
        "fields": [{"name": "Top", "polygon": [[40, 40, 20], [20, 40, 40], [40, 20, 40]]},
                   {"name": "Low", "triangle": "lower", "polygon": [[100, 0, 0], [0, 100, 0], [0, 0, 100]]},
                   {"name": "Corner", "polygon": [[100, 0, 0], [90, 10, 0], [90, 0, 10]]}]})"));
    // (30, 40, 30) is the midpoint of Top's edge from (40, 40, 20) to (20, 40, 40), where b stays
    // 40, and (41, 40, 19) steps one unit outward off a vertex into the gap. The same (10, 80, 10)
    // is in no field above but in Low below.
    const std::vector<std::tuple<TemplateTriangle, double, double, double, const char *>> cases = {
        {TemplateTriangle::Upper, 100.0 / 3, 100.0 / 3, 100.0 / 3, "Top"},
        {TemplateTriangle::Upper, 30, 40, 30, "Top"},       // on its edge
        {TemplateTriangle::Upper, 40, 40, 20, "Top"},       // its vertex
        {TemplateTriangle::Upper, 10, 80, 10, "-"},         // in no field
        {TemplateTriangle::Upper, 41, 40, 19, "-"},         // just off its vertex
        {TemplateTriangle::Upper, 95, 5, 0, "Corner"},
        {TemplateTriangle::Upper, 100, 0, 0, "Corner"},
        {TemplateTriangle::Lower, 10, 80, 10, "Low"},
        {TemplateTriangle::Lower, 100, 0, 0, "Low"},
        {TemplateTriangle::Lower, 0, 0, 100, "Low"},
    };
    for (const auto &[triangle, a, b, c, expected] : cases) {
        // The cases have no names, so the trace carries the three parts.
        SCOPED_TRACE(testing::Message() << a << " " << b << " " << c);
        EXPECT_EQ(nameOf(classifier, classifier.classify(triangle, a, b, c)), QLatin1String(expected));
    }
}

// The USDA texture classes as the Soil Survey Manual defines them, a point on a class line going
// to the finer class.
const char *usdaTexture(double sand, double silt, double clay)
{
    // The checks run in order and each one relies on the earlier ones having failed: after this
    // one clay is under 40, and after the clay >= 27 check under 27. E.g. (45, 15, 40): sand 45 is
    // not > 45 and silt 15 is under 40, so Clay.
    if (clay >= 40)
        return sand > 45 ? "Sandy clay" : silt >= 40 ? "Silty clay" : "Clay";
    if (clay >= 35 && sand > 45)
        return "Sandy clay";
    if (clay >= 27)
        return sand > 45 ? "Sandy clay loam" : sand > 20 ? "Clay loam" : "Silty clay loam";
    if (silt >= 80 && clay < 12)
        return "Silt";
    if (silt >= 50)
        return "Silt loam";
    // Reached only with clay under 27 and silt under 50. Here silt must be < 28 while Loam below
    // needs silt >= 28, so a point with silt exactly 28 goes on to the Loam test.
    if (clay >= 20 && silt < 28 && sand > 45)
        return "Sandy clay loam";
    if (clay >= 7 && silt >= 28 && sand <= 52)
        return "Loam";
    // Worked numbers: sand 80, silt 10, clay 10 fails Loam on silt < 28, and 10 + 2 * 10 = 30
    // reaches the line, so Sandy loam. Sand 85, silt 10, clay 5 gives 20 here but 10 + 7.5 = 17.5
    // below, so Loamy sand.
    if (silt + 2 * clay >= 30)
        return "Sandy loam";
    if (silt + 1.5 * clay >= 15)
        return "Loamy sand";
    return "Sand";
}

TEST(FieldClassifierTest, UsdaAgreesWithTheClassDefinitionsOnAQuarterPercentGrid)
{
    const FieldClassifier classifier(shipped("usda-soil-texture"));
    int checked = 0;
    // Sand and clay step by 0.25, which doubles hold exactly, so silt = 100 - sand - clay is exact
    // too and grid points on lines such as clay 27 or silt 50 lie on them exactly, not a rounding
    // step away.
    for (int i = 0; i <= 400; ++i) {
        for (int j = 0; i + j <= 400; ++j) {
            const double sand = i / 4.0, clay = j / 4.0, silt = 100 - sand - clay;
            const QString field = nameOf(classifier, classifier.classify(TemplateTriangle::Upper, sand, silt, clay));
            // ASSERT stops at the first disagreement instead of reporting thousands, and prints
            // the composition.
            ASSERT_EQ(field, QLatin1String(usdaTexture(sand, silt, clay))) << sand << " " << silt << " " << clay;
            ++checked;
        }
    }
    // Row i holds 401 - i points, so the loops visit 401 + 400 + ... + 1 = 80601 compositions.
    EXPECT_EQ(checked, 401 * 402 / 2);
}

TEST(FieldClassifierTest, UsdaNamedPoints)
{
    const FieldClassifier classifier(shipped("usda-soil-texture"));
    // (52, 28, 20) sits where three classes meet: silt 28 is not < 28, so the Sandy clay loam test
    // fails, and Loam takes it with sand 52 <= 52.
    const std::vector<std::tuple<double, double, double, const char *>> cases = {
        {40, 40, 20, "Loam"},            // the textbook loam
        {10, 55, 35, "Silty clay loam"}, // clay 35 < 40
        {52, 28, 20, "Loam"},            // the corner of three classes
        {45, 15, 40, "Clay"},            // sand 45 is not > 45
        {20, 40, 40, "Silty clay"},
        {100, 0, 0, "Sand"},
        {0, 100, 0, "Silt"},
        {0, 0, 100, "Clay"},
    };
    for (const auto &[sand, silt, clay, expected] : cases)
        EXPECT_EQ(nameOf(classifier, classifier.classify(TemplateTriangle::Upper, sand, silt, clay)), QLatin1String(expected))
            << sand << " " << silt << " " << clay;
}

TEST(FieldClassifierTest, QapfUpperAndLowerTriangles)
{
    const FieldClassifier classifier(shipped("qapf-plutonic"));
    // (A, P, Q) above the base, (A, P, F) below it.
    const std::vector<std::tuple<TemplateTriangle, double, double, double, const char *>> cases = {
        {TemplateTriangle::Upper, 35, 35, 30, "Monzogranite"},
        {TemplateTriangle::Upper, 8, 32, 60, "Granodiorite"},            // Q = 60 is not above 60
        {TemplateTriangle::Upper, 40, 40, 20, "Quartz monzonite"},       // Q = 20 on the line
        {TemplateTriangle::Upper, 0, 0, 100, "Quartzolite"},             // no P/(A+P) at the apex
        {TemplateTriangle::Upper, 90, 10, 0, "Syenite"},                 // P share 10 on the base
        {TemplateTriangle::Upper, 5, 95, 0, "Diorite / gabbro / anorthosite"},
        {TemplateTriangle::Lower, 10, 60, 30, "Foid monzodiorite / foid monzogabbro"},
        {TemplateTriangle::Lower, 45, 45, 10, "Foid-bearing monzonite"}, // F = 10 on the line
        {TemplateTriangle::Lower, 0, 0, 100, "Foidolite"},
        {TemplateTriangle::Lower, 90, 10, 0, "Foid-bearing syenite"},
    };
    // The third argument is Q or F by triangle, so the same (0, 0, 100) names one field above and
    // another below.
    for (const auto &[triangle, a, p, third, expected] : cases)
        EXPECT_EQ(nameOf(classifier, classifier.classify(triangle, a, p, third)), QLatin1String(expected))
            << a << " " << p << " " << third;
}

// Whether a point lies inside a polygon, and how far it is from the polygon's edges.
std::pair<bool, double> placeIn(double b, double c, const std::vector<TemplatePoint> &polygon)
{
    // Maps the point and every vertex by the same shear, x = b + c / 2 and y = c; a is not needed,
    // since it follows from b and c. E.g. (20, 30, 50) goes to (55, 50).
    const double px = b + c / 2, py = c;
    bool inside = false;
    double distance = 1e9;
    // j trails i by one, starting at the last vertex, so the first edge closes the polygon; the
    // starting distance is far above any edge distance in a 0 to 100 frame.
    for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const double ax = polygon[j][1] + polygon[j][2] / 2, ay = polygon[j][2];
        const double bx = polygon[i][1] + polygon[i][2] / 2, by = polygon[i][2];
        const double dx = bx - ax, dy = by - ay;
        // t is the point's projection on the edge line, clamped to the segment, so distance is to
        // the nearest point of the edge, its ends included.
        const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        distance = std::min(distance, std::hypot(px - ax - t * dx, py - ay - t * dy));
        // Even-odd ray test: flip for each edge whose y range straddles py and whose crossing with
        // y = py lies right of the point. A point on an edge may count either way, which is why
        // callers skip points near edges.
        if ((ay > py) != (by > py) && px < ax + (py - ay) * dx / dy)
            inside = !inside;
    }
    return {inside, distance};
}

// Template resource names for the two sweeps below; each must load through shipped.
const char *const kShipped[] = {"afm-irvine-baragar-1971", "dickinson-1983-qfl", "dickinson-1983-qmflt",
                                "feldspar-ab-an-or", "feldspar-ab-an-or-gap", "folk-1954-gravel-sand-mud",
                                "folk-1954-sand-silt-clay", "folk-1980-sandstone-qfr", "piper-anion-facies",
                                "piper-cation-facies", "qapf-plutonic", "qapf-volcanic", "shepard-1954",
                                "usda-soil-texture"};

TEST(FieldClassifierTest, EveryShippedTemplateAgreesWithAPlainPolygonTest)
{
    // Fixed seed, so a failing composition can be reproduced.
    std::mt19937 random(20);
    std::uniform_real_distribution<double> share(0, 100);
    for (const char *name : kShipped) {
        SCOPED_TRACE(name);
        const FieldClassifier classifier(shipped(name));
        const auto &fields = classifier.definition().fields;
        for (int n = 0; n < 50000; ++n) {
            double a = share(random), b = share(random);
            // Pairs beyond a + b = 100 are reflected back, which keeps points uniform over the
            // triangle: (70, 60) becomes (30, 40), and c is 30.
            if (a + b > 100) {
                a = 100 - a;
                b = 100 - b;
            }
            const double c = 100 - a - b;
            for (const TemplateTriangle triangle : {TemplateTriangle::Upper, TemplateTriangle::Lower}) {
                // holder ends as the last field in list order whose polygon contains the point, or
                // kUnclassified when none does.
                int holder = FieldClassifier::kUnclassified;
                bool nearEdge = false;
                for (std::size_t f = 0; f < fields.size(); ++f) {
                    if (fields[f].triangle != triangle)
                        continue;
                    const auto [inside, distance] = placeIn(b, c, fields[f].polygon);
                    // A point within 1e-4 of any edge of this triangle's fields is left out,
                    // because there the plain test and the classifier's own choice on lines can
                    // differ.
                    nearEdge = nearEdge || distance < 1e-4;
                    if (inside)
                        holder = static_cast<int>(f);
                }
                if (nearEdge)
                    continue;
                ASSERT_EQ(classifier.classify(triangle, a, b, c), holder) << a << " " << b << " " << c;
            }
        }
    }
}

TEST(FieldClassifierTest, OnClassLinesTheChosenFieldMeetsItsRule)
{
    for (const char *name : kShipped) {
        SCOPED_TRACE(name);
        const FieldClassifier classifier(shipped(name));
        const ClassificationTemplate &definition = classifier.definition();
        // Each rule is parsed against the variables of its field's own triangle; a field without a
        // rule gets none.
        std::vector<std::optional<FieldRule>> rules;
        for (const TemplateField &field : definition.fields) {
            const auto &variables = field.triangle == TemplateTriangle::Upper ? definition.upperVariables
                                                                               : definition.lowerVariables;
            rules.push_back(field.rule.isEmpty() ? std::nullopt : FieldRule::parse(field.rule, variables));
        }
        // Templates without any rule have nothing to check here.
        if (std::none_of(rules.begin(), rules.end(), [](const auto &r) { return r.has_value(); }))
            continue;
        for (const TemplateTriangle triangle : {TemplateTriangle::Upper, TemplateTriangle::Lower}) {
            for (int i = 0; i <= 200; ++i) {
                for (int j = 0; i + j <= 200; ++j) {
                    // Half-percent steps are exact in binary, so points on lines at whole or half
                    // percents are hit exactly.
                    const std::array<double, 3> p{i / 2.0, j / 2.0, 100 - i / 2.0 - j / 2.0};
                    // meeting ends as the last field of this triangle whose rule holds, or -1;
                    // only points where some rule holds are checked, and there the classifier must
                    // return that field.
                    int meeting = -1;
                    for (std::size_t f = 0; f < rules.size(); ++f) {
                        if (definition.fields[f].triangle == triangle && rules[f] && rules[f]->holds(p))
                            meeting = static_cast<int>(f);
                    }
                    if (meeting < 0)
                        continue;
                    ASSERT_EQ(classifier.classify(triangle, p[0], p[1], p[2]), meeting) << p[0] << " " << p[1] << " " << p[2];
                }
            }
        }
    }
}

TEST(FieldClassifierTest, SampleListGivesWhatEachSampleGives)
{
    // Columns 1, 2, 3 go to the bottom, left and right axes, so (sand, clay, silt) put sand at the
    // template's bottom-left, silt at its bottom-right and clay at its apex.
    const auto doc = test::documentWith({{"a", "40", "20", "40", "", "loam"},
                                         {"a", "10", "35", "55", "", "silty clay loam"},
                                         {"b", "0.45", "0.4", "0.15", "", "clay by shares"},
                                         {"b", "88", "4", "8", "", "sand"},
                                         {"b", "x", "4", "8", "", "no sample"},
                                         {"a", "52", "20", "28", "", "on a vertex"}});
    // Shares summing to 1 classify like percents: (0.45, 0.4, 0.15) is sand 45, clay 40, silt 15,
    // which is Clay. The last row puts sand 52, clay 20, silt 28 on the Loam corner.
    const FieldClassifier classifier(shipped("usda-soil-texture"));
    const std::vector<std::int16_t> fields = classifier.classifySamples(doc->samples);
    // The row with x in column 1 is no sample, so six rows give five samples and five fields.
    ASSERT_EQ(doc->samples.size(), 5);
    ASSERT_EQ(fields.size(), 5u);
    QStringList names;
    for (const std::int16_t f : fields)
        names << nameOf(classifier, f);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Loam"), QStringLiteral("Silty clay loam"), QStringLiteral("Clay"),
                                  QStringLiteral("Sand"), QStringLiteral("Loam")}));
}

TEST(FieldClassifierTest, DiamondSamplesUseTheirTriangle)
{
    // Column 4 is the down axis: a row with columns 1, 3, 4 lies in the lower triangle.
    const auto doc = test::documentWith({{"g", "35", "30", "35", "", "upper"},
                                         {"g", "10", "", "60", "30", "lower"},
                                         {"g", "90", "", "10", "0", "lower on the base"}});
    // The rows match direct calls above: (35, 30, 35) gives what Upper (35, 35, 30) gives, and
    // (10, 60, 30) in columns 1, 3, 4 what Lower (10, 60, 30) gives. A 0 in column 4 still makes a
    // lower row.
    const FieldClassifier classifier(shipped("qapf-plutonic"));
    const std::vector<std::int16_t> fields = classifier.classifySamples(doc->samples);
    QStringList names;
    for (const std::int16_t f : fields)
        names << nameOf(classifier, f);
    EXPECT_EQ(names, (QStringList{QStringLiteral("Monzogranite"), QStringLiteral("Foid monzodiorite / foid monzogabbro"),
                                  QStringLiteral("Foid-bearing syenite")}));
}

TEST(FieldClassifierTest, ALargeListSharedByThreadsMatchesOneByOne)
{
    // Percents on a 0.01 grid, many of them on class lines: the floats a list keeps must come back
    // to the compositions as written.
    SampleList samples;
    // written keeps the compositions as doubles; the samples only get floats of them.
    std::vector<std::array<double, 3>> written;
    std::mt19937 random(7);
    std::uniform_int_distribution<int> hundredths(0, 10000);
    const int count = 300000;
    for (int i = 0; i < count; ++i) {
        // Same reflection as the random sweep, on integers: (7000, 5000) becomes (3000, 5000).
        int a = hundredths(random), b = hundredths(random);
        if (a + b > 10000) {
            a = 10000 - a;
            b = 10000 - b;
        }
        written.push_back({a / 100.0, b / 100.0, (10000 - a - b) / 100.0});
        const auto [fa, fb, fc] = written.back();
        Sample s;
        // Every third sample, index 0 first, is a lower one.
        s.kind = i % 3 == 0 ? Triangle::Lower : Triangle::Upper;
        // Slot 0 always holds a; upper samples keep c in slot 1 and b in slot 2, lower ones b in
        // slot 2 and c in slot 3, so classify(triangle, a, b, c) below is the matching direct
        // call.
        s.percents = s.kind == Triangle::Upper ? std::array<float, 4>{float(fa), float(fc), float(fb), 0}
                                               : std::array<float, 4>{float(fa), 0, float(fb), float(fc)};
        s.parts = s.percents;
        s.total = 100;
        s.row = i + 1;
        samples.appendSample(s, {});
    }
    const FieldClassifier classifier(shipped("qapf-volcanic"));
    const std::vector<std::int16_t> fields = classifier.classifySamples(samples);
    ASSERT_EQ(fields.size(), static_cast<std::size_t>(count));
    // One thread must give the same list as the default split across threads.
    EXPECT_EQ(classifier.classifySamples(samples, 1), fields);
    int onLines = 0;
    for (int i = 0; i < count; ++i) {
        const auto [a, b, c] = written[static_cast<std::size_t>(i)];
        const TemplateTriangle triangle = i % 3 == 0 ? TemplateTriangle::Lower : TemplateTriangle::Upper;
        // Each float must come back to the written composition, so the list result must equal
        // classify on the doubles, including points on lines.
        ASSERT_EQ(fields[static_cast<std::size_t>(i)], classifier.classify(triangle, a, b, c)) << a << " " << b << " " << c;
        // Counts points with c at one of the listed values or a equal to b; more than 100 are
        // required so the comparison does reach points on lines.
        onLines += c == 5 || c == 10 || c == 20 || c == 60 || c == 90 || a == b;
    }
    EXPECT_GT(onLines, 100);
}

TEST(FieldCountsTest, CountsPerGroupWithUnclassifiedLast)
{
    const std::vector<std::int16_t> fields{0, 1, 1, -1, 2, 0, 7};
    const std::vector<int> groups{0, 0, 1, 1, 1, 5, 1};
    // Trace: group 0 gets fields 0 and 1; group 1 gets 1 and 2, and -1 and 7 land in its last slot
    // as 2 unclassified; the pair with group 5 is dropped. Each row has 3 + 1 counts.
    const auto counts = fieldCountsByGroup(fields, groups, 2, 3);
    // Group 5 is beyond the groups; field 7 beyond the fields counts as unclassified.
    EXPECT_EQ(counts, (std::vector<std::vector<int>>{{1, 1, 0, 0}, {0, 1, 1, 2}}));
    // Empty lists still give one row per group, all zero, unclassified slot included.
    EXPECT_EQ(fieldCountsByGroup({}, {}, 1, 2), (std::vector<std::vector<int>>{{0, 0, 0}}));
}

TEST(AppliedTemplateTest, BuildsItsClassifierOnceAndComparesByContent)
{
    const auto usda = shipped("usda-soil-texture");
    // The classifier is built at once and holds the very definition object passed in, as the
    // address check shows.
    const AppliedTemplate applied = AppliedTemplate::of(usda, {1, 3, 2, 0}, false);
    ASSERT_TRUE(applied.classifier);
    EXPECT_EQ(&applied.classifier->definition(), usda.get());
    EXPECT_EQ(applied.classifier->classify(TemplateTriangle::Upper, 40, 40, 20), 3);
    // A copy shares the classifier object instead of building another.
    const AppliedTemplate copy = applied;
    EXPECT_EQ(copy.classifier, applied.classifier);
    // Equality goes by content: a second load with the same settings is equal, while only a
    // different flag makes it unequal.
    EXPECT_EQ(AppliedTemplate::of(shipped("usda-soil-texture"), {1, 3, 2, 0}, false), applied);
    EXPECT_FALSE(AppliedTemplate::of(usda, {1, 3, 2, 0}, true) == applied);
    // Without a definition there is no classifier.
    EXPECT_FALSE(AppliedTemplate::of(nullptr, {}, true).classifier);
}

} // namespace
