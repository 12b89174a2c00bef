// "Import data…": the main window's command, its file dialog and the import after the dialog.

#include "ui/data_grid.h"
#include "ui/data_window.h"
#include "ui/import_dialog.h"
#include "ui/import_run.h"
#include "ui/main_window.h"
#include "ui/user_dialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

namespace quarvel {

QStringList dataImportFilters()
{
    // The first filter is the one the dialog starts with, and it lists every extension the two
    // narrower filters name.
    return {QCoreApplication::translate("FileTypes", "Data files (*.csv *.tsv *.txt *.xlsx *.ods *.xls)"),
            QCoreApplication::translate("FileTypes", "Text files (*.csv *.tsv *.txt)"),
            QCoreApplication::translate("FileTypes", "Workbooks (*.xlsx *.ods *.xls)"),
            QCoreApplication::translate("FileTypes", "All files (*)")};
}

std::optional<QString> QtUserDialogs::chooseDataFileToImport(QWidget *parent)
{
    QFileDialog dialog(parent, QCoreApplication::translate("UserDialogs", "Import data"));
    dialog.setNameFilters(dataImportFilters());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

void MainWindow::fileImportData()
{
    if (const std::optional<QString> path = m_dialogs.chooseDataFileToImport(this))
        openImportDialog(*path);
}

void MainWindow::openImportDialog(const QString &path)
{
    ImportDialog *dialog = nullptr;
    // If run does not carry out the construction, dialog stays null and the command ends with no
    // dialog shown.
    run([&] { dialog = new ImportDialog(path, activeDataWindow() != nullptr, this); });
    if (!dialog)
        return;
    // The dialog deletes itself on close, because no one keeps the pointer once this command
    // returns.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog hands its choice to importChosenData and accepts only when that returns true, so
    // a failed import leaves the dialog open.
    dialog->setImporter([this](const DataImportChoice &choice) { return importChosenData(choice); });
    // Not exec: the command returns, and the dialog stays modal to the main window until it closes.
    dialog->open();
}

bool MainWindow::importChosenData(const DataImportChoice &choice)
{
    // Importing into the active document needs an active data window; without one the import fails
    // at once.
    DataWindow *target = choice.intoNewDocument ? nullptr : activeDataWindow();
    if (!choice.intoNewDocument && !target)
        return false;
    // A new document gets its window once the import succeeded: a failed or cancelled import
    // leaves no empty window behind.
    std::unique_ptr<Document> fresh = target ? nullptr : std::make_unique<Document>(m_locale);
    Document &document = target ? target->document() : *fresh;
    // An edit still open in the grid is finished before the import changes the document.
    if (target)
        target->dataGrid()->finishEditing();

    DataImportOutcome outcome;
    bool ran = false;
    // While the modal import dialog is open, messages from the import are placed over it;
    // otherwise they go over the main window.
    QWidget *over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : this;
    run([&] {
        outcome = runDataImport(document, choice, over);
        ran = true;
    });
    // ran stays false when run did not complete the import, and outcome is not read.
    if (!ran)
        return false;
    if (!outcome.ok) {
        // A cancelled import fails quietly; any other failure warns with the problem described
        // against the file's native path.
        if (!outcome.cancelled)
            m_prompt.warn(tr("The data could not be imported.") + QStringLiteral("\n\n") +
                              outcome.problem.describe(QDir::toNativeSeparators(choice.path)),
                          tr("Warning"));
        return false;
    }
    if (fresh) {
        enableDocumentCommands();
        run([&] { addDataWindow(std::move(fresh)); });
    }
    // Notes from a successful import share one warning, one note per line.
    if (!outcome.notes.isEmpty())
        m_prompt.warn(outcome.notes.join(QLatin1Char('\n')), tr("Warning"));
    return true;
}

} // namespace quarvel
