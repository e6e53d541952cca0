// Guide entries come from templates and are only text: one that is no number is passed over
// wherever guides are used and kept as it was, so that opening such a template neither faults
// on every paint nor loses what it holds. The tools and drops here change the report's objects;
// repainting, modes and events stay with the workspace widget.
#include "report/designer/vdxDesgnWorkspace1.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/graphics/Canvas.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnWorkspace.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// Guides beyond this many page pixels (some 260 m of paper) are not drawn: no page reaches
// them, and their screen positions would not fit the painter's coordinates.
constexpr double FarthestGuide = 1e6;
constexpr double SnapDistance = 6;
constexpr double HintTolerance = 0.001;

TStrings& GuideList(const TvdxReportPage& page, bool vertical) {
  return vertical ? *page.VGuides() : *page.HGuides();
}

// An edge of the object being moved that meets an edge of another object gets a line to it.
void AddVerticalHints(const TvdxGuideSnapping& s, const TvdxComponent* moved, double x, double y) {
  for (const TvdxComponent* o : s.Snapshot) {
    if (o == moved) continue;
    for (double edge : {o->AbsLeft(), o->AbsLeft() + o->Width()})
      if (std::abs(edge - x) < HintTolerance) s.Hints.push_back({edge, o->AbsTop(), edge, y});
  }
}

void AddHorizontalHints(const TvdxGuideSnapping& s, const TvdxComponent* moved, double x,
                        double y) {
  for (const TvdxComponent* o : s.Snapshot) {
    if (o == moved) continue;
    for (double edge : {o->AbsTop(), o->AbsTop() + o->Height()})
      if (std::abs(edge - y) < HintTolerance) s.Hints.push_back({x, edge, o->AbsLeft(), edge});
  }
}

// The four edges of the absolute rectangle (left, top, right, bottom) moved by (dx, dy): each
// snaps when its flag says so, then each gets its hints.
struct TEdges {
  bool Left, Top, Right, Bottom;
};

void SnapEdges(const TvdxGuideSnapping& s, const TvdxComponent* object, const TvdxFloatRect& r,
               TEdges edges, double& dx, double& dy) {
  if (edges.Left) SnapToGuide(s.VGuides, r.Left, dx);
  if (edges.Top) SnapToGuide(s.HGuides, r.Top, dy);
  if (edges.Right) SnapToGuide(s.VGuides, r.Right, dx);
  if (edges.Bottom) SnapToGuide(s.HGuides, r.Bottom, dy);
  const double top = r.Top + dy;
  const double left = r.Left + dx;
  if (edges.Left) AddVerticalHints(s, object, r.Left + dx, top);
  if (edges.Top) AddHorizontalHints(s, object, left, r.Top + dy);
  if (edges.Right) AddVerticalHints(s, object, r.Right + dx, top);
  if (edges.Bottom) AddHorizontalHints(s, object, left, r.Bottom + dy);
}

// A coordinate cut toward zero to a multiple of step.
double CutToGrid(double at, double step) { return std::trunc(at / step) * step; }

TvdxFloatRect AbsRect(const TvdxComponent& o) {
  return {o.AbsLeft(), o.AbsTop(), o.AbsLeft() + o.Width(), o.AbsTop() + o.Height()};
}

bool IsNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsNameChar(char c) { return IsNameStart(c) || std::isdigit(static_cast<unsigned char>(c)); }

constexpr int DefaultFieldChars = 10;

int FieldChars(TvdxDataSet* dataSet, const std::string& field) {
  if (!dataSet || field.empty()) return DefaultFieldChars;
  try {
    return dataSet->DisplayWidth(field);
  } catch (const std::exception&) {
    // Some datasets raise for a field they cannot open; the memo still gets a size.
    return DefaultFieldChars;
  }
}

TvdxCustomMemoView* NewMemo(const TvdxFieldDrop& drop) {
  if (drop.DotMatrix) return new TvdxDMPMemoView(drop.Page);
  return new TvdxMemoView(drop.Page);
}

// Gives memo its bounds and the sample format and adds it to the objects and the selection.
void PlaceMemo(TvdxFieldDrop& drop, TvdxCustomMemoView& memo) {
  memo.SetBounds(RoundTo8Decimals(drop.Insert.Left), RoundTo8Decimals(drop.Insert.Top),
                 RoundTo8Decimals(drop.Insert.Right), RoundTo8Decimals(drop.Insert.Bottom));
  if (drop.ApplySampleFormat) drop.ApplySampleFormat(memo);
  drop.Objects.push_back(&memo);
  drop.Selection.push_back(&memo);
}

void NameMemo(TvdxCustomMemoView& memo, const std::string& name) {
  const TvdxComponent* report = memo.GetReport();
  if (name == "Memo" || (report && report->FindObject(name))) {
    memo.SetBaseName(name);
    memo.CreateUniqueName();
  } else {
    memo.SetName(name);
  }
}

TvdxDataSet* BandDataSet(const TvdxComponent& memo) {
  const auto* band = ClassCast<const TvdxDataBand>(memo.Parent());
  return band ? band->DataSet() : nullptr;
}

}  // namespace

bool GuideValue(std::string_view text, double& value) {
  try {
    value = StrToFloatLoose(text);
  } catch (const EConvertError&) {
    return false;
  }
  return std::isfinite(value) && std::abs(value) < FarthestGuide;
}

std::vector<int> GuideLinePositions(const TStrings& guides, double scale) {
  std::vector<int> positions;
  double value;
  for (int i = 0; i < guides.Count(); ++i)
    if (GuideValue(guides.Get(i), value)) positions.push_back(int(Round(value * scale)));
  return positions;
}

std::vector<int> ColumnLinePositions(const TvdxReportPage& page, double scale) {
  std::vector<int> positions;
  if (page.Columns() <= 1) return positions;
  const TStrings& list = *page.ColumnPositions();
  const int count = std::min(page.Columns(), list.Count());
  double mm;
  for (int i = 0; i < count; ++i) {
    if (!GuideValue(list.Get(i), mm)) continue;
    const int x = int(Round(mm * PixelsPerMillimetre * scale));
    if (x != 0) positions.push_back(x);
  }
  return positions;
}

TvdxGuideHit GuideAt(const TvdxReportPage& page, double x, double y, double scale) {
  TvdxGuideHit hit;
  for (bool vertical : {false, true}) {
    const TStrings& list = GuideList(page, vertical);
    const double at = (vertical ? x : y) / scale;
    double value;
    for (int i = 0; i < list.Count(); ++i)
      if (GuideValue(list.Get(i), value) && value - 5 < at && at < value + 5) hit = {vertical, i};
  }
  return hit;
}

bool DragGuide(TvdxReportPage& page, const TvdxGuideHit& guide, TvdxDragTracker& tracker, double px,
               double py, bool gridAlign, double gridX, double gridY) {
  TStrings& list = GuideList(page, guide.Vertical);
  double value;
  if (guide.Index < 0 || guide.Index >= list.Count() || !GuideValue(list.Get(guide.Index), value))
    return false;
  // A guide moves across itself only; the other coordinate stays where the drag began.
  double dx, dy;
  if (!tracker.Step(guide.Vertical ? px : tracker.LastX, guide.Vertical ? tracker.LastY : py,
                    gridAlign, gridX, gridY, dx, dy))
    return false;
  list.Put(guide.Index, FloatToStr(RoundTo8Decimals(value + (guide.Vertical ? dx : dy))));
  return true;
}

bool DeleteGuideOffPage(TvdxReportPage& page, const TvdxGuideHit& guide, double extent) {
  TStrings& list = GuideList(page, guide.Vertical);
  double value;
  if (guide.Index < 0 || guide.Index >= list.Count() || !GuideValue(list.Get(guide.Index), value))
    return false;
  if (value >= 3 && value <= extent - 3) return false;
  list.Delete(guide.Index);
  return true;
}

void AddGuide(TvdxReportPage& page, bool fromLeftRuler, double x, double y, double scale,
              bool gridAlign, double gridX, double gridY) {
  double value = (fromLeftRuler ? x : y) / scale;
  const double grid = fromLeftRuler ? gridX : gridY;
  if (gridAlign) value = CutToGrid(value, grid);
  GuideList(page, fromLeftRuler).Add(FloatToStr(RoundTo8Decimals(value)));
}

bool SnapToGuide(const TStrings& guides, double c, double& d) {
  double g;
  for (int i = 0; i < guides.Count(); ++i) {
    if (!GuideValue(guides.Get(i), g) || std::abs(c + d - g) >= SnapDistance) continue;
    d = g - c;
    return true;
  }
  return false;
}

void SnapMove(const TvdxGuideSnapping& snapping, const std::vector<TvdxComponent*>& selection,
              double& dx, double& dy) {
  snapping.Hints.clear();
  for (const TvdxComponent* object : selection) {
    const TvdxFloatRect r = AbsRect(*object);
    SnapToGuide(snapping.VGuides, object->Left(), dx);
    SnapToGuide(snapping.HGuides, r.Top, dy);
    SnapToGuide(snapping.HGuides, object->Top(), dy);
    SnapEdges(snapping, object, r, {false, false, true, true}, dx, dy);
    AddVerticalHints(snapping, object, r.Left + dx, r.Top + dy);
    AddHorizontalHints(snapping, object, r.Left + dx, r.Top + dy);
  }
}

void SnapResize(const TvdxGuideSnapping& snapping, const TvdxComponent& object, uint8_t handle,
                double& dx, double& dy) {
  snapping.Hints.clear();
  auto moves = [handle](std::initializer_list<uint8_t> handles) {
    return std::find(handles.begin(), handles.end(), handle) != handles.end();
  };
  const TEdges edges{moves({1, 4, 6}), moves({1, 3, 7}), moves({2, 3, 5}), moves({2, 4, 8})};
  SnapEdges(snapping, &object, AbsRect(object), edges, dx, dy);
}

void SnapInsertion(const TvdxGuideSnapping& snapping, const TvdxFloatRect& rect, bool buttonDown,
                   double& dx, double& dy) {
  snapping.Hints.clear();
  const TvdxFloatRect r{rect.Left, rect.Top, rect.Left + rect.Right, rect.Top + rect.Bottom};
  SnapEdges(snapping, nullptr, r, {true, true, !buttonDown, !buttonDown}, dx, dy);
}

void SnapBandEdge(const TStrings& hGuides, const TvdxComponent& band, double& dy) {
  SnapToGuide(hGuides, band.Top() + band.Height(), dy);
}

void DrawColumnLines(TCanvas& canvas, const TvdxReportPage& page, double scale, int height) {
  canvas.Pen().SetColor(ColumnLineColor);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  for (int x : ColumnLinePositions(page, scale)) {
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, height);
  }
}

void DrawGuides(TCanvas& canvas, const TvdxReportPage& page, double scale, int width, int height) {
  canvas.Pen().SetColor(GuideColor);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  for (int y : GuideLinePositions(*page.HGuides(), scale)) {
    canvas.MoveTo(0, y);
    canvas.LineTo(width, y);
  }
  for (int x : GuideLinePositions(*page.VGuides(), scale)) {
    canvas.MoveTo(x, 0);
    canvas.LineTo(x, height);
  }
}

void DrawHints(TCanvas& canvas, TvdxVirtualGuides& hints, double scale) {
  canvas.Pen().SetColor(GuideColor);
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  auto at = [scale](double v) { return int(Round(v * scale)); };
  for (const TvdxGuideItem& hint : hints) {
    canvas.MoveTo(at(hint.X1), at(hint.Y1));
    canvas.LineTo(at(hint.X2), at(hint.Y2));
  }
  hints.clear();
}

void DrawDropDownButton(TCanvas& canvas, const TvdxMemoView& memo, double scale) {
  const int x = int(Round((memo.Left() + memo.Width()) * scale)) - 16;
  const int y = int(Round(memo.AbsTop() * scale)) + 2;
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clBtnFace);
  canvas.FillRect({x, y, x + 16, y + 16});
  canvas.Pen().SetStyle(psSolid);
  canvas.Pen().SetWidth(1);
  canvas.Pen().SetColor(clBtnHighlight);
  const TPoint raised[] = {{x, y + 15}, {x, y}, {x + 15, y}};
  canvas.Polyline(raised);
  canvas.Pen().SetColor(clBtnShadow);
  const TPoint sunk[] = {{x + 15, y}, {x + 15, y + 15}, {x, y + 15}};
  canvas.Polyline(sunk);
  canvas.Pen().SetColor(clBlack);
  canvas.Brush().SetColor(clBlack);
  const TPoint arrow[] = {{x + 4, y + 6}, {x + 7, y + 9}, {x + 10, y + 6}};
  canvas.Polygon(arrow);
}

TvdxZoomRelease ZoomRelease(const TvdxFloatRect& band, bool leftButton, double scale, double width,
                            double height, double leftMargin, double topMargin,
                            const std::function<double(double)>& applyScale) {
  const double bandWidth = band.Right - band.Left;
  const double bandHeight = band.Bottom - band.Top;
  const bool click = bandWidth <= 5 || bandHeight <= 5;
  double asked;
  if (!click) {
    const double fitWidth = width - 16, fitHeight = height - 16;
    asked = bandWidth / fitWidth >= bandHeight / fitHeight ? fitWidth / bandWidth * scale
                                                           : fitHeight / bandHeight * scale;
  } else if (leftButton) {
    asked = scale >= 1 ? scale + 1 : scale + 0.25;
  } else {
    asked = scale >= 2 ? scale - 1 : scale > 0.4 ? scale - 0.25 : scale;
  }
  const double taken = applyScale(asked);
  auto scroll = [&](double edge, double margin, double extent) {
    const int at = int(Round((edge / scale + margin * PixelsPerMillimetre) * taken));
    return click ? at - int(extent / 2) : at;
  };
  return {taken, scroll(band.Left, leftMargin, width), scroll(band.Top, topMargin, height)};
}

int ToolCursor(uint8_t tool) {
  switch (tool) {
    case ToolHand:
      return crHand;
    case ToolZoom:
      return crZoom;
    case ToolText:
      return crIBeam;
    case ToolFormatPainter:
      return crFormat;
  }
  return 0;
}

int RulerDragLine(double mouse, bool gridAlign, double grid, double scale) {
  return int(Round(gridAlign ? CutToGrid(mouse, grid * scale) : mouse));
}

TPoint PasteDragPress(double left, double top, double scale) {
  return {int(Round(left / scale)) + 20, int(Round(top / scale)) + 20};
}

TvdxFloatRect TextToolRect(const TvdxFloatRect& band, bool gridAlign, double gridX, double gridY,
                           double scale) {
  auto cut = [&](double edge, double grid) {
    return gridAlign ? CutToGrid(edge, grid * scale) : edge;
  };
  return {cut(band.Left, gridX) / scale, cut(band.Top, gridY) / scale,
          cut(band.Right, gridX) / scale, cut(band.Bottom, gridY) / scale};
}

TvdxCustomMemoView* MemoUnder(const std::vector<TvdxComponent*>& objects,
                              const TvdxFloatRect& rect) {
  for (auto it = objects.rbegin(); it != objects.rend(); ++it)
    if (auto* memo = ClassCast<TvdxCustomMemoView>(*it); memo && RubberBandMeets(*memo, rect))
      return memo;
  return nullptr;
}

TvdxMemoView* FormatPainterTarget(const std::vector<TvdxComponent*>& objects,
                                  const TvdxComponent* source, double px, double py) {
  const TvdxFloatRect point{px, py, px + 1, py + 1};
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto* memo = ClassCast<TvdxMemoView>(*it);
    if (memo && memo != source && !memo->Restrictions.Contains(rfDontModify) &&
        RubberBandMeets(*memo, point))
      return memo;
  }
  return nullptr;
}

void CopyFormat(const TvdxComponent& source, TvdxComponent& target) {
  for (const char* name : {"Color", "Font", "Frame", "BrushStyle", "HAlign", "VAlign"}) {
    const TPropInfo* from = GetPropInfo(&source, name);
    const TPropInfo* to = GetPropInfo(&target, name);
    if (!from || !to || from->Kind() != to->Kind()) continue;
    if (from->Kind() == tkClass)
      SetObjectProp(&target, to, GetObjectProp(&source, from));
    else
      SetOrdProp(&target, to, GetOrdProp(&source, from));
  }
}

bool DataTreeMakesMemos(const TvdxDataTreeSource& source) {
  return !source.OnDataTab() || source.CreateField() || source.CreateCaption();
}

std::string StrippedItemText(const std::string& itemText) {
  return itemText.size() < 2 ? std::string() : itemText.substr(1, itemText.size() - 2);
}

double DroppedFieldWidth(const TvdxReport& report, const std::string& itemText, double gridX) {
  TvdxDataSet* dataSet;
  std::string field;
  report.GetDatasetAndField(StrippedItemText(itemText), dataSet, field);
  const int chars = std::min(FieldChars(dataSet, field), 50);
  return double(Round(chars * 8 / gridX)) * gridX;
}

std::string MemoNameFor(const std::string& itemText) {
  std::string name;
  for (size_t i = 0; i < itemText.size(); ++i)
    if (i == 0 ? IsNameStart(itemText[i]) : IsNameChar(itemText[i])) name += itemText[i];
  if (name.size() < itemText.size() * 2 / 3 || name.empty() || !IsNameStart(name[0])) return "Memo";
  return name;
}

TvdxCustomMemoView* DropDataTreeItem(TvdxFieldDrop& drop, const TvdxDataTreeSource& source) {
  if (!DataTreeMakesMemos(source)) return nullptr;
  drop.Selection.clear();
  const std::string item = source.ItemText();
  const std::string stripped = StrippedItemText(item);
  TvdxDataSet* dataSet = nullptr;
  std::string field;
  if (const auto* report = ClassCast<const TvdxReport>(drop.Page->GetReport()))
    report->GetDatasetAndField(stripped, dataSet, field);
  TvdxCustomMemoView* last = nullptr;
  if (!source.OnDataTab() || source.CreateField()) {
    TvdxCustomMemoView* memo = NewMemo(drop);
    NameMemo(*memo, MemoNameFor(item));
    memo->IsDesigning = true;
    memo->SetDataSet(dataSet);
    memo->DataField = field;
    if (!dataSet && field.empty())
      memo->SetText(AnsiToWide("[" + (item.starts_with("<") ? stripped : item) + "]"));
    PlaceMemo(drop, *memo);
    drop.Insert.Top -= drop.Insert.Bottom;
    last = memo;
  }
  if (source.OnDataTab() && source.CreateCaption()) {
    TvdxCustomMemoView* caption = NewMemo(drop);
    caption->CreateUniqueName();
    caption->IsDesigning = true;
    caption->SetText(AnsiToWide(field));
    PlaceMemo(drop, *caption);
    last = caption;
  }
  return last;
}

TvdxMemoView* DropDownMemoAt(const std::vector<TvdxComponent*>& objects, double px, double py) {
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    auto* memo = ClassCast<TvdxMemoView>(*it);
    if (!memo || px < memo->Left() || px > memo->Left() + memo->Width() - 4 ||
        py < memo->AbsTop() || py > memo->AbsTop() + memo->Height())
      continue;
    TvdxDataSet* dataSet = BandDataSet(*memo);
    if (dataSet && dataSet->FieldsCount() > 0) return memo;
  }
  return nullptr;
}

bool OnDropDownButton(const TvdxMemoView& memo, double px, double py) {
  const double right = memo.Left() + memo.Width();
  return px >= right - 16 && px <= right && py >= memo.AbsTop() && py <= memo.AbsTop() + 16;
}

std::vector<std::string> DropDownFields(const TvdxMemoView& memo) {
  std::vector<std::string> fields;
  TvdxDataSet* dataSet = BandDataSet(memo);
  if (!dataSet) return fields;
  TStringList list;
  dataSet->GetFieldList(list);
  for (int i = 0; i < list.Count(); ++i) fields.emplace_back(list.Get(i));
  return fields;
}

void PickDropDownField(TvdxMemoView& memo, const std::string& field) {
  memo.SetDataSet(BandDataSet(memo));
  memo.DataField = field;
}

}  // namespace report
