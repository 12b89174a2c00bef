/*
 * Estimates where a group of three-part compositions is densest and traces the outlines that
 * enclose chosen shares of it. ilrOf moves each composition to the plane of isometric log-ratios.
 * KernelDensity spheres those points with the Cholesky factor of their covariance, smooths them on
 * a square grid with a Gaussian kernel, and ranks each sample by the density at its own place.
 * levelFor turns a share into a density threshold, and lines traces that threshold by marching
 * squares. contoursOf runs this chain for one set of compositions and maps the traced points back
 * to percentages; contoursForSamples first splits the visible samples into groups by drawing style
 * and triangle.
 */
#include "core/contours.h"

#include "core/settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <tuple>

namespace quarvel {

namespace {

// Constants of the isometric log-ratio basis shared by ilrOf and compositionOfIlr, which must stay
// exact inverses of each other.
const double kSqrt2 = std::sqrt(2.0);
const double kSqrt6 = std::sqrt(6.0);
const double kSqrt2Over3 = std::sqrt(2.0 / 3.0);

// Grid cells per side: enough for a few cells per bandwidth, within what stays fast.
constexpr int kMinimumCells = 64;
// At most 401 by 401 nodes, about 160,000 doubles per grid.
constexpr int kMaximumCells = 400;
// The grid step is the bandwidth divided by this, so h = 0.5 asks for a step of 0.2 before the
// cell count is clamped.
constexpr double kCellsPerBandwidth = 2.5;
// Sphered coordinates beyond this are far outliers (at most 0.5 % of any sample by Chebyshev):
// they are left out of the grid so that one of them cannot stretch the grid's cells.
constexpr double kFarthest = 20;

} // namespace

// Takes logarithms, so every part must be positive and finite; a zero, negative, NaN or infinite
// part yields nullopt. The parts need not sum to 100, because only their ratios count. Example:
// (50, 25, 25) gives (ln 2 / √2, √(2/3) · ln 2 / 2), about (0.490, 0.283).
std::optional<std::array<double, 2>> ilrOf(const Composition &parts)
{
    for (const double p : parts) {
        if (!(p > 0) || !std::isfinite(p))
            return std::nullopt;
    }
    const double l0 = std::log(parts[0]), l1 = std::log(parts[1]), l2 = std::log(parts[2]);
    return std::array<double, 2>{(l0 - l1) / kSqrt2, kSqrt2Over3 * ((l0 + l1) * 0.5 - l2)};
}

Composition compositionOfIlr(const std::array<double, 2> &ilr)
{
    // These are the centred log-ratios, each part's log minus the mean log. For (0.490, 0.283)
    // they are (2/3, −1/3, −1/3) · ln 2, which is in proportion 2 : 1 : 1.
    const std::array<double, 3> logs{ilr[0] / kSqrt2 + ilr[1] / kSqrt6, -ilr[0] / kSqrt2 + ilr[1] / kSqrt6,
                                     -2 * ilr[1] / kSqrt6};
    // Subtracting the largest log before exp keeps the biggest term at exactly 1, so large ilr
    // values cannot overflow. The closure to 100 removes the shift, giving 50, 25, 25 in the
    // example.
    const double top = std::max({logs[0], logs[1], logs[2]});
    Composition c{};
    double sum = 0;
    for (std::size_t k = 0; k < 3; ++k)
        sum += c[k] = std::exp(logs[k] - top);
    for (double &part : c)
        part = part / sum * 100;
    return c;
}

// The object stays invalid for fewer than three points, for a non-positive or non-finite scale, or
// for points with no two-dimensional spread. In that case at() returns 0, levelFor() returns 0 and
// lines() returns nothing.
KernelDensity::KernelDensity(std::span<const std::array<double, 2>> ilrPoints, double bandwidthScale)
{
    const std::size_t count = ilrPoints.size();
    if (count < 3 || !(bandwidthScale > 0) || !std::isfinite(bandwidthScale))
        return;
    const double n = static_cast<double>(count);
    for (const auto &p : ilrPoints) {
        m_mean[0] += p[0];
        m_mean[1] += p[1];
    }
    m_mean[0] /= n;
    m_mean[1] /= n;
    double s11 = 0, s12 = 0, s22 = 0;
    for (const auto &p : ilrPoints) {
        const double d0 = p[0] - m_mean[0], d1 = p[1] - m_mean[1];
        s11 += d0 * d0;
        s12 += d0 * d1;
        s22 += d1 * d1;
    }
    // Sample covariance, using the n − 1 divisor.
    s11 /= n - 1;
    s12 /= n - 1;
    s22 /= n - 1;
    // No spread, or all on one line in log-ratios: no region has an area to hold a share.
    const double spread = s11 + s22;
    if (!(spread > 1e-24) || !std::isfinite(spread))
        return;
    // What follows is the Cholesky factor L = [[l11, 0], [l21, l22]] of the covariance. Each
    // diagonal term must stay a visible fraction of the total spread, or dividing by it would blow
    // up the sphered coordinates.
    if (!(s11 > 1e-9 * spread))
        return;
    m_l11 = std::sqrt(s11);
    m_l21 = s12 / m_l11;
    const double rest = s22 - m_l21 * m_l21;
    if (!(rest > 1e-9 * spread))
        return;
    m_l22 = std::sqrt(rest);

    // Scott's rule in two dimensions on the sphered points.
    const double h = bandwidthScale * std::pow(n, -1.0 / 6.0);
    // Sphering solves L z = x − mean. This gives coordinates with unit covariance, where one round
    // kernel fits every direction of spread.
    std::vector<std::array<double, 2>> z(count);
    // Bounds start inverted at ±kFarthest, so the first point inside the limit sets them.
    double lo[2]{kFarthest, kFarthest}, hi[2]{-kFarthest, -kFarthest};
    for (std::size_t i = 0; i < count; ++i) {
        const double z0 = (ilrPoints[i][0] - m_mean[0]) / m_l11;
        const double z1 = (ilrPoints[i][1] - m_mean[1] - m_l21 * z0) / m_l22;
        z[i] = {z0, z1};
        if (std::abs(z0) <= kFarthest && std::abs(z1) <= kFarthest) {
            lo[0] = std::min(lo[0], z0), hi[0] = std::max(hi[0], z0);
            lo[1] = std::min(lo[1], z1), hi[1] = std::max(hi[1], z1);
        }
    }
    // A square grid in sphered coordinates, where the kernel is round.
    const double low = std::min(lo[0], lo[1]) - 3 * h;
    // A margin of three bandwidths on each side keeps nearly all of the kernel weight of the
    // extreme points on the grid.
    const double high = std::max(hi[0], hi[1]) + 3 * h;
    const double cells = std::ceil((high - low) / (h / kCellsPerBandwidth));
    // Example: a span high − low of 10 with h = 0.5 asks for 50 cells, which is clamped up to 64,
    // so m_n = 65 nodes and m_step = 10/64.
    m_n = static_cast<int>(std::clamp(cells, double(kMinimumCells), double(kMaximumCells))) + 1;
    m_step = (high - low) / (m_n - 1);
    m_lo[0] = m_lo[1] = low;

    const auto N = static_cast<std::size_t>(m_n);
    std::vector<double> binned(N * N, 0.0);
    for (const auto &p : z) {
        const double gx = (p[0] - low) / m_step, gy = (p[1] - low) / m_step;
        // Linear binning: each point's weight of 1 is split over the four nodes around it in
        // bilinear shares, so an offset of (0.25, 0.5) gives 0.375, 0.125, 0.375 and 0.125. The
        // strict upper bound keeps ix + 1 and iy + 1 on the grid; far outliers fall outside and
        // add nothing.
        if (!(gx >= 0 && gy >= 0 && gx < m_n - 1 && gy < m_n - 1))
            continue;
        const auto ix = static_cast<std::size_t>(gx), iy = static_cast<std::size_t>(gy);
        const double fx = gx - static_cast<double>(ix), fy = gy - static_cast<double>(iy);
        binned[iy * N + ix] += (1 - fx) * (1 - fy);
        binned[iy * N + ix + 1] += fx * (1 - fy);
        binned[(iy + 1) * N + ix] += (1 - fx) * fy;
        binned[(iy + 1) * N + ix + 1] += fx * fy;
    }

    // The kernel's standard deviation in grid steps. The kernel is cut off at four deviations and
    // normalised to sum 1 on the grid, so the discrete smoothing preserves each sample's weight.
    const double sigma = h / m_step;
    const int radius = std::max(1, static_cast<int>(std::ceil(4 * sigma)));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double kernelSum = 0;
    for (int k = -radius; k <= radius; ++k)
        kernelSum += kernel[static_cast<std::size_t>(k + radius)] = std::exp(-0.5 * (k / sigma) * (k / sigma));
    for (double &w : kernel)
        w /= kernelSum;
    // Smooths every line of the grid in one direction. stride is the distance between neighbours
    // along a line and across the distance between lines, so (1, N) runs along rows and (N, 1)
    // along columns. Weight pushed past the grid's edge is dropped, and zero nodes are skipped
    // because they add nothing.
    const auto convolve = [&](const std::vector<double> &from, std::vector<double> &to, std::size_t stride,
                              std::size_t across) {
        to.assign(N * N, 0.0);
        for (std::size_t line = 0; line < N; ++line) {
            for (std::size_t i = 0; i < N; ++i) {
                const double v = from[line * across + i * stride];
                if (v == 0)
                    continue;
                const int first = std::max(0, static_cast<int>(i) - radius);
                const int last = std::min(m_n - 1, static_cast<int>(i) + radius);
                for (int j = first; j <= last; ++j)
                    to[line * across + static_cast<std::size_t>(j) * stride] +=
                        v * kernel[static_cast<std::size_t>(j - static_cast<int>(i) + radius)];
            }
        }
    };
    // The Gaussian is separable, so a row pass followed by a column pass equals the full 2-D
    // convolution. It costs 2r + 1 multiplications per node instead of (2r + 1)².
    std::vector<double> rows;
    convolve(binned, rows, 1, N);
    convolve(rows, m_grid, N, 1);
    // Counts per node into a density of the ilr plane.
    const double toDensity = 1 / (n * m_step * m_step * m_l11 * m_l22);
    for (double &v : m_grid)
        v *= toDensity;

    m_valid = true;
    // Each sample's density at its own position, sorted ascending; far outliers off the grid score
    // 0. levelFor reads its thresholds from this list.
    m_pointDensity.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_pointDensity[i] = gridAt((z[i][0] - low) / m_step, (z[i][1] - low) / m_step);
    std::sort(m_pointDensity.begin(), m_pointDensity.end());
}

// Bilinear interpolation in fractional grid coordinates; outside the grid the density is 0.
// Clamping the cell index to m_n − 2 lets a coordinate exactly on the last row or column use the
// last cell, with a weight of 1 on its far side.
double KernelDensity::gridAt(double gx, double gy) const
{
    if (!(gx >= 0 && gy >= 0 && gx <= m_n - 1 && gy <= m_n - 1))
        return 0;
    const int ix = std::min(static_cast<int>(gx), m_n - 2), iy = std::min(static_cast<int>(gy), m_n - 2);
    const double fx = gx - ix, fy = gy - iy;
    const auto N = static_cast<std::size_t>(m_n);
    const std::size_t at = static_cast<std::size_t>(iy) * N + static_cast<std::size_t>(ix);
    return (1 - fy) * ((1 - fx) * m_grid[at] + fx * m_grid[at + 1]) +
           fy * ((1 - fx) * m_grid[at + N] + fx * m_grid[at + N + 1]);
}

// Converts grid coordinates back to ilr: z = lo + g · step, then x = mean + L z. This inverts the
// sphering done in at().
std::array<double, 2> KernelDensity::toIlr(double gx, double gy) const
{
    const double z0 = m_lo[0] + gx * m_step, z1 = m_lo[1] + gy * m_step;
    return {m_mean[0] + m_l11 * z0, m_mean[1] + m_l21 * z0 + m_l22 * z1};
}

double KernelDensity::at(const std::array<double, 2> &ilr) const
{
    if (!m_valid || !std::isfinite(ilr[0]) || !std::isfinite(ilr[1]))
        return 0;
    const double z0 = (ilr[0] - m_mean[0]) / m_l11;
    const double z1 = (ilr[1] - m_mean[1] - m_l21 * z0) / m_l22;
    return gridAt((z0 - m_lo[0]) / m_step, (z1 - m_lo[1]) / m_step);
}

// Returns the density that the densest share of samples reach. With 200 samples and share 0.9,
// below = floor(0.1 · 200) = 20, so the threshold is the 21st lowest value and the 180 samples
// from there up lie at or above it. Shares above 1 clamp to the lowest density.
double KernelDensity::levelFor(double share) const
{
    if (m_pointDensity.empty() || !(share > 0))
        return 0;
    const double count = static_cast<double>(m_pointDensity.size());
    const double below = std::floor(std::clamp(1 - share, 0.0, 1.0) * count);
    const auto index = std::min(static_cast<std::size_t>(below), m_pointDensity.size() - 1);
    return m_pointDensity[index];
}

// Traces the level set by marching squares and joins the cell segments into polylines in ilr
// coordinates. Lines stopped by the grid's edge stay open; closed lines end with a repeat of their
// first point.
std::vector<std::vector<std::array<double, 2>>> KernelDensity::lines(double level) const
{
    std::vector<std::vector<std::array<double, 2>>> result;
    if (!m_valid || !(level > 0))
        return result;
    const int n = m_n;
    const auto N = static_cast<std::size_t>(n);
    const auto value = [&](int i, int j) { return m_grid[static_cast<std::size_t>(j) * N + static_cast<std::size_t>(i)]; };
    // Edge ids: the horizontal edge from node (i, j) to (i + 1, j) is 2 (j n + i), the vertical
    // one to (i, j + 1) the next odd number.
    const auto horizontal = [&](int i, int j) { return 2 * (j * n + i); };
    const auto vertical = [&](int i, int j) { return 2 * (j * n + i) + 1; };
    std::vector<std::pair<int, int>> segments;
    for (int j = 0; j + 1 < n; ++j) {
        for (int i = 0; i + 1 < n; ++i) {
            const double a = value(i, j), b = value(i + 1, j), c = value(i + 1, j + 1), d = value(i, j + 1);
            // Corner bits go counter-clockwise from node (i, j): a = 1, b = 2, c = 4, d = 8. A bit
            // is set where its node is strictly above the level.
            const int bits = (a > level ? 1 : 0) | (b > level ? 2 : 0) | (c > level ? 4 : 0) | (d > level ? 8 : 0);
            if (bits == 0 || bits == 15)
                continue;
            const int bottom = horizontal(i, j), top = horizontal(i, j + 1);
            const int left = vertical(i, j), right = vertical(i + 1, j);
            if (bits == 5 || bits == 10) {
                // A saddle: the cell's centre decides which corners the high region joins.
                const bool centreAbove = (a + b + c + d) * 0.25 > level;
                // When this branch is taken, b and d are cut off from the centre. For bits 5 with
                // the centre above they are the low corners; for bits 10 with the centre below
                // they are separate high corners. Otherwise a and c are cut off instead.
                if ((bits == 5) == centreAbove) {
                    segments.emplace_back(bottom, right);
                    segments.emplace_back(top, left);
                } else {
                    segments.emplace_back(left, bottom);
                    segments.emplace_back(right, top);
                }
                continue;
            }
            int ends[2];
            int k = 0;
            // Otherwise exactly two edges join corners on opposite sides of the level: bottom a–b,
            // right b–c, top c–d, left d–a. For bits 3 (a and b above) those two are right and
            // left.
            if (((bits ^ (bits >> 1)) & 1) != 0)
                ends[k++] = bottom;
            if ((((bits >> 1) ^ (bits >> 2)) & 1) != 0)
                ends[k++] = right;
            if ((((bits >> 2) ^ (bits >> 3)) & 1) != 0)
                ends[k++] = top;
            if ((((bits >> 3) ^ bits) & 1) != 0)
                ends[k++] = left;
            segments.emplace_back(ends[0], ends[1]);
        }
    }
    // Finds where the level crosses an edge by linear interpolation between its two nodes: values
    // 2 and 6 at level 3 give t = 0.25. Odd ids are vertical, so their far node is (i, j + 1); an
    // edge with equal values at both ends takes its midpoint.
    const auto pointOn = [&](int edge) {
        const int node = edge / 2;
        const int i = node % n, j = node / n;
        const int i2 = (edge & 1) ? i : i + 1, j2 = (edge & 1) ? j + 1 : j;
        const double v0 = value(i, j), v1 = value(i2, j2);
        const double t = v1 != v0 ? std::clamp((level - v0) / (v1 - v0), 0.0, 1.0) : 0.5;
        return toIlr(i + t * (i2 - i), j + t * (j2 - j));
    };
    // Each crossed edge belongs to at most two segments.
    std::vector<std::array<int, 2>> onEdge(2 * N * N, {-1, -1});
    for (std::size_t s = 0; s < segments.size(); ++s) {
        for (const int edge : {segments[s].first, segments[s].second}) {
            auto &owners = onEdge[static_cast<std::size_t>(edge)];
            owners[owners[0] < 0 ? 0 : 1] = static_cast<int>(s);
        }
    }
    std::vector<char> used(segments.size(), 0);
    const auto otherSegment = [&](int edge, int segment) {
        const auto &owners = onEdge[static_cast<std::size_t>(edge)];
        return owners[0] == segment ? owners[1] : owners[0];
    };
    const auto otherEnd = [&](int segment, int edge) {
        const auto &s = segments[static_cast<std::size_t>(segment)];
        return s.first == edge ? s.second : s.first;
    };
    // Every segment lands in exactly one polyline: it is marked used when taken, and a walk stops
    // at a segment already used.
    for (std::size_t start = 0; start < segments.size(); ++start) {
        if (used[start])
            continue;
        used[start] = 1;
        // Forward from the second end, then backward from the first when the line is open.
        std::vector<int> forward{segments[start].first, segments[start].second};
        bool closed = false;
        int segment = static_cast<int>(start);
        int edge = segments[start].second;
        for (;;) {
            const int next = otherSegment(edge, segment);
            if (next < 0)
                break;
            // Arriving back at the start segment closes the ring. The edge pushed last is then the
            // start's first edge, so the ring repeats its first point.
            if (next == static_cast<int>(start)) {
                closed = true;
                break;
            }
            if (used[static_cast<std::size_t>(next)])
                break;
            used[static_cast<std::size_t>(next)] = 1;
            edge = otherEnd(next, edge);
            segment = next;
            forward.push_back(edge);
        }
        std::vector<int> backward;
        if (!closed) {
            segment = static_cast<int>(start);
            edge = segments[start].first;
            for (;;) {
                const int next = otherSegment(edge, segment);
                if (next < 0 || used[static_cast<std::size_t>(next)])
                    break;
                used[static_cast<std::size_t>(next)] = 1;
                edge = otherEnd(next, edge);
                segment = next;
                backward.push_back(edge);
            }
        }
        std::vector<std::array<double, 2>> line;
        line.reserve(backward.size() + forward.size());
        // The backward edges were collected walking away from the start, so they are reversed to
        // keep the whole line in one direction.
        for (auto it = backward.rbegin(); it != backward.rend(); ++it)
            line.push_back(pointOn(*it));
        for (const int e : forward)
            line.push_back(pointOn(e));
        result.push_back(std::move(line));
    }
    return result;
}

// Compositions with a zero, negative or non-finite part are left out, and used counts the rest.
// With no usable compositions only used is set; with too few or too flat to estimate a density,
// the mean is set but no levels are.
GroupContours contoursOf(std::span<const Composition> samples, const ContourSettings &settings)
{
    const ContourSettings s = settings.clamped();
    GroupContours result;
    std::vector<std::array<double, 2>> points;
    points.reserve(samples.size());
    for (const Composition &c : samples) {
        if (const auto ilr = ilrOf(c))
            points.push_back(*ilr);
    }
    result.used = static_cast<int>(points.size());
    if (points.empty())
        return result;
    std::array<double, 2> mean{};
    for (const auto &p : points) {
        mean[0] += p[0];
        mean[1] += p[1];
    }
    mean[0] /= static_cast<double>(points.size());
    mean[1] /= static_cast<double>(points.size());
    // The mean of the log-ratios is the log-ratio of the geometric mean.
    result.mean = compositionOfIlr(mean);

    const KernelDensity density(points, s.bandwidthScale);
    if (!density.valid())
        return result;
    // Shares arrive in percent, while levelFor takes a fraction, so 90 becomes 0.9. Each traced
    // ilr point is mapped back to percentages summing to 100.
    for (const double share : s.shares) {
        ContourLevel level;
        level.share = share;
        level.density = density.levelFor(share / 100);
        for (const auto &line : density.lines(level.density)) {
            std::vector<Composition> parts;
            parts.reserve(line.size());
            for (const auto &p : line)
                parts.push_back(compositionOfIlr(p));
            level.lines.push_back(std::move(parts));
        }
        result.levels.push_back(std::move(level));
    }
    return result;
}

// Groups visible samples by colour, symbol size, symbol and triangle, in order of first
// appearance, and contours each group. The result keeps only the colour and triangle from each
// group's key.
std::vector<DiagramGroupContours> contoursForSamples(const SampleList &samples, const ContourSettings &settings)
{
    using Key = std::tuple<ColorRef, std::int32_t, std::uint8_t, Triangle>;
    std::vector<Key> keys;
    std::vector<std::vector<Composition>> members;
    std::size_t last = 0;
    samples.forEachSample([&](const SampleList::Drawn &sample) {
        if (!sample.style.visible)
            return;
        const Key key{sample.style.color, sample.style.symbolSize, sample.style.symbol, sample.kind};
        // Samples of a group mostly follow each other.
        if (last >= keys.size() || keys[last] != key) {
            last = static_cast<std::size_t>(std::find(keys.begin(), keys.end(), key) - keys.begin());
            if (last == keys.size()) {
                keys.push_back(key);
                members.emplace_back();
            }
        }
        const auto &p = sample.percents;
        // Only the three axes of the sample's own triangle enter its composition: bottom, left,
        // right for the upper triangle, and bottom, right, down for the lower.
        const Composition parts = sample.kind == Triangle::Upper
                                      ? Composition{p[BottomAxis], p[LeftAxis], p[RightAxis]}
                                      : Composition{p[BottomAxis], p[RightAxis], p[DownAxis]};
        members[last].push_back(parts);
    });
    std::vector<DiagramGroupContours> result(keys.size());
    for (std::size_t g = 0; g < keys.size(); ++g) {
        result[g].color = std::get<0>(keys[g]);
        result[g].kind = std::get<3>(keys[g]);
        result[g].contours = contoursOf(members[g], settings);
    }
    return result;
}

} // namespace quarvel
