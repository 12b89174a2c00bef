#include "ui/image_window.h"

#include "render/document_drawing.h"
#include "render/image_export.h"
#include "render/qpainter_canvas.h"
#include "core/document_commands.h"
#include "ui/cursors.h"
#include "ui/text_input_dialog.h"
#include "ui/undo_actions.h"
#include "ui/user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <QSvgGenerator>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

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
    m_clickPending = false;
    emit doubleClicked(event);
}

namespace {

QToolButton *toolButton(QToolBar *bar, const char *name, const QString &caption, const QString &hint)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setAutoRaise(true);
    bar->addWidget(button);
    return button;
}

QLabel *readOutField(QToolBar *bar, const char *name)
{
    // Empty until the mouse has been over the diagram: a value before that would be none.
    auto *field = new QLabel(bar);
    field->setObjectName(QLatin1String(name));
    field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    field->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(12);
    font.setBold(true);
    field->setFont(font);
    field->setAutoFillBackground(true);
    // A tool bar gives its widgets the button role as background, so the light green goes into both.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Window, QColor(210, 243, 207));
    palette.setColor(QPalette::Button, QColor(210, 243, 207));
    field->setPalette(palette);
    field->setMinimumWidth(50);
    return field;
}

QLabel *readOutCaption(QToolBar *bar, const char *name)
{
    auto *caption = new QLabel(bar);
    caption->setObjectName(QLatin1String(name));
    caption->setContentsMargins(6, 0, 3, 0);
    return caption;
}

enum class StyleKind { Line, Width, Fill };

// The fill value of each item of the fill list.
constexpr std::uint8_t kFillOfItem[] = {0, 1, 5, 4, 6, 7, 2, 3};

// The overlay actions as Undo and Redo name them.
const QString kDrawObjectName = QStringLiteral("Draw overlay object");
const QString kMoveObjectName = QStringLiteral("Move overlay object");
const QString kReshapeObjectName = QStringLiteral("Reshape overlay object");
const QString kRestyleObjectName = QStringLiteral("Overlay style");
const QString kDeleteObjectName = QStringLiteral("Delete overlay object");
const QString kClearOverlayName = QStringLiteral("Clear overlay");
const QString kOpenOverlayName = QStringLiteral("Open overlay");
const QString kLabelName = QStringLiteral("Overlay label");

// An item of a style list shows its style, never its text.
void drawStyleItem(QPainter &painter, const QRect &rect, StyleKind kind, int item)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (kind == StyleKind::Fill) {
        static const Qt::BrushStyle patterns[] = {Qt::SolidPattern, Qt::NoBrush,      Qt::HorPattern,
                                                  Qt::VerPattern,   Qt::FDiagPattern, Qt::BDiagPattern,
                                                  Qt::CrossPattern, Qt::DiagCrossPattern};
        const std::uint8_t fill = item >= 0 && item < 8 ? kFillOfItem[item] : 1;
        if (fill != 1) {
            painter.fillRect(rect, Qt::white);
            painter.setPen(QPen(Qt::black, 0));
            painter.setBrush(QBrush(Qt::black, patterns[fill]));
            painter.drawRect(rect.adjusted(0, 0, -1, -1));
        }
    } else {
        static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine};
        painter.fillRect(rect, Qt::white);
        const Qt::PenStyle style = kind == StyleKind::Line && item >= 0 && item < 4 ? styles[item] : Qt::SolidLine;
        const int width = kind == StyleKind::Width ? item + 1 : 1;
        painter.setPen(QPen(Qt::black, width, style, Qt::FlatCap));
        const int y = (rect.top() + rect.bottom()) / 2;
        painter.drawLine(QPoint(rect.left(), y), QPoint(rect.right(), y));
    }
    painter.restore();
}

class StyleItemDelegate : public QStyledItemDelegate
{
public:
    StyleItemDelegate(StyleKind kind, QObject *parent)
        : QStyledItemDelegate(parent)
        , m_kind(kind)
    {
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        drawStyleItem(*painter, option.rect.adjusted(2, 1, -2, -1), m_kind, index.row());
        if (option.state & QStyle::State_Selected) {
            painter->save();
            painter->setPen(QPen(option.palette.highlight(), 2));
            painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
            painter->restore();
        }
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return {QStyledItemDelegate::sizeHint(option, index).width(), 16};
    }

private:
    StyleKind m_kind;
};

class StyleList : public QComboBox
{
public:
    StyleList(StyleKind kind, QWidget *parent)
        : QComboBox(parent)
        , m_kind(kind)
    {
        setItemDelegate(new StyleItemDelegate(kind, this));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        if (currentIndex() >= 0) {
            const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
            drawStyleItem(painter, field.adjusted(1, 1, -1, -1), m_kind, currentIndex());
        }
    }

private:
    StyleKind m_kind;
};

QComboBox *styleList(QWidget *parent, const char *name, const QString &hint, const QStringList &items,
                     StyleKind kind)
{
    auto *list = new StyleList(kind, parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(hint);
    list->addItems(items);
    list->setCurrentIndex(-1);
    return list;
}

} // namespace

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

    createToolBars();
    createDesignPanel();
    layout->addWidget(m_c.designPanel);

    connect(m_c.imageView, &ImageView::pressed, this, &ImageWindow::imagePressed);
    connect(m_c.imageView, &ImageView::moved, this, &ImageWindow::imageMoved);
    connect(m_c.imageView, &ImageView::released, this, &ImageWindow::imageReleased);
    connect(m_c.imageView, &ImageView::clicked, this, &ImageWindow::imageClicked);
    connect(m_c.imageView, &ImageView::doubleClicked, this, &ImageWindow::imageDoubleClicked);

    // The image window is a window of its own: Undo and Redo need shortcuts here too.
    m_undo = new QAction(QStringLiteral("Undo"), this);
    m_undo->setObjectName(QStringLiteral("editUndo"));
    m_redo = new QAction(QStringLiteral("Redo"), this);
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
    // buttons, they do nothing while the buttons are disabled.
    const auto shortcut = [this](const QList<QKeySequence> &keys, QToolButton *button, auto action) {
        auto *command = new QAction(this);
        command->setShortcuts(keys);
        command->setShortcutContext(Qt::WindowShortcut);
        connect(command, &QAction::triggered, this, [this, button, action] {
            if (button->isEnabled())
                (this->*action)();
        });
        addAction(command);
    };
    shortcut({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal),
              QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Plus)},
             m_c.zoomIn, &ImageWindow::zoomIn);
    shortcut({QKeySequence::ZoomOut, QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_Minus)},
             m_c.zoomOut, &ImageWindow::zoomOut);
    shortcut({QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::ControlModifier | Qt::KeypadModifier | Qt::Key_0)},
             m_c.center, &ImageWindow::fitToView);
}

ImageWindow::~ImageWindow()
{
    // Closed first, so that the application's list of open pop-ups does not keep it.
    m_pointInfo->hide();
}

void ImageWindow::createToolBars()
{
    m_c.toolBar = addToolBar(QStringLiteral("Tools"));
    m_c.toolBar->setObjectName(QStringLiteral("toolBar"));
    m_c.toolBar->setMovable(false);
    QToolBar *bar = m_c.toolBar;
    m_c.showData = toolButton(bar, "showData", QStringLiteral("Back"), QStringLiteral("Back to data window"));
    m_c.design = toolButton(bar, "design", QStringLiteral("Design"), QStringLiteral("Show or hide the design tool"));
    // Distinct captions: two buttons both called "Zoom" left the user to guess.
    m_c.zoomOut = toolButton(bar, "zoomOut", QStringLiteral("Zoom out"), QStringLiteral("Zoom less"));
    m_c.center = toolButton(bar, "center", QStringLiteral("Center"), QStringLiteral("Zoom to full triangle"));
    m_c.zoomIn = toolButton(bar, "zoomIn", QStringLiteral("Zoom in"), QStringLiteral("Zoom more"));
    m_c.dataOptions = toolButton(bar, "dataOptions", QStringLiteral("Data"), QStringLiteral("Show data options"));
    m_c.showOptions = toolButton(bar, "showOptions", QStringLiteral("Options"), QStringLiteral("Show options window"));
    m_c.copyImage = toolButton(bar, "copyImage", QStringLiteral("Copy"), QStringLiteral("Copy image to memory"));
    m_c.printImage = toolButton(bar, "printImage", QStringLiteral("Print"), QStringLiteral("Print image"));
    m_c.exportImage = toolButton(bar, "exportImage", QStringLiteral("Export"), QStringLiteral("Save image to a file"));

    connect(m_c.showData, &QToolButton::clicked, this, &QWidget::close);
    connect(m_c.design, &QToolButton::clicked, this, &ImageWindow::toggleDesign);
    connect(m_c.zoomOut, &QToolButton::clicked, this, &ImageWindow::zoomOut);
    connect(m_c.center, &QToolButton::clicked, this, &ImageWindow::fitToView);
    connect(m_c.zoomIn, &QToolButton::clicked, this, &ImageWindow::zoomIn);
    connect(m_c.dataOptions, &QToolButton::clicked, this, &ImageWindow::dataOptionsRequested);
    connect(m_c.showOptions, &QToolButton::clicked, this, &ImageWindow::triangleOptionsRequested);
    connect(m_c.copyImage, &QToolButton::clicked, this, &ImageWindow::copyImage);
    connect(m_c.printImage, &QToolButton::clicked, this, &ImageWindow::print);
    connect(m_c.exportImage, &QToolButton::clicked, this, &ImageWindow::exportImage);

    addToolBarBreak();
    m_c.readOutBar = addToolBar(QStringLiteral("Coordinates"));
    m_c.readOutBar->setObjectName(QStringLiteral("readOutBar"));
    m_c.readOutBar->setMovable(false);
    static const char *captions[] = {"bottomCaption", "leftCaption", "rightCaption", "downCaption"};
    static const char *fields[] = {"bottomValue", "leftValue", "rightValue", "downValue"};
    for (std::size_t i = 0; i < 4; ++i) {
        m_c.readOutCaptions[i] = readOutCaption(m_c.readOutBar, captions[i]);
        m_c.readOutBar->addWidget(m_c.readOutCaptions[i]);
        m_c.readOutFields[i] = readOutField(m_c.readOutBar, fields[i]);
        m_c.readOutBar->addWidget(m_c.readOutFields[i]);
    }
}

void ImageWindow::createDesignPanel()
{
    m_c.designPanel = new QWidget;
    m_c.designPanel->setObjectName(QStringLiteral("designPanel"));
    auto *column = new QVBoxLayout(m_c.designPanel);
    column->setContentsMargins(2, 2, 2, 2);

    m_c.overlayBox = new QGroupBox(QStringLiteral("Overlay"), m_c.designPanel);
    m_c.overlayBox->setObjectName(QStringLiteral("overlayBox"));
    auto *overlay = new QVBoxLayout(m_c.overlayBox);
    auto *tools = new QGridLayout;
    const auto tool = [&](const char *name, const QString &caption, const QString &hint, int row, int col) {
        auto *button = new QToolButton(m_c.overlayBox);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(hint);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        tools->addWidget(button, row, col);
        return button;
    };
    m_c.selectTool = tool("selectTool", QStringLiteral("Select"), QStringLiteral("Select a line"), 0, 0);
    m_c.lineTool = tool("lineTool", QStringLiteral("Line"), QStringLiteral("Add a rect line"), 0, 1);
    m_c.deleteTool = tool("deleteTool", QStringLiteral("Delete"), QStringLiteral("Delete a line"), 0, 2);
    m_c.textTool = tool("textTool", QStringLiteral("Text"), QStringLiteral("Add a text label"), 1, 0);
    m_c.ellipseTool = tool("ellipseTool", QStringLiteral("Ellipse"), QStringLiteral("Add an ellipse"), 1, 1);
    m_c.curveTool = tool("curveTool", QStringLiteral("Curve"), QStringLiteral("Add a curve line"), 1, 2);
    m_c.selectTool->setChecked(true);
    overlay->addLayout(tools);
    m_c.overlayLineStyle = styleList(
        m_c.overlayBox, "overlayLineStyle", QStringLiteral("Line style"),
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, StyleKind::Line);
    m_c.overlayFillStyle =
        styleList(m_c.overlayBox, "overlayFillStyle", QStringLiteral("Fill pattern"),
                  {QStringLiteral("Solid"), QStringLiteral("Clear"), QStringLiteral("Left Diagonal"),
                   QStringLiteral("Right Diagonal"), QStringLiteral("Cross"), QStringLiteral("Diagonal Cross"),
                   QStringLiteral("Horizontal"), QStringLiteral("Vertical")},
                  StyleKind::Fill);
    m_c.overlayColor = new ColorList(m_c.overlayBox);
    m_c.overlayColor->setObjectName(QStringLiteral("overlayColor"));
    m_c.overlayColor->setToolTip(QStringLiteral("Line color"));
    m_c.overlayColor->setCurrentIndex(-1);
    m_c.overlayLineWidth = styleList(m_c.overlayBox, "overlayLineWidth", QStringLiteral("Line width"),
                                     {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, StyleKind::Width);
    for (QComboBox *list :
         {m_c.overlayLineStyle, m_c.overlayFillStyle, static_cast<QComboBox *>(m_c.overlayColor), m_c.overlayLineWidth})
        overlay->addWidget(list);
    m_c.clearOverlay = new QPushButton(QStringLiteral("Clear overlay"), m_c.overlayBox);
    m_c.clearOverlay->setObjectName(QStringLiteral("clearOverlay"));
    m_c.openOverlay = new QPushButton(QStringLiteral("Open overlay"), m_c.overlayBox);
    m_c.openOverlay->setObjectName(QStringLiteral("openOverlay"));
    m_c.saveOverlay = new QPushButton(QStringLiteral("Save overlay"), m_c.overlayBox);
    m_c.saveOverlay->setObjectName(QStringLiteral("saveOverlay"));
    for (QPushButton *button : {m_c.clearOverlay, m_c.openOverlay, m_c.saveOverlay})
        overlay->addWidget(button);
    connect(m_c.selectTool, &QToolButton::clicked, this, &ImageWindow::selectTool);
    connect(m_c.lineTool, &QToolButton::clicked, this, [this] {
        toolClicked(ToolState::ReadyToDraw, DrawingTool::Line, diagramCursor(DiagramCursor::OpenCross));
    });
    connect(m_c.curveTool, &QToolButton::clicked, this, [this] {
        toolClicked(ToolState::ReadyToDraw, DrawingTool::Curve, diagramCursor(DiagramCursor::OpenCross));
    });
    connect(m_c.ellipseTool, &QToolButton::clicked, this, [this] {
        toolClicked(ToolState::ReadyToDraw, DrawingTool::Ellipse, diagramCursor(DiagramCursor::OpenCross));
    });
    connect(m_c.textTool, &QToolButton::clicked, this, [this] {
        m_textDialog->setText(QString());
        toolClicked(ToolState::PlacingLabel, DrawingTool::Text, QCursor(Qt::IBeamCursor));
    });
    connect(m_c.deleteTool, &QToolButton::clicked, this,
            [this] { toolClicked(ToolState::ReadyToDelete, m_drawingTool, QCursor(Qt::UpArrowCursor)); });
    connect(m_c.overlayLineStyle, &QComboBox::activated, this, [this](int item) {
        styleChosen([item](OverlayObject &o) { o.lineStyle = static_cast<std::uint8_t>(item); });
    });
    connect(m_c.overlayFillStyle, &QComboBox::activated, this, [this](int item) {
        if (item >= 0 && item < 8)
            styleChosen([item](OverlayObject &o) { o.fill = kFillOfItem[item]; });
    });
    connect(m_c.overlayColor, &ColorList::colorChosen, this,
            [this](ColorRef color) { styleChosen([color](OverlayObject &o) { o.color = color; }); });
    connect(m_c.overlayLineWidth, &QComboBox::activated, this,
            [this](int item) { styleChosen([item](OverlayObject &o) { o.width = item + 1; }); });
    connect(m_c.clearOverlay, &QPushButton::clicked, this, &ImageWindow::clearOverlay);
    connect(m_c.openOverlay, &QPushButton::clicked, this, &ImageWindow::openOverlayFile);
    connect(m_c.saveOverlay, &QPushButton::clicked, this, &ImageWindow::saveOverlay);

    m_c.modePanel = new QWidget(m_c.designPanel);
    m_c.modePanel->setObjectName(QStringLiteral("modePanel"));
    auto *panel = new QVBoxLayout(m_c.modePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    m_c.modeBox = new QGroupBox(QStringLiteral("Mode"), m_c.modePanel);
    m_c.modeBox->setObjectName(QStringLiteral("modeBox"));
    auto *items = new QVBoxLayout(m_c.modeBox);
    m_c.modeGroup = new QButtonGroup(this);
    const auto modeItem = [&](const char *name, const QString &caption, Mode mode) {
        auto *item = new QRadioButton(caption, m_c.modeBox);
        item->setObjectName(QLatin1String(name));
        m_c.modeGroup->addButton(item, mode);
        items->addWidget(item);
        return item;
    };
    m_c.viewMode = modeItem("viewMode", QStringLiteral("View mode"), ViewMode);
    m_c.editOverlayMode = modeItem("editOverlayMode", QStringLiteral("Edit Overlay"), EditOverlayMode);
    m_c.setSubtriangleMode = modeItem("setSubtriangleMode", QStringLiteral("Set Subtriangle"), SetSubtriangleMode);
    m_c.moveLegendMode = modeItem("moveLegendMode", QStringLiteral("Move Legend"), MoveLegendMode);
    m_c.viewMode->setChecked(true);
    panel->addWidget(m_c.modeBox);
    connect(m_c.modeGroup, &QButtonGroup::idToggled, this, [this](int mode, bool checked) {
        if (checked)
            setMode(static_cast<Mode>(mode));
    });

    m_c.optionsBox = new QGroupBox(QStringLiteral("Options"), m_c.designPanel);
    m_c.optionsBox->setObjectName(QStringLiteral("optionsBox"));
    auto *options = new QVBoxLayout(m_c.optionsBox);
    const auto checkBox = [&](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, m_c.optionsBox);
        box->setObjectName(QLatin1String(name));
        options->addWidget(box);
        return box;
    };
    m_c.subtriangle = checkBox("subtriangle", QStringLiteral("Subtriangle"));
    m_c.adjustToWindow = checkBox("adjustToWindow", QStringLiteral("Adjust to window"));
    m_c.hidePoints = checkBox("hidePoints", QStringLiteral("Hide points"));
    m_c.hideOverlay = checkBox("hideOverlay", QStringLiteral("Hide overlay"));
    m_c.showClippingArea = checkBox("showClippingArea", QStringLiteral("Show clipping area"));
    m_c.snapToInteger = checkBox("snapToInteger", QStringLiteral("Snap to integer"));
    m_c.adjustToWindow->setEnabled(false);
    m_c.snapToInteger->setChecked(true);
    m_c.snapToInteger->setEnabled(false);
    // toggled, not clicked: the actions run also when the program changes a box.
    connect(m_c.subtriangle, &QCheckBox::toggled, this, &ImageWindow::subtriangleToggled);
    connect(m_c.adjustToWindow, &QCheckBox::toggled, this, &ImageWindow::adjustToWindowToggled);
    connect(m_c.hidePoints, &QCheckBox::toggled, this, &ImageWindow::hidePointsToggled);
    connect(m_c.hideOverlay, &QCheckBox::toggled, this, &ImageWindow::hideOverlayToggled);
    connect(m_c.showClippingArea, &QCheckBox::toggled, this, &ImageWindow::showClippingAreaToggled);
    connect(m_c.snapToInteger, &QCheckBox::toggled, this, &ImageWindow::snapToIntegerToggled);

    const int groupWidth = std::max(static_cast<int>(1.1 * m_c.overlayLineStyle->sizeHint().width()),
                                    static_cast<int>(1.2 * m_c.showClippingArea->sizeHint().width()));
    for (QWidget *group :
         {static_cast<QWidget *>(m_c.overlayBox), static_cast<QWidget *>(m_c.optionsBox), m_c.modePanel})
        group->setFixedWidth(groupWidth);
    column->addWidget(m_c.overlayBox);
    column->addWidget(m_c.modePanel);
    column->addWidget(m_c.optionsBox);
    column->addStretch(1);
    m_c.designPanel->setFixedWidth(groupWidth + column->contentsMargins().left() + column->contentsMargins().right());
}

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

void ImageWindow::initialiseForDocument()
{
    m_mode = ViewMode;
    m_c.zoomIn->setEnabled(true);
    m_c.zoomOut->setEnabled(true);
    m_c.center->setEnabled(true);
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
        m_c.hidePoints->setChecked(false);
        document->diagramSettings.hidePoints = 0;
        m_c.hideOverlay->setChecked(false);
        document->diagramSettings.hideOverlay = 0;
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
    {
        QPainterCanvas canvas(m_image, logicalDpiY());
        m_frame = drawDocument(*document, canvas, imageWidth(), imageHeight());
        placeOverlay(*document, m_frame, canvas);
    }
    m_drawnGeometry = document->geometry;
    followSettings(document->diagramSettings);
    if (m_mode == SetSubtriangleMode)
        drawQuad();
    if (m_mode == EditOverlayMode) {
        drawSelection();
        // A drag goes on after a release outside the image: its marks are drawn again, so that the
        // next move removes them instead of leaving a copy behind.
        if (m_toolState == ToolState::Drawing)
            drawOutline(rubberBand(), Qt::SolidLine);
    }
    syncStyleLists(*document);
    updateZoomButtons();
    updateCaptions(*document);
    m_c.imageView->update();
}

void ImageWindow::followDocument(Document &document)
{
    m_drawnDocument = &document;
    m_changes = document.changes.connect([this](const DocumentChange &change) {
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
    m_frame = DrawnFrame{};
    // A drag or drawing in progress belonged to the closed document's overlay.
    if (m_toolState == ToolState::Drawing)
        m_toolState = ToolState::ReadyToDraw;
    else if (m_toolState == ToolState::Selected || m_toolState == ToolState::Moving ||
             m_toolState == ToolState::Reshaping)
        m_toolState = ToolState::ReadyToSelect;
    else if (m_toolState == ToolState::MarkedForDeletion)
        m_toolState = ToolState::ReadyToDelete;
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
}

void ImageWindow::activeDocumentChanged()
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (document && document != drawnDocument())
        redraw();
}

void ImageWindow::updateZoomButtons()
{
    if (m_mode == SetSubtriangleMode) {
        m_c.zoomIn->setEnabled(false);
        m_c.zoomOut->setEnabled(false);
        m_c.center->setEnabled(false);
        return;
    }
    m_c.zoomOut->setEnabled(m_zoomStep != 1);
    m_c.zoomIn->setEnabled(m_zoomStep < kMaxZoomStep);
    m_c.center->setEnabled(true);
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
            const bool allowed = steps > 0 ? m_c.zoomIn->isEnabled() : m_c.zoomOut->isEnabled();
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

void ImageWindow::selectTool()
{
    m_c.selectTool->setChecked(true);
    m_c.imageView->setCursor(diagramCursor(DiagramCursor::Ring));
    m_toolState = ToolState::ReadyToSelect;
    redraw();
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
        selectTool();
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
        overlayPress(*document, p.x(), p.y());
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
        overlayMove(*document, p.x(), p.y(), event->buttons() & Qt::LeftButton);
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
        undoable::clipCornersChanged(*document, m_cornersBeforeDrag, tr("Move subtriangle"));
    } else if (m_mode == MoveLegendMode) {
        changeSettings(tr("Move legend"), [&] {
            document->diagramSettings.legendX = static_cast<float>(p.x()) / static_cast<float>(imageWidth());
            document->diagramSettings.legendY = static_cast<float>(p.y()) / static_cast<float>(imageHeight());
        });
    } else if (m_mode == EditOverlayMode) {
        overlayRelease(*document, p.x(), p.y());
    }
    redraw();
}

void ImageWindow::readOut(int x, int y)
{
    Document *document = drawnDocument();
    if (!document)
        return;
    const ReadOut out =
        readOutAt(m_frame, document->diagramSettings, x, y, m_c.adjustToWindow->isChecked(), document->locale());
    m_cursor = out.position;
    m_hasPosition = true;
    for (std::size_t i = 0; i < 4; ++i)
        m_c.readOutFields[i]->setText(out.texts[i]);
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
    m_pointInfo->showLines(pointInfoLines(document->samples, near, captions, document->locale()), QCursor::pos());
}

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

} // namespace

void ImageWindow::drawQuad()
{
    std::array<QPoint, 4> corners;
    for (std::size_t i = 0; i < 4; ++i) {
        const IntPoint p = truncated(m_drawnGeometry.clipPixels[i]);
        corners[i] = QPoint(p.x, p.y);
    }
    // Not-xor with white leaves a pixel as it is: every mark is a pure inversion of the pixels it
    // touches, so a second drawing restores them.
    MarkPainter painter(m_image);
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
    painter.end();
    m_c.imageView->update();
}

namespace {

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
    if (o == d && (object.kind == 'r' || object.kind == 'e'))
        return;
    switch (object.kind) {
    case 'b': {
        QPainterPath path(o);
        path.cubicTo(qPoint(object.pixCtrl1), qPoint(object.pixCtrl2), d);
        painter.drawPath(path);
        break;
    }
    case 'e': painter.drawEllipse(QRect(o, d).normalized()); break;
    case 't':
        painter.drawPolygon(QPolygon({o, qPoint(object.pixCtrl1), d, qPoint(object.pixCtrl2)}));
        break;
    default: painter.drawLine(o, d); break;
    }
}

bool near(IntPoint p, int x, int y)
{
    return std::abs(x - p.x) <= 25 && std::abs(y - p.y) <= 25;
}

} // namespace

void ImageWindow::drawSelection()
{
    Document *document = drawnDocument();
    const OverlayObject *object = document ? selectedObject(*document) : nullptr;
    if (!object)
        return;
    MarkPainter painter(m_image);
    painter.setPen(painter.markPen(Qt::blue));
    if (object->kind != 't') {
        drawHandle(painter, object->pixOrigin);
        drawHandle(painter, object->pixDest);
    }
    if (object->kind == 'b') {
        drawHandle(painter, object->pixCtrl1);
        drawHandle(painter, object->pixCtrl2);
    }
    painter.setPen(painter.markPen(Qt::red, Qt::DotLine));
    if (object->kind == 'b' || object->kind == 'e')
        painter.drawLine(qPoint(object->pixOrigin), qPoint(object->pixDest));
    else if (object->kind == 't')
        strokeObject(painter, *object);
    painter.end();
    m_c.imageView->update();
}

void ImageWindow::drawOutline(const OverlayObject &object, Qt::PenStyle style)
{
    MarkPainter painter(m_image);
    painter.setPen(painter.markPen(Qt::black, style));
    strokeObject(painter, object);
    painter.end();
    m_c.imageView->update();
}

OverlayObject *ImageWindow::selectedObject(Document &document) const
{
    const int i = document.selectedOverlay;
    if (i < 0 || i >= static_cast<int>(document.overlayList.size()))
        return nullptr;
    return &document.overlayList[static_cast<std::size_t>(i)];
}

OverlayObject ImageWindow::rubberBand() const
{
    // The band of a curve is its chord.
    return newOverlayObject(m_drawingTool == DrawingTool::Ellipse ? 'e' : 'r', {m_newStartX, m_newStartY},
                            {m_newEndX, m_newEndY});
}

void ImageWindow::stepHistory(bool back)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    // Not in the middle of a drag: its release would keep a command over the undone one.
    if (!document || m_toolState == ToolState::Drawing || m_toolState == ToolState::Moving
        || m_toolState == ToolState::Reshaping)
        return;
    if (back ? !document->history.canUndo() : !document->history.canRedo())
        return;
    back ? document->history.undo() : document->history.redo();
    // The marks of a selection or deletion stand for an object the step may have taken away.
    if (m_toolState == ToolState::Selected)
        m_toolState = ToolState::ReadyToSelect;
    else if (m_toolState == ToolState::MarkedForDeletion)
        m_toolState = ToolState::ReadyToDelete;
    document->selectedOverlay = -1;
    redraw();
}

void ImageWindow::toolClicked(ToolState state, DrawingTool tool, const QCursor &cursor)
{
    m_c.imageView->setCursor(cursor);
    m_toolState = state;
    m_drawingTool = tool;
    if (Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr)
        document->selectedOverlay = -1;
    redraw();
}

void ImageWindow::overlayPress(Document &document, int x, int y)
{
    // A move or reshape changes the object with every mouse move; the release keeps one command
    // from this state to its own.
    if (m_toolState == ToolState::ReadyToSelect || m_toolState == ToolState::Selected)
        m_overlayBeforeDrag = document.overlayList;
    switch (m_toolState) {
    case ToolState::ReadyToDraw:
        m_newStartX = m_newEndX = x;
        m_newStartY = m_newEndY = y;
        m_toolState = ToolState::Drawing;
        break;
    case ToolState::ReadyToSelect:
    case ToolState::ReadyToDelete: {
        const std::optional<int> i = pickObject(document.overlayList, x, y);
        m_pressX = x;
        m_pressY = y;
        document.selectedOverlay = i.value_or(-1);
        if (i) {
            drawSelection();
            m_toolState = m_toolState == ToolState::ReadyToSelect ? ToolState::Selected : ToolState::MarkedForDeletion;
        }
        break;
    }
    case ToolState::MarkedForDeletion: {
        const std::optional<int> i = pickObject(document.overlayList, x, y);
        m_pressX = x;
        m_pressY = y;
        const bool marked = i && *i == document.selectedOverlay;
        document.selectedOverlay = -1;
        if (marked) {
            std::vector<OverlayObject> objects = document.overlayList;
            objects.erase(objects.begin() + *i);
            undoable::setOverlay(document, std::move(objects), -1, kDeleteObjectName);
        }
        redraw();
        if (!document.overlayList.empty()) {
            m_toolState = ToolState::ReadyToDelete;
        } else {
            m_c.selectTool->setChecked(true);
            selectTool();
        }
        break;
    }
    case ToolState::Selected: {
        const OverlayObject *object = selectedObject(document);
        if (!object) {
            m_toolState = ToolState::ReadyToSelect;
            break;
        }
        std::optional<int> handle;
        if (object->kind == 'r' || object->kind == 'e') {
            if (near(object->pixOrigin, x, y))
                handle = 0;
            else if (near(object->pixDest, x, y))
                handle = 1;
        } else if (object->kind == 'b') {
            // The later handle wins where several are near.
            const IntPoint points[] = {object->pixOrigin, object->pixDest, object->pixCtrl1, object->pixCtrl2};
            for (int h = 0; h < 4; ++h) {
                if (near(points[h], x, y))
                    handle = h;
            }
        }
        if (handle) {
            m_handleIndex = *handle;
            m_toolState = ToolState::Reshaping;
        } else if (object->segmentDistance(x, y)) {
            m_toolState = ToolState::Moving;
        } else {
            document.selectedOverlay = -1;
            m_toolState = ToolState::ReadyToSelect;
            redraw();
        }
        break;
    }
    case ToolState::PlacingLabel:
        m_pressX = x;
        m_pressY = y;
        askLabel(document, false);
        break;
    // A press during a drag is the one that started it.
    case ToolState::Drawing:
    case ToolState::Moving:
    case ToolState::Reshaping: break;
    }
}

void ImageWindow::imageDoubleClicked(QMouseEvent *)
{
    Document *document = documentForMouse();
    if (!document || m_mode != EditOverlayMode)
        return;
    const OverlayObject *object = selectedObject(*document);
    if (!object || object->kind != 't' || m_toolState == ToolState::MarkedForDeletion)
        return;
    m_textDialog->setText(object->text);
    askLabel(*document, true);
}

void ImageWindow::askLabel(Document &document, bool editSelected)
{
    const int selected = document.selectedOverlay;
    std::optional<TextInputDialog::Answer> answer =
        m_textDialog->ask(document, {m_pressX, m_pressY}, m_frame, editSelected, m_c.snapToInteger->isChecked());
    // OK and Cancel alike end with the select tool.
    m_c.selectTool->setChecked(true);
    m_c.imageView->setCursor(diagramCursor(DiagramCursor::Ring));
    m_toolState = ToolState::ReadyToSelect;
    document.selectedOverlay = -1;
    if (answer) {
        std::vector<OverlayObject> objects = document.overlayList;
        if (editSelected && selected >= 0 && selected < static_cast<int>(objects.size()))
            objects[static_cast<std::size_t>(selected)] = std::move(answer->label);
        else
            objects.push_back(std::move(answer->label));
        undoable::setOverlayLabel(document, std::move(objects), answer->charset, kLabelName);
    }
    redraw();
}

void ImageWindow::overlayMove(Document &document, int x, int y, bool leftHeld)
{
    if (m_toolState == ToolState::Drawing) {
        drawOutline(rubberBand(), Qt::SolidLine);
        m_newEndX = x;
        m_newEndY = y;
        drawOutline(rubberBand(), Qt::SolidLine);
        return;
    }
    OverlayObject *object = selectedObject(document);
    if (!object)
        return;
    if (m_toolState == ToolState::Selected) {
        if (leftHeld)
            m_toolState = ToolState::Moving;
        return;
    }
    if (m_toolState != ToolState::Moving && !(m_toolState == ToolState::Reshaping && object->kind != 't'))
        return;
    // A dotted object moves as a dashed outline, so that the outline stays visible on it.
    const Qt::PenStyle style = object->lineStyle == 2 ? Qt::DashLine : Qt::DotLine;
    drawSelection();
    drawOutline(*object, style);
    if (m_toolState == ToolState::Moving) {
        object->translateTo(x, y);
    } else {
        static constexpr char handles[] = {'O', 'D', '1', '2'};
        object->moveHandle(handles[m_handleIndex & 3], x, y);
    }
    drawSelection();
    drawOutline(*object, style);
}

void ImageWindow::overlayRelease(Document &document, int x, int y)
{
    // A release outside the image leaves the operation going until a release inside it.
    if (x <= 0 || x >= imageWidth() || y <= 0 || y >= imageHeight())
        return;
    const bool snap = m_c.snapToInteger->isChecked();
    if (m_toolState == ToolState::Drawing) {
        // Only the line, curve and ellipse tools drag a band; the text tool asks at the press.
        const char kind = m_drawingTool == DrawingTool::Curve ? 'b' : m_drawingTool == DrawingTool::Ellipse ? 'e' : 'r';
        m_newEndX = x;
        m_newEndY = y;
        OverlayObject object = newOverlayObject(kind, {m_newStartX, m_newStartY}, {m_newEndX, m_newEndY});
        m_toolState = ToolState::ReadyToDraw;
        object.toTernary(m_frame, snap);
        if (object.pixOrigin.x == object.pixDest.x && object.pixOrigin.y == object.pixDest.y) {
            warn(QStringLiteral("line too small"));
        } else {
            std::vector<OverlayObject> objects = document.overlayList;
            objects.push_back(std::move(object));
            undoable::setOverlay(document, std::move(objects), document.selectedOverlay, kDrawObjectName);
        }
    } else if (m_toolState == ToolState::Moving || m_toolState == ToolState::Reshaping) {
        if (OverlayObject *object = selectedObject(document))
            object->toTernary(m_frame, snap);
        undoable::overlayChanged(document, std::move(m_overlayBeforeDrag), document.selectedOverlay,
                                 m_toolState == ToolState::Moving ? kMoveObjectName : kReshapeObjectName);
        m_overlayBeforeDrag.clear();
        m_toolState = ToolState::Selected;
    }
}

void ImageWindow::syncStyleLists(Document &document)
{
    const OverlayObject *object = m_mode == EditOverlayMode ? selectedObject(document) : nullptr;
    if (!object) {
        for (QComboBox *list : {m_c.overlayLineStyle, m_c.overlayFillStyle, static_cast<QComboBox *>(m_c.overlayColor),
                                m_c.overlayLineWidth}) {
            list->setEnabled(false);
            list->setCurrentIndex(-1);
        }
    } else if (m_toolState == ToolState::Selected || m_toolState == ToolState::MarkedForDeletion) {
        if (object->kind != 't') {
            m_c.overlayLineStyle->setEnabled(true);
            m_c.overlayLineStyle->setCurrentIndex(object->lineStyle <= 3 ? object->lineStyle : 0);
            m_c.overlayLineWidth->setEnabled(true);
            if (object->width >= 0 && object->width <= 3)
                m_c.overlayLineWidth->setCurrentIndex(std::max(object->width - 1, 0));
        }
        if (object->kind == 'e') {
            // The list's item of each fill value.
            static constexpr int items[] = {0, 1, 6, 7, 3, 2, 4, 5};
            m_c.overlayFillStyle->setEnabled(true);
            if (object->fill < 8)
                m_c.overlayFillStyle->setCurrentIndex(items[object->fill]);
        }
        m_c.overlayColor->setEnabled(true);
        m_c.overlayColor->setColor(object->color);
    }
    const bool any = !document.overlayList.empty();
    m_c.clearOverlay->setEnabled(any);
    m_c.saveOverlay->setEnabled(any);
}

void ImageWindow::styleChosen(const std::function<void(OverlayObject &)> &write)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    OverlayObject *object = document ? selectedObject(*document) : nullptr;
    if (!object)
        return;
    std::vector<OverlayObject> objects = document->overlayList;
    write(objects[static_cast<std::size_t>(document->selectedOverlay)]);
    undoable::setOverlay(*document, std::move(objects), document->selectedOverlay, kRestyleObjectName);
    redraw();
}

void ImageWindow::clearOverlay()
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return;
    // Every object is lost at once: the user confirms first.
    if (m_host.prompt && !m_host.prompt->askOkCancel(QStringLiteral("Delete all the objects of the overlay?"),
                                                      QStringLiteral("Confirm")))
        return;
    document->selectedOverlay = -1;
    undoable::setOverlay(*document, {}, -1, kClearOverlayName);
    redraw();
}

void ImageWindow::openOverlayFile()
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return;
    std::optional<std::pair<QString, OverlayFileType>> chosen;
    if (m_host.chooseOverlayToOpen) {
        chosen = m_host.chooseOverlayToOpen();
    } else {
        const QString extended = QStringLiteral("Extended Overlay files (*.xvl)");
        const std::optional<FileChoice> choice =
            chooseFile(this, QStringLiteral("Open overlay"), extended + QStringLiteral(";;Overlay files (*.ovl)"),
                       FileDialogPurpose::Open);
        if (choice)
            chosen.emplace(choice->name,
                           choice->filter == extended ? OverlayFileType::Extended : OverlayFileType::Text);
    }
    if (!chosen)
        return;
    // Opening replaces every object, as "Clear overlay" deletes them: the user confirms first.
    if (!document->overlayList.empty() && m_host.prompt
        && !m_host.prompt->askOkCancel(QStringLiteral("Replace all the objects of the overlay with those of the file?"),
                                       QStringLiteral("Confirm")))
        return;
    m_c.viewMode->setChecked(true);
    document->selectedOverlay = -1;
    std::vector<OverlayObject> before = document->overlayList;
    const OverlayResult result = openOverlay(*document, chosen->first, chosen->second);
    // Also what a failed read left: undo gives back the overlay as it was.
    if (!undoable::overlayChanged(*document, std::move(before), -1, kOpenOverlayName) && document->history.isClean())
        document->modified = false; // the file held the overlay there was
    if (!result.ok)
        warn(result.message);
    redraw();
}

void ImageWindow::saveOverlay()
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document || document->overlayList.empty())
        return;
    const QString name = m_host.chooseOverlayToSave
                             ? m_host.chooseOverlayToSave()
                             : chooseFile(this, QStringLiteral("Save overlay"),
                                          QStringLiteral("Extended Overlay files (*.xvl)"), FileDialogPurpose::Save)
                                   .value_or(FileChoice{})
                                   .name;
    if (!name.isEmpty()) {
        const OverlaySaveResult result = saveOverlayFile(document->overlayList, name);
        if (!result.ok) {
            warn(kErrorWrittingFileMessage);
        } else if (!result.changedTexts.empty()) {
            // The file's fields are fixed: say which texts did not go in whole.
            QStringList lines;
            for (const OverlayTextChange &change : result.changedTexts)
                lines.append(QStringLiteral("Object %1: the %2 was cut or changed to fit the file.")
                                 .arg(change.object + 1)
                                 .arg(change.fontName ? QStringLiteral("font name") : QStringLiteral("label text")));
            warn(lines.join(QLatin1Char('\n')));
        }
    }
    document->selectedOverlay = -1;
    redraw();
}

void ImageWindow::pressQuad(int x, int y)
{
    if (const Document *document = drawnDocument())
        m_cornersBeforeDrag = document->geometry.clipCorners;
    m_lastX = x;
    m_lastY = y;
    double best = 1e8;
    for (int i = 0; i < 4; ++i) {
        const IntPoint c = truncated(m_drawnGeometry.clipPixels[static_cast<std::size_t>(i)]);
        const double d = std::hypot(static_cast<double>(x - c.x), static_cast<double>(y - c.y));
        if (d < best) {
            best = d;
            m_cornerIndex = i;
        }
    }
    m_dragWholeQuad = best >= 25;
}

void ImageWindow::moveQuad(int x, int y, bool leftHeld)
{
    const int dx = x - m_lastX, dy = y - m_lastY;
    m_lastX = x;
    m_lastY = y;
    if (!leftHeld)
        return;
    drawQuad();
    if (m_dragWholeQuad) {
        for (PointF &c : m_drawnGeometry.clipPixels) {
            c.x += static_cast<float>(dx);
            c.y += static_cast<float>(dy);
        }
        m_drawnGeometry.pixelsToClipCorners();
    } else if (m_drawnGeometry.cornerMoveKeepsConvex(x, y, m_cornerIndex)) {
        m_drawnGeometry.clipPixels[static_cast<std::size_t>(m_cornerIndex)] = {static_cast<float>(x),
                                                                                 static_cast<float>(y)};
        m_drawnGeometry.pixelsToClipCorners();
    }
    storeClipCorners();
    drawQuad();
}

void ImageWindow::storeClipCorners()
{
    if (Document *document = drawnDocument())
        document->geometry.clipCorners = m_drawnGeometry.clipCorners;
}

void ImageWindow::warn(const QString &text)
{
    if (m_host.prompt)
        m_host.prompt->warn(text, QStringLiteral("Warning"));
}

void ImageWindow::copyImage()
{
    const CopySettings settings = m_host.copySettings ? m_host.copySettings() : CopySettings{};
    if (settings.copyAsMetafile)
        copyAsPicture();
    else
        copyAsBitmap();
}

namespace {

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "PNG");
    return bytes;
}

} // namespace

void ImageWindow::copyAsBitmap()
{
    if (!m_host.activeDocument || !m_host.activeDocument())
        return;
    redraw();
    auto *mime = new QMimeData;
    const QImage picture = m_image.convertToFormat(QImage::Format_RGB32);
    mime->setImageData(picture);
    mime->setData(QStringLiteral("image/png"), pngBytes(picture));
    QGuiApplication::clipboard()->setMimeData(mime);
}

QSize ImageWindow::pictureSize(int dpi)
{
    // 7 inches by 7 / 1.3 (5.384615) inches, held in hundredths of a millimetre.
    const int widthHmm = static_cast<int>(7 * 2.54 * 1000);
    const int heightHmm = static_cast<int>(5.384615f * 2.54 * 1000);
    return {widthHmm * dpi / 2540, heightHmm * dpi / 2540};
}

void ImageWindow::copyAsPicture(int dpi)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return;
    if (dpi <= 0)
        dpi = logicalDpiY();
    const CopySettings settings = m_host.copySettings ? m_host.copySettings() : CopySettings{};
    quarvel::RenderFlags flags;
    flags.convertSymbols = settings.convertSymbolsToGraphics;
    flags.thinPenWidth = settings.fixDotLines ? 1 : 0;
    const QSize size = pictureSize(dpi);

    QByteArray svgBytes;
    {
        QBuffer buffer(&svgBytes);
        buffer.open(QIODevice::WriteOnly);
        QSvgGenerator svg;
        svg.setOutputDevice(&buffer);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setResolution(dpi);
        svg.setTitle(QStringLiteral("Quarvel"));
        svg.setDescription(QStringLiteral("Data"));
        QPainterCanvas canvas(&svg, dpi);
        drawDocument(*document, canvas, size.width(), size.height(), flags);
    }
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    const int dotsPerMeter = static_cast<int>(std::lround(dpi / 0.0254));
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    {
        QPainterCanvas canvas(picture, dpi);
        drawDocument(*document, canvas, size.width(), size.height(), flags);
    }
    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("image/svg+xml"), svgBytes);
    const QImage flat = picture.convertToFormat(QImage::Format_RGB32);
    mime->setImageData(flat);
    mime->setData(QStringLiteral("image/png"), pngBytes(flat));
    QGuiApplication::clipboard()->setMimeData(mime);
    // The document's geometry is laid out for the screen again.
    redraw();
}

namespace {

// The footer stands this far above the bottom of the printable area.
constexpr int kFooterRoom = 100;

// The diagram as large as the page holds it above the footer, in its own proportions, centred
// there.
QRect printedDiagramArea(int pageWidth, int pageHeight)
{
    const int room = std::max(pageHeight - kFooterRoom, 2);
    const int width = std::max(std::min(pageWidth, static_cast<int>(room * 1.3)), 2);
    const int height = imageHeightFor(width);
    return {(pageWidth - width) / 2, (room - height) / 2, width, height};
}

} // namespace

void ImageWindow::fitPageOrientation(QPrinter &printer)
{
    const auto fittedWidth = [&printer](QPageLayout::Orientation orientation) {
        QPageLayout layout = printer.pageLayout();
        layout.setOrientation(orientation);
        const QRect page = layout.paintRectPixels(printer.resolution());
        return printedDiagramArea(page.width(), page.height()).width();
    };
    printer.setPageOrientation(fittedWidth(QPageLayout::Landscape) > fittedWidth(QPageLayout::Portrait)
                                   ? QPageLayout::Landscape
                                   : QPageLayout::Portrait);
}

void ImageWindow::print()
{
    if (!m_host.activeDocument || !m_host.activeDocument())
        return;
    QPrinter printer(QPrinter::ScreenResolution);
    fitPageOrientation(printer);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    printTo(printer);
}

bool ImageWindow::printTo(QPrinter &printer)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return false;
    const QLocale locale;
    const QDateTime now = QDateTime::currentDateTime();
    const QString date = locale.toString(now.date(), QLocale::ShortFormat);
    const QString time = locale.toString(now.time(), QLocale::LongFormat);
    const QString fileName = m_host.currentFileName ? m_host.currentFileName() : QString();
    bool printed = false;
    {
        QPainterCanvas canvas(&printer, printer.resolution());
        if (canvas.painter().isActive()) {
            const int pageWidth = printer.width();
            const int pageHeight = printer.height();
            const QRect area = printedDiagramArea(pageWidth, pageHeight);
            canvas.setArea(area);
            drawDocument(*document, canvas, area.width(), area.height());
            canvas.setArea(QRect(0, 0, pageWidth, pageHeight));
            CanvasFont footer;
            footer.face = QStringLiteral("Arial");
            footer.size = 10;
            canvas.setFont(footer);
            const int y = pageHeight - kFooterRoom;
            canvas.textOut(1, y, date);
            canvas.textOut(canvas.textWidth(date) + 50, y, time);
            canvas.textOut(pageWidth - canvas.textWidth(fileName) - 5, y, fileName);
            printed = canvas.painter().end();
        }
    }
    redraw();
    if (!printed)
        warn(QStringLiteral("The image could not be printed."));
    return printed;
}

bool ImageWindow::exportTo(const QString &path, int width)
{
    Document *document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!document)
        return false;
    const std::optional<ExportFormat> format = exportFormatFromPath(path);
    if (!format) {
        warn(QStringLiteral("Export needs a file name ending in .png, .svg or .pdf."));
        return false;
    }
    ExportOptions options;
    options.width = width;
    options.dpi = logicalDpiY();
    const QString problem = exportDocument(*document, path, *format, options);
    redraw();
    if (!problem.isEmpty()) {
        warn(QStringLiteral("Error writing file: ") + problem);
        return false;
    }
    return true;
}

void ImageWindow::exportImage()
{
    if (!m_host.activeDocument || !m_host.activeDocument())
        return;
    const std::optional<FileChoice> choice =
        chooseFile(this, QStringLiteral("Export"),
                   QStringLiteral("PNG image (*.png);;SVG picture (*.svg);;PDF document (*.pdf)"), FileDialogPurpose::Save);
    if (!choice)
        return;
    const QString &path = choice->name;
    const QString &filter = choice->filter;
    QString chosen = path;
    if (!exportFormatFromPath(chosen)) {
        if (filter.contains(QLatin1String("*.svg")))
            chosen += QStringLiteral(".svg");
        else if (filter.contains(QLatin1String("*.pdf")))
            chosen += QStringLiteral(".pdf");
        else
            chosen += QStringLiteral(".png");
    }
    QDialog sizeDialog(this);
    sizeDialog.setWindowTitle(QStringLiteral("Export"));
    auto *form = new QFormLayout(&sizeDialog);
    auto *widthBox = new QSpinBox(&sizeDialog);
    widthBox->setObjectName(QStringLiteral("exportWidth"));
    widthBox->setRange(2, 20000);
    widthBox->setValue(imageWidth());
    widthBox->setSuffix(QStringLiteral(" pixels"));
    form->addRow(QStringLiteral("Width"), widthBox);
    auto *heightLabel = new QLabel(&sizeDialog);
    const auto showHeight = [heightLabel](int w) { heightLabel->setText(QString::number(imageHeightFor(w)) + QStringLiteral(" pixels")); };
    showHeight(widthBox->value());
    connect(widthBox, &QSpinBox::valueChanged, heightLabel, showHeight);
    form->addRow(QStringLiteral("Height"), heightLabel);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sizeDialog);
    connect(buttons, &QDialogButtonBox::accepted, &sizeDialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &sizeDialog, &QDialog::reject);
    form->addRow(buttons);
    if (sizeDialog.exec() != QDialog::Accepted)
        return;
    exportTo(chosen, widthBox->value());
}

} // namespace quarvel
