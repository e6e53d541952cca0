// The property editors: texts shown and taken back, lists, rejected texts that write nothing,
// writes reaching every selected object, and the colour swatches on an offscreen canvas.
#include <gtest/gtest.h>

#include <QImage>
#include <memory>

#include "platform/graphics/Colors.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtti/Published.h"
#include "report/designer/vdxPropEditors.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace edtest {

PUBLISHED_ENUM(TEdElement, a, b, c);
using TEdElements = TSet<TEdElement>;
PUBLISHED_ENUM(TEdAlign, alLeft, alCenter, alRight);

// One property of each kind the editors tell apart.
class TEdTarget : public TvdxReportComponent {
public:
  using TvdxReportComponent::TvdxReportComponent;
  static TClass StaticClass() {
    return DefineClass<TEdTarget, TvdxReportComponent>(
        "TEdTarget", [](TClassBuilder<TEdTarget>& c) {
          c.Prop("Count", &TEdTarget::Count);
          c.Prop("Letter", &TEdTarget::Letter);
          c.Prop("Ratio", &TEdTarget::Ratio);
          c.Prop("Caption", &TEdTarget::Caption);
          c.Prop("Align", &TEdTarget::Align);
          c.Prop("Elements", &TEdTarget::Elements).TypeName("TEdElements");
          c.Prop("Color", &TEdTarget::Color).TypeName("TColor");
          c.Prop("Result", &TEdTarget::Result).TypeName("TModalResult");
          c.Prop("Day", &TEdTarget::Day).TypeName("TDate");
          c.Prop("Key", &TEdTarget::Key).TypeName("TShortCut");
          c.Prop("Pointer", &TEdTarget::Pointer).TypeName("TCursor");
          c.Prop("Fixed", &TEdTarget::Fixed);
          c.Prop("Link", &TEdTarget::Link, &TEdTarget::SetLink);
        });
  }
  TClass ClassType() const override { return StaticClass(); }
  int32_t Fixed() const { return 7; }
  TEdTarget* Link() const { return FLink; }
  void SetLink(TEdTarget* value) { FLink = value; }

  int32_t Count = 0;
  char Letter = 0;
  double Ratio = 0;
  std::string Caption;
  TEdAlign Align = alLeft;
  TEdElements Elements;
  int32_t Color = 0;
  int32_t Result = 0;
  double Day = 0;
  int32_t Key = 0;
  int32_t Pointer = 0;

private:
  TEdTarget* FLink = nullptr;
};

}  // namespace edtest

namespace {

using edtest::TEdTarget;

// An editor of class E on property name of the given objects.
template <typename E>
std::unique_ptr<E> EditorOn(std::initializer_list<TObject*> objects, const char* name) {
  auto editor = std::make_unique<E>(nullptr);
  for (TObject* object : objects) {
    editor->Objects.push_back(object);
    editor->PropInfos.push_back(GetPropInfo(object, name));
  }
  return editor;
}

std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Exception& e) {
    return e.Message();
  }
  return "(none)";
}

struct TFormatSaver {
  TFormatSettings Saved = FormatSettings;
  ~TFormatSaver() { FormatSettings = Saved; }
};

TEST(PropEditorsTest, TextsConvertBothWaysAndReachEveryObject) {
  TEdTarget first(nullptr), second(nullptr);
  struct TCase {
    const char* Property;
    std::function<std::unique_ptr<TvdxPropertyEditor>(TObject*, TObject*)> Make;
    const char* Typed;
    const char* Shown;
  };
  auto make = [](auto tag, const char* name) {
    using E = typename decltype(tag)::type;
    return [name](TObject* x, TObject* y) -> std::unique_ptr<TvdxPropertyEditor> {
      return EditorOn<E>({x, y}, name);
    };
  };
  const TCase cases[] = {
      {"Count", make(std::type_identity<TvdxIntegerProperty>{}, "Count"), "-12", "-12"},
      {"Letter", make(std::type_identity<TvdxCharProperty>{}, "Letter"), "#9", "#9"},
      {"Letter", make(std::type_identity<TvdxCharProperty>{}, "Letter"), "A", "A"},
      {"Letter", make(std::type_identity<TvdxCharProperty>{}, "Letter"), "", "#0"},
      {"Ratio", make(std::type_identity<TvdxFloatProperty>{}, "Ratio"), "1.5", "1,5"},
      {"Ratio", make(std::type_identity<TvdxFloatProperty>{}, "Ratio"), "2,25", "2,25"},
      {"Caption", make(std::type_identity<TvdxStringProperty>{}, "Caption"), "Hi", "Hi"},
      {"Align", make(std::type_identity<TvdxEnumProperty>{}, "align"), "ALRIGHT", "alRight"},
      {"Color", make(std::type_identity<TvdxColorProperty>{}, "Color"), "clRed", "clRed"},
      {"Color", make(std::type_identity<TvdxColorProperty>{}, "Color"), "255", "clRed"},
      {"Color", make(std::type_identity<TvdxColorProperty>{}, "Color"), "1234", "1234"},
      {"Result", make(std::type_identity<TvdxModalResultProperty>{}, "Result"), "mrcancel",
       "mrCancel"},
      {"Result", make(std::type_identity<TvdxModalResultProperty>{}, "Result"), "11", "11"},
      {"Result", make(std::type_identity<TvdxModalResultProperty>{}, "Result"), "", "mrNone"},
      {"Day", make(std::type_identity<TvdxDateProperty>{}, "Day"), "", ""},
      {"Key", make(std::type_identity<TvdxShortCutProperty>{}, "Key"), "ctrl+shift+f3",
       "Ctrl+Shift+F3"},
      {"Key", make(std::type_identity<TvdxShortCutProperty>{}, "Key"), "(none)", "(None)"},
      {"Key", make(std::type_identity<TvdxShortCutProperty>{}, "Key"), "Alt+Backspace",
       "Alt+Backspace"},
      {"Key", make(std::type_identity<TvdxShortCutProperty>{}, "Key"), "", "(None)"},
      {"Pointer", make(std::type_identity<TvdxCursorProperty>{}, "Pointer"), "crhandpoint",
       "crHandPoint"},
      {"Pointer", make(std::type_identity<TvdxCursorProperty>{}, "Pointer"), "5", "5"},
      {"Count", make(std::type_identity<TvdxFontCharsetProperty>{}, "Count"), "RUSSIAN_CHARSET",
       "RUSSIAN_CHARSET"},
      {"Count", make(std::type_identity<TvdxFontCharsetProperty>{}, "Count"), "0", "ANSI_CHARSET"},
      {"Day", make(std::type_identity<TvdxDateProperty>{}, "Day"), "25/12/2026", "25/12/2026"},
  };
  TFormatSaver saver;
  FormatSettings = BrazilianFormatSettings();
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Property) + " " + c.Typed);
    auto editor = c.Make(&first, &second);
    editor->SetValueText(c.Typed);
    EXPECT_EQ(editor->ValueText(), c.Shown);
    auto other = c.Make(&second, &first);
    EXPECT_EQ(other->ValueText(), c.Shown);
  }
  EXPECT_EQ(first.Letter, 0);
  EXPECT_EQ(first.Color, 1234);
  EXPECT_EQ(first.Result, 0);

  // The dot and the comma are both decimal separators, whatever the locale says.
  FormatSettings.DecimalSeparator = '.';
  auto ratio = EditorOn<TvdxFloatProperty>({&first}, "Ratio");
  for (const char* text : {"1,5", "1.5"}) {
    ratio->SetValueText(text);
    EXPECT_EQ(first.Ratio, 1.5) << text;
  }
  auto letter = EditorOn<TvdxCharProperty>({&first}, "Letter");
  letter->SetValueText("A");
  EXPECT_EQ(first.Letter, 65);
}

TEST(PropEditorsTest, RejectedTextsWriteNothing) {
  TEdTarget first(nullptr), second(nullptr);
  first.Count = 3;
  first.Letter = 'x';
  first.Align = edtest::alCenter;
  first.Color = clBlue;
  struct TCase {
    std::unique_ptr<TvdxPropertyEditor> Editor;
    const char* Text;
    const char* Message;
  };
  TCase cases[] = {
      {EditorOn<TvdxIntegerProperty>({&second, &first}, "Count"), "12a",
       "'12a' is not a valid integer value"},
      {EditorOn<TvdxCharProperty>({&second, &first}, "Letter"), "AB", "Invalid property value"},
      {EditorOn<TvdxEnumProperty>({&second, &first}, "Align"), "alTop", "Invalid property value"},
      {EditorOn<TvdxSetElementProperty>({&second, &first}, "Elements"), "yes",
       "Invalid property value"},
      {EditorOn<TvdxColorProperty>({&second, &first}, "Color"), "clPink",
       "'clPink' is not a valid integer value"},
      {EditorOn<TvdxComponentProperty>({&second, &first}, "Link"), "Nobody",
       "Invalid property value"},
      {EditorOn<TvdxFloatProperty>({&second, &first}, "Ratio"), "one", ""},
      {EditorOn<TvdxShortCutProperty>({&second, &first}, "Key"), "Ctrl+Nothing",
       "Invalid property value"},
      {EditorOn<TvdxCursorProperty>({&second, &first}, "Pointer"), "crPointy", ""},
  };
  for (TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::string message = MessageOf([&] { c.Editor->SetValueText(c.Text); });
    if (*c.Message) {
      EXPECT_EQ(message, c.Message);
    }
    EXPECT_NE(message, "(none)");
  }
  EXPECT_EQ(first.Count, 3);
  EXPECT_EQ(second.Count, 0);
  EXPECT_EQ(first.Letter, 'x');
  EXPECT_EQ(first.Align, edtest::alCenter);
  EXPECT_EQ(first.Color, clBlue);
  EXPECT_EQ(first.Link(), nullptr);
  EXPECT_EQ(first.Key, 0);
  EXPECT_EQ(first.Pointer, 0);
}

TEST(PropEditorsTest, EveryOfferedShortCutConvertsToTextAndBack) {
  TEdTarget target(nullptr);
  auto key = EditorOn<TvdxShortCutProperty>({&target}, "Key");
  key->FillValues();
  ASSERT_EQ(key->Values.Count(), 109);
  EXPECT_EQ(key->Values.Get(0), "(None)");
  EXPECT_EQ(key->Values.Get(1), "Ctrl+A");
  EXPECT_EQ(key->Values.Get(108), "Alt+Shift+Backspace");
  for (int i = 0; i < key->Values.Count(); ++i) {
    const std::string text(key->Values.Get(i));
    SCOPED_TRACE(text);
    key->SetValueText(text);
    EXPECT_EQ(target.Key, i == 0 ? 0 : ShortCutChoices()[size_t(i - 1)]);
    EXPECT_EQ(key->ValueText(), text);
  }
}

TEST(PropEditorsTest, SetAndItsElements) {
  TEdTarget target(nullptr);
  target.Elements = TSet<edtest::TEdElement>{edtest::a, edtest::c};
  auto set = EditorOn<TvdxSetProperty>({&target}, "Elements");
  EXPECT_EQ(set->ValueText(), "[a,c]");
  EXPECT_EQ(set->Attributes(), 56);
  const char* shown[] = {"True", "False", "True"};
  for (int i = 0; i < 3; ++i) {
    auto element = EditorOn<TvdxSetElementProperty>({&target}, "Elements");
    element->ElementOrdinal = i;
    EXPECT_EQ(element->ValueText(), shown[i]);
    EXPECT_EQ(element->PropertyName(), std::string(1, char('a' + i)));
  }
  auto second = EditorOn<TvdxSetElementProperty>({&target}, "Elements");
  second->ElementOrdinal = 1;
  second->SetValueText("true");
  EXPECT_EQ(set->ValueText(), "[a,b,c]");
  second->SetValueText("FALSE");
  EXPECT_EQ(set->ValueText(), "[a,c]");
}

TEST(PropEditorsTest, EditStepsThroughTheListAndWraps) {
  TEdTarget target(nullptr);
  auto align = EditorOn<TvdxEnumProperty>({&target}, "Align");
  // The list is sorted: alCenter, alLeft, alRight.
  const char* expected[] = {"alRight", "alCenter", "alLeft"};
  for (const char* name : expected) {
    EXPECT_TRUE(align->Edit());
    EXPECT_EQ(align->ValueText(), name);
  }
  auto plain = EditorOn<TvdxIntegerProperty>({&target}, "Count");
  EXPECT_FALSE(plain->Edit());
  auto result = EditorOn<TvdxModalResultProperty>({&target}, "Result");
  result->FillValues();
  ASSERT_EQ(result->Values.Count(), 11);
  EXPECT_EQ(result->Values.Get(10), "mrYesToAll");
}

TEST(PropEditorsTest, ReadOnlyPropertiesAreSkipped) {
  TEdTarget target(nullptr);
  auto fixed = EditorOn<TvdxIntegerProperty>({&target}, "Fixed");
  fixed->SetValueText("9");
  EXPECT_EQ(fixed->ValueText(), "7");
}

TEST(PropEditorsTest, ComponentReferencesAreObjects) {
  TvdxReport report(nullptr);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* memo = new TEdTarget(page);
  memo->SetName("Memo1");
  auto* other = new TEdTarget(page);
  other->SetName("Memo2");
  auto link = EditorOn<TvdxComponentProperty>({memo}, "Link");
  link->SetValueText("memo2");
  EXPECT_EQ(memo->Link(), other);
  EXPECT_EQ(link->ValueText(), "Memo2");
  link->FillValues();
  EXPECT_EQ(link->Values.IndexOf("Memo1"), -1);
  EXPECT_GE(link->Values.IndexOf("Memo2"), 0);
  link->SetValueText("");
  EXPECT_EQ(memo->Link(), nullptr);
  EXPECT_EQ(link->ValueText(), "");
}

TEST(PropEditorsTest, ColourSwatchesAreDrawnAtTheirRectangles) {
  TEdTarget target(nullptr);
  target.Color = clRed;
  auto color = EditorOn<TvdxColorProperty>({&target}, "Color");
  color->ItemHeight = 16;
  QImage image(100, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TQtCanvas canvas(&image);
    color->DrawValue(canvas, TRect{10, 0, 100, 16});
    color->FillValues();
    const int lime = color->Values.IndexOf("clLime");
    ASSERT_GE(lime, 0);
    canvas.Brush().SetColor(clWhite);
    color->DrawListItem(canvas, lime, TRect{0, 20, 100, 36});
  }
  // The row's swatch spans (10, 1) to (21, 12), its inside red.
  EXPECT_EQ(image.pixelColor(15, 6), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(22, 6), QColor(255, 255, 255));
  // The list entry's swatch spans (2, 22) to (14, 34), its inside lime.
  EXPECT_EQ(image.pixelColor(8, 28), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(8, 36), QColor(255, 255, 255));
}

}  // namespace
