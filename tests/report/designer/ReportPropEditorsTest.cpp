// The report's property editors: lengths in the designer's unit, dataset, field, printer, paper
// and style lists, the event editor on the script, the start-up registrations and hidden
// properties, and the samples the owner-drawn rows paint at 96 dots per inch and above.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Published.h"
#include "report/designer/HostDesigner.h"
#include "report/designer/TwoTrayPrinter.h"
#include "report/designer/UserDataSets.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/designer/vdxDesgnEditors.h"
#include "report/designer/vdxInsp.h"
#include "report/designer/vdxPropList.h"
#include "report/designer/vdxReportPropEditors.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/DesignerDouble.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "report/model/vdxStyles.h"
#include "support/RaisedMessage.h"

using namespace report;

namespace reptest {

// A dataset fed by another of the report's datasets.
class TFedDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  static TClass StaticClass() {
    return DefineClass<TFedDataSet, TvdxUserDataSet>(
        "TFedDataSet",
        [](TClassBuilder<TFedDataSet>& c) { c.Prop("Source", &TFedDataSet::Source); });
  }
  TClass ClassType() const override { return StaticClass(); }

  TvdxDataSet* Source = nullptr;
};

}  // namespace reptest

namespace {

using reptest::TFedDataSet;

struct TDecimalPoint {
  TFormatSettings Saved = FormatSettings;
  TDecimalPoint() { FormatSettings.DecimalSeparator = '.'; }
  ~TDecimalPoint() { FormatSettings = Saved; }
};

template <typename E>
std::unique_ptr<E> EditorOn(TvdxCustomDesigner* designer, std::initializer_list<TObject*> objects,
                            const char* name) {
  auto editor = std::make_unique<E>(designer);
  for (TObject* object : objects) {
    editor->Objects.push_back(object);
    editor->PropInfos.push_back(GetPropInfo(object, name));
  }
  return editor;
}

std::string Joined(const TStrings& list) {
  std::string text;
  for (int i = 0; i < list.Count(); ++i) text.append(i ? "," : "").append(list.Get(i));
  return text;
}

struct TDesignedReport {
  TvdxReport Report{nullptr};
  TvdxReportPage* Page = new TvdxReportPage(&Report);
  TvdxMemoView* Memo1 = MakeMemo("Memo1");
  TvdxMemoView* Memo2 = MakeMemo("Memo2");
  TvdxUserDataSet* Orders = AddUserDataSet(Report, "OrdersData", "Orders", {"Number", "Total"});
  TvdxUserDataSet* Customers =
      AddUserDataSet(Report, "CustomersData", "Customers", {"Name", "City"});
  THostDesigner Designer{&Report};

  TvdxMemoView* MakeMemo(const char* name) {
    auto* memo = new TvdxMemoView(Page);
    memo->SetName(name);
    return memo;
  }
};

TEST(ReportPropEditorsTest, LengthsShowAndTakeTheDesignersUnit) {
  TDecimalPoint decimalPoint;
  TDesignedReport r;
  enum TKind { LocX, LocY, PaperX };
  const struct {
    TKind Kind;
    TvdxRulerUnits Units;
    double Stored;
    const char* Shown;
  } shown[] = {
      {LocX, ruInches, 192, "2"},     {LocX, ruInches, 100, "1.04"},
      {LocX, ruCM, 96, "2.54"},       {LocX, ruPixels, 37.5, "37.50"},
      {LocY, ruChars, 34, "2"},       {LocX, ruChars, 96, "10"},
      {PaperX, ruCM, 210, "21"},      {PaperX, ruInches, 210, "8.27"},
      {PaperX, ruPixels, 25.4, "96"},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.Shown);
    r.Designer.UnitsShown = c.Units;
    std::unique_ptr<TvdxPropertyEditor> editor;
    if (c.Kind == PaperX) {
      r.Page->SetPaperWidth(c.Stored);
      editor = EditorOn<TvdxPaperXProperty>(&r.Designer, {r.Page}, "PaperWidth");
    } else if (c.Kind == LocY) {
      r.Memo1->SetHeight(c.Stored);
      editor = EditorOn<TvdxLocSizeYProperty>(&r.Designer, {r.Memo1}, "Height");
    } else {
      r.Memo1->SetLeft(c.Stored);
      editor = EditorOn<TvdxLocSizeXProperty>(&r.Designer, {r.Memo1}, "Left");
    }
    EXPECT_EQ(editor->ValueText(), c.Shown);
  }

  const struct {
    TvdxRulerUnits Units;
    const char* Typed;
    double Stored;
  } typed[] = {
      {ruInches, "1.5", 144}, {ruInches, "1,5", 144}, {ruInches, " 2,5 ", 240},
      {ruCM, "2.54", 96},     {ruChars, "3", 51},     {ruPixels, "7", 7},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(c.Typed);
    r.Designer.UnitsShown = c.Units;
    auto top = EditorOn<TvdxLocSizeYProperty>(&r.Designer, {r.Memo1, r.Memo2}, "Top");
    top->SetValueText(c.Typed);
    EXPECT_NEAR(r.Memo1->Top(), c.Stored, 1e-9);
    EXPECT_NEAR(r.Memo2->Top(), c.Stored, 1e-9);
  }

  r.Designer.UnitsShown = ruInches;
  auto paper = EditorOn<TvdxPaperXProperty>(&r.Designer, {r.Page}, "PaperWidth");
  paper->SetValueText("8.5");
  EXPECT_NEAR(r.Page->PaperWidth(), 215.9, 1e-9);

  r.Memo1->SetLeft(10);
  auto left = EditorOn<TvdxLocSizeXProperty>(&r.Designer, {r.Memo1}, "Left");
  for (const char* bad : {"abc", "", "1e999"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(left->SetValueText(bad), EConvertError);
    EXPECT_EQ(r.Memo1->Left(), 10);
  }
}

// A length that does not fit is refused naming the property, and the last good value stays: a
// negative size (a line's excepted: its end may lie above its start), a place or size past the
// longest paper, a paper or margin that leaves nothing to print on.
TEST(ReportPropEditorsTest, ALengthThatDoesNotFitIsRefusedNamingTheProperty) {
  TDecimalPoint decimalPoint;
  TDesignedReport r;
  r.Designer.UnitsShown = ruCM;
  r.Page->SetPaperSize(9);
  r.Page->LeftMargin = r.Page->RightMargin = 10;
  auto* band = new TvdxReportTitle(r.Page);
  band->SetName("ReportTitle1");
  band->SetHeight(40);
  auto* line = new TvdxLineView(band);
  line->SetName("Line1");
  using TMake = std::function<std::unique_ptr<TvdxPropertyEditor>()>;
  const auto loc = [&](TObject* object, const char* name) -> TMake {
    return
        [&, object, name] { return EditorOn<TvdxLocSizeYProperty>(&r.Designer, {object}, name); };
  };
  const auto paper = [&](const char* name) -> TMake {
    return [&, name] { return EditorOn<TvdxPaperXProperty>(&r.Designer, {r.Page}, name); };
  };
  const struct {
    TMake Make;
    const char* Typed;
    const char* Message;
  } refused[] = {
      {loc(band, "Height"), "-3", "Height: Invalid property value"},
      {loc(r.Memo1, "Width"), "-0.1", "Width: Invalid property value"},
      {loc(r.Memo1, "Left"), "1e9", "Left: Invalid property value"},
      {loc(r.Memo1, "Top"), "-1e9", "Top: Invalid property value"},
      {paper("PaperWidth"), "-5", "PaperWidth: Invalid property value"},
      {paper("PaperWidth"), "1e9", "PaperWidth: Invalid property value"},
      {paper("PaperWidth"), "1.5", "PaperWidth: Invalid property value"},
      {paper("LeftMargin"), "1e9", "LeftMargin: Invalid property value"},
      {paper("RightMargin"), "20.5", "RightMargin: Invalid property value"},
      {paper("TopMargin"), "-1", "TopMargin: Invalid property value"},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.Typed);
    const auto editor = c.Make();
    const std::string before = editor->ValueText();
    EXPECT_EQ(MessageOf<Exception>([&] { editor->SetValueText(c.Typed); }), c.Message);
    EXPECT_EQ(editor->ValueText(), before);
  }
  // A line drawn upwards keeps its negative height; a margin that leaves paper is taken.
  loc(line, "Height")()->SetValueText("-1");
  EXPECT_LT(line->Height(), 0);
  paper("RightMargin")()->SetValueText("19.5");
  EXPECT_DOUBLE_EQ(r.Page->RightMargin, 195);
}

TEST(ReportPropEditorsTest, DatasetAndFieldChoicesBindEveryTextObject) {
  TDesignedReport r;
  auto* detail = new TFedDataSet(&r.Report);
  detail->SetName("DetailData");
  detail->SetUserName("Detail");
  r.Report.DataSets()->Add(detail);

  auto own = EditorOn<TvdxDataSetProperty>(&r.Designer, {detail}, "Source");
  own->FillValues();
  EXPECT_EQ(Joined(own->Values), "Orders,Customers");
  EXPECT_EQ(own->ValueText(), "(Not assigned)");
  own->SetValueText("Orders");
  EXPECT_EQ(detail->Source, r.Orders);

  r.Memo1->SetDataSet(r.Orders);
  r.Memo1->DataField = "Number";
  r.Memo2->SetDataSet(r.Orders);
  r.Memo2->DataField = "Total";
  auto dataSet = EditorOn<TvdxDataSetProperty>(&r.Designer, {r.Memo1, r.Memo2}, "DataSet");
  dataSet->SetValueText("Customers");
  EXPECT_EQ(r.Memo2->DataSet(), r.Customers);
  EXPECT_EQ(dataSet->ValueText(), "Customers");
  EXPECT_EQ(WideToAnsi(r.Memo1->GetText()), "[Customers.\"Number\"]\r\n");
  EXPECT_EQ(WideToAnsi(r.Memo2->GetText()), "[Customers.\"Total\"]\r\n");

  EXPECT_EQ(MessageOf<Exception>([&] { dataSet->SetValueText("Nobody"); }),
            "Invalid property value");
  EXPECT_EQ(r.Memo1->DataSet(), r.Customers);

  auto field = EditorOn<TvdxDataFieldProperty>(&r.Designer, {r.Memo1, r.Memo2}, "DataField");
  field->FillValues();
  EXPECT_EQ(Joined(field->Values), "Name,City");
  field->SetValueText("City");
  EXPECT_EQ(WideToAnsi(r.Memo1->GetText()), "[Customers.\"City\"]\r\n");
  EXPECT_EQ(WideToAnsi(r.Memo2->GetText()), "[Customers.\"City\"]\r\n");

  dataSet->SetValueText("");
  EXPECT_EQ(r.Memo1->DataSet(), nullptr);
  EXPECT_EQ(WideToAnsi(r.Memo1->GetText()), "[Customers.\"City\"]\r\n");
}

TEST(ReportPropEditorsTest, DialogEditorsWriteOnlyWhatOkConfirms) {
  TDesignedReport r;
  r.Memo1->DataField = "Number";
  r.Memo1->SetDataSet(r.Orders);
  r.Memo2->Restrictions.Include(rfDontModify);
  r.Designer.SelectionList = {r.Memo1, r.Memo2};
  auto frame = EditorOn<TvdxFrameProperty>(&r.Designer, {r.Memo1, r.Memo2}, "Frame");
  auto format = EditorOn<TvdxDisplayFormatProperty>(&r.Designer, {r.Memo1}, "DisplayFormat");
  auto text = EditorOn<TvdxMemoProperty>(&r.Designer, {r.Memo1}, "DisplayFormat");

  EXPECT_FALSE(frame->Edit());
  EXPECT_FALSE(format->Edit());
  EXPECT_FALSE(text->Edit());
  EXPECT_EQ(r.Memo1->Frame()->Width(), 1);
  EXPECT_EQ(r.Memo1->DisplayFormat()->FormatStr, "");
  EXPECT_EQ(WideToAnsi(r.Memo1->GetText()), "");

  r.Designer.DialogOk = true;
  EXPECT_TRUE(frame->Edit());
  EXPECT_EQ(r.Memo1->Frame()->Width(), 3);
  EXPECT_EQ(r.Memo2->Frame()->Width(), 3);
  EXPECT_TRUE(format->Edit());
  EXPECT_EQ(r.Memo1->DisplayFormat()->FormatStr, "#,##0.00");
  EXPECT_EQ(r.Memo2->DisplayFormat()->FormatStr, "");
  EXPECT_TRUE(text->Edit());
  EXPECT_EQ(WideToAnsi(r.Memo1->GetText()), "Edited\r\n");
  EXPECT_EQ(r.Memo1->DataField, "Number");
}

// The office printer current among the program's printers while a test runs.
struct TOfficePrinter : TOfficeListed {
  TOfficePrinter() { Printers.ActiveIndex = int(Printers.PrinterObjects.size()) - 1; }
};

TEST(ReportPropEditorsTest, PrintersPapersAndStylesAreListed) {
  TDesignedReport r;
  TOfficePrinter office;
  auto printer = EditorOn<TvdxPrinterProperty>(&r.Designer, {r.Report.PrintOptions()}, "Printer");
  printer->FillValues();
  ASSERT_GE(printer->Values.Count(), 2);
  EXPECT_EQ(printer->Values.Get(0), "Default");
  EXPECT_EQ(printer->Values.Get(printer->Values.Count() - 1), "Office");

  auto paper = EditorOn<TvdxPaperProperty>(&r.Designer, {r.Page}, "PaperSize");
  paper->FillValues();
  EXPECT_EQ(Joined(paper->Values), "Custom,A4,Letter");
  const struct {
    int Stored;
    const char* Shown;
  } papers[] = {{9, "A4"}, {1, "Letter"}, {70, "Custom"}};
  for (const auto& c : papers) {
    r.Page->SetPaperSize(c.Stored);
    EXPECT_EQ(paper->ValueText(), c.Shown) << c.Stored;
  }
  const struct {
    const char* Typed;
    int Stored;
  } chosen[] = {{"letter", 1}, {"A4", 9}, {"Tabloid", 256}};
  for (const auto& c : chosen) {
    paper->SetValueText(c.Typed);
    EXPECT_EQ(r.Page->PaperSize(), c.Stored) << c.Typed;
  }

  for (const char* name : {"Title", "Body", "Accent"}) r.Report.Styles()->Add()->SetName(name);
  auto style = EditorOn<TvdxStyleProperty>(&r.Designer, {r.Memo1}, "Style");
  style->FillValues();
  EXPECT_EQ(Joined(style->Values), "Title,Body,Accent");
}

class EventEditorTest : public testing::Test {
protected:
  void SetUp() override {
    RegisterScriptTemplates();
    r.Report.ScriptLanguage = "PascalScript";
  }
  std::unique_ptr<TvdxEventProperty> Event() {
    return EditorOn<TvdxEventProperty>(&r.Designer, {r.Memo1}, "OnBeforePrint");
  }
  void Script(std::initializer_list<const char*> lines) {
    r.Designer.Script.Clear();
    for (const char* line : lines) r.Designer.Script.Add(line);
  }

  TDesignedReport r;
};

TEST_F(EventEditorTest, AnEmptyEventGetsItsHandlerAndASecondEditOnlyShowsIt) {
  Script({"begin", "", "end."});
  EXPECT_TRUE(Event()->Edit());
  EXPECT_EQ(r.Memo1->OnBeforePrint, "Memo1OnBeforePrint");
  EXPECT_EQ(r.Designer.Script.Get(0), "procedure Memo1OnBeforePrint(Sender: TvdxComponent);");
  EXPECT_TRUE(r.Designer.CodePageShown);
  EXPECT_EQ(r.Designer.Caret, (TPoint{3, 3}));
  EXPECT_EQ(r.Designer.Script.Count(), 8);

  r.Designer.CodePageShown = false;
  EXPECT_FALSE(Event()->Edit());
  EXPECT_TRUE(r.Designer.CodePageShown);
  EXPECT_EQ(r.Designer.Caret, (TPoint{1, 3}));
  EXPECT_EQ(r.Designer.Script.Count(), 8);
}

TEST_F(EventEditorTest, ANamedHandlerMissingFromTheScriptIsInserted) {
  Script({"begin", "", "end."});
  r.Memo1->OnBeforePrint = "Shared";
  EXPECT_TRUE(Event()->Edit());
  EXPECT_EQ(r.Memo1->OnBeforePrint, "Shared");
  EXPECT_EQ(FindEventHandler(r.Designer.Script, "PascalScript", "Shared"), 0);
  EXPECT_EQ(r.Designer.Caret, (TPoint{3, 3}));
}

TEST_F(EventEditorTest, NoMainBlockOrARestrictionLeavesEverythingAsItWas) {
  Script({"procedure Other(Sender: TvdxComponent);", "begin", "end;"});
  EXPECT_EQ(MessageOf<Exception>([&] { Event()->Edit(); }), "Could not locate the main proc");
  EXPECT_EQ(r.Memo1->OnBeforePrint, "");
  EXPECT_EQ(r.Designer.Script.Count(), 3);
  EXPECT_FALSE(r.Designer.CodePageShown);

  Script({"begin", "", "end."});
  r.Designer.Restricted = true;
  EXPECT_FALSE(Event()->Edit());
  EXPECT_EQ(r.Memo1->OnBeforePrint, "");
  EXPECT_EQ(r.Designer.Script.Count(), 3);
  EXPECT_FALSE(r.Designer.CodePageShown);
}

TEST_F(EventEditorTest, TheRealHandlerIsFoundAmongLookAlikesAndOnlyFittingOnesAreOffered) {
  Script({"{", "procedure Memo1OnBeforePrint(Sender: TvdxComponent);", "}",
          "  procedure Memo1OnBeforePrint(Sender: TvdxComponent);",
          "procedure Memo1OnBeforePrint(Sender: TvdxComponent);", "begin", "end;",
          "procedure Clicked(Sender: TvdxView; Button: TMouseButton; Shift: Integer; "
          "var Modified: Boolean);",
          "begin", "end;", "begin", "", "end."});
  r.Memo1->OnBeforePrint = "Memo1OnBeforePrint";
  EXPECT_FALSE(Event()->Edit());
  EXPECT_EQ(r.Designer.Caret, (TPoint{1, 4 + 3}));

  auto event = Event();
  event->FillValues();
  EXPECT_EQ(Joined(event->Values), "Memo1OnBeforePrint");
}

TEST_F(EventEditorTest, ALongScriptGetsTheHandlerBeforeItsMainBlock) {
  r.Designer.Script.Clear();
  for (int i = 0; i < 2500; ++i) {
    r.Designer.Script.Add("procedure P" + std::to_string(i) + "(Sender: TvdxComponent);");
    r.Designer.Script.Add("begin");
    r.Designer.Script.Add("  x := x + 1;");
    r.Designer.Script.Add("end;");
  }
  for (const char* line : {"begin", "", "end."}) r.Designer.Script.Add(line);
  EXPECT_TRUE(Event()->Edit());
  EXPECT_EQ(r.Designer.Caret, (TPoint{3, 10003}));
  EXPECT_EQ(r.Designer.Script.Get(10000), "procedure Memo1OnBeforePrint(Sender: TvdxComponent);");
  EXPECT_EQ(r.Designer.Script.Get(10005), "begin");
}

TEST(ReportPropEditorsTest, RegistrationsHoldTheRowsInOrderAndHideProperties) {
  RegisterDesignerEditors();
  const TvdxPropertyEditorCollection& registry = PropertyEditorRegistry();
  const int count = registry.Count();
  RegisterDesignerEditors();
  EXPECT_EQ(registry.Count(), count);
  const struct {
    const char* Type;
    TClass Class;
    const char* Name;
    TvdxPropertyEditorClass Editor;
  } rows[] = {
      {"Double", TvdxComponent::StaticClass(), "Left", MakePropertyEditor<TvdxLocSizeXProperty>},
      {"Double", TvdxComponent::StaticClass(), "Top", MakePropertyEditor<TvdxLocSizeYProperty>},
      {"Double", TvdxComponent::StaticClass(), "Width", MakePropertyEditor<TvdxLocSizeXProperty>},
      {"Double", TvdxComponent::StaticClass(), "Height", MakePropertyEditor<TvdxLocSizeYProperty>},
      {"Double", TvdxReportPage::StaticClass(), "PaperWidth",
       MakePropertyEditor<TvdxPaperXProperty>},
      {"Double", TvdxReportPage::StaticClass(), "PaperHeight",
       MakePropertyEditor<TvdxPaperYProperty>},
      {"Double", TvdxReportPage::StaticClass(), "LeftMargin",
       MakePropertyEditor<TvdxPaperXProperty>},
      {"Double", TvdxReportPage::StaticClass(), "RightMargin",
       MakePropertyEditor<TvdxPaperXProperty>},
      {"Double", TvdxReportPage::StaticClass(), "TopMargin",
       MakePropertyEditor<TvdxPaperYProperty>},
      {"Double", TvdxReportPage::StaticClass(), "BottomMargin",
       MakePropertyEditor<TvdxPaperYProperty>},
      {"Integer", TvdxReportPage::StaticClass(), "PaperSize",
       MakePropertyEditor<TvdxPaperProperty>},
      {"", nullptr, "", MakePropertyEditor<TvdxEventProperty>},
      {"Boolean", nullptr, "", MakePropertyEditor<TvdxBooleanProperty>},
      {"TvdxFrame", nullptr, "", MakePropertyEditor<TvdxFrameProperty>},
      {"TPicture", nullptr, "", MakePropertyEditor<TvdxPictureProperty>},
      {"TBitmap", nullptr, "", MakePropertyEditor<TvdxBitmapProperty>},
      {"TvdxDataSet", nullptr, "", MakePropertyEditor<TvdxDataSetProperty>},
      {"String", TvdxView::StaticClass(), "DataField", MakePropertyEditor<TvdxDataFieldProperty>},
      {"TStrings", nullptr, "", MakePropertyEditor<TvdxStringsProperty>},
      {"TWideStrings", TvdxCustomMemoView::StaticClass(), "Memo",
       MakePropertyEditor<TvdxMemoProperty>},
      {"TBrushStyle", nullptr, "", MakePropertyEditor<TvdxBrushProperty>},
      {"TvdxFrameStyle", nullptr, "", MakePropertyEditor<TvdxFrameStyleProperty>},
      {"String", TvdxMemoView::StaticClass(), "DisplayFormat",
       MakePropertyEditor<TvdxDisplayFormatProperty>},
      {"String", TvdxDMPMemoView::StaticClass(), "DisplayFormat",
       MakePropertyEditor<TvdxDisplayFormatProperty>},
      {"String", TvdxMemoView::StaticClass(), "Style", MakePropertyEditor<TvdxStyleProperty>},
      {"Double", TvdxDataBand::StaticClass(), "ColumnWidth",
       MakePropertyEditor<TvdxLocSizeXProperty>},
      {"Double", TvdxDataBand::StaticClass(), "ColumnGap",
       MakePropertyEditor<TvdxLocSizeXProperty>},
      {"String", TvdxPrintOptions::StaticClass(), "Printer",
       MakePropertyEditor<TvdxPrinterProperty>},
      {"Integer", TvdxPrintOptions::StaticClass(), "PrintOnSheet",
       MakePropertyEditor<TvdxPaperProperty>},
      {"Double", nullptr, "NextCrossGap", MakePropertyEditor<TvdxLocSizeXProperty>},
      {"Double", nullptr, "AddWidth", MakePropertyEditor<TvdxLocSizeXProperty>},
      {"Double", nullptr, "AddHeight", MakePropertyEditor<TvdxLocSizeYProperty>},
  };
  int first = -1;
  for (int i = 0; i < registry.Count() && first < 0; ++i)
    if (registry.GetItems(i).EditorClass == rows[0].Editor) first = i;
  ASSERT_GE(first, 0);
  ASSERT_LE(first + int(std::size(rows)), registry.Count());
  for (size_t i = 0; i < std::size(rows); ++i) {
    const TvdxPropertyEditorItem& item = registry.GetItems(first + int(i));
    SCOPED_TRACE(i + 1);
    EXPECT_EQ(item.PropertyType, rows[i].Type);
    EXPECT_EQ(item.ObjectClass, rows[i].Class);
    EXPECT_EQ(item.MatchName, rows[i].Name);
    EXPECT_EQ(item.EditorClass, rows[i].Editor);
  }
  EXPECT_EQ(registry.EventEditorIndex(), first + 11);

  TDesignedReport r;
  auto* dotMatrix = new TvdxDMPPage(&r.Report);
  auto* band = new TvdxDataBand(r.Page);
  auto* group = new TvdxGroupHeader(r.Page);
  auto* picture = new TvdxPictureView(r.Page);
  auto* subreport = new TvdxSubreport(r.Page);
  TvdxDataPage dataPage(nullptr);
  TFont font;
  TvdxHighlight highlight;
  const struct {
    TObject* Object;
    std::vector<const char*> Hidden;
  } hidden[] = {
      {&r.Report,
       {"DefaultLanguage", "IniFile", "Name", "Preview", "ScriptLanguage", "ScriptText", "Tag",
        "Variables", "DataSetName", "DotMatrixReport", "OldStyleProgress", "ShowProgress",
        "StoreInDFM", "ParentReport"}},
      {r.Report.EngineOptions(),
       {"NewSilentMode", "MaxMemSize", "PrintIfEmpty", "SilentMode", "TempDir", "UseFileCache"}},
      {r.Report.PreviewOptions(),
       {"AllowEdit", "Buttons", "DoubleBuffered", "Maximized", "MDIChild", "Modal", "ShowCaptions",
        "Zoom", "ZoomMode"}},
      {r.Report.ReportOptions(), {"CreateDate", "LastChange", "Compressed", "Password"}},
      {r.Page,
       {"Bin", "BinOtherPages", "ColumnWidth", "ColumnPositions", "DataSetName", "HGuides",
        "VGuides"}},
      {dotMatrix, {"BackPicture", "Color", "Font", "Frame", "Bin"}},
      {r.Memo1, {"GroupIndex", "DataSetName", "FirstParaBreak", "LastParaBreak"}},
      {band, {"GroupIndex", "Vertical", "DataSetName"}},
      {group, {"DrillName", "Vertical"}},
      {&font, {"Height", "Pitch"}},
      {&highlight, {"Active"}},
      {picture, {"ImageIndex", "DataSetName"}},
      {subreport, {"Page"}},
      {&dataPage, {"Left", "Tag", "Top", "Visible"}},
  };
  for (const auto& c : hidden) {
    TvdxPropertyList list(&r.Designer);
    list.SetInspected(c.Object);
    ASSERT_GT(list.Count(), 0) << ClassOf(c.Object)->ClassName();
    for (int i = 0; i < list.Count(); ++i)
      for (const char* name : c.Hidden)
        EXPECT_NE(list.GetItems(i).Editor->PropertyName(), name) << ClassOf(c.Object)->ClassName();
  }
  // What stays shown gets the report's editors.
  TvdxPropertyList memoRows(&r.Designer);
  memoRows.SetInspected(r.Memo1);
  const auto editorOf = [&](const std::string& name) -> TvdxPropertyEditor* {
    for (int i = 0; i < memoRows.Count(); ++i)
      if (memoRows.GetItems(i).Editor->PropertyName() == name)
        return memoRows.GetItems(i).Editor.get();
    return nullptr;
  };
  EXPECT_NE(dynamic_cast<TvdxLocSizeXProperty*>(editorOf("Left")), nullptr);
  EXPECT_NE(dynamic_cast<TvdxDataSetProperty*>(editorOf("DataSet")), nullptr);
  EXPECT_NE(dynamic_cast<TvdxBooleanProperty*>(editorOf("WordWrap")), nullptr);
  EXPECT_NE(dynamic_cast<TvdxBrushProperty*>(editorOf("BrushStyle")), nullptr);
}

bool Black(const QImage& image, int x, int y) { return image.pixelColor(x, y) == QColor(0, 0, 0); }

TEST(ReportPropEditorsTest, TheBooleanCheckMarkMovesBy2AboveNinetySixDotsPerInch) {
  TvdxMemoView memo(nullptr);
  memo.WordWrap = true;
  const struct {
    int PixelsPerInch;
    TPoint Marked, Unmarked;
  } cases[] = {{96, {16, 5}, {18, 7}}, {144, {18, 7}, {16, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.PixelsPerInch);
    auto check = EditorOn<TvdxBooleanProperty>(nullptr, {&memo}, "WordWrap");
    check->ItemHeight = 16;
    check->PixelsPerInch = c.PixelsPerInch;
    check->FillValues();
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      TQtCanvas canvas(&image);
      canvas.Brush().SetColor(clWhite);
      check->DrawValue(canvas, TRect{10, 0, 100, 16});
      check->DrawListItem(canvas, 1, TRect{0, 20, 100, 36});
      check->DrawListItem(canvas, 0, TRect{50, 20, 100, 36});
    }
    // The row's mark, then the True entry's: three pixel rows of the long stroke.
    for (int k = 0; k < 3; ++k) {
      EXPECT_TRUE(Black(image, c.Marked.X, c.Marked.Y + k)) << k;
      EXPECT_FALSE(Black(image, c.Unmarked.X, c.Unmarked.Y + k)) << k;
      EXPECT_TRUE(Black(image, c.Marked.X - 10 + 3, c.Marked.Y + 21 + k)) << k;
    }
    // The False entry's box is empty.
    for (int x = 53; x < 63; ++x)
      for (int y = 23; y < 33; ++y) ASSERT_FALSE(Black(image, x, y)) << x << "," << y;
  }
}

// In the inspector: a press on a Boolean row's check box flips the value without selecting the
// row; the row's mark follows the screen's resolution.
TEST(ReportPropEditorsTest, TheInspectorsBooleanRowsAreCheckBoxes) {
  RegisterDesignerEditors();
  TDesignedReport r;
  TvdxObjectInspector inspector(r.Designer);
  inspector.RowHeight = 16;
  inspector.BoxHeight = 800;
  inspector.SetGridWidth(200);
  int changes = 0;
  inspector.OnValueChanged = [&](TvdxObjectInspector*) { ++changes; };
  r.Designer.SelectionList = {r.Memo1};
  inspector.SetSelectedObjects(&r.Designer.SelectionList);
  int wordWrap = -1, height = -1;
  for (int row = 0; row < inspector.RowCount(); ++row) {
    if (inspector.RowName(row) == "WordWrap") wordWrap = row;
    if (inspector.RowName(row) == "Height") height = row;
  }
  ASSERT_GE(wordWrap, 0);
  inspector.MouseDown(20, height * 16 + 4, 1000);
  ASSERT_TRUE(r.Memo1->WordWrap);
  inspector.MouseDown(inspector.SplitPos + 7, wordWrap * 16 + 4, 2000);
  EXPECT_FALSE(r.Memo1->WordWrap);
  EXPECT_EQ(inspector.ItemIndex(), height);
  EXPECT_EQ(changes, 1);
  inspector.MouseDown(inspector.SplitPos + 7, wordWrap * 16 + 4, 3000);
  EXPECT_TRUE(r.Memo1->WordWrap);
  // Past the box the press selects the row as any other.
  inspector.MouseDown(inspector.SplitPos + 20, wordWrap * 16 + 4, 4000);
  EXPECT_TRUE(r.Memo1->WordWrap);
  EXPECT_EQ(inspector.ItemIndex(), wordWrap);
  inspector.MouseDown(20, height * 16 + 4, 5000);

  // The value drawn at (SplitPos + 2, top + 1): the long stroke of the mark at (+6, +5) at 96
  // dots per inch, (+8, +7) above.
  const int left = inspector.SplitPos + 2, top = wordWrap * 16 + 1;
  for (const auto& [pixelsPerInch, marked, unmarked] :
       {std::tuple{96, TPoint{6, 5}, TPoint{8, 7}}, std::tuple{144, TPoint{8, 7}, TPoint{6, 5}}}) {
    inspector.PixelsPerInch = pixelsPerInch;
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    bitmap.SetSize(200, inspector.RowCount() * 16);
    inspector.Paint(bitmap.Canvas(), 200, inspector.RowCount() * 16);
    EXPECT_EQ(bitmap.GetPixel(left + marked.X, top + marked.Y), clBlack) << pixelsPerInch;
    EXPECT_NE(bitmap.GetPixel(left + unmarked.X, top + unmarked.Y), clBlack) << pixelsPerInch;
  }
}

TEST(ReportPropEditorsTest, BrushAndFrameStyleSamples) {
  TvdxMemoView memo(nullptr);
  memo.BrushStyle = bsSolid;
  auto brush = EditorOn<TvdxBrushProperty>(nullptr, {&memo}, "BrushStyle");
  brush->ItemHeight = 16;
  brush->FillValues();
  QImage image(120, 60, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    TQtCanvas canvas(&image);
    canvas.Brush().SetColor(clWhite);
    brush->DrawValue(canvas, TRect{10, 0, 100, 16});
    canvas.Brush().SetColor(clWhite);
    brush->DrawListItem(canvas, brush->Values.IndexOf("bsClear"), TRect{0, 20, 60, 36});
    canvas.Brush().SetColor(clWhite);
    brush->DrawListItem(canvas, brush->Values.IndexOf("bsSolid"), TRect{60, 20, 120, 36});
  }
  EXPECT_TRUE(Black(image, 15, 6));
  EXPECT_FALSE(Black(image, 23, 6));
  EXPECT_FALSE(Black(image, 8, 28));
  EXPECT_TRUE(Black(image, 68, 28));

  const struct {
    TvdxFrameStyle Style;
    bool Rows[3];  // y - 2, y - 1 and y of the row's sample
  } samples[] = {{fsSolid, {false, true, true}}, {fsDouble, {true, false, true}}};
  for (const auto& c : samples) {
    TvdxFrameLine line(nullptr);
    line.Style = c.Style;
    auto style = EditorOn<TvdxFrameStyleProperty>(nullptr, {&line}, "Style");
    style->ItemHeight = 16;
    style->FillValues();
    QImage row(120, 40, QImage::Format_RGB32);
    row.fill(Qt::white);
    {
      TQtCanvas canvas(&row);
      style->DrawValue(canvas, TRect{10, 0, 120, 16});
      EXPECT_EQ(canvas.Pen().Style(), psSolid);
      style->DrawListItem(canvas, int(c.Style), TRect{0, 20, 120, 36});
    }
    // The row's sample runs from x 11 at y 7, the entry's from x 3 at y 28.
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(Black(row, 20, 5 + k), c.Rows[k]) << int(c.Style) << " row " << k;
      EXPECT_EQ(Black(row, 12, 26 + k), c.Rows[k]) << int(c.Style) << " entry " << k;
    }
    EXPECT_EQ(row.pixelColor(10, 3), QColor(0x80, 0x80, 0x80));
    EXPECT_EQ(style->ExtraListWidth(), 36);
  }
}

}  // namespace
