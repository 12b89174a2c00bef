#pragma once

#include "core/diagram_frame.h"
#include "core/field_classifier.h"
#include "core/samples.h"
#include "core/settings.h"
#include "core/user_locale.h"

#include <array>
#include <vector>

#include <QString>
#include <QStringList>

namespace quarvel {

// The ternary position under the mouse, in percent of the whole diagram. In the lower triangle of
// a diamond `side` holds the down value.
struct CursorPosition
{
    float bottom = 0;
    float side = 0;
    float right = 0;
    bool inUpper = true;
};

// What the read-out shows for one mouse position: the position and the four field texts
// (bottom, left, right, down), "-" where there is no value.
struct ReadOut
{
    CursorPosition position;
    std::array<QString, 4> texts;
};

// The ternary values at image pixel (x, y) of a drawing with `frame`; one decimal or none.
ReadOut readOutAt(const DiagramLayout &frame, const DiagramSettings &settings, int x, int y, bool oneDecimal,
                  const UserLocale &locale);

// A sample near a clicked position: its index in the list and its number (1 for the first sample
// of the list, shown or not).
struct NearSample
{
    int index = 0;
    int number = 0;
};

// The visible samples of the clicked triangle within 2 percentage points of the position on each
// of its three axes, in list order.
std::vector<NearSample> samplesNear(const SampleList &samples, const CursorPosition &position);

// The pop-up's lines for these samples; `captions` are the read-out's bottom, left, right and down
// titles. With a classifier each line ends with the sample's field, in parentheses.
QStringList pointInfoLines(const SampleList &samples, const std::vector<NearSample> &near,
                           const std::array<QString, 4> &captions, const UserLocale &locale,
                           const FieldClassifier *classifier = nullptr);

// The field of an applied template at a read-out position. The diagram carries the template's
// vertices as bottom-left on the bottom axis, bottom-right on the right axis and the apex on the
// left axis (the down axis below the base).
std::int16_t fieldAt(const FieldClassifier &classifier, const CursorPosition &position);
// The name of a field as the windows show it; "Unclassified" (translated) for none.
QString fieldName(const ClassificationTemplate &definition, std::int16_t field);

} // namespace quarvel
