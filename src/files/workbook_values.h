#pragma once

// How a workbook's stored values become the texts its sheet shows: numbers, dates, times and
// cell names. Pure functions, shared by the .xlsx, .ods and .xls readers.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <string_view>

namespace quarvel::workbook {

// The sheet's size, as both spreadsheet formats define it.
inline constexpr std::int64_t kMaxColumns = 16384;
inline constexpr std::int64_t kMaxRows = 1048576;

// "C12" for column 3 (from 1) of row 12 (from 1).
QString cellName(std::int64_t column, std::int64_t row);
// The column and row of "C12" ("$C$12" too); false when the text is not a cell name.
bool parseCellName(QStringView name, std::int64_t &column, std::int64_t &row);

// A stored number as a text the evaluation reads back to the same double: a plain decimal as it
// was stored, anything else (exponents, "1.0E-3") as the shortest text that round-trips. Empty
// when the text is not a number.
std::string numberText(std::string_view stored);
std::string numberText(double value);

enum class DateKind { None, Date, DateTime, Time };
// What a number format shows: the built-in format numbers of .xlsx, or a format code.
DateKind dateKindOfBuiltinFormat(int id);
DateKind dateKindOfFormatCode(QStringView code);
// A day count as the sheet shows it under a date format ("2024-03-01", "2024-03-01 12:30:00",
// "12:30:00"); the number itself when it is no date (negative, beyond year 9999).
std::string serialDateText(double serial, DateKind kind, bool from1904);
// An ISO 8601 date or date and time ("2024-03-01T12:30:00") in the same form.
std::string isoDateText(QStringView iso);
// An ISO 8601 duration ("PT12H30M00S") as "12:30:00"; empty when it is not one.
std::string isoDurationText(QStringView duration);

} // namespace quarvel::workbook
