// TTrabalhoTexto, the text print job: every "r00*.*" file of the input folder is handed to the
// printing program and dealt with only after that program has ended, so that the pass never
// waits for it. At most Limite_Tarvolet programs run at once: further files stay unclaimed until
// one ends. Who drives the pass also watches the programs (VigiaImpressoes).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/Process.h"
#include "service/jobs/Fila.h"

class TContextoTrabalho;

class TTrabalhoTexto {
public:
  explicit TTrabalhoTexto(TContextoTrabalho& contexto);

  // Asked to start watching the running programs (true, when one was started) and to stop
  // (false, once none runs); the watch calls ConcluiTerminadas now and then.
  std::function<void(bool ativa)> VigiaImpressoes;

  // Every text print file of the input folder goes to the printing program, as long as fewer
  // than the bound run; the files of programs that ended are settled first.
  void ImprimeArquivo();
  // Settles the files of the programs that have ended: deleted (or kept under "_lix_" when they
  // cannot be), or kept under "_err_" when the program failed.
  void ConcluiTerminadas();
  // Waits for every program still running, then settles their files.
  void EsperaTodas();
  // Waits until a program ends (or the end is asked for), then settles its file.
  void EsperaUma();
  // Whether a started program has not been settled yet.
  bool EmAndamento() const { return !FImpressoes.empty(); }
  // Whether the last scan left files unclaimed because the bound was reached, and whether a
  // program may be started now.
  bool Adiadas() const { return FAdiadas; }
  bool Vaga() const;
  // Logs, for each program still running, that its file stays claimed for the next start.
  void RegistraDevolvidas() const;
  // For a job reservado (nome before its claim) that a service which died had claimed: when it
  // is a text print file that a process still holds open (the program that service started),
  // it is left to that program and deleted once no process holds it, without being printed
  // again; true then.
  bool ImpressaoOrfa(const std::string& reservado, const std::string& nome);

private:
  // A started printing program and the file it was given: Reservado is the claimed file,
  // Pasta + Nome what it was called, Arquivo that file open, which the program reads.
  struct TImpressao {
    TArquivoAberto Arquivo;
    TChildProcess Processo;
    std::string Pasta;
    std::string Nome;
    std::string Reservado;
  };
  // A claimed file a dead service's program still prints.
  struct TOrfa {
    std::string Nome;
    std::string Reservado;
  };

  void ImprimeTexto(const std::string& nome, const std::string& reservado);
  void ConcluiImpressao(TImpressao& impressao);
  void ConcluiOrfas();
  void Apaga(const std::string& pasta, const std::string& nome, const std::string& reservado);

  TContextoTrabalho& FContexto;
  std::vector<TImpressao> FImpressoes;
  std::vector<TOrfa> FOrfas;
  bool FAdiadas = false;
};
