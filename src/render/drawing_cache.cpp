/*
 * Keeps the last density count and the last contour lines, each under a key made of the samples'
 * address, size and version plus every other argument, and works them out again only when the key
 * differs; samplesChanged bumps the version so no kept key can match again.
 */
#include "render/drawing_cache.h"

namespace quarvel {

void DrawingCache::samplesChanged()
{
    ++m_version;
    // What was kept can never match again: let its memory go now.
    m_densityKey.reset();
    m_density = {};
    m_contourKey.reset();
    m_contours.clear();
}

const DensityMap &DrawingCache::density(const SampleList &samples, const DensityArea &area, int binsPerSide,
                                        DensitySettings::Groups groups)
{
    const DensityKey key{samplesOf(samples), area, binsPerSide, groups};
    if (m_densityKey != key) {
        // Dropping the key first means that if countDensity throws, no key is left vouching for
        // the old counts, so the next call counts again.
        m_densityKey.reset();
        m_density = countDensity(samples, area, binsPerSide, groups);
        m_densityKey = key;
        ++m_densityCountings;
    }
    return m_density;
}

const std::vector<DiagramGroupContours> &DrawingCache::contours(const SampleList &samples,
                                                                const ContourSettings &settings)
{
    const ContourKey key{samplesOf(samples), settings};
    if (m_contourKey != key) {
        m_contourKey.reset();
        m_contours = contoursForSamples(samples, settings);
        m_contourKey = key;
        ++m_contourEstimates;
    }
    return m_contours;
}

} // namespace quarvel
