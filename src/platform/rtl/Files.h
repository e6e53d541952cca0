// Files and folders as the system saw them on its original platform: ANSI (Windows-1252) names,
// "/" as the path delimiter, case-insensitive wildcard scans in a stable order, and the
// executable's, temporary and "Windows" folders. Names are converted to UTF-8 only at the
// operating-system calls; names 1252 cannot hold are not reachable through this layer.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"

inline constexpr char PathDelim = '/';

// Tests on the named path; symbolic links are followed. FileExists is false for folders.
bool FileExists(std::string_view fileName);
bool DirectoryExists(std::string_view dir);

// Folder operations return false when the system call fails (errno tells why).
// ForceDirectories creates every missing folder of the path; true when it exists afterwards.
bool ForceDirectories(std::string_view dir);
bool CreateDir(std::string_view dir);
// Removes an empty folder.
bool RemoveDir(std::string_view dir);
// Deletes a file (not a folder).
bool DeleteFile(std::string_view fileName);
// Renames or moves within one file system; fails when newName already exists.
bool RenameFile(std::string_view oldName, std::string_view newName);
// Copies contents, permissions and modification time. The copy is written under a temporary
// name in the target folder and then renamed, so a failed copy leaves no partial file; with
// failIfExists an existing target is left alone and the call fails.
bool CopyFile(std::string_view source, std::string_view dest, bool failIfExists);

// Size in bytes, or -1 when the file cannot be examined.
int64_t FileSizeByName(std::string_view fileName);
// Modification time in local time; false when the file cannot be examined.
bool FileAge(std::string_view fileName, TDateTime& age);

// The process's working folder, without a trailing delimiter; raises EOSError on failure.
std::string GetCurrentDir();
bool SetCurrentDir(std::string_view dir);

// Pure name operations: the file name is what follows the last "/", its extension runs from
// the last "." of the file name (dot included).
std::string ExtractFilePath(std::string_view fileName);  // folder with its trailing "/"
std::string ExtractFileDir(std::string_view fileName);   // folder without it (except "/")
std::string ExtractFileName(std::string_view fileName);
std::string ExtractFileExt(std::string_view fileName);
// Replaces the extension, or appends ext when there is none; ext includes its dot.
std::string ChangeFileExt(std::string_view fileName, std::string_view ext);
// "" becomes "/", as the platform made "" into the root.
std::string IncludeTrailingPathDelimiter(std::string_view path);
std::string ExcludeTrailingPathDelimiter(std::string_view path);
// Absolute form against the working folder, with "." and ".." and repeated delimiters
// resolved by name (links are not followed); "" stays "".
std::string ExpandFileName(std::string_view fileName);

// fileName as it exists: as written when it does, else with each part of its path found
// ignoring case (ANSI rules) among its folder's entries, the first in scan order when several
// match; fileName unchanged when no such file or folder exists. Names in tables, templates
// and jobs come from programs of a case-blind platform.
std::string FindFileIgnoringCase(std::string_view fileName);

// The running executable's full name (the platform's ParamStr(0)); raises EOSError.
std::string ApplicationExeName();
// The stand-in for the Windows folder: $QUELVIMO_WINDOWS_DIR or "/etc/quelvimo/", always
// ending in "/".
std::string GetWindowsDir();
// The folder SetTempDir chose, else $TMPDIR or "/tmp/"; always ending in "/".
std::string GetTempDir();
// Makes dir this process's temporary folder from now on (a final "/" is added); "" goes back
// to the environment's. Call it before other threads start.
void SetTempDir(std::string_view dir);

// Creates a new empty file folder + prefix + 8 hexadecimal digits + ext, exclusively (an
// existing file is never reused, also against other processes), and returns its name.
// An empty folder is the working folder; a missing final "/" is added. Raises EOSError.
std::string CreateTempFile(std::string_view folder, std::string_view prefix, std::string_view ext);

// What a save does with a symbolic link standing at the file's name.
enum class TLinkAtName {
  // The link itself gives way to the file; what it names is never touched. The only safe choice
  // for a name in a folder others write to, where anyone may plant a link.
  Replace,
  // The file the link names is replaced and the link stays: a document its owner keeps behind a
  // link of their own (settings, templates).
  Follow,
};

// A file that takes the place of fileName only once it is complete. The bytes go to a new file
// beside fileName; Commit syncs it to the disk, gives it the old file's permissions and renames
// it over fileName in one step, so an earlier file of that name stays byte for byte until then.
// The folder is opened once, when the stream is made: the new file is made (never through a
// link) and renamed there even when the folder's path names another folder meanwhile. Freed
// without Commit (an error, a cancel), the stream removes its file. Errors name fileName and the
// system's reason.
class TSafeFileStream : public TFileStream {
public:
  // Raises EFCreateError `Cannot create file "%s". %s` when fileName exists and is not a regular
  // file (a folder, a device, a pipe; a link only with TLinkAtName::Follow) or the new file
  // cannot be made (a missing folder).
  explicit TSafeFileStream(const std::string& fileName, TLinkAtName link = TLinkAtName::Replace);
  ~TSafeFileStream() override;

  // A failed write raises EWriteError `Cannot create file "%s". %s` with the stream's own
  // error, which names the new file and the reason.
  int64_t Write(const void* buffer, int64_t count) override;

  // Puts the bytes written in place of fileName; call it once. Raises EFCreateError when they
  // cannot reach the disk or the rename fails, and the new file is gone then too.
  void Commit();

private:
  struct TNames {
    int Folder = -1;       // the folder, open while the stream lives
    std::string Name;      // the file's name in it (UTF-8)
    std::string Temp;      // the new file's name in it (UTF-8)
    std::string TempPath;  // the new file's full ANSI name, for the stream
    dev_t Device = 0;      // the new file as it was made
    ino_t Inode = 0;
  };
  // Checks fileName and makes the new file beside it.
  static TNames Prepare(const std::string& fileName, TLinkAtName link);
  TSafeFileStream(const std::string& fileName, const TNames& names);

  std::string FFileName;
  TNames FNames;
  bool FCommitted = false;
};

// The start of the names of a TSafeFileStream's new files made by process pid: each is this,
// 8 hexadecimal digits and ".tmp", in the target's folder.
std::string SafeSaveTempPrefix(pid_t pid);

// Replaces the file fileName with what write puts into a TSafeFileStream for it; a save that
// fails midway leaves the old file byte for byte and no new file. Raises EFCreateError
// `Cannot create file "%s". %s` when the file cannot be made or replaced; write's own exceptions
// pass through.
void SaveFileSafely(const std::string& fileName, const std::function<void(TStream&)>& write,
                    TLinkAtName link = TLinkAtName::Replace);

// Attribute bits of a scan entry and of its filter.
inline constexpr int faReadOnly = 0x01;  // the owner may not write it
inline constexpr int faHidden = 0x02;    // the name starts with "."
inline constexpr int faDirectory = 0x10;
inline constexpr int faArchive = 0x20;  // every entry that is not a folder
inline constexpr int faAnyFile = 0x3F;

struct TSearchEntry {
  std::string Name;
  int64_t Size = 0;
  int Attr = 0;
  TDateTime Time = 0;  // modification time, local
};

// One wildcard scan. Name, Size, Attr and Time describe the current entry.
struct TSearchRec : TSearchEntry {
  std::vector<TSearchEntry> Pending;  // entries still to come, last first
};

// Starts a scan of pattern (a folder part plus a wildcard file name, matched as
// MatchesWildcard does). Entries that are hidden or folders are found only when attr holds
// those bits; read-only and archive entries are always found. "." and ".." are never found; a
// link whose target is missing is found as itself.
// Entries come sorted by name, ignoring case, so runs are repeatable. Returns 0 with the first
// entry in rec, ENOENT when nothing matches, or the errno of opening the folder.
int FindFirst(std::string_view pattern, int attr, TSearchRec& rec);
// Moves to the next entry: 0, or ENOENT after the last.
int FindNext(TSearchRec& rec);
// Releases what the scan holds.
void FindClose(TSearchRec& rec);

// Case-insensitive (ANSI rules) wildcard match of a file name with the platform's rules:
// "*" matches any run; a "*" just before a "." cannot take the name's last "."; "?" matches
// one character other than "."; at a "." or at the end of the name a "?" matches nothing
// ("r00?" finds "r00" and "r001", not "r0012"); a "." followed by "*", "?" or the end of the
// pattern also matches the end of the name ("*.*" finds names without a dot, "*." finds only
// them).
bool MatchesWildcard(std::string_view name, std::string_view pattern);
