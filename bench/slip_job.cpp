// Slip job benchmark: one packet of slips (1,000 unless a count is given), every record marked
// for the PDF, through the service's own polling pass (headless, as the service runs without a
// desktop) into one PDF file. Prints slips per second, the PDF's size per slip and the process's
// peak memory, which must not grow with the number of slips. Run by hand; no test asserts on it.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gui/Forms.h"
#include "service/Principal.h"
#include "slips/RLBTitulo.h"

namespace {

namespace fs = std::filesystem;

const char* const CamposDoPacote =
    "<FIELD attrname=\"Local_Pagamento\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Nome_Cedente\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Codigo_Cedente\" fieldtype=\"string\" WIDTH=\"11\"/>"
    "<FIELD attrname=\"Codigo_Banco\" fieldtype=\"string\" WIDTH=\"3\"/>"
    "<FIELD attrname=\"Codigo_Agencia\" fieldtype=\"string\" WIDTH=\"4\"/>"
    "<FIELD attrname=\"Digito_Agencia\" fieldtype=\"string\" WIDTH=\"1\"/>"
    "<FIELD attrname=\"Numero_Conta\" fieldtype=\"string\" WIDTH=\"8\"/>"
    "<FIELD attrname=\"Digito_Conta\" fieldtype=\"string\" WIDTH=\"1\"/>"
    "<FIELD attrname=\"Nome_Sacado\" fieldtype=\"string\" WIDTH=\"50\"/>"
    "<FIELD attrname=\"End_Sacado\" fieldtype=\"string\" WIDTH=\"50\"/>"
    "<FIELD attrname=\"Bai_Sacado\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"Cid_Sacado\" fieldtype=\"string\" WIDTH=\"30\"/>"
    "<FIELD attrname=\"Est_Sacado\" fieldtype=\"string\" WIDTH=\"2\"/>"
    "<FIELD attrname=\"Cep_Sacado\" fieldtype=\"string\" WIDTH=\"8\"/>"
    "<FIELD attrname=\"Pessoa_Sacado\" fieldtype=\"string\" WIDTH=\"1\"/>"
    "<FIELD attrname=\"CNPJ_Sacado\" fieldtype=\"string\" WIDTH=\"14\"/>"
    "<FIELD attrname=\"Data_Docum\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"Data_Proces\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"Data_Vencto\" fieldtype=\"date\"/>"
    "<FIELD attrname=\"Numero_Docum\" fieldtype=\"string\" WIDTH=\"10\"/>"
    "<FIELD attrname=\"Especie_Docum\" fieldtype=\"string\" WIDTH=\"2\"/>"
    "<FIELD attrname=\"Dig_Nnumero\" fieldtype=\"string\" WIDTH=\"1\"/>"
    "<FIELD attrname=\"Carteira\" fieldtype=\"string\" WIDTH=\"5\"/>"
    "<FIELD attrname=\"Valor_Docum\" fieldtype=\"r8\"/>"
    "<FIELD attrname=\"Instrucoes_1\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Instrucoes_2\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Instrucoes_3\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Instrucoes_4\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Instrucoes_5\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Codigo_Convenio\" fieldtype=\"string\" WIDTH=\"7\"/>"
    "<FIELD attrname=\"Nosso_Numero\" fieldtype=\"string\" WIDTH=\"17\"/>"
    "<FIELD attrname=\"Cont_Nnumero\" fieldtype=\"r8\"/>"
    "<FIELD attrname=\"Gera_PDF\" fieldtype=\"string\" WIDTH=\"1\"/>"
    "<FIELD attrname=\"Mensagem_1\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Mensagem_2\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Mensagem_3\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Mensagem_4\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"Mensagem_5\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"cnpj_cedente\" fieldtype=\"string\" WIDTH=\"20\"/>"
    "<FIELD attrname=\"end_cedente\" fieldtype=\"string\" WIDTH=\"80\"/>"
    "<FIELD attrname=\"Instrucoes_6\" fieldtype=\"string\" WIDTH=\"70\"/>"
    "<FIELD attrname=\"pasta_pdf\" fieldtype=\"string\" WIDTH=\"80\"/>";

// One slip of bank 341 with its own number, payer and amount.
std::string Registro(int n) {
  const std::string i = std::to_string(n);
  return "<ROW Local_Pagamento=\"Pag\xC3\xA1vel em qualquer banco\" Nome_Cedente=\"Padaria P\xC3"
         "\xA3o Quente\" Codigo_Cedente=\"12345\" Codigo_Banco=\"341\" Codigo_Agencia=\"0057\" "
         "Digito_Agencia=\"\" Numero_Conta=\"12345\" Digito_Conta=\"7\" Nome_Sacado=\"Cliente " +
         i + "\" End_Sacado=\"Rua das Flores, " + i +
         "\" Bai_Sacado=\"Centro\" Cid_Sacado=\"S\xC3\xA3o Paulo\" Est_Sacado=\"SP\" "
         "Cep_Sacado=\"01001000\" Pessoa_Sacado=\"F\" CNPJ_Sacado=\"12345678909\" "
         "Data_Docum=\"20240502\" Data_Proces=\"20240502\" Data_Vencto=\"20240531\" "
         "Numero_Docum=\"" +
         i + "\" Especie_Docum=\"DM\" Dig_Nnumero=\"\" Carteira=\"109\" Valor_Docum=\"" +
         std::to_string(100 + n) +
         ".25\" Instrucoes_1=\"N\xC3\xA3o receber ap\xC3\xB3s o vencimento\" Instrucoes_2=\"\" "
         "Instrucoes_3=\"\" Instrucoes_4=\"\" Instrucoes_5=\"Obrigado\" Codigo_Convenio=\"\" "
         "Nosso_Numero=\"\" Cont_Nnumero=\"" +
         i +
         "\" Gera_PDF=\"S\" Mensagem_1=\"\" Mensagem_2=\"\" Mensagem_3=\"\" Mensagem_4=\"\" "
         "Mensagem_5=\"\" cnpj_cedente=\"11.222.333/0001-81\" end_cedente=\"Av. Brasil, 500\" "
         "Instrucoes_6=\"\" pasta_pdf=\"\"/>\n";
}

void Escreve(const fs::path& arquivo, const std::string& conteudo) {
  std::ofstream(arquivo, std::ios::binary) << conteudo;
}

// app/ beside a link to this program stands for the executable's folder with its settings.
fs::path PreparaPastas(const fs::path& raiz, int quantidade) {
  for (const char* pasta : {"app", "inbox", "pdf"}) fs::create_directories(raiz / pasta);
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), raiz / "app" / "quelvimo");
  Escreve(raiz / "app" / "conf_bol.ini",
          "[Parametros]\r\nPastaBoleto=" + (raiz / "inbox/").string() + "\r\nPastaPDF=" +
              (raiz / "pdf/").string() + "\r\nPastaMOD=" + (raiz / "inbox/").string() +
              "\r\nVisualizar=0\r\nTempo=0\r\nVer_Prod=\r\n");
  std::string pacote =
      "<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
      "<METADATA><FIELDS>";
  pacote += CamposDoPacote;
  pacote += "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";
  for (int i = 1; i <= quantidade; ++i) pacote += Registro(i);
  Escreve(raiz / "inbox" / "a4_bench.xml", pacote + "</ROWDATA></DATAPACKET>\n");
  return raiz / "app" / "quelvimo";
}

}  // namespace

int main(int argc, char** argv) {
  const int quantidade = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
  RegisterSlipModules();
  int qtArgc = 1;
  TApplication application(qtArgc, argv, true);
  std::string modelo = (fs::temp_directory_path() / "bench-slip-job-XXXXXX").string();
  const fs::path raiz = mkdtemp(modelo.data());
  const fs::path exe = PreparaPastas(raiz, quantidade);
  int falhas = 0;
  double segundos = 0;
  {
    TFPrincipal principal(nullptr, exe.string());
    const auto inicio = std::chrono::steady_clock::now();
    falhas = principal.RunOnce();
    segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  const fs::path pdf = raiz / "pdf" / "a4_bench.pdf";
  const auto bytes = fs::exists(pdf) ? fs::file_size(pdf) : 0;
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  std::printf("slips: %d, failed jobs: %d\n", quantidade, falhas);
  std::printf("time: %.2f s, %.1f slips per second\n", segundos, quantidade / segundos);
  std::printf("PDF: %.1f MiB, %.1f KiB per slip\n", double(bytes) / (1 << 20),
              double(bytes) / 1024 / quantidade);
  std::printf("peak memory: %.1f MiB\n", double(uso.ru_maxrss) / 1024);
  std::fflush(stdout);
  fs::remove_all(raiz);
  return falhas == 0 && bytes > 0 ? 0 : 1;
}
