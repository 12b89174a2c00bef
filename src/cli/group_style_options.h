#pragma once

#include "cli/command_line.h"
#include "core/document.h"

#include <vector>

namespace quarvel {

// --distinct-styles, --labels all|none and --opacity PERCENT, which render and info take: the
// groups panel's one-step styles for every group at once.
std::vector<OptionSpec> groupStyleOptions();
QString groupStyleUsage();

// The options into every group's look, as the groups panel's commands set it. Returns a usage
// problem, or an empty text; the document is left alone on a problem.
QString applyGroupStyleOptions(const CommandLine &line, Document &document);

} // namespace quarvel
