// What every bank's remittance writer and return reader shares: the record builder that lays
// fields by position, the field readers of a return line, the checks of the writer and reader
// skeletons, and the registry of the banks' operations by bank code. Private to this folder and
// its tests.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "interchange/RLBRemessaRetorno_Arquivo.h"
#include "platform/rtl/Currency.h"

namespace cnab {

// One record, built field by field in position order so that a writer reads like the bank's
// table. Positions are 1-based as in the tables; a field given at another position than the
// one where the previous field ended is a writer's mistake and raises at once.
class TRegistro {
public:
  // nome names the record in errors ("header", "detalhe", "segmento P" ...).
  TRegistro(const char* banco, TLayoutArquivo layout, const char* nome);

  // Right-aligned, zero-filled; a longer value keeps its last digits (identifiers, sequence
  // numbers of the file).
  TRegistro& Num(int pos, int len, std::string_view valor);
  // Left-aligned, blank-filled, cut to the width (names, addresses, document numbers).
  TRegistro& Alfa(int pos, int len, std::string_view valor);
  // Formatar with the alignment and fill the table spells out.
  TRegistro& Campo(int pos, int len, std::string_view valor, bool esquerda, char preenchimento);
  // A constant written as it stands (its length is the field's).
  TRegistro& Fixo(int pos, std::string_view valor);
  TRegistro& Brancos(int pos, int len) { return Fixo(pos, std::string(size_t(len), ' ')); }
  TRegistro& Zeros(int pos, int len) { return Fixo(pos, std::string(size_t(len), '0')); }
  // A count or number that must not be cut: more digits than len raise cnabtext::CampoNaoCabe
  // naming campo, as does a negative number.
  TRegistro& Contador(int pos, int len, long long valor, const char* campo);
  // Whole cents, rounded, zero-filled; an amount that does not fit (or is negative) raises.
  TRegistro& Valor(int pos, int len, Currency valor, const char* campo);
  // The same with half a cent rounded to the even cent, as the banks that ask for it count.
  TRegistro& ValorAoPar(int pos, int len, Currency valor, const char* campo);
  // "ddmmyy" (len 6) or "ddmmyyyy" (len 8); no date (0) is written as zeros.
  TRegistro& Data(int pos, int len, TDateTime valor);
  // "hhmmss".
  TRegistro& Hora(int pos, TDateTime valor);

  // The finished record. One of another length than the layout's raises
  // cnabtext::RegistroTamanho naming bank, layout, record and length.
  const std::string& Linha() const;

private:
  void Conferir(int pos, int len);
  const char* FBanco;
  TLayoutArquivo FLayout;
  const char* FNome;
  std::string FLinha;
};

// One line of a return, read by position; the platform's conversion errors for what is not a
// number or a date (the reader's loop names the line, see RelancarNaLinha).
class TLinhaRetorno {
public:
  explicit TLinhaRetorno(std::string_view linha) : FLinha(linha) {}
  // Characters pos..pos+len-1 as they stand, or trimmed.
  std::string Texto(int pos, int len) const;
  std::string Aparado(int pos, int len) const;
  // Digits read as a whole number; anything else raises EConvertError.
  int Inteiro(int pos, int len) const;
  // Digits as cents; aparado allows blanks around them (an all-blank field is no amount).
  Currency Valor(int pos, int len, bool aparado = false) const;
  // "ddmmyy" (two-digit years above 69 are 19yy) or "ddmmyyyy"; zeros are no date (0); any
  // other value that is no calendar date raises EConvertError.
  TDateTime Data(int pos, int len) const;

private:
  std::string_view FLinha;
};

// ---- writer skeleton ----

struct TBanco {
  const char* Codigo;
  const char* Nome;
};

// Raises cnabtext::SemTitulos for a remittance without titles.
void ConferirTitulos(const TRLBRemessaRetorno& arquivo);
// The remittance's first title (after ConferirTitulos): its payee heads the file.
const TRLBTitulo& PrimeiroTitulo(const TRLBRemessaRetorno& arquivo);
// Calls f with each title of the remittance in turn: those of Titulos, or those its source hands
// out while it is written into a file.
template <typename F>
void ParaCadaTitulo(const TRLBRemessaRetorno& arquivo, F f) {
  if (!arquivo.Fonte()) {
    for (const auto& titulo : arquivo.Titulos) f(*titulo);
    return;
  }
  while (TRLBTitulo* titulo = arquivo.Fonte()->Proximo()) f(*titulo);
}
// The CNAB 240 writers' own test, for a call that bypasses the dispatch: Layout must be
// laCNAB240, else cnabtext::UnicoLayout240.
void ConferirLayout240(const TRLBRemessaRetorno& arquivo, const TBanco& banco);
// The title's bank must be banco (cnabtext::TituloOutroBanco240 with layout 240, else
// cnabtext::TituloOutroBanco), and its payee's agency, account, payee code and agreement those
// of the file's first title: the header carries the first title's, so a detail of another
// payee would be booked under the wrong agreement.
void ConferirTitulo(const TRLBTitulo& titulo, const TRLBRemessaRetorno& arquivo,
                    const TBanco& banco, bool cnab240);
// cnabtext::OcorrenciaInvalida for the title.
[[noreturn]] void OcorrenciaInvalida(const TRLBTitulo& titulo);
// Days from one calendar date to another, whatever the times of day.
int DiasEntre(TDateTime de, TDateTime ate);
// The street, number and complement of an address, as the banks' address fields hold them.
std::string Endereco(const TrlEndereco& endereco);
// Whether the protest date falls on a later calendar day than the due date.
bool ProtestoDepoisDoVencimento(const TRLBTitulo& titulo);
// The reader's inscription kinds: "1" (or "01") a person, "2" (or "02") a company, else other.
TTipoInscricao InscricaoLida(std::string_view codigo);

// ---- reader skeleton ----

// The first line's length must be tamanho (else Layout becomes laInvalido and the length
// message raises); then every line must have it, naming the line that does not.
void ConferirTamanhos(TRLBRemessaRetorno& arquivo, TStrings& linhas, int tamanho);
// Raises the exception in flight again, of the same platform class, with cnabtext::NaLinha
// naming the 1-based line appended to its message.
[[noreturn]] void RelancarNaLinha(int numero);

// Appends a title read from one detail: a fresh title carrying the header's payee (never the
// previous detail's payer or amounts), filled by preencher.
template <typename F>
void LerDetalhe(TRLBRemessaRetorno& arquivo, const TrlCedente& cedente, F preencher) {
  TRLBTitulo titulo(nullptr);
  titulo.Cedente()->Copiar(cedente);
  preencher(titulo);
  AdicionarTitulo(arquivo.Titulos, titulo);
}

// ---- CNAB 240 (banks 001 and 104) ----

// Inscription kinds "1" a person, "2" a company, outro for other.
const char* Inscricao240(TTipoInscricao tipo, const char* outro);
// The order's movement code; an order without one raises OcorrenciaInvalida.
const char* Movimento240(const TRLBTitulo& titulo);
// The slip-issue code; a value outside the four raises cnabtext::EmissaoInvalida.
const char* Emissao240(const TRLBTitulo& titulo);
// The document kind's code; kinds without one take the code of other kinds, "99".
const char* Especie240(TEspecieDocumento especie);
// Segment P from the due date (78) to the document number (220): kind code given, interest
// flag "1" with interest and semJuros without.
void SegmentoPDoVencimento(TRegistro& r, const TRLBTitulo& titulo, const char* especie,
                           const char* semJuros);
// Segment P's protest order (221-223): "1" and the days after the due date, else semProtesto
// and "00"; and its down-payment order (224-227): "1" and the days, else "2" and "000".
void ProtestoP240(TRegistro& r, const TRLBTitulo& titulo, const char* semProtesto);
void BaixaP240(TRegistro& r, const TRLBTitulo& titulo);
// Segment Q up to position 169, for a bank that lays out the rest; SegmentoQ240 the whole
// segment with blanks from 170.
void SegmentoQAte169(TRegistro& r, const TBanco& banco, const TRLBTitulo& titulo,
                     const char* movimento, int registro);
std::string SegmentoQ240(const TBanco& banco, const TRLBTitulo& titulo, const char* movimento,
                         int registro);
// The batch trailer counting linhas, and the file trailer of one batch counting linhas.
std::string TrailerLote240(const TBanco& banco, int linhas);
std::string Trailer240(const TBanco& banco, int linhas);
// The return occurrence of a segment T's code.
TTipoOcorrencia Ocorrencia240(int codigo);
// Clears the titles; then the return's line count (fewer than minimoLinhas is an empty return),
// lengths, file marker, bank, header record and batch marker, with their messages.
void ConferirRetorno240(TRLBRemessaRetorno& arquivo, TStrings& linhas, const TBanco& banco,
                        int minimoLinhas);
// From the third line to the batch trailer: a title per segment T and the segment U after it
// (either may be missing), each a fresh title carrying cedente; other segments are passed over.
using TLeitorSegmento = void (*)(const TLinhaRetorno& linha, TRLBTitulo& titulo);
void LerSegmentosTU(TRLBRemessaRetorno& arquivo, TStrings& linhas, const TrlCedente& cedente,
                    TLeitorSegmento lerT, TLeitorSegmento lerU);

// ---- CNAB 400 ----

// Inscription kinds "01" a person, "02" a company, "03" other.
const char* Inscricao400(TTipoInscricao tipo);
// The trailer: "9", blanks, and the record count (titles plus header and trailer).
std::string Trailer400(const TBanco& banco, int titulos);
// The CNAB 400 writer skeleton: clears the lines, refuses an empty list, then adds the header,
// a detail per title (after checking it is banco's; detalhe takes the title and its index from
// 0) and the trailer (trailer takes the number of titles).
template <typename FHeader, typename FDetalhe, typename FTrailer>
void GerarRemessa400(const TBanco& banco, TRLBRemessaRetorno& arquivo, TStrings& linhas,
                     FHeader header, FDetalhe detalhe, FTrailer trailer) {
  linhas.Clear();
  ConferirTitulos(arquivo);
  linhas.Add(header());
  int n = 0;
  ParaCadaTitulo(arquivo, [&](TRLBTitulo& titulo) {
    ConferirTitulo(titulo, arquivo, banco, false);
    linhas.Add(detalhe(titulo, n++));
  });
  linhas.Add(trailer(n));
}
// What a bank's CNAB 400 reader reads beyond the shared skeleton.
struct TRetorno400 {
  int MinimoLinhas;          // fewer lines are an empty return
  const char* MarcaDetalhe;  // the first character of the detail lines read
  int (*NumeroArquivo)(const TLinhaRetorno& header);
  TLeitorSegmento Detalhe;
  // The file's date where it is not "ddmmyy" at 95-100.
  TDateTime (*DataArquivo)(const TLinhaRetorno& header) = nullptr;
  // Appended to NomeArquivo when the return marker is missing.
  const char* NaoRetorno = cnabtext::NaoRetorno400;
};
// The skeleton: the line count, the lengths, the return marker (1-19) and bank code (77-79) of
// the header, the payee's name (47-76) and the file's date and number, and a fresh title for
// every detail line between the header and the last line.
void LerRetorno400(TRLBRemessaRetorno& arquivo, TStrings& linhas, const TBanco& banco,
                   const TRetorno400& leitura);

// ---- code texts ----

struct TTextoCodigo {
  int Codigo;
  const char* Texto;
};
// The text of a two-character code: "  " and codes without an entry give an empty text; a code
// that is no number raises the platform's EConvertError.
std::string TextoDoCodigo(std::span<const TTextoCodigo> tabela, std::string_view codigo);

// Bank 001's occurrence and rejection texts, which banks 033, 756 and 748 use.
std::string VerificaOcorrencia001(std::string_view codigo);
std::string VerificaMotivoRejeicao001(std::string_view codigo);
// Bank 001's CNAB 400 codes of orders (those without one refused) and kinds (those without one
// as other kinds), which banks 756 and 748 write.
const char* Movimento400001(const TRLBTitulo& titulo);
const char* Especie400001(TEspecieDocumento especie);
// Bank 001's CNAB 240 remittance written for banco: bank 756 writes it with its own code, its
// payee code in 20 digits in both headers, SeuNumero in 15 digits and the down-payment order.
void GerarRemessaCNAB240Como001(const TBanco& banco, TRLBRemessaRetorno& arquivo, TStrings& linhas);
// The return occurrences of banks 756, 748 and 409.
TTipoOcorrencia Ocorrencia756(int codigo);

// Bank 033's code texts, which depend on the layout (other layouts give ""); a reason's text
// depends on the occurrence it came with.
namespace banco033 {
std::string VerificaOcorrenciaOriginal(std::string_view codigo, TLayoutArquivo layout);
std::string VerificaMotivoRejeicaoComando(std::string_view ocorrencia, std::string_view codigo,
                                          TLayoutArquivo layout);
}  // namespace banco033

// ---- the registry of the banks' operations ----

using TOperacao = void (*)(TRLBRemessaRetorno& arquivo, TStrings& linhas);
using TTexto = std::string (*)(std::string_view codigo);
using TChamada = std::function<void(TRLBRemessaRetorno&, TStrings&)>;

// A bank's file operations; null where the bank has none.
struct TOperacoesBanco {
  TBanco Banco;
  TOperacao GerarRemessaCNAB240 = nullptr, GerarRemessaCNAB400 = nullptr,
            LerRetornoCNAB240 = nullptr, LerRetornoCNAB400 = nullptr;
  TTexto VerificaOcorrenciaOriginal = nullptr, VerificaMotivoRejeicaoComando = nullptr;
  // A bank's own messages (a format taking the bank's name) for the layouts it cannot handle;
  // null where the shared message serves: a remittance in CNAB 240, a remittance in a layout
  // that is neither, a return of 240-character lines.
  const char* SemRemessa240 = nullptr;
  const char* SemRemessaOutroLayout = nullptr;
  const char* SemRetorno240 = nullptr;
  // GerarRemessa and LerRetorno are the CNAB 400 writer and reader themselves, with their own
  // checks of the layout and the lines; no operation of one layout is registered.
  bool SemDespacho = false;
};

// A bank's operations as callers reach them by the bank's code. GerarRemessa and LerRetorno
// dispatch by Layout and by the first line's length; the operations of one layout and the
// code texts are null where the bank has none of its own.
struct TOperacoesCNAB {
  TBanco Banco;
  TChamada GerarRemessa, LerRetorno;
  TOperacao GerarRemessaCNAB240 = nullptr, GerarRemessaCNAB400 = nullptr,
            LerRetornoCNAB240 = nullptr, LerRetornoCNAB400 = nullptr;
  TTexto VerificaOcorrenciaOriginal = nullptr, VerificaMotivoRejeicaoComando = nullptr;
};

// Registers a bank's operations under its code, replacing those registered before. forcar,
// when not laInvalido: GerarRemessa sets Layout to it and writes that whatever Layout was, so
// the caller sees the layout it got.
void RegistrarBanco(const TOperacoesBanco& operacoes, TLayoutArquivo forcar = laInvalido);
// The operations registered under a bank code (zeros in front as the slip engine pads it), or
// null. They stay valid until RemoverBancos.
const TOperacoesCNAB* OperacoesCNAB(const std::string& banco);
void RemoverBancos();

void RegisterCNAB001();
void RegisterCNAB104();
void RegisterCNAB033();
void RegisterCNAB341();
void RegisterCNAB399();
void RegisterCNAB237();
void RegisterCNAB756();
void RegisterCNAB409();
void RegisterCNAB356();

// The texts of banks 341 and 000, which bank 399 shares.
std::string VerificaOcorrencia341(std::string_view codigo);
std::string VerificaMotivoRejeicao341(std::string_view codigo);
TTipoOcorrencia Ocorrencia341(int codigo);
// The kind codes banks 341, 000 and 399 read back: other codes and blanks are edOutros.
TEspecieDocumento EspecieLida341(const std::string& codigo);

}  // namespace cnab
