// Slip job benchmark: packets of slips of all twelve banks in turn, every record marked for the
// PDF, through the service's own polling pass (headless, as the service runs without a desktop)
// into one PDF file. Without an argument it measures 1,000, 10,000 and 50,000 slips, each run in
// a process of its own, alternating with the npm peer of bench/peers writing the same slips into
// one PDF (installed on first use by bench/peers/install into a folder under the build folder, so
// the checkout may be read-only; without it only our figures are printed). With a count it runs
// that many slips and prints one line of figures. Prints slips per second, PDF bytes per slip,
// peak memory, temporary bytes written per slip (everything the process wrote but the PDF) and
// the seconds pdftoppm takes to render page 500 of the PDF alone (where a printer or a preview
// pays for what each page's resources name). The 50,000 slips run once more from a UTF-16
// packet ("utf16" after the count), whose peak memory should stay near the UTF-8 run's: a wide
// packet is decoded as it is read. "packet <file>" after the count only writes that packet (for
// bench/service_memory). Run by hand; no test asserts on it.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ChildFigures.h"
#include "SlipTestSupport.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/CodePages.h"
#include "service/Principal.h"
#include "startup/Startup.h"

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

// Slip n: the banks' typical slips in turn (those of the slip tests), each with its own payer,
// document number and amount. The packet's one account digit serves the account and the payee
// code.
std::string Registro(int n) {
  static const std::vector<std::unique_ptr<TRLBTitulo>> titulos = [] {
    std::vector<std::unique_ptr<TRLBTitulo>> todos;
    for (const char* banco : slipstest::kBancos) todos.push_back(slipstest::TituloTipico(banco));
    return todos;
  }();
  const TRLBTitulo& t = *titulos[size_t(n) % titulos.size()];
  const TrlCedente& cedente = *t.Cedente();
  const TRLContaBancaria& conta = *cedente.ContaBancaria();
  const std::string digito =
      conta.DigitoConta.empty() ? cedente.DigitoCodigoCedente : conta.DigitoConta;
  const std::string i = std::to_string(n);
  return std::string(
             "<ROW Local_Pagamento=\"Pag\xC3\xA1vel em qualquer banco\" Nome_Cedente=\"Padaria "
             "P\xC3\xA3o Quente\" Codigo_Cedente=\"") +
         cedente.CodigoCedente + "\" Codigo_Banco=\"" + conta.Banco()->Codigo() +
         "\" Codigo_Agencia=\"" + conta.CodigoAgencia + "\" Digito_Agencia=\"" +
         conta.DigitoAgencia + "\" Numero_Conta=\"" + conta.NumeroConta + "\" Digito_Conta=\"" +
         digito + "\" Nome_Sacado=\"Cliente " + i + "\" End_Sacado=\"Rua das Flores, " + i +
         "\" Bai_Sacado=\"Centro\" Cid_Sacado=\"S\xC3\xA3o Paulo\" Est_Sacado=\"SP\" "
         "Cep_Sacado=\"01001000\" Pessoa_Sacado=\"F\" CNPJ_Sacado=\"12345678909\" "
         "Data_Docum=\"20230502\" Data_Proces=\"20230502\" Data_Vencto=\"20230531\" "
         "Numero_Docum=\"" +
         i + "\" Especie_Docum=\"DM\" Dig_Nnumero=\"\" Carteira=\"" + t.Carteira +
         "\" Valor_Docum=\"" + std::to_string(100 + n) +
         ".25\" Instrucoes_1=\"N\xC3\xA3o receber ap\xC3\xB3s o vencimento\" Instrucoes_2=\"\" "
         "Instrucoes_3=\"\" Instrucoes_4=\"\" Instrucoes_5=\"Obrigado\" Codigo_Convenio=\"" +
         conta.Convenio + "\" Nosso_Numero=\"\" Cont_Nnumero=\"" + t.NossoNumero +
         "\" Gera_PDF=\"S\" Mensagem_1=\"\" Mensagem_2=\"\" Mensagem_3=\"\" Mensagem_4=\"\" "
         "Mensagem_5=\"\" cnpj_cedente=\"11.222.333/0001-81\" end_cedente=\"Av. Brasil, 500\" "
         "Instrucoes_6=\"\" pasta_pdf=\"\"/>\n";
}

void Escreve(const fs::path& arquivo, const std::string& conteudo) {
  std::ofstream(arquivo, std::ios::binary) << conteudo;
}

// Writes the packet of quantidade slips into arquivo, a record at a time: the packet held here
// would count in the job's peak memory. Its writer finished it a minute ago: the pass takes it at
// once instead of waiting for it to settle, which would count the wait as slip time.
void EscrevePacote(const fs::path& arquivo, int quantidade, bool utf16) {
  {
    std::ofstream pacote(arquivo, std::ios::binary);
    auto escreve = [&](const std::string& texto) {
      if (!utf16) {
        pacote << texto;
        return;
      }
      for (char16_t c : Utf8ToWide(texto)) pacote << char(c & 0xFF) << char(c >> 8);
    };
    if (utf16) pacote << "\xFF\xFE";
    escreve(std::string("<?xml version=\"1.0\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
                        "<METADATA><FIELDS>") +
            CamposDoPacote + "</FIELDS><PARAMS/></METADATA><ROWDATA>\n");
    for (int i = 1; i <= quantidade; ++i) escreve(Registro(i));
    escreve("</ROWDATA></DATAPACKET>\n");
  }
  fs::last_write_time(arquivo, fs::last_write_time(arquivo) - std::chrono::minutes(1));
}

// app/ beside a link to this program stands for the executable's folder with its settings.
fs::path PreparaPastas(const fs::path& raiz, int quantidade, bool utf16) {
  for (const char* pasta : {"app", "inbox", "pdf"}) fs::create_directories(raiz / pasta);
  fs::create_symlink(fs::read_symlink("/proc/self/exe"), raiz / "app" / "quelvimo");
  Escreve(raiz / "app" / "conf_bol.ini",
          "[Parametros]\r\nPastaBoleto=" + (raiz / "inbox/").string() + "\r\nPastaPDF=" +
              (raiz / "pdf/").string() + "\r\nPastaMOD=" + (raiz / "inbox/").string() +
              "\r\nVisualizar=0\r\nTempo=0\r\nVer_Prod=\r\n");
  EscrevePacote(raiz / "inbox" / "a4_bench.xml", quantidade, utf16);
  return raiz / "app" / "quelvimo";
}

// Bytes the process has written through write calls so far, to any file.
int64_t BytesWritten() {
  std::ifstream io("/proc/self/io");
  std::string key;
  for (int64_t value = 0; io >> key >> value;)
    if (key == "wchar:") return value;
  return 0;
}

// Seconds pdftoppm takes to render the given page of pdf at its default resolution; -1 when the
// document is shorter or the render fails.
double RenderSeconds(const fs::path& pdf, int page) {
  const fs::path prefix = pdf.parent_path() / "render";
  const std::string number = std::to_string(page);
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("pdftoppm -f " + number + " -l " + number + " '" + pdf.string() +
                                  "' '" + prefix.string() + "' 2>/dev/null")
                                     .c_str());
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  bool rendered = false;
  for (const auto& entry : fs::directory_iterator(pdf.parent_path()))
    if (entry.path().filename().string().rfind("render", 0) == 0)
      rendered = true, fs::remove(entry.path());
  return status == 0 && rendered ? seconds : -1;
}

constexpr int RenderedPage = 500;

// One run of the given number of slips; prints its figures as one line of key=value pairs.
int RunSlips(int quantidade, bool utf16, char* programa) {
  int qtArgc = 1;
  char* qtArgv[] = {programa, nullptr};
  TApplication application(qtArgc, qtArgv, true);
  std::string modelo = (fs::temp_directory_path() / "bench-slip-job-XXXXXX").string();
  const fs::path raiz = mkdtemp(modelo.data());
  const fs::path exe = PreparaPastas(raiz, quantidade, utf16);
  int falhas = 0;
  double segundos = 0;
  const int64_t antes = BytesWritten();
  {
    TFPrincipal principal(nullptr, exe.string());
    const auto inicio = std::chrono::steady_clock::now();
    falhas = principal.RunOnce();
    segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
  }
  const fs::path pdf = raiz / "pdf" / "a4_bench.pdf";
  const int64_t bytes = fs::exists(pdf) ? int64_t(fs::file_size(pdf)) : 0;
  const int64_t temporarios = BytesWritten() - antes - bytes;
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  const double pagina = bytes > 0 ? RenderSeconds(pdf, RenderedPage) : -1;
  std::printf("slips=%d seconds=%.3f pdf=%lld peak_kib=%ld temp=%lld page500=%.3f failed=%d\n",
              quantidade, segundos, static_cast<long long>(bytes), uso.ru_maxrss,
              static_cast<long long>(temporarios), pagina, falhas);
  std::fflush(stdout);
  fs::remove_all(raiz);
  return falhas == 0 && bytes > 0 ? 0 : 1;
}

void Imprime(const char* quem, const TFigures& f) {
  const double n = f.at("slips");
  std::printf("%-6s %7.0f %10.1f %10.2f %10.1f %14.2f %10.3f\n", quem, n, n / f.at("seconds"),
              f.at("pdf") / 1024 / n, f.at("peak_kib") / 1024, f.at("temp") / 1024 / n,
              f.at("page500"));
}

// The peer runs when its package is in the bench's own folder or the install script puts it
// there.
bool PeerInstalado(const fs::path& peers, const fs::path& modulos) {
  if (fs::exists(modulos / "node_modules" / "gerar-boletos")) return true;
  std::printf("installing the peer into %s\n", modulos.c_str());
  std::fflush(stdout);
  return std::system(
             ("'" + (peers / "install").string() + "' '" + modulos.string() + "' >&2").c_str()) ==
             0 &&
         fs::exists(modulos / "node_modules" / "gerar-boletos");
}

int Compara(const char* programa) {
  const fs::path peers = QUELVIMO_BENCH_PEERS_DIR;
  const fs::path modulos = QUELVIMO_BENCH_PEER_MODULES;
  const bool peer = PeerInstalado(peers, modulos);
  if (!peer) std::printf("peer not installed: only our figures follow\n");
  std::string modelo = (fs::temp_directory_path() / "bench-slip-peer-XXXXXX").string();
  const fs::path pasta = mkdtemp(modelo.data());
  int resultado = 0;
  std::printf("%-6s %7s %10s %10s %10s %14s %10s\n", "who", "slips", "slips/s", "KiB/slip",
              "peak MiB", "temp KiB/slip", "page 500 s");
  for (int quantidade : {1000, 10000, 50000}) {
    const std::optional<TFigures> nossos =
        ChildFigures("'" + std::string(programa) + "' " + std::to_string(quantidade), "slips");
    if (nossos)
      Imprime("ours", *nossos);
    else
      resultado = 1, std::printf("ours   %7d failed\n", quantidade);
    if (!peer) continue;
    std::optional<TFigures> deles = ChildFigures(
        "node '" + (peers / "slip_job.js").string() + "' " + std::to_string(quantidade) + " '" +
            (pasta / "peer.pdf").string() + "' '" + modulos.string() + "'",
        "slips");
    if (!deles) {
      std::printf("peer   %7d failed\n", quantidade);
      continue;
    }
    (*deles)["page500"] = RenderSeconds(pasta / "peer.pdf", RenderedPage);
    fs::remove(pasta / "peer.pdf");
    Imprime("peer", *deles);
    if (!nossos) continue;
    const TFigures& a = *nossos;
    const TFigures& b = *deles;
    std::printf("ours/peer: speed %.2f x, bytes per slip %.2f x, peak memory %.2f x\n",
                (b.at("seconds") / b.at("slips")) / (a.at("seconds") / a.at("slips")),
                (a.at("pdf") / a.at("slips")) / (b.at("pdf") / b.at("slips")),
                a.at("peak_kib") / b.at("peak_kib"));
  }
  const std::optional<TFigures> largo =
      ChildFigures("'" + std::string(programa) + "' 50000 utf16", "slips");
  if (largo)
    Imprime("utf16", *largo);
  else
    resultado = 1, std::printf("utf16    50000 failed\n");
  fs::remove_all(pasta);
  return resultado;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 1) return Compara(argv[0]);
  // The run itself lies between the start-up list and its teardown, as the service's does.
  StartUp();
  const int quantidade = std::max(1, std::atoi(argv[1]));
  if (argc > 3 && std::string(argv[2]) == "packet") {
    EscrevePacote(argv[3], quantidade, false);
    ShutDown();
    return 0;
  }
  const bool utf16 = argc > 2 && std::string(argv[2]) == "utf16";
  const int status = RunSlips(quantidade, utf16, argv[0]);
  ShutDown();
  return status;
}
