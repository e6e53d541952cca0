// Snapshots are written with children and without default values, as a template file is, so that
// loading one rebuilds the object exactly. The reloading flag keeps a report snapshot from asking
// for the template's password again.
#include "report/designer/vdxDesgnCtrls.h"

#include "platform/rtl/Streams.h"
#include "report/engine/vdxPictureCache.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxZLib.h"

namespace {

constexpr int DeflateLevel = 6;

std::vector<TvdxPictureView*> PictureViews(TvdxComponent* component) {
  std::vector<TvdxPictureView*> views;
  for (TvdxComponent* object : component->AllObjects())
    if (auto* view = dynamic_cast<TvdxPictureView*>(object)) views.push_back(view);
  return views;
}

// Picture objects write their cache index instead of their picture while it lives.
class TIndexOnlyPictures {
public:
  explicit TIndexOnlyPictures(TvdxComponent* component) : FViews(PictureViews(component)) {
    for (TvdxPictureView* view : FViews) {
      view->PictureStored = false;
      view->ImageIndexStored = true;
    }
  }
  ~TIndexOnlyPictures() {
    for (TvdxPictureView* view : FViews) {
      view->PictureStored = true;
      view->ImageIndexStored = false;
    }
  }
  TIndexOnlyPictures(const TIndexOnlyPictures&) = delete;
  TIndexOnlyPictures& operator=(const TIndexOnlyPictures&) = delete;

private:
  std::vector<TvdxPictureView*> FViews;
};

class TReloading {
public:
  explicit TReloading(TvdxComponent* component) : FReport(dynamic_cast<TvdxReport*>(component)) {
    if (FReport) FReport->Reloading = true;
  }
  ~TReloading() {
    if (FReport) FReport->Reloading = false;
  }
  TReloading(const TReloading&) = delete;
  TReloading& operator=(const TReloading&) = delete;

private:
  TvdxReport* FReport;
};

}  // namespace

TvdxUndoBuffer::TSnapshot TvdxUndoBuffer::Take(TvdxComponent* component) {
  TStringStream stream;
  {
    const TIndexOnlyPictures indexOnly(component);
    component->SaveToStream(stream, true, false, false);
  }
  TSnapshot snapshot;
  if (stream.DataString().size() <= DeflateAbove) {
    snapshot.Bytes = stream.DataString();
    return snapshot;
  }
  const std::vector<uint8_t> packed =
      DeflateBuffer(stream.DataString().data(), stream.DataString().size(), DeflateLevel);
  if (packed.empty()) {
    snapshot.Bytes = stream.DataString();
    return snapshot;
  }
  snapshot.Bytes.assign(packed.begin(), packed.end());
  snapshot.InflatedSize = stream.DataString().size();
  return snapshot;
}

void TvdxUndoBuffer::Load(const TSnapshot& snapshot, TvdxComponent* component) const {
  std::string text;
  if (snapshot.InflatedSize == 0) {
    text = snapshot.Bytes;
  } else {
    const std::vector<uint8_t> bytes = InflateBuffer(
        snapshot.Bytes.data(), int64_t(snapshot.Bytes.size()), int64_t(snapshot.InflatedSize));
    text.assign(bytes.begin(), bytes.end());
  }
  TStringStream stream(std::move(text));
  {
    const TReloading reloading(component);
    component->LoadFromStream(stream);
  }
  if (!DesignerPictures) return;
  for (TvdxPictureView* view : PictureViews(component)) DesignerPictures->RestorePicture(*view);
}

void TvdxUndoBuffer::AddUndo(TvdxComponent* component) { FUndoList.push_back(Take(component)); }

void TvdxUndoBuffer::AddRedo(TvdxComponent* component) { FRedoList.push_back(Take(component)); }

void TvdxUndoBuffer::Undo(TvdxComponent* component) {
  if (FUndoList.size() < 2) return;
  Load(FUndoList[FUndoList.size() - 2], component);
  FUndoList.pop_back();
}

void TvdxUndoBuffer::Redo(TvdxComponent* component) {
  if (FRedoList.empty()) return;
  Load(FRedoList.back(), component);
  FRedoList.pop_back();
}

size_t TvdxUndoBuffer::HeldBytes() const {
  size_t total = 0;
  for (const auto* list : {&FUndoList, &FRedoList})
    for (const TSnapshot& snapshot : *list) total += snapshot.Bytes.size();
  return total;
}
