// Dialog pages and dialog controls on Qt's offscreen platform: the form's size as templates
// give it, the thread-safe form, positions measured from the dialog page, where the wrapped
// controls live, and the page's events and an owner-drawn list's running the report's script.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <cstdlib>
#include <string>
#include <utility>

#include "GuiTestSupport.h"
#include "platform/graphics/Fonts.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/gui/vdxFormWindows.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxVariables.h"
#include "script/qs_script.h"

using namespace report;

namespace {

std::string Template(const std::string& pageAttributes) {
  return R"(<?xml version="1.0" encoding="utf-8"?><TvdxReport><TvdxDialogPage Name="Dialog1" )" +
         pageAttributes + "/></TvdxReport>";
}

TvdxDialogPage& LoadedPage(TvdxReport& report, const std::string& pageAttributes) {
  TStringStream stream(Template(pageAttributes));
  report.LoadFromStream(stream);
  EXPECT_EQ(report.Errors()->Text(), "");
  auto* page = dynamic_cast<TvdxDialogPage*>(report.FindObject("Dialog1"));
  EXPECT_NE(page, nullptr);
  return *page;
}

TEST(DialogPageTest, AClientSizeFromATemplateWinsOverTheStoredSize) {
  for (const char* attributes :
       {R"(Left="40" Top="30" Width="316" Height="250" ClientWidth="300" ClientHeight="222")",
        R"(ClientWidth="300" ClientHeight="222" Left="40" Top="30" Width="316" Height="250")"}) {
    SCOPED_TRACE(attributes);
    TvdxReport report(nullptr);
    TvdxDialogPage& page = LoadedPage(report, attributes);
    EXPECT_EQ(page.ClientWidth(), 300);
    EXPECT_EQ(page.ClientHeight(), 222);
    TvdxDialogForm& form = *page.Form();
    EXPECT_EQ(form.Left(), 40);
    EXPECT_EQ(form.Top(), 30);
    form.Show();
    ASSERT_TRUE(WaitExposed(form.Widget()));
    EXPECT_EQ(form.Widget()->width(), 300);
    EXPECT_EQ(form.Widget()->height(), 222);
    form.Hide();

    TStringStream saved("");
    report.SaveToStream(saved);
    EXPECT_NE(saved.DataString().find(R"(ClientWidth="300")"), std::string::npos);
  }
}

TEST(DialogPageTest, TheFormFollowsThePageAndIsMadeThreadSafeWhenAsked) {
  TvdxReport report(nullptr);
  auto* page = new TvdxDialogPage(&report);
  EXPECT_FALSE(page->Form()->ThreadSafe());
  EXPECT_EQ(page->ClientWidth(), 0);
  EXPECT_EQ(page->Font()->Name(), "Tahoma");
  EXPECT_EQ(page->Font()->Size(), 8);
  EXPECT_EQ(page->Color, clBtnFace);
  page->SetCaption("Filtro");
  page->SetBounds(10.4, 20.6, 400.5, 300);
  EXPECT_EQ(page->Form()->Caption(), "Filtro");
  EXPECT_EQ(page->Form()->Left(), 10);
  EXPECT_EQ(page->Form()->Top(), 21);
  EXPECT_EQ(page->Form()->Width(), 401);
  EXPECT_EQ(page->Form()->Height(), 300);
  EXPECT_EQ(page->ClientWidth(), 401);
  EXPECT_EQ(page->GetObjectCaption(), "Dialog form");

  page->SetTag(7);
  report.EngineOptions()->ThreadSafe = true;
  auto* safe = new TvdxDialogPage(&report);
  EXPECT_TRUE(safe->Form()->ThreadSafe());
  EXPECT_EQ(safe->Tag(), 0);
  EXPECT_EQ(page->Tag(), 7);
}

// A button the way a concrete dialog control would wrap one; its caption shows its name.
class TTestButtonControl : public TvdxDialogControl {
public:
  explicit TTestButtonControl(TComponent* owner) : TvdxDialogControl(owner) {
    CaptionFollowsName = true;
    SetControl(new TButton(nullptr));
  }
};

// A group box, so that controls can sit on controls.
class TTestGroupControl : public TvdxDialogControl {
public:
  explicit TTestGroupControl(TComponent* owner) : TvdxDialogControl(owner) {
    SetControl(new TGroupBox(nullptr));
  }
};

TEST(DialogControlTest, ControlsLiveOnTheirPagesFormAndMeasureFromThePage) {
  TvdxReport report(nullptr);
  auto* page = new TvdxDialogPage(&report);
  page->SetBounds(200, 150, 400, 300);
  auto* group = new TTestGroupControl(page);
  group->SetBounds(10, 20, 200, 100);
  auto* button = new TTestButtonControl(group);
  button->SetBounds(5.4, 30.5, 75, 25);

  EXPECT_EQ(group->AbsTop(), 20);
  EXPECT_EQ(group->AbsLeft(), 10);
  EXPECT_EQ(button->AbsTop(), 50.5);
  EXPECT_EQ(button->AbsLeft(), 15.4);

  TControl* wrapped = button->Control();
  EXPECT_EQ(group->Control()->Parent(), page->Form());
  EXPECT_EQ(wrapped->Parent(), group->Control());
  EXPECT_EQ(wrapped->Left(), 5);
  EXPECT_EQ(wrapped->Top(), 31);

  button->SetParent(nullptr);
  EXPECT_EQ(wrapped->Parent(), &DialogParentForm());
  button->SetParent(page);
  EXPECT_EQ(wrapped->Parent(), page->Form());

  button->SetEnabled(false);
  button->SetHint("Confirma");
  button->SetVisible(false);
  EXPECT_FALSE(wrapped->Enabled());
  EXPECT_EQ(wrapped->Hint(), "Confirma");
  EXPECT_FALSE(wrapped->Visible());
  EXPECT_FALSE(button->Enabled());

  button->SetName("Button1");
  wrapped->SetCaption("Button1");
  button->SetName("OkButton");
  EXPECT_EQ(wrapped->Caption(), "OkButton");
  wrapped->SetCaption("OK");
  button->SetName("Confirm");
  EXPECT_EQ(wrapped->Caption(), "OK");

  // The objects on a freed page go before its form.
  delete page;
  EXPECT_TRUE(report.Objects().empty());
}

TEST(DialogControlTest, AControlWithoutAPageLivesOnTheHiddenForm) {
  TTestButtonControl loose(nullptr);
  EXPECT_EQ(loose.Control()->Parent(), &DialogParentForm());
}

// A script's dialog: OnActivate runs once the form is up, OnKeyPress changes the character
// typed, OnCloseQuery refuses the first close and agrees to the second; a timer plays the user.
class DialogShowTest : public ::testing::Test {
protected:
  DialogShowTest() {
    page = new TvdxDialogPage(&report);
    page->SetName("Dialog1");
    page->SetClientWidth(200);
    page->SetClientHeight(100);
    page->OnActivate = "DlgActivate";
    page->OnCloseQuery = "DlgCloseQuery";
    page->OnKeyPress = "DlgKeyPress";
    report.Variables()->SetVariables("queries", Variant(0));
    report.ScriptText()->SetText(
        "procedure DlgActivate(Sender: Variant);\r\n"
        "begin\r\n"
        "  Set('activated', 'yes');\r\n"
        "end;\r\n"
        "procedure DlgCloseQuery(Sender: Variant; var CanClose: Boolean);\r\n"
        "begin\r\n"
        "  Set('queries', Get('queries') + 1);\r\n"
        "  CanClose := Get('queries') > 1;\r\n"
        "end;\r\n"
        "procedure DlgKeyPress(Sender: Variant; var Key: String);\r\n"
        "begin\r\n"
        "  Set('key', Key);\r\n"
        "  Key := 'z';\r\n"
        "end;\r\n"
        "begin\r\n"
        "end.");
    EXPECT_TRUE(report.PrepareScript()) << report.Errors()->Text();
  }
  Variant Var(const std::string& name) { return report.Variables()->GetVariables(name); }

  TvdxReport report{nullptr};
  TvdxDialogPage* page;
};

TEST_F(DialogShowTest, TheFormsEventsRunThePagesProcedures) {
  char typed = 0;
  int ticks = 0;
  TTimer user(nullptr);
  user.SetInterval(10);
  user.OnTimer = [&](TObject*) {
    if (page->Form()->ModalResult() != mrNone) return;
    if (++ticks > 500) {
      page->Form()->SetModalResult(mrAbort);
      return;
    }
    if (VarIsNull(Var("activated"))) return;
    if (typed == 0) {
      typed = 'a';
      page->Form()->KeyPress(typed);
    }
    page->Form()->SetModalResult(mrOk);
  };
  EXPECT_EQ(page->ShowModal(), mrOk);
  EXPECT_EQ(page->ModalResult(), mrOk);
  EXPECT_EQ(Var("activated"), Variant("yes"));
  EXPECT_EQ(Var("key"), Variant("a"));
  EXPECT_EQ(typed, 'z');
  EXPECT_EQ(Var("queries"), Variant(2));
  EXPECT_FALSE(page->Form()->Visible());
  EXPECT_EQ(page->Width(), page->Form()->Width());
}

TEST_F(DialogShowTest, WithoutADisplayTheAnswerIsOkAtOnce) {
  TApplication* const application = std::exchange(Application, nullptr);
  testing::internal::CaptureStderr();
  const int result = page->ShowModal();
  const std::string log = testing::internal::GetCapturedStderr();
  Application = application;
  EXPECT_EQ(result, mrOk);
  EXPECT_NE(log.find("Form: Dialog1 -> "), std::string::npos) << log;
  EXPECT_TRUE(VarIsNull(Var("activated")));
  EXPECT_EQ(page->Form()->Widget(), nullptr);
}

// Gives report a dialog page Dialog1 of 240 x height pixels that the run shows, and a page that
// prints the script's variable Log after it. The run keeps the dialog page as made here: the
// controls a test puts on its form are no part of a template.
TvdxDialogPage& AddDialogAndLogPage(TvdxReport& report, int height) {
  report.EngineOptions()->DestroyForms = false;
  auto* dialog = new TvdxDialogPage(&report);
  dialog->SetName("Dialog1");
  dialog->SetClientWidth(240);
  dialog->SetClientHeight(height);
  // The run shows only dialog pages that hold report objects.
  new TvdxDialogControl(dialog);
  auto* page = new TvdxReportPage(&report);
  page->SetName("Page1");
  auto* title = new TvdxReportTitle(page);
  title->SetName("Title1");
  title->SetBounds(0, 0, 700, 30);
  auto* memo = new TvdxMemoView(title);
  memo->SetName("Shown");
  memo->SetBounds(0, 0, 600, 20);
  memo->SetText(u"[Log]");
  return *dialog;
}

// What the first prepared page printed of Log.
std::string PrintedLog(TvdxReport& report) {
  for (TvdxComponent* object : report.PreviewPages()->GetPage(0)->AllObjects())
    if (object->Name() == "Shown")
      return TrimRight(WideToAnsi(static_cast<TvdxMemoView*>(object)->GetText()));
  return "";
}

// A person at a dialog page before the run: a key pressed in an edit box (the form previews it),
// the window made larger, a label clicked. Each handler adds to a variable that the report's page
// prints.
TEST(DialogRunTest, KeysAResizeAndALabelsClickChangeWhatTheReportPrints) {
  TvdxReport report(nullptr);
  TvdxDialogPage& dialog = AddDialogAndLogPage(report, 120);
  dialog.OnKeyDown = "DlgKeyDown";
  dialog.OnKeyUp = "DlgKeyUp";
  dialog.OnResize = "DlgResize";
  TForm& form = *dialog.Form();
  auto* label = new TLabel(&form);
  label->SetParent(&form);
  label->SetCaption("Click me");
  label->SetBounds(10, 10, 100, 20);
  label->OnClick = [&report](TObject* sender) { report.DoNotifyEvent(sender, "LabelClick", true); };
  auto* edit = new TEdit(&form);
  edit->SetParent(&form);
  edit->SetBounds(10, 40, 100, 24);
  report.ScriptText()->SetText(
      "var Log: String;\r\n"
      "procedure DlgKeyDown(Sender: Variant; var Key: Integer; Shift: Integer);\r\n"
      "begin\r\n"
      "  Log := Log + 'down ' + IntToStr(Key) + ' ';\r\n"
      "end;\r\n"
      "procedure DlgKeyUp(Sender: Variant; var Key: Integer; Shift: Integer);\r\n"
      "begin\r\n"
      "  Log := Log + 'up ' + IntToStr(Key) + ' ';\r\n"
      "end;\r\n"
      "procedure DlgResize(Sender: Variant);\r\n"
      "begin\r\n"
      "  if Pos('resized', Log) = 0 then Log := Log + 'resized ';\r\n"
      "end;\r\n"
      "procedure LabelClick(Sender: Variant);\r\n"
      "begin\r\n"
      "  Log := Log + 'label';\r\n"
      "end;\r\n"
      "begin\r\n"
      "end.");
  WhenModalAppears([&](QWidget* window) {
    ASSERT_EQ(window, form.Widget());
    QTest::keyClick(edit->Widget(), Qt::Key_F5);
    form.SetBounds(form.Left(), form.Top(), window->width() + 30, window->height() + 20);
    QTest::mouseClick(label->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
    form.SetModalResult(mrOk);
  });
  ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
  EXPECT_EQ(PrintedLog(report), "down 116 up 116 resized label");
}

// Position and WindowState are the form's when it shows: centred on the screen, where the page
// was designed, or maximised. The centred dialog is grabbed with the screen for a person to look
// at, offscreen and on the private desktop.
TEST(DialogRunTest, ThePagesPositionAndWindowStatePlaceTheForm) {
  struct TCase {
    TPosition Position;
    TWindowState State;
    const char* Shot;
  };
  const TCase cases[] = {
      {poScreenCenter, wsNormal, "dialog-centred.png"},
      {poDesigned, wsNormal, nullptr},
      {poDesigned, wsMaximized, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Position << " " << c.State);
    TvdxReport report(nullptr);
    auto* dialog = new TvdxDialogPage(&report);
    dialog->SetName("Dialog1");
    dialog->SetLeft(40);
    dialog->SetTop(30);
    dialog->SetClientWidth(240);
    dialog->SetClientHeight(120);
    dialog->Position = c.Position;
    dialog->WindowState = c.State;
    WhenModalAppears([&](QWidget* window) {
      const QRect screen = window->screen()->availableGeometry();
      const QPoint centre = window->frameGeometry().center();
      if (c.State == wsMaximized) {
        EXPECT_TRUE(window->isMaximized());
      } else if (c.Position == poScreenCenter) {
        // The window manager's frame may be placed after the centring: a few pixels.
        EXPECT_LE((centre - screen.center()).manhattanLength(), 24)
            << centre.x() << "," << centre.y();
      } else {
        EXPECT_LE((window->frameGeometry().topLeft() - QPoint(40, 30)).manhattanLength(), 40)
            << window->x() << "," << window->y();
      }
      const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
      if (c.Shot && folder)
        window->screen()->grabWindow(0).save(QString(folder) + "/" +
                                             QGuiApplication::platformName() + "-" + c.Shot);
      dialog->Form()->SetModalResult(mrOk);
    });
    EXPECT_EQ(dialog->ShowModal(), mrOk);
  }
}

// The handler's body, the same in C++Script and JScript.
const std::string CLikeDrawItemBody = R"({
  Control.Canvas.Brush.Color = clYellow;
  Control.Canvas.Pen.Color = clYellow;
  Control.Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  Control.Canvas.TextOut(Rect.Left + 4, Rect.Top + 3, Control.Items[Index]);
  if (Pos("#" + IntToStr(Index) + " ", Log) == 0)
    Log = Log + "#" + IntToStr(Index) + " top " + IntToStr(Rect.Top) + " sel " +
      IntToStr(State % 2) + "; ";
}
)";

// The report's script in each language: the handler fills each line in yellow with its text on
// it, and notes the first time a line is drawn its index, top and whether it is selected.
const struct {
  const char* Language;
  std::string Source;
} OwnerDrawScripts[] = {
    {"PascalScript", R"(var Log: String;
procedure DrawItem(Control: TListBox; Index: Integer; Rect: TRect; State: Integer);
begin
  Control.Canvas.Brush.Color := clYellow;
  Control.Canvas.Pen.Color := clYellow;
  Control.Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom);
  Control.Canvas.TextOut(Rect.Left + 4, Rect.Top + 3, Control.Items[Index]);
  if Pos('#' + IntToStr(Index) + ' ', Log) = 0 then
    Log := Log + '#' + IntToStr(Index) + ' top ' + IntToStr(Rect.Top) + ' sel ' +
      IntToStr(State mod 2) + '; ';
end;
begin
  List1.OnDrawItem := 'DrawItem';
end.
)"},
    {"BasicScript", R"(Dim Log
Log = ""
Sub DrawItem(Control, Index, Rect, State)
  Control.Canvas.Brush.Color = clYellow
  Control.Canvas.Pen.Color = clYellow
  Control.Canvas.Rectangle(Rect.Left, Rect.Top, Rect.Right, Rect.Bottom)
  Control.Canvas.TextOut(Rect.Left + 4, Rect.Top + 3, Control.Items[Index])
  If Pos("#" + IntToStr(Index) + " ", Log) = 0 Then Log = Log + "#" + IntToStr(Index) + " top " + IntToStr(Rect.Top) + " sel " + IntToStr(State Mod 2) + "; "
End Sub
List1.OnDrawItem = "DrawItem"
)"},
    {"C++Script",
     "string Log;\n"
     "void DrawItem(TListBox Control, int Index, TRect Rect, int State)\n" +
         CLikeDrawItemBody + "{\n  Log = \"\";\n  List1.OnDrawItem = \"DrawItem\";\n}\n"},
    {"JScript", "var Log = \"\";\nfunction DrawItem(Control, Index, Rect, State)\n" +
                    CLikeDrawItemBody + "List1.OnDrawItem = \"DrawItem\";\n"},
};

// An owner-drawn list on a dialog page, handed to the report's script by its host: the script's
// handler draws the lines the person sees, and the report prints what the handler was told. The
// dialog is grabbed with the screen for a person to look at, offscreen and on the private desktop.
TEST(DialogRunTest, AScriptsHandlerDrawsTheLinesOfAnOwnerDrawnList) {
  for (const auto& c : OwnerDrawScripts) {
    SCOPED_TRACE(c.Language);
    TvdxReport report(nullptr);
    report.ScriptLanguage = c.Language;
    TvdxDialogPage& dialog = AddDialogAndLogPage(report, 110);
    dialog.SetCaption("Linhas desenhadas");
    TForm& form = *dialog.Form();
    auto* list = new TListBox(&form);
    list->SetParent(&form);
    list->SetBounds(10, 10, 220, 90);
    list->SetStyle(lbOwnerDrawFixed);
    list->SetItemHeight(22);
    for (const char* line : {"Alfa", "Beta", "Gama"}) list->Items().Add(line);
    list->SetItemIndex(1);
    report.Script()->AddObject("List1", list);
    report.ScriptText()->SetText(c.Source);
    WhenModalAppears([&](QWidget* window) {
      auto* view = qobject_cast<QListWidget*>(list->Widget());
      ASSERT_NE(view, nullptr);
      const QImage shot = view->viewport()->grab().toImage();
      for (int k = 0; k < 3; ++k) {
        const QRect line = view->visualItemRect(view->item(k));
        EXPECT_EQ(shot.pixel(line.right() - 8, line.center().y()), Rgb(clYellow)) << k;
      }
      const char* folder = std::getenv("QUELVIMO_SCREENSHOT_DIR");
      if (folder && std::string(c.Language) == "PascalScript")
        window->screen()->grabWindow(0).save(
            QString(folder) + "/" + QGuiApplication::platformName() + "-dialog-owner-drawn.png");
      form.SetModalResult(mrOk);
    });
    ASSERT_TRUE(report.PrepareReport()) << report.Errors()->Text();
    EXPECT_EQ(PrintedLog(report), "#0 top 0 sel 0; #1 top 22 sel 1; #2 top 44 sel 0;");
  }
}

}  // namespace
