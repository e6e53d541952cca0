// A page of the PDF export between the walk and the pipeline's worker. The walk records what the
// page shows: the operators it formats itself, and for each memo its wrapped lines with what
// places them. The page writer turns the record into the page's content on the worker, where the
// lines are shaped, their glyphs recorded in the fonts, placed and written. So the walk never
// touches a font's glyphs and the worker never touches a report object.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/model/vdxGraphicUtils.h"

namespace report {

class TvdxPDFFont;

// A wrapped line of a memo that is not empty: its index among the memo's lines, whether it ends
// its paragraph, and its text in the draft's Text.
struct TvdxPDFLineDraft {
  int Index = 0;
  bool EndsParagraph = false;
  size_t From = 0;
  size_t Length = 0;
};

// What places and draws a memo's lines: the memo's box and gaps in pixels as laid out, its
// alignment, its font (null without lines) with size, glyph colour and decorations, the line
// pitch, and the clip in points (left, bottom, width, height) with whether the memo may reach
// beyond it whatever its lines.
struct TvdxPDFMemoDraft {
  TvdxPDFFont* Font = nullptr;
  int Size = 0;
  std::string Color;
  bool Underline = false;
  bool StrikeOut = false;
  double Left = 0;
  double Top = 0;
  double Width = 0;
  double Height = 0;
  double ShadowWidth = 0;
  double GapX = 0;
  double GapY = 0;
  double ParagraphGap = 0;
  double CharSpacing = 0;
  TvdxHAlign HAlign = haLeft;
  TvdxVAlign VAlign = vaTop;
  int Rotation = 0;
  bool RTLReading = false;
  double LineHeight = 0;
  int LineCount = 0;
  // The memo's lines in the draft's Lines.
  size_t FirstLine = 0;
  size_t EndLine = 0;
  std::array<double, 4> Clip{};
  bool MaySpill = false;
};

// A page as the walk records it. Ops holds the operators in the order drawn; a step stands at
// an offset of Ops and is taken before the operators after it.
struct TvdxPDFPageDraft {
  enum class TStepKind : std::uint8_t {
    // An open text object ends before an operator that cannot stand in it.
    EndText,
    // The fill colour set by the operator before: Ops[From, From + Length).
    FillColor,
    // Memo From begins: its clip when it may reach out, then its box's operators follow.
    MemoBegin,
    // Memo From's lines, then its clip's end.
    MemoEnd
  };
  struct TStep {
    TStepKind Kind = TStepKind::EndText;
    size_t At = 0;
    size_t From = 0;
    size_t Length = 0;
  };

  // The page's height and margin offsets in points, which place the memos' lines.
  double PageHeight = 0;
  double MarginLeft = 0;
  double MarginTop = 0;
  std::string Ops;
  std::vector<TStep> Steps;
  std::vector<TvdxPDFMemoDraft> Memos;
  std::vector<TvdxPDFLineDraft> Lines;
  std::u16string Text;

  // Empties the draft, keeping its rooms for the next page.
  void Clear();
};

// Writes pages' contents from their drafts, one page at a time, on one thread: the fonts' glyphs
// are then recorded by that thread alone.
class TvdxPDFPageWriter {
public:
  // The content of the page draft records; the reference holds until the next call.
  const std::string& Write(const TvdxPDFPageDraft& draft);

private:
  // What the content has set so far and a saved state restores: font line, fill colour and
  // character spacing; an empty text is not known.
  struct TTextState {
    std::string Font;
    std::string FillColor;
    double CharSpacing = 0;
  };
  // A piece of a placed line: its glyphs in FShown, its width in pixels and where it starts.
  struct TPlacedPiece {
    size_t From = 0;
    size_t Length = 0;
    double Width = 0;
    double At = 0;
  };
  // A placed line: start, baseline and width in points, its pieces in FPieces.
  struct TPlacedLine {
    double X = 0;
    double Y = 0;
    double Width = 0;
    size_t FirstPiece = 0;
    size_t EndPiece = 0;
  };

  // An operator that cannot stand in a text object: an open one is ended first.
  void Op(std::string_view text);
  void Op(std::string_view operands, std::string_view op);
  void OpNumbers(std::initializer_list<double> operands, std::string_view op);
  // An operator of text state or showing, also inside a text object.
  void TextOp(std::string_view operands, std::string_view op);
  // Starts a text line at (x, y) in points, in the open text object or a new one.
  void MoveText(double x, double y);
  void EndText();
  double X(double x) const;
  double Y(double y) const;

  // Memo text (vdxExportPDF_Memo.cpp).
  void BeginMemo(const TvdxPDFMemoDraft& memo);
  void EndMemo(const TvdxPDFMemoDraft& memo);
  // The memo's lines shaped in its font and placed, up to the first that may reach beyond the
  // memo's clip, which sets FMemoSpills; FNextLine is the first line left to place.
  void PlaceMemoLines(const TvdxPDFMemoDraft& memo);
  // Line k of the draft's Lines shaped, placed after those in FLines, and tested against the clip.
  void PlaceMemoLine(const TvdxPDFMemoDraft& memo, size_t k);
  // The lines placed, then the rest placed and drawn one at a time.
  void DrawMemoLines(const TvdxPDFMemoDraft& memo);
  void DrawPlacedLine(const TvdxPDFMemoDraft& memo, const TPlacedLine& line);
  double MemoLineRoom(const TvdxPDFMemoDraft& memo, int i) const;
  std::pair<double, double> MemoLineOrigin(const TvdxPDFMemoDraft& memo, int i, double tw) const;

  const TvdxPDFPageDraft* FDraft = nullptr;
  std::string FContent;
  TTextState FTextState;
  // Between "BT" and "ET": the memos' lines follow each other in one text object, each placed
  // from the start of the one before, in hundredths of a point.
  bool FInText = false;
  int64_t FTextX = 0;
  int64_t FTextY = 0;
  // The memo being drawn: whether anything of it may reach outside its clip, and the text state
  // outside it.
  bool FMemoSpills = false;
  TTextState FOutside;
  // The memo's first line not yet placed, and its font's ascent and descent in points.
  size_t FNextLine = 0;
  double FAscent = 0;
  double FDescent = 0;
  // Rooms kept from memo to memo: its placed lines, their pieces and glyphs, and the pieces of a
  // line's text.
  std::vector<TPlacedLine> FLines;
  std::vector<TPlacedPiece> FPieces;
  std::string FShown;
  std::vector<std::u16string_view> FLinePieces;
};

}  // namespace report
