// The samples: one symbol per sample in its group's colour, centred on its pixel, and its label
// one pixel to the right.

#include "render/diagram_renderer.h"

#include "core/readability_settings.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace quarvel {

namespace {

// A symbol as a sample chooses it, prepared on the canvas for every sample that chooses the same.
struct SymbolStyle
{
    ColorRef color = 0;
    std::int32_t size = 0;
    std::uint8_t symbol = 0;
    std::uint8_t opacity = 100;
    // Drawn on the off-screen bitmap and copied with AND (converted symbols) rather than directly.
    bool viaBitmap = false;
    std::unique_ptr<Canvas::PreparedSymbol> prepared; // null while the slot is free
    int halfWidth = 0;
    int halfHeight = 0;

    bool holds(const SampleList::Style &style) const
    {
        return prepared && color == style.color && size == style.symbolSize && symbol == style.symbol &&
               opacity == style.opacity;
    }
};

} // namespace

void DiagramRenderer::drawSamples(const SampleList &samples)
{
    Canvas &canvas = m_flags.sampleCanvas ? *m_flags.sampleCanvas : m_canvas;
    canvas.setTextBackground(false);
    canvas.setCopyMode(CopyMode::And);
    const bool convert = m_flags.convertSymbols;
    const bool forceTriangle = m_settings.diagramKind == 1;

    CanvasFont symbolFont;
    symbolFont.face = m_settings.symbolFont.face();
    symbolFont.charset = 1;
    const auto symbolFontFor = [&](std::int32_t sampleSize, ColorRef color, std::int32_t opacity) {
        const int size = drawableFontSize(sampleSize);
        symbolFont.size = m_flags.halfSymbols ? size / 2 : size;
        symbolFont.color = color;
        symbolFont.opacity = opacity;
        return symbolFont;
    };
    CanvasFont labelFont;
    labelFont.face = m_settings.sampleLabelFont.face();
    labelFont.size = m_settings.sampleLabelFont.size;
    labelFont.charset = m_settings.sampleLabelFont.charset;
    labelFont.style = m_settings.sampleLabelFont.style;
    labelFont.color = m_settings.sampleLabelFont.color;
    const ColorRef unmatchedLabelColor = full() ? m_settings.sampleLabelFont.color : 0;

    // A table's samples come in a few groups, interleaved, so the symbols are prepared once per
    // distinct style, not per sample: by the list's style index, or for samples kept whole in a
    // keyed table, where a slot taken by another style is prepared again.
    const auto prepare = [&](SymbolStyle &style, const SampleList::Style &wanted) {
        style.color = wanted.color;
        style.size = wanted.symbolSize;
        style.symbol = wanted.symbol;
        style.opacity = wanted.opacity;
        // The AND copy can only darken, never blend: converted symbols that should let what lies
        // under them show through are drawn directly instead, so they stay see-through.
        style.viaBitmap = convert && wanted.opacity >= kOpaque;
        Canvas &symbolCanvas = style.viaBitmap ? *m_symbolBitmap : canvas;
        style.prepared = symbolCanvas.prepareSymbol(symbolFontFor(wanted.symbolSize, wanted.color, wanted.opacity),
                                                    symbolText(wanted.symbol));
        style.halfWidth = static_cast<int>(0.5 * style.prepared->width() + 0.5);
        style.halfHeight = static_cast<int>(0.5 * style.prepared->height() + 0.5);
    };
    std::vector<SymbolStyle> indexed(static_cast<std::size_t>(samples.styleCount()));
    std::array<SymbolStyle, 64> keyed;
    const auto styleOf = [&](const SampleList::Drawn &sample) -> const SymbolStyle & {
        if (sample.styleIndex != SampleList::kWhole) {
            SymbolStyle &style = indexed[sample.styleIndex];
            if (!style.prepared)
                prepare(style, sample.style);
            return style;
        }
        const std::uint32_t hash = static_cast<std::uint32_t>(sample.style.color) * 0x9E3779B1u +
                                   static_cast<std::uint32_t>(sample.style.symbolSize) * 0x85EBCA77u +
                                   sample.style.symbol * 0xC2B2AE3Du + sample.style.opacity * 0x27D4EB2Fu;
        SymbolStyle &style = keyed[hash >> 26];
        if (!style.holds(sample.style))
            prepare(style, sample.style);
        return style;
    };

    // Later drawing finds the font and text colour that drawing every sample in full, each
    // selecting its symbol's font and then the label font, would have left; they are set so at
    // the end, not per sample.
    std::optional<std::pair<std::int32_t, ColorRef>> clippedLast; // size and colour of its symbol
    bool drawnAny = false;
    std::optional<ColorRef> lastLabelColor; // of the last sample drawn, when it had a label

    // A million symbols are drawn much faster together than one by one.
    struct SymbolBatch
    {
        Canvas &canvas;
        explicit SymbolBatch(Canvas &c) : canvas(c) { canvas.beginSymbols(); }
        ~SymbolBatch() { canvas.endSymbols(); }
    } batch(canvas);

    samples.forEachSample([&](const SampleList::Drawn &sample) {
        if (!sample.style.visible)
            return;
        IntPoint p;
        if (sample.kind == Triangle::Upper) {
            p = m_frame.upperSamplePixel(sample.percents[BottomAxis], sample.percents[LeftAxis],
                                         sample.percents[RightAxis]);
        } else {
            if (forceTriangle)
                return;
            p = m_frame.lowerSamplePixel(sample.percents[BottomAxis], sample.percents[RightAxis],
                                         sample.percents[DownAxis]);
        }
        const SymbolStyle &style = styleOf(sample);
        Canvas::PreparedSymbol &symbol = *style.prepared;
        if (style.viaBitmap)
            symbol.draw(0, 0);
        const int sx = p.x - style.halfWidth;
        const int sy = p.y - style.halfHeight;
        if (!full() && !m_frame.insideClip(static_cast<float>(p.x), static_cast<float>(p.y))) {
            if (!style.viaBitmap)
                clippedLast.emplace(sample.style.symbolSize, sample.style.color);
            return;
        }
        clippedLast.reset();
        drawnAny = true;
        lastLabelColor.reset();
        if (style.viaBitmap)
            canvas.copyRect(QRect(sx, sy, symbol.width(), symbol.height()), *m_symbolBitmap,
                            QRect(0, 0, symbol.width(), symbol.height()));
        else
            symbol.draw(sx, sy);
        if (sample.style.showLabel && !sample.labelUtf8.empty()) {
            lastLabelColor = m_settings.matchPointColor ? sample.style.color : unmatchedLabelColor;
            canvas.setFont(labelFont);
            canvas.setTextColor(*lastLabelColor);
            canvas.textOut(p.x + style.halfWidth + 1, sy,
                           QString::fromUtf8(sample.labelUtf8.data(), static_cast<qsizetype>(sample.labelUtf8.size())));
        }
    });

    if (clippedLast) {
        canvas.setFont(symbolFontFor(clippedLast->first, clippedLast->second, kOpaque));
    } else if (drawnAny) {
        canvas.setFont(labelFont);
        if (lastLabelColor)
            canvas.setTextColor(*lastLabelColor);
    }
}

} // namespace quarvel
