/*
 * Qt Test suite for the option-dialog controls: the ColorList colour combo and the drawing of its
 * entries, the checking of typed numbers against a NumberRule, the copying of a ChosenFont into
 * and out of a FontSpec, and the font dialog that chooseScalableFont opens. Each _data slot fills
 * rows that the slot of the same name reads with QFETCH. Because chooseScalableFont blocks in the
 * dialog's modal loop, the dialog tests queue a zero-delay timer that runs inside that loop, then
 * inspect and answer the dialog. A five-second guard closes any modal widget still open, so a
 * failed step ends the call instead of hanging the run.
 */
#include "ui/color_list.h"

#include "ui/font_choice.h"
#include "ui/number_combo.h"
#include "options_test_support.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontDialog>
#include <QPointer>
#include <QTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <cstring>

using namespace quarvel;

// Every private slot is run as a test by QTEST_MAIN.
class OptionControlsTest : public QObject
{
    Q_OBJECT

private slots:
    // A stored colour selects the entry whose colour matches it exactly. Any other value falls to
    // the custom entry, such as 127,127,127, which is one off the gray of entry 7, or red with the
    // high byte 0x01 set.
    void storedColourSelectsItsEntry_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("entry");
        QTest::newRow("red") << rgbColor(255, 0, 0) << 9;
        QTest::newRow("gray") << rgbColor(128, 128, 128) << 7;
        QTest::newRow("almost gray") << rgbColor(127, 127, 127) << kCustomColorEntry;
        QTest::newRow("high byte set") << (0x01000000 | rgbColor(255, 0, 0)) << kCustomColorEntry;
    }

    void storedColourSelectsItsEntry()
    {
        QFETCH(int, color);
        QFETCH(int, entry);
        // setColor is a programmatic change, so the spy must stay at zero. color() gives back the
        // exact stored value even on the custom entry, high byte included.
        ColorList list;
        QSignalSpy chosen(&list, &ColorList::colorChosen);
        list.setColor(color);
        QCOMPARE(list.currentIndex(), entry);
        QCOMPARE(list.color(), color);
        QCOMPARE(chosen.count(), 0);
    }

    void userChoiceGivesTheEntrysColour()
    {
        std::optional<ColorRef> answer;
        int asked = 0;
        ColorRef startedAt = -1;
        ColorList list;
        // The stub chooser counts its calls and records the colour it was opened with. It returns
        // answer, which is still empty at this point.
        list.setCustomColorChooser([&](QWidget *, ColorRef initial) {
            ++asked;
            startedAt = initial;
            return answer;
        });
        list.setColor(rgbColor(1, 2, 3));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // The spy is made after setColor, so only the user choices below are counted.
        QSignalSpy chosen(&list, &ColorList::colorChosen);

        // Entry 12 yields 0,0,255 directly, without asking the custom chooser.
        test::chooseEntry(&list, 12);
        QCOMPARE(list.color(), rgbColor(0, 0, 255));
        QCOMPARE(asked, 0);
        answer = rgbColor(4, 5, 6);
        test::chooseEntry(&list, kCustomColorEntry);
        QCOMPARE(list.color(), rgbColor(4, 5, 6));
        // The chooser opens on the current colour, the blue just chosen, not on the 1,2,3 set
        // first.
        QCOMPARE(startedAt, rgbColor(0, 0, 255));
        QCOMPARE(asked, 1);
        QCOMPARE(chosen.count(), 2);
    }

    // A cancelled colour dialog chooses nothing: the list keeps the colour it held (custom or
    // named) and shows its entry again, without announcing a choice.
    void aCancelledCustomColourKeepsTheColour_data()
    {
        QTest::addColumn<int>("color");
        QTest::newRow("custom") << rgbColor(1, 2, 3);
        QTest::newRow("named") << rgbColor(0, 0, 255);
    }

    void aCancelledCustomColourKeepsTheColour()
    {
        QFETCH(int, color);
        int asked = 0;
        ColorList list;
        list.setCustomColorChooser([&](QWidget *, ColorRef) -> std::optional<ColorRef> {
            ++asked;
            return std::nullopt;
        });
        list.setColor(color);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QSignalSpy chosen(&list, &ColorList::colorChosen);
        // The stub returns nullopt, standing for a cancelled dialog.
        test::chooseEntry(&list, kCustomColorEntry);
        QCOMPARE(asked, 1);
        QCOMPARE(list.color(), color);
        QCOMPARE(list.currentIndex(), indexOfColor(color));
        QCOMPARE(chosen.count(), 0);
    }

    // The green fill tells untouched pixels from drawn ones. Pixel 8,8 lies in the swatch, and the
    // two far corners must be silver ground, so the whole rect gets painted. The custom entry's
    // swatch is white.
    void entriesAreDrawnWithSwatchAndName()
    {
        const QColor silver(192, 192, 192);
        for (int entry : {0, 9, 15, kCustomColorEntry}) {
            QImage image(120, 18, QImage::Format_RGB32);
            image.fill(Qt::green);
            {
                QPainter painter(&image);
                drawColorEntry(painter, image.rect(), entry);
            }
            const ColorRef value = entry == kCustomColorEntry ? rgbColor(255, 255, 255) : colorOfIndex(entry);
            QCOMPARE(image.pixelColor(8, 8), QColor(redOf(value), greenOf(value), blueOf(value)));
            QCOMPARE(image.pixelColor(1, 1), silver);
            QCOMPARE(image.pixelColor(119, 17), silver);
            // The name stands right of the swatch: some pixel there is not ground.
            bool written = false;
            // The name is searched for in columns 20 to 69 and rows 2 to 15. Any non-silver pixel
            // there counts as text, and the entry's name is the failure message.
            for (int x = 20; x < 70 && !written; ++x) {
                for (int y = 2; y < 16 && !written; ++y)
                    written = image.pixelColor(x, y) != silver;
            }
            QVERIFY2(written, colorEntryName(entry));
        }
    }

    // With the rule 1 to 6, an in-range text comes back unchanged. Whole numbers outside the range
    // give the below or above message. Anything that is not an int (letters, empty, a fraction, or
    // a value past int) gives the bad message.
    void numberTextsAreCheckedAgainstTheirRule_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("checked");
        QTest::newRow("in range") << "3" << "3";
        QTest::newRow("low end") << "1" << "1";
        QTest::newRow("above") << "7" << "top";
        QTest::newRow("below") << "0" << "bottom";
        QTest::newRow("negative") << "-4" << "bottom";
        QTest::newRow("letters") << "x" << "bad";
        QTest::newRow("empty") << "" << "bad";
        QTest::newRow("fraction") << "2.5" << "bad";
        QTest::newRow("beyond int") << "99999999999" << "bad";
    }

    void numberTextsAreCheckedAgainstTheirRule()
    {
        QFETCH(QString, text);
        QFETCH(QString, checked);
        // The fields run as minimum, maximum, below text, above text and bad text; for example,
        // "0" yields "bottom" and "7" yields "top".
        const NumberRule rule{1, 6, QStringLiteral("bottom"), QStringLiteral("top"), QStringLiteral("bad")};
        QCOMPARE(checkedNumberText(text, rule), checked);
    }

    // Storing sets the face, the size, the charset and the colour. The two set style flags become
    // bits 8 and 2, and chosenFontOf reads the same ChosenFont back.
    void chosenFontsStoreTheirFields()
    {
        FontSpec font = FontSpec::make("Arial", 9);
        font.faceName[20] = 'z'; // behind the terminator: travels as it is
        ChosenFont chosen;
        chosen.face = QStringLiteral("Symbol");
        chosen.size = 11;
        chosen.charset = 2;
        chosen.color = rgbColor(1, 2, 3);
        chosen.styles = {true, false, true, false};
        storeChosenFont(font, chosen);
        QCOMPARE(font.face(), QStringLiteral("Symbol"));
        // Only the face string and its terminator are written, so the byte at index 20 is
        // untouched.
        QCOMPARE(font.faceName[20], 'z');
        QCOMPARE(font.style, 8 | 2);
        QCOMPARE(chosenFontOf(font), chosen);
    }

    // A choice that changes nothing writes nothing: bytes the dialogs cannot show (style bits
    // above the four styles, a face that fills its whole field) stay as they were stored.
    void anUnchangedChoiceKeepsTheStoredBytes_data()
    {
        QTest::addColumn<QByteArray>("face");
        QTest::addColumn<int>("style");
        QTest::newRow("style bits above the styles") << QByteArray("Arial") << (256 | 8 | 1);
        QTest::newRow("face without a terminator") << QByteArray(31, 'w') << 4;
    }

    void anUnchangedChoiceKeepsTheStoredBytes()
    {
        QFETCH(QByteArray, face);
        QFETCH(int, style);
        FontSpec font = FontSpec::make("", 13);
        // At most 31 bytes are copied. The second row fills all 31 with no terminator among them.
        std::memcpy(font.faceName.data(), face.constData(), std::min<std::size_t>(face.size(), 31));
        font.style = static_cast<std::int16_t>(style);
        font.charset = 238;
        font.color = rgbColor(9, 8, 7);
        font.padding = {5, 6};
        const FontSpec stored = font;
        storeChosenFont(font, chosenFontOf(font));
        // The whole struct is compared byte by byte, padding included, so any write at all would
        // show.
        QVERIFY(std::memcmp(&font, &stored, sizeof font) == 0);
        // Another size alone changes the size alone.
        ChosenFont bigger = chosenFontOf(font);
        bigger.size = 20;
        storeChosenFont(font, bigger);
        QCOMPARE(font.size, 20);
        // With the size put back, the struct must again match byte for byte, which proves the size
        // was the only change.
        font.size = stored.size;
        QVERIFY(std::memcmp(&font, &stored, sizeof font) == 0);
    }

    // Arial, every document's default face, is not installed here: the font dialog opens on a
    // substitute. Confirming it without a change (Enter presses its OK) must give back the font
    // as stored; a change made in the dialog comes back alone.
    void anUntouchedFontDialogGivesBackTheStoredFont_data()
    {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("tickUnderline");
        QTest::newRow("Arial 11 bold") << "Arial" << 11 << true << false;
        QTest::newRow("Arial 72") << "Arial" << 72 << false << false;
        QTest::newRow("installed face") << "Liberation Serif" << 12 << false << false;
        QTest::newRow("Arial 11 bold, underline ticked") << "Arial" << 11 << true << true;
    }

    void anUntouchedFontDialogGivesBackTheStoredFont()
    {
        QFETCH(QString, face);
        QFETCH(int, size);
        QFETCH(bool, bold);
        QFETCH(bool, tickUnderline);
        // The row cases rely on Arial being absent, so the dialog has to open on a substitute
        // face.
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Arial")));
        ChosenFont initial;
        initial.face = face;
        initial.size = size;
        initial.charset = 0;
        initial.color = rgbColor(1, 2, 3);
        initial.styles.bold = bold;
        bool answered = false;
        // This runs once the modal loop of the dialog has started, because chooseScalableFont does
        // not return until the dialog closes.
        QTimer::singleShot(0, [&] {
            QPointer<QFontDialog> dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            if (tickUnderline) {
                for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
                    // The mnemonic ampersand is removed before the label is compared.
                    if (box->text().remove(QLatin1Char('&')) == QStringLiteral("Underline"))
                        test::click(box);
                }
            }
            answered = true;
            // Return goes to the focused widget when there is one, so the default OK button takes
            // it.
            QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog.data(), Qt::Key_Return);
        });
        // If the dialog is still open after five seconds, it is closed, the call returns and the
        // checks below fail instead of hanging.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        guard.start(5000);
        const std::optional<ChosenFont> chosen = chooseScalableFont(nullptr, initial);
        QVERIFY(answered);
        QVERIFY(chosen);
        ChosenFont expected = initial;
        // Only the underline tick may differ from what was stored.
        expected.styles.underline = tickUnderline;
        QCOMPARE(chosen->face, expected.face);
        QCOMPARE(chosen->size, expected.size);
        QCOMPARE(int(chosen->charset), int(expected.charset));
        QCOMPARE(chosen->color, expected.color);
        QCOMPARE(chosen->styles, expected.styles);
    }

    // The charset picks the writing system shown. The row's chosen system, or -1 for no change,
    // gives the charset that comes back; for example, 238 shows Any and, left untouched, returns
    // 238.
    void theFontDialogGivesColourAndCharset_data()
    {
        QTest::addColumn<int>("charset");
        QTest::addColumn<int>("shownSystem");
        QTest::addColumn<int>("chosenSystem");
        QTest::addColumn<int>("expected");
        QTest::newRow("cyrillic to greek") << 204 << int(QFontDatabase::Cyrillic) << int(QFontDatabase::Greek) << 161;
        QTest::newRow("greek to any") << 161 << int(QFontDatabase::Greek) << int(QFontDatabase::Any) << 1;
        QTest::newRow("charset of no writing system, list untouched")
            << 238 << int(QFontDatabase::Any) << -1 << 238;
    }

    // The font dialog of the option dialogs: scalable fonts, and a colour and a writing system
    // that come back as the font's colour and charset.
    void theFontDialogGivesColourAndCharset()
    {
        QFETCH(int, charset);
        QFETCH(int, shownSystem);
        QFETCH(int, chosenSystem);
        QFETCH(int, expected);
        ChosenFont initial;
        initial.face = QStringLiteral("Liberation Sans");
        initial.size = 12;
        initial.charset = static_cast<std::uint8_t>(charset);
        initial.color = rgbColor(0, 0, 255);
        initial.styles.bold = true;
        bool answered = false;
        QTimer::singleShot(0, [&] {
            QPointer<QFontDialog> dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QVERIFY(dialog->testOption(QFontDialog::ScalableFonts));
            auto *colors = dialog->findChild<ColorList *>(QStringLiteral("fontColor"));
            QVERIFY(colors);
            QCOMPARE(colors->color(), initial.color);
            // The first QComboBox child serves as the writing-system list. Its index is compared
            // with QFontDatabase enum values, so this relies on the list order following that
            // enum.
            auto *systems = dialog->findChild<QComboBox *>();
            QCOMPARE(systems->currentIndex(), shownSystem);
            if (chosenSystem >= 0)
                systems->setCurrentIndex(chosenSystem);
            // Entry 9 is red, as the first test's rows show.
            test::chooseEntry(colors, 9);
            // Setting QUARVEL_GRAB_DIR saves a picture of the dialog there.
            if (const QString grabs = qEnvironmentVariable("QUARVEL_GRAB_DIR"); !grabs.isEmpty())
                dialog->grab().save(grabs + QStringLiteral("/font-dialog.png"));
            answered = true;
            dialog->accept();
        });
        // Never left open, whatever failed above.
        QTimer guard;
        guard.setSingleShot(true);
        connect(&guard, &QTimer::timeout, [] {
            if (QWidget *modal = QApplication::activeModalWidget())
                modal->close();
        });
        guard.start(5000);
        const std::optional<ChosenFont> chosen = chooseScalableFont(nullptr, initial);
        QVERIFY(answered);
        QVERIFY(chosen);
        QCOMPARE(int(chosen->charset), expected);
        QCOMPARE(chosen->color, rgbColor(255, 0, 0));
        QVERIFY(chosen->size > 0);
    }

    // Greek and charset 161 map to each other, Cyrillic matches 204, and Any matches 1.
    void writingSystemsGiveCharsets()
    {
        QCOMPARE(charsetOfWritingSystem(QFontDatabase::Greek), 161);
        QCOMPARE(charsetOfWritingSystem(QFontDatabase::Any), 1);
        QCOMPARE(writingSystemOfCharset(204), int(QFontDatabase::Cyrillic));
        QCOMPARE(writingSystemOfCharset(1), int(QFontDatabase::Any));
    }
};

// QTEST_MAIN supplies main with a QApplication. The moc include is needed because the Q_OBJECT
// class is defined in this .cpp file.
QTEST_MAIN(OptionControlsTest)
#include "option_controls_test.moc"
