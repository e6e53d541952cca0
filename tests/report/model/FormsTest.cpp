// The report model's forms without a display: the progress counts and cancels with no window,
// and the inherit-error question takes the UI service's answer.
#include <gtest/gtest.h>

#include "report/model/vdxForms.h"
#include "support/UiDouble.h"

using namespace report;

namespace {

TEST(FormsTest, ProgressTicksAndCancelsWithoutAWindow) {
  TvdxProgress progress;
  EXPECT_EQ(progress.Window(), nullptr);
  progress.Execute(2, "Exporting page 1", true, false);
  EXPECT_FALSE(progress.ShowProgress());
  for (int i = 0; i < 4; ++i) progress.Tick();
  EXPECT_EQ(progress.Position(), 2);
  progress.SetMessage("Exporting page 2");
  EXPECT_EQ(progress.Message(), "Exporting page 2");
  progress.Cancel();
  EXPECT_TRUE(progress.Terminated());
  progress.Execute(2, "", true, true);
  EXPECT_FALSE(progress.Terminated());
  EXPECT_EQ(progress.Position(), 0);
}

TEST(FormsTest, InheritErrorWithoutADisplayIsAskedThroughTheUiService) {
  struct TCase {
    TModalResult Answer;
    TvdxInheritChoice Choice;
  } cases[] = {{mrOk, TvdxInheritChoice::DeleteDuplicates}, {mrCancel, TvdxInheritChoice::Cancel}};
  for (const TCase& c : cases) {
    TScriptedUiService ui;
    ui.Answers.push_back({c.Answer, ""});
    EXPECT_EQ(VdxForms().AskInheritError(nullptr), c.Choice);
    ASSERT_EQ(ui.Calls.size(), 1u);
    EXPECT_EQ(ui.Calls[0].Caption, "Inherit error");
  }
  EXPECT_EQ(HeadlessAnswer(mbOKCancel, TQuestionRisk::Deletes), mrCancel);
}

}  // namespace
