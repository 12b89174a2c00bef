#pragma once

#include "files/cell_grid.h"
#include "files/data_import.h"

#include <memory>

#include <QString>
#include <QStringList>

class QWidget;

namespace quarvel {

class Document;

// What the import dialog hands back on OK: the file, how to read it and the column mapping.
struct DataImportChoice
{
    QString path;
    bool workbook = false;
    QString sheet;
    DelimitedTextOptions text;
    TableLayout layout;
    ColumnMapping mapping;
    bool intoNewDocument = true;
    // "Give each group its own colour and symbol": a "Distinct styles" step right after the import.
    bool distinctStyles = true;
    // The whole file as the dialog read it under these options, when it did; otherwise the
    // import reads the file again, whole.
    std::shared_ptr<const CellGrid> grid;
};

struct DataImportOutcome
{
    bool ok = false;
    bool cancelled = false;
    std::int64_t rowsImported = 0;
    ImportProblem problem;
    // For the user after a successful import: cells and titles that were cut or changed.
    QStringList notes;
};

// Reads the chosen file whole (unless the choice holds it) and imports it into the document as one
// "Import data" command. Reading and importing that take longer than progressDelayMs show a
// progress dialog over parent, whose Cancel leaves the document as it was. With distinctStyles the
// groups then take their styles as a command of its own, so that Undo can take back the styles alone.
DataImportOutcome runDataImport(Document &document, const DataImportChoice &choice, QWidget *parent,
                                int progressDelayMs = 500);

} // namespace quarvel
