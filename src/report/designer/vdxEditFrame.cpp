// The frame dialog's actions. The boxes show widths as plain decimals with "." whatever the
// locale, as they read both separators.
#include "report/designer/vdxEditFrame.h"

#include "report/designer/vdxDesgnSettings.h"
#include "report/model/vdxUtils.h"

namespace report {

namespace {

std::string WidthText(double value) {
  std::string text = FloatToStrShort(value);
  for (char& c : text)
    if (c == ',') c = '.';
  return text;
}

void SetSide(TvdxFrameTypes& typ, TvdxFrameType side, bool down) {
  if (down)
    typ.Include(side);
  else
    typ.Exclude(side);
}

}  // namespace

TvdxFrameLine& TvdxFrameEditorModel::CurrentLine() const {
  switch (LineIndex) {
    case 2:
      return *Frame.RightLine();
    case 3:
      return *Frame.TopLine();
    case 4:
      return *Frame.BottomLine();
    default:
      return *Frame.LeftLine();
  }
}

void TvdxFrameEditorModel::Refresh() {
  TopDown = Frame.Typ.Contains(ftTop);
  BottomDown = Frame.Typ.Contains(ftBottom);
  LeftDown = Frame.Typ.Contains(ftLeft);
  RightDown = Frame.Typ.Contains(ftRight);
  ShadowDown = Frame.DropShadow;
  WidthText = report::WidthText(CurrentLine().Width);
  ShadowWidthText = report::WidthText(Frame.ShadowWidth);
  if (LineIndex == 0) {
    const TvdxFrameLine& left = *Frame.LeftLine();
    const TvdxFrameStyle style = left.Style;
    const TColor color = left.Color;
    const double width = left.Width;
    Frame.SetStyle(style);
    Frame.SetColor(color);
    Frame.SetWidth(width);
  }
}

void TvdxFrameEditorModel::Act(int tag, const TvdxFrameEditValue& value) {
  switch (tag) {
    case fetTop:
      SetSide(Frame.Typ, ftTop, value.Down);
      break;
    case fetBottom:
      SetSide(Frame.Typ, ftBottom, value.Down);
      break;
    case fetLeft:
      SetSide(Frame.Typ, ftLeft, value.Down);
      break;
    case fetRight:
      SetSide(Frame.Typ, ftRight, value.Down);
      break;
    case fetAll:
      Frame.Typ = TvdxFrameTypes{ftLeft, ftRight, ftTop, ftBottom};
      break;
    case fetNone:
      Frame.Typ = TvdxFrameTypes{};
      break;
    case fetWidth:
      CurrentLine().Width = ReadTypedNumber(value.Text);
      break;
    case fetShadow:
      Frame.DropShadow = value.Down;
      break;
    case fetShadowWidth:
      Frame.ShadowWidth = ReadTypedNumber(value.Text);
      break;
    case fetColorPicked:
      CurrentLine().Color = value.Color;
      break;
    case fetStylePicked:
      CurrentLine().Style = value.Style;
      break;
    case fetShadowColorPicked:
      Frame.ShadowColor = value.Color;
      break;
    default:
      break;
  }
  Refresh();
}

}  // namespace report
