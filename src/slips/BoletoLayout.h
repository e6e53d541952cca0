// The slip layout: one A4 banded report of three parts (delivery receipt, payer's receipt and
// the compensation part with typed line and barcode), built in code with every field, caption,
// ruling line, cut mark and bank logo a slip shows, and the batch that gathers slips into one
// document. The layout holds no slip values of its own: TRLBTitulo::PreencherLayout fills it.
#pragma once

#include <memory>
#include <string>

#include "platform/rtti/Component.h"

class TBitmap;
class TRLBTitulo;
namespace banded {
class TRLBand;
class TRLImage;
class TRLLabel;
class TRLMemo;
class TRLPDFPageWriter;
class TRLReport;
}  // namespace banded

// The form that holds one slip's report: never shown, made for one use and freed afterwards.
// Every component is owned by the layout; positions are pixels at 96 per inch inside their band.
class TLayoutBoleto : public TComponent {
public:
  // Builds the report (794 x 1123 pixels, margins 3 mm left and 5 mm elsewhere, Arial 13 pixels,
  // no progress window) with its three summary bands and all their controls, empty.
  explicit TLayoutBoleto(TComponent* owner);
  ~TLayoutBoleto() override;

  banded::TRLReport* LayoutBoleto;
  banded::TRLBand* RLBand1;  // part 1, the delivery receipt
  banded::TRLBand* RLBand2;  // part 2, the payer's receipt
  banded::TRLBand* RLBand3;  // part 3, the compensation part

  banded::TRLImage* imgBanco1;
  banded::TRLLabel* txtNumeroBanco1;
  banded::TRLLabel* txtNomeCedente1;
  banded::TRLLabel* txtCodigoCedente1;
  banded::TRLLabel* txtNomeSacado1;
  banded::TRLLabel* txtNossoNumero1;
  banded::TRLLabel* txtDataProcessamento1;
  banded::TRLLabel* txtNumeroDocumento1;
  banded::TRLLabel* txtEspecie1;
  banded::TRLLabel* txtValorDocumento1;
  banded::TRLLabel* txtLocalPagamento1;
  banded::TRLLabel* txtDataVencimento1;
  banded::TRLMemo* txtMsgCanhoto;

  banded::TRLImage* imgBanco2;
  banded::TRLLabel* txtNumeroBanco2;
  banded::TRLLabel* txtLocalPagamento2;
  banded::TRLLabel* txtDataVencimento2;
  banded::TRLLabel* txtNomeCedente2;
  banded::TRLLabel* txtCNPJCedente;
  banded::TRLLabel* txtEndCedente;
  banded::TRLLabel* txtCodigoCedente2;
  banded::TRLLabel* txtDataDocumento2;
  banded::TRLLabel* txtNumeroDocumento2;
  banded::TRLLabel* txtEspecieDoc2;
  banded::TRLLabel* txtAceite2;
  banded::TRLLabel* txtDataProcessamento2;
  banded::TRLLabel* txtNossoNumero2;
  banded::TRLLabel* txtUsoBanco2;
  banded::TRLLabel* txtCarteira2;
  banded::TRLLabel* txtEspecie2;
  banded::TRLLabel* txtQuantidade2;
  banded::TRLLabel* txtValorMoeda2;
  banded::TRLLabel* txtValorDocumento2;
  banded::TRLMemo* txtInstrucoes2;
  banded::TRLLabel* txtDesconto2;
  banded::TRLLabel* txtMoraMulta2;
  banded::TRLLabel* txtValorCobrado2;
  banded::TRLLabel* txtNomeSacado2;
  banded::TRLLabel* txtEnderecoSacado2;
  banded::TRLLabel* txtCidadeSacado2;
  banded::TRLLabel* txtCpfCnpjSacado2;
  banded::TRLLabel* txtReferencia2;
  banded::TRLLabel* txtCodigoBaixa2;
  banded::TRLLabel* txtSacadorAvalista2;

  banded::TRLImage* imgBanco3;
  banded::TRLLabel* txtNumeroBanco3;
  banded::TRLLabel* txtLinhaDigitavel;
  banded::TRLLabel* txtLocalPagamento3;
  banded::TRLLabel* txtDataVencimento3;
  banded::TRLLabel* txtNomeCedente3;
  banded::TRLLabel* txtCodigoCedente3;
  banded::TRLLabel* txtDataDocumento3;
  banded::TRLLabel* txtNumeroDocumento3;
  banded::TRLLabel* txtEspecieDoc3;
  banded::TRLLabel* txtAceite3;
  banded::TRLLabel* txtDataProcessamento3;
  banded::TRLLabel* txtNossoNumero3;
  banded::TRLLabel* txtUsoBanco3;
  banded::TRLLabel* txtCarteira3;
  banded::TRLLabel* txtEspecie3;
  banded::TRLLabel* txtQuantidade3;
  banded::TRLLabel* txtValorMoeda3;
  banded::TRLLabel* txtValorDocumento3;
  banded::TRLMemo* txtInstrucoes3;
  banded::TRLLabel* txtDesconto3;
  banded::TRLLabel* txtMoraMulta3;
  banded::TRLLabel* txtValorCobrado3;
  banded::TRLLabel* txtNomeSacado3;
  banded::TRLLabel* txtCpfCnpjSacado3;
  banded::TRLLabel* txtEnderecoSacado3;
  banded::TRLLabel* txtReferencia3;
  banded::TRLLabel* txtCidadeSacado3;
  banded::TRLLabel* txtCodigoBaixa3;
  banded::TRLLabel* txtSacadorAvalista3;
  banded::TRLImage* imgCodigoBarra;

private:
  void CriaRelatorio();
  void CriaCampos();
  void CriaMemosEImagens();
  void CriaTextosFixos();
  void CriaLinhas();
};

// The layout's image list: the bank logos, 155 x 38 pixels, indexed by the bank rules'
// GetImagem. They are drawn once per process, on first use, and shared by every layout; the
// slots no bank uses are blank. An index outside the list raises EListError "List index out of
// bounds (%d)".
const TBitmap& ImageListBoleto(int indice);
int ImageListBoletoCount();

// Slips gathered into one PDF document: each slip is laid out on the batch's single layout and
// its page goes straight from the layout's report into the document, which is written as the
// slips come (on the document's own thread, while the next slips are laid out); so a batch of
// any length holds one layout and a few pages in memory and keeps no page store. Part 1 always
// prints. Main thread.
class TLoteBoletos {
public:
  // The document is written under a temporary name in fileName's folder from the first slip
  // on; it takes a name only in Gravar, and a batch destroyed before deletes it.
  explicit TLoteBoletos(std::string fileName);
  ~TLoteBoletos();
  TLoteBoletos(const TLoteBoletos&) = delete;
  TLoteBoletos& operator=(const TLoteBoletos&) = delete;

  // Fills the layout from titulo (PreencherLayout) and writes the slip's page. Raises what
  // filling, laying out or writing the page raises; a slip that fails before its page is
  // written leaves the batch as it was, one whose page failed half-written cannot be saved.
  // A page written on the document's thread raises its error in the next Adicionar or in
  // Gravar.
  void Adicionar(TRLBTitulo& titulo);
  // Slips added so far.
  int Quantidade() const { return FQuantidade; }
  // Completes the document with every slip in the order added, the file SaveReportToFile
  // writes for the same pages as ".pdf", and gives it the batch's name, replacing a file of
  // that name only now.
  void Gravar();

private:
  std::unique_ptr<TLayoutBoleto> FLayout;
  std::string FArquivo;
  std::unique_ptr<banded::TRLPDFPageWriter> FDocumento;
  int FQuantidade = 0;
};
