#include "report/designer/vdxDesgnFormat.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/graphics/GraphicsObjects.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/ClassInfo.h"
#include "report/designer/vdxDesgnSettings.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"

namespace report {

TSampleFormat::TSampleFormat() : FSample(std::make_unique<TvdxMemoView>(nullptr)) {}

TSampleFormat::~TSampleFormat() = default;

void TSampleFormat::TakeDefaults(const TFont& font, bool rtlReading, bool parentFont) {
  FSample->SetFont(&font);
  FSample->RTLReading = rtlReading;
  FSample->SetParentFont(parentFont);
}

void TSampleFormat::ApplyTo(TvdxCustomMemoView& view) const {
  view.Color = FSample->Color;
  if (!ClassCast<TvdxDMPMemoView>(&view)) view.SetFont(FSample->Font());
  view.SetFrame(FSample->Frame());
  view.HAlign = FSample->HAlign;
  view.VAlign = FSample->VAlign;
  view.RTLReading = FSample->RTLReading;
  view.SetParentFont(FSample->ParentFont());
}

void TSampleFormat::TakeFrom(TvdxCustomMemoView& view) {
  const bool dotMatrix = ClassCast<TvdxDMPMemoView>(&view) != nullptr;
  FSample->Color = view.Color;
  if (!dotMatrix) FSample->SetFont(view.Font());
  FSample->SetFrame(view.Frame());
  FSample->HAlign = view.HAlign;
  FSample->VAlign = view.VAlign;
  FSample->RTLReading = view.RTLReading;
  // A dot-matrix memo gave the sample no font, so the sample's ParentFont says nothing about it:
  // written back, it would hand the memo its page's styles again and undo the change just made.
  if (!dotMatrix) view.SetParentFont(FSample->ParentFont());
}

TvdxFrame* FormatFrameOf(TvdxComponent* object) {
  if (auto* view = ClassCast<TvdxView>(object)) return view->Frame();
  if (auto* page = ClassCast<TvdxReportPage>(object)) return page->Frame();
  return nullptr;
}

bool Publishes(const TvdxComponent* object, std::string_view property) {
  return object && GetPropInfo(object, property) != nullptr;
}

namespace {

bool IsDMPPage(const TvdxComponent* object) { return ClassCast<TvdxDMPPage>(object) != nullptr; }

void ChangeFont(TvdxComponent& object, const std::function<void(TFont&)>& change) {
  TFont font;
  font.Assign(*object.Font());
  change(font);
  object.SetFont(&font);
}

// element put into set or taken out of it.
template <class Set, class Element>
void Switch(Set& set, Element element, bool in) {
  if (in)
    set.Include(element);
  else
    set.Exclude(element);
}

void SetFontStyle(TFont& font, TFontStyle style, bool down) {
  TFontStyles styles = font.Style();
  Switch(styles, style, down);
  font.SetStyle(styles);
}

// A checked dot-matrix item removes its flag, an unchecked one adds it.
template <class T>
void ToggleDMPStyle(T& object, TvdxDMPFontStyle style, bool checked) {
  TvdxDMPFontStyles styles = object.FontStyle();
  Switch(styles, style, !checked);
  object.SetFontStyle(styles);
}

double ToGrid(double value, double step) { return std::round(value / step) * step; }

// The font's controls, on any object with a published font.
void ApplyFontTag(TvdxComponent& object, int tag, const TvdxFormatValue& value) {
  if (!Publishes(&object, "Font")) return;
  if (tag == fmtFont) {
    if (value.Font) object.SetFont(value.Font);
    return;
  }
  ChangeFont(object, [&](TFont& f) {
    if (tag == fmtFontName)
      f.SetName(value.Text);
    else if (tag == fmtFontSize)
      f.SetSize(value.FontSize);
    else if (tag == fmtFontColor)
      f.SetColor(value.Color);
    else
      SetFontStyle(f,
                   tag == fmtBold     ? fsBold
                   : tag == fmtItalic ? fsItalic
                                      : fsUnderline,
                   value.Down);
  });
}

void ApplyMemoTag(TvdxCustomMemoView& memo, int tag, const TvdxFormatValue& value) {
  constexpr TvdxHAlign horizontal[] = {haLeft, haCenter, haRight, haBlock};
  constexpr TvdxVAlign vertical[] = {vaTop, vaCenter, vaBottom};
  if (tag >= fmtAlignLeft && tag <= fmtAlignBlock)
    memo.HAlign = horizontal[tag - fmtAlignLeft];
  else if (tag >= fmtAlignTop && tag <= fmtAlignBottom)
    memo.VAlign = vertical[tag - fmtAlignTop];
  else if (tag == fmtRotation)
    memo.SetRotation(value.Rotation);
  else if (tag == fmtStyle)
    memo.SetStyle(value.Text);
}

void ApplyFrameTag(TvdxFrame& frame, int tag, const TvdxFormatValue& value) {
  constexpr TvdxFrameType lines[] = {ftTop, ftBottom, ftLeft, ftRight};
  if (tag >= fmtFrameTop && tag <= fmtFrameRight)
    Switch(frame.Typ, lines[tag - fmtFrameTop], value.Down);
  else if (tag == fmtFrameAll)
    frame.Typ = {ftLeft, ftRight, ftTop, ftBottom};
  else if (tag == fmtFrameNone)
    frame.Typ = {};
  else if (tag == fmtShadow)
    frame.DropShadow = value.Down;
  else if (tag == fmtFrameColor)
    frame.SetColor(value.Color);
  else if (tag == fmtFrameStyle)
    frame.SetStyle(value.FrameStyle);
  else if (tag == fmtFrameWidth)
    frame.SetWidth(value.FrameWidth);
}

void FitToGrid(TvdxComponent& object, double gridX, double gridY) {
  if (ClassCast<TvdxPage>(&object)) return;
  const double width = ToGrid(object.Width(), gridX);
  const double height = ToGrid(object.Height(), gridY);
  object.SetBounds(ToGrid(object.Left(), gridX), ToGrid(object.Top(), gridY),
                   width == 0 ? gridX : width, height == 0 ? gridY : height);
}

void ApplyDMPTag(TvdxComponent& object, int tag, bool checked) {
  const auto style = TvdxDMPFontStyle(tag - fmtDMPFirst);
  if (auto* memo = ClassCast<TvdxDMPMemoView>(&object))
    ToggleDMPStyle(*memo, style, checked);
  else if (auto* line = ClassCast<TvdxDMPLineView>(&object))
    ToggleDMPStyle(*line, style, checked);
  else if (auto* page = ClassCast<TvdxDMPPage>(&object))
    ToggleDMPStyle(*page, style, checked);
}

void ApplyToObject(TvdxComponent& object, int tag, const TvdxFormatValue& value) {
  if ((tag >= fmtFontName && tag <= fmtFontColor) || tag == fmtFont) {
    ApplyFontTag(object, tag, value);
  } else if (tag == fmtFillColor) {
    if (const TPropInfo* color = GetPropInfo(&object, "Color"); color && color->Kind() != tkClass)
      SetOrdProp(&object, color, value.Color);
  } else if (tag == fmtFitToGrid) {
    FitToGrid(object, value.GridX, value.GridY);
  } else if (tag >= fmtDMPFirst && tag <= fmtDMPLast) {
    ApplyDMPTag(object, tag, value.Down);
  } else if (TvdxFrame* frame = FormatFrameOf(&object);
             frame && ((tag >= fmtFrameTop && tag <= fmtFrameWidth) || tag == fmtShadow)) {
    ApplyFrameTag(*frame, tag, value);
  } else if (auto* memo = ClassCast<TvdxCustomMemoView>(&object)) {
    ApplyMemoTag(*memo, tag, value);
  }
}

}  // namespace

int ApplyFormat(std::span<TvdxComponent* const> selection, int tag, const TvdxFormatValue& value,
                TSampleFormat& sample) {
  if (tag == fmtHighlight) return 0;
  int processed = 0;
  for (TvdxComponent* object : selection) {
    if (!object || object->Restrictions.Contains(rfDontModify)) continue;
    ApplyToObject(*object, tag, value);
    if (auto* memo = ClassCast<TvdxCustomMemoView>(object)) {
      if (FormatClearsStyle(tag)) memo->SetStyle("");
      sample.TakeFrom(*memo);
    }
    ++processed;
  }
  return processed;
}

bool FormatClearsStyle(int tag) {
  return (tag >= fmtFontName && tag <= fmtFontColor) ||
         (tag >= fmtFrameTop && tag <= fmtFrameWidth) || tag == fmtShadow;
}

bool FormatRefreshesControls(int tag) {
  return tag == fmtFrameAll || tag == fmtFrameNone || (tag >= fmtDMPFirst && tag <= fmtFont);
}

std::optional<int> ReadFontSize(std::string_view text) {
  int32_t size = 0;
  if (!TryStrToInt(Trim(text), size) || size <= 0) return std::nullopt;
  return size;
}

std::optional<double> ReadFrameWidth(std::string_view text) {
  try {
    const double width = ReadTypedNumber(text);
    if (width >= 0) return width;
  } catch (const EConvertError&) {
    // A text that is no number is no width: the caller keeps the old one.
  }
  return std::nullopt;
}

std::vector<std::string> FrameWidthChoices() {
  std::vector<std::string> choices;
  for (double width : {0.1, 0.5, 1.0, 1.5, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0})
    choices.push_back(FloatToStr(width));
  return choices;
}

namespace {

// What the controls show for the one selected object.
void ShowObject(TvdxFormatControls& c, TvdxComponent& object) {
  c.FontName = object.Font()->Name();
  c.FontSize = IntToStr(object.Font()->Size());
  const TFontStyles styles = object.Font()->Style();
  c.Bold = styles.Contains(fsBold);
  c.Italic = styles.Contains(fsItalic);
  c.Underline = styles.Contains(fsUnderline);
  if (auto* memo = ClassCast<TvdxCustomMemoView>(&object)) {
    constexpr int horizontal[] = {fmtAlignLeft, fmtAlignRight, fmtAlignCenter, fmtAlignBlock};
    constexpr int vertical[] = {fmtAlignTop, fmtAlignBottom, fmtAlignMiddle};
    c.HAlignTag = horizontal[int(memo->HAlign)];
    c.VAlignTag = vertical[int(memo->VAlign)];
    if (!ClassCast<TvdxDMPMemoView>(memo)) c.Style = memo->Style();
  }
  c.FrameWidths = FrameWidthChoices();
  if (const TvdxFrame* frame = FormatFrameOf(&object)) {
    c.FrameTop = frame->Typ.Contains(ftTop);
    c.FrameBottom = frame->Typ.Contains(ftBottom);
    c.FrameLeft = frame->Typ.Contains(ftLeft);
    c.FrameRight = frame->Typ.Contains(ftRight);
    c.Shadow = frame->DropShadow;
    c.FrameWidth = FloatToStr(frame->Width());
  }
  if (auto* memo = ClassCast<TvdxDMPMemoView>(&object))
    c.DMPStyles = memo->FontStyle();
  else if (auto* line = ClassCast<TvdxDMPLineView>(&object))
    c.DMPStyles = line->FontStyle();
  else if (auto* page = ClassCast<TvdxDMPPage>(&object))
    c.DMPStyles = page->FontStyle();
}

// first is the first selected object (null for none); a disabled toggle button is released.
void Enable(TvdxFormatControls& c, const TvdxComponent* first, size_t count, const TvdxPage* page) {
  const bool many = count > 1;
  const bool notDMP = !ClassCast<TvdxDMPPage>(page);
  const bool onPage = page != nullptr;
  const bool fontOfFirst = Publishes(first, "Font") && !IsDMPPage(first) && onPage;
  const bool dmpObject = ClassCast<TvdxDMPMemoView>(first) || ClassCast<TvdxDMPLineView>(first) ||
                         ClassCast<TvdxDMPCommand>(first) || IsDMPPage(first);
  const bool memoOnPage = ClassCast<TvdxCustomMemoView>(first) && onPage;
  const bool framed = Publishes(first, "Frame");
  c.FontEnabled = (fontOfFirst || many) && notDMP;
  c.FontButtonEnabled = fontOfFirst || dmpObject || many;
  c.AlignEnabled = memoOnPage || many;
  c.StyleEnabled = (memoOnPage || many) && notDMP;
  c.FrameLinesEnabled = (framed && !ClassCast<TvdxCustomLineView>(first) &&
                         !ClassCast<TvdxShapeView>(first) && !IsDMPPage(first) && onPage) ||
                        many;
  c.FrameLookEnabled = ((framed && !IsDMPPage(first) && onPage) || many) && notDMP;
  c.FillEnabled = Publishes(first, "Color") && !IsDMPPage(first) && onPage && notDMP;
  if (!c.FontEnabled) c.Bold = c.Italic = c.Underline = false;
  if (!c.AlignEnabled) c.HAlignTag = c.VAlignTag = 0;
  if (!c.FrameLinesEnabled)
    c.FrameTop = c.FrameBottom = c.FrameLeft = c.FrameRight = c.Shadow = false;
}

}  // namespace

TvdxFormatControls FormatControlsFor(std::span<TvdxComponent* const> selection,
                                     const TvdxPage* page, bool dotMatrixReport) {
  TvdxFormatControls c;
  TvdxComponent* first = selection.empty() ? nullptr : selection.front();
  if (selection.size() == 1 && first) ShowObject(c, *first);
  Enable(c, first, selection.size(), page);
  c.FontButtonDropsDMP = dotMatrixReport;
  return c;
}

namespace {

// The selected objects that have a place on a page, in selection order.
std::vector<TvdxComponent*> Placed(std::span<TvdxComponent* const> selection) {
  std::vector<TvdxComponent*> placed;
  for (TvdxComponent* object : selection)
    if (object && !ClassCast<TvdxPage>(object)) placed.push_back(object);
  return placed;
}

// Sorted by position rounded to whole pixels, as numbers: a text key would put -50 before -100
// and 12000 before 9000. Equal positions keep the selection order.
void Space(std::vector<TvdxComponent*>& objects, bool horizontal) {
  const auto position = [horizontal](const TvdxComponent* o) {
    return horizontal ? o->Left() : o->Top();
  };
  std::stable_sort(objects.begin(), objects.end(), [&](const auto* a, const auto* b) {
    return std::lround(position(a)) < std::lround(position(b));
  });
  const double step =
      (position(objects.back()) - position(objects.front())) / double(objects.size() - 1);
  for (size_t i = 1; i + 1 < objects.size(); ++i) {
    TvdxComponent* object = objects[i];
    if (object->Restrictions.Contains(rfDontMove)) continue;
    const double place = position(objects[i - 1]) + step;
    if (horizontal)
      object->SetLeft(place);
    else
      object->SetTop(place);
  }
}

}  // namespace

bool AlignSelection(std::span<TvdxComponent* const> selection, TvdxAlignCommand command,
                    double areaWidth, double areaHeight) {
  std::vector<TvdxComponent*> objects = Placed(selection);
  if (command == acCenterHorz || command == acCenterVert) {
    if (objects.empty()) return false;
    for (TvdxComponent* object : objects) {
      if (!ClassCast<TvdxView>(object) || object->Restrictions.Contains(rfDontMove)) continue;
      auto* band = ClassCast<TvdxBand>(object->Parent());
      if (command == acCenterHorz)
        object->SetLeft(((band ? band->Width() : areaWidth) - object->Width()) / 2);
      else
        object->SetTop(((band ? band->Height() : areaHeight) - object->Height()) / 2);
    }
    return true;
  }
  if (objects.size() < 2) return false;
  if (command == acSpaceHorz || command == acSpaceVert) {
    if (objects.size() < 3) return false;
    Space(objects, command == acSpaceHorz);
    return true;
  }
  const TvdxComponent& f = *objects.front();
  const bool sizes = command == acSameWidth || command == acSameHeight;
  for (TvdxComponent* object : objects) {
    if (object->Restrictions.Contains(sizes ? rfDontSize : rfDontMove)) continue;
    TvdxComponent& o = *object;
    switch (command) {
      case acAlignLefts:
        o.SetLeft(f.Left());
        break;
      case acAlignRights:
        o.SetLeft(f.Left() + f.Width() - o.Width());
        break;
      case acAlignHorzCenters:
        o.SetLeft(f.Width() / 2 + f.Left() - o.Width() / 2);
        break;
      // Tops meet on the page: an object in another band moves by the difference of the
      // absolute tops.
      case acAlignTops:
        o.SetTop(f.AbsTop() - o.AbsTop() + o.Top());
        break;
      case acAlignBottoms:
        o.SetTop(f.AbsTop() + f.Height() - o.Height() - o.AbsTop() + o.Top());
        break;
      case acAlignVertCenters:
        o.SetTop(f.Height() / 2 + f.Top() - o.Height() / 2);
        break;
      case acSameWidth:
        o.SetWidth(f.Width());
        break;
      case acSameHeight:
        o.SetHeight(f.Height());
        break;
      default:
        break;
    }
  }
  return true;
}

}  // namespace report
