// Undo and redo on a large document, with the grid's model following: Sort data of the whole
// table, a paste of 1,000 rows, Delete rows of 10,000 and the import of a 100,000-line file, then
// what the history keeps beside the table; last, an import that replaces every row.
//   bench_undo [rows] [runs]

#include "bench_common.h"
#include "bench_table.h"

#include "core/editing_commands.h"
#include "core/table_model.h"
#include "files/text_import.h"

#include <QCoreApplication>

#include <array>
#include <cstdlib>
#include <string>

using namespace quarvel;

namespace {

std::string textLines(int count, bool tabs)
{
    static const char *groups[] = {"Basalt", "Andesite", "Dacite"};
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string parts = std::to_string(i % 70 + 1) + "\t" + std::to_string(i % 13 + 2) + "\t" + std::to_string(i % 29 + 3);
        text += std::string(groups[i % 3]) + "\t" + parts + "\t\tN" + std::to_string(i) + (tabs ? "\n" : "\r");
    }
    return text;
}

double megabytes(std::size_t bytes)
{
    return double(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;

    Document doc(UserLocale::point());
    bench::fillTable(doc, rows, {false, true});
    doc.updateTriangle();
    doc.modified = false;
    TableModel model(doc);

    const QString paste = QString::fromStdString(textLines(1000, false));
    const std::string import = textLines(100000, true);
    const std::array<const char *, 4> names = {"Sort data", "Paste (1,000 rows)", "Delete rows (10,000)",
                                               "Import (100,000 lines)"};
    std::array<double, 4> done{};
    done[0] = bench::medianSeconds(1, {}, [&] { undoable::sortData(doc); });
    done[1] = bench::medianSeconds(1, {}, [&] {
        undoable::pasteText(doc, paste, CellRange::cell(rows / 2, 1), PasteMode::Overwrite);
    });
    done[2] = bench::medianSeconds(1, {}, [&] { undoable::deleteRows(doc, {1, rows / 5, 6, rows / 5 + 9999}, rows / 5); });
    done[3] = bench::medianSeconds(1, {}, [&] { undoable::importText(doc, import); });
    if (doc.history.count() != 4) {
        std::printf("expected four commands, the history has %d\n", doc.history.count());
        return 1;
    }
    const std::size_t table = doc.table.memoryUse();
    const std::size_t keptDone = doc.history.bytesKept();

    // Each run undoes the four, last first, and redoes them, each timed on its own.
    std::array<std::vector<double>, 4> undos, redos;
    for (int run = 0; run < runs; ++run) {
        for (int i = 3; i >= 0; --i)
            undos[static_cast<std::size_t>(i)].push_back(bench::medianSeconds(1, {}, [&] { doc.history.undo(); }));
        for (int i = 0; i < 4; ++i)
            redos[static_cast<std::size_t>(i)].push_back(bench::medianSeconds(1, {}, [&] { doc.history.redo(); }));
    }
    auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };

    std::printf("%d rows, %d runs; each step with its refresh, the grid's model following\n", rows, runs);
    std::printf("%-24s %8s %8s %8s\n", "command", "do", "undo", "redo");
    for (std::size_t i = 0; i < 4; ++i)
        std::printf("%-24s %7.3fs %7.3fs %7.3fs\n", names[i], done[i], median(undos[i]), median(redos[i]));
    for (int i = 0; i < 4; ++i)
        doc.history.undo();
    const std::size_t keptUndone = doc.history.bytesKept();
    for (int i = 0; i < 4; ++i)
        doc.history.redo();
    std::printf("table %.1f MB; history after the four %.1f MB (%.1f%% of the table), all four undone %.1f MB\n",
                megabytes(table), megabytes(keptDone), 100.0 * double(keptDone) / double(table), megabytes(keptUndone));

    // The worst case the stack meets: every row replaced, so the command keeps a whole table.
    const std::string whole = textLines(rows, true);
    const double wholeDone = bench::medianSeconds(1, {}, [&] { undoable::importText(doc, whole); });
    const double wholeUndo = bench::medianSeconds(1, {}, [&] { doc.history.undo(); });
    const double wholeRedo = bench::medianSeconds(1, {}, [&] { doc.history.redo(); });
    std::printf("%-24s %7.3fs %7.3fs %7.3fs  keeps %.1f MB\n", "Import (every row)", wholeDone, wholeUndo, wholeRedo,
                megabytes(doc.history.bytesKept() - keptDone));
    return 0;
}
