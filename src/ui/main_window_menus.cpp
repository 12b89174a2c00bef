/*
 * Builds the main window's commands as QActions, places them in the menus and tool bar, sets up
 * the status bar panels, and keeps the Window menu and the enabled state of commands in step with
 * the open document windows. createActions must run first, because createMenus and createToolBar
 * read m_commands, m_groupCommands and m_densityAndContours. m_mdiArea must already exist then
 * too, since Cascade is connected straight to it. m_documentCommands is filled by both
 * createActions and createMenus, and enableDocumentCommands and disableDocumentCommands switch
 * that whole set at once, then point Undo and Redo at a history through followHistory.
 */
#include "core/document_commands.h"
#include "ui/data_window.h"
#include "ui/density_dialog.h"
#include "ui/help_commands.h"
#include "ui/main_window.h"
#include "ui/template_menu.h"
#include "ui/undo_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

namespace quarvel {

// The action is parented to the window, so Qt deletes it with the window; the object name lets
// menus, buttons and lookups find it by name. An empty key sequence, the default, leaves the
// action without a shortcut.
QAction *MainWindow::addCommand(const char *objectName, const QString &caption, const QKeySequence &shortcut)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QLatin1String(objectName));
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// Builds every command and wires it to its handler; it adds nothing to menus or bars.
void MainWindow::createActions()
{
    Commands &c = m_commands;
    c.fileNew = addCommand("fileNew", tr("&New"), QKeySequence(Qt::CTRL | Qt::Key_N));
    c.fileOpen = addCommand("fileOpen", tr("&Open..."), QKeySequence(Qt::CTRL | Qt::Key_O));
    c.fileSaveAs = addCommand("fileSaveAs", tr("Save &As..."), QKeySequence(Qt::CTRL | Qt::Key_S));
    c.windowClose = addCommand("windowClose", tr("C&lose"));
    c.fileImport = addCommand("fileImport", tr("Import text file"));
    c.fileImportData = addCommand("fileImportData", tr("Import data…"));
    c.fileExit = addCommand("fileExit", tr("E&xit"));
    // New goes through run, so a failure shows in a message box and the busy cursor covers it.
    // Open, Save As and both imports are connected directly to their own methods.
    connect(c.fileNew, &QAction::triggered, this, [this] { run([this] { fileNew(); }); });
    connect(c.fileOpen, &QAction::triggered, this, &MainWindow::fileOpen);
    connect(c.fileSaveAs, &QAction::triggered, this, &MainWindow::fileSaveAs);
    // With no active subwindow this does nothing; otherwise the subwindow's own close handling
    // decides whether it really closes.
    connect(c.windowClose, &QAction::triggered, this, [this] {
        if (QMdiSubWindow *sub = m_mdiArea->activeSubWindow())
            sub->close();
    });
    connect(c.fileImport, &QAction::triggered, this, &MainWindow::fileImport);
    connect(c.fileImportData, &QAction::triggered, this, &MainWindow::fileImportData);
    // Exit only closes the main window, so closeEvent decides whether the program ends.
    connect(c.fileExit, &QAction::triggered, this, &QWidget::close);

    c.editUndo = addCommand("editUndo", tr("Undo"));
    c.editRedo = addCommand("editRedo", tr("Redo"));
    setUndoShortcuts(*c.editUndo, *c.editRedo);
    c.editCut = addCommand("editCut", tr("Cu&t"), QKeySequence(Qt::CTRL | Qt::Key_X));
    c.editCopy = addCommand("editCopy", tr("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
    c.editPaste = addCommand("editPaste", tr("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    c.editSelectAll = addCommand("editSelectAll", tr("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A));
    c.pasteInsert = addCommand("pasteInsert", tr("Insert data"));
    c.pasteOverwrite = addCommand("pasteOverwrite", tr("Overwite data"));
    c.insertRow = addCommand("insertRow", tr("Insert row at cursor"));
    c.clearCells = addCommand("clearCells", tr("Clear selected cells"));
    c.deleteRows = addCommand("deleteRows", tr("&Delete selected rows"), QKeySequence(Qt::Key_Delete));
    c.deleteRows->setToolTip(tr("Delete"));
    c.deleteRows->setStatusTip(tr("Erases the selection"));
    c.sortData = addCommand("sortData", tr("Sort data"));
    c.editRecalculate = addCommand("editRecalculate", tr("Recalculate"));
    c.editUpdateTriangle = addCommand("editUpdateTriangle", tr("Update Triangle"));
    // Wraps a member-function pointer so each edit command runs inside run. For example, Cut
    // triggers run with a lambda that calls this->editCut().
    const auto bind = [this](QAction *action, void (MainWindow::*command)()) {
        connect(action, &QAction::triggered, this, [this, command] { run([this, command] { (this->*command)(); }); });
    };
    bind(c.editUndo, &MainWindow::editUndo);
    bind(c.editRedo, &MainWindow::editRedo);
    bind(c.editCut, &MainWindow::editCut);
    bind(c.editCopy, &MainWindow::editCopy);
    bind(c.editPaste, &MainWindow::editPaste);
    bind(c.editSelectAll, &MainWindow::editSelectAll);
    bind(c.insertRow, &MainWindow::insertRowAtCursor);
    bind(c.clearCells, &MainWindow::clearSelectedCells);
    bind(c.deleteRows, &MainWindow::deleteSelectedRows);
    bind(c.sortData, &MainWindow::sortData);
    bind(c.editRecalculate, &MainWindow::editRecalculate);
    bind(c.editUpdateTriangle, &MainWindow::editUpdateTriangle);

    // A QActionGroup is exclusive by default, so checking one paste mode unchecks the other.
    m_pasteModeGroup = new QActionGroup(this);
    for (QAction *mode : {c.pasteInsert, c.pasteOverwrite}) {
        mode->setCheckable(true);
        m_pasteModeGroup->addAction(mode);
    }
    // The initial check matches m_pasteMode's default Insert. setChecked does not emit triggered,
    // so setPasteMode is not called here.
    c.pasteInsert->setChecked(true);
    connect(c.pasteInsert, &QAction::triggered, this, [this] { setPasteMode(PasteMode::Insert); });
    connect(c.pasteOverwrite, &QAction::triggered, this, [this] { setPasteMode(PasteMode::Overwrite); });

    c.optionsTriangle = addCommand("optionsTriangle", tr("Triangle"));
    c.optionsData = addCommand("optionsData", tr("Data"));
    c.optionsAxis = addCommand("optionsAxis", tr("Axis"));
    c.optionsTicks = addCommand("optionsTicks", tr("Ticks and numbers"));
    c.optionsLegend = addCommand("optionsLegend", tr("Legend"));
    c.optionsSubtriangle = addCommand("optionsSubtriangle", tr("Subtriangle"));
    c.optionsAdvanced = addCommand("optionsAdvanced", tr("Advanced"));
    c.showOptions = addCommand("showOptions", tr("Options"));
    c.dataOptions = addCommand("dataOptions", tr("Data options"));
    // Show Options maps to LastShown (-1), so the options dialog reopens on the page shown last;
    // the others name a fixed page.
    const std::pair<QAction *, OptionsPage> pages[] = {
        {c.optionsTriangle, OptionsPage::Triangle},       {c.optionsData, OptionsPage::Data},
        {c.optionsAxis, OptionsPage::Axis},               {c.optionsTicks, OptionsPage::TicksAndNumbers},
        {c.optionsLegend, OptionsPage::Legend},           {c.optionsSubtriangle, OptionsPage::Subtriangle},
        {c.optionsAdvanced, OptionsPage::Advanced},       {c.showOptions, OptionsPage::LastShown}};
    for (const auto &[action, page] : pages)
        connect(action, &QAction::triggered, this, [this, page = page] { emit triangleOptionsRequested(page); });
    // The active data window is looked up when the command fires; with none, no signal is emitted.
    connect(c.dataOptions, &QAction::triggered, this, [this] {
        if (DataWindow *window = activeDataWindow())
            emit dataOptionsRequested(window);
    });

    // Every group's look at once, each one step on the active document's history.
    const std::pair<const char *, bool (*)(Document &)> groupCommands[] = {
        {"distinctStyles", &undoable::giveDistinctStyles},
        {"showAllLabels", &undoable::showAllLabels},
        {"hideAllLabels", &undoable::hideAllLabels}};
    // The captions must stay in the same order as groupCommands, because index i pairs each
    // caption with its command and object name.
    const QString groupCaptions[] = {tr("Distinct styles"), tr("Show all labels"), tr("Hide all labels")};
    for (std::size_t i = 0; i < std::size(groupCommands); ++i) {
        const auto [name, command] = groupCommands[i];
        QAction *action = addCommand(name, groupCaptions[i]);
        // As with the options pages, the function pointer is copied in by an init-capture. The
        // document is the active window's at the moment of triggering, not at creation.
        connect(action, &QAction::triggered, this, [this, command = command] {
            if (DataWindow *window = activeDataWindow())
                run([window, command] { command(window->document()); });
        });
        m_groupCommands << action;
    }
    m_densityAndContours = addCommand("densityAndContours", tr("Density and contours…"));
    connect(m_densityAndContours, &QAction::triggered, this, [this] {
        if (DataWindow *window = activeDataWindow())
            run([this, window] {
                // A fresh dialog is built on each use, parented to the main window, and destroyed
                // when edit returns.
                DensityDialog dialog(this);
                dialog.edit(window->document());
            });
    });

    c.windowShowImage = addCommand("windowShowImage", tr("Show Image"));
    c.windowCascade = addCommand("windowCascade", tr("&Cascade"));
    c.windowTileHorizontally = addCommand("windowTileHorizontally", tr("Tile &Horizontally"));
    c.windowTileVertically = addCommand("windowTileVertically", tr("&Tile Vertically"));
    connect(c.windowShowImage, &QAction::triggered, this, [this] {
        if (DataWindow *window = activeDataWindow())
            run([window] { window->showImage(); });
    });
    // Cascade connects to m_mdiArea as receiver, so m_mdiArea has to be created before this method
    // runs.
    connect(c.windowCascade, &QAction::triggered, m_mdiArea, &QMdiArea::cascadeSubWindows);
    connect(c.windowTileHorizontally, &QAction::triggered, this, [this] { tileWindows(Qt::Horizontal); });
    connect(c.windowTileVertically, &QAction::triggered, this, [this] { tileWindows(Qt::Vertical); });
    // The arrange commands are kept apart from the document commands; updateArrangeCommands
    // enables them whenever any subwindow exists.
    m_arrangeCommands = {c.windowCascade, c.windowTileHorizontally, c.windowTileVertically};

    c.helpContents = addCommand("helpContents", tr("&Contents"));
    c.onlineHelp = addCommand("onlineHelp", tr("Online help"));
    c.versionCheck = addCommand("versionCheck", tr("Version check"));
    c.helpAbout = addCommand("helpAbout", tr("About..."));
    // The help handler is parented to the window. The help commands never join m_documentCommands,
    // so they stay usable with no document open.
    auto *help = new HelpCommands(this);
    connect(c.helpContents, &QAction::triggered, help, &HelpCommands::contents);
    connect(c.onlineHelp, &QAction::triggered, help, &HelpCommands::onlineHelp);
    connect(c.versionCheck, &QAction::triggered, help, &HelpCommands::versionCheck);
    connect(c.helpAbout, &QAction::triggered, help, &HelpCommands::about);

    // Switched on and off together by enableDocumentCommands and disableDocumentCommands. New,
    // Open, Import data, Exit, Undo, Redo, the paste modes, the arrange commands and help are left
    // out, so they keep their own state when no document is open.
    m_documentCommands = {c.fileSaveAs,      c.fileImport,         c.editCut,         c.editCopy,
                          c.editPaste,       c.editSelectAll,      c.insertRow,       c.clearCells,
                          c.deleteRows,      c.sortData,           c.editRecalculate, c.editUpdateTriangle,
                          c.windowClose,     c.windowShowImage,    c.showOptions,     c.optionsData,
                          c.dataOptions,     c.optionsTriangle,    c.optionsAxis,     c.optionsTicks,
                          c.optionsLegend,   c.optionsSubtriangle, c.optionsAdvanced};
    // createMenus later appends the Image options submenu and the template menu to this list.
    m_documentCommands << m_groupCommands << m_densityAndContours;
}

// Needs createActions to have run, since every menu entry is an action from m_commands or the
// group lists.
void MainWindow::createMenus()
{
    const Commands &c = m_commands;
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    file->addActions({c.fileNew, c.fileOpen, c.fileSaveAs, c.windowClose});
    file->addSeparator();
    file->addActions({c.fileImport, c.fileImportData});
    file->addSeparator();
    file->addAction(c.fileExit);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addActions({c.editUndo, c.editRedo});
    edit->addSeparator();
    edit->addActions({c.editCut, c.editCopy, c.editPaste, c.editSelectAll});
    edit->addSeparator();
    QMenu *pasteOptions = edit->addMenu(tr("Paste options"));
    pasteOptions->setObjectName(QStringLiteral("pasteOptionsMenu"));
    pasteOptions->addActions({c.pasteInsert, c.pasteOverwrite});
    edit->addSeparator();
    edit->addActions({c.insertRow, c.clearCells, c.deleteRows});
    edit->addSeparator();
    edit->addActions({c.sortData, c.editRecalculate});
    edit->addSeparator();
    edit->addAction(c.editUpdateTriangle);

    QMenu *options = menuBar()->addMenu(tr("&Options"));
    options->setObjectName(QStringLiteral("optionsMenu"));
    // The submenu's menuAction is added to m_documentCommands in this method, so the whole Image
    // options submenu greys out with the documents.
    m_imageOptionsMenu = options->addMenu(tr("Image options"));
    m_imageOptionsMenu->setObjectName(QStringLiteral("imageOptionsMenu"));
    m_imageOptionsMenu->addActions({c.optionsTriangle, c.optionsData, c.optionsAxis, c.optionsTicks, c.optionsLegend,
                                    c.optionsSubtriangle, c.optionsAdvanced});
    options->addAction(c.dataOptions);
    options->addSeparator();
    options->addActions(m_groupCommands);
    options->addSeparator();
    options->addAction(m_densityAndContours);
    m_documentCommands << m_imageOptionsMenu->menuAction();

    // The template menu's own action also joins m_documentCommands, so that menu is disabled when
    // no document is open.
    m_templateMenu = new TemplateMenu(*this, m_prompt, m_dialogs);
    menuBar()->addMenu(m_templateMenu);
    m_documentCommands << m_templateMenu->menuAction();

    m_windowMenu = menuBar()->addMenu(tr("&Window"));
    m_windowMenu->setObjectName(QStringLiteral("windowMenu"));
    // The Window menu is rebuilt each time it is about to show, so its window list and check mark
    // are current without following every open and close. The first call fills it before it is
    // ever shown.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &MainWindow::updateWindowMenu);
    updateWindowMenu();

    QMenu *help = menuBar()->addMenu(tr("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    help->addActions({c.helpContents, c.onlineHelp, c.versionCheck, c.helpAbout});
}

// QMenu::clear deletes the per-window items the menu created and owns. The shared commands belong
// to the main window and survive to be added again.
void MainWindow::updateWindowMenu()
{
    const Commands &c = m_commands;
    m_windowMenu->clear();
    m_windowMenu->addAction(c.windowShowImage);
    m_windowMenu->addSeparator();
    m_windowMenu->addActions({c.windowCascade, c.windowTileHorizontally, c.windowTileVertically});
    // Creation order keeps each window's number stable when another window becomes active.
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    m_windowMenu->addSeparator();
    for (int i = 0; i < subs.size(); ++i) {
        QMdiSubWindow *sub = subs.at(i);
        // Mnemonics 1 to 9 for the first nine windows; a "&" in a file name must not become one.
        const auto *window = qobject_cast<DataWindow *>(sub->widget());
        // Data windows show their own caption; any other subwindow falls back to its title.
        QString title = window ? window->shownCaption() : sub->windowTitle();
        // A file named "A&B.dat" becomes "A&&B.dat", which the menu shows as "A&B.dat" without a
        // mnemonic.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        // The third window titled "x" gets the item "&3 x"; from the tenth window on, the title
        // appears without a number.
        QAction *item = m_windowMenu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(title) : title);
        item->setCheckable(true);
        // Only the active subwindow's item is checked when the menu is built.
        item->setChecked(sub == m_mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, sub] { m_mdiArea->setActiveSubWindow(sub); });
    }
}

// Any subwindow counts, not only data windows.
void MainWindow::updateArrangeCommands()
{
    const bool any = !m_mdiArea->subWindowList().isEmpty();
    for (QAction *action : std::as_const(m_arrangeCommands))
        action->setEnabled(any);
}

// Splits the viewport into n equal bands in creation order. Each band runs from size*i/n to
// size*(i+1)/n, so the integer remainders are spread out and the bands cover the area exactly.
// With a height of 100 and three windows, the tops are 0, 33 and 66 and the heights are 33, 33 and
// 34.
void MainWindow::tileWindows(Qt::Orientation orientation)
{
    const QList<QMdiSubWindow *> subs = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    if (subs.isEmpty())
        return;
    // Geometry is in the viewport's coordinates, which are the ones subwindow positions use.
    const QRect area = m_mdiArea->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *sub = subs.at(i);
        // A maximized or minimized window is first restored, so the new geometry applies to its
        // normal state.
        sub->showNormal();
        // Horizontally: one above the other, each the full width.
        if (orientation == Qt::Horizontal) {
            const int top = area.height() * i / n;
            sub->setGeometry(0, top, area.width(), area.height() * (i + 1) / n - top);
        } else {
            const int left = area.width() * i / n;
            sub->setGeometry(left, 0, area.width() * (i + 1) / n - left, area.height());
        }
    }
}

// The buttons reuse the menu actions, so their enabled state and handlers follow the menus
// exactly.
void MainWindow::createToolBar()
{
    const Commands &c = m_commands;
    QToolBar *bar = addToolBar(tr("Tools"));
    bar->setObjectName(QStringLiteral("toolBar"));
    bar->setMovable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(16, 16));
    QStyle *style = this->style();
    // Each button gets a short icon caption, an optional hint and a standard style icon. An empty
    // hint keeps the action's default tool tip.
    const auto button = [&](QAction *action, const QString &caption, const QString &hint, QStyle::StandardPixmap icon) {
        action->setIconText(caption);
        if (!hint.isEmpty())
            action->setToolTip(hint);
        action->setIcon(style->standardIcon(icon));
        bar->addAction(action);
        // The created button is named after its action plus "Button", for example "fileNewButton".
        // The cast guards against a widget that is not a tool button.
        if (auto *tool = qobject_cast<QToolButton *>(bar->widgetForAction(action))) {
            tool->setObjectName(action->objectName() + QStringLiteral("Button"));
            tool->setMinimumSize(40, 38);
            tool->setAutoRaise(true);
        }
    };
    button(c.fileNew, tr("New"), tr("New document"), QStyle::SP_FileIcon);
    button(c.fileOpen, tr("Open"), {}, QStyle::SP_DialogOpenButton);
    button(c.windowClose, tr("Close"), {}, QStyle::SP_DialogCloseButton);
    // The Save button runs Save As, the only save command.
    button(c.fileSaveAs, tr("Save"), {}, QStyle::SP_DialogSaveButton);
    button(c.fileImportData, tr("Import"), tr("Import data from a CSV file or a workbook"), QStyle::SP_ArrowDown);
    bar->addSeparator();
    button(c.dataOptions, tr("Data"), tr("Show data options"), QStyle::SP_FileDialogDetailedView);
    button(c.showOptions, tr("Options"), tr("Show triangle options"),
           QStyle::SP_FileDialogContentsView);
    bar->addSeparator();
    button(c.windowShowImage, tr("Image"), tr("Show image window"), QStyle::SP_DesktopIcon);
}

// The panels show the start state: Insert mode and zero valid samples. The fixed-width paste-mode
// panel leaves the stretch of 1 to the sample count.
void MainWindow::createStatusBar()
{
    m_pasteModePanel = new QLabel(tr("INSERT"), this);
    m_pasteModePanel->setObjectName(QStringLiteral("pasteModePanel"));
    m_pasteModePanel->setFixedWidth(100);
    m_sampleCountPanel = new QLabel(tr("Number of valid samples = %1").arg(0), this);
    m_sampleCountPanel->setObjectName(QStringLiteral("sampleCountPanel"));
    statusBar()->addWidget(m_pasteModePanel);
    statusBar()->addWidget(m_sampleCountPanel, 1);
}

// Undo and Redo are not in m_documentCommands, so they are refreshed separately from the active
// document's history.
void MainWindow::enableDocumentCommands()
{
    for (QAction *action : std::as_const(m_documentCommands))
        action->setEnabled(true);
    updateUndoCommands();
}

void MainWindow::disableDocumentCommands()
{
    for (QAction *action : std::as_const(m_documentCommands))
        action->setEnabled(false);
    // The closing window still counts as the active one here.
    followHistory(*m_commands.editUndo, *m_commands.editRedo, nullptr);
}

// With no active data window, Undo and Redo follow no history.
void MainWindow::updateUndoCommands()
{
    const DataWindow *window = activeDataWindow();
    followHistory(*m_commands.editUndo, *m_commands.editRedo, window ? &window->document().history : nullptr);
}

} // namespace quarvel
