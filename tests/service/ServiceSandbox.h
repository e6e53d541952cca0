// A folder of its own for each service test, new for every run under the temporary folder
// ($TMPDIR or /tmp): app/ stands for the executable's folder (settings file), inbox/ is the input
// folder, work/ becomes the current folder while the sandbox lives and may hold a fake "tarvolet"
// that records its arguments, tmp/ is the temporary folder of the services the test runs. A test
// that passed leaves nothing; a failed one leaves its folder for a look and names it.
#pragma once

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

  // Writes "conf_bol.ini" in app/ with these values; PastaPDF is pastaPdf, or the input folder
  // when it is empty, and PastaMOD the input folder.
  void WriteSettings(const std::string& pastaBoleto, bool visualizar, const std::string& tempo,
                     const std::string& pastaPdf = "");
  // A fake printing program in work/: it appends "[arg1][arg2]..." to work/tarvolet.log and
  // the file's text to work/printed.txt, sleeps $TARVOLET_PAUSA seconds when set, waits while
  // work/hold exists, and ends with status 3 when its first argument contains "bogus" (0
  // otherwise).
  void InstallTarvolet();
  std::vector<std::string> TarvoletCalls() const;
  void Hold(bool on) const;

  // The executable must really live in app/ (its settings file is found beside the running
  // file), so it is linked there by name rather than symbolically.
  void PlaceExecutable() const;
  // Runs the service in work/, its temporary folder tmp/, with the given environment prefix (a
  // shell word list) and arguments; returns its exit status and leaves its output (stdout and
  // stderr) in log.
  int RunService(const std::string& env, const std::string& args, std::string& log) const;

  // Writes a file as one written a minute ago, so that the service takes it as complete.
  static void WriteFile(const std::string& path, const std::string& content);
  static std::string ReadFile(const std::string& path);
  static bool Exists(const std::string& path);

private:
  std::string FStartFolder;
};

// Whether text holds part, and how many times.
bool Contains(const std::string& text, const std::string& part);
int Occurrences(const std::string& text, const std::string& part);
