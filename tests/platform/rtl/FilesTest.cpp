// Name operations, wildcard rules, folder scans, copies and renames that never half-happen,
// and exclusive temporary files, all through ANSI names.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/rtl/CodePages.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileAccess.h"
#include "platform/rtl/Files.h"
#include "platform/rtl/Streams.h"
#include "support/FileSizeLimit.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards; Dir ends with "/".
class FilesTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "rtlfiles.XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    Dir = templ + "/";
  }
  void TearDown() override { fs::remove_all(Dir); }

  void Write(const std::string& name, const std::string& content) {
    std::ofstream(AnsiToUtf8(Dir + name), std::ios::binary) << content;
  }
  std::string Read(const std::string& name) {
    std::ifstream in(AnsiToUtf8(Dir + name), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::set<std::string> Listing() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(Dir)) names.insert(entry.path().filename());
    return names;
  }
  std::vector<std::string> Scan(const std::string& pattern, int attr) {
    std::vector<std::string> names;
    TSearchRec rec;
    for (int r = FindFirst(Dir + pattern, attr, rec); r == 0; r = FindNext(rec))
      names.push_back(rec.Name);
    FindClose(rec);
    return names;
  }

  std::string Dir;
};

// Sets an environment variable for one test and restores it afterwards.
class ScopedFilesEnv {
public:
  ScopedFilesEnv(const char* name, const char* value) : FName(name) {
    if (const char* old = std::getenv(name)) FOld = old, FHad = true;
    value ? ::setenv(name, value, 1) : ::unsetenv(name);
  }
  ~ScopedFilesEnv() { FHad ? ::setenv(FName, FOld.c_str(), 1) : ::unsetenv(FName); }

private:
  const char* FName;
  std::string FOld;
  bool FHad = false;
};

TEST(FileNamesTest, PartsOfANameFollowThePlatformRules) {
  const struct {
    const char* name;
    const char* path;
    const char* dir;
    const char* file;
    const char* ext;
  } cases[] = {{"/in/a4_1.xml", "/in/", "/in", "a4_1.xml", ".xml"},
               {"/in/dir.d/file", "/in/dir.d/", "/in/dir.d", "file", ""},
               {"a.tar.gz", "", "", "a.tar.gz", ".gz"},
               {"/file.", "/", "/", "file.", "."},
               {"rel//x", "rel//", "rel//", "x", ""},
               {"/in/", "/in/", "/in", "", ""},
               {".bashrc", "", "", ".bashrc", ".bashrc"}};
  for (const auto& c : cases) {
    EXPECT_EQ(ExtractFilePath(c.name), c.path) << c.name;
    EXPECT_EQ(ExtractFileDir(c.name), c.dir) << c.name;
    EXPECT_EQ(ExtractFileName(c.name), c.file) << c.name;
    EXPECT_EQ(ExtractFileExt(c.name), c.ext) << c.name;
  }
  EXPECT_EQ(ChangeFileExt("/a.b/c.txt", ".dbf"), "/a.b/c.dbf");
  EXPECT_EQ(ChangeFileExt("/a.b/c", ".dbf"), "/a.b/c.dbf");
  EXPECT_EQ(ChangeFileExt("c.txt", ""), "c");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/in"), "/in/");
  EXPECT_EQ(IncludeTrailingPathDelimiter("/in/"), "/in/");
  EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/in/"), "/in");
  EXPECT_EQ(ExcludeTrailingPathDelimiter("/in"), "/in");
}

TEST(FileNamesTest, ExpandFileNameResolvesDotsByName) {
  EXPECT_EQ(ExpandFileName("/a/./b/../c"), "/a/c");
  EXPECT_EQ(ExpandFileName("/a//b/"), "/a/b/");
  EXPECT_EQ(ExpandFileName("/../.."), "/");
  EXPECT_EQ(ExpandFileName("/a/b/.."), "/a");
  EXPECT_EQ(ExpandFileName(""), "");
  EXPECT_EQ(ExpandFileName("x/./y"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x/y");
}

TEST(WildcardTest, MatchesWithThePlatformRules) {
  const struct {
    const char* name;
    const char* pattern;
    bool matches;
  } cases[] = {{"A4_X.XML", "a4_*.xml", true},
               {"a4_.xml", "a4_*.xml", true},
               {"a4_x.y.xml", "a4_*.xml", true},
               {"a4_x.xml.bak", "a4_*.xml", false},
               {"a4_x.xm", "a4_*.xml", false},
               {"_lix_a4_x.xml", "a4_*.xml", false},
               {"R001", "r00*.*", true},
               {"r00a.txt", "r00*.*", true},
               {"r00.a.b", "r00*.*", true},
               {"_lix_r001", "r00*.*", false},
               {"_REL01.DBF", "_rel*.dbf", true},
               {"noext", "*.*", true},
               {".hidden", "*.*", true},
               {"a.b", "*", true},
               {"", "*", true},
               {"noext", "*.", true},
               {"a.b", "*.", false},
               {"abc", "abc.", true},
               {"abc", "abc.*", true},
               {"abc.d", "abc.*", true},
               {"abcd", "abc.*", false},
               {"r001", "r00?", true},
               {"r00", "r00?", true},
               {"r0012", "r00?", false},
               {"r0", "r00?", false},
               {"ab.txt", "ab?.txt", true},
               {"abc.txt", "ab?.txt", true},
               {"abcd.txt", "ab?.txt", false},
               {"abc", "a?c", true},
               {"a.c", "a?c", false},
               {"ac", "a?c", false},
               {"abc", "abc.?", true},
               {"abc.d", "abc.?", true},
               {"abc.de", "abc.?", false},
               {"\xC1"
                "GUA.TXT",
                "\xE1gua.*", true},
               {"x.txt", "X.TXT", true},
               {"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*c", false}};
  for (auto [name, pattern, matches] : cases)
    EXPECT_EQ(MatchesWildcard(name, pattern), matches) << name << " ~ " << pattern;
}

TEST_F(FilesTest, ScanFindsMatchesSortedAndFiltersByAttribute) {
  for (const char* name : {"a4_2.xml", "A4_1.XML", "a4_x.xml.bak", ".a4_h.xml", "b.xml"})
    Write(name, "x");
  Write("a4_\xE9.xml", "accent");
  std::ofstream(Dir + "a4_\xE2\x9C\x93.xml") << "a name 1252 cannot hold is not found";
  ASSERT_TRUE(CreateDir(Dir + "a4_dir.xml"));

  using Names = std::vector<std::string>;
  EXPECT_EQ(Scan("a4_*.xml", 0), (Names{"A4_1.XML", "a4_2.xml", "a4_\xE9.xml"}));
  EXPECT_EQ(Scan("a4_*.xml", faDirectory),
            (Names{"A4_1.XML", "a4_2.xml", "a4_dir.xml", "a4_\xE9.xml"}));
  EXPECT_EQ(Scan("*.xml", 0), (Names{"A4_1.XML", "a4_2.xml", "a4_\xE9.xml", "b.xml"}));
  EXPECT_EQ(Scan("*.xml", faAnyFile),
            (Names{".a4_h.xml", "A4_1.XML", "a4_2.xml", "a4_dir.xml", "a4_\xE9.xml", "b.xml"}));

  TSearchRec rec;
  ASSERT_EQ(FindFirst(Dir + "a4_\xC9.XML", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Name, "a4_\xE9.xml");
  EXPECT_EQ(rec.Size, 6);
  EXPECT_EQ(rec.Attr, faArchive);
  EXPECT_EQ(FindNext(rec), ENOENT);
  FindClose(rec);
  ASSERT_EQ(FindFirst(Dir + "a4_dir.xml", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Attr, faDirectory);
  ASSERT_EQ(FindFirst(Dir + ".a4_h.xml", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Attr, faHidden | faArchive);
  EXPECT_EQ(FindFirst(Dir + "r00*.*", faAnyFile, rec), ENOENT);
  EXPECT_EQ(FindFirst(Dir + "missing/*.*", faAnyFile, rec), ENOENT);
  // A link whose target is missing is found as itself.
  fs::create_symlink(Dir + "missing.xml", Dir + "a4_link.xml");
  EXPECT_EQ(Scan("a4_l*.xml", 0), (Names{"a4_link.xml"}));
  FindClose(rec);
}

TEST_F(FilesTest, ScanReportsSizeTimeAndReadOnly) {
  Write("r001", std::string(1000, 'x'));
  ASSERT_EQ(::chmod((Dir + "r001").c_str(), 0444), 0);
  TSearchRec rec;
  ASSERT_EQ(FindFirst(Dir + "R00*.*", faAnyFile, rec), 0);
  EXPECT_EQ(rec.Size, 1000);
  EXPECT_EQ(rec.Attr, faReadOnly | faArchive);
  TDateTime age;
  ASSERT_TRUE(FileAge(Dir + "r001", age));
  EXPECT_EQ(rec.Time, age);
  FindClose(rec);
}

TEST_F(FilesTest, FileAgeIsLocalTime) {
  Write("f", "");
  const timespec times[2] = {{1704164645, 0}, {1704164645, 250000000}};  // 2024-01-02 03:04:05.25
  ASSERT_EQ(::utimensat(AT_FDCWD, (Dir + "f").c_str(), times, 0), 0);
  TDateTime age = 0;
  {
    ScopedFilesEnv tz("TZ", "UTC+3");  // three hours behind UTC, no summer time
    ::tzset();
    ASSERT_TRUE(FileAge(Dir + "f", age));
  }
  ::tzset();
  EXPECT_NEAR(age, 45293 + (4 * 60 + 5.25) / 86400.0, 1e-9);  // 2024-01-02 00:04:05.250
  EXPECT_FALSE(FileAge(Dir + "missing", age));
}

TEST_F(FilesTest, FolderOperations) {
  EXPECT_TRUE(ForceDirectories(Dir + "x/y/z/"));
  EXPECT_TRUE(DirectoryExists(Dir + "x/y/z"));
  EXPECT_TRUE(ForceDirectories(Dir + "x/y"));
  EXPECT_FALSE(ForceDirectories(""));
  Write("file", "1");
  EXPECT_FALSE(ForceDirectories(Dir + "file/sub"));
  EXPECT_FALSE(CreateDir(Dir + "x"));
  EXPECT_FALSE(RemoveDir(Dir + "x"));
  EXPECT_TRUE(RemoveDir(Dir + "x/y/z"));
  EXPECT_TRUE(FileExists(Dir + "file"));
  EXPECT_FALSE(FileExists(Dir + "x"));
  EXPECT_FALSE(DirectoryExists(Dir + "file"));
  EXPECT_EQ(FileSizeByName(Dir + "file"), 1);
  EXPECT_EQ(FileSizeByName(Dir + "nothing"), -1);
  EXPECT_FALSE(DeleteFile(Dir + "x"));
  EXPECT_TRUE(DeleteFile(Dir + "file"));
  EXPECT_FALSE(DeleteFile(Dir + "file"));
}

TEST_F(FilesTest, NamesWithANulNeverReachAnotherFile) {
  Write("a", "keep");
  const std::string cut = Dir + std::string("a\0b", 3);
  EXPECT_FALSE(FileExists(cut));
  EXPECT_FALSE(DeleteFile(cut));
  EXPECT_FALSE(RenameFile(Dir + "a", cut));
  EXPECT_FALSE(CopyFile(cut, Dir + "c", false));
  EXPECT_EQ(Read("a"), "keep");
}

TEST_F(FilesTest, AnsiNamesReachTheDiskAsUtf8) {
  Write("rel_\xE7\xE3o.txt", "x");
  EXPECT_TRUE(Listing().count("rel_\xC3\xA7\xC3\xA3o.txt"));
  EXPECT_TRUE(FileExists(Dir + "rel_\xE7\xE3o.txt"));
  EXPECT_TRUE(RenameFile(Dir + "rel_\xE7\xE3o.txt", Dir + "\xC9.txt"));
  EXPECT_EQ(Listing(), std::set<std::string>{"\xC3\x89.txt"});
}

TEST_F(FilesTest, RenameNeverReplacesTheTarget) {
  Write("a", "A");
  Write("b", "B");
  EXPECT_FALSE(RenameFile(Dir + "a", Dir + "b"));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(Read("a"), "A");
  EXPECT_EQ(Read("b"), "B");
  EXPECT_TRUE(RenameFile(Dir + "a", Dir + "_lix_a"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"_lix_a", "b"}));
}

TEST_F(FilesTest, CopyIsAllOrNothing) {
  std::string content(200000, '\0');
  for (size_t i = 0; i < content.size(); ++i) content[i] = char(i * 7);
  Write("src", content);
  ASSERT_EQ(::chmod((Dir + "src").c_str(), 0640), 0);
  Write("old", "old");

  EXPECT_TRUE(CopyFile(Dir + "src", Dir + "dst", true));
  EXPECT_EQ(Read("dst"), content);
  EXPECT_EQ(fs::status(Dir + "dst").permissions(), fs::status(Dir + "src").permissions());
  EXPECT_EQ(fs::last_write_time(Dir + "dst"), fs::last_write_time(Dir + "src"));
  EXPECT_FALSE(CopyFile(Dir + "src", Dir + "old", true));
  EXPECT_EQ(Read("old"), "old");
  EXPECT_TRUE(CopyFile(Dir + "src", Dir + "old", false));
  EXPECT_EQ(Read("old"), content);

  // A source that fails in the middle of reading, a missing source, a folder as source and a
  // missing target folder: each fails and leaves nothing behind.
  EXPECT_FALSE(CopyFile("/proc/self/mem", Dir + "mem", false));
  EXPECT_FALSE(CopyFile(Dir + "none", Dir + "none2", false));
  EXPECT_FALSE(CopyFile(Dir, Dir + "folder", false));
  EXPECT_FALSE(CopyFile(Dir + "src", Dir + "nofolder/dst", false));
  EXPECT_EQ(Listing(), (std::set<std::string>{"src", "dst", "old"}));
}

// The new file is hidden beside the old one while it is written, and takes its name with its
// permissions only at Commit; dropped uncommitted or failing midway, it leaves the old file as
// it was and nothing else.
TEST_F(FilesTest, ASafeFileTakesItsNameOnlyWhenComplete) {
  Write("out.pdf", "earlier");
  ASSERT_EQ(::chmod((Dir + "out.pdf").c_str(), 0640), 0);
  {
    TSafeFileStream stream(Dir + "out.pdf");
    stream.WriteBuffer("new", 3);
    EXPECT_EQ(Read("out.pdf"), "earlier");
    const std::set<std::string> during = Listing();
    ASSERT_EQ(during.size(), 2u);
    const std::string temp = *during.begin();
    EXPECT_EQ(temp.rfind(SafeSaveTempPrefix(::getpid()), 0), 0u) << temp;
    EXPECT_EQ(temp.substr(temp.size() - 4), ".tmp");
    stream.Commit();
  }
  EXPECT_EQ(Read("out.pdf"), "new");
  EXPECT_EQ(fs::status(Dir + "out.pdf").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Listing(), std::set<std::string>{"out.pdf"});

  { TSafeFileStream dropped(Dir + "out.pdf"); dropped.WriteBuffer("half", 4); }
  EXPECT_EQ(Read("out.pdf"), "new");
  EXPECT_EQ(Listing(), std::set<std::string>{"out.pdf"});

  const std::string block(4096, 'x');
  try {
    TFileSizeLimit limit(64 * 1024);
    SaveFileSafely(Dir + "out.pdf", [&](TStream& stream) {
      for (int i = 0; i < 32; ++i) stream.WriteBuffer(block.data(), int64_t(block.size()));
    });
    ADD_FAILURE() << "a write past the limit passed";
  } catch (const EWriteError& e) {
    const std::string text = "Cannot create file \"" + Dir + "out.pdf\". Stream write error: " + Dir;
    EXPECT_EQ(e.Message().rfind(text, 0), 0u) << e.Message();
    EXPECT_EQ(e.Message().substr(e.Message().size() - 16), ": File too large") << e.Message();
  }
  EXPECT_EQ(Read("out.pdf"), "new");
  EXPECT_EQ(Listing(), std::set<std::string>{"out.pdf"});
}

// A name taken by something that is not a regular file, or in a missing folder, is refused
// before anything is written, naming the file and the reason. A link at the name is what gets
// replaced, unless the save follows it on purpose, and then what it names is checked.
TEST_F(FilesTest, ASafeFileRefusesWhatIsNotARegularFile) {
  ASSERT_EQ(::mkfifo((Dir + "fifo").c_str(), 0600), 0);
  fs::create_directory(Dir + "folder");
  fs::create_symlink("/dev/null", Dir + "device");
  struct TCase {
    std::string Name, Reason;
  };
  const TCase cases[] = {
      {"fifo", "It exists and is not a regular file"},
      {"folder", "Is a directory"},
      {"folder/..", "Is a directory"},
      {"missing/out.pdf", "No such file or directory"},
      {"fifo/out.pdf", "Not a directory"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    try {
      TSafeFileStream stream(Dir + c.Name);
      ADD_FAILURE() << "accepted";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file \"" + Dir + c.Name + "\". " + c.Reason);
    }
  }
  try {
    TSafeFileStream stream(Dir + "device", TLinkAtName::Follow);
    ADD_FAILURE() << "a link to a device was followed";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot create file \"" + Dir + "device\". It exists and is not a regular file");
  }
  EXPECT_EQ(Listing(), (std::set<std::string>{"device", "fifo", "folder"}));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

// A link at the name, made before the save or while it runs, is replaced by the file and what it
// names stays as it was; a save told to follow links replaces what the link names instead.
TEST_F(FilesTest, ASafeFileReplacesALinkAtItsNameUnlessToldToFollowIt) {
  const auto save = [this](const std::string& name, TLinkAtName link) {
    SaveFileSafely(
        Dir + name, [](TStream& stream) { stream.WriteBuffer("new", 3); }, link);
  };
  Write("real", "old");
  fs::create_symlink(Dir + "real", Dir + "before");
  save("before", TLinkAtName::Replace);
  EXPECT_FALSE(fs::is_symlink(Dir + "before"));
  EXPECT_EQ(Read("before"), "new");
  EXPECT_EQ(Read("real"), "old");

  fs::create_symlink("/dev/null", Dir + "device");
  save("device", TLinkAtName::Replace);
  EXPECT_EQ(Read("device"), "new");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));

  {
    TSafeFileStream stream(Dir + "during");
    stream.WriteBuffer("new", 3);
    fs::create_symlink(Dir + "real", Dir + "during");
    stream.Commit();
  }
  EXPECT_FALSE(fs::is_symlink(Dir + "during"));
  EXPECT_EQ(Read("during"), "new");
  EXPECT_EQ(Read("real"), "old");

  fs::create_symlink(Dir + "real", Dir + "followed");
  save("followed", TLinkAtName::Follow);
  EXPECT_TRUE(fs::is_symlink(Dir + "followed"));
  EXPECT_EQ(Read("real"), "new");
  EXPECT_EQ(Listing(), (std::set<std::string>{"before", "device", "during", "followed", "real"}));
}

// The folder is the one the name gave when the stream was made: a folder moved away and a link
// put in its place meanwhile still gets the file, and the link's folder nothing.
TEST_F(FilesTest, ASafeFileStaysInTheFolderItWasMadeIn) {
  fs::create_directories(Dir + "out");
  fs::create_directories(Dir + "other");
  {
    TSafeFileStream stream(Dir + "out/doc.pdf");
    stream.WriteBuffer("new", 3);
    fs::rename(Dir + "out", Dir + "moved");
    fs::create_directory_symlink(Dir + "other", Dir + "out");
    stream.Commit();
  }
  EXPECT_EQ(Read("moved/doc.pdf"), "new");
  EXPECT_TRUE(fs::is_empty(Dir + "other"));
  EXPECT_EQ(Listing(), (std::set<std::string>{"moved", "other", "out"}));
}

// A process's file check sees the folder the file is really made in, not only the name asked
// for: a folder path that leads through a link into a guarded folder is refused, and nothing is
// made there.
TEST_F(FilesTest, ASafeFileIsCheckedInTheFolderItIsReallyMadeIn) {
  fs::create_directories(Dir + "guarded");
  fs::create_directory_symlink(Dir + "guarded", Dir + "out");
  const std::string guarded = fs::canonical(Dir + "guarded").string() + "/";
  SetFileAccessCheck([&guarded](const std::string& fileName, bool write) {
    if (write && fileName.rfind(guarded, 0) == 0) throw Exception("guarded: " + fileName);
  });
  try {
    TSafeFileStream stream(Dir + "out/doc.pdf");
    ADD_FAILURE() << "made through the link";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "guarded: " + guarded + "doc.pdf");
  }
  SetFileAccessCheck(nullptr);
  EXPECT_TRUE(fs::is_empty(Dir + "guarded"));
}

TEST_F(FilesTest, TempFilesNeverCollide) {
  std::vector<std::vector<std::string>> made(4);
  std::vector<std::thread> threads;
  for (auto& names : made)
    threads.emplace_back([&names, this] {
      for (int i = 0; i < 50; ++i) names.push_back(CreateTempFile(Dir, "vd", ".tmp"));
    });
  for (auto& t : threads) t.join();
  std::set<std::string> unique;
  for (const auto& names : made)
    for (const std::string& name : names) {
      EXPECT_TRUE(MatchesWildcard(ExtractFileName(name), "vd????????.tmp")) << name;
      EXPECT_EQ(ExtractFileName(name).size(), 14u) << name;
      EXPECT_TRUE(FileExists(name)) << name;
      unique.insert(name);
    }
  EXPECT_EQ(unique.size(), 200u);
  EXPECT_EQ(Listing().size(), 200u);
  EXPECT_TRUE(FileExists(CreateTempFile(ExcludeTrailingPathDelimiter(Dir), "x", "")));
  try {
    CreateTempFile(Dir + "missing/", "vd", ".tmp");
    ADD_FAILURE() << "created a file in a missing folder";
  } catch (const EOSError& e) {
    EXPECT_EQ(e.ErrorCode, ENOENT);
  }
}

// Names written on a case-blind platform reach the file as it is spelt on disk.
TEST_F(FilesTest, FindFileIgnoringCaseFindsEachPartOfThePath) {
  fs::create_directories(Dir + "Modelos/Logos");
  std::ofstream(Dir + "Modelos/Logos/Banco.BMP") << "x";
  const std::pair<std::string, std::string> cases[] = {
      {Dir + "Modelos/Logos/Banco.BMP", Dir + "Modelos/Logos/Banco.BMP"},
      {Dir + "MODELOS/logos/banco.bmp", Dir + "Modelos/Logos/Banco.BMP"},
      {Dir + "modelos/logos/", Dir + "Modelos/Logos/"},
      {Dir + "modelos/outro/banco.bmp", Dir + "modelos/outro/banco.bmp"},
      {"", ""},
  };
  for (const auto& [asked, found] : cases) EXPECT_EQ(FindFileIgnoringCase(asked), found) << asked;
}

TEST_F(FilesTest, WorkingFolderAndKnownFolders) {
  const std::string before = GetCurrentDir();
  ASSERT_TRUE(SetCurrentDir(Dir));
  EXPECT_EQ(GetCurrentDir(), fs::canonical(Dir).string());
  EXPECT_EQ(ExpandFileName("a.txt"), fs::canonical(Dir).string() + "/a.txt");
  EXPECT_FALSE(SetCurrentDir(Dir + "missing"));
  ASSERT_TRUE(SetCurrentDir(before));

  EXPECT_EQ(ExtractFileName(ApplicationExeName()), "rtl_tests");
  EXPECT_EQ(ApplicationExeName()[0], PathDelim);
  {
    ScopedFilesEnv windows("QUELVIMO_WINDOWS_DIR", "/opt/q");
    EXPECT_EQ(GetWindowsDir(), "/opt/q/");
  }
  {
    ScopedFilesEnv windows("QUELVIMO_WINDOWS_DIR", nullptr);
    EXPECT_EQ(GetWindowsDir(), "/etc/quelvimo/");
  }
  {
    ScopedFilesEnv tmp("TMPDIR", "/var/tmp");
    EXPECT_EQ(GetTempDir(), "/var/tmp/");
  }
  {
    ScopedFilesEnv tmp("TMPDIR", nullptr);
    EXPECT_EQ(GetTempDir(), "/tmp/");
    SetTempDir(Dir + "own");
    EXPECT_EQ(GetTempDir(), Dir + "own/");
    SetTempDir("");
    EXPECT_EQ(GetTempDir(), "/tmp/");
  }
}

}  // namespace
