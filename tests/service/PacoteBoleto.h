// Slip packets for the service tests: the 42 fields of the packet format, each record a valid
// slip of bank 341 unless a test overrides some of its values (UTF-8, as packets are written).
// A field can be left out of the metadata, and a value left out of a row (a null value).
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace pacoteboleto {

// Field name to value; a value of Nulo leaves the attribute out of the row.
using TRegistro = std::map<std::string, std::string>;
inline const std::string Nulo = "\x01(nulo)";

struct TCampo {
  const char* Nome;
  const char* Tipo;
  int Largura;
  const char* Padrao;
};

inline const TCampo Campos[] = {
    {"Local_Pagamento", "string", 70, "Pag\xC3\xA1vel em qualquer banco"},
    {"Nome_Cedente", "string", 70, "Padaria P\xC3\xA3o Quente"},
    {"Codigo_Cedente", "string", 11, "12345"},
    {"Codigo_Banco", "string", 3, "341"},
    {"Codigo_Agencia", "string", 4, "0057"},
    {"Digito_Agencia", "string", 1, ""},
    {"Numero_Conta", "string", 8, "12345"},
    {"Digito_Conta", "string", 1, "7"},
    {"Nome_Sacado", "string", 50, "Jos\xC3\xA9 da Silva"},
    {"End_Sacado", "string", 50, "Rua das Flores, 10"},
    {"Bai_Sacado", "string", 30, "Centro"},
    {"Cid_Sacado", "string", 30, "S\xC3\xA3o Paulo"},
    {"Est_Sacado", "string", 2, "SP"},
    {"Cep_Sacado", "string", 8, "01001000"},
    {"Pessoa_Sacado", "string", 1, "F"},
    {"CNPJ_Sacado", "string", 14, "12345678909"},
    {"Data_Docum", "date", 0, "20240502"},
    {"Data_Proces", "date", 0, "20240502"},
    {"Data_Vencto", "date", 0, "20240531"},
    {"Numero_Docum", "string", 10, "1001"},
    {"Especie_Docum", "string", 2, "DM"},
    {"Dig_Nnumero", "string", 1, ""},
    {"Carteira", "string", 5, "109"},
    {"Valor_Docum", "r8", 0, "1234.56"},
    {"Instrucoes_1", "string", 70, "N\xC3\xA3o receber ap\xC3\xB3s o vencimento"},
    {"Instrucoes_2", "string", 70, ""},
    {"Instrucoes_3", "string", 70, ""},
    {"Instrucoes_4", "string", 70, ""},
    {"Instrucoes_5", "string", 70, "Obrigado"},
    {"Codigo_Convenio", "string", 7, ""},
    {"Nosso_Numero", "string", 17, ""},
    {"Cont_Nnumero", "r8", 0, "12345678"},
    {"Gera_PDF", "string", 1, "S"},
    {"Mensagem_1", "string", 70, "Volte"},
    {"Mensagem_2", "string", 70, " sempre"},
    {"Mensagem_3", "string", 70, ""},
    {"Mensagem_4", "string", 70, ""},
    {"Mensagem_5", "string", 70, ""},
    {"cnpj_cedente", "string", 20, "11.222.333/0001-81"},
    {"end_cedente", "string", 80, "Av. Brasil, 500"},
    {"Instrucoes_6", "string", 70, ""},
    {"pasta_pdf", "string", 80, ""},
};

inline std::string Atributo(const std::string& valor) {
  std::string escrito;
  for (char c : valor) {
    switch (c) {
      case '&':
        escrito += "&amp;";
        break;
      case '<':
        escrito += "&lt;";
        break;
      case '"':
        escrito += "&quot;";
        break;
      default:
        escrito += c;
    }
  }
  return escrito;
}

// The packet of these records; the fields named in semCampos are not declared at all.
inline std::string Pacote(const std::vector<TRegistro>& registros,
                          const std::set<std::string>& semCampos = {}) {
  std::string xml =
      "<?xml version=\"1.0\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\">"
      "<METADATA><FIELDS>\n";
  for (const TCampo& campo : Campos) {
    if (semCampos.contains(campo.Nome)) continue;
    xml += std::string("<FIELD attrname=\"") + campo.Nome + "\" fieldtype=\"" + campo.Tipo + "\"";
    if (campo.Largura > 0) xml += " WIDTH=\"" + std::to_string(campo.Largura) + "\"";
    xml += "/>\n";
  }
  xml += "</FIELDS><PARAMS/></METADATA><ROWDATA>\n";
  for (const TRegistro& registro : registros) {
    xml += "<ROW";
    for (const TCampo& campo : Campos) {
      if (semCampos.contains(campo.Nome)) continue;
      const auto valor = registro.find(campo.Nome);
      const std::string texto = valor == registro.end() ? campo.Padrao : valor->second;
      if (texto != Nulo) xml += std::string(" ") + campo.Nome + "=\"" + Atributo(texto) + "\"";
    }
    xml += "/>\n";
  }
  return xml + "</ROWDATA></DATAPACKET>\n";
}

}  // namespace pacoteboleto
