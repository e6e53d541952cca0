// The process-wide format settings and the two fixed sets callers ask for by name. Nothing
// here reads the operating system's locale: the Brazilian defaults hold on every machine.
#include "platform/rtl/FormatSettings.h"

TFormatSettings FormatSettings;

TFormatSettings BrazilianFormatSettings() { return TFormatSettings(); }

TFormatSettings InvariantFormatSettings() {
  TFormatSettings s;
  s.DecimalSeparator = '.';
  s.ThousandSeparator = ',';
  s.DateSeparator = '-';
  s.TimeSeparator = ':';
  s.ListSeparator = ',';
  s.CurrencyString.assign(1, '\xA4');  // the generic currency sign
  s.CurrencyFormat = 0;
  s.NegCurrFormat = 1;
  s.CurrencyDecimals = 2;
  s.ShortDateFormat = "yyyy-mm-dd";
  s.LongDateFormat = "dddd, mmmm d, yyyy";
  s.ShortTimeFormat = "hh:nn";
  s.LongTimeFormat = "hh:nn:ss";
  s.TimeAMString = "AM";
  s.TimePMString = "PM";
  s.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  s.LongMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                      "July",    "August",   "September", "October", "November", "December"};
  s.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  s.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  return s;
}
