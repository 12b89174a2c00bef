/*
 * Drives TriangleOptionsDialog through its buttons, lists, sliders, tabs and keys on a live
 * Document, then checks what reaches the document: its diagramSettings byte for byte, its undo
 * history and modified flag, its data font, and the run-wide copy settings the test owns. init
 * builds a fresh document and dialog for every test. Its font and colour choosers answer from
 * m_fontAnswer and m_colorAnswer, with no real dialog, and count the font dialogs asked for. Each
 * test calls showOn to prepare the dialog on the document at a page and show it without blocking,
 * then presses controls found by objectName.
 */
#include "ui/triangle_options_dialog.h"

#include "core/document.h"
#include "options_test_support.h"
#include "ui/program_windows.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using namespace quarvel;
using quarvel::test::chooseEntry;
using quarvel::test::typeOver;

// Registering DiagramSettings as a metatype lets whole settings structs travel through QTest data
// columns.
Q_DECLARE_METATYPE(quarvel::DiagramSettings)

namespace {

bool sameBytes(const DiagramSettings &a, const DiagramSettings &b)
{
    // Every byte is compared, so a NaN baseSize equals itself here, where == on floats would call
    // it unequal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Every field the dialog shows, away from its default and inside the range the controls take.
DiagramSettings variedSettings()
{
    DiagramSettings s = DiagramSettings::defaults();
    s.axisDivisions = 7;
    // 2 shows as the borderMedium button; 3 is borderWide, as the border tests expect.
    s.borderWidth = 2;
    // Not one of the list's colours, so the grid colour list shows its custom entry.
    s.gridColor = rgbColor(3, 2, 1);
    s.numberDecimals = 2;
    s.drawGrid = 0;
    s.ticksLeft = 0;
    s.ticksBothSides = 0;
    s.numbersRight = 0;
    s.drawAxisLabels = 0;
    s.legendBorder = 0;
    s.symbolsFirst = 1;
    s.sortLegend = 1;
    s.innerTicks = 1;
    s.axisLabelsCentered = 1;
    s.matchPointColor = 1;
    s.numbersAligned = 1;
    // -2 is the end of the tick-length range: the clamping row turns -100 into -2.
    s.tickLength = -2;
    // -5 lies inside the base-size slider's -20 to 20 range, and the slider shows it as is.
    s.baseSize = -5;
    s.drawClippingLine = 0;
    s.legendColumns = 3;
    // Kind 2 shows as the forceDiamond button, and clockwise 0 as counterclockwise.
    s.diagramKind = 2;
    s.clockwise = 0;
    // The data lists show these as list 1 on "Right Axis" and list 4 on "Left Axis".
    s.columnAxis = {2, 0, 3, 1};
    s.axisLabelFont = FontSpec::make("Times", 14);
    s.axisLabelFont.charset = 161;
    s.axisLabelFont.color = rgbColor(200, 0, 0);
    s.axisLabelFont.style = 8 | 2;
    s.numberFont.style = 4 | 1;
    s.legendFont = FontSpec::make("Courier", 11);
    s.sampleLabelFont.color = 0xFF;
    s.hideOverlay = 1;
    s.legendX = 0.25f;
    s.fullTriangle = 0;
    s.overlayTextFont.charset = 204;
    return s;
}

// The answer the font chooser gives. Its face and size appear in the sample label, for example
// "Liberation Serif 16". The chooser's italic and underline reach the stored font as style 4|2.
ChosenFont greekFont()
{
    ChosenFont font;
    font.face = QStringLiteral("Liberation Serif");
    font.size = 16;
    font.charset = 161;
    font.color = rgbColor(0, 0, 128);
    font.styles.italic = true;
    font.styles.underline = true;
    return font;
}

} // namespace

class TriangleOptionsDialogTest : public QObject
{
    Q_OBJECT

private:
    template <typename W>
    W *control(const char *name)
    {
        // Looks a control up in the dialog by objectName; the template argument is the control's
        // expected type.
        return quarvel::test::controlOf<W>(m_dialog.get(), name);
    }

    // Shows the dialog on the document at page, as the main window does, but without blocking.
    void showOn(int page)
    {
        // prepare runs before show, so the controls already hold this document's values when the
        // dialog appears. The wait for exposure lets keys and clicks reach an on-screen window.
        m_dialog->prepare(*m_document, page);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    void click(const char *name) { test::click(control<QAbstractButton>(name)); }

    std::unique_ptr<Document> m_document;
    // The dialog keeps a reference to these settings and writes them the moment a copy control is
    // clicked. Being declared before m_dialog, they are destroyed after it.
    CopySettings m_copySettings;
    std::unique_ptr<TriangleOptionsDialog> m_dialog;
    std::optional<ChosenFont> m_fontAnswer;
    std::optional<ColorRef> m_colorAnswer;
    // Counts the calls to the font chooser, so a test can prove that Enter or a cancelled choice
    // opened no font dialog.
    int m_fontDialogs = 0;

private slots:
    void init()
    {
        m_document = std::make_unique<Document>(UserLocale::point());
        m_copySettings = {};
        m_fontAnswer.reset();
        m_colorAnswer.reset();
        m_fontDialogs = 0;
        OptionsDialogChoosers choosers;
        // An empty optional means the user cancelled the font dialog; the cancelled number-font
        // case relies on that.
        choosers.chooseFont = [this](QWidget *, const ChosenFont &) {
            ++m_fontDialogs;
            return m_fontAnswer;
        };
        choosers.chooseColor = [this](QWidget *, ColorRef) { return m_colorAnswer; };
        m_dialog = std::make_unique<TriangleOptionsDialog>(m_copySettings, nullptr, choosers);
        // As the program does: the dialog hands back settings, the history stores them.
        pushCommandsOf(*m_dialog);
    }

    void cleanup()
    {
        // The dialog is destroyed before the document it was prepared on.
        m_dialog.reset();
        m_document.reset();
    }

    void okWithoutChangesKeepsEveryField_data()
    {
        QTest::addColumn<DiagramSettings>("settings");
        QTest::newRow("defaults") << DiagramSettings::defaults();
        QTest::newRow("varied") << variedSettings();
    }

    // OK without any change must leave every byte, add nothing to the history and keep the
    // modified flag clear, both for the defaults and for the varied settings.
    void okWithoutChangesKeepsEveryField()
    {
        QFETCH(DiagramSettings, settings);
        m_document->diagramSettings = settings;
        showOn(TriangleOptionsDialog::TrianglePage);
        click("okButton");
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(sameBytes(m_document->diagramSettings, settings));
        // Nothing changed: nothing to undo, and the document is still what its file holds.
        QVERIFY(!m_document->modified);
        QCOMPARE(m_document->history.count(), 0);
    }

    void settingsShowInTheirControls()
    {
        m_document->diagramSettings = variedSettings();
        showOn(TriangleOptionsDialog::TrianglePage);
        QVERIFY(control<QRadioButton>("borderMedium")->isChecked());
        QCOMPARE(control<QComboBox>("gridColor")->currentIndex(), kCustomColorEntry);
        QCOMPARE(control<QLabel>("axisDivisionsText")->text(), QStringLiteral("7"));
        QCOMPARE(control<QComboBox>("decimals")->currentText(), QStringLiteral("2"));
        QCOMPARE(control<QComboBox>("legendColumns")->currentText(), QStringLiteral("3"));
        QCOMPARE(control<QComboBox>("columnAxis1")->currentText(), QStringLiteral("Right Axis"));
        QCOMPARE(control<QComboBox>("columnAxis4")->currentText(), QStringLiteral("Left Axis"));
        QVERIFY(control<QRadioButton>("counterclockwise")->isChecked());
        QVERIFY(control<QRadioButton>("labelsCentered")->isChecked());
        QVERIFY(control<QRadioButton>("forceDiamond")->isChecked());
        QCOMPARE(control<QSlider>("baseSize")->value(), -5);
        QCOMPARE(control<QLabel>("axisLabelSample")->text(), QStringLiteral("Times 14"));
        QVERIFY(control<QLabel>("axisLabelSample")->font().bold());
        QCOMPARE(control<QLabel>("columnTitle2")->text(), QStringLiteral("Left"));
    }

    void choosingAnAxisSwapsWithTheListThatHeldIt_data()
    {
        QTest::addColumn<int>("list");
        QTest::addColumn<int>("axis");
        QTest::addColumn<QList<int>>("expected");
        // A swap trace: list 0 picks axis 1. List 1 held axis 1, so it takes list 0's old axis 0,
        // giving 1 0 2 3. Picking the axis a list already holds changes nothing.
        QTest::newRow("first to left") << 0 << 1 << QList<int>{1, 0, 2, 3};
        QTest::newRow("third to down") << 2 << 3 << QList<int>{0, 1, 3, 2};
        QTest::newRow("fourth to bottom") << 3 << 0 << QList<int>{3, 1, 2, 0};
        QTest::newRow("same axis again") << 1 << 1 << QList<int>{0, 1, 2, 3};
    }

    void choosingAnAxisSwapsWithTheListThatHeldIt()
    {
        QFETCH(int, list);
        QFETCH(int, axis);
        QFETCH(QList<int>, expected);
        showOn(TriangleOptionsDialog::DataPage);
        const char *const names[4] = {"columnAxis1", "columnAxis2", "columnAxis3", "columnAxis4"};
        chooseEntry(control<QComboBox>(names[list]), axis);
        click("okButton");
        // The stored order is copied into a QList so it compares against the row's expected
        // column.
        const auto &stored = m_document->diagramSettings.columnAxis;
        QCOMPARE((QList<int>{stored[0], stored[1], stored[2], stored[3]}), expected);
    }

    void swapsChainFromThePreviousChoiceAndResetRestores()
    {
        showOn(TriangleOptionsDialog::DataPage);
        chooseEntry(control<QComboBox>("columnAxis1"), 1); // 1 0 2 3
        chooseEntry(control<QComboBox>("columnAxis3"), 0); // 1 2 0 3: list 2 held bottom, gets right
        chooseEntry(control<QComboBox>("columnAxis4"), 1); // 3 2 0 1
        QCOMPARE(control<QComboBox>("columnAxis1")->currentIndex(), 3);
        QCOMPARE(control<QComboBox>("columnAxis2")->currentIndex(), 2);
        // Reset brings the lists back to 0 1 2 3, and the next swap chains from there, not from 3
        // 2 0 1.
        click("resetToDefaultButton");
        chooseEntry(control<QComboBox>("columnAxis2"), 2); // from the reset: 0 2 1 3
        click("okButton");
        QCOMPARE(m_document->diagramSettings.columnAxis, (std::array<std::int32_t, 4>{0, 2, 1, 3}));
    }

    void cancelUndoesOnlyTheLastApply()
    {
        showOn(TriangleOptionsDialog::AxisPage);
        QSlider *divisions = control<QSlider>("axisDivisions");
        divisions->setFocus();
        // Home moves the slider to its minimum, and three steps right show "5", so the minimum is
        // 2. Three more steps give 8.
        QTest::keyClick(divisions, Qt::Key_Home);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(divisions, Qt::Key_Right);
        QCOMPARE(control<QLabel>("axisDivisionsText")->text(), QStringLiteral("5"));
        click("applyButton");
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_document->diagramSettings.axisDivisions, 5);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(divisions, Qt::Key_Right);
        click("applyButton");
        QCOMPARE(m_document->diagramSettings.axisDivisions, 8);
        QSignalSpy refreshed(m_dialog.get(), &TriangleOptionsDialog::documentRefreshed);
        // Cancel rolls back only the last Apply: 8 goes back to 5, not to the value shown on
        // opening. It refreshes the document once. The first Apply still stands, so the document
        // stays modified.
        click("cancelButton");
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_document->diagramSettings.axisDivisions, 5);
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(m_document->modified);
    }

    void closingWithTheTitleBarKeepsWhatWasApplied()
    {
        showOn(TriangleOptionsDialog::TrianglePage);
        click("borderWide");
        click("applyButton");
        QSignalSpy refreshed(m_dialog.get(), &TriangleOptionsDialog::documentRefreshed);
        // Closing through QWidget::close, as the title bar does, keeps borderWide's 3 and emits no
        // refresh.
        m_dialog->close();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_document->diagramSettings.borderWidth, 3);
        QCOMPARE(refreshed.count(), 0);
    }

    void escapeIsCancel()
    {
        showOn(TriangleOptionsDialog::TrianglePage);
        click("borderWide");
        click("applyButton");
        // Escape acts as Cancel: the applied wide border is undone and the default border, 1, is
        // back.
        QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_document->diagramSettings.borderWidth, 1);
    }

    void cancelAfterANewShowingRestoresNothing()
    {
        showOn(TriangleOptionsDialog::TrianglePage);
        click("borderWide");
        click("applyButton");
        click("okButton");
        showOn(TriangleOptionsDialog::TrianglePage);
        click("borderMedium");
        // OK ended the first showing. Cancel in the next one undoes only that showing's changes,
        // so the wide border stays.
        click("cancelButton");
        QCOMPARE(m_document->diagramSettings.borderWidth, 3);
    }

    void combosReplaceTextTheyCannotStore_data()
    {
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("stored");
        // The decimals combo takes 0 to 2 and the columns combo 1 to 4. Text above the range
        // becomes the largest value, and text below it, text that is not a number or deleted text
        // becomes the smallest.
        QTest::newRow("decimals above") << "decimals" << "7" << "2" << 2;
        // Typed key by key: "1" is accepted, then "12" is above the range and becomes "2".
        QTest::newRow("decimals grows above") << "decimals" << "12" << "2" << 2;
        QTest::newRow("decimals below") << "decimals" << "-" << "0" << 0;
        QTest::newRow("decimals not a number") << "decimals" << "x" << "0" << 0;
        QTest::newRow("decimals deleted") << "decimals" << "" << "0" << 0;
        QTest::newRow("decimals fine") << "decimals" << "1" << "1" << 1;
        QTest::newRow("columns not a number") << "legendColumns" << "x" << "1" << 1;
        QTest::newRow("columns above") << "legendColumns" << "9" << "4" << 4;
        QTest::newRow("columns below") << "legendColumns" << "0" << "1" << 1;
        QTest::newRow("columns fine") << "legendColumns" << "3" << "3" << 3;
        // Checked after every key: "2." is refused, then "5" makes "15".
        QTest::newRow("columns typed key by key") << "legendColumns" << "2.5" << "4" << 4;
    }

    void combosReplaceTextTheyCannotStore()
    {
        QFETCH(QString, combo);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, stored);
        // Both start between the ends of their ranges, so each clamp is seen as a change to the
        // end it picks.
        m_document->diagramSettings.numberDecimals = 1;
        m_document->diagramSettings.legendColumns = 2;
        showOn(combo == QLatin1String("decimals") ? TriangleOptionsDialog::TicksAndNumbersPage
                                                     : TriangleOptionsDialog::LegendPage);
        // The combo is found from the row's name, shown on the page that holds it.
        auto *box = control<QComboBox>(combo.toLatin1().constData());
        typeOver(box, typed);
        QCOMPARE(box->currentText(), shown);
        click("okButton");
        const DiagramSettings &s = m_document->diagramSettings;
        QCOMPARE(combo == QLatin1String("decimals") ? s.numberDecimals : s.legendColumns, stored);
        // The entry count is unchanged, so typed text never becomes a new entry.
        QCOMPARE(box->count(), combo == QLatin1String("decimals") ? 3 : 4);
    }

    void enablingRules()
    {
        showOn(TriangleOptionsDialog::TicksAndNumbersPage);
        auto *grid = control<QCheckBox>("drawGrid");
        auto *color = control<QComboBox>("gridColor");
        // Inner ticks turn off the grid check box and the grid colour list; a second click turns
        // both back on.
        click("innerTicks");
        QVERIFY(!grid->isEnabled());
        QVERIFY(!color->isEnabled());
        click("innerTicks");
        QVERIFY(grid->isEnabled());
        QVERIFY(color->isEnabled());

        // The page holding the next controls is made current before they are clicked.
        m_dialog->findChild<QTabWidget *>()->setCurrentIndex(TriangleOptionsDialog::TrianglePage);
        click("drawGrid");
        QVERIFY(!color->isEnabled());
        click("drawGrid");
        QVERIFY(color->isEnabled());

        m_dialog->findChild<QTabWidget *>()->setCurrentIndex(TriangleOptionsDialog::AxisPage);
        // Turning axis labels off disables their font button and both label-placement buttons.
        click("drawAxisLabels");
        for (const char *name : {"axisLabelFontButton", "labelsCentered", "labelsAtExtreme"})
            QVERIFY2(!control<QWidget>(name)->isEnabled(), name);

        m_dialog->findChild<QTabWidget *>()->setCurrentIndex(TriangleOptionsDialog::LegendPage);
        // Turning the legend off disables its border, font and ordering controls, while the
        // columns combo stays enabled.
        click("drawLegend");
        for (const char *name : {"legendBorder", "legendFontButton", "symbolsFirst", "sortLegend"})
            QVERIFY2(!control<QWidget>(name)->isEnabled(), name);
        QVERIFY(control<QWidget>("legendColumns")->isEnabled());
    }

    void loadingRunsTheEnablingRules()
    {
        DiagramSettings &s = m_document->diagramSettings;
        // No control is clicked: the values loaded by prepare alone must set each control's
        // enabled state.
        s.innerTicks = 1;
        s.drawAxisLabels = 0;
        s.drawLegend = 0;
        showOn(TriangleOptionsDialog::TrianglePage);
        QVERIFY(!control<QWidget>("drawGrid")->isEnabled());
        QVERIFY(!control<QWidget>("gridColor")->isEnabled());
        QVERIFY(!control<QWidget>("axisLabelFontButton")->isEnabled());
        QVERIFY(!control<QWidget>("sortLegend")->isEnabled());
        click("cancelButton");
        // Loading defaults afterwards enables all four again, so no enabled state carries over
        // from the previous showing.
        s = DiagramSettings::defaults();
        showOn(TriangleOptionsDialog::TrianglePage);
        for (const char *name : {"drawGrid", "gridColor", "axisLabelFontButton", "sortLegend"})
            QVERIFY2(control<QWidget>(name)->isEnabled(), name);
    }

    void copySettingsFollowTheControlsForTheRun()
    {
        showOn(TriangleOptionsDialog::AdvancedPage);
        // Copy settings are written at the click, before any OK. Bitmap copying then disables both
        // metafile-only options.
        click("convertSymbols");
        QVERIFY(m_copySettings.convertSymbolsToGraphics);
        click("copyAsBitmap");
        QVERIFY(!m_copySettings.copyAsMetafile);
        QVERIFY(!control<QWidget>("convertSymbols")->isEnabled());
        QVERIFY(!control<QWidget>("fixDotLines")->isEnabled());
        // Not a document setting: Cancel keeps them, another document sees them.
        click("cancelButton");
        Document other(UserLocale::point());
        // Preparing another document with LastShown keeps the run's copy choices and leaves that
        // document's diagram settings at their defaults.
        m_dialog->prepare(other, TriangleOptionsDialog::LastShown);
        QVERIFY(control<QRadioButton>("copyAsBitmap")->isChecked());
        QVERIFY(!m_copySettings.copyAsMetafile);
        QVERIFY(m_copySettings.convertSymbolsToGraphics);
        QVERIFY(sameBytes(other.diagramSettings, DiagramSettings::defaults()));
        click("copyAsMetafile");
        QVERIFY(control<QWidget>("fixDotLines")->isEnabled());
        QVERIFY(m_copySettings.copyAsMetafile);
    }

    void aDialogMadeWithRunSettingsShowsThem()
    {
        CopySettings run;
        run.copyAsMetafile = false;
        run.fixDotLines = true;
        // A dialog built with no choosers and never prepared shows the run settings from its
        // constructor alone: bitmap checked, and fixDotLines checked but disabled.
        TriangleOptionsDialog dialog(run);
        QVERIFY(dialog.findChild<QRadioButton *>(QStringLiteral("copyAsBitmap"))->isChecked());
        QVERIFY(dialog.findChild<QCheckBox *>(QStringLiteral("fixDotLines"))->isChecked());
        QVERIFY(!dialog.findChild<QCheckBox *>(QStringLiteral("fixDotLines"))->isEnabled());
    }

    // Each row pairs stored settings with what OK stores. Cancel on every page must leave them
    // byte for byte. OK then writes back only what the controls can show.
    void storedValuesNoControlCanShow_data()
    {
        QTest::addColumn<DiagramSettings>("settings");
        QTest::addColumn<DiagramSettings>("afterOk");
        const DiagramSettings defaults = DiagramSettings::defaults();

        DiagramSettings border = defaults;
        border.borderWidth = 5;
        QTest::newRow("border 5") << border << border;

        DiagramSettings base = defaults;
        base.baseSize = 25;
        DiagramSettings base20 = defaults;
        base20.baseSize = 20;
        // The slider's largest base size is 20, so 25 comes back as 20.
        QTest::newRow("base size 25") << base << base20;

        DiagramSettings ranges = defaults;
        ranges.axisDivisions = 1000;
        ranges.tickLength = -100;
        ranges.numberDecimals = 77;
        ranges.baseSize = -1e30f;
        DiagramSettings clamped = defaults;
        clamped.axisDivisions = 20;
        clamped.tickLength = -2;
        clamped.numberDecimals = 2;
        clamped.baseSize = -20;
        // Worked clamps: 1000 divisions become 20, tick length -100 becomes -2, 77 decimals become
        // 2, and a base size of -1e30 becomes -20.
        QTest::newRow("beyond the sliders and the combo") << ranges << clamped;

        DiagramSettings notANumber = defaults;
        notANumber.baseSize = std::numeric_limits<float>::quiet_NaN();
        notANumber.numberDecimals = -3;
        // A NaN base size and -3 decimals have no nearest value, so both go back to their
        // defaults.
        QTest::newRow("base size not a number") << notANumber << defaults;

        DiagramSettings axes = defaults;
        axes.columnAxis = {7, 7, -1, 2};
        // Axes that are not a permutation of 0 to 3 are replaced by the default order.
        QTest::newRow("no permutation of the axes") << axes << defaults;

        DiagramSettings kinds = defaults;
        kinds.diagramKind = 9;
        kinds.legendColumns = -3;
        kinds.borderWidth = -1;
        DiagramSettings kindsAfter = defaults;
        kindsAfter.borderWidth = -1;
        // An unknown kind and a negative column count revert to defaults, but a border of -1, like
        // border 5, checks no button and is stored unchanged.
        QTest::newRow("kind and columns of no button") << kinds << kindsAfter;

        DiagramSettings flags = defaults;
        flags.drawGrid = 200;
        flags.clockwise = 7;
        flags.innerTicks = 2;
        DiagramSettings flagsAfter = defaults;
        flagsAfter.innerTicks = 1;
        // Flags above 1 go back to their defaults, except innerTicks, which is stored as 1.
        QTest::newRow("flags beyond 1") << flags << flagsAfter;

        DiagramSettings fonts = defaults;
        fonts.legendFont.size = 0;
        fonts.numberFont.size = -2147483647 - 1;
        fonts.axisLabelFont.size = 2147483647;
        fonts.sampleLabelFont.style = -1;
        std::memset(fonts.axisLabelFont.faceName.data(), 'A', fonts.axisLabelFont.faceName.size());
        fonts.gridColor = 0x7F000000;
        // Out-of-range font sizes, an odd style, a face name filling its whole array and a colour
        // with a high byte set all come back unchanged.
        QTest::newRow("fonts and colour") << fonts << fonts;
    }

    void storedValuesNoControlCanShow()
    {
        QFETCH(DiagramSettings, settings);
        QFETCH(DiagramSettings, afterOk);
        m_document->diagramSettings = settings;
        // Pages 0 to 6, one for each of the dialog's seven tabs.
        for (int page = 0; page < 7; ++page) {
            showOn(page);
            click("cancelButton");
            QVERIFY(sameBytes(m_document->diagramSettings, settings));
        }
        QVERIFY(!m_document->modified);

        showOn(TriangleOptionsDialog::TrianglePage);
        click("okButton");
        QVERIFY(sameBytes(m_document->diagramSettings, afterOk));
    }

    void borderOfNoButtonShowsNone()
    {
        m_document->diagramSettings.borderWidth = 5;
        showOn(TriangleOptionsDialog::TrianglePage);
        // Border 5 matches no radio button, so none is checked. A base size of 25 shows as the
        // slider's largest value, 20.
        for (const char *name : {"borderThin", "borderMedium", "borderWide"})
            QVERIFY2(!control<QRadioButton>(name)->isChecked(), name);
        m_document->diagramSettings.baseSize = 25;
        showOn(TriangleOptionsDialog::AdvancedPage);
        QCOMPARE(control<QSlider>("baseSize")->value(), 20);
    }

    void labelFontCharsetReachesTheGridAndSurvivesCancel()
    {
        const DiagramSettings before = m_document->diagramSettings;
        showOn(TriangleOptionsDialog::AxisPage);
        QSignalSpy gridFont(m_dialog.get(), &TriangleOptionsDialog::dataGridFontChanged);
        m_fontAnswer = greekFont();
        // Choosing the axis label font sets the document's data font charset at once and signals
        // the data grid once.
        click("axisLabelFontButton");
        QCOMPARE(m_fontDialogs, 1);
        QCOMPARE(control<QLabel>("axisLabelSample")->text(), QStringLiteral("Liberation Serif 16"));
        QVERIFY(control<QLabel>("axisLabelSample")->font().italic());
        QCOMPARE(m_document->dataSettings.dataFont.charset, 161);
        QCOMPARE(gridFont.count(), 1);
        // Cancel restores the diagram settings, but the data font charset stays at 161.
        click("cancelButton");
        QVERIFY(sameBytes(m_document->diagramSettings, before));
        QCOMPARE(m_document->dataSettings.dataFont.charset, 161);
    }

    void fontButtonsStoreTheChosenFontOnOk()
    {
        showOn(TriangleOptionsDialog::LegendPage);
        m_fontAnswer = greekFont();
        // A 33-character face name is stored cut to 30 characters and ends at faceName[30].
        m_fontAnswer->face = QStringLiteral("A face name of thirty-three chars");
        click("legendFontButton");
        m_fontAnswer.reset();
        m_dialog->findChild<QTabWidget *>()->setCurrentIndex(TriangleOptionsDialog::TicksAndNumbersPage);
        // The legend font choice left the data font charset at 1: only the axis label font reaches
        // the data grid.
        click("numberFontButton"); // cancelled: the number font stays
        QCOMPARE(m_fontDialogs, 2);
        QCOMPARE(m_document->dataSettings.dataFont.charset, 1);
        click("okButton");
        const DiagramSettings &s = m_document->diagramSettings;
        QCOMPARE(s.legendFont.face(), QStringLiteral("A face name of thirty-three ch"));
        QCOMPARE(s.legendFont.faceName[30], '\0');
        QCOMPARE(s.legendFont.size, 16);
        QCOMPARE(s.legendFont.charset, 161);
        QCOMPARE(s.legendFont.color, rgbColor(0, 0, 128));
        QCOMPARE(s.legendFont.style, 4 | 2);
        const DiagramSettings defaults = DiagramSettings::defaults();
        // The cancelled number font still equals the default font byte for byte.
        QVERIFY(std::memcmp(&s.numberFont, &defaults.numberFont, sizeof(FontSpec)) == 0);
    }

    void sampleLabelFontStartsAtArial12()
    {
        // Checked straight after construction, with no prepare and no show.
        QCOMPARE(control<QLabel>("sampleLabelSample")->text(), QStringLiteral("Arial 12"));
    }

    void gridColourFromTheListOrTheColourDialog()
    {
        m_document->diagramSettings.gridColor = rgbColor(127, 127, 127);
        showOn(TriangleOptionsDialog::TrianglePage);
        auto *list = control<QComboBox>("gridColor");
        // List entry 9 stores red, rgbColor(255, 0, 0).
        chooseEntry(list, 9);
        click("applyButton");
        QCOMPARE(m_document->diagramSettings.gridColor, rgbColor(255, 0, 0));
        m_colorAnswer = rgbColor(10, 20, 30);
        // The custom entry asks the colour chooser and stores its answer.
        chooseEntry(list, kCustomColorEntry);
        click("applyButton");
        QCOMPARE(m_document->diagramSettings.gridColor, rgbColor(10, 20, 30));
        // A cancelled colour dialog keeps the colour chosen before, custom or named.
        m_colorAnswer.reset();
        chooseEntry(list, kCustomColorEntry);
        QCOMPARE(list->currentIndex(), kCustomColorEntry);
        click("okButton");
        QCOMPARE(m_document->diagramSettings.gridColor, rgbColor(10, 20, 30));
        // Entry 12 stores blue, rgbColor(0, 0, 255). When the colour dialog is then cancelled from
        // it, the list returns to entry 12 rather than staying on the custom entry.
        showOn(TriangleOptionsDialog::TrianglePage);
        chooseEntry(list, 12);
        chooseEntry(list, kCustomColorEntry);
        QCOMPARE(list->currentIndex(), 12);
        click("okButton");
        QCOMPARE(m_document->diagramSettings.gridColor, rgbColor(0, 0, 255));
    }

    // The focus starts on the first control of the page shown, and Enter presses OK wherever it
    // is, also on a font button (it never opens a font dialog) or in a number combo.
    void enterPressesOkFromTheFirstControlOfEveryPage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QStringList>("others");
        QTest::newRow("Triangle") << int(TriangleOptionsDialog::TrianglePage) << "borderThin"
                                  << QStringList{"sampleLabelFontButton", "gridColor"};
        QTest::newRow("Data") << int(TriangleOptionsDialog::DataPage) << "columnAxis1"
                              << QStringList{"resetToDefaultButton"};
        QTest::newRow("Axis") << int(TriangleOptionsDialog::AxisPage) << "drawAxisLabels"
                              << QStringList{"axisLabelFontButton", "axisDivisions"};
        QTest::newRow("Ticks and Numbers") << int(TriangleOptionsDialog::TicksAndNumbersPage) << "innerTicks"
                                           << QStringList{"numberFontButton", "decimals"};
        QTest::newRow("Legend") << int(TriangleOptionsDialog::LegendPage) << "drawLegend"
                                << QStringList{"legendFontButton", "legendColumns"};
        QTest::newRow("Subtriangle") << int(TriangleOptionsDialog::SubtrianglePage) << "drawClippingLine"
                                     << QStringList{};
        QTest::newRow("Advanced") << int(TriangleOptionsDialog::AdvancedPage) << "copyAsMetafile"
                                  << QStringList{"baseSize"};
    }

    void enterPressesOkFromTheFirstControlOfEveryPage()
    {
        QFETCH(int, page);
        QFETCH(QString, first);
        QFETCH(QStringList, others);
        m_fontAnswer = greekFont();
        const DiagramSettings before = m_document->diagramSettings;
        // The empty first entry means Enter is pressed where the focus starts. Each entry after it
        // first moves the focus to that control.
        others.prepend(QString());
        for (const QString &other : others) {
            // Shown again each time: the focus of the last showing does not carry over.
            showOn(page);
            QVERIFY(m_dialog->focusWidget());
            QCOMPARE(m_dialog->focusWidget()->objectName(), first);
            if (!other.isEmpty())
                control<QWidget>(qPrintable(other))->setFocus();
            // The flag is cleared each time, so every Enter is checked on its own.
            m_document->modified = false;
            QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Return);
            QVERIFY2(!m_dialog->isVisible(), qPrintable(other));
            QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
            QVERIFY(!m_document->modified); // an OK that changes nothing pushes nothing
            // Even with a font answer ready, Enter on a font button never reaches the chooser.
            QCOMPARE(m_fontDialogs, 0);
            QVERIFY(sameBytes(m_document->diagramSettings, before));
        }
        // A choice made, then Enter: stored as OK stores it.
        showOn(TriangleOptionsDialog::TrianglePage);
        // After a change, Enter stores it as OK does: wide border, 3.
        click("borderWide");
        QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Return);
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_document->diagramSettings.borderWidth, 3);
    }

    // Arial, the default face, is not installed here, so each font dialog opens on a substitute.
    // Opening every font dialog, confirming it untouched and pressing OK keeps every stored font
    // byte for byte: face, size, style, charset and colour.
    void untouchedFontDialogsKeepTheStoredFonts_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("button");
        QTest::newRow("Sample labels font") << int(TriangleOptionsDialog::TrianglePage) << "sampleLabelFontButton";
        QTest::newRow("Label font") << int(TriangleOptionsDialog::AxisPage) << "axisLabelFontButton";
        QTest::newRow("Number font") << int(TriangleOptionsDialog::TicksAndNumbersPage) << "numberFontButton";
        QTest::newRow("Legend font") << int(TriangleOptionsDialog::LegendPage) << "legendFontButton";
    }

    void untouchedFontDialogsKeepTheStoredFonts()
    {
        QFETCH(int, page);
        QFETCH(QString, button);
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Arial")));
        DiagramSettings settings = DiagramSettings::defaults();
        settings.legendFont = FontSpec::make("Arial", 11);
        settings.legendFont.style = 8;
        settings.numberFont.style = 4 | 2;
        settings.numberFont.color = rgbColor(200, 0, 0);
        settings.axisLabelFont.charset = 0;
        settings.sampleLabelFont.size = 72;
        m_document->diagramSettings = settings;
        // The program's own font dialog, answered with Enter once it is up.
        TriangleOptionsDialog dialog(m_copySettings, nullptr, {chooseScalableFont, chooseColorInDialog});
        dialog.prepare(*m_document, page);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int answered = 0;
        // The font dialog is modal, so clicking its button blocks inside the dialog's own event
        // loop. This zero-delay timer fires inside that loop and presses Return there. The counter
        // proves that a font dialog was reached.
        QTimer::singleShot(0, this, [&answered] {
            auto *fontDialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            QVERIFY(fontDialog);
            ++answered;
            QTest::keyClick(fontDialog->focusWidget() ? fontDialog->focusWidget() : fontDialog, Qt::Key_Return);
        });
        // If a font dialog is still up after 5 seconds, it is rejected, so the test fails instead
        // of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (auto *fontDialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget()))
                fontDialog->reject();
        });
        guard.start(5000);
        test::click(test::controlOf<QPushButton>(&dialog, qPrintable(button)));
        QCOMPARE(answered, 1);
        test::click(test::controlOf<QPushButton>(&dialog, "okButton"));
        QVERIFY(!dialog.isVisible());
        // Confirming the substitute font the dialog opened on still stores the original fonts byte
        // for byte.
        QVERIFY(sameBytes(m_document->diagramSettings, settings));
        QCOMPARE(m_document->dataSettings.dataFont.charset, DataSettings::defaults().dataFont.charset);
    }

    void opensOnTheNamedPageOrTheLastShown()
    {
        auto *pages = m_dialog->findChild<QTabWidget *>();
        QCOMPARE(pages->count(), 7);
        const QStringList titles = {"Triangle", "Data", "Axis", "Ticks and Numbers", "Legend", "Subtriangle",
                                    "Advanced"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(pages->tabText(i), titles[i]);
        showOn(TriangleOptionsDialog::LegendPage);
        QCOMPARE(pages->currentIndex(), int(TriangleOptionsDialog::LegendPage));
        // The Subtriangle tab is clicked with the mouse. After OK, LastShown reopens the dialog on
        // that tab and not on the Legend page it was last prepared with.
        QTest::mouseClick(pages->tabBar(), Qt::LeftButton, {},
                          pages->tabBar()->tabRect(TriangleOptionsDialog::SubtrianglePage).center());
        click("okButton");
        showOn(TriangleOptionsDialog::LastShown);
        QCOMPARE(pages->currentIndex(), int(TriangleOptionsDialog::SubtrianglePage));
    }

    void everyPageShowsItsTextsWhole()
    {
        m_document->dataSettings.setPrecision(4);
        auto *pages = m_dialog->findChild<QTabWidget *>();
        const QString grabs = qEnvironmentVariable("QUARVEL_GRAB_DIR");
        for (int page = 0; page < pages->count(); ++page) {
            showOn(page);
            QWidget *shown = pages->currentWidget();
            for (int tab = 0; tab < pages->count(); ++tab)
                QVERIFY2(pages->tabBar()->tabRect(tab).right() < pages->tabBar()->width(),
                         qPrintable(pages->tabText(tab)));
            for (QWidget *widget : shown->findChildren<QWidget *>()) {
                if (!widget->isVisibleTo(shown))
                    continue;
                // Each visible label and button must be at least as wide as its size hint and as
                // tall as its minimum size hint. A failure names the page, the object and its
                // text.
                if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget))
                    QVERIFY2(widget->width() >= widget->sizeHint().width()
                                 && widget->height() >= widget->minimumSizeHint().height(),
                             qPrintable(pages->tabText(page) + QLatin1Char('/') + widget->objectName()
                                        + QLatin1Char(' ') + widget->property("text").toString()));
            }
            // Only when the environment names a folder is each page saved there as an image,
            // options-0.png to options-6.png.
            if (!grabs.isEmpty())
                m_dialog->grab().save(QDir(grabs).filePath(QStringLiteral("options-%1.png").arg(page)));
            click("cancelButton");
        }
    }
};

// QTEST_MAIN runs every private slot in order, with init before each test and cleanup after it.
QTEST_MAIN(TriangleOptionsDialogTest)
#include "triangle_options_dialog_test.moc"
