// Bank 104's files: segment S and its numbering, the test remittance mark, the time of writing
// from the clock, the registration-only CNAB 400, and the zero rules of its readers.
#include <gtest/gtest.h>

#include "InterchangeTestSupport.h"
#include "platform/rtl/SysStrings.h"
#include "support/RaisedMessage.h"
#include "support/TitulosCNAB.h"

using namespace cnabtest;

TEST(Banco104Cnab240, InstructionsAddSegmentSAndTheNumbersFollow) {
  TRelogioCNAB relogio;
  auto arquivo = RemessaFixa("104", laCNAB240, 2);
  arquivo->Titulos[1]->Instrucoes()->Clear();
  arquivo->GerarRemessa("104");
  std::vector<std::string> l = Linhas(*arquivo);
  ASSERT_EQ(l.size(), 9u);
  EXPECT_EQ(ConferirArquivo(*arquivo, 240), "");
  std::string segmentos;
  for (size_t i = 2; i < 7; ++i) segmentos += l[i].substr(8, 6) + " ";
  EXPECT_EQ(segmentos, "00001P 00002Q 00003S 00004P 00005Q ");
  EXPECT_EQ(l[7].substr(17, 6), "000007");
  EXPECT_EQ(l[8].substr(17, 12), "000001000009");
  EXPECT_EQ(l[0].substr(151, 6), "103000");  // the clock's time, not the file's date
  EXPECT_EQ(l[0].substr(191, 20), std::string(20, ' '));
  EXPECT_EQ(l[4].substr(18, 80), std::string("NAO RECEBER APOS 30 DIAS") + std::string(16, ' ') +
                                     "COBRAR JUROS DE MORA" + std::string(20, ' '));
}

TEST(Banco104Cnab240, TestRemittanceMarkAndFirstFourInstructionLines) {
  TRelogioCNAB relogio;
  auto arquivo = RemessaFixa("104", laCNAB240);
  arquivo->ModoRemessa = 2;
  TStrings& instrucoes = *arquivo->Titulos[0]->Instrucoes();
  for (const char* linha : {"TRES", "QUATRO", "CINCO"}) instrucoes.Add(linha);
  arquivo->GerarRemessa("104");
  EXPECT_EQ(arquivo->Linhas.Get(0).substr(191, 20), "REMESSA-TESTE       ");
  const std::string_view s = arquivo->Linhas.Get(4);
  EXPECT_EQ(s.substr(13, 1), "S");
  EXPECT_EQ(Trim(s.substr(138, 40)), "QUATRO");
  EXPECT_EQ(s.substr(178), std::string(62, ' '));
}

TEST(Banco104Cnab240, ReturnRejectionsAndZeroFields) {
  std::string header = Linha(240, {{1, "10400000         2123456780001951234000012345670    "},
                                   {53, "012345000000001234561"},
                                   {73, "QUELVIMO"},
                                   {143, "2"}});
  std::string lote = Linha(240, {{1, "10400011T01"}, {184, "00000000"}, {192, "0000000000"}});
  auto t = [](const char* ocorrencia, const char* motivo) {
    return Linha(240, {{1, "1040001300001T "},
                       {16, ocorrencia},
                       {47, "0000000123"},
                       {59, "NF123"},
                       {74, "0000000000"},
                       {82, "000000000000000"},
                       {133, "1"},
                       {135, "12345678909"},
                       {149, "MARIA"},
                       {199, "               "},
                       {214, motivo}});
  };
  std::string u = Linha(240, {{1, "1040001300002U "},
                              {18, "000000000000041"},
                              {80, "0000000123456"},
                              {138, "1501202700"},
                              {146, "0000000000"}});
  TRLBRemessaRetorno arquivo(nullptr);
  for (const std::string& l : {header, lote, t("03", "04"), u, t("03", "45"), t("06", "45"),
                               Linha(240, {{1, "10400015"}}), Linha(240, {{1, "10499999"}})})
    arquivo.Linhas.Add(l);
  arquivo.LerRetorno("104");
  EXPECT_EQ(arquivo.DataArquivo, 0);
  EXPECT_EQ(arquivo.NumeroArquivo, 0);
  ASSERT_EQ(arquivo.Titulos.size(), 3u);
  EXPECT_EQ(arquivo.Titulos[0]->MotivoRejeicaoComando, "04 - Outros motivos");
  EXPECT_EQ(arquivo.Titulos[0]->ValorRecebido.Raw(), 12345600);
  EXPECT_EQ(arquivo.Titulos[0]->DataOcorrencia, EncodeDate(2027, 1, 15));
  EXPECT_EQ(arquivo.Titulos[0]->DataVencimento, 0);
  EXPECT_EQ(arquivo.Titulos[0]->Cedente()->CodigoCedente, "123400001234567");
  EXPECT_EQ(arquivo.Titulos[1]->MotivoRejeicaoComando, "45 - Nome do sacado nao informado");
  EXPECT_EQ(arquivo.Titulos[2]->MotivoRejeicaoComando, "");  // not refused
  EXPECT_EQ(arquivo.Titulos[2]->TipoOcorrencia, toRetornoLiquidado);
  TRLBRemessaRetorno curto(nullptr);
  for (const std::string& l : {header, lote, u}) curto.Linhas.Add(l);
  EXPECT_EQ(MessageOf<Exception>([&] { curto.LerRetorno("104"); }), cnabtext::RetornoVazio);
}

TEST(Banco104Cnab400, RegistersOnlyAndJoinsTheInstructions) {
  auto arquivo = RemessaFixa("104", laCNAB400, 3);
  arquivo->GerarRemessa("104");
  EXPECT_EQ(ConferirArquivo(*arquivo, 400), "");
  const std::string_view d = arquivo->Linhas.Get(1);
  EXPECT_EQ(d.substr(76, 30), "NAO RECEBER APOS 30 DIAS  COBR");
  EXPECT_EQ(d.substr(108, 2), "01");
  EXPECT_EQ(d.substr(62, 10), "0000000123");
  arquivo->Titulos[2]->TipoOcorrencia = toRemessaBaixar;
  EXPECT_EQ(MessageOf<Exception>([&] { arquivo->GerarRemessa("104"); }),
            "Ocorr\xEAncia inv\xE1lida em remessa - Nosso n\xFAmero: 125 / Seu n\xFAmero: NF123");
  EXPECT_EQ(arquivo->Linhas.Count(), 3);
}

TEST(Banco104Cnab400, ReturnZeroDatesAndDueDateFromDigits) {
  std::string header = Linha(
      400,
      {{1, "02RETORNO01COBRANCA"}, {47, "QUELVIMO"}, {77, "104"}, {95, "000000"}, {390, "00000"}});
  auto detalhe = [](const char* vencimento, const char* ocorrencia) {
    return Linha(400, {{1, "102123456780001951234000000123456"},
                       {38, "NF123"},
                       {63, "0000000123"},
                       {80, "012"},
                       {107, "17"},
                       {109, ocorrencia},
                       {111, "150127"},
                       {147, vencimento},
                       {153, "0000000123456"},
                       {294, "000000"}});
  };
  TRLBRemessaRetorno arquivo(nullptr);
  for (const std::string& l :
       {header, detalhe("000000", "21"), detalhe("311226", "99"), Linha(400, {{1, "9"}})})
    arquivo.Linhas.Add(l);
  arquivo.LerRetorno("104");
  EXPECT_EQ(arquivo.DataArquivo, 0);
  ASSERT_EQ(arquivo.Titulos.size(), 2u);
  EXPECT_EQ(arquivo.Titulos[0]->DataVencimento, 0);
  EXPECT_EQ(arquivo.Titulos[0]->TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(arquivo.Titulos[1]->DataVencimento, EncodeDate(2026, 12, 31));
  EXPECT_EQ(arquivo.Titulos[1]->MotivoRejeicaoComando, "12 - Movimento  Duplicado");
}
