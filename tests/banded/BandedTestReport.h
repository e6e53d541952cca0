// A stand-in for the report component in the tests of sites, bands and pagers: a skipper that
// answers as the report, opens a page surface on demand and hands each closed page to a page
// store, exactly as the print protocol has the report do.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "banded/RLMetaFile.h"
#include "banded/RLReport.h"
#include "platform/data/DataSource.h"

// The report as the controls see it: a skipper at the top of the tree whose closed pages go to
// Store. Generate runs the generation loop of a report over the records.
class TBandedTestReport : public banded::TRLCustomSkipper, public banded::TRLReportServices {
public:
  explicit TBandedTestReport(TComponent* owner, int width = 400, int height = 300)
      : banded::TRLCustomSkipper(owner) {
    SetBounds(0, 0, width, height);
    SetPrintEmpty(true);
  }

  banded::TRLReportServices* ReportServices() override { return this; }
  bool IsGeneratingReport() const override { return FGenerating; }
  banded::TRLCustomControl* PriorReport() const override { return nullptr; }
  banded::TRLPrintQuality PrintQuality() const override { return banded::pqFullFeature; }
  bool ShowDesigners() const override { return true; }
  bool ShowTracks() const override { return true; }
  bool Canceled() const override { return false; }
  void FilterText(std::string&, bool&) override {}
  Variant EvaluateForControl(banded::TRLCustomControl& control, const std::string& text) override {
    return Evaluate ? Evaluate(control, text) : Variant();
  }

  banded::TRLGraphicSurface* FindParentSurface() override {
    if (!FPage) {
      FPage = std::make_unique<banded::TRLGraphicSurface>();
      FPage->SetWidth(Width());
      FPage->SetHeight(Height());
      FPage->Open();
    }
    return FPage.get();
  }

  void Generate() {
    FGenerating = true;
    BuildSortedBands();
    BeginPagerRun();
    MoveToFirstRecord();
    while (!NoMoreData()) {
      SetRecordAdvanced(false);
      PrintDetailStep();
      if (!RecordAdvanced()) MoveToNextRecord();
    }
    PrintEmptyCheck();
    EndPagerRun();
    FGenerating = false;
  }

  // The number of the page being drawn, from 1.
  int PageNumber() const { return Store.PageCount() + 1; }

  std::function<Variant(banded::TRLCustomControl&, const std::string&)> Evaluate;
  banded::TRLGraphicStorage Store;

protected:
  void SiteSurfaceClosed() override {
    banded::TRLCustomSkipper::SiteSurfaceClosed();
    Store.AddSurface(std::move(FPage));
  }

private:
  std::unique_ptr<banded::TRLGraphicSurface> FPage;
  bool FGenerating = false;
};

// The colour of the frames of logged bands of a type, so that stored pages show which band
// drew where.
inline TColor BandTestColor(banded::TRLBandType type) {
  return RGB(uint8_t(16 * (type + 1)), 0, 0);
}

// A band of the report (or of another pager) with the given type and height, placed below the
// bands already there, which logs each print as "<tag>@<page>:<top>" into log; detail tags get
// the skipper's RecNo appended. The band is filled with BandTestColor.
inline banded::TRLBand* NewLoggedBand(TComponent* owner, banded::TRLCustomControl* parent,
                                      banded::TRLBandType type, int height, std::string tag,
                                      std::vector<std::string>& log, TBandedTestReport& report) {
  auto* band = new banded::TRLBand(owner);
  band->SetTop(parent->Height() + parent->ControlCount());
  band->SetBandType(type);
  band->SetParent(parent);
  band->SetHeight(height);
  band->SetColor(BandTestColor(type));
  band->AfterPrint = [&log, &report, tag](TObject* sender) {
    auto* self = static_cast<banded::TRLCustomBand*>(sender);
    const std::string name =
        self->BandType() == banded::btDetail ? tag + std::to_string(report.RecNo()) : tag;
    log.push_back(name + "@" + std::to_string(report.PageNumber()) + ":" +
                  std::to_string(self->CalcPrintBoundsRect().Top));
  };
  return band;
}

// Records served through OnNeedData: count records, numbered from 1 in RecNo.
inline void ServeRecords(TBandedTestReport& report, int count) {
  auto served = std::make_shared<int>(0);
  report.OnNeedData = [served, count](TObject*, bool& more) { more = ++*served <= count; };
}

// A site of the given size made a child of parent and aligned in it.
inline banded::TRLCustomSite* NewChildSite(banded::TRLCustomSite& parent,
                                           banded::TRLControlAlign align, int width, int height) {
  auto* child = new banded::TRLCustomSite(&parent);
  child->SetBounds(0, 0, width, height);
  child->SetParent(&parent);
  child->SetAlign(align);
  return child;
}
