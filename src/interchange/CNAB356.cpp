// Banks 356 and 275: one CNAB 400 layout both ways, with no code texts. Their GerarRemessa and
// LerRetorno are the writer and the reader themselves; the two banks differ in code, name and
// the second SeuNumero of the detail, digits for 356 and text for 275.
#include <cmath>

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco356 {

const TBanco Banco356 = {"356", "Banco Real ABN AMRO"};
const TBanco Banco275 = {"275", "Banco Real S.A."};

// Bank code and name.
constexpr const char* UnicoLayout400 =
    "CNAB400 \xE9 o \xFAnico layout de cobran\xE7"
    "a dispon\xEDvel para o banco %s - %s";
constexpr const char* OcorrenciaIndisponivel =
    "Ocorr\xEAncia de remessa inv\xE1lida ou n\xE3o dispon\xEDvel para o banco %s - %s";

const char* Movimento(const TBanco& banco, const TRLBTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar:
      return "01";
    case toRemessaBaixar:
      return "02";
    case toRemessaConcederAbatimento:
      return "04";
    case toRemessaCancelarAbatimento:
      return "05";
    case toRemessaAlterarVencimento:
      return "06";
    case toRemessaAlterarNumeroControle:
      return "07";
    case toRemessaProtestar:
      return "09";
    case toRemessaCancelarInstrucaoProtesto:
      return "10";
    case toRemessaConcederDesconto:
      return "17";
    default:
      throw Exception(Format(OcorrenciaIndisponivel, {banco.Codigo, banco.Nome}));
  }
}

const char* Especie(TEspecieDocumento especie) {
  switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao:
    case edDuplicataRural:
      return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural:
      return "02";
    case edNotaSeguro:
      return "03";
    case edRecibo:
      return "05";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao:
      return "08";
    default:
      return "99";
  }
}

// A person's CPF goes as its first nine digits, "000" and its two check digits, in the field
// of fourteen that a company's CNPJ fills.
std::string Inscricao(TTipoInscricao tipo, const std::string& numero) {
  if (tipo != tiPessoaFisica) return numero;
  return numero.substr(0, 9) + "000" + (numero.size() > 9 ? numero.substr(9, 2) : std::string());
}

std::string Header400(const TBanco& banco, const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(banco.Codigo, laCNAB400, "header");
  r.Fixo(1, "0").Alfa(2, 25, "1REMESSA01COBRANCA").Fixo(27, "0").Num(28, 4, conta.CodigoAgencia);
  r.Fixo(32, "0").Num(33, 7, conta.NumeroConta).Brancos(40, 7).Alfa(47, 30, c.Nome);
  r.Num(77, 3, conta.Banco()->Codigo()).Alfa(80, 15, conta.Banco()->Nome());
  r.Data(95, 6, arquivo.DataArquivo).Fixo(101, "01600BPI").Brancos(109, 286);
  r.Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(const TBanco& banco, const TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(banco.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao));
  r.Num(4, 14, Inscricao(c.TipoInscricao, c.NumeroCPFCGC)).Fixo(18, "0");
  r.Num(19, 4, conta.CodigoAgencia).Fixo(23, "0").Num(24, 7, conta.NumeroConta).Brancos(31, 7);
  r.Alfa(38, 25, t.SeuNumero).Fixo(63, "00").Num(65, 7, t.NossoNumero).Fixo(72, "0000");
  r.Zeros(76, 13).Brancos(89, 7).Zeros(96, 9).Brancos(105, 3).Num(108, 1, t.Carteira);
  r.Fixo(109, Movimento(banco, t));
  if (&banco == &Banco356)
    r.Num(111, 10, t.SeuNumero);
  else
    r.Alfa(111, 10, t.SeuNumero);
  r.Data(121, 6, t.DataVencimento).Valor(127, 13, t.ValorDocumento, "ValorDocumento");
  r.Num(140, 3, conta.Banco()->Codigo()).Zeros(143, 5).Fixo(148, Especie(t.EspecieDocumento));
  r.Fixo(150, t.AceiteDocumento == adSim ? "A" : "N").Data(151, 6, t.DataDocumento);
  int dias = DiasEntre(t.DataVencimento, t.DataProtesto);
  if (dias < 4)
    r.Fixo(157, "00");
  else if (dias > 99)
    throw Exception(Format(cnabtext::CampoNaoCabe, {"DataProtesto", 2, IntToStr(dias)}));
  else
    r.Alfa(157, 2, IntToStr(dias));
  r.Brancos(159, 2).Fixo(161, "0").ValorAoPar(162, 12, t.ValorMoraJuros, "ValorMoraJuros");
  if (std::floor(t.DataDesconto) == 0)
    r.Fixo(174, "999999");
  else
    r.Data(174, 6, t.DataDesconto);
  r.ValorAoPar(180, 13, t.ValorDesconto, "ValorDesconto");
  r.ValorAoPar(193, 13, t.ValorIOF, "ValorIOF");
  r.ValorAoPar(206, 13, t.ValorAbatimento, "ValorAbatimento");
  r.Fixo(219, Inscricao400(s.TipoInscricao))
      .Num(221, 14, Inscricao(s.TipoInscricao, s.NumeroCPFCGC));
  r.Alfa(235, 40, s.Nome).Alfa(275, 40, Endereco(e)).Alfa(315, 12, e.Bairro);
  r.Campo(327, 8, e.CEP(), true, '0').Alfa(335, 15, e.Cidade);
  r.Campo(350, 2, e.Estado(), false, ' ').Brancos(352, 40).Fixo(392, "0").Fixo(393, "07");
  r.Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

std::string Trailer400(const TBanco& banco, int titulos, Currency total) {
  TRegistro r(banco.Codigo, laCNAB400, "trailer");
  r.Fixo(1, "9").Contador(2, 6, titulos, "quantidade de t\xEDtulos");
  r.Valor(8, 13, total, "valor total").Brancos(21, 374).Contador(395, 6, titulos + 2, "registro");
  return r.Linha();
}

void GerarRemessa(const TBanco& banco, TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  linhas.Clear();
  if (arquivo.Layout != laCNAB400)
    throw Exception(Format(UnicoLayout400, {banco.Codigo, banco.Nome}));
  Currency total;
  GerarRemessa400(
      banco, arquivo, linhas, [&] { return Header400(banco, arquivo); },
      [&](const TRLBTitulo& titulo, int n) {
        total = total + titulo.ValorDocumento;
        return Detalhe400(banco, titulo, n);
      },
      [&](int n) { return Trailer400(banco, n, total); });
}

// The bank reports no occurrence code in this layout; a title read back is still no order.
void DetalheLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(19, 4);
  conta.NumeroConta = c.CodigoCedente = l.Texto(24, 7);
  t.NossoNumero = l.Texto(45, 15);
  t.Carteira = l.Texto(108, 1);
  t.TipoOcorrencia = toRetornoOutrasOcorrencias;
  t.DataOcorrencia = l.Data(111, 6);
  t.ValorDocumento = l.Valor(153, 13);
  t.ValorIOF = l.Valor(215, 13);
  t.ValorAbatimento = l.Valor(228, 13);
  t.ValorDesconto = l.Valor(241, 13);
  t.ValorMoraJuros = l.Valor(267, 13);
  t.ValorOutrosCreditos = l.Valor(280, 13, true);
  t.DataCredito = l.Data(296, 6);
}

int NumeroArquivo(const TLinhaRetorno& header) { return StrToInt(header.Aparado(109, 8)); }

void LerRetorno(const TBanco& banco, TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  TRetorno400 leitura = {1, "1", NumeroArquivo, DetalheLido};
  leitura.NaoRetorno = cnabtext::NaoRetorno;
  LerRetorno400(arquivo, linhas, banco, leitura);
}

}  // namespace banco356

void RegisterCNAB356() {
  using namespace banco356;
  RegistrarBanco(
      {.Banco = Banco356,
       .GerarRemessaCNAB400 = [](TRLBRemessaRetorno& a,
                                 TStrings& l) { GerarRemessa(Banco356, a, l); },
       .LerRetornoCNAB400 = [](TRLBRemessaRetorno& a, TStrings& l) { LerRetorno(Banco356, a, l); },
       .SemDespacho = true});
  RegistrarBanco(
      {.Banco = Banco275,
       .GerarRemessaCNAB400 = [](TRLBRemessaRetorno& a,
                                 TStrings& l) { GerarRemessa(Banco275, a, l); },
       .LerRetornoCNAB400 = [](TRLBRemessaRetorno& a, TStrings& l) { LerRetorno(Banco275, a, l); },
       .SemDespacho = true});
}

}  // namespace cnab
