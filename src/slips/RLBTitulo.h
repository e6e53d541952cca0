// The slip engine's model and payment code: the title (TRLBTitulo) with its payee, payer and
// account, the check digits and field formatting every bank rule uses, the calls into the
// bank's rules (RLBancos.h), the 44-digit barcode with its typed line, bar pattern and bar
// picture, and the title's outputs (preview, print, PDF). The slip layout they fill lives in
// BoletoLayout.h.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/Currency.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/LibraryStart.h"
#include "platform/rtti/ClassInfo.h"
#include "platform/rtti/Enumerations.h"

class TBitmap;
class TLayoutBoleto;
class TRLBTitulo;

// The slip engine's own texts, in Windows-1252 ("\363" is the \xF3 that a hex digit follows).
// "%s" is the 3-character bank code unless stated otherwise.
namespace slipstext {
inline constexpr const char* BancoIndisponivel = "O banco %s n\xE3o est\xE1 dispon\xEDvel";
inline constexpr const char* NomeBancoIndisponivel =
    "O nome do banco %s n\xE3o est\xE1 dispon\xEDvel";
inline constexpr const char* BoletosIndisponiveis =
    "Os boletos para o banco %s n\xE3o est\xE3o dispon\xEDveis";
inline constexpr const char* DigitoNossoNumeroIndisponivel =
    "O c\xE1lculo do d\xEDgito do nosso n\xFAmero para o banco %s n\xE3o est\xE1 dispon\xEDvel";
inline constexpr const char* CodigoBarraIndisponivel =
    "A gera\xE7\xE3o de c\363digo de barras para t\xEDtulos do banco %s n\xE3o est\xE1 "
    "dispon\xEDvel";
// A field of the barcode (its name, then the value) that is not a whole number of digits,
// and (name, width, value) a value longer than its field.
inline constexpr const char* CampoInvalido = "%s inv\xE1lido para o c\363digo de barras: \"%s\"";
inline constexpr const char* CampoLongo =
    "%s n\xE3o cabe no c\363digo de barras (m\xE1ximo %d): \"%s\"";
// The bank's free field (bank code, then the field) that is not 25 digits.
inline constexpr const char* CampoLivreInvalido =
    "O campo livre do c\363digo de barras do banco %s n\xE3o tem 25 d\xEDgitos: \"%s\"";
// A payment code (the code itself) that is not 44 digits.
inline constexpr const char* CodigoBarraInvalido =
    "O c\363digo de barras \"%s\" n\xE3o tem 44 d\xEDgitos";
// Bank code, then the portfolio that needs the agreement code.
inline constexpr const char* ConvenioVazio =
    "O conv\xEAnio do cedente est\xE1 vazio: o banco %s precisa dele na carteira %s";
}  // namespace slipstext

PUBLISHED_ENUM(TTipoInscricao, tiPessoaFisica, tiPessoaJuridica, tiOutro);
PUBLISHED_ENUM(TAceiteDocumento, adSim, adNao);
PUBLISHED_ENUM(TEmissaoBoleto, ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite);
// Layout of the bank's own number (bank 001): the number with 11 or 17 digits, the engine's
// text left alone (lnN16), or an agreement code of 7, 4 or 6 digits before 10, 7 or 5 digits.
PUBLISHED_ENUM(TLayoutNN, lnN11, lnN16, lnN17, lnC7_N10, lnC4_N7, lnC6_N5);
PUBLISHED_ENUM(TEspecieDocumento, edAluguel, edApoliceSeguro, edCheque, edContrato,
               edContribuicaoConfederativa, edCosseguros, edDividaAtivaEstado,
               edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
               edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico,
               edDuplicataServicoIndicacao, edFatura, edLetraCambio, edMensalidadeEscolar,
               edNotaCreditoComercial, edNotaCreditoExportacao, edNotaCreditoIndustrial,
               edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural,
               edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo, edTriplicataMercantil,
               edTriplicataServico, edWarrant);
// Interchange commands (toRemessa...) first, then return occurrences (toRetorno...).
PUBLISHED_ENUM(TTipoOcorrencia, toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta,
               toRemessaConcederAbatimento, toRemessaCancelarAbatimento, toRemessaConcederDesconto,
               toRemessaCancelarDesconto, toRemessaAlterarVencimento, toRemessaProtestar,
               toRemessaCancelarInstrucaoProtesto, toRemessaDispensarJuros,
               toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
               toRemessaOutrasOcorrencias, toRetornoRegistroConfirmado, toRetornoRegistroRecusado,
               toRetornoComandoRecusado, toRetornoLiquidado, toRetornoLiquidadoEmCartorio,
               toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
               toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada,
               toRetornoBaixado, toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento,
               toRetornoBaixaPorProtesto, toRetornoRecebimentoInstrucaoBaixar,
               toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
               toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
               toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
               toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
               toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
               toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
               toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
               toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa,
               toRetornoRecebimentoInstrucaoProtestar, toRetornoProtestado,
               toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
               toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
               toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
               toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
               toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio,
               toRetornoRecebimentoInstrucaoDispensarJuros, toRetornoJurosDispensados,
               toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
               toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto,
               toRetornoDespesasSustacaoProtesto, toRetornoDebitoCustasAntecipadas,
               toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
               toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas,
               toRetornoAcertoDepositaria, toRetornoOutrasOcorrencias);

// ---- check digits and field formatting ----------------------------------------------------

// Modulo-10 check digit: digits weighted 2, 1, 2, ... from the right, the digits of the
// products summed. One digit as text; "0" for an empty text. A non-digit raises EConvertError
// "'%s' is not a valid integer value" naming it.
std::string Modulo10(std::string_view digitos);
// Modulo-11 check digit: digits weighted 2, 3, ..., base from the right, repeating. With raw
// the remainder of the sum (0 to 10) as text; otherwise 11 - remainder, or "0" for a
// remainder of 0 or 1. Non-digits raise as Modulo10 does; a base below 2 weighs everything 2.
std::string Modulo11(std::string_view digitos, int base, bool raw = false);
// Bank 001's modulo-11 digit: 11 - remainder, "X" where that exceeds 9; with raw the remainder
// of Modulo11 itself.
std::string Modulo11A(std::string_view digitos, int base, bool raw);
// The text upper-cased (ANSI), trimmed, with accented capitals made plain and every character
// outside digits, ASCII letters, the blank and 31 marks made a blank, then cut or padded to
// exactly width characters: left-aligned keeps the first characters, right-aligned the last.
// A fill that is not a digit or an ASCII letter pads with blanks. Never fails.
std::string Formatar(std::string_view texto, int largura, bool alinharEsquerda, char preenchimento);
// The value laid into an edit mask such as "!000\.000\.000\-00;0; ": "0" (and the other
// input characters 9 # L l A a C c) take the value's characters in order, "\" makes the next
// character a literal, any other character is a literal, a leading "!" right-aligns the
// value, the section ";0" says the value holds no literals and the last section names the
// character shown for missing positions (blank by default).
std::string FormatarMascara(std::string_view mascara, std::string_view valor);
// The due-date factor as decimal text: whole days since 1997-10-07, restarted at 1000 from
// 2025-02-22 (days of 10000 and more count ((days - 1000) mod 9000) + 1000). No due date
// (0) gives "0"; dates before 1997-10-07 give 0 or a negative number.
std::string FatorVencimento(TDateTime vencimento);

// ---- model ---------------------------------------------------------------------------------

// A postal address. Estado keeps at most 2 characters and CEP at most 8.
class TrlEndereco : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  std::string Rua, Numero, Complemento, Bairro, Cidade;
  std::string EMail;
  const std::string& Estado() const { return FEstado; }
  void SetEstado(const std::string& value) { FEstado = value.substr(0, 2); }
  const std::string& CEP() const { return FCEP; }
  void SetCEP(const std::string& value) { FCEP = value.substr(0, 8); }

  // Copies all eight values from origem.
  void Copiar(const TrlEndereco& origem);

private:
  std::string FEstado, FCEP;
};

// The bank of an account: its 3-digit code and what the bank's rules say about it.
class TRLBanco : public TPersistent {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  const std::string& Codigo() const { return FCodigo; }
  // Stores the text formatted to 3 characters, right-aligned, filled with "0" ("1" gives
  // "001", "12345" gives "345"); a result of "000" clears the code.
  void SetCodigo(const std::string& value);
  // The bank's check digit: empty for no code, "X" for 748, else Modulo11 of the code, base 9.
  std::string Digito() const;
  // The bank's display name from its rules; also sets ImagemBanco. Raises "O banco %s não
  // está disponível" for a bank without rules.
  std::string Nome() const;
  // Index of the bank's logo in the slip layout's image list, as the last Nome left it.
  uint8_t ImagemBanco() const { return FImagemBanco; }

  // Copies the code from origem.
  void Copiar(const TRLBanco& origem) { SetCodigo(origem.Codigo()); }

private:
  std::string FCodigo;
  mutable uint8_t FImagemBanco = 0;
};

// A bank account; owns its bank.
class TRLContaBancaria : public TPersistent {
public:
  TRLContaBancaria();
  ~TRLContaBancaria() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TRLBanco* Banco() const { return FBanco.get(); }
  // Copies value into the owned bank (assigning a sub-object copies it).
  void SetBanco(TRLBanco* value);
  std::string CodigoAgencia, DigitoAgencia, NumeroConta, DigitoConta;
  std::string Convenio;  // agreement code with the bank
  std::string NomeCliente;

  // Copies the bank and the six texts from origem.
  void Copiar(const TRLContaBancaria& origem);

private:
  std::unique_ptr<TRLBanco> FBanco;
};

// A party of the slip; owns its address and account.
class TrlPessoa : public TPersistent {
public:
  TrlPessoa();
  ~TrlPessoa() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  TTipoInscricao TipoInscricao = tiPessoaFisica;
  std::string NumeroCPFCGC;  // taxpayer number, digits
  std::string Nome, SacadorAvalista;
  TrlEndereco* Endereco() const { return FEndereco.get(); }
  void SetEndereco(TrlEndereco* value);
  TRLContaBancaria* ContaBancaria() const { return FContaBancaria.get(); }
  void SetContaBancaria(TRLContaBancaria* value);

  // Copies everything but SacadorAvalista from origem.
  void Copiar(const TrlPessoa& origem);

private:
  std::unique_ptr<TrlEndereco> FEndereco;
  std::unique_ptr<TRLContaBancaria> FContaBancaria;
};

// The payee: a party with its code at the bank.
class TrlCedente : public TrlPessoa {
public:
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  std::string CodigoCedente, DigitoCodigoCedente;

  // As TrlPessoa::Copiar, then the code and its digit.
  void Copiar(const TrlCedente& origem);
};

class TRLCobCodBar;

// One bank payment slip. Owns its payee, payer and instruction list; ImagemEmpresa is a
// reference to a picture component of the layout, cleared when that component goes away.
class TRLBTitulo : public TComponent {
public:
  explicit TRLBTitulo(TComponent* owner);
  ~TRLBTitulo() override;
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  bool PrintDialog = true;
  TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
  std::string OcorrenciaOriginal, DescricaoOcorrenciaOriginal;
  std::string MotivoRejeicaoComando, DescricaoMotivoRejeicaoComando;
  std::string LocalPagamento;
  TrlCedente* Cedente() const { return FCedente.get(); }
  void SetCedente(TrlCedente* value);
  TrlPessoa* Sacado() const { return FSacado.get(); }
  void SetSacado(TrlPessoa* value);
  std::string SeuNumero, NossoNumero, NumeroDocumento;
  std::string MsgCanhoto;  // printed on the delivery-receipt part
  std::string EndCedente, CNPJCedente;
  std::string Carteira;
  TAceiteDocumento AceiteDocumento = adNao;
  TEspecieDocumento EspecieDocumento = edRecibo;
  TDateTime DataProcessamento = 0, DataDocumento = 0, DataVencimento = 0;
  const std::string& Referencia() const { return FReferencia; }
  void SetReferencia(const std::string& value) { FReferencia = value.substr(0, 255); }
  // Occurrence dates and instruction limits; 0 means none.
  TDateTime DataOcorrencia = 0, DataCredito = 0, DataAbatimento = 0, DataDesconto = 0,
            DataMoraJuros = 0, DataProtesto = 0, DataBaixa = 0;
  // Amounts; 0 means none.
  Currency ValorDocumento, ValorDespesaCobranca, ValorAbatimento, ValorDesconto, ValorMoraJuros,
      ValorIOF, ValorOutrasDespesas, ValorOutrosCreditos, ValorRecebido;
  TStrings* Instrucoes() const;
  // Replaces the owned list's lines by a copy of value's.
  void SetInstrucoes(TStrings* value);
  TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
  TLayoutNN LayoutNN = lnN11;
  TComponent* ImagemEmpresa() const { return FImagemEmpresa; }
  void SetImagemEmpresa(TComponent* value);
  const std::string& Versao() const { return FVersao; }
  void SetVersao(const std::string& value) { FVersao = value.substr(0, 255); }

  // Copies every value but Versao, the name and Tag from origem; ImagemEmpresa is shared.
  void Copiar(const TRLBTitulo& origem);

  // The check digit of NossoNumero by the bank's rules. Raises "Os boletos para o banco %s
  // não estão disponíveis" for a bank without rules and "O cálculo do dígito ..." for rules
  // without the operation.
  std::string GetDigitoNossoNumero();
  // The 44-digit payment code of this title; the caller owns it. Raises the lookup errors,
  // the bank rules' errors, and a clear error instead of a code of any other form.
  std::unique_ptr<TRLCobCodBar> GetCodigoBarra();
  // Lets the bank's rules rewrite the four texts the slip shows (they may change the title
  // too); a bank without rules or without that operation leaves them as they are.
  void FormatarBoleto(std::string& agenciaCodigo, std::string& nossoNumero, std::string& carteira,
                      std::string& especieDocumento);
  // The bank's free field of the barcode as its rules make it (GetCodigoBarra verifies its 25
  // digits). Raises the lookup errors of GetCodigoBarra.
  std::string GetCampoLivreCodigoBarra();

  // ---- output (RLBTitulo_Saida.cpp) ----
  // Copies this title into the layout's labels, memos and pictures; the layout's report takes
  // PrintDialog and the caption "Cobrança - " + bank name + " - Sacado: " + payer. Raises the
  // bank lookup errors (the first one "Os boletos para o banco %s não estão disponíveis") and
  // the barcode's. A date of 0 shows as an empty text.
  void PreencherLayout(TLayoutBoleto& layout);
  // Appends a new layout filled from this title to the preview batch, its report chained after
  // the previous one's. When that fails the whole batch is freed and the error continues.
  void AdicionarVisualizacao();
  // Shows the batch in one modal preview, part 1 of its first slip only when Tag is 0, then
  // frees the batch (also on error); an empty batch previews this title alone. Raises without a
  // display.
  void MostrarVisualizacao();
  // Frees the preview batch without showing it.
  void DescartarVisualizacao();
  // The slips waiting in the preview batch, and the layout of one of them (0 is the first, whose
  // report holds the pages of the whole batch once previewed). An index outside the batch
  // raises EListError "List index out of bounds (%d)".
  int QuantidadeVisualizacao() const { return int(FVisualizacao.size()); }
  TLayoutBoleto& Visualizacao(int indice) const;
  // Prints one slip of this title (the print dialog only with PrintDialog). Raises the printing
  // errors, and the silent abort when the dialog is cancelled.
  void Imprimir();
  // Writes one slip of this title to fileName with the save filter of its extension (for
  // ".pdf" the PDF filter a form holds).
  void GerarPDF(const std::string& fileName);

protected:
  void Notification(TComponent* component, TOperation operation) override;

private:
  std::unique_ptr<TrlCedente> FCedente;
  std::unique_ptr<TrlPessoa> FSacado;
  std::unique_ptr<TStrings> FInstrucoes;
  TComponent* FImagemEmpresa = nullptr;
  std::string FReferencia;
  std::string FVersao = "1.1.4";
  // The preview batch: filled layouts in the order added, each report chained to the next.
  std::vector<std::unique_ptr<TLayoutBoleto>> FVisualizacao;
};

// ---- title lists ---------------------------------------------------------------------------

// The titles of one remittance or return, in list order; the list owns them.
using TListaTitulos = std::vector<std::unique_ptr<TRLBTitulo>>;
// The title at indice. An index outside the list raises EListError "List index out of bounds
// (%d)".
TRLBTitulo& ObterTitulo(const TListaTitulos& lista, int indice);
// Appends a new title without owner, filled from titulo by Copiar; returns it.
TRLBTitulo& AdicionarTitulo(TListaTitulos& lista, const TRLBTitulo& titulo);

// ---- barcode -------------------------------------------------------------------------------

// One payment code: the 44 digits of a barcode, and what is drawn and typed from them.
class TRLCobCodBar : public TObject {
public:
  explicit TRLCobCodBar(std::string codigo) : FCodigo(std::move(codigo)) {}

  const std::string& Codigo() const { return FCodigo; }
  // The typed line: five groups of 11, 12, 12, 1 and 14 characters joined by blanks, 54 in
  // all. Raises "O código de barras ... não tem 44 dígitos" for any other code.
  std::string GetLinhaDigitavel() const;
  // Interleaved 2 of 5: "0" narrow and "1" wide elements, bar first, between the start
  // "0000" and the stop "100"; an odd count of digits gets a leading zero. "Erro" when the
  // code holds a non-digit.
  std::string GetBarras() const;
  // The bars as a new bitmap 50 pixels high, narrow elements 1 pixel and wide 3 pixels wide,
  // bars black and spaces white; for "Erro" an empty picture with that word written on it.
  std::unique_ptr<TBitmap> GetImagemCodigoBarra() const;

private:
  std::string FCodigo;
};

// ---- registration ---------------------------------------------------------------------------

// Called through RegisterSlipModules, in this order: the model classes, then each bank's rules
// under its 3-digit code. Calling one again is harmless.
void RegisterRLBTitulo();
void RegisterRLCob000();
void RegisterRLCob001();
void RegisterRLCob033();
void RegisterRLCob104();
void RegisterRLCob237();
void RegisterRLCob275();
void RegisterRLCob341();
void RegisterRLCob356();
void RegisterRLCob399();
void RegisterRLCob409();
void RegisterRLCob748();
void RegisterRLCob756();
// The slip engine's entry in a program's start-up list: all of the above, in that order.
// UnregisterSlipModules removes the banks' rules and then the model's classes again.
void RegisterSlipModules();
void UnregisterSlipModules();

inline constexpr TLibraryStart SlipsStart{RegisterSlipModules, UnregisterSlipModules};
