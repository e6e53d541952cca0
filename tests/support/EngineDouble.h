// An engine for tests of what reads the engine's run state (the report, the prepared-page
// store): it holds the fields of its base (Running, FinalPass, CurY, TotalPages ...) and its
// operations do nothing. Header only; it needs the report model alone.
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
