// What the report knows of the engine, the prepared pages, their outline, the export filters and
// the wizards: abstract classes whose concrete kinds live with the engine, the exports and the
// designer, so the model does not depend on them. The designer window and the preview control
// are widgets; their bases are in the forms library.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Object.h"
#include "platform/rtl/Variant.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Component.h"

class TStream;
class TvdxComponent;
class TvdxCustomOutline;
class TvdxCustomPreviewPages;
class TvdxPage;
class TvdxReport;

class TvdxCustomEngine : public TPersistent {
public:
  explicit TvdxCustomEngine(TvdxReport* report) : Report(report) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual double GetPageHeight() const { return PageHeight; }
  void SetPageHeight(double value) { PageHeight = value; }
  virtual void EndPage() = 0;
  // Abandons every pending keep-together block.
  virtual void BreakAllKeep() {}
  virtual void NewColumn() = 0;
  virtual void NewPage() = 0;
  virtual void ShowBand(TvdxComponent* band) = 0;
  virtual void ShowBandByClass(TClass bandClass) = 0;
  virtual double HeaderHeight() = 0;
  virtual double FooterHeight() = 0;
  virtual double FreeSpace() = 0;
  // Name is SUM, AVG, MIN, MAX or COUNT; expression is empty for COUNT.
  virtual Variant AggregateValue(const std::string& name, const std::string& expression,
                                 TvdxComponent* band, int flags) = 0;
  // Runs the report into the prepared pages; true when it was prepared.
  virtual bool Run() = 0;

  // Follows the report's engine option at every read.
  bool GetDoublePass() const;

  TvdxReport* const Report;
  // Told of each band shown; emptied before every run.
  std::vector<TObject*> BandShownListeners;
  TvdxCustomPreviewPages* PreviewPages = nullptr;
  bool Running = false;
  int32_t RowNumber = 0;
  int32_t RowNumberThrough = 0;

  int32_t CurColumn = 0;
  int32_t CurVColumn = 0;
  double CurX = 0;
  double CurY = 0;
  bool FinalPass = false;
  double PageHeight = 0;
  double PageWidth = 0;
  TDateTime StartDate = 0;
  TDateTime StartTime = 0;
  int32_t TotalPages = 0;
  bool SecondScriptCall = false;
};

class TvdxCustomOutline : public TPersistent {
public:
  explicit TvdxCustomOutline(TvdxCustomPreviewPages* previewPages) : PreviewPages(previewPages) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  virtual int ItemCount() = 0;
  virtual void AddItem(const std::string& text, int top) = 0;
  virtual void EnterItem(int index) = 0;
  virtual void LevelRoot() = 0;
  virtual void LevelUp() = 0;
  virtual void GetItem(int index, std::string& text, int& page, int& top) = 0;
  virtual void OffsetItems(int from, int newTop) = 0;
  virtual std::string CurrentPosition() = 0;

  TvdxCustomEngine* GetEngine() const;

  TvdxCustomPreviewPages* const PreviewPages;
};

// The store of prepared pages. The operations the report itself calls are declared here; the
// store's page-building operations come with its concrete class.
class TvdxCustomPreviewPages : public TObject {
public:
  explicit TvdxCustomPreviewPages(TvdxReport* report) : Report(report) {}
  ~TvdxCustomPreviewPages() override;

  virtual int GetPageCount() = 0;
  // The page rebuilt for drawing and exporting.
  virtual TvdxPage* GetPage(int index) = 0;
  virtual void GetPageSize(int index, int& width, int& height) = 0;
  virtual void Clear() = 0;
  virtual int LogicalPageNumber() = 0;
  virtual int LogicalPageTotal() = 0;
  virtual bool Print() = 0;
  virtual bool Export(class TvdxCustomExportFilter* filter) = 0;

  TvdxReport* const Report;
  TvdxCustomEngine* Engine = nullptr;
  // Made by the concrete store, freed with it.
  std::unique_ptr<TvdxCustomOutline> Outline;
  int CurrentPageIndex = 0;
  bool AddMode = false;
  bool RunFirstPage = false;
  int PreviewPageNo = 0;
};

using TvdxBeginExportEvent = std::function<void(TObject* sender)>;

// The base of the export filters. Each filter joins the program-wide filter list for its whole
// life unless it is made with noRegistration, as a filter made for one quick export is.
class TvdxCustomExportFilter : public TComponent {
public:
  explicit TvdxCustomExportFilter(TComponent* owner, bool noRegistration = false);
  ~TvdxCustomExportFilter() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // The caption in export menus.
  virtual std::string GetExportCaption() const { return {}; }
  // The settings dialog; anything but 1 (OK) ends the export with nothing written.
  virtual int ShowModal() { return 1; }
  // Opens the output; false ends the export before any page.
  virtual bool Start() { return true; }
  virtual void ExportObject(TvdxComponent* obj) = 0;
  // Runs once after the last page whenever Start answered true.
  virtual void Finish() {}
  virtual void FinishPage(TvdxPage* /*page*/, int /*index*/) {}
  virtual void StartPage(TvdxPage* /*page*/, int /*index*/) {}

  bool NoRegistration() const { return FNoRegistration; }

  bool ShowDialog = true;
  std::string FileName;
  bool ExportNotPrintable = false;
  bool UseFileCache = true;
  std::string DefaultPath;
  bool ShowProgress = true;
  bool OverwritePrompt = false;
  TDateTime CreationTime = 0;
  bool DataOnly = false;
  TvdxBeginExportEvent OnBeginExport;

  TvdxReport* Report = nullptr;
  // When set the filter writes here instead of a file.
  TStream* OutputStream = nullptr;
  // A file in the temporary folder, no dialog and nothing opened afterwards.
  bool ExportToTemp = false;
  bool CurrentPageOnly = false;
  // Such as "1,3-5,8-"; empty means every page.
  std::string PageNumbers;
  bool SuppressPageHeadersFooters = false;
  // The file-type filter text and default extension a filter takes from its texts.
  std::string FilterDesc;
  std::string DefaultExt;

private:
  const bool FNoRegistration;
};
