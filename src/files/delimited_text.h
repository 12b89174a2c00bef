#pragma once

#include "core/number_format.h"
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
inline std::string_view trimmedCell(std::string_view cell)
{
    while (!cell.empty() && (cell.front() == ' ' || cell.front() == '\t'))
        cell.remove_prefix(1);
    while (!cell.empty() && (cell.back() == ' ' || cell.back() == '\t'))
        cell.remove_suffix(1);
    return cell;
}

std::optional<double> otherFileNumber(std::string_view cell, char separator);

// The number a cell holds as a file writes it: blanks around it, the file's decimal separator,
// an optional exponent; nothing when it is no number ("n.d.", "<0.01", empty). Inline for the
// plain decimals that make up nearly every cell: the mapping looks at millions.
inline std::optional<double> fileNumber(std::string_view cell, char separator)
{
    double value;
    if (plainDecimal(cell, separator, value))
        return value;
    return otherFileNumber(cell, separator);
}
// The same as a flag and the value, which the hot loops keep in registers.
inline bool readFileNumber(std::string_view cell, char separator, double &value)
{
    if (plainDecimal(cell, separator, value))
        return true;
    const std::optional<double> other = otherFileNumber(cell, separator);
    value = other.value_or(0);
    return other.has_value();
}

} // namespace quarvel
