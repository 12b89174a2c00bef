#pragma once

// The workbook readers behind workbookSheets and readWorkbookSheet (files/data_import.h), also
// over bytes in memory (fuzzing, tests) and with limits of the caller's choice.

#include "files/data_import.h"

#include <QByteArray>

#include <cstdint>

namespace quarvel {

// What reading one workbook may cost. An archive's parts are counted as they unpack, not as
// their headers say, so a zip bomb stops at the cap; a sheet's repeats are counted before they
// are expanded.
struct WorkbookLimits
{
    std::int64_t unpackedBytes = std::int64_t(512) << 20; // each part, and all parts read together
    std::int64_t cells = 50'000'000;                      // in one sheet, empty ones between included
    std::int64_t textBytes = std::int64_t(512) << 20;     // of one sheet's texts
};

// Where a workbook is: a file, or bytes in memory (the path then only names it in messages).
struct WorkbookSource
{
    QString path;
    QByteArray bytes;
    bool inMemory = false;

    static WorkbookSource file(const QString &path) { return {path, {}, false}; }
    static WorkbookSource memory(const QByteArray &bytes) { return {{}, bytes, true}; }
};

QStringList workbookSheets(const WorkbookSource &source, ImportProblem &problem,
                           const WorkbookLimits &limits = {});
bool readWorkbookSheet(const WorkbookSource &source, const QString &sheet, CellGrid &grid,
                       ImportProblem &problem, const ImportProgress &progress = {},
                       const WorkbookLimits &limits = {});

} // namespace quarvel
