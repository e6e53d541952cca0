// Memo views: what text a memo shows at each step of a run and how it is handed to the text
// layout. Every use of the layout object is bracketed by Acquire and Release, so memos of
// reports prepared on different threads share the one layout object safely.
#include "report/model/vdxClass_Memo.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/GraphicsClasses.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "report/model/vdxClass_Diff.h"
#include "report/model/vdxDataSets.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxRes.h"
#include "report/model/vdxStyles.h"
#include "report/model/vdxUnicodeUtils.h"
#include "report/model/vdxUtils.h"
#include "report/model/vdxVariables.h"
#include "report/model/vdxXML.h"

namespace report {

using vdxdiff::Attr;
using vdxdiff::Bool;
using vdxdiff::Differs;
using vdxdiff::Rnd;

namespace {

// The rectangle a memo's text is laid out in when its width follows the text.
constexpr TRect UnboundedRect{0, 0, 10000, 10000};

// Holds the layout lock for one use of the layout object, also when it raises.
class TLayoutUse {
public:
  TLayoutUse() { TvdxDrawText::Acquire(); }
  ~TLayoutUse() { TvdxDrawText::Release(); }
  TLayoutUse(const TLayoutUse&) = delete;
  TLayoutUse& operator=(const TLayoutUse&) = delete;
  TvdxDrawText& Text() { return SharedDrawText(); }
};

// Restores the memo's colour that a highlight may change while drawing or splitting.
class TColorKeeper {
public:
  explicit TColorKeeper(TColor& color) : FColor(color), FSaved(color) {}
  ~TColorKeeper() { FColor = FSaved; }

private:
  TColor& FColor;
  TColor FSaved;
};

bool IsZero(const Variant& value) {
  const TVarType t = value.Type();
  if (t == varString || t == varOleStr || t == varNull || t == varEmpty) return false;
  try {
    return value.AsDouble() == 0;
  } catch (const Exception&) {
    return false;
  }
}

// Replaces every occurrence of macro (compared ignoring ASCII case) in text.
bool ReplaceMacro(std::u16string& text, std::u16string_view macro, std::u16string_view value,
                  bool firstOnly) {
  auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
  bool replaced = false;
  for (size_t i = 0; i + macro.size() <= text.size();) {
    bool match = true;
    for (size_t k = 0; k < macro.size() && match; ++k)
      match = lower(text[i + k]) == lower(macro[k]);
    if (!match) {
      ++i;
      continue;
    }
    text.replace(i, macro.size(), value);
    i += value.size();
    replaced = true;
    if (firstOnly) break;
  }
  return replaced;
}

// What a memo adds around its text along one direction: both gaps, the inner halves of the
// frame sides drawn there, and the shadow.
double FrameExtra(const TvdxFrame& f, double gap, TvdxFrameType nearSide, TvdxFrameType farSide) {
  double extra = 2 * gap;
  if (f.Typ.Contains(nearSide)) extra += (f.Width() - 1) / 2;
  if (f.Typ.Contains(farSide)) extra += f.Width() / 2;
  if (f.DropShadow) extra += f.ShadowWidth;
  return extra;
}

std::u16string WithoutFinalBreak(std::u16string text) {
  if (text.size() >= 2 && text.ends_with(u"\r\n")) text.resize(text.size() - 2);
  return text;
}

// Fills the temporary display format of an expression's " #" code; false when the code is no
// format.
bool FormatOfCode(std::u16string_view code, TvdxFormat& format) {
  if (code.empty() || code.find(u')') != std::u16string_view::npos) return false;
  std::string text = WideToAnsi(code.substr(0, 256));
  switch (text[0]) {
    case 'B':
    case 'b':
      format.Kind = fkBoolean;
      break;
    case 'D':
    case 'd':
    case 'T':
    case 't':
      format.Kind = fkDateTime;
      break;
    case 'N':
    case 'n':
      format.Kind = fkNumeric;
      for (char& c : text)
        if (c == ',' || c == '-' || c == '.') {
          format.DecimalSeparator = std::string(1, c);
          c = '.';
        }
      break;
    default:
      break;
  }
  format.FormatStr = text.substr(1, 255);
  return true;
}

}  // namespace

TvdxCustomMemoView::TvdxCustomMemoView(TComponent* owner)
    : TvdxStretcheable(owner),
      FMemo(std::make_unique<TWideStrings>()),
      FDisplayFormat(std::make_unique<TvdxFormat>()),
      FHighlight(std::make_unique<TvdxHighlight>()),
      FLastValue(Null()),
      FPartOwn(std::make_unique<TWideStrings>()),
      FSavedLines(std::make_unique<TWideStrings>()) {
  StoredWhole = false;
  SetParentFont(true);
}

TvdxCustomMemoView::~TvdxCustomMemoView() { SetFlowTo(nullptr); }

std::string TvdxCustomMemoView::GetObjectCaption() const { return GlobalResources().Get("obText"); }

void TvdxCustomMemoView::SetStyle(const std::string& value) {
  FStyle = value;
  if (const auto* report = dynamic_cast<const TvdxReport*>(GetReport()))
    ApplyStyle(report->Styles()->Find(FStyle));
}

void TvdxCustomMemoView::ApplyStyle(const TvdxStyleItem* style) {
  if (!style) return;
  Color = style->Color;
  SetFont(style->Font());
  SetFrame(style->Frame());
}

TClass TvdxCustomMemoView::StaticClass() {
  return DefineClass<TvdxCustomMemoView, TvdxStretcheable>(
      "TvdxCustomMemoView", [](TClassBuilder<TvdxCustomMemoView>& c) {
        using M = TvdxCustomMemoView;
        c.Prop("FirstParaBreak", &M::FirstParaBreak).Default(false);
        c.Prop("LastParaBreak", &M::LastParaBreak).Default(false);
        c.Prop("Cursor", &M::Cursor).TypeName("TCursor").Default(0);
        c.Prop("TagStr", &M::TagStr);
        c.Prop("URL", &M::URL);
      });
}

// The properties both memo classes publish beyond the custom memo's.
template <typename M>
void PublishSharedMemoProperties(TClassBuilder<M>& c) {
  c.Prop("AutoWidth", &M::AutoWidth).Default(false);
  c.Prop("BrushStyle", &M::BrushStyle).Default(bsSolid);
  c.Prop("CharSpacing", &M::CharSpacing).Stored(&M::IsCharSpacingStored);
  c.Prop("Color", &M::Color).TypeName("TColor").Default(clTransparent);
  c.Prop("DisplayFormat", &M::DisplayFormat, &M::SetDisplayFormat);
  c.Prop("Font", &M::Font, &M::SetFont).Stored(&M::IsFontStored);
  c.Prop("Frame", &M::Frame, &M::SetFrame);
  c.Prop("GapX", &M::GapX).Stored(&M::IsGapXStored);
  c.Prop("GapY", &M::GapY).Stored(&M::IsGapYStored);
  c.Prop("HAlign", &M::HAlign).Default(haLeft);
  c.Prop("HideZeros", &M::HideZeros).Default(false);
  c.Prop("Highlight", &M::Highlight, &M::SetHighlight).Stored(&M::IsHighlightStored);
  c.Prop("ParentFont", &M::ParentFont, &M::SetParentFont).Default(true);
  c.Prop("Rotation", &M::Rotation, &M::SetRotation).Default(0);
  c.Prop("RTLReading", &M::RTLReading).Default(false);
  c.Prop("Style", &M::Style, &M::SetStyle);
  c.Prop("SuppressRepeated", &M::SuppressRepeated).Default(false);
  c.Prop("VAlign", &M::VAlign).Default(vaTop);
  c.Prop("WordWrap", &M::WordWrap).Default(true);
}

TClass TvdxMemoView::StaticClass() {
  return DefineClass<TvdxMemoView, TvdxCustomMemoView>(
      "TvdxMemoView", [](TClassBuilder<TvdxMemoView>& c) {
        using M = TvdxMemoView;
        PublishSharedMemoProperties(c);
        c.Prop("AllowExpressions", &M::AllowExpressions).Default(true);
        c.Prop("AllowHTMLTags", &M::AllowHTMLTags).Default(false);
        c.Prop("Clipped", &M::Clipped).Default(true);
        c.Prop("DataField", &M::DataField);
        // Chosen in the inspector; templates keep the binding by DataSetName.
        c.Prop("DataSet", &M::DataSet, &M::SetDataSet).Stored(false);
        c.Prop("DataSetName", &M::DataSetName, &M::SetDataSetName);
        c.Prop("ExpressionDelimiters", &M::ExpressionDelimiters)
            .Stored(&M::IsExpressionDelimitersStored);
        c.Prop("FlowTo", &M::FlowTo, &M::SetFlowTo);
        c.Prop("LineSpacing", &M::LineSpacing).Stored(&M::IsLineSpacingStored);
        c.Prop("ParagraphGap", &M::ParagraphGap).Stored(&M::IsParagraphGapStored);
        c.Prop("Underlines", &M::Underlines).Default(false);
        c.Prop("UseDefaultCharset", &M::UseDefaultCharset).Default(false);
        c.Prop("WordBreak", &M::WordBreak).Default(false);
        c.Prop("Wysiwyg", &M::Wysiwyg).Default(true);
      });
}

TClass TvdxSysMemoView::StaticClass() {
  return DefineClass<TvdxSysMemoView, TvdxCustomMemoView>(
      "TvdxSysMemoView", [](TClassBuilder<TvdxSysMemoView>& c) { PublishSharedMemoProperties(c); });
}

std::string TvdxSysMemoView::GetObjectCaption() const { return GlobalResources().Get("obSysText"); }

std::u16string TvdxCustomMemoView::MemoText() const { return FMemo->Text(); }

void TvdxCustomMemoView::SetMemoText(const std::u16string& text) {
  // A text whose last character ends no line reads as the same lines without the line break
  // appended to it, so such a text is not copied to append one.
  const auto endsLine = [](char16_t c) {
    return c == u'\0' || c == u'\r' || c == u'\n' || c == 0x2028;
  };
  SetText(text);
  // The break appended would be read after the text's last line, unless a NUL ended the reading
  // before; as an empty line it is added without copying the text.
  if (!text.empty() && endsLine(text.back()) && text.find(u'\0') == std::u16string::npos)
    FMemo->Add(u"");
}

namespace {

// The same rule about a last line break, on the UTF-8 bytes: a line separator is E2 80 A8 there,
// and a NUL is a zero byte in both forms. tail: the text's last bytes, three or all.
bool EndsLineUtf8(std::string_view tail, bool nul) {
  return !nul && !tail.empty() &&
         (tail.back() == '\r' || tail.back() == '\n' || tail.ends_with("\xE2\x80\xA8"));
}

}  // namespace

void TvdxCustomMemoView::SetMemoTextUtf8(std::string_view text) {
  FMemo->SetTextUtf8(text);
  if (EndsLineUtf8(text.substr(text.size() - std::min<size_t>(text.size(), 3)),
                   text.find('\0') != std::string_view::npos))
    FMemo->Add(u"");
}

// The rule on the bytes as they are read.
void TvdxCustomMemoView::SetMemoTextUtf8(const std::function<bool(std::string& text)>& read) {
  // Read through one reference, which the function holds without allocating.
  struct TEnd {
    const std::function<bool(std::string& text)>& Read;
    std::string Last;
    bool Nul = false;
  } end{read, {}, false};
  FMemo->SetTextUtf8([&end](std::string& text) {
    const size_t from = text.size();
    if (!end.Read(text)) return false;
    const std::string_view piece = std::string_view(text).substr(from);
    end.Nul = end.Nul || piece.find('\0') != std::string_view::npos;
    end.Last.append(piece.substr(piece.size() - std::min<size_t>(piece.size(), 3)));
    end.Last.erase(0, end.Last.size() - std::min<size_t>(end.Last.size(), 3));
    return true;
  });
  if (EndsLineUtf8(end.Last, end.Nul)) FMemo->Add(u"");
}

void TvdxCustomMemoView::SetMemoLines(const TWideStrings& lines) { FMemo->Assign(&lines); }

std::u16string TvdxCustomMemoView::GetText() const { return FMemo->Text(); }

// The lines joined by CR LF, as the text without its final break reads, converted a line at a
// time: prepared pages take one for every memo printed.
std::string TvdxCustomMemoView::TextUtf8() const {
  std::string text;
  for (int i = 0; i < FMemo->Count(); ++i) {
    if (i > 0) text += "\r\n";
    text += WideToUtf8(FMemo->Line(i));
  }
  return text;
}

// A line at a time, into room for the text as it mostly is (ASCII, its breaks escaped), so that a
// long text is not held again as UTF-8 and escaped beside the attribute it goes into.
void TvdxCustomMemoView::AppendEscapedText(std::string& out) const {
  constexpr size_t EscapedBreak = 10;
  size_t room = out.size() + 64;
  for (int i = 0; i < FMemo->Count(); ++i) room += FMemo->Line(i).size() + EscapedBreak;
  out.reserve(room);
  for (int i = 0; i < FMemo->Count(); ++i) {
    if (i > 0) AppendEscapedXMLTextUtf8(out, "\r\n");
    AppendEscapedXMLTextUtf8(out, WideToUtf8(FMemo->Line(i)));
  }
}

void TvdxCustomMemoView::SetText(std::u16string_view text) { FMemo->SetText(text); }
void TvdxCustomMemoView::SetMemo(const TWideStrings* value) { FMemo->Assign(value); }

bool TvdxCustomMemoView::IsHighlightStored() const { return !Trim(FHighlight->Condition).empty(); }

void TvdxCustomMemoView::SetFlowTo(TvdxCustomMemoView* value) {
  if (FFlowTo) FFlowTo->RemoveFreeNotification(this);
  FFlowTo = value;
  if (FFlowTo) FFlowTo->FreeNotification(this);
}

void TvdxCustomMemoView::Notification(TComponent* component, TOperation operation) {
  TvdxStretcheable::Notification(component, operation);
  if (operation == opRemove && component == FFlowTo) FFlowTo = nullptr;
}

bool TvdxCustomMemoView::ConvertCharset() const {
  return Font()->Charset() != DEFAULT_CHARSET && !UseDefaultCharset;
}

double TvdxCustomMemoView::ExtraHeight() const {
  return FrameExtra(*Frame(), GapY, ftTop, ftBottom);
}

double TvdxCustomMemoView::ExtraWidth() const {
  return FrameExtra(*Frame(), GapX, ftLeft, ftRight);
}

void TvdxCustomMemoView::BeginDraw(TCanvas* canvas, double scaleX, double scaleY, double offsetX,
                                   double offsetY) {
  TvdxStretcheable::BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  const TvdxFrame& f = *Frame();
  const double e = scaleX * f.Width();
  const double h = scaleY * f.Width();
  const int left = f.Typ.Contains(ftLeft) ? FX + Rnd((e - 1) / 2) : FX;
  const int right = f.Typ.Contains(ftRight) ? FX1 - Rnd(e / 2) : FX1;
  const int top = f.Typ.Contains(ftTop) ? FY + Rnd((h - 1) / 2) : FY;
  const int bottom = f.Typ.Contains(ftBottom) ? FY1 - Rnd(h / 2) : FY1;
  const int gx = Rnd(scaleX * GapX);
  const int gy = Rnd(scaleY * GapY);
  TextRect = TRect{left + gx, top + gy, right - gx + 1, bottom - gy + 1};
}

void TvdxCustomMemoView::UseLayoutFont(bool forDrawing) {
  TvdxDrawText& text = SharedDrawText();
  if (FHighlight->Active) {
    text.UseFont(*FHighlight->Font());
    if (forDrawing) Color = FHighlight->Color;
  } else {
    text.UseFont(*Font());
  }
  text.SetLayoutOptions(WordWrap, AllowHTMLTags, RTLReading, WordBreak, Clipped, Wysiwyg,
                        FRotation);
  text.SetSpacings(ParagraphGap, CharSpacing, LineSpacing);
}

void TvdxCustomMemoView::PrepareLayout(TCanvas* canvas, double scaleX, double scaleY,
                                       double offsetX, double offsetY, bool records,
                                       const TvdxLineBand& band) {
  TvdxDrawText& text = SharedDrawText();
  UseLayoutFont(true);
  if (AutoWidth && !IsDesigning) {
    text.SetScaleAndRects(1, 1, 1, UnboundedRect, UnboundedRect);
    text.LayoutText(*FMemo);
    const double oldWidth = Width();
    SetWidth(ExtraWidth() + text.GetTextWidth());
    if (HAlign == haRight) SetLeft(Left() + (oldWidth - Width()));
    if (HAlign == haCenter) SetLeft(Left() + (oldWidth - Width()) / 2);
    if (Parent()) Parent()->AlignChildren();
  }
  BeginDraw(canvas, scaleX, scaleY, offsetX, offsetY);
  const TRect deviceRect = TextRect;
  BeginDraw(canvas, 1, 1, 0, 0);
  const double printScale = canvas && canvas->IsPrinter() ? PrintScale : 1;
  text.SetScaleAndRects(scaleX, scaleY, printScale, TextRect, deviceRect);
  if (records)
    text.LayoutText(*FMemo);
  else
    text.LayoutLinesOnly(*FMemo, VAlign, band);
  text.ClearParagraphMarks(FirstParaBreak, LastParaBreak);
}

void TvdxCustomMemoView::Draw(TCanvas& canvas, double scaleX, double scaleY, double offsetX,
                              double offsetY) {
  std::u16string designText;
  if (!IsDesigning) {
    ExpandPrintMacros();
  } else if (IsDataField()) {
    designText = GetText();
    SetText(u"[" + AnsiToWide(DataSet()->UserName()) + u".\"" + AnsiToWide(DataField) + u"\"]");
  }
  {
    TColorKeeper keep(Color);
    TLayoutUse use;
    PrepareLayout(&canvas, scaleX, scaleY, offsetX, offsetY);
    TvdxView::Draw(canvas, scaleX, scaleY, offsetX, offsetY);
    if (Underlines && FRotation == 0) DrawUnderlines(canvas);
    use.Text().Render(canvas, HAlign, VAlign);
  }
  if (!designText.empty()) SetText(designText);
}

void TvdxCustomMemoView::DrawUnderlines(TCanvas& canvas) {
  TPen& pen = canvas.Pen();
  pen.SetColor(Frame()->Color());
  pen.SetWidth(FFrameWidth);
  pen.SetStyle(psSolid);
  pen.SetMode(pmCopy);
  const double step = SharedDrawText().GetLineHeight() * FScaleY;
  if (step <= 0) return;
  for (double c = FY + step + (GapY - LineSpacing + 1) * FScaleY; c < FY1; c += step) {
    canvas.MoveTo(FX, Rnd(c));
    canvas.LineTo(FX1, Rnd(c));
  }
}

double TvdxCustomMemoView::CalcHeight() {
  TLayoutUse use;
  TvdxDrawText& text = use.Text();
  UseLayoutFont(false);
  if (AutoWidth) {
    text.SetScaleAndRects(1, 1, 1, UnboundedRect, UnboundedRect);
  } else {
    BeginDraw(nullptr, 1, 1, 0, 0);
    text.SetScaleAndRects(1, 1, 1, TextRect, TextRect);
  }
  return Rnd(ExtraHeight() + text.MeasureTextHeight(*FMemo));
}

double TvdxCustomMemoView::CalcWidth() {
  TLayoutUse use;
  TvdxDrawText& text = use.Text();
  UseLayoutFont(false);
  text.SetScaleAndRects(1, 1, 1, UnboundedRect, UnboundedRect);
  text.LayoutText(*FMemo);
  return Rnd(ExtraWidth() + text.GetTextWidth());
}

// Lines as BeforePrint kept them are split from there rather than from a copy.
void TvdxCustomMemoView::StartSplit() {
  EndParts();
  if (!IsDataField() && FMemo->SameLines(*FSavedLines)) {
    FPartLines = FSavedLines.get();
  } else {
    FPartOwn->Assign(FMemo.get());
    FPartLines = FPartOwn.get();
  }
  FirstParaBreak = false;
  LastParaBreak = false;
}

bool TvdxCustomMemoView::HasMoreParts() {
  return !FPartHead.empty() || (FPartLines && FPartLine < FPartLines->Count());
}

double TvdxCustomMemoView::SplitPart() {
  TColorKeeper keep(Color);
  TLayoutUse use;
  TvdxDrawText& text = use.Text();
  SetText(PartWindow(text));
  PrepareLayout(nullptr, 1, 1, 0, 0);
  bool paraBreak = false;
  size_t restAt = 0;
  std::u16string reopen;
  if (text.CutOverflowAt(paraBreak, restAt, reopen))
    FollowPart(restAt, paraBreak, reopen);
  else
    EndParts();
  SetText(text.GetFittingText());
  LastParaBreak = paraBreak;
  const double spare = text.GetSpareHeight();
  return spare == 0 ? Height() : spare;
}

// A source line gives one wrapped line at least, so the part is cut within as many lines as fit
// and one more; laying out only those keeps a text of many pages linear in its length. A memo whose
// width follows its text takes it all, as that width depends on every line.
std::u16string TvdxCustomMemoView::PartWindow(TvdxDrawText& text) {
  if (AutoWidth) return PartRest();
  UseLayoutFont(false);
  BeginDraw(nullptr, 1, 1, 0, 0);
  text.SetScaleAndRects(1, 1, 1, TextRect, TextRect);
  const int fitting = text.FittingLineCount();
  return fitting < 0 ? PartRest() : PartRest(size_t(fitting) + 1);
}

// The text is made a line at a time and searched for breaks where it grew, one that a line's
// content holds, or that a line's end and the next line make, counting as the joined text's.
std::u16string TvdxCustomMemoView::PartRest(size_t lines) const {
  constexpr std::u16string_view Break = u"\r\n";
  std::u16string rest = FPartHead;
  size_t searched = 0;
  const auto cut = [&] {
    for (size_t at; lines > 0 && (at = rest.find(Break, searched)) != std::u16string::npos;) {
      searched = at + Break.size();
      if (--lines == 0) rest.resize(searched);
    }
    if (lines > 0 && !rest.empty()) searched = rest.size() - 1;
    return lines == 0;
  };
  if (cut() || !FPartLines) return rest;
  if (lines == std::u16string::npos) {
    size_t size = rest.size();
    for (int i = FPartLine; i < FPartLines->Count(); ++i) size += FPartLines->Line(i).size() + 2;
    rest.reserve(size);
  }
  for (int i = FPartLine; i < FPartLines->Count(); ++i) {
    const std::u16string& line = FPartLines->Line(i);
    const size_t from = i == FPartLine ? FPartColumn : 0;
    if (from < line.size()) rest.append(line, from);
    rest.append(Break.substr(from > line.size() ? from - line.size() : 0));
    if (cut()) break;
  }
  return rest;
}

void TvdxCustomMemoView::FollowPart(size_t count, bool paraBreak, const std::u16string& reopen) {
  SkipPart(count);
  if (paraBreak && NextPartChar() == u' ') SkipPart(1);
  FPartHead.insert(0, reopen);
}

void TvdxCustomMemoView::SkipPart(size_t count) {
  const size_t fromHead = std::min(count, FPartHead.size());
  FPartHead.erase(0, fromHead);
  count -= fromHead;
  while (count > 0 && FPartLines && FPartLine < FPartLines->Count()) {
    const size_t left = FPartLines->Line(FPartLine).size() + 2 - FPartColumn;
    if (count < left) {
      FPartColumn += count;
      return;
    }
    count -= left;
    ++FPartLine;
    FPartColumn = 0;
  }
}

char16_t TvdxCustomMemoView::NextPartChar() const {
  if (!FPartHead.empty()) return FPartHead[0];
  if (!FPartLines || FPartLine >= FPartLines->Count()) return 0;
  const std::u16string& line = FPartLines->Line(FPartLine);
  if (FPartColumn < line.size()) return line[FPartColumn];
  return FPartColumn == line.size() ? u'\r' : u'\n';
}

void TvdxCustomMemoView::EndParts() {
  FPartLines = nullptr;
  FPartLine = 0;
  FPartColumn = 0;
  FPartHead.clear();
  FPartOwn->Clear();
}

std::u16string TvdxCustomMemoView::FormatValue(const Variant& value,
                                               const TvdxFormat* format) const {
  return report::FormatValue(value, format ? *format : *FDisplayFormat, ConvertCharset(),
                             Font()->Charset());
}

std::u16string TvdxCustomMemoView::CalcExpression(std::u16string_view expression) {
  std::u16string_view expr = expression;
  TvdxFormat format;
  bool formatted = false;
  if (const size_t at = expression.find(u" #"); at != std::u16string_view::npos) {
    formatted = FormatOfCode(expression.substr(at + 2), format);
    if (formatted) expr = expression.substr(0, at);
  }
  const std::string ansi =
      ConvertCharset() ? WideToAnsiByCharset(expr, Font()->Charset(), 0) : WideToAnsi(expr);
  if (SameText(ansi, "TOTALPAGES#")) {
    Value = Variant("[TotalPages#]");
  } else if (SameText(ansi, "COPYNAME#")) {
    Value = Variant("[CopyName#]");
  } else {
    auto* report = ClassCast<TvdxReport>(GetReport());
    Value = report ? report->Calc(ansi) : Variant(Null());
  }
  if (HideZeros && IsZero(Value)) return u"";
  return FormatValue(Value, formatted ? &format : nullptr);
}

// The text is built anew from its pieces: each expression's value lands in the text once and is
// never scanned again, as the parts after it are scanned as they were written.
void TvdxCustomMemoView::ExpandExpressions() {
  const size_t comma = ExpressionDelimiters.find(',');
  const std::u16string open = AnsiToWide(ExpressionDelimiters.substr(0, comma));
  const std::u16string close =
      comma == std::string::npos ? u"" : AnsiToWide(ExpressionDelimiters.substr(comma + 1, 255));
  // A text without the delimiter's first character, which no break holds, is not copied.
  if (open.empty() || (open[0] != u'\r' && open[0] != u'\n' && !FMemo->Holds(open[0]))) return;
  const std::u16string text = WithoutFinalBreak(GetText());
  if (text.find(open) == std::u16string::npos) return;
  std::u16string expanded;
  size_t from = 0;
  while (true) {
    const size_t at = text.find(open, from);
    if (at == std::u16string::npos) break;
    int start = int(at) + 1;
    int end = start;
    const std::u16string_view expression = ExtractBracketedW(text, open, close, start, end);
    if (end <= start) break;
    expanded.append(text, from, size_t(start - 1) - from);
    expanded += CalcExpression(expression);
    from = size_t(end);
  }
  expanded.append(text, from);
  SetText(expanded);
}

void TvdxCustomMemoView::EvaluateData() {
  TvdxView::EvaluateData();
  if (IsDataField() && DataSet()->IsBlobField(DataField)) {
    DataSet()->CopyBlobTo(DataField, *FMemo);
    // The blob holds bytes in the font's charset: decode them with its code page.
    if (ConvertCharset())
      for (int i = 0; i < FMemo->Count(); ++i)
        FMemo->SetStrings(i,
                          AnsiToWideByCharset(WideToAnsi(FMemo->Strings(i)), Font()->Charset(), 0));
  } else if (IsDataField()) {
    Value = DataSet()->Value(DataField);
    std::u16string text;
    if (DisplayFormat()->Kind != fkText) {
      text = FormatValue(Value);
    } else {
      text = DataSet()->DisplayText(DataField);
      if (ConvertCharset()) text = AnsiToWideByCharset(WideToAnsi(text), Font()->Charset(), 0);
    }
    if (HideZeros && IsZero(Value)) text.clear();
    SetText(text);
  } else if (AllowExpressions) {
    ExpandExpressions();
  }
  auto* report = ClassCast<TvdxReport>(GetReport());
  // The highlight's condition may test the value.
  if (report) report->SetScriptValue(Value);
  FHighlight->Active = false;
  if (!Trim(FHighlight->Condition).empty()) {
    const Variant condition = report ? report->Calc(FHighlight->Condition) : Variant(Null());
    FHighlight->Active = !VarIsNull(condition) && condition.AsBoolean();
  }
  if (SuppressRepeated) {
    const Variant text(GetText());
    if (FLastValue.Type() == varOleStr && FLastValue.AsWideString() == text.AsWideString())
      SetText(u"");
    else
      FLastValue = text;
  }
  if (FFlowTo) {
    StartSplit();
    SplitPart();
    FFlowTo->SetText(PartRest());
    FFlowTo->AllowExpressions = false;
  }
}

void TvdxCustomMemoView::ResetSuppress() { FLastValue = Variant(u""); }

void TvdxCustomMemoView::ExpandPrintMacros() {
  // Both macros open with a bracket; most texts hold none.
  if (!AllowExpressions || !FMemo->Holds(u'[')) return;
  std::u16string text = GetText();
  bool changed = ReplaceMacro(text, u"[TOTALPAGES#]", AnsiToWide(IntToStr(TotalPages)), false);
  // The copy's name is the global report variable "CopyName" followed by the copy number.
  const Variant name = GlobalVariables().GetVariables("CopyName" + IntToStr(CopyNo));
  changed =
      ReplaceMacro(text, u"[COPYNAME#]", VarIsNull(name) ? u"" : name.AsWideString(), false) ||
      changed;
  if (changed) SetText(text);
}

std::u16string TvdxCustomMemoView::ExportText() {
  std::u16string text = GetText();
  if (AllowExpressions) ReplaceMacro(text, u"[TOTALPAGES]", AnsiToWide(IntToStr(TotalPages)), true);
  return text;
}

void TvdxCustomMemoView::BeforePrint() {
  TvdxStretcheable::BeforePrint();
  if (!IsDataField()) FSavedLines->Assign(FMemo.get());
}

void TvdxCustomMemoView::AfterPrint() {
  // A split ends with the band's printing; its lines may be the saved ones, given back here.
  EndParts();
  if (!IsDataField()) FMemo->TakeTextOf(*FSavedLines);
  TvdxStretcheable::AfterPrint();
}

std::u16string TvdxCustomMemoView::GetWrappedText(bool wrapped) {
  TLayoutUse use;
  TvdxDrawText& text = use.Text();
  PrepareLayout(nullptr, 1, 1, 0, 0);
  if (wrapped) return text.GetWrappedText();
  std::u16string result;
  for (int i = 0; i < FMemo->Count(); ++i) {
    if (i > 0) result += u"\r\n";
    result += AllowHTMLTags ? text.StripTags(FMemo->Strings(i)) : FMemo->Strings(i);
  }
  return result;
}

std::string TvdxCustomMemoView::DiffAttributes(const TvdxComponent* reference) const {
  std::string out = TvdxStretcheable::DiffAttributes(reference);
  const auto* r = ClassCast<TvdxCustomMemoView>(reference);
  if (r) {
    if (AutoWidth != r->AutoWidth) out += Attr("AutoWidth", Bool(AutoWidth));
    if (Differs(CharSpacing, r->CharSpacing)) out += Attr("CharSpacing", FloatToStr(CharSpacing));
    if (Differs(GapX, r->GapX)) out += Attr("GapX", FloatToStr(GapX));
    if (Differs(GapY, r->GapY)) out += Attr("GapY", FloatToStr(GapY));
    if (HAlign != r->HAlign) out += Attr("HAlign", IntToStr(int(HAlign)));
    if (FHighlight->Active != r->FHighlight->Active)
      out += Attr("Highlight.Active", Bool(FHighlight->Active));
    if (Differs(LineSpacing, r->LineSpacing)) out += Attr("LineSpacing", FloatToStr(LineSpacing));
    if (UseDefaultCharset != r->UseDefaultCharset)
      out += Attr("UseDefaultCharset", Bool(UseDefaultCharset));
  }
  out += " u=\"";
  AppendEscapedText(out);
  out += '"';
  if (r) {
    if (Differs(ParagraphGap, r->ParagraphGap))
      out += Attr("ParagraphGap", FloatToStr(ParagraphGap));
    if (FRotation != r->FRotation) out += Attr("Rotation", IntToStr(FRotation));
    if (RTLReading != r->RTLReading) out += Attr("RTLReading", Bool(RTLReading));
    if (Underlines != r->Underlines) out += Attr("Underlines", Bool(Underlines));
    if (VAlign != r->VAlign) out += Attr("VAlign", IntToStr(int(VAlign)));
    if (WordWrap != r->WordWrap) out += Attr("WordWrap", Bool(WordWrap));
    const TvdxFormat& f = *FDisplayFormat;
    const TvdxFormat& rf = *r->FDisplayFormat;
    if (f.Kind != rf.Kind) out += Attr("DisplayFormat.Kind", IntToStr(int(f.Kind)));
    if (f.DecimalSeparator != rf.DecimalSeparator)
      out += Attr("DisplayFormat.DecimalSeparator", EscapeXMLText(f.DecimalSeparator));
    if (f.ThousandSeparator != rf.ThousandSeparator)
      out += Attr("DisplayFormat.ThousandSeparator", EscapeXMLText(f.ThousandSeparator));
    if (f.FormatStr != rf.FormatStr)
      out += Attr("DisplayFormat.FormatStr", EscapeXMLText(f.FormatStr));
  }
  if (FirstParaBreak) out += Attr("FirstParaBreak", "1");
  if (LastParaBreak) out += Attr("LastParaBreak", "1");
  FirstParaBreak = LastParaBreak;
  LastParaBreak = false;
  return out;
}

}  // namespace report
