// Option objects: silent mode as a Boolean, what Clear resets and keeps, Assign between
// options, and the template password, which never waits for an answer without a user.
#include <gtest/gtest.h>

#include "report/model/vdxReport.h"
#include "support/RaisedMessage.h"
#include "support/UiDouble.h"

namespace {

TEST(OptionsTest, SilentModeIsTheBooleanViewOfTheNewMode) {
  TvdxEngineOptions options;
  options.SetSilentMode(true);
  EXPECT_EQ(options.NewSilentMode, simSilent);
  options.NewSilentMode = simReThrow;
  EXPECT_FALSE(options.SilentMode());
  options.SetSilentMode(false);
  EXPECT_EQ(options.NewSilentMode, simMessageBoxes);
}

TEST(OptionsTest, ClearResetsSomeOptionsAndKeepsOthers) {
  TvdxPrintOptions print;
  EXPECT_EQ(print.Printer, "Default");
  print.Printer = "Laser";
  print.Copies = 3;
  print.SwapPageSize = true;
  print.Clear();
  EXPECT_EQ(print.Printer, "Default");
  EXPECT_EQ(print.Copies, 1);
  EXPECT_TRUE(print.SwapPageSize);

  TvdxPreviewOptions preview;
  preview.Zoom = 2;
  preview.Modal = false;
  preview.Buttons = TvdxPreviewButtons{pbPrint};
  preview.OutlineWidth = 300;
  preview.Clear();
  EXPECT_EQ(preview.Zoom, 2);
  EXPECT_FALSE(preview.Modal);
  EXPECT_EQ(preview.Buttons, TvdxPreviewButtons{pbPrint});
  EXPECT_EQ(preview.OutlineWidth, 120);
  EXPECT_EQ(TvdxPreviewOptions().Buttons.Mask(), 0x0FFFu);

  TvdxEngineOptions engine;
  engine.DoublePass = true;
  engine.MaxMemSize = 40;
  engine.Clear();
  EXPECT_FALSE(engine.DoublePass);
  EXPECT_EQ(engine.MaxMemSize, 40);
}

TEST(OptionsTest, AssignCopiesStoredOptionsOnlyFromItsOwnClass) {
  TvdxEngineOptions engine, other;
  other.MaxMemSize = 64;
  other.ThreadSafe = true;
  engine.Assign(&other);
  EXPECT_EQ(engine.MaxMemSize, 64);
  EXPECT_FALSE(engine.ThreadSafe);
  TvdxPrintOptions print;
  engine.Assign(&print);
  EXPECT_EQ(engine.MaxMemSize, 64);

  TvdxReportOptions report, source;
  source.Author = "Ana";
  source.Description()->Add("Notas fiscais");
  source.PresetPassword = "preset";
  report.Assign(&source);
  EXPECT_EQ(report.Author, "Ana");
  EXPECT_EQ(report.Description()->Text(), "Notas fiscais\r\n");
  EXPECT_EQ(report.PresetPassword, "");
}

TEST(OptionsTest, PasswordCheckNeverWaitsForAnAnswer) {
  struct TCase {
    const char* Label;
    const char* Password;
    const char* Preset;
    bool Scripted;
    TModalResult Answer;
    const char* Typed;
    bool Opens;
    bool Asked;
  } cases[] = {
      {"no password", "", "", true, mrOk, "", true, false},
      {"preset equal", "s3cret", "s3cret", true, mrOk, "", true, false},
      {"typed equal", "s3cret", "", true, mrOk, "s3cret", true, true},
      {"typed other case", "s3cret", "", true, mrOk, "S3CRET", false, true},
      {"cancelled", "s3cret", "", true, mrCancel, "s3cret", false, true},
      {"preset other", "s3cret", "other", true, mrOk, "s3cret", true, true},
      {"headless", "s3cret", "", false, mrOk, "", false, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TvdxReport report(nullptr);
    report.EngineOptions()->NewSilentMode = simSilent;
    TvdxReportOptions& options = *report.ReportOptions();
    options.Password = c.Password;
    options.PresetPassword = c.Preset;
    bool opens = false;
    if (c.Scripted) {
      TScriptedUiService ui;
      ui.Answers.push_back({c.Answer, c.Typed});
      opens = options.CheckPassword();
      EXPECT_EQ(ui.Calls.size(), c.Asked ? 1u : 0u);
      if (c.Asked) {
        EXPECT_EQ(ui.Calls[0].Caption, "Password");
      }
    } else {
      opens = options.CheckPassword();
    }
    EXPECT_EQ(opens, c.Opens);
    EXPECT_EQ(report.Errors()->Text(), c.Opens ? "" : "Invalid password\r\n");
  }
}

TEST(OptionsTest, ReportedErrorsFollowTheSilentMode) {
  TvdxReport report(nullptr);
  report.Errors()->Add("Missing dataset");
  report.EngineOptions()->NewSilentMode = simReThrow;
  EXPECT_EQ(MessageOf<Exception>([&] { report.ShowErrors(); }),
            "The following error(s) have occured:\r\nMissing dataset\r\n");
  report.EngineOptions()->NewSilentMode = simMessageBoxes;
  TScriptedUiService ui;
  ui.Answers.push_back({mrOk, ""});
  report.ShowErrors();
  ASSERT_EQ(ui.Calls.size(), 1u);
  EXPECT_EQ(ui.Calls[0].Caption, "Error");
}

}  // namespace
