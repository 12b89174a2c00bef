#include "files/text_import.h"

#include "core/codepage.h"
#include "core/parallel.h"
#include "core/table_commands.h"
#include "files/file_bytes.h"

#include <algorithm>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstring>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace quarvel {

namespace {

// A line is read with a limit of 499 characters, its LF included; a longer line comes in pieces.
constexpr std::size_t kLineLimit = 499;

// One piece as text-mode reading gives it: CR LF is read as LF, a lone CR is an ordinary
// character. `text` is the piece without its LF; `ended` tells whether it had one.
struct Piece
{
    std::string_view text;
    bool ended = false;
    // Where the quick scan found the line: its first TABs (tabs < 0: not scanned) and whether it
    // is plain ASCII.
    int tabs = -1;
    std::size_t tab[5] = {};
    bool ascii = false;
};

// Reads the file front to back. A line that fits the limit is taken where it lies in the file;
// only a longer line, or a last line without LF, is read character by character.
class LineReader
{
public:
    explicit LineReader(std::string_view bytes) : m_bytes(bytes) {}

    // Where the next piece starts.
    std::size_t at() const { return m_at; }

    bool next(Piece &piece)
    {
        if (m_at >= m_bytes.size())
            return false;
        if (scanNext(piece))
            return true;
        piece.tabs = -1;
        const char *start = m_bytes.data() + m_at;
        // A CR LF ending counts as one character, so a line of the limit may take one byte more.
        const std::size_t window = std::min(m_bytes.size() - m_at, kLineLimit + 1);
        if (const void *found = std::memchr(start, '\n', window)) {
            const auto lf = static_cast<std::size_t>(static_cast<const char *>(found) - start);
            const bool crlf = lf > 0 && start[lf - 1] == '\r';
            const std::size_t length = lf - (crlf ? 1 : 0); // characters before the LF
            if (length + 1 <= kLineLimit) {
                piece = {std::string_view(start, length), true};
                m_at += lf + 1;
                return true;
            }
        }
        return slowNext(piece);
    }

private:
    // The common line, 16 bytes at a time: its LF, its first five TABs and any byte above 0x7F in
    // one pass. False where the line is not found this way, for the general reading to take.
    bool scanNext(Piece &piece)
    {
#if defined(__SSE2__)
        const char *start = m_bytes.data() + m_at;
        const std::size_t left = m_bytes.size() - m_at;
        const std::size_t window = std::min(left, kLineLimit + 1);
        const __m128i lfs = _mm_set1_epi8('\n');
        const __m128i tabs = _mm_set1_epi8('\t');
        unsigned high = 0;
        int found = 0;
        for (std::size_t at = 0; at < window && at + 16 <= left; at += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(start + at));
            const auto lf = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lfs)));
            auto tab = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, tabs)));
            auto above = static_cast<unsigned>(_mm_movemask_epi8(bytes));
            const unsigned before = lf ? (1u << __builtin_ctz(lf)) - 1 : 0xFFFFu;
            tab &= before;
            above &= before;
            high |= above;
            for (; tab && found < 5; tab &= tab - 1)
                piece.tab[found++] = at + static_cast<std::size_t>(__builtin_ctz(tab));
            if (!lf)
                continue;
            const std::size_t end = at + static_cast<std::size_t>(__builtin_ctz(lf));
            const bool crlf = end > 0 && start[end - 1] == '\r';
            const std::size_t length = end - (crlf ? 1 : 0);
            if (end >= window || length + 1 > kLineLimit)
                return false;
            piece.text = std::string_view(start, length);
            piece.ended = true;
            piece.tabs = found;
            piece.ascii = high == 0;
            m_at += end + 1;
            return true;
        }
#else
        (void)piece;
#endif
        return false;
    }

    bool slowNext(Piece &piece)
    {
        m_line.clear();
        bool ended = false;
        while (m_at < m_bytes.size() && m_line.size() < kLineLimit) {
            char c = m_bytes[m_at++];
            if (c == '\r' && m_at < m_bytes.size() && m_bytes[m_at] == '\n')
                c = m_bytes[m_at++];
            if (c == '\n') {
                ended = true;
                break;
            }
            m_line += c;
        }
        piece = {m_line, ended};
        return true;
    }

    std::string_view m_bytes;
    std::size_t m_at = 0;
    std::string m_line;
};

// The six fields of a piece, or false when the line is rejected.
bool splitLine(const Piece &piece, std::string_view (&fields)[6])
{
    for (auto &f : fields)
        f = {};
    const std::string_view line = piece.text;
    std::size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        const std::size_t tab = line.find('\t', at);
        if (tab == std::string_view::npos)
            return false;
        fields[i] = line.substr(at, tab - at);
        at = tab + 1;
    }
    for (int i = 3; i < 5; ++i) {
        const std::size_t tab = line.find('\t', at);
        if (tab != std::string_view::npos) {
            fields[i] = line.substr(at, tab - at);
            at = tab + 1;
            continue;
        }
        if (!piece.ended)
            return false;
        fields[i] = line.substr(at);
        return true;
    }
    if (!piece.ended)
        return false;
    fields[5] = line.substr(at);
    return true;
}

bool isAscii(std::string_view text)
{
    unsigned char high = 0;
    for (const char c : text)
        high |= static_cast<unsigned char>(c);
    return high < 0x80;
}

// One line's six fields as the table's texts, converted where they are not plain ASCII (which
// is the same in both code pages); false when the line is rejected.
bool rowTexts(const Piece &piece, std::string (&utf8)[6], Table::RowTexts &texts)
{
    std::string_view fields[6];
    bool ascii;
    if (piece.tabs >= 0) {
        // Fields between the TABs the scan found, the last one to the end of the line, as
        // splitLine cuts them.
        if (piece.tabs < 3)
            return false;
        std::size_t from = 0;
        const int cut = std::min(piece.tabs, 5);
        for (int i = 0; i < cut; ++i) {
            fields[i] = piece.text.substr(from, piece.tab[i] - from);
            from = piece.tab[i] + 1;
        }
        fields[cut] = piece.text.substr(from);
        ascii = piece.ascii;
    } else {
        if (!splitLine(piece, fields))
            return false;
        ascii = isAscii(piece.text);
    }
    for (int i = 0; i < 6; ++i) {
        if (ascii) {
            texts[static_cast<std::size_t>(i + 1)] = fields[i];
        } else {
            utf8[i] = codePageToUtf8(fields[i]);
            texts[static_cast<std::size_t>(i + 1)] = utf8[i];
        }
    }
    return true;
}

// Files at least this large are cut into parts that threads import side by side.
constexpr std::size_t kBytesPerThread = std::size_t(2) << 20;

// Where the file is cut into `parts` parts: after an LF, where the reader of the whole file
// begins a row as well.
std::vector<std::size_t> partStarts(std::string_view bytes, int parts)
{
    const auto count = static_cast<std::size_t>(parts);
    std::vector<std::size_t> starts(count + 1, bytes.size());
    starts[0] = 0;
    for (std::size_t t = 1; t < count; ++t) {
        const std::size_t from = std::max(starts[t - 1], bytes.size() / count * t);
        const void *lf = from < bytes.size() ? std::memchr(bytes.data() + from, '\n', bytes.size() - from) : nullptr;
        starts[t] = lf ? static_cast<std::size_t>(static_cast<const char *>(lf) - bytes.data()) + 1 : bytes.size();
    }
    return starts;
}

// Imports rows 1.. from the parts of the file on several threads, with the result one thread
// would give; false, with the table as it was, where rows already hold texts. A part's rows are
// known from its LFs: a piece cut off by the line limit has none, and ends the import rejected.
bool importInParallel(Table &table, int rowsBefore, std::string_view bytes, const std::vector<std::size_t> &starts,
                      const std::vector<std::size_t> &lineEnds, ImportResult &result)
{
    const std::size_t parts = lineEnds.size();
    const std::size_t lines = std::accumulate(lineEnds.begin(), lineEnds.end(), std::size_t(0)) + 1;
    if (parts < 2 || lines + 1 > static_cast<std::size_t>(table.rowCount()))
        return false;
    // Rows the table grew by for the import are blank already.
    const int oldRows = std::min(static_cast<int>(lines), rowsBefore - 1);
    for (int r = 1; r <= oldRows; ++r) {
        if (!table.isBlank(r))
            return false;
    }
    std::vector<int> firstRows(parts, 1);
    for (std::size_t t = 1; t < parts; ++t)
        firstRows[t] = firstRows[t - 1] + static_cast<int>(lineEnds[t - 1]);

    struct Part
    {
        int rows = 0;
        bool rejected = false;
        std::size_t rejectedAt = 0; // in the part
    };
    std::vector<Part> done(parts);
    std::vector<Table::RowWriter> writers;
    for (std::size_t t = 0; t < parts; ++t)
        writers.push_back(table.rowWriter());
    inParallel(static_cast<int>(parts), [&](int t) {
        const auto i = static_cast<std::size_t>(t);
        LineReader reader(bytes.substr(starts[i], starts[i + 1] - starts[i]));
        Piece piece;
        std::string utf8[6];
        Table::RowTexts texts;
        Part &part = done[i];
        for (std::size_t at = 0; reader.next(piece); at = reader.at()) {
            if (!rowTexts(piece, utf8, texts)) {
                part.rejected = true;
                part.rejectedAt = at;
                break;
            }
            writers[i].setRowUtf8(firstRows[i] + part.rows, texts);
            ++part.rows;
        }
    });
    for (Table::RowWriter &writer : writers)
        table.takeTexts(writer);

    // The import ends at the first rejected line; the rows of later parts are blank again.
    std::size_t last = 0;
    while (last + 1 < parts && !done[last].rejected)
        ++last;
    for (std::size_t t = last + 1; t < parts; ++t) {
        for (int r = 0; r < done[t].rows; ++r)
            table.setRowUtf8(firstRows[t] + r, {});
    }
    result.rowsImported = firstRows[last] - 1 + done[last].rows;
    result.ok = result.ok && !done[last].rejected;
    if (done[last].rejected)
        result.failure = {ReadFailure::Reason::LineRejected, starts[last] + done[last].rejectedAt};
    return true;
}

// The lines into the table, without the evaluation.
ImportResult importLines(Table &table, std::string_view bytes, int threads)
{
    ImportResult result;
    // An empty file is no table either: say so rather than import nothing in silence.
    result.ok = !bytes.empty();
    if (!result.ok)
        result.failure = {ReadFailure::Reason::EmptyFile, 0};
    // Every line ends in an LF but perhaps the last, so this is the table's size for all but
    // files of overlong lines; the table grows once rather than line by line.
    const int rowsBefore = table.rowCount();
    const int parts = threads > 0 ? threads
                                  : threadsFor(static_cast<int>(std::min<std::size_t>(bytes.size() / kBytesPerThread, 1 << 20)), 1);
    const std::vector<std::size_t> starts = partStarts(bytes, parts);
    std::vector<std::size_t> lineEnds(static_cast<std::size_t>(parts));
    inParallel(parts, [&](int t) {
        const auto i = static_cast<std::size_t>(t);
        lineEnds[i] = static_cast<std::size_t>(std::count(bytes.begin() + static_cast<std::ptrdiff_t>(starts[i]),
                                                          bytes.begin() + static_cast<std::ptrdiff_t>(starts[i + 1]), '\n'));
    });
    const std::size_t lines = std::accumulate(lineEnds.begin(), lineEnds.end(), std::size_t(0)) + 1;
    if (lines + 1 > static_cast<std::size_t>(rowsBefore) && lines < std::size_t(1) << 30)
        table.setRowCount(static_cast<int>(lines + 1));

    if (!importInParallel(table, rowsBefore, bytes, starts, lineEnds, result)) {
        LineReader reader(bytes);
        Piece piece;
        std::string utf8[6];
        Table::RowTexts texts;
        for (std::size_t at = 0; reader.next(piece); at = reader.at()) {
            if (!rowTexts(piece, utf8, texts)) {
                result.ok = false;
                result.failure = {ReadFailure::Reason::LineRejected, at};
                break;
            }
            const int row = result.rowsImported + 1;
            if (row > table.rowCount() - 1)
                table.setRowCount(row + 1);
            table.setRowUtf8(row, texts);
            result.rowsImported = row;
        }
    }
    table.setRowCount(std::max(rowsBefore, result.rowsImported + 1));
    if (result.failure.reason == ReadFailure::Reason::LineRejected) {
        const std::string_view before = bytes.substr(0, result.failure.offset);
        result.failure.line = static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1;
    }
    return result;
}

} // namespace

ImportResult importText(Document &document, std::string_view bytes, int threads)
{
    const ImportResult result = importLines(document.table, bytes, threads);
    document.buildGroups();
    document.evaluateSamples();
    return result;
}

namespace undoable {

namespace {

// Every imported row comes from a line with its LF, so the LFs bound the rows replaced.
int lineEnds(std::string_view bytes)
{
    std::size_t count = 0;
    for (const char *p = bytes.data(), *end = p + bytes.size();;) {
        const void *lf = p < end ? std::memchr(p, '\n', static_cast<std::size_t>(end - p)) : nullptr;
        if (!lf)
            break;
        ++count;
        p = static_cast<const char *>(lf) + 1;
    }
    return static_cast<int>(std::min<std::size_t>(count, 1 << 30));
}

} // namespace

ImportResult importText(Document &document, std::string_view bytes, int threads)
{
    const int rowsBefore = document.table.rowCount();
    auto command = std::make_unique<RowSpanCommand>(kImportName, document, 1, lineEnds(bytes), Refresh::Evaluate);
    document.changes.tableAboutToBeReset();
    const ImportResult result = importLines(document.table, bytes, threads);
    document.changes.tableReset();
    document.buildGroups();
    document.evaluateSamples();
    if (result.rowsImported > 0) {
        command->keepFirst(std::min(result.rowsImported, rowsBefore - 1));
        command->changed(result.rowsImported);
        // The same file imported again changes nothing.
        if (!command->changesNothing(document))
            document.history.push(std::move(command));
    }
    return result;
}

ImportResult importTextFile(Document &document, const QString &path)
{
    const FileBytes file(path);
    if (!file.bytes()) {
        document.buildGroups();
        document.evaluateSamples();
        ImportResult result;
        result.failure = {ReadFailure::Reason::NotReadable, 0};
        return result;
    }
    return undoable::importText(document, *file.bytes());
}

} // namespace undoable

ImportResult importTextFile(Document &document, const QString &path)
{
    ImportResult result;
    {
        // The file is mapped, and let go before the evaluation needs its memory.
        const FileBytes file(path);
        if (file.bytes())
            result = importLines(document.table, *file.bytes(), 0);
        else
            result.failure = {ReadFailure::Reason::NotReadable, 0};
    }
    document.buildGroups();
    document.evaluateSamples();
    return result;
}

} // namespace quarvel
