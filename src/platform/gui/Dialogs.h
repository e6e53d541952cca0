// The platform's common dialogs as components that scripts and forms set up and read back: open
// and save, colour, font, print and printer set-up. Each Execute asks through the UI service in
// use, so a run without a user answers at once (false) with a log line, and the print dialogs
// choose among the print server's queues, never a toolkit printer device. The folder browser,
// which the service's folder edit and the designer's template folder share, is Qt's own
// folder dialog and needs a graphical application object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics/Colors.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "platform/rtti/Sets.h"
#include "platform/ui/UiService.h"

class QDialog;

class TFont;
class TStrings;
class TStringList;

PUBLISHED_ENUM(TColorDialogOption, cdFullOpen, cdPreventFullOpen, cdShowHelp, cdSolidColor,
               cdAnyColor);
using TColorDialogOptions = TSet<TColorDialogOption>;
PUBLISHED_ENUM(TFontDialogOption, fdAnsiOnly, fdTrueTypeOnly, fdEffects, fdFixedPitchOnly,
               fdForceFontExist, fdNoFaceSel, fdNoOEMFonts, fdNoSimulations, fdNoSizeSel,
               fdNoStyleSel, fdNoVectorFonts, fdShowHelp, fdWysiwyg, fdLimitSize, fdScalableOnly,
               fdApplyButton);
using TFontDialogOptions = TSet<TFontDialogOption>;
PUBLISHED_ENUM(TFontDialogDevice, fdScreen, fdPrinter, fdBoth);

class TCommonDialog : public TComponent {
public:
  using TComponent::TComponent;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  // Shows the dialog modally, a child of the window of the component that owns it; true when
  // the user confirmed, the choice then being in the published properties.
  virtual bool Execute() = 0;
};

// Opens one file or, with ofAllowMultiSelect, several.
class TOpenDialog : public TCommonDialog {
public:
  explicit TOpenDialog(TComponent* owner);
  ~TOpenDialog() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Execute() override;
  // Every chosen path once accepted; owned by the dialog.
  TStrings* Files() const;

  std::string FileName;
  // "text|patterns" pairs joined by "|"; a last text without its patterns is not offered.
  std::string Filter;
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  std::string Title;
  TOpenOptions Options{ofHideReadOnly};

protected:
  TFileDialogKind FKind = TFileDialogKind::Open;

private:
  std::unique_ptr<TStringList> FFiles;
};

class TSaveDialog : public TOpenDialog {
public:
  explicit TSaveDialog(TComponent* owner);
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

class TColorDialog : public TCommonDialog {
public:
  explicit TColorDialog(TComponent* owner);
  ~TColorDialog() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Execute() override;
  // "ColorA=RRGGBB" ... lines, kept between runs; owned by the dialog, set by copying.
  TStrings* CustomColors() const;
  void SetCustomColors(TStrings* value);

  TColor Color = clBlack;
  TColorDialogOptions Options;

private:
  std::unique_ptr<TStringList> FCustomColors;
};

// Device, options and the size limits are kept for scripts; the desktop's font dialog offers
// every font of the screen.
class TFontDialog : public TCommonDialog {
public:
  explicit TFontDialog(TComponent* owner);
  ~TFontDialog() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Execute() override;
  // Owned by the dialog, set by copying; changed only when the user confirmed.
  TFont* Font() const { return FFont.get(); }
  void SetFont(TFont* value);

  TFontDialogDevice Device = fdScreen;
  TFontDialogOptions Options{fdEffects};
  int MinFontSize = 0;
  int MaxFontSize = 0;

private:
  std::unique_ptr<TFont> FFont;
};

// The chosen queue goes to SelectPrinter, for the report's printer layer.
class TPrintDialog : public TCommonDialog {
public:
  using TCommonDialog::TCommonDialog;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Execute() override;

  bool Collate = false;
  int Copies = 0;  // 0 shows 1
  int FromPage = 0;
  int ToPage = 0;
  int MinPage = 0;
  int MaxPage = 0;  // with MinPage 0, pages 1 to 9999 may be asked for
  TPrintRange PrintRange = prAllPages;
  TPrintDialogOptionSet Options;
};

// The options of the selected queue (SelectedPrinter) through the printer-options dialog; the
// queue is selected again when the user confirms.
class TPrinterSetupDialog : public TCommonDialog {
public:
  using TCommonDialog::TCommonDialog;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool Execute() override;
};

namespace dialogtext {
inline constexpr const char* NoComputersFound =
    "No computers were found: the system's host list names none, and no Avahi service answered";
inline constexpr const char* NoHelpViewer =
    "There is no help for this dialog: the system has no help viewer (help context %d)";
}  // namespace dialogtext

PUBLISHED_ENUM(TBrowseKind, bfFolders, bfComputers);
PUBLISHED_ENUM(TDialogPosition, dpDefault, dpScreenCenter);

// The computers this system knows by name, sorted, each once: those its name service lists
// (the hosts file and any other source that can be enumerated) and those an Avahi daemon
// announces on the local network, when avahi-browse is installed (asked for at most 5 s).
std::vector<std::string> KnownComputers();

// The folder browser component: a modal folder picker that starts at FolderName when that is an
// existing folder, else at its root (the desktop folder, or "/" without DesktopRoot). With
// bfComputers it is a list of the computers ListComputers gives, starting at FolderName.
class TBrowseFolderDlg : public TComponent {
public:
  explicit TBrowseFolderDlg(TComponent* owner);
  ~TBrowseFolderDlg() override;

  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TBrowseKind BrowseKind() const { return FBrowseKind; }
  void SetBrowseKind(TBrowseKind value) { FBrowseKind = value; }
  bool DesktopRoot() const { return FDesktopRoot; }
  void SetDesktopRoot(bool value) { FDesktopRoot = value; }
  // The dialog's title (ANSI).
  const std::string& DialogText() const { return FDialogText; }
  void SetDialogText(std::string_view value) { FDialogText = value; }
  // The folder preselected on opening; after an accepted Execute, the chosen one, without a
  // final "/" unless it is "/".
  const std::string& FolderName() const { return FFolderName; }
  void SetFolderName(std::string_view value) { FFolderName = value; }
  TDialogPosition Position() const { return FPosition; }
  void SetPosition(TDialogPosition value) { FPosition = value; }
  // Not 0: the dialog has a "&Help" button, which says that there is no help viewer.
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }
  // The folder (or computer) the selection is on while the dialog is open ("" when it is on no
  // folder); after Execute, the accepted one.
  const std::string& SelectedName() const { return FSelectedName; }
  // The kind of icon that stands for the accepted item, a QAbstractFileIconProvider::IconType
  // (Computer, Desktop, Drive for "/", else Folder); -1 until an item was accepted.
  int ImageIndex() const { return FImageIndex; }

  // Runs the dialog modally; true when the user accepted an item. Needs a graphical application
  // object. With bfComputers and no computer known it says so in a message box instead (false).
  bool Execute();
  // The computers bfComputers offers; KnownComputers by default.
  std::function<std::vector<std::string>()> ListComputers = KnownComputers;

  // The dialog window exists (fires before it is shown).
  std::function<void(TObject* sender)> OnInitialized;
  // The selection moved; SelectedName tells where.
  std::function<void(TObject* sender)> OnSelChanged;

private:
  std::string RootFolder() const;
  void SelectionChanged(const std::string& path);
  bool ExecuteFolders();
  bool ExecuteComputers();
  // The "&Help" button in dialog's button box, when HelpContext is set, and the dialog placed.
  void Prepare(QDialog& dialog);

  TBrowseKind FBrowseKind = bfFolders;
  bool FDesktopRoot = true;
  std::string FDialogText;
  std::string FFolderName;
  TDialogPosition FPosition = dpScreenCenter;
  int FHelpContext = 0;
  std::string FSelectedName;
  int FImageIndex = -1;
};

// Asks for a folder with a browser titled title that starts at folder (with a "&Help" button for
// a non-zero help context); on acceptance folder becomes the chosen one. Returns whether a
// folder was accepted.
bool BrowseForFolder(std::string& folder, std::string_view title, int helpContext = 0);
