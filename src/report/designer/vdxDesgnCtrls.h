// The designer's undo buffer: whole-object snapshots of the edited report (or, in the preview
// designer, of the one page edited), each the object's template text. Pictures stay out of the
// snapshots: a picture object is written with its index in the designer's picture cache and gets
// its graphic back from there. Nothing is recorded per operation; the designer decides when a
// snapshot is taken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TvdxComponent;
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
