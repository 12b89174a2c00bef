#pragma once

#include "cli/json_writer.h"
#include "core/density.h"
#include "core/document.h"

namespace quarvel {

// The document as `quarvel-cli info --json` prints it. The member names are an interface for
// scripts: add members, never rename them.
// With bins, also the counts of the density's bins ("densityBins").
void writeDocumentJson(JsonWriter &json, const Document &document, const QString &formatName,
                       const DensityMap *bins = nullptr);

} // namespace quarvel
