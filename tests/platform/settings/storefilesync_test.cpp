// A store file replaced by writeFileAtomic is durable: after the rename, the folder holding the
// new name is synced. Seen in the system calls of a second run of this test under strace.
#include "platform/base/settings/storefile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "VLM_STORE_SYNC_FOLDER";

TEST(StoreFileSync, TheFolderIsSyncedAfterTheRename)
{
  if (const char* folder = std::getenv(kChildVariable)) { // the traced run: one write
    std::string error;
    ASSERT_TRUE(vlm::writeFileAtomic(std::string(folder) + "/user.reg", "x=1\n", 0600, false, &error)) << error;
    return;
  }
  if (::access("/usr/bin/strace", X_OK) != 0)
    GTEST_SKIP() << "strace is not installed";
  const fs::path folder = fs::temp_directory_path() / ("vlm-store-sync-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const std::string log = (folder / "trace.log").string();
  // LeakSanitizer cannot run under ptrace.
  const std::string command = "ASAN_OPTIONS=detect_leaks=0 " + std::string(kChildVariable) + "='" + folder.string() +
                              "' /usr/bin/strace -f -qq -e trace=openat,rename,renameat,renameat2,fsync -o '" + log +
                              "' '" + self + "' --gtest_filter=StoreFileSync.TheFolderIsSyncedAfterTheRename >/dev/null 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  if (status != 0 && text.find("rename") == std::string::npos) {
    fs::remove_all(folder);
    GTEST_SKIP() << "strace cannot trace here";
  }
  ASSERT_EQ(status, 0);
  const size_t renamed = text.find("/user.reg\")");
  ASSERT_NE(renamed, std::string::npos) << text;
  // The folder opened after the rename, and that descriptor synced.
  const std::regex opened("openat\\(AT_FDCWD, \"" + folder.string() + "\", [^)]*O_DIRECTORY[^)]*\\)\\s+= (\\d+)");
  std::smatch match;
  const std::string after = text.substr(renamed);
  ASSERT_TRUE(std::regex_search(after, match, opened)) << after;
  const std::regex synced("fsync\\(" + match[1].str() + "\\)\\s+= 0");
  EXPECT_TRUE(std::regex_search(after.substr(static_cast<size_t>(match.position(0))), synced)) << after;
  fs::remove_all(folder);
}

} // namespace
