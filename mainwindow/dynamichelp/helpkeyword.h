// Finding the keyword that dynamic help offers on the caret line: a CSS property before a ':'
// or a tag name after a '<', nearest to the caret. Plain functions over one UTF-16 line; the
// engine's name lookups are passed in.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

enum HelpKeywordKind : int32_t {
  kHelpKindNone = -1,
  kHelpKindCssProperty = 1,
  kHelpKindElement = 2,  // an element or another tag name ("!DOCTYPE", "!--")
};

// Between the caret and the tested position lies a ';' (a ':' there belongs to an earlier
// declaration) or a '>' (a '<' there opens a later tag).
enum HelpKeywordFlag : unsigned {
  kHelpSemicolonBetween = 0x1,
  kHelpTagEndBetween = 0x2,
};

// Whether the engine knows a name as a CSS property (21006) or an element (21007).
struct HelpLookups {
  std::function<bool(const std::u16string& name)> cssProperty;
  std::function<bool(const std::u16string& name)> element;
};

struct HelpKeyword {
  std::u16string keyword;
  int32_t kind = kHelpKindNone;
};

// True when a keyword ends (':') or starts ('<') at position; found then holds it and its kind.
bool ClassifyHelpKeyword(std::u16string_view line, int position, unsigned flags, const HelpLookups& lookups,
                         HelpKeyword& found);

// Classifies at the caret column, then widens one character per step, left before right, until
// a test succeeds or both directions leave the line.
bool FindHelpKeyword(std::u16string_view line, int column, const HelpLookups& lookups, HelpKeyword& found);
