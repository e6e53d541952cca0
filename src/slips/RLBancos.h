// The banks' slip rules by bank code: what the slip engine asks of a bank (name, logo, the
// check digit of its own number, the barcode's free field, the slip's texts) as typed
// functions. Each bank's module registers its rules at start-up, so a bank exists for the
// engine exactly when its rules are registered. Remittance and return files are not here.
#pragma once

#include <cstdint>
#include <string>

class TRLBTitulo;

// The four texts of the slip that FormatarBoleto may rewrite.
struct TTextosBoleto {
  std::string AgenciaCodigo, NossoNumero, Carteira, EspecieDocumento;
};

// One bank's slip rules. A null operation is one the bank lacks: asking for its name, check
// digit or free field then raises that operation's message, while a missing FormatarBoleto
// leaves the engine's texts as they are. Rules without a logo of their own show logo 0.
struct TRegrasBanco {
  const char* NomeBanco = nullptr;
  uint8_t Imagem = 0;
  std::string (*CalcularDigitoNossoNumero)(TRLBTitulo& titulo) = nullptr;
  std::string (*GetCampoLivreCodigoBarra)(TRLBTitulo& titulo) = nullptr;
  void (*FormatarBoleto)(TRLBTitulo& titulo, TTextosBoleto& textos) = nullptr;
};

// The bank code as the rules are kept under and the messages show it: three digits, zeros in
// front, so that "" is bank 000 and "1" bank 001.
std::string CodigoBanco3(const std::string& codigo);
// Registers regras under the bank's code, replacing rules registered under it before.
void RegistrarRegrasBanco(const std::string& codigo, const TRegrasBanco& regras);
// Removes the rules of a code; a code without rules is left alone.
void RemoverRegrasBanco(const std::string& codigo);
// The rules registered under a code, or null. The rules stay valid until removed.
const TRegrasBanco* RegrasDoBanco(const std::string& codigo);
