// The highlight dialog without its window: the working colours and style boxes taken from a
// memo's highlight and written back on OK. The window in gui/ paints the colour buttons and
// opens the colour dialog through the UI service.
#pragma once

#include <string>

#include "platform/graphics/Colors.h"

class TFont;

namespace report {

class TvdxHighlight;

class TvdxHighlightEditorModel {
public:
  std::string Condition;
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  TColor FontColor = clBlack;
  TColor BackColor = clTransparent;
  bool Transparent = true;

  void Show(const TvdxHighlight& highlight);
  // Checking transparent makes the working background transparent; the background colour
  // button is enabled only while it is off.
  void SetTransparent(bool value);
  // The highlight's font becomes a copy of the memo's font with the chosen style and colour;
  // condition and background from the fields.
  void HideOk(TvdxHighlight& highlight, const TFont& memoFont) const;
};

}  // namespace report
