/*
 * Builds an AppliedTemplate, making its FieldClassifier once from the definition so that copies
 * share it. A null definition leaves the classifier null too.
 */
#include "core/applied_template.h"

namespace quarvel {

AppliedTemplate AppliedTemplate::of(std::shared_ptr<const ClassificationTemplate> definition,
                                    const std::array<std::int32_t, 4> &columns, bool fillFields)
{
    AppliedTemplate applied;
    if (definition)
        applied.classifier = std::make_shared<const FieldClassifier>(definition);
    applied.definition = std::move(definition);
    applied.columns = columns;
    applied.fillFields = fillFields;
    return applied;
}

} // namespace quarvel
