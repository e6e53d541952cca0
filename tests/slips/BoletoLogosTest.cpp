// The banks' logos of the slip layout, made in this program, which installs no painting backend:
// a logo at each bank's index and blank slots elsewhere, each bank's emblem in its colour with
// white around it, and the bank's name and code inked where the font module measures them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "SlipTestSupport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsObjects.h"
#include "slips/BoletoLayout.h"
#include "slips/RLBTitulo.h"

namespace {

int IndiceDoLogo(const char* banco) {
  TRLBanco codigo;
  codigo.SetCodigo(banco);
  codigo.Nome();
  return codigo.ImagemBanco();
}

bool Branco(const TBitmap& logo, const TRect& area) {
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x)
      if (logo.GetPixel(x, y) != clWhite) return false;
  return true;
}

// The inked columns of an area and its darkest pixel (by the sum of its channels).
struct TTinta {
  int Esquerda = INT_MAX;
  int Direita = -1;
  TColor MaisEscura = clWhite;
};

TTinta Tinta(const TBitmap& logo, const TRect& area) {
  const auto soma = [](TColor c) { return GetRValue(c) + GetGValue(c) + GetBValue(c); };
  TTinta tinta;
  for (int y = area.Top; y < area.Bottom; ++y)
    for (int x = area.Left; x < area.Right; ++x) {
      const TColor c = logo.GetPixel(x, y);
      if (c == clWhite) continue;
      tinta.Esquerda = std::min(tinta.Esquerda, x);
      tinta.Direita = std::max(tinta.Direita, x);
      if (soma(c) < soma(tinta.MaisEscura)) tinta.MaisEscura = c;
    }
  return tinta;
}

bool Perto(TColor a, TColor b, int folga) {
  return std::abs(GetRValue(a) - GetRValue(b)) <= folga &&
         std::abs(GetGValue(a) - GetGValue(b)) <= folga &&
         std::abs(GetBValue(a) - GetBValue(b)) <= folga;
}

TEST(ImageListBoleto, HoldsALogoAtEachBanksIndexAndBlankSlotsElsewhere) {
  ASSERT_EQ(ImageListBoletoCount(), 20);
  std::vector<int> usados;
  for (const char* banco : slipstest::kBancos) usados.push_back(IndiceDoLogo(banco));
  for (int i = 0; i < ImageListBoletoCount(); ++i) {
    const TBitmap& logo = ImageListBoleto(i);
    EXPECT_EQ(logo.Width(), 155);
    EXPECT_EQ(logo.Height(), 38);
    const bool usado = std::find(usados.begin(), usados.end(), i) != usados.end();
    EXPECT_EQ(Branco(logo, Rect(0, 0, 155, 38)), !usado) << i;
  }
  EXPECT_EQ(slipstest::MensagemDe<EListError>([] { ImageListBoleto(20); }),
            "List index out of bounds (20)");
}

// Each emblem is filled in the bank's colour where it is solid and left white where it is not
// (outside a round or pointed one, between squares and stripes, inside the ring). The name is
// bold Arial at the largest height up to 13 pixels that fits the 113 pixels beside the emblem,
// and "Banco <code>" grey below it; the layout's picture box hides the last two columns, which
// stay white.
TEST(ImageListBoleto, EachBanksEmblemNameAndCode) {
  const struct {
    const char* Banco;
    const char* Nome;
    const char* Codigo;
    TColor Cor;
    TPoint Cheio;
    TPoint Vazio;
  } casos[] = {
      {"001", "BANCO DO BRASIL", "001", RGB(0x1F, 0x4E, 0x79), {20, 20}, {6, 6}},
      {"104", "CAIXA ECON. FEDERAL", "104", RGB(0x2E, 0x6B, 0x5E), {19, 7}, {19, 13}},
      {"237", "BRADESCO", "237", RGB(0x8B, 0x1E, 0x3F), {6, 19}, {19, 19}},
      {"356", "BANCO REAL", "275 / 356", RGB(0x3D, 0x5A, 0x2A), {10, 10}, {18, 18}},
      {"341", "BANCO ITA\xDA", "341", RGB(0x5B, 0x3A, 0x8C), {19, 19}, {4, 4}},
      {"033", "BANESPA", "033", RGB(0x7A, 0x4B, 0x12), {19, 30}, {6, 6}},
      {"399", "HSBC", "399", RGB(0x44, 0x44, 0x44), {19, 19}, {6, 6}},
      {"409", "UNIBANCO", "409", RGB(0x1B, 0x6F, 0x8A), {28, 28}, {19, 10}},
      {"756", "BANCOOB", "756", RGB(0x25, 0x5E, 0x3B), {19, 19}, {34, 34}},
      {"748", "BANSICREDI", "748", RGB(0x6A, 0x6A, 0x1E), {20, 20}, {34, 6}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Banco);
    const TBitmap& logo = ImageListBoleto(IndiceDoLogo(c.Banco));
    EXPECT_EQ(logo.GetPixel(c.Cheio.X, c.Cheio.Y), c.Cor);
    EXPECT_EQ(logo.GetPixel(c.Vazio.X, c.Vazio.Y), clWhite);
    EXPECT_TRUE(Branco(logo, Rect(0, 0, 155, 2)));
    EXPECT_TRUE(Branco(logo, Rect(37, 0, 40, 38)));
    EXPECT_TRUE(Branco(logo, Rect(153, 0, 155, 38)));

    TFont fonte;
    fonte.SetName("Arial");
    fonte.SetStyle(TFontStyles{fsBold});
    int largura = 0;
    for (int altura = 13; altura >= 7; --altura) {
      fonte.SetHeight(-altura);
      largura = TScaledFont::FromFont(fonte).TextExtent(c.Nome).cx;
      if (largura <= 113) break;
    }
    const TTinta nome = Tinta(logo, Rect(40, 2, 155, 20));
    EXPECT_LE(nome.Esquerda, 42);
    EXPECT_GE(nome.Direita, 40 + largura - 3);
    EXPECT_LE(nome.Direita, 40 + largura);
    EXPECT_TRUE(Perto(nome.MaisEscura, c.Cor, 24)) << std::hex << nome.MaisEscura;

    fonte.SetStyle(TFontStyles{});
    fonte.SetHeight(-10);
    const int larguraCodigo =
        TScaledFont::FromFont(fonte).TextExtent(std::string("Banco ") + c.Codigo).cx;
    const TTinta codigo = Tinta(logo, Rect(40, 22, 155, 38));
    EXPECT_LE(codigo.Esquerda, 42);
    EXPECT_GE(codigo.Direita, 40 + larguraCodigo - 3);
    EXPECT_LE(codigo.Direita, 40 + larguraCodigo);
    EXPECT_TRUE(Perto(codigo.MaisEscura, RGB(0x55, 0x55, 0x55), 40))
        << std::hex << codigo.MaisEscura;
  }
}

}  // namespace
