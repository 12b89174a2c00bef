#include "ui/image_window.h"

#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"
#include "core/document_commands.h"
#include "ui/cursors.h"
#include "ui/image_marks.h"
#include "ui/text_input_dialog.h"
#include "ui/undo_actions.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace quarvel {

ImageWindow::ImageWindow(ImageWindowHost host, QWidget *parent)
    : QMainWindow(parent)
    , m_host(std::move(host))
{
    setObjectName(QStringLiteral("imageWindow"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *central = new QWidget(this);
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_c.scrollBox = new QScrollArea(central);
    m_c.scrollBox->setObjectName(QStringLiteral("scrollBox"));
    m_c.scrollBox->setFrameShape(QFrame::NoFrame);
    m_c.scrollBox->setWidgetResizable(false);
    m_c.scrollBox->setAlignment(Qt::AlignCenter);
    m_c.imageView = new ImageView;
    m_c.imageView->setImage(&m_image);
    m_c.scrollBox->setWidget(m_c.imageView);
    // Ctrl + wheel over the image or the view around it.
    m_c.scrollBox->viewport()->installEventFilter(this);
    layout->addWidget(m_c.scrollBox, 1);
    setCentralWidget(central);

    createImageToolBars(*this, m_c);
    createDesignPanel(*this, m_c);
    layout->addWidget(m_c.designPanel);
    m_overlayEditor = new OverlayEditor(*this);
    connectControls();

    connect(m_c.imageView, &ImageView::pressed, this, &ImageWindow::imagePressed);
    connect(m_c.imageView, &ImageView::moved, this, &ImageWindow::imageMoved);
    connect(m_c.imageView, &ImageView::released, this, &ImageWindow::imageReleased);
    connect(m_c.imageView, &ImageView::clicked, this, &ImageWindow::imageClicked);
    connect(m_c.imageView, &ImageView::doubleClicked, this, &ImageWindow::imageDoubleClicked);

    // The image window is a window of its own: Undo and Redo need shortcuts here too.
    m_undo = new QAction(tr("Undo"), this);
    m_undo->setObjectName(QStringLiteral("editUndo"));
    m_redo = new QAction(tr("Redo"), this);
    m_redo->setObjectName(QStringLiteral("editRedo"));
    setUndoShortcuts(*m_undo, *m_redo);
    addActions({m_undo, m_redo});
    connect(m_undo, &QAction::triggered, this, [this] { stepHistory(true); });
    connect(m_redo, &QAction::triggered, this, [this] { stepHistory(false); });

    m_pointInfo = new PointInfo(this);
    m_textDialog = new TextInputDialog(this);
    if (m_host.chooseLabelFont)
        m_textDialog->setFontChooser(m_host.chooseLabelFont);

    // The image starts as wide as the screen beside the design panel.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->geometry().width() : 1024;
    setImageWidth(std::max(screenWidth - m_c.designPanel->width(), 2));

    if (Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr)
        setWindowTitle(document->caption);
    initialiseForDocument();

    // The keys of every viewer: Ctrl + and Ctrl - around the view's centre, Ctrl 0 to fit; like the
    // buttons, they do nothing while their actions are disabled.
    m_c.actions.zoomIn->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal),
                                      QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)});
    m_c.actions.zoomOut->setShortcuts(
        {QKeySequence::ZoomOut, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)});
    m_c.actions.center->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0)});
}

ImageWindow::~ImageWindow()
{
    // Closed first, so that the application's list of open pop-ups does not keep it.
    m_pointInfo->hide();
}

void ImageWindow::connectControls()
{
    const ImageWindowControls::ToolBarActions &a = m_c.actions;
    connect(a.showData, &QAction::triggered, this, &QWidget::close);
    connect(a.design, &QAction::triggered, this, &ImageWindow::toggleDesign);
    connect(a.zoomOut, &QAction::triggered, this, &ImageWindow::zoomOut);
    connect(a.center, &QAction::triggered, this, &ImageWindow::fitToView);
    connect(a.zoomIn, &QAction::triggered, this, &ImageWindow::zoomIn);
    connect(a.dataOptions, &QAction::triggered, this, &ImageWindow::dataOptionsRequested);
    connect(a.showOptions, &QAction::triggered, this, &ImageWindow::triangleOptionsRequested);
    connect(a.copyImage, &QAction::triggered, this, &ImageWindow::copyImage);
    connect(a.printImage, &QAction::triggered, this, &ImageWindow::print);
    connect(a.exportImage, &QAction::triggered, this, &ImageWindow::exportImage);

    m_overlayEditor->connectControls();

    m_c.modeGroup->setId(m_c.viewMode, ViewMode);
    m_c.modeGroup->setId(m_c.editOverlayMode, EditOverlayMode);
    m_c.modeGroup->setId(m_c.setSubtriangleMode, SetSubtriangleMode);
    m_c.modeGroup->setId(m_c.moveLegendMode, MoveLegendMode);
    connect(m_c.modeGroup, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        if (checked)
            setMode(static_cast<Mode>(mode));
    });
    // toggled, not clicked: the actions run also when the program changes a box.
    connect(m_c.subtriangle, &QCheckBox::toggled, this, &ImageWindow::subtriangleToggled);
    connect(m_c.adjustToWindow, &QCheckBox::toggled, this, &ImageWindow::adjustToWindowToggled);
    connect(m_c.hidePoints, &QCheckBox::toggled, this, &ImageWindow::hidePointsToggled);
    connect(m_c.hideOverlay, &QCheckBox::toggled, this, &ImageWindow::hideOverlayToggled);
    connect(m_c.showClippingArea, &QCheckBox::toggled, this, &ImageWindow::showClippingAreaToggled);
    connect(m_c.snapToInteger, &QCheckBox::toggled, this, &ImageWindow::snapToIntegerToggled);
}

void ImageWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // On a screen of another pixel ratio the picture is drawn again for its pixels.
    if (QWindow *handle = windowHandle())
        connect(handle, &QWindow::screenChanged, this, &ImageWindow::redraw, Qt::UniqueConnection);
    if (!event->spontaneous())
        redraw();
}

void ImageWindow::closeEvent(QCloseEvent *event)
{
    m_pointInfo->hide();
    if (Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr) {
        if (m_host.drawThumbnail)
            m_host.drawThumbnail(*document);
    }
    emit closed();
    event->accept();
}

void ImageWindow::redraw()
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    Document *drawn = drawnDocument();
    if (!document)
        return;
    // Comparing addresses is sound here: the drawn document is known to be open.
    if (document != drawn)
        followDocument(*document);
    // The window moved to a screen of another pixel ratio.
    if (m_image.devicePixelRatio() != m_c.imageView->devicePixelRatioF())
        setImageWidth(imageWidth());
    // First the boxes, since they say what is drawn: an undo may have changed a stored setting.
    followSettings(document->diagramSettings);
    {
        QPainterCanvas canvas(m_image, logicalDpiY());
        quarvel::RenderFlags flags = shownParts();
        flags.cache = &m_drawingCache;
        m_drawn = drawDocument(*document, canvas, imageWidth(), imageHeight(), flags);
    }
    // Copied over the objects in place: a reference to one stays valid and sees it placed again.
    const std::vector<OverlayObject> placed = withPlacements(document->overlayList, m_drawn.overlayPixels);
    m_placedOverlay = placed;
    if (m_mode == SetSubtriangleMode)
        drawQuad();
    if (m_mode == EditOverlayMode)
        m_overlayEditor->drawMarks();
    m_overlayEditor->syncStyleLists(*document);
    updateZoomButtons();
    updateCaptions(*document);
    m_c.imageView->update();
}

void ImageWindow::followDocument(Document &document)
{
    m_drawnDocument = &document;
    m_drawingCache.samplesChanged();
    m_changes = document.changes.connect([this](const DocumentChange &change) {
        if (change.kind == DocumentChange::Evaluated)
            m_drawingCache.samplesChanged();
        if (change.kind == DocumentChange::ModifiedChanged)
            setWindowModified(change.modified);
        if (change.kind != DocumentChange::PictureChanged || m_redrawPosted)
            return;
        m_redrawPosted = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_redrawPosted = false;
                redraw();
            },
            Qt::QueuedConnection);
    });
    // The values read over another document mean nothing in this one.
    clearReadOut();
    m_seenSettings.reset();

    QWidget *owner = m_host.activeDocumentWindow ? m_host.activeDocumentWindow() : nullptr;
    if (owner != m_documentWindow) {
        disconnect(m_titleFollower);
        disconnect(m_closeFollower);
        m_documentWindow = owner;
        if (owner) {
            // Save As renames the document window: the caption follows at once.
            m_titleFollower = connect(owner, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
            m_closeFollower = connect(owner, &QObject::destroyed, this, &ImageWindow::documentClosed);
        }
    }
    setWindowTitle(owner ? owner->windowTitle() : document.caption);
    setWindowModified(document.modified);
}

Document *ImageWindow::drawnDocument()
{
    // A document closed without a window to tell of it is noticed here, before anything reads it.
    if (m_drawnDocument && !m_changes.connected())
        documentClosed();
    return m_drawnDocument;
}

void ImageWindow::documentClosed()
{
    // The document is gone: nothing of it may be read any more.
    m_changes.disconnect();
    m_drawnDocument = nullptr;
    clearPicture();
    // Another document may become the active one once the closing is over.
    QMetaObject::invokeMethod(this, &ImageWindow::activeDocumentChanged, Qt::QueuedConnection);
}

void ImageWindow::clearPicture()
{
    m_pointInfo->hide();
    m_image.fill(Qt::white);
    m_drawn = DrawnDiagram{};
    m_placedOverlay.clear();
    m_overlayEditor->documentClosed();
    clearReadOut();
    for (QLabel *caption : m_c.readOutCaptions)
        caption->clear();
    setWindowTitle(QString());
    setWindowModified(false);
    m_c.imageView->update();
}

void ImageWindow::clearReadOut()
{
    m_hasPosition = false;
    m_cursor = CursorPosition{};
    for (QLabel *field : m_c.readOutFields)
        field->clear();
    m_c.fieldValue->clear();
}

void ImageWindow::activeDocumentChanged()
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (document && document != drawnDocument())
        redraw();
}

void ImageWindow::updateCaptions(const Document &document)
{
    // The title cell of the data column that each axis shows.
    const std::array<std::int32_t, 4> axisOfColumn = document.diagramSettings.axisOfColumns();
    for (std::size_t column = 0; column < 4; ++column) {
        const int gridColumn = document.findColumn(document.dataSettings.title(static_cast<int>(column) + 1));
        const QString title = gridColumn >= 0 ? document.table.cell(0, gridColumn) : QString();
        m_c.readOutCaptions[static_cast<std::size_t>(axisOfColumn[column])]->setText(title);
    }
    const bool classified = document.appliedTemplate && document.appliedTemplate->classifier;
    if (classified != m_c.fieldValueAction->isVisible()) {
        m_c.fieldCaptionAction->setVisible(classified);
        m_c.fieldValueAction->setVisible(classified);
        m_c.fieldValue->clear();
    }
    if (classified)
        m_unclassified = fieldName(document.appliedTemplate->classifier->definition(), FieldClassifier::kUnclassified);
}

Document *ImageWindow::documentForMouse()
{
    Document *drawn = drawnDocument();
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    // Another document became active since the last drawing: its frame is drawn first.
    if (document && document != drawn)
        redraw();
    return document;
}

void ImageWindow::imagePressed(QMouseEvent *event)
{
    Document *document = documentForMouse();
    if (!document)
        return;
    const QPoint p = event->position().toPoint();
    if (m_mode == SetSubtriangleMode)
        pressQuad(p.x(), p.y());
    else if (m_mode == EditOverlayMode)
        m_overlayEditor->press(*document, p.x(), p.y());
    else if (m_mode == MoveLegendMode && m_colourBarDrag.press(m_drawn.colourBar, p.x(), p.y()))
        m_densityBeforeDrag = document->density;
}

void ImageWindow::imageMoved(QMouseEvent *event)
{
    Document *document = documentForMouse();
    if (!document)
        return;
    const QPoint p = event->position().toPoint();
    readOut(p.x(), p.y());
    if (m_mode == SetSubtriangleMode)
        moveQuad(p.x(), p.y(), event->buttons() & Qt::LeftButton);
    else if (m_mode == EditOverlayMode)
        m_overlayEditor->move(*document, p.x(), p.y(), event->buttons() & Qt::LeftButton);
}

void ImageWindow::imageClicked(QMouseEvent *)
{
    if (m_mode == ViewMode && documentForMouse())
        showPointInfo();
}

void ImageWindow::imageReleased(QMouseEvent *event)
{
    Document *document = documentForMouse();
    if (!document)
        return;
    const QPoint p = event->position().toPoint();
    if (m_mode == ViewMode) {
        // A click shows the point information and changes nothing: a million samples are not
        // drawn again for it.
        return;
    }
    if (m_mode == SetSubtriangleMode) {
        if (m_cornersDragged)
            storeClipCorners();
        m_cornersDragged = false;
        undoable::clipCornersChanged(*document, m_cornersBeforeDrag, tr("Move subtriangle"));
    } else if (m_mode == MoveLegendMode && m_colourBarDrag.active()) {
        const LegendPosition bar = m_colourBarDrag.release(p.x(), p.y(), imageWidth(), imageHeight());
        document->density.colorBarX = bar.x;
        document->density.colorBarY = bar.y;
        undoable::colorBarMoved(*document, m_densityBeforeDrag);
    } else if (m_mode == MoveLegendMode) {
        const LegendPosition legend = legendPositionAt(p.x(), p.y(), imageWidth(), imageHeight());
        changeSettings(tr("Move legend"), [&] {
            document->diagramSettings.legendX = legend.x;
            document->diagramSettings.legendY = legend.y;
        });
    } else if (m_mode == EditOverlayMode) {
        m_overlayEditor->release(*document, p.x(), p.y());
    }
    redraw();
}

void ImageWindow::drawQuad()
{
    std::array<IntPoint, 4> corners;
    for (std::size_t i = 0; i < 4; ++i)
        corners[i] = truncated(m_drawn.layout.clipPixels[i]);
    drawClipMark(m_image, corners);
    m_c.imageView->update();
}

void ImageWindow::stepHistory(bool back)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    // Not in the middle of a drag: its release would keep a command over the undone one.
    if (!document || m_overlayEditor->dragging())
        return;
    if (back ? !document->history.canUndo() : !document->history.canRedo())
        return;
    back ? document->history.undo() : document->history.redo();
    m_overlayEditor->forgetSelection();
    document->selectedOverlay = -1;
    redraw();
}

void ImageWindow::imageDoubleClicked(QMouseEvent *)
{
    Document *document = documentForMouse();
    if (document && m_mode == EditOverlayMode)
        m_overlayEditor->doubleClicked(*document);
}

void ImageWindow::pressQuad(int x, int y)
{
    if (const Document *document = drawnDocument())
        m_cornersBeforeDrag = document->clipCorners;
    m_cornerDrag.press(m_drawn.layout, x, y);
    m_cornersDragged = false;
}

void ImageWindow::moveQuad(int x, int y, bool leftHeld)
{
    if (!leftHeld) {
        m_cornerDrag.hover(x, y);
        return;
    }
    drawQuad();
    // The corners stay in the window's layout until the release stores them.
    if (m_cornerDrag.dragTo(m_drawn.layout, x, y))
        m_cornersDragged = true;
    drawQuad();
}

void ImageWindow::storeClipCorners()
{
    if (Document *document = drawnDocument())
        document->clipCorners = m_drawn.layout.clipCornersFromPixels();
}

quarvel::RenderFlags ImageWindow::shownParts() const
{
    quarvel::RenderFlags flags;
    flags.hidePoints = m_c.hidePoints->isChecked();
    flags.hideOverlay = m_c.hideOverlay->isChecked();
    return flags;
}

void ImageWindow::warn(const QString &text)
{
    if (m_host.prompt)
        m_host.prompt->warn(text, tr("Warning"));
}

} // namespace quarvel
