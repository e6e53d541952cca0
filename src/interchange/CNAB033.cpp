// Bank 033's files: CNAB 240 remittance and return, and a CNAB 400 remittance reached only by
// name (GerarRemessa writes CNAB 240 whatever the layout), whose detail the bank's table makes
// longer than a record (so it raises instead of writing). Its code texts depend on the layout
// and, for refusals, on the occurrence.
#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco033 {

const TBanco Banco033 = {"033", "BANESPA"};

const TTextoCodigo Ocorrencias033CNAB240[] = {
    {2, "02-Entrada confirmada"},
    {3, "03-Entrada rejeitada"},
    {4, "04-Transferencia de carteira/entrada"},
    {5, "05-Transferencia de carteira/baixa"},
    {6, "06-Liquida\xE7\xE3o"},
    {9, "09-Baixa"},
    {11, "11-Titulos em carteira /em ser/"},
    {12, "12-Confirma\xE7\xE3o recebimento instru\xE7\xE3o de abatimento"},
    {13, "13-Confirma\xE7\xE3o recebimento instru\xE7\xE3o de cancelamento abatimento"},
    {14, "14-Confirma\xE7\xE3o recebimento instru\xE7\xE3o altera\xE7\xE3o de vencimento"},
    {15, "15-Franco de pagamento"},
    {17, "17-Liquida\xE7\xE3o ap\xF3s baixa ou liquida\xE7\xE3o t\xEDtulo n\xE3o registrado"},
    {19,
     "19-Confirma\xE7\xE3o de recebimento de instru\xE7\xF5"
     "es para protesto"},
    {20,
     "20-Confirma\xE7\xE3o recebimento instru\xE7\xE3o de sust\xE7\xE3o/cancelamento de protesto"},
    {23, "23-Remessa a cartorio"},
    {24, "24-Retirada de cartorio e manuten\xE7\xE3o em carteira"},
    {25, "25-Protestado e baixado /baixa por ter sido protestado/"},
    {26, "26-Instru\xE7\xE3o rejeitada"},
    {27, "27-Confirma\xE7\xE3o do pedido de altera\xE7\xE3o de outros dados"},
    {28, "28-Manuten\xE7\xE3o de tarifas/custas"},
    {29, "29-Ocorrencias do sacado"},
    {30, "30-Altera\xE7\xE3o de dados rejeitada"},
};

const TTextoCodigo Rejeicoes033[] = {
    {1,
     "01-C\xF3"
     "digo do banco inv\xE1lido"},
    {2,
     "02-C\xF3"
     "digo do registro detalhe inv\xE1lido"},
    {3,
     "03-C\xF3"
     "digo do segmento inv\xE1lido"},
    {4,
     "04-C\xF3"
     "digo de movimento n\xE3o permitido para carteira"},
    {5,
     "05-C\xF3"
     "digo de movimento inv\xE1lido"},
    {6, "06-Tipo/N\xFAmero de inscri\xE7\xE3o do cedente inv\xE1lidos"},
    {7, "07-Ag\xEAncia/Conta/DV inv\xE1lido"},
    {8, "08-Nosso n\xFAmero inv\xE1lido"},
    {9, "09-Nosso n\xFAmero duplicado"},
    {10, "10-Carteira inv\xE1lida"},
    {11, "11-Forma de cadastramento do t\xEDtulo inv\xE1lido"},
    {12, "12-Tipo de documento inv\xE1lido"},
    {13, "13-Identifica\xE7\xE3o da emiss\xE3o do bloqueto inv\xE1lida"},
    {14, "14-Identifica\xE7\xE3o da distribui\xE7\xE3o do bloqueto inv\xE1lida"},
    {15,
     "15-Caracter\xEDsticas da cobran\xE7"
     "a incompat\xEDveis"},
    {16, "16-Data de vencimento inv\xE1lida"},
    {17, "17-Data de vencimento anterior a data de emiss\xE3o"},
    {18, "18-Vencimento fora do prazo de opera\xE7\xE3o"},
    {19, "19-T\xEDtulos a cargo de bancos correspondendtes com vencimento inferiror a XX dias"},
    {20, "20-Valor do t\xEDtulo inv\xE1lido"},
    {21,
     "21-Esp\xE9"
     "cie do t\xEDtulo inv\xE1lida"},
    {22,
     "22-Esp\xE9"
     "cie do t\xEDtulo n\xE3o permitida para a carteira"},
    {23, "23-Aceite inv\xE1lido"},
    {24, "24-Data da emiss\xE3o inv\xE1lida"},
    {25, "25-Data da emiss\xE3o posterior a data de entrada"},
    {26,
     "26-C\xF3"
     "digo de juros de mora inv\xE1lido"},
    {27, "27-Valor/Taxa de juros de mora inv\xE1lido"},
    {28,
     "28-C\xF3"
     "digo do desconto inv\xE1lido"},
    {29, "29-Valor do desconto maior ou igual ao valor do t\xEDtulo"},
    {30, "30-Desconto a conceder n\xE3o confere"},
    {31, "31-Concess\xE3o de desconto - J\xE1 existe desconto anterior"},
    {32, "32-Valor do IOF iv\xE1lido"},
    {33, "33-Valor do abatimento inv\xE1lido"},
    {34, "34-Valor do abatimento maior ou igual ao valor do t\xEDtulo"},
    {35, "35-Valor a conceder n\xE3o confere"},
    {36, "36-Concess\xE3o de abatimento - J\xE1 existe abatimento anterior"},
    {37,
     "37-C\xF3"
     "digo para protesto inv\xE1lido"},
    {38, "38-Prazo para protesto inv\xE1lido"},
    {39, "39-Pedido de protesto n\xE3o permitido para o t\xEDtulo"},
    {40, "40-T\xEDtulo com ordem de protesto emitida"},
    {41,
     "41-Pedido de cancelamento/susta\xE7\xE3o para t\xEDtulos sem instru\xE7\xE3o de protesto"},
    {42,
     "42-C\xF3"
     "digo para Baixa/Devolu\xE7\xE3o Inv\xE1lido"},
    {43, "43-Prazo para baixa/devolu\xE7\xE3o inv\xE1lido"},
    {44,
     "44-C\xF3"
     "digo da moeda inv\xE1lido"},
    {45, "45-Nome do sacado n\xE3o informado"},
    {46, "46-Tipo/N\xFAmero de inscri\xE7\xE3o do sacado inv\xE1lidos"},
    {47, "47-Endereco do sacado n\xE3o informado"},
    {48, "48-CEP inv\xE1lido"},
    {49,
     "49-CEP sem pra\xE7"
     "a de cobran\xE7"
     "a (n\xE3o localizado)"},
    {50, "50-CEP referente a um banco correspondente"},
    {51, "51-CEP incompat\xEDvel com a Unidade da Federa\xE7\xE3o"},
    {52, "52-Unidade da Federa\xE7\xE3o inv\xE1lida"},
    {53, "53-Tipo/N\xFAmero de inscri\xE7\xE3o do Sacador/Avalista inv\xE1lido"},
    {54, "54-Sacador/Avalista n\xE3o informado"},
    {55, "55-Nosso n\xFAmero no banco correspondente n\xE3o informado"},
    {56,
     "56-C\xF3"
     "digo do banco correspondente n\xE3o informado"},
    {57,
     "57-C\xF3"
     "digo da multa inv\xE1lido"},
    {58, "58-Data da multa inv\xE1lida"},
    {59, "59-Valor/Percentual da multa inv\xE1lido"},
    {60, "60-Movimento para t\xEDtulo n\xE3o cadastrado"},
    {61, "61-Altera\xE7\xE3o da ag\xEAncia cobradora/DV inv\xE1lida"},
    {62, "62-Tipo de emiss\xE3o inv\xE1lido"},
    {63, "63-Entrada para t\xEDtulo j\xE1 cadastrada"},
    {64, "64-N\xFAmero da linha inv\xE1lido"},
    {65,
     "65-C\xF3"
     "digo do banco para d\xE9"
     "bido inv\xE1lido"},
    {66,
     "66-Ag\xEAncia/Conta/DV para d\xE9"
     "bito inv\xE1lido"},
    {67,
     "67-Dados para d\xE9"
     "bito incompat\xEDvel com a identifica\xE7\xE3o da emiss\xE3o do bloqueto"},
    {68,
     "68-D\xE9"
     "bito autom\xE1tico agendado"},
    {69,
     "69-D\xE9"
     "bito n\xE3o agendado - Erro nos dados da remessa"},
    {70,
     "70-D\xE9"
     "bito n\xE3o agendado - Sacado n\xE3o consta do cadastro de autorizante"},
    {71,
     "71-D\xE9"
     "bito n\xE3o agendado - Cedente n\xE3o autorizado pelo sacado"},
    {72,
     "72-D\xE9"
     "bito n\xE3o agendado - Cedente n\xE3o participa da modalidade d\xE9"
     "bito autom\xE1tico"},
    {73,
     "73-D\xE9"
     "bito n\xE3o agendado - C\xF3"
     "digo de moeda diferente de Real (R$)"},
    {74,
     "74-D\xE9"
     "bito n\xE3o agendado - Data de vencimento inv\xE1lida"},
    {75,
     "75-D\xE9"
     "bito n\xE3o agendado, conforme seu pedido, titulo n\xE3o registrado"},
    {76,
     "76-D\xE9"
     "bito n\xE3o agendado, Tipo/N\xFAmero da inscri\xE7\xE3o do debitado, inv\xE1lido"},
    {77, "77-Transferencia para desconto n\xE3o permitida para carteira do t\xEDtulo"},
    {78,
     "78-Data inferior ou igual ao vencimento para d\xE9"
     "bito autom\xE1tico"},
    {79, "79-Data juros de mora inv\xE1lida"},
    {80, "80-Data do desconto Inv\xE1lida"},
    {81,
     "81-Tentativas de d\xE9"
     "bito esgotadas - Baixado"},
    {82,
     "82-Tentativas de d\xE9"
     "bito esgotadas - Pendente"},
    {83, "83-Limite excedido"},
    {84, "84-N\xFAmero autoriza\xE7\xE3o inexistente"},
    {85, "85-T\xEDtulo com pagamento vinculado"},
    {86, "86-Seu n\xFAmero inv\xE1lido"},
    {88, "88-Arquivo em duplicidade"},
    {99, "99-Contrato inexistente"},
};

const TTextoCodigo Tarifas033[] = {
    {1, "01-Tarifa de extrato de posi\xE7\xE3o"},
    {2,
     "02-Tarifa de manuten\xE7"
     "a\xF5 de t\xEDtulo vencido"},
    {3, "03-Tarifa de susta\xE7\xE3o"},
    {4, "04-Tarifa de Protesto"},
    {5,
     "05-Tarifa de outras instur\xE7\xF5"
     "es"},
    {6, "06-Tarifa de outras ocorrencias"},
    {7, "07-Tarifa de envio de duplicata ao sacado"},
    {8, "08-Custas de protesto"},
    {9, "09-Custas de susta\xE7\xE3o de protestos"},
    {10, "10-Custas de cart\xF3rio distribuidor"},
    {11, "11-Custas de edital"},
    {12, "12-Tarifa sobre devolu\xE7\xE3o de t\xEDtulo vencido"},
    {13, "13-Tarifa sobre registro cobrada na baixa/liquida\xE7\xE3o"},
    {14, "14-Tarifa sobre reapresenta\xE7\xE3o autom\xE1tica"},
    {15,
     "15-Tarifa sobre rateio de cr\xE9"
     "dito"},
    {16,
     "16-Tarifa sobre informa\xE7\xF5"
     "es via fax"},
    {17, "17-Tarifa sobre prorroga\xE7\xE3o de vencimento"},
    {18, "18-Tarifa sobre altera\xE7\xE3o de abatimento/desconto"},
    {19, "19-Tarifa sobre arquivo mensal (em ser)"},
    {20, "20-Tarifa de emiss\xE3o de bloquto pr\xE9-emitido pelo banco"},
};

const TTextoCodigo Liquidacoes033[] = {
    {1, "01-Por saldo"},
    {2, "02-Por Conta"},
    {3, "03-No pr\xF3prio banco"},
    {4, "04-Compensa\xE7\xE3o elet\xF4nica"},
    {5, "05-Compensa\xE7\xE3o convencional"},
    {6, "06-Por meio elet\xF4nico"},
    {7, "07-Ap\xF3s feriado local"},
    {8, "08-Em cart\xF3rio"},
    {9, "09-Comandada banco"},
    {10, "10-Comandada cliente arquivo"},
    {11, "11-Comandada cliente on-line"},
    {12, "12-Decurso prazo - Cliente"},
    {13, "13-Decurso prazo - Banco"},
    {14, "14-Protestado"},
    {15,
     "15-T\xEDtulo exclu\xED"
     "do"},
};

std::string VerificaOcorrenciaOriginal(std::string_view codigo, TLayoutArquivo layout) {
  if (layout == laCNAB400) return VerificaOcorrencia001(codigo);
  if (layout == laCNAB240) return TextoDoCodigo(Ocorrencias033CNAB240, codigo);
  return std::string();
}

std::string VerificaMotivoRejeicaoComando(std::string_view ocorrencia, std::string_view codigo,
                                          TLayoutArquivo layout) {
  if (codigo.empty() || codigo == "  " || codigo == "00") return std::string();
  if (layout == laCNAB400) return VerificaMotivoRejeicao001(codigo);
  if (layout != laCNAB240) return std::string();
  if (ocorrencia == "02" || ocorrencia == "03" || ocorrencia == "26" || ocorrencia == "30")
    return TextoDoCodigo(Rejeicoes033, codigo);
  if (ocorrencia == "28") return TextoDoCodigo(Tarifas033, codigo);
  if (ocorrencia == "06" || ocorrencia == "09" || ocorrencia == "17")
    return TextoDoCodigo(Liquidacoes033, codigo);
  return std::string();
}

// ---- CNAB 240 ----

std::string Header240(const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco033.Codigo, laCNAB240, "header");
  r.Fixo(1, "033").Fixo(4, "0000").Fixo(8, "0").Brancos(9, 8);
  r.Fixo(17, Inscricao240(c.TipoInscricao, "3")).Num(18, 15, c.NumeroCPFCGC);
  r.Num(33, 4, conta.CodigoAgencia).Num(37, 11, c.CodigoCedente).Brancos(48, 25);
  r.Alfa(73, 30, c.Nome).Alfa(103, 30, "Banco Santander").Brancos(133, 10).Fixo(143, "1");
  r.Data(144, 8, arquivo.DataArquivo).Brancos(152, 6);
  r.Num(158, 6, IntToStr(arquivo.NumeroArquivo)).Fixo(164, "040").Brancos(167, 74);
  return r.Linha();
}

std::string HeaderLote240(const TRLBRemessaRetorno& arquivo) {
  const TRLBTitulo& primeiro = PrimeiroTitulo(arquivo);
  const TrlCedente& c = *primeiro.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  std::string instrucoes = primeiro.Instrucoes()->Text();
  auto trecho = [&](size_t inicio) {
    return inicio < instrucoes.size() ? instrucoes.substr(inicio, 40) : std::string();
  };
  TRegistro r(Banco033.Codigo, laCNAB240, "header do lote");
  r.Fixo(1, "033").Fixo(4, "0001").Fixo(8, "1").Fixo(9, "R").Fixo(10, "01").Brancos(12, 2);
  r.Fixo(14, "030").Brancos(17, 1).Fixo(18, Inscricao240(c.TipoInscricao, "3"));
  r.Num(19, 15, c.NumeroCPFCGC).Brancos(34, 20).Num(54, 4, conta.CodigoAgencia);
  r.Num(58, 11, c.CodigoCedente).Brancos(69, 5).Alfa(74, 30, c.Nome);
  r.Alfa(104, 40, trecho(0)).Alfa(144, 40, trecho(40));
  r.Num(184, 8, IntToStr(arquivo.NumeroArquivo)).Data(192, 8, arquivo.DataArquivo);
  r.Brancos(200, 41);
  return r.Linha();
}

std::string SegmentoP(const TRLBTitulo& t, const char* movimento, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco033.Codigo, laCNAB240, "segmento P");
  r.Fixo(1, "033").Fixo(4, "0001").Fixo(8, "3").Contador(9, 5, 2 * n + 1, "registro");
  r.Fixo(14, "P").Brancos(15, 1).Fixo(16, movimento).Num(18, 4, conta.CodigoAgencia);
  r.Num(22, 11, c.CodigoCedente).Num(33, 9, conta.NumeroConta).Num(42, 1, conta.DigitoConta);
  r.Brancos(43, 2).Num(45, 13, t.NossoNumero).Fixo(58, "111").Brancos(61, 2);
  r.Alfa(63, 15, t.SeuNumero);
  SegmentoPDoVencimento(r, t, Especie240(t.EspecieDocumento), "3");
  ProtestoP240(r, t, "0");
  BaixaP240(r, t);
  r.Fixo(228, "00").Brancos(230, 11);
  return r.Linha();
}

std::string SegmentoQ(const TRLBTitulo& t, const char* movimento, int n) {
  TRegistro r(Banco033.Codigo, laCNAB240, "segmento Q");
  SegmentoQAte169(r, Banco033, t, movimento, 2 * n + 2);
  r.Brancos(170, 40).Fixo(210, "000").Fixo(213, "000").Fixo(216, "000").Fixo(219, "000");
  r.Brancos(222, 19);
  return r.Linha();
}

std::string TrailerLote240(int linhas) {
  TRegistro r(Banco033.Codigo, laCNAB240, "trailer do lote");
  r.Fixo(1, "033").Fixo(4, "0001").Fixo(8, "5").Brancos(9, 9);
  r.Contador(18, 6, linhas, "quantidade de registros").Brancos(24, 217);
  return r.Linha();
}

void GerarRemessaCNAB240(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  linhas.Clear();
  ConferirTitulos(arquivo);
  ConferirLayout240(arquivo, Banco033);
  ConferirTitulo(PrimeiroTitulo(arquivo), arquivo, Banco033, true);
  linhas.Add(Header240(arquivo));
  linhas.Add(HeaderLote240(arquivo));
  int n = 0;
  ParaCadaTitulo(arquivo, [&](TRLBTitulo& titulo) {
    ConferirTitulo(titulo, arquivo, Banco033, true);
    const char* movimento = Movimento240(titulo);
    linhas.Add(SegmentoP(titulo, movimento, n));
    linhas.Add(SegmentoQ(titulo, movimento, n));
    ++n;
  });
  linhas.Add(TrailerLote240(linhas.Count()));
  linhas.Add(Trailer240(Banco033, linhas.Count() + 1));
}

void SegmentoTLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  t.OcorrenciaOriginal = l.Texto(16, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrenciaOriginal(t.OcorrenciaOriginal, laCNAB240);
  t.TipoOcorrencia = Ocorrencia240(l.Inteiro(16, 2));
  t.NossoNumero = l.Texto(41, 12);
  t.SeuNumero = l.Aparado(55, 15);
  t.DataVencimento = l.Data(70, 8);
  t.ValorDocumento = l.Valor(78, 15);
  TrlPessoa& s = *t.Sacado();
  s.TipoInscricao = InscricaoLida(l.Texto(128, 1));
  s.NumeroCPFCGC = l.Texto(129, 15);
  s.Nome = l.Aparado(144, 40);
  t.ValorDespesaCobranca = l.Valor(194, 15);
  t.MotivoRejeicaoComando = l.Aparado(209, 10);
  t.DescricaoMotivoRejeicaoComando =
      VerificaMotivoRejeicaoComando(t.OcorrenciaOriginal, t.MotivoRejeicaoComando, laCNAB240);
}

void SegmentoULido(const TLinhaRetorno& l, TRLBTitulo& t) {
  t.ValorMoraJuros = l.Valor(18, 15);
  t.ValorDesconto = l.Valor(33, 15);
  t.ValorAbatimento = l.Valor(48, 15);
  t.ValorIOF = l.Valor(63, 15);
  t.ValorOutrasDespesas = l.Valor(108, 15, true);
  t.ValorOutrosCreditos = l.Valor(123, 15, true);
  t.DataOcorrencia = l.Data(138, 8);
  if (t.TipoOcorrencia == toRetornoLiquidado) t.DataCredito = t.DataBaixa = l.Data(146, 8);
}

// The payee code is read where the remittance header writes it, so that titles read back name
// their payee.
void CedenteLido240(const TLinhaRetorno& l, TrlCedente& c) {
  TRLContaBancaria& conta = *c.ContaBancaria();
  conta.Banco()->SetCodigo(Banco033.Codigo);
  c.TipoInscricao = InscricaoLida(l.Texto(17, 1));
  c.NumeroCPFCGC = l.Texto(18, 15);
  conta.CodigoAgencia = l.Texto(33, 4);
  conta.DigitoAgencia = l.Texto(37, 1);
  conta.NumeroConta = l.Texto(38, 9);
  conta.DigitoConta = l.Texto(47, 1);
  c.CodigoCedente = l.Texto(37, 11);
  c.Nome = l.Aparado(73, 30);
}

void LerRetornoCNAB240(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  ConferirRetorno240(arquivo, linhas, Banco033, 1);
  TrlCedente cedente;
  TLinhaRetorno header(linhas.Get(0));
  CedenteLido240(header, cedente);
  try {
    arquivo.DataArquivo = header.Data(144, 8);
    arquivo.NumeroArquivo = StrToInt(header.Aparado(158, 6));
  } catch (...) {
    RelancarNaLinha(1);
  }
  LerSegmentosTU(arquivo, linhas, cedente, SegmentoTLido, SegmentoULido);
}

// ---- CNAB 400 ----

std::string Header400(const TRLBRemessaRetorno& arquivo) {
  const TRLBTitulo& primeiro = PrimeiroTitulo(arquivo);
  const TrlCedente& c = *primeiro.Cedente();
  TRegistro r(Banco033.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 15, "COBRANCA").Fixo(27, "0          ").Brancos(38, 9);
  r.Alfa(47, 30, c.Nome).Num(77, 3, c.ContaBancaria()->Banco()->Codigo());
  r.Alfa(80, 15, "BANESPA").Data(95, 6, primeiro.DataProcessamento).Fixo(101, "01600");
  r.Fixo(106, "BPI").Brancos(109, 286).Fixo(395, "000001");
  return r.Linha();
}

const char* Movimento400(const TRLBTitulo& t) {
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
    case toRemessaProtestar:
      return "09";
    default:
      OcorrenciaInvalida(t);
  }
}

const char* Especie400(TEspecieDocumento especie) {
  return especie == edDuplicataMercantil ? "01" : "07";
}

// The bank's field sequence as it stands: it adds up to 446 characters, and the record's own
// length check refuses it rather than guessing which fields the bank would drop.
std::string Detalhe400(const TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(Banco033.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao));
  r.Campo(4, 25, c.NumeroCPFCGC, false, ' ').Zeros(29, 10).Brancos(39, 35);
  r.Num(74, 2, conta.CodigoAgencia).Num(76, 1, conta.DigitoAgencia).Num(77, 6, conta.NumeroConta);
  r.Alfa(83, 1, conta.DigitoConta).Alfa(84, 25, t.SeuNumero).Brancos(109, 12);
  r.Alfa(121, 8, t.NossoNumero).Brancos(129, 25).Alfa(154, 1, t.Carteira);
  r.Fixo(155, Movimento400(t)).Alfa(157, 10, t.NumeroDocumento).Data(167, 6, t.DataVencimento);
  r.Valor(173, 13, t.ValorDocumento, "ValorDocumento").Num(186, 3, conta.Banco()->Codigo());
  r.Zeros(189, 5).Fixo(194, Especie400(t.EspecieDocumento));
  r.Fixo(196, t.AceiteDocumento == adSim ? "A" : "N").Data(197, 6, t.DataDocumento);
  r.Fixo(203, "00").Fixo(205, "00").Valor(207, 13, t.ValorMoraJuros, "ValorMoraJuros");
  r.Data(220, 6, t.DataDesconto).Valor(226, 13, t.ValorDesconto, "ValorDesconto");
  r.Valor(239, 13, t.ValorIOF, "ValorIOF").Valor(252, 13, t.ValorAbatimento, "ValorAbatimento");
  r.Fixo(265, Inscricao400(s.TipoInscricao)).Num(267, 14, s.NumeroCPFCGC).Alfa(281, 40, s.Nome);
  r.Alfa(321, 40, Endereco(e)).Alfa(361, 12, e.Bairro).Campo(373, 8, e.CEP(), true, '0');
  r.Alfa(381, 15, e.Cidade).Campo(396, 2, e.Estado(), false, ' ').Brancos(398, 43);
  r.Contador(441, 6, n + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      Banco033, arquivo, linhas, [&] { return Header400(arquivo); }, Detalhe400,
      [](int titulos) { return Trailer400(Banco033, titulos); });
}

}  // namespace banco033

void RegisterCNAB033() {
  using namespace banco033;
  RegistrarBanco({Banco033, &GerarRemessaCNAB240, &GerarRemessaCNAB400, &LerRetornoCNAB240, nullptr,
                  nullptr, nullptr},
                 laCNAB240);
}

}  // namespace cnab
