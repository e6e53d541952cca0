// Report jobs whose templates show what business tables hold beyond plain fields, run by the
// executable headless for one pass and judged on the PDF (pdftotext, pdfimages): memo fields of
// dBase III (".dbt") and FoxPro (".fpt") tables, pictures in a dBase IV table's binary field, the
// rows whose memo or picture cannot be read, and linked pictures in the further folders a job may
// read. Then template editing, which still writes its model tables after a job read its own.
#include <gtest/gtest.h>

#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GuiTestSupport.h"
#include "ServiceSandbox.h"
#include "dbase/TirvaneDataSet.h"
#include "platform/rtl/StringList.h"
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
#include "support/DbfWriter.h"
#include "support/TestTools.h"

using namespace report;

namespace relatoriocampos_test {

namespace fs = std::filesystem;

std::string Texto(const std::string& comando) {
  int status = -1;
  std::string saida = RunTool(comando, status);
  return status == 0 ? saida : "(status " + std::to_string(status) + ") " + saida;
}

// Runs a python3 program (python3-dbf, python3-pil) and fails the test when it fails.
void Python(const std::string& programa, const std::string& arquivo) {
  std::ofstream(arquivo) << programa;
  int status = -1;
  const std::string saida = RunTool("/usr/bin/python3 '" + arquivo + "' 2>&1", status);
  ASSERT_EQ(status, 0) << saida;
  fs::remove(arquivo);
}

// The pictures of a PDF as pdfimages extracts them into pasta, each named by the colour of its
// middle pixel ("vermelha", "azul", "branca", else its RGB values), sorted.
std::vector<std::string> CoresDasImagens(const std::string& pdf, const std::string& pasta) {
  fs::create_directories(pasta);
  Texto("pdfimages -png '" + pdf + "' '" + pasta + "img'");
  std::istringstream linhas(Texto(
      "/usr/bin/python3 -c \"import glob, sys\nfrom PIL import Image\n"
      "for f in sorted(glob.glob(sys.argv[1] + 'img*.png')):\n"
      "    im = Image.open(f).convert('RGB')\n"
      "    r, g, b = im.getpixel((im.size[0] // 2, im.size[1] // 2))\n"
      "    print('vermelha' if r > 150 and g < 100 and b < 100 else "
      "'azul' if b > 150 and r < 100 and g < 100 else "
      "'branca' if min(r, g, b) > 240 else '%d,%d,%d' % (r, g, b))\" '" +
      pasta + "'"));
  std::vector<std::string> cores;
  for (std::string cor; std::getline(linhas, cor);) cores.push_back(cor);
  std::sort(cores.begin(), cores.end());
  return cores;
}

// Points the memo field of a record (from 1) at a block far past the memo file's end, as a memo
// file cut short or written over leaves it: the field's digits, or its four bytes in a Visual
// FoxPro table.
void ApontaAlemDoFim(const std::string& tabela, int registro, const std::string& campo) {
  std::string bytes = ReadFileBytes(tabela);
  const auto u16 = [&](size_t at) {
    return size_t(uint8_t(bytes[at])) | size_t(uint8_t(bytes[at + 1])) << 8;
  };
  size_t deslocamento = 1;
  for (size_t d = 32; d + 32 <= bytes.size() && bytes[d] != '\x0D'; d += 32) {
    const size_t comprimento = uint8_t(bytes[d + 16]);
    if (bytes.compare(d, campo.size(), campo) == 0 && bytes[d + campo.size()] == '\0') {
      const std::string bloco = comprimento == 4 ? std::string("\x0F\x27\0\0", 4)
                                                 : std::string(comprimento - 4, ' ') + "9999";
      bytes.replace(u16(8) + size_t(registro - 1) * u16(10) + deslocamento, comprimento, bloco);
      TServiceSandbox::WriteFile(tabela, bytes);
      return;
    }
    deslocamento += comprimento;
  }
  FAIL() << campo << " is no field of " << tabela;
}

enum class TConteudo { Memo, MemoDoCabecalho, Figura, FiguraLigada };

// Templates live in mod/, outputs go to saida/; the executable runs one pass at a time. The form
// lends its dataset links to the templates the tests make and runs template editing.
class RelatorioCampos : public testing::Test {
protected:
  RelatorioCampos() {
    PastaMod = Box.Root + "mod/";
    Saida = Box.Root + "saida/";
    for (const std::string& pasta : {PastaMod, Saida, Box.Root + "pdf/"})
      fs::create_directories(pasta);
    Box.PlaceExecutable();
    Box.WriteSettings(Box.Inbox, false, "1", Box.Root + "pdf/", PastaMod);
  }

  // The form, made once the settings are complete: it reads them as it is made.
  TFPrincipal& Form() {
    if (!FForm) {
      FForm = std::make_unique<TFPrincipal>(nullptr, Box.ExeName);
      FForm->LigaDados(Dm);
    }
    return *FForm;
  }

  // A template in mod/ whose detail band over vdxDBDataset2 shows NOME beside OBS as a memo,
  // FOTO as a picture bound by DataField, or the picture whose path FOTO holds; for
  // MemoDoCabecalho, the master band shows the header table's OBS too.
  std::string Modelo(const std::string& arquivo, TConteudo conteudo,
                     const std::string& script = "") {
    TvdxReport modelo(nullptr);
    modelo.DataSets()->Add(Form().Trabalhos().Relatorio().vdxDBDataset);
    modelo.DataSets()->Add(Form().Trabalhos().Relatorio().vdxDBDataset2);
    auto* page = new TvdxReportPage(&modelo);
    page->CreateUniqueName();
    auto* mestre = new TvdxMasterData(page);
    mestre->CreateUniqueName();
    mestre->SetBounds(0, 20, page->Width(), 20);
    mestre->SetDataSet(Form().Trabalhos().Relatorio().vdxDBDataset);
    auto* detalhe = new TvdxDetailData(page);
    detalhe->CreateUniqueName();
    detalhe->SetBounds(0, 60, page->Width(), 60);
    detalhe->SetDataSet(Form().Trabalhos().Relatorio().vdxDBDataset2);
    const auto memo = [&](double left, double width, const std::u16string& text,
                          TvdxBand* banda = nullptr) {
      auto* m = new TvdxMemoView(banda ? banda : detalhe);
      m->CreateUniqueName();
      m->SetBounds(left, 0, width, 20);
      m->SetText(text);
    };
    memo(0, 150, u"[vdxDBDataset2.\"NOME\"]");
    if (conteudo == TConteudo::MemoDoCabecalho) memo(0, 500, u"[vdxDBDataset1.\"OBS\"]", mestre);
    if (conteudo == TConteudo::Memo || conteudo == TConteudo::MemoDoCabecalho) {
      memo(150, 500, u"[vdxDBDataset2.\"OBS\"]");
    } else {
      auto* figura = new TvdxPictureView(detalhe);
      figura->CreateUniqueName();
      figura->SetBounds(150, 0, 60, 60);
      if (conteudo == TConteudo::Figura) {
        figura->SetDataSet(Form().Trabalhos().Relatorio().vdxDBDataset2);
        figura->DataField = "FOTO";
      } else {
        figura->FileLink = "[vdxDBDataset2.\"FOTO\"]";
      }
    }
    modelo.ScriptLanguage = "PascalScript";
    if (!script.empty()) modelo.ScriptText()->SetText(script);
    modelo.SaveToFile(PastaMod + arquivo);
    return PastaMod + arquivo;
  }

  // The header table "<job>.dbf" of a PDF job into saida/<job>.pdf over the detail table.
  void Deposita(const std::string& job, const std::string& detalhe, const std::string& modelo) {
    TDbfFixture cabecalho;
    cabecalho.Version = 0x03;
    cabecalho.Fields = {{"ARQ_DET", 'C', 60},
                        {"MOD_REL", 'C', 200},
                        {"TIPO_EXP", 'C', 1},
                        {"SAIDA_EXP", 'C', 200},
                        {"NOM_IMPWIN", 'C', 40}};
    cabecalho.Rows = {{detalhe, modelo, "P", Saida + job + ".pdf", ""}};
    ASSERT_TRUE(WriteDbfFixture(Box.Inbox + job + ".dbf", cabecalho));
  }

  // Detail tables of NOME C(20) and OBS M written by python3-dbf ("db3", "fp" or "vfp") in code
  // page 850, a row per pair.
  void MemosPython(const std::string& tabela, const std::string& tipo,
                   const std::vector<std::pair<std::string, std::string>>& linhas) {
    std::string programa = "import dbf\nt = dbf.Table('" + Box.Inbox + tabela +
                           "', 'NOME C(20); OBS M', dbf_type='" + tipo +
                           "', codepage='cp850')\nt.open(dbf.READ_WRITE)\n";
    for (const auto& [nome, obs] : linhas)
      programa += "t.append(('" + nome + "', '" + obs + "'))\n";
    Python(programa + "t.close()\n", Box.Root + "memos.py");
  }

  // Small pictures made by python3-pil in pasta (made here): a red PNG of 30x20 and a blue JPEG
  // of 20x30.
  void Figuras(const std::string& pasta) {
    fs::create_directories(pasta);
    Python("from PIL import Image\n"
           "Image.new('RGB', (30, 20), (200, 30, 30)).save('" + pasta + "a.png')\n"
           "Image.new('RGB', (20, 30), (30, 30, 200)).save('" + pasta + "b.jpg', quality=90)\n",
           Box.Root + "figuras.py");
  }

  // Every input dated a minute ago, so that the pass takes the tables as complete.
  void Envelhece() const {
    const auto antes = fs::file_time_type::clock::now() - std::chrono::minutes(1);
    for (const auto& entry : fs::directory_iterator(Box.Inbox))
      fs::last_write_time(entry.path(), antes);
  }

  int UmaPassagem(std::string& log) {
    Envelhece();
    return Box.RunService("timeout -s KILL 300", "--headless --once", log);
  }

  TServiceSandbox Box;
  TDM Dm{nullptr};
  std::string PastaMod;
  std::string Saida;

private:
  std::unique_ptr<TFPrincipal> FForm;
};

// Each job prints every row: the memos of a dBase III, a FoxPro and a Visual FoxPro table, the
// pictures of a dBase IV binary field. A memo pointing past its file's end prints empty and a
// field holding bytes that are no picture prints no picture, each with a line naming the table
// and the record; an empty picture field prints none and says nothing.
TEST_F(RelatorioCampos, MemoAndPictureFieldsPrintAndUnreadableOnesAreLogged) {
  const std::string figuras = Box.Root + "figuras/";
  Figuras(figuras);
  const std::string memos = Modelo("memos.vd3", TConteudo::Memo);
  const struct {
    const char* Job;
    const char* Tipo;
    const char* Memo;
  } casos[] = {
      {"_rel1", "db3", "dbt"},
      {"_rel2", "fp", "fpt"},
      {"_rel3", "vfp", "fpt"},
  };
  for (const auto& c : casos) {
    const std::string tabela = std::string("det") + c.Job + ".dbf";
    MemosPython(tabela, c.Tipo,
                {{"Linha1", "observação um"},
                 {"Linha2", ""},
                 {"Linha3", "perdida"},
                 {"Linha4", "observação quatro"}});
    ApontaAlemDoFim(Box.Inbox + tabela, 3, "OBS");
    Deposita(c.Job, tabela, memos);
  }
  TDbfFixture fotos;
  fotos.Version = 0x8B;
  fotos.Fields = {{"NOME", 'C', 20}, {"FOTO", 'B', 10}};
  fotos.Rows = {{"Foto1", ReadFileBytes(figuras + "a.png")},
                {"Foto2", "isto nao e uma figura"},
                {"Foto3", ""},
                {"Foto4", ReadFileBytes(figuras + "b.jpg")},
                {"Foto5", ReadFileBytes(figuras + "a.png")}};
  ASSERT_TRUE(WriteDbfFixture(Box.Inbox + "fotos.dbf", fotos));
  ApontaAlemDoFim(Box.Inbox + "fotos.dbf", 5, "FOTO");
  Deposita("_rel4", "fotos.dbf", Modelo("fotos.vd3", TConteudo::Figura));

  std::string log;
  EXPECT_EQ(UmaPassagem(log), 0) << log;
  const std::string vazio = "; o registro foi impresso com o campo vazio";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Tipo);
    const std::string linhas = LinhasDe(log, std::string(c.Job) + ".dbf");
    const std::string tabela = std::string("det") + c.Job;
    EXPECT_TRUE(Contains(linhas, tabela + ".dbf, registro 3, campo OBS: Memo record is bad in " +
                                     Box.Inbox + tabela + "." + c.Memo + vazio))
        << linhas;
    EXPECT_EQ(Occurrences(linhas, vazio), 1) << linhas;
    EXPECT_TRUE(Contains(linhas, "conclu")) << linhas;
    const std::string texto = Texto("pdftotext '" + Saida + c.Job + ".pdf' -");
    for (const char* valor : {"Linha1", "Linha2", "Linha3", "Linha4", "observação um",
                              "observação quatro"})
      EXPECT_TRUE(Contains(texto, valor)) << valor << "\n" << texto;
    EXPECT_FALSE(Contains(texto, "perdida")) << texto;
    for (const char* memo : {"dbt", "fpt"})
      EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + tabela + "." + memo));
  }
  const std::string linhas = LinhasDe(log, "_rel4.dbf");
  EXPECT_TRUE(Contains(linhas, "fotos.dbf, registro 2: a figura ")) << linhas;
  EXPECT_TRUE(Contains(linhas, " do campo FOTO não é uma figura legível (not a picture of a "
                               "known kind); o registro foi impresso sem ela"))
      << linhas;
  EXPECT_EQ(Occurrences(linhas, ": a figura "), 1) << linhas;
  EXPECT_TRUE(Contains(linhas, "fotos.dbf, registro 5, campo FOTO: Memo record is bad in " +
                                   Box.Inbox + "fotos.dbt" + vazio))
      << linhas;
  const std::string texto = Texto("pdftotext '" + Saida + "_rel4.pdf' -");
  for (const char* valor : {"Foto1", "Foto2", "Foto3", "Foto4", "Foto5"})
    EXPECT_TRUE(Contains(texto, valor)) << valor << "\n" << texto;
  // A picture without one is drawn as its white box.
  EXPECT_EQ(CoresDasImagens(Saida + "_rel4.pdf", Box.Root + "imagens/"),
            (std::vector<std::string>{"azul", "branca", "branca", "branca", "vermelha"}));
  EXPECT_FALSE(TServiceSandbox::Exists(Box.Inbox + "fotos.dbt"));
}

// A header table may have a memo field of its own: its memo file goes with it through the claim,
// the template shows it, and it is deleted with the table.
TEST_F(RelatorioCampos, AHeaderTablesMemoFieldIsShownAndItsMemoFileGoesWithIt) {
  const std::string modelo = Modelo("cabecalho.vd3", TConteudo::MemoDoCabecalho);
  const struct {
    const char* Job;
    const char* Tipo;
    const char* Memo;
  } casos[] = {{"_rel1", "db3", "dbt"}, {"_rel2", "vfp", "fpt"}};
  for (const auto& c : casos) {
    const std::string detalhe = std::string("det") + c.Job + ".dbf";
    MemosPython(detalhe, c.Tipo, {{"Linha1", "do detalhe"}});
    Python("import dbf\nt = dbf.Table('" + Box.Inbox + c.Job +
               ".dbf', 'ARQ_DET C(60); MOD_REL C(200); TIPO_EXP C(1); SAIDA_EXP C(200); "
               "NOM_IMPWIN C(40); OBS M', dbf_type='" +
               c.Tipo + "', codepage='cp850')\nt.open(dbf.READ_WRITE)\nt.append(('" + detalhe +
               "', '" + modelo + "', 'P', '" + Saida + c.Job + ".pdf', '', 'nota do " + c.Memo +
               "'))\nt.close()\n",
           Box.Root + "cabecalho.py");
    ASSERT_TRUE(TServiceSandbox::Exists(Box.Inbox + c.Job + "." + c.Memo));
  }
  std::string log;
  EXPECT_EQ(UmaPassagem(log), 0) << log;
  for (const auto& c : casos) {
    SCOPED_TRACE(c.Tipo);
    EXPECT_TRUE(Contains(LinhasDe(log, std::string(c.Job) + ".dbf"), "conclu")) << log;
    const std::string texto = Texto("pdftotext '" + Saida + c.Job + ".pdf' -");
    for (const std::string& valor : {std::string("nota do ") + c.Memo, std::string("do detalhe")})
      EXPECT_TRUE(Contains(texto, valor)) << valor << "\n" << texto;
  }
  for (const auto& entrada : fs::directory_iterator(Box.Inbox))
    EXPECT_EQ(entrada.path().filename().string().find("rel"), std::string::npos) << entrada.path();
}

// The folders PastasLeitura names (";" apart, blanks and a missing final "/" allowed) lend their
// pictures to a job; a picture elsewhere fails its job, and a job may not write there either.
TEST_F(RelatorioCampos, LinkedPicturesAreReadFromTheFurtherFoldersOnly) {
  const std::string figuras = Box.Root + "figuras/";
  const std::string fora = Box.Root + "fora/";
  Figuras(figuras);
  Figuras(fora);
  Box.AddSetting("PastasLeitura", " " + Box.Root + "outra ; " + Box.Root + "figuras");
  const std::string ligadas = Modelo("ligadas.vd3", TConteudo::FiguraLigada);
  const std::string novo = figuras + "novo.txt";
  const std::string grava = Modelo(
      "grava.vd3", TConteudo::FiguraLigada,
      "var s: TStringList;\r\nbegin\r\n  s := TStringList.Create;\r\n  s.Text := 'x';\r\n  "
      "s.SaveToFile('" + novo + "');\r\nend.");
  const struct {
    const char* Job;
    std::string Pasta;
    std::string Modelo;
    std::string Motivo;
  } casos[] = {
      {"_rel1", figuras, ligadas, "conclu"},
      {"_rel2", fora, ligadas, "n\xC3\xA3o pode ler " + fora + "a.png"},
      {"_rel3", figuras, grava, "n\xC3\xA3o pode gravar " + novo},
  };
  for (const auto& c : casos) {
    TDbfFixture detalhe;
    detalhe.Fields = {{"NOME", 'C', 20}, {"FOTO", 'C', 200}};
    detalhe.Rows = {{"Ligada1", c.Pasta + "a.png"}, {"Ligada2", c.Pasta + "b.jpg"}};
    ASSERT_TRUE(WriteDbfFixture(Box.Inbox + "det" + c.Job + ".dbf", detalhe));
    Deposita(c.Job, std::string("det") + c.Job + ".dbf", c.Modelo);
  }
  std::string log;
  EXPECT_EQ(UmaPassagem(log), 1) << log;
  for (const auto& c : casos)
    EXPECT_TRUE(Contains(LinhasDe(log, std::string(c.Job) + ".dbf"), c.Motivo)) << c.Job << log;
  EXPECT_TRUE(Contains(Texto("pdftotext '" + Saida + "_rel1.pdf' -"), "Ligada2"));
  EXPECT_EQ(CoresDasImagens(Saida + "_rel1.pdf", Box.Root + "imagens/"),
            (std::vector<std::string>{"azul", "vermelha"}));
  for (const char* job : {"_rel2", "_rel3"}) {
    EXPECT_TRUE(TServiceSandbox::Exists(Box.Inbox + "_err_" + job + ".dbf")) << job;
    EXPECT_FALSE(TServiceSandbox::Exists(Saida + job + ".pdf")) << job;
  }
  EXPECT_FALSE(TServiceSandbox::Exists(novo));
}

// A job opens its tables read-only; template editing afterwards opens the model tables for
// writing again, and a memo the designer's user changes reaches the file.
TEST_F(RelatorioCampos, TemplateEditingWritesTheModelTablesAfterAJob) {
  MemosPython("detmemo.dbf", "db3", {{"Linha1", "observação um"}});
  Deposita("_rel1", "detmemo.dbf", Modelo("memos.vd3", TConteudo::Memo));
  Envelhece();
  TMessageBoxCatcher catcher;
  TFPrincipal& form = Form();
  PassaAteAssentar(form);
  EXPECT_TRUE(catcher.Texts.empty()) << catcher.Texts.front();
  EXPECT_TRUE(Contains(Texto("pdftotext '" + Saida + "_rel1.pdf' -"), "observação um"));

  MemosPython("_moddet.dbf", "db3", {{"Modelo", "nota antiga"}});
  fs::rename(Box.Inbox + "_moddet.dbf", PastaMod + "_moddet.dbf");
  fs::rename(Box.Inbox + "_moddet.dbt", PastaMod + "_moddet.dbt");
  Deposita("_modcab", "_moddet.dbf", "");
  fs::rename(Box.Inbox + "_modcab.dbf", PastaMod + "_modcab.dbf");
  form.Trabalhos().Relatorio().vdxReport->IniFile = Box.Root + "designer.ini";
  bool gravavel = false;
  WhenModalAppears([&](QWidget* janela) {
    TTirvaneDataSet& detalhe = *Dm.DSDetalhe;
    gravavel = !detalhe.ReadOnly() && !Dm.DSCabec->ReadOnly();
    detalhe.Edit();
    detalhe.FieldByName("OBS").SetAsString("nota nova");
    detalhe.Post();
    janela->close();
  });
  form.BitEdicaoClick(form.BitEdicao);
  EXPECT_TRUE(catcher.Texts.empty()) << catcher.Texts.front();
  EXPECT_TRUE(gravavel);
  EXPECT_EQ(Texto("/usr/bin/python3 -c \"import dbf\nt = dbf.Table('" + PastaMod +
                  "_moddet.dbf')\nt.open()\nprint(t[0].obs.strip())\""),
            "nota nova\n");
}

}  // namespace relatoriocampos_test
