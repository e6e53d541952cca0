// The slip packet's record layout and its mapping onto a title, shared by the slip job and the
// remittance tool. Reading the packet file itself is the client dataset's.
#include "slips/RLBTitulo_Pacote.h"

#include <cmath>

#include "platform/data/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLBTitulo.h"

namespace {

// A number the slip would show other than it is: rounded to 15 digits or in exponent form.
constexpr const char* NossoNumeroInexato =
    "Cont_Nnumero do registro %d (%s) n\xE3o pode ser mostrado exatamente em 15 d\xEDgitos "
    "significativos";
// An amount beyond what money can hold would otherwise end in a bare overflow message.
constexpr const char* ValorInvalido =
    "Valor_Docum do registro %d (%s) n\xE3o \xE9 um valor monet\xE1rio v\xE1lido";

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

std::string Digitos(const std::string& texto) {
  std::string digitos;
  for (char c : texto)
    if (c >= '0' && c <= '9') digitos += c;
  return digitos;
}

void PreencheCedente(TRLBTitulo& titulo, TDataSet& ds) {
  const auto texto = [&ds](const char* campo) { return ds.FieldByName(campo).AsString(); };
  TrlCedente& cedente = *titulo.Cedente();
  TRLContaBancaria& conta = *cedente.ContaBancaria();
  titulo.LocalPagamento = texto("Local_Pagamento");
  cedente.Nome = texto("Nome_Cedente");
  cedente.CodigoCedente = Trim(texto("Codigo_Cedente"));
  conta.Banco()->SetCodigo(Trim(texto("Codigo_Banco")));
  conta.CodigoAgencia = Trim(texto("Codigo_Agencia"));
  conta.DigitoAgencia = Trim(texto("Digito_Agencia"));
  conta.NumeroConta = Trim(texto("Numero_Conta"));
  conta.DigitoConta = Trim(texto("Digito_Conta"));
  cedente.DigitoCodigoCedente = conta.DigitoConta;
  conta.Convenio = Trim(texto("Codigo_Convenio"));
  titulo.CNPJCedente = texto("cnpj_cedente");
  titulo.EndCedente = texto("end_cedente");
  // A remittance names the payee by this number; left empty, every file would name a person
  // with number zero, which the bank refuses.
  cedente.NumeroCPFCGC = Digitos(titulo.CNPJCedente);
  cedente.TipoInscricao = cedente.NumeroCPFCGC.size() == 11   ? tiPessoaFisica
                          : cedente.NumeroCPFCGC.size() == 14 ? tiPessoaJuridica
                                                              : tiOutro;
}

void PreencheSacado(TRLBTitulo& titulo, TDataSet& ds) {
  const auto texto = [&ds](const char* campo) { return ds.FieldByName(campo).AsString(); };
  TrlPessoa& sacado = *titulo.Sacado();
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

// The field's text in the general format of 15 significant digits: whole numbers of up to 15
// digits come out as their plain digits. Anything the text would round or put into exponent
// form would print, and pay, another title, so it is refused.
std::string NossoNumeroDoRegistro(TDataSet& ds) {
  const TField& campo = ds.FieldByName("Cont_Nnumero");
  if (campo.IsNull()) return std::string();
  const std::string texto = Trim(campo.AsString());
  double lido = 0;
  if (texto.find_first_of("Ee") != std::string::npos || !TryStrToFloat(texto, lido) ||
      lido != campo.AsFloat())
    throw Exception(Format(NossoNumeroInexato, {ds.RecNo(), texto}));
  return texto;
}

Currency ValorDoRegistro(TDataSet& ds) {
  const TField& campo = ds.FieldByName("Valor_Docum");
  const double escalado = campo.AsFloat() * 10000;
  if (!(std::fabs(escalado) < 9.2e18))
    throw Exception(Format(ValorInvalido, {ds.RecNo(), Trim(campo.AsString())}));
  return Currency::FromRaw(Round(escalado));
}

void PreencheDocumento(TRLBTitulo& titulo, TDataSet& ds) {
  const auto texto = [&ds](const char* campo) { return ds.FieldByName(campo).AsString(); };
  titulo.DataDocumento = ds.FieldByName("Data_Docum").AsDateTime();
  titulo.DataProcessamento = ds.FieldByName("Data_Proces").AsDateTime();
  titulo.DataVencimento = ds.FieldByName("Data_Vencto").AsDateTime();
  titulo.NumeroDocumento = texto("Numero_Docum");
  titulo.EspecieDocumento =
      texto("Especie_Docum") == "DS" ? edDuplicataServico : edDuplicataMercantil;
  titulo.Carteira = texto("Carteira");
  titulo.ValorDocumento = ValorDoRegistro(ds);
  for (const char* campo :
       {"Instrucoes_1", "Instrucoes_2", "Instrucoes_3", "Instrucoes_4", "Instrucoes_5"})
    titulo.Instrucoes()->Add(texto(campo));
  titulo.NossoNumero = NossoNumeroDoRegistro(ds);
  titulo.MsgCanhoto = texto("Instrucoes_5") + "\r" + texto("Mensagem_1") + texto("Mensagem_2") +
                      texto("Mensagem_3") + texto("Mensagem_4") + texto("Mensagem_5");
}

}  // namespace

std::span<const TCampoPacote> CamposPacoteBoleto() { return CamposPacote; }

void CriarCamposPacoteBoleto(TDataSet& dataSet, TComponent* owner, const std::string& prefixo) {
  for (const TCampoPacote& campo : CamposPacote) {
    TField* field = CreateFieldOfType(campo.Tipo, owner);
    field->SetName(prefixo + campo.Nome);
    field->SetFieldName(campo.Nome);
    if (campo.Largura > 0) field->SetSize(campo.Largura);
    field->SetDataSet(&dataSet);
  }
}

void PreencherTituloDoPacote(TRLBTitulo& titulo, TDataSet& dataSet) {
  titulo.LayoutNN = LayoutDoBanco(dataSet.FieldByName("Codigo_Banco").AsString(),
                                  Trim(dataSet.FieldByName("Codigo_Convenio").AsString()));
  titulo.Instrucoes()->Clear();
  PreencheCedente(titulo, dataSet);
  PreencheSacado(titulo, dataSet);
  PreencheDocumento(titulo, dataSet);
}
