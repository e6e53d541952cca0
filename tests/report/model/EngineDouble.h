// An engine and a store of prepared pages that do nothing, as the engine library makes them, for
// the tests of what the report and its interfaces do around them.
#pragma once

#include <string>

#include "report/model/vdxInterfaces.h"

class TTestEngine : public TvdxCustomEngine {
public:
  using TvdxCustomEngine::TvdxCustomEngine;
  void EndPage() override {}
  void NewColumn() override {}
  void NewPage() override {}
  void ShowBand(TvdxComponent*) override {}
  void ShowBandByClass(TClass) override {}
  double HeaderHeight() override { return 0; }
  double FooterHeight() override { return 0; }
  double FreeSpace() override { return 0; }
  Variant AggregateValue(const std::string&, const std::string&, TvdxComponent*, int) override {
    return {};
  }
  bool Run() override { return true; }
};

class TTestPreviewPages : public TvdxCustomPreviewPages {
public:
  using TvdxCustomPreviewPages::TvdxCustomPreviewPages;
  int GetPageCount() override { return 0; }
  TvdxPage* GetPage(int) override { return nullptr; }
  void GetPageSize(int, int&, int&) override {}
  void Clear() override {}
  int LogicalPageNumber() override { return 0; }
  int LogicalPageTotal() override { return 0; }
  bool Print() override { return false; }
  bool Export(TvdxCustomExportFilter*) override { return false; }
};
