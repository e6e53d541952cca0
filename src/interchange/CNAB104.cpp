// Bank 104's remittance and return files: CNAB 240 with bank 001's structure plus a segment S
// for the instructions and the time of writing from the platform clock, and a CNAB 400 that
// registers titles only. The rejection texts live in the two readers' tables.
#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco104 {

const TBanco Banco104 = {"104", "Caixa Econ. Federal"};

const TTextoCodigo Rejeicoes104CNAB240[] = {
    {1, "01 - Codigo do banco invalido"},
    {2,
     "02 - C\xF3"
     "digo do registro invalido"},
    {3,
     "03 - C\xF3"
     "digo do segmento invalido"},
    {5,
     "05 - C\xF3"
     "digo de movimento invalido"},
    {6, "06 - Tipo/numero de inscricao do cedente invalidos"},
    {7, "07 - Ag\xEAncia/Conta/DV invalido"},
    {8, "08 - Nosso numero invalido"},
    {9, "09 - Nosso numero duplicado"},
    {10, "10 - Carteira invalida"},
    {11, "11 - Forma de cadastramento do titulo invalido"},
    {12, "12 - Tipo de documento invalido"},
    {13, "13 - Identificacao da emissao do bloqueto invalida"},
    {14, "14 - Identificacao da distribuicao do bloqueto invalida"},
    {15,
     "15 - Caracteristicas da cobran\xE7"
     "a incompativeis"},
    {16, "16 - Data de vencimento invalida"},
    {20, "20 - Valor do titulo invalido"},
    {21, "21 - Especie do titulo invalida"},
    {23, "23 - Aceite invalido"},
    {24, "24 - Data da emissao invalida"},
    {26, "26 - Codigo de juros de mora invalido"},
    {27, "27 - Valor/Taxa de juros de mora invalido"},
    {28, "28 - Codigo do desconto invalido"},
    {29, "29 - Valor do desconto maior ou igual ao valor do titulo"},
    {30, "30 - Desconto a conceder nao confere"},
    {32, "32 - Valor do IOF invalido"},
    {33, "33 - Valor do abatimento invalido"},
    {37, "37 - Codigo para protesto invalido"},
    {38, "38 - Prazo para protesto invalido"},
    {40, "40 - Titulo com ordem de protesto emitida"},
    {42, "42 - Codigo para baixa/devolucao invalido"},
    {43, "43 - Prazo para baixa/devolucao invalido"},
    {44, "44 - Codigo da moeda invalido"},
    {45, "45 - Nome do sacado nao informado"},
    {46, "46 - Tipo/numero de inscricao do sacado invalidos"},
    {47, "47 - Endereco do sacado n\xE3o informado"},
    {48, "48 - CEP invalido"},
    {49, "49 - CEP sem praca de cobranca (nao localizado)"},
    {52, "52 - Unidade da federacao invalida"},
    {53, "53 - Tipo/numero de inscricao do sacador/avalista invalidos"},
    {57, "57 - Codigo da multa invalido"},
    {58, "58 - Data da multa invalida"},
    {59, "59 - Valor/Percentual da multa invalido"},
    {60, "60 - Movimento para titulo nao cadastrado"},
    {61, "61 - Agencia cobradora invalida"},
    {62, "62 - Tipo de impressao invalido"},
    {63, "63 - Entrada para titulo ja cadastrado"},
    {68, "68 - Movimentacao invalida para o titulo"},
    {69, "69 - Alteracao de dados invalida"},
    {70, "70 - Apelido do cliente nao cadastrado"},
    {71, "71 - Erro na composi\xE7\xE3o do arquivo"},
    {72, "72 - Lote de servico invalido"},
    {73, "73 - Codigo do cedente invalido"},
    {74, "74 - Cedente nao pertence a cobranca eletronica/apelido nao confere com cedente"},
    {75, "75 - Nome da empresa invalido"},
    {76, "76 - Nome do banco invalido"},
    {77, "77 - Codigo da remessa invalido"},
    {78, "78 - Data/Hora de geracao do arquivo invalida"},
    {79, "79 - Numero sequencial do arquivo invalido"},
    {80, "80 - Numero da versao do Layout do arquivo/lote invalido"},
    {81, "81 - Literal 'REMESSA-TESTE' valida somente para fase de testes"},
    {82, "82 - Literal 'REMESSA-TESTE' obrigatorio para fase de testes"},
    {83, "83 - Tipo/numero de inscricao da empresa invalidos"},
    {84, "84 - Tipo de operacao invalido"},
    {85, "85 - Tipo de servico invalido"},
    {86, "86 - Forma de lancamento invalido"},
    {87, "87 - Numero da remessa invalido"},
    {88, "88 - Numero da remessa menor/igual que da remessa anterior"},
    {89, "89 - Lote de servico divergente"},
    {90, "90 - Numero sequencial do registro invalido"},
    {91, "91 - Erro na sequ\xEAncia de segmento do registro detalhe"},
    {92,
     "92 - C\xF3"
     "digo de movimento divergente entre grupo de segmentos"},
    {93, "93 - Quantidade de registros no lote invalido"},
    {94, "94 - Quantidade de registros no lote divergente"},
    {95, "95 - Quantidade de lotes do arquivo invalido"},
    {96, "96 - Quantidade de lotes no arquivo divergente"},
    {97, "97 - Quantidade de registros no arquivo invalido"},
    {98, "98 - Quantidade de registros no arquivo divergente"},
};

const TTextoCodigo Rejeicoes104CNAB400[] = {
    {1, "01 - Movimento sem Cedente Correspondente"},
    {2, "02 - Movimento sem Titulo Correspondente"},
    {8, "08 - Movimento para Titulo j\xE1 com Movimentacao no dia"},
    {9, "09 - Nosso Numero nao Pertence ao Cedente"},
    {10, "10 - Inclusao de Titulo ja Existente"},
    {12, "12 - Movimento  Duplicado"},
    {13, "13 - Entrada Invalida para Cobranca Caucionada (Cedente nao possui conta Caucao)"},
    {20,
     "20 - CEP do Sacado nao Encontrado (Nao foi possivel a Determinacao da Agencia Cobradora para "
     "o Titulo)"},
    {21,
     "21 - Agencia Cobradora nao Encontrada (Agencia Designada para Cobradora nao Cadastrada no "
     "Sistema)"},
    {45, "45 - Data de Vencimento com prazo mais de 1 ano"},
    {49, "49 - Movimento Invalido para Titulo Baixado/Liquidado"},
    {50, "50 - Movimento Invalido para Titulo Protestado"},
    {54, "54 - Faixa de CEP da Agencia Cobradora nao Abrange CEP do Sacado"},
    {55, "55 - Titulo ja com Opcao de Devolucao"},
    {56, "56 - Processo de Protesto em Andamento"},
    {57, "57 - Titulo ja com Opcao de Protesto"},
    {58, "58 - Processo de Devolucao em Andamento"},
    {59, "59 - Novo Prazo p/ Protesto/ Devolucao Invalido"},
    {76, "76 - Alteracao de Prazo de Protesto Invalida"},
    {77, "77 - Alteracao de  Prazo  de  Devolu\xE7\xE3o  Inv\xE1lida"},
    {81, "81 - CEP  do  Sacado  Inv\xE1lido"},
    {82, "82 - CGC/CPF  do  Sacado  Inv\xE1lido  (D\xEDgito  n\xE3o  Confere)"},
};

// A refused order's reason: the table's text, or the code and " - Outros motivos".
std::string MotivoRejeicao(std::span<const TTextoCodigo> tabela, const std::string& codigo) {
  std::string texto = TextoDoCodigo(tabela, codigo);
  return texto.empty() ? codigo + " - Outros motivos" : texto;
}

bool Recusado(TTipoOcorrencia tipo) {
  return tipo == toRetornoRegistroRecusado || tipo == toRetornoComandoRecusado;
}

// ---- CNAB 240 ----

// The agency-account check digit: the 5-digit agency then the 12-digit account, modulo 11.
std::string DigitoAgenciaConta(const TRLContaBancaria& conta) {
  return Modulo11(
      Formatar(conta.CodigoAgencia, 5, false, '0') + Formatar(conta.NumeroConta, 12, false, '0'),
      9);
}

std::string Header240(const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco104.Codigo, laCNAB240, "header");
  r.Fixo(1, "104").Fixo(4, "0000").Fixo(8, "0").Brancos(9, 9);
  r.Fixo(18, Inscricao240(c.TipoInscricao, "3")).Num(19, 14, c.NumeroCPFCGC);
  r.Num(33, 4, conta.CodigoAgencia).Num(37, 11, c.CodigoCedente).Num(48, 1, c.DigitoCodigoCedente);
  r.Brancos(49, 4).Num(53, 5, conta.CodigoAgencia).Num(58, 1, conta.DigitoAgencia);
  r.Num(59, 12, conta.NumeroConta).Num(71, 1, conta.DigitoConta);
  r.Num(72, 1, DigitoAgenciaConta(conta)).Alfa(73, 30, c.Nome);
  r.Alfa(103, 30, "CAIXA ECONOMICA FEDERAL").Brancos(133, 10).Fixo(143, "1");
  r.Data(144, 8, arquivo.DataArquivo).Hora(152, Now()).Num(158, 6, IntToStr(arquivo.NumeroArquivo));
  r.Fixo(164, "030").Zeros(167, 5).Brancos(172, 20);
  r.Alfa(192, 20, arquivo.ModoRemessa == 2 ? "REMESSA-TESTE" : "").Brancos(212, 29);
  return r.Linha();
}

std::string HeaderLote240(const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco104.Codigo, laCNAB240, "header do lote");
  r.Fixo(1, "104").Fixo(4, "0001").Fixo(8, "1").Fixo(9, "R").Fixo(10, "01").Fixo(12, "00");
  r.Fixo(14, "020").Brancos(17, 1).Fixo(18, Inscricao240(c.TipoInscricao, "3"));
  r.Num(19, 15, c.NumeroCPFCGC).Num(34, 4, conta.CodigoAgencia).Num(38, 11, c.CodigoCedente);
  r.Num(49, 1, c.DigitoCodigoCedente).Brancos(50, 4).Num(54, 5, conta.CodigoAgencia);
  r.Fixo(59, "0").Num(60, 12, conta.NumeroConta).Num(72, 1, conta.DigitoConta);
  r.Num(73, 1, DigitoAgenciaConta(conta)).Alfa(74, 30, c.Nome).Brancos(104, 80);
  r.Num(184, 8, IntToStr(arquivo.NumeroArquivo)).Data(192, 8, arquivo.DataArquivo);
  r.Brancos(200, 41);
  return r.Linha();
}

const char* Especie104(TEspecieDocumento especie) {
  return especie == edApoliceSeguro ? "20" : Especie240(especie);
}

std::string SegmentoP(const TRLBTitulo& t, const char* movimento, int registro) {
  const TRLContaBancaria& conta = *t.Cedente()->ContaBancaria();
  TRegistro r(Banco104.Codigo, laCNAB240, "segmento P");
  r.Fixo(1, "104").Fixo(4, "0001").Fixo(8, "3").Contador(9, 5, registro, "registro");
  r.Fixo(14, "P").Brancos(15, 1).Fixo(16, movimento).Num(18, 5, conta.CodigoAgencia);
  r.Num(23, 1, conta.DigitoAgencia).Num(24, 12, conta.NumeroConta).Fixo(36, "0");
  r.Num(37, 1, DigitoAgenciaConta(conta)).Brancos(38, 9).Num(47, 11, t.NossoNumero);
  r.Num(58, 2, t.Carteira).Fixo(60, "1").Fixo(61, Emissao240(t)).Num(63, 11, t.SeuNumero);
  r.Brancos(74, 4);
  SegmentoPDoVencimento(r, t, Especie104(t.EspecieDocumento), "4");
  ProtestoP240(r, t, "3");
  BaixaP240(r, t);
  r.Fixo(228, "09").Brancos(230, 11);
  return r.Linha();
}

// Room for four instruction lines: the first four go, as the slip shows them first.
std::string SegmentoS(const TRLBTitulo& t, const char* movimento, int registro) {
  TStrings& instrucoes = *t.Instrucoes();
  auto linha = [&](int i) { return i < instrucoes.Count() ? instrucoes.Get(i) : std::string(); };
  TRegistro r(Banco104.Codigo, laCNAB240, "segmento S");
  r.Fixo(1, "104").Fixo(4, "0001").Fixo(8, "3").Contador(9, 5, registro, "registro");
  r.Fixo(14, "S").Brancos(15, 1).Fixo(16, movimento).Fixo(18, "3");
  r.Alfa(19, 40, linha(0)).Alfa(59, 40, linha(1)).Alfa(99, 40, linha(2)).Alfa(139, 40, linha(3));
  r.Brancos(179, 62);
  return r.Linha();
}

void GerarRemessaCNAB240(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  linhas.Clear();
  ConferirTitulos(arquivo);
  ConferirTitulo(PrimeiroTitulo(arquivo), arquivo, Banco104, true);
  linhas.Add(Header240(arquivo));
  linhas.Add(HeaderLote240(arquivo));
  int registro = 0;
  ParaCadaTitulo(arquivo, [&](TRLBTitulo& titulo) {
    ConferirTitulo(titulo, arquivo, Banco104, true);
    const char* movimento = Movimento240(titulo);
    linhas.Add(SegmentoP(titulo, movimento, ++registro));
    linhas.Add(SegmentoQ240(Banco104, titulo, movimento, ++registro));
    if (!Trim(titulo.Instrucoes()->Text()).empty())
      linhas.Add(SegmentoS(titulo, movimento, ++registro));
  });
  linhas.Add(TrailerLote240(Banco104, linhas.Count()));
  linhas.Add(Trailer240(Banco104, linhas.Count() + 1));
}

void SegmentoTLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  t.OcorrenciaOriginal = l.Texto(16, 2);
  t.TipoOcorrencia = Ocorrencia240(l.Inteiro(16, 2));
  if (Recusado(t.TipoOcorrencia))
    t.MotivoRejeicaoComando = MotivoRejeicao(Rejeicoes104CNAB240, l.Texto(214, 2));
  t.NossoNumero = l.Texto(47, 10);
  t.SeuNumero = l.Texto(59, 11);
  t.DataVencimento = l.Data(74, 8);
  t.ValorDocumento = l.Valor(82, 15, true);
  TrlPessoa& s = *t.Sacado();
  s.TipoInscricao = InscricaoLida(l.Texto(133, 1));
  s.NumeroCPFCGC = l.Texto(135, 14);
  s.Nome = l.Aparado(149, 40);
  t.ValorDespesaCobranca = l.Valor(199, 15, true);
}

void SegmentoULido(const TLinhaRetorno& l, TRLBTitulo& t) {
  t.ValorMoraJuros = l.Valor(18, 15, true);
  t.ValorDesconto = l.Valor(33, 15, true);
  t.ValorAbatimento = l.Valor(48, 15, true);
  t.ValorIOF = l.Valor(63, 15, true);
  t.ValorRecebido = l.Valor(80, 13, true);
  t.ValorOutrasDespesas = l.Valor(108, 15, true);
  t.ValorOutrosCreditos = l.Valor(123, 15, true);
  t.DataOcorrencia = l.Data(138, 8);
  t.DataCredito = l.Data(146, 8);
}

void CedenteLido240(const TLinhaRetorno& l, TrlCedente& c) {
  TRLContaBancaria& conta = *c.ContaBancaria();
  conta.Banco()->SetCodigo(Banco104.Codigo);
  c.TipoInscricao = InscricaoLida(l.Texto(18, 1));
  c.NumeroCPFCGC = l.Texto(19, 14);
  c.CodigoCedente = l.Texto(33, 15);
  c.DigitoCodigoCedente = l.Texto(48, 1);
  conta.CodigoAgencia = l.Texto(53, 5);
  conta.DigitoAgencia = l.Texto(58, 1);
  conta.NumeroConta = l.Texto(59, 12);
  conta.DigitoConta = l.Texto(71, 1);
  c.Nome = l.Aparado(73, 30);
}

// A number field of zeros (or blanks) is no number.
int NumeroAparado(const TLinhaRetorno& l, int pos, int len) {
  std::string texto = l.Aparado(pos, len);
  return texto.find_first_not_of('0') == std::string::npos ? 0 : StrToInt(texto);
}

void LerRetornoCNAB240(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  ConferirRetorno240(arquivo, linhas, Banco104, 4);
  TrlCedente cedente;
  CedenteLido240(TLinhaRetorno(linhas.Get(0)), cedente);
  try {
    TLinhaRetorno lote(linhas.Get(1));
    arquivo.DataArquivo = lote.Data(192, 8);
    arquivo.NumeroArquivo = NumeroAparado(lote, 184, 8);
  } catch (...) {
    RelancarNaLinha(2);
  }
  LerSegmentosTU(arquivo, linhas, cedente, SegmentoTLido, SegmentoULido);
}

// ---- CNAB 400 ----

std::string Header400(const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco104.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 15, "COBRANCA").Num(27, 4, conta.CodigoAgencia);
  r.Num(31, 11, conta.NumeroConta).Alfa(42, 1, conta.DigitoConta).Brancos(43, 4);
  r.Alfa(47, 30, c.Nome).Num(77, 3, conta.Banco()->Codigo()).Alfa(80, 15, "C ECON FEDERAL");
  r.Data(95, 6, arquivo.DataArquivo).Brancos(101, 289);
  r.Num(390, 5, IntToStr(arquivo.NumeroArquivo)).Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(Banco104.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao)).Num(4, 14, c.NumeroCPFCGC);
  r.Num(18, 4, conta.CodigoAgencia).Num(22, 11, conta.NumeroConta).Alfa(33, 1, conta.DigitoConta);
  r.Brancos(34, 2).Fixo(36, "00").Alfa(38, 25, t.SeuNumero).Num(63, 10, t.NossoNumero);
  r.Num(73, 1, t.GetDigitoNossoNumero()).Brancos(74, 3).Alfa(77, 30, t.Instrucoes()->Text());
  r.Num(107, 2, t.Carteira).Fixo(109, "01").Alfa(111, 10, t.SeuNumero);
  r.Data(121, 6, t.DataVencimento).Valor(127, 13, t.ValorDocumento, "ValorDocumento");
  r.Num(140, 3, conta.Banco()->Codigo()).Zeros(143, 5).Fixo(148, "09").Fixo(150, "N");
  r.Data(151, 6, t.DataDocumento).Brancos(157, 4).Zeros(161, 13).Zeros(174, 6).Zeros(180, 39);
  r.Fixo(219, Inscricao400(s.TipoInscricao)).Num(221, 14, s.NumeroCPFCGC).Alfa(235, 40, s.Nome);
  r.Alfa(275, 40, Endereco(e)).Alfa(315, 12, e.Bairro).Campo(327, 8, e.CEP(), true, '0');
  r.Alfa(335, 15, e.Cidade).Campo(350, 2, e.Estado(), false, ' ').Zeros(352, 16);
  r.Brancos(368, 22).Fixo(390, "00").Fixo(392, "00").Fixo(394, "1");
  r.Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

// The detail carries the registration code whatever the order: any other order would go to the
// bank as a new registration.
void GerarRemessaCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      Banco104, arquivo, linhas, [&] { return Header400(arquivo); },
      [](TRLBTitulo& titulo, int n) {
        if (titulo.TipoOcorrencia != toRemessaRegistrar) OcorrenciaInvalida(titulo);
        return Detalhe400(titulo, n);
      },
      [](int n) { return Trailer400(Banco104, n); });
}

TTipoOcorrencia Ocorrencia400(int codigo) {
  switch (codigo) {
    case 1:
      return toRetornoRegistroConfirmado;
    case 2:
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
      return toRetornoLiquidado;
    case 22:
      return toRetornoLiquidadoEmCartorio;
    case 23:
      return toRetornoBaixadoPorDevolucao;
    case 24:
      return toRetornoBaixadoFrancoPagamento;
    case 25:
      return toRetornoBaixaPorProtesto;
    case 26:
      return toRetornoEncaminhadoACartorio;
    case 27:
      return toRetornoProtestoSustado;
    case 28:
    case 29:
      return toRetornoProtestoOuSustacaoEstornado;
    case 31:
      return toRetornoManutencaoTituloVencido;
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

void Detalhe400Lido(const TLinhaRetorno& l, TRLBTitulo& t) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(18, 4);
  conta.NumeroConta = l.Texto(22, 11);
  conta.DigitoConta = l.Texto(33, 1);
  t.NumeroDocumento = l.Texto(38, 25);
  t.NossoNumero = l.Texto(63, 10);
  t.Carteira = l.Texto(107, 2);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.TipoOcorrencia = Ocorrencia400(l.Inteiro(109, 2));
  if (Recusado(t.TipoOcorrencia))
    t.MotivoRejeicaoComando = MotivoRejeicao(Rejeicoes104CNAB400, l.Texto(80, 3));
  t.DataOcorrencia = l.Data(111, 6);
  // The due date is read from its digits, whatever the platform's date form.
  t.DataVencimento = l.Data(147, 6);
  t.ValorDocumento = l.Valor(153, 13, true);
  t.ValorDespesaCobranca = l.Valor(176, 13, true);
  t.ValorIOF = l.Valor(215, 13, true);
  t.ValorAbatimento = l.Valor(228, 13, true);
  t.ValorDesconto = l.Valor(241, 13, true);
  t.ValorRecebido = l.Valor(254, 13, true);
  t.ValorMoraJuros = l.Valor(267, 13, true);
  t.ValorOutrosCreditos = l.Valor(280, 13, true);
  t.DataCredito = l.Data(294, 6);
}

int NumeroArquivo400(const TLinhaRetorno& header) { return NumeroAparado(header, 390, 5); }

void LerRetornoCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  LerRetorno400(arquivo, linhas, Banco104, {3, "1", NumeroArquivo400, Detalhe400Lido});
}

}  // namespace banco104

void RegisterCNAB104() {
  using namespace banco104;
  RegistrarBanco({Banco104, &GerarRemessaCNAB240, &GerarRemessaCNAB400, &LerRetornoCNAB240,
                  &LerRetornoCNAB400, nullptr, nullptr});
}

}  // namespace cnab
