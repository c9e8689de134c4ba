// What a save keeps: the writer over each kind of save target (plain file, symbolic link,
// dangling link, hard link, read-only file, a folder that cannot be written, another user's
// file), the kinds of name that are not files, failures that must leave the old file and no
// temporary file, stale temporary files of ours, and names near the length limit.
#include "platform/base/fileio.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vlm;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kOtherUser = 65534; // "nobody"

std::string readFile(const fs::path &p)
{
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const fs::path &p, const std::string &bytes) { std::ofstream(p, std::ios::binary) << bytes; }

struct stat statOf(const fs::path &p)
{
  struct stat st {};
  ::stat(p.c_str(), &st);
  return st;
}

// Names in the folder that look like our temporary files.
std::vector<std::string> temporaries(const fs::path &folder)
{
  std::vector<std::string> found;
  for (const auto &entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().native();
    if (name.rfind(".vlm~", 0) == 0)
      found.push_back(name);
  }
  return found;
}

// Saves bytes through the writer; the error text on failure.
std::string save(const fs::path &target, const std::string &bytes, bool *inPlace = nullptr)
{
  AtomicFileWriter writer(pathFromNative(target.native()));
  std::FILE *f = writer.open();
  if (inPlace)
    *inPlace = writer.writesInPlace();
  if (!f)
    return std::string(writer.failedStep()) + ": " + std::to_string(writer.error());
  if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) {
    const int error = errno;
    writer.discard();
    return "write: " + std::to_string(error);
  }
  if (!writer.commit())
    return std::string(writer.failedStep()) + ": " + std::to_string(writer.error());
  return {};
}

// Runs body in a child process, as the other user when this one is root; true when it succeeded.
bool inChild(bool asOtherUser, const std::function<bool()> &body)
{
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (asOtherUser && ::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kOtherUser) != 0 || ::setuid(kOtherUser) != 0))
      ::_exit(3);
    ::_exit(body() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SaveFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = fs::temp_directory_path() / ("vlm-save-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "cache");
    ::chmod(dir.c_str(), 0755);
    ::setenv("XDG_CACHE_HOME", (dir / "cache").c_str(), 1);
  }
  void TearDown() override
  {
    std::error_code ignored;
    for (const auto &entry : fs::recursive_directory_iterator(dir, ignored))
      ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
    fs::remove_all(dir, ignored);
  }
  fs::path savedCopies() const { return dir / "cache" / "velmora-lite" / "saved-copies"; }

  fs::path dir;
};

// One row of the save-target table: how the target is made, and what must hold after the save.
struct TargetCase {
  const char *name;
  // Makes the target under the folder; returns the path that is saved to.
  std::function<fs::path(const fs::path &)> make;
  const char *landsIn; // the file that must hold the new content (relative to the folder)
  bool inPlace;        // the writer must write in place
  mode_t mode;         // the mode the file keeps
  bool asOtherUser;    // save as the other user (when this one is root)
};

void PrintTo(const TargetCase &c, std::ostream *os) { *os << c.name; }

class SaveTargets : public SaveFixture, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(SaveTargets, TheNewContentLandsInTheFileAndTheFileKeepsWhatItHad)
{
  const TargetCase &c = GetParam();
  const fs::path folder = dir / "site";
  fs::create_directories(folder);
  const fs::path target = c.make(folder);
  const fs::path lands = folder / c.landsIn;
  const bool linkBefore = fs::is_symlink(target);
  const struct stat before = statOf(lands);
  const bool existed = fs::exists(lands);
  if (c.asOtherUser && ::geteuid() == 0)
    ::chown((dir / "cache").c_str(), kOtherUser, kOtherUser);

  const std::string content(300000, 'n');
  bool inPlace = false;
  ASSERT_TRUE(inChild(c.asOtherUser, [&] {
    const std::string failure = save(target, content, &inPlace);
    if (!failure.empty())
      std::fprintf(stderr, "save failed: %s\n", failure.c_str());
    return failure.empty() && inPlace == c.inPlace;
  })) << "the save failed or chose the wrong way to write";

  EXPECT_EQ(readFile(lands), content);
  EXPECT_EQ(fs::is_symlink(target), linkBefore) << "a link stays a link";
  const struct stat after = statOf(lands);
  EXPECT_EQ(after.st_mode & 07777, c.mode);
  if (existed) {
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_nlink, before.st_nlink);
    EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace) << "a rename makes a new file, a write in place keeps it";
  }
  EXPECT_TRUE(temporaries(folder).empty());
  EXPECT_TRUE(!fs::exists(savedCopies()) || fs::is_empty(savedCopies())) << "the kept copy goes after success";
}

fs::path plainFile(const fs::path &folder)
{
  writeFile(folder / "a.html", "old");
  ::chmod((folder / "a.html").c_str(), 0640);
  return folder / "a.html";
}

INSTANTIATE_TEST_SUITE_P(
  Kinds, SaveTargets,
  ::testing::Values(
    TargetCase{"plainFile", plainFile, "a.html", false, 0640, false},
    TargetCase{"symbolicLink",
               [](const fs::path &folder) {
                 fs::create_directories(folder / "real");
                 writeFile(folder / "real" / "a.html", "old");
                 ::chmod((folder / "real" / "a.html").c_str(), 0604);
                 fs::create_symlink("real/a.html", folder / "link.html");
                 return folder / "link.html";
               },
               "real/a.html", false, 0604, false},
    TargetCase{"danglingLink",
               [](const fs::path &folder) {
                 fs::create_symlink("new.html", folder / "link.html");
                 return folder / "link.html";
               },
               "new.html", false, 0644, false},
    TargetCase{"hardLink",
               [](const fs::path &folder) {
                 const fs::path a = plainFile(folder);
                 fs::create_hard_link(a, folder / "b.html");
                 return folder / "b.html";
               },
               "a.html", true, 0640, false},
    TargetCase{"readOnlyFile",
               [](const fs::path &folder) {
                 writeFile(folder / "a.html", "old");
                 ::chmod((folder / "a.html").c_str(), 0444);
                 return folder / "a.html";
               },
               "a.html", false, 0444, false},
    TargetCase{"unwritableFolder",
               [](const fs::path &folder) {
                 writeFile(folder / "a.html", "old");
                 if (::geteuid() == 0) {
                   ::chown((folder / "a.html").c_str(), kOtherUser, kOtherUser);
                   ::chown(folder.c_str(), 0, 0);
                 }
                 ::chmod((folder / "a.html").c_str(), 0644);
                 ::chmod(folder.c_str(), 0555);
                 return folder / "a.html";
               },
               "a.html", true, 0644, true},
    TargetCase{"anotherUsersFile",
               [](const fs::path &folder) {
                 writeFile(folder / "a.html", "old");
                 ::chmod((folder / "a.html").c_str(), 0664);
                 if (::geteuid() == 0)
                   ::chown((folder / "a.html").c_str(), kOtherUser, kOtherUser);
                 return folder / "a.html";
               },
               "a.html", false, 0664, false}),
  [](const auto &info) { return std::string(info.param.name); });

// Names that are not files: refused at once, never waited on, never replaced.
TEST_F(SaveFixture, NamesThatAreNotFilesAreRefusedWithoutBlocking)
{
  const fs::path fifo = dir / "pipe.html";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  fs::create_directories(dir / "folder.html");
  fs::create_symlink(fifo, dir / "link-to-pipe.html");
  writeFile(dir / "file.html", "x");
  fs::create_symlink(dir / "file.html", dir / "link-to-file.html");

  struct Row {
    fs::path path;
    FileKind kind;
  };
  const Row rows[] = {{fifo, FileKind::fifo},
                      {dir / "link-to-pipe.html", FileKind::fifo},
                      {"/dev/null", FileKind::device},
                      {dir / "folder.html", FileKind::folder},
                      {dir / "file.html", FileKind::regular},
                      {dir / "link-to-file.html", FileKind::regular},
                      {dir / "missing.html", FileKind::missing}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.path.native());
    const std::u16string path = pathFromNative(row.path.native());
    EXPECT_EQ(fileKind(path), row.kind);
    std::string bytes;
    int error = 0;
    const bool read = readWholeFile(path, bytes, &error);
    EXPECT_EQ(read, row.kind == FileKind::regular);
    if (row.kind != FileKind::regular && row.kind != FileKind::missing) {
      EXPECT_EQ(error, kErrorNotRegularFile);
      EXPECT_EQ(openFile(path, "rb", &error), nullptr);
      EXPECT_EQ(error, kErrorNotRegularFile);
      if (row.kind != FileKind::device) {
        AtomicFileWriter writer(path);
        EXPECT_EQ(writer.open(), nullptr);
        EXPECT_EQ(writer.error(), kErrorNotRegularFile);
      }
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo)) << "the FIFO is still there";
  EXPECT_TRUE(temporaries(dir).empty());
}

// A write over the file-size limit fails with EFBIG instead of ending the process, and the old
// file stays whole, also when it is written in place.
TEST_F(SaveFixture, FileSizeLimitFailsTheSaveAndKeepsTheOldFile)
{
  for (const bool hardLinked : {false, true}) {
    SCOPED_TRACE(hardLinked ? "in place" : "through a temporary file");
    const fs::path target = dir / (hardLinked ? "linked.html" : "plain.html");
    const std::string old(100000, 'o');
    writeFile(target, old);
    if (hardLinked)
      fs::create_hard_link(target, dir / "second-link.html");
    std::string failure;
    const bool failedAsExpected = inChild(false, [&] {
      ignoreFileSizeSignal();
      rlimit limit{200000, 200000};
      ::setrlimit(RLIMIT_FSIZE, &limit);
      const std::string result = save(target, std::string(1000000, 'n'));
      return result.find(std::to_string(EFBIG)) != std::string::npos;
    });
    EXPECT_TRUE(failedAsExpected) << "the save reports EFBIG and the process lives";
    EXPECT_EQ(readFile(target), old);
    EXPECT_TRUE(temporaries(dir).empty());
    EXPECT_TRUE(!fs::exists(savedCopies()) || fs::is_empty(savedCopies()));
  }
}

// Temporary files of ours that no writer holds are cleared before a save; one that a writer holds,
// and files that only look like ours, are left.
TEST_F(SaveFixture, StaleTemporariesOfOursAreClearedBeforeASave)
{
  const fs::path target = dir / "a.html";
  writeFile(target, "old");
  writeFile(dir / ".vlm~AbC12", "left by a killed save");
  writeFile(dir / ".vlm~Held0", "a save in progress");
  writeFile(dir / ".vlm~shrt", "not ours: a name of another length");
  writeFile(dir / ".vlm~x-y-z", "not ours: not letters and digits");
  writeFile(dir / ".vlmconfig", "not ours: anybody's file");
  const int held = ::open((dir / ".vlm~Held0").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);

  ASSERT_EQ(save(target, "new"), "");
  EXPECT_EQ(readFile(target), "new");
  EXPECT_FALSE(fs::exists(dir / ".vlm~AbC12"));
  EXPECT_TRUE(fs::exists(dir / ".vlm~Held0"));
  EXPECT_TRUE(fs::exists(dir / ".vlm~shrt"));
  EXPECT_TRUE(fs::exists(dir / ".vlm~x-y-z"));
  EXPECT_TRUE(fs::exists(dir / ".vlmconfig"));
  ::close(held);
}

// The temporary name is short: names of 248 to 255 bytes save.
TEST_F(SaveFixture, NamesUpToTheLengthLimitSave)
{
  for (const std::size_t length : {248u, 255u}) {
    const fs::path target = dir / std::string(length, 'n');
    writeFile(target, "old");
    EXPECT_EQ(save(target, "new"), "") << length;
    EXPECT_EQ(readFile(target), "new");
  }
  EXPECT_TRUE(temporaries(dir).empty());
}

} // namespace
