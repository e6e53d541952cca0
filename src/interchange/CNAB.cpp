// The shared ground of the banks' remittance writers and return readers: the record builder,
// the field readers, the skeleton checks, and the dispatch and registry of every bank's
// operations. The banks' tables stay in their own modules.
#include "interchange/CNAB.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <mutex>
#include <span>
#include <utility>

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLBancos.h"

namespace cnab {

namespace {

int Tamanho(TLayoutArquivo layout) { return layout == laCNAB240 ? 240 : 400; }

const char* NomeLayout(TLayoutArquivo layout) {
  return layout == laCNAB240 ? "CNAB240" : layout == laCNAB400 ? "CNAB400" : "laInvalido";
}

std::string Digitos(long long valor) { return std::to_string(valor); }

const TRLBTitulo* Primeiro(const TRLBRemessaRetorno& arquivo) {
  if (arquivo.Fonte()) return arquivo.Fonte()->Primeiro();
  return arquivo.Titulos.empty() ? nullptr : arquivo.Titulos.front().get();
}

}  // namespace

// ---- record builder ----

TRegistro::TRegistro(const char* banco, TLayoutArquivo layout, const char* nome)
    : FBanco(banco), FLayout(layout), FNome(nome) {
  FLinha.reserve(size_t(Tamanho(layout)));
}

void TRegistro::Conferir(int pos, int len) {
  if (size_t(pos) != FLinha.size() + 1 || len <= 0)
    throw Exception(
        Format(cnabtext::RegistroPosicao, {FNome, FBanco, pos, int(FLinha.size()) + 1}));
}

TRegistro& TRegistro::Campo(int pos, int len, std::string_view valor, bool esquerda, char fill) {
  Conferir(pos, len);
  FLinha += Formatar(valor, len, esquerda, fill);
  return *this;
}

TRegistro& TRegistro::Num(int pos, int len, std::string_view valor) {
  return Campo(pos, len, valor, false, '0');
}

TRegistro& TRegistro::Alfa(int pos, int len, std::string_view valor) {
  return Campo(pos, len, valor, true, ' ');
}

TRegistro& TRegistro::Fixo(int pos, std::string_view valor) {
  Conferir(pos, int(valor.size()));
  FLinha += valor;
  return *this;
}

TRegistro& TRegistro::Contador(int pos, int len, long long valor, const char* campo) {
  std::string digitos = Digitos(valor);
  if (valor < 0 || digitos.size() > size_t(len))
    throw Exception(Format(cnabtext::CampoNaoCabe, {campo, len, digitos}));
  return Num(pos, len, digitos);
}

TRegistro& TRegistro::Valor(int pos, int len, Currency valor, const char* campo) {
  long long dezmil = valor.Raw();
  long long centavos = (dezmil + (dezmil >= 0 ? 50 : -50)) / 100;
  return Contador(pos, len, centavos, campo);
}

TRegistro& TRegistro::ValorAoPar(int pos, int len, Currency valor, const char* campo) {
  long long dezmil = valor.Raw();
  long long centavos = dezmil / 100, resto = dezmil % 100;
  if (resto < 0) {
    resto += 100;
    --centavos;
  }
  if (resto > 50 || (resto == 50 && centavos % 2 != 0)) ++centavos;
  return Contador(pos, len, centavos, campo);
}

TRegistro& TRegistro::Data(int pos, int len, TDateTime valor) {
  // A bank reads the zero date's "301299" as a date; zeros say there is none.
  if (std::floor(valor) == 0) return Zeros(pos, len);
  int ano, mes, dia;
  DecodeDate(valor, ano, mes, dia);
  char texto[16];
  if (len == 6)
    std::snprintf(texto, sizeof texto, "%02d%02d%02d", dia, mes, ano % 100);
  else
    std::snprintf(texto, sizeof texto, "%02d%02d%04d", dia, mes, ano);
  return Fixo(pos, texto);
}

TRegistro& TRegistro::Hora(int pos, TDateTime valor) {
  int hora, minuto, segundo, ms;
  DecodeTime(valor, hora, minuto, segundo, ms);
  char texto[16];
  std::snprintf(texto, sizeof texto, "%02d%02d%02d", hora, minuto, segundo);
  return Fixo(pos, texto);
}

const std::string& TRegistro::Linha() const {
  int tamanho = Tamanho(FLayout);
  if (FLinha.size() != size_t(tamanho))
    throw Exception(Format(cnabtext::RegistroTamanho,
                           {FNome, FBanco, NomeLayout(FLayout), int(FLinha.size()), tamanho}));
  return FLinha;
}

// ---- return lines ----

std::string TLinhaRetorno::Texto(int pos, int len) const {
  if (size_t(pos) > FLinha.size()) return std::string();
  return std::string(FLinha.substr(size_t(pos) - 1, size_t(len)));
}

std::string TLinhaRetorno::Aparado(int pos, int len) const { return Trim(Texto(pos, len)); }

int TLinhaRetorno::Inteiro(int pos, int len) const {
  std::string texto = Texto(pos, len);
  // The platform's conversion also takes signs, blanks and hexadecimal: a field is digits.
  bool digitos = !texto.empty();
  for (char c : texto) digitos = digitos && c >= '0' && c <= '9';
  if (!digitos) throw EConvertError(Format(rtltext::InvalidInteger, {texto}));
  return StrToInt(texto);
}

Currency TLinhaRetorno::Valor(int pos, int len, bool aparado) const {
  std::string texto = aparado ? Aparado(pos, len) : Texto(pos, len);
  long long centavos = 0;
  for (char c : texto) {
    if (c < '0' || c > '9') throw EConvertError(Format(rtltext::InvalidInteger, {texto}));
    centavos = centavos * 10 + (c - '0');
  }
  return Currency::FromRaw(centavos * 100);
}

TDateTime TLinhaRetorno::Data(int pos, int len) const {
  int dia = Inteiro(pos, 2), mes = Inteiro(pos + 2, 2), ano = Inteiro(pos + 4, len - 4);
  if (dia == 0 && mes == 0 && ano == 0) return 0;
  if (len == 6) ano += ano > 69 ? 1900 : 2000;
  return EncodeDate(ano, mes, dia);
}

// ---- writer skeleton ----

void ConferirTitulos(const TRLBRemessaRetorno& arquivo) {
  if (!Primeiro(arquivo)) throw Exception(cnabtext::SemTitulos);
}

const TRLBTitulo& PrimeiroTitulo(const TRLBRemessaRetorno& arquivo) { return *Primeiro(arquivo); }

void ConferirTitulo(const TRLBTitulo& titulo, const TRLBRemessaRetorno& arquivo,
                    const TBanco& banco, bool cnab240) {
  const TRLContaBancaria& conta = *titulo.Cedente()->ContaBancaria();
  if (Formatar(conta.Banco()->Codigo(), 3, false, '0') != banco.Codigo) {
    if (cnab240)
      throw Exception(
          Format(cnabtext::TituloOutroBanco240, {titulo.NossoNumero, banco.Codigo, banco.Nome}));
    throw Exception(Format(cnabtext::TituloOutroBanco, {banco.Codigo, banco.Nome}));
  }
  const TRLBTitulo& primeiro = PrimeiroTitulo(arquivo);
  const TRLContaBancaria& daRemessa = *primeiro.Cedente()->ContaBancaria();
  if (conta.CodigoAgencia != daRemessa.CodigoAgencia ||
      conta.NumeroConta != daRemessa.NumeroConta || conta.Convenio != daRemessa.Convenio ||
      titulo.Cedente()->CodigoCedente != primeiro.Cedente()->CodigoCedente)
    throw Exception(Format(
        cnabtext::TituloOutroCedente,
        {titulo.NossoNumero, daRemessa.CodigoAgencia, daRemessa.NumeroConta, daRemessa.Convenio}));
}

void ConferirLayout240(const TRLBRemessaRetorno& arquivo, const TBanco& banco) {
  if (arquivo.Layout != laCNAB240)
    throw Exception(Format(cnabtext::UnicoLayout240, {banco.Codigo, banco.Nome}));
}

void OcorrenciaInvalida(const TRLBTitulo& titulo) {
  throw Exception(Format(cnabtext::OcorrenciaInvalida, {titulo.NossoNumero, titulo.SeuNumero}));
}

int DiasEntre(TDateTime de, TDateTime ate) { return int(std::floor(ate) - std::floor(de)); }

std::string Endereco(const TrlEndereco& e) { return e.Rua + " " + e.Numero + " " + e.Complemento; }

bool ProtestoDepoisDoVencimento(const TRLBTitulo& titulo) {
  return DiasEntre(titulo.DataVencimento, titulo.DataProtesto) > 0;
}

TTipoInscricao InscricaoLida(std::string_view codigo) {
  if (codigo == "1" || codigo == "01") return tiPessoaFisica;
  if (codigo == "2" || codigo == "02") return tiPessoaJuridica;
  return tiOutro;
}

// ---- reader skeleton ----

void ConferirTamanhos(TRLBRemessaRetorno& arquivo, TStrings& linhas, int tamanho) {
  const char* mensagem = tamanho == 240 ? cnabtext::Tamanho240 : cnabtext::Tamanho400;
  if (linhas.Get(0).size() != size_t(tamanho)) {
    arquivo.Layout = laInvalido;
    throw Exception(Format(mensagem, {int(linhas.Get(0).size())}));
  }
  arquivo.Layout = tamanho == 240 ? laCNAB240 : laCNAB400;
  for (int i = 1; i < linhas.Count(); ++i)
    if (linhas.Get(i).size() != size_t(tamanho))
      throw Exception(Format(mensagem, {int(linhas.Get(i).size())}) +
                      Format(cnabtext::NaLinha, {i + 1}));
}

void RelancarNaLinha(int numero) {
  try {
    throw;
  } catch (Exception& e) {
    e.SetMessage(e.Message() + Format(cnabtext::NaLinha, {numero}));
    throw;
  }
}

// ---- CNAB 400 ----

const char* Inscricao400(TTipoInscricao tipo) {
  return tipo == tiPessoaFisica ? "01" : tipo == tiPessoaJuridica ? "02" : "03";
}

std::string Trailer400(const TBanco& banco, int titulos) {
  TRegistro r(banco.Codigo, laCNAB400, "trailer");
  r.Fixo(1, "9").Brancos(2, 393).Contador(395, 6, titulos + 2, "registro");
  return r.Linha();
}

void LerRetorno400(TRLBRemessaRetorno& arquivo, TStrings& linhas, const TBanco& banco,
                   const TRetorno400& leitura) {
  arquivo.Titulos.clear();
  if (linhas.Count() < leitura.MinimoLinhas) throw Exception(cnabtext::RetornoVazio);
  ConferirTamanhos(arquivo, linhas, 400);
  TLinhaRetorno header(linhas.Get(0));
  if (header.Texto(1, 19) != "02RETORNO01COBRANCA")
    throw Exception(arquivo.NomeArquivo + leitura.NaoRetorno);
  if (header.Texto(77, 3) != banco.Codigo)
    throw Exception(Format(cnabtext::RetornoOutroBanco, {banco.Codigo, banco.Nome}));
  TrlCedente cedente;
  cedente.ContaBancaria()->Banco()->SetCodigo(banco.Codigo);
  try {
    cedente.Nome = header.Aparado(47, 30);
    arquivo.DataArquivo = leitura.DataArquivo ? leitura.DataArquivo(header) : header.Data(95, 6);
    arquivo.NumeroArquivo = leitura.NumeroArquivo(header);
  } catch (...) {
    RelancarNaLinha(1);
  }
  // The trailer closes the file; lines of other kinds are passed over.
  for (int i = 1; i < linhas.Count() - 1; ++i) {
    TLinhaRetorno linha(linhas.Get(i));
    if (linha.Texto(1, 1) != leitura.MarcaDetalhe) continue;
    try {
      LerDetalhe(arquivo, cedente, [&](TRLBTitulo& t) { leitura.Detalhe(linha, t); });
    } catch (...) {
      RelancarNaLinha(i + 1);
    }
  }
}

// ---- code texts ----

std::string TextoDoCodigo(std::span<const TTextoCodigo> tabela, std::string_view codigo) {
  if (codigo == "  ") return std::string();
  int numero = StrToInt(codigo);
  for (const TTextoCodigo& item : tabela)
    if (item.Codigo == numero) return item.Texto;
  return std::string();
}

// ---- the registry of the banks' operations ----

namespace {

void GerarRemessa(const TOperacoesBanco& o, TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  TOperacao escritor = arquivo.Layout == laCNAB240   ? o.GerarRemessaCNAB240
                       : arquivo.Layout == laCNAB400 ? o.GerarRemessaCNAB400
                                                     : nullptr;
  if (!escritor && arquivo.Layout == laCNAB240 && o.SemRemessa240)
    throw Exception(Format(o.SemRemessa240, {o.Banco.Nome}));
  if (!escritor && arquivo.Layout != laCNAB240 && o.SemRemessaOutroLayout)
    throw Exception(o.SemRemessaOutroLayout);
  // Writing nothing would look like an empty remittance written.
  if (!escritor)
    throw Exception(Format(cnabtext::LayoutIndisponivel,
                           {o.Banco.Codigo, EnumTypeInfo(arquivo.Layout).Names()[arquivo.Layout]}));
  escritor(arquivo, linhas);
}

void LerRetorno(const TOperacoesBanco& o, TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  arquivo.Titulos.clear();
  if (linhas.Count() == 0) throw Exception(cnabtext::RetornoVazio);
  size_t tamanho = linhas.Get(0).size();
  TOperacao leitor = tamanho == 240   ? o.LerRetornoCNAB240
                     : tamanho == 400 ? o.LerRetornoCNAB400
                                      : nullptr;
  if (!leitor) {
    arquivo.Layout = laInvalido;
    if (tamanho == 240 && o.SemRetorno240) throw Exception(Format(o.SemRetorno240, {o.Banco.Nome}));
    throw Exception(Format(cnabtext::TamanhoInvalido, {int(tamanho)}));
  }
  leitor(arquivo, linhas);
}

// Registration happens at start-up and teardown, lookups on any thread that writes files.
struct TRegistroBancos {
  std::mutex Lock;
  std::map<std::string, TOperacoesCNAB> Bancos;
};

TRegistroBancos& RegistroBancos() {
  static TRegistroBancos registro;
  return registro;
}

TOperacoesCNAB Despachadas(const TOperacoesBanco& o, TLayoutArquivo forcar) {
  TOperacoesCNAB r;
  r.Banco = o.Banco;
  if (o.SemDespacho) {
    r.GerarRemessa = o.GerarRemessaCNAB400;
    r.LerRetorno = o.LerRetornoCNAB400;
    return r;
  }
  r.GerarRemessa = [o, forcar](TRLBRemessaRetorno& a, TStrings& l) {
    if (forcar != laInvalido) a.Layout = forcar;
    GerarRemessa(o, a, l);
  };
  r.LerRetorno = [o](TRLBRemessaRetorno& a, TStrings& l) { LerRetorno(o, a, l); };
  r.GerarRemessaCNAB240 = o.GerarRemessaCNAB240;
  r.GerarRemessaCNAB400 = o.GerarRemessaCNAB400;
  r.LerRetornoCNAB240 = o.LerRetornoCNAB240;
  r.LerRetornoCNAB400 = o.LerRetornoCNAB400;
  r.VerificaOcorrenciaOriginal = o.VerificaOcorrenciaOriginal;
  r.VerificaMotivoRejeicaoComando = o.VerificaMotivoRejeicaoComando;
  return r;
}

}  // namespace

void RegistrarBanco(const TOperacoesBanco& o, TLayoutArquivo forcar) {
  TRegistroBancos& registro = RegistroBancos();
  std::lock_guard<std::mutex> guard(registro.Lock);
  registro.Bancos.insert_or_assign(o.Banco.Codigo, Despachadas(o, forcar));
}

const TOperacoesCNAB* OperacoesCNAB(const std::string& banco) {
  TRegistroBancos& registro = RegistroBancos();
  std::lock_guard<std::mutex> guard(registro.Lock);
  auto it = registro.Bancos.find(CodigoBanco3(banco));
  return it == registro.Bancos.end() ? nullptr : &it->second;
}

void RemoverBancos() {
  TRegistroBancos& registro = RegistroBancos();
  std::lock_guard<std::mutex> guard(registro.Lock);
  registro.Bancos.clear();
}

}  // namespace cnab
