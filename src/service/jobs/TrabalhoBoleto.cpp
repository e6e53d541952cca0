// The slip job: every slip packet ("a4_*.xml") of the input folder is read through DS, each
// record fills the one slip component and is previewed, printed or gathered into the packet's
// PDF, and the packet is deleted once all its slips are out. A packet that fails is kept by
// the polling pass; this file never swallows an error. The slips themselves are drawn by the
// slip engine's outputs (slips/BoletoLayout.h).
#include "service/jobs/TrabalhoBoleto.h"

#include <cerrno>
#include <memory>

#include "banded/RLPreviewSetup.h"
#include "banded/RLPrintParams.h"
#include "banded/RLPrinters.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/Contexto.h"
#include "service/jobs/Fila.h"
#include "slips/BoletoLayout.h"
#include "slips/RLBTitulo.h"
#include "slips/RLBTitulo_Pacote.h"

namespace trabalhoboleto_detail {

constexpr const char* PadraoBoleto = "a4_*.xml";
constexpr const char* PdfGravado = "PDF gravado em %s (boletos: %d)";
constexpr const char* VisualizacaoGravada = "visualiza\xE7\xE3o gravada em %s (boletos: %d)";
constexpr const char* PacoteConcluido = "boletos: %d; arquivo apagado";
// The text fields the bank rules read as numbers, the check digits last since a bank may
// write "X" there.
const char* const CamposDeCodigo[] = {"Codigo_Banco",   "Codigo_Agencia",  "Numero_Conta",
                                      "Codigo_Cedente", "Codigo_Convenio", "Carteira",
                                      "Nosso_Numero",   "Numero_Docum",    "Digito_Agencia",
                                      "Digito_Conta",   "Dig_Nnumero"};
constexpr const char* CampoRecusado = "%s do registro %d ('%s'): %s";
constexpr const char* RegistroRecusado = "registro %d: %s";

// Closes the dataset on every way out of a packet, so that the next packet is really opened.
class TFechaPacote {
public:
  explicit TFechaPacote(TDataSet& dataSet) : FDataSet(dataSet) {}
  ~TFechaPacote() { FDataSet.Close(); }
  TFechaPacote(const TFechaPacote&) = delete;
  TFechaPacote& operator=(const TFechaPacote&) = delete;

private:
  TDataSet& FDataSet;
};

template <typename T>
T* Cria(TComponent* owner, const char* name) {
  auto* component = new T(owner);
  component->SetName(name);
  return component;
}

}  // namespace trabalhoboleto_detail

TTrabalhoBoleto::TTrabalhoBoleto(TContextoTrabalho& contexto)
    : TComponent(nullptr), FContexto(contexto) {
  using trabalhoboleto_detail::Cria;
  SetName("TrabalhoBoleto");
  RLBTitulo = Cria<TRLBTitulo>(this, "RLBTitulo");
  RLBTitulo->PrintDialog = false;
  DS = Cria<TClientDataSet>(this, "DS");
  CriarCamposPacoteBoleto(*DS, this, "DS");
  RLPreviewSetup1 = Cria<banded::TRLPreviewSetup>(this, "RLPreviewSetup1");
  RLPreviewSetup1->SetDialogPrint(false);
  RLPrintDialogSetup1 = Cria<banded::TRLPrintDialogSetup>(this, "RLPrintDialogSetup1");
  RLPrintDialogSetup1->SetCopies(0);
}

TTrabalhoBoleto::~TTrabalhoBoleto() = default;

void TTrabalhoBoleto::GeraBoleto() {
  FContexto.ExecutaTrabalhos(trabalhoboleto_detail::PadraoBoleto,
                             [this](const std::string& nome, const std::string& reservado) {
                               GeraBoletoArquivo(nome, reservado);
                             });
}

// What one packet's records have produced so far.
struct TTrabalhoBoleto::TSaidasBoleto {
  std::unique_ptr<TLoteBoletos> Pdf;
  std::unique_ptr<TLoteBoletos> Visualizacao;
  std::string NomePdf;
  // Which records printed one by one went to the printer, also in an earlier, killed run.
  std::unique_ptr<TDiarioImpressao> Diario;
  int Registros = 0;
  bool MostraVisualizacao = false;
};

// The PDF collects every record marked "S" (not only the last one), and a packet without
// records shows no preview, so that no slip of an earlier packet is ever shown again.
void TTrabalhoBoleto::GeraBoletoArquivo(const std::string& nome, const std::string& reservado) {
  using namespace trabalhoboleto_detail;
  // Read through the descriptor that was checked: a link renamed over the claimed name
  // afterwards reaches nothing outside the folder.
  const TArquivoAberto pacote(reservado, "um trabalho");
  TSaidasBoleto saidas;
  saidas.Diario = std::make_unique<TDiarioImpressao>(FContexto.Configuracoes().PastaBoleto, nome,
                                                     pacote.Estado());
  DS->SetFileName(reservado);
  DS->LoadFromFile(pacote.CaminhoAberto(), reservado);
  TFechaPacote fecha(*DS);
  try {
    for (DS->First(); !DS->Eof(); DS->Next()) {
      VerificaTermino();
      PreencheRegistro(nome, saidas);
    }
    ConcluiVisualizacao(nome, saidas);
  } catch (...) {
    RLBTitulo->DescartarVisualizacao();
    // A packet handed back keeps its journal for the next start; a failed one is kept whole
    // and, taken again, is printed whole.
    if (!TerminoPedido()) saidas.Diario->Apaga();
    throw;
  }
  if (saidas.Pdf) {
    saidas.Pdf->Gravar();
    const int quantidade = saidas.Pdf->Quantidade();
    // The batch keeps its document open until it is gone; only then can it be read.
    saidas.Pdf.reset();
    const std::string lote = GetTempDir() + ExtractFileName(saidas.NomePdf);
    SaveFileSafely(saidas.NomePdf, [&lote](TStream& destino) {
      TFileStream documento(lote, fmOpenRead);
      destino.CopyFrom(documento, 0);
    });
    DeleteFile(lote);
    FContexto.Registra(nome, Format(PdfGravado, {saidas.NomePdf, quantidade}));
  }
  DS->Close();
  // A packet that stayed would be printed again on the next pass.
  if (!DeleteFile(reservado)) ErroDeArquivo("n\xE3o foi poss\xEDvel apagar", reservado, errno);
  saidas.Diario->Apaga();
  FContexto.Registra(nome, Format(PacoteConcluido, {saidas.Registros}));
}

// A value the slip engine cannot convert gets the field and record named here, since the
// engine only sees the slip's properties: the field is the first of the code fields whose
// text holds the refused text and something other than digits.
void TTrabalhoBoleto::PreencheRegistro(const std::string& nome, TSaidasBoleto& saidas) {
  using namespace trabalhoboleto_detail;
  try {
    PreencherTituloDoPacote(*RLBTitulo, *DS);
    SaidaDoRegistro(nome, saidas);
  } catch (const EConvertError& e) {
    const std::string mensagem = e.Message();
    const size_t inicio = mensagem.find('\'');
    const size_t fim = mensagem.find('\'', inicio + 1);
    const std::string recusado =
        fim == std::string::npos ? std::string() : mensagem.substr(inicio + 1, fim - inicio - 1);
    for (const char* campo : CamposDeCodigo) {
      const std::string texto = Trim(DS->FieldByName(campo).AsString());
      if (recusado.empty() || texto.find(recusado) == std::string::npos ||
          texto.find_first_not_of("0123456789") == std::string::npos)
        continue;
      throw EConvertError(Format(CampoRecusado, {campo, DS->RecNo(), texto, mensagem}));
    }
    throw EConvertError(Format(RegistroRecusado, {DS->RecNo(), mensagem}));
  }
}

// The UI service is asked once per packet whether its preview may be shown; where nobody can look
// at one, the slips it would show go into a PDF.
void TTrabalhoBoleto::SaidaDoRegistro(const std::string& nome, TSaidasBoleto& saidas) {
  const bool visualizar = FContexto.Configuracoes().Visualizar;
  const std::string arquivoPdf = NomePDF(nome);
  const std::string geraPdf = DS->FieldByName("Gera_PDF").AsString();
  if (visualizar && saidas.Registros == 0)
    saidas.MostraVisualizacao = FContexto.Ui().MayShowPreview(nome);
  if (visualizar && !saidas.MostraVisualizacao) {
    if (!saidas.Visualizacao)
      saidas.Visualizacao =
          std::make_unique<TLoteBoletos>(FContexto.Configuracoes().NomeVisualizacao(nome));
    saidas.Visualizacao->Adicionar(*RLBTitulo);
  } else if (visualizar) {
    RLBTitulo->AdicionarVisualizacao();
  } else {
    RLBTitulo->PrintDialog = false;
    if (geraPdf == "N" && !saidas.Diario->Impresso(DS->RecNo()))
      ImprimeRegistro(*saidas.Diario, DS->RecNo());
  }
  ++saidas.Registros;
  if (geraPdf != "S") return;
  if (!saidas.Pdf) {
    // A record's own folder is not swept at start: a killed service's unfinished file goes now.
    RemoveTemporariosOrfaos(ExtractFilePath(arquivoPdf));
    // The packet's last record names the PDF's folder, so the document grows in the process's
    // temporary folder and reaches its folder whole at the end.
    saidas.Pdf = std::make_unique<TLoteBoletos>(GetTempDir() + ExtractFileName(arquivoPdf));
  }
  saidas.Pdf->Adicionar(*RLBTitulo);
  saidas.NomePdf = arquivoPdf;
}

// The journal learns the slip's job before its pages travel: a start after a kill in between
// asks the server whether they all arrived, instead of printing the slip a second time.
void TTrabalhoBoleto::ImprimeRegistro(TDiarioImpressao& diario, int registro) {
  struct TEsquece {
    ~TEsquece() { banded::RLPrinter().SetJobCreated(nullptr); }
  } esquece;
  banded::RLPrinter().SetJobCreated(
      [&diario, registro](int trabalho) { diario.Inicia(registro, trabalho); });
  RLBTitulo->Imprimir();
  diario.Registra(registro);
}

void TTrabalhoBoleto::ConcluiVisualizacao(const std::string& nome, TSaidasBoleto& saidas) {
  if (saidas.Visualizacao) {
    const std::string arquivo = FContexto.Configuracoes().NomeVisualizacao(nome);
    saidas.Visualizacao->Gravar();
    FContexto.Registra(nome, Format(trabalhoboleto_detail::VisualizacaoGravada,
                                    {arquivo, saidas.Visualizacao->Quantidade()}));
  } else if (RLBTitulo->QuantidadeVisualizacao() > 0) {
    RLBTitulo->MostrarVisualizacao();
  }
}

std::string TTrabalhoBoleto::NomePDF(const std::string& nome) const {
  // The folder comes from a program of a case-blind platform.
  const std::string pasta = FindFileIgnoringCase(Trim(DS->FieldByName("pasta_pdf").AsString()));
  const std::string destino = !pasta.empty() && DirectoryExists(pasta)
                                  ? IncludeTrailingPathDelimiter(pasta)
                                  : FContexto.Configuracoes().PastaPDF;
  return destino + nome.substr(0, nome.size() - 4) + ".pdf";
}
