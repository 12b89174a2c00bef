#include "ui/image_window.h"

#include "render/document_drawing.h"
#include "ui/image_controls.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace quarvel {

// The image window's picture: its size, the zoom steps, Ctrl + wheel, and the read-out under
// the mouse.

void ImageWindow::setImageWidth(int width)
{
    // In the screen's own pixels, so that the diagram is sharp on a high-resolution screen; the
    // window measures it in logical pixels, as the mouse reports them.
    const QSize size(width, imageHeightFor(width));
    const qreal ratio = m_c.imageView->devicePixelRatioF();
    m_image = QImage(size * ratio, QImage::Format_ARGB32_Premultiplied);
    m_image.setDevicePixelRatio(ratio);
    m_image.fill(Qt::white);
    m_c.imageView->setFixedSize(size);
}

void ImageWindow::updateZoomButtons()
{
    if (m_mode == SetSubtriangleMode) {
        m_c.actions.zoomIn->setEnabled(false);
        m_c.actions.zoomOut->setEnabled(false);
        m_c.actions.center->setEnabled(false);
        return;
    }
    m_c.actions.zoomOut->setEnabled(m_zoomStep != 1);
    m_c.actions.zoomIn->setEnabled(m_zoomStep < kMaxZoomStep);
    m_c.actions.center->setEnabled(true);
}

void ImageWindow::center()
{
    m_zoomStep = 1;
    centralWidget()->layout()->activate();
    // The whole view without scroll bars: as wide as it is, unless the height by the image size
    // rule would not fit, so that neither scroll bar shows.
    const QSize view = m_c.scrollBox->contentsRect().size();
    int width = std::min(view.width(), static_cast<int>((view.height() + 1) * 1.3));
    while (width > 2 && imageHeightFor(width) > view.height())
        --width;
    setImageWidth(std::max(width, 2));
}

void ImageWindow::fitToView()
{
    center();
    redraw();
}

QPoint ImageWindow::viewCentre() const
{
    return m_c.scrollBox->viewport()->rect().center();
}

void ImageWindow::zoomIn()
{
    zoomAt(1, viewCentre());
}

void ImageWindow::zoomOut()
{
    zoomAt(-1, viewCentre());
}

void ImageWindow::zoomAt(int steps, QPoint viewPosition)
{
    const int oldWidth = imageWidth();
    // The image point under the view position, as a fraction of the image.
    const QPointF onImage = QPointF(viewPosition - m_c.imageView->pos());
    const double fx = onImage.x() / oldWidth, fy = onImage.y() / std::max(imageHeight(), 1);
    bool fitted = false;
    for (; steps > 0; --steps) {
        if (kMaxImageWidth < imageWidth() + kZoomIncrement)
            break;
        ++m_zoomStep;
        setImageWidth(imageWidth() + kZoomIncrement);
    }
    for (; steps < 0 && !fitted; ++steps) {
        if (width() - m_c.designPanel->width() >= imageWidth() - kZoomIncrement) {
            center();
            fitted = true;
        } else {
            --m_zoomStep;
            setImageWidth(imageWidth() - kZoomIncrement);
        }
    }
    if (imageWidth() == oldWidth && !fitted)
        return;
    if (!fitted) {
        // The scroll box took the new size at once: the scroll bars' ranges are those of it.
        m_c.scrollBox->horizontalScrollBar()->setValue(
            static_cast<int>(std::lround(fx * imageWidth() - viewPosition.x())));
        m_c.scrollBox->verticalScrollBar()->setValue(
            static_cast<int>(std::lround(fy * imageHeight() - viewPosition.y())));
    }
    redraw();
}

bool ImageWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_c.scrollBox->viewport() && event->type() == QEvent::Wheel) {
        auto *wheel = static_cast<QWheelEvent *>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            // One step for each notch (120); finer wheels and touch pads add up to one.
            m_wheelAngle += wheel->angleDelta().y();
            const int steps = m_wheelAngle / 120;
            m_wheelAngle -= steps * 120;
            const bool allowed = steps > 0 ? m_c.actions.zoomIn->isEnabled() : m_c.actions.zoomOut->isEnabled();
            if (steps != 0 && allowed)
                zoomAt(steps, wheel->position().toPoint());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void ImageWindow::toggleDesign()
{
    m_c.designPanel->setVisible(!m_c.designPanel->isVisible());
    if (!m_c.designPanel->isVisible() && m_zoomStep == 1)
        center();
    redraw();
}

void ImageWindow::readOut(int x, int y)
{
    Document *document = drawnDocument();
    if (!document)
        return;
    const ReadOut out =
        readOutAt(frame(), document->diagramSettings, x, y, m_c.adjustToWindow->isChecked(), document->locale());
    m_cursor = out.position;
    m_hasPosition = true;
    for (std::size_t i = 0; i < 4; ++i)
        m_c.readOutFields[i]->setText(out.texts[i]);
    // The names are the template's own strings, shared rather than copied: every move costs a lookup.
    if (const std::optional<AppliedTemplate> &applied = document->appliedTemplate; applied && applied->classifier) {
        if (out.texts[0] == QLatin1String("-")) {
            m_c.fieldValue->setText(out.texts[0]);
        } else {
            const std::int16_t field = fieldAt(*applied->classifier, out.position);
            m_c.fieldValue->setText(field == FieldClassifier::kUnclassified
                                        ? m_unclassified
                                        : applied->classifier->definition().fields[static_cast<std::size_t>(field)].name);
        }
    }
}

void ImageWindow::showPointInfo()
{
    Document *document = drawnDocument();
    if (!document || !m_hasPosition)
        return;
    const std::vector<NearSample> near = samplesNear(document->samples, m_cursor);
    if (near.empty())
        return;
    const std::array<QString, 4> captions{m_c.readOutCaptions[0]->text(), m_c.readOutCaptions[1]->text(),
                                          m_c.readOutCaptions[2]->text(), m_c.readOutCaptions[3]->text()};
    const FieldClassifier *classifier =
        document->appliedTemplate ? document->appliedTemplate->classifier.get() : nullptr;
    m_pointInfo->showLines(pointInfoLines(document->samples, near, captions, document->locale(), classifier),
                           QCursor::pos());
}

} // namespace quarvel
