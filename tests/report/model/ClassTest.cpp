// The report object tree: owners and parents, names, restrictions while designing, inherited
// children surviving Clear, prepared-page differences, fonts, reference paths, copies through
// templates and template reads under the process lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "TemplateFixtures.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxModelLibrary.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxXML.h"
#include "support/RaisedMessage.h"
#include "support/ThreadTools.h"

using namespace report;

namespace {

TEST(ClassTest, OwnerIsTheReportAndParentTheGivenObject) {
  TTplReport report(nullptr);
  auto* outer = new TTplView(&report);
  auto* inner = new TTplView(outer);
  EXPECT_EQ(outer->Owner(), &report);
  EXPECT_EQ(inner->Owner(), &report);
  EXPECT_EQ(inner->Parent(), outer);
  EXPECT_EQ(outer->Objects(), std::vector<TvdxComponent*>{inner});
  EXPECT_EQ(report.AllObjects(), (std::vector<TvdxComponent*>{outer, inner}));
  EXPECT_EQ(inner->GetReport(), &report);

  TTplView free(nullptr);
  auto* child = new TTplView(&free);
  EXPECT_EQ(child->Owner(), nullptr);
  EXPECT_EQ(child->Parent(), &free);
  delete child;
  EXPECT_TRUE(free.Objects().empty());
  delete inner;
  EXPECT_TRUE(outer->Objects().empty());
}

TEST(ClassTest, RestrictionsHoldOnlyWhileDesigning) {
  TTplView view(nullptr);
  view.Restrictions = TvdxRestrictions{rfDontMove, rfDontSize};
  view.SetBounds(1, 2, 3, 4);
  EXPECT_EQ(view.Left(), 1);
  EXPECT_EQ(view.Height(), 4);
  view.IsDesigning = true;
  view.SetBounds(5, 6, 7, 8);
  EXPECT_EQ(view.Left(), 1);
  EXPECT_EQ(view.Top(), 2);
  EXPECT_EQ(view.Width(), 3);
  view.Restrictions = TvdxRestrictions{rfDontSize};
  view.SetLeft(9);
  EXPECT_EQ(view.Left(), 9);
}

// The designer's palette makes an object of the entry's class in its place in the tree, marked
// as designed; the flags mean nothing to kinds without variants, and only report objects are made.
TEST(ClassTest, DesignerCreationMarksTheNewObject) {
  TTplReport report(nullptr);
  auto* parent = new TTplView(&report);
  TvdxComponent* made = TvdxComponent::CreateInDesigner(TTplView::StaticClass(), parent, 3);
  EXPECT_EQ(made->ClassType(), TTplView::StaticClass());
  EXPECT_TRUE(made->IsDesigning);
  EXPECT_FALSE(parent->IsDesigning);
  EXPECT_EQ(made->Parent(), parent);
  EXPECT_EQ(made->Owner(), &report);
  EXPECT_EQ(MessageOf<EAbstractError>([&] {
              TvdxComponent::CreateInDesigner(TComponent::StaticClass(), &report, 0);
            }),
            "Abstract Error");
  EXPECT_EQ(report.AllObjects(), (std::vector<TvdxComponent*>{parent, made}));
}

TEST(ClassTest, NamesAreUniqueWithinAReport) {
  TTplReport report(nullptr), other(nullptr);
  auto* memo = new TTplView(&report);
  memo->SetName("Memo1");
  auto* second = new TTplView(new TTplView(&report));
  second->SetName("Memo2");
  memo->SetName("memo1");
  EXPECT_EQ(memo->Name(), "Memo1");
  EXPECT_EQ(MessageOf<EDuplicateName>([&] { memo->SetName("MEMO2"); }), "Duplicate name");
  EXPECT_EQ(memo->Name(), "Memo1");
  auto* elsewhere = new TTplView(&other);
  elsewhere->SetName("Memo2");
  EXPECT_EQ(elsewhere->Name(), "Memo2");

  auto* third = new TTplView(&report);
  third->SetName("Memo3");
  auto* fresh = new TTplView(&report);
  fresh->SetBaseName("Memo");
  second->SetName("");
  fresh->CreateUniqueName();
  EXPECT_EQ(fresh->Name(), "Memo2");
  auto* first = new TTplView(&other);
  first->SetBaseName("Page");
  first->CreateUniqueName();
  EXPECT_EQ(first->Name(), "Page1");
}

TEST(ClassTest, BaseNameDropsThePrefixAndTheKindWord) {
  const std::pair<const char*, const char*> cases[] = {
      {"TvdxMemoView", "Memo"},    {"TvdxLineView", "Line"},
      {"TvdxEditControl", "Edit"}, {"TvdxBand", "Band"},
      {"TvdxViewView", "View"},    {"TvdxReportPage", "ReportPage"},
      {"TTplView", "TTpl"},        {"TvdxDialogControlView", "DialogView"},
  };
  for (const auto& [cls, base] : cases) EXPECT_EQ(BaseNameOf(cls), base) << cls;
  EXPECT_EQ(TTplView(nullptr).BaseName(), "TTpl");
}

TEST(ClassTest, ClearKeepsInheritedChildren) {
  TTplReport report(nullptr);
  auto* kept = new TTplView(&report);
  kept->IsInherited = true;
  auto* keptChild = new TTplView(kept);
  keptChild->IsInherited = true;
  new TTplView(kept);
  new TTplView(&report);
  report.Clear();
  EXPECT_EQ(report.Objects(), std::vector<TvdxComponent*>{kept});
  EXPECT_EQ(kept->Objects(), std::vector<TvdxComponent*>{keptChild});
}

TEST(ClassTest, DiffAttributesIgnoreChangesBelowATenThousandth) {
  TTplView reference(nullptr), copy(nullptr);
  reference.SetBounds(10, 20, 30, 40);
  copy.SetBounds(10.00005, 20.0002, 30, 41);
  EXPECT_EQ(copy.DiffAttributes(&reference), R"( t="20,0002" h="41")");
  copy.SetVisible(false);
  copy.SetTag(3);
  TFont font;
  font.SetName("Courier New");
  font.SetSize(12);
  copy.SetFont(&font);
  EXPECT_EQ(copy.DiffAttributes(&reference),
            R"( t="20,0002" h="41" Visible="0" Font.Name="Courier New" Font.Size="12")"
            R"( Font.Color="-16777208" ParentFont="0" Tag="3")");
}

TEST(ClassTest, ChildrenFollowTheParentFont) {
  TTplView parentView(nullptr);
  TvdxComponent& parent = parentView;
  TvdxComponent* child = new TTplView(&parentView);
  parent.Font()->SetSize(14);
  EXPECT_FALSE(parent.ParentFont());
  EXPECT_TRUE(child->ParentFont());
  EXPECT_EQ(child->Font()->Size(), 14);
  child->Font()->SetSize(8);
  EXPECT_FALSE(child->ParentFont());
  parent.Font()->SetSize(16);
  EXPECT_EQ(child->Font()->Size(), 8);
}

TEST(ClassTest, ReferencePathsReachTopLevelComponents) {
  TComponent module(nullptr);
  module.SetName("DM");
  auto* orders = new TComponent(&module);
  orders->SetName("Orders");
  TTplReport report(nullptr);
  auto* view = new TTplView(&report);
  view->SetName("V");
  EXPECT_EQ(GetComponentPath(&report, orders), "");
  AddGlobalComponent(&module);
  EXPECT_EQ(GetComponentPath(&report, orders), "DM.Orders");
  EXPECT_EQ(GetComponentPath(&report, view), "V");
  EXPECT_EQ(GetComponentPath(&report, nullptr), "");
  EXPECT_EQ(FindComponentByPath(&report, "dm.orders"), orders);
  EXPECT_EQ(FindComponentByPath(&report, "v"), view);
  EXPECT_EQ(FindComponentByPath(&report, "DM.None"), nullptr);
  EXPECT_EQ(FindComponentByPath(&report, "None.Orders"), nullptr);
  RemoveGlobalComponent(&module);
  EXPECT_EQ(FindComponentByPath(&report, "DM.Orders"), nullptr);
}

}  // namespace

namespace {

TEST(ClassTest, PrintingRestoresBoundsAndPositionsAddUp) {
  TTplReport report(nullptr);
  auto* outer = new TTplView(&report);
  outer->SetBounds(10, 20, 100, 50);
  auto* dialog = new TvdxDialogComponent(outer);
  EXPECT_FALSE(dialog->KeptInPreparedPages);
  EXPECT_TRUE(outer->KeptInPreparedPages);
  EXPECT_EQ(dialog->Width(), 28);
  dialog->SetLeft(5);
  dialog->SetTop(7);
  EXPECT_EQ(dialog->AbsLeft(), 15);
  EXPECT_EQ(dialog->AbsTop(), 27);
  dialog->BeforePrint();
  dialog->SetBounds(1, 2, 300, 400);
  dialog->AfterPrint();
  EXPECT_EQ(dialog->Left(), 5);
  EXPECT_EQ(dialog->Height(), 28);
}

}  // namespace

namespace {

TEST(ClassTest, PageIsTheNearestPageAbove) {
  TTplReport report(nullptr);
  auto* page = new TvdxPage(&report);
  auto* view = new TTplView(new TTplView(page));
  EXPECT_EQ(view->Page(), page);
  EXPECT_EQ(page->Page(), page);
  EXPECT_EQ(report.Page(), nullptr);
  EXPECT_EQ(page->BaseName(), "Page");
}

TEST(ClassTest, AreasInterceptBeyondATenThousandth) {
  const TvdxRectArea area(10, 10, 20, 20);
  struct TCase {
    double X, X1;
    bool Intercepts;
  } cases[] = {
      {20, 30, false},      {19.9999, 30, false}, {19.9998, 30, true},
      {0, 10.00005, false}, {0, 10.0002, true},   {12, 14, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.X << ".." << c.X1);
    const TvdxRectArea other(c.X, 0, c.X1, 0);
    EXPECT_EQ(area.InterceptsX(other), c.Intercepts);
    EXPECT_EQ(area.InterceptX(other).has_value(), c.Intercepts);
  }
  const std::optional<TvdxRectArea> common = area.InterceptX(TvdxRectArea(15, 5, 25, 8));
  ASSERT_TRUE(common);
  EXPECT_EQ(common->X, 15);
  EXPECT_EQ(common->X1, 20);
  EXPECT_EQ(common->Y1, 0);
  EXPECT_TRUE(area.InterceptsY(TvdxRectArea(0, 19, 0, 40)));

  TTplReport report(nullptr);
  auto* band = new TTplView(&report);
  band->SetBounds(5, 100, 50, 20);
  auto* view = new TTplView(band);
  view->SetBounds(3, 4, 10, 2);
  const TvdxRectArea placed(*view);
  EXPECT_EQ(placed.X, 8);
  EXPECT_EQ(placed.Y1, 106);
  const TvdxFloatRect rect = MakeFloatRect(1, 2, 3, 4);
  EXPECT_EQ(rect.Bottom, 4);
  EXPECT_EQ(MakeFloatPoint(5, 6).Y, 6);
}

TEST(ClassTest, ModelClassesAreCreatedByName) {
  RegisterVdxClass();
  for (const char* name : {"TvdxUserDataSet", "TvdxReport", "TvdxPage", "TvdxReportOptions"}) {
    SCOPED_TRACE(name);
    TClass cls = FindClass(name);
    EXPECT_EQ(cls->ClassName(), name);
  }
}

}  // namespace

namespace {

TEST(ClassTest, ReferencePathsReachComponentsOfFrames) {
  TComponent form(nullptr);
  form.SetName("MainForm");
  auto* frame = new TComponent(&form);
  frame->SetName("Totals");
  frame->SetInline(true);
  auto* source = new TComponent(frame);
  source->SetName("Orders");
  TComponent looseFrame(nullptr);
  looseFrame.SetName("Loose");
  looseFrame.SetInline(true);
  auto* loose = new TComponent(&looseFrame);
  loose->SetName("Lines");
  TTplReport report(nullptr);

  EXPECT_EQ(GetComponentPath(&report, source), "MainForm.Totals.Orders");
  EXPECT_EQ(GetComponentPath(&report, loose), "Loose.Lines");
  frame->SetInline(false);
  EXPECT_EQ(GetComponentPath(&report, source), "");
  frame->SetInline(true);
  AddGlobalComponent(&form);
  EXPECT_EQ(FindComponentByPath(&report, "mainform.totals.orders"), source);
  EXPECT_EQ(FindComponentByPath(&report, "MainForm.Totals"), frame);
  EXPECT_EQ(FindComponentByPath(&report, "MainForm.Other.Orders"), nullptr);
  RemoveGlobalComponent(&form);
}

class ClassStreamTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    RegisterVdxClass();
    RegisterTemplateFixtures();
  }

  static TTplView* NewView(TvdxComponent* parent, const std::string& name) {
    auto* view = new TTplView(parent);
    view->SetName(name);
    return view;
  }
};

TEST_F(ClassStreamTest, AssignCopiesStoredValuesAndAssignAllTheChildrenToo) {
  TTplReport report(nullptr);
  TTplView* source = NewView(&report, "Source");
  source->SetLeft(12.5);
  source->Caption = "Total";
  source->Font()->Size = 14;
  source->SetTag(7);
  NewView(source, "Inner")->Count = 4;
  TTplView* target = NewView(&report, "Target");
  target->Count = 9;
  NewView(target, "Old");
  TTplView* kept = NewView(target, "Kept");
  kept->IsInherited = true;

  target->Assign(source);
  EXPECT_EQ(target->Name(), "Target");
  EXPECT_EQ(target->Left(), 12.5);
  EXPECT_EQ(target->Caption, "Total");
  EXPECT_EQ(target->Font()->Size, 14);
  EXPECT_EQ(target->Tag(), 7);
  // Defaults travel too: the copy is not merged over the old values.
  EXPECT_EQ(target->Count, 0);
  EXPECT_EQ(target->Objects(), std::vector<TvdxComponent*>{kept});
  EXPECT_EQ(source->Objects().size(), 1u);

  target->Assign(&report.Items);
  EXPECT_EQ(target->Caption, "Total");

  TTplReport other(nullptr);
  TTplView* copy = NewView(&other, "Copy");
  copy->AssignAll(source);
  ASSERT_EQ(copy->Objects().size(), 1u);
  EXPECT_EQ(copy->Objects()[0]->Name(), "Inner");
  EXPECT_EQ(static_cast<TTplView*>(copy->Objects()[0])->Count, 4);
  EXPECT_EQ(copy->Caption, "Total");
}

// A view that notes whether its report had a serializer while it was read.
class TProbeView : public TvdxComponent {
public:
  using TvdxComponent::TvdxComponent;
  static TClass StaticClass() {
    return DefineClass<TProbeView, TvdxComponent>("TProbeView", [](TClassBuilder<TProbeView>&) {});
  }
  TClass ClassType() const override { return StaticClass(); }
  void Loaded() override {
    TvdxComponent::Loaded();
    SawSerializer = static_cast<TvdxReport*>(GetReport())->CurrentSerializer != nullptr;
  }
  bool SawSerializer = false;
};

const char* const ProbeTemplate =
    R"(<?xml version="1.0" encoding="utf-8"?>)"
    R"(<TvdxReport><TProbeView Name="Probe"/><TNoSuchView Name="Gone"/></TvdxReport>)";

TEST_F(ClassStreamTest, LoadReplacesTheTreeAndHandsReadErrorsToTheReport) {
  RegisterClass(TProbeView::StaticClass());
  TvdxReport report(nullptr);
  report.EngineOptions()->NewSilentMode = simSilent;
  new TTplView(&report);
  TStringStream stream(ProbeTemplate);
  report.LoadFromStream(stream);
  // The report puts its data page first.
  ASSERT_EQ(report.Objects().size(), 2u);
  auto* probe = dynamic_cast<TProbeView*>(report.Objects()[1]);
  ASSERT_NE(probe, nullptr);
  EXPECT_TRUE(probe->SawSerializer);
  EXPECT_EQ(report.CurrentSerializer, nullptr);
  EXPECT_EQ(report.Errors()->Text(), "Cannot find class TNoSuchView\r\n");

  TStringStream saved("");
  report.SaveToStream(saved);
  EXPECT_NE(saved.DataString().find(R"(<TProbeView Name="Probe"/>)"), std::string::npos)
      << saved.DataString();

  TStringStream broken("<TvdxReport><TProbeView");
  report.LoadFromStream(broken);
  EXPECT_EQ(report.Errors()->Text(), "Invalid file format\r\n");
  EXPECT_EQ(report.CurrentSerializer, nullptr);
}

TEST_F(ClassStreamTest, ThreadSafeReadsWaitForTheProcessLock) {
  RegisterClass(TProbeView::StaticClass());
  for (const bool threadSafe : {true, false}) {
    SCOPED_TRACE(threadSafe ? "thread-safe" : "plain");
    TvdxReport report(nullptr);
    report.EngineOptions()->ThreadSafe = threadSafe;
    report.EngineOptions()->NewSilentMode = simSilent;
    std::atomic<bool> done = false;
    std::unique_lock lock(TemplateReadLock());
    std::thread reader([&] {
      TStringStream stream(ProbeTemplate);
      report.LoadFromStream(stream);
      done = true;
    });
    // A thread-safe read never ends while the lock is held: the short look only gives a read
    // that wrongly skips the lock the time to show it.
    EXPECT_EQ(thread_tools::PumpMainThreadUntil(
                  [&] { return done.load(); },
                  threadSafe ? std::chrono::milliseconds(200) : thread_tools::Patience),
              !threadSafe)
        << (threadSafe ? "read without the lock" : "waited for the lock");
    lock.unlock();
    reader.join();
    EXPECT_TRUE(done);
    EXPECT_NE(report.FindObject("Probe"), nullptr);
  }
}

TEST_F(ClassStreamTest, FullDiffAttributesAreTheOneLineFormAndTheDifferences) {
  TTplReport report(nullptr);
  TTplView* view = NewView(&report, "Memo1");
  view->SetLeft(10);
  view->Caption = "Sum";
  TvdxXMLSerializer serializer(nullptr);
  const std::string line = serializer.WriteComponentText(view);
  ASSERT_EQ(line.rfind("TTplView ", 0), 0u) << line;
  EXPECT_EQ(view->FullDiffAttributes(nullptr), line.substr(9));
  TTplView reference(nullptr);
  reference.SetLeft(10.0002);
  EXPECT_EQ(view->FullDiffAttributes(&reference), line.substr(9) + R"(  l="10")");
}

}  // namespace
