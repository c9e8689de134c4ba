// The script check through the engine's entry points: the parser's first syntax error at its
// UTF-16 position, in script jobs, script elements and event-handler attributes; real scripts
// without a word.
#include <string>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

struct Expected {
  int32_t line, character;
  const char16_t* text;
};

struct ScriptCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::vector<Expected> messages;  // exactly these errors, in document order
};

class ScriptCheck : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  std::vector<ReportedMessage> check(const std::vector<std::u16string>& lines, int32_t kind, int32_t checker) {
    const int32_t result = validateLines(config, lines, kind);
    EXPECT_GT(result, 0);
    std::vector<ReportedMessage> found;
    for (const auto& m : messagesOf(result))
      if (m.checker == checker) found.push_back(m);
    e.VLMFreeHandle(result, 0);
    return found;
  }

  void expectMessages(const std::vector<ReportedMessage>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size()) << listMessages(got);
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].type, 1) << utf8(got[i].text);
      EXPECT_EQ(got[i].line, want[i].line) << utf8(got[i].text);
      EXPECT_EQ(got[i].character, want[i].character) << utf8(got[i].text);
      EXPECT_EQ(got[i].text, want[i].text);
    }
  }

  int32_t config = -1;
};

TEST_F(ScriptCheck, FirstSyntaxErrorAtItsPosition) {
  const ScriptCase cases[] = {
      {"operand missing", {u"var a = 1;", u"var x = a + ;"}, {{2, 13, u"expected expression, got ';'"}}},
      {"parenthesis missing, reported where it is missing",
       {u"var x = 2;", u"if (x > 1 {", u"  x = 0;", u"}"},
       {{2, 11, u"missing ) after condition"}}},
      {"two characters outside the BMP before the fault count two units each",
       {u"var s = '\U0001F600\U0001F600'; var = 1;"},
       {{1, 21, u"missing variable name"}}},
      {"a module file", {u"import {a} from './a.js';", u"export default a;"}, {}},
      {"a module file with a fault", {u"import {a} from './a.js';", u"export const b = a +;"},
       {{2, 21, u"expected expression, got ';'"}}},
      {"only the first error", {u"var = 1;", u"var = 2;"}, {{1, 5, u"missing variable name"}}},
      {"unterminated string", {u"var s = 'abc;"}, {{1, 14, u"'' literal not terminated before end of script"}}},
      {"ES2020 and later parse",
       {u"const f = async ({a, b: [c] = []}, ...rest) => { await g?.(a ?? c); };",
        u"class A extends B { static #n = 1; get x() { return this?.y ?? `t${1n}`; } }",
        u"let {p, ...q} = o; for (const [k, v] of Object.entries(q ?? {})) label: { break label; }",
        u"function* gen() { yield* [1, 2]; } x ||= 1; y &&= 2; z ?\?= 3; const big = 1_000_000n;",
        u"<!-- an old-style comment line", u"var r = /a\\/[/]b/g;"},
       {}},
  };
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindScript, 3), c.messages);
  }
}

TEST_F(ScriptCheck, ScriptElementsAndEventHandlersInPages) {
  const std::vector<std::u16string> page = {
      u"<!DOCTYPE html>",
      u"<html><head><title>t</title>",
      u"<script>var ok = 1;</script><script>  var x = a + ;</script>",
      u"<script type=\"module\">import {a} from './a.js'; export const b = a;</script>",
      u"<script type=\"application/ld+json\">{\"a\": [1, 2,]}</script>",
      u"<script type=\"text/template\"><p>{{ not a script }}</p></script>",
      u"</head><body onload=\"if (a &amp;&amp; b) return; init()\">",
      u"<p onclick=\"go(&quot;x&quot;; b()\">x</p><p onclick=\"a(; b()\">x</p></body></html>"};
  expectMessages(check(page, api::kJobKindValidate, 3),
                 {{3, 51, u"expected expression, got ';'"},
                  {5, 48, u"JSON.parse: unexpected character at line 1 column 13 of the JSON data"},
                  {8, 29, u"missing ) after argument list"},
                  {8, 55, u"expected expression, got ';'"}});
}

TEST_F(ScriptCheck, RealScriptsHaveNoErrors) {
  for (const char* file : {"jquery.js", "lodash.js"}) {
    SCOPED_TRACE(file);
    expectMessages(check(fixtureLines(file), api::kJobKindScript, 3), {});
  }
}

TEST_F(ScriptCheck, HostileScriptsEndWithAMessage) {
  const std::u16string deep = std::u16string(100000, u'[') + std::u16string(100000, u']');
  const std::u16string control = std::u16string(u"var a = 1;") + char16_t(1) + u"var b;";
  const std::u16string wide = u"var s = [" + std::u16string(20 << 20, u'1') + u"+];";
  for (const std::u16string& text : {deep, control, wide}) {
    const auto messages = check({text}, api::kJobKindScript, 3);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].line, 1);
  }
}

}  // namespace
