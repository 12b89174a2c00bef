#pragma once

// Importing data as users have it: delimited text files and workbooks are read into a CellGrid,
// the user (or the command line) says which rows hold titles and which columns give the group,
// the parts and the label, and the mapping writes the document's rows.

#include "core/document.h"
#include "files/cell_grid.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace quarvel {

// Why an import could not go on, in words for the user, and where: the file, the line of a text
// file or the row of a sheet (0 when the fault is not on a line), the cell's column counted from
// 1 (0 when none) and the sheet's cell name ("C12") when there is one.
struct ImportProblem
{
    QString reason;
    std::int64_t line = 0;
    int column = 0;
    QString cell;
    // "FILE: line 12, column 3: REASON" and the like, for messages and standard error.
    QString describe(const QString &fileName) const;
};

// Called now and then during long work with what is done of the whole; returning false cancels,
// and the reader or the import then leaves everything as it was.
using ImportProgress = std::function<bool(std::int64_t done, std::int64_t total)>;

// --- Delimited text (.csv, .tsv, .txt) ---

enum class TextEncoding { Utf8, Windows1252, System };
enum class Delimiter { Tab, Comma, Semicolon, Space, Whitespace, Other };

// What a delimited text file may hold before the reader gives up with a clear message rather
// than run out of memory or time: a record (a line, or lines joined by a quoted field) of at most
// 512 KB (16,384 columns of long numbers fit), at most 16,384 columns (what spreadsheets hold),
// at most 2^30 rows (what the table holds).
inline constexpr std::size_t kRecordByteLimit = std::size_t(512) << 10;
inline constexpr int kColumnLimit = 16384;
inline constexpr std::int64_t kRowLimit = std::int64_t(1) << 30;

struct DelimitedTextOptions
{
    Delimiter delimiter = Delimiter::Comma;
    char32_t otherDelimiter = 0; // with Delimiter::Other
    TextEncoding encoding = TextEncoding::Utf8;
};

// What the first part of a file suggests: delimiter, encoding, decimal separator and title row.
struct DetectedLayout;
DetectedLayout detectTextLayout(std::string_view bytes);

// Reads every record: quoted fields may hold the delimiter, doubled quotes and line breaks.
// Texts come out as UTF-8 whatever the encoding. False with the problem on a fault (an
// unterminated quote, a record too long, ...) or on cancel (problem.reason empty).
bool readDelimitedText(std::string_view bytes, const DelimitedTextOptions &options, CellGrid &grid,
                       ImportProblem &problem, const ImportProgress &progress = {});

// --- Which rows are titles, and the decimal separator ---

struct TableLayout
{
    int skipRows = 0;       // rows above the titles (or above the data when there are none)
    bool hasTitles = true;  // the first row after skipRows holds the column titles
    bool decimalComma = false;
};

struct DetectedLayout
{
    DelimitedTextOptions text;
    TableLayout table;
};

// The titles of the grid's columns under a layout, one per column of the widest row. An R
// write.table header, one field shorter than the rows, titles the columns after the first (the
// row names), which gets an empty title. Without titles the columns are "#1", "#2", ...
QStringList columnTitles(const CellGrid &grid, const TableLayout &layout);
// The first data row of the grid under a layout.
int firstDataRow(const TableLayout &layout);

// --- The column mapping ---

// One term of a part: a column's value times or divided by a factor.
struct PartTerm
{
    int column = 0; // from 0
    double factor = 1;
    bool divide = false; // column / factor rather than factor * column
};

// A part as the user wrote it ("Na+K", "0.8998*Fe2O3", "Ca/20.039"): the text and its terms.
struct PartExpression
{
    QString text;
    std::vector<PartTerm> terms;
};

// A column named by its title or as "#N" (N from 1); nullopt and the reason when none is.
std::optional<int> findMappedColumn(QStringView name, const QStringList &titles, QString *reason = nullptr);
// A sum of `[FACTOR*]COLUMN` or `COLUMN/DIVISOR` terms joined by "+".
std::optional<PartExpression> parsePartExpression(QStringView text, const QStringList &titles,
                                                  QString *reason = nullptr);

struct ColumnMapping
{
    int groupColumn = -1; // -1: no group column, every row is in groupForAll
    QString groupForAll = QStringLiteral("Samples");
    std::vector<PartExpression> parts; // three for a triangle, four for a diamond
    int labelColumn = -1; // -1: no label column
};

// The mapping a file's titles suggest: group, three or four parts and label in that order when
// the titles are exactly that many; otherwise by title where they agree. Empty parts when there
// is nothing to suggest.
ColumnMapping suggestMapping(const QStringList &titles);

// Before the user confirms: how many data rows, and how many of them have a part cell that is
// not a number (such as "n.d.", "<0.01" or empty), so that the evaluation will mark them.
struct MappingSummary
{
    std::int64_t rows = 0;
    std::int64_t rowsWithNonNumbers = 0;
};
MappingSummary summarizeMapping(const CellGrid &grid, const TableLayout &layout, const ColumnMapping &mapping);

// What a table cell takes: longer cells are cut, as the cell editors and Paste cut them.
inline constexpr int kImportedCellLimit = 500;

struct MappedImportResult
{
    bool ok = false;
    bool cancelled = false;
    std::int64_t rowsImported = 0;
    ImportProblem problem;
    std::int64_t cellsCut = 0; // cells longer than kImportedCellLimit characters
    // For the user after a successful import: cut cells, titles cut or with replaced characters.
    QStringList notes;
};

// Replaces the document's rows with the mapped rows of the grid, sets the column titles from
// the mapping (the titles of the columns, or a part's text) and refreshes (groups, evaluation,
// picture). A part cell that is not a number is imported as its text. Nothing changes on a
// fault or on cancel.
MappedImportResult importMapped(Document &document, const CellGrid &grid, const TableLayout &layout,
                                const ColumnMapping &mapping, const ImportProgress &progress = {});

namespace undoable {
inline const QString kImportDataName = QStringLiteral("Import data");
// The same as one command on the document's history.
MappedImportResult importMapped(Document &document, const CellGrid &grid, const TableLayout &layout,
                                const ColumnMapping &mapping, const ImportProgress &progress = {});
} // namespace undoable

// --- Workbooks (.xlsx, .ods, .xls) ---

// The sheets of a workbook in their order; empty with the problem when the file is not one.
QStringList workbookSheets(const QString &path, ImportProblem &problem);
// Reads one sheet (by name; the first when empty) as the sheet shows it: numbers as numbers,
// texts, booleans, formulas' cached values, dates as shown. False with the problem on a fault or
// cancel (problem.reason empty).
bool readWorkbookSheet(const QString &path, const QString &sheet, CellGrid &grid, ImportProblem &problem,
                       const ImportProgress &progress = {});

} // namespace quarvel
