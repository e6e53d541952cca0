// A job runner against a fake of the pass that runs it: no lock, no recovery, no folder checks,
// only the calls a job makes. The text job hands its file to the fake printing program and settles
// it by what that program's status says.
#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <vector>

#include "ServiceSandbox.h"
#include "platform/rtl/Exceptions.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/Contexto.h"
#include "service/jobs/TrabalhoTexto.h"

namespace {

// Runs the job on one file it names claimed; records the outcomes and the failures' messages.
class TContextoFalso final : public TContextoTrabalho {
public:
  TConfiguracoes Config;
  mutable THeadlessUiService Interface;
  std::string Nome, Reservado;
  mutable std::vector<std::string> Registros;
  std::vector<std::string> Falhas;

  explicit TContextoFalso(const std::string& exeName) : Config(exeName) {}
  const TConfiguracoes& Configuracoes() const override { return Config; }
  TUiService& Ui() const override { return Interface; }
  void ExecutaTrabalhos(const char*,
                        const std::function<void(const std::string&, const std::string&)>& trabalho,
                        const std::function<bool()>&) override {
    trabalho(Nome, Reservado);
  }
  bool Completo(const std::string&) override { return true; }
  void FalhaDeTrabalho(const std::string&, const std::string& nome, const std::string&) override {
    try {
      throw;
    } catch (const Exception& e) {
      Falhas.push_back(nome + ": " + e.Message());
    }
  }
  void Registra(const std::string& nome, const std::string& mensagem) const override {
    Registros.push_back(nome + ": " + mensagem);
  }
};

TEST(Contexto, TheTextJobRunsWithoutThePassAndSettlesItsFileByTheProgramsStatus) {
  struct Caso {
    const char* Nome;
    bool Visualizar;
    const char* Argumentos;  // as the job logs them
    const char* Chamada;     // as the program received them
    bool Apagado;
    const char* Falha;  // with the input folder before the name
  };
  const Caso casos[] = {
      {"r001.txt", false, "/dev/fd/3 80", "[/dev/fd/3][80]", true, nullptr},
      {"r002_96.txt", true, "/dev/fd/3 96 PRE", "[/dev/fd/3][96][PRE]", true, nullptr},
      {"r003_bogus.txt", false, "/dev/fd/3 80", "[/dev/fd/3][80]", false,
       "Tarvolet terminou com o c\xF3"
       "digo 3 ao imprimir "},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.Nome);
    TServiceSandbox box;
    box.InstallTarvolet();
    TContextoFalso contexto(box.ExeName);
    contexto.Config.PastaBoleto = box.Inbox;
    contexto.Config.Visualizar = caso.Visualizar;
    contexto.Nome = caso.Nome;
    contexto.Reservado = box.Inbox + "reservado_" + caso.Nome;
    TServiceSandbox::WriteFile(contexto.Reservado, "linha\n");

    TTrabalhoTexto texto(contexto);
    texto.ImprimeArquivo();
    EXPECT_TRUE(texto.EmAndamento());
    texto.EsperaTodas();

    EXPECT_FALSE(texto.EmAndamento());
    EXPECT_EQ(box.TarvoletCalls(), std::vector<std::string>{caso.Chamada});
    std::vector<std::string> registros{std::string(caso.Nome) + ": tarvolet iniciado (" +
                                       caso.Argumentos + ")"};
    if (caso.Apagado) registros.push_back(std::string(caso.Nome) + ": impresso; arquivo apagado");
    EXPECT_EQ(contexto.Registros, registros);
    EXPECT_EQ(TServiceSandbox::Exists(contexto.Reservado), !caso.Apagado);
    std::vector<std::string> falhas;
    if (caso.Falha)
      falhas.push_back(std::string(caso.Nome) + ": " + caso.Falha + box.Inbox + caso.Nome + ".");
    EXPECT_EQ(contexto.Falhas, falhas);
  }
}

}  // namespace
