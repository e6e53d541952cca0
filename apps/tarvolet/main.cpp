// tarvolet FILE WIDTH [PRE]: prints a text print file on the default printer of the print
// server with WIDTH (80 or 96) characters per line; with PRE and a display, a person sees the
// text first and prints or cancels it. The exit status tells the service whether to keep the
// file: 0 printed (or cancelled by the person), 1 refused or unreadable, 2 wrong arguments.
// The text is what DOS programs wrote: UTF-8 when it is valid UTF-8, else code page 850.
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/printing/Printers.h"
#include "platform/rtl/CodePages.h"

namespace {

constexpr const char* Uso = "Uso: tarvolet ARQUIVO 80|96 [PRE]\n";

bool LeArquivo(const char* caminho, std::string& texto) {
  std::ifstream arquivo(caminho, std::ios::binary);
  if (!arquivo) return false;
  std::ostringstream conteudo;
  conteudo << arquivo.rdbuf();
  texto = conteudo.str();
  return !arquivo.bad();
}

std::string ComoUtf8(const std::string& bytes) {
  if (InvalidUtf8Offset(bytes) == std::string_view::npos) return bytes;
  return AnsiToUtf8(OemToChar(bytes));
}

// True when the person chose to print.
bool MostraAntes(int argc, char** argv, const std::string& titulo, const std::string& texto,
                 int colunas) {
  QApplication aplicacao(argc, argv);
  QDialog janela;
  janela.setWindowTitle(QString::fromUtf8(titulo));
  auto* layout = new QVBoxLayout(&janela);
  auto* visor = new QPlainTextEdit(QString::fromUtf8(texto));
  visor->setReadOnly(true);
  visor->setLineWrapMode(QPlainTextEdit::NoWrap);
  visor->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  const QFontMetrics medidas(visor->font());
  visor->setMinimumSize(medidas.horizontalAdvance(QString(colunas + 4, QChar('M'))),
                        medidas.lineSpacing() * 30);
  layout->addWidget(visor);
  auto* botoes = new QDialogButtonBox(QDialogButtonBox::Cancel);
  botoes->addButton(QStringLiteral("Imprimir"), QDialogButtonBox::AcceptRole);
  QObject::connect(botoes, &QDialogButtonBox::accepted, &janela, &QDialog::accept);
  QObject::connect(botoes, &QDialogButtonBox::rejected, &janela, &QDialog::reject);
  layout->addWidget(botoes);
  return janela.exec() == QDialog::Accepted;
}

// The service hands the file as a descriptor ("/dev/fd/3"): the print job and the preview are
// named after the file behind it, as when the service named the file itself.
std::string NomeDoArquivo(const char* caminho) {
  const std::string_view descritor = "/dev/fd/";
  std::error_code erro;
  const std::string nome =
      std::string_view(caminho).starts_with(descritor)
          ? std::filesystem::read_symlink(
                std::string("/proc/self/fd/") + (caminho + descritor.size()), erro)
                .string()
          : std::string();
  return nome.empty() ? caminho : nome;
}

bool TemTela() {
  for (const char* variavel : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* valor = std::getenv(variavel);
    if (valor && *valor) return true;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const bool previa = argc == 4 && std::strcmp(argv[3], "PRE") == 0;
  const int colunas = argc >= 3 ? std::atoi(argv[2]) : 0;
  if ((argc != 3 && !previa) || (colunas != 80 && colunas != 96)) {
    std::fputs(Uso, stderr);
    return 2;
  }
  std::string bytes;
  if (!LeArquivo(argv[1], bytes)) {
    std::fprintf(stderr, "tarvolet: %s: %s\n", argv[1], std::strerror(errno));
    return 1;
  }
  const std::string texto = ComoUtf8(bytes);
  const std::string nome = NomeDoArquivo(argv[1]);
  const std::string titulo = Utf8ToAnsi(nome);
  if (previa && TemTela() && !MostraAntes(argc, argv, nome, texto, colunas)) {
    std::fprintf(stderr, "tarvolet: %s: cancelado\n", argv[1]);
    return 0;
  }
  try {
    const std::string impressora = GetDefaultPrinter();
    if (impressora.empty()) {
      std::fprintf(stderr, "tarvolet: nenhuma impressora padr\xC3\xA3o\n");
      return 1;
    }
    const int trabalho = PrintText(impressora, titulo, texto, colunas);
    std::fprintf(stderr, "tarvolet: %s: trabalho %d em %s\n", argv[1], trabalho,
                 AnsiToUtf8(impressora).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tarvolet: %s: %s\n", argv[1], AnsiToUtf8(e.what()).c_str());
    return 1;
  }
  return 0;
}
