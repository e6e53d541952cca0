// The settings file: its keys, their defaults and the bounds the service relies on.
#include "service/jobs/Configuracoes.h"

#include <algorithm>
#include <thread>

#include "platform/rtl/Files.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysStrings.h"

namespace {
namespace configuracoes_detail {

constexpr const char* ArquivoConfiguracao = "conf_bol.ini";
constexpr const char* Secao = "Parametros";
// Half an hour: far beyond any report a spool prints, short enough that a template that loops
// does not hold the jobs behind it for a day.
constexpr int LimitePadrao = 1800;
// Printing programs mostly wait for the print server: a few per core keep the printers busy
// without a burst of jobs starting one per file.
constexpr int ImpressoesPorNucleo = 3;

// Further folders a report job may read are listed apart by ";", the separator of Windows path
// lists (a Linux folder name may hold ":"); blanks around an entry and empty entries are dropped.
std::vector<std::string> ListaDePastas(const std::string& lista) {
  std::vector<std::string> pastas;
  for (size_t inicio = 0; inicio <= lista.size();) {
    const size_t fim = std::min(lista.find(';', inicio), lista.size());
    const std::string pasta = Trim(std::string_view(lista).substr(inicio, fim - inicio));
    if (!pasta.empty()) pastas.push_back(IncludeTrailingPathDelimiter(pasta));
    inicio = fim + 1;
  }
  return pastas;
}

}  // namespace configuracoes_detail
}  // namespace

int TConfiguracoes::ImpressoesPadrao() {
  return configuracoes_detail::ImpressoesPorNucleo *
         std::max(1, int(std::thread::hardware_concurrency()));
}

TConfiguracoes::TConfiguracoes(std::string exeName)
    : ExeName(std::move(exeName)), DirAplicacao(ExtractFilePath(ExeName)) {}

std::string TConfiguracoes::ArquivoIni() const {
  return DirAplicacao + configuracoes_detail::ArquivoConfiguracao;
}

bool TConfiguracoes::ArquivoExiste() const { return FileExists(ArquivoIni()); }

std::string TConfiguracoes::NomeVisualizacao(const std::string& nome) const {
  return PastaPDF + nome.substr(0, nome.size() - 4) + "_visualizacao.pdf";
}

void TConfiguracoes::Padroes() {
  PastaBoleto = DirAplicacao.substr(0, DirAplicacao.size() - (DirAplicacao.empty() ? 0 : 1));
  PastaPDF = PastaBoleto;
  PastaMOD = PastaBoleto;
  Tempo = 1;
  Visualizar = true;
  Ver_Prod.clear();
}

void TConfiguracoes::Le(const TConfiguracoes& faltando) {
  using namespace configuracoes_detail;
  const TIniFile ini(ArquivoIni());
  PastaBoleto = ini.ReadString(Secao, "PastaBoleto", faltando.PastaBoleto);
  PastaPDF = ini.ReadString(Secao, "PastaPDF", faltando.PastaPDF);
  PastaMOD = ini.ReadString(Secao, "PastaMOD", faltando.PastaMOD);
  Visualizar = ini.ReadBool(Secao, "Visualizar", faltando.Visualizar);
  // The file may hold more than the settings window's range allows.
  Tempo = std::clamp(ini.ReadInteger(Secao, "Tempo", faltando.Tempo), 0, TempoMaximo);
  Ver_Prod = ini.ReadString(Secao, "Ver_Prod", Ver_Prod);
  Limite_Rel = std::max(0, ini.ReadInteger(Secao, "Limite_Rel", LimitePadrao));
  Limite_Tarvolet = std::max(1, ini.ReadInteger(Secao, "Limite_Tarvolet", ImpressoesPadrao()));
  PastasLeitura = ListaDePastas(ini.ReadString(Secao, "PastasLeitura", ""));
  // A folder the file leaves empty would become "/", the whole machine, for jobs, outputs and the
  // lock alike: it is the executable's folder, as for a missing file.
  for (std::string* pasta : {&PastaBoleto, &PastaPDF, &PastaMOD})
    *pasta = IncludeTrailingPathDelimiter(pasta->empty() ? DirAplicacao : *pasta);
  // A relative folder lies beside the file that names it, whatever folder the service was
  // started in.
  for (std::string* pasta : {&PastaBoleto, &PastaPDF, &PastaMOD}) *pasta = NaPasta(*pasta);
  for (std::string& pasta : PastasLeitura) pasta = NaPasta(pasta);
}

std::string TConfiguracoes::NaPasta(const std::string& pasta) const {
  return pasta.empty() || pasta[0] == PathDelim ? pasta : DirAplicacao + pasta;
}

void TConfiguracoes::Grava() const {
  using configuracoes_detail::Secao;
  TIniFile ini(ArquivoIni());
  ini.WriteString(Secao, "PastaBoleto", PastaBoleto);
  ini.WriteString(Secao, "PastaPDF", PastaPDF);
  ini.WriteString(Secao, "PastaMOD", PastaMOD);
  ini.WriteBool(Secao, "Visualizar", Visualizar);
  ini.WriteInteger(Secao, "Tempo", Tempo);
  ini.WriteString(Secao, "Ver_Prod", Ver_Prod);
}
