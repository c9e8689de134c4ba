// The CSS check through the engine's entry points: faults at their UTF-16 position with their
// text, and real style sheets without a word.
#include <string>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

struct Expected {
  int32_t type, line, character;
  const char16_t* text;
};

struct CssCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::vector<Expected> messages;  // exactly these, in document order
};

class CssCheck : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    config = newConfiguration();
  }
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  std::vector<ReportedMessage> check(const std::vector<std::u16string>& lines, int32_t kind) {
    const int32_t result = validateLines(config, lines, kind);
    EXPECT_GT(result, 0);
    auto messages = messagesOf(result);
    e.VLMFreeHandle(result, 0);
    return messages;
  }

  void expectMessages(const std::vector<ReportedMessage>& got, const std::vector<Expected>& want) {
    ASSERT_EQ(got.size(), want.size()) << listMessages(got);
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].type, want[i].type) << utf8(got[i].text);
      EXPECT_EQ(got[i].line, want[i].line) << utf8(got[i].text);
      EXPECT_EQ(got[i].character, want[i].character) << utf8(got[i].text);
      EXPECT_EQ(got[i].text, want[i].text);
    }
  }

  int32_t config = -1;
};

TEST_F(CssCheck, StyleSheetFaultsAtTheirPositionWithTheirText) {
  const CssCase cases[] = {
      {"missing semicolon, then a bad unit",
       {u"p {", u"  margin: 10px", u"  width: 100pz;", u"}"},
       {{1, 2, 15, u"Missing ';' after the value of \"margin\"."},
        {1, 3, 10, u"Invalid value \"100pz\" for property \"width\"."}}},
      {"missing semicolon after a function", {u"p { width: calc(1px + 2px) color: red }"},
       {{1, 1, 27, u"Missing ';' after the value of \"width\"."}}},
      {"declarations without a rule",
       {u"margin: 10px", u"width: 100pz;", u"color: #12345G"},
       {{1, 1, 1, u"Declaration outside a rule: \"margin\" needs a selector and braces."},
        {1, 1, 13, u"Missing ';' after the value of \"margin\"."},
        {1, 2, 8, u"Invalid value \"100pz\" for property \"width\"."},
        {1, 3, 8, u"Invalid value \"#12345G\" for property \"color\"."}}},
      {"bad hex colour", {u"a { color: #12345G }"}, {{1, 1, 12, u"Invalid value \"#12345G\" for property \"color\"."}}},
      {"keyword that the property does not take",
       {u"div { display: blok; float: left right }"},
       {{1, 1, 16, u"Invalid value \"blok\" for property \"display\"."},
        {1, 1, 29, u"Invalid value \"left right\" for property \"float\"."}}},
      {"unknown property; vendor prefix only warned", {u"p { colr: red; -webkit-frobnicate: 1 }"},
       {{2, 1, 5, u"Unknown property \"colr\"."},
        {2, 1, 16, u"Unknown vendor-specific property \"-webkit-frobnicate\"."}}},
      {"two characters outside the BMP before the fault count two units each",
       {u"/* \U0001F600\U0001F600 */ p { width: 3pz }"},
       {{1, 1, 23, u"Invalid value \"3pz\" for property \"width\"."}}},
      {"unclosed block, string and comment",
       {u"p { content: \"abc", u"}", u"q { color: red", u"/* open"},
       {{1, 1, 14, u"Unterminated string."},
        {1, 3, 3, u"Missing '}' for the block opened here."},
        {1, 4, 1, u"Unterminated comment: '/*' has no '*/'."}}},
      {"stray brace and missing parenthesis",
       {u"}", u"p { width: calc(1px + 2px; }"},
       {{1, 1, 1, u"Unexpected '}' without a matching '{'."}, {1, 2, 16, u"Missing ')' for the '(' opened here."}}},
      {"vendor-specific value", {u"p { position: -webkit-sticky }"},
       {{2, 1, 15, u"Vendor-specific value \"-webkit-sticky\" for property \"position\"."}}},
      {"unknown at-rule", {u"@frobnicate foo;", u"@media print { p { color: red } }"},
       {{2, 1, 1, u"Unknown at-rule \"@frobnicate\"."}}},
      {"malformed selectors and unknown pseudo names",
       {u"a > > b { color: red }", u"a:hovr { color: red }", u"p::befor { color: red }", u".a, { color: red }"},
       {{1, 1, 5, u"Malformed selector \"a > > b\"."},
        {1, 2, 2, u"Unknown pseudo-class \":hovr\"."},
        {1, 3, 2, u"Unknown pseudo-element \"::befor\"."},
        {1, 4, 5, u"Malformed selector \".a,\"."}}},
      {"missing colon and missing value", {u"p { color red; margin: ; }"},
       {{1, 1, 5, u"Expected ':' after \"color\"."}, {1, 1, 16, u"Missing value for \"margin\"."}}},
      {"descriptors of @font-face",
       {u"@font-face { font-family: X; src: url(x.woff2) format(\"woff2\"); font-display: sometimes; colour: red }"},
       {{1, 1, 79, u"Invalid value \"sometimes\" for descriptor \"font-display\"."},
        {2, 1, 90, u"Unknown descriptor \"colour\" in \"@font-face\"."}}},
      {"what is valid passes",
       {u"@import url(\"base.css\") screen;", u"@charset \"utf-8\";", u":root { --gap: 4px; --x: { a } }",
        u"a:hover, a:focus-visible::before, input[type=\"text\" i], ul > li + li ~ li { color: rgb(0 0 0 / 50%) !important }",
        u".b { margin: 0 auto; padding: var(--gap) calc(1em + 2px); font: italic bold 12px/30px Georgia, serif }",
        u".c { background: url(data:image/png;base64,AA==) no-repeat center / cover, linear-gradient(to right, #fff 0%, transparent) }",
        u".d { transition: opacity .15s linear, transform .3s ease-out; grid-template-columns: repeat(3, minmax(0, 1fr)) }",
        u"@media (min-width: 576px) and (max-width: 767.98px) { .e { width: 50% } }",
        u"@supports (display: grid) { .f { display: grid } } @keyframes spin { from { transform: rotate(0deg) } 50%, to { transform: rotate(360deg) } }",
        u".g { -webkit-appearance: none; -webkit-tap-highlight-color: transparent; *zoom: 1; color: inherit; filter: progid:DXImageTransform.Microsoft.gradient(enabled=false) }",
        u".h { & > .i { color: red } }", u"@page :first { margin: 1in; @top-center { content: \"T\" } }",
        u".j { _height: 1px; width: calc(100% - 2px) }"},
       {}},
  };
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

TEST_F(CssCheck, StyleAttributesAndStyleElementsInPages) {
  const std::vector<std::u16string> page = {
      u"<!DOCTYPE html>", u"<html><head><title>t</title>", u"<style>p { width: 10pz }</style></head>",
      u"<body><p style=\"color: #12345G; font-family: &quot;A B&quot;\">x</p>",
      u"<p style='margin: 1px' onclick=\"a()\">y</p><p title=\"style=color:x\">z</p></body></html>"};
  std::vector<ReportedMessage> css;
  for (const auto& m : check(page, api::kJobKindValidate))
    if (m.checker == 2) css.push_back(m);
  expectMessages(css, {{1, 3, 19, u"Invalid value \"10pz\" for property \"width\"."},
                       {1, 4, 24, u"Invalid value \"#12345G\" for property \"color\"."}});
}

TEST_F(CssCheck, RealStyleSheetsHaveNoErrors) {
  for (const char* sheet : {"normalize.css", "bootstrap.css"}) {
    SCOPED_TRACE(sheet);
    std::vector<ReportedMessage> errors;
    for (const auto& m : check(fixtureLines(sheet), api::kJobKindCss))
      if (m.type == 1) errors.push_back(m);
    EXPECT_TRUE(errors.empty()) << listMessages(errors);
  }
}

TEST_F(CssCheck, HostileStyleSheetsFinish) {
  const std::u16string nested = std::u16string(50000, u'{') + u"p { color: red }";
  const std::u16string selectors = u"a" + [] {
    std::u16string s;
    for (int i = 0; i < 50000; ++i) s += u":not(";
    return s;
  }() + u"b { color: red }";
  std::u16string nul = u"p { color: red; width: 1px }";
  nul[5] = 0;
  const std::u16string wide(20 << 20, u'a');
  for (const std::u16string& text : {nested, selectors, nul, wide}) {
    const auto messages = check({text}, api::kJobKindCss);
    EXPECT_FALSE(messages.empty());
  }
}

}  // namespace
