// The images of a PDF document, each in the smallest exact form its colours allow: 1-bit grey
// for black and white, a colour table of 2, 4, 16 or 256 entries for few colours, 8-bit grey or
// RGB otherwise. A small picture met for the first time (a slip's barcode) goes into the page's
// content as an inline image, where it costs no object of its own; a picture met again (a logo
// on every page) is written once as an image object, deflated, and named by the pages that show
// it. Nothing is lost and nothing is transparent: a picture's transparent parts are drawn onto
// white first.
#include <algorithm>
#include <functional>
#include <memory>

#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter_Document.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"

namespace banded {

namespace {

using rlpdf_detail::TPdfImageForm;

constexpr uint32_t PdfBlack = 0x000000;
constexpr uint32_t PdfWhite = 0xFFFFFF;
constexpr size_t PdfMaxPaletteColors = 256;
// The most sample bytes an inline image takes, as readers advise; larger pictures are objects.
constexpr int64_t PdfMaxInlineBytes = 4096;
// A picture's entry in the tables of pictures met: drawn inline on one page so far.
constexpr int PdfDrawnInline = -1;
// Enough for the logos of a dozen banks in turn.
constexpr size_t PdfRecentImages = 16;

// The distinct colours of a picture (0xRRGGBB), up to one more than a colour table holds, and
// each one's index once the table is sorted. Open addressing over a table four times larger
// than the colours it may take keeps the per-pixel cost at one multiplication.
class TPdfColorSet {
public:
  // False once the picture has more colours than a table takes.
  bool Add(uint32_t color) {
    if (color == FLast) return true;
    FLast = color;
    TSlot& slot = Find(color);
    if (slot.Used) return true;
    if (FColors.size() == PdfMaxPaletteColors) return false;
    slot = {color, 0, true};
    FColors.push_back(color);
    return true;
  }
  // Sorts the colours, so equal pictures get equal tables, and numbers them.
  const std::vector<uint32_t>& Sorted() {
    std::sort(FColors.begin(), FColors.end());
    for (size_t i = 0; i < FColors.size(); ++i) Find(FColors[i]).Index = uint8_t(i);
    return FColors;
  }
  uint8_t IndexOf(uint32_t color) { return Find(color).Index; }

private:
  struct TSlot {
    uint32_t Color = 0;
    uint8_t Index = 0;
    bool Used = false;
  };
  static constexpr size_t SlotCount = 4 * PdfMaxPaletteColors;

  TSlot& Find(uint32_t color) {
    size_t at = (color * 0x9E3779B1u) >> 22;
    while (FSlots[at].Used && FSlots[at].Color != color) at = (at + 1) % SlotCount;
    return FSlots[at];
  }

  std::vector<TSlot> FSlots = std::vector<TSlot>(SlotCount);
  std::vector<uint32_t> FColors;
  uint32_t FLast = 0xFFFFFFFF;
};

bool IsGray(uint32_t color) {
  return (color >> 16 & 255) == (color & 255) && (color >> 8 & 255) == (color & 255);
}

int PaletteBits(size_t colors) { return colors <= 2 ? 1 : colors <= 4 ? 2 : colors <= 16 ? 4 : 8; }

// Black and white alone is plain 1-bit grey; a grey picture of more than 16 levels is plain
// 8-bit grey, as small as a table and without one.
TPdfImageForm PdfFormOf(const TPixelImage& pixels, TPdfColorSet& colors) {
  for (uint32_t pixel : pixels.Pixels)
    if (!colors.Add(pixel & 0xFFFFFF)) return TPdfImageForm{};
  const std::vector<uint32_t>& palette = colors.Sorted();
  TPdfImageForm form;
  form.Gray = std::all_of(palette.begin(), palette.end(), IsGray);
  if (std::all_of(palette.begin(), palette.end(),
                  [](uint32_t c) { return c == PdfBlack || c == PdfWhite; })) {
    form.Bits = 1;
    return form;
  }
  form.Bits = PaletteBits(palette.size());
  if (!(form.Gray && form.Bits == 8)) form.Palette = palette;
  return form;
}

// The colours of a 1-bit bitmap's two indexes; an index beyond a short table reads as black.
std::vector<uint32_t> TwoColorPalette(const TBitmap& bitmap) {
  std::vector<uint32_t> palette;
  for (TColor color : bitmap.Palette()) palette.push_back(uint32_t(ColorToRGB(color)));
  palette.resize(2, 0);
  // TColor keeps red in the low byte.
  for (uint32_t& c : palette) c = (c & 255) << 16 | (c & 0xFF00) | (c >> 16 & 255);
  return palette;
}

// The pixels as the picture looks on a new white bitmap of its size.
TPixelImage PdfPicturePixels(const TGraphic& picture) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&picture)) return bitmap->ToImage();
  std::unique_ptr<TBitmap> canvasBitmap = NewBitmap(picture.Width(), picture.Height());
  picture.Draw(canvasBitmap->Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
  return canvasBitmap->ToImage();
}

// Rows from top to bottom; samples narrower than a byte are packed from its high bit, and each
// row starts on a byte. rowDone follows each row appended to out.
void WriteImageRows(std::string& out, const TPixelImage& pixels, const TPdfImageForm& form,
                    TPdfColorSet& colors, const std::function<void()>& rowDone) {
  for (int y = 0; y < pixels.Height; ++y) {
    const uint32_t* row = pixels.Row(y);
    if (form.Bits == 8 && form.Palette.empty()) {
      for (int x = 0; x < pixels.Width; ++x) {
        if (!form.Gray) out += char(row[x] >> 16), out += char(row[x] >> 8);
        out += char(row[x]);
      }
    } else {
      unsigned byte = 0;
      int filled = 0;
      for (int x = 0; x < pixels.Width; ++x) {
        const uint32_t color = row[x] & 0xFFFFFF;
        const unsigned sample = form.Palette.empty() ? color == PdfWhite : colors.IndexOf(color);
        byte = byte << form.Bits | sample;
        filled += form.Bits;
        if (filled < 8) continue;
        out += char(byte);
        byte = 0;
        filled = 0;
      }
      if (filled > 0) out += char(byte << (8 - filled));
    }
    rowDone();
  }
}

void WriteBitmapRows(std::string& out, const TBitmap& bitmap, bool inverted,
                     const std::function<void()>& rowDone) {
  const size_t bytes = (size_t(bitmap.Width()) + 7) / 8;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const auto* row = reinterpret_cast<const char*>(bitmap.ScanLine(y));
    const size_t at = out.size();
    out.append(row, bytes);
    if (inverted)
      for (size_t i = at; i < out.size(); ++i) out[i] = char(~out[i]);
    // The bits past the last pixel are whatever the bitmap held; equal pictures give equal data.
    if (const int rest = bitmap.Width() % 8) out.back() = char(out.back() & (0xFF00 >> rest));
    rowDone();
  }
}

int64_t PdfSampleBytes(int width, int height, const TPdfImageForm& form) {
  const int components = form.Gray || !form.Palette.empty() ? 1 : 3;
  return (int64_t(width) * components * form.Bits + 7) / 8 * height;
}

// An indexed colour space's highest index and its table: " n <RRGGBB...>" or " n <GG...>".
void AppendColorTable(std::string& out, const TPdfImageForm& form) {
  out += ' ';
  pdf::AppendInt(out, int64_t(form.Palette.size()) - 1);
  out += " <";
  for (uint32_t color : form.Palette) {
    if (!form.Gray) {
      pdf::AppendHex(out, uint8_t(color >> 16));
      pdf::AppendHex(out, uint8_t(color >> 8));
    }
    pdf::AppendHex(out, uint8_t(color));
  }
  out += ">]";
}

// The abbreviated colour space of an inline image.
void AppendInlineColorSpace(std::string& out, const TPdfImageForm& form) {
  const char* space = form.Gray ? "/G" : "/RGB";
  if (form.Palette.empty()) {
    out += space;
    return;
  }
  out.append("[/I ").append(space);
  AppendColorTable(out, form);
}

}  // namespace

namespace rlpdf_detail {

// Tag receives the image's number, a negative index into the page's inline images, or 0 for an
// image without a picture ("NIL", an unknown tag, an empty picture): such an image is left out of
// the page.
void TRLPDFDocument::WriteImages(TRLGraphicSurface& page) {
  FPageInline.clear();
  for (int i = 0; i < page.ObjectCount(); ++i) {
    if (page.Objects(i).Kind() != gkImage) continue;
    auto& image = static_cast<TRLImageObject&>(page.Objects(i));
    if (image.StoredPicture >= 0) {
      const auto [entry, fresh] = FImageByStoredPicture.try_emplace(image.StoredPicture, 0);
      image.Tag = PlaceImage(image.Data, entry->second, fresh);
      continue;
    }
    if (const int recent = RecentImage(image.Data)) {
      image.Tag = recent;
      continue;
    }
    const auto digest = std::make_tuple(
        TextCRC32(image.Data), std::hash<std::string_view>{}(image.Data), image.Data.size());
    const auto [entry, fresh] = FImageByDigest.try_emplace(digest, 0);
    image.Tag = PlaceImage(image.Data, entry->second, fresh);
    if (image.Tag > 0) RememberImage(image.Data, image.Tag);
  }
}

// The number of the image object written for exactly these bytes, or 0 when it is not among
// the recent ones.
int TRLPDFDocument::RecentImage(const std::string& data) const {
  for (const auto& [bytes, number] : FRecentImages)
    if (bytes == data) return number;
  return 0;
}

void TRLPDFDocument::RememberImage(const std::string& data, int number) {
  if (FRecentImages.size() < PdfRecentImages) {
    FRecentImages.emplace_back(data, number);
  } else {
    FRecentImages[FNextRecentImage] = {data, number};
    FNextRecentImage = (FNextRecentImage + 1) % PdfRecentImages;
  }
}

// A picture drawn inline once becomes an object when it is met again.
int TRLPDFDocument::PlaceImage(const std::string& data, int& entry, bool fresh) {
  if (!fresh && entry != PdfDrawnInline) return entry;
  const std::unique_ptr<TGraphic> picture = DataToGraphic(data);
  if (!picture || picture->Empty()) return entry = 0;
  const int tag = WriteImage(*picture, fresh);
  entry = tag < 0 ? PdfDrawnInline : tag;
  return tag;
}

// A 1-bit bitmap (a barcode) goes out row by row as it is stored; any other picture through
// its pixels.
int TRLPDFDocument::WriteImage(const TGraphic& picture, bool mayInline) {
  const auto* bitmap = dynamic_cast<const TBitmap*>(&picture);
  if (bitmap && bitmap->PixelFormat() == pf1bit) {
    const std::vector<uint32_t> palette = TwoColorPalette(*bitmap);
    const bool gray = palette == std::vector<uint32_t>{PdfBlack, PdfWhite};
    const bool inverted = palette == std::vector<uint32_t>{PdfWhite, PdfBlack};
    TPdfImageForm form{gray || inverted ? std::vector<uint32_t>{} : palette, gray || inverted, 1};
    return PlaceSamples(bitmap->Width(), bitmap->Height(), form, mayInline,
                        [&](std::string& out, const std::function<void()>& rowDone) {
                          WriteBitmapRows(out, *bitmap, inverted, rowDone);
                        });
  }
  const TPixelImage pixels = PdfPicturePixels(picture);
  TPdfColorSet colors;
  const TPdfImageForm form = PdfFormOf(pixels, colors);
  return PlaceSamples(pixels.Width, pixels.Height, form, mayInline,
                      [&](std::string& out, const std::function<void()>& rowDone) {
                        WriteImageRows(out, pixels, form, colors, rowDone);
                      });
}

// The image's tag: its number, or minus its place among the page's inline images. Inline
// samples are hexadecimal, a row a line: binary data could hold the bytes that end an inline
// image, and the rows of a barcode repeat, which the content's deflate takes almost for free.
int TRLPDFDocument::PlaceSamples(int width, int height, const TPdfImageForm& form, bool mayInline,
                                 const TPdfRowWriter& writeRows) {
  if (!mayInline || PdfSampleBytes(width, height, form) > PdfMaxInlineBytes)
    return WriteImageObject(width, height, form, writeRows);
  std::string text = "BI /W ";
  pdf::AppendInt(text, width);
  text += " /H ";
  pdf::AppendInt(text, height);
  text += " /CS ";
  AppendInlineColorSpace(text, form);
  text += " /BPC ";
  pdf::AppendInt(text, form.Bits);
  text += " /F /AHx ID\r\n";
  std::string row;
  writeRows(row, [&] {
    for (char byte : row) pdf::AppendHex(text, uint8_t(byte));
    text += "\r\n";
    row.clear();
  });
  text += ">\r\nEI";
  FPageInline.push_back(std::move(text));
  return -int(FPageInline.size());
}

int TRLPDFDocument::WriteImageObject(int width, int height, const TPdfImageForm& form,
                                     const TPdfRowWriter& writeRows) {
  const int number = NewObjectNumber();
  FImageObjects.push_back(number);
  BeginStreamObject(number);
  FOut->Line("/Type/XObject").Line("/Subtype/Image");
  FOut->Text("/Width ").Int(width).Line().Text("/Height ").Int(height).Line();
  const char* space = form.Gray ? "/DeviceGray" : "/DeviceRGB";
  if (form.Palette.empty()) {
    FOut->Text("/ColorSpace").Line(space);
  } else {
    FOut->Text("/ColorSpace [/Indexed").Text(space);
    AppendColorTable(FOut->Buffer(), form);
    FOut->Line();
  }
  FOut->Text("/BitsPerComponent ").Int(form.Bits).Line();
  FOut->BeginDeflate();
  writeRows(FOut->Buffer(), [&] { FOut->MaybeFlush(); });
  EndDeflatedStream();
  return int(FImageObjects.size());
}

}  // namespace rlpdf_detail

}  // namespace banded
