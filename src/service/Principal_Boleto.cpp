// The slip job: every slip packet ("a4_*.xml") of the input folder is read through DS, each
// record fills the one slip component and is previewed, printed or gathered into the packet's
// PDF, and the packet is deleted once all its slips are out. A packet that fails is kept by
// the polling pass; this file never swallows an error. The slips themselves are drawn by the
// slip engine's outputs (slips/BoletoLayout.h).
#include <cerrno>
#include <cmath>
#include <memory>

#include "banded/RLFilters.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/ui/UiService.h"
#include "service/Principal.h"
#include "slips/BoletoLayout.h"
#include "slips/RLBTitulo.h"

namespace principalboleto_detail {

constexpr const char* PadraoBoleto = "a4_*.xml";
constexpr const char* PdfGravado = "PDF gravado em %s (boletos: %d)";
constexpr const char* VisualizacaoGravada = "visualiza\xE7\xE3o gravada em %s (boletos: %d)";
constexpr const char* PacoteConcluido = "boletos: %d; arquivo apagado";
// A number the slip would show other than it is: rounded to 15 digits or in exponent form.
constexpr const char* NossoNumeroInexato =
    "Cont_Nnumero do registro %d (%s) n\xE3o pode ser mostrado exatamente em 15 d\xEDgitos "
    "significativos";
// An amount beyond what money can hold would otherwise end in a bare overflow message.
constexpr const char* ValorInvalido =
    "Valor_Docum do registro %d (%s) n\xE3o \xE9 um valor monet\xE1rio v\xE1lido";

// The text fields the bank rules read as numbers, the check digits last since a bank may
// write "X" there.
const char* const CamposDeCodigo[] = {"Codigo_Banco",   "Codigo_Agencia",  "Numero_Conta",
                                      "Codigo_Cedente", "Codigo_Convenio", "Carteira",
                                      "Nosso_Numero",   "Numero_Docum",    "Digito_Agencia",
                                      "Digito_Conta",   "Dig_Nnumero"};
constexpr const char* CampoRecusado = "%s do registro %d ('%s'): %s";
constexpr const char* RegistroRecusado = "registro %d: %s";

// The packet's fields in the order the form declares them: name, kind, declared width.
struct TCampoPacote {
  const char* Nome;
  TFieldType Tipo;
  int Largura;
};

const TCampoPacote CamposPacote[] = {
    {"Local_Pagamento", ftString, 70}, {"Nome_Cedente", ftString, 70},
    {"Codigo_Cedente", ftString, 11},  {"Codigo_Banco", ftString, 3},
    {"Codigo_Agencia", ftString, 4},   {"Digito_Agencia", ftString, 1},
    {"Numero_Conta", ftString, 8},     {"Digito_Conta", ftString, 1},
    {"Nome_Sacado", ftString, 50},     {"End_Sacado", ftString, 50},
    {"Bai_Sacado", ftString, 30},      {"Cid_Sacado", ftString, 30},
    {"Est_Sacado", ftString, 2},       {"Cep_Sacado", ftString, 8},
    {"Pessoa_Sacado", ftString, 1},    {"CNPJ_Sacado", ftString, 14},
    {"Data_Docum", ftDate, 0},         {"Data_Proces", ftDate, 0},
    {"Data_Vencto", ftDate, 0},        {"Numero_Docum", ftString, 10},
    {"Especie_Docum", ftString, 2},    {"Dig_Nnumero", ftString, 1},
    {"Carteira", ftString, 5},         {"Valor_Docum", ftFloat, 0},
    {"Instrucoes_1", ftString, 70},    {"Instrucoes_2", ftString, 70},
    {"Instrucoes_3", ftString, 70},    {"Instrucoes_4", ftString, 70},
    {"Instrucoes_5", ftString, 70},    {"Codigo_Convenio", ftString, 7},
    {"Nosso_Numero", ftString, 17},    {"Cont_Nnumero", ftFloat, 0},
    {"Gera_PDF", ftString, 1},         {"Mensagem_1", ftString, 70},
    {"Mensagem_2", ftString, 70},      {"Mensagem_3", ftString, 70},
    {"Mensagem_4", ftString, 70},      {"Mensagem_5", ftString, 70},
    {"cnpj_cedente", ftString, 20},    {"end_cedente", ftString, 80},
    {"Instrucoes_6", ftString, 70},    {"pasta_pdf", ftString, 80},
};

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

// Bank 001 numbers its titles after the length of the payee's agreement code.
TLayoutNN LayoutDoBanco(const std::string& banco, const std::string& convenio) {
  if (banco != "001") return lnN11;
  switch (convenio.size()) {
    case 4:
      return lnC4_N7;
    case 6:
      return lnC6_N5;
    case 7:
      return lnC7_N10;
    default:
      return lnN11;
  }
}

// An end asked while the file is written stops the writer, which still completes the file
// with the pages it has: such a file is not the packet's, and goes.
void GravaLote(TLoteBoletos& lote, const std::string& arquivo) {
  const TCancelaNoTermino cancela(SaveFilterByExtension(arquivo));
  try {
    lote.Gravar(arquivo);
  } catch (const EAbort&) {
    DeleteFile(arquivo);
    throw;
  }
}

}  // namespace principalboleto_detail

void TFPrincipal::CriaCamposBoleto() {
  for (const auto& campo : principalboleto_detail::CamposPacote) {
    TField* field = CreateFieldOfType(campo.Tipo, this);
    field->SetName(std::string("DS") + campo.Nome);
    field->SetFieldName(campo.Nome);
    if (campo.Largura > 0) field->SetSize(campo.Largura);
    field->SetDataSet(DS);
  }
}

void TFPrincipal::GeraBoleto() {
  TSearchRec sr;
  if (FindFirst(PastaBoleto + principalboleto_detail::PadraoBoleto, faAnyFile, sr) != 0) return;
  do {
    const std::string nome = sr.Name;
    ExecutaTrabalho(
        nome, [this, &nome](const std::string& reservado) { GeraBoletoArquivo(nome, reservado); });
  } while (FindNext(sr) == 0);
  FindClose(sr);
}

// What one packet's records have produced so far.
struct TFPrincipal::TSaidasBoleto {
  std::unique_ptr<TLoteBoletos> Pdf;
  std::unique_ptr<TLoteBoletos> Visualizacao;
  std::string NomePdf;
  int Registros = 0;
  bool MostraVisualizacao = false;
};

// The PDF collects every record marked "S" (not only the last one), and a packet without
// records shows no preview, so that no slip of an earlier packet is ever shown again.
void TFPrincipal::GeraBoletoArquivo(const std::string& nome, const std::string& reservado) {
  using namespace principalboleto_detail;
  TSaidasBoleto saidas;
  DS->SetFileName(reservado);
  DS->Open();
  TFechaPacote fecha(*DS);
  try {
    for (DS->First(); !DS->Eof(); DS->Next()) {
      VerificaTermino();
      PreencheRegistro(nome, saidas);
    }
    ConcluiVisualizacao(nome, saidas);
  } catch (...) {
    RLBTitulo->DescartarVisualizacao();
    throw;
  }
  if (saidas.Pdf) {
    principalboleto_detail::GravaLote(*saidas.Pdf, saidas.NomePdf);
    Registra(nome, Format(PdfGravado, {saidas.NomePdf, saidas.Pdf->Quantidade()}));
  }
  DS->Close();
  // A packet that stayed would be printed again on the next pass.
  if (!DeleteFile(reservado)) ErroDeArquivo("n\xE3o foi poss\xEDvel apagar", reservado, errno);
  Registra(nome, Format(PacoteConcluido, {saidas.Registros}));
}

// A value the slip engine cannot convert gets the field and record named here, since the
// engine only sees the slip's properties: the field is the first of the code fields whose
// text holds the refused text and something other than digits.
void TFPrincipal::PreencheRegistro(const std::string& nome, TSaidasBoleto& saidas) {
  using namespace principalboleto_detail;
  try {
    PreencheTitulo();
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
void TFPrincipal::SaidaDoRegistro(const std::string& nome, TSaidasBoleto& saidas) {
  const std::string arquivoPdf = NomePDF(nome);
  const std::string geraPdf = DS->FieldByName("Gera_PDF").AsString();
  if (Visualizar && saidas.Registros == 0)
    saidas.MostraVisualizacao = UiService().MayShowPreview(nome);
  if (Visualizar && !saidas.MostraVisualizacao) {
    if (!saidas.Visualizacao) saidas.Visualizacao = std::make_unique<TLoteBoletos>();
    saidas.Visualizacao->Adicionar(*RLBTitulo);
  } else if (Visualizar) {
    RLBTitulo->AdicionarVisualizacao();
  } else {
    RLBTitulo->PrintDialog = false;
    if (geraPdf == "N") RLBTitulo->Imprimir();
  }
  ++saidas.Registros;
  if (geraPdf != "S") return;
  if (!saidas.Pdf) saidas.Pdf = std::make_unique<TLoteBoletos>();
  saidas.Pdf->Adicionar(*RLBTitulo);
  saidas.NomePdf = arquivoPdf;
}

void TFPrincipal::ConcluiVisualizacao(const std::string& nome, TSaidasBoleto& saidas) {
  if (saidas.Visualizacao) {
    const std::string arquivo = PastaPDF + nome.substr(0, nome.size() - 4) + "_visualizacao.pdf";
    principalboleto_detail::GravaLote(*saidas.Visualizacao, arquivo);
    Registra(nome, Format(principalboleto_detail::VisualizacaoGravada,
                          {arquivo, saidas.Visualizacao->Quantidade()}));
  } else if (RLBTitulo->QuantidadeVisualizacao() > 0) {
    RLBTitulo->MostrarVisualizacao();
  }
}

// ---- one record into the slip component ----------------------------------------------------

void TFPrincipal::PreencheTitulo() {
  RLBTitulo->LayoutNN =
      principalboleto_detail::LayoutDoBanco(DS->FieldByName("Codigo_Banco").AsString(),
                                            Trim(DS->FieldByName("Codigo_Convenio").AsString()));
  RLBTitulo->Instrucoes()->Clear();
  PreencheCedente();
  PreencheSacado();
  PreencheDocumento();
}

void TFPrincipal::PreencheCedente() {
  const auto texto = [this](const char* campo) { return DS->FieldByName(campo).AsString(); };
  TrlCedente& cedente = *RLBTitulo->Cedente();
  TRLContaBancaria& conta = *cedente.ContaBancaria();
  RLBTitulo->LocalPagamento = texto("Local_Pagamento");
  cedente.Nome = texto("Nome_Cedente");
  cedente.CodigoCedente = Trim(texto("Codigo_Cedente"));
  conta.Banco()->SetCodigo(Trim(texto("Codigo_Banco")));
  conta.CodigoAgencia = Trim(texto("Codigo_Agencia"));
  conta.DigitoAgencia = Trim(texto("Digito_Agencia"));
  conta.NumeroConta = Trim(texto("Numero_Conta"));
  conta.DigitoConta = Trim(texto("Digito_Conta"));
  cedente.DigitoCodigoCedente = conta.DigitoConta;
  conta.Convenio = Trim(texto("Codigo_Convenio"));
  RLBTitulo->CNPJCedente = texto("cnpj_cedente");
  RLBTitulo->EndCedente = texto("end_cedente");
}

void TFPrincipal::PreencheSacado() {
  const auto texto = [this](const char* campo) { return DS->FieldByName(campo).AsString(); };
  TrlPessoa& sacado = *RLBTitulo->Sacado();
  TrlEndereco& endereco = *sacado.Endereco();
  sacado.Nome = texto("Nome_Sacado");
  endereco.Rua = texto("End_Sacado");
  endereco.Bairro = Trim(texto("Bai_Sacado"));
  endereco.Cidade = Trim(texto("Cid_Sacado"));
  endereco.SetEstado(texto("Est_Sacado"));
  endereco.SetCEP(texto("Cep_Sacado"));
  sacado.TipoInscricao = texto("Pessoa_Sacado") == "J" ? tiPessoaJuridica : tiPessoaFisica;
  sacado.NumeroCPFCGC = texto("CNPJ_Sacado");
}

void TFPrincipal::PreencheDocumento() {
  const auto texto = [this](const char* campo) { return DS->FieldByName(campo).AsString(); };
  TRLBTitulo& titulo = *RLBTitulo;
  titulo.DataDocumento = DS->FieldByName("Data_Docum").AsDateTime();
  titulo.DataProcessamento = DS->FieldByName("Data_Proces").AsDateTime();
  titulo.DataVencimento = DS->FieldByName("Data_Vencto").AsDateTime();
  titulo.NumeroDocumento = texto("Numero_Docum");
  titulo.EspecieDocumento =
      texto("Especie_Docum") == "DS" ? edDuplicataServico : edDuplicataMercantil;
  titulo.Carteira = texto("Carteira");
  titulo.ValorDocumento = ValorDoRegistro();
  for (const char* campo :
       {"Instrucoes_1", "Instrucoes_2", "Instrucoes_3", "Instrucoes_4", "Instrucoes_5"})
    titulo.Instrucoes()->Add(texto(campo));
  titulo.NossoNumero = NossoNumeroDoRegistro();
  titulo.MsgCanhoto = texto("Instrucoes_5") + "\r" + texto("Mensagem_1") + texto("Mensagem_2") +
                      texto("Mensagem_3") + texto("Mensagem_4") + texto("Mensagem_5");
}

// The field's text in the general format of 15 significant digits: whole numbers of up to 15
// digits come out as their plain digits. Anything the text would round or put into exponent
// form would print, and pay, another title, so it is refused.
std::string TFPrincipal::NossoNumeroDoRegistro() const {
  const TField& campo = DS->FieldByName("Cont_Nnumero");
  if (campo.IsNull()) return std::string();
  const std::string texto = Trim(campo.AsString());
  double lido = 0;
  if (texto.find_first_of("Ee") != std::string::npos || !TryStrToFloat(texto, lido) ||
      lido != campo.AsFloat())
    throw Exception(Format(principalboleto_detail::NossoNumeroInexato, {DS->RecNo(), texto}));
  return texto;
}

Currency TFPrincipal::ValorDoRegistro() const {
  const TField& campo = DS->FieldByName("Valor_Docum");
  const double escalado = campo.AsFloat() * 10000;
  if (!(std::fabs(escalado) < 9.2e18))
    throw Exception(
        Format(principalboleto_detail::ValorInvalido, {DS->RecNo(), Trim(campo.AsString())}));
  return Currency::FromRaw(Round(escalado));
}

std::string TFPrincipal::NomePDF(const std::string& nome) const {
  // The folder comes from a program of a case-blind platform.
  const std::string pasta = FindFileIgnoringCase(Trim(DS->FieldByName("pasta_pdf").AsString()));
  const std::string destino =
      !pasta.empty() && DirectoryExists(pasta) ? IncludeTrailingPathDelimiter(pasta) : PastaPDF;
  return destino + nome.substr(0, nome.size() - 4) + ".pdf";
}
