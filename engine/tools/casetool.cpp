// Quick Lowercase Tags and Quick Uppercase Tags.
#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/textutil.h"
#include "engine/tools/htmlspans.h"
#include "engine/tools/texttools.h"

namespace vlmengine {

namespace {

// Attributes whose values are HTML keywords, with the keywords; a value is changed only when it
// is one of them, so names, addresses and free text never are.
struct KeywordAttribute {
  // Table names are lower case; they are compared with the attribute name after asciiLower.
  std::string_view attribute;
  std::string_view element;  // "" any element
  std::string_view keywords; // blank-separated
};
// An attribute may appear more than once with a different element, as "type" does for input and
// button, each with its own keyword set.
constexpr std::array<KeywordAttribute, 27> kKeywordAttributes{{
    {"align", "", "left right center justify top middle bottom absmiddle baseline texttop absbottom char"},
    {"valign", "", "top middle bottom baseline"},
    {"method", "", "get post dialog"},
    {"shape", "", "rect rectangle circle circ poly polygon default"},
    {"dir", "", "ltr rtl auto"},
    {"type", "input",
     "text password checkbox radio submit reset file hidden image button search email url tel number range "
     "date month week time datetime datetime-local color"},
    {"type", "button", "submit reset button"},
    {"clear", "", "left right all none"},
    {"frame", "", "void above below hsides lhs rhs vsides box border"},
    {"rules", "", "none groups rows cols all"},
    {"scope", "", "row col rowgroup colgroup"},
    {"scrolling", "", "yes no auto"},
    {"wrap", "", "soft hard off"},
    {"valuetype", "", "data ref object"},
    {"autocomplete", "form", "on off"},
    {"loading", "", "lazy eager"},
    {"draggable", "", "true false"},
    {"spellcheck", "", "true false"},
    {"checked", "", "checked"},
    {"selected", "", "selected"},
    {"disabled", "", "disabled"},
    {"readonly", "", "readonly"},
    {"multiple", "", "multiple"},
    {"nowrap", "", "nowrap"},
    {"noshade", "", "noshade"},
    {"defer", "", "defer"},
    {"ismap", "", "ismap"},
}};

// Matches whole blank-separated words only: in "get post dialog", "get" ends at 3 and "post"
// matches from 4, while "pos" matches nothing. An empty value never matches.
bool isKeyword(std::string_view keywords, const std::string& value) {
  if (value.empty()) return false;
  for (size_t i = 0; i < keywords.size();) {
    size_t e = keywords.find(' ', i);
    if (e == std::string_view::npos) e = keywords.size();
    if (keywords.substr(i, e - i) == value) return true;
    i = e + 1;
  }
  return false;
}

// An entry with element "" applies to every element; otherwise the tag's lower-case name must
// equal it, so type="TEXT" changes on input but not on link.
bool isKeywordValue(const std::string& element, const std::string& attribute, const std::string& value) {
  return std::any_of(kKeywordAttributes.begin(), kKeywordAttributes.end(), [&](const KeywordAttribute& k) {
    return k.attribute == attribute && (k.element.empty() || k.element == element) && isKeyword(k.keywords, value);
  });
}

// Only ASCII letters in [begin, end) move, by the 32 between 'a' and 'A'; other characters,
// non-ASCII letters included, stay, so the length never changes.
void changeCase(std::u16string& text, size_t begin, size_t end, bool upper) {
  for (size_t i = begin; i < end; ++i) {
    char16_t& c = text[i];
    if (upper && c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
    if (!upper && c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  }
}

}  // namespace

std::u16string changeTagCase(const std::u16string& text, bool upper) {
  // Offsets read from the original text stay valid in out, because changeCase never changes the
  // length.
  std::u16string out = text;
  for (const HtmlSpan& span : readHtmlSpans(text)) {
    // Text, comments, declarations, server blocks and script or style content pass through as
    // written.
    if (span.kind != SpanKind::StartTag && span.kind != SpanKind::EndTag) continue;
    const std::string element = spanName(text, span);
    changeCase(out, span.nameBegin, span.nameEnd, upper);
    for (const SpanAttribute& a : span.attributes) {
      const std::u16string_view name(text.data() + a.nameBegin, a.nameEnd - a.nameBegin);
      // Server code inside a tag ("<a href=<?=x?>>") is not an attribute name.
      if (name.find(u'<') != std::u16string_view::npos || name.find(u'?') != std::u16string_view::npos ||
          name.find(u'%') != std::u16string_view::npos)
        continue;
      changeCase(out, a.nameBegin, a.nameEnd, upper);
      // A bare attribute such as "checked" has only its name changed.
      if (!a.hasValue) continue;
      const std::string value = asciiLower(std::u16string_view(text).substr(a.valueBegin, a.valueEnd - a.valueBegin));
      // The lower-case value is looked up, so align=Center is found and then rewritten wholly in
      // the new case; a quoted value's range leaves out its quotes.
      if (isKeywordValue(element, asciiLower(name), value)) changeCase(out, a.valueBegin, a.valueEnd, upper);
    }
  }
  return out;
}

}  // namespace vlmengine
