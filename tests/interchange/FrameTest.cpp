// The frame every bank shares: the record builder's fields, the dispatch of GerarRemessa and
// LerRetorno by layout and by the first line's length, and the file of lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "InterchangeTestSupport.h"
#include "interchange/CNAB.h"
#include "platform/rtl/Format.h"
#include "support/RaisedMessage.h"
#include "support/ScratchFolder.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

namespace {

std::string Campo(const std::function<void(cnab::TRegistro&)>& escrever) {
  cnab::TRegistro r("001", laCNAB400, "teste");
  escrever(r);
  return r.Linha().substr(0, r.Linha().find_last_not_of(' ') + 1);
}

// Completes a record of a few fields to 400 characters.
std::function<void(cnab::TRegistro&)> Com(const std::function<int(cnab::TRegistro&)>& campos) {
  return [campos](cnab::TRegistro& r) {
    int proxima = campos(r);
    r.Brancos(proxima, 401 - proxima);
  };
}

}  // namespace

TEST(CnabRegistro, FieldsAreLaidByTheirTablesShorthands) {
  struct Caso {
    const char* nome;
    std::function<int(cnab::TRegistro&)> campos;
    std::string esperado;
  };
  const Caso casos[] = {
      {"alfa folds accents and pads",
       [](auto& r) {
         r.Alfa(1, 10, "S\xE3o Jo\xE3o");
         return 11;
       },
       "SAO JOAO"},
      {"num keeps the last digits",
       [](auto& r) {
         r.Num(1, 3, "12345");
         return 4;
       },
       "345"},
      {"amount in whole cents",
       [](auto& r) {
         r.Valor(1, 13, Currency::FromRaw(123400), "v");
         return 14;
       },
       "0000000001234"},
      {"half a cent rounds up",
       [](auto& r) {
         r.Valor(1, 5, Currency::FromRaw(50), "v");
         return 6;
       },
       "00001"},
      {"short date",
       [](auto& r) {
         r.Data(1, 6, EncodeDate(2026, 12, 31));
         return 7;
       },
       "311226"},
      {"long date",
       [](auto& r) {
         r.Data(1, 8, EncodeDate(2026, 12, 31) + 0.7);
         return 9;
       },
       "31122026"},
      {"no date is zeros, not 1899",
       [](auto& r) {
         r.Data(1, 6, 0);
         return 7;
       },
       "000000"},
      {"time",
       [](auto& r) {
         r.Hora(1, MomentoFixo());
         return 7;
       },
       "103000"},
      {"counter",
       [](auto& r) {
         r.Contador(1, 6, 42, "n");
         return 7;
       },
       "000042"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(Campo(Com(c.campos)), c.esperado);
  }
}

TEST(CnabRegistro, WhatDoesNotFitRaisesInsteadOfBeingCut) {
  struct Caso {
    std::function<void(cnab::TRegistro&)> escrever;
    std::string mensagem;
  };
  const Caso casos[] = {
      {[](auto& r) { r.Valor(1, 5, Currency::FromRaw(1000000000), "ValorDocumento"); },
       "O campo ValorDocumento n\xE3o cabe em 5 d\xEDgitos: 10000000"},
      {[](auto& r) { r.Valor(1, 5, Currency::FromRaw(-10000), "ValorDesconto"); },
       "O campo ValorDesconto n\xE3o cabe em 5 d\xEDgitos: -100"},
      {[](auto& r) { r.Contador(1, 2, 120, "DataProtesto"); },
       "O campo DataProtesto n\xE3o cabe em 2 d\xEDgitos: 120"},
      {[](auto& r) { r.Brancos(1, 10).Num(12, 2, "1"); },
       "Registro teste do banco 001: campo na posi\xE7\xE3o 12, esperada 11"},
      {[](auto& r) { r.Brancos(1, 446); },
       "O registro teste do banco 001 no layout CNAB400 teria 446 caracteres em vez de 400"},
      {[](auto& r) { r.Brancos(1, 399); },
       "O registro teste do banco 001 no layout CNAB400 teria 399 caracteres em vez de 400"},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(MessageOf<Exception>([&] { Campo(c.escrever); }), c.mensagem);
}

TEST(CnabLinhaRetorno, ReadsDigitsDatesAndRefusesTheRest) {
  std::string texto = "0001234311226000000311299x1a2291302";
  cnab::TLinhaRetorno l(texto);
  EXPECT_EQ(l.Valor(1, 7).Raw(), 123400);
  EXPECT_EQ(l.Data(8, 6), EncodeDate(2026, 12, 31));
  EXPECT_EQ(l.Data(14, 6), 0);  // zeros: no date
  EXPECT_EQ(l.Data(20, 6), EncodeDate(1999, 12, 31));
  EXPECT_EQ(MessageOf<EConvertError>([&] { l.Inteiro(26, 3); }),
            "'x1a' is not a valid integer value");
  EXPECT_EQ(MessageOf<EConvertError>([&] { l.Valor(26, 3); }),
            "'x1a' is not a valid integer value");
  EXPECT_EQ(MessageOf<EConvertError>([&] { l.Data(29, 6); }), "Invalid argument to date encode");
}

// The frame's own cases, one row each: what a call leaves and what it raises.
TEST(CnabFrame, DispatchByLayoutAndByFirstLineLength) {
  TRelogioCNAB relogio;
  {
    SCOPED_TRACE("an empty return");
    TRLBRemessaRetorno arquivo(nullptr);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno("001"); }), cnabtext::RetornoVazio);
  }
  {
    SCOPED_TRACE("a first line of 399 characters");
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.Linhas.Add(std::string(399, '0'));
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno("001"); }),
              "Tamanho de registro inv\xE1lido: 399");
    EXPECT_EQ(arquivo.Layout, laInvalido);
  }
  {
    SCOPED_TRACE("an empty list writes nothing in any layout");
    for (TLayoutArquivo layout : {laCNAB240, laCNAB400}) {
      auto arquivo = RemessaFixa("001", layout, 0);
      arquivo->Linhas.Add("antes");
      EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("001"); }), cnabtext::SemTitulos);
      EXPECT_EQ(arquivo->Linhas.Count(), 0);
    }
  }
  {
    SCOPED_TRACE("a layout the bank cannot write");
    auto arquivo = RemessaFixa("001", laInvalido);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("001"); }),
              "A gera\xE7\xE3o de arquivo de remessa para o banco 001 n\xE3o est\xE1 "
              "dispon\xEDvel para o layout laInvalido");
  }
  {
    SCOPED_TRACE("every bank of the slip engine has its operations under its code");
    for (const char* banco :
         {"000", "001", "033", "104", "237", "275", "341", "356", "399", "409", "748", "756"}) {
      const cnab::TOperacoesCNAB* operacoes = cnab::OperacoesCNAB(banco);
      ASSERT_NE(operacoes, nullptr) << banco;
      EXPECT_EQ(std::string(operacoes->Banco.Codigo), banco);
      EXPECT_TRUE(operacoes->GerarRemessa && operacoes->LerRetorno) << banco;
    }
    EXPECT_EQ(cnab::OperacoesCNAB("1"), cnab::OperacoesCNAB("001"));
  }
  {
    SCOPED_TRACE("a bank without operations");
    auto arquivo = RemessaFixa("001", laCNAB400);
    const struct {
      const char* banco;
      const char* mensagem;
    } casos[] = {{"999", "O banco 999 n\xE3o est\xE1 dispon\xEDvel"},
                 {"9", "O banco 009 n\xE3o est\xE1 dispon\xEDvel"}};
    for (const auto& c : casos) {
      EXPECT_EQ(cnab::OperacoesCNAB(c.banco), nullptr) << c.banco;
      EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa(c.banco); }), c.mensagem);
      EXPECT_EQ(MessageOf<Exception>([&] { arquivo->LerRetorno(c.banco); }), c.mensagem);
    }
  }
}

TEST(CnabFrame, FileKeepsWindows1252AndCrLfAndReadsLfWithoutFinalBreak) {
  const TScratchFolder pasta;
  std::string nome = pasta.Path + "cnab_frame.rem";
  TRLBRemessaRetorno arquivo(nullptr);
  arquivo.Linhas.Add("S\xC3O");
  arquivo.Linhas.Add("2");
  arquivo.SalvarArquivo(nome);
  std::ifstream salvo(nome, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(salvo)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "S\xC3O\r\n2\r\n");
  {
    std::ofstream lf(nome, std::ios::binary);
    lf << "um\ndois";
  }
  TRLBRemessaRetorno lido(nullptr);
  lido.CarregarArquivo(nome);
  EXPECT_EQ(Linhas(lido), (std::vector<std::string>{"um", "dois"}));
  EXPECT_EQ(lido.NomeArquivo, nome);
  std::remove(nome.c_str());
}

TEST(CnabTitulos, ObterTituloAndAdicionarTituloCopy) {
  TListaTitulos lista;
  auto titulo = TituloFixo("001");
  TRLBTitulo& copia = AdicionarTitulo(lista, *titulo);
  EXPECT_NE(&copia, titulo.get());
  EXPECT_EQ(&ObterTitulo(lista, 0), &copia);
  EXPECT_EQ(copia.Sacado()->Nome, "MARIA DA SILVA");
  EXPECT_EQ(MessageOf<EListError>([&] { ObterTitulo(lista, 1); }), "List index out of bounds (1)");
}

// What GerarRemessa does with each layout, bank by bank: the layout written (and left in Layout)
// or the message raised.
TEST(CnabFrame, DispatchRowsOfEveryBank) {
  TRelogioCNAB relogio;
  auto indisponivel = [](const char* banco, const char* layout) {
    return Format(cnabtext::LayoutIndisponivel, {banco, layout});
  };
  const std::string bradesco240 =
      "A gera\xE7\xE3o de arquivo de remessa para o BRADESCO n\xE3o est\xE1 est\xE1 "
      "dispon\xEDvel para o layout laCNAB240";
  const std::string real356 =
      "CNAB400 \xE9 o \xFAnico layout de cobran\xE7"
      "a dispon\xEDvel para o banco 356 - Banco Real ABN AMRO";
  const std::string real275 =
      "CNAB400 \xE9 o \xFAnico layout de cobran\xE7"
      "a dispon\xEDvel para o banco 275 - Banco Real S.A.";
  struct Caso {
    const char* banco;
    // Per asked layout (laCNAB240, laCNAB400, laInvalido): "240" or "400" for the layout written,
    // else the message.
    std::string resultado[3];
  };
  const Caso casos[] = {
      {"001", {"240", "400", indisponivel("001", "laInvalido")}},
      {"104", {"240", "400", indisponivel("104", "laInvalido")}},
      {"756", {"240", "400", indisponivel("756", "laInvalido")}},
      {"748", {indisponivel("748", "laCNAB240"), "400", indisponivel("748", "laInvalido")}},
      {"409", {indisponivel("409", "laCNAB240"), "400", indisponivel("409", "laInvalido")}},
      {"341", {indisponivel("341", "laCNAB240"), "400", indisponivel("341", "laInvalido")}},
      {"000", {indisponivel("000", "laCNAB240"), "400", indisponivel("000", "laInvalido")}},
      {"237", {bradesco240, "400", "Layout de arquivo inv\xE1lido. Diferente de laCNAB400"}},
      {"033", {"240", "240", "240"}},
      {"399", {"400", "400", "400"}},
      {"356", {real356, "400", real356}},
      {"275", {real275, "400", real275}},
  };
  for (const Caso& c : casos)
    for (TLayoutArquivo layout : {laCNAB240, laCNAB400, laInvalido}) {
      const std::string& esperado = c.resultado[layout];
      SCOPED_TRACE(std::string(c.banco) + " " + EnumTypeInfo(layout).Names()[layout]);
      auto arquivo = RemessaFixa(c.banco, layout);
      if (esperado == "240" || esperado == "400") {
        arquivo->GerarRemessa(c.banco);
        EXPECT_EQ(arquivo->Layout, esperado == "240" ? laCNAB240 : laCNAB400);
        EXPECT_EQ(ConferirArquivo(*arquivo, esperado == "240" ? 240 : 400), "");
      } else {
        EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa(c.banco); }), esperado);
      }
    }
}

namespace {

// A source handing out the titles of a list, as the remittance tool's hands out a packet's.
class TFonteLista : public TFonteTitulos {
public:
  explicit TFonteLista(const TListaTitulos& lista) : FLista(lista) {}
  TRLBTitulo* Primeiro() override {
    return FLista.empty() ? nullptr : FLista.front().get();
  }
  TRLBTitulo* Proximo() override {
    return FProximo < FLista.size() ? FLista[FProximo++].get() : nullptr;
  }

private:
  const TListaTitulos& FLista;
  size_t FProximo = 0;
};

std::string Conteudo(const std::string& nome) {
  std::ifstream arquivo(nome, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>());
}

}  // namespace

// Written into a file from a source of titles, a remittance is byte for byte the one written
// into Linhas and saved, for every bank and layout; a title refused halfway, no title at all, or
// a layout the bank does not write (bank 399's GerarRemessa would write CNAB 400, bank 033's
// CNAB 400 detail is longer than a record) leaves no new file and an earlier one as it was.
TEST(CnabFrame, RemittanceWrittenFromASourceIsTheSavedOne) {
  TRelogioCNAB relogio;
  const TScratchFolder pasta;
  const std::string salvo = pasta.Path + "salvo.rem";
  const std::string gravado = pasta.Path + "gravado.rem";
  const std::pair<const char*, TLayoutArquivo> casos[] = {
      {"001", laCNAB240}, {"001", laCNAB400}, {"104", laCNAB240}, {"104", laCNAB400},
      {"756", laCNAB240}, {"756", laCNAB400}, {"033", laCNAB240}, {"748", laCNAB400},
      {"409", laCNAB400}, {"341", laCNAB400}, {"000", laCNAB400}, {"237", laCNAB400},
      {"399", laCNAB400}, {"356", laCNAB400}, {"275", laCNAB400}};
  for (const auto& [banco, layout] : casos) {
    SCOPED_TRACE(std::string(banco) + " " + EnumTypeInfo(layout).Names()[layout]);
    auto arquivo = RemessaFixa(banco, layout, 3);
    TFonteLista fonte(arquivo->Titulos);
    arquivo->GerarRemessa(banco, fonte, gravado);
    EXPECT_EQ(arquivo->Linhas.Count(), 0);
    arquivo->GerarRemessa(banco);
    arquivo->SalvarArquivo(salvo);
    EXPECT_EQ(Conteudo(gravado), Conteudo(salvo));
  }

  std::ofstream(gravado, std::ios::binary) << "antes";
  auto outroCedente = RemessaFixa("341", laCNAB400, 3);
  outroCedente->Titulos.back()->Cedente()->ContaBancaria()->CodigoAgencia = "9999";
  const std::string deOutroCedente =
      Format(cnabtext::TituloOutroCedente,
             {outroCedente->Titulos.back()->NossoNumero, "1234", "12345", "1234567"});
  struct TRecusa {
    const char* Banco;
    std::unique_ptr<TRLBRemessaRetorno> Arquivo;
    std::string Mensagem;
  };
  TRecusa recusas[] = {
      {"341", std::move(outroCedente), deOutroCedente},
      {"341", RemessaFixa("341", laCNAB400, 0), cnabtext::SemTitulos},
      {"399", RemessaFixa("399", laCNAB240, 3),
       Format(cnabtext::LayoutIndisponivel, {"399", "laCNAB240"})},
      {"033", RemessaFixa("033", laCNAB400, 3),
       "O registro detalhe do banco 033 no layout CNAB400 teria 446 caracteres em vez de 400"}};
  for (const TRecusa& recusa : recusas) {
    SCOPED_TRACE(recusa.Mensagem);
    TRLBRemessaRetorno& arquivo = *recusa.Arquivo;
    const TLayoutArquivo layout = arquivo.Layout;
    TFonteLista fonte(arquivo.Titulos);
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.GerarRemessa(recusa.Banco, fonte, gravado); }),
              recusa.Mensagem);
    EXPECT_EQ(Conteudo(gravado), "antes");
    EXPECT_EQ(arquivo.Layout, layout);
  }
  std::remove(salvo.c_str());
  std::remove(gravado.c_str());
}

// What LerRetorno does with a first line of 240 characters, bank by bank, before any field is
// read: a bank without a CNAB 240 reader refuses it, leaving Layout at laInvalido.
TEST(CnabFrame, ReturnOf240CharactersToBanksWithoutItsReader) {
  const std::string invalido = "Tamanho de registro inv\xE1lido: 240";
  const std::pair<const char*, std::string> casos[] = {
      {"756", invalido},
      {"748", invalido},
      {"409", invalido},
      {"341", invalido},
      {"000", invalido},
      {"399", invalido},
      {"237",
       "A leitura de arquivo de retorno para o BRADESCO n\xE3o est\xE1 est\xE1 dispon\xEDvel "
       "para o layout laCNAB240"},
      {"356", "Tamanho de registro diferente de 400 bytes. Tamanho = 240 bytes"},
      {"275", "Tamanho de registro diferente de 400 bytes. Tamanho = 240 bytes"},
  };
  for (const auto& [banco, mensagem] : casos) {
    SCOPED_TRACE(banco);
    TRLBRemessaRetorno arquivo(nullptr);
    arquivo.Titulos.push_back(TituloFixo(banco));
    arquivo.Linhas.Add(std::string(240, ' '));
    EXPECT_EQ(MessageOf<Exception>([&] { arquivo.LerRetorno(banco); }), mensagem);
    EXPECT_EQ(arquivo.Layout, laInvalido);
    EXPECT_TRUE(arquivo.Titulos.empty());
  }
}
