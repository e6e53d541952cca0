// The report's property editors and their registrations.
#include "report/designer/vdxReportPropEditors.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "report/designer/vdxCodeUtils.h"
#include "report/designer/vdxEditPage.h"
#include "report/engine/vdxPrinter.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"
#include "report/model/vdxOptions.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxUtils.h"

namespace report {

TvdxPropertyEditorHost* PropertyEditorHost(TvdxCustomDesigner* designer) {
  return dynamic_cast<TvdxPropertyEditorHost*>(designer);
}

TvdxHandlerShown ShowEventHandler(TvdxCustomDesigner& designer, TvdxPropertyEditorHost& host,
                                  std::string_view eventType, std::string& name,
                                  const std::string& defaultName) {
  // A copy of the code editor's text: a handler added to it goes back through the host.
  TStrings& lines = *designer.GetScriptLines();
  const std::string& language = designer.Report->ScriptLanguage;
  int found = name.empty() ? -1 : FindEventHandler(lines, language, name);
  if (found >= 0) {
    designer.SetPage(nullptr);
    host.SetScriptPos(1, found + 3);
    return TvdxHandlerShown::Found;
  }
  // A name whose handler the script lacks gets that handler, as an empty event gets a new one,
  // so that the event never runs a procedure that does not exist.
  if (name.empty()) {
    name = defaultName;
    found = FindEventHandler(lines, language, name);
  }
  const int line = found >= 0 ? found + 3 : AddEventHandler(lines, language, eventType, name);
  if (line < 0) return TvdxHandlerShown::NoMainBlock;
  designer.SetPage(nullptr);
  host.SetScriptLines(lines);
  host.SetScriptPos(3, line);
  return TvdxHandlerShown::Made;
}

namespace {

constexpr TColor SampleBoxPen = 0x808080;

// Without a designer window the lengths show as they are stored, in pixels.
TvdxRulerUnits UnitsOf(TvdxCustomDesigner* designer) {
  const TvdxPropertyEditorHost* host = PropertyEditorHost(designer);
  return host ? host->Units() : ruPixels;
}

TvdxReport* ReportOf(const TvdxPropertyEditor& editor) {
  const TvdxComponent* first = editor.FirstComponent();
  return first ? dynamic_cast<TvdxReport*>(first->GetReport()) : nullptr;
}

// A stored length in the designer's unit is stored × Scale / Divisor.
struct TUnitScale {
  double Scale;
  double Divisor;
};

TUnitScale LocSizeScale(TvdxRulerUnits units, double ratio) {
  switch (units) {
    case ruCM:
      return {2.54, 96};
    case ruInches:
      return {1, 96};
    case ruChars:
      return {1, ratio};
    case ruPixels:
      break;
  }
  return {1, 1};
}

TUnitScale PaperScale(TvdxRulerUnits units, double ratio) {
  switch (units) {
    case ruCM:
      return {1, 10};
    case ruInches:
      return {1, 25.4};
    case ruPixels:
      return {96, 25.4};
    case ruChars:
      return {96, 25.4 * ratio};
  }
  return {1, 1};
}

std::string ShownLength(double stored, TUnitScale scale) {
  return FloatToStrShort(stored / scale.Divisor * scale.Scale);
}

double StoredLength(const std::string& text, TUnitScale scale) {
  return StrToFloatLoose(text) * scale.Divisor / scale.Scale;
}

[[noreturn]] void RaiseInvalidLength(const TvdxPropertyEditor& editor) {
  throw Exception(editor.PropertyName() + ": " + GlobalResources().Get("prInvProp"));
}

// A place or size the workspace can hold: within the longest paper either way. A size is never
// negative (a band of -3 would be drawn over the bands above it), except a line's, whose end may
// lie left of or above its start.
void CheckLocSize(const TvdxPropertyEditor& editor, double pixels) {
  const std::string name = editor.PropertyName();
  const bool size = name == "Width" || name == "Height";
  const bool lines = std::all_of(editor.Objects.begin(), editor.Objects.end(), [](TObject* object) {
    return dynamic_cast<TvdxCustomLineView*>(object) != nullptr;
  });
  const double longest = MaxPaperMm * 96 / 25.4;
  if (!(std::abs(pixels) <= longest) || (size && pixels < 0 && !lines)) RaiseInvalidLength(editor);
}

// The paper and margins of every edited page with one of them set to mm must fit
// (FindPaperFault).
void CheckPaperLength(const TvdxPropertyEditor& editor, double mm) {
  const std::string name = editor.PropertyName();
  for (TObject* object : editor.Objects) {
    const auto* page = dynamic_cast<const TvdxReportPage*>(object);
    if (!page) continue;
    const auto value = [&](const char* property, double stored) {
      return name == property ? mm : stored;
    };
    const TvdxPaperFault fault = FindPaperFault(
        value("PaperWidth", page->PaperWidth()), value("PaperHeight", page->PaperHeight()),
        value("LeftMargin", page->LeftMargin), value("TopMargin", page->TopMargin),
        value("RightMargin", page->RightMargin), value("BottomMargin", page->BottomMargin));
    if (fault.Label != 0) RaiseInvalidLength(editor);
  }
}

// A text object bound to data shows its field as "[Alias."Field"]".
void BindToField(TObject* object) {
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(object);
  if (!memo || !memo->IsDataField()) return;
  memo->SetText(AnsiToWide("[" + memo->DataSet()->UserName() + ".\"" + memo->DataField + "\"]"));
}

// Every edited text object gets its own field expression: one left with the old one would
// still print the dataset or field it was bound to before.
void BindEditedToFields(const TvdxPropertyEditor& editor) {
  for (TObject* object : editor.Objects) BindToField(object);
}

// The entry of a sorted or unsorted list by its text: the ordinal of that enumeration name.
int OrdinalOf(const TvdxPropertyEditor& editor, int index) {
  return GetEnumValue(*editor.FirstPropInfo()->EnumType(), editor.Values.Get(index));
}

// A 32-pixel sample of frame style from x at y, two pixel rows thick; the double style is two
// solid lines. The pen is solid again afterwards.
void DrawFrameSample(TCanvas& canvas, int style, int x, int y) {
  TPen& pen = canvas.Pen();
  pen.SetColor(clBlack);
  if (style == fsDouble) {
    pen.SetStyle(psSolid);
    for (int row : {y - 2, y}) {
      canvas.MoveTo(x, row);
      canvas.LineTo(x + 32, row);
    }
    return;
  }
  pen.SetStyle(TPenStyle(style));
  for (int row : {y - 1, y}) {
    canvas.MoveTo(x, row);
    canvas.LineTo(x + 32, row);
  }
  pen.SetStyle(psSolid);
}

void DrawSampleBox(TCanvas& canvas, const TRect& box) {
  const TColor pen = canvas.Pen().Color();
  const TColor brush = canvas.Brush().Color();
  const TBrushStyle brushStyle = canvas.Brush().Style();
  canvas.Pen().SetColor(SampleBoxPen);
  canvas.Brush().SetColor(clWhite);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Rectangle(box);
  canvas.Pen().SetColor(pen);
  canvas.Brush().SetColor(brush);
  canvas.Brush().SetStyle(brushStyle);
}

void FillWithBrushStyle(TCanvas& canvas, int style, const TRect& box) {
  const TColor brush = canvas.Brush().Color();
  const TBrushStyle brushStyle = canvas.Brush().Style();
  canvas.Brush().SetColor(clBlack);
  canvas.Brush().SetStyle(TBrushStyle(style));
  canvas.Rectangle(box);
  canvas.Brush().SetColor(brush);
  canvas.Brush().SetStyle(brushStyle);
}

// A check box with, when checked, a black mark of three polylines whose first point is (x, y).
void DrawCheckBox(TCanvas& canvas, const TRect& box, bool checked, int x, int y) {
  const TColor brush = canvas.Brush().Color();
  const TBrushStyle brushStyle = canvas.Brush().Style();
  canvas.Brush().SetColor(clWindow);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Rectangle(box);
  canvas.Brush().SetColor(brush);
  canvas.Brush().SetStyle(brushStyle);
  if (!checked) return;
  const TColor pen = canvas.Pen().Color();
  canvas.Pen().SetColor(clBlack);
  for (int k = 0; k < 3; ++k) {
    const std::array<TPoint, 3> mark{TPoint{x, y + k}, TPoint{x + 2, y + 2 + k},
                                     TPoint{x + 7, y - 3 + k}};
    canvas.Polyline(mark);
  }
  canvas.Pen().SetColor(pen);
}

}  // namespace

TvdxLocSizeXProperty::TvdxLocSizeXProperty(TvdxCustomDesigner* designer)
    : TvdxFloatProperty(designer), Ratio(vd1CharX) {}

std::string TvdxLocSizeXProperty::ValueText() const {
  return ShownLength(ReadFloat(), LocSizeScale(UnitsOf(Designer), Ratio));
}

void TvdxLocSizeXProperty::SetValueText(const std::string& text) {
  const double pixels = StoredLength(text, LocSizeScale(UnitsOf(Designer), Ratio));
  CheckLocSize(*this, pixels);
  WriteFloat(pixels);
}

TvdxLocSizeYProperty::TvdxLocSizeYProperty(TvdxCustomDesigner* designer)
    : TvdxLocSizeXProperty(designer) {
  Ratio = vd1CharY;
}

TvdxPaperXProperty::TvdxPaperXProperty(TvdxCustomDesigner* designer)
    : TvdxFloatProperty(designer), Ratio(vd1CharX) {}

std::string TvdxPaperXProperty::ValueText() const {
  return ShownLength(ReadFloat(), PaperScale(UnitsOf(Designer), Ratio));
}

void TvdxPaperXProperty::SetValueText(const std::string& text) {
  const double mm = StoredLength(text, PaperScale(UnitsOf(Designer), Ratio));
  CheckPaperLength(*this, mm);
  WriteFloat(mm);
}

TvdxPaperYProperty::TvdxPaperYProperty(TvdxCustomDesigner* designer)
    : TvdxPaperXProperty(designer) {
  Ratio = vd1CharY;
}

void TvdxEventProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  const TvdxReport* report = ReportOf(*this);
  TStrings* lines = Designer ? Designer->GetScriptLines() : nullptr;
  if (!report || !lines) return;
  ListEventHandlers(*lines, report->ScriptLanguage, FirstPropInfo()->TypeName(), Values);
}

bool TvdxEventProperty::Edit() {
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!host || !ReportOf(*this) || host->ScriptEditingRestricted()) return false;
  std::string name = ReadStr();
  const bool named = !name.empty();
  switch (ShowEventHandler(*Designer, *host, FirstPropInfo()->TypeName(), name,
                           FirstComponent()->Name() + PropertyName())) {
    case TvdxHandlerShown::Found:
      return false;
    case TvdxHandlerShown::Made:
      if (!named) WriteStr(name);
      return true;
    case TvdxHandlerShown::NoMainBlock:
      break;
  }
  throw Exception(GlobalResources().Get("dsCantFindProc"));
}

std::string TvdxDataSetProperty::ValueText() const {
  const auto* dataSet = dynamic_cast<const TvdxDataSet*>(ReadObject());
  const TvdxReport* report = ReportOf(*this);
  if (dataSet && report) return report->GetAlias(dataSet);
  return GlobalResources().Get("prNotAssigned");
}

void TvdxDataSetProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  const TvdxReport* report = ReportOf(*this);
  if (!report) return;
  report->GetDatasetList(Values);
  // A dataset cannot be its own source.
  if (const auto* self = dynamic_cast<const TvdxDataSet*>(FirstObject())) {
    const int own = Values.IndexOf(self->UserName());
    if (own >= 0) Values.Delete(own);
  }
}

void TvdxDataSetProperty::SetValueText(const std::string& text) {
  TvdxDataSet* dataSet = nullptr;
  if (!text.empty()) {
    const TvdxReport* report = ReportOf(*this);
    dataSet = report ? report->GetDataset(text) : nullptr;
    if (!dataSet) RaiseInvalidProperty();
  }
  WriteObject(dataSet);
  BindEditedToFields(*this);
}

void TvdxDataFieldProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  const auto* view = dynamic_cast<const TvdxView*>(FirstObject());
  if (view && view->DataSet()) view->DataSet()->GetFieldList(Values);
}

void TvdxDataFieldProperty::SetValueText(const std::string& text) {
  WriteStr(text);
  BindEditedToFields(*this);
}

void TvdxPrinterProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  AddValue(GlobalResources().Get("prDefault"));
  GlobalPrinters().Refresh();
  for (const std::string& name : GlobalPrinters().PrinterNames) AddValue(name);
}

std::string TvdxPaperProperty::ValueText() const {
  const TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  if (!printer) return TvdxIntegerProperty::ValueText();
  int index = printer->IndexOfPaper(int(ReadOrd()));
  if (index < 0) index = printer->IndexOfPaper(256);
  if (index < 0) return TvdxIntegerProperty::ValueText();
  return printer->PaperList[size_t(index)].Name;
}

void TvdxPaperProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  if (const TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter())
    for (const TvdxPrinterItem& paper : printer->PaperList) AddValue(paper.Name);
}

void TvdxPaperProperty::SetValueText(const std::string& text) {
  const TvdxCustomPrinter* printer = GlobalPrinters().GetActivePrinter();
  WriteOrd(printer ? printer->PaperByName(text) : 256);
}

void TvdxStyleProperty::FillValues() {
  TvdxPropertyEditor::FillValues();
  if (const TvdxReport* report = ReportOf(*this)) report->Styles()->GetList(Values);
}

bool TvdxMemoProperty::Edit() {
  auto* memo = dynamic_cast<TvdxCustomMemoView*>(FirstObject());
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  std::u16string text;
  if (!memo || !host || !host->EditMemoText(*memo, text)) return false;
  memo->SetText(text);
  return true;
}

bool TvdxFrameProperty::Edit() {
  const auto* current = dynamic_cast<const TvdxFrame*>(ReadObject());
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!current || !host) return false;
  TvdxFrame frame;
  frame.Assign(current);
  if (!host->EditFrame(frame)) return false;
  WriteObject(&frame);
  return true;
}

bool TvdxPictureProperty::Edit() {
  auto* picture = dynamic_cast<TPicture*>(ReadObject());
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!picture || !host) return false;
  TPicture copy;
  copy.Assign(*picture);
  if (!host->EditPicture(copy)) return false;
  picture->Assign(copy);
  return true;
}

std::string TvdxPictureProperty::ValueText() const {
  const auto* picture = dynamic_cast<const TPicture*>(ReadObject());
  return GlobalResources().Get(picture && picture->Graphic() ? "prPict" : "prNotAssigned");
}

bool TvdxBitmapProperty::Edit() {
  auto* bitmap = dynamic_cast<TBitmap*>(ReadObject());
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!bitmap || !host) return false;
  TPicture picture;
  picture.SetGraphic(bitmap);
  if (!host->EditPicture(picture)) return false;
  if (picture.Graphic()) bitmap->Assign(*picture.Graphic());
  return true;
}

std::string TvdxBitmapProperty::ValueText() const { return GlobalResources().Get("prPict"); }

bool TvdxStringsProperty::Edit() {
  auto* strings = dynamic_cast<TStrings*>(ReadObject());
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!strings || !host) return false;
  TStringList lines;
  lines.Assign(*strings);
  if (!host->EditStrings(lines)) return false;
  strings->Assign(lines);
  return true;
}

bool TvdxDisplayFormatProperty::Edit() {
  const auto* current = dynamic_cast<const TvdxFormat*>(ReadObject());
  TvdxPropertyEditorHost* host = PropertyEditorHost(Designer);
  if (!current || !host) return false;
  TvdxFormat format;
  format.Assign(current);
  if (!host->EditDisplayFormat(format)) return false;
  for (TvdxComponent* object : Designer->SelectionList) {
    auto* memo = dynamic_cast<TvdxCustomMemoView*>(object);
    if (memo && !memo->Restrictions.Contains(rfDontModify)) memo->SetDisplayFormat(&format);
  }
  return true;
}

void TvdxBrushProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
  TvdxPropertyEditor::DrawListItem(canvas, index, rect);
  FillWithBrushStyle(canvas, OrdinalOf(*this, index),
                     {rect.Left + 2, rect.Top + 2, rect.Left + rect.Height() - 2, rect.Bottom - 2});
}

void TvdxBrushProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
  TvdxPropertyEditor::DrawValue(canvas, rect);
  FillWithBrushStyle(canvas, int(ReadOrd()),
                     {rect.Left, rect.Top + 1, rect.Left + rect.Height() - 5, rect.Bottom - 4});
}

void TvdxFrameStyleProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
  canvas.FillRect(rect);
  canvas.TextOut(rect.Left + 40, rect.Top + 1, Values.Get(index));
  DrawSampleBox(canvas, {rect.Left + 2, rect.Top + 2, rect.Left + 36, rect.Bottom - 2});
  DrawFrameSample(canvas, OrdinalOf(*this, index), rect.Left + 3, rect.Top + rect.Height() / 2);
}

void TvdxFrameStyleProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
  canvas.TextOut(rect.Left + 38, rect.Top, ValueText());
  DrawSampleBox(canvas, {rect.Left, rect.Top + 1, rect.Left + 34, rect.Bottom - 4});
  DrawFrameSample(canvas, int(ReadOrd()), rect.Left + 1, rect.Top + rect.Height() / 2 - 1);
}

void TvdxBooleanProperty::DrawListItem(TCanvas& canvas, int index, const TRect& rect) {
  TvdxPropertyEditor::DrawListItem(canvas, index, rect);
  const int d = PixelsPerInch > 96 ? 2 : 0;
  DrawCheckBox(canvas,
               {rect.Left + 2, rect.Top + 2, rect.Left + rect.Height() - 2, rect.Bottom - 2},
               OrdinalOf(*this, index) == 1, rect.Left + d + 5, rect.Top + d + 6);
}

void TvdxBooleanProperty::DrawValue(TCanvas& canvas, const TRect& rect) {
  TvdxPropertyEditor::DrawValue(canvas, rect);
  const int d = PixelsPerInch > 96 ? 2 : 0;
  DrawCheckBox(canvas, {rect.Left, rect.Top + 1, rect.Left + rect.Height() - 5, rect.Bottom - 4},
               ReadOrd() == 1, rect.Left + d + 2, rect.Top + d + 5);
}

namespace {

struct TEditorRow {
  const char* PropertyType;
  TClass (*ObjectClass)();
  const char* Name;
  TvdxPropertyEditorClass Editor;
};

template <typename E>
constexpr TvdxPropertyEditorClass Make = MakePropertyEditor<E>;

// Rows 12 on: the event editor goes between the paper number and the Boolean rows. Published
// floating-point properties are of type "Double" here.
const TEditorRow EditorRows[] = {
    {"Double", &ClassRecord<TvdxComponent>, "Left", Make<TvdxLocSizeXProperty>},
    {"Double", &ClassRecord<TvdxComponent>, "Top", Make<TvdxLocSizeYProperty>},
    {"Double", &ClassRecord<TvdxComponent>, "Width", Make<TvdxLocSizeXProperty>},
    {"Double", &ClassRecord<TvdxComponent>, "Height", Make<TvdxLocSizeYProperty>},
    {"Double", &ClassRecord<TvdxReportPage>, "PaperWidth", Make<TvdxPaperXProperty>},
    {"Double", &ClassRecord<TvdxReportPage>, "PaperHeight", Make<TvdxPaperYProperty>},
    {"Double", &ClassRecord<TvdxReportPage>, "LeftMargin", Make<TvdxPaperXProperty>},
    {"Double", &ClassRecord<TvdxReportPage>, "RightMargin", Make<TvdxPaperXProperty>},
    {"Double", &ClassRecord<TvdxReportPage>, "TopMargin", Make<TvdxPaperYProperty>},
    {"Double", &ClassRecord<TvdxReportPage>, "BottomMargin", Make<TvdxPaperYProperty>},
    {"Integer", &ClassRecord<TvdxReportPage>, "PaperSize", Make<TvdxPaperProperty>},
    {nullptr, nullptr, nullptr, Make<TvdxEventProperty>},
    {"Boolean", nullptr, "", Make<TvdxBooleanProperty>},
    {"TvdxFrame", nullptr, "", Make<TvdxFrameProperty>},
    {"TPicture", nullptr, "", Make<TvdxPictureProperty>},
    {"TBitmap", nullptr, "", Make<TvdxBitmapProperty>},
    {"TvdxDataSet", nullptr, "", Make<TvdxDataSetProperty>},
    {"String", &ClassRecord<TvdxView>, "DataField", Make<TvdxDataFieldProperty>},
    {"TStrings", nullptr, "", Make<TvdxStringsProperty>},
    {"TWideStrings", &ClassRecord<TvdxCustomMemoView>, "Memo", Make<TvdxMemoProperty>},
    {"TBrushStyle", nullptr, "", Make<TvdxBrushProperty>},
    {"TvdxFrameStyle", nullptr, "", Make<TvdxFrameStyleProperty>},
    {"String", &ClassRecord<TvdxMemoView>, "DisplayFormat", Make<TvdxDisplayFormatProperty>},
    {"String", &ClassRecord<TvdxDMPMemoView>, "DisplayFormat", Make<TvdxDisplayFormatProperty>},
    {"String", &ClassRecord<TvdxMemoView>, "Style", Make<TvdxStyleProperty>},
    {"Double", &ClassRecord<TvdxDataBand>, "ColumnWidth", Make<TvdxLocSizeXProperty>},
    {"Double", &ClassRecord<TvdxDataBand>, "ColumnGap", Make<TvdxLocSizeXProperty>},
    {"String", &ClassRecord<TvdxPrintOptions>, "Printer", Make<TvdxPrinterProperty>},
    {"Integer", &ClassRecord<TvdxPrintOptions>, "PrintOnSheet", Make<TvdxPaperProperty>},
    {"Double", nullptr, "NextCrossGap", Make<TvdxLocSizeXProperty>},
    {"Double", nullptr, "AddWidth", Make<TvdxLocSizeXProperty>},
    {"Double", nullptr, "AddHeight", Make<TvdxLocSizeYProperty>},
};

struct THiddenRow {
  TClass (*ObjectClass)();
  const char* Names;
};

const THiddenRow HiddenRows[] = {
    {&ClassRecord<TvdxReport>,
     "DefaultLanguage;IniFile;Name;Preview;ScriptLanguage;ScriptText;Tag;Variables;DataSetName;"
     "DotMatrixReport;OldStyleProgress;ShowProgress;StoreInDFM;ParentReport"},
    {&ClassRecord<TvdxEngineOptions>,
     "NewSilentMode;MaxMemSize;PrintIfEmpty;SilentMode;TempDir;UseFileCache"},
    {&ClassRecord<TvdxPreviewOptions>,
     "AllowEdit;Buttons;DoubleBuffered;Maximized;MDIChild;Modal;ShowCaptions;Zoom;ZoomMode"},
    {&ClassRecord<TvdxReportOptions>, "CreateDate;LastChange;Compressed;Password"},
    {&ClassRecord<TvdxReportPage>,
     "Bin;BinOtherPages;ColumnWidth;ColumnPositions;DataSetName;HGuides;VGuides"},
    {&ClassRecord<TvdxDMPPage>, "BackPicture;Color;Font;Frame"},
    {&ClassRecord<TvdxReportComponent>, "GroupIndex"},
    {&ClassRecord<TvdxView>, "DataSetName"},
    {&ClassRecord<TvdxBand>, "Vertical"},
    {&ClassRecord<TvdxDataBand>, "DataSetName"},
    {&ClassRecord<TvdxGroupHeader>, "DrillName"},
    {&ClassRecord<TFont>, "Height;Pitch"},
    {&ClassRecord<TvdxHighlight>, "Active"},
    {&ClassRecord<TvdxPictureView>, "ImageIndex"},
    {&ClassRecord<TvdxSubreport>, "Page"},
    {&ClassRecord<TvdxDataPage>, "Left;Tag;Top;Visible"},
    {&ClassRecord<TvdxCustomMemoView>, "FirstParaBreak;LastParaBreak"},
};

}  // namespace

void RegisterReportPropertyEditors() {
  TvdxPropertyEditorCollection& registry = PropertyEditorRegistry();
  for (const TEditorRow& row : EditorRows) {
    if (!row.PropertyType)
      registry.RegisterEventEditor(row.Editor);
    else
      registry.Register(row.PropertyType, row.ObjectClass ? row.ObjectClass() : nullptr, row.Name,
                        row.Editor);
  }
  for (const THiddenRow& row : HiddenRows) HideProperties(row.ObjectClass(), row.Names);
}

}  // namespace report
