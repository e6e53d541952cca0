// TKvSpeedButton, the desktop-control kit's glyph push button, and the glyph machinery behind it:
// TKvButtonGlyph derives each state's image from one bitmap, and TGlyphCache shares those images
// among all buttons of one image size. A button paints through the platform canvas into an
// off-screen bitmap, so it can be drawn and inspected without a display.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/gui/Controls.h"
#include "platform/rtti/Enumerations.h"
#include "platform/ui/Mouse.h"

class TCanvas;
class TImageList;
class TPopupMenu;

// A button's state; the same numbers index its glyph images.
enum TKvButtonState : std::uint8_t { kbsUp, kbsDisabled, kbsDown, kbsExclusive, kbsInactive };
inline constexpr int KvStateCount = 5;

PUBLISHED_ENUM(TButtonLayout, blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom);
PUBLISHED_ENUM(TButtonStyle, bsAutoDetect, bsWin31, bsNew);
PUBLISHED_ENUM(TKvDropDownMenuPos, dmpBottom, dmpRight);

// The images of one size, in slots that glyphs take and give back.
class TGlyphList {
public:
  TGlyphList(int width, int height) : FWidth(width), FHeight(height) {}

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  // Images stored.
  int Count() const { return FCount; }
  // Stores image (Width x Height pixels) with its pixels of maskColor left out, in the first
  // free slot; returns the slot.
  int AddWithMaskColor(const TBitmap& image, TColor maskColor);
  // Stores image with the pixels left out where mask (same size) is white, as a monochrome
  // mask marks them; returns the slot.
  int AddWithMask(const TBitmap& image, const TBitmap& mask);
  // Frees the slot.
  void ReleaseIndex(int index);
  // The image in a used slot; left-out pixels are fully transparent.
  const TPixelImage& Image(int index) const { return FImages.at(std::size_t(index)); }
  void Draw(TCanvas& canvas, int index, int x, int y) const;

private:
  int Store(TPixelImage pixels);

  int FWidth;
  int FHeight;
  int FCount = 0;
  std::vector<TPixelImage> FImages;
  std::vector<bool> FUsed;
};

// The glyph lists of all buttons, one per image size.
class TGlyphCache {
public:
  // The list for that size, made when there is none.
  TGlyphList* ListForSize(int width, int height);
  // Frees list when it holds no image.
  void ReleaseList(TGlyphList* list);
  bool IsEmpty() const { return FLists.empty(); }

private:
  std::vector<std::unique_ptr<TGlyphList>> FLists;
};

// The shared cache: made with the first glyph object, freed when the last one goes.
TGlyphCache* GlyphCache();

// Margins, mark and layout of one face, as the button gives them to its glyph.
struct TKvFaceOptions {
  TButtonLayout Layout = blGlyphTop;
  int Margin = -1;
  int Spacing = 1;
  bool DropDownMark = false;
};

// Where CalcLayout puts glyph, caption lines and drop-down mark, in canvas pixels.
struct TKvFaceLayout {
  TPoint GlyphPos;
  TRect TextBounds;
  std::vector<std::string> Lines;  // shortened, "&" marks kept
  TPoint MarkPos;
};

// The glyph of a button: the source bitmap (owned; a change of it reaches the glyph), the
// number of images in it and the images made for each state.
class TKvButtonGlyph {
public:
  TKvButtonGlyph();
  ~TKvButtonGlyph();
  TKvButtonGlyph(const TKvButtonGlyph&) = delete;
  TKvButtonGlyph& operator=(const TKvButtonGlyph&) = delete;

  const TBitmap& Glyph() const { return FOriginal; }
  // Copies value (null: empty); a width that is a multiple of the height sets NumGlyphs to
  // width / height when that is 5 or less, else to 1.
  void SetGlyph(const TBitmap* value);
  int NumGlyphs() const { return FNumGlyphs; }
  // 1 to 5; larger values become 5, smaller ones 1.
  void SetNumGlyphs(int value);
  // 0xFF00FF until a bitmap is set, then the bitmap's transparent colour.
  TColor TransparentColor() const { return FTransparentColor; }
  TAlignment Alignment = TAlignment::taCenter;
  bool WordWrap = false;

  // The slot of state's image in GlyphList, made on first use; -1 without a glyph.
  int CreateStateGlyph(TKvButtonState state);
  // The slot of state's image made from entry index of images (an action's list), in the glyph
  // list of that entry's size: only the inactive state has one, a gray copy made on first use
  // and kept until another entry is asked for; the other states are drawn straight from images
  // (-1).
  int CreateImageStateGlyph(TKvButtonState state, const TImageList& images, int index);
  // Gives every state's image back to the list.
  void ReleaseStateImages();
  // The list of this glyph's image size; null until an image was made.
  TGlyphList* GlyphList() const { return FGlyphList; }

  // Places glyph, caption (shortened with "..." to the room left) and mark in client, moved by
  // offset; measures with canvas's font.
  TKvFaceLayout CalcLayout(TCanvas& canvas, const TRect& client, TPoint offset,
                           std::string_view caption, const TKvFaceOptions& options);
  // Draws the face of state into client; returns the caption's rectangle. With images and an
  // imageIndex inside them, that entry is the glyph: embossed when disabled, gray when inactive
  // (CreateImageStateGlyph), else as it is; otherwise DrawFaceNoImages.
  TRect DrawFace(TCanvas& canvas, const TRect& client, TPoint offset, std::string_view caption,
                 const TKvFaceOptions& options, TKvButtonState state,
                 const TImageList* images = nullptr, int imageIndex = -1);
  // The face with this glyph's own image of state.
  TRect DrawFaceNoImages(TCanvas& canvas, const TRect& client, TPoint offset,
                         std::string_view caption, const TKvFaceOptions& options,
                         TKvButtonState state);

  // Fires when the glyph's look changed.
  std::function<void()> OnChange;

private:
  TSize ImageSize() const;
  std::unique_ptr<TBitmap> Part(int index) const;
  TKvFaceLayout LayoutFace(TCanvas& canvas, const TRect& client, TPoint offset,
                           std::string_view caption, const TKvFaceOptions& options, TSize image);
  void ReleaseImageGray();
  int AddStateImage(TKvButtonState state);
  std::vector<std::string> CaptionLines(TCanvas& canvas, std::string_view caption, int width) const;
  void DrawCaption(TCanvas& canvas, const TKvFaceLayout& layout, bool enabled) const;
  void DrawCaptionAndMark(TCanvas& canvas, const TKvFaceLayout& layout,
                          const TKvFaceOptions& options, bool enabled) const;
  void Changed();

  TBitmap FOriginal;
  int FNumGlyphs = 1;
  TColor FTransparentColor = clFuchsia;
  int FIndexes[KvStateCount] = {-1, -1, -1, -1, -1};
  TGlyphList* FGlyphList = nullptr;
  // The gray copy of an image list's entry, and which entry it was made from.
  int FImageGrayIndex = -1;
  TGlyphList* FImageGrayList = nullptr;
  const TImageList* FGrayImages = nullptr;
  int FGrayImageIndex = -1;
};

// The clock behind repeated clicks: after Start(ms) it calls OnTick every ms milliseconds until
// Stop or the next Start. Buttons run on a Qt timer; tests put a clock they advance by hand.
class TKvRepeatClock {
public:
  virtual ~TKvRepeatClock() = default;
  virtual void Start(unsigned milliseconds) = 0;
  virtual void Stop() = 0;
  std::function<void()> OnTick;
};

// The Qt timer clock buttons make by default.
std::unique_ptr<TKvRepeatClock> NewQtRepeatClock();

class TKvSpeedButton : public TControl {
public:
  // 25 x 25 pixels, up, with the defaults of the published properties.
  explicit TKvSpeedButton(TComponent* owner);
  ~TKvSpeedButton() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TAlignment Alignment() const { return FGlyph.Alignment; }
  void SetAlignment(TAlignment value);
  bool AllowAllUp() const { return FAllowAllUp; }
  // Tells the other buttons of the group, which take the new value.
  void SetAllowAllUp(bool value);
  bool AllowTimer() const { return FAllowTimer; }
  // Off frees the repeat clock.
  void SetAllowTimer(bool value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int value);
  bool Down() const { return FDown; }
  // Latches or releases the button: only with a GroupIndex, and a latched button goes up only
  // with AllowAllUp. Going down releases the other buttons of the group.
  void SetDown(bool value);
  // The menu a press drops (not owned; cleared when it is freed).
  TPopupMenu* DropDownMenu() const { return FDropDownMenu; }
  void SetDropDownMenu(TPopupMenu* value);
  TKvDropDownMenuPos MenuPosition() const { return FMenuPosition; }
  void SetMenuPosition(TKvDropDownMenuPos value) { FMenuPosition = value; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool value);
  const TBitmap& Glyph() const { return FGlyph.Glyph(); }
  void SetGlyph(const TBitmap* value) { FGlyph.SetGlyph(value); }
  bool GrayedInactive() const { return FGrayedInactive; }
  void SetGrayedInactive(bool value);
  // Milliseconds before the first repeated click, and between the later ones.
  std::uint16_t InitPause() const { return FInitPause; }
  void SetInitPause(std::uint16_t value) { FInitPause = value; }
  std::uint16_t RepeatInterval() const { return FRepeatInterval; }
  void SetRepeatInterval(std::uint16_t value) { FRepeatInterval = value; }
  TButtonLayout Layout() const { return FOptions.Layout; }
  void SetLayout(TButtonLayout value);
  // Pixels from the edge to the glyph, -1 to centre; values below -1 are ignored.
  int Margin() const { return FOptions.Margin; }
  void SetMargin(int value);
  bool MarkDropDown() const { return FMarkDropDown; }
  void SetMarkDropDown(bool value);
  int NumGlyphs() const { return FGlyph.NumGlyphs(); }
  void SetNumGlyphs(int value) { FGlyph.SetNumGlyphs(value); }
  // Pixels between glyph and caption; -1 spreads them evenly.
  int Spacing() const { return FOptions.Spacing; }
  void SetSpacing(int value);
  TButtonStyle Style() const { return FStyle; }
  void SetStyle(TButtonStyle value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool WordWrap() const { return FGlyph.WordWrap; }
  void SetWordWrap(bool value);
  // The caption's font.
  TFont& Font() { return FFont; }

  TKvButtonState State() const { return FState; }
  bool MouseInControl() const { return FMouseInControl; }
  TKvButtonGlyph& ButtonGlyph() { return FGlyph; }
  // Enabled, and so are the controls that hold it.
  bool IsEnabled() const;
  // Where a press drops the menu, relative to the button.
  TPoint DropDownPoint() const;

  // Paints the button's present look into its off-screen bitmap and returns that bitmap.
  const TBitmap& RenderFace();
  // Repaints the widget, when there is one.
  void Invalidate();

  // The group protocol: a button of group groupIndex went down or changed its group settings.
  // Another button of the group takes sender's AllowAllUp and goes up when both are down.
  void CMButtonPressed(int groupIndex, TKvSpeedButton* sender);

  // Not mrNone: a click also sets the parent form's ModalResult to it, ending a modal show.
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  // Sets the parent form's modal result (when there is one), then fires OnClick.
  void Click() override;

  // Takes what a linked action shows: its Checked state becomes Down (with a group), and its
  // image (index into images, -1 for none) becomes the glyph while the glyph is empty.
  void ActionChange(bool checked, const TImageList* images, int imageIndex);

  // The clock the repeat timer runs on, made on first use; by default a Qt timer.
  std::function<std::unique_ptr<TKvRepeatClock>()> MakeRepeatClock = NewQtRepeatClock;

  // Mouse input as the widget delivers it, in pixels relative to the button.
  virtual void MouseDown(TMouseButton button, int x, int y);
  virtual void MouseMove(int x, int y);
  virtual void MouseUp(TMouseButton button, int x, int y);
  // A double click: a second press, and OnDblClick while the button is down.
  void DoubleClick(int x, int y);
  // The mouse entered or left the button.
  void MouseEnter();
  void MouseLeave();

  // Only while the button is down.
  std::function<void(TObject* sender)> OnDblClick;
  std::function<void(TObject* sender)> OnMouseEnter;
  std::function<void(TObject* sender)> OnMouseLeave;

protected:
  QWidget* CreateWidget(QWidget* parentWidget) override;
  void ApplyCaption() override;
  void Notification(TComponent* component, TOperation operation) override;
  // Paints the whole button into canvas (the off-screen bitmap's).
  virtual void Paint(TCanvas& canvas);
  // Draws glyph, caption and mark of glyphState into face.
  virtual void PaintFace(TCanvas& canvas, const TRect& face, TPoint offset,
                         TKvButtonState glyphState);

private:
  bool Designing() const;
  bool Inside(int x, int y) const;
  void UpdateEnabledState();
  void UpdateExclusive();
  void UpdateTracking();
  void DropMenu();
  void StartRepeat();
  void StopRepeat();
  void RepeatTick();
  void DitherFace(TCanvas& canvas, const TRect& face) const;
  TRect DrawFrame(TCanvas& canvas);
  void CopyImageToGlyph(const TImageList& images, int imageIndex);

  TKvButtonGlyph FGlyph;
  TKvFaceOptions FOptions;
  TFont FFont;
  TBitmap FBuffer;
  TKvButtonState FState = kbsUp;
  bool FAllowAllUp = false;
  bool FAllowTimer = false;
  int FGroupIndex = 0;
  bool FDown = false;
  TPopupMenu* FDropDownMenu = nullptr;
  TKvDropDownMenuPos FMenuPosition = dmpBottom;
  bool FFlat = false;
  bool FGrayedInactive = true;
  std::uint16_t FInitPause = 500;
  std::uint16_t FRepeatInterval = 100;
  bool FMarkDropDown = true;
  TButtonStyle FStyle = bsAutoDetect;
  bool FTransparent = false;
  bool FMouseInControl = false;
  bool FDragging = false;
  bool FMenuTracking = false;
  std::unique_ptr<TKvRepeatClock> FRepeatClock;
  bool FRepeating = false;
  int FModalResult = 0;
};
