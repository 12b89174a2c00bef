// The workbook reader over any bytes: the zip archive and its XML parts (.xlsx, .ods) and the
// compound document FreeXL reads (.xls). Lower caps than the program's keep each run small.

#include "files/workbook_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quarvel;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    WorkbookLimits limits;
    limits.unpackedBytes = 16 << 20;
    limits.cells = 1'000'000;
    limits.textBytes = 16 << 20;
    ImportProblem problem;
    const QStringList sheets = workbookSheets(WorkbookSource::memory(bytes), problem, limits);
    CellGrid grid;
    // The last sheet, so that a reader must pass over the ones before it.
    readWorkbookSheet(WorkbookSource::memory(bytes), sheets.isEmpty() ? QString() : sheets.back(), grid, problem,
                      [](std::int64_t, std::int64_t) { return true; }, limits);
    return 0;
}
