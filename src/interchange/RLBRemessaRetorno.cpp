// The remittance/return component: its file of lines and the calls into the banks' operations,
// found by the bank's code as the slip engine finds a bank's rules. The records themselves are
// the banks' modules'.
#include "interchange/RLBRemessaRetorno.h"

#include "interchange/CNAB.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"
#include "platform/rtti/Published.h"
#include "slips/RLBancos.h"

namespace {

// The bank's operations; a bank without them raises.
const cnab::TOperacoesCNAB& OperacoesObrigatorias(const std::string& banco) {
  const cnab::TOperacoesCNAB* operacoes = cnab::OperacoesCNAB(banco);
  if (!operacoes) throw Exception(Format(slipstext::BancoIndisponivel, {CodigoBanco3(banco)}));
  return *operacoes;
}

// The bank's own writer of the layout where it has one (bank 033's CNAB 400 writer is reached
// no other way), else GerarRemessa, which dispatches by the layout.
cnab::TChamada EscritorDoLayout(const cnab::TOperacoesCNAB& operacoes, TLayoutArquivo layout) {
  cnab::TOperacao proprio = layout == laCNAB240   ? operacoes.GerarRemessaCNAB240
                            : layout == laCNAB400 ? operacoes.GerarRemessaCNAB400
                                                  : nullptr;
  if (proprio) return proprio;
  return operacoes.GerarRemessa;
}

// The lines of a remittance as the writers add them, going into a stream with CR LF after each;
// only their number stays, so every index names no line.
class TLinhasGravadas final : public TStrings {
public:
  explicit TLinhasGravadas(TStream& destino) : FDestino(destino) {}
  int Count() const override { return FQuantidade; }
  void Insert(int index, std::string_view s) override {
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
  std::string_view Get(int index) const override { ForaDaLista(index); }
  void Put(int index, std::string_view) override { ForaDaLista(index); }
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
  OperacoesObrigatorias(banco).GerarRemessa(*this, Linhas);
}

void TRLBRemessaRetorno::GerarRemessa(const std::string& banco, TFonteTitulos& fonte,
                                      const std::string& fileName) {
  FFonte = &fonte;
  struct TFimDaFonte {
    TFonteTitulos*& Fonte;
    ~TFimDaFonte() { Fonte = nullptr; }
  } fim{FFonte};
  const TLayoutArquivo pedido = Layout;
  SaveFileSafely(fileName, [&](TStream& destino) {
    TLinhasGravadas linhas(destino);
    EscritorDoLayout(OperacoesObrigatorias(banco), pedido)(*this, linhas);
    // A bank whose GerarRemessa writes one layout whatever is asked (399 writes CNAB 400) would
    // leave a file of another layout than the one asked for under its name.
    if (Layout != pedido) {
      Layout = pedido;
      throw Exception(Format(cnabtext::LayoutIndisponivel,
                             {CodigoBanco3(banco), EnumTypeInfo(pedido).Names()[pedido]}));
    }
    linhas.Gravar();
  });
}

void TRLBRemessaRetorno::LerRetorno(const std::string& banco) {
  OperacoesObrigatorias(banco).LerRetorno(*this, Linhas);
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

void UnregisterInterchange() {
  cnab::RemoverBancos();
  UnRegisterClass(TRLBRemessaRetorno::StaticClass());
}
