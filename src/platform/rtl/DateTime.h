// Dates as the system keeps them: a double counting days since 1899-12-30, the fraction being
// the time of day. Encoding, decoding, month arithmetic, the clock (settable by tests) and the
// text forms of dates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/rtl/FormatSettings.h"

using TDateTime = double;

inline constexpr double MSecsPerDay = 86400000.0;
// Days between 0001-01-01 and 1899-12-30.
inline constexpr int DateDelta = 693594;

// Gregorian rules: every fourth year, but not centuries unless divisible by 400.
bool IsLeapYear(int year);
// 28 to 31; a month outside 1..12 raises EConvertError "Invalid argument to date encode".
int DaysInAMonth(int year, int month);

// Raise EConvertError "Invalid argument to date encode" / "... time encode" on bad parts.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
// Valid for dates from 0001-01-01 to 9999-12-31; negative values count back from 1899-12-30
// with the time as a positive fraction, as the platform stores them. The time is rounded to
// the millisecond first (23:59:59.9999 is the next day's midnight). Values outside the range,
// NaN and infinities raise EConvertError "'%s' is not a valid date and time".
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
// 1 = Sunday ... 7 = Saturday.
int DayOfWeek(TDateTime value);
// Adds months, clamping the day to the target month's length; keeps the time of day (to the
// millisecond). A result outside the years 1..9999 raises "Invalid argument to date encode".
TDateTime IncMonth(TDateTime value, int months = 1);

// The clock. Now() and Date() read it; tests replace it with a fixed value and restore it by
// passing an empty function.
TDateTime Now();
TDateTime Date();
TDateTime Time();
void SetClock(std::function<TDateTime()> now);
// Waits milliseconds ms on the calling thread. Tests replace the waiting with a function of
// their own (counting the waits, returning at once) and restore it with an empty function.
void Sleep(int ms);
void SetSleeper(std::function<void(int ms)> sleeper);

// Formats by the platform's specifier set: c d dd ddd dddd ddddd dddddd e ee g gg m mm mmm mmmm
// y yy yyyy h hh n nn s ss z zzz t tt am/pm a/p ampm / : "quoted" 'quoted'. A "m" right after
// an "h" means minutes. e/ee/eee are the year (e without a leading zero, eee four digits) and
// g/gg, the era name, is empty, as in a calendar without eras. An empty format means "c".
std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings = FormatSettings);
std::string DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);
std::string TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings);

// Parse by the settings' short date format order and separators; raise EConvertError with
// "'%s' is not a valid date" (time, date and time) on malformed text. Blanks may surround
// every part; years of one or two digits fall in the settings' century window around the
// clock's year; a date of two numbers takes the clock's year; a time may carry a leading or
// trailing AM/PM marker. Text left after the date or time is an error.
TDateTime StrToDate(std::string_view text, const TFormatSettings& settings = FormatSettings);
TDateTime StrToTime(std::string_view text, const TFormatSettings& settings = FormatSettings);
TDateTime StrToDateTime(std::string_view text, const TFormatSettings& settings = FormatSettings);
bool TryStrToDate(std::string_view text, TDateTime& result,
                  const TFormatSettings& settings = FormatSettings);
bool TryStrToDateTime(std::string_view text, TDateTime& result,
                      const TFormatSettings& settings = FormatSettings);

// The "yyyymmdd" digits of data packets and dBase date fields. Blank text is no date (false).
bool TryYYYYMMDDToDate(std::string_view text, TDateTime& result);
std::string DateToYYYYMMDD(TDateTime value);
