// One spell check of an edit view: walks the words of the selection or of the smart ranges, asks
// about each unknown or repeated word, and makes the changes as one undo step.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vlm {
class EditView;
class SpellChecker;
} // namespace vlm

enum SpellCheckType { ctSelected, ctSmart };

enum class SpellAction { Ignore, IgnoreAll, Add, Change, ChangeAll, Cancel };

struct SpellProblem {
  std::u16string word;
  std::u16string line;      // the line holding the word
  int wordInLine = 0;       // its start in the line (UTF-16 units)
  bool repeated = false;    // the same word twice in a row
  std::vector<std::u16string> suggestions;
};

struct SpellDecision {
  SpellAction action = SpellAction::Ignore;
  std::u16string replacement; // for Change and Change All
};

struct SpellCheckOutcome {
  bool cancelled = false;
  int wordsChecked = 0;
  int wordsChanged = 0;
  // Words added to the user's list that its file could not take (kept for the next write).
  std::vector<std::u16string> wordsNotSaved;
};

// htmlLike: the document is HTML-like; the smart check then skips its markup when the checker's
// soIgnoreHtml option is on. ask is told of every problem in text order.
SpellCheckOutcome RunSpellCheck(vlm::EditView &view, vlm::SpellChecker &checker, SpellCheckType type, bool htmlLike,
                                const std::function<SpellDecision(const SpellProblem &)> &ask);
