/*
 * Tests the data options dialog against a real document. Before each test, init gives a fresh
 * default document and a dialog whose font chooser counts its calls and returns m_fontAnswer, so
 * font choices are scripted without a font dialog. showDialog fills the dialog from the document.
 * Tests then type into controls found by object name, click buttons, and check the document's
 * DataSettings, header cells, modified flag and history. Whole settings blocks are compared byte
 * by byte, so OK or Cancel must leave even unseen bytes as they were.
 */
#include "ui/data_options_dialog.h"

#include "core/document.h"
#include "options_test_support.h"
#include "ui/program_windows.h"

#include <cstring>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace quarvel;
using quarvel::test::typeOver;

namespace {

// Compares every byte of the two blocks, including characters stored behind a title's terminator,
// which a comparison of the titles as texts would pass over.
bool sameBytes(const DataSettings &a, const DataSettings &b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

} // namespace

class DataOptionsDialogTest : public QObject
{
    Q_OBJECT

private:
    // Finds a child of the current dialog by type and object name, so it works only between init
    // and cleanup.
    template <typename W>
    W *control(const char *name)
    {
        return quarvel::test::controlOf<W>(m_dialog.get(), name);
    }

    // prepare comes before show so the fields hold the document's values when they appear; waiting
    // for exposure lets the clicks and keys that follow reach visible widgets.
    void showDialog()
    {
        m_dialog->prepare(*m_document);
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
    }

    void click(const char *name) { test::click(control<QAbstractButton>(name)); }

    // Answer the dialog's font chooser returns; init clears it, so a test that never sets it gets
    // an empty answer.
    std::unique_ptr<Document> m_document;
    std::unique_ptr<DataOptionsDialog> m_dialog;
    std::optional<ChosenFont> m_fontAnswer;
    // How many times the dialog asked for a font; tests that must not open a font dialog expect
    // zero.
    int m_fontDialogs = 0;

private slots:
    // Runs before each test function and each of its data rows, so nothing carries over between
    // them.
    void init()
    {
        m_document = std::make_unique<Document>(UserLocale::point());
        m_fontAnswer.reset();
        m_fontDialogs = 0;
        // The chooser captures this, so the dialog is destroyed in cleanup while the test object
        // still exists.
        m_dialog = std::make_unique<DataOptionsDialog>(nullptr, [this](QWidget *, const ChosenFont &) {
            ++m_fontDialogs;
            return m_fontAnswer;
        });
        // As the program does: the dialog hands back settings, the history stores them.
        pushCommandsOf(*m_dialog);
    }

    // The dialog goes first, before the document it was prepared from.
    void cleanup()
    {
        m_dialog.reset();
        m_document.reset();
    }

    void startTextsBeforeTheFirstShowing()
    {
        const char *const names[6] = {"groupLabel",  "dataColumn1", "dataColumn2",
                                      "dataColumn3", "dataColumn4", "sampleLabel"};
        const QStringList texts = {"Group label", "Bottom", "Left up", "Right", "Left down", "Sample labels"};
        // Paired by index with names; these start texts differ from a document's own titles, such
        // as "Left" instead of "Left up" once the dialog is prepared.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(control<QLineEdit>(names[i])->text(), texts[i]);
        QCOMPARE(control<QComboBox>("decimalPrecision")->currentText(), QStringLiteral("0"));
    }

    void okWithoutChangesKeepsTheBlock()
    {
        DataSettings &s = m_document->dataSettings;
        // A byte behind the terminator is invisible in the field; if OK rewrote the titles from
        // the fields, sameBytes would catch its loss.
        s.columnTitles[2][50] = 'q'; // behind the terminator
        s.setPrecision(2);
        s.dataFont.style = 8;
        s.groupsFont.charset = 204;
        const DataSettings before = s;
        showDialog();
        QCOMPARE(control<QComboBox>("decimalPrecision")->currentText(), QStringLiteral("2"));
        QCOMPARE(control<QLineEdit>("dataColumn2")->text(), QStringLiteral("Left"));
        click("okButton");
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(sameBytes(s, before));
        // Nothing changed: nothing to undo, and the document is still what its file holds.
        QVERIFY(!m_document->modified);
        // An empty history means OK pushed no command when nothing changed.
        QCOMPARE(m_document->history.count(), 0);
    }

    // The focus starts in the first title; Enter presses OK wherever the focus is, also on a
    // font button: it never opens a font dialog.
    void enterPressesOk_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("first title") << "";
        QTest::newRow("Data font") << "dataFontButton";
        QTest::newRow("Groups font") << "groupsFontButton";
        QTest::newRow("Defaults") << "defaultsButton";
    }

    void enterPressesOk()
    {
        QFETCH(QString, focus);
        // A font answer is ready, so if Enter opened a font dialog and took it, both the dialog
        // count and the byte comparison would fail.
        m_fontAnswer = ChosenFont{QStringLiteral("Liberation Serif"), 20, 1, 0, {}};
        const DataSettings before = m_document->dataSettings;
        // Two showings, so a focus left on a button by the first must not be where the second
        // starts.
        for (int showing = 0; showing < 2; ++showing) {
            // The focus of the last showing does not carry over.
            showDialog();
            QVERIFY(m_dialog->focusWidget());
            QCOMPARE(m_dialog->focusWidget()->objectName(), QStringLiteral("groupLabel"));
            if (!focus.isEmpty())
                control<QWidget>(qPrintable(focus))->setFocus();
            QTest::keyClick(m_dialog->focusWidget(), Qt::Key_Return);
            QVERIFY(!m_dialog->isVisible());
            QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
            QCOMPARE(m_fontDialogs, 0);
            QVERIFY(sameBytes(m_document->dataSettings, before));
        }
    }

    // Arial, the default face, is not installed here: the font dialog opens on a substitute, and
    // confirming it untouched keeps the stored font byte for byte.
    void untouchedFontDialogsKeepTheStoredFonts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("Data font") << "dataFontButton";
        QTest::newRow("Groups font") << "groupsFontButton";
    }

    void untouchedFontDialogsKeepTheStoredFonts()
    {
        QFETCH(QString, button);
        // The real chooser is used here; the test relies on Arial being absent so the dialog must
        // substitute.
        QVERIFY(!QFontDatabase::families().contains(QStringLiteral("Arial")));
        DataSettings &s = m_document->dataSettings;
        s.dataFont = FontSpec::make("Arial", 11);
        // Style 12 and the odd charset and colour are values a substitute font would not give
        // back, so any rewrite shows.
        s.dataFont.style = 8 | 4;
        s.groupsFont.charset = 238;
        s.groupsFont.color = rgbColor(0, 128, 0);
        const DataSettings before = s;
        DataOptionsDialog dialog(nullptr, chooseScalableFont);
        dialog.prepare(*m_document);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        int answered = 0;
        // Runs once the modal font dialog's own loop is turning, and confirms it with Return as it
        // opened.
        QTimer::singleShot(0, this, [&answered] {
            auto *fontDialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget());
            QVERIFY(fontDialog);
            ++answered;
            QTest::keyClick(fontDialog->focusWidget() ? fontDialog->focusWidget() : fontDialog, Qt::Key_Return);
        });
        // Rejects a font dialog still open after five seconds, so a missed answer fails the count
        // instead of hanging.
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
        QVERIFY(sameBytes(s, before));
    }

    void emptyDataTitlesBecomeADash_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("stored");
        // Titles 1 to 4 cannot stay empty and become "-"; the group label (0) and sample label (5)
        // may stay empty. The stored title is also written to the header cell found through
        // columnPositions.
        QTest::newRow("data column 2") << "dataColumn2" << 2 << "-";
        QTest::newRow("data column 4") << "dataColumn4" << 4 << "-";
        QTest::newRow("group label") << "groupLabel" << 0 << "";
        QTest::newRow("sample label") << "sampleLabel" << 5 << "";
    }

    void emptyDataTitlesBecomeADash()
    {
        QFETCH(QString, edit);
        QFETCH(int, column);
        QFETCH(QString, stored);
        showDialog();
        auto *line = control<QLineEdit>(edit.toLatin1().constData());
        typeOver(line, QString());
        QCOMPARE(line->text(), stored);
        click("okButton");
        QCOMPARE(m_document->dataSettings.title(column), stored);
        QCOMPARE(m_document->table.cell(0, m_document->dataSettings.columnPositions[column]), stored);
    }

    void damagedEmptyDataTitleShowsADash()
    {
        // An empty stored title is shown as "-", yet Cancel must leave the stored bytes empty.
        m_document->dataSettings.columnTitles[3][0] = '\0';
        const DataSettings before = m_document->dataSettings;
        showDialog();
        QCOMPARE(control<QLineEdit>("dataColumn3")->text(), QStringLiteral("-"));
        click("cancelButton");
        QVERIFY(sameBytes(m_document->dataSettings, before));
    }

    void precisionTexts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("format");
        // Only some values are kept: 2 stays 2 with "##0.##", one "#" per decimal; 0, 9, a letter
        // or nothing become 6 with six.
        QTest::newRow("9") << "9" << "6" << "##0.######";
        QTest::newRow("0") << "0" << "6" << "##0.######";
        QTest::newRow("x") << "x" << "6" << "##0.######";
        QTest::newRow("deleted") << "" << "6" << "##0.######";
        QTest::newRow("2") << "2" << "2" << "##0.##";
        QTest::newRow("5") << "5" << "5" << "##0.#####";
    }

    void precisionTexts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, format);
        showDialog();
        auto *precision = control<QComboBox>("decimalPrecision");
        typeOver(precision, typed);
        QCOMPARE(precision->currentText(), shown);
        click("okButton");
        QCOMPARE(m_document->dataSettings.precision, shown.toInt());
        QCOMPARE(QString::fromLatin1(m_document->dataSettings.numberFormat.data()), format);
    }

    void damagedPrecisionIsReplacedWhenShown()
    {
        // A stored -7 shows as 6, but Cancel writes nothing back, so -7 remains.
        m_document->dataSettings.precision = -7;
        const DataSettings before = m_document->dataSettings;
        showDialog();
        QCOMPARE(control<QComboBox>("decimalPrecision")->currentText(), QStringLiteral("6"));
        click("cancelButton");
        QVERIFY(sameBytes(m_document->dataSettings, before));
    }

    void applyShowsTheTitleAtOnceAndDefaultsRefill()
    {
        showDialog();
        typeOver(control<QLineEdit>("dataColumn1"), QStringLiteral("SiO2"));
        QSignalSpy refreshed(m_dialog.get(), &DataOptionsDialog::documentRefreshed);
        // Apply keeps the dialog open, refreshes once and writes the header cell at once.
        click("applyButton");
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(refreshed.count(), 1);
        QCOMPARE(m_document->table.cell(0, m_document->dataSettings.columnPositions[1]), QStringLiteral("SiO2"));
        // Defaults refills only the fields, with texts other than the start ones ("Down", "Sample
        // label"); the stored title stays "SiO2" until applied.
        click("defaultsButton");
        QCOMPARE(control<QLineEdit>("dataColumn1")->text(), QStringLiteral("Bottom"));
        QCOMPARE(control<QLineEdit>("dataColumn4")->text(), QStringLiteral("Down"));
        QCOMPARE(control<QLineEdit>("sampleLabel")->text(), QStringLiteral("Sample label"));
        QCOMPARE(m_document->dataSettings.title(1), QStringLiteral("SiO2"));
    }

    void cancelAfterApplyRestoresFontsTitlesAndPositions()
    {
        DataSettings &s = m_document->dataSettings;
        showDialog();
        const DataSettings beforeApply = s;
        ChosenFont courier;
        courier.face = QStringLiteral("Courier");
        courier.size = 13;
        courier.styles.bold = true;
        m_fontAnswer = courier;
        // The chosen font shows in the sample at once but is stored only by Apply; bold is stored
        // as style 8.
        click("dataFontButton");
        QCOMPARE(control<QLabel>("dataSample")->text(), QStringLiteral("Courier 13"));
        QCOMPARE(s.dataFont.face(), QStringLiteral("Arial"));
        typeOver(control<QLineEdit>("dataColumn2"), QStringLiteral("MgO"));
        click("applyButton");
        QCOMPARE(s.dataFont.face(), QStringLiteral("Courier"));
        QCOMPARE(s.dataFont.style, 8);

        // A column moved in the grid between Apply and Cancel.
        std::swap(s.columnPositions[2], s.columnPositions[3]);
        m_document->modified = false;
        QSignalSpy refreshed(m_dialog.get(), &DataOptionsDialog::documentRefreshed);
        click("cancelButton");
        QVERIFY(!m_dialog->isVisible());
        QVERIFY(sameBytes(s, beforeApply));
        QCOMPARE(refreshed.count(), 1);
        QVERIFY(m_document->modified);
        // With positions restored, titles 2 and 3 are written back to header columns 3 and 4.
        QCOMPARE(m_document->table.cell(0, 3), QStringLiteral("Left"));
        QCOMPARE(m_document->table.cell(0, 4), QStringLiteral("Right"));
    }

    void closingWithTheTitleBarKeepsWhatWasApplied()
    {
        showDialog();
        typeOver(control<QComboBox>("decimalPrecision"), QStringLiteral("3"));
        click("applyButton");
        // Closing by the title bar does not undo Apply: the applied precision 3 stays.
        m_dialog->close();
        QCOMPARE(m_document->dataSettings.precision, 3);
    }

    void theDialogShowsItsTextsWhole()
    {
        showDialog();
        for (QWidget *widget : m_dialog->findChildren<QWidget *>()) {
            if (!widget->isVisibleTo(m_dialog.get()))
                continue;
            // A label or button narrower than its size hint would cut its text.
            if (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget))
                QVERIFY2(widget->width() >= widget->sizeHint().width(),
                         qPrintable(widget->objectName() + QLatin1Char(' ') + widget->property("text").toString()));
        }
        // When this variable names a folder, a picture of the dialog is saved there for a look by
        // eye.
        const QString grabs = qEnvironmentVariable("QUARVEL_GRAB_DIR");
        if (!grabs.isEmpty())
            m_dialog->grab().save(QDir(grabs).filePath(QStringLiteral("data-options.png")));
    }

    void longTitlesAreCutToTheField()
    {
        showDialog();
        typeOver(control<QLineEdit>("groupLabel"), QString(150, QLatin1Char('w')));
        click("okButton");
        // 150 typed characters keep only 99, the most a title holds.
        QCOMPARE(m_document->dataSettings.title(0), QString(99, QLatin1Char('w')));
    }
};

QTEST_MAIN(DataOptionsDialogTest)
#include "data_options_dialog_test.moc"
