/*
 * Scripts the user's side of the program's windows so tests can drive them without real dialogs.
 * ScriptedPrompt records each message box and answers its questions from a queue, while
 * ScriptedDialogs returns a preset choice from each chooser and counts the calls. UiFixture owns
 * both, plus a temporary folder, and hands them to the main window it builds. A test calls start
 * first, sets dialog answers before triggering named actions, and reads results back through the
 * active data window and the status labels.
 */
#pragma once

// The program's windows driven as a user would, with the message boxes and file dialogs answered
// by a script.

#include "core/table_model.h"
#include "ui/data_grid.h"
#include "ui/data_window.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace quarvel::test {

class ScriptedPrompt final : public UserPrompt
{
public:
    struct Message
    {
        QString text;
        QString caption;
        bool question = false;
    };
    QList<Message> messages;
    QList<bool> answers; // for the questions in turn; Cancel once they run out

    bool askOkCancel(const QString &text, const QString &caption) override
    {
        // The question is recorded before it is answered, so it appears in messages even when
        // Cancel is returned.
        messages << Message{text, caption, true};
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void warn(const QString &text, const QString &caption) override { messages << Message{text, caption, false}; }

    // Keeps only the texts, in the order they were raised, dropping captions and kinds.
    QStringList texts() const
    {
        QStringList list;
        for (const Message &m : messages)
            list << m.text;
        return list;
    }
};

class ScriptedDialogs final : public UserDialogs
{
public:
    std::optional<OpenChoice> open;
    std::optional<QString> saveName;
    std::optional<QString> importFile;
    std::optional<QString> dataFile;
    std::optional<QColor> color;
    std::optional<QString> templateFile;
    // Counts every chooser call, including those that return an empty optional, so a test can
    // check whether a dialog was shown.
    int asked = 0;

    // The comma operator counts the call, then returns the preset choice; an unset member yields
    // an empty optional.
    std::optional<OpenChoice> chooseDocumentToOpen(QWidget *) override { return ++asked, open; }
    QString saveStartName; // where the save dialog was asked to start
    std::optional<QString> chooseSaveName(QWidget *, const QString &startName) override
    {
        saveStartName = startName;
        return ++asked, saveName;
    }
    std::optional<QString> chooseTextFileToImport(QWidget *) override { return ++asked, importFile; }
    std::optional<QString> chooseDataFileToImport(QWidget *) override { return ++asked, dataFile; }
    std::optional<QColor> chooseColor(QWidget *, const QColor &) override { return ++asked, color; }
    std::optional<QString> chooseTemplateToOpen(QWidget *) override { return ++asked, templateFile; }
};

struct UiFixture
{
    ScriptedPrompt prompt;
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    // Declared after prompt and dialogs, so it is destroyed before the objects it was built with.
    std::unique_ptr<MainWindow> window;

    MainWindow &start(const QStringList &arguments = {})
    {
        window = std::make_unique<MainWindow>(prompt, dialogs, UserLocale::point());
        window->show();
        // Only warns; the test goes on even if the window never appeared.
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("main window not exposed");
        window->startUp(arguments);
        // Lets events queued during start-up run before the test reads state.
        QCoreApplication::processEvents();
        return *window;
    }

    QString path(const QString &name) const { return dir.filePath(name); }

    // Saves the active document through File > Save As under `name` in the fixture's folder and
    // returns the bytes written (none when nothing was).
    QByteArray saveAs(const QString &name)
    {
        // The name stays set afterwards, so later Save As calls get the same answer.
        dialogs.saveName = path(name);
        trigger("fileSaveAs");
        QFile file(path(name));
        // An unopenable file and an empty file both give an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QAction *command(const char *name) const { return window->findChild<QAction *>(QLatin1String(name)); }
    void trigger(const char *name) const
    {
        QAction *action = command(name);
        // On failure QVERIFY2 returns from trigger, so the action is not fired; the caller
        // continues unless it checks for failure.
        QVERIFY2(action, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
        QCoreApplication::processEvents();
        // Runs pending deleteLater deletions, so objects the action removed are gone before the
        // test looks again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The next accessors dereference this, so they need an active data window.
    DataWindow *active() const { return window->activeDataWindow(); }
    Document &document() const { return active()->document(); }
    DataGrid *grid() const { return active()->dataGrid(); }
    QString statusText() const { return window->findChild<QLabel *>(QStringLiteral("sampleCountPanel"))->text(); }
    QString pasteModeText() const { return window->findChild<QLabel *>(QStringLiteral("pasteModePanel"))->text(); }

    // Cells of grid positions as the user sees them typed.
    void setCells(int row, const QStringList &texts) const
    {
        // Texts fill from column 1, e.g. {"a","b"} go to columns 1 and 2, leaving column 0
        // untouched.
        for (int i = 0; i < texts.size(); ++i)
            document().table.setCell(row, i + 1, texts.at(i));
        // A single reset is signalled after all cells are set, not one per cell.
        document().changes.tableReset();
    }
    QString cell(int row, int column) const { return document().table.cell(row, column); }
};

} // namespace quarvel::test
