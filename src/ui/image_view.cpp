/*
 * Shows a QImage it does not own at the widget's top-left corner and turns mouse events into
 * signals. A left press arms a pending click, a left release inside the widget emits clicked
 * before released, and a double click disarms the pending click.
 */
#include "ui/image_view.h"

#include <QMouseEvent>
#include <QPainter>

namespace quarvel {

ImageView::ImageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("imageView"));
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_image)
        painter.drawImage(QPoint(0, 0), *m_image);
}

void ImageView::mousePressEvent(QMouseEvent *event)
{
    m_clickPending = event->button() == Qt::LeftButton;
    emit pressed(event);
}

void ImageView::mouseMoveEvent(QMouseEvent *event)
{
    emit moved(event);
}

void ImageView::mouseReleaseEvent(QMouseEvent *event)
{
    // A click is a left press and release on the image, reported before the release itself.
    if (m_clickPending && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked(event);
    m_clickPending = false;
    emit released(event);
}

void ImageView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The release that follows a double click therefore emits only released, not a second clicked.
    m_clickPending = false;
    emit doubleClicked(event);
}

} // namespace quarvel
