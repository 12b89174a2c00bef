// Importing a large CSV file with a column mapping: a million rows of eight columns (water
// analyses: sample, group and six ions in mg/L), read, mapped to milliequivalent sums and
// evaluated, in this process.
//   bench_data_import [rows] [runs] [csv file to write and keep, or to read when it exists]
// The file it writes is the one the whole-process and pandas figures in docs/performance.md use.

#include "bench_common.h"

#include "files/data_import.h"
#include "files/file_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

using namespace quarvel;

namespace {

// Builds a header line and rows of the form sample W<r>, one of five groups, then six ion values
// between 0.1 and 400 with two decimals. The fixed seed gives the same file on every run.
std::string csvText(int rows)
{
    static const char *groups[] = {"river", "spring", "well", "lake", "rain"};
    std::mt19937 random(11);
    std::uniform_real_distribution<double> ion(0.1, 400.0);
    std::string text = "Sample,Group,Na,K,Ca,Mg,Cl,SO4\n";
    // 56 bytes a row is a size estimate for the reserve; the string still grows if lines come out
    // longer.
    text.reserve(static_cast<std::size_t>(rows) * 56);
    char line[192];
    for (int r = 1; r <= rows; ++r) {
        std::snprintf(line, sizeof line, "W%d,%s,%.2f,%.2f,%.2f,%.2f,%.2f,%.2f\n", r, groups[random() % 5], ion(random),
                      ion(random), ion(random), ion(random), ion(random), ion(random));
        text += line;
    }
    return text;
}

// Writes the bytes, replacing any file at the path.
void writeFile(const QString &path, const std::string &bytes)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// Each part is a sum of ion concentrations divided by equivalent weights, which turns mg/L into
// milliequivalents. For example, 40.078 mg/L of Ca divided by 20.039 gives 2.
const QStringList kParts = {QStringLiteral("Na/22.99+K/39.098"), QStringLiteral("Ca/20.039+Mg/12.153"),
                            QStringLiteral("Cl/35.453+SO4/48.03")};

} // namespace

int main(int argc, char **argv)
{
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    // An existing file at the given path is read, not rewritten, and the rows argument then only
    // labels the output. The default file lies in the temporary directory and goes away with it.
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("water.csv"));
    if (!QFile::exists(path))
        writeFile(path, csvText(rows));

    bench::Timing read;
    bench::Timing import;
    bench::Timing evaluation;
    std::int64_t valid = 0;
    // The whole call gives the median. The three steps inside it are timed with clockReading and
    // summed over all runs, so they are printed as means by dividing by runs.
    const bench::Timing whole = bench::medianTimes(runs, {}, [&] {
        const bench::Timing start = bench::clockReading();
        const FileBytes file(path);
        const std::string_view bytes = *file.bytes();
        const DetectedLayout layout = detectTextLayout(bytes);
        CellGrid grid;
        ImportProblem problem;
        // A read failure ends the process, since later runs would read the same bytes.
        if (!readDelimitedText(bytes, layout.text, grid, problem)) {
            std::fprintf(stderr, "%s\n", qPrintable(problem.describe(path)));
            std::exit(1);
        }
        const bench::Timing afterRead = bench::clockReading();
        const QStringList titles = columnTitles(grid, layout.table);
        ColumnMapping mapping;
        // Group and label columns are matched against the titles of the first rows as detected in
        // the layout.
        mapping.groupColumn = *findMappedColumn(u"Group", titles);
        mapping.labelColumn = *findMappedColumn(u"Sample", titles);
        for (const QString &part : kParts)
            mapping.parts.push_back(*parsePartExpression(part, titles));
        Document document(UserLocale::point());
        const MappedImportResult result = importMapped(document, grid, layout.table, mapping);
        if (!result.ok) {
            std::fprintf(stderr, "%s\n", qPrintable(result.problem.describe(path)));
            std::exit(1);
        }
        valid = document.validSamples();
        // The import span ends here, so it takes in the mapping, importMapped and whatever
        // evaluation importMapped does.
        const bench::Timing afterImport = bench::clockReading();
        // The same evaluation once more, to tell it from the mapping.
        document.updateTriangle();
        read += afterRead - start;
        import += afterImport - afterRead;
        evaluation += bench::clockReading() - afterImport;
    });
    std::printf("%d rows x 8 columns CSV (%lld valid samples), median of %d runs:\n", rows,
                static_cast<long long>(valid), runs);
    std::printf("  detect + read into cells      %.3f s wall, %.3f s processor (means)\n", read.wall / runs,
                read.cpu / runs);
    std::printf("  map + import + evaluate       %.3f s wall, %.3f s processor (means)\n", import.wall / runs,
                import.cpu / runs);
    std::printf("    of which the evaluation     %.3f s wall, %.3f s processor (means)\n", evaluation.wall / runs,
                evaluation.cpu / runs);
    // The mean time of the extra evaluation is taken off the median of the whole call, leaving an
    // estimate of the import alone.
    std::printf("  whole import                  %.3f s wall, %.3f s processor (medians)\n",
                whole.wall - evaluation.wall / runs, whole.cpu - evaluation.cpu / runs);
    return 0;
}
