// The folder edit box: the folder dialog driven through Qt's dialog, dropped files delivered as
// real drop events, keys, input modes, glyph kinds and the long-name conversion.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QStyle>
#include <QTest>
#include <QUrl>

#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"
#include "ServiceSandbox.h"
#include "platform/gui/Forms.h"
#include "platform/gui/QtBridge.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtti/ClassInfo.h"
#include "service/Principal.h"
#include "service/gui/ToolEdit.h"

namespace {

// A shown form with one folder edit box; no dialog opens unless a test lets it.
struct TDirectoryEditFixture : testing::Test {
  TForm Form{nullptr};
  TDirectoryEdit* Edit = new TDirectoryEdit(&Form);
  TDesktopScratch Scratch;
  int ButtonClicks = 0;

  TDirectoryEditFixture() {
    Form.SetClientSize(300, 60);
    Edit->SetParent(&Form);
    Edit->SetBounds(10, 10, 250, 23);
    Edit->OnButtonClick = [this](TObject*) { ++ButtonClicks; };
  }
  QLineEdit* LineEdit() const { return static_cast<QLineEdit*>(Edit->Widget()); }
  void Show() {
    Form.Show();
    ASSERT_TRUE(WaitExposed(Form.Widget()));
  }
  // Drops the names on the box as the desktop would: local file URLs in one drop event.
  bool Drop(const std::vector<std::string>& names) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& name : names) urls.append(QUrl::fromLocalFile(AnsiToQString(name)));
    data.setUrls(urls);
    const QPoint at(20, 10);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(LineEdit(), &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(LineEdit(), &drop);
    return drop.isAccepted();
  }
  static std::string NoSlash(const std::string& folder) {
    return folder.substr(0, folder.size() - 1);
  }
};

TEST_F(TDirectoryEditFixture, DroppedFileGivesItsFolderAndOnlyTheFirstItemCounts) {
  const std::string file = Scratch.Make("x/f.txt");
  const std::string a = NoSlash(Scratch.Make("a/"));
  const std::string b = NoSlash(Scratch.Make("b/"));
  int drops = 0;
  Edit->OnDropFiles = [&](TObject*) { ++drops; };
  Show();
  EXPECT_FALSE(Drop({file}));
  EXPECT_EQ(Edit->Text(), "") << "AcceptFiles is off";
  EXPECT_EQ(drops, 0);

  Edit->SetAcceptFiles(true);
  EXPECT_TRUE(Drop({file}));
  EXPECT_EQ(Edit->Text(), Scratch.Root + "x/");
  EXPECT_EQ(LineEdit()->text(), AnsiToQString(Scratch.Root + "x/"));
  Drop({a, b});
  EXPECT_EQ(Edit->Text(), a);
  Edit->SetMultipleDirs(true);
  Drop({b, file});
  EXPECT_EQ(Edit->Text(), a + ";" + b + ";" + Scratch.Root + "x/");
  EXPECT_EQ(drops, 3);
}

TEST_F(TDirectoryEditFixture, DialogStartsAtTheRootForAnEmptyBoxOrAMissingFolder) {
  Show();
  const struct {
    std::string Text;
    std::string InitialDir;
    std::string OpenedAt;
  } cases[] = {
      {"", "", "/"},
      {Scratch.Root + "gone", "", "/"},
      {"", NoSlash(Scratch.Make("start/")), NoSlash(Scratch.Root + "start/")},
      {NoSlash(Scratch.Make("held/")), Scratch.Root, NoSlash(Scratch.Root + "held/")},
  };
  for (const auto& c : cases) {
    Edit->SetText(c.Text);
    Edit->SetInitialDir(c.InitialDir);
    TFolderDialogAnswerer answer("");
    Edit->BrowseButtonClick();
    EXPECT_EQ(answer.Opened, 1) << c.Text;
    EXPECT_EQ(answer.OpenedAt, c.OpenedAt) << c.Text;
    EXPECT_EQ(Edit->Text(), c.Text) << "a cancelled dialog leaves the text";
  }
  EXPECT_EQ(ButtonClicks, 4);
}

TEST_F(TDirectoryEditFixture, ChosenFolderReplacesTheTextOrIsAppendedWithMultipleDirs) {
  const std::string a = NoSlash(Scratch.Make("a/"));
  const std::string b = NoSlash(Scratch.Make("b/"));
  Show();
  for (TDirDialogKind kind : {dkPlatform, dkWin32}) {
    Edit->SetDialogKind(kind);
    Edit->SetDialogText("Pasta de entrada");
    Edit->SetMultipleDirs(false);
    Edit->SetText(a);
    TFolderDialogAnswerer answer(b);
    Edit->BrowseButtonClick();
    EXPECT_EQ(Edit->Text(), b) << kind;
    EXPECT_EQ(Edit->InitialDir(), b) << kind;
    Edit->SetMultipleDirs(true);
    Edit->SetText(a);
    Edit->BrowseButtonClick();
    EXPECT_EQ(Edit->Text(), a + ";" + b) << kind;
    EXPECT_EQ(answer.Title == "Pasta de entrada", kind == dkWin32) << kind;
  }
}

TEST_F(TDirectoryEditFixture, DialogEventsMayChangeTheFolderAndCancel) {
  const std::string a = NoSlash(Scratch.Make("a/"));
  const std::string b = NoSlash(Scratch.Make("b/"));
  std::vector<std::string> after;
  Edit->OnAfterDialog = [&](TObject*, std::string& name, bool& action) {
    after.push_back(name + (action ? " ok" : " no"));
    name += "/sub";
  };
  Show();
  Edit->OnBeforeDialog = [](TObject*, std::string&, bool& action) { action = false; };
  {
    TFolderDialogAnswerer answer(b);
    Edit->BrowseButtonClick();
    EXPECT_EQ(answer.Opened, 0);
  }
  EXPECT_EQ(Edit->Text(), "");
  Edit->OnBeforeDialog = [&](TObject*, std::string& name, bool&) { name = a; };
  TFolderDialogAnswerer answer(b);
  Edit->BrowseButtonClick();
  EXPECT_EQ(answer.OpenedAt, a);
  EXPECT_EQ(Edit->Text(), b + "/sub");
  EXPECT_EQ(Edit->InitialDir(), "") << "only a folder that exists becomes InitialDir";
  EXPECT_EQ(after, (std::vector<std::string>{" no", b + " ok"}));
}

TEST_F(TDirectoryEditFixture, InputModesAndTheClickKey) {
  Edit->OnBeforeDialog = [](TObject*, std::string&, bool& action) { action = false; };
  Show();
  LineEdit()->setFocus();
  QTest::keyClicks(LineEdit(), "ab");
  EXPECT_EQ(Edit->Text(), "ab");
  Edit->SetDirectInput(false);
  QTest::keyClicks(LineEdit(), "cd");
  EXPECT_EQ(Edit->Text(), "ab") << "no typing without DirectInput";
  QTest::keyClick(LineEdit(), Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(ButtonClicks, 1) << "the button still works";
  QTest::mouseClick(Edit->Button()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(ButtonClicks, 2);

  Edit->SetReadOnly(true);
  QTest::keyClick(LineEdit(), Qt::Key_Down, Qt::AltModifier);
  QTest::mouseClick(Edit->Button()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(ButtonClicks, 2) << "ReadOnly: no button";

  Edit->SetReadOnly(false);
  Edit->SetClickKey(0x73);  // F4
  QTest::keyClick(LineEdit(), Qt::Key_F4);
  EXPECT_EQ(ButtonClicks, 3);
  Edit->SetButtonWidth(1);
  EXPECT_FALSE(Edit->Button()->Widget()->isVisible());
  QTest::keyClick(LineEdit(), Qt::Key_F4);
  EXPECT_EQ(ButtonClicks, 3) << "a hidden button takes no key";
}

TEST_F(TDirectoryEditFixture, EditMaskRefusesWhatItDoesNotAllow) {
  const struct {
    const char* Mask;
    const char* Typed;
    const char* Shown;
  } cases[] = {
      {"000", "a1b2", "12_"},         // letters refused where digits are required
      {"LL-00;1;*", "ab2", "ab-2*"},  // the literal is stepped over, "*" shows blanks
      {"\\L0", "L5", "L5"},           // an escaped mask letter is a literal
      {">ll", "ab", "AB"},            // the case switch
  };
  Show();
  for (const auto& c : cases) {
    Edit->SetText("");
    Edit->SetEditMask(c.Mask);
    LineEdit()->setFocus();
    LineEdit()->home(false);
    QTest::keyClicks(LineEdit(), c.Typed);
    EXPECT_EQ(LineEdit()->displayText().toStdString(), c.Shown) << c.Mask;
  }
  Edit->SetEditMask("");
  Edit->SetText("");
  QTest::keyClicks(LineEdit(), "x1");
  EXPECT_EQ(Edit->Text(), "x1") << "no mask: anything goes";
}

// Enter and Escape in the box click the form's default and cancel buttons, whose results end
// the form's modal show; neither reaches the box's own button. A form each, as people meet it:
// the offscreen platform never makes a form active again when it is shown a second time.
TEST(DirectoryEditKeysTest, EnterAndEscapeCloseTheModallyShownForm) {
  const struct {
    Qt::Key Key;
    int Result;
    const char* Clicked;
  } cases[] = {{Qt::Key_Return, mrOk, "ok"}, {Qt::Key_Escape, mrCancel, "cancel"}};
  for (const auto& c : cases) {
    TForm form(nullptr);
    form.SetClientSize(300, 60);
    auto* edit = new TDirectoryEdit(&form);
    edit->SetParent(&form);
    edit->SetBounds(10, 10, 250, 23);
    int buttonClicks = 0;
    edit->OnButtonClick = [&buttonClicks](TObject*) { ++buttonClicks; };
    std::vector<std::string> clicked;
    const auto addButton = [&](const char* name, int left, int result) {
      auto* button = new TButton(&form);
      button->SetParent(&form);
      button->SetBounds(left, 35, 60, 20);
      button->SetModalResult(result);
      button->OnClick = [&clicked, name](TObject*) { clicked.push_back(name); };
      return button;
    };
    addButton("ok", 10, mrOk)->SetDefault(true);
    addButton("cancel", 80, mrCancel)->SetCancel(true);
    WhenModalAppears([&](QWidget*) {
      edit->Widget()->setFocus();
      QTest::keyClick(edit->Widget(), c.Key);
    });
    EXPECT_EQ(form.ShowModal(), c.Result) << c.Clicked;
    EXPECT_FALSE(form.Visible()) << c.Clicked;
    EXPECT_FALSE(form.Widget()->isVisible()) << c.Clicked;
    EXPECT_EQ(clicked, std::vector<std::string>{c.Clicked});
    EXPECT_EQ(buttonClicks, 0);
  }
}

TEST_F(TDirectoryEditFixture, SelectionHidesWithTheFocusOnlyWithHideSelection) {
  auto* other = new TDirectoryEdit(&Form);
  other->SetParent(&Form);
  other->SetBounds(10, 35, 100, 23);
  Edit->SetText("folder");
  Show();
  ASSERT_TRUE(WaitActive(Form.Widget()));
  for (const bool hide : {true, false}) {
    Edit->SetHideSelection(hide);
    LineEdit()->setFocus();
    LineEdit()->selectAll();
    other->SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return other->Widget()->hasFocus(); }));
    EXPECT_EQ(LineEdit()->hasSelectedText(), !hide) << hide;
  }
  EXPECT_EQ(GetOrdProp(Edit, "HideSelection"), 0);
}

TEST_F(TDirectoryEditFixture, BoxNeverGetsLowerThanItsFontsLine) {
  const int least = Edit->MinimumHeight();
  EXPECT_GT(least, 10);
  Show();
  Edit->SetBounds(10, 10, 250, 5);
  ASSERT_TRUE(PumpUntil([&] { return Edit->Height() == least; }));
  EXPECT_EQ(LineEdit()->height(), least);
  Edit->Font().SetSize(30);
  EXPECT_GT(Edit->MinimumHeight(), least) << "a larger font raises the least height";
}

TEST_F(TDirectoryEditFixture, ButtonSitsInsideTheRightEdgeAndTheTextStopsBeforeIt) {
  Show();
  EXPECT_EQ(Edit->Button()->Widget()->geometry(), QRect(250 - 2 - 21, 2, 21, 19));
  EXPECT_EQ(LineEdit()->textMargins().right(), 23);
  Edit->SetBounds(10, 10, 200, 27);
  EXPECT_EQ(Edit->Button()->Widget()->geometry(), QRect(200 - 2 - 21, 2, 21, 23));
  Edit->SetEnabled(false);
  EXPECT_EQ(Edit->Button()->RenderFace().Width(), 21);
  EXPECT_EQ(Edit->Button()->State(), kbsDisabled) << "the button follows the box";
}

TEST(DirectoryEditTest, GlyphKindsSetGlyphAndButtonWidth) {
  TDirectoryEdit edit(nullptr);
  EXPECT_EQ(edit.GlyphKind(), gkDefault);
  EXPECT_EQ(edit.Glyph().Width(), 14);
  EXPECT_EQ(edit.Glyph().Height(), 12);
  EXPECT_EQ(edit.ButtonWidth(), 21);
  const TPropInfo* width = GetPropInfo(TDirectoryEdit::StaticClass(), "ButtonWidth");
  EXPECT_FALSE(IsStoredProp(&edit, width));

  edit.SetGlyphKind(gkEllipsis);
  edit.SetButtonWidth(16);
  const TBitmap& dots = edit.Glyph();
  ASSERT_EQ(dots.Width(), 10);
  ASSERT_EQ(dots.Height(), 4);
  std::string row;
  for (int x = 0; x < dots.Width(); ++x) row += dots.GetPixel(x, 1) == clBlack ? 'X' : '.';
  EXPECT_EQ(row, "XX..XX..XX");
  EXPECT_TRUE(IsStoredProp(&edit, width));

  edit.SetGlyphKind(gkDropDown);
  EXPECT_EQ(edit.ButtonWidth(), QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  EXPECT_FALSE(IsStoredProp(&edit, width));

  DestroyToolEditGlobals();
  TDirectoryEdit later(nullptr);
  EXPECT_EQ(later.Glyph().Width(), 14) << "the shared glyph is made again after it was freed";

  TBitmap custom;
  custom.SetSize(32, 16);
  edit.SetGlyph(&custom);
  EXPECT_EQ(edit.GlyphKind(), gkCustom);
  EXPECT_EQ(edit.NumGlyphs(), 2);
}

TEST(DirectoryEditTest, LongNameConvertsEveryFolderOfTheList) {
  TDesktopScratch scratch;
  const std::string a = scratch.Make("a/");
  TDirectoryEdit edit(nullptr);
  edit.SetText(a + "b");
  EXPECT_EQ(edit.GetLongName(), a);
  edit.SetMultipleDirs(true);
  edit.SetText(scratch.Root + "a;" + scratch.Root + "gone/x;" + scratch.Root);
  // The missing folder and the name below it come out empty.
  EXPECT_EQ(edit.GetLongName(), scratch.Root + "a;" + scratch.Root + "/;" + scratch.Root);
  EXPECT_EQ(edit.GetShortName(), edit.GetLongName());
  edit.SetText(";;");
  EXPECT_EQ(edit.GetLongName(), "");
}

TEST(DirectoryEditSettingsTest, SettingsWindowFolderBoxBrowsesAndEnablesItsOpenButton) {
  TServiceSandbox box;
  box.WriteSettings(box.Inbox, false, "0");
  TFPrincipal form(nullptr, box.ExeName);
  form.Configurar1->Click();
  ASSERT_TRUE(WaitExposed(form.Widget()));
  EXPECT_EQ(form.edDiretorio->Text(), box.Inbox);
  form.edDiretorio->SetText("");
  EXPECT_FALSE(form.BitOpen1->Enabled());
  TFolderDialogAnswerer answer(box.Work);
  QTest::mouseClick(form.edDiretorio->Button()->Widget(), Qt::LeftButton, {}, QPoint(5, 5));
  EXPECT_EQ(answer.OpenedAt, "/");
  EXPECT_EQ(form.edDiretorio->Text(), box.Work.substr(0, box.Work.size() - 1));
  EXPECT_TRUE(form.BitOpen1->Enabled());
  form.BtFechar->Click();
  EXPECT_EQ(form.Configuracoes.PastaBoleto, box.Work);
}

}  // namespace
