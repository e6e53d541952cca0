// Memo text layout: the tag markup of memo text with one formatting record per character, the
// per-character widths measured in each character's style, the Cyrillic hyphenation rule, and
// TvdxDrawText, which lays text out once at 600 units per inch and draws that layout on any
// device so that lines break in the same places on screen and paper. Text is always UTF-16.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/graphics/Canvas.h"
#include "platform/rtti/Enumerations.h"

namespace report {

class TWideStrings;

// The formatting of one character of a memo line.
struct TvdxHTMLTag {
  // 1-based position of the character in the layout's PlainText (removed tags counted), so a
  // cut can be mapped back to the source text.
  int CharPos = 0;
  TColor FontColor = clBlack;
  int16_t FontSize = 0;
  int8_t SubScript = 0;
  TFontStyles FontStyle;
  // Off where a run of equal formatting starts; drawing and measuring set it as they consume
  // the run start.
  bool SameAsPrev = true;
  // The size differs from the memo font's (sub- and superscript).
  bool Reduced = false;
  bool NoWrap = false;
};

// The records of one wrapped line.
class TvdxHTMLTags {
public:
  int GetCount() const { return int(FItems.size()); }
  TvdxHTMLTag& GetItems(int index) { return FItems[size_t(index)]; }
  const TvdxHTMLTag& GetItems(int index) const { return FItems[size_t(index)]; }
  std::vector<TvdxHTMLTag>& Items() { return FItems; }

private:
  std::vector<TvdxHTMLTag> FItems;
};

class TvdxHTMLTagsList {
public:
  TvdxHTMLTagsList();
  ~TvdxHTMLTagsList();

  void ClearLines();
  int GetCount() const { return FCount; }
  TvdxHTMLTags& GetItems(int index) { return *FLines[size_t(index)]; }
  // Defaults and current state from the memo font; CurCharPos 1; no lines.
  void ResetToDefaults(TColor color, int size, TFontStyles style);
  // Starts a new line list once one exists (the first record creates the first).
  void NewLine();
  // Forgets the line lists, keeping the formatting in force and the last record, so that the
  // next line is parsed as if they were still there.
  void DropLines() { FCount = 0; }
  // Removes the recognised tags from text and records one formatting record per remaining
  // character in the last line list. A line of tags only becomes one blank.
  void ParseLine(std::u16string& text);
  // Moves the last line's records from keepCount on into a new last line; addHyphen copies
  // the last kept record for the hyphen added at the break.
  void SplitLine(int keepCount, bool addHyphen);
  // SplitLine for each break in turn (record count, hyphen) in one pass over the records.
  void SplitLines(std::span<const std::pair<int, bool>> breaks);
  // Width of every character of text (line lineIndex's records) on canvas, in the canvas's
  // units, each in its record's style, plus addSpacing; reduced characters count 1/1.5. Returns
  // the sum; with cumulative, widths[i] holds the sum up to character i. widths is resized to
  // the text's length. The canvas font keeps the last run's style.
  int GetCharWidths(std::vector<int>& widths, std::u16string_view text, bool cumulative,
                    int addSpacing, int lineIndex, TCanvas& canvas);

  bool TagsAllowed = true;
  TColor DefaultColor = clBlack;
  int DefaultSize = 10;
  TFontStyles DefaultStyle;
  TColor CurColor = clBlack;
  int CurSize = 10;
  TFontStyles CurStyle;
  int CurSubScript = 0;
  bool CurNoWrap = false;
  int CurCharPos = 1;

private:
  void AddCurrentTag();
  // The length of the tag starting at text[i], applied to the current state; 0 when text[i]
  // starts no recognised tag.
  int ApplyTag(std::u16string_view text, size_t i);

  struct TWidthTable;
  // Appends an empty line list, reusing one a previous layout left.
  TvdxHTMLTags& AppendLine();
  // The widths of font in style; made tells that the table is new, which may have pushed out
  // the oldest one.
  TWidthTable& WidthTable(const TFont& font, TFontStyles style, bool& made);

  // The first FCount line lists are in use; the rest keep their memory for the next layout.
  std::vector<std::unique_ptr<TvdxHTMLTags>> FLines;
  int FCount = 0;
  std::u16string FParseBuffer;
  // The last record added, which the next one compares its formatting with.
  TvdxHTMLTag FPrev;
  bool FHasPrev = false;
  // A tag changed the current state since the last record.
  bool FStateChanged = false;
  std::vector<std::unique_ptr<TWidthTable>> FWidthTables;
};

// Break positions (after letter p, 1-based) of a Cyrillic word of more than three letters.
std::vector<int> HyphenPositions(std::u16string_view word);
// A text of at least two characters holding a Cyrillic vowel.
bool HasVowel(std::u16string_view text);
// The leading part of the word starting at wordStart (1-based) that fits before overflowPos
// and ends at a hyphenation position; empty when there is none.
std::u16string WordBreakPart(std::u16string_view text, int wordStart, int overflowPos);

// The measuring canvas of text layout: the layout is the same headless, on screen and on paper.
class TvdxMeasureCanvas : public TMeasureCanvas {
public:
  using TMeasureCanvas::TMeasureCanvas;
};

PUBLISHED_ENUM(TvdxHAlign, haLeft, haRight, haCenter, haBlock);
PUBLISHED_ENUM(TvdxVAlign, vaTop, vaBottom, vaCenter);

// Lays out and draws memo text. Call order for one memo: Acquire, UseFont, SetLayoutOptions,
// SetScaleAndRects, SetSpacings, LayoutText, then any of the queries, Render, CutOverflow ...,
// Release. Drawing and GetTextWidth consume the run starts: a layout is drawn or measured once.
// A band across a layout, pixels in its rectangle's coordinates, from top to bottom.
struct TvdxLineBand {
  double Top = -std::numeric_limits<double>::infinity();
  double Bottom = std::numeric_limits<double>::infinity();
};

class TvdxDrawText {
public:
  TvdxDrawText();
  ~TvdxDrawText();
  TvdxDrawText(const TvdxDrawText&) = delete;
  TvdxDrawText& operator=(const TvdxDrawText&) = delete;

  // Enter and leave the one lock every layout object shares; held from UseFont to the last
  // query.
  static void Acquire();
  static void Release();

  // Copies font onto the layout canvas at 600 units per inch and remembers its size.
  void UseFont(const TFont& font);
  // rotation: degrees, reduced modulo 360.
  void SetLayoutOptions(bool wordWrap, bool htmlTags, bool rtlReading, bool wordBreak, bool clipped,
                        bool wysiwyg, int rotation);
  // Rectangles in pixels: the layout one at 96 dpi, the device one in device units.
  void SetScaleAndRects(double scaleX, double scaleY, double printScale, const TRect& layoutRect,
                        const TRect& deviceRect);
  // Pixels at 96 dpi.
  void SetSpacings(double paragraphGap, double charSpacing, double lineSpacing);
  void LayoutText(const TWideStrings& lines);
  // LayoutText keeping only the wrapped lines and their marks, without the formatting records
  // and the plain text, which cost several times a long text: for a writer that draws each line
  // in the memo's font. Render, the cuts and the width are not to be asked of it. With a band,
  // an unrotated layout keeps only the lines that reach into it, each line a pitch high from
  // LayoutRect's top, bottom or centre as align says; the others are counted (LineCount), so
  // that a long text clipped to a small box costs no more than the lines that show.
  void LayoutLinesOnly(const TWideStrings& lines, TvdxVAlign align = vaTop,
                       const TvdxLineBand& band = {});
  // GetTextHeight of the layout LayoutText would make, each source line's wrapped lines counted
  // and dropped, so that a long text costs no more memory than its longest line; leaves no
  // layout behind.
  double MeasureTextHeight(const TWideStrings& lines);
  void Render(TCanvas& canvas, TvdxHAlign hAlign, TvdxVAlign vAlign);

  // Pixels at 96 dpi.
  double GetLineHeight();
  double GetTextHeight();
  double GetSpareHeight();
  double GetTextWidth();
  // The wrapped lines LayoutRect's height has room for; -1 when the line pitch sets no bound.
  int FittingLineCount();

  // Drops the wrapped lines that do not fit LayoutRect's height and returns their source text
  // (reopening the formatting in force with tags); paraBreak tells whether the cut fell inside
  // a paragraph. PlainText keeps what fits.
  std::u16string CutOverflow(bool& paraBreak);
  // CutOverflow without the rest's copy: false when nothing is left over; else the rest starts at
  // restAt of the source lines laid out joined by CR LF, an empty line empty, and is to follow
  // reopen. The blank after a cut inside a paragraph is the caller's to skip.
  bool CutOverflowAt(bool& paraBreak, size_t& restAt, std::u16string& reopen);
  const std::u16string& GetFittingText() const { return FPlainText; }
  // The wrapped lines, each followed by CR LF.
  std::u16string GetWrappedText() const;
  void ClearParagraphMarks(bool firstLine, bool lastLine);
  // The text with its tags parsed and removed.
  std::u16string StripTags(std::u16string_view text);

  // The wrapped lines kept, and the index among all the text's wrapped lines of the first of
  // them, which only a layout within a band leaves above 0.
  int WrappedLineCount() const { return int(FLines.size()); }
  const std::u16string& WrappedLine(int index) const { return FLines[size_t(index)]; }
  size_t FirstKeptLine() const { return FKeepFrom; }
  // The text's wrapped lines, kept or not.
  size_t LineCount() const { return FLineCount; }
  // Bit 0: a paragraph's first line; bit 1: its last.
  int LineMarks(int index) const { return FMarks[size_t(index)]; }
  TvdxHTMLTagsList& Tags() { return FTags; }
  TCanvas& LayoutCanvas();
  int FontSize() const { return FFontSize; }

private:
  struct TDevice;
  enum class TKeep { Everything, Lines, Count };
  // LayoutText, keeping what keep says; with Lines, only the wrapped lines from keepFrom to
  // keepEnd; with Count, none.
  void LayoutLines(const TWideStrings& lines, TKeep keep, size_t keepFrom = 0,
                   size_t keepEnd = SIZE_MAX);
  void MarkLine(size_t index, int mark);
  void RecycleLines();
  double HeightOfLines(size_t count);
  // The lines that fit and the tags reopening the rest's formatting; npos when nothing is left
  // over, else where the rest starts in FPlainText, which is not cut yet.
  size_t CutLines(bool& paraBreak, std::u16string& reopen);
  void KeepFittingText(size_t cut);
  void WrapLine(std::u16string line, int maxWidth, int firstWidth, int spacing);
  void AddLine(std::u16string_view text);
  int LayoutFontHeight();
  void DrawLine(TCanvas& canvas, TDevice& dev, int lineIndex, TvdxHAlign align, int x, int y,
                int length);
  void SelectRunFont(TCanvas& canvas, const TvdxHTMLTag& tag, const TDevice& dev);

  std::unique_ptr<TCanvas> FCanvas;
  TvdxHTMLTagsList FTags;
  std::u16string FPlainText;
  // Where FPlainText holds a blank for an empty source line, ascending.
  std::vector<size_t> FBlankLines;
  // The wrapped lines laid out, and those of them kept in FLines.
  size_t FLineCount = 0;
  size_t FKeepFrom = 0;
  size_t FKeepEnd = SIZE_MAX;
  std::vector<std::u16string> FLines;
  // Strings of earlier layouts' lines, reused for new ones.
  std::vector<std::u16string> FSpareLines;
  std::vector<int> FMarks;
  std::vector<int> FWidths;
  std::vector<int> FDeviceWidths;
  std::vector<std::pair<int, bool>> FBreaks;
  int FFontSize = 10;
  bool FWordWrap = true;
  bool FHTMLTags = false;
  bool FRTLReading = false;
  bool FWordBreak = false;
  bool FClipped = true;
  bool FWysiwyg = true;
  int FRotation = 0;
  double FScaleX = 1;
  double FScaleY = 1;
  double FPrintScale = 1;
  TRect FLayoutRect;
  TRect FDeviceRect;
  double FParagraphGap = 0;
  double FCharSpacing = 0;
  double FLineSpacing = 0;
};

// The layout object of memos that have no report; created by RegisterReportModel.
TvdxDrawText& SharedDrawText();
void CreateSharedDrawText();
void FreeSharedDrawText();

// Spreads count units of unit (+1 or -1) over values[first..last] by halving.
void DistributeUnits(std::vector<int>& values, int first, int last, int unit, int count);

}  // namespace report
