// The root of every report object: the object tree (a parent and ordered children, apart from
// the platform owner, which is the report), geometry in pixels at 96 dpi, and the loading and
// writing states the template serializer switches. Drawing, datasets and the report itself
// build on it elsewhere.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

class TFont;
class TStream;

namespace report {

class TvdxMemoText;
class TvdxPage;
class TvdxKeptMemoTexts;

PUBLISHED_ENUM(TvdxRestriction, rfDontModify, rfDontSize, rfDontMove, rfDontDelete, rfDontEdit);
using TvdxRestrictions = TSet<TvdxRestriction>;

// Raised when a report object is given a name another object of its report has.
class EDuplicateName : public EComponentError {
public:
  using EComponentError::EComponentError;
};

struct TvdxFloatRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;
};
struct TvdxFloatPoint {
  double X = 0;
  double Y = 0;
};

class TvdxComponent : public TComponent {
public:
  // With a report object as owner, the object joins that object's children and the platform
  // owner becomes the nearest report above it (none when there is none).
  explicit TvdxComponent(TComponent* owner);
  ~TvdxComponent() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TvdxComponent* Parent() const { return FParent; }
  // Moves the object to the end of value's children (out of any list with null).
  virtual void SetParent(TvdxComponent* value);
  const std::vector<TvdxComponent*>& Objects() const { return FObjects; }
  // Moves the object to position value among its parent's children (clamped to the list).
  void SetIndex(int value);
  // Every object below this one, depth first, each before its children; this one excluded.
  std::vector<TvdxComponent*> AllObjects() const;
  // The first of AllObjects named name (ignoring case); null when none.
  TvdxComponent* FindObject(std::string_view name) const;

  // Pixels at 96 dpi, relative to the parent. While designing, rfDontMove keeps Left and Top
  // and rfDontSize keeps Width and Height.
  double Left() const { return FLeft; }
  double Top() const { return FTop; }
  double Width() const { return FWidth; }
  double Height() const { return FHeight; }
  virtual void SetLeft(double value);
  virtual void SetTop(double value);
  virtual void SetWidth(double value);
  virtual void SetHeight(double value);
  void SetBounds(double left, double top, double width, double height);
  // Left plus the parent's AbsLeft, up the tree to a dialog page, whose own position is its
  // window's place on the screen and so is left out; likewise AbsTop.
  double AbsLeft() const { return FLeft + (AddsParentPosition() ? FParent->AbsLeft() : 0); }
  double AbsTop() const { return FTop + (AddsParentPosition() ? FParent->AbsTop() : 0); }

  // Arial 10, black; a change of it clears ParentFont and passes the font to the children
  // that follow their parent's.
  TFont* Font() const { return FFont.get(); }
  virtual void SetFont(const TFont* value);
  bool ParentFont() const { return FParentFont; }
  virtual void SetParentFont(bool value);
  bool Visible() const { return FVisible; }
  virtual void SetVisible(bool value) { FVisible = value; }
  TvdxRestrictions Restrictions;
  int32_t GroupIndex = 0;
  // Set while the object lives in the designer.
  bool IsDesigning = false;
  // Set by the prepared-page store while it draws a page on a printer.
  bool IsPrinting = false;

  // The stem of generated names: the class name without "Tvdx" and "View" (dialog controls
  // drop "Control" instead).
  std::string BaseName() const;
  void SetBaseName(std::string value) { FBaseName = std::move(value); }
  // Renaming to a name another object of the report has raises EDuplicateName "Duplicate
  // name"; a change of case only does nothing.
  void SetName(std::string_view name) override;
  // The first BaseName followed by 1, 2, ... that no object of the report (or, without one, of
  // the parent's tree) has.
  void CreateUniqueName();
  // The object itself or the nearest object above it that is a report; null when none.
  TvdxComponent* GetReport() const;
  // The object itself or the nearest object above it that is a page; null when none.
  TvdxPage* Page() const;

  // Set from an ancestor template: such objects are written as "inherited" elements.
  bool IsInherited = false;
  // Read by the prepared-page store: a visible object without KeptInPreparedPages is never
  // copied there; a StoredWhole object is written with all its attributes in the final pass.
  bool KeptInPreparedPages = true;
  bool StoredWhole = false;
  bool IsAncestor() const;
  // On while the template reader applies this object's attributes.
  bool IsLoading() const;
  void SetLoadingState(bool value) { FLoadingState = value; }
  // On while the serializer writes this object or uses it as an ancestor.
  bool IsWriting() const { return FWritingState; }
  void SetWritingState(bool value) { FWritingState = value; }
  // The report the serializer treats specially (Name kept, no Loaded call); none here.
  virtual bool IsReport() const { return false; }
  // A page shown as a window before the run.
  virtual bool IsDialogPage() const { return false; }
  // The text side a memo object offers the serializer, null for other objects. Memos answer
  // at once: every page rebuilt asks it for each of them, where the cross cast this falls back
  // to compares type names at each step.
  virtual TvdxMemoText* AsMemoText();

  // Frees every child except inherited ones, which are cleared in turn and kept.
  virtual void Clear();
  // Places the child views by their Align: baLeft and baWidth against the nearest view to
  // their left that overlaps them vertically, baRight against the nearest to their right,
  // then baCenter, baBottom and baClient within this object.
  virtual void AlignChildren();

  // Copies a report object's stored values (every one, defaults included) by writing it as a
  // template and reading that back, a memo's text into a memo given directly as it would read
  // back; this object's own children go, inherited ones excepted. Other sources are ignored.
  // AssignAll copies the source's children as well.
  void Assign(const TObject* source) override;
  void AssignAll(const TvdxComponent* source, bool useRealClassNames = false);
  // Clears the object, then reads it and its children from template XML. What could not be
  // applied goes to the report's Errors; the report's serializer is the reader's until it ends.
  // With the report's ThreadSafe option the read holds the report model's one process lock.
  virtual void LoadFromStream(TStream& stream);
  // Writes the object (and with saveChildren its tree) as template XML; saveDefaultValues
  // writes values equal to their defaults too.
  virtual void SaveToStream(TStream& stream, bool saveChildren = true,
                            bool saveDefaultValues = false, bool useRealClassNames = false);

  // How the designer's object palette makes an object: a new object of classRef (a report
  // object class; another class raises EAbstractError) for owner, with IsDesigning set, then
  // given the palette entry's flags, which pick a variant of some kinds (a line's form, a
  // shape's figure).
  static TvdxComponent* CreateInDesigner(TClass classRef, TComponent* owner, int flags);

  // Hooks for later kinds of object; the defaults do nothing or answer no.
  // The children as the designer shows them.
  virtual const std::vector<TvdxComponent*>& ChildObjects() const { return FObjects; }
  // The localized name of the object's kind; the class name unless a kind has its own.
  virtual std::string GetObjectCaption() const { return ClassName(); }
  // Called by the prepared-page store for an object it leaves off a source page.
  virtual void SkippedOnSourcePage() {}
  // Called on every object before the report script is compiled.
  virtual void BeforeRun() {}
  // Called by the engine, for objects that asked for it, when band is shown.
  virtual void NotifyBandShown(TvdxComponent* /*band*/) {}
  // Called by the designer on a pasted object.
  virtual void AfterPaste() {}
  // Whether a container takes obj dropped on it in the designer.
  virtual bool AcceptChild(TvdxComponent* /*obj*/) { return false; }
  // Designer mouse events of container objects; true from DesignMouseDown when it was handled.
  virtual bool DesignMouseDown(TObject* /*sender*/, int /*x*/, int /*y*/) { return false; }
  virtual void DesignMouseMove(TObject* /*sender*/, int /*x*/, int /*y*/) {}
  virtual void DesignMouseUp(TObject* /*sender*/, int /*x*/, int /*y*/) {}

  // The attribute text the prepared pages keep of an object copied from reference: position,
  // size and visibility beyond 0.0001 apart, the differing font parts unless ParentFont, then
  // ParentFont and Tag.
  virtual std::string DiffAttributes(const TvdxComponent* reference) const;
  std::string BaseDiffAttributes(const TvdxComponent* reference) const;
  // Every stored attribute of the object as the one-line template form writes it, followed,
  // with a reference, by a blank and BaseDiffAttributes.
  std::string FullDiffAttributes(const TvdxComponent* reference) const;

protected:
  void FontChanged();
  // LoadFromStream of a document written with keptTexts as its serializer's KeptTexts.
  void ReadWithKeptTexts(TStream& stream, TvdxKeptMemoTexts* keptTexts);
  // What a palette entry's flags make of a new designer object; nothing here.
  virtual void ApplyDesignerFlags(int /*flags*/) {}

private:
  bool AddsParentPosition() const { return FParent && !FParent->IsDialogPage(); }

  TvdxComponent* FParent = nullptr;
  std::unique_ptr<TFont> FFont;
  std::string FBaseName;
  bool FParentFont = true;
  bool FVisible = true;
  std::vector<TvdxComponent*> FObjects;
  double FLeft = 0;
  double FTop = 0;
  double FWidth = 0;
  double FHeight = 0;
  bool FLoadingState = false;
  bool FWritingState = false;
};

// What the report engine and the prepared-page store call on everything placed on a page.
class TvdxReportComponent : public TvdxComponent {
public:
  using TvdxComponent::TvdxComponent;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Saves the bounds that the engine may change while printing; AfterPrint restores them.
  virtual void BeforePrint();
  // Computes the printed content from data and expressions.
  virtual void EvaluateData() {}
  virtual void AfterPrint();
  // The object's text for text-based exports.
  virtual std::u16string ExportText() { return u""; }
  // The rectangle the object covers on its page (pixels at 96 dpi); objects that print
  // beyond their bounds widen it.
  virtual TvdxFloatRect GetAbsRect();

  std::string Description;
  // Names of the script procedures run around printing and on preview clicks.
  std::string OnBeforePrint;
  std::string OnAfterPrint;
  std::string OnAfterData;
  std::string OnPreviewClick;
  std::string OnPreviewDblClick;
  // The objects that move when this one grows; filled and used by the engine.
  std::vector<TvdxReportComponent*> MoveChildren;

private:
  double FSavedLeft = 0;
  double FSavedTop = 0;
  double FSavedWidth = 0;
  double FSavedHeight = 0;
};

// A page of a report; the kinds of page add their own settings.
class TvdxPage : public TvdxComponent {
public:
  using TvdxComponent::TvdxComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // A dialog page's display before the run, answering its modal result; a page that is no
  // window shows nothing and answers OK (1).
  virtual int ShowModal() { return 1; }
};

TvdxFloatRect MakeFloatRect(double left, double top, double right, double bottom);
TvdxFloatPoint MakeFloatPoint(double x, double y);

// An area in pixels (left X, top Y, right X1, bottom Y1) for overlap tests; areas that merely
// touch, or overlap by less than a ten-thousandth, do not intercept.
class TvdxRectArea {
public:
  // The component's absolute place.
  explicit TvdxRectArea(const TvdxComponent& component);
  TvdxRectArea(double x, double y, double x1, double y1) : X(x), Y(y), X1(x1), Y1(y1) {}
  bool InterceptsX(const TvdxRectArea& other) const;
  bool InterceptsY(const TvdxRectArea& other) const;
  // The common horizontal stretch (Y and Y1 zero); none when the areas do not intercept.
  std::optional<TvdxRectArea> InterceptX(const TvdxRectArea& other) const;

  double X;
  double Y;
  double X1;
  double Y1;
};

// The report model's one process lock, held around template reads of reports whose
// ThreadSafe option is on. Recursive: a read may load another template on the same thread.
std::recursive_mutex& TemplateReadLock();

// The BaseName rule for a class name.
std::string BaseNameOf(std::string_view className);

// A reference written into a template: ref's name when it has no owner, is owned by self or
// (self being a report) by self's owner; "Owner.Name" when a top-level component owns it;
// "Form.Frame.Name" (or "Frame.Name" for a frame without owner) when a frame owns it; empty
// otherwise, and for no ref.
std::string GetComponentPath(const TComponent* self, const TComponent* ref);
// The component a reference names: "Owner.Name" or "Owner.Frame.Name" among the top-level
// components, else a plain
// name owned by owner (or, owner being a report, by the report's owner). Null when nothing
// matches; a failing lookup raises EClassNotFound "Missing " + name.
TComponent* FindComponentByPath(TComponent* owner, std::string_view name);

}  // namespace report
