#include "report/engine/vdxBandOrder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/UiService.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxRes.h"

namespace {

// The band-kind numbers of headers, footers, data bands and group headers and footers.
constexpr int FirstLinkedKind = 4;
constexpr int LastLinkedKind = 13;

// A position in hundredths, as positions are told apart.
long long PositionKey(double position) { return std::llround(position * 100); }

struct TBox {
  double Left, Top, Right, Bottom;
};

bool OverlapsHorizontally(const TBox& a, const TBox& b) {
  return a.Left < b.Right - 0.0001 && a.Right > b.Left + 0.0001;
}

bool OverlapsVertically(const TBox& a, const TBox& b) {
  return a.Top < b.Bottom - 0.0001 && a.Bottom > b.Top + 0.0001;
}

}  // namespace

std::vector<TvdxBand*> SortBandsByPosition(const TvdxReportPage& page, bool vertical) {
  std::vector<TvdxBand*> bands;
  for (TvdxComponent* object : page.Objects())
    if (auto* band = dynamic_cast<TvdxBand*>(object);
        band && band->Vertical == vertical && band->BandKindIndex() >= FirstLinkedKind &&
        band->BandKindIndex() <= LastLinkedKind)
      bands.push_back(band);
  auto key = [vertical](const TvdxBand* band) {
    return PositionKey(vertical ? band->Left() : band->Top());
  };
  std::stable_sort(bands.begin(), bands.end(),
                   [&key](const TvdxBand* a, const TvdxBand* b) { return key(a) < key(b); });
  std::vector<TvdxBand*> sorted;
  for (TvdxBand* band : bands) {
    if (!sorted.empty() && key(sorted.back()) == key(band)) {
      UiService().MessageDlg(nullptr, page.Name(),
                             GlobalResources().Get("enBandPos") + " " + band->Name(), mtWarning,
                             TMsgDlgButtons{mbOK});
      continue;
    }
    sorted.push_back(band);
  }
  return sorted;
}

void BuildShiftLists(TvdxBand& band) {
  if (!band.MoveChildren.empty()) return;
  std::vector<TvdxReportComponent*> objects;
  for (TvdxComponent* object : band.Objects())
    if (auto* view = dynamic_cast<TvdxReportComponent*>(object)) {
      view->MoveChildren.clear();
      objects.push_back(view);
    }
  std::stable_sort(objects.begin(), objects.end(), [](const auto* a, const auto* b) {
    return PositionKey(a->Top()) < PositionKey(b->Top());
  });
  // The band itself heads the list as a strip just above its objects, so that it lists the
  // objects with nothing above them.
  std::vector<TvdxReportComponent*> list{&band};
  list.insert(list.end(), objects.begin(), objects.end());
  std::vector<TBox> rects{{band.AbsLeft(), band.AbsTop() - 2, band.AbsLeft() + band.Width(),
                            band.AbsTop() - 1}};
  for (const TvdxReportComponent* o : objects)
    rects.push_back({o->AbsLeft(), o->AbsTop(), o->AbsLeft() + o->Width(), o->AbsTop() + o->Height()});

  for (size_t i = 0; i < list.size(); ++i)
    for (size_t j = i + 1; j < list.size(); ++j) {
      const TBox& a = rects[i];
      const TBox& b = rects[j];
      if (OverlapsVertically(a, b) || a.Top >= b.Top || !OverlapsHorizontally(a, b)) continue;
      const TBox strip{std::max(a.Left, b.Left), 0, std::min(a.Right, b.Right), 0};
      bool between = false;
      for (size_t k = i + 1; k < j && !between; ++k)
        between = !OverlapsVertically(rects[k], a) && !OverlapsVertically(rects[k], b) &&
                  OverlapsHorizontally(rects[k], strip);
      if (!between) list[i]->MoveChildren.push_back(list[j]);
    }
}
