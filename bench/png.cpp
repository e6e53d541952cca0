// The PNG picture's throughput: megapixels per second decoded and encoded for a 300 dpi A4 page
// render, a photo-like RGB image, an 8-bit palette image, an RGBA image and a 1-bit page, beside
// python3-pil (peers/png_peer.py, a child process that times itself) decoding our files and
// encoding them again at the same zlib level, with the file sizes of both. Ours encodes at level
// 6 with its default filters {Sub}, and at its default level 7 alongside. Plain program, run by
// hand; it asserts nothing.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/rtl/Streams.h"
#include "report/model/vdxpngimage.h"

using namespace report;

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

std::uint32_t Noise(std::uint32_t& seed) { return (seed = seed * 1103515245u + 12345u) >> 16; }

// A page of text lines: white, with rows of dark glyph-like runs and a few rules.
void FillPage(TChunkIHDR& h) {
  std::uint32_t seed = 7;
  const int bytes = h.BitsPerPixel / 8;
  for (std::uint32_t y = 0; y < h.Height; ++y) {
    std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
    const bool textRow = (y % 60) > 20 && (y % 60) < 50 && y > 200 && y + 200 < h.Height;
    const bool rule = y % 600 == 0;
    std::uint32_t run = 0;
    bool ink = false;
    for (std::uint32_t x = 0; x < h.Width; ++x) {
      if (run == 0) {
        run = 2 + Noise(seed) % 12;
        ink = !ink;
      }
      --run;
      const bool dark = rule || (textRow && ink && x > 180 && x + 180 < h.Width);
      if (h.BitsPerPixel == 1) {
        if (!dark) row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
      } else {
        for (int c = 0; c < bytes; ++c) row[x * std::uint32_t(bytes) + std::uint32_t(c)] = dark ? 20 : 255;
      }
    }
  }
}

void FillPhoto(TChunkIHDR& h) {
  std::uint32_t seed = 11;
  for (std::uint32_t y = 0; y < h.Height; ++y) {
    std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
    for (std::uint32_t x = 0; x < h.Width; ++x) {
      const int n = int(Noise(seed) % 9) - 4;
      row[x * 3] = std::uint8_t(std::clamp(int((x * 255) / h.Width) + n, 0, 255));
      row[x * 3 + 1] = std::uint8_t(std::clamp(int((y * 255) / h.Height) + n, 0, 255));
      row[x * 3 + 2] = std::uint8_t(std::clamp(int(((x + y) * 127) / (h.Width + h.Height)) + 64 + n, 0, 255));
    }
  }
  if (!h.Alpha.empty())
    for (std::uint32_t y = 0; y < h.Height; ++y)
      for (std::uint32_t x = 0; x < h.Width; ++x)
        h.Alpha[std::size_t(y) * h.Width + x] = std::uint8_t((x / 8 + y / 8) % 2 ? 255 : x % 256);
}

void FillPalette(TChunkIHDR& h) {
  for (std::uint32_t y = 0; y < h.Height; ++y) {
    std::uint8_t* row = h.Bits.data() + std::size_t(y) * std::size_t(h.Stride);
    for (std::uint32_t x = 0; x < h.Width; ++x) row[x] = std::uint8_t(((x / 16) * 7 + (y / 16) * 13) % 256);
  }
}

struct TCase {
  const char* Name;
  int ColorType, Depth, Width, Height;
  void (*Fill)(TChunkIHDR&);
};

struct TOurs {
  double Decode = 1e9, Encode = 1e9, Encode7 = 1e9;
  std::size_t Size = 0, Size7 = 0;
};

TOurs Measure(const TCase& c, const std::string& file) {
  auto png = TPNGObject::CreateBlank(c.ColorType, c.Depth, c.Width, c.Height);
  c.Fill(png->HeaderChunk());
  TOurs ours;
  for (int run = 0; run < 3; ++run) {
    for (int level : {6, 7}) {
      png->DeflateLevel = std::uint8_t(level);
      TStringStream out;
      const auto start = Clock::now();
      png->SaveToStream(out);
      const double s = Seconds(start);
      if (level == 6) {
        ours.Encode = std::min(ours.Encode, s);
        ours.Size = out.DataString().size();
        out.SaveToFile(file);
      } else {
        ours.Encode7 = std::min(ours.Encode7, s);
        ours.Size7 = out.DataString().size();
      }
    }
    TMemoryStream in;
    in.LoadFromFile(file);
    in.SetPosition(0);
    TPNGObject back;
    const auto start = Clock::now();
    back.LoadFromStream(in);
    ours.Decode = std::min(ours.Decode, Seconds(start));
  }
  return ours;
}

}  // namespace

int main() {
  RegisterPngChunkClasses();
  const TCase cases[] = {
      {"page300", COLOR_RGB, 8, 2480, 3508, FillPage},
      {"photo", COLOR_RGB, 8, 1600, 1200, FillPhoto},
      {"palette8", COLOR_PALETTE, 8, 1024, 768, FillPalette},
      {"rgba", COLOR_RGBALPHA, 8, 1024, 768, FillPhoto},
      {"page1bit", COLOR_GRAYSCALE, 1, 2480, 3508, FillPage},
  };
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("bench-png-" + std::to_string(getpid()))).string();
  std::filesystem::create_directories(dir);
  std::map<std::string, TOurs> ours;
  std::string files;
  for (const TCase& c : cases) {
    const std::string file = dir + "/" + c.Name + ".png";
    ours[c.Name] = Measure(c, file);
    files += " '" + file + "'";
  }
  std::printf("%-9s %7s | %9s %9s %6s | %9s %9s %6s | %9s %9s %9s %9s\n", "image", "Mpixel",
              "dec MP/s", "PIL", "ratio", "enc6 MP/s", "PIL", "ratio", "bytes6", "PIL bytes",
              "enc7 MP/s", "bytes7");
  FILE* pipe = popen(("/usr/bin/python3 " QUELVIMO_BENCH_PEERS_DIR "/png_peer.py 6" + files).c_str(), "r");
  char line[512];
  std::size_t index = 0;
  while (pipe && std::fgets(line, sizeof line, pipe) && index < std::size(cases)) {
    char name[64];
    double decode = 0, encode = 0;
    std::size_t size = 0;
    std::sscanf(line, "%63s %lf %lf %zu", name, &decode, &encode, &size);
    const TCase& c = cases[index++];
    const TOurs& o = ours[c.Name];
    const double mp = double(c.Width) * c.Height / 1e6;
    std::printf("%-9s %7.2f | %9.1f %9.1f %6.2f | %9.1f %9.1f %6.2f | %9zu %9zu %9.1f %9zu\n",
                c.Name, mp, mp / o.Decode, mp / decode, decode / o.Decode, mp / o.Encode,
                mp / encode, encode / o.Encode, o.Size, size, mp / o.Encode7, o.Size7);
  }
  if (pipe) pclose(pipe);
  std::filesystem::remove_all(dir);
  return 0;
}
