// Calendar arithmetic, the clock and the text forms of TDateTime, following the platform's
// representation quirks (negative days with a positive time fraction) exactly. It knows only
// the Gregorian calendar: era names and alternative calendars are not supported.
#include "platform/rtl/DateTime.h"

#include <cerrno>
#include <cmath>
#include <ctime>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace {

constexpr int kDtMinDay = -DateDelta + 1;  // 0001-01-01
constexpr int kDtMaxDay = 2958465;         // 9999-12-31
constexpr int kDtMSecsPerDay = 86400000;

constexpr unsigned char kDtMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                               {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// A TDateTime split into the whole day and the time of day rounded to the millisecond, so that
// floating-point noise never shows up as 60 seconds or 1000 ms.
struct DtSplit {
  int Day;
  int MSec;
};

[[noreturn]] void DtRaiseOutOfRange(TDateTime value) {
  throw EConvertError(Format(rtltext::InvalidDateTime, {FloatToStr(value)}));
}

DtSplit DtSplitValue(TDateTime value) {
  if (!(value > kDtMinDay - 1.0 && value < kDtMaxDay + 1.0)) DtRaiseOutOfRange(value);
  double whole = std::trunc(value);
  DtSplit split{int(whole), int(std::nearbyint(std::fabs(value - whole) * MSecsPerDay))};
  if (split.MSec >= kDtMSecsPerDay) {
    // A time rounding up to midnight belongs to the next calendar day, whatever the sign.
    split.MSec = 0;
    if (++split.Day > kDtMaxDay) DtRaiseOutOfRange(value);
  }
  return split;
}

TDateTime DtCompose(TDateTime date, int msec) {
  double time = msec / MSecsPerDay;
  return date < 0 ? date - time : date + time;
}

void DtDecodeDay(int dayIndex, int& year, int& month, int& day) {
  constexpr int D1 = 365, D4 = 1461, D100 = 36524, D400 = 146097;
  int t = dayIndex + DateDelta - 1;  // days since 0001-01-01
  int y = 1 + t / D400 * 400;
  t %= D400;
  int i = t / D100, d = t % D100;
  if (i == 4) {  // the last day of a 400-year cycle
    i = 3;
    d += D100;
  }
  y += i * 100;
  y += d / D4 * 4;
  d %= D4;
  i = d / D1;
  d %= D1;
  if (i == 4) {  // the last day of a leap year
    i = 3;
    d += D1;
  }
  y += i;
  const unsigned char* table = kDtMonthDays[IsLeapYear(y)];
  int m = 0;
  while (d >= table[m]) d -= table[m++];
  year = y;
  month = m + 1;
  day = d + 1;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  if (month < 1 || month > 12) throw EConvertError(rtltext::DateEncodeError);
  return kDtMonthDays[IsLeapYear(year)][month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
  if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
  const unsigned char* table = kDtMonthDays[IsLeapYear(year)];
  if (day < 1 || day > table[month - 1]) return false;
  for (int m = 0; m < month - 1; ++m) day += table[m];
  int y = year - 1;
  result = double(y * 365 + y / 4 - y / 100 + y / 400 + day - DateDelta);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  result = (((hour * 60 + min) * 60 + sec) * 1000 + msec) / MSecsPerDay;
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime result;
  if (!TryEncodeDate(year, month, day, result)) throw EConvertError(rtltext::DateEncodeError);
  return result;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime result;
  if (!TryEncodeTime(hour, min, sec, msec, result)) throw EConvertError(rtltext::TimeEncodeError);
  return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  DtDecodeDay(DtSplitValue(value).Day, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  int ms = DtSplitValue(value).MSec;
  msec = ms % 1000;
  ms /= 1000;
  sec = ms % 60;
  ms /= 60;
  min = ms % 60;
  hour = ms / 60;
}

int DayOfWeek(TDateTime value) { return (DtSplitValue(value).Day + DateDelta) % 7 + 1; }

TDateTime IncMonth(TDateTime value, int months) {
  DtSplit split = DtSplitValue(value);
  int year, month, day;
  DtDecodeDay(split.Day, year, month, day);
  int64_t total = int64_t(year) * 12 + (month - 1) + months;
  if (total < 12 || total >= 10000 * 12) throw EConvertError(rtltext::DateEncodeError);
  year = int(total / 12);
  month = int(total % 12) + 1;
  int last = DaysInAMonth(year, month);
  return DtCompose(EncodeDate(year, month, day < last ? day : last), split.MSec);
}

// ---- The clock ----

namespace {

std::function<TDateTime()>& DtClockOverride() {
  static std::function<TDateTime()> clock;
  return clock;
}

TDateTime DtSystemNow() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  localtime_r(&ts.tv_sec, &local);
  int sec = local.tm_sec > 59 ? 59 : local.tm_sec;  // a leap second has no TDateTime
  return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
         EncodeTime(local.tm_hour, local.tm_min, sec, int(ts.tv_nsec / 1000000));
}

}  // namespace

TDateTime Now() {
  const auto& clock = DtClockOverride();
  return clock ? clock() : DtSystemNow();
}

TDateTime Date() { return std::trunc(Now()); }

TDateTime Time() {
  TDateTime now = Now();
  return std::fabs(now - std::trunc(now));
}

void SetClock(std::function<TDateTime()> now) { DtClockOverride() = std::move(now); }

namespace {

std::function<void(int)>& DtSleeperOverride() {
  static std::function<void(int)> sleeper;
  return sleeper;
}

}  // namespace

void Sleep(int ms) {
  const auto& sleeper = DtSleeperOverride();
  if (sleeper) {
    sleeper(ms);
    return;
  }
  if (ms <= 0) return;
  timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

void SetSleeper(std::function<void(int ms)> sleeper) { DtSleeperOverride() = std::move(sleeper); }

// ---- Formatting ----

namespace {

// True when the lower-case word stands at pos, compared ignoring ASCII case.
bool DtWordAt(std::string_view text, size_t pos, std::string_view word) {
  if (text.size() - pos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char c = text[pos + i];
    if (c >= 'A' && c <= 'Z') c = char(c + 32);
    if (c != word[i]) return false;
  }
  return true;
}

// Formatting state of one format string; nested formats (ddddd, c, t) get their own, as the
// platform kept the 12-hour flag and the last letter per nesting level.
struct DtLevelState {
  char LastToken = ' ';
  bool Use12Hour = false;
  int Level = 0;
};

class DtFormatter {
public:
  DtFormatter(TDateTime value, const TFormatSettings& settings)
      : FValue(value), FSettings(settings) {}

  std::string Run(std::string_view format) {
    FOut.reserve(format.size() + 16);
    Append(format.empty() ? std::string_view("C") : format, 0);
    return std::move(FOut);
  }

private:
  TDateTime FValue;
  const TFormatSettings& FSettings;
  std::string FOut;
  bool FDateDone = false, FTimeDone = false;
  int FYear = 0, FMonth = 0, FDay = 0, FHour = 0, FMin = 0, FSec = 0, FMSec = 0;

  void Append(std::string_view format, int level);
  size_t AppendLetter(std::string_view f, size_t pos, char token, DtLevelState& state);
  size_t AppendOther(std::string_view f, size_t pos);
  size_t AppendAmPm(std::string_view f, size_t pos, DtLevelState& state);
  void AppendHour(std::string_view f, size_t next, int count, DtLevelState& state);
  void AppendDay(int count, int level);
  void AppendYear(char token, int count);
  void AppendTimeField(char token, int count);
  void AppendShortDateTime(int level);
  void AppendMonth(int count);
  void AppendNumber(int value, int digits);

  void NeedDate() {
    if (!FDateDone) DecodeDate(FValue, FYear, FMonth, FDay);
    FDateDone = true;
  }
  void NeedTime() {
    if (!FTimeDone) DecodeTime(FValue, FHour, FMin, FSec, FMSec);
    FTimeDone = true;
  }
};

void DtFormatter::Append(std::string_view format, int level) {
  if (level >= 2) return;  // a format naming itself through the settings must not loop
  DtLevelState state;
  state.Level = level;
  size_t pos = 0;
  while (pos < format.size()) {
    char token = format[pos];
    if (token >= 'a' && token <= 'z') token = char(token - 32);
    if (token >= 'A' && token <= 'Z') {
      if (token == 'M' && state.LastToken == 'H') token = 'N';
      state.LastToken = token;
      pos = AppendLetter(format, pos, token, state);
    } else {
      pos = AppendOther(format, pos);
    }
  }
}

size_t DtFormatter::AppendLetter(std::string_view f, size_t pos, char token, DtLevelState& state) {
  if (token == 'A') return AppendAmPm(f, pos, state);
  size_t end = f.find_first_not_of(f[pos], pos);
  if (end == std::string_view::npos) end = f.size();
  int count = int(end - pos);
  switch (token) {
    case 'Y':
    case 'E':
      AppendYear(token, count);
      break;
    case 'G':  // era names do not exist in the Gregorian calendar
      break;
    case 'M':
      AppendMonth(count);
      break;
    case 'D':
      AppendDay(count, state.Level);
      break;
    case 'H':
      AppendHour(f, end, count, state);
      break;
    case 'N':
    case 'S':
    case 'Z':
      AppendTimeField(token, count);
      break;
    case 'T':
      Append(count == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, state.Level + 1);
      break;
    case 'C':
      AppendShortDateTime(state.Level);
      break;
    default:
      FOut.append(f.substr(pos, count));
  }
  return end;
}

size_t DtFormatter::AppendOther(std::string_view f, size_t pos) {
  char c = f[pos];
  if (c == '/' || c == ':') {
    char separator = c == '/' ? FSettings.DateSeparator : FSettings.TimeSeparator;
    if (separator != '\0') FOut += separator;
    return pos + 1;
  }
  if (c == '\'' || c == '"') {
    size_t close = f.find(c, pos + 1);
    if (close == std::string_view::npos) close = f.size();
    FOut.append(f.substr(pos + 1, close - pos - 1));
    return close < f.size() ? close + 1 : close;
  }
  FOut += c;
  return pos + 1;
}

size_t DtFormatter::AppendAmPm(std::string_view f, size_t pos, DtLevelState& state) {
  if (DtWordAt(f, pos, "am/pm")) {
    NeedTime();
    FOut.append(f.substr(FHour >= 12 ? pos + 3 : pos, 2));  // in the case the format used
    state.Use12Hour = true;
    return pos + 5;
  }
  if (DtWordAt(f, pos, "a/p")) {
    NeedTime();
    FOut += f[FHour >= 12 ? pos + 2 : pos];
    state.Use12Hour = true;
    return pos + 3;
  }
  if (DtWordAt(f, pos, "ampm")) {
    NeedTime();
    FOut += FHour < 12 ? FSettings.TimeAMString : FSettings.TimePMString;
    state.Use12Hour = true;
    return pos + 4;
  }
  FOut += f[pos];
  return pos + 1;
}

// An hour is in 12-hour form when the next a/p marker (before another hour and outside
// quotes) is one of the am/pm forms.
void DtFormatter::AppendHour(std::string_view f, size_t next, int count, DtLevelState& state) {
  bool quoted = false;
  for (size_t p = next; p < f.size(); ++p) {
    char c = f[p];
    if ((c == 'a' || c == 'A') && !quoted) {
      if (DtWordAt(f, p, "am/pm") || DtWordAt(f, p, "a/p") || DtWordAt(f, p, "ampm"))
        state.Use12Hour = true;
      break;
    }
    if (c == 'h' || c == 'H') break;
    if (c == '\'' || c == '"') quoted = !quoted;
  }
  NeedTime();
  int hour = FHour;
  if (state.Use12Hour) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
  AppendNumber(hour, count < 2 ? count : 2);
}

void DtFormatter::AppendDay(int count, int level) {
  if (count <= 2) {
    NeedDate();
    AppendNumber(FDay, count);
  } else if (count <= 4) {
    const auto& names = count == 3 ? FSettings.ShortDayNames : FSettings.LongDayNames;
    FOut += names[DayOfWeek(FValue) - 1];
  } else {
    Append(count == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, level + 1);
  }
}

// y and yy give two digits, more give four; e/ee/eee are the calendar's year in the same
// widths, except that a single e drops the leading zero.
void DtFormatter::AppendYear(char token, int count) {
  NeedDate();
  int digits = count > 2 ? 4 : token == 'E' ? count : 2;
  AppendNumber(count <= 2 ? FYear % 100 : FYear, digits);
}

void DtFormatter::AppendTimeField(char token, int count) {
  NeedTime();
  int value = token == 'N' ? FMin : token == 'S' ? FSec : FMSec;
  int maxDigits = token == 'Z' ? 3 : 2;
  AppendNumber(value, count < maxDigits ? count : maxDigits);
}

// The short date, and the long time unless the time is midnight (milliseconds do not count).
void DtFormatter::AppendShortDateTime(int level) {
  Append(FSettings.ShortDateFormat, level + 1);
  NeedTime();
  if (FHour != 0 || FMin != 0 || FSec != 0) {
    FOut += ' ';
    Append(FSettings.LongTimeFormat, level + 1);
  }
}

void DtFormatter::AppendMonth(int count) {
  NeedDate();
  if (count <= 2)
    AppendNumber(FMonth, count);
  else
    FOut += (count == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames)[FMonth - 1];
}

void DtFormatter::AppendNumber(int value, int digits) {
  char buffer[12];
  int n = 0;
  do {
    buffer[n++] = char('0' + value % 10);
    value /= 10;
  } while (value > 0);
  while (n < digits) buffer[n++] = '0';
  while (n > 0) FOut += buffer[--n];
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value,
                           const TFormatSettings& settings) {
  return DtFormatter(value, settings).Run(format);
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}

// The date alone when the time is midnight, as the platform wrote it.
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}

// ---- Parsing ----

namespace {

enum class DtOrder { MDY, DMY, YMD };

DtOrder DtDateOrder(std::string_view shortDateFormat) {
  for (char c : shortDateFormat) {
    switch (c & 0xDF) {
      case 'E':
      case 'Y':
        return DtOrder::YMD;
      case 'M':
        return DtOrder::MDY;
      case 'D':
        return DtOrder::DMY;
    }
  }
  return DtOrder::MDY;
}

// Two-digit years fall within the settings' window around the clock's year.
int DtWindowYear(int year, int window) {
  int current, month, day;
  DecodeDate(Now(), current, month, day);
  int base = current - window;
  year += base / 100 * 100;
  if (window > 0 && year < base) year += 100;
  return year;
}

// The platform's lenient scanner: blanks may stand before every part, numbers stop at four
// digits, and markers compare ignoring case.
class DtScanner {
public:
  DtScanner(std::string_view text, const TFormatSettings& settings)
      : FText(text), FSettings(settings) {}

  bool AtEnd() const { return FPos >= FText.size(); }
  bool ScanDate(TDateTime& result);
  bool ScanTime(TDateTime& result);

private:
  std::string_view FText;
  const TFormatSettings& FSettings;
  size_t FPos = 0;

  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] == ' ') ++FPos;
  }
  bool ScanChar(char c) {
    SkipBlanks();
    if (FPos >= FText.size() || FText[FPos] != c) return false;
    ++FPos;
    return true;
  }
  bool ScanWord(std::string_view word);
  bool ScanNumber(int& value, int& digits);
  int ScanMarker();
};

bool DtScanner::ScanWord(std::string_view word) {
  SkipBlanks();
  if (word.empty() || FText.size() - FPos < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    char a = FText[FPos + i], b = word[i];
    if (a >= 'a' && a <= 'z') a = char(a - 32);
    if (b >= 'a' && b <= 'z') b = char(b - 32);
    if (a != b) return false;
  }
  FPos += word.size();
  return true;
}

bool DtScanner::ScanNumber(int& value, int& digits) {
  SkipBlanks();
  size_t start = FPos;
  value = 0;
  while (FPos < FText.size() && FText[FPos] >= '0' && FText[FPos] <= '9' && value < 1000)
    value = value * 10 + (FText[FPos++] - '0');
  digits = int(FPos - start);
  return digits > 0;
}

// 0 for a morning marker, 12 for an afternoon one, -1 for none.
int DtScanner::ScanMarker() {
  if (ScanWord(FSettings.TimeAMString) || ScanWord("AM")) return 0;
  if (ScanWord(FSettings.TimePMString) || ScanWord("PM")) return 12;
  return -1;
}

bool DtScanner::ScanDate(TDateTime& result) {
  int n1, l1, n2, l2, n3, l3;
  char sep = FSettings.DateSeparator;
  if (!ScanNumber(n1, l1) || !ScanChar(sep) || !ScanNumber(n2, l2)) return false;
  DtOrder order = DtDateOrder(FSettings.ShortDateFormat);
  int year, month, day;
  if (ScanChar(sep)) {
    if (!ScanNumber(n3, l3)) return false;
    bool ymd = order == DtOrder::YMD;
    year = ymd ? n1 : n3;
    month = order == DtOrder::MDY ? n1 : n2;
    day = ymd ? n3 : order == DtOrder::MDY ? n2 : n1;
    if ((ymd ? l1 : l3) <= 2) year = DtWindowYear(year, FSettings.TwoDigitYearCenturyWindow);
  } else {
    // Month before day unless the format puts the day first (the platform read "03-05" as
    // day 3 of month 5 under a year-first format).
    int unused;
    DecodeDate(Now(), year, unused, unused);
    month = order == DtOrder::DMY ? n2 : n1;
    day = order == DtOrder::DMY ? n1 : n2;
  }
  SkipBlanks();
  return TryEncodeDate(year, month, day, result);
}

bool DtScanner::ScanTime(TDateTime& result) {
  int base = ScanMarker();
  int hour, min = 0, sec = 0, msec = 0, digits;
  if (!ScanNumber(hour, digits)) return false;
  if (ScanChar(FSettings.TimeSeparator)) {
    if (!ScanNumber(min, digits)) return false;
    if (ScanChar(FSettings.TimeSeparator)) {
      if (!ScanNumber(sec, digits)) return false;
      if (ScanChar(FSettings.DecimalSeparator) && !ScanNumber(msec, digits)) return false;
    }
  }
  if (base < 0) base = ScanMarker();
  if (base >= 0) {
    if (hour == 0 || hour > 12) return false;
    hour = hour % 12 + base;
  }
  SkipBlanks();
  return TryEncodeTime(hour, min, sec, msec, result);
}

bool DtTryStrToTime(std::string_view text, TDateTime& result, const TFormatSettings& settings) {
  DtScanner scanner(text, settings);
  return scanner.ScanTime(result) && scanner.AtEnd();
}

[[noreturn]] void DtRaiseConvert(const char* message, std::string_view text) {
  throw EConvertError(Format(message, {text}));
}

}  // namespace

bool TryStrToDate(std::string_view text, TDateTime& result, const TFormatSettings& settings) {
  DtScanner scanner(text, settings);
  return scanner.ScanDate(result) && scanner.AtEnd();
}

// Text after the time is refused (the platform ignored it), so that "01/02/2020 10:00 xyz"
// is no date and time.
bool TryStrToDateTime(std::string_view text, TDateTime& result, const TFormatSettings& settings) {
  DtScanner scanner(text, settings);
  TDateTime date, time = 0;
  if (scanner.ScanDate(date) && (scanner.AtEnd() || (scanner.ScanTime(time) && scanner.AtEnd()))) {
    result = date < 0 ? date - time : date + time;
    return true;
  }
  return DtTryStrToTime(text, result, settings);
}

TDateTime StrToDate(std::string_view text, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToDate(text, result, settings)) DtRaiseConvert(rtltext::InvalidDate, text);
  return result;
}

TDateTime StrToTime(std::string_view text, const TFormatSettings& settings) {
  TDateTime result;
  if (!DtTryStrToTime(text, result, settings)) DtRaiseConvert(rtltext::InvalidTime, text);
  return result;
}

TDateTime StrToDateTime(std::string_view text, const TFormatSettings& settings) {
  TDateTime result;
  if (!TryStrToDateTime(text, result, settings)) DtRaiseConvert(rtltext::InvalidDateTime, text);
  return result;
}

bool TryYYYYMMDDToDate(std::string_view text, TDateTime& result) {
  if (text.size() != 8) return false;
  int parts[3] = {0, 0, 0};
  for (size_t i = 0; i < 8; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return false;
    int& part = parts[i < 4 ? 0 : i < 6 ? 1 : 2];
    part = part * 10 + (c - '0');
  }
  return TryEncodeDate(parts[0], parts[1], parts[2], result);
}

std::string DateToYYYYMMDD(TDateTime value) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  int number = year * 10000 + month * 100 + day;
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, number /= 10) text[size_t(i)] = char('0' + number % 10);
  return text;
}
