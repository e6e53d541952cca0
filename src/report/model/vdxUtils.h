// Small operations the report generator, the exports and the designer share: CRC-32, hex,
// tolerant float parsing and formatting, the bracketed-expression scanner, the three message
// boxes, icon strips and picture drawing, page lists, temporary files and the program's folder.
// Component lookups and the report's error routine live with the component base.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/graphics/Colors.h"
#include "platform/graphics/Geometry.h"

class TBitmap;
class TCanvas;
class TGraphic;
class TImageList;
class TStream;
class TStrings;

namespace report {

// CRC-32 of the zip format over the whole stream from its start; the position is kept.
uint32_t CalcStreamCRC32(TStream& stream);
// Clears list and adds the pieces between separators: empty pieces stay, none after a final
// separator, none for an empty text.
void SplitByChar(std::string_view text, TStrings& list, char separator);
// Bytes as two upper-case hex digits each, and back; decoding stops at the first pair that is
// not hex.
std::string BytesToHex(std::string_view bytes);
std::string HexToBytes(std::string_view text);
// The whole stream as two upper-case hex digits a byte.
std::string StreamToHex(TStream& stream);
// Writes the bytes of text's hex pairs at position 0 of stream (which is not cut); decoding
// stops at the first pair that is not hex.
void HexToStream(std::string_view text, TStream& stream);
// Both "," and "." are taken as the decimal separator and blanks are dropped; raises
// EConvertError when no number is left.
double StrToFloatLoose(std::string_view text);
// A whole number as FloatToStr writes it, anything else with two decimals.
std::string FloatToStrShort(double value);
// Fixed-point text with digits decimals, decimalSeparator and no thousands separator.
std::string FloatToFixedStr(double value, int digits, char decimalSeparator);

// The expression between open at startPos (1-based) and the close that balances it, quoted text
// skipped; startPos moves to the outermost open found and endPos to the last character of that
// close (endPos = startPos when s does not begin with open there or the open is never closed).
std::string ExtractBracketed(std::string_view s, std::string_view open, std::string_view close,
                             int& startPos, int& endPos);
// The wide form gives a view into s.
std::u16string_view ExtractBracketedW(std::u16string_view s, std::u16string_view open,
                                      std::u16string_view close, int& startPos, int& endPos);

// Message boxes captioned with the texts of "mbError", "mbConfirm" and "mbInfo". ShowConfirmBox
// adds the question icon to buttons (MB_YESNO ...) and returns the ID of the button chosen.
void ShowErrorBox(std::string_view text);
int ShowConfirmBox(std::string_view text, int buttons);
void ShowInfoBox(std::string_view text);

// Cuts bitmap into w x h cells, row by row, each with its own transparent colour (its bottom-left
// pixel); with secondList the cells alternate between the two lists.
void SplitImageStrip(const TBitmap& bitmap, int w, int h, TImageList& mainList,
                     TImageList* secondList);
// Draws bitmap at (x, y) with its transparent colour left out; nothing for none.
void DrawBitmapMasked(TCanvas& canvas, int x, int y, const TBitmap* bitmap);
// Draws a picture object's graphic stretched into rect on a white brush, with transparentColor
// left out when transparent. Printing and high quality draw a copy of the graphic's pixels,
// except for metafiles, which are always played onto the canvas itself.
void StretchDrawGraphic(TCanvas& canvas, const TRect& rect, TGraphic* graphic, bool isPrinting,
                        bool highQuality, bool transparent, TColor transparentColor);

// Expands "1,3-5,8-" into one entry per page ("8-" runs to lastPage), in the order written; a
// range ends at lastPage, and one that runs backwards adds nothing; a single number is kept as
// written; blanks are ignored. A missing number raises EConvertError.
void ExpandPageList(std::string_view text, TStrings& list, int lastPage);

// The temporary folder, ending in "/".
std::string GetTempFolder();
// Makes a new empty file named prefix + "...tmp" in folder (the temporary folder when empty) and
// returns its name. Raises EFCreateError naming the folder when it cannot be made. (The plain
// NewTempFileName is the banded library's, with its own folder and prefix.)
std::string NewTempFileNameIn(std::string_view folder, std::string_view prefix = "vd");
// The program's file name, and its folder ending in "/".
std::string GetModuleFileNameStr();
std::string GetModuleFolder();
std::string ReplaceChar(std::string_view s, char from, char to);
// Paths keep "/" on this platform, where "\" is no separator: a copy of s.
std::string SlashesToBackslashes(std::string_view s);

}  // namespace report
