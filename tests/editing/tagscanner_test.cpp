// The tag scanner on plain lines: Find Matching Tag, the end tag of Insert Auto End Tag and
// Auto-complete, the end tag of Auto-type, and the auto-close element list.
#include "editing/tags/autoclose.h"
#include "editing/tags/autoendtag.h"
#include "editing/tags/findmatchingtag.h"
#include "editing/tags/tagscanner.h"
#include "foundation/allocation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Unlike a helper that escapes line ends, this one leaves them as they are; each non-ASCII unit
// prints as '?'.
std::string utf8(std::u16string_view s)
{
  std::string out;
  for (char16_t c : s)
    out += c < 0x80 ? static_cast<char>(c) : '?';
  return out;
}

// ---- Find Matching Tag ---------------------------------------------------------------------

struct MatchCase {
  const char *name;
  std::vector<std::u16string> lines;
  // Caret position, with columns counted in UTF-16 units.
  int caretLine, caretColumn;
  std::u16string_view status;
  int line, column;  // the matching name's first character; -1 when nothing is found
};

// In "<b><b>x</b></b>" the caret in the first tag skips the inner b, and the answer, column 13, is
// the "b" of the last "</b>". The emoji before "<b>" takes two units, so that end tag's name sits
// at column 8. Scanning forward does not honour quotes, so "<div" inside a title value counts as a
// nested start tag, while scanning backward does honour them. A shorter name never matches a
// hyphenated, dotted or underscored one.
const MatchCase kMatchCases[] = {
  {"StartTagWithAttributeFindsEndTag", {u"<div class=\"a\">", u"text", u"</div>"}, 0, 2,
   u"Found possible matching end tag - </div>", 2, 2},
  {"CaretAfterEndTagSearchesItsStartTag", {u"<div>", u"x", u"</div> tail"}, 2, 9,
   u"Found possible matching start tag - <div>", 0, 1},
  {"NestedSameNameSkipsOne", {u"<b><b>x</b></b>"}, 0, 1,
   u"Found possible matching end tag - </b> - skipped 1 contained \"b\" element.", 0, 13},
  {"TwoSiblingsStillOne", {u"<ul><ul>a</ul><ul>b</ul></ul>"}, 0, 1,
   u"Found possible matching end tag - </ul> - skipped 1 contained \"ul\" element.", 0, 26},
  {"NamesCompareWithoutCaseEndTagAsWritten", {u"<P>text</p>"}, 0, 1, u"Found possible matching end tag - </p>", 0, 9},
  {"StartTagNameAsAtTheCaret", {u"<P>text</p>"}, 0, 9, u"Found possible matching start tag - <p>", 0, 1},
  {"LessThanInValueTakenForwardAsTag", {u"<div>", u"<a title=\"x<div\">y</a>", u"</div>", u"</div>"}, 0, 1,
   u"Found possible matching end tag - </div> - skipped 1 contained \"div\" element.", 3, 2},
  {"QuotesHonouredBackwardEndTagAtColumnZero", {u"<div title=\"</div>\">", u"x", u"</div>"}, 2, 3,
   u"Found possible matching start tag - <div>", 0, 1},
  {"SelfClosingImage", {u"<img src=\"a.png\" />"}, 0, 2, u"This tag has no end tag. It is in the form <img ... />", -1, -1},
  {"CaretBeforeAnyTag", {u"plain text", u"<p>"}, 0, 3, u"Can't find tag to search for.", -1, -1},
  {"EmptyText", {}, 0, 0, u"Can't find tag to search for.", -1, -1},
  {"EndTagAtColumnZeroWithoutStartTag", {u"text", u"</div>"}, 1, 2,
   u"Can't find matching <div> start tag - reached top of document.", -1, -1},
  {"EndTagOnFirstLineAtColumnZero", {u"</div>"}, 0, 0, u"Can't find matching <div> start tag - reached top of document.", -1, -1},
  {"NoEndTag", {u"<div>", u"text"}, 0, 1, u"Can't find matching </div> end tag - reached end of document.", -1, -1},
  {"StartTagNeverEnds", {u"<div class=\"a", u"b"}, 0, 1, u"Can't find end of tag to search for - reached end of document.", -1, -1},
  {"CaretInQuotedValueFindsTheTagsEnd", {u"<a href=\"x>y\">link</a>"}, 0, 11, u"Found possible matching end tag - </a>", 0, 20},
  {"CaretOnLaterLineOfStartTag", {u"<div", u"  class=\"a\">", u"x</div>"}, 1, 4, u"Found possible matching end tag - </div>", 2, 3},
  {"CharacterOutsideTheBasicPlaneBeforeTag", {u"\U0001F600<b>x</b>"}, 0, 3, u"Found possible matching end tag - </b>", 0, 8},
  {"CommentedTagsAreTags", {u"<p><!-- </p> --></p>"}, 0, 1, u"Found possible matching end tag - </p>", 0, 10},
  // Custom elements and XML names hold "-", "." and "_": a shorter name is another element.
  {"CustomElementNameIsWhole", {u"<my-basket items=\"3\">", u"<my>x</my>", u"</my-basket>"}, 0, 2,
   u"Found possible matching end tag - </my-basket>", 2, 2},
  {"ShorterNameDoesNotCountHyphenatedOnes", {u"<my>", u"<my-b></my-b>", u"</my>"}, 0, 1,
   u"Found possible matching end tag - </my>", 2, 2},
  {"EndTagWithHyphensSearchesItsStartTag", {u"<x-y-z>a</x-y-z>"}, 0, 10, u"Found possible matching start tag - <x-y-z>", 0, 1},
  {"DotsAndUnderscoresInNames", {u"<a.b_c><a>x</a></a.b_c>"}, 0, 1, u"Found possible matching end tag - </a.b_c>", 0, 17},
};

class FindMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(FindMatching, StatusAndCaret)
{
  const MatchCase &c = GetParam();
  const StringLineSource lines(c.lines);
  // StringLineSource serves the vector as the document's lines. found must agree with whether the
  // row expects a line.
  const MatchingTag result = FindMatchingTag(lines, c.caretLine, c.caretColumn);
  EXPECT_EQ(utf8(result.status), utf8(c.status));
  EXPECT_EQ(result.found, c.line >= 0);
  if (c.line >= 0) {
    EXPECT_EQ(result.line, c.line);
    EXPECT_EQ(result.column, c.column);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, FindMatching, testing::ValuesIn(kMatchCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Insert Auto End Tag and Auto-complete -------------------------------------------------

// A stand-in engine: ul, li, p, div, b and the custom elements my-basket and x-y-z take end tags,
// "bad" cannot be answered, the rest not.
int testEngine(std::u16string_view name)
{
  // 1 means the element takes an end tag. 0 means it does not, so the search goes further back. A
  // negative answer is handled like 0, as the "NegativeAnswerIsNo" row shows.
  for (std::u16string_view yes : {u"ul", u"li", u"p", u"div", u"b", u"my-basket", u"x-y-z"})
    if (sameTagName(name, yes))
      return 1;
  return sameTagName(name, u"bad") ? -5 : 0;
}

struct EndTagCase {
  const char *name;
  std::vector<std::u16string> lines;
  int caretLine, caretColumn;
  // 0, or kAutoEndTagTyped when "</" is already typed; in that mode text is only the rest of the
  // end tag.
  unsigned mode;
  AutoEndTagOutcome outcome;
  std::u16string_view text;
};

constexpr auto kInsert = AutoEndTagOutcome::Insert;

// "<ul><li>x</li>" closes li, so the answer is ul's end tag. With the caret at column 0 the search
// starts at the end of the line before, so "<p>b" on the caret's line is not seen. When every
// element is closed or none takes an end tag, the outcome is TopOfDocument with no text. Names
// keep their written case.
const EndTagCase kEndTagCases[] = {
  {"ClosedItemSkipped", {u"<ul><li>x</li>"}, 0, 14, 0, kInsert, u"</ul>"},
  {"SelfClosingSkipped", {u"<p>a<br/>"}, 0, 9, 0, kInsert, u"</p>"},
  {"AnswerZeroGoesFurtherBack", {u"<div><br>"}, 0, 9, 0, kInsert, u"</div>"},
  {"NegativeAnswerIsNo", {u"<p><bad>"}, 0, 8, 0, kInsert, u"</p>"},
  {"NameAsWritten", {u"<UL>"}, 0, 4, 0, kInsert, u"</UL>"},
  {"CaretInsideTagRefused", {u"<a href=\"x\""}, 0, 11, 0, AutoEndTagOutcome::CaretInTag, u""},
  {"BareEndTagCompletesTheName", {u"<p>text</"}, 0, 9, 0, kInsert, u"p>"},
  {"TypedMode", {u"<ul><li>x</li></"}, 0, 16, kAutoEndTagTyped, kInsert, u"ul>"},
  {"ColumnZeroStartsOnThePreviousLine", {u"<p>a", u"<p>b"}, 1, 0, 0, kInsert, u"</p>"},
  {"NestedOpenElementsAcrossLines", {u"<div>", u"<p>x</p>", u"<b>y</b>", u""}, 3, 0, 0, kInsert, u"</div>"},
  {"TopOfDocument", {u"plain <br>"}, 0, 10, 0, AutoEndTagOutcome::TopOfDocument, u""},
  {"EverythingClosed", {u"<p>x</p>"}, 0, 8, 0, AutoEndTagOutcome::TopOfDocument, u""},
  {"CustomElementClosedWhole", {u"<my-basket items=\"3\">"}, 0, 21, 0, kInsert, u"</my-basket>"},
  {"CustomElementTypedEndTag", {u"<x-y-z>a</"}, 0, 10, kAutoEndTagTyped, kInsert, u"x-y-z>"},
};

class AutoEndTagSearch : public testing::TestWithParam<EndTagCase> {};

TEST_P(AutoEndTagSearch, Outcome)
{
  const EndTagCase &c = GetParam();
  const StringLineSource lines(c.lines);
  // testEngine is asked about each element name the search meets.
  const AutoEndTag result = FindAutoEndTag(lines, c.caretLine, c.caretColumn, c.mode, testEngine);
  EXPECT_EQ(result.outcome, c.outcome);
  EXPECT_EQ(utf8(result.text), utf8(c.text));
}

INSTANTIATE_TEST_SUITE_P(Table, AutoEndTagSearch, testing::ValuesIn(kEndTagCases),
                         [](const auto &info) { return std::string(info.param.name); });

// ---- Auto-type and the auto-close list -----------------------------------------------------

class AutoCloseList : public testing::Test {
protected:
  // list is made by its initializer before SetUp fills it.
  void SetUp() override { BuildAutoCloseElementList(list.get(), 0); }
  std::shared_ptr<AutoCloseElementList> list = MakeAutoCloseElementList();
};

TEST_F(AutoCloseList, HoldsTheElementsInOrder)
{
  // 111 entries, with "a" first and "xmp" last.
  ASSERT_EQ(list->getCount(), 111u);
  EXPECT_EQ(list->getPointer(0)->name.view(), u"a");
  EXPECT_EQ(list->getPointer(110)->name.view(), u"xmp");
  // Built again: emptied first, never doubled.
  BuildAutoCloseElementList(list.get(), 0);
  EXPECT_EQ(list->getCount(), 111u);
}

TEST_F(AutoCloseList, LookupWithoutCase)
{
  // "TD" finds entry 97 whatever its case. An unlisted name, a null name or a null list all give
  // nullptr.
  EXPECT_EQ(IsAutoCloseElement(list.get(), u"TD", 0), list->getPointer(97));
  EXPECT_EQ(IsAutoCloseElement(list.get(), u"br", 0), nullptr);
  EXPECT_EQ(IsAutoCloseElement(list.get(), nullptr, 0), nullptr);
  EXPECT_EQ(IsAutoCloseElement(nullptr, u"td", 0), nullptr);
}

TEST_F(AutoCloseList, AllocationFailureNamesItsPlace)
{
  auto fresh = MakeAutoCloseElementList();
  AddAutoCloseElement(fresh.get(), u"p");  // the array has room for more entries now
  try {
    // Inside this scope the allocation for "div" fails. The exception carries a fixed code, and
    // the list keeps its single entry.
    vlm::AllocationFailureScope failing(0);
    AddAutoCloseElement(fresh.get(), u"div");
    FAIL() << "no exception";
  } catch (const EOutOfMemoryError &e) {
    EXPECT_EQ(std::u16string(e.message()), u"2012062500");
  }
  EXPECT_EQ(fresh->getCount(), 1u);
}

struct TypeCase {
  const char *name;
  std::u16string_view before;  // the line's text before the ">" just typed
  std::u16string_view endTag;
};

// Only the tag just closed by ">" counts, so "<td><b" gives "</b>". Self-closing tags, end tags,
// comments, unlisted names (including hyphenated ones that start with a listed name) and a name
// followed by another character give nothing. The name keeps its written case.
const TypeCase kTypeCases[] = {
  {"StartTagWithAttribute", u"<div class=\"x\"", u"</div>"},
  {"NotListed", u"<br", u""},
  {"SelfClosing", u"<br/", u""},
  {"SelfClosingWithBlank", u"<br /", u""},
  {"ListedButSelfClosing", u"<p /", u""},
  {"CommentEnd", u"<!-- x --", u""},
  {"AfterAnotherGreaterThan", u"<p>", u""},
  {"TheTagJustClosed", u"<td><b", u"</b>"},
  {"NeverUpperCased", u"<Div", u"</Div>"},
  {"EndTag", u"</div", u""},
  {"NameFollowedByOtherCharacter", u"<div\"", u""},
  {"NoTag", u"text", u""},
  {"ListedNameIsNotAPrefixOfAHyphenatedOne", u"<b-x", u""},
  {"UnlistedCustomElement", u"<my-basket items=\"3\"", u""},
};

// Reuses AutoCloseList's SetUp, so each row looks up the fully built list.
class AutoType : public AutoCloseList, public testing::WithParamInterface<TypeCase> {};

TEST_P(AutoType, EndTag)
{
  EXPECT_EQ(utf8(AutoTypeEndTag(GetParam().before, list.get())), utf8(GetParam().endTag));
}

INSTANTIATE_TEST_SUITE_P(Table, AutoType, testing::ValuesIn(kTypeCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
