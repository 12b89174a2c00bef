// What a monkey's input costs the windows: a one-megabyte line pasted into the file information
// box, into an open cell editor, through the Paste command of the grid (with the repaint that
// follows), into the name field of the file dialog and into a column title of the data options.
// The program's own windows are made as the program makes them and driven with key events,
// offscreen; each figure includes the events the action leaves queued. Goal: under a second.
//   bench_bad_input [characters] [runs]

#include "bench_common.h"
#include "bench_windows.h"

#include "core/table_model.h"
#include "ui/data_grid.h"
#include "ui/data_options_dialog.h"
#include "ui/data_window.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

using namespace quarvel;

namespace {

// One line of the given length with a NUL, a TAB or a CR every 997 characters when junk.
QString line(int length, bool junk)
{
    // The string is sized once and then filled with letters that cycle through the alphabet, so
    // index 0 is 'a', index 25 is 'z' and index 26 is 'a' again.
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        text[i] = QLatin1Char(static_cast<char>('a' + i % 26));
    if (junk) {
        // The stride 997 leaves remainder 1 when divided by 3, so the three kinds take turns.
        // Index 7 (7 % 3 = 1) gets a TAB, index 1004 (remainder 2) gets a CR, and index 2001
        // (remainder 0) gets a NUL.
        for (int i = 7; i < length; i += 997)
            text[i] = QChar(i % 3 == 0 ? 0 : i % 3 == 1 ? '\t' : '\r');
    }
    return text;
}

// Press and release go straight to the target through sendEvent and are handled before this
// returns. Only what their handling queues is left for the settle step.
void pasteKey(QWidget *target)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(target, &release);
}

// Prints both medians in milliseconds and flags any wall time above one second, which is the goal
// in the heading.
void print(const char *what, const bench::Timing &t)
{
    std::printf("%-66s %9.2f ms  (processor %.2f ms)%s\n", what, 1000 * t.wall, 1000 * t.cpu,
                t.wall <= 1.0 ? "" : "  OVER A SECOND");
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is set only when none is chosen, so a platform given in the
    // environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // atoi gives 0 for text that is not a number. The default of 1 << 20 is 1,048,576 characters.
    const int length = argc > 1 ? std::atoi(argv[1]) : 1 << 20;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QApplication app(argc, argv);
    // Every Qt log message is dropped, so warnings from the pastes do not reach the printed table.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});

    bench::AlwaysOk prompt;
    bench::NoDialogs dialogs;
    MainWindow mainWindow(prompt, dialogs, UserLocale::point());
    mainWindow.show();
    mainWindow.startUp({});
    // Lets the work queued by startUp run before the active data window and its grid are read.
    QApplication::processEvents();
    DataWindow *dataWindow = mainWindow.activeDataWindow();
    DataGrid *grid = dataWindow->dataGrid();
    // settle runs inside each timed call as well, so the events an action leaves queued count
    // toward its figure.
    const auto settle = [] { QApplication::processEvents(); };
    std::printf("lines of %d characters, %d runs each\n", length, runs);

    QClipboard *clipboard = QGuiApplication::clipboard();
    // Plain letters for the first three measurements; the line with control characters comes
    // later.
    clipboard->setText(line(length, false));
    QPlainTextEdit *info = dataWindow->fileInformation();
    // The setup empties and focuses the box outside the timing, so every run pastes the whole line
    // into an empty box.
    print("paste into the file information box", bench::medianTimes(runs, [&] {
              info->clear();
              info->setFocus();
              settle();
          }, [&] {
              pasteKey(info);
              settle();
          }));
    // The length read back shows how much of the line the box kept.
    std::printf("  the box holds %d characters\n", static_cast<int>(info->toPlainText().size()));

    const QModelIndex cell = grid->tableModel()->indexAt(3, 1);
    QLineEdit *editor = nullptr;
    print("paste into an open cell editor", bench::medianTimes(runs, [&] {
              // Each setup closes the editor left by the run before and opens a new one on the
              // same cell. If the widget on the cell is not a QLineEdit, editor stays null,
              // nothing is pasted and -1 is printed.
              grid->finishEditing();
              grid->setCurrentCell(3, 1);
              grid->edit(cell);
              settle();
              editor = qobject_cast<QLineEdit *>(grid->indexWidget(cell));
          }, [&] {
              if (editor)
                  editor->paste();
              settle();
          }));
    std::printf("  the editor holds %d characters\n", editor ? static_cast<int>(editor->text().size()) : -1);
    // The editor is closed so that the next paste goes to the grid's own Paste command and not
    // into the editor.
    grid->finishEditing();

    print("Paste command at the grid, then its repaint", bench::medianTimes(runs, [&] {
              grid->setCurrentCell(1, 1);
              grid->setFocus();
              settle();
          }, [&] {
              pasteKey(grid);
              // repaint draws at once rather than queuing an update, so the drawing of the pasted
              // cell falls inside the timing.
              grid->viewport()->repaint();
              settle();
          }));
    // Read from the document's table, so the count is what the Paste command stored, not what the
    // grid shows.
    std::printf("  the cell holds %d characters\n", static_cast<int>(dataWindow->document().table.cell(1, 1).size()));

    // From here on the clipboard holds the line with NUL, TAB and CR characters.
    clipboard->setText(line(length, true));
    // The font callback returns an empty optional on every call.
    DataOptionsDialog dataOptions(&mainWindow, [](QWidget *, const ChosenFont &) { return std::optional<ChosenFont>(); });
    dataOptions.prepare(dataWindow->document());
    dataOptions.show();
    settle();
    // The title field is found by its object name.
    auto *title = dataOptions.findChild<QLineEdit *>(QStringLiteral("groupLabel"));
    print("paste of junk into a column title of the data options", bench::medianTimes(runs, [&] {
              title->setFocus();
              // Selecting all makes each paste replace the text of the run before instead of
              // adding to it.
              title->selectAll();
              settle();
          }, [&] {
              pasteKey(title);
              settle();
          }));
    std::printf("  the title holds %d characters\n", static_cast<int>(title->text().size()));
    dataOptions.hide();

    bench::Timing nameField;
    // The zero-delay timer fires only when events are next processed. The lambda expects that to
    // be while the file dialog is the active modal widget, and it rejects the dialog at the end so
    // that the dialog closes again.
    QTimer::singleShot(0, &app, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // If no QFileDialog or no field of that name is found, nameField keeps its zero times and
        // zeros are printed.
        QLineEdit *name = dialog ? dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")) : nullptr;
        if (name) {
            nameField = bench::medianTimes(runs, [&] {
                name->setFocus();
                name->selectAll();
                settle();
            }, [&] {
                pasteKey(name);
                settle();
            });
            std::printf("  the name field holds %d characters\n", static_cast<int>(name->text().size()));
        }
        if (dialog)
            dialog->reject();
    });
    QFileDialog fileDialog(&mainWindow, QStringLiteral("Open"));
    fileDialog.setFileMode(QFileDialog::ExistingFile);
    runFileDialog(fileDialog);
    print("paste of junk into the name field of the file dialog", nameField);

    // A tenth of the default length is 104,857 characters, pasted at most three times.
    clipboard->setText(line(length / 10, false));
    QPlainTextEdit plain;
    plain.show();
    print("for comparison: a tenth of it into a text box without a limit", bench::medianTimes(std::min(runs, 3), [&] {
              plain.clear();
              plain.setFocus();
              settle();
          }, [&] {
              pasteKey(&plain);
              settle();
          }));
    std::printf("  the box holds %d characters\n", static_cast<int>(plain.toPlainText().size()));

    // Marks the document unmodified before the windows are destroyed.
    dataWindow->document().modified = false;
    return 0;
}
