// The desktop-control kit's support module: the folder browser over Qt's folder dialog, the path
// helpers behind the folder edit box, and the drawing and window helpers the speed button paints
// with. Windows-only parts have no counterpart here: there are no 8.3 names (a short form is the
// long one), no message queue to prune, no help system and no network computers to browse.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"

class QCursor;
class QWidget;
class TBitmap;
class TCanvas;
class TControl;

namespace fileutiltext {
inline constexpr const char* NoComputerBrowsing = "Browsing network computers is not supported";
}  // namespace fileutiltext

PUBLISHED_ENUM(TBrowseKind, bfFolders, bfComputers);
PUBLISHED_ENUM(TDialogPosition, dpDefault, dpScreenCenter);

// The folder browser component: a modal folder picker that starts at FolderName when that is an
// existing folder, else at its root (the desktop folder, or "/" without DesktopRoot).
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
  // The folder the selection is on while the dialog is open ("" when it is on no folder); after
  // Execute, the accepted folder.
  const std::string& SelectedName() const { return FSelectedName; }

  // Runs the dialog modally; true when the user accepted a folder. Needs a graphical application
  // object. bfComputers raises Exception: the desktop has no browser of network computers.
  bool Execute();

  // The dialog window exists (fires before it is shown).
  std::function<void(TObject* sender)> OnInitialized;
  // The selection moved; SelectedName tells where.
  std::function<void(TObject* sender)> OnSelChanged;

private:
  std::string RootFolder() const;
  void SelectionChanged(const std::string& path);

  TBrowseKind FBrowseKind = bfFolders;
  bool FDesktopRoot = true;
  std::string FDialogText;
  std::string FFolderName;
  TDialogPosition FPosition = dpScreenCenter;
  std::string FSelectedName;
};

// Asks for a folder with a browser titled title that starts at folder; on acceptance folder
// becomes the chosen one. Returns whether a folder was accepted.
bool BrowseForFolder(std::string& folder, std::string_view title);

// The path names an existing folder (links followed).
bool FolderExists(std::string_view path);
// Removes one final "/" from a path longer than one character, except from a drive root
// written as letter, ":", "/".
std::string StripTrailingBackslash(std::string_view path);
// The name of the path's last item as the file system has it, "" when the item does not
// exist. Without 8.3 names both forms are the same.
std::string GetLongItemName(std::string_view path);
std::string GetShortItemName(std::string_view path);
// The path rebuilt item by item from the right with the item names above; an item that does
// not exist comes out empty, and what precedes the first "/" stays as written.
std::string GetLongPath(std::string_view path);
std::string GetShortPath(std::string_view path);
// The text from position (1-based) up to the next character of delimiters or the end; position
// then points behind that delimiter, or past the end.
std::string ExtractToDelimiter(std::string_view text, int& position, std::string_view delimiters);

// Paints what lies under control into canvas (origin at the control's top-left): the parent's
// background and face, then every visible speed button before it in the parent's list that
// overlaps it. Nothing without widgets.
void PaintParentBackground(const TControl& control, TCanvas& canvas);
// A new bitmap of glyph's size in background: glyph's pixels of the outline colour painted in
// highlight one pixel right and down (with withHighlight), then in shadow in place.
std::unique_ptr<TBitmap> CreateDisabledGlyph(const TBitmap& glyph, TColor outline,
                                             TColor background, bool withHighlight,
                                             TColor highlight, TColor shadow);
// CreateDisabledGlyph with the button-face, highlight and shadow colours, highlight on.
std::unique_ptr<TBitmap> CreateStdDisabledGlyph(const TBitmap& glyph, TColor outline);
// The text when it fits in width pixels on canvas; else the text without its last n characters
// (n = 2, 3, ...) followed by "...", the first that fits, or "..." alone.
std::string EllipsizeText(std::string_view text, TCanvas& canvas, int width);

// Moves window to the centre of its screen, kept on the screen, without resizing it.
void CenterWindowOnScreen(QWidget* window);
// Moves rect left or up so that it ends inside a screen of that size, then right or down so
// that it starts at 0 or more.
TRect FitRectToScreen(const TRect& rect, TSize screen);
// True when the application's active window exists and the caller runs on the GUI thread.
bool ActiveWindowInThisThread();

// The kit's two cursors: a pointing hand and a grabbing one.
inline constexpr int crKvHand = 14000;
inline constexpr int crKvDrag = 14001;
// The cursor of that number (crKvHand, crKvDrag), drawn in code; the arrow for any other
// number. Needs a graphical application object.
QCursor KvCursor(int cursor);
