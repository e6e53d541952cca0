// Property editors. Every SetValueText converts the whole text before its first write, so a text
// the property cannot take leaves every object as it was.
#include "report/designer/vdxPropEditors.h"

#include <algorithm>
#include <array>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

constexpr TColor GreyPen = 0x808080;

constexpr std::array<const char*, 11> ModalResultNames = {
    "mrNone", "mrOk", "mrCancel", "mrAbort",   "mrRetry",   "mrIgnore",
    "mrYes",  "mrNo", "mrAll",    "mrNoToAll", "mrYesToAll"};

// The declared class of a class property: the editors list and check objects by it.
TClass PropClassOf(const TPropInfo* prop) { return prop->PropClass(); }

}  // namespace

[[noreturn]] void RaiseInvalidProperty() { throw Exception(GlobalResources().Get("prInvProp")); }

bool TvdxPropertyEditor::Edit() {
  FillValues();
  if (Values.Count() == 0) return false;
  const int current = Values.IndexOf(ValueText());
  const int next = current < 0 ? 0 : (current + 1) % Values.Count();
  SetValueText(std::string(Values.Get(next)));
  return true;
}

std::string TvdxPropertyEditor::PropertyName() const { return FirstPropInfo()->Name(); }

void TvdxPropertyEditor::FillValues() {
  Values.Clear();
  Values.SetSorted((Attributes() & eaSortedList) != 0);
}

void TvdxPropertyEditor::SetValueText(const std::string&) {}

void TvdxPropertyEditor::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
  canvas.FillRect(rect);
  canvas.TextOut(rect.Left + ItemHeight + 4, rect.Top + 1, Values.Get(index));
  canvas.Pen().SetColor(GreyPen);
}

void TvdxPropertyEditor::DrawValue(TCanvas& canvas, const TRect& rect) {
  canvas.TextOut(rect.Left + ItemHeight - 2, rect.Top, ValueText());
  canvas.Pen().SetColor(GreyPen);
}

TvdxComponent* TvdxPropertyEditor::FirstComponent() const {
  return dynamic_cast<TvdxComponent*>(FirstObject());
}

double TvdxPropertyEditor::ReadFloat() const {
  return GetFloatProp(FirstObject(), FirstPropInfo());
}

int64_t TvdxPropertyEditor::ReadOrd() const { return GetOrdProp(FirstObject(), FirstPropInfo()); }

std::string TvdxPropertyEditor::ReadStr() const {
  return GetStrProp(FirstObject(), FirstPropInfo());
}

TObject* TvdxPropertyEditor::ReadObject() const {
  return GetObjectProp(FirstObject(), FirstPropInfo());
}

void TvdxPropertyEditor::WriteFloat(double value) {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (PropInfos[i]->Writable()) SetFloatProp(Objects[i], PropInfos[i], value);
}

void TvdxPropertyEditor::WriteOrd(int64_t value) {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (PropInfos[i]->Writable()) SetOrdProp(Objects[i], PropInfos[i], value);
}

void TvdxPropertyEditor::WriteStr(const std::string& value) {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (PropInfos[i]->Writable()) SetStrProp(Objects[i], PropInfos[i], value);
}

void TvdxPropertyEditor::WriteObject(TObject* value) {
  for (size_t i = 0; i < Objects.size(); ++i)
    if (PropInfos[i]->Writable()) SetObjectProp(Objects[i], PropInfos[i], value);
}

std::string TvdxIntegerProperty::ValueText() const { return IntToStr(ReadOrd()); }

void TvdxIntegerProperty::SetValueText(const std::string& text) { WriteOrd(StrToInt(text)); }

std::string TvdxFloatProperty::ValueText() const { return FloatToStr(ReadFloat()); }

void TvdxFloatProperty::SetValueText(const std::string& text) { WriteFloat(StrToFloatLoose(text)); }

std::string TvdxCharProperty::ValueText() const {
  const int64_t code = ReadOrd();
  if (code < 33) return "#" + IntToStr(code);
  return std::string(1, char(code));
}

void TvdxCharProperty::SetValueText(const std::string& text) {
  int64_t code = 0;
  if (text.size() == 1)
    code = uint8_t(text[0]);
  else if (!text.empty()) {
    if (text[0] != '#') RaiseInvalidProperty();
    code = StrToInt(std::string_view(text).substr(1));
  }
  WriteOrd(code);
}

std::string TvdxEnumProperty::ValueText() const {
  return GetEnumName(*FirstPropInfo()->EnumType(), int(ReadOrd()));
}

void TvdxEnumProperty::SetValueText(const std::string& text) {
  const int value = GetEnumValue(*FirstPropInfo()->EnumType(), text);
  if (value < 0) RaiseInvalidProperty();
  WriteOrd(value);
}

void TvdxEnumProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  for (const std::string& name : FirstPropInfo()->EnumType()->Names()) AddValue(name);
}

std::string TvdxSetProperty::ValueText() const {
  const TEnumInfo& elements = *FirstPropInfo()->EnumType();
  const int64_t bits = ReadOrd();
  std::string text;
  for (int i = 0; i < std::min(32, elements.Count()); ++i)
    if (bits & (int64_t(1) << i)) {
      if (!text.empty()) text += ",";
      text += GetEnumName(elements, i);
    }
  return "[" + text + "]";
}

std::string TvdxSetElementProperty::PropertyName() const {
  return GetEnumName(*FirstPropInfo()->EnumType(), ElementOrdinal);
}

std::string TvdxSetElementProperty::ValueText() const {
  return ReadOrd() & (int64_t(1) << ElementOrdinal) ? "True" : "False";
}

void TvdxSetElementProperty::SetValueText(const std::string& text) {
  bool value = false;
  if (SameText(text, "True"))
    value = true;
  else if (!SameText(text, "False"))
    RaiseInvalidProperty();
  if (ElementOrdinal > 31) return;
  // Each object keeps its own other elements.
  const int64_t bit = int64_t(1) << ElementOrdinal;
  for (size_t i = 0; i < Objects.size(); ++i) {
    if (!PropInfos[i]->Writable()) continue;
    const int64_t bits = GetOrdProp(Objects[i], PropInfos[i]);
    SetOrdProp(Objects[i], PropInfos[i], value ? bits | bit : bits & ~bit);
  }
}

void TvdxSetElementProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  AddValue("False");
  AddValue("True");
}

std::string TvdxClassProperty::ValueText() const {
  return "(" + PropClassOf(FirstPropInfo())->ClassName() + ")";
}

std::string TvdxComponentProperty::ValueText() const {
  const auto* component = dynamic_cast<const TComponent*>(ReadObject());
  return component ? component->Name() : std::string();
}

void TvdxComponentProperty::SetValueText(const std::string& text) {
  TObject* found = nullptr;
  if (!text.empty()) {
    TvdxComponent* first = FirstComponent();
    TvdxComponent* report = first ? first->GetReport() : nullptr;
    found = report ? report->FindObject(text) : nullptr;
    if (!found || !ClassOf(found)->InheritsFrom(PropClassOf(FirstPropInfo())))
      RaiseInvalidProperty();
  }
  WriteObject(found);
}

void TvdxComponentProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  TvdxComponent* first = FirstComponent();
  if (!first) return;
  TvdxComponent* scope = first;
  if (dynamic_cast<TvdxReportComponent*>(first) && first->Page()) scope = first->Page();
  const TClass wanted = PropClassOf(FirstPropInfo());
  for (TvdxComponent* object : scope->AllObjects())
    if (object != first && object->ClassType()->InheritsFrom(wanted)) AddValue(object->Name());
}

std::string TvdxNamedIntegerProperty::ValueText() const {
  std::string name;
  const auto value = int32_t(ReadOrd());
  return IntToIdent(value, name, NameMap()) ? name : IntToStr(value);
}

void TvdxNamedIntegerProperty::SetValueText(const std::string& text) {
  int32_t value = 0;
  if (IdentToInt(text, value, NameMap()))
    WriteOrd(value);
  else
    TvdxIntegerProperty::SetValueText(text);
}

void TvdxNamedIntegerProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  for (const TIdentMapEntry& entry : NameMap()) AddValue(entry.Name);
}

bool TvdxColorProperty::Edit() {
  auto color = TColor(ReadOrd());
  if (!UiService().ColorDialog(nullptr, color)) return false;
  WriteOrd(color);
  return true;
}

void TvdxColorProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
  TvdxPropertyEditor::DrawListItem(canvas, index, rect);
  TColor color = clNone;
  IdentToColor(Values.Get(index), color);
  const TColor brush = canvas.Brush().Color();
  canvas.Brush().SetColor(color);
  canvas.Rectangle(rect.Left + 2, rect.Top + 2, rect.Left + rect.Height() - 2, rect.Bottom - 2);
  canvas.Brush().SetColor(brush);
}

void TvdxColorProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
  TvdxPropertyEditor::DrawValue(canvas, rect);
  const TColor brush = canvas.Brush().Color();
  canvas.Brush().SetColor(TColor(ReadOrd()));
  canvas.Rectangle(rect.Left, rect.Top + 1, rect.Left + rect.Height() - 5, rect.Bottom - 4);
  canvas.Brush().SetColor(brush);
}

bool TvdxFontProperty::Edit() {
  auto* current = dynamic_cast<TFont*>(ReadObject());
  TFont font;
  if (current) font.Assign(*current);
  if (!UiService().FontDialog(nullptr, font)) return false;
  WriteObject(&font);
  return true;
}

void TvdxFontNameProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  for (const TFontFamily& family : ListFontFamilies()) AddValue(family.Name);
}

std::string TvdxModalResultProperty::ValueText() const {
  const int64_t value = ReadOrd();
  if (value >= 0 && value < int64_t(ModalResultNames.size()))
    return ModalResultNames[size_t(value)];
  return IntToStr(value);
}

void TvdxModalResultProperty::SetValueText(const std::string& text) {
  for (size_t i = 0; i < ModalResultNames.size(); ++i)
    if (SameText(text, ModalResultNames[i])) return WriteOrd(int64_t(i));
  TvdxIntegerProperty::SetValueText(text.empty() ? "0" : text);
}

void TvdxModalResultProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  for (const char* name : ModalResultNames) AddValue(name);
}

const std::vector<TShortCut>& ShortCutChoices() {
  static const std::vector<TShortCut> choices = [] {
    constexpr std::uint16_t F1 = 0x70, Insert = 0x2D, Delete = 0x2E, Backspace = 0x08;
    std::vector<TShortCut> list;
    for (char key = 'A'; key <= 'Z'; ++key) list.push_back(ShortCut(key, scCtrl));
    for (char key = 'A'; key <= 'Z'; ++key) list.push_back(ShortCut(key, scCtrl | scAlt));
    for (TShortCut modifiers : {TShortCut(0), scCtrl, scShift, TShortCut(scShift | scCtrl)})
      for (std::uint16_t key = F1; key < F1 + 12; ++key) list.push_back(ShortCut(key, modifiers));
    list.insert(list.end(),
                {ShortCut(Insert, 0), ShortCut(Insert, scShift), ShortCut(Insert, scCtrl),
                 ShortCut(Delete, 0), ShortCut(Delete, scShift), ShortCut(Delete, scCtrl),
                 ShortCut(Backspace, scAlt), ShortCut(Backspace, scShift | scAlt)});
    return list;
  }();
  return choices;
}

std::string TvdxShortCutProperty::ValueText() const {
  const auto shortCut = TShortCut(ReadOrd());
  return shortCut == 0 ? ShortCutNoneText : ShortCutToText(shortCut);
}

void TvdxShortCutProperty::SetValueText(const std::string& text) {
  TShortCut shortCut = 0;
  if (!text.empty() && !SameText(text, ShortCutNoneText)) {
    shortCut = TextToShortCut(text);
    if (shortCut == 0) RaiseInvalidProperty();
  }
  WriteOrd(shortCut);
}

void TvdxShortCutProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  AddValue(ShortCutNoneText);
  for (TShortCut shortCut : ShortCutChoices()) AddValue(ShortCutToText(shortCut));
}

std::string TvdxDateTimeProperty::ValueText() const {
  const double value = ReadFloat();
  return value == 0 ? std::string() : DateTimeToStr(value);
}

void TvdxDateTimeProperty::SetValueText(const std::string& text) {
  WriteFloat(text.empty() ? 0 : StrToDateTime(text));
}

std::string TvdxDateProperty::ValueText() const {
  const double value = ReadFloat();
  return value == 0 ? std::string() : DateToStr(value);
}

void TvdxDateProperty::SetValueText(const std::string& text) {
  WriteFloat(text.empty() ? 0 : StrToDate(text));
}

std::string TvdxTimeProperty::ValueText() const {
  const double value = ReadFloat();
  return value == 0 ? std::string() : TimeToStr(value);
}

void TvdxTimeProperty::SetValueText(const std::string& text) {
  WriteFloat(text.empty() ? 0 : StrToTime(text));
}

void RegisterPropertyEditors() {
  TvdxPropertyEditorCollection& editors = PropertyEditorRegistry();
  editors.Register("TComponentName", nullptr, "Name", MakePropertyEditor<TvdxNameProperty>);
  editors.Register("TColor", nullptr, "", MakePropertyEditor<TvdxColorProperty>);
  editors.Register("TFont", nullptr, "", MakePropertyEditor<TvdxFontProperty>);
  editors.Register("String", ClassRecord<TFont>(), "Name",
                   MakePropertyEditor<TvdxFontNameProperty>);
  editors.Register("Integer", ClassRecord<TFont>(), "Charset",
                   MakePropertyEditor<TvdxFontCharsetProperty>);
  editors.Register("TModalResult", nullptr, "", MakePropertyEditor<TvdxModalResultProperty>);
  editors.Register("TShortCut", nullptr, "", MakePropertyEditor<TvdxShortCutProperty>);
  editors.Register("TCursor", nullptr, "", MakePropertyEditor<TvdxCursorProperty>);
  editors.Register("TDateTime", nullptr, "", MakePropertyEditor<TvdxDateTimeProperty>);
  editors.Register("TDate", nullptr, "", MakePropertyEditor<TvdxDateProperty>);
  editors.Register("TTime", nullptr, "", MakePropertyEditor<TvdxTimeProperty>);
}

void UnregisterPropertyEditors() { PropertyEditorRegistry().Clear(); }

}  // namespace report
