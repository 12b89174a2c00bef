/*
 * Converts between text and doubles using the user locale's decimal separator. textToFloat accepts
 * only plain signed decimal notation with an optional exponent. formatFloat renders a value
 * through a digit pattern such as "0.00#", first reducing it to 15 significant digits with
 * decimalDigits and then rounding those decimal digits, so its rounding follows the printed digits
 * rather than the binary value.
 */
#include "core/number_format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quarvel {

// Only spaces, not tabs, are trimmed from both ends. plainDecimal is tried first; when it accepts
// the text its value is returned, otherwise the checks below decide.
std::optional<double> textToFloat(std::string_view text, const UserLocale &locale)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && text[begin] == ' ')
        ++begin;
    while (end > begin && text[end - 1] == ' ')
        --end;
    if (double plain; plainDecimal(text.substr(begin, end - begin), locale.decimalSeparator(), plain))
        return plain;

    // Checked by hand because from_chars would also take "inf", "nan" and hexadecimal forms.
    char buffer[128];
    std::size_t n = 0;
    std::size_t i = begin;
    // The sign is kept apart and applied at the end, so the buffer given to from_chars holds only
    // digits, one point and the exponent.
    bool negative = false;
    if (i < end && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int digits = 0;
    bool exponentNegative = false;
    // Characters beyond the buffer's 128 are dropped; a full buffer is the signal to rebuild from
    // the source text below.
    auto put = [&](char c) {
        if (n < sizeof buffer)
            buffer[n++] = c;
    };
    while (i < end && text[i] >= '0' && text[i] <= '9') {
        put(text[i++]);
        ++digits;
    }
    if (i < end && text[i] == locale.decimalSeparator()) {
        put('.');
        ++i;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            put(text[i++]);
            ++digits;
        }
    }
    // Where the separator is a point, "5." and ".5" are accepted, but "." alone or "e5" is not.
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text[i] == 'e' || text[i] == 'E')) {
        put('e');
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            exponentNegative = text[i] == '-';
            put(text[i++]);
        }
        int exponentDigits = 0;
        while (i < end && text[i] >= '0' && text[i] <= '9') {
            put(text[i++]);
            ++exponentDigits;
        }
        // "1e" or "1e+" is rejected rather than read as 1.
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Any other trailing character, such as a second separator or a letter, rejects the whole
    // text.
    if (i != end)
        return std::nullopt;

    std::string longText;
    const char *first = buffer;
    const char *last = buffer + n;
    if (n == sizeof buffer) { // very long digit runs: rebuild without the length limit
        longText.assign(text.substr(begin, end - begin));
        // from_chars takes no leading plus, and the sign is applied separately anyway.
        if (!longText.empty() && (longText[0] == '+' || longText[0] == '-'))
            longText.erase(0, 1);
        for (char &c : longText) {
            if (c == locale.decimalSeparator())
                c = '.';
        }
        first = longText.data();
        last = first + longText.size();
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    // "1e400" gives no value, while "1e-400" reads as 0, or -0 with a minus sign.
    if (result.ec == std::errc::result_out_of_range) {
        if (!exponentNegative)
            return std::nullopt;
        value = 0; // underflow reads as zero
    } else if (result.ec != std::errc() || result.ptr != last) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::optional<double> textToFloat(QStringView text, const UserLocale &locale)
{
    const QByteArray bytes = text.toUtf8();
    return textToFloat(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), locale);
}

DecimalDigits decimalDigits(double value)
{
    // As "%.14e" gives it, d.dddddddddddddde[+-]x: the digits around the point, then the
    // exponent. to_chars gives printf's exact digits, many times faster, which matters when an
    // evaluation repairs thousands of cells.
    char scientific[40];
    // Precision 14 gives 15 significant digits: 1234.5 becomes "1.23450000000000e+03", with the
    // first digit at 0, fourteen digits from position 2, and the exponent after the e at position
    // 16, here 3.
    const auto written = std::to_chars(scientific, scientific + sizeof scientific - 1, std::fabs(value),
                                       std::chars_format::scientific, 14);
    *written.ptr = '\0';
    DecimalDigits decimal;
    decimal.digits[0] = scientific[0];
    std::copy(scientific + 2, scientific + 16, decimal.digits.begin() + 1);
    decimal.exponent = std::atoi(scientific + 17);
    return decimal;
}

// Zeros before the point set the minimum integer digits; after it, each 0 or # allows one more
// decimal and the last 0 sets how many are always shown, so "#0.0#" means at least one integer
// digit and one to two decimals.
QString formatFloat(std::string_view pattern, double value, const UserLocale &locale)
{
    const std::size_t point = pattern.find('.');
    const std::string_view integerPattern = pattern.substr(0, point);
    const std::string_view decimalPattern =
        point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
    int minInteger = 0;
    for (char c : integerPattern)
        minInteger += c == '0';
    int minDecimals = 0;
    int maxDecimals = 0;
    for (char c : decimalPattern) {
        if (c == '0' || c == '#') {
            ++maxDecimals;
            if (c == '0')
                minDecimals = maxDecimals;
        }
    }

    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NAN") : value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");

    // 15 significant digits first, then decimal rounding half away from zero.
    const DecimalDigits decimal = decimalDigits(value);
    std::string digits(decimal.text());
    int integerDigits = decimal.exponent + 1; // digits before the decimal point
    if (value == 0)
        integerDigits = 1, digits = "0";

    // keep counts the digits up to the last shown decimal. Below zero the value is under a tenth
    // of that place and rounds to zero; at zero, 0.06 with one decimal rounds up from an empty
    // digit string to "1" with no integer digits, giving 0.1.
    const int keep = integerDigits + maxDecimals;
    if (keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        // Rounding looks at the first dropped digit of the 15-digit form: 1.005 with two decimals
        // has digits 100500..., so it rounds up to 1.01 although the stored double lies slightly
        // below 1.005.
        const bool roundUp = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        // A carry through nines may add a digit: 9.96 with one decimal becomes "100" and gains an
        // integer digit, giving 10.0 before trailing zeros are trimmed.
        if (roundUp) {
            int i = keep - 1;
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
                digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++integerDigits;
            }
        }
    }

    std::string integerPart;
    std::string fraction;
    // Integer places beyond the 15 digits are zero-filled, so 1e20 prints all 21 digits; places
    // before the first significant digit become leading zeros of the fraction, so 0.0123 with
    // three decimals gives 012.
    for (int i = 0; i < integerDigits; ++i)
        integerPart += i < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(i)] : '0';
    for (int i = 0; i < maxDecimals; ++i) {
        const int at = integerDigits + i;
        fraction += at >= 0 && at < static_cast<int>(digits.size()) ? digits[static_cast<std::size_t>(at)] : '0';
    }
    while (static_cast<int>(fraction.size()) > minDecimals && fraction.back() == '0')
        fraction.pop_back();
    // Leading zeros are dropped and padded back only to the pattern's minimum, so with no 0 before
    // the point 0.5 prints as ".5".
    const std::size_t firstNonZero = integerPart.find_first_not_of('0');
    integerPart = firstNonZero == std::string::npos ? std::string() : integerPart.substr(firstNonZero);
    while (static_cast<int>(integerPart.size()) < minInteger)
        integerPart.insert(integerPart.begin(), '0');

    // A minus is written only if some shown digit is not zero: -0.004 with "0.00" prints 0.00.
    const bool zero = integerPart.find_first_not_of('0') == std::string::npos
                      && fraction.find_first_not_of('0') == std::string::npos;
    std::string out;
    if (value < 0 && !zero)
        out += '-';
    out += integerPart;
    if (!fraction.empty()) {
        out += locale.decimalSeparator();
        out += fraction;
    }
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace quarvel
