#include "report/designer/vdxDesgnWorkspace.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"

namespace report {

namespace {

enum class TBandSection { Top, Middle, Bottom };

struct TPlacedBand {
  TvdxBand* Band;
  TBandSection Section;
};

// Templates from users' folders may hold any Top; keys beyond this are all "last".
constexpr double MaxSortKey = 1e12;

double SortKey(const TvdxBand* band, bool titleBeforeHeader) {
  if (ClassCast<const TvdxPageHeader>(band)) return titleBeforeHeader ? 0.01 : 0;
  if (ClassCast<const TvdxReportTitle>(band)) return titleBeforeHeader ? 0 : 0.01;
  if (ClassCast<const TvdxColumnHeader>(band)) return 0.02;
  if (ClassCast<const TvdxColumnFooter>(band)) return 99999;
  if (ClassCast<const TvdxReportSummary>(band)) return 100000;
  if (ClassCast<const TvdxPageFooter>(band)) return 100001;
  const double key = std::fabs(band->Top());
  return std::isfinite(key) ? std::min(key, MaxSortKey) : MaxSortKey;
}

TBandSection SectionOf(const TvdxBand* band) {
  if (ClassCast<const TvdxPageHeader>(band) || ClassCast<const TvdxReportTitle>(band) ||
      ClassCast<const TvdxColumnHeader>(band))
    return TBandSection::Top;
  if (ClassCast<const TvdxPageFooter>(band) || ClassCast<const TvdxReportSummary>(band) ||
      ClassCast<const TvdxColumnFooter>(band))
    return TBandSection::Bottom;
  return TBandSection::Middle;
}

double SectionGap(uint8_t gridType) {
  switch (gridType) {
    case 0:
      return 40;
    case 1:
      return 37.7953;
    case 2:
      return 96 * 0.4;
    case 4:
      return 17;
    default:
      return 0;
  }
}

bool TitleBeforeHeader(const TvdxPage* page) {
  const auto* reportPage = ClassCast<const TvdxReportPage>(page);
  return reportPage && reportPage->TitleBeforeHeader;
}

std::vector<TvdxBand*> HorizontalBands(const std::vector<TvdxComponent*>& objects) {
  std::vector<TvdxBand*> bands;
  for (TvdxComponent* object : objects)
    if (auto* band = ClassCast<TvdxBand>(object); band && !band->Vertical) bands.push_back(band);
  return bands;
}

// Keys compare to two decimals; of two equal keys the band later in the list goes first.
std::vector<TvdxBand*> SortedByKey(std::vector<TvdxBand*> bands, bool titleBeforeHeader) {
  std::reverse(bands.begin(), bands.end());
  std::stable_sort(bands.begin(), bands.end(), [&](const TvdxBand* a, const TvdxBand* b) {
    return std::llround(SortKey(a, titleBeforeHeader) * 100) <
           std::llround(SortKey(b, titleBeforeHeader) * 100);
  });
  return bands;
}

// Every chain of children follows its head band and shares its section. A band that is some
// listed band's child is no head; bands left over form cycles and are cut where a chain meets
// a band already placed.
std::vector<TPlacedBand> OrderWithChildren(const std::vector<TvdxBand*>& sorted) {
  const std::unordered_set<const TvdxBand*> listed(sorted.begin(), sorted.end());
  std::unordered_set<const TvdxBand*> children;
  for (const TvdxBand* band : sorted)
    if (band->Child() && listed.contains(band->Child())) children.insert(band->Child());
  std::vector<TPlacedBand> order;
  std::unordered_set<const TvdxBand*> placed;
  auto placeChain = [&](TvdxBand* head) {
    const TBandSection section = SectionOf(head);
    for (TvdxBand* band = head; band && listed.contains(band) && !placed.contains(band);
         band = band->Child()) {
      placed.insert(band);
      order.push_back({band, section});
    }
  };
  for (TvdxBand* band : sorted)
    if (!children.contains(band)) placeChain(band);
  for (TvdxBand* band : sorted) placeChain(band);
  return order;
}

double SnapToGrid(double value, double grid) {
  if (!(grid > 0) || !std::isfinite(grid)) return value;
  return std::nearbyint(value / grid) * grid;
}

void Stack(const std::vector<TPlacedBand>& order, const TvdxBandStacking& stacking) {
  const double gap = SectionGap(stacking.GridType);
  for (size_t i = 0; i < order.size(); ++i) {
    TvdxBand* band = order[i].Band;
    if (band->Restrictions.Contains(rfDontMove)) continue;
    if (i == 0) {
      band->SetTop(RoundTo8Decimals(stacking.BandCaptionHeight));
      continue;
    }
    const TvdxBand* prev = order[i - 1].Band;
    const TBandSection prevSection = order[i - 1].Section;
    const TBandSection section = order[i].Section;
    const bool leavesTop = prevSection == TBandSection::Top && section != TBandSection::Top;
    const bool entersBottom =
        section == TBandSection::Bottom && prevSection != TBandSection::Bottom;
    const double below =
        prev->Top() + prev->Height() + stacking.BandCaptionHeight + stacking.BandsGap;
    band->SetTop(RoundTo8Decimals(SnapToGrid(below, stacking.GridY) +
                                  (leavesTop || entersBottom ? gap : 0)));
  }
}

// Moves object under parent at the absolute top given, whatever its restrictions say.
void Reparent(TvdxComponent* object, TvdxComponent* parent, double top) {
  const TvdxRestrictions saved = object->Restrictions;
  object->Restrictions = {};
  object->SetTop(top);
  object->SetParent(parent);
  object->Restrictions = saved;
}

// Moves the objects under parent at the absolute tops given, their order there as given, as
// Reparent one by one would. A list leaves an object from its back, so those moving leave each
// old list last first, and then join parent, which keeps those already under it where they are:
// thus a band of many objects does not search and shift its list again for each.
void ReparentAll(const std::vector<std::pair<TvdxComponent*, double>>& moves,
                 TvdxComponent* parent) {
  std::unordered_map<const TvdxComponent*, size_t> places;
  std::unordered_set<const TvdxComponent*> lists;
  for (const auto& [object, top] : moves)
    if (object->Parent() != parent && lists.insert(object->Parent()).second) {
      const std::vector<TvdxComponent*>& siblings = object->Parent()->Objects();
      for (size_t i = 0; i < siblings.size(); ++i) places[siblings[i]] = i;
    }
  std::vector<std::pair<size_t, TvdxComponent*>> leaving;
  for (const auto& [object, top] : moves)
    if (object->Parent() != parent) leaving.emplace_back(places.at(object), object);
  std::sort(leaving.begin(), leaving.end(),
            [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [place, object] : leaving) object->SetParent(nullptr);
  for (const auto& [object, top] : moves) Reparent(object, parent, top);
}

void ReleaseChildren(TvdxBand* band) {
  std::vector<std::pair<TvdxComponent*, double>> moves;
  for (TvdxComponent* child : band->Objects()) moves.emplace_back(child, child->AbsTop());
  ReparentAll(moves, band->Parent());
}

// Views inside a container view stay there: only the page's and the bands' own views move.
bool OnPageOrBand(const TvdxComponent* view) {
  const TvdxComponent* parent = view->Parent();
  return ClassCast<const TvdxPage>(parent) || ClassCast<const TvdxBand>(parent);
}

void Adopt(TvdxBand* band, const std::vector<TvdxComponent*>& objects) {
  const double top = band->Top();
  const double bottom = top + band->Height();
  std::vector<std::pair<TvdxComponent*, double>> moves;
  for (TvdxComponent* object : objects) {
    if (!ClassCast<TvdxView>(object) || !OnPageOrBand(object)) continue;
    const double absTop = object->AbsTop();
    if (absTop >= top - 0.0001 && absTop < bottom + 0.0001)
      moves.emplace_back(object, absTop - top);
  }
  ReparentAll(moves, band);
}

void BandsFirst(std::vector<TvdxComponent*>& objects) {
  std::stable_partition(objects.begin(), objects.end(), [](const TvdxComponent* object) {
    return ClassCast<const TvdxBand>(object);
  });
}

}  // namespace

double RoundTo8Decimals(double value) { return std::round(value * 1e8) / 1e8; }

int ScreenPixels(double pagePixels, double scale) {
  constexpr double Farthest = 1e7;
  constexpr double LargestScale = 100;
  if (std::isnan(pagePixels)) pagePixels = 0;
  if (std::isnan(scale)) scale = 1;
  const double screen =
      std::clamp(pagePixels, -Farthest, Farthest) * std::clamp(scale, -LargestScale, LargestScale);
  return int(std::lround(screen));
}

double BandCaptionHeightFor(uint8_t gridType, bool showBandCaptions) {
  if (!showBandCaptions) return 0;
  switch (gridType) {
    case 1:
      return 5 * 3.77953;
    case 2:
      return 2 * 9.6;
    case 4:
      return 17;
    default:
      return 16;
  }
}

void AdjustBands(TvdxPage* page, std::vector<TvdxComponent*>& objects,
                 const TvdxBandStacking& stacking, bool reAdopt) {
  const std::vector<TPlacedBand> order =
      OrderWithChildren(SortedByKey(HorizontalBands(objects), TitleBeforeHeader(page)));
  if (!stacking.FreeBandsPlacement) Stack(order, stacking);
  for (TvdxComponent* object : objects) {
    auto* band = ClassCast<TvdxBand>(object);
    if (!band || band->Vertical) continue;
    ReleaseChildren(band);
    if (reAdopt) Adopt(band, objects);
  }
  BandsFirst(objects);
}

double TopOffCaptionStrip(const std::vector<TvdxComponent*>& objects, double top,
                          double bandCaptionHeight) {
  for (const TvdxComponent* object : objects) {
    const auto* band = ClassCast<const TvdxBand>(object);
    if (band && !band->Vertical && top >= band->Top() - bandCaptionHeight && top < band->Top())
      return band->Top();
  }
  return top;
}

double PasteDropShift(const std::vector<TvdxComponent*>& objects,
                      const std::vector<TvdxComponent*>& selection, double mouseY) {
  if (selection.empty()) return 0;
  double top = selection.front()->AbsTop();
  for (const TvdxComponent* object : selection) top = std::min(top, object->AbsTop());
  for (const TvdxComponent* object : objects) {
    const auto* band = ClassCast<const TvdxBand>(object);
    if (!band || band->Vertical ||
        std::find(selection.begin(), selection.end(), object) != selection.end())
      continue;
    if (mouseY >= band->Top() && mouseY < band->Top() + band->Height() && top < band->Top())
      return band->Top() - top;
  }
  return 0;
}

void GrowBandToFit(TvdxBand& band) {
  double maxBottom = 0;
  double topmostEdge = 0;
  for (const TvdxComponent* child : band.Objects()) {
    const auto* view = ClassCast<const TvdxView>(child);
    if (view && (view->Align == baBottom || view->Align == baClient)) continue;
    maxBottom = std::max(maxBottom, child->Top() + child->Height());
    topmostEdge = std::min(topmostEdge, child->Top());
  }
  if (maxBottom - topmostEdge > band.Height()) band.SetHeight(maxBottom - topmostEdge);
  if (topmostEdge < 0) {
    const std::vector<TvdxComponent*> children = band.Objects();
    for (TvdxComponent* child : children) child->SetTop(child->Top() - topmostEdge);
  }
}

bool ObjectHit(const TvdxComponent& object, double px, double py, double bandCaptionHeight) {
  double left = object.AbsLeft();
  double top = object.AbsTop();
  double right = left + object.Width();
  double bottom = top + object.Height();
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  const auto* line = ClassCast<const TvdxLineView>(&object);
  if (line && line->Diagonal && object.Width() != 0 && object.Height() != 0) {
    if (px < left - 5 || px > right + 5 || py < top - 5 || py > bottom + 5) return false;
    const double slope = object.Height() / object.Width();
    const double off = slope * (px - object.AbsLeft()) - (py - object.AbsTop());
    return std::fabs(off) * std::cos(std::atan(slope)) < 5;
  }
  if (object.Width() == 0) {
    left -= 4;
    right += 4;
  } else if (object.Height() == 0) {
    top -= 4;
    bottom += 4;
  }
  if (const auto* band = ClassCast<const TvdxBand>(&object)) {
    if (band->Vertical)
      left -= bandCaptionHeight;
    else
      top -= bandCaptionHeight;
  }
  return px >= left && px <= right && py >= top && py <= bottom;
}

TvdxFloatPoint HandlePoint(const TvdxComponent& object, uint8_t handle) {
  const double l = object.AbsLeft();
  const double t = object.AbsTop();
  const double w = object.Width();
  const double h = object.Height();
  switch (handle) {
    case 2:
    case 10:
      return {l + w, t + h};
    case 3:
      return {l + w, t};
    case 4:
      return {l, t + h};
    case 5:
      return {l + w, t + h / 2};
    case 6:
      return {l, t + h / 2};
    case 7:
      return {l + w / 2, t};
    case 8:
      return {l + w / 2, t + h};
    default:
      return {l, t};
  }
}

bool HandleHit(double hx, double hy, double px, double py) {
  return hx - 2 <= px && px <= hx + 3 && hy - 2 <= py && py <= hy + 3;
}

}  // namespace report
