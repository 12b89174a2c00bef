/*
 * Converts between stored fixed-width field bytes and the program's values. It trims and decodes
 * code-page texts, parses decimal and whole numbers, narrows doubles to float, formats doubles in
 * general notation and copies bytes into fixed settings fields. CellText's out-of-line halves keep
 * their result in a member buffer, so a returned view stays valid only until the same object
 * converts again.
 */
#include "files/field_values.h"

#include "core/codepage.h"
#include "core/number_format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace quarvel {

namespace {

bool isBlank(char c)
{
    // Every byte up to and including the space counts as blank, control characters among them;
    // bytes above 0x7F never do.
    return static_cast<unsigned char>(c) <= ' ';
}

template <std::size_t N>
void copyBytes(std::array<char, N> &field, std::string_view bytes)
{
    // At most N-1 bytes are kept so the last byte stays NUL: a 40-byte name in a 32-byte field
    // keeps 31 bytes.
    const std::size_t n = std::min(bytes.size(), N - 1);
    field.fill('\0');
    if (n > 0)
        std::memcpy(field.data(), bytes.data(), n);
}

} // namespace

QString trimmedFieldText(std::string_view bytes)
{
    while (!bytes.empty() && isBlank(bytes.front()))
        bytes.remove_prefix(1);
    while (!bytes.empty() && isBlank(bytes.back()))
        bytes.remove_suffix(1);
    return fromCodePage(bytes);
}

double decimalPointNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
    // The sign is taken here because from_chars accepts no leading '+'; "-.5" reads as -0.5.
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    // Only digits or a point may start the number: from_chars would also take "inf" and "nan".
    if (at >= text.size() || !(std::isdigit(static_cast<unsigned char>(text[at])) || text[at] == '.'))
        return 0;
    double value = 0;
    const auto result = std::from_chars(text.data() + at, text.data() + text.size(), value);
    // Any failure, a value out of range included, yields 0; text after the number is ignored.
    if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

std::optional<std::int32_t> wholeNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    // A leading '+' is dropped because from_chars accepts only '-'.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole trimmed text must be consumed, so "12a", an empty text and a value beyond 32 bits
    // all give nullopt.
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size())
        return std::nullopt;
    return value;
}

float toFloat(double value)
{
    // Clamping before the cast keeps out-of-range doubles and infinities at the float limits:
    // 1e300 becomes the largest float. NaN is kept as NaN.
    constexpr double kMax = std::numeric_limits<float>::max();
    if (std::isnan(value))
        return std::numeric_limits<float>::quiet_NaN();
    return static_cast<float>(std::clamp(value, -kMax, kMax));
}

std::string generalNumberText(double value, char decimalSeparator)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";
    // 15 significant digits, then the trailing zeros go.
    const DecimalDigits decimal = decimalDigits(value);
    std::string_view digits = decimal.text();
    const int exponent = decimal.exponent;
    while (digits.size() > 1 && digits.back() == '0')
        digits.remove_suffix(1);

    std::string out = value < 0 ? "-" : "";
    // Fixed notation needs an exponent of 14 at most and a magnitude of at least 0.00001: 1234.5
    // has digits "12345" and exponent 3, giving four integer digits and "1234.5", while 1.5e20
    // goes to scientific form.
    if (exponent < 15 && std::fabs(value) >= 0.00001) {
        if (exponent < 0) {
            out += '0';
            out += decimalSeparator;
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else {
            const auto integerDigits = static_cast<std::size_t>(exponent + 1);
            // Too few digits for the integer part are padded with zeros: 1200 has digits "12" and
            // exponent 3, giving "1200".
            if (digits.size() <= integerDigits) {
                out += digits;
                out.append(integerDigits - digits.size(), '0');
            } else {
                out += digits.substr(0, integerDigits);
                out += decimalSeparator;
                out += digits.substr(integerDigits);
            }
        }
        return out;
    }
    // Scientific form keeps one leading digit and adds a separator only when more digits follow:
    // 1e-7 has digits "1" and gives "1E-7".
    out += digits[0];
    if (digits.size() > 1) {
        out += decimalSeparator;
        out += digits.substr(1);
    }
    out += 'E';
    out += std::to_string(exponent);
    return out;
}

void setFaceName(FontSpec &font, std::string_view bytes)
{
    copyBytes(font.faceName, bytes);
}

void setColumnTitle(DataSettings &settings, int column, std::string_view bytes)
{
    // Column indexes columnTitles directly and is not range-checked here.
    copyBytes(settings.columnTitles[static_cast<std::size_t>(column)], bytes);
}

std::string_view CellText::convertToUtf8(std::string_view bytes)
{
    // Each conversion overwrites m_buffer, invalidating the view returned by the previous call.
    m_buffer = codePageToUtf8(bytes);
    return m_buffer;
}

std::string_view CellText::convertToCodePage(std::string_view utf8, bool &lossy)
{
    m_buffer = utf8ToCodePage(utf8, &lossy);
    return m_buffer;
}

} // namespace quarvel
