/*
 * Shows a yellow, frameless, always-on-top pop-up with a bold title over a list of text lines.
 * showLines fills the list and gives each row the font's height. sizeFor then sizes list and
 * window from the line count and the first line's width, and masks the window to a balloon whose
 * pointer runs from the top-left corner to the body's top edge at y 40. The pop-up hides when it
 * is deactivated or when the mouse is pressed outside it. Presses are caught by an
 * application-wide event filter that showLines installs and hideEvent removes.
 */
#include "ui/point_info.h"

#include <QApplication>
#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRegion>

#include <cmath>

namespace quarvel {

namespace {

const QColor kBalloonColor(255, 255, 128);

} // namespace

PointInfo::PointInfo(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("pointInfo"));
    setAttribute(Qt::WA_TranslucentBackground, false);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBalloonColor);
    palette.setColor(QPalette::Base, kBalloonColor);
    setPalette(palette);
    setAutoFillBackground(true);

    m_title = new QLabel(tr("Point Information"), this);
    m_title->setObjectName(QStringLiteral("title"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setGeometry(1, 42, 161, 17);

    m_pointList = new QListWidget(this);
    m_pointList->setObjectName(QStringLiteral("pointList"));
    m_pointList->setFrameShape(QFrame::NoFrame);
    m_pointList->setPalette(palette);
    m_pointList->setUniformItemSizes(true);
    m_pointList->move(1, m_title->y() + m_title->height() + 1);
    resize(kMinimumWidth, 57);
}

void PointInfo::sizeFor(int count, const QString &firstLine)
{
    const QFontMetrics metrics(m_pointList->font());
    const int tw = metrics.horizontalAdvance(firstLine);
    const int th = metrics.height();
    // Example with a 16-pixel font: 5 lines give 16 * 5 + 5 = 85; 12 lines would give 197 and are
    // cut to 150, and the list scrolls.
    const int listHeight = std::min(th * count + 5, kMaximumListHeight);
    m_pointList->resize(tw + 40, listHeight);
    // Only the first line sets the width; e.g. a 120-pixel first line gives a 160-pixel list and a
    // width of max(206, 170) = 206.
    const int w = std::max(kMinimumWidth, tw + 50);
    // The body ends two pixels below the list, also when the list is cut at its largest height
    // (else a long list left an empty yellow column below it).
    const int h = m_pointList->y() + listHeight + 2;
    // The tip sits at the top-left corner and meets the body's top edge between x 32 and x 76; the
    // mask takes the balloon's shape.
    m_balloon = QPolygon({QPoint(0, 0), QPoint(76, 40), QPoint(w, 40), QPoint(w, h), QPoint(0, h), QPoint(0, 40),
                          QPoint(32, 40)});
    resize(w, h);
    setMask(QRegion(m_balloon, Qt::WindingFill));
}

void PointInfo::showLines(const QStringList &lines, QPoint screenPosition)
{
    m_pointList->clear();
    // With no lines the list is only emptied; nothing is resized, moved or shown.
    if (lines.isEmpty())
        return;
    m_pointList->addItems(lines);
    const int th = QFontMetrics(m_pointList->font()).height();
    // Each row is exactly the font height, which matches the th * count that sizeFor reserves.
    for (int i = 0; i < m_pointList->count(); ++i)
        m_pointList->item(i)->setSizeHint(QSize(0, th));
    sizeFor(static_cast<int>(lines.size()), lines.first());
    move(screenPosition);
    show();
    activateWindow();
    // hideEvent takes the filter off again, so it only watches presses while the balloon is shown.
    qApp->installEventFilter(this);
}

bool PointInfo::eventFilter(QObject *watched, QEvent *event)
{
    // A press anywhere else closes it, also where the window system does not take the focus
    // away (the balloon is a tool window, which need not be activated).
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != this && !isAncestorOf(widget))
            hide();
    }
    // Returning false lets the press reach its widget as well, so the click that closes the
    // balloon still does its usual work.
    return false;
}

void PointInfo::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

void PointInfo::paintEvent(QPaintEvent *)
{
    // Before the first sizeFor there is no balloon shape, so no outline is drawn.
    if (m_balloon.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    const int w = width(), h = height();
    // The outline runs one pixel inside the right and bottom edges, so the one-pixel pen stays
    // within the widget.
    painter.drawPolygon(QPolygon({QPoint(0, 0), QPoint(75, 40), QPoint(w - 1, 40), QPoint(w - 1, h - 1),
                                  QPoint(0, h - 1), QPoint(0, 40), QPoint(33, 40)}));
}

bool PointInfo::event(QEvent *event)
{
    // This hides it when it loses activation, whether to another window of this program or of
    // another.
    if (event->type() == QEvent::WindowDeactivate)
        hide();
    return QWidget::event(event);
}

} // namespace quarvel
