// buildGroups and evaluateSamples: the table becomes groups and samples.

#include "core/document.h"
#include "core/number_format.h"
#include "core/parallel.h"
#include "core/readability_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace quarvel {

namespace {

struct TextHash
{
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Label spellings seen so far, with a value each. A table repeats a handful of labels a great many
// times: the first few are compared directly, which is cheaper than hashing every row's label.
template <typename Value>
class Spellings
{
public:
    const Value *find(std::string_view label) const
    {
        const std::uint64_t head = headOf(label);
        for (const First &first : m_first) {
            if (first.head == head && first.text.size() == label.size() &&
                (label.size() <= 8 || std::memcmp(first.text.data() + 8, label.data() + 8, label.size() - 8) == 0))
                return &first.value;
        }
        if (m_more.empty())
            return nullptr;
        const auto it = m_more.find(label);
        return it == m_more.end() ? nullptr : &it->second;
    }

    void add(std::string_view label, Value value)
    {
        if (m_first.size() < kDirect)
            m_first.push_back({headOf(label), std::string(label), value});
        else
            m_more.emplace(std::string(label), value);
    }

private:
    // The first eight bytes, zero-padded: most labels differ there, or end there.
    static std::uint64_t headOf(std::string_view label)
    {
        std::uint64_t head = 0;
        if (label.size() >= 8) {
            std::memcpy(&head, label.data(), 8);
        } else {
            for (std::size_t i = 0; i < label.size(); ++i)
                head |= std::uint64_t(static_cast<unsigned char>(label[i])) << (8 * i);
        }
        return head;
    }

    struct First
    {
        std::uint64_t head;
        std::string text;
        Value value;
    };
    static constexpr std::size_t kDirect = 8;
    std::vector<First> m_first;
    std::unordered_map<std::string, Value, TextHash, std::equal_to<>> m_more;
};

// Group label bytes -> group index (-1: no group). The case-insensitive lookup runs once per
// distinct spelling.
class GroupLookup
{
public:
    explicit GroupLookup(const GroupList &groups) : m_groups(groups) {}

    // The group of a spelling met before, or null: needs no lock.
    const int *known(std::string_view label) const { return m_known.find(label); }

    // Any spelling; looking up one not met before reads the group list's index and locale.
    int find(std::string_view label)
    {
        if (label.empty())
            return -1;
        if (const int *known = m_known.find(label))
            return *known;
        const int index = m_groups.indexOf(QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size())));
        m_known.add(label, index);
        return index;
    }

private:
    const GroupList &m_groups;
    Spellings<int> m_known;
};

std::string_view cellOf(const Table &table, int row, int column)
{
    return column > 0 && column < Table::kColumns ? table.cellUtf8(row, column) : std::string_view();
}

std::string_view cellOf(const Table::RowTexts &texts, int column)
{
    return column > 0 && column < Table::kColumns ? texts[static_cast<std::size_t>(column)] : std::string_view();
}

// Tables below this many rows are evaluated on the calling thread alone.
constexpr int kRowsPerThread = 32768;

// The first table row of stretch t when rows 1..rows are cut into `threads` equal stretches.
int firstRowOf(int rows, int threads, int t)
{
    return 1 + stretchStart(rows, threads, t);
}

// The axes whose sums a sample's three parts go to, in the order of its parts.
constexpr std::size_t kUpperSums[3] = {BottomAxis, LeftAxis, RightAxis};
constexpr std::size_t kLowerSums[3] = {BottomAxis, RightAxis, DownAxis};

} // namespace

void Document::buildGroups()
{
    GroupList previous = std::move(groupList);
    groupList = GroupList(m_locale);
    clearGroups();

    const int column = dataSettings.gridColumns()[GroupColumn];
    // Each thread lists the spellings its rows bring first; in the order of the threads, those
    // lists give every spelling at its first row.
    const int rows = std::max(table.rowCount() - 1, 0);
    const int threads = threadsFor(rows, kRowsPerThread, m_evaluationThreads);
    std::vector<std::vector<std::string_view>> firstSeen(static_cast<std::size_t>(threads));
    inParallel(threads, [&](int t) {
        Spellings<bool> seen;
        const int end = firstRowOf(rows, threads, t + 1);
        for (int r = firstRowOf(rows, threads, t); r < end; ++r) {
            const std::string_view label = cellOf(table, r, column);
            if (label.empty() || seen.find(label))
                continue;
            seen.add(label, true);
            firstSeen[static_cast<std::size_t>(t)].push_back(label);
        }
    });
    // Joined by hand: clang 14 cannot compile libstdc++ 12's views::join (the fuzz build).
    std::vector<std::string_view> spellings;
    for (const std::vector<std::string_view> &part : firstSeen)
        spellings.insert(spellings.end(), part.begin(), part.end());
    Spellings<bool> seen;
    for (const std::string_view label : spellings) {
        if (seen.find(label))
            continue;
        seen.add(label, true);
        const QString name = QString::fromUtf8(label.data(), static_cast<qsizetype>(label.size()));
        const QString key = m_locale.caseKey(name);
        if (groupList.indexOfKey(key) >= 0)
            continue;
        Group group;
        if (const int old = previous.indexOfKey(key); old >= 0) {
            group = previous.group(old);
            group.clearStatistics();
        }
        groupList.add(name, group);
    }
    // Sorting once at the end gives the order that sorted insertion would give.
    groupList.setSorted(diagramSettings.sortLegend == 1);
}

namespace {

// What the evaluation must do to the table for one stretch of rows once the threads are done:
// the table's texts are not rewritten while several threads read them.
struct StretchWork
{
    struct Repair
    {
        int row;
        int column;
        std::string text;
    };
    std::vector<Repair> repairs;
    // Rows whose status is a text of its own, with the status they get.
    std::vector<std::pair<int, std::int32_t>> statuses;
    // Rows of samples whose status is a text of its own, with the sample's place in the stretch.
    std::vector<std::pair<int, int>> numberedTexts;
    std::vector<std::int32_t> groupOfSample;
    bool lowerSamples = false;
};

} // namespace

void Document::evaluateSamples()
{
    diagramSettings.hasLowerSamples = 0;

    int columns[6];
    for (int i = 0; i < 6; ++i)
        columns[i] = findColumn(dataSettings.title(i));
    // Axis slot -> table column (1..4) of the data column that columnAxis puts on that axis.
    const std::array<std::int32_t, 4> axisOfColumn = diagramSettings.axisOfColumns();
    int slot[4];
    for (int k = 0; k < 4; ++k)
        slot[axisOfColumn[static_cast<std::size_t>(k)]] = k + 1;

    const std::string_view format = dataSettings.numberFormatPattern();

    // Every group's drawing settings get their index in the sample list before the threads start.
    std::vector<SampleList::Style> styles(static_cast<std::size_t>(groupList.size()));
    std::vector<std::uint16_t> styleIndexes(styles.size());
    samples.clear();
    for (std::size_t g = 0; g < styles.size(); ++g) {
        const Group &group = groupList.group(static_cast<int>(g));
        styles[g] = {group.color, group.symbolSize, static_cast<std::uint8_t>(group.symbol), group.visible,
                     group.showLabels, static_cast<std::uint8_t>(clampedOpacity(group.opacity))};
        styleIndexes[g] = samples.styleIndex(styles[g]);
    }

    const int rows = std::max(table.rowCount() - 1, 0);
    const int threads = threadsFor(rows, kRowsPerThread, m_evaluationThreads);
    std::vector<int> firstRows(static_cast<std::size_t>(threads) + 1);
    std::vector<int> sizes(static_cast<std::size_t>(threads));
    for (int t = 0; t <= threads; ++t)
        firstRows[static_cast<std::size_t>(t)] = firstRowOf(rows, threads, t);
    for (int t = 0; t < threads; ++t)
        sizes[static_cast<std::size_t>(t)] = firstRows[static_cast<std::size_t>(t) + 1] - firstRows[static_cast<std::size_t>(t)];
    std::vector<SampleList::Stretch> stretches = samples.openStretches(sizes);
    std::vector<StretchWork> work(static_cast<std::size_t>(threads));
    std::mutex groupLookupLock;

    inParallel(threads, [&](int t) {
        SampleList::Stretch &stretch = stretches[static_cast<std::size_t>(t)];
        StretchWork &out = work[static_cast<std::size_t>(t)];
        out.groupOfSample.reserve(static_cast<std::size_t>(sizes[static_cast<std::size_t>(t)]));
        GroupLookup lookup(groupList);
        auto setStatus = [&](int r, std::int32_t status) {
            if (table.hasStatusText(r))
                out.statuses.emplace_back(r, status);
            else
                table.setStatus(r, status);
        };

        for (int r = firstRows[static_cast<std::size_t>(t)]; r < firstRows[static_cast<std::size_t>(t) + 1]; ++r) {
            const Table::RowTexts rowTexts = table.rowUtf8(r);
            std::string_view cells[6];
            bool allEmpty = true;
            for (int i = 0; i < 6; ++i) {
                cells[i] = columns[i] > 0 ? rowTexts[static_cast<std::size_t>(columns[i])] : std::string_view();
                allEmpty = allEmpty && cells[i].empty();
            }
            if (allEmpty) {
                setStatus(r, Table::NoStatus);
                continue;
            }
            int groupIndex;
            {
                const std::string_view label = cells[GroupColumn];
                const int *known = label.empty() ? nullptr : lookup.known(label);
                if (known) {
                    groupIndex = *known;
                } else {
                    const std::lock_guard<std::mutex> locked(groupLookupLock);
                    groupIndex = lookup.find(label);
                }
            }
            if (groupIndex < 0) {
                setStatus(r, Table::NoGroup);
                continue;
            }
            if (!cells[1].empty() && !cells[2].empty() && !cells[3].empty() && !cells[4].empty()) {
                setStatus(r, Table::Ambiguous);
                continue;
            }

            // The three table columns of the sample, in the order of its parts.
            int used[3];
            int axes[3];
            Triangle kind;
            auto filled = [&](int axis) { return !cells[slot[axis]].empty(); };
            if (filled(BottomAxis) && filled(LeftAxis) && filled(RightAxis)) {
                kind = Triangle::Upper;
                axes[0] = BottomAxis, axes[1] = LeftAxis, axes[2] = RightAxis;
            } else if (filled(BottomAxis) && filled(DownAxis) && filled(RightAxis)) {
                kind = Triangle::Lower;
                axes[0] = BottomAxis, axes[1] = RightAxis, axes[2] = DownAxis;
            } else {
                setStatus(r, Table::NumberError);
                continue;
            }
            for (int k = 0; k < 3; ++k)
                used[k] = slot[axes[k]];

            double values[3];
            bool converted = true;
            for (int k = 0; k < 3; ++k) {
                if (plainDecimal(cells[used[k]], m_locale.decimalSeparator(), values[k]))
                    continue;
                const std::optional<double> v = textToFloat(cells[used[k]], m_locale);
                values[k] = v.value_or(-1.0);
                converted = converted && v.has_value();
            }
            bool failed = false;
            std::string_view label = cellOf(rowTexts, columns[LabelColumn]);
            if (!converted) {
                // Each of the three cells is rewritten in the number format; a later part that
                // shares a column with an earlier one reads the earlier one's rewrite, as the
                // label does.
                const std::size_t firstRepair = out.repairs.size();
                auto current = [&](int gridColumn) {
                    std::string_view text = cellOf(rowTexts, gridColumn);
                    for (std::size_t i = firstRepair; i < out.repairs.size(); ++i) {
                        if (out.repairs[i].column == gridColumn)
                            text = out.repairs[i].text;
                    }
                    return text;
                };
                for (int k = 0; k < 3; ++k) {
                    const int gridColumn = columns[used[k]];
                    const ParsedNumber parsed = parseNumber(current(gridColumn));
                    values[k] = parsed.value;
                    if (parsed.ok) {
                        const QByteArray text = formatFloat(format, parsed.value, m_locale).toUtf8();
                        out.repairs.push_back({r, gridColumn, std::string(text.constData(), static_cast<std::size_t>(text.size()))});
                    } else {
                        failed = true;
                    }
                }
                label = current(columns[LabelColumn]);
            }

            // Sums and ratios in double precision, stored as single: 30 of 100 is 30, not 30.000002.
            std::array<float, 3> parts;
            double total = 0;
            for (int k = 0; k < 3; ++k) {
                parts[static_cast<std::size_t>(k)] = static_cast<float>(values[k]);
                total += parts[static_cast<std::size_t>(k)];
                failed = failed || values[k] < 0 || !std::isfinite(parts[static_cast<std::size_t>(k)]);
            }
            if (failed || total == 0 || !std::isfinite(static_cast<float>(total))) {
                setStatus(r, Table::NumberError);
                continue;
            }
            if (kind == Triangle::Lower)
                out.lowerSamples = true;
            const auto g = static_cast<std::size_t>(groupIndex);
            if (table.hasStatusText(r))
                out.numberedTexts.emplace_back(r, stretch.size());
            stretch.add(parts, kind, r, styles[g], styleIndexes[g], label);
            out.groupOfSample.push_back(groupIndex);
        }
    });

    // The repairs rewrite the table's texts: one thread, in row order.
    for (const StretchWork &out : work) {
        for (const StretchWork::Repair &repair : out.repairs)
            table.setCellUtf8(repair.row, repair.column, repair.text);
    }
    std::vector<int> firstNumber(static_cast<std::size_t>(threads) + 1, 1);
    for (int t = 0; t < threads; ++t)
        firstNumber[static_cast<std::size_t>(t) + 1] = firstNumber[static_cast<std::size_t>(t)] + stretches[static_cast<std::size_t>(t)].size();
    // The group sums, whose rounding depends on the order of the additions, in row order as one
    // thread would add them; beside them, the samples' numbers into the status column.
    auto addToGroups = [&] {
        for (int t = 0; t < threads; ++t) {
            const StretchWork &out = work[static_cast<std::size_t>(t)];
            const SampleList::Stretch &stretch = stretches[static_cast<std::size_t>(t)];
            for (int i = 0; i < stretch.size(); ++i) {
                const SampleList::Stretch::Added s = stretch.added(i);
                Group &group = groupList.group(out.groupOfSample[static_cast<std::size_t>(i)]);
                group.count += 1;
                const std::size_t *axes = s.kind == Triangle::Upper ? kUpperSums : kLowerSums;
                for (std::size_t k = 0; k < 3; ++k)
                    group.sums[axes[k]] += s.parts[k];
            }
        }
    };
    auto number = [&](int t) {
        const SampleList::Stretch &stretch = stretches[static_cast<std::size_t>(t)];
        const int first = firstNumber[static_cast<std::size_t>(t)];
        for (int i = 0; i < stretch.size(); ++i) {
            const std::int32_t row = stretch.added(i).row;
            if (!table.hasStatusText(row))
                table.setStatus(row, first + i);
        }
    };
    if (threads > 1) {
        inParallel(threads + 1, [&](int piece) { piece == 0 ? addToGroups() : number(piece - 1); });
    } else {
        addToGroups();
        number(0);
    }
    // Statuses that replace a text of their own rewrite the row's texts: one thread again.
    for (int t = 0; t < threads; ++t) {
        const StretchWork &out = work[static_cast<std::size_t>(t)];
        for (const auto &[row, status] : out.statuses)
            table.setStatus(row, status);
        for (const auto &[row, place] : out.numberedTexts)
            table.setStatus(row, firstNumber[static_cast<std::size_t>(t)] + place);
        if (out.lowerSamples)
            diagramSettings.hasLowerSamples = 1;
    }
    samples.closeStretches(stretches);
    for (int i = 0; i < groupList.size(); ++i) {
        Group &group = groupList.group(i);
        for (std::size_t a = 0; group.count > 0 && a < 4; ++a)
            group.means[a] = group.sums[a] / group.count;
    }
    m_validSamples = firstNumber.back() - 1;
    // Repairs may have rewritten cells anywhere, and every status may have changed.
    changes.cellsChanged({0, 1, Table::kColumns - 1, table.rowCount() - 1});
    changes.evaluated(m_validSamples);
}

} // namespace quarvel
