// What the tests of the slip layout and the slip outputs share: a title with every value the
// slip shows, the texts of stored pages, and the page count an outside reader finds in a PDF.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SlipTestSupport.h"
#include "banded/RLMetaFile.h"
#include "platform/rtl/StringList.h"
#include "support/TestTools.h"

namespace saidatest {

// TituloTipico(banco) with payee, payer, address, document and messages filled in, so that
// every field of the layout has something to show. Accented texts are Windows-1252.
inline std::unique_ptr<TRLBTitulo> TituloCompleto(const std::string& banco) {
  std::unique_ptr<TRLBTitulo> titulo = slipstest::TituloTipico(banco);
  titulo->Cedente()->Nome = "Padaria P\xE3o Quente";
  titulo->CNPJCedente = "11.222.333/0001-81";
  titulo->EndCedente = "Av. Brasil, 500";
  TrlPessoa& sacado = *titulo->Sacado();
  sacado.Nome = "Jos\xE9 da Concei\xE7\xE3o";
  sacado.NumeroCPFCGC = "12345678909";
  TrlEndereco& endereco = *sacado.Endereco();
  endereco.Rua = "Rua das Flores";
  endereco.Numero = "10";
  endereco.Complemento = "apto 3";
  endereco.Bairro = "Centro";
  endereco.Cidade = "S\xE3o Paulo";
  endereco.SetEstado("SP");
  endereco.SetCEP("01001000");
  titulo->NumeroDocumento = "1001";
  titulo->DataDocumento = EncodeDate(2024, 5, 2);
  titulo->Instrucoes()->Add("N\xE3o receber ap\xF3s o vencimento");
  titulo->MsgCanhoto = "Obrigado\rVolte sempre";
  return titulo;
}

// The texts of page n of a store in drawing order, macros expanded.
inline std::vector<std::string> TextosDaPagina(banded::TRLGraphicStorage& paginas, int n) {
  std::vector<std::string> textos;
  std::shared_ptr<banded::TRLGraphicSurface> pagina = paginas.GetPage(n);
  for (int i = 0; pagina && i < pagina->ObjectCount(); ++i)
    if (auto* texto = dynamic_cast<const banded::TRLTextObject*>(&pagina->Objects(i)))
      textos.push_back(texto->DisplayText());
  return textos;
}

inline bool Contem(const std::vector<std::string>& textos, const std::string& texto) {
  for (const std::string& t : textos)
    if (t == texto) return true;
  return false;
}

// The page count pdfinfo reads from a PDF file; -1 when it reads none.
inline int PaginasDoPdf(const std::string& arquivo) {
  const std::string info = RunTool("pdfinfo '" + arquivo + "'");
  const size_t linha = info.find("Pages:");
  return linha == std::string::npos ? -1 : std::atoi(info.c_str() + linha + 6);
}

}  // namespace saidatest
