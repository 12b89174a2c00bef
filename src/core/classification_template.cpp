/*
 * Reads, checks and writes classification templates kept as JSON, and finds them among the shipped
 * resources and the user's folder. readTemplate bounds the size and parses the JSON, then parse
 * walks the object and throws a Fault at the first problem; readTemplate catches it and puts the
 * file's name in front. Once every field is read, checkOverlaps tests each triangle's polygons,
 * first for crossing edges and then, with a horizontal sweep, for fields lying inside one another.
 * templateJson writes a definition back under the keys parse reads. findTemplate looks a template
 * up by name among availableTemplates before taking the argument as a path.
 */
#include "core/classification_template.h"

#include "core/field_rule.h"
#include "core/template_geometry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStandardPaths>

#include <cmath>

namespace quarvel {

namespace {

using templates::PlanePoint;

// A point's three parts may sum to 100 within ±0.01: 33.33 three times gives 99.99 and passes,
// while 33.3 three times gives 99.9 and fails.
constexpr double kSumTolerance = 0.01;
// In percent: ends closer than this to another edge touch it rather than cross it.
constexpr double kOverlapTolerance = 1e-6;

// JSON keys of the vertices by index. Only the first partCount() are read or written, so "down" is
// reached only when partCount() is 4.
const char *const kVertexKeys[4] = {"bottomLeft", "bottomRight", "apex", "down"};

// Thrown inside the reader with the fault; readTemplate puts the file's name in front.
struct Fault
{
    // The message without the file's name; where it happened is already at its front, as in "field
    // 2: ...".
    QString text;
};

// Being noreturn lets callers such as triangleOf end on a fail call with no return after it.
[[noreturn]] void fail(const QString &text)
{
    throw Fault{text};
}

// A text from the file as it may appear in a message: a name of a megabyte is not repeated.
QString quoted(const QString &text)
{
    // A name of 50 characters shows as its first 40 followed by "...".
    constexpr int kShown = 40;
    if (text.size() <= kShown)
        return QStringLiteral("\"%1\"").arg(text);
    return QStringLiteral("\"%1...\"").arg(text.left(kShown));
}

QString number(double value)
{
    // Ten significant digits, so a sum such as 99.9 prints as it was written, without binary
    // noise.
    return QString::number(value, 'g', 10);
}

// A missing or null key gives `otherwise`; any other value that is not a string fails. `where` is
// the message prefix, empty at the top level or like "field 2: ".
QString text(const QJsonObject &object, const char *key, const QString &where, const QString &otherwise = {})
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return otherwise;
    if (!value.isString())
        fail(QStringLiteral("%1\"%2\" is not a text").arg(where, QLatin1String(key)));
    return value.toString();
}

// A name, title, id or rule: short enough to show and to keep.
QString shortText(const QJsonObject &object, const char *key, const QString &where, const QString &otherwise = {})
{
    QString value = text(object, key, where, otherwise);
    // Checked after the default is taken, so a default that is too long fails as well.
    if (value.size() > TemplateLimits::kMaximumTextLength)
        fail(QStringLiteral("%1\"%2\" is %3 characters long; at most %4 are read")
                 .arg(where, QLatin1String(key))
                 .arg(value.size())
                 .arg(TemplateLimits::kMaximumTextLength));
    return value;
}

// Missing or null gives `otherwise`; any other value that is not a boolean, such as 1 or "true",
// fails.
bool flag(const QJsonObject &object, const char *key, const QString &where, bool otherwise)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return otherwise;
    if (!value.isBool())
        fail(QStringLiteral("%1\"%2\" is not true or false").arg(where, QLatin1String(key)));
    return value.toBool();
}

TemplatePoint point(const QJsonValue &value, const QString &where)
{
    // toArray gives an empty array for a value that is not an array, so the isArray test is what
    // names that case.
    const QJsonArray array = value.toArray();
    if (!value.isArray() || array.size() != 3)
        fail(QStringLiteral("%1 is not three numbers").arg(where));
    TemplatePoint p{};
    for (int i = 0; i < 3; ++i) {
        const QJsonValue part = array.at(i);
        if (!part.isDouble())
            fail(QStringLiteral("%1 is not three numbers").arg(where));
        p[static_cast<std::size_t>(i)] = part.toDouble();
        if (!std::isfinite(p[static_cast<std::size_t>(i)]))
            fail(QStringLiteral("%1 has a part that is not a finite number").arg(where));
        if (p[static_cast<std::size_t>(i)] < 0)
            fail(QStringLiteral("%1 has a negative part (%2)").arg(where, number(p[static_cast<std::size_t>(i)])));
    }
    // For example [50, 30, 19.995] sums to 99.995 and passes; [50, 30, 19] sums to 99 and fails
    // with "sums to 99".
    const double sum = p[0] + p[1] + p[2];
    if (std::abs(sum - 100) > kSumTolerance)
        fail(QStringLiteral("%1 sums to %2, not 100").arg(where, number(sum)));
    return p;
}

// A missing or non-array value fails with "has no"; an empty array returns no points, which
// closePolygon or the two-point check of lines then rejects. Points are named by position from 1,
// as in "field 3 (\"x\"): point 2".
std::vector<TemplatePoint> points(const QJsonValue &value, const QString &where, const QString &what)
{
    if (!value.isArray())
        fail(QStringLiteral("%1has no \"%2\"").arg(where, what));
    const QJsonArray array = value.toArray();
    std::vector<TemplatePoint> result;
    result.reserve(static_cast<std::size_t>(array.size()));
    for (int i = 0; i < array.size(); ++i)
        result.push_back(point(array.at(i), QStringLiteral("%1point %2").arg(where).arg(i + 1)));
    return result;
}

TemplateTriangle triangleOf(const QJsonObject &object, const QString &where, TemplateKind kind)
{
    // A missing key means "upper"; "lower" is accepted only in a diamond template.
    const QString name = text(object, "triangle", where, QStringLiteral("upper"));
    if (name == QLatin1String("upper"))
        return TemplateTriangle::Upper;
    if (name == QLatin1String("lower")) {
        if (kind != TemplateKind::Diamond)
            fail(QStringLiteral("%1lies in the lower triangle, which a \"triangle\" template does not have").arg(where));
        return TemplateTriangle::Lower;
    }
    fail(QStringLiteral("%1\"triangle\" is %2, not \"upper\" or \"lower\"").arg(where, quoted(name)));
}

std::vector<PlanePoint> planePolygon(const std::vector<TemplatePoint> &polygon)
{
    std::vector<PlanePoint> plane;
    plane.reserve(polygon.size());
    for (const TemplatePoint &p : polygon)
        plane.push_back(templates::planePoint(p));
    return plane;
}

// Drops a repeated first point and points that repeat the one before; the polygon must keep three
// and enclose an area. Turns it counter-clockwise as drawn (the lower triangle is drawn upside down).
void closePolygon(std::vector<TemplatePoint> &polygon, TemplateTriangle triangle, const QString &where)
{
    // Consecutive repeats go first: [A,A,B,C,A] becomes [A,B,C,A], and the loop below then drops
    // the trailing copy of A, leaving [A,B,C].
    std::vector<TemplatePoint> kept;
    kept.reserve(polygon.size());
    for (const TemplatePoint &p : polygon) {
        if (kept.empty() || p != kept.back())
            kept.push_back(p);
    }
    while (kept.size() > 1 && kept.back() == kept.front())
        kept.pop_back();
    if (kept.size() < 3)
        fail(QStringLiteral("%1its polygon does not close: it has fewer than 3 distinct points").arg(where));
    // The polygon is checked and turned in plane coordinates. An upper field ends with a positive
    // signed area and a lower field with a negative one: a negative upper polygon or a
    // non-negative lower polygon is reversed.
    const double area = templates::signedArea(planePolygon(kept));
    if (std::abs(area) < 1e-12)
        fail(QStringLiteral("%1its polygon encloses no area").arg(where));
    if ((area < 0) == (triangle == TemplateTriangle::Upper))
        std::reverse(kept.begin(), kept.end());
    polygon = std::move(kept);
}

QString fieldWhere(int index, const QString &name)
{
    // Message prefix numbered from 1: "field 1: " or "field 1 (\"name\"): ".
    if (name.isEmpty())
        return QStringLiteral("field %1: ").arg(index + 1);
    return QStringLiteral("field %1 (%2): ").arg(index + 1).arg(quoted(name));
}

QString fieldTitle(const ClassificationTemplate &definition, std::size_t index)
{
    // Drops the trailing ": " so the field can be named inside a sentence.
    return fieldWhere(static_cast<int>(index), definition.fields[index].name).chopped(2);
}

// An edge of a field of one triangle.
struct Edge
{
    // An edge runs from a to b, following the polygon's own order.
    PlanePoint a, b;
    // Index into definition.fields; edges of one field compare equal here.
    int field;
    int index; // within its polygon
    int count; // of its polygon's edges
};

struct Box
{
    // In plane coordinates; checkOverlaps starts with 0..100 on both axes.
    double left, bottom, right, top;
};

// Whether the segment passes through the box widened by the tolerance (Liang-Barsky clipping).
bool passesThrough(const Edge &edge, const Box &box)
{
    // Each clip narrows the part [t0,t1] of the segment that lies inside one side of the box. p ==
    // 0 means the segment runs parallel to that side and passes only if it starts inside it. The
    // segment passes through once all four sides leave t0 <= t1.
    const double dx = edge.b.x - edge.a.x, dy = edge.b.y - edge.a.y;
    double t0 = 0, t1 = 1;
    const auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        return t0 <= t1;
    };
    const double pad = kOverlapTolerance;
    return clip(-dx, edge.a.x - (box.left - pad)) && clip(dx, box.right + pad - edge.a.x)
           && clip(-dy, edge.a.y - (box.bottom - pad)) && clip(dy, box.top + pad - edge.a.y);
}

// Finds two edges that cross, splitting the plane into quarters where many edges meet, so that a
// file of many vertices is checked in time near its size.
void findCrossing(const ClassificationTemplate &definition, const std::vector<Edge> &edges, const std::vector<int> &here,
                  const Box &box, int depth)
{
    // More than 24 edges below depth 12 are split into quarters, and an edge passing through
    // several quarters goes into each. The depth bound stops the splitting where many edges meet
    // at one point; at depth 12 a quarter is 100/4096, about 0.024, wide.
    constexpr std::size_t kFewEdges = 24;
    constexpr int kDeepest = 12;
    if (here.size() > kFewEdges && depth < kDeepest) {
        const double midX = (box.left + box.right) / 2, midY = (box.bottom + box.top) / 2;
        const Box quarters[4] = {{box.left, box.bottom, midX, midY}, {midX, box.bottom, box.right, midY},
                                 {box.left, midY, midX, box.top}, {midX, midY, box.right, box.top}};
        std::vector<int> inside;
        for (const Box &quarter : quarters) {
            inside.clear();
            for (const int e : here) {
                if (passesThrough(edges[static_cast<std::size_t>(e)], quarter))
                    inside.push_back(e);
            }
            findCrossing(definition, edges, inside, quarter, depth + 1);
        }
        return;
    }
    // Small sets are checked pair by pair, and fail throws, so the first crossing found ends the
    // check.
    for (std::size_t i = 0; i < here.size(); ++i) {
        const Edge &p = edges[static_cast<std::size_t>(here[i])];
        for (std::size_t j = i + 1; j < here.size(); ++j) {
            const Edge &q = edges[static_cast<std::size_t>(here[j])];
            // Neighbouring edges of one polygon share a vertex, so they are skipped: index 1
            // apart, or the first and the last (with 5 edges, edges 0 and 4).
            if (p.field == q.field) {
                const int apart = std::abs(p.index - q.index);
                if (apart <= 1 || apart == p.count - 1)
                    continue;
            }
            // Disjoint bounding boxes cannot cross, which saves the exact test for most pairs.
            if (std::max(p.a.x, p.b.x) < std::min(q.a.x, q.b.x) || std::max(q.a.x, q.b.x) < std::min(p.a.x, p.b.x)
                || std::max(p.a.y, p.b.y) < std::min(q.a.y, q.b.y) || std::max(q.a.y, q.b.y) < std::min(p.a.y, p.b.y))
                continue;
            // Ends within the tolerance of another edge touch it and do not count as crossing.
            if (!templates::crossProperly(p.a, p.b, q.a, q.b, kOverlapTolerance))
                continue;
            const std::size_t first = static_cast<std::size_t>(std::min(p.field, q.field));
            const std::size_t second = static_cast<std::size_t>(std::max(p.field, q.field));
            // Edges of one field mean the polygon crosses itself, and the edges are numbered from
            // 1. Otherwise the two fields are named, the lower index first.
            if (first == second)
                fail(QStringLiteral("%1: its polygon crosses itself (edges %2 and %3)")
                         .arg(fieldTitle(definition, first))
                         .arg(std::min(p.index, q.index) + 1)
                         .arg(std::max(p.index, q.index) + 1));
            fail(QStringLiteral("%1 and %2 overlap: their edges cross")
                     .arg(fieldTitle(definition, first), fieldTitle(definition, second)));
        }
    }
}

// With no edges crossing, two fields overlap exactly when, between two heights at which vertices
// lie, a horizontal line runs through both at once; the order of the edges does not change
// between such heights, so one line through the middle of each stretch is enough.
void findOverlap(const ClassificationTemplate &definition, const std::vector<Edge> &edges)
{
    // Every vertex is the start of one of its polygon's edges, so the starts give every height at
    // which a vertex lies. Sorting and removing repeats leaves the distinct heights.
    std::vector<double> heights;
    for (const Edge &edge : edges)
        heights.push_back(edge.a.y);
    std::sort(heights.begin(), heights.end());
    heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
    const auto low = [&](int e) { return std::min(edges[static_cast<std::size_t>(e)].a.y, edges[static_cast<std::size_t>(e)].b.y); };
    const auto high = [&](int e) { return std::max(edges[static_cast<std::size_t>(e)].a.y, edges[static_cast<std::size_t>(e)].b.y); };
    std::vector<int> order;
    // Horizontal edges are never crossed by a line between two vertex heights, so they are left
    // out; the others are sorted by their lower end so that they join the sweep in that order.
    for (std::size_t e = 0; e < edges.size(); ++e) {
        if (low(static_cast<int>(e)) < high(static_cast<int>(e)))
            order.push_back(static_cast<int>(e));
    }
    std::sort(order.begin(), order.end(), [&](int a, int b) { return low(a) < low(b); });
    // Called only on non-horizontal edges, so the division is never by zero.
    const auto xAt = [&](int e, double y) {
        const Edge &edge = edges[static_cast<std::size_t>(e)];
        return edge.a.x + (y - edge.a.y) * (edge.b.x - edge.a.x) / (edge.b.y - edge.a.y);
    };

    // The edges across the current line, left to right. No two cross, so those that stay keep
    // their order from one line to the next, and new ones are put in their place.
    std::vector<int> active;
    std::vector<double> xs;
    std::vector<int> toggled, inside, entered;
    std::size_t next = 0;
    for (std::size_t h = 0; h + 1 < heights.size(); ++h) {
        // Halfway between neighbouring vertex heights no edge starts or ends, so each edge is
        // either wholly across the line or not on it. Heights 0, 10 and 30 give lines at 5 and 20.
        const double y = (heights[h] + heights[h + 1]) / 2;
        // Edges that end below this line have left it.
        active.erase(std::remove_if(active.begin(), active.end(), [&](int e) { return high(e) <= y; }), active.end());
        // Edges that start below the line join it at their x, keeping active sorted left to right.
        // An edge that also ends below the line is skipped, and since next moves past it, it is
        // never looked at again.
        for (; next < order.size() && low(order[next]) < y; ++next) {
            const int e = order[next];
            if (high(e) <= y)
                continue;
            const double x = xAt(e, y);
            active.insert(std::partition_point(active.begin(), active.end(), [&](int other) { return xAt(other, y) < x; }), e);
        }
        xs.resize(active.size());
        for (std::size_t k = 0; k < active.size(); ++k)
            xs[k] = xAt(active[k], y);
        // Left to right; where several edges meet at one x (within the tolerance), the fields
        // left there are left before others are entered, so that neighbours sharing an edge do
        // not count as overlapping.
        inside.clear();
        // Groups edges whose x lies within the tolerance of the first edge of the group, so that
        // coinciding edges are handled as one crossing.
        for (std::size_t k = 0; k < active.size();) {
            std::size_t end = k;
            toggled.clear();
            for (; end < active.size() && xs[end] <= xs[k] + kOverlapTolerance; ++end) {
                const int field = edges[static_cast<std::size_t>(active[end])].field;
                const auto found = std::find(toggled.begin(), toggled.end(), field);
                if (found != toggled.end())
                    toggled.erase(found); // in and out at one x: no stretch of it here
                else
                    toggled.push_back(field);
            }
            entered.clear();
            // Fields already inside are left now, and entering waits for the next loop. For
            // example, fields 1 and 2 sharing an edge at x = 40 give toggled {1, 2}: field 1
            // leaves, and field 2 then enters an empty inside without a fault.
            for (const int field : toggled) {
                const auto found = std::find(inside.begin(), inside.end(), field);
                if (found != inside.end())
                    inside.erase(found);
                else
                    entered.push_back(field);
            }
            // Entering while another field is still inside means the two share a stretch of this
            // line. For instance, field 3 lying wholly within field 1 enters while inside holds 1,
            // and the message names the lower index first.
            for (const int field : entered) {
                if (!inside.empty())
                    fail(QStringLiteral("%1 and %2 overlap")
                             .arg(fieldTitle(definition, static_cast<std::size_t>(std::min(field, inside.front()))),
                                  fieldTitle(definition, static_cast<std::size_t>(std::max(field, inside.front())))));
                inside.push_back(field);
            }
            k = end;
        }
    }
}

void checkOverlaps(const ClassificationTemplate &definition)
{
    // Fields of the upper and lower triangles are checked apart, never against each other.
    for (const TemplateTriangle triangle : {TemplateTriangle::Upper, TemplateTriangle::Lower}) {
        std::vector<Edge> edges;
        for (std::size_t f = 0; f < definition.fields.size(); ++f) {
            const TemplateField &field = definition.fields[f];
            if (field.triangle != triangle)
                continue;
            const std::vector<PlanePoint> polygon = planePolygon(field.polygon);
            const int n = static_cast<int>(polygon.size());
            // Edges wrap around, so the last one runs from the last vertex back to the first.
            for (int i = 0; i < n; ++i)
                edges.push_back({polygon[static_cast<std::size_t>(i)], polygon[static_cast<std::size_t>((i + 1) % n)],
                                 static_cast<int>(f), i, n});
        }
        std::vector<int> all(edges.size());
        for (std::size_t e = 0; e < edges.size(); ++e)
            all[e] = static_cast<int>(e);
        // findOverlap runs only once findCrossing has thrown on no pair, because its reasoning
        // relies on no two edges crossing.
        findCrossing(definition, edges, all, {0, 0, 100, 100}, 0);
        findOverlap(definition, edges);
    }
}

// Where a field's name goes when the file gives no place: its area centroid when that is inside,
// else a point well inside it.
TemplatePoint labelPoint(const std::vector<TemplatePoint> &polygon)
{
    const std::vector<PlanePoint> plane = planePolygon(polygon);
    // Shoelace sums: twice ends as twice the signed area, and the centroid is the weighted sum
    // divided by 3 × twice. For (0,0), (6,0), (0,6): twice = 36, cx = cy = 216, giving the
    // centroid (2, 2). closePolygon has already rejected polygons with no area, so twice is not
    // zero.
    double cx = 0, cy = 0, twice = 0;
    for (std::size_t i = 0, n = plane.size(); i < n; ++i) {
        const PlanePoint a = plane[i], b = plane[(i + 1) % n];
        const double w = a.x * b.y - b.x * a.y;
        twice += w;
        cx += (a.x + b.x) * w;
        cy += (a.y + b.y) * w;
    }
    PlanePoint centre{cx / (3 * twice), cy / (3 * twice)};
    // The centroid of a non-convex polygon, such as an L shape, can lie outside it; interiorPoint
    // then gives a point inside.
    if (templates::locate(centre, plane, 1e-9) != templates::Where::Inside)
        centre = templates::interiorPoint(plane);
    return templates::templatePoint(centre);
}

// Runs before anything is parsed, so the limits bound the work of every later check. Values that
// are not arrays count as 0 here and are rejected later.
void countLimits(const QJsonObject &root)
{
    const QJsonArray fields = root.value(QLatin1String("fields")).toArray();
    if (fields.size() > TemplateLimits::kMaximumFields)
        fail(QStringLiteral("it has %1 fields; at most %2 are read").arg(fields.size()).arg(TemplateLimits::kMaximumFields));
    qint64 vertices = 0;
    for (const QJsonValue &field : fields)
        vertices += field.toObject().value(QLatin1String("polygon")).toArray().size();
    for (const QJsonValue &line : root.value(QLatin1String("lines")).toArray())
        vertices += line.toObject().value(QLatin1String("points")).toArray().size();
    if (vertices > TemplateLimits::kMaximumVertices)
        fail(QStringLiteral("it has %1 vertices; at most %2 are read").arg(vertices).arg(TemplateLimits::kMaximumVertices));
}

ClassificationTemplate parse(const QJsonObject &root, const QString &fileName)
{
    ClassificationTemplate t;
    // Checked before countLimits, which would read a missing "fields" as zero fields.
    if (!root.value(QLatin1String("fields")).isArray())
        fail(QStringLiteral("it has no \"fields\""));
    countLimits(root);

    // Without a name, the file's base name is used ("qapf.v2.json" gives "qapf.v2"), and the title
    // then defaults to the name.
    t.name = shortText(root, "name", QString());
    if (t.name.isEmpty())
        t.name = QFileInfo(fileName).completeBaseName();
    t.title = shortText(root, "title", QString(), t.name);
    t.subject = shortText(root, "subject", QString());
    // A missing kind means a triangle template; any text other than the two kinds fails.
    const QString kind = text(root, "kind", QString(), QStringLiteral("triangle"));
    if (kind == QLatin1String("diamond"))
        t.kind = TemplateKind::Diamond;
    else if (kind != QLatin1String("triangle"))
        fail(QStringLiteral("\"kind\" is %1, not \"triangle\" or \"diamond\"").arg(quoted(kind)));
    // These three go through text rather than shortText, so no length limit applies here beyond
    // the file's size.
    t.reference = text(root, "reference", QString());
    t.source = text(root, "source", QString());
    t.licence = text(root, "licence", QString());

    const QJsonValue axes = root.value(QLatin1String("axes"));
    if (!axes.isObject())
        fail(QStringLiteral("it has no \"axes\""));
    const QJsonValue titles = root.value(QLatin1String("axisTitles"));
    // Missing axisTitles are allowed, and each title then defaults to its axis name.
    if (!titles.isUndefined() && !titles.isNull() && !titles.isObject())
        fail(QStringLiteral("\"axisTitles\" is not an object"));
    for (int v = 0; v < t.partCount(); ++v) {
        const std::size_t i = static_cast<std::size_t>(v);
        // Every axis the kind has must be named; a missing "axes" object has already failed above.
        t.axisNames[i] = shortText(axes.toObject(), kVertexKeys[v], QStringLiteral("\"axes\": "));
        if (t.axisNames[i].isEmpty())
            fail(QStringLiteral("\"axes\" has no \"%1\"").arg(QLatin1String(kVertexKeys[v])));
        t.axisTitles[i] = shortText(titles.toObject(), kVertexKeys[v], QStringLiteral("\"axisTitles\": "), t.axisNames[i]);
    }

    const QJsonObject variables = root.value(QLatin1String("variables")).toObject();
    // A missing or null entry takes `otherwise`. Anything else must be exactly three strings
    // within the text limit, and a value that is not an array reads as size 0 and fails the same
    // way.
    const auto readVariables = [&](const char *key, std::array<QString, 3> &names, std::array<QString, 3> otherwise) {
        const QJsonValue value = variables.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull()) {
            names = otherwise;
            return;
        }
        const QJsonArray array = value.toArray();
        if (array.size() != 3)
            fail(QStringLiteral("\"variables\": \"%1\" is not three names").arg(QLatin1String(key)));
        for (int i = 0; i < 3; ++i) {
            if (!array.at(i).isString() || array.at(i).toString().size() > TemplateLimits::kMaximumTextLength)
                fail(QStringLiteral("\"variables\": \"%1\" is not three names").arg(QLatin1String(key)));
            names[static_cast<std::size_t>(i)] = array.at(i).toString();
        }
    };
    // Upper rules use the bottom-left, bottom-right and apex titles by default. Lower rules, read
    // only for a diamond, take the down vertex's title in place of the apex.
    readVariables("upper", t.upperVariables, {t.axisTitles[0], t.axisTitles[1], t.axisTitles[2]});
    if (t.kind == TemplateKind::Diamond)
        readVariables("lower", t.lowerVariables, {t.axisTitles[0], t.axisTitles[1], t.axisTitles[3]});

    // Defaults: no tiles, and fields drawn filled.
    t.tiles = flag(root, "tiles", QString(), false);
    t.fillFields = flag(root, "fillFields", QString(), true);

    const QJsonArray fields = root.value(QLatin1String("fields")).toArray();
    if (fields.isEmpty())
        fail(QStringLiteral("its \"fields\" are empty"));
    for (int f = 0; f < fields.size(); ++f) {
        if (!fields.at(f).isObject())
            fail(QStringLiteral("field %1 is not an object").arg(f + 1));
        const QJsonObject object = fields.at(f).toObject();
        TemplateField field;
        // Until the name is known, faults name the field only by its number.
        const QString bare = fieldWhere(f, QString());
        field.id = shortText(object, "id", bare);
        // The name defaults to the id; a field with neither fails.
        field.name = shortText(object, "name", bare, field.id);
        const QString where = fieldWhere(f, field.name);
        if (field.name.isEmpty())
            fail(bare + QStringLiteral("it has no \"name\""));
        field.triangle = triangleOf(object, where, t.kind);
        field.polygon = points(object.value(QLatin1String("polygon")), where, QStringLiteral("polygon"));
        // Closed and turned before the label, because labelPoint needs the cleaned polygon.
        closePolygon(field.polygon, field.triangle, where);
        const QJsonValue label = object.value(QLatin1String("label"));
        field.label = label.isUndefined() || label.isNull() ? labelPoint(field.polygon)
                                                             : point(label, where + QStringLiteral("its label"));
        // A rule of only whitespace is kept but not checked. Any other rule must parse against the
        // variable names of its field's triangle; only its success counts, and the rule is kept as
        // text.
        field.rule = shortText(object, "rule", where);
        if (!field.rule.trimmed().isEmpty()) {
            QString error;
            const auto &names = field.triangle == TemplateTriangle::Upper ? t.upperVariables : t.lowerVariables;
            if (!FieldRule::parse(field.rule, names, &error))
                fail(where + QStringLiteral("its rule does not parse: ") + error);
        }
        field.unnamed = flag(object, "unnamed", where, false);
        // Files of the published diagrams call it a code or, in the IUGS ones, a field number.
        const QJsonValue number = object.value(QLatin1String("number"));
        // "code" wins when the key is present. Otherwise a numeric "number" is formatted (3 gives
        // "3", 3.5 gives "3.5"), and a string "number" is read as text, which is empty when
        // missing.
        field.code = object.contains(QLatin1String("code")) ? shortText(object, "code", where)
                     : number.isDouble()                     ? QString::number(number.toDouble())
                                                             : shortText(object, "number", where);
        t.fields.push_back(std::move(field));
    }

    const QJsonValue lines = root.value(QLatin1String("lines"));
    // Lines are optional; a missing or null value gives none.
    if (!lines.isUndefined() && !lines.isNull() && !lines.isArray())
        fail(QStringLiteral("\"lines\" is not a list"));
    const QJsonArray lineArray = lines.toArray();
    for (int l = 0; l < lineArray.size(); ++l) {
        const QJsonObject object = lineArray.at(l).toObject();
        TemplateLine line;
        // An entry that is not an object reads here as an empty object with no name; the check
        // below then reports it by number.
        line.name = shortText(object, "name", QStringLiteral("line %1: ").arg(l + 1));
        const QString where = line.name.isEmpty() ? QStringLiteral("line %1: ").arg(l + 1)
                                                  : QStringLiteral("line %1 (%2): ").arg(l + 1).arg(quoted(line.name));
        if (!lineArray.at(l).isObject())
            fail(QStringLiteral("line %1 is not an object").arg(l + 1));
        line.triangle = triangleOf(object, where, t.kind);
        const QString style = text(object, "style", where, QStringLiteral("solid"));
        if (style != QLatin1String("solid") && style != QLatin1String("dashed"))
            fail(where + QStringLiteral("\"style\" is %1, not \"solid\" or \"dashed\"").arg(quoted(style)));
        line.dashed = style == QLatin1String("dashed");
        line.points = points(object.value(QLatin1String("points")), where, QStringLiteral("points"));
        // Lines need two points, but unlike field polygons they are not closed or checked for
        // overlap.
        if (line.points.size() < 2)
            fail(where + QStringLiteral("it has fewer than 2 points"));
        t.lines.push_back(std::move(line));
    }

    const QJsonValue notes = root.value(QLatin1String("notes"));
    // Notes may be one string or a list of strings. A missing key reads as an empty list and gives
    // no notes.
    if (notes.isString()) {
        t.notes.push_back(notes.toString());
    } else {
        for (const QJsonValue &note : notes.toArray()) {
            if (!note.isString())
                fail(QStringLiteral("\"notes\" are not texts"));
            t.notes.push_back(note.toString());
        }
    }

    // Runs last, once every polygon has been closed and turned.
    checkOverlaps(t);
    return t;
}

QJsonArray pointJson(const TemplatePoint &p)
{
    return QJsonArray{p[0], p[1], p[2]};
}

QJsonArray pointsJson(const std::vector<TemplatePoint> &points)
{
    QJsonArray array;
    for (const TemplatePoint &p : points)
        array.append(pointJson(p));
    return array;
}

QString triangleName(TemplateTriangle triangle)
{
    return triangle == TemplateTriangle::Upper ? QStringLiteral("upper") : QStringLiteral("lower");
}

QString kindName(TemplateKind kind)
{
    return kind == TemplateKind::Diamond ? QStringLiteral("diamond") : QStringLiteral("triangle");
}

// JSON's own error texts name the fault but not the value; a non-number is the usual reason.
QString parseFault(const QByteArray &json, const QJsonParseError &error)
{
    QString text = QStringLiteral("it is not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset);
    // Looks 12 bytes either side of the fault, clamped to the start of the data and lowercased, so
    // that a NaN or Infinity written in the file gets the hint.
    const QByteArray near = json.mid(std::max(error.offset - 12, 0), 24).toLower();
    if (error.error == QJsonParseError::IllegalNumber
        || (error.error == QJsonParseError::IllegalValue && (near.contains("nan") || near.contains("inf"))))
        text += QStringLiteral(" (a number out of range, or not a number)");
    return text;
}

} // namespace

TemplateReadResult readTemplate(const QByteArray &json, const QString &fileName)
{
    // Messages use the file's name without its folders, or the whole fileName when that name is
    // empty.
    const QString name = QFileInfo(fileName).fileName();
    const auto failed = [&](const QString &fault) {
        return TemplateReadResult{nullptr, QStringLiteral("%1: %2").arg(name.isEmpty() ? fileName : name, fault)};
    };
    // Checked before parsing, so an oversized text is never handed to the JSON parser.
    if (json.size() > TemplateLimits::kMaximumFileBytes)
        return failed(QStringLiteral("it is %1 bytes long; at most %2 are read")
                          .arg(json.size())
                          .arg(TemplateLimits::kMaximumFileBytes));
    if (json.trimmed().isEmpty())
        return failed(QStringLiteral("it is empty"));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return failed(parseFault(json, error));
    if (!document.isObject())
        return failed(QStringLiteral("it is not a JSON object"));
    // Only a Fault is caught and turned into a message; any other exception leaves readTemplate.
    try {
        return {std::make_shared<const ClassificationTemplate>(parse(document.object(), fileName)), QString()};
    } catch (const Fault &fault) {
        return failed(fault.text);
    }
}

TemplateReadResult readTemplateFile(const QString &path)
{
    QFile file(path);
    const QString name = QFileInfo(path).fileName();
    // The message is the file's name followed by Qt's reason.
    if (!file.open(QIODevice::ReadOnly))
        return {nullptr, QStringLiteral("%1: %2").arg(name, file.errorString())};
    if (file.size() > TemplateLimits::kMaximumFileBytes)
        return {nullptr, QStringLiteral("%1: it is %2 bytes long; at most %3 are read")
                             .arg(name)
                             .arg(file.size())
                             .arg(TemplateLimits::kMaximumFileBytes)};
    // At most one byte over the limit is read, so a file that grew after the size check still
    // fails readTemplate's own size test.
    return readTemplate(file.read(TemplateLimits::kMaximumFileBytes + 1), path);
}

// Writes every key parse reads, with polygons as they were closed and turned and with each label
// written out, so reading the text back takes the label as given and does not compute it again.
// Rule, unnamed and code appear only when set, and notes only when there are any.
QByteArray templateJson(const ClassificationTemplate &definition)
{
    QJsonObject root;
    root.insert(QStringLiteral("name"), definition.name);
    root.insert(QStringLiteral("title"), definition.title);
    root.insert(QStringLiteral("subject"), definition.subject);
    root.insert(QStringLiteral("kind"), kindName(definition.kind));
    root.insert(QStringLiteral("reference"), definition.reference);
    root.insert(QStringLiteral("source"), definition.source);
    root.insert(QStringLiteral("licence"), definition.licence);
    QJsonObject axes, titles;
    for (int v = 0; v < definition.partCount(); ++v) {
        axes.insert(QLatin1String(kVertexKeys[v]), definition.axisNames[static_cast<std::size_t>(v)]);
        titles.insert(QLatin1String(kVertexKeys[v]), definition.axisTitles[static_cast<std::size_t>(v)]);
    }
    root.insert(QStringLiteral("axes"), axes);
    root.insert(QStringLiteral("axisTitles"), titles);
    QJsonObject variables;
    const auto names = [](const std::array<QString, 3> &v) { return QJsonArray{v[0], v[1], v[2]}; };
    variables.insert(QStringLiteral("upper"), names(definition.upperVariables));
    if (definition.kind == TemplateKind::Diamond)
        variables.insert(QStringLiteral("lower"), names(definition.lowerVariables));
    root.insert(QStringLiteral("variables"), variables);
    root.insert(QStringLiteral("tiles"), definition.tiles);
    root.insert(QStringLiteral("fillFields"), definition.fillFields);
    QJsonArray fields;
    for (const TemplateField &field : definition.fields) {
        QJsonObject object;
        object.insert(QStringLiteral("id"), field.id);
        object.insert(QStringLiteral("name"), field.name);
        object.insert(QStringLiteral("triangle"), triangleName(field.triangle));
        object.insert(QStringLiteral("polygon"), pointsJson(field.polygon));
        object.insert(QStringLiteral("label"), pointJson(field.label));
        if (!field.rule.isEmpty())
            object.insert(QStringLiteral("rule"), field.rule);
        if (field.unnamed)
            object.insert(QStringLiteral("unnamed"), true);
        if (!field.code.isEmpty())
            object.insert(QStringLiteral("code"), field.code);
        fields.append(object);
    }
    root.insert(QStringLiteral("fields"), fields);
    QJsonArray lines;
    for (const TemplateLine &line : definition.lines) {
        QJsonObject object;
        object.insert(QStringLiteral("name"), line.name);
        object.insert(QStringLiteral("triangle"), triangleName(line.triangle));
        object.insert(QStringLiteral("style"), line.dashed ? QStringLiteral("dashed") : QStringLiteral("solid"));
        object.insert(QStringLiteral("points"), pointsJson(line.points));
        lines.append(object);
    }
    root.insert(QStringLiteral("lines"), lines);
    if (!definition.notes.empty()) {
        QJsonArray notes;
        for (const QString &note : definition.notes)
            notes.append(note);
        root.insert(QStringLiteral("notes"), notes);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

QString userTemplateFolder()
{
    // The folder may not exist; availableTemplates checks for it before listing.
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/templates");
}

namespace {

// Each file is read whole only for its name, title and subject. A file that cannot be read is
// named after its base name.
TemplateEntry entryFor(const QString &path, bool shipped)
{
    TemplateEntry entry;
    entry.path = path;
    entry.shipped = shipped;
    const TemplateReadResult read = readTemplateFile(path);
    if (read.definition) {
        entry.name = read.definition->name;
        entry.title = read.definition->title;
        entry.subject = read.definition->subject;
    } else {
        // Listed all the same, so that choosing it tells the user what is wrong with the file.
        entry.name = QFileInfo(path).completeBaseName();
        entry.title = entry.name;
    }
    return entry;
}

const std::vector<TemplateEntry> &shippedTemplates()
{
    // Built once from the resource folder and sorted by name; the shipped files are read only on
    // the first call.
    static const std::vector<TemplateEntry> entries = [] {
        std::vector<TemplateEntry> list;
        const QDir folder(QStringLiteral(":/templates"));
        for (const QString &file : folder.entryList({QStringLiteral("*.json")}, QDir::Files))
            list.push_back(entryFor(folder.filePath(file), true));
        std::sort(list.begin(), list.end(), [](const TemplateEntry &a, const TemplateEntry &b) { return a.name < b.name; });
        return list;
    }();
    return entries;
}

} // namespace

std::vector<TemplateEntry> availableTemplates()
{
    // Shipped entries come first in their own order, then the user's readable JSON files sorted
    // among themselves. A user file with a shipped template's name is listed as well, but
    // findTemplate's first match is the shipped one.
    std::vector<TemplateEntry> entries = shippedTemplates();
    const QDir folder(userTemplateFolder());
    if (folder.exists()) {
        const std::size_t shippedCount = entries.size();
        for (const QString &file : folder.entryList({QStringLiteral("*.json")}, QDir::Files | QDir::Readable))
            entries.push_back(entryFor(folder.filePath(file), false));
        std::sort(entries.begin() + static_cast<std::ptrdiff_t>(shippedCount), entries.end(),
                  [](const TemplateEntry &a, const TemplateEntry &b) { return a.name < b.name; });
    }
    return entries;
}

TemplateReadResult findTemplate(const QString &nameOrPath)
{
    // A name is matched before a path, shipped templates before the user's, and the matched file
    // is read again for its definition.
    for (const TemplateEntry &entry : availableTemplates()) {
        if (entry.name == nameOrPath)
            return readTemplateFile(entry.path);
    }
    // Only when no name matches is the argument read as a path, and only if it names an existing
    // file.
    if (QFileInfo(nameOrPath).isFile())
        return readTemplateFile(nameOrPath);
    return {nullptr, QStringLiteral("%1: no such template or file").arg(nameOrPath)};
}

} // namespace quarvel
