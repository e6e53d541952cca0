// The slip layout: one A4 banded report of three parts (delivery receipt, payer's receipt and
// the compensation part with typed line and barcode), built in code with every field, caption,
// ruling line, cut mark and bank logo a slip shows, and the batch that gathers slips into one
// document. The layout holds no slip values of its own: TRLBTitulo::PreencherLayout fills it.
#pragma once

#include <memory>
#include <string>

#include "platform/rtti/Component.h"

class TBitmap;
class TRLBand;
class TRLBTitulo;
class TRLImage;
class TRLLabel;
class TRLMemo;
class TRLPDFPageWriter;
class TRLReport;

// The form that holds one slip's report: never shown, made for one use and freed afterwards.
// Every component is owned by the layout; positions are pixels at 96 per inch inside their band.
class TLayoutBoleto : public TComponent {
public:
  // Builds the report (794 x 1123 pixels, margins 3 mm left and 5 mm elsewhere, Arial 13 pixels,
  // no progress window) with its three summary bands and all their controls, empty.
  explicit TLayoutBoleto(TComponent* owner);
  ~TLayoutBoleto() override;

  TRLReport* LayoutBoleto;
  TRLBand* RLBand1;  // part 1, the delivery receipt
  TRLBand* RLBand2;  // part 2, the payer's receipt
  TRLBand* RLBand3;  // part 3, the compensation part

  TRLImage* imgBanco1;
  TRLLabel* txtNumeroBanco1;
  TRLLabel* txtNomeCedente1;
  TRLLabel* txtCodigoCedente1;
  TRLLabel* txtNomeSacado1;
  TRLLabel* txtNossoNumero1;
  TRLLabel* txtDataProcessamento1;
  TRLLabel* txtNumeroDocumento1;
  TRLLabel* txtEspecie1;
  TRLLabel* txtValorDocumento1;
  TRLLabel* txtLocalPagamento1;
  TRLLabel* txtDataVencimento1;
  TRLMemo* txtMsgCanhoto;

  TRLImage* imgBanco2;
  TRLLabel* txtNumeroBanco2;
  TRLLabel* txtLocalPagamento2;
  TRLLabel* txtDataVencimento2;
  TRLLabel* txtNomeCedente2;
  TRLLabel* txtCNPJCedente;
  TRLLabel* txtEndCedente;
  TRLLabel* txtCodigoCedente2;
  TRLLabel* txtDataDocumento2;
  TRLLabel* txtNumeroDocumento2;
  TRLLabel* txtEspecieDoc2;
  TRLLabel* txtAceite2;
  TRLLabel* txtDataProcessamento2;
  TRLLabel* txtNossoNumero2;
  TRLLabel* txtUsoBanco2;
  TRLLabel* txtCarteira2;
  TRLLabel* txtEspecie2;
  TRLLabel* txtQuantidade2;
  TRLLabel* txtValorMoeda2;
  TRLLabel* txtValorDocumento2;
  TRLMemo* txtInstrucoes2;
  TRLLabel* txtDesconto2;
  TRLLabel* txtMoraMulta2;
  TRLLabel* txtValorCobrado2;
  TRLLabel* txtNomeSacado2;
  TRLLabel* txtEnderecoSacado2;
  TRLLabel* txtCidadeSacado2;
  TRLLabel* txtCpfCnpjSacado2;
  TRLLabel* txtReferencia2;
  TRLLabel* txtCodigoBaixa2;
  TRLLabel* txtSacadorAvalista2;

  TRLImage* imgBanco3;
  TRLLabel* txtNumeroBanco3;
  TRLLabel* txtLinhaDigitavel;
  TRLLabel* txtLocalPagamento3;
  TRLLabel* txtDataVencimento3;
  TRLLabel* txtNomeCedente3;
  TRLLabel* txtCodigoCedente3;
  TRLLabel* txtDataDocumento3;
  TRLLabel* txtNumeroDocumento3;
  TRLLabel* txtEspecieDoc3;
  TRLLabel* txtAceite3;
  TRLLabel* txtDataProcessamento3;
  TRLLabel* txtNossoNumero3;
  TRLLabel* txtUsoBanco3;
  TRLLabel* txtCarteira3;
  TRLLabel* txtEspecie3;
  TRLLabel* txtQuantidade3;
  TRLLabel* txtValorMoeda3;
  TRLLabel* txtValorDocumento3;
  TRLMemo* txtInstrucoes3;
  TRLLabel* txtDesconto3;
  TRLLabel* txtMoraMulta3;
  TRLLabel* txtValorCobrado3;
  TRLLabel* txtNomeSacado3;
  TRLLabel* txtCpfCnpjSacado3;
  TRLLabel* txtEnderecoSacado3;
  TRLLabel* txtReferencia3;
  TRLLabel* txtCidadeSacado3;
  TRLLabel* txtCodigoBaixa3;
  TRLLabel* txtSacadorAvalista3;
  TRLImage* imgCodigoBarra;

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
  std::unique_ptr<TRLPDFPageWriter> FDocumento;
  int FQuantidade = 0;
};
