// The processing tools through the C interface: output, output and error flags, counts, and the
// file mode's atomic rewrite.
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

struct ToolRun {
  // answer holds the job's return value only when it is not positive. Otherwise it stays 0.
  int32_t answer = 0;
  // -1 stays when no result handle came back. The engine also reports -1 itself in the failed
  // template and file-mode runs.
  int32_t outputLines = -1;
  std::vector<std::u16string> output;
  bool notApplicable = false, unchanged = false, failed = false;
  int32_t count = 0;
};

class EngineTools : public EngineTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first so that e is ready before newConfiguration. Each test gets its own
    // configuration, freed in TearDown.
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  // With no path, the lines are fed to the job as supplied text under the name /pages/about.html;
  // the template test expects "about.html" for {{filename}}. With a path, the job reads and
  // rewrites that file.
  ToolRun run(int32_t tool, const std::vector<std::u16string>& lines, const std::u16string& fileModePath = u"") {
    const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
    EXPECT_EQ(e.VLMSetInteger(job, api::kJobKind, tool), 0);
    if (fileModePath.empty()) {
      for (const auto& line : lines) e.VLMSetStringW(job, api::kJobTextLine, line.c_str());
      e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
      e.VLMSetStringW(job, api::kJobTextName, u"/pages/about.html");
    } else {
      e.VLMSetStringW(job, api::kJobTextName, fileModePath.c_str());
      e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagFileMode, 1);
    }
    ToolRun r;
    const int32_t result = e.VLMRunJob(0, config, job, 0);
    // The job handle is freed right after the run. The outcome is read from the separate result
    // handle.
    e.VLMFreeHandle(job, 0);
    if (result <= 0) {
      r.answer = result;
      return r;
    }
    r.outputLines = e.VLMGetIntegerEZ(result, api::kResultOutputLines);
    for (int32_t i = 0; i < r.outputLines; ++i) r.output.push_back(e.VLMGetString2W(result, api::kTextOutputLine, i));
    // The output-flag bits 1 and 16 map to notApplicable and unchanged, and error-flag bit 2 maps
    // to failed, as every test here reads them.
    r.notApplicable = e.VLMGetFlag(result, api::kResultFlagsOutput, 1) != 0;
    r.unchanged = e.VLMGetFlag(result, api::kResultFlagsOutput, 16) != 0;
    r.failed = e.VLMGetFlag(result, api::kResultFlagsError, 2) != 0;
    // The count is read at index 0 of kResultToolCount; it is 1 and 2 in the quoting cases.
    r.count = e.VLMGetInteger2EZ(result, api::kResultToolCount, 0);
    EXPECT_EQ(e.VLMFreeHandle(result, 0), 0);
    return r;
  }

  // Binary mode writes the bytes as given, which the line-break cases need so CR and NUL bytes
  // stay untouched.
  std::string writeFile(const std::string& name, const std::string& bytes) {
    const std::string path = tempFolder() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  // Returns the whole file as raw bytes for exact comparison.
  static std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  int32_t config = -1;
};

struct ToolCase {
  const char* name;
  int32_t tool;
  std::vector<std::u16string> input;
  // An empty list also means the unchanged flag must be set and the output must equal the input.
  std::vector<std::u16string> output;  // empty: unchanged
  int32_t count;
};

const ToolCase kToolCases[] = {
    {"LowercaseKeepsUrlsTextScriptsComments", 1,
     {u"<P ALIGN=\"Center\" ID=\"Top\" CLASS=\"Big\"><A HREF=\"HTTP://Example.COM/A.HTML\">Text A</A></P>",
      u"<!-- <B>Comment</B> --><SCRIPT>if (a<B) X();</SCRIPT><?PHP ECHO '<B>'; ?>",
      u"<INPUT TYPE=\"TEXT\" VALUE=\"Left\"><FORM METHOD=POST ACTION=\"/Send\">"},
     {u"<p align=\"center\" id=\"Top\" class=\"Big\"><a href=\"HTTP://Example.COM/A.HTML\">Text A</a></p>",
      u"<!-- <B>Comment</B> --><script>if (a<B) X();</script><?PHP ECHO '<B>'; ?>",
      u"<input type=\"text\" value=\"Left\"><form method=post action=\"/Send\">"},
     0},
    {"UppercaseChangesKeywordValuesOnly", 2,
     {u"<td valign=top title=\"top\"><button type=submit>Go</button>"},
     {u"<TD VALIGN=TOP TITLE=\"top\"><BUTTON TYPE=SUBMIT>Go</BUTTON>"},
     0},
    {"LowercasePageIsUnchanged", 1, {u"<!DOCTYPE html>", u"<p class=\"X\">Hello <b>World</b></p>"}, {}, 0},
    {"QuoteOneValue", 11, {u"<td width=50>x</td>"}, {u"<td width=\"50\">x</td>"}, 1},
    {"QuoteTwoValuesOneHoldingADoubleQuote", 11,
     {u"<img src=a.png alt=say\"hi\" title=\"kept\">"},
     {u"<img src=\"a.png\" alt='say\"hi\"' title=\"kept\">"},
     2},
    {"QuoteNothingToQuote", 11, {u"<a href=\"x\">y</a>"}, {}, 0},
    {"ExtractKeepsLines", 3,
     {u"<p>Fish &amp; chips&nbsp;&#233;</p><!-- a", u"b --><script>x()</script>", u"<b>end</b> &bogus;"},
     {u"Fish & chips\u00A0\u00E9", u"", u"end &bogus;"},
     0},
};

TEST_F(EngineTools, TextToolsChangeOnlyTheirSpans) {
  for (const ToolCase& c : kToolCases) {
    SCOPED_TRACE(c.name);
    const ToolRun r = run(c.tool, c.input);
    // ASSERT stops the loop on a job that gave no result, because the later checks would then
    // compare defaults.
    ASSERT_EQ(r.answer, 0);
    EXPECT_FALSE(r.failed);
    EXPECT_FALSE(r.notApplicable);
    EXPECT_EQ(r.unchanged, c.output.empty());
    EXPECT_EQ(r.output, c.output.empty() ? c.input : c.output);
    EXPECT_EQ(r.count, c.count);
  }
}

TEST_F(EngineTools, TemplateFillsMarkersAndFailsWithoutTemplate) {
  // An empty template path makes the template tool fail without producing output lines.
  ASSERT_EQ(e.VLMSetStringW(config, api::kTextTemplatePath, u""), 0);
  ToolRun r = run(4, {u"<title>T</title><body>B</body>"});
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.outputLines, -1);

  const std::string missing = tempFolder() + "/no-such-template.htm";
  // A path to a file that does not exist also fails. The std::string is widened byte by byte,
  // which works only for ASCII paths.
  e.VLMSetStringW(config, api::kTextTemplatePath, std::u16string(missing.begin(), missing.end()).c_str());
  EXPECT_TRUE(run(4, {u"x"}).failed);

  const std::string path = writeFile("template.htm", "<h1>{{title}}</h1>\n{{content}}|{{filename}}|{{date}}{{other}}\n");
  e.VLMSetStringW(config, api::kTextTemplatePath, std::u16string(path.begin(), path.end()).c_str());
  // With the quoted picture 'D', {{date}} expands to "D", so the expected output does not depend
  // on the day.
  e.VLMSetStringW(config, api::kTextDatePicture, u"'D'");
  r = run(4, {u"<html><title>Home</title><body class=a>", u"Hi {{title}}", u"</body></html>"});
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.output, (std::vector<std::u16string>{u"<h1>Home</h1>", u"", u"Hi {{title}}", u"|about.html|D{{other}}", u""}));
  // Without a body the whole page is the content.
  EXPECT_EQ(run(4, {u"plain"}).output[1], u"plain|about.html|D{{other}}");
}

TEST_F(EngineTools, ConvertRewritesTheFileAtomically) {
  struct Case {
    const char* name;
    std::u16string style;
    std::string before, after;
  } cases[] = {
      {"CrLfToUnix", u"unix", "a\r\nb\r\n", "a\nb\n"},
      {"LfToDos", u"dos", "a\nb", "a\r\nb"},
      {"MixedToMac", u"mac", "a\r\nb\nc\rd", "a\rb\rc\rd"},
      {"AlreadyUnix", u"unix", "a\nb\n", "a\nb\n"},
      {"Utf16LeToDos", u"dos", std::string("\xFF\xFE" "a\0\n\0b\0", 8), std::string("\xFF\xFE" "a\0\r\0\n\0b\0", 10)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = writeFile(std::string(c.name) + ".txt", c.before);
    // The file is set to 0640 first, so the later check proves the rewrite keeps the permission
    // bits.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    e.VLMSetStringW(config, api::kTextLineBreakStyle, c.style.c_str());
    const ToolRun r = run(5, {}, std::u16string(path.begin(), path.end()));
    EXPECT_FALSE(r.failed);
    // File mode returns no output lines, only flags; the result goes into the file.
    EXPECT_TRUE(r.notApplicable);
    EXPECT_EQ(r.outputLines, -1);
    // In AlreadyUnix before equals after, so the unchanged flag must be set and the file
    // untouched.
    EXPECT_EQ(r.unchanged, c.before == c.after);
    EXPECT_EQ(readFile(path), c.after);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0640u);
    // A changed file is a new file renamed into place; an unchanged one is not written.
    EXPECT_EQ(after.st_ino != before.st_ino, c.before != c.after);
  }
  // A path that does not exist sets the error flag rather than returning no result.
  EXPECT_TRUE(run(5, {}, u"/no/such/file.txt").failed);
}

TEST_F(EngineTools, TidyReportsTheSameAfterLowercase) {
  const std::vector<std::u16string> page = fixtureLines("unknown_element.html");
  std::vector<std::u16string> upper;
  // Tool 2 uppercases the fixture, and tool 1 then lowercases that output, giving two rewrites to
  // compare.
  const ToolRun up = run(2, page);
  ASSERT_EQ(up.answer, 0);
  const ToolRun down = run(1, up.output);
  auto listing = [&](const std::vector<std::u16string>& lines) {
    const int32_t result = validateLines(config, lines, api::kJobKindValidate);
    std::string text = listMessages(messagesOf(result));
    e.VLMFreeHandle(result, 0);
    // Listings are compared after lowercasing, so differences only in letter case do not count.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
  };
  EXPECT_EQ(listing(page), listing(up.output));
  EXPECT_EQ(listing(page), listing(down.output));
}

// The service as the editor would answer it: words are runs of letters; "teh" is unknown.
std::u16string serviceText;
size_t serviceAt = 0;
std::u16string serviceWord;
int32_t serviceSkipped = 0;
// Type 72 stores a new text and restarts at 0. Type 32 returns a pointer to the next word, or 0 at
// the end. That pointer points into serviceWord, so it stays valid only until the next 32 call.
// Type 1 returns nonzero for every word except "teh", and type 128 returns the count skipped
// before the last word.
intptr_t testService(const char16_t* text, int32_t type) {
  switch (type) {
    case 72:
      serviceText = text;
      serviceAt = 0;
      return 1;
    case 32: {
      serviceSkipped = 0;
      // Each unit is masked to its low seven bits before isalpha. For example, é (0xE9) becomes
      // 0x69, 'i', and counts as a letter.
      while (serviceAt < serviceText.size() && !std::isalpha(serviceText[serviceAt] & 0x7F)) {
        if (serviceText[serviceAt] != u' ') ++serviceSkipped;
        ++serviceAt;
      }
      if (serviceAt >= serviceText.size()) return 0;
      const size_t start = serviceAt;
      while (serviceAt < serviceText.size() && std::isalpha(serviceText[serviceAt] & 0x7F)) ++serviceAt;
      serviceWord = serviceText.substr(start, serviceAt - start);
      return reinterpret_cast<intptr_t>(serviceWord.c_str());
    }
    case 1: return std::u16string(text) != u"teh";
    case 4: return 0;
    case 128: return serviceSkipped;
    default: return 0;
  }
}

TEST_F(EngineTools, SpellingThroughTheServiceWhenSwitchedOn) {
  // "teh" appears in a title value, in text, in a comment and in bold text. Only the two in text
  // are expected as messages.
  const std::vector<std::u16string> page{u"<p title=\"teh\">The teh</p>", u"<!-- teh --><b>x, teh</b>"};
  auto spelling = [&] {
    const int32_t result = validateLines(config, page, api::kJobKindValidate);
    std::vector<ReportedMessage> found;
    for (const ReportedMessage& m : messagesOf(result))
      if (m.text.starts_with(u"Possible misspelling")) found.push_back(m);
    e.VLMFreeHandle(result, 0);
    return found;
  };
  // The service is set on the engine, not on the configuration, so the flag alone decides the
  // first call below.
  e.VLMSetPointer(api::kSpellService, reinterpret_cast<intptr_t>(&testService));
  EXPECT_TRUE(spelling().empty()) << "off by default";
  e.VLMSetFlag(config, api::kFlagSpellChecking, 1, 1);
  const std::vector<ReportedMessage> found = spelling();
  ASSERT_EQ(found.size(), 2u) << listMessages(found);
  EXPECT_EQ(found[0].text, u"Possible misspelling: \"teh\"");
  EXPECT_EQ(found[0].type, 3);
  EXPECT_EQ(std::make_pair(found[0].line, found[0].character), std::make_pair(1, 20));
  EXPECT_EQ(std::make_pair(found[1].line, found[1].character), std::make_pair(2, 19));
  // Clearing the service while the flag stays on must also give no spelling messages.
  e.VLMSetPointer(api::kSpellService, 0);
  EXPECT_TRUE(spelling().empty()) << "nothing without a service";
}

}  // namespace
