// The report object tree. The platform owner frees objects; the parent only orders them, so an
// object leaves its parent's list itself when it is freed.
#include "report/model/vdxClass.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxXML.h"
#include "report/model/vdxXMLSerializer.h"

namespace report {

using vdxdiff::Attr;

namespace {

TvdxComponent* ReportOf(TvdxComponent* object) {
  for (TvdxComponent* c = object; c; c = c->Parent())
    if (c->IsReport()) return c;
  return nullptr;
}

TComponent* PlatformOwner(TComponent* owner) {
  if (auto* parent = ClassCast<TvdxComponent>(owner)) return ReportOf(parent);
  return owner;
}

// Positions and sizes nearer than this are the same, in prepared pages and overlap tests.
constexpr double DiffTolerance = 0.0001;

// The report remembers the serializer reading into it for as long as the read lasts, also when
// the read fails.
class TCurrentSerializer {
public:
  TCurrentSerializer(TvdxReport* report, TvdxXMLSerializer* serializer) : FReport(report) {
    if (FReport) FReport->CurrentSerializer = serializer;
  }
  ~TCurrentSerializer() {
    if (FReport) FReport->CurrentSerializer = nullptr;
  }
  TCurrentSerializer(const TCurrentSerializer&) = delete;
  TCurrentSerializer& operator=(const TCurrentSerializer&) = delete;

private:
  TvdxReport* FReport;
};

struct TLessText {
  bool operator()(const std::string& a, const std::string& b) const {
    return CompareText(a, b) < 0;
  }
};

}  // namespace

TvdxComponent::TvdxComponent(TComponent* owner)
    : TComponent(PlatformOwner(owner)), FFont(std::make_unique<TFont>()) {
  FFont->SetPixelsPerInch(96);
  FFont->SetName("Arial");
  FFont->SetSize(10);
  FFont->SetColor(clBlack);
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  if (auto* parent = ClassCast<TvdxComponent>(owner)) SetParent(parent);
}

TvdxComponent::~TvdxComponent() {
  if (TvdxNameIndex* names = TvdxNameIndex::Of(GetReport())) names->Forget(*this);
  SetParent(nullptr);
  while (!FObjects.empty()) delete FObjects.back();
}

TvdxMemoText* TvdxComponent::AsMemoText() { return dynamic_cast<TvdxMemoText*>(this); }

TClass TvdxComponent::StaticClass() {
  return DefineClass<TvdxComponent, TComponent>("TvdxComponent",
                                                [](TClassBuilder<TvdxComponent>&) {});
}

TvdxComponent* TvdxComponent::CreateInDesigner(TClass classRef, TComponent* owner, int flags) {
  if (!classRef->InheritsFrom(StaticClass())) throw EAbstractError(rttitext::AbstractError);
  auto* object = static_cast<TvdxComponent*>(classRef->Create(owner));
  object->IsDesigning = true;
  object->ApplyDesignerFlags(flags);
  return object;
}

void TvdxComponent::SetParent(TvdxComponent* value) {
  if (value == FParent) return;
  // Children leave a parent being freed from the back: the search starts there.
  if (FParent) {
    std::vector<TvdxComponent*>& siblings = FParent->FObjects;
    const auto at = std::find(siblings.rbegin(), siblings.rend(), this);
    if (at != siblings.rend()) siblings.erase(std::next(at).base());
  }
  if (value) value->FObjects.push_back(this);
  FParent = value;
  if (value) SetParentFont(FParentFont);
}

void TvdxComponent::SetIndex(int value) {
  if (!FParent) return;
  std::vector<TvdxComponent*>& list = FParent->FObjects;
  std::erase(list, this);
  const auto at = std::clamp(value, 0, int(list.size()));
  list.insert(list.begin() + at, this);
}

void TvdxComponent::SetLeft(double value) {
  if (!(IsDesigning && Restrictions.Contains(rfDontMove))) FLeft = value;
}

void TvdxComponent::SetTop(double value) {
  if (!(IsDesigning && Restrictions.Contains(rfDontMove))) FTop = value;
}

void TvdxComponent::SetWidth(double value) {
  if (!(IsDesigning && Restrictions.Contains(rfDontSize))) FWidth = value;
}

void TvdxComponent::SetHeight(double value) {
  if (!(IsDesigning && Restrictions.Contains(rfDontSize))) FHeight = value;
}

void TvdxComponent::SetBounds(double left, double top, double width, double height) {
  SetLeft(left);
  SetTop(top);
  SetWidth(width);
  SetHeight(height);
}

void TvdxComponent::SetFont(const TFont* value) {
  FFont->Assign(*value);
  FParentFont = false;
}

void TvdxComponent::SetParentFont(bool value) {
  if (value && FParent) {
    // The copy raises the font's change event, which would clear ParentFont again.
    auto onChange = std::move(FFont->OnChange);
    FFont->OnChange = nullptr;
    FFont->Assign(*FParent->FFont);
    FFont->OnChange = std::move(onChange);
    for (TvdxComponent* child : FObjects)
      if (child->FParentFont) child->SetParentFont(true);
  }
  FParentFont = value;
}

void TvdxComponent::FontChanged() {
  FParentFont = false;
  for (TvdxComponent* child : FObjects)
    if (child->FParentFont) child->SetParentFont(true);
}

TvdxPage* TvdxComponent::Page() const {
  // Asked for every view an export gets: the class records' walk, not the type names'.
  for (const TvdxComponent* c = this; c; c = c->FParent)
    if (auto* page = ClassCast<TvdxPage>(c)) return const_cast<TvdxPage*>(page);
  return nullptr;
}

TvdxComponent* TvdxComponent::GetReport() const {
  return ReportOf(const_cast<TvdxComponent*>(this));
}

void TvdxComponent::SetName(std::string_view name) {
  // Pages an export rebuilds give most objects the name they have: the exact test comes first.
  if (name == Name() || SameText(name, Name())) return;
  TvdxComponent* report = GetReport();
  if (report && !name.empty()) {
    TvdxComponent* other = report->FindObject(name);
    if (other && other != this) throw EDuplicateName(GlobalResources().Get("prDupl"));
    if (IsAncestor()) throw Exception(Format(GlobalResources().Get("clCantRen"), {Name()}));
  }
  const std::string oldName = Name();
  TComponent::SetName(name);
  if (TvdxNameIndex* names = TvdxNameIndex::Of(report)) names->Renamed(*this, oldName);
}

void TvdxComponent::CreateUniqueName() {
  const TvdxComponent* scope = GetReport();
  if (!scope) {
    scope = FParent;
    while (scope && scope->FParent) scope = scope->FParent;
  }
  std::set<std::string, TLessText> names;
  if (scope)
    for (const TvdxComponent* object : scope->AllObjects()) names.insert(object->Name());
  for (int i = 1;; ++i) {
    const std::string name = BaseName() + IntToStr(i);
    if (!names.contains(name)) return SetName(name);
  }
}

std::string TvdxComponent::BaseName() const {
  return FBaseName.empty() ? BaseNameOf(ClassName()) : FBaseName;
}

std::string TvdxComponent::DiffAttributes(const TvdxComponent* reference) const {
  return BaseDiffAttributes(reference);
}

std::string TvdxComponent::BaseDiffAttributes(const TvdxComponent* reference) const {
  auto differs = [](double a, double b) { return std::fabs(a - b) > DiffTolerance; };
  std::string out;
  if (differs(FLeft, reference->FLeft)) out += Attr("l", FloatToStr(FLeft));
  if (differs(FTop, reference->FTop)) out += Attr("t", FloatToStr(FTop));
  if (differs(FWidth, reference->FWidth)) out += Attr("w", FloatToStr(FWidth));
  if (differs(FHeight, reference->FHeight)) out += Attr("h", FloatToStr(FHeight));
  if (FVisible != reference->FVisible) out += Attr("Visible", VariantToXMLText(FVisible));
  if (!FParentFont) {
    const TFont& f = *FFont;
    const TFont& r = *reference->FFont;
    if (f.Name() != r.Name()) out += Attr("Font.Name", EscapeXMLText(f.Name()));
    if (f.Size() != r.Size()) out += Attr("Font.Size", IntToStr(f.Size()));
    if (f.Color() != r.Color()) out += Attr("Font.Color", IntToStr(int64_t(f.Color())));
    if (f.Style() != r.Style()) out += Attr("Font.Style", IntToStr(f.Style().Bits()));
    if (f.Charset() != r.Charset()) out += Attr("Font.Charset", IntToStr(f.Charset()));
  }
  if (FParentFont != reference->FParentFont)
    out += Attr("ParentFont", VariantToXMLText(FParentFont));
  if (Tag() != reference->Tag()) out += Attr("Tag", IntToStr(Tag()));
  return out;
}

TClass TvdxReportComponent::StaticClass() {
  return DefineClass<TvdxReportComponent, TvdxComponent>(
      "TvdxReportComponent", [](TClassBuilder<TvdxReportComponent>& c) {
        c.Prop("Description", &TvdxReportComponent::Description);
      });
}

void TvdxReportComponent::BeforePrint() {
  FSavedLeft = Left();
  FSavedTop = Top();
  FSavedWidth = Width();
  FSavedHeight = Height();
}

void TvdxReportComponent::AfterPrint() {
  SetBounds(FSavedLeft, FSavedTop, FSavedWidth, FSavedHeight);
}

TvdxFloatRect TvdxReportComponent::GetAbsRect() {
  return {AbsLeft(), AbsTop(), AbsLeft() + Width(), AbsTop() + Height()};
}

TClass TvdxPage::StaticClass() {
  return DefineClass<TvdxPage, TvdxComponent>("TvdxPage", [](TClassBuilder<TvdxPage>& c) {
    c.Prop("Visible", &TvdxPage::Visible, &TvdxPage::SetVisible).Default(true);
  });
}

TvdxFloatRect MakeFloatRect(double left, double top, double right, double bottom) {
  return {left, top, right, bottom};
}

TvdxFloatPoint MakeFloatPoint(double x, double y) { return {x, y}; }

TvdxRectArea::TvdxRectArea(const TvdxComponent& component)
    : X(component.AbsLeft()),
      Y(component.AbsTop()),
      X1(component.AbsLeft() + component.Width()),
      Y1(component.AbsTop() + component.Height()) {}

bool TvdxRectArea::InterceptsX(const TvdxRectArea& other) const {
  return other.X < X1 - DiffTolerance && other.X1 > X + DiffTolerance;
}

bool TvdxRectArea::InterceptsY(const TvdxRectArea& other) const {
  return other.Y < Y1 - DiffTolerance && other.Y1 > Y + DiffTolerance;
}

std::optional<TvdxRectArea> TvdxRectArea::InterceptX(const TvdxRectArea& other) const {
  if (!InterceptsX(other)) return std::nullopt;
  return TvdxRectArea(std::max(X, other.X), 0, std::min(X1, other.X1), 0);
}

std::string BaseNameOf(std::string_view className) {
  std::string name(className);
  auto dropFirst = [&name](std::string_view part) {
    if (const size_t at = name.find(part); at != std::string::npos) name.erase(at, part.size());
  };
  dropFirst("Tvdx");
  dropFirst(name.find("Control") != std::string::npos ? "Control" : "View");
  return name;
}

std::vector<TvdxComponent*> TvdxComponent::AllObjects() const {
  std::vector<TvdxComponent*> result;
  for (TvdxComponent* child : FObjects) {
    result.push_back(child);
    std::vector<TvdxComponent*> below = child->AllObjects();
    result.insert(result.end(), below.begin(), below.end());
  }
  return result;
}

TvdxComponent* TvdxComponent::FindObject(std::string_view name) const {
  if (TvdxNameIndex* names = TvdxNameIndex::Of(this))
    return names->FindObject(name);
  for (TvdxComponent* object : AllObjects())
    if (SameText(object->Name(), name)) return object;
  return nullptr;
}

bool TvdxComponent::IsAncestor() const {
  return IsInherited || ComponentState().Contains(csAncestor);
}

bool TvdxComponent::IsLoading() const {
  return FLoadingState || ComponentState().Contains(csLoading);
}

void TvdxComponent::Clear() {
  std::vector<TvdxComponent*> children = FObjects;
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    if ((*it)->IsAncestor())
      (*it)->Clear();
    else
      delete *it;
  }
}

std::recursive_mutex& TemplateReadLock() {
  static std::recursive_mutex lock;
  return lock;
}

namespace {

// SaveToStream's writing, with textLeftOut as the serializer's MemoTextFrom.
void WriteTree(TvdxComponent& source, TStream& stream, bool saveChildren, bool saveDefaultValues,
               bool useRealClassNames, const TvdxMemoText* textLeftOut) {
  TvdxXMLSerializer serializer(&stream);
  if (TvdxComponent* report = source.GetReport()) serializer.LookupRoot = report;
  serializer.SaveDefaultValues = saveDefaultValues;
  serializer.MemoTextFrom = textLeftOut;
  serializer.WriteComponentTree(&source, saveChildren, nullptr, useRealClassNames);
}

// LoadFromStream's reading, with textFrom as the serializer's MemoTextFrom and keptTexts as its
// KeptTexts.
void ReadTree(TvdxComponent& target, TStream& stream, const TvdxMemoText* textFrom,
              TvdxKeptMemoTexts* keptTexts) {
  target.Clear();
  auto* report = dynamic_cast<TvdxReport*>(target.GetReport());
  TvdxXMLSerializer serializer(&stream);
  serializer.MemoTextFrom = textFrom;
  serializer.KeptTexts = keptTexts;
  if (report) {
    serializer.LookupRoot = report;
    serializer.OnUnplacedItem = [report](const TvdxXMLItem& item, const std::string& parentName) {
      report->KeepUnplacedItem(item, parentName);
    };
  }
  {
    const TCurrentSerializer current(report, &serializer);
    std::unique_lock<std::recursive_mutex> lock(TemplateReadLock(), std::defer_lock);
    if (report && report->EngineOptions()->ThreadSafe) lock.lock();
    try {
      serializer.ReadComponentTree(&target, nullptr);
    } catch (...) {
      if (report) report->Errors()->AddStrings(serializer.LoadErrors);
      throw;
    }
  }
  if (report) report->Errors()->AddStrings(serializer.LoadErrors);
}

}  // namespace

void TvdxComponent::Assign(const TObject* source) {
  auto* from = const_cast<TvdxComponent*>(dynamic_cast<const TvdxComponent*>(source));
  if (!from) return;
  TMemoryStream stream;
  // A memo copied into a memo (into the prepared pages, into each part of a split) takes the
  // text from its source rather than through the written element: a template's text may run to
  // megabytes, which the element would hold escaped and its reading copy several times over.
  // Memos read and write as any object does, so the rest of the copy is the same either way.
  if (const TvdxMemoText* text = AsMemoText() ? from->AsMemoText() : nullptr) {
    WriteTree(*from, stream, false, true, false, text);
    stream.SetPosition(0);
    ReadTree(*this, stream, text, nullptr);
    return;
  }
  from->SaveToStream(stream, false, true, false);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TvdxComponent::AssignAll(const TvdxComponent* source, bool useRealClassNames) {
  TMemoryStream stream;
  const_cast<TvdxComponent*>(source)->SaveToStream(stream, true, true, useRealClassNames);
  stream.SetPosition(0);
  LoadFromStream(stream);
}

void TvdxComponent::LoadFromStream(TStream& stream) { ReadTree(*this, stream, nullptr, nullptr); }

void TvdxComponent::ReadWithKeptTexts(TStream& stream, TvdxKeptMemoTexts* keptTexts) {
  ReadTree(*this, stream, nullptr, keptTexts);
}

void TvdxComponent::SaveToStream(TStream& stream, bool saveChildren, bool saveDefaultValues,
                                 bool useRealClassNames) {
  WriteTree(*this, stream, saveChildren, saveDefaultValues, useRealClassNames, nullptr);
}

std::string TvdxComponent::FullDiffAttributes(const TvdxComponent* reference) const {
  TvdxXMLSerializer serializer(nullptr);
  if (TvdxComponent* report = GetReport()) serializer.LookupRoot = report;
  const std::string text = serializer.WriteComponentText(const_cast<TvdxComponent*>(this));
  const size_t blank = text.find(' ');
  std::string out = blank == std::string::npos ? std::string() : text.substr(blank + 1);
  if (reference) out += " " + BaseDiffAttributes(reference);
  return out;
}

std::string GetComponentPath(const TComponent* self, const TComponent* ref) {
  if (!ref) return "";
  const TComponent* owner = ref->Owner();
  const auto* report = dynamic_cast<const TvdxComponent*>(self);
  if (!owner || owner == self || (report && report->IsReport() && owner == self->Owner()))
    return ref->Name();
  if (IsGlobalComponent(owner)) return owner->Name() + "." + ref->Name();
  if (owner->IsFrame()) {
    const std::string inFrame = owner->Name() + "." + ref->Name();
    return owner->Owner() ? owner->Owner()->Name() + "." + inFrame : inFrame;
  }
  return "";
}

TComponent* FindComponentByPath(TComponent* owner, std::string_view name) {
  try {
    const size_t dot = name.find('.');
    if (dot != std::string_view::npos) {
      TComponent* top = FindGlobalComponent(name.substr(0, dot));
      if (!top) return nullptr;
      const std::string_view rest = name.substr(dot + 1);
      const size_t frameDot = rest.find('.');
      if (frameDot == std::string_view::npos) return top->FindComponent(rest);
      TComponent* frame = top->FindComponent(rest.substr(0, frameDot));
      return frame ? frame->FindComponent(rest.substr(frameDot + 1)) : nullptr;
    }
    if (!owner) return nullptr;
    TComponent* found = owner->FindComponent(name);
    const auto* report = dynamic_cast<const TvdxComponent*>(owner);
    if (!found && report && report->IsReport() && owner->Owner())
      found = owner->Owner()->FindComponent(name);
    return found;
  } catch (const Exception&) {
    throw EClassNotFound("Missing " + std::string(name));
  }
}

}  // namespace report
