// Input meant to break the checker: deep nesting, a huge line, a flood of messages, NUL
// characters and invalid UTF-8. Every job finishes with a result.
#include <QFile>
#include <QString>
#include <algorithm>
#include <string>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

class HostileInput : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  static std::u16string repeat(std::u16string_view piece, size_t times) {
    std::u16string out;
    out.reserve(piece.size() * times);
    for (size_t i = 0; i < times; ++i) out += piece;
    return out;
  }
  static const ReportedMessage* find(const std::vector<ReportedMessage>& messages, std::u16string_view fragment) {
    for (const auto& m : messages)
      if (m.text.find(fragment) != std::u16string::npos) return &m;
    return nullptr;
  }

  int32_t config = -1;
};

TEST_F(HostileInput, NestingTooDeepIsRefusedWithAMessage) {
  e.VLMSetFlag(config, api::kFlagAccessibility, api::kMaskAccessibility, 1);
  struct Case {
    const char* name;
    std::vector<std::u16string> lines;
    int32_t line, character;  // where the limit is passed
  } cases[] = {
      {"60,000 nested div",
       {u"<!DOCTYPE html><title>t</title>", repeat(u"<div>", 60000) + u"x" + repeat(u"</div>", 60000)},
       2,
       10000 * 5 + 1},
      {"stray end tags, which libtidy drops, keep 60,000 div open",
       {u"<!DOCTYPE html><title>t</title>", repeat(u"<div></b>", 60000)},
       2,
       10000 * 9 + 1},
      {"10,050 <b> in a title, which libtidy parses as elements after the title",
       {u"<!DOCTYPE html><title>" + repeat(u"<b>", 10050) + u"</title>"},
       1,
       22 + 9999 * 3 + 1},
      {"50,000 unclosed inline elements, one per line",
       [] {
         std::vector<std::u16string> lines(50000, u"<span class=\"a\"><b>");
         lines.insert(lines.begin(), u"<!DOCTYPE html><title>t</title>");
         return lines;
       }(),
       5002,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t result = validateLines(config, c.lines, api::kJobKindValidate);
    ASSERT_GT(result, 0);
    const auto messages = messagesOf(result);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].type, 1);
    EXPECT_TRUE(messages[0].text.starts_with(u"Nesting too deep to check: ")) << utf8(messages[0].text);
    EXPECT_EQ(messages[0].line, c.line);
    EXPECT_EQ(messages[0].character, c.character);
    e.VLMFreeHandle(result, 0);
  }

  // Up to the limit (here 9,999 div and the unknown element) libtidy checks the page.
  const int32_t result = validateLines(
      config, {u"<!DOCTYPE html><title>t</title>", repeat(u"<div>", 9999) + u"<blink2>x</blink2>" + repeat(u"</div>", 9999)},
      api::kJobKindValidate);
  ASSERT_GT(result, 0);
  const auto messages = messagesOf(result);
  const ReportedMessage* fault = find(messages, u"<blink2> is not recognized");
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->character, 9999 * 5 + 1);
  EXPECT_EQ(find(messages, u"Nesting too deep"), nullptr);
  e.VLMFreeHandle(result, 0);

  // libtidy drops the tags it finds in a textarea, as it reads a script's or a style sheet's text.
  // Nor is deep nesting taken for libtidy's runaway recursion: divs in cells, and list items in
  // header cells, which the nesting estimate does not count (libtidy nests them all the same).
  const struct Checked {
    const char* name;
    std::u16string line;
  } checked[] = {
      {"10,050 <b> in a textarea", u"<form><textarea>" + repeat(u"<b>", 10050) + u"</textarea></form><blink2>x</blink2>"},
      {"5,000 divs each in a cell", repeat(u"<td><div>", 5000) + u"<blink2>x</blink2>"},
      {"2,000 list items each in a header cell", repeat(u"<li>x<th>x", 2000) + u"<blink2>x</blink2>"},
  };
  for (const Checked& c : checked) {
    SCOPED_TRACE(c.name);
    const int32_t page = validateLines(config, {u"<!DOCTYPE html><title>t</title>", c.line}, api::kJobKindValidate);
    ASSERT_GT(page, 0);
    const auto found = messagesOf(page);
    EXPECT_EQ(find(found, u"Nesting too deep"), nullptr);
    EXPECT_EQ(find(found, u"The HTML check stopped"), nullptr) << listMessages(found);
    EXPECT_NE(find(found, u"<blink2> is not recognized"), nullptr) << listMessages(found);
    e.VLMFreeHandle(page, 0);
  }

  // An end tag closes what was opened inside its element too: 30,000 blocks that each leave a
  // <b> open are one level deep for libtidy, and checked.
  const int32_t flat = validateLines(
      config, {u"<!DOCTYPE html><title>t</title>", repeat(u"<div><b>x</div>", 30000) + u"<blink2>x</blink2>"},
      api::kJobKindValidate);
  ASSERT_GT(flat, 0);
  const auto flatMessages = messagesOf(flat);
  EXPECT_EQ(find(flatMessages, u"Nesting too deep"), nullptr);
  const ReportedMessage* unknown = find(flatMessages, u"<blink2> is not recognized");
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(unknown->character, 30000 * 15 + 1);
  e.VLMFreeHandle(flat, 0);
}

// libtidy's time grows with the square of one element's attributes: past the limit the page is
// not given to it, with a message at the element's start tag.
TEST_F(HostileInput, TooManyAttributesOnOneElementAreRefusedWithAMessage) {
  auto attributes = [](size_t count, std::u16string_view form) {
    std::u16string out;
    for (size_t i = 0; i < count; ++i) {
      std::u16string one(form);
      one.replace(one.find(u'#'), 1, QString::number(i).toStdU16String());
      out += one;
    }
    return out;
  };
  struct Case {
    const char* name;
    std::vector<std::u16string> lines;  // after the first
    int32_t line, character;            // of the element's '<'; 0 when libtidy checks the page
  } cases[] = {
      {"100,000 data attributes on one paragraph",
       {u"<body>", u"text <p " + attributes(100000, u"data-a#=\"v\" ") + u">x</p>"}, 3, 6},
      {"100,000 times the same attribute, unquoted",
       {u"<body><p " + attributes(100000, u"class=c# ") + u">x</p>"}, 2, 7},
      {"2,000 attributes, one per line", [&] {
         std::vector<std::u16string> lines{u"<body>", u"<div"};
         for (int i = 0; i < 2000; ++i) lines.push_back(u" title" + QString::number(i).toStdU16String() + u"=''");
         lines.push_back(u">x</div>");
         return lines;
       }(), 3, 1},
      {"1,000 attributes, the limit, with '/' and '=' in unquoted values",
       {u"<body><p " + attributes(1000, u"data-a#=a/b=c ") + u"/><blink2>x</blink2>"}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> lines{u"<!DOCTYPE html><title>t</title><style>p { colr: red }</style>"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    const int32_t result = validateLines(config, lines, api::kJobKindValidate);
    ASSERT_GT(result, 0);
    const auto messages = messagesOf(result);
    EXPECT_NE(find(messages, u"Unknown property \"colr\""), nullptr) << "the style sheet is checked" << listMessages(messages);
    const ReportedMessage* refused = find(messages, u"Too many attributes to check: ");
    if (c.line == 0) {
      EXPECT_EQ(refused, nullptr) << listMessages(messages);
      EXPECT_NE(find(messages, u"<blink2> is not recognized"), nullptr) << listMessages(messages);
    } else {
      ASSERT_NE(refused, nullptr) << listMessages(messages);
      EXPECT_EQ(refused->text,
                u"Too many attributes to check: this element has more than 1000 attributes; the HTML checks were not run.");
      EXPECT_EQ(refused->type, 1);
      EXPECT_EQ(refused->line, c.line);
      EXPECT_EQ(refused->character, c.character);
      EXPECT_EQ(messages.size(), 2u) << "no libtidy messages" << listMessages(messages);
    }
    e.VLMFreeHandle(result, 0);
  }
}

// Pages of a megabyte or more on one line, made to make a check compare everything with
// everything: each job finishes with exactly the faults that are there, at their places.
TEST_F(HostileInput, OneLinePagesOfManyElementsAreCheckedWhole) {
  struct Found {
    int32_t type, line, character;
    std::u16string text;
    bool operator==(const Found&) const = default;
  };
  const std::u16string block =
      u"<dl><dt>a</dt><dd>b</dd></dl><ul><li>x</li></ul><details><summary>s</summary><p>t</p></details>"
      u"<fieldset><legend>l</legend><input name=\"n\"></fieldset><figure><img src=\"a.png\" alt=\"\"><figcaption>c</figcaption></figure>";
  const size_t blocks = 6000;  // 1.3 MB
  const auto at = static_cast<int32_t>(block.size() * blocks);
  // libtidy copies the custom element into each block below it.
  const std::u16string component =
      u"<my-card><details><summary>s</summary>x</details><figure><img src=\"a.png\" alt=\"\"><figcaption>c</figcaption>"
      u"</figure><fieldset><legend>l</legend><input name=\"n\"></fieldset></my-card>";
  const auto componentsEnd = static_cast<int32_t>(component.size() * blocks);
  std::u16string candidates;
  for (int i = 1; i <= 100000; ++i) candidates += u"i" + QString::number(i).toStdU16String() + u".png " + QString::number(i).toStdU16String() + u"w, ";
  struct Row {
    const char* name;
    std::u16string line;  // line 2
    std::vector<Found> messages;
  } rows[] = {
      {"definition lists, lists, details, fieldsets and figures, then faults at the end",
       repeat(block, blocks) + u"<dl><dd>x</dd></dl><details><p>x</p><summary>s</summary></details><ul><p>p</p></ul>",
       {{1, 2, at + 5, u"<dd> must follow a <dt> in <dl>"},
        {1, 2, at + 37, u"<summary> must be the first child of <details>"},
        {1, 2, at + 71, u"<p> isn't allowed in <ul> elements"}}},
      {"custom elements holding details, figures and fieldsets, then a fault in one at the end",
       repeat(component, blocks) + u"<my-el><details><p>x</p><summary>s</summary></details></my-el>",
       {{1, 2, componentsEnd + 25, u"<summary> must be the first child of <details>"}}},
      {"60,000 elements with an empty value where blanks are a fault, then one with blanks",
       repeat(u"<div hidden=\"\">x</div>", 60000) + u"<div hidden=\" \">y</div>",
       {{2, 2, 60000 * 22 + 1, u"<div> attribute \"hidden\" has invalid value \" \""}}},
      {"100,000 image candidates, the last one's width given twice",
       u"<img src=\"a.png\" alt=\"\" sizes=\"50vw\" srcset=\"" + candidates + u"last.png 7w\">",
       {{1, 2, 1, u"<img> attribute \"srcset\" has invalid value: \"last.png\" has the same width as \"i7.png\""}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const int32_t result = validateLines(config, {u"<!DOCTYPE html><html lang=\"en\"><head><title>t</title></head><body>", row.line,
                                                  u"</body></html>"},
                                         api::kJobKindValidate);
    ASSERT_GT(result, 0);
    std::vector<Found> got;
    for (const ReportedMessage& m : messagesOf(result)) {
      if (m.type != 1 && m.type != 2) continue;
      // A srcset message quotes the whole value: it is left out here.
      std::u16string text = m.text;
      const std::u16string_view quoting = u"<img> attribute \"srcset\" has invalid value \"";
      if (const size_t reason = text.rfind(u"\": "); text.starts_with(quoting) && reason != std::u16string::npos)
        text.erase(quoting.size() - 2, reason + 1 - (quoting.size() - 2));
      got.push_back({m.type, m.line, m.character, text});
    }
    EXPECT_EQ(got, row.messages) << listMessages(messagesOf(result));
    e.VLMFreeHandle(result, 0);
  }
}

// A module exporting 100,000 names in one clause, the last one twice: the duplicate is found.
TEST_F(HostileInput, AnExportClauseOfManyNamesIsCheckedWhole) {
  std::u16string declared = u"let ", clause = u"export { ";
  const int names = 100000;
  for (int i = 0; i < names; ++i) {
    const std::u16string name = u"n" + QString::number(i).toStdU16String();
    declared += (i ? u"," : u"") + name;
    clause += name + u", ";
  }
  const auto at = static_cast<int32_t>(clause.size());
  clause += u"n7 as n99999 };";
  const int32_t result = validateLines(config, {declared + u";", clause}, api::kJobKindScript);
  ASSERT_GT(result, 0);
  const auto messages = messagesOf(result);
  ASSERT_EQ(messages.size(), 1u) << listMessages(messages);
  EXPECT_EQ(messages[0].type, 1);
  EXPECT_EQ(messages[0].line, 2);
  EXPECT_EQ(messages[0].character, at + 7);
  EXPECT_NE(messages[0].text.find(u"duplicate export name 'n99999'"), std::u16string::npos) << utf8(messages[0].text);
  e.VLMFreeHandle(result, 0);
}

// The style sheets and scripts of a page are checked whether or not libtidy may run on it.
TEST_F(HostileInput, StyleIsCheckedBesideTheHtmlChecksAndWithoutThem) {
  const std::u16string style = u"<style>p { colr: red }</style>";
  const struct Case {
    const char* name;
    std::u16string body;
    bool tooDeep;
  } cases[] = {
      {"a page libtidy checks", u"<blink2>x</blink2>", false},
      {"a page nested too deep", repeat(u"<div>", 60000) + u"x" + repeat(u"</div>", 60000), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int32_t result = validateLines(
        config, {u"<!DOCTYPE html><title>t</title>" + style, c.body}, api::kJobKindValidate);
    ASSERT_GT(result, 0);
    const auto messages = messagesOf(result);
    const ReportedMessage* css = find(messages, u"Unknown property \"colr\"");
    ASSERT_NE(css, nullptr);
    EXPECT_EQ(css->line, 1);
    EXPECT_EQ(css->character, 43);
    EXPECT_EQ(find(messages, u"Nesting too deep") != nullptr, c.tooDeep);
    EXPECT_EQ(find(messages, u"<blink2> is not recognized") != nullptr, !c.tooDeep);
    // Document order: line 1's stylesheet message before line 2's.
    EXPECT_EQ(messages.front().line, 1);
    e.VLMFreeHandle(result, 0);
  }
}

TEST_F(HostileInput, AHugeLineKeepsExactPositions) {
  const size_t words = 4 << 20;  // 20 MB of text on one line
  std::u16string line = u"<p>" + repeat(u"word ", words) + u"<blink2>x</blink2></p>";
  const int32_t result = validateLines(config, {u"<!DOCTYPE html><title>t</title>", line}, api::kJobKindValidate);
  ASSERT_GT(result, 0);
  const auto messages = messagesOf(result);
  const ReportedMessage* fault = find(messages, u"<blink2> is not recognized");
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->line, 2);
  EXPECT_EQ(fault->character, static_cast<int32_t>(3 + words * 5 + 1));
  const ReportedMessage* end = find(messages, u"discarding unexpected </blink2>");
  ASSERT_NE(end, nullptr);
  EXPECT_EQ(end->character, static_cast<int32_t>(3 + words * 5 + 10));
  e.VLMFreeHandle(result, 0);
}

// A flood of warnings on one line: the kept ones are capped and the rest counted.
TEST_F(HostileInput, MessagesPastTheMaximumAreCountedNotKept) {
  e.VLMSetFlag(config, api::kFlagAccessibility, api::kMaskAccessibility, 1);  // one report per image
  const size_t images = 30000;
  const std::u16string line = u"<p>" + repeat(u"<img src=\"a.png\">", images) + u"</p>";
  const int32_t result = validateLines(config, {u"<!DOCTYPE html><title>t</title>", line}, api::kJobKindValidate);
  ASSERT_GT(result, 0);
  const auto messages = messagesOf(result);
  const auto warnings = std::count_if(messages.begin(), messages.end(), [](const ReportedMessage& m) { return m.type != 1 && m.type != 4; });
  EXPECT_EQ(warnings, 10000);
  ASSERT_FALSE(messages.empty());
  const ReportedMessage& note = messages.back();
  EXPECT_EQ(note.type, 4);
  const size_t count = std::stoul(utf8(note.text));
  EXPECT_GE(count, images);  // every image has at least one more report than were kept
  EXPECT_NE(note.text.find(u"further messages were not reported"), std::u16string::npos);
  // The kept reports come in document order with exact characters: image k starts at 4 + 17k.
  for (const auto& m : messages) {
    if (m.text.find(u"missing 'alt' text") != std::u16string::npos) {
      EXPECT_EQ((m.character - 4) % 17, 0) << m.character;
    }
  }
  e.VLMFreeHandle(result, 0);
}

// NUL bytes past the part that decides "binary" and invalid UTF-8 bytes each become one U+FFFD.
TEST_F(HostileInput, NulBytesAndInvalidUtf8AreCheckedAtTheirPlace) {
  const auto validateFile = [&](const std::string& name, const std::string& bytes) {
    const std::string path = tempFolder() + "/" + name;
    QFile file(QString::fromStdString(path));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    const int32_t job = e.VLMGetNewHandle(api::kHandleJob);
    e.VLMSetInteger(job, api::kJobCodePage, 65001);
    const std::u16string path16 = QString::fromStdString(path).toStdU16String();
    e.VLMSetStringW(job, api::kJobTextName, path16.c_str());
    e.VLMSetFlag(job, api::kJobFlags, api::kJobFlagFileMode, 1);
    const int32_t result = e.VLMRunJob(0, config, job, 0);
    e.VLMFreeHandle(job, 0);
    return result;
  };
  const int32_t result = validateFile("nul.html", "<p>" + std::string(70000, 'a') + std::string(2, '\0') + "<blink2>x</blink2></p>");
  ASSERT_GT(result, 0);
  const auto withNul = messagesOf(result);
  const ReportedMessage* fault = find(withNul, u"<blink2> is not recognized");
  ASSERT_NE(fault, nullptr);
  EXPECT_EQ(fault->character, 3 + 70000 + 2 + 1);
  e.VLMFreeHandle(result, 0);

  const int32_t fromFile = validateFile("invalid-utf8.html", "<p>\xff\xfe\xc3<blink2>x</blink2></p>\n<p>\xed\xa0\x80</p>");
  ASSERT_GT(fromFile, 0);
  const auto messages = messagesOf(fromFile);
  const ReportedMessage* invalid = find(messages, u"<blink2> is not recognized");
  ASSERT_NE(invalid, nullptr);
  EXPECT_EQ(invalid->character, 7) << "each invalid byte is one U+FFFD";
  EXPECT_NE(find(messages, u"not valid UTF-8"), nullptr);
  e.VLMFreeHandle(fromFile, 0);
}

}  // namespace
