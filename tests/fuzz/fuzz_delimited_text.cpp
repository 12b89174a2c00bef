/*
 * Tries every import path on arbitrary text. The control byte sets the chosen options, and the
 * remaining bytes are read twice, once as detected and once as chosen. Each grid that reads
 * becomes titles and candidate parts for importWith. importWith maps, summarizes and imports the
 * grid into a comma-locale document, then imports it again through the undoable path into a
 * point-locale document.
 */
#include "files/data_import.h"
#include "fuzz_common.h"

// The first byte chooses the reading (delimiter, encoding, decimal separator, titles); the rest
// is the file. The file is read as detected and as chosen, mapped by its titles, by column
// numbers and by its first title as a part expression, and imported, undone and redone.

namespace {

using namespace quarvel;

void importWith(const CellGrid &grid, const TableLayout &layout, const QStringList &titles,
                const QStringList &parts)
{
    ColumnMapping mapping = suggestMapping(titles);
    // The part expressions are tried only when the titles suggest no parts; unparsable ones are
    // dropped.
    if (mapping.parts.empty()) {
        for (const QString &text : parts) {
            if (std::optional<PartExpression> part = parsePartExpression(text, titles))
                mapping.parts.push_back(std::move(*part));
        }
    }
    summarizeMapping(grid, layout, mapping);
    Document document(UserLocale::comma());
    importMapped(document, grid, layout, mapping);
    fuzz::finishOpen(document, true);
    Document other(UserLocale::point());
    int calls = 0;
    // The callback allows two progress reports and returns false on the third, so long imports are
    // cut off early; undo and redo run only when something was recorded.
    undoable::importMapped(other, grid, layout, mapping, [&calls](std::int64_t, std::int64_t) { return ++calls < 3; });
    if (other.history.canUndo()) {
        other.history.undo();
        other.history.redo();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Empty input has no control byte.
    if (size == 0)
        return 0;
    const std::uint8_t control = data[0];
    const std::string_view bytes = fuzz::bytesOf(data + 1, size - 1);

    const DetectedLayout detected = detectTextLayout(bytes);
    DelimitedTextOptions chosen;
    // Control byte fields: delimiter is control mod 6, bit 6 picks the other delimiter, bits 3 and
    // 4 mod 3 pick the encoding, and bits 5 and 7 fill the layout. For 0x81 this gives delimiter
    // 3, encoding 1, layout {0, true, false}.
    chosen.delimiter = static_cast<Delimiter>(control % 6);
    chosen.otherDelimiter = (control & 0x40) ? U'\u00A7' : U'|';
    chosen.encoding = static_cast<TextEncoding>((control >> 3) % 3);
    TableLayout layout{(control >> 5) & 1, (control & 0x80) != 0, (control & 0x20) != 0};

    for (const auto &[options, table] : {std::pair{detected.text, detected.table}, std::pair{chosen, layout}}) {
        CellGrid grid;
        ImportProblem problem;
        if (!readDelimitedText(bytes, options, grid, problem)) {
            problem.describe(QStringLiteral("fuzz.csv"));
            // A failed reading is only described, and the other reading still runs.
            continue;
        }
        const QStringList titles = columnTitles(grid, table);
        QStringList parts = {QStringLiteral("#1+#2"), QStringLiteral("#2/20.039"), QStringLiteral("0.8998*#3")};
        if (!titles.isEmpty()) {
            parts << titles.first();
            QString reason;
            // Both results are discarded; the calls exist only to exercise the title lookups and
            // the parser on fuzzed titles.
            findMappedColumn(titles.last(), titles, &reason);
            parsePartExpression(titles.first() + QStringLiteral("+") + titles.last(), titles, &reason);
        }
        importWith(grid, table, titles, parts);
    }
    return 0;
}
