/*
 * Turns a pixel of the drawn diagram into the ternary read-out, finds the samples near a clicked
 * position and writes the pop-up lines for them. readOutAt yields the CursorPosition that
 * samplesNear and fieldAt take. pointInfoLines takes the result of samplesNear and, given a
 * classifier, names each sample's field through fieldAt and fieldName. In the lower triangle of a
 * diamond, the down value sits in side and in each sample's fourth percent.
 */
#include "core/read_out.h"

#include "core/diagram_geometry.h"
#include "core/number_format.h"

#include <QCoreApplication>

#include <cmath>

namespace quarvel {

namespace {

struct TriangleValues
{
    double bottom = 0;
    double side = 0;
    double right = 0;
};

// side is 100 at apexY and 0 on the base at leftY. g is the offset past the 60-degree left edge,
// as a percentage of the base width. clockwise gives g to the right value instead of the bottom
// one.
TriangleValues upperValues(const DiagramLayout &f, double x, double y, bool clockwise)
{
    const double r = std::sqrt(1.3333333333333333);
    const double side = 100 - (y - f.apexY) / (f.leftY - f.apexY) * 100;
    const double g = (x - f.leftX - 0.5 * r * (f.rightY - y)) / (f.rightX - f.leftX) * 100;
    return clockwise ? TriangleValues{100 - g - side, side, g} : TriangleValues{g, side, 100 - g - side};
}

TriangleValues lowerValues(const DiagramLayout &f, double x, double y, bool clockwise)
{
    const double r = std::sqrt(1.3333333333333333);
    // down mirrors side below the base: 0 at leftY and 100 at lowerY. The edge offset grows with
    // the distance below rightY.
    const double down = 100 - (f.lowerY - y) / (f.lowerY - f.leftY) * 100;
    const double g = (x - f.leftX - 0.5 * r * (y - f.rightY)) / (f.rightX - f.leftX) * 100;
    return clockwise ? TriangleValues{100 - g - down, down, g} : TriangleValues{g, down, 100 - g - down};
}

CursorPosition positionOf(const TriangleValues &v, bool inUpper)
{
    return {static_cast<float>(v.bottom), static_cast<float>(v.side), static_cast<float>(v.right), inUpper};
}

} // namespace

// The three values sum to 100 by construction, so requiring none to be negative also keeps each at
// or below 100. In a diamond, the upper triangle takes only points strictly inside it, so a point
// on the base line is read in the lower triangle as down 0. A lower point fills the bottom, right
// and down texts and shows left as "-". The position is returned even when every text is "-".
ReadOut readOutAt(const DiagramLayout &frame, const DiagramSettings &settings, int x, int y, bool oneDecimal,
                  const UserLocale &locale)
{
    const char *pattern = oneDecimal ? "##0.0" : "##0";
    const auto text = [&](float value) { return formatFloat(pattern, value, locale); };
    const QString none = QStringLiteral("-");
    const bool clockwise = settings.clockwise == 1;

    ReadOut out;
    const TriangleValues upper = upperValues(frame, x, y, clockwise);
    if (!isDiamond(settings)) {
        out.position = positionOf(upper, true);
        const CursorPosition &p = out.position;
        if (p.bottom >= 0 && p.side >= 0 && p.right >= 0)
            out.texts = {text(p.bottom), text(p.side), text(p.right), none};
        else
            out.texts = {none, none, none, none};
        return out;
    }
    out.position = positionOf(upper, true);
    if (out.position.bottom > 0 && out.position.side > 0 && out.position.right > 0) {
        const CursorPosition &p = out.position;
        out.texts = {text(p.bottom), text(p.side), text(p.right), none};
        return out;
    }
    out.position = positionOf(lowerValues(frame, x, y, clockwise), false);
    const CursorPosition &p = out.position;
    if (p.bottom < 0 || p.side < 0 || p.right < 0)
        out.texts = {none, none, none, none};
    else
        out.texts = {text(p.bottom), none, text(p.right), text(p.side)};
    return out;
}

// i counts every sample the walk hands over, hidden ones included, so index and number follow the
// list. Each axis must be strictly within 2 points.
std::vector<NearSample> samplesNear(const SampleList &samples, const CursorPosition &position)
{
    std::vector<NearSample> found;
    const Triangle kind = position.inUpper ? Triangle::Upper : Triangle::Lower;
    // The second axis of the clicked triangle: left above the base line, down below it.
    const std::size_t sideAxis = position.inUpper ? 1 : 3;
    // A click over a million samples answers at once: the walk the drawing makes, without building
    // each whole sample.
    int i = 0;
    samples.forEachSample([&](const SampleList::Drawn &s) {
        if (s.style.visible && s.kind == kind && std::fabs(s.percents[0] - position.bottom) < 2
            && std::fabs(s.percents[sideAxis] - position.side) < 2 && std::fabs(s.percents[2] - position.right) < 2)
            found.push_back({i, i + 1});
        ++i;
    });
    return found;
}

std::int16_t fieldAt(const FieldClassifier &classifier, const CursorPosition &p)
{
    // The classifier takes bottom, then right, then side.
    return classifier.classify(p.inUpper ? TemplateTriangle::Upper : TemplateTriangle::Lower, p.bottom, p.right,
                               p.side);
}

QString fieldName(const ClassificationTemplate &definition, std::int16_t field)
{
    if (field < 0 || static_cast<std::size_t>(field) >= definition.fields.size())
        return QCoreApplication::translate("Messages", QT_TRANSLATE_NOOP("Messages", "Unclassified"));
    return definition.fields[static_cast<std::size_t>(field)].name;
}

QStringList pointInfoLines(const SampleList &samples, const std::vector<NearSample> &near,
                           const std::array<QString, 4> &captions, const UserLocale &locale,
                           const FieldClassifier *classifier)
{
    // Formats with two decimals in the format's point notation, then swaps in the user's
    // separator: 12.5 becomes 12.50, or 12,50 with a comma.
    const auto part = [&](float value) {
        QString text = QString::asprintf("%3.2f", static_cast<double>(value));
        text.replace(QLatin1Char('.'), QLatin1Char(locale.decimalSeparator()));
        return text;
    };
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(near.size()));
    for (const NearSample &n : near) {
        const Sample &s = samples[n.index];
        // The sample's own triangle picks the caption and value, left for upper and down for
        // lower. The line shows parts, while the field is classified from percents.
        const std::size_t sideAxis = s.kind == Triangle::Lower ? 3 : 1;
        lines.append(QCoreApplication::translate("quarvel::PointInfo", "Sample #%1: ").arg(n.number) + captions[0]
                     + QLatin1Char('=') + part(s.parts[0]) + QLatin1Char(' ') + captions[sideAxis] + QLatin1Char('=')
                     + part(s.parts[sideAxis]) + QLatin1Char(' ') + captions[2] + QLatin1Char('=') + part(s.parts[2]));
        if (classifier) {
            const CursorPosition at{s.percents[0], s.percents[sideAxis], s.percents[2], s.kind == Triangle::Upper};
            lines.last() += QStringLiteral(" (%1)").arg(fieldName(classifier->definition(), fieldAt(*classifier, at)));
        }
    }
    return lines;
}

} // namespace quarvel
