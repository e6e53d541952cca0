// Snapshots are written with children and without default values, as a template file is, so that
// loading one rebuilds the object exactly. The reloading flag keeps a report snapshot from asking
// for the template's password again. The rulers' marks are worked out apart from their painting,
// so that their rules are checked without a window. Clipboard text comes from any program, so a
// paste builds every element before it places one: a bad element leaves the page as it was.
#include "report/designer/vdxDesgnCtrls.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Component.h"
#include "report/designer/vdxSynMemo.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxInterfaces.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"
#include "report/model/vdxZLib.h"

namespace report {

namespace {

constexpr int DeflateLevel = 6;

std::vector<TvdxPictureView*> PictureViews(TvdxComponent* component) {
  std::vector<TvdxPictureView*> views;
  for (TvdxComponent* object : component->AllObjects())
    if (auto* view = dynamic_cast<TvdxPictureView*>(object)) views.push_back(view);
  return views;
}

// Picture objects write their cache index instead of their picture while it lives.
class TIndexOnlyPictures {
public:
  explicit TIndexOnlyPictures(TvdxComponent* component) : FViews(PictureViews(component)) {
    for (TvdxPictureView* view : FViews) {
      view->PictureStored = false;
      view->ImageIndexStored = true;
    }
  }
  ~TIndexOnlyPictures() {
    for (TvdxPictureView* view : FViews) {
      view->PictureStored = true;
      view->ImageIndexStored = false;
    }
  }
  TIndexOnlyPictures(const TIndexOnlyPictures&) = delete;
  TIndexOnlyPictures& operator=(const TIndexOnlyPictures&) = delete;

private:
  std::vector<TvdxPictureView*> FViews;
};

class TReloading {
public:
  explicit TReloading(TvdxComponent* component) : FReport(dynamic_cast<TvdxReport*>(component)) {
    if (FReport) FReport->Reloading = true;
  }
  ~TReloading() {
    if (FReport) FReport->Reloading = false;
  }
  TReloading(const TReloading&) = delete;
  TReloading& operator=(const TReloading&) = delete;

private:
  TvdxReport* FReport;
};

}  // namespace

TvdxUndoBuffer::TSnapshot TvdxUndoBuffer::Take(TvdxComponent* component) {
  TStringStream stream;
  {
    const TIndexOnlyPictures indexOnly(component);
    component->SaveToStream(stream, true, false, false);
  }
  TSnapshot snapshot;
  if (stream.DataString().size() <= DeflateAbove) {
    snapshot.Bytes = stream.DataString();
    return snapshot;
  }
  const std::vector<uint8_t> packed =
      DeflateBuffer(stream.DataString().data(), stream.DataString().size(), DeflateLevel);
  if (packed.empty()) {
    snapshot.Bytes = stream.DataString();
    return snapshot;
  }
  snapshot.Bytes.assign(packed.begin(), packed.end());
  snapshot.InflatedSize = stream.DataString().size();
  return snapshot;
}

void TvdxUndoBuffer::Load(const TSnapshot& snapshot, TvdxComponent* component) const {
  std::string text;
  if (snapshot.InflatedSize == 0) {
    text = snapshot.Bytes;
  } else {
    const std::vector<uint8_t> bytes = InflateBuffer(
        snapshot.Bytes.data(), int64_t(snapshot.Bytes.size()), int64_t(snapshot.InflatedSize));
    text.assign(bytes.begin(), bytes.end());
  }
  TStringStream stream(std::move(text));
  {
    const TReloading reloading(component);
    component->LoadFromStream(stream);
  }
  if (!DesignerPictures) return;
  for (TvdxPictureView* view : PictureViews(component)) DesignerPictures->RestorePicture(*view);
}

void TvdxUndoBuffer::AddUndo(TvdxComponent* component) { FUndoList.push_back(Take(component)); }

void TvdxUndoBuffer::AddRedo(TvdxComponent* component) { FRedoList.push_back(Take(component)); }

void TvdxUndoBuffer::Undo(TvdxComponent* component) {
  if (FUndoList.size() < 2) return;
  Load(FUndoList[FUndoList.size() - 2], component);
  FUndoList.pop_back();
}

void TvdxUndoBuffer::Redo(TvdxComponent* component) {
  if (FRedoList.empty()) return;
  Load(FRedoList.back(), component);
  FRedoList.pop_back();
}

size_t TvdxUndoBuffer::HeldBytes() const {
  size_t total = 0;
  for (const auto* list : {&FUndoList, &FRedoList})
    for (const TSnapshot& snapshot : *list) total += snapshot.Bytes.size();
  return total;
}

// ---- clipboard

namespace {

// Both minima of a copy start here, as the clipboard text of other designers expects.
constexpr double FarEdge = 100000;

// Dialog controls live in the report model's window library, which this one does not link: their
// classes are known by name.
bool IsDialogControl(const TvdxComponent& object) {
  for (TClass cls = object.ClassType(); cls; cls = cls->ClassParent())
    if (cls->ClassName() == "TvdxDialogControl") return true;
  return false;
}

bool IsDotMatrixObject(const TvdxComponent& object) {
  return dynamic_cast<const TvdxDMPMemoView*>(&object) ||
         dynamic_cast<const TvdxDMPLineView*>(&object) ||
         dynamic_cast<const TvdxDMPCommand*>(&object);
}

// A band of a kind a page holds once.
bool IsSingleInstanceBand(const TvdxComponent& object) {
  return dynamic_cast<const TvdxReportTitle*>(&object) ||
         dynamic_cast<const TvdxReportSummary*>(&object) ||
         dynamic_cast<const TvdxPageHeader*>(&object) ||
         dynamic_cast<const TvdxPageFooter*>(&object) ||
         dynamic_cast<const TvdxColumnHeader*>(&object) ||
         dynamic_cast<const TvdxColumnFooter*>(&object);
}

bool PageHasBandOfClass(const TvdxPage& page, const TvdxComponent& band) {
  return std::any_of(page.Objects().begin(), page.Objects().end(), [&](TvdxComponent* child) {
    return child != &band && child->ClassType()->InheritsFrom(band.ClassType());
  });
}

bool Contains(const std::vector<TvdxComponent*>& list, const TvdxComponent* object) {
  return std::find(list.begin(), list.end(), object) != list.end();
}

// The clipboard text after its marker line, each line ended by CR LF: the marker's LF CR leaves
// an empty line, which the reader skips.
std::string TextAfterMarkerLine(const std::string& text) {
  std::string body;
  size_t at = text.find_first_of("\r\n");
  while (at < text.size()) {
    at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    const size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    if (at < text.size()) body.append(text, at, end - at).append("\r\n");
    at = end;
  }
  return body;
}

// A picture object written by its cache index while it lives; the source gets its flags back.
class TIndexOnlyPicture {
public:
  explicit TIndexOnlyPicture(TvdxComponent& object)
      : FView(dynamic_cast<TvdxPictureView*>(&object)) {
    if (!FView) return;
    FView->PictureStored = false;
    FView->ImageIndexStored = true;
  }
  ~TIndexOnlyPicture() {
    if (!FView) return;
    FView->PictureStored = true;
    FView->ImageIndexStored = false;
  }
  TIndexOnlyPicture(const TIndexOnlyPicture&) = delete;
  TIndexOnlyPicture& operator=(const TIndexOnlyPicture&) = delete;

private:
  TvdxPictureView* FView;
};

}  // namespace

bool TvdxClipboard::FitsPage(const TvdxComponent& object, const TvdxPage& page) {
  const bool dialogControl = IsDialogControl(object);
  const bool dialogComponent = dynamic_cast<const TvdxDialogComponent*>(&object) != nullptr;
  const bool dotMatrixObject = IsDotMatrixObject(object);
  const bool band = dynamic_cast<const TvdxBand*>(&object) != nullptr;
  bool fits = true;
  if (dialogControl) fits = dynamic_cast<const TvdxReportPage*>(&page) == nullptr;
  if (!dialogComponent && !dialogControl && page.IsDialogPage()) fits = false;
  const bool dotMatrixPage = dynamic_cast<const TvdxDMPPage*>(&page) != nullptr;
  if (dotMatrixObject && !dotMatrixPage) fits = false;
  if (!band && !dotMatrixObject && dotMatrixPage) fits = false;
  const bool keptOnDataPage = dynamic_cast<const TvdxCustomLineView*>(&object) ||
                              dynamic_cast<const TvdxCustomMemoView*>(&object) ||
                              dynamic_cast<const TvdxShapeView*>(&object) || dialogComponent;
  if (!keptOnDataPage && dynamic_cast<const TvdxDataPage*>(&page)) fits = false;
  return fits;
}

std::string TvdxClipboard::ElementText(TvdxComponent& source, double leftmost,
                                       double topmost) const {
  std::unique_ptr<TvdxComponent> copy(
      dynamic_cast<TvdxComponent*>(source.ClassType()->Create(FDesigner.Page)));
  {
    const TIndexOnlyPicture indexOnly(source);
    copy->Assign(&source);
  }
  if (auto* view = dynamic_cast<TvdxPictureView*>(copy.get())) view->ImageIndexStored = true;
  copy->SetLeft(copy->Left() - leftmost);
  copy->SetTop(source.AbsTop() - topmost);
  TvdxXMLSerializer serializer(nullptr);
  serializer.LookupRoot = copy->GetReport();
  return "<" + copy->ClassName() + " Name=\"" + source.Name() + "\"" +
         serializer.ObjectToAttributes(copy.get(), "", nullptr) + "/>";
}

void TvdxClipboard::Copy() {
  if (!FDesigner.Page) return;
  const std::vector<TvdxComponent*>& selection = FDesigner.SelectionList;
  double leftmost = FarEdge;
  double topmost = FarEdge;
  for (const TvdxComponent* object : selection) {
    leftmost = std::min(leftmost, object->AbsLeft());
    topmost = std::min(topmost, object->AbsTop());
  }
  std::string text = std::string(Marker) + "\n\r";
  for (TvdxComponent* object : FDesigner.Page->AllObjects()) {
    if (!Contains(selection, object)) continue;
    text += ElementText(*object, leftmost, topmost);
    if (!dynamic_cast<TvdxBand*>(object)) continue;
    const std::vector<TvdxComponent*>& children = object->Objects();
    if (std::any_of(children.begin(), children.end(),
                    [&](TvdxComponent* child) { return Contains(selection, child); }))
      continue;
    for (TvdxComponent* child : children) text += ElementText(*child, leftmost, topmost);
  }
  FClipboard.SetText(AnsiToWide(text));
}

bool TvdxClipboard::PasteAvailable() const {
  try {
    return WideToAnsi(FClipboard.GetText()).starts_with(Marker);
  } catch (...) {
    return false;
  }
}

std::vector<TvdxComponent*> TvdxClipboard::ReadElements(const std::string& text,
                                                        std::vector<std::string>& names) const {
  std::vector<std::unique_ptr<TvdxComponent>> objects;
  TStringStream stream(TextAfterMarkerLine(text));
  for (int element = 1; stream.Position() < stream.Size(); ++element) {
    TvdxXMLItem item;
    bool read = false;
    try {
      TvdxXMLReader reader(stream);
      read = reader.ReadItemTree(item, true);
    } catch (Exception& e) {
      e.SetMessage(e.Message() + " (element " + IntToStr(element) + ")");
      throw;
    }
    if (!read && item.TagName.empty()) break;
    const TClass cls = read ? GetClass(item.TagName) : nullptr;
    if (!cls || !cls->InheritsFrom(TvdxComponent::StaticClass()))
      throw EClassNotFound(Format(rttitext::ClassNotFound, {item.TagName}));
    TvdxXMLSerializer serializer(nullptr);
    TComponent* made =
        serializer.ReadComponentText(FDesigner.Report, item.TagName + " " + item.AttrText, false);
    objects.emplace_back(dynamic_cast<TvdxComponent*>(made));
    names.push_back(item.Prop("Name"));
  }
  std::vector<TvdxComponent*> made;
  for (auto& object : objects) made.push_back(object.release());
  return made;
}

void TvdxClipboard::Place(TvdxComponent* object, const std::string& name,
                          std::vector<TvdxComponent*>& pasted) const {
  TvdxPage& page = *FDesigner.Page;
  if ((IsSingleInstanceBand(*object) && PageHasBandOfClass(page, *object)) ||
      !FitsPage(*object, page)) {
    delete object;
    return;
  }
  if (auto* view = dynamic_cast<TvdxPictureView*>(object); view && DesignerPictures)
    DesignerPictures->RestorePicture(*view);
  pasted.push_back(object);
  TvdxComponent* parent = &page;
  if (!dynamic_cast<TvdxBand*>(object)) {
    const auto band = std::find_if(pasted.rbegin(), pasted.rend(), [&](TvdxComponent* candidate) {
      return dynamic_cast<TvdxBand*>(candidate) && candidate->Top() <= object->Top() &&
             object->Top() < candidate->Top() + candidate->Height();
    });
    if (band != pasted.rend()) {
      parent = *band;
      object->SetTop(object->Top() - parent->Top());
    }
  }
  object->SetParent(parent);
  TvdxReport& report = *FDesigner.Report;
  const TComponent* holder = FDesigner.EditsPreviewPage
                                 ? static_cast<const TComponent*>(report.FindObject(name))
                                 : report.FindComponent(name);
  // A name no component may carry would raise only now, with objects placed.
  if (name.empty() || !IsValidIdent(name) || (holder && holder != object))
    object->CreateUniqueName();
  else
    object->SetName(name);
  object->GroupIndex = 0;
  FDesigner.Objects.push_back(object);
  if (parent == &page) FDesigner.SelectionList.push_back(object);
  object->AfterPaste();
}

void TvdxClipboard::Paste() {
  if (!FDesigner.Page) return;
  std::vector<std::string> names;
  const std::vector<TvdxComponent*> objects = ReadElements(WideToAnsi(FClipboard.GetText()), names);
  FDesigner.SelectionList.clear();
  std::vector<TvdxComponent*> pasted;
  for (size_t i = 0; i < objects.size(); ++i) Place(objects[i], names[i], pasted);
  if (FDesigner.SelectionList.empty()) FDesigner.SelectionList.push_back(FDesigner.Page);
}

// ---- rulers and selectors

namespace {

struct TRulerPeriods {
  int Major;
  int Middle;
};

TRulerPeriods RulerPeriods(TvdxRulerUnits units) {
  return units == ruPixels ? TRulerPeriods{100, 50} : TRulerPeriods{10, 5};
}

// The cell a ruler in character units counts: a row on the left ruler, a column on the top one.
double RulerCell(const TvdxRulerState& ruler) { return ruler.Left ? vd1CharY : vd1CharX; }

int TickLength(int64_t n, TvdxRulerUnits units, TRulerPeriods periods, double step) {
  if (n == 0) return 0;
  if (n % periods.Major == 0) return 6;
  if (n % periods.Middle == 0) return periods.Major * step < 21 ? 0 : 4;
  return units == ruPixels || periods.Major * step < 41 ? 0 : 2;
}

}  // namespace

double RulerStep(const TvdxRulerState& ruler) {
  switch (ruler.Units) {
    case ruCM:
      return PixelsPerMillimetre * ruler.Scale;
    case ruInches:
      return 9.6 * ruler.Scale;
    case ruChars:
      return RulerCell(ruler) * ruler.Scale / 10;
    case ruPixels:
      break;
  }
  return ruler.Scale;
}

TvdxRulerMarks RulerMarks(const TvdxRulerState& ruler,
                          const std::function<int(std::string_view)>& textWidth) {
  TvdxRulerMarks marks;
  const double step = RulerStep(ruler);
  const TRulerPeriods periods = RulerPeriods(ruler.Units);
  const bool pixels = ruler.Units == ruPixels;
  // A scale of 0 or less has no ticks to step through.
  if (!(step > 0)) return marks;
  const double length = ruler.Size != 0 ? ruler.Size : ruler.Length + ruler.Start;
  int64_t base = ruler.Offset - ruler.Start;
  if (ruler.Units == ruChars) base += Round(RulerCell(ruler) * ruler.Scale / 2);
  int64_t widest = Round(length / step) + ruler.Start;
  if (!pixels) widest /= 10;
  const int labelWidth = textWidth(std::to_string(widest));
  const double majorSpan = periods.Major * step;
  // Only the steps the ruler shows are walked: a page of a billion centimetres has more steps
  // than memory, and those scrolled out before Start or past the ruler's end draw nothing. A label
  // just past the end still shows its first half.
  const double shown = std::min(length, double(ruler.Start) + ruler.Length + labelWidth);
  const int64_t first = std::max<int64_t>(0, int64_t(std::floor(ruler.Start / step)) - 1);
  for (int64_t n = first;; ++n) {
    const double pos = double(n) * step;
    if (!(pos < shown)) break;
    const int k = TickLength(n, ruler.Units, periods, step);
    if (k == 0 || base + pos < ruler.Offset) continue;
    const int at = int(Round(pos) + base);
    if (k == 6) {
      const int labelPeriod = labelWidth > majorSpan * 1.5   ? periods.Major * 4
                              : labelWidth > majorSpan * 0.7 ? periods.Major * 2
                                                             : periods.Major;
      if (n % labelPeriod == 0) {
        marks.Labels.push_back({at, std::to_string(pixels ? n : n / 10)});
        continue;
      }
    }
    marks.Ticks.push_back({at, k, (13 - k) / 2 + 3});
  }
  double p = ruler.Position * step;
  if (!pixels) p *= 10;
  if (base + p >= ruler.Offset) {
    marks.HasPosition = true;
    marks.PositionAt = int(Round(p) + base);
  }
  return marks;
}

TvdxRulerPlace RulerPlace(int origin, int viewStart) {
  if (origin >= viewStart) return {origin, 0};
  return {viewStart, viewStart - origin};
}

TvdxSelectorColors& SelectorColors() {
  static TvdxSelectorColors colors = {
      clTransparent, 0x00FFFFFF, 0x00000000, 0x00000080, 0x00008000, 0x00008080, 0x00800000,
      0x00800080,    0x00808080, 0x00C0C0C0, 0x00808000, 0x000000FF, 0x0000FF00, 0x0000FFFF,
      0x00FF0000,    0x00FF00FF, 0x00CCCCCC, 0x00E4E4E4, 0x00FFFF00, 0x0000CCFF, 0x0000CC98,
      0x0098FFFF,    0x00FFCC00, 0x00FF98CC, 0x00D8D8D8, 0x00F0F0F0, 0x00FFFFDC, 0x00CAE4FF,
      0x00CCFFCC,    0x00CCFFFF, 0x00FFF4CC, 0x00CC98FF, clBtnFace,  0x0046DAFF, 0x009BEBFF,
      0x0000A47B,    0x00FDBD97, 0x00FED3BA, 0x006ACFFF, 0x00FFF4CC, clBtnFace,  clBtnFace,
      clBtnFace,     clBtnFace,  clBtnFace,  clBtnFace,  clBtnFace,  clBtnFace};
  return colors;
}

void AddCustomColor(TColor color) {
  TvdxSelectorColors& colors = SelectorColors();
  if (std::find(colors.begin(), colors.end(), color) != colors.end()) return;
  const auto free = std::find(colors.begin() + 38, colors.end(), clBtnFace);
  if (free != colors.end()) {
    *free = color;
    return;
  }
  std::copy(colors.begin() + 41, colors.end(), colors.begin() + 40);
  colors[47] = color;
}

TvdxColorCell ColorCellAt(int x, int y) {
  // A release outside the selector (the mouse stays captured) still names a cell of the table.
  return {std::max((y - 5) / 18, 0), std::clamp((x - 5) / 18, 0, 7)};
}

int LineRowAt(int y) {
  const int c = y - 5 < 0 ? y + 10 : y - 5;
  return std::clamp(c / 16, 0, 5);
}

}  // namespace report
