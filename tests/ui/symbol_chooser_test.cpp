/*
 * Drives the symbol chooser dialog the way a user would, with clicks and keys on its child widgets
 * found by object name, and then does the caller's part: applying the returned choice to a
 * document as one undoable command. Each test fills a three-group document, loads one group into
 * the chooser, shows it and waits until it is exposed before sending any input. The tests check
 * which of symbol, size, face and opacity reach the document under each check-box setting and
 * after Cancel, a double click, Enter, a modal run, and how the dialog fits a small screen.
 */
#include "ui/symbol_chooser.h"

#include "core/document.h"
#include "files/field_values.h"
#include "ui/symbol_list.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <cstring>

using namespace quarvel;

namespace {

// What the caller does with the chooser's answer: one command on the document.
void applyChoice(const SymbolChooser &chooser, Document &document, int group)
{
    // QVERIFY returns only from this helper, so a missing choice fails the test without ever
    // dereferencing an empty optional below.
    QVERIFY(chooser.choice());
    // The whole choice goes through this single command; opacityIsStoredWithTheSymbol counts it as
    // one history step and undoes opacity and symbol together.
    undoable::chooseSymbol(document, group, *chooser.choice());
}

// Three groups, every one at the defaults: symbol 109, size 12.
void fillThreeGroups(Document &document)
{
    // Each row is its own group, named in column 1, with parts 10, 20 and 70 in columns 2 to 4;
    // they sum to 100.
    const QStringList names{"Basalt", "Granite", "Shale"};
    for (int r = 0; r < 3; ++r) {
        document.table.setCell(r + 1, 1, names[r]);
        document.table.setCell(r + 1, 2, QStringLiteral("10"));
        document.table.setCell(r + 1, 3, QStringLiteral("20"));
        document.table.setCell(r + 1, 4, QStringLiteral("70"));
    }
    // Runs once all cells are set; the tests then read and write groupList.group(0) to group(2).
    document.updateTriangle();
}

// Pointers to the chooser's named children, looked up once in the constructor. They are owned by
// the chooser and valid only while it lives, and any one is null when its object name is not
// found.
struct Controls
{
    explicit Controls(SymbolChooser &chooser)
        : faces(chooser.findChild<QComboBox *>("symbolFontList")),
          baseFontOnly(chooser.findChild<QCheckBox *>("baseFontOnly")),
          sizeForGroupOnly(chooser.findChild<QCheckBox *>("sizeForGroupOnly")),
          symbols(chooser.findChild<SymbolList *>("symbolList")),
          size(chooser.findChild<QSlider *>("symbolSize")),
          sizeText(chooser.findChild<QLabel *>("symbolSizeText")),
          symbolBox(chooser.findChild<QGroupBox *>("symbolBox")),
          sizeBox(chooser.findChild<QGroupBox *>("symbolSizeBox")),
          ok(chooser.findChild<QPushButton *>("okButton")),
          cancel(chooser.findChild<QPushButton *>("cancelButton"))
    {
    }
    // True only when all ten lookups succeeded; only the first test checks it, and the others
    // dereference the pointers directly.
    bool complete() const
    {
        return faces && baseFontOnly && sizeForGroupOnly && symbols && size && sizeText && symbolBox && sizeBox && ok
            && cancel;
    }
    QComboBox *faces;
    QCheckBox *baseFontOnly;
    QCheckBox *sizeForGroupOnly;
    SymbolList *symbols;
    QSlider *size;
    QLabel *sizeText;
    QGroupBox *symbolBox;
    QGroupBox *sizeBox;
    QPushButton *ok;
    QPushButton *cancel;
};

void clickEntry(SymbolList *list, int entry)
{
    // entryRect is taken in the list's own coordinates, which are the coordinates mouseClick
    // expects for this widget.
    QTest::mouseClick(list, Qt::LeftButton, {}, list->entryRect(entry).center());
}

// Moves the slider with the arrow keys, as a user does.
void slideTo(QSlider *slider, int value)
{
    // Each arrow press moves the slider by its step until the value equals the target, so the
    // target must lie within the 4 to 48 range.
    slider->setFocus();
    while (slider->value() < value)
        QTest::keyClick(slider, Qt::Key_Right);
    while (slider->value() > value)
        QTest::keyClick(slider, Qt::Key_Left);
}

// Opens the drop-down list and clicks the face.
void chooseFace(QComboBox *faces, const QString &face)
{
    const int index = faces->findText(face);
    // findText matches the whole text; a face missing from the list fails here, with the face's
    // name in the message.
    QVERIFY2(index >= 0, qPrintable(face));
    faces->showPopup();
    QAbstractItemView *view = faces->view();
    // Scrolls first so the item's rectangle lies inside the viewport before the click lands on it.
    view->scrollTo(view->model()->index(index, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(index, 0)).center());
    // The popup closes after the click has been handled, so QTRY_VERIFY polls until it is gone.
    QTRY_VERIFY(!view->isVisible());
    // Confirms the click selected the face rather than only closing the list.
    QCOMPARE(faces->currentText(), face);
}

void toggle(QCheckBox *box)
{
    // Focus first, so Space reaches the box as it would from the keyboard; each call flips the
    // checked state.
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
}

} // namespace

// QTest runs these private slots one after another, in the order they are declared.
class SymbolChooserTest : public QObject
{
    Q_OBJECT
private slots:
    void showingLoadsTheGroupAndTheFont();
    void okAppliesSymbolSizeAndFont_data();
    void okAppliesSymbolSizeAndFont();
    void cancelChangesNothing();
    void doubleClickTakesTheSymbolOnly();
    void baseFontOnlyHidesTheSymbolAndSize();
    void keepsCheckBoxesButReloadsTheDocument();
    void faceThatIsNotInstalledStaysChosen();
    void symbolOutsideTheListIsKept();
    void chooseForRunsModally();
    void enterPressesOk();
    void fitsASmallLaptopScreen();
    void opacityIsStoredWithTheSymbol();
};

void SymbolChooserTest::showingLoadsTheGroupAndTheFont()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    // 30 differs from the default 12, so the slider and its label show the group's own size.
    document.groupList.group(1).symbolSize = 30;
    SymbolChooser chooser;
    Controls c(chooser);
    QVERIFY(c.complete());
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Symbols"));
    QCOMPARE(c.baseFontOnly->text(), QStringLiteral("Change base font only"));
    QCOMPARE(c.sizeForGroupOnly->text(), QStringLiteral("Each point can have a diferent size"));
    QCOMPARE(c.size->minimum(), 4);
    QCOMPARE(c.size->maximum(), 48);

    chooser.load(document, 1);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // The new document's "WingDings" is the listed "Wingdings", even where it is not installed.
    QCOMPARE(c.faces->currentText().toLower(), QStringLiteral("wingdings"));
    QCOMPARE(c.symbols->face(), c.faces->currentText());
    // Entry numbers run 31 below the symbol code: entry 78 is symbol 109, entry 0 is 31, entry 117
    // is 148.
    QCOMPARE(c.symbols->currentEntry(), 78);
    QCOMPARE(c.size->value(), 30);
    QCOMPARE(c.sizeText->text(), QStringLiteral("30"));
    QVERIFY(!c.baseFontOnly->isChecked() && !c.sizeForGroupOnly->isChecked());
    // Installed faces are offered too.
    QVERIFY(c.faces->findText(QStringLiteral("DejaVu Sans")) >= 0);
}

void SymbolChooserTest::okAppliesSymbolSizeAndFont_data()
{
    QTest::addColumn<bool>("baseFontOnly");
    QTest::addColumn<bool>("sizeForGroupOnly");
    QTest::addColumn<int>("symbol");          // of the chosen group afterwards
    QTest::addColumn<QList<int>>("sizes");    // of every group afterwards
    // Size-for-group-only gives the new size 20 to group 1 alone; base-font-only keeps symbol 109
    // and every size at 12.
    QTest::newRow("size for every group") << false << false << 31 << QList<int>{20, 20, 20};
    QTest::newRow("size for this group only") << false << true << 31 << QList<int>{12, 20, 12};
    QTest::newRow("base font only") << true << false << 109 << QList<int>{12, 12, 12};
    QTest::newRow("base font only, sizes apart") << true << true << 109 << QList<int>{12, 12, 12};
}

void SymbolChooserTest::okAppliesSymbolSizeAndFont()
{
    QFETCH(bool, baseFontOnly);
    QFETCH(bool, sizeForGroupOnly);
    QFETCH(int, symbol);
    QFETCH(QList<int>, sizes);
    Document document(UserLocale::point());
    fillThreeGroups(document);
    // A style other than 0, so the check below proves that OK resets it.
    document.diagramSettings.symbolFont.style = 9;
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 1);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    clickEntry(c.symbols, 0);
    QCOMPARE(c.symbols->currentEntry(), 0);
    // The label follows the slider while it moves, before OK is pressed.
    slideTo(c.size, 20);
    QCOMPARE(c.sizeText->text(), QStringLiteral("20"));
    chooseFace(c.faces, QStringLiteral("DejaVu Sans"));
    if (baseFontOnly)
        toggle(c.baseFontOnly);
    if (sizeForGroupOnly)
        toggle(c.sizeForGroupOnly);
    QCOMPARE(c.baseFontOnly->isChecked(), baseFontOnly);
    QCOMPARE(c.sizeForGroupOnly->isChecked(), sizeForGroupOnly);
    // OK hides the dialog and sets the result to Accepted; the document changes only in
    // applyChoice.
    QTest::mouseClick(c.ok, Qt::LeftButton);

    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    applyChoice(chooser, document, 1);
    const FontSpec &font = document.diagramSettings.symbolFont;
    QCOMPARE(font.face(), QStringLiteral("DejaVu Sans"));
    // The font takes the slider's 20 in every row, including the base-font-only ones, where group
    // sizes stay 12.
    QCOMPARE(font.size, 20);
    QCOMPARE(font.style, 0);
    QCOMPARE(document.groupList.group(1).symbol, symbol);
    QCOMPARE(document.groupList.group(0).symbol, 109);
    QCOMPARE(document.groupList.group(2).symbol, 109);
    for (int g = 0; g < 3; ++g)
        QCOMPARE(document.groupList.group(g).symbolSize, sizes[g]);
}

void SymbolChooserTest::cancelChangesNothing()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    // A copy taken before any input, compared byte for byte after Cancel.
    const DiagramSettings before = document.diagramSettings;
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    clickEntry(c.symbols, 5);
    slideTo(c.size, 40);
    chooseFace(c.faces, QStringLiteral("DejaVu Sans"));
    QTest::mouseClick(c.cancel, Qt::LeftButton);
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
    // A rejected dialog offers no choice, so a caller has nothing to apply.
    QVERIFY(!chooser.choice());
    QVERIFY(std::memcmp(&before, &document.diagramSettings, sizeof before) == 0);
    for (int g = 0; g < 3; ++g) {
        QCOMPARE(document.groupList.group(g).symbol, 109);
        QCOMPARE(document.groupList.group(g).symbolSize, 12);
    }
}

void SymbolChooserTest::doubleClickTakesTheSymbolOnly()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 2);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    slideTo(c.size, 33);
    chooseFace(c.faces, QStringLiteral("DejaVu Sans"));
    // Entry 117 is symbol 148; the double click accepts it but drops the slider's 33 and the
    // chosen face.
    QTest::mouseDClick(c.symbols, Qt::LeftButton, {}, c.symbols->entryRect(117).center());
    QVERIFY(!chooser.isVisible());
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    applyChoice(chooser, document, 2);
    QCOMPARE(document.groupList.group(2).symbol, 148);
    QCOMPARE(document.groupList.group(2).symbolSize, 12);
    QCOMPARE(document.groupList.group(0).symbol, 109);
    QCOMPARE(document.diagramSettings.symbolFont.face(), QStringLiteral("WingDings"));
    QCOMPARE(document.diagramSettings.symbolFont.size, 9);
}

void SymbolChooserTest::baseFontOnlyHidesTheSymbolAndSize()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(c.symbolBox->isVisible() && c.sizeBox->isVisible());
    toggle(c.baseFontOnly);
    // Base-font-only hides both the symbol and size boxes, while the face list and OK stay
    // visible.
    QVERIFY(!c.symbolBox->isVisible() && !c.sizeBox->isVisible());
    QVERIFY(c.faces->isVisible() && c.ok->isVisible());
    toggle(c.baseFontOnly);
    QVERIFY(c.symbolBox->isVisible() && c.sizeBox->isVisible());
}

void SymbolChooserTest::keepsCheckBoxesButReloadsTheDocument()
{
    Document first(UserLocale::point());
    fillThreeGroups(first);
    Document second(UserLocale::point());
    fillThreeGroups(second);
    setFaceName(second.diagramSettings.symbolFont, "DejaVu Sans");
    second.groupList.group(0).symbol = 40;
    second.groupList.group(0).symbolSize = 7;

    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(first, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // Check-box state is expected to survive Cancel and a later load; the slider's 25 is not.
    toggle(c.sizeForGroupOnly);
    slideTo(c.size, 25);
    QTest::mouseClick(c.cancel, Qt::LeftButton);

    chooser.load(second, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QVERIFY(c.sizeForGroupOnly->isChecked());
    QCOMPARE(c.faces->currentText(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(c.symbols->face(), QStringLiteral("DejaVu Sans"));
    // Symbol 40 is entry 9 (40 − 31), taken from the second document.
    QCOMPARE(c.symbols->currentEntry(), 9);
    QCOMPARE(c.size->value(), 7);
    QTest::mouseClick(c.ok, Qt::LeftButton);
    applyChoice(chooser, second, 0);
    // Size-for-group-only is still checked from the first showing, so only group 0 takes 7.
    QCOMPARE(second.groupList.group(0).symbolSize, 7);
    QCOMPARE(second.groupList.group(1).symbolSize, 12);
}

void SymbolChooserTest::faceThatIsNotInstalledStaysChosen()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    setFaceName(document.diagramSettings.symbolFont, "Nowhere Dings");
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // A face that is not installed still shows as the current text and is written back on OK.
    QCOMPARE(c.faces->currentText(), QStringLiteral("Nowhere Dings"));
    QTest::mouseClick(c.ok, Qt::LeftButton);
    applyChoice(chooser, document, 0);
    QCOMPARE(document.diagramSettings.symbolFont.face(), QStringLiteral("Nowhere Dings"));
}

void SymbolChooserTest::symbolOutsideTheListIsKept()
{
    // A damaged file can give a group a code the list does not hold.
    Document document(UserLocale::point());
    fillThreeGroups(document);
    // 7 lies below 31, the first entry's code, so no entry is selected (-1) and OK keeps 7.
    document.groupList.group(0).symbol = 7;
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    QCOMPARE(c.symbols->currentEntry(), -1);
    QTest::mouseClick(c.ok, Qt::LeftButton);
    applyChoice(chooser, document, 0);
    QCOMPARE(document.groupList.group(0).symbol, 7);
}

void SymbolChooserTest::chooseForRunsModally()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    SymbolChooser chooser;
    Controls c(chooser);
    // A zero-delay timer fires once chooseFor's own event loop is running, so the lambda drives
    // the dialog from inside that loop.
    QTimer::singleShot(0, &chooser, [&] {
        QVERIFY(chooser.isModal() || chooser.isVisible());
        clickEntry(c.symbols, 1);
        QTest::mouseClick(c.ok, Qt::LeftButton);
    });
    // Entry 1 is symbol 32; chooseFor returns the choice, or an empty optional after Cancel.
    const std::optional<undoable::SymbolChoice> chosen = chooser.chooseFor(document, 0);
    QVERIFY(chosen);
    QCOMPARE(chosen->symbol, std::optional<std::int32_t>(32));

    QTimer::singleShot(0, &chooser, [&] { QTest::mouseClick(c.cancel, Qt::LeftButton); });
    QVERIFY(!chooser.chooseFor(document, 0));
}

// OK is the default button: Enter in the symbol list, on the slider or on a check box applies the
// choice as OK does. Every showing starts in the symbol list, whatever had the focus before.
void SymbolChooserTest::enterPressesOk()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    SymbolChooser chooser;
    Controls c(chooser);
    const auto focused = [&chooser] { return chooser.focusWidget(); };
    for (QWidget *pressedOn : std::initializer_list<QWidget *>{c.symbols, c.size, c.sizeForGroupOnly}) {
        chooser.load(document, 0);
        chooser.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chooser));
        // Focus starts in the symbol list on every showing, even after the previous loop pressed
        // Return on the slider or a check box.
        QCOMPARE(focused(), static_cast<QWidget *>(c.symbols));
        clickEntry(c.symbols, 2);
        pressedOn->setFocus();
        // Return goes to whichever widget holds the focus, and the default OK button takes it.
        QTest::keyClick(focused(), Qt::Key_Return);
        QVERIFY(!chooser.isVisible());
        QCOMPARE(chooser.result(), int(QDialog::Accepted));
        applyChoice(chooser, document, 0);
        QCOMPARE(document.groupList.group(0).symbol, 33);
        // Puts back 109 so that the next pass's 33 comes from that pass's own click.
        document.groupList.group(0).symbol = 109;
    }
}

// A 1366 x 768 screen less a 40-pixel panel leaves 728 pixels, of which the title bar takes about
// 30: the whole dialog, every control of it visible, must fit there.
void SymbolChooserTest::fitsASmallLaptopScreen()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    SymbolChooser chooser;
    Controls c(chooser);
    chooser.load(document, 0);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    // 768 − 40 − 30 leaves at most 698 pixels of height.
    QVERIFY2(chooser.height() <= 768 - 40 - 30, qPrintable(QString::number(chooser.height())));
    QVERIFY2(chooser.width() <= 1366, qPrintable(QString::number(chooser.width())));
    // When the environment variable names a folder, a picture of the dialog is saved there for
    // viewing.
    if (const QString folder = qEnvironmentVariable("QUARVEL_UI_GRABS"); !folder.isEmpty())
        QVERIFY(chooser.grab().save(folder + QStringLiteral("/symbol_chooser.png")));
    for (QWidget *control : std::initializer_list<QWidget *>{c.faces, c.symbols, c.size, c.ok, c.cancel}) {
        QVERIFY(control->isVisible());
        // Each control's rectangle, mapped into the chooser's coordinates, must lie wholly inside
        // the dialog.
        QVERIFY(chooser.rect().contains(QRect(control->mapTo(&chooser, QPoint(0, 0)), control->size())));
    }
}

// QTEST_MAIN supplies main and runs the slots; the .moc include is needed because the Q_OBJECT
// class lives in this .cpp.
QTEST_MAIN(SymbolChooserTest)
#include "symbol_chooser_test.moc"

// The opacity shows the group's own and is stored in the same step as the symbol, by OK and by a
// double click alike.
void SymbolChooserTest::opacityIsStoredWithTheSymbol()
{
    Document document(UserLocale::point());
    fillThreeGroups(document);
    document.groupList.group(0).opacity = 60;
    SymbolChooser chooser;
    Controls c(chooser);
    auto *opacity = chooser.findChild<QSpinBox *>("opacity");
    QVERIFY(opacity);
    chooser.load(document, 0);
    // load sets the opacity box even before show; group 1 was never changed, so it shows 100.
    QCOMPARE(opacity->value(), 60);
    chooser.load(document, 1);
    QCOMPARE(opacity->value(), 100);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));

    // Ctrl+A selects the box's text and Backspace clears it, so the typed digits replace the old
    // value rather than adding to it.
    const auto typeOpacity = [opacity](const QString &text) {
        opacity->setFocus();
        QTest::keyClick(opacity, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(opacity, Qt::Key_Backspace);
        QTest::keyClicks(opacity, text);
    };
    typeOpacity(QStringLiteral("40"));
    clickEntry(c.symbols, 3);
    QTest::mouseClick(c.ok, Qt::LeftButton);
    applyChoice(chooser, document, 1);
    QCOMPARE(document.groupList.group(1).opacity, 40);
    QCOMPARE(document.groupList.group(1).symbol, 34);
    // Opacity and symbol are stored in one step, so a single undo restores 100 and 109 together.
    QCOMPARE(document.history.count(), 1);
    document.history.undo();
    QCOMPARE(document.groupList.group(1).opacity, 100);
    QCOMPARE(document.groupList.group(1).symbol, 109);

    // A double click takes the opacity set before it; more than 100 cannot be typed.
    chooser.load(document, 2);
    chooser.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chooser));
    typeOpacity(QStringLiteral("250"));
    // The spin box keeps its value at or below its maximum of 100, whatever is typed.
    QVERIFY(opacity->value() <= 100);
    typeOpacity(QStringLiteral("15"));
    // Entry 2 is symbol 33; the double click takes the 15 typed just before it.
    QTest::mouseDClick(c.symbols, Qt::LeftButton, {}, c.symbols->entryRect(2).center());
    applyChoice(chooser, document, 2);
    QCOMPARE(document.groupList.group(2).opacity, 15);
    // Group 0 keeps the 60 set at the start; only the chosen group's opacity changes.
    QCOMPARE(document.groupList.group(0).opacity, 60);
}
