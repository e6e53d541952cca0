// Forms a script builds, with their events bound to its procedures and driven by QTest on Qt's
// offscreen platform: keys and mouse buttons as the script sees them, sizes a procedure refuses,
// a click while its procedure still runs, a form freed from its own event, errors of a bound
// procedure, a form drawn by OnPaint, an owner-drawn list in each language, and one dialog of
// every kind of control, in PascalScript and in BasicScript, filled in by the test and read back
// by the script.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <string>
#include <utility>

#include "GuiTestSupport.h"
#include "ScriptTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"

namespace {

class ScriptFormEvents : public ScriptFunctionTest {
protected:
  // Compiles and runs a whole program in language; false (with the error) when it does not
  // compile.
  void RunProgram(const std::string& source, const std::string& language = "PascalScript") {
    Script.Clear();
    Script.SyntaxType = language;
    Script.Lines.SetText(source);
    ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
    Script.Execute();
  }
  std::string Var(const char* name) { return VarToStr(Script.Find(name)->GetValue()); }
  // The form the script keeps in its variable F.
  TForm* Form() { return dynamic_cast<TForm*>(Script.Find("F")->GetValue().AsObject()); }
};

// The events of a form shown without waiting: the script binds them and the test drives them.
const char* const EventsProgram = R"(var F: TForm; E: TEdit; B: TButton; Log: String;
  Clicks: Integer;
procedure KeyDown(Sender: TObject; var Key: Integer; Shift: Integer);
begin
  Log := Log + Format('down %d %d;', [Key, Shift]);
end;
procedure KeyPress(Sender: TObject; var Key: Char);
begin
  if Key = 'a' then Key := 'A';
end;
procedure MouseDown(Sender: TObject; Button, Shift, X, Y: Integer);
begin
  Log := Log + Format('mouse %d %d %d %d;', [Button, Shift, X, Y]);
end;
procedure CanResize(Sender: TObject; var NewWidth, NewHeight: Integer; var Resize: Boolean);
begin
  Resize := NewWidth <= 400;
end;
procedure Clicked(Sender: TObject);
begin
  Clicks := Clicks + 1;
  Application.ProcessMessages;
end;
procedure Widen(Width: Integer);
begin F.Width := Width; end;
procedure Done;
begin F.Free; end;
begin
  F := TForm.Create(nil); F.Caption := 'Eventos'; F.SetBounds(0, 0, 300, 120);
  F.OnCanResize := 'CanResize';
  E := TEdit.Create(F); E.Parent := F; E.SetBounds(10, 10, 200, 24);
  E.OnKeyDown := 'KeyDown'; E.OnKeyPress := 'KeyPress'; E.OnMouseDown := 'MouseDown';
  B := TButton.Create(F); B.Parent := F; B.Caption := 'Mais'; B.SetBounds(10, 50, 90, 28);
  B.OnClick := 'Clicked';
  F.Show;
end.
)";

TEST_F(ScriptFormEvents, KeysMouseButtonsSizesAndClicksAsTheScriptSeesThem) {
  RunProgram(EventsProgram);
  TForm* form = Form();
  ASSERT_NE(form, nullptr);
  QLineEdit* edit = form->Widget()->findChild<QLineEdit*>();
  QPushButton* button = form->Widget()->findChild<QPushButton*>();
  ASSERT_TRUE(edit && button);

  // OnKeyPress turns the typed 'a' into 'A'; OnKeyDown gets the virtual-key codes (A 65, F5
  // 116, Return 13, and Shift 16 and Ctrl 17 pressed first) with the shift bits (ssShift 1,
  // ssCtrl 4).
  QTest::keyClicks(edit, "ab");
  QTest::keyClick(edit, Qt::Key_F5, Qt::ShiftModifier);
  QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(edit->text(), "Ab");
  EXPECT_EQ(Var("Log"), "down 65 0;down 66 0;down 16 1;down 116 1;down 17 4;down 13 4;");

  // The left button is 0, the right one 1; the held Shift is in the shift bits with the button.
  Script.Find("Log")->SetValue(Variant(""));
  QTest::mousePress(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
  QTest::mouseRelease(edit, Qt::LeftButton, Qt::ShiftModifier, QPoint(5, 7));
  QTest::mousePress(edit, Qt::RightButton, {}, QPoint(30, 3));
  QTest::mouseRelease(edit, Qt::RightButton, {}, QPoint(30, 3));
  EXPECT_EQ(Var("Log"), "mouse 0 9 5 7;mouse 1 16 30 3;");

  // A width the procedure refuses leaves the form as it was.
  Script.CallFunction("Widen", VarArrayOf({Variant(500)}));
  EXPECT_EQ(form->Width(), 300);
  Script.CallFunction("Widen", VarArrayOf({Variant(380)}));
  EXPECT_EQ(form->Width(), 380);
  EXPECT_EQ(form->Widget()->width(), 380);

  // A click raised while the procedure runs (it processes messages) does not run it again.
  QTimer::singleShot(0, [button] { button->click(); });
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Var("Clicks"), "1");
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(Var("Clicks"), "2");
  Script.CallFunction("Done", Null());
}

// A procedure that frees the form whose event runs has it freed once the event returned; one
// that raises reaches the application's handler and the form goes on working.
TEST_F(ScriptFormEvents, FreeingItsOwnFormAndRaisingLeaveTheProgramWhole) {
  std::vector<std::string> handled;
  Application->OnException = [&](TObject*, const Exception& e) { handled.push_back(e.Message()); };
  RunProgram(R"(var F: TForm; B, Bad: TButton; Calls: Integer;
procedure Closing(Sender: TObject);
begin
  F.Free;
  Calls := Calls + 1;
end;
procedure Raising(Sender: TObject);
begin
  Calls := Calls + 10;
  RaiseException('Falha no pedido');
end;
begin
  F := TForm.Create(nil); F.SetBounds(0, 0, 200, 100);
  B := TButton.Create(F); B.Parent := F; B.Caption := 'Fim'; B.SetBounds(10, 10, 80, 28);
  B.OnClick := 'Closing';
  Bad := TButton.Create(F); Bad.Parent := F; Bad.Caption := 'Erro'; Bad.SetBounds(10, 50, 80, 28);
  Bad.OnClick := 'Raising';
  F.Show;
end.
)");
  TForm* form = Form();
  ASSERT_NE(form, nullptr);
  auto buttons = form->Widget()->findChildren<QPushButton*>();
  ASSERT_EQ(buttons.size(), 2);
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  QTest::mouseClick(buttons[1], Qt::LeftButton);
  EXPECT_EQ(handled, (std::vector<std::string>{"Falha no pedido", "Falha no pedido"}));
  EXPECT_EQ(Var("Calls"), "20");

  const TObjectRef alive(form);
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  // The procedure went on after Free, with the form still there under it.
  EXPECT_EQ(Var("Calls"), "21");
  EXPECT_TRUE(PumpUntil([&] { return !alive; }));
  Application->OnException = nullptr;
}

// The must-show dialog: every kind of control, five events, a modal show ended by Enter.
const char* const PascalDialog = R"(var F: TForm; Lb: TLabel; E: TEdit; M: TMemo; L: TListBox;
  Cb: TComboBox; Ch: TCheckBox; R1, R2: TRadioButton; Ok, Cancel: TButton;
  Shown, Changes, Picks, Queries, OkClicks: Integer; Outcome: String;
procedure FormShow(Sender: TObject);
begin Shown := Shown + 1; end;
procedure EditChange(Sender: TObject);
begin Changes := Changes + 1; end;
procedure ComboChange(Sender: TObject);
begin Picks := Picks + 1; end;
procedure CheckClose(Sender: TObject; var CanClose: Boolean);
begin Queries := Queries + 1; CanClose := E.Text <> ''; end;
procedure OkClick(Sender: TObject);
begin OkClicks := OkClicks + 1; end;
function Picked: String;
var i: Integer;
begin
  Result := '';
  for i := 0 to L.Items.Count - 1 do
    if L.Selected[i] then Result := Result + L.Items[i];
end;
begin
  F := TForm.Create(nil); F.Caption := 'Pedido de impress'#227'o'; F.SetBounds(0, 0, 430, 300);
  F.BorderStyle := bsDialog;
  Lb := TLabel.Create(F); Lb.Parent := F; Lb.Caption := 'Cliente:'; Lb.SetBounds(10, 14, 80, 20);
  E := TEdit.Create(F); E.Parent := F; E.SetBounds(100, 10, 200, 24); E.OnChange := 'EditChange';
  M := TMemo.Create(F); M.Parent := F; M.SetBounds(10, 44, 290, 70); M.Lines.Add('Entregar');
  L := TListBox.Create(F); L.Parent := F; L.SetBounds(310, 10, 110, 104); L.MultiSelect := True;
  L.Items.Add('Alfa'); L.Items.Add('Beta'); L.Items.Add('Gama');
  Cb := TComboBox.Create(F); Cb.Parent := F; Cb.Style := csDropDownList;
  Cb.SetBounds(10, 124, 180, 26); Cb.Items.Add('PDF'); Cb.Items.Add('Impressora');
  Cb.ItemIndex := 0; Cb.OnChange := 'ComboChange';
  Ch := TCheckBox.Create(F); Ch.Parent := F; Ch.Caption := 'Urgente'; Ch.SetBounds(200, 124, 120, 26);
  R1 := TRadioButton.Create(F); R1.Parent := F; R1.Caption := 'Retrato'; R1.SetBounds(10, 160, 120, 26);
  R1.Checked := True;
  R2 := TRadioButton.Create(F); R2.Parent := F; R2.Caption := 'Paisagem';
  R2.SetBounds(140, 160, 120, 26);
  Ok := TButton.Create(F); Ok.Parent := F; Ok.Caption := 'OK'; Ok.ModalResult := mrOk;
  Ok.Default := True; Ok.SetBounds(230, 250, 90, 30); Ok.OnClick := 'OkClick';
  Cancel := TButton.Create(F); Cancel.Parent := F; Cancel.Caption := 'Cancelar';
  Cancel.ModalResult := mrCancel; Cancel.Cancel := True; Cancel.SetBounds(330, 250, 90, 30);
  F.OnShow := 'FormShow'; F.OnCloseQuery := 'CheckClose';
  Outcome := IntToStr(F.ShowModal);
  Outcome := Outcome + '|' + E.Text + '|' + IntToStr(M.Lines.Count) + ' ' + M.Lines[0] + ' ' + M.Lines[1] + '|' +
    Picked + ' ' + IntToStr(L.SelCount) + ' ' + IntToStr(L.ItemIndex) + '|' + Cb.Text + '|';
  if Ch.Checked then Outcome := Outcome + 'urgente';
  if R2.Checked and not R1.Checked then Outcome := Outcome + ' paisagem';
  Outcome := Outcome + Format('|%d %d %d %d %d', [Shown, Changes, Picks, Queries, OkClicks]);
  F.Free;
end.
)";

const char* const BasicDialog = R"(Dim F, Lb, E, M, L, Cb, Ch, R1, R2, Ok, Cancel
Dim Shown, Changes, Picks, Queries, OkClicks, Outcome, Picked, I
Shown = 0 : Changes = 0 : Picks = 0 : Queries = 0 : OkClicks = 0
Sub FormShow(Sender)
  Shown = Shown + 1
End Sub
Sub EditChange(Sender)
  Changes = Changes + 1
End Sub
Sub ComboChange(Sender)
  Picks = Picks + 1
End Sub
Sub CheckClose(Sender, ByRef CanClose)
  Queries = Queries + 1
  CanClose = E.Text <> ""
End Sub
Sub OkClick(Sender)
  OkClicks = OkClicks + 1
End Sub
F = TForm.Create(nil) : F.Caption = "Pedido de impress" + Chr(227) + "o" : F.SetBounds(0, 0, 430, 300)
F.BorderStyle = bsDialog
Lb = TLabel.Create(F) : Lb.Parent = F : Lb.Caption = "Cliente:" : Lb.SetBounds(10, 14, 80, 20)
E = TEdit.Create(F) : E.Parent = F : E.SetBounds(100, 10, 200, 24) : E.OnChange = "EditChange"
M = TMemo.Create(F) : M.Parent = F : M.SetBounds(10, 44, 290, 70) : M.Lines.Add("Entregar")
L = TListBox.Create(F) : L.Parent = F : L.SetBounds(310, 10, 110, 104) : L.MultiSelect = True
L.Items.Add("Alfa") : L.Items.Add("Beta") : L.Items.Add("Gama")
Cb = TComboBox.Create(F) : Cb.Parent = F : Cb.Style = csDropDownList
Cb.SetBounds(10, 124, 180, 26) : Cb.Items.Add("PDF") : Cb.Items.Add("Impressora")
Cb.ItemIndex = 0 : Cb.OnChange = "ComboChange"
Ch = TCheckBox.Create(F) : Ch.Parent = F : Ch.Caption = "Urgente" : Ch.SetBounds(200, 124, 120, 26)
R1 = TRadioButton.Create(F) : R1.Parent = F : R1.Caption = "Retrato" : R1.SetBounds(10, 160, 120, 26)
R1.Checked = True
R2 = TRadioButton.Create(F) : R2.Parent = F : R2.Caption = "Paisagem"
R2.SetBounds(140, 160, 120, 26)
Ok = TButton.Create(F) : Ok.Parent = F : Ok.Caption = "OK" : Ok.ModalResult = mrOk
Ok.Default = True : Ok.SetBounds(230, 250, 90, 30) : Ok.OnClick = "OkClick"
Cancel = TButton.Create(F) : Cancel.Parent = F : Cancel.Caption = "Cancelar"
Cancel.ModalResult = mrCancel : Cancel.Cancel = True : Cancel.SetBounds(330, 250, 90, 30)
F.OnShow = "FormShow" : F.OnCloseQuery = "CheckClose"
Outcome = IntToStr(F.ShowModal)
Picked = ""
For I = 0 To L.Items.Count - 1
  If L.Selected[I] Then Picked = Picked + L.Items[I]
Next
Outcome = Outcome + "|" + E.Text + "|" + IntToStr(M.Lines.Count) + " " + M.Lines[0] + " " + M.Lines[1] + "|" + Picked + " " + IntToStr(L.SelCount) + " " + IntToStr(L.ItemIndex) + "|" + Cb.Text + "|"
If Ch.Checked Then Outcome = Outcome + "urgente"
If R2.Checked And Not R1.Checked Then Outcome = Outcome + " paisagem"
Outcome = Outcome + Format("|%d %d %d %d %d", [Shown, Changes, Picks, Queries, OkClicks])
F.Free
)";

// Types text (UTF-8), accented letters included, one key per character.
void Type(QWidget* widget, const char* text) {
  for (const QChar character : QString::fromUtf8(text))
    QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(character.toUpper().unicode()),
                        QString(character), Qt::NoModifier);
}

// What a person does in the dialog: presses Enter with the name still empty (the script
// refuses to close), then types a name, adds a line to the memo, picks two lines of the list
// and the second item of the combo box, ticks the box and the other radio button, and presses
// Enter again.
void FillTheDialog(QWidget* window) {
  ExpectCaptionsWhole(window);
  auto* edit = window->findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  QTest::keyClick(edit, Qt::Key_Return);
  // The refusal comes once the modal loop has the result: the rest follows it.
  QTimer::singleShot(0, [window, edit] {
    auto* memo = window->findChild<QPlainTextEdit*>();
    auto* list = window->findChild<QListWidget*>();
    auto* combo = window->findChild<QComboBox*>();
    auto* box = window->findChild<QCheckBox*>();
    auto radios = window->findChildren<QRadioButton*>();
    ASSERT_TRUE(memo && list && combo && box && radios.size() == 2);
    ASSERT_TRUE(window->isVisible());
    Type(edit, "Jo\xC3\xA3o");
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    Type(memo, "no port\xC3\xA3o");
    for (int row : {0, 2})
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                        list->visualItemRect(list->item(row)).center());
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::mouseClick(radios[1], Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Return);
  });
}

TEST_F(ScriptFormEvents, ADialogOfEveryControlFilledInAndReadBackInTwoLanguages) {
  const std::string expected =
      "1|Jo\xE3o|2 Entregar no port\xE3o|AlfaGama 2 2|Impressora|urgente paisagem|1 4 1 2 2";
  for (const auto& [language, source] :
       {std::pair{"PascalScript", PascalDialog}, std::pair{"BasicScript", BasicDialog}}) {
    SCOPED_TRACE(language);
    WhenModalAppears(FillTheDialog);
    RunProgram(source, language);
    EXPECT_EQ(Var("Outcome"), expected);
  }
}

TEST_F(ScriptFormEvents, WhatOnPaintDrawsShowsInTheWindow) {
  RunProgram(R"(var F: TForm;
procedure Paint(Sender: TObject);
begin
  F.Canvas.Brush.Color := clRed;
  F.Canvas.Pen.Color := clRed;
  F.Canvas.Rectangle(20, 20, 60, 50);
end;
procedure Done;
begin F.Free; end;
begin
  F := TForm.Create(nil); F.SetBounds(0, 0, 120, 80); F.Color := clWhite;
  F.OnPaint := 'Paint';
  F.Show;
end.
)");
  TForm* form = Form();
  ASSERT_NE(form, nullptr);
  const QImage shot = form->Widget()->grab().toImage();
  EXPECT_EQ(QColor(shot.pixel(40, 35)), QColor(Qt::red));
  EXPECT_EQ(QColor(shot.pixel(5, 5)), QColor(Qt::white));
  EXPECT_EQ(QColor(shot.pixel(100, 70)), QColor(Qt::white));
  Script.CallFunction("Done", Null());
}

// The drawing procedure's body, the same in C++Script and JScript.
const std::string CLikeDrawBody = R"({
  Control.Canvas.Brush.Color = clLime;
  Control.Canvas.Pen.Color = clLime;
  Control.Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  Log = Log + IntToStr(Index) + ":" + IntToStr(Rect.Top) + "-" + IntToStr(Rect.Bottom) + ":" +
    IntToStr(State % 2) + " ";
}
)";

// An owner-drawn list of the host's bound by the same handlers in each language: OnMeasureItem
// sets each line's height through its var parameter, OnDrawItem gets the line's index, its
// rectangle as an object and its state, and paints on the list's canvas what the window shows.
const struct {
  const char* Language;
  std::string Source;
} OwnerDrawPrograms[] = {
    {"PascalScript", R"(var Log: String;
procedure Measure(Control: TListBox; Index: Integer; var Height: Integer);
begin
  Height := Height + Index * 10;
end;
procedure Draw(Control: TListBox; Index: Integer; Rect: TRect; State: Integer);
begin
  Control.Canvas.Brush.Color := clLime;
  Control.Canvas.Pen.Color := clLime;
  Control.Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  Log := Log + IntToStr(Index) + ':' + IntToStr(Rect.Top) + '-' + IntToStr(Rect.Bottom) + ':' +
    IntToStr(State mod 2) + ' ';
end;
begin
  L.OnMeasureItem := 'Measure';
  L.OnDrawItem := 'Draw';
end.
)"},
    {"BasicScript", R"(Dim Log
Log = ""
Sub Measure(Control, Index, ByRef Height)
  Height = Height + Index * 10
End Sub
Sub Draw(Control, Index, Rect, State)
  Control.Canvas.Brush.Color = clLime
  Control.Canvas.Pen.Color = clLime
  Control.Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom)
  Log = Log + IntToStr(Index) + ":" + IntToStr(Rect.Top) + "-" + IntToStr(Rect.Bottom) + ":" + IntToStr(State Mod 2) + " "
End Sub
L.OnMeasureItem = "Measure"
L.OnDrawItem = "Draw"
)"},
    {"C++Script",
     "string Log;\n"
     "void Measure(TListBox Control, int Index, int &Height) { Height = Height + Index * 10; }\n"
     "void Draw(TListBox Control, int Index, TRect Rect, int State)\n" +
         CLikeDrawBody +
         "{\n  Log = \"\";\n  L.OnMeasureItem = \"Measure\";\n  L.OnDrawItem = \"Draw\";\n}\n"},
    {"JScript",
     "var Log = \"\";\n"
     "function Measure(Control, Index, &Height) { Height = Height + Index * 10; }\n"
     "function Draw(Control, Index, Rect, State)\n" +
         CLikeDrawBody + "L.OnMeasureItem = \"Measure\";\nL.OnDrawItem = \"Draw\";\n"},
};

TEST_F(ScriptFormEvents, OwnerDrawEventsInEveryLanguage) {
  for (const auto& program : OwnerDrawPrograms) {
    SCOPED_TRACE(program.Language);
    TForm form(nullptr);
    form.SetClientSize(220, 160);
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(0, 0, 200, 150);
    list->SetStyle(lbOwnerDrawVariable);
    list->SetItemHeight(20);
    for (const char* line : {"a", "b", "c"}) list->Items().Add(line);
    list->SetItemIndex(1);
    Script.Clear();
    Script.AddObject("L", list);
    Script.SyntaxType = program.Language;
    Script.Lines.SetText(program.Source);
    ASSERT_TRUE(Script.Compile()) << Script.ErrorMessage << " at " << Script.ErrorPosition;
    Script.Execute();

    form.Show();
    ASSERT_TRUE(WaitExposed(form.Widget()));
    auto* view = qobject_cast<QListWidget*>(list->Widget());
    const QImage shot = view->viewport()->grab().toImage();
    for (int k = 0; k < 3; ++k)
      EXPECT_EQ(shot.pixel(view->visualItemRect(view->item(k)).center()), Rgb(clLime)) << k;
    Script.Find("Log")->SetValue(Variant(""));
    view->viewport()->repaint();
    EXPECT_EQ(Var("Log"), "0:0-20:0 1:20-50:1 2:50-90:0 ");
  }
}

// Without a display a script's form shows nothing: Show only logs its name, and ShowModal
// answers at once what Enter would give and logs the answer.
TEST_F(ScriptFormEvents, WithoutADisplayShowModalAnswersTheDefaultButton) {
  struct Case {
    const char* buttons;
    int answer;
    const char* logged;
  };
  const Case cases[] = {
      {"", mrCancel, "Cancel"},
      {"B.ModalResult := mrYes; B.Default := True;", mrYes, "Yes"},
      {"B.ModalResult := mrOk;", mrCancel, "Cancel"},
  };
  SetClock([] { return EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 9, 0); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.buttons);
    TApplication* const application = std::exchange(Application, nullptr);
    testing::internal::CaptureStderr();
    const int answer = Run("var Fm: TForm; B: TButton;",
                           std::string("Fm := TForm.Create(nil); Fm.Name := 'Pedido';\n"
                                       "B := TButton.Create(Fm); B.Parent := Fm;\n") +
                               c.buttons + "\nFm.Show; Result := Fm.ShowModal; Fm.Free;")
                           .AsInteger();
    const std::string log = testing::internal::GetCapturedStderr();
    Application = application;
    EXPECT_EQ(answer, c.answer);
    EXPECT_EQ(log, std::string("2024-05-06 07:08:09 Form: Pedido\n"
                               "2024-05-06 07:08:09 Form: Pedido -> ") +
                       c.logged + "\n");
  }
  SetClock(nullptr);
}

TEST_F(ScriptFormEvents, ListSelectionEventBindingAndWrongValues) {
  // ItemIndex -1 clears the selection, of one line or of several.
  EXPECT_EQ(Run("var Fm: TForm; L: TListBox;",
                "Fm := TForm.Create(nil); L := TListBox.Create(Fm); L.Parent := Fm;\n"
                "L.Items.Add('a'); L.Items.Add('b'); L.Items.Add('c');\n"
                "L.ItemIndex := 1; Result := IntToStr(L.SelCount);\n"
                "L.ItemIndex := -1; Result := Result + IntToStr(L.SelCount);\n"
                "L.MultiSelect := True; L.Selected[0] := True; L.Selected[2] := True;\n"
                "Result := Result + IntToStr(L.SelCount) + IntToStr(L.ItemIndex);\n"
                "L.ItemIndex := -1; Result := Result + IntToStr(L.SelCount); Fm.Free;")
                .AsString(),
            "10220");

  // A procedure's name binds an event, '0' unbinds it.
  RunProgram(R"(var F: TForm;
procedure CheckClose(Sender: TObject; var CanClose: Boolean);
begin CanClose := False; end;
procedure Unbind;
begin F.OnCloseQuery := '0'; end;
begin
  F := TForm.Create(nil); F.Name := 'Form1'; F.OnCloseQuery := 'CheckClose';
end.
)");
  TForm* form = Form();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->OnCloseQuery);
  EXPECT_FALSE(form->CloseQuery());
  Script.CallFunction("Unbind", Null());
  EXPECT_FALSE(form->OnCloseQuery);
  EXPECT_TRUE(form->CloseQuery());

  struct Case {
    const char* body;
    const char* caught;
  };
  const Case cases[] = {
      {"Fm.OnCloseQuery := 'Count';", "Exception: Event handler must be a procedure"},
      {"Fm.BorderStyle := 9;", "EPropertyError: Invalid property value"},
      {"L.Selected[3] := True;", "EListError: List index out of bounds (3)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(Caught("var Fm: TForm; L: TListBox; Count: Integer;",
                     std::string("Fm := TForm.Create(nil); L := TListBox.Create(Fm);\n"
                                 "L.Items.Add('a');\ntry\n") +
                         c.body + "\nfinally Fm.Free; end;"),
              c.caught);
  }
}

}  // namespace
