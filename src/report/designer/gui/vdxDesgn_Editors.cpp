// What the report's property editors ask of the designer window: its restrictions, the code
// editor and the editor dialogs, each made with the window as owner and freed after closing.
#include <QPlainTextEdit>

#include "platform/gui/QtBridge.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxEditStrings.h"
#include "report/designer/gui/vdxFormatEditorForm.h"
#include "report/designer/gui/vdxFrameEditorForm.h"
#include "report/designer/gui/vdxMemoEditorForm.h"
#include "report/designer/gui/vdxPictureEditorForm.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/model/vdxClass_Views.h"

namespace report {

namespace {

constexpr int ModalOk = 1;

}  // namespace

bool TvdxDesignerForm::ScriptEditingRestricted() const {
  return IsRestricted(drDontEditReportScript);
}

void TvdxDesignerForm::SetScriptLines(const TStrings& lines) {
  CodeMemo->SetLines(lines);
  CodeMemo->update();
}

void TvdxDesignerForm::SetScriptPos(int column, int line) {
  CodeMemo->Model().SetPos(column, line);
  CodeMemo->update();
}

bool TvdxDesignerForm::EditMemoText(TvdxCustomMemoView& memo, std::u16string& text) {
  TvdxMemoEditorForm form(this, *this);
  form.MemoView = &memo;
  if (form.ShowModal() != ModalOk) return false;
  text = form.Text;
  return true;
}

bool TvdxDesignerForm::EditFrame(TvdxFrame& frame) {
  TvdxFrameEditorForm form(this);
  form.Frame().Assign(&frame);
  if (form.ShowModal() != ModalOk) return false;
  frame.Assign(&form.Frame());
  return true;
}

bool TvdxDesignerForm::EditPicture(TPicture& picture) {
  TvdxPictureEditorForm form(this);
  form.Picture().Assign(picture);
  form.UpdateImage();
  if (form.ShowModal() != ModalOk) return false;
  picture.Assign(form.Picture());
  return true;
}

bool TvdxDesignerForm::EditStrings(TStrings& lines) {
  TvdxStringsEditorForm form(this);
  QStringList text;
  for (int i = 0; i < lines.Count(); ++i) text << AnsiToQString(lines.Get(i));
  form.Memo->setPlainText(text.join('\n'));
  if (form.ShowModal() != ModalOk) return false;
  lines.Clear();
  for (const QString& line : form.Memo->toPlainText().split('\n')) lines.Add(QStringToAnsi(line));
  return true;
}

bool TvdxDesignerForm::EditDisplayFormat(TvdxFormat& format) {
  TvdxFormatEditorForm form(this);
  form.Format().Assign(&format);
  if (form.ShowModal() != ModalOk) return false;
  format.Assign(&form.Format());
  return true;
}

}  // namespace report
