// Prepared objects are stored as differences from source objects, copies of the template's
// objects that the store owns: the template changes while the report runs, and the copies are
// what a page is rebuilt from long after the run. Template objects are linked to their copies
// only while a run lasts, and a template object freed during the run drops its link at once.
#include "report/engine/vdxPreviewPages.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXMLSerializer.h"

namespace {

constexpr std::string_view PreviewPagesElement = "previewpages";
constexpr std::string_view AnchorsElement = "anchors";
constexpr std::string_view LogicalPagesElement = "logicalpagenumbers";
constexpr std::string_view CuttedElement = "cutted";
constexpr std::string_view OutlineRoot = "outline";
constexpr int64_t BytesPerElement = 64;

bool IsWholePageTag(std::string_view tag) {
  return SameText(tag, "TvdxReportPage") || SameText(tag, "TvdxDMPPage");
}

double FloatProp(const TvdxXMLItem& item, std::string_view name, double fallback) {
  const std::string value = item.Prop(name);
  return value.empty() ? fallback : StrToFloatLoose(value);
}

int IntAttr(const TvdxXMLItem& item, std::string_view name) {
  return StrToIntDef(item.Prop(name), 0);
}

// Attribute texts of the model begin with a blank; elements keep theirs without it.
std::string WithoutLeadingBlank(std::string text) {
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// The source page a "pageN" element was made from; -1 for any other tag.
int SourceIndexOfTag(std::string_view tag) {
  if (tag.size() <= 4 || !SameText(tag.substr(0, 4), "page")) return -1;
  return StrToIntDef(tag.substr(4), -1);
}

[[noreturn]] void RaiseDamagedPage(int index) {
  throw Exception(Format("%s (page %d)", {xmltext::InvalidFileFormat, index + 1}));
}

// Pictures travel through the picture cache, never inside a source object: while a view is
// copied it is written with its ImageIndex instead of its picture.
class TPictureLeftOut {
public:
  explicit TPictureLeftOut(TvdxComponent& obj) : FView(dynamic_cast<TvdxPictureView*>(&obj)) {
    SetPictureStored(false);
  }
  ~TPictureLeftOut() { SetPictureStored(true); }
  TPictureLeftOut(const TPictureLeftOut&) = delete;
  TPictureLeftOut& operator=(const TPictureLeftOut&) = delete;

private:
  void SetPictureStored(bool value) {
    if (!FView) return;
    FView->PictureStored = value;
    FView->ImageIndexStored = !value;
  }
  TvdxPictureView* FView;
};

void AssignWithoutPicture(TvdxComponent& copy, TvdxComponent& source) {
  const TPictureLeftOut leftOut(source);
  copy.Assign(&source);
}

template <class T>
T* NewObject(TClass cls, TComponent* owner) {
  std::unique_ptr<TPersistent> made(cls->Create(owner));
  T* object = dynamic_cast<T*>(made.get());
  if (!object) throw EClassNotFound(Format("Class %s not found", {cls->ClassName()}));
  made.release();
  return object;
}

}  // namespace

// Hears of template objects freed during a run, so that no link outlives its object.
class TvdxPreviewPages::TTemplateLinks : public TComponent {
public:
  explicit TTemplateLinks(TvdxPreviewPages& pages) : TComponent(nullptr), FPages(pages) {}
  ~TTemplateLinks() override { Clear(); }

  void Link(TvdxComponent* templateObject, TvdxComponent* source) {
    const auto [it, added] = FLinks.insert_or_assign(templateObject, source);
    if (added) templateObject->FreeNotification(this);
  }
  TvdxComponent* SourceOf(const TvdxComponent* templateObject) const {
    const auto it = FLinks.find(templateObject);
    return it == FLinks.end() ? nullptr : it->second;
  }
  void Clear() {
    for (auto& [templateObject, source] : FLinks) {
      const_cast<TComponent*>(templateObject)->RemoveFreeNotification(this);
      FPages.FSourceObjects[source].Template = nullptr;
    }
    FLinks.clear();
  }

protected:
  void Notification(TComponent* component, TOperation operation) override {
    TComponent::Notification(component, operation);
    if (operation != opRemove) return;
    // The component is past its own destructors here: only its address is still good.
    const auto it = FLinks.find(component);
    if (it == FLinks.end()) return;
    FPages.FSourceObjects[it->second].Template = nullptr;
    FLinks.erase(it);
  }

private:
  TvdxPreviewPages& FPages;
  std::unordered_map<const TComponent*, TvdxComponent*> FLinks;
};

TvdxPreviewPages::TvdxPreviewPages(TvdxReport* report)
    : TvdxCustomPreviewPages(report),
      OutlineTree(new TvdxOutline(this, PageDocument.RootItem())),
      FTemplateLinks(std::make_unique<TTemplateLinks>(*this)) {
  Outline.reset(OutlineTree);
  PageDocument.RootItem().TagName = "preparedreport";
}

TvdxPreviewPages::~TvdxPreviewPages() = default;

TvdxXMLItem& TvdxPreviewPages::PagesElement() { return RootElement(PreviewPagesElement); }

bool TvdxPreviewPages::EngineRunning() const { return Engine && Engine->Running; }

bool TvdxPreviewPages::InFinalPassOfDoublePass() const {
  return Engine && Engine->FinalPass && Report && Report->EngineOptions()->DoublePass;
}

TvdxXMLItem& TvdxPreviewPages::LoadedPage(int index) {
  TvdxXMLItem& element = PagesElement().Items(index);
  PageDocument.SwapInItem(element);
  return element;
}

TvdxXMLItem& TvdxPreviewPages::CurrentPageElement() { return LoadedPage(CurrentPageIndex); }

int TvdxPreviewPages::GetPageCount() { return PagesElement().Count(); }

void TvdxPreviewPages::ClearPageCache() { FPageCache.clear(); }

void TvdxPreviewPages::ClearTemplateLinks() { FTemplateLinks->Clear(); }

void TvdxPreviewPages::Clear() {
  ClearPageCache();
  ClearTemplateLinks();
  FSourceObjects.clear();
  FSourcePages.clear();
  OutlineTree->CurrentItem = nullptr;
  PageDocument.ClearDocument();
  NameDictionary.Clear();
  PictureStore.Clear();
  CurrentPageIndex = -1;
  PassStartPage = -1;
  UnsavedSize = 0;
  AppendedLastY = 0;
}

void TvdxPreviewPages::Initialize() {
  if (!Report) return;
  PictureStore.SetUseFiles(Report->PreviewOptions()->PictureCacheInFile);
  PictureStore.SetTempFolder(Report->EngineOptions()->TempDir);
  PageDocument.TempFolder = Report->EngineOptions()->TempDir;
}

void TvdxPreviewPages::Finish() {
  AppendedLastY = 0;
  ClearPageCache();
  ClearTemplateLinks();
  for (TSourcePage& page : FSourcePages) page.Template = nullptr;
}

// ---- source pages and objects

const TvdxPreviewPages::TSourceObject* TvdxPreviewPages::SourceInfo(
    const TvdxComponent* sourceObject) const {
  const auto it = FSourceObjects.find(sourceObject);
  return it == FSourceObjects.end() ? nullptr : &it->second;
}

TvdxComponent* TvdxPreviewPages::SourceOf(const TvdxComponent* templateObject) const {
  return FTemplateLinks->SourceOf(templateObject);
}

TvdxComponent* TvdxPreviewPages::TemplateOf(const TvdxComponent* sourceObject) const {
  const TSourceObject* info = SourceInfo(sourceObject);
  return info ? info->Template : nullptr;
}

std::string TvdxPreviewPages::AliasOf(const TvdxComponent* obj) const {
  if (const TSourceObject* info = SourceInfo(obj)) return info->Alias;
  if (const TSourceObject* info = SourceInfo(SourceOf(obj))) return info->Alias;
  return {};
}

void TvdxPreviewPages::AddTemplatePage(TvdxPage* page) {
  std::unique_ptr<TvdxPage> copy(NewObject<TvdxPage>(page->ClassType(), nullptr));
  copy->Assign(page);
  copy->SetName(page->Name());
  FSourcePages.push_back({std::move(copy), page});
  const int pageIndex = int(FSourcePages.size()) - 1;
  for (TvdxComponent* child : page->Objects())
    CopyTemplateObject(child, FSourcePages.back().Page.get(), pageIndex);
}

void TvdxPreviewPages::CopyTemplateObject(TvdxComponent* obj, TvdxComponent* copyParent,
                                          int pageIndex) {
  if (!obj->KeptInPreparedPages) {
    obj->SkippedOnSourcePage();
    for (TvdxComponent* child : obj->AllObjects()) child->SkippedOnSourcePage();
    return;
  }
  auto* copy = NewObject<TvdxComponent>(obj->ClassType(), copyParent);
  AssignWithoutPicture(*copy, *obj);
  copy->SetName(obj->Name());
  RegisterSource(obj, copy, pageIndex);
  for (TvdxComponent* child : obj->Objects()) CopyTemplateObject(child, copy, pageIndex);
}

void TvdxPreviewPages::RegisterSource(TvdxComponent* obj, TvdxComponent* copy, int pageIndex) {
  std::string prefix = "b";
  if (!dynamic_cast<TvdxBand*>(copy)) prefix = LowerCase(copy->BaseName().substr(0, 1));
  const std::string sourceName = "Page" + IntToStr(pageIndex) + "." + copy->Name();
  TSourceObject info;
  info.Alias = NameDictionary.AddUnique(prefix, sourceName, copy);
  if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(copy)) {
    memo->SetDataSet(nullptr);
    memo->DataField.clear();
  }
  if (copy->StoredWhole) {
    info.OneLine = copy->ClassName();
  } else {
    TvdxXMLSerializer serializer(nullptr);
    info.OneLine = serializer.WriteComponentText(copy);
  }
  info.Template = obj;
  FSourceObjects[copy] = std::move(info);
  FTemplateLinks->Link(obj, copy);
}

void TvdxPreviewPages::AddTemplateObject(TvdxComponent* obj) {
  if (FSourcePages.empty()) return;
  TvdxPage* page = FSourcePages.back().Page.get();
  auto* copy = NewObject<TvdxComponent>(obj->ClassType(), page);
  AssignWithoutPicture(*copy, *obj);
  copy->CreateUniqueName();
  RegisterSource(obj, copy, int(FSourcePages.size()) - 1);
}

int TvdxPreviewPages::SourcePageIndexOf(const TvdxPage* templatePage) const {
  for (size_t i = 0; i < FSourcePages.size(); i++)
    if (templatePage && FSourcePages[i].Template == templatePage) return int(i);
  return -1;
}

TvdxComponent* TvdxPreviewPages::SourceOfElement(const TvdxXMLItem& element) const {
  return dynamic_cast<TvdxComponent*>(NameDictionary.GetObject(element.TagName));
}

// ---- writing pages

void TvdxPreviewPages::AddPage(TvdxReportPage* page) {
  TvdxXMLItem& pages = PagesElement();
  CurrentPageIndex++;
  if (CurrentPageIndex < pages.Count() && !AddMode) return;
  TvdxXMLItem& element = pages.Add();
  element.TagName = "page" + IntToStr(SourcePageIndexOf(page));
  // The first two pages stay in memory: the engine goes back to them for totals and keeps.
  element.CanUnload = pages.Count() > 2;
  AddMode = false;
  CurrentPageIndex = pages.Count() - 1;
  NextLogicalPage();
  UnloadEarlierPages();
}

void TvdxPreviewPages::UnloadEarlierPages() {
  if (!Report || !Report->EngineOptions()->UseFileCache) return;
  if (UnsavedSize <= int64_t(Report->EngineOptions()->MaxMemSize) * 1048576) return;
  TvdxXMLItem& pages = PagesElement();
  for (int i = pages.Count() - 2; i >= 0; i--) {
    TvdxXMLItem& element = pages.Items(i);
    if (!element.IsLoaded()) break;
    PageDocument.SwapOutItem(element);
  }
  UnsavedSize = 0;
}

void TvdxPreviewPages::AddObject(TvdxComponent* obj) {
  TvdxXMLItem& page = CurrentPageElement();
  AddObjectTo(page, obj, IsWholePageTag(page.TagName));
}

void TvdxPreviewPages::AddObjectTo(TvdxXMLItem& parent, TvdxComponent* obj, bool pageIsFull) {
  if (!obj->Visible() || !obj->KeptInPreparedPages) return;
  TvdxXMLItem& element = parent.Add();
  TvdxComponent* source = SourceOf(obj);
  if (!source || pageIsFull) {
    element.TagName = obj->ClassName();
    element.AttrText = WithoutLeadingBlank(obj->FullDiffAttributes(nullptr));
  } else {
    element.TagName = FSourceObjects[source].Alias;
    if (Report && Report->EngineOptions()->DoublePass && Engine && !Engine->FinalPass) {
      element.AttrText = WithoutLeadingBlank(obj->BaseDiffAttributes(source));
    } else if (obj->StoredWhole) {
      element.AttrText = WithoutLeadingBlank(obj->FullDiffAttributes(source));
    } else {
      // A picture is cached once per change; prepared objects keep its number.
      if (auto* picture = dynamic_cast<TvdxPictureView*>(obj); picture && picture->PictureChanged) {
        CachePicture(*picture);
        picture->PictureChanged = false;
      }
      element.AttrText = WithoutLeadingBlank(obj->DiffAttributes(source));
    }
  }
  UnsavedSize += int64_t(element.TagName.size() + element.AttrText.size()) + BytesPerElement;
  for (TvdxComponent* child : obj->Objects()) AddObjectTo(element, child, pageIsFull);
}

void TvdxPreviewPages::CachePicture(TvdxPictureView& view) { PictureStore.StorePicture(view); }

// ---- reading pages

TvdxPage* TvdxPreviewPages::GetPage(int index) {
  if (GetPageCount() == 0) return nullptr;
  if (!EngineRunning()) {
    const auto hit = std::find_if(FPageCache.begin(), FPageCache.end(),
                                  [&](const TCachedPage& p) { return p.Index == index; });
    if (hit != FPageCache.end()) {
      std::iter_swap(hit, FPageCache.begin());
      return FPageCache.front().Page.get();
    }
  }
  std::unique_ptr<TvdxPage> page = BuildPage(LoadedPage(index), index);
  FPageCache.insert(FPageCache.begin(), {index, std::move(page)});
  TvdxPage* result = FPageCache.front().Page.get();
  const int limit = Report ? Report->PreviewOptions()->PagesInCache : 50;
  if (FPageCache.size() > 1 && int(FPageCache.size()) > limit) {
    const int dropped = FPageCache.back().Index;
    FPageCache.pop_back();
    if (Report && Report->EngineOptions()->UseFileCache && dropped < GetPageCount())
      PageDocument.SwapOutItem(PagesElement().Items(dropped));
  }
  return result;
}

std::unique_ptr<TvdxPage> TvdxPreviewPages::BuildPage(TvdxXMLItem& element, int index) {
  if (IsWholePageTag(element.TagName)) {
    std::unique_ptr<TvdxPage> page(NewObject<TvdxPage>(FindClass(element.TagName), nullptr));
    TvdxXMLSerializer serializer(nullptr);
    serializer.ReadComponentTree(page.get(), &element);
    return page;
  }
  const int sourceIndex = SourceIndexOfTag(element.TagName);
  if (sourceIndex < 0 || sourceIndex >= SourcePageCount()) RaiseDamagedPage(index);
  const TvdxPage* source = SourcePage(sourceIndex);
  std::unique_ptr<TvdxPage> page(NewObject<TvdxPage>(source->ClassType(), nullptr));
  page->Assign(source);
  page->SetName(source->Name());
  TvdxXMLSerializer serializer(nullptr);
  BuildObjects(serializer, element, page.get(), index);
  page->AlignChildren();
  return page;
}

void TvdxPreviewPages::BuildObjects(TvdxXMLSerializer& serializer, const TvdxXMLItem& element,
                                    TvdxComponent* parent, int index) {
  for (int i = 0; i < element.Count(); i++) {
    const TvdxXMLItem& child = element.Items(i);
    const TvdxComponent* source = SourceOfElement(child);
    const TSourceObject* info = SourceInfo(source);
    TComponent* made = nullptr;
    if (info) {
      made = serializer.ReadComponentText(parent, info->OneLine + " " + child.AttrText, true);
    } else {
      TClass cls = GetClass(child.TagName);
      if (!cls || !cls->InheritsFrom(TvdxComponent::StaticClass())) RaiseDamagedPage(index);
      made = serializer.ReadComponentText(parent, child.TagName + " " + child.AttrText, true);
    }
    auto* object = dynamic_cast<TvdxComponent*>(made);
    if (!object) RaiseDamagedPage(index);
    if (source) object->SetName(source->Name());
    if (auto* picture = dynamic_cast<TvdxPictureView*>(object);
        picture && !picture->Picture()->Graphic())
      PictureStore.RestorePicture(*picture);
    BuildObjects(serializer, child, object, index);
  }
}

void TvdxPreviewPages::GetPageSize(int index, int& width, int& height) {
  width = 0;
  height = 0;
  if (index < 0 || index >= GetPageCount()) return;
  const TvdxXMLItem& element = PagesElement().Items(index);
  const TvdxPage* page = nullptr;
  if (IsWholePageTag(element.TagName)) {
    page = GetPage(index);
  } else {
    const int source = SourceIndexOfTag(element.TagName);
    if (source >= 0 && source < SourcePageCount()) page = SourcePage(source);
  }
  if (!page) return;
  width = int(std::lrint(page->Width()));
  height = int(std::lrint(page->Height()));
}

// ---- passes, cut and paste

void TvdxPreviewPages::StartPass() {
  PassStartPage = GetPageCount() - 1;
  if (PassStartPage >= 0) {
    PassStartObject = LoadedPage(PassStartPage).Count();
    PassStartOutline = RootElement(OutlineRoot).Count();
  }
  CloseLogicalPageGroup();
}

void TvdxPreviewPages::DropFirstPassPages() {
  ClearPageCache();
  TvdxXMLItem& root = PageDocument.RootItem();
  if (PassStartPage == -1) {
    for (int i = 0; i < root.Count(); i++) {
      TvdxXMLItem& child = root.Items(i);
      if (!SameText(child.TagName, AnchorsElement) && !SameText(child.TagName, LogicalPagesElement))
        child.ClearChildren();
    }
  } else {
    TvdxXMLItem& pages = PagesElement();
    TvdxXMLItem& last = LoadedPage(PassStartPage);
    while (last.Count() > PassStartObject) delete &last.Items(last.Count() - 1);
    while (pages.Count() > PassStartPage + 1) delete &pages.Items(pages.Count() - 1);
    TvdxXMLItem& outline = RootElement(OutlineRoot);
    while (outline.Count() > PassStartOutline) delete &outline.Items(outline.Count() - 1);
  }
  // The outline's current item may have been among what went.
  OutlineTree->LevelRoot();
  CloseLogicalPageGroup();
  CurrentPageIndex = PassStartPage;
  UnsavedSize = 0;
}

int TvdxPreviewPages::CutObjects(int index) {
  TvdxXMLItem& page = CurrentPageElement();
  TvdxXMLItem& cutted = RootElement(CuttedElement);
  while (index >= 0 && index < page.Count()) cutted.AdoptItem(&page.Items(index));
  return page.Count();
}

void TvdxPreviewPages::PasteObjects(double x, double y) {
  TvdxXMLItem& root = PageDocument.RootItem();
  const int at = root.IndexOfName(CuttedElement);
  if (at < 0) return;
  TvdxXMLItem* cutted = &root.Items(at);
  if (cutted->Count() > 0) {
    TvdxXMLItem& page = CurrentPageElement();
    const double dx = x - FloatProp(cutted->Items(0), "l", 0);
    const double dy = y - FloatProp(cutted->Items(0), "t", 0);
    while (cutted->Count() > 0) {
      TvdxXMLItem& element = cutted->Items(0);
      element.SetProp("l", FloatToStr(FloatProp(element, "l", 0) + dx));
      element.SetProp("t", FloatToStr(FloatProp(element, "t", 0) + dy));
      page.AdoptItem(&element);
    }
  }
  delete cutted;
}

int TvdxPreviewPages::CurrentPosition() { return CurrentPageElement().Count(); }

// ---- bands of the current page

bool TvdxPreviewPages::PageHasBand(const TvdxBand* band) {
  const bool pageFooter = dynamic_cast<const TvdxPageFooter*>(band);
  const bool columnFooter = dynamic_cast<const TvdxColumnFooter*>(band);
  const TvdxXMLItem& page = CurrentPageElement();
  for (int i = 0; i < page.Count(); i++) {
    const TvdxComponent* source = SourceOfElement(page.Items(i));
    if (!source) continue;
    if (TemplateOf(source) == band) return true;
    if (pageFooter && dynamic_cast<const TvdxPageFooter*>(source)) return true;
    if (columnFooter && dynamic_cast<const TvdxColumnFooter*>(source)) return true;
  }
  return false;
}

double TvdxPreviewPages::LowestBandBottom(double x) {
  const double bottom = LowestBandBottomOf(CurrentPageElement(), x);
  return bottom == 0 && AppendedLastY != 0 ? AppendedLastY : bottom;
}

double TvdxPreviewPages::LowestBandBottomOf(const TvdxXMLItem& page, double x) const {
  double lowest = 0;
  for (int i = 0; i < page.Count(); i++) {
    const TvdxXMLItem& element = page.Items(i);
    const auto* band = dynamic_cast<const TvdxBand*>(SourceOfElement(element));
    if (!band || dynamic_cast<const TvdxPageFooter*>(band) ||
        dynamic_cast<const TvdxOverlay*>(band))
      continue;
    const double left = FloatProp(element, "l", band->Left());
    const bool spansPage =
        dynamic_cast<const TvdxPageHeader*>(band) || dynamic_cast<const TvdxReportTitle*>(band);
    if (x == 0 || std::fabs(x - left) < 0.001 || spansPage)
      lowest = std::max(
          lowest, FloatProp(element, "t", band->Top()) + FloatProp(element, "h", band->Height()));
  }
  return lowest;
}

// ---- logical page numbers

void TvdxPreviewPages::NextLogicalPage() {
  if (InFinalPassOfDoublePass()) return;
  LogicalCounter++;
  TvdxXMLItem& element = RootElement(LogicalPagesElement).Add();
  element.TagName = "page";
  element.SetProp("n", IntToStr(LogicalCounter));
}

void TvdxPreviewPages::CloseLogicalPageGroup() {
  if (InFinalPassOfDoublePass()) return;
  TvdxXMLItem& numbers = RootElement(LogicalPagesElement);
  for (int i = std::min(CurrentPageIndex, numbers.Count() - 1); i > PassStartPage && i >= 0; i--) {
    TvdxXMLItem& element = numbers.Items(i);
    element.SetProp("t", IntToStr(LogicalCounter));
    if (element.Prop("n") == "1") break;
  }
  LogicalCounter = 0;
}

int TvdxPreviewPages::LogicalPageNumber() {
  TvdxXMLItem& numbers = RootElement(LogicalPagesElement);
  if (CurrentPageIndex >= 0 && CurrentPageIndex < numbers.Count())
    return IntAttr(numbers.Items(CurrentPageIndex), "n");
  return CurrentPageIndex - RunFirstPage + 1;
}

int TvdxPreviewPages::LogicalPageTotal() {
  TvdxXMLItem& numbers = RootElement(LogicalPagesElement);
  if (CurrentPageIndex >= 0 && CurrentPageIndex < numbers.Count())
    return IntAttr(numbers.Items(CurrentPageIndex), "t");
  return (Engine ? Engine->TotalPages : 0) - RunFirstPage;
}

// ---- anchors

void TvdxPreviewPages::AddAnchor(const std::string& text) {
  TvdxXMLItem& item = RootElement(AnchorsElement).Add();
  item.TagName = "item";
  item.SetProp("text", text);
  item.SetProp("page", IntToStr(CurrentPageIndex));
  item.SetProp("top", IntToStr(Engine ? std::lrint(Engine->CurY) : 0));
}

TvdxXMLItem* TvdxPreviewPages::FindAnchorItem(const std::string& text) {
  TvdxXMLItem& anchors = RootElement(AnchorsElement);
  for (int i = anchors.Count() - 1; i >= 0; i--)
    if (SameText(anchors.Items(i).Prop("text"), text)) return &anchors.Items(i);
  return nullptr;
}

int TvdxPreviewPages::GetAnchorPage(const std::string& text) {
  const TvdxXMLItem* item = FindAnchorItem(text);
  return item ? IntAttr(*item, "page") + 1 : 1;
}

int TvdxPreviewPages::LastAnchorIndex() { return RootElement(AnchorsElement).Count() - 1; }

void TvdxPreviewPages::OffsetAnchors(int index, int newTop, int pageStep) {
  TvdxXMLItem& anchors = RootElement(AnchorsElement);
  const int first = std::max(index + 1, 0);
  if (first >= anchors.Count()) return;
  const int offset = newTop - IntAttr(anchors.Items(first), "top");
  for (int i = first; i < anchors.Count(); i++) {
    TvdxXMLItem& item = anchors.Items(i);
    item.SetProp("page", IntToStr(IntAttr(item, "page") + pageStep));
    item.SetProp("top", IntToStr(IntAttr(item, "top") + offset));
  }
}

// ---- editing pages

void TvdxPreviewPages::InsertEmptyPage(int index) {
  TvdxXMLItem& pages = PagesElement();
  if (pages.Count() == 0) return;
  auto* element = new TvdxXMLItem;
  element->TagName = pages.Items(std::clamp(index, 0, pages.Count() - 1)).TagName;
  pages.InsertItemAt(index, element);
  ClearPageCache();
}

void TvdxPreviewPages::DeletePage(int index) {
  TvdxXMLItem& pages = PagesElement();
  if (pages.Count() < 2) return;
  delete &pages.Items(index);
  ClearPageCache();
}

void TvdxPreviewPages::ReplacePage(int index, TvdxPage* page) {
  TvdxXMLItem& element = LoadedPage(index);
  element.CanUnload = false;
  element.ClearChildren();
  element.AttrText.clear();
  TvdxXMLSerializer serializer(nullptr);
  serializer.WriteComponentTree(page, true, &element, false);
  ClearPageCache();
}

void TvdxPreviewPages::ResizePreparedPage(TvdxReportPage* page, double width, double height) {
  const int index = SourcePageIndexOf(page);
  if (index < 0) return;
  auto* source = dynamic_cast<TvdxReportPage*>(SourcePage(index));
  if (!source) return;
  const auto millimetres = [](double pixels) {
    return std::round(pixels / PixelsPerMillimetre * 100) / 100;
  };
  source->SetSizeAndDimensions(CustomPaperSize, millimetres(width), millimetres(height));
  ClearPageCache();
}

void TvdxPreviewPages::AppendReport(TvdxPreviewPages& other) {
  TvdxXMLItem& pages = PagesElement();
  const int offset = pages.Count();
  for (int i = 0; i < other.GetPageCount(); i++) {
    TvdxXMLItem& element = pages.Add();
    TvdxXMLSerializer serializer(nullptr);
    serializer.WriteComponentTree(other.GetPage(i), true, &element, false);
  }
  TvdxXMLItem& anchors = RootElement(AnchorsElement);
  const TvdxXMLItem& otherAnchors = other.RootElement(AnchorsElement);
  for (int i = 0; i < otherAnchors.Count(); i++) {
    TvdxXMLItem& item = anchors.Add();
    item.TagName = "item";
    item.SetProp("text", otherAnchors.Items(i).Prop("text"));
    item.SetProp("page", IntToStr(IntAttr(otherAnchors.Items(i), "page") + offset));
    item.SetProp("top", otherAnchors.Items(i).Prop("top"));
  }
  AppendOutline(other.RootElement(OutlineRoot), RootElement(OutlineRoot), offset);
  const int last = other.GetPageCount() - 1;
  AppendedLastY = last >= 0 ? other.LowestBandBottomOf(other.LoadedPage(last), 0) : 0;
  ClearPageCache();
}

void TvdxPreviewPages::AppendOutline(const TvdxXMLItem& from, TvdxXMLItem& to, int pageOffset) {
  for (int i = 0; i < from.Count(); i++) {
    const TvdxXMLItem& source = from.Items(i);
    TvdxXMLItem& item = to.Add();
    item.TagName = "item";
    item.SetProp("text", source.Prop("text"));
    item.SetProp("page", IntToStr(IntAttr(source, "page") + pageOffset));
    item.SetProp("top", source.Prop("top"));
    AppendOutline(source, item, pageOffset);
  }
}

bool TvdxPreviewPages::Print() { return false; }

bool TvdxPreviewPages::Export(TvdxCustomExportFilter*) { return false; }
