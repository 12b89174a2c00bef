/*
 * Builds the options dialog's window: a tab widget of seven pages, each made by its own make*Page
 * method, which creates the controls, keeps pointers to them in the dialog's members and lays them
 * out in group boxes. The constructor runs the page builders in page order and only then shows the
 * font samples and calls updateEnabling, because those read members that the builders set. Small
 * helpers in the anonymous namespace name each widget and stack widgets into columns, groups and
 * pages. The font buttons write a chosen font straight into the dialog's font members, and the
 * Advanced page's copy controls start from the shared CopySettings and report each toggle back
 * through copySettingsChanged.
 */
#include "ui/triangle_options_dialog.h"

#include "ui/number_combo.h"

#include <algorithm>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

// The dialog's construction: its seven pages and their controls. Loading and storing the
// settings and the buttons' work are in triangle_options_dialog.cpp.

namespace quarvel {

namespace {

// Marked for translation in the dialog's context but translated only where the data page fills its
// lists; entry k is list index k, so each column list starts on the axis of the same number.
const char *const kAxisNames[4] = {QT_TRANSLATE_NOOP("quarvel::TriangleOptionsDialog", "Bottom Axis"),
                                   QT_TRANSLATE_NOOP("quarvel::TriangleOptionsDialog", "Left Axis"),
                                   QT_TRANSLATE_NOOP("quarvel::TriangleOptionsDialog", "Right Axis"),
                                   QT_TRANSLATE_NOOP("quarvel::TriangleOptionsDialog", "Down Axis")};

// Returns the pointer typed as it came in, so a widget can be created, named and stored in one
// expression.
template <typename W>
W *named(W *widget, const char *objectName)
{
    widget->setObjectName(QString::fromLatin1(objectName));
    return widget;
}

QCheckBox *checkBox(const char *objectName, const QString &caption, bool checked)
{
    auto *box = named(new QCheckBox(caption), objectName);
    box->setChecked(checked);
    return box;
}

QRadioButton *radioButton(const char *objectName, const QString &caption)
{
    return named(new QRadioButton(caption), objectName);
}

// Ticks at each step and a page step of one make a click on the groove move one value; the
// axis-division slider, 2 to 20, has 19 such positions.
QSlider *slider(const char *objectName, int low, int high, int value)
{
    auto *bar = named(new QSlider(Qt::Horizontal), objectName);
    bar->setRange(low, high);
    bar->setValue(value);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    bar->setPageStep(1);
    bar->setMinimumWidth(180);
    return bar;
}

// A slider between the marks "-" and "+".
QWidget *betweenMarks(QSlider *bar)
{
    // Zero margins keep the row flush with the other controls of its group; stretch 1 gives the
    // slider all the spare width between the two marks.
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("-")));
    layout->addWidget(bar, 1);
    layout->addWidget(new QLabel(QStringLiteral("+")));
    return row;
}

// The box takes the layout and, with it, every widget in it.
QGroupBox *group(const QString &title, QLayout *layout)
{
    auto *box = new QGroupBox(title);
    box->setLayout(layout);
    return box;
}

QVBoxLayout *column(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QVBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return layout;
}

// A page whose groups stand in a column at the top.
QWidget *page(std::initializer_list<QWidget *> widgets)
{
    // The stretch below the column takes any spare height, so the groups stay at the top of the
    // page.
    auto *widget = new QWidget;
    auto *layout = column(widgets);
    layout->addStretch(1);
    widget->setLayout(layout);
    return widget;
}

} // namespace

TriangleOptionsDialog::TriangleOptionsDialog(CopySettings &copySettings, QWidget *parent,
                                             OptionsDialogChoosers choosers)
    : QDialog(parent)
    , m_copySettings(copySettings)
    , m_choosers(std::move(choosers))
{
    setObjectName(QStringLiteral("triangleOptionsDialog"));
    setWindowTitle(tr("Options"));
    setModal(true);

    m_pages = named(new QTabWidget, "pages");
    // All seven page titles stay in sight: the dialog grows to them instead of scrolling them.
    m_pages->setUsesScrollButtons(false);
    // Tabs are added in the order of the Page enum, so a Page value other than LastShown is the
    // index of its tab.
    m_pages->addTab(makeTrianglePage(), tr("Triangle"));
    m_pages->addTab(makeDataPage(), tr("Data"));
    m_pages->addTab(makeAxisPage(), tr("Axis"));
    m_pages->addTab(makeTicksPage(), tr("Ticks and Numbers"));
    m_pages->addTab(makeLegendPage(), tr("Legend"));
    m_pages->addTab(makeSubtrianglePage(), tr("Subtriangle"));
    m_pages->addTab(makeAdvancedPage(), tr("Advanced"));

    auto *buttons = new QDialogButtonBox;
    QPushButton *ok = named(buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole), "okButton");
    QPushButton *cancel =
        named(buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole), "cancelButton");
    QPushButton *apply =
        named(buttons->addButton(tr("&Apply"), QDialogButtonBox::ApplyRole), "applyButton");
    ok->setDefault(true);
    // Each button is connected to its own slot rather than through the box's accepted and rejected
    // signals, so Apply gets its own handler as well and OK and Cancel run the dialog's own logic.
    connect(ok, &QPushButton::clicked, this, &TriangleOptionsDialog::okClicked);
    connect(cancel, &QPushButton::clicked, this, &TriangleOptionsDialog::cancelClicked);
    connect(apply, &QPushButton::clicked, this, &TriangleOptionsDialog::applyClicked);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addWidget(buttons);

    // The sample widgets exist only after the page builders ran; before makeTrianglePage this
    // pointer is still null.
    m_sampleLabelSample->showFont(chosenFontOf(m_sampleLabelFont));
    m_axisLabelSample->showFont(chosenFontOf(m_axisLabelFont));
    m_numberSample->showFont(chosenFontOf(m_numberFont));
    m_legendSample->showFont(chosenFontOf(m_legendFont));
    // Reads check boxes on several pages, so it can run only once all seven are built.
    updateEnabling();
}

QPushButton *TriangleOptionsDialog::makeFontButton(const char *objectName, const QString &caption, FontSpec &font,
                                                   FontSample *sample, bool setsDataGridCharset)
{
    auto *button = named(new QPushButton(caption), objectName);
    // Enter is OK's, also while a font button has the focus.
    button->setAutoDefault(false);
    // The lambda holds a reference to one of the dialog's font members, which lives as long as the
    // dialog and its buttons; the font dialog edits that member, not a copy.
    connect(button, &QPushButton::clicked, this, [this, &font, sample, setsDataGridCharset] {
        const ChosenFont offered = chosenFontOf(font);
        // An empty result means the font dialog was dismissed; the member and the sample stay as
        // they were.
        const std::optional<ChosenFont> chosen = m_choosers.chooseFont(this, offered);
        // Confirmed untouched: nothing was chosen.
        if (!chosen || *chosen == offered)
            return;
        storeChosenFont(font, *chosen);
        sample->showFont(chosenFontOf(font));
        // The grid's column titles follow the axis labels' character set at once, even when
        // the dialog is cancelled later.
        if (setsDataGridCharset && m_document) {
            emit dataGridCharsetChosen(m_document, chosen->charset);
            emit dataGridFontChanged(m_document);
        }
    });
    return button;
}

QWidget *TriangleOptionsDialog::makeTrianglePage()
{
    auto *borders = new QVBoxLayout;
    m_borderWidth = new QButtonGroup(this);
    const char *const names[3] = {"borderThin", "borderMedium", "borderWide"};
    const char *const captions[3] = {QT_TR_NOOP("Thin"), QT_TR_NOOP("Medium"), QT_TR_NOOP("Wide")};
    for (int i = 0; i < 3; ++i) {
        QRadioButton *button = radioButton(names[i], tr(captions[i]));
        // Ids run 1 to 3, not 0 to 2: Thin is id 1, Wide id 3.
        m_borderWidth->addButton(button, i + 1);
        borders->addWidget(button);
    }
    // Thin is the starting choice, so the group always has one checked button before any settings
    // are loaded.
    m_borderWidth->button(1)->setChecked(true);

    m_drawGrid = checkBox("drawGrid", tr("Draw grid"), true);
    m_gridColor = named(new ColorList, "gridColor");
    // The colour list's custom colour goes through the same injected chooser as the rest of the
    // dialog.
    m_gridColor->setCustomColorChooser(m_choosers.chooseColor);
    // Turning the grid off or on re-runs updateEnabling, which reads this box.
    connect(m_drawGrid, &QCheckBox::toggled, this, &TriangleOptionsDialog::updateEnabling);
    auto *colorRow = new QHBoxLayout;
    auto *colorLabel = new QLabel(tr("Color"));
    colorLabel->setBuddy(m_gridColor);
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(m_gridColor, 1);
    auto *grid = column({m_drawGrid});
    grid->addLayout(colorRow);

    m_matchPointColor = checkBox("matchPointColor", tr("Match point color"), false);
    m_sampleLabelSample = named(new FontSample, "sampleLabelSample");
    QPushButton *fontButton = makeFontButton("sampleLabelFontButton", tr("Sample labels font"),
                                             m_sampleLabelFont, m_sampleLabelSample, false);

    auto *widget = new QWidget;
    auto *layout = new QGridLayout(widget);
    layout->addWidget(group(tr("Border width"), borders), 0, 0);
    layout->addWidget(group(tr("Grid"), grid), 1, 0);
    // The sample-labels group spans rows 0 and 1 of column 1, beside both the border and the grid
    // groups.
    layout->addWidget(group(tr("Sample labels"), column({m_matchPointColor, fontButton, m_sampleLabelSample})), 0, 1, 2, 1,
                      Qt::AlignTop);
    // The empty third row takes spare height, so the groups keep their natural height at the top.
    layout->setRowStretch(2, 1);
    return widget;
}

QWidget *TriangleOptionsDialog::makeDataPage()
{
    auto *assignment = new QGridLayout;
    const char *const labelNames[4] = {"columnTitle1", "columnTitle2", "columnTitle3", "columnTitle4"};
    const char *const listNames[4] = {"columnAxis1", "columnAxis2", "columnAxis3", "columnAxis4"};
    for (int k = 0; k < 4; ++k) {
        // The title's text is not set here; the label is only made bold, right-aligned and at
        // least 90 pixels wide.
        QLabel *title = named(new QLabel, labelNames[k]);
        title->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        title->setMinimumWidth(90);
        m_columnTitles[static_cast<std::size_t>(k)] = title;

        QComboBox *list = named(new QComboBox, listNames[k]);
        for (const char *axis : kAxisNames)
            list->addItem(tr(axis));
        // The lists start on axes 0 to 3, the same order as m_previousAxes' starting value.
        list->setCurrentIndex(k);
        // activated is emitted only on a user's choice, not on setCurrentIndex, so setting the
        // lists from code does not run axisListChanged; k is captured by value, one per list.
        connect(list, &QComboBox::activated, this, [this, k] { axisListChanged(k); });
        m_columnAxis[static_cast<std::size_t>(k)] = list;

        assignment->addWidget(title, k, 0);
        assignment->addWidget(list, k, 1);
    }
    auto *reset = named(new QPushButton(tr("Reset to default")), "resetToDefaultButton");
    // Enter stays OK's while this button has the focus, as with the font buttons.
    reset->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, &TriangleOptionsDialog::resetAxes);
    assignment->addWidget(reset, 4, 1);
    // The empty column 2 takes the spare width, so titles and lists keep their natural width.
    assignment->setColumnStretch(2, 1);

    auto *explanation = named(new QPlainTextEdit, "explanation");
    explanation->setReadOnly(true);
    // The scroll bar is always shown, so its width, counted in the minimum width below, is always
    // taken and the text never reflows when it appears.
    explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QString text = tr("Here you can assign any of the four data colums to the axis of the triangle. The axis \n"
                            "named 'bottom', 'left' and 'right' are used to construct a ternary diagram. To \n"
                            "construct a diamond diagram, the upper triangle uses the same axis than the \n"
                            "ternary diagram, and the down triangle uses the axis named  'bottom', 'right' and \n"
                            "'down'. The axis 'bottom' and 'right' are common to both triangles.\n"
                            "\n"
                            "About axis orientation, the usual option if 'clockwise' , but if  you select \n"
                            "'counterclockwise' you will see that the axis are mirrowed and the left axis is drawn \n"
                            "at the right side of the triangle.\n"
                            "\n"
                            "In diamond diagrams, the upper triangle is by default clockwise and the lower \n"
                            "triangle is counterclockwise. If you select 'counterclockwise' for a diamond diagram, \n"
                            "this situation is reversed.");
    explanation->setPlainText(text);
    const QStringList lines = text.split(QLatin1Char('\n'));
    // Its lines are broken where the text means them to be; wide enough, none breaks again.
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, explanation->fontMetrics().horizontalAdvance(line));
    // For example, a widest line of 500 pixels, a frame of 1, a margin of 4 and a 17-pixel scroll
    // bar give 500 + 2 + 8 + 17 + 8 = 535 pixels.
    explanation->setMinimumWidth(widest + 2 * explanation->frameWidth()
                                 + static_cast<int>(2 * explanation->document()->documentMargin())
                                 + explanation->verticalScrollBar()->sizeHint().width() + 8);
    explanation->setMinimumHeight(140);

    auto *box = new QVBoxLayout;
    box->addLayout(assignment);
    box->addWidget(explanation, 1);
    auto *widget = new QWidget;
    auto *layout = new QVBoxLayout(widget);
    layout->addWidget(group(tr("Data assignment"), box));
    return widget;
}

QWidget *TriangleOptionsDialog::makeAxisPage()
{
    m_drawAxisLabels = checkBox("drawAxisLabels", tr("Draw axis labels"), true);
    connect(m_drawAxisLabels, &QCheckBox::toggled, this, &TriangleOptionsDialog::updateEnabling);
    m_axisLabelSample = named(new FontSample, "axisLabelSample");
    // The only font button with setsDataGridCharset true, so only this one emits
    // dataGridCharsetChosen and dataGridFontChanged.
    m_axisLabelFontButton =
        makeFontButton("axisLabelFontButton", tr("Label font"), m_axisLabelFont, m_axisLabelSample, true);
    m_labelsCentered = radioButton("labelsCentered", tr("Center"));
    m_labelsAtExtreme = radioButton("labelsAtExtreme", tr("Extreme"));
    m_labelsAtExtreme->setChecked(true);
    auto *labels = column({m_drawAxisLabels, m_axisLabelFontButton, m_axisLabelSample,
                           group(tr("Position"), column({m_labelsCentered, m_labelsAtExtreme}))});

    // Divisions run from 2 to 20 and start at 10; the text label starts at "10" by hand because
    // valueChanged fires only on a change.
    m_axisDivisions = slider("axisDivisions", 2, 20, 10);
    m_axisDivisionsText = named(new QLabel(QStringLiteral("10")), "axisDivisionsText");
    // Room for three digits keeps the label's width, and with it the slider's, the same as the
    // value goes from 9 to 10.
    m_axisDivisionsText->setMinimumWidth(m_axisDivisionsText->fontMetrics().horizontalAdvance(QStringLiteral("000")));
    m_axisDivisionsText->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Keeps the number beside the slider equal to its value on each change, whether by the user or
    // from code.
    connect(m_axisDivisions, &QSlider::valueChanged, this,
            [this](int value) { m_axisDivisionsText->setText(QString::number(value)); });
    auto *divisions = new QHBoxLayout;
    divisions->addWidget(m_axisDivisions, 1);
    divisions->addWidget(m_axisDivisionsText);

    m_clockwise = radioButton("clockwise", tr("Clockwise"));
    m_counterclockwise = radioButton("counterclockwise", tr("Counterclockwise"));
    m_clockwise->setChecked(true);

    auto *widget = new QWidget;
    auto *layout = new QGridLayout(widget);
    // The labels group spans both rows of column 0, beside the divisions and orientation groups.
    layout->addWidget(group(tr("Axis labels"), labels), 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(group(tr("Axis divisions "), divisions), 0, 1, Qt::AlignTop);
    layout->addWidget(group(tr("Axis orientation"), column({m_clockwise, m_counterclockwise})), 1, 1, Qt::AlignTop);
    layout->setRowStretch(2, 1);
    return widget;
}

QWidget *TriangleOptionsDialog::makeTicksPage()
{
    m_innerTicks = checkBox("innerTicks", tr("Inner ticks (no grid)"), false);
    // updateEnabling reads this box, so each toggle re-runs it.
    connect(m_innerTicks, &QCheckBox::toggled, this, &TriangleOptionsDialog::updateEnabling);
    m_ticksBothSides = checkBox("ticksBothSides", tr("Plot both sides"), true);
    m_ticksBottom = checkBox("ticksBottom", tr("Bottom"), true);
    m_ticksLeft = checkBox("ticksLeft", tr("Left"), true);
    m_ticksRight = checkBox("ticksRight", tr("Right"), true);
    // The tick length ranges from -2 to 8, starting at 1.
    m_tickLength = slider("tickLength", -2, 8, 1);
    auto *ticks = column({m_innerTicks, m_ticksBothSides,
                          group(tr("Axis"), column({m_ticksBottom, m_ticksLeft, m_ticksRight})),
                          group(tr("Tick length"), column({betweenMarks(m_tickLength)}))});

    m_numbersBottom = checkBox("numbersBottom", tr("Bottom"), true);
    m_numbersLeft = checkBox("numbersLeft", tr("Left"), true);
    m_numbersRight = checkBox("numbersRight", tr("Right"), true);
    // The decimals list offers 0, 1 and 2.
    m_decimals = named(makeNumberCombo({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")},
                                       {0, 2, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("0")}),
                       "decimals");
    auto *decimals = new QHBoxLayout;
    auto *decimalsLabel = new QLabel(tr("Decimals"));
    decimalsLabel->setBuddy(m_decimals);
    decimals->addWidget(decimalsLabel);
    decimals->addWidget(m_decimals, 1);
    m_numbersAligned = checkBox("numbersAligned", tr("Aligned"), false);
    m_numberSample = named(new FontSample, "numberSample");
    QPushButton *fontButton =
        makeFontButton("numberFontButton", tr("Number font"), m_numberFont, m_numberSample, false);
    auto *numbers = column({m_numbersBottom, m_numbersLeft, m_numbersRight});
    numbers->addLayout(decimals);
    numbers->addWidget(m_numbersAligned);
    numbers->addWidget(fontButton);
    numbers->addWidget(m_numberSample);

    auto *widget = new QWidget;
    auto *layout = new QGridLayout(widget);
    layout->addWidget(group(tr("Ticks"), ticks), 0, 0, Qt::AlignTop);
    layout->addWidget(group(tr("Numbers"), numbers), 0, 1, Qt::AlignTop);
    layout->setRowStretch(1, 1);
    return widget;
}

QWidget *TriangleOptionsDialog::makeLegendPage()
{
    m_drawLegend = checkBox("drawLegend", tr("Draw legend"), true);
    connect(m_drawLegend, &QCheckBox::toggled, this, &TriangleOptionsDialog::updateEnabling);
    m_legendBorder = checkBox("legendBorder", tr("Draw border"), true);
    m_symbolsFirst = checkBox("symbolsFirst", tr("Draw symbols first"), true);
    m_sortLegend = checkBox("sortLegend", tr("Sort legend"), true);
    // The legend can have one to four columns.
    m_legendColumns = named(makeNumberCombo({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                             QStringLiteral("4")},
                                            {1, 4, QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("1")}),
                            "legendColumns");
    auto *columns = new QHBoxLayout;
    auto *columnsLabel = new QLabel(tr("Number of colums"));
    columnsLabel->setBuddy(m_legendColumns);
    columns->addWidget(columnsLabel);
    columns->addWidget(m_legendColumns, 1);
    m_legendSample = named(new FontSample, "legendSample");
    m_legendFontButton =
        makeFontButton("legendFontButton", tr("Legend font"), m_legendFont, m_legendSample, false);

    auto *legend = column({m_drawLegend, m_legendBorder, m_symbolsFirst, m_sortLegend});
    legend->addLayout(columns);
    legend->addWidget(m_legendFontButton);
    legend->addWidget(m_legendSample);
    auto *box = group(tr("Legend"), legend);
    // Maximum horizontal policy keeps the box at its size hint instead of stretching across the
    // page.
    box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    return page({box});
}

QWidget *TriangleOptionsDialog::makeSubtrianglePage()
{
    // The page's one control, checked at the start.
    m_drawClippingLine = checkBox("drawClippingLine", tr("Draw clipping line"), true);
    return page({group(tr("Subtriangle"), column({m_drawClippingLine}))});
}

QWidget *TriangleOptionsDialog::makeAdvancedPage()
{
    m_copyAsMetafile = radioButton("copyAsMetafile", tr("Copy image as metafile"));
    m_copyAsBitmap = radioButton("copyAsBitmap", tr("Copy image as bitmap"));
    // These controls start from the shared CopySettings, not from defaults, since they are not
    // part of a document's diagram settings.
    m_convertSymbols =
        checkBox("convertSymbols", tr("Convert symbols to graphics"), m_copySettings.convertSymbolsToGraphics);
    m_fixDotLines = checkBox("fixDotLines", tr("Fix dot lines"), m_copySettings.fixDotLines);
    (m_copySettings.copyAsMetafile ? m_copyAsMetafile : m_copyAsBitmap)->setChecked(true);
    // Connected only after the starting values are set, so filling them in does not run
    // copySettingsChanged; switching between metafile and bitmap toggles both radio buttons and so
    // runs it twice.
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(m_copyAsMetafile),
                                    static_cast<QAbstractButton *>(m_copyAsBitmap),
                                    static_cast<QAbstractButton *>(m_convertSymbols),
                                    static_cast<QAbstractButton *>(m_fixDotLines)})
        connect(button, &QAbstractButton::toggled, this, &TriangleOptionsDialog::copySettingsChanged);

    // Base size ranges from -20 to 20 and starts at 0, in the middle.
    m_baseSize = slider("baseSize", -20, 20, 0);

    m_diagramKind = new QButtonGroup(this);
    const char *const names[3] = {"dataDependentDiagram", "forceTriangle", "forceDiamond"};
    const char *const captions[3] = {QT_TR_NOOP("Data dependant"), QT_TR_NOOP("Force triangle"),
                                      QT_TR_NOOP("Force diamond")};
    auto *kinds = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        QRadioButton *button = radioButton(names[i], tr(captions[i]));
        // Ids here run 0 to 2, unlike the border group's 1 to 3; id 0 is "Data dependant", checked
        // at the start.
        m_diagramKind->addButton(button, i);
        kinds->addWidget(button);
    }
    m_diagramKind->button(0)->setChecked(true);

    auto *widget = new QWidget;
    auto *layout = new QGridLayout(widget);
    layout->addWidget(group(tr("Copy Format"), column({m_copyAsMetafile, m_copyAsBitmap, m_convertSymbols, m_fixDotLines})),
                      0, 0, Qt::AlignTop);
    layout->addWidget(group(tr("Base size"), column({betweenMarks(m_baseSize)})), 1, 0, Qt::AlignTop);
    layout->addWidget(group(tr("Diagram"), kinds), 0, 1, Qt::AlignTop);
    // The empty third row takes spare height, keeping both columns' groups at the top.
    layout->setRowStretch(2, 1);
    return widget;
}

} // namespace quarvel
