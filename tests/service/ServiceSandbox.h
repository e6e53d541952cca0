// A folder of its own for each service test, new for every run under the temporary folder
// ($TMPDIR or /tmp): app/ stands for the executable's folder (settings file), inbox/ is the input
// folder, work/ becomes the current folder while the sandbox lives and holds what the fake
// "tarvolet" in app/ records, tmp/ is the temporary folder of the services the test runs. A test
// that passed leaves nothing; a failed one leaves its folder for a look and names it.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct TServiceSandbox {
  // Makes the folders for the running test and enters work/.
  TServiceSandbox();
  // Returns to the folder the test started in and removes the sandbox unless the test failed.
  ~TServiceSandbox();
  TServiceSandbox(const TServiceSandbox&) = delete;
  TServiceSandbox& operator=(const TServiceSandbox&) = delete;

  // Folders end with "/". ExeName is app/ + "quelvimo", a link to the built executable.
  std::string Root;
  std::string App;
  std::string Inbox;
  std::string Work;
  std::string Temp;
  std::string ExeName;

  // Writes "conf_bol.ini" in app/ with these values; PastaPDF is pastaPdf and PastaMOD is
  // pastaMod, each the input folder when empty.
  void WriteSettings(const std::string& pastaBoleto, bool visualizar, const std::string& tempo,
                     const std::string& pastaPdf = "", const std::string& pastaMod = "");
  // Adds key=value to the settings WriteSettings wrote.
  void AddSetting(const std::string& key, const std::string& value) const;
  // A fake printing program in app/, beside the executable: it appends "[arg1][arg2]..." to
  // work/tarvolet.log and the text of the file its first argument names to work/printed.txt,
  // sleeps $TARVOLET_PAUSA seconds when set, waits while work/hold exists, and ends with status 3
  // when the file handed to it as its descriptor 3 is named "*bogus*" (0 otherwise).
  void InstallTarvolet();
  std::vector<std::string> TarvoletCalls() const;
  void Hold(bool on) const;

  // The executable must really live in app/ (its settings file is found beside the running
  // file), so it is linked there by name rather than symbolically; its window side's module
  // beside it, unless withModule is false.
  void PlaceExecutable(bool withModule = true) const;
  // Runs the service in work/, its temporary folder tmp/, with the given environment prefix (a
  // shell word list) and arguments; returns its exit status and leaves its output (stdout and
  // stderr) in log.
  int RunService(const std::string& env, const std::string& args, std::string& log) const;

  // Writes a file, its modification time a minute ago.
  static void WriteFile(const std::string& path, const std::string& content);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);

private:
  std::string FStartFolder;
};

// A service running in the background in work/ (headless, polling as its settings say), its
// stderr appended to service.log; killed when the test ends without stopping it. A traced one
// stops at its start and goes on only as HoldAtCreation lets it.
class TService {
public:
  // user, when not empty, is a program line that runs the rest as another user.
  TService(const TServiceSandbox& box, const std::string& env, const std::string& user = "",
           bool traced = false);
  ~TService();
  TService(const TService&) = delete;
  TService& operator=(const TService&) = delete;

  // Lets the traced service run, stopping it at every system call of its main thread (the one
  // that runs the jobs), until the nth call that creates a file whose name holds part; the
  // service is left stopped right after that call. False, with why, when it ended before or did
  // not get there within Patience (it is killed then).
  bool HoldAtCreation(const std::string& part, std::string& why, int nth = 1);

  // Sends signal and waits, at most Patience, for the end; a held service goes on to meet the
  // signal. The exit status, or 128 + the signal that ended it; a service that does not end in
  // time fails the test and is killed.
  int Stop(int signal);
  std::string Log() const;

  pid_t Pid = -1;

private:
  std::string FLogFile;
  bool FTraced;
};

// Counts the times the folder is opened, which the service does on each pass: a pass that
// changes nothing is seen this way.
class TFolderLooks {
public:
  explicit TFolderLooks(const std::string& folder);
  ~TFolderLooks();
  TFolderLooks(const TFolderLooks&) = delete;
  TFolderLooks& operator=(const TFolderLooks&) = delete;

  // The opens of the folder itself so far (not of the files in it).
  int Count();

private:
  int FDescriptor;
  int FCount = 0;
};

class TFPrincipal;
// Polling passes of form until the files written before the first are taken (the pass after
// they stayed the same for the settle time), as a "--once" run passes. Defined with the form's
// tests, so that the jobs' tests link no window.
void PassaAteAssentar(TFPrincipal& form);

// The id of a process that has ended (a dead service's, for its leftovers).
pid_t EndedProcessId();

// The lines of a service's log about the file nome.
std::string LinhasDe(const std::string& log, const std::string& nome);

// Whether text holds part, and how many times.
bool Contains(const std::string& text, const std::string& part);
int Occurrences(const std::string& text, const std::string& part);
