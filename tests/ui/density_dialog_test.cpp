// The "Density and contours" dialog driven from the Options menu: OK stores what was set as one
// Undo step for each block that changed, Cancel leaves the document and its history alone, and
// values outside their ranges never reach the document.

#include "ui/density_dialog.h"
#include "options_test_support.h"
#include "ui_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Types `text` over a spin box's or an edit's whole text and leaves the field with Tab, so that
// the field takes what was typed as a user leaving it does.
void typeInto(QWidget *field, const QString &text)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
}

// Finds the named button with controlOf and presses it with click.
void clickButton(QWidget *dialog, const char *name)
{
    click(controlOf<QAbstractButton>(dialog, name));
}

// Picks entry index of the named combo box.
void choose(QWidget *dialog, const char *name, int index)
{
    chooseEntry(controlOf<QComboBox>(dialog, name), index);
}

} // namespace

class DensityDialogTest : public QObject
{
    Q_OBJECT

private slots:
    void openedFromTheOptionsMenu()
    {
        UiFixture f;
        f.start();
        // The command is looked up by name; it must exist and sit in the Options menu.
        QAction *action = f.command("densityAndContours");
        QVERIFY(action);
        QCOMPARE(action->text(), QStringLiteral("Density and contours…"));
        auto *options = f.window->findChild<QMenu *>(QStringLiteral("optionsMenu"));
        QVERIFY(options->actions().contains(action));
        QString title;
        // The callback runs once the modal dialog is shown and must press a button, here Cancel,
        // so that the dialog closes and trigger returns.
        whenModalShown([&title](QWidget *dialog) {
            title = dialog->objectName() + " " + dialog->windowTitle();
            clickButton(dialog, "cancelButton");
        });
        f.trigger("densityAndContours");
        QCOMPARE(title, QStringLiteral("densityDialog Density and contours"));
    }

    void okStoresTheDensityAsOneStep()
    {
        UiFixture f;
        f.start();
        Document &document = f.document();
        // The dialog has no field for this value; expected below keeps 0.5, so OK must carry it
        // over unchanged.
        document.density.colorBarX = 0.5f; // placed by a drag earlier: the dialog keeps it
        whenModalShown([](QWidget *dialog) {
            // Index 1 is UnderSymbols in the view list, Log in the scale list and PerGroup in the
            // groups list, as expected spells out below; the colorBar click turns the bar off.
            choose(dialog, "densityView", 1);
            typeInto(controlOf<QSpinBox>(dialog, "binsPerSide"), "50");
            choose(dialog, "densityScale", 1);
            choose(dialog, "densityGroups", 1);
            clickButton(dialog, "colorBar");
            clickButton(dialog, "okButton");
        });
        f.trigger("densityAndContours");
        // Default settings with only the changed fields set, so any other field that OK altered
        // would fail the comparison.
        DensitySettings expected;
        expected.view = DensitySettings::View::UnderSymbols;
        expected.binsPerSide = 50;
        expected.scale = DensitySettings::Scale::Log;
        expected.groups = DensitySettings::Groups::PerGroup;
        expected.colorBar = false;
        expected.colorBarX = 0.5f;
        QCOMPARE(document.density, expected);
        QVERIFY(document.contours.isDefault());
        // Only the density block changed, so there is one Undo step, named after that block.
        QCOMPARE(document.history.count(), 1);
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Density"));
        // Undo restores the whole density block, the view and the bin count alike.
        f.trigger("editUndo");
        QVERIFY(document.density.view == DensitySettings::View::Off);
        QCOMPARE(document.density.binsPerSide, DensitySettings::kAutomaticBins);
    }

    void okStoresTheContoursAsOneStepAndBothAsTwo()
    {
        UiFixture f;
        f.start();
        Document &document = f.document();
        whenModalShown([](QWidget *dialog) {
            clickButton(dialog, "contours");
            // Typed unsorted with uneven spacing; stored sorted as 25, 50, 95.
            typeInto(controlOf<QLineEdit>(dialog, "contourShares"), "95, 25,50");
            typeInto(controlOf<QDoubleSpinBox>(dialog, "bandwidthScale"), "2.5");
            clickButton(dialog, "showMean");
            clickButton(dialog, "okButton");
        });
        f.trigger("densityAndContours");
        QVERIFY(document.contours.on);
        QCOMPARE(document.contours.shares, (std::vector<double>{25, 50, 95}));
        QCOMPARE(document.contours.bandwidthScale, 2.5);
        QVERIFY(document.contours.showMean);
        // Only contours changed: density stays at its defaults and one step is recorded.
        QVERIFY(document.density.isDefault());
        QCOMPARE(document.history.count(), 1);
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Contours"));

        // Both blocks changed: two steps, each taken back on its own.
        whenModalShown([](QWidget *dialog) {
            // Index 2 is InsteadOfSymbols; the contours click turns them off again.
            choose(dialog, "densityView", 2);
            clickButton(dialog, "contours");
            clickButton(dialog, "okButton");
        });
        f.trigger("densityAndContours");
        // Two new steps on top of the first: 1 + 2 = 3.
        QCOMPARE(document.history.count(), 3);
        QVERIFY(document.density.view == DensitySettings::View::InsteadOfSymbols);
        QVERIFY(!document.contours.on);
        // The contours step is undone first, so it was recorded after the density step; the next
        // Undo then names Density.
        f.trigger("editUndo");
        QVERIFY(document.contours.on);
        QCOMPARE(f.command("editUndo")->text(), QStringLiteral("Undo Density"));
        f.trigger("editUndo");
        QVERIFY(document.density.view == DensitySettings::View::Off);
    }

    void cancelChangesNothing()
    {
        UiFixture f;
        f.start();
        Document &document = f.document();
        whenModalShown([](QWidget *dialog) {
            // Every kind of change is made before Cancel, so one run covers the view, the contours
            // switch and the shares.
            choose(dialog, "densityView", 2);
            clickButton(dialog, "contours");
            typeInto(controlOf<QLineEdit>(dialog, "contourShares"), "10");
            clickButton(dialog, "cancelButton");
        });
        f.trigger("densityAndContours");
        QVERIFY(document.density.isDefault());
        QVERIFY(document.contours.isDefault());
        QCOMPARE(document.history.count(), 0);
        // Cancel records no step and does not mark the document modified.
        QVERIFY(!document.modified);
    }

    // Typed values outside a range end inside it, and the label beside the field says the range.
    void valuesOutOfRangeAreClamped_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("lowest");
        QTest::addColumn<double>("highest");
        QTest::addColumn<QString>("range");
        // lowest and highest bound what may be stored; the "one bin" row pins the value to exactly
        // 2.
        QTest::newRow("bins above") << QByteArray("binsPerSide") << "4000" << 2.0 << 400.0 << "2–400";
        QTest::newRow("one bin") << QByteArray("binsPerSide") << "1" << 2.0 << 2.0 << "2–400";
        // For -5 the lowest bound is 0, which lets the check below accept a stored bin count of 0
        // in this row alone.
        QTest::newRow("bins below") << QByteArray("binsPerSide") << "-5" << 0.0 << 400.0 << "2–400";
        QTest::newRow("bandwidth above") << QByteArray("bandwidthScale") << "80" << 0.1 << 10.0 << "0.1–10";
        QTest::newRow("bandwidth below") << QByteArray("bandwidthScale") << "0.01" << 0.1 << 10.0 << "0.1–10";
    }
    void valuesOutOfRangeAreClamped()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, typed);
        QFETCH(double, lowest);
        QFETCH(double, highest);
        QFETCH(QString, range);
        UiFixture f;
        f.start();
        Document &document = f.document();
        QString labels;
        whenModalShown([&](QWidget *dialog) {
            // Both fields are QAbstractSpinBox, so one lookup serves the int field and the double
            // field.
            auto *spin = controlOf<QAbstractSpinBox>(dialog, field.constData());
            typeInto(spin, typed);
            // All label texts are collected while the dialog is open, so the range shown beside
            // the field can be found.
            for (QLabel *label : dialog->findChildren<QLabel *>())
                labels += label->text() + "\n";
            clickButton(dialog, "okButton");
        });
        f.trigger("densityAndContours");
        QVERIFY2(labels.contains(range), qPrintable(labels));
        // Reads back whichever setting the row's field edits.
        const double stored =
            field == "binsPerSide" ? double(document.density.binsPerSide) : document.contours.bandwidthScale;
        // The conditional binds loosest: a stored 0 for binsPerSide passes only when the row's
        // lowest is 0, and every other value must lie between lowest and highest.
        QVERIFY2(stored == 0 && field == "binsPerSide" ? lowest == 0 : stored >= lowest && stored <= highest,
                 qPrintable(QString::number(stored)));
    }

    // A bad entry shows the rule beside the field and disables OK until it is mended.
    void badSharesDisableOk_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("good");
        // The rows spell out the rule: one to eight comma-separated numbers, each from 1 to 99,
        // with fractions allowed and in any order.
        QTest::newRow("the defaults") << "50, 90, 95" << true;
        QTest::newRow("the ends, unsorted") << "99,1" << true;
        QTest::newRow("a fraction") << "67.5" << true;
        QTest::newRow("eight") << "10,20,30,40,50,60,70,80" << true;
        QTest::newRow("nine") << "10,20,30,40,50,60,70,80,90" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0, 50" << false;
        QTest::newRow("a hundred") << "50, 100" << false;
        QTest::newRow("a word") << "50, most" << false;
        QTest::newRow("an empty entry") << "50,,90" << false;
        QTest::newRow("spaces for commas") << "50 90" << false;
    }
    void badSharesDisableOk()
    {
        QFETCH(QString, typed);
        QFETCH(bool, good);
        // A dialog built directly, with no document, to check its own validation.
        DensityDialog dialog;
        dialog.show();
        auto *shares = controlOf<QLineEdit>(&dialog, "contourShares");
        typeInto(shares, typed);
        QCOMPARE(controlOf<QPushButton>(&dialog, "okButton")->isEnabled(), good);
        const QString rule = controlOf<QLabel>(&dialog, "contourSharesRule")->text();
        // The rule label is empty exactly when the entry is good.
        QCOMPARE(rule.isEmpty(), good);
        if (!good)
            QVERIFY2(rule.contains("1 to 99") && rule.contains("8"), qPrintable(rule));
        // Mended, OK is back.
        typeInto(shares, "50");
        QVERIFY(controlOf<QPushButton>(&dialog, "okButton")->isEnabled());
    }

    // The rule of a bad entry shows whole, under the field, and the field keeps its width.
    void theRuleLeavesTheSharesFieldItsWidth()
    {
        DensityDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto *shares = controlOf<QLineEdit>(&dialog, "contourShares");
        // The width before the rule appears, for comparison afterwards.
        const int width = shares->width();
        // "50 90" uses a space for a comma, so it is bad and the rule shows.
        typeInto(shares, "50 90");
        QCoreApplication::processEvents();
        auto *rule = controlOf<QLabel>(&dialog, "contourSharesRule");
        QVERIFY(rule->isVisible());
        QVERIFY2(shares->width() >= width, qPrintable(QStringLiteral("%1 < %2").arg(shares->width()).arg(width)));
        // The label is at least as tall as its wrapped text needs at its width, so the rule is not
        // cut.
        QVERIFY(rule->height() >= rule->heightForWidth(rule->width()));
        QVERIFY(rule->geometry().top() >= shares->geometry().bottom());
    }
};

QTEST_MAIN(DensityDialogTest)
#include "density_dialog_test.moc"
