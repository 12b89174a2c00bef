/*
 * Parses the three group-style options and applies them to every group of a document at once. Both
 * values are validated before any group changes, so a bad --labels or --opacity returns its usage
 * message with the document untouched. When none of the three is given, the document is neither
 * changed nor re-evaluated. All changes end in a single updateTriangle call after the loop over
 * the groups.
 */
#include "cli/group_style_options.h"

#include "core/distinct_styles.h"
#include "core/readability_settings.h"

#include <optional>

namespace quarvel {

namespace {

const QString kDistinctStyles = QStringLiteral("--distinct-styles");
const QString kLabels = QStringLiteral("--labels");
const QString kOpacity = QStringLiteral("--opacity");

} // namespace

std::vector<OptionSpec> groupStyleOptions()
{
    return {
        {kDistinctStyles, QString(),
         QStringLiteral("give every group its own colour and, once the colours run out, its own symbol, as "
                        "\"Distinct styles\" does")},
        {kLabels, QStringLiteral("all|none"), QStringLiteral("show or hide the sample labels of every group")},
        {kOpacity, QStringLiteral("PERCENT"),
         QStringLiteral("every group's opacity in percent, 0 (invisible) to 100 (opaque): symbols blend over each "
                        "other")},
    };
}

QString groupStyleUsage()
{
    return QStringLiteral("[--distinct-styles] [--labels all|none] [--opacity PERCENT]");
}

QString applyGroupStyleOptions(const CommandLine &line, Document &document)
{
    // Each optional stays empty when its option is absent, so only the options actually given are
    // written into the groups.
    std::optional<std::uint8_t> showLabels;
    if (line.options.contains(kLabels)) {
        const QString value = line.option(kLabels);
        if (value == QStringLiteral("all"))
            showLabels = 1;
        else if (value == QStringLiteral("none"))
            showLabels = 0;
        else
            return QStringLiteral("--labels takes all or none");
    }
    std::optional<std::int32_t> opacity;
    if (line.options.contains(kOpacity)) {
        bool ok = false;
        const double percent = line.option(kOpacity).toDouble(&ok);
        // The negated range test also refuses NaN, because NaN fails every comparison; values such
        // as 150 or -1 get the same message.
        if (!ok || !(percent >= 0 && percent <= 100))
            return QStringLiteral("--opacity needs a percentage from 0 to 100");
        opacity = clampedOpacity(percent);
    }
    const bool distinct = line.has(kDistinctStyles);
    // The early return skips updateTriangle, so a command line without these options costs no
    // re-evaluation.
    if (!distinct && !showLabels && !opacity)
        return QString();
    // All groups first and one evaluation after: a large table is evaluated once, not per group.
    for (int i = 0; i < document.groupList.size(); ++i) {
        Group &group = document.groupList.group(i);
        if (distinct) {
            // The style is chosen by the group's index alone, so group 0 always gets
            // distinctStyle(0) whatever its colour and symbol were.
            const DistinctStyle style = distinctStyle(i);
            group.color = style.color;
            group.symbol = style.symbol;
        }
        if (showLabels)
            group.showLabels = *showLabels;
        if (opacity)
            group.opacity = *opacity;
    }
    document.updateTriangle();
    return QString();
}

} // namespace quarvel
