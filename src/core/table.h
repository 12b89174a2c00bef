#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <QString>

#include "core/uninitialised_allocator.h"

namespace quarvel {

// The content of the data grid: rows x 7 columns of text, row 0 the titles, column 0 the status
// written by the evaluation. A million rows must stay cheap, so each row keeps its six texts in
// one small UTF-8 block and the status as a number where it is one of the evaluation's own texts.
// The blocks live back to back in large chunks rather than in an allocation each.
class Table
{
public:
    static constexpr int kColumns = 7;
    using RowTexts = std::array<std::string_view, kColumns>;

private:
    static constexpr std::int32_t kCustomStatus = -100;

    struct Row
    {
        char *block = nullptr; // null for a row of seven empty texts
        std::int32_t status = NoStatus;
        std::uint32_t size = 0; // bytes of the block
    };

    // Chunks that row blocks are cut from, front to back. A block that is replaced by a larger
    // one stays behind as waste until the waste outweighs the texts in use; then the blocks are
    // packed into fresh chunks.
    class TextStore
    {
    public:
        TextStore() = default;
        // A store moved from is left empty, so that it never cuts blocks from chunks it gave away.
        TextStore(TextStore &&other) noexcept { *this = std::move(other); }
        TextStore &operator=(TextStore &&other) noexcept;

        char *allocate(std::size_t size);
        // Takes over the other store's chunks; their unused ends are never cut from.
        void adopt(TextStore &&other);
        void release(std::size_t size);
        bool wasteful() const;
        std::size_t capacity() const { return m_capacity; }
        std::size_t inUse() const { return m_inUse; }
        void clear();

    private:
        std::vector<std::unique_ptr<char[]>> m_chunks;
        char *m_free = nullptr;
        std::size_t m_left = 0;
        std::size_t m_capacity = 0;
        std::size_t m_inUse = 0;
        std::size_t m_stranded = 0; // unused ends of adopted chunks
    };

public:

    explicit Table(int rowCount = 102);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    // Growing adds empty rows at the end, shrinking drops the last rows.
    void setRowCount(int rowCount);

    QString cell(int row, int column) const;
    // UTF-8 bytes of a cell of columns 1 to 6; valid until the table changes.
    std::string_view cellUtf8(int row, int column) const;
    // All seven texts of a row at once (column 0 is empty unless it holds a text of its own);
    // valid until the table changes.
    RowTexts rowUtf8(int row) const;
    void setCell(int row, int column, QStringView text);
    void setCellUtf8(int row, int column, std::string_view text);
    // Sets columns 1 to 6 at once (texts[0] is ignored; the status is kept).
    void setRowUtf8(int row, const RowTexts &texts);

    // Rows filled from several threads at once, as the import of a large file does: each thread
    // writes rows of its own through a writer of its own, which keeps the texts apart until the
    // table takes them back. Only for blank rows.
    class RowWriter
    {
    public:
        // Columns 1 to 6 of a blank row (texts[0] is ignored). A row that is not blank, or not
        // in the table, is left alone and logged: the texts it holds belong to the table's store.
        void setRowUtf8(int row, const RowTexts &texts);

    private:
        friend class Table;
        explicit RowWriter(Table &table) : m_table(&table) {}
        Table *m_table;
        TextStore m_texts;
    };
    RowWriter rowWriter() { return RowWriter(*this); }
    // The texts of the writer's rows become the table's own; the writer is left empty.
    void takeTexts(RowWriter &writer);
    // No texts and no status text of its own (a status number may remain).
    bool isBlank(int row) const
    {
        const Row &r = m_rows[static_cast<std::size_t>(row)];
        return !r.block && r.status != kCustomStatus;
    }
    bool isEmpty(int row, int column) const;

    // The status column as the evaluation writes it.
    enum Status : std::int32_t { NoStatus = 0, NoGroup = -1, Ambiguous = -2, NumberError = -3 };
    void setStatus(int row, std::int32_t status);
    std::int32_t status(int row) const { return m_rows[static_cast<std::size_t>(row)].status; }
    // A status that is a text of its own rather than one of the evaluation's: setStatus then
    // rewrites the row's texts, so it must not run beside other work on the table.
    bool hasStatusText(int row) const { return status(row) == kCustomStatus; }
    static QString statusText(std::int32_t status);

    void insertRows(int at, int count);
    void removeRows(int at, int count);
    void moveRow(int from, int to);
    // The cells of every row travel with the moved column, the title cell included.
    void moveColumn(int from, int to);

    // Bytes held by the table, row blocks included (allocator overhead estimated).
    std::size_t memoryUse() const;

private:

    std::string_view text(const Row &row, int column) const;
    void store(Row &row, const RowTexts &texts);
    void setBlock(Row &row, char *block, std::size_t size);
    void pack();
    Row &rowAt(int row) { return m_rows[static_cast<std::size_t>(row)]; }
    const Row &rowAt(int row) const { return m_rows[static_cast<std::size_t>(row)]; }

    // New rows are written by setRowCount, on several threads when there are many.
    std::vector<Row, UninitialisedAllocator<Row>> m_rows;
    TextStore m_texts;
};

} // namespace quarvel
