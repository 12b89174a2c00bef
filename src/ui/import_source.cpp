#include "ui/import_source.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace quarvel {

namespace {

QString suffixOf(const QString &path)
{
    return QFileInfo(path).suffix().toLower();
}

// Where line `line` (from 1) starts in the bytes; npos when they hold fewer lines.
std::size_t lineStart(std::string_view bytes, std::int64_t line)
{
    std::size_t at = 0;
    for (std::int64_t i = 1; i < line; ++i) {
        const std::size_t lf = bytes.find('\n', at);
        if (lf == std::string_view::npos)
            return std::string_view::npos;
        at = lf + 1;
    }
    return at;
}

} // namespace

bool isWorkbookFile(const QString &path)
{
    const QString suffix = suffixOf(path);
    return suffix == QLatin1String("xlsx") || suffix == QLatin1String("ods") || suffix == QLatin1String("xls");
}

bool isDataFile(const QString &path)
{
    const QString suffix = suffixOf(path);
    return isWorkbookFile(path) || suffix == QLatin1String("csv") || suffix == QLatin1String("tsv");
}

ImportSource::ImportSource(const QString &path) : m_path(path), m_workbook(isWorkbookFile(path))
{
    if (m_workbook) {
        m_sheets = workbookSheets(path, m_openProblem);
        if (m_sheets.isEmpty() && m_openProblem.reason.isEmpty())
            m_openProblem.reason = QCoreApplication::translate("ImportSource", "the workbook has no sheets");
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_openProblem.reason = file.errorString();
        return;
    }
    const qint64 size = file.size();
    m_whole = size <= kWholePreviewBytes;
    m_head = file.read(m_whole ? size : kPartPreviewBytes);
    if (file.error() != QFileDevice::NoError) {
        m_openProblem.reason = file.errorString();
        m_head.clear();
        return;
    }
    if (!m_whole) {
        // A row cut in two would show as a row of its own.
        const qsizetype lastLineEnd = m_head.lastIndexOf('\n');
        if (lastLineEnd >= 0)
            m_head.truncate(lastLineEnd + 1);
    }
}

bool ImportSource::readPreview(const DelimitedTextOptions &options, const QString &sheet, CellGrid &grid,
                               ImportProblem &problem) const
{
    if (!m_openProblem.reason.isEmpty()) {
        problem = m_openProblem;
        return false;
    }
    if (m_workbook)
        return readWorkbookSheet(m_path, sheet, grid, problem);
    const std::string_view bytes = previewBytes();
    if (readDelimitedText(bytes, options, grid, problem))
        return true;
    if (m_whole)
        return false;
    // The first part of a file may end inside a quoted cell that spans lines; the rows before
    // that cell are still worth showing, and OK reads the whole file and says what is wrong.
    const std::size_t start = lineStart(bytes, problem.line);
    if (problem.line <= 1 || start == std::string_view::npos || start == 0)
        return false;
    CellGrid shorter;
    ImportProblem again;
    if (!readDelimitedText(bytes.substr(0, start), options, shorter, again))
        return false;
    grid = std::move(shorter);
    problem = {};
    return true;
}

void CellGridModel::show(std::shared_ptr<const CellGrid> grid, int firstRow, const QStringList &titles)
{
    beginResetModel();
    m_grid = std::move(grid);
    m_firstRow = firstRow;
    m_titles = titles;
    m_rows = m_grid ? std::clamp(m_grid->rowCount() - firstRow, 0, kShownRows) : 0;
    endResetModel();
}

int CellGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int CellGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_grid ? 0 : m_grid->columnCount();
}

QVariant CellGridModel::data(const QModelIndex &index, int role) const
{
    if (!m_grid || !index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const std::string_view text = m_grid->cell(m_firstRow + index.row(), index.column());
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QVariant CellGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return section < m_titles.size() ? m_titles.at(section) : QString();
    // The rows by the line (or sheet row) they come from, so that the user finds them in the file.
    if (m_grid && section < m_rows)
        return QString::number(m_grid->sourceLine(m_firstRow + section));
    return {};
}

} // namespace quarvel
