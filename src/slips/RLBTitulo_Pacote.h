// The slip packet ("a4_*.xml"): the fields of its records and how one record fills a title.
// The service's slip job and the remittance tool read packets through this one mapping, so a
// title printed on a slip and the same title sent to the bank carry the same values.
#pragma once

#include <span>
#include <string>

#include "platform/data/Fields.h"

class TRLBTitulo;

// The packet's fields in the order the form declares them: name, kind, declared width (0 for
// kinds without one).
struct TCampoPacote {
  const char* Nome;
  TFieldType Tipo;
  int Largura;
};
std::span<const TCampoPacote> CamposPacoteBoleto();

// Creates the packet's fields on dataSet, owned by owner and named prefixo + field name.
void CriarCamposPacoteBoleto(TDataSet& dataSet, TComponent* owner, const std::string& prefixo);

// Fills titulo from the current record of dataSet: payee, payer, document, five instruction
// lines (replacing the old ones), our number and amount. The payee's inscription comes from
// cnpj_cedente: 11 digits a person, 14 a company, anything else another kind. Raises, naming
// the record, for an our-number the slip could not show exactly and an amount money cannot
// hold; the fields' own conversion errors pass through.
void PreencherTituloDoPacote(TRLBTitulo& titulo, TDataSet& dataSet);
