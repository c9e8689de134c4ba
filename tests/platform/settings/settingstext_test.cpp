// The settings line format and the in-memory ini file: quoting, round trips, damage, updates.
#include "platform/base/settings/meminifile.h"
#include "platform/base/settings/settingstext.h"
#include "platform/base/settings/storefile.h"
#include "platform/base/settings/utf8text.h"
#include "support/tempsettings.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using vlm::MemIniFile;
using vlmtest::TempSettingsFolders;

namespace {

// why labels each case, and failure messages print it.
struct Tricky {
  const char* why;
  std::u16string text;
};

// Each text is used as a section name, an entry name and a value, so the format must carry all of
// them without change, even UTF-16 that is not well formed, such as lone or misordered surrogates.
const Tricky kTricky[] = {
  {"plain", u"plain"},
  {"empty", u""},
  {"line break that would start a section", u"x\n[Injected]\nevil=1"},
  {"carriage return", u"a\rb"},
  {"equals sign", u"a=b=c"},
  {"leading bracket", u"[HCU_x]"},
  {"leading and trailing blanks", u"  padded  "},
  {"leading tab", u"\tx"},
  {"quotes", u"\"quoted\" and \"more"},
  {"backslashes", u"**:\\Templates\\a.htm"},
  {"escape look-alike", u"\\n is not a line break"},
  {"comment look-alike", u";not a comment"},
  {"NUL and control units", std::u16string(u"a\0b\x01", 4)},
  {"non-ASCII and a surrogate pair", u"\u00e9\u4e2d\U0001F600"},
  {"file name byte that is not UTF-8 (lone low surrogate)", std::u16string(u"/home/a") + char16_t(0xDCFF) + u".html"},
  {"lone high surrogate at the end", std::u16string(u"x") + char16_t(0xD83D)},
  {"surrogates in the wrong order", std::u16string(1, char16_t(0xDE00)) + char16_t(0xD83D)},
};

} // namespace

TEST(SettingsText, EveryNameSectionAndValueRoundTrips)
{
  for (const auto& t : kTricky) {
    // The "after" entry checks that the tricky entry neither swallows nor changes the line that
    // follows it.
    std::vector<vlm::SettingsSection> sections{{t.text, {{t.text, t.text}, {u"after", u"intact"}}}};
    const vlm::ParsedSettings back = vlm::parseSettingsText(vlm::formatSettingsText(sections, u""));
    ASSERT_EQ(back.sections.size(), 1u) << t.why;
    // A text that round-trips must not be reported as damage either.
    EXPECT_TRUE(back.damage.empty()) << t.why;
    EXPECT_EQ(back.sections[0].name, t.text) << t.why;
    ASSERT_EQ(back.sections[0].entries.size(), 2u) << t.why;
    EXPECT_EQ(back.sections[0].entries[0].name, t.text) << t.why;
    EXPECT_EQ(back.sections[0].entries[0].value, t.text) << t.why;
    EXPECT_EQ(back.sections[0].entries[1].value, u"intact") << t.why;
  }
}

TEST(SettingsText, OrdinaryValuesAreWrittenAsTheyStand)
{
  std::vector<vlm::SettingsSection> s{{u"HCU_Software\\Corvanel", {{u"Path", u"**:\\a b\\c.htm"}}}};
  // Backslashes and blanks need no quoting, so the value is written raw; each line ends in "\n"
  // with no blank line after the last.
  EXPECT_EQ(vlm::formatSettingsText(s, u""), "[HCU_Software\\Corvanel]\nPath=**:\\a b\\c.htm\n");
}

TEST(SettingsText, DamagedLinesAreSkippedAndReported)
{
  // The text holds an entry before any section, a line with no "=", an unclosed quote, and a "[B"
  // header whose bracket is missing and that ends in CRLF.
  const auto parsed = vlm::parseSettingsText("orphan=1\n[A]\nno equals sign\nx=\"unclosed\n[B\r\ny=2\r\n");
  ASSERT_EQ(parsed.sections.size(), 1u);
  EXPECT_EQ(parsed.sections[0].name, u"A");
  // The unclosed quoted value keeps what was read; "y" still lands in A because "[B" is no header.
  ASSERT_EQ(parsed.sections[0].entries.size(), 2u);
  EXPECT_EQ(parsed.sections[0].entries[0].value, u"unclosed");
  // y=2 ends in \r\n and still parses as "y", so CRLF endings are accepted.
  EXPECT_EQ(parsed.sections[0].entries[1].name, u"y");
  // Four damaged lines: orphan=1, the line with no equals sign, the unclosed quote and "[B".
  EXPECT_EQ(parsed.damage.size(), 4u);
}

TEST(MemIniFile, NamesIgnoreCaseAndKeepTheirSpelling)
{
  TempSettingsFolders dirs;
  const std::u16string file = vlm::fromUtf8(dirs.root + "/a.ini");
  {
    MemIniFile ini(file);
    ini.WriteString(u"HCU_Editor", u"FontName", u"Mono");
    // The section and key match without regard to case: the value becomes Sans but keeps the first
    // spelling, as the file text shows.
    ini.WriteString(u"hcu_editor", u"FONTNAME", u"Sans");
    ini.WriteInteger(u"HCU_Editor", u"Size", -12);
    ini.WriteBool(u"HCU_Editor", u"Wrap", true);
    ini.WriteString(u"Other", u"k", u"v");
    ini.UpdateFile();
  }
  EXPECT_EQ(TempSettingsFolders::readFile(dirs.root + "/a.ini"),
            "[HCU_Editor]\nFontName=Sans\nSize=-12\nWrap=1\n\n[Other]\nk=v\n");
  struct stat st {};
  ASSERT_EQ(::stat((dirs.root + "/a.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  MemIniFile ini(file);
  EXPECT_EQ(ini.ReadString(u"HCU_EDITOR", u"fontname", u"-"), u"Sans");
  EXPECT_EQ(ini.ReadInteger(u"HCU_Editor", u"Size", 0), -12);
  EXPECT_TRUE(ini.ReadBool(u"HCU_Editor", u"Wrap", false));
  EXPECT_EQ(ini.ReadSection(u"hcu_editor"), (std::vector<std::u16string>{u"FontName", u"Size", u"Wrap"}));
  EXPECT_TRUE(ini.RenameKey(u"HCU_Editor", u"size", u"FontSize"));
  EXPECT_TRUE(ini.DeleteKey(u"HCU_Editor", u"WRAP"));
  // DeleteKey returns false once the key is gone.
  EXPECT_FALSE(ini.DeleteKey(u"HCU_Editor", u"Wrap"));
  EXPECT_EQ(ini.ReadSection(u"HCU_Editor"), (std::vector<std::u16string>{u"FontName", u"FontSize"}));
  // EraseSection matches the section name without regard to case.
  ini.EraseSection(u"OTHER");
  EXPECT_FALSE(ini.SectionExists(u"Other"));
  EXPECT_TRUE(ini.ReadSection(u"Other").empty());
}

TEST(MemIniFile, IntegersReadOnlyWhenTheWholeTextIsANumber)
{
  struct Case { std::u16string text; int expected; };
  // Surrounding blanks are allowed, and 0x or $ marks hex. 0xFFFFFFFF reads as -1 in 32 bits,
  // while 99999999999 is too large and is refused, as is any text with letters after the digits.
  const Case cases[] = {{u"12", 12}, {u" -7 ", -7}, {u"0x1F", 31}, {u"$ff", 255}, {u"0xFFFFFFFF", -1},
                        {u"abc", 99}, {u"12abc", 99}, {u"", 99}, {u"99999999999", 99}};
  for (const auto& c : cases) {
    int v = 99;
    // v is set back to 99 on failure, so the test does not depend on what parseIniInteger leaves
    // in v when it refuses.
    if (!vlm::parseIniInteger(c.text, v)) v = 99;
    EXPECT_EQ(v, c.expected) << vlm::toUtf8(c.text);
  }
}

TEST(MemIniFile, MissingFileIsEmptyAndUnreadableFileRaises)
{
  TempSettingsFolders dirs;
  // A missing file loads as empty instead of raising.
  MemIniFile missing(vlm::fromUtf8(dirs.root + "/none.ini"));
  EXPECT_TRUE(missing.ReadSections().empty());
  // A folder path raises at construction.
  EXPECT_THROW(MemIniFile(vlm::fromUtf8(dirs.root)), vlm::IniFileError); // a folder
  const std::string fifo = dirs.root + "/fifo.ini";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(MemIniFile(vlm::fromUtf8(fifo)), vlm::IniFileError); // refused, not waited on
  const std::string big = dirs.root + "/big.ini";
  TempSettingsFolders::writeFile(big, "[S]\na=1\n");
  std::filesystem::resize_file(big, vlm::kStoreFileSizeLimit + 1);
  EXPECT_THROW(MemIniFile(vlm::fromUtf8(big)), vlm::IniFileError);
  EXPECT_EQ(std::filesystem::file_size(big), static_cast<uintmax_t>(vlm::kStoreFileSizeLimit + 1)); // kept
  // A missing folder is not checked at construction: the error comes only when UpdateFile tries to
  // write.
  MemIniFile inMissingFolder(vlm::fromUtf8(dirs.root + "/no/such/folder/x.ini"));
  inMissingFolder.WriteInteger(u"S", u"n", 1);
  EXPECT_THROW(inMissingFolder.UpdateFile(), vlm::IniFileError);
}

TEST(MemIniFile, DamagedFileKeepsItsReadablePartsAndIsSavedAsideBeforeRewrite)
{
  TempSettingsFolders dirs;
  const std::string path = dirs.root + "/d.ini";
  // The bytes \xff\xfe are not valid UTF-8, and the line has no "=".
  const std::string damaged = "[S]\na=1\n\xff\xfe garbage without equals\nb=2\n";
  TempSettingsFolders::writeFile(path, damaged);
  MemIniFile ini(vlm::fromUtf8(path));
  EXPECT_FALSE(ini.damage().empty());
  EXPECT_EQ(ini.ReadInteger(u"S", u"a", 0), 1);
  EXPECT_EQ(ini.ReadInteger(u"S", u"b", 0), 2);
  ini.WriteInteger(u"S", u"c", 3);
  // Before the rewrite the original bytes go to d.ini.bad, and the new file drops the damaged
  // line.
  ini.UpdateFile();
  EXPECT_EQ(TempSettingsFolders::readFile(path + ".bad"), damaged);
  EXPECT_EQ(TempSettingsFolders::readFile(path), "[S]\na=1\nb=2\nc=3\n");
}

// Several processes rewriting one ini file at once: every reader sees one complete state.
TEST(MemIniFile, ConcurrentUpdatesNeverTearTheFile)
{
  TempSettingsFolders dirs;
  const std::string path = dirs.root + "/shared.ini";
  const std::u16string file = vlm::fromUtf8(path);
  constexpr int kWriters = 4;
  constexpr int kRounds = 40;
  constexpr int kValues = 200;
  pid_t children[kWriters];
  for (int w = 0; w < kWriters; ++w) {
    children[w] = ::fork();
    ASSERT_GE(children[w], 0);
    if (children[w] == 0) {
      for (int round = 0; round < kRounds; ++round) {
        MemIniFile ini(file);
        // The stamp differs for each writer and round, for example writer 2 in round 7 gives 2007,
        // so a file mixing stamps across its 200 values would show a torn or interleaved write.
        const int stamp = w * 1000 + round;
        for (int i = 0; i < kValues; ++i)
          ini.WriteInteger(u"S", u"v" + vlm::fromUtf8(std::to_string(i)), stamp);
        try {
          ini.UpdateFile();
        } catch (...) {
          ::_exit(1);
        }
      }
      ::_exit(0);
    }
  }
  // Probe the file for as long as any writer runs; every version seen must be whole.
  int running = kWriters;
  bool exitedCleanly[kWriters] = {};
  while (running > 0) {
    const std::string bytes = TempSettingsFolders::readFile(path);
    // An empty read is skipped, since the file may not exist before the first writer's first
    // update.
    if (!bytes.empty()) {
      const auto parsed = vlm::parseSettingsText(bytes);
      ASSERT_TRUE(parsed.damage.empty());
      ASSERT_EQ(parsed.sections.size(), 1u);
      ASSERT_EQ(parsed.sections[0].entries.size(), static_cast<size_t>(kValues));
      // Every value must carry the first entry's stamp, so the whole file comes from one update.
      for (const auto& e : parsed.sections[0].entries) ASSERT_EQ(e.value, parsed.sections[0].entries[0].value);
    }
    for (int w = 0; w < kWriters; ++w) {
      int status = 0;
      // WNOHANG keeps the probe loop running; children[w] is set to 0 so each child is reaped only
      // once.
      if (children[w] > 0 && ::waitpid(children[w], &status, WNOHANG) == children[w]) {
        exitedCleanly[w] = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        children[w] = 0;
        --running;
      }
    }
  }
  for (bool clean : exitedCleanly) EXPECT_TRUE(clean);
  MemIniFile last(file);
  // After all writers end, the file still holds exactly 200 values.
  EXPECT_EQ(last.ReadSection(u"S").size(), static_cast<size_t>(kValues));
}
