// Bank 001's remittance and return files: CNAB 240 with segments P and Q (read back from
// segments T and U), which bank 756 writes too, and CNAB 400, with the bank's occurrence and
// rejection texts. Each writer is one function per record laid out as the bank's table.
#include <algorithm>

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco001 {

const TBanco Banco001 = {"001", "BANCO DO BRASIL"};

const TTextoCodigo Ocorrencias001[] = {
    {2, "02-Confirma\xE7\xE3o de Entrada de T\xEDtulo"},
    {3, "03-Comando recusado"},
    {5, "05-Liquidado sem registro"},
    {6, "06-Liquida\xE7\xE3o Normal"},
    {7, "07-Liquida\xE7\xE3o por Conta"},
    {8, "08-Liquida\xE7\xE3o por Saldo"},
    {9, "09-Baixa de T\xEDtulo"},
    {10, "10-Baixa Solicitada"},
    {11, "11-Titulos em Ser"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Altera\xE7\xE3o de Vencimento do Titulo"},
    {15, "15-Liquida\xE7\xE3o em Cart\xF3rio"},
    {19,
     "19-Confirma\xE7\xE3o de recebimento de instru\xE7\xF5"
     "es para protesto"},
    {20,
     "20-D\xE9"
     "bito em Conta"},
    {21, "21-Altera\xE7\xE3o do Nome do Sacado"},
    {22, "22-Altera\xE7\xE3o do Endere\xE7o do Sacado"},
    {23, "23-Indica\xE7\xE3o de encaminhamento a cart\xF3rio"},
    {24, "24-Sustar Protesto"},
    {25, "25-Dispensar Juros"},
    {28, "28-Manuten\xE7\xE3o de titulo vencido"},
    {72,
     "72-Altera\xE7\xE3o de tipo de cobran\xE7"
     "a"},
    {96, "96-Despesas de Protesto"},
    {97, "97-Despesas de Susta\xE7\xE3o de Protesto"},
    {98,
     "98-D\xE9"
     "bito de Custas Antecipadas"},
};

const TTextoCodigo Rejeicoes001[] = {
    {1, "01-Identifica\xE7\xE3o inv\xE1lida"},
    {2, "02-Varia\xE7\xE3o da carteira inv\xE1lida"},
    {3, "03-Valor dos juros por um dia inv\xE1lido"},
    {4, "04-Valor do desconto inv\xE1lido"},
    {5,
     "05-Esp\xE9"
     "cie de t\xEDtulo inv\xE1lida para carteira"},
    {6,
     "06-Esp\xE9"
     "cie de valor vari\xE1vel inv\xE1lido"},
    {7, "07-Prefixo da ag\xEAncia usu\xE1ria inv\xE1lido"},
    {8, "08-Valor do t\xEDtulo/ap\xF3lice inv\xE1lido"},
    {9, "09-Data de vencimento inv\xE1lida"},
    {10, "10-Fora do prazo"},
    {11, "11-Inexist\xEAncia de margem para desconto"},
    {12,
     "12-O Banco n\xE3o tem ag\xEAncia na pra\xE7"
     "a do sacado"},
    {13,
     "13-Raz\xF5"
     "es cadastrais"},
    {14, "14-Sacado interligado com o sacador"},
    {15,
     "15-T\xEDtulo sacado contra org\xE3o do Poder P\xFA"
     "blico"},
    {16, "16-T\xEDtulo preenchido de forma irregular"},
    {17, "17-T\xEDtulo rasurado"},
    {18, "18-Endere\xE7o do sacado n\xE3o localizado ou incompleto"},
    {19,
     "19-C\xF3"
     "digo do cedente inv\xE1lido"},
    {20, "20-Nome/endereco do cliente n\xE3o informado /ECT/"},
    {21, "21-Carteira inv\xE1lida"},
    {22, "22Quantidade de valor vari\xE1vel inv\xE1lida"},
    {23, "23-Faixa nosso n\xFAmero excedida"},
    {24, "24-Valor do abatimento inv\xE1lido"},
    {25, "25-Novo n\xFAmero do t\xEDtulo dado pelo cedente inv\xE1lido"},
    {26, "26-Valor do IOF de seguro inv\xE1lido"},
    {27, "27-Nome do sacado/cedente inv\xE1lido ou n\xE3o informado"},
    {28, "28-Data do novo vencimento inv\xE1lida"},
    {29, "29-Endereco n\xE3o informado"},
    {30, "30-Registro de t\xEDtulo j\xE1 liquidado"},
    {31, "31-Numero do bordero inv\xE1lido"},
    {32, "32-Nome da pessoa autorizada inv\xE1lido"},
    {33, "33-Nosso n\xFAmero j\xE1 existente"},
    {34, "34-Numero da presta\xE7\xE3o do contrato inv\xE1lido"},
    {35, "35-Percentual de desconto inv\xE1lido"},
    {36, "36-Dias para fichamento de protesto inv\xE1lido"},
    {37, "37-Data de emiss\xE3o do t\xEDtulo inv\xE1lida"},
    {38, "38-Data do vencimento anterior a data da emiss\xE3o do t\xEDtulo"},
    {39, "39-Comando de altera\xE7\xE3o indevido para a carteira"},
    {40, "40-Tipo de moeda inv\xE1lido"},
    {41, "41-Abatimento n\xE3o permitido"},
    {42, "42-CEP do sacado inv\xE1lido /ECT/"},
    {43, "43-Codigo de unidade variavel incompativel com a data emiss\xE3o do t\xEDtulo"},
    {44, "44-Dados para debito ao sacado inv\xE1lidos"},
    {45, "45-Carteira"},
    {46, "46-Convenio encerrado"},
    {47, "47-T\xEDtulo tem valor diverso do informado"},
    {48, "48-Motivo de baixa inv\xE1lido para a carteira"},
    {49, "49-Abatimento a cancelar n\xE3o consta do t\xEDtulo"},
    {50, "50-Comando incompativel com a carteira"},
    {51, "51-Codigo do convenente inv\xE1lido"},
    {52, "52-Abatimento igual ou maior que o valor do t\xEDtulo"},
    {53, "53-T\xEDtulo j\xE1 se encontra situa\xE7\xE3o pretendida"},
    {54, "54-T\xEDtulo fora do prazo admitido para a conta 1"},
    {55, "55-Novo vencimento fora dos limites da carteira"},
    {56, "56-T\xEDtulo n\xE3o pertence ao convenente"},
    {57, "57-Varia\xE7\xE3o incompativel com a carteira"},
    {58, "58-Impossivel a transferencia para a carteira indicada"},
    {59, "59-T\xEDtulo vencido em transferencia para a carteira 51"},
    {60, "60-T\xEDtulo com prazo superior a 179 dias em transferencia para carteira 51"},
    {61, "61-T\xEDtulo j\xE1 foi fichado para protesto"},
    {62,
     "62-Altera\xE7\xE3o da situa\xE7\xE3o de debito inv\xE1lida para o codigo de "
     "responsabilidade"},
    {63, "63-DV do nosso n\xFAmero inv\xE1lido"},
    {64, "64-T\xEDtulo n\xE3o passivel de debito/baixa - situa\xE7\xE3o anormal"},
    {65, "65-T\xEDtulo com ordem de n\xE3o protestar-n\xE3o pode ser encaminhado a cartorio"},
    {66, "66-T\xEDtulo/carne rejeitado"},
    {80, "80-Nosso n\xFAmero inv\xE1lido"},
    {81, "81-Data para concess\xE3o do desconto inv\xE1lida"},
    {82, "82-CEP do sacado inv\xE1lido"},
    {83, "83-Carteira/varia\xE7\xE3o n\xE3o localizada no cedente"},
    {84, "84-T\xEDtulo n\xE3o localizado na existencia"},
    {99, "99-Outros motivos"},
};

}  // namespace banco001

std::string VerificaOcorrencia001(std::string_view codigo) {
  return TextoDoCodigo(banco001::Ocorrencias001, codigo);
}

std::string VerificaMotivoRejeicao001(std::string_view codigo) {
  return TextoDoCodigo(banco001::Rejeicoes001, codigo);
}

namespace banco001 {

// ---- CNAB 240 ----

// Bank 756 writes this file with its own code and these differences: the payee code takes 20
// digits in both headers, SeuNumero 15 digits of segment P, and P carries the down-payment order.
bool Bancoob(const TBanco& banco) { return std::string_view(banco.Codigo) == "756"; }

std::string Header240(const TBanco& banco, const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(banco.Codigo, laCNAB240, "header");
  r.Fixo(1, banco.Codigo).Fixo(4, "0000").Fixo(8, "0").Brancos(9, 9);
  r.Fixo(18, Inscricao240(c.TipoInscricao, "3")).Num(19, 14, c.NumeroCPFCGC);
  if (Bancoob(banco))
    r.Num(33, 20, c.CodigoCedente);
  else
    r.Num(33, 18, c.CodigoCedente).Brancos(51, 2);
  r.Num(53, 5, conta.CodigoAgencia);
  r.Num(58, 1, conta.DigitoAgencia).Num(59, 12, conta.NumeroConta).Num(71, 1, conta.DigitoConta);
  r.Brancos(72, 1).Alfa(73, 30, c.Nome).Alfa(103, 30, "BANCO DO BRASIL").Brancos(133, 10);
  r.Fixo(143, "1").Data(144, 8, arquivo.DataArquivo).Hora(152, arquivo.DataArquivo);
  r.Num(158, 6, IntToStr(arquivo.NumeroArquivo)).Fixo(164, "030").Zeros(167, 5);
  r.Brancos(172, 51).Fixo(223, "CSP").Fixo(226, "0  ").Brancos(229, 12);
  return r.Linha();
}

std::string HeaderLote240(const TBanco& banco, const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(banco.Codigo, laCNAB240, "header do lote");
  r.Fixo(1, banco.Codigo).Fixo(4, "0001").Fixo(8, "1").Fixo(9, "R").Fixo(10, "01");
  r.Fixo(12, "00").Fixo(14, "020").Brancos(17, 1).Fixo(18, Inscricao240(c.TipoInscricao, "3"));
  r.Num(19, 15, c.NumeroCPFCGC);
  if (Bancoob(banco))
    r.Num(34, 20, c.CodigoCedente);
  else
    r.Num(34, 18, c.CodigoCedente).Brancos(52, 2);
  r.Num(54, 5, conta.CodigoAgencia).Num(59, 1, conta.DigitoAgencia);
  r.Num(60, 12, conta.NumeroConta).Num(72, 1, conta.DigitoConta).Brancos(73, 1);
  r.Alfa(74, 30, c.Nome).Brancos(104, 80).Num(184, 8, IntToStr(arquivo.NumeroArquivo));
  r.Data(192, 8, arquivo.DataArquivo).Fixo(200, "0       ").Brancos(208, 33);
  return r.Linha();
}

std::string SegmentoP(const TBanco& banco, const TRLBTitulo& t, const char* movimento, int n) {
  const TRLContaBancaria& conta = *t.Cedente()->ContaBancaria();
  TRegistro r(banco.Codigo, laCNAB240, "segmento P");
  r.Fixo(1, banco.Codigo).Fixo(4, "0001").Fixo(8, "3").Contador(9, 5, 2 * n + 1, "registro");
  r.Fixo(14, "P").Brancos(15, 1).Fixo(16, movimento).Num(18, 5, conta.CodigoAgencia);
  r.Num(23, 1, conta.DigitoAgencia).Num(24, 12, conta.NumeroConta).Num(36, 1, conta.DigitoConta);
  r.Brancos(37, 1).Campo(38, 20, t.NossoNumero, true, '0').Fixo(58, "111");
  r.Fixo(61, Emissao240(t));
  if (Bancoob(banco))
    r.Num(63, 15, t.SeuNumero);
  else
    r.Num(63, 10, t.SeuNumero).Zeros(73, 5);
  SegmentoPDoVencimento(r, t, Especie240(t.EspecieDocumento), "0");
  ProtestoP240(r, t, "3");
  if (Bancoob(banco))
    BaixaP240(r, t);
  else
    r.Brancos(224, 1).Brancos(225, 3);
  r.Fixo(228, "09").Brancos(230, 11);
  return r.Linha();
}

}  // namespace banco001

void GerarRemessaCNAB240Como001(const TBanco& banco, TRLBRemessaRetorno& arquivo,
                                TStrings& linhas) {
  using namespace banco001;
  linhas.Clear();
  ConferirTitulos(arquivo);
  ConferirLayout240(arquivo, banco);
  ConferirTitulo(PrimeiroTitulo(arquivo), arquivo, banco, true);
  linhas.Add(Header240(banco, arquivo));
  linhas.Add(HeaderLote240(banco, arquivo));
  int n = 0;
  ParaCadaTitulo(arquivo, [&](TRLBTitulo& titulo) {
    ConferirTitulo(titulo, arquivo, banco, true);
    const char* movimento = Movimento240(titulo);
    linhas.Add(SegmentoP(banco, titulo, movimento, n));
    linhas.Add(SegmentoQ240(banco, titulo, movimento, 2 * n + 2));
    ++n;
  });
  linhas.Add(TrailerLote240(banco, linhas.Count()));
  linhas.Add(Trailer240(banco, linhas.Count() + 1));
}

namespace banco001 {

void GerarRemessaCNAB240(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessaCNAB240Como001(Banco001, arquivo, linhas);
}

void SegmentoTLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  t.TipoOcorrencia = Ocorrencia240(l.Inteiro(16, 2));
  t.NossoNumero = l.Texto(38, 17);
  t.SeuNumero = l.Texto(106, 25);
  t.ValorDocumento = l.Valor(82, 15);
  TrlPessoa& s = *t.Sacado();
  s.TipoInscricao = InscricaoLida(l.Texto(133, 1));
  s.NumeroCPFCGC = l.Texto(134, 15);
  s.Nome = l.Aparado(149, 40);
  t.ValorDespesaCobranca = l.Valor(199, 15);
  t.MotivoRejeicaoComando = l.Texto(214, 10);
}

void SegmentoULido(const TLinhaRetorno& l, TRLBTitulo& t) {
  t.ValorMoraJuros = l.Valor(18, 15);
  t.ValorDesconto = l.Valor(33, 15);
  t.ValorAbatimento = l.Valor(48, 15);
  t.ValorIOF = l.Valor(63, 15);
  t.ValorOutrasDespesas = l.Valor(108, 15, true);
  t.ValorOutrosCreditos = l.Valor(123, 15, true);
  t.DataOcorrencia = l.Data(138, 8);
  t.DataCredito = l.Data(146, 8);
}

void CedenteLido240(const TLinhaRetorno& l, TrlCedente& c) {
  TRLContaBancaria& conta = *c.ContaBancaria();
  conta.Banco()->SetCodigo(Banco001.Codigo);
  c.TipoInscricao = InscricaoLida(l.Texto(18, 1));
  c.NumeroCPFCGC = l.Texto(19, 14);
  c.CodigoCedente = l.Texto(33, 16);
  conta.CodigoAgencia = l.Texto(53, 5);
  conta.DigitoAgencia = l.Texto(58, 1);
  conta.NumeroConta = l.Texto(59, 12);
  conta.DigitoConta = l.Texto(71, 1);
  c.Nome = l.Aparado(73, 30);
}

void LerRetornoCNAB240(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  ConferirRetorno240(arquivo, linhas, Banco001, 1);
  TrlCedente cedente;
  CedenteLido240(TLinhaRetorno(linhas.Get(0)), cedente);
  try {
    TLinhaRetorno lote(linhas.Get(1));
    arquivo.DataArquivo = lote.Data(192, 8);
    arquivo.NumeroArquivo = StrToInt(lote.Aparado(184, 8));
  } catch (...) {
    RelancarNaLinha(2);
  }
  LerSegmentosTU(arquivo, linhas, cedente, SegmentoTLido, SegmentoULido);
}

// ---- CNAB 400 ----

}  // namespace banco001

// Orders without a code of their own are refused: a blank code would be read as another order.
const char* Movimento400001(const TRLBTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar:
      return "01";
    case toRemessaBaixar:
      return "02";
    case toRemessaDebitarEmConta:
      return "03";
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
    case toRemessaDispensarJuros:
      return "11";
    case toRemessaAlterarNomeEnderecoSacado:
      return "12";
    default:
      OcorrenciaInvalida(t);
  }
}

// Kinds without a code of their own go as the bank's "other kinds".
const char* Especie400001(TEspecieDocumento especie) {
  switch (especie) {
    case edDuplicataMercantil:
      return "01";
    case edNotaPromissoria:
      return "02";
    case edNotaSeguro:
      return "03";
    case edRecibo:
      return "05";
    case edLetraCambio:
      return "08";
    case edWarrant:
      return "09";
    case edCheque:
      return "10";
    case edDuplicataServico:
      return "12";
    case edNotaDebito:
      return "13";
    case edApoliceSeguro:
      return "15";
    case edDividaAtivaUniao:
      return "25";
    case edDividaAtivaEstado:
      return "26";
    case edDividaAtivaMunicipio:
      return "27";
    default:
      return "99";
  }
}

namespace banco001 {

const char* Variacao400(const std::string& carteira) {
  int32_t numero = 0;
  if (!TryStrToInt(carteira, numero)) numero = 0;
  return numero == 12 ? "AIU" : numero == 31 || numero == 51 ? "SD " : "AI ";
}

std::string Header400(const TRLBRemessaRetorno& arquivo) {
  const TRLBTitulo& t = PrimeiroTitulo(arquivo);
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco001.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 8, "COBRANCA").Brancos(20, 7);
  r.Campo(27, 4, conta.CodigoAgencia, false, ' ').Campo(31, 1, conta.DigitoAgencia, false, ' ');
  r.Num(32, 8, c.CodigoCedente).Num(40, 1, c.DigitoCodigoCedente).Zeros(41, 6);
  r.Alfa(47, 30, c.Nome).Num(77, 3, conta.Banco()->Codigo()).Alfa(80, 15, "BANCO DO BRASIL");
  r.Data(95, 6, arquivo.DataArquivo).Num(101, 7, IntToStr(arquivo.NumeroArquivo));
  r.Brancos(108, 22).Num(130, 7, conta.Convenio).Brancos(137, 258).Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(const TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  bool protesto = ProtestoDepoisDoVencimento(t);
  TRegistro r(Banco001.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, t.LayoutNN == lnC7_N10 ? "7" : "1").Fixo(2, Inscricao400(c.TipoInscricao));
  r.Num(4, 14, c.NumeroCPFCGC).Num(18, 4, conta.CodigoAgencia).Num(22, 1, conta.DigitoAgencia);
  r.Num(23, 8, c.CodigoCedente).Num(31, 1, c.DigitoCodigoCedente).Num(32, 7, conta.Convenio);
  r.Alfa(39, 25, t.NumeroDocumento).Num(64, 7, conta.Convenio).Num(71, 10, t.NossoNumero);
  r.Fixo(81, "00").Fixo(83, "00").Brancos(85, 4).Fixo(89, Variacao400(t.Carteira));
  r.Fixo(92, "019").Fixo(95, "0").Zeros(96, 6).Brancos(102, 5).Alfa(107, 2, t.Carteira);
  r.Fixo(109, Movimento400001(t)).Alfa(111, 10, t.NumeroDocumento).Data(121, 6, t.DataVencimento);
  r.Valor(127, 13, t.ValorDocumento, "ValorDocumento").Num(140, 3, conta.Banco()->Codigo());
  r.Zeros(143, 4).Fixo(147, "0").Fixo(148, Especie400001(t.EspecieDocumento));
  r.Fixo(150, t.AceiteDocumento == adSim ? "A" : "N").Data(151, 6, t.DataDocumento);
  if (protesto)
    r.Contador(157, 2, DiasEntre(t.DataVencimento, t.DataProtesto), "DataProtesto").Fixo(159, "01");
  else
    r.Fixo(157, "00").Fixo(159, "00");
  r.Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros").Data(174, 6, t.DataDesconto);
  r.Valor(180, 13, t.ValorDesconto, "ValorDesconto").Valor(193, 13, t.ValorIOF, "ValorIOF");
  r.Valor(206, 13, t.ValorAbatimento, "ValorAbatimento").Fixo(219, Inscricao400(s.TipoInscricao));
  r.Num(221, 14, s.NumeroCPFCGC).Alfa(235, 37, s.Nome).Brancos(272, 3);
  r.Alfa(275, 37, Endereco(e)).Brancos(312, 15).Campo(327, 8, e.CEP(), true, '0');
  r.Alfa(335, 15, e.Cidade).Campo(350, 2, e.Estado(), false, ' ').Brancos(352, 43);
  r.Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      Banco001, arquivo, linhas, [&] { return Header400(arquivo); }, Detalhe400,
      [](int n) { return Trailer400(Banco001, n); });
}

TTipoOcorrencia Ocorrencia400(int codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
      return toRetornoComandoRecusado;
    case 5:
    case 6:
    case 7:
    case 8:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 10:
      return toRetornoBaixaSolicitada;
    case 11:
      return toRetornoTituloEmSer;
    case 12:
      return toRetornoAbatimentoConcedido;
    case 13:
      return toRetornoAbatimentoCancelado;
    case 14:
      return toRetornoVencimentoAlterado;
    case 15:
      return toRetornoLiquidadoEmCartorio;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoDebitoEmConta;
    case 21:
      return toRetornoNomeSacadoAlterado;
    case 22:
      return toRetornoEnderecoSacadoAlterado;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 24:
      return toRetornoProtestoSustado;
    case 25:
      return toRetornoJurosDispensados;
    case 28:
      return toRetornoManutencaoTituloVencido;
    case 31:
      return toRetornoDescontoConcedido;
    case 32:
    case 33:
      return toRetornoDescontoCancelado;
    case 72:
      return toRetornoTipoCobrancaAlterado;
    case 96:
      return toRetornoDespesasProtesto;
    case 97:
      return toRetornoDespesasSustacaoProtesto;
    case 98:
      return toRetornoDebitoCustasAntecipadas;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

void Detalhe400Lido(const TLinhaRetorno& l, TRLBTitulo& t) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(18, 4);
  conta.DigitoAgencia = l.Texto(22, 1);
  conta.NumeroConta = l.Texto(23, 8);
  conta.DigitoConta = l.Texto(31, 1);
  conta.Convenio = l.Texto(64, 7);
  t.NossoNumero = l.Texto(71, 10);
  t.MotivoRejeicaoComando = l.Texto(81, 2);
  t.DescricaoMotivoRejeicaoComando = VerificaMotivoRejeicao001(t.MotivoRejeicaoComando);
  t.Carteira = l.Texto(107, 2);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrencia001(t.OcorrenciaOriginal);
  t.TipoOcorrencia = Ocorrencia400(l.Inteiro(109, 2));
  t.DataOcorrencia = t.DataCredito = l.Data(111, 6);
  t.SeuNumero = t.NumeroDocumento = l.Texto(117, 10);
  t.ValorDocumento = l.Valor(153, 13);
  t.ValorDespesaCobranca = l.Valor(182, 7);
  t.ValorIOF = l.Valor(215, 13);
  t.ValorAbatimento = l.Valor(228, 13);
  t.ValorDesconto = l.Valor(241, 13);
  t.ValorRecebido = l.Valor(254, 13);
  t.ValorMoraJuros = l.Valor(267, 13);
  t.ValorOutrosCreditos = l.Valor(280, 13);
  t.Sacado()->Nome = l.Texto(347, 30);
}

int NumeroArquivo400(const TLinhaRetorno& header) { return StrToInt(header.Aparado(101, 7)); }

void LerRetornoCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  LerRetorno400(arquivo, linhas, Banco001, {1, "7", NumeroArquivo400, Detalhe400Lido});
}

}  // namespace banco001

void RegisterCNAB001() {
  using namespace banco001;
  RegistrarBanco({Banco001, &GerarRemessaCNAB240, &GerarRemessaCNAB400, &LerRetornoCNAB240,
                  &LerRetornoCNAB400, &VerificaOcorrencia001, &VerificaMotivoRejeicao001});
}

}  // namespace cnab
