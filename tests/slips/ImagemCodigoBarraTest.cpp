// The barcode's picture: the bars' widths pixel by pixel, and a real reader decoding it, in a
// program without a painting backend.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "SlipTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "slips/RLBTitulo.h"

namespace {

// The barcode of bank 000's typical slip (CodigoBarraTest.cpp works it out).
const char kCodigoBanco000[] = "00094971200001234561751234567810057123457000";

TEST(ImagemCodigoBarra, NarrowAndWideBars) {
  auto picture = TRLCobCodBar("01").GetImagemCodigoBarra();
  // 0000 0100101001 100: four narrow, then six narrow and four wide, then wide, narrow, narrow.
  ASSERT_EQ(picture->Width(), 4 + (6 + 4 * 3) + (3 + 1 + 1));
  EXPECT_EQ(picture->Height(), 50);
  std::string columns;
  for (int x = 0; x < picture->Width(); ++x)
    columns += picture->GetPixel(x, 0) == clBlack ? '#' : '.';
  EXPECT_EQ(columns,
            "#.#."
            "#...#.###.###.#..."
            "###.#");
  for (int y : {0, 25, 49}) EXPECT_EQ(picture->GetPixel(4, y), clBlack);

  auto full = TRLCobCodBar(kCodigoBanco000).GetImagemCodigoBarra();
  EXPECT_EQ(full->Width(), 405);
  auto erro = TRLCobCodBar("12a").GetImagemCodigoBarra();
  EXPECT_EQ(erro->Width(), 0);
  EXPECT_EQ(erro->Height(), 50);
}

std::string RunZbar(const std::string& file) {
  std::string result;
  FILE* pipe = popen(("zbarimg --raw -q '" + file + "' 2>/dev/null").c_str(), "r");
  if (!pipe) return result;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) result += buffer;
  pclose(pipe);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result;
}

// A real reader decodes the picture: the bars at 3x with a quiet zone around them.
TEST(ImagemCodigoBarra, DecodesWithZbar) {
  if (std::system("command -v zbarimg >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "zbarimg is missing (Debian zbar-tools): the picture is not decoded";
  slipstest::TRelogioFixo relogio;
  auto codigo = slipstest::TituloTipico("341")->GetCodigoBarra();
  auto picture = codigo->GetImagemCodigoBarra();
  // A binary PGM: every pixel of the picture and of the white margin 3 x 3 samples.
  const int margin = 20, scale = 3;
  const int width = (picture->Width() + 2 * margin) * scale;
  const int height = (picture->Height() + 2 * margin) * scale;
  std::string pgm = "P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int px = x / scale - margin, py = y / scale - margin;
      const bool bar = px >= 0 && py >= 0 && px < picture->Width() && py < picture->Height() &&
                       picture->GetPixel(px, py) == clBlack;
      pgm += char(bar ? 0 : 255);
    }
  std::string file =
      (std::filesystem::temp_directory_path() / ("slips_zbar_" + std::to_string(getpid()) + ".pgm"))
          .string();
  ASSERT_TRUE(std::ofstream(file, std::ios::binary).write(pgm.data(), std::streamsize(pgm.size())));
  std::string decoded = RunZbar(file);
  std::filesystem::remove(file);
  EXPECT_EQ(decoded, codigo->Codigo());
}

}  // namespace
