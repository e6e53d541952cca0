// Calendar arithmetic, formatting and parsing of TDateTime, with a fixed clock so that
// two-digit years and partial dates do not depend on the day the tests run.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "support/RaisedMessage.h"

namespace {

// 2024-03-05 (a Tuesday) 14:07:09.045.
const TDateTime kDtTuesday = EncodeDate(2024, 3, 5) + EncodeTime(14, 7, 9, 45);

class DateTimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    SetClock([] { return kDtTuesday; });
  }
  void TearDown() override { SetClock({}); }

  TFormatSettings br;  // the Brazilian defaults
};

TEST_F(DateTimeTest, EveryDayFromYearOneToNineThousandNineHundredNinetyNineRoundTrips) {
  int year = 1, month = 1, day = 1;
  for (int n = -693593; n <= 2958465; ++n) {
    int y, m, d;
    DecodeDate(n, y, m, d);
    ASSERT_EQ(y * 10000 + m * 100 + d, year * 10000 + month * 100 + day) << "day " << n;
    ASSERT_EQ(EncodeDate(y, m, d), n);
    if (++day > DaysInAMonth(year, month)) {
      day = 1;
      if (++month > 12) {
        month = 1;
        ++year;
      }
    }
  }
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(2000, 2, 29), 36585);
}

TEST_F(DateTimeTest, LeapYearsAndMonthLengths) {
  struct Case {
    int year;
    bool leap;
  } cases[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(DaysInAMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
  }
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeDate(2023, 2, 29); }),
            "Invalid argument to date encode");
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeDate(0, 1, 1); }),
            "Invalid argument to date encode");
  EXPECT_EQ(MessageOf<EConvertError>([] { EncodeTime(24, 0, 0, 0); }),
            "Invalid argument to time encode");
}

TEST_F(DateTimeTest, NegativeValuesKeepTheTimeAsAPositiveFraction) {
  // -1.25 is 1899-12-29 06:00, not 18:00 of the day before.
  int y, m, d, h, n, s, z;
  DecodeDate(-1.25, y, m, d);
  DecodeTime(-1.25, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h * 100 + n, 600);
  EXPECT_EQ(StrToDateTime("29/12/1899 06:00", br), -1.25);
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", -700.75, br), "29/01/1898 18:00");
  EXPECT_EQ(DayOfWeek(-1.25), 6);  // Friday
  EXPECT_EQ(DayOfWeek(0), 7);      // Saturday
  EXPECT_EQ(DayOfWeek(kDtTuesday), 3);
}

TEST_F(DateTimeTest, TimeIsRoundedToTheMillisecondBeforeDecoding) {
  struct Case {
    TDateTime value;
    const char* text;
  } cases[] = {
      {EncodeTime(10, 0, 0, 0), "30/12/1899 10:00:00.000"},
      {EncodeTime(23, 59, 59, 999), "30/12/1899 23:59:59.999"},
      {1.0 - 1e-12, "31/12/1899 00:00:00.000"},   // no 60 seconds or 1000 ms
      {-2.0 + 1e-12, "30/12/1899 00:00:00.000"},  // the next day of a negative date is day 0
      {EncodeTime(0, 0, 0, 1) * 3, "30/12/1899 00:00:00.003"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", c.value, br), c.text) << c.text;
}

TEST_F(DateTimeTest, ValuesOutsideTheCalendarAreErrors) {
  const double values[] = {1e100, -1e100, 2958466.0, -693594.0, NAN, INFINITY};
  for (double value : values) {
    int y, m, d;
    EXPECT_THROW(DecodeDate(value, y, m, d), EConvertError) << value;
    EXPECT_THROW(FormatDateTime("hh", value, br), EConvertError) << value;
  }
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", 2958465.5, br), "31/12/9999");
}

TEST_F(DateTimeTest, IncMonthClampsTheDayAndKeepsTheTime) {
  struct Case {
    TDateTime from;
    int months;
    const char* text;
  } cases[] = {
      {EncodeDate(2024, 1, 31) + 0.5, 1, "29/02/2024 12:00"},
      {EncodeDate(2023, 1, 31), 1, "28/02/2023 00:00"},
      {EncodeDate(2024, 1, 31), -2, "30/11/2023 00:00"},
      {EncodeDate(2024, 12, 15), 1, "15/01/2025 00:00"},
      {EncodeDate(2024, 3, 31), -25, "28/02/2022 00:00"},
      {-1.25, 1, "29/01/1900 06:00"},
      {-1.25, -1, "29/11/1899 06:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", IncMonth(c.from, c.months), br), c.text) << c.text;
  EXPECT_EQ(MessageOf<EConvertError>([] { IncMonth(EncodeDate(9999, 12, 1), 1); }),
            "Invalid argument to date encode");
  EXPECT_THROW(IncMonth(0, INT32_MIN), EConvertError);
}

TEST_F(DateTimeTest, FormatDateTimeSpecifiers) {
  struct Case {
    const char* format;
    const char* text;
  } cases[] = {
      {"dd/mm/yyyy hh:nn", "05/03/2024 14:07"},
      {"d/m/yy", "5/3/24"},
      {"ddd, dddd",
       "ter, ter\xE7"
       "a-feira"},
      {"mmm mmmm", "mar mar\xE7o"},
      {"ddddd", "05/03/2024"},
      {"dddddd",
       "ter\xE7"
       "a-feira, 5 de mar\xE7o de 2024"},
      {"hh:mm", "14:07"},  // m right after h is minutes
      {"h:m:s", "14:7:9"},
      {"mm/yyyy hh'h'mm", "03/2024 14h07"},
      {"hh:nn:ss.zzz z", "14:07:09.045 45"},
      {"h:nn am/pm", "2:07 pm"},
      {"hh AM/PM", "02 PM"},
      {"h a/p", "2 p"},
      {"h 'am/pm'", "14 am/pm"},  // quoted markers do not switch to 12 hours
      {"'dia' d \"de\" mmmm", "dia 5 de mar\xE7o"},
      {"'unterminated", "unterminated"},
      {"t | tt", "14:07 | 14:07:09"},
      {"c", "05/03/2024 14:07:09"},
      {"", "05/03/2024 14:07:09"},
      {"yyyy eee ee e[gg]", "2024 2024 24 24[]"},
      {"x#b!", "x#b!"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(FormatDateTime(c.format, kDtTuesday, br), c.text) << c.format;
}

TEST_F(DateTimeTest, FormatDateTimeUsesTheSettings) {
  TFormatSettings s = br;
  s.DateSeparator = '-';
  s.TimeSeparator = '.';
  s.TimeAMString = "AM";
  s.TimePMString = "PM";
  s.ShortDateFormat = "yyyy/mm/dd ddddd";  // naming itself must not loop
  EXPECT_EQ(FormatDateTime("dd/mm hh:nn", kDtTuesday, s), "05-03 14.07");
  EXPECT_EQ(FormatDateTime("h ampm", kDtTuesday, s), "2 PM");
  EXPECT_EQ(FormatDateTime("h ampm", EncodeTime(0, 30, 0, 0), s), "12 AM");
  EXPECT_EQ(FormatDateTime("h a/p", EncodeTime(12, 30, 0, 0), s), "12 p");
  EXPECT_EQ(FormatDateTime("ddddd", kDtTuesday, s), "2024-03-05 ");
  EXPECT_EQ(DateToStr(kDtTuesday, br), "05/03/2024");
  EXPECT_EQ(TimeToStr(kDtTuesday, br), "14:07:09");
  EXPECT_EQ(DateTimeToStr(kDtTuesday, br), "05/03/2024 14:07:09");
  EXPECT_EQ(DateTimeToStr(EncodeDate(2024, 3, 5), br), "05/03/2024");
}

TEST_F(DateTimeTest, StrToDateReadsTheShortDateOrder) {
  TFormatSettings mdy = br;
  mdy.ShortDateFormat = "m/d/yyyy";
  TFormatSettings ymd = br;
  ymd.ShortDateFormat = "yyyy-mm-dd";
  ymd.DateSeparator = '-';
  struct Case {
    const char* text;
    const TFormatSettings& settings;
    TDateTime expected;
  } cases[] = {
      {"05/03/2024", br, EncodeDate(2024, 3, 5)},
      {" 5 / 3 / 2024 ", br, EncodeDate(2024, 3, 5)},
      {"5/3", br, EncodeDate(2024, 3, 5)},       // the clock's year
      {"05/03/30", br, EncodeDate(2030, 3, 5)},  // within 50 years of 2024
      {"05/03/74", br, EncodeDate(1974, 3, 5)},
      {"05/03/0030", br, EncodeDate(30, 3, 5)},  // four digits are taken as written
      {"3/5/2024", mdy, EncodeDate(2024, 3, 5)},
      {"2024-03-05", ymd, EncodeDate(2024, 3, 5)},
      {"03-05", ymd, EncodeDate(2024, 3, 5)},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToDate(c.text, c.settings), c.expected) << c.text;
}

TEST_F(DateTimeTest, MalformedTextsRaiseTheConvertErrors) {
  struct Case {
    TDateTime (*parse)(std::string_view, const TFormatSettings&);
    const char* text;
    const char* message;
  } cases[] = {
      {StrToDate, "", "'' is not a valid date"},
      {StrToDate, "31/02/2024", "'31/02/2024' is not a valid date"},
      {StrToDate, "05-03-2024", "'05-03-2024' is not a valid date"},
      {StrToDate, "05/03/2024x", "'05/03/2024x' is not a valid date"},
      {StrToDate, "05/03/20245", "'05/03/20245' is not a valid date"},
      {StrToDate, "1/2/3/4", "'1/2/3/4' is not a valid date"},
      {StrToTime, "25:00", "'25:00' is not a valid time"},
      {StrToTime, "13:00 PM", "'13:00 PM' is not a valid time"},
      {StrToTime, "10:00:00,1000", "'10:00:00,1000' is not a valid time"},
      {StrToDateTime, "05/03/2024 14:07 x", "'05/03/2024 14:07 x' is not a valid date and time"},
      {StrToDateTime, "amanh\xE3", "'amanh\xE3' is not a valid date and time"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MessageOf<EConvertError>([&] { c.parse(c.text, br); }), c.message) << c.text;
  }
}

TEST_F(DateTimeTest, StrToTimeAndDateTimeAcceptThePlatformForms) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      {"14:07", "30/12/1899 14:07:00.000"},
      {"2:07 PM", "30/12/1899 14:07:00.000"},
      {"am 12:30", "30/12/1899 00:30:00.000"},
      {"14:07:09,045", "30/12/1899 14:07:09.045"},
      {"05/03/2024 14:07:09", "05/03/2024 14:07:09.000"},
      {"05/03/2024", "05/03/2024 00:00:00.000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn:ss.zzz", StrToDateTime(c.text, br), br), c.shown)
        << c.text;
  }
  TDateTime parsed;
  EXPECT_TRUE(TryStrToDate("29/02/2024", parsed, br));
  EXPECT_FALSE(TryStrToDate("29/02/2023", parsed, br));
}

TEST_F(DateTimeTest, YyyymmddDigits) {
  struct Case {
    const char* text;
    bool ok;
    TDateTime expected;
  } cases[] = {
      {"20240305", true, EncodeDate(2024, 3, 5)},
      {"00010101", true, EncodeDate(1, 1, 1)},
      {"20240230", false, 0},
      {"2024030a", false, 0},
      {"2024-3-5", false, 0},
      {"2024035", false, 0},
      {"", false, 0},
      {"        ", false, 0},
      {"00000000", false, 0},
      {"202403051", false, 0},
  };
  for (const Case& c : cases) {
    TDateTime result = -1;
    EXPECT_EQ(TryYYYYMMDDToDate(c.text, result), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(result, c.expected) << c.text;
    }
  }
  EXPECT_EQ(DateToYYYYMMDD(kDtTuesday), "20240305");
  EXPECT_EQ(DateToYYYYMMDD(EncodeDate(5, 1, 2)), "00050102");
}

TEST_F(DateTimeTest, TheClockCanBeFixedAndRestored) {
  EXPECT_EQ(Now(), kDtTuesday);
  EXPECT_EQ(Date(), EncodeDate(2024, 3, 5));
  EXPECT_NEAR(Time(), EncodeTime(14, 7, 9, 45), 1e-9);
  SetClock({});
  EXPECT_GT(Now(), EncodeDate(2024, 1, 1));
  EXPECT_EQ(Date(), std::trunc(Now()));
}

}  // namespace
