/*
 * Declares the --contours flag with its optional list of shares, applies it to a document's
 * ContourSettings and writes those settings as JSON. applyContourOptions starts from the
 * document's clamped settings, so a bare --contours keeps the shares already there and only turns
 * the contours on.
 */
#include "cli/contour_options.h"

namespace quarvel {

namespace {

const QString kContours = QStringLiteral("--contours");

} // namespace

std::vector<OptionSpec> contourOptions()
{
    // The final true makes the value optional, so shares are only read from "--contours=...".
    return {
        {kContours, QString(),
         QStringLiteral("draw each group's density contours in its colour; --contours=50,90,95 (the default) sets the "
                        "shares of the group's samples they enclose, in percent from %1 to %2, at most %3")
             .arg(ContourSettings::kMinimumShare)
             .arg(ContourSettings::kMaximumShare)
             .arg(ContourSettings::kMaximumShares),
         true},
    };
}

QString contourUsage()
{
    return QStringLiteral("[--contours[=50,90,95]]");
}

QString applyContourOptions(const CommandLine &line, Document &document)
{
    if (!line.has(kContours))
        return QString();
    ContourSettings contours = document.contours.clamped();
    contours.on = true;
    if (line.options.contains(kContours)) {
        const QString problem = QStringLiteral("--contours takes shares in percent from %1 to %2, at most %3, as "
                                               "50,90,95")
                                    .arg(ContourSettings::kMinimumShare)
                                    .arg(ContourSettings::kMaximumShare)
                                    .arg(ContourSettings::kMaximumShares);
        // "50,90,95" gives three texts; a list longer than kMaximumShares is rejected before any
        // share is read.
        const QStringList texts = line.option(kContours).split(QLatin1Char(','));
        if (texts.size() > static_cast<qsizetype>(ContourSettings::kMaximumShares))
            return problem;
        // The given shares replace the document's shares rather than being added to them.
        contours.shares.clear();
        for (const QString &text : texts) {
            bool ok = false;
            const double share = text.trimmed().toDouble(&ok);
            if (!ok || !(share >= ContourSettings::kMinimumShare && share <= ContourSettings::kMaximumShare))
                return problem;
            contours.shares.push_back(share);
        }
    }
    // The new shares go through clamped() again before they are stored.
    document.contours = contours.clamped();
    return QString();
}

void writeContourSettings(JsonWriter &json, const ContourSettings &s)
{
    // The JSON holds the clamped settings, not those passed in.
    const ContourSettings c = s.clamped();
    json.beginObject();
    json.key("on").value(c.on);
    json.key("shares").beginArray();
    for (const double share : c.shares)
        json.value(share);
    json.endArray();
    json.key("bandwidthScale").value(c.bandwidthScale);
    json.key("showMean").value(c.showMean);
    json.endObject();
}

} // namespace quarvel
