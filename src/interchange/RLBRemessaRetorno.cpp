// The remittance/return component: its file of lines and the calls into the bank rule classes,
// found by name as the slip engine finds them. The records themselves are the banks' modules'.
#include "interchange/RLBRemessaRetorno.h"

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtti/Published.h"

namespace {

void Chamar(TRLBRemessaRetorno& arquivo, const std::string& banco, const char* operacao) {
  std::string codigo = Formatar(banco, 3, false, '0');
  TClass cls = GetClass("TRLBanco" + codigo);
  const TMethodInfo* metodo = cls ? cls->MethodAddress(operacao) : nullptr;
  if (!metodo) throw Exception(Format(slipstext::BancoIndisponivel, {codigo}));
  Variant args[] = {Variant(static_cast<const TObject*>(&arquivo)),
                    Variant(static_cast<const TObject*>(&arquivo.Linhas))};
  metodo->Invoke(nullptr, args);
}

}  // namespace

TClass TRLBRemessaRetorno::StaticClass() {
  return DefineClass<TRLBRemessaRetorno, TComponent>("TRLBRemessaRetorno",
                                                     [](TClassBuilder<TRLBRemessaRetorno>&) {});
}

void TRLBRemessaRetorno::GerarRemessa(const std::string& banco) {
  Chamar(*this, banco, "GerarRemessa");
}

void TRLBRemessaRetorno::LerRetorno(const std::string& banco) {
  Chamar(*this, banco, "LerRetorno");
}

void TRLBRemessaRetorno::CarregarArquivo(const std::string& fileName) {
  Linhas.LoadFromFile(fileName);
  NomeArquivo = fileName;
}

void TRLBRemessaRetorno::SalvarArquivo(const std::string& fileName) const {
  Linhas.SaveToFile(fileName);
}

void RegisterInterchange() {
  RegisterClass(TRLBRemessaRetorno::StaticClass());
  cnab::RegisterCNAB001();
  cnab::RegisterCNAB104();
  cnab::RegisterCNAB033();
  cnab::RegisterCNAB341();
  cnab::RegisterCNAB399();
  cnab::RegisterCNAB237();
  cnab::RegisterCNAB756();
  cnab::RegisterCNAB409();
  cnab::RegisterCNAB356();
}

void UnregisterInterchange() { UnRegisterClass(TRLBRemessaRetorno::StaticClass()); }
