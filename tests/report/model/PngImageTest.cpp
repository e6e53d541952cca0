// The PNG picture: the chunk layer over hand-made files, the pixels of fixtures that a python3
// script writes at test time for every colour type and depth, and the files the picture writes,
// checked by pngcheck and decoded by PIL.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/qt/QtCanvas.h"
#include "platform/rtl/Streams.h"
#include "report/model/vdxpngimage.h"
#include "support/RaisedMessage.h"
#include "support/TestTools.h"

using namespace report;

namespace {

using TBytes = std::string;

std::string BE32(std::uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TBytes Chunk(const std::string& type, const TBytes& payload) {
  const std::string body = type + payload;
  return BE32(std::uint32_t(payload.size())) + body +
         BE32(std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

TBytes Header(std::uint32_t w, std::uint32_t h, int depth, int type, int interlace = 0) {
  return Chunk("IHDR", BE32(w) + BE32(h) + std::string{char(depth), char(type), 0, 0, char(interlace)});
}

TBytes Deflate(const TBytes& raw) {
  uLongf size = compressBound(uLong(raw.size()));
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            uLong(raw.size()), 9);
  out.resize(size);
  return out;
}

const TBytes Signature = "\x89PNG\r\n\x1a\n";

// A 2 x 2 8-bit RGB picture: red, green / blue, white.
const TBytes RgbRows = std::string("\0\xff\0\0\0\xff\0", 7) + std::string("\0\0\0\xff\xff\xff\xff", 7);
TBytes SmallRgb(const TBytes& between = "", const TBytes& afterData = "") {
  return Signature + Header(2, 2, 8, 2) + between + Chunk("IDAT", Deflate(RgbRows)) + afterData +
         Chunk("IEND", "");
}

std::unique_ptr<TPNGObject> Load(const TBytes& file) {
  TStringStream stream(file);
  auto png = std::make_unique<TPNGObject>();
  png->LoadFromStream(stream);
  return png;
}

TBytes Save(const TPNGObject& png) {
  TStringStream stream;
  png.SaveToStream(stream);
  return stream.DataString();
}

std::vector<std::string> ChunkNames(const TBytes& file) {
  std::vector<std::string> names;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t size = std::uint32_t(std::uint8_t(file[at])) << 24 |
                               std::uint32_t(std::uint8_t(file[at + 1])) << 16 |
                               std::uint32_t(std::uint8_t(file[at + 2])) << 8 |
                               std::uint8_t(file[at + 3]);
    names.push_back(file.substr(at + 4, 4));
    at += 12 + size;
  }
  return names;
}

// The payloads of every chunk of one type, in order.
std::vector<TBytes> Payloads(const TBytes& file, const std::string& type) {
  std::vector<TBytes> found;
  for (std::size_t at = 8; at + 8 <= file.size();) {
    const std::uint32_t size = std::uint32_t(std::uint8_t(file[at])) << 24 |
                               std::uint32_t(std::uint8_t(file[at + 1])) << 16 |
                               std::uint32_t(std::uint8_t(file[at + 2])) << 8 |
                               std::uint8_t(file[at + 3]);
    if (file.substr(at + 4, 4) == type) found.push_back(file.substr(at + 8, size));
    at += 12 + size;
  }
  return found;
}

// The filtered rows of the picture's data, inflated.
TBytes InflatedData(const TBytes& file) {
  TBytes data;
  for (const TBytes& p : Payloads(file, "IDAT")) data += p;
  std::string out(1 << 22, '\0');
  uLongf size = uLongf(out.size());
  uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
             uLong(data.size()));
  out.resize(size);
  return out;
}

class TScratchDir {
public:
  TScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "png-test-XXXXXX").string();
    Path = mkdtemp(pattern.data());
  }
  ~TScratchDir() { std::filesystem::remove_all(Path); }
  std::string Path;
};

void WriteFile(const std::string& path, const TBytes& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

TBytes RgbaBytes(const TPixelImage& image) {
  TBytes out;
  for (std::uint32_t p : image.Pixels)
    out += {char(p >> 16), char(p >> 8), char(p), char(p >> 24)};
  return out;
}

// pngcheck's verdict and PIL's pixels against ours; empty when both agree.
std::string OutsideCheck(const TPNGObject& png, const std::string& dir, const std::string& name) {
  const std::string path = dir + "/" + name + ".png", rgba = dir + "/" + name + ".out.rgba";
  WriteFile(path, Save(png));
  WriteFile(rgba, RgbaBytes(png.ToImage()));
  int status = 0;
  const std::string check = RunTool("pngcheck -v '" + path + "'", status);
  if (status != 0) return "pngcheck: " + check;
  const std::string pil =
      RunTool("/usr/bin/python3 " QUELVIMO_PNG_FIXTURES " check '" + path + "' '" + rgba + "'", status);
  return status == 0 ? "" : "PIL: " + pil;
}

// The file layer

TEST(PngFileTest, ChunkListCases) {
  const TBytes data = Chunk("IDAT", Deflate(RgbRows));
  const TBytes gama = Chunk("gAMA", BE32(45455));
  struct TCase {
    const char* Name;
    TBytes File;
    std::string Error;  // empty: loads
  };
  TBytes changed = SmallRgb();
  changed[8 + 8 + 3] ^= 1;  // a byte of the header's payload
  const TCase cases[] = {
      {"gAMA first", Signature + gama + SmallRgb().substr(8), EPNGIHDRNotFirst().Message()},
      {"ABCD", SmallRgb(Chunk("ABCD", "x")), EPNGUnknownCriticalChunk().Message()},
      {"end after the signature", Signature, EPngUnexpectedEnd().Message()},
      {"no IDAT", Signature + Header(2, 2, 8, 2) + Chunk("IEND", ""), EPNGNoImageData().Message()},
      {"width 65,536", Signature + Header(65536, 2, 8, 2) + data + Chunk("IEND", ""),
       EPNGSizeExceeds().Message()},
      {"interlace 2", Signature + Header(2, 2, 8, 2, 2) + data + Chunk("IEND", ""),
       EPNGUnknownInterlace().Message()},
      {"a one-byte change", changed, EPngInvalidCRC().Message()},
      {"a length beyond the bytes left", SmallRgb().substr(0, SmallRgb().size() - 1),
       EPngUnexpectedEnd().Message()},
      {"a 3-byte tail", Signature + Header(2, 2, 8, 2) + data + "\0\0\0", EPngUnexpectedEnd().Message()},
      {"huge length", Signature + Header(2, 2, 8, 2) + "\x7f\xff\xff\xf0tEXt",
       EPngUnexpectedEnd().Message()},
      {"a short header", Signature + Chunk("IHDR", "short") + data, EPngInvalidIHDR().Message()},
      {"grey with alpha at depth 4", Signature + Header(2, 2, 4, 4) + data, EPngInvalidIHDR().Message()},
      {"colour at depth 4", Signature + Header(2, 2, 4, 2) + data, EPngInvalidIHDR().Message()},
      {"palette at depth 16", Signature + Header(2, 2, 16, 3) + data, EPngInvalidIHDR().Message()},
      {"colour type 5", Signature + Header(2, 2, 8, 5) + data, EPngInvalidIHDR().Message()},
      {"zero width", Signature + Header(0, 2, 8, 2) + data, EPngInvalidIHDR().Message()},
      {"65,535 square RGB", Signature + Header(65535, 65535, 8, 2) + data, EPNGOutMemory().Message()},
      {"a palette of 4 bytes", Signature + Header(2, 2, 8, 3) + Chunk("PLTE", "abcd") + data,
       EPNGInvalidPalette().Message()},
      {"no IEND", SmallRgb().substr(0, SmallRgb().size() - 12), EPngUnexpectedEnd().Message()},
      {"a second IDAT series", SmallRgb("", Chunk("tEXt", TBytes("k\0v", 3)) + data), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string message = "(no exception)";
    try {
      Load(c.File);
    } catch (const Exception& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, c.Error.empty() ? "(no exception)" : c.Error);
  }
}

TEST(PngFileTest, ChrmDroppedAndUnknownAncillaryKeptByteForByte) {
  const TBytes sbit = Chunk("sBIT", "\x05\x06\x07");
  auto png = Load(SmallRgb(Chunk("cHRM", std::string(32, '\x01')) + sbit));
  const TBytes saved = Save(*png);
  EXPECT_EQ(ChunkNames(saved), (std::vector<std::string>{"IHDR", "sBIT", "IDAT", "IEND"}));
  EXPECT_NE(saved.find(sbit), std::string::npos);
}

TEST(PngFileTest, CreateBlankCases) {
  for (auto [type, depth] : {std::pair{3, 16}, {2, 4}, {4, 4}, {6, 2}, {1, 8}, {0, 3}}) {
    SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(depth));
    EXPECT_EQ(MessageOf<EPNGInvalidSpec>([&] { TPNGObject::CreateBlank(type, depth, 10, 10); }),
              EPNGInvalidSpec().Message());
  }
  EXPECT_EQ(MessageOf<EPNGInvalidSpec>([&] { TPNGObject::CreateBlank(2, 8, 0, 10); }),
            EPNGInvalidSpec().Message());

  auto grey = TPNGObject::CreateBlank(0, 2, 10, 10);
  EXPECT_EQ(grey->HeaderChunk().BitDepth, 4);
  EXPECT_EQ(grey->FindChunk<TChunkPLTE>()->Count, 16);
  const TBytes greyFile = Save(*grey);
  EXPECT_EQ(greyFile[8 + 8 + 8], 4) << "saved bit depth";

  auto palette = TPNGObject::CreateBlank(3, 8, 10, 10);
  const TBytes paletteFile = Save(*palette);
  EXPECT_EQ(ChunkNames(paletteFile), (std::vector<std::string>{"IHDR", "PLTE", "IDAT", "IEND"}));
  EXPECT_EQ(Payloads(paletteFile, "PLTE")[0].size(), 768u);
}

TEST(PngFileTest, ChunkInsertionRules) {
  auto png = Load(SmallRgb());
  png->SetTransparentColor(clRed);
  EXPECT_EQ(MessageOf<EPngError>([&] { png->InsertChunkOfClass<TChunktRNS>(); }),
            pngtext::ExistentCriticalChunk);
  EXPECT_EQ(MessageOf<EPngError>([&] { png->InsertChunkOfClass<TChunkIDAT>(); }),
            pngtext::ExistentCriticalChunk);
  png->InsertChunkOfClass<TChunktEXt>()->Keyword = "Title";
  EXPECT_EQ(ChunkNames(Save(*png)),
            (std::vector<std::string>{"IHDR", "tRNS", "IDAT", "tEXt", "IEND"}));
  TPNGObject empty;
  EXPECT_EQ(MessageOf<EPngError>([&] { empty.InsertChunkOfClass<TChunktEXt>(); }),
            pngtext::InvalidImageForChunk);
}

TEST(PngFileTest, GammaTables) {
  auto near = Load(SmallRgb(Chunk("gAMA", BE32(45455))));
  for (int i = 0; i < 256; ++i) {
    EXPECT_LE(std::abs(near->GammaLut[i] - i), 1) << i;
    EXPECT_LE(std::abs(near->InverseGammaLut[i] - i), 1) << i;
  }
  auto zero = Load(SmallRgb(Chunk("gAMA", BE32(0))));
  for (int i = 0; i < 256; ++i) EXPECT_EQ(zero->GammaLut[i], i);
  auto dark = Load(SmallRgb(Chunk("gAMA", BE32(100000))));
  EXPECT_EQ(dark->GammaLut[0], 0);
  EXPECT_EQ(dark->GammaLut[255], 255);
  EXPECT_GT(dark->GammaLut[128], 128);
}

TEST(PngFileTest, LongCompressedTextAndOtherChunksSurviveSaveAndLoad) {
  auto png = Load(SmallRgb());
  std::string text;
  for (int i = 0; i < 2000; ++i) text += std::to_string(i * 7919 % 10007) + " ";
  auto* z = png->InsertChunkOfClass<TChunkzTXt>();
  z->Keyword = "Comment";
  z->Text = text;
  auto* time = png->InsertChunkOfClass<TChunktIME>();
  time->Year = 2026;
  time->Month = 12;
  time->Day = 12;
  time->Second = 59;
  auto* phys = png->InsertChunkOfClass<TChunkpHYs>();
  phys->PPUnitX = phys->PPUnitY = 11811;
  phys->UnitType = 1;
  const TBytes saved = Save(*png);
  EXPECT_GT(Payloads(saved, "zTXt")[0].size(), 300u);
  auto back = Load(saved);
  EXPECT_EQ(back->FindChunk<TChunkzTXt>()->Text, text);
  EXPECT_EQ(back->FindChunk<TChunkzTXt>()->Keyword, "Comment");
  EXPECT_EQ(back->FindChunk<TChunktIME>()->Year, 2026);
  EXPECT_EQ(back->FindChunk<TChunktIME>()->Second, 59);
  EXPECT_EQ(back->FindChunk<TChunkpHYs>()->PPUnitX, 11811u);
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(*back, dir.Path, "chunks"), "");
}

// Pixels

TEST(PngPixelTest, FixturesOfEveryTypeAndDepthDecodeToPilsPixelsAndSaveBack) {
  TScratchDir dir;
  int status = 0;
  const std::string names =
      RunTool("/usr/bin/python3 " QUELVIMO_PNG_FIXTURES " make '" + dir.Path + "'", status);
  ASSERT_EQ(status, 0) << names;
  std::istringstream list(names);
  int count = 0;
  for (std::string name; std::getline(list, name);) {
    SCOPED_TRACE(name);
    ++count;
    const std::string path = dir.Path + "/" + name;
    ASSERT_EQ(RunTool("pngcheck -q '" + path + ".png'", status), "");
    auto png = Load(ReadFileBytes(path + ".png"));
    EXPECT_EQ(RgbaBytes(png->ToImage()), ReadFileBytes(path + ".rgba"));
    png->RowFilters = TFilters(0x1F);
    EXPECT_EQ(OutsideCheck(*png, dir.Path, name + "_saved"), "");
  }
  EXPECT_EQ(count, 38);
}

TEST(PngPixelTest, RgbStoredBlueGreenRedAndSavedIdentically) {
  auto png = Load(SmallRgb());
  const TChunkIHDR& h = png->HeaderChunk();
  EXPECT_EQ(TBytes(h.Bits.begin(), h.Bits.begin() + 6), TBytes("\0\0\xff\0\xff\0", 6));
  EXPECT_EQ(png->GetPixel(0, 1), clBlue);
  EXPECT_EQ(png->GetPixel(1, 1), clWhite);
  EXPECT_EQ(png->GetPixel(2, 0), 0);
  png->RowFilters = TFilters(1 << pfNone);
  EXPECT_EQ(InflatedData(Save(*png)), RgbRows);
}

TEST(PngPixelTest, TwoBitGreyShowsFourEvenLevelsAndSavesAsFourBits) {
  // One row of the samples 0, 1, 2, 3.
  auto png = Load(Signature + Header(4, 1, 2, 0) + Chunk("IDAT", Deflate(TBytes("\0\x1b", 2))) +
                  Chunk("IEND", ""));
  const TPixelImage image = png->ToImage();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(image.Pixels[x] & 0xFF, std::uint32_t(x * 85)) << x;
  png->RowFilters = TFilters(1 << pfNone);
  const TBytes saved = Save(*png);
  EXPECT_EQ(saved[8 + 8 + 8], 4);
  EXPECT_EQ(InflatedData(saved), TBytes("\0\x05\xaf", 3));
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(*png, dir.Path, "grey2"), "");
}

TEST(PngPixelTest, Adam7OnePixelDecodesFromTheFirstPass) {
  auto png = Load(Signature + Header(1, 1, 8, 2, 1) + Chunk("IDAT", Deflate(TBytes("\0\x10\x20\x30", 4))) +
                  Chunk("IEND", ""));
  EXPECT_EQ(png->GetPixel(0, 0), RGB(0x10, 0x20, 0x30));
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(*png, dir.Path, "adam7"), "");
}

TEST(PngPixelTest, RowFilterChoice) {
  // Rows 1 and 2 equal; row 0 has bytes, and differences, that never repeat one or two back.
  auto png = TPNGObject::CreateBlank(0, 8, 6, 3);
  const int rows[3][6] = {{1, 3, 7, 15, 31, 63}, {1, 3, 7, 15, 31, 63}, {5, 5, 5, 5, 5, 5}};
  TChunkIHDR& h = png->HeaderChunk();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) h.Bits[std::size_t(y * h.Stride + x)] = std::uint8_t(rows[y][x]);
  auto filterBytes = [&](TFilters filters) {
    png->RowFilters = filters;
    const TBytes data = InflatedData(Save(*png));
    return TBytes{data[0], data[7], data[14]};
  };
  EXPECT_EQ(filterBytes(1 << pfUp), TBytes("\2\2\2", 3));
  // Row 0: Sub's differences 1, 2, 4, 8, 16, 32 never repeat, Up equals the row: None.
  // Row 1: Up gives zeros. Row 2: None and Sub tie on repeats; the earlier type wins.
  EXPECT_EQ(filterBytes((1 << pfNone) | (1 << pfSub) | (1 << pfUp)), TBytes("\0\2\0", 3));
  EXPECT_EQ(filterBytes(0), TBytes("\0\0\0", 3));
}

TEST(PngPixelTest, DataSplitOverChunks) {
  // One grey row of 18 pixels kept as stored deflate data: exactly 30 bytes.
  TBytes raw = TBytes("\0", 1);
  for (int x = 0; x < 18; ++x) raw += char(x * 14);
  uLongf size = compressBound(uLong(raw.size()));
  TBytes z(size, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            uLong(raw.size()), 0);
  z.resize(size);
  ASSERT_EQ(z.size(), 30u);
  const TBytes a = z.substr(0, 10), b = z.substr(10, 10), c = z.substr(20);
  const TBytes head = Signature + Header(18, 1, 8, 0);
  auto one = Load(head + Chunk("IDAT", z) + Chunk("IEND", ""));
  auto three = Load(head + Chunk("IDAT", a) + Chunk("IDAT", b) + Chunk("IDAT", c) + Chunk("IEND", ""));
  EXPECT_EQ(three->HeaderChunk().Bits, one->HeaderChunk().Bits);
  EXPECT_EQ(one->GetPixel(17, 0), RGB(238, 238, 238));
  EXPECT_EQ(MessageOf<EPNGMissingMultipleIDAT>([&] {
              Load(head + Chunk("IDAT", a) + Chunk("tEXt", TBytes("k\0v", 3)) + Chunk("IDAT", b + c) +
                   Chunk("IEND", ""));
            }),
            EPNGMissingMultipleIDAT().Message());
}

TEST(PngPixelTest, DataBeyondTheRowsIsIgnoredAndTheCrcReadAtThePayloadEnd) {
  // 70,000 bytes of stored data after the rows: the rows end inside the first input block.
  const TBytes raw = TBytes("\0", 1) + TBytes(6, '\x11') + TBytes("\0", 1) + TBytes(6, '\x22') +
                     TBytes(70000, '\x33');
  uLongf size = compressBound(uLong(raw.size()));
  TBytes z(size, '\0');
  compress2(reinterpret_cast<Bytef*>(z.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
            uLong(raw.size()), 0);
  z.resize(size);
  TBytes file = Signature + Header(2, 2, 8, 2) + Chunk("IDAT", z) + Chunk("IEND", "");
  auto png = Load(file);
  EXPECT_EQ(png->GetPixel(1, 1), RGB(0x22, 0x22, 0x22));
  EXPECT_EQ(png->HeaderChunk().Bits.size(), 16u);
  file[8 + 25 + 8 + z.size() - 5] ^= 1;  // inside the stored tail, after the rows
  EXPECT_EQ(MessageOf<EPngInvalidCRC>([&] { Load(file); }), EPngInvalidCRC().Message());
}

TEST(PngPixelTest, LargePictureWrittenInChunksOfTheLargestSize) {
  auto png = TPNGObject::CreateBlank(2, 8, 600, 400);
  TChunkIHDR& h = png->HeaderChunk();
  std::uint32_t seed = 1;
  for (std::uint8_t& b : h.Bits) b = std::uint8_t((seed = seed * 1103515245 + 12345) >> 16);
  png->SetMaxDataChunkSize(1000);
  EXPECT_EQ(png->MaxDataChunkSize(), 65535u);
  const TBytes saved = Save(*png);
  const std::vector<TBytes> data = Payloads(saved, "IDAT");
  ASSERT_GE(data.size(), 3u);
  for (std::size_t i = 0; i + 1 < data.size(); ++i) EXPECT_EQ(data[i].size(), 65535u);
  EXPECT_LT(data.back().size(), 65535u);
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(*png, dir.Path, "large"), "");
}

TEST(PngPixelTest, TransparentColourOfAnRgbPicture) {
  auto png = TPNGObject::CreateBlank(2, 8, 4, 4);
  png->SetTransparentColor(0x123456);
  EXPECT_EQ(png->GetTransparentColor(), 0x123456);
  const TBytes saved = Save(*png);
  EXPECT_EQ(ChunkNames(saved), (std::vector<std::string>{"IHDR", "tRNS", "IDAT", "IEND"}));
  EXPECT_EQ(Payloads(saved, "tRNS")[0], TBytes("\x00\x56\x00\x34\x00\x12", 6));
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(*png, dir.Path, "trns"), "");
}

TEST(PngPixelTest, TransparencyOfPalettePictures) {
  auto png = TPNGObject::CreateBlank(3, 4, 4, 1);
  const std::vector<TColor> colors = {clBlack, clRed, clLime, clBlue};
  png->SetPalette(colors);
  png->FindChunk<TChunkPLTE>()->Count = 4;
  png->SetPixel(1, 0, clRed);
  png->SetPixel(2, 0, clLime);
  png->SetTransparentColor(clLime);
  EXPECT_EQ(png->TransparencyMode(), ptmBit);
  EXPECT_EQ(png->GetTransparentColor(), clLime);
  EXPECT_EQ(Payloads(Save(*png), "tRNS")[0], TBytes("\xff\xff\0", 3));
  const TPixelImage image = png->ToImage();
  EXPECT_EQ(image.Pixels[1], 0xFFFF0000u);
  EXPECT_EQ(image.Pixels[2] >> 24, 0u);
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(*png, dir.Path, "palette"), "");
  auto rgba = TPNGObject::CreateBlank(6, 8, 1, 1);
  EXPECT_EQ(MessageOf<EPNGCannotChangeTransparent>([&] { rgba->SetTransparentColor(clRed); }),
            EPNGCannotChangeTransparent().Message());
}

TEST(PngPixelTest, GreyWithAlphaBlendsOverWhite) {
  auto png = TPNGObject::CreateBlank(4, 8, 3, 1);
  TChunkIHDR& h = png->HeaderChunk();
  h.Bits[0] = 0, h.Bits[1] = 90, h.Bits[2] = 0;
  h.Alpha = {0, 255, 128};
  TImageCanvas page(3, 1);
  png->Draw(page, TRect{0, 0, 3, 1});
  EXPECT_EQ(page.GetPixel(0, 0), clWhite);
  EXPECT_EQ(page.GetPixel(1, 0), RGB(90, 90, 90));
  EXPECT_EQ(GetRValue(page.GetPixel(2, 0)), 127);
}

TEST(PngPixelTest, ResizeImage) {
  auto png = TPNGObject::CreateBlank(6, 8, 2, 2);
  png->SetPixel(1, 1, clRed);
  png->HeaderChunk().Alpha = {10, 20, 30, 40};
  EXPECT_EQ(MessageOf<EPNGInvalidNewSize>([&] { png->ResizeImage(0, 5); }),
            EPNGInvalidNewSize().Message());
  png->ResizeImage(3, 4);
  EXPECT_EQ(png->Width(), 3);
  EXPECT_EQ(png->GetPixel(1, 1), clRed);
  EXPECT_EQ(png->GetPixel(2, 3), clBlack);
  EXPECT_EQ(png->HeaderChunk().Alpha,
            (std::vector<std::uint8_t>{10, 20, 255, 30, 40, 255, 255, 255, 255, 255, 255, 255}));
  TPNGObject none;
  EXPECT_EQ(MessageOf<EPNGHeaderNotPresent>([&] { none.ResizeImage(1, 1); }),
            EPNGHeaderNotPresent().Message());
}

TEST(PngPixelTest, CanvasDrawsIntoThePicture) {
  auto png = TPNGObject::CreateBlank(2, 8, 20, 10);
  TCanvas& canvas = png->Canvas();
  canvas.Brush().SetColor(clRed);
  canvas.FillRect(TRect{0, 0, 10, 10});
  EXPECT_EQ(png->GetPixel(5, 5), clRed);
  EXPECT_EQ(png->GetPixel(15, 5), clBlack);
  auto back = Load(Save(*png));
  EXPECT_EQ(back->GetPixel(5, 5), clRed);

  // A 1-bit grey picture: light colours become white, dark ones black.
  auto grey = TPNGObject::CreateBlank(0, 1, 20, 10);
  grey->SetPixel(19, 9, clWhite);
  TCanvas& ink = grey->Canvas();
  ink.Brush().SetColor(RGB(200, 220, 210));
  ink.FillRect(TRect{0, 0, 10, 5});
  EXPECT_EQ(grey->GetPixel(3, 3), clWhite);
  EXPECT_EQ(grey->GetPixel(15, 3), clBlack);
  EXPECT_EQ(grey->GetPixel(19, 9), clWhite);
  grey->SetPixel(0, 0, clBlack);
  EXPECT_EQ(grey->GetPixel(0, 0), clBlack);
  EXPECT_EQ(grey->GetPixel(1, 0), clWhite);
  auto back2 = Load(Save(*grey));
  EXPECT_EQ(back2->GetPixel(5, 4), clWhite);
  EXPECT_EQ(back2->GetPixel(5, 5), clBlack);
}

TEST(PngPixelTest, BitmapsBothWays) {
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(3, 2);
  bitmap.SetPixel(0, 0, clRed);
  bitmap.SetPixel(2, 1, clBlue);
  bitmap.SetTransparentColor(clBlue);
  bitmap.SetTransparent(true);
  TPNGObject png;
  png.Assign(bitmap);
  EXPECT_EQ(png.HeaderChunk().ColorType, COLOR_RGB);
  EXPECT_EQ(png.GetPixel(0, 0), clRed);
  EXPECT_EQ(png.GetTransparentColor(), clBlue);
  TBitmap back;
  png.AssignTo(back);
  EXPECT_EQ(back.BitsPerPixel(), 24);
  EXPECT_EQ(back.GetPixel(2, 1), clBlue);
  EXPECT_EQ(back.TransparentColor(), clBlue);

  TBitmap indexed;
  indexed.SetPixelFormat(pf4bit);
  indexed.SetSize(5, 3);
  indexed.SetPixel(4, 2, clRed);
  png.Assign(indexed);
  EXPECT_EQ(png.HeaderChunk().ColorType, COLOR_PALETTE);
  EXPECT_EQ(png.HeaderChunk().BitDepth, 4);
  EXPECT_EQ(png.GetPixel(4, 2), indexed.GetPixel(4, 2));
  TScratchDir dir;
  EXPECT_EQ(OutsideCheck(png, dir.Path, "from_bitmap"), "");
  png.AssignTo(back);
  EXPECT_EQ(back.BitsPerPixel(), 4);
  EXPECT_EQ(back.GetPixel(4, 2), indexed.GetPixel(4, 2));
}

TEST(PngPixelTest, RegisteredForTheExtension) {
  TGraphicFactory factory = TPicture::FindByExtension("png");
  ASSERT_NE(factory, nullptr);
  EXPECT_STREQ(factory()->ClassName(), "TPNGObject");
  EXPECT_EQ(TPicture::FindByClassName("TPNGObject"), factory);
}

}  // namespace
