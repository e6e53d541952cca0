// Dates of the dBase table library: Julian day numbers (1980-01-01 is 2444240, 0 is no date)
// and their text forms in tables ("yyyymmdd") and on screen (the short date format with a
// four-digit year). One shared converter lives from library start-up to its end.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/DateTime.h"

// Julian day of the platform's day 0 (1899-12-30).
inline constexpr int gsJulianOffset = 2415019;

class TgsDBFDate {
public:
  // Year, month and day of a Julian day; raises EConvertError outside the years 1 to 9999.
  void DecodeDay(int day, int& year, int& month, int& dayOfMonth) const;
  // The clock's date as a Julian day.
  int Today() const;
  // 1 Sunday ... 7 Saturday; 0 for a day <= 0.
  int DayOfWeek(int day) const;
  // "yyyymmdd"; 8 blanks for a day <= 0.
  std::string DayToText(int day) const;
  // The short date format, upper-cased and widened to a four-digit year; blanks of the format's
  // length for a day <= 0.
  std::string DayToDisplay(int day) const;
  // Trailing blanks dropped; "" and "00000000" give 0. Eight digits are year, month, day (0
  // when they form no calendar date); any other text is read in the short date format and
  // raises EConvertError when it cannot be.
  int TextToDay(std::string_view text) const;

  static int FromDateTime(TDateTime value) { return int(value) + gsJulianOffset; }
  static TDateTime ToDateTime(int day) { return TDateTime(day - gsJulianOffset); }

private:
  std::string DisplayFormat() const;
};

// The shared converter; valid between RegisterDBaseLibrary and UnregisterDBaseLibrary.
TgsDBFDate& DBFDate();
