// The control base: anchoring of the natural size, borders and their side rules, holders,
// names, colours, the print protocol and its errors, and properties set by name as stored
// forms set them. Sites come from their own module; here a control stands in for the report
// and prints onto a surface of the test's own.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "banded/RLConsts.h"
#include "banded/RLMetaFile.h"
#include "banded/RLReport_Controls.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"

using namespace banded;

namespace controls_test {

// A control whose natural size is set by the test, counting the realignments it is asked for.
class TSizedControl : public TRLCustomControl {
public:
  explicit TSizedControl(TComponent* owner) : TRLCustomControl(owner) {}
  TSize CalcSize() override { return Natural ? *Natural : TRLCustomControl::CalcSize(); }
  void RealignControls() override { ++Realigned; }
  void SetAutoSizeOwnsWidth(bool on) { InitAutoSize(on, {asWidth}); }
  TRLGraphicSurface* FindParentSurface() override { return Surface; }

  std::optional<TSize> Natural;
  int Realigned = 0;
  TRLGraphicSurface* Surface = nullptr;
};

// The report as the controls see it, with every answer set by the test.
class TStandInReport : public TRLCustomControl, public TRLReportServices {
public:
  explicit TStandInReport(TComponent* owner) : TRLCustomControl(owner) {}
  TRLReportServices* ReportServices() override { return this; }
  bool IsGeneratingReport() const override { return Generating; }
  TRLCustomControl* PriorReport() const override { return Prior; }
  TRLPrintQuality PrintQuality() const override { return Quality; }
  bool ShowDesigners() const override { return true; }
  bool ShowTracks() const override { return true; }
  bool Canceled() const override { return false; }
  void FilterText(std::string& text, bool& printIt) override {
    if (OnFilterText) OnFilterText(this, text, printIt);
  }
  Variant EvaluateForControl(TRLCustomControl&, const std::string&) override { return {}; }

  bool Generating = false;
  TRLCustomControl* Prior = nullptr;
  TRLPrintQuality Quality = pqFullFeature;
  TRLBeforeTextEvent OnFilterText;
};

// A published control class, so that properties can be set by name.
class TPublishedControl : public TSizedControl {
public:
  explicit TPublishedControl(TComponent* owner) : TSizedControl(owner) {}
  static TClass StaticClass() {
    return DefineClass<TPublishedControl, TRLCustomControl>(
        "TPublishedControl", [](TClassBuilder<TPublishedControl>& c) {
          PublishControlProperties(c);
          c.Prop("BeforePrint", &TPublishedControl::BeforePrint);
        });
  }
  TClass ClassType() const override { return StaticClass(); }
};

TEST(ControlBase, AdjustBoundsAnchorsTheNaturalSizeByAlignmentAndLayout) {
  struct TCase {
    TRLTextAlignment Alignment;
    TRLTextLayout Layout;
    TSize Natural;
    TRect Expected;
  };
  // The control starts at (100, 50) with 40 x 20.
  const TCase cases[] = {
      {taLeftJustify, tlTop, {51, 11}, {100, 50, 151, 61}},
      {taJustify, tlJustify, {51, 11}, {100, 50, 151, 61}},
      {taRightJustify, tlBottom, {51, 11}, {89, 59, 140, 70}},
      {taCenter, tlCenter, {51, 11}, {94, 54, 146, 66}},  // 51 -> 52, 11 -> 12
      {taCenter, tlCenter, {30, 10}, {105, 55, 135, 65}},
  };
  for (const TCase& c : cases) {
    TSizedControl control(nullptr);
    control.SetBounds(100, 50, 40, 20);
    control.SetAlignment(c.Alignment);
    control.SetLayout(c.Layout);
    control.Natural = c.Natural;
    control.AdjustBounds();
    EXPECT_EQ(control.BoundsRect(), c.Expected) << c.Alignment << "/" << c.Layout;
  }
}

TEST(ControlBase, BorderSideRules) {
  TSizedControl control(nullptr);
  TRLBorders& b = control.Borders();
  b.SetSides(sdAll);
  b.SetDrawTop(false);
  EXPECT_EQ(b.Sides(), sdCustom);

  b.SetSides(sdNone);
  b.SetDrawLeft(true);
  b.SetDrawTop(true);
  b.SetDrawRight(true);
  b.SetDrawBottom(true);
  EXPECT_EQ(b.Sides(), sdCustom) << "four sides one by one do not make sdAll";

  b.SetFixedLeft(true);
  b.SetSides(sdNone);
  EXPECT_FALSE(b.DrawLeft());
  EXPECT_FALSE(b.FixedLeft()) << "sdNone clears the fixed flags";
  b.SetFixedRight(true);
  EXPECT_TRUE(b.DrawRight()) << "a fixed side is drawn";
  b.SetDrawRight(false);
  EXPECT_FALSE(b.FixedRight()) << "a side no longer drawn is no longer fixed";

  b.SetWidth(3);
  b.SetWidth(-1);
  EXPECT_EQ(b.Width(), 3);
}

// Which sides print, as the filled rectangles the surface receives.
std::vector<TRect> PrintedBorders(TRLPrintQuality quality, bool withReport, bool fixedLeft) {
  TStandInReport report(nullptr);
  report.Quality = quality;
  TRLGraphicSurface surface;
  TSizedControl control(nullptr);
  if (withReport) control.SetParent(&report);
  control.Surface = &surface;
  control.SetBounds(10, 20, 30, 40);
  control.Borders().SetSides(sdAll);
  control.Borders().SetFixedLeft(fixedLeft);
  control.Print();
  std::vector<TRect> sides;
  for (int i = 0; i < surface.ObjectCount(); ++i)
    if (surface.Objects(i).Kind() == gkRectangle) sides.push_back(surface.Objects(i).BoundsRect);
  return sides;
}

TEST(ControlBase, OnlyFixedBorderSidesPrintWithoutAFullFeatureMasterReport) {
  const TRect left{10, 20, 11, 60}, top{10, 20, 40, 21}, right{39, 20, 40, 60},
      bottom{10, 59, 40, 60};
  EXPECT_EQ(PrintedBorders(pqFullFeature, true, false),
            (std::vector<TRect>{left, top, right, bottom}));
  EXPECT_TRUE(PrintedBorders(pqFixedOnly, true, false).empty());
  EXPECT_EQ(PrintedBorders(pqFixedOnly, true, true), std::vector<TRect>{left});
  EXPECT_EQ(PrintedBorders(pqFullFeature, false, true), std::vector<TRect>{left});
}

TEST(ControlBase, MasterReportFollowsThePriorChainAndSurvivesALoop) {
  TStandInReport first(nullptr), second(nullptr);
  TSizedControl control(nullptr);
  control.SetParent(&second);
  second.Prior = &first;
  EXPECT_EQ(control.FindParentReport(), &second);
  EXPECT_EQ(control.MasterReport(), &first);
  first.Prior = &second;
  EXPECT_NE(control.MasterReport(), nullptr);
}

TEST(ControlBase, HolderAsColumnAlignsRightEdgesAndCopiesWidthUnlessAutoSizeOwnsIt) {
  for (bool autoSize : {false, true}) {
    TSizedControl parent(nullptr), holder(nullptr), held(nullptr);
    holder.SetParent(&parent);
    held.SetParent(&parent);
    holder.SetBounds(100, 10, 80, 20);
    held.Natural = TSize{30, 15};
    held.SetBounds(0, 50, 30, 15);
    held.SetAlignment(taRightJustify);
    held.SetAutoSizeOwnsWidth(autoSize);
    held.SetHolder(&holder);
    EXPECT_EQ(held.Left() + held.Width(), 180) << "autoSize " << autoSize;
    EXPECT_EQ(held.Width(), autoSize ? 30 : 80);
    EXPECT_EQ(held.Top(), 50);

    holder.SetLeft(200);
    EXPECT_EQ(held.Left() + held.Width(), 280) << "held controls follow their holder";
    EXPECT_EQ(holder.HeldControls(), std::vector<TRLCustomControl*>{&held});
  }
}

TEST(ControlBase, DestroyingAHolderClearsTheReferences) {
  TSizedControl held(nullptr);
  {
    TSizedControl holder(nullptr);
    held.SetHolder(&holder);
    held.SetSecondHolder(&holder);
  }
  EXPECT_EQ(held.Holder(), nullptr);
  EXPECT_EQ(held.SecondHolder(), nullptr);
  TSizedControl holder(nullptr);
  {
    TSizedControl gone(nullptr);
    gone.SetHolder(&holder);
  }
  EXPECT_TRUE(holder.HeldControls().empty());
}

TEST(ControlBase, SameBoundsStillRealignChildrenAndHeldControls) {
  TSizedControl holder(nullptr), held(nullptr);
  holder.SetBounds(0, 0, 50, 50);
  held.SetHolder(&holder);
  held.SetHoldStyle(hsCopySize);
  const int before = holder.Realigned;
  holder.SetBounds(0, 0, 50, 50);
  EXPECT_EQ(holder.Realigned, before + 1);
  held.SetBounds(0, 0, 5, 5);
  EXPECT_EQ(held.Width(), 50) << "a held control takes its holder's size back";
}

TEST(ControlBase, FixedSizeWinsOverEveryRequestedSize) {
  TSizedControl control(nullptr);
  control.SetFixedSize(794, 1123);
  control.SetBounds(5, 6, 100, 100);
  EXPECT_EQ(control.BoundsRect(), (TRect{5, 6, 799, 1129}));
  control.Natural = TSize{10, 10};
  control.AdjustBounds();
  EXPECT_EQ(control.Width(), 794);
}

TEST(ControlBase, HugeAndNegativeBoundsStayInsideTheIntRange) {
  TSizedControl control(nullptr);
  control.SetBounds(INT_MAX - 5, 10, INT_MAX, -4);
  EXPECT_EQ(control.Height(), 0);
  EXPECT_LE(int64_t(control.Left()) + control.Width(), int64_t(INT_MAX));
  control.SetAlignment(taCenter);
  control.Natural = TSize{INT_MAX, INT_MAX};
  control.AdjustBounds();
  EXPECT_LE(int64_t(control.Left()) + control.Width(), int64_t(INT_MAX));
}

TEST(ControlBase, FriendlyNameRules) {
  TComponent owner(nullptr);
  auto* first = new TSizedControl(&owner);
  auto* second = new TSizedControl(&owner);
  first->SetName("First");
  first->SetFriendlyName("Total");
  EXPECT_EQ(first->DefaultCaption(), "Total");
  try {
    second->SetFriendlyName("TOTAL");
    FAIL() << "a friendly name in use was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), RLMessages().MsgNameInUse + " \"TOTAL\"");
  }
  try {
    second->SetFriendlyName("1st");
    FAIL() << "an invalid friendly name was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), RLMessages().MsgInvalidName + " \"1st\"");
  }
  second->SetLoading(true);
  second->SetFriendlyName("1st");
  EXPECT_EQ(second->FriendlyName(), "");
  first->SetFriendlyName("First");
  EXPECT_EQ(first->FriendlyName(), "") << "the component name itself is no friendly name";
}

TEST(ControlBase, ColourAndTransparency) {
  TSizedControl parent(nullptr), control(nullptr);
  control.SetParent(&parent);
  control.SetColor(clWhite);
  EXPECT_TRUE(control.Transparent());
  control.SetColor(clRed);
  EXPECT_FALSE(control.Transparent());
  EXPECT_FALSE(control.ParentColor());
  parent.SetColor(clBlue);
  control.SetTransparent(true);
  EXPECT_TRUE(control.ParentColor());
  EXPECT_EQ(control.Color(), clBlue);

  TStandInReport report(nullptr);
  report.SetColor(clYellow);
  report.SetTransparent(true);
  EXPECT_EQ(report.Color(), clWhite);
}

TEST(ControlBase, FontFollowsTheParentUntilSetItself) {
  TSizedControl parent(nullptr), control(nullptr);
  control.SetParent(&parent);
  parent.Font().SetName("Arial");
  EXPECT_EQ(control.Font().Name(), "Arial");
  EXPECT_TRUE(control.ParentFont());
  control.Font().SetSize(20);
  EXPECT_FALSE(control.ParentFont());
  parent.Font().SetName("Courier New");
  EXPECT_EQ(control.Font().Name(), "Arial");
}

TEST(ControlBase, CanPrintRunsEventsAndTheReportFilterInOrder) {
  TStandInReport report(nullptr);
  TSizedControl control(nullptr);
  control.SetParent(&report);
  control.SetCaption("text");
  std::vector<std::string> calls;
  control.BeforePrint = [&](TObject*, bool&) { calls.push_back("print"); };
  control.BeforeText = [&](TObject*, std::string& text, bool&) {
    calls.push_back("text " + text);
    text += "+event";
  };
  report.OnFilterText = [&](TObject* sender, std::string& text, bool&) {
    EXPECT_EQ(sender, &report);
    calls.push_back("filter " + text);
    text += "+filter";
  };
  EXPECT_TRUE(control.CanPrint());
  EXPECT_EQ(calls, (std::vector<std::string>{"print", "text text", "filter text+event"}));
  EXPECT_EQ(control.Caption(), "text+event+filter");

  control.BeforePrint = [](TObject*, bool& printIt) { printIt = false; };
  calls.clear();
  EXPECT_FALSE(control.CanPrint());
  EXPECT_TRUE(calls.empty());
  control.SetVisible(false);
  control.BeforePrint = nullptr;
  EXPECT_FALSE(control.CanPrint());
}

TEST(ControlBase, CaptionKeepsTheStoredTextWhileGenerating) {
  TStandInReport report(nullptr);
  TSizedControl control(nullptr);
  control.SetParent(&report);
  control.SetCaption("design");
  report.Generating = true;
  control.SetCaption("printed");
  EXPECT_EQ(control.Caption(), "printed");
  report.Generating = false;
  EXPECT_EQ(control.Caption(), "design");
}

TEST(ControlBase, MissingParentsRaiseNamedErrors) {
  TSizedControl control(nullptr);
  control.SetName("Orphan");
  const std::string prefix = RLMessages().MsgNotFound + ": Orphan";
  struct TCase {
    std::function<void()> Call;
    std::string Message;
  };
  const TCase cases[] = {
      {[&] { control.ParentReport(); }, prefix + ".ParentReport"},
      {[&] { control.ParentPager(); }, prefix + ".ParentPager"},
      {[&] { control.ParentSkipper(); }, prefix + ".ParentSkipper"},
      {[&] { control.ParentSurface(); }, prefix + ".ParentSurface"},
      {[&] { control.Print(); }, prefix + ".ParentSurface"},
  };
  for (const TCase& c : cases) {
    try {
      c.Call();
      ADD_FAILURE() << "no error for " << c.Message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Message);
    }
  }
  EXPECT_FALSE(control.Printing()) << "the printing flag is cleared on the way out";
}

TEST(ControlBase, BasePrintFillsTheBackgroundOfAnOpaqueControl) {
  TRLGraphicSurface surface;
  TSizedControl control(nullptr);
  control.Surface = &surface;
  control.SetBounds(1, 2, 3, 4);
  control.Print();
  EXPECT_EQ(surface.ObjectCount(), 0) << "a transparent control draws nothing";
  control.SetColor(clRed);
  control.Print();
  ASSERT_EQ(surface.ObjectCount(), 1);
  EXPECT_EQ(surface.Objects(0).Kind(), gkFillRect);
  EXPECT_EQ(surface.Objects(0).BoundsRect, (TRect{1, 2, 4, 6}));
}

// Children print in their owner's order, also when a child moves in that list or a new child
// comes after an order was taken.
TEST(ControlBase, ChildrenPrintInTheOrderOfTheirOwnersList) {
  TRLGraphicSurface surface;
  TSizedControl parent(nullptr);
  parent.Surface = &surface;
  parent.SetBounds(0, 0, 100, 100);
  TComponent owner(nullptr);
  auto addChild = [&](int left) {
    auto* child = new TSizedControl(&owner);
    child->Surface = &surface;
    child->SetParent(&parent);
    child->SetBounds(left, 0, 5, 5);
    child->SetColor(clRed);
    return child;
  };
  TSizedControl* first = addChild(10);
  addChild(20);
  TSizedControl* third = addChild(30);
  auto printedLefts = [&] {
    surface.Clear();
    parent.PrepareControls();
    parent.PrintControls();
    std::vector<int> lefts;
    for (int i = 0; i < surface.ObjectCount(); ++i)
      lefts.push_back(surface.Objects(i).BoundsRect.Left);
    return lefts;
  };
  EXPECT_EQ(printedLefts(), (std::vector<int>{10, 20, 30}));
  third->SetComponentIndex(0);
  EXPECT_EQ(printedLefts(), (std::vector<int>{30, 10, 20}));
  addChild(40);
  first->SetComponentIndex(99);
  EXPECT_EQ(printedLefts(), (std::vector<int>{30, 20, 40, 10}));
}

TEST(ControlBase, PrintPositionsCountParentsUpToTheNearestSite) {
  TSizedControl outer(nullptr), inner(nullptr), control(nullptr);
  inner.SetParent(&outer);
  control.SetParent(&inner);
  outer.SetBounds(100, 100, 500, 500);
  inner.SetBounds(10, 20, 300, 300);
  control.SetBounds(1, 2, 30, 40);
  EXPECT_EQ(control.CalcPrintBoundsRect(), (TRect{111, 122, 141, 162}));
  EXPECT_EQ(AbsolutePosition(control), (TPoint{111, 122}));
  EXPECT_EQ(LeftFromAbsolute(control, 200), 90);
  EXPECT_EQ(PointFromAbsolute(control, Point(200, 300)), (TPoint{90, 180}));
  control.Borders().SetFixedLeft(true);
  control.Borders().SetWidth(2);
  EXPECT_EQ(control.CalcPrintClientRect(), (TRect{113, 122, 141, 162}));
  EXPECT_EQ(control.GetClientRect(), (TRect{3, 0, 30, 40}));
}

// While the left button is held the control follows the mouse on its form, by the point it was
// taken at; a move without the button lets it go.
TEST(ControlBase, LeftButtonMovesTheControlOnItsForm) {
  TSizedControl control(nullptr);
  control.SetBounds(100, 50, 40, 20);
  const struct {
    TShiftState Shift;
    int X, Y;  // relative to the control where it is then
    TRect Expected;
  } steps[] = {
      {{}, 5, 5, Rect(100, 50, 140, 70)},
      {{ssLeft}, 10, 8, Rect(100, 50, 140, 70)},
      {{ssLeft}, 30, 18, Rect(120, 60, 160, 80)},
      {{ssLeft}, 5, 0, Rect(115, 52, 155, 72)},
      {{}, 40, 40, Rect(115, 52, 155, 72)},
      {{ssLeft, ssShift}, 20, 20, Rect(115, 52, 155, 72)},
      {{ssLeft}, 0, 0, Rect(95, 32, 135, 52)},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    control.MouseMove(steps[i].Shift, steps[i].X, steps[i].Y);
    EXPECT_EQ(control.BoundsRect(), steps[i].Expected) << "step " << i;
  }
}

TEST(ControlBase, PropertiesBySetNameAsStoredFormsSetThem) {
  TComponent owner(nullptr);
  auto* control = new TPublishedControl(&owner);
  control->SetName("Box");
  SetPropValue(control, "Align", Variant("faClient"));
  SetPropValue(control, "Borders.Sides", Variant("sdAll"));
  SetPropValue(control, "Borders.Width", Variant(2));
  SetPropValue(control, "Font.Name", Variant("Arial"));
  SetPropValue(control, "Font.Style", Variant("[fsBold,fsItalic]"));
  SetPropValue(control, "HoldStyle", Variant("hsCopyWidth"));
  SetPropValue(control, "RealBounds.Width", Variant(12.5));
  EXPECT_EQ(control->Align(), faClient);
  EXPECT_EQ(control->Borders().Sides(), sdAll);
  EXPECT_EQ(control->Borders().Width(), 2);
  EXPECT_EQ(control->Font().Name(), "Arial");
  EXPECT_EQ(control->Font().Style(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(control->HoldStyle(), hsCopyWidth);
  EXPECT_EQ(control->RealBounds().Width, 12.5);

  EXPECT_FALSE(IsStoredProp(&control->Borders(), "DrawLeft"))
      << "draw flags are stored only for custom sides";
  control->Borders().SetDrawTop(false);
  EXPECT_TRUE(IsStoredProp(&control->Borders(), "DrawLeft"));
  EXPECT_FALSE(IsStoredProp(control, "FriendlyName"));
  control->SetFriendlyName("Shown");
  EXPECT_TRUE(IsStoredProp(control, "FriendlyName"));
  EXPECT_FALSE(IsStoredProp(control, "Behavior"));
  control->SetBehavior({beSiteExpander});
  EXPECT_TRUE(IsStoredProp(control, "Behavior"));
}

TEST(ControlBase, AlignmentOnlyRepaintsAndAParentCycleIsRefused) {
  TSizedControl parent(nullptr), child(nullptr);
  child.SetParent(&parent);
  child.Natural = TSize{30, 10};
  child.SetBounds(0, 0, 40, 20);
  int repaints = 0;
  child.OnInvalidate = [&](TObject*) { ++repaints; };
  child.SetAlignment(taRightJustify);
  EXPECT_EQ(repaints, 1);
  EXPECT_EQ(child.BoundsRect(), (TRect{0, 0, 40, 20})) << "no re-measuring";
  EXPECT_THROW(parent.SetParent(&child), EComponentError);
  EXPECT_THROW(parent.SetParent(&parent), EComponentError);
  EXPECT_EQ(parent.Parent(), nullptr);
}

TEST(ControlBase, AlignAndAnchorsExcludeEachOther) {
  TSizedControl control(nullptr);
  control.SetAnchors({fkLeft, fkTop});
  control.SetAlign(faTop);
  EXPECT_TRUE(control.Anchors().Empty());
  control.SetAnchors({fkRight});
  EXPECT_EQ(control.Align(), faNone);
}

}  // namespace controls_test
