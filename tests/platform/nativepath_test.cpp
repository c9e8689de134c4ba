// File names between UTF-16 and native bytes: every byte string comes back unchanged, and a name
// that is not UTF-8 names its own file, not the one its lossy decoding would name.
#include "platform/base/fileio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vlm;
namespace fs = std::filesystem;

namespace {

struct NameCase {
  const char *name;
  std::string bytes;
  std::u16string wide;
};

class NativeNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(NativeNames, RoundTripBothWays)
{
  const NameCase &c = GetParam();
  EXPECT_EQ(pathFromNative(c.bytes), c.wide);
  std::string back;
  ASSERT_TRUE(toNativePath(c.wide, back));
  EXPECT_EQ(back, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
  Bytes, NativeNames,
  ::testing::Values(NameCase{"ascii", "/tmp/a.html", u"/tmp/a.html"},
                    NameCase{"twoByteUtf8", "caf\xC3\xA9", u"caf\u00E9"},
                    NameCase{"fourByteUtf8", "\xF0\x9F\x98\x80", u"\U0001F600"},
                    NameCase{"notUtf8", "\xFF\xFE.html", u"\xDCFF\xDCFE.html"},
                    NameCase{"latin1", "caf\xE9", u"caf\xDCE9"},
                    NameCase{"overlongSlash", "\xC0\xAF", u"\xDCC0\xDCAF"},
                    NameCase{"encodedSurrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
                    NameCase{"truncatedAtEnd", "a\xE2\x82", u"a\xDCE2\xDC82"},
                    NameCase{"aboveUnicode", "\xF4\x90\x80\x80", u"\xDCF4\xDC90\xDC80\xDC80"},
                    NameCase{"replacementCharacterItself", "\xEF\xBF\xBD", u"\uFFFD"}),
  [](const auto &info) { return std::string(info.param.name); });

TEST(NativeNameRefusal, CharactersNoFileNameCanHold)
{
  std::string out = "x";
  EXPECT_FALSE(toNativePath(std::u16string(u"a\0b", 3), out));
  EXPECT_TRUE(out.empty());
  EXPECT_FALSE(toNativePath(u"a\xD800", out));        // a lone high surrogate
  EXPECT_FALSE(toNativePath(u"a\xDC10", out));        // a low surrogate that is no escaped byte
  EXPECT_FALSE(toNativePath(u"\xD83D" u"a", out));    // a high surrogate without its pair
  int error = 0;
  EXPECT_EQ(openFile(u"/tmp/a\xD800", "rb", &error), nullptr);
  EXPECT_EQ(error, kErrorNameNotCarried);
  AtomicFileWriter writer(u"/tmp/a\xD800.html");
  EXPECT_EQ(writer.open(), nullptr);
  EXPECT_EQ(writer.error(), kErrorNameNotCarried);
  EXPECT_FALSE(errorText(kErrorNameNotCarried).empty());
}

TEST(NativeNameFiles, ANameThatIsNotUtf8OpensAndSavesItsOwnFile)
{
  const fs::path dir = fs::temp_directory_path() / ("vlm-names-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string folder = dir.native();
  const std::string rawName = folder + "/\xFF\xFE.html";
  const std::string lookAlike = folder + "/\xEF\xBF\xBD\xEF\xBF\xBD.html"; // its lossy decoding
  std::ofstream(rawName) << "raw";
  std::ofstream(lookAlike) << "look-alike";

  const std::u16string wide = pathFromNative(rawName);
  std::string bytes;
  ASSERT_TRUE(readWholeFile(wide, bytes));
  EXPECT_EQ(bytes, "raw");
  {
    AtomicFileWriter writer(wide);
    std::FILE *f = writer.open();
    ASSERT_NE(f, nullptr);
    std::fputs("saved", f);
    ASSERT_TRUE(writer.commit());
  }
  std::ifstream raw(rawName), other(lookAlike);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(raw), {}), "saved");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(other), {}), "look-alike");
  FileTime time;
  std::uint64_t size = 0;
  EXPECT_TRUE(fileWriteTime(wide, time, &size));
  EXPECT_EQ(size, 5u);

  // The name a file dialog gives for the raw one reads like the look-alike: it may stand for
  // either. The raw name itself, and a name without U+FFFD, are plain.
  EXPECT_TRUE(nameMayStandForAnother(pathFromNative(lookAlike)));
  EXPECT_TRUE(nameMayStandForAnother(pathFromNative(folder) + u"/\uFFFD.html")) << "one U+FFFD for a run of bytes";
  EXPECT_FALSE(nameMayStandForAnother(wide));
  EXPECT_FALSE(nameMayStandForAnother(pathFromNative(folder) + u"/\uFFFDx.html"));
  fs::remove(rawName);
  EXPECT_FALSE(nameMayStandForAnother(pathFromNative(lookAlike))) << "alone, the look-alike is itself";
  fs::remove_all(dir);
}

} // namespace
