// Search and replace primitives of the edit layer: the arguments a view keeps and the search
// engine, which reads the document's own bytes and speaks UTF-16 offsets. Regular expressions (PCRE2, the syntax of
// QRegularExpression) match within one line, so "^" and "$" are the line's start and end and a
// match never spans a line break; plain text may span lines ("a\r\nb").
#pragma once

#include <functional>
#include <string>

namespace vlm {

class EditDocument;

enum SearchOption : unsigned {
  soCaseSensitive = 0x1,
  soRegexp = 0x2,
  soRegexpSubstitute = 0x4, // "\0" to "\9" in the replacement stand for the match and its groups
  soWholeWords = 0x8,
  soConfirmReplace = 0x10,  // kept for the dialog; the primitives never ask
};

enum class SearchDirection { Forward, Backward };
enum class SearchStart { Cursor, TextStartEnd };
enum class ReplaceBounds { AllText, Selection };

// The search state of a view: what F3 repeats.
enum SearchState { stNothing = 0, stInSearch = 1, stInReplace = 2 };

struct SearchArguments {
  std::u16string search;
  std::u16string replace;
  unsigned options = 0;
  SearchDirection direction = SearchDirection::Forward;
  SearchStart start = SearchStart::Cursor;
  bool operator==(const SearchArguments &) const = default;
};

struct SearchMatch {
  int start = -1; // UTF-16 offset; -1 none
  int length = 0;
  bool found() const { return start >= 0; }
};

// A search's link to its caller, and how it ended.
struct SearchRun {
  // Asked between lines, pieces of a long plain-text scan and, on a line that takes long, every
  // few hundredths of a second between the expression's attempts, with the share done, 0 to 1
  // (never decreasing); false stops the search. A text changed meanwhile also stops it (as
  // cancelled). May be empty.
  std::function<bool(double done)> keepGoing;
  bool cancelled = false;
  // The line (0-based) on which the regular expression hit the matcher's limits; the search
  // stopped there. -1 when it did not.
  int gaveUpLine = -1;
  // A Replace All from the cursor that found nothing on its side of the cursor, while the other
  // side has a match: the user is told where it looked.
  bool matchBeyondCursor = false;
  bool stoppedEarly() const { return cancelled || gaveUpLine >= 0; }
};

// Finds the first match at or after from (forward) or the last one ending at or before from
// (backward), within [boundStart, boundEnd) (boundEnd -1: the text's end). An invalid regular
// expression or an empty search text finds nothing; a search stopped by run finds nothing.
SearchMatch findInDocument(const EditDocument &doc, const SearchArguments &args, int from, bool forward,
                           int boundStart = 0, int boundEnd = -1, SearchRun *run = nullptr);

// The replacement text for a match: args.replace, with groups expanded for soRegexpSubstitute.
std::u16string replacementFor(const EditDocument &doc, const SearchArguments &args, const SearchMatch &match);

// Replaces every match within [boundStart, boundEnd) as one undo step; returns the number of
// replacements (empty matches replaced by nothing are not counted). A search stopped by run
// leaves the text unchanged and returns 0.
int replaceAllInDocument(EditDocument &doc, const SearchArguments &args, int boundStart = 0, int boundEnd = -1,
                         SearchRun *run = nullptr);

// True when the regular expression of the arguments is valid (always true for plain text).
bool isValidSearch(const SearchArguments &args);
// Why the regular expression of the arguments cannot be used, as the user is told ("Invalid
// regular expression: ..."); empty when it can (always for plain text).
std::u16string searchPatternError(const SearchArguments &args);

// What the user is told when a search gave up on a line (0-based).
std::u16string searchGaveUpText(int line);

// The matcher's limits for one match attempt on one line.
inline constexpr unsigned long kRegexMatchLimit = 100'000'000;      // backtracking steps
inline constexpr unsigned long kRegexStackLimit = 256ul * 1024 * 1024; // bytes of the matcher's stack

} // namespace vlm
