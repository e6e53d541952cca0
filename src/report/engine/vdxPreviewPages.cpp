// Prepared objects are stored as differences from source objects, copies of the template's
// objects that the store owns: the template changes while the report runs, and the copies are
// what a page is rebuilt from long after the run. Template objects are linked to their copies
// only while a run lasts, and a template object freed during the run drops its link at once.
// A prepared-report file is the store's document with the source pages, the dictionary and the
// pictures added; a file that does not hold together is refused whole when it is loaded.
#include "report/engine/vdxPreviewPages.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/RecordingCanvas.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtl/TextHash.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/ui/UiService.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxClass_Views.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxXMLSerializer.h"

namespace report {

namespace {

// Whether an export walk leaves an object of a rebuilt page as it was built, so that the next
// page may read it again: a band, whose size its page sets anew on every page; a line, shape or
// memo that no alignment moves; the walk sizes memos to their text, applies their highlight and
// expands their print macros.
bool WalkLeavesAsBuilt(const TvdxComponent& object) {
  if (ClassCast<TvdxBand>(&object)) return true;
  const TClass cls = object.ClassType();
  if (cls == TvdxLineView::StaticClass() || cls == TvdxShapeView::StaticClass())
    return static_cast<const TvdxView&>(object).Align == baNone;
  if (cls != TvdxMemoView::StaticClass()) return false;
  const auto& memo = static_cast<const TvdxMemoView&>(object);
  return memo.Align == baNone && !memo.AutoWidth && !memo.Highlight()->Active &&
         !(memo.AllowExpressions && memo.Memo()->Holds(u'['));
}

// An object read with longer page attributes (a memo's text of megabytes) is not kept for the next
// page: the copy of its attributes kept to compare would cost as much as the text, and reading
// such an object anew costs little beside reading its text.
constexpr size_t KeptAttributesLimit = 64 * 1024;

constexpr std::string_view PreparedReportRoot = "preparedreport";
constexpr std::string_view PreviewPagesElement = "previewpages";
constexpr std::string_view AnchorsElement = "anchors";
constexpr std::string_view LogicalPagesElement = "logicalpagenumbers";
constexpr std::string_view CuttedElement = "cutted";
constexpr std::string_view OutlineRoot = "outline";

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

// Attribute texts of the model begin with a blank; elements keep theirs without it, in a block
// of about the text's own size rather than the one it grew in, since thousands of them stay in
// memory. A text that grew in room made for it (a memo's, of megabytes) is not copied again.
std::string WithoutLeadingBlank(std::string text) {
  const size_t blank = !text.empty() && text[0] == ' ' ? 1 : 0;
  if (text.capacity() - text.size() > text.size() / 16) return std::string(text, blank);
  text.erase(0, blank);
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

// Objects stored whole carry all their attributes in every prepared element. Every page built
// reads the line again, so it is taken apart here once; a memo's text stays with the source
// object rather than a copy of it in the line, as a template's text may run to megabytes.
TvdxComponentLine OneLineOf(TvdxComponent* source) {
  if (source->StoredWhole) return TvdxXMLSerializer::ParseComponentText(source->ClassName());
  return TvdxXMLSerializer::ComponentLineOf(source);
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
  PageDocument.RootItem().TagName = PreparedReportRoot;
  // The pages come first among the root's children, which keep the order of their first use.
  PagesElement();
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
  PageDocument.RootItem().TagName = PreparedReportRoot;
  PagesElement();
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
  info.OneLine = OneLineOf(copy);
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
  // The dictionary holds the source copies only.
  return static_cast<TvdxComponent*>(NameDictionary.GetObject(element.TagName));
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
      if (auto* picture = ClassCast<TvdxPictureView>(obj); picture && picture->PictureChanged) {
        CachePicture(*picture);
        picture->PictureChanged = false;
      }
      element.AttrText = WithoutLeadingBlank(obj->DiffAttributes(source));
    }
  }
  UnsavedSize += element.OwnBytes();
  element.ReserveItems(obj->Objects().size());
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
  if (size_t(sourceIndex) < FExportedSourcePages.size()) {
    // The page's own attributes as Assign writes them, once per source page and export.
    std::unique_ptr<TMemoryStream>& kept = FExportedSourcePages[size_t(sourceIndex)];
    if (!kept) {
      kept = std::make_unique<TMemoryStream>();
      const_cast<TvdxPage*>(source)->SaveToStream(*kept, false, true, false);
    }
    kept->SetPosition(0);
    page->LoadFromStream(*kept);
  } else {
    page->Assign(source);
  }
  page->SetName(source->Name());
  if (FReuseObjects) {
    FBuiltObjects.clear();
    FBuiltPage = page.get();
  }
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
      made = ReuseObject(serializer, source, parent, child.AttrText);
      if (!made) made = serializer.ReadComponentLine(parent, info->OneLine, child.AttrText, true);
    } else {
      TClass cls = GetClass(child.TagName);
      if (!cls || !cls->InheritsFrom(TvdxComponent::StaticClass())) RaiseDamagedPage(index);
      made = serializer.ReadComponentText(parent, child.TagName + " " + child.AttrText, true);
    }
    auto* object = ClassCast<TvdxComponent>(made);
    if (!object) RaiseDamagedPage(index);
    if (source) object->SetName(source->Name());
    if (auto* picture = ClassCast<TvdxPictureView>(object);
        picture && !picture->Picture()->Graphic())
      PictureStore.RestorePicture(*picture);
    if (FReuseObjects && source && child.AttrText.size() <= KeptAttributesLimit &&
        WalkLeavesAsBuilt(*object))
      FBuiltObjects.push_back({object, source, child.AttrText});
    BuildObjects(serializer, child, object, index);
  }
}

TvdxComponent* TvdxPreviewPages::ReuseObject(TvdxXMLSerializer& serializer,
                                             const TvdxComponent* source, TvdxComponent* parent,
                                             const std::string& attributes) {
  const auto found = FKeptObjects.find(source);
  if (found == FKeptObjects.end() || found->second.empty()) return nullptr;
  TKeptObject kept = std::move(found->second.back());
  found->second.pop_back();
  // Attached first, as a new object is: a parent's font reaches it before its attributes.
  kept.Object->SetParent(parent);
  // One that does not fit leaves its parent again as it is freed.
  if (!serializer.ReadAttributesAgain(parent, kept.Object.get(), kept.Attributes, attributes, true))
    return nullptr;
  return kept.Object.release();
}

void TvdxPreviewPages::KeepObjects(const TvdxPage* page) {
  // What the page before left unused belongs to no page any more.
  for (auto& [source, kept] : FKeptObjects) kept.clear();
  if (page == FBuiltPage) {
    // From the last: each leaves its parent from the back of its list, and the children of a
    // band that are kept have left it before it; the others are freed, as the next page reads
    // its own.
    for (auto built = FBuiltObjects.rbegin(); built != FBuiltObjects.rend(); ++built) {
      TvdxComponent& object = *built->Object;
      while (!object.Objects().empty()) delete object.Objects().back();
      object.SetParent(nullptr);
      FKeptObjects[built->Source].push_back(
          {std::unique_ptr<TvdxComponent>(built->Object), std::move(built->Attributes)});
    }
  }
  FBuiltObjects.clear();
  FBuiltPage = nullptr;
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
  const bool pageFooter = ClassCast<TvdxPageFooter>(band);
  const bool columnFooter = ClassCast<TvdxColumnFooter>(band);
  const TvdxXMLItem& page = CurrentPageElement();
  for (int i = 0; i < page.Count(); i++) {
    const TvdxComponent* source = SourceOfElement(page.Items(i));
    if (!source) continue;
    if (TemplateOf(source) == band) return true;
    if (pageFooter && ClassCast<TvdxPageFooter>(source)) return true;
    if (columnFooter && ClassCast<TvdxColumnFooter>(source)) return true;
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
    const auto* band = ClassCast<TvdxBand>(SourceOfElement(element));
    if (!band || ClassCast<TvdxPageFooter>(band) || ClassCast<TvdxOverlay>(band)) continue;
    const double left = FloatProp(element, "l", band->Left());
    const bool spansPage = ClassCast<TvdxPageHeader>(band) || ClassCast<TvdxReportTitle>(band);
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

// ---- drawing

namespace {

// Device coordinates far outside any page stay integers: views may lie anywhere.
int Rnd(double value) { return int(std::lrint(std::clamp(value, -1e9, 1e9))); }

bool MirrorsMargins(const TvdxReportPage* page, int index) {
  return page && page->MirrorMargins && index % 2 == 1;
}

// Exchanges the left and right margins of a mirrored page for as long as it lives.
class TMirroredMargins {
public:
  TMirroredMargins(TvdxReportPage* page, int index)
      : FPage(MirrorsMargins(page, index) ? page : nullptr) {
    if (FPage) std::swap(FPage->LeftMargin, FPage->RightMargin);
  }
  ~TMirroredMargins() {
    if (FPage) std::swap(FPage->LeftMargin, FPage->RightMargin);
  }
  TMirroredMargins(const TMirroredMargins&) = delete;
  TMirroredMargins& operator=(const TMirroredMargins&) = delete;

private:
  TvdxReportPage* FPage;
};

// Narrows the canvas's clip to r for as long as it lives.
class TNarrowedClip {
public:
  TNarrowedClip(TCanvas& canvas, const TRect& r) : FCanvas(canvas) {
    canvas.Save();
    if (!canvas.ClipRegion()) {
      canvas.SetClipRect(r);
      return;
    }
    std::vector<TRect> narrowed;
    for (const TRect& part : *canvas.ClipRegion())
      if (TRect common; IntersectRect(common, part, r)) narrowed.push_back(common);
    canvas.SetClipRegion(narrowed);
  }
  ~TNarrowedClip() { FCanvas.Restore(); }
  TNarrowedClip(const TNarrowedClip&) = delete;
  TNarrowedClip& operator=(const TNarrowedClip&) = delete;

private:
  TCanvas& FCanvas;
};

}  // namespace

void TvdxPreviewPages::DrawPage(int index, TCanvas& canvas, double scaleX, double scaleY,
                                double offsetX, double offsetY) {
  TvdxPage* page = GetPage(index);
  if (!page) return;
  auto* reportPage = dynamic_cast<TvdxReportPage*>(page);
  const TMirroredMargins mirrored(reportPage, index);
  std::optional<TNarrowedClip> clip;
  if (!canvas.IsPrinter() && reportPage)
    clip.emplace(
        canvas, TRect{Rnd(offsetX), Rnd(offsetY),
                      Rnd(reportPage->PaperWidth() * PixelsPerMillimetre * scaleX + offsetX - 1),
                      Rnd(reportPage->PaperHeight() * PixelsPerMillimetre * scaleY + offsetY - 1)});
  page->IsPrinting = canvas.IsPrinter();
  if (reportPage) {
    reportPage->DrawBackground(canvas, scaleX, scaleY, offsetX, offsetY);
    offsetX += reportPage->LeftMargin * PixelsPerMillimetre * scaleX;
    offsetY += reportPage->TopMargin * PixelsPerMillimetre * scaleY;
  }
  DrawViews(*page, canvas, scaleX, scaleY, offsetX, offsetY);
}

void TvdxPreviewPages::DrawViews(TvdxPage& page, TCanvas& canvas, double scaleX, double scaleY,
                                 double offsetX, double offsetY) {
  // A recording keeps every view: whoever plays it back clips it.
  const bool recording = dynamic_cast<const TRecordingCanvas*>(&canvas);
  const bool printing = canvas.IsPrinter();
  for (TvdxComponent* object : page.AllObjects()) {
    auto* view = dynamic_cast<TvdxView*>(object);
    if (!view || (printing && !view->Printable)) continue;
    const TRect bounds{Rnd(view->AbsLeft() * scaleX - 20 + offsetX),
                       Rnd(view->AbsTop() * scaleY - 20 + offsetY),
                       Rnd((view->AbsLeft() + view->Width()) * scaleX + 20 + offsetX),
                       Rnd((view->AbsTop() + view->Height()) * scaleY + 20 + offsetY)};
    if (!recording && !canvas.RectVisible(bounds)) continue;
    view->IsPrinting = printing;
    if (auto* memo = dynamic_cast<TvdxCustomMemoView*>(view)) {
      memo->TotalPages = GetPageCount();
      memo->CopyNo = CurrentCopy;
      memo->PrintScale = DrawScale;
    }
    view->Draw(canvas, scaleX, scaleY, offsetX, offsetY);
  }
}

// ---- prepared-report files

namespace {

constexpr std::string_view ReportElement = "report";
constexpr std::string_view SourcePagesElement = "sourcepages";
constexpr std::string_view DictionaryElement = "dictionary";
constexpr std::string_view PictureCacheElement = "picturecache";
constexpr std::string_view ReportValueNames[] = {"DotMatrixReport", "PreviewOptions.OutlineVisible",
                                                 "PreviewOptions.OutlineWidth",
                                                 "ReportOptions.Name"};

[[noreturn]] void RaiseInvalidFile() { throw TvdxInvalidXMLException(); }

}  // namespace

void TvdxPreviewPages::SaveToStream(TStream& stream) {
  SaveToXML();
  PageDocument.SaveToStream(stream);
  // The copies written for the file would only double what the store holds.
  RootElement(SourcePagesElement).ClearChildren();
  RootElement(PictureCacheElement).ClearChildren();
}

void TvdxPreviewPages::SaveToXML() {
  PagesElement();
  TvdxXMLItem& report = RootElement(ReportElement);
  report.ClearChildren();
  if (Report) {
    TvdxXMLItem& values = report.Add();
    values.TagName = Report->ClassName();
    values.SetProp(ReportValueNames[0], Report->DotMatrixReport ? "1" : "0");
    values.SetProp(ReportValueNames[1], Report->PreviewOptions()->OutlineVisible ? "1" : "0");
    values.SetProp(ReportValueNames[2], IntToStr(Report->PreviewOptions()->OutlineWidth));
    values.SetProp(ReportValueNames[3], Report->ReportOptions()->Name);
  }
  TvdxXMLItem& sourcePages = RootElement(SourcePagesElement);
  sourcePages.ClearChildren();
  for (const TSourcePage& page : FSourcePages) {
    TvdxXMLSerializer serializer(nullptr);
    serializer.WriteComponentTree(page.Page.get(), true, &sourcePages.Add(), false);
  }
  TvdxXMLItem& dictionary = RootElement(DictionaryElement);
  dictionary.ClearChildren();
  for (int i = 0; i < NameDictionary.Count(); i++) {
    TvdxXMLItem& entry = dictionary.Add();
    entry.TagName = NameDictionary.AliasAt(i);
    // Source names are page numbers and object names, which need no escaping.
    entry.AttrText = "name=\"" + NameDictionary.GetSourceName(entry.TagName) + "\"";
  }
  PictureStore.SaveToXML(RootElement(PictureCacheElement));
}

void TvdxPreviewPages::LoadFromStream(TStream& stream) {
  Clear();
  try {
    PageDocument.LoadFromStream(stream);
    if (!SameText(PageDocument.RootItem().TagName, PreparedReportRoot)) RaiseInvalidFile();
    LoadFromXML();
  } catch (...) {
    Clear();
    throw;
  }
}

void TvdxPreviewPages::LoadFromXML() {
  TvdxXMLItem& root = PageDocument.RootItem();
  if (const int at = root.IndexOfName(ReportElement); at >= 0 && Report) {
    const TvdxXMLItem& report = root.Items(at);
    if (report.Count() > 0) {
      // Only the report's own four values: a prepared report is data, and must not bring the
      // report a script or options it did not have.
      std::string values;
      for (std::string_view name : ReportValueNames)
        if (const std::string value = report.Items(0).Prop(name);
            !value.empty() || name == ReportValueNames[3])
          values += std::string(values.empty() ? "" : " ") + std::string(name) + "=\"" +
                    EscapeXMLText(value) + "\"";
      TvdxXMLSerializer serializer(nullptr);
      serializer.LegacyHeader = PageDocument.LegacyHeader;
      serializer.ReadPersistentText(Report, Report, values);
    }
  }
  if (const int at = root.IndexOfName(SourcePagesElement); at >= 0) LoadSourcePages(root.Items(at));
  if (const int at = root.IndexOfName(DictionaryElement); at >= 0) LoadDictionary(root.Items(at));
  if (const int at = root.IndexOfName(PictureCacheElement); at >= 0)
    PictureStore.LoadFromXML(root.Items(at));
  CheckPages();
}

void TvdxPreviewPages::LoadSourcePages(TvdxXMLItem& element) {
  for (int i = 0; i < element.Count(); i++) {
    TvdxXMLItem& item = element.Items(i);
    TClass cls =
        FindClass(SameText(item.TagName, "TvdxDMPPage") ? "TvdxDMPPage" : "TvdxReportPage");
    std::unique_ptr<TvdxPage> page(NewObject<TvdxPage>(cls, nullptr));
    TvdxXMLSerializer serializer(nullptr);
    serializer.LegacyHeader = PageDocument.LegacyHeader;
    serializer.ReadComponentTree(page.get(), &item);
    // An object the file names but no class makes would leave its aliases without a source;
    // a value that could not be applied only leaves the object's own.
    const std::string classError = GlobalResources().Get("xrCantFindClass");
    for (int e = 0; e < serializer.LoadErrors.Count(); e++)
      if (serializer.LoadErrors.Get(e).rfind(classError, 0) == 0)
        throw Exception(std::string(serializer.LoadErrors.Get(e)));
    for (TvdxComponent* object : page->AllObjects())
      FSourceObjects[object] = TSourceObject{{}, OneLineOf(object), nullptr};
    FSourcePages.push_back({std::move(page), nullptr});
  }
  element.ClearChildren();
}

void TvdxPreviewPages::LoadDictionary(const TvdxXMLItem& element) {
  // Each source page's objects by name, the first of a name as FindObject gives it, made once a
  // page: a dictionary names every object of every page.
  using TNames = std::unordered_map<std::string_view, TvdxComponent*, TTextHashIgnoreCase,
                                    TTextEqualIgnoreCase>;
  std::vector<std::optional<TNames>> pageNames(static_cast<size_t>(SourcePageCount()));
  const auto findObject = [&](int pageIndex, std::string_view name) -> TvdxComponent* {
    std::optional<TNames>& names = pageNames[size_t(pageIndex)];
    if (!names) {
      names.emplace();
      for (TvdxComponent* object : SourcePage(pageIndex)->AllObjects())
        names->emplace(object->Name(), object);
    }
    const auto it = names->find(name);
    return it == names->end() ? nullptr : it->second;
  };
  for (int i = 0; i < element.Count(); i++) {
    const TvdxXMLItem& entry = element.Items(i);
    const std::string sourceName = entry.Prop("name");
    const size_t point = sourceName.find('.');
    if (point == std::string::npos || !SameText(sourceName.substr(0, 4), "Page"))
      RaiseInvalidFile();
    const int pageIndex = StrToIntDef(sourceName.substr(4, point - 4), -1);
    if (pageIndex < 0 || pageIndex >= SourcePageCount()) RaiseInvalidFile();
    TvdxComponent* object = findObject(pageIndex, std::string_view(sourceName).substr(point + 1));
    if (!object) RaiseInvalidFile();
    NameDictionary.AddObject(entry.TagName, sourceName, object);
    FSourceObjects[object].Alias = entry.TagName;
  }
}

// Every page must name a source page there is, and every object an alias or a report class,
// so that a damaged file is refused whole instead of failing page by page in the preview.
void TvdxPreviewPages::CheckPages() {
  TvdxXMLItem& pages = PagesElement();
  for (int i = 0; i < pages.Count(); i++) {
    TvdxXMLItem& page = pages.Items(i);
    if (IsWholePageTag(page.TagName)) continue;
    const int source = SourceIndexOfTag(page.TagName);
    if (source < 0 || source >= SourcePageCount()) RaiseDamagedPage(i);
    CheckObjects(page, i);
  }
}

void TvdxPreviewPages::CheckObjects(const TvdxXMLItem& element, int index) const {
  for (int i = 0; i < element.Count(); i++) {
    const TvdxXMLItem& child = element.Items(i);
    if (!SourceOfElement(child)) {
      TClass cls = GetClass(child.TagName);
      if (!cls || !cls->InheritsFrom(TvdxComponent::StaticClass())) RaiseDamagedPage(index);
    }
    CheckObjects(child, index);
  }
}

bool TvdxPreviewPages::LoadFromFile(const std::string& fileName, bool force) {
  const std::string found = FindFileIgnoringCase(fileName);
  const bool exists = FileExists(found);
  if (!exists && !force) return false;
  TFileStream stream(found, fmOpenRead | fmShareDenyWrite);
  try {
    LoadFromStream(stream);
  } catch (const Exception& e) {
    throw Exception(e.Message() + ": " + found);
  }
  return exists;
}

void TvdxPreviewPages::SaveToFile(const std::string& fileName) {
  SaveFileSafely(fileName, [this](TStream& stream) { SaveToStream(stream); });
}

// ---- export walk

struct TvdxPreviewPages::TExportWalk {
  explicit TExportWalk(TvdxCustomExportFilter& filter) : Filter(filter) {}
  TvdxCustomExportFilter& Filter;
  // Page numbers from 1; empty with AllPages for every page.
  TStringList PageList;
  bool AllPages = true;
  // Memos that size themselves to their text are measured here before the filter sees them.
  TvdxMeasureCanvas Measure{96};
  // The store's page count, taken as each page starts: memos of the page are handed it.
  int PageCount = 0;
  // A page printed through a PDF writer: memos get the copy being printed, the page's background
  // goes only with a picture or a frame to print (the writer draws it as a picture of the whole
  // page; its colour it paints anyway), and a stop waits for the print loop, between pages.
  bool Printing = false;

  // Whether the walk exports the page of that index (from 0).
  bool Exports(int index) const { return AllPages || PageList.IndexOf(IntToStr(index + 1)) >= 0; }
};

bool TvdxPreviewPages::Export(TvdxCustomExportFilter* filter) {
  CurrentCopy = 0;
  if (!filter) return false;
  filter->CreationTime = Now();
  filter->Report = Report;
  filter->PreviewPages = this;
  if (filter->ShowDialog && filter->ShowModal() != 1) return false;
  if (filter->CurrentPageOnly)
    filter->PageNumbers = Report && Report->Preview() ? IntToStr(PreviewPageNo) : "1";
  if (Report) Report->SetTerminated(false);
  TExportWalk walk(*filter);
  ExpandPageList(filter->PageNumbers, walk.PageList, GetPageCount());
  // A list naming no page that exists ("5-2", or "9" of five pages) exports none, not all.
  walk.AllPages = filter->PageNumbers.find_first_not_of(' ') == std::string::npos;
  try {
    return ExportPages(walk);
  } catch (const EExportTerminated&) {
    return true;
  } catch (const Exception& e) {
    if (Report) {
      Report->Errors()->Add(e.Message());
      Report->ShowErrors();
    }
    return false;
  }
}

bool TvdxPreviewPages::ExportPages(TExportWalk& walk) {
  TvdxCustomExportFilter& filter = walk.Filter;
  if (filter.OnBeginExport) filter.OnBeginExport(&filter);
  filter.WalkStopped = false;
  // A filter that declines has written nothing: the export did not take place.
  if (!filter.Start()) return false;
  TvdxCustomPreview* preview = Report ? Report->Preview() : nullptr;
  // Finish closes the output also after a stop or an error.
  const auto finish = [&] {
    EndPageWalk();
    if (preview) preview->HideWaitMessage();
    if (Report && filter.ShowProgress) Report->StopProgress(ptExporting);
    filter.Finish();
  };
  try {
    if (preview) preview->LockView();
    if (Report && filter.ShowProgress) Report->StartProgress(ptExporting);
    const std::vector<TvdxXMLItem*> exported = ExportedPageElements(walk);
    if (!preview) SwapOutExportedPages(exported);
    StartPageWalk(exported, !preview);
    for (int i = 0; i < GetPageCount(); i++) ExportPage(walk, i);
  } catch (...) {
    filter.WalkStopped = true;
    finish();
    throw;
  }
  finish();
  return true;
}

// The pages in the file are read and parsed on a worker while the walk builds and exports the
// pages before them.
void TvdxPreviewPages::StartPageWalk(const std::vector<TvdxXMLItem*>& pages, bool reuseObjects) {
  FExportedSourcePages.resize(size_t(SourcePageCount()));
  FReuseObjects = reuseObjects;
  PageDocument.StartReadAhead(pages);
}

void TvdxPreviewPages::EndPageWalk() {
  PageDocument.StopReadAhead();
  FExportedSourcePages.clear();
  FReuseObjects = false;
  FBuiltObjects.clear();
  FBuiltPage = nullptr;
  FKeptObjects.clear();
}

// With the file cache every page the walk exports goes to the file before the walk starts, and
// each is read back and let go again in turn: a long export holds one page beside what the filter
// keeps, not every page the run left in memory until the walk reaches it.
void TvdxPreviewPages::SwapOutExportedPages(const std::vector<TvdxXMLItem*>& exported) {
  if (!Report || !Report->EngineOptions()->UseFileCache) return;
  for (TvdxXMLItem* element : exported) PageDocument.SwapOutItem(*element);
}

std::vector<TvdxXMLItem*> TvdxPreviewPages::ExportedPageElements(const TExportWalk& walk) {
  TvdxXMLItem& pages = PagesElement();
  std::vector<TvdxXMLItem*> exported;
  for (int i = 0; i < pages.Count(); i++)
    if (walk.Exports(i)) exported.push_back(&pages.Items(i));
  return exported;
}

void TvdxPreviewPages::ExportPage(TExportWalk& walk, int index) {
  if (!walk.Exports(index)) return;
  const bool readBack = !PagesElement().Items(index).IsLoaded();
  TvdxPage* page = GetPage(index);
  if (!page) return;
  walk.PageCount = GetPageCount();
  TvdxCustomExportFilter& filter = walk.Filter;
  // The step lets window messages through and is where a long export stops (a Cancel in the
  // progress window, a host's limit), so it is taken for every page; the window shows only with
  // ShowProgress. A page is begun only when the export goes on.
  if (Report) {
    Report->UpdateProgress(ptExporting, index + 1);
    if (Report->Terminated()) throw EExportTerminated();
  }
  filter.StartPage(page, index);
  try {
    ExportPageObjects(walk, *page, index);
  } catch (...) {
    EndExportedPage(filter, page, index, readBack);
    throw;
  }
  EndExportedPage(filter, page, index, readBack);
}

namespace {

// Whether the page's background has anything a printer draws besides its colour.
bool PrintsBackground(const TvdxReportPage& page) {
  const TGraphic* picture = page.BackPicture()->Graphic();
  return page.BackPictureVisible && page.BackPicturePrintable &&
         ((picture && !picture->Empty()) || !page.Frame()->Typ.Empty());
}

}  // namespace

void TvdxPreviewPages::ExportPageObjects(TExportWalk& walk, TvdxPage& page, int index) {
  auto* reportPage = dynamic_cast<TvdxReportPage*>(&page);
  if (reportPage) {
    // The page's margins become its position, so that its objects' absolute positions hold them.
    page.SetLeft(
        (MirrorsMargins(reportPage, index) ? reportPage->RightMargin : reportPage->LeftMargin) *
        PixelsPerMillimetre);
    page.SetTop(reportPage->TopMargin * PixelsPerMillimetre);
    if (!walk.Printing || PrintsBackground(*reportPage)) {
      TvdxPictureView background(nullptr);
      background.SetName("_pagebackground");
      background.Color = reportPage->Color();
      background.SetFrame(reportPage->Frame());
      background.SetPicture(reportPage->BackPicture());
      background.Stretched = true;
      background.KeepAspectRatio = false;
      background.SetBounds(
          page.Left(), page.Top(),
          page.Width() - (reportPage->LeftMargin + reportPage->RightMargin) * PixelsPerMillimetre,
          page.Height() - (reportPage->TopMargin + reportPage->BottomMargin) * PixelsPerMillimetre);
      ExportView(walk, &background);
    }
  }
  const bool lastPage = index == walk.PageCount - 1;
  for (TvdxComponent* object : std::vector<TvdxComponent*>(page.Objects())) {
    if (walk.Filter.SuppressPageHeadersFooters &&
        ((ClassCast<TvdxPageHeader>(object) && index != 0) ||
         (ClassCast<TvdxPageFooter>(object) && !lastPage)))
      continue;
    ExportView(walk, object);
    for (TvdxComponent* child : std::vector<TvdxComponent*>(object->Objects()))
      ExportView(walk, child);
  }
}

void TvdxPreviewPages::WritePrintedPage(TvdxCustomExportFilter& writer, int index) {
  TvdxPage* page = GetPage(index);
  if (!page) return;
  TExportWalk walk(writer);
  walk.PageCount = GetPageCount();
  walk.Printing = true;
  // The page keeps its place: a preview shows it again from the cache.
  const auto end = [&] {
    writer.FinishPage(page, index);
    page->SetLeft(0);
    page->SetTop(0);
    if (FReuseObjects) KeepObjects(page);
  };
  writer.StartPage(page, index);
  try {
    ExportPageObjects(walk, *page, index);
  } catch (...) {
    end();
    throw;
  }
  end();
}

// A page the preview shows stays in the cache where the preview expects it.
void TvdxPreviewPages::EndExportedPage(TvdxCustomExportFilter& filter, TvdxPage* page, int index,
                                       bool readBack) {
  filter.FinishPage(page, index);
  if (Report && Report->Preview()) {
    page->SetLeft(0);
    page->SetTop(0);
  } else {
    if (FReuseObjects) KeepObjects(page);
    ClearPageCache();
    UnloadReadPage(index, readBack);
  }
}

// The page is read once: it is let go again (SwapOutExportedPages). A walk changes no page
// element: one read back from the file is still there as it was.
void TvdxPreviewPages::UnloadReadPage(int index, bool readBack) {
  if (readBack && Report && Report->EngineOptions()->UseFileCache && index < GetPageCount())
    PageDocument.UnloadItem(PagesElement().Items(index));
}

void TvdxPreviewPages::ExportView(TExportWalk& walk, TvdxComponent* obj) {
  if (walk.Filter.DataOnly && !dynamic_cast<TvdxDataBand*>(obj->Parent())) return;
  if (auto* memo = ClassCast<TvdxCustomMemoView>(obj)) {
    if (memo->Highlight()->Active) memo->SetFont(memo->Highlight()->Font());
    memo->TotalPages = walk.PageCount;
    memo->CopyNo = walk.Printing ? CurrentCopy : 1;
    memo->ExpandPrintMacros();
    if (memo->AutoWidth) memo->Draw(walk.Measure, 1, 1, 0, 0);
  }
  // An object that cannot be laid out or drawn fails the export, named, so that a template's
  // author can find it.
  try {
    walk.Filter.ExportObject(obj);
  } catch (const Exception& e) {
    throw Exception(obj->Name() + ": " + e.Message());
  }
  if (Report && Report->Terminated() && !walk.Printing) throw EExportTerminated();
}

// ---- the preview's mouse

namespace {

// Hints are "short|long"; without a bar both parts are the whole text.
std::string ShortHint(const std::string& hint) { return hint.substr(0, hint.find('|')); }
std::string LongHint(const std::string& hint) {
  const size_t bar = hint.find('|');
  return bar == std::string::npos ? hint : hint.substr(bar + 1);
}

// Links of report objects come from data: only web pages and mail reach the desktop, never a
// file, a program or a script.
bool MayOpenURL(std::string_view url) {
  for (std::string_view scheme : {"http:", "https:", "mailto:"})
    if (url.size() > scheme.size() && SameText(url.substr(0, scheme.size()), scheme)) return true;
  return false;
}

}  // namespace

void TvdxPreviewPages::HandlePageMouse(int index, int x, int y, TMouseButton button,
                                       TShiftState shift, double scale, double offsetX,
                                       double offsetY, bool click, int& cursor, bool doubleClick) {
  if (index < 0 || index >= GetPageCount() || EngineRunning()) return;
  TvdxPage* page = GetPage(index);
  if (!page) return;
  if (auto* reportPage = dynamic_cast<TvdxReportPage*>(page)) {
    offsetX +=
        (MirrorsMargins(reportPage, index) ? reportPage->RightMargin : reportPage->LeftMargin) *
        PixelsPerMillimetre * scale;
    offsetY += reportPage->TopMargin * PixelsPerMillimetre * scale;
  }
  TvdxCustomPreview* preview = Report ? Report->Preview() : nullptr;
  if (Report) {
    Report->SetProgressMessage("", false);
    Report->SetProgressMessage("", true);
  }
  const bool hints = preview && preview->UseReportHints;
  bool drillDown = false;
  std::string drillName;
  const std::vector<TvdxComponent*> objects = page->AllObjects();
  // From the last to the first: the topmost object wins.
  for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
    TvdxComponent* object = *it;
    const bool under = x >= Rnd(object->AbsLeft() * scale + offsetX) &&
                       x < Rnd((object->AbsLeft() + object->Width()) * scale + offsetX) &&
                       y >= Rnd(object->AbsTop() * scale + offsetY) &&
                       y < Rnd((object->AbsTop() + object->Height()) * scale + offsetY);
    if (auto* header = dynamic_cast<TvdxGroupHeader*>(object); header && header->DrillDown) {
      if (under) {
        drillDown = true;
        drillName = header->DrillName;
      }
      continue;
    }
    auto* view = dynamic_cast<TvdxView*>(object);
    if (!view) continue;
    if (!under) {
      if (view->ShowHint && hints) preview->HideReportHint();
      continue;
    }
    if (auto* header = dynamic_cast<TvdxGroupHeader*>(view->Parent());
        header && header->DrillDown) {
      drillDown = true;
      drillName = header->DrillName;
    }
    if (view->Cursor != 0) cursor = view->Cursor;
    if (!view->URL.empty()) {
      if (Report) Report->SetProgressMessage(view->URL);
      if (view->Cursor == 0) cursor = crHandPoint;
    }
    if (!view->Hint.empty() && view->ShowHint && hints) {
      Report->SetProgressMessage(LongHint(view->Hint), true);
      preview->ShowReportHint(ShortHint(view->Hint));
    }
    if (!click || drillDown) {
      if (Report && Report->OnMouseOverObject) Report->OnMouseOverObject(view);
    } else {
      // The click goes to the view before the preview moves: a move may drop the page, and the
      // view with it, from the cache.
      const std::string url = view->URL;
      bool modified = false;
      if (Report) Report->DoPreviewClick(view, button, shift, modified, doubleClick);
      if (modified) {
        ReplacePage(index, page);
        if (preview) preview->InvalidatePage();
      }
      FollowURL(url);
    }
    break;
  }
  if (!drillDown) return;
  cursor = crHandPoint;
  if (!click || button != mbLeft || !Report) return;
  TStringList& toggled = *Report->DrillState();
  if (const int at = toggled.IndexOf(drillName); at >= 0)
    toggled.Delete(at);
  else
    toggled.Add(drillName);
  if (preview) preview->RebuildReport();
}

void TvdxPreviewPages::FollowURL(const std::string& url) {
  TvdxCustomPreview* preview = Report ? Report->Preview() : nullptr;
  if (url.empty()) return;
  if (url[0] == '@') {
    int32_t pageNo = 0;
    if (preview && url.size() > 1 && TryStrToInt(url.substr(1), pageNo)) preview->GoToPage(pageNo);
  } else if (url[0] == '#') {
    const TvdxXMLItem* anchor = FindAnchorItem(url.substr(1));
    if (preview && anchor)
      preview->ShowPosition(IntAttr(*anchor, "page") + 1, IntAttr(*anchor, "top"));
  } else if (MayOpenURL(url)) {
    UiService().OpenUrl(url);
  }
}

}  // namespace report
