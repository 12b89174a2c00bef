#pragma once

#include <vector>

namespace quarvel {

class Document;

// The first data row whose group label names group `group` (letter case aside, as the groups were
// built), in the group label column wherever the user moved it; -1 when no row does. Clicking a
// group's name in the groups panel jumps there.
int firstRowOfGroup(const Document &document, int group);

// The group (index into the group list) of each sample of the last evaluation, in sample order, as
// the evaluation found it from the row's group label.
std::vector<int> groupOfEachSample(const Document &document);

// The grid column the evaluation read the samples' group labels from.
int sampleGroupColumn(const Document &document);

} // namespace quarvel
