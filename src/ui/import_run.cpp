/*
 * Reads the chosen file into a cell grid unless the choice already carries one, then imports that
 * grid into the document through undoable::importMapped. One progress bar of kSteps steps spans
 * both stages: ImportProgressDialog hands out a callback per stage that maps done/total into that
 * stage's slice of the bar and reports whether the user cancelled. Reading takes the first half
 * when it happens; otherwise the import fills the whole bar. A failed read whose problem has no
 * reason counts as a cancel rather than an error.
 */
#include "ui/import_run.h"

#include "core/document.h"
#include "core/document_commands.h"
#include "files/file_bytes.h"
#include "ui/busy_cursor.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressDialog>

#include <algorithm>

namespace quarvel {

namespace {

// The progress of reading and then importing, as one bar: each step fills its share.
class ImportProgressDialog
{
public:
    // The bar runs from 0 to kSteps and only appears once the work has lasted delayMs.
    ImportProgressDialog(QWidget *parent, int delayMs)
        : m_dialog(QString(), QCoreApplication::translate("ImportProgress", "Cancel"), 0, kSteps, parent)
    {
        m_dialog.setObjectName(QStringLiteral("importProgress"));
        m_dialog.setWindowTitle(QCoreApplication::translate("ImportProgress", "Import data"));
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setMinimumDuration(delayMs);
        // With auto reset and auto close off, reaching the top of the bar does not reset or hide
        // the dialog between the two stages.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setValue(0);
        // Escape closes the dialog; the work it shows must stop with it.
        QObject::connect(&m_dialog, &QDialog::rejected, &m_dialog, &QProgressDialog::cancel);
    }

    // A step that fills the bar from `from` to `to` (of kSteps).
    ImportProgress step(const QString &label, int from, int to)
    {
        m_dialog.setLabelText(label);
        // The callback captures this, so it may only run while this dialog exists. Example: from
        // 500, to 1000, done 3 of 10 gives part 0.3 and value 500 + 150 = 650.
        return [this, from, to](std::int64_t done, std::int64_t total) {
            // done is clamped to [0, total] and a total of zero or less counts as no progress, so
            // the value never leaves [from, to].
            const double part = total > 0 ? double(std::clamp<std::int64_t>(done, 0, total)) / double(total) : 0.0;
            const int value = from + int(part * (to - from));
            // Qt ignores a value the bar already shows, and it would restart the delay at the minimum.
            if (value > m_dialog.value())
                m_dialog.setValue(value);
            else if (m_dialog.isVisible())
                QCoreApplication::processEvents();
            // True means go on; false once Cancel or Escape has been used.
            return !m_dialog.wasCanceled();
        };
    }

private:
    // The import stage ends at 1000 in runDataImport, which must stay equal to this.
    static constexpr int kSteps = 1000;
    QProgressDialog m_dialog;
};

} // namespace

DataImportOutcome runDataImport(Document &document, const DataImportChoice &choice, QWidget *parent,
                                int progressDelayMs)
{
    BusyCursor busy;
    DataImportOutcome outcome;
    // One dialog for both stages, so the bar does not jump back or reappear between reading and
    // importing.
    ImportProgressDialog progress(parent, progressDelayMs);
    const QString fileName = QFileInfo(choice.path).fileName();

    std::shared_ptr<const CellGrid> grid = choice.grid;
    // With a grid already read the import fills 0 to 1000; otherwise reading fills 0 to 500 and
    // the import 500 to 1000.
    const int readShare = grid ? 0 : 500;
    if (!grid) {
        auto read = std::make_shared<CellGrid>();
        const ImportProgress reading =
            progress.step(QCoreApplication::translate("ImportProgress", "Reading %1…").arg(fileName), 0, readShare);
        bool ok = false;
        if (choice.workbook) {
            ok = readWorkbookSheet(choice.path, choice.sheet, *read, outcome.problem, reading);
        } else {
            const FileBytes file(choice.path);
            if (file.bytes())
                ok = readDelimitedText(*file.bytes(), choice.text, *read, outcome.problem, reading);
            else
                outcome.problem.reason = QCoreApplication::translate("ImportProgress", "the file cannot be read");
        }
        if (!ok) {
            // A reader that stops without a reason was cancelled; the document has not been
            // touched yet.
            outcome.cancelled = outcome.problem.reason.isEmpty();
            return outcome;
        }
        grid = std::move(read);
    }

    // The import continues the same bar from where reading stopped.
    const MappedImportResult result = undoable::importMapped(
        document, *grid, choice.layout, choice.mapping,
        progress.step(QCoreApplication::translate("ImportProgress", "Importing %1…").arg(fileName), readShare, 1000));
    // Styles are given only after a successful import, as a command of their own.
    if (result.ok && choice.distinctStyles)
        undoable::giveDistinctStyles(document);
    // These fields come from the import alone, since reason-bearing read failures have already
    // returned.
    outcome.ok = result.ok;
    outcome.cancelled = result.cancelled;
    outcome.rowsImported = result.rowsImported;
    outcome.problem = result.problem;
    outcome.notes = result.notes;
    return outcome;
}

} // namespace quarvel
