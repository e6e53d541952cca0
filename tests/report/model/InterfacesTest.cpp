// The abstract bases the report calls: the export filters' defaults and their place in the
// program-wide list for exactly their lifetime, the engine's published position, the designer's
// modified flag and the wizard's designer.
#include <gtest/gtest.h>

#include <memory>

#include "DesignerDouble.h"
#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "support/EngineDouble.h"

using namespace report;

namespace {

class TTestFilter : public TvdxCustomExportFilter {
public:
  using TvdxCustomExportFilter::TvdxCustomExportFilter;
  void ExportObject(TvdxComponent*) override {}
};

bool Listed(const TvdxCustomExportFilter* filter) {
  TvdxExportFilterCollection& registry = ExportFilterRegistry();
  for (int i = 0; i < registry.Count(); ++i)
    if (registry.GetItems(i) == filter) return true;
  return false;
}

TEST(InterfacesTest, FilterListedExactlyForItsLifetime) {
  const int before = ExportFilterRegistry().Count();
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* first = new TTestFilter(owner.get());
  auto second = std::make_unique<TTestFilter>(nullptr);
  const TTestFilter quick(nullptr, true);
  ASSERT_EQ(ExportFilterRegistry().Count(), before + 2);
  EXPECT_EQ(ExportFilterRegistry().GetItems(before), first);
  EXPECT_EQ(ExportFilterRegistry().GetItems(before + 1), second.get());
  EXPECT_FALSE(Listed(&quick));
  EXPECT_TRUE(quick.NoRegistration());

  ExportFilterRegistry().Register(first);
  ExportFilterRegistry().Register(nullptr);
  EXPECT_EQ(ExportFilterRegistry().Count(), before + 2);

  owner.reset();  // frees the first filter with its owner
  ASSERT_EQ(ExportFilterRegistry().Count(), before + 1);
  EXPECT_EQ(ExportFilterRegistry().GetItems(before), second.get());
  second.reset();
  EXPECT_EQ(ExportFilterRegistry().Count(), before);
  EXPECT_EQ(&ExportFilterRegistry(), &ExportFilterRegistry());
}

TEST(InterfacesTest, FilterDefaultsAreStoredAsDefaults) {
  TTestFilter filter(nullptr);
  EXPECT_EQ(filter.GetExportCaption(), "");
  EXPECT_EQ(filter.ShowModal(), 1);
  EXPECT_TRUE(filter.Start());
  EXPECT_EQ(filter.OutputStream, nullptr);
  EXPECT_FALSE(filter.ExportToTemp);
  const TClass cls = TvdxCustomExportFilter::StaticClass();
  const struct {
    const char* Name;
    bool Value;
  } cases[] = {{"ShowDialog", true},   {"ExportNotPrintable", false}, {"UseFileCache", true},
               {"ShowProgress", true}, {"OverwritePrompt", false},    {"DataOnly", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const TPropInfo* prop = cls->FindProperty(c.Name);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(GetOrdProp(&filter, prop), int64_t(c.Value));
    EXPECT_TRUE(prop->HasDefault());
    EXPECT_EQ(prop->Default(), int64_t(c.Value));
  }
  EXPECT_EQ(filter.FileName, "");
  EXPECT_EQ(filter.DefaultPath, "");
  ASSERT_NE(cls->FindProperty("OnBeginExport"), nullptr);
  EXPECT_EQ(cls->FindProperty("OutputStream"), nullptr);
}

TEST(InterfacesTest, EngineDoublePassFollowsTheReportAtEveryRead) {
  TvdxReport report(nullptr);
  TTestEngine engine(&report);
  const TPropInfo* prop = TvdxCustomEngine::StaticClass()->FindProperty("DoublePass");
  ASSERT_NE(prop, nullptr);
  EXPECT_FALSE(prop->Writable());
  EXPECT_EQ(GetOrdProp(&engine, prop), 0);
  report.EngineOptions()->DoublePass = true;
  EXPECT_TRUE(engine.GetDoublePass());
  EXPECT_EQ(GetOrdProp(&engine, prop), 1);

  SetFloatProp(&engine, "PageHeight", 500.5);
  EXPECT_NEAR(engine.GetPageHeight(), 500.5, 0.0001);
  engine.BreakAllKeep();
}

}  // namespace

namespace {

class TTestWizard : public TvdxCustomWizard {
public:
  using TvdxCustomWizard::TvdxCustomWizard;
  bool Execute() override { return false; }
};

TEST(InterfacesTest, DesignerMarksItsReportAndWizardsWorkOnIt) {
  TvdxReport report(nullptr);
  auto designer = std::make_unique<TTestDesigner>(nullptr, &report, true);
  EXPECT_TRUE(designer->EditsPreviewPage);
  designer->SetModified(false);
  EXPECT_FALSE(report.Modified);
  designer->SetModified(true);
  EXPECT_TRUE(designer->Modified);
  EXPECT_TRUE(report.Modified);
  designer->SetModified(false);
  EXPECT_TRUE(report.Modified);

  TTestWizard wizard(designer.get());
  EXPECT_EQ(wizard.Designer, designer.get());
  EXPECT_EQ(wizard.Report, &report);
  EXPECT_EQ(wizard.GetDescription(), "");
  TTestWizard loose(nullptr);
  EXPECT_EQ(loose.Report, nullptr);
}

}  // namespace
