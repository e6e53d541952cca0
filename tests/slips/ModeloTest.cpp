// The slip model: defaults of a new title, the bank code and its digit, published properties
// set by name as stored forms and the service set them, and Copiar.
#include <gtest/gtest.h>

#include "SlipTestSupport.h"
#include "platform/rtl/StringList.h"
#include "platform/rtti/ClassInfo.h"
#include "slips/RLBTitulo.h"

namespace {

TEST(TRLBanco, SetCodigoKeepsThreeDigits) {
  const struct {
    const char* value;
    const char* stored;
  } cases[] = {{"1", "001"}, {"001", "001"}, {" 237 ", "237"}, {"12345", "345"},
               {"000", ""},  {"0", ""},      {"", ""}};
  TRLBanco banco;
  for (const auto& c : cases) {
    banco.SetCodigo("999");
    banco.SetCodigo(c.value);
    EXPECT_EQ(banco.Codigo(), c.stored) << c.value;
  }
}

TEST(TRLBanco, DigitoShownAfterTheCode) {
  const char* const expected[] = {"001-9", "104-0", "237-2", "275-5", "341-7",
                                  "356-5", "399-9", "409-0", "756-0", "748-X"};
  TRLBanco banco;
  for (const char* shown : expected) {
    banco.SetCodigo(std::string(shown, 3));
    EXPECT_EQ(banco.Codigo() + "-" + banco.Digito(), shown);
  }
  banco.SetCodigo("");
  EXPECT_EQ(banco.Digito(), "");
}

TEST(TRLBTitulo, NewTitleDefaults) {
  TRLBTitulo titulo(nullptr);
  EXPECT_TRUE(titulo.PrintDialog);
  EXPECT_EQ(titulo.TipoOcorrencia, toRemessaRegistrar);
  EXPECT_EQ(titulo.LocalPagamento, "PAG\xC1VEL EM QUALQUER BANCO AT\xC9 O VENCIMENTO");
  EXPECT_EQ(titulo.AceiteDocumento, adNao);
  EXPECT_EQ(titulo.EspecieDocumento, edRecibo);
  EXPECT_EQ(titulo.EmissaoBoleto, ebClienteEmite);
  EXPECT_EQ(titulo.LayoutNN, lnN11);
  EXPECT_EQ(titulo.Versao(), "1.1.4");
  EXPECT_EQ(titulo.DataVencimento, 0);
  EXPECT_EQ(titulo.ValorDocumento, Currency());
  EXPECT_EQ(titulo.Instrucoes()->Count(), 0);
  EXPECT_EQ(titulo.Cedente()->ContaBancaria()->Banco()->Codigo(), "");
  EXPECT_EQ(titulo.Sacado()->Endereco()->Rua, "");
  EXPECT_EQ(titulo.ImagemEmpresa(), nullptr);
}

TEST(TRLBTitulo, EnumerationNamesAsStoredFormsWriteThem) {
  EXPECT_EQ(EnumTypeInfo(TTipoOcorrencia{}).Count(), 71);
  EXPECT_EQ(EnumTypeInfo(TEspecieDocumento{}).Count(), 31);
  EXPECT_EQ(GetEnumName(EnumTypeInfo(TTipoOcorrencia{}), toRetornoOutrasOcorrencias),
            "toRetornoOutrasOcorrencias");
  EXPECT_EQ(GetEnumName(EnumTypeInfo(TTipoOcorrencia{}), toRetornoRegistroConfirmado),
            "toRetornoRegistroConfirmado");
  EXPECT_EQ(GetEnumName(EnumTypeInfo(TEspecieDocumento{}), edWarrant), "edWarrant");
  EXPECT_EQ(GetEnumName(EnumTypeInfo(TEspecieDocumento{}), edRecibo), "edRecibo");
  EXPECT_EQ(GetEnumName(EnumTypeInfo(TLayoutNN{}), lnC6_N5), "lnC6_N5");
  EXPECT_EQ(GetEnumName(EnumTypeInfo(TEmissaoBoleto{}), ebBancoNaoReemite), "ebBancoNaoReemite");
}

// The service fills the title through its published properties, by dotted names.
TEST(TRLBTitulo, PublishedPropertiesSetByName) {
  std::unique_ptr<TPersistent> object(FindClass("TRLBTitulo")->Create(nullptr));
  auto& titulo = dynamic_cast<TRLBTitulo&>(*object);
  SetStrProp(&titulo, "Cedente.ContaBancaria.Banco.Codigo", "1");
  SetStrProp(&titulo, "Sacado.Endereco.Estado", "SPX");
  SetStrProp(&titulo, "Sacado.Endereco.CEP", "013101009");
  SetEnumProp(&titulo, "EspecieDocumento", "edDuplicataServico");
  SetEnumProp(&titulo, "Sacado.TipoInscricao", "tiPessoaJuridica");
  SetFloatProp(&titulo, "ValorDocumento", 10.5);
  SetPropValue(&titulo, "DataVencimento", VarFromDateTime(EncodeDate(2024, 5, 10)));
  EXPECT_EQ(titulo.Cedente()->ContaBancaria()->Banco()->Codigo(), "001");
  EXPECT_EQ(titulo.Sacado()->Endereco()->Estado(), "SP");
  EXPECT_EQ(titulo.Sacado()->Endereco()->CEP(), "01310100");
  EXPECT_EQ(titulo.EspecieDocumento, edDuplicataServico);
  EXPECT_EQ(titulo.Sacado()->TipoInscricao, tiPessoaJuridica);
  EXPECT_EQ(titulo.ValorDocumento, Currency::FromRaw(105000));
  EXPECT_EQ(titulo.DataVencimento, EncodeDate(2024, 5, 10));
  EXPECT_EQ(GetStrProp(&titulo, "Cedente.ContaBancaria.Banco.Nome"), "BANCO DO BRASIL");
  EXPECT_EQ(GetStrProp(&titulo, "Cedente.ContaBancaria.Banco.Digito"), "9");

  // Stored forms leave out values equal to the declared defaults.
  for (auto [name, value] : {std::pair{"PrintDialog", 1},
                             {"TipoOcorrencia", 0},
                             {"AceiteDocumento", int(adNao)},
                             {"EspecieDocumento", int(edRecibo)},
                             {"EmissaoBoleto", int(ebClienteEmite)},
                             {"LayoutNN", int(lnN11)}}) {
    const TPropInfo* prop = GetPropInfo(TRLBTitulo::StaticClass(), name);
    ASSERT_TRUE(prop && prop->HasDefault()) << name;
    EXPECT_EQ(prop->Default(), value) << name;
  }
  EXPECT_EQ(GetPropInfo(TRLBTitulo::StaticClass(), "DataVencimento")->TypeName(), "TDateTime");
  EXPECT_FALSE(GetPropInfo(TRLBanco::StaticClass(), "Nome")->Writable());
}

TEST(TRLBTitulo, AssigningASubObjectCopiesIt) {
  TRLBTitulo titulo(nullptr);
  TrlPessoa outro;
  outro.Nome = "Fulano";
  outro.SacadorAvalista = "Avalista";
  outro.Endereco()->Cidade = "Campinas";
  TrlPessoa* antes = titulo.Sacado();
  SetObjectProp(&titulo, "Sacado", &outro);
  EXPECT_EQ(titulo.Sacado(), antes);
  EXPECT_EQ(titulo.Sacado()->Nome, "Fulano");
  EXPECT_EQ(titulo.Sacado()->Endereco()->Cidade, "Campinas");
  EXPECT_EQ(titulo.Sacado()->SacadorAvalista, "");
  EXPECT_EQ(slipstest::MensagemDe([&] { titulo.SetSacado(nullptr); }), "Invalid property value");

  TStringList linhas;
  linhas.Add("N\xE3o receber ap\xF3s o vencimento");
  titulo.SetInstrucoes(&linhas);
  linhas.Clear();
  EXPECT_EQ(titulo.Instrucoes()->Count(), 1);
}

TEST(TRLBTitulo, CopiarCopiesValuesButNotIdentity) {
  TComponent dono(nullptr);
  TComponent* imagem = new TComponent(&dono);
  TRLBTitulo origem(nullptr);
  origem.SetName("Origem");
  origem.SetTag(7);
  origem.SetVersao("9.9");
  origem.PrintDialog = false;
  origem.TipoOcorrencia = toRetornoLiquidado;
  origem.MotivoRejeicaoComando = "M";
  origem.Cedente()->ContaBancaria()->Banco()->SetCodigo("237");
  origem.Cedente()->ContaBancaria()->Convenio = "1234567";
  origem.Cedente()->CodigoCedente = "C";
  origem.Cedente()->DigitoCodigoCedente = "D";
  origem.Sacado()->Nome = "Sacado";
  origem.Sacado()->SacadorAvalista = "Avalista da origem";
  origem.Sacado()->Endereco()->SetCEP("01310100");
  origem.NossoNumero = "123";
  origem.LayoutNN = lnC6_N5;
  origem.SetReferencia("Ref");
  origem.DataBaixa = 45000;
  origem.DataProcessamento = 45001;
  origem.ValorRecebido = Currency(12);
  origem.ValorDocumento = Currency(34);
  origem.Instrucoes()->Add("Linha 1");
  origem.EmissaoBoleto = ebBancoEmite;
  origem.SetImagemEmpresa(imagem);

  TRLBTitulo destino(nullptr);
  destino.Sacado()->SacadorAvalista = "Avalista do destino";
  destino.Copiar(origem);
  EXPECT_FALSE(destino.PrintDialog);
  EXPECT_EQ(destino.TipoOcorrencia, toRetornoLiquidado);
  EXPECT_EQ(destino.MotivoRejeicaoComando, "M");
  EXPECT_EQ(destino.Cedente()->ContaBancaria()->Banco()->Codigo(), "237");
  EXPECT_EQ(destino.Cedente()->ContaBancaria()->Convenio, "1234567");
  EXPECT_EQ(destino.Cedente()->DigitoCodigoCedente, "D");
  EXPECT_EQ(destino.Sacado()->Nome, "Sacado");
  EXPECT_EQ(destino.Sacado()->Endereco()->CEP(), "01310100");
  EXPECT_EQ(destino.Sacado()->SacadorAvalista, "Avalista do destino");
  EXPECT_EQ(destino.NossoNumero, "123");
  EXPECT_EQ(destino.LayoutNN, lnC6_N5);
  EXPECT_EQ(destino.Referencia(), "Ref");
  EXPECT_EQ(destino.DataBaixa, 45000);
  EXPECT_EQ(destino.DataProcessamento, 45001);
  EXPECT_EQ(destino.ValorRecebido, Currency(12));
  EXPECT_EQ(destino.ValorDocumento, Currency(34));
  EXPECT_EQ(destino.EmissaoBoleto, ebBancoEmite);
  EXPECT_EQ(destino.ImagemEmpresa(), imagem);
  EXPECT_EQ(destino.Versao(), "1.1.4");
  EXPECT_EQ(destino.Name(), "");
  EXPECT_EQ(destino.Tag(), 0);
  origem.Instrucoes()->Clear();
  EXPECT_EQ(destino.Instrucoes()->Text(), "Linha 1\r\n");

  // The picture is shared, not owned: both titles forget it when it goes away.
  delete imagem;
  EXPECT_EQ(origem.ImagemEmpresa(), nullptr);
  EXPECT_EQ(destino.ImagemEmpresa(), nullptr);
}

}  // namespace
