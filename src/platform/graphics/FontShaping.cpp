// Shaping with HarfBuzz in place of the platform's script engine: Shape takes one run in one
// direction, script and language guessed from the text; ShapeText splits a line into runs of
// one direction with ICU's bidirectional algorithm first. Subsetting with HarfBuzz's subsetter
// for the fonts PDF writers embed. Kerning is off so that every glyph keeps its own advance
// wherever it occurs: the PDF writers record one width per glyph, and it must agree with the
// measured text.
#include <hb-subset.h>
#include <unicode/ubidi.h>

#include <climits>
#include <memory>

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

// One buffer per thread, emptied for each run: shaping many short lines would otherwise spend a
// good part of its time making and freeing buffers.
struct TBufferOwner {
  hb_buffer_t* Buffer = hb_buffer_create();
  ~TBufferOwner() { hb_buffer_destroy(Buffer); }
};

hb_buffer_t* ThreadBuffer() {
  thread_local TBufferOwner owner;
  hb_buffer_clear_contents(owner.Buffer);
  return owner.Buffer;
}

// Every character below the Hebrew block is left-to-right or neutral, so such a line in a
// left-to-right paragraph is one left-to-right run.
bool SingleLeftToRightRun(std::u16string_view text) {
  for (const char16_t ch : text)
    if (ch >= 0x0590) return false;
  return true;
}

}  // namespace fontshaping_detail

std::vector<TShapedGlyph> TScaledFont::Shape(std::u16string_view text, bool rightToLeft) const {
  std::vector<TShapedGlyph> glyphs;
  if (text.empty()) return glyphs;
  if (text.size() > size_t(INT_MAX / 4)) throw EOutOfResources(rtltext::OutOfResources);
  hb_buffer_t* buffer = fontshaping_detail::ThreadBuffer();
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

namespace fontshaping_detail {

struct TBidiOwner {
  UBiDi* Bidi = nullptr;
  ~TBidiOwner() {
    if (Bidi) ubidi_close(Bidi);
  }
};

}  // namespace fontshaping_detail

std::vector<TShapedGlyph> TScaledFont::ShapeText(std::u16string_view text, bool rightToLeft) const {
  if (text.size() > size_t(INT_MAX / 4)) throw EOutOfResources(rtltext::OutOfResources);
  if (!rightToLeft && fontshaping_detail::SingleLeftToRightRun(text)) return Shape(text);
  fontshaping_detail::TBidiOwner owner;
  UErrorCode status = U_ZERO_ERROR;
  owner.Bidi = ubidi_openSized(int32_t(text.size()), 0, &status);
  if (U_SUCCESS(status))
    ubidi_setPara(owner.Bidi, reinterpret_cast<const UChar*>(text.data()), int32_t(text.size()),
                  rightToLeft ? UBIDI_RTL : UBIDI_LTR, nullptr, &status);
  const int32_t runs = U_SUCCESS(status) ? ubidi_countRuns(owner.Bidi, &status) : 0;
  // Text the algorithm refuses is shaped as one run in the paragraph's direction.
  if (U_FAILURE(status)) return Shape(text, rightToLeft);
  std::vector<TShapedGlyph> glyphs;
  glyphs.reserve(text.size());
  for (int32_t run = 0; run < runs; ++run) {
    int32_t start = 0;
    int32_t length = 0;
    const UBiDiDirection direction = ubidi_getVisualRun(owner.Bidi, run, &start, &length);
    for (TShapedGlyph glyph :
         Shape(text.substr(size_t(start), size_t(length)), direction == UBIDI_RTL)) {
      glyph.Cluster += start;
      glyphs.push_back(glyph);
    }
  }
  return glyphs;
}

std::vector<std::uint8_t> TFontFace::Subset(std::span<const std::uint16_t> glyphs) const {
  const std::unique_ptr<hb_subset_input_t, decltype(&hb_subset_input_destroy)> input(
      hb_subset_input_create_or_fail(), hb_subset_input_destroy);
  if (!input) throw EOutOfResources(rtltext::OutOfResources);
  hb_set_t* keep = hb_subset_input_glyph_set(input.get());
  hb_set_add(keep, 0);
  for (const std::uint16_t glyph : glyphs) hb_set_add(keep, glyph);
  hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS);
  hb_face_t* face = hb_font_get_face(fontshaping_detail::ShaperFont(*F));
  const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> subset(
      hb_subset_or_fail(face, input.get()), hb_face_destroy);
  if (!subset) throw Exception("The font \"" + FamilyName() + "\" cannot be subset");
  const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
      hb_face_reference_blob(subset.get()), hb_blob_destroy);
  unsigned length = 0;
  const char* data = hb_blob_get_data(blob.get(), &length);
  return std::vector<std::uint8_t>(data, data + length);
}
