// Bank 237: CNAB 400 both ways, its occurrence texts, and the rejection texts its reader sets.
#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco237 {

const TBanco Banco237 = {"237", "BRADESCO"};

const TTextoCodigo Ocorrencias237[] = {
    {2, "02-Entrada Confirmada"},
    {3, "03-Entrada Rejeitada"},
    {6, "06-Liquida\xE7\xE3o normal"},
    {9, "09-Baixado Automaticamente via Arquivo"},
    {10,
     "10-Baixado conforme instru\xE7\xF5"
     "es da Ag\xEAncia"},
    {11, "11-Em Ser - Arquivo de T\xEDtulos pendentes"},
    {12, "12-Abatimento Concedido"},
    {13, "13-Abatimento Cancelado"},
    {14, "14-Vencimento Alterado"},
    {15, "15-Liquida\xE7\xE3o em Cart\xF3rio"},
    {17, "17-Liquida\xE7\xE3o ap\xF3s baixa ou T\xEDtulo n\xE3o registrado"},
    {18, "18-Acerto de Deposit\xE1ria"},
    {19, "19-Confirma\xE7\xE3o Recebimento Instru\xE7\xE3o de Protesto"},
    {20, "20-Confirma\xE7\xE3o Recebimento Instru\xE7\xE3o Susta\xE7\xE3o de Protesto"},
    {21, "21-Acerto do Controle do Participante"},
    {23, "23-Entrada do t\xEDtulo em cart\xF3rio"},
    {24, "24-Entrada rejeitada por CEP irregular"},
    {27, "27-Baixa Rejeitada"},
    {28,
     "28-D\xE9"
     "bito de tarifas/custas"},
    {30, "30-Altera\xE7\xE3o de Outros Dados Rejeitados"},
    {32, "32-Instru\xE7\xE3o Rejeitada"},
    {33, "33-Confirma\xE7\xE3o Pedido Altera\xE7\xE3o Outros Dados"},
    {34, "34-Retirado de Cart\xF3rio e Manuten\xE7\xE3o Carteira"},
    {35,
     "35-Desagendamento do d\xE9"
     "bito autom\xE1tico"},
    {68,
     "68-Acerto dos dados do rateio de Cr\xE9"
     "dito"},
    {69, "69-Cancelamento dos dados do rateio"},
};

const TTextoCodigo Rejeicoes237[] = {
    {4, "04-Tarifa de protesto"},
    {8, "08-Tarifa de protesto"},
    {14, "14-T\xEDtulo protestado"},
    {15, "15-T\xEDtulo pago com cheque"},
    {16, "16-T\xEDtulo baixado pelo Banco por decurso Prazo"},
    {17, "17-Data de vencimento anterior a data de emiss\xE3o"},
    {20, "20-T\xEDtulo baixado e transferido para desconto"},
    {21,
     "21-Esp\xE9"
     "cie do T\xEDtulo inv\xE1lido"},
    {24, "24-Data da emiss\xE3o inv\xE1lida"},
    {38, "38-Prazo para protesto inv\xE1lido"},
    {39, "39-Pedido para protesto n\xE3o permitido para t\xEDtulo"},
    {43, "43-Prazo para baixa e devolu\xE7\xE3o inv\xE1lido"},
    {45, "45-Nome do Sacado inv\xE1lido"},
    {46, "46-Tipo/num. de inscri\xE7\xE3o do Sacado inv\xE1lidos"},
    {47, "47-Endere\xE7o do Sacado n\xE3o informado"},
    {48, "48-CEP irregular"},
    {50, "50-CEP referente a Banco correspondente"},
    {53, "53-N\xBA de inscri\xE7\xE3o do Sacador/avalista inv\xE1lidos (CPF/CNPJ)"},
    {54, "54-Sacador/avalista n\xE3o informado"},
    {63, "63-Titulo j\xE1 cadastrado"},
    {67,
     "67-D\xE9"
     "bito autom\xE1tico agendado"},
    {68,
     "68-D\xE9"
     "bito n\xE3o agendado - erro nos dados de remessa"},
    {69,
     "69-D\xE9"
     "bito n\xE3o agendado - Sacado n\xE3o consta no cadastro de autorizante"},
    {70,
     "70-D\xE9"
     "bito n\xE3o agendado - Cedente n\xE3o autorizado pelo Sacado"},
    {71,
     "71-D\xE9"
     "bito n\xE3o agendado - Cedente n\xE3o participa da modalidade de d\xE9"
     "bito autom\xE1tico"},
    {72,
     "72-D\xE9"
     "bito n\xE3o agendado - C\xF3"
     "digo de moeda diferente de R$"},
    {73,
     "73-D\xE9"
     "bito n\xE3o agendado - Data de vencimento inv\xE1lida"},
    {75,
     "75-D\xE9"
     "bito n\xE3o agendado - Tipo do n\xFAmero de inscri\xE7\xE3o do sacado debitado inv\xE1lido"},
    {86, "86-Seu n\xFAmero do documento inv\xE1lido"},
};

std::string VerificaOcorrencia(std::string_view codigo) {
  return TextoDoCodigo(Ocorrencias237, codigo);
}

// Orders without a code of their own are refused: writing them as "01" would ask the bank to
// register the title again.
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
      return "19";
    case toRemessaOutrasOcorrencias:
      return "31";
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
    case edLetraCambio:
      return "10";
    case edNotaDebito:
      return "11";
    case edDuplicataServico:
      return "12";
    default:
      return "99";
  }
}

// The parts of the address that are there, one blank between them: an empty number or
// complement must not push the state out of the field.
std::string EnderecoCompleto(const TrlEndereco& e) {
  std::string texto;
  for (const std::string& parte : {e.Rua, e.Numero, e.Complemento, e.Bairro, e.Cidade, e.Estado()})
    if (!Trim(parte).empty()) texto += (texto.empty() ? "" : " ") + Trim(parte);
  return texto;
}

std::string Header400(const TRLBRemessaRetorno& arquivo) {
  const TrlCedente& c = *PrimeiroTitulo(arquivo).Cedente();
  TRegistro r(Banco237.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 15, "COBRANCA").Num(27, 20, c.CodigoCedente);
  r.Alfa(47, 30, c.Nome).Num(77, 3, c.ContaBancaria()->Banco()->Codigo());
  r.Alfa(80, 15, Banco237.Nome).Data(95, 6, arquivo.DataArquivo).Brancos(101, 8);
  r.Fixo(109, "MX").Num(111, 7, IntToStr(arquivo.NumeroArquivo)).Brancos(118, 277);
  r.Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(TRLBTitulo& t, int n) {
  const TRLContaBancaria& conta = *t.Cedente()->ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(Banco237.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Zeros(2, 19).Fixo(21, "0").Num(22, 3, t.Carteira);
  r.Num(25, 5, conta.CodigoAgencia).Num(30, 7, conta.NumeroConta).Alfa(37, 1, conta.DigitoConta);
  r.Alfa(38, 25, t.SeuNumero).Fixo(63, "000").Fixo(66, "00000").Num(71, 11, t.NossoNumero);
  r.Num(82, 1, t.GetDigitoNossoNumero()).Zeros(83, 10).Fixo(93, "2N").Brancos(95, 11);
  r.Fixo(106, "0").Brancos(107, 2).Fixo(109, Movimento(t)).Alfa(111, 10, t.NumeroDocumento);
  r.Data(121, 6, t.DataVencimento).Valor(127, 13, t.ValorDocumento, "ValorDocumento");
  r.Zeros(140, 8).Fixo(148, Especie(t.EspecieDocumento)).Fixo(150, "N");
  r.Data(151, 6, t.DataDocumento);
  if (ProtestoDepoisDoVencimento(t))
    r.Fixo(157, "06").Contador(159, 2, DiasEntre(t.DataVencimento, t.DataProtesto), "DataProtesto");
  else
    r.Fixo(157, t.TipoOcorrencia == toRemessaOutrasOcorrencias ? "9999" : "0000");
  r.Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros").Zeros(174, 6).Zeros(180, 39);
  r.Fixo(219, Inscricao400(s.TipoInscricao)).Num(221, 14, s.NumeroCPFCGC).Alfa(235, 40, s.Nome);
  r.Alfa(275, 40, EnderecoCompleto(e)).Brancos(315, 12).Campo(327, 8, e.CEP(), true, '0');
  r.Alfa(335, 60, t.Instrucoes()->Text()).Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      Banco237, arquivo, linhas, [&] { return Header400(arquivo); }, Detalhe400,
      [](int n) { return Trailer400(Banco237, n); });
}

TTipoOcorrencia Ocorrencia400(int codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
    case 24:
    case 99:
      return toRetornoRegistroRecusado;
    case 6:
    case 16:
      return toRetornoLiquidado;
    case 9:
    case 10:
      return toRetornoBaixado;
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
    case 17:
      return toRetornoLiquidadoSemRegistro;
    case 18:
      return toRetornoAcertoDepositaria;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 21:
      return toRetornoDadosAlterados;
    case 22:
    case 33:
      return toRetornoRecebimentoInstrucaoAlterarDados;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 27:
    case 30:
    case 32:
      return toRetornoComandoRecusado;
    case 28:
      return toRetornoDebitoTarifas;
    case 34:
      return toRetornoRetiradoDeCartorio;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

// "00" and two blanks mean no rejection; another code without a text of its own is named as
// another reason.
void RejeicaoLida(const TLinhaRetorno& l, TRLBTitulo& t) {
  std::string codigo = l.Texto(319, 2);
  if (codigo == "00" || codigo == "  ") {
    t.DescricaoMotivoRejeicaoComando.clear();
    return;
  }
  t.MotivoRejeicaoComando = codigo;
  int numero = StrToInt(codigo);
  if (numero == 0) {
    t.DescricaoMotivoRejeicaoComando = "00-Ocorrencia aceita";
    return;
  }
  std::string texto = TextoDoCodigo(Rejeicoes237, codigo);
  t.DescricaoMotivoRejeicaoComando = texto.empty() ? codigo + "-Outros motivos" : texto;
}

void DetalheLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  t.Carteira = l.Texto(22, 3);
  conta.CodigoAgencia = l.Texto(25, 5);
  conta.NumeroConta = l.Texto(30, 7);
  conta.DigitoConta = l.Texto(37, 1);
  t.SeuNumero = l.Texto(38, 25);
  t.NossoNumero = l.Texto(71, 11);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrencia(t.OcorrenciaOriginal);
  t.TipoOcorrencia = Ocorrencia400(l.Inteiro(109, 2));
  RejeicaoLida(l, t);
  t.DataOcorrencia = l.Data(111, 6);
  t.NumeroDocumento = l.Texto(117, 10);
  // The bank writes zeros for a title without a due date; the model's zero date says the same.
  t.DataVencimento = l.Data(147, 6);
  t.ValorDocumento = l.Valor(153, 13);
  t.ValorDespesaCobranca = l.Valor(176, 13);
  t.ValorOutrasDespesas = l.Valor(189, 13);
  t.ValorIOF = l.Valor(215, 13);
  t.ValorAbatimento = l.Valor(228, 13);
  t.ValorDesconto = l.Valor(241, 13);
  t.ValorRecebido = l.Valor(254, 13, true);
  t.ValorMoraJuros = l.Valor(267, 13);
  t.ValorOutrosCreditos = l.Valor(280, 13, true);
  t.DataCredito = l.Data(296, 6);
}

int NumeroArquivo400(const TLinhaRetorno& header) { return StrToInt(header.Aparado(109, 5)); }

void LerRetornoCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  LerRetorno400(arquivo, linhas, Banco237, {1, "1", NumeroArquivo400, DetalheLido});
}

}  // namespace banco237

void RegisterCNAB237() {
  using namespace banco237;
  RegistrarBanco({Banco237, nullptr, &GerarRemessaCNAB400, nullptr, &LerRetornoCNAB400,
                  &VerificaOcorrencia, nullptr,
                  "A gera\xE7\xE3o de arquivo de remessa para o %s n\xE3o est\xE1 est\xE1 "
                  "dispon\xEDvel para o layout laCNAB240",
                  "Layout de arquivo inv\xE1lido. Diferente de laCNAB400",
                  "A leitura de arquivo de retorno para o %s n\xE3o est\xE1 est\xE1 "
                  "dispon\xEDvel para o layout laCNAB240"});
}

}  // namespace cnab
