// The main window's commands reach the image window and the option dialogs, and those find the
// active document.

#include "ui/image_window.h"
#include "ui/program_windows.h"
#include "ui/triangle_options_dialog.h"
#include "options_test_support.h"
#include "ui_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace quarvel::test {

namespace {

void click(QWidget *dialog, const char *button)
{
    auto *b = dialog->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY2(b, button);
    QTest::mouseClick(b, Qt::LeftButton);
}

// The image pixel of a ternary position in the window's last drawing (clockwise: bottom 100 % at
// the lower-left vertex, left at the apex).
QPoint pixelOf(const ImageWindow &image, float left, float right)
{
    const DiagramLayout &f = image.frame();
    const double x = f.leftX + (right + 0.5 * left) / 100.0 * f.width;
    const double y = f.apexY + (1 - left / 100.0) * f.height;
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

// The mouse over the image. Sent to it directly: the main window, maximised beside it, may be the
// window the platform finds under a pointer position.
void moveOver(ImageWindow &image, QPoint at)
{
    QWidget *imageView = image.controls().imageView;
    QMouseEvent move(QEvent::MouseMove, QPointF(at), imageView->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(imageView, &move);
}

// A move and a click on the image, as the user makes them.
void clickImage(ImageWindow &image, QPoint at)
{
    moveOver(image, at);
    QTest::mouseClick(image.controls().imageView, Qt::LeftButton, {}, at, QApplication::doubleClickInterval() + 10);
}

bool allWhite(const QImage &image)
{
    QImage white(image.size(), image.format());
    white.fill(Qt::white);
    return image == white;
}

QStringList readOutTexts(const ImageWindow &image)
{
    QStringList texts;
    for (QLabel *field : image.controls().readOutFields)
        texts << field->text();
    return texts;
}

QList<ImageWindow *> imageWindows()
{
    QList<ImageWindow *> found;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *image = qobject_cast<ImageWindow *>(w); image && image->isVisible())
            found << image;
    return found;
}

} // namespace

class ProgramWindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void showImageOpensOneImageWindowOfTheActiveDocument()
    {
        UiFixture ui;
        ui.start();
        ProgramWindows windows(*ui.window);
        ui.setCells(1, {QStringLiteral("Granite"), QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("20")});

        // The seven grid columns share the grid's width, as the user sees it.
        const int shared = (ui.grid()->viewport()->width() + ui.grid()->verticalHeader()->width()) / 7 - 1;
        QVERIFY2(std::abs(ui.grid()->horizontalHeader()->defaultSectionSize() - shared) <= 2,
                 qPrintable(QStringLiteral("column width %1, shared width %2")
                                .arg(ui.grid()->horizontalHeader()->defaultSectionSize())
                                .arg(shared)));

        ui.trigger("windowShowImage");
        QCOMPARE(imageWindows().size(), 1);
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);
        QCOMPARE(image->windowTitle(), ui.active()->windowTitle());
        QVERIFY(!image->image().isNull());
        QCOMPARE(ui.document().samples.size(), std::size_t{1}); // Show Image evaluates first

        if (const QByteArray dir = qgetenv("QUARVEL_GRAB_DIR"); !dir.isEmpty()) {
            ui.window->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/program-main.png"));
            image->grab().save(QString::fromLocal8Bit(dir) + QStringLiteral("/program-image.png"));
        }

        ui.trigger("windowShowImage");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(imageWindows().size(), 1);
    }

    void pageCommandsOpenTheOptionsOnTheirPageForTheActiveDocument()
    {
        UiFixture ui;
        ui.start();
        ProgramWindows windows(*ui.window);
        ui.document().modified = false;

        int shownPage = -2;
        whenModalShown([&](QWidget *dialog) {
            shownPage = dialog->findChild<QTabWidget *>(QStringLiteral("pages"))->currentIndex();
            // An OK that changes nothing stores nothing: change one setting.
            dialog->findChild<QAbstractButton *>(QStringLiteral("drawLegend"))->toggle();
            click(dialog, "okButton");
        });
        ui.trigger("optionsLegend");
        QCOMPARE(shownPage, static_cast<int>(TriangleOptionsDialog::LegendPage));
        QVERIFY2(ui.document().modified, "OK stores the settings into the active document");
        QCOMPARE(ui.document().history.undoText(), QStringLiteral("Triangle options"));

        whenModalShown([&](QWidget *dialog) {
            shownPage = dialog->findChild<QTabWidget *>(QStringLiteral("pages"))->currentIndex();
            click(dialog, "cancelButton");
        });
        ui.trigger("showOptions");
        QCOMPARE(shownPage, static_cast<int>(TriangleOptionsDialog::LegendPage)); // the page shown last
    }

    void closingTheLastDocumentEmptiesTheImageWindow()
    {
        UiFixture ui;
        ui.start();
        ProgramWindows windows(*ui.window);
        ui.setCells(1, {QStringLiteral("Granite"), QStringLiteral("30"), QStringLiteral("50"), QStringLiteral("20")});
        ui.trigger("windowShowImage");
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);
        QVERIFY(QTest::qWaitForWindowExposed(image));
        const QPoint sample = pixelOf(*image, 50, 20);
        clickImage(*image, sample);
        QVERIFY2(image->pointInfo()->isVisible(), "the click finds the sample while its document is open");
        image->pointInfo()->hide();

        ui.document().modified = false;
        ui.trigger("windowClose");
        QVERIFY(!ui.active());
        // The picture, the read-out and the caption of the closed document are gone at once.
        QVERIFY(allWhite(image->image()));
        QCOMPARE(readOutTexts(*image), (QStringList{"", "", "", ""}));
        QCOMPARE(image->windowTitle(), QString());
        // The mouse finds nothing until a document is shown: the closed one is never read.
        clickImage(*image, sample);
        QVERIFY(!image->pointInfo()->isVisible());
        QCOMPARE(readOutTexts(*image), (QStringList{"", "", "", ""}));
        QTest::mousePress(image->controls().imageView, Qt::LeftButton, {}, sample);
        QTest::mouseRelease(image->controls().imageView, Qt::LeftButton, {}, sample);
        QVERIFY(allWhite(image->image()));

        // A new document is shown at once.
        ui.trigger("fileNew");
        QCoreApplication::processEvents();
        QVERIFY(!allWhite(image->image()));
        QCOMPARE(image->windowTitle(), ui.active()->windowTitle());
        moveOver(*image, sample);
        QCOMPARE(readOutTexts(*image), (QStringList{"30", "50", "20", "-"}));
    }

    void theImageCaptionFollowsTheActiveDocumentAtOnce()
    {
        UiFixture ui;
        ui.start();
        ProgramWindows windows(*ui.window);
        DataWindow *first = ui.active();
        ui.trigger("windowShowImage");
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);
        QCOMPARE(image->windowTitle(), first->windowTitle());

        ui.dialogs.saveName = ui.path(QStringLiteral("granite.qvd"));
        ui.trigger("fileSaveAs");
        QVERIFY2(first->windowTitle().contains(QLatin1String("granite")), qPrintable(first->windowTitle()));
        QCOMPARE(image->windowTitle(), first->windowTitle());

        // Another document becomes the active one: caption and picture are its own.
        ui.trigger("fileNew");
        DataWindow *second = ui.active();
        QVERIFY(second != first);
        QCOMPARE(image->windowTitle(), second->windowTitle());
        second->document().diagramSettings.diagramKind = 2; // a diamond, to tell the pictures apart
        ui.trigger("editUpdateTriangle");
        QCoreApplication::processEvents();
        QVERIFY(image->frame().lowerY > image->frame().leftY);

        ui.window->findChild<QMdiArea *>()->setActiveSubWindow(
            qobject_cast<QMdiSubWindow *>(first->parentWidget()));
        QCOMPARE(ui.active(), first);
        QCOMPARE(image->windowTitle(), first->windowTitle());
        QCOMPARE(image->frame().lowerY, 0);

        // Closing the document shown leaves the other one, shown at once.
        first->document().modified = false;
        ui.trigger("windowClose");
        QCoreApplication::processEvents();
        QCOMPARE(ui.active(), second);
        QCOMPARE(image->windowTitle(), second->windowTitle());
        QVERIFY(image->frame().lowerY > image->frame().leftY);
    }

    void imageWindowButtonsOpenTheDialogs()
    {
        UiFixture ui;
        ui.start();
        ProgramWindows windows(*ui.window);
        ui.trigger("windowShowImage");
        ImageWindow *image = windows.imageWindow();
        QVERIFY(image);

        QString opened;
        whenModalShown([&](QWidget *dialog) {
            opened = dialog->objectName();
            click(dialog, "cancelButton");
        });
        QTest::mouseClick(image->findChild<QToolButton *>(QStringLiteral("dataOptions")), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("dataOptionsDialog"));

        whenModalShown([&](QWidget *dialog) {
            opened = dialog->objectName();
            click(dialog, "cancelButton");
        });
        QTest::mouseClick(image->findChild<QToolButton *>(QStringLiteral("showOptions")), Qt::LeftButton);
        QCOMPARE(opened, QStringLiteral("triangleOptionsDialog"));
    }
};

} // namespace quarvel::test

QTEST_MAIN(quarvel::test::ProgramWindowsTest)
#include "program_windows_test.moc"
