/*
 * Builds the image window's widgets and stores each pointer in an ImageWindowControls, with every
 * object name matching its member. createImageToolBars adds two fixed rows to the main window: the
 * command bar, then the read-out bar of captioned coordinate fields below it. createDesignPanel
 * builds a column of three equal-width groups: the overlay tools and styles, the mode radio
 * buttons, and the option check boxes. Neither function connects any signal; both only set the
 * starting checked, enabled and visible states.
 */
#include "ui/image_controls.h"

#include "ui/color_list.h"
#include "ui/image_view.h"
#include "ui/image_window.h"
#include "ui/overlay_style_list.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace quarvel {

namespace {

// Makes a sunken, centred, bold 12-pixel Arial label with a light green background and at least 50
// pixels of width, owned by the bar.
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
    // A QLabel paints no background of its own, so without this the palette colours set below
    // would never show.
    field->setAutoFillBackground(true);
    // A tool bar gives its widgets the button role as background, so the light green goes into both.
    QPalette palette = field->palette();
    palette.setColor(QPalette::Window, QColor(210, 243, 207));
    palette.setColor(QPalette::Button, QColor(210, 243, 207));
    field->setPalette(palette);
    field->setMinimumWidth(50);
    return field;
}

// Leaves the text empty; of the captions made in this file only fieldCaption gets its text here.
// The 6-pixel left margin parts a caption from the field before it.
QLabel *readOutCaption(QToolBar *bar, const char *name)
{
    auto *caption = new QLabel(bar);
    caption->setObjectName(QLatin1String(name));
    caption->setContentsMargins(6, 0, 3, 0);
    return caption;
}

// The returned list is an OverlayStyleList of the given kind, typed as a plain QComboBox for the
// caller.
QComboBox *styleList(QWidget *parent, const char *name, const QString &hint, const QStringList &items,
                     OverlayStyleList::Kind kind)
{
    auto *list = new OverlayStyleList(kind, parent);
    list->setObjectName(QLatin1String(name));
    list->setToolTip(hint);
    list->addItems(items);
    // Adding items to an empty combo box selects the first one; -1 clears that, so no style shows
    // until a value is set.
    list->setCurrentIndex(-1);
    return list;
}

} // namespace

void createImageToolBars(QMainWindow &window, ImageWindowControls &c)
{
    c.toolBar = window.addToolBar(ImageWindow::tr("Tools"));
    c.toolBar->setObjectName(QStringLiteral("toolBar"));
    // A fixed bar with text-only buttons keeps the captions, not icons, as the only labels.
    c.toolBar->setMovable(false);
    c.toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    QToolBar *bar = c.toolBar;
    // Each action is owned by the window and added to the bar, which makes a tool button for it;
    // that button gets the action's object name too. The order of the calls below is the order of
    // the buttons, left to right.
    const auto command = [&](const char *name, const QString &caption, const QString &hint, QAction *&action,
                             QToolButton *&button) {
        action = new QAction(caption, &window);
        action->setObjectName(QLatin1String(name));
        action->setToolTip(hint);
        bar->addAction(action);
        button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
        button->setObjectName(QLatin1String(name));
    };
    ImageWindowControls::ToolBarActions &a = c.actions;
    command("showData", ImageWindow::tr("Back"), ImageWindow::tr("Back to data window"), a.showData, c.showData);
    command("design", ImageWindow::tr("Design"), ImageWindow::tr("Show or hide the design tool"), a.design, c.design);
    // Distinct captions: two buttons both called "Zoom" left the user to guess.
    command("zoomOut", ImageWindow::tr("Zoom out"), ImageWindow::tr("Zoom less"), a.zoomOut, c.zoomOut);
    command("center", ImageWindow::tr("Center"), ImageWindow::tr("Zoom to full triangle"), a.center, c.center);
    command("zoomIn", ImageWindow::tr("Zoom in"), ImageWindow::tr("Zoom more"), a.zoomIn, c.zoomIn);
    command("dataOptions", ImageWindow::tr("Data"), ImageWindow::tr("Show data options"), a.dataOptions, c.dataOptions);
    command("showOptions", ImageWindow::tr("Options"), ImageWindow::tr("Show options window"), a.showOptions,
            c.showOptions);
    command("copyImage", ImageWindow::tr("Copy"), ImageWindow::tr("Copy image to memory"), a.copyImage, c.copyImage);
    command("printImage", ImageWindow::tr("Print"), ImageWindow::tr("Print image"), a.printImage, c.printImage);
    command("exportImage", ImageWindow::tr("Export"), ImageWindow::tr("Save image to a file"), a.exportImage,
            c.exportImage);

    // The break puts the read-out bar on its own row under the command bar rather than beside it.
    window.addToolBarBreak();
    c.readOutBar = window.addToolBar(ImageWindow::tr("Coordinates"));
    c.readOutBar->setObjectName(QStringLiteral("readOutBar"));
    c.readOutBar->setMovable(false);
    // Both tables follow the order of readOutFields, so index i pairs a caption with its value: 0
    // is bottom, 1 left, 2 right, 3 down.
    static const char *captions[] = {"bottomCaption", "leftCaption", "rightCaption", "downCaption"};
    static const char *fields[] = {"bottomValue", "leftValue", "rightValue", "downValue"};
    for (std::size_t i = 0; i < 4; ++i) {
        // Caption and field are added alternately, so the bar reads caption, value, caption,
        // value.
        c.readOutCaptions[i] = readOutCaption(c.readOutBar, captions[i]);
        c.readOutBar->addWidget(c.readOutCaptions[i]);
        c.readOutFields[i] = readOutField(c.readOutBar, fields[i]);
        c.readOutBar->addWidget(c.readOutFields[i]);
    }
    // The field pair is built like the four coordinate pairs but is added last, after the loop.
    c.fieldCaption = readOutCaption(c.readOutBar, "fieldCaption");
    c.fieldCaption->setText(ImageWindow::tr("Field"));
    c.fieldValue = readOutField(c.readOutBar, "fieldValue");
    // Room for the longer names ("Sandy clay loam") without the bar jumping as the mouse moves.
    c.fieldValue->setMinimumWidth(c.fieldValue->fontMetrics().horizontalAdvance(QStringLiteral("Sandy clay loam")) + 16);
    c.fieldValue->setContentsMargins(4, 0, 4, 0);
    // Tool bars hide widgets through their actions.
    c.fieldCaptionAction = c.readOutBar->addWidget(c.fieldCaption);
    c.fieldValueAction = c.readOutBar->addWidget(c.fieldValue);
    // Both start hidden, as no template is applied yet.
    c.fieldCaptionAction->setVisible(false);
    c.fieldValueAction->setVisible(false);
}

void createDesignPanel(QMainWindow &window, ImageWindowControls &c)
{
    // The panel has no parent and is not added to the window here; only the mode group below is
    // owned by the window.
    c.designPanel = new QWidget;
    c.designPanel->setObjectName(QStringLiteral("designPanel"));
    auto *column = new QVBoxLayout(c.designPanel);
    column->setContentsMargins(2, 2, 2, 2);

    c.overlayBox = new QGroupBox(ImageWindow::tr("Overlay"), c.designPanel);
    c.overlayBox->setObjectName(QStringLiteral("overlayBox"));
    auto *overlay = new QVBoxLayout(c.overlayBox);
    auto *tools = new QGridLayout;
    // All six buttons share overlayBox as parent, and auto-exclusive checkable buttons with one
    // parent behave as a group, so checking one unchecks the rest. They sit on a grid of two rows
    // and three columns.
    const auto tool = [&](const char *name, const QString &caption, const QString &hint, int row, int col) {
        auto *button = new QToolButton(c.overlayBox);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setToolTip(hint);
        button->setCheckable(true);
        button->setAutoExclusive(true);
        tools->addWidget(button, row, col);
        return button;
    };
    c.selectTool = tool("selectTool", ImageWindow::tr("Select"), ImageWindow::tr("Select a line"), 0, 0);
    c.lineTool = tool("lineTool", ImageWindow::tr("Line"), ImageWindow::tr("Add a rect line"), 0, 1);
    c.deleteTool = tool("deleteTool", ImageWindow::tr("Delete"), ImageWindow::tr("Delete a line"), 0, 2);
    c.textTool = tool("textTool", ImageWindow::tr("Text"), ImageWindow::tr("Add a text label"), 1, 0);
    c.ellipseTool = tool("ellipseTool", ImageWindow::tr("Ellipse"), ImageWindow::tr("Add an ellipse"), 1, 1);
    c.curveTool = tool("curveTool", ImageWindow::tr("Curve"), ImageWindow::tr("Add a curve line"), 1, 2);
    // Select starts checked, so one tool is always chosen from the first moment.
    c.selectTool->setChecked(true);
    overlay->addLayout(tools);
    // The four line styles carry the captions "1" to "4"; the OverlayStyleList kind decides how
    // they are shown.
    c.overlayLineStyle = styleList(
        c.overlayBox, "overlayLineStyle", ImageWindow::tr("Line style"),
        {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}, OverlayStyleList::Kind::Line);
    c.overlayFillStyle =
        styleList(c.overlayBox, "overlayFillStyle", ImageWindow::tr("Fill pattern"),
                  {ImageWindow::tr("Solid"), ImageWindow::tr("Clear"), ImageWindow::tr("Left Diagonal"),
                   ImageWindow::tr("Right Diagonal"), ImageWindow::tr("Cross"), ImageWindow::tr("Diagonal Cross"),
                   ImageWindow::tr("Horizontal"), ImageWindow::tr("Vertical")},
                  OverlayStyleList::Kind::Fill);
    // The colour list starts with no selection, like the style lists.
    c.overlayColor = new ColorList(c.overlayBox);
    c.overlayColor->setObjectName(QStringLiteral("overlayColor"));
    c.overlayColor->setToolTip(ImageWindow::tr("Line color"));
    c.overlayColor->setCurrentIndex(-1);
    c.overlayLineWidth = styleList(c.overlayBox, "overlayLineWidth", ImageWindow::tr("Line width"),
                                     {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}, OverlayStyleList::Kind::Width);
    // The cast gives the initializer list a single element type; the order here is the order of
    // the lists in the box, top to bottom.
    for (QComboBox *list :
         {c.overlayLineStyle, c.overlayFillStyle, static_cast<QComboBox *>(c.overlayColor), c.overlayLineWidth})
        overlay->addWidget(list);
    c.clearOverlay = new QPushButton(ImageWindow::tr("Clear overlay"), c.overlayBox);
    c.clearOverlay->setObjectName(QStringLiteral("clearOverlay"));
    c.openOverlay = new QPushButton(ImageWindow::tr("Open overlay"), c.overlayBox);
    c.openOverlay->setObjectName(QStringLiteral("openOverlay"));
    c.saveOverlay = new QPushButton(ImageWindow::tr("Save overlay"), c.overlayBox);
    c.saveOverlay->setObjectName(QStringLiteral("saveOverlay"));
    for (QPushButton *button : {c.clearOverlay, c.openOverlay, c.saveOverlay})
        overlay->addWidget(button);
    // The mode box sits inside its own zero-margin panel, so that it lines up with the other
    // groups at the same width.
    c.modePanel = new QWidget(c.designPanel);
    c.modePanel->setObjectName(QStringLiteral("modePanel"));
    auto *panel = new QVBoxLayout(c.modePanel);
    panel->setContentsMargins(0, 0, 0, 0);
    c.modeBox = new QGroupBox(ImageWindow::tr("Mode"), c.modePanel);
    c.modeBox->setObjectName(QStringLiteral("modeBox"));
    auto *items = new QVBoxLayout(c.modeBox);
    // A QButtonGroup is not a widget, so it is parented to the window; it is exclusive, so only
    // one mode is checked at a time.
    c.modeGroup = new QButtonGroup(&window);
    const auto modeItem = [&](const char *name, const QString &caption) {
        auto *item = new QRadioButton(caption, c.modeBox);
        item->setObjectName(QLatin1String(name));
        c.modeGroup->addButton(item);
        items->addWidget(item);
        return item;
    };
    c.viewMode = modeItem("viewMode", ImageWindow::tr("View mode"));
    c.editOverlayMode = modeItem("editOverlayMode", ImageWindow::tr("Edit Overlay"));
    c.setSubtriangleMode = modeItem("setSubtriangleMode", ImageWindow::tr("Set Subtriangle"));
    c.moveLegendMode = modeItem("moveLegendMode", ImageWindow::tr("Move Legend"));
    // View mode is the starting mode.
    c.viewMode->setChecked(true);
    panel->addWidget(c.modeBox);
    c.optionsBox = new QGroupBox(ImageWindow::tr("Options"), c.designPanel);
    c.optionsBox->setObjectName(QStringLiteral("optionsBox"));
    auto *options = new QVBoxLayout(c.optionsBox);
    const auto checkBox = [&](const char *name, const QString &caption) {
        auto *box = new QCheckBox(caption, c.optionsBox);
        box->setObjectName(QLatin1String(name));
        options->addWidget(box);
        return box;
    };
    c.subtriangle = checkBox("subtriangle", ImageWindow::tr("Subtriangle"));
    c.adjustToWindow = checkBox("adjustToWindow", ImageWindow::tr("Adjust to window"));
    c.hidePoints = checkBox("hidePoints", ImageWindow::tr("Hide points"));
    c.hideOverlay = checkBox("hideOverlay", ImageWindow::tr("Hide overlay"));
    c.showClippingArea = checkBox("showClippingArea", ImageWindow::tr("Show clipping area"));
    c.snapToInteger = checkBox("snapToInteger", ImageWindow::tr("Snap to integer"));
    // Adjust to window starts disabled, and Snap to integer starts checked but disabled, so the
    // user cannot turn it off from here.
    c.adjustToWindow->setEnabled(false);
    c.snapToInteger->setChecked(true);
    c.snapToInteger->setEnabled(false);

    // The width is the larger of 1.1 times the line-style list's hint and 1.2 times the longest
    // check box caption's hint. With hints of 120 and 130 it is max(132, 156) = 156.
    const int groupWidth = std::max(static_cast<int>(1.1 * c.overlayLineStyle->sizeHint().width()),
                                    static_cast<int>(1.2 * c.showClippingArea->sizeHint().width()));
    // The same fixed width for all three groups keeps the column's edges straight.
    for (QWidget *group :
         {static_cast<QWidget *>(c.overlayBox), static_cast<QWidget *>(c.optionsBox), c.modePanel})
        group->setFixedWidth(groupWidth);
    // Widgets are stacked in the order added, so Mode comes between Overlay and Options even
    // though Options was built as a child of the panel.
    column->addWidget(c.overlayBox);
    column->addWidget(c.modePanel);
    column->addWidget(c.optionsBox);
    // The stretch takes the spare height, which keeps the groups packed at the top.
    column->addStretch(1);
    // With the 2-pixel margins on each side, a group width of 156 gives a panel 160 pixels wide.
    c.designPanel->setFixedWidth(groupWidth + column->contentsMargins().left() + column->contentsMargins().right());
}

} // namespace quarvel
