// Memo views: the text objects of a report. They decide what text is laid out (expressions
// expanded, data formatted, repeated values suppressed, zeros hidden), with which settings and
// in which rectangle; TvdxDrawText lays it out and draws it. Memos stretch with their text,
// give up the lines that do not fit when split across pages, and hand overflow to FlowTo.
#pragma once

#include <memory>
#include <string>

#include "report/model/vdxClass_Views.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxXMLSerializer.h"

namespace report {

class TWideStrings;
class TvdxDrawText;
class TvdxStyleItem;

class TvdxCustomMemoView : public TvdxStretcheable, public TvdxMemoText {
public:
  explicit TvdxCustomMemoView(TComponent* owner);
  ~TvdxCustomMemoView() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  std::string GetObjectCaption() const override;
  TvdxMemoText* AsMemoText() override { return this; }
  std::u16string MemoText() const override;
  // Templates leave out the break after the last line, which is put back here, so that empty
  // lines at the end survive a save and a load.
  void SetMemoText(const std::u16string& text) override;
  void SetMemoTextUtf8(std::string_view text) override;
  void SetMemoTextUtf8(const std::function<bool(std::string& text)>& read) override;
  const TWideStrings* MemoLines() const override { return FMemo.get(); }
  void SetMemoLines(const TWideStrings& lines) override;
  // All lines, each followed by CR LF.
  std::u16string GetText() const;
  // Replaces all lines.
  void SetText(std::u16string_view text);
  TWideStrings* Memo() const { return FMemo.get(); }
  void SetMemo(const TWideStrings* value);
  TvdxFormat* DisplayFormat() const { return FDisplayFormat.get(); }
  void SetDisplayFormat(const TvdxFormat* value) { FDisplayFormat->Assign(value); }
  TvdxHighlight* Highlight() const { return FHighlight.get(); }
  void SetHighlight(const TvdxHighlight* value) { FHighlight->Assign(value); }
  bool IsHighlightStored() const;
  TvdxCustomMemoView* FlowTo() const { return FFlowTo; }
  void SetFlowTo(TvdxCustomMemoView* value);
  int32_t Rotation() const { return FRotation; }
  // Degrees, kept as the remainder of 360 with the value's sign.
  void SetRotation(int32_t value) { FRotation = value % 360; }
  // The name of a report style. Setting it gives the memo the colour, font and frame of the
  // report's style of that name, when the memo is in a report that has one.
  const std::string& Style() const { return FStyle; }
  void SetStyle(const std::string& value);
  // Takes the style's colour, font (ParentFont off) and frame; null does nothing.
  void ApplyStyle(const TvdxStyleItem* style);
  bool IsFontStored() const { return !ParentFont(); }
  bool IsCharSpacingStored() const { return CharSpacing != 0; }
  bool IsGapXStored() const { return GapX != 2; }
  bool IsGapYStored() const { return GapY != 1; }
  bool IsLineSpacingStored() const { return LineSpacing != 2; }
  bool IsParagraphGapStored() const { return ParagraphGap != 0; }
  bool IsExpressionDelimitersStored() const { return ExpressionDelimiters != "[,]"; }

  // The text rectangle inside the frame and the gaps.
  void BeginDraw(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                 double offsetY) override;
  void Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX, double offsetY) override;
  void BeforePrint() override;
  void EvaluateData() override;
  void AfterPrint() override;
  // The text with the first "[TOTALPAGES]" replaced by the page count.
  std::u16string ExportText() override;
  // Always carries the text as u=; moves LastParaBreak into FirstParaBreak afterwards.
  std::string DiffAttributes(const TvdxComponent* reference) const override;
  double CalcHeight() override;
  double SplitPart() override;
  void StartSplit() override;
  // Text is left over for the next part.
  bool HasMoreParts() override;
  virtual double CalcWidth();

  // Pixels at 96 dpi: the gaps, the frame's inner halves and the shadow.
  double ExtraHeight() const;
  double ExtraWidth() const;
  // Sets the layout object up for drawing on canvas (null: layout only) and lays the text out;
  // without records, only the wrapped lines and their marks that reach into band, in the text
  // rectangle's coordinates (TvdxDrawText::LayoutLinesOnly).
  void PrepareLayout(TCanvas* canvas, double scaleX, double scaleY, double offsetX, double offsetY,
                     bool records = true, const TvdxLineBand& band = {});
  // The display text of one bracketed expression, with an optional " #" format code.
  std::u16string CalcExpression(std::u16string_view expression);
  std::u16string FormatValue(const Variant& value, const TvdxFormat* format = nullptr) const;
  // Replaces "[TOTALPAGES#]" and "[COPYNAME#]" in the text.
  void ExpandPrintMacros();
  // The wrapped lines joined with CR LF, or the text with its tags removed.
  std::u16string GetWrappedText(bool wrapped);
  // The next value prints even when it repeats the last one.
  void ResetSuppress();

  bool AllowExpressions = true;
  std::string ExpressionDelimiters = "[,]";
  bool AllowHTMLTags = false;
  bool AutoWidth = false;
  double CharSpacing = 0;
  bool Clipped = true;
  double GapX = 2;
  double GapY = 1;
  TvdxHAlign HAlign = haLeft;
  TvdxVAlign VAlign = vaTop;
  bool HideZeros = false;
  double LineSpacing = 2;
  double ParagraphGap = 0;
  bool RTLReading = false;
  bool SuppressRepeated = false;
  bool Underlines = false;
  bool UseDefaultCharset = false;
  bool WordBreak = false;
  bool WordWrap = true;
  bool Wysiwyg = true;
  // The text part starts / ends inside a paragraph (split parts).
  mutable bool FirstParaBreak = false;
  mutable bool LastParaBreak = false;

  // The field's or the last expression's value.
  Variant Value;
  // Set by the prepared-page store before it draws or exports the memo.
  int TotalPages = 0;
  int CopyNo = 0;
  double PrintScale = 1;
  // The device rectangle of the text, from the last BeginDraw.
  TRect TextRect;

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  bool ConvertCharset() const;
  // The text without its final break, in UTF-8.
  std::string TextUtf8() const;
  // TextUtf8 escaped (EscapeXMLTextUtf8) and appended to out.
  void AppendEscapedText(std::string& out) const;
  void ExpandExpressions();
  void DrawUnderlines(TCanvas& canvas);
  void UseLayoutFont(bool forDrawing);
  // The lines of the text left over that the next part may take.
  std::u16string PartWindow(TvdxDrawText& text);
  // The text left over, up to and with its lines-th CR LF.
  std::u16string PartRest(size_t lines = std::u16string::npos) const;
  // The text left over starts count code units on, behind reopen.
  void FollowPart(size_t count, bool paraBreak, const std::u16string& reopen);
  void SkipPart(size_t count);
  char16_t NextPartChar() const;
  void EndParts();

  std::unique_ptr<TWideStrings> FMemo;
  std::unique_ptr<TvdxFormat> FDisplayFormat;
  std::unique_ptr<TvdxHighlight> FHighlight;
  TvdxCustomMemoView* FFlowTo = nullptr;
  int32_t FRotation = 0;
  std::string FStyle;
  Variant FLastValue;
  // The text being split: FPartHead, then FPartLines' lines from FPartLine on, each followed by
  // CR LF, the first from its code unit FPartColumn (which may lie in that CR LF). The lines are
  // FSavedLines when they are the memo's text, else FPartOwn; a part cut off moves the place, so
  // that a text of many pages is not joined nor copied for each.
  const TWideStrings* FPartLines = nullptr;
  int FPartLine = 0;
  size_t FPartColumn = 0;
  std::u16string FPartHead;
  std::unique_ptr<TWideStrings> FPartOwn;
  // The lines as BeforePrint found them, shared with the memo's until it changes them, given back
  // by AfterPrint.
  std::unique_ptr<TWideStrings> FSavedLines;
};

// The memo of templates: every property published.
class TvdxMemoView : public TvdxCustomMemoView {
public:
  using TvdxCustomMemoView::TvdxCustomMemoView;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
};

// The system-text memo: no data link, expressions always on.
class TvdxSysMemoView : public TvdxCustomMemoView {
public:
  using TvdxCustomMemoView::TvdxCustomMemoView;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }
  std::string GetObjectCaption() const override;
};

}  // namespace report
