// The standard report wizard's model and report building. The report is replaced only in
// Finish, so a wizard that is cancelled leaves the edited report as it was.
#include "report/designer/vdxStdWizard.h"

#include <algorithm>
#include <utility>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Colors.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"

namespace report {

namespace {

// The unit the generated layout is measured in: a millimetre in pixels.
constexpr double u = PixelsPerMillimetre;
// The running top advances by this much per band; the designer stacks the bands afterwards.
constexpr double BandStep = 30;
constexpr double FooterTop = 1000;

std::unique_ptr<TvdxReport> LoadPreview(std::string_view text) {
  auto preview = std::make_unique<TvdxReport>(nullptr);
  TStringStream stream{std::string(text)};
  preview->LoadFromStream(stream);
  return preview;
}

template <class T>
T* NewObject(TvdxComponent* parent) {
  auto* object = new T(parent);
  object->CreateUniqueName();
  return object;
}

template <class T>
T* NewBand(TvdxComponent* page, double top, double height) {
  auto* band = NewObject<T>(page);
  band->SetTop(top);
  band->SetHeight(height);
  return band;
}

// One field's widths in pixels: header h, data d and the column's width w.
struct TColumn {
  std::string Field;
  double Header = 0;
  double Data = 0;
  double Width = 0;
};

void MoveEntry(TvdxWizardList& list, int from, int to) {
  std::swap(list.Items[size_t(from)], list.Items[size_t(to)]);
  std::vector<bool>::swap(list.Highlighted[size_t(from)], list.Highlighted[size_t(to)]);
}

// Up swaps with the entry above and keeps the position; down swaps with the one below and
// follows the entry. False at the ends.
bool MoveUp(TvdxWizardList& list) {
  const int i = list.ItemIndex;
  if (i < 1 || i >= list.Count()) return false;
  MoveEntry(list, i, i - 1);
  return true;
}

bool MoveDown(TvdxWizardList& list) {
  const int i = list.ItemIndex;
  if (i < 0 || i >= list.Count() - 1) return false;
  MoveEntry(list, i, i + 1);
  list.ItemIndex = i + 1;
  return true;
}

// Moves the highlighted entries of from to the end of to; false without a current entry.
bool MoveHighlighted(TvdxWizardList& from, TvdxWizardList& to) {
  if (from.ItemIndex < 0) return false;
  int first = -1;
  TvdxWizardList kept;
  for (int i = 0; i < from.Count(); ++i) {
    if (from.Highlighted[size_t(i)]) {
      if (first < 0) first = i;
      to.Append(from.Items[size_t(i)]);
    } else {
      kept.Append(from.Items[size_t(i)]);
    }
  }
  if (first < 0) return false;
  from.Items = std::move(kept.Items);
  from.Highlighted = std::move(kept.Highlighted);
  from.HighlightOnly(first);
  return true;
}

// Moves the current entry of from to the end of to; from's position stays where it can.
bool MoveCurrent(TvdxWizardList& from, TvdxWizardList& to) {
  const int i = from.ItemIndex;
  if (i < 0 || i >= from.Count()) return false;
  to.Append(from.Items[size_t(i)]);
  from.Items.erase(from.Items.begin() + i);
  from.Highlighted.erase(from.Highlighted.begin() + i);
  from.HighlightOnly(i);
  return true;
}

// What the building steps share: the page, the dataset, the fields shown and their columns.
struct TBuild {
  TvdxReportPage* Page = nullptr;
  TvdxDataSet* DataSet = nullptr;
  bool DotMatrix = false;
  const TvdxStyles* Styles = nullptr;
  double PageWidth = 0;
  std::vector<TColumn> Columns;
  double Top = 0;
};

TvdxCustomMemoView* NewMemo(const TBuild& b, TvdxComponent* parent) {
  if (b.DotMatrix) return NewObject<TvdxDMPMemoView>(parent);
  return NewObject<TvdxMemoView>(parent);
}

// The width a memo of the style needs for text; dot-matrix memos measure in whole cells.
double MeasureWidth(const TBuild& b, const char* style, const std::string& text) {
  std::unique_ptr<TvdxCustomMemoView> memo;
  if (b.DotMatrix) {
    memo = std::make_unique<TvdxDMPMemoView>(nullptr);
  } else {
    memo = std::make_unique<TvdxMemoView>(nullptr);
    if (b.Styles) memo->ApplyStyle(b.Styles->Find(style));
  }
  memo->SetText(AnsiToWide(text));
  return memo->CalcWidth();
}

// Every column as wide as its data, or its caption when that is wider; with fit, columns wider
// than the printable width give up their slack in proportion, or scale from their captions when
// even the captions do not fit. A page with no printable width leaves the columns unfitted.
void MeasureColumns(TBuild& b, const std::vector<std::string>& fields, bool fit) {
  double total = 0, headers = 0, slack = 0;
  for (const std::string& field : fields) {
    TColumn c{field};
    c.Header = MeasureWidth(b, "Header", field);
    const int chars = b.DataSet ? b.DataSet->DisplayWidth(field) : 0;
    c.Data = MeasureWidth(b, "Data", std::string(size_t(std::max(chars, 0)), '0'));
    if (c.Header <= c.Data) {
      c.Width = c.Data;
      slack += c.Data - c.Header;
    } else {
      c.Width = c.Header;
    }
    total += c.Width;
    headers += c.Header;
    b.Columns.push_back(c);
  }
  const double w = b.PageWidth;
  if (!fit || w <= 0 || total <= w) return;
  for (TColumn& c : b.Columns) {
    if (headers <= w) {
      if (c.Header < c.Data) c.Width -= (total - w) * (c.Data - c.Header) / slack;
    } else {
      c.Width = c.Header / (headers / w);
    }
  }
}

void AddTitle(TBuild& b) {
  auto* band = NewBand<TvdxReportTitle>(b.Page, 0, 7 * u);
  TvdxCustomMemoView* memo = NewMemo(b, band);
  memo->SetHeight(6 * u);
  memo->Align = baWidth;
  memo->HAlign = haCenter;
  memo->VAlign = vaCenter;
  memo->SetText(u"Report");
  memo->SetStyle("Title");
  b.Top = BandStep;
}

// Lays cells of the given height out from the left, starting a new row when a cell would end
// past the printable width (a row's first cell stays however wide it is); returns the height
// of the rows.
double LayOutRow(TBuild& b, double rowHeight,
                 const std::function<TvdxCustomMemoView*(const TColumn&)>& newCell) {
  double x = 0, y = 0;
  for (const TColumn& c : b.Columns) {
    if (x > 0 && x + c.Width > b.PageWidth + 1) {
      x = 0;
      y += rowHeight;
    }
    newCell(c)->SetBounds(x, y, c.Width, rowHeight);
    x += c.Width;
  }
  return y + rowHeight;
}

void AddPageHeader(TBuild& b) {
  auto* band = NewBand<TvdxPageHeader>(b.Page, b.Top, 7 * u);
  TvdxCustomMemoView* line = nullptr;
  if (!b.DotMatrix) {
    line = NewMemo(b, band);
    line->SetStyle("Header line");
  }
  const double height = LayOutRow(b, 6 * u, [&](const TColumn& c) {
    TvdxCustomMemoView* memo = NewMemo(b, band);
    memo->SetText(AnsiToWide(c.Field));
    memo->SetStyle("Header");
    return memo;
  });
  band->SetHeight(height);
  if (line) line->SetBounds(0, 0, b.PageWidth, height);
  b.Top += height;
}

void AddGroupHeaders(TBuild& b, const std::vector<std::string>& groups) {
  for (const std::string& group : groups) {
    auto* band = NewBand<TvdxGroupHeader>(b.Page, b.Top, 7 * u);
    band->Condition = (b.DataSet ? b.DataSet->UserName() : "") + ".\"" + group + "\"";
    b.Top += BandStep;
    TvdxCustomMemoView* memo = NewMemo(b, band);
    memo->SetHeight(6 * u);
    memo->Align = baWidth;
    memo->VAlign = vaCenter;
    memo->SetDataSet(b.DataSet);
    memo->DataField = group;
    memo->SetStyle("Group header");
  }
}

TvdxCustomMemoView* NewDataMemo(const TBuild& b, TvdxComponent* band, const std::string& field) {
  TvdxCustomMemoView* memo = NewMemo(b, band);
  memo->SetDataSet(b.DataSet);
  memo->DataField = field;
  memo->SetStyle("Data");
  return memo;
}

void AddMasterData(TBuild& b, bool columnar) {
  auto* band = NewBand<TvdxMasterData>(b.Page, b.Top, 0);
  band->SetDataSet(b.DataSet);
  b.Top += BandStep;
  double height = 0;
  if (columnar) {
    double label = 0;
    for (const TColumn& c : b.Columns) label = std::max(label, c.Header);
    for (const TColumn& c : b.Columns) {
      TvdxCustomMemoView* caption = NewMemo(b, band);
      caption->SetBounds(0, height, label, 5 * u);
      caption->SetText(AnsiToWide(c.Field));
      caption->SetStyle("Header");
      NewDataMemo(b, band, c.Field)->SetBounds(label + 5 * u, height, c.Data, 5 * u);
      height += 5 * u;
    }
    height += 5 * u;
  } else {
    height = LayOutRow(b, 5 * u, [&](const TColumn& c) { return NewDataMemo(b, band, c.Field); });
  }
  band->SetHeight(height);
  b.Top += height;
}

void AddGroupFooters(TBuild& b, size_t count) {
  for (size_t i = 0; i < count; ++i)
    NewBand<TvdxGroupFooter>(b.Page, FooterTop - 30 * double(i), 0);
}

void AddPageFooter(TBuild& b) {
  auto* band = NewBand<TvdxPageFooter>(b.Page, FooterTop, 7 * u);
  TvdxCustomMemoView* line = NewMemo(b, band);
  line->Align = baWidth;
  line->Frame()->Typ = TvdxFrameTypes{ftTop};
  line->Frame()->SetWidth(2);
  TvdxCustomMemoView* date = NewMemo(b, band);
  date->SetTop(1);
  date->SetHeight(6 * u);
  date->AutoWidth = true;
  date->SetText(u"[Date] [Time]");
  TvdxCustomMemoView* page = NewMemo(b, band);
  page->SetBounds(100, 1, 2 * 10 * u, 6 * u);
  page->Align = baRight;
  page->HAlign = haRight;
  page->SetText(u"Page [Page#]");
}

}  // namespace

void TvdxWizardList::Clear() {
  Items.clear();
  Highlighted.clear();
  ItemIndex = -1;
}

void TvdxWizardList::Append(const std::string& item) {
  Items.push_back(item);
  Highlighted.push_back(false);
}

void TvdxWizardList::HighlightOnly(int index) {
  std::fill(Highlighted.begin(), Highlighted.end(), false);
  ItemIndex = std::min(index, Count() - 1);
  if (ItemIndex >= 0) Highlighted[size_t(ItemIndex)] = true;
}

void MakeWizardEmptyReport(TvdxReport& report, bool dotMatrix) {
  report.Clear();
  report.DotMatrixReport = dotMatrix;
  (new TvdxDataPage(&report))->SetName("Data");
  TvdxReportPage* page = dotMatrix ? new TvdxDMPPage(&report) : new TvdxReportPage(&report);
  page->SetName("Page1");
  page->LoadPrinterDefaults();
}

void PaintWizardPreview(TCanvas& canvas, int width, int height, TvdxReport& preview) {
  canvas.Pen().SetColor(clBlack);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetStyle(psSolid);
  canvas.Brush().SetColor(clWindow);
  canvas.Brush().SetStyle(bsSolid);
  canvas.Rectangle(0, 0, width, height);
  for (TvdxComponent* object : preview.AllObjects())
    if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(object)) memo->Draw(canvas, 1, 1, 10, 10);
}

TvdxStdWizardModel::TvdxStdWizardModel(TvdxReport* report, bool dotMatrixMode,
                                       const std::string& styleFolder)
    : Report(report), DotMatrixMode(dotMatrixMode) {
  const std::string styleFile = IncludeTrailingPathDelimiter(styleFolder) + WizardStyleFileName;
  if (FileExists(styleFile)) {
    try {
      StyleSheet.LoadFromFile(styleFile);
    } catch (Exception& e) {
      e.SetMessage(styleFile + ": " + e.Message());
      throw;
    }
  } else {
    TStringStream stream{std::string(BuiltInWizardStyleSheet())};
    StyleSheet.LoadFromStream(stream);
  }
  FStylePreview = LoadPreview(WizardStylePreviewTemplate());

  TStringList available;
  report->GetAvailableDatasets(available);
  std::vector<std::pair<std::string, TvdxDataSet*>> datasets;
  for (int i = 0; i < available.Count(); ++i)
    if (auto* dataSet = dynamic_cast<TvdxCustomDBDataSet*>(available.Objects(i)))
      datasets.emplace_back(available.Get(i), dataSet);
  std::stable_sort(datasets.begin(), datasets.end(),
                   [](const auto& a, const auto& b) { return CompareText(a.first, b.first) < 0; });
  for (const auto& [name, dataSet] : datasets) {
    FDatasetNames.push_back(name);
    FDatasets.push_back(dataSet);
  }
  SelectDataset(FDatasets.empty() ? -1 : 0);
  SelectStyle(StyleSheet.Count() > 0 ? 0 : -1);
  SetColumnar(false);
}

TvdxStdWizardModel::~TvdxStdWizardModel() = default;

void TvdxStdWizardModel::SetPageIndex(int index) {
  FPageIndex = std::clamp(index, 0, PageCount() - 1);
  if (FPageIndex == 2) AvailableFieldsLB.HighlightOnly(0);
}

void TvdxStdWizardModel::Next() {
  if (CanGoNext()) SetPageIndex(FPageIndex + 1);
}

void TvdxStdWizardModel::Back() {
  if (CanGoBack()) SetPageIndex(FPageIndex - 1);
}

TvdxDataSet* TvdxStdWizardModel::DataSet() const {
  return FDatasetIndex >= 0 ? FDatasets[size_t(FDatasetIndex)] : nullptr;
}

void TvdxStdWizardModel::ListDatasetFields(TvdxWizardList& list) const {
  list.Clear();
  if (!DataSet()) return;
  TStringList fields;
  DataSet()->GetFieldList(fields);
  for (int i = 0; i < fields.Count(); ++i) list.Append(std::string(fields.Get(i)));
}

void TvdxStdWizardModel::SelectDataset(int index) {
  FDatasetIndex = index >= 0 && index < int(FDatasets.size()) ? index : -1;
  SelectedFieldsLB.Clear();
  ResetGroups();
  ListDatasetFields(FieldsLB);
  FieldsLB.HighlightOnly(0);
}

void TvdxStdWizardModel::ResetGroups() {
  AvailableFieldsLB.Clear();
  for (const std::string& field : SelectedFieldsLB.Items) AvailableFieldsLB.Append(field);
  GroupsLB.Clear();
}

void TvdxStdWizardModel::AddFields() {
  if (MoveHighlighted(FieldsLB, SelectedFieldsLB)) ResetGroups();
}

void TvdxStdWizardModel::RemoveFields() {
  if (MoveHighlighted(SelectedFieldsLB, FieldsLB)) ResetGroups();
}

void TvdxStdWizardModel::AddAllFields() {
  if (FieldsLB.Count() == 0) return;
  // The whole dataset replaces the selection, so fields chosen one by one are not listed twice.
  ListDatasetFields(SelectedFieldsLB);
  FieldsLB.Clear();
  ResetGroups();
}

void TvdxStdWizardModel::FieldUp() {
  if (MoveUp(SelectedFieldsLB)) ResetGroups();
}

void TvdxStdWizardModel::FieldDown() {
  if (MoveDown(SelectedFieldsLB)) ResetGroups();
}

void TvdxStdWizardModel::AddGroup() { MoveCurrent(AvailableFieldsLB, GroupsLB); }

void TvdxStdWizardModel::RemoveGroup() { MoveCurrent(GroupsLB, AvailableFieldsLB); }

void TvdxStdWizardModel::GroupUp() { MoveUp(GroupsLB); }

void TvdxStdWizardModel::GroupDown() { MoveDown(GroupsLB); }

void TvdxStdWizardModel::SetColumnar(bool value) {
  FColumnar = value;
  FLayoutPreview = LoadPreview(WizardLayoutPreviewTemplate(value));
  if (StyleSheet.Count() > 0) FLayoutPreview->SetStyles(StyleSheet.Items(0));
}

void TvdxStdWizardModel::SelectStyle(int index) {
  FStyleIndex = index >= 0 && index < StyleSheet.Count() ? index : -1;
  if (FStyleIndex >= 0) FStylePreview->SetStyles(StyleSheet.Items(FStyleIndex));
}

void TvdxStdWizardModel::Finish(const std::function<void()>& applyDefaults) {
  MakeWizardEmptyReport(*Report, DotMatrixMode);
  if (applyDefaults) applyDefaults();
  BuildReport();
}

void TvdxStdWizardModel::BuildReport() {
  TBuild b;
  b.Page = dynamic_cast<TvdxReportPage*>(Report->GetPages(1));
  b.DataSet = DataSet();
  b.DotMatrix = DotMatrixMode;
  if (!DotMatrixMode && FStyleIndex >= 0) b.Styles = StyleSheet.Items(FStyleIndex);
  if (b.DataSet) Report->DataSets()->Add(b.DataSet);
  b.Page->SetOrientation(Landscape ? poLandscape : poPortrait);
  b.PageWidth = (b.Page->PaperWidth() - b.Page->LeftMargin - b.Page->RightMargin) * 96 / 25.4;
  // The shown fields are the selected ones that are no group, in list order.
  const std::vector<std::string> fields =
      b.DataSet ? AvailableFieldsLB.Items : std::vector<std::string>{};
  const std::vector<std::string> groups = b.DataSet ? GroupsLB.Items : std::vector<std::string>{};
  MeasureColumns(b, fields, FitWidth);
  AddTitle(b);
  if (!FColumnar) AddPageHeader(b);
  AddGroupHeaders(b, groups);
  AddMasterData(b, FColumnar);
  AddGroupFooters(b, groups.size());
  AddPageFooter(b);
  if (b.Styles) Report->SetStyles(b.Styles);
}

}  // namespace report
