/*
 * Works out the colour bar's tick counts and draws the bar. The constructor picks the counts with
 * tickCounts and measures the widest of their numbers in the legend font to size the box. It
 * clamps the box inside the picture, then paints a white background, the ramp one pixel row at a
 * time from rampColor, a black frame, and the ticks with their numbers. Each tick's count, row and
 * text are kept for ticks().
 */
#include "render/colour_bar.h"

#include "render/color_map.h"
#include "render/density_drawing.h"

#include <algorithm>
#include <cmath>

namespace quarvel {

namespace {

// 1, 2 or 5 times a power of ten, the smallest at least `at`.
double roundStep(double at)
{
    // The power of ten at or below `at`, where anything under 1 counts as 1. For at = 25 the power
    // is 10 and the loop returns 50; for at = 0.5 it returns 1.
    const double power = std::pow(10.0, std::floor(std::log10(std::max(at, 1.0))));
    for (const double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * power >= at)
            return m * power;
    }
    return 10 * power;
}

} // namespace

ColorRef ColourBar::rampColor(double fraction, DensitySettings::Groups groups)
{
    // Per group the ramp uses groupStrengthColor over black, a grey that runs from 204 in every
    // channel at the bottom to 0 at the top.
    return groups == DensitySettings::Groups::Together ? mapColor(fraction) : groupStrengthColor(fraction, 0);
}

std::vector<double> ColourBar::tickCounts(std::uint32_t maximum, DensitySettings::Scale scale, double minimumGap)
{
    const double top = maximum;
    std::vector<double> candidates{0};
    if (scale == DensitySettings::Scale::Linear) {
        // Aims at about four steps up the bar: a maximum of 100 gives a step of roundStep(25) = 50
        // and candidates 0 and 50.
        const double step = roundStep(top / 4);
        for (double c = step; c < top; c += step)
            candidates.push_back(c);
    } else {
        // On the log scale the candidates are 1, 2, 5, 10, 20, 50 and so on, all below the
        // maximum.
        for (double power = 1; power < top; power *= 10) {
            for (const double m : {1.0, 2.0, 5.0}) {
                if (m * power < top)
                    candidates.push_back(m * power);
            }
        }
    }
    std::vector<double> ticks;
    const auto at = [&](double c) { return scaledCount(c, top, scale); };
    for (const double c : candidates) {
        // A candidate is kept only if it stands at least minimumGap above the last kept tick and
        // at least minimumGap below the maximum, both measured on the bar's own scale. With
        // maximum 100 on the linear scale this keeps 0 and 50, and 100 is appended next.
        if ((ticks.empty() || at(c) - at(ticks.back()) >= minimumGap) && (top <= 0 || at(top) - at(c) >= minimumGap))
            ticks.push_back(c);
    }
    // A maximum of 0 leaves the single tick 0.
    if (top > 0)
        ticks.push_back(top);
    return ticks;
}

ColourBar::ColourBar(Canvas &canvas, int imageWidth, const DiagramSettings &storedSettings,
                     const DensitySettings &density, std::uint32_t maximum)
{
    const DiagramSettings settings = storedSettings.drawableCopy();
    const DensitySettings place = density.clamped();
    // The height is width / 1.3, so a picture 800 pixels wide is 615 high.
    const int imageHeight = truncated(imageWidth * 0.7692307692307692);

    CanvasFont font;
    font.face = settings.legendFont.face();
    font.size = settings.legendFont.size;
    font.charset = settings.legendFont.charset;
    font.style = settings.legendFont.style;
    font.color = settings.legendFont.color;
    canvas.setFont(font);

    const std::vector<double> counts = tickCounts(maximum, place.scale);
    int numberWidth = 0;
    for (const double c : counts)
        numberWidth = std::max(numberWidth, canvas.textWidth(QString::number(static_cast<qint64>(c))));
    // Kept at least 1 so that no size below collapses to nothing.
    const int textHeight = std::max(canvas.textHeight(QStringLiteral("0")), 1);

    // The bar keeps its size with the font, as the legend does, and a third of the picture.
    const int barWidth = std::max(textHeight, 8);
    const int barHeight = std::max(imageHeight / 3, 4 * textHeight);
    constexpr int kTick = 4;
    constexpr int kMargin = 3;
    // Holds the bar, the tick, a 2-pixel gap, the widest number and a margin on each side.
    const int width = barWidth + kTick + 2 + numberWidth + 2 * kMargin;
    const int height = barHeight + textHeight + 2 * kMargin;
    // Keeps the start at most size - 1 - length and at least 0, so a box larger than the picture
    // starts at 0. For example, 0.95 of 800 is 760; with a width of 120 it moves back to 679.
    const auto keptInside = [](int from, int length, int size) {
        return std::max(std::min(from, size - 1 - length), 0);
    };
    const int left = keptInside(truncated(imageWidth * static_cast<double>(place.colorBarX)), width, imageWidth);
    const int top = keptInside(truncated(imageHeight * static_cast<double>(place.colorBarY)), height, imageHeight);
    m_rect = QRect(left, top, width, height);

    canvas.setPenStyle(PenStyle::Clear);
    canvas.setBrushStyle(BrushStyle::Solid);
    canvas.setBrushColor(0xFFFFFF);
    canvas.fillRect(m_rect);

    const int barLeft = left + kMargin;
    // Starts half a text height below the margin, so the number centred on the top tick stays
    // inside the box.
    const int barTop = top + kMargin + textHeight / 2;
    const int barBottom = barTop + barHeight; // the row below the bar
    for (int y = barTop; y < barBottom; ++y) {
        // The top row gets 1 and the bottom row 0; the max with 1 keeps the divisor positive.
        const double fraction = static_cast<double>(barBottom - 1 - y) / std::max(barHeight - 1, 1);
        canvas.setBrushColor(rampColor(fraction, place.groups));
        canvas.fillRect(QRect(barLeft, y, barWidth, 1));
    }
    canvas.setPenStyle(PenStyle::Solid);
    canvas.setPenMode(PenMode::Copy);
    canvas.setPenWidth(0);
    canvas.setPenColor(0);
    canvas.setBrushStyle(BrushStyle::Clear);
    const std::array<IntPoint, 5> frame{{{barLeft, barTop},
                                         {barLeft + barWidth, barTop},
                                         {barLeft + barWidth, barBottom},
                                         {barLeft, barBottom},
                                         {barLeft, barTop}}};
    canvas.polyline(frame);

    canvas.setTextBackground(false);
    canvas.setFont(font);
    for (const double c : counts) {
        // The maximum's fraction is 1, so its tick lands on barTop; a count of 0 lands on
        // barBottom.
        const double fraction = maximum > 0 ? scaledCount(c, maximum, place.scale) : 0;
        const int y = barBottom - static_cast<int>(std::lround(fraction * barHeight));
        canvas.line(barLeft + barWidth, y, barLeft + barWidth + kTick, y);
        const QString text = QString::number(static_cast<qint64>(c));
        // Raised by half a text height so the number is centred on its tick.
        canvas.textOut(barLeft + barWidth + kTick + 2, y - textHeight / 2, text);
        m_ticks.push_back({c, y, text});
    }
    // Leaves the brush solid, as it was for the background fill.
    canvas.setBrushStyle(BrushStyle::Solid);
}

} // namespace quarvel
