#pragma once

#include "core/document.h"
#include "files/read_failure.h"

#include <string_view>

namespace quarvel {

// The two earlier layouts of the document file, read from the start of the file (header
// included). Every setting the file does not carry keeps the fresh document's default. After a
// refusal, failure (when given) says why.
bool readVersion30(Document &document, std::string_view bytes, ReadFailure *failure = nullptr);
bool readVersion40(Document &document, std::string_view bytes, ReadFailure *failure = nullptr);

} // namespace quarvel
