/*
 * Picks a group's style from the two distinct tables: the colour cycles fastest, and the symbol
 * steps once per full round of colours.
 */
#include "core/distinct_styles.h"

namespace quarvel {

DistinctStyle distinctStyle(int group)
{
    const auto colors = static_cast<unsigned>(kDistinctColors.size());
    const auto symbols = static_cast<unsigned>(kDistinctSymbols.size());
    const auto at = static_cast<unsigned>(group < 0 ? 0 : group);
    return {kDistinctColors[at % colors], kDistinctSymbols[(at / colors) % symbols]};
}

} // namespace quarvel
