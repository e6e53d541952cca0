// Banks 756 and 748: one CNAB 400 layout both ways with bank 001's codes and texts, and bank
// 756's CNAB 240 remittance, which is bank 001's with a few fields of its own. The two differ in
// code, name, the bank name of the remittance header and where the return keeps its numbers.
#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {

TTipoOcorrencia Ocorrencia756(int codigo) {
  switch (codigo) {
    case 1:
      return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24:
      return toRetornoBaixado;
    case 3:
      return toRetornoAbatimentoConcedido;
    case 4:
      return toRetornoAbatimentoCancelado;
    case 5:
      return toRetornoVencimentoAlterado;
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 30:
      return toRetornoDadosAlterados;
    case 20:
      return toRetornoTituloEmSer;
    case 21:
    case 22:
      return toRetornoLiquidado;
    case 25:
      return toRetornoProtestado;
    case 26:
      return toRetornoEncaminhadoACartorio;
    case 27:
      return toRetornoProtestoSustado;
    case 28:
    case 29:
      return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32:
      return toRetornoDebitoTarifas;
    case 33:
      return toRetornoBaixaOuLiquidacaoEstornada;
    case 99:
      return toRetornoRegistroRecusado;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

namespace banco756 {

const TBanco Banco756 = {"756", "BANCOOB"};
const TBanco Banco748 = {"748", "BANSICREDI"};

bool Sicredi(const TBanco& banco) { return &banco == &Banco748; }

// The bank name the remittance header carries: bank 756's files go under bank 001's name.
const char* NomeNoHeader(const TBanco& banco) {
  return Sicredi(banco) ? "BANSICREDI" : "BANCO DO BRASIL";
}

std::string Header400(const TBanco& banco, const TRLBRemessaRetorno& arquivo) {
  const TRLBTitulo& t = PrimeiroTitulo(arquivo);
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(banco.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 8, "COBRANCA").Brancos(20, 7);
  r.Campo(27, 4, conta.CodigoAgencia, false, ' ').Campo(31, 1, conta.DigitoAgencia, false, ' ');
  r.Alfa(32, 15, c.CodigoCedente).Alfa(47, 30, c.Nome).Num(77, 3, conta.Banco()->Codigo());
  r.Alfa(80, 15, NomeNoHeader(banco)).Data(95, 6, t.DataProcessamento);
  r.Num(101, 7, IntToStr(arquivo.NumeroArquivo)).Brancos(108, 287).Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(const TBanco& banco, const TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(banco.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao)).Num(4, 14, c.NumeroCPFCGC);
  r.Num(18, 4, conta.CodigoAgencia).Num(22, 1, conta.DigitoAgencia).Alfa(23, 15, c.CodigoCedente);
  r.Alfa(38, 25, c.DigitoCodigoCedente).Campo(63, 16, t.NossoNumero, true, '0').Brancos(79, 4);
  r.Fixo(83, "AI ").Fixo(86, "019").Fixo(89, "0").Fixo(90, "00000").Fixo(95, "0");
  r.Fixo(96, "000000").Brancos(102, 5).Alfa(107, 2, t.Carteira).Fixo(109, Movimento400001(t));
  r.Alfa(111, 10, t.NumeroDocumento).Data(121, 6, t.DataVencimento);
  r.Valor(127, 13, t.ValorDocumento, "ValorDocumento").Num(140, 3, conta.Banco()->Codigo());
  r.Fixo(143, "0000").Fixo(147, "0").Fixo(148, Especie400001(t.EspecieDocumento));
  r.Fixo(150, t.AceiteDocumento == adSim ? "A" : "N").Data(151, 6, t.DataDocumento);
  r.Fixo(157, "0000").Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros");
  r.Data(174, 6, t.DataDesconto).Valor(180, 13, t.ValorDesconto, "ValorDesconto");
  r.Valor(193, 13, t.ValorIOF, "ValorIOF").Valor(206, 13, t.ValorAbatimento, "ValorAbatimento");
  r.Fixo(219, Inscricao400(s.TipoInscricao)).Num(221, 14, s.NumeroCPFCGC).Alfa(235, 37, s.Nome);
  r.Brancos(272, 3).Alfa(275, 37, Endereco(e)).Brancos(312, 15);
  r.Campo(327, 8, e.CEP(), true, '0').Alfa(335, 15, e.Cidade);
  r.Campo(350, 2, e.Estado(), false, ' ').Brancos(352, 43).Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(const TBanco& banco, TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      banco, arquivo, linhas, [&] { return Header400(banco, arquivo); },
      [&](const TRLBTitulo& titulo, int n) { return Detalhe400(banco, titulo, n); },
      [&](int n) { return Trailer400(banco, n); });
}

// Bank 748 leaves amounts it has not to report blank: a field that is no number is no amount.
Currency ValorOuZero(const TLinhaRetorno& l, int pos, int len) {
  std::string texto = l.Aparado(pos, len);
  bool digitos = !texto.empty();
  for (char c : texto) digitos = digitos && c >= '0' && c <= '9';
  return digitos ? l.Valor(pos, len, true) : Currency();
}

void DetalheLido(const TBanco& banco, const TLinhaRetorno& l, TRLBTitulo& t) {
  const bool sicredi = Sicredi(banco);
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(18, 4);
  conta.DigitoConta = l.Texto(22, 1);
  t.NumeroDocumento = l.Texto(117, 10);
  t.SeuNumero = sicredi ? t.NumeroDocumento : l.Texto(38, 25);
  t.NossoNumero = sicredi ? l.Texto(48, 15) : l.Texto(63, 11);
  t.Carteira = l.Texto(107, 2);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrencia001(t.OcorrenciaOriginal);
  t.TipoOcorrencia = Ocorrencia756(l.Inteiro(109, 2));
  t.MotivoRejeicaoComando = l.Texto(81, 2);
  t.DescricaoMotivoRejeicaoComando = VerificaMotivoRejeicao001(t.MotivoRejeicaoComando);
  t.DataOcorrencia = t.DataCredito = l.Data(111, 6);
  t.ValorDocumento = l.Valor(153, 13);
  auto valor = [&](int pos, bool aparado) {
    return sicredi ? ValorOuZero(l, pos, 13) : l.Valor(pos, 13, aparado);
  };
  t.ValorDespesaCobranca = valor(189, false);
  t.ValorIOF = valor(215, false);
  t.ValorAbatimento = valor(228, false);
  t.ValorDesconto = valor(241, false);
  t.ValorMoraJuros = valor(267, false);
  t.ValorOutrosCreditos = valor(280, true);
  t.Sacado()->Nome = l.Texto(347, 30);
}

int NumeroArquivo756(const TLinhaRetorno& header) { return StrToInt(header.Aparado(101, 7)); }

// Bank 748's header dates its file year, month, day at 95-102, read from the digits (a date
// text would depend on the machine's date format), and numbers it at 111-117, clear of the date.
TDateTime DataArquivo748(const TLinhaRetorno& header) {
  int ano = header.Inteiro(95, 4), mes = header.Inteiro(99, 2), dia = header.Inteiro(101, 2);
  if (ano == 0 && mes == 0 && dia == 0) return 0;
  return EncodeDate(ano, mes, dia);
}

int NumeroArquivo748(const TLinhaRetorno& header) { return StrToInt(header.Aparado(111, 7)); }

void Detalhe756Lido(const TLinhaRetorno& l, TRLBTitulo& t) { DetalheLido(Banco756, l, t); }
void Detalhe748Lido(const TLinhaRetorno& l, TRLBTitulo& t) { DetalheLido(Banco748, l, t); }

}  // namespace banco756

void RegisterCNAB756() {
  using namespace banco756;
  RegistrarBanco(
      {Banco756,
       [](TRLBRemessaRetorno& a, TStrings& l) { GerarRemessaCNAB240Como001(Banco756, a, l); },
       [](TRLBRemessaRetorno& a, TStrings& l) { GerarRemessaCNAB400(Banco756, a, l); }, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) {
         LerRetorno400(a, l, Banco756, {1, "1", NumeroArquivo756, Detalhe756Lido});
       },
       &VerificaOcorrencia001, &VerificaMotivoRejeicao001});
  RegistrarBanco(
      {Banco748, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) { GerarRemessaCNAB400(Banco748, a, l); }, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) {
         LerRetorno400(a, l, Banco748, {1, "1", NumeroArquivo748, Detalhe748Lido, DataArquivo748});
       },
       &VerificaOcorrencia001, &VerificaMotivoRejeicao001});
}

}  // namespace cnab
