// The progress as a model its window follows, and the default forms: no window, and the two
// questions asked through the UI service, whose answers without a user lose nothing (Cancel).
#include "report/model/vdxForms.h"

#include <algorithm>
#include <utility>

#include "platform/ui/UiService.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

TvdxForms*& InstalledForms() {
  static TvdxForms* forms = nullptr;
  return forms;
}

}  // namespace

std::unique_ptr<TvdxProgressWindow> TvdxForms::NewProgressWindow(TvdxProgress&) { return nullptr; }

bool TvdxForms::AskPassword(TComponent* owner, std::string& password) {
  return UiService().InputQuery(owner, GetResourceText(5000), GetResourceText(5001), password);
}

TvdxInheritChoice TvdxForms::AskInheritError(TComponent* owner) {
  const TModalResult answer =
      UiService().MessageDlg(owner, GetResourceText(6000), GetResourceText(6001), mtConfirmation,
                             mbOKCancel, TQuestionRisk::Deletes);
  return answer == mrOk ? TvdxInheritChoice::DeleteDuplicates : TvdxInheritChoice::Cancel;
}

TvdxForms& VdxForms() {
  static TvdxForms defaults;
  return InstalledForms() ? *InstalledForms() : defaults;
}

TvdxForms* SetVdxForms(TvdxForms* forms) { return std::exchange(InstalledForms(), forms); }

TvdxProgress::TvdxProgress() { FWindow = VdxForms().NewProgressWindow(*this); }

TvdxProgress::~TvdxProgress() = default;

void TvdxProgress::Execute(int maxValue, std::string_view message, bool showCancel,
                           bool showProgress) {
  FTerminated = false;
  FShowCancel = showCancel;
  FShowProgress = showProgress;
  FMax = std::max(maxValue, 0);
  FPosition = 0;
  FMessage = message;
  if (FWindow) FWindow->Execute();
}

void TvdxProgress::Tick() {
  if (FPosition >= 0 && FPosition < FMax) SetPosition(FPosition + 1);
}

void TvdxProgress::SetPosition(int value) {
  FPosition = std::clamp(value, 0, FMax);
  if (FWindow) FWindow->PositionChanged();
}

void TvdxProgress::SetMessage(std::string_view text) {
  FMessage = text;
  if (FWindow) FWindow->MessageChanged();
}

void TvdxProgress::Cancel() {
  FTerminated = true;
  if (FWindow) FWindow->Close();
}

}  // namespace report
