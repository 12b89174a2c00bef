#include "core/field_classifier.h"

#include "core/field_rule.h"
#include "core/parallel.h"
#include "core/template_geometry.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace quarvel {

namespace {

using templates::PlanePoint;

// A uniform grid over the plane of each triangle. A cell that no field edge comes near answers at
// once with the field around it; the others list the fields to test.
constexpr int kGrid = 256;
constexpr double kCell = 100.0 / kGrid;
// A composition this close to a field edge (in percent) is on it: shared edges then touch both
// fields, and the rules decide. Published vertices are given to six decimals, so a class line
// drawn through them strays from the exact one by up to about 1e-6.
constexpr double kOnEdge = 1e-5;
// Sample percents are floats, good to about 1e-5 %: rounded to 1e-4 %, data written on a class
// line (0.45, 0.40, 0.15) lies on it again.
constexpr double kSampleSteps = 10000; // per percent
// Cells are marked by the edges passing near them with this margin, well beyond kOnEdge and what
// rounding a sample moves it, so that an unmarked cell holds no point that is on an edge.
constexpr double kMargin = 1e-3;

constexpr std::int32_t kNoField = -1;

int cellOf(double v)
{
    return std::clamp(static_cast<int>(v * (kGrid / 100.0)), 0, kGrid - 1);
}

} // namespace

struct FieldClassifier::Index
{
    struct Grid
    {
        // Per cell: a field index (>= 0), kNoField, or -2 - k where k is the start in candidates
        // of a count followed by that many field indices, in template order.
        std::vector<std::int32_t> cells;
        std::vector<std::int16_t> candidates;
        bool empty = true;
    };
    std::array<Grid, 2> grids; // upper, lower
    std::vector<std::vector<PlanePoint>> polygons;
    std::vector<std::optional<FieldRule>> rules;

    std::int16_t resolve(const Grid &grid, std::int32_t cell, double bottomLeft, double bottomRight, double third) const;
    static void buildGrid(Grid &grid, const std::vector<std::vector<templates::PlanePoint>> &polygons,
                          const std::vector<int> &fields);
};

namespace {

// Whether p is in the closed polygon (its edges widened by kOnEdge).
bool inClosedPolygon(PlanePoint p, const std::vector<PlanePoint> &polygon)
{
    const std::size_t n = polygon.size();
    bool inside = false;
    constexpr double onEdge2 = kOnEdge * kOnEdge;
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const PlanePoint a = polygon[j], b = polygon[i];
        const double dx = b.x - a.x, dy = b.y - a.y;
        const double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / length2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double ex = p.x - (a.x + t * dx), ey = p.y - (a.y + t * dy);
        if (ex * ex + ey * ey <= onEdge2)
            return true;
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * dx / dy)
            inside = !inside;
    }
    return inside;
}

} // namespace

void FieldClassifier::Index::buildGrid(Grid &grid, const std::vector<std::vector<PlanePoint>> &polygons,
                                       const std::vector<int> &fields)
{
    grid.empty = fields.empty();
    grid.cells.assign(static_cast<std::size_t>(kGrid * kGrid), kNoField);
    if (fields.empty())
        return;

    // The field around each cell's centre, row by row along the centre line.
    std::vector<std::int32_t> owner(static_cast<std::size_t>(kGrid * kGrid), kNoField);
    std::vector<double> crossings;
    for (int row = 0; row < kGrid; ++row) {
        const double y = (row + 0.5) * kCell;
        for (const int f : fields) {
            const auto &polygon = polygons[static_cast<std::size_t>(f)];
            crossings.clear();
            for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
                const PlanePoint a = polygon[j], b = polygon[i];
                if ((a.y > y) != (b.y > y))
                    crossings.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
            }
            std::sort(crossings.begin(), crossings.end());
            for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
                const int first = std::max(0, static_cast<int>(std::ceil(crossings[k] / kCell - 0.5)));
                const int last = std::min(kGrid - 1, static_cast<int>(std::floor(crossings[k + 1] / kCell - 0.5)));
                for (int column = first; column <= last; ++column) {
                    std::int32_t &cell = owner[static_cast<std::size_t>(row * kGrid + column)];
                    if (cell == kNoField)
                        cell = f;
                }
            }
        }
    }

    // The cells each edge passes near, as (cell, field) pairs.
    std::vector<std::pair<std::int32_t, std::int32_t>> touched;
    for (const int f : fields) {
        const auto &polygon = polygons[static_cast<std::size_t>(f)];
        for (std::size_t i = 0, n = polygon.size(), j = n - 1; i < n; j = i++) {
            const PlanePoint a = polygon[j], b = polygon[i];
            const double low = std::min(a.y, b.y) - kMargin, high = std::max(a.y, b.y) + kMargin;
            const int firstRow = cellOf(low), lastRow = cellOf(high);
            for (int row = firstRow; row <= lastRow; ++row) {
                const double bandLow = std::max(low, row * kCell - kMargin);
                const double bandHigh = std::min(high, (row + 1) * kCell + kMargin);
                double x0, x1;
                if (std::abs(b.y - a.y) < 1e-12) {
                    x0 = std::min(a.x, b.x);
                    x1 = std::max(a.x, b.x);
                } else {
                    const double t0 = std::clamp((bandLow - a.y) / (b.y - a.y), 0.0, 1.0);
                    const double t1 = std::clamp((bandHigh - a.y) / (b.y - a.y), 0.0, 1.0);
                    x0 = a.x + t0 * (b.x - a.x);
                    x1 = a.x + t1 * (b.x - a.x);
                    if (x0 > x1)
                        std::swap(x0, x1);
                }
                const int firstColumn = cellOf(x0 - kMargin), lastColumn = cellOf(x1 + kMargin);
                for (int column = firstColumn; column <= lastColumn; ++column)
                    touched.emplace_back(row * kGrid + column, f);
            }
        }
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());

    grid.cells = owner;
    for (std::size_t k = 0; k < touched.size();) {
        const std::int32_t cell = touched[k].first;
        std::vector<std::int16_t> list;
        for (; k < touched.size() && touched[k].first == cell; ++k)
            list.push_back(static_cast<std::int16_t>(touched[k].second));
        const std::int32_t around = owner[static_cast<std::size_t>(cell)];
        if (around != kNoField && std::find(list.begin(), list.end(), around) == list.end()) {
            list.push_back(static_cast<std::int16_t>(around));
            std::sort(list.begin(), list.end());
        }
        grid.cells[static_cast<std::size_t>(cell)] = -2 - static_cast<std::int32_t>(grid.candidates.size());
        grid.candidates.push_back(static_cast<std::int16_t>(list.size()));
        grid.candidates.insert(grid.candidates.end(), list.begin(), list.end());
    }
}

FieldClassifier::FieldClassifier(std::shared_ptr<const ClassificationTemplate> definition)
    : m_definition(std::move(definition)), m_index(std::make_unique<Index>())
{
    const auto &fields = m_definition->fields;
    std::array<std::vector<int>, 2> byTriangle;
    for (std::size_t f = 0; f < fields.size(); ++f) {
        const TemplateField &field = fields[f];
        std::vector<PlanePoint> polygon;
        for (const TemplatePoint &p : field.polygon)
            polygon.push_back(templates::planePoint(p));
        m_index->polygons.push_back(std::move(polygon));
        const auto &variables = field.triangle == TemplateTriangle::Upper ? m_definition->upperVariables
                                                                           : m_definition->lowerVariables;
        m_index->rules.push_back(field.rule.trimmed().isEmpty() ? std::nullopt : FieldRule::parse(field.rule, variables));
        if (f < static_cast<std::size_t>(INT16_MAX) && field.polygon.size() >= 3)
            byTriangle[field.triangle == TemplateTriangle::Upper ? 0 : 1].push_back(static_cast<int>(f));
    }
    for (std::size_t t = 0; t < 2; ++t)
        Index::buildGrid(m_index->grids[t], m_index->polygons, byTriangle[t]);
}

FieldClassifier::~FieldClassifier() = default;

std::int16_t FieldClassifier::Index::resolve(const Grid &grid, std::int32_t cell, double bottomLeft, double bottomRight,
                                             double third) const
{
    const std::int16_t *list = grid.candidates.data() + (-2 - cell);
    const int count = list[0];
    const PlanePoint p = templates::planePoint(bottomRight, third);
    std::int16_t first = kUnclassified;
    int touching = 0;
    std::array<std::int16_t, 16> found{};
    for (int k = 1; k <= count; ++k) {
        const std::int16_t f = list[k];
        if (!inClosedPolygon(p, polygons[static_cast<std::size_t>(f)]))
            continue;
        if (first == kUnclassified)
            first = f;
        if (touching < static_cast<int>(found.size()))
            found[static_cast<std::size_t>(touching)] = f;
        ++touching;
    }
    if (touching <= 1)
        return first;
    // On a boundary: the published rule decides, else the first field in the template.
    const std::array<double, 3> composition{bottomLeft, bottomRight, third};
    for (int k = 0; k < std::min(touching, static_cast<int>(found.size())); ++k) {
        const auto &rule = rules[static_cast<std::size_t>(found[static_cast<std::size_t>(k)])];
        if (rule && rule->holds(composition))
            return found[static_cast<std::size_t>(k)];
    }
    return first;
}

std::int16_t FieldClassifier::classify(TemplateTriangle triangle, double bottomLeft, double bottomRight, double third) const
{
    // Also false for NaN.
    if (!(bottomLeft >= 0 && bottomRight >= 0 && third >= 0))
        return kUnclassified;
    double total = bottomLeft + bottomRight + third;
    if (!(total > 0) || !std::isfinite(bottomLeft) || !std::isfinite(bottomRight) || !std::isfinite(third))
        return kUnclassified;
    if (!std::isfinite(total)) {
        const double largest = std::max({bottomLeft, bottomRight, third});
        bottomLeft /= largest;
        bottomRight /= largest;
        third /= largest;
        total = bottomLeft + bottomRight + third;
    }
    // A sum that is 100 but for the last bits is left alone, so that a point on a line stays on it.
    if (std::abs(total - 100) > 1e-12) {
        const double scale = 100 / total;
        bottomLeft *= scale;
        bottomRight *= scale;
        third *= scale;
    }
    const Index::Grid &grid = m_index->grids[triangle == TemplateTriangle::Upper ? 0 : 1];
    if (grid.empty)
        return kUnclassified;
    const PlanePoint p = templates::planePoint(bottomRight, third);
    const std::int32_t cell = grid.cells[static_cast<std::size_t>(cellOf(p.y) * kGrid + cellOf(p.x))];
    if (cell >= kNoField)
        return static_cast<std::int16_t>(cell);
    return m_index->resolve(grid, cell, bottomLeft, bottomRight, third);
}

std::vector<std::int16_t> FieldClassifier::classifySamples(const SampleList &samples, int threads) const
{
    std::vector<std::int16_t> fields(static_cast<std::size_t>(samples.size()), kUnclassified);
    const int count = threadsFor(samples.size(), 1 << 16, threads);
    inParallel(count, [&](int t) {
        const int first = stretchStart(samples.size(), count, t);
        std::int16_t *out = fields.data() + first;
        // A sample's percents are bottom, left, right, down. The diagram draws the bottom axis
        // at the bottom-left corner, the right axis at the bottom-right one, the left axis at
        // the apex and the down axis at the lower tip (see upperSamplePixel and
        // lowerSamplePixel), and the template's vertices are those corners.
        const auto snapped = [](float percent) { return std::round(percent * kSampleSteps) / kSampleSteps; };
        samples.forEachSampleIn(first, stretchStart(samples.size(), count, t + 1), [&](const SampleList::Drawn &sample) {
            const bool upper = sample.kind == Triangle::Upper;
            const float bottomLeft = sample.percents[0], bottomRight = sample.percents[2];
            const float third = upper ? sample.percents[1] : sample.percents[3];
            // Most samples lie in a cell no edge comes near: rounding and scaling to 100 would move
            // them far less than the cell's margin, so the cell answers as they are.
            const Index::Grid &grid = m_index->grids[upper ? 0 : 1];
            const double sum = double(bottomLeft) + bottomRight + third;
            if (bottomLeft >= 0 && bottomRight >= 0 && third >= 0 && std::abs(sum - 100) < 1e-4 && !grid.empty) {
                const double x = bottomRight + third * 0.5, y = third;
                const std::int32_t cell = grid.cells[static_cast<std::size_t>(cellOf(y) * kGrid + cellOf(x))];
                if (cell >= kNoField) {
                    *out++ = static_cast<std::int16_t>(cell);
                    return;
                }
            }
            *out++ = classify(upper ? TemplateTriangle::Upper : TemplateTriangle::Lower, snapped(bottomLeft),
                              snapped(bottomRight), snapped(third));
        });
    });
    return fields;
}

std::vector<std::vector<int>> fieldCountsByGroup(const std::vector<std::int16_t> &fieldOfSample,
                                                 const std::vector<int> &groupOfSample, int groupCount, int fieldCount)
{
    groupCount = std::max(groupCount, 0);
    fieldCount = std::max(fieldCount, 0);
    std::vector<std::vector<int>> counts(static_cast<std::size_t>(groupCount),
                                         std::vector<int>(static_cast<std::size_t>(fieldCount) + 1, 0));
    const std::size_t n = std::min(fieldOfSample.size(), groupOfSample.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int group = groupOfSample[i];
        if (group < 0 || group >= groupCount)
            continue;
        const int field = fieldOfSample[i];
        const int column = field >= 0 && field < fieldCount ? field : fieldCount;
        ++counts[static_cast<std::size_t>(group)][static_cast<std::size_t>(column)];
    }
    return counts;
}

} // namespace quarvel
