// The common ground of the twelve bank rule modules (RLCob000 .. RLCob756): the shorthands of
// the rule tables, the document-kind abbreviations, and the publishing of the five slip
// operations. Private to the slip engine: the engine reaches a
// bank only through its class name and operation names.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/rtti/Published.h"
#include "slips/RLBTitulo.h"

namespace slips_cob {

// Field names in the messages of fields that do not fit the barcode.
inline constexpr const char* kAgencia = "Ag\xEAncia";
inline constexpr const char* kDigitoAgencia = "D\xEDgito da ag\xEAncia";
inline constexpr const char* kConta = "Conta";
inline constexpr const char* kDigitoConta = "D\xEDgito da conta";
inline constexpr const char* kCodigoCedente = "C\363digo do cedente";
inline constexpr const char* kConvenio = "Conv\xEAnio";
inline constexpr const char* kNossoNumero = "Nosso n\xFAmero";
inline constexpr const char* kCarteira = "Carteira";

// P, L and B of the rule tables: Formatar right-aligned with "0", left-aligned with blanks,
// right-aligned with blanks. They cut what is too long, as the slip's printed texts may.
inline std::string P(std::string_view x, int n) { return Formatar(x, n, false, '0'); }
inline std::string L(std::string_view x, int n) { return Formatar(x, n, true, ' '); }
inline std::string B(std::string_view x, int n) { return Formatar(x, n, false, ' '); }
// P and L for a field of the barcode: a value longer than the field raises
// slipstext::CampoLongo naming the field, since a cut value would pay another title.
std::string PCampo(std::string_view x, int n, const char* campo);
std::string LCampo(std::string_view x, int n, const char* campo);

// The characters of s from the 1-based position on, at most count of them; fewer (or none)
// where s is shorter, as the rule tables' "characters i to j" mean.
std::string Trecho(std::string_view s, size_t posicao, size_t quantidade);

// The values the rule tables name, read from a title.
struct TCampos {
  const std::string& Ag;
  const std::string& DigAg;
  const std::string& Conta;
  const std::string& DigConta;
  const std::string& Conv;
  const std::string& Cod;
  const std::string& DigCod;
  const std::string& NN;
  const std::string& Car;
};
TCampos CamposDe(const TRLBTitulo& titulo);

// The current year (today's date, not a title's) as two digits.
std::string AnoCorrente2();

// The document-kind abbreviations of most banks, and those of bank 748; "" for the others.
std::string EspeciePadrao(TEspecieDocumento especie);
std::string Especie748(TEspecieDocumento especie);

// The title a bank rule operation was called with: its first argument, a Variant holding the
// title object. Raises slipstext::ArgumentosAusentes (naming the operation) when the argument
// is missing or holds anything else.
TRLBTitulo& TituloDoArgumento(std::span<Variant> args, const char* operacao);

// The four texts of the slip that FormatarBoleto may rewrite.
struct TTextosBoleto {
  std::string AgenciaCodigo, NossoNumero, Carteira, EspecieDocumento;
};

// One bank's slip rules: display name, logo index and the three operations on a title.
struct TRegrasBanco {
  const char* NomeBanco;
  uint8_t Imagem;
  std::string (*CalcularDigitoNossoNumero)(TRLBTitulo& titulo);
  std::string (*GetCampoLivreCodigoBarra)(TRLBTitulo& titulo);
  void (*FormatarBoleto)(TRLBTitulo& titulo, TTextosBoleto& textos);
};

// FormatarBoleto with its arguments as Variants: the title and the four texts.
Variant FormatarBoletoPublicado(const TRegrasBanco& regras, std::span<Variant> args);

// Publishes the five slip operations under the names the engine looks up. The title comes
// as the first argument; FormatarBoleto's four texts follow it and are rewritten in place.
template <typename T>
void PublicarRegras(TClassBuilder<T>& c, const TRegrasBanco& regras) {
  c.Method("GetNomeBanco", [regras](T*, std::span<Variant>) { return Variant(regras.NomeBanco); });
  c.Method("GetImagem", [regras](T*, std::span<Variant>) { return Variant(regras.Imagem); });
  c.Method("CalcularDigitoNossoNumero", [regras](T*, std::span<Variant> args) {
    return regras.CalcularDigitoNossoNumero(TituloDoArgumento(args, "CalcularDigitoNossoNumero"));
  });
  c.Method("GetCampoLivreCodigoBarra", [regras](T*, std::span<Variant> args) {
    return regras.GetCampoLivreCodigoBarra(TituloDoArgumento(args, "GetCampoLivreCodigoBarra"));
  });
  c.Method("FormatarBoleto",
           [regras](T*, std::span<Variant> args) { return FormatarBoletoPublicado(regras, args); });
}

// Banks 000 and 341 share one rule family: the check digit over agency, account, portfolio and
// number, a free field of those with two modulo-10 digits, and the same slip texts. With
// carteira112, portfolio "112" leaves agency and account out of the number's digit.
std::string DigitoCarteiraNN(TRLBTitulo& titulo, bool carteira112);
std::string CampoLivreCarteiraNN(TRLBTitulo& titulo, bool carteira112);
void FormatarCarteiraNN(TRLBTitulo& titulo, TTextosBoleto& textos);

}  // namespace slips_cob
