// Undo and Redo of what the option dialogs, the groups panel, the symbol chooser and the file
// information box change, driven as the user drives them: each change taken back writes the file
// it wrote before, made again the file it wrote after; Cancel leaves the history as it was.

#include "ui/groups_panel.h"
#include "ui/program_windows.h"
#include "ui/symbol_list.h"
#include "options_test_support.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QFontDialog>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>

#include <functional>

using namespace quarvel;
using namespace quarvel::test;

namespace {

using Step = std::function<void(UiFixture &)>;

// Looks a child up by object name and calls qFatal when it is absent. That stops the whole run at
// the missing widget, instead of letting the caller click or type into a null pointer.
template <typename W>
W *childOf(QWidget *dialog, const char *name)
{
    auto *child = dialog->findChild<W *>(QLatin1String(name));
    if (!child)
        qFatal("no %s", name);
    return child;
}

// The font dialog a font button opens from a modal dialog: chooses `font` in it and confirms.
void whenFontDialogShown(const QFont &font)
{
    // Polls every 10 ms because the font button's click runs the font dialog in its own event loop
    // and does not return until it closes; the timer therefore has to be armed before that click.
    // On the first poll that finds a QFontDialog as the active modal widget, it stops and deletes
    // itself, so each call answers one font dialog.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, font] {
        if (auto *dialog = qobject_cast<QFontDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            dialog->setCurrentFont(font);
            dialog->accept();
        }
    });
    timer->start(10);
}

void click(QWidget *dialog, const char *button)
{
    // Goes through childOf, so a renamed button ends the run rather than passing a null widget to
    // QTest.
    QTest::mouseClick(childOf<QPushButton>(dialog, button), Qt::LeftButton);
}

void clickCheckBox(QWidget *dialog, const char *name)
{
    auto *box = childOf<QCheckBox>(dialog, name);
    // Clicks 8 pixels from the left edge at half the height, rather than at the widget's centre.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

void typeInto(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = childOf<QLineEdit>(dialog, name);
    edit->setFocus();
    // Ctrl+A selects the text already in the field, so the typed text replaces it. Typing "SiO2"
    // then leaves exactly "SiO2", not the old title with "SiO2" appended.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
}

void fillTable(UiFixture &f)
{
    // Rows 1 and 3 share the first cell "b", and row 1 has two more cells than the others.
    f.setCells(1, {"b", "1", "2", "3", "", "first"});
    f.setCells(2, {"a", "2", "1", "1"});
    f.setCells(3, {"b", "3", "3", "4"});
    // Called before the caller's first save, so the baseline file is written from an updated
    // triangle.
    f.document().updateTriangle();
}

// The groups panel on tab `tab` ("Symbol", "Color"), clicked in cell (column, row).
void clickGroupsPanel(UiFixture &f, int tab, int column, int row)
{
    auto *tabs = f.active()->findChild<QTabBar *>();
    QVERIFY(tabs);
    // The tab is clicked first because the same panel cell means different things on the Symbol
    // and Color tabs.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(tab).center());
    GroupsPanel *panel = f.active()->groupsPanel();
    QTest::mouseClick(panel->viewport(), Qt::LeftButton, {}, panel->cellRect(column, row).center());
    // Lets posted events run, so any undo step the click causes is in the history before the
    // caller checks it.
    QCoreApplication::processEvents();
}

void clickSymbolEntry(QWidget *chooser, int entry)
{
    auto *symbols = childOf<SymbolList>(chooser, "symbolList");
    QTest::mouseClick(symbols, Qt::LeftButton, {}, symbols->entryRect(entry).center());
}

} // namespace

// Lets a std::function be a QTest data column, through addColumn and QFETCH.
Q_DECLARE_METATYPE(Step)

class SettingsUndoTest : public QObject
{
    Q_OBJECT

private slots:
    void changesUndoAndRedoAsTheFileSaw_data()
    {
        QTest::addColumn<Step>("change");
        QTest::addColumn<QString>("name");
        // Each row pairs the user's actions with the text the history must show for the step they
        // make.
        QTest::newRow("triangle options, OK") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *dialog) {
                clickCheckBox(dialog, "drawLegend");
                click(dialog, "okButton");
            });
            f.trigger("optionsLegend");
        }) << "Triangle options";
        QTest::newRow("triangle options, two Applies and the title-bar close") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *dialog) {
                clickCheckBox(dialog, "drawLegend");
                click(dialog, "applyButton");
                clickCheckBox(dialog, "drawLegend");
                click(dialog, "applyButton");
                // Closing through the title bar keeps what was applied.
                dialog->close();
            });
            f.trigger("optionsLegend");
            // Each Apply is a step of its own: take the first back too, for one change.
            QCOMPARE(f.document().history.count(), 2);
            // The second Apply toggles drawLegend back, so after two Applies the settings equal
            // the saved ones. Two undos return to that state, and one redo restores the first
            // Apply, which differs from "before".
            f.document().history.undo();
            f.document().history.undo();
            f.document().history.redo();
        }) << "Triangle options";
        QTest::newRow("data options, OK") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *dialog) {
                typeInto(dialog, "dataColumn2", "SiO2");
                click(dialog, "okButton");
            });
            f.trigger("dataOptions");
        }) << "Data options";
        QTest::newRow("group colour") << Step([](UiFixture &f) {
            // Presets the colour the fixture's colour dialog answers with, so clicking the colour
            // cell picks blue.
            f.dialogs.color = QColor(0, 0, 255);
            clickGroupsPanel(f, GroupsPanel::ColorTab, 1, 2);
        }) << "Group colour";
        QTest::newRow("group symbol, OK") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *chooser) {
                clickSymbolEntry(chooser, 3);
                click(chooser, "okButton");
            });
            clickGroupsPanel(f, GroupsPanel::SymbolTab, 1, 1);
        }) << "Group symbol";
        QTest::newRow("file information, typed, then the grid clicked") << Step([](UiFixture &f) {
            QPlainTextEdit *box = f.active()->fileInformation();
            box->setFocus();
            QTest::keyClicks(box, "Drill core 7");
            // Clicking the grid takes focus from the box, which ends the typing burst.
            QTest::mouseClick(f.grid()->viewport(), Qt::LeftButton, {}, QPoint(60, 40));
            QCoreApplication::processEvents();
            QCOMPARE(f.document().history.count(), 1); // the whole burst is one step
        }) << "File information";
    }
    void changesUndoAndRedoAsTheFileSaw()
    {
        QFETCH(Step, change);
        QFETCH(QString, name);
        UiFixture f;
        f.start();
        ProgramWindows windows(*f.window);
        fillTable(f);
        Document &document = f.document();
        // saveAs returns the saved file's bytes. Saving marks the document unmodified, and the
        // history must be empty before the change.
        const QByteArray before = f.saveAs("before.qvd");
        QVERIFY(!document.modified);
        QCOMPARE(document.history.count(), 0);

        change(f);
        QCoreApplication::processEvents();
        QVERIFY(document.modified);
        QCOMPARE(document.history.undoText(), name);
        const QByteArray after = f.saveAs("after.qvd");
        // Guards each row: a change that wrote the same bytes would make the undo and redo
        // comparisons prove nothing.
        QVERIFY(after != before);

        QAction *undo = f.command("editUndo");
        QAction *redo = f.command("editRedo");
        QCOMPARE(undo->text(), "Undo " + name);
        f.trigger("editUndo");
        // The last save wrote "after.qvd", so the undone state differs from it.
        QVERIFY(document.modified); // differs from the file saved last
        QCOMPARE(redo->text(), "Redo " + name);
        // Undo must restore the file byte for byte, not just the setting the row changed.
        QCOMPARE(f.saveAs("undone.qvd"), before);
        // What the windows show follows: the file information box shows the text it had.
        QCOMPARE(f.active()->fileInformation()->toPlainText(), document.fileInfo);

        f.trigger("editRedo");
        QCOMPARE(f.saveAs("redone.qvd"), after);
        QCOMPARE(f.active()->fileInformation()->toPlainText(), document.fileInfo);
        f.trigger("editUndo");
        QVERIFY(document.modified);
        f.trigger("editRedo");
        // Redo returns to the bytes of "after.qvd", the last save, so the modified flag clears
        // again.
        QVERIFY(!document.modified); // back where the last save left it
    }

    void cancelKeepsTheHistoryAsItWas_data()
    {
        QTest::addColumn<Step>("change");
        QTest::newRow("triangle options") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *dialog) {
                clickCheckBox(dialog, "drawLegend");
                click(dialog, "cancelButton");
            });
            f.trigger("optionsLegend");
        });
        QTest::newRow("data options") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *dialog) {
                typeInto(dialog, "dataColumn2", "SiO2");
                click(dialog, "cancelButton");
            });
            f.trigger("dataOptions");
        });
        QTest::newRow("colour dialog") << Step([](UiFixture &f) {
            // With no colour preset, the fixture's colour dialog returns none, as the user's
            // Cancel would.
            f.dialogs.color.reset();
            clickGroupsPanel(f, GroupsPanel::ColorTab, 1, 2);
        });
        QTest::newRow("symbol chooser") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *chooser) {
                clickSymbolEntry(chooser, 3);
                click(chooser, "cancelButton");
            });
            clickGroupsPanel(f, GroupsPanel::SymbolTab, 1, 1);
        });
        // The dialog compares its settings on OK, so an unchanged OK must push no step.
        QTest::newRow("OK without a change") << Step([](UiFixture &f) {
            whenModalShown([](QWidget *dialog) { click(dialog, "okButton"); });
            f.trigger("optionsLegend");
        });
    }
    void cancelKeepsTheHistoryAsItWas()
    {
        QFETCH(Step, change);
        UiFixture f;
        f.start();
        ProgramWindows windows(*f.window);
        fillTable(f);
        const QByteArray before = f.saveAs("before.qvd");
        change(f);
        QCoreApplication::processEvents();
        // A cancelled dialog must leave no step, no modified flag and identical file bytes.
        QCOMPARE(f.document().history.count(), 0);
        QVERIFY(!f.document().modified);
        QCOMPARE(f.saveAs("after.qvd"), before);
    }

    // Cancel after Apply takes the last Apply back as before, now as an Undo: Redo makes it again.
    void cancelAfterApplyUndoesTheLastApply()
    {
        UiFixture f;
        f.start();
        ProgramWindows windows(*f.window);
        fillTable(f);
        Document &document = f.document();
        const QByteArray before = f.saveAs("before.qvd");
        whenModalShown([](QWidget *dialog) {
            typeInto(dialog, "dataColumn2", "SiO2");
            // Apply makes a step first; Cancel then takes it back through the history, leaving it
            // as a redo rather than dropping it.
            click(dialog, "applyButton");
            click(dialog, "cancelButton");
        });
        f.trigger("dataOptions");
        QCOMPARE(f.saveAs("cancelled.qvd"), before);
        QVERIFY(!document.history.canUndo());
        QCOMPARE(document.history.redoText(), QStringLiteral("Data options"));
        document.history.redo();
        QCOMPARE(document.dataSettings.title(2), QStringLiteral("SiO2"));
    }

    void undoingTheDataOptionsGivesTheGridItsFontBack()
    {
        UiFixture f;
        f.start();
        ProgramWindows windows(*f.window);
        fillTable(f);
        const int sizeBefore = f.grid()->font().pointSize();
        // Makes sure 20 points is a real change, so the later comparisons show the grid font
        // moving both ways.
        QVERIFY(sizeBefore != 20);
        whenModalShown([](QWidget *dialog) {
            // Armed inside the modal handler and before the font button's click, because that
            // click blocks in the font dialog's own loop.
            whenFontDialogShown(QFont(QStringLiteral("DejaVu Sans"), 20));
            click(dialog, "dataFontButton");
            click(dialog, "okButton");
        });
        f.trigger("dataOptions");
        QCOMPARE(f.grid()->font().pointSize(), 20);
        f.trigger("editUndo");
        QCOMPARE(f.grid()->font().pointSize(), sizeBefore);
        f.trigger("editRedo");
        QCOMPARE(f.grid()->font().pointSize(), 20);
    }

    // Visibility and labels are no part of the file: undoable, but the document stays unmodified.
    void visibilityIsUndoneWithoutMarkingModified()
    {
        UiFixture f;
        f.start();
        ProgramWindows windows(*f.window);
        fillTable(f);
        Document &document = f.document();
        f.saveAs("before.qvd");
        // Column 2 of row 1 turns the first group's visibility off.
        clickGroupsPanel(f, GroupsPanel::SymbolTab, 2, 1);
        QCOMPARE(document.groupList.group(0).visible, 0);
        QCOMPARE(document.history.undoText(), QStringLiteral("Group visibility"));
        QVERIFY(!document.modified);
        // Column 3 of row 2 toggles the second group's labels. Each of the two steps is undone
        // once, in reverse order.
        clickGroupsPanel(f, GroupsPanel::SymbolTab, 3, 2);
        QCOMPARE(document.history.undoText(), QStringLiteral("Group labels"));
        document.history.undo();
        document.history.undo();
        QCOMPARE(document.groupList.group(0).visible, 1);
        QCOMPARE(document.groupList.group(1).showLabels, 1);
        // Neither the steps nor their undo mark the document modified, because the file does not
        // hold these values.
        QVERIFY(!document.modified);
    }
};

// Creates the application and runs every slot, including each data row.
QTEST_MAIN(SettingsUndoTest)
#include "settings_undo_test.moc"
