// Report jobs whose templates print bands at the top of pages, run by the executable headless for
// one pass over dBase tables written by python3-dbf: subreports in the title and in the page
// header, a group kept together and reprinted that is longer than a page, and a title of two
// passes that shows a header field after a subreport walked the header table. Each job is judged
// on its PDF's text as pdftotext gives it, page by page.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ServiceSandbox.h"
#include "platform/rtl/CodePages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxClass_Pictures.h"
#include "report/model/vdxDBSet.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxReportDataSets.h"
#include "service/Principal.h"
#include "service/jobs/DModule.h"
#include "service/jobs/TrabalhoRelatorio.h"
#include "support/TestTools.h"

using namespace report;

namespace relatoriobandas_test {

namespace fs = std::filesystem;

// A template over the service's two dataset links: the header table (vdxDBDataset1) and the
// detail table (vdxDBDataset2).
class TModelo {
public:
  explicit TModelo(TFPrincipal& form) {
    Relatorio.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset);
    Relatorio.DataSets()->Add(form.Trabalhos().Relatorio().vdxDBDataset2);
    Pagina = NovaPagina();
  }

  TvdxReportPage* NovaPagina() {
    auto* page = new TvdxReportPage(&Relatorio);
    page->CreateUniqueName();
    return page;
  }
  template <class Banda>
  Banda* NovaBanda(TvdxReportPage* page, double top, double height) {
    auto* band = new Banda(page);
    band->CreateUniqueName();
    band->SetBounds(0, top, page->Width(), height);
    return band;
  }
  void Texto(TvdxBand* band, double top, const std::u16string& text) {
    auto* memo = new TvdxMemoView(band);
    memo->CreateUniqueName();
    memo->SetBounds(0, top, 500, 20);
    memo->SetText(text);
  }
  // A subreport at top in band whose page prints each row of dataSet as text.
  void Subrelatorio(TvdxBand* band, double top, TvdxDBDataset* dataSet,
                    const std::u16string& text) {
    TvdxReportPage* page = NovaPagina();
    auto* rows = NovaBanda<TvdxMasterData>(page, 20, 20);
    rows->SetDataSet(dataSet);
    Texto(rows, 0, text);
    auto* subreport = new TvdxSubreport(band);
    subreport->CreateUniqueName();
    subreport->SetBounds(0, top, 500, 20);
    subreport->SetPage(page);
  }

  TvdxReport Relatorio{nullptr};
  TvdxReportPage* Pagina;
};

// A job: its name, its template, the rows (GRUPO, NOME) of its detail table (none: no table),
// the TITULO of header records after the job's own, and what its PDF's pages lack ("" when they
// show all they must).
struct TCaso {
  const char* Nome;
  void (*Monta)(TModelo& modelo, TFPrincipal& form);
  std::vector<std::pair<std::string, std::string>> Detalhe;
  std::vector<std::string> OutrosTitulos;
  std::string (*Confere)(const std::vector<std::string>& paginas);
};

std::vector<std::pair<std::string, std::string>> Grupos(int a, int b) {
  std::vector<std::pair<std::string, std::string>> linhas;
  for (int i = 1; i <= a; ++i) linhas.push_back({"A", "A" + std::to_string(100 + i)});
  for (int i = 1; i <= b; ++i) linhas.push_back({"B", "B" + std::to_string(100 + i)});
  return linhas;
}

std::vector<std::string> Paginas(const std::string& texto) {
  std::vector<std::string> paginas;
  size_t inicio = 0;
  for (size_t fim; (fim = texto.find('\f', inicio)) != std::string::npos; inicio = fim + 1)
    paginas.push_back(texto.substr(inicio, fim - inicio));
  return paginas;
}

// The pages that do not hold every one of the parts, as "page n lacks part".
std::string Faltas(const std::vector<std::string>& paginas, std::vector<std::string> partes,
                   size_t de = 0, size_t ate = ~size_t(0)) {
  std::string faltas;
  for (size_t i = de; i < std::min(ate, paginas.size()); ++i)
    for (const std::string& parte : partes)
      if (!Contains(paginas[i], parte))
        faltas += "page " + std::to_string(i + 1) + " lacks " + parte + "\n";
  return faltas;
}

const char* const Titulo = "Relat\xC3\xB3rio de A\xC3\xA7\xC3\xA3o";

const TCaso Casos[] = {
    {"_rel1",
     [](TModelo& m, TFPrincipal& form) {
       auto* title = m.NovaBanda<TvdxReportTitle>(m.Pagina, 0, 40);
       m.Texto(title, 0, u"Itens do t\u00edtulo:");
       m.Subrelatorio(title, 20, form.Trabalhos().Relatorio().vdxDBDataset2,
                      u"item [vdxDBDataset2.\"NOME\"]");
       auto* rows = m.NovaBanda<TvdxMasterData>(m.Pagina, 80, 20);
       rows->SetRowCount(1);
       m.Texto(rows, 0, u"corpo");
     },
     {{"X", "Alfa"}, {"X", "Beta"}, {"X", "Gama"}, {"X", "Delta"}},
     {},
     [](const std::vector<std::string>& paginas) {
       return Faltas(paginas, {"item Alfa", "item Beta", "item Gama", "item Delta", "corpo"});
     }},
    {"_rel2",
     [](TModelo& m, TFPrincipal& form) {
       auto* header = m.NovaBanda<TvdxPageHeader>(m.Pagina, 0, 20);
       m.Subrelatorio(header, 0, form.Trabalhos().Relatorio().vdxDBDataset2,
                      u"topo [vdxDBDataset2.\"NOME\"]");
       auto* rows = m.NovaBanda<TvdxMasterData>(m.Pagina, 60, 20);
       rows->SetRowCount(80);
       m.Texto(rows, 0, u"linha [Line]");
     },
     {{"X", "Norte"}, {"X", "Sul"}, {"X", "Leste"}},
     {},
     [](const std::vector<std::string>& paginas) {
       if (paginas.size() < 2) return std::string("one page only");
       return Faltas(paginas, {"topo Norte", "topo Sul", "topo Leste", "linha "}) +
              Faltas(paginas, {"linha 80"}, paginas.size() - 1);
     }},
    {"_rel3",
     [](TModelo& m, TFPrincipal& form) {
       auto* group = m.NovaBanda<TvdxGroupHeader>(m.Pagina, 0, 20);
       group->Condition = "vdxDBDataset2.\"GRUPO\"";
       group->KeepTogether = true;
       group->ReprintOnNewPage = true;
       m.Texto(group, 0, u"Grupo [vdxDBDataset2.\"GRUPO\"]");
       auto* rows = m.NovaBanda<TvdxMasterData>(m.Pagina, 40, 20);
       rows->SetDataSet(form.Trabalhos().Relatorio().vdxDBDataset2);
       m.Texto(rows, 0, u"[vdxDBDataset2.\"NOME\"]");
       m.Texto(m.NovaBanda<TvdxGroupFooter>(m.Pagina, 80, 20), 0, u"fim do grupo");
     },
     Grupos(52, 61),
     {},
     [](const std::vector<std::string>& paginas) {
       std::string faltas;
       int linhas = 0;
       int paginasDeB = 0;
       for (size_t i = 0; i < paginas.size(); ++i)
         for (const char* grupo : {"A", "B"}) {
           const int aqui = Occurrences("\n" + paginas[i], std::string("\n") + grupo + "1");
           if (aqui == 0) continue;
           linhas += aqui;
           paginasDeB += grupo[0] == 'B';
           faltas += Faltas(paginas, {std::string("Grupo ") + grupo}, i, i + 1);
         }
       if (paginasDeB < 2) faltas += "group B on one page\n";
       if (linhas != 52 + 61) faltas += std::to_string(linhas) + " rows\n";
       return faltas;
     }},
    {"_rel4",
     [](TModelo& m, TFPrincipal& form) {
       m.Relatorio.EngineOptions()->DoublePass = true;
       auto* title = m.NovaBanda<TvdxReportTitle>(m.Pagina, 0, 40);
       m.Texto(title, 0, u"Cabe\u00e7alho: [vdxDBDataset1.\"TITULO\"]");
       m.Subrelatorio(title, 20, form.Trabalhos().Relatorio().vdxDBDataset,
                      u"percorrido: [vdxDBDataset1.\"TITULO\"]");
       auto* footer = m.NovaBanda<TvdxPageFooter>(m.Pagina, 200, 20);
       m.Texto(footer, 0, u"p\u00e1gina [Page#] de [TotalPages#]");
     },
     {},
     {"Segundo registro"},
     [](const std::vector<std::string>& paginas) {
       const std::string cabecalho = std::string("Cabe\xC3\xA7") + "alho: " + Titulo;
       return Faltas(paginas, {cabecalho, std::string("percorrido: ") + Titulo,
                               "percorrido: Segundo registro", "p\xC3\xA1gina 1 de 1"});
     }},
};

// Writes a job's header table, naming its template, detail table and output in its first record,
// and its detail table when it has rows.
void EscreveTabelas(const std::string& pasta, const std::string& nome, const std::string& saida,
                    const TCaso& caso) {
  const std::string detalhe = caso.Detalhe.empty() ? "" : "det" + std::string(caso.Nome) + ".dbf";
  std::ofstream script(pasta + "tabelas.py");
  script << "import dbf\n"
         << "t = dbf.Table('" << pasta << nome
         << ".dbf', 'ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
            "NOM_IMPWIN C(40); TITULO C(40)', dbf_type='db3', codepage='cp850')\n"
         << "t.open(dbf.READ_WRITE)\n"
         << "t.append(('" << detalhe << "', '" << pasta << nome << ".vd3', 'P', '" << saida
         << "', '', '" << Titulo << "'))\n";
  for (const std::string& titulo : caso.OutrosTitulos)
    script << "t.append(('', '', '', '', '', '" << titulo << "'))\n";
  script << "t.close()\n";
  if (!detalhe.empty()) {
    script << "d = dbf.Table('" << pasta << detalhe
           << "', 'GRUPO C(1); NOME C(20)', dbf_type='db3', codepage='cp850')\n"
           << "d.open(dbf.READ_WRITE)\n";
    for (const auto& [grupo, linha] : caso.Detalhe)
      script << "d.append(('" << grupo << "', '" << linha << "'))\n";
    script << "d.close()\n";
  }
  script.close();
  int status = -1;
  const std::string saidaPython =
      RunTool("/usr/bin/python3 '" + pasta + "tabelas.py' 2>&1", status);
  ASSERT_EQ(status, 0) << saidaPython;
  fs::remove(pasta + "tabelas.py");
}

TEST(RelatorioBandas, BandsAtThePagesTopPrintWhatTheirTemplatesAskFor) {
  TServiceSandbox box;
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1");
  const std::string saida = box.Root + "saida/";
  fs::create_directories(saida);
  {
    TDM dm(nullptr);
    TFPrincipal form(nullptr, box.ExeName);
    form.LigaDados(dm);
    for (const TCaso& caso : Casos) {
      TModelo modelo(form);
      caso.Monta(modelo, form);
      modelo.Relatorio.SaveToFile(box.Inbox + caso.Nome + ".vd3");
      EscreveTabelas(box.Inbox, caso.Nome, saida + caso.Nome + ".pdf", caso);
    }
  }
  // Written "a minute ago", so that the pass takes the tables as complete.
  const auto antes = fs::file_time_type::clock::now() - std::chrono::minutes(1);
  for (const auto& entry : fs::directory_iterator(box.Inbox))
    fs::last_write_time(entry.path(), antes);
  std::string log;
  EXPECT_EQ(box.RunService("timeout -s KILL 300", "--headless --once", log), 0) << log;
  for (const TCaso& caso : Casos) {
    SCOPED_TRACE(caso.Nome);
    int status = -1;
    const std::string texto = RunTool("pdftotext '" + saida + caso.Nome + ".pdf' -", status);
    ASSERT_EQ(status, 0) << log;
    EXPECT_EQ(caso.Confere(Paginas(texto)), "") << texto;
  }
}

}  // namespace relatoriobandas_test
