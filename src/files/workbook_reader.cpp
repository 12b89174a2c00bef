// What a workbook file is, told by its first bytes rather than its extension, and the public
// readers of files/data_import.h.

#include "files/workbook_reader.h"

#include "files/workbook_archive.h"
#include "files/workbook_formats.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryFile>

#include <memory>

namespace quarvel {

namespace {

using namespace workbook;

// Which reader a file needs, decided from at most its first eight bytes; Empty means not even one
// byte could be peeked.
enum class Layout { Zip, Compound, Empty, Other };

Layout layoutOf(QIODevice &device)
{
    // peek leaves the read position where it was, so the archive reader later starts from the
    // device's first byte.
    const QByteArray start = device.peek(8);
    if (start.isEmpty())
        return Layout::Empty;
    // Either of two four-byte prefixes counts as a zip archive; the rest of the file is not
    // examined here.
    if (start.startsWith("PK\x03\x04") || start.startsWith("PK\x05\x06"))
        return Layout::Zip;
    // Only the exact eight-byte signature counts, so a file shorter than eight bytes can never be
    // Compound.
    if (start == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
        return Layout::Compound;
    return Layout::Other;
}

// The open file or the bytes, and for FreeXL, which only opens files, a path.
class OpenSource
{
public:
    // The device is only created here and opened by open(). m_source keeps a reference, so the
    // WorkbookSource must outlive this object, as the caller's source does within dispatch.
    explicit OpenSource(const WorkbookSource &source) : m_source(source)
    {
        if (source.inMemory) {
            auto buffer = std::make_unique<QBuffer>();
            buffer->setData(source.bytes);
            m_device = std::move(buffer);
        } else {
            m_device = std::make_unique<QFile>(source.path);
        }
    }

    bool open(ImportProblem &problem)
    {
        if (!m_device->open(QIODevice::ReadOnly)) {
            problem.reason = QStringLiteral("The file cannot be read: %1.").arg(m_device->errorString());
            return false;
        }
        return true;
    }

    QIODevice &device() { return *m_device; }

    // For bytes in memory, a temporary file owned by m_copy holds them, so the returned path stays
    // valid until this object is destroyed; an empty path means failure, with the reason set.
    QString filePath(ImportProblem &problem)
    {
        if (!m_source.inMemory)
            return m_source.path;
        m_copy = std::make_unique<QTemporaryFile>();
        // A short write or a failed flush fails the copy, because the path-based reader must find
        // all the bytes in the file it opens.
        if (!m_copy->open() || m_copy->write(m_source.bytes) != m_source.bytes.size() || !m_copy->flush()) {
            problem.reason = QStringLiteral("The workbook cannot be copied to a temporary file.");
            return {};
        }
        return m_copy->fileName();
    }

private:
    const WorkbookSource &m_source;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QTemporaryFile> m_copy;
};

enum class ZipKind { Xlsx, Ods, None };

ZipKind zipKind(WorkbookArchive &archive)
{
    if (archive.contains(QStringLiteral("xl/workbook.xml")) || archive.contains(QStringLiteral("_rels/.rels")))
        return ZipKind::Xlsx;
    if (archive.contains(QStringLiteral("content.xml")))
        return ZipKind::Ods;
    return ZipKind::None;
}

const QString kNotAWorkbook =
    QStringLiteral("The file is not a workbook: it is neither a zip archive (.xlsx, .ods) nor an .xls file.");
const QString kArchiveNotAWorkbook =
    QStringLiteral("The zip archive is not a workbook: it holds neither xl/workbook.xml nor content.xml.");

// Runs `zipRead` or `xlsRead` after the file's first bytes; `fallback` is what a failure returns.
template <typename Result, typename ZipRead, typename XlsRead>
Result dispatch(const WorkbookSource &source, ImportProblem &problem, const WorkbookLimits &limits, Result fallback,
                ZipRead zipRead, XlsRead xlsRead)
{
    // Cleared first so that a reused ImportProblem carries no reason from an earlier call.
    problem = {};
    OpenSource open(source);
    if (!open.open(problem))
        return fallback;
    switch (layoutOf(open.device())) {
    case Layout::Empty:
        problem.reason = QStringLiteral("The file is empty.");
        return fallback;
    case Layout::Other:
        problem.reason = kNotAWorkbook;
        return fallback;
    case Layout::Compound: {
        // A compound file is read from a path, never from the open device.
        const QString path = open.filePath(problem);
        if (path.isEmpty())
            return fallback;
        return xlsRead(path);
    }
    case Layout::Zip:
        break;
    }
    // The archive reads from the same device under the caller's limits; if its open fails, the
    // problem is already set.
    WorkbookArchive archive(open.device(), limits);
    if (!archive.open(problem))
        return fallback;
    const ZipKind kind = zipKind(archive);
    if (kind == ZipKind::None) {
        problem.reason = kArchiveNotAWorkbook;
        return fallback;
    }
    return zipRead(archive, kind == ZipKind::Xlsx);
}

} // namespace

QStringList workbookSheets(const WorkbookSource &source, ImportProblem &problem, const WorkbookLimits &limits)
{
    // An empty list is the fallback, so on failure only problem tells why.
    return dispatch<QStringList>(
        source, problem, limits, {},
        [&](WorkbookArchive &archive, bool xlsx) { return xlsx ? xlsxSheets(archive, problem) : odsSheets(archive, problem); },
        [&](const QString &path) { return xlsSheets(path, problem); });
}

bool readWorkbookSheet(const WorkbookSource &source, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                       const ImportProgress &progress, const WorkbookLimits &limits)
{
    // A failed or cancelled read leaves the grid as it was.
    CellGrid read;
    const bool ok = dispatch<bool>(
        source, problem, limits, false,
        [&](WorkbookArchive &archive, bool xlsx) {
            return xlsx ? readXlsxSheet(archive, sheet, read, problem, progress, limits)
                        : readOdsSheet(archive, sheet, read, problem, progress, limits);
        },
        [&](const QString &path) { return readXlsSheet(path, sheet, read, problem, progress, limits); });
    if (ok)
        grid = std::move(read);
    return ok;
}

QStringList workbookSheets(const QString &path, ImportProblem &problem)
{
    // Reads under the default WorkbookLimits.
    return workbookSheets(WorkbookSource::file(path), problem);
}

bool readWorkbookSheet(const QString &path, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                       const ImportProgress &progress)
{
    // Reads under the default WorkbookLimits, with the caller's progress.
    return readWorkbookSheet(WorkbookSource::file(path), sheet, grid, problem, progress);
}

} // namespace quarvel
