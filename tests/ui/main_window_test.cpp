/*
 * Drives the main window through its commands, menus, dialogs and prompts, and checks what the
 * user would see after each step. Most tests build a UiFixture and call start() to get the window
 * with its first untitled document. They then fill cells, script the dialog's choice and the
 * prompt's answers, trigger a named command, and read back window titles, prompt messages and
 * document state. The helpers at the top write document files to disk and list menu captions. Two
 * tests use the real Qt file dialog or message boxes instead, and close them from a timer because
 * those run their own modal loops.
 */
#include "files/layout_fixtures.h"
#include "ui_fixture.h"

#include "core/distinct_styles.h"
#include "files/document_file.h"
#include "ui/message_box_prompt.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QToolBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

using namespace quarvel;
using namespace quarvel::test;

namespace {

// Commands that act on an open document. The tests expect every one of them enabled while a data
// window exists, and every one disabled once the last data window is closed.
const QStringList kDocumentCommands = {
    "fileSaveAs",    "fileImport",         "editCut",         "editCopy",           "editPaste",
    "editSelectAll", "insertRow",          "clearCells",      "deleteRows",         "sortData",
    "editRecalculate", "editUpdateTriangle", "windowClose",   "windowShowImage",    "showOptions",
    "optionsData",   "dataOptions",        "optionsTriangle", "optionsAxis",        "optionsTicks",
    "optionsLegend", "optionsSubtriangle", "optionsAdvanced", "distinctStyles", "showAllLabels", "hideAllLabels",
    "openTemplate"};
// Commands that need no document. They are expected to stay enabled even when no data window is
// open.
const QStringList kAlwaysCommands = {"fileNew",      "fileOpen",  "fileImportData", "fileExit",
                                     "helpContents", "onlineHelp", "versionCheck",  "helpAbout",
                                     "pasteInsert",  "pasteOverwrite"};

// Replaces the file at path with the given bytes. A QVERIFY inside this void helper only returns
// from the helper: the failure is recorded, but the calling test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A current-format document with one sample of group G.
void writeDocument(const QString &path)
{
    // Cells are addressed by row, then column. Row 1 holds the label in column 1 and three values,
    // 20, 30 and 50, which sum to 100. updateTriangle runs before saving, so after reopening the
    // tests expect exactly one valid sample.
    Document document(UserLocale::point());
    document.table.setCell(1, 1, u"G");
    document.table.setCell(1, 2, u"20");
    document.table.setCell(1, 3, u"30");
    document.table.setCell(1, 4, u"50");
    document.updateTriangle();
    QVERIFY(saveDocument(document, path).ok);
}

// Lists a menu's action texts in order, writing "-" for each separator, so a whole menu layout can
// be compared as one string list.
QStringList menuCaptions(const QMenu *menu)
{
    QStringList captions;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions)
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

// Finds a top-level menu by its exact caption, including the & mnemonic marker. Returns null when
// no caption matches.
QMenu *topMenu(MainWindow &window, const QString &caption)
{
    const QList<QAction *> actions = window.menuBar()->actions();
    for (QAction *action : actions) {
        if (action->text() == caption)
            return action->menu();
    }
    return nullptr;
}

} // namespace

// Each private slot is one test. A slot with the _data suffix supplies the rows for the slot of
// the same name, which reads them column by column through QFETCH.
class MainWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startsWithOneNewDocument()
    {
        // Every test builds its own local fixture, so no window, document or scripted answer
        // carries over between tests.
        UiFixture f;
        MainWindow &window = f.start();
        QVERIFY(window.isMaximized());
        // The maximised document's caption follows in brackets.
        QVERIFY(window.windowTitle().startsWith(QStringLiteral("Quarvel 4.5")));
        QCOMPARE(window.dataWindows().size(), 1);
        QCOMPARE(f.active()->windowTitle(), QStringLiteral("Untitled[*]"));
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 0"));
        QCOMPARE(f.pasteModeText(), QStringLiteral("INSERT"));
        QCOMPARE(f.document().table.rowCount(), 102);
        QCOMPARE(f.grid()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Group label"));
        // With only the first untitled document open, every document command must already be
        // enabled.
        for (const QString &name : kDocumentCommands)
            QVERIFY2(f.command(name.toLatin1().constData())->isEnabled(), qPrintable(name));
        // Start-up must not put anything through the prompt.
        QVERIFY(f.prompt.messages.isEmpty());
    }

    // Each row pairs a file kind with whether start-up should open it. Only the current format
    // opens. The second-version file, a missing path and a file of damaged bytes all leave an
    // untitled document instead.
    void startsWithTheFileNamed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("current format") << "qvd" << true;
        QTest::newRow("second-version file") << "qvo" << false;
        QTest::newRow("missing file") << "missing" << false;
        QTest::newRow("damaged bytes") << "damaged" << false;
    }
    void startsWithTheFileNamed()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        UiFixture f;
        // The kind doubles as the extension, giving start.qvd, start.qvo, start.missing or
        // start.damaged. The missing kind writes no file at all.
        const QString path = f.path(QStringLiteral("start.") + kind);
        if (kind == QLatin1String("qvd"))
            writeDocument(path);
        else if (kind == QLatin1String("qvo"))
            writeFile(path, taggedFile({{"A", "10", "20", "70", "", "s"}}).bytes());
        else if (kind == QLatin1String("damaged"))
            writeFile(path, QByteArray("qvd\0\x05\0\0\0garbage", 15));
        // The path is handed to start-up as if it were a command-line argument.
        MainWindow &window = f.start({path});
        QCOMPARE(window.dataWindows().size(), 1);
        // Start-up never shows a message, whatever it was given.
        QVERIFY(f.prompt.messages.isEmpty());
        // The [*] placeholder is part of the title whether or not the file opened. Qt shows it as
        // a mark only while the window is flagged modified.
        QCOMPARE(f.active()->windowTitle(), (opens ? path : QStringLiteral("Untitled")) + "[*]");
        QCOMPARE(window.currentFileName(), opens ? path : QString());
        QVERIFY(f.command("fileSaveAs")->isEnabled());
        if (opens) {
            QCOMPARE(f.cell(1, 1), QStringLiteral("G"));
            QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 1"));
            // A freshly opened document counts as unmodified.
            QVERIFY(!f.document().modified);
        }
    }

    void menusFollowTheProgramsOrder()
    {
        UiFixture f;
        MainWindow &window = f.start();
        // Top-level captions are compared together with their & mnemonics.
        QStringList top;
        const QList<QAction *> bar = window.menuBar()->actions();
        for (const QAction *action : bar)
            top << action->text();
        QCOMPARE(top, (QStringList{"&File", "&Edit", "&Options", "&Templates", "&Window", "&Help"}));
        QCOMPARE(menuCaptions(topMenu(window, "&File")),
                 (QStringList{"&New", "&Open...", "Save &As...", "C&lose", "-", "Import text file", "Import data…", "-",
                              "E&xit"}));
        QCOMPARE(menuCaptions(topMenu(window, "&Edit")),
                 (QStringList{"Undo", "Redo", "-", "Cu&t", "&Copy", "&Paste", "Select &All", "-", "Paste options", "-",
                              "Insert row at cursor", "Clear selected cells", "&Delete selected rows", "-",
                              "Sort data", "Recalculate", "-", "Update Triangle"}));
        QMenu *options = topMenu(window, "&Options");
        QCOMPARE(menuCaptions(options), (QStringList{"Image options", "Data options", "-", "Distinct styles",
                                                     "Show all labels", "Hide all labels", "-",
                                                     "Density and contours…"}));
        QCOMPARE(menuCaptions(options->actions().at(0)->menu()),
                 (QStringList{"Triangle", "Data", "Axis", "Ticks and numbers", "Legend", "Subtriangle", "Advanced"}));
        QCOMPARE(menuCaptions(topMenu(window, "&Help")),
                 (QStringList{"&Contents", "Online help", "Version check", "About..."}));
        QMenu *windows = topMenu(window, "&Window");
        // The Window menu builds its document list when it is about to show, so the signal is
        // emitted by hand before reading it. The last entry then names the single untitled
        // document.
        emit windows->aboutToShow();
        QCOMPARE(menuCaptions(windows), (QStringList{"Show Image", "-", "&Cascade", "Tile &Horizontally",
                                                     "&Tile Vertically", "-", "&1 Untitled"}));

        // The shortcut each command must carry. Delete alone, without a modifier, deletes rows.
        const std::pair<const char *, QKeySequence> shortcuts[] = {
            {"fileNew", QKeySequence("Ctrl+N")},      {"fileOpen", QKeySequence("Ctrl+O")},
            {"fileSaveAs", QKeySequence("Ctrl+S")},   {"editCut", QKeySequence("Ctrl+X")},
            {"editCopy", QKeySequence("Ctrl+C")},     {"editPaste", QKeySequence("Ctrl+V")},
            {"editSelectAll", QKeySequence("Ctrl+A")}, {"deleteRows", QKeySequence(Qt::Key_Delete)}};
        for (const auto &[name, keys] : shortcuts)
            QCOMPARE(f.command(name)->shortcut(), keys);

        QStringList buttons;
        // Buttons without a default action are left out, so the list holds only command buttons,
        // in the order they were created.
        const QList<QToolButton *> tools = window.findChild<QToolBar *>("toolBar")->findChildren<QToolButton *>();
        for (const QToolButton *tool : tools) {
            if (tool->defaultAction())
                buttons << tool->text();
        }
        QCOMPARE(buttons, (QStringList{"New", "Open", "Close", "Save", "Import", "Data", "Options", "Image"}));
        QCOMPARE(f.command("dataOptions")->toolTip(), QStringLiteral("Show data options"));
        QCOMPARE(f.command("windowShowImage")->toolTip(), QStringLiteral("Show image window"));
    }

    // Each changes every group of the active document in one step that Undo takes back whole.
    void groupStylesInOneStepFromTheOptionsMenu_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("undoCaption");
        QTest::newRow("distinct") << "distinctStyles" << "Undo Distinct styles";
        QTest::newRow("hide labels") << "hideAllLabels" << "Undo Hide all labels";
        QTest::newRow("show labels") << "showAllLabels" << "Undo Show all labels";
    }
    void groupStylesInOneStepFromTheOptionsMenu()
    {
        QFETCH(QString, command);
        QFETCH(QString, undoCaption);
        UiFixture f;
        f.start();
        // Ten groups with one sample each. Each row is a label, three values, an empty column 5
        // and a text in column 6.
        const QStringList names{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};
        for (int r = 0; r < names.size(); ++r)
            f.setCells(r + 1, {names.at(r), "1", "2", "3", "", "s"});
        f.document().updateTriangle();
        GroupList &groups = f.document().groupList;
        // updateTriangle builds one group per distinct label, so ten labels give ten groups.
        QCOMPARE(groups.size(), names.size());
        // Half the labels off beforehand, so that both label commands change something.
        for (int g = 0; g < groups.size(); g += 2)
            groups.group(g).showLabels = 0;
        // Snapshot of each group's colour, symbol and label flag as ints, in group order.
        // Comparing snapshots shows whether Undo restored everything.
        const auto looks = [&] {
            QList<QList<int>> all;
            for (int g = 0; g < groups.size(); ++g) {
                const Group &group = groups.group(g);
                all.append({int(group.color), group.symbol, group.showLabels});
            }
            return all;
        };
        const QList<QList<int>> before = looks();

        // The command must sit directly in the Options menu, not in one of its submenus.
        QAction *action = f.command(command.toLatin1().constData());
        QVERIFY(topMenu(*f.window, "&Options")->actions().contains(action));
        f.trigger(command.toLatin1().constData());
        // distinctStyles must give group g the g-th distinct style and leave the label flags
        // alone. The label commands must set every flag to 1 or 0 and leave the colours alone.
        for (int g = 0; g < groups.size(); ++g) {
            const Group &group = groups.group(g);
            if (command == QLatin1String("distinctStyles")) {
                QCOMPARE(group.color, distinctStyle(g).color);
                QCOMPARE(group.symbol, distinctStyle(g).symbol);
                QCOMPARE(group.showLabels, before.at(g).at(2));
            } else {
                QCOMPARE(int(group.showLabels), command == QLatin1String("showAllLabels") ? 1 : 0);
                QCOMPARE(int(group.color), before.at(g).at(0));
            }
        }
        // The samples are drawn in the new looks at once.
        for (const Sample &sample : f.document().samples)
            QCOMPARE(sample.color, groups.group(groups.indexOf(names.at(sample.row - 1))).color);
        // One undo entry covers all the groups, and its caption is named after the command.
        QCOMPARE(f.command("editUndo")->text(), undoCaption);
        f.trigger("editUndo");
        // A single Undo must restore every group, so the whole snapshot has to match.
        QCOMPARE(looks(), before);
    }

    void pasteModeShowsInTheStatusBar()
    {
        UiFixture f;
        MainWindow &window = f.start();
        // The two paste commands behave as a checked pair. Each trigger updates both the window's
        // paste mode and the status bar text.
        f.trigger("pasteOverwrite");
        QCOMPARE(f.pasteModeText(), QStringLiteral("OVERWRITE"));
        QCOMPARE(window.pasteMode(), PasteMode::Overwrite);
        f.trigger("pasteInsert");
        QCOMPARE(f.pasteModeText(), QStringLiteral("INSERT"));
        QVERIFY(f.command("pasteInsert")->isChecked());
    }

    void newOpensAnotherUntitledDocument()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.trigger("fileNew");
        QCOMPARE(window.dataWindows().size(), 2);
        // The new document becomes the active one and is shown maximised, like the first.
        QCOMPARE(window.activeDataWindow(), window.dataWindows().at(1));
        QVERIFY(window.activeDataWindow()->parentWidget()->isMaximized());
    }

    // Each row gives the file type chosen in the dialog as an int, the kind of file written and
    // whether it should open. The row names pair 1 with the current type, 2 with the second
    // version and 3 with the first.
    void openReadsTheChosenType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("current as current") << 1 << "qvd" << true;
        QTest::newRow("second version as second") << 2 << "qvo" << true;
        QTest::newRow("first version as first") << 3 << "ter" << true;
        // The type chosen in the dialog selects the reader, not the extension.
        QTest::newRow("second version as current") << 1 << "qvo" << false;
        QTest::newRow("current as second version") << 2 << "qvd" << false;
        // The none kind writes no file, so the open fails on a missing path.
        QTest::newRow("missing") << 1 << "none" << false;
    }
    void openReadsTheChosenType()
    {
        QFETCH(int, type);
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        UiFixture f;
        MainWindow &window = f.start();
        const QString path = f.path(QStringLiteral("file.") + kind);
        if (kind == QLatin1String("qvd"))
            writeDocument(path);
        else if (kind == QLatin1String("qvo"))
            writeFile(path, taggedFile({{"A", "10", "20", "70", "", "s"}}).bytes());
        else if (kind == QLatin1String("ter"))
            writeFile(path, firstFormatFile({}, {{"T", "1", "2", "3", "", ""}}).bytes());
        // Scripts the open dialog's answer: the path, plus the row's int cast to the file type.
        f.dialogs.open = OpenChoice{path, static_cast<OpenFileType>(type)};
        f.trigger("fileOpen");
        // Each trigger asks the dialog exactly once.
        QCOMPARE(f.dialogs.asked, 1);
        // A successful open adds a second window beside the untitled one rather than replacing it.
        QCOMPARE(window.dataWindows().size(), opens ? 2 : 1);
        if (opens) {
            QVERIFY(f.prompt.messages.isEmpty());
            QCOMPARE(f.active()->windowTitle(), path + "[*]");
            QCOMPARE(window.currentFileName(), path);
            QVERIFY(!f.document().modified);
            QVERIFY(!f.cell(1, 1).isEmpty());
        } else {
            QCOMPARE(f.prompt.messages.size(), 1);
            // The warning puts the program's text first, then the path and a colon. Only the start
            // is checked, because the system's reason differs between a missing file and a file
            // the reader rejects.
            QVERIFY(f.prompt.messages.at(0).text.startsWith(QStringLiteral("Invalid file\n\n") + path + ": "));
            QCOMPARE(f.prompt.messages.at(0).caption, QStringLiteral("Warning"));
            QVERIFY(!f.prompt.messages.at(0).question);
            // A failed open leaves the untitled document active and unchanged.
            QCOMPARE(f.active()->windowTitle(), QStringLiteral("Untitled[*]"));
            QVERIFY(window.currentFileName().isEmpty());
            QVERIFY(f.command("fileSaveAs")->isEnabled());
        }
    }

    void failingOpenWithoutDocumentsKeepsCommandsDisabled()
    {
        UiFixture f;
        MainWindow &window = f.start();
        // Closing the only document, which is unmodified, asks nothing and leaves no data window.
        f.trigger("windowClose");
        QVERIFY(window.dataWindows().isEmpty());
        f.dialogs.open = OpenChoice{f.path("nothing.qvd"), OpenFileType::Current};
        f.trigger("fileOpen");
        QVERIFY(window.dataWindows().isEmpty());
        // With no window open, the failed open must not re-enable the document commands.
        QVERIFY(!f.command("fileSaveAs")->isEnabled());
        QCOMPARE(f.prompt.texts(),
                 QStringList{"Invalid file\n\n" + f.path("nothing.qvd") + ": No such file or directory"});
    }

    void cancelledDialogsDoNothing()
    {
        UiFixture f;
        MainWindow &window = f.start();
        // No dialog answers are scripted, so each of the three dialogs is asked once and cancels.
        // Nothing opens and no message appears.
        f.trigger("fileOpen");
        f.trigger("fileSaveAs");
        f.trigger("fileImport");
        QCOMPARE(f.dialogs.asked, 3);
        QCOMPARE(window.dataWindows().size(), 1);
        QVERIFY(f.prompt.messages.isEmpty());
    }

    // The .qvd extension is added unless the chosen name already ends in it, compared without
    // regard to case. So data.QVD is kept as it is, while data.txt becomes data.txt.qvd.
    void saveAsAppendsTheExtensionAndReopens_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        QTest::newRow("no extension") << "data" << "data.qvd";
        QTest::newRow("lower case") << "data.qvd" << "data.qvd";
        QTest::newRow("upper case") << "data.QVD" << "data.QVD";
        QTest::newRow("other extension") << "data.txt" << "data.txt.qvd";
    }
    void saveAsAppendsTheExtensionAndReopens()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        UiFixture f;
        MainWindow &window = f.start();
        f.setCells(1, {"G", "20", "30", "50", "", "first"});
        // The file information text must survive the save and the reopen.
        f.active()->fileInformation()->setPlainText(QStringLiteral("collected in May"));
        f.document().modified = true;
        f.dialogs.saveName = f.path(chosen);
        f.trigger("fileSaveAs");
        QVERIFY(f.prompt.messages.isEmpty());
        QVERIFY(QFile::exists(f.path(written)));
        // The window keeps the name exactly as chosen, without the appended extension, while the
        // file on disk carries the extension.
        QCOMPARE(f.active()->windowTitle(), f.path(chosen) + "[*]");
        QCOMPARE(window.currentFileName(), f.path(chosen));
        QVERIFY(!f.document().modified);

        // Saved means closing asks nothing.
        f.trigger("windowClose");
        QVERIFY(window.dataWindows().isEmpty());
        QVERIFY(f.prompt.messages.isEmpty());

        // Opens the written file directly, without going through the dialog.
        QVERIFY(window.openChosenFile({f.path(written), OpenFileType::Current}));
        QCOMPARE(f.cell(1, 6), QStringLiteral("first"));
        QCOMPARE(f.active()->fileInformation()->toPlainText(), QStringLiteral("collected in May"));
        QCOMPARE(f.statusText(), QStringLiteral("Number of valid samples = 1"));
    }

    void failedSaveKeepsTheDocumentModified()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.setCells(1, {"G", "1", "2", "3"});
        f.document().modified = true;
        // A folder that does not exist under the test directory, so the write fails.
        f.dialogs.saveName = f.path("no/such/folder/data");
        f.trigger("fileSaveAs");
        // The file written and the system's reason follow the program's text.
        QCOMPARE(f.prompt.texts(),
                 QStringList{"Error writing file\n\n" + f.path("no/such/folder/data.qvd") + ": No such file or directory"});
        QCOMPARE(f.prompt.messages.at(0).caption, QStringLiteral("Warning"));
        // After a failed write the document stays modified, untitled and without a file name.
        QVERIFY(f.document().modified);
        QCOMPARE(f.active()->windowTitle(), QStringLiteral("Untitled[*]"));
        QVERIFY(window.currentFileName().isEmpty());
    }

    void saveListsTheCutTextsInOneMessage()
    {
        UiFixture f;
        f.start();
        const QString longText(300, QLatin1Char('x'));
        // Two cells of 300 characters each. The test expects both to be cut on save and listed
        // together in a single message, each by its row and column.
        f.setCells(1, {"G", "1", "2", "3", "", longText});
        f.setCells(2, {"G", "1", "2", "3", "", longText});
        f.dialogs.saveName = f.path("cut.qvd");
        f.trigger("fileSaveAs");
        QCOMPARE(f.prompt.messages.size(), 1);
        QVERIFY(f.prompt.messages.at(0).text.contains(QStringLiteral("row 1, column 6")));
        QVERIFY(f.prompt.messages.at(0).text.contains(QStringLiteral("row 2, column 6")));
    }

    void closingAModifiedDocumentAsks()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.setCells(1, {"G", "1", "2", "3"});
        f.document().modified = true;
        // The scripted answer refuses, so the window must stay open with its data.
        f.prompt.answers = {false};
        f.trigger("windowClose");
        QCOMPARE(f.prompt.texts(), QStringList{"Data not Saved. Close anyway?"});
        QCOMPARE(f.prompt.messages.at(0).caption, QStringLiteral("Warning"));
        QCOMPARE(window.dataWindows().size(), 1);
        QCOMPARE(f.cell(1, 1), QStringLiteral("G"));
        QVERIFY(f.command("fileSaveAs")->isEnabled());

        f.prompt.answers = {true};
        f.trigger("windowClose");
        // The closed window is deleted later. Flushing the deferred deletes lets dataWindows() see
        // it gone.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(window.dataWindows().isEmpty());
    }

    void closingTheLastDocumentDisablesTheDocumentCommands()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.trigger("fileNew");
        f.trigger("windowClose");
        QCOMPARE(window.dataWindows().size(), 1);
        for (const QString &name : kDocumentCommands)
            QVERIFY2(f.command(name.toLatin1().constData())->isEnabled(), qPrintable(name));
        f.trigger("windowClose");
        QVERIFY(window.dataWindows().isEmpty());
        for (const QString &name : kDocumentCommands)
            QVERIFY2(!f.command(name.toLatin1().constData())->isEnabled(), qPrintable(name));
        for (const QString &name : kAlwaysCommands)
            QVERIFY2(f.command(name.toLatin1().constData())->isEnabled(), qPrintable(name));
        // Cascade needs at least one window, so it is disabled too, although it is in neither
        // list.
        QVERIFY(!f.command("windowCascade")->isEnabled());
        f.trigger("fileNew");
        QVERIFY(f.command("fileSaveAs")->isEnabled());
        QVERIFY(f.command("windowCascade")->isEnabled());
    }

    void exitAsksOnceForAllModifiedDocuments()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.trigger("fileNew");
        f.trigger("fileNew");
        // Only the first and third of the three documents are modified, yet exit must ask a single
        // question, not one per document.
        const QList<DataWindow *> windows = window.dataWindows();
        windows.at(0)->document().modified = true;
        windows.at(2)->document().modified = true;

        f.prompt.answers = {false};
        f.trigger("fileExit");
        QCOMPARE(f.prompt.texts(), QStringList{"There are unsaved data. Exit anyway?"});
        // A refused exit keeps the window shown with all three documents.
        QVERIFY(window.isVisible());
        QCOMPARE(window.dataWindows().size(), 3);

        // The messages are cleared so that the second exit's question is counted on its own.
        f.prompt.messages.clear();
        f.prompt.answers = {true};
        f.trigger("fileExit");
        QCOMPARE(f.prompt.texts(), QStringList{"There are unsaved data. Exit anyway?"});
        // Accepting the question closes the main window.
        QVERIFY(!window.isVisible());
    }

    void exitWithoutChangesAsksNothing()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.trigger("fileNew");
        f.trigger("fileExit");
        QVERIFY(f.prompt.messages.isEmpty());
        QVERIFY(!window.isVisible());
    }

    void droppedFilesOpenOrImport()
    {
        UiFixture f;
        MainWindow &window = f.start();
        const QString document = f.path("dropped.qvd");
        writeDocument(document);
        const QString text = f.path("dropped.txt");
        // A tab-separated line: group B and three values.
        writeFile(text, "B\t10\t20\t70\n");

        // Sends a drag-enter and then a drop, both carrying one local file URL. The enter event
        // must be accepted. processEvents then runs any work the drop posted before the test
        // checks the result.
        const auto drop = [&](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent event(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&window, &event);
            QCoreApplication::processEvents();
        };
        // The text file is imported into the active untitled document, so no new window appears.
        drop(text);
        QVERIFY2(f.prompt.messages.isEmpty(), qPrintable(f.prompt.texts().join(',')));
        QCOMPARE(window.dataWindows().size(), 1);
        QCOMPARE(f.cell(1, 1), QStringLiteral("B"));
        // A .qvd file opens in a new window instead.
        drop(document);
        QCOMPARE(window.dataWindows().size(), 2);
        QCOMPARE(f.active()->windowTitle(), document + "[*]");
        QVERIFY(f.prompt.messages.isEmpty());
    }

    void laterWindowsConnectToTheCommands()
    {
        UiFixture f;
        MainWindow &window = f.start();
        QList<MainWindow::OptionsPage> pages;
        DataWindow *imageFor = nullptr;
        // The options and image commands are checked through the window's signals, which the test
        // captures here.
        connect(&window, &MainWindow::triangleOptionsRequested, this,
                [&](MainWindow::OptionsPage page) { pages << page; });
        connect(&window, &MainWindow::showImageRequested, this, [&](DataWindow *w) { imageFor = w; });
        f.trigger("optionsTicks");
        f.trigger("showOptions");
        f.trigger("windowShowImage");
        // optionsTicks asks for its own page, while showOptions asks for whichever page was shown
        // last.
        QCOMPARE(pages, (QList{MainWindow::OptionsPage::TicksAndNumbers, MainWindow::OptionsPage::LastShown}));
        // The image request carries the active data window.
        QCOMPARE(imageFor, f.active());
    }

    // The name typed with or without the extension: either way the file written is survey.qvd,
    // and either way the user is asked before it is replaced.
    void saveAsAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("replace");
        QTest::newRow("without extension, cancelled") << "survey" << false;
        QTest::newRow("without extension, replaced") << "survey" << true;
        QTest::newRow("with extension, cancelled") << "survey.qvd" << false;
        QTest::newRow("with extension, replaced") << "survey.qvd" << true;
    }
    void saveAsAsksBeforeReplacing()
    {
        QFETCH(QString, chosen);
        QFETCH(bool, replace);
        UiFixture f;
        MainWindow &window = f.start();
        // The existing file's bytes are read first, so the test can tell afterwards whether the
        // save replaced them.
        const QString existing = f.path("survey.qvd");
        writeDocument(existing);
        QFile file(existing);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();

        f.setCells(1, {"Other", "1", "2", "3"});
        f.document().modified = true;
        f.dialogs.saveName = f.path(chosen);
        // One scripted answer, for the replace question.
        f.prompt.answers = {replace};
        f.trigger("fileSaveAs");
        QCOMPARE(f.prompt.messages.size(), 1);
        // The question shows only the file name with its extension, whichever form was typed.
        QCOMPARE(f.prompt.messages.at(0).text, QStringLiteral("survey.qvd already exists.\nDo you want to replace it?"));
        QCOMPARE(f.prompt.messages.at(0).caption, QStringLiteral("Confirm Save As"));
        QVERIFY(f.prompt.messages.at(0).question);

        QVERIFY(file.open(QIODevice::ReadOnly));
        // Cancelling must leave the old bytes on disk, the document modified and the window
        // untitled. Replacing must change all three.
        QCOMPARE(file.readAll() == before, !replace);
        QCOMPARE(bool(f.document().modified), !replace);
        QCOMPARE(window.currentFileName(), replace ? f.path(chosen) : QString());
        QCOMPARE(f.active()->windowTitle(), (replace ? f.path(chosen) : QStringLiteral("Untitled")) + "[*]");
    }

    // Ctrl+S, Return: the dialog starts on the document's own file, so accepting it saves in
    // place after the replace question.
    void saveAsStartsOnTheDocumentsFile()
    {
        UiFixture f;
        MainWindow &window = f.start();
        f.trigger("fileSaveAs");
        QCOMPARE(f.dialogs.saveStartName, QString()); // nothing opened or saved yet

        f.setCells(1, {"G", "20", "30", "50"});
        // Saved as survey without an extension. The file written is survey.qvd, and since it does
        // not exist yet, no question is asked.
        f.dialogs.saveName = f.path("survey");
        f.trigger("fileSaveAs");
        QVERIFY(f.prompt.messages.isEmpty());

        f.setCells(2, {"G", "40", "30", "30"});
        f.document().modified = true;
        // With no scripted name the dialog cancels, but it still records the name it started on.
        f.dialogs.saveName.reset();
        // Ctrl+S is the fileSaveAs shortcut.
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.dialogs.saveStartName, f.path("survey"));
        // Accepting the start name unchanged writes survey.qvd again. That file now exists, hence
        // the single replace question.
        f.dialogs.saveName = f.dialogs.saveStartName;
        f.prompt.answers = {true};
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(f.prompt.texts(), QStringList{"survey.qvd already exists.\nDo you want to replace it?"});
        QVERIFY(!f.document().modified);
        QCOMPARE(f.active()->windowTitle(), f.path("survey") + "[*]");
        // Reading the file back shows that row 2 was written.
        Document reread(UserLocale::point());
        QVERIFY(openDocument(reread, f.path("survey.qvd")).ok);
        QCOMPARE(reread.table.cell(2, 1), QStringLiteral("G"));

        // A new document starts in the folder of the file last saved, without a name.
        f.trigger("fileNew");
        f.dialogs.saveName.reset();
        f.trigger("fileSaveAs");
        // The start name is the folder with a trailing slash and no file name.
        QCOMPARE(f.dialogs.saveStartName, QFileInfo(f.path("survey")).absolutePath() + "/");

        // A file of an older format is offered under the current format's extension.
        const QString older = f.path("old.qvo");
        writeFile(older, taggedFile({{"A", "10", "20", "70", "", "s"}}).bytes());
        // The older file is opened with the second-version reader.
        QVERIFY(window.openChosenFile({older, OpenFileType::SecondVersion}));
        f.trigger("fileSaveAs");
        // old.qvo is offered back as old.qvd.
        QCOMPARE(f.dialogs.saveStartName, f.path("old.qvd"));
    }

    // The real save dialog: Ctrl+S opens it on the document's file, Return accepts it, and the
    // only question is the program's own, asked once.
    void ctrlSReturnSavesInPlaceThroughTheRealDialog()
    {
        // ScriptedPrompt answers the program's own questions, while QtUserDialogs shows the real
        // file dialog, which the timer below drives.
        ScriptedPrompt prompt;
        QtUserDialogs dialogs;
        QTemporaryDir dir;
        MainWindow window(prompt, dialogs, UserLocale::point());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // startUp with no files gives the first untitled document. The window is then made active
        // so that the key presses reach it.
        window.startUp({});
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QString survey = dir.filePath(QStringLiteral("survey.qvd"));
        Document &document = window.activeDataWindow()->document();
        document.table.setCell(1, 1, QStringLiteral("G"));
        // Saved once without a dialog, so the file exists and the document has a name for the
        // dialog to start on.
        QVERIFY(window.saveChosenName(survey));
        document.table.setCell(2, 1, QStringLiteral("H"));
        document.modified = true;

        // What the dialog showed, then the text of any box it put up of its own; a dialog still
        // open after a few seconds is cancelled, so that a fault fails instead of hanging.
        QStringList shown;
        bool answered = false;
        // The timer fires inside the dialog's modal loop. This is needed because the key click
        // that opens the dialog does not return until the dialog closes.
        QTimer watch;
        int ticks = 0;
        connect(&watch, &QTimer::timeout, this, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // Any message box the dialog shows on its own is recorded and dismissed, so an extra
            // overwrite question from the dialog appears as an extra entry in shown.
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                shown << box->text();
                box->reject();
            } else if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                // 100 ticks at 50 ms each is about five seconds before the dialog is cancelled.
                if (++ticks > 100) {
                    dialog->reject();
                    return;
                }
                // Records the dialog's folder and first selected file once, on the first tick the
                // dialog is seen.
                if (!answered) {
                    answered = true;
                    shown << dialog->directory().absolutePath() << dialog->selectedFiles().value(0);
                }
                // A busy machine may show the dialog before its name field has the focus, and a
                // Return sent then is lost: press it on every tick until the dialog closes.
                QWidget *focus = QApplication::focusWidget();
                QTest::keyClick(focus && dialog->isAncestorOf(focus) ? focus : dialog, Qt::Key_Return);
            }
        });
        watch.start(50);
        prompt.answers = {true};
        QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier);
        watch.stop();
        // The dialog must start in the survey file's folder with that file selected, and must have
        // shown no box of its own.
        QCOMPARE(shown, (QStringList{QFileInfo(survey).absolutePath(), survey}));
        // The only question asked comes from the program's prompt.
        QCOMPARE(prompt.texts(), QStringList{"survey.qvd already exists.\nDo you want to replace it?"});
        QVERIFY(!document.modified);
        Document reread(UserLocale::point());
        QVERIFY(openDocument(reread, survey).ok);
        QCOMPARE(reread.table.cell(2, 1), QStringLiteral("H"));
    }

    // The title bar, the maximised main window's title and the Window menu show the document's
    // unsaved changes, and lose the mark when it is saved.
    void titlesMarkUnsavedChanges()
    {
        UiFixture f;
        MainWindow &window = f.start();
        DataWindow *data = f.active();
        // The data window sits inside an MDI sub-window, which has its own modified flag that must
        // follow the document's.
        QMdiSubWindow *sub = qobject_cast<QMdiSubWindow *>(data->parentWidget());
        QVERIFY(sub);
        QVERIFY(!data->isWindowModified());

        // The user types a group label into the first cell.
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        DataGrid *grid = f.grid();
        const QModelIndex first = grid->model()->index(0, 0);
        // Clicking the first cell and typing G opens an editor that takes the focus. The rest of
        // the word is typed into that editor.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(first).center());
        QTest::keyClick(grid, 'G');
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ranite"));
        // Clicking another cell commits the edit.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(2, 2)).center());
        QCOMPARE(f.cell(1, 1), QStringLiteral("Granite"));
        QVERIFY(f.document().modified);
        QVERIFY(data->isWindowModified());
        QVERIFY(sub->isWindowModified());
        // In the maximised main window the document's title appears in brackets after the
        // program's. The [*] stays literal in the returned text.
        QCOMPARE(window.windowTitle(), QStringLiteral("Quarvel 4.5 - [Untitled[*]]"));
        QVERIFY(window.isWindowModified());
        QMenu *windows = topMenu(window, "&Window");
        emit windows->aboutToShow();
        // The Window menu marks an unsaved document with a trailing asterisk.
        QCOMPARE(menuCaptions(windows).constLast(), QStringLiteral("&1 Untitled*"));

        f.dialogs.saveName = f.path("typed");
        f.trigger("fileSaveAs");
        QVERIFY(!data->isWindowModified());
        QVERIFY(!sub->isWindowModified());
        QVERIFY(!window.isWindowModified());
        emit windows->aboutToShow();
        // After saving, the entry shows the chosen path with no mark.
        QCOMPARE(menuCaptions(windows).constLast(), "&1 " + f.path("typed"));
    }

    // The Recalculate error keeps its text and says where the command stopped.
    void recalculateErrorNamesTheRow()
    {
        UiFixture f;
        f.start();
        // Rows 1 and 2 are valid. Row 3 has a non-number in column 2.
        f.setCells(1, {"G", "1", "1", "2"});
        f.setCells(2, {"G", "2", "2", "4"});
        f.setCells(3, {"G", "abc", "1", "2"});
        f.document().updateTriangle();
        // Recalculate stops at the bad row and reports it.
        f.trigger("editRecalculate");
        QCOMPARE(f.prompt.messages.size(), 1);
        const ScriptedPrompt::Message &error = f.prompt.messages.at(0);
        QVERIFY2(error.text.startsWith(QStringLiteral("'abc' is not a valid floating point value\n")),
                 qPrintable(error.text));
        QVERIFY2(error.text.contains(QStringLiteral("row 3")), qPrintable(error.text));
        QCOMPARE(error.caption, QStringLiteral("Warning"));
        // Row 2 was already recalculated before the stop: its first value, 2 out of a total of
        // 2+2+4=8, reads back as 25.
        QCOMPARE(f.cell(2, 2), QStringLiteral("25"));
    }

    // The real message boxes: the program's text first, then for a file that could not be read
    // the file and the system's reason; every box is wide enough for its whole caption, even
    // with a short text.
    void messageBoxesNameTheFileAndShowTheirCaption_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("open a missing file") << "fileOpen";
        QTest::newRow("save into a missing folder") << "fileSaveAs";
        // As an overlay file that cannot be read reports it: the Part's text alone.
        QTest::newRow("a short text alone") << "";
    }
    void messageBoxesNameTheFileAndShowTheirCaption()
    {
        QFETCH(QString, command);
        // MessageBoxPrompt shows real message boxes, while ScriptedDialogs still supplies the file
        // names.
        MessageBoxPrompt prompt;
        ScriptedDialogs dialogs;
        QTemporaryDir dir;
        MainWindow window(prompt, dialogs, UserLocale::point());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.startUp({});
        const QString missing = dir.filePath(QStringLiteral("missing.qvd"));
        dialogs.open = OpenChoice{missing, OpenFileType::Current};
        // A folder that does not exist, so the save fails.
        dialogs.saveName = dir.filePath(QStringLiteral("no/folder/data.qvd"));

        QString text, caption;
        int width = 0, needed = 0;
        // Queued to run once the box's modal loop starts. It reads the box's text, caption and
        // width, then closes the box with Return.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            text = box->text();
            caption = box->windowTitle();
            width = box->width();
            needed = MessageBoxPrompt::titleBarWidth(caption, box);
            QTest::keyClick(box, Qt::Key_Return);
        });
        // With no command, the prompt is called directly with a short text and no file.
        if (command.isEmpty())
            prompt.warn(QStringLiteral("Invalid file"), QStringLiteral("Warning"));
        else
            window.findChild<QAction *>(command)->trigger();
        // The expected text for each row: the open failure names the missing file, the save
        // failure names the file it tried to write, and the short text stands alone.
        const QString expected = command == QLatin1String("fileOpen")
                                     ? "Invalid file\n\n" + missing + ": No such file or directory"
                                     : command.isEmpty() ? QStringLiteral("Invalid file")
                                                         : "Error writing file\n\n" + dialogs.saveName.value_or(QString())
                                                               + ": No such file or directory";
        QCOMPARE(text, expected);
        QCOMPARE(caption, QStringLiteral("Warning"));
        // The box must be at least as wide as its caption needs in a title bar.
        QVERIFY2(width >= needed, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needed)));
        // Wider than the caption alone: the title bar's icon and buttons take their share.
        QVERIFY(needed > QFontMetrics(QApplication::font("QMdiSubWindowTitleBar")).horizontalAdvance(caption) + 100);
    }
};

// Creates the application object the widgets need, then runs every test slot of the class.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
