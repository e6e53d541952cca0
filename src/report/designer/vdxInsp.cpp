// Rows are rebuilt from the property lists whenever the selection, the tab or an expander changes;
// they point into the lists, which live until the next selection. A value is written only through
// its property editor, and an editor that refuses it leaves the objects as they were: the error
// box shows why and the editor shows the old value again.
#include "report/designer/vdxInsp.h"

#include <algorithm>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxPropList.h"
#include "report/designer/vdxReportPropEditors.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr std::uint16_t vkInsert = 45, vkDelete = 46;

// Pixels of the expander, the buttons and the border's drag stop.
constexpr int ButtonWidth = 15;
constexpr int BorderStop = 30;

bool IsEventRow(const TvdxPropertyItem& item) {
  const std::string& type = item.Editor->FirstPropInfo()->TypeName();
  return type.starts_with("Tvdx") && type.ends_with("Event");
}

std::string ObjectCaption(const TvdxComponent& object) {
  return object.Name() + ": " + object.ClassName();
}

void AddRows(TvdxPropertyList& list, int level, std::vector<TvdxInspectorRow>& rows) {
  for (int i = 0; i < list.Count(); ++i) {
    TvdxPropertyItem& item = list.GetItems(i);
    rows.push_back({&item, &list, level});
    if (item.Expanded && item.SubProperties) AddRows(*item.SubProperties, level + 1, rows);
  }
}

bool IsBoldName(const std::string& name) {
  return name == "Name" || name == "Width" || name == "Height" || name == "Left" || name == "Top";
}

}  // namespace

TvdxObjectInspector::TvdxObjectInspector(TvdxCustomDesigner& designer) : FDesigner(designer) {}

TvdxObjectInspector::~TvdxObjectInspector() = default;

void TvdxObjectInspector::Changed() {
  if (OnChanged) OnChanged();
}

// ---- objects and selection

void TvdxObjectInspector::SetObjects(const std::vector<TvdxComponent*>& list) {
  FEntries.clear();
  for (TvdxComponent* object : list) FEntries.push_back({ObjectCaption(*object), object});
  FillCombo();
  Changed();
}

void TvdxObjectInspector::FillCombo() {
  std::stable_sort(FEntries.begin(), FEntries.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.Text, b.Text) < 0; });
  FObjectIndex = -1;
  if (!FSelection || FSelection->size() != 1) return;
  TvdxComponent* selected = FSelection->front();
  auto entry = std::find_if(FEntries.begin(), FEntries.end(),
                            [&](const TvdxInspectorEntry& e) { return e.Object == selected; });
  if (entry == FEntries.end()) {
    FEntries.push_back({ObjectCaption(*selected), selected});
    return FillCombo();
  }
  FObjectIndex = int(entry - FEntries.begin());
}

void TvdxObjectInspector::BuildLists() {
  FPropertyList.reset();
  FEventList.reset();
  if (!FSelection) return;
  FPropertyList = BuildSelectionProperties(
      std::vector<TObject*>(FSelection->begin(), FSelection->end()), &FDesigner);
  if (!FPropertyList) return;
  FEventList = std::make_unique<TvdxPropertyList>(&FDesigner);
  for (int i = 0; i < FPropertyList->Count();) {
    TvdxPropertyItem& item = FPropertyList->GetItems(i);
    if (!IsEventRow(item)) {
      ++i;
      continue;
    }
    TvdxPropertyItem& moved = FEventList->Add();
    moved.Editor = std::move(item.Editor);
    FPropertyList->Delete(i);
  }
}

void TvdxObjectInspector::ShowList() {
  FShown = FTabIndex == 0 ? FPropertyList.get() : FEventList.get();
}

void TvdxObjectInspector::SetSelectedObjects(std::vector<TvdxComponent*>* list) {
  FSelection = list;
  FRows.clear();
  BuildLists();
  ShowList();
  FillCombo();
  FItemIndex = -1;
  Layout();
  if (FRows.empty()) return SetItemIndex(-1);
  for (int row = 0; row < RowCount(); ++row)
    if (RowName(row) == FRememberedName) return SetItemIndex(row);
  const std::string remembered = FRememberedName;
  SetItemIndex(0);
  FRememberedName = remembered;
}

void TvdxObjectInspector::ChooseObject(int entry) {
  if (!FSelection || entry < 0 || entry >= int(FEntries.size())) return;
  TvdxComponent* object = FEntries[size_t(entry)].Object;
  FSelection->clear();
  FSelection->push_back(object);
  SetSelectedObjects(FSelection);
  if (OnObjectChosen) OnObjectChosen(this);
}

void TvdxObjectInspector::SetTabIndex(int index) {
  if (index == 1 && FDesigner.EditsPreviewPage) index = 0;
  FTabIndex = index;
  ShowList();
  FItemIndex = -1;
  Layout();
  Changed();
}

void TvdxObjectInspector::Layout() {
  FRows.clear();
  if (FShown) AddRows(*FShown, 0, FRows);
  PlaceEditor();
}

void TvdxObjectInspector::SetGridWidth(int width) {
  if (FGridWidth == 0) SplitPos = width / 2;
  FGridWidth = width;
  PlaceEditor();
}

// ---- rows

TvdxPropertyEditor* TvdxObjectInspector::CurrentEditor() const {
  if (FItemIndex < 0 || FItemIndex >= RowCount()) return nullptr;
  return FRows[size_t(FItemIndex)].Item->Editor.get();
}

std::string TvdxObjectInspector::RowName(int row) const {
  return FRows.at(size_t(row)).Item->Editor->PropertyName();
}

std::string TvdxObjectInspector::Description(int row) const {
  const std::string key = "prop" + RowName(row);
  const TClass inspected = ClassOf(FRows.at(size_t(row)).List->Inspected());
  if (inspected) {
    const std::string classKey = key + "." + inspected->ClassName();
    const std::string text = GlobalResources().Get(classKey);
    if (text != classKey) return text;
  }
  return GlobalResources().Get(key);
}

void TvdxObjectInspector::SetItemIndex(int index) {
  PropCaption.clear();
  DescrCaption.clear();
  index = std::clamp(index, -1, RowCount() - 1);
  Editor.Visible = RowCount() > 0;
  if (RowCount() == 0) {
    FItemIndex = -1;
    PlaceEditor();
    return Changed();
  }
  if (FItemIndex >= 0 && Editor.Modified) {
    Editor.Modified = false;
    ApplyText(FItemIndex, Editor.Text);
  }
  FItemIndex = index;
  if (index >= 0) {
    FRememberedName = RowName(index);
    PropCaption = FRememberedName;
    if (FRows[size_t(index)].List->Inspected()) DescrCaption = Description(index);
  }
  PlaceEditor();
  Changed();
}

void TvdxObjectInspector::ApplyText(int row, const std::string& text) {
  TvdxPropertyEditor& editor = *FRows.at(size_t(row)).Item->Editor;
  try {
    editor.SetValueText(text);
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
    return ShowValue(editor);
  }
  AfterChange();
}

void TvdxObjectInspector::ShowValue(TvdxPropertyEditor& editor) {
  Editor.Text = editor.ValueText();
  Editor.Modified = false;
  Changed();
}

void TvdxObjectInspector::AfterChange() {
  if (FSelection && FSelection->size() == 1) {
    TvdxComponent* object = FSelection->front();
    for (TvdxInspectorEntry& entry : FEntries)
      if (entry.Object == object) entry.Text = ObjectCaption(*object);
    FillCombo();
  }
  if (OnValueChanged) OnValueChanged(this);
  Changed();
}

void TvdxObjectInspector::PlaceEditor() {
  if (FLocked) return;
  TvdxPropertyEditor* editor = CurrentEditor();
  if (!editor) {
    Editor.Visible = Editor.EllipsisVisible = Editor.DropDownVisible = false;
    return;
  }
  const int attributes = editor->Attributes();
  Editor.EllipsisVisible = (attributes & eaDialog) != 0;
  Editor.DropDownVisible = (attributes & eaValueList) != 0;
  Editor.ReadOnly = (attributes & eaReadOnly) != 0;
  const int top = FItemIndex * RowHeight;
  int right = FGridWidth;
  if (Editor.DropDownVisible) {
    Editor.DropDownBounds = {right - ButtonWidth, top, right, top + RowHeight - 1};
    right -= ButtonWidth;
  }
  if (Editor.EllipsisVisible) {
    Editor.EllipsisBounds = {right - ButtonWidth, top, right, top + RowHeight - 1};
    right -= ButtonWidth;
  }
  Editor.Visible = true;
  Editor.Text = editor->ValueText();
  Editor.Modified = false;
  Editor.Bounds = {SplitPos + 2, top + 1, right, top + RowHeight - 1};
  if (top < ScrollTop)
    ScrollTop = top;
  else if (BoxHeight > 0 && top + RowHeight > ScrollTop + BoxHeight)
    ScrollTop = top + RowHeight - BoxHeight;
}

// ---- keys and clicks

bool TvdxObjectInspector::EditKey(TvdxInspectorKey key) {
  TvdxPropertyEditor* editor = CurrentEditor();
  if (!editor) return false;
  const int page = RowHeight > 0 ? BoxHeight / RowHeight : 0;
  switch (key) {
    case TvdxInspectorKey::Escape:
      ShowValue(*editor);
      return true;
    case TvdxInspectorKey::Up:
      if (FItemIndex > 0) SetItemIndex(FItemIndex - 1);
      return true;
    case TvdxInspectorKey::Down:
      SetItemIndex(FItemIndex + 1);
      return true;
    case TvdxInspectorKey::PageUp:
      SetItemIndex(std::max(0, FItemIndex - page));
      return true;
    case TvdxInspectorKey::PageDown:
      SetItemIndex(FItemIndex + page);
      return true;
    case TvdxInspectorKey::Enter:
      if ((editor->Attributes() & eaDialog) != 0) {
        EllipsisClick();
      } else if (Editor.Modified) {
        Editor.Modified = false;
        ApplyText(FItemIndex, Editor.Text);
      }
      return true;
  }
  return false;
}

const TvdxInspectorMenuItem InspectorMenuItems[6] = {
    {"N11", TvdxInspectorEditCommand::Cut, ShortCut('X', scCtrl)},
    {"N21", TvdxInspectorEditCommand::Paste, ShortCut('V', scCtrl)},
    {"N31", TvdxInspectorEditCommand::Copy, ShortCut('C', scCtrl)},
    {"N41", TvdxInspectorEditCommand::Cut, ShortCut(vkDelete, scShift)},
    {"N51", TvdxInspectorEditCommand::Paste, ShortCut(vkInsert, scShift)},
    {"N61", TvdxInspectorEditCommand::Copy, ShortCut(vkInsert, scCtrl)},
};

TvdxInspectorEditCommand TvdxObjectInspector::MenuCommand(TShortCut key) const {
  if (!Editor.Visible) return TvdxInspectorEditCommand::None;
  for (const TvdxInspectorMenuItem& item : InspectorMenuItems)
    if (item.ShortCut == key) return item.Command;
  return TvdxInspectorEditCommand::None;
}

void TvdxObjectInspector::EllipsisClick() {
  TvdxPropertyEditor* editor = CurrentEditor();
  if (!editor) return;
  bool changed = false;
  try {
    changed = editor->Edit();
  } catch (const Exception& e) {
    ShowErrorBox(e.Message());
    return ShowValue(*editor);
  }
  if (!changed) return;
  SetItemIndex(FItemIndex);
  AfterChange();
}

void TvdxObjectInspector::EditMouseDown(uint32_t tick, uint32_t doubleClickTime) {
  if (FGridClickTick && tick - *FGridClickTick < doubleClickTime) EllipsisClick();
}

void TvdxObjectInspector::Deactivate() {
  if (!FLocked) SetItemIndex(FItemIndex);
}

void TvdxObjectInspector::MouseDown(int x, int y, uint32_t tick) {
  FExpanderToggled = false;
  if (FRows.empty()) return;
  if (SplitCursor) {
    FDraggingBorder = true;
    return;
  }
  const int row = RowHeight > 0 ? y / RowHeight : 0;
  if (row < RowCount() && x > SplitPos && x < SplitPos + 15) {
    TvdxPropertyEditor& editor = *FRows[size_t(row)].Item->Editor;
    // The check box of a Boolean row flips the value without selecting the row.
    if (dynamic_cast<TvdxBooleanProperty*>(&editor)) {
      editor.Edit();
      if (row == FItemIndex) ShowValue(editor);
      AfterChange();
      return;
    }
  }
  SetItemIndex(row);
  FGridClickTick = tick;
  if (row >= RowCount()) return;
  const TvdxInspectorRow& clicked = FRows[size_t(row)];
  const int expander = clicked.Level * 12;
  if (clicked.Item->SubProperties && x > expander && x < expander + 13) {
    clicked.Item->Expanded = !clicked.Item->Expanded;
    FExpanderToggled = true;
    Layout();
    Changed();
  }
}

void TvdxObjectInspector::DoubleClick() {
  if (FExpanderToggled || FItemIndex < 0) return;
  TvdxPropertyItem& item = *FRows[size_t(FItemIndex)].Item;
  if (!item.SubProperties) return;
  item.Expanded = !item.Expanded;
  Layout();
  Changed();
}

void TvdxObjectInspector::MouseMove(int x, int y) {
  if (FDraggingBorder) {
    if (x > BorderStop && x < FGridWidth - BorderStop) {
      SplitPos = x;
      PlaceEditor();
      Changed();
    }
    return;
  }
  SplitCursor = x >= SplitPos - 4 && x <= SplitPos + 2;
  HideTip();
  const int row = RowHeight > 0 ? y / RowHeight : -1;
  if (x <= 12 || row < 0 || row >= RowCount() || !TextWidth) return;
  std::string text;
  int left = 0;
  if (x > SplitPos - 4) {
    if (row == FItemIndex) return;
    text = FRows[size_t(row)].Item->Editor->ValueText();
    left = SplitPos + 1;
  } else {
    text = RowName(row);
    left = FRows[size_t(row)].Level * 12 + 12;
  }
  const int room = x > SplitPos - 4 ? FGridWidth - SplitPos : SplitPos - left;
  if (TextWidth(text) <= room) return;
  TipText = text;
  TipPoint = {left - 2, row * RowHeight - 2};
}

// ---- drop-down list

std::vector<std::string> TvdxObjectInspector::DropDownValues() const {
  TvdxPropertyEditor* editor = CurrentEditor();
  if (!editor) return {};
  editor->FillValues();
  std::vector<std::string> values;
  for (int i = 0; i < editor->Values.Count(); ++i) values.emplace_back(editor->Values.Get(i));
  return values;
}

TvdxDropDownPlace TvdxObjectInspector::DropDownPlace(int entries, int widestText,
                                                     TPoint editBottomLeft, int gridRight,
                                                     int screenHeight, int scrollBarWidth) const {
  TvdxDropDownPlace place;
  TvdxPropertyEditor* editor = CurrentEditor();
  place.Width = widestText + 8;
  if (editor && (editor->Attributes() & eaOwnerDrawn) != 0) place.Width += editor->ExtraListWidth();
  place.ShownEntries = entries;
  if (entries >= 9) {
    place.ShownEntries = 8;
    place.ScrollBar = true;
    place.Width += scrollBarWidth;
  }
  const int room = FGridWidth - SplitPos;
  if (place.Width < room) {
    place.Left = editBottomLeft.X - 3;
    place.Width = room + 1;
  } else {
    place.Left = gridRight - place.Width;
  }
  place.Top = editBottomLeft.Y;
  place.Height = place.ShownEntries * RowHeight + 2;
  place.Left = std::max(place.Left, 0);
  if (place.Top + place.Height > screenHeight) place.Top = screenHeight - place.Height;
  return place;
}

void TvdxObjectInspector::ChooseValue(const std::string& text) {
  if (!CurrentEditor()) return;
  Editor.Text = text;
  Editor.Modified = false;
  ApplyText(FItemIndex, text);
}

// ---- painting

void TvdxObjectInspector::Paint(TCanvas& canvas, int width, int height) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(InspectorColor);
  canvas.FillRect({0, 0, width, height});
  if (FLocked) return;
  for (int row = 0; row < RowCount(); ++row)
    if (row != FItemIndex) PaintRow(canvas, row, false);
  if (FItemIndex >= 0) PaintRow(canvas, FItemIndex, true);
}

void TvdxObjectInspector::PaintRow(TCanvas& canvas, int row, bool selected) {
  const TvdxInspectorRow& r = FRows[size_t(row)];
  TvdxPropertyEditor& editor = *r.Item->Editor;
  editor.ItemHeight = RowHeight;
  editor.PixelsPerInch = PixelsPerInch;
  const int d = ExpanderOffset();
  const int top = row * RowHeight;
  const int bottom = top + RowHeight - 1;
  const TRect nameCell{0, top, SplitPos, bottom};
  const bool hasSub = r.Item->SubProperties != nullptr;
  int x = (hasSub ? d + 1 : d + 13) + r.Level * (d + 12);

  canvas.Pen().SetColor(clBtnFace);
  canvas.MoveTo(0, bottom);
  canvas.LineTo(FGridWidth, bottom);
  if (selected) {
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clBtnFace);
    canvas.FillRect(nameCell);
  } else {
    canvas.MoveTo(SplitPos - 1, top);
    canvas.LineTo(SplitPos - 1, bottom + 1);
  }
  if (hasSub) {
    canvas.Pen().SetColor(clGray);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Brush().SetColor(clWhite);
    canvas.Rectangle(x + 1, top + d + 3, x + 10, top + d + 12);
    canvas.Pen().SetColor(clBlack);
    canvas.MoveTo(x + 3, top + d + 7);
    canvas.LineTo(x + 8, top + d + 7);
    if (!r.Item->Expanded) {
      canvas.MoveTo(x + 5, top + d + 5);
      canvas.LineTo(x + 5, top + d + 10);
    }
    x += d + 12;
  }

  TFont& font = canvas.Font();
  const TFontStyles style = font.Style();
  const TColor color = font.Color();
  const std::string name = editor.PropertyName();
  if (r.Level == 0 && IsBoldName(name)) font.SetStyle(TFontStyles(style).Include(fsBold));
  canvas.Brush().SetStyle(bsClear);
  canvas.TextRect(nameCell, x, top + 1, name);
  font.SetStyle(style);
  if (!selected) {
    font.SetColor(clNavy);
    if ((editor.Attributes() & eaOwnerDrawn) != 0)
      editor.DrawValue(canvas, {SplitPos + 2, top + 1, FGridWidth, bottom + 2});
    else
      canvas.TextOut(SplitPos + 2, top + 1, editor.ValueText());
    font.SetColor(color);
  }
}

}  // namespace report
