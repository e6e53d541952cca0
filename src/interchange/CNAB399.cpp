// Bank 399: its CNAB 400 remittance, written whatever layout was asked, and its return, with the
// code texts and occurrence table of banks 341 and 000.
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco399 {

const TBanco Banco399 = {"399", "HSBC"};

const char* Movimento(const TRLBTitulo& t) {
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
      return "08";
    case toRemessaProtestar:
      return "09";
    case toRemessaCancelarInstrucaoProtesto:
      return "10";
    case toRemessaDispensarJuros:
      return "11";
    default:
      OcorrenciaInvalida(t);
  }
}

const char* Especie(TEspecieDocumento especie) {
  switch (especie) {
    case edDuplicataMercantil:
      return "01";
    case edNotaPromissoria:
      return "02";
    case edNotaSeguro:
      return "03";
    case edRecibo:
      return "05";
    case edDuplicataServico:
      return "10";
    case edOutros:
      return "98";
    default:
      return "99";
  }
}

std::string Header400(const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco399.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 15, "COBRANCA").Fixo(27, "0").Num(28, 4, conta.CodigoAgencia);
  r.Fixo(32, "55").Num(34, 4, conta.CodigoAgencia).Num(38, 5, conta.NumeroConta);
  r.Num(43, 2, conta.DigitoConta).Brancos(45, 2).Alfa(47, 30, c.Nome);
  r.Num(77, 3, conta.Banco()->Codigo()).Alfa(80, 15, Banco399.Nome);
  r.Data(95, 6, arquivo.DataArquivo).Fixo(101, "01600BPI  ").Fixo(111, "COBHSBC");
  r.Brancos(118, 277).Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  bool protesto = ProtestoDepoisDoVencimento(t);
  TRegistro r(Banco399.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao)).Num(4, 14, c.NumeroCPFCGC).Fixo(18, "0");
  r.Num(19, 4, conta.CodigoAgencia).Fixo(23, "55").Num(25, 4, conta.CodigoAgencia);
  r.Num(29, 5, conta.NumeroConta).Num(34, 2, conta.DigitoConta).Brancos(36, 27);
  r.Num(63, 10, t.NossoNumero).Num(73, 1, t.GetDigitoNossoNumero()).Zeros(74, 6).Zeros(80, 11);
  r.Zeros(91, 6).Zeros(97, 11).Num(108, 1, t.Carteira).Fixo(109, Movimento(t));
  r.Alfa(111, 10, t.SeuNumero).Data(121, 6, t.DataVencimento);
  r.Valor(127, 13, t.ValorDocumento, "ValorDocumento").Num(140, 3, conta.Banco()->Codigo());
  r.Zeros(143, 5).Fixo(148, Especie(t.EspecieDocumento));
  r.Fixo(150, t.AceiteDocumento == adSim ? "A" : "N").Data(151, 6, t.DataProcessamento);
  r.Fixo(157, protesto ? "77" : "00").Fixo(159, "00");
  r.Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros").Brancos(174, 6);
  r.Valor(180, 13, t.ValorDesconto, "ValorDesconto").Valor(193, 13, t.ValorIOF, "ValorIOF");
  // The bank reads zeros here as a rebate of nothing to register; blanks say there is none.
  if (t.ValorAbatimento > Currency())
    r.Valor(206, 13, t.ValorAbatimento, "ValorAbatimento");
  else
    r.Brancos(206, 13);
  r.Fixo(219, Inscricao400(s.TipoInscricao)).Campo(221, 14, s.NumeroCPFCGC, true, '0');
  r.Alfa(235, 40, s.Nome).Alfa(275, 38, Endereco(e)).Brancos(313, 2).Alfa(315, 12, e.Bairro);
  r.Campo(327, 8, e.CEP(), true, '0').Alfa(335, 15, e.Cidade).Alfa(350, 2, e.Estado());
  r.Brancos(352, 39).Fixo(391, "E").Fixo(392, protesto ? "07" : "  ").Fixo(394, "9");
  r.Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      Banco399, arquivo, linhas, [&] { return Header400(arquivo); }, Detalhe400,
      [](int n) { return Trailer400(Banco399, n); });
}

void DetalheLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = c.CodigoCedente = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(18, 5);
  conta.NumeroConta = l.Texto(25, 11);
  t.SeuNumero = l.Texto(38, 16);
  t.NossoNumero = l.Texto(63, 16);
  t.Carteira = l.Texto(108, 1);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrencia341(t.OcorrenciaOriginal);
  t.TipoOcorrencia = Ocorrencia341(l.Inteiro(109, 2));
  t.MotivoRejeicaoComando = l.Texto(378, 8);
  t.DescricaoMotivoRejeicaoComando = VerificaMotivoRejeicao341(t.MotivoRejeicaoComando);
  t.DataOcorrencia = t.DataBaixa = l.Data(111, 6);
  t.EspecieDocumento = EspecieLida341(l.Texto(174, 2));
  t.ValorDocumento = l.Valor(153, 13);
  t.ValorDesconto = l.Valor(241, 13);
  t.ValorMoraJuros = l.Valor(267, 13);
  t.DataVencimento = l.Data(147, 6);
  t.DataCredito = l.Data(83, 6);
  t.Sacado()->TipoInscricao = tiOutro;
}

int NumeroArquivo400(const TLinhaRetorno& header) { return StrToInt(header.Aparado(109, 5)); }

void LerRetornoCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  LerRetorno400(arquivo, linhas, Banco399, {1, "1", NumeroArquivo400, DetalheLido});
}

}  // namespace banco399

void RegisterCNAB399() {
  using namespace banco399;
  RegistrarBanco({Banco399, nullptr, &GerarRemessaCNAB400, nullptr, &LerRetornoCNAB400,
                  &VerificaOcorrencia341, &VerificaMotivoRejeicao341},
                 laCNAB400);
}

}  // namespace cnab
