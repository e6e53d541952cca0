// The frame dialog without its window: the frame being edited, the current side chosen by the
// line selector, the actions its buttons and selectors take by tag, and the refresh that shows
// the result. The window in gui/ drops the colour and line-style selectors down.
#pragma once

#include <string>

#include "report/model/vdxClass_Views.h"

namespace report {

// The actions' tags: the side buttons 1 to 4, all 5, none 6, the width box 9, the shadow button
// 10 and its width box 12; the colour selector's pick 70, the line style's 80, the shadow
// colour's 110.
enum TvdxFrameEditTag : int {
  fetTop = 1,
  fetBottom = 2,
  fetLeft = 3,
  fetRight = 4,
  fetAll = 5,
  fetNone = 6,
  fetWidth = 9,
  fetShadow = 10,
  fetShadowWidth = 12,
  fetColorPicked = 70,
  fetStylePicked = 80,
  fetShadowColorPicked = 110,
};

// What an action carries: a button's state, a picked colour or style, a width box's text.
struct TvdxFrameEditValue {
  bool Down = false;
  TColor Color = clBlack;
  TvdxFrameStyle Style = fsSolid;
  std::string Text;
};

class TvdxFrameEditorModel {
public:
  // The caller copies its frame in before Show and out after OK.
  TvdxFrame Frame;
  // The line selector: 0 all sides, 1 left, 2 right, 3 top, 4 bottom.
  int LineIndex = 1;

  bool TopDown = false;
  bool BottomDown = false;
  bool LeftDown = false;
  bool RightDown = false;
  bool ShadowDown = false;
  std::string WidthText;
  std::string ShadowWidthText;

  // The side the width, colour and style act on.
  TvdxFrameLine& CurrentLine() const;
  // The buttons and boxes from the frame; on all sides, the left side's look goes to all four.
  void Refresh();
  // The action of tag, then the refresh. A width that is no number raises EConvertError and
  // the frame keeps its width.
  void Act(int tag, const TvdxFrameEditValue& value = {});
};

}  // namespace report
