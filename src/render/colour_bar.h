#pragma once

#include "core/readability_settings.h"
#include "core/settings.h"
#include "render/canvas.h"

#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace quarvel {

// The density view's colour bar: the colour map from no samples at the bottom to the most
// crowded bin's count at the top, with ticks and numbers at that maximum and at round counts
// below it. Per group it shows the strength every group's colour follows, as a grey ramp from
// pale to full, since the groups share the scale. Placed like the legend, its left and top edges at fractions of the picture
// (DensitySettings::colorBarX, colorBarY, the height taken as width / 1.3), and moved back inside
// the picture when it would leave it. Made for one drawing; its construction draws it.
class ColourBar
{
public:
    struct Tick
    {
        double count = 0;
        int y = 0; // pixel row of the tick
        QString text;
    };

    ColourBar(Canvas &canvas, int imageWidth, const DiagramSettings &settings, const DensitySettings &density,
              std::uint32_t maximum);

    // The bar's colour at `fraction` (0 at the bottom, 1 at the top).
    static ColorRef rampColor(double fraction, DensitySettings::Groups groups);

    // Bar, ticks and numbers, as drawn.
    QRect rect() const { return m_rect; }
    const std::vector<Tick> &ticks() const { return m_ticks; }

    // The counts that get a tick on a bar up to `maximum`: 0, round steps (1, 2 or 5 times a power
    // of ten; on the log scale the round counts themselves) and the maximum, none closer to the
    // next than `minimumGap` of the bar's height.
    static std::vector<double> tickCounts(std::uint32_t maximum, DensitySettings::Scale scale,
                                          double minimumGap = 0.08);

private:
    QRect m_rect;
    std::vector<Tick> m_ticks;
};

} // namespace quarvel
