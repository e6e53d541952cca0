// TTrabalhoRelatorio, the report job: the owner of the report every report job loads its
// template into, of its two dataset links and of the three export filters. A header table names
// a template, a detail table, an output kind and a printer; the template runs over both tables
// and is previewed, exported or printed. Template editing borrows the report and the datasets
// from here, and the scan waits meanwhile.
#pragma once

#include <string>
#include <vector>

#include "platform/rtti/Component.h"

class TArquivoDaPasta;
class TDM;
class TContextoTrabalho;

namespace report {
class TvdxBarCodeObject;
class TvdxBIFFExport;
class TvdxCustomExportFilter;
class TvdxDBDataset;
class TvdxPDFExport;
class TvdxReport;
class TvdxRTFExport;
}  // namespace report

class TTrabalhoRelatorio : public TComponent {
public:
  explicit TTrabalhoRelatorio(TContextoTrabalho& contexto);
  ~TTrabalhoRelatorio() override;

  // The data module's datasets become the report's header and detail links. Called once the
  // data module exists; report jobs and template editing need it.
  void LigaDados(TDM& dm);
  // The data module LigaDados was given; null before.
  TDM* Dados() const { return FDM; }
  // Template editing holds the datasets: the scan waits while this is set.
  bool EditandoModelo = false;

  // Every report job ("_rel*.dbf", any case) of the input folder: its template run over the
  // header and detail tables, then previewed (with Visualizar), exported ("P", "W", "E") or
  // printed; both tables are deleted once the output succeeded. Skipped while EditandoModelo.
  void ImprimeRelat();
  // Finds an output name: nome itself when no file of that name exists or the new output may
  // take its place (the earlier file is left until the new one is complete); when it cannot be
  // replaced (immutable, or another user's in a folder that keeps files to their owners), " (2)",
  // " (3)" and so on go before the name's last four characters until the name is free.
  static std::string Verifica_Nome_Saida(const std::string& nome);

  // The report, its two dataset links (the header table as "vdxDBDataset1", the detail table as
  // "vdxDBDataset2"), the barcode object for templates and the three export filters.
  report::TvdxReport* vdxReport;
  report::TvdxDBDataset* vdxDBDataset;
  report::TvdxDBDataset* vdxDBDataset2;
  report::TvdxBarCodeObject* vdxBarCodeObject1;
  report::TvdxPDFExport* vdxPDFExport1;
  report::TvdxRTFExport* vdxRTFExport1;
  report::TvdxBIFFExport* vdxBIFFExport1;

private:
  struct TCabecalhoRelatorio;
  class TPastasDoServico;
  void CriaFiltrosRelatorio();
  void ExecutaRelatorio(const std::string& nome, const std::string& reservado);
  TCabecalhoRelatorio AbreTabelas(const std::string& nome, const std::string& reservado);
  void AbreDetalhe(const std::string& arq_Det, std::vector<TArquivoDaPasta>& arquivos,
                   const std::string& nome);
  void PreparaRelatorio(const TCabecalhoRelatorio& cabecalho);
  void ConfereSaida(const std::string& saida);
  TPastasDoServico PastasDoServico();
  void SaidaDoRelatorio(const std::string& nome, TCabecalhoRelatorio& cabecalho);
  void Exporta(report::TvdxCustomExportFilter& filtro, const std::string& arquivo);
  void ImprimeRelatorio(const std::string& nome, const std::string& impressora);
  void FechaTabelas();

  TContextoTrabalho& FContexto;
  TDM* FDM = nullptr;
};
