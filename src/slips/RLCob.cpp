// Helpers shared by the bank rule modules: strict field formatting for the barcode, the
// document-kind abbreviations and the rule family of banks 000 and 341. No bank is registered
// here: each module registers its own rules.
#include "slips/RLCob.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"

namespace slips_cob {

namespace {

size_t TrimmedLength(std::string_view x) {
  size_t begin = 0, end = x.size();
  while (begin < end && (unsigned char)x[begin] <= ' ') ++begin;
  while (end > begin && (unsigned char)x[end - 1] <= ' ') --end;
  return end - begin;
}

void RequireFits(std::string_view x, int n, const char* campo) {
  if (TrimmedLength(x) > size_t(n))
    throw Exception(Format(slipstext::CampoLongo, {campo, n, std::string(x)}));
}

}  // namespace

std::string PCampo(std::string_view x, int n, const char* campo) {
  RequireFits(x, n, campo);
  return P(x, n);
}

std::string LCampo(std::string_view x, int n, const char* campo) {
  RequireFits(x, n, campo);
  return L(x, n);
}

std::string Trecho(std::string_view s, size_t posicao, size_t quantidade) {
  if (posicao < 1 || posicao > s.size()) return std::string();
  return std::string(s.substr(posicao - 1, quantidade));
}

TCampos CamposDe(const TRLBTitulo& titulo) {
  const TrlCedente& cedente = *titulo.Cedente();
  const TRLContaBancaria& conta = *cedente.ContaBancaria();
  return {conta.CodigoAgencia,         conta.DigitoAgencia, conta.NumeroConta,
          conta.DigitoConta,           conta.Convenio,      cedente.CodigoCedente,
          cedente.DigitoCodigoCedente, titulo.NossoNumero,  titulo.Carteira};
}

std::string AnoCorrente2() {
  int year, month, day;
  DecodeDate(Date(), year, month, day);
  return std::string{char('0' + year / 10 % 10), char('0' + year % 10)};
}

std::string EspeciePadrao(TEspecieDocumento especie) {
  switch (especie) {
    case edApoliceSeguro:
      return "AP";
    case edCheque:
      return "CH";
    case edDuplicataMercantil:
      return "DM";
    case edDuplicataMercantialIndicacao:
      return "DMI";
    case edDuplicataRural:
      return "DR";
    case edDuplicataServico:
      return "DS";
    case edDuplicataServicoIndicacao:
      return "DSI";
    case edFatura:
      return "FAT";
    case edLetraCambio:
      return "LC";
    case edMensalidadeEscolar:
      return "ME";
    case edNotaCreditoComercial:
      return "NCC";
    case edNotaCreditoExportacao:
      return "NCE";
    case edNotaCreditoIndustrial:
      return "NCI";
    case edNotaCreditoRural:
      return "NCR";
    case edNotaDebito:
      return "ND";
    case edNotaPromissoria:
      return "NP";
    case edNotaPromissoriaRural:
      return "NPR";
    case edNotaSeguro:
      return "NS";
    case edParcelaConsorcio:
      return "PC";
    case edRecibo:
      return "RC";
    case edTriplicataMercantil:
      return "TM";
    case edTriplicataServico:
      return "TS";
    default:
      return std::string();
  }
}

std::string Especie748(TEspecieDocumento especie) {
  switch (especie) {
    case edDuplicataMercantil:
      return "DM";
    case edDuplicataRural:
      return "DR";
    case edDuplicataServico:
      return "DS";
    case edLetraCambio:
      return "LC";
    case edNotaDebito:
      return "ND";
    case edNotaPromissoria:
      return "NP";
    case edNotaPromissoriaRural:
      return "NR";
    case edNotaSeguro:
      return "NS";
    case edOutros:
      return "OS";
    case edRecibo:
      return "RC";
    default:
      return std::string();
  }
}

std::string DigitoCarteiraNN(TRLBTitulo& titulo, bool carteira112) {
  TCampos f = CamposDe(titulo);
  std::string carteiraNN = P(f.Car, 3) + P(f.NN, 8);
  if (carteira112 && f.Car == "112") return Modulo10(carteiraNN);
  return Modulo10(P(f.Ag, 4) + P(f.Conta, 5) + carteiraNN);
}

std::string CampoLivreCarteiraNN(TRLBTitulo& titulo, bool carteira112) {
  TCampos f = CamposDe(titulo);
  std::string carteiraNN = PCampo(f.Car, 3, kCarteira) + PCampo(f.NN, 8, kNossoNumero);
  std::string agenciaConta = PCampo(f.Ag, 4, kAgencia) + PCampo(f.Conta, 5, kConta);
  std::string d1 = Modulo10(carteira112 && f.Car == "112" ? carteiraNN : agenciaConta + carteiraNN);
  return carteiraNN + d1 + agenciaConta + Modulo10(agenciaConta) + "000";
}

void FormatarCarteiraNN(TRLBTitulo& titulo, TTextosBoleto& textos) {
  TCampos f = CamposDe(titulo);
  textos.AgenciaCodigo = P(f.Ag, 4) + "/" + P(f.Cod, 5) + "-" + f.DigCod;
  textos.NossoNumero = P(f.Car, 3) + "/" + P(f.NN, 8) + "-" + titulo.GetDigitoNossoNumero();
  textos.Carteira = P(f.Car, 3);
  textos.EspecieDocumento = EspeciePadrao(titulo.EspecieDocumento);
}

}  // namespace slips_cob
