// File and folder operations behind ANSI names: every call converts the name to UTF-8 at the
// system call and names read back from the system are converted to ANSI. Scans skip names
// that 1252 cannot hold, since the ANSI name could not reach the file again. Nothing here
// caches file system state; each call asks the system.
#include "platform/rtl/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Streams.h"

namespace {
namespace rtlfiles {

constexpr const char* NotARegularFile = "It exists and is not a regular file";

// The UTF-8 name for a system call. A NUL inside an ANSI name would silently cut the name
// short at the system call and reach another file, so such names are refused.
bool ToOsName(std::string_view ansi, std::string& os) {
  if (ansi.find('\0') != std::string_view::npos) {
    errno = EINVAL;
    return false;
  }
  os = AnsiToUtf8(ansi);
  return true;
}

bool StatName(std::string_view name, struct stat& st) {
  std::string os;
  return ToOsName(name, os) && ::stat(os.c_str(), &st) == 0;
}

// Local wall-clock time as the platform's date-time; dates before 1899-12-30 keep the time of
// day as a positive fraction, as the platform stores them.
TDateTime LocalDateTime(const timespec& t) {
  struct tm local;
  time_t seconds = t.tv_sec;
  long offset = localtime_r(&seconds, &local) ? local.tm_gmtoff : 0;
  int64_t localSeconds = int64_t(t.tv_sec) + offset;
  int64_t days = localSeconds / 86400 - (localSeconds % 86400 < 0 ? 1 : 0);
  int64_t msOfDay = (localSeconds - days * 86400) * 1000 + t.tv_nsec / 1000000;
  double dayNumber = double(days + 25569);
  double fraction = double(msOfDay) / MSecsPerDay;
  return dayNumber >= 0 ? dayNumber + fraction : dayNumber - fraction;
}

// Writes all of data, resuming after signals and short writes.
bool WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= size_t(n);
  }
  return true;
}

bool CopyContents(int from, int to) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(from, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (!WriteAll(to, buffer, size_t(n))) return false;
  }
}

uint32_t TempNameNumber() {
  static std::atomic<uint32_t> sequence{0};
  uint32_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != ssize_t(sizeof random))
    random = uint32_t(::getpid()) * 2654435761u ^ uint32_t(std::time(nullptr));
  return random + sequence.fetch_add(0x9E3779B9u);
}

// Creates folder + prefix + 8 hex digits + ext with O_EXCL and returns its descriptor, or -1
// with errno set; name and os receive its ANSI and system names. Collisions with existing
// names just draw another number.
int OpenTempFile(std::string_view folder, std::string_view prefix, std::string_view ext,
                 std::string& name, std::string& os) {
  std::string base(folder);
  if (!base.empty() && base.back() != PathDelim) base += PathDelim;
  base += prefix;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", unsigned(TempNameNumber()));
    name = base + digits;
    name += ext;
    if (!ToOsName(name, os)) return -1;
    int fd = ::open(os.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Renames without replacing an existing target. File systems without the atomic form fall back
// to a test and a rename, which a concurrent creator of the target can still race.
bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st;
  if (::lstat(to.c_str(), &st) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Finishes the copy held in the temporary file: permissions, time, close, and the rename.
bool FinishCopy(int fd, const struct stat& source, const std::string& tempOs,
                const std::string& destOs, bool failIfExists) {
  const timespec times[2] = {source.st_atim, source.st_mtim};
  bool ok = ::fchmod(fd, source.st_mode & 07777) == 0 && ::futimens(fd, times) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok) return false;
  return failIfExists ? RenameNoReplace(tempOs, destOs)
                      : ::rename(tempOs.c_str(), destOs.c_str()) == 0;
}

// The temporary copy is hidden and named unlike any job file, so folder scans never pick up a
// copy in progress.
bool CopyOpenFile(int source, std::string_view dest, bool failIfExists) {
  struct stat st;
  if (::fstat(source, &st) != 0) return false;
  if (S_ISDIR(st.st_mode)) {
    errno = EISDIR;
    return false;
  }
  std::string destOs, tempName, tempOs;
  if (!ToOsName(dest, destOs)) return false;
  int fd = OpenTempFile(ExtractFilePath(dest), ".~cp", ".tmp", tempName, tempOs);
  if (fd < 0) return false;
  bool copied = CopyContents(source, fd);
  if (!copied) ::close(fd);
  if (copied && FinishCopy(fd, st, tempOs, destOs, failIfExists)) return true;
  int error = errno;
  ::unlink(tempOs.c_str());
  errno = error;
  return false;
}

// Scan order: by name ignoring case, then by bytes, so the order never depends on the disk.
bool NameOrderLess(const TSearchEntry& a, const TSearchEntry& b) {
  size_t n = std::min(a.Name.size(), b.Name.size());
  for (size_t i = 0; i < n; ++i) {
    auto x = (unsigned char)AnsiUpperChar(a.Name[i]), y = (unsigned char)AnsiUpperChar(b.Name[i]);
    if (x != y) return x < y;
  }
  if (a.Name.size() != b.Name.size()) return a.Name.size() < b.Name.size();
  return a.Name < b.Name;
}

// Tokens of a compiled pattern: literal bytes (upper case) or one of the wildcards below.
enum : uint16_t { kAnyRun = 256, kRunBeforeDot, kOneChar, kDotOrEnd };

// The platform's reading of a pattern: "*" before "." may not take the last dot, "?" never
// takes a dot, and a "." before a wildcard or at the end also matches the end of the name.
std::vector<uint16_t> CompileWildcard(std::string_view pattern) {
  std::vector<uint16_t> tokens;
  tokens.reserve(pattern.size());
  for (size_t k = 0; k < pattern.size(); ++k) {
    bool last = k + 1 == pattern.size();
    if (pattern[k] == '?')
      tokens.push_back(kOneChar);
    else if (pattern[k] == '*')
      tokens.push_back(!last && pattern[k + 1] == '.' ? kRunBeforeDot : kAnyRun);
    else if (pattern[k] == '.' && (last || pattern[k + 1] == '*' || pattern[k + 1] == '?'))
      tokens.push_back(kDotOrEnd);
    else
      tokens.push_back((unsigned char)AnsiUpperChar(pattern[k]));
  }
  return tokens;
}

// Runs the pattern as a set of positions over the name, so any number of "*" costs only
// time proportional to name length times pattern length.
class TWildcardMatcher {
public:
  explicit TWildcardMatcher(std::string_view pattern)
      : FTokens(CompileWildcard(pattern)), FNow(FTokens.size() + 1), FNext(FTokens.size() + 1) {}

  bool Matches(std::string_view name) {
    std::fill(FNow.begin(), FNow.end(), 0);
    FNow[0] = 1;
    size_t lastDot = name.rfind('.');
    for (size_t j = 0;; ++j) {
      bool atEnd = j == name.size();
      FollowEmptyMatches(atEnd, !atEnd && name[j] == '.');
      if (atEnd) return FNow.back() != 0;
      if (!Step(name[j], j == lastDot)) return false;
    }
  }

private:
  void FollowEmptyMatches(bool atEnd, bool atDot) {
    for (size_t i = 0; i < FTokens.size(); ++i) {
      if (!FNow[i]) continue;
      uint16_t t = FTokens[i];
      if (t == kAnyRun || t == kRunBeforeDot || (t == kOneChar && (atEnd || atDot)) ||
          (t == kDotOrEnd && atEnd))
        FNow[i + 1] = 1;
    }
  }

  bool Step(char c, bool isLastDot) {
    std::fill(FNext.begin(), FNext.end(), 0);
    auto upper = (unsigned char)AnsiUpperChar(c);
    bool any = false;
    for (size_t i = 0; i < FTokens.size(); ++i) {
      if (!FNow[i]) continue;
      uint16_t t = FTokens[i];
      if (t == kAnyRun || (t == kRunBeforeDot && !isLastDot)) FNext[i] = 1;
      if ((t == kOneChar && c != '.') || (t == kDotOrEnd && c == '.') || t == upper)
        FNext[i + 1] = 1;
      any = any || FNext[i] || FNext[i + 1];
    }
    FNow.swap(FNext);
    return any;
  }

  std::vector<uint16_t> FTokens;
  std::vector<unsigned char> FNow, FNext;
};

int EntryAttr(const char* osName, const struct stat& st) {
  int attr = S_ISDIR(st.st_mode) ? faDirectory : faArchive;
  if (osName[0] == '.') attr |= faHidden;
  if (!(st.st_mode & S_IWUSR)) attr |= faReadOnly;
  return attr;
}

// Reads the matching entries of an open folder. Entries that vanish while the folder is read
// or that cannot be examined are left out; a link whose target is missing is found as the link
// itself, as the platform's search finds it, so that a caller can tell it.
std::vector<TSearchEntry> ReadMatches(DIR* dir, std::string_view namePattern, int attr) {
  std::vector<TSearchEntry> found;
  TWildcardMatcher matcher(namePattern);
  int excluded = ~attr & (faHidden | faDirectory);
  while (const dirent* entry = ::readdir(dir)) {
    std::string_view os = entry->d_name;
    if (os == "." || os == "..") continue;
    std::string name = Utf8ToAnsi(os);
    if (AnsiToUtf8(name) != os) continue;
    struct stat st;
    if (!matcher.Matches(name)) continue;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0 &&
        (errno != ENOENT || ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0))
      continue;
    int entryAttr = EntryAttr(entry->d_name, st);
    if (entryAttr & excluded) continue;
    found.push_back({std::move(name), int64_t(st.st_size), entryAttr, LocalDateTime(st.st_mtim)});
  }
  return found;
}

void TakeNextEntry(TSearchRec& rec) {
  static_cast<TSearchEntry&>(rec) = std::move(rec.Pending.back());
  rec.Pending.pop_back();
}

std::string EnvironmentFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  std::string folder = value && *value ? Utf8ToAnsi(value) : fallback;
  return IncludeTrailingPathDelimiter(folder);
}

// Reads a link's target, growing the buffer as needed; raises EOSError on failure.
std::string ReadLinkTarget(const char* path) {
  std::string target(256, '\0');
  for (;;) {
    ssize_t n = ::readlink(path, target.data(), target.size());
    if (n < 0) RaiseLastOSError();
    if (size_t(n) < target.size()) return target.substr(0, size_t(n));
    target.resize(target.size() * 2);
  }
}

// The folder SetTempDir chose; empty while the environment's applies.
std::string& OwnTempDir() {
  static std::string folder;
  return folder;
}

// The file a save replaces: the one a link names, so that the link stays.
std::string SaveTarget(const std::string& os) {
  struct stat st;
  if (::lstat(os.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return os;
  char* resolved = ::realpath(os.c_str(), nullptr);
  if (!resolved) return os;
  std::string target(resolved);
  std::free(resolved);
  return target;
}

// Creates prefix + 8 hex digits + ext in the open folder, exclusively and never through a link,
// as OpenTempFile does by path; name receives its name there.
int OpenTempFileAt(int folder, std::string_view prefix, std::string_view ext, std::string& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08X", unsigned(TempNameNumber()));
    name = std::string(prefix) + digits;
    name += ext;
    const int fd =
        ::openat(folder, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(int folder) {
  const int fd = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

[[noreturn]] void RaiseSaveError(const std::string& fileName, int error) {
  throw EFCreateError(Format(rtltext::FCreateError, {fileName, Utf8ToAnsi(std::strerror(error))}));
}

TFileAccessCheck& AccessCheck() {
  static TFileAccessCheck check;
  return check;
}

}  // namespace rtlfiles
}  // namespace

bool FileExists(std::string_view fileName) {
  struct stat st;
  return rtlfiles::StatName(fileName, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(std::string_view dir) {
  struct stat st;
  return rtlfiles::StatName(dir, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(std::string_view dir) {
  std::string path = ExcludeTrailingPathDelimiter(dir);
  if (path.empty()) return false;
  std::string os;
  if (!rtlfiles::ToOsName(path, os)) return false;
  for (size_t slash = os.find('/', 1); slash != std::string::npos; slash = os.find('/', slash + 1))
    ::mkdir(os.substr(0, slash).c_str(), 0777);
  if (::mkdir(os.c_str(), 0777) == 0) return true;
  return DirectoryExists(path);
}

bool CreateDir(std::string_view dir) {
  std::string os;
  return rtlfiles::ToOsName(dir, os) && ::mkdir(os.c_str(), 0777) == 0;
}

bool RemoveDir(std::string_view dir) {
  std::string os;
  return rtlfiles::ToOsName(dir, os) && ::rmdir(os.c_str()) == 0;
}

bool DeleteFile(std::string_view fileName) {
  std::string os;
  return rtlfiles::ToOsName(fileName, os) && ::unlink(os.c_str()) == 0;
}

bool RenameFile(std::string_view oldName, std::string_view newName) {
  std::string from, to;
  return rtlfiles::ToOsName(oldName, from) && rtlfiles::ToOsName(newName, to) &&
         rtlfiles::RenameNoReplace(from, to);
}

bool CopyFile(std::string_view source, std::string_view dest, bool failIfExists) {
  struct stat st;
  if (failIfExists && rtlfiles::StatName(dest, st)) {
    errno = EEXIST;
    return false;
  }
  std::string os;
  if (!rtlfiles::ToOsName(source, os)) return false;
  int fd = ::open(os.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = rtlfiles::CopyOpenFile(fd, dest, failIfExists);
  int error = errno;
  ::close(fd);
  errno = error;
  return ok;
}

int64_t FileSizeByName(std::string_view fileName) {
  struct stat st;
  if (!rtlfiles::StatName(fileName, st) || S_ISDIR(st.st_mode)) return -1;
  return int64_t(st.st_size);
}

bool FileAge(std::string_view fileName, TDateTime& age) {
  struct stat st;
  if (!rtlfiles::StatName(fileName, st)) return false;
  age = rtlfiles::LocalDateTime(st.st_mtim);
  return true;
}

std::string GetCurrentDir() {
  std::string buffer(256, '\0');
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) RaiseLastOSError();
    buffer.resize(buffer.size() * 2);
  }
  return Utf8ToAnsi(buffer.c_str());
}

bool SetCurrentDir(std::string_view dir) {
  std::string os;
  return rtlfiles::ToOsName(dir, os) && ::chdir(os.c_str()) == 0;
}

std::string ExtractFilePath(std::string_view fileName) {
  size_t slash = fileName.rfind(PathDelim);
  return std::string(slash == std::string_view::npos ? "" : fileName.substr(0, slash + 1));
}

// Keeps the delimiter of the root and of a run of delimiters, as the platform did.
std::string ExtractFileDir(std::string_view fileName) {
  size_t slash = fileName.rfind(PathDelim);
  if (slash == std::string_view::npos) return "";
  if (slash == 0 || fileName[slash - 1] == PathDelim) ++slash;
  return std::string(fileName.substr(0, slash));
}

std::string ExtractFileName(std::string_view fileName) {
  size_t slash = fileName.rfind(PathDelim);
  return std::string(slash == std::string_view::npos ? fileName : fileName.substr(slash + 1));
}

std::string ExtractFileExt(std::string_view fileName) {
  size_t dot = fileName.rfind('.');
  size_t slash = fileName.rfind(PathDelim);
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
  return std::string(fileName.substr(dot));
}

std::string ChangeFileExt(std::string_view fileName, std::string_view ext) {
  size_t keep = fileName.size() - ExtractFileExt(fileName).size();
  std::string out(fileName.substr(0, keep));
  out += ext;
  return out;
}

std::string IncludeTrailingPathDelimiter(std::string_view path) {
  std::string out(path);
  if (out.empty() || out.back() != PathDelim) out += PathDelim;
  return out;
}

std::string ExcludeTrailingPathDelimiter(std::string_view path) {
  if (!path.empty() && path.back() == PathDelim) path.remove_suffix(1);
  return std::string(path);
}

std::string ExpandFileName(std::string_view fileName) {
  if (fileName.empty()) return "";
  std::string full = fileName[0] == PathDelim
                         ? std::string(fileName)
                         : IncludeTrailingPathDelimiter(GetCurrentDir()) + std::string(fileName);
  std::string out;
  out.reserve(full.size());
  size_t start = 0;
  while (start < full.size()) {
    size_t end = std::min(full.find(PathDelim, start), full.size());
    std::string_view part = std::string_view(full).substr(start, end - start);
    if (part == "..")
      out.resize(out.rfind(PathDelim) == std::string::npos ? 0 : out.rfind(PathDelim));
    else if (!part.empty() && part != ".")
      (out += PathDelim) += part;
    start = end + 1;
  }
  if (out.empty() || full.back() == PathDelim) out += PathDelim;
  return out;
}

std::string FindFileIgnoringCase(std::string_view fileName) {
  struct stat st;
  if (fileName.empty() || rtlfiles::StatName(fileName, st)) return std::string(fileName);
  std::string found = fileName[0] == PathDelim ? "/" : "";
  size_t start = found.size();
  while (start < fileName.size()) {
    size_t end = fileName.find(PathDelim, start);
    if (end == std::string_view::npos) end = fileName.size();
    const std::string_view part = fileName.substr(start, end - start);
    std::string next = found + std::string(part);
    if (!part.empty() && part != "." && part != ".." && !rtlfiles::StatName(next, st)) {
      TSearchRec sr;
      bool matched = false;
      for (int r = FindFirst(found + "*", faAnyFile, sr); r == 0 && !matched; r = FindNext(sr))
        if (AnsiSameText(sr.Name, part)) {
          next = found + sr.Name;
          matched = true;
        }
      FindClose(sr);
      if (!matched) return std::string(fileName);
    }
    found = next;
    if (end < fileName.size()) found += PathDelim;
    start = end + 1;
  }
  return found;
}

std::string ApplicationExeName() { return Utf8ToAnsi(rtlfiles::ReadLinkTarget("/proc/self/exe")); }

std::string GetWindowsDir() {
  return rtlfiles::EnvironmentFolder("QUELVIMO_WINDOWS_DIR", "/etc/quelvimo/");
}

std::string GetTempDir() {
  return rtlfiles::OwnTempDir().empty() ? rtlfiles::EnvironmentFolder("TMPDIR", "/tmp/")
                                        : rtlfiles::OwnTempDir();
}

void SetTempDir(std::string_view dir) {
  rtlfiles::OwnTempDir() = dir.empty() ? std::string() : IncludeTrailingPathDelimiter(dir);
}

std::string CreateTempFile(std::string_view folder, std::string_view prefix, std::string_view ext) {
  std::string name, os;
  int fd = rtlfiles::OpenTempFile(folder, prefix, ext, name, os);
  if (fd < 0) RaiseLastOSError();
  ::close(fd);
  return name;
}

void SetFileAccessCheck(TFileAccessCheck check) { rtlfiles::AccessCheck() = std::move(check); }

const TFileAccessCheck& FileAccessCheck() { return rtlfiles::AccessCheck(); }

void CheckFileAccess(const std::string& fileName, bool write) {
  if (rtlfiles::AccessCheck()) rtlfiles::AccessCheck()(fileName, write);
}

std::string SafeSaveTempPrefix(pid_t pid) { return ".~" + std::to_string(pid) + "_"; }

TSafeFileStream::TSafeFileStream(const std::string& fileName, TLinkAtName link)
    : TSafeFileStream(fileName, Prepare(fileName, link)) {}

TSafeFileStream::TNames TSafeFileStream::Prepare(const std::string& fileName, TLinkAtName link) {
  CheckFileAccess(fileName, true);
  std::string os;
  if (!rtlfiles::ToOsName(fileName, os)) rtlfiles::RaiseSaveError(fileName, errno);
  const std::string target = link == TLinkAtName::Follow ? rtlfiles::SaveTarget(os) : os;
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  TNames names;
  names.Name = target.substr(folder.size());
  names.Folder = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (names.Folder < 0) rtlfiles::RaiseSaveError(fileName, errno);
  const auto fail = [&](int error) {
    ::close(names.Folder);
    rtlfiles::RaiseSaveError(fileName, error);
  };
  if (names.Name.empty() || names.Name == "." || names.Name == "..") fail(EISDIR);
  // The check sees the folder really opened as well as the name asked for: a link put into the
  // path after the name was checked cannot carry the file past it.
  if (FileAccessCheck()) {
    std::string real;
    try {
      real = rtlfiles::ReadLinkTarget(("/proc/self/fd/" + std::to_string(names.Folder)).c_str());
      CheckFileAccess(Utf8ToAnsi(real == "/" ? real : real + "/") + Utf8ToAnsi(names.Name), true);
    } catch (...) {
      ::close(names.Folder);
      throw;
    }
  }
  struct stat st;
  const bool exists = ::fstatat(names.Folder, names.Name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (exists && S_ISDIR(st.st_mode)) fail(EISDIR);
  if (exists && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) {
    ::close(names.Folder);
    throw EFCreateError(Format(rtltext::FCreateError, {fileName, rtlfiles::NotARegularFile}));
  }
  // Hidden from scans and named after this process, so that the leftovers of a killed writer
  // can be told and removed.
  const int fd =
      rtlfiles::OpenTempFileAt(names.Folder, SafeSaveTempPrefix(::getpid()), ".tmp", names.Temp);
  if (fd < 0) fail(errno);
  struct stat made;
  if ((exists && S_ISREG(st.st_mode) && ::fchmod(fd, st.st_mode & 07777) != 0) ||
      ::fstat(fd, &made) != 0) {
    const int error = errno;
    ::close(fd);
    ::unlinkat(names.Folder, names.Temp.c_str(), 0);
    fail(error);
  }
  ::close(fd);
  names.TempPath = Utf8ToAnsi(folder + names.Temp);
  names.Device = made.st_dev;
  names.Inode = made.st_ino;
  return names;
}

// The new file exists before the stream opens it by name, and must be the one made: a link or
// another file put under its name meanwhile would take the document instead.
TSafeFileStream::TSafeFileStream(const std::string& fileName, const TNames& names) try
    : TFileStream(names.TempPath, fmOpenReadWrite), FFileName(fileName), FNames(names) {
  struct stat st;
  if (::fstat(Handle(), &st) != 0 || st.st_dev != FNames.Device || st.st_ino != FNames.Inode)
    throw EFCreateError(Format(rtltext::FCreateError, {fileName, rtlfiles::NotARegularFile}));
} catch (...) {
  ::unlinkat(names.Folder, names.Temp.c_str(), 0);
  ::close(names.Folder);
}

TSafeFileStream::~TSafeFileStream() {
  if (!FCommitted) ::unlinkat(FNames.Folder, FNames.Temp.c_str(), 0);
  ::close(FNames.Folder);
}

int64_t TSafeFileStream::Write(const void* buffer, int64_t count) {
  try {
    return TFileStream::Write(buffer, count);
  } catch (const EWriteError& e) {
    throw EWriteError(Format(rtltext::FCreateError, {FFileName, e.Message()}));
  }
}

// The rename replaces whatever stands at the name, a link included, and never follows it.
void TSafeFileStream::Commit() {
  FCommitted = true;
  if (::fsync(Handle()) != 0 ||
      ::renameat(FNames.Folder, FNames.Temp.c_str(), FNames.Folder, FNames.Name.c_str()) != 0) {
    const int error = errno;
    ::unlinkat(FNames.Folder, FNames.Temp.c_str(), 0);
    rtlfiles::RaiseSaveError(FFileName, error);
  }
  rtlfiles::SyncFolder(FNames.Folder);
}

void SaveFileSafely(const std::string& fileName, const std::function<void(TStream&)>& write,
                    TLinkAtName link) {
  TSafeFileStream stream(fileName, link);
  write(stream);
  stream.Commit();
}

int FindFirst(std::string_view pattern, int attr, TSearchRec& rec) {
  FindClose(rec);
  std::string folder = ExtractFilePath(pattern), os;
  if (!rtlfiles::ToOsName(folder.empty() ? "." : folder, os)) return errno;
  DIR* dir = ::opendir(os.c_str());
  if (!dir) return errno;
  rec.Pending = rtlfiles::ReadMatches(dir, ExtractFileName(pattern), attr);
  ::closedir(dir);
  std::sort(
      rec.Pending.begin(), rec.Pending.end(),
      [](const TSearchEntry& a, const TSearchEntry& b) { return rtlfiles::NameOrderLess(b, a); });
  return FindNext(rec);
}

int FindNext(TSearchRec& rec) {
  if (rec.Pending.empty()) return ENOENT;
  rtlfiles::TakeNextEntry(rec);
  return 0;
}

void FindClose(TSearchRec& rec) { std::vector<TSearchEntry>().swap(rec.Pending); }

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  return rtlfiles::TWildcardMatcher(pattern).Matches(name);
}
