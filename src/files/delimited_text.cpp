/*
 * Turns the bytes of a delimited text file into rows of a CellGrid and guesses the layout such a
 * file most likely has. Input is first decoded to UTF-8 (decodedText), then RecordParser splits it
 * into records that parseRecords appends to the grid one row at a time. Large files without any
 * quote are cut after line feeds and read in parallel by parseInParts, whose parts are joined back
 * in file order with their line numbers shifted. detectTextLayout runs the same parser over a
 * bounded sample once per candidate delimiter and then guesses the rows to skip, the decimal comma
 * and the title row from the grid that fits best.
 */
#include "files/delimited_text.h"

#include "core/codepage.h"
#include "core/number_format.h"
#include "core/parallel.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace quarvel {

namespace {

constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// What the layout is guessed from: enough lines for any header, little enough to be instant.
constexpr std::size_t kDetectionBytes = 64 * 1024;
// Both limits bound detection: the byte limit cuts the sample, and the row limit stops each
// candidate parse after this many records.
constexpr int kDetectionRows = 200;
// Progress is reported, and cancel checked, once every this many records in a sequential read.
constexpr std::int64_t kProgressRows = 64 * 1024;

std::int64_t lineOf(std::string_view text, std::size_t offset)
{
    const std::string_view before = text.substr(0, offset);
    return static_cast<std::int64_t>(std::count(before.begin(), before.end(), '\n')) + 1;
}

// The UTF-8 bytes of one code point, used for a delimiter outside ASCII, which may take up to four
// bytes.
std::string utf8Of(char32_t c)
{
    return QString::fromUcs4(&c, 1).toStdString();
}

// Splits decoded text into records, keeping its own offset and line number between calls to next,
// so one parser is used for a single pass over one text.
class RecordParser
{
public:
    RecordParser(std::string_view text, const DelimitedTextOptions &options) : m_text(text)
    {
        // m_stop marks the bytes where scanToStop must halt: line ends, plus the first byte of the
        // delimiter or, in whitespace mode, space and tab.
        m_stop.fill(false);
        m_stop[static_cast<unsigned char>('\n')] = true;
        m_stop[static_cast<unsigned char>('\r')] = true;
        switch (options.delimiter) {
        case Delimiter::Tab: m_delimiter = "\t"; break;
        case Delimiter::Comma: m_delimiter = ","; break;
        case Delimiter::Semicolon: m_delimiter = ";"; break;
        case Delimiter::Space: m_delimiter = " "; break;
        case Delimiter::Whitespace:
            m_whitespace = true;
            m_stop[static_cast<unsigned char>(' ')] = true;
            m_stop[static_cast<unsigned char>('\t')] = true;
            break;
        case Delimiter::Other:
            // No delimiter at all (or a line end, or a quote, which cannot be one): one column.
            if (options.otherDelimiter != 0 && options.otherDelimiter != '\n' && options.otherDelimiter != '\r' &&
                options.otherDelimiter != '"')
                m_delimiter = utf8Of(options.otherDelimiter);
            break;
        }
        // For a multi-byte delimiter only its first byte is a stop; atDelimiter then checks the
        // rest.
        if (!m_delimiter.empty())
            m_stop[static_cast<unsigned char>(m_delimiter[0])] = true;
    }

    enum class Result { Row, End, Fault };

    // Reads the next non-empty record into the grid; `line` is where it starts.
    Result next(CellGrid &grid, std::int64_t &line, ImportProblem &problem)
    {
        const std::size_t size = m_text.size();
        // Empty lines (and, between whitespace runs, blank ones) hold no record.
        for (;;) {
            // In whitespace mode leading spaces and tabs are dropped, so a line holding only
            // blanks is skipped like an empty one.
            if (m_whitespace) {
                while (m_at < size && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
                    ++m_at;
            }
            if (m_at >= size)
                return Result::End;
            if (m_text[m_at] != '\n' && m_text[m_at] != '\r')
                break;
            skipLineEnd();
        }
        // `line` is taken only after empty lines are skipped, so it names the line where the
        // record's first field starts.
        line = m_line;
        const std::size_t recordStart = m_at;
        int cells = 0;
        for (;;) {
            // Checked before each cell is added, so the 16,385th field faults before the grid
            // takes it.
            if (++cells > kColumnLimit) {
                problem = {QStringLiteral("the line has more than %1 columns, more than a sheet can hold")
                               .arg(kColumnLimit),
                           line, 0, {}};
                return Result::Fault;
            }
            // Only a quote at the very start of a field opens a quoted field; a quote later in a
            // field is kept as an ordinary byte.
            if (m_at < size && m_text[m_at] == '"') {
                if (!quotedField(grid, recordStart, problem))
                    return Result::Fault;
            } else {
                const std::size_t from = m_at;
                scanToStop();
                grid.addCell(m_text.substr(from, m_at - from));
            }
            // Measured from the record's start after each field, so a record spanning several
            // lines through quoted fields counts as a whole.
            if (m_at - recordStart > kRecordByteLimit) {
                problem = {QStringLiteral("the line is longer than %1 KB").arg(kRecordByteLimit / 1024), line, 0, {}};
                return Result::Fault;
            }
            // At a stop: a delimiter, a line end or the end of the text.
            if (m_at >= size)
                break;
            const char c = m_text[m_at];
            if (c == '\n' || c == '\r') {
                skipLineEnd();
                break;
            }
            // Runs of spaces and tabs form a single delimiter, and blanks just before a line end
            // or the text end add no empty trailing field.
            if (m_whitespace) {
                while (m_at < size && (m_text[m_at] == ' ' || m_text[m_at] == '\t'))
                    ++m_at;
                if (m_at >= size)
                    break;
                if (m_text[m_at] == '\n' || m_text[m_at] == '\r') {
                    skipLineEnd();
                    break;
                }
            } else {
                // Moving past the delimiter and looping means a trailing delimiter yields an empty
                // last field: "a,b," gives three cells, the last empty.
                m_at += m_delimiter.size();
            }
        }
        grid.endRow(line);
        return Result::Row;
    }

    std::size_t at() const { return m_at; }
    // Line ends passed so far.
    std::int64_t lineEnds() const { return m_line - 1; }

private:
    // A single-byte delimiter, or none, needs no further check because m_stop already matched
    // exactly that byte or a line end.
    bool atDelimiter() const
    {
        return m_delimiter.size() <= 1 || m_text.substr(m_at, m_delimiter.size()) == m_delimiter;
    }

    // Up to the next delimiter, line end or the end of the text.
    void scanToStop()
    {
        const std::size_t size = m_text.size();
        const unsigned char *p = reinterpret_cast<const unsigned char *>(m_text.data());
        for (;;) {
            while (m_at < size && !m_stop[p[m_at]])
                ++m_at;
            // In whitespace mode every stop byte ends the field, since spaces and tabs are the
            // delimiters.
            if (m_at >= size || m_whitespace || atDelimiter() || p[m_at] == '\n' || p[m_at] == '\r')
                return;
            // Only the first byte of a multi-byte delimiter matched, so scanning goes on from the
            // next byte.
            ++m_at; // the first byte of a longer delimiter, but not the delimiter
        }
    }

    // CRLF counts as one line end and a lone CR as one; callers make sure m_at points at a CR or
    // LF.
    void skipLineEnd()
    {
        if (m_text[m_at] == '\r' && m_at + 1 < m_text.size() && m_text[m_at + 1] == '\n')
            ++m_at;
        ++m_at;
        ++m_line;
    }

    // A field that starts with a quote: up to the closing quote, a doubled quote standing for one;
    // what follows the closing quote up to the next stop belongs to the field as it stands.
    bool quotedField(CellGrid &grid, std::size_t recordStart, ImportProblem &problem)
    {
        const std::size_t size = m_text.size();
        const std::int64_t startLine = m_line;
        m_field.clear();
        // Skips the opening quote. Each pass copies up to the next quote; a quote directly after
        // it is a doubled quote that stands for one, so `"ab""c"` yields ab"c.
        ++m_at;
        for (;;) {
            const void *found = m_at < size ? std::memchr(m_text.data() + m_at, '"', size - m_at) : nullptr;
            const std::size_t quote = found ? static_cast<std::size_t>(static_cast<const char *>(found) - m_text.data())
                                            : size;
            // Checked against the record's start before copying, so a missing closing quote faults
            // at the limit instead of taking in the rest of the file; the fault names the line
            // where the field opened.
            if (quote - recordStart > kRecordByteLimit || !found) {
                problem = {found ? QStringLiteral("a quoted field runs on for more than %1 KB; is its closing "
                                                  "quote missing?")
                                       .arg(kRecordByteLimit / 1024)
                                 : QStringLiteral("a quoted field is not closed: its closing quote (\") is missing"),
                           startLine, 0, {}};
                return false;
            }
            const std::string_view piece = m_text.substr(m_at, quote - m_at);
            // Line ends inside the quotes still advance m_line, so later records and faults keep
            // their true line numbers.
            countLineEnds(piece);
            m_field.append(piece);
            m_at = quote + 1;
            if (m_at < size && m_text[m_at] == '"') {
                m_field += '"';
                ++m_at;
                continue;
            }
            break;
        }
        // Bytes after the closing quote up to the next stop are kept unquoted: `"ab"cd,` gives the
        // cell abcd.
        const std::size_t from = m_at;
        scanToStop();
        m_field.append(m_text.substr(from, m_at - from));
        grid.addCell(m_field);
        return true;
    }

    void countLineEnds(std::string_view piece)
    {
        for (std::size_t i = 0; i < piece.size(); ++i) {
            if (piece[i] == '\n' || (piece[i] == '\r' && (i + 1 >= piece.size() || piece[i + 1] != '\n')))
                ++m_line;
        }
    }

    std::string_view m_text;
    std::string m_delimiter;
    bool m_whitespace = false;
    // Indexed by byte value, so the scan loop needs no branch per delimiter kind.
    std::array<bool, 256> m_stop{};
    std::size_t m_at = 0;
    // Counted from 1 and advanced by skipLineEnd and countLineEnds.
    std::int64_t m_line = 1;
    std::string m_field;
};

// Reads records until the end, a fault, a cancel or `maxRows` rows. False on a fault or cancel.
bool parseRecords(std::string_view text, const DelimitedTextOptions &options, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, std::int64_t maxRows, std::int64_t *lineEnds = nullptr,
                  std::int64_t rowsBefore = 0)
{
    // Returns false with an empty reason on cancel, which callers read as cancelled rather than as
    // a fault.
    RecordParser parser(text, options);
    std::int64_t line = 0;
    // Detection passes a small maxRows and returns true once it is reached; full reads pass
    // kRowLimit + 1, so the row-limit check below fires before the loop could end. `lineEnds` is
    // filled only when the end of the text is reached.
    for (std::int64_t rows = 0; rows < maxRows; ++rows) {
        // rowsBefore counts rows already in the caller's grid, so parts read in parallel check the
        // limit against the whole file; line + 1 points past the start of the last record read.
        if (rowsBefore + rows >= kRowLimit) {
            problem = {QStringLiteral("the file has more than %1 rows").arg(kRowLimit), line + 1, 0, {}};
            return false;
        }
        // Progress is given in bytes: the parser's offset against the text size.
        if (progress && rows > 0 && rows % kProgressRows == 0 &&
            !progress(static_cast<std::int64_t>(parser.at()), static_cast<std::int64_t>(text.size()))) {
            problem = {};
            return false;
        }
        switch (parser.next(grid, line, problem)) {
        case RecordParser::Result::Row: break;
        case RecordParser::Result::End:
            if (lineEnds)
                *lineEnds = parser.lineEnds();
            return true;
        case RecordParser::Result::Fault: return false;
        }
    }
    return true;
}

// A file without quotes has a record on each line, so it can be cut after any LF and its parts
// read side by side; the parts are joined in order and the first fault wins, as when one thread
// reads. Windows of a few megabytes a core keep the progress (and the cancel) going.
constexpr std::size_t kBytesPerPart = std::size_t(8) << 20;

bool parseInParts(std::string_view text, const DelimitedTextOptions &options, CellGrid &grid, ImportProblem &problem,
                  const ImportProgress &progress, int threads)
{
    // lineBase counts the line ends of the parts already joined, so each part's lines, counted
    // from 1 within its piece, become lines of the file.
    std::int64_t lineBase = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        if (progress && !progress(static_cast<std::int64_t>(at), static_cast<std::int64_t>(text.size()))) {
            problem = {};
            return false;
        }
        // The window's parts, each ending after an LF (the last one perhaps at the end of the text).
        std::vector<std::size_t> starts{at};
        // A window holds at most `threads` parts of about kBytesPerPart bytes each, each stretched
        // to end just after the next LF. When no LF follows, the part runs to the end of the text
        // and the window stops there.
        for (int t = 0; t < threads && starts.back() < text.size(); ++t) {
            const std::size_t from = std::min(starts.back() + kBytesPerPart, text.size());
            const std::size_t lf = from < text.size() ? text.find('\n', from) : std::string_view::npos;
            starts.push_back(lf == std::string_view::npos ? text.size() : lf + 1);
        }
        const std::size_t parts = starts.size() - 1;
        struct Part
        {
            CellGrid grid;
            ImportProblem problem;
            std::int64_t lineEnds = 0;
            bool ok = true;
        };
        std::vector<Part> done(parts);
        // Each part has its own grid, problem and parser, so the threads share only the read-only
        // text and starts.
        inParallel(static_cast<int>(parts), [&](int t) {
            const auto i = static_cast<std::size_t>(t);
            Part &part = done[i];
            const std::string_view piece = text.substr(starts[i], starts[i + 1] - starts[i]);
            part.grid.reserve(piece.size(), piece.size() / 4, piece.size() / 16);
            // Each part is checked against the rows joined before this window only; the check
            // while joining below covers rows from earlier parts of the same window.
            part.ok = parseRecords(piece, options, part.grid, part.problem, {}, kRowLimit + 1, &part.lineEnds,
                                   grid.rowCount());
        });
        for (Part &part : done) {
            if (!part.ok) {
                problem = part.problem;
                // A fault's line is relative to its part; a zero line means the fault is on no
                // line and stays zero.
                if (problem.line > 0)
                    problem.line += lineBase;
                return false;
            }
            // Parts are joined in order, so the first failing part wins, as in a sequential read.
            if (std::int64_t(grid.rowCount()) + part.grid.rowCount() >= kRowLimit) {
                problem = {QStringLiteral("the file has more than %1 rows").arg(kRowLimit), lineBase + 1, 0, {}};
                return false;
            }
            grid.append(part.grid, lineBase);
            lineBase += part.lineEnds;
            // Frees a part's grid as soon as it is joined, so memory holds at most one extra copy
            // of each window.
            part.grid = CellGrid();
        }
        at = starts.back();
    }
    return true;
}

// Drops a UTF-8 byte order mark so it does not become part of the first title.
std::string_view withoutBom(std::string_view bytes)
{
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom)
        bytes.remove_prefix(kUtf8Bom.size());
    return bytes;
}

} // namespace

// Whitespace-only and empty cells give nullopt; only ',' picks the decimal-comma locale, and any
// other separator reads with a point.
std::optional<double> otherFileNumber(std::string_view cell, char separator)
{
    cell = trimmedCell(cell);
    if (cell.empty())
        return std::nullopt;
    // The two locales are built once and reused for every cell.
    static const UserLocale point('.');
    static const UserLocale comma(',');
    return textToFloat(cell, separator == ',' ? comma : point);
}

bool isValidUtf8(std::string_view bytes, bool mayEndInside)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t i = 0;
    while (i < size) {
        // Fast path: eight bytes at once, skipped when none of them has its top bit set, that is,
        // all are ASCII.
        if (i + 8 <= size) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more;
        char32_t value;
        // Lead bytes C0 and C1 are left out because they could only start overlong two-byte forms;
        // F5 and above, like stray continuation bytes, fall to the rejecting branch.
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            value = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            value = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            value = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut by the end of the input is accepted only with mayEndInside and only when
        // the bytes present are continuation bytes, as when a detection sample cuts a character in
        // two.
        if (i + std::size_t(more) >= size) {
            // The sequence runs past the end.
            for (std::size_t k = i + 1; k < size; ++k) {
                if ((p[k] & 0xC0) != 0x80)
                    return false;
            }
            return mayEndInside;
        }
        for (int k = 1; k <= more; ++k) {
            const unsigned char b = p[i + std::size_t(k)];
            if ((b & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (b & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((more == 2 && value < 0x800) || (more == 3 && (value < 0x10000 || value > 0x10FFFF)) ||
            (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += std::size_t(more) + 1;
    }
    return true;
}

// Returns a view either into `bytes`, when they are already usable UTF-8, or into `buffer`, so the
// caller must keep both alive while the view is used.
std::string_view decodedText(std::string_view bytes, TextEncoding encoding, std::string &buffer)
{
    bytes = withoutBom(bytes);
    switch (encoding) {
    case TextEncoding::Utf8:
        if (isValidUtf8(bytes))
            return bytes;
        // Bytes that are not UTF-8 become replacement characters rather than invalid table texts.
        buffer = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
        return buffer;
    case TextEncoding::Windows1252:
        // Plain ASCII reads the same in both encodings and is returned without conversion.
        if (isValidUtf8(bytes) && std::none_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }))
            return bytes;
        buffer = codePageToUtf8(bytes);
        return buffer;
    case TextEncoding::System: {
        QStringDecoder decoder(QStringDecoder::System);
        buffer = QString(decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size()))))
                     .toStdString();
        return buffer;
    }
    }
    return bytes;
}

bool readDelimitedText(std::string_view bytes, const DelimitedTextOptions &options, CellGrid &grid,
                       ImportProblem &problem, const ImportProgress &progress)
{
    // The grid and problem are reset first, so on any early return the caller gets an empty grid.
    grid = CellGrid();
    problem = {};
    // A UTF-16 byte order mark in either byte order is rejected by name; UTF-16 text without one
    // holds NUL bytes for its ASCII characters and fails the next check.
    if (bytes.size() >= 2 && ((bytes[0] == '\xFF' && bytes[1] == '\xFE') || (bytes[0] == '\xFE' && bytes[1] == '\xFF'))) {
        problem.reason = QStringLiteral("the file is UTF-16 text, which cannot be read; save it as UTF-8");
        return false;
    }
    if (const void *nul = std::memchr(bytes.data(), '\0', bytes.size())) {
        const auto at = static_cast<std::size_t>(static_cast<const char *>(nul) - bytes.data());
        problem = {QStringLiteral("the file holds binary data (a NUL byte), not text"), lineOf(bytes, at), 0, {}};
        return false;
    }
    std::string buffer;
    const std::string_view text = decodedText(bytes, options.encoding, buffer);
    // A file of only blanks and line ends, or of no bytes at all, counts as empty.
    if (std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; })) {
        problem.reason = QStringLiteral("the file is empty");
        return false;
    }
    // Room for the texts and for the rows the first lines suggest, so that the grid grows once.
    const std::size_t sample = std::min<std::size_t>(text.size(), kDetectionBytes);
    const auto sampleLines = static_cast<std::size_t>(std::count(text.begin(), text.begin() + std::ptrdiff_t(sample), '\n')) + 1;
    // The sample's average line length estimates the row count: a 64 KB sample of 1024 lines gives
    // 64 bytes a line, so a 10 MB text reserves 163,856 rows and eight cells each.
    const std::size_t rows = text.size() / std::max<std::size_t>(sample / sampleLines, 1) + 16;
    grid.reserve(text.size(), rows * 8, rows);
    const int threads = threadsFor(static_cast<int>(std::min<std::size_t>(text.size() / kBytesPerPart, 1 << 20)), 1);
    // Parallel reading is used only when no quote appears anywhere, since a quoted field may hold
    // line ends and a cut after an LF could then fall inside it.
    const bool inParts = threads > 1 && !std::memchr(text.data(), '"', text.size());
    if (!(inParts ? parseInParts(text, options, grid, problem, progress, threads)
                  : parseRecords(text, options, grid, problem, progress, kRowLimit + 1))) {
        grid = CellGrid();
        return false;
    }
    // A final progress call at the full size still lets the user cancel after all is read.
    if (progress && !progress(static_cast<std::int64_t>(text.size()), static_cast<std::int64_t>(text.size()))) {
        grid = CellGrid();
        problem = {};
        return false;
    }
    return true;
}

DetectedLayout detectTextLayout(std::string_view bytes)
{
    DetectedLayout layout;
    // When the file fits in the sample nothing is cut, so a sequence cut at its end really is
    // invalid UTF-8.
    const bool whole = bytes.size() <= kDetectionBytes;
    std::string_view sample = withoutBom(bytes.substr(0, kDetectionBytes));
    // A sample that is not valid UTF-8 is taken as Windows-1252.
    layout.text.encoding = isValidUtf8(sample, !whole) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
    std::string buffer;
    std::string_view text = decodedText(sample, layout.text.encoding, buffer);
    if (!whole) {
        // The last line may be cut short: leave it out.
        const std::size_t lastEnd = text.find_last_of("\r\n");
        if (lastEnd != std::string_view::npos)
            text = text.substr(0, lastEnd + 1);
    }

    // The delimiter giving the most lines of one field count (above one); on a tie the earlier
    // candidate, so that decimal commas do not make a semicolon file look comma-separated.
    constexpr Delimiter kCandidates[] = {Delimiter::Tab, Delimiter::Semicolon, Delimiter::Comma, Delimiter::Whitespace};
    double bestShare = 0;
    CellGrid best;
    int bestCount = 0;
    layout.text.delimiter = Delimiter::Comma;
    for (const Delimiter candidate : kCandidates) {
        DelimitedTextOptions options = layout.text;
        options.delimiter = candidate;
        CellGrid grid;
        ImportProblem ignored;
        parseRecords(text, options, grid, ignored, {}, kDetectionRows);
        if (grid.rowCount() == 0)
            continue;
        std::map<int, int> counts;
        for (int r = 0; r < grid.rowCount(); ++r)
            ++counts[grid.cellCount(r)];
        const auto mode = std::max_element(counts.begin(), counts.end(),
                                           [](const auto &a, const auto &b) { return a.second < b.second; });
        if (mode->first <= 1)
            continue;
        const double share = double(mode->second) / grid.rowCount();
        // Only a strictly larger share replaces the best, so on a tie the earlier candidate wins:
        // "1,5;2,5" splits evenly on both semicolon and comma, and semicolon comes first.
        if (share > bestShare + 1e-9) {
            bestShare = share;
            bestCount = mode->first;
            best = std::move(grid);
            layout.text.delimiter = candidate;
        }
    }
    // When no candidate gives more than one field, the text is read with a comma, leaving one
    // column, and bestCount becomes the grid's column count.
    if (best.rowCount() == 0) {
        DelimitedTextOptions options = layout.text;
        ImportProblem ignored;
        parseRecords(text, options, best, ignored, {}, kDetectionRows);
        bestCount = best.columnCount();
    }

    // Rows far shorter than the rest above them are notes, not titles or data.
    int skip = 0;
    // Only with more than two columns: leading rows of at most one cell, up to twenty of them, are
    // skipped, such as a one-cell note line above a five-column table.
    while (skip < best.rowCount() && skip < 20 && best.cellCount(skip) < bestCount - 1 && best.cellCount(skip) <= 1 &&
           bestCount > 2)
        ++skip;
    layout.table.skipRows = skip;

    // Decimal commas: numbers such as 12,5 where the comma cannot be the delimiter.
    if (layout.text.delimiter != Delimiter::Comma) {
        int commas = 0;
        int points = 0;
        // Rows start after the assumed title row; a cell counts for the comma when it holds one
        // and fileNumber accepts it with ',', otherwise for the point in the same way.
        for (int r = skip + 1; r < best.rowCount(); ++r) {
            for (int c = 0; c < best.cellCount(r); ++c) {
                const std::string_view cell = best.cell(r, c);
                if (cell.find(',') != std::string_view::npos && fileNumber(cell, ','))
                    ++commas;
                else if (cell.find('.') != std::string_view::npos && fileNumber(cell, '.'))
                    ++points;
            }
        }
        layout.table.decimalComma = commas > points;
    }
    const char separator = layout.table.decimalComma ? ',' : '.';

    // Titles: the first row is mostly not numbers in the columns whose rows below mostly are. An R
    // write.table header is one field short: its fields title the columns after the first.
    if (skip < best.rowCount()) {
        const int titleCells = best.cellCount(skip);
        bool lastFilled = false;
        for (int r = skip + 1; r < best.rowCount() && !lastFilled; ++r)
            lastFilled = !best.cell(r, bestCount - 1).empty();
        // offset 1 matches an R write.table header: titles "a,b" over rows "r1,1,2" give bestCount
        // 3 and titleCells 2, so column 1 takes the title "a" and column 0 has none.
        const int offset = titleCells == bestCount - 1 && lastFilled ? 1 : 0;
        int numberColumns = 0;
        int titled = 0;
        for (int c = 0; c < bestCount; ++c) {
            int numbers = 0;
            int filled = 0;
            for (int r = skip + 1; r < best.rowCount(); ++r) {
                const std::string_view cell = best.cell(r, c);
                if (cell.empty())
                    continue;
                ++filled;
                numbers += fileNumber(cell, separator).has_value() ? 1 : 0;
            }
            // A column counts as numeric only when more than half of its filled cells are numbers;
            // columns with no filled cell are left out.
            if (filled == 0 || numbers * 2 <= filled)
                continue;
            ++numberColumns;
            const std::string_view title = c - offset >= 0 ? best.cell(skip, c - offset) : std::string_view();
            if (!title.empty() && !fileNumber(title, separator))
                ++titled;
        }
        if (numberColumns > 0) {
            // Titles are assumed when at least half of the numeric columns have a non-empty title
            // that is not a number.
            layout.table.hasTitles = titled > 0 && titled * 2 >= numberColumns;
        } else {
            // Nothing but texts: a lone row is data, otherwise titles are the usual case.
            bool anyNumber = false;
            for (int c = 0; c < titleCells; ++c)
                anyNumber = anyNumber || fileNumber(best.cell(skip, c), separator).has_value();
            // When no column is numeric, the first row is taken as titles only when none of its
            // cells is a number and at least one row follows it.
            layout.table.hasTitles = !anyNumber && best.rowCount() > skip + 1;
        }
    } else {
        layout.table.hasTitles = false;
    }
    return layout;
}

} // namespace quarvel
