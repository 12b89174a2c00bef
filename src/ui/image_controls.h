#pragma once

#include <array>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QToolBar;
class QToolButton;
class QWidget;

namespace quarvel {

class ColorList;
class ImageView;

// The image window's controls by their names, for the parts of the window, the dialogs that plug
// in and tests. Each has its member's name as object name.
struct ImageWindowControls
{
    QScrollArea *scrollBox;
    ImageView *imageView;
    QToolBar *toolBar, *readOutBar;
    // The tool bar's commands, as the main window's are; each has a button of the same name.
    struct ToolBarActions
    {
        QAction *showData, *design, *zoomOut, *center, *zoomIn, *dataOptions, *showOptions, *copyImage, *printImage,
            *exportImage;
    } actions;
    QToolButton *showData, *design, *zoomOut, *center, *zoomIn, *dataOptions, *showOptions, *copyImage, *printImage,
        *exportImage;
    std::array<QLabel *, 4> readOutCaptions;
    std::array<QLabel *, 4> readOutFields; // bottom, left, right, down
    // The applied template's field under the mouse; both hidden without a template.
    QLabel *fieldCaption, *fieldValue;
    QAction *fieldCaptionAction, *fieldValueAction;
    QWidget *designPanel;
    QGroupBox *overlayBox, *optionsBox, *modeBox;
    QWidget *modePanel;
    QToolButton *selectTool, *lineTool, *deleteTool, *textTool, *ellipseTool, *curveTool;
    QComboBox *overlayLineStyle, *overlayFillStyle, *overlayLineWidth;
    ColorList *overlayColor;
    QPushButton *clearOverlay, *openOverlay, *saveOverlay;
    QButtonGroup *modeGroup;
    QRadioButton *viewMode, *editOverlayMode, *setSubtriangleMode, *moveLegendMode;
    QCheckBox *subtriangle, *adjustToWindow, *hidePoints, *hideOverlay, *showClippingArea, *snapToInteger;
};

// The tool bar with its actions and the coordinate read-out bar below it, in `window`.
void createImageToolBars(QMainWindow &window, ImageWindowControls &c);
// The design panel: the overlay box, the mode box and the options box, in their starting state.
// Nothing is connected yet; the mode group's buttons have no ids.
void createDesignPanel(QMainWindow &window, ImageWindowControls &c);

} // namespace quarvel
