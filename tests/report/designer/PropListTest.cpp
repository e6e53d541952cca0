// Property lists: the rows of one object, the merge of a selection, and an edit of two memos of
// a template through the editors' texts that survives saving and reading the template again.
#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "report/designer/vdxPropList.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"

using namespace report;

namespace {

// The row named name, null when the list has none.
TvdxPropertyItem* Row(TvdxPropertyList& list, const std::string& name) {
  for (int i = 0; i < list.Count(); ++i)
    if (list.GetItems(i).Editor->PropertyName() == name) return &list.GetItems(i);
  return nullptr;
}

struct TTemplate {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = nullptr;

  void Build() {
    Page = new TvdxReportPage(&Report);
    Page->SetName("Page1");
    for (const char* name : {"Memo1", "Memo2"}) {
      auto* memo = new TvdxMemoView(Page);
      memo->SetName(name);
    }
    auto* picture = new TvdxReportPage(&Report);
    picture->SetName("Page2");
  }
  TvdxMemoView* Memo(const char* name) {
    return dynamic_cast<TvdxMemoView*>(Report.FindObject(name));
  }
};

void CopyTemplate(TvdxReport& from, TvdxReport& to) {
  TMemoryStream stream;
  from.SaveToStream(stream);
  stream.SetPosition(0);
  to.LoadFromStream(stream);
}

TEST(PropListTest, OneObjectsRowsAreSortedWithSetAndObjectSubLists) {
  TTemplate t;
  t.Build();
  TvdxPropertyList list(nullptr);
  list.SetInspected(t.Memo("Memo1"));
  ASSERT_GT(list.Count(), 10);
  for (int i = 1; i < list.Count(); ++i)
    EXPECT_LT(CompareText(list.GetItems(i - 1).Editor->PropertyName(),
                          list.GetItems(i).Editor->PropertyName()),
              0);
  // Script events are string rows of their own type, which the inspector shows on its events
  // tab; without an event editor they are edited as strings.
  TvdxPropertyItem* event = Row(list, "OnBeforePrint");
  ASSERT_NE(event, nullptr);
  EXPECT_EQ(event->Editor->FirstPropInfo()->TypeName(), "TvdxNotifyEvent");
  EXPECT_NE(dynamic_cast<TvdxStringProperty*>(event->Editor.get()), nullptr);
  TvdxPropertyItem* frame = Row(list, "Frame");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(frame->SubProperties, nullptr);
  EXPECT_EQ(frame->SubProperties->ParentList, &list);
  TvdxPropertyItem* typ = Row(*frame->SubProperties, "Typ");
  ASSERT_NE(typ, nullptr);
  ASSERT_NE(typ->SubProperties, nullptr);
  ASSERT_EQ(typ->SubProperties->Count(), 4);
  EXPECT_EQ(typ->SubProperties->GetItems(3).Editor->PropertyName(), "ftBottom");
  EXPECT_NE(dynamic_cast<TvdxNameProperty*>(Row(list, "Name")->Editor.get()), nullptr);
  EXPECT_NE(dynamic_cast<TvdxColorProperty*>(Row(list, "Color")->Editor.get()), nullptr);
  TvdxPropertyItem* font = Row(list, "Font");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Editor->ValueText(), "(TFont)");
  EXPECT_NE(dynamic_cast<TvdxFontNameProperty*>(Row(*font->SubProperties, "Name")->Editor.get()),
            nullptr);
  EXPECT_EQ(BuildSelectionProperties({}, nullptr), nullptr);
}

TEST(PropListTest, TwoMemosEditedThroughTheirMergedListSurviveTheTemplate) {
  TTemplate source;
  source.Build();
  TTemplate t;
  CopyTemplate(source.Report, t.Report);
  TvdxMemoView* memo1 = t.Memo("Memo1");
  TvdxMemoView* memo2 = t.Memo("Memo2");
  ASSERT_NE(memo1, nullptr);
  ASSERT_NE(memo2, nullptr);

  // A page lacks most of a memo's properties, and two objects never share a name.
  auto mixed = BuildSelectionProperties({memo1, t.Report.FindObject("Page2")}, nullptr);
  EXPECT_EQ(Row(*mixed, "Name"), nullptr);
  EXPECT_EQ(Row(*mixed, "HAlign"), nullptr);

  auto list = BuildSelectionProperties({memo1, memo2}, nullptr);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(Row(*list, "Name"), nullptr);
  Row(*list, "Color")->Editor->SetValueText("clRed");
  Row(*list, "HAlign")->Editor->SetValueText("haCenter");
  Row(*Row(*list, "Font")->SubProperties, "Name")->Editor->SetValueText("Arial");
  TvdxPropertyList& frame = *Row(*list, "Frame")->SubProperties;
  Row(*Row(frame, "Typ")->SubProperties, "ftTop")->Editor->SetValueText("TRUE");
  EXPECT_EQ(Row(frame, "Typ")->Editor->ValueText(), "[ftTop]");

  TTemplate reloaded;
  CopyTemplate(t.Report, reloaded.Report);
  for (const char* name : {"Memo1", "Memo2"}) {
    SCOPED_TRACE(name);
    TvdxMemoView* memo = reloaded.Memo(name);
    ASSERT_NE(memo, nullptr);
    TvdxPropertyList one(nullptr);
    one.SetInspected(memo);
    EXPECT_EQ(Row(one, "Color")->Editor->ValueText(), "clRed");
    EXPECT_EQ(Row(one, "HAlign")->Editor->ValueText(), "haCenter");
    EXPECT_EQ(Row(*Row(one, "Font")->SubProperties, "Name")->Editor->ValueText(), "Arial");
    EXPECT_EQ(Row(*Row(one, "Frame")->SubProperties, "Typ")->Editor->ValueText(), "[ftTop]");
  }
}

// The user picks Arial 14 in the font dialog and olive in the colour dialog.
class TChoosingUi : public THeadlessUiService {
public:
  bool FontDialog(TComponent*, TFont& font) override {
    ShownFont = font.Name();
    font.SetName("Arial");
    font.SetSize(14);
    return true;
  }
  bool ColorDialog(TComponent*, TColor& color, TStrings*) override {
    ShownColor = color;
    color = clOlive;
    return true;
  }
  std::string ShownFont;
  TColor ShownColor = 0;
};

TEST(PropListTest, DialogsWriteTheirChoiceToEverySelectedObject) {
  TTemplate t;
  t.Build();
  TvdxMemoView* memo1 = t.Memo("Memo1");
  TvdxMemoView* memo2 = t.Memo("Memo2");
  memo1->Font()->SetName("Courier New");
  memo1->Color = clRed;
  auto list = BuildSelectionProperties({memo1, memo2}, nullptr);
  TChoosingUi ui;
  TUiService* before = SetUiService(&ui);
  const bool fontChosen = Row(*list, "Font")->Editor->Edit();
  const bool colorChosen = Row(*list, "Color")->Editor->Edit();
  SetUiService(before);
  EXPECT_TRUE(fontChosen);
  EXPECT_TRUE(colorChosen);
  EXPECT_EQ(ui.ShownFont, "Courier New");
  EXPECT_EQ(ui.ShownColor, clRed);
  for (TvdxMemoView* memo : {memo1, memo2}) {
    SCOPED_TRACE(memo->Name());
    EXPECT_EQ(memo->Font()->Name(), "Arial");
    EXPECT_EQ(memo->Font()->Size(), 14);
    EXPECT_EQ(memo->Color, clOlive);
  }
  // The headless service cancels: nothing changes.
  EXPECT_FALSE(Row(*list, "Font")->Editor->Edit());
  EXPECT_EQ(memo2->Font()->Size(), 14);
}

}  // namespace
