// The designer's clipboard: a copy's text byte for byte, pastes onto pages of each kind (a band
// with its children, objects of two bands, a page header the page has, what fits which page,
// names, groups, pictures of another report), text that merely mentions the marker, and text from
// elsewhere that must leave the page as it was. The designer window's commands on it: when they
// are enabled, a cut as one undo step, a paste following the mouse or taken back with Escape, a
// dataset pasted in place, the code page's editor. The system clipboard itself is driven through
// xclip on the private desktop.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QProcess>
#include <QTest>
#include <map>

#include "GuiTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "report/designer/TextClipboardDouble.h"
#include "report/designer/gui/vdxDesgn.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxSyntaxMemo.h"
#include "report/designer/vdxDesgnCtrls.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/DesignerDouble.h"
#include "report/model/gui/vdxClass_Dialog.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "support/DesignerDriver.h"

using namespace report;

namespace {

// A report with a data page, a report page holding two bands and memos in them, and a designer
// showing the report page.
struct TClipboardTemplate {
  TvdxReport Report{nullptr};
  TvdxDataPage* Data = new TvdxDataPage(&Report);
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxPageHeader* Header = new TvdxPageHeader(Page);
  TvdxMasterData* Band = new TvdxMasterData(Page);
  TvdxMemoView* Memo1 = new TvdxMemoView(Band);
  TvdxMemoView* Memo2 = new TvdxMemoView(Band);
  TvdxMemoView* Memo3 = new TvdxMemoView(Header);
  TTestDesigner Designer{nullptr, &Report, false};
  TTextClipboardDouble Text;
  TvdxClipboard Clipboard{Designer, Text};

  TClipboardTemplate() {
    Data->SetName("Data");
    Page->SetName("Page1");
    Header->SetName("PageHeader1");
    Header->SetBounds(0, 20, 718, 30);
    Band->SetName("MasterData1");
    Band->SetBounds(0, 80, 718, 60);
    Memo1->SetName("Memo1");
    Memo1->SetBounds(20, 10, 100, 18);
    Memo1->SetText(u"One");
    Memo2->SetName("Memo2");
    Memo2->SetBounds(200, 30, 80, 18);
    Memo3->SetName("Memo3");
    Memo3->SetBounds(40, 4, 60, 18);
    Show(Page);
  }
  void Show(TvdxPage* page) {
    Designer.Page = page;
    Designer.Objects = page->AllObjects();
    Designer.SelectionList.clear();
  }
  void Select(std::initializer_list<TvdxComponent*> objects) { Designer.SelectionList = objects; }
};

// "Name@Parent:Top" of each object below page, in tree order.
std::vector<std::string> Placed(const TvdxPage& page) {
  std::vector<std::string> placed;
  for (TvdxComponent* object : page.AllObjects())
    placed.push_back(object->Name() + "@" + object->Parent()->Name() + ":" +
                     std::to_string(int(object->Top())));
  return placed;
}

std::vector<std::string> Names(const std::vector<TvdxComponent*>& objects) {
  std::vector<std::string> names;
  for (const TvdxComponent* object : objects) names.push_back(object->Name());
  return names;
}

std::string Clip(const std::string& elements) {
  return std::string(TvdxClipboard::Marker) + "\n\r" + elements;
}

TEST(ClipboardTest, CopyWritesTheMarkerThenOneLineOfElementsRelativeToTheSelection) {
  TClipboardTemplate t;
  t.Select({t.Memo2, t.Memo3});
  t.Clipboard.Copy();
  // Leftmost 40 and topmost 24 (Memo3 in the header at 20); Memo2 lies at 80 + 30 = 110.
  EXPECT_EQ(
      t.Text.Held,
      "#VD3 clipboard#\n\r"
      "<TvdxMemoView Name=\"Memo3\" Left=\"0\" Top=\"0\" Width=\"60\" Height=\"18\" Text=\"\"/>"
      "<TvdxMemoView Name=\"Memo2\" Left=\"160\" Top=\"86\" Width=\"80\" Height=\"18\" "
      "Text=\"\"/>");
  // The sources keep their places.
  EXPECT_EQ(t.Memo2->Left(), 200);
  EXPECT_EQ(t.Memo3->Top(), 4);
}

struct TPasteCase {
  const char* Name;
  // The page pasted onto: "report", "second report", "data", "dot-matrix" or "dialog".
  const char* Page;
  // Selected on Page1 and copied; none: Text is put on the clipboard.
  std::vector<std::string> Copied;
  std::string Text;
  std::vector<std::string> Placed;
  std::vector<std::string> Selected;
};

// Objects of each kind below a band (dot-matrix objects keep to character cells of 17 pixels);
// a dataset has no place of its own and stays at 0.
const std::string EveryKind =
    "<TvdxMasterData Name=\"MasterData7\" Top=\"200\" Height=\"20\"/>"
    "<TvdxMemoView Name=\"MemoK\" Top=\"102\"/>"
    "<TvdxLineView Name=\"LineK\" Top=\"102\"/>"
    "<TvdxShapeView Name=\"ShapeK\" Top=\"102\"/>"
    "<TvdxPictureView Name=\"PictureK\" Top=\"102\"/>"
    "<TvdxDMPMemoView Name=\"DMPMemoK\" Top=\"102\"/>"
    "<TvdxDialogControl Name=\"ControlK\" Top=\"102\"/>"
    "<TvdxUserDataSet Name=\"DataSetK\"/>";

TEST(ClipboardTest, PastePlacesWhatFitsThePageUnderFreeNames) {
  const TPasteCase cases[] = {
      {"a band with its children, into the report it came from",
       "second report",
       {"MasterData1"},
       "",
       {"MasterData2@Page2:0", "Memo4@MasterData2:10", "Memo5@MasterData2:30"},
       {"MasterData2"}},
      {"objects of two bands go onto the page, Top relative to the higher",
       "second report",
       {"Memo3", "Memo1"},
       "",
       {"Memo4@Page2:0", "Memo5@Page2:66"},
       {"Memo4", "Memo5"}},
      {"a page header the page has is dropped, its child placed",
       "report",
       {},
       "<TvdxPageHeader Name=\"PageHeader9\" Top=\"0\" Height=\"40\"/>"
       "<TvdxMemoView Name=\"MemoX\" Top=\"10\"/>",
       {"PageHeader1@Page1:20", "Memo3@PageHeader1:4", "MasterData1@Page1:80",
        "Memo1@MasterData1:10", "Memo2@MasterData1:30", "MemoX@Page1:10"},
       {"MemoX"}},
      {"free names kept, taken, empty and invalid ones made unique",
       "second report",
       {},
       "<TvdxMemoView Name=\"Memo1\"/><TvdxMemoView Name=\"Fresh\"/><TvdxMemoView Name=\"\"/>"
       "<TvdxMemoView Name=\"Two words\"/>",
       {"Memo4@Page2:0", "Fresh@Page2:0", "Memo5@Page2:0", "Memo6@Page2:0"},
       {"Memo4", "Fresh", "Memo5", "Memo6"}},
      {"a report page takes all but dot-matrix objects and dialog controls",
       "second report",
       {},
       EveryKind,
       {"MasterData7@Page2:200", "MemoK@Page2:102", "LineK@Page2:102", "ShapeK@Page2:102",
        "PictureK@Page2:102", "DataSetK@Page2:0"},
       {"MasterData7", "MemoK", "LineK", "ShapeK", "PictureK", "DataSetK"}},
      {"a data page takes lines, texts, shapes and dialog components",
       "data",
       {},
       EveryKind,
       {"MemoK@Data:102", "LineK@Data:102", "ShapeK@Data:102", "DataSetK@Data:0"},
       {"MemoK", "LineK", "ShapeK", "DataSetK"}},
      {"a dot-matrix page takes bands and dot-matrix objects",
       "dot-matrix",
       {},
       EveryKind,
       {"MasterData7@DMPPage:200", "DMPMemoK@DMPPage:102"},
       {"MasterData7", "DMPMemoK"}},
      {"a dialog page takes dialog controls and components",
       "dialog",
       {},
       EveryKind,
       {"ControlK@DialogPage:102", "DataSetK@DialogPage:0"},
       {"ControlK", "DataSetK"}},
      {"nothing that fits selects the page",
       "dialog",
       {},
       "<TvdxMemoView Name=\"MemoZ\"/>",
       {},
       {"DialogPage"}},
  };
  for (const TPasteCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TClipboardTemplate t;
    auto* second = new TvdxReportPage(&t.Report);
    second->SetName("Page2");
    auto* dotMatrix = new TvdxDMPPage(&t.Report);
    dotMatrix->SetName("DMPPage");
    auto* dialog = new TvdxDialogPage(&t.Report);
    dialog->SetName("DialogPage");
    if (c.Copied.empty()) {
      t.Text.Held = Clip(c.Text);
    } else {
      for (const std::string& name : c.Copied)
        t.Designer.SelectionList.push_back(t.Report.FindObject(name));
      t.Clipboard.Copy();
    }
    const std::map<std::string, TvdxPage*> pages = {{"report", t.Page},
                                                    {"second report", second},
                                                    {"data", t.Data},
                                                    {"dot-matrix", dotMatrix},
                                                    {"dialog", dialog}};
    TvdxPage* target = pages.at(c.Page);
    t.Show(target);
    t.Clipboard.Paste();
    EXPECT_EQ(Placed(*target), c.Placed);
    EXPECT_EQ(Names(t.Designer.SelectionList), c.Selected);
    // Every object placed joined the designer's list of the page's objects.
    EXPECT_EQ(t.Designer.Objects.size(), target->AllObjects().size());
  }
}

TEST(ClipboardTest, PastedObjectsLeaveTheirGroup) {
  TClipboardTemplate t;
  t.Text.Held = Clip("<TvdxMemoView Name=\"MemoG\" GroupIndex=\"3\"/>");
  t.Clipboard.Paste();
  ASSERT_EQ(t.Designer.SelectionList.size(), 1u);
  EXPECT_EQ(t.Designer.SelectionList[0]->GroupIndex, 0);
  EXPECT_EQ(t.Designer.Objects.back(), t.Designer.SelectionList[0]);
}

TEST(ClipboardTest, NothingIsCopiedOrPastedWhileTheCodePageShows) {
  TClipboardTemplate t;
  t.Select({t.Memo1});
  t.Designer.Page = nullptr;
  t.Text.Held = Clip("<TvdxMemoView Name=\"MemoC\"/>");
  t.Clipboard.Copy();
  t.Clipboard.Paste();
  EXPECT_EQ(t.Text.Held, Clip("<TvdxMemoView Name=\"MemoC\"/>"));
  EXPECT_EQ(t.Report.FindObject("MemoC"), nullptr);
  EXPECT_EQ(Names(t.Designer.SelectionList), std::vector<std::string>{"Memo1"});
}

TEST(ClipboardTest, PasteAvailableOnlyForTheMarkerAtTheStartAndNeverRaises) {
  TClipboardTemplate t;
  const struct {
    std::string Text;
    bool Busy;
    bool Available;
  } cases[] = {
      {Clip("<TvdxMemoView Name=\"M\"/>"), false, true},
      {"#VD3 clipboard#", false, true},
      {"Text from a mail: " + Clip("<TvdxMemoView Name=\"M\"/>"), false, false},
      {"", false, false},
      {Clip(""), true, false},
  };
  for (const auto& c : cases) {
    t.Text.Held = c.Text;
    t.Text.Busy = c.Busy;
    EXPECT_EQ(t.Clipboard.PasteAvailable(), c.Available) << c.Text;
  }
}

std::unique_ptr<TGraphic> Bitmap(TColor color, int width) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(width, 10);
  bitmap->SetPixel(1, 1, color);
  return bitmap;
}

TEST(ClipboardTest, APictureCopiedBeforeAnotherReportShowedGetsWhatTheCacheNowHolds) {
  TClipboardTemplate t;
  TvdxPictureCache cache;
  t.Clipboard.DesignerPictures = &cache;
  auto* first = new TvdxPictureView(t.Band);
  first->SetName("Picture1");
  first->Picture()->SetGraphic(Bitmap(clRed, 40).get());
  auto* second = new TvdxPictureView(t.Band);
  second->SetName("Picture2");
  second->Picture()->SetGraphic(Bitmap(clBlue, 30).get());
  cache.StorePicture(*first);
  cache.StorePicture(*second);
  t.Select({first, second});
  t.Clipboard.Copy();
  EXPECT_EQ(t.Text.Held.find("Picture.Data"), std::string::npos);
  EXPECT_TRUE(first->PictureStored);
  EXPECT_FALSE(first->ImageIndexStored);

  // Another report shown: the cache holds one picture only.
  cache.Clear();
  auto* other = new TvdxPictureView(t.Data);
  other->Picture()->SetGraphic(Bitmap(clGreen, 50).get());
  cache.StorePicture(*other);
  t.Clipboard.Paste();
  ASSERT_EQ(t.Designer.SelectionList.size(), 2u);
  auto* pasted1 = dynamic_cast<TvdxPictureView*>(t.Designer.SelectionList[0]);
  auto* pasted2 = dynamic_cast<TvdxPictureView*>(t.Designer.SelectionList[1]);
  ASSERT_TRUE(pasted1 && pasted2);
  EXPECT_EQ(pasted1->Picture()->Width(), 50);
  EXPECT_EQ(pasted2->Picture()->Graphic(), nullptr);
}

// Text from another program: nothing is placed, nothing else is built, and the error names the
// element.
TEST(ClipboardTest, AnElementThatDoesNotReadOrIsNoReportObjectLeavesThePageAsItWas) {
  const struct {
    std::string Text;
    std::string Message;
  } cases[] = {
      {"<TvdxMemoView Name=\"Good\"/><TvdxNoSuchView Name=\"X\"/>",
       "Class TvdxNoSuchView not found"},
      {"<TvdxMemoView Name=\"Good\"/><TStringList Name=\"X\"/>", "Class TStringList not found"},
      {"<TvdxMemoView Name=\"Good\"/></TvdxMemoView>", "Class /TvdxMemoView not found"},
      {"<TvdxMemoView Name=\"Good\"/><TvdxMemoView Name=\"X\" <",
       "Invalid file format (element 2)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TClipboardTemplate t;
    t.Select({t.Memo1});
    const std::vector<std::string> before = Placed(*t.Page);
    const size_t owned = t.Report.ComponentCount();
    t.Text.Held = Clip(c.Text);
    try {
      t.Clipboard.Paste();
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
    EXPECT_EQ(Placed(*t.Page), before);
    EXPECT_EQ(t.Report.ComponentCount(), owned);
    EXPECT_EQ(Names(t.Designer.SelectionList), std::vector<std::string>{"Memo1"});
  }
}

// The designer window's Cut, Copy and Paste: a report of a data page with a dataset, a page with
// a band and two memos, and an empty second page.
struct TWindowTemplate {
  TWindowTemplate() {
    auto* data = new TvdxDataPage(&Report);
    data->SetName("Data");
    auto* customers = new TvdxUserDataSet(data);
    customers->SetName("Customers");
    auto* page = new TvdxReportPage(&Report);
    page->SetName("Page1");
    auto* band = new TvdxMasterData(page);
    band->SetName("MasterData1");
    band->SetBounds(0, 40, 718, 60);
    for (const char* name : {"Memo1", "Memo2"}) {
      auto* memo = new TvdxMemoView(band);
      memo->SetName(name);
      memo->SetBounds(name == std::string("Memo1") ? 20 : 200, 10, 100, 18);
    }
    auto* second = new TvdxReportPage(&Report);
    second->SetName("Page2");
  }
  TvdxReport Report{nullptr};
};

void SelectInWindow(TvdxDesignerForm& form, const char* name) {
  form.SelectionList.assign(1, form.Report->FindObject(name));
  form.SelectionChanged(nullptr);
}

TEST(ClipboardTest, TheWindowEnablesCutCopyAndPasteFromTheSelectionAndTheClipboard) {
  TWindowTemplate t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  QGuiApplication::clipboard()->setText("text of another program");
  const auto enabled = [&](const char* name) { return driver.Action(name)->isEnabled(); };
  form.TabChange(2);
  EXPECT_FALSE(enabled("CutCmd"));
  EXPECT_FALSE(enabled("CopyCmd"));
  EXPECT_FALSE(enabled("PasteCmd"));

  SelectInWindow(form, "Memo1");
  EXPECT_TRUE(enabled("CutCmd"));
  EXPECT_TRUE(enabled("CopyCmd"));
  EXPECT_FALSE(enabled("PasteCmd"));
  ASSERT_TRUE(driver.Run("CopyCmd"));
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Name=\"Memo1\""));
  EXPECT_TRUE(enabled("PasteCmd"));

  // Cut takes the selection away with one undo step.
  SelectInWindow(form, "Memo2");
  const int snapshots = form.UndoBuffer().UndoCount();
  ASSERT_TRUE(driver.Run("CutCmd"));
  EXPECT_EQ(t.Report.FindObject("Memo2"), nullptr);
  EXPECT_TRUE(QGuiApplication::clipboard()->text().contains("Name=\"Memo2\""));
  EXPECT_EQ(form.UndoBuffer().UndoCount(), snapshots + 1);
  EXPECT_TRUE(form.Modified);

  // The code page: the commands act on the code editor, Paste whatever the clipboard holds.
  QGuiApplication::clipboard()->setText("text of another program");
  form.TabChange(0);
  EXPECT_TRUE(enabled("CutCmd"));
  EXPECT_TRUE(enabled("CopyCmd"));
  EXPECT_TRUE(enabled("PasteCmd"));
  form.CodeMemo->Model().SelectAll();
  form.CodeMemo->Model().SetSelText("begin end.");
  form.CodeMemo->Model().SelectAll();
  ASSERT_TRUE(driver.Run("CopyCmd"));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "begin end.");
  ASSERT_TRUE(driver.Run("CutCmd"));
  EXPECT_EQ(form.CodeMemo->Model().GetSelText(), "");
  ASSERT_TRUE(driver.Run("PasteCmd"));
  ASSERT_TRUE(driver.Run("PasteCmd"));
  EXPECT_EQ(form.CodeMemo->GetLines().Text(), "begin end.begin end.\r\n");
}

// The mouse put where the paste pressed it, 20 pixels into the pasted objects at (0, 0). The
// toolkit drops a move to where the mouse already is, and an earlier test may have left it at the
// very point a paste test then moves to: from the press, that move is one.
void StartPasteDragAtItsPress(TDesignerWorkspace& workspace) {
  QTest::mouseMove(&workspace, QPoint(20, 20));
}

TEST(ClipboardTest, AWindowsPasteFollowsTheMouseUntilAClickAndEscapeTakesItBack) {
  TWindowTemplate t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  TDesignerWorkspace& workspace = *form.Workspace;
  form.TabChange(2);
  SelectInWindow(form, "Memo1");
  ASSERT_TRUE(driver.Run("CopyCmd"));
  form.TabChange(3);
  workspace.GridAlign = false;
  const int snapshots = form.UndoBuffer().UndoCount();

  ASSERT_TRUE(driver.Run("PasteCmd"));
  ASSERT_EQ(form.SelectionList.size(), 1u);
  TvdxComponent* pasted = form.SelectionList[0];
  EXPECT_EQ(pasted->Parent(), form.Page);
  EXPECT_NE(pasted->Name(), "Memo1");
  EXPECT_TRUE(workspace.PasteDragging);
  // Pressed 20 pixels into the pasted memo at (0, 0); it follows the mouse to the click.
  StartPasteDragAtItsPress(workspace);
  QTest::mouseMove(&workspace, QPoint(120, 220));
  QTest::mouseRelease(&workspace, Qt::LeftButton, {}, QPoint(120, 220));
  EXPECT_FALSE(workspace.PasteDragging);
  EXPECT_NEAR(pasted->Left(), 100, 1);
  EXPECT_NEAR(pasted->Top(), 200, 1);
  EXPECT_EQ(form.UndoBuffer().UndoCount(), snapshots + 1);

  ASSERT_TRUE(driver.Run("PasteCmd"));
  const std::string second = form.SelectionList.at(0)->Name();
  EXPECT_TRUE(workspace.PasteDragging);
  QTest::keyClick(form.ScrollBox, Qt::Key_Escape);
  EXPECT_FALSE(workspace.PasteDragging);
  EXPECT_EQ(t.Report.FindObject(second), nullptr);
  EXPECT_EQ(form.Page->AllObjects(), std::vector<TvdxComponent*>{pasted});
}

// The click that drops a paste decides its band: the mouse holds the objects 20 pixels inside
// their corner, so a click just below a band's top leaves their top above the band.
TEST(ClipboardTest, APasteLandsInTheBandClickedOnEvenWithItsTopAboveIt) {
  // Clicks below the band's top as the designer stacks it.
  struct TCase {
    int Below;
    const char* Parent;
    double Top;
  };
  const TCase cases[] = {
      {6, "MasterData1", 0},    // the top 14 pixels above the band, on its caption strip
      {30, "MasterData1", 10},  // the top inside the band already
      {200, "Page1", 0},        // below every band: on the page
  };
  for (const TCase& c : cases) {
    TWindowTemplate t;
    TDesignerDriver driver(t.Report);
    TvdxDesignerForm& form = driver.Form();
    TDesignerWorkspace& workspace = *form.Workspace;
    form.TabChange(2);
    workspace.GridAlign = false;
    const int bandTop = int(t.Report.FindObject("MasterData1")->Top());
    const int clickY = bandTop + c.Below;
    SelectInWindow(form, "Memo1");
    ASSERT_TRUE(driver.Run("CopyCmd"));
    ASSERT_TRUE(driver.Run("PasteCmd"));
    ASSERT_EQ(form.SelectionList.size(), 1u);
    TvdxComponent* pasted = form.SelectionList[0];
    StartPasteDragAtItsPress(workspace);
    QTest::mouseMove(&workspace, QPoint(120, clickY));
    QTest::mouseRelease(&workspace, Qt::LeftButton, {}, QPoint(120, clickY));
    ASSERT_NE(pasted->Parent(), nullptr);
    EXPECT_EQ(pasted->Parent()->Name(), c.Parent) << c.Below << " below the band's top";
    const double top = c.Parent == std::string("Page1") ? clickY - 20 : c.Top;
    EXPECT_NEAR(pasted->Top(), top, 1) << c.Below << " below the band's top";
  }
}

TEST(ClipboardTest, APastedDatasetStaysWhereItIsAndMarksTheReportChanged) {
  TWindowTemplate t;
  TDesignerDriver driver(t.Report);
  TvdxDesignerForm& form = driver.Form();
  form.TabChange(1);
  SelectInWindow(form, "Customers");
  ASSERT_TRUE(driver.Run("CopyCmd"));
  form.SetModified(false);
  const int snapshots = form.UndoBuffer().UndoCount();
  ASSERT_TRUE(driver.Run("PasteCmd"));
  ASSERT_EQ(form.SelectionList.size(), 1u);
  EXPECT_TRUE(dynamic_cast<TvdxUserDataSet*>(form.SelectionList[0]));
  EXPECT_NE(form.SelectionList[0]->Name(), "Customers");
  EXPECT_FALSE(form.Workspace->PasteDragging);
  EXPECT_TRUE(form.Modified);
  EXPECT_EQ(form.UndoBuffer().UndoCount(), snapshots + 1);
}

// On the private desktop: the system clipboard holds the copy for other programs, and their text
// pastes.
TEST(Desktop, XclipReadsTheDesignerCopyAndItsTextPastes) {
  if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "run by the desktop tests";
  TClipboardTemplate t;
  TvdxSystemTextClipboard system;
  TvdxClipboard clipboard(t.Designer, system);
  t.Select({t.Memo3});
  clipboard.Copy();
  const std::string expected =
      "#VD3 clipboard#\n\r<TvdxMemoView Name=\"Memo3\" Left=\"0\" "
      "Top=\"0\" Width=\"60\" Height=\"18\" Text=\"\"/>";
  QProcess out;
  out.start("xclip", {"-o", "-selection", "clipboard"});
  // Qt answers xclip's request from the event loop.
  ASSERT_TRUE(PumpUntil([&] { return out.state() == QProcess::NotRunning; }))
      << "xclip -o still waits for the copy";
  EXPECT_EQ(out.readAllStandardOutput().toStdString(), expected);

  QProcess in;
  in.start("xclip", {"-i", "-selection", "clipboard"});
  in.write(QByteArray::fromStdString(
      Clip("<TvdxMemoView Name=\"FromXclip\" Left=\"5\" Top=\"7\" Width=\"30\" Height=\"9\"/>")));
  in.closeWriteChannel();
  // xclip stays to serve the selection; the text has arrived once Qt sees it.
  const auto arrived = [&] { return system.GetText().find(u"FromXclip") != std::u16string::npos; };
  EXPECT_TRUE(PumpUntil(arrived)) << "the clipboard holds "
                                  << QString::fromStdU16String(system.GetText()).toStdString();
  EXPECT_TRUE(clipboard.PasteAvailable());
  clipboard.Paste();
  ASSERT_EQ(Names(t.Designer.SelectionList), std::vector<std::string>{"FromXclip"});
  EXPECT_EQ(t.Designer.SelectionList[0]->Top(), 7);
  EXPECT_EQ(t.Designer.SelectionList[0]->Width(), 30);
  in.kill();
  in.waitForFinished();
}

}  // namespace
