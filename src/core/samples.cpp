/*
 * Keeps a large list of ternary or diamond samples compact. appendSample, or the parallel Stretch
 * path, stores each sample as three parts, a row, a label slice and a shared style index.
 * operator[] and forEachSampleIn rebuild percents and total from the parts, so they match the
 * evaluation bit for bit. A sample that would not rebuild exactly, or that arrives once style
 * indices have run out, is kept whole in m_whole, and its stored row becomes its index there.
 * Labels go into one byte store addressed by offset and length. Stretches must be opened, filled
 * and closed before the list is read or appended to again.
 */
#include "core/samples.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace quarvel {

namespace {

// Length in bytes of the first `characters` UTF-16 units' worth of UTF-8 text.
std::size_t utf8Prefix(std::string_view text, int characters)
{
    // No character takes fewer bytes than UTF-16 units.
    if (text.size() <= static_cast<std::size_t>(std::max(characters, 0)))
        return text.size();
    std::size_t i = 0;
    int units = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length: below 0x80 one byte, below 0xE0 two, below 0xF0
        // three, otherwise four; only a four-byte sequence needs two UTF-16 units.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int needed = length == 4 ? 2 : 1;
        // Stops before a character that would pass the limit, so a pair is never split: with
        // characters 2 and "a" followed by a four-byte character, 'a' takes one unit, the next
        // needs two, 1 + 2 > 2, and the result is 1.
        if (units + needed > characters)
            break;
        units += needed;
        i += length;
    }
    // The minimum keeps a final sequence that is cut short in the text from reaching past its end.
    return std::min(i, text.size());
}

} // namespace

namespace {

// The axes whose parts a sample in this triangle uses, in the order the evaluation adds them.
constexpr std::array<std::size_t, 3> kUpperAxes{0, 1, 2}; // bottom, left, right
constexpr std::array<std::size_t, 3> kLowerAxes{0, 2, 3}; // bottom, right, down

// Only the two named kinds have axes; any other value gives null, which appendSample treats as a
// sample to keep whole.
const std::array<std::size_t, 3> *axesOf(Triangle kind)
{
    return kind == Triangle::Upper ? &kUpperAxes : kind == Triangle::Lower ? &kLowerAxes : nullptr;
}

// Percents and total from the three parts, exactly as the evaluation works them out.
void fillFromParts(Sample &sample, const std::array<std::size_t, 3> &axes)
{
    // Summed in double in the axes' order; forEachSampleIn repeats this exact order inline, so a
    // change here must be made there too, or drawn percents would differ from operator[]'s.
    double total = 0;
    for (const std::size_t a : axes)
        total += sample.parts[a];
    for (const std::size_t a : axes)
        sample.percents[a] = static_cast<float>(sample.parts[a] / total * 100);
    sample.total = static_cast<float>(total);
}

bool sameBits(const Sample &a, const Sample &b)
{
    // Bytes rather than ==, because == treats NaN as unequal to itself and +0 as equal to -0; only
    // an identical bit pattern proves the rebuild gives the sample back unchanged.
    return std::memcmp(a.parts.data(), b.parts.data(), sizeof a.parts) == 0 &&
           std::memcmp(a.percents.data(), b.percents.data(), sizeof a.percents) == 0 &&
           std::memcmp(&a.total, &b.total, sizeof a.total) == 0;
}

} // namespace

void SampleList::clear()
{
    m_samples.clear();
    // The styles go too, so style indices handed out before are no longer valid.
    m_styles.clear();
    m_styleIndex.clear();
    m_whole.clear();
    m_labels.clear();
}

std::size_t SampleList::StyleHash::operator()(const Style &s) const
{
    // Colour and symbol size fill one word; symbol, visible, showLabel and opacity are packed into
    // the other at bits 16, 8, 0 and 24.
    const std::uint64_t a = (std::uint64_t(s.color) << 32) | static_cast<std::uint32_t>(s.symbolSize);
    const std::uint64_t b = (std::uint64_t(s.symbol) << 16) | (std::uint64_t(s.visible) << 8) | s.showLabel |
                            (std::uint64_t(s.opacity) << 24);
    // b is multiplied before the xor so that its small fields spread over all bits instead of only
    // the low ones of a.
    return std::hash<std::uint64_t>{}(a ^ (b * 0x9E3779B97F4A7C15ull));
}

std::uint16_t SampleList::styleIndex(const Style &style)
{
    // A few groups give a few styles: those are compared directly.
    const std::size_t direct = std::min<std::size_t>(m_styles.size(), 8);
    // Indices 0 to 7 are found only by this scan: they are never put into m_styleIndex.
    for (std::size_t i = 0; i < direct; ++i) {
        if (m_styles[i] == style)
            return static_cast<std::uint16_t>(i);
    }
    if (const auto it = m_styleIndex.find(style); it != m_styleIndex.end())
        return it->second;
    // kWhole itself is never handed out, so indices run from 0 to kWhole - 1; every new style
    // after that sends its samples to m_whole.
    if (m_styles.size() >= kWhole)
        return kWhole;
    const auto index = static_cast<std::uint16_t>(m_styles.size());
    m_styles.push_back(style);
    if (index >= 8)
        m_styleIndex.emplace(style, index);
    return index;
}

void SampleList::appendSample(Sample sample, std::string_view labelUtf8)
{
    labelUtf8 = labelUtf8.substr(0, utf8Prefix(labelUtf8, kMaxLabelCharacters));
    // Offset and length index the cut label within m_labels.
    sample.labelOffset = static_cast<std::uint32_t>(m_labels.size());
    sample.labelLength = static_cast<std::uint16_t>(labelUtf8.size());
    m_labels.append(labelUtf8);

    Stored stored{};
    stored.row = sample.row;
    stored.labelOffset = sample.labelOffset;
    stored.labelLength = static_cast<std::uint8_t>(sample.labelLength);
    stored.kind = sample.kind;
    stored.style = kWhole;
    // The compact form needs a kind with axes and a label length that fits Stored's one-byte
    // field; anything else is kept whole.
    if (const auto *axes = axesOf(sample.kind); axes && sample.labelLength <= 0xFF) {
        // The rebuilt copy has only the three used parts, so a nonzero unused part, or percents or
        // a total that do not follow from the parts, fails the bit comparison.
        Sample rebuilt = sample;
        rebuilt.parts = {};
        rebuilt.percents = {};
        for (std::size_t k = 0; k < 3; ++k) {
            stored.parts[k] = sample.parts[(*axes)[k]];
            rebuilt.parts[(*axes)[k]] = stored.parts[k];
        }
        fillFromParts(rebuilt, *axes);
        if (sameBits(rebuilt, sample))
            stored.style = styleIndex({sample.color, sample.symbolSize, sample.symbol, sample.visible, sample.showLabel,
                                        sample.opacity});
    }
    // Also reached when styleIndex has run out; stored.row then indexes m_whole, and the whole
    // copy keeps the real row.
    if (stored.style == kWhole) {
        stored.row = static_cast<std::int32_t>(m_whole.size());
        m_whole.push_back(sample);
    }
    m_samples.push_back(stored);
}

Sample SampleList::operator[](int i) const
{
    // No bounds check: i must lie in 0 to size() - 1.
    const Stored &stored = m_samples[static_cast<std::size_t>(i)];
    if (stored.style == kWhole)
        return m_whole[static_cast<std::size_t>(stored.row)];
    Sample sample;
    const std::array<std::size_t, 3> &axes = *axesOf(stored.kind);
    for (std::size_t k = 0; k < 3; ++k)
        sample.parts[axes[k]] = stored.parts[k];
    fillFromParts(sample, axes);
    sample.row = stored.row;
    sample.labelOffset = stored.labelOffset;
    sample.labelLength = stored.labelLength;
    sample.kind = stored.kind;
    const Style &style = m_styles[stored.style];
    sample.color = style.color;
    sample.symbolSize = style.symbolSize;
    sample.symbol = style.symbol;
    sample.visible = style.visible;
    sample.showLabel = style.showLabel;
    sample.opacity = style.opacity;
    return sample;
}

void SampleList::Stretch::add(const std::array<float, 3> &parts, Triangle kind, std::int32_t row, const Style &style,
                              std::uint16_t styleIndex, std::string_view labelUtf8)
{
    if (m_size >= m_room) [[unlikely]] {
        // The slots past the room are the next stretch's: a sample more than counted is dropped.
        static std::once_flag logged;
        // The once_flag is static, so the warning appears once per process, whichever stretch
        // drops a sample.
        std::call_once(logged, [] { qWarning("SampleList::Stretch: a sample beyond the stretch's room was dropped"); });
        return;
    }
    // The evaluation's samples always have the percents and total of their parts: only too many
    // styles make one whole.
    labelUtf8 = labelUtf8.substr(0, utf8Prefix(labelUtf8, kMaxLabelCharacters));
    Stored &stored = m_slots[m_size++];
    stored.parts = parts;
    stored.row = row;
    // The offset is into this stretch's own label text; closeStretches shifts it by the labels of
    // the stretches before it.
    stored.labelOffset = static_cast<std::uint32_t>(m_labels.size());
    stored.labelLength = static_cast<std::uint8_t>(labelUtf8.size());
    stored.style = styleIndex;
    stored.kind = kind;
    m_labels.append(labelUtf8);
    // The whole sample gets its percents from the parts here; only its style is kept inline
    // instead of by index.
    if (styleIndex == kWhole) {
        Sample sample;
        const std::array<std::size_t, 3> &axes = *axesOf(kind);
        for (std::size_t k = 0; k < 3; ++k)
            sample.parts[axes[k]] = parts[k];
        fillFromParts(sample, axes);
        sample.row = row;
        sample.labelOffset = stored.labelOffset;
        sample.labelLength = stored.labelLength;
        sample.kind = kind;
        sample.color = style.color;
        sample.symbolSize = style.symbolSize;
        sample.symbol = style.symbol;
        sample.visible = style.visible;
        sample.showLabel = style.showLabel;
        sample.opacity = style.opacity;
        // The stored row becomes the index into this stretch's m_whole; closeStretches adds the
        // count of earlier whole samples.
        stored.row = static_cast<std::int32_t>(m_whole.size());
        m_whole.push_back(sample);
    }
}

SampleList::Stretch::Added SampleList::Stretch::added(int i) const
{
    const Stored &stored = m_slots[i];
    // The real row of a whole sample lives in its m_whole copy.
    const std::int32_t row = stored.style == kWhole ? m_whole[static_cast<std::size_t>(stored.row)].row : stored.row;
    return {stored.parts, row, stored.kind};
}

std::vector<SampleList::Stretch> SampleList::openStretches(const std::vector<int> &sizes)
{
    // m_styles and m_styleIndex are kept, so indices handed out before opening stay valid for add.
    m_samples.clear();
    m_whole.clear();
    m_labels.clear();
    std::size_t total = 0;
    for (const int size : sizes)
        total += static_cast<std::size_t>(std::max(size, 0));
    // The new slots are left unwritten. Each stretch's slot pointer stays valid only while
    // m_samples is not resized, so nothing may be appended until closeStretches.
    m_samples.resize(total);
    std::vector<Stretch> stretches(sizes.size());
    std::size_t first = 0;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        stretches[i].m_slots = m_samples.data() + first;
        // A negative size counts as zero: that stretch gets no slots and drops every add.
        stretches[i].m_room = std::max(sizes[i], 0);
        first += static_cast<std::size_t>(stretches[i].m_room);
    }
    return stretches;
}

void SampleList::closeStretches(std::vector<Stretch> &stretches)
{
    std::size_t size = 0;
    std::size_t labels = 0;
    for (const Stretch &stretch : stretches)
        labels += stretch.m_labels.size();
    if (!stretches.empty())
        m_labels = std::move(stretches.front().m_labels);
    m_labels.reserve(labels);
    for (std::size_t s = 0; s < stretches.size(); ++s) {
        Stretch &stretch = stretches[s];
        const auto labelBase = static_cast<std::uint32_t>(s == 0 ? 0 : m_labels.size());
        const auto wholeBase = static_cast<std::int32_t>(m_whole.size());
        Stored *to = m_samples.data() + size;
        // The first stretch is where it belongs already.
        const bool inPlace = to == stretch.m_slots && labelBase == 0 && wholeBase == 0;
        for (int i = 0; !inPlace && i < stretch.m_size; ++i) {
            Stored stored = stretch.m_slots[i];
            stored.labelOffset += labelBase;
            if (stored.style == kWhole)
                stored.row += wholeBase;
            to[i] = stored;
        }
        for (Sample &sample : stretch.m_whole) {
            sample.labelOffset += labelBase;
            m_whole.push_back(sample);
        }
        if (s > 0)
            m_labels.append(stretch.m_labels);
        size += static_cast<std::size_t>(stretch.m_size);
        // Reset so that the stretch no longer points into m_samples.
        stretch = Stretch();
    }
    // Drops the unused room at the end.
    m_samples.resize(size);
}

QString SampleList::label(const Sample &sample) const
{
    const std::string_view t = labelUtf8(sample);
    return QString::fromUtf8(t.data(), static_cast<qsizetype>(t.size()));
}

} // namespace quarvel
