// The slip model (title, parties, account, bank) with its published properties, defaults and
// copies, and the calls into a bank's rules, found by the bank's code. The engine knows no bank
// itself: a bank is supported exactly when its rules are registered. Nothing here builds or
// draws the payment code.
#include "slips/RLBTitulo.h"

#include <array>

#include "platform/rtl/Format.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"
#include "platform/rtti/Published.h"
#include "slips/BoletoLayout.h"
#include "slips/RLBancos.h"

namespace slips_titulo {

// The rules of the title's bank; a bank without rules raises.
const TRegrasBanco& RegrasObrigatorias(const TRLBTitulo& titulo) {
  const std::string& codigo = titulo.Cedente()->ContaBancaria()->Banco()->Codigo();
  const TRegrasBanco* regras = RegrasDoBanco(codigo);
  if (!regras) throw Exception(Format(slipstext::BoletosIndisponiveis, {CodigoBanco3(codigo)}));
  return *regras;
}

// An operation the slip cannot do without: a bank without rules or without the operation
// raises, the latter with semOperacao.
template <typename Operacao>
Operacao OperacaoObrigatoria(const TRLBTitulo& titulo, Operacao TRegrasBanco::*operacao,
                             const char* semOperacao) {
  const TRegrasBanco& regras = RegrasObrigatorias(titulo);
  if (!(regras.*operacao))
    throw Exception(
        Format(semOperacao, {CodigoBanco3(titulo.Cedente()->ContaBancaria()->Banco()->Codigo())}));
  return regras.*operacao;
}

template <typename T>
void CopySubObject(T& target, const T* source) {
  if (!source) throw EPropertyError(rttitext::InvalidPropertyValue);
  target.Copiar(*source);
}

}  // namespace slips_titulo

// ---- TrlEndereco ---------------------------------------------------------------------------

TClass TrlEndereco::StaticClass() {
  return DefineClass<TrlEndereco, TPersistent>("TrlEndereco", [](TClassBuilder<TrlEndereco>& c) {
    c.Prop("Rua", &TrlEndereco::Rua);
    c.Prop("Numero", &TrlEndereco::Numero);
    c.Prop("Complemento", &TrlEndereco::Complemento);
    c.Prop("Bairro", &TrlEndereco::Bairro);
    c.Prop("Cidade", &TrlEndereco::Cidade);
    c.Prop("Estado", &TrlEndereco::Estado, &TrlEndereco::SetEstado).TypeName("TEstado");
    c.Prop("CEP", &TrlEndereco::CEP, &TrlEndereco::SetCEP).TypeName("TCEP");
    c.Prop("EMail", &TrlEndereco::EMail);
  });
}

void TrlEndereco::Copiar(const TrlEndereco& origem) {
  Rua = origem.Rua;
  Numero = origem.Numero;
  Complemento = origem.Complemento;
  Bairro = origem.Bairro;
  Cidade = origem.Cidade;
  FEstado = origem.FEstado;
  FCEP = origem.FCEP;
  EMail = origem.EMail;
}

// ---- TRLBanco ------------------------------------------------------------------------------

TClass TRLBanco::StaticClass() {
  return DefineClass<TRLBanco, TPersistent>("TRLBanco", [](TClassBuilder<TRLBanco>& c) {
    c.Prop("Codigo", &TRLBanco::Codigo, &TRLBanco::SetCodigo);
    c.Prop("Digito", &TRLBanco::Digito);
    c.Prop("Nome", &TRLBanco::Nome);
    c.Prop("ImagemBanco", &TRLBanco::ImagemBanco);
  });
}

void TRLBanco::SetCodigo(const std::string& value) {
  std::string codigo = Formatar(value, 3, false, '0');
  FCodigo = codigo == "000" ? std::string() : codigo;
}

std::string TRLBanco::Digito() const {
  if (FCodigo.empty()) return std::string();
  if (FCodigo == "748") return "X";
  return Modulo11(FCodigo, 9);
}

std::string TRLBanco::Nome() const {
  const TRegrasBanco* regras = RegrasDoBanco(FCodigo);
  if (!regras) throw Exception(Format(slipstext::BancoIndisponivel, {CodigoBanco3(FCodigo)}));
  if (!regras->NomeBanco)
    throw Exception(Format(slipstext::NomeBancoIndisponivel, {CodigoBanco3(FCodigo)}));
  FImagemBanco = regras->Imagem;
  return regras->NomeBanco;
}

// ---- TRLContaBancaria ----------------------------------------------------------------------

TRLContaBancaria::TRLContaBancaria() : FBanco(std::make_unique<TRLBanco>()) {}

TRLContaBancaria::~TRLContaBancaria() = default;

TClass TRLContaBancaria::StaticClass() {
  using C = TRLContaBancaria;
  return DefineClass<C, TPersistent>("TRLContaBancaria", [](TClassBuilder<C>& c) {
    c.Prop("Banco", &C::Banco, &C::SetBanco);
    c.Prop("CodigoAgencia", &C::CodigoAgencia);
    c.Prop("DigitoAgencia", &C::DigitoAgencia);
    c.Prop("NumeroConta", &C::NumeroConta);
    c.Prop("DigitoConta", &C::DigitoConta);
    c.Prop("Convenio", &C::Convenio);
    c.Prop("NomeCliente", &C::NomeCliente);
  });
}

void TRLContaBancaria::SetBanco(TRLBanco* value) { slips_titulo::CopySubObject(*FBanco, value); }

void TRLContaBancaria::Copiar(const TRLContaBancaria& origem) {
  FBanco->Copiar(*origem.FBanco);
  CodigoAgencia = origem.CodigoAgencia;
  DigitoAgencia = origem.DigitoAgencia;
  NumeroConta = origem.NumeroConta;
  DigitoConta = origem.DigitoConta;
  Convenio = origem.Convenio;
  NomeCliente = origem.NomeCliente;
}

// ---- TrlPessoa, TrlCedente -----------------------------------------------------------------

TrlPessoa::TrlPessoa()
    : FEndereco(std::make_unique<TrlEndereco>()),
      FContaBancaria(std::make_unique<TRLContaBancaria>()) {}

TrlPessoa::~TrlPessoa() = default;

TClass TrlPessoa::StaticClass() {
  return DefineClass<TrlPessoa, TPersistent>("TrlPessoa", [](TClassBuilder<TrlPessoa>& c) {
    c.Prop("TipoInscricao", &TrlPessoa::TipoInscricao);
    c.Prop("NumeroCPFCGC", &TrlPessoa::NumeroCPFCGC);
    c.Prop("Nome", &TrlPessoa::Nome);
    c.Prop("SacadorAvalista", &TrlPessoa::SacadorAvalista);
    c.Prop("Endereco", &TrlPessoa::Endereco, &TrlPessoa::SetEndereco);
    c.Prop("ContaBancaria", &TrlPessoa::ContaBancaria, &TrlPessoa::SetContaBancaria);
  });
}

void TrlPessoa::SetEndereco(TrlEndereco* value) { slips_titulo::CopySubObject(*FEndereco, value); }

void TrlPessoa::SetContaBancaria(TRLContaBancaria* value) {
  slips_titulo::CopySubObject(*FContaBancaria, value);
}

void TrlPessoa::Copiar(const TrlPessoa& origem) {
  TipoInscricao = origem.TipoInscricao;
  NumeroCPFCGC = origem.NumeroCPFCGC;
  Nome = origem.Nome;
  FEndereco->Copiar(*origem.FEndereco);
  FContaBancaria->Copiar(*origem.FContaBancaria);
}

TClass TrlCedente::StaticClass() {
  return DefineClass<TrlCedente, TrlPessoa>("TrlCedente", [](TClassBuilder<TrlCedente>& c) {
    c.Prop("CodigoCedente", &TrlCedente::CodigoCedente);
    c.Prop("DigitoCodigoCedente", &TrlCedente::DigitoCodigoCedente);
  });
}

void TrlCedente::Copiar(const TrlCedente& origem) {
  TrlPessoa::Copiar(origem);
  CodigoCedente = origem.CodigoCedente;
  DigitoCodigoCedente = origem.DigitoCodigoCedente;
}

// ---- TRLBTitulo ----------------------------------------------------------------------------

TRLBTitulo::TRLBTitulo(TComponent* owner)
    : TComponent(owner),
      LocalPagamento("PAG\xC1VEL EM QUALQUER BANCO AT\xC9 O VENCIMENTO"),
      FCedente(std::make_unique<TrlCedente>()),
      FSacado(std::make_unique<TrlPessoa>()),
      FInstrucoes(std::make_unique<TStringList>()) {}

TRLBTitulo::~TRLBTitulo() = default;

TRLBTitulo& ObterTitulo(const TListaTitulos& lista, int indice) {
  if (indice < 0 || size_t(indice) >= lista.size())
    throw EListError(Format(rtltext::ListIndexError, {indice}));
  return *lista[size_t(indice)];
}

TRLBTitulo& AdicionarTitulo(TListaTitulos& lista, const TRLBTitulo& titulo) {
  auto novo = std::make_unique<TRLBTitulo>(nullptr);
  novo->Copiar(titulo);
  lista.push_back(std::move(novo));
  return *lista.back();
}

TClass TRLBTitulo::StaticClass() {
  using T = TRLBTitulo;
  return DefineClass<T, TComponent>("TRLBTitulo", [](TClassBuilder<T>& c) {
    c.Prop("PrintDialog", &T::PrintDialog).Default(true);
    c.Prop("TipoOcorrencia", &T::TipoOcorrencia).Default(toRemessaRegistrar);
    c.Prop("OcorrenciaOriginal", &T::OcorrenciaOriginal);
    c.Prop("DescricaoOcorrenciaOriginal", &T::DescricaoOcorrenciaOriginal);
    c.Prop("MotivoRejeicaoComando", &T::MotivoRejeicaoComando);
    c.Prop("DescricaoMotivoRejeicaoComando", &T::DescricaoMotivoRejeicaoComando);
    c.Prop("LocalPagamento", &T::LocalPagamento);
    c.Prop("Cedente", &T::Cedente, &T::SetCedente);
    c.Prop("Sacado", &T::Sacado, &T::SetSacado);
    c.Prop("SeuNumero", &T::SeuNumero);
    c.Prop("NossoNumero", &T::NossoNumero);
    c.Prop("NumeroDocumento", &T::NumeroDocumento);
    c.Prop("MsgCanhoto", &T::MsgCanhoto);
    c.Prop("EndCedente", &T::EndCedente);
    c.Prop("CNPJCedente", &T::CNPJCedente);
    c.Prop("Carteira", &T::Carteira);
    c.Prop("AceiteDocumento", &T::AceiteDocumento).Default(adNao);
    c.Prop("EspecieDocumento", &T::EspecieDocumento).Default(edRecibo);
    c.Prop("DataProcessamento", &T::DataProcessamento).DateTime();
    c.Prop("DataDocumento", &T::DataDocumento).DateTime();
    c.Prop("DataVencimento", &T::DataVencimento).DateTime();
    c.Prop("Referencia", &T::Referencia, &T::SetReferencia);
    c.Prop("DataOcorrencia", &T::DataOcorrencia).DateTime();
    c.Prop("DataCredito", &T::DataCredito).DateTime();
    c.Prop("DataAbatimento", &T::DataAbatimento).DateTime();
    c.Prop("DataDesconto", &T::DataDesconto).DateTime();
    c.Prop("DataMoraJuros", &T::DataMoraJuros).DateTime();
    c.Prop("DataProtesto", &T::DataProtesto).DateTime();
    c.Prop("DataBaixa", &T::DataBaixa).DateTime();
    c.Prop("ValorDocumento", &T::ValorDocumento);
    c.Prop("ValorDespesaCobranca", &T::ValorDespesaCobranca);
    c.Prop("ValorAbatimento", &T::ValorAbatimento);
    c.Prop("ValorDesconto", &T::ValorDesconto);
    c.Prop("ValorMoraJuros", &T::ValorMoraJuros);
    c.Prop("ValorIOF", &T::ValorIOF);
    c.Prop("ValorOutrasDespesas", &T::ValorOutrasDespesas);
    c.Prop("ValorOutrosCreditos", &T::ValorOutrosCreditos);
    c.Prop("ValorRecebido", &T::ValorRecebido);
    c.Prop("Instrucoes", &T::Instrucoes, &T::SetInstrucoes);
    c.Prop("EmissaoBoleto", &T::EmissaoBoleto).Default(ebClienteEmite);
    c.Prop("LayoutNN", &T::LayoutNN).Default(lnN11);
    c.Prop("ImagemEmpresa", &T::ImagemEmpresa, &T::SetImagemEmpresa);
    c.Prop("Versao", &T::Versao, &T::SetVersao);
  });
}

void TRLBTitulo::SetCedente(TrlCedente* value) { slips_titulo::CopySubObject(*FCedente, value); }

void TRLBTitulo::SetSacado(TrlPessoa* value) { slips_titulo::CopySubObject(*FSacado, value); }

TStrings* TRLBTitulo::Instrucoes() const { return FInstrucoes.get(); }

void TRLBTitulo::SetInstrucoes(TStrings* value) {
  if (!value) throw EPropertyError(rttitext::InvalidPropertyValue);
  FInstrucoes->Assign(*value);
}

void TRLBTitulo::SetImagemEmpresa(TComponent* value) {
  if (value == FImagemEmpresa) return;
  if (FImagemEmpresa) FImagemEmpresa->RemoveFreeNotification(this);
  FImagemEmpresa = value;
  if (value) value->FreeNotification(this);
}

void TRLBTitulo::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  if (operation == opRemove && component == FImagemEmpresa) FImagemEmpresa = nullptr;
}

void TRLBTitulo::Copiar(const TRLBTitulo& origem) {
  PrintDialog = origem.PrintDialog;
  OcorrenciaOriginal = origem.OcorrenciaOriginal;
  DescricaoOcorrenciaOriginal = origem.DescricaoOcorrenciaOriginal;
  MotivoRejeicaoComando = origem.MotivoRejeicaoComando;
  DescricaoMotivoRejeicaoComando = origem.DescricaoMotivoRejeicaoComando;
  TipoOcorrencia = origem.TipoOcorrencia;
  FCedente->Copiar(*origem.FCedente);
  FSacado->Copiar(*origem.FSacado);
  LocalPagamento = origem.LocalPagamento;
  SeuNumero = origem.SeuNumero;
  LayoutNN = origem.LayoutNN;
  NossoNumero = origem.NossoNumero;
  NumeroDocumento = origem.NumeroDocumento;
  MsgCanhoto = origem.MsgCanhoto;
  EndCedente = origem.EndCedente;
  CNPJCedente = origem.CNPJCedente;
  Carteira = origem.Carteira;
  AceiteDocumento = origem.AceiteDocumento;
  EspecieDocumento = origem.EspecieDocumento;
  for (auto date :
       {&TRLBTitulo::DataProcessamento, &TRLBTitulo::DataDocumento, &TRLBTitulo::DataVencimento,
        &TRLBTitulo::DataOcorrencia, &TRLBTitulo::DataCredito, &TRLBTitulo::DataAbatimento,
        &TRLBTitulo::DataDesconto, &TRLBTitulo::DataMoraJuros, &TRLBTitulo::DataProtesto,
        &TRLBTitulo::DataBaixa})
    this->*date = origem.*date;
  FReferencia = origem.FReferencia;
  for (auto valor :
       {&TRLBTitulo::ValorDocumento, &TRLBTitulo::ValorDespesaCobranca,
        &TRLBTitulo::ValorAbatimento, &TRLBTitulo::ValorDesconto, &TRLBTitulo::ValorMoraJuros,
        &TRLBTitulo::ValorIOF, &TRLBTitulo::ValorOutrasDespesas, &TRLBTitulo::ValorOutrosCreditos,
        &TRLBTitulo::ValorRecebido})
    this->*valor = origem.*valor;
  FInstrucoes->Assign(*origem.FInstrucoes);
  EmissaoBoleto = origem.EmissaoBoleto;
  SetImagemEmpresa(origem.FImagemEmpresa);
}

// ---- bank rules ----------------------------------------------------------------------------

std::string TRLBTitulo::GetDigitoNossoNumero() {
  return slips_titulo::OperacaoObrigatoria(*this, &TRegrasBanco::CalcularDigitoNossoNumero,
                                           slipstext::DigitoNossoNumeroIndisponivel)(*this);
}

std::string TRLBTitulo::GetCampoLivreCodigoBarra() {
  return slips_titulo::OperacaoObrigatoria(*this, &TRegrasBanco::GetCampoLivreCodigoBarra,
                                           slipstext::CodigoBarraIndisponivel)(*this);
}

void TRLBTitulo::FormatarBoleto(std::string& agenciaCodigo, std::string& nossoNumero,
                                std::string& carteira, std::string& especieDocumento) {
  const TRegrasBanco* regras = RegrasDoBanco(FCedente->ContaBancaria()->Banco()->Codigo());
  if (!regras || !regras->FormatarBoleto) return;
  TTextosBoleto textos{agenciaCodigo, nossoNumero, carteira, especieDocumento};
  regras->FormatarBoleto(*this, textos);
  agenciaCodigo = textos.AgenciaCodigo;
  nossoNumero = textos.NossoNumero;
  carteira = textos.Carteira;
  especieDocumento = textos.EspecieDocumento;
}

namespace slips_titulo {

struct TBancoRegistrado {
  const char* Codigo;
  void (*Registra)();
};

// The banks in code order; each module registers its rules under the code.
constexpr TBancoRegistrado Bancos[] = {
    {"000", RegisterRLCob000}, {"001", RegisterRLCob001}, {"033", RegisterRLCob033},
    {"104", RegisterRLCob104}, {"237", RegisterRLCob237}, {"275", RegisterRLCob275},
    {"341", RegisterRLCob341}, {"356", RegisterRLCob356}, {"399", RegisterRLCob399},
    {"409", RegisterRLCob409}, {"748", RegisterRLCob748}, {"756", RegisterRLCob756}};

std::array<TClass, 5> ClassesDoModelo() {
  return {TRLBTitulo::StaticClass(), TrlCedente::StaticClass(), TRLBanco::StaticClass(),
          TRLContaBancaria::StaticClass(), TrlEndereco::StaticClass()};
}

}  // namespace slips_titulo

void RegisterRLBTitulo() {
  for (TClass classe : slips_titulo::ClassesDoModelo()) RegisterClass(classe);
}

void RegisterSlipModules() {
  RegisterRLBTitulo();
  for (const slips_titulo::TBancoRegistrado& banco : slips_titulo::Bancos) banco.Registra();
}

void UnregisterSlipModules() {
  for (const slips_titulo::TBancoRegistrado& banco : slips_titulo::Bancos)
    RemoverRegrasBanco(banco.Codigo);
  for (TClass classe : slips_titulo::ClassesDoModelo()) UnRegisterClass(classe);
}
