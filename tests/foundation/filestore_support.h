// Test support for text files: a temporary folder per test and byte-level file helpers.
#pragma once

#include "foundation/files/filestorew.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

// Each test gets its own folder in the system temporary directory, named from the process id, the
// suite and the test name. Parameterized test names contain '/', which would otherwise create
// subfolders, so it is replaced with '_'.
class TempFolderTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char &c : name)
      if (c == '/') c = '_';
    dir = std::filesystem::temp_directory_path() /
          ("vlm-" + std::to_string(::getpid()) + "-" + name);
    // A folder left behind under the same name is removed first, so every test starts empty.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // The temporary stream is flushed and closed at the end of the statement. The bytes are
  // therefore on disk before the path is returned for a load.
  std::u16string write(const std::string &name, const std::string &bytes) const
  {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return (dir / name).u16string();
  }
  std::string read(const std::string &name) const
  {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::u16string path(const std::string &name) const { return (dir / name).u16string(); }

  std::filesystem::path dir;
};

// The lines of a store joined by '|', for compact expectations.
inline std::u16string joined(FileStoreW &f)
{
  std::u16string out;
  for (int i = 0; i < f.lineCount(); ++i) {
    if (i) out += u'|';
    // A null line adds nothing, but its '|' separator still appears.
    if (const StrStoreW *line = f.lineAt(i)) out += line->toU16String();
  }
  return out;
}

inline std::u16string errorText(const FileStoreW &f)
{
  // Returns empty when the store has no error record.
  if (!f.errors) return u"";
  StrStoreW text;
  f.errors->getErrorText(text);
  return text.toU16String();
}

inline std::string narrow(const std::u16string &s)
{
  std::string out;
  // Units at 0x80 and above become '?'.
  for (char16_t c : s) out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}
