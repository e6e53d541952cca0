// The service's settings, kept in "conf_bol.ini" beside the executable, as the jobs read them
// each time they use them. Held apart from the settings window, so that the jobs run the same
// with a window, without one, or in a test.
#pragma once

#include <string>
#include <vector>

struct TConfiguracoes {
  // exeName stands for the executable: its folder holds "conf_bol.ini".
  explicit TConfiguracoes(std::string exeName);

  // The three folders end with "/".
  std::string PastaBoleto;
  std::string PastaPDF;
  std::string PastaMOD;
  bool Visualizar = true;
  // Seconds, 0 to TempoMaximo; 0 stops polling. Beyond it the period would overflow the timer.
  static constexpr int TempoMaximo = 999;
  int Tempo = 1;
  std::string Ver_Prod;
  // Seconds a report job may run (key Limite_Rel, half an hour when missing); past it the job
  // is stopped and kept as "_err_". 0: no limit.
  int Limite_Rel = 0;
  // Printing programs of text jobs that may run at once (key Limite_Tarvolet, three per core when
  // missing, at least 1): further text files wait, unclaimed, until one ends.
  static int ImpressoesPadrao();
  int Limite_Tarvolet = ImpressoesPadrao();
  // Folders beyond PastaMOD and PastaBoleto whose files a report job may read, never write
  // (key PastasLeitura, ";" apart, none when missing): a shared pictures folder that a table's
  // linked pictures name. Each ends with "/".
  std::vector<std::string> PastasLeitura;
  // The executable, its folder with its final "/", and the running version text.
  std::string ExeName;
  std::string DirAplicacao;
  std::string Versao;

  // DirAplicacao + "conf_bol.ini".
  std::string ArquivoIni() const;
  bool ArquivoExiste() const;
  // Reads "conf_bol.ini"; a key the file lacks (or a number it cannot read) takes its value from
  // faltando (the settings window's controls), Ver_Prod its own. The folders get a missing final
  // "/" (an empty one is the executable's folder), and a relative one is taken in the
  // executable's folder, as are those of PastasLeitura; Tempo is kept within 0 to 999.
  void Le(const TConfiguracoes& faltando);
  // Writes the six keys the settings window edits, in their order.
  void Grava() const;
  // Where the preview of the job file nome goes as a PDF when nobody can look at it: PastaPDF,
  // the name without its extension and "_visualizacao.pdf".
  std::string NomeVisualizacao(const std::string& nome) const;
  // The first start's settings: the three folders the executable's folder (without its final
  // "/", as the file keeps them), Tempo 1, Visualizar on, no update folder.
  void Padroes();

private:
  // pasta, or DirAplicacao + pasta when it is relative.
  std::string NaPasta(const std::string& pasta) const;
};
