// Locale settings used by number and date formatting and parsing. The process default is
// Brazilian, as on the machines the system was made for; tests and file formats that need a
// fixed locale pass their own TFormatSettings.
#pragma once

#include <array>
#include <string>

// Texts are ANSI (Windows-1252).
struct TFormatSettings {
  char DecimalSeparator = ',';
  char ThousandSeparator = '.';
  char DateSeparator = '/';
  char TimeSeparator = ':';
  char ListSeparator = ';';
  std::string CurrencyString = "R$";
  // 0 "R$1", 1 "1R$", 2 "R$ 1", 3 "1 R$".
  unsigned char CurrencyFormat = 2;
  // 0 "(R$1)" ... 15 "(1 R$)", the sixteen negative layouts of the platform.
  unsigned char NegCurrFormat = 9;
  unsigned char CurrencyDecimals = 2;
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd, d' de 'mmmm' de 'yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString;
  std::string TimePMString;
  std::array<std::string, 12> ShortMonthNames = {"jan", "fev", "mar", "abr", "mai", "jun",
                                                 "jul", "ago", "set", "out", "nov", "dez"};
  std::array<std::string, 12> LongMonthNames = {
      "janeiro", "fevereiro", "mar\xE7o", "abril",   "maio",     "junho",
      "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
  std::array<std::string, 7> ShortDayNames = {"dom", "seg", "ter", "qua", "qui", "sex", "s\xE1" "b"};
  std::array<std::string, 7> LongDayNames = {"domingo",      "segunda-feira", "ter\xE7" "a-feira",
                                             "quarta-feira", "quinta-feira",  "sexta-feira",
                                             "s\xE1" "bado"};
  // Two-digit years within this many years of the current year (0 = off) map to that century.
  int TwoDigitYearCenturyWindow = 50;
};

// The Brazilian settings above.
TFormatSettings BrazilianFormatSettings();
// Fixed settings for file formats: "." decimal, "," thousands, "yyyy-mm-dd", English names.
TFormatSettings InvariantFormatSettings();

// The locale that names the user's language for messages: the first of the environment
// variables LC_ALL, LC_MESSAGES and LANG that is set and not empty; "" when none is. The
// message tables and the toolkit's own dialog texts both follow it.
std::string MessagesLocale();

// The process-wide default used when a call passes no settings. Not thread-safe to change.
extern TFormatSettings FormatSettings;
