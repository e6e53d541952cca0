// The input folder as an unattended spool: when a job file is complete, how it is claimed
// before any output, under which free name a failed one is kept, the one-service lock of the
// folder, the process's own temporary folder and the end asked for by a signal. Nothing here
// knows a job kind; the polling pass (Principal_Jobs.cpp) puts these pieces together.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/rtl/Exceptions.h"

// How long a job file's size and modification time must stay the same before it is taken: its
// writer may pause between blocks, but not for this long.
inline constexpr std::chrono::milliseconds TempoDeAssentamento{1500};
// A claimed job is named PrefixoTrabalho + the claiming process's id + "_" + its name: no scan
// matches it, and a later start knows whose it was.
inline constexpr const char* PrefixoTrabalho = "_trab_";

// How many times a job may be taken again after the service that had claimed it died: a job
// that kills its service every time must not keep the spool from every job behind it.
inline constexpr int RetomadasPermitidas = 2;

// A job ended by SIGTERM, SIGINT or SIGHUP; its input goes back under its name.
class EInterrupcao : public Exception {
public:
  using Exception::Exception;
};

// A job one of whose other files (a report's detail table) is still being written: its input
// goes back under its name, quietly, and a later pass takes it again.
class EPendente : public Exception {
public:
  using Exception::Exception;
};

// Raises Exception "<operation> <path>: <the system's reason>" for errno code.
[[noreturn]] void ErroDeArquivo(const std::string& operacao, const std::string& caminho,
                                int codigo);

// Tells when a job file is complete: its size and modification time, watched across passes,
// have not changed for TempoDeAssentamento, and no process this one can see holds it open for
// writing. A file's times are never compared with this machine's clock: a writer whose clock
// lags (a file server behind, times set by its program) would make a file being written look
// old.
class TAssentamento {
public:
  // Starts a pass over pasta: every file in it is watched from now on (so that a job's other
  // files settle along with it), and what is gone is forgotten.
  void NovaPassagem(const std::string& pasta);
  // True when the file (or folder) at caminho is complete; false while it is still written.
  bool Completo(const std::string& caminho);
  // Files found not yet complete in this pass.
  int Pendentes() const { return FPendentes; }

private:
  struct TVisto {
    ino_t Inode = 0;
    int64_t Tamanho = 0;
    int64_t Modificado = 0;  // nanoseconds
    std::chrono::steady_clock::time_point Desde;
    int Passagem = 0;
  };
  TVisto& Observa(const std::string& caminho, const struct stat& st);
  bool AbertoParaEscrita(dev_t device, ino_t inode);

  std::map<std::string, TVisto> FVistos;
  std::set<std::pair<dev_t, ino_t>> FEscritos;
  bool FEscritosLidos = false;
  int FPassagem = 0;
  int FPendentes = 0;
};

// Claims pasta + nome by renaming it, atomically and without replacing anything, to its
// working name in the same folder; returns that name. Raises (ErroDeArquivo) when the rename
// fails: then nothing was claimed.
std::string ReservaTrabalho(const std::string& pasta, const std::string& nome);
// The name pasta + nome had before it was claimed; empty when nome is no working name.
std::string NomeOriginal(const std::string& nome);
// The process that claimed the working name nome when it is another service of this program
// still running (its job must be left to it); 0 otherwise.
pid_t ServicoVivoDoTrabalho(const std::string& nome);
// A process other than this one that holds the regular file at caminho open (a printing program
// a service started before it died); 0 when none does.
pid_t ProcessoQueSegura(const std::string& caminho);
// pasta + prefixo + nome, or pasta + prefixo without its last "_" + "_2_" + nome and so on,
// the first of them that does not exist.
std::string NomeLivre(const std::string& pasta, const std::string& prefixo,
                      const std::string& nome);

// The memo files (".dbt", ".fpt") and production index (".mdx", ".cdx") beside the dBase table
// tabela, as the folder names them (ignoring case); none when tabela is no ".dbf".
std::vector<std::string> AcompanhantesDe(const std::string& tabela);
// Renames the files beside the dBase table de (AcompanhantesDe) to beside para, each keeping its
// extension: a table's memo file and index follow it through its claim and
// wherever it is kept or given back, since the table is opened, and its memo found, by its name.
void MoveAcompanhantes(const std::string& de, const std::string& para);
// Whether caminho is a file beside a dBase table of its name (AcompanhantesDe): it moves with it.
bool AcompanhaTabela(const std::string& caminho);

// The path with every link followed and every "." and ".." resolved (the name looked up
// ignoring case when it is not found as written); "" when it does not exist.
std::string CaminhoReal(const std::string& caminho);
// Whether caminho lies in pasta or a folder below it, both resolved by CaminhoReal (a file that
// does not exist yet by its folder).
bool DentroDaPasta(const std::string& caminho, const std::string& pasta);
// Raises Exception "<caminho>: <uso> deve ser um arquivo comum ..." unless caminho itself is a
// regular file, or a folder when pastaServe: a FIFO would block the service, a device is no
// document. A link is refused, not followed: the writer of a folder must not make the service
// read, print or delete a file of somewhere else.
void ExigeArquivoComum(const std::string& caminho, const std::string& uso, bool pastaServe = false);

// A file of a job checked once (ExigeArquivoComum) and remembered as that file: its folder by
// descriptor, the file by device and inode. Whatever becomes of the folder's path or the name
// meanwhile (a folder swapped for a link, the file replaced), Apaga deletes that file or nothing.
class TArquivoDaPasta {
public:
  // Raises as ExigeArquivoComum, or ErroDeArquivo when the folder cannot be opened.
  TArquivoDaPasta(const std::string& caminho, const std::string& uso);
  ~TArquivoDaPasta();
  TArquivoDaPasta(TArquivoDaPasta&& outro) noexcept;
  TArquivoDaPasta& operator=(TArquivoDaPasta&&) = delete;
  TArquivoDaPasta(const TArquivoDaPasta&) = delete;
  TArquivoDaPasta& operator=(const TArquivoDaPasta&) = delete;

  const std::string& Caminho() const { return FCaminho; }
  // Raises Exception unless the name still names the file that was checked; called after a
  // reader opened it by name.
  void Confere() const;
  // Deletes the file when its name in its folder still names it; false (errno set) otherwise.
  bool Apaga() const;

private:
  bool MesmoArquivo() const;

  std::string FCaminho;
  std::string FUso;
  int FPasta = -1;
  dev_t FDevice = 0;
  ino_t FInode = 0;
};

// A job's file opened once for reading without following a link, and checked through that
// descriptor as ExigeArquivoComum checks a path: whatever becomes of its name afterwards (a link
// renamed over it), its readers get this file through Descritor or CaminhoAberto.
class TArquivoAberto {
public:
  // Raises as ExigeArquivoComum, or ErroDeArquivo when it cannot be opened.
  TArquivoAberto(const std::string& caminho, const std::string& uso, bool pastaServe = false);
  ~TArquivoAberto();
  TArquivoAberto(TArquivoAberto&& outro) noexcept;
  TArquivoAberto& operator=(TArquivoAberto&& outro) noexcept;
  TArquivoAberto(const TArquivoAberto&) = delete;
  TArquivoAberto& operator=(const TArquivoAberto&) = delete;

  int Descritor() const { return FDescritor; }
  const struct stat& Estado() const { return FEstado; }
  // A name this process may open the very file by, while this object lives.
  std::string CaminhoAberto() const;

private:
  int FDescritor = -1;
  struct stat FEstado {};
};

// How often each job of a folder was taken again after its service died, in the side file
// ".quelvimo.retomadas" of the folder (lines "<count> <name>"), which only the holder of the
// folder's lock writes. A job whose input is gone, kept or done loses its line.
class TRetomadas {
public:
  explicit TRetomadas(std::string pasta);
  // Counts one more death for nome and returns the count so far.
  int Conta(const std::string& nome);
  void Esquece(const std::string& nome);

private:
  void Grava() const;
  std::string FPasta;
  std::map<std::string, int> FContagem;
};

// Which records of a packet printed record by record went to the printer, kept durably in
// pasta + "_impressos_" + the packet's name, so that a start after a kill or a signal prints
// only the rest, each slip exactly once. The journal names the packet file it belongs to (inode,
// size, modification time): a later packet of the same name starts afresh. Its lines are
// "<record> <job>" when the server made the record's job, before the pages travel, and
// "<record>" once the server has them all.
class TDiarioImpressao {
public:
  // The journal of the packet pasta + nome, whose claimed file is pacote (as fstat found it).
  TDiarioImpressao(const std::string& pasta, const std::string& nome, const struct stat& pacote);
  // Whether registro went to the printer. A record whose job was made but whose pages were not
  // known to have arrived (the service died while they travelled) is settled with the server
  // (SettleInterruptedJob): printed when the server holds them all, else not, its job cancelled.
  // Raises EPrinter when the server cannot be asked.
  bool Impresso(int registro);
  // Records that the server made job trabalho for registro; each record is appended and synced
  // before its method returns.
  void Inicia(int registro, int trabalho);
  // Records that registro was accepted by the printer.
  void Registra(int registro);
  // The packet is done (or kept): its journal goes.
  void Apaga();

private:
  void Acrescenta(const std::string& linha);

  std::string FArquivo;
  std::string FIdentidade;
  bool FAberto = false;  // the file holds this packet's identity line
  std::set<int> FImpressos;
  std::map<int, int> FTrabalhos;  // records whose job was made and not yet known whole
};

// The entries of pasta whose names this process cannot reach as ANSI text (bytes that are no
// UTF-8, or characters beyond Windows-1252), each shown with such bytes as "\xNN".
std::vector<std::string> NomesInvalidos(const std::string& pasta);

// One service per input folder: an flock on ".quelvimo.lock" in the folder, which holds the
// owner's process id. The lock holds only as long as both the folder and the lock file are the
// ones it was taken on: a folder replaced, or a lock file deleted, lets a second service take
// the path, and then this one must stop.
class TTrancaPasta {
public:
  TTrancaPasta() = default;
  ~TTrancaPasta();
  TTrancaPasta(const TTrancaPasta&) = delete;
  TTrancaPasta& operator=(const TTrancaPasta&) = delete;

  // Takes the lock of pasta, dropping the one of another folder; when it is held already,
  // checks that pasta and its lock file are still the folder and the file it was taken on. True
  // when held; otherwise Erro says why (another process and which, the lock lost, or the
  // system's reason). A lock once lost is never taken again by this object.
  bool Tranca(const std::string& pasta);
  const std::string& Pasta() const { return FPasta; }
  bool Ocupada() const { return FOcupada; }
  // Whether the lock was held and lost: the service must take no more jobs and end.
  bool Perdida() const { return FPerdida; }
  const std::string& Erro() const { return FErro; }

private:
  bool Confere();
  void Solta();

  int FDescritor = -1;
  int FDescritorPasta = -1;
  std::string FPasta;
  bool FOcupada = false;  // another live process holds it
  bool FPerdida = false;
  std::string FErro;
};

// The process's temporary folder, GetTempDir() + "quelvimo-" + pid, made the folder every
// temporary file of this process goes to. Made, the folders of services no longer running
// are removed; destroyed, this one is.
class TPastaTemporaria {
public:
  TPastaTemporaria();
  ~TPastaTemporaria();
  TPastaTemporaria(const TPastaTemporaria&) = delete;
  TPastaTemporaria& operator=(const TPastaTemporaria&) = delete;
  const std::string& Pasta() const { return FPasta; }

private:
  std::string FPasta;
};

// Makes the process's temporary folder (GetTempDir()) again when something removed it, as a
// cleaner of the system's temporary files does; raises (ErroDeArquivo) when it cannot, or
// Exception when that name is taken by something that is not a private folder of this user.
void RefazPastaTemporaria();

// Half-written output files (TSafeFileStream's) of processes no longer running, left in pasta by
// a kill: removed.
void RemoveTemporariosOrfaos(const std::string& pasta);

// SIGTERM, SIGINT and SIGHUP from now on only ask for the end: TerminoPedido tells it, and
// VerificaTermino raises EInterrupcao once it was asked for. SIGPIPE is ignored: a log whose
// reader went away must not end the service in the middle of a job.
void InstalaSinaisDeTermino();
bool TerminoPedido();
void VerificaTermino();
