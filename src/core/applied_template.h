#pragma once

// The classification template applied to a document: its definition (kept whole, so that the
// document classifies again when reopened even where the template file is gone), the columns the
// user put on its vertices and whether its fields are drawn filled.

#include "core/classification_template.h"
#include "core/field_classifier.h"

#include <array>
#include <cstdint>
#include <memory>

namespace quarvel {

struct AppliedTemplate
{
    std::shared_ptr<const ClassificationTemplate> definition;
    // Built once from the definition; shared by copies, never null when definition is not.
    std::shared_ptr<const FieldClassifier> classifier;
    // The document's data column (1..4) put on each template vertex (TemplateVertex order); 0 for
    // the down vertex of a triangle.
    std::array<std::int32_t, 4> columns{};
    bool fillFields = true;

    // The definition with its classifier built.
    static AppliedTemplate of(std::shared_ptr<const ClassificationTemplate> definition,
                              const std::array<std::int32_t, 4> &columns, bool fillFields);
    bool operator==(const AppliedTemplate &other) const
    {
        return columns == other.columns && fillFields == other.fillFields
               && (definition == other.definition
                   || (definition && other.definition && *definition == *other.definition));
    }
};

} // namespace quarvel
