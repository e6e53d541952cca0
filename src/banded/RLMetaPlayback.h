// Playing a page surface back onto a canvas: the meta tool records turned into the platform's
// pen, brush and font, the canvas helpers the preview and the print filter share (clipping,
// text placement, stretched pictures, patterned thick lines) and PaintTo, which draws a whole
// page scaled into a rectangle. Everything goes through TCanvas; no device is named here.
#pragma once

#include <cstdint>
#include <string_view>

#include "banded/RLMetaFile.h"

class TCanvas;

namespace banded {

// The platform's tools from the meta records. Codes outside the tables give copy mode, solid
// pens and brushes and the default pitch.
void MetaToPen(const TRLMetaPen& metaPen, TPen& pen);
void MetaToBrush(const TRLMetaBrush& metaBrush, TBrush& brush);
// fontName is the text object's name from the surface's Fonts. The size in points becomes
// round(size x scale x the meta resolution / font's resolution) and is set last, so it wins
// over the height; a resolution of 0 counts as 96.
void MetaToFont(const TRLMetaFont& metaFont, std::string_view fontName, TFont& font, double scale);
// A pen of width 2 or more becomes max(1, trunc(width x scale)) wide; thinner pens stay.
void ScalePenWidth(TPen& pen, double scale);

// Removes the canvas's clipping, then clips to rect unless rect has no width or no height.
void CanvasSetClip(TCanvas& canvas, const TRect& rect);
void CanvasResetClip(TCanvas& canvas);
// Draws an image object's data stretched into rect; nothing for data without a picture. With
// parity the width is cut to a whole number of picture widths plus one pixel. Damaged
// picture bytes raise the picture readers' errors.
void CanvasStretchImage(TCanvas& canvas, const TRect& rect, std::string_view data, bool parity);
// Draws one text object's line in the canvas font: placed by the meta alignment and layout
// codes (origin (x, y) for left and top), widened to the rectangle's right edge for justify,
// and clipped to rect unless textFlags holds the auto-size flag.
void CanvasTextOut(TCanvas& canvas, const TRect& rect, int x, uint16_t textFlags, uint8_t layout,
                   uint8_t alignment, std::string_view text, int y);
// A line from the pen position to (x, y). Pens wider than one pixel with a dash or dot style
// are drawn as solid pieces of the pattern (in units of 4 x the pen width) so that thick
// patterned lines look as they do on every device; the gaps show the brush unless it is
// clear.
void CanvasLineTo(TCanvas& canvas, int x, int y);

// Draws every object of surface scaled from its Width x Height pixels onto rect of canvas and
// clipped to rect; the canvas is left unclipped afterwards, also when an error escapes. The
// canvas's tools are left as the last object set them. Without joinJustifiedRuns each word of
// a justified line is drawn where it was stored, as the printer draws it.
void PaintTo(const TRLGraphicSurface& surface, TCanvas& canvas, const TRect& rect,
             bool joinJustifiedRuns = true);

}  // namespace banded
