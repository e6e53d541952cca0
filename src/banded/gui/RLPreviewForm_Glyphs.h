// The toolbar pictures of the preview window, drawn in code at 16 x 16 pixels on a transparent
// background. Only the preview window's .cpp files include this header (it pulls in Qt).
#pragma once

#include <QIcon>

namespace banded {

enum class TRLPreviewGlyph {
  Save,
  PrinterSetup,
  Search,
  First,
  Prior,
  Next,
  Last,
  ZoomOut,
  ZoomIn,
  DivideScreen,
  PageSetup,
  Edit,
  About
};

// The picture of glyph, made anew on each call.
QIcon RLPreviewGlyph(TRLPreviewGlyph glyph);

}  // namespace banded
