// The template reader over any bytes; what it accepts is classified at points on and off its
// edges, written back as JSON and read again.

#include "core/classification_template.h"
#include "core/field_classifier.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace quarvel;
    const QByteArray json(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const TemplateReadResult read = readTemplate(json, QStringLiteral("fuzz.json"));
    if (!read.definition) {
        // A rejected template must come with an error message; a silent rejection aborts so that
        // the fuzzer reports it.
        if (read.error.isEmpty())
            std::abort();
        return 0;
    }
    const FieldClassifier classifier(read.definition);
    const int fields = static_cast<int>(read.definition->fields.size());
    for (const TemplateField &field : read.definition->fields) {
        for (const TemplatePoint &p : field.polygon) {
            const std::int16_t f = classifier.classify(field.triangle, p[0], p[1], p[2]);
            // Every classification must be kUnclassified or a valid field index, from 0 to fields
            // − 1.
            if (f < FieldClassifier::kUnclassified || f >= fields)
                std::abort();
        }
        // The label point is classified only to exercise the code; its result is not checked.
        classifier.classify(field.triangle, field.label[0], field.label[1], field.label[2]);
    }
    const TemplateReadResult again = readTemplate(templateJson(*read.definition), QStringLiteral("again.json"));
    // Writing the definition back as JSON and reading it again must give an equal definition, or
    // the run aborts.
    if (!again.definition || !(*again.definition == *read.definition))
        std::abort();
    return 0;
}
