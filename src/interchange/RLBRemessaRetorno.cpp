// The remittance/return component: its file of lines and the calls into the bank rule classes,
// found by name as the slip engine finds them. The records themselves are the banks' modules'.
#include "interchange/RLBRemessaRetorno.h"

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"

namespace {

void Chamar(TRLBRemessaRetorno& arquivo, const std::string& banco, const char* operacao,
            TStrings& linhas) {
  std::string codigo = Formatar(banco, 3, false, '0');
  TClass cls = GetClass("TRLBanco" + codigo);
  const TMethodInfo* metodo = cls ? cls->MethodAddress(operacao) : nullptr;
  if (!metodo) throw Exception(Format(slipstext::BancoIndisponivel, {codigo}));
  Variant args[] = {Variant(static_cast<const TObject*>(&arquivo)),
                    Variant(static_cast<const TObject*>(&linhas))};
  metodo->Invoke(nullptr, args);
}

// The lines of a remittance as the writers add them, going into a stream with CR LF after each;
// only their number stays, so every index names no line.
class TLinhasGravadas final : public TStrings {
public:
  explicit TLinhasGravadas(TStream& destino) : FDestino(destino) {}
  int Count() const override { return FQuantidade; }
  void Insert(int index, const std::string& s) override {
    if (index != FQuantidade) ForaDaLista(index);
    FPendente.append(s).append("\r\n");
    ++FQuantidade;
    if (FPendente.size() >= 64 * 1024) Gravar();
  }
  void Clear() override {
    FPendente.clear();
    FDestino.SetSize(0);
    FQuantidade = 0;
  }
  void Gravar() {
    FDestino.WriteBuffer(FPendente.data(), int64_t(FPendente.size()));
    FPendente.clear();
  }
  const std::string& Get(int index) const override { ForaDaLista(index); }
  void Put(int index, const std::string&) override { ForaDaLista(index); }
  TObject* Objects(int index) const override { ForaDaLista(index); }
  void PutObject(int index, TObject*) override { ForaDaLista(index); }
  void Delete(int index) override { ForaDaLista(index); }
  void Exchange(int index, int) override { ForaDaLista(index); }
  void Move(int index, int) override { ForaDaLista(index); }

private:
  [[noreturn]] static void ForaDaLista(int index) {
    throw EStringListError(Format(rtltext::ListIndexError, {index}));
  }

  TStream& FDestino;
  std::string FPendente;
  int FQuantidade = 0;
};

}  // namespace

TClass TRLBRemessaRetorno::StaticClass() {
  return DefineClass<TRLBRemessaRetorno, TComponent>("TRLBRemessaRetorno",
                                                     [](TClassBuilder<TRLBRemessaRetorno>&) {});
}

void TRLBRemessaRetorno::GerarRemessa(const std::string& banco) {
  Chamar(*this, banco, "GerarRemessa", Linhas);
}

void TRLBRemessaRetorno::GerarRemessa(const std::string& banco, TFonteTitulos& fonte,
                                      const std::string& fileName) {
  FFonte = &fonte;
  struct TFimDaFonte {
    TFonteTitulos*& Fonte;
    ~TFimDaFonte() { Fonte = nullptr; }
  } fim{FFonte};
  SaveFileSafely(fileName, [&](TStream& destino) {
    TLinhasGravadas linhas(destino);
    Chamar(*this, banco, "GerarRemessa", linhas);
    linhas.Gravar();
  });
}

void TRLBRemessaRetorno::LerRetorno(const std::string& banco) {
  Chamar(*this, banco, "LerRetorno", Linhas);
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
