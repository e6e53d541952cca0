// Writes the seed corpora of the picture fuzz targets once; the files are kept in the tree and
// this program is not part of the build (see README.md for how it is run). The pictures are
// tiny on purpose: the fuzzer mutates them fastest when every header field is a few bytes away.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// The library's header needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "support/MetafileFixtures.h"

namespace {

std::string seedRoot;

void Put16(std::string& s, uint32_t v) {
  s.push_back(char(v));
  s.push_back(char(v >> 8));
}

void Put32(std::string& s, uint32_t v) {
  Put16(s, v);
  Put16(s, v >> 16);
}

void WriteSeed(const std::string& program, const std::string& name, const std::string& bytes) {
  const std::string path = seedRoot + "/" + program + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// Rows of patterned bytes: every pixel different from its neighbours, so each seed's pixel
// decoding has something to decode.
std::string Pixels(int stride, int rows) {
  std::string p;
  for (int i = 0; i < stride * rows; ++i) p.push_back(char(i * 37 + 11));
  return p;
}

struct SeedBmp {
  int Width, Height, BitCount;
  uint32_t HeaderSize = 40, Compression = 0;
  std::vector<uint32_t> Masks = {}, Table = {};
  uint32_t ClrUsed = 0;
  std::string Trailer = {};
};

std::string Bmp(const SeedBmp& b) {
  const int rows = b.Height < 0 ? -b.Height : b.Height;
  const int stride = (b.Width * b.BitCount + 31) / 32 * 4;
  const bool masksOutside = b.Compression == 3 && b.HeaderSize == 40;
  const uint32_t pixelStart = 14 + b.HeaderSize + (masksOutside ? 12 : 0) + 4 * b.Table.size();
  std::string f = "BM";
  Put32(f, pixelStart + stride * rows + b.Trailer.size());
  Put32(f, 0);
  Put32(f, pixelStart);
  std::string info;
  for (uint32_t v : {b.HeaderSize, uint32_t(b.Width), uint32_t(b.Height)}) Put32(info, v);
  Put16(info, 1);
  Put16(info, b.BitCount);
  for (uint32_t v : {b.Compression, uint32_t(stride * rows), 3780u, 3780u, b.ClrUsed, 0u})
    Put32(info, v);
  for (uint32_t m : b.Masks) Put32(info, m);
  info.resize(b.HeaderSize + (masksOutside ? 12 : 0), '\0');
  f += info;
  for (uint32_t q : b.Table) Put32(f, q);
  return f + Pixels(stride, rows) + b.Trailer;
}

std::vector<uint32_t> Grays(int count) {
  std::vector<uint32_t> t;
  for (int i = 0; i < count; ++i) t.push_back(uint32_t(i * 255 / (count - 1)) * 0x010101);
  return t;
}

void WriteBmpSeeds() {
  WriteSeed("fuzz_bmp", "1bit-bottom-up.bmp",
            Bmp({.Width = 9, .Height = 3, .BitCount = 1, .Table = Grays(2)}));
  WriteSeed("fuzz_bmp", "4bit-top-down.bmp",
            Bmp({.Width = 5, .Height = -2, .BitCount = 4, .Table = Grays(16)}));
  WriteSeed("fuzz_bmp", "8bit-short-table-trailer.bmp",
            Bmp({.Width = 3,
                 .Height = 3,
                 .BitCount = 8,
                 .Table = Grays(5),
                 .ClrUsed = 5,
                 .Trailer = "tail"}));
  WriteSeed("fuzz_bmp", "16bit-565-bitfields.bmp",
            Bmp({.Width = 4,
                 .Height = 2,
                 .BitCount = 16,
                 .Compression = 3,
                 .Masks = {0xF800, 0x07E0, 0x001F}}));
  WriteSeed("fuzz_bmp", "24bit.bmp", Bmp({.Width = 3, .Height = 2, .BitCount = 24}));
  WriteSeed("fuzz_bmp", "32bit-v5-header-masks.bmp",
            Bmp({.Width = 2,
                 .Height = 2,
                 .BitCount = 32,
                 .HeaderSize = 124,
                 .Compression = 3,
                 .Masks = {0x0000FF00, 0x00FF0000, 0xFF000000}}));
}

// One DIB inside an icon: colour rows, then the AND mask rows unless left out.
std::string IconDib(int size, int bitCount, bool withMask) {
  std::string d;
  for (uint32_t v : {40u, uint32_t(size), uint32_t(2 * size)}) Put32(d, v);
  Put16(d, 1);
  Put16(d, bitCount);
  // 8-bit images name a short table, as small icons often do.
  const int tableCount = bitCount > 8 ? 0 : bitCount == 8 ? 16 : 1 << bitCount;
  for (int i = 0; i < 6; ++i) Put32(d, i == 4 && bitCount == 8 ? tableCount : 0);
  if (tableCount)
    for (uint32_t q : Grays(tableCount)) Put32(d, q);
  d += Pixels((size * bitCount + 31) / 32 * 4, size);
  if (withMask) d += Pixels((size + 31) / 32 * 4, size);
  return d;
}

struct SeedIconImage {
  int Size, BitCount;
  std::string Bytes;
};

std::string Icon(const std::vector<SeedIconImage>& images) {
  std::string directory, data;
  Put16(directory, 0);
  Put16(directory, 1);
  Put16(directory, images.size());
  uint32_t offset = 6 + 16 * images.size();
  for (const auto& [size, bitCount, bytes] : images) {
    directory += {char(size), char(size), 0, 0};
    Put16(directory, 1);
    Put16(directory, bitCount);
    Put32(directory, bytes.size());
    Put32(directory, offset);
    offset += bytes.size();
    data += bytes;
  }
  return directory + data;
}

void WriteIcoSeeds() {
  WriteSeed("fuzz_ico", "1bit-mask.ico", Icon({{8, 1, IconDib(8, 1, true)}}));
  WriteSeed("fuzz_ico", "4bit-and-24bit.ico",
            Icon({{4, 24, IconDib(4, 24, true)}, {16, 4, IconDib(16, 4, true)}}));
  WriteSeed("fuzz_ico", "8bit-mask.ico", Icon({{6, 8, IconDib(6, 8, true)}}));
  WriteSeed("fuzz_ico", "32bit-alpha-no-mask.ico", Icon({{4, 32, IconDib(4, 32, false)}}));
  WriteSeed("fuzz_ico", "png-entry.ico",
            Icon({{16, 32, std::string("\x89PNG\r\n\x1A\n", 8) + std::string(8, '\0')}}));
}

struct SeedJpeg {
  int Width, Height;
  J_COLOR_SPACE Space;
  bool Progressive = false, Arithmetic = false;
  int Restart = 0, Sampling = 2;
};

std::string Jpeg(const SeedJpeg& s) {
  jpeg_compress_struct info{};
  jpeg_error_mgr error{};
  info.err = jpeg_std_error(&error);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = s.Width;
  info.image_height = s.Height;
  info.input_components = s.Space == JCS_GRAYSCALE ? 1 : s.Space == JCS_CMYK ? 4 : 3;
  info.in_color_space = s.Space;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 75, TRUE);
  if (s.Progressive) jpeg_simple_progression(&info);
  info.arith_code = s.Arithmetic;
  info.restart_in_rows = s.Restart;
  info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = s.Sampling;
  jpeg_start_compress(&info, TRUE);
  const std::string pixels = Pixels(s.Width * info.input_components, s.Height);
  for (int y = 0; y < s.Height; ++y) {
    JSAMPROW row = (JSAMPROW)pixels.data() + y * s.Width * info.input_components;
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string data(reinterpret_cast<char*>(out), size);
  std::free(out);
  return data;
}

void WriteJpegSeeds() {
  WriteSeed("fuzz_jpeg", "baseline-420.jpg", Jpeg({.Width = 16, .Height = 16, .Space = JCS_RGB}));
  WriteSeed("fuzz_jpeg", "progressive.jpg",
            Jpeg({.Width = 16, .Height = 8, .Space = JCS_RGB, .Progressive = true}));
  WriteSeed("fuzz_jpeg", "gray.jpg",
            Jpeg({.Width = 8, .Height = 8, .Space = JCS_GRAYSCALE, .Sampling = 1}));
  WriteSeed("fuzz_jpeg", "cmyk-adobe.jpg",
            Jpeg({.Width = 8, .Height = 8, .Space = JCS_CMYK, .Sampling = 1}));
  WriteSeed("fuzz_jpeg", "arithmetic-restarts-444.jpg",
            Jpeg({.Width = 16,
                  .Height = 8,
                  .Space = JCS_RGB,
                  .Arithmetic = true,
                  .Restart = 1,
                  .Sampling = 1}));
}

std::string Stored(const std::string& className, const std::string& form) {
  return char(className.size()) + className + form;
}

std::string WithLength(const std::string& file) {
  std::string s;
  Put32(s, file.size());
  return s + file;
}

void WritePictureDataSeeds() {
  WriteSeed("fuzz_picturedata", "bitmap.bin",
            Stored("TBitmap",
                   WithLength(Bmp({.Width = 5, .Height = -2, .BitCount = 4, .Table = Grays(16)}))));
  WriteSeed("fuzz_picturedata", "icon.bin", Stored("TIcon", Icon({{6, 8, IconDib(6, 8, true)}})));
  WriteSeed(
      "fuzz_picturedata", "jpeg.bin",
      Stored("TJPEGImage",
             WithLength(Jpeg({.Width = 8, .Height = 8, .Space = JCS_GRAYSCALE, .Sampling = 1}))));
  WriteSeed("fuzz_picturedata", "unknown-class.bin", Stored("TNoSuchPicture", "\1\0\0\0x"));
  WriteSeed("fuzz_picturedata", "no-picture.bin", Stored("", ""));
}

// The five pictures of the metafile tests, and one file of each kind holding every other record
// the player draws, so that the fuzzer starts from each record's layout.
void WriteMetafileSeeds() {
  using namespace metafile_fixture;
  WriteSeed("fuzz_metafile", "logo.wmf", LogoWmf());
  WriteSeed("fuzz_metafile", "chart.emf", ChartEmf());
  WriteSeed("fuzz_metafile", "bitmap.wmf", BitmapWmf());
  WriteSeed("fuzz_metafile", "bitmap.emf", BitmapEmf());
  WriteSeed("fuzz_metafile", "clipped.emf", ClippedEmf());
  WriteSeed("fuzz_metafile", "rotated.emf", RotatedEmf());

  TWmfWriter w;
  w.Record(0x00F7, {0x300, 1, 0, 0}).Record(0x0234, {0}).Record(0x0035, {});
  w.Record(0x020F, {10, 20}).Record(0x0410, {2, 1, 2, 1}).Record(0x001E, {});
  w.Record(0x0415, {500, 500, 100, 100}).Record(0x0127, {-1});
  w.Record(0x061C, {50, 80, 600, 900, 100, 100});
  w.Record(0x0830, {300, 100, 100, 300, 900, 900, 100, 100});
  w.Record(0x081A, {100, 300, 300, 100, 900, 900, 100, 100});
  w.Record(0x0817, {900, 500, 100, 500, 900, 900, 100, 100});
  w.Record(0x0538, {2, 3, 3, 0, 0, 100, 0, 0, 100, 10, 10, 50, 10, 10, 50});
  std::string text = "Ab";
  for (int dx : {20, 22}) metafile_fixture::Put16(text, std::uint32_t(dx));
  w.Record(0x0A32, {300, 200, 2, 6, 190, 290, 400, 350}, text);
  w.Record(0x0940, {0x0020, 0x00CC, 0, 0, 2, 4, 700, 1500}, FourByTwoDib());
  w.Record(0x061D, {0x0021, 0x00F0, 50, 60, 800, 1700});
  w.Record(0x041F, {0x00FF, 0, 10, 10});
  WriteSeed("fuzz_metafile", "records.wmf", w.Finish());

  TEmfWriter e;
  e.Record(33, {}).Record(36, {0x3F800000, 0, 0, 0x3F800000, 0x41200000, 0, 2}).Record(34, {-1});
  e.Record(44, {10, 10, 90, 60, 20, 20}).Record(46, {100, 10, 190, 90, 190, 50, 100, 50});
  e.Record(57, {2}).Record(45, {100, 10, 190, 90, 100, 50, 190, 50});
  e.Record(2, {0, 0, 200, 100, 4, 10, 90, 40, 10, 80, 10, 110, 90});
  std::string lineTo;
  for (int v : {80, 20, 80, 80}) metafile_fixture::Put16(lineTo, std::uint32_t(v));
  e.Record(59, {}).Record(27, {20, 20}).Record(89, {0, 0, 200, 100, 2}, lineTo);
  e.Record(61, {}).Record(60, {}).Record(63, {0, 0, 200, 100});
  e.Record(75, {48, 5, 32, 1, 1, 16, 0, 0, 100, 100, 0, 0, 100, 100});
  std::string ansi = "abc";
  ansi.push_back('\0');
  for (int dx : {7, 7, 7}) metafile_fixture::Put32(ansi, std::uint32_t(dx));
  e.Record(83, {0, 0, 100, 30, 1, 0, 0, 5, 5, 3, 76, 4, 0, 0, 100, 30, 80}, ansi);
  e.Record(95, {7, 0, 0, 0, 0, 0x10200, 4, 0, 0x00FF00, 0, 0}).Record(37, {7});
  e.Record(6, {0, 0, 200, 100, 2, 50, 50, 150, 20});
  e.Record(15, {5, 5, 0x0000FF});
  const std::string dib = FourByTwoDib();
  e.Record(77, {0, 0, 200, 100, 150, 60, 40, 30, 0x00CC0020, 0, 0, 0x3F800000, 0, 0, 0x3F800000,
                0, 0, 0xFFFFFF, 0, 108, 40, 148, 24, 4, 2},
           dib);
  e.Record(40, {7}).Record(41, {1, 2, 3, 4});
  WriteSeed("fuzz_metafile", "records.emf", e.Finish());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  seedRoot = argv[1];
  WriteBmpSeeds();
  WriteIcoSeeds();
  WriteJpegSeeds();
  WritePictureDataSeeds();
  WriteMetafileSeeds();
  return 0;
}
