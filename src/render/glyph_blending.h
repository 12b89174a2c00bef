#pragma once

#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <thread>
#include <utility>
#include <vector>

namespace quarvel {

// One glyph to blend: `height` rows of `width` premultiplied pixels, per row the run
// [first, end) that holds ink, and the image pixel of its top-left corner.
struct GlyphStamp
{
    const quint32 *pixels = nullptr;
    const std::pair<int, int> *rows = nullptr;
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
};

// Source-over of n premultiplied pixels onto n others, with the rounding of Qt's own blending:
// eight at a time where wide is asked for and the processor has it, else four at a time. For the
// tests, which compare the two.
void blendPixelRow(quint32 *dst, const quint32 *src, int n, bool wide);

// Blends glyphs source-over onto an image of 32-bit premultiplied pixels, with the rounding of
// Qt's own blending. Queued glyphs are blended together by flush(): the image is cut into
// horizontal bands, one thread each, and every band takes the glyphs in queue order, so each
// pixel sees the same blends in the same order as when the glyphs are blended one by one.
class GlyphBlender
{
public:
    GlyphBlender(uchar *bits, qsizetype bytesPerLine, int width, int height);
    GlyphBlender(const GlyphBlender &) = delete;
    GlyphBlender &operator=(const GlyphBlender &) = delete;
    ~GlyphBlender();

    void blend(const GlyphStamp &stamp)
    {
        wait();
        blendRows(stamp, 0, m_height);
    }
    // Inline: a million samples queue a glyph each.
    void queue(const GlyphStamp &stamp)
    {
        if (m_queue.capacity() == 0)
            m_queue.reserve(kQueueSize);
        m_queue.push_back(stamp);
        if (m_queue.size() == kQueueSize)
            flushBehind();
    }
    // Blends what is queued; every thread has finished when it returns.
    void flush();
    // Waits until the glyphs handed to other threads are blended: the image is not to be touched
    // otherwise while glyphs are queued.
    void wait();
    // 1 blends on the calling thread only.
    void setThreads(int threads) { m_threads = std::max(threads, 1); }
    // Whether this processor blends eight pixels at a time.
    static bool wideBlending();

private:
    // Large enough that the queue costs little memory, small enough to stay in the cache.
    static constexpr std::size_t kQueueSize = 1 << 16;

    // The part of the glyph on image rows [top, bottom).
    void blendRows(const GlyphStamp &stamp, int top, int bottom) const;
    void blendBand(const std::vector<GlyphStamp> &stamps, int top, int bottom) const;
    // Row edges of `bands` bands holding about equal numbers of the glyphs.
    std::vector<int> bandEdges(const std::vector<GlyphStamp> &stamps, int bands) const;
    // Starts blending the full queue on other threads and returns at once.
    void flushBehind();

    uchar *m_bits;
    qsizetype m_bytesPerLine;
    int m_width;
    int m_height;
    int m_threads;
    std::vector<GlyphStamp> m_queue;
    std::vector<GlyphStamp> m_blending;   // what the threads in m_blenders blend
    std::vector<std::thread> m_blenders;
};

} // namespace quarvel
