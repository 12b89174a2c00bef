/*
 * Holds each open document in a DataWindow inside a QMdiArea and sends file commands (new, open,
 * save as, import, drop) through m_files, the prompt and the dialogs. Work that may throw runs
 * inside run(), which shows a busy cursor and turns a std::exception into a warning. Activating,
 * adding and closing windows keep the document commands, the arrange and undo commands and the
 * sample-count panel in step with the active window, which falls back to the most recently active
 * one when none has focus. The destructor cuts the windows' signals to this frame before they go,
 * so no handler reaches a half-destroyed frame.
 */
#include "ui/main_window.h"

#include "files/text_import.h"
#include "ui/busy_cursor.h"
#include "ui/data_grid.h"
#include "ui/data_window.h"
#include "ui/import_source.h"
#include "ui/message_box_prompt.h"
#include "ui/program_icon.h"
#include "ui/template_menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QUrl>

#include <exception>

namespace quarvel {

namespace {

// The places a save had to change, in one message; a long list is shortened.
QString changedTextsMessage(const std::vector<ChangedText> &changes)
{
    // At most 20 places are listed. Example: 25 changes give 20 lines and then "and 5 more".
    constexpr std::size_t kListed = 20;
    QString text = MainWindow::tr("These texts did not fit the file and were cut, or had characters the file "
                                  "cannot hold replaced:");
    for (std::size_t i = 0; i < changes.size() && i < kListed; ++i) {
        const ChangedText &change = changes[i];
        text += QLatin1Char('\n');
        switch (change.place) {
        case ChangedText::Place::Cell:
            // Cells show their row and column as stored, while groups and overlay objects are
            // counted from 1.
            text += MainWindow::tr("row %1, column %2").arg(change.index).arg(change.column);
            break;
        case ChangedText::Place::GroupName: text += MainWindow::tr("group %1").arg(change.index + 1); break;
        case ChangedText::Place::OverlayText:
            text += MainWindow::tr("overlay object %1, text").arg(change.index + 1);
            break;
        case ChangedText::Place::OverlayFontName:
            text += MainWindow::tr("overlay object %1, font name").arg(change.index + 1);
            break;
        case ChangedText::Place::FileInfo: text += MainWindow::tr("file information"); break;
        }
    }
    if (changes.size() > kListed)
        text += QLatin1Char('\n') + MainWindow::tr("and %1 more").arg(changes.size() - kListed);
    return text;
}

// Chooses the reader by the lower-cased suffix; any other suffix gives nullopt, which
// openDroppedFile treats as the current format.
std::optional<OpenFileType> documentTypeOfPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("qvd"))
        return OpenFileType::Current;
    if (suffix == QLatin1String("qvo"))
        return OpenFileType::SecondVersion;
    if (suffix == QLatin1String("ter"))
        return OpenFileType::FirstVersion;
    return std::nullopt;
}

} // namespace

MainWindow::MainWindow(UserPrompt &prompt, UserDialogs &dialogs, const UserLocale &locale, QWidget *parent)
    : QMainWindow(parent), m_prompt(prompt), m_dialogs(dialogs), m_locale(locale)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(tr("Quarvel 4.5"));
    setWindowIcon(programIcon());
    setAcceptDrops(true);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("documentArea"));
    setCentralWidget(m_mdiArea);
    // Runs on each change of the active window, with a null argument when none is left; the sample
    // count changes only when there is an active window.
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *) {
        updateArrangeCommands();
        if (DataWindow *window = activeDataWindow())
            showSampleCount(window->document().validSamples());
        updateUndoCommands();
        emit activeDataWindowChanged(activeDataWindow());
    });

    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    updateArrangeCommands();
    updateUndoCommands();

    // 790 wide; the height leaves 554 for the document area plus the menu bar, the status bar and
    // 48 more, then the frame is centred on its screen's available area.
    resize(790, 554 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height() + 48);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

MainWindow::~MainWindow()
{
    // The document windows go before the status bar is gone; nothing is to be shown by then.
    // Their own signals too: a text box losing the focus as they go still reports a change.
    disconnect(m_mdiArea, nullptr, this, nullptr);
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList()) {
        if (QWidget *window = sub->widget())
            disconnect(window, nullptr, this, nullptr);
    }
    // The Templates menu follows the active document's history, which such a change also moves;
    // it asks this window for the active document, which by then is no window any more.
    delete m_templateMenu;
    // Cleared so nothing later takes the deleted menu for a live one.
    m_templateMenu = nullptr;
}

QString MainWindow::programDir()
{
    // The trailing separator lets a file name be appended directly.
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath()) + QDir::separator();
}

void MainWindow::run(const std::function<void()> &command)
{
    BusyCursor busy;
    // Only std::exception is caught; the message is read in the local 8-bit encoding.
    try {
        command();
    } catch (const std::exception &error) {
        m_prompt.warn(QString::fromLocal8Bit(error.what()), QCoreApplication::applicationName());
    }
}

void MainWindow::startUp(const QStringList &arguments)
{
    run([&] {
        // Only the first argument is read; with none, or when it opens no document, an empty
        // document starts instead.
        if (!arguments.isEmpty()) {
            OpenOutcome outcome = m_files.openFromCommandLine(arguments.constFirst(), m_locale);
            if (outcome.document) {
                enableDocumentCommands();
                addDataWindow(std::move(outcome.document))->setFileName(arguments.constFirst());
                return;
            }
        }
        fileNew();
    });
}

DataWindow *MainWindow::activeDataWindow() const
{
    QMdiSubWindow *sub = m_mdiArea->activeSubWindow();
    // With no window focused the area reports no active window, so the last one in activation
    // order stands in. Null when there are no windows or the widget is not a DataWindow.
    if (!sub) {
        const QList<QMdiSubWindow *> list = m_mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
        if (list.isEmpty())
            return nullptr;
        sub = list.constLast();
    }
    return qobject_cast<DataWindow *>(sub->widget());
}

QList<DataWindow *> MainWindow::dataWindows() const
{
    QList<DataWindow *> windows;
    // Creation order, so callers see the windows in the order they were opened.
    const QList<QMdiSubWindow *> list = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : list) {
        if (auto *window = qobject_cast<DataWindow *>(sub->widget()))
            windows << window;
    }
    return windows;
}

DataWindow *MainWindow::addDataWindow(std::unique_ptr<Document> document)
{
    // Every new document window maximises the frame, so that the grid's titles, the groups and
    // the status texts get the room they need.
    if (!(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        setWindowState(windowState() | Qt::WindowMaximized);
    auto *window = new DataWindow(std::move(document), m_prompt, m_dialogs);
    QMdiSubWindow *sub = m_mdiArea->addSubWindow(window);
    // Closing the subwindow deletes it together with its DataWindow.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &DataWindow::closing, this, &MainWindow::dataWindowClosing);
    // Counts and history changes from background windows are ignored, since the panel and the undo
    // commands follow the active window alone.
    connect(window, &DataWindow::sampleCountChanged, this, [this, window](int count) {
        if (window == activeDataWindow())
            showSampleCount(count);
    });
    connect(window, &DataWindow::historyChanged, this, [this, window] {
        if (window == activeDataWindow())
            updateUndoCommands();
    });
    connect(window, &DataWindow::showImageRequested, this, &MainWindow::showImageRequested);
    connect(window, &DataWindow::cutRequested, this, &MainWindow::editCut);
    connect(window, &DataWindow::copyRequested, this, &MainWindow::editCopy);
    connect(window, &DataWindow::pasteRequested, this, &MainWindow::editPaste);
    // The window is shown and activated before its thumbnail is drawn and the status is updated.
    sub->showMaximized();
    m_mdiArea->setActiveSubWindow(sub);
    window->drawThumbnail();
    showSampleCount(window->document().validSamples());
    updateArrangeCommands();
    updateUndoCommands();
    return window;
}

void MainWindow::dataWindowClosing(DataWindow *)
{
    // The closing window still counts here.
    if (m_mdiArea->subWindowList().size() <= 1)
        disableDocumentCommands();
}

DataWindow *MainWindow::fileNew()
{
    enableDocumentCommands();
    return addDataWindow(std::make_unique<Document>(m_locale));
}

bool MainWindow::openChosenFile(const OpenChoice &choice)
{
    OpenOutcome outcome;
    // An exception inside run leaves outcome without a document, so it ends in the warning below.
    run([&] { outcome = m_files.open(choice.fileName, choice.type, m_locale); });
    if (!outcome.document) {
        // The reader's document was discarded before it had a window, so the command state and
        // the other documents stay as they were.
        // The file and the reason follow the program's text, as the command line shows them.
        QString message = translatedMessage(kInvalidFileMessage);
        // The reason is added with the file's native path only when the reader gave one.
        if (!outcome.reason.isEmpty())
            message += QStringLiteral("\n\n%1: %2").arg(QDir::toNativeSeparators(choice.fileName), outcome.reason);
        m_prompt.warn(message, tr("Warning"));
        return false;
    }
    enableDocumentCommands();
    run([&] { addDataWindow(std::move(outcome.document))->setFileName(choice.fileName); });
    return true;
}

bool MainWindow::saveChosenName(const QString &chosenName)
{
    DataWindow *window = activeDataWindow();
    if (!window)
        return false;
    // An empty question means nothing is replaced; Cancel ends without saving.
    if (const QString question = replaceQuestion(chosenName);
        !question.isEmpty() && !m_prompt.askOkCancel(question, translatedMessage(kReplaceCaption)))
        return false;
    SaveResult result;
    // The file information and the save share one run, so an exception from either ends both and
    // result stays not ok.
    run([&] {
        window->takeFileInformation();
        result = m_files.saveAs(window->document(), chosenName);
    });
    if (!result.ok) {
        QString message = translatedMessage(kErrorWritingFileMessage);
        if (!result.error.isEmpty())
            message += QStringLiteral("\n\n%1: %2").arg(QDir::toNativeSeparators(result.fileName), result.error);
        m_prompt.warn(message, tr("Warning"));
        return false;
    }
    // The window learns its new name only after a successful save; cut or replaced texts are then
    // reported apart.
    window->documentSaved(chosenName);
    if (!result.changedTexts.empty())
        m_prompt.warn(changedTextsMessage(result.changedTexts), tr("Warning"));
    return true;
}

void MainWindow::importChosenFile(const QString &path)
{
    DataWindow *window = activeDataWindow();
    if (!window)
        return;
    ImportResult result;
    run([&] { result = window->importTextFile(path); });
    // Only the failure is reported; a successful import shows nothing here.
    if (!result.ok)
        m_prompt.warn(translatedMessage(kImportFailedMessage), tr("Warning"));
}

void MainWindow::openDroppedFile(const QString &path)
{
    // A .txt file is imported into the active window and ignored when there is none.
    if (QFileInfo(path).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0) {
        if (activeDataWindow())
            importChosenFile(path);
        return;
    }
    // Delimited text and workbook files go to the import dialog; anything else is opened as a
    // document.
    if (isDataFile(path)) {
        openImportDialog(path);
        return;
    }
    openChosenFile({path, documentTypeOfPath(path).value_or(OpenFileType::Current)});
}

void MainWindow::fileOpen()
{
    if (const std::optional<OpenChoice> choice = m_dialogs.chooseDocumentToOpen(this))
        openChosenFile(*choice);
}

void MainWindow::fileSaveAs()
{
    DataWindow *window = activeDataWindow();
    if (!window)
        return;
    if (const std::optional<QString> name =
            m_dialogs.chooseSaveName(this, saveStartName(window->fileName(), m_files.currentFileName)))
        saveChosenName(*name);
}

void MainWindow::fileImport()
{
    // No file is asked for unless there is a window to import into.
    if (!activeDataWindow())
        return;
    if (const std::optional<QString> path = m_dialogs.chooseTextFileToImport(this))
        importChosenFile(*path);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    const QList<DataWindow *> windows = dataWindows();
    // Pending edits are finished first, so that they count towards the modified check.
    for (DataWindow *window : windows)
        window->dataGrid()->finishEditing();
    const bool anyModified =
        std::any_of(windows.begin(), windows.end(), [](DataWindow *w) { return bool(w->document().modified); });
    if (anyModified && !m_prompt.askOkCancel(tr("There are unsaved data. Exit anyway?"), tr("Warning"))) {
        // Ignoring the event keeps the frame and all documents open.
        event->ignore();
        return;
    }
    // The documents go with the main window without further questions.
    for (DataWindow *window : windows)
        window->closeWithoutAsking();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying URLs are accepted; non-local URLs are skipped on drop.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QList<QUrl> urls = event->mimeData()->urls();
    // The drop is accepted even when none of its URLs are local files.
    event->acceptProposedAction();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            openDroppedFile(url.toLocalFile());
    }
}

void MainWindow::showSampleCount(int count)
{
    m_sampleCountPanel->setText(tr("Number of valid samples = %1").arg(count));
}

void MainWindow::setPasteMode(PasteMode mode)
{
    m_pasteMode = mode;
    // The panel text and the checked paste action both follow the mode just set.
    m_pasteModePanel->setText(mode == PasteMode::Insert ? tr("INSERT") : tr("OVERWRITE"));
    (mode == PasteMode::Insert ? m_commands.pasteInsert : m_commands.pasteOverwrite)->setChecked(true);
}

} // namespace quarvel
