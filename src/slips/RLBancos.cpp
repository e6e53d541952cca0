// The registry of the banks' slip rules, keyed by the 3-digit bank code. It holds the rules the
// bank modules register and nothing else: it neither checks nor calls them.
#include "slips/RLBancos.h"

#include <map>
#include <mutex>

#include "slips/RLBTitulo.h"

namespace {

// Registration happens at start-up and teardown, lookups on any thread that makes slips.
struct TRegistro {
  std::mutex Lock;
  std::map<std::string, TRegrasBanco> Regras;
};

TRegistro& Registro() {
  static TRegistro registro;
  return registro;
}

}  // namespace

std::string CodigoBanco3(const std::string& codigo) { return Formatar(codigo, 3, false, '0'); }

void RegistrarRegrasBanco(const std::string& codigo, const TRegrasBanco& regras) {
  TRegistro& registro = Registro();
  std::lock_guard<std::mutex> guard(registro.Lock);
  registro.Regras[CodigoBanco3(codigo)] = regras;
}

void RemoverRegrasBanco(const std::string& codigo) {
  TRegistro& registro = Registro();
  std::lock_guard<std::mutex> guard(registro.Lock);
  registro.Regras.erase(CodigoBanco3(codigo));
}

const TRegrasBanco* RegrasDoBanco(const std::string& codigo) {
  TRegistro& registro = Registro();
  std::lock_guard<std::mutex> guard(registro.Lock);
  auto it = registro.Regras.find(CodigoBanco3(codigo));
  return it == registro.Regras.end() ? nullptr : &it->second;
}
