// One remittance or return file as the banks' writers and readers take it: the component with
// its data, lines and titles, its layouts, the source of titles a file is written from, and the
// texts the writers and readers raise. Apart from the library's entry (RLBRemessaRetorno.h), so
// that the banks' shared skeleton (CNAB.h) takes the file without the start-up, which calls into
// the banks.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/Component.h"
#include "platform/rtti/Enumerations.h"
#include "slips/RLBTitulo.h"

// The interchange files' texts, in Windows-1252.
namespace cnabtext {
inline constexpr const char* SemTitulos = "N\xE3o h\xE1 t\xEDtulos para gerar remessa";
// Bank code and name.
inline constexpr const char* UnicoLayout240 =
    "CNAB240 \xE9 o \xFAnico layout dispon\xEDvel para o banco %s - %s";
// Bank code, then the layout's name.
inline constexpr const char* LayoutIndisponivel =
    "A gera\xE7\xE3o de arquivo de remessa para o banco %s n\xE3o est\xE1 dispon\xEDvel para o "
    "layout %s";
// The bank's display name (the doubled word is the bank's own text).
inline constexpr const char* RemessaIndisponivel240 =
    "A gera\xE7\xE3o de arquivo de remessa para o %s n\xE3o est\xE1 est\xE1 dispon\xEDvel para o "
    "layout laCNAB240";
inline constexpr const char* RetornoIndisponivel240 =
    "A leitura de arquivo de retorno para o %s n\xE3o est\xE1 est\xE1 dispon\xEDvel para o layout "
    "laCNAB240";
// Nosso número, bank code, bank name.
inline constexpr const char* TituloOutroBanco240 =
    "O t\xEDtulo (Nosso N\xFAmero: %s) n\xE3o pertence ao banco %s (%s)";
inline constexpr const char* TituloOutroBanco = "Titulo n\xE3o pertence ao banco %s - %s";
// Nosso número, then agency, account and agreement of the file's payee (the first title's).
inline constexpr const char* TituloOutroCedente =
    "O t\xEDtulo (Nosso N\xFAmero: %s) n\xE3o pertence ao cedente da remessa (ag\xEAncia %s, "
    "conta %s, conv\xEAnio %s)";
// Nosso número, seu número.
inline constexpr const char* OcorrenciaInvalida =
    "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: %s / Seu n\xFAmero: %s";
inline constexpr const char* EmissaoInvalida =
    "Identifica\xE7\xE3o inv\xE1lida de emiss\xE3o de boleto em remessa - Nosso n\xFAmero: %s / "
    "Seu n\xFAmero: %s";
// A record (bank, layout, record, its length, the layout's length) that would not fit the file.
inline constexpr const char* RegistroTamanho =
    "O registro %s do banco %s no layout %s teria %d caracteres em vez de %d";
// A writer's field (record, bank, its position, the position where the record stands) laid
// out of order: a mistake in the writer's table, never the title's.
inline constexpr const char* RegistroPosicao =
    "Registro %s do banco %s: campo na posi\xE7\xE3o %d, esperada %d";
// A value (field name, width, value) that does not fit its field of the record.
inline constexpr const char* CampoNaoCabe = "O campo %s n\xE3o cabe em %d d\xEDgitos: %s";
inline constexpr const char* RetornoVazio =
    "O retorno est\xE1 vazio. N\xE3o h\xE1 dados para processar";
inline constexpr const char* TamanhoInvalido = "Tamanho de registro inv\xE1lido: %d";
inline constexpr const char* Tamanho400 =
    "Tamanho de registro diferente de 400 bytes. Tamanho = %d bytes";
inline constexpr const char* Tamanho240 =
    "Tamanho de registro diferente de 240 bytes. Tamanho = %d bytes";
// Appended to NomeArquivo.
inline constexpr const char* NaoRetorno400 =
    " n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
    "a com layout CNAB400";
inline constexpr const char* NaoRetorno240 =
    " n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
    "a com layout CNAB240";
inline constexpr const char* NaoRetorno =
    " n\xE3o \xE9 um arquivo de retorno de cobran\xE7"
    "a";
// Bank code, bank name.
inline constexpr const char* RetornoOutroBanco =
    "Este n\xE3o \xE9 um retorno de cobran\xE7"
    "a do banco %s - %s";
inline constexpr const char* HeaderInvalido240 =
    "Este n\xE3o \xE9 um registro HEADER v\xE1lido para arquivo de retorno de cobran\xE7"
    "a com "
    "layout CNAB240";
inline constexpr const char* LoteInvalido =
    "Este n\xE3o \xE9 um lote de retorno de cobran\xE7"
    "a";
// Appended to a reader's error: the 1-based line of the file.
inline constexpr const char* NaLinha = " (linha %d)";
}  // namespace cnabtext

PUBLISHED_ENUM(TLayoutArquivo, laCNAB240, laCNAB400, laInvalido);

// The titles of a remittance too long to hold at once, handed out one at a time.
class TFonteTitulos {
public:
  virtual ~TFonteTitulos() = default;
  // The first title, whose payee heads the file; null when there is none. The same title on
  // every call, valid until the source goes.
  virtual TRLBTitulo* Primeiro() = 0;
  // Each title in turn from the first on, null after the last; valid until the next call.
  virtual TRLBTitulo* Proximo() = 0;
};

// One remittance or return file: its data, its titles and, once loaded or written, its lines.
class TRLBRemessaRetorno : public TComponent {
public:
  explicit TRLBRemessaRetorno(TComponent* owner) : TComponent(owner) {}
  static TClass StaticClass();
  TClass ClassType() const override { return StaticClass(); }

  std::string NomeArquivo;  // starts the readers' wrong-file messages
  int32_t NumeroArquivo = 0;
  TDateTime DataArquivo = 0;
  TLayoutArquivo Layout = laCNAB400;
  uint8_t ModoRemessa = 0;  // 2: a test remittance (bank 104's CNAB 240)
  TListaTitulos Titulos;

  // Writes the remittance of Titulos in Layout by the rules of bank (3-digit code) into Linhas.
  // Raises the bank's errors; Linhas then holds the records added before the failure.
  void GerarRemessa(const std::string& banco);
  // Writes the remittance of the titles fonte hands out, in Layout by the rules of bank, into
  // the file fileName a line at a time, holding neither the titles nor the lines (Titulos and
  // Linhas are not used). The bank's own writer of Layout is called where it has one; a
  // bank that would write another layout raises cnabtext::LayoutIndisponivel instead. The file
  // appears when complete: on an error there is none, and an earlier file of that name stays as
  // it was.
  void GerarRemessa(const std::string& banco, TFonteTitulos& fonte, const std::string& fileName);
  // The source of titles while a remittance is written from one, else null.
  TFonteTitulos* Fonte() const { return FFonte; }
  // Reads Linhas, a return of bank, into Titulos (cleared first).
  void LerRetorno(const std::string& banco);
  // The file's records as Windows-1252 text, CR LF after each; reading also takes LF alone and
  // a last record without a break. Loading sets NomeArquivo.
  void CarregarArquivo(const std::string& fileName);
  void SalvarArquivo(const std::string& fileName) const;

  TStringList Linhas;

private:
  TFonteTitulos* FFonte = nullptr;
};
