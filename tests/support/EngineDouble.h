// An engine for tests of what reads the engine's run state (the report, the prepared-page
// store): it holds the fields of its base (Running, FinalPass, CurY, TotalPages ...) and its
// operations do nothing; likewise a prepared-page store with no pages for what reads only
// the store's fields (the outline, the script's Engine object). Header only; it needs the report
// model alone.
#pragma once

#include <string>

#include "report/model/vdxInterfaces.h"

class TTestEngine : public report::TvdxCustomEngine {
public:
  using report::TvdxCustomEngine::TvdxCustomEngine;
  void EndPage() override {}
  void NewColumn() override {}
  void NewPage() override {}
  void ShowBand(report::TvdxComponent*) override {}
  void ShowBandByClass(TClass) override {}
  double HeaderHeight() override { return 0; }
  double FooterHeight() override { return 0; }
  double FreeSpace() override { return 0; }
  Variant AggregateValue(const std::string&, const std::string&, report::TvdxComponent*,
                         int) override {
    return {};
  }
  bool Run() override { return true; }
};

class TTestPreviewPages : public report::TvdxCustomPreviewPages {
public:
  explicit TTestPreviewPages(report::TvdxReport* report = nullptr)
      : report::TvdxCustomPreviewPages(report) {}
  int GetPageCount() override { return 0; }
  report::TvdxPage* GetPage(int) override { return nullptr; }
  void GetPageSize(int, int&, int&) override {}
  void Clear() override {}
  int LogicalPageNumber() override { return 0; }
  int LogicalPageTotal() override { return 0; }
  bool Print() override { return false; }
  bool Export(report::TvdxCustomExportFilter*) override { return false; }
  void AddAnchor(const std::string&) override {}
  int GetAnchorPage(const std::string&) override { return 1; }
};
