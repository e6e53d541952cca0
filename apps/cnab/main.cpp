// cnab gerar BANCO 240|400 PACOTE.xml ARQUIVO [--numero N]: writes the remittance of the slips of
// a slip packet (read as the slip job reads it), file sequence number N (default 1), dated by
// the clock. cnab ler BANCO ARQUIVO: prints the titles of a return, tab-separated, one line per
// title after a line naming the columns. Texts go out as UTF-8; errors go to stderr with exit
// status 1, wrong arguments with 2.
#include <cstdio>
#include <cstring>
#include <string>

#include "banded/RLModules.h"
#include "interchange/RLBRemessaRetorno.h"
#include "platform/data/ClientDataSet.h"
#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/LibraryStart.h"
#include "platform/rtl/SysStrings.h"
#include "slips/RLBTitulo.h"
#include "slips/RLBTitulo_Pacote.h"

namespace {

// The tool starts only the libraries it links, in building order: no window's library, so that it
// runs without the window system's libraries.
constexpr TLibraryStart Bibliotecas[] = {banded::BandedStart, SlipsStart, InterchangeStart};

constexpr const char* Uso =
    "Uso: cnab gerar BANCO 240|400 PACOTE.xml ARQUIVO [--numero N]\n"
    "     cnab ler BANCO ARQUIVO\n";

// The packet's records as titles, one at a time, so that a packet of any length is written
// holding one title beside the first.
class TTitulosDoPacote : public TFonteTitulos {
public:
  explicit TTitulosDoPacote(TDataSet& dataSet) : FDataSet(dataSet) {
    FDataSet.First();
    FVazio = FDataSet.Eof();
    if (!FVazio) PreencherTituloDoPacote(FPrimeiro, FDataSet);
  }
  TRLBTitulo* Primeiro() override { return FVazio ? nullptr : &FPrimeiro; }
  TRLBTitulo* Proximo() override {
    if (FIniciado)
      FDataSet.Next();
    else
      FDataSet.First();
    FIniciado = true;
    if (FDataSet.Eof()) return nullptr;
    PreencherTituloDoPacote(FAtual, FDataSet);
    return &FAtual;
  }

private:
  TDataSet& FDataSet;
  TRLBTitulo FPrimeiro{nullptr};
  TRLBTitulo FAtual{nullptr};
  bool FVazio = false;
  bool FIniciado = false;
};

void Gerar(const std::string& banco, TLayoutArquivo layout, const std::string& pacote,
           const std::string& destino, int numero) {
  TClientDataSet dataSet(nullptr);
  CriarCamposPacoteBoleto(dataSet, &dataSet, "");
  dataSet.SetFileName(pacote);
  dataSet.Open();
  TRLBRemessaRetorno arquivo(nullptr);
  arquivo.Layout = layout;
  arquivo.NumeroArquivo = numero;
  arquivo.DataArquivo = Now();
  TTitulosDoPacote titulos(dataSet);
  arquivo.GerarRemessa(banco, titulos, destino);
}

std::string Data(TDateTime data) { return data == 0 ? std::string() : DateToStr(data); }

std::string Valor(Currency valor) {
  long long centavos = valor.Raw() / 100;
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%lld.%02lld", centavos < 0 ? "-" : "",
                (centavos < 0 ? -centavos : centavos) / 100,
                (centavos < 0 ? -centavos : centavos) % 100);
  return texto;
}

// A field of the output line: trimmed, tabs and line breaks made blanks, in UTF-8.
std::string Campo(const std::string& texto) {
  std::string limpo = Trim(texto);
  for (char& c : limpo)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  return AnsiToUtf8(limpo);
}

void Ler(const std::string& banco, const std::string& origem) {
  TRLBRemessaRetorno arquivo(nullptr);
  arquivo.CarregarArquivo(origem);
  arquivo.LerRetorno(banco);
  std::printf(
      "NossoNumero\tSeuNumero\tTipoOcorrencia\tOcorrencia\tDescricaoOcorrencia\tMotivo\t"
      "DescricaoMotivo\tVencimento\tDataOcorrencia\tDataCredito\tValorDocumento\tValorRecebido\t"
      "ValorMoraJuros\tValorDesconto\tValorAbatimento\tSacado\n");
  for (const auto& t : arquivo.Titulos) {
    const std::string campos[] = {Campo(t->NossoNumero),
                                  Campo(t->SeuNumero),
                                  EnumTypeInfo(t->TipoOcorrencia).Names()[t->TipoOcorrencia],
                                  Campo(t->OcorrenciaOriginal),
                                  Campo(t->DescricaoOcorrenciaOriginal),
                                  Campo(t->MotivoRejeicaoComando),
                                  Campo(t->DescricaoMotivoRejeicaoComando),
                                  Data(t->DataVencimento),
                                  Data(t->DataOcorrencia),
                                  Data(t->DataCredito),
                                  Valor(t->ValorDocumento),
                                  Valor(t->ValorRecebido),
                                  Valor(t->ValorMoraJuros),
                                  Valor(t->ValorDesconto),
                                  Valor(t->ValorAbatimento),
                                  Campo(t->Sacado()->Nome)};
    std::string linha;
    for (const std::string& campo : campos) linha += (linha.empty() ? "" : "\t") + campo;
    std::printf("%s\n", linha.c_str());
  }
}

// The command's arguments, or false when they do not make one.
bool Executar(int argc, char** argv) {
  if (argc >= 5 && std::strcmp(argv[1], "gerar") == 0) {
    std::string layout = argv[3];
    int numero = 1;
    if (layout != "240" && layout != "400") return false;
    if (argc == 8 && std::strcmp(argv[6], "--numero") == 0) {
      if (!TryStrToInt(argv[7], numero) || numero < 0) return false;
    } else if (argc != 6) {
      return false;
    }
    Gerar(argv[2], layout == "240" ? laCNAB240 : laCNAB400, argv[4], argv[5], numero);
    return true;
  }
  if (argc == 4 && std::strcmp(argv[1], "ler") == 0) {
    Ler(argv[2], argv[3]);
    return true;
  }
  return false;
}

// Runs f; an error goes to stderr and gives exit status 1.
template <typename F>
int Relatando(F f) {
  try {
    return f();
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", AnsiToUtf8(e.Message()).c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (Relatando([] {
        StartLibraries(Bibliotecas);
        return 0;
      }) != 0)
    return 1;
  int status = Relatando([&] {
    if (Executar(argc, argv)) return 0;
    std::fputs(Uso, stderr);
    return 2;
  });
  StopLibraries(Bibliotecas);
  return status;
}
