// The bank logos of the slip layout's image list: plain marks of our own, drawn in code once
// per process, each a small geometric emblem beside the bank's name and code in our own
// colours. They copy no bank's artwork; they only let a reader tell the banks apart at a
// glance. The slots the bank rules leave unused stay blank. They are filled straight into the
// bitmaps' pixels, so that a slip job needs no painting backend.
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Fonts.h"
#include "platform/graphics/GraphicsObjects.h"
#include "platform/graphics/PixelFiller.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "slips/BoletoLayout.h"

namespace boletologos_detail {

constexpr int Largura = 155;
constexpr int Altura = 38;
// The highest index the bank rules give (bank 748) plus one.
constexpr int Quantidade = 20;
// The picture box of the layout is two pixels narrower than the picture: nothing is drawn there.
constexpr int LarguraUtil = 153;

enum TEmblema { emCirculo, emLosango, emQuadrados, emTriangulo, emFaixas, emAnel, emCruz };

struct TLogo {
  int Indice;
  const char* Nome;
  const char* Codigo;
  TColor Cor;
  TEmblema Emblema;
};

const TLogo Logos[] = {
    {0, "BANCO DO BRASIL", "001", RGB(0x1F, 0x4E, 0x79), emLosango},
    {4, "CAIXA ECON. FEDERAL", "104", RGB(0x2E, 0x6B, 0x5E), emFaixas},
    {6, "BRADESCO", "237", RGB(0x8B, 0x1E, 0x3F), emAnel},
    {8, "BANCO REAL", "275 / 356", RGB(0x3D, 0x5A, 0x2A), emQuadrados},
    {10, "BANCO ITA\xDA", "341", RGB(0x5B, 0x3A, 0x8C), emCirculo},
    {12, "BANESPA", "033", RGB(0x7A, 0x4B, 0x12), emTriangulo},
    {14, "HSBC", "399", RGB(0x44, 0x44, 0x44), emCruz},
    {15, "UNIBANCO", "409", RGB(0x1B, 0x6F, 0x8A), emQuadrados},
    {18, "BANCOOB", "756", RGB(0x25, 0x5E, 0x3B), emCirculo},
    {19, "BANSICREDI", "748", RGB(0x6A, 0x6A, 0x1E), emLosango},
};

// The emblem beside the texts: the round and square ones fill pixels 3 to 34, the pointed ones
// reach a pixel further right and down, so that they look as large.
void PintaEmblema(TPixelFiller& pintor, TEmblema emblema, TColor cor) {
  switch (emblema) {
    case emCirculo:
      pintor.FillEllipse(Rect(3, 3, 35, 35), cor);
      break;
    case emLosango: {
      const TFillPoint pontos[] = {{20, 3.5}, {36.5, 20}, {20, 36.5}, {3.5, 20}};
      pintor.FillPolygon(pontos, cor);
      break;
    }
    case emQuadrados:
      for (int x : {3, 20})
        for (int y : {3, 20}) pintor.FillRect(Rect(x, y, x + 15, y + 15), cor);
      break;
    case emTriangulo: {
      const TFillPoint pontos[] = {{19.75, 3}, {36.5, 36}, {3, 36}};
      pintor.FillPolygon(pontos, cor);
      break;
    }
    case emFaixas:
      for (int y : {4, 15, 26}) pintor.FillRect(Rect(3, y, 35, y + 7), cor);
      break;
    case emAnel:
      pintor.FillEllipse(Rect(3, 3, 35, 35), cor);
      pintor.FillEllipse(Rect(11, 11, 27, 27), clWhite);
      break;
    case emCruz:
      pintor.FillRect(Rect(14, 3, 24, 35), cor);
      pintor.FillRect(Rect(3, 14, 35, 24), cor);
      break;
  }
}

// The name in bold, as large as fits beside the emblem (13 pixels at most), and the code below.
void PintaTextos(TPixelFiller& pintor, const TLogo& logo) {
  const int esquerda = 40;
  TFont fonte;
  fonte.SetName("Arial");
  fonte.SetColor(logo.Cor);
  fonte.SetStyle(TFontStyles{fsBold});
  for (int altura = 13; altura >= 7; --altura) {
    fonte.SetHeight(-altura);
    if (TScaledFont::FromFont(fonte).TextExtent(logo.Nome).cx <= LarguraUtil - esquerda) break;
  }
  pintor.TextOut(esquerda, 4, fonte, logo.Nome);
  fonte.SetStyle(TFontStyles{});
  fonte.SetHeight(-10);
  fonte.SetColor(RGB(0x55, 0x55, 0x55));
  pintor.TextOut(esquerda, 22, fonte, std::string("Banco ") + logo.Codigo);
}

// A new bitmap is white: only the marks are painted.
std::unique_ptr<TBitmap> NovoLogo(const TLogo* logo) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(Largura, Altura);
  if (logo) {
    TPixelFiller pintor(*bitmap);
    PintaEmblema(pintor, logo->Emblema, logo->Cor);
    PintaTextos(pintor, *logo);
  }
  return bitmap;
}

std::vector<std::unique_ptr<TBitmap>> DesenhaLogos() {
  std::vector<const TLogo*> porIndice(Quantidade, nullptr);
  for (const TLogo& logo : Logos) porIndice[size_t(logo.Indice)] = &logo;
  std::vector<std::unique_ptr<TBitmap>> lista;
  for (const TLogo* logo : porIndice) lista.push_back(NovoLogo(logo));
  return lista;
}

const std::vector<std::unique_ptr<TBitmap>>& ListaDeLogos() {
  static const std::vector<std::unique_ptr<TBitmap>> lista = DesenhaLogos();
  return lista;
}

}  // namespace boletologos_detail

const TBitmap& ImageListBoleto(int indice) {
  const auto& lista = boletologos_detail::ListaDeLogos();
  if (indice < 0 || indice >= int(lista.size()))
    throw EListError(Format(rtltext::ListIndexError, {indice}));
  return *lista[size_t(indice)];
}

int ImageListBoletoCount() { return boletologos_detail::Quantidade; }
