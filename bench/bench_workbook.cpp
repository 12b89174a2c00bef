// Importing a large .xlsx workbook with a column mapping: 100,000 rows of eight columns (water
// analyses: sample and group as shared texts, six ions in mg/L), written as a spreadsheet
// program writes it, then read, mapped to milliequivalent sums and evaluated, in this process.
//   bench_workbook [rows] [runs] [xlsx file to write and keep, or to read when it exists]
// The file it writes is the one the pandas figure in docs/performance.md uses.

#include "bench_common.h"

#include "files/data_import.h"

#include <QFile>
#include <QTemporaryDir>

#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace quarvel;

namespace {

// The letters are indexed by column number, so c from 0 to 7 gives A to H, matching the eight
// titles.
const char *const kColumns = "ABCDEFGH";

// Builds a cell reference from a column letter and a 1-based row number: ('C', 2) gives "C2".
std::string columnCell(char column, int row)
{
    return std::string(1, column) + std::to_string(row);
}

// Builds both the shared strings and the sheet as whole strings in memory, then writes them into a
// zip archive together with five fixed package parts. Shared string indices run 0 to 7 for the
// titles, 8 to 12 for the groups and 13 onward for the sample names.
void writeXlsx(const QString &path, int rows)
{
    static const char *groups[] = {"river", "spring", "well", "lake", "rain"};
    static const char *titles[] = {"Sample", "Group", "Na", "K", "Ca", "Mg", "Cl", "SO4"};
    // The fixed seed makes every written file carry the same groups and ion values.
    std::mt19937 random(11);
    std::uniform_real_distribution<double> ion(0.1, 400.0);

    // Shared texts: the titles, the groups, then every sample name.
    std::string strings = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (const char *t : titles)
        strings += std::string("<si><t>") + t + "</t></si>";
    for (const char *g : groups)
        strings += std::string("<si><t>") + g + "</t></si>";
    // The dimension covers the title row plus every data row: 100,000 rows give A1:H100001.
    std::string sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                        "<dimension ref=\"A1:H" + std::to_string(rows + 1) + "\"/><sheetData>";
    // About 260 bytes are reserved per row, so appending a large sheet does not keep reallocating
    // it.
    sheet.reserve(std::size_t(rows) * 260);
    sheet += "<row r=\"1\" spans=\"1:8\">";
    // Title cell c refers to shared string c, which is the c-th title.
    for (int c = 0; c < 8; ++c)
        sheet += "<c r=\"" + columnCell(kColumns[c], 1) + "\" t=\"s\"><v>" + std::to_string(c) + "</v></c>";
    sheet += "</row>";
    char number[32];
    for (int r = 2; r <= rows + 1; ++r) {
        // Sample names are appended in row order, so row r's name has index 13 + r - 2: row 2 gets
        // 13, the first index after eight titles and five groups.
        strings += "<si><t>W" + std::to_string(r - 1) + "</t></si>";
        sheet += "<row r=\"" + std::to_string(r) + "\" spans=\"1:8\">";
        sheet += "<c r=\"" + columnCell('A', r) + "\" t=\"s\"><v>" + std::to_string(13 + r - 2) + "</v></c>";
        // 8 + random() % 5 picks one of the group strings at indices 8 to 12; this raw draw also
        // advances the engine that ion draws from.
        sheet += "<c r=\"" + columnCell('B', r) + "\" t=\"s\"><v>" + std::to_string(8 + random() % 5) + "</v></c>";
        for (int c = 2; c < 8; ++c) {
            // Six ions per row, printed with two decimals; s="1" refers to the second xf in
            // styles.xml, the one with a number format.
            std::snprintf(number, sizeof number, "%.2f", ion(random));
            sheet += "<c r=\"" + columnCell(kColumns[c], r) + "\" s=\"1\"><v>" + number + "</v></c>";
        }
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    strings += "</sst>";

    // The workbook relationships tie rId1 to the sheet, rId2 to the shared strings and rId3 to the
    // styles, and the content types name each of these parts.
    const std::vector<std::pair<const char *, std::string>> parts = {
        {"[Content_Types].xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
         "<Override PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
         "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
         "<Override PartName=\"/xl/sharedStrings.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>"
         "<Override PartName=\"/xl/styles.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/></Types>"},
        {"_rels/.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"Analyses\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
         "Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
         "Target=\"styles.xml\"/></Relationships>"},
        {"xl/styles.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<styleSheet "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><cellXfs count=\"2\">"
         "<xf numFmtId=\"0\"/><xf numFmtId=\"2\" applyNumberFormat=\"1\"/></cellXfs></styleSheet>"},
        {"xl/sharedStrings.xml", strings},
        {"xl/worksheets/sheet1.xml", sheet},
    };
    // The archive is created with mdCreate. Each entry is opened, written and closed before the
    // next one is opened.
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (const auto &[name, text] : parts) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(QString::fromLatin1(name)));
        file.write(text.data(), qint64(text.size()));
        file.close();
    }
    zip.close();
}

// Three parts, each a sum of two ion columns divided by numbers, written against the titles the
// sheet gives its columns.
const QStringList kParts = {QStringLiteral("Na/22.99+K/39.098"), QStringLiteral("Ca/20.039+Mg/12.153"),
                            QStringLiteral("Cl/35.453+SO4/48.03")};

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    // The temporary folder, and a workbook written into it, is removed when dir goes out of scope;
    // a path given as the third argument is kept.
    QTemporaryDir dir;
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("water.xlsx"));
    // An existing file is read as it is, so the rows argument then changes only the printed
    // figure, not the data.
    if (!QFile::exists(path))
        writeXlsx(path, rows);

    bench::Timing read;
    std::int64_t valid = 0;
    // Each run reads, maps and imports the whole workbook. read adds up the read time of every run
    // and is divided by runs below as a mean, while whole is a median.
    const bench::Timing whole = bench::medianTimes(runs, {}, [&] {
        const bench::Timing start = bench::clockReading();
        CellGrid grid;
        ImportProblem problem;
        // A failed read prints the problem for the path and ends the process, so no figures are
        // printed from a partial run.
        if (!readWorkbookSheet(path, QString(), grid, problem)) {
            std::fprintf(stderr, "%s\n", qPrintable(problem.describe(path)));
            std::exit(1);
        }
        read += bench::clockReading() - start;
        const TableLayout layout;
        const QStringList titles = columnTitles(grid, layout);
        ColumnMapping mapping;
        // The column names are looked up in the titles taken from the grid, which the written
        // header row supplies as Sample, Group and the six ions.
        mapping.groupColumn = *findMappedColumn(u"Group", titles);
        mapping.labelColumn = *findMappedColumn(u"Sample", titles);
        for (const QString &part : kParts)
            mapping.parts.push_back(*parsePartExpression(part, titles));
        Document document(UserLocale::point());
        const MappedImportResult result = importMapped(document, grid, layout, mapping);
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(result.problem.describe(path)));
            std::exit(1);
        }
        // valid is overwritten by every run; the last run's count is the one printed.
        valid = document.validSamples();
    });
    // The file size is shown in whole kilobytes, rounded down by integer division.
    std::printf("%d rows x 8 columns .xlsx, %lld KB (%lld valid samples), median of %d runs:\n", rows,
                static_cast<long long>(QFile(path).size() / 1024), static_cast<long long>(valid), runs);
    std::printf("  readWorkbookSheet             %.3f s wall, %.3f s processor (means)\n", read.wall / runs,
                read.cpu / runs);
    std::printf("  whole import (read, map, import, evaluate)  %.3f s wall, %.3f s processor (medians)\n", whole.wall,
                whole.cpu);
    return 0;
}
