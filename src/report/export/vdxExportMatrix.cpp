// Feeding the export grid: each view of a prepared page becomes grid objects with a cell style
// (text, a one-pixel line, a drawn picture, or for rectangles their sides or a filled cell),
// styles are kept once per appearance, and pages stack downwards. Building the table from the
// edges is in vdxExportMatrix_Prepare.cpp.
#include "report/export/vdxExportMatrix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/TextRunCanvas.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "report/export/vdxStorage.h"
#include "report/model/vdxBarcodeView.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

// The duplicate test of a new edge looks back this far; sorting and merging remove the rest.
constexpr size_t kEdgeLookBack = 100;
// How many of the latest papers a new page's paper is looked for among.
constexpr size_t kPaperLookBack = 4;

// The text store's blocks hold this many characters; a text longer than a quarter of a block
// gets a block of its own size.
constexpr size_t kTextBlockLength = 16384;
// Recent texts found again by their hash: a power of two.
constexpr size_t kRecentTexts = 4096;

constexpr TvdxFrameTypes kAllSides{ftLeft, ftRight, ftTop, ftBottom};

// The grid knows these views by their class names only: the report model defines neither, and a
// class of either name that a program adds is served (its ExportText holds a rich view's RTF
// source; a gradient becomes a rectangle of its Color).
constexpr std::string_view kRichViewClass = "TvdxRichView";
constexpr std::string_view kGradientViewClass = "TvdxGradientView";

// The scale a recorded barcode is drawn at: its module becomes a whole number of pixels at 300
// dpi or more. At 96 dpi a module of 1.5 pixels comes out as bars of 1 and 2 pixels, which
// scanners cannot read. Other pictures keep 96 dpi.
double PictureScale(TvdxView& view) {
  constexpr double MinimumScale = 300.0 / 96;
  auto* barcode = ClassCast<TvdxBarCodeView>(&view);
  if (!barcode) return 1;
  const double module = barcode->Zoom >= 0.0001 ? barcode->Zoom : 1;
  return std::ceil(module * MinimumScale) / module;
}

// A copy of a view's frame, put back when the scope ends however it ends.
class TFrameRestore {
public:
  explicit TFrameRestore(TvdxFrame& frame) : FFrame(frame) { FSaved.Assign(&frame); }
  ~TFrameRestore() { FFrame.Assign(&FSaved); }
  TFrameRestore(const TFrameRestore&) = delete;
  TFrameRestore& operator=(const TFrameRestore&) = delete;

private:
  TvdxFrame& FFrame;
  TvdxFrame FSaved;
};

// A rotated memo drawn whole while the scope lasts. Its slanted line starts below a box too low
// for it (a 45-degree line in a wide, flat box), where the box's clip would leave only the
// line's end: the picture it becomes holds the whole text instead.
class TUnclipped {
public:
  explicit TUnclipped(TvdxView& view) : FMemo(ClassCast<TvdxCustomMemoView>(&view)) {
    if (FMemo && FMemo->Rotation() == 0) FMemo = nullptr;
    if (FMemo) FSaved = std::exchange(FMemo->Clipped, false);
  }
  ~TUnclipped() {
    if (FMemo) FMemo->Clipped = FSaved;
  }
  TUnclipped(const TUnclipped&) = delete;
  TUnclipped& operator=(const TUnclipped&) = delete;

private:
  TvdxCustomMemoView* FMemo;
  bool FSaved = false;
};

// What a view draws: its rectangle, and a rotated memo's text runs, which may leave its box.
TvdxFloatRect DrawnRect(TvdxView& view) {
  TvdxFloatRect drawn = view.GetAbsRect();
  auto* memo = ClassCast<TvdxCustomMemoView>(&view);
  if (!memo || memo->Rotation() == 0) return drawn;
  TTextRunCanvas runs;
  view.Draw(runs, 1, 1, 0, 0);
  for (const TTextRunCanvas::TTextRecord& run : runs.Runs()) {
    drawn.Left = std::min(drawn.Left, double(run.Bounds.Left));
    drawn.Top = std::min(drawn.Top, double(run.Bounds.Top));
    drawn.Right = std::max(drawn.Right, double(run.Bounds.Right));
    drawn.Bottom = std::max(drawn.Bottom, double(run.Bounds.Bottom));
  }
  return drawn;
}

std::u16string OemTextToAnsi(const std::u16string& text) {
  const std::string oem = WideToAnsiByCharset(text, OEM_CHARSET, 0);
  return AnsiToWideByCharset(OemStrToAnsi(oem), DEFAULT_CHARSET, 0);
}

}  // namespace

// Eight bytes less than a text, a drawing and a style pointer each: the objects of a long
// report's grid are most of an export's memory.
static_assert(sizeof(TvdxIEMObject) == 48);

TBitmap* TvdxIEMObject::Picture() const { return dynamic_cast<TBitmap*>(Drawing()); }

TRecordedPicture* TvdxIEMObject::Metafile() const {
  return dynamic_cast<TRecordedPicture*>(Drawing());
}

std::u16string LinesText(std::u16string_view text) {
  TWideStrings lines;
  lines.SetText(text);
  return lines.Text();
}

void TvdxIEMStyle::Assign(const TvdxIEMStyle& source) {
  Font.Assign(source.Font);
  DisplayFormat.Assign(&source.DisplayFormat);
  LineSpacing = source.LineSpacing;
  GapX = source.GapX;
  GapY = source.GapY;
  ParagraphGap = source.ParagraphGap;
  CharSpacing = source.CharSpacing;
  Charset = source.Charset;
  WordBreak = source.WordBreak;
  HAlign = source.HAlign;
  VAlign = source.VAlign;
  FrameSides = source.FrameSides;
  FrameLineWidth = source.FrameLineWidth;
  FrameColor = source.FrameColor;
  FrameLineStyle = source.FrameLineStyle;
  Color = source.Color;
  Rotation = source.Rotation;
  BrushStyle = source.BrushStyle;
  WordWrap = source.WordWrap;
}

TvdxIEMatrix::TvdxIEMatrix() = default;
TvdxIEMatrix::~TvdxIEMatrix() = default;

void TvdxIEMatrix::Clear() {
  FObjects.clear();
  FPlaces.clear();
  FStyles.clear();
  FColumnEdges.clear();
  FRowEdges.clear();
  FPages.clear();
  FPapers.clear();
  FontCharsets.Clear();
  FLastCharsetName.clear();
  FLastCharset = -1;
  FCells.clear();
  FColumnCount = 0;
  FRowCount = 0;
  PageOffsetY = 0;
  FTextBlocks.clear();
  FTextFree = nullptr;
  FTextFreeLength = 0;
  FRecentTexts.clear();
  FDrawings.clear();
  FDeletedHeight = 0;
  FSpill.reset();
  FSpilledDrawings.clear();
  FNextPage = 0;
  FNextDrawing = 0;
  FWindowFirstRow = 0;
  FFirstPiece = 0;
  FBackLearnt = false;
  FBackFile.reset();
  FBackCount = 0;
  FBackWords = 0;
  FBackBlocks.clear();
  FBackLastEdge = 0;
  FBackRow = 0;
  FBackWhole = false;
  FBackTaken.clear();
  FBackRunning.clear();
}

void TvdxIEMatrix::SetDrawing(TvdxIEMObject& object, std::unique_ptr<TGraphic> drawing) {
  if (!drawing) {
    SetText(object, {});
    return;
  }
  object.FHoldsDrawing = true;
  object.FContent.Drawing = drawing.get();
  FDrawings.push_back(std::move(drawing));
}

void TvdxIEMatrix::SetText(TvdxIEMObject& object, std::u16string_view text) {
  object.FHoldsDrawing = false;
  if (text.empty()) {
    object.FContent.Text = {};
    return;
  }
  if (FRecentTexts.empty()) FRecentTexts.resize(kRecentTexts);
  TvdxIEMText& recent = FRecentTexts[std::hash<std::u16string_view>()(text) & (kRecentTexts - 1)];
  if (std::u16string_view(recent) == text) {
    object.FContent.Text = recent;
    return;
  }
  // The count goes first, in two characters: its low half, then its high half.
  const size_t length = text.size() + 2;
  char16_t* kept;
  if (length > kTextBlockLength / 4) {
    kept = FTextBlocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(length)).get();
  } else {
    if (length > FTextFreeLength) {
      FTextFree =
          FTextBlocks.emplace_back(std::make_unique_for_overwrite<char16_t[]>(kTextBlockLength))
              .get();
      FTextFreeLength = kTextBlockLength;
    }
    kept = FTextFree;
    FTextFree += length;
    FTextFreeLength -= length;
  }
  kept[0] = char16_t(text.size() & 0xFFFF);
  kept[1] = char16_t(text.size() >> 16);
  std::copy(text.begin(), text.end(), kept + 2);
  recent.FChars = kept + 2;
  object.FContent.Text = recent;
}

// ---- adding objects

TvdxIEMatrix::TKind TvdxIEMatrix::KindOf(TvdxView* view) const {
  if (RichTextObjects && view->ClassName() == kRichViewClass)
    return RichAsPlainText ? TKind::RichPlain : TKind::RichRTF;
  if (auto* memo = ClassCast<TvdxCustomMemoView>(view)) {
    const bool hatched = HatchAsPicture && view->BrushStyle > bsClear;
    const bool rotated = RotatedAsPicture && memo->Rotation() != 0;
    return hatched || rotated ? TKind::Other : TKind::Memo;
  }
  if (ClassCast<TvdxCustomLineView>(view) && (view->Width() == 0 || view->Height() == 0))
    return TKind::Line;
  if (auto* shape = ClassCast<TvdxShapeView>(view); shape && shape->Shape == skRectangle)
    return TKind::Rectangle;
  if (view->ClassName() == kGradientViewClass) return TKind::Rectangle;
  return TKind::Other;
}

std::u16string TvdxIEMatrix::RichExportText(TvdxView& view, bool plain) {
  const TPropInfo* plainText = plain ? GetPropInfo(view.ClassType(), "PlainText") : nullptr;
  if (!plainText || plainText->TypeName() != "Boolean" || !plainText->Writable())
    return view.ExportText();
  const int64_t was = GetOrdProp(&view, plainText);
  SetOrdProp(&view, plainText, 1);
  std::u16string text;
  try {
    text = view.ExportText();
  } catch (...) {
    SetOrdProp(&view, plainText, was);
    throw;
  }
  SetOrdProp(&view, plainText, was);
  return text;
}

// A temporary memo in the rich view's place holds its plain text; the objects it becomes lie in
// the rich view's band, as the rich view does.
void TvdxIEMatrix::AddRichAsMemo(TvdxView& view) {
  TvdxMemoView memo(nullptr);
  memo.SetName(view.Name());
  memo.SetBounds(view.AbsLeft(), view.AbsTop(), view.Width(), view.Height());
  memo.SetText(RichExportText(view, true));
  const size_t first = FObjects.size();
  AddObject(&memo);
  for (size_t i = first; i < FObjects.size(); i++) SetBandFlags(view, FObjects[i]);
}

void TvdxIEMatrix::AddObject(TvdxView* view) {
  if (view->Name() == "_pagebackground" && !KeepPageBackground &&
      (IncludeNonPrintable || view->Printable))
    return;
  if (auto* memo = ClassCast<TvdxCustomMemoView>(view); memo && memo->Frame()->DropShadow) {
    AddShadowedMemo(*memo);
    return;
  }
  const TKind kind = KindOf(view);
  if (kind == TKind::RichPlain) {
    AddRichAsMemo(*view);
    return;
  }
  if (kind == TKind::Rectangle) {
    AddRectangle(*view);
    return;
  }
  TvdxIEMObject object;
  object.StyleNo = StyleFromView(view);
  object.Left = std::max(view->AbsLeft(), 0.0);
  object.Top = view->AbsTop() < 0 ? PageOffsetY : view->AbsTop() + PageOffsetY;
  object.Width = view->Width();
  object.Height = view->Height();
  if (kind == TKind::Memo) {
    SetMemoContents(static_cast<TvdxCustomMemoView&>(*view), object);
  } else if (kind == TKind::RichRTF) {
    SetText(object, LinesText(RichExportText(*view, false)));
    object.HoldsText = true;
    object.HoldsRTF = true;
  } else if (kind == TKind::Line) {
    SetLineBounds(*view, object);
  } else if (PictureObjects && (view->Name() != "_pagebackground" || DrawBackPicture)) {
    DrawPicture(*view, object);
  }
  AddGridObject(view, std::move(object));
}

// The memo shrunk by the shadow, then the shadow as two filled strips right and below.
void TvdxIEMatrix::AddShadowedMemo(TvdxCustomMemoView& memo) {
  TvdxFrame& frame = *memo.Frame();
  const double shadow = frame.ShadowWidth;
  const double width = memo.Width();
  const double height = memo.Height();
  memo.SetWidth(width - shadow);
  memo.SetHeight(height - shadow);
  frame.DropShadow = false;
  const auto restore = [&] {
    memo.SetWidth(width);
    memo.SetHeight(height);
    frame.DropShadow = true;
  };
  try {
    AddObject(&memo);
  } catch (...) {
    restore();
    throw;
  }
  restore();
  const double left = memo.AbsLeft();
  const double top = memo.AbsTop();
  const TvdxFloatRect strips[] = {{left + width - shadow, top + shadow, shadow, height - shadow},
                                  {left + shadow, top + height - shadow, width - shadow, shadow}};
  for (const TvdxFloatRect& strip : strips) {
    TvdxMemoView part(nullptr);
    part.SetName("Shadow");
    part.Font()->SetSize(1);
    part.Color = frame.ShadowColor;
    part.SetBounds(strip.Left, strip.Top, strip.Right, strip.Bottom);
    AddObject(&part);
  }
}

// A rectangle becomes what the table can show: its four sides as lines when it is not filled,
// else one filled cell framed on all sides.
void TvdxIEMatrix::AddRectangle(TvdxView& view) {
  const double left = view.AbsLeft();
  const double top = view.AbsTop();
  const double width = view.Width();
  const double height = view.Height();
  if (view.Color == clTransparent) {
    const TvdxFloatRect sides[] = {{left, top, width, 0},
                                   {left, top, 0, height},
                                   {left, top + height, width, 0},
                                   {left + width, top, 0, height}};
    for (const TvdxFloatRect& side : sides) {
      TvdxLineView line(nullptr);
      line.SetName("Line");
      line.SetFrame(view.Frame());
      line.SetBounds(side.Left, side.Top, side.Right, side.Bottom);
      AddObject(&line);
    }
    return;
  }
  TvdxMemoView rect(nullptr);
  rect.SetName("Rect");
  rect.SetBounds(left, top, width, height);
  rect.SetFrame(view.Frame());
  rect.Frame()->Typ = kAllSides;
  rect.Color = view.Color;
  rect.Font()->SetSize(1);
  AddObject(&rect);
}

void TvdxIEMatrix::SetMemoContents(TvdxCustomMemoView& memo, TvdxIEMObject& object) {
  std::u16string text = WrapLines || (StripHTMLTags && memo.AllowHTMLTags)
                            ? LinesText(memo.GetWrappedText(true))
                            : memo.Memo()->Text();
  object.HTMLTags = memo.AllowHTMLTags && !StripHTMLTags;
  // Line breaks are the same bytes in both code pages.
  if (memo.Font()->Charset() == OEM_CHARSET) text = OemTextToAnsi(text);
  SetText(object, text);
  object.HoldsText = true;
  object.HoldsRTF = false;
  object.RightToLeft = memo.RTLReading;
  object.EndsInParagraph = memo.LastParaBreak;
}

// A straight line covers at least one pixel across, whichever way it was drawn.
void TvdxIEMatrix::SetLineBounds(TvdxView& view, TvdxIEMObject& object) {
  object.HoldsText = true;
  if (object.Width < 0) {
    object.Left += object.Width;
    object.Width = -object.Width;
  }
  if (object.Height < 0) {
    object.Top += object.Height;
    object.Height = -object.Height;
  }
  if (view.Width() == 0) object.Width = 1;
  if (view.Height() == 0) object.Height = 1;
}

void TvdxIEMatrix::DrawPicture(TvdxView& view, TvdxIEMObject& object) {
  object.HoldsText = false;
  object.HoldsRTF = false;
  // The cell draws the frame; the picture leaves it out (a line's frame is the line itself).
  TFrameRestore frameBack(*view.Frame());
  if (!view.Frame()->Typ.Empty() && view.Frame()->Width() > 0 &&
      !ClassCast<TvdxCustomLineView>(&view))
    view.Frame()->SetWidth(0);
  const TUnclipped whole(view);
  const TvdxFloatRect drawn = DrawnRect(view);
  double width = drawn.Right - drawn.Left;
  double height = drawn.Bottom - drawn.Top;
  // The picture starts where the drawing does, however far it reaches out on either side.
  object.Left -= view.AbsLeft() - drawn.Left;
  object.Top -= view.AbsTop() - drawn.Top;
  if (std::lround(width) == 0) width = 1;
  if (std::lround(height) == 0) height = 1;
  if (width < 0) {
    object.Left += width;
    width = -width;
  }
  if (height < 0) {
    object.Top += height;
    height = -height;
  }
  object.Width = width;
  object.Height = height;
  if (MetafilePictures) {
    const double scale = PictureScale(view);
    auto recorded = std::make_unique<TRecordedPicture>();
    TRecordedPicture& recording = *recorded;
    SetDrawing(object, std::move(recorded));
    recording.SetWidth(int(std::lround(width * scale)));
    recording.SetHeight(int(std::lround(height * scale)));
    view.Draw(recording.Canvas(), scale, scale, -drawn.Left * scale, -drawn.Top * scale);
    return;
  }
  auto picture = std::make_unique<TBitmap>();
  picture->SetPixelFormat(pf24bit);
  picture->SetSize(int(std::lround(width)) + 1, int(std::lround(height)) + 1);
  view.Draw(picture->Canvas(), 1, 1, -drawn.Left, -drawn.Top);
  SetDrawing(object, std::move(picture));
}

void TvdxIEMatrix::SetBandFlags(const TvdxView& view, TvdxIEMObject& object) const {
  if (view.Parent()) {
    if (FPageHeaderBand) object.InPageHeader = view.Parent() == FPageHeaderBand;
    if (FPageFooterBand) object.InPageFooter = view.Parent() == FPageFooterBand;
  }
}

void TvdxIEMatrix::AddGridObject(TvdxView* view, TvdxIEMObject object) {
  SetBandFlags(*view, object);
  const double right = object.Left + object.Width;
  const double bottom = object.Top + object.Height;
  MaxRight = std::max(MaxRight, right);
  MaxBottom = std::max(MaxBottom, bottom);
  LeftmostEdge = std::min(LeftmostEdge, object.Left);
  TopmostEdge = std::min(TopmostEdge, object.Top);
  AddEdge(FColumnEdges, object.Left);
  AddEdge(FColumnEdges, right);
  AddEdge(FRowEdges, object.Top);
  AddEdge(FRowEdges, bottom);
  FObjects.push_back(std::move(object));
}

bool TvdxIEMatrix::AddEdge(std::vector<TvdxIEMPos>& edges, double value) {
  // From the newest: a row's top is mostly the bottom of the row just added.
  const size_t window = std::min(edges.size(), kEdgeLookBack);
  const auto last = edges.rbegin() + std::ptrdiff_t(window);
  if (std::find(edges.rbegin(), last, value) != last) return false;
  edges.push_back(value);
  return true;
}

void TvdxIEMatrix::AddPage(int orientation, bool mirrorMargins, double width, double height,
                           double leftMargin, double topMargin, double rightMargin,
                           double bottomMargin, int pageIndex) {
  PageOffsetY = MaxBottom;
  TvdxIEMPaper paper{orientation, width,     height,       leftMargin,
                     rightMargin, topMargin, bottomMargin, false};
  if (mirrorMargins && (pageIndex + 1) % 2 == 0) {
    std::swap(paper.LeftMargin, paper.RightMargin);
    paper.MarginsSwapped = true;
  }
  // A page mostly takes one of the last papers met (mirrored pages alternate two).
  const size_t window = std::min(FPapers.size(), kPaperLookBack);
  auto found = std::find(FPapers.end() - std::ptrdiff_t(window), FPapers.end(), paper);
  if (found == FPapers.end()) found = FPapers.insert(FPapers.end(), paper);
  TPage& page = FPages.emplace_back();
  page.EndY = MaxBottom;
  page.Paper = std::int32_t(found - FPapers.begin());
  if (StreamPages) SpillPage();
}

// ---- the spill

namespace {

template <class T>
void Put(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class T>
T Take(const char*& at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  at += sizeof value;
  return value;
}

// An object's flags in the spill, by bit.
enum : std::uint16_t {
  kHoldsText = 1,
  kHoldsRTF = 2,
  kRightToLeft = 4,
  kHTMLTags = 8,
  kInPageHeader = 16,
  kInPageFooter = 32,
  kEndsInParagraph = 64,
  kHoldsDrawing = 128
};

}  // namespace

// The objects in the order fed, each its rectangle, style and flags, then its text's length and
// characters; a drawing stays in memory beside the spill.
void TvdxIEMatrix::SpillPage() {
  if (!FSpill) {
    if (SpillToFile)
      FSpill = std::make_unique<TTempFileStream>(NewTempFileNameIn(""));
    else
      FSpill = std::make_unique<TMemoryStream>();
  }
  TPage& page = FPages.back();
  page.Objects = std::int32_t(FObjects.size());
  page.FirstEdge = page.SecondEdge = std::numeric_limits<double>::infinity();
  std::string bytes;
  for (size_t i = 0; i < FObjects.size(); ++i) {
    const TvdxIEMObject& object = FObjects[i];
    for (const double edge : {object.Top, object.Top + object.Height}) {
      if (edge < page.FirstEdge) {
        page.SecondEdge = page.FirstEdge;
        page.FirstEdge = edge;
      } else if (edge != page.FirstEdge && edge < page.SecondEdge) {
        page.SecondEdge = edge;
      }
    }
    Put(bytes, object.Left);
    Put(bytes, object.Top);
    Put(bytes, object.Width);
    Put(bytes, object.Height);
    Put(bytes, object.StyleNo);
    const std::uint16_t flags =
        (object.HoldsText ? kHoldsText : 0) | (object.HoldsRTF ? kHoldsRTF : 0) |
        (object.RightToLeft ? kRightToLeft : 0) | (object.HTMLTags ? kHTMLTags : 0) |
        (object.InPageHeader ? kInPageHeader : 0) | (object.InPageFooter ? kInPageFooter : 0) |
        (object.EndsInParagraph ? kEndsInParagraph : 0) |
        (object.FHoldsDrawing ? kHoldsDrawing : 0);
    Put(bytes, flags);
    if (object.FHoldsDrawing) continue;
    const std::u16string_view text = object.Text();
    Put(bytes, std::uint32_t(text.size()));
    bytes.append(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(char16_t));
  }
  FSpill->WriteBuffer(bytes.data(), std::int64_t(bytes.size()));
  page.Bytes = std::int64_t(bytes.size());
  // The drawings were kept in the order of their objects.
  size_t drawing = 0;
  for (size_t i = 0; i < FObjects.size(); ++i) {
    if (!FObjects[i].FHoldsDrawing) continue;
    while (FDrawings[drawing].get() != FObjects[i].FContent.Drawing) ++drawing;
    FSpilledDrawings.push_back(std::move(FDrawings[drawing]));
  }
  FObjects.clear();
  FRowEdges.clear();
  FTextBlocks.clear();
  FTextFree = nullptr;
  FTextFreeLength = 0;
  FRecentTexts.clear();
  FDrawings.clear();
}

void TvdxIEMatrix::LoadPage() {
  const TPage& page = FPages[FNextPage++];
  std::string bytes(size_t(page.Bytes), '\0');
  FSpill->ReadBuffer(bytes.data(), page.Bytes);
  const char* at = bytes.data();
  for (std::int32_t i = 0; i < page.Objects; ++i) {
    TvdxIEMObject object;
    object.Left = Take<double>(at);
    object.Top = Take<double>(at);
    object.Width = Take<double>(at);
    object.Height = Take<double>(at);
    object.StyleNo = Take<std::int32_t>(at);
    const auto flags = Take<std::uint16_t>(at);
    object.HoldsText = flags & kHoldsText;
    object.HoldsRTF = flags & kHoldsRTF;
    object.RightToLeft = flags & kRightToLeft;
    object.HTMLTags = flags & kHTMLTags;
    object.InPageHeader = flags & kInPageHeader;
    object.InPageFooter = flags & kInPageFooter;
    object.EndsInParagraph = flags & kEndsInParagraph;
    if (flags & kHoldsDrawing && RepeatWalks) {
      // The drawing stays with the spill for the next walk.
      object.FHoldsDrawing = true;
      object.FContent.Drawing = FSpilledDrawings[FNextDrawing++].get();
    } else if (flags & kHoldsDrawing) {
      SetDrawing(object, std::move(FSpilledDrawings.front()));
      FSpilledDrawings.pop_front();
    } else {
      const auto length = Take<std::uint32_t>(at);
      std::u16string text(length, u'\0');
      std::memcpy(text.data(), at, length * sizeof(char16_t));
      at += length * sizeof(char16_t);
      SetText(object, text);
    }
    AddEdge(FRowEdges, object.Top);
    AddEdge(FRowEdges, object.Top + object.Height);
    FObjects.push_back(std::move(object));
  }
}

// ---- styles

int TvdxIEMatrix::StyleFromView(TvdxView* view) {
  const TKind kind = KindOf(view);
  if (kind == TKind::Rectangle) return -1;
  if (kind == TKind::Memo) {
    // Most memos look like one before them: the style is filled where it is kept between views
    // (every field of it, so nothing of the memo before stays) and copied only when it is new.
    FillMemoStyle(static_cast<TvdxCustomMemoView&>(*view), FMemoStyle);
    if (const int found = FindStyle(FMemoStyle); found >= 0) return found;
    auto style = std::make_unique<TvdxIEMStyle>();
    style->Assign(FMemoStyle);
    return AddStyle(std::move(style));
  }
  auto style = std::make_unique<TvdxIEMStyle>();
  if (kind == TKind::Line) {
    style->Color = view->Color;
    if (view->Width() == 0)
      style->FrameSides = {ftLeft};
    else if (view->Height() == 0)
      style->FrameSides = {ftTop};
    FillFrame(*view, *style);
    style->Font.SetName("Arial");
    style->Font.SetSize(1);
  } else {
    style->Font.Assign(*view->Font());
    if (DotMatrixFonts) style->Font.SetSize(9);
    style->Color = view->Color;
    FillFrame(*view, *style);
    // A diagonal line is drawn whole into its picture.
    if (!ClassCast<TvdxCustomLineView>(view)) style->FrameSides = view->Frame()->Typ;
  }
  return AddStyle(std::move(style));
}

void TvdxIEMatrix::FillMemoStyle(TvdxCustomMemoView& memo, TvdxIEMStyle& style) {
  const TvdxHighlight& highlight = *memo.Highlight();
  style.Font.Assign(highlight.Active ? *highlight.Font() : *memo.Font());
  style.Color = highlight.Active ? highlight.Color : memo.Color;
  if (DotMatrixFonts) style.Font.SetSize(9);
  style.SetDisplayFormat(*memo.DisplayFormat());
  style.HAlign = memo.HAlign;
  style.VAlign = memo.VAlign;
  style.LineSpacing = memo.LineSpacing;
  style.GapX = memo.GapX;
  style.GapY = memo.GapY;
  style.Charset =
      style.Font.Charset() == DEFAULT_CHARSET ? FontCharset(style.Font) : style.Font.Charset();
  style.CharSpacing = memo.CharSpacing;
  style.ParagraphGap = memo.ParagraphGap;
  style.WordBreak = memo.WordBreak;
  style.FrameSides = memo.Frame()->Typ;
  FillFrame(memo, style);
  style.Rotation = memo.Rotation();
  style.BrushStyle = memo.BrushStyle;
  style.WordWrap = memo.WordWrap;
}

void TvdxIEMatrix::FillFrame(const TvdxView& view, TvdxIEMStyle& style) {
  style.FrameLineWidth = float(view.Frame()->Width());
  style.FrameColor = view.Frame()->Color();
  style.FrameLineStyle = view.Frame()->Style();
}

namespace {

// Plain fields first and texts last: styles mostly differ in a plain field.
bool SameStyle(const TvdxIEMStyle& a, const TvdxIEMStyle& b) {
  return a.DisplayFormat.Kind == b.DisplayFormat.Kind && a.HAlign == b.HAlign &&
         a.VAlign == b.VAlign && a.Color == b.Color && a.Font.Color() == b.Font.Color() &&
         a.Font.Style() == b.Font.Style() && a.FrameSides == b.FrameSides &&
         a.FrameLineWidth == b.FrameLineWidth && a.FrameColor == b.FrameColor &&
         a.FrameLineStyle == b.FrameLineStyle && a.LineSpacing == b.LineSpacing &&
         a.GapX == b.GapX && a.GapY == b.GapY && a.ParagraphGap == b.ParagraphGap &&
         a.CharSpacing == b.CharSpacing && a.Charset == b.Charset && a.WordBreak == b.WordBreak &&
         a.Rotation == b.Rotation && a.WordWrap == b.WordWrap && a.BrushStyle == b.BrushStyle &&
         a.Font.Size() == b.Font.Size() && a.Font.Name() == b.Font.Name() &&
         a.DisplayFormat.DecimalSeparator == b.DisplayFormat.DecimalSeparator &&
         a.DisplayFormat.FormatStr == b.DisplayFormat.FormatStr;
}

}  // namespace

int TvdxIEMatrix::FindStyle(const TvdxIEMStyle& style) const {
  for (size_t i = 0; i < FStyles.size(); ++i)
    if (SameStyle(*FStyles[i], style)) return int(i);
  return -1;
}

int TvdxIEMatrix::AddStyle(std::unique_ptr<TvdxIEMStyle> style) {
  if (const int found = FindStyle(*style); found >= 0) return found;
  FStyles.push_back(std::move(style));
  return int(FStyles.size()) - 1;
}

int TvdxIEMatrix::StyleWithColor(const TvdxIEMStyle& source, TColor color) {
  auto style = std::make_unique<TvdxIEMStyle>();
  style->Assign(source);
  style->Color = color;
  return AddStyle(std::move(style));
}

int TvdxIEMatrix::StyleWithSides(const TvdxIEMStyle& source, TvdxFrameTypes sides) {
  auto style = std::make_unique<TvdxIEMStyle>();
  style->Assign(source);
  style->FrameSides = sides;
  return AddStyle(std::move(style));
}

int TvdxIEMatrix::FontCharset(const TFont& font) {
  if (FLastCharset >= 0 && font.Name() == FLastCharsetName) return FLastCharset;
  const int cached = FontCharsets.IndexOfName(font.Name());
  if (cached >= 0) {
    FLastCharsetName = font.Name();
    FLastCharset = StrToIntDef(FontCharsets.ValueFromIndex(cached), 0);
    return FLastCharset;
  }
  std::optional<TFontCharset> charset;
  try {
    charset = GetFontFace(font.Name(), font.Style(), font.Pitch())->WindowsCharset();
    if (!charset) charset = GetFontFace("Arial", font.Style())->WindowsCharset();
  } catch (const Exception&) {
    return 0;
  }
  if (!charset) return 0;
  FontCharsets.SetValues(font.Name(), IntToStr(*charset));
  return *charset;
}

// ---- reading

int TvdxIEMatrix::GetCell(int column, int row) const {
  if (column < 0 || column >= FColumnCount || row < 0 || row >= FRowCount) return -1;
  return FCells[size_t(column) + size_t(row) * size_t(FColumnCount)];
}

void TvdxIEMatrix::SetCell(int column, int row, int index) {
  if (column < 0 || column >= FColumnCount || row < 0 || row >= FRowCount) return;
  FCells[size_t(column) + size_t(row) * size_t(FColumnCount)] = index;
}

TvdxIEMObjectList TvdxIEMatrix::GetPlacement(int index) const {
  if (index < 0 || index >= ObjectCount()) throw std::out_of_range("grid placement");
  const size_t at = size_t(index);
  return {FObjects[at], at < FPlaces.size() ? FPlaces[at] : TvdxIEMCells()};
}

const TvdxIEMObject* TvdxIEMatrix::GetObject(int index) const {
  if (index < 0 || index >= ObjectCount()) return nullptr;
  return &FObjects[size_t(index)];
}

TvdxIEMObject* TvdxIEMatrix::GetObject(int index) {
  return const_cast<TvdxIEMObject*>(std::as_const(*this).GetObject(index));
}

const TvdxIEMObject* TvdxIEMatrix::GetObjectAt(int column, int row) const {
  return GetObject(GetCell(column, row));
}

TvdxIEMObject* TvdxIEMatrix::GetObjectAt(int column, int row) {
  return GetObject(GetCell(column, row));
}

TvdxFloatRect TvdxIEMatrix::GetObjectRect(const TvdxIEMObject& object) const {
  return {object.Left, object.Top, object.Left + object.Width, object.Top + object.Height};
}

const TvdxIEMatrix::TPage* TvdxIEMatrix::PageAt(int index) const {
  return index >= 0 && size_t(index) < FPages.size() ? &FPages[size_t(index)] : nullptr;
}

const TvdxIEMPaper* TvdxIEMatrix::PaperOf(int index) const {
  const TPage* page = PageAt(index);
  return page ? &FPapers[size_t(page->Paper)] : nullptr;
}

double TvdxIEMatrix::PaperField(int index, double TvdxIEMPaper::*field) const {
  const TvdxIEMPaper* paper = PaperOf(index);
  return paper ? paper->*field : 0;
}

double TvdxIEMatrix::PageEnd(int index) const {
  const TPage* page = PageAt(index);
  return page ? page->EndY : 0;
}
double TvdxIEMatrix::PageWidth(int index) const { return PaperField(index, &TvdxIEMPaper::Width); }
double TvdxIEMatrix::PageHeight(int index) const {
  return PaperField(index, &TvdxIEMPaper::Height);
}
double TvdxIEMatrix::PageLeftMargin(int index) const {
  return PaperField(index, &TvdxIEMPaper::LeftMargin);
}
double TvdxIEMatrix::PageTopMargin(int index) const {
  return PaperField(index, &TvdxIEMPaper::TopMargin);
}
double TvdxIEMatrix::PageRightMargin(int index) const {
  return PaperField(index, &TvdxIEMPaper::RightMargin);
}
double TvdxIEMatrix::PageBottomMargin(int index) const {
  return PaperField(index, &TvdxIEMPaper::BottomMargin);
}
int TvdxIEMatrix::PageOrientation(int index) const {
  const TvdxIEMPaper* paper = PaperOf(index);
  return paper ? paper->Orientation : 0;
}

}  // namespace report
