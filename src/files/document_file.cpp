#include "files/document_file.h"

#include "core/codepage.h"
#include "core/parallel.h"
#include "files/byte_io.h"
#include "files/document_extension.h"
#include "files/qvd_shared_sections.h"
#include "files/file_bytes.h"
#include "files/field_values.h"
#include "files/earlier_qvd_layouts.h"
#include "files/overlay_records.h"

#include <QSaveFile>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace quarvel {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kRowSize = 144;
constexpr std::size_t kFileInfoSize = 255;

// Offset and longest text of the six row texts: group label, data columns 1 to 4, sample label.
// The sample label may fill its 22 bytes because the zero word behind it ends it.
constexpr std::size_t kRowTextOffset[6] = {0, 30, 50, 70, 90, 110};
constexpr std::size_t kRowTextWidth[6] = {30, 20, 20, 20, 20, 22};
constexpr std::size_t kRowTextMax[6] = {29, 19, 19, 19, 19, 22};
constexpr std::size_t kGroupNameMax = 30;

// A text of a row record where it lies, and whether it is plain ASCII (then it is its own UTF-8).
struct FieldText
{
    std::string_view text;
    bool ascii;
};

#if defined(__SSE2__)
// Each field is looked at as 32 bytes at once for the NUL that ends it and for bytes above ASCII;
// the 32 bytes from every field's start lie inside the record.
static_assert(kRowTextOffset[5] + 32 <= kRowSize);

FieldText rowField(const char *record, std::size_t i)
{
    const char *p = record + kRowTextOffset[i];
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 16));
    const __m128i zero = _mm_setzero_si128();
    const auto nuls = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(low, zero))) |
                      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(high, zero))) << 16;
    const auto above = static_cast<std::uint32_t>(_mm_movemask_epi8(low)) |
                       static_cast<std::uint32_t>(_mm_movemask_epi8(high)) << 16;
    const auto length = static_cast<unsigned>(std::countr_zero(nuls | std::uint32_t(1) << kRowTextWidth[i]));
    return {{p, length}, (above & ((std::uint32_t(1) << length) - 1)) == 0};
}
#else
FieldText rowField(const char *record, std::size_t i)
{
    const std::string_view text = textAt(std::string_view(record, kRowSize), kRowTextOffset[i], kRowTextWidth[i]);
    return {text, isPlainAscii(text)};
}
#endif

// Below this many records a thread costs more than it saves, and the unused end of its share of
// the table's text chunks would weigh on a small document.
constexpr int kRecordsPerThread = 1 << 18;

// Row records into the rows from firstRow on, through the table or through a thread's writer.
template <typename Rows>
void readRows(Rows &rows, const char *record, int firstRow, int count, const std::array<int, 6> &columns)
{
    CellText converted[6];
    // The six columns are a permutation of 1 to 6: every row sets all of them.
    Table::RowTexts texts;
    for (int row = firstRow; row < firstRow + count; ++row, record += kRowSize) {
        for (std::size_t i = 0; i < 6; ++i) {
            const FieldText field = rowField(record, i);
            std::string_view &text = texts[static_cast<std::size_t>(columns[i])];
            text = field.text;
            if (!field.ascii)
                text = converted[i].toUtf8(text);
        }
        rows.setRowUtf8(row, texts);
    }
}

ReadFailure readCurrent(Document &document, std::string_view bytes, int threads, ExtensionRecords extension)
{
    ByteReader in(bytes);
    in.skip(kHeaderSize);
    const auto diagram = in.take(sizeof(DiagramSettings));
    if (!diagram)
        return recordCut(in);
    const auto data = in.take(sizeof(DataSettings));
    if (!data)
        return recordCut(in);
    std::memcpy(static_cast<void *>(&document.diagramSettings), diagram->data(), sizeof(DiagramSettings));
    std::memcpy(static_cast<void *>(&document.dataSettings), data->data(), sizeof(DataSettings));

    if (!readOverlaySection(in, document))
        return recordCut(in);
    const std::size_t groupRecords = in.offset() + kRowSize;
    if (!readGroups(in, document, kRowSize, 132, {kRowSize, kGroupNameMax + 1, 132, -1}))
        return recordCut(in);
    if (extension == ExtensionRecords::Read)
        readExtensionRecords(document, bytes.substr(groupRecords, in.offset() - groupRecords));
    if (!readFileInfoAndCorners(in, document))
        return recordCut(in);

    Table &table = document.table;
    const std::array<int, 6> columns = document.dataSettings.gridColumns();
    const int rowsBefore = table.rowCount();
    prepareRows(table, in, kRowSize);
    const std::size_t records = in.remaining() / kRowSize;
    const char *first = in.take(records * kRowSize)->data();
    const int count = static_cast<int>(records);
    // Threads fill rows through writers of their own, which only blank rows may take. The title
    // row goes through the first writer too, once cleared: then the table keeps no chunk of its
    // own beside the writers' for a few titles.
    bool blank = !table.hasStatusText(0);
    for (int r = 1; blank && r < rowsBefore; ++r)
        blank = table.isBlank(r);
    if (!blank) {
        readRows(table, first, 1, count, columns);
        table.setRowCount(count + 2);
        for (int i = 0; i < 6; ++i)
            table.setCell(0, columns[static_cast<std::size_t>(i)], document.dataSettings.title(i));
        return {};
    }
    table.setRowUtf8(0, {});
    const int parts = threadsFor(count, kRecordsPerThread, threads);
    std::vector<Table::RowWriter> writers;
    for (int t = 0; t < parts; ++t)
        writers.push_back(table.rowWriter());
    inParallel(parts, [&](int t) {
        const int from = stretchStart(count, parts, t);
        const int to = stretchStart(count, parts, t + 1);
        readRows(writers[static_cast<std::size_t>(t)], first + static_cast<std::size_t>(from) * kRowSize, from + 1,
                 to - from, columns);
    });
    QByteArray titles[6];
    Table::RowTexts titleRow;
    for (std::size_t i = 0; i < 6; ++i) {
        titles[i] = document.dataSettings.title(static_cast<int>(i)).toUtf8();
        titleRow[static_cast<std::size_t>(columns[i])] = std::string_view(titles[i].constData(), static_cast<std::size_t>(titles[i].size()));
    }
    writers.front().setRowUtf8(0, titleRow);
    for (Table::RowWriter &writer : writers)
        table.takeTexts(writer);
    table.setRowCount(count + 2);
    return {};
}

// Rows are written in place in the writer's buffer, a piece of zeroed records at a time, each row's
// texts taken from the table at once: a million rows are mostly copying.
constexpr int kRowsPerPiece = 4096;

void writeRows(const Document &document, ByteWriter &out, std::vector<ChangedText> &changes)
{
    const Table &table = document.table;
    const std::array<int, 6> columns = document.dataSettings.gridColumns();
    CellText converted;
    for (int first = 1; first < table.rowCount(); first += kRowsPerPiece) {
        const int end = std::min(first + kRowsPerPiece, table.rowCount());
        char *record = out.zeroedSpace(static_cast<std::size_t>(end - first) * kRowSize);
        for (int row = first; row < end; ++row, record += kRowSize) {
            const Table::RowTexts cells = table.rowUtf8(row);
            for (std::size_t i = 0; i < 6; ++i) {
                bool lossy = false;
                const std::string_view text = converted.toCodePage(cells[static_cast<std::size_t>(columns[i])], lossy);
                const std::size_t n = std::min(text.size(), kRowTextMax[i]);
                if (n > 0)
                    std::memcpy(record + kRowTextOffset[i], text.data(), n);
                if (n < text.size() || lossy)
                    changes.push_back({ChangedText::Place::Cell, row, columns[i]});
            }
        }
    }
}

} // namespace

QString layoutName(DocumentLayout layout)
{
    switch (layout) {
    case DocumentLayout::Current: return QStringLiteral("qvd");
    case DocumentLayout::Version40: return QStringLiteral("qvd-4.0");
    case DocumentLayout::Version30: return QStringLiteral("qvd-3.0");
    case DocumentLayout::Tagged: return QStringLiteral("qvo");
    case DocumentLayout::Untagged: return QStringLiteral("qvo-untagged");
    case DocumentLayout::FirstVersion: return QStringLiteral("ter");
    }
    return {};
}

void applyRowMinimum(Table &table)
{
    if (table.rowCount() < kMinimumGridRows)
        table.setRowCount(kMinimumGridRows);
}

ReadResult readDocument(Document &document, std::string_view bytes, int threads, ExtensionRecords extension)
{
    using Reason = ReadFailure::Reason;
    ReadResult result;
    ByteReader in(bytes);
    const auto header = in.take(kHeaderSize);
    if (!header) {
        result.failure = {Reason::TooShort, 0};
        return result;
    }
    // Any one of the three letters is taken as the magic: files of earlier versions were written
    // with damaged magics that must still open.
    if ((*header)[0] != 'q' && (*header)[1] != 'v' && (*header)[2] != 'd') {
        result.failure = {Reason::UnknownMagic, 0};
        return result;
    }
    const std::int32_t first = i32At(*header, 4);
    const std::int32_t second = i32At(*header, 8);
    if (first == 3 && second == 0) {
        result.layout = DocumentLayout::Version30;
        readVersion30(document, bytes, &result.failure);
    } else if (first == 4 && second == 0) {
        result.layout = DocumentLayout::Version40;
        readVersion40(document, bytes, &result.failure);
    } else if (first == 4 && second == 5) {
        result.layout = DocumentLayout::Current;
        result.failure = readCurrent(document, bytes, threads, extension);
    } else {
        result.failure = {Reason::BadVersion, 4};
    }
    result.ok = !result.failure.failed();
    if (result.ok)
        applyRowMinimum(document.table);
    return result;
}

ReadResult openDocument(Document &document, const QString &fileName)
{
    const FileBytes file(fileName);
    if (!file.bytes())
        return {false, DocumentLayout::Current, {ReadFailure::Reason::NotReadable, 0}};
    return readDocument(document, *file.bytes());
}

QString documentFileName(const QString &chosenName)
{
    if (chosenName.endsWith(QLatin1String(".qvd")) || chosenName.endsWith(QLatin1String(".QVD")))
        return chosenName;
    return chosenName + QLatin1String(".qvd");
}

bool writeDocument(const Document &document, QIODevice &device, std::vector<ChangedText> &changes)
{
    ByteWriter out(&device);
    out.bytes(std::string_view("qvd\0", 4));
    out.i32(4);
    out.i32(5);
    out.bytes(std::string_view(reinterpret_cast<const char *>(&document.diagramSettings), sizeof(DiagramSettings)));
    out.bytes(std::string_view(reinterpret_cast<const char *>(&document.dataSettings), sizeof(DataSettings)));

    std::vector<OverlayTextChange> overlayChanges;
    writeOverlay(out, document.overlayList, 4, overlayChanges);
    for (const OverlayTextChange &c : overlayChanges)
        changes.push_back({c.fontName ? ChangedText::Place::OverlayFontName : ChangedText::Place::OverlayText, c.object, 0});

    const GroupList &groups = document.groupList;
    const std::vector<ExtensionRecord> extension = extensionRecords(extensionSettingsText(document));
    RecordBuilder<kRowSize> groupHeader;
    groupHeader.i32(132, groups.size() + static_cast<int>(extension.size()));
    out.bytes(groupHeader.view());
    for (int i = 0; i < groups.size(); ++i) {
        RecordBuilder<kRowSize> record;
        bool lossy = false;
        if (!record.text(0, toCodePage(groups.name(i), &lossy), kGroupNameMax) || lossy)
            changes.push_back({ChangedText::Place::GroupName, i, 0});
        record.i32(132, groups.group(i).symbol);
        record.i32(136, groups.group(i).color);
        record.i32(140, groups.group(i).symbolSize);
        out.bytes(record.view());
    }
    for (const ExtensionRecord &record : extension)
        out.bytes(std::string_view(record.data(), record.size()));

    // The last byte stays a NUL so that every reader finds the end of the text.
    RecordBuilder<kFileInfoSize> info;
    bool lossy = false;
    if (!info.text(0, toCodePage(document.fileInfo, &lossy), kFileInfoSize - 1) || lossy)
        changes.push_back({ChangedText::Place::FileInfo, 0, 0});
    out.bytes(info.view());

    for (const Weights &corner : document.clipCorners) {
        for (float w : corner)
            out.f32(w);
    }
    writeRows(document, out, changes);
    return out.flush();
}

SaveResult saveDocument(const Document &document, const QString &chosenName)
{
    SaveResult result;
    result.fileName = documentFileName(chosenName);
    if (chosenName.isEmpty() || chosenName.contains(QChar(0))) // the system would write to the part before the NUL
        return result;
    QSaveFile file(result.fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    if (!writeDocument(document, file, result.changedTexts)) {
        result.error = file.errorString();
        file.cancelWriting();
        return result;
    }
    result.ok = file.commit();
    if (!result.ok)
        result.error = file.errorString();
    return result;
}

} // namespace quarvel
