// The title's outputs: filling a slip layout, the preview batch chained through NextReport,
// one slip printed or written to a file, and the batch that gathers slips into one document.
// The bank rules decide the texts (FormatarBoleto, the check digits); this file only places
// them. Windows and printers are the banded library's business.
#include "banded/RLMetaFile.h"
#include "banded/RLPDFFilter.h"
#include "banded/RLReport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "slips/BoletoLayout.h"
#include "slips/RLBTitulo.h"

using namespace banded;

namespace slips_saida {

// A date as the slip prints it. No date (0) prints nothing rather than the day the count
// starts from.
std::string TextoData(TDateTime data) {
  return data == 0 ? std::string() : FormatDateTime("dd/mm/yyyy", data);
}

std::string TextoValor(Currency valor) { return FormatCurr("R$ #,##0.00", valor); }

void LinhasDeInstrucao(const TRLBTitulo& t, TStrings& linhas) {
  if (t.DataProtesto != 0) linhas.Add("Protestar em " + TextoData(t.DataProtesto));
  if (t.ValorAbatimento != Currency())
    linhas.Add("Conceder abatimento de " + TextoValor(t.ValorAbatimento) +
               " para pagamento at\xE9 " +
               TextoData(t.DataAbatimento != 0 ? t.DataAbatimento : t.DataVencimento));
  if (t.ValorDesconto != Currency()) {
    std::string linha =
        "Conceder desconto de " + TextoValor(t.ValorDesconto) + " por dia de antecipa\xE7\xE3o";
    if (t.DataDesconto != 0) linha += " para pagamento at\xE9 " + TextoData(t.DataDesconto);
    linhas.Add(linha);
  }
  if (t.ValorMoraJuros != Currency()) {
    std::string linha = "Cobrar juros de " + TextoValor(t.ValorMoraJuros) + " por dia de atraso";
    if (t.DataMoraJuros != 0) linha += " para pagamento a partir de " + TextoData(t.DataMoraJuros);
    linhas.Add(linha);
  }
  for (int i = 0; i < t.Instrucoes()->Count(); ++i) linhas.Add(t.Instrucoes()->Get(i));
}

std::string TextoInscricao(const TrlPessoa& sacado) {
  switch (sacado.TipoInscricao) {
    case tiPessoaFisica:
      return "CPF: " + FormatarMascara("!000\\.000\\.000\\-00;0; ", sacado.NumeroCPFCGC);
    case tiPessoaJuridica:
      return "CNPJ: " + FormatarMascara("!00\\.000\\.000\\/0000\\-00;0; ", sacado.NumeroCPFCGC);
    default:
      return sacado.NumeroCPFCGC;
  }
}

std::string TextoEndereco(const TrlEndereco& e) {
  return AnsiUpperCase(e.Rua + "  " + e.Numero + "   " + e.Complemento);
}

std::string TextoCidade(const TrlEndereco& e) {
  return AnsiUpperCase(FormatarMascara("00000-000;0; ", e.CEP()) + "    " + e.Bairro + "    " +
                       e.Cidade + "    " + e.Estado());
}

// The texts the bank rules may rewrite, as the engine prepares them, and the bank's number as
// the slip shows it.
struct TTextosDoBanco {
  std::string AgenciaCodigo, NossoNumero, Carteira, EspecieDocumento;
  std::string NumeroBanco;
};

void Preenche(std::initializer_list<TRLLabel*> rotulos, const std::string& texto) {
  for (TRLLabel* rotulo : rotulos) rotulo->SetCaption(texto);
}

void PreencheMemo(TRLMemo& memo, const TStrings& linhas) { memo.SetLines(&linhas); }

// The fields parts 1, 2 and 3 share.
void PreencheComuns(TLayoutBoleto& l, const TRLBTitulo& t, const TTextosDoBanco& textos) {
  const TBitmap& logo = ImageListBoleto(t.Cedente()->ContaBancaria()->Banco()->ImagemBanco());
  for (TRLImage* imagem : {l.imgBanco1, l.imgBanco2, l.imgBanco3})
    imagem->Picture().SetGraphic(&logo);
  Preenche({l.txtNumeroBanco1, l.txtNumeroBanco2, l.txtNumeroBanco3}, textos.NumeroBanco);
  Preenche({l.txtLocalPagamento1, l.txtLocalPagamento2, l.txtLocalPagamento3},
           AnsiUpperCase(t.LocalPagamento));
  Preenche({l.txtDataVencimento1, l.txtDataVencimento2, l.txtDataVencimento3},
           TextoData(t.DataVencimento));
  Preenche({l.txtNomeCedente1, l.txtNomeCedente2, l.txtNomeCedente3},
           AnsiUpperCase(t.Cedente()->Nome));
  Preenche({l.txtCodigoCedente1, l.txtCodigoCedente2, l.txtCodigoCedente3}, textos.AgenciaCodigo);
  Preenche({l.txtNumeroDocumento1, l.txtNumeroDocumento2, l.txtNumeroDocumento3},
           t.NumeroDocumento);
  Preenche({l.txtNossoNumero1, l.txtNossoNumero2, l.txtNossoNumero3, l.txtCodigoBaixa2,
            l.txtCodigoBaixa3},
           textos.NossoNumero);
  // The slip shows the day it is made, not the title's DataProcessamento.
  Preenche({l.txtDataProcessamento1, l.txtDataProcessamento2, l.txtDataProcessamento3},
           TextoData(Date()));
  Preenche({l.txtEspecie1, l.txtEspecie2, l.txtEspecie3}, "R$");
  Preenche({l.txtValorDocumento1, l.txtValorDocumento2, l.txtValorDocumento3},
           FormatCurr("#,##0.00", t.ValorDocumento));
  Preenche({l.txtNomeSacado1, l.txtNomeSacado2, l.txtNomeSacado3}, AnsiUpperCase(t.Sacado()->Nome));
}

// The fields of the delivery receipt and of the payer's receipt alone.
void PreencheCanhotoECedente(TLayoutBoleto& l, const TRLBTitulo& t) {
  TStringList mensagem;
  mensagem.Add(t.MsgCanhoto);
  PreencheMemo(*l.txtMsgCanhoto, mensagem);
  l.txtEndCedente->SetCaption(t.EndCedente);
  l.txtCNPJCedente->SetCaption(t.CNPJCedente);
}

// The fields parts 2 and 3 share.
void PreencheRecibos(TLayoutBoleto& l, const TRLBTitulo& t, const TTextosDoBanco& textos) {
  Preenche({l.txtReferencia2, l.txtReferencia3}, t.Referencia());
  Preenche({l.txtDataDocumento2, l.txtDataDocumento3}, TextoData(t.DataDocumento));
  Preenche({l.txtEspecieDoc2, l.txtEspecieDoc3}, textos.EspecieDocumento);
  Preenche({l.txtAceite2, l.txtAceite3}, t.AceiteDocumento == adSim ? "S" : "N");
  Preenche({l.txtCarteira2, l.txtCarteira3}, textos.Carteira);
  Preenche({l.txtUsoBanco2, l.txtUsoBanco3, l.txtQuantidade2, l.txtQuantidade3, l.txtValorMoeda2,
            l.txtValorMoeda3, l.txtDesconto2, l.txtDesconto3, l.txtMoraMulta2, l.txtMoraMulta3,
            l.txtValorCobrado2, l.txtValorCobrado3},
           "");
  TStringList instrucoes;
  LinhasDeInstrucao(t, instrucoes);
  PreencheMemo(*l.txtInstrucoes2, instrucoes);
  PreencheMemo(*l.txtInstrucoes3, instrucoes);
  const TrlPessoa& sacado = *t.Sacado();
  Preenche({l.txtCpfCnpjSacado2, l.txtCpfCnpjSacado3}, TextoInscricao(sacado));
  Preenche({l.txtEnderecoSacado2, l.txtEnderecoSacado3}, TextoEndereco(*sacado.Endereco()));
  Preenche({l.txtCidadeSacado2, l.txtCidadeSacado3}, TextoCidade(*sacado.Endereco()));
  Preenche({l.txtSacadorAvalista2, l.txtSacadorAvalista3}, AnsiUpperCase(sacado.SacadorAvalista));
}

void PreencheCodigoBarra(TLayoutBoleto& l, const TRLCobCodBar& codigoBarra) {
  l.txtLinhaDigitavel->SetCaption(codigoBarra.GetLinhaDigitavel());
  l.imgCodigoBarra->Picture().TakeGraphic(codigoBarra.GetImagemCodigoBarra());
}

}  // namespace slips_saida

// ---- filling --------------------------------------------------------------------------------

// Every lookup and computation that may fail comes before the first field is written, in the
// order the bank rules are consulted: the number's check digit first.
void TRLBTitulo::PreencherLayout(TLayoutBoleto& layout) {
  using namespace slips_saida;
  TRLContaBancaria& conta = *FCedente->ContaBancaria();
  TTextosDoBanco textos{conta.CodigoAgencia + "/" + FCedente->CodigoCedente,
                        NossoNumero + "-" + GetDigitoNossoNumero(), Carteira, "", ""};
  FormatarBoleto(textos.AgenciaCodigo, textos.NossoNumero, textos.Carteira,
                 textos.EspecieDocumento);
  TRLBanco& banco = *conta.Banco();
  const std::string nomeBanco = banco.Nome();
  textos.NumeroBanco =
      banco.Codigo() == "033" ? banco.Codigo() : banco.Codigo() + "-" + banco.Digito();
  const std::unique_ptr<TRLCobCodBar> codigoBarra = GetCodigoBarra();
  layout.LayoutBoleto->SetPrintDialog(PrintDialog);
  layout.LayoutBoleto->SetCaption(
      "Cobran\xE7"
      "a - " +
      nomeBanco + " - Sacado: " + FSacado->Nome);
  PreencheComuns(layout, *this, textos);
  PreencheCanhotoECedente(layout, *this);
  PreencheRecibos(layout, *this, textos);
  PreencheCodigoBarra(layout, *codigoBarra);
}

// ---- preview batch ----------------------------------------------------------------------------

void TRLBTitulo::AdicionarVisualizacao() {
  try {
    FVisualizacao.push_back(std::make_unique<TLayoutBoleto>(nullptr));
    PreencherLayout(*FVisualizacao.back());
    if (FVisualizacao.size() > 1)
      FVisualizacao[FVisualizacao.size() - 2]->LayoutBoleto->SetNextReport(
          FVisualizacao.back()->LayoutBoleto);
  } catch (...) {
    DescartarVisualizacao();
    throw;
  }
}

void TRLBTitulo::MostrarVisualizacao() {
  if (FVisualizacao.empty()) {
    TLayoutBoleto layout(nullptr);
    PreencherLayout(layout);
    layout.RLBand1->SetVisible(Tag() == 0);
    layout.LayoutBoleto->PreviewReport();
    return;
  }
  try {
    FVisualizacao.front()->RLBand1->SetVisible(Tag() == 0);
    FVisualizacao.front()->LayoutBoleto->PreviewReport();
  } catch (...) {
    DescartarVisualizacao();
    throw;
  }
  DescartarVisualizacao();
}

void TRLBTitulo::DescartarVisualizacao() { FVisualizacao.clear(); }

TLayoutBoleto& TRLBTitulo::Visualizacao(int indice) const {
  if (indice < 0 || indice >= int(FVisualizacao.size()))
    throw EListError(Format(rtltext::ListIndexError, {indice}));
  return *FVisualizacao[size_t(indice)];
}

// ---- one slip -------------------------------------------------------------------------------

void TRLBTitulo::Imprimir() {
  TLayoutBoleto layout(nullptr);
  PreencherLayout(layout);
  layout.LayoutBoleto->Print();
}

void TRLBTitulo::GerarPDF(const std::string& fileName) {
  TLayoutBoleto layout(nullptr);
  PreencherLayout(layout);
  layout.LayoutBoleto->SaveReportToFile(fileName);
}

// ---- batch of slips for one document ------------------------------------------------------

// The slip's page waits in the report's cache, never written to a page store, until the
// document takes it.
TLoteBoletos::TLoteBoletos(std::string fileName)
    : FLayout(std::make_unique<TLayoutBoleto>(nullptr)), FArquivo(std::move(fileName)) {
  FLayout->LayoutBoleto->Pages().SetWriteOnEviction(true);
}

TLoteBoletos::~TLoteBoletos() = default;

// The document takes the paper of the slips' report.
void TLoteBoletos::Adicionar(TRLBTitulo& titulo) {
  titulo.PreencherLayout(*FLayout);
  TRLReport& relatorio = *FLayout->LayoutBoleto;
  relatorio.PrepareReport();
  TRLGraphicStorage& paginas = relatorio.Pages();
  if (!FDocumento)
    FDocumento = std::make_unique<TRLPDFPageWriter>(FArquivo, paginas.OrientedWidthPixels(),
                                                    paginas.OrientedHeightPixels(),
                                                    TRLPDFFilterDocumentInfo());
  for (int i = 0; i < paginas.PageCount(); ++i)
    if (std::shared_ptr<TRLGraphicSurface> pagina = paginas.FetchSurface(i))
      FDocumento->QueuePage(std::move(pagina));
  ++FQuantidade;
}

// A batch without slips is a document without pages or paper.
void TLoteBoletos::Gravar() {
  if (!FDocumento)
    FDocumento =
        std::make_unique<TRLPDFPageWriter>(FArquivo, 0, 0, TRLPDFFilterDocumentInfo());
  FDocumento->Finish();
}
