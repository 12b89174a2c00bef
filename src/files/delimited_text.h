#pragma once

#include "files/data_import.h"

#include <optional>
#include <string>
#include <string_view>

namespace quarvel {

// Pieces of the delimited text reader that the column mapping and the tests share.

// Well-formed UTF-8 (no overlong forms, no surrogates); mayEndInside accepts a sequence cut off
// at the end, as in the first part of a file.
bool isValidUtf8(std::string_view bytes, bool mayEndInside = false);

// The bytes as UTF-8 without a byte order mark: a view of them where they are that already,
// otherwise converted into `buffer`.
std::string_view decodedText(std::string_view bytes, TextEncoding encoding, std::string &buffer);

// A cell without the blanks around it.
std::string_view trimmedCell(std::string_view cell);
// The number a cell holds as a file writes it: blanks around it, the file's decimal separator,
// an optional exponent; nothing when it is no number ("n.d.", "<0.01", empty).
std::optional<double> fileNumber(std::string_view cell, char separator);

} // namespace quarvel
