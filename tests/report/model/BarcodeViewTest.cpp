// The barcode view: its size following the symbol on every draw (zoom, margins, alignment,
// rotation), encoding errors drawn in red, the capped font, the rectangle with the printed
// digits, its text from a data field or an expression, its prepared-page attributes and its
// template form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TemplateRoundTrip.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/FormatSettings.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Script.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxVariables.h"
#include "script/qs_script.h"
#include "support/EngineDouble.h"

using namespace report;

namespace {

// Number text with a point for decimals while a test runs.
class TPointDecimals {
public:
  TPointDecimals() : FSaved(FormatSettings) { FormatSettings.DecimalSeparator = '.'; }
  ~TPointDecimals() { FormatSettings = FSaved; }

private:
  TFormatSettings FSaved;
};

int SymbolWidth(TvdxBarcodeType type, const std::string& text) {
  TvdxBarcode code(nullptr);
  code.Typ = type;
  code.Text = text;
  return code.Width();
}

// A report with one page; views are placed on the page.
class BarcodeViewTest : public ::testing::Test {
protected:
  BarcodeViewTest() {
    Page = new TvdxReportPage(&Report);
    Page->SetName("Page1");
  }
  TvdxBarCodeView* NewView(const std::string& name = "BarCode1") {
    auto* view = new TvdxBarCodeView(Page);
    view->SetName(name);
    view->SetBounds(10, 10, 100, 60);
    return view;
  }
  // Draws view at 96 dpi on a white page and answers the number of pixels of color (for red,
  // of the reddish pixels that smoothed text leaves).
  int CountPixels(TvdxBarCodeView& view, TColor color) {
    TImageCanvas page(400, 200);
    view.Draw(page, 1, 1, 0, 0);
    int count = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 400; ++x) {
        const TColor pixel = page.GetPixel(x, y);
        const int red = pixel & 0xFF, green = (pixel >> 8) & 0xFF, blue = (pixel >> 16) & 0xFF;
        count += color == clRed ? red > 160 && green < 120 && blue < 120 : pixel == color;
      }
    return count;
  }

  TvdxReport Report{nullptr};
  TvdxReportPage* Page;
};

TEST_F(BarcodeViewTest, NewViewIsCode39OfItsTextAndTakesTheSymbolsWidth) {
  TvdxBarCodeView* view = NewView();
  EXPECT_EQ(view->BarType, bcCode39);
  EXPECT_EQ(view->Text, "12345678");
  EXPECT_TRUE(view->ShowText);
  EXPECT_FALSE(view->CalcCheckSum);
  EXPECT_EQ(view->WideBarRatio, 2.0);
  EXPECT_EQ(view->Color, clTransparent);
  EXPECT_EQ(view->Font()->Name(), "Arial");
  EXPECT_EQ(view->Font()->Size(), 9);
  EXPECT_EQ(view->GetObjectCaption(), "Barcode object");
  EXPECT_GT(CountPixels(*view, clBlack), 0);
  EXPECT_EQ(view->Width(), SymbolWidth(bcCode39, "12345678"));
  EXPECT_EQ(view->Height(), 60);
  EXPECT_EQ(view->ErrorText(), "");

  // Zoom scales the symbol; EAN-13 and UPC keep room for the digits beside the bars.
  struct {
    TvdxBarcodeType Type;
    std::string Text;
    double Zoom;
    int Margins;
  } cases[] = {
      {bcCode39, "12345678", 2, 0},      {bcCode128B, "Ab-9", 1.5, 0},
      {bcCodeEAN13, "123456789012", 1, 8}, {bcCodeUPC_A, "01234567890", 2, 17},
      {bcCodeUPC_E0, "123456", 1, 9},    {bcCodeEAN8, "1234567", 3, 0},
  };
  for (const auto& c : cases) {
    view->BarType = c.Type;
    view->Text = c.Text;
    view->Zoom = c.Zoom;
    CountPixels(*view, clBlack);
    EXPECT_DOUBLE_EQ(view->Width(), (SymbolWidth(c.Type, c.Text) + c.Margins) * c.Zoom)
        << c.Text;
    EXPECT_EQ(view->Text, c.Text) << "the encoder's check digits stay in its own copy";
  }
}

TEST_F(BarcodeViewTest, TextTheSymbologyCannotCarryIsShownInRedWithTheWidthKept) {
  TvdxBarCodeView* view = NewView();
  view->BarType = bcCodeEAN13;
  view->Text = "12A";
  EXPECT_NO_THROW(CountPixels(*view, clBlack));
  EXPECT_EQ(view->ErrorText(), "Barcode must be numeric");
  EXPECT_EQ(view->Width(), 100);
  EXPECT_GT(CountPixels(*view, clRed), 20);
  EXPECT_EQ(CountPixels(*view, clBlack), 0) << "no bars of other data";

  // The next good text encodes again.
  view->Text = "123456789012";
  EXPECT_EQ(CountPixels(*view, clRed), 0);
  EXPECT_EQ(view->ErrorText(), "");
  EXPECT_EQ(view->Width(), SymbolWidth(bcCodeEAN13, "123456789012") + 8);
}

TEST_F(BarcodeViewTest, ZoomZeroIsDrawnAndKeptAsOne) {
  TvdxBarCodeView* view = NewView();
  view->Zoom = 0;
  CountPixels(*view, clBlack);
  EXPECT_EQ(view->Zoom, 1);
  EXPECT_EQ(view->Width(), SymbolWidth(bcCode39, "12345678"));
}

TEST_F(BarcodeViewTest, FontIsNeverLargerThanNine) {
  TvdxBarCodeView* view = NewView();
  view->Font()->SetSize(12);
  EXPECT_EQ(view->Font()->Size(), 9);
  view->Font()->SetSize(7);
  EXPECT_EQ(view->Font()->Size(), 7);
  TFont big;
  big.SetName("Courier New");
  big.SetSize(20);
  view->SetFont(&big);
  EXPECT_EQ(view->Font()->Size(), 9);
  EXPECT_EQ(view->Font()->Name(), "Courier New");
}

TEST_F(BarcodeViewTest, AlignmentKeepsItsEdgeWhenTheSymbolGrows) {
  struct {
    TvdxHAlign Align;
    double Fixed;  // what stays: 0 left edge, 1 right edge, 0.5 centre
  } cases[] = {{haLeft, 0}, {haRight, 1}, {haCenter, 0.5}, {haBlock, 0}};
  for (const auto& c : cases) {
    TvdxBarCodeView* view = NewView("Aligned" + std::to_string(int(c.Align)));
    view->HAlign = c.Align;
    CountPixels(*view, clBlack);
    const double before = view->Left() + c.Fixed * view->Width();
    view->Text = "1234567890ABC";
    CountPixels(*view, clBlack);
    EXPECT_EQ(view->Width(), SymbolWidth(bcCode39, "1234567890ABC"));
    EXPECT_DOUBLE_EQ(view->Left() + c.Fixed * view->Width(), before) << int(c.Align);
  }
}

TEST_F(BarcodeViewTest, TurnedViewTakesTheSymbolsLengthAsItsHeight) {
  for (int rotation : {90, 270}) {
    TvdxBarCodeView* view = NewView("Turned" + std::to_string(rotation));
    view->Rotation = rotation;
    view->HAlign = haRight;
    EXPECT_GT(CountPixels(*view, clBlack), 0);
    EXPECT_EQ(view->Height(), SymbolWidth(bcCode39, "12345678"));
    EXPECT_EQ(view->Width(), 100);
    EXPECT_EQ(view->Left(), 10);
  }
}

TEST_F(BarcodeViewTest, AbsRectTakesInTheDigitsBesideTheBars) {
  struct {
    TvdxBarcodeType Type;
    int Rotation;
    double Left, Top, Right, Bottom;  // added to the view's own rectangle
  } cases[] = {
      {bcCodeEAN13, 0, -8, 0, 0, 0},   {bcCodeEAN13, 90, 0, 0, 0, 8},
      {bcCodeEAN13, 180, 0, 0, 8, 0},  {bcCodeEAN13, 270, 0, -8, 0, 0},
      {bcCodeUPC_A, 0, -8, 0, 8, 0},   {bcCodeUPC_A, 90, 0, -8, 0, 8},
      {bcCodeUPC_E0, 0, 0, 0, 8, 0},   {bcCodeUPC_E0, 270, 0, 0, 0, 8},
      {bcCode39, 0, 0, 0, 0, 0},
  };
  const char* texts[] = {"123456789012", "01234567890", "123456", "12345678"};
  for (const auto& c : cases) {
    TvdxBarCodeView* view = NewView();
    view->BarType = c.Type;
    view->Rotation = c.Rotation;
    view->Text = texts[c.Type == bcCodeEAN13 ? 0 : c.Type == bcCodeUPC_A ? 1
                       : c.Type == bcCodeUPC_E0 ? 2 : 3];
    const TvdxFloatRect rect = view->GetAbsRect();
    SCOPED_TRACE(std::to_string(int(c.Type)) + " at " + std::to_string(c.Rotation));
    EXPECT_EQ(rect.Left, view->AbsLeft() + c.Left);
    EXPECT_EQ(rect.Top, view->AbsTop() + c.Top);
    EXPECT_EQ(rect.Right, view->AbsLeft() + view->Width() + c.Right);
    EXPECT_EQ(rect.Bottom, view->AbsTop() + view->Height() + c.Bottom);
    delete view;
  }

  // A human-readable line wider than the bars hangs out by half its excess and 2 on each side.
  TvdxBarCodeView* narrow = NewView();
  narrow->Zoom = 0.25;
  const TvdxFloatRect rect = narrow->GetAbsRect();
  const double width = SymbolWidth(bcCode39, "12345678") * 0.25;
  EXPECT_EQ(narrow->Width(), width);
  const double overhang = narrow->AbsLeft() - rect.Left;
  EXPECT_GT(overhang, 2);
  EXPECT_EQ(rect.Right - narrow->AbsLeft() - width, overhang);
  narrow->Rotation = 90;
  const TvdxFloatRect turned = narrow->GetAbsRect();
  EXPECT_EQ(turned.Top, narrow->AbsTop());
  EXPECT_EQ(turned.Left, narrow->AbsLeft());
}

// Every field is the same text.
class TCodeDataSet : public TvdxUserDataSet {
public:
  using TvdxUserDataSet::TvdxUserDataSet;
  Variant Value(std::string_view) override { return Variant("7891234"); }
};

TEST_F(BarcodeViewTest, TextComesFromTheDataFieldElseTheExpression) {
  const TvdxEngineFactory oldEngine =
      SetEngineFactory([](TvdxReport* r) { return std::make_unique<TTestEngine>(r); });
  const TvdxPreviewPagesFactory oldPages = SetPreviewPagesFactory(
      [](TvdxReport* r) { return std::make_unique<TTestPreviewPages>(r); });
  {
    auto report = std::make_unique<TvdxReport>(nullptr);
    auto* page = new TvdxReportPage(report.get());
    page->SetName("Page1");
    auto* view = new TvdxBarCodeView(page);
    view->SetName("BarCode1");
    auto* rows = new TCodeDataSet(report.get());
    rows->SetUserName("Rows");
    report->ScriptLanguage = "PascalScript";
    report->ScriptText()->SetText("begin\r\nend.");
    ASSERT_TRUE(report->PrepareScript()) << report->Errors()->Text();

    view->Expression = "'0' + IntToStr(6 * 7)";
    view->EvaluateData();
    EXPECT_EQ(view->Text, "042");
    view->SetDataSet(rows);
    view->DataField = "Code";
    view->EvaluateData();
    EXPECT_EQ(view->Text, "7891234");
    view->SetDataSet(nullptr);
    view->Expression = "1 +";
    EXPECT_THROW(view->EvaluateData(), EvdxExpressionError);
    view->Expression.clear();
    view->Text = "kept";
    view->EvaluateData();
    EXPECT_EQ(view->Text, "kept");
  }
  SetEngineFactory(oldEngine);
  SetPreviewPagesFactory(oldPages);
}

TEST_F(BarcodeViewTest, PreparedPagesKeepTheWholeView) {
  TvdxBarCodeView* source = NewView();
  TvdxBarCodeView* copy = NewView("BarCode2");
  copy->Text = "555";
  copy->BarType = bcCode128C;
  EXPECT_TRUE(copy->StoredWhole);
  const std::string attributes = copy->FullDiffAttributes(source);
  EXPECT_NE(attributes.find(" Text=\"555\""), std::string::npos) << attributes;
  EXPECT_NE(attributes.find(" BarType=\"bcCode128C\""), std::string::npos) << attributes;
}

TEST_F(BarcodeViewTest, RegisteredForTheDesignersPaletteWithImage23) {
  const TvdxObjectCollection& registry = ObjectRegistry();
  int found = 0;
  for (int i = 0; i < registry.Count(); ++i) {
    const TvdxObjectItem& item = registry.GetItems(i);
    if (item.ClassRef != TvdxBarCodeView::StaticClass()) continue;
    ++found;
    EXPECT_EQ(item.ImageIndex, 23);
    EXPECT_EQ(item.Kind, ObjectKindReport);
  }
  EXPECT_EQ(found, 1);
  EXPECT_EQ(GetClass("TvdxBarCodeView"), TvdxBarCodeView::StaticClass());
  EXPECT_EQ(GetClass("TvdxBarCodeObject"), TvdxBarCodeObject::StaticClass());
}

TEST_F(BarcodeViewTest, ScriptsSeeTheSymbologiesAndTheViewsProperties) {
  TvdxBarCodeView* view = NewView();
  TvdxVariables vars;
  TqsScript script;
  script.AddClass(ClassRecord<TObject>(), "");
  script.AddClass(TPersistent::StaticClass(), "TObject");
  script.AddRTTI();
  script.AddObject("BarCode1", view);
  script.AddObject("Vars", &vars);
  script.SyntaxType = "PascalScript";
  script.Lines.SetText(
      "begin\n"
      "  Vars['was'] := BarCode1.BarType = bcCode39;\n"
      "  BarCode1.BarType := bcCodeEAN128C;\n"
      "  BarCode1.Zoom := BarCode1.Zoom * 2;\n"
      "  BarCode1.Text := BarCode1.Text + '90';\n"
      "  BarCode1.ShowText := False;\n"
      "  Vars['last'] := bcCodeEAN128C;\n"
      "end.");
  ASSERT_TRUE(script.Compile()) << script.ErrorMessage << " at " << script.ErrorPosition;
  script.Execute();
  EXPECT_EQ(vars.GetVariables("was"), Variant(true));
  EXPECT_EQ(vars.GetVariables("last"), Variant(22));
  EXPECT_EQ(view->BarType, bcCodeEAN128C);
  EXPECT_EQ(view->Zoom, 2);
  EXPECT_EQ(view->Text, "1234567890");
  EXPECT_FALSE(view->ShowText);
}

TEST_F(BarcodeViewTest, EditorFormFieldsShowAndSetTheView) {
  const std::vector<std::string> names = BarcodeTypeNames();
  ASSERT_EQ(names.size(), size_t(BarcodeTypeCount));
  EXPECT_EQ(names[bcCode39], "Code39");

  TvdxBarCodeView* view = NewView();
  view->Expression = "[Code]";
  view->Zoom = 1.5;
  view->Rotation = 45;
  TPointDecimals point;
  TvdxBarcodeEditorFields fields = FillBarcodeEditor(*view);
  EXPECT_EQ(fields.Code, "[Code]");
  EXPECT_EQ(fields.TypeIndex, int(bcCode39));
  EXPECT_FALSE(fields.CalcCheckSum);
  EXPECT_TRUE(fields.ShowText);
  EXPECT_EQ(fields.Zoom, "1.5");
  EXPECT_EQ(fields.Rotation, 0);

  fields = {"[Other]", int(bcCodeUPC_A), true, false, "2,25", 180};
  ApplyBarcodeEditor(*view, fields);
  EXPECT_EQ(view->Expression, "[Other]");
  EXPECT_EQ(view->BarType, bcCodeUPC_A);
  EXPECT_TRUE(view->CalcCheckSum);
  EXPECT_FALSE(view->ShowText);
  EXPECT_EQ(view->Zoom, 2.25);
  EXPECT_EQ(view->Rotation, 180);

  // A zoom that is no number changes nothing; a type outside the list keeps the symbology.
  EXPECT_THROW(ApplyBarcodeEditor(*view, {"[Third]", 0, false, true, "abc", 90}), EConvertError);
  EXPECT_EQ(view->Expression, "[Other]");
  ApplyBarcodeEditor(*view, {"[Third]", -1, false, true, "3", 77});
  EXPECT_EQ(view->BarType, bcCodeUPC_A);
  EXPECT_EQ(view->Zoom, 3);
  EXPECT_EQ(view->Rotation, 0);
}

TEST_F(BarcodeViewTest, TemplateWithBarcodesRoundTripsByteForByte) {
  Report.SetName("Report1");
  NewView();
  TvdxBarCodeView* custom = NewView("BarCode2");
  custom->BarType = bcCodeEAN128C;
  custom->Text = "&FNC1;0112345678901231";
  custom->Expression = "[Rows.\"Code\"] + '<\"&\">'";
  custom->CalcCheckSum = true;
  custom->ShowText = false;
  custom->Rotation = 270;
  custom->WideBarRatio = 2.5;
  custom->Zoom = 1.75;
  custom->HAlign = haCenter;
  custom->Color = clYellow;
  custom->Frame()->Typ = {ftLeft, ftBottom};
  custom->TagStr = "tag";
  custom->Font()->SetSize(8);
  const std::string text = ReportTemplateText(Report);
  for (const char* attribute : {"BarType=\"bcCode39\"", "Text=\"12345678\"", "Zoom=\"1\"",
                                "WideBarRatio=\"2", "Rotation=\"270\"", "ShowText=\"False\""})
    EXPECT_NE(text.find(attribute), std::string::npos) << attribute << "\n" << text;

  ExpectWellFormedXML(text);

  TvdxReport loaded(nullptr);
  EXPECT_EQ(ReadReportTemplate(loaded, text), "");
  auto* back = dynamic_cast<TvdxBarCodeView*>(loaded.FindObject("BarCode2"));
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->Expression, custom->Expression);
  EXPECT_EQ(back->BarType, bcCodeEAN128C);
  EXPECT_EQ(back->Font()->Size(), 8);
  EXPECT_EQ(ReportTemplateText(loaded), text);
}

}  // namespace
