// What the CNAB 240 files of banks 001 and 104 share: the codes of orders, kinds and slip
// issue, segments P (from the due date on) and Q, the two trailers, and the T/U read loop.
// Each bank keeps its headers and the parts of P that differ.
#include <functional>

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace cnab {

const char* Inscricao240(TTipoInscricao tipo, const char* outro) {
  return tipo == tiPessoaFisica ? "1" : tipo == tiPessoaJuridica ? "2" : outro;
}

const char* Movimento240(const TRLBTitulo& t) {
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
    case toRemessaConcederDesconto:
      return "07";
    case toRemessaCancelarDesconto:
      return "08";
    case toRemessaProtestar:
      return "09";
    case toRemessaCancelarInstrucaoProtesto:
      return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado:
      return "31";
    default:
      OcorrenciaInvalida(t);
  }
}

const char* Emissao240(const TRLBTitulo& t) {
  switch (t.EmissaoBoleto) {
    case ebBancoEmite:
      return "11";
    case ebClienteEmite:
      return "22";
    case ebBancoReemite:
      return "41";
    case ebBancoNaoReemite:
      return "52";
  }
  throw Exception(Format(cnabtext::EmissaoInvalida, {t.NossoNumero, t.SeuNumero}));
}

const char* Especie240(TEspecieDocumento especie) {
  switch (especie) {
    case edCheque:
      return "01";
    case edDuplicataMercantil:
      return "02";
    case edDuplicataMercantialIndicacao:
      return "03";
    case edDuplicataServico:
      return "04";
    case edDuplicataServicoIndicacao:
      return "05";
    case edDuplicataRural:
      return "06";
    case edLetraCambio:
      return "07";
    case edNotaCreditoComercial:
      return "08";
    case edNotaCreditoExportacao:
      return "09";
    case edNotaCreditoIndustrial:
      return "10";
    case edNotaCreditoRural:
      return "11";
    case edNotaPromissoria:
      return "12";
    case edNotaPromissoriaRural:
      return "13";
    case edTriplicataMercantil:
      return "14";
    case edTriplicataServico:
      return "15";
    case edNotaSeguro:
      return "16";
    case edRecibo:
      return "17";
    case edFatura:
      return "18";
    case edNotaDebito:
      return "19";
    case edMensalidadeEscolar:
      return "21";
    case edParcelaConsorcio:
      return "22";
    default:
      return "99";
  }
}

void SegmentoPDoVencimento(TRegistro& r, const TRLBTitulo& t, const char* especie,
                           const char* semJuros) {
  bool juros = t.ValorMoraJuros > Currency();
  bool desconto = t.ValorDesconto > Currency();
  r.Data(78, 8, t.DataVencimento).Valor(86, 15, t.ValorDocumento, "ValorDocumento");
  r.Zeros(101, 5).Brancos(106, 1).Fixo(107, especie);
  r.Fixo(109, t.AceiteDocumento == adSim ? "A" : "N").Data(110, 8, t.DataDocumento);
  r.Fixo(118, juros ? "1" : semJuros);
  if (juros)
    r.Data(119, 8, t.DataMoraJuros).Valor(127, 15, t.ValorMoraJuros, "ValorMoraJuros");
  else
    r.Zeros(119, 8).Zeros(127, 15);
  r.Fixo(142, desconto ? "1" : "0");
  if (desconto)
    r.Data(143, 8, t.DataDesconto).Valor(151, 15, t.ValorDesconto, "ValorDesconto");
  else
    r.Zeros(143, 8).Zeros(151, 15);
  r.Valor(166, 15, t.ValorIOF, "ValorIOF").Valor(181, 15, t.ValorAbatimento, "ValorAbatimento");
  r.Alfa(196, 25, t.SeuNumero);
}

void ProtestoP240(TRegistro& r, const TRLBTitulo& t, const char* semProtesto) {
  if (ProtestoDepoisDoVencimento(t))
    r.Fixo(221, "1").Contador(222, 2, DiasEntre(t.DataVencimento, t.DataProtesto), "DataProtesto");
  else
    r.Fixo(221, semProtesto).Fixo(222, "00");
}

void BaixaP240(TRegistro& r, const TRLBTitulo& t) {
  int dias = DiasEntre(t.DataVencimento, t.DataBaixa);
  if (dias > 0)
    r.Fixo(224, "1").Contador(225, 3, dias, "DataBaixa");
  else
    r.Fixo(224, "2").Fixo(225, "000");
}

void SegmentoQAte169(TRegistro& r, const TBanco& banco, const TRLBTitulo& t, const char* movimento,
                     int registro) {
  const TrlPessoa& s = *t.Sacado();
  const TrlEndereco& e = *s.Endereco();
  r.Fixo(1, banco.Codigo).Fixo(4, "0001").Fixo(8, "3").Contador(9, 5, registro, "registro");
  r.Fixo(14, "Q").Brancos(15, 1).Fixo(16, movimento).Fixo(18, Inscricao240(s.TipoInscricao, "9"));
  r.Num(19, 15, s.NumeroCPFCGC).Alfa(34, 40, s.Nome).Alfa(74, 40, Endereco(e));
  r.Alfa(114, 15, e.Bairro).Campo(129, 8, e.CEP(), true, '0').Alfa(137, 15, e.Cidade);
  r.Campo(152, 2, e.Estado(), false, ' ').Fixo(154, "0").Zeros(155, 15);
}

std::string SegmentoQ240(const TBanco& banco, const TRLBTitulo& t, const char* movimento,
                         int registro) {
  TRegistro r(banco.Codigo, laCNAB240, "segmento Q");
  SegmentoQAte169(r, banco, t, movimento, registro);
  r.Brancos(170, 71);
  return r.Linha();
}

std::string TrailerLote240(const TBanco& banco, int linhas) {
  TRegistro r(banco.Codigo, laCNAB240, "trailer do lote");
  r.Fixo(1, banco.Codigo).Fixo(4, "0001").Fixo(8, "5").Brancos(9, 9);
  r.Contador(18, 6, linhas, "quantidade de registros").Zeros(24, 23).Brancos(47, 23);
  r.Zeros(70, 23).Brancos(93, 148);
  return r.Linha();
}

std::string Trailer240(const TBanco& banco, int linhas) {
  TRegistro r(banco.Codigo, laCNAB240, "trailer");
  r.Fixo(1, banco.Codigo).Fixo(4, "9999").Fixo(8, "9").Brancos(9, 9).Fixo(18, "000001");
  r.Contador(24, 6, linhas, "quantidade de registros").Brancos(30, 211);
  return r.Linha();
}

TTipoOcorrencia Ocorrencia240(int codigo) {
  switch (codigo) {
    case 2:
      return toRetornoRegistroConfirmado;
    case 3:
    case 30:
      return toRetornoRegistroRecusado;
    case 6:
    case 17:
      return toRetornoLiquidado;
    case 9:
      return toRetornoBaixado;
    case 12:
      return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13:
      return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14:
      return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19:
      return toRetornoRecebimentoInstrucaoProtestar;
    case 20:
      return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23:
      return toRetornoEncaminhadoACartorio;
    case 24:
      return toRetornoRetiradoDeCartorio;
    case 25:
      return toRetornoProtestado;
    case 26:
      return toRetornoComandoRecusado;
    case 27:
      return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28:
      return toRetornoDebitoTarifas;
    case 36:
      return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37:
      return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43:
      return toRetornoProtestoOuSustacaoEstornado;
    case 44:
      return toRetornoBaixaOuLiquidacaoEstornada;
    case 45:
      return toRetornoDadosAlterados;
    default:
      return toRetornoOutrasOcorrencias;
  }
}

void ConferirRetorno240(TRLBRemessaRetorno& arquivo, TStrings& linhas, const TBanco& banco,
                        int minimoLinhas) {
  arquivo.Titulos.clear();
  if (linhas.Count() < minimoLinhas) throw Exception(cnabtext::RetornoVazio);
  ConferirTamanhos(arquivo, linhas, 240);
  TLinhaRetorno header(linhas.Get(0));
  if (header.Texto(143, 1) != "2") throw Exception(arquivo.NomeArquivo + cnabtext::NaoRetorno240);
  if (header.Texto(1, 3) != banco.Codigo)
    throw Exception(Format(cnabtext::RetornoOutroBanco, {banco.Codigo, banco.Nome}));
  if (header.Texto(8, 1) != "0") throw Exception(cnabtext::HeaderInvalido240);
  if (linhas.Count() < 2 || TLinhaRetorno(linhas.Get(1)).Texto(9, 3) != "T01")
    throw Exception(cnabtext::LoteInvalido);
}

void LerSegmentosTU(TRLBRemessaRetorno& arquivo, TStrings& linhas, const TrlCedente& cedente,
                    TLeitorSegmento lerT, TLeitorSegmento lerU) {
  // The batch and file trailers close the file; segments other than T and U (a bank may add
  // some) are passed over.
  int fim = linhas.Count() - 2;
  auto segmento = [&](int i) { return TLinhaRetorno(linhas.Get(i)).Texto(14, 1); };
  for (int i = 2; i < fim;) {
    if (segmento(i) != "T" && segmento(i) != "U") {
      ++i;
      continue;
    }
    try {
      LerDetalhe(arquivo, cedente, [&](TRLBTitulo& t) {
        if (segmento(i) == "T") {
          lerT(TLinhaRetorno(linhas.Get(i)), t);
          ++i;
        }
        if (i < fim && segmento(i) == "U") {
          lerU(TLinhaRetorno(linhas.Get(i)), t);
          ++i;
        }
      });
    } catch (...) {
      RelancarNaLinha(i + 1);
    }
  }
}

}  // namespace cnab
