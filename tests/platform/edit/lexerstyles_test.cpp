// What the shipped schemes colour a name as, for the names the validator takes: custom elements,
// data-* and aria-* attributes, custom properties, nested rules and nested at-rules. Each row names
// a span of a page and the role (colour) every byte of it gets; names the validator rejects keep
// the colour of unknown names. A style sheet styled line by line, as painting and background
// styling do, and again after an edit, comes out as styled whole.
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vlm {
namespace {

using SB = QsciScintillaBase;

const char kStyleSheet[] = ":root { --brand: red; }\n"
                           ".card {\n"
                           "  color: var(--brand);\n"
                           "  & a { color: blue; }\n"
                           "  &:hover { color: green; }\n"
                           "  > p { margin: 0; }\n"
                           "  .title { font-weight: bold; }\n"
                           "  @media (min-width: 600px) {\n"
                           "    padding: 2em;\n"
                           "    & b { color: navy; }\n"
                           "  }\n"
                           "  border: 0;\n"
                           "}\n"
                           "@media print {\n"
                           "  p { colr: red; }\n"
                           "  q { color: red; }\n"
                           "}\n"
                           "@keyframes spin { from { opacity: 0; } to { opacity: 1; } }\n"
                           "p::before { content: \"{\"; }\n"
                           "em { -webkit-text-stroke: 1px; }\n";

const char kPage[] = "<!DOCTYPE html>\n<html><body>\n"
                     "<my-card data-id=\"1\" aria-label=\"Card\" aria-describedby=\"d\" aria-lable=\"x\" foo=\"2\">"
                     "<p>hi</p></my-card>\n"
                     "<Fancy-Box></Fancy-Box><blah></blah><x></x>\n"
                     "<input oninput=\"f()\" data-=\"x\" hidden>\n"
                     "<p aria-hidden=\"true\" aria-colindextext=\"B\">text</p>\n"
                     "</body></html>\n";

// A page's own style sheet holds current CSS: "<", ">" and "&" there are the sheet's, not markup,
// up to the element's end tag. The HTML lexer colours a style element's text as the page's text.
const char kStyledPage[] = "<!DOCTYPE html>\n<html><head>\n<style media=\"screen\">\n"
                           "@media (width < 600px) {\n  .card { padding: 0; }\n}\n"
                           "@media (400px <= width <= 700px) { p { margin: 0 } }\n"
                           ".card {\n  & a { color: blue; }\n  > p { margin: 0; }\n  --brand: red;\n"
                           "  @media (width > 50em) { padding: 2em; }\n}\n"
                           "a[href^=\"&amp;\"]::after { content: \"</p>\"; }\n"
                           "</styles> .after { color: red; }\n"
                           "</style>\n"
                           "<style/><p class=\"x\">text &amp; more</p>\n"
                           "<STYLE>p < q { x: 1 }</Style><b>bold</b>\n"
                           "</head><body><p class=\"x\">text</p></body></html>\n";

struct StyleCase {
  const char *name;
  const char16_t *scheme;
  const char *page;
  const char *span;
  int occurrence;  // 0: the first time the span occurs in the page
  const char16_t *role;
};

void PrintTo(const StyleCase &c, std::ostream *out) { *out << c.name; }

class LexerStylesTest : public ::testing::TestWithParam<StyleCase> {
protected:
  void SetUp() override
  {
    SchemeCollection &schemes = master.ownSchemes();
    for (const char16_t *name : {u"HTML", u"PHP", u"CSS"}) {
      std::u16string error;
      const std::u16string path = QStringLiteral(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/").toStdU16String() + name + u".xml";
      ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(*schemes.addSyntaxScheme(name), path, error));
    }
    for (EditDocument *d : {&document, &reference})
      d->shareSchemesOf(master);
  }
  // The role the scheme gives a style; "(none)" for a style it leaves out.
  std::u16string roleOf(const char16_t *scheme, int style)
  {
    for (const auto &[number, role] : master.ownSchemes().syntaxScheme(scheme)->styles())
      if (number == style)
        return role;
    return u"(none)";
  }
  // The view is never shown: it styles only when asked.
  static void load(EditView &v, EditDocument &d, const char16_t *scheme, const std::string &text)
  {
    d.setText(QString::fromUtf8(text).toStdU16String());
    ASSERT_TRUE(d.setSyntaxScheme(scheme));
    v.attachDocument(&d);
  }
  static std::string textOf(EditView &v)
  {
    std::string text(static_cast<std::size_t>(v.SendScintilla(SB::SCI_GETLENGTH)) + 1, '\0');
    v.SendScintilla(SB::SCI_GETTEXT, static_cast<unsigned long>(text.size()), text.data());
    text.pop_back();
    return text;
  }
  static std::string stylesOf(EditView &v)
  {
    std::string styles;
    const long length = v.SendScintilla(SB::SCI_GETLENGTH);
    for (long p = 0; p < length; ++p)
      styles += static_cast<char>('0' + v.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)));
    return styles;
  }
  // Where the two views' styles first differ, with the text there; empty when they are the same.
  std::string firstDifference()
  {
    const std::string mine = stylesOf(view), theirs = stylesOf(referenceView), text = textOf(view);
    if (mine == theirs)
      return {};
    std::size_t p = 0;
    while (p < mine.size() && p < theirs.size() && mine[p] == theirs[p])
      ++p;
    const std::size_t from = p < 40 ? 0 : p - 40;
    return "at " + std::to_string(p) + ", after \"" + text.substr(from, p - from) + "\": style " +
           std::to_string(p < mine.size() ? mine[p] - '0' : -1) + ", whole " + std::to_string(p < theirs.size() ? theirs[p] - '0' : -1);
  }
  // Styled from each line's start to the next, as the component restarts after painting a screen.
  void styleLineByLine(long from = 0)
  {
    const long lines = view.SendScintilla(SB::SCI_GETLINECOUNT);
    for (long line = from; line < lines; ++line)
      view.SendScintilla(SB::SCI_COLOURISE, static_cast<unsigned long>(view.SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line))),
                         line + 1 < lines ? view.SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line + 1)) : -1L);
  }
  struct Application {
    Application() { test::ensureApplication(); }
  } application;
  EditDocument master, document, reference;
  EditView view, referenceView;
};

TEST_P(LexerStylesTest, ColoursTheSpanAsItsRole)
{
  const StyleCase &c = GetParam();
  load(view, document, c.scheme, c.page);
  view.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  const std::string page = textOf(view);  // as the document keeps it, lines ending in CR LF
  std::size_t at = page.find(c.span);
  for (int i = 0; i < c.occurrence && at != std::string::npos; ++i)
    at = page.find(c.span, at + 1);
  ASSERT_NE(at, std::string::npos) << "the span is in the page";
  for (std::size_t p = at; p < at + std::string(c.span).size(); ++p)
    EXPECT_EQ(roleOf(c.scheme, static_cast<int>(view.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)))), c.role)
        << "at '" << page[p] << "', byte " << p - at << " of the span";
}

const StyleCase kCases[] = {
    // Custom properties and var() are known.
    {"CustomPropertyIsAKnownProperty", u"CSS", kStyleSheet, "--brand", 0, u"attribute"},
    {"VarOfACustomPropertyIsAValue", u"CSS", kStyleSheet, "var(--brand)", 0, u"value"},
    // Nested rules: "&", relative and plain selectors in a rule are selectors.
    {"ParentSelectorAndItsDescendant", u"CSS", kStyleSheet, "& a", 0, u"tag"},
    {"DeclarationInANestedRule", u"CSS", kStyleSheet, "color", 1, u"attribute"},
    {"ParentSelectorWithAPseudoClass", u"CSS", kStyleSheet, "hover", 0, u"keyword2"},
    {"RelativeSelectorInARule", u"CSS", kStyleSheet, "p", 0, u"tag"},
    {"ClassSelectorInARule", u"CSS", kStyleSheet, "title", 0, u"keyword2"},
    // A nested @media holds declarations (and rules), not selectors.
    {"NestedMediaIsAnAtRule", u"CSS", kStyleSheet, "media", 0, u"preprocessor"},
    {"DeclarationInANestedMedia", u"CSS", kStyleSheet, "padding", 0, u"attribute"},
    {"ValueInANestedMedia", u"CSS", kStyleSheet, "2em", 0, u"value"},
    {"RuleInANestedMedia", u"CSS", kStyleSheet, "& b", 0, u"tag"},
    {"DeclarationAfterANestedMedia", u"CSS", kStyleSheet, "border", 0, u"attribute"},
    // What existing style sheets show stays: a rule in a top-level @media, unknown properties.
    {"RuleInATopLevelMedia", u"CSS", kStyleSheet, "q", 0, u"tag"},
    {"UnknownPropertyStaysUnknown", u"CSS", kStyleSheet, "colr", 0, u"unknownattribute"},
    {"KeyframeSelector", u"CSS", kStyleSheet, "from", 0, u"tag"},
    {"BraceInAStringIsNoRule", u"CSS", kStyleSheet, "content", 0, u"attribute"},
    {"PseudoElementIsKnown", u"CSS", kStyleSheet, "before", 0, u"keyword2"},
    {"VendorPropertyIsKnown", u"CSS", kStyleSheet, "-webkit-text-stroke", 0, u"attribute"},
    {"RuleAfterAStringWithABrace", u"CSS", kStyleSheet, "em", 1, u"tag"},
    // A style element's sheet is its text, up to its end tag, whatever current CSS it holds.
    {"RangeMediaQueryInAStyleElement", u"HTML", kStyledPage, "(width < 600px) {", 0, u"default"},
    {"RuleAfterARangeMediaQuery", u"HTML", kStyledPage, ".card { padding: 0; }", 0, u"default"},
    {"RangeWithTwoComparisons", u"HTML", kStyledPage, "(400px <= width <= 700px) { p { margin: 0 } }", 0, u"default"},
    {"ParentSelectorInAStyleElement", u"HTML", kStyledPage, "& a { color: blue; }", 0, u"default"},
    {"ChildCombinatorInAStyleElement", u"HTML", kStyledPage, "> p { margin: 0; }", 0, u"default"},
    {"CustomPropertyInAStyleElement", u"HTML", kStyledPage, "--brand: red;", 0, u"default"},
    {"AtRuleNestedInARuleInAStyleElement", u"HTML", kStyledPage, "@media (width > 50em) { padding: 2em; }", 0, u"default"},
    {"MarkupInAStringInAStyleElement", u"HTML", kStyledPage, "a[href^=\"&amp;\"]::after { content: \"</p>\"; }", 0, u"default"},
    {"LastRuleInAStyleElement", u"HTML", kStyledPage, "</styles> .after { color: red; }", 0, u"default"},
    {"StyleElementEndTag", u"HTML", kStyledPage, "</style>", 0, u"tag"},
    {"AttributeAfterAStyleElement", u"HTML", kStyledPage, "class", 0, u"attribute"},
    {"EntityAfterASelfClosedStyleTag", u"HTML", kStyledPage, "&amp;", 1, u"entity"},
    {"StyleElementInCapitals", u"HTML", kStyledPage, "p < q { x: 1 }", 0, u"default"},
    {"TagAfterAStyleElementInCapitals", u"HTML", kStyledPage, "<b>", 0, u"tag"},
    {"TagAfterTheStyleElements", u"HTML", kStyledPage, "body", 0, u"tag"},
    // Custom elements, data-* and the ARIA attributes are known; names the validator rejects are not.
    {"CustomElement", u"HTML", kPage, "my-card", 0, u"tag"},
    {"CustomElementEndTag", u"HTML", kPage, "my-card", 1, u"tag"},
    {"CustomElementInCapitals", u"HTML", kPage, "Fancy-Box", 0, u"tag"},
    {"DataAttribute", u"HTML", kPage, "data-id", 0, u"attribute"},
    {"AriaLabel", u"HTML", kPage, "aria-label", 0, u"attribute"},
    {"AriaDescribedBy", u"HTML", kPage, "aria-describedby", 0, u"attribute"},
    {"AriaAttributeOnAnHtmlElement", u"HTML", kPage, "aria-hidden", 0, u"attribute"},
    {"AriaAttributeOfTheNextEdition", u"HTML", kPage, "aria-colindextext", 0, u"attribute"},
    {"EventHandlerAttribute", u"HTML", kPage, "oninput", 0, u"attribute"},
    {"MisspeltAriaAttributeStaysUnknown", u"HTML", kPage, "aria-lable", 0, u"unknownattribute"},
    {"UnknownAttributeStaysUnknown", u"HTML", kPage, "foo", 0, u"unknownattribute"},
    {"DataPrefixAloneStaysUnknown", u"HTML", kPage, "data-", 1, u"unknownattribute"},
    {"UnknownTagWithoutAHyphenStaysUnknown", u"HTML", kPage, "blah", 0, u"unknowntag"},
};

INSTANTIATE_TEST_SUITE_P(Names, LexerStylesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<StyleCase> &info) { return std::string(info.param.name); });

// The depth of nested blocks is carried from line to line: styled line by line, and again from an
// edited line on, a style sheet comes out as styled whole.
TEST_F(LexerStylesTest, StyleSheetStyledLineByLineAsWhole)
{
  std::string sheet;
  for (int i = 0; i < 20; ++i)
    sheet += kStyleSheet;
  sheet += "/* a brace { in a comment\n} */ .end {\n  & i { margin: 0 }\n  color: red;\n}\n";
  load(view, document, u"CSS", sheet);
  styleLineByLine();
  load(referenceView, reference, u"CSS", sheet);
  referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  EXPECT_EQ(firstDifference(), "");

  // A rule opened in the middle: every later line is a level deeper. Styled again from there on.
  const std::string before = textOf(view);  // offsets as the document counts them (CR LF)
  const std::size_t middle = before.find(".card", before.size() / 2);
  const std::string opened = "main {\r\n";
  document.replaceText(static_cast<int>(middle), 0, QString::fromStdString(opened).toStdU16String());
  styleLineByLine(view.SendScintilla(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(middle)));
  load(referenceView, reference, u"CSS", before.substr(0, middle) + opened + before.substr(middle));
  referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  ASSERT_EQ(textOf(view), textOf(referenceView));
  EXPECT_EQ(firstDifference(), "");
}

// A style element is carried from line to line: a page with style sheets, styled line by line and
// again from an edited line on, comes out as styled whole.
TEST_F(LexerStylesTest, PageWithStyleElementsStyledLineByLineAsWhole)
{
  std::string page;
  for (int i = 0; i < 20; ++i)
    page += kStyledPage;
  load(view, document, u"HTML", page);
  styleLineByLine();
  load(referenceView, reference, u"HTML", page);
  referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  EXPECT_EQ(firstDifference(), "");

  // A style element opened in the middle: the text after it is the sheet's up to "</style>".
  const std::string before = textOf(view);
  const std::size_t middle = before.find("<p class", before.size() / 2);
  const std::string opened = "<style>\r\n";
  document.replaceText(static_cast<int>(middle), 0, QString::fromStdString(opened).toStdU16String());
  styleLineByLine(view.SendScintilla(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(middle)));
  load(referenceView, reference, u"HTML", before.substr(0, middle) + opened + before.substr(middle));
  referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  ASSERT_EQ(textOf(view), textOf(referenceView));
  EXPECT_EQ(firstDifference(), "");
}

} // namespace
} // namespace vlm
