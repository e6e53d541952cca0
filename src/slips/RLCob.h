// The common ground of the twelve bank rule modules (RLCob000 .. RLCob756): the shorthands of
// the rule tables and the document-kind abbreviations. Private to the slip engine: the engine
// reaches a bank only through the rules it registers (RLBancos.h).
#pragma once

#include <string>
#include <string_view>

#include "slips/RLBTitulo.h"
#include "slips/RLBancos.h"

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

// Banks 000 and 341 share one rule family: the check digit over agency, account, portfolio and
// number, a free field of those with two modulo-10 digits, and the same slip texts. With
// carteira112, portfolio "112" leaves agency and account out of the number's digit.
std::string DigitoCarteiraNN(TRLBTitulo& titulo, bool carteira112);
std::string CampoLivreCarteiraNN(TRLBTitulo& titulo, bool carteira112);
void FormatarCarteiraNN(TRLBTitulo& titulo, TTextosBoleto& textos);

}  // namespace slips_cob
