#include "ui/image_window.h"

#include "core/document_commands.h"
#include "ui/cursors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>

namespace quarvel {

// The image window's modes and option boxes: what each changes of the stored settings is one
// command.

void ImageWindow::initialiseForDocument()
{
    m_mode = ViewMode;
    m_c.actions.zoomIn->setEnabled(true);
    m_c.actions.zoomOut->setEnabled(true);
    m_c.actions.center->setEnabled(true);
    enableOverlayTools(false);
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    // Showing a document sets its boxes as the window starts them; that is no command of the user's.
    m_changingSettings = true;
    if (document) {
        m_c.subtriangle->setEnabled(true);
        m_c.subtriangle->setChecked(document->diagramSettings.fullTriangle == 0);
        if (document->diagramSettings.fullTriangle == 1) {
            m_c.adjustToWindow->setEnabled(false);
            m_c.adjustToWindow->setChecked(false);
        } else {
            m_c.adjustToWindow->setEnabled(true);
            m_c.adjustToWindow->setChecked(document->diagramSettings.adjustToWindow == 1);
        }
        // The window shows the points and the overlay, whatever the document stored: the boxes
        // say what is drawn (shownParts), and the stored fields change only when the user
        // clicks them.
        m_c.hidePoints->setChecked(false);
        m_c.hideOverlay->setChecked(false);
        document->selectedOverlay = -1;
    }
    m_changingSettings = false;
    m_c.snapToInteger->setEnabled(false);
    m_c.imageView->setCursor(Qt::ArrowCursor);
}

void ImageWindow::enableOverlayTools(bool enabled)
{
    for (QWidget *w : std::initializer_list<QWidget *>{m_c.selectTool, m_c.lineTool, m_c.deleteTool, m_c.textTool,
                                                       m_c.ellipseTool, m_c.curveTool, m_c.overlayLineStyle,
                                                       m_c.overlayFillStyle, m_c.overlayColor, m_c.overlayLineWidth})
        w->setEnabled(enabled);
}

void ImageWindow::changeSettings(const QString &name, const std::function<void()> &body)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (m_changingSettings || !document) {
        body();
        return;
    }
    m_changingSettings = true;
    const DiagramSettings before = document->diagramSettings;
    body();
    m_changingSettings = false;
    undoable::imageSettingsChanged(*document, before, name);
    m_seenSettings = document->diagramSettings;
}

void ImageWindow::followSettings(const DiagramSettings &settings)
{
    if (m_changingSettings)
        return;
    // Undo, Redo or another window changed a stored setting: its box shows it again. Only the
    // changed ones, since "Snap to integer" starts checked whatever the file holds.
    if (m_seenSettings) {
        const auto follow = [](QCheckBox *box, bool was, bool is) {
            if (was != is && box->isChecked() != is) {
                const QSignalBlocker blocker(box);
                box->setChecked(is);
            }
        };
        const DiagramSettings &seen = *m_seenSettings;
        follow(m_c.subtriangle, seen.fullTriangle == 0, settings.fullTriangle == 0);
        follow(m_c.adjustToWindow, seen.adjustToWindow == 1, settings.adjustToWindow == 1);
        follow(m_c.hidePoints, seen.hidePoints != 0, settings.hidePoints != 0);
        follow(m_c.hideOverlay, seen.hideOverlay != 0, settings.hideOverlay != 0);
        follow(m_c.showClippingArea, seen.showClippingArea != 0, settings.showClippingArea != 0);
        follow(m_c.snapToInteger, seen.snapToInteger != 0, settings.snapToInteger != 0);
        if (m_mode == ViewMode && seen.fullTriangle != settings.fullTriangle) {
            m_c.adjustToWindow->setEnabled(settings.fullTriangle == 0);
            m_c.showClippingArea->setEnabled(settings.fullTriangle != 0);
        }
    }
    m_seenSettings = settings;
}

void ImageWindow::subtriangleToggled(bool checked)
{
    changeSettings(tr("Subtriangle"), [&] { subtriangleChanged(checked); });
}

void ImageWindow::subtriangleChanged(bool checked)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (document)
        document->diagramSettings.fullTriangle = checked ? 0 : 1;
    if (checked) {
        m_c.adjustToWindow->setEnabled(true);
        m_c.showClippingArea->setEnabled(false);
        m_c.showClippingArea->setChecked(false);
    } else {
        if (document)
            document->diagramSettings.adjustToWindow = 0;
        m_c.adjustToWindow->setEnabled(false);
        m_c.adjustToWindow->setChecked(false);
        m_c.showClippingArea->setEnabled(true);
    }
    redraw();
}

namespace {

void writeSetting(Document *document, std::uint8_t DiagramSettings::*field, bool checked)
{
    if (document)
        document->diagramSettings.*field = checked ? 1 : 0;
}

} // namespace

void ImageWindow::settingToggled(const QString &name, std::uint8_t DiagramSettings::*field, bool checked)
{
    changeSettings(name, [&] {
        writeSetting(m_host.activeDocument ? m_host.activeDocument() : nullptr, field, checked);
        redraw();
    });
}

void ImageWindow::adjustToWindowToggled(bool checked)
{
    settingToggled(tr("Adjust to window"), &DiagramSettings::adjustToWindow, checked);
}

void ImageWindow::hidePointsToggled(bool checked)
{
    settingToggled(tr("Hide points"), &DiagramSettings::hidePoints, checked);
}

void ImageWindow::hideOverlayToggled(bool checked)
{
    settingToggled(tr("Hide overlay"), &DiagramSettings::hideOverlay, checked);
}

void ImageWindow::showClippingAreaToggled(bool checked)
{
    settingToggled(tr("Show clipping area"), &DiagramSettings::showClippingArea, checked);
}

void ImageWindow::snapToIntegerToggled(bool checked)
{
    settingToggled(tr("Snap to integer"), &DiagramSettings::snapToInteger, checked);
}

void ImageWindow::setMode(Mode mode)
{
    // A mode unchecks boxes and lays the triangle out for its work: what it changes of the stored
    // settings is one command.
    static const char *const names[] = {QT_TR_NOOP("View mode"), QT_TR_NOOP("Edit Overlay"), QT_TR_NOOP("Move Legend"),
                                        QT_TR_NOOP("Set Subtriangle")};
    changeSettings(tr(names[mode]), [&] { enterMode(mode); });
}

void ImageWindow::enterMode(Mode mode)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    switch (mode) {
    case ViewMode:
        m_mode = ViewMode;
        m_c.imageView->setCursor(Qt::ArrowCursor);
        enableOverlayTools(false);
        m_c.snapToInteger->setEnabled(false);
        m_c.subtriangle->setEnabled(true);
        m_c.hideOverlay->setEnabled(true);
        m_c.showClippingArea->setEnabled(true);
        break;
    case EditOverlayMode:
        m_mode = EditOverlayMode;
        enableOverlayTools(true);
        m_c.snapToInteger->setEnabled(true);
        // The overlay is always edited on the whole diagram, with the overlay shown. "Subtriangle"
        // goes first: unchecking it enables "Show clipping area".
        m_c.subtriangle->setChecked(false);
        m_c.subtriangle->setEnabled(false);
        m_c.showClippingArea->setChecked(false);
        m_c.showClippingArea->setEnabled(false);
        m_c.hideOverlay->setChecked(false);
        m_c.hideOverlay->setEnabled(false);
        // Keeps the selection; the select tool redraws.
        m_overlayEditor->selectTool();
        return;
    case SetSubtriangleMode:
        m_mode = SetSubtriangleMode;
        m_c.imageView->setCursor(diagramCursor(DiagramCursor::Ring));
        // The overlay tools belong to Edit Overlay mode only.
        enableOverlayTools(false);
        m_c.snapToInteger->setEnabled(false);
        m_c.subtriangle->setChecked(false);
        // The corners are dragged on the unfitted whole triangle, also when the stored settings
        // held a fit without the subtriangle view.
        if (document) {
            document->diagramSettings.fullTriangle = 1;
            document->diagramSettings.adjustToWindow = 0;
        }
        center();
        m_c.subtriangle->setEnabled(false);
        m_c.showClippingArea->setEnabled(false);
        m_c.showClippingArea->setChecked(false);
        m_c.hideOverlay->setEnabled(true);
        break;
    case MoveLegendMode:
        m_mode = MoveLegendMode;
        m_c.imageView->setCursor(diagramCursor(DiagramCursor::Corner));
        enableOverlayTools(false);
        m_c.snapToInteger->setEnabled(false);
        m_c.subtriangle->setEnabled(false);
        m_c.showClippingArea->setEnabled(false);
        m_c.showClippingArea->setChecked(false);
        m_c.hideOverlay->setEnabled(true);
        break;
    }
    if (document)
        document->selectedOverlay = -1;
    redraw();
}

} // namespace quarvel
