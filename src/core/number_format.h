#pragma once

#include "core/user_locale.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include <QString>

namespace quarvel {

// The locale's standard text-to-number conversion: leading and trailing blanks, an optional sign,
// digits with the user's decimal separator, an optional exponent; nothing else. Fails on an empty
// text, on any other character and on values outside the range of a double.
std::optional<double> textToFloat(std::string_view text, const UserLocale &locale);
std::optional<double> textToFloat(QStringView text, const UserLocale &locale);

// The common case of a table cell: an optional sign and at most 15 digits with an optional
// decimal separator, nothing around them. Such a number is an integer below 2^53 divided by a
// power of ten, both exact doubles, and the division rounds correctly: the same double as
// textToFloat, quicker. False when the text is not of this form. Inline: the evaluation calls it
// three times a row.
inline bool plainDecimal(std::string_view text, char separator, double &value)
{
    static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                              1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const char *p = text.data();
    const char *end = p + text.size();
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    for (; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits)
        mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    if (p < end && *p == separator) {
        for (++p; p < end && static_cast<unsigned>(*p - '0') < 10; ++p, ++digits, ++decimals)
            mantissa = mantissa * 10 + static_cast<unsigned>(*p - '0');
    }
    if (p != end || digits == 0 || digits > 15)
        return false;
    value = static_cast<double>(mantissa) / kPowersOfTen[decimals];
    if (negative)
        value = -value;
    return true;
}

// Formats with a pattern such as "##0", "##0.0", "##0.##": '#' an optional digit, '0' a required
// digit, '.' the locale's decimal separator. Rounds half away from zero on the value's 15
// significant decimal digits, so that 2.675 shows as 2.68 with two decimals.
QString formatFloat(std::string_view pattern, double value, const UserLocale &locale);

// A finite value's magnitude rounded to 15 significant decimal digits: d.dddddddddddddd x 10^exponent
// (all zeros and exponent 0 for zero). The number texts of the display and of the files start here.
struct DecimalDigits
{
    std::array<char, 15> digits{};
    int exponent = 0;

    std::string_view text() const { return {digits.data(), digits.size()}; }
};
DecimalDigits decimalDigits(double value);

} // namespace quarvel
