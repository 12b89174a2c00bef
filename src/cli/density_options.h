#pragma once

#include "cli/command_line.h"
#include "cli/json_writer.h"
#include "core/density.h"
#include "core/document.h"

#include <optional>
#include <vector>

namespace quarvel {

// --density[=linear|log] and --density-bins N, which render and info take.
std::vector<OptionSpec> densityOptions();
QString densityUsage();

// The options into the document's density settings: --density shows the density (instead of the
// symbols, unless the document already shows it some other way) on the scale given or the
// document's own. Returns a usage problem, or an empty text.
QString applyDensityOptions(const CommandLine &line, Document &document);

// The counts of the bins as `quarvel-cli render` draws them at its default width, for info.
DensityMap densityOfDocument(const Document &document);
// The bins that hold samples, per layer: triangle ('t' or 'd'), row, place, inverted, count.
void writeDensityBins(JsonWriter &json, const DensityMap &map);
void writeDensitySettings(JsonWriter &json, const DensitySettings &settings);

} // namespace quarvel
