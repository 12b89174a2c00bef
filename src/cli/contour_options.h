#pragma once

#include "cli/command_line.h"
#include "cli/json_writer.h"
#include "core/document.h"

#include <optional>
#include <vector>

namespace quarvel {

// --contours[=SHARES], which render takes: each visible group's density contours enclosing the
// shares given in percent (50,90,95 unless given).
std::vector<OptionSpec> contourOptions();
QString contourUsage();

// The option into the document's contour settings; returns a usage problem, or an empty text.
QString applyContourOptions(const CommandLine &line, Document &document);

void writeContourSettings(JsonWriter &json, const ContourSettings &settings);

} // namespace quarvel
