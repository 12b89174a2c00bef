// .xls (BIFF, in a compound document) through FreeXL, which reads the whole workbook when it
// opens it and hands out each cell's value, dates already as text.

#include "files/workbook_formats.h"
#include "files/workbook_sheet.h"
#include "files/workbook_values.h"

#include <QFile>

#include <freexl.h>

#include <string>

namespace quarvel::workbook {

namespace {

QString freexlReason(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND:
        return QStringLiteral("The file cannot be read.");
    case FREEXL_INSUFFICIENT_MEMORY:
        return QStringLiteral("There is not enough memory to read the workbook.");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND:
        return QStringLiteral("The file is a compound document but holds no .xls workbook.");
    case FREEXL_CRAFTED_FILE:
        return QStringLiteral("The .xls workbook is damaged beyond reading.");
    default:
        return QStringLiteral("The .xls workbook is damaged or of a kind FreeXL cannot read (FreeXL error %1).")
            .arg(code);
    }
}

class XlsWorkbook
{
public:
    explicit XlsWorkbook(const QString &path)
    {
        m_code = freexl_open(QFile::encodeName(path).constData(), &m_handle);
    }
    ~XlsWorkbook()
    {
        if (m_handle)
            freexl_close(m_handle);
    }
    XlsWorkbook(const XlsWorkbook &) = delete;
    XlsWorkbook &operator=(const XlsWorkbook &) = delete;

    bool open(ImportProblem &problem)
    {
        if (m_code != FREEXL_OK) {
            problem.reason = freexlReason(m_code);
            return false;
        }
        unsigned int password = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK
            && password == FREEXL_BIFF_OBFUSCATED) {
            problem.reason = QStringLiteral("The workbook is protected by a password.");
            return false;
        }
        return true;
    }

    QStringList sheets(ImportProblem &problem)
    {
        unsigned int count = 0;
        int code = freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count);
        QStringList names;
        for (unsigned int i = 0; code == FREEXL_OK && i < count; ++i) {
            const char *name = nullptr;
            code = freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name);
            if (code == FREEXL_OK)
                names << QString::fromUtf8(name ? name : "");
        }
        if (code != FREEXL_OK) {
            problem.reason = freexlReason(code);
            return {};
        }
        if (names.isEmpty())
            problem.reason = QStringLiteral("The workbook has no sheets.");
        return names;
    }

    const void *handle() const { return m_handle; }

private:
    const void *m_handle = nullptr;
    int m_code = FREEXL_OK;
};

} // namespace

QStringList xlsSheets(const QString &path, ImportProblem &problem)
{
    XlsWorkbook workbook(path);
    if (!workbook.open(problem))
        return {};
    return workbook.sheets(problem);
}

bool readXlsSheet(const QString &path, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, const WorkbookLimits &limits)
{
    XlsWorkbook workbook(path);
    if (!workbook.open(problem))
        return false;
    const QStringList names = workbook.sheets(problem);
    if (names.isEmpty())
        return false;
    const qsizetype index = sheet.isEmpty() ? 0 : names.indexOf(sheet);
    if (index < 0) {
        problem.reason = QStringLiteral("The workbook has no sheet \"%1\".").arg(sheet);
        return false;
    }
    const void *handle = workbook.handle();
    unsigned int rows = 0;
    unsigned short columns = 0;
    int code = freexl_select_active_worksheet(handle, static_cast<unsigned short>(index));
    if (code == FREEXL_OK)
        code = freexl_worksheet_dimensions(handle, &rows, &columns);
    if (code != FREEXL_OK) {
        problem.reason = freexlReason(code);
        return false;
    }
    SheetWriter writer(grid, limits, problem);
    std::string text;
    for (unsigned int r = 0; r < rows; ++r) {
        if (!writer.beginRow(r + 1))
            return false;
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            code = freexl_get_cell_value(handle, r, c, &value);
            if (code != FREEXL_OK) {
                problem.reason = freexlReason(code);
                return false;
            }
            switch (value.type) {
            case FREEXL_CELL_INT:
                text = std::to_string(value.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                text = numberText(value.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME:
                text = value.value.text_value ? value.value.text_value : "";
                break;
            default:
                text.clear();
                break;
            }
            if (!writer.addCell(c + 1, text))
                return false;
        }
        if (!writer.endRow())
            return false;
        if (progress && (r + 1) % kRowsPerProgressStep == 0 && !progress(r + 1, rows)) {
            problem = {};
            return false;
        }
    }
    if (progress && !progress(rows, rows)) {
        problem = {};
        return false;
    }
    return true;
}

} // namespace quarvel::workbook
