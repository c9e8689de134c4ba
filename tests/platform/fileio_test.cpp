// Files by UTF-16 path: write times and the temporary-file-and-rename writer.
#include "platform/base/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

using namespace vlm;
namespace fs = std::filesystem;

namespace {

// Each test gets its own empty folder, named after the process id and the test's name, so runs in
// parallel and tests in one run never share files.
class FileIoTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    dir = fs::temp_directory_path() /
          ("vlm-fileio-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removing first means a folder left over from an interrupted run starts empty; the tests that
    // count directory entries rely on that.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  static std::string read(const fs::path &p)
  {
    std::ifstream in(p, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::u16string u16(const fs::path &p) { return p.u16string(); }

  fs::path dir;
};

TEST_F(FileIoTest, CommitReplacesTheFileAndKeepsItsPermissions)
{
  // The accented name checks that the UTF-16 path reaches the same file the standard library
  // wrote.
  const fs::path target = dir / "caf\u00e9.txt";
  std::ofstream(target) << "old";
  ::chmod(target.c_str(), 0640);
  AtomicFileWriter w(u16(target));
  std::FILE *f = w.open();
  ASSERT_NE(f, nullptr);
  std::fputs("new", f);
  EXPECT_EQ(read(target), "old") << "the target is untouched until the commit";
  ASSERT_TRUE(w.commit());
  EXPECT_EQ(read(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // Only the permission bits are compared; the chmod before the writer opens sets the mode the
  // replacement must carry over.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  // One entry means only the target is left.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1)
    << "no temporary file is left behind";
}

TEST_F(FileIoTest, DiscardLeavesTheOldFileAndNoTemporary)
{
  const fs::path target = dir / "a.txt";
  std::ofstream(target) << "old";
  {
    AtomicFileWriter w(u16(target));
    ASSERT_NE(w.open(), nullptr);
    std::FILE *second = w.open(); // opening again discards the first temporary
    ASSERT_NE(second, nullptr);
    std::fputs("half", second);
  } // not committed: the destructor discards
  EXPECT_EQ(read(target), "old");
  // One entry: neither the first temporary nor the second is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, FailuresAreReportedWithTheirStep)
{
  // The temporary cannot be created in a missing folder, so open fails with ENOENT at the "create"
  // step and commit after the failed open returns false.
  AtomicFileWriter missingFolder(u16(dir / "no-such-folder" / "a.txt"));
  EXPECT_EQ(missingFolder.open(), nullptr);
  EXPECT_EQ(missingFolder.error(), ENOENT);
  EXPECT_STREQ(missingFolder.failedStep(), "create");
  EXPECT_FALSE(missingFolder.commit());

  // A folder that holds a file as the target: open refuses at the "check" step with the library's
  // own code rather than an errno, and the folder stays.
  const fs::path folderTarget = dir / "sub";
  fs::create_directories(folderTarget / "x");
  AtomicFileWriter overFolder(u16(folderTarget));
  EXPECT_EQ(overFolder.open(), nullptr);
  EXPECT_EQ(overFolder.error(), kErrorNotRegularFile);
  EXPECT_STREQ(overFolder.failedStep(), "check");
  EXPECT_FALSE(overFolder.commit());
  EXPECT_TRUE(fs::is_directory(folderTarget));
  // Only "sub" is left: neither failed writer left a temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(FileIoTest, WriteTimeAndSize)
{
  // Both outputs start non-zero so the test sees that a failed call clears them.
  FileTime t{1, 1};
  std::uint64_t size = 7;
  EXPECT_FALSE(fileWriteTime(u16(dir / "missing"), t, &size));
  EXPECT_EQ(t, FileTime{});
  EXPECT_EQ(size, 0u);

  const fs::path p = dir / "f";
  std::ofstream(p) << "12345";
  ASSERT_TRUE(fileWriteTime(u16(p), t, &size));
  EXPECT_EQ(size, 5u);
  // 2020-01-01 in FILETIME units is 0x01D5C03669C94000; any file written now is later.
  const std::uint64_t ticks = (std::uint64_t(t.high) << 32) | t.low;
  EXPECT_GT(ticks, 0x01D5C03669C94000ULL);
}

TEST_F(FileIoTest, OpenReportsErrno)
{
  int error = 0;
  // The errno of a failed open comes back through the out-parameter, and errorText gives text for
  // it.
  EXPECT_EQ(openFile(u16(dir / "missing"), "rb", &error), nullptr);
  EXPECT_EQ(error, ENOENT);
  EXPECT_FALSE(errorText(ENOENT).empty());
}

} // namespace
