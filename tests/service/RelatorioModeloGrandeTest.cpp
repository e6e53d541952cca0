// Templates with one very long memo text, through the executable in one headless pass: a text
// over the limit of a template text fails its job with a line that names the object and the
// size, the job is kept, and the next job, whose text is exactly at the limit, is printed; a text
// over many pages prints every line once, in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "ServiceSandbox.h"
#include "platform/rtl/CodePages.h"
#include "report/model/vdxClass_Bands.h"
#include "report/model/vdxClass_Memo.h"
#include "report/model/vdxClass_Pages.h"
#include "report/model/vdxReport.h"
#include "report/model/vdxXMLSerializer.h"
#include "support/TestTools.h"

using namespace report;

namespace relatoriomodelogrande_test {

namespace fs = std::filesystem;

constexpr const char* PrimeiraLinha = "Primeira linha do texto longo";

// A text of exactly bytes bytes of UTF-8: the first line, then lines of 78 letters, CR LF between
// them.
std::u16string TextoDeBytes(size_t bytes) {
  std::u16string texto = Utf8ToWide(PrimeiraLinha);
  texto.reserve(bytes);
  const std::u16string linha = u"\r\n" + std::u16string(78, u'x');
  while (texto.size() + linha.size() <= bytes) texto += linha;
  texto.append(bytes - texto.size(), u'y');
  return texto;
}

// A template whose memo "Texto" holds texto: in the title, of a fixed height, or, with paginas,
// stretched to its text in a band of one row that splits over pages.
void GravaModelo(const std::string& arquivo, const std::u16string& texto, bool paginas = false) {
  TvdxReport modelo(nullptr);
  auto* page = new TvdxReportPage(&modelo);
  page->CreateUniqueName();
  TvdxBand* banda = nullptr;
  if (paginas) {
    auto* dados = new TvdxMasterData(page);
    dados->SetRowCount(1);
    dados->AllowSplit = true;
    dados->Stretched = true;
    banda = dados;
  } else {
    banda = new TvdxReportTitle(page);
  }
  banda->CreateUniqueName();
  banda->SetBounds(0, 20, page->Width(), 40);
  auto* memo = new TvdxMemoView(banda);
  memo->SetName("Texto");
  memo->SetBounds(0, 0, 700, 40);
  if (paginas) memo->StretchMode = smActualHeight;
  memo->SetText(texto);
  modelo.SaveToFile(arquivo);
}

// The header table of a job of that template into saida, without a detail table.
void DepositaJob(const std::string& tabela, const std::string& modelo, const std::string& saida) {
  const std::string script = tabela + ".py";
  std::ofstream(script) << "import dbf\n"
                        << "t = dbf.Table('" << tabela
                        << "', 'ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
                           "NOM_IMPWIN C(40)', dbf_type='db3', codepage='cp850')\n"
                        << "t.open(dbf.READ_WRITE)\n"
                        << "t.append(('', '" << modelo << "', 'P', '" << saida << "', ''))\n"
                        << "t.close()\n";
  int status = -1;
  const std::string saidaScript = RunTool("/usr/bin/python3 '" + script + "' 2>&1", status);
  ASSERT_EQ(status, 0) << saidaScript;
  fs::remove(script);
  fs::last_write_time(tabela, fs::file_time_type::clock::now() - std::chrono::minutes(1));
}

TEST(RelatorioModeloGrande, ATextOverTheLimitFailsItsJobAndATextAtTheLimitPrints) {
  TServiceSandbox box;
  const std::string mod = box.Root + "mod/";
  const std::string saida = box.Root + "saida/";
  for (const std::string& pasta : {mod, saida}) fs::create_directories(pasta);
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1", saida, mod);
  GravaModelo(mod + "acima.vd3", TextoDeBytes(TemplateTextLimit + 1));
  GravaModelo(mod + "limite.vd3", TextoDeBytes(TemplateTextLimit));
  DepositaJob(box.Inbox + "_rel1.dbf", mod + "acima.vd3", saida + "acima.pdf");
  DepositaJob(box.Inbox + "_rel2.dbf", mod + "limite.vd3", saida + "limite.pdf");

  std::string log;
  EXPECT_EQ(box.RunService("timeout -s KILL 300", "--headless --once", log), 1) << log;
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel1.dbf"),
                       "o texto de Texto tem 16,0 MB, mais que os 16 MB que um texto de modelo "
                       "pode ter"))
      << log;
  EXPECT_TRUE(TServiceSandbox::Exists(box.Inbox + "_err__rel1.dbf")) << log;
  EXPECT_FALSE(TServiceSandbox::Exists(saida + "acima.pdf"));
  EXPECT_TRUE(Contains(LinhasDe(log, "_rel2.dbf"), "conclu")) << log;
  EXPECT_FALSE(TServiceSandbox::Exists(box.Inbox + "_rel2.dbf"));
  int status = -1;
  const std::string texto = RunTool("pdftotext '" + saida + "limite.pdf' -", status);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(Contains(texto, PrimeiraLinha)) << texto;
}

// A memo over many pages prints every line of its text once, in order: numbered lines, some long
// enough to wrap and be cut between pages, some empty between them.
TEST(RelatorioModeloGrande, AMemoOverManyPagesPrintsEveryLineInOrder) {
  TServiceSandbox box;
  const std::string mod = box.Root + "mod/";
  const std::string saida = box.Root + "saida/";
  for (const std::string& pasta : {mod, saida}) fs::create_directories(pasta);
  box.PlaceExecutable();
  box.WriteSettings(box.Inbox, false, "1", saida, mod);
  constexpr int Linhas = 3000;
  std::string texto;
  for (int n = 1; n <= Linhas; ++n) {
    texto += "Linha " + std::to_string(n) + " fim";
    for (int palavra = 0; palavra < n % 5 * 9; ++palavra) texto += " palavra";
    texto += n % 7 == 0 ? "\r\n\r\n" : "\r\n";
  }
  GravaModelo(mod + "paginas.vd3", Utf8ToWide(texto), true);
  DepositaJob(box.Inbox + "_rel1.dbf", mod + "paginas.vd3", saida + "paginas.pdf");

  std::string log;
  EXPECT_EQ(box.RunService("timeout -s KILL 300", "--headless --once", log), 0) << log;
  int status = -1;
  const std::string impresso = RunTool("pdftotext '" + saida + "paginas.pdf' -", status);
  ASSERT_EQ(status, 0);
  // The numbers of the lines printed, in the order the pages show them.
  std::string ordem;
  for (size_t at = impresso.find("Linha "); at != std::string::npos;
       at = impresso.find("Linha ", at + 1))
    ordem += impresso.substr(at + 6, impresso.find(' ', at + 6) - at - 6) + " ";
  std::string esperado;
  for (int n = 1; n <= Linhas; ++n) esperado += std::to_string(n) + " ";
  EXPECT_EQ(ordem, esperado);
  // The pages the text fills in the memo's font, none blank between them.
  EXPECT_EQ(std::count(impresso.begin(), impresso.end(), '\f'), 95) << log;
}

}  // namespace relatoriomodelogrande_test
