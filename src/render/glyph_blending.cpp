#include "render/glyph_blending.h"

#include <algorithm>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define QUARVEL_WIDE_BLENDING 1
#endif

namespace quarvel {

namespace {

// Below this many glyphs, starting threads costs more than it saves.
constexpr std::size_t kParallelMinimum = 2048;
constexpr int kMostThreads = 8;

// Source-over of one premultiplied pixel, with the rounding of Qt's own blending.
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Source-over of n premultiplied pixels, four at a time, each channel exactly as byteMul does
// it; byteMul by 255 and by 0 are exact, so clear and opaque pixels need no special case.
inline __attribute__((always_inline)) void blendRow(quint32 *dst, const quint32 *src, int n)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(0x00ff00ff);
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i full = _mm_set1_epi32(255);
    for (; i + 4 <= n; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i *>(dst + i));
        __m128i a = _mm_sub_epi32(full, _mm_srli_epi32(s, 24));
        a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
        __m128i even = _mm_mullo_epi16(_mm_and_si128(d, mask), a);
        even = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(even, _mm_srli_epi16(even, 8)), half), 8);
        __m128i odd = _mm_mullo_epi16(_mm_and_si128(_mm_srli_epi32(d, 8), mask), a);
        odd = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(odd, _mm_srli_epi16(odd, 8)), half), 8);
        const __m128i blended = _mm_or_si128(even, _mm_slli_epi16(odd, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_add_epi32(s, blended));
    }
#endif
    for (; i < n; ++i)
        dst[i] = src[i] + byteMul(dst[i], 255 - (src[i] >> 24));
}

#if defined(QUARVEL_WIDE_BLENDING)
// The same, eight pixels at a time, on processors that have AVX2 (nearly all since 2013); the
// program itself is built for any x86-64.
inline __attribute__((target("avx2"))) void blendRowWide(quint32 *dst, const quint32 *src, int n)
{
    int i = 0;
    const __m256i mask = _mm256_set1_epi32(0x00ff00ff);
    const __m256i half = _mm256_set1_epi16(0x80);
    const __m256i full = _mm256_set1_epi32(255);
    for (; i + 8 <= n; i += 8) {
        const __m256i s = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(src + i));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(dst + i));
        __m256i a = _mm256_sub_epi32(full, _mm256_srli_epi32(s, 24));
        a = _mm256_or_si256(a, _mm256_slli_epi32(a, 16));
        __m256i even = _mm256_mullo_epi16(_mm256_and_si256(d, mask), a);
        even = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(even, _mm256_srli_epi16(even, 8)), half), 8);
        __m256i odd = _mm256_mullo_epi16(_mm256_and_si256(_mm256_srli_epi32(d, 8), mask), a);
        odd = _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(odd, _mm256_srli_epi16(odd, 8)), half), 8);
        const __m256i blended = _mm256_or_si256(even, _mm256_slli_epi16(odd, 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(dst + i), _mm256_add_epi32(s, blended));
    }
    if (i < n)
        blendRow(dst + i, src + i, n - i);
}

bool wideBlendingAvailable()
{
    static const bool available = __builtin_cpu_supports("avx2");
    return available;
}
#define QUARVEL_WIDE __attribute__((target("avx2")))
#else
inline void blendRowWide(quint32 *dst, const quint32 *src, int n)
{
    blendRow(dst, src, n);
}

bool wideBlendingAvailable()
{
    return false;
}
#define QUARVEL_WIDE
#endif

// The part of the glyph on image rows [top, bottom), each row by BlendPixels. Inlined into one
// loop per processor kind, so that a row costs no call.
template <void (*BlendPixels)(quint32 *, const quint32 *, int)>
inline __attribute__((always_inline)) void stampRows(uchar *bits, qsizetype stride, int width, const GlyphStamp &s,
                                                     int top, int bottom)
{
    const int left = std::max(0, -s.x), right = std::min(s.width, width - s.x);
    const int first = std::max(0, top - s.y), last = std::min(s.height, bottom - s.y);
    if (left >= right || first >= last)
        return;
    // The rows lie far apart in the picture: asking for all of them first lets their loads
    // overlap instead of waiting row by row.
    for (int row = first; row < last; ++row)
        __builtin_prefetch(bits + (s.y + row) * stride + (s.x + left) * 4, 1);
    for (int row = first; row < last; ++row) {
        const auto [from0, end] = s.rows[row];
        const int from = std::max(left, from0), to = std::min(right, end);
        if (from >= to)
            continue;
        const quint32 *src = s.pixels + static_cast<std::size_t>(row) * static_cast<std::size_t>(s.width);
        quint32 *dst = reinterpret_cast<quint32 *>(bits + (s.y + row) * stride) + s.x;
        BlendPixels(dst + from, src + from, to - from);
    }
}

template <void (*BlendPixels)(quint32 *, const quint32 *, int)>
inline __attribute__((always_inline)) void stampBand(uchar *bits, qsizetype stride, int width,
                                                     const std::vector<GlyphStamp> &stamps, int top, int bottom)
{
    for (const GlyphStamp &s : stamps) {
        if (s.y < bottom && s.y + s.height > top)
            stampRows<BlendPixels>(bits, stride, width, s, top, bottom);
    }
}

void stampRowsNarrow(uchar *bits, qsizetype stride, int width, const GlyphStamp &s, int top, int bottom)
{
    stampRows<blendRow>(bits, stride, width, s, top, bottom);
}

QUARVEL_WIDE void stampRowsWide(uchar *bits, qsizetype stride, int width, const GlyphStamp &s, int top, int bottom)
{
    stampRows<blendRowWide>(bits, stride, width, s, top, bottom);
}

void stampBandNarrow(uchar *bits, qsizetype stride, int width, const std::vector<GlyphStamp> &stamps, int top,
                     int bottom)
{
    stampBand<blendRow>(bits, stride, width, stamps, top, bottom);
}

QUARVEL_WIDE void stampBandWide(uchar *bits, qsizetype stride, int width, const std::vector<GlyphStamp> &stamps,
                                int top, int bottom)
{
    stampBand<blendRowWide>(bits, stride, width, stamps, top, bottom);
}

QUARVEL_WIDE void blendPixelsWide(quint32 *dst, const quint32 *src, int n)
{
    blendRowWide(dst, src, n);
}

} // namespace

void blendPixelRow(quint32 *dst, const quint32 *src, int n, bool wide)
{
    if (wide && wideBlendingAvailable())
        blendPixelsWide(dst, src, n);
    else
        blendRow(dst, src, n);
}

bool GlyphBlender::wideBlending()
{
    return wideBlendingAvailable();
}

GlyphBlender::GlyphBlender(uchar *bits, qsizetype bytesPerLine, int width, int height)
    : m_bits(bits), m_bytesPerLine(bytesPerLine), m_width(width), m_height(height),
      m_threads(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(kMostThreads))))
{
}

void GlyphBlender::blendRows(const GlyphStamp &s, int top, int bottom) const
{
    if (wideBlendingAvailable())
        stampRowsWide(m_bits, m_bytesPerLine, m_width, s, top, bottom);
    else
        stampRowsNarrow(m_bits, m_bytesPerLine, m_width, s, top, bottom);
}

void GlyphBlender::blendBand(const std::vector<GlyphStamp> &stamps, int top, int bottom) const
{
    if (wideBlendingAvailable())
        stampBandWide(m_bits, m_bytesPerLine, m_width, stamps, top, bottom);
    else
        stampBandNarrow(m_bits, m_bytesPerLine, m_width, stamps, top, bottom);
}

std::vector<int> GlyphBlender::bandEdges(const std::vector<GlyphStamp> &stamps, int bands) const
{
    // Bands of about equal numbers of glyphs: samples gather where the data do.
    std::vector<int> perRow(static_cast<std::size_t>(m_height) + 1, 0);
    for (const GlyphStamp &s : stamps)
        ++perRow[static_cast<std::size_t>(std::clamp(s.y + s.height / 2, 0, m_height - 1))];
    std::vector<int> edges{0};
    std::size_t seen = 0;
    for (int row = 0; row < m_height && static_cast<int>(edges.size()) < bands; ++row) {
        seen += static_cast<std::size_t>(perRow[static_cast<std::size_t>(row)]);
        if (seen * static_cast<std::size_t>(bands) >= stamps.size() * edges.size())
            edges.push_back(row + 1);
    }
    edges.push_back(m_height);
    return edges;
}

GlyphBlender::~GlyphBlender()
{
    wait();
}

void GlyphBlender::wait()
{
    for (std::thread &blender : m_blenders)
        blender.join();
    m_blenders.clear();
}

void GlyphBlender::flushBehind()
{
    wait();
    const int threads = std::min(m_threads, m_height);
    if (threads == 1) {
        flush();
        return;
    }
    // The full queue is blended by threads of its own while the caller fills the next one; the
    // next is not blended before this one is done, so every pixel sees the blends in order.
    std::swap(m_queue, m_blending);
    m_queue.clear();
    m_queue.reserve(kQueueSize);
    const std::vector<int> edges = bandEdges(m_blending, threads);
    std::size_t band = 0;
    try {
        for (; band + 1 < edges.size(); ++band)
            m_blenders.emplace_back([this, top = edges[band], bottom = edges[band + 1]] {
                blendBand(m_blending, top, bottom);
            });
    } catch (const std::system_error &) {
        // No thread to be had: the bands left are blended here.
    }
    for (; band + 1 < edges.size(); ++band)
        blendBand(m_blending, edges[band], edges[band + 1]);
}

void GlyphBlender::flush()
{
    wait();
    const int threads = m_queue.size() >= kParallelMinimum ? std::min(m_threads, m_height) : 1;
    if (threads == 1) {
        for (const GlyphStamp &s : m_queue)
            blendRows(s, 0, m_height);
        m_queue.clear();
        return;
    }
    const std::vector<int> edges = bandEdges(m_queue, threads);
    std::vector<std::thread> helpers;
    std::size_t band = 1;
    try {
        for (; band + 1 < edges.size(); ++band)
            helpers.emplace_back([this, &edges, band] { blendBand(m_queue, edges[band], edges[band + 1]); });
    } catch (const std::system_error &) {
        // No thread to be had: the bands left are blended here.
    }
    for (; band + 1 < edges.size(); ++band)
        blendBand(m_queue, edges[band], edges[band + 1]);
    blendBand(m_queue, edges[0], edges[1]);
    for (std::thread &helper : helpers)
        helper.join();
    m_queue.clear();
}

} // namespace quarvel
