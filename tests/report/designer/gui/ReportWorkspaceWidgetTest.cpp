// The workspace that knows the report, driven as a user drives it: fields dropped from a data
// tree (and items that name nothing), guides dragged, deleted off the page and dropped from a
// ruler, guide and column entries of a hostile template, the zoom, text and format-painter
// tools, a moved memo snapping to a guide with its hint painted, the drop-down field list, and a
// paste taken back with Escape.
#include <gtest/gtest.h>

#include <QImage>
#include <QListWidget>
#include <QTest>
#include <algorithm>

#include "GuiTestSupport.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/StringList.h"
#include "report/designer/gui/vdxDesignerFormWorkspace.h"
#include "report/designer/gui/vdxDesignerWidgets.h"
#include "report/designer/gui/vdxPopupForm.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxUtils.h"

using namespace report;

namespace report_workspace_widget_test {

constexpr double Grid = 3.77953;

// The designer's data tree as a drag source: its tab, current item and two check boxes.
struct TDataTreeDouble : TvdxDataTreeSource {
  bool DataTab = true;
  std::string Item;
  bool Field = true;
  bool Caption = true;
  bool OnDataTab() const override { return DataTab; }
  std::string ItemText() const override { return Item; }
  bool CreateField() const override { return Field; }
  bool CreateCaption() const override { return Caption; }
};

// A page with margins of 10 mm and a data band on the dataset Customers (Name, City) holding two
// memos, in a workspace at scale 1 on a one-millimetre grid.
struct TReportWorkspace {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxUserDataSet* Customers = new TvdxUserDataSet(&Report);
  TvdxMasterData* Band = new TvdxMasterData(Page);
  TvdxMemoView* Memo = new TvdxMemoView(Band);
  TvdxMemoView* Other = new TvdxMemoView(Band);
  std::vector<TvdxComponent*> Objects;
  std::vector<TvdxComponent*> Selection;
  QWidget Content;
  TDesignerWorkspace* Workspace = new TDesignerWorkspace(nullptr, &Content);
  TDataTreeDouble Tree;
  QObject TreeView;

  TReportWorkspace() {
    Page->LeftMargin = Page->TopMargin = Page->RightMargin = Page->BottomMargin = 10;
    Customers->SetName("CustomersData");
    Customers->SetUserName("Customers");
    Customers->Fields()->Add("Name");
    Customers->Fields()->Add("City");
    Report.DataSets()->Add(Customers);
    Band->SetName("MasterData1");
    Band->SetDataSet(Customers);
    Band->SetBounds(0, 40, 700, 100);
    Memo->SetName("Memo1");
    Memo->SetBounds(20, 10, 100, 20);
    Memo->SetText(u"Pedido");
    Other->SetName("Memo2");
    Other->SetBounds(200, 10, 100, 20);
    Content.resize(900, 1200);
    Workspace->Objects = &Objects;
    Workspace->SelectionList = &Selection;
    Workspace->Page = Page;
    Workspace->GridX = Workspace->GridY = Grid;
    Workspace->SetPageDimensions(794, 1123, {38, 38, 38, 38});
    Workspace->DataTree = &Tree;
    Workspace->DataTreeView = &TreeView;
    // What the designer window does with an insertion: a memo of the armed class, selected.
    Workspace->OnInsert = [this](TvdxDesignerWorkspace& w) {
      auto* memo = new TvdxMemoView(Page);
      memo->SetBounds(w.InsertLeft, w.InsertTop, w.InsertWidth, w.InsertHeight);
      memo->CreateUniqueName();
      Objects.push_back(memo);
      Selection.assign(1, memo);
      w.SetInsertion(nullptr, 0, 0, 0);
    };
    Objects = Page->AllObjects();
    Objects.push_back(Page);
    Selection.assign(1, Page);
    Workspace->AdjustBands(true);
    Content.show();
  }

  void Press(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    Workspace->MouseMove({}, x, y);
    Workspace->MouseDown(button, {}, x, y);
  }
  void Release(double x, double y, Qt::MouseButton button = Qt::LeftButton) {
    Workspace->MouseUp(button, {}, x, y);
  }
  void Drag(double x1, double y1, double x2, double y2) {
    Press(x1, y1);
    Workspace->MouseMove({}, x2, y2);
    Release(x2, y2);
  }
  QRgb PixelAt(int x, int y) { return Workspace->grab().toImage().pixel(x, y); }
  bool Has(const TvdxComponent* object) const {
    return std::find(Objects.begin(), Objects.end(), object) != Objects.end();
  }
};

TEST(ReportWorkspaceWidgetTest, AFieldDroppedWithBothBoxesMakesTheFieldMemoAndItsCaptionAbove) {
  TReportWorkspace t;
  t.Tree.Item = "Customers.\"Name\"";
  t.Tree.Item = "[" + t.Tree.Item + "]";
  ASSERT_TRUE(t.Workspace->DragOver(&t.TreeView, 300, 400));
  t.Workspace->DragDrop(&t.TreeView, 300, 400);
  auto* field = ClassCast<TvdxMemoView>(t.Report.FindObject("CustomersName"));
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->DataSet(), t.Customers);
  EXPECT_EQ(field->DataField, "Name");
  ASSERT_EQ(t.Selection.size(), 2u);
  auto* caption = ClassCast<TvdxMemoView>(t.Selection[1]);
  ASSERT_NE(caption, nullptr);
  EXPECT_EQ(caption->GetText(), u"Name\r\n");
  EXPECT_NEAR(caption->AbsTop(), field->AbsTop() - field->Height(), 1e-6);
  EXPECT_EQ(t.Workspace->InsertState, 0);
}

TEST(ReportWorkspaceWidgetTest, ItemsNamingNothingGiveATenCharacterMemoOrNothing) {
  const struct {
    const char* Item;
    bool Taken;
  } cases[] = {
      {"", false},
      {"x", true},
      {"[Nowhere.\"Field\"]", true},
      {"[Customers.\"Missing\"]", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Item);
    TReportWorkspace t;
    t.Tree.Item = c.Item;
    const size_t before = t.Objects.size();
    EXPECT_EQ(t.Workspace->DragOver(&t.TreeView, 300, 400), c.Taken);
    if (!c.Taken) continue;
    EXPECT_NEAR(t.Workspace->InsertWidth, 80, Grid);
    t.Workspace->DragDrop(&t.TreeView, 300, 400);
    EXPECT_LE(t.Objects.size(), before + 2);
    EXPECT_FALSE(t.Selection.empty());
  }
}

TEST(ReportWorkspaceWidgetTest, GuidesAreDraggedByGridStepsDeletedOffThePageAndDroppedFromRulers) {
  TReportWorkspace t;
  t.Page->HGuides()->Add("400");
  t.Page->VGuides()->Add("500");
  // A horizontal guide follows the mouse by whole grid steps.
  t.Drag(600, 401, 600, 412);
  EXPECT_NEAR(StrToFloatLoose(t.Page->HGuides()->Get(0)), 400 + 2 * Grid, 1e-6);
  // A vertical one dragged onto the left 3 pixels goes.
  t.Drag(501, 300, 1, 300);
  EXPECT_EQ(t.Page->VGuides()->Count(), 0);

  TvdxRuler top(alTop), left(alLeft);
  ASSERT_TRUE(t.Workspace->DragOver(&top, 250, 301));
  // The black line of the guide on its way, through the mouse cut to the grid.
  const QImage shown = t.Workspace->grab().toImage();
  EXPECT_EQ(shown.pixel(250, 299) & 0xFFFFFF, 0u);
  EXPECT_EQ(shown.pixel(250, 297) & 0xFFFFFF, 0xFFFFFFu);
  t.Workspace->DragDrop(&top, 250, 301);
  t.Workspace->DragDrop(&left, 95, 250);
  ASSERT_EQ(t.Page->HGuides()->Count(), 2);
  EXPECT_NEAR(StrToFloatLoose(t.Page->HGuides()->Get(1)), 79 * Grid, 1e-6);
  ASSERT_EQ(t.Page->VGuides()->Count(), 1);
  EXPECT_NEAR(StrToFloatLoose(t.Page->VGuides()->Get(0)), 25 * Grid, 1e-6);
  // Without guides shown a ruler's drag is refused.
  t.Workspace->SetShowGuides(false);
  EXPECT_FALSE(t.Workspace->DragOver(&top, 250, 301));
}

TEST(ReportWorkspaceWidgetTest, HostileGuideAndColumnEntriesPaintAndStayAsTheyWere) {
  TReportWorkspace t;
  const std::vector<std::string> hGuides = {"abc", "1e308", "nan", "-5", "", "500,25"};
  const std::vector<std::string> vGuides = {"inf", " 7 ", "1,2,3", "-1e-320"};
  for (const std::string& g : hGuides) t.Page->HGuides()->Add(g);
  for (const std::string& g : vGuides) t.Page->VGuides()->Add(g);
  // Five columns, but only two positions listed, one of them no number.
  t.Page->SetColumns(5);
  t.Page->ColumnPositions()->Clear();
  t.Page->ColumnPositions()->Add("13");
  t.Page->ColumnPositions()->Add("x");
  const QImage shown = t.Workspace->grab().toImage();
  EXPECT_EQ(shown.pixel(300, 500), Rgb(GuideColor));
  EXPECT_EQ(shown.pixel(49, 700), Rgb(ColumnLineColor));
  // Hovering and moving over them changes nothing.
  t.Drag(300, 600, 320, 640);
  for (size_t i = 0; i < hGuides.size(); ++i) EXPECT_EQ(t.Page->HGuides()->Get(int(i)), hGuides[i]);
  for (size_t i = 0; i < vGuides.size(); ++i) EXPECT_EQ(t.Page->VGuides()->Get(int(i)), vGuides[i]);
}

TEST(ReportWorkspaceWidgetTest, TheZoomToolStepsAndZoomsARubberBandToFit) {
  const struct {
    double Scale;
    Qt::MouseButton Button;
    double Expected;
  } clicks[] = {
      {0.4, Qt::RightButton, 0.4}, {0.5, Qt::RightButton, 0.25}, {2, Qt::RightButton, 1},
      {0.5, Qt::LeftButton, 0.75}, {1, Qt::LeftButton, 2},
  };
  for (const auto& c : clicks) {
    TReportWorkspace t;
    t.Workspace->SetScale(c.Scale);
    t.Workspace->SetTool(ToolZoom);
    t.Press(100, 100, c.Button);
    t.Release(100, 100, c.Button);
    EXPECT_DOUBLE_EQ(t.Workspace->Scale, c.Expected) << c.Scale;
  }
  TReportWorkspace t;
  t.Workspace->SetTool(ToolZoom);
  const double fit = (t.Workspace->width() - 16) / 100.0;
  t.Drag(100, 100, 200, 120);
  EXPECT_DOUBLE_EQ(t.Workspace->Scale, fit);
}

TEST(ReportWorkspaceWidgetTest, TheTextToolMakesAMemoOrPicksOneAndOpensTheEditor) {
  TReportWorkspace t;
  t.Workspace->SetTool(ToolText);
  t.Drag(300, 400, 400, 430);
  ASSERT_EQ(t.Selection.size(), 1u);
  auto* made = ClassCast<TvdxMemoView>(t.Selection[0]);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, t.Memo);
  EXPECT_EQ(t.Workspace->InplaceMemo->Memo, made);
  EXPECT_TRUE(t.Workspace->InplaceMemo->isVisible());
  // A click picks the memo under it.
  t.Drag(t.Memo->AbsLeft() + 5, t.Memo->AbsTop() + 5, t.Memo->AbsLeft() + 5, t.Memo->AbsTop() + 5);
  EXPECT_EQ(t.Workspace->InplaceMemo->Memo, t.Memo);
  EXPECT_EQ(t.Selection, std::vector<TvdxComponent*>{t.Memo});
}

TEST(ReportWorkspaceWidgetTest, TheFormatPainterCopiesTheSixProperties) {
  TReportWorkspace t;
  t.Memo->Color = clYellow;
  t.Memo->Font()->SetSize(14);
  t.Memo->Frame()->SetWidth(3);
  t.Memo->BrushStyle = bsBDiagonal;
  t.Memo->HAlign = haCenter;
  t.Memo->VAlign = vaBottom;
  t.Selection.assign(1, t.Memo);
  int changes = 0;
  t.Workspace->OnWorkspaceChange = [&](TvdxDesignerWorkspace&) { ++changes; };
  t.Workspace->SetTool(ToolFormatPainter);
  t.Press(t.Other->AbsLeft() + 5, t.Other->AbsTop() + 5);
  t.Release(t.Other->AbsLeft() + 5, t.Other->AbsTop() + 5);
  EXPECT_EQ(t.Other->Color, clYellow);
  EXPECT_EQ(t.Other->Font()->Size(), 14);
  EXPECT_DOUBLE_EQ(t.Other->Frame()->Width(), 3);
  EXPECT_EQ(t.Other->BrushStyle, bsBDiagonal);
  EXPECT_EQ(t.Other->HAlign, haCenter);
  EXPECT_EQ(t.Other->VAlign, vaBottom);
  EXPECT_EQ(changes, 1);
}

TEST(ReportWorkspaceWidgetTest, AMovedMemoSnapsToAGuideAndItsHintShowsMidDrag) {
  TReportWorkspace t;
  t.Page->VGuides()->Add("400");
  const double x = t.Memo->AbsLeft() + 50, y = t.Memo->AbsTop() + 5;
  t.Press(x, y);
  t.Workspace->MouseMove({}, x + 378, y);
  EXPECT_DOUBLE_EQ(t.Memo->Left(), 400);
  // The top edge meets Memo2's top: a hint along it from the moved memo to Memo2.
  const int hintY = int(std::lround(t.Memo->AbsTop()));
  EXPECT_EQ(t.PixelAt(350, hintY), Rgb(GuideColor));
  t.Release(x + 378, y);
  EXPECT_NE(t.PixelAt(350, hintY), Rgb(GuideColor));
}

TEST(ReportWorkspaceWidgetTest, TheDropDownListShowsTheBandsFieldsAndBindsTheMemo) {
  TReportWorkspace t;
  t.Workspace->DropFields = true;
  const double right = t.Memo->AbsLeft() + t.Memo->Width();
  t.Workspace->MouseMove({}, right - 10, t.Memo->AbsTop() + 5);
  EXPECT_EQ(t.Workspace->DropDownMemo, t.Memo);
  t.Press(right - 8, t.Memo->AbsTop() + 8);
  ASSERT_TRUE(t.Workspace->FieldsListShown);
  auto* list = t.Workspace->FieldsPopup->findChild<QListWidget*>("FieldsList");
  ASSERT_EQ(list->count(), 2);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualItemRect(list->item(1)).center());
  EXPECT_EQ(t.Memo->DataSet(), t.Customers);
  EXPECT_EQ(t.Memo->DataField, "City");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(t.Workspace->FieldsListShown);

  // Replacing the objects closes an open list first.
  t.Press(right - 8, t.Memo->AbsTop() + 8);
  ASSERT_TRUE(t.Workspace->FieldsListShown);
  t.Workspace->SuspendInput();
  EXPECT_FALSE(t.Workspace->FieldsListShown);
  EXPECT_EQ(t.Workspace->DropDownMemo, nullptr);
}

TEST(ReportWorkspaceWidgetTest, EscapeAfterAPasteDeletesExactlyThePastedObjects) {
  TReportWorkspace t;
  auto* pasted = new TvdxMemoView(t.Band);
  pasted->SetBounds(400, 10, 80, 20);
  t.Objects.push_back(pasted);
  t.Selection.assign(1, pasted);
  t.Workspace->StartPasteDrag();
  EXPECT_TRUE(t.Workspace->PasteDragging);
  t.Workspace->MouseMove({}, 300, 300);
  t.Workspace->KeyDown(Qt::Key_Escape, {});
  EXPECT_FALSE(t.Has(pasted));
  EXPECT_TRUE(t.Has(t.Memo));
  EXPECT_TRUE(t.Has(t.Other));
  EXPECT_FALSE(t.Workspace->PasteDragging);
}

}  // namespace report_workspace_widget_test
