// Report pages: the printed page template with its paper, orientation, margins and columns.
// Paper sizes come from the printing library's table of paper numbers; the current printer's
// defaults come through a function the printer layer installs at start-up.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Enumerations.h"
#include "report/model/vdxClass.h"
#include "report/model/vdxDataSets.h"

class TCanvas;
class TPicture;

namespace report {

PUBLISHED_ENUM(TPrinterOrientation, poPortrait, poLandscape);
PUBLISHED_ENUM(TvdxDuplexMode, dmNone, dmVertical, dmHorizontal, dmSimplex);

// Millimetres per 96-dpi pixel, inverted: the factor from paper millimetres to object pixels.
inline constexpr double PixelsPerMillimetre = 3.77953;
// The paper number of a size given in millimetres rather than by number.
inline constexpr int32_t CustomPaperSize = 256;

// The size in millimetres (portrait as the paper number defines it) of a paper number; false
// for a number the table does not hold.
bool LookupPaperSize(int paperSize, double& width, double& height);

// What the current printer offers as its default page.
struct TvdxPrinterDefaults {
  int32_t PaperSize = 9;
  double PaperWidth = 210;
  double PaperHeight = 297;
  TPrinterOrientation Orientation = poPortrait;
};
// Installed by the printer layer at start-up (before other threads run); until then, and
// with an empty function, the defaults are those of the virtual printer: A4 portrait.
void SetPrinterDefaultsFunc(std::function<TvdxPrinterDefaults()> func);
TvdxPrinterDefaults CurrentPrinterDefaults();
// Installed by the printer layer the same way: makes the printer of that name the current one
// when the layer knows it, and changes nothing otherwise. Until then nothing changes.
void SetSelectPrinterFunc(std::function<void(const std::string& name)> func);
void SelectCurrentPrinter(const std::string& name);

class TvdxDataBand;
class TvdxFrame;
class TvdxPictureView;
class TvdxSubreport;

class TvdxReportPage : public TvdxPage {
public:
  explicit TvdxReportPage(TComponent* owner);
  ~TvdxReportPage() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string GetObjectCaption() const override;

  int32_t PaperSize() const { return FPaperSize; }
  // A number below 256 found in the paper table takes its size (turned for landscape); an
  // unknown number keeps the size.
  virtual void SetPaperSize(int32_t value);
  double PaperWidth() const { return FPaperWidth; }
  double PaperHeight() const { return FPaperHeight; }
  // A size set directly is a custom paper (256); read from a template it is the stored paper
  // number's, which templates omit for A4 and always write for custom sizes.
  virtual void SetPaperWidth(double value);
  virtual void SetPaperHeight(double value);
  void SetSizeAndDimensions(int32_t size, double width, double height);
  // Width and Height in pixels from the paper size.
  void UpdateDimensions();
  TPrinterOrientation Orientation() const { return FOrientation; }
  // A change swaps the paper's sides and turns the margins a quarter.
  void SetOrientation(TPrinterOrientation value);
  // The four margins 10 mm and the current printer's default paper.
  virtual void LoadPrinterDefaults();

  int32_t Columns() const { return FColumns; }
  // Divides the width between the margins into columns and lists their left edges.
  void SetColumns(int32_t value);
  TStringList* ColumnPositions() const { return FColumnPositions.get(); }
  void SetColumnPositions(TStringList* value) { FColumnPositions->Assign(*value); }
  int32_t PageCount() const { return FPageCount; }
  // Values below 1 are ignored.
  void SetPageCount(int32_t value);
  TStringList* HGuides() const { return FHGuides.get(); }
  void SetHGuides(TStringList* value) { FHGuides->Assign(*value); }
  TStringList* VGuides() const { return FVGuides.get(); }
  void SetVGuides(TStringList* value) { FVGuides->Assign(*value); }
  void ClearGuides();
  bool IsFontStored() const { return !ParentFont(); }

  // The background: fill colour, picture and frame of the printable area, held by a picture
  // object outside the object tree.
  TColor Color() const;
  void SetColor(TColor value);
  TvdxFrame* Frame() const;
  void SetFrame(const TvdxFrame* value);
  TPicture* BackPicture() const;
  void SetBackPicture(const TPicture* value);
  // Draws the background over the printable area; nothing when BackPictureVisible is off, or
  // while printing when BackPicturePrintable is off.
  void DrawBackground(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                      double offsetY);
  bool BackPictureVisible = true;
  bool BackPicturePrintable = true;

  // The dataset the page runs over, by the rules of views.
  TvdxDataSet* DataSet() const { return FDataSetLink.DataSet(); }
  void SetDataSet(TvdxDataSet* value) { FDataSetLink.SetDataSet(value); }
  std::string DataSetName() const { return FDataSetLink.Name(); }
  void SetDataSetName(const std::string& value) { FDataSetLink.SetName(value); }

  // The subreport that prints this page; kept by the subreport's SetPage and destructor.
  TvdxSubreport* SubReport() const { return FSubReport; }
  // The page hears when that subreport is freed.
  void SetSubReport(TvdxSubreport* value);
  bool IsSubReport() const { return FSubReport != nullptr; }

  // The first direct child of cls or a class below it; null when none.
  TvdxComponent* FindBand(TClass cls) const;
  // Lays the bands out over the printable area (a column's width on pages of several columns,
  // except for the page-wide bands), then returns Width and Height to the whole paper.
  void AlignChildren() override;

  double LeftMargin = 0;
  double RightMargin = 0;
  double TopMargin = 0;
  double BottomMargin = 0;
  bool MirrorMargins = false;
  double ColumnWidth = 0;
  int32_t Bin = 7;
  int32_t BinOtherPages = 7;
  TvdxDuplexMode Duplex = dmNone;
  bool EndlessHeight = false;
  bool EndlessWidth = false;
  bool LargeDesignHeight = false;
  std::string OutlineText;
  bool PrintIfEmpty = true;
  bool PrintOnPreviousPage = false;
  bool ResetPageNumbers = false;
  bool TitleBeforeHeader = true;
  // Names of the script procedures the engine runs before and after the page's run and, when
  // set, in place of the run of its data bands.
  std::string OnBeforePrint;
  std::string OnAfterPrint;
  std::string OnManualBuild;
  // The engine's links of a run: the page's top-level data bands, horizontal and vertical.
  std::vector<TvdxDataBand*> DataBands;
  std::vector<TvdxDataBand*> VerticalDataBands;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  int32_t FPaperSize = 9;
  double FPaperWidth = 210;
  double FPaperHeight = 297;
  TPrinterOrientation FOrientation = poPortrait;
  int32_t FColumns = 0;
  int32_t FPageCount = 1;
  std::unique_ptr<TStringList> FColumnPositions = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> FHGuides = std::make_unique<TStringList>();
  std::unique_ptr<TStringList> FVGuides = std::make_unique<TStringList>();
  TvdxSubreport* FSubReport = nullptr;
  std::unique_ptr<TvdxPictureView> FBackground;
  TvdxDataSetLink FDataSetLink{*this};
};

// The page that holds a report's non-visual data components.
class TvdxDataPage : public TvdxPage {
public:
  // 1000 x 1000 pixels.
  explicit TvdxDataPage(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string GetObjectCaption() const override;
};

}  // namespace report
