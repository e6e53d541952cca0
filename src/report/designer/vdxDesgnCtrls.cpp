// Snapshots are written with children and without default values, as a template file is, so that
// loading one rebuilds the object exactly. The reloading flag keeps a report snapshot from asking
// for the template's password again. The rulers' marks are worked out apart from their painting,
// so that their rules are checked without a window.
#include "report/designer/vdxDesgnCtrls.h"

#include <algorithm>

#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxZLib.h"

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

int TickLength(int n, TvdxRulerUnits units, TRulerPeriods periods, double step) {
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
  double pos = 0;
  for (int n = 0; pos < length; ++n, pos += step) {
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
