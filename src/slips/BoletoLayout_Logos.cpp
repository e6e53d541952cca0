// The bank logos of the slip layout's image list: plain marks of our own, drawn in code once
// per process, each a small geometric emblem beside the bank's name and code in our own
// colours. They copy no bank's artwork; they only let a reader tell the banks apart at a
// glance. The slots the bank rules leave unused stay blank.
#include <memory>
#include <vector>

#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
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

void PintaFundo(TCanvas& canvas) {
  canvas.Brush().SetStyle(bsSolid);
  canvas.Brush().SetColor(clWhite);
  canvas.FillRect(Rect(0, 0, Largura, Altura));
}

// The emblem in the square from (3, 3) to (35, 35).
void PintaEmblema(TCanvas& canvas, TEmblema emblema, TColor cor) {
  canvas.Pen().SetColor(cor);
  canvas.Brush().SetColor(cor);
  canvas.Brush().SetStyle(bsSolid);
  switch (emblema) {
    case emCirculo:
      canvas.Ellipse(3, 3, 35, 35);
      break;
    case emLosango: {
      const TPoint pontos[] = {{19, 3}, {35, 19}, {19, 35}, {3, 19}};
      canvas.Polygon(pontos);
      break;
    }
    case emQuadrados:
      for (int x : {3, 20})
        for (int y : {3, 20}) canvas.FillRect(Rect(x, y, x + 15, y + 15));
      break;
    case emTriangulo: {
      const TPoint pontos[] = {{19, 3}, {35, 35}, {3, 35}};
      canvas.Polygon(pontos);
      break;
    }
    case emFaixas:
      for (int y : {4, 15, 26}) canvas.FillRect(Rect(3, y, 35, y + 7));
      break;
    case emAnel:
      canvas.Ellipse(3, 3, 35, 35);
      canvas.Brush().SetColor(clWhite);
      canvas.Pen().SetColor(clWhite);
      canvas.Ellipse(11, 11, 27, 27);
      break;
    case emCruz:
      canvas.FillRect(Rect(14, 3, 24, 35));
      canvas.FillRect(Rect(3, 14, 35, 24));
      break;
  }
}

// The name in bold, as large as fits beside the emblem (12 pixels at most), and the code below.
void PintaTextos(TCanvas& canvas, const TLogo& logo) {
  const int esquerda = 40;
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetName("Arial");
  canvas.Font().SetColor(logo.Cor);
  canvas.Font().SetStyle(TFontStyles{fsBold});
  for (int altura = 13; altura >= 7; --altura) {
    canvas.Font().SetHeight(-altura);
    if (canvas.TextWidth(logo.Nome) <= LarguraUtil - esquerda) break;
  }
  canvas.TextOut(esquerda, 4, logo.Nome);
  canvas.Font().SetStyle(TFontStyles{});
  canvas.Font().SetHeight(-10);
  canvas.Font().SetColor(RGB(0x55, 0x55, 0x55));
  canvas.TextOut(esquerda, 22, std::string("Banco ") + logo.Codigo);
}

std::unique_ptr<TBitmap> NovoLogo(const TLogo* logo) {
  auto bitmap = std::make_unique<TBitmap>();
  bitmap->SetPixelFormat(pf24bit);
  bitmap->SetSize(Largura, Altura);
  TCanvas& canvas = bitmap->Canvas();
  PintaFundo(canvas);
  if (logo) {
    PintaEmblema(canvas, logo->Emblema, logo->Cor);
    PintaTextos(canvas, *logo);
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
