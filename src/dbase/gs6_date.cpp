// Julian day conversions over the platform's calendar. Eight digits that are no calendar date
// give "no date" rather than a day the digits do not name.
#include "dbase/gs6_date.h"

#include <algorithm>
#include <cmath>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"

void TgsDBFDate::DecodeDay(int day, int& year, int& month, int& dayOfMonth) const {
  DecodeDate(ToDateTime(day), year, month, dayOfMonth);
}

int TgsDBFDate::Today() const { return FromDateTime(std::trunc(Date())); }

int TgsDBFDate::DayOfWeek(int day) const {
  if (day <= 0) return 0;
  return ::DayOfWeek(ToDateTime(day));
}

std::string TgsDBFDate::DayToText(int day) const {
  if (day <= 0) return std::string(8, ' ');
  int y, m, d;
  DecodeDay(day, y, m, d);
  return Format("%.4d%.2d%.2d", {y, m, d});
}

std::string TgsDBFDate::DisplayFormat() const {
  std::string format = AnsiUpperCase(FormatSettings.ShortDateFormat);
  const size_t firstY = std::min(format.find('Y'), format.size());
  while (format.find("YYYY") == std::string::npos) format.insert(firstY, "Y");
  return format;
}

std::string TgsDBFDate::DayToDisplay(int day) const {
  const std::string format = DisplayFormat();
  if (day <= 0) return std::string(format.size(), ' ');
  return FormatDateTime(format, ToDateTime(day));
}

int TgsDBFDate::TextToDay(std::string_view text) const {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty() || text == "00000000") return 0;
  if (text.size() == 8 && text.find_first_not_of("0123456789") == std::string_view::npos) {
    auto number = [&](size_t pos, size_t n) {
      int v = 0;
      for (size_t i = pos; i < pos + n; ++i) v = v * 10 + (text[i] - '0');
      return v;
    };
    TDateTime value;
    if (!TryEncodeDate(number(0, 4), number(4, 2), number(6, 2), value)) return 0;
    return FromDateTime(value);
  }
  return FromDateTime(StrToDate(text));
}
