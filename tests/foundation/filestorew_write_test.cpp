// FileStoreW writing: byte-exact round trips, the output-flag precedence, and write failures.
#include "filestore_support.h"

#include <sys/stat.h>

#include <string>

namespace {

using namespace std::string_literals;

// Fixture that relies on TempFolderTest for write, path and read inside its temporary folder;
// roundTrip is the helper every encoding case goes through.
class WriteTest : public TempFolderTest {
protected:
  // Loads bytes with the given code page and flags, writes them back with lineEnd and flags.
  std::string roundTrip(const std::string &bytes, int codePage, unsigned loadFlags,
                        const char16_t *lineEnd, unsigned writeFlags = 0)
  {
    FileStoreW f;
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros return void and cannot be
    // used in a helper that returns std::string; a failed load still goes on to write and read.
    EXPECT_EQ(f.loadFileEx(write("in", bytes).c_str(), "rb", codePage, loadFlags), FileStoreW::kLoadOk);
    // The store's error text is narrowed into the failure message, so a failed write shows its
    // reason.
    EXPECT_EQ(f.writeFile(StrStoreW(path("out").c_str()), lineEnd, writeFlags), 0) << narrow(errorText(f));
    return read("out");
  }
};

// Each case writes back with the line break its input uses, so the output must equal the input
// byte for byte; codePage -1 leaves the encoding to detection, while the 28592 and 932 cases name
// it.
TEST_F(WriteTest, EveryEncodingAndLineBreakRoundTripsByteForByte)
{
  struct Case { const char *name; std::string bytes; int codePage; const char16_t *lineEnd; };
  const Case cases[] = {
    {"UTF-8 without mark, CR LF", "caf\xC3\xA9\r\n\xF0\x9F\x98\x80 x\r\n", -1, u"\r\n"},
    {"UTF-8 without mark, LF", "a\n\nb\n", -1, u"\n"},
    {"UTF-8 without mark, CR", "a\rb\r", -1, u"\r"},
    {"UTF-8 with mark", "\xEF\xBB\xBF" "caf\xC3\xA9\r\n", -1, u"\r\n"},
    {"UTF-8 with a NUL", "a\0b\n"s, -1, u"\n"},
    {"windows-1252 legacy bytes", "caf\xE9 \x80\x81\x8D\x8F\x90\x9D\xFF\r\n", -1, u"\r\n"},
    {"every 1252 byte but line ends", [] {
       // Starts at 0x20, so CR, LF and every other byte below 0x20 stay out; the 224 values 0x20
       // to 0xFF form one line and the appended LF is its only break.
       std::string s;
       for (int b = 0x20; b < 0x100; ++b) s += static_cast<char>(b);
       return s + "\n";
     }(), -1, u"\n"},
    {"UTF-16LE with mark", "\xFF\xFE" "a\0\r\0\n\0\x3D\xD8\x00\xDE\r\0\n\0"s, -1, u"\r\n"},
    {"UTF-16LE without mark", "<\0p\0>\0\xAC\x20\n\0"s, -1, u"\n"},
    {"UTF-16BE with mark", "\xFE\xFF\0a\0\r\0\n\x20\xAC\0\r\0\n"s, -1, u"\r\n"},
    {"ISO-8859-2 given", "\xB1\xE6\n", 28592, u"\n"},
    {"Shift-JIS given", "\x93\xFA\x96\x7B\r\n", 932, u"\r\n"},
    {"XML declaration sniffed", "<?xml version=\"1.0\" encoding=\"iso-8859-7\"?>\n<a>\xE1</a>\n", -1, u"\n"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(roundTrip(c.bytes, c.codePage, 4, c.lineEnd), c.bytes) << c.name;
}

// With a null line end every output uses CR LF and gets a final break even when the input had
// none, so "a\nb" becomes "a\r\nb\r\n". The cases fix the precedence: 0x001 beats 0x008, 0x008
// beats 0x010, 0x002 overrides 0x020 and 0x040, and 0x100 drops the mark.
TEST_F(WriteTest, OutputFlagsChooseTheEncoding)
{
  struct Case { const char *name; std::string bytes; int codePage; unsigned flags; std::string out; };
  const Case cases[] = {
    {"UTF-8 with mark", "a\nb", 65001, 0, "\xEF\xBB\xBF" "a\r\nb\r\n"},
    {"UTF-16LE wins over UTF-8", "a", 0, 0x001 | 0x008, "\xFF\xFE" "a\0\r\0\n\0"s},
    {"ANSI flag", "\xC3\xA9", 65001, 0x002 | 0x100, "\xC3\xA9\r\n"},
    {"UTF-16BE", "a", 0, 0x010, "\xFE\xFF\0a\0\r\0\n"s},
    {"UTF-8 wins over UTF-16BE", "a", 0, 0x018 | 0x100, "a\r\n"},
    {"ANSI as UTF-8 on a 1252 store keeps 1252", "\xE9", 1252, 0x020, "\xE9\r\n"},
    {"ANSI as UTF-8", "a", 0, 0x020, "\xEF\xBB\xBF" "a\r\n"},
    {"ANSI as UTF-16", "a", 0, 0x040, "\xFF\xFE" "a\0\r\0\n\0"s},
    {"ANSI flag blocks both", "a", 0, 0x062, "a\r\n"},
    {"no mark", "a\0"s, 1200, 0x100, "a\0\r\0\n\0"s},
  };
  for (const auto &c : cases) {
    FileStoreW f;
    ASSERT_EQ(f.loadFileEx(write("in", c.bytes).c_str(), "rb", c.codePage, 0), FileStoreW::kLoadOk);
    // writeBom is set on every store, so a mark appears unless 0x100 is given or the text goes out
    // as single bytes, as in the ANSI and 1252 cases.
    f.writeBom = 1;
    ASSERT_EQ(f.writeFile(StrStoreW(path("out").c_str()), nullptr, c.flags), 0) << c.name;
    EXPECT_EQ(read("out"), c.out) << c.name;
  }
}

// Flags 0x004 and 0x080 together add the store's lines after what the file already holds, write no
// second mark, and leave the store with no lines.
TEST_F(WriteTest, AppendWritesNoMarkAndDeleteLinesEmptiesTheStore)
{
  FileStoreW f;
  ASSERT_EQ(f.loadFileEx(write("in", "\xFF\xFE" "a\0"s).c_str(), "rb", -1, 0), FileStoreW::kLoadOk);
  // The file already starts with a UTF-16LE mark, so the appended line, in the UTF-16LE it was
  // loaded as, must follow directly after "x" and its CR LF.
  write("out", "\xFF\xFE" "x\0\r\0\n\0"s);
  ASSERT_EQ(f.writeFile(StrStoreW(path("out").c_str()), nullptr, 0x004 | 0x080), 0);
  EXPECT_EQ(read("out"), "\xFF\xFE" "x\0\r\0\n\0a\0\r\0\n\0"s);
  EXPECT_EQ(f.lineCount(), 0);
}

TEST_F(WriteTest, FailuresAreReportedAndLeaveTheOldFile)
{
  FileStoreW f;
  f.addText(new StrStoreExW(), 0);
  f.lineAt(0)->setString(u"new");

  write("out", "old");
  f.codePage = 12000; // UTF-32 cannot be written
  // -3 means the encoding was refused before the file was touched, so "old" survives and the error
  // text names the code page.
  EXPECT_EQ(f.writeFile(StrStoreW(path("out").c_str()), nullptr, 0), -3);
  EXPECT_EQ(read("out"), "old");
  EXPECT_NE(errorText(f).find(u"code page 12000"), std::u16string::npos);

  f.codePage = 0;
  // A path under a missing folder cannot be opened: the result is -1 with error code 2006040610.
  EXPECT_EQ(f.writeFile(StrStoreW(path("no-folder/out").c_str()), nullptr, 0), -1);
  EXPECT_EQ(f.errors->getCode(), 2006040610);

  std::filesystem::create_directories(dir / "sub" / "x");
  // Naming an existing folder takes the same -1 path with the same code, and the folder and its
  // child stay.
  EXPECT_EQ(f.writeFile(StrStoreW(path("sub").c_str()), nullptr, 0), -1) << "a folder is no file to write";
  EXPECT_EQ(f.errors->getCode(), 2006040610);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "sub"));
  // The two entries are "out" and "sub".
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), {}), 2) << "no temporary file is left";

  // After the failures the same store still writes; with codePage 0 the text comes out as plain
  // bytes with CR LF.
  EXPECT_EQ(f.writeFile(StrStoreW(path("out").c_str()), nullptr, 0), 0);
  EXPECT_EQ(read("out"), "new\r\n");
}

// Every write to /dev/full fails with no space left on the device; the expected -2 covers a write
// that fails after the file was opened, and the store's error object must hold the error. Skipped
// where the device is missing.
TEST_F(WriteTest, AFullDiskIsReported)
{
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  FileStoreW f;
  f.addText(new StrStoreExW(), 0);
  // 1 << 21 is 2,097,152 characters, far more than a usual stdio buffer, so the write reaches the
  // device before closing.
  f.lineAt(0)->setString(std::u16string(1 << 21, u'x').c_str());
  EXPECT_EQ(f.writeFile(StrStoreW(u"/dev/full"), nullptr, 0x004), -2);
  EXPECT_TRUE(f.errors && f.errors->hasError());
}

TEST(FileStoreWrite, MissingLineThrows)
{
  FileStoreW f;
  f.lines.setPointer(nullptr, 2, true, 0); // slot mode: slots 0..2 exist, all empty
  std::FILE *sink = std::tmpfile();
  // A null slot in the line list makes writeFileEx throw rather than write a line; tmpfile gives a
  // scratch stream that is deleted when closed.
  EXPECT_THROW(f.writeFileEx(sink, 0, 0, nullptr, 0), Exception);
  std::fclose(sink);
}

} // namespace
