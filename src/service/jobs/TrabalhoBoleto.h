// TTrabalhoBoleto, the slip job: the owner of the one slip component every slip packet fills,
// record by record, and of the packets' dataset. A packet that fails is kept by the polling
// pass; this job never swallows an error.
#pragma once

#include <memory>
#include <string>

#include "platform/rtti/Component.h"

class TClientDataSet;
class TDiarioImpressao;
class TContextoTrabalho;
class TRLBTitulo;
namespace banded {
class TRLPreviewSetup;
class TRLPrintDialogSetup;
}  // namespace banded

class TTrabalhoBoleto : public TComponent {
public:
  explicit TTrabalhoBoleto(TContextoTrabalho& contexto);
  ~TTrabalhoBoleto() override;

  // Every slip packet ("a4_*.xml") of the input folder: each record fills RLBTitulo and is
  // previewed (with Visualizar) or printed (Gera_PDF "N"); the records whose Gera_PDF is "S"
  // make the packet's PDF, in record order; then the packet is deleted. Where the UI service
  // shows no preview, the preview is written as a PDF into PastaPDF instead.
  void GeraBoleto();

  // The slip component every slip packet fills, record by record.
  TRLBTitulo* RLBTitulo;
  // The slip packets' dataset, with the 42 persistent fields a packet must carry.
  TClientDataSet* DS;
  // The banded library's preview settings (no print dialog behind the preview's print button)
  // and print-dialog settings.
  banded::TRLPreviewSetup* RLPreviewSetup1;
  banded::TRLPrintDialogSetup* RLPrintDialogSetup1;

private:
  struct TSaidasBoleto;
  void GeraBoletoArquivo(const std::string& nome, const std::string& reservado);
  void PreencheRegistro(const std::string& nome, TSaidasBoleto& saidas);
  void SaidaDoRegistro(const std::string& nome, TSaidasBoleto& saidas);
  void ImprimeRegistro(TDiarioImpressao& diario, int registro);
  void ConcluiVisualizacao(const std::string& nome, TSaidasBoleto& saidas);
  std::string NomePDF(const std::string& nome) const;

  TContextoTrabalho& FContexto;
};
