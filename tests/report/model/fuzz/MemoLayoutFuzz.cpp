// Feeds arbitrary memo text to the text layout: the first eight bytes choose the rectangle, the
// rotation and the options, the rest is UTF-16LE text split into lines. Tags are parsed, the
// text wrapped, cut at the rectangle's height, listed wrapped and drawn on a recording canvas.
// Bad markup must stay text; a crash, a hang, a sanitizer report or an exception is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/graphics/RecordingCanvas.h"
#include "report/model/vdxGraphicUtils.h"
#include "report/model/vdxUnicodeUtils.h"

using namespace report;

// The tests' font set, as the test programs measure with it (the system's configuration leaks a
// little memory in fontconfig, which the leak checker would report as a finding).
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("FONTCONFIG_FILE", QUELVIMO_TEST_DATA "/fonts/fonts.conf", 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 8) return 0;
  const int width = data[0] | (data[1] & 0x0F) << 8;
  const int height = data[2] | (data[3] & 0x0F) << 8;
  const int rotation = int16_t(data[4] | data[5] << 8);
  const uint8_t flags = data[6];
  const int fontSize = 1 + data[7] % 72;
  std::u16string text;
  for (size_t i = 8; i + 1 < size; i += 2) text += char16_t(data[i] | data[i + 1] << 8);

  TFont font;
  font.SetName(flags & 0x80 ? "Courier New" : "Arial");
  font.SetSize(fontSize);
  TWideStrings lines;
  lines.SetText(text);

  TvdxDrawText layout;
  layout.UseFont(font);
  layout.SetLayoutOptions(flags & 1, flags & 2, flags & 4, flags & 8, flags & 16, flags & 32,
                          rotation);
  const TRect rect{0, 0, width, height};
  layout.SetScaleAndRects(1 + (flags & 64), 1, 1, rect, rect);
  layout.SetSpacings(data[7] & 3, (data[7] >> 2) & 3, int((data[7] >> 4) & 7) - 3);
  layout.LayoutText(lines);
  layout.GetTextHeight();
  layout.GetSpareHeight();
  layout.GetWrappedText();

  TRecordingCanvas canvas(flags & 64 ? 300 : 96);
  layout.Render(canvas, TvdxHAlign(flags % 4), TvdxVAlign((flags >> 2) % 3));
  layout.LayoutText(lines);
  layout.GetTextWidth();
  bool paraBreak = false;
  const std::u16string rest = layout.CutOverflow(paraBreak);
  layout.GetFittingText();
  layout.StripTags(rest);

  TvdxHTMLTagsList tags;
  tags.ResetToDefaults(clBlack, fontSize, {});
  std::u16string parsed = text;
  tags.ParseLine(parsed);
  return 0;
}
