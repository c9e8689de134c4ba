// The script check through the engine's entry points: the parser's first syntax error at its
// UTF-16 position, in script jobs, script elements and event-handler attributes; real scripts
// without a word.
#include <algorithm>
#include <span>
#include <string>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

// Line and character are 1-based and count UTF-16 units, so for "var x = a + ;" the ';' is
// character 13.
struct Expected {
  int32_t line, character;
  const char16_t* text;
};

// The expected messages are compared in order and by count, so a missing or extra error fails the
// case.
struct ScriptCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::vector<Expected> messages;  // exactly these errors, in document order
};

// Each test gets a fresh configuration from newConfiguration in SetUp, which TearDown frees;
// config stays -1 until then.
class ScriptCheck : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  // Validates the lines as a job of the given kind, keeps only the messages whose checker number
  // matches, and frees the result handle before returning, so callers see only the copied
  // messages.
  std::vector<ReportedMessage> check(const std::vector<std::u16string>& lines, int32_t kind, int32_t checker) {
    const int32_t result = validateLines(config, lines, kind);
    EXPECT_GT(result, 0);
    std::vector<ReportedMessage> found;
    for (const auto& m : messagesOf(result))
      if (m.checker == checker) found.push_back(m);
    e.VLMFreeHandle(result, 0);
    return found;
  }

  // The size is asserted first so the loop never indexes past either list; every message must be
  // type 1, the Error type, and match position and text exactly.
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
  // In the non-BMP case each emoji is a surrogate pair, so "var s = '" takes units 1 to 9, the two
  // emoji 10 to 13, and the bare '=' falls at 21; an unterminated string is reported one past the
  // last character, at 14.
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
      {"a name exported twice by one clause", {u"var a, b;", u"export { a as default, b as default };"},
       {{2, 29, u"duplicate export name 'default'"}}},
      {"the same name exported twice in one clause", {u"var a;", u"export { a, a };"},
       {{2, 13, u"duplicate export name 'a'"}}},
      {"distinct names in clauses, strings and re-exports", {u"var a, b;", u"export { a, b as c, a as 'd e' };",
        u"export { default as f, default as g } from './m.js';", u"export { x as y } from './n.js';"},
       {}},
      {"an exported binding that does not exist, where the clause names it", {u"var a;", u"export {a as b, c};"},
       {{2, 17, u"local binding for export 'c' not found"}}},
      {"module syntax makes the file a module: its strict-mode fault counts",
       {u"with (o) {}", u"export default 1;"},
       {{1, 1, u"strict mode code may not contain 'with' statements"}}},
      {"an ES2024 module parses",
       {u"#!/usr/bin/env node",
        u"import { readFile } from 'node:fs/promises';",
        u"import * as path from 'node:path';",
        u"import defaultThing, { named as alias } from './lib.js';",
        u"export * as helpers from './helpers.js';",
        u"export { alias as \"string name\" };",
        u"const config = JSON.parse(await readFile(new URL('./c.json', import.meta.url), 'utf8'));",
        u"export class Store {",
        u"  static #count = 0;",
        u"  #items = new Map();",
        u"  static { Store.#count = 1; }",
        u"  static isStore(o) { return #items in o; }",
        u"  get size() { return this.#items.size; }",
        u"  async *[Symbol.asyncIterator]() { for await (const v of this.#items.values()) yield v; }",
        u"  has(key) { return Object.hasOwn(this, key) || this.#items.has(key); }",
        u"}",
        u"export const last = [1, 2, 3].findLast((n) => n % 2) ?? [].at(-1);",
        u"export const grouped = Object.groupBy?.([1, 2], (n) => (n > 1 ? 'big' : 'small'));",
        u"const re = /(?<year>\\d{4})-(?<month>\\d\\d)/d;",
        u"let n = 1_000_000n; n ||= 1n; n &&= 2n; n ?\?= 3n;",  // "?\?": no trigraph
        u"export default async function main({ a = 1, ...rest } = {}, ...args) {",
        u"  try { return await import(`./plugin-${a}.js`); } catch { return rest?.fallback?.(args) ?? null; }",
        u"}",
        u"label: for (const [k, v] of Object.entries(config)) { if (!v) continue label; }",
        u"const tagged = String.raw`\\u{1F600}${path.sep}`;",
        u"export { defaultThing, re, n, tagged };"},
       {}},
      {"ES2020 and later parse",
       {u"const f = async ({a, b: [c] = []}, ...rest) => { await g?.(a ?? c); };",
        u"class A extends B { static #n = 1; get x() { return this?.y ?? `t${1n}`; } }",
        u"let {p, ...q} = o; for (const [k, v] of Object.entries(q ?? {})) label: { break label; }",
        u"function* gen() { yield* [1, 2]; } x ||= 1; y &&= 2; z ?\?= 3; const big = 1_000_000n;",
        u"<!-- an old-style comment line", u"var r = /a\\/[/]b/g;"},
       {}},
  };
  // Every case is checked with checker 3 on a script job, and the trace names the case on failure.
  for (const ScriptCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindScript, 3), c.messages);
  }
}

// Syntax current browsers parse that is newer than the parser: a warning naming it, at its
// line, and the check goes on past it to a real fault, which stays an error on its own line.
TEST_F(ScriptCheck, NewerSyntaxIsAWarningAndTheRestIsChecked) {
  // Keeps the type as well as the position and text, since this test expects warnings (type 2)
  // next to errors (type 1).
  struct Found {
    int32_t type, line, character;
    std::u16string text;
    bool operator==(const Found&) const = default;
  };
  // Builds the warning the checker gives for newer syntax: type 2, the fixed prefix, then the name
  // of the construct.
  const auto newer = [](int32_t line, int32_t character, std::u16string_view what) {
    return Found{2, line, character, u"newer syntax the script checker does not check: " + std::u16string(what)};
  };
  // The position is the start of the construct: in the modifiers row the regular expressions open
  // at characters 33 and 48, while the '/' at 24 is a division and gives nothing.
  const std::u16string vFlag = u"the RegExp v flag (ES2024)", groups = u"duplicate named capture groups (ES2025)",
                       modifiers = u"RegExp modifiers (ES2025)", attributes = u"import attributes (ES2025)",
                       usingDeclaration = u"a using declaration (ES2026)";
  struct Row {
    const char* name;
    std::vector<std::u16string> lines;
    std::vector<Found> messages;
  } rows[] = {
      {"the v flag, with a slash and nested classes in the set",
       {u"const re = /[\\p{L}--[a-z/]]/gv;", u"let ok = re.test(s);"},
       {newer(1, 12, vFlag)}},
      {"duplicate named groups in alternatives",
       {u"x = 1;", u"const d = /(?<y>\\d{4})-\\d\\d|\\d\\d-(?<y>\\d{4})/.exec(s);"},
       {newer(2, 11, groups)}},
      {"modifiers, after a regular expression and a division on the line",
       {u"const a = /xy/g, b = c / 2, i = /(?i:a)b/, m = /(?-i:A)b/i;"},
       {newer(1, 33, modifiers), newer(1, 48, modifiers)}},
      {"import attributes in import, export and import()",
       {u"import data from './d.json' with { type: 'json' };",
        u"export { default as cfg } from './c.json' with {", u"  type: 'json' };",
        u"export const load = (n) => import(`./${n}.json`, { with: { type: 'json' } });"},
       {newer(1, 29, attributes), newer(2, 43, attributes), newer(4, 48, attributes)}},
      {"using and await using declarations",
       {u"async function f() {", u"  using a = open();", u"  await using b = await connect();",
        u"  for (using c of list) c.go();", u"}"},
       {newer(2, 3, usingDeclaration), newer(3, 3, usingDeclaration), newer(4, 8, usingDeclaration)}},
      {"a fault after newer syntax is an error on its line",
       {u"const re = /[a&&b]/v;", u"var ok = 1;", u"var = 2;"},
       {newer(1, 12, vFlag), {1, 3, 5, u"missing variable name"}}},
      {"an invalid group that is no modifier stays an error",
       {u"x = 1;", u"const r = /(?z:a)/;"},
       {{1, 2, 12, u"invalid regexp group"}}},
      {"a name after a word that is not using stays an error",
       {u"let usings = 1;", u"usings x = 2;"},
       {{1, 2, 8, u"unexpected token: identifier"}}},
      {"with after something other than a module name stays an error",
       {u"import a from './a.js';", u"export default a with { b: 1 };"},
       {{1, 2, 18, u"unexpected token: keyword 'with'"}}},
      {"the u and v flags together are an error", {u"const re = /a/uv;"},
       {{1, 1, 12, u"the RegExp flags u and v cannot be used together"}}},
      {"a group name twice in one alternative is an error", {u"x = 1;", u"const re = /(?<n>a)(?<n>b)/;"},
       {{1, 2, 12, u"duplicate capture group name 'n' in one alternative"}}},
      {"a modifier both added and removed is an error", {u"const re = /(?i-i:a)/;"},
       {{1, 1, 12, u"a RegExp modifier is given twice"}}},
      {"an import attribute key given twice is an error",
       {u"import d from './d.json' with { type: 'json', type: 'json' };"},
       {{1, 1, 47, u"duplicate import attribute key 'type'"}}},
      {"a second argument to a call other than import() stays an error",
       {u"load('./d.json' { with: 1 });"},
       {{1, 1, 17, u"missing ) after argument list"}}},
  };
  // Each construct is one more parse: after 200 the check stops at the next, and says so there.
  const auto constructs = [&](int count, std::u16string last, std::vector<Found> after) {
    // Builds count lines that each hold one v-flag expression, starting at character 5, then
    // appends the line last.
    Row row{"", std::vector<std::u16string>(count, u"x = /a/v;"), {}};
    row.lines.push_back(std::move(last));
    for (int line = 1; line <= std::min(count, 200); ++line) row.messages.push_back(newer(line, 5, vFlag));
    row.messages.insert(row.messages.end(), after.begin(), after.end());
    return row;
  };
  // These rows have an empty name, so the line-count trace below tells them apart.
  const Row many[] = {
      constructs(200, u"var = ;", {{1, 201, 5, u"missing variable name"}}),
      constructs(205, u"var = ;",
                 {{2, 201, 5,
                   u"the script checker stopped here, at more than 200 constructs of newer syntax: the rest of the "
                   u"script is not checked"}}),
  };
  // Both tables run through one loop by viewing each as a span of rows.
  for (const auto& table : {std::span<const Row>(rows), std::span<const Row>(many)}) {
    for (const Row& row : table) {
      SCOPED_TRACE(row.name ? row.name : "");
      SCOPED_TRACE(row.lines.size());
      const std::vector<ReportedMessage> messages = check(row.lines, api::kJobKindScript, 3);
      std::vector<Found> got;
      // Converting to Found lets one equality compare type, position and text of every message,
      // with the full list printed on failure.
      for (const ReportedMessage& m : messages) got.push_back({m.type, m.line, m.character, m.text});
      EXPECT_EQ(got, row.messages) << listMessages(messages);
    }
  }
}

// In a page, classic and module scripts and event-handler attributes are checked as script, a
// JSON-LD block is parsed as JSON, and a template block is not checked at all.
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

// Two fixture scripts must check with no error from checker 3.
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
