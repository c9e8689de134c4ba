// FileStoreW loading: the code-page decision table, the sniffer, lines from text, content tests.
#include "filestore_support.h"

#include "foundation/allocation.h"

#include <string>

namespace {

using namespace std::string_literals;

std::string le(std::u16string_view text)
{
  std::string out;
  // Writes each 16-bit unit low byte first and adds no mark. be below writes the high byte first.
  for (char16_t u : text) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
  return out;
}

std::string be(std::u16string_view text)
{
  std::string out;
  for (char16_t u : text) out += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
  return out;
}

// givenCodePage -1 passes no code page, flags go straight to loadFileEx, and hint becomes
// fileTypeHint. lines holds the expected lines joined by '|'.
struct LoadCase {
  const char *name;
  std::string bytes;
  int givenCodePage;
  unsigned flags;
  unsigned hint;
  int codePage; // expected; -1: the load fails
  int writeBom;
  std::u16string lines;
};

class LoadTable : public TempFolderTest {};

// Worked rows: "caf\xC3\xA9" with nothing given loads as code page 0, yet decodes as UTF-8
// ("caf\xE9"). The bytes "caf\xE9 \x80" are not UTF-8, so they become 1252, with 0x80 read as
// U+20AC. UTF-16 found without a mark sets writeBom 0. Flag 2 skips the UTF-16 test, flag 4
// enables the charset sniffing, and hint 1 lets a meta after a comment count.
TEST_F(LoadTable, CodePageDecision)
{
  const std::string meta1251 = "<!DOCTYPE html>\n<head><meta charset=windows-1251></head>\n\xCF\xF0\xE8";
  const LoadCase cases[] = {
    {"empty file", "", -1, 0, 0, 0, 1, u""},
    {"UTF-8 mark, nothing given", "\xEF\xBB\xBF" "a\r\nb", -1, 0, 0, 65001, 1, u"a|b"},
    {"UTF-8 mark, 1252 given", "\xEF\xBB\xBF" "a", 1252, 0, 0, 1252, 1, u"\xEF\xBB\xBF" "a"},
    {"UTF-8 mark, 65001 given", "\xEF\xBB\xBF" "a", 65001, 0, 0, 65001, 1, u"a"},
    {"UTF-8 without mark given 65001", "caf\xC3\xA9", 65001, 0, 0, 65001, 0, u"caf\xE9"},
    {"UTF-8 without mark is ANSI", "caf\xC3\xA9\n", -1, 0, 0, 0, 1, u"caf\xE9"},
    {"legacy bytes keep 1252", "caf\xE9 \x80", -1, 0, 0, 1252, 1, u"caf\xE9 \x20AC"},
    {"UTF-16LE with mark", le(u"\xFEFF" "a\r\nb"), -1, 0, 0, 1200, 1, u"a|b"},
    {"UTF-16LE with mark, sniffing", le(u"\xFEFF" "a\r\nb"), -1, 4, 0, 1200, 1, u"a|b"},
    {"UTF-16LE without mark", le(u"<p>\x20AC</p>\r\n"), -1, 0, 0, 1200, 0, u"<p>\x20AC</p>"},
    {"UTF-16LE without mark, test skipped", le(u"ab"), -1, 2, 0, 0, 1, std::u16string(u"a\0b\0", 4)},
    {"UTF-16BE with mark", be(u"\xFEFFx\r\ny\x20AC"), -1, 0, 0, 1201, 1, u"x|y\x20AC"},
    {"UTF-16BE without mark", be(u"<p>\x20AC</p>\r\n"), -1, 0, 0, 1201, 0, u"<p>\x20AC</p>"},
    {"UTF-16BE zero-extended without mark", be(u"ab\r\nc"), -1, 0, 0, 1201, 0, u"ab|c"},
    {"UTF-16BE mark without zero bytes", be(u"\xFEFF\x4E2D\x6587"), -1, 0, 0, 1201, 1, u"\x4E2D\x6587"},
    {"1201 given without mark keeps all", be(u"ab"), 1201, 0, 0, 1201, 0, u"ab"},
    {"1200 given on a big-endian mark", be(u"\xFEFF" "ab"), 1200, 0, 0, 1201, 1, u"ab"},
    {"1252 given is not replaced by UTF-16", le(u"ab"), 1252, 0, 0, 1252, 1, std::u16string(u"a\0b\0", 4)},
    {"NUL byte in a UTF-8 file", "<p>a</p>\0<p>b, \xC3\xA9</p>\n"s, -1, 0, 0, 0, 1,
     std::u16string(u"<p>a</p>\0<p>b, \xE9</p>", 20)},
    {"odd size skips the UTF-16 test", "a\0b\0c"s, -1, 0, 0, 0, 1, std::u16string(u"a\0b\0c", 5)},
    {"meta charset after a doctype", meta1251, -1, 4, 0, 1251, 1,
     u"<!DOCTYPE html>|<head><meta charset=windows-1251></head>|\x041F\x0440\x0438"},
    {"meta charset after a comment is not sniffed", "<!-- x -->\n<meta charset=\"iso-8859-2\">\n\xB1", -1, 4,
     0, 1252, 1, u"<!-- x -->|<meta charset=\"iso-8859-2\">|\xB1"},
    {"meta charset for an HTML file type", "<!-- x -->\n<meta charset=\"iso-8859-2\">\n\xB1", -1, 4,
     1, 28592, 1, u"<!-- x -->|<meta charset=\"iso-8859-2\">|\x0105"},
    {"XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\n<a>\xB1</a>", -1, 4, 0, 28592,
     1, u"<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>|<a>\x0105</a>"},
    {"XML declaration with single quotes ends the search",
     "<?xml version='1.0' encoding='iso-8859-2'?>\n<meta charset=\"utf-8\">", -1, 4, 1, 0, 1,
     u"<?xml version='1.0' encoding='iso-8859-2'?>|<meta charset=\"utf-8\">"},
    {"@charset of a style sheet", "@charset \"iso-8859-2\";\np{}\n/*\xB1*/", -1, 4, 0, 28592, 1,
     u"@charset \"iso-8859-2\";|p{}|/*\x0105*/"},
    {"UTF-32 is refused", "<?xml version=\"1.0\" encoding=\"utf-32\"?><a/>", -1, 4, 0, -1, 1, u""},
    {"unknown code page given", "abc", 4242, 0, 0, -1, 1, u""},
    {"CR LF at the end opens no line", "a\r\nb\r\n", -1, 0, 0, 0, 1, u"a|b"},
    {"two CRs give an empty line", "a\r\r\nb", -1, 0, 0, 0, 1, u"a||b"},
    {"CR CR LF is one line end with flag 1", "a\r\r\nb", -1, 1, 0, 0, 1, u"a|b"},
    {"LF CR is two line ends", "a\n\rb", -1, 0, 0, 0, 1, u"a||b"},
  };
  // Each case uses a fresh store and rewrites the same file "f".
  for (const auto &c : cases) {
    FileStoreW f;
    f.fileTypeHint = c.hint;
    const int result = f.loadFileEx(write("f", c.bytes).c_str(), "rb", c.givenCodePage, c.flags);
    if (c.codePage < 0) {
      EXPECT_EQ(result, FileStoreW::kLoadFailed) << c.name;
      // The errors record is checked for null before its code is read. A refused load reports
      // 2012072400 and keeps no lines.
      EXPECT_EQ(f.errors ? f.errors->getCode() : 0, 2012072400) << c.name;
      EXPECT_EQ(f.lineCount(), 0) << c.name;
      continue;
    }
    EXPECT_EQ(result, FileStoreW::kLoadOk) << c.name;
    EXPECT_EQ(static_cast<int>(f.codePage), c.codePage) << c.name;
    EXPECT_EQ(f.writeBom, c.writeBom) << c.name;
    EXPECT_EQ(joined(f), c.lines) << c.name;
    // fileName keeps the full path that was loaded.
    EXPECT_EQ(f.fileName.toU16String(), path("f")) << c.name;
  }
}

// A load that had to replace bytes says so; one that kept every byte does not.
TEST_F(LoadTable, LossyLoadsAreMarked)
{
  struct Case { const char *name; std::string bytes; int givenCodePage; unsigned flags; bool lossy; };
  // lossy is set when a byte had to be replaced. Legacy bytes left undecided fall back to 1252,
  // which maps every byte here, so nothing is lost. The byte 0xA1 under the given 20127 is marked
  // lossy.
  const Case cases[] = {
    {"UTF-8 chosen for a windows-1252 file", "caf\xE9", 65001, 0, true},
    {"declared UTF-8 with a stray byte", "<!DOCTYPE html><meta charset=\"utf-8\"><p>caf\xE9</p>", -1, 4, true},
    {"UTF-8 mark followed by a stray byte", "\xEF\xBB\xBF" "caf\xE9", -1, 0, true},
    {"UTF-16 with a dangling byte", std::string("\xFF\xFE" "a\0b", 5), 1200, 0, true},
    {"undecided legacy bytes keep 1252", "caf\xE9 \x80\x81", -1, 0, false},
    {"valid UTF-8", "caf\xC3\xA9", 65001, 0, false},
    {"every byte has a character in 1252", std::string("\x81\x8D\x8F\x90\x9D\xFF", 6), 1252, 0, false},
    {"a byte without a character in the chosen code page", "\xA1", 20127, 0, true},
  };
  for (const auto &c : cases) {
    FileStoreW f;
    ASSERT_EQ(f.loadFileEx(write("f", c.bytes).c_str(), "rb", c.givenCodePage, c.flags), FileStoreW::kLoadOk)
      << c.name;
    EXPECT_EQ(f.lossy, c.lossy) << c.name;
  }
  // Loading again into the same store clears the mark: the second load keeps every byte, so lossy
  // is false.
  FileStoreW f; // a later load starts unmarked
  ASSERT_EQ(f.loadFileEx(write("f", "caf\xE9").c_str(), "rb", 65001, 0), FileStoreW::kLoadOk);
  ASSERT_TRUE(f.lossy);
  ASSERT_EQ(f.loadFileEx(write("f", "cafe").c_str(), "rb", 65001, 0), FileStoreW::kLoadOk);
  EXPECT_FALSE(f.lossy);
}

// Lines read from a file share one buffer; changing, trimming, sorting and removing them works
// as on lines of their own, and a line changed through lineAt keeps its change.
TEST_F(LoadTable, LoadedLinesBehaveAsStrings)
{
  FileStoreW f;
  // " b \r\na\nB\r\ra\n" gives " b ", "a", "B", an empty line from the second CR, and "a". The
  // final LF opens no line.
  ASSERT_EQ(f.loadFileEx(write("f", " b \r\na\nB\r\ra\n").c_str(), "rb", -1, 0), FileStoreW::kLoadOk);
  EXPECT_EQ(joined(f), u" b |a|B||a");
  f.lineAt(1)->append(u"!");
  f.trimLines();
  EXPECT_EQ(joined(f), u"b|a!|B||a");
  // After trimming, only one "a" exists, since the other became "a!". The sort puts the empty line
  // first, and no duplicates are found.
  f.sortLines();
  EXPECT_EQ(joined(f), u"|B|a|a!|b");
  EXPECT_EQ(f.removeDuplicateLines(), 0);
  f.addText(new StrStoreExW(), 0x20);
  f.lineAt(5)->setString(u"a");
  EXPECT_EQ(f.removeDuplicateLines(), 1);
  EXPECT_EQ(joined(f), u"|B|a|a!|b");
  unsigned length = 0;
  // lineText returns the line's characters and sets length. An index past the last line gives
  // null.
  EXPECT_EQ(std::u16string(f.lineText(3, length)), u"a!");
  EXPECT_EQ(length, 2u);
  EXPECT_EQ(f.lineText(9, length), nullptr);
  // Every line is followed by the separator, including the first, empty line and the last one.
  ASSERT_EQ(f.writeFile(StrStoreW(path("out").c_str()), u"\n", 0), 0);
  EXPECT_EQ(read("out"), "\nB\na\na!\nb\n");
}

// A large file is read in pieces: characters cut by a piece's end, and a byte near the end that
// makes the whole file windows-1252, come out as from one piece.
TEST_F(LoadTable, LargeFilesDecodeAsOnePiece)
{
  std::string line = "a";
  for (int i = 0; i < 30; ++i) line += "\xC3\xA9";
  // 1 MiB is 1048576 bytes = 16644 lines of 63 bytes plus 4. The first piece therefore ends after
  // 'a', one "\xC3\xA9" and the first byte of the next pair.
  line += "\r\n"; // 63 bytes: pieces of 1 MiB end inside a character
  std::string bytes;
  while (bytes.size() < (std::size_t(17) << 20)) bytes += line;
  // bytes is a whole number of lines, so count is exact.
  const int count = static_cast<int>(bytes.size() / line.size());
  const std::u16string first = u"a" + std::u16string(30, u'\xE9');
  // The legacy run appends one 0xE9 byte. The whole file becomes 1252, the middle line reads
  // "a\xC3\xA9", and the unended last line "\xE9" adds one line. Neither run is lossy.
  for (bool legacy : {false, true}) {
    FileStoreW f;
    ASSERT_EQ(f.loadFileEx(write("big", legacy ? bytes + "\xE9" : bytes).c_str(), "rb", -1, LOAD_SNIFF),
              FileStoreW::kLoadOk);
    EXPECT_EQ(static_cast<int>(f.codePage), legacy ? 1252 : 0);
    EXPECT_FALSE(f.lossy);
    ASSERT_EQ(f.lineCount(), count + (legacy ? 1 : 0));
    unsigned length = 0;
    const std::u16string_view expected = legacy ? std::u16string_view(u"a\xC3\xA9") : std::u16string_view(u"a\xE9");
    EXPECT_EQ(std::u16string_view(f.lineText(count / 2, length)).substr(0, expected.size()), expected);
    if (legacy) {
      EXPECT_EQ(std::u16string(f.lineText(count, length)), u"\xE9");
    } else {
      EXPECT_EQ(std::u16string(f.lineText(count - 1, length)), first);
    }
  }
}

// The bytes are read once into the text's own block (behind the text, or in front of it for
// UTF-16) and decoded there: every layout and every way back must give the text a separate
// decode would. Files of three pieces and more.
TEST_F(LoadTable, LargeFilesDecodeInTheirOwnBlock)
{
  // kSize is the least number of UTF-16 units each repeated text reaches; each of the large rows
  // below spans at least three 1 MiB pieces.
  constexpr std::size_t kSize = std::size_t(3) << 20;
  const auto repeat = [](std::u16string_view line) {
    std::u16string text;
    while (text.size() < kSize) text += line;
    return text;
  };
  const auto utf8 = [](std::u16string_view text) {
    // Encodes BMP units as 1 to 3 UTF-8 bytes. The texts here have no surrogates.
    std::string out;
    for (char16_t u : text) {
      if (u < 0x80) out += static_cast<char>(u);
      else if (u < 0x800) out += {static_cast<char>(0xC0 | (u >> 6)), static_cast<char>(0x80 | (u & 0x3F))};
      else
        out += {static_cast<char>(0xE0 | (u >> 12)), static_cast<char>(0x80 | ((u >> 6) & 0x3F)),
                static_cast<char>(0x80 | (u & 0x3F))};
    }
    return out;
  };
  const auto latin1 = [](std::string_view bytes) { // windows-1252 where it equals Latin-1
    std::u16string out;
    for (unsigned char b : bytes) out += static_cast<char16_t>(b);
    return out;
  };
  const std::u16string mixed = repeat(u"caf\xE9 \x4E2D\x6587 text\r\n");
  const std::u16string latin = repeat(u"caf\xE9 au lait\r\n");
  // early gets a lone 0xE9 at 512 KiB, and middle gets one at 1.5 MiB (3 << 19).
  std::string early = utf8(latin), middle = early;
  early.insert(std::size_t(512) << 10, "\xE9");  // in the first piece: decoded again where it lies
  middle.insert(std::size_t(3) << 19, "\xE9");   // in the second: the text has reached the bytes
  // Three zero bytes make the size odd, so the UTF-16 test is not run. The load is expected as
  // code page 0, with three U+0000 in front.
  std::string zeros = std::string(3, '\0') + utf8(mixed); // odd: no UTF-16, yet read to the front
  // A byte that is never UTF-8 at a line's start two pieces in (a line: 19 bytes, 14 units).
  const std::size_t badLine = (std::size_t(2) << 20) / 19;
  std::string bad = utf8(mixed);
  bad.insert(badLine * 19, "\xFF");
  std::u16string badText = mixed;
  badText.insert(badLine * 14, u"\xFFFD");
  // Cyrillic in windows-1251 (U+0410 to U+044F are the bytes 0xC0 to 0xFF), behind a declaration.
  const std::u16string cyrillic = repeat(u"\x41F\x440\x438\x432\x435\x442 text\r\n");
  const auto cp1251 = [](std::u16string_view text) {
    std::string out;
    // Maps U+0410 to U+044F onto 0xC0 to 0xFF and leaves ASCII units unchanged; the texts hold
    // nothing else.
    for (char16_t u : text) out += static_cast<char>(u >= 0x410 ? u - 0x410 + 0xC0 : u);
    return out;
  };
  const std::string early1251 = "<!DOCTYPE html>\r\n<meta charset=\"windows-1251\">\r\n";
  // A second line of 1.5 MiB of 'x' pushes the meta past the first piece.
  const std::string late1251 = "<!DOCTYPE html>\r\n" + std::string(std::size_t(3) << 19, 'x') +
                               "\r\n<meta charset=\"windows-1251\">\r\n"; // past the first piece
  // "charset=" begins ten bytes before the first piece's end, its value runs into the next one.
  const std::string metaStart = "<!DOCTYPE html>\r\n<meta name=\"";
  // The n's fill the first piece up to 12 bytes before its end. At that point '"' sits at -12 and
  // the blank at -11, so "charset=" takes -10 to -3 and its value starts at -2.
  const std::string across1251 = metaStart + std::string((std::size_t(1) << 20) - 12 - metaStart.size(), 'n') +
                                 "\" charset=\"windows-1251\">\r\n";
  const std::string xml1251 = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n";
  // Of even size, so that the UTF-16 test looks at the whole file once the zero byte is seen.
  std::string beforeZero;
  while (beforeZero.size() < (std::size_t(3) << 19)) beforeZero += "yy\r\n";
  // "yy\r\n" repeated reaches 1.5 MiB. After it come the zero byte and the UTF-8 text, padded with
  // 'z' when the total would be odd.
  std::string lateZero = beforeZero + '\0' + utf8(mixed);
  const bool padded = lateZero.size() % 2 != 0;
  if (padded) lateZero += 'z';
  struct Row {
    const char *name;
    std::string bytes;
    int given;
    int codePage;
    bool lossy;
    std::u16string text;
  };
  // With 0 given, a UTF-8 mark still selects 65001. With 1252 given, the mark's three bytes stay
  // in the text as characters.
  const Row rows[] = {
    {"UTF-8", utf8(mixed), -1, 0, false, mixed},
    {"a legacy byte early", early, -1, 1252, false, latin1(early)},
    {"a legacy byte in the middle", middle, -1, 1252, false, latin1(middle)},
    {"UTF-16LE with its mark", le(u"\xFEFF" + mixed), -1, 1200, false, mixed},
    {"UTF-16BE with its mark", be(u"\xFEFF" + mixed), -1, 1201, false, mixed},
    {"UTF-16LE without a mark", le(mixed), -1, 1200, false, mixed},
    {"zero bytes in front of UTF-8", zeros, -1, 0, false, std::u16string(3, u'\0') + mixed},
    {"UTF-8 given, a byte replaced", bad, 65001, 65001, true, badText},
    {"code page 0 given, a UTF-8 mark", "\xEF\xBB\xBF" + utf8(mixed), 0, 65001, false, mixed},
    {"windows-1252 given, a UTF-8 mark", "\xEF\xBB\xBF" + utf8(latin), 1252, 1252, false,
     latin1("\xEF\xBB\xBF" + utf8(latin))},
    {"a meta charset in the first piece", early1251 + cp1251(cyrillic), -1, 1251, false,
     latin1(early1251) + cyrillic},
    {"a meta charset past the first piece", late1251 + cp1251(cyrillic), -1, 1251, false,
     latin1(late1251) + cyrillic},
    {"a meta charset across the first piece's end", across1251 + cp1251(cyrillic), -1, 1251, false,
     latin1(across1251) + cyrillic},
    {"an XML declaration", xml1251 + cp1251(cyrillic), -1, 1251, false, latin1(xml1251) + cyrillic},
    {"a zero byte past the first piece", lateZero, -1, 0, false,
     latin1(beforeZero) + u'\0' + mixed + (padded ? u"z" : u"")},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    FileStoreW f;
    ASSERT_EQ(f.loadFileEx(write("big", row.bytes).c_str(), "rb", row.given, LOAD_SNIFF), FileStoreW::kLoadOk);
    EXPECT_EQ(static_cast<int>(f.codePage), row.codePage);
    EXPECT_EQ(f.lossy, row.lossy);
    std::u16string text;
    for (int i = 0; i < f.lineCount(); ++i) {
      unsigned length = 0;
      const char16_t *line = f.lineText(i, length);
      text.append(line, length);
      // Lines are rejoined with CR LF. A final CR LF is added only when the expected text ends
      // with one, because a final line end opens no line.
      if (i + 1 < f.lineCount() || row.text.ends_with(u"\r\n")) text += u"\r\n";
    }
    // On failure, the message reports the offset of the first differing unit instead of printing
    // megabytes of text.
    EXPECT_TRUE(text == row.text) << "first difference at "
                                  << std::mismatch(text.begin(), text.end(), row.text.begin(), row.text.end()).first -
                                       text.begin();
  }
}

// Another program shortens a large file while it loads (here at the load's first, second and
// third allocation of a large block): the load ends with the whole old text or with a read error,
// never with a signal. The bytes are read once: a change after the read cannot reach the text.
TEST_F(LoadTable, FileShortenedWhileLoadingFailsCleanly)
{
  // Each line is 14 bytes, and the file has at least 17 MiB.
  const std::string line = "caf\xC3\xA9 au lait\n";
  std::string bytes;
  while (bytes.size() < (std::size_t(17) << 20)) bytes += line;
  const std::u16string name = write("big", bytes);
  struct Case { const char *name; int shortenAt; bool loads; };
  const Case cases[] = {
    {"before the first read", 1, false},
    {"between the read and the line index", 2, true},
    {"after the last read", 3, true},
  };
  for (const auto &c : cases) {
    write("big", bytes);
    int large = 0;
    // The hook sees each allocation's size and counts only blocks of 1 MiB or more. On the
    // shortenAt-th such block it cuts the file to a third. An empty function removes the hook
    // after the load.
    vlm::setAllocationHook([&](std::size_t size) {
      if (size >= (std::size_t(1) << 20) && ++large == c.shortenAt) std::filesystem::resize_file(dir / "big", bytes.size() / 3);
      return false;
    });
    FileStoreW f;
    const int result = f.loadFileEx(name.c_str(), "rb", -1, LOAD_SNIFF);
    vlm::setAllocationHook({});
    // When the cut comes after the read, the old line count and the old last line still load in
    // full.
    if (c.loads) {
      ASSERT_EQ(result, FileStoreW::kLoadOk) << c.name;
      EXPECT_EQ(f.lineCount(), static_cast<int>(bytes.size() / line.size())) << c.name;
      unsigned length = 0;
      EXPECT_EQ(std::u16string(f.lineText(f.lineCount() - 1, length)), u"caf\xE9 au lait") << c.name;
      continue;
    }
    EXPECT_EQ(result, FileStoreW::kLoadFailed) << c.name;
    EXPECT_EQ(f.lineCount(), 0) << c.name;
    // The cut before the first read makes the read come up short, and the load fails with this
    // error and no lines.
    EXPECT_EQ(errorText(f), u"2006040604: fread() failed in loadWholeFile(): the file became shorter while "
                            u"it was read") << c.name;
  }
}

TEST_F(LoadTable, FailuresKeepTheirReason)
{
  FileStoreW f;
  EXPECT_EQ(f.loadFileEx(path("missing").c_str(), "rb", -1, 0), FileStoreW::kLoadFailed);
  // The message names the path, the single try and the open's error number, 2.
  EXPECT_EQ(errorText(f), u"2006040600: loadFileEx() can't open \"" + path("missing") +
                            u"\" in 1 try(ies); _wfopen_s() error 2");

  FileStoreW g;
  // Flag 4 finds the UTF-32LE declaration, and the load is refused with 2012072400, naming code
  // page 12000.
  EXPECT_EQ(g.loadFileEx(write("f", "<?xml version=\"1.0\" encoding=\"utf-32le\"?>").c_str(), "rb", -1, 4),
            FileStoreW::kLoadFailed);
  EXPECT_EQ(errorText(g), u"2012072400: setStringFromCodePage() failed in loadWholeFile(), "
                          u"unsupported codepage 12000?");
  EXPECT_EQ(g.lineCount(), 0);

  FileStoreW h;
  // A null stream fails with code 9805261.
  EXPECT_EQ(h.loadFromStream(nullptr, false, -1, 0), FileStoreW::kLoadFailed);
  EXPECT_EQ(h.errors->getCode(), 9805261);

  FileStoreW folder; // reading a folder fails in the read, not in the open
  EXPECT_EQ(folder.loadFileEx(dir.u16string().c_str(), "rb", -1, 0), FileStoreW::kLoadFailed);
  EXPECT_TRUE(folder.errors && folder.errors->hasError());
}

TEST_F(LoadTable, CounterZeroCountsWhatWasTaken)
{
  struct Case { const char *name; std::string bytes; int count; };
  const Case cases[] = {
    {"ANSI: bytes", "caf\xC3\xA9", 5},
    {"UTF-8 with mark: characters", "\xEF\xBB\xBF" "caf\xC3\xA9", 4},
    {"UTF-16LE: units after the mark", le(u"\xFEFF" "abc"), 3},
    {"empty", "", 0},
  };
  for (const auto &c : cases) {
    FileStoreW f;
    ASSERT_EQ(f.loadFileEx(write("f", c.bytes).c_str(), "rb", -1, 0), FileStoreW::kLoadOk) << c.name;
    EXPECT_EQ(f.counters[0], c.count) << c.name;
  }
}

TEST(EncodingSniffer, Table)
{
  struct Case { const char *name; std::string bytes; unsigned hint; int codePage; };
  const Case cases[] = {
    {"UTF-8 mark", "\xEF\xBB\xBFx", 0, 65001},
    {"UTF-16LE mark", "\xFF\xFEx", 0, 1200},
    {"UTF-16BE mark", "\xFE\xFFx", 0, 1201},
    {"XML declaration after blanks", "  \n<?xml encoding=\"windows-1250\"?>", 0, 1250},
    {"XML declaration without ?> on its line", "<?xml encoding=\"windows-1250\"\n?>", 0, -1},
    {"XML declaration cut by a >", "<?xml encoding=\"utf-8\">?>", 0, -1},
    {"XML declaration names UTF-16", "<?xml encoding=\"UTF-16\"?>", 0, 1201},
    {"lower-case xml only", "<?XML encoding=\"utf-8\"?>", 0, -1},
    {"@charset must lead", " p{} @charset \"utf-8\";", 0, -1},
    {"@charset on one line only", "@charset \"utf-8\n\";", 0, -1},
    {"meta with quotes and blanks", "<html><meta http-equiv=x content='text/html; charset= \"Shift_JIS\"'>", 0, 932},
    {"charset= may follow the meta anywhere", "<?php ?><meta name=a><p>charset=utf-8</p>", 0, 65001},
    {"meta charset value must start with a letter", "<html><meta charset=-utf-8>", 0, -1},
    {"unknown name", "<html><meta charset=koi8-r>", 0, -1},
    {"meta at the very start is not searched", "<meta charset=utf-8>", 1, -1},
    {"plain text", "hello", 0, -1},
    {"empty", "", 0, -1},
  };
  for (const auto &c : cases) {
    int codePage = -1;
    // detectCodePage reads the NUL-terminated bytes, reports whether it found a code page, and
    // sets codePage only then, so -1 stands for not found. The XML declaration needs "?>" on its
    // own line, with no '>' before it. A declared "UTF-16" gives 1201, and only lower-case "<?xml"
    // counts.
    const bool found = FileStoreW::detectCodePage(c.bytes.c_str(), codePage, c.hint);
    EXPECT_EQ(found ? codePage : -1, c.codePage) << c.name;
  }
}

TEST_F(LoadTable, DetectFileCodePageReadsTheStartOnly)
{
  // Only the start of the file is read: a meta after 1106 bytes is not found. A missing, empty or
  // null path gives -1.
  EXPECT_EQ(FileStoreW::detectFileCodePage(write("a", "<!DOCTYPE html><meta charset=utf-8>").c_str(), 0), 65001);
  EXPECT_EQ(FileStoreW::detectFileCodePage(write("b", "<html>" + std::string(1100, ' ') + "<meta charset=utf-8>").c_str(), 0), -1);
  EXPECT_EQ(FileStoreW::detectFileCodePage(path("missing").c_str(), 0), -1);
  EXPECT_EQ(FileStoreW::detectFileCodePage(u"", 0), -1);
  EXPECT_EQ(FileStoreW::detectFileCodePage(nullptr, 0), -1);
}

StrStoreExW *piece(const char16_t *text)
{
  // The caller passes the new string to addText; it is not freed here.
  auto *s = new StrStoreExW();
  s->setString(text);
  return s;
}

TEST(FileStoreAddText, Flags)
{
  struct Step { const char16_t *text; unsigned flags; };
  struct Case { const char *name; std::vector<Step> steps; std::u16string lines; };
  // Flag 0x04 leaves the last line open for the next text. 0x10 puts one blank between the two
  // texts unless there is one already. 0x02 decodes the basic entities in a single pass, so
  // "&amp;lt;" becomes "&lt;"; adding 0x08 also decodes "&euro;".
  const Case cases[] = {
    {"pieces at LF, CR dropped", {{u"a\r\nb\nc\r", 0}}, u"a|b|c"},
    {"empty text is one empty line", {{u"", 0}}, u""},
    {"open line continues", {{u"ab", 0x04}, {u"cd\n", 0}}, u"abcd"},
    {"blank between with 0x10", {{u"ab", 0x04}, {u"cd\n", 0x10}}, u"ab cd"},
    {"no second blank", {{u"ab ", 0x04}, {u"cd", 0x10}}, u"ab cd"},
    {"0x20 starts a new line", {{u"ab", 0x01}, {u"cd", 0x20}}, u"ab|cd"},
    {"basic entities in one pass", {{u"&amp;lt; &lt;&gt;", 0x02}}, u"&lt; <>"},
    {"all references with 0x08", {{u"&euro;&amp;lt;", 0x08 | 0x02}}, u"\x20AC&lt;"},
    {"null text", {{nullptr, 0}}, u""},
  };
  for (const auto &c : cases) {
    FileStoreW f;
    for (const auto &s : c.steps) f.addText(s.text ? piece(s.text) : nullptr, s.flags);
    EXPECT_EQ(joined(f), c.lines) << c.name;
  }
  FileStoreW empty;
  empty.addText(piece(u""), 0);
  // An empty piece still adds exactly one, empty line.
  EXPECT_EQ(empty.lineCount(), 1);
}

TEST(FileStoreContent, Tests)
{
  struct Case { const char *name; const char16_t *text; bool html, css, js; };
  // The HTML test finds a doctype or "<HTML" on a later line regardless of case. The script test
  // accepts "Function" after a "//" line. A '<' first rules out CSS, while '{' first counts as
  // CSS.
  const Case cases[] = {
    {"doctype", u"  <!DOCTYPE html>\n<p>", true, false, false},
    {"html later", u"x\n<HTML lang=en>", true, false, false},
    {"style sheet", u"body {\n color: red }", false, true, false},
    {"comment first", u"/* c */", false, true, false},
    {"at-rule", u"@media print", false, true, false},
    {"unknown at-rule", u"@foo\nx{", false, true, false},
    {"script", u"// x\n  Function f() {", false, false, true},
    {"brace before function", u"{\nfunction f()", false, true, false},
    {"markup ends the css test", u"<p>{</p>", false, false, false},
    {"plain", u"hello", false, false, false},
  };
  for (const auto &c : cases) {
    FileStoreW f;
    f.addText(piece(c.text), 0);
    EXPECT_EQ(f.looksLikeHtml(), c.html) << c.name;
    EXPECT_EQ(f.looksLikeCss(), c.css) << c.name;
    EXPECT_EQ(f.looksLikeJavaScript(), c.js) << c.name;
  }
  // The content type matches regardless of case and ignores its parameters. Null gives 7, the same
  // as "text/css".
  EXPECT_EQ(FileStoreW::modeFromContentType(u"TEXT/HTML; charset=utf-8"), 1);
  EXPECT_EQ(FileStoreW::modeFromContentType(u"text/css"), 7);
  EXPECT_EQ(FileStoreW::modeFromContentType(nullptr), 7);
}

} // namespace
