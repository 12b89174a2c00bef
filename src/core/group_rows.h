#pragma once

namespace quarvel {

class Document;

// The first data row whose group label names group `group` (letter case aside, as the groups were
// built), in the group label column wherever the user moved it; -1 when no row does. Clicking a
// group's name in the groups panel jumps there.
int firstRowOfGroup(const Document &document, int group);

} // namespace quarvel
