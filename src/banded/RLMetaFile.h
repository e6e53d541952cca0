// A rendered page of the banded library as device-independent drawing objects (the page
// surface), and the page store that keeps a report's pages in a temporary file with five of
// them in memory. Both read and write their binary formats byte for byte. Playing a page back
// onto a canvas lives in RLMetaPlayback; nothing here paints.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Component.h"

class TFileStream;
class TGraphic;
class TStream;

namespace banded {

namespace rlmeta_detail {
class TRLPicturePool;
}

class TRLGraphicStorage;
class TRLGraphicSurface;

namespace rlmeta_detail {
class TRLPageReader;
class TRLPageWriter;
}  // namespace rlmeta_detail

// Meta codes of the page stream. Tools and texts are stored as these small codes rather than
// the platform's enumerations, so that pages stay readable whatever the platform's values are.
inline constexpr uint8_t MetaTextAlignmentLeft = 1;
inline constexpr uint8_t MetaTextAlignmentRight = 2;
inline constexpr uint8_t MetaTextAlignmentCenter = 3;
inline constexpr uint8_t MetaTextAlignmentJustify = 4;
inline constexpr uint8_t MetaTextLayoutTop = 1;
inline constexpr uint8_t MetaTextLayoutBottom = 2;
inline constexpr uint8_t MetaTextLayoutCenter = 3;
// Text flags: drawn without clipping; a page break must not cut the text; a word of a
// justified line that is followed by the next word of that line.
inline constexpr uint16_t MetaTextFlagAutoSize = 1;
inline constexpr uint16_t MetaTextFlagKeepWhole = 4;
inline constexpr uint16_t MetaTextFlagContinuousLine = 8;

// Kind codes of the drawing objects in the page stream.
enum TRLGraphicObjectKind : uint8_t {
  gkPixel = 1,
  gkLine,
  gkRectangle,
  gkText,
  gkFillRect,
  gkEllipse,
  gkPolygon,
  gkPolyline,
  gkImage,
  gkSetClipRect,
  gkResetClipRect
};

struct TRLMetaColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const TRLMetaColor&, const TRLMetaColor&) = default;
};

// Mode 1-16 and style 1-7 in the platform's order, one based; width in pixels.
struct TRLMetaPen {
  TRLMetaColor Color;
  uint8_t Mode = 5;
  uint8_t Style = 1;
  int32_t Width = 0;
};

// Style 1-8 in the platform's order, one based.
struct TRLMetaBrush {
  TRLMetaColor Color;
  uint8_t Style = 1;
};

// NameId indexes the surface's Fonts; Pitch 1-3 one based; Style holds the bits bold 1,
// italic 2, underline 4, strike-out 8; Height is the platform font height, Size in points.
struct TRLMetaFont {
  int32_t PixelsPerInch = 72;
  uint8_t Charset = 0;
  TRLMetaColor Color;
  int32_t Height = 0;
  int32_t NameId = 0;
  uint8_t Pitch = 1;
  int32_t Size = 0;
  uint8_t Style = 0;
};

using TRLMetaPointArray = std::vector<TPoint>;

// The colour as stored: a system colour is resolved to its RGB value now.
TRLMetaColor ToMetaColor(TColor color);
// The meta codes of the platform's tools; values outside the tables give the fallback codes.
TRLMetaPen ToMetaPen(const TPen& pen);
TRLMetaBrush ToMetaBrush(const TBrush& brush);

// Increments the library-wide group counter and returns it. A control calls it once before it
// draws, so that the objects of one control's drawing share a group number.
int32_t NewGroupId();

// One drawing object of a page. Objects are owned by their surface and created through its
// drawing operations (or by the stream reader); each object keeps a reference to it, which
// follows the object when a surface takes another's objects.
class TRLGraphicObject : public TObject {
public:
  // The page-stream kind code of this object's class.
  virtual TRLGraphicObjectKind Kind() const = 0;
  TRLGraphicSurface& Surface() const { return *FSurface; }

  // A copy of this object appended to target (which may be this object's own surface); font
  // names are registered in the target's Fonts. Tag is not copied.
  TRLGraphicObject& CloneOn(TRLGraphicSurface& target) const;
  // Moves every coordinate by (dx, dy).
  virtual void Offset(int dx, int dy);
  // Multiplies every x by scaleX and every y by scaleY, rounding halves to even; pen widths
  // and font sizes scale with them. Raises EOverflow when a result leaves the integer range.
  virtual void Inflate(double scaleX, double scaleY);

  // Objects come from a pool of their thread: a page makes hundreds and frees them together
  // once written, which the general allocator pays for at every page.
  static void* operator new(size_t size);
  static void operator delete(void* block, size_t size);

  TRect BoundsRect;
  int32_t GroupId;
  int32_t GeneratorId = 0;
  // Free for consumers (the PDF filter keeps an image's object number here); never stored.
  int32_t Tag = 0;

protected:
  explicit TRLGraphicObject(TRLGraphicSurface& surface);

  // An empty object of the same class on target.
  virtual TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const = 0;
  // Copies the kind's own fields from source, which is of this object's class.
  virtual void AssignFields(const TRLGraphicObject& source);
  virtual void SaveData(rlmeta_detail::TRLPageWriter& writer) const;
  virtual void LoadData(rlmeta_detail::TRLPageReader& reader);

private:
  friend class TRLGraphicSurface;
  TRLGraphicSurface* FSurface;
};

class TRLPixelObject : public TRLGraphicObject {
public:
  explicit TRLPixelObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkPixel; }

  TRLMetaColor Color;

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

class TRLLineObject : public TRLGraphicObject {
public:
  explicit TRLLineObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkLine; }
  void Offset(int dx, int dy) override;
  void Inflate(double scaleX, double scaleY) override;

  TPoint FromPoint;
  TPoint ToPoint;
  TRLMetaPen Pen;
  TRLMetaBrush Brush;

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

// The outline-and-fill shapes: the rectangle and the ellipse share their fields.
class TRLShapeObject : public TRLGraphicObject {
public:
  void Inflate(double scaleX, double scaleY) override;

  TRLMetaPen Pen;
  TRLMetaBrush Brush;

protected:
  explicit TRLShapeObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

class TRLRectangleObject : public TRLShapeObject {
public:
  explicit TRLRectangleObject(TRLGraphicSurface& surface) : TRLShapeObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkRectangle; }

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
};

class TRLEllipseObject : public TRLShapeObject {
public:
  explicit TRLEllipseObject(TRLGraphicSurface& surface) : TRLShapeObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkEllipse; }

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
};

class TRLTextObject : public TRLGraphicObject {
public:
  explicit TRLTextObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkText; }
  void Offset(int dx, int dy) override;
  void Inflate(double scaleX, double scaleY) override;

  // The name of Font in the surface's Fonts; empty when NameId lies outside the list.
  std::string_view FontName() const;
  // The text with the page's macros expanded, as every consumer shows it.
  std::string DisplayText() const;

  TRLMetaBrush Brush;
  TRLMetaFont Font;
  std::string Text;
  TPoint Origin;
  uint8_t Alignment = MetaTextAlignmentLeft;
  uint8_t Layout = MetaTextLayoutTop;
  uint16_t TextFlags = MetaTextFlagAutoSize | MetaTextFlagKeepWhole;

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

class TRLFillRectObject : public TRLGraphicObject {
public:
  explicit TRLFillRectObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkFillRect; }

  TRLMetaBrush Brush;

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

// The point-list shapes: the polyline (outlined only) and the polygon (outlined and filled).
class TRLPointsObject : public TRLGraphicObject {
public:
  void Offset(int dx, int dy) override;
  void Inflate(double scaleX, double scaleY) override;

  TRLMetaPen Pen;
  TRLMetaPointArray Points;

protected:
  explicit TRLPointsObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  void AssignFields(const TRLGraphicObject& source) override;
};

class TRLPolygonObject : public TRLPointsObject {
public:
  explicit TRLPolygonObject(TRLGraphicSurface& surface) : TRLPointsObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkPolygon; }

  TRLMetaBrush Brush;

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

class TRLPolylineObject : public TRLPointsObject {
public:
  explicit TRLPolylineObject(TRLGraphicSurface& surface) : TRLPointsObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkPolyline; }

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

// Data is a three-letter tag ("NIL", "BMP", "ICO") followed by the picture's file bytes.
class TRLImageObject : public TRLGraphicObject {
public:
  explicit TRLImageObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkImage; }

  std::string Data;
  bool Parity = false;
  // Which of the process's stored pictures Data was read from, for consumers that meet the same
  // picture on many pages (equal numbers, equal pictures); -1 when Data was not read from one.
  // Never stored.
  int32_t StoredPicture = -1;

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
  void AssignFields(const TRLGraphicObject& source) override;
  void SaveData(rlmeta_detail::TRLPageWriter& writer) const override;
  void LoadData(rlmeta_detail::TRLPageReader& reader) override;
};

// BoundsRect is the new clip rectangle.
class TRLSetClipRectObject : public TRLGraphicObject {
public:
  explicit TRLSetClipRectObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkSetClipRect; }

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
};

// BoundsRect is the clip rectangle that was current before the reset.
class TRLResetClipRectObject : public TRLGraphicObject {
public:
  explicit TRLResetClipRectObject(TRLGraphicSurface& surface) : TRLGraphicObject(surface) {}
  TRLGraphicObjectKind Kind() const override { return gkResetClipRect; }

protected:
  TRLGraphicObject& CreateOn(TRLGraphicSurface& target) const override;
};

// The picture kept in an image object's data: "BMP" + a bitmap file, "ICO" + an icon file,
// "NIL" for none; any other kind is drawn onto a 32-bit bitmap first.
std::string GraphicToData(const TGraphic* graphic);
// The picture of an image object's data, owned by the caller; null for empty data, "NIL" and
// unknown tags. Damaged picture bytes raise the picture readers' errors.
std::unique_ptr<TGraphic> DataToGraphic(std::string_view data);

// One page: its drawing objects in drawing order, its size in pixels at 96 per inch, its page
// macros and font names. A surface is used by one thread at a time.
class TRLGraphicSurface : public TObject {
public:
  // A closed, unmodified, empty page of 0 x 0 pixels with no page index.
  TRLGraphicSurface();
  ~TRLGraphicSurface() override;

  // Position in the store's page index; -1 until the store first writes the page.
  int32_t PageIndex() const { return FPageIndex; }
  // The store the page belongs to (null for none); the store sets it when it takes the page.
  TRLGraphicStorage* Storage() const { return FStorage; }

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  void SetWidth(int value) { FWidth = value; }
  void SetHeight(int value) { FHeight = value; }

  // The objects in drawing order, owned by the surface. An index outside the list raises
  // EListError "List index out of bounds (%d)".
  int ObjectCount() const { return int(FObjects.size()); }
  TRLGraphicObject& Objects(int index);
  const TRLGraphicObject& Objects(int index) const;
  // Appends a new object of kind T (a concrete object class) with the current group number.
  template <typename T>
  T& NewObject();

  // The current tools, copied into every object drawn; the setters copy the given tool.
  TPen& Pen() { return FPen; }
  TBrush& Brush() { return FBrush; }
  TFont& Font() { return FFont; }
  void SetPen(const TPen& pen) { FPen.Assign(pen); }
  void SetBrush(const TBrush& brush) { FBrush.Assign(brush); }
  void SetFont(const TFont& font);

  // Font names of the text objects (NameId indexes this list). FontNameId finds a name
  // ignoring case and appends it when it is new.
  const TStringList& Fonts() const { return FFonts; }
  int32_t FontNameId(std::string_view name);

  // The page macros, Name=Value lines, and their typed forms. Orientation is 1 (portrait) when
  // missing; paper sizes are millimetres, stored with four decimals and read as 0 when not a
  // number.
  TStrings& Macros() { return FMacros; }
  const TStrings& Macros() const { return FMacros; }
  int Orientation() const;
  void SetOrientation(int value);
  double PaperWidth() const;
  void SetPaperWidth(double value);
  double PaperHeight() const;
  void SetPaperHeight(double value);
  // Replaces each {Name} whose name the page's macros or, after them, its store's macros hold
  // (ignoring case) by its value; other braces stay as they are. Values are not expanded again.
  std::string ExpandMacros(std::string_view text) const;

  // Drawing-time state: the clip rectangle (the whole page after Open) and the control that is
  // drawing (not stored; reset by Open and Clear).
  const TRect& ClipRect() const { return FClipRect; }
  TObject* GeneratorId() const { return FGeneratorId; }
  void SetGeneratorId(TObject* generator) { FGeneratorId = generator; }

  bool Opened() const { return FOpened; }
  // Set by every drawing operation; cleared when the store writes the page or a stream is read.
  bool Modified() const { return FModified; }
  // Open resets the clip state when the surface is not open; every drawing operation opens it.
  void Open();
  void Close() { FOpened = false; }
  // Empties objects, fonts and macros and marks the page modified.
  void Clear();

  // The drawing operations: each appends one object (none for AddCroppedImage when nothing
  // is visible) with the current tools. Rectangles are pixels at 96 per inch.
  void AddFillRect(const TRect& rect);
  void AddRectangle(int left, int top, int right, int bottom);
  // Bounds: the points' bounding rectangle grown by one pixel on every side (empty for none).
  void AddPolygon(std::span<const TPoint> points);
  void AddText(const TRect& rect, int x, int y, std::string_view text, uint8_t alignment,
               uint8_t layout, uint16_t textFlags);
  // Pictures are copied into the page (null: no picture); the caller keeps its own.
  void AddImage(int x, int y, const TGraphic* picture, bool parity);
  void AddStretchedImage(const TRect& rect, const TGraphic* picture, bool parity);
  void AddFittedImage(const TRect& rect, const TGraphic* picture, bool center);
  void AddCroppedImage(const TRect& rect, const TGraphic* picture, bool center);
  // Clip changes are objects too; they nest.
  void SetClipRect(const TRect& rect);
  void ResetClipRect();
  // Clones every object of source onto this page, moved by (x, y).
  void AddSurfaceCopy(int x, int y, const TRLGraphicSurface& source);
  // Clones the objects of source that meet sourceRect, scaled and moved from sourceRect onto
  // destRect, clipped to destRect. An empty sourceRect copies nothing.
  void AddScaledCopy(const TRect& destRect, const TRLGraphicSurface& source,
                     const TRect& sourceRect);
  // What AddSurfaceCopy gives, for a source about to be cleared: its objects move onto this
  // page instead of being copied, and source is left without objects. A site hands its drawing
  // to its parent so, once per page and level, without copying every text.
  void TakeSurface(int x, int y, TRLGraphicSurface& source);
  // What AddScaledCopy gives when destRect is as large as sourceRect, for a source about to be
  // cleared: the objects that meet sourceRect move onto this page; the others stay in source.
  void TakeSurfacePart(const TRect& destRect, TRLGraphicSurface& source, const TRect& sourceRect);

  // Width and height of text in the current font, in pixels.
  int TextWidth(std::string_view text);
  int TextHeight(std::string_view text);
  // Moves a page break at nearRow up above every keep-whole text it would cut; true when the
  // resulting row is above 0.
  bool FindRowBreak(int nearRow, int& row) const;

  // The page stream. LoadFromStream clears the page first; a stream that is not a page stream
  // or that ends or lies about its lengths raises Exception with the file-corrupted text, and
  // the page is left cleared. Kind codes it does not know are skipped.
  void SaveToStream(TStream& stream) const;
  void LoadFromStream(TStream& stream);

private:
  friend class TRLGraphicStorage;

  void AddObject(std::unique_ptr<TRLGraphicObject> object);
  // An image object of picture data as GraphicToData gives it.
  void AddImageData(const TRect& rect, std::string data, bool parity);
  void WritePage(rlmeta_detail::TRLPageWriter& writer) const;
  void ReadPage(rlmeta_detail::TRLPageReader& reader);
  void ReadObject(rlmeta_detail::TRLPageReader& reader);
  TRLGraphicObject& NewObjectOfKind(TRLGraphicObjectKind kind);
  void BeginDrawing();
  // Moves the objects of source (another surface) that meet part, all of them when part is
  // null, here, moved by (dx, dy); source keeps the others, in order.
  void TakeObjects(TRLGraphicSurface& source, const TRect* part, int dx, int dy);
  TRLMetaFont CaptureFont();
  void SetPaperMacro(std::string_view name, double value);
  double PaperMacro(std::string_view name) const;
  bool FindMacro(std::string_view name, std::string& value) const;

  int32_t FPageIndex = -1;
  TRLGraphicStorage* FStorage = nullptr;
  std::vector<std::unique_ptr<TRLGraphicObject>> FObjects;
  int FWidth = 0;
  int FHeight = 0;
  TPen FPen;
  TBrush FBrush;
  TFont FFont;
  TStringList FFonts;
  // The name FontNameId found last and its index; FLastFontId is -1 when none is known.
  std::string FLastFontName;
  int32_t FLastFontId = -1;
  TStringList FMacros;
  TRect FClipRect;
  std::vector<TRect> FClipStack;
  TObject* FGeneratorId = nullptr;
  bool FOpened = false;
  bool FModified = false;
};

template <typename T>
T& TRLGraphicSurface::NewObject() {
  auto object = std::make_unique<T>(*this);
  T& result = *object;
  AddObject(std::move(object));
  return result;
}

// A growable list of 64-bit integers: the page index of the store. Indexes outside the list
// raise EListError "SListIndexError".
class TInt64List {
public:
  int Count() const { return int(FItems.size()); }
  int Capacity() const { return int(FItems.capacity()); }
  int64_t Get(int index) const;
  void Put(int index, int64_t value);
  // Appends value and returns its index; a full list grows to 3 x capacity + 1024 entries.
  int Add(int64_t value);
  // Sets the count to 0 and keeps the capacity.
  void Clear() { FItems.clear(); }

private:
  std::vector<int64_t> FItems;
};

// The pages of one report run. Pages are appended to a temporary file as they are added; at
// most five live in memory. Every operation takes the store's re-entrant lock, so a report can
// generate on a worker thread while a preview or a filter reads pages.
class TRLGraphicStorage : public TComponent {
public:
  // An empty store: no temporary file, no pages, no macros.
  explicit TRLGraphicStorage(TComponent* owner = nullptr);
  // Deletes the temporary file.
  ~TRLGraphicStorage() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Registers a component that uses the store (ignored for the owner and for one already
  // registered); a user that is destroyed is detached.
  void AttachUser(TComponent* component);
  // Removes a user. A store without owner frees itself when its last user leaves, so the
  // caller must not touch the store afterwards unless it knows another user remains.
  void DetachUser(TComponent* component);

  void Lock() { FLock.lock(); }
  void Unlock() { FLock.unlock(); }

  // Takes a finished page (not null): writes it to the temporary file and caches it. File
  // errors propagate and the page is then not in the store. With WriteOnEviction a new page
  // only joins the cache, and is written when it leaves the cache or a save needs it.
  void AddSurface(std::unique_ptr<TRLGraphicSurface> surface);
  // For a store whose pages are taken from its cache before it is cleared (a slip's page that
  // goes straight into a document): they never reach the temporary file, and memory still holds
  // at most the cache's five pages. File errors of a page written late propagate from the call
  // that evicts it (or saves the store), and the page then stays in the cache.
  void SetWriteOnEviction(bool value);
  int PageCount() const;
  // Page n, waiting while it does not exist yet and a generation is running (the main thread's
  // queued calls keep running meanwhile); null when there is no such page and nothing is
  // generating, after StopWaiting, or when the page cannot be read back. The caller must not
  // hold the store's lock while a generation runs on another thread.
  std::shared_ptr<TRLGraphicSurface> GetPage(int n);
  // Page n from the cache or the temporary file without waiting; null as GetPage.
  std::shared_ptr<TRLGraphicSurface> FetchSurface(int n);
  // Empties the store for a new run: no pages, no cache, no macros.
  void Clear();

  // The generation protocol: MarkPending before a run starts (clears the stop flag),
  // BeginWork and EndWork around it. The store is busy while a run is pending or active;
  // StopWaiting releases waiting readers of a busy store until the next MarkPending.
  void MarkPending();
  void BeginWork();
  void EndWork();
  bool Busy() const;
  void StopWaiting();
  bool Stopped() const;

  // The document macros (Name=Value) that page texts refer to in braces.
  std::string GetMacro(std::string_view name) const;
  void SetMacro(std::string_view name, std::string_view value);
  // The value of a macro line that exists (its value may be empty).
  bool FindMacro(std::string_view name, std::string& value) const;
  // Orientation is 1 when missing or not a number; paper sizes are millimetres, 0 when not a
  // number.
  int Orientation() const;
  void SetOrientation(int value);
  double PaperWidth() const;
  void SetPaperWidth(double value);
  double PaperHeight() const;
  void SetPaperHeight(double value);
  std::string Title() const;
  void SetTitle(std::string_view value);
  void SetFirstPageNumber(int value);
  void SetLastPageNumber(int value);
  // The page size in millimetres as oriented, and in pixels at 96 per inch (rounded).
  double OrientedWidth() const;
  double OrientedHeight() const;
  int OrientedWidthPixels() const;
  int OrientedHeightPixels() const;

  // Writes the saved document ("RPF4"): macros, page count, page offsets and the pages
  // copied from the temporary file. SaveStoreToFile replaces a file of that name only once the
  // whole document is written (SaveFileSafely).
  void SaveStoreToStream(TStream& stream);
  void SaveStoreToFile(const std::string& fileName);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  using TLockGuard = std::lock_guard<std::recursive_mutex>;

  void OpenTempFile();
  void FlushSurface(TRLGraphicSurface& surface);
  std::string PageRecord(TRLGraphicSurface& surface);
  void FlushCache();
  void MakeRoomInCache();
  void AddToCache(std::shared_ptr<TRLGraphicSurface> surface);
  std::shared_ptr<TRLGraphicSurface> LoadSurface(int n);
  std::string ReadPageRecord(int n);
  std::string PageStream(int n);
  void ResolvePictures(TRLGraphicSurface& surface);
  bool BusyLocked() const { return FActiveCount > 0 || FPending; }
  void ReleaseCache();
  void WriteDocumentHeader(TStream& stream);

  mutable std::recursive_mutex FLock;
  std::vector<TComponent*> FUsers;
  std::vector<std::shared_ptr<TRLGraphicSurface>> FCache;
  TInt64List FPageOffsets;
  std::unique_ptr<TFileStream> FTempFile;
  std::string FTempFileName;
  int64_t FTempFileEnd = 0;
  // The process's pictures, which page records refer to (RLMetaFile_Storage.cpp); taken on the
  // first picture worth storing once.
  std::shared_ptr<rlmeta_detail::TRLPicturePool> FPictures;
  TStringList FMacros;
  bool FPending = false;
  int FActiveCount = 0;
  bool FStopped = false;
  bool FWriteOnEviction = false;
};

}  // namespace banded
