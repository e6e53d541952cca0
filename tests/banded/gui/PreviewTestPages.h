// Small page stores for the tests of the preview control and window: pages of a known size with
// a black square and the given texts, and a worker that fills a store while the test watches.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BandedTestWorkers.h"
#include "banded/RLMetaFile.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Colors.h"

namespace preview_test_pages {

// A width x height page with a black square at (100, 40)-(120, 60) and one text object per
// entry of texts, one below the other, in stored order.
inline std::unique_ptr<banded::TRLGraphicSurface> Page(int width, int height,
                                                       const std::vector<std::string>& texts = {}) {
  auto page = std::make_unique<banded::TRLGraphicSurface>();
  page->SetWidth(width);
  page->SetHeight(height);
  page->Brush().SetColor(clBlack);
  page->AddFillRect(TRect{100, 40, 120, 60});
  int top = 0;
  for (const std::string& text : texts) {
    page->AddText(TRect{0, top, 80, top + 12}, 0, top, text, 1, 1, 1);
    top += 12;
  }
  return page;
}

// count pages of 200 x 100 pixels.
inline void AddPages(banded::TRLGraphicStorage& store, int count) {
  for (int n = 0; n < count; ++n) store.AddSurface(Page(200, 100));
}

// Fills store on a worker: page n (from 0) goes in once allowed exceeds n, the run ends after
// the last. The store is marked pending here, before the worker starts.
inline std::shared_ptr<std::atomic<bool>> FillSlowly(banded::TRLGraphicStorage& store, int count,
                                                     std::atomic<int>& allowed) {
  store.MarkPending();
  return banded_test_workers::StartWorker([&store, count, &allowed] {
    store.BeginWork();
    for (int n = 0; n < count; ++n) {
      while (allowed.load() <= n) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      store.AddSurface(Page(200, 100, {"Page " + std::to_string(n + 1)}));
    }
    store.EndWork();
  });
}

}  // namespace preview_test_pages
