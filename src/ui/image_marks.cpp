#include "ui/image_marks.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>

namespace quarvel {

namespace {

// A painter for the marks drawn in not-xor straight onto the image. The image may have finer
// pixels than the window's (a high-resolution screen): a one-pixel line then covers every image
// pixel of the logical pixel it stands on, as the diagram's own thin lines do.
class MarkPainter : public QPainter
{
public:
    explicit MarkPainter(QImage &image) : QPainter(&image), m_ratio(image.devicePixelRatio())
    {
        setRenderHint(QPainter::Antialiasing, false);
        setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
        setBrush(Qt::NoBrush);
        if (m_ratio != 1) {
            const qreal shift = lineWidth() / (2 * m_ratio);
            translate(shift, shift);
        }
    }
    QPen markPen(const QColor &color, Qt::PenStyle style = Qt::SolidLine) const
    {
        QPen pen(color, m_ratio == 1 ? 0 : lineWidth(), style);
        pen.setCosmetic(true);
        return pen;
    }

private:
    int lineWidth() const { return std::max(qRound(m_ratio), 1); }
    qreal m_ratio;
};

QPoint qPoint(IntPoint p)
{
    return {p.x, p.y};
}

// A handle square, drawn as the corner handles of the clipping mark are.
void drawHandle(QPainter &painter, IntPoint p)
{
    painter.drawRect(QRect(p.x - 4, p.y - 4, 7, 7));
}

void strokeObject(QPainter &painter, const OverlayObject &object)
{
    const QPoint o = qPoint(object.pixOrigin), d = qPoint(object.pixDest);
    // The band of a press not yet moved has no length and leaves no pixel behind.
    if (o == d && (object.kind == OverlayKind::Line || object.kind == OverlayKind::Ellipse))
        return;
    switch (object.kind) {
    case OverlayKind::Curve: {
        QPainterPath path(o);
        path.cubicTo(qPoint(object.pixCtrl1), qPoint(object.pixCtrl2), d);
        painter.drawPath(path);
        break;
    }
    case OverlayKind::Ellipse: painter.drawEllipse(QRect(o, d).normalized()); break;
    case OverlayKind::Label:
        painter.drawPolygon(QPolygon({o, qPoint(object.pixCtrl1), d, qPoint(object.pixCtrl2)}));
        break;
    default: painter.drawLine(o, d); break;
    }
}

} // namespace

void drawClipMark(QImage &image, const std::array<IntPoint, 4> &cornerPoints)
{
    std::array<QPoint, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = qPoint(cornerPoints[i]);
    MarkPainter painter(image);
    const QPolygon quad(QList<QPoint>(corners.begin(), corners.end()));
    // The red hatch rising left to right, eight pixels apart, drawn line by line inside the
    // quadrilateral: a pattern brush would invert the gaps between its lines as well.
    painter.save();
    painter.setClipRegion(QRegion(quad));
    painter.setPen(painter.markPen(Qt::red));
    const QRect box = quad.boundingRect();
    const int first = box.left() + box.top();
    for (int c = first - ((first % 8) + 8) % 8; c <= box.right() + box.bottom(); c += 8) {
        // x + y = c: the line from the bottom edge of the box up to its top edge.
        painter.drawLine(QPoint(c - box.bottom(), box.bottom()), QPoint(c - box.top(), box.top()));
    }
    painter.restore();
    painter.setPen(painter.markPen(Qt::black));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(quad);
    painter.setPen(painter.markPen(Qt::blue));
    for (const QPoint &c : corners) {
        // The corner handle covers c - 4 up to c + 3, as a rectangle without its right and bottom.
        painter.drawRect(QRect(c.x() - 4, c.y() - 4, 7, 7));
    }
}

void drawSelectionMarks(QImage &image, const OverlayObject &object)
{
    MarkPainter painter(image);
    painter.setPen(painter.markPen(Qt::blue));
    if (object.kind != OverlayKind::Label) {
        drawHandle(painter, object.pixOrigin);
        drawHandle(painter, object.pixDest);
    }
    if (object.kind == OverlayKind::Curve) {
        drawHandle(painter, object.pixCtrl1);
        drawHandle(painter, object.pixCtrl2);
    }
    painter.setPen(painter.markPen(Qt::red, Qt::DotLine));
    if (object.kind == OverlayKind::Curve || object.kind == OverlayKind::Ellipse)
        painter.drawLine(qPoint(object.pixOrigin), qPoint(object.pixDest));
    else if (object.kind == OverlayKind::Label)
        strokeObject(painter, object);
}

void drawObjectOutline(QImage &image, const OverlayObject &object, Qt::PenStyle style)
{
    MarkPainter painter(image);
    painter.setPen(painter.markPen(Qt::black, style));
    strokeObject(painter, object);
}

} // namespace quarvel
