/*
 * Tests file access against real files, links, FIFOs and sockets in a folder of the process's own.
 * Writes go to a temporary name beside the target and replace it in one step, so many tests check
 * both the final content and that no ".tmp" is left. Refusals are checked by their exact reason
 * text as well as by the failed result. The data and content folders are process-wide settings, so
 * whatever a test changes has to be put back for the next one.
 */
#include <cstdlib>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/files/files.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Gives each test an empty start: the folder is removed before and after, but not created. Tests
// that call mkfifo or create_symlink first make it themselves or let WriteAtomic do so.
class FilesTest : public ::testing::Test {
 protected:
  // The process id keeps test programs running side by side out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("cobbleton-files-" + std::to_string(::getpid()));
  // Read while the fixture is constructed, before any test body can change the variable; a missing
  // variable is kept as an empty string, since a std::string can't be built from null.
  std::string xdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
  void SetUp() override { fs::remove_all(dir); }
  void TearDown() override {
    // An empty path takes back the folder chosen by SetDataDir, which would otherwise win over the
    // environment in later tests.
    Files::SetDataDir({});
    ::unsetenv("COBBLETON_DATA_DIR");
    ::setenv("XDG_DATA_HOME", xdg.c_str(), 1);  // the run's throwaway data home, for the tests after
    fs::remove_all(dir);
  }
};

// The net under every test program (tests/common/data_home_guard.cpp): with no folder chosen,
// the data folder is the run's throwaway one under the build tree, never the player's.
TEST(TestRun, DataFolderWithNoneChosenIsTheRunsThrowawayOne) {
  EXPECT_EQ(Files::DataDir(), fs::path(COBBLETON_TEST_DATA_HOME) / "cobbleton");
  if (const char* home = std::getenv("HOME")) {
    EXPECT_NE(Files::DataDir(), fs::path(home) / ".local/share/cobbleton");
  }
}

// Each step adds a stronger source while the weaker ones stay set, so every result shows
// precedence and not just a lone setting. Only the XDG path gets "cobbleton" appended; the
// variable and the flag name the folder itself.
TEST_F(FilesTest, DataFolderPrefersTheFlagThenTheVariableThenXdg) {
  ::setenv("XDG_DATA_HOME", "/xdg", 1);
  EXPECT_EQ(Files::DataDir(), fs::path("/xdg/cobbleton"));
  ::setenv("COBBLETON_DATA_DIR", "/from-env", 1);
  EXPECT_EQ(Files::DataDir(), fs::path("/from-env"));
  Files::SetDataDir("/from-flag");
  EXPECT_EQ(Files::DataDir(), fs::path("/from-flag"));
}

TEST_F(FilesTest, AtomicWriteCreatesFoldersReplacesAndLeavesNoTemporary) {
  const fs::path file = dir / "a/b/save.bin";
  // The length is passed because the text holds a zero byte, at which the plain constructor would
  // stop.
  ASSERT_TRUE(Files::WriteAtomic(file, std::string("one\0two", 7)));
  ASSERT_TRUE(Files::WriteAtomic(file, "second"));
  EXPECT_EQ(Files::ReadAll(file).value(), "second");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
}

// A file written in steps: pieces at their place, the head last, and nothing of it in place of
// the old file until the commit; dropped before that, it leaves no trace.
TEST_F(FilesTest, AtomicFileReplacesTheFileOnlyWhenCommitted) {
  const fs::path file = dir / "save.bin";
  ASSERT_TRUE(Files::WriteAtomic(file, "old"));
  {
    // Leaving this block without a commit destroys the AtomicFile, which has to remove its
    // temporary file and leave "old" in place.
    std::optional<Files::AtomicFile> dropped = Files::AtomicFile::Open(file, nullptr);
    ASSERT_TRUE(dropped);
    EXPECT_TRUE(dropped->WriteAt(0, {"never"}));
  }
  EXPECT_EQ(Files::ReadAll(file).value(), "old");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

  std::optional<Files::AtomicFile> written = Files::AtomicFile::Open(file, nullptr);
  ASSERT_TRUE(written);
  // The pieces are laid end to end from offset 4: "body" fills 4 .. 7, the empty piece adds
  // nothing and "-and-more" starts at 8. Bytes 0 .. 3 stay open until "head" is written, giving 17
  // bytes in all.
  EXPECT_TRUE(written->WriteAt(4, {"body", "", "-and-more"}));
  EXPECT_TRUE(written->Flush());
  EXPECT_TRUE(written->WriteAt(0, {"head"}));
  EXPECT_EQ(Files::ReadAll(file).value(), "old");
  std::string why;
  ASSERT_TRUE(written->Commit(&why)) << why;
  EXPECT_EQ(Files::ReadAll(file).value(), "headbody-and-more");
  EXPECT_FALSE(fs::exists(file.string() + ".tmp"));

  fs::create_directories(dir / "folder");
  EXPECT_FALSE(Files::AtomicFile::Open(dir / "folder", &why));
  EXPECT_EQ(why, "is a folder");
}

TEST_F(FilesTest, ResourcesComeFromTheContentFolder) {
  Files::SetContentDir(dir);
  ASSERT_TRUE(Files::WriteAtomic(dir / "Buildings/x.json", "{}"));
  EXPECT_EQ(Files::ReadResource("Buildings/x.json").value(), "{}");
  EXPECT_FALSE(Files::ReadResource("Buildings/missing.json").has_value());
  // TearDown resets the data folder but not the content folder, so it is put back here.
  Files::SetContentDir({});
}

// An installed program finds its content under share/ beside its bin/ folder; a program
// elsewhere (the build tree) finds none there.
TEST_F(FilesTest, InstalledProgramFindsItsContentBesideItsFolder) {
  // The program itself need not exist: the answer comes from its path and from whether
  // share/cobbleton/content is there, and is an empty path when it isn't.
  EXPECT_EQ(Files::InstalledContentDir(dir / "bin/cobbleton"), fs::path());
  fs::create_directories(dir / "share/cobbleton/content");
  EXPECT_EQ(Files::InstalledContentDir(dir / "bin/cobbleton"), dir / "share/cobbleton/content");
}

}  // namespace

namespace {

// The limit is inclusive: 5 bytes pass a limit of 5 and fail one of 4. The type has to be checked
// without waiting on the file, since a plain open of a FIFO for reading blocks until a writer
// comes and /dev/zero never ends.
TEST_F(FilesTest, WholeFileReadsTakeOnlyRegularFilesWithinTheLimit) {
  ASSERT_TRUE(Files::WriteAtomic(dir / "small.txt", "12345"));
  ::mkfifo((dir / "fifo").c_str(), 0600);
  fs::create_symlink("/dev/zero", dir / "zero-link");
  struct Case {
    const char* name;
    fs::path path;
    std::uintmax_t limit;
    const char* why;  // prefix of the reason, or nullptr when the read succeeds
  };
  const Case cases[] = {
      {"regular", dir / "small.txt", 5, nullptr},
      {"over the limit", dir / "small.txt", 4, "too large (5 bytes; the limit is 4)"},
      {"missing", dir / "none.txt", 100, "not found"},
      {"folder", dir, 100, "is a folder"},
      {"fifo never blocks", dir / "fifo", 100, "is not a regular file"},
      {"link to a device", dir / "zero-link", 100, "is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    const auto bytes = Files::ReadAll(c.path, &why, c.limit);
    // The fallback text turns a failed read into a readable mismatch instead of an exception from
    // value().
    if (c.why == nullptr) {
      EXPECT_EQ(bytes.value_or("<none>"), "12345");
    } else {
      EXPECT_FALSE(bytes.has_value());
      EXPECT_EQ(why, c.why);
    }
  }
}

}  // namespace

namespace {

// When the suffixed name is taken, a number is added, so "save" becomes "save.kept-2" and the
// earlier copy survives.
TEST_F(FilesTest, MoveAsideRenamesWhatStandsThereAndNeverReplaces) {
  fs::create_directories(dir);
  ASSERT_TRUE(Files::WriteAtomic(dir / "save.kept", "earlier"));
  ASSERT_TRUE(Files::WriteAtomic(dir / "save", "second"));
  EXPECT_EQ(Files::MoveAside(dir / "save", ".kept"), dir / "save.kept-2");
  EXPECT_EQ(Files::ReadAll(dir / "save.kept").value(), "earlier");
  EXPECT_EQ(Files::ReadAll(dir / "save.kept-2").value(), "second");
  EXPECT_FALSE(fs::exists(dir / "save"));

  fs::create_symlink("/dev/zero", dir / "link");
  // The link itself is renamed, not followed: it still points at /dev/zero under its new name.
  EXPECT_EQ(Files::MoveAside(dir / "link", ".kept"), dir / "link.kept");
  EXPECT_EQ(fs::read_symlink(dir / "link.kept"), fs::path("/dev/zero"));

  std::string why;
  // Failure is an empty path, with the system's own error text as the reason.
  EXPECT_TRUE(Files::MoveAside(dir / "none", ".kept", &why).empty());
  EXPECT_EQ(why, "No such file or directory");
}

}  // namespace

namespace {

TEST_F(FilesTest, WritableFolderIsCreatedOrRefusedWithTheReason) {
  ASSERT_TRUE(Files::WriteAtomic(dir / "plain", "x"));
  struct Case {
    const char* name;
    fs::path folder;
    const char* why;  // nullptr: usable
  };
  // The rows run in order and build on each other: "new" exists in the second only because the
  // first created it as a parent of "new/deeper".
  const Case cases[] = {
      {"missing, created with its parents", dir / "new/deeper", nullptr},
      {"existing", dir / "new", nullptr},
      {"a plain file", dir / "plain", "is not a folder"},
      {"below a plain file", dir / "plain/sub", "could not be created (Not a directory)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_EQ(Files::PrepareWritableFolder(c.folder, &why), c.why == nullptr) << why;
    if (c.why) {
      EXPECT_EQ(why, c.why);
    }
  }
  EXPECT_TRUE(fs::is_directory(dir / "new/deeper"));
  EXPECT_TRUE(fs::is_empty(dir / "new/deeper"));  // the probe is gone
  // Read-only folders and full disks are tried by the command-line tests (app.data_dir_*).
}

}  // namespace

namespace {

// Leaves a socket entry at the path: bind creates it, and closing the descriptor doesn't remove
// it. It returns void because the ASSERT macros can only be used in functions that do.
void MakeSocket(const fs::path& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short, so the path stays terminated.
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);
}

TEST_F(FilesTest, AtomicWriteRefusesWhatIsNotARegularFileAndLeavesItAsItWas) {
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  MakeSocket(dir / "socket");
  fs::create_symlink(dir / "fifo", dir / "link-to-fifo");
  fs::create_symlink(dir / "nothing", dir / "dangling");
  struct Case {
    const char* name;
    fs::file_type type;  // what stays at the name
    const char* why;
  };
  // The name is both the trace label and the entry in the folder. Links are judged by what they
  // lead to, so the link to a FIFO gets the FIFO's reason.
  const Case cases[] = {
      {"folder", fs::file_type::directory, "is a folder"},
      {"fifo", fs::file_type::fifo, "is not a regular file (a device, FIFO or socket)"},
      {"socket", fs::file_type::socket, "is not a regular file (a device, FIFO or socket)"},
      {"link-to-fifo", fs::file_type::symlink, "is not a regular file (a device, FIFO or socket)"},
      {"dangling", fs::file_type::symlink, "is a link to a missing file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(Files::WriteAtomic(dir / c.name, "bytes", &why));
    EXPECT_EQ(why, c.why);
    // symlink_status doesn't follow links, so this shows that the link is still there and wasn't
    // replaced by a file.
    EXPECT_EQ(fs::symlink_status(dir / c.name).type(), c.type);
  }
  EXPECT_EQ(fs::symlink_status(dir / "fifo").type(), fs::file_type::fifo);
  // Refusing the dangling link must not create the file it points to.
  EXPECT_FALSE(fs::exists(dir / "nothing"));
}

// Renaming over the link's own name would turn it into a plain file and leave the real save old,
// so the link has to be resolved first. No temporary may remain beside either name.
TEST_F(FilesTest, AtomicWriteThroughALinkReplacesTheFileItNamesAndKeepsTheLink) {
  fs::create_directories(dir / "real");
  ASSERT_TRUE(Files::WriteAtomic(dir / "real/save.txt", "old"));
  fs::create_symlink(dir / "real/save.txt", dir / "link");
  ASSERT_TRUE(Files::WriteAtomic(dir / "link", "new"));
  EXPECT_TRUE(fs::is_symlink(dir / "link"));
  EXPECT_EQ(Files::ReadAll(dir / "real/save.txt").value(), "new");
  EXPECT_FALSE(fs::exists(dir / "real/save.txt.tmp"));
  EXPECT_FALSE(fs::exists(dir / "link.tmp"));
}

TEST_F(FilesTest, AtomicWriteNeverWritesThroughWhatLiesAtTheTemporaryName) {
  fs::create_directories(dir);
  ASSERT_TRUE(Files::WriteAtomic(dir / "victim.txt", "untouched"));
  // Opening the temporary name without care would follow this link and overwrite victim.txt;
  // renaming it into place would make save.txt a link. Both outcomes are checked below.
  fs::create_symlink(dir / "victim.txt", dir / "save.txt.tmp");
  ASSERT_TRUE(Files::WriteAtomic(dir / "save.txt", "mine"));
  EXPECT_EQ(Files::ReadAll(dir / "victim.txt").value(), "untouched");
  EXPECT_FALSE(fs::is_symlink(dir / "save.txt"));
  EXPECT_EQ(Files::ReadAll(dir / "save.txt").value(), "mine");
}

// The replacement is a new file, which would get default permissions unless those of the old one
// were carried over; a private file could then become readable to others.
TEST_F(FilesTest, AtomicWriteKeepsThePermissionsOfTheFileItReplaces) {
  ASSERT_TRUE(Files::WriteAtomic(dir / "private.txt", "one"));
  fs::permissions(dir / "private.txt", fs::perms::owner_read | fs::perms::owner_write);
  ASSERT_TRUE(Files::WriteAtomic(dir / "private.txt", "two"));
  // The mask keeps only the read, write and execute bits of owner, group and others.
  EXPECT_EQ(fs::status(dir / "private.txt").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FilesTest, AtomicWriteCanBeToldNotToMakeFolders) {
  fs::create_directories(dir);
  std::string why;
  EXPECT_FALSE(Files::WriteAtomic(dir / "missing/out.json", "{}", &why, Files::Folders::MustExist));
  EXPECT_EQ(why, "is in a folder that does not exist");
  EXPECT_FALSE(fs::exists(dir / "missing"));
  EXPECT_TRUE(Files::WriteAtomic(dir / "out.json", "{}", &why, Files::Folders::MustExist));
}

// Follows links, so a link gives the inode of the file it names; a failed lookup gives 0.
ino_t InodeOf(const fs::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The copy is a hard link to the file behind the symbolic link, hence the equal inodes. It keeps
// the old content because WriteAtomic puts a new file under the name instead of writing into the
// old one: the copy still reads "one" after "two" is saved.
TEST_F(FilesTest, KeepCopyGivesTheFileASecondNameThatOutlivesTheNextAtomicWrite) {
  fs::create_directories(dir / "real");
  ASSERT_TRUE(Files::WriteAtomic(dir / "real/save.txt", "one"));
  fs::create_symlink(dir / "real/save.txt", dir / "save.txt");  // a save that is a link
  std::string why;
  ASSERT_TRUE(Files::KeepCopy(dir / "save.txt", dir / "save.txt.bak", &why)) << why;
  EXPECT_FALSE(fs::is_symlink(dir / "save.txt.bak"));
  EXPECT_EQ(InodeOf(dir / "save.txt.bak"), InodeOf(dir / "real/save.txt"));
  // Again while both names are still the one file: nothing changes, nothing is left over.
  ASSERT_TRUE(Files::KeepCopy(dir / "save.txt", dir / "save.txt.bak", &why)) << why;
  EXPECT_FALSE(fs::exists(dir / "save.txt.bak.tmp"));
  ASSERT_TRUE(Files::WriteAtomic(dir / "save.txt", "two"));
  EXPECT_EQ(Files::ReadAll(dir / "save.txt.bak").value(), "one");
  EXPECT_EQ(Files::ReadAll(dir / "real/save.txt").value(), "two");
}

// A hard link can't span two file systems, so here KeepCopy has to fall back to copying the bytes.
TEST_F(FilesTest, KeepCopyOntoAnotherFileSystemCopiesTheBytes) {
  const fs::path elsewhere = fs::path("/dev/shm") / ("cobbleton-files-" + std::to_string(::getpid()));
  struct stat shm {}, tmp {};
  // SetUp removed the folder, and its device number can only be read once it exists.
  fs::create_directories(dir);
  if (::stat("/dev/shm", &shm) != 0 || ::stat(dir.c_str(), &tmp) != 0 || shm.st_dev == tmp.st_dev) {
    GTEST_SKIP() << "no second file system to copy onto";
  }
  ASSERT_TRUE(Files::WriteAtomic(elsewhere, "across"));
  std::string why;
  EXPECT_TRUE(Files::KeepCopy(elsewhere, dir / "copy.txt", &why)) << why;
  EXPECT_EQ(Files::ReadAll(dir / "copy.txt").value_or(""), "across");
  EXPECT_FALSE(fs::exists(dir / "copy.txt.tmp"));
  // This file lies outside the test's folder, so TearDown wouldn't remove it.
  fs::remove(elsewhere);
}

TEST_F(FilesTest, KeepCopyRefusesWhatWriteAtomicRefusesAndAMissingOrSpecialSource) {
  fs::create_directories(dir / "folder");
  ASSERT_TRUE(Files::WriteAtomic(dir / "save.txt", "mine"));
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    const char* name;
    fs::path from, to;
    std::string why;
  };
  // A refused target gives the bare reason, while a refused source is named by its path first, so
  // the reader can tell which of the two was at fault.
  const Case cases[] = {
      {"onto a folder", dir / "save.txt", dir / "folder", "is a folder"},
      {"onto a FIFO", dir / "save.txt", dir / "fifo", "is not a regular file (a device, FIFO or socket)"},
      {"from nothing", dir / "nothing", dir / "copy", (dir / "nothing").string() + " not found"},
      {"from a FIFO", dir / "fifo", dir / "copy", (dir / "fifo").string() + " is not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string why;
    EXPECT_FALSE(Files::KeepCopy(c.from, c.to, &why));
    EXPECT_EQ(why, c.why);
  }
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_FALSE(fs::exists(dir / "copy"));
}

}  // namespace
