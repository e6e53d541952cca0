// The slip layout and its filling: the report, bands and field boxes a slip is laid out on, and
// what PreencherLayout puts into every field, including the dates a title leaves at 0 and the
// texts that depend on the bank and on the payer's kind.
#include <gtest/gtest.h>

#include <algorithm>

#include "SaidaTestSupport.h"
#include "banded/RLReport.h"
#include "platform/graphics/Bitmap.h"
#include "platform/rtl/SysStrings.h"
#include "slips/BoletoLayout.h"

using namespace banded;

namespace boletolayout_test {

using saidatest::Contem;
using saidatest::TextosDaPagina;
using saidatest::TituloCompleto;

TEST(LayoutBoleto, IsAnA4ReportOfThreeSummaryBandsWithTheFieldsInTheirBoxes) {
  TLayoutBoleto layout(nullptr);
  TRLReport& report = *layout.LayoutBoleto;
  EXPECT_EQ(report.BoundsRect(), (TRect{0, 0, 794, 1123}));
  EXPECT_EQ(report.Margins().LeftMargin(), 3);
  EXPECT_EQ(report.Margins().TopMargin(), 5);
  EXPECT_EQ(report.Font().Name(), "Arial");
  EXPECT_EQ(report.Font().Height(), -13);
  EXPECT_FALSE(report.ShowProgress());
  EXPECT_TRUE(report.PreviewOptions().ShowModal);
  const struct {
    TRLBand* Band;
    TRect Bounds;
  } bands[] = {{layout.RLBand1, {11, 19, 775, 289}},
               {layout.RLBand2, {11, 289, 775, 679}},
               {layout.RLBand3, {11, 679, 775, 1101}}};
  for (const auto& b : bands) {
    EXPECT_EQ(b.Band->BoundsRect(), b.Bounds) << b.Band->Name();
    EXPECT_EQ(b.Band->BandType(), btSummary);
    EXPECT_EQ(b.Band->Parent(), &report);
  }
  EXPECT_FALSE(layout.RLBand1->AutoExpand());

  const struct {
    TRLCustomControl* Control;
    TRLBand* Band;
    TRect Bounds;
    const char* Font;
    int Height;
    bool Bold;
    TRLTextAlignment Alignment;
  } fields[] = {
      {layout.txtNumeroBanco1, layout.RLBand1, {190, 14, 262, 41}, "Arial", -24, true, taCenter},
      {layout.txtCodigoCedente1,
       layout.RLBand1,
       {336, 58, 481, 74},
       "Arial",
       -12,
       false,
       taRightJustify},
      {layout.txtMsgCanhoto,
       layout.RLBand1,
       {40, 222, 732, 261},
       "Arial",
       -11,
       false,
       taLeftJustify},
      {layout.txtDataVencimento2,
       layout.RLBand2,
       {568, 69, 721, 85},
       "Arial",
       -12,
       true,
       taRightJustify},
      {layout.txtInstrucoes2,
       layout.RLBand2,
       {40, 204, 548, 277},
       "Courier New",
       -11,
       false,
       taLeftJustify},
      {layout.txtSacadorAvalista2,
       layout.RLBand2,
       {117, 324, 545, 338},
       "Arial",
       -11,
       false,
       taLeftJustify},
      {layout.txtLinhaDigitavel, layout.RLBand3, {270, 39, 734, 57}, "Arial", -16, true, taCenter},
      {layout.txtEspecieDoc3, layout.RLBand3, {276, 131, 342, 145}, "Arial", -12, false, taCenter},
      {layout.txtCidadeSacado3,
       layout.RLBand3,
       {69, 301, 545, 315},
       "Arial",
       -11,
       false,
       taLeftJustify},
  };
  for (const auto& f : fields) {
    SCOPED_TRACE(f.Control->Name());
    EXPECT_EQ(f.Control->Parent(), f.Band);
    EXPECT_EQ(f.Control->BoundsRect(), f.Bounds);
    EXPECT_EQ(f.Control->Font().Name(), f.Font);
    EXPECT_EQ(f.Control->Font().Height(), f.Height);
    EXPECT_EQ(f.Control->Font().Style().Contains(fsBold), f.Bold);
    EXPECT_EQ(f.Control->Alignment(), f.Alignment);
  }
  EXPECT_EQ(layout.imgBanco3->BoundsRect(), (TRect{28, 16, 181, 58}));
  EXPECT_EQ(layout.imgCodigoBarra->BoundsRect(), (TRect{29, 334, 496, 400}));
  EXPECT_FALSE(layout.txtReferencia2->Visible());
  EXPECT_FALSE(layout.txtReferencia3->Visible());
}

// Long texts and many instruction lines must neither grow the bands nor push part 3 onto a
// second page: a slip is one sheet.
TEST(LayoutBoleto, AFilledSlipIsOnePageWithEveryPartAndItsCutMarks) {
  slipstest::TRelogioFixo relogio;
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
  for (int i = 0; i < 12; ++i) titulo->Instrucoes()->Add("Linha de instru\xE7\xE3o " + IntToStr(i));
  titulo->MsgCanhoto = std::string(300, 'M') + "\r" + std::string(300, 'N');
  TLayoutBoleto layout(nullptr);
  titulo->PreencherLayout(layout);
  layout.LayoutBoleto->PrepareReport();
  ASSERT_EQ(layout.LayoutBoleto->Pages().PageCount(), 1);
  EXPECT_EQ(layout.RLBand2->Height(), 390);
  EXPECT_EQ(layout.RLBand3->Height(), 422);
  const std::vector<std::string> textos = TextosDaPagina(layout.LayoutBoleto->Pages(), 0);
  for (const char* texto :
       {"Comprovante de Entrega ", "Recibo do Sacado", "(   ) Falecido", "Sacador/Avalista:",
        "Autentica\xE7\xE3o Mec\xE2nica - Ficha de Compensa\xE7\xE3o", "banco sacado."})
    EXPECT_TRUE(Contem(textos, texto)) << texto;
  int tesouras = 0;
  for (const std::string& texto : textos) tesouras += texto == "\"";
  EXPECT_EQ(tesouras, 3);
}

// The values of one slip as every part shows them.
TEST(PreencherLayout, PutsTheTitleIntoEveryPartAsTheBankRulesFormatIt) {
  slipstest::TRelogioFixo relogio;
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("237");
  titulo->Cedente()->Nome = "Padaria P\xE3o Quente";
  titulo->PrintDialog = false;
  titulo->AceiteDocumento = adSim;
  titulo->SetReferencia("REF-9");
  titulo->Sacado()->SacadorAvalista = "Avalista \xC1gil";
  TLayoutBoleto layout(nullptr);
  titulo->PreencherLayout(layout);
  const struct {
    std::vector<TRLLabel*> Labels;
    std::string Text;
  } cases[] = {
      {{layout.txtNumeroBanco1, layout.txtNumeroBanco2, layout.txtNumeroBanco3}, "237-2"},
      {{layout.txtLocalPagamento1, layout.txtLocalPagamento3},
       "PAGAR PREFERENCIALMENTE EM QUALQUER AG\xCANCIA BRADESCO."},
      {{layout.txtDataVencimento1, layout.txtDataVencimento3}, "10/05/2024"},
      {{layout.txtNomeCedente1, layout.txtNomeCedente2}, "PADARIA P\xC3O QUENTE"},
      {{layout.txtCodigoCedente1, layout.txtCodigoCedente3}, "1234-5/1234567-8"},
      {{layout.txtNossoNumero1, layout.txtNossoNumero3, layout.txtCodigoBaixa2},
       "09/12345678901-0"},
      {{layout.txtDataProcessamento1, layout.txtDataProcessamento2}, "10/05/2024"},
      {{layout.txtDataDocumento2, layout.txtDataDocumento3}, "02/05/2024"},
      {{layout.txtEspecie1, layout.txtEspecie3}, "R$"},
      {{layout.txtValorDocumento1, layout.txtValorDocumento2}, "1.234,56"},
      {{layout.txtNomeSacado1, layout.txtNomeSacado3}, "JOS\xC9 DA CONCEI\xC7\xC3O"},
      {{layout.txtEspecieDoc2, layout.txtEspecieDoc3}, "DM"},
      {{layout.txtAceite2, layout.txtAceite3}, "S"},
      {{layout.txtCarteira2, layout.txtCarteira3}, "009"},
      {{layout.txtUsoBanco2, layout.txtValorMoeda3, layout.txtDesconto2, layout.txtValorCobrado3},
       ""},
      {{layout.txtCpfCnpjSacado2, layout.txtCpfCnpjSacado3}, "CPF: 123.456.789-09"},
      {{layout.txtEnderecoSacado2}, "RUA DAS FLORES  10   APTO 3"},
      {{layout.txtCidadeSacado3}, "01001-000    CENTRO    S\xC3O PAULO    SP"},
      {{layout.txtSacadorAvalista2}, "AVALISTA \xC1GIL"},
      {{layout.txtReferencia2, layout.txtReferencia3}, "REF-9"},
      {{layout.txtEndCedente}, "Av. Brasil, 500"},
      {{layout.txtCNPJCedente}, "11.222.333/0001-81"},
      {{layout.txtLinhaDigitavel}, titulo->GetCodigoBarra()->GetLinhaDigitavel()},
  };
  for (const auto& c : cases)
    for (TRLLabel* label : c.Labels) EXPECT_EQ(label->Caption(), c.Text) << label->Name();
  EXPECT_EQ(layout.txtMsgCanhoto->Lines().Count(), 1);
  EXPECT_EQ(layout.txtMsgCanhoto->Lines().Get(0), "Obrigado\rVolte sempre");
  EXPECT_EQ(layout.txtInstrucoes3->Lines().Text(), "N\xE3o receber ap\xF3s o vencimento\r\n");
  EXPECT_EQ(layout.LayoutBoleto->Caption(),
            "Cobran\xE7"
            "a - BRADESCO - Sacado: Jos\xE9 da Concei\xE7\xE3o");
  EXPECT_FALSE(layout.LayoutBoleto->PrintDialog());
  EXPECT_EQ(layout.imgCodigoBarra->Picture().Width(),
            titulo->GetCodigoBarra()->GetImagemCodigoBarra()->Width());
  const TBitmap& logo = ImageListBoleto(6);
  const auto* copia = dynamic_cast<const TBitmap*>(layout.imgBanco2->Picture().Graphic());
  ASSERT_NE(copia, nullptr);
  EXPECT_EQ(copia->GetPixel(10, 19), logo.GetPixel(10, 19));
}

TEST(PreencherLayout, TheBankNumberBoxShowsTheBanksDigitExceptFor033) {
  const struct {
    const char* Banco;
    const char* Texto;
  } cases[] = {{"001", "001-9"}, {"033", "033"}, {"748", "748-X"}, {"104", "104-0"}, {"000", "-"}};
  slipstest::TRelogioFixo relogio;
  for (const auto& c : cases) {
    TLayoutBoleto layout(nullptr);
    TituloCompleto(c.Banco)->PreencherLayout(layout);
    EXPECT_EQ(layout.txtNumeroBanco3->Caption(), c.Texto) << c.Banco;
  }
}

// Dates left at 0 show nothing, not the first day of the date count.
TEST(PreencherLayout, InstructionLinesComeFromTheAmountsAndDatesThatAreSetThenTheTitlesLines) {
  slipstest::TRelogioFixo relogio;
  const Currency umEcinquenta = Currency::FromRaw(15000);
  const TDateTime dia20 = EncodeDate(2024, 5, 20);
  const struct {
    const char* Nome;
    void (*Prepara)(TRLBTitulo&, Currency, TDateTime);
    std::string Linha;
  } cases[] = {
      {"protesto", [](TRLBTitulo& t, Currency, TDateTime d) { t.DataProtesto = d; },
       "Protestar em 20/05/2024"},
      {"abatimento sem data", [](TRLBTitulo& t, Currency v, TDateTime) { t.ValorAbatimento = v; },
       "Conceder abatimento de R$ 1,50 para pagamento at\xE9 10/05/2024"},
      {"abatimento sem vencimento",
       [](TRLBTitulo& t, Currency v, TDateTime) {
         t.ValorAbatimento = v;
         t.DataVencimento = 0;
       },
       "Conceder abatimento de R$ 1,50 para pagamento at\xE9 "},
      {"desconto sem data", [](TRLBTitulo& t, Currency v, TDateTime) { t.ValorDesconto = v; },
       "Conceder desconto de R$ 1,50 por dia de antecipa\xE7\xE3o"},
      {"desconto com data",
       [](TRLBTitulo& t, Currency v, TDateTime d) {
         t.ValorDesconto = v;
         t.DataDesconto = d;
       },
       "Conceder desconto de R$ 1,50 por dia de antecipa\xE7\xE3o para pagamento at\xE9 "
       "20/05/2024"},
      {"juros com data",
       [](TRLBTitulo& t, Currency v, TDateTime d) {
         t.ValorMoraJuros = v;
         t.DataMoraJuros = d;
       },
       "Cobrar juros de R$ 1,50 por dia de atraso para pagamento a partir de 20/05/2024"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Nome);
    std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
    c.Prepara(*titulo, umEcinquenta, dia20);
    TLayoutBoleto layout(nullptr);
    titulo->PreencherLayout(layout);
    const TStrings& linhas = layout.txtInstrucoes2->Lines();
    ASSERT_EQ(linhas.Count(), 2);
    EXPECT_EQ(linhas.Get(0), c.Linha);
    EXPECT_EQ(linhas.Get(1), "N\xE3o receber ap\xF3s o vencimento");
  }
}

TEST(PreencherLayout, ZeroDatesShowNothing) {
  slipstest::TRelogioFixo relogio;
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
  titulo->DataDocumento = 0;
  titulo->DataVencimento = 0;
  TLayoutBoleto layout(nullptr);
  titulo->PreencherLayout(layout);
  for (TRLLabel* label : {layout.txtDataDocumento2, layout.txtDataDocumento3,
                          layout.txtDataVencimento1, layout.txtDataVencimento3})
    EXPECT_EQ(label->Caption(), "") << label->Name();
}

TEST(PreencherLayout, ThePayersNumberIsMaskedByItsKind) {
  const struct {
    TTipoInscricao Tipo;
    const char* Numero;
    const char* Texto;
  } cases[] = {{tiPessoaFisica, "12345678909", "CPF: 123.456.789-09"},
               {tiPessoaJuridica, "11222333000181", "CNPJ: 11.222.333/0001-81"},
               {tiOutro, "X-123", "X-123"}};
  slipstest::TRelogioFixo relogio;
  for (const auto& c : cases) {
    std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
    titulo->Sacado()->TipoInscricao = c.Tipo;
    titulo->Sacado()->NumeroCPFCGC = c.Numero;
    TLayoutBoleto layout(nullptr);
    titulo->PreencherLayout(layout);
    EXPECT_EQ(layout.txtCpfCnpjSacado3->Caption(), c.Texto);
  }
}

TEST(PreencherLayout, ABankWithoutRulesFailsAtTheFirstLookup) {
  slipstest::TRelogioFixo relogio;
  std::unique_ptr<TRLBTitulo> titulo = TituloCompleto("341");
  titulo->Cedente()->ContaBancaria()->Banco()->SetCodigo("999");
  TLayoutBoleto layout(nullptr);
  EXPECT_EQ(slipstest::MensagemDe([&] { titulo->PreencherLayout(layout); }),
            "Os boletos para o banco 999 n\xE3o est\xE3o dispon\xEDveis");
}

}  // namespace boletolayout_test
