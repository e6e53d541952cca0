// The designer's registrations at start-up and the palette's and band menu's rules.
#include "report/designer/vdxDesgnEditors.h"

#include <algorithm>
#include <cmath>

#include "report/designer/vdxReportPropEditors.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxDsgnIntf.h"

namespace report {

namespace {

constexpr double vd01cm = PixelsPerMillimetre;
constexpr double vd01in = 9.6;

struct TPaletteObject {
  TClass (*Class)();
  int ImageIndex;
  int Variant;
  const char* Category;
  const char* HintKey;
  int Kinds;
};

constexpr TPaletteObject PlainObjects[] = {
    {&TvdxMemoView::StaticClass, 2, 0, "", "", ObjectKindDataSet | ObjectKindReport},
    {&TvdxPictureView::StaticClass, 3, 0, "", "", 0},
    {&TvdxSubreport::StaticClass, 4, 0, "", "", ObjectKindReport | ObjectKindDotMatrix},
    {&TvdxSysMemoView::StaticClass, 32, 0, "", "", 0},
};

constexpr TPaletteObject DrawObjects[] = {
    {&TvdxLineView::StaticClass, 5, 0, "Draw", "", ObjectKindDataSet | ObjectKindReport},
    {&TvdxLineView::StaticClass, 7, 1, "Draw", "obDiagLine", 0},
    {&TvdxLineView::StaticClass, 63, 2, "Draw", "obDiagLine", 0},
    {&TvdxLineView::StaticClass, 64, 3, "Draw", "obDiagLine", 0},
    {&TvdxLineView::StaticClass, 65, 4, "Draw", "obDiagLine", 0},
    {&TvdxShapeView::StaticClass, 8, 0, "Draw", "obRect", 0},
    {&TvdxShapeView::StaticClass, 9, 1, "Draw", "obRoundRect", 0},
    {&TvdxShapeView::StaticClass, 10, 2, "Draw", "obEllipse", 0},
    {&TvdxShapeView::StaticClass, 11, 3, "Draw", "obTrian", 0},
    {&TvdxShapeView::StaticClass, 31, 4, "Draw", "obDiamond", 0},
};

// Categories have no class to recognise a repeat by.
bool EditorsRegistered = false;

void RegisterObjects(TvdxObjectCollection& registry, const auto& objects) {
  for (const TPaletteObject& object : objects)
    registry.RegisterObject(object.Class(), nullptr, object.Kinds, object.ImageIndex,
                            object.Variant, object.Category, object.HintKey);
}

// Bands a page holds one of at most, by their menu tags.
constexpr int SingleBandTags[] = {0, 1, 2, 3, 15, 16};

bool IsHorizontalBand(const TvdxComponent* object) {
  const auto* band = dynamic_cast<const TvdxBand*>(object);
  return band && !band->Vertical;
}

}  // namespace

void RegisterDesignerEditors() {
  if (EditorsRegistered) return;
  EditorsRegistered = true;
  TvdxObjectCollection& registry = ObjectRegistry();
  RegisterObjects(registry, PlainObjects);
  registry.RegisterCategory("Draw", nullptr, "obCatDraw", 6);
  registry.RegisterCategory("Other", nullptr, "obCatOther", 66);
  RegisterObjects(registry, DrawObjects);
  RegisterReportPropertyEditors();
}

void UnregisterDesignerEditors() {
  if (!EditorsRegistered) return;
  EditorsRegistered = false;
  TvdxObjectCollection& registry = ObjectRegistry();
  for (const TPaletteObject& object : PlainObjects) registry.Unregister(object.Class());
  for (const TPaletteObject& object : DrawObjects) registry.Unregister(object.Class());
  // The categories have no class: this library is the only one that registers any.
  registry.Unregister(nullptr);
}

int PaletteEntryKinds(const TvdxObjectCollection& registry, int index) {
  const TvdxObjectItem& item = registry.GetItems(index);
  if (item.ClassRef) return item.Kind;
  for (int i = 0; i < registry.Count(); ++i) {
    const TvdxObjectItem& object = registry.GetItems(i);
    if (object.ClassRef && object.CategoryName == item.CategoryName) return object.Kind;
  }
  return 0;
}

bool PaletteButtonShown(int pageKind, int entryKinds, bool tool) {
  if (pageKind == 0) return false;
  const bool toolsShown = pageKind == ObjectKindReport || pageKind == ObjectKindDotMatrix;
  return (tool && toolsShown) || (entryKinds & pageKind) != 0;
}

std::vector<int> PaletteEntries(const TvdxObjectCollection& registry) {
  std::vector<int> objects, categories;
  for (int i = 0; i < registry.Count(); ++i) {
    const TvdxObjectItem& item = registry.GetItems(i);
    if (item.ClassRef && item.CategoryName.empty())
      objects.push_back(i);
    else if (!item.ClassRef && !CategoryEntries(registry, item.CategoryName, false).empty())
      categories.push_back(i);
  }
  objects.insert(objects.end(), categories.begin(), categories.end());
  return objects;
}

std::vector<int> CategoryEntries(const TvdxObjectCollection& registry, const std::string& category,
                                 bool dotMatrix) {
  std::vector<int> entries;
  for (int i = 0; i < registry.Count(); ++i) {
    const TvdxObjectItem& item = registry.GetItems(i);
    if (!item.ClassRef || item.CategoryName != category) continue;
    const std::string& name = item.ClassRef->ClassName();
    if (dotMatrix && name != "TvdxCrossView" && name != "TvdxDBCrossView" &&
        !item.ClassRef->InheritsFrom(TvdxDialogComponent::StaticClass()))
      continue;
    entries.push_back(i);
  }
  return entries;
}

TClass BandClassOfTag(int tag) { return BandKindClasses().at(size_t(tag % 100)); }

bool BandTagVertical(int tag) { return tag >= 100; }

bool BandMenuItemEnabled(int tag, const TvdxComponent& page) {
  if (std::find(std::begin(SingleBandTags), std::end(SingleBandTags), tag) ==
      std::end(SingleBandTags))
    return true;
  const TClass bandClass = BandClassOfTag(tag);
  return std::none_of(
      page.Objects().begin(), page.Objects().end(),
      [bandClass](const TvdxComponent* object) { return object->ClassType() == bandClass; });
}

double NewBandTop(const TvdxComponent& page, bool freePlacement, double captionHeight,
                  double gridY) {
  if (!freePlacement) return 10000;
  double bottom = 0;
  for (const TvdxComponent* object : page.Objects())
    if (IsHorizontalBand(object)) bottom = std::max(bottom, object->Top() + object->Height());
  const double top = std::round((bottom + captionHeight + 4) / gridY) * gridY;
  return std::round(top * 1e8) / 1e8;
}

TvdxBand* GroupedDataBand(const TvdxComponent& page, const TvdxComponent* selected) {
  TvdxBand* topmost = nullptr;
  for (TvdxComponent* object : page.Objects()) {
    auto* band = ClassCast<TvdxDataBand>(object);
    if (!band || band->Vertical) continue;
    if (object == selected) return band;
    if (!topmost || band->Top() < topmost->Top()) topmost = band;
  }
  return topmost;
}

double NewBandSize(TvdxRulerUnits units) {
  switch (units) {
    case ruCM:
      return 6 * vd01cm;
    case ruInches:
      return 3 * vd01in;
    case ruPixels:
      return 20;
    case ruChars:
      return vd1CharY;
  }
  return 20;
}

}  // namespace report
