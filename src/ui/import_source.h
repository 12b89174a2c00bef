#pragma once

#include "files/cell_grid.h"
#include "files/data_import.h"

#include <memory>

#include <QAbstractTableModel>
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quarvel {

// The file types "Import data…" reads, by extension.
bool isWorkbookFile(const QString &path);
bool isDataFile(const QString &path);

// The file the import dialog previews: the first part of a delimited text file (all of it when
// it is small), or the sheets of a workbook. Reading the preview never reads a large text file
// whole, so that every change of a control can read it again at once.
class ImportSource
{
public:
    // A text file up to this size is previewed whole, so the dialog's counts are the file's own
    // and OK imports the grid the preview read.
    static constexpr qint64 kWholePreviewBytes = 4 << 20;
    // Of a larger text file, the preview reads this much, up to the last line end in it.
    static constexpr qint64 kPartPreviewBytes = 1 << 20;

    explicit ImportSource(const QString &path);

    const QString &path() const { return m_path; }
    bool isWorkbook() const { return m_workbook; }
    // The preview reads the whole file (a workbook's sheet is always read whole).
    bool previewIsWholeFile() const { return m_whole; }
    // The bytes the preview reads of a text file.
    std::string_view previewBytes() const { return {m_head.constData(), std::size_t(m_head.size())}; }
    const QStringList &sheets() const { return m_sheets; }
    // Why the file cannot be previewed at all (it cannot be opened, is not a workbook, ...);
    // empty reason when it can.
    const ImportProblem &openProblem() const { return m_openProblem; }

    // The preview's grid under the options (text files) or of the sheet (workbooks).
    bool readPreview(const DelimitedTextOptions &options, const QString &sheet, CellGrid &grid,
                     ImportProblem &problem) const;

private:
    QString m_path;
    bool m_workbook = false;
    bool m_whole = true;
    QByteArray m_head;
    QStringList m_sheets;
    ImportProblem m_openProblem;
};

// The rows the import will read, as the preview table shows them: the data rows of a grid under
// a layout, at most kShownRows, titled by the column titles.
class CellGridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    static constexpr int kShownRows = 100;

    using QAbstractTableModel::QAbstractTableModel;

    void show(std::shared_ptr<const CellGrid> grid, int firstRow, const QStringList &titles);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::shared_ptr<const CellGrid> m_grid;
    int m_firstRow = 0;
    int m_rows = 0;
    QStringList m_titles;
};

} // namespace quarvel
