// Shaping with HarfBuzz in place of the platform's script engine: one run, one direction,
// script and language guessed from the text; splitting mixed-direction text is the caller's
// business. Kerning is off so that every glyph keeps its own advance wherever it occurs: the
// PDF writers record one width per glyph, and it must agree with the measured text.
#include <climits>

#include "platform/graphics/FontFaceImpl.h"
#include "platform/rtl/Exceptions.h"

namespace fontshaping_detail {

hb_font_t* ShaperFont(const TFontFace::TImpl& impl) {
  std::call_once(impl.ShaperOnce, [&impl] {
    hb_blob_t* blob =
        hb_blob_create(reinterpret_cast<const char*>(impl.FileData.data()),
                       unsigned(impl.FileData.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    hb_face_t* face = hb_face_create(blob, unsigned(impl.FaceIndex));
    hb_blob_destroy(blob);
    hb_font_t* font = hb_font_create(face);
    hb_face_destroy(face);
    hb_font_set_scale(font, impl.UnitsPerEm, impl.UnitsPerEm);
    hb_font_make_immutable(font);
    impl.Shaper = font;
  });
  return impl.Shaper;
}

struct TBufferOwner {
  hb_buffer_t* Buffer = hb_buffer_create();
  ~TBufferOwner() { hb_buffer_destroy(Buffer); }
};

}  // namespace fontshaping_detail

std::vector<TShapedGlyph> TScaledFont::Shape(std::u16string_view text, bool rightToLeft) const {
  std::vector<TShapedGlyph> glyphs;
  if (text.empty()) return glyphs;
  if (text.size() > size_t(INT_MAX / 4)) throw EOutOfResources(rtltext::OutOfResources);
  fontshaping_detail::TBufferOwner owner;
  hb_buffer_t* buffer = owner.Buffer;
  hb_buffer_add_utf16(buffer, reinterpret_cast<const std::uint16_t*>(text.data()), int(text.size()),
                      0, int(text.size()));
  hb_buffer_set_direction(buffer, rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
  hb_buffer_guess_segment_properties(buffer);
  hb_feature_t noKerning{HB_TAG('k', 'e', 'r', 'n'), 0, HB_FEATURE_GLOBAL_START,
                         HB_FEATURE_GLOBAL_END};
  hb_shape(fontshaping_detail::ShaperFont(FFace->Impl()), buffer, &noKerning, 1);
  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  glyphs.reserve(count);
  for (unsigned i = 0; i < count; ++i)
    glyphs.push_back(TShapedGlyph{std::uint16_t(infos[i].codepoint), Scale(positions[i].x_advance),
                                  Scale(positions[i].x_offset), Scale(positions[i].y_offset),
                                  int(infos[i].cluster)});
  return glyphs;
}
