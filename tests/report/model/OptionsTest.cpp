// Option objects: silent mode as a Boolean, what Clear resets and keeps, Assign between
// options, the template password, which never waits for an answer without a user, and the
// connection names looked up in the registry's files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "report/model/vdxReport.h"
#include "support/RaisedMessage.h"
#include "support/UiDouble.h"

using namespace report;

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

namespace {

// Points the Windows folder and the user's configuration folder at fresh folders for one test.
class TRegistryFolders {
public:
  TRegistryFolders()
      : FBase(std::filesystem::path(GetTempDir()) / ("vdx-registry-" + std::to_string(getpid()))) {
    std::filesystem::create_directories(FBase / "etc");
    std::filesystem::create_directories(FBase / "config" / "quelvimo");
    Set("QUELVIMO_WINDOWS_DIR", FBase / "etc", FSavedWindows);
    Set("XDG_CONFIG_HOME", FBase / "config", FSavedConfig);
  }
  ~TRegistryFolders() {
    Restore("QUELVIMO_WINDOWS_DIR", FSavedWindows);
    Restore("XDG_CONFIG_HOME", FSavedConfig);
    std::filesystem::remove_all(FBase);
  }

private:
  static void Set(const char* name, const std::filesystem::path& value, std::string& saved) {
    const char* old = std::getenv(name);
    saved = old ? old : "";
    setenv(name, value.c_str(), 1);
  }
  static void Restore(const char* name, const std::string& saved) {
    if (saved.empty())
      unsetenv(name);
    else
      setenv(name, saved.c_str(), 1);
  }
  std::filesystem::path FBase;
  std::string FSavedWindows;
  std::string FSavedConfig;
};

TEST(OptionsTest, ConnectionNamesAreLookedUpOnTheMachineThenForTheUser) {
  const TRegistryFolders folders;
  const char* const section = "Software\\Vendarolixco\\Connections";
  TIniFile machine(MachineRegistryFile());
  machine.WriteString(section, "Sales", "DSN=sales;UID=ana");
  machine.WriteString(section, "Both", "machine");
  TIniFile user(UserRegistryFile());
  user.WriteString(section, "Both", "user");
  user.WriteString(section, "Mine", "DSN=mine");

  TvdxReport report(nullptr);
  TvdxReportOptions& options = *report.ReportOptions();
  options.SetConnectionName("Sales");
  EXPECT_EQ(options.ConnectionName(), "Sales");
  std::vector<std::string> handed;
  report.OnSetConnection = [&](const std::string& text) { handed.push_back(text); };
  for (const char* name : {"sales", "Both", "Mine", "Nobody", ""}) {
    options.SetConnectionName(name);
    EXPECT_EQ(options.ConnectionName(), name);
  }
  EXPECT_EQ(handed, (std::vector<std::string>{"DSN=sales;UID=ana", "machine", "DSN=mine"}));
  options.Clear();
  EXPECT_EQ(options.ConnectionName(), "");
  EXPECT_EQ(handed.size(), 3u);
}

}  // namespace
