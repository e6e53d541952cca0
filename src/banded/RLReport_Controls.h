// The control base of the banded library: TRLCustomControl with its borders, its print protocol
// onto its site's page surface, its captions and the rules that size and place it. Controls
// are components, not widgets: they keep bounds, colour and font themselves and paint on a
// canvas they are handed; controls of the platform placed on one print as the pictures their
// widgets paint, and a platform frame placed on one may hold a library control. Sites, bands,
// pagers and the report live in their own modules.
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsClasses.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/ui/Mouse.h"

class TBitmap;
class TCanvas;
class TPicture;
template <typename T>
class TClassBuilder;

namespace banded {

class TRLGraphicSurface;
class TRLCustomControl;
class TRLCustomSite;
class TRLCustomPager;
class TRLCustomGroup;
class TRLCustomSkipper;

// ---------------------------------------------------------------------------------------------
// Enumerations (stored forms name their values)

PUBLISHED_ENUM(TRLControlAlign, faNone, faLeft, faTop, faRight, faBottom, faLeftMost, faRightMost,
               faClient, faLeftTop, faRightTop, faLeftBottom, faRightBottom, faCenter, faCenterLeft,
               faCenterTop, faCenterRight, faCenterBottom, faClientLeft, faClientTop, faClientRight,
               faClientBottom, faHeight, faWidth, faLeftOnly, faRightOnly, faTopOnly, faBottomOnly);

PUBLISHED_ENUM(TRLTextAlignment, taLeftJustify, taRightJustify, taCenter, taJustify);
PUBLISHED_ENUM(TRLTextLayout, tlTop, tlCenter, tlBottom, tlJustify);

PUBLISHED_ENUM(TRLHoldStyle, hsAsColumn, hsHorizontally, hsVertically, hsRelatively, hsCopyWidth,
               hsCopyHeight, hsCopySize);

PUBLISHED_ENUM(TRLControlAnchorsType, fkLeft, fkTop, fkRight, fkBottom);
using TRLControlAnchors = TSet<TRLControlAnchorsType>;

PUBLISHED_ENUM(TRLControlBehaviorType, beSiteExpander);
using TRLControlBehavior = TSet<TRLControlBehaviorType>;

// The dimensions AutoSize owns (not published).
enum TRLAutoSizeDir { asWidth, asHeight };
using TRLAutoSizeDirs = TSet<TRLAutoSizeDir>;

PUBLISHED_ENUM(TRLBorderSides, sdCustom, sdNone, sdAll);
PUBLISHED_ENUM(TRLRealBoundsUnit, buNone, buMilimeters, buInches);

// The report's print quality: with pqFixedOnly only the fixed border sides print.
PUBLISHED_ENUM(TRLPrintQuality, pqFullFeature, pqFixedOnly);

// value clamped to the int range. Pixel arithmetic on bounds is done in 64 bits and clamped
// back, so that huge bounds never overflow.
inline int ClampToInt(int64_t value) {
  return int(value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : value);
}

// The alignments that leave the width (respectively the height) to the control.
bool IsWidthFreeAlign(TRLControlAlign align);
bool IsHeightFreeAlign(TRLControlAlign align);

// ---------------------------------------------------------------------------------------------
// Borders and real-unit bounds

// The border lines of one control. A side is drawn when its draw flag is set and it is fixed
// or the control's master report prints at pqFullFeature. Changes make the control re-measure
// and repaint (colour and style only repaint).
class TRLBorders : public TPersistent {
public:
  // control (not null) owns the borders and hears of their changes.
  explicit TRLBorders(TRLCustomControl* control);

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLCustomControl* Control() const { return FControl; }

  // sdNone clears every draw and fixed flag, sdAll sets the draw flags, sdCustom changes none.
  TRLBorderSides Sides() const { return FSides; }
  void SetSides(TRLBorderSides value);
  // Clearing a draw flag clears its fixed flag too; Sides is then recomputed.
  bool DrawLeft() const { return FDraw[0]; }
  bool DrawTop() const { return FDraw[1]; }
  bool DrawRight() const { return FDraw[2]; }
  bool DrawBottom() const { return FDraw[3]; }
  void SetDrawLeft(bool value) { SetDrawSide(0, value); }
  void SetDrawTop(bool value) { SetDrawSide(1, value); }
  void SetDrawRight(bool value) { SetDrawSide(2, value); }
  void SetDrawBottom(bool value) { SetDrawSide(3, value); }
  // Setting a fixed flag also sets its draw flag.
  bool FixedLeft() const { return FFixed[0]; }
  bool FixedTop() const { return FFixed[1]; }
  bool FixedRight() const { return FFixed[2]; }
  bool FixedBottom() const { return FFixed[3]; }
  void SetFixedLeft(bool value) { SetFixedSide(0, value); }
  void SetFixedTop(bool value) { SetFixedSide(1, value); }
  void SetFixedRight(bool value) { SetFixedSide(2, value); }
  void SetFixedBottom(bool value) { SetFixedSide(3, value); }
  // Line width in pixels; negative values are ignored.
  int Width() const { return FWidth; }
  void SetWidth(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle value);

  // Whether each side is drawn now (see the class comment).
  bool CanDrawLeft() const { return CanDrawSide(0); }
  bool CanDrawTop() const { return CanDrawSide(1); }
  bool CanDrawRight() const { return CanDrawSide(2); }
  bool CanDrawBottom() const { return CanDrawSide(3); }
  // Width for each drawn side and 0 for the others (all 0 when Width is 0 or less), as a
  // margins rectangle.
  TRect DrawnWidths() const;

  // One filled rectangle per drawn side inside rect, in Color; nothing when Width <= 0.
  void PaintTo(TCanvas& canvas, const TRect& rect) const;
  void PrintTo(TRLGraphicSurface& surface, const TRect& rect) const;

  // Copies every field of other borders (no notification); anything else raises the
  // assignment error.
  void Assign(const TObject* source) override;

private:
  void SetDrawSide(int side, bool value);
  void SetFixedSide(int side, bool value);
  bool CanDrawSide(int side) const;
  void UpdateSides();
  bool AreDrawFlagsStored() const { return FSides == sdCustom; }
  void Changed(bool remeasure);
  template <typename Draw>
  void DrawSides(const TRect& rect, Draw draw) const;

  TRLCustomControl* FControl;
  TRLBorderSides FSides = sdNone;
  bool FDraw[4] = {false, false, false, false};
  bool FFixed[4] = {false, false, false, false};
  int FWidth = 1;
  TColor FColor = clBlack;
  TBrushStyle FStyle = bsSolid;
};

// The control's bounds in real units, kept for designers; the control's pixel bounds never
// follow them.
class TRLRealBounds : public TPersistent {
public:
  TRLRealBounds() = default;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Copies the five values; anything else raises the assignment error.
  void Assign(const TObject* source) override;

  TRLRealBoundsUnit UsedUnit = buNone;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
};

// ---------------------------------------------------------------------------------------------
// The report as the controls under it see it

// What a control relies on of the report it prints in. The report component implements it
// (answering ReportServices with itself); a control finds it with FindParentReport.
class TRLReportServices {
public:
  // The report is writing pages, or has finished its data but not its pages.
  virtual bool IsGeneratingReport() const = 0;
  // The report whose NextReport this one is; null for the first report of a chain.
  virtual TRLCustomControl* PriorReport() const = 0;
  virtual TRLPrintQuality PrintQuality() const = 0;
  virtual bool ShowDesigners() const = 0;
  virtual bool ShowTracks() const = 0;
  // Set when the user cancelled; a run that finds it set stops.
  virtual bool Canceled() const = 0;
  // The report's OnFilterText with the report as sender; nothing when unassigned.
  virtual void FilterText(std::string& text, bool& printIt) = 0;
  // The value of an expression evaluated for control (the group keys).
  virtual Variant EvaluateForControl(TRLCustomControl& control, const std::string& text) = 0;

protected:
  ~TRLReportServices() = default;
};

// ---------------------------------------------------------------------------------------------
// Children

// The children of one control, in the order they were given it and, for the site's passes, in
// the order of their components. Kept apart from the control, whose Controls it serves; owns
// none of them.
class TRLChildren {
public:
  // In the order they were added.
  const std::vector<TRLCustomControl*>& List() const { return FList; }
  void Add(TRLCustomControl* child);
  void Remove(TRLCustomControl* child);
  // The children by component index. Shared, so that a pass keeps walking the order it began
  // with while a recount replaces it.
  std::shared_ptr<const std::vector<TRLCustomControl*>> ByComponentIndex() const;

private:
  std::vector<TRLCustomControl*> FList;
  // FList in component order, valid while FOrderedOwner (the owner of every child) has the list
  // version FOrderedVersion; FOrderedOwner is null when nothing is known.
  mutable std::shared_ptr<const std::vector<TRLCustomControl*>> FOrdered;
  mutable const TComponent* FOrderedOwner = nullptr;
  mutable uint64_t FOrderedVersion = 0;
};

// ---------------------------------------------------------------------------------------------
// Holders

// The holder protocol of one control: the two controls it follows, each with its style and the
// offset taken when it was assigned, and the controls that follow it. Kept apart from the
// control, whose Holder and HoldStyle properties it serves; it moves its control only through
// the bounds it applies and the control's AdjustBounds.
class TRLHolders {
public:
  // control owns these holders and outlives nothing they link.
  explicit TRLHolders(TRLCustomControl& control) : FControl(control) {}
  // The controls that follow this one forget it; it leaves the lists of those it follows.
  ~TRLHolders();
  TRLHolders(const TRLHolders&) = delete;
  TRLHolders& operator=(const TRLHolders&) = delete;

  // index 0 is the Holder, 1 the SecondHolder.
  TRLCustomControl* Holder(int index) const { return FLinks[index].Control; }
  TRLHoldStyle Style(int index) const { return FLinks[index].Style; }
  // Follows value (null, or the control itself: none) from now on, with the offset between
  // them now; ends with the control's AdjustBounds.
  void Assign(int index, TRLCustomControl* value);
  // The style, then the holder assigned again (its offset taken anew).
  void AssignStyle(int index, TRLHoldStyle value);
  // The controls that follow this one (not owned).
  const std::vector<TRLCustomControl*>& Held() const { return FHeld; }
  // The Holder's rule, then the SecondHolder's, applied to bounds requested of the control.
  void Apply(int& left, int& top, int& width, int& height) const;
  // Every control that follows this one takes its bounds again; not re-entrant.
  void AdjustHeld();

private:
  struct TLink {
    TRLCustomControl* Control = nullptr;
    TRLHoldStyle Style = hsAsColumn;
    TPoint Offset;
  };

  void Detach(int index);
  void ApplyLink(const TLink& link, int& left, int& top, int& width, int& height) const;

  TRLCustomControl& FControl;
  TLink FLinks[2];
  std::vector<TRLCustomControl*> FHeld;
  bool FAdjusting = false;
};

// ---------------------------------------------------------------------------------------------
// The site's expansion

// How a change of a control's size reaches the site it lies in: the nearest site above whose
// alignment leaves that dimension free, when its AutoSizeDirs hold it, re-measures (AutoSize) or
// grows by as much (AutoExpand, for a control whose Behavior expands sites). Kept apart from the
// control, whose SetBounds, SaveBounds and RestoreBounds it serves, together with the bounds
// SaveBounds records: setting those back is the one change that never reaches the site.
class TRLSiteExpansion {
public:
  explicit TRLSiteExpansion(TRLCustomControl& control) : FControl(control) {}
  TRLSiteExpansion(const TRLSiteExpansion&) = delete;
  TRLSiteExpansion& operator=(const TRLSiteExpansion&) = delete;

  // The bounds before a change, from which Expand measures the growth.
  void BeforeChange();
  // The control's growth since BeforeChange, passed on to its site; nothing while loading or
  // restoring, and not re-entrant.
  void Expand();
  // Records the control's bounds; Restore sets them back without expanding the site.
  void Save();
  void Restore();

private:
  void ExpandSite(bool horizontal, int growth);

  TRLCustomControl& FControl;
  TRect FPrevious;
  TRect FSaved;
  bool FExpanding = false;
  bool FRestoring = false;
};

// ---------------------------------------------------------------------------------------------
// Platform controls, frames and the window

// What one control is linked to of the platform's components, none of them owned: the platform
// controls placed on it, the platform frame it sits in and the platform window it lies on. The
// control hears when one is freed and has it forgotten here. Kept apart from the control, whose
// properties of those names it serves, together with how frames nest in a site's passes.
class TRLPlatformLinks {
public:
  explicit TRLPlatformLinks(TRLCustomControl& control) : FControl(control) {}
  // The control stops hearing of the freeing of what is linked.
  ~TRLPlatformLinks();
  TRLPlatformLinks(const TRLPlatformLinks&) = delete;
  TRLPlatformLinks& operator=(const TRLPlatformLinks&) = delete;

  // The platform controls placed on the control, in the order they were placed.
  const std::vector<TComponent*>& Foreign() const { return FForeign; }
  // False, with nothing done, for null or a control already placed.
  bool Insert(TComponent* control);
  void Remove(TComponent* control);
  TComponent* Frame() const { return FFrame; }
  // False, with nothing done, when frame is already the one set.
  bool SetFrame(TComponent* frame);
  bool InHiddenFrame() const;
  TPoint FrameOffset() const;
  TComponent* Window() const { return FWindow; }
  void SetWindow(TComponent* window);
  // component is being freed: every link to it goes.
  void Forget(const TComponent* component);

  // One child of a site's passes: a library control or a platform control, moved by the place
  // of the frames it sits in.
  struct TPassChild {
    TRLCustomControl* Library;
    TComponent* Foreign;
    TPoint Offset;
  };
  // The children of the passes in component order, a visible frame standing for what it holds
  // (in the same order, frames inside it likewise), a hidden one for nothing.
  std::vector<TPassChild> PassChildren() const;
  TRLCustomControl* InnermostControl(const TComponent& control) const;

private:
  // What frame holds (null: what sits on the control outside frames), in component order.
  std::vector<TPassChild> FrameContents(const TComponent* frame, TPoint offset) const;
  void AppendPassChildren(const TComponent* frame, TPoint offset,
                          std::vector<TPassChild>& children) const;

  TRLCustomControl& FControl;
  std::vector<TComponent*> FForeign;
  TComponent* FFrame = nullptr;
  TComponent* FWindow = nullptr;
  // What paints the tree on the window and hands the window's mouse events on, while there is
  // a window.
  std::shared_ptr<void> FWindowHook;
};

// ---------------------------------------------------------------------------------------------
// The control

// Asked before a control prints; clearing printIt leaves it out.
using TRLBeforePrintEvent = std::function<void(TObject* sender, bool& printIt)>;
// The same with the text about to print, which the handler may change.
using TRLBeforeTextEvent = std::function<void(TObject* sender, std::string& text, bool& printIt)>;
using TRLAfterPrintEvent = std::function<void(TObject* sender)>;

// The base of every banded control. Geometry is in pixels at 96 per inch relative to the
// parent's top-left corner. Children are held in the order they were given this parent and are
// owned by their owner, never by the parent.
class TRLCustomControl : public TComponent {
public:
  // A transparent control of no size with the defaults of the base; each class sets its own
  // size. Ends with RefreshCaption.
  explicit TRLCustomControl(TComponent* owner);
  // Leaves the parent and the holders, orphans the children and drops held controls.
  ~TRLCustomControl() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // -- Tree ----------------------------------------------------------------------------------
  TRLCustomControl* Parent() const { return FParent; }
  // Moves the control into parent's children (null: out of any). A band put onto a band goes
  // onto that band's parent. With a parent, the control then re-measures and realigns it.
  virtual void SetParent(TRLCustomControl* parent);
  int ControlCount() const { return int(FChildren.List().size()); }
  // Raises EListError "List index out of bounds (%d)" outside the list.
  TRLCustomControl* Controls(int index) const;
  // Controls of the platform (TControl of platform/gui, read through RLPlatformControls)
  // placed on this one (foreign controls; not owned, they leave when freed), at their Left and
  // Top inside it; a site places them by their Align and Anchors as it places its own children,
  // at once and at every realignment. PrintControls copies each visible one into the page as
  // its picture.
  void InsertForeignControl(TComponent* control);
  void RemoveForeignControl(TComponent* control) { FPlatform.Remove(control); }
  int ForeignControlCount() const { return int(FPlatform.Foreign().size()); }
  TComponent* ForeignControls(int index) const {
    return FPlatform.Foreign().at(std::size_t(index));
  }
  // The platform frame (TFrame) this control sits in (null for none; not owned, dropped when
  // freed), one of its parent's foreign controls: the control's Left and Top are then inside
  // the frame, its SetBounds moves and sizes the frame (the control staying at 0, 0 in it), and
  // it prints only while the frame is visible. The parent's layout places the frame by the
  // alignment of the first control in it.
  TComponent* ParentFrame() const { return FPlatform.Frame(); }
  void SetParentFrame(TComponent* frame);
  // The frame, or a frame it sits in, is hidden.
  bool InHiddenFrame() const { return FPlatform.InHiddenFrame(); }
  // Where the frame lies in the parent (a frame inside frames: the sum of their places), (0, 0)
  // without one.
  TPoint FrameOffset() const { return FPlatform.FrameOffset(); }
  // For a platform frame among this control's foreign controls (or inside one), the first of
  // what it holds in component order, library children and platform controls alike: a library
  // control is the answer, a frame is asked in turn; null for an empty frame, a frame whose
  // first control is a plain platform control and any other platform control (each of which
  // stands for itself).
  TRLCustomControl* InnermostControl(const TComponent& control) const {
    return FPlatform.InnermostControl(control);
  }

  // Roles in the tree, each answered (with the object itself) by the classes that take it, so
  // that this base finds sites, pagers, skippers, groups, bands and the report without knowing
  // their modules. A plain control takes none.
  virtual TRLCustomSite* AsSite() { return nullptr; }
  virtual TRLCustomPager* AsPager() { return nullptr; }
  virtual TRLCustomSkipper* AsSkipper() { return nullptr; }
  virtual TRLCustomGroup* AsGroup() { return nullptr; }
  virtual bool IsBand() const { return false; }
  virtual TRLReportServices* ReportServices() { return nullptr; }
  // A site's own surface, which its plain children print onto; null for other controls.
  virtual TRLGraphicSurface* SiteSurface() { return nullptr; }
  // A pager answers whether it is completing its page with blank bands; a skipper whether its
  // current RecordAction is raBlankAndRetain. Controls under either print empty texts.
  virtual bool PagerCompleting() const { return false; }
  virtual bool SkipperBlanksRecord() const { return false; }

  // -- Bounds --------------------------------------------------------------------------------
  int Left() const { return FLeft; }
  int Top() const { return FTop; }
  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetLeft(int value) { SetBounds(value, FTop, FWidth, FHeight); }
  void SetTop(int value) { SetBounds(FLeft, value, FWidth, FHeight); }
  void SetWidth(int value) { SetBounds(FLeft, FTop, value, FHeight); }
  void SetHeight(int value) { SetBounds(FLeft, FTop, FWidth, value); }
  TRect BoundsRect() const { return Rect(FLeft, FTop, FLeft + FWidth, FTop + FHeight); }
  void SetBoundsRect(const TRect& r) { SetBounds(r.Left, r.Top, r.Width(), r.Height()); }
  // The single entry of every change of position or size: fixed size, holders, then (when
  // something changed) the new bounds, the parent site's expansion and realignment, this
  // control's realignment and its held controls.
  virtual void SetBounds(int left, int top, int width, int height);
  // While set, every SetBounds takes this size (the report keeps the paper size so).
  void SetFixedSize(int width, int height);
  // Records the bounds, and sets them back with the parent site's expansion kept quiet.
  void SaveBounds() { FExpansion.Save(); }
  void RestoreBounds() { FExpansion.Restore(); }

  // -- Appearance ----------------------------------------------------------------------------
  TColor Color() const { return FColor; }
  // Clears ParentColor; a colour other than white (not while loading) clears Transparent.
  void SetColor(TColor value);
  bool ParentColor() const { return FParentColor; }
  // True takes the parent's colour now and whenever it changes.
  void SetParentColor(bool value);
  // The control's font; a change re-measures and repaints and clears ParentFont.
  TFont& Font() { return *FFont; }
  const TFont& Font() const { return *FFont; }
  void SetFont(const TFont* value);
  bool ParentFont() const { return FParentFont; }
  void SetParentFont(bool value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value);
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  bool Transparent() const { return FTransparent; }
  // Turning it on sets Color to white on a report and ParentColor on any other control.
  void SetTransparent(bool value);

  // -- Layout properties ---------------------------------------------------------------------
  TRLControlAlign Align() const { return FAlign; }
  // A value other than faNone empties Anchors; crossing between width-free and height-free
  // alignments passes through faNone and AdjustBounds. Ends with RealignParent.
  void SetAlign(TRLControlAlign value);
  TRLControlAnchors Anchors() const { return FAnchors; }
  // A non-empty set makes Align faNone (without realigning).
  void SetAnchors(TRLControlAnchors value);
  TRLTextAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TRLTextAlignment value);
  TRLTextLayout Layout() const { return FLayout; }
  void SetLayout(TRLTextLayout value);
  bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool value);
  TRLAutoSizeDirs AutoSizeDirs() const { return FAutoSizeDirs; }
  bool AutoExpand() const { return FAutoExpand; }
  void SetAutoExpand(bool value);
  TRLControlBehavior Behavior() const { return FBehavior; }
  void SetBehavior(TRLControlBehavior value) { FBehavior = value; }
  TRLBorders& Borders() { return *FBorders; }
  const TRLBorders& Borders() const { return *FBorders; }
  // Copies the given borders (null: no change), then re-measures and repaints.
  void SetBorders(const TRLBorders* value);
  TRLRealBounds& RealBounds() { return *FRealBounds; }
  // Copies the given values (null: no change).
  void SetRealBounds(const TRLRealBounds* value);

  // -- Holders -------------------------------------------------------------------------------
  // The controls this one follows, each with its style; the offset to the holder is taken
  // when it is assigned. A control never holds itself.
  TRLCustomControl* Holder() const { return FHolders.Holder(0); }
  void SetHolder(TRLCustomControl* value) { FHolders.Assign(0, value); }
  TRLCustomControl* SecondHolder() const { return FHolders.Holder(1); }
  void SetSecondHolder(TRLCustomControl* value) { FHolders.Assign(1, value); }
  TRLHoldStyle HoldStyle() const { return FHolders.Style(0); }
  void SetHoldStyle(TRLHoldStyle value) { FHolders.AssignStyle(0, value); }
  TRLHoldStyle SecondHoldStyle() const { return FHolders.Style(1); }
  void SetSecondHoldStyle(TRLHoldStyle value) { FHolders.AssignStyle(1, value); }
  // The controls that follow this one (not owned).
  const std::vector<TRLCustomControl*>& HeldControls() const { return FHolders.Held(); }

  // -- Names and captions --------------------------------------------------------------------
  // Re-measures, since the name may be what the control shows.
  void SetName(std::string_view name) override;
  const std::string& FriendlyName() const { return FFriendlyName; }
  // Empty or equal to Name empties it; an identifier must be unique (ignoring case) among the
  // library controls of the owner, else Exception with MsgNameInUse; anything else raises
  // MsgInvalidName, or is emptied silently while loading. The old value stays on error.
  void SetFriendlyName(std::string_view value);
  // The printed text while generating, else the stored caption (DefaultCaption when that is
  // empty at design time).
  const std::string& Caption() const;
  // The printed text := value; outside generation also the stored caption. Re-measures.
  void SetCaption(std::string_view value);
  // FriendlyName, or Name when that is empty.
  const std::string& DefaultCaption() const;
  // Empty while the control's pager completes its page or its skipper blanks the record;
  // else InternalMakeCaption.
  std::string MakeCaption();
  // SetCaption(MakeCaption()).
  void RefreshCaption();
  // The control has a report that is generating pages.
  bool IsGenerating() const;
  // The answer of the last CanPrint.
  bool PrintIt() const { return FPrintIt; }

  // -- Events --------------------------------------------------------------------------------
  // Classes publish one of the two before-print kinds under the name "BeforePrint".
  TRLBeforePrintEvent BeforePrint;
  TRLBeforeTextEvent BeforeText;
  TRLAfterPrintEvent AfterPrint;
  std::function<void(TObject* sender)> OnMeasureHeight;
  // Fired whenever the control asks to be repainted (the designer's hook; there is no window).
  std::function<void(TObject* sender)> OnInvalidate;
  void Invalidate();

  // -- Print protocol ------------------------------------------------------------------------
  // PrintIt := Visible, then BeforePrint, the text kind with MakeCaption, the report's
  // OnFilterText; when still set the caption takes the text (while a report generates, a text
  // equal to the caption shown is not set again). Returns PrintIt. Callers size the control
  // with AdjustBounds next.
  virtual bool CanPrint();
  // InternalPrint with the printing flag set (cleared on the way out).
  void Print();
  bool Printing() const { return FPrinting; }
  // Takes the natural size (CalcSize), anchored by Alignment and Layout; not re-entrant.
  void AdjustBounds();
  // For a visible control with AutoSize, AutoExpand or OnMeasureHeight:
  // InternalMeasureHeight, OnMeasureHeight, AdjustBounds.
  void MeasureHeight();
  // A site's children passes (see the site module): re-measure those that print, print plain
  // controls, print child sites.
  void PrepareControls();
  void PrintControls();
  void PrintSites();
  // Paints the foreign control into a bitmap of its size and adds that to this site's own
  // surface at the control's place, moved by offset (where the control's parent lies: a
  // frame's place for the frame's own controls); nothing when it cannot be painted (no
  // graphical application object, or painting raised).
  void CopyToSurface(TComponent& control, TPoint offset = {});
  // Bounds of every control in this control's tree, recorded and set back.
  void SaveChildBounds();
  void RestoreChildBounds();

  // -- Finders (null when absent) and raising getters ----------------------------------------
  // The control itself or the nearest report above it.
  TRLCustomControl* FindParentReport() const;
  // The first report of FindParentReport's chain.
  TRLCustomControl* MasterReport() const;
  TRLCustomSite* FindParentSite() const;
  TRLCustomPager* FindParentPager() const;
  // The control itself or the nearest skipper above it.
  TRLCustomSkipper* FindParentSkipper() const;
  // The nearest group above, none when a pager that is not a group comes first.
  TRLCustomGroup* FindParentGroup() const;
  // Raise Exception MsgNotFound + ": " + Name + ".ParentReport" (and the like) when absent.
  TRLCustomControl& ParentReport() const;
  TRLCustomPager& ParentPager() const;
  TRLCustomSkipper& ParentSkipper() const;
  TRLGraphicSurface& ParentSurface();

  // -- Virtual operations --------------------------------------------------------------------
  // Paints the control on canvas in its own coordinates (0, 0 at its top-left corner): the
  // designer-time view. Nothing while generating.
  void Paint(TCanvas& canvas);
  // The mouse moved over the control (x, y relative to it): while the left button is held the
  // control follows the mouse on its form, the point it was taken by staying under the mouse; a
  // move without the button lets it go.
  void MouseMove(TShiftState shift, int x, int y);
  // The platform window (TWinControl) this control, the top of its tree (a report), is placed
  // on, at its Left and Top (null: none; not owned, dropped when freed). Library controls have
  // no windows of their own: the window paints the tree (see RLPlatformControls' AttachWindow),
  // and the window's left press over the tree (not over a platform control on the window) takes
  // the innermost control under the pointer, whose MouseMove then gets every move of the window
  // until the release, which lets it go; moves without a press go to the control under the
  // pointer. So a control is dragged on its form. Only with a graphical application object.
  TComponent* ParentWindow() const { return FPlatform.Window(); }
  void SetParentWindow(TComponent* window) { FPlatform.SetWindow(window); }
  // The innermost visible control of this control's tree at a point given in absolute positions
  // (those of AbsolutePosition), children after the control that holds them and later children
  // before earlier ones, as they lie on top; controls in hidden frames are left out. Null when
  // the point lies outside this control.
  TRLCustomControl* ControlAtPos(TPoint absolute);
  // (0, 0, Width, Height) shrunk by Borders.Width + 1 on each drawn side.
  virtual TRect GetClientRect();
  // Sets the bounds to rect grown by CalcNonClientMargins.
  virtual void SetClientRect(const TRect& rect);
  // The base gives the caption whatever the name; SetParserValue takes nothing (false).
  virtual void GetParserValue(const std::string& name, Variant& value);
  virtual bool SetParserValue(const std::string& name, const Variant& value);
  virtual void PaintDecorations(TCanvas& canvas);
  virtual void InternalPaint(TCanvas& canvas);
  virtual TSize CalcSize();
  virtual void PaintCornerMarks(TCanvas& canvas);
  // Four distances (as a rectangle) between the bounds and the client area.
  virtual TRect CalcNonClientMargins();
  // Bounds inside the nearest site, and that rectangle shrunk by the drawn borders.
  virtual TRect CalcPrintClientRect();
  virtual TRect CalcPrintBoundsRect();
  virtual TRect CalcPrintSizeRect();
  virtual TRect CalcPaintRect();
  virtual std::string InternalMakeCaption();
  virtual void ResetComputations() {}
  virtual void ComputeDetail(TObject* caller) { static_cast<void>(caller); }
  // Background (when not transparent) and borders on the parent surface.
  virtual void InternalPrint();
  virtual void RealignControls() {}
  virtual void InternalMeasureHeight();
  // The surface this control prints onto: its nearest parent site's own surface.
  virtual TRLGraphicSurface* FindParentSurface();

  // Asks the nearest parent site to realign its children (not while loading).
  void RealignParent();

protected:
  // Drops a platform control, frame or window that is being freed.
  void Notification(TComponent* component, TOperation operation) override;
  // The size every class starts with, without running the resize rules.
  void SetInitialBounds(int width, int height);
  // AutoSize and the dimensions it owns as a class starts with them, without re-measuring.
  void InitAutoSize(bool autoSize, TRLAutoSizeDirs dirs) {
    FAutoSize = autoSize;
    FAutoSizeDirs = dirs;
  }
  // The default Behavior of the class; Behavior is stored only when it differs.
  void SetDefaultBehavior(TRLControlBehavior value);
  bool IsBehaviorStored() const { return FBehavior != FDefaultBehavior; }
  bool IsFriendlyNameStored() const;
  bool IsCaptionStored() const;
  bool IsColorStored() const { return !FParentColor; }
  bool IsFontStored() const { return !FParentFont; }
  bool IsLoading() const { return ComponentState().Contains(csLoading); }
  bool IsDesigning() const { return ComponentState().Contains(csDesigning); }
  // Whether a holder may set the width (the alignment leaves it free and AutoSize does not
  // own it), and likewise the height.
  bool WidthMaySet() const;
  bool HeightMaySet() const;

private:
  void ApplyBounds(int left, int top, int width, int height);
  void SetBoundsSynchronized(int left, int top, int width, int height);
  void AdjustHeldControls() { FHolders.AdjustHeld(); }
  void FontChanged();
  void ParentFontChanged();
  void ApplyParentColor();
  bool FriendlyNameInUse(std::string_view value) const;
  bool IsBlankingContent() const;
  using TPassChild = TRLPlatformLinks::TPassChild;
  // The children of the passes (see TRLPlatformLinks::PassChildren).
  template <typename Visit>
  void ForEachPassChild(Visit visit) const;
  TRLBorders* BordersProperty() const { return FBorders.get(); }
  TFont* FontProperty() const { return FFont.get(); }
  TRLRealBounds* RealBoundsProperty() const { return FRealBounds.get(); }

  TRLCustomControl* FParent = nullptr;
  TRLChildren FChildren;
  TRLPlatformLinks FPlatform{*this};
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  // Where the mouse took the control while it is being moved on its form.
  std::optional<TPoint> FMoveGrab;
  int FFixedWidth = 0;
  int FFixedHeight = 0;
  bool FFixedSizeSet = false;

  TColor FColor = clWhite;
  bool FParentColor = true;
  std::unique_ptr<TFont> FFont;
  bool FParentFont = true;
  bool FVisible = true;
  bool FEnabled = true;
  bool FTransparent = true;

  TRLControlAlign FAlign = faNone;
  TRLControlAnchors FAnchors;
  TRLTextAlignment FAlignment = taLeftJustify;
  TRLTextLayout FLayout = tlTop;
  bool FAutoSize = false;
  TRLAutoSizeDirs FAutoSizeDirs;
  bool FAutoExpand = false;
  TRLControlBehavior FBehavior;
  TRLControlBehavior FDefaultBehavior;
  std::unique_ptr<TRLBorders> FBorders;
  std::unique_ptr<TRLRealBounds> FRealBounds;

  TRLHolders FHolders{*this};
  TRLSiteExpansion FExpansion{*this};

  std::string FFriendlyName;
  std::string FStoredCaption;
  std::string FPrintedText;
  bool FPrintIt = false;

  // Re-entry guards, one per activity.
  bool FPrinting = false;
  bool FAdjustingBounds = false;
  bool FMeasuringHeight = false;
  bool FChangingFont = false;

  std::recursive_mutex FLock;

  friend class TRLBorders;
  friend class TRLHolders;
  friend class TRLPlatformLinks;
  friend class TRLSiteExpansion;
  template <typename T>
  friend void PublishControlProperties(TClassBuilder<T>& c);
};

// ---------------------------------------------------------------------------------------------
// Helpers for the site layout

// A plain library control: one that is not a site.
bool IsNonSiteControl(TRLCustomControl* control);
// The control's Align (faNone for none) and Anchors (empty for none).
TRLControlAlign ControlAlign(const TRLCustomControl* control);
// Changes whenever a library control's Align changes or a control gains or loses a child, in any
// report of the process: what a site learnt of its children's alignments holds while it stays.
uint64_t AlignmentGeneration();
TRLControlAnchors ControlAnchors(const TRLCustomControl* control);
// The platform's controls as the control base sees them: foreign controls, the platform frames
// library controls sit in and the platform window a tree lies on are components of
// platform/gui, which banded/gui reads and drives for the core. Installed at start-up by the
// programs that link banded/gui; without it no platform control exists in the process, and the
// default answers as for a hidden control of no size that holds nothing.
class TRLPlatformControls {
public:
  virtual ~TRLPlatformControls() = default;
  // Where control lies in its parent, and its size.
  struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
  };
  virtual TBounds Bounds(const TComponent& control) const;
  virtual bool Visible(const TComponent& control) const;
  virtual void SetBounds(TComponent& control, int left, int top, int width, int height) const;
  // The control's platform Align and Anchors in the library's terms, one to one.
  virtual TRLControlAlign Align(const TComponent& control) const;
  virtual TRLControlAnchors Anchors(const TComponent& control) const;
  // Whether control is a platform frame, which holds platform controls of its own.
  virtual bool IsFrame(const TComponent& control) const;
  // The frame control lies in; null when its parent is no frame.
  virtual TComponent* ParentFrame(const TComponent& control) const;
  // The platform controls frame holds, in its order.
  virtual std::vector<TComponent*> FrameControls(const TComponent& frame) const;
  // The picture control's widget paints, of the control's size; null when it cannot be painted
  // (no graphical application object).
  virtual std::unique_ptr<TBitmap> PaintControl(TComponent& control) const;
  // Lets window (a platform window) paint root's tree at the tree's place on it, the parents
  // below their children, and hands it the window's mouse events (see SetParentWindow), for
  // as long as the answer lives; null without a graphical application object.
  virtual std::shared_ptr<void> AttachWindow(TRLCustomControl& root, TComponent& window) const;
};

// The platform controls installed, else the default ones.
TRLPlatformControls& RLPlatformControls();
// Installs controls (null: back to the default) and returns the ones installed before; the
// caller keeps ownership and uninstalls them before freeing them.
TRLPlatformControls* SetRLPlatformControls(TRLPlatformControls* controls);

// Positions summed over the control and all its parents, and a new absolute position turned
// back into the control's own Left and Top.
int AbsoluteLeft(const TRLCustomControl& control);
int AbsoluteTop(const TRLCustomControl& control);
TPoint AbsolutePosition(const TRLCustomControl& control);
int LeftFromAbsolute(const TRLCustomControl& control, int absoluteLeft);
int TopFromAbsolute(const TRLCustomControl& control, int absoluteTop);
TPoint PointFromAbsolute(const TRLCustomControl& control, TPoint absolute);

// ---------------------------------------------------------------------------------------------
// Publishing

// The published members every concrete control shares (each class adds "BeforePrint" of its
// kind and its own members). For .cpp files that include Published.h.
template <typename T>
void PublishControlProperties(TClassBuilder<T>& c) {
  using C = TRLCustomControl;
  c.Prop("Align", &C::Align, &C::SetAlign).Default(faNone);
  c.Prop("Anchors", &C::Anchors, &C::SetAnchors).Default(TRLControlAnchors{});
  c.Prop("Behavior", &C::Behavior, &C::SetBehavior).Stored(&C::IsBehaviorStored);
  c.Prop("Borders", &C::BordersProperty, &C::SetBorders);
  c.Prop("Font", &C::FontProperty, &C::SetFont).Stored(&C::IsFontStored);
  c.Prop("FriendlyName", &C::FriendlyName, &C::SetFriendlyName).Stored(&C::IsFriendlyNameStored);
  c.Prop("Holder", &C::Holder, &C::SetHolder);
  c.Prop("HoldStyle", &C::HoldStyle, &C::SetHoldStyle).Default(hsAsColumn);
  c.Prop("RealBounds", &C::RealBoundsProperty, &C::SetRealBounds);
  c.Prop("SecondHolder", &C::SecondHolder, &C::SetSecondHolder);
  c.Prop("SecondHoldStyle", &C::SecondHoldStyle, &C::SetSecondHoldStyle).Default(hsAsColumn);
  c.Prop("Transparent", &C::Transparent, &C::SetTransparent).Default(true);
  c.Prop("Visible", &C::Visible, &C::SetVisible).Default(true);
  c.Prop("Left", &C::Left, &C::SetLeft);
  c.Prop("Top", &C::Top, &C::SetTop);
  c.Prop("Width", &C::Width, &C::SetWidth);
  c.Prop("Height", &C::Height, &C::SetHeight);
  c.Prop("AfterPrint", &C::AfterPrint);
  c.Prop("OnMeasureHeight", &C::OnMeasureHeight);
}

}  // namespace banded
