#pragma once

#include "core/color_table.h"
#include "core/uninitialised_allocator.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QString>

namespace quarvel {

// The triangle a sample lies in: a ternary diagram has only the upper one, a diamond both. Kept
// as the letters 't' and 'd', which the JSON output prints.
enum class Triangle : char { Upper = 't', Lower = 'd' };

// One valid sample of the last evaluation. The label lives in the list's text store, so a million
// samples stay compact.
struct Sample
{
    std::array<float, 4> parts{};    // bottom, left, right, down; the unused part is 0
    std::array<float, 4> percents{}; // part / total * 100, same order
    float total = 0;
    std::int32_t row = 0;            // grid row the sample came from
    ColorRef color = 0;
    std::int32_t symbolSize = 12;
    std::uint32_t labelOffset = 0;
    std::uint16_t labelLength = 0;
    Triangle kind = Triangle::Upper;
    std::uint8_t symbol = 0;
    std::uint8_t visible = 1;
    std::uint8_t showLabel = 1;
    std::uint8_t opacity = 100; // of the symbol, percent
};

// The valid samples in row order. A million of them must stay small, so each is kept in 24 bytes:
// the three parts its triangle uses, its row and label, and its group's drawing settings as an
// index into the few distinct ones; percents and total are worked out again when the sample is
// read, by the very computation the evaluation makes, so they come back bit for bit. A sample
// whose percents or total are not those of its parts is kept whole.
class SampleList
{
    struct Stored;

public:
    static constexpr int kMaxLabelCharacters = 49;

    class Iterator
    {
    public:
        using value_type = Sample;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const SampleList *list, int index) : m_list(list), m_index(index) {}
        Sample operator*() const { return (*m_list)[m_index]; }
        Iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const Iterator &other) const { return m_index == other.m_index; }

    private:
        const SampleList *m_list = nullptr;
        int m_index = 0;
    };

    int size() const { return static_cast<int>(m_samples.size()); }
    bool empty() const { return m_samples.empty(); }
    Sample operator[](int i) const;
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, size()); }

    void clear();
    void reserve(int count) { m_samples.reserve(static_cast<std::size_t>(std::max(count, 0))); }
    // Links the sample behind the last one; the label is cut to 49 characters.
    void appendSample(Sample sample, std::string_view labelUtf8);

    QString label(const Sample &sample) const;
    std::string_view labelUtf8(const Sample &sample) const
    {
        return std::string_view(m_labels).substr(sample.labelOffset, sample.labelLength);
    }

    std::size_t memoryUse() const
    {
        return m_samples.capacity() * sizeof(Stored) + m_styles.capacity() * sizeof(Style) +
               m_whole.capacity() * sizeof(Sample) + m_labels.capacity();
    }

    // The drawing settings a sample takes from its group.
    struct Style
    {
        ColorRef color = 0;
        std::int32_t symbolSize = 12;
        std::uint8_t symbol = 0;
        std::uint8_t visible = 1;
        std::uint8_t showLabel = 1;
        std::uint8_t opacity = 100; // percent
        bool operator==(const Style &) const = default;
    };
    static constexpr std::uint16_t kWhole = 0xFFFF; // style of a sample kept in m_whole
    // The index under which samples of this style are kept; kWhole once there are too many.
    std::uint16_t styleIndex(const Style &style);
    // Every style index given so far is below this.
    int styleCount() const { return static_cast<int>(m_styles.size()); }

    // What drawing reads of a sample: the same bits as operator[] gives, without the rest.
    struct Drawn
    {
        std::array<float, 4> percents{};
        Style style;
        std::uint16_t styleIndex = kWhole; // kWhole for a sample kept whole
        Triangle kind = Triangle::Upper;
        std::string_view labelUtf8;
    };
    // Calls fn(const Drawn &) for each sample in order. A million samples are drawn at a time, so
    // this is inline and builds no Sample.
    template <typename F>
    void forEachSample(F &&fn) const
    {
        forEachSampleIn(0, size(), fn);
    }
    // The same for samples first..last-1 only, so that threads can share the list.
    template <typename F>
    void forEachSampleIn(int first, int last, F &&fn) const
    {
        Drawn drawn;
        for (int i = std::max(first, 0); i < std::min(last, size()); ++i) {
            const Stored &stored = m_samples[static_cast<std::size_t>(i)];
            if (stored.style == kWhole) {
                const Sample &whole = m_whole[static_cast<std::size_t>(stored.row)];
                drawn.percents = whole.percents;
                drawn.style = {whole.color, whole.symbolSize, whole.symbol, whole.visible, whole.showLabel, whole.opacity};
                drawn.kind = whole.kind;
                drawn.labelUtf8 = labelUtf8(whole);
            } else {
                // As fillFromParts: the same sums in the same order, for the same bits.
                const std::size_t second = stored.kind == Triangle::Upper ? 1 : 2;
                double total = 0;
                for (const float part : stored.parts)
                    total += part;
                drawn.percents = {};
                drawn.percents[0] = static_cast<float>(stored.parts[0] / total * 100);
                drawn.percents[second] = static_cast<float>(stored.parts[1] / total * 100);
                drawn.percents[second + 1] = static_cast<float>(stored.parts[2] / total * 100);
                drawn.style = m_styles[stored.style];
                drawn.kind = stored.kind;
                drawn.labelUtf8 = std::string_view(m_labels.data() + stored.labelOffset, stored.labelLength);
            }
            drawn.styleIndex = stored.style;
            fn(static_cast<const Drawn &>(drawn));
        }
    }

    // A run of consecutive samples that one thread of the evaluation writes while others write
    // theirs: its slots are reserved in the list beforehand, its labels kept apart until joined.
    class Stretch
    {
    public:
        // parts: in the order the evaluation adds them (bottom, left, right or bottom, right,
        // down); style and styleIndex as styleIndex gave them, before the stretches were opened.
        // A sample beyond the size the stretch was opened with is logged and dropped.
        void add(const std::array<float, 3> &parts, Triangle kind, std::int32_t row, const Style &style,
                 std::uint16_t styleIndex, std::string_view labelUtf8);
        int size() const { return m_size; }
        // What the evaluation sums and numbers of the i-th sample added.
        struct Added
        {
            std::array<float, 3> parts; // in the order given to add
            std::int32_t row;
            Triangle kind;
        };
        Added added(int i) const;

    private:
        friend class SampleList;
        Stored *m_slots = nullptr;
        int m_size = 0;
        int m_room = 0;
        std::string m_labels;
        std::vector<Sample> m_whole;
    };
    // Empties the list but for the styles indexed so far, and reserves one stretch of slots per
    // given size, in order.
    std::vector<Stretch> openStretches(const std::vector<int> &sizes);
    // Joins the stretches, in order, into the list.
    void closeStretches(std::vector<Stretch> &stretches);

private:
    struct Stored
    {
        std::array<float, 3> parts; // in the order the evaluation sums them
        std::int32_t row;           // for a whole sample: its index in m_whole
        std::uint32_t labelOffset;
        std::uint16_t style;
        std::uint8_t labelLength;
        Triangle kind;
    };
    static_assert(sizeof(Stored) == 24);

    struct StyleHash
    {
        std::size_t operator()(const Style &style) const;
    };
    // New slots are left unwritten: the evaluation writes every one it keeps.
    std::vector<Stored, UninitialisedAllocator<Stored>> m_samples;
    std::vector<Style> m_styles;
    std::unordered_map<Style, std::uint16_t, StyleHash> m_styleIndex; // beyond the first few
    std::vector<Sample> m_whole;
    std::string m_labels;
};

} // namespace quarvel
