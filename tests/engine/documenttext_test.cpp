// A document handed over whole in its UTF-8 bytes (VLMSetTextUtf8) is checked exactly as the
// same document handed over line by line in UTF-16: the same messages, lines and characters.
#include <QString>
#include <string>
#include <vector>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

// Zero or fewer times yields the empty string.
std::string repeat(std::string_view piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

// The lines the editor held for these bytes: split at CR LF, LF and CR, each read as UTF-8
// (an invalid byte as U+FFFD); no lines for an empty text.
std::vector<std::u16string> linesOf(const std::string& bytes) {
  std::vector<std::u16string> lines;
  if (bytes.empty()) return lines;
  size_t start = 0;
  // The loop runs one past the end so the last line is emitted even without a break. For example,
  // "a\r\nb" gives "a" at index 1, skips the LF, and gives "b" at index 4. "x\n" gives "x" and
  // then an empty last line.
  for (size_t i = 0; i <= bytes.size(); ++i) {
    if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n') continue;
    lines.push_back(QString::fromUtf8(bytes.data() + start, static_cast<qsizetype>(i - start)).toStdU16String());
    // CR LF counts as a single break; a lone CR or a lone LF each end a line on their own.
    if (i + 1 < bytes.size() && bytes[i] == '\r' && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return lines;
}

}  // namespace

namespace enginetest {
// EXPECT_EQ on vectors of messages needs this operator. All six fields must match, so a shift of
// even one UTF-16 column fails the comparison.
bool operator==(const ReportedMessage& a, const ReportedMessage& b) {
  return a.type == b.type && a.line == b.line && a.character == b.character && a.length == b.length &&
         a.checker == b.checker && a.text == b.text;
}
}  // namespace enginetest

namespace {

// Each test gets a fresh default configuration, freed again in TearDown.
class DocumentText : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  // A job with the text handed over whole; the result handle (or the negative answer).
  int32_t validateText(const std::string& bytes, int32_t kind = api::kJobKindValidate) {
    // The job kind, the whole text, and the lines-supplied flag are set before the run. The job is
    // freed right away; only the result handle, or the negative error, is returned.
    const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
    EXPECT_EQ(e.VLMSetInteger(job, api::kJobKind, kind), 0);
    EXPECT_EQ(e.VLMSetTextUtf8(job, api::kJobTextDocument, bytes.data(), static_cast<intptr_t>(bytes.size())), 0);
    // This sets the same flag as validateLines, so the two paths differ only in how the text
    // arrives.
    EXPECT_EQ(e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1), 0);
    const int32_t result = e.VLMRunJob(0, config, job, 0);
    EXPECT_EQ(e.VLMFreeHandle(job, 0), 0);
    return result;
  }

  struct Run {
    std::vector<ReportedMessage> messages;
    int32_t inputLines = -1;
  };
  // Reads the messages and the input line count, then frees the result. A non-positive result
  // records a failure and returns no messages with inputLines left at -1.
  Run take(int32_t result) {
    Run run;
    EXPECT_GT(result, 0);
    if (result <= 0) return run;
    run.messages = messagesOf(result);
    run.inputLines = e.VLMGetIntegerEZ(result, api::kResultInputLines);
    e.VLMFreeHandle(result, 0);
    return run;
  }

  int32_t config = -1;
};

const std::string kPage = "<!DOCTYPE html>\n<html lang=\"en\"><head><title>t</title></head><body>\n";

TEST_F(DocumentText, GivesTheMessagesOfTheSameLinesHandedOverOneByOne) {
  const struct Case {
    const char* name;
    std::string bytes;
    int32_t kind = api::kJobKindValidate;
  } cases[] = {
      {"CR LF line breaks, as the editor holds every text",
       "<!DOCTYPE html>\r\n<html><head><title>t</title></head><body>\r\n<p><blink2>x</blink2>\r\n<b><i>y</b></i>\r\n</body></html>\r\n"},
      {"LF, lone CR and CR LF mixed", kPage + "<p>a\r<blink2>x</blink2>\r\n<img src=\"a.png\">\n</body></html>"},
      {"characters past the BMP and accents before faults on the same line",
       kPage + "<p>caf\xC3\xA9 \xF0\x9F\x98\x80\xF0\x9F\x98\x80 <blink2>x</blink2> \xE2\x80\x93 <img src=a.png></p>\n</body></html>"},
      {"a byte-order mark, tabs and control characters that take no column in libtidy",
       "\xEF\xBB\xBF" + kPage + "<p>\t\f\x01<blink2>x</blink2></p>\n</body></html>"},
      {"a line longer than the column map's stride, faults along it",
       kPage + "<p>" + repeat("\xC3\xA9<img src=a.png> \xF0\x9F\x98\x80", 400) + "</p>\n</body></html>"},
      {"style sheets and scripts in elements and attributes",
       kPage + "<style>\np { colr: red; }\n</style>\n<p style=\"widht: 1px\" onclick=\"if (\">x</p>\n"
               "<script>\nlet = ;\n</script>\n</body></html>"},
      {"bytes that are not UTF-8, read as U+FFFD", kPage + "<p>a\xFF\xC3<blink2>x</blink2>\xFE<img src=a.png></p>\n</body></html>"},
      {"a text ending with a line break: an empty last line", kPage + "<p>x</p>\n</body></html>\n\n"},
      {"a lone line without a break", "<p><blink2>x</blink2>"},
      {"a style sheet job", "p { colr: red; }\r\n\r\ndiv { margin: 0 0 0 0 0; }", api::kJobKindCss},
      {"a script job", "let a = 1;\r\nlet = ;\r\n", api::kJobKindScript},
      {"nesting too deep, after accented text on the line",
       kPage + "<p>\xC3\xA9\xF0\x9F\x98\x80</p>" + repeat("<div>", 10001) + "\n</body></html>"},
  };
  // Each case runs twice, once as whole UTF-8 bytes and once as UTF-16 lines split by linesOf; the
  // two sets of messages must agree field by field.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run whole = take(validateText(c.bytes, c.kind));
    const Run byLine = take(validateLines(config, linesOf(c.bytes), c.kind));
    // Without faults, two empty lists would compare equal and prove nothing about positions.
    ASSERT_FALSE(byLine.messages.empty()) << "each case has faults";
    EXPECT_EQ(whole.messages, byLine.messages) << "whole text:" << listMessages(whole.messages)
                                               << "\nline by line:" << listMessages(byLine.messages);
    EXPECT_EQ(whole.inputLines, byLine.inputLines);
  }
}

// Where the bytes themselves matter: the positions are those of the UTF-16 text the editor shows.
TEST_F(DocumentText, ReportsLinesAndUtf16CharactersOfTheBytes) {
  // Line and character are the expected 1-based position of the message, counted in UTF-16 units
  // of that line.
  const struct Case {
    const char* name;
    std::string bytes;
    std::u16string fragment;  // of the message looked for
    int32_t line, character;
  } cases[] = {
      {"after CR LF breaks", "<!DOCTYPE html>\r\n<title>t</title>\r\n\r\n<p>\xF0\x9F\x98\x80<blink2>x</blink2></p>",
       u"<blink2> is not recognized", 4, 6},
      {"after a lone CR", "<!DOCTYPE html>\r<title>t</title>\r<p>\xC3\xA9<blink2>x</blink2></p>", u"<blink2> is not recognized",
       3, 5},
      {"a style sheet past characters outside the BMP",
       "<!DOCTYPE html>\n<title>t</title><style>/*\xF0\x9F\x98\x80*/ p { colr: red }</style>",
       u"Unknown property \"colr\"", 2, 35},
      {"nesting too deep: at the '<' that passes the limit, after two UTF-16 units of one character",
       "<!DOCTYPE html><title>t</title>\n\xF0\x9F\x98\x80" + repeat("<div>", 10001), u"Nesting too deep", 2,
       3 + 10000 * 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Run run = take(validateText(c.bytes));
    const ReportedMessage* found = nullptr;
    // When several messages match the fragment, the last one is checked.
    for (const ReportedMessage& m : run.messages)
      if (m.text.find(c.fragment) != std::u16string::npos) found = &m;
    ASSERT_NE(found, nullptr) << listMessages(run.messages);
    EXPECT_EQ(found->line, c.line);
    EXPECT_EQ(found->character, c.character);
  }
}

TEST_F(DocumentText, ReplacesTheLinesAndIsFollowedByLinesAddedAfterIt) {
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  // This line is set before the text and is thrown away by it: the three lines of the text give a
  // count of 3, not 4.
  EXPECT_EQ(e.VLMSetStringW(job, api::kJobTextLine, u"<p>replaced"), 0);
  const std::string text = "<!DOCTYPE html>\r\n<title>t</title>\r\n<p>caf\xC3\xA9";
  ASSERT_EQ(e.VLMSetTextUtf8(job, api::kJobTextDocument, text.data(), static_cast<intptr_t>(text.size())), 0);
  EXPECT_EQ(e.VLMGetIntegerEZ(job, api::kJobLines), 3);
  EXPECT_EQ(e.VLMSetStringW(job, api::kJobTextLine, u"<blink2>x</blink2>"), 0);
  EXPECT_EQ(e.VLMGetIntegerEZ(job, api::kJobLines), 4);
  const Run run = take(e.VLMRunJob(0, config, job, 0));
  EXPECT_EQ(run.inputLines, 4);
  bool found = false;
  for (const ReportedMessage& m : run.messages) found |= m.line == 4 && m.text == u"<blink2> is not recognized!";
  EXPECT_TRUE(found) << listMessages(run.messages);

  // Dropping the lines drops the text too: nothing left to check.
  ASSERT_EQ(e.VLMSetTextUtf8(job, api::kJobTextDocument, text.data(), static_cast<intptr_t>(text.size())), 0);
  // A count of zero drops the lines, and with them the text handed over, so the run answers
  // kErrJobInput.
  EXPECT_EQ(e.VLMSetInteger(job, api::kJobLines, 0), 0);
  EXPECT_EQ(e.VLMGetIntegerEZ(job, api::kJobLines), 0);
  EXPECT_EQ(e.VLMRunJob(0, config, job, 0), api::kErrJobInput);
  EXPECT_EQ(e.VLMFreeHandle(job, 0), 0);
}

TEST_F(DocumentText, RefusesWhatIsNotAJobsText) {
  const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
  const char* text = "<p>x";
  const struct Case {
    const char* name;
    int32_t handle, code;
    const char* text;
    intptr_t length;
    int32_t answer;
  } cases[] = {
      {"no such handle", 987654, api::kJobTextDocument, text, 4, api::kErrBadHandle},
      {"a configuration handle", config, api::kJobTextDocument, text, 4, api::kErrUnknownCode},
      {"another text of the job", job, api::kJobTextName, text, 4, api::kErrUnknownCode},
      {"no text", job, api::kJobTextDocument, nullptr, 0, api::kErrBadArgument},
      {"a negative length", job, api::kJobTextDocument, text, -1, api::kErrBadArgument},
      {"the empty text", job, api::kJobTextDocument, text, 0, api::kOk},
  };
  // Only the final, empty text is accepted. Neither it nor the refused calls leave any lines,
  // which the count of 0 below confirms.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(e.VLMSetTextUtf8(c.handle, c.code, c.text, c.length), c.answer);
  }
  EXPECT_EQ(e.VLMGetIntegerEZ(job, api::kJobLines), 0);
  EXPECT_EQ(e.VLMFreeHandle(job, 0), 0);
}

}  // namespace
