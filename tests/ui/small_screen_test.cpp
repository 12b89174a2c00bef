// The data dialogs on a laptop screen at 200 % scaling (1920 x 1080 device pixels, 960 x 540
// logical): each starts within the screen, so that its OK and Cancel are in reach, and the import
// keeps room for its preview.

#include "options_test_support.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <functional>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// What of the dialog lies outside its screen, and whether each of the buttons is inside it.
QString outsideTheScreen(const QWidget *dialog, const QList<const QWidget *> &buttons)
{
    const QRect room = dialog->screen()->availableGeometry();
    QString outside;
    const QRect frame(dialog->mapToGlobal(QPoint(0, 0)), dialog->size());
    if (!room.contains(frame))
        outside += QStringLiteral("dialog %1x%2 at %5,%6 on %3x%4; ")
                       .arg(frame.width())
                       .arg(frame.height())
                       .arg(room.width())
                       .arg(room.height())
                       .arg(frame.x())
                       .arg(frame.y());
    for (const QWidget *button : buttons) {
        if (!room.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())))
            outside += button->objectName() + QStringLiteral(" ") + button->property("text").toString() + "; ";
    }
    return outside;
}

} // namespace

class SmallScreenTest : public QObject
{
    Q_OBJECT

private slots:
    void theImportDialogFitsWithRoomForItsPreview()
    {
        UiFixture f;
        f.start();
        // Titles that name no part, as in most published files, so that every part shows its problem.
        const QString path = f.path(QStringLiteral("wells.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Well,X,Y,Year,Season,pH,Ca,Mg,K,Na,Cl,SO4,HCO3\n");
        for (int row = 0; row < 12; ++row)
            file.write(QStringLiteral("J%1,592509.17,3397087.46,%2,dry,6.9,62.7,13,1.2,9,12,30,210\n")
                           .arg(row / 2 + 1)
                           .arg(1992 + row % 2)
                           .toLatin1());
        file.close();
        f.dialogs.dataFile = path;
        f.trigger("fileImportData");
        auto *dialog = f.window->findChild<QDialog *>(QStringLiteral("importDialog"));
        QVERIFY(dialog);
        QCoreApplication::processEvents();
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttons"));
        const QString outside = outsideTheScreen(
            dialog, {buttons->button(QDialogButtonBox::Ok), buttons->button(QDialogButtonBox::Cancel)});
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
        // What is left for the preview still shows a few rows of the file.
        auto *preview = dialog->findChild<QTableView *>(QStringLiteral("preview"));
        const int rowsShown = preview->viewport()->height() / preview->verticalHeader()->defaultSectionSize();
        QVERIFY2(rowsShown >= 3, qPrintable(QString::number(rowsShown)));
        buttons->button(QDialogButtonBox::Cancel)->click();
    }

    void theDensityDialogStartsWithinTheScreen()
    {
        UiFixture f;
        f.start();
        QString outside = QStringLiteral("not shown");
        whenModalShown([&outside](QWidget *dialog) {
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
            auto *cancel = dialog->findChild<QPushButton *>(QStringLiteral("cancelButton"));
            outside = outsideTheScreen(dialog, {ok, cancel});
            cancel->click();
        });
        f.trigger("densityAndContours");
        QVERIFY2(outside.isEmpty(), qPrintable(outside));
    }
};

int main(int argc, char **argv)
{
    // Set before the application starts, as the desktop does.
    qputenv("QT_SCALE_FACTOR", "2");
    const QString screens = QDir::temp().filePath(
        QStringLiteral("quarvel-small-screen-%1.json").arg(QCoreApplication::applicationPid()));
    QFile config(screens);
    if (config.open(QIODevice::WriteOnly))
        config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                      "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    if (qEnvironmentVariable("QT_QPA_PLATFORM") == QLatin1String("offscreen"))
        qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(screens).toLocal8Bit());
    QApplication app(argc, argv);
    QFile::remove(screens);
    SmallScreenTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "small_screen_test.moc"
