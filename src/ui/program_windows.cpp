/*
 * Wires the two option dialogs, the image window and the main window together. pushCommands turns
 * each settingsChosen of a dialog into an undoable change of that document. It records the history
 * index that change left in a LastApply shared by the dialog's two lambdas. lastApplyCancelled
 * undoes that command only if the history still stands at that index. ProgramWindows builds a
 * fresh image window for each Show Image, with callbacks that ask the main window for the active
 * document on every call. It reapplies data settings to each data window whose document a dialog
 * refreshed.
 */
#include "ui/program_windows.h"

#include "core/document.h"
#include "core/document_commands.h"
#include "ui/data_options_dialog.h"
#include "ui/data_window.h"
#include "ui/image_window.h"
#include "ui/main_window.h"
#include "ui/template_menu.h"
#include "ui/triangle_options_dialog.h"

#include <memory>

namespace quarvel {

namespace {

// Where the history stood after the command of the last Apply.
struct LastApply
{
    // A null document with index -1 means there is no Apply to take back.
    Document *document = nullptr;
    int index = -1;
};

template <typename Dialog, typename Settings>
void pushCommands(Dialog &dialog, bool (*store)(Document &, const Settings &))
{
    // The record sits behind a shared_ptr copied into both lambdas, so both connections see the
    // same state for the dialog's life.
    auto last = std::make_shared<LastApply>();
    QObject::connect(&dialog, &Dialog::settingsChosen, &dialog, [last, store](Document *document, const Settings &s) {
        *last = store(*document, s) ? LastApply{document, document->history.index()} : LastApply{};
    });
    QObject::connect(&dialog, &Dialog::lastApplyCancelled, &dialog, [last](Document *document) {
        // Example: Apply leaves the history at index 5; if another change moved it to 6, or an
        // undo moved it to 4, Cancel leaves the history alone.
        if (last->document == document && document->history.index() == last->index)
            document->history.undo();
        *last = {};
    });
}

bool storeDiagramSettings(Document &document, const DiagramSettings &settings)
{
    return undoable::setDiagramSettings(document, settings);
}

bool storeDataSettings(Document &document, const DataSettings &settings)
{
    return undoable::setDataSettings(document, settings);
}

} // namespace

void pushCommandsOf(TriangleOptionsDialog &dialog)
{
    pushCommands(dialog, &storeDiagramSettings);
    QObject::connect(&dialog, &TriangleOptionsDialog::dataGridCharsetChosen, &dialog, [](Document *document, int charset) {
        // Copies the document's data settings and changes only the charset. This command is not
        // recorded in LastApply, so Cancel does not take it back.
        DataSettings settings = document->dataSettings;
        settings.dataFont.charset = static_cast<decltype(settings.dataFont.charset)>(charset);
        undoable::setDataSettings(*document, settings, undoable::kLabelFontName);
    });
}

void pushCommandsOf(DataOptionsDialog &dialog)
{
    pushCommands(dialog, &storeDataSettings);
}

ProgramWindows::ProgramWindows(MainWindow &mainWindow)
    : QObject(nullptr),
      m_mainWindow(mainWindow),
      m_triangleOptions(new TriangleOptionsDialog(m_copySettings, &mainWindow)),
      m_dataOptions(new DataOptionsDialog(&mainWindow))
{
    // Wired before any showing, so the first OK or Apply already becomes a command.
    pushCommandsOf(*m_triangleOptions);
    pushCommandsOf(*m_dataOptions);
    connect(&mainWindow, &MainWindow::showImageRequested, this, &ProgramWindows::showImage);
    // The menu gets a callback rather than a pointer, so it always sees the current image window,
    // or null once that window is gone, as QPointer clears itself.
    mainWindow.templateMenu()->setImageWindow([this] { return m_imageWindow.data(); });
    connect(&mainWindow, &MainWindow::triangleOptionsRequested, this,
            [this](MainWindow::OptionsPage page) { showTriangleOptions(static_cast<int>(page)); });
    connect(&mainWindow, &MainWindow::dataOptionsRequested, this, [this](DataWindow *window) {
        // A request without a data window is ignored.
        if (window)
            showDataOptions(&window->document());
    });
    connect(m_triangleOptions, &TriangleOptionsDialog::documentRefreshed, this, &ProgramWindows::documentRefreshed);
    connect(m_triangleOptions, &TriangleOptionsDialog::dataGridFontChanged, this, &ProgramWindows::documentRefreshed);
    connect(m_dataOptions, &DataOptionsDialog::documentRefreshed, this, &ProgramWindows::documentRefreshed);
    // The image window follows the active document at once, caption and picture.
    connect(&mainWindow, &MainWindow::activeDataWindowChanged, this, [this] {
        if (m_imageWindow)
            m_imageWindow->activeDocumentChanged();
    });
}

ProgramWindows::~ProgramWindows()
{
    // Cleared first because the callback captures this and must not be called after this object is
    // gone.
    m_mainWindow.templateMenu()->setImageWindow({});
    // The QPointer is null if the window was already deleted, and deleting null does nothing.
    delete m_imageWindow.data();
}

ImageWindow *ProgramWindows::imageWindow() const
{
    return m_imageWindow.data();
}

void ProgramWindows::showImage(DataWindow *window)
{
    if (!window)
        return;
    if (m_imageWindow)
        m_imageWindow->close();

    ImageWindowHost host;
    // Each callback looks up the active data window when called, so the image window follows
    // whichever document is active and gets null when there is none.
    host.activeDocument = [this]() -> Document * {
        DataWindow *active = m_mainWindow.activeDataWindow();
        return active ? &active->document() : nullptr;
    };
    host.activeDocumentWindow = [this]() -> QWidget * { return m_mainWindow.activeDataWindow(); };
    host.drawThumbnail = [](Document &document) { document.drawThumbnail(); };
    host.currentFileName = [this] { return m_mainWindow.currentFileName(); };
    // Returns a copy of the settings as they stand at each call, not the ones at creation.
    host.copySettings = [this] { return m_copySettings; };
    host.prompt = &m_mainWindow.prompt();

    auto *image = new ImageWindow(std::move(host));
    // Page -1 is passed on as the page for this request.
    connect(image, &ImageWindow::triangleOptionsRequested, this, [this] { showTriangleOptions(-1); });
    connect(image, &ImageWindow::dataOptionsRequested, this, [this] {
        if (DataWindow *active = m_mainWindow.activeDataWindow())
            showDataOptions(&active->document());
    });
    m_imageWindow = image;
    image->showMaximized();
}

void ProgramWindows::showTriangleOptions(int page)
{
    if (DataWindow *active = m_mainWindow.activeDataWindow())
        m_triangleOptions->showOptions(active->document(), page);
}

void ProgramWindows::showDataOptions(Document *document)
{
    if (document)
        m_dataOptions->showOptions(*document);
}

void ProgramWindows::documentRefreshed(Document *document)
{
    // The loop does not stop at the first match, so every data window showing that document is
    // updated.
    for (DataWindow *window : m_mainWindow.dataWindows()) {
        if (&window->document() == document)
            window->applyDataSettings();
    }
}

} // namespace quarvel
