// The CSS check through the engine's entry points: faults at their UTF-16 position with their
// text, and real style sheets without a word.
#include <string>
#include <string_view>

#include "engineclient.h"

namespace api = vlm::engineapi;
using namespace enginetest;

namespace {

// Expected position and text of one message: type is 1 for the messages that count as errors (see
// RealStyleSheetsHaveNoErrors) and 2 for warnings, line is 1-based, and character is the 1-based
// UTF-16 unit in that line where the fault starts.
struct Expected {
  int32_t type, line, character;
  // Compared whole, so the message must match every character, quotes and final full stop
  // included.
  const char16_t* text;
};

// One snippet, given as the lines of a document, with the complete list of messages it must
// produce; an empty list means the snippet must pass without any message.
struct CssCase {
  const char* name;
  std::vector<std::u16string> lines;
  std::vector<Expected> messages;  // exactly these, in document order
};

// Gives each test one configuration handle, made in SetUp and freed in TearDown, that every check
// call in the test shares.
class CssCheck : public EngineTest {
 protected:
  void SetUp() override {
    // The base fixture's SetUp runs first, so the engine is ready before the configuration is made
    // from it.
    EngineTest::SetUp();
    config = newConfiguration();
  }
  // Frees the configuration made in SetUp once the test is over; each handle from check is freed
  // by check itself.
  void TearDown() override { e.VLMFreeHandle(config, 0); }

  // Runs one check of the given kind over the lines and returns its messages as plain values.
  std::vector<ReportedMessage> check(const std::vector<std::u16string>& lines, int32_t kind) {
    const int32_t result = validateLines(config, lines, kind);
    // EXPECT rather than ASSERT: a failed check is reported, and its messages are still read and
    // the handle still freed, so the remaining cases run.
    EXPECT_GT(result, 0);
    // The messages are copied out before the handle is freed, because after VLMFreeHandle the
    // result can no longer be read.
    auto messages = messagesOf(result);
    e.VLMFreeHandle(result, 0);
    return messages;
  }

  // Compares the messages one by one in order, so a missing, extra or reordered message fails the
  // comparison.
  void expectMessages(const std::vector<ReportedMessage>& got, const std::vector<Expected>& want) {
    // A count mismatch lists every message received and leaves this helper at once; ASSERT in a
    // helper only returns from the helper, so the caller's loop goes on to its next case.
    ASSERT_EQ(got.size(), want.size()) << listMessages(got);
    for (size_t i = 0; i < want.size(); ++i) {
      // Each field check prints the received text, so a wrong type, line or character shows which
      // message it belongs to.
      EXPECT_EQ(got[i].type, want[i].type) << utf8(got[i].text);
      EXPECT_EQ(got[i].line, want[i].line) << utf8(got[i].text);
      EXPECT_EQ(got[i].character, want[i].character) << utf8(got[i].text);
      EXPECT_EQ(got[i].text, want[i].text);
    }
  }

  // Set to -1 until SetUp stores a real handle.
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
      {"vendor-specific value", {u"p { position: -webkit-sticky }", u"p { -webkit-box-pack: space-between; -webkit-transition: opacity 1s linear linear }"},
       {{2, 1, 15, u"Vendor-specific value \"-webkit-sticky\" for property \"position\"."},
        {2, 2, 23, u"Vendor-specific value \"space-between\" for property \"-webkit-box-pack\"."},
        {2, 2, 58, u"Vendor-specific value \"opacity 1s linear linear\" for property \"-webkit-transition\"."}}},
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
       {u"@charset \"utf-8\";", u"@import url(\"base.css\") screen;", u":root { --gap: 4px; --x: { a } }",
        u"a:hover, a:focus-visible::before, input[type=\"text\" i], ul > li + li ~ li { color: rgb(0 0 0 / 50%) !important }",
        u".b { margin: 0 auto; padding: var(--gap) calc(1em + 2px); font: italic bold 12px/30px Georgia, serif }",
        u".c { background: url(data:image/png;base64,AA==) no-repeat center / cover, linear-gradient(to right, #fff 0%, transparent) }",
        u".d { transition: opacity .15s linear, transform .3s ease-out; grid-template-columns: repeat(3, minmax(0, 1fr)) }",
        u"@media (min-width: 576px) and (max-width: 767.98px) { .e { width: 50% } }",
        u"@supports (display: grid) { .f { display: grid } } @keyframes spin { from { transform: rotate(0deg) } 50%, to { transform: rotate(360deg) } }",
        u".g { -webkit-appearance: none; -webkit-tap-highlight-color: transparent; *zoom: 1; color: inherit; filter: progid:DXImageTransform.Microsoft.gradient(enabled=false) }",
        u".h { & > .i { color: red } }", u"@page :first { margin: 1in; @top-center { content: \"T\" } }",
        u".j { _height: 1px; width: calc(100% - 2px) }",
        u".k { clip: rect(0 0 0 0); filter: alpha(opacity=50); margin-top: 4px \\9; color: #000\\9 }  /* legacy forms */",
        u".l { word-wrap: anywhere; overflow-wrap: anywhere }  /* a legacy name takes its new name's values */",
        u"svg .m { pointer-events: bounding-box; paint-order: stroke fill markers; vector-effect: non-scaling-stroke }"},
       {}},
  };
  // Each case runs in the same configuration. SCOPED_TRACE adds the case name to any failure
  // inside expectMessages.
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    // kJobKindCss checks the lines as a bare style sheet, not as a page.
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

// Each area's broken snippets with the messages they must give, and valid forms beside them that
// must give none.
TEST_F(CssCheck, MathFunctionsByTheTypeTheirPlaceTakes) {
  // Each fault is reported against the whole value at the value's start. In ".a { width: calc(100%
  // - ) }", ".a { " and "width: " take 12 units, so the value starts at 13. In ".d { opacity:
  // calc(1px) }", the longer "opacity: " moves it to 15. A calc() that gives a length is refused
  // where opacity takes a number, and a mixed max(1s, 2px) is refused for transition-duration. The
  // valid lines accept legal forms: the -1 in calc(-1 * var(--x)), the space-separated minus in
  // calc(100% - -10px), and -webkit-calc.
  const CssCase cases[] = {
      {"missing operand, empty, juxtaposed, empty argument",
       {u".a { width: calc(100% - ) }", u".b { width: calc() }", u".c { width: calc(1px 2px) }",
        u".d { width: min(1px, ) }"},
       {{1, 1, 13, u"Invalid value \"calc(100% - )\" for property \"width\"."},
        {1, 2, 13, u"Invalid value \"calc()\" for property \"width\"."},
        {1, 3, 13, u"Invalid value \"calc(1px 2px)\" for property \"width\"."},
        {1, 4, 13, u"Invalid value \"min(1px, )\" for property \"width\"."}}},
      {"plus and minus need white space on both sides",
       {u".a { width: calc(100% -10px) }", u".b { width: calc(100%+10px) }", u".c { width: calc(1px- 2px) }",
        u".d { width: calc( 1px+ 2px ) }"},
       {{1, 1, 13, u"Invalid value \"calc(100% -10px)\" for property \"width\"."},
        {1, 2, 13, u"Invalid value \"calc(100%+10px)\" for property \"width\"."},
        {1, 3, 13, u"Invalid value \"calc(1px- 2px)\" for property \"width\"."},
        {1, 4, 13, u"Invalid value \"calc( 1px+ 2px )\" for property \"width\"."}}},
      {"types that do not combine or do not fit",
       {u".a { width: calc(1px + 2s) }", u".b { width: calc(100% / 3px) }", u".c { width: calc(2px * 3px) }",
        u".d { opacity: calc(1px) }", u".e { transform: rotate(calc(10px)) }", u".f { transition-duration: max(1s, 2px) }"},
       {{1, 1, 13, u"Invalid value \"calc(1px + 2s)\" for property \"width\"."},
        {1, 2, 13, u"Invalid value \"calc(100% / 3px)\" for property \"width\"."},
        {1, 3, 13, u"Invalid value \"calc(2px * 3px)\" for property \"width\"."},
        {1, 4, 15, u"Invalid value \"calc(1px)\" for property \"opacity\"."},
        {1, 5, 17, u"Invalid value \"rotate(calc(10px))\" for property \"transform\"."},
        {1, 6, 27, u"Invalid value \"max(1s, 2px)\" for property \"transition-duration\"."}}},
      {"nesting and arity",
       {u".a { width: max(1px, min(2px, 3s)) }", u".b { width: clamp(1px, 2px) }", u".c { width: calc((1px + 2px) * ) }"},
       {{1, 1, 13, u"Invalid value \"max(1px, min(2px, 3s))\" for property \"width\"."},
        {1, 2, 13, u"Invalid value \"clamp(1px, 2px)\" for property \"width\"."},
        {1, 3, 13, u"Invalid value \"calc((1px + 2px) * )\" for property \"width\"."}}},
      {"what is valid passes",
       {u".a { width: calc(100% - 10px); height: calc((100% - 2rem) / 3); font-size: clamp(1rem, 2.5vw + 1rem, 3rem) }",
        u".b { max-width: min(100%, 600px); margin: calc(-1 * var(--x)); transform: rotate(calc(45deg * 2)) }",
        u".c { z-index: calc(1 + 2); line-height: calc(1em + 2px); opacity: calc(50% + 10%); width: round(up, 101px, 10px) }",
        u".d { transform: rotate(atan2(1px, 2px)); width: calc(2 * pi * 1px); height: -webkit-calc(100% - 10px) }",
        u".e { width: calc(100vw / 1px * 1px); padding: max(0px, env(x)); width: calc(100% - -10px) }"},
       {}},
  };
  // Runs every math-function case through the same helper as the other tables, so each case must
  // give exactly its listed messages.
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

TEST_F(CssCheck, NegativeValuesWhereTheGrammarAllowsNone) {
  // The first two cases cover value ranges held in two places, named "the data" and "the committed
  // table" in the case names. In the first case, ".a { width: -10px; " takes 19 units, so the
  // padding value "0 -1px" starts at 29. That value is reported whole, even though only its second
  // part is negative. The valid lines hold negatives where these properties take them: margin,
  // z-index, text-indent, letter-spacing, a transition delay and a calc() result. A line-height of
  // 0 is also valid, while a column-count of 0 is not.
  const CssCase cases[] = {
      {"ranges from the data",
       {u".a { width: -10px; padding: 0 -1px; border-radius: -3px; font-weight: 1001 }"},
       {{1, 1, 13, u"Invalid value \"-10px\" for property \"width\"."},
        {1, 1, 29, u"Invalid value \"0 -1px\" for property \"padding\"."},
        {1, 1, 52, u"Invalid value \"-3px\" for property \"border-radius\"."},
        {1, 1, 71, u"Invalid value \"1001\" for property \"font-weight\"."}}},
      {"ranges from the committed table",
       {u".a { border-width: -1px; line-height: -2; flex-grow: -1; column-count: 0; filter: blur(-2px) }"},
       {{1, 1, 20, u"Invalid value \"-1px\" for property \"border-width\"."},
        {1, 1, 39, u"Invalid value \"-2\" for property \"line-height\"."},
        {1, 1, 54, u"Invalid value \"-1\" for property \"flex-grow\"."},
        {1, 1, 72, u"Invalid value \"0\" for property \"column-count\"."},
        {1, 1, 83, u"Invalid value \"blur(-2px)\" for property \"filter\"."}}},
      {"what is valid passes",
       {u".a { margin: -10px; width: calc(0px - 10px); line-height: 0; text-indent: -9999px; letter-spacing: -.5px }",
        u".b { flex: 1 0 0%; z-index: -1; transition: opacity .3s -1s; animation-duration: 0s }"},
       {}},
  };
  // Each range case is checked on its own line and compared in full against its listed messages.
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

TEST_F(CssCheck, SelectorNamesAndNthArguments) {
  // Selector faults point inside the selector. "li:nth-child(" is 13 units, so a bad An+B argument
  // is at 14. In "p.-1x" the class selector starts at 2, after the type selector. A fault in the
  // of-clause of :nth-child is reported as a malformed selector for the whole selector. In the
  // forgiving-list case, an unknown pseudo-class inside :is() or :where() is a warning (type 2).
  // Inside :not() or :has() it is an error (type 1). ":is(:not(:unknwn))" is again a warning, so
  // the outermost list decides. The valid lines cover escaped names such as "#\31 0" and spaced
  // An+B such as "( -n + 3 )".
  const CssCase cases[] = {
      {"names that start with a digit",
       {u"#1a { color: red }", u".2col { color: red }", u"p.-1x { color: red }"},
       {{1, 1, 1, u"Invalid ID selector \"#1a\": a name cannot start with a digit."},
        {1, 2, 1, u"Invalid class selector \".2col\": a name cannot start with a digit."},
        {1, 3, 2, u"Invalid class selector \".-1x\": a name cannot start with a digit."}}},
      {"broken An+B",
       {u"li:nth-child(2n+) { color: red }", u"li:nth-child(+ 2n) { color: red }", u"li:nth-of-type(2 n) { color: red }",
        u"li:nth-last-child() { color: red }", u"li:nth-child(odd of) { color: red }"},
       {{1, 1, 14, u"Invalid value \"2n+\" for pseudo-class \":nth-child()\"."},
        {1, 2, 14, u"Invalid value \"+ 2n\" for pseudo-class \":nth-child()\"."},
        {1, 3, 16, u"Invalid value \"2 n\" for pseudo-class \":nth-of-type()\"."},
        {1, 4, 19, u"Missing value for pseudo-class \":nth-last-child()\"."},
        {1, 5, 20, u"Malformed selector \"li:nth-child(odd of)\"."}}},
      {":lang() and :dir() arguments",
       {u"p:lang() { color: red }", u"p:dir(up) { color: red }", u"p:dir() { color: red }", u"p:lang(en,) { color: red }",
        u"p:lang(en, \"*-CH\", de-DE), p:dir(rtl), p:dir( ltr ) { color: red }"},
       {{1, 1, 8, u"Missing value for pseudo-class \":lang()\"."},
        {1, 2, 7, u"Invalid value \"up\" for pseudo-class \":dir()\"."},
        {1, 3, 7, u"Missing value for pseudo-class \":dir()\"."},
        {1, 4, 8, u"Invalid value \"en,\" for pseudo-class \":lang()\"."}}},
      {"what may follow a pseudo-element",
       {u"li::marker.x { color: red }", u"p::before:first-child { color: red }", u"p::after[title] { color: red }",
        u"p:before#a { color: red }", u"::view-transition-old(a):hover:checked { color: red }",
        u"p::before span, ::part(x) > b { color: red }", u"::-webkit-scrollbar span, p:after .x { color: red }",
        u"p::before:hover, p::after:focus-visible, ::part(tab):checked, ::-webkit-scrollbar:horizontal, ::-webkit-scrollbar-thumb:vertical:hover, ::part(x)::before { color: red }",
        u"::view-transition-group(a):only-child, ::search-text:current, p::before:not(:hover), ::slotted(p)::after { color: red }"},
       {{1, 1, 11, u"\".x\" cannot follow pseudo-element \"::marker\"."},
        {1, 2, 10, u"\":first-child\" cannot follow pseudo-element \"::before\"."},
        {1, 3, 9, u"\"[title]\" cannot follow pseudo-element \"::after\"."},
        {1, 4, 9, u"\"#a\" cannot follow pseudo-element \":before\"."},
        {1, 5, 31, u"\":checked\" cannot follow pseudo-element \"::view-transition-old(a)\"."},
        {1, 6, 11, u"\"span\" cannot follow pseudo-element \"::before\"."},
        {1, 7, 35, u"\".x\" cannot follow pseudo-element \":after\"."}}},
      {":host(), :host-context() and ::slotted() take one compound selector; :has() does not nest",
       {u"::slotted(p span) { color: red }", u":host(.a .b) { color: red }", u":host-context(.a, .b) { color: red }",
        u"a:has(:has(b)) { color: red }", u"a:has(> p:not(:has(b))) { color: red }",
        u"::slotted(p.x), :host(.a.b), :host-context(.dark), :host, ::slotted( * ) { color: red }",
        u"a:has(> img), a:is(:has(b)), :has(+ p), :host(:is(.a, .b)), ::slotted(:not(.x)):hover, a:has(img):hover { color: red }"},
       {{1, 1, 11, u"Invalid value \"p span\" for pseudo-element \"::slotted()\"."},
        {1, 2, 7, u"Invalid value \".a .b\" for pseudo-class \":host()\"."},
        {1, 3, 15, u"Invalid value \".a, .b\" for pseudo-class \":host-context()\"."},
        {1, 4, 7, u"Pseudo-class \":has()\" cannot be nested in \":has()\"."},
        {1, 5, 15, u"Pseudo-class \":has()\" cannot be nested in \":has()\"."}}},
      {"view transition parts take one name, and classes",
       {u"::view-transition-old(hero, main) { opacity: 0 }", u"::view-transition-new(a b) { opacity: 0 }",
        u"::view-transition-group() { opacity: 0 }", u"::view-transition-group(.a .b) { opacity: 0 }",
        u"::view-transition-group(*), ::view-transition-old(*.card), ::view-transition-new(.a.b), ::view-transition-image-pair(root), ::view-transition-group( hero.x ) { opacity: 0 }"},
       {{1, 1, 23, u"Invalid value \"hero, main\" for pseudo-element \"::view-transition-old()\"."},
        {1, 2, 23, u"Invalid value \"a b\" for pseudo-element \"::view-transition-new()\"."},
        {1, 3, 25, u"Missing value for pseudo-element \"::view-transition-group()\"."},
        {1, 4, 25, u"Invalid value \".a .b\" for pseudo-element \"::view-transition-group()\"."}}},
      {"a bad selector inside :is() or :where() loses only itself: a warning; inside :not() or :has() the rule",
       {u":is(:unknwn, a), b { color: red }", u":where(a > > b, c) { color: red }", u":not(:unknwn) { color: red }",
        u"a:has(:unknwn) { color: red }", u":is(:not(:unknwn)) { color: red }"},
       {{2, 1, 5, u"Unknown pseudo-class \":unknwn\"."},
        {2, 2, 12, u"Malformed selector \":where(a > > b, c)\"."},
        {1, 3, 6, u"Unknown pseudo-class \":unknwn\"."},
        {1, 4, 7, u"Unknown pseudo-class \":unknwn\"."},
        {2, 5, 10, u"Unknown pseudo-class \":unknwn\"."}}},
      {"what is valid passes",
       {u"li:nth-child(2n+1), li:nth-child( -n + 3 ), li:nth-last-child(odd), li:nth-child(2n - 1 of .x) { color: red }",
        u"li:nth-of-type(3), li:nth-child(2n- 1), li:nth-child(n), li:nth-child(-2n+ 4), #a1, .a-1, #\\31 0, .\\31 0 { color: red }"},
       {}},
  };
  // Each selector case is checked on its own and compared in full against its listed messages.
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

TEST_F(CssCheck, AtRulePreludes) {
  // A bad media prelude does not stop the check of its block. In "@media (min-width 600px) { .a {
  // width: calc(100% - ) } }", the query starts at 8 after "@media ". The calc() value sits at 40:
  // 7 units, then 17 for the query, 3 for " { ", 5 for ".a { " and 7 for "width: ". An unknown
  // media feature is only a warning, while mixing "and" and "or" without parentheses is an error.
  // In the @import case, "@import url(\"a.css\")" is 20 units, so the missing ';' is at 21. The
  // rule that follows gets no message of its own. @namespace after other rules is reported even
  // when its prelude is also wrong.
  const CssCase cases[] = {
      {"media queries; the block is still checked",
       {u"@media (min-width 600px) { .a { width: calc(100% - ) } }", u"@media screen and { .b { color: red } }",
        u"@media screen and (min-width: 1px) or (max-width: 2px) {}", u"@media (color) and (hover) or (grid) {}",
        u"@media (min-width: red), (hover: sometimes) {}", u"@media (frobnicate: 1) {}", u"@media (min-hover: none) {}"},
       {{1, 1, 8, u"Invalid media query \"(min-width 600px)\"."},
        {1, 1, 40, u"Invalid value \"calc(100% - )\" for property \"width\"."},
        {1, 2, 8, u"Invalid media query \"screen and\"."},
        {1, 3, 8, u"Invalid media query \"screen and (min-width: 1px) or (max-width: 2px)\"."},
        {1, 4, 8, u"Invalid media query \"(color) and (hover) or (grid)\"."},
        {1, 5, 20, u"Invalid value \"red\" for media feature \"min-width\"."},
        {1, 5, 34, u"Invalid value \"sometimes\" for media feature \"hover\"."},
        {2, 6, 9, u"Unknown media feature \"frobnicate\"."},
        {1, 7, 8, u"Invalid media query \"(min-hover: none)\"."}}},
      {"valid media queries",
       {u"@media (width >= 600px) and (400px < height <= 800px), not print, only screen and (orientation: landscape) {}",
        u"@media (min-width: 576px) and (max-width: 767.98px), (prefers-reduced-motion: reduce), (aspect-ratio: 16/9) {}",
        u"@media screen and (-webkit-min-device-pixel-ratio: 2), (min--moz-device-pixel-ratio: 2), (min-resolution: 2dppx) {}",
        u"@media not all and (monochrome), (not (color)) and (hover: hover), print and (min-width: calc(100px + 2em)) {}",
        u"@media (display-mode: window-controls-overlay), (device-posture: folded) {}"},
       {}},
      {"@supports",
       {u"@supports display: grid { .a { color: red } }", u"@supports (display grid) {}", u"@supports (display: gird) {}",
        u"@supports (a: b) and (c: d) or (e: f) {}",
        u"@supports not (display: grid) {} @supports (display: grid) and (not (display: inline-grid)) {}",
        u"@supports selector(:has(a)) or (--x: 1) {}"},
       {{1, 1, 11, u"Invalid prelude \"display: grid\" for at-rule \"@supports\"."},
        {1, 2, 11, u"Invalid prelude \"(display grid)\" for at-rule \"@supports\"."},
        {2, 3, 21, u"Invalid value \"gird\" for property \"display\"."},
        {1, 4, 11, u"Invalid prelude \"(a: b) and (c: d) or (e: f)\" for at-rule \"@supports\"."}}},
      {"@import",
       {u"@import url(\"a.css\")", u".b { color: red }", u"@import url(a.css) screen and;",
        u"@import \"a.css\" layer(base) supports(display: grid) screen;"},
       {{1, 1, 21, u"Missing ';' after \"@import\": the rule that follows is lost."},
        {1, 3, 20, u"Invalid media query \"screen and\"."}}},
      {"@keyframes, @namespace, @page, @layer, @font-face",
       {u"@keyframes { from { color: red } }", u"@keyframes none {}", u"@keyframes a b {}", u"@keyframes \"x\" {}",
        u"@namespace svg url(x) extra;", u"@namespace svg url(http://www.w3.org/2000/svg);", u"@page :frist { margin: 1in }",
        u"@page : first {}", u"@page wide:left, :first {}", u"@layer a.b, c; @layer a b; @layer x { }",
        u"@font-face { font-family: X }"},
       {{1, 1, 1, u"Expected a name after \"@keyframes\"."},
        {1, 2, 12, u"Invalid prelude \"none\" for at-rule \"@keyframes\"."},
        {1, 3, 12, u"Invalid prelude \"a b\" for at-rule \"@keyframes\"."},
        {1, 5, 1, u"\"@namespace\" after other rules is ignored: it must come before them."},
        {1, 5, 12, u"Invalid prelude \"svg url(x) extra\" for at-rule \"@namespace\"."},
        {1, 6, 1, u"\"@namespace\" after other rules is ignored: it must come before them."},
        {1, 7, 7, u"Unknown page pseudo-class \":frist\"."},
        {1, 8, 7, u"Invalid prelude \": first\" for at-rule \"@page\"."},
        {1, 10, 23, u"Invalid prelude \"a b\" for at-rule \"@layer\"."},
        {1, 11, 1, u"Missing descriptor \"src\" in \"@font-face\"."}}},
      {"@container",
       {u"@container (min-width 400px) { .a { color: red } }", u"@container none (width > 1px) {}",
        u"@container (frob: 1) {}", u"@container card (inline-size > 30em) and style(--x: 1), sidebar {}"},
       {{1, 1, 12, u"Invalid container query \"(min-width 400px)\"."},
        {1, 2, 12, u"Invalid container query \"none (width > 1px)\"."},
        {2, 3, 13, u"Unknown container feature \"frob\"."}}},
      {"@property descriptors and their initial value; @namespace after rules",
       {u"@namespace svg url(x); @property --a { syntax: '<length>'; initial-value: 10px }",
        u"@property --b { inherits: false; initial-value: 1px }", u"@property --c { syntax: \"<length> | auto\"; inherits: false }",
        u"@property --d { syntax: '<color>#'; inherits: false; initial-value: red, 10px }",
        u"@property --e { syntax: '*'; inherits: true } @property --f { syntax: 'small | big'; inherits: false; initial-value: big }",
        u"@property --g { syntax: '<length-percentage>+'; inherits: false; initial-value: 1px 50% calc(1px + 2%) }",
        u"@namespace html url(http://www.w3.org/1999/xhtml);"},
       {{1, 1, 24, u"Missing descriptor \"inherits\" in \"@property\"."},
        {1, 2, 1, u"Missing descriptor \"syntax\" in \"@property\"."},
        {1, 3, 1, u"Missing descriptor \"initial-value\" in \"@property\"."},
        {1, 4, 69, u"Invalid value \"red, 10px\" for descriptor \"initial-value\": it does not match the syntax \"<color>#\"."},
        {1, 7, 1, u"\"@namespace\" after other rules is ignored: it must come before them."}}},
      {"@property syntax strings",
       {u"@property --h { syntax: '<lenght>'; inherits: false; initial-value: 1px }",
        u"@property --i { syntax: \"<length> +\"; inherits: false; initial-value: 1px }",
        u"@property --j { syntax: '<transform-list>#'; inherits: false; initial-value: none }",
        u"@property --k { syntax: '<length> | | auto'; inherits: false; initial-value: auto }",
        u"@property --l { syntax: '<length>+ | <color># | auto | <transform-list> | <custom-ident> | <url> | <image> | <string>'; inherits: false; initial-value: auto }",
        u"@property --m { syntax: ' * '; inherits: true } @property --n { syntax: '<integer> | <angle>+ | <time> | <resolution> | <number> | <percentage> | <transform-function>'; inherits: false; initial-value: 1 }"},
       {{1, 1, 25, u"Invalid value \"'<lenght>'\" for descriptor \"syntax\": unknown type \"<lenght>\"."},
        {1, 2, 25, u"Invalid value \"\"<length> +\"\" for descriptor \"syntax\"."},
        {1, 3, 25, u"Invalid value \"'<transform-list>#'\" for descriptor \"syntax\"."},
        {1, 4, 25, u"Invalid value \"'<length> | | auto'\" for descriptor \"syntax\"."}}},
      {"@scope, @counter-style and keyframes",
       {u"@scope .card { img { border: 0 } }", u"@scope (.card) to .x { }",
        u"@counter-style decimal { system: cyclic; symbols: a } @counter-style Disclosure-Open { system: cyclic; symbols: a }",
        u"@keyframes k { 150% { opacity: 0 } -10%, to { opacity: 1 } }",
        u"@keyframes k { from { opacity: 0 !important; color: red } 0%, 33.333%, 1e2% { opacity: 1 } }",
        u"@scope (.card) to (.x) { } @scope { } @scope to (.x) { } .a { @scope (.b) { color: red } } .b { color: red !important }",
        u"@counter-style thumbs { system: cyclic; symbols: a; suffix: \" \" } @counter-style decimal-x { system: cyclic; symbols: a }"},
       {{1, 1, 8, u"Invalid prelude \".card\" for at-rule \"@scope\"."},
        {1, 2, 8, u"Invalid prelude \"(.card) to .x\" for at-rule \"@scope\"."},
        {1, 3, 16, u"Invalid prelude \"decimal\" for at-rule \"@counter-style\"."},
        {1, 3, 70, u"Invalid prelude \"Disclosure-Open\" for at-rule \"@counter-style\"."},
        {1, 4, 16, u"Invalid keyframe selector \"150%\": it must be from 0% to 100%."},
        {1, 4, 36, u"Invalid keyframe selector \"-10%\": it must be from 0% to 100%."},
        {2, 5, 34, u"\"!important\" in a keyframe: the browser ignores the declaration \"opacity\"."}}},
      {"var() takes a custom property name",
       {u".a { color: var(brand); width: var(size, 10px); margin: var( ); padding: var(--p, var(gap)) }", u".b { color: var(--brand) }"},
       {{1, 1, 17, u"Invalid custom property name \"brand\" in \"var()\": it must start with \"--\"."},
        {1, 1, 36, u"Invalid custom property name \"size\" in \"var()\": it must start with \"--\"."},
        {1, 1, 57, u"Missing custom property name in \"var()\"."},
        {1, 1, 87, u"Invalid custom property name \"gap\" in \"var()\": it must start with \"--\"."}}},
      {"@charset and @import out of place",
       {u"p { color: red }", u"@charset \"utf-8\";", u"@import url(x.css);"},
       {{1, 2, 1, u"\"@charset\" must be the very first thing in the style sheet."},
        {1, 3, 1, u"\"@import\" after other rules is ignored: it must come before them."}}},
  };
  // Each at-rule case is checked on its own and compared in full against its listed messages.
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

// Current syntax real style sheets ship: faults inside it are still found, valid forms give no error.
TEST_F(CssCheck, NestedRulesGridLineNamesAndRelativeColours) {
  const CssCase cases[] = {
      {"group rules nested in a style rule hold declarations and rules",
       {u".a { color: red; @media (min-width: 600px) { color: blue; --gap: 1px; width: 10pz } }",
        u".b { @supports (display: grid) { display: gird } @layer x { > p { colr: red } } @starting-style { opacity: red } }",
        u".c{color:red;@container (min-width:1px){color:blue;&:hover{color:green}}@scope (.d){color:#12345G}}",
        u"@scope (.card) to (.content) { > img { border: 0 } color: red }", u"color: red"},
       {{1, 1, 78, u"Invalid value \"10pz\" for property \"width\"."},
        {1, 2, 43, u"Invalid value \"gird\" for property \"display\"."},
        {2, 2, 67, u"Unknown property \"colr\"."},
        {1, 2, 108, u"Invalid value \"red\" for property \"opacity\"."},
        {1, 3, 91, u"Invalid value \"#12345G\" for property \"color\"."},
        {1, 5, 1, u"Declaration outside a rule: \"color\" needs a selector and braces."}}},
      {"relative selectors in nested rules only",
       {u".list { > li { margin: 0 } + p { margin: 0 } ~ p { margin: 0 } .x & { margin: 0 } }",
        u"table { tr { &, + tr { border: 0 } } }", u".a { > > li { color: red } + { color: red } }",
        u"> li { color: red }"},
       {{1, 3, 8, u"Malformed selector \"> > li\"."},
        {1, 3, 28, u"Malformed selector \"+\"."},
        {1, 4, 1, u"Malformed selector \"> li\"."}}},
      {"named grid lines",
       {u".a { grid-template-columns: [full-start] minmax(1rem, 1fr) [content-start] 1fr [full-end]; grid-template-rows: repeat(12, [col] 1fr) }",
        u".b { grid-template: [a] \"x y\" 30px [b c] / 1fr 1fr; grid: [a] auto [b] / auto-flow dense 1fr; grid-template-columns: subgrid [a] [b] }",
        u".c { grid-template-columns: [a] [b] }", u".d { grid-template-columns: repeat(3, [a] ) }",
        u".e { grid-template-columns: [1a] 1fr }", u".f { grid-template-rows: [a, b] 1fr }"},
       {{1, 3, 29, u"Invalid value \"[a] [b]\" for property \"grid-template-columns\"."},
        {1, 4, 29, u"Invalid value \"repeat(3, [a] )\" for property \"grid-template-columns\"."},
        {1, 5, 29, u"Invalid value \"[1a] 1fr\" for property \"grid-template-columns\"."},
        {1, 6, 26, u"Invalid value \"[a, b] 1fr\" for property \"grid-template-rows\"."}}},
      {"grid lines, grid areas and view transition classes",
       {u".a { grid-column: span 0; grid-row: 0 / 2; grid-area: 1 / span -1 }", u".b { view-transition-class: none card }",
        u".c { grid-template-areas: \"a a\" \"b\" }", u".d { grid-template-areas: \"a a\" \"b a\" }",
        u".e { grid-template: \"a b\" 1fr \"a\" 1fr / 1fr 1fr }", u".f { grid-template-areas: \"a #\" \"a b\" }",
        u".g { grid-column: span 2 / -1; grid-row: 1 / span name; grid-area: a / b; grid-column-start: -3; view-transition-class: card hero; view-transition-class: none }",
        u".h { grid-template-areas: \"head head\" \"nav main\" \". main\"; grid: \"a b\" auto \"a b\" auto / 1fr 1fr; grid-template-areas: \"a...b\" }",
        u".i { grid-column: 1 / -1; grid-row: auto / span 2; grid-area: 1 / 1 / 2 / 3; grid-column: 2 name / span name 2; grid-row: calc(1 + 1) }",
        u".j { grid-template: \"a a a\" 40px \"b c c\" 40px / 1fr 1fr 1fr; grid: auto-flow / 1fr 1fr; grid-template-areas: \"a\" \"b\" }"},
       {{1, 1, 19, u"Invalid value \"span 0\" for property \"grid-column\"."},
        {1, 1, 37, u"Invalid value \"0 / 2\" for property \"grid-row\"."},
        {1, 1, 55, u"Invalid value \"1 / span -1\" for property \"grid-area\"."},
        {1, 2, 29, u"Invalid value \"none card\" for property \"view-transition-class\"."},
        {1, 3, 27, u"Invalid value \"\"a a\" \"b\"\" for property \"grid-template-areas\": the rows have different numbers of cells."},
        {1, 4, 27, u"Invalid value \"\"a a\" \"b a\"\" for property \"grid-template-areas\": area \"a\" is not a rectangle."},
        {1, 5, 21, u"Invalid value \"\"a b\" 1fr \"a\" 1fr / 1fr 1fr\" for property \"grid-template\": the rows have different numbers of cells."},
        {1, 6, 27, u"Invalid value \"\"a #\" \"a b\"\" for property \"grid-template-areas\": \"#\" is neither a cell name nor \".\"."}}},
      {"relative colours",
       {u".a { color: rgb(from red r g b / 50%); background: hsl(from #36c h s calc(l * 0.8)); border-color: oklch(from blue l c calc(h + 180deg)) }",
        u".b { color: lab(from #123456 l a b / 0.5); outline-color: color(from red srgb r g b / alpha); caret-color: hwb(from green h w b) }",
        u".c { color: color(from red xyz x y z); accent-color: oklab(from red l 0 none) }",
        u".d { color: rgb(from red r g) }", u".e { color: rgb(from r g b) }", u".f { color: rgb(from red x y z) }",
        u".g { color: oklch(from red l c h h) }", u".h { color: color(from red srgb x y z) }",
        u".i { color: rgb(from red r, g, b) }"},
       {{1, 4, 13, u"Invalid value \"rgb(from red r g)\" for property \"color\"."},
        {1, 5, 13, u"Invalid value \"rgb(from r g b)\" for property \"color\"."},
        {1, 6, 13, u"Invalid value \"rgb(from red x y z)\" for property \"color\"."},
        {1, 7, 13, u"Invalid value \"oklch(from red l c h h)\" for property \"color\"."},
        {1, 8, 13, u"Invalid value \"color(from red srgb x y z)\" for property \"color\"."},
        {1, 9, 13, u"Invalid value \"rgb(from red r, g, b)\" for property \"color\"."}}},
      {"shapes and font sources after the specifications",
       {u".a { clip-path: circle(50%); shape-outside: circle(18.75% at 50% 50%); clip-path: ellipse(closest-side 40% at top) }",
        u"@font-face { font-family: X; src: url(x.woff2) format(woff2) tech(variations), local(X) }",
        u".b { clip-path: circle(50% 50%) }", u".c { clip-path: circle(-10%) }",
        u"@font-face { font-family: X; src: url(x.woff2) tech(frobnicate) }"},
       {{1, 3, 17, u"Invalid value \"circle(50% 50%)\" for property \"clip-path\"."},
        {1, 4, 17, u"Invalid value \"circle(-10%)\" for property \"clip-path\"."},
        {1, 5, 35, u"Invalid value \"url(x.woff2) tech(frobnicate)\" for descriptor \"src\"."}}},
      {"newer forms browsers ship",
       {u".a { clip-path: shape(from 0 0, line to 100% 0, close); color: contrast-color(red); z-index: sibling-index() }",
        u"@keyframes s { entry 0% { opacity: 0 } exit 100% { opacity: 1 } } @supports (selector(:has(a))) {}",
        u"::scroll-button(left), ::scroll-marker, :unchecked { content: \"<\" }",
        u".b { overflow: overlay; font: -apple-system-body }", u"@keyframes t { middle 10% { opacity: 0 } }"},
       {{2, 4, 16, u"Legacy value \"overlay\" for property \"overflow\": current browsers map it to a standard value."},
        {2, 4, 31, u"Vendor-specific value \"-apple-system-body\" for property \"font\"."},
        {1, 5, 16, u"Malformed selector \"middle 10%\"."}}},
      {"values one engine ships and legacy values warn, naming the value",
       {u".a { width: stretch; appearance: base-select; height: calc-size(auto, size + 20px) }",
        u".b { writing-mode: lr; max-block-size: stretch }",
        u"@supports (max-block-size: stretch) { .c { max-block-size: stretch } } .d { max-inline-size: stretch }",
        u".e { @supports (appearance: base-select) { appearance: base-select } width: strech }",
        u".f { width: 100%; width: stretch; & .g { width: stretch } }  /* a fallback before it, in its own block only */"},
       {{2, 1, 13, u"Value \"stretch\" for property \"width\" is supported by one browser engine only."},
        {2, 1, 34, u"Value \"base-select\" for property \"appearance\" is supported by one browser engine only."},
        {2, 1, 55, u"Value \"calc-size(auto, size + 20px)\" for property \"height\" is supported by one browser engine only."},
        {2, 2, 20, u"Legacy value \"lr\" for property \"writing-mode\": current browsers map it to a standard value."},
        {2, 2, 40, u"Value \"stretch\" for property \"max-block-size\" is supported by one browser engine only."},
        {2, 3, 94, u"Value \"stretch\" for property \"max-inline-size\" is supported by one browser engine only."},
        {1, 4, 77, u"Invalid value \"strech\" for property \"width\"."},
        {2, 5, 49, u"Value \"stretch\" for property \"width\" is supported by one browser engine only."}}},
  };
  // Each case here is checked on its own and compared in full against its listed messages.
  for (const CssCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectMessages(check(c.lines, api::kJobKindCss), c.messages);
  }
}

TEST_F(CssCheck, StyleAttributesAndStyleElementsInPages) {
  // Five page lines with CSS in a style element and in two style attributes, one using &quot;
  // inside font-family. A title attribute whose text holds "style=color:x" gives no CSS message.
  const std::vector<std::u16string> page = {
      u"<!DOCTYPE html>", u"<html><head><title>t</title>", u"<style>p { width: 10pz }</style></head>",
      u"<body><p style=\"color: #12345G; font-family: &quot;A B&quot;\">x</p>",
      u"<p style='margin: 1px' onclick=\"a()\">y</p><p title=\"style=color:x\">z</p></body></html>"};
  // kJobKindValidate checks the whole page, so messages from other checkers come back as well.
  // Only those with checker 2 are kept, in order.
  std::vector<ReportedMessage> css;
  for (const auto& m : check(page, api::kJobKindValidate))
    if (m.checker == 2) css.push_back(m);
  expectMessages(css, {{1, 3, 19, u"Invalid value \"10pz\" for property \"width\"."},
                       {1, 4, 24, u"Invalid value \"#12345G\" for property \"color\"."}});
}

// Faults the frameworks really hold; anything else they give is a false error.
struct KnownFault {
  // A file name as passed to fixtureLines, matched exactly.
  const char* sheet;
  // A prefix of a message text; the quote around the property name is left open on purpose. That
  // way "padding" also matches "padding-left" and the other longer names that start with
  // "padding".
  const char16_t* text;
};
// The error messages RealStyleSheetsHaveNoErrors does not count, each tied to one sheet.
const KnownFault kKnownFaults[] = {
    // utilities ".p-auto" and kin: padding takes no "auto" (browsers drop these declarations)
    {"bulma.css", u"Invalid value \"auto\" for property \"padding"},
};

// True when the sheet name equals an entry's sheet and the text starts with its prefix. An empty
// table would make every error count.
bool isKnownFault(const char* sheet, const std::u16string& text) {
  for (const KnownFault& k : kKnownFaults)
    if (std::string_view(sheet) == k.sheet && text.starts_with(k.text)) return true;
  return false;
}

// Only type 1 messages fail a sheet, so warnings about vendor or legacy forms are allowed. An
// error is excused only if it matches kKnownFaults for that same sheet.
TEST_F(CssCheck, RealStyleSheetsHaveNoErrors) {
  // frameworks and resets as their npm packages ship them
  for (const char* sheet : {"normalize.css", "bootstrap.css", "bootstrap3.css", "bulma.css", "foundation.css", "pure.css",
                            "animate.css", "fontawesome.css", "milligram.css", "modern-normalize.css", "sanitize.css",
                            "h5bp-main.css", "jquery-ui.css", "font-awesome4.css",
                            // current ones: nested group rules and relative selectors, grid line names, newer values
                            "tailwind4.css", "daisyui5-collapse.css", "webawesome-native.css", "open-props-normalize.min.css"}) {
    SCOPED_TRACE(sheet);
    std::vector<ReportedMessage> errors;
    // check is given every line of the sheet, so line and character in any listed error point into
    // the fixture file.
    for (const auto& m : check(fixtureLines(sheet), api::kJobKindCss))
      if (m.type == 1 && !isKnownFault(sheet, m.text)) errors.push_back(m);
    // All of a sheet's unexcused errors are printed together, and the loop goes on to the next
    // sheet.
    EXPECT_TRUE(errors.empty()) << listMessages(errors);
  }
}

TEST_F(CssCheck, HostileStyleSheetsFinish) {
  // 50000 '{' that are never closed, then a rule.
  const std::u16string nested = std::u16string(50000, u'{') + u"p { color: red }";
  // The lambda runs at once and builds 50000 ":not(" that are never closed, so the selector never
  // ends.
  const std::u16string selectors = u"a" + [] {
    std::u16string s;
    for (int i = 0; i < 50000; ++i) s += u":not(";
    return s;
  }() + u"b { color: red }";
  // Concatenates piece times times; used to open and close the same construct 50000 times each, so
  // each nesting below is balanced.
  const auto repeat = [](std::u16string_view piece, int times) {
    std::u16string s;
    for (int i = 0; i < times; ++i) s += piece;
    return s;
  };
  // math functions, media conditions, @supports conditions and :nth-child(... of ...) nested deep
  const std::u16string calc = u"p { width: " + repeat(u"calc(1px + ", 50000) + u"1px" + repeat(u")", 50000) + u" }";
  const std::u16string media = u"@media " + repeat(u"(", 50000) + u"color" + repeat(u")", 50000) + u" { p { color: red } }";
  const std::u16string supports = u"@supports " + repeat(u"(not ", 50000) + u"(a: b)" + repeat(u")", 50000) + u" {} x { color: red }";
  const std::u16string nth = u"li" + repeat(u":nth-child(1 of li", 50000) + repeat(u")", 50000) + u" { color: red }";
  // group rules nested in style rules, relative colours made from relative colours
  const std::u16string nestedRules = repeat(u".a { @media print { ", 50000) + repeat(u"} }", 50000);
  // Each rgb(from …) uses the next one inside it as its base colour, 50000 deep, and each adds its
  // own " r g b)".
  const std::u16string colours = u"p { color: " + repeat(u"rgb(from ", 50000) + u"red" + repeat(u" r g b)", 50000) + u" }";
  std::u16string nul = u"p { color: red; width: 1px }";
  // Index 5 is the 'o' of "color", so the text becomes "p { c", a NUL unit, then "lor: red; width:
  // 1px }".
  nul[5] = 0;
  // 20 << 20 is 20,971,520 'a' units on a single line.
  const std::u16string wide(20 << 20, u'a');
  // Each broken input must return from check with at least one message. The test fails on an empty
  // list, and it only passes if check comes back at all.
  for (const std::u16string& text : {nested, selectors, nul, wide}) {
    const auto messages = check({text}, api::kJobKindCss);
    EXPECT_FALSE(messages.empty());
  }
  // The deep but balanced inputs must return from check with no message, so depth alone does not
  // count as a fault.
  for (const std::u16string& text : {calc, media, supports, nth, nestedRules, colours}) {
    const auto messages = check({text}, api::kJobKindCss);  // valid, if absurd: they finish without a word
    EXPECT_TRUE(messages.empty()) << listMessages(messages);
  }
}

}  // namespace
