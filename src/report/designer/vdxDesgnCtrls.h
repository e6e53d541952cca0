// The designer's undo buffer and clipboard. The undo buffer keeps whole-object snapshots of the
// edited report (or, in the preview designer, of the one page edited), each the object's template
// text; nothing is recorded per operation, the designer decides when a snapshot is taken. The
// clipboard copies the selected objects as one line of elements after a marker and pastes such
// text onto the page shown. Pictures stay out of both: a picture object is written with its index
// in the designer's picture cache and gets its graphic back from there.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TvdxComponent;
class TvdxCustomDesigner;
class TvdxPage;
class TvdxPictureCache;

class TvdxUndoBuffer {
public:
  // A snapshot larger than this is kept deflated: long sessions on large templates would
  // otherwise hold hundreds of whole templates as text.
  static constexpr size_t DeflateAbove = 64 * 1024;

  TvdxUndoBuffer() = default;
  TvdxUndoBuffer(const TvdxUndoBuffer&) = delete;
  TvdxUndoBuffer& operator=(const TvdxUndoBuffer&) = delete;

  // Appends a snapshot of component and its descendants to the undo list (AddUndo) or the redo
  // list (AddRedo). The picture objects' stored flags are as they were afterwards, also when
  // writing fails.
  void AddUndo(TvdxComponent* component);
  void AddRedo(TvdxComponent* component);
  // Loads the snapshot before the last one into component and drops the last one (the state
  // being left). Does nothing with fewer than two snapshots.
  void Undo(TvdxComponent* component);
  // Loads the last redo snapshot into component and drops it. Does nothing without one.
  void Redo(TvdxComponent* component);
  void ClearUndo() { FUndoList.clear(); }
  void ClearRedo() { FRedoList.clear(); }
  int UndoCount() const { return int(FUndoList.size()); }
  int RedoCount() const { return int(FRedoList.size()); }
  // The bytes the snapshots occupy, deflated ones as deflated.
  size_t HeldBytes() const;

  // The designer's picture cache, not owned; set by the designer before the first snapshot.
  TvdxPictureCache* DesignerPictures = nullptr;

private:
  struct TSnapshot {
    std::string Bytes;
    // Zero for bytes kept as written; else the size they inflate to.
    size_t InflatedSize = 0;
  };
  static TSnapshot Take(TvdxComponent* component);
  void Load(const TSnapshot& snapshot, TvdxComponent* component) const;

  std::vector<TSnapshot> FUndoList;
  std::vector<TSnapshot> FRedoList;
};

// The system clipboard's plain text as the designer reaches it; ANSI text.
class TvdxTextClipboard {
public:
  virtual ~TvdxTextClipboard() = default;
  // May raise when the clipboard cannot be asked (another program holding it).
  virtual std::string Text() = 0;
  virtual void SetText(const std::string& text) = 0;
};

class TvdxClipboard {
public:
  // What the designer's clipboard text starts with, followed by LF and CR.
  static constexpr std::string_view Marker = "#VD3 clipboard#";

  // Neither is owned; both outlive the clipboard object.
  TvdxClipboard(TvdxCustomDesigner& designer, TvdxTextClipboard& clipboard)
      : FDesigner(designer), FClipboard(clipboard) {}

  // Puts the selection of the designer's page on the clipboard: the marker, then one element per
  // selected object (a band with no selected child brings its children along), Left and Top
  // relative to the selection. Copy and Paste do nothing while the code page shows.
  void Copy();
  // The clipboard holds designer text (the marker at its start); false, never raising, when the
  // clipboard cannot be asked.
  bool PasteAvailable() const;
  // Reads every element of the clipboard text, then places those that fit the page shown into
  // it (single-instance bands the page has dropped, objects into the pasted band whose range
  // holds their Top) and selects the top-level ones, or the page when none is. An element that
  // does not read or names no report object class raises an error naming it, with nothing
  // placed.
  void Paste();
  // Whether object may be pasted onto page.
  static bool FitsPage(const TvdxComponent& object, const TvdxPage& page);

  // The designer's picture cache, not owned; set by the designer before the first copy.
  TvdxPictureCache* DesignerPictures = nullptr;

private:
  std::string ElementText(TvdxComponent& source, double leftmost, double topmost) const;
  // Every element of the clipboard text as a new object owned by the report, in text order.
  std::vector<TvdxComponent*> ReadElements(const std::string& text,
                                           std::vector<std::string>& names) const;
  void Place(TvdxComponent* object, const std::string& name,
             std::vector<TvdxComponent*>& pasted) const;

  TvdxCustomDesigner& FDesigner;
  TvdxTextClipboard& FClipboard;
};
