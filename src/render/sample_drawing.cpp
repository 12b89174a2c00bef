// The samples: one symbol per sample in its group's colour, centred on its pixel, and its label
// one pixel to the right.

#include "render/diagram_renderer.h"

#include <array>
#include <optional>
#include <utility>

namespace quarvel {

namespace {

// A symbol as a sample chooses it, prepared on the canvas for every sample that chooses the same.
struct SymbolStyle
{
    ColorRef color = 0;
    std::int32_t size = 0;
    std::uint8_t symbol = 0;
    std::unique_ptr<Canvas::PreparedSymbol> prepared; // null while the slot is free
    int halfWidth = 0;
    int halfHeight = 0;

    bool holds(const Sample &sample) const
    {
        return prepared && color == sample.color && size == sample.symbolSize && symbol == sample.symbol;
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
    Canvas &symbolCanvas = convert ? *m_symbolBitmap : canvas;

    CanvasFont symbolFont;
    symbolFont.face = m_settings.symbolFont.face();
    symbolFont.charset = 1;
    const auto symbolFontFor = [&](std::int32_t sampleSize, ColorRef color) {
        const int size = drawableFontSize(sampleSize);
        symbolFont.size = m_flags.halfSymbols ? size / 2 : size;
        symbolFont.color = color;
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
    // distinct style, not per sample; a slot taken by another style is prepared again.
    std::array<SymbolStyle, 64> styles;
    const auto styleOf = [&](const Sample &sample) -> const SymbolStyle & {
        const std::uint32_t hash = static_cast<std::uint32_t>(sample.color) * 0x9E3779B1u +
                                   static_cast<std::uint32_t>(sample.symbolSize) * 0x85EBCA77u +
                                   sample.symbol * 0xC2B2AE3Du;
        SymbolStyle &style = styles[hash >> 26];
        if (!style.holds(sample)) {
            style.color = sample.color;
            style.size = sample.symbolSize;
            style.symbol = sample.symbol;
            style.prepared = symbolCanvas.prepareSymbol(symbolFontFor(sample.symbolSize, sample.color),
                                                        symbolText(sample.symbol));
            style.halfWidth = static_cast<int>(0.5 * style.prepared->width() + 0.5);
            style.halfHeight = static_cast<int>(0.5 * style.prepared->height() + 0.5);
        }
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

    for (const Sample &sample : samples) {
        if (!sample.visible)
            continue;
        IntPoint p;
        if (sample.kind == 't') {
            p = m_frame.upperSamplePixel(sample.percents[BottomAxis], sample.percents[LeftAxis],
                                         sample.percents[RightAxis]);
        } else {
            if (forceTriangle)
                continue;
            p = m_frame.lowerSamplePixel(sample.percents[BottomAxis], sample.percents[RightAxis],
                                         sample.percents[DownAxis]);
        }
        const SymbolStyle &style = styleOf(sample);
        Canvas::PreparedSymbol &symbol = *style.prepared;
        if (convert)
            symbol.draw(0, 0);
        const int sx = p.x - style.halfWidth;
        const int sy = p.y - style.halfHeight;
        if (!full() && !m_frame.insideClip(static_cast<float>(p.x), static_cast<float>(p.y))) {
            if (!convert)
                clippedLast.emplace(sample.symbolSize, sample.color);
            continue;
        }
        clippedLast.reset();
        drawnAny = true;
        lastLabelColor.reset();
        if (convert)
            canvas.copyRect(QRect(sx, sy, symbol.width(), symbol.height()), *m_symbolBitmap,
                            QRect(0, 0, symbol.width(), symbol.height()));
        else
            symbol.draw(sx, sy);
        if (sample.showLabel && sample.labelLength > 0) {
            lastLabelColor = m_settings.matchPointColor ? sample.color : unmatchedLabelColor;
            canvas.setFont(labelFont);
            canvas.setTextColor(*lastLabelColor);
            canvas.textOut(p.x + style.halfWidth + 1, sy, samples.label(sample));
        }
    }

    if (clippedLast) {
        canvas.setFont(symbolFontFor(clippedLast->first, clippedLast->second));
    } else if (drawnAny) {
        canvas.setFont(labelFont);
        if (lastLabelColor)
            canvas.setTextColor(*lastLabelColor);
    }
}

} // namespace quarvel
