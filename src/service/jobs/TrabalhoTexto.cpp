// The text print job. A text file is handed to the printing program and dealt with only after
// that program has ended: deleted once printed, kept under "_err_" when the program failed, so
// that a restart never prints it twice and a failure loses nothing.
#include "service/jobs/TrabalhoTexto.h"

#include <cerrno>

#include "platform/rtl/Files.h"
#include "platform/rtl/Format.h"
#include "platform/ui/UiService.h"
#include "service/jobs/Configuracoes.h"
#include "service/jobs/Pesquisa.h"

namespace {
namespace trabalhotexto_detail {

constexpr const char* PadraoTexto = "r00*.*";
constexpr const char* PrefixoLixo = "_lix_";
// On Linux the printing program is "tarvolet" (no ".exe"), in the process's working folder.
constexpr const char* ProgramaTarvolet = "tarvolet";
constexpr const char* TarvoletNaoEncontrado =
    " tarvolet n\xE3o foi encontrado. N\xE3o \xE9 poss\xEDvel imprimir!  ";
constexpr const char* TarvoletFalhou =
    "Tarvolet terminou com o c\xF3"
    "digo %d ao imprimir %s.";
constexpr const char* TarvoletIniciado = "tarvolet iniciado (%s)";
constexpr const char* ArquivoApagado = "impresso; arquivo apagado";
constexpr const char* ArquivoRenomeado = "impresso; arquivo renomeado para %s";
constexpr const char* ArquivoDevolvido = "interrompido; arquivo devolvido como %s";

std::string Argumentos(const std::vector<std::string>& args) {
  std::string text;
  for (const std::string& arg : args) text += (text.empty() ? "" : " ") + arg;
  return text;
}

}  // namespace trabalhotexto_detail
}  // namespace

TTrabalhoTexto::TTrabalhoTexto(TPesquisa& pesquisa) : FPesquisa(pesquisa) {}

void TTrabalhoTexto::ImprimeArquivo() {
  FPesquisa.ExecutaTrabalhos(trabalhotexto_detail::PadraoTexto,
                             [this](const std::string& nome, const std::string& reservado) {
                               ImprimeTexto(nome, reservado);
                             });
}

void TTrabalhoTexto::ImprimeTexto(const std::string& nome, const std::string& reservado) {
  using namespace trabalhotexto_detail;
  const TConfiguracoes& configuracoes = FPesquisa.Configuracoes();
  const std::string caminho = configuracoes.PastaBoleto + nome;
  const std::string programa = IncludeTrailingPathDelimiter(GetCurrentDir()) + ProgramaTarvolet;
  if (!FileExists(programa)) throw Exception(TarvoletNaoEncontrado);
  std::vector<std::string> args{reservado, caminho.find("_96") != std::string::npos ? "96" : "80"};
  if (configuracoes.Visualizar) args.emplace_back("PRE");
  try {
    FImpressoes.push_back(
        {TChildProcess(programa, args), configuracoes.PastaBoleto, nome, reservado});
  } catch (const EOSError& e) {
    ErroDeArquivo("n\xE3o foi poss\xEDvel iniciar", programa, e.ErrorCode);
  }
  if (VigiaImpressoes) VigiaImpressoes(true);
  FPesquisa.Registra(nome, Format(TarvoletIniciado, {Argumentos(args)}));
}

void TTrabalhoTexto::ConcluiTerminadas() {
  // Settled outside the list: showing an error pumps messages, and the watch may fire again.
  std::vector<TImpressao> terminadas;
  for (auto it = FImpressoes.begin(); it != FImpressoes.end();) {
    if (!it->Processo.HasEnded()) {
      ++it;
      continue;
    }
    terminadas.push_back(std::move(*it));
    it = FImpressoes.erase(it);
  }
  if (FImpressoes.empty() && VigiaImpressoes) VigiaImpressoes(false);
  for (TImpressao& impressao : terminadas) ConcluiImpressao(impressao);
}

void TTrabalhoTexto::EsperaTodas() {
  for (TImpressao& impressao : FImpressoes) impressao.Processo.WaitFor();
  ConcluiTerminadas();
}

void TTrabalhoTexto::RegistraDevolvidas() const {
  for (const TImpressao& impressao : FImpressoes)
    WriteLogLine(impressao.Nome,
                 Format(trabalhotexto_detail::ArquivoDevolvido, {impressao.Reservado}));
}

void TTrabalhoTexto::ConcluiImpressao(TImpressao& impressao) {
  using namespace trabalhotexto_detail;
  try {
    if (impressao.Processo.ExitCode() != 0)
      throw Exception(Format(TarvoletFalhou,
                             {impressao.Processo.ExitCode(), impressao.Pasta + impressao.Nome}));
    if (DeleteFile(impressao.Reservado)) {
      FPesquisa.Registra(impressao.Nome, ArquivoApagado);
    } else {
      const std::string lixo = NomeLivre(impressao.Pasta, PrefixoLixo, impressao.Nome);
      if (!RenameFile(impressao.Reservado, lixo))
        ErroDeArquivo("n\xE3o foi poss\xEDvel renomear para " + lixo, impressao.Reservado, errno);
      FPesquisa.Registra(impressao.Nome, Format(ArquivoRenomeado, {lixo}));
    }
  } catch (...) {
    FPesquisa.FalhaDeTrabalho(impressao.Pasta, impressao.Nome, impressao.Reservado);
  }
}
