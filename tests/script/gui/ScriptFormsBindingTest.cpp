// The controls and forms binding run through PascalScript: every constant against the value
// scripts were written for, the enumerations and sets, the type aliases, the application
// object, and the module's place after the graphics binding's.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <string>
#include <typeinfo>

#include "GuiTestSupport.h"
#include "ScriptTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/RegistrationLoader.h"
#include "script/gui/qs_guilibrary.h"
#include "script/gui/qs_iformsrtti.h"
#include "script/qs_igraphicsrtti.h"

namespace {

using ScriptFormsBinding = ScriptFunctionTest;

TEST_F(ScriptFormsBinding, EveryConstantHasItsWindowsValue) {
  struct Case {
    const char* name;
    int value;
  };
  const Case cases[] = {
      {"mrNone", 0},        {"mrOk", 1},           {"mrCancel", 2},       {"mrAbort", 3},
      {"mrRetry", 4},       {"mrIgnore", 5},       {"mrYes", 6},          {"mrNo", 7},
      {"mrAll", 8},         {"mrNoToAll", 9},      {"mrYesToAll", 10},    {"crDefault", 0},
      {"crNone", -1},       {"crArrow", -2},       {"crCross", -3},       {"crIBeam", -4},
      {"crSize", -22},      {"crSizeNESW", -6},    {"crSizeNS", -7},      {"crSizeNWSE", -8},
      {"crSizeWE", -9},     {"crUpArrow", -10},    {"crHourGlass", -11},  {"crDrag", -12},
      {"crNoDrop", -13},    {"crHSplit", -14},     {"crVSplit", -15},     {"crMultiDrag", -16},
      {"crSQLWait", -17},   {"crNo", -18},         {"crAppStart", -19},   {"crHelp", -20},
      {"crHandPoint", -21}, {"crSizeAll", -22},    {"bsNone", 0},         {"bsSingle", 1},
      {"bsSizeable", 2},    {"bsDialog", 3},       {"bsToolWindow", 4},   {"bsSizeToolWin", 5},
      {"taLeftJustify", 0}, {"taRightJustify", 1}, {"taCenter", 2},       {"VK_RBUTTON", 2},
      {"VK_CANCEL", 3},     {"VK_MBUTTON", 4},     {"VK_BACK", 8},        {"VK_TAB", 9},
      {"VK_RETURN", 13},    {"VK_SHIFT", 16},      {"VK_CONTROL", 17},    {"VK_MENU", 18},
      {"VK_PAUSE", 19},     {"VK_CAPITAL", 20},    {"VK_ESCAPE", 27},     {"VK_SPACE", 32},
      {"VK_PRIOR", 33},     {"VK_NEXT", 34},       {"VK_END", 35},        {"VK_HOME", 36},
      {"VK_LEFT", 37},      {"VK_UP", 38},         {"VK_RIGHT", 39},      {"VK_DOWN", 40},
      {"VK_INSERT", 45},    {"VK_DELETE", 46},     {"VK_HELP", 47},       {"VK_LWIN", 91},
      {"VK_RWIN", 92},      {"VK_APPS", 93},       {"VK_NUMPAD0", 96},    {"VK_NUMPAD1", 97},
      {"VK_NUMPAD2", 98},   {"VK_NUMPAD3", 99},    {"VK_NUMPAD4", 100},   {"VK_NUMPAD5", 101},
      {"VK_NUMPAD6", 102},  {"VK_NUMPAD7", 103},   {"VK_NUMPAD8", 104},   {"VK_NUMPAD9", 105},
      {"VK_MULTIPLY", 106}, {"VK_ADD", 107},       {"VK_SEPARATOR", 108}, {"VK_SUBTRACT", 109},
      {"VK_DECIMAL", 110},  {"VK_DIVIDE", 111},    {"VK_F1", 112},        {"VK_F2", 113},
      {"VK_F3", 114},       {"VK_F4", 115},        {"VK_F5", 116},        {"VK_F6", 117},
      {"VK_F7", 118},       {"VK_F8", 119},        {"VK_F9", 120},        {"VK_F10", 121},
      {"VK_F11", 122},      {"VK_F12", 123},       {"VK_NUMLOCK", 144},   {"VK_SCROLL", 145},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TqsCustomVariable* entry = Script.Find(c.name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->TypeText, "Integer");
    EXPECT_EQ(entry->GetValue().AsInteger(), c.value);
  }
  EXPECT_EQ(Run("", "Result := VK_RETURN + crHourGlass;").AsInteger(), 2);
}

TEST_F(ScriptFormsBinding, EnumerationsSetsAndAliases) {
  struct Case {
    const char* expression;
    int value;
  };
  const Case cases[] = {
      {"ssShift", 1},          {"ssDouble", 64},
      {"ssShift + ssCtrl", 5}, {"alClient", 5},
      {"mbLeft", 0},           {"mbMiddle", 2},
      {"akBottom", 8},         {"bvSpace", 3},
      {"tlBottom", 2},         {"ecLowerCase", 2},
      {"ssBoth", 3},           {"csOwnerDrawVariable", 4},
      {"cbGrayed", 2},         {"lbOwnerDrawVariable", 2},
      {"wsMaximized", 2},      {"fsStayOnTop", 3},
      {"biHelp", 8},           {"poDesktopCenter", 5},
      {"caFree", 2},           {"caMinimize", 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Run("", std::string("Result := ") + c.expression + ";").AsInteger(), c.value)
        << c.expression;
  EXPECT_EQ(Run("var b: TFormBorderStyle; s: TBorderStyle; a: TAlignment; l: TLeftRight;",
                "b := bsDialog; s := bsNone; a := taCenter; l := taRightJustify;\n"
                "Result := b * 100 + s * 10 + a + l;")
                .AsInteger(),
            303);
}

TEST_F(ScriptFormsBinding, TheApplicationObject) {
  ASSERT_NE(Application, nullptr);
  EXPECT_EQ(Run("", "Result := Application.ExeName;").AsString(), ApplicationExeName());

  // ProcessMessages handles what waits in the event loop before the script goes on.
  bool handled = false;
  QTimer::singleShot(0, [&] { handled = true; });
  EXPECT_TRUE(Run("", "Application.ProcessMessages; Result := 1;").AsInteger() == 1);
  EXPECT_TRUE(handled);
  // Nothing is shown, so there is nothing to minimize or restore: both simply return.
  EXPECT_EQ(Run("", "Application.Minimize; Application.Restore; Result := 2;").AsInteger(), 2);
}

// A form a script builds and shows modally; the test types, ticks and clicks OK once it is up.
TEST_F(ScriptFormsBinding, AModalFormBuiltByAScript) {
  int closeQueries = 0;
  WhenModalAppears([&](QWidget* window) {
    QLineEdit* edit = window->findChild<QLineEdit*>();
    QCheckBox* box = window->findChild<QCheckBox*>();
    ASSERT_TRUE(edit && box);
    ExpectCaptionsWhole(window);
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(box, Qt::Key_Space);
    for (QPushButton* button : window->findChildren<QPushButton*>())
      if (button->text() == "OK") {
        // The first OK is refused by OnCloseQuery: the form stays up for the second.
        QTest::mouseClick(button, Qt::LeftButton);
        closeQueries = 1;
        QTimer::singleShot(50, [button] { QTest::mouseClick(button, Qt::LeftButton); });
      }
  });
  Script.Clear();
  Script.Lines.SetText(
      "var f: TForm; e: TEdit; c: TCheckBox; ok: TButton; Asked, Ticked, Parented: Integer;\n"
      "  Outcome: String;\n"
      "procedure CheckClose(Sender: TObject; var CanClose: Boolean);\n"
      "begin Asked := Asked + 1; CanClose := Asked > 1; end;\n"
      "begin\n"
      "f := TForm.Create(nil); f.Caption := 'Pedido'; f.SetBounds(0, 0, 300, 140);\n"
      "e := TEdit.Create(f); e.Parent := f; e.SetBounds(10, 10, 200, 24);\n"
      "c := TCheckBox.Create(f); c.Parent := f; c.Caption := 'Urgente';\n"
      "c.SetBounds(10, 44, 200, 24);\n"
      "ok := TButton.Create(f); ok.Parent := f; ok.Caption := 'OK'; ok.ModalResult := mrOk;\n"
      "ok.SetBounds(10, 80, 90, 28);\n"
      "f.OnCloseQuery := 'CheckClose';\n"
      "Outcome := IntToStr(f.ShowModal) + ' ' + e.Text;\n"
      "if c.Checked then Ticked := 1;\n"
      "if ok.Parent = f then Parented := 1;\n"
      "Outcome := Outcome + Format(' %d %d %d', [Ticked, Asked, Parented]);\n"
      "f.OnCloseQuery := '0'; f.Free;\n"
      "end.");
  ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
  Script.Execute();
  const std::string result = VarToStr(Script.Find("Outcome")->GetValue());
  EXPECT_EQ(closeQueries, 1);
  EXPECT_EQ(result, "1 abc 1 2 1");
}

// Focus and visibility set by a script's calls reach the form's widgets.
TEST_F(ScriptFormsBinding, FocusAndVisibilityFromAScript) {
  const Variant made = Run("var f: TForm; a, b: TEdit;",
                           "f := TForm.Create(nil); f.SetBounds(0, 0, 200, 100);\n"
                           "a := TEdit.Create(f); a.Parent := f; b := TEdit.Create(f);\n"
                           "b.Parent := f; b.SetBounds(0, 40, 100, 24); f.Show;\n"
                           "b.SetFocus; a.Hide; Result := f;");
  auto* form = dynamic_cast<TCustomForm*>(made.AsObject());
  ASSERT_NE(form, nullptr);
  const QList<QLineEdit*> edits = form->Widget()->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 2);
  EXPECT_EQ(form->Widget()->focusWidget(), edits[1]);
  EXPECT_FALSE(edits[0]->isVisible());
  EXPECT_TRUE(edits[1]->isVisible());
}

// Mistakes a template's script may make: each raises its error, which the script can catch.
TEST_F(ScriptFormsBinding, BadInputRaisesItsError) {
  struct Case {
    const char* body;
    const char* caught;
  };
  const Case cases[] = {
      {"f.OnCloseQuery := 'mrOk';", "Exception: Event handler must be a procedure"},
      {"s := TStringList.Create; b.Parent := s;", "EInvalidCast: Invalid class typecast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Caught("var f: TForm; b: TButton; s: Variant;",
                     std::string("f := TForm.Create(nil); b := TButton.Create(f); b.Parent := f;\n"
                                 "try\n") +
                         c.body + "\nfinally f.Free; end;"),
              c.caught);
  }
}

TEST_F(ScriptFormsBinding, TheModuleComesAfterTheGraphicsBinding) {
  const auto& list = RTTIModuleList();
  auto graphics = std::find(list.begin(), list.end(), &qs_igraphicsrtti::TFunctions::Create);
  auto forms = std::find(list.begin(), list.end(), &qs_iformsrtti::TFunctions::Create);
  ASSERT_NE(forms, list.end());
  EXPECT_LT(graphics, forms);
}

// A program that loads its window side on demand makes scripts without the window bindings; the
// compiler's first miss has the loader register them, or a class lookup had it do so before, and
// from then on the script knows every name as one made with them does, the script's own names
// still first.
TEST_F(ScriptFormsBinding, AMissBringsTheLoadedBindingsBelowTheScriptsOwnNames) {
  for (const bool loadedBefore : {false, true}) {
    SCOPED_TRACE(loadedBefore ? "loaded by a class lookup" : "loaded by the compiler");
    UnregisterScriptGuiLibrary();
    TqsScript late;
    late.AddRTTI();
    int asked = 0;
    SetRegistrationLoader([&asked] {
      if (asked++ > 0) return false;
      RegisterScriptGuiLibrary();
      return true;
    });
    if (loadedBefore) {
      EXPECT_EQ(GetClass("TNoSuchClass"), nullptr);
    }
    late.Lines.SetText(
        "const mrOk = 7;\nfunction F: Variant;\nvar f: TForm;\nbegin\n"
        "f := TForm.Create(nil); f.Caption := 'Pedido';\n"
        "Result := f.Caption + IntToStr(mrOk + mrCancel); f.Free;\nend;\nbegin end.");
    const bool compiled = late.Compile();
    SetRegistrationLoader(nullptr);
    ASSERT_TRUE(compiled) << late.ErrorMessage << " at " << late.ErrorPosition;
    EXPECT_GE(asked, 1);
    EXPECT_EQ(late.CallFunction("F", Null()).AsString(), "Pedido9");
    late.Clear();
    for (int i = 0; i < Script.Count(); ++i) {
      const TqsCustomVariable& made = *Script.Find(Script.Items(i)->EntryName);
      SCOPED_TRACE(made.EntryName);
      const TqsCustomVariable* found = late.Find(made.EntryName);
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(typeid(*found), typeid(made));
      EXPECT_EQ(found->BaseType, made.BaseType);
      EXPECT_EQ(found->TypeText, made.TypeText);
    }
  }
}

}  // namespace
