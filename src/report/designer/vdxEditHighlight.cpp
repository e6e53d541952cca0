// The highlight dialog's fill and apply steps.
#include "report/designer/vdxEditHighlight.h"

#include "platform/graphics/GraphicsObjects.h"
#include "report/model/vdxClass_Views.h"

namespace report {

void TvdxHighlightEditorModel::Show(const TvdxHighlight& highlight) {
  Condition = highlight.Condition;
  const TFontStyles style = highlight.Font()->Style();
  Bold = style.Contains(fsBold);
  Italic = style.Contains(fsItalic);
  Underline = style.Contains(fsUnderline);
  FontColor = highlight.Font()->Color();
  BackColor = highlight.Color;
  SetTransparent(BackColor == clTransparent);
}

void TvdxHighlightEditorModel::SetTransparent(bool value) {
  Transparent = value;
  if (value) BackColor = clTransparent;
}

void TvdxHighlightEditorModel::HideOk(TvdxHighlight& highlight, const TFont& memoFont) const {
  highlight.Condition = Condition;
  highlight.SetFont(&memoFont);
  TFontStyles style;
  if (Bold) style.Include(fsBold);
  if (Italic) style.Include(fsItalic);
  if (Underline) style.Include(fsUnderline);
  highlight.Font()->SetStyle(style);
  highlight.Font()->SetColor(FontColor);
  highlight.Color = BackColor;
}

}  // namespace report
