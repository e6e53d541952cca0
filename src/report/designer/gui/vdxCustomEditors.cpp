// The memo menu of the designer's context menu. The display-format dialog is asked once, for the
// memo the menu was opened on, and its answer goes to the whole selection.
#include "report/designer/gui/vdxCustomEditors.h"

#include <optional>

#include "report/designer/vdxReportPropEditors.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUnicodeUtils.h"

namespace report {

namespace {

constexpr int FormatTag = 1;
constexpr int ClearTag = 2;
constexpr int StretchTag = 40;
constexpr int StretchToMaxTag = 41;

struct TSwitchItem {
  const char* Key;
  int Tag;
  bool TvdxCustomMemoView::*Flag;
};

constexpr TSwitchItem SwitchItems[] = {
    {"mvAutoWidth", 3, &TvdxCustomMemoView::AutoWidth},
    {"mvWWrap", 4, &TvdxCustomMemoView::WordWrap},
    {"mvSuppress", 5, &TvdxCustomMemoView::SuppressRepeated},
    {"mvHideZ", 6, &TvdxCustomMemoView::HideZeros},
    {"mvExpr", 7, &TvdxCustomMemoView::AllowExpressions},
    {"mvHTML", 8, &TvdxCustomMemoView::AllowHTMLTags},
};

void ApplyItem(TvdxCustomMemoView& memo, int tag, bool checked, const TvdxFormat* format) {
  if (tag == FormatTag)
    memo.SetDisplayFormat(format);
  else if (tag == ClearTag)
    memo.Memo()->Clear();
  else if (tag == StretchTag)
    memo.StretchMode = checked ? smActualHeight : smDontStretch;
  else if (tag == StretchToMaxTag)
    memo.StretchMode = checked ? smMaxHeight : smDontStretch;
  for (const TSwitchItem& item : SwitchItems)
    if (item.Tag == tag) memo.*item.Flag = checked;
}

}  // namespace

void TvdxCustomMemoEditor::GetMenuItems() {
  const auto* memo = dynamic_cast<const TvdxCustomMemoView*>(Component);
  if (memo) {
    TvdxResources& texts = GlobalResources();
    AddMenuItem(texts.Get("mvFormat"), FormatTag, false);
    AddMenuItem(texts.Get("mvClear"), ClearTag, false);
    AddMenuItem("-", -1, false);
    for (const TSwitchItem& item : SwitchItems)
      if (item.Tag != 8 || !dynamic_cast<const TvdxDMPMemoView*>(memo))
        AddMenuItem(texts.Get(item.Key), item.Tag, memo->*item.Flag);
    AddMenuItem("-", -1, false);
    AddMenuItem(texts.Get("mvStretch"), StretchTag, memo->StretchMode == smActualHeight);
    AddMenuItem(texts.Get("mvStretchToMax"), StretchToMaxTag, memo->StretchMode == smMaxHeight);
  }
  TvdxViewEditor::GetMenuItems();
}

bool TvdxCustomMemoEditor::Execute(int tag, bool checked) {
  bool result = TvdxViewEditor::Execute(tag, checked);
  if (!Designer) return result;
  std::optional<TvdxFormat> format;
  if (tag == FormatTag) {
    const auto* memo = dynamic_cast<const TvdxCustomMemoView*>(Component);
    TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
    if (!memo || !host) return result;
    format.emplace();
    format->Assign(memo->DisplayFormat());
    if (!host->EditDisplayFormat(*format)) return result;
  }
  for (TvdxComponent* object : Designer->SelectionList) {
    auto* memo = dynamic_cast<TvdxCustomMemoView*>(object);
    if (!memo || memo->Restrictions.Contains(rfDontModify)) continue;
    ApplyItem(*memo, tag, checked, format ? &*format : nullptr);
    result = true;
  }
  return result;
}

}  // namespace report
