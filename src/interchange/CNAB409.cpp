// Bank 409: its CNAB 400 remittance, with the instruction lines right-aligned in one field, and
// its return with its own occurrence and rejection texts and the occurrence table of bank 756.
#include "interchange/CNAB.h"
#include "platform/rtl/SysStrings.h"

namespace cnab {
namespace banco409 {

const TBanco Banco409 = {"409", "UNIBANCO"};

const TTextoCodigo Ocorrencias409[] = {
    {2, "02-ENTRADA CONFIRMADA"},
    {3, "03-ENTRADA REJEITADA"},
    {6, "06-LIQUIDA\xC7\xC3O NORMAL"},
    {7, "07-LIQUIDA\xC7\xC3O POR CONTA"},
    {8, "08-LIQUIDA\xC7\xC3O POR SALDO"},
    {9, "09-BAIXADO AUTOMATICAMENTE"},
    {10, "10-BAIXADO CONFORME INSTRU\xC7\xC3O"},
    {12, "12-ABATIMENTO CONCEDIDO"},
    {14, "14-VENCIMENTO ALTERADO"},
    {16, "16-SEU NUMERO ALTERADO"},
    {18, "18-DESPESA DE PROTESTO EFETIVADO"},
    {19, "19-DESPESA DE SUSTA\xC7\xC3O DE T\xCDTULO"},
    {20, "20-DESPESA COM ENTRADA EM CART\xD3RIO"},
    {21, "21-SOLICITA\xC7\xC3O DE SUSTA\xC7\xC3O CONFIRMADA"},
    {22, "22-ENTRADA POR TRANSFER\xCANCIA"},
    {23, "23-EMISS\xC7O DE CARTA DE PROTESTO"},
    {30, "30-BAIXA POR TRANSFER\xC9NCIA"},
    {31, "31-SUSTA\xC7\xC3O EFETIVADA"},
    {33, "33-PEDIDO DE PROTESTO CONFIRMADO"},
    {34,
     "34-IN\xCD"
     "CIO DO PROCESSO DE PROTESTO"},
    {35, "35-TARIFA DE SUSTA\xC7\xC3O DE PROTESTO"},
    {36, "36-TARIFA DE PROTESTO"},
    {37, "37-TARIFA DE PERMAN\xCANCIA EM CARTEIRA"},
    {38, "38-TARIFA DE REAPRESENTA\xC7\xC3O"},
    {39,
     "39-TARIFA DE GARANTIA DE CR\xC9"
     "DITO"},
    {41, "41-ENTRADA EM CART\xD3RIO CONFIRMADA"},
    {45,
     "45-D\xC9"
     "BITO DE TARIFA ACUMULADA"},
    {77, "77-INSTRU\xC7\xC3O REJEITADA"},
    {86, "86-PAGAMENTO INFORMATIVO"},
    {87, "87-PAGAMENTO PARCIAL INFORMATIVO"},
    {88, "88-PAGAMENTO AP\xD3S BAIXA INFORMATIVO"},
    {89, "89-T\xCDTULO PAGO EM CART\xD3RIO INFORMATIVO"},
    {98, "98-PAGAMENTO AP\xD3S BAIXA"},
    {99, "99-PAGAMENTO EM CART\xD3RIO"},
};

const TTextoCodigo Rejeicoes409[] = {
    {5,
     "05-Tipo de transa\xE7\xE3o / c\xF3"
     "digo do movimento inv\xE1lido"},
    {7, "07-Ag\xEAncia / conta e d\xEDgito inv\xE1lido"},
    {8, "08-Nosso n\xFAmero inv\xE1lido"},
    {9, "09-Nosso n\xFAmero duplicado"},
    {10, "10-Carteira inv\xE1lida"},
    {11, "11-Forma de cadastramento do t\xEDtulo inv\xE1lida (Cliente n\xE3o \xE9 troca de fitas)"},
    {12, "12-Tipo de documento inv\xE1lido"},
    {13, "13-Identifica\xE7\xE3o de emiss\xE3o de bloqueto inv\xE1lido"},
    {15,
     "15-Caracter\xEDsticas cobran\xE7"
     "a incompat\xEDvel"},
    {16, "16-Data de vencimento inv\xE1lida"},
    {18, "18-Vencimento fora do prazo de opera\xE7\xE3o"},
};

std::string VerificaOcorrencia(std::string_view codigo) {
  return TextoDoCodigo(Ocorrencias409, codigo);
}

std::string VerificaMotivoRejeicao(std::string_view codigo) {
  return TextoDoCodigo(Rejeicoes409, codigo);
}

// Orders without a code of their own are refused: a blank code would be read as another order.
const char* Movimento(const TRLBTitulo& t) {
  switch (t.TipoOcorrencia) {
    case toRemessaRegistrar:
      return "01";
    case toRemessaBaixar:
      return "02";
    case toRemessaConcederAbatimento:
      return "04";
    case toRemessaAlterarVencimento:
      return "06";
    case toRemessaProtestar:
      return "09";
    default:
      OcorrenciaInvalida(t);
  }
}

// Kinds without a code of their own go as the bank's "other kinds".
const char* Especie(TEspecieDocumento especie) {
  switch (especie) {
    case edDuplicataMercantil:
      return "01";
    case edNotaPromissoria:
      return "02";
    case edRecibo:
      return "05";
    case edLetraCambio:
      return "10";
    case edDuplicataServico:
      return "11";
    default:
      return "99";
  }
}

std::string Header400(const TRLBRemessaRetorno& arquivo) {
  const TRLBTitulo& t = PrimeiroTitulo(arquivo);
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  TRegistro r(Banco409.Codigo, laCNAB400, "header");
  r.Fixo(1, "01REMESSA01").Alfa(12, 8, "COBRANCA").Brancos(20, 7).Num(27, 3, conta.CodigoAgencia);
  r.Num(30, 1, conta.DigitoAgencia).Num(31, 6, conta.NumeroConta).Alfa(37, 1, conta.DigitoConta);
  r.Zeros(38, 9).Alfa(47, 30, c.Nome).Num(77, 3, conta.Banco()->Codigo());
  r.Alfa(80, 8, "UNIBANCO").Brancos(88, 7).Data(95, 6, t.DataProcessamento).Fixo(101, "01600");
  r.Fixo(106, "BPI").Zeros(109, 286).Fixo(395, "000001");
  return r.Linha();
}

std::string Detalhe400(const TRLBTitulo& t, int n) {
  const TrlCedente& c = *t.Cedente();
  const TRLContaBancaria& conta = *c.ContaBancaria();
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  TRegistro r(Banco409.Codigo, laCNAB400, "detalhe");
  r.Fixo(1, "1").Fixo(2, Inscricao400(c.TipoInscricao)).Num(4, 14, c.NumeroCPFCGC);
  r.Num(18, 3, conta.CodigoAgencia).Num(21, 1, conta.DigitoAgencia);
  r.Campo(22, 6, conta.NumeroConta, true, '0').Alfa(28, 1, conta.DigitoConta).Zeros(29, 9);
  r.Alfa(38, 25, t.SeuNumero).Campo(63, 11, t.NossoNumero, true, '0');
  // The instruction lines as one text; a longer one keeps its end.
  r.Campo(74, 30, t.Instrucoes()->Text(), false, ' ').Fixo(104, "R$14").Alfa(108, 1, t.Carteira);
  r.Fixo(109, Movimento(t)).Alfa(111, 10, t.NumeroDocumento).Data(121, 6, t.DataVencimento);
  r.Valor(127, 13, t.ValorDocumento, "ValorDocumento").Num(140, 3, conta.Banco()->Codigo());
  r.Fixo(143, "0").Fixo(144, "0000").Fixo(148, Especie(t.EspecieDocumento));
  r.Fixo(150, t.AceiteDocumento == adSim ? "A" : "N").Data(151, 6, t.DataDocumento);
  r.Fixo(157, "01").Fixo(159, "00").Valor(161, 13, t.ValorMoraJuros, "ValorMoraJuros");
  r.Data(174, 6, t.DataDesconto).Valor(180, 13, t.ValorDesconto, "ValorDesconto");
  r.Valor(193, 13, t.ValorIOF, "ValorIOF").Valor(206, 13, t.ValorAbatimento, "ValorAbatimento");
  r.Fixo(219, Inscricao400(s.TipoInscricao)).Num(221, 14, s.NumeroCPFCGC).Alfa(235, 30, s.Nome);
  r.Zeros(265, 10).Alfa(275, 40, Endereco(e)).Alfa(315, 12, e.Bairro);
  r.Campo(327, 8, e.CEP(), true, '0').Alfa(335, 15, e.Cidade);
  r.Campo(350, 2, e.Estado(), false, ' ').Brancos(352, 30).Zeros(382, 10).Fixo(392, "00");
  r.Fixo(394, "0").Contador(395, 6, n + 2, "registro");
  return r.Linha();
}

// The file number keeps its last three digits, as the bank numbers its files.
std::string Trailer400(const TRLBRemessaRetorno& arquivo, int titulos) {
  TRegistro r(Banco409.Codigo, laCNAB400, "trailer");
  r.Fixo(1, "9").Zeros(2, 390).Num(392, 3, IntToStr(arquivo.NumeroArquivo));
  r.Contador(395, 6, titulos + 2, "registro");
  return r.Linha();
}

void GerarRemessaCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  GerarRemessa400(
      Banco409, arquivo, linhas, [&] { return Header400(arquivo); }, Detalhe400,
      [&](int n) { return Trailer400(arquivo, n); });
}

void DetalheLido(const TLinhaRetorno& l, TRLBTitulo& t) {
  TrlCedente& c = *t.Cedente();
  TRLContaBancaria& conta = *c.ContaBancaria();
  c.TipoInscricao = InscricaoLida(l.Texto(2, 2));
  c.NumeroCPFCGC = l.Texto(4, 14);
  conta.CodigoAgencia = l.Texto(18, 4);
  conta.NumeroConta = l.Texto(22, 6);
  conta.DigitoConta = l.Texto(28, 1);
  t.SeuNumero = l.Texto(38, 25);
  t.NossoNumero = l.Texto(63, 10);
  t.Carteira = l.Texto(108, 1);
  t.OcorrenciaOriginal = l.Texto(109, 2);
  t.DescricaoOcorrenciaOriginal = VerificaOcorrencia(t.OcorrenciaOriginal);
  t.TipoOcorrencia = Ocorrencia756(l.Inteiro(109, 2));
  t.MotivoRejeicaoComando = l.Texto(380, 2);
  t.DescricaoMotivoRejeicaoComando = VerificaMotivoRejeicao(t.MotivoRejeicaoComando);
  t.DataOcorrencia = t.DataCredito = l.Data(111, 6);
  t.NumeroDocumento = l.Texto(117, 10);
  t.ValorDocumento = l.Valor(153, 13);
  t.ValorDespesaCobranca = l.Valor(176, 13);
  t.ValorAbatimento = l.Valor(228, 13);
  t.ValorDesconto = l.Valor(241, 13);
  t.ValorMoraJuros = l.Valor(267, 13);
  t.Sacado()->Nome = l.Texto(347, 30);
}

int NumeroArquivo400(const TLinhaRetorno& header) { return StrToInt(header.Aparado(392, 3)); }

void LerRetornoCNAB400(TRLBRemessaRetorno& arquivo, TStrings& linhas) {
  LerRetorno400(arquivo, linhas, Banco409, {1, "1", NumeroArquivo400, DetalheLido});
}

}  // namespace banco409

void RegisterCNAB409() {
  using namespace banco409;
  RegistrarBanco({Banco409, nullptr, &GerarRemessaCNAB400, nullptr, &LerRetornoCNAB400,
                  &VerificaOcorrencia, &VerificaMotivoRejeicao});
}

}  // namespace cnab
