/*
 * Builds the Templates menu: subject submenus of the available templates, an "Other" submenu,
 * "Open template…", and three commands on the applied template. A template item or an opened file
 * goes through chooseTemplateFile, which reads it and hands the definition to chooseTemplate.
 * chooseTemplate shows TemplateDialog and applies the result through undoable::applyTemplate.
 * Every command runs inside run, which shows a busy cursor and turns a thrown std::exception into
 * a warning. updateCommands sets enabled and checked states from the active document. It runs
 * after each command, before the menu shows, when the active data window changes, and on each
 * history change of the followed document.
 */
#include "ui/template_menu.h"

#include "core/diagram_geometry.h"
#include "core/document.h"
#include "core/template_commands.h"
#include "render/document_drawing.h"
#include "render/qpainter_canvas.h"
#include "ui/busy_cursor.h"
#include "ui/data_window.h"
#include "ui/image_window.h"
#include "ui/main_window.h"
#include "ui/template_dialog.h"
#include "ui/user_dialogs.h"

#include <QAction>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <exception>

namespace quarvel {

namespace {

// Doubles each ampersand so a template title shows it as text instead of marking a mnemonic: "A&B"
// becomes "A&&B".
QString menuText(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

TemplateMenu::TemplateMenu(MainWindow &mainWindow, UserPrompt &prompt, UserDialogs &dialogs)
    : QMenu(tr("&Templates"), &mainWindow), m_mainWindow(mainWindow), m_prompt(prompt), m_dialogs(dialogs)
{
    setObjectName(QStringLiteral("templatesMenu"));
    // Actions are parented to the menu, which deletes them with itself.
    const auto command = [this](const char *name, const QString &caption) {
        auto *action = new QAction(caption, this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    m_openTemplate = command("openTemplate", tr("Open template…"));
    m_fillFields = command("fillFields", tr("Fill fields"));
    m_fillFields->setCheckable(true);
    m_groupByField = command("groupByField", tr("Group by field"));
    m_removeTemplate = command("removeTemplate", tr("Remove template"));
    addAction(m_openTemplate);
    addSeparator();
    addActions({m_fillFields, m_groupByField, m_removeTemplate});

    connect(m_openTemplate, &QAction::triggered, this, [this] {
        // With no document, the file dialog is not even offered.
        if (!activeDocument())
            return;
        if (const std::optional<QString> path = m_dialogs.chooseTemplateToOpen(&m_mainWindow))
            chooseTemplateFile(*path);
    });
    connect(m_fillFields, &QAction::triggered, this, [this](bool checked) {
        if (Document *document = activeDocument())
            run([document, checked] { undoable::setFieldsFilled(*document, checked); });
        // Called even without a document, so the check mark that the click toggled returns to the
        // document's state.
        updateCommands();
    });
    connect(m_groupByField, &QAction::triggered, this, [this] {
        if (Document *document = activeDocument())
            run([document] { undoable::groupByField(*document); });
    });
    connect(m_removeTemplate, &QAction::triggered, this, [this] {
        if (Document *document = activeDocument())
            run([document] { undoable::removeTemplate(*document); });
    });
    connect(this, &QMenu::aboutToShow, this, [this] {
        rebuild();
        updateCommands();
    });
    // Switching data windows re-targets the history listener and refreshes the commands.
    connect(&mainWindow, &MainWindow::activeDataWindowChanged, this, &TemplateMenu::followActiveDocument);
    rebuild();
    updateCommands();
}

Document *TemplateMenu::activeDocument() const
{
    DataWindow *window = m_mainWindow.activeDataWindow();
    return window ? &window->document() : nullptr;
}

void TemplateMenu::followActiveDocument()
{
    // The old document's listener is dropped first, so only the active document can trigger
    // updates.
    m_followed.disconnect();
    if (Document *document = activeDocument()) {
        // An undo or redo may apply or remove a template, or turn the filling on or off.
        m_followed = document->changes.connect([this](const DocumentChange &change) {
            if (change.kind == DocumentChange::HistoryChanged)
                updateCommands();
        });
    }
    updateCommands();
}

void TemplateMenu::rebuild()
{
    // The submenus are children of this menu; deleting them removes them before fresh ones are
    // built from the current list.
    for (QMenu *menu : std::as_const(m_subjectMenus))
        delete menu;
    m_subjectMenus.clear();

    const std::vector<TemplateEntry> entries = availableTemplates();
    // A submenu is made only on its subject's first matching entry, so a subject without templates
    // gets none. Each one is inserted just before "Open template…", which keeps submenus in
    // creation order above it.
    const auto addSubject = [&](const QString &heading, const char *name, const auto &belongs) {
        QMenu *menu = nullptr;
        for (const TemplateEntry &entry : entries) {
            if (!belongs(entry))
                continue;
            if (!menu) {
                menu = new QMenu(heading, this);
                menu->setObjectName(QLatin1String(name));
                insertMenu(m_openTemplate, menu);
                m_subjectMenus << menu;
            }
            QAction *item = menu->addAction(menuText(entry.title));
            item->setObjectName(QStringLiteral("template:") + entry.name);
            // Shipped templates show their name as a tooltip, and the user's templates show their
            // file path.
            item->setToolTip(entry.shipped ? entry.name : entry.path);
            // The path is captured by value, since the entries vector is gone once rebuild
            // returns.
            connect(item, &QAction::triggered, this, [this, path = entry.path] { chooseTemplateFile(path); });
        }
    };
    // Subjects appear in kTemplateSubjects order, with headings translated in this class's
    // context.
    for (const TemplateSubject &subject : kTemplateSubjects) {
        addSubject(QCoreApplication::translate("quarvel::TemplateMenu", subject.heading), subject.key,
                   [&subject](const TemplateEntry &entry) { return entry.subject == QLatin1String(subject.key); });
    }
    // "Other" collects each entry whose subject matches no known key, so every entry lands in
    // exactly one submenu.
    addSubject(tr("Other"), "other", [](const TemplateEntry &entry) {
        for (const TemplateSubject &subject : kTemplateSubjects) {
            if (entry.subject == QLatin1String(subject.key))
                return false;
        }
        return true;
    });
    updateCommands();
}

void TemplateMenu::updateCommands()
{
    const Document *document = activeDocument();
    const bool applied = document && document->appliedTemplate.has_value();
    for (QMenu *menu : std::as_const(m_subjectMenus))
        menu->setEnabled(document != nullptr);
    m_openTemplate->setEnabled(document != nullptr);
    m_fillFields->setEnabled(applied);
    // The applied test comes first, so appliedTemplate is dereferenced only when it holds a value.
    m_fillFields->setChecked(applied && document->appliedTemplate->fillFields);
    m_groupByField->setEnabled(applied);
    m_removeTemplate->setEnabled(applied);
}

void TemplateMenu::run(const std::function<void()> &command)
{
    // The cursor stays busy until this scope ends, after the command and after any warning.
    BusyCursor busy;
    try {
        command();
    } catch (const std::exception &error) {
        m_prompt.warn(QString::fromLocal8Bit(error.what()), QCoreApplication::applicationName());
    }
    // Runs whether or not the command threw, so the menu reflects whatever state the document is
    // in.
    updateCommands();
}

bool TemplateMenu::chooseTemplateFile(const QString &path)
{
    if (!activeDocument())
        return false;
    TemplateReadResult read;
    // Reading goes through run, so a thrown exception becomes a warning. A read that returns
    // without a definition is reported below with its error text.
    run([&] { read = readTemplateFile(path); });
    if (!read.definition) {
        m_prompt.warn(tr("This template cannot be used.") + QStringLiteral("\n\n") + read.error, tr("Warning"));
        return false;
    }
    return chooseTemplate(read.definition);
}

bool TemplateMenu::chooseTemplate(const std::shared_ptr<const ClassificationTemplate> &definition)
{
    Document *document = activeDocument();
    if (!document || !definition)
        return false;
    // The dialog lives on the stack; exec blocks until OK or Cancel.
    TemplateDialog dialog(*definition, document->dataSettings, &m_mainWindow);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog was modal, but the document it was opened on may have closed meanwhile.
    if (activeDocument() != document)
        return false;
    const TemplateApplyOptions options = dialog.options();
    bool applied = false;
    run([&] {
        // m_imageWindow may never be set, and the window it returns may be absent.
        ImageWindow *image = m_imageWindow ? m_imageWindow() : nullptr;
        // Only an image at least 2 pixels wide counts as a drawing to measure against.
        const bool drawn = image && image->imageWidth() >= 2;
        // Labelled for the drawing the window makes next: the template's kind decides the layout,
        // and the text is measured as the window measures it. Without a window, for the picture
        // one would open with: as wide as the screen beside the design panel.
        const QScreen *screen = m_mainWindow.screen() ? m_mainWindow.screen() : QGuiApplication::primaryScreen();
        // Without a drawing, the width is the screen width minus 170, but at least 400. A
        // 1920-pixel screen gives 1750, no screen gives 1024 − 170 = 854, and a 500-pixel screen
        // gives 400.
        const int width = drawn ? image->imageWidth() : std::max((screen ? screen->geometry().width() : 1024) - 170, 400);
        const int height = drawn ? image->imageHeight() : imageHeightFor(width);
        DiagramSettings settings = document->diagramSettings;
        // A copy of the settings is laid out as the template's kind: Diamond gives diagram kind 2,
        // and any other kind gives 1.
        settings.diagramKind = definition->kind == TemplateKind::Diamond ? 2 : 1;
        const DiagramLayout layout = layoutDiagram(settings, document->clipCorners, width, height);
        // The 1×1 image is drawn on only to measure text. It takes the same pixel ratio and
        // vertical DPI that the drawing, or the main window, would use.
        QImage surface(1, 1, QImage::Format_ARGB32_Premultiplied);
        surface.setDevicePixelRatio(drawn ? image->image().devicePixelRatio() : m_mainWindow.devicePixelRatioF());
        QPainterCanvas canvas(surface, drawn ? image->logicalDpiY() : m_mainWindow.logicalDpiY());
        // applied keeps false if anything in this block throws.
        applied = undoable::applyTemplate(*document, definition, options, &layout, labelMeasure(*document, canvas));
    });
    return applied;
}

} // namespace quarvel
