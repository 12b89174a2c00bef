#pragma once

// The three workbook layouts, each listing its sheets and reading one into a SheetWriter's grid.

#include "files/data_import.h"
#include "files/workbook_reader.h"

namespace quarvel::workbook {

class WorkbookArchive;

QStringList xlsxSheets(WorkbookArchive &archive, ImportProblem &problem);
bool readXlsxSheet(WorkbookArchive &archive, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                   const ImportProgress &progress, const WorkbookLimits &limits);

QStringList odsSheets(WorkbookArchive &archive, ImportProblem &problem);
bool readOdsSheet(WorkbookArchive &archive, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, const WorkbookLimits &limits);

QStringList xlsSheets(const QString &path, ImportProblem &problem);
bool readXlsSheet(const QString &path, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, const WorkbookLimits &limits);

// How often the readers report progress and look for Cancel.
inline constexpr int kRowsPerProgressStep = 4096;

} // namespace quarvel::workbook
