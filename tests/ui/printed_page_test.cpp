// The printed page, through the print path to a PDF file that is then rasterised as a printer
// would: the diagram fills the printable area above the footer in its own proportions, on the
// page turned the way that shows it largest.

#include "core/document_fixture.h"
#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"
#include "ui/image_window.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace quarvel {

namespace {

constexpr int kFooterRoom = 100; // the footer's distance from the bottom of the printable area

// The page as a printer puts it on paper, at 96 pixels per inch; null without pdftoppm.
QImage rasterised(const QString &pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty())
        return {};
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess process;
    process.start(tool, {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                         QStringLiteral("-singlefile"), pdf, prefix});
    process.waitForFinished(30000);
    return QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
}

QRect inkIn(const QImage &page, const QRect &area)
{
    QRect box;
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), page.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), page.width() - 1); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class PrintedPageTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void theOrientationThatShowsTheDiagramLargestIsChosen_data();
    void theOrientationThatShowsTheDiagramLargestIsChosen();
    void theDiagramFillsThePageAboveTheFooter_data();
    void theDiagramFillsThePageAboveTheFooter();

private:
    std::unique_ptr<Document> m_document;
    std::unique_ptr<ImageWindow> m_window;
};

void PrintedPageTest::init()
{
    m_document = test::documentWith({{"Basalt", "30", "30", "40", "", "a"},
                                     {"Basalt", "60", "20", "20", "", "b"},
                                     {"Dacite", "10", "80", "10", "", "c"}});
    ImageWindowHost host;
    host.activeDocument = [this] { return m_document.get(); };
    host.currentFileName = [] { return QStringLiteral("/data/rocks.qvd"); };
    m_window = std::make_unique<ImageWindow>(host);
    m_window->setAttribute(Qt::WA_DeleteOnClose, false);
    m_window->resize(1000, 700);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
}

void PrintedPageTest::cleanup()
{
    m_window.reset();
    m_document.reset();
}

void PrintedPageTest::theOrientationThatShowsTheDiagramLargestIsChosen_data()
{
    QTest::addColumn<QPageSize>("pageSize");
    QTest::addColumn<QPageLayout::Orientation>("shown");
    QTest::newRow("A4") << QPageSize(QPageSize::A4) << QPageLayout::Landscape;
    QTest::newRow("Letter") << QPageSize(QPageSize::Letter) << QPageLayout::Landscape;
    QTest::newRow("A5") << QPageSize(QPageSize::A5) << QPageLayout::Landscape;
    // A paper wider than high already shows the diagram largest as it stands.
    QTest::newRow("wide paper") << QPageSize(QSizeF(300, 150), QPageSize::Millimeter, QStringLiteral("Wide"))
                                << QPageLayout::Portrait;
}

void PrintedPageTest::theOrientationThatShowsTheDiagramLargestIsChosen()
{
    QFETCH(QPageSize, pageSize);
    QFETCH(QPageLayout::Orientation, shown);
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(pageSize);
    printer.setPageOrientation(shown == QPageLayout::Landscape ? QPageLayout::Portrait : QPageLayout::Landscape);
    ImageWindow::fitPageOrientation(printer);
    QCOMPARE(printer.pageLayout().orientation(), shown);
}

void PrintedPageTest::theDiagramFillsThePageAboveTheFooter_data()
{
    QTest::addColumn<bool>("userTurnsToPortrait");
    QTest::newRow("the page as offered") << false;
    QTest::newRow("turned to portrait in the dialog") << true;
}

void PrintedPageTest::theDiagramFillsThePageAboveTheFooter()
{
    QFETCH(bool, userTurnsToPortrait);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.pdf"));
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A4));
    ImageWindow::fitPageOrientation(printer);
    if (userTurnsToPortrait)
        printer.setPageOrientation(QPageLayout::Portrait);
    const QRect printable = printer.pageLayout().paintRectPixels(printer.resolution());
    QVERIFY(m_window->printTo(printer));
    const QImage page = rasterised(path);
    if (page.isNull())
        QSKIP("pdftoppm is not installed: the printed page cannot be looked at");
    const QString grabs = qEnvironmentVariable("QUARVEL_GRAB_DIR");
    if (!grabs.isEmpty())
        page.save(grabs + (userTurnsToPortrait ? QStringLiteral("/printed-portrait.png") : QStringLiteral("/printed-page.png")));
    QCOMPARE(page.width() > page.height(), !userTurnsToPortrait);

    const int footerTop = printable.top() + printable.height() - kFooterRoom;
    const QRect above(printable.left(), printable.top(), printable.width(), footerTop - printable.top());
    const QRect diagram = inkIn(page, above);
    QVERIFY(diagram.isValid());
    // Clear of the footer, which stands where it did: the date at the left, the file at the right.
    QVERIFY2(diagram.bottom() < footerTop - 10, qPrintable(QStringLiteral("ink down to %1, footer at %2")
                                                                .arg(diagram.bottom()).arg(footerTop)));
    const QRect footer = inkIn(page, QRect(printable.left(), footerTop, printable.width(), 30));
    QVERIFY(footer.isValid());
    QVERIFY(footer.left() < printable.left() + 10);
    QVERIFY(footer.right() > printable.right() - 30);

    // The diagram is laid out as on the screen for the largest picture of its proportions the
    // room above the footer holds: its ink reaches across the room's narrower way.
    const int roomWidth = above.width(), roomHeight = above.height();
    const int pictureWidth = std::min(roomWidth, static_cast<int>(roomHeight * 1.3));
    const int pictureHeight = imageHeightFor(pictureWidth);
    QImage screen(pictureWidth, pictureHeight, QImage::Format_RGB32);
    screen.fill(Qt::white);
    {
        QPainterCanvas canvas(screen, printer.resolution());
        drawDocument(*m_document, canvas, screen.width(), screen.height());
    }
    m_window->redraw();
    const QRect expected = inkIn(screen, screen.rect());
    QVERIFY2(std::abs(diagram.width() - expected.width()) <= 6 && std::abs(diagram.height() - expected.height()) <= 6,
             qPrintable(QStringLiteral("printed %1 x %2, expected %3 x %4")
                            .arg(diagram.width()).arg(diagram.height()).arg(expected.width()).arg(expected.height())));
    // Centred in the room: the picture's margins on the page are the room's spare width and height
    // halved.
    const QPoint corner = printable.topLeft() + QPoint((roomWidth - pictureWidth) / 2, (roomHeight - pictureHeight) / 2);
    const QPoint inkCorner = corner + expected.topLeft();
    QVERIFY2(std::abs(diagram.left() - inkCorner.x()) <= 3 && std::abs(diagram.top() - inkCorner.y()) <= 3,
             qPrintable(QStringLiteral("ink starts at %1, %2, expected %3, %4")
                            .arg(diagram.left()).arg(diagram.top()).arg(inkCorner.x()).arg(inkCorner.y())));
}

} // namespace quarvel

QTEST_MAIN(quarvel::PrintedPageTest)

#include "printed_page_test.moc"
