#pragma once

// Which field of a classification template a composition lies in. A sample on a boundary goes to
// the field whose published rule it meets; in a template without rules, to the touching field that
// comes first in the template. A composition in no field is unclassified.

#include "core/classification_template.h"
#include "core/samples.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace quarvel {

class FieldClassifier
{
public:
    static constexpr std::int16_t kUnclassified = -1;

    explicit FieldClassifier(std::shared_ptr<const ClassificationTemplate> definition);
    ~FieldClassifier();
    FieldClassifier(const FieldClassifier &) = delete;
    FieldClassifier &operator=(const FieldClassifier &) = delete;

    const ClassificationTemplate &definition() const { return *m_definition; }

    // The field (index into definition().fields) of a composition in the template's vertex order
    // (bottom-left, bottom-right, apex or down), any positive total; kUnclassified when it is in
    // no field, or not a composition (negative, not finite, zero total).
    std::int16_t classify(TemplateTriangle triangle, double bottomLeft, double bottomRight, double third) const;

    // One field per sample of the list, in list order. The template's vertices are the diagram's:
    // bottom-left the bottom axis, bottom-right the right axis, apex the left axis, down the down
    // axis (the order the template command sets). Runs on every core for a large list, or on
    // `threads` threads when that is above 0.
    std::vector<std::int16_t> classifySamples(const SampleList &samples, int threads = 0) const;

private:
    struct Index;
    std::shared_ptr<const ClassificationTemplate> m_definition;
    std::unique_ptr<Index> m_index;
};

// How many samples of each group lie in each field: counts[group][field], the last column of each
// row counting the unclassified ones. `groupOfSample` is the group index of each sample.
std::vector<std::vector<int>> fieldCountsByGroup(const std::vector<std::int16_t> &fieldOfSample,
                                                 const std::vector<int> &groupOfSample, int groupCount, int fieldCount);

} // namespace quarvel
