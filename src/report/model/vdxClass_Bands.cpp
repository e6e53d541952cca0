// The band classes: their published properties, the child chain, the band-kind table, a data
// band's columns and its own row-count dataset.
#include "report/model/vdxClass_Bands.h"

#include <cmath>
#include <string_view>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxDMPClass.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxXML.h"

namespace report {

using vdxdiff::Attr;

namespace {

enum TBandFlag : unsigned {
  bfAllowSplit = 1,
  bfChild = 2,
  bfKeepChild = 4,
  bfPrintChildIfInvisible = 8,
  bfStartNewPage = 16,
  bfStretched = 32,
  bfOutlineText = 64
};
constexpr unsigned AllFlags =
    bfAllowSplit | bfChild | bfKeepChild | bfPrintChildIfInvisible | bfStartNewPage | bfStretched;

// The properties every band holds that a kind publishes.
template <typename B>
void PublishFlags(TClassBuilder<B>& c, unsigned flags) {
  if (flags & bfAllowSplit) c.Prop("AllowSplit", &B::AllowSplit).Default(false);
  if (flags & bfChild) c.Prop("Child", &B::Child, &B::SetChild);
  if (flags & bfKeepChild) c.Prop("KeepChild", &B::KeepChild).Default(false);
  if (flags & bfOutlineText) c.Prop("OutlineText", &B::OutlineText);
  if (flags & bfPrintChildIfInvisible)
    c.Prop("PrintChildIfInvisible", &B::PrintChildIfInvisible).Default(false);
  if (flags & bfStartNewPage) c.Prop("StartNewPage", &B::StartNewPage).Default(false);
  if (flags & bfStretched) c.Prop("Stretched", &B::Stretched).Default(false);
}

template <typename B>
TClass DefineBand(const char* name, unsigned flags) {
  return DefineClass<B, TvdxBand>(name, [flags](TClassBuilder<B>& c) { PublishFlags(c, flags); });
}

}  // namespace

// TvdxBand

TvdxBand::TvdxBand(TComponent* owner) : TvdxReportComponent(owner) {}

TvdxBand::~TvdxBand() { SetChild(nullptr); }

TClass TvdxBand::StaticClass() {
  return DefineClass<TvdxBand, TvdxReportComponent>("TvdxBand", [](TClassBuilder<TvdxBand>& c) {
    using B = TvdxBand;
    c.Prop("Font", &B::Font, &B::SetFont).Stored(&B::IsFontStored);
    c.Prop("Height", &B::Height, &B::SetHeight);
    c.Prop("Left", &B::Left, &B::SetLeft);
    c.Prop("ParentFont", &B::ParentFont, &B::SetParentFont).Default(true);
    c.Prop("Restrictions", &B::Restrictions)
        .Default(TvdxRestrictions{})
        .TypeName("TvdxRestrictions");
    c.Prop("Top", &B::Top, &B::SetTop);
    c.Prop("Vertical", &B::Vertical).Default(false);
    c.Prop("Visible", &B::Visible, &B::SetVisible).Default(true);
    c.Prop("Width", &B::Width, &B::SetWidth);
    c.Prop("OnAfterCalcHeight", &B::OnAfterCalcHeight).TypeName("TvdxNotifyEvent");
    c.Prop("OnAfterPrint", &B::OnAfterPrint).TypeName("TvdxNotifyEvent");
    c.Prop("OnBeforePrint", &B::OnBeforePrint).TypeName("TvdxNotifyEvent");
  });
}

std::vector<TClass> BandKindClasses() {
  return {TvdxReportTitle::StaticClass(),   TvdxReportSummary::StaticClass(),
          TvdxPageHeader::StaticClass(),    TvdxPageFooter::StaticClass(),
          TvdxHeader::StaticClass(),        TvdxFooter::StaticClass(),
          TvdxMasterData::StaticClass(),    TvdxDetailData::StaticClass(),
          TvdxSubdetailData::StaticClass(), TvdxDataBand4::StaticClass(),
          TvdxDataBand5::StaticClass(),     TvdxDataBand6::StaticClass(),
          TvdxGroupHeader::StaticClass(),   TvdxGroupFooter::StaticClass(),
          TvdxChild::StaticClass(),         TvdxColumnHeader::StaticClass(),
          TvdxColumnFooter::StaticClass(),  TvdxOverlay::StaticClass()};
}

int TvdxBand::BandKindIndex() const {
  const std::vector<TClass> kinds = BandKindClasses();
  int index = 0;
  for (std::size_t i = 0; i < kinds.size(); ++i)
    if (ClassType()->InheritsFrom(kinds[i])) index = int(i);
  return index;
}

std::string TvdxBand::GetBandTitle() const {
  std::string title = ClassType()->ClassName();
  for (std::string_view part : {"Tvdx", "Band"})
    if (const std::size_t at = title.find(part); at != std::string::npos)
      title.erase(at, part.size());
  return title;
}

std::string TvdxBand::GetObjectCaption() const { return GlobalResources().Get("obBand"); }

std::string TvdxBand::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = TvdxReportComponent::DiffAttributes(reference);
  if (out.find(" t=\"") == std::string::npos) {
    // Top follows Left, the only attribute written before it.
    std::size_t at = 0;
    if (out.rfind(" l=\"", 0) == 0) at = out.find('"', 4) + 1;
    out.insert(at, Attr("t", FloatToStr(Top())));
  }
  return out;
}

namespace {

double SnapOnDMPPage(const TvdxBand& band, double value, double cell) {
  if (!ClassCast<TvdxDMPPage>(band.Parent())) return value;
  return std::nearbyint(value / cell) * cell;
}

}  // namespace

void TvdxBand::SetLeft(double value) {
  TvdxReportComponent::SetLeft(SnapOnDMPPage(*this, value, vd1CharX));
}

void TvdxBand::SetTop(double value) {
  TvdxReportComponent::SetTop(SnapOnDMPPage(*this, value, vd1CharY));
}

void TvdxBand::SetHeight(double value) {
  TvdxReportComponent::SetHeight(SnapOnDMPPage(*this, value, vd1CharY));
}

void TvdxBand::SetChild(TvdxChild* value) {
  for (const TvdxBand* band = value; band; band = band->Child())
    if (band == this) throw Exception(GlobalResources().Get("clCirRefNotAllow"));
  if (FChild) FChild->RemoveFreeNotification(this);
  FChild = value;
  if (FChild) FChild->FreeNotification(this);
}

void TvdxBand::Notification(TComponent* component, TOperation operation) {
  TvdxReportComponent::Notification(component, operation);
  if (operation == opRemove && component == FChild) FChild = nullptr;
}

// The kinds

TClass TvdxReportTitle::StaticClass() {
  return DefineBand<TvdxReportTitle>("TvdxReportTitle", AllFlags);
}

TClass TvdxReportSummary::StaticClass() {
  return DefineBand<TvdxReportSummary>("TvdxReportSummary", AllFlags);
}

TClass TvdxPageHeader::StaticClass() {
  return DefineClass<TvdxPageHeader, TvdxBand>(
      "TvdxPageHeader", [](TClassBuilder<TvdxPageHeader>& c) {
        PublishFlags(c, bfChild | bfPrintChildIfInvisible | bfStretched);
        c.Prop("PrintOnFirstPage", &TvdxPageHeader::PrintOnFirstPage).Default(true);
      });
}

TClass TvdxPageFooter::StaticClass() {
  return DefineClass<TvdxPageFooter, TvdxBand>(
      "TvdxPageFooter", [](TClassBuilder<TvdxPageFooter>& c) {
        c.Prop("PrintOnFirstPage", &TvdxPageFooter::PrintOnFirstPage).Default(true);
        c.Prop("PrintOnLastPage", &TvdxPageFooter::PrintOnLastPage).Default(true);
      });
}

TClass TvdxHeader::StaticClass() {
  return DefineClass<TvdxHeader, TvdxBand>("TvdxHeader", [](TClassBuilder<TvdxHeader>& c) {
    PublishFlags(c, AllFlags);
    c.Prop("ReprintOnNewPage", &TvdxHeader::ReprintOnNewPage).Default(false);
  });
}

TClass TvdxFooter::StaticClass() {
  return DefineBand<TvdxFooter>(
      "TvdxFooter", bfAllowSplit | bfChild | bfKeepChild | bfPrintChildIfInvisible | bfStretched);
}

TClass TvdxGroupHeader::StaticClass() {
  return DefineClass<TvdxGroupHeader, TvdxBand>(
      "TvdxGroupHeader", [](TClassBuilder<TvdxGroupHeader>& c) {
        using G = TvdxGroupHeader;
        PublishFlags(c, AllFlags | bfOutlineText);
        c.Prop("Condition", &G::Condition);
        c.Prop("DrillDown", &G::DrillDown).Default(false);
        c.Prop("DrillName", &G::DrillName);
        c.Prop("ExpandDrillDown", &G::ExpandDrillDown).Default(false);
        c.Prop("KeepTogether", &G::KeepTogether).Default(false);
        c.Prop("ReprintOnNewPage", &G::ReprintOnNewPage).Default(false);
        c.Prop("ResetPageNumbers", &G::ResetPageNumbers).Default(false);
        c.Prop("ShowChildIfDrillDown", &G::ShowChildIfDrillDown).Default(false);
        c.Prop("ShowFooterIfDrillDown", &G::ShowFooterIfDrillDown).Default(false);
      });
}

std::string TvdxGroupHeader::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = TvdxBand::DiffAttributes(reference);
  if (DrillDown) out += Attr("DrillName", EscapeXMLText(DrillName));
  return out;
}

TClass TvdxGroupFooter::StaticClass() {
  return DefineClass<TvdxGroupFooter, TvdxBand>(
      "TvdxGroupFooter", [](TClassBuilder<TvdxGroupFooter>& c) {
        PublishFlags(c,
                     bfAllowSplit | bfChild | bfKeepChild | bfPrintChildIfInvisible | bfStretched);
        c.Prop("HideIfSingleDataRecord", &TvdxGroupFooter::HideIfSingleDataRecord).Default(false);
      });
}

TClass TvdxColumnHeader::StaticClass() {
  return DefineBand<TvdxColumnHeader>("TvdxColumnHeader", bfChild | bfStretched);
}

TClass TvdxColumnFooter::StaticClass() {
  return DefineBand<TvdxColumnFooter>("TvdxColumnFooter", 0);
}

TClass TvdxChild::StaticClass() { return DefineBand<TvdxChild>("TvdxChild", AllFlags); }

TClass TvdxOverlay::StaticClass() {
  return DefineClass<TvdxOverlay, TvdxBand>("TvdxOverlay", [](TClassBuilder<TvdxOverlay>& c) {
    c.Prop("PrintOnTop", &TvdxOverlay::PrintOnTop).Default(false);
  });
}

TClass TvdxNullBand::StaticClass() { return DefineBand<TvdxNullBand>("TvdxNullBand", 0); }

// TvdxDataBand

TvdxDataBand::TvdxDataBand(TComponent* owner)
    : TvdxBand(owner), FVirtualDataSet(std::make_unique<TvdxUserDataSet>(nullptr)) {
  FVirtualDataSet->RangeEnd = reCount;
}

TvdxDataBand::~TvdxDataBand() { SetDataSet(nullptr); }

TClass TvdxDataBand::StaticClass() {
  return DefineClass<TvdxDataBand, TvdxBand>("TvdxDataBand", [](TClassBuilder<TvdxDataBand>& c) {
    using D = TvdxDataBand;
    PublishFlags(c, AllFlags | bfOutlineText);
    c.Prop("Columns", &D::Columns).Default(0);
    c.Prop("ColumnGap", &D::ColumnGap);
    c.Prop("ColumnWidth", &D::ColumnWidth);
    c.Prop("DataSet", &D::DataSet, &D::SetDataSet);
    c.Prop("DataSetName", &D::DataSetName, &D::SetDataSetName);
    c.Prop("FooterAfterEach", &D::FooterAfterEach).Default(false);
    c.Prop("KeepFooter", &D::KeepFooter).Default(false);
    c.Prop("KeepHeader", &D::KeepHeader).Default(false);
    c.Prop("KeepTogether", &D::KeepTogether).Default(false);
    c.Prop("PrintIfDetailEmpty", &D::PrintIfDetailEmpty).Default(false);
    c.Prop("RowCount", &D::RowCount, &D::SetRowCount).Default(0);
    c.Prop("OnMasterDetail", &D::OnMasterDetail).TypeName("TvdxNotifyEvent");
  });
}

#define VDX_DATA_LEVEL(name)                                                    \
  TClass name::StaticClass() {                                                  \
    return DefineClass<name, TvdxDataBand>(#name, [](TClassBuilder<name>&) {}); \
  }
VDX_DATA_LEVEL(TvdxMasterData)
VDX_DATA_LEVEL(TvdxDetailData)
VDX_DATA_LEVEL(TvdxSubdetailData)
VDX_DATA_LEVEL(TvdxDataBand4)
VDX_DATA_LEVEL(TvdxDataBand5)
VDX_DATA_LEVEL(TvdxDataBand6)
#undef VDX_DATA_LEVEL

std::string TvdxDataBand::GetObjectCaption() const { return GlobalResources().Get("obDataBand"); }

void TvdxDataBand::SetDataSet(TvdxDataSet* value) { FDataSetLink.SetDataSet(value); }

std::string TvdxDataBand::DataSetName() const { return FDataSetLink.Name(); }

void TvdxDataBand::SetDataSetName(const std::string& value) { FDataSetLink.SetName(value); }

void TvdxDataBand::SetRowCount(int32_t value) {
  FRowCount = value;
  FVirtualDataSet->RangeEndCount = value;
}

void TvdxDataBand::SetCurColumn(int n) {
  if (n > Columns) n = 1;
  FCurColumn = n;
  if (n == 1) MaxY = 0;
  SetLeft((n - 1) * (ColumnWidth + ColumnGap));
}

void TvdxDataBand::Notification(TComponent* component, TOperation operation) {
  TvdxBand::Notification(component, operation);
  if (operation == opRemove) FDataSetLink.Forget(component);
}

}  // namespace report
