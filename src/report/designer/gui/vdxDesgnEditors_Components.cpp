// The component editors of the report objects and their rows in the component-editor registry.
// The band family's items change only the first selected object; the line and picture items every
// selected object of their class. Each dialog is made with the designer window as owner and goes
// when its editor returns.
#include "report/designer/gui/vdxDesgnEditors_Components.h"

#include <QWidget>
#include <algorithm>
#include <initializer_list>
#include <span>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/gui/vdxDataBandEditorForm.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxGroupEditorForm.h"
#include "report/designer/gui/vdxSysMemoEditorForm.h"
#include "report/designer/vdxReportPropEditors.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"

namespace report {

namespace {

// A check item showing and setting one flag of an object of class T.
template <class T>
struct TFlagItem {
  const char* Key;
  int Tag;
  bool T::*Flag;
};

QWidget* OwnerOf(TvdxCustomDesigner* designer) { return dynamic_cast<QWidget*>(designer); }

bool SingleSelection(const TvdxCustomDesigner* designer) {
  return !designer || designer->SelectionList.size() <= 1;
}

bool Modifiable(const TvdxComponent* object) {
  return object && !object->Restrictions.Contains(rfDontModify);
}

// The first selected object when it is a T that may be modified; else null.
template <class T>
T* FirstSelected(const TvdxCustomDesigner* designer) {
  if (!designer || designer->SelectionList.empty()) return nullptr;
  auto* object = dynamic_cast<T*>(designer->SelectionList.front());
  return Modifiable(object) ? object : nullptr;
}

template <class T>
void AddFlagItems(TvdxComponentEditor& editor, std::span<const TFlagItem<T>> items) {
  const auto* object = dynamic_cast<const T*>(editor.Component);
  if (!object) return;
  for (const TFlagItem<T>& item : items)
    editor.AddMenuItem(GlobalResources().Get(item.Key), item.Tag, object->*item.Flag);
}

// Sets the flag of tag on the first selected T; true unless there is none that may be modified.
template <class T>
bool ApplyFlagItem(const TvdxCustomDesigner* designer, std::span<const TFlagItem<T>> items, int tag,
                   bool checked) {
  T* object = FirstSelected<T>(designer);
  if (!object) return false;
  for (const TFlagItem<T>& item : items)
    if (item.Tag == tag) object->*item.Flag = checked;
  return true;
}

// Band kinds (TvdxBand::BandKindIndex) the band items leave out.
constexpr int PageHeaderKind = 2, PageFooterKind = 3, FooterKind = 5, GroupFooterKind = 13,
              ColumnHeaderKind = 15, ColumnFooterKind = 16;

bool KindIn(int kind, std::initializer_list<int> kinds) {
  return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

constexpr TFlagItem<TvdxBand> BandItems[] = {
    {"mvStretch", 10, &TvdxBand::Stretched},
    {"bvSplit", 11, &TvdxBand::AllowSplit},
    {"bvKeepChild", 12, &TvdxBand::KeepChild},
    {"bvPrintChild", 13, &TvdxBand::PrintChildIfInvisible},
    {"bvStartPage", 14, &TvdxBand::StartNewPage},
};

bool BandItemShown(const TvdxBand& band, int tag) {
  const int kind = band.BandKindIndex();
  switch (tag) {
    case 10:
      return !band.Vertical;
    case 11:
      return !band.Vertical &&
             !KindIn(kind, {PageHeaderKind, PageFooterKind, ColumnHeaderKind, ColumnFooterKind});
    case 12:
      return !band.Vertical && !KindIn(kind, {PageHeaderKind, ColumnHeaderKind});
    case 14:
      return !KindIn(kind, {PageHeaderKind, PageFooterKind, FooterKind, GroupFooterKind,
                            ColumnHeaderKind, ColumnFooterKind});
  }
  return true;
}

constexpr TFlagItem<TvdxDataBand> DataBandItems[] = {
    {"bvPrintIfEmpty", 0, &TvdxDataBand::PrintIfDetailEmpty},
    {"bvFooterAfterEach", 1, &TvdxDataBand::FooterAfterEach},
    {"bvKeepDetail", 2, &TvdxDataBand::KeepTogether},
    {"bvKeepFooter", 3, &TvdxDataBand::KeepFooter},
    {"bvKeepHeader", 4, &TvdxDataBand::KeepHeader},
};
// The items of a vertical data band end before the "Keep" ones.
constexpr size_t VerticalDataBandItems = 2;

constexpr TFlagItem<TvdxHeader> HeaderItems[] = {{"bvReprint", 0, &TvdxHeader::ReprintOnNewPage}};

constexpr TFlagItem<TvdxPageHeader> PageHeaderItems[] = {
    {"bvOnFirst", 0, &TvdxPageHeader::PrintOnFirstPage}};

constexpr TFlagItem<TvdxPageFooter> PageFooterItems[] = {
    {"bvOnFirst", 0, &TvdxPageFooter::PrintOnFirstPage},
    {"bvOnLast", 1, &TvdxPageFooter::PrintOnLastPage},
};

constexpr int ResetPageNumbersTag = 3;
constexpr TFlagItem<TvdxGroupHeader> GroupHeaderItems[] = {
    {"bvKeepGroup", 0, &TvdxGroupHeader::KeepTogether},
    {"bvReprint", 1, &TvdxGroupHeader::ReprintOnNewPage},
    {"bvDrillDown", 2, &TvdxGroupHeader::DrillDown},
    {"bvResetPageNo", ResetPageNumbersTag, &TvdxGroupHeader::ResetPageNumbers},
};

constexpr TFlagItem<TvdxColumnHeader> ColumnHeaderItems[] = {
    {"mvStretch", 10, &TvdxColumnHeader::Stretched}};

constexpr TFlagItem<TvdxPictureView> PictureFlagItems[] = {
    {"mvStretch", 1, &TvdxPictureView::Stretched},
    {"pvCenter", 2, &TvdxPictureView::Center},
    {"pvAspect", 3, &TvdxPictureView::KeepAspectRatio},
};

// Runs body on every selected T that may be modified; true when there was one.
template <class T, class F>
bool ForEachSelected(const TvdxCustomDesigner* designer, F body) {
  bool any = false;
  if (!designer) return false;
  for (TvdxComponent* object : designer->SelectionList) {
    auto* typed = dynamic_cast<T*>(object);
    if (!Modifiable(typed)) continue;
    body(*typed);
    any = true;
  }
  return any;
}

bool EditorsRegistered = false;

struct TEditorRow {
  TClass (*Class)();
  TvdxComponentEditorClass Editor;
};

// The registry's rows in registration order: with its rule of the exact class, else the last
// registered ancestor, the data band editor reaches every data band kind and the plain band
// editor the other bands. The view editor's row is the report model's own, registered earlier.
const TEditorRow EditorRows[] = {
    {&TvdxReportPage::StaticClass, MakeComponentEditor<TvdxPageEditor>},
    {&TvdxMemoView::StaticClass, MakeComponentEditor<TvdxMemoEditor>},
    {&TvdxSysMemoView::StaticClass, MakeComponentEditor<TvdxSysMemoEditor>},
    {&TvdxDMPMemoView::StaticClass, MakeComponentEditor<TvdxMemoEditor>},
    {&TvdxLineView::StaticClass, MakeComponentEditor<TvdxLineEditor>},
    {&TvdxDMPLineView::StaticClass, MakeComponentEditor<TvdxLineEditor>},
    {&TvdxPictureView::StaticClass, MakeComponentEditor<TvdxPictureEditor>},
    {&TvdxBand::StaticClass, MakeComponentEditor<TvdxBandEditor>},
    {&TvdxDataBand::StaticClass, MakeComponentEditor<TvdxDataBandEditor>},
    {&TvdxHeader::StaticClass, MakeComponentEditor<TvdxHeaderEditor>},
    {&TvdxPageHeader::StaticClass, MakeComponentEditor<TvdxPageHeaderEditor>},
    {&TvdxPageFooter::StaticClass, MakeComponentEditor<TvdxPageFooterEditor>},
    {&TvdxGroupHeader::StaticClass, MakeComponentEditor<TvdxGroupHeaderEditor>},
    {&TvdxColumnHeader::StaticClass, MakeComponentEditor<TvdxColumnHeaderEditor>},
    {&TvdxColumnFooter::StaticClass, MakeComponentEditor<TvdxColumnFooterEditor>},
    {&TvdxOverlay::StaticClass, MakeComponentEditor<TvdxOverlayEditor>},
    {&TvdxDialogControl::StaticClass, MakeComponentEditor<TvdxDialogControlEditor>},
    {&TvdxSubreport::StaticClass, MakeComponentEditor<TvdxSubreportEditor>},
};

}  // namespace

bool TvdxPageEditor::Edit() {
  auto* page = dynamic_cast<TvdxReportPage*>(Component);
  auto* form = dynamic_cast<TvdxDesignerForm*>(Designer);
  if (!page || page->IsSubReport() || !form || !form->PageSettingsDialog) return false;
  return form->PageSettingsDialog(*page);
}

bool TvdxMemoEditor::Edit() {
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(Component);
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  std::u16string text;
  if (!memo || !host || !host->EditMemoText(*memo, text)) return false;
  memo->SetText(text);
  memo->DataField.clear();
  return true;
}

bool TvdxSysMemoEditor::Edit() {
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(Component);
  if (!memo || !Designer) return false;
  TvdxSysMemoEditorForm form(OwnerOf(Designer), *Designer);
  form.Text() = WideToAnsi(memo->GetText());
  if (form.ShowModal() != 1) return false;
  memo->SetText(AnsiToWide(form.Text()));
  return true;
}

void TvdxLineEditor::GetMenuItems() {
  if (const auto* line = dynamic_cast<const TvdxCustomLineView*>(Component)) {
    if (dynamic_cast<const TvdxLineView*>(line))
      AddMenuItem(GlobalResources().Get("lvDiagonal"), 0, line->Diagonal);
    AddMenuItem(GlobalResources().Get("mvStretch"), 1, line->StretchMode == smMaxHeight);
  }
  TvdxViewEditor::GetMenuItems();
}

bool TvdxLineEditor::Execute(int tag, bool checked) {
  const bool viewResult = TvdxViewEditor::Execute(tag, checked);
  const bool lineResult = ForEachSelected<TvdxCustomLineView>(Designer, [&](auto& line) {
    if (tag == 0) line.Diagonal = checked;
    if (tag == 1) line.StretchMode = checked ? smMaxHeight : smDontStretch;
  });
  return viewResult || lineResult;
}

bool TvdxPictureEditor::Edit() {
  auto* view = dynamic_cast<TvdxPictureView*>(Component);
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!view || !host) return false;
  TPicture picture;
  picture.Assign(*view->Picture());
  if (!host->EditPicture(picture)) return false;
  view->SetPicture(&picture);
  // The designer's snapshots and clipboard find pictures by their index in its cache.
  if (auto* designer = dynamic_cast<TvdxDesignerForm*>(Designer))
    designer->DesignerPictures().StorePicture(*view);
  return true;
}

void TvdxPictureEditor::GetMenuItems() {
  if (const auto* view = dynamic_cast<const TvdxPictureView*>(Component)) {
    AddMenuItem(GlobalResources().Get("pvAutoSize"), 0, view->AutoSize());
    AddFlagItems<TvdxPictureView>(*this, PictureFlagItems);
    AddMenuItem("-", -1, false);
  }
  TvdxViewEditor::GetMenuItems();
}

bool TvdxPictureEditor::Execute(int tag, bool checked) {
  const bool viewResult = TvdxViewEditor::Execute(tag, checked);
  const bool pictureResult = ForEachSelected<TvdxPictureView>(Designer, [&](auto& view) {
    if (tag == 0) view.SetAutoSize(checked);
    for (const auto& item : PictureFlagItems)
      if (item.Tag == tag) view.*item.Flag = checked;
  });
  return viewResult || pictureResult;
}

void TvdxBandEditor::GetMenuItems() {
  const auto* band = dynamic_cast<const TvdxBand*>(Component);
  if (!band || !SingleSelection(Designer)) return;
  for (const auto& item : BandItems)
    if (BandItemShown(*band, item.Tag))
      AddMenuItem(GlobalResources().Get(item.Key), item.Tag, band->*item.Flag);
}

bool TvdxBandEditor::Execute(int tag, bool checked) {
  return ApplyFlagItem<TvdxBand>(Designer, BandItems, tag, checked);
}

bool TvdxDataBandEditor::Edit() {
  auto* band = dynamic_cast<TvdxDataBand*>(Component);
  if (!band || !Designer) return false;
  TvdxDataBandEditorForm form(OwnerOf(Designer), *band, *Designer->Report);
  return form.ShowModal() == 1;
}

void TvdxDataBandEditor::GetMenuItems() {
  TvdxBandEditor::GetMenuItems();
  const auto* band = dynamic_cast<const TvdxDataBand*>(Component);
  if (!band || !SingleSelection(Designer)) return;
  std::span<const TFlagItem<TvdxDataBand>> items = DataBandItems;
  AddFlagItems(*this, band->Vertical ? items.first(VerticalDataBandItems) : items);
}

bool TvdxDataBandEditor::Execute(int tag, bool checked) {
  return TvdxBandEditor::Execute(tag, checked) &&
         ApplyFlagItem<TvdxDataBand>(Designer, DataBandItems, tag, checked);
}

void TvdxHeaderEditor::GetMenuItems() {
  TvdxBandEditor::GetMenuItems();
  if (SingleSelection(Designer)) AddFlagItems<TvdxHeader>(*this, HeaderItems);
}

bool TvdxHeaderEditor::Execute(int tag, bool checked) {
  return TvdxBandEditor::Execute(tag, checked) &&
         ApplyFlagItem<TvdxHeader>(Designer, HeaderItems, tag, checked);
}

void TvdxPageHeaderEditor::GetMenuItems() {
  TvdxBandEditor::GetMenuItems();
  if (SingleSelection(Designer)) AddFlagItems<TvdxPageHeader>(*this, PageHeaderItems);
}

bool TvdxPageHeaderEditor::Execute(int tag, bool checked) {
  return TvdxBandEditor::Execute(tag, checked) &&
         ApplyFlagItem<TvdxPageHeader>(Designer, PageHeaderItems, tag, checked);
}

void TvdxPageFooterEditor::GetMenuItems() {
  if (SingleSelection(Designer)) AddFlagItems<TvdxPageFooter>(*this, PageFooterItems);
}

bool TvdxPageFooterEditor::Execute(int tag, bool checked) {
  return ApplyFlagItem<TvdxPageFooter>(Designer, PageFooterItems, tag, checked);
}

bool TvdxGroupHeaderEditor::Edit() {
  auto* header = dynamic_cast<TvdxGroupHeader*>(Component);
  if (!header || !Designer) return false;
  TvdxGroupEditorForm form(OwnerOf(Designer), *header, *Designer);
  return form.ShowModal() == 1;
}

void TvdxGroupHeaderEditor::GetMenuItems() {
  TvdxBandEditor::GetMenuItems();
  if (SingleSelection(Designer)) AddFlagItems<TvdxGroupHeader>(*this, GroupHeaderItems);
}

bool TvdxGroupHeaderEditor::Execute(int tag, bool checked) {
  if (!TvdxBandEditor::Execute(tag, checked) ||
      !ApplyFlagItem<TvdxGroupHeader>(Designer, GroupHeaderItems, tag, checked))
    return false;
  // Numbering from 1 again only makes sense on a page of the group's own.
  if (tag == ResetPageNumbersTag && checked)
    FirstSelected<TvdxGroupHeader>(Designer)->StartNewPage = true;
  return true;
}

void TvdxColumnHeaderEditor::GetMenuItems() {
  if (SingleSelection(Designer)) AddFlagItems<TvdxColumnHeader>(*this, ColumnHeaderItems);
}

bool TvdxColumnHeaderEditor::Execute(int tag, bool checked) {
  return ApplyFlagItem<TvdxColumnHeader>(Designer, ColumnHeaderItems, tag, checked);
}

bool TvdxDialogControlEditor::Edit() {
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  const TPropInfo* onClick = GetPropInfo(Component, "OnClick");
  // Making a handler edits the script, which the restriction forbids as the event rows do.
  if (!host || !onClick || host->ScriptEditingRestricted()) return false;
  std::string handler = GetStrProp(Component, onClick);
  const TvdxHandlerShown shown =
      ShowEventHandler(*Designer, *host, "TvdxNotifyEvent", handler, Component->Name() + "OnClick");
  if (shown != TvdxHandlerShown::Made) return false;
  SetStrProp(Component, onClick, handler);
  return true;
}

bool TvdxSubreportEditor::Edit() {
  const auto* subreport = dynamic_cast<const TvdxSubreport*>(Component);
  if (subreport && subreport->Page() && Designer) Designer->SetPage(subreport->Page());
  return false;
}

void TvdxSubreportEditor::GetMenuItems() {
  if (const auto* subreport = dynamic_cast<const TvdxSubreport*>(Component))
    AddMenuItem(GlobalResources().Get("srParent"), 0, subreport->PrintOnParent);
}

bool TvdxSubreportEditor::Execute(int tag, bool checked) {
  auto* subreport = dynamic_cast<TvdxSubreport*>(Component);
  if (!Modifiable(subreport)) return false;
  if (tag == 0) subreport->PrintOnParent = checked;
  return true;
}

void RegisterDesignerComponentEditors() {
  if (EditorsRegistered) return;
  EditorsRegistered = true;
  for (const TEditorRow& row : EditorRows)
    ComponentEditorRegistry().Register(row.Class(), row.Editor);
}

void UnregisterDesignerComponentEditors() {
  if (!EditorsRegistered) return;
  EditorsRegistered = false;
  for (const TEditorRow& row : EditorRows)
    ComponentEditorRegistry().Unregister(row.Class(), row.Editor);
}

}  // namespace report
