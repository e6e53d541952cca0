// The desktop-control kit's support module: the path helpers behind the folder edit box, and the
// drawing and window helpers the speed button paints with (the folder browser is the platform's,
// platform/gui/Dialogs.h). There are no 8.3 names here: a short form is the long one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Colors.h"

class QCursor;
class QObject;
class TBitmap;
class TCanvas;
class TControl;
class TImageList;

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
// A new bitmap of entry index of images drawn on background (where the entry leaves pixels out).
std::unique_ptr<TBitmap> ImageOnBackground(const TImageList& images, int index, TColor background);
// Draws entry index of images embossed at (x, y): every pixel of it that is not white (left-out
// pixels count as white) in highlight one pixel right and down (with withHighlight), then in
// shadow in place. The canvas keeps its brush.
void DrawImageDisabled(const TImageList& images, TCanvas& canvas, int x, int y, int index,
                       bool withHighlight, TColor shadow, TColor highlight);
// CreateDisabledGlyph with the button-face, highlight and shadow colours, highlight on.
std::unique_ptr<TBitmap> CreateStdDisabledGlyph(const TBitmap& glyph, TColor outline);
// The text when it fits in width pixels on canvas; else the text without its last n characters
// (n = 2, 3, ...) followed by "...", the first that fits, or "..." alone.
std::string EllipsizeText(std::string_view text, TCanvas& canvas, int width);

// True when the short date format of the process's settings, upper-cased, holds "YYYY".
bool ShortDateFormatHasFourDigitYear();

// True when the application's active window exists and the caller runs on the GUI thread.
bool ActiveWindowInThisThread();
// Drops the events of type (a QEvent::Type) posted to receiver and not delivered yet. The
// toolkit can only take all such events at once, not one of them, and cannot reach input still
// in the window system's queue; a quit request (QEvent::Quit) is never dropped.
void DiscardMessage(QObject* receiver, int type);

// The kit's two cursors: a pointing hand and a grabbing one.
inline constexpr int crKvHand = 14000;
inline constexpr int crKvDrag = 14001;
// The cursor of that number (crKvHand, crKvDrag), drawn in code; the arrow for any other
// number. Needs a graphical application object.
QCursor KvCursor(int cursor);
