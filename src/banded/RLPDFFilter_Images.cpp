// The images of a PDF document: each distinct picture (by the CRC-32 of its stored data) is
// written once, before the first page that shows it, as an uncompressed RGB XObject in
// hexadecimal. No compression and no transparency: a picture's transparent parts are drawn
// onto white first.
#include <memory>

#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter_Document.h"
#include "banded/RLUtils.h"
#include "platform/graphics/Bitmap.h"

namespace {

// Lines of 84 digits (14 pixels) running across image rows.
constexpr int PdfImageLineDigits = 80;

// Two upper-case hexadecimal digits for every byte value.
struct TPdfHexTable {
  char Digits[256][2];
  constexpr TPdfHexTable() : Digits{} {
    constexpr char hex[] = "0123456789ABCDEF";
    for (int i = 0; i < 256; ++i) {
      Digits[i][0] = hex[i >> 4];
      Digits[i][1] = hex[i & 15];
    }
  }
};
constexpr TPdfHexTable PdfHex;

// The pixels as the picture looks on a new white bitmap of its size.
TPixelImage PdfPicturePixels(const TGraphic& picture) {
  if (const auto* bitmap = dynamic_cast<const TBitmap*>(&picture)) return bitmap->ToImage();
  std::unique_ptr<TBitmap> canvasBitmap = NewBitmap(picture.Width(), picture.Height());
  picture.Draw(canvasBitmap->Canvas(), TRect{0, 0, picture.Width(), picture.Height()});
  return canvasBitmap->ToImage();
}

}  // namespace

namespace rlpdf_detail {

// Tag receives the image's number, or 0 for an image without a picture ("NIL", an unknown tag,
// an empty picture): such an image is left out of the page.
void TRLPDFDocument::WriteImages(TRLGraphicSurface& page) {
  for (int i = 0; i < page.ObjectCount(); ++i) {
    if (page.Objects(i).Kind() != gkImage) continue;
    auto& image = static_cast<TRLImageObject&>(page.Objects(i));
    const uint32_t crc = TextCRC32(image.Data);
    if (auto found = FImageByCRC.find(crc); found != FImageByCRC.end()) {
      image.Tag = found->second;
      continue;
    }
    const std::unique_ptr<TGraphic> picture = DataToGraphic(image.Data);
    image.Tag = 0;
    if (!picture || picture->Empty()) continue;
    image.Tag = WriteImage(PdfPicturePixels(*picture));
    FImageByCRC.emplace(crc, image.Tag);
  }
}

int TRLPDFDocument::WriteImage(const TPixelImage& pixels) {
  const int length = NewObjectNumber();
  const int number = NewObjectNumber();
  FImageObjects.push_back(number);
  BeginObject(number);
  FOut->Line("/Type/XObject").Line("/Subtype/Image");
  FOut->Text("/Width ").Int(pixels.Width).Line().Text("/Height ").Int(pixels.Height).Line();
  FOut->Line("/ColorSpace/DeviceRGB").Line("/BitsPerComponent 8");
  FOut->Text("/Length ").Ref(length).Line().Line("/Filter [/ASCIIHexDecode]");
  const int64_t start = BeginStream();
  WriteImageData(pixels);
  WriteLength(length, EndStream() - start);
  return int(FImageObjects.size());
}

// The line count is not reset at the end of a row; ">" ends the data on the last line.
void TRLPDFDocument::WriteImageData(const TPixelImage& pixels) {
  std::string& out = FOut->Buffer();
  int digits = 0;
  for (uint32_t pixel : pixels.Pixels) {
    out.append(PdfHex.Digits[(pixel >> 16) & 255], 2);
    out.append(PdfHex.Digits[(pixel >> 8) & 255], 2);
    out.append(PdfHex.Digits[pixel & 255], 2);
    digits += 6;
    if (digits < PdfImageLineDigits) continue;
    out.append("\r\n");
    digits = 0;
    FOut->MaybeFlush();
  }
  FOut->Line(">");
}

}  // namespace rlpdf_detail
