// The metafile picture and its reader: the frame of a placeable WMF or an EMF from its header,
// and the walk over the records with every length checked against the file, each record handed
// to the player (Metafile_Player.h: the device state in Metafile_Device.cpp, the records of each
// format in Metafile_Wmf.cpp and Metafile_Emf.cpp). Nothing here draws.
#include "platform/graphics/Metafile.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "platform/graphics/Canvas.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/Metafile_Player.h"
#include "platform/rtl/Format.h"

namespace metafile_player {

void Damaged(const std::string& what) {
  throw EInvalidGraphic(Format(gfxtext::InvalidMetafile, {what}));
}

namespace {

void CheckFrame(const TFrame& frame) {
  if (!(frame.Width96 >= 0.5 && frame.Height96 >= 0.5))
    Damaged("the picture's frame is empty");
  if (frame.Width96 > MaxPictureSide || frame.Height96 > MaxPictureSide)
    Damaged("the picture's frame is larger than " + std::to_string(int(MaxPictureSide)) +
            " pixels");
}

TFrame ReadPlaceableHeader(const TRecordData& file) {
  TFrame frame;
  const double left = file.S16(6), top = file.S16(8), right = file.S16(10),
               bottom = file.S16(12);
  const double inch = file.U16(14);
  if (inch == 0) Damaged("the placeable header gives no units per inch");
  frame.Left = left;
  frame.Top = top;
  frame.Right = right;
  frame.Bottom = bottom;
  frame.Width96 = std::abs(right - left) * 96 / inch;
  frame.Height96 = std::abs(bottom - top) * 96 / inch;
  // The 16-bit metafile header behind the placeable one.
  const std::uint16_t headerWords = file.U16(22 + 2);
  if (file.U16(22) > 2 || headerWords != 9) Damaged("the metafile header is not a WMF header");
  frame.Objects = file.U16(22 + 10);
  frame.FirstRecord = 22 + 18;
  CheckFrame(frame);
  return frame;
}

TFrame ReadEnhancedHeader(const TRecordData& file) {
  TFrame frame;
  frame.Enhanced = true;
  const std::uint32_t headerSize = file.U32(4);
  if (file.U32(0) != 1 || headerSize < 88 || headerSize > file.Size() ||
      file.U32(40) != EmfSignature)
    Damaged("the EMF header is damaged");
  const double deviceX = file.S32(72), deviceY = file.S32(76);
  const double mmX = file.S32(80), mmY = file.S32(84);
  if (deviceX <= 0 || deviceY <= 0 || mmX <= 0 || mmY <= 0)
    Damaged("the EMF header gives no reference device size");
  frame.PixelsPerMmX = deviceX / mmX;
  frame.PixelsPerMmY = deviceY / mmY;
  // The frame is in hundredths of a millimetre.
  frame.Left = file.S32(24) * frame.PixelsPerMmX / 100;
  frame.Top = file.S32(28) * frame.PixelsPerMmY / 100;
  frame.Right = file.S32(32) * frame.PixelsPerMmX / 100;
  frame.Bottom = file.S32(36) * frame.PixelsPerMmY / 100;
  frame.Width96 = std::abs(double(file.S32(32)) - file.S32(24)) * 96 / 2540;
  frame.Height96 = std::abs(double(file.S32(36)) - file.S32(28)) * 96 / 2540;
  frame.Objects = file.U16(56);
  frame.FirstRecord = headerSize;
  CheckFrame(frame);
  return frame;
}

TFrame ReadFrame(const std::string& bytes) {
  const TRecordData file(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), 0);
  if (bytes.size() >= 22 + 18 && file.U32(0) == PlaceableKey) return ReadPlaceableHeader(file);
  if (bytes.size() >= 88 && file.U32(40) == EmfSignature) return ReadEnhancedHeader(file);
  Damaged("neither a placeable WMF nor an EMF file");
}

// Walks the records, handing each to the player; the first record that does not fit the file
// is damage.
int PlayRecords(const std::string& bytes, const TFrame& frame, TCanvas& canvas,
                const TRect& target) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  TPlayer player(frame, canvas, target);
  std::size_t at = frame.FirstRecord;
  while (at < bytes.size()) {
    const TRecordData head(data + at, bytes.size() - at, at);
    std::uint64_t size;
    std::uint32_t kind;
    if (frame.Enhanced) {
      kind = head.U32(0);
      size = head.U32(4);
      if (size < 8) Damaged("record at offset " + std::to_string(at) + " is shorter than 8 bytes");
    } else {
      size = std::uint64_t(head.U32(0)) * 2;
      kind = head.U16(4);
      if (size < 6) Damaged("record at offset " + std::to_string(at) + " is shorter than 6 bytes");
    }
    if (size > bytes.size() - at)
      Damaged("record at offset " + std::to_string(at) + " runs past the end of the file");
    const TRecordData record(data + at, std::size_t(size), at);
    if (frame.Enhanced) {
      if (kind == EMR_EOF) break;
      if (kind == EMR_HEADER) Damaged("a second header at offset " + std::to_string(at));
      player.PlayEmf(record, kind);
    } else {
      if (kind == META_EOF) break;
      player.PlayWmf(record, std::uint16_t(kind));
    }
    at += std::size_t(size);
  }
  return player.Skipped;
}

}  // namespace

}  // namespace metafile_player

TMetafileImage::TMetafileImage(std::string bytes) : FBytes(std::move(bytes)) {
  const metafile_player::TFrame frame = metafile_player::ReadFrame(FBytes);
  FEnhanced = frame.Enhanced;
  FWidth = std::max(1, metafile_player::Pixel(frame.Width96));
  FHeight = std::max(1, metafile_player::Pixel(frame.Height96));
  // Played once onto a canvas that only measures: every record is checked now, so that a
  // later drawing cannot fail half-way, and the skipped ones are counted.
  TMeasureCanvas check(96);
  FSkipped = metafile_player::PlayRecords(FBytes, frame, check, {0, 0, FWidth, FHeight});
}

void TMetafileImage::Play(TCanvas& canvas, const TRect& rect) const {
  const metafile_player::TFrame frame = metafile_player::ReadFrame(FBytes);
  canvas.Save();
  metafile_player::PlayRecords(FBytes, frame, canvas, rect);
  canvas.Restore();
}
