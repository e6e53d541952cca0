// The typical slips of the twelve banks (see SlipTestSupport.h).
#include "SlipTestSupport.h"

namespace slipstest {

namespace {

struct TValoresBanco {
  const char* Banco;
  const char* Ag;
  const char* DigAg;
  const char* Conta;
  const char* DigConta;
  const char* Conv;
  const char* Cod;
  const char* DigCod;
  const char* NN;
  const char* Car;
  TLayoutNN Layout;
};

const TValoresBanco kValores[] = {
    {"000", "0057", "", "12345", "", "", "12345", "7", "12345678", "175", lnN11},
    {"001", "1234", "", "", "", "1234567", "", "", "123", "18", lnC7_N10},
    {"033", "1234", "", "", "", "", "1234567", "", "1234567", "101", lnN11},
    {"104", "1234", "", "", "", "", "12345678901", "2", "9000000001", "SR", lnN11},
    {"237", "1234", "5", "1234567", "8", "", "", "", "12345678901", "09", lnN11},
    {"275", "1234", "", "1234567", "8", "", "", "", "1234567890123", "1", lnN11},
    {"341", "0057", "", "12345", "", "", "12345", "7", "12345678", "109", lnN11},
    {"356", "1234", "", "1234567", "", "", "", "", "1234567890123", "20", lnN11},
    {"399", "1234", "", "", "", "", "1234567", "", "1234567890123", "", lnN11},
    {"409", "1234", "", "", "", "", "123456", "7", "123456789012345", "1", lnN11},
    {"748", "1234", "05", "12345", "", "", "12345", "", "12345", "A", lnN11},
    {"756", "4321", "", "", "", "", "1234567", "", "1234567", "1", lnN11},
};

}  // namespace

std::unique_ptr<TRLBTitulo> TituloTipico(const std::string& banco) {
  auto titulo = std::make_unique<TRLBTitulo>(nullptr);
  for (const TValoresBanco& v : kValores) {
    if (banco != v.Banco) continue;
    TrlCedente& cedente = *titulo->Cedente();
    TRLContaBancaria& conta = *cedente.ContaBancaria();
    conta.Banco()->SetCodigo(v.Banco);
    conta.CodigoAgencia = v.Ag;
    conta.DigitoAgencia = v.DigAg;
    conta.NumeroConta = v.Conta;
    conta.DigitoConta = v.DigConta;
    conta.Convenio = v.Conv;
    cedente.CodigoCedente = v.Cod;
    cedente.DigitoCodigoCedente = v.DigCod;
    titulo->NossoNumero = v.NN;
    titulo->Carteira = v.Car;
    titulo->LayoutNN = v.Layout;
  }
  titulo->DataVencimento = EncodeDate(2024, 5, 10);
  titulo->ValorDocumento = Currency::FromRaw(12345600);
  titulo->EspecieDocumento = edDuplicataMercantil;
  return titulo;
}

TRelogioFixo::TRelogioFixo() {
  SetClock([] { return EncodeDate(2024, 5, 10) + 0.5; });
}

TRelogioFixo::~TRelogioFixo() { SetClock(nullptr); }

}  // namespace slipstest
