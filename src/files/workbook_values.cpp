/*
 * Turns stored workbook values into the texts a sheet shows: cell names both ways, numbers that
 * read back to the same double, serial day counts, and ISO 8601 dates and durations. Each function
 * works on its arguments alone. numberText(stored) falls back to numberText(double), and the date
 * and duration functions share timeText for the clock part.
 */
#include "files/workbook_values.h"

#include <QDate>

#include <charconv>
#include <cmath>
#include <cstdio>

namespace quarvel::workbook {

// Bijective base 26: for column 28, (27 % 26) gives B, then 27 / 26 = 1 gives A, so "AB28"; a
// column below 1 yields the row digits alone.
QString cellName(std::int64_t column, std::int64_t row)
{
    QString letters;
    for (std::int64_t c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
    return letters + QString::number(row);
}

// Takes an optional $ before the letters and before the digits, one to three letters in either
// case, and one to nine digits with nothing after them. "$c$12" gives column 3, row 12; row 0 is
// refused, and neither value is checked against the sheet's size.
bool parseCellName(QStringView name, std::int64_t &column, std::int64_t &row)
{
    qsizetype i = 0;
    const qsizetype n = name.size();
    if (i < n && name[i] == u'$')
        ++i;
    std::int64_t c = 0;
    int letters = 0;
    for (; i < n && letters < 4; ++i, ++letters) {
        const char16_t ch = name[i].toUpper().unicode();
        if (ch < u'A' || ch > u'Z')
            break;
        c = c * 26 + (ch - u'A' + 1);
    }
    if (letters == 0 || letters > 3)
        return false;
    if (i < n && name[i] == u'$')
        ++i;
    std::int64_t r = 0;
    int digits = 0;
    for (; i < n; ++i, ++digits) {
        const char16_t ch = name[i].unicode();
        if (ch < u'0' || ch > u'9' || digits == 9)
            return false;
        r = r * 10 + (ch - u'0');
    }
    if (digits == 0 || r == 0)
        return false;
    column = c;
    row = r;
    return true;
}

namespace {

// An optional leading minus, digits and at most one point, with at least one digit: "-1.5" and
// ".5" pass, while "+1" and "1e3" do not.
bool isPlainDecimal(std::string_view text)
{
    std::size_t i = text.starts_with('-') ? 1 : 0;
    std::size_t digits = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9')
            ++digits;
        else if (text[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits > 0;
}

// Hours are not wrapped at 24, so 90000 seconds gives "25:00:00".
std::string timeText(std::int64_t seconds)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
    return buffer;
}

} // namespace

std::string numberText(std::string_view stored)
{
    if (isPlainDecimal(stored))
        return std::string(stored);
    double value = 0;
    // The whole text must parse as a finite double; trailing characters, NaN or infinity give an
    // empty text.
    const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), value);
    if (error != std::errc() || end != stored.data() + stored.size() || !std::isfinite(value))
        return {};
    return numberText(value);
}

std::string numberText(double value)
{
    // Plain digits where they stay short, since not every reader of a table takes exponents.
    char buffer[64];
    const std::to_chars_result plain = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // Fixed notation without a precision is the shortest that round-trips. When it takes more than
    // 24 characters, or overflows the 64-byte buffer, the shortest text in either notation is used
    // instead.
    if (plain.ec == std::errc() && plain.ptr - buffer <= 24)
        return std::string(buffer, plain.ptr);
    const std::to_chars_result shortest = std::to_chars(buffer, buffer + sizeof buffer, value);
    if (shortest.ec != std::errc())
        return {};
    return std::string(buffer, shortest.ptr);
}

DateKind dateKindOfBuiltinFormat(int id)
{
    // Any id outside the listed ranges yields None.
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return DateKind::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47))
        return DateKind::Time;
    if (id == 22)
        return DateKind::DateTime;
    return DateKind::None;
}

DateKind dateKindOfFormatCode(QStringView code)
{
    bool date = false;
    bool time = false;
    bool month = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const char16_t ch = code[i].toLower().unicode();
        if (ch == u';')
            break; // the first section decides, as it does for positive numbers
        // Quoted literals and the character after \, _ or * are skipped, so their letters decide
        // nothing.
        if (ch == u'"') {
            while (++i < code.size() && code[i] != u'"') {
            }
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            ++i;
        } else if (ch == u'[') {
            const qsizetype close = code.indexOf(u']', i);
            // A bracket holding only one of h, m or s repeated, such as [h] or [mm], marks elapsed
            // time, while "[Red]" marks nothing; an unclosed bracket ends the scan.
            const QStringView inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1);
            // Elapsed time ([h]:mm); colours and locales are not dates.
            if (!inside.isEmpty() && (inside[0].toLower() == u'h' || inside[0].toLower() == u'm'
                                      || inside[0].toLower() == u's')
                && inside.toString().toLower().count(inside[0].toLower()) == inside.size())
                time = true;
            if (close < 0)
                break;
            i = close;
        } else if (ch == u'y' || ch == u'd') {
            date = true;
        } else if (ch == u'h' || ch == u's') {
            time = true;
        } else if (ch == u'm') {
            month = true;
        }
    }
    if (date && time)
        return DateKind::DateTime;
    if (date)
        return DateKind::Date;
    if (time)
        return DateKind::Time;
    // A lone m reads as a month, but beside h or s the code is a time: "mm:ss" gives Time, while
    // "mmm" gives Date.
    return month ? DateKind::Date : DateKind::None;
}

std::string serialDateText(double serial, DateKind kind, bool from1904)
{
    // The last day of year 9999 in the 1900 system.
    if (kind == DateKind::None || !std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return numberText(serial);
    // The fraction is rounded to whole seconds, and a rounding up to 86400 rolls into the next
    // day: 0.999999999 becomes day 1 at 00:00:00.
    auto days = static_cast<std::int64_t>(std::floor(serial));
    std::int64_t seconds = std::llround((serial - double(days)) * 86400.0);
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    // A time shows the clock part only and drops the days.
    if (kind == DateKind::Time)
        return timeText(seconds);
    std::string date;
    if (from1904) {
        date = QDate(1904, 1, 1).addDays(days).toString(Qt::ISODate).toStdString();
    } else if (days == 60) {
        date = "1900-02-29"; // the day the 1900 system counts though it never was
    } else {
        // Days before 60 count from 1899-12-31, later ones from 1899-12-30 to step over the
        // counted day; 45352.5 as DateTime gives "2024-03-01 12:00:00".
        const QDate base = days < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30);
        date = base.addDays(days).toString(Qt::ISODate).toStdString();
    }
    if (kind == DateKind::DateTime)
        return date + ' ' + timeText(seconds);
    return date;
}

std::string isoDateText(QStringView iso)
{
    const qsizetype t = iso.indexOf(u'T');
    const QStringView datePart = t < 0 ? iso : iso.left(t);
    // Text whose date part is not a valid ISO date is returned unchanged.
    if (!QDate::fromString(datePart.toString(), Qt::ISODate).isValid())
        return iso.toString().toStdString();
    std::string text = datePart.toString().toStdString();
    if (t < 0)
        return text;
    // Only the eight characters after T are kept, so fractions and zones drop; a midnight time, or
    // a part shorter than eight characters, is left out.
    const QStringView timePart = iso.mid(t + 1, 8);
    if (timePart.size() == 8 && timePart != u"00:00:00")
        text += ' ' + timePart.toString().toStdString();
    return text;
}

std::string isoDurationText(QStringView duration)
{
    qsizetype i = 0;
    const bool negative = i < duration.size() && duration[i] == u'-';
    if (negative)
        ++i;
    if (i >= duration.size() || duration[i] != u'P')
        return {};
    ++i;
    double seconds = 0;
    bool inTime = false;
    bool any = false;
    while (i < duration.size()) {
        if (duration[i] == u'T') {
            inTime = true;
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < duration.size() && (duration[i].isDigit() || duration[i] == u'.'))
            ++i;
        if (i == start || i >= duration.size())
            return {};
        bool ok = false;
        const double value = duration.mid(start, i - start).toDouble(&ok);
        if (!ok)
            return {};
        const char16_t unit = duration[i++].unicode();
        // D counts only before T, and H, M and S only after it; years, weeks or months before T
        // give an empty text. "P1DT2H" gives "26:00:00".
        if (unit == u'D' && !inTime)
            seconds += value * 86400;
        else if (unit == u'H' && inTime)
            seconds += value * 3600;
        else if (unit == u'M' && inTime)
            seconds += value * 60;
        else if (unit == u'S' && inTime)
            seconds += value;
        else
            return {};
        any = true;
    }
    // A bare "P" or "PT" has no component and gives an empty text, as does a total beyond 1e12
    // seconds.
    if (!any || seconds > 1e12)
        return {};
    return (negative ? "-" : "") + timeText(std::llround(seconds));
}

} // namespace quarvel::workbook
