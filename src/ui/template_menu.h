#pragma once

#include "core/classification_template.h"
#include "core/document_changes.h"
#include "core/user_prompt.h"

#include <functional>
#include <memory>

#include <QList>
#include <QMenu>

class QAction;

namespace quarvel {

class Document;
class ImageWindow;
class MainWindow;
class UserDialogs;

// The main window's "Templates" menu: the shipped and the user's templates by subject, "Open
// template…", and the commands on the active document's applied template. The list is read again
// each time the menu opens, so that a template file the user just added is there.
class TemplateMenu : public QMenu
{
    Q_OBJECT
public:
    TemplateMenu(MainWindow &mainWindow, UserPrompt &prompt, UserDialogs &dialogs);

    // The image window, when one is open: the template's labels are centred for its drawing.
    void setImageWindow(std::function<ImageWindow *()> imageWindow) { m_imageWindow = std::move(imageWindow); }

    // The templates by subject, as availableTemplates() lists them now.
    void rebuild();
    // "Fill fields", "Group by field" and "Remove template" follow the active document.
    void updateCommands();

    // The mapping dialog on the active document, then the template applied as one step; false
    // when it was cancelled or nothing changed.
    bool chooseTemplate(const std::shared_ptr<const ClassificationTemplate> &definition);
    // Reads the template at `path` and chooses it; a file that cannot be used is named in a
    // message with its fault, and the document stays as it was.
    bool chooseTemplateFile(const QString &path);

private:
    Document *activeDocument() const;
    void followActiveDocument();
    // Runs one command with the busy cursor; an error that escapes it becomes a message.
    void run(const std::function<void()> &command);

    MainWindow &m_mainWindow;
    UserPrompt &m_prompt;
    UserDialogs &m_dialogs;
    std::function<ImageWindow *()> m_imageWindow;
    QList<QMenu *> m_subjectMenus;
    QAction *m_openTemplate = nullptr;
    QAction *m_fillFields = nullptr;
    QAction *m_groupByField = nullptr;
    QAction *m_removeTemplate = nullptr;
    DocumentChanges::Connection m_followed;
};

} // namespace quarvel
