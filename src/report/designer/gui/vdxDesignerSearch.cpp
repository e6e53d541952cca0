// The designer window's find and replace. The texts are compared as the memos hold them (UTF-16)
// on a page and as ANSI text in the code editor, which holds the script so.
#include "report/designer/gui/vdxDesignerSearch.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/ui/UiService.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/vdxDesgnCommands.h"
#include "report/engine/gui/vdxSearchDialog.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

std::string Res(const char* name) { return GlobalResources().Get(name); }

}  // namespace

void TvdxDesignerSearch::Find(bool replace) {
  TvdxSearchDialog dialog(&FForm);
  dialog.ReplacePanel->setVisible(replace);
  dialog.TopCB->setEnabled(!FForm.Page);
  if (!dialog.Execute()) return;
  FText = dialog.TextE->text().toStdU16String();
  FReplacement = dialog.ReplaceE->text().toStdU16String();
  FMatchCase = dialog.CaseCB->isChecked();
  FReplaceMode = replace;
  FAll = false;
  FStart = 0;
  if (!FForm.Page && !dialog.TopCB->isChecked()) FStart = FForm.CodeMemo->Model().GetCaretOffset();
  FForm.FindAction("FindNextCmd")->setEnabled(true);
  FindAgain();
}

void TvdxDesignerSearch::FindAgain() {
  if (FText.empty()) return;
  FCancelled = false;
  bool found = false;
  while (SearchOnce()) {
    found = true;
    if (!FAll || FCancelled) break;
  }
  if (FReplaced) {
    FReplaced = false;
    FForm.SetModified(true);
  }
  if (!found)
    UiService().MessageDlg(nullptr, Res("mbInfo"),
                           Format(Res("dsTextNotFound"), {WideToAnsi(FText)}), mtInformation,
                           {mbOK});
}

bool TvdxDesignerSearch::SearchOnce() {
  if (!FForm.Page) {
    TvdxSyntaxMemo& editor = *FForm.CodeMemo;
    const std::string text = WideToAnsi(FText);
    int position = FStart;
    if (!editor.Model().SearchText(text, FMatchCase, position)) return false;
    if (FReplaceMode && ConfirmReplace()) {
      const std::string replacement = WideToAnsi(FReplacement);
      editor.Model().SetSelText(replacement);
      // The next search starts after the replacement, never inside it.
      position += int(replacement.size()) - int(text.size());
      FReplaced = true;
    }
    FStart = position;
    editor.update();
    return true;
  }
  const int index = FindMemo(FForm.Objects, FStart, FText, FMatchCase);
  if (index < 0) return false;
  FStart = index + 1;
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(FForm.Objects[size_t(index)]);
  FForm.SelectionList.assign(1, memo);
  FForm.SelectionChanged(nullptr);
  FForm.Workspace->Repaint();
  if (FReplaceMode && ConfirmReplace()) {
    memo->SetText(ReplaceEveryOccurrence(memo->GetText(), FText, FReplacement, FMatchCase));
    FReplaced = true;
    FForm.Workspace->Repaint();
  }
  return true;
}

bool TvdxDesignerSearch::ConfirmReplace() {
  if (FAll) return true;
  const TModalResult answer = UiService().MessageDlg(
      nullptr, Res("mbConfirm"), Format(Res("dsReplace"), {WideToAnsi(FText)}), mtConfirmation,
      {mbYes, mbNo, mbCancel, mbAll});
  FAll = answer == mrAll;
  FCancelled = answer == mrCancel;
  return answer == mrYes || answer == mrAll;
}

}  // namespace report
