// The band classes: horizontal (or vertical) strips of a report page that hold views, each kind
// with its stored properties, the child-band chain, the band-kind table and a data band's columns
// and row count. What the engine does with each kind lives with the engine.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "report/model/vdxClass.h"
#include "report/model/vdxDataSets.h"

namespace report {

class TvdxChild;
class TvdxDataSet;
class TvdxGroupHeader;
class TvdxUserDataSet;

class TvdxBand : public TvdxReportComponent {
public:
  explicit TvdxBand(TComponent* owner);
  ~TvdxBand() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The band-kind table's index of this band's class (0 report title ... 17 overlay); 0 for a
  // class the table does not hold.
  int BandKindIndex() const;
  // The class name without its first "Tvdx" and first "Band": "MasterData", "Band4".
  std::string GetBandTitle() const;
  // The designer's name of the kind, from the resources ("obBand").
  std::string GetObjectCaption() const override;
  // The base attributes, always with " t=" (the engine places bands by it).
  std::string DiffAttributes(const TvdxComponent* reference) const override;
  // On a dot-matrix page Left, Top and Height snap to whole character cells; Width never does.
  void SetLeft(double value) override;
  void SetTop(double value) override;
  void SetHeight(double value) override;

  TvdxChild* Child() const { return FChild; }
  // Refuses the band itself, or a band whose Child chain leads back here, with the text of
  // "clCirRefNotAllow"; the old Child stays. Null clears.
  void SetChild(TvdxChild* value);
  bool IsFontStored() const { return !ParentFont(); }

  bool Vertical = false;
  bool AllowSplit = false;
  bool KeepChild = false;
  bool PrintChildIfInvisible = false;
  bool StartNewPage = false;
  bool Stretched = false;
  std::string OutlineText;
  std::string OnAfterCalcHeight;
  // The engine's: the band is shown again after a page break.
  bool Overflow = false;
  // The engine's: sub-bands and the object count it recorded (-1: none).
  std::vector<TvdxBand*> SubBands;
  int32_t ObjectCount = -1;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvdxChild* FChild = nullptr;
};

class TvdxReportTitle : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxReportSummary : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxPageHeader : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool PrintOnFirstPage = true;
};

class TvdxPageFooter : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool PrintOnFirstPage = true;
  bool PrintOnLastPage = true;
};

class TvdxHeader : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool ReprintOnNewPage = false;
};

class TvdxFooter : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxDataBand : public TvdxBand {
public:
  explicit TvdxDataBand(TComponent* owner);
  ~TvdxDataBand() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // "obDataBand" from the resources.
  std::string GetObjectCaption() const override;

  TvdxDataSet* DataSet() const { return FDataSetLink.DataSet(); }
  // Stores the dataset and copies its user name (empty for none).
  void SetDataSet(TvdxDataSet* value);
  // The assigned dataset's user name, else the stored name.
  std::string DataSetName() const;
  // Stores the name and looks the dataset up by it.
  void SetDataSetName(const std::string& value);
  int32_t RowCount() const { return FRowCount; }
  // The band's own dataset then ends after value records: a band without a DataSet prints
  // that many times through it.
  void SetRowCount(int32_t value);
  TvdxUserDataSet* VirtualDataSet() const { return FVirtualDataSet.get(); }

  int CurColumn() const { return FCurColumn; }
  // Moves the band to column n (past Columns: back to 1), (n - 1) x (ColumnWidth + ColumnGap)
  // from the left; column 1 starts a new row of columns.
  void SetCurColumn(int n);

  int32_t Columns = 0;
  double ColumnWidth = 0;
  double ColumnGap = 0;
  bool FooterAfterEach = false;
  bool KeepFooter = false;
  bool KeepHeader = false;
  bool KeepTogether = false;
  bool PrintIfDetailEmpty = false;
  std::string OnMasterDetail;
  // The engine's: the lowest bottom reached in the current row of columns.
  double MaxY = 0;
  // The engine's links of a run: the header directly above, the footer directly below and the
  // outermost of the group headers whose data rows this band gives.
  TvdxBand* HeaderBand = nullptr;
  TvdxBand* FooterBand = nullptr;
  TvdxGroupHeader* GroupBand = nullptr;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  TvdxDataSetLink FDataSetLink{*this};
  int32_t FRowCount = 0;
  int FCurColumn = 0;
  std::unique_ptr<TvdxUserDataSet> FVirtualDataSet;
};

#define VDX_DATA_LEVEL(name)                                         \
  class name : public TvdxDataBand {                                 \
  public:                                                            \
    using TvdxDataBand::TvdxDataBand;                                \
    static TClass StaticClass();                                     \
    TClass ClassType() const override { return StaticClass(); }      \
  };
VDX_DATA_LEVEL(TvdxMasterData)
VDX_DATA_LEVEL(TvdxDetailData)
VDX_DATA_LEVEL(TvdxSubdetailData)
VDX_DATA_LEVEL(TvdxDataBand4)
VDX_DATA_LEVEL(TvdxDataBand5)
VDX_DATA_LEVEL(TvdxDataBand6)
#undef VDX_DATA_LEVEL

class TvdxGroupHeader : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // With DrillDown, also " DrillName=".
  std::string DiffAttributes(const TvdxComponent* reference) const override;

  // The grouping expression.
  std::string Condition;
  bool DrillDown = false;
  bool ExpandDrillDown = false;
  bool KeepTogether = false;
  bool ReprintOnNewPage = false;
  bool ResetPageNumbers = false;
  bool ShowFooterIfDrillDown = false;
  bool ShowChildIfDrillDown = false;
  std::string DrillName;
  // The engine's links of a run: for the outermost header, itself and the group headers that
  // follow it, outer to inner; the group footer that closes this group.
  std::vector<TvdxGroupHeader*> NestedGroups;
  TvdxBand* FooterBand = nullptr;
};

class TvdxGroupFooter : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool HideIfSingleDataRecord = false;
};

class TvdxColumnHeader : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxColumnFooter : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxChild : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TvdxOverlay : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  bool PrintOnTop = false;
};

// Holds the objects placed outside any band while the engine runs.
class TvdxNullBand : public TvdxBand {
public:
  using TvdxBand::TvdxBand;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// The band classes in the band-kind table's order.
std::vector<TClass> BandKindClasses();

}  // namespace report
