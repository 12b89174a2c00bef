// What a user waits for in the windows while a document of a million samples is open and its image
// window shows it: the read-out of a mouse move, a click in View mode (point information, with and
// without samples near), and opening a menu of the main window. The program's windows are made as
// the program makes them (main window, data window, image window) and driven with mouse events,
// offscreen; each figure includes the events the action leaves queued.
//   bench_responsiveness [rows] [runs]

#include "bench_common.h"
#include "bench_windows.h"
#include "bench_table.h"

#include "ui/data_window.h"
#include "ui/image_window.h"
#include "ui/main_window.h"
#include "ui/program_windows.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QToolButton>

#include <cstdio>
#include <cstdlib>

using namespace quarvel;

namespace {

void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QMenu *menuOf(MainWindow &window, const QString &title)
{
    for (QAction *action : window.menuBar()->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

void print(const char *what, const bench::Timing &t)
{
    std::printf("%-62s %8.2f ms  (processor %.2f ms)%s\n", what, 1000 * t.wall, 1000 * t.cpu,
                t.wall <= 0.050 ? "" : "  OVER 50 ms");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 21;
    QApplication app(argc, argv);
    // The offscreen platform's notes on what it cannot do (raise, masks, keyboard grabs) would bury
    // the figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    bench::AlwaysOk prompt;
    bench::NoDialogs dialogs;
    MainWindow mainWindow(prompt, dialogs, UserLocale::point());
    ProgramWindows programWindows(mainWindow);
    mainWindow.show();
    mainWindow.startUp({});
    QApplication::processEvents();
    DataWindow *dataWindow = mainWindow.activeDataWindow();
    Document &document = dataWindow->document();
    bench::fillTable(document, rows, {});
    document.changes.tableReset();
    dataWindow->updateTriangle();
    QApplication::processEvents();

    programWindows.showImage(dataWindow);
    ImageWindow *image = programWindows.imageWindow();
    // As on a 1400 x 1000 screen: the offscreen screen is smaller.
    image->showNormal();
    image->resize(1400, 1000);
    QApplication::processEvents();
    image->controls().center->click();
    QApplication::processEvents();
    std::printf("%d samples in 5 groups; image window %d x %d, picture %d x %d, %d runs each\n",
                document.samples.size(), image->width(), image->height(), image->imageWidth(), image->imageHeight(),
                runs);

    QWidget *imageView = image->controls().imageView;
    const DiagramLayout &frame = image->frame();
    // The middle of the triangle, where the samples are densest, and a corner where there are none.
    const QPoint dense(static_cast<int>(frame.apexX), static_cast<int>(frame.apexY + frame.height * 0.6f));
    const QPoint empty(static_cast<int>(frame.leftX + 3), static_cast<int>(frame.leftY - 2));
    const auto settle = [] { QApplication::processEvents(); };

    int step = 0;
    print("read-out of one mouse move", bench::medianTimes(runs, {}, [&] {
              sendMouse(imageView, QEvent::MouseMove, dense + QPoint(step++ % 40, 0), Qt::NoButton, Qt::NoButton);
              settle();
          }));

    sendMouse(imageView, QEvent::MouseMove, dense, Qt::NoButton, Qt::NoButton);
    const CursorPosition position = image->cursorPosition();
    std::size_t near = 0;
    print("point information search alone",
          bench::medianTimes(runs, {}, [&] { near = samplesNear(document.samples, position).size(); }));

    const qint64 drawn = image->image().cacheKey();
    const auto click = [&](QPoint at) {
        sendMouse(imageView, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        sendMouse(imageView, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        settle();
    };
    const auto hidePopUp = [&] {
        image->pointInfo()->hide();
        settle();
    };
    const bench::Timing clickDense = bench::medianTimes(runs, hidePopUp, [&] { click(dense); });
    const int lines = image->pointInfo()->pointList()->count();
    char what[128];
    std::snprintf(what, sizeof what, "click in View mode, %zu samples near: search and pop-up", near);
    print(what, clickDense);
    (void)lines;

    sendMouse(imageView, QEvent::MouseMove, empty, Qt::NoButton, Qt::NoButton);
    print("click in View mode, no sample near", bench::medianTimes(runs, hidePopUp, [&] { click(empty); }));
    std::printf("the clicks drew the diagram again: %s\n", image->image().cacheKey() == drawn ? "no" : "YES");

    for (const char *title : {"&Edit", "&Window"}) {
        QMenu *menu = menuOf(mainWindow, QString::fromLatin1(title));
        if (!menu)
            continue;
        const auto close = [&] {
            menu->hide();
            settle();
        };
        std::snprintf(what, sizeof what, "opening the main window's %s menu", title + 1);
        print(what, bench::medianTimes(runs, close, [&] {
                  menu->popup(mainWindow.mapToGlobal(QPoint(20, 20)));
                  settle();
              }));
        close();
    }

    print("for comparison: one redraw of the whole diagram",
          bench::medianTimes(std::max(runs / 4, 3), {}, [&] { image->redraw(); }));

    document.modified = false;
    return 0;
}
