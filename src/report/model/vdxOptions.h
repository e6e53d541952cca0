// The four option objects a report carries and stores in its templates as dotted attributes:
// how a run behaves and reports errors, the preview window, the print loop and the report's
// descriptive data with its template password.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics/Graphics.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Enumerations.h"

namespace report {

class TvdxReport;

PUBLISHED_ENUM(TvdxSilentMode, simMessageBoxes, simSilent, simReThrow);
PUBLISHED_ENUM(TvdxZoomMode, zmDefault, zmWholePage, zmPageWidth, zmManyPages);
PUBLISHED_ENUM(TvdxPreviewButton, pbPrint, pbLoad, pbSave, pbExport, pbZoom, pbFind, pbOutline,
               pbPageSetup, pbTools, pbEdit, pbNavigator, pbExportQuick, pbNoClose, pbNoFullScreen,
               pbNoEmail);
using TvdxPreviewButtons = TSet<TvdxPreviewButton>;
PUBLISHED_ENUM(TvdxPrintMode, pmDefault, pmSplit, pmJoin, pmScale);
PUBLISHED_ENUM(TvdxPrintPages, ppAll, ppOdd, ppEven);

class TvdxEngineOptions : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  // Copies the published options from another engine options object; others are ignored.
  void Assign(const TObject* source) override;
  void Clear();

  // The Boolean view of NewSilentMode: simSilent or not.
  bool SilentMode() const { return NewSilentMode == simSilent; }
  void SetSilentMode(bool value) { NewSilentMode = value ? simSilent : simMessageBoxes; }

  bool ConvertNulls = true;
  bool DoublePass = false;
  int32_t MaxMemSize = 10;
  bool PrintIfEmpty = true;
  TvdxSilentMode NewSilentMode = simMessageBoxes;
  std::string TempDir;
  bool UseFileCache = false;
  bool IgnoreDevByZero = false;
  // Not stored: the template is restored after each run; template reads take the process lock,
  // no progress is shown and no password asked; datasets come from the global list.
  bool DestroyForms = true;
  bool ThreadSafe = false;
  bool UseGlobalDatasets = true;
};

class TvdxPreviewOptions : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;
  // Resets the outline, thumbnail and cache settings; the window's look stays.
  void Clear();

  bool AllowEdit = true;
  TvdxPreviewButtons Buttons{pbPrint,   pbLoad,      pbSave,  pbExport, pbZoom,      pbFind,
                             pbOutline, pbPageSetup, pbTools, pbEdit,   pbNavigator, pbExportQuick};
  bool DoubleBuffered = true;
  bool Maximized = true;
  bool MDIChild = false;
  bool Modal = true;
  bool OutlineExpand = true;
  bool OutlineVisible = false;
  int32_t OutlineWidth = 120;
  int32_t PagesInCache = 50;
  bool ThumbnailVisible = false;
  bool ShowCaptions = false;
  double Zoom = 1;
  TvdxZoomMode ZoomMode = zmDefault;
  bool PictureCacheInFile = false;
  // The preview mirrors its page area.
  bool RTLPreview = false;
};

class TvdxPrintOptions : public TPersistent {
public:
  TvdxPrintOptions();
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;
  // Back to the defaults, except SwapPageSize and the print-to-file name.
  void Clear();

  int32_t Copies = 1;
  bool Collate = true;
  std::string PageNumbers;
  // "Default" (translated) means the current printer.
  std::string Printer;
  TvdxPrintMode PrintMode = pmDefault;
  int32_t PrintOnSheet = 0;
  TvdxPrintPages PrintPages = ppAll;
  bool Reverse = false;
  bool ShowDialog = true;
  bool SwapPageSize = false;
  // Millimetres added to the margins of each part of a page split over several sheets.
  int32_t SplitOverlap = 3;
  int32_t Duplex = 0;
  std::string PrintToFileName;
};

class TvdxReportOptions : public TPersistent {
public:
  TvdxReportOptions();
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  void Assign(const TObject* source) override;
  void Clear();

  // True when the template has no password, or the preset one is it; otherwise the user is
  // asked (a run without a user answers Cancel at once). A wrong or missing answer adds
  // "Invalid password" to the report's errors, reports them and gives false.
  bool CheckPassword();

  TStringList* Description() const { return FDescription.get(); }
  void SetDescription(TStringList* value) { FDescription->Assign(*value); }
  // The template's picture, stored as "ReportOptions.Picture.PropData".
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(TPicture* value) { FPicture->Assign(*value); }

  const std::string& ConnectionName() const { return FConnectionName; }
  // Stores the name of a database connection. When it is not empty and the report's
  // OnSetConnection is assigned, the connection string stored under that name is handed to the
  // event: from the machine's registry file, else the user's (section
  // "Software\Vendarolixco\Connections"); a name found in neither is not handed on.
  void SetConnectionName(std::string value);

  std::string Author;
  bool Compressed = false;
  TDateTime CreateDate = 0;
  std::string InitString;
  std::string Name;
  TDateTime LastChange = 0;
  std::string Password;
  std::string VersionBuild;
  std::string VersionMajor;
  std::string VersionMinor;
  std::string VersionRelease;
  // Set by the host program: a template with this password opens without asking. Never stored.
  std::string PresetPassword;
  TvdxReport* Report = nullptr;

private:
  std::string FConnectionName;
  std::unique_ptr<TStringList> FDescription = std::make_unique<TStringList>();
  std::unique_ptr<TPicture> FPicture = std::make_unique<TPicture>();
};

}  // namespace report
