/*
 * Stores the grid's text rows compactly. Each row's seven cell texts sit in one block, seven
 * lengths followed by the texts, carved by TextStore from large chunks. A Row holds the block
 * pointer, its size and a status. Edits rebuild the block through store, writing over the old one
 * when it fits and otherwise taking new space. Freed bytes are only counted, and pack copies the
 * live blocks into a fresh store once waste outgrows live text. RowWriter lets threads fill blank
 * rows from their own stores, which takeTexts hands to the table.
 */
#include "core/table.h"

#include "core/parallel.h"
#include "core/text_lengths.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace quarvel {

// Block layout: seven lengths as LEB128 numbers, then the seven texts back to back. Column 0 holds
// text only for a status that is none of the evaluation's own.

namespace {

// Large enough that a million rows take a few dozen chunks, small enough that the unused end of
// the last one does not matter.
constexpr std::size_t kChunkSize = std::size_t(1) << 20;

bool pointsInto(std::string_view text, const char *block, std::size_t size)
{
    // An empty view is ignored, since its pointer need not refer to any text.
    return !text.empty() && text.data() >= block && text.data() < block + size;
}

} // namespace

Table::TextStore &Table::TextStore::operator=(TextStore &&other) noexcept
{
    if (this != &other) {
        m_chunks = std::move(other.m_chunks);
        m_free = other.m_free;
        m_left = other.m_left;
        m_capacity = other.m_capacity;
        m_inUse = other.m_inUse;
        m_stranded = other.m_stranded;
        // Other is cleared so its counters no longer describe chunks it gave away.
        other.clear();
    }
    return *this;
}

char *Table::TextStore::allocate(std::size_t size)
{
    if (size > m_left) {
        // A request larger than a chunk gets a chunk of exactly its size; the old chunk's unused
        // end is abandoned and counts as waste from then on.
        const std::size_t chunk = std::max(kChunkSize, size);
        // The bytes are left unset; writeBlock fills each block that is handed out.
        m_chunks.push_back(std::make_unique_for_overwrite<char[]>(chunk));
        m_free = m_chunks.back().get();
        m_left = chunk;
        m_capacity += chunk;
    }
    char *p = m_free;
    m_free += size;
    m_left -= size;
    m_inUse += size;
    return p;
}

void Table::TextStore::adopt(TextStore &&other)
{
    for (auto &chunk : other.m_chunks)
        m_chunks.push_back(std::move(chunk));
    m_capacity += other.m_capacity;
    m_inUse += other.m_inUse;
    // Other's free end and stranded bytes are recorded as stranded, because this store keeps
    // allocating from its own free end only; stranded bytes are left out of waste.
    m_stranded += other.m_left + other.m_stranded;
    other.clear();
}

void Table::TextStore::release(std::size_t size)
{
    // Freed bytes are never reused; once nothing is in use, all chunks go at once.
    m_inUse -= size;
    if (m_inUse == 0)
        clear();
}

bool Table::TextStore::wasteful() const
{
    // Waste is released bytes plus abandoned chunk ends. With 3 MiB live it takes more than 3 MiB
    // of waste to report true; with 100 KiB live it takes more than one chunk.
    const std::size_t waste = m_capacity - m_left - m_stranded - m_inUse;
    return waste > kChunkSize && waste > m_inUse;
}

void Table::TextStore::clear()
{
    m_chunks.clear();
    m_free = nullptr;
    m_left = 0;
    m_capacity = 0;
    m_inUse = 0;
    m_stranded = 0;
}

Table::Table(int rowCount)
{
    setRowCount(rowCount);
}

void Table::setRowCount(int rowCount)
{
    const auto count = static_cast<std::size_t>(std::max(rowCount, 0));
    // Rows that are cut off release their block sizes before the vector shrinks.
    for (std::size_t r = count; r < m_rows.size(); ++r)
        setBlock(m_rows[r], nullptr, 0);
    const std::size_t before = m_rows.size();
    m_rows.resize(count);
    if (count <= before)
        return;
    // A million new rows are thousands of fresh pages: their first touch is shared by the cores.
    const int added = static_cast<int>(count - before);
    const int threads = threadsFor(added, 1 << 18);
    // Thread t fills the added rows from stretchStart(t) up to stretchStart(t + 1), so
    // neighbouring ranges meet at a shared boundary.
    inParallel(threads, [&](int t) {
        const auto first = m_rows.begin() + static_cast<std::ptrdiff_t>(before) + stretchStart(added, threads, t);
        const auto end = m_rows.begin() + static_cast<std::ptrdiff_t>(before) + stretchStart(added, threads, t + 1);
        std::fill(first, end, Row{});
    });
}

namespace {

// Nearly every row has texts shorter than 128 bytes: then each of its lengths is one byte.
static_assert(Table::kColumns == 7, "the mask below covers seven lengths");
bool shortLengths(const char *block)
{
    std::uint64_t lengths = 0;
    // Only the first seven bytes are loaded, so the eighth stays zero. A block with long lengths
    // always fails this test: its first length of 128 or more starts within those bytes, since
    // each length before it takes at least one byte.
    std::memcpy(&lengths, block, Table::kColumns);
    return (lengths & 0x0080808080808080ull) == 0;
}

} // namespace

std::string_view Table::text(const Row &row, int column) const
{
    if (!row.block)
        return {};
    const char *p = row.block;
    if (shortLengths(p)) {
        const auto *lengths = reinterpret_cast<const unsigned char *>(p);
        // Texts start after the seven length bytes; column c begins after the lengths of columns 0
        // to c - 1.
        std::size_t offset = kColumns;
        for (int c = 0; c < column; ++c)
            offset += lengths[c];
        return {p + offset, lengths[column]};
    }
    std::size_t lengths[kColumns];
    // After the seven reads p stands at the first text.
    for (auto &length : lengths)
        length = readTextLength(p);
    for (int c = 0; c < column; ++c)
        p += lengths[c];
    return {p, lengths[column]};
}

void Table::setBlock(Row &row, char *block, std::size_t size)
{
    // The old block's bytes are only counted as released; row.size must still be the old size
    // here.
    if (row.block)
        m_texts.release(row.size);
    row.block = block;
    row.size = static_cast<std::uint32_t>(size);
}

namespace {

// Texts under 128 bytes each, as nearly every row has them: one byte of length each.
bool shortTexts(const Table::RowTexts &texts)
{
    std::size_t sizes = 0;
    for (const auto &t : texts)
        sizes |= t.size();
    return sizes < 0x80;
}

// Bytes of the block that holds these texts.
std::size_t blockSize(const Table::RowTexts &texts)
{
    std::size_t size = 0;
    if (shortTexts(texts)) {
        for (const auto &t : texts)
            size += t.size();
        // Example: sizes 0, 3, 4, 0, 0, 0, 10 make 17 text bytes plus seven length bytes, 24 in
        // all.
        return size + Table::kColumns;
    }
    for (const auto &t : texts)
        size += textLengthBytes(t.size()) + t.size();
    return size;
}

// A cell's few bytes by fixed-size moves, which the compiler inlines, rather than a memcpy call.
inline void copyText(char *to, std::string_view text)
{
    const std::size_t n = text.size();
    const char *from = text.data();
    // For 8 to 16 bytes the two moves overlap in the middle and together cover every byte; 4 to 7
    // bytes work the same way with 4-byte moves.
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
        // Bytes 0, n / 2 and n - 1 cover one to three bytes: for 3 they are 0, 1, 2, and for 2
        // they are 0, 1, 1.
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 16) {
        std::memcpy(to, from, n);
    }
}

void writeBlock(char *p, const Table::RowTexts &texts)
{
    if (shortTexts(texts)) {
        for (const auto &t : texts)
            *p++ = static_cast<char>(t.size());
    } else {
        for (const auto &t : texts)
            writeTextLength(p, t.size());
    }
    for (const auto &t : texts) {
        copyText(p, t);
        p += t.size();
    }
}

} // namespace

void Table::RowWriter::setRowUtf8(int row, const RowTexts &texts)
{
    // Only blank rows are written, so the row has no block to release.
    if (row < 0 || row >= m_table->rowCount() || !m_table->isBlank(row)) [[unlikely]] {
        static std::once_flag logged;
        std::call_once(logged, [row] { qWarning("Table::RowWriter: row %d is not a blank row of the table; left alone", row); });
        return;
    }
    RowTexts stored = texts;
    // A writer never stores status text in column 0.
    stored[0] = {};
    Row &r = m_table->rowAt(row);
    // An all-empty row stays without a block.
    if (std::all_of(stored.begin(), stored.end(), [](std::string_view t) { return t.empty(); }))
        return;
    const std::size_t size = blockSize(stored);
    // Space comes from the writer's own store, so threads do not share an allocator; the table
    // counts these blocks only once takeTexts adopts that store.
    char *block = m_texts.allocate(size);
    writeBlock(block, stored);
    r.block = block;
    r.size = static_cast<std::uint32_t>(size);
}

void Table::takeTexts(RowWriter &writer)
{
    m_texts.adopt(std::move(writer.m_texts));
}

void Table::store(Row &row, const RowTexts &texts)
{
    const std::size_t size = blockSize(texts);
    bool empty = true;
    bool fromBlock = false;
    for (const auto &t : texts) {
        empty = empty && t.empty();
        // A new text that views the current block would be overwritten while it is copied, so such
        // texts force a new block.
        fromBlock = fromBlock || (row.block && pointsInto(t, row.block, row.size));
    }
    if (empty) {
        setBlock(row, nullptr, 0);
        return;
    }
    // A block no larger than the old one (a repaired number, a retyped cell) is written over it.
    char *block;
    const bool inPlace = row.block && size <= row.size && !fromBlock;
    if (inPlace) {
        block = row.block;
        // In place, only the shrink is given back; the block keeps its start.
        m_texts.release(row.size - size);
        row.size = static_cast<std::uint32_t>(size);
    } else {
        block = m_texts.allocate(size);
    }
    writeBlock(block, texts);
    if (!inPlace) {
        setBlock(row, block, size);
        // Waste is checked only after a new block has replaced the old one.
        if (m_texts.wasteful())
            pack();
    }
}

void Table::pack()
{
    // Views taken from rows before a pack point into the old chunks, which are freed when m_texts
    // is replaced.
    TextStore packed;
    for (Row &r : m_rows) {
        if (!r.block)
            continue;
        char *block = packed.allocate(r.size);
        std::memcpy(block, r.block, r.size);
        r.block = block;
    }
    m_texts = std::move(packed);
}

Table::RowTexts Table::rowUtf8(int row) const
{
    // The views point into the row's block and are valid only until that row is next edited or the
    // table is packed.
    RowTexts texts;
    const Row &r = rowAt(row);
    if (!r.block)
        return texts;
    const char *p = r.block;
    if (shortLengths(p)) {
        const auto *lengths = reinterpret_cast<const unsigned char *>(p);
        p += kColumns;
        for (int c = 0; c < kColumns; ++c) {
            texts[static_cast<std::size_t>(c)] = {p, lengths[c]};
            p += lengths[c];
        }
        return texts;
    }
    std::size_t lengths[kColumns];
    for (auto &length : lengths)
        length = readTextLength(p);
    for (int c = 0; c < kColumns; ++c) {
        texts[static_cast<std::size_t>(c)] = {p, lengths[c]};
        p += lengths[c];
    }
    return texts;
}

std::string_view Table::cellUtf8(int row, int column) const
{
    return text(rowAt(row), column);
}

QString Table::cell(int row, int column) const
{
    const Row &r = rowAt(row);
    // Column 0 shows the status unless it is kCustomStatus, whose text is the block's column 0.
    if (column == 0 && r.status != kCustomStatus)
        return statusText(r.status);
    const std::string_view t = text(r, column);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

bool Table::isEmpty(int row, int column) const
{
    const Row &r = rowAt(row);
    if (column == 0 && r.status != kCustomStatus)
        return r.status == NoStatus;
    return text(r, column).empty();
}

void Table::setCell(int row, int column, QStringView text)
{
    const QByteArray utf8 = text.toUtf8();
    setCellUtf8(row, column, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void Table::setCellUtf8(int row, int column, std::string_view value)
{
    Row &r = rowAt(row);
    // The texts are copied out first, so that the new block may be written over the old one.
    std::string old(r.block ? r.block : "", r.size);
    // The copy row views old, so the texts taken from it do not point into the block and store may
    // write over it; value itself may still point there, which store's own check catches.
    const Row copy{old.data(), r.status, r.size};
    RowTexts texts;
    if (r.block) {
        for (int c = 0; c < kColumns; ++c)
            texts[static_cast<std::size_t>(c)] = text(copy, c);
    }
    texts[static_cast<std::size_t>(column)] = value;
    if (column == 0) {
        r.status = value.empty() ? NoStatus : kCustomStatus;
        if (r.status == NoStatus)
            texts[0] = {};
    }
    store(r, texts);
}

void Table::setRowUtf8(int row, const RowTexts &texts)
{
    Row &r = rowAt(row);
    RowTexts stored = texts;
    std::string status;
    if (r.status == kCustomStatus) {
        // The custom text is copied out so that store can still write over the old block.
        status = std::string(text(r, 0));
        stored[0] = status;
    } else {
        // Statuses other than kCustomStatus never keep text in column 0.
        stored[0] = {};
    }
    store(r, stored);
}

void Table::setStatus(int row, std::int32_t status)
{
    Row &r = rowAt(row);
    if (r.status == kCustomStatus) {
        // With the status already NoStatus, setCellUtf8 clears column 0; the new status is written
        // only afterwards, because setCellUtf8 sets it to NoStatus.
        r.status = NoStatus; // drop the custom text from the block first
        setCellUtf8(row, 0, {});
    }
    r.status = status;
}

QString Table::statusText(std::int32_t status)
{
    switch (status) {
    case NoStatus: return {};
    case NoGroup: return QStringLiteral("No group");
    case Ambiguous: return QStringLiteral("Ambiguous");
    case NumberError: return QStringLiteral("Number error");
    // Positive statuses show as their number; other negative values show as empty text.
    default: return status > 0 ? QString::number(status) : QString();
    }
}

void Table::insertRows(int at, int count)
{
    // No bounds check: at must lie in 0 to rowCount(); the new rows have no block.
    std::vector<Row> fresh(static_cast<std::size_t>(count));
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
}

void Table::removeRows(int at, int count)
{
    // Blocks are released before the rows are erased, so the store's live count stays right.
    for (int r = at; r < at + count; ++r)
        setBlock(rowAt(r), nullptr, 0);
    m_rows.erase(m_rows.begin() + at, m_rows.begin() + at + count);
}

void Table::moveRow(int from, int to)
{
    if (from == to)
        return;
    Row moving = std::move(m_rows[static_cast<std::size_t>(from)]);
    m_rows.erase(m_rows.begin() + from);
    // to indexes the shortened vector, so the row ends up at position to in the result either way.
    m_rows.insert(m_rows.begin() + to, std::move(moving));
}

void Table::moveColumn(int from, int to)
{
    if (from == to)
        return;
    for (Row &r : m_rows) {
        if (!r.block)
            continue;
        std::string texts[kColumns];
        for (int c = 0; c < kColumns; ++c)
            texts[c] = std::string(text(r, c));
        std::string moving = std::move(texts[from]);
        // A rotation: for from 1 and to 3, texts a, b, c, d become a, c, d, b; for from 3 and to 1
        // they become a, d, b, c.
        if (from < to)
            std::move(texts + from + 1, texts + to + 1, texts + from);
        else
            std::move_backward(texts + to, texts + from, texts + from + 1);
        texts[to] = std::move(moving);
        RowTexts views;
        for (int c = 0; c < kColumns; ++c)
            views[static_cast<std::size_t>(c)] = texts[c];
        // The views point into the local strings, so store may write over the row's block.
        store(r, views);
    }
}

std::size_t Table::memoryUse() const
{
    // Chunk capacity includes abandoned ends and released bytes, not just live text.
    return m_rows.capacity() * sizeof(Row) + m_texts.capacity();
}

} // namespace quarvel
