// The slip layout built in code, as the stored form it stands for would build it: the report,
// the three summary bands, the data controls of the field table, then the fixed captions, the
// ruling lines and the cut marks. Positions of the data controls are the slip's contract with
// the payers and the banks; captions and rules are placed around them. Filling is elsewhere
// (RLBTitulo_Saida.cpp); the logos are drawn in BoletoLayout_Logos.cpp.
#include "slips/BoletoLayout.h"

#include "banded/RLReport.h"
#include "platform/rtl/StringList.h"

using namespace banded;

namespace boletolayout_detail {

constexpr TRLTextAlignment Esq = taLeftJustify;
constexpr TRLTextAlignment Dir = taRightJustify;
constexpr TRLTextAlignment Cen = taCenter;

// A data label: its member, name, part (1 to 3), box, font height in pixels, bold, alignment.
struct TCampo {
  TRLLabel* TLayoutBoleto::*Membro;
  const char* Nome;
  int Parte;
  int Left, Top, Width, Height;
  int Fonte;
  bool Negrito;
  TRLTextAlignment Alinhamento;
};

#define BOLETO_CAMPO(nome) &TLayoutBoleto::nome, #nome
const TCampo Campos[] = {
    {BOLETO_CAMPO(txtNumeroBanco1), 1, 190, 14, 72, 27, 24, true, Cen},
    {BOLETO_CAMPO(txtNomeCedente1), 1, 28, 58, 300, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtCodigoCedente1), 1, 336, 58, 145, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtNomeSacado1), 1, 28, 90, 300, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtNossoNumero1), 1, 336, 90, 145, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtDataProcessamento1), 1, 28, 123, 82, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtNumeroDocumento1), 1, 120, 123, 130, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtEspecie1), 1, 261, 123, 62, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtValorDocumento1), 1, 336, 123, 145, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtLocalPagamento1), 1, 28, 158, 517, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtDataVencimento1), 1, 604, 158, 76, 16, 12, false, Esq},

    {BOLETO_CAMPO(txtNumeroBanco2), 2, 190, 28, 72, 27, 24, true, Cen},
    {BOLETO_CAMPO(txtLocalPagamento2), 2, 28, 70, 517, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtDataVencimento2), 2, 568, 69, 153, 16, 12, true, Dir},
    {BOLETO_CAMPO(txtNomeCedente2), 2, 28, 100, 413, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtCNPJCedente), 2, 448, 100, 105, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtEndCedente), 2, 36, 113, 509, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtCodigoCedente2), 2, 568, 109, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtDataDocumento2), 2, 28, 142, 118, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtNumeroDocumento2), 2, 152, 142, 122, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtEspecieDoc2), 2, 276, 142, 68, 14, 12, false, Cen},
    {BOLETO_CAMPO(txtAceite2), 2, 347, 142, 66, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtDataProcessamento2), 2, 419, 142, 124, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtNossoNumero2), 2, 568, 142, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtUsoBanco2), 2, 28, 173, 118, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtCarteira2), 2, 152, 173, 58, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtEspecie2), 2, 215, 173, 58, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtQuantidade2), 2, 276, 173, 136, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtValorMoeda2), 2, 419, 173, 124, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtValorDocumento2), 2, 568, 172, 153, 16, 12, true, Dir},
    {BOLETO_CAMPO(txtDesconto2), 2, 568, 204, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtMoraMulta2), 2, 568, 234, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtValorCobrado2), 2, 568, 264, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtNomeSacado2), 2, 69, 282, 476, 14, 11, false, Esq},
    {BOLETO_CAMPO(txtEnderecoSacado2), 2, 69, 296, 476, 14, 11, false, Esq},
    {BOLETO_CAMPO(txtCidadeSacado2), 2, 69, 311, 476, 14, 11, false, Esq},
    {BOLETO_CAMPO(txtCpfCnpjSacado2), 2, 566, 293, 163, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtReferencia2), 2, 622, 308, 106, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtCodigoBaixa2), 2, 566, 321, 163, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtSacadorAvalista2), 2, 117, 324, 428, 14, 11, false, Esq},

    {BOLETO_CAMPO(txtNumeroBanco3), 3, 190, 30, 74, 27, 24, true, Cen},
    {BOLETO_CAMPO(txtLinhaDigitavel), 3, 270, 39, 464, 18, 16, true, Cen},
    {BOLETO_CAMPO(txtLocalPagamento3), 3, 28, 71, 517, 16, 11, false, Esq},
    {BOLETO_CAMPO(txtDataVencimento3), 3, 568, 71, 153, 16, 12, true, Dir},
    {BOLETO_CAMPO(txtNomeCedente3), 3, 28, 102, 517, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtCodigoCedente3), 3, 568, 102, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtDataDocumento3), 3, 28, 131, 118, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtNumeroDocumento3), 3, 152, 131, 120, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtEspecieDoc3), 3, 276, 131, 66, 14, 12, false, Cen},
    {BOLETO_CAMPO(txtAceite3), 3, 347, 131, 66, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtDataProcessamento3), 3, 419, 131, 124, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtNossoNumero3), 3, 568, 131, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtUsoBanco3), 3, 28, 162, 118, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtCarteira3), 3, 152, 162, 58, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtEspecie3), 3, 215, 162, 56, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtQuantidade3), 3, 276, 162, 136, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtValorMoeda3), 3, 419, 162, 124, 16, 12, false, Cen},
    {BOLETO_CAMPO(txtValorDocumento3), 3, 568, 162, 153, 16, 12, true, Dir},
    {BOLETO_CAMPO(txtDesconto3), 3, 568, 194, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtMoraMulta3), 3, 568, 224, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtValorCobrado3), 3, 568, 253, 153, 16, 12, false, Dir},
    {BOLETO_CAMPO(txtNomeSacado3), 3, 69, 272, 476, 14, 11, false, Esq},
    {BOLETO_CAMPO(txtCpfCnpjSacado3), 3, 566, 283, 163, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtEnderecoSacado3), 3, 69, 286, 476, 14, 11, false, Esq},
    {BOLETO_CAMPO(txtReferencia3), 3, 623, 298, 106, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtCidadeSacado3), 3, 69, 301, 476, 14, 11, false, Esq},
    {BOLETO_CAMPO(txtCodigoBaixa3), 3, 566, 311, 163, 16, 12, false, Esq},
    {BOLETO_CAMPO(txtSacadorAvalista3), 3, 117, 314, 428, 14, 11, false, Esq},
};
#undef BOLETO_CAMPO

// A fixed caption: part, text (Windows-1252), position, font height, bold; a width above 0
// gives a box of that width in which the text is right-aligned.
struct TTexto {
  int Parte;
  const char* Texto;
  int Left, Top;
  int Fonte;
  bool Negrito;
  int Largura;
};

// The captions of one row of fields, shared by parts 2 and 3 at their own heights.
const char* const Instrucoes =
    "Instru\xE7\xF5"
    "es (Todas as informa\xE7\xF5"
    "es deste bloqueto s\xE3o de exclusiva responsabilidade do cedente.)";

const TTexto Textos[] = {
    {1, "Comprovante de Entrega ", 480, 14, 16, false, 254},
    {1, "Cedente", 28, 46, 9, false, 0},
    {1,
     "Ag\xEAncia/C\xF3"
     "digo Cedente",
     336, 46, 9, false, 0},
    {1, "Motivos de n\xE3o entrega", 492, 46, 9, false, 0},
    {1, "Sacado", 28, 78, 9, false, 0},
    {1, "Nosso N\xFAmero", 336, 78, 9, false, 0},
    {1, "Processamento", 28, 111, 9, false, 0},
    {1, "N\xFAmero do Documento", 120, 111, 9, false, 0},
    {1,
     "Esp\xE9"
     "cie",
     261, 111, 9, false, 0},
    {1, "Valor do Documento", 336, 111, 9, false, 0},
    {1, "Local de Pagamento", 28, 146, 9, false, 0},
    {1, "Vencimento", 604, 146, 9, true, 0},
    {1, "(   ) Mudou-se", 492, 60, 8, false, 0},
    {1, "(   ) Recusado", 492, 72, 8, false, 0},
    {1, "(   ) Desconhecido", 492, 84, 8, false, 0},
    {1, "(   ) Ausente", 492, 96, 8, false, 0},
    {1, "(   ) N\xE3o procurado", 492, 108, 8, false, 0},
    {1, "(   ) Endere\xE7o insuficiente", 598, 60, 8, false, 0},
    {1, "(   ) N\xE3o existe n.\xBA indicado", 598, 72, 8, false, 0},
    {1, "(   ) Falecido", 598, 84, 8, false, 0},
    {1, "(   ) Outros (anotar no verso)", 598, 96, 8, false, 0},
    {1, "Data recebimento Cliente", 28, 181, 9, false, 0},
    {1, "Assinatura", 200, 181, 9, false, 0},
    {1, "Entregador", 480, 181, 9, false, 0},

    {2, "Recibo do Sacado", 480, 32, 16, false, 254},
    {2, "Local de Pagamento", 28, 60, 9, false, 0},
    {2, "Vencimento", 564, 60, 9, false, 0},
    {2, "Cedente", 28, 90, 9, false, 0},
    {2,
     "Ag\xEAncia / C\xF3"
     "digo Cedente",
     564, 90, 9, false, 0},
    {2, "Data do Documento", 28, 132, 9, false, 0},
    {2, "N\xFAmero do Documento", 152, 132, 9, false, 0},
    {2,
     "Esp\xE9"
     "cie Doc.",
     276, 132, 9, false, 0},
    {2, "Aceite", 347, 132, 9, false, 0},
    {2, "Data do Processamento", 419, 132, 9, false, 0},
    {2, "Nosso N\xFAmero", 564, 132, 9, false, 0},
    {2, "Uso do Banco", 28, 163, 9, false, 0},
    {2, "Carteira", 152, 163, 9, false, 0},
    {2,
     "Esp\xE9"
     "cie",
     215, 163, 9, false, 0},
    {2, "Quantidade", 276, 163, 9, false, 0},
    {2, "x", 406, 175, 9, false, 0},
    {2, "Valor", 419, 163, 9, false, 0},
    {2, "( = ) Valor do Documento", 564, 163, 9, false, 0},
    {2, Instrucoes, 28, 193, 9, false, 0},
    {2, "( - ) Desconto / Abatimento", 564, 193, 9, false, 0},
    {2, "( + ) Mora / Multa", 564, 223, 9, false, 0},
    {2, "( = ) Valor Cobrado", 564, 253, 9, false, 0},
    {2, "Sacado:", 28, 283, 9, false, 0},
    {2, "CPF / CNPJ", 564, 282, 9, false, 0},
    {2,
     "C\xF3"
     "digo de Baixa",
     564, 310, 9, false, 0},
    {2, "Sacador/Avalista:", 28, 325, 9, false, 0},
    {2, "Autentica\xE7\xE3o Mec\xE2nica", 564, 342, 9, false, 0},

    {3, "Local de Pagamento", 28, 60, 9, false, 0},
    {3, "Vencimento", 564, 60, 9, false, 0},
    {3, "Cedente", 28, 91, 9, false, 0},
    {3,
     "Ag\xEAncia / C\xF3"
     "digo Cedente",
     564, 91, 9, false, 0},
    {3, "Data do Documento", 28, 122, 9, false, 0},
    {3, "N\xFAmero do Documento", 152, 122, 9, false, 0},
    {3,
     "Esp\xE9"
     "cie Doc.",
     276, 122, 9, false, 0},
    {3, "Aceite", 347, 122, 9, false, 0},
    {3, "Data do Processamento", 419, 122, 9, false, 0},
    {3, "Nosso N\xFAmero", 564, 122, 9, false, 0},
    {3, "Uso do Banco", 28, 152, 9, false, 0},
    {3, "Carteira", 152, 152, 9, false, 0},
    {3,
     "Esp\xE9"
     "cie",
     215, 152, 9, false, 0},
    {3, "Quantidade", 276, 152, 9, false, 0},
    {3, "x", 406, 164, 9, false, 0},
    {3, "Valor", 419, 152, 9, false, 0},
    {3, "( = ) Valor do Documento", 564, 152, 9, false, 0},
    {3, Instrucoes, 28, 183, 9, false, 0},
    {3, "( - ) Desconto / Abatimento", 564, 183, 9, false, 0},
    {3, "( + ) Mora / Multa", 564, 213, 9, false, 0},
    {3, "( = ) Valor Cobrado", 564, 243, 9, false, 0},
    {3, "Sacado:", 28, 273, 9, false, 0},
    {3, "CPF / CNPJ", 564, 272, 9, false, 0},
    {3,
     "C\xF3"
     "digo de Baixa",
     564, 300, 9, false, 0},
    {3, "Sacador/Avalista:", 28, 315, 9, false, 0},
    {3, "Autentica\xE7\xE3o Mec\xE2nica - Ficha de Compensa\xE7\xE3o", 504, 334, 9, false, 0},
};

// A ruling line from (X1, Y1) to (X2, Y2), horizontal or vertical; a cut line is dash-dot and
// gets the scissors mark at the left margin.
struct TLinha {
  int Parte;
  int X1, Y1, X2, Y2;
  bool Corte;
};

const TLinha Linhas[] = {
    {1, 186, 12, 186, 44, false},   {1, 266, 12, 266, 44, false},   {1, 24, 44, 736, 44, false},
    {1, 24, 76, 486, 76, false},    {1, 24, 109, 486, 109, false},  {1, 24, 144, 736, 144, false},
    {1, 24, 178, 736, 178, false},  {1, 24, 214, 736, 214, false},  {1, 24, 44, 24, 214, false},
    {1, 736, 44, 736, 214, false},  {1, 486, 44, 486, 144, false},  {1, 332, 44, 332, 144, false},
    {1, 116, 109, 116, 144, false}, {1, 257, 109, 257, 144, false}, {1, 600, 144, 600, 178, false},
    {1, 196, 178, 196, 214, false}, {1, 476, 178, 476, 214, false},

    {2, 24, 7, 736, 7, true},       {2, 186, 26, 186, 58, false},   {2, 266, 26, 266, 58, false},
    {2, 24, 58, 736, 58, false},    {2, 24, 88, 736, 88, false},    {2, 24, 130, 736, 130, false},
    {2, 24, 160, 736, 160, false},  {2, 24, 190, 736, 190, false},  {2, 560, 221, 736, 221, false},
    {2, 560, 251, 736, 251, false}, {2, 24, 281, 736, 281, false},  {2, 24, 339, 736, 339, false},
    {2, 24, 58, 24, 339, false},    {2, 736, 58, 736, 339, false},  {2, 560, 58, 560, 339, false},
    {2, 148, 130, 148, 190, false}, {2, 272, 130, 272, 190, false}, {2, 344, 130, 344, 160, false},
    {2, 415, 130, 415, 190, false}, {2, 212, 160, 212, 190, false},

    {3, 24, 7, 736, 7, true},       {3, 186, 28, 186, 58, false},   {3, 268, 28, 268, 58, false},
    {3, 24, 58, 736, 58, false},    {3, 24, 89, 736, 89, false},    {3, 24, 120, 736, 120, false},
    {3, 24, 149, 736, 149, false},  {3, 24, 180, 736, 180, false},  {3, 560, 211, 736, 211, false},
    {3, 560, 241, 736, 241, false}, {3, 24, 270, 736, 270, false},  {3, 24, 331, 736, 331, false},
    {3, 24, 58, 24, 331, false},    {3, 736, 58, 736, 331, false},  {3, 560, 58, 560, 331, false},
    {3, 148, 120, 148, 180, false}, {3, 272, 120, 272, 180, false}, {3, 344, 120, 344, 149, false},
    {3, 415, 120, 415, 180, false}, {3, 212, 149, 212, 180, false}, {3, 24, 414, 736, 414, true},
};

// The justified note under the payer's receipt.
const char* const NotaCheque[] = {
    "Recebimento atrav\xE9s do cheque n\xFAmero                         do banco",
    "Esta quita\xE7\xE3o s\xF3 ter\xE1 validade ap\xF3s o pagamento do cheque pelo",
    "banco sacado.",
};

void DefineFonte(TRLCustomControl& controle, const char* nome, int pixels, bool negrito) {
  TFont fonte;
  fonte.SetName(nome);
  fonte.SetHeight(-pixels);
  fonte.SetColor(clBlack);
  fonte.SetStyle(negrito ? TFontStyles{fsBold} : TFontStyles{});
  controle.SetFont(&fonte);
}

template <typename T>
T* NovoControle(TLayoutBoleto& dono, TRLCustomControl* pai, const char* nome, int left, int top,
                int width, int height) {
  auto* controle = new T(&dono);
  if (nome) controle->SetName(nome);
  controle->SetAutoSize(false);
  // Placed before it joins its band, so that the band never grows for the default size the
  // control was born with.
  controle->SetBounds(left, top, width, height);
  controle->SetParent(pai);
  return controle;
}

TRLBand* NovaBanda(TLayoutBoleto& dono, const char* nome, int top, int height) {
  auto* banda = new TRLBand(&dono);
  banda->SetName(nome);
  banda->SetBandType(btSummary);
  banda->SetParent(dono.LayoutBoleto);
  banda->SetBounds(11, top, 764, height);
  return banda;
}

TRLLabel* NovoTexto(TLayoutBoleto& dono, TRLBand* banda, const TTexto& texto) {
  auto* rotulo = new TRLLabel(&dono);
  rotulo->SetParent(banda);
  DefineFonte(*rotulo, "Arial", texto.Fonte, texto.Negrito);
  if (texto.Largura > 0) {
    rotulo->SetAutoSize(false);
    rotulo->SetAlignment(taRightJustify);
    rotulo->SetBounds(texto.Left, texto.Top, texto.Largura, texto.Fonte + 8);
  } else {
    rotulo->SetBounds(texto.Left, texto.Top, rotulo->Width(), texto.Fonte + 4);
  }
  rotulo->SetCaption(texto.Texto);
  return rotulo;
}

// The mark a user cuts along: the symbol font's code for the scissors, drawn from its Unicode
// character where the symbol font is missing.
void NovaTesoura(TLayoutBoleto& dono, TRLBand* banda, int y) {
  auto* tesoura = NovoControle<TRLLabel>(dono, banda, nullptr, 2, y - 7, 18, 14);
  DefineFonte(*tesoura, "Wingdings", 14, false);
  tesoura->SetCaption("\"");
}

void NovaLinha(TLayoutBoleto& dono, TRLBand* banda, const TLinha& linha) {
  const bool vertical = linha.X1 == linha.X2;
  auto* traco = NovoControle<TRLDraw>(dono, banda, nullptr, linha.X1, linha.Y1,
                                      vertical ? 1 : linha.X2 - linha.X1 + 1,
                                      vertical ? linha.Y2 - linha.Y1 + 1 : 1);
  if (vertical) {
    TStringList pontos;
    pontos.SetText(FormatDrawPoints({{0, 0}, {0, 1}}));
    traco->SetDrawData(&pontos);
  } else {
    traco->SetDrawKind(dkLine);
  }
  traco->Pen().SetColor(clBlack);
  traco->Pen().SetWidth(1);
  traco->Pen().SetStyle(linha.Corte ? psDashDot : psSolid);
  if (linha.Corte) NovaTesoura(dono, banda, linha.Y1);
}

}  // namespace boletolayout_detail

TLayoutBoleto::TLayoutBoleto(TComponent* owner) : TComponent(owner) {
  CriaRelatorio();
  CriaCampos();
  CriaMemosEImagens();
  CriaTextosFixos();
  CriaLinhas();
}

TLayoutBoleto::~TLayoutBoleto() = default;

void TLayoutBoleto::CriaRelatorio() {
  using namespace boletolayout_detail;
  LayoutBoleto = new TRLReport(this);
  LayoutBoleto->SetName("LayoutBoleto");
  LayoutBoleto->Margins().SetDefaults(3, 5, 5, 5);
  LayoutBoleto->SetShowProgress(false);
  LayoutBoleto->PreviewOptions().ShowModal = true;
  DefineFonte(*LayoutBoleto, "Arial", 13, false);
  RLBand1 = NovaBanda(*this, "RLBand1", 19, 270);
  RLBand1->SetAutoExpand(false);
  RLBand2 = NovaBanda(*this, "RLBand2", 289, 390);
  RLBand3 = NovaBanda(*this, "RLBand3", 679, 422);
}

void TLayoutBoleto::CriaCampos() {
  using namespace boletolayout_detail;
  TRLBand* const bandas[] = {RLBand1, RLBand2, RLBand3};
  for (const TCampo& campo : Campos) {
    TRLLabel* rotulo = NovoControle<TRLLabel>(*this, bandas[campo.Parte - 1], campo.Nome,
                                              campo.Left, campo.Top, campo.Width, campo.Height);
    DefineFonte(*rotulo, "Arial", campo.Fonte, campo.Negrito);
    rotulo->SetAlignment(campo.Alinhamento);
    rotulo->SetCaption("");
    this->*campo.Membro = rotulo;
  }
  txtReferencia2->SetVisible(false);
  txtReferencia3->SetVisible(false);
}

void TLayoutBoleto::CriaMemosEImagens() {
  using boletolayout_detail::DefineFonte;
  using boletolayout_detail::NovoControle;
  txtMsgCanhoto = NovoControle<TRLMemo>(*this, RLBand1, "txtMsgCanhoto", 40, 222, 692, 39);
  DefineFonte(*txtMsgCanhoto, "Arial", 11, false);
  txtInstrucoes2 = NovoControle<TRLMemo>(*this, RLBand2, "txtInstrucoes2", 40, 204, 508, 73);
  txtInstrucoes3 = NovoControle<TRLMemo>(*this, RLBand3, "txtInstrucoes3", 40, 194, 508, 73);
  for (TRLMemo* memo : {txtInstrucoes2, txtInstrucoes3})
    DefineFonte(*memo, "Courier New", 11, false);
  imgBanco1 = NovoControle<TRLImage>(*this, RLBand1, "imgBanco1", 28, 0, 153, 42);
  imgBanco2 = NovoControle<TRLImage>(*this, RLBand2, "imgBanco2", 28, 14, 153, 42);
  imgBanco3 = NovoControle<TRLImage>(*this, RLBand3, "imgBanco3", 28, 16, 153, 42);
  imgCodigoBarra = NovoControle<TRLImage>(*this, RLBand3, "imgCodigoBarra", 29, 334, 467, 66);
}

void TLayoutBoleto::CriaTextosFixos() {
  using namespace boletolayout_detail;
  TRLBand* const bandas[] = {RLBand1, RLBand2, RLBand3};
  for (const TTexto& texto : Textos) NovoTexto(*this, bandas[texto.Parte - 1], texto);
  TRLMemo* nota = NovoControle<TRLMemo>(*this, RLBand2, nullptr, 28, 342, 420, 36);
  DefineFonte(*nota, "Arial", 9, false);
  nota->SetAlignment(taJustify);
  for (const char* linha : NotaCheque) nota->Lines().Add(linha);
}

void TLayoutBoleto::CriaLinhas() {
  using namespace boletolayout_detail;
  TRLBand* const bandas[] = {RLBand1, RLBand2, RLBand3};
  for (const TLinha& linha : Linhas) NovaLinha(*this, bandas[linha.Parte - 1], linha);
}
