#include "render/qpainter_canvas.h"

#include "render/glyph_blending.h"

#include <QPainterPath>
#include <QTransform>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace quarvel {

namespace {

// Dashes and gaps in pixels, as a thin pen draws them. A wider pen keeps these lengths (the painter
// counts them in pen widths), each at least one width, so that its dots are square.
QList<qreal> dashPattern(PenStyle style, int width)
{
    QList<qreal> pattern;
    switch (style) {
    case PenStyle::Dash: pattern = {18, 6}; break;
    case PenStyle::Dot: pattern = {3, 3}; break;
    case PenStyle::DashDot: pattern = {9, 6, 3, 6}; break;
    default: break;
    }
    if (width > 1) {
        for (qreal &length : pattern)
            length = std::max<qreal>(length / width, 1);
    }
    return pattern;
}

Qt::BrushStyle toQtBrush(BrushStyle style)
{
    switch (style) {
    case BrushStyle::Solid: return Qt::SolidPattern;
    case BrushStyle::Clear: return Qt::NoBrush;
    case BrushStyle::Horizontal: return Qt::HorPattern;
    case BrushStyle::Vertical: return Qt::VerPattern;
    case BrushStyle::FDiagonal: return Qt::FDiagPattern;
    case BrushStyle::BDiagonal: return Qt::BDiagPattern;
    case BrushStyle::Cross: return Qt::CrossPattern;
    case BrushStyle::DiagCross: return Qt::DiagCrossPattern;
    }
    return Qt::SolidPattern;
}

// A rectangle of canvas pixels in the pixels of an image of that ratio.
QRect scaled(const QRect &rect, qreal ratio)
{
    if (ratio == 1)
        return rect;
    return {qRound(rect.x() * ratio), qRound(rect.y() * ratio), qRound(rect.width() * ratio),
            qRound(rect.height() * ratio)};
}

} // namespace

QColor toQColor(ColorRef color)
{
    return QColor(redOf(color), greenOf(color), blueOf(color));
}

QPainterCanvas::QPainterCanvas(QPaintDevice *device, int dpi, QImage *image)
    : m_image(image), m_dpi(dpi)
{
    m_canvasFont.face = QStringLiteral("Arial");
    // The raster paths write 32-bit pixels themselves; every other image format is left to QPainter.
    m_raster = m_image && (m_image->format() == QImage::Format_ARGB32_Premultiplied ||
                           m_image->format() == QImage::Format_RGB32);
    if (m_raster) {
        // Taken before the painter starts, which then writes into the same buffer.
        m_bits = m_image->bits();
        m_bytesPerLine = m_image->bytesPerLine();
        m_blender = std::make_unique<GlyphBlender>(m_bits, m_bytesPerLine, m_image->width(), m_image->height());
    }
    m_painter.begin(device);
    if (m_image) {
        m_pixelRatio = m_image->devicePixelRatio();
        m_clip = QRect(QPoint(0, 0), m_image->deviceIndependentSize().toSize());
    } else {
        m_clip = QRect(0, 0, device->width(), device->height());
    }
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, true);
    m_painter.setRenderHint(QPainter::NonCosmeticBrushPatterns, true);
    m_painter.setBackgroundMode(Qt::TransparentMode);
    applyPen();
}

QPainterCanvas::QPainterCanvas(QImage &image, int dpi) : QPainterCanvas(&image, dpi, &image) {}

QPainterCanvas::~QPainterCanvas()
{
    flushSymbols();
    // A printer's page may have been ended already, to learn whether the job succeeded.
    if (m_painter.isActive())
        m_painter.end();
}

void QPainterCanvas::setArea(const QRect &area)
{
    flushSymbols();
    m_origin = area.topLeft();
    m_clip = QRect(QPoint(0, 0), area.size());
    m_painter.setTransform(QTransform::fromTranslate(m_origin.x(), m_origin.y()));
}

QPoint QPainterCanvas::imagePixel(int x, int y) const
{
    if (m_pixelRatio == 1)
        return {x + m_origin.x(), y + m_origin.y()};
    // Far beyond any image (only a damaged file puts a symbol there) stays far beyond it.
    static constexpr double kFar = 1 << 29;
    const auto scaled = [this](int at) {
        return static_cast<int>(std::lround(std::clamp(at * m_pixelRatio, -kFar, kFar)));
    };
    return {scaled(x + m_origin.x()), scaled(y + m_origin.y())};
}

std::unique_ptr<Canvas> QPainterCanvas::createBitmap(int width, int height)
{
    // Symbols drawn on it keep the target's sharpness.
    auto bitmap = std::make_unique<QImage>(qCeil(width * m_pixelRatio), qCeil(height * m_pixelRatio),
                                           QImage::Format_ARGB32_Premultiplied);
    bitmap->setDevicePixelRatio(m_pixelRatio);
    bitmap->fill(Qt::white);
    auto canvas = std::make_unique<QPainterCanvas>(*bitmap, m_dpi);
    canvas->m_ownImage = std::move(bitmap);
    return canvas;
}

void QPainterCanvas::applyPen()
{
    m_strokeShift = {};
    if (m_penStyle == PenStyle::Clear) {
        m_pen = QPen(Qt::NoPen);
    } else {
        // Width 0 and 1 are one pixel; on images that is Qt's cosmetic pen, as many image pixels
        // wide as one canvas pixel covers, so that a thin line looks as thin at any pixel ratio.
        const bool thin = m_penWidth <= 1;
        int thinWidth = 1;
        if (m_image)
            thinWidth = m_pixelRatio == 1 ? 0 : std::max(qRound(m_pixelRatio), 1);
        m_pen = QPen(toQColor(m_penColor), thin ? thinWidth : m_penWidth);
        if (thin && m_image)
            m_pen.setCosmetic(true);
        // A one-pixel line covers the pixel right of and below its points; a wider one is centred
        // on them. A thin line on finer pixels is moved to cover the canvas pixel it would cover.
        const qreal shift = thin && m_pen.widthF() > 0 ? m_pen.widthF() / (2 * m_pixelRatio) : 0;
        m_strokeShift = QPointF(shift, shift);
        m_pen.setCapStyle(Qt::FlatCap);
        m_pen.setJoinStyle(Qt::MiterJoin);
        // Every pattern at every width: a user who picks a dashed line of width 3 wants dashes.
        if (m_penStyle != PenStyle::Solid)
            m_pen.setDashPattern(dashPattern(m_penStyle, thin ? 1 : m_penWidth));
    }
    m_painter.setPen(m_pen);
}

void QPainterCanvas::setPenWidth(int width)
{
    m_penWidth = width;
    applyPen();
}

void QPainterCanvas::setPenColor(ColorRef color)
{
    m_penColor = color;
    applyPen();
}

void QPainterCanvas::setPenStyle(PenStyle style)
{
    m_penStyle = style;
    applyPen();
}

void QPainterCanvas::setPenMode(PenMode mode)
{
    m_penMode = mode;
}

void QPainterCanvas::setBrushColor(ColorRef color)
{
    m_brushColor = color;
}

void QPainterCanvas::setBrushStyle(BrushStyle style)
{
    m_brushStyle = style;
}

void QPainterCanvas::fillRect(const QRect &rect)
{
    flushSymbols(); // queued symbols lie under it, and no thread may be blending meanwhile
    m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (m_brushStyle != BrushStyle::Clear)
        m_painter.fillRect(rect, QBrush(toQColor(m_brushColor), toQtBrush(m_brushStyle)));
}

void QPainterCanvas::moveTo(int x, int y)
{
    m_position = QPoint(x, y);
}

namespace {

void strokeMode(QPainter &painter, PenMode mode, bool raster)
{
    painter.setCompositionMode(mode == PenMode::NotXor && raster ? QPainter::RasterOp_NotSourceXorDestination
                                                                 : QPainter::CompositionMode_SourceOver);
}

// Moves one stroke by a fraction of a pixel and back.
struct StrokeShift
{
    QPainter &painter;
    QPointF shift;
    StrokeShift(QPainter &p, QPointF by) : painter(p), shift(by)
    {
        if (!shift.isNull())
            painter.translate(shift);
    }
    ~StrokeShift()
    {
        if (!shift.isNull())
            painter.translate(-shift);
    }
    StrokeShift(const StrokeShift &) = delete;
    StrokeShift &operator=(const StrokeShift &) = delete;
};

QPolygon toPolygon(std::span<const IntPoint> points)
{
    QPolygon polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const IntPoint &p : points)
        polygon.append(QPoint(p.x, p.y));
    return polygon;
}

} // namespace

void QPainterCanvas::lineTo(int x, int y)
{
    flushSymbols();
    strokeMode(m_painter, m_penMode, m_raster);
    const StrokeShift shifted(m_painter, m_strokeShift);
    m_painter.setPen(m_pen);
    m_painter.drawLine(m_position, QPoint(x, y));
    m_position = QPoint(x, y);
}

void QPainterCanvas::polyline(std::span<const IntPoint> points)
{
    flushSymbols();
    strokeMode(m_painter, m_penMode, m_raster);
    const StrokeShift shifted(m_painter, m_strokeShift);
    m_painter.setPen(m_pen);
    m_painter.drawPolyline(toPolygon(points));
}

void QPainterCanvas::polygon(std::span<const IntPoint> points)
{
    flushSymbols();
    strokeMode(m_painter, m_penMode, m_raster);
    const StrokeShift shifted(m_painter, m_strokeShift);
    m_painter.setPen(m_pen);
    m_painter.setBrush(QBrush(toQColor(m_brushColor), toQtBrush(m_brushStyle)));
    m_painter.drawPolygon(toPolygon(points));
    m_painter.setBrush(Qt::NoBrush);
}

void QPainterCanvas::bezier(std::span<const IntPoint, 4> points)
{
    flushSymbols();
    strokeMode(m_painter, m_penMode, m_raster);
    const StrokeShift shifted(m_painter, m_strokeShift);
    m_painter.setPen(m_pen);
    QPainterPath path(QPointF(points[0].x, points[0].y));
    path.cubicTo(QPointF(points[1].x, points[1].y), QPointF(points[2].x, points[2].y),
                 QPointF(points[3].x, points[3].y));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawPath(path);
    m_position = QPoint(points[3].x, points[3].y);
}

void QPainterCanvas::ellipse(int left, int top, int right, int bottom)
{
    flushSymbols();
    strokeMode(m_painter, m_penMode, m_raster);
    const StrokeShift shifted(m_painter, m_strokeShift);
    m_painter.setPen(m_pen);
    m_painter.setBrush(QBrush(toQColor(m_brushColor), toQtBrush(m_brushStyle)));
    const int l = std::min(left, right), r = std::max(left, right);
    const int t = std::min(top, bottom), b = std::max(top, bottom);
    // The box's right and bottom edges lie outside the ellipse.
    m_painter.drawEllipse(QRect(l, t, std::max(r - l - 1, 0), std::max(b - t - 1, 0)));
    m_painter.setBrush(Qt::NoBrush);
}

void QPainterCanvas::copyRect(const QRect &dest, Canvas &source, const QRect &sourceRect)
{
    flushSymbols();
    auto *from = dynamic_cast<QPainterCanvas *>(&source);
    if (!from || !from->image())
        return;
    from->flushSymbols();
    const QImage &picture = *from->image();
    if (m_raster) {
        m_painter.setCompositionMode(m_copyMode == CopyMode::And ? QPainter::RasterOp_SourceAndDestination
                                                                 : QPainter::CompositionMode_Source);
        m_painter.drawImage(dest, picture, scaled(sourceRect, from->m_pixelRatio));
        m_painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        return;
    }
    // Vector targets and other image formats have no raster operations: white becomes
    // transparent, which is what AND with white does.
    QImage piece = picture.copy(scaled(sourceRect, from->m_pixelRatio)).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_copyMode == CopyMode::And) {
        for (int row = 0; row < piece.height(); ++row) {
            auto *line = reinterpret_cast<quint32 *>(piece.scanLine(row));
            for (int col = 0; col < piece.width(); ++col) {
                if ((line[col] & 0xFFFFFF) == 0xFFFFFF)
                    line[col] = 0;
            }
        }
    }
    m_painter.drawImage(dest, piece);
}

} // namespace quarvel
