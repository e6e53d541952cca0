// TTrabalhoTexto, the text print job: every "r00*.*" file of the input folder is handed to the
// printing program and dealt with only after that program has ended, so that the pass never
// waits for it. Who drives the pass also watches the programs (VigiaImpressoes).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Process.h"

class TPesquisa;

class TTrabalhoTexto {
public:
  explicit TTrabalhoTexto(TPesquisa& pesquisa);

  // Asked to start watching the running programs (true, when one was started) and to stop
  // (false, once none runs); the watch calls ConcluiTerminadas now and then.
  std::function<void(bool ativa)> VigiaImpressoes;

  // Every text print file of the input folder goes to the printing program.
  void ImprimeArquivo();
  // Settles the files of the programs that have ended: deleted (or kept under "_lix_" when they
  // cannot be), or kept under "_err_" when the program failed.
  void ConcluiTerminadas();
  // Waits for every program still running, then settles their files.
  void EsperaTodas();
  // Whether a started program has not been settled yet.
  bool EmAndamento() const { return !FImpressoes.empty(); }
  // Logs, for each program still running, that its file stays claimed for the next start.
  void RegistraDevolvidas() const;

private:
  // A started printing program and the file it was given: Reservado is the claimed file,
  // Pasta + Nome what it was called.
  struct TImpressao {
    TChildProcess Processo;
    std::string Pasta;
    std::string Nome;
    std::string Reservado;
  };

  void ImprimeTexto(const std::string& nome, const std::string& reservado);
  void ConcluiImpressao(TImpressao& impressao);

  TPesquisa& FPesquisa;
  std::vector<TImpressao> FImpressoes;
};
