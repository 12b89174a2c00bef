#pragma once

#include "core/contours.h"
#include "core/density.h"
#include "core/readability_settings.h"
#include "core/samples.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace quarvel {

// What one drawing leaves for the next drawing of the same samples: the density view's counted
// bins and each group's contour lines, the costly parts of a redraw at a million samples. A
// redraw that keeps what they are worked out from (a resize that keeps the bin grid, the legend or
// colour bar moved, a font or the grid restyled) takes them from here instead.
//
// The owner says when the samples changed (each evaluation, another document drawn); everything
// else they depend on is part of the key, so a cache can never show another picture than a
// drawing without one. The document is only read.
class DrawingCache
{
public:
    void samplesChanged();

    // countDensity, or the counts of the last call with the same samples and arguments.
    const DensityMap &density(const SampleList &samples, const DensityArea &area, int binsPerSide,
                              DensitySettings::Groups groups);
    // contoursForSamples, or the lines of the last call with the same samples and settings.
    const std::vector<DiagramGroupContours> &contours(const SampleList &samples, const ContourSettings &settings);

    // How often each was worked out rather than reused.
    int densityCountings() const { return m_densityCountings; }
    int contourEstimates() const { return m_contourEstimates; }

private:
    struct Samples
    {
        const SampleList *list = nullptr;
        int size = 0;
        std::uint64_t version = 0;
        bool operator==(const Samples &) const = default;
    };
    struct DensityKey
    {
        Samples samples;
        DensityArea area;
        int bins = 0;
        DensitySettings::Groups groups{};
        bool operator==(const DensityKey &) const = default;
    };
    struct ContourKey
    {
        Samples samples;
        ContourSettings settings;
        bool operator==(const ContourKey &) const = default;
    };

    Samples samplesOf(const SampleList &list) const { return {&list, list.size(), m_version}; }

    std::uint64_t m_version = 0;
    std::optional<DensityKey> m_densityKey;
    DensityMap m_density;
    std::optional<ContourKey> m_contourKey;
    std::vector<DiagramGroupContours> m_contours;
    int m_densityCountings = 0;
    int m_contourEstimates = 0;
};

} // namespace quarvel
