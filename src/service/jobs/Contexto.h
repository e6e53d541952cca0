// TContextoTrabalho, what a job runner asks of the pass that runs it: the settings, the UI
// service, the claimed files of its kind, whether a file is complete, and the settling of a
// failure and of an outcome. The polling pass implements it; a test runs a job against a small
// fake without the pass's lock, recovery or folder checks. It holds no state of its own.
#pragma once

#include <functional>
#include <string>

struct TConfiguracoes;
class TUiService;

class TContextoTrabalho {
public:
  // The settings, read each time they are used; they outlive the job.
  virtual const TConfiguracoes& Configuracoes() const = 0;
  virtual TUiService& Ui() const = 0;
  // Every file of the input folder that padrao matches, in the order the folder lists them,
  // each run by trabalho on its claimed (renamed) file once it is complete and claimed. What
  // trabalho raises is settled here: the file is kept and the error shown or logged, or, for
  // the end asked for or EPendente, the file goes back under its name. cabe, when set, is asked
  // before each file whether one more may be taken: once it answers false, the rest wait for a
  // later pass, unclaimed.
  virtual void ExecutaTrabalhos(
      const char* padrao,
      const std::function<void(const std::string& nome, const std::string& reservado)>& trabalho,
      const std::function<bool()>& cabe = {}) = 0;
  // Whether the file at caminho is complete (see TAssentamento).
  virtual bool Completo(const std::string& caminho) = 0;
  // Only inside a catch block: keeps the claimed input under a free "_err_" name, logs that
  // name (or why it could not be made) and shows or logs the error being handled.
  virtual void FalhaDeTrabalho(const std::string& pasta, const std::string& nome,
                               const std::string& reservado) = 0;
  // Logs a job's outcome when nobody looks at a window.
  virtual void Registra(const std::string& nome, const std::string& mensagem) const = 0;

protected:
  ~TContextoTrabalho() = default;
};
