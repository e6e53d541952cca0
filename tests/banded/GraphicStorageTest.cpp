// The page store: pages through the temporary file and the cache of five, the saved document
// (read back by a small parser of its own), readers that wait for a worker that is still
// generating, the users that keep an ownerless store alive, and the document macros.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BandedTestWorkers.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "support/ScratchFolder.h"

using namespace banded;

namespace storage_test {

std::string SurfaceBytes(const TRLGraphicSurface& surface) {
  TStringStream stream;
  surface.SaveToStream(stream);
  return stream.DataString();
}

std::unique_ptr<TRLGraphicSurface> MakePage(int number) {
  auto page = std::make_unique<TRLGraphicSurface>();
  page->SetWidth(794);
  page->SetHeight(1123);
  page->Macros().Add("PageNumber=" + std::to_string(number + 1));
  page->AddFillRect(TRect{0, 0, 10 + number, 10});
  page->AddText(TRect{0, 20, 200, 40}, 0, 20, "Page {PageNumber} of {LastPageNumber}", 1, 1, 5);
  return page;
}

using banded_test_workers::PumpMainThreadUntil;
using banded_test_workers::StartWorker;

// Called from a worker, returns once the main thread runs its queue: in these tests, once the
// reader waits for a page.
void UntilTheReaderWaits() {
  RunOnMainThread([] {});
}

TEST(GraphicStorage, SixPagesPassThroughTheFileAndACacheOfFive) {
  TRLGraphicStorage store;
  std::vector<std::string> expected;
  std::vector<std::weak_ptr<TRLGraphicSurface>> cached;
  for (int n = 0; n < 6; ++n) {
    auto page = MakePage(n);
    expected.push_back(SurfaceBytes(*page));
    store.AddSurface(std::move(page));
    cached.push_back(store.FetchSurface(n));
  }
  ASSERT_EQ(store.PageCount(), 6);
  EXPECT_TRUE(cached[0].expired()) << "the first page left the cache";
  EXPECT_FALSE(cached[1].expired());

  std::shared_ptr<TRLGraphicSurface> first = store.GetPage(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(SurfaceBytes(*first), expected[0]);
  EXPECT_EQ(first->PageIndex(), 0);
  EXPECT_EQ(first->Storage(), &store);
  EXPECT_FALSE(first->Modified());
  EXPECT_TRUE(cached[1].expired()) << "first in, first out";
  for (int n = 0; n < 6; ++n) EXPECT_EQ(SurfaceBytes(*store.GetPage(n)), expected[n]) << n;
  EXPECT_EQ(store.GetPage(6), nullptr);
  EXPECT_EQ(store.FetchSurface(-1), nullptr);
}

TEST(GraphicStorage, AModifiedPageIsWrittenWhenItLeavesTheCache) {
  TRLGraphicStorage store;
  for (int n = 0; n < 5; ++n) store.AddSurface(MakePage(n));
  store.GetPage(2)->AddFillRect(TRect{5, 5, 6, 6});
  for (int n = 5; n < 10; ++n) store.AddSurface(MakePage(n));
  std::shared_ptr<TRLGraphicSurface> page = store.GetPage(2);
  ASSERT_TRUE(page);
  EXPECT_EQ(page->ObjectCount(), 3);
  EXPECT_EQ(page->Objects(2).BoundsRect, (TRect{5, 5, 6, 6}));
  EXPECT_EQ(store.PageCount(), 10);
}

TEST(GraphicStorage, PageTextsSeeTheStoreMacros) {
  TRLGraphicStorage store;
  store.SetLastPageNumber(12);
  store.AddSurface(MakePage(0));
  const auto& text = static_cast<TRLTextObject&>(store.GetPage(0)->Objects(1));
  EXPECT_EQ(text.DisplayText(), "Page 1 of 12");
}

// An independent reader of the saved document.
struct TSavedDocument {
  std::string Signature;
  std::vector<std::string> Macros;
  std::vector<int64_t> Offsets;
  std::vector<std::string> Pages;
  size_t End = 0;
};

TSavedDocument ParseSavedDocument(const std::string& bytes, size_t start) {
  TSavedDocument document;
  size_t at = start;
  document.Signature = bytes.substr(at, 5);
  at += 5;
  int32_t macroCount = GetInt32LE(bytes.data() + at);
  at += 4;
  for (int32_t i = 0; i < macroCount; ++i) {
    int32_t length = GetInt32LE(bytes.data() + at);
    document.Macros.push_back(bytes.substr(at + 4, size_t(length)));
    at += 4 + size_t(length);
  }
  int32_t pageCount = GetInt32LE(bytes.data() + at);
  at += 4;
  for (int32_t i = 0; i < pageCount; ++i)
    document.Offsets.push_back(GetInt64LE(bytes.data() + at + 8 * i));
  document.End = at + 8 * size_t(pageCount);
  for (int64_t offset : document.Offsets) {
    int32_t length = GetInt32LE(bytes.data() + offset);
    document.Pages.push_back(bytes.substr(size_t(offset) + 4, size_t(length)));
    document.End = size_t(offset) + 4 + size_t(length);
  }
  return document;
}

TEST(GraphicStorage, SavedDocumentOfThreePages) {
  TRLGraphicStorage store;
  store.SetFirstPageNumber(1);
  store.SetLastPageNumber(3);
  store.SetTitle("Boletos");
  store.SetOrientation(1);
  store.SetPaperWidth(210);
  store.SetPaperHeight(297);
  std::vector<std::string> expected;
  for (int n = 0; n < 3; ++n) {
    auto page = MakePage(n);
    expected.push_back(SurfaceBytes(*page));
    store.AddSurface(std::move(page));
  }
  TStringStream stream("xyz");
  stream.Seek(0, soEnd);
  store.SaveStoreToStream(stream);
  const std::string& bytes = stream.DataString();
  TSavedDocument document = ParseSavedDocument(bytes, 3);
  EXPECT_EQ(document.Signature, "RPF4\x1A");
  EXPECT_EQ(document.Macros, (std::vector<std::string>{
                                 "FirstPageNumber=1", "LastPageNumber=3", "Title=Boletos",
                                 "Orientation=1", "PaperWidth=210.0000", "PaperHeight=297.0000"}));
  ASSERT_EQ(document.Offsets.size(), 3u);
  size_t headerEnd = 3 + 5 + 4 + 4 + 8 * 3;
  for (const std::string& macro : document.Macros) headerEnd += 4 + macro.size();
  EXPECT_EQ(document.Offsets[0], int64_t(headerEnd)) << "offsets count from the stream's start";
  EXPECT_EQ(document.Pages, expected);
  EXPECT_EQ(document.End, bytes.size());
  EXPECT_EQ(stream.Position(), int64_t(bytes.size()));

  TRLGraphicSurface reread;
  TStringStream page(document.Pages[2]);
  reread.LoadFromStream(page);
  EXPECT_EQ(SurfaceBytes(reread), expected[2]);
}

TEST(GraphicStorage, SavedDocumentWithoutPagesAndToAFile) {
  TRLGraphicStorage store;
  store.SetTitle("T");
  TStringStream stream;
  store.SaveStoreToStream(stream);
  EXPECT_EQ(stream.DataString(), std::string("RPF4\x1A\x01\0\0\0\x07\0\0\0Title=T\0\0\0\0", 24));

  store.AddSurface(MakePage(0));
  TScratchFolder folder;
  const std::string fileName = folder.Path + "saved.rpf";
  store.SaveStoreToFile(fileName);
  TMemoryStream file;
  file.LoadFromFile(fileName);
  std::string bytes(reinterpret_cast<const char*>(file.Memory()), size_t(file.Size()));
  TSavedDocument document = ParseSavedDocument(bytes, 0);
  ASSERT_EQ(document.Pages.size(), 1u);
  EXPECT_EQ(document.Pages[0], SurfaceBytes(*store.GetPage(0)));
  EXPECT_EQ(document.End, bytes.size());
}

TEST(GraphicStorage, ClearEmptiesPagesAndMacros) {
  TRLGraphicStorage store;
  store.SetTitle("x");
  store.AddSurface(MakePage(0));
  store.Clear();
  EXPECT_EQ(store.PageCount(), 0);
  EXPECT_EQ(store.GetPage(0), nullptr);
  EXPECT_EQ(store.Title(), "");
  store.AddSurface(MakePage(7));
  EXPECT_EQ(SurfaceBytes(*store.GetPage(0)), SurfaceBytes(*MakePage(7)));
}

// The store's temporary files go to a folder of the test's own while it lives.
class TTemporaryFolder {
public:
  TTemporaryFolder() : FSaved(TempFolder) { TempFolder = FFolder.Path; }
  ~TTemporaryFolder() { TempFolder = FSaved; }
  int Files() const {
    int count = 0;
    ForEachFile([&](const std::string&) { ++count; });
    return count;
  }
  int64_t Bytes() const {
    int64_t bytes = 0;
    ForEachFile([&](const std::string& name) { bytes += FileSizeByName(name); });
    return bytes;
  }

private:
  void ForEachFile(const std::function<void(const std::string&)>& visit) const {
    TSearchRec rec;
    for (int r = FindFirst(TempFolder + "~vd*.tmp", faAnyFile, rec); r == 0; r = FindNext(rec))
      visit(TempFolder + rec.Name);
    FindClose(rec);
  }

  TScratchFolder FFolder;
  std::string FSaved;
};

// Pictures go into a temporary file once, deflated, for every store, and page records refer to
// them; readers, the saved document and a cleared store still see every page whole.
TEST(GraphicStorage, APictureOnEveryPageIsWrittenOnce) {
  TTemporaryFolder folder;
  auto logo = NewBitmap(40, 30);
  for (int x = 0; x < 40; ++x) logo->SetPixel(x, x % 30, clRed);
  const std::string logoData = GraphicToData(logo.get());
  std::vector<std::string> expected;
  int64_t records = 0;
  int64_t pictures = int64_t(logoData.size());
  {
    TRLGraphicStorage store;
    auto addPages = [&](int count) {
      for (int n = 0; n < count; ++n) {
        auto page = MakePage(n);
        auto own = NewBitmap(10 + n, 10);
        page->AddImage(0, 0, logo.get(), false);
        page->AddImage(0, 40, own.get(), false);
        page->AddImage(0, 80, NewBitmap(1, 1).get(), false);
        page->AddImage(0, 120, logo.get(), false);
        expected.push_back(SurfaceBytes(*page));
        const size_t ownSize = GraphicToData(own.get()).size();
        pictures += int64_t(ownSize);
        records += 4 + int64_t(expected.back().size()) - 2 * int64_t(logoData.size()) -
                   int64_t(ownSize) + 3 * 7;
        store.AddSurface(std::move(page));
      }
    };
    addPages(12);
    const int64_t stored = folder.Bytes() - records;
    EXPECT_GT(stored, 0);
    EXPECT_LT(stored, pictures) << "each picture once, deflated";
    {
      TRLGraphicStorage other;
      auto page = MakePage(0);
      page->AddImage(0, 0, logo.get(), false);
      const int64_t record = 4 + int64_t(SurfaceBytes(*page).size() - logoData.size()) + 7;
      other.AddSurface(std::move(page));
      EXPECT_EQ(folder.Bytes(), records + stored + record) << "another store shares the logo";
    }
    for (int n = 0; n < 12; ++n) EXPECT_EQ(SurfaceBytes(*store.GetPage(n)), expected[size_t(n)]);
    TStringStream stream;
    store.SaveStoreToStream(stream);
    EXPECT_EQ(ParseSavedDocument(stream.DataString(), 0).Pages, expected);

    store.Clear();
    expected.clear();
    addPages(1);
    EXPECT_EQ(SurfaceBytes(*store.GetPage(0)), expected[0]);
  }
}

TEST(GraphicStorage, TemporaryFileLivesAsLongAsTheStore) {
  TTemporaryFolder folder;
  {
    TRLGraphicStorage store;
    EXPECT_EQ(folder.Files(), 0) << "made on first need";
    store.AddSurface(MakePage(0));
    EXPECT_EQ(folder.Files(), 1);
  }
  EXPECT_EQ(folder.Files(), 0);
}

// A store that writes on eviction holds its newest five pages in memory only, where they are
// taken; a sixth page writes the oldest, and the pages read, save and clear as those of any
// store.
TEST(GraphicStorage, PagesWrittenOnEvictionReachTheFileOnlyWhenTheyLeaveTheCache) {
  TTemporaryFolder folder;
  auto logo = NewBitmap(40, 30);
  for (int x = 0; x < 40; ++x) logo->SetPixel(x, x % 30, clBlue);
  auto source = std::make_unique<TRLGraphicStorage>();
  source->SetWriteOnEviction(true);
  std::vector<std::string> expected;
  auto add = [&](int n) {
    auto page = MakePage(n);
    page->AddImage(0, 0, logo.get(), false);
    expected.push_back(SurfaceBytes(*page));
    source->AddSurface(std::move(page));
  };
  for (int n = 0; n < 5; ++n) add(n);
  EXPECT_EQ(folder.Files(), 0) << "nothing written yet";
  ASSERT_EQ(source->PageCount(), 5);
  for (int n = 0; n < 5; ++n) EXPECT_EQ(SurfaceBytes(*source->FetchSurface(n)), expected[size_t(n)]);
  EXPECT_EQ(folder.Files(), 0) << "taking pages from the cache writes nothing";

  const int64_t logoSize = int64_t(GraphicToData(logo.get()).size());
  auto record = [&](int n) { return 4 + int64_t(expected[size_t(n)].size()) - logoSize + 7; };
  add(5);
  const int64_t once = folder.Bytes();
  EXPECT_GT(once, record(0));
  EXPECT_LT(once, record(0) + logoSize) << "the first page's record and the logo, nothing else";
  add(6);
  EXPECT_EQ(folder.Bytes(), once + record(1)) << "the second page left the cache";
  TStringStream saved;
  source->SaveStoreToStream(saved);
  EXPECT_EQ(ParseSavedDocument(saved.DataString(), 0).Pages, expected);
  for (int n = 0; n < 7; ++n) EXPECT_EQ(SurfaceBytes(*source->GetPage(n)), expected[size_t(n)]);
  source->Clear();
  EXPECT_EQ(source->PageCount(), 0);
  source.reset();
  EXPECT_EQ(folder.Files(), 0);
}

TEST(GraphicStorage, AReaderWaitsForThePageAWorkerIsGenerating) {
  TRLGraphicStorage store;
  store.MarkPending();
  bool queuedCallRan = false;
  auto done = StartWorker([&] {
    store.BeginWork();
    RunOnMainThread([&] { queuedCallRan = true; });
    store.AddSurface(MakePage(0));
    store.EndWork();
  });
  std::shared_ptr<TRLGraphicSurface> page = store.GetPage(0);
  ASSERT_TRUE(page);
  EXPECT_TRUE(queuedCallRan) << "the waiting reader ran the worker's call";
  EXPECT_TRUE(PumpMainThreadUntil([&] { return done->load(); })) << "the worker never ended";
  EXPECT_FALSE(store.Busy());
}

TEST(GraphicStorage, StopWaitingReleasesAReaderWhileTheWorkerStillRuns) {
  TRLGraphicStorage store;
  store.MarkPending();
  std::atomic<bool> released{false};
  auto done = StartWorker([&] {
    store.BeginWork();
    store.AddSurface(MakePage(0));
    UntilTheReaderWaits();
    store.StopWaiting();
    PumpMainThreadUntil([&] { return released.load(); });
    store.EndWork();
  });
  EXPECT_EQ(store.GetPage(1), nullptr);
  EXPECT_TRUE(store.Busy()) << "released before the generation ended";
  EXPECT_TRUE(store.Stopped());
  EXPECT_TRUE(store.GetPage(0)) << "pages that exist are still there";
  released.store(true);
  EXPECT_TRUE(PumpMainThreadUntil([&] { return done->load(); })) << "the worker never ended";
  store.MarkPending();
  EXPECT_FALSE(store.Stopped()) << "the next run waits again";
}

TEST(GraphicStorage, AReaderIsReleasedWhenTheGenerationEnds) {
  TRLGraphicStorage store;
  EXPECT_EQ(store.GetPage(0), nullptr) << "nothing is generating";
  store.StopWaiting();
  EXPECT_FALSE(store.Stopped()) << "only a busy store can be stopped";
  store.MarkPending();
  EXPECT_TRUE(store.Busy());
  auto done = StartWorker([&] {
    store.BeginWork();
    UntilTheReaderWaits();
    store.EndWork();
  });
  EXPECT_EQ(store.GetPage(0), nullptr);
  EXPECT_TRUE(PumpMainThreadUntil([&] { return done->load(); })) << "the worker never ended";
}

TEST(GraphicStorage, AnOwnerlessStoreFreesItselfWhenItsLastUserLeaves) {
  TComponent owner(nullptr);
  auto* first = new TComponent(&owner);
  auto* second = new TComponent(&owner);
  auto* store = new TRLGraphicStorage();
  TObjectRef alive(store);
  store->AttachUser(first);
  store->AttachUser(second);
  store->AttachUser(first);
  store->DetachUser(&owner);
  EXPECT_TRUE(alive) << "detaching a component that is no user changes nothing";
  store->DetachUser(first);
  EXPECT_TRUE(alive);
  delete second;
  EXPECT_FALSE(alive) << "the last user was destroyed";

  TComponent storeOwner(nullptr);
  auto* owned = new TRLGraphicStorage(&storeOwner);
  TObjectRef ownedAlive(owned);
  owned->AttachUser(&storeOwner);
  owned->AttachUser(first);
  owned->DetachUser(first);
  EXPECT_TRUE(ownedAlive) << "a store with an owner stays";
  EXPECT_EQ(owned->ClassName(), "TRLGraphicStorage");
}

TEST(GraphicStorage, OrientedSizes) {
  struct TCase {
    const char* Orientation;
    double Width;
    double Height;
    int WidthPixels;
    int HeightPixels;
  };
  const TCase cases[] = {{"1", 210, 297, 794, 1123},
                         {"2", 297, 210, 1123, 794},
                         {nullptr, 210, 297, 794, 1123},
                         {"x", 210, 297, 794, 1123}};
  for (const TCase& c : cases) {
    TRLGraphicStorage store;
    if (c.Orientation) store.SetMacro("Orientation", c.Orientation);
    store.SetPaperWidth(210);
    store.SetPaperHeight(297);
    EXPECT_EQ(store.OrientedWidth(), c.Width);
    EXPECT_EQ(store.OrientedHeight(), c.Height);
    EXPECT_EQ(store.OrientedWidthPixels(), c.WidthPixels);
    EXPECT_EQ(store.OrientedHeightPixels(), c.HeightPixels);
  }
  TRLGraphicStorage store;
  store.SetMacro("PaperWidth", "wide");
  EXPECT_EQ(store.PaperWidth(), 0);
  EXPECT_EQ(store.GetMacro("PaperWidth"), "wide");
  std::string value;
  EXPECT_FALSE(store.FindMacro("Title", value));
}

TEST(Int64List, GrowthAndIndexErrors) {
  TInt64List list;
  EXPECT_EQ(list.Add(5), 0);
  EXPECT_EQ(list.Capacity(), 1024);
  for (int i = 1; i <= 1024; ++i) list.Add(i);
  EXPECT_EQ(list.Capacity(), 3 * 1024 + 1024);
  list.Put(3, -7);
  EXPECT_EQ(list.Get(3), -7);
  for (int index : {-1, 1025}) {
    try {
      list.Get(index);
      ADD_FAILURE() << index;
    } catch (const EListError& e) {
      EXPECT_EQ(e.Message(), "SListIndexError");
    }
  }
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Capacity(), 4096);
}

}  // namespace storage_test
