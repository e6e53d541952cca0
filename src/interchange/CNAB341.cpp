// Banks 341 and 000: one CNAB 400 layout both ways and the texts of their occurrence and
// rejection codes, which bank 399 shares. The two differ in code, name and the received amount
// of the return.
#include <algorithm>

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco341 {

const TBanco Banco341 = {"341", "Banco Ita\xFA S.A."};
const TBanco Banco000 = {"000", ""};

const TTextoCodigo Ocorrencias341[] = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA (NOTA 20 - TABELA 1)"},
    {4, "04-ALTERA\xC7\xC3O DE DADOS - NOVA ENTRADA"},
    {5, "05-ALTERA\xC7\xC3O DE DADOS - BAIXA"},
    {6, "06-LIQUIDA\xC7\xC3O NORMAL"},
    {8, "08-LIQUIDA\xC7\xC3O EM CART\xD3RIO"},
    {9, "09-BAIXA SIMPLES"},
    {10, "10-BAIXA POR TER SIDO LIQUIDADO"},
    {11, "11-EM SER (S\xD3 NO RETORNO MENSAL)"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {13, "13-ABATIMENTO CANCELADO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {15, "15-BAIXAS REJEITADAS (NOTA 20 - TABELA 4)"},
    {16,
     "16-INSTRU\xC7\xD5"
     "ES REJEITADAS (NOTA 20 - TABELA 3)"},
    {17, "17-ALTERA\xC7\xC3O DE DADOS REJEITADOS (NOTA 20 - TABELA 2)"},
    {18,
     "18-COBRAN\xC7"
     "A CONTRATUAL - ABATIMENTO E BAIXA BLOQUEADOS(NOTA 20 - TABELA 5)"},
    {19, "19-CONFIRMA RECEBIMENTO DE INSTRU\xC7\xC3O DE PROTESTO"},
    {20, "20-CONFIRMA RECEBIMENTO DE INSTRU\xC7\xC3O DE SUSTA\xC7\xC3O DE PROTESTO /TARIFA"},
    {21, "21-CONFIRMA RECEBIMENTO DE INSTRU\xC7\xC3O DE N\xC3O PROTESTAR"},
    {23, "23-PROTESTO ENVIADO A CART\xD3RIO/TARIFA"},
    {24, "24-INSTRU\xC7\xC3O DE PROTESTO REJEITADA / SUSTADA / PENDENTE (NOTA 20 - TABELA 7)"},
    {25,
     "25-ALEGA\xC7\xD5"
     "ES DO SACADO (NOTA 20 - TABELA 6)"},
    {26,
     "26-TARIFA DE AVISO DE COBRAN\xC7"
     "A"},
    {27, "27-TARIFA DE EXTRATO POSI\xC7\xC3O (B40X)"},
    {28,
     "28-TARIFA DE RELA\xC7\xC3O DAS LIQUIDA\xC7\xD5"
     "ES"},
    {29, "29-TARIFA DE MANUTEN\xC7\xC3O DE T\xCDTULOS VENCIDOS"},
    {30,
     "30-D\xC9"
     "BITO MENSAL DE TARIFAS (PARA ENTRADAS E BAIXAS)"},
    {32, "32-BAIXA POR TER SIDO PROTESTADO"},
    {33, "33-CUSTAS DE PROTESTO"},
    {34, "34-CUSTAS DE SUSTA\xC7\xC3O"},
    {35, "35-CUSTAS DE CART\xD3RIO DISTRIBUIDOR"},
    {36, "36-CUSTAS DE EDITAL"},
    {37, "37-TARIFA DE EMISS\xC3O DE BLOQUETO/TARIFA DE ENVIO DE DUPLICATA"},
    {38, "38-TARIFA DE INSTRU\xC7\xC3O"},
    {39, "39-TARIFA DE OCORR\xCANCIAS"},
    {40, "40-TARIFA MENSAL DE EMISS\xC3O DE BLOQUETO/TARIFA MENSAL DE ENVIO DE DUPLICATA"},
    {41,
     "41-D\xC9"
     "BITO MENSAL DE TARIFAS - EXTRATO DE POSI\xC7\xC3O (B4EP/B4OX)"},
    {42,
     "42-D\xC9"
     "BITO MENSAL DE TARIFAS - OUTRAS INSTRU\xC7\xD5"
     "ES"},
    {43,
     "43-D\xC9"
     "BITO MENSAL DE TARIFAS - MANUTEN\xC7\xC3O DE T\xCDTULOS VENCIDOS"},
    {44,
     "44-D\xC9"
     "BITO MENSAL DE TARIFAS - OUTRAS OCORR\xCANCIAS"},
    {45,
     "45-D\xC9"
     "BITO MENSAL DE TARIFAS - PROTESTO"},
    {46,
     "46-D\xC9"
     "BITO MENSAL DE TARIFAS - SUSTA\xC7\xC3O DE PROTESTO"},
    {47, "47-BAIXA COM TRANSFER\xCANCIA PARA DESCONTO"},
    {48, "48-CUSTAS DE SUSTA\xC7\xC3O JUDICIAL"},
    {51, "51-TARIFA MENSAL REF A ENTRADAS BANCOS CORRESPONDENTES NA CARTEIRA"},
    {52, "52-TARIFA MENSAL BAIXAS NA CARTEIRA"},
    {53, "53-TARIFA MENSAL BAIXAS EM BANCOS CORRESPONDENTES NA CARTEIRA"},
    {54,
     "54-TARIFA MENSAL  DE LIQUIDA\xC7\xD5"
     "ES NA CARTEIRA"},
    {55,
     "55-TARIFA MENSAL DE LIQUIDA\xC7\xD5"
     "ES EM BANCOS CORRESPONDENTES NA CARTEIRA"},
    {56, "56-CUSTAS DE IRREGULARIDADE"},
    {57, "57-INSTRU\xC7\xC3O CANCELADA(NOTA 20 - TABELA 8)"},
};

const TTextoCodigo Rejeicoes341[] = {
    {3,
     "AG. COBRADORA - N\xC3O FOI POSS\xCDVEL ATRIBUIR A AG\xCANCIA  PELO CEP OU CEP INV\xC1LIDO"},
    {4, "ESTADO - SIGLA DO ESTADO INV\xC1LIDA"},
    {5,
     "DATA VENCIMENTO - PRAZO DA OPERA\xC7\xC3O MENOR QUE PRAZO M\xCDNIMO OU MAIOR QUE O "
     "M\xC1XIMO"},
    {7, "VALOR DO T\xCDTULO - VALOR DO T\xCDTULO MAIOR QUE 10.000.000,00"},
    {8, "NOME DO SACADO - N\xC3O INFORMADO OU DESLOCADO"},
    {9, "AG\xCANCIA/CONTA - AG\xCANCIA ENCERRADA"},
    {10, "LOGRADOURO - N\xC3O INFORMADO OU DESLOCADO"},
    {11, "CEP\t- CEP N\xC3O NUM\xC9RICO"},
    {12, "SACADOR / AVALISTA - NOME N\xC3O INFORMADO OU DESLOCADO (BANCOS CORRESPONDENTES)"},
    {13, "ESTADO/CEP - CEP INCOMPAT\xCDVEL COM A SIGLA DO ESTADO"},
    {14,
     "NOSSO N\xDAMERO - NOSSO N\xDAMERO J\xC1 REGISTRADO NO CADASTRO DO BANCO OU FORA DA FAIXA"},
    {15, "NOSSO N\xDAMERO - NOSSO N\xDAMERO EM DUPLICIDADE NO MESMO MOVIMENTO"},
    {18, "DATA DE ENTRADA - DATA DE ENTRADA INV\xC1LIDA PARA OPERAR COM ESTA CARTEIRA"},
    {19, "OCORR\xCANCIA - OCORR\xCANCIA INV\xC1LIDA"},
    {21,
     "AG. COBRADORA - CARTEIRA N\xC3O ACEITA DEPOSIT\xC1RIA CORRESPONDENTE/ESTADO DA AG\xCANCIA "
     "DIFERENTE DO ESTADO DO SACADO/AG. COBRADORA N\xC3O CONSTA NO CADASTRO OU  ENCERRANDO"},
    {22, "CARTEIRA - CARTEIRA N\xC3O PERMITIDA (NECESS\xC1RIO CADASTRAR FAIXA LIVRE)"},
    {27, "CGC INAPTO - CGC DO CEDENTE INAPTO"},
    {29,
     "C\xD3"
     "DIGO EMPRESA - CATEGORIA DA CONTA INV\xC1LIDA"},
    {35, "VALOR DO IOF - IOF MAIOR QUE 5%"},
    {36, "QTDADE DE MOEDA - QUANTIDADE DE MOEDA INCOMPAT\xCDVEL COM VALOR DO T\xCDTULO"},
    {37, "CGC/CPF DO SACADO - N\xC3O NUM\xC9RICO OU IGUAL A ZEROS"},
    {42, "NOSSO N\xDAMERO - NOSSO N\xDAMERO FORA DE FAIXA"},
    {52, "AG. COBRADORA - EMPRESA N\xC3O ACEITA BANCO CORRESPONDENTE"},
    {53,
     "AG. COBRADORA - EMPRESA N\xC3O ACEITA BANCO CORRESPONDENTE  - COBRAN\xC7"
     "A MENSAGEM"},
    {54, "DATA DE VENCTO - BANCO CORRESPONDENTE - T\xCDTULO COM VENCIMENTO INFERIOR A 15 DIAS"},
    {55, "DEP/BCO CORRESP - CEP N\xC3O PERTENCE A DEPOSIT\xC1RIA INFORMADA"},
    {56, "DT VENCTO/BCO CORRESP - VENCTO SUPERIOR A 180 DIAS DA DATA DE ENTRADA"},
    {57, "DATA DE VENCTO - CEP S\xD3 DEPOSIT\xC1RIA BCO DO BRASIL COM VENCTO INFERIOR A 8 DIAS"},
    {60, "ABATIMENTO - VALOR DO ABATIMENTO INV\xC1LIDO"},
    {61, "JUROS DE MORA - JUROS DE MORA MAIOR QUE O PERMITIDO"},
    {62, "DESCONTO - VALOR DO DESCONTO MAIOR QUE O VALOR DO T\xCDTULO"},
    {63, "IMPORT\xC2NCIA POR DIA DE DESCONTO - N\xC3O PERMITIDO"},
    {64, "EMISS\xC3O DO T\xCDTULO - DATA DE EMISS\xC3O DO T\xCDTULO INV\xC1LIDA (VENDOR)"},
    {65, "TAXA FINANCTO - TAXA INV\xC1LIDA (VENDOR)"},
    {66, "DATA DE VENCTO - INVALIDA/FORA DE PRAZO DE OPERA\xC7\xC3O (M\xCDNIMO OU M\xC1XIMO)"},
    {67, "VALOR/QTIDADE - VALOR DO T\xCDTULO/QUANTIDADE DE MOEDA INV\xC1LIDO"},
    {68, "CARTEIRA - CARTEIRA INV\xC1LIDA"},
    {98,
     "FLASH INV\xC1LIDO - REGISTRO MENSAGEM SEM FLASH CADASTRADO OU FLASH INFORMADO DIFERENTE DO "
     "CADASTRADO"},
    {99,
     "FLASH INV\xC1LIDO - CONTA DE COBRAN\xC7"
     "A COM FLASH CADASTRADO E SEM REGISTRO DE MENSAGEM CORRESPONDENTE"},
};

}  // namespace banco341

std::string VerificaOcorrencia341(std::string_view codigo) {
  return TextoDoCodigo(banco341::Ocorrencias341, codigo);
}

// Up to four codes; the last one with a text wins.
std::string VerificaMotivoRejeicao341(std::string_view codigo) {
  std::string texto;
  for (size_t i = 0; i + 2 <= std::min<size_t>(codigo.size(), 8); i += 2) {
    std::string um = TextoDoCodigo(banco341::Rejeicoes341, codigo.substr(i, 2));
    if (!um.empty()) texto = um;
  }
  return texto;
}

TTipoOcorrencia Ocorrencia341(int codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
      return toRetornoRegistroRecusado;
    case 6:
    case 8:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 11:
      return toRetornoTituloEmSer;
    case 12:
      return toRetornoAbatimentoConcedido;
    case 13:
      return toRetornoAbatimentoCancelado;
    case 14:
      return toRetornoVencimentoAlterado;
    case 16:
    case 17:
      return toRetornoComandoRecusado;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 26:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 36:
    case 37:
    case 38:
    case 39:
    case 40:
    case 41:
    case 42:
    case 43:
    case 44:
    case 48:
    case 51:
    case 52:
    case 53:
    case 54:
    case 55:
    case 56:
      return toRetornoDebitoTarifas;
    case 32:
      return toRetornoProtestado;
    case 34:
    case 45:
      return toRetornoDespesasProtesto;
    case 35:
    case 46:
      return toRetornoDespesasSustacaoProtesto;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

namespace banco341 {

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
    case toRemessaProtestar:
      return "09";
    case toRemessaCancelarInstrucaoProtesto:
      return "18";
    case toRemessaDispensarJuros:
      return "47";
    default:
      OcorrenciaInvalida(t);
  }
}

// The kinds and their codes, written and read back alike; other kinds go as "99".
const std::pair<TEspecieDocumento, int> Especies[] = {{edDuplicataMercantil, 1},
                                                      {edDuplicataMercantialIndicacao, 1},
                                                      {edNotaPromissoria, 2},
                                                      {edNotaPromissoriaRural, 2},
                                                      {edNotaSeguro, 3},
                                                      {edMensalidadeEscolar, 4},
                                                      {edRecibo, 5},
                                                      {edContrato, 6},
                                                      {edCosseguros, 7},
                                                      {edDuplicataServico, 8},
                                                      {edDuplicataServicoIndicacao, 8},
                                                      {edLetraCambio, 9},
                                                      {edNotaDebito, 13}};

std::string Especie(TEspecieDocumento especie) {
  for (const auto& [kind, codigo] : Especies)
    if (kind == especie) return Formatar(IntToStr(codigo), 2, false, '0');
  return "99";
}

}  // namespace banco341

TEspecieDocumento EspecieLida341(const std::string& codigo) {
  int32_t numero = 0;
  if (!TryStrToInt(codigo, numero)) return edOutros;
  for (const auto& [kind, c] : banco341::Especies)
    if (c == numero) return kind;
  return edOutros;
}

namespace banco341 {

std::string Header400(const TRLBRemessaRetorno& arquivo, const TBanco& banco) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(banco.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 15, "COBRANCA").Num(27, 4, conta.CodigoAgencia);
  r.Fixo(31, "00").Num(33, 5, conta.NumeroConta).Alfa(38, 1, conta.DigitoConta).Brancos(39, 8);
  r.Alfa(47, 30, c.Nome).Num(77, 3, conta.Banco()->Codigo()).Alfa(80, 15, banco.Nome);
  r.Data(95, 6, arquivo.DataArquivo).Brancos(101, 294).Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(const TRLBTitulo& t, const TBanco& banco, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(banco.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao)).Num(4, 14, c.NumeroCPFCGC);
  r.Num(18, 4, conta.CodigoAgencia).Fixo(22, "00").Num(24, 5, conta.NumeroConta);
  r.Alfa(29, 1, conta.DigitoConta).Brancos(30, 8).Alfa(38, 25, t.SeuNumero);
  r.Num(63, 8, t.NossoNumero).Zeros(71, 13).Num(84, 3, t.Carteira).Brancos(87, 21);
  r.Fixo(108, "I").Fixo(109, Movimento(t)).Alfa(111, 10, t.NumeroDocumento);
  r.Data(121, 6, t.DataVencimento).Valor(127, 13, t.ValorDocumento, "ValorDocumento");
  r.Num(140, 3, conta.Banco()->Codigo()).Zeros(143, 5).Fixo(148, Especie(t.EspecieDocumento));
  r.Fixo(150, t.AceiteDocumento == adSim ? "A" : "N").Data(151, 6, t.DataDocumento);
  r.Fixo(157, "00").Fixo(159, "00").Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros");
  r.Data(174, 6, t.DataDesconto).Valor(180, 13, t.ValorDesconto, "ValorDesconto");
  r.Valor(193, 13, t.ValorIOF, "ValorIOF").Valor(206, 13, t.ValorAbatimento, "ValorAbatimento");
  r.Fixo(219, Inscricao400(s.TipoInscricao)).Num(221, 14, s.NumeroCPFCGC).Alfa(235, 30, s.Nome);
  r.Brancos(265, 10).Alfa(275, 40, Endereco(e)).Alfa(315, 12, e.Bairro);
  r.Campo(327, 8, e.CEP(), true, '0').Alfa(335, 15, e.Cidade);
  r.Campo(350, 2, e.Estado(), false, ' ').Brancos(352, 34).Fixo(386, "000000").Fixo(392, "00");
  r.Brancos(394, 1).Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(const TBanco& banco, TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      banco, arquivo, linhas, [&] { return Header400(arquivo, banco); },
      [&](const TRLBTitulo& titulo, int n) { return Detalhe400(titulo, banco, n); },
      [&](int n) { return Trailer400(banco, n); });
}

// The credit date when the bank leaves it blank: the occurrence date, always in the 2000s.
TDateTime CreditoDaOcorrencia(const TLinhaRetorno& l) {
  if (l.Texto(111, 6) == "000000") return 0;
  return EncodeDate(2000 + l.Inteiro(115, 2), l.Inteiro(113, 2), l.Inteiro(111, 2));
}

void DetalheLido(const TLinhaRetorno& l, TRLBTitulo& t, bool recebido) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(18, 4);
  conta.NumeroConta = c.CodigoCedente = l.Texto(24, 5);
  conta.DigitoConta = c.DigitoCodigoCedente = l.Texto(29, 1);
  t.SeuNumero = l.Texto(38, 25);
  t.NossoNumero = l.Texto(63, 8);
  t.Carteira = l.Texto(108, 1);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrencia341(t.OcorrenciaOriginal);
  t.TipoOcorrencia = Ocorrencia341(l.Inteiro(109, 2));
  t.MotivoRejeicaoComando = l.Texto(378, 8);
  t.DescricaoMotivoRejeicaoComando = VerificaMotivoRejeicao341(t.MotivoRejeicaoComando);
  t.DataOcorrencia = l.Data(111, 6);
  t.ValorDocumento = l.Valor(153, 13);
  t.EspecieDocumento = EspecieLida341(l.Texto(174, 2));
  t.ValorDespesaCobranca = l.Valor(176, 13);
  t.ValorIOF = l.Valor(215, 13);
  t.ValorAbatimento = l.Valor(228, 13);
  t.ValorDesconto = l.Valor(241, 13);
  if (recebido) t.ValorRecebido = l.Valor(254, 13) + t.ValorDespesaCobranca;
  t.ValorMoraJuros = l.Valor(267, 13);
  t.ValorOutrosCreditos = l.Valor(280, 13, true);
  t.DataVencimento = l.Data(147, 6);
  t.DataCredito = Trim(l.Texto(296, 6)).empty() ? CreditoDaOcorrencia(l) : l.Data(296, 6);
  t.Sacado()->Nome = l.Texto(325, 30);
  t.Sacado()->TipoInscricao = tiOutro;
}

int NumeroArquivo400(const TLinhaRetorno& header) { return StrToInt(header.Aparado(109, 5)); }

void LerRetornoCNAB400(const TBanco& banco, TLeitorSegmento detalhe, TRLBRemessaRetorno& arquivo,
                       TStrings& linhas) {
  LerRetorno400(arquivo, linhas, banco, {1, "1", NumeroArquivo400, detalhe});
}

}  // namespace banco341

void RegisterCNAB341() {
  using namespace banco341;
  RegistrarBanco(
      {Banco341, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) { GerarRemessaCNAB400(Banco341, a, l); }, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) {
         LerRetornoCNAB400(
             Banco341, [](const TLinhaRetorno& d, TRLBTitulo& t) { DetalheLido(d, t, true); }, a,
             l);
       },
       &VerificaOcorrencia341, &VerificaMotivoRejeicao341});
  RegistrarBanco(
      {Banco000, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) { GerarRemessaCNAB400(Banco000, a, l); }, nullptr,
       [](TRLBRemessaRetorno& a, TStrings& l) {
         LerRetornoCNAB400(
             Banco000, [](const TLinhaRetorno& d, TRLBTitulo& t) { DetalheLido(d, t, false); }, a,
             l);
       },
       &VerificaOcorrencia341, &VerificaMotivoRejeicao341});
}

}  // namespace cnab
