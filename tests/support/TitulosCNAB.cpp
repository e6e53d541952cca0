// The fixed remittance of the interchange tests; its values are those the golden lines of
// tests/data/interchange were typed from, so a change here changes them all.
#include "support/TitulosCNAB.h"

#include "platform/rtl/StringList.h"
#include "platform/rtl/SysStrings.h"

namespace cnabtest {

TDateTime MomentoFixo() { return EncodeDate(2026, 12, 12) + EncodeTime(10, 30, 0, 0); }

std::unique_ptr<TRLBTitulo> TituloFixo(const std::string& banco) {
  auto t = std::make_unique<TRLBTitulo>(nullptr);
  TrlCedente& c = *t->Cedente();
  c.Nome = "QUELVIMO COMERCIO DE PAPEIS LTDA";
  c.TipoInscricao = tiPessoaJuridica;
  c.NumeroCPFCGC = "12345678000195";
  c.CodigoCedente = "1234567";
  c.DigitoCodigoCedente = "";
  TRLContaBancaria& conta = *c.ContaBancaria();
  conta.Banco()->SetCodigo(banco);
  conta.CodigoAgencia = "1234";
  conta.DigitoAgencia = "5";
  conta.NumeroConta = "12345";
  conta.DigitoConta = "6";
  conta.Convenio = "1234567";
  TrlEndereco& ce = *c.Endereco();
  ce.Rua = "AV PAULISTA 1000";
  ce.Bairro = "BELA VISTA";
  ce.SetCEP("01310100");
  ce.Cidade = "SAO PAULO";
  ce.SetEstado("SP");
  t->Carteira = "17";
  t->LayoutNN = lnC7_N10;
  t->TipoOcorrencia = toRemessaRegistrar;
  t->NossoNumero = "123";
  t->SeuNumero = "NF123";
  t->NumeroDocumento = "NF123";
  t->EspecieDocumento = edDuplicataMercantil;
  t->AceiteDocumento = adNao;
  t->DataDocumento = EncodeDate(2026, 12, 1);
  t->DataVencimento = EncodeDate(2026, 12, 31);
  t->ValorDocumento = Currency::FromRaw(12345600);
  t->ValorMoraJuros = Currency::FromRaw(4100);
  t->DataMoraJuros = EncodeDate(2027, 1, 1);
  TrlPessoa& s = *t->Sacado();
  s.TipoInscricao = tiPessoaFisica;
  s.NumeroCPFCGC = "12345678909";
  s.Nome = "MARIA DA SILVA";
  TrlEndereco& se = *s.Endereco();
  se.Rua = "RUA DAS FLORES 100";
  se.Bairro = "CENTRO";
  se.SetCEP("04567000");
  se.Cidade = "SAO PAULO";
  se.SetEstado("SP");
  t->Instrucoes()->Add("NAO RECEBER APOS 30 DIAS");
  t->Instrucoes()->Add("COBRAR JUROS DE MORA");
  return t;
}

std::unique_ptr<TRLBRemessaRetorno> RemessaFixa(const std::string& banco, TLayoutArquivo layout,
                                                int count) {
  auto arquivo = std::make_unique<TRLBRemessaRetorno>(nullptr);
  arquivo->NumeroArquivo = 1;
  arquivo->DataArquivo = MomentoFixo();
  arquivo->Layout = layout;
  std::unique_ptr<TRLBTitulo> titulo = TituloFixo(banco);
  for (int i = 0; i < count; ++i) {
    titulo->NossoNumero = IntToStr(123 + i);
    AdicionarTitulo(arquivo->Titulos, *titulo);
  }
  return arquivo;
}

TRelogioCNAB::TRelogioCNAB() {
  SetClock([] { return MomentoFixo(); });
}
TRelogioCNAB::~TRelogioCNAB() { SetClock(nullptr); }

}  // namespace cnabtest
