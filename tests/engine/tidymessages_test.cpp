// HTML messages exactly as the tidy command line gives them for the configuration's message
// options, at the line and UTF-16 character of the original text.
#include <QFile>
#include <string>
#include <vector>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

struct Expected {
  int32_t type, line, character;
  std::u16string text;
  // The defaulted comparison matches type, line, character and text, so EXPECT_EQ on vectors needs
  // the same messages in the same order.
  bool operator==(const Expected&) const = default;
};

// This lets gtest print a mismatching message as {type, line:character, "text"}, with the text as
// UTF-8.
std::ostream& operator<<(std::ostream& out, const Expected& m) {
  return out << "{" << m.type << ", " << m.line << ":" << m.character << ", \"" << utf8(m.text) << "\"}";
}

struct Options {
  // Each pair becomes a "checker.name=value" line in the written configuration file.
  std::vector<std::pair<std::string, std::string>> checker;  // configuration file lines
  // This is set through a flag on the handle, not through the file.
  bool accessibility = false;
};

class TidyMessages : public EngineTest {
 protected:
  // A configuration handle with a configuration file holding the checker options.
  int32_t configurationWith(const Options& options) {
    // Example: {"show-info", "no"} appends "checker.show-info=no\n" after the name and version
    // lines.
    std::string file = "name=case\nversion=1\n";
    for (const auto& [name, value] : options.checker) file += "checker." + name + "=" + value + "\n";
    // Every call rewrites the same file with Truncate. The named load on the next lines reads it
    // before any later call can overwrite it.
    const std::string path = tempFolder() + "/case.vlmcfg";
    QFile out(QString::fromStdString(path));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file.data(), static_cast<qint64>(file.size()));
    out.close();
    const int32_t config = e.VLMGetNewHandle(api::kHandleConfiguration);
    const std::u16string name = QString::fromStdString(path).toStdU16String();
    // The path must be on the handle before kConfigLoadNamed reads the file from it.
    EXPECT_EQ(e.VLMSetStringW(config, api::kTextConfigPath, name.c_str()), 0);
    EXPECT_EQ(e.VLMHTMLConfiguration(0, config, api::kConfigLoadNamed), 0);
    // The accessibility bit is written under kMaskAccessibility: 1 when the option is on, 0
    // otherwise.
    e.VLMSetFlag(config, api::kFlagAccessibility, api::kMaskAccessibility, options.accessibility ? 1 : 0);
    return config;
  }

  // Builds a configuration, validates the lines as a page and returns every reported message in
  // engine order.
  std::vector<Expected> validate(const std::vector<std::u16string>& lines, const Options& options) {
    const int32_t config = configurationWith(options);
    const int32_t result = validateLines(config, lines, api::kJobKindValidate);
    std::vector<Expected> out;
    EXPECT_GT(result, 0);
    // When no result handle comes back, the list is empty and EXPECT_GT has already recorded the
    // failure.
    if (result <= 0) return out;
    for (const ReportedMessage& m : messagesOf(result)) out.push_back({m.type, m.line, m.character, m.text});
    e.VLMFreeHandle(result, 0);
    e.VLMFreeHandle(config, 0);
    return out;
  }
};

const std::u16string kDoctype = u"<!DOCTYPE html>";
const std::u16string kHead = u"<html><head><title>t</title></head><body>";
const std::u16string kLooks = u"Document content looks like HTML5";
// blink2 starts at character 4 and blink3 at character 23. The closing </blink2> starts at 13,
// since "<blink2>x" covers 4 to 12.
const std::u16string kThreeUnknown = u"<p><blink2>x</blink2> <blink3>y</blink3></p>";

struct Case {
  const char* name;
  std::vector<std::u16string> lines;
  Options options;
  std::vector<Expected> expected;
};

TEST_F(TidyMessages, AsTheCommandLineGivesThemAtTheirUtf16Position) {
  const Case cases[] = {
      {"a form feed and U+0001 take no column in libtidy but a character here",
       {kDoctype, kHead, u"<p>\f\x01<blink2>x</blink2></p>", u"</body></html>"},
       {},
       {{1, 3, 6, u"<blink2> is not recognized!"},
        {2, 3, 6, u"discarding unexpected <blink2>"},
        {2, 3, 15, u"discarding unexpected </blink2>"},
        {3, 0, -1, kLooks}}},
      {"a character outside the BMP takes one column in libtidy and two units here",
       {kDoctype, kHead, u"<p>\U0001F600 \u00e9<blink2>x</blink2></p>", u"</body></html>"},
       {},
       {{1, 3, 8, u"<blink2> is not recognized!"},
        {2, 3, 8, u"discarding unexpected <blink2>"},
        {2, 3, 17, u"discarding unexpected </blink2>"},
        {3, 0, -1, kLooks}}},
      {"a fault on the last line without a final line break: no line is added",
       {kDoctype, kHead, u"<p>x</p>", u"<a href=\"x\""},
       {},
       {{2, 4, 1, u"missing </a>"}, {3, 0, -1, kLooks}}},
      {"a byte-order mark that starts the document takes no column",
       {u"\ufeff<blink2>x</blink2>", u"<p>y</p>"},
       {},
       {{1, 1, 2, u"<blink2> is not recognized!"},
        {2, 1, 2, u"missing <!DOCTYPE> declaration"},
        {2, 1, 2, u"discarding unexpected <blink2>"},
        {3, 1, 2, u"<head> previously mentioned"},
        {2, 1, 2, u"inserting missing 'title' element"},
        {2, 1, 10, u"plain text isn't allowed in <head> elements"},
        {2, 1, 10, u"inserting implicit <body>"},
        {2, 1, 11, u"discarding unexpected </blink2>"},
        {3, 0, -1, kLooks}}},
      {"a CR inside a supplied line is one character and starts no line",
       {kDoctype, kHead, u"<p>a\rb<blink2>x</blink2></p>", u"</body></html>"},
       {},
       {{1, 3, 7, u"<blink2> is not recognized!"},
        {2, 3, 7, u"discarding unexpected <blink2>"},
        {2, 3, 16, u"discarding unexpected </blink2>"},
        {3, 0, -1, kLooks}}},
      {"show-info off drops the comments",
       {kDoctype, kHead, u"<p><blink2>x</blink2></p>", u"</body></html>"},
       {{{"show-info", "no"}}},
       {{1, 3, 4, u"<blink2> is not recognized!"},
        {2, 3, 4, u"discarding unexpected <blink2>"},
        {2, 3, 13, u"discarding unexpected </blink2>"}}},
      {"quiet with show-warnings off leaves the errors",
       {kDoctype, kHead, kThreeUnknown, u"</body></html>"},
       {{{"quiet", "yes"}, {"show-warnings", "no"}}},
       {{1, 3, 4, u"<blink2> is not recognized!"}, {1, 3, 23, u"<blink3> is not recognized!"}}},
      {"show-errors 2: libtidy falls silent when the second error comes",
       {kDoctype, kHead, kThreeUnknown, u"<p><blink4>z</blink4></p>", u"</body></html>"},
       {{{"show-errors", "2"}}},
       {{1, 3, 4, u"<blink2> is not recognized!"},
        {2, 3, 4, u"discarding unexpected <blink2>"},
        {2, 3, 13, u"discarding unexpected </blink2>"}}},
      {"muted kinds are not reported; mute-id names each message's key",
       {kDoctype, kHead, kThreeUnknown, u"</body></html>"},
       {{{"mute-id", "yes"}, {"mute", "DISCARDING_UNEXPECTED"}}},
       {{1, 3, 4, u"<blink2> is not recognized! (UNKNOWN_ELEMENT)"},
        {1, 3, 23, u"<blink3> is not recognized! (UNKNOWN_ELEMENT)"},
        {4, 0, -1, u"messages of type \"DISCARDING_UNEXPECTED\" will not be output (STRING_MUTING_TYPE)"},
        {3, 0, -1, kLooks + u" (STRING_CONTENT_LOOKS)"}}},
      {"the engine's own value reports follow mute, mute-id and show-warnings as libtidy's do",
       {kDoctype, kHead, u"<div role=\"buton\" popover=\"maybe\" aria-live=\"loud\">x</div>", u"</body></html>"},
       {{{"mute-id", "yes"}, {"mute", "ARIA_VALUE_INVALID"}, {"show-info", "no"}}},
       {{1, 3, 1, u"<div> attribute \"role\" has unknown ARIA role \"buton\" (ARIA_ROLE_UNKNOWN)"},
        {2, 3, 1, u"<div> attribute \"popover\" has invalid value \"maybe\" (BAD_ATTRIBUTE_VALUE)"}}},
      {"show-warnings off leaves the own errors",
       {kDoctype, kHead, u"<div role=\"buton\" popover=\"maybe\"><input checked=\"no\"></div>", u"</body></html>"},
       {{{"show-warnings", "no"}, {"show-info", "no"}}},
       {{1, 3, 1, u"<div> attribute \"role\" has unknown ARIA role \"buton\""},
        {1, 3, 35, u"<input> attribute \"checked\" has invalid value \"no\" (a boolean attribute takes \"\" or \"checked\"; "
                   u"leave it out for false)"}}},
  };
  // Every case runs through a fresh configuration built from its own options.
  for (const Case& c : cases) {
    // The case name labels any failure, and EXPECT keeps the remaining cases running.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(validate(c.lines, c.options), c.expected);
  }
}

// The accessibility switch turns the checks on; the configuration file picks their priority.
TEST_F(TidyMessages, AccessibilityChecksAtTheConfiguredPriority) {
  // The page has an img without alt, a font element and an html element without a language, one
  // trigger for each priority checked below.
  const std::vector<std::u16string> page = {kDoctype, u"<html><head><title>t</title></head><body>", u"<p>x</p>",
                                            u"<font>y</font><img src=\"a.png\">", u"</body></html>"};
  // Each row says which of the three priority checks must appear under its options.
  struct Row {
    Options options;
    bool priority1, priority2, priority3;
  } rows[] = {
      {{{}, false}, false, false, false},
      {{{{"accessibility-check", "3"}}, false}, false, false, false},
      {{{}, true}, true, false, false},
      {{{{"accessibility-check", "2"}}, true}, true, true, false},
      {{{{"accessibility-check", "3 (Priority 3 Checks)"}}, true}, true, true, true},
  };
  // Rows 1 and 2 show that the file setting alone turns nothing on. Row 3 shows that the switch
  // alone gives only priority 1. Row 4 shows "2" adding priority 2. Row 5 shows a value with text
  // after the digit still selecting priority 3.
  for (const Row& row : rows) {
    const auto messages = validate(page, row.options);
    // Matching uses a prefix, so the check counts whatever text follows its label.
    const auto has = [&](std::u16string_view check) {
      for (const Expected& m : messages)
        if (m.text.starts_with(check)) return true;
      return false;
    };
    // The trace shows the switch and the configured priority, or nothing when no priority is set,
    // so a failing row can be identified.
    SCOPED_TRACE(::testing::Message() << "switch " << row.options.accessibility << ", "
                                      << (row.options.checker.empty() ? "" : row.options.checker[0].second));
    EXPECT_EQ(has(u"[1.1.1.1]: <img> missing 'alt' text."), row.priority1);
    EXPECT_EQ(has(u"[11.2.1.5]: replace deprecated html <font>."), row.priority2);
    EXPECT_EQ(has(u"[4.3.1.1]: language not identified."), row.priority3);
  }
}

}  // namespace
