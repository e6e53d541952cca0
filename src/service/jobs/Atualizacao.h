// The service's self-update: the candidate named by Ver_Prod replaces "quelvimo" in the
// executable's folder when its version is newer, with its window side's module, and the new
// program is started. The swap never leaves the folder without a runnable "quelvimo" beside the
// module of its own version, and any failed step restores the previous program. Telling the
// outcome and ending the running service are left to its driver.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// What an update check came to.
enum TResultadoAtualizacao {
  raSemCandidato,  // Ver_Prod is empty: nothing was looked at
  raEmDia,         // the candidate is not newer than the running program
  raAtualizada,    // the swap completed and the new program runs: this one must end
  raFalhou         // a step failed; the previous program is in place (Erro says why)
};

// Size in bytes of the file at path, or -1 when it cannot be examined.
int64_t DSiFileSize(const std::string& path);

// Compares two version texts as four numbers ("4.0.10.0" is above "4.0.9.0"): negative, zero
// or positive as a is below, equal to or above b. A text that is not four decimal numbers of
// 16 bits ranks below every version.
int ComparaVersoes(const std::string& a, const std::string& b);

// The arguments the running process was started with, after the program name (ANSI). Raises
// EOSError when the system does not tell them.
std::vector<std::string> ArgumentosDoProcesso();

// The file name of the window side's module of a version ("4.0.10.0"), beside the executable of
// that version: an executable loads only the module of its own build.
std::string NomeModuloJanela(const std::string& versao);

class TAtualizacao {
public:
  // pasta: the executable's folder, ending with "/"; candidato: the setting Ver_Prod;
  // versaoAtual: the running version text.
  TAtualizacao(std::string pasta, std::string candidato, std::string versaoAtual);

  // Runs the check: when the candidate is newer, copies its module (NomeModuloJanela, beside the
  // candidate) in under its own name, copies the candidate to "quelvimo.new", checks the copy's
  // size, keeps the program as "quelvimo.old", puts the copy in its place, starts it with
  // Argumentos and removes the running version's module. Never raises for a failed step: it
  // answers raFalhou instead, the new module taken away again.
  TResultadoAtualizacao Executa();

  // What to tell of the last Executa, empty when nothing: a failure or a completed update
  // always, that the program is up to date only when mostra (a person asked). Whoever checked
  // shows it in a box when a person asked, and logs it otherwise.
  std::string Aviso(bool mostra) const;

  // Why the last Executa failed (ANSI), empty otherwise.
  const std::string& Erro() const { return FErro; }
  // The candidate's version text, once the last Executa has read it.
  const std::string& VersaoCandidato() const { return FVersaoCandidato; }

  // The arguments the new program gets: by default those of this process.
  std::function<std::vector<std::string>()> Argumentos = ArgumentosDoProcesso;
  // The two system calls of the swap, link(2) and rename(2) on UTF-8 names, answering 0 or -1
  // with errno set; tests replace them to make one fail.
  std::function<int(const char* de, const char* para)> Link;
  std::function<int(const char* de, const char* para)> Rename;

private:
  TResultadoAtualizacao Passos();
  bool CandidatoMaisNovo();
  void CopiaModulo();
  void CopiaCandidato();
  void Troca();
  bool GuardaAnterior();
  void Inicia();
  void Restaura(std::string& erro);

  std::string FPasta;
  std::string FCandidato;
  std::string FVersaoAtual;
  std::string FVersaoCandidato;
  std::string FErro;
  TResultadoAtualizacao FResultado = raSemCandidato;
  // Whether the folder held a program that the swap kept as "quelvimo.old".
  bool FGuardouAnterior = false;
  // Whether the candidate's module was put beside the program.
  bool FCopiouModulo = false;
};
