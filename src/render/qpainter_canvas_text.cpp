#include "render/qpainter_canvas.h"

#include "core/codepage.h"
#include "render/glyph_blending.h"
#include "render/wingdings_table.h"

#include <QFontDatabase>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

// The canvas's fonts, text and symbols: font selection, the substitutes of an uninstalled symbol
// face, measuring, the glyph cache and the queued glyphs.

namespace quarvel {

namespace {

// Shown for the few Wingdings codes that have no Unicode counterpart.
constexpr char32_t kMissingSymbol = 0x25A1;

bool isUninstalledSymbolFace(const QString &face)
{
    return face.compare(QLatin1String("Wingdings"), Qt::CaseInsensitive) == 0 && !QFontDatabase::hasFamily(face);
}

} // namespace

QPoint inkCentringShift(const QFont &font, const QString &shown)
{
    const QFontMetrics metrics(font);
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(shown); // from the baseline origin
    if (ink.isEmpty())
        return {};
    // The centre as the samples round it: half the cell, rounded up.
    const QPointF cellCentre((metrics.horizontalAdvance(shown) + 1) / 2, (metrics.height() + 1) / 2);
    const QPointF offset = cellCentre - (ink.center() + QPointF(0, metrics.ascent()));
    return {qRound(offset.x()), qRound(offset.y())};
}

QPainterCanvas::FontEntry *QPainterCanvas::entryFor(const FontKey &key)
{
    for (const auto &entry : m_fonts) {
        if (entry->key == key)
            return entry.get();
    }
    QFont font;
    const bool mapsSymbols = isUninstalledSymbolFace(key.face);
    if (mapsSymbols)
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Symbola")});
    else
        font.setFamily(key.face);
    // A zero height asks the font system for its default size.
    font.setPixelSize(key.pixelSize > 0 ? key.pixelSize : 16);
    font.setWeight(key.bold ? QFont::Bold : QFont::Normal);
    font.setItalic(key.italic);
    font.setUnderline(key.underline);
    font.setStrikeOut(key.strikeOut);
    // Grey-level antialiasing only, so a glyph composited from a cache equals one drawn in place.
    font.setStyleStrategy(QFont::NoSubpixelAntialias);
    auto entry = std::unique_ptr<FontEntry>(new FontEntry{key, font, QFontMetrics(font), 0, 0, mapsSymbols, {}, {}});
    entry->ascent = entry->metrics.ascent();
    entry->height = entry->metrics.height();
    m_fonts.push_back(std::move(entry));
    return m_fonts.back().get();
}

QPainterCanvas::FontKey QPainterCanvas::keyOf(const CanvasFont &font) const
{
    FontKey key;
    key.face = font.face;
    key.pixelSize = fontPixelHeight(font.size, m_dpi);
    key.bold = (font.style & 8) != 0;
    key.italic = (font.style & 4) != 0;
    key.underline = (font.style & 2) != 0;
    key.strikeOut = (font.style & 1) != 0;
    return key;
}

namespace {

// 100 % is 255, so that opaque text stays exactly as it was.
int alphaOf(std::int32_t opacity)
{
    return (std::clamp(opacity, 0, 100) * 255 + 50) / 100;
}

QColor withAlpha(ColorRef color, int alpha)
{
    QColor c = toQColor(color);
    c.setAlpha(alpha);
    return c;
}

// Fonts that differ in colour only share their glyph outlines.
bool sameShape(const CanvasFont &a, const CanvasFont &b)
{
    return a.size == b.size && a.style == b.style && a.charset == b.charset && a.face == b.face;
}

} // namespace

void QPainterCanvas::setFont(const CanvasFont &chosen)
{
    // The argument may be one of the two fonts swapped below (selectCanvasFont passes
    // m_canvasFont): then it is copied first. Any other is not, as this runs twice per sample.
    if (&chosen == &m_canvasFont || &chosen == &m_otherFont) {
        const CanvasFont copy = chosen;
        setFont(copy);
        return;
    }
    const CanvasFont &font = chosen;
    // Drawing samples switches between two fonts, symbol and label, at every sample: the
    // previous font is kept at hand.
    if (m_canvasEntry && sameShape(font, m_canvasFont)) {
        m_canvasFont.color = font.color;
        m_canvasFont.opacity = font.opacity;
    } else if (m_otherEntry && sameShape(font, m_otherFont)) {
        std::swap(m_canvasFont, m_otherFont);
        std::swap(m_canvasEntry, m_otherEntry);
        m_canvasFont.color = font.color;
        m_canvasFont.opacity = font.opacity;
    } else {
        std::swap(m_canvasFont, m_otherFont);
        m_otherEntry = m_canvasEntry;
        m_canvasFont = font;
        m_canvasEntry = entryFor(keyOf(font));
    }
    m_font = m_canvasEntry;
    m_created = false;
    m_textColor = font.color;
    m_textAlpha = alphaOf(font.opacity);
}

void QPainterCanvas::selectCreatedFont(const CreatedFont &font)
{
    FontKey key;
    key.face = font.face;
    key.pixelSize = std::abs(font.height);
    key.escapement = font.escapement;
    key.bold = font.bold;
    key.italic = font.italic;
    key.underline = font.underline;
    key.strikeOut = font.strikeOut;
    m_font = entryFor(key);
    m_created = true;
}

void QPainterCanvas::selectCanvasFont()
{
    setFont(m_canvasFont);
}

void QPainterCanvas::setTextColor(ColorRef color)
{
    m_textColor = color;
}

QString QPainterCanvas::shownText(const FontEntry &font, QStringView text)
{
    if (!font.mapsSymbols)
        return text.toString();
    QString shown;
    for (QChar c : text) {
        const std::string bytes = toCodePage(QStringView(&c, 1));
        const char32_t u = bytes.empty() ? 0 : wingdingsToUnicode(static_cast<std::uint8_t>(bytes[0]));
        const char32_t code = u != 0 ? u : kMissingSymbol;
        shown += QString::fromUcs4(&code, 1);
    }
    return shown;
}

QPoint QPainterCanvas::inkShift(FontEntry &font, QStringView text)
{
    const auto key = std::make_pair(static_cast<const FontEntry *>(&font), char32_t(text[0].unicode()));
    auto it = m_inkShifts.find(key);
    if (it == m_inkShifts.end())
        it = m_inkShifts.emplace(key, inkCentringShift(font.font, shownText(font, text))).first;
    return it->second;
}

int QPainterCanvas::advance(FontEntry &font, QStringView text)
{
    if (text.size() == 1) {
        const char32_t c = text[0].unicode();
        auto it = font.widths.constFind(c);
        if (it != font.widths.constEnd())
            return *it;
        const int w = font.metrics.horizontalAdvance(shownText(font, text));
        font.widths.insert(c, w);
        return w;
    }
    return font.metrics.horizontalAdvance(shownText(font, text));
}

int QPainterCanvas::textWidth(QStringView text)
{
    if (!m_font)
        selectCanvasFont();
    return advance(*m_font, text);
}

int QPainterCanvas::textHeight(QStringView)
{
    if (!m_font)
        selectCanvasFont();
    return m_font->height;
}

const QPainterCanvas::Glyph *QPainterCanvas::glyphFor(FontEntry &font, ColorRef color, int alpha, QStringView text,
                                                      char32_t code)
{
    // An opaque glyph keeps the key it always had; a see-through one is rasterised with its alpha,
    // so that blending it source-over needs nothing more.
    const quint64 key = (quint64(code) << 32) | (quint64(255 - alpha) << 24) | quint32(color & 0xFFFFFF);
    auto it = font.glyphs.find(key);
    if (it != font.glyphs.end())
        return &*it;
    const QString shown = shownText(font, text);
    const QRect cell(0, 0, font.metrics.horizontalAdvance(shown), font.height);
    const QRect ink = font.metrics.boundingRect(shown).translated(0, font.ascent);
    const QRect box = cell.united(ink).adjusted(-2, -2, 2, 2);
    // Rasterised in image pixels, so that the glyph is as sharp as text drawn in place.
    const QSize pixels(qCeil(box.width() * m_pixelRatio), qCeil(box.height() * m_pixelRatio));
    // A giant glyph (only a damaged file asks for one) is drawn directly rather than cached as an
    // image of gigabytes.
    if (pixels.width() > kLargestCachedGlyph || pixels.height() > kLargestCachedGlyph)
        return nullptr;
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(m_pixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(font.font);
        p.setPen(withAlpha(color, alpha));
        p.drawText(QPoint(-box.x(), -box.y() + font.ascent), shown);
    }
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != 0) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    }
    Glyph glyph;
    if (right >= 0) {
        // Rows padded with clear pixels to whole groups of four, which blend to no change.
        const int inkWidth = right - left + 1;
        glyph.width = (inkWidth + 3) / 4 * 4;
        glyph.height = bottom - top + 1;
        glyph.offset = QPoint(qRound(box.x() * m_pixelRatio), qRound(box.y() * m_pixelRatio)) + QPoint(left, top);
        glyph.pixels.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
        for (int y = top; y <= bottom; ++y) {
            const auto *line = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            std::copy(line + left, line + right + 1,
                      glyph.pixels.begin() + static_cast<std::ptrdiff_t>(y - top) * glyph.width);
            int first = glyph.width, end = 0;
            for (int x = 0; x < inkWidth; ++x) {
                if (line[left + x] != 0) {
                    first = std::min(first, x / 4 * 4);
                    end = std::max(end, (x / 4 + 1) * 4);
                }
            }
            glyph.rows.emplace_back(first, end);
        }
    }
    return &*font.glyphs.insert(key, std::move(glyph));
}

void QPainterCanvas::compositeGlyph(int x, int y, const Glyph &glyph)
{
    const QPoint at = imagePixel(x, y);
    const GlyphStamp stamp{glyph.pixels.data(), glyph.rows.data(), glyph.width, glyph.height,
                           at.x() + glyph.offset.x(), at.y() + glyph.offset.y()};
    if (m_symbolBatch)
        m_blender->queue(stamp);
    else
        m_blender->blend(stamp);
}

// A symbol whose glyph is at hand: each draw is one composite, with no font selected and no
// cache looked up.
class QPainterCanvas::BlendedSymbol : public PreparedSymbol
{
public:
    BlendedSymbol(QPainterCanvas &canvas, const CanvasFont &font, const QString &text, int width, int height,
                  const Glyph &glyph, QPoint shift)
        : PreparedSymbol(canvas, font, text, width, height), m_owner(canvas),
          // The glyph's pixels stay where they are while the cache grows, unlike the glyph.
          m_stamp{glyph.pixels.data(), glyph.rows.data(), glyph.width, glyph.height, glyph.offset.x(),
                  glyph.offset.y()},
          m_shift(shift)
    {
    }

    void draw(int x, int y) override
    {
        if (m_owner.m_opaqueText) {
            PreparedSymbol::draw(x, y);
            return;
        }
        GlyphStamp stamp = m_stamp;
        const QPoint at = m_owner.imagePixel(x + m_shift.x(), y + m_shift.y());
        stamp.x += at.x();
        stamp.y += at.y();
        if (m_owner.m_symbolBatch)
            m_owner.m_blender->queue(stamp);
        else
            m_owner.m_blender->blend(stamp);
    }

private:
    QPainterCanvas &m_owner;
    GlyphStamp m_stamp; // at the cell's corner (0, 0)
    QPoint m_shift;     // of a substitute symbol's ink, in canvas pixels
};

std::unique_ptr<Canvas::PreparedSymbol> QPainterCanvas::prepareSymbol(const CanvasFont &font, const QString &text)
{
    FontEntry &entry = *entryFor(keyOf(font));
    const int width = advance(entry, text), height = entry.height;
    // The same choices as textOut makes for a canvas font.
    if (m_raster && text.size() == 1) {
        const QPoint shift = entry.mapsSymbols ? inkShift(entry, text) : QPoint();
        if (const Glyph *glyph = glyphFor(entry, font.color, alphaOf(font.opacity), text, text[0].unicode()))
            return std::make_unique<BlendedSymbol>(*this, font, text, width, height, *glyph, shift);
    }
    return std::make_unique<PreparedSymbol>(*this, font, text, width, height);
}

void QPainterCanvas::beginSymbols()
{
    ++m_symbolBatch;
}

void QPainterCanvas::endSymbols()
{
    if (m_symbolBatch > 0 && --m_symbolBatch == 0)
        flushSymbols();
}

void QPainterCanvas::flushSymbols()
{
    if (m_blender)
        m_blender->flush();
}

void QPainterCanvas::setDrawingThreads(int threads)
{
    if (m_blender)
        m_blender->setThreads(threads);
}

void QPainterCanvas::textOut(int x, int y, QStringView text)
{
    if (!m_font)
        selectCanvasFont();
    if (text.isEmpty())
        return;
    const int escapement = m_created ? m_font->key.escapement : 0;
    const bool single = text.size() == 1;
    // A substitute symbol's ink moves to the centre of its cell, where the symbol font had it.
    const QPoint shift = m_font->mapsSymbols && single ? inkShift(*m_font, text) : QPoint();
    if (m_raster && single && !m_opaqueText && escapement == 0) {
        if (const Glyph *glyph = glyphFor(*m_font, m_textColor, m_textAlpha, text, text[0].unicode())) {
            compositeGlyph(x + shift.x(), y + shift.y(), *glyph);
            return;
        }
    }
    flushSymbols(); // what QPainter draws goes over the symbols before it
    const QString shown = shownText(*m_font, text);
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter.setFont(m_font->font);
    m_painter.translate(x, y);
    if (escapement != 0)
        m_painter.rotate(-escapement / 10.0);
    if (m_opaqueText)
        m_painter.fillRect(QRect(0, 0, m_font->metrics.horizontalAdvance(shown), m_font->height),
                           toQColor(m_brushColor));
    m_painter.setPen(withAlpha(m_textColor, m_textAlpha));
    m_painter.drawText(QPoint(shift.x(), m_font->ascent + shift.y()), shown);
    m_painter.setTransform(QTransform::fromTranslate(m_origin.x(), m_origin.y()));
    m_painter.setPen(m_pen);
}

} // namespace quarvel
