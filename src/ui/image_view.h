#pragma once

#include <QImage>
#include <QWidget>

class QMouseEvent;

namespace quarvel {

// The picture of the image window: shows the diagram bitmap and hands its mouse events to the
// window.
class ImageView : public QWidget
{
    Q_OBJECT

public:
    explicit ImageView(QWidget *parent = nullptr);
    void setImage(const QImage *image) { m_image = image; }

signals:
    void pressed(QMouseEvent *event);
    void moved(QMouseEvent *event);
    void released(QMouseEvent *event);
    void clicked(QMouseEvent *event);
    void doubleClicked(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    const QImage *m_image = nullptr;
    bool m_clickPending = false;
};

} // namespace quarvel
