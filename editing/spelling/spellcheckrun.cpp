// One spell check of an edit view.
#include "editing/spelling/spellcheckrun.h"

#include <map>

#include "editing/spelling/smartranges.h"
#include "platform/base/charclass.h"
#include "platform/base/spell/spellchecker.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"

namespace {

// Lowers each UTF-16 unit on its own with toLowerUnit, so the repeated-word test treats "The the"
// as one word twice.
std::u16string lower(std::u16string_view word)
{
  std::u16string out(word);
  for (char16_t &c : out)
    c = vlm::toLowerUnit(c);
  return out;
}

} // namespace

// When the view has no document, the outcome comes back with no cancel and zero counts. With
// ctSelected and no selection, ranges stays empty, so nothing is asked and nothing changes.
SpellCheckOutcome RunSpellCheck(vlm::EditView &view, vlm::SpellChecker &checker, SpellCheckType type, bool htmlLike,
                                const std::function<SpellDecision(const SpellProblem &)> &ask)
{
  SpellCheckOutcome outcome;
  vlm::EditDocument *document = view.document();
  if (!document)
    return outcome;
  const std::u16string text = document->text();
  std::vector<std::pair<size_t, size_t>> ranges;
  if (type == ctSelected) {
    if (view.hasSelection())
      ranges.emplace_back(static_cast<size_t>(view.selectionStart()), static_cast<size_t>(view.selectionEnd()));
  } else {
    // Markup is skipped only when the document is HTML-like and soIgnoreHtml is on; otherwise the
    // smart ranges cover the whole text.
    ranges = SmartCheckRanges(text, htmlLike && (checker.options & vlm::soIgnoreHtml));
  }

  // Changes are collected against the unchanged text and made at the end, last first, in one
  // compound edit: one Undo takes back the whole check.
  struct Change {
    size_t at, length;
    std::u16string replacement;
  };
  std::vector<Change> changes;
  std::map<std::u16string, std::u16string> changeAll;
  vlm::MainParsingEngine engine;
  engine.ForbidMidWord(u'&');
  engine.onPreCheckIgnore = [&checker](std::u16string_view w) { return checker.PreCheckIgnore(w); };
  vlm::StringParser parser;
  for (const auto &[begin, end] : ranges) {
    // Each range is parsed as its own string, so start is relative to piece; begin is added to get
    // the text offset: begin 10 and start 3 give at 13.
    const std::u16string piece = text.substr(begin, end - begin);
    parser.Initialize(piece);
    engine.Initialize(&parser, 2);
    std::u16string word, previous;
    // Reset for each range, so the first word of a range is never taken as a repeat of the last
    // word of the range before.
    size_t start = 0, previousEnd = 0;
    while (!outcome.cancelled && engine.NextWord(word, start)) {
      ++outcome.wordsChecked;
      const size_t at = begin + start;
      // A repeated word: only blanks between the two.
      bool repeated = false;
      // Repeated only when the two words are equal without case and piece[previousEnd, start)
      // holds just spaces and tabs. For "the  the", previousEnd 3 and start 5 give two blanks, so
      // the word is repeated; in "the, the" the comma stops it.
      if ((checker.options & vlm::soRepeatedWords) && !previous.empty() && lower(previous) == lower(word)) {
        repeated = true;
        for (size_t k = previousEnd; k < start; ++k)
          repeated = repeated && (piece[k] == u' ' || piece[k] == u'\t');
      }
      // Updated before any continue, so accepted and auto-changed words still count as the
      // previous word.
      previous = word;
      previousEnd = start + word.size();
      // The lookup is exact and case-sensitive, and it comes before the acceptance test, so a
      // Change All word is replaced at each later occurrence without asking, even when it is
      // repeated.
      if (const auto it = changeAll.find(word); it != changeAll.end()) {
        changes.push_back({at, word.size(), it->second});
        continue;
      }
      if (!repeated && (checker.WordAcceptable(word) || checker.RunPostCheckIgnore(word)))
        continue;
      SpellProblem problem;
      problem.word = word;
      problem.repeated = repeated;
      // The document is not edited until the loop ends, so offsets into the text snapshot still
      // match its lines here.
      const int line = document->lineFromOffset(static_cast<int>(at));
      problem.line = document->lineText(line);
      problem.wordInLine = static_cast<int>(at) - document->lineStart(line);
      if (!repeated)
        problem.suggestions = checker.Suggestions(word);
      view.setSelectionOffsets(static_cast<int>(at), static_cast<int>(at + word.size()));
      const SpellDecision decision = ask(problem);
      switch (decision.action) {
      case SpellAction::Cancel:
        // Stops both loops, but the changes collected so far are still made below.
        outcome.cancelled = true;
        break;
      case SpellAction::IgnoreAll:
        checker.IgnoreAll(word);
        break;
      case SpellAction::Add:
        if (!checker.AddWord(word))
          outcome.wordsNotSaved.push_back(word);
        break;
      case SpellAction::ChangeAll:
        // Records the replacement for later words, then falls through so this occurrence is
        // changed too.
        changeAll[word] = decision.replacement;
        [[fallthrough]];
      case SpellAction::Change:
        // Deleting a repeated word goes back over the blanks only down to the range's start. In
        // "the the", with at 4, blankStart becomes 3 and [3,7) is removed.
        if (repeated && decision.replacement.empty()) {
          // Deleting a repeated word takes the blanks before it too.
          size_t blankStart = at;
          while (blankStart > begin && (text[blankStart - 1] == u' ' || text[blankStart - 1] == u'\t'))
            --blankStart;
          changes.push_back({blankStart, at + word.size() - blankStart, u""});
        } else {
          changes.push_back({at, word.size(), decision.replacement});
        }
        break;
      case SpellAction::Ignore:
        break;
      }
    }
    if (outcome.cancelled)
      break;
  }
  // Changes are pushed as words are met. Replacing from the last one back means each replacement
  // shifts only text after the earlier offsets, which stay valid.
  if (!changes.empty()) {
    vlm::CompoundEdit edit(*document);
    for (auto it = changes.rbegin(); it != changes.rend(); ++it)
      document->replaceText(static_cast<int>(it->at), static_cast<int>(it->length), it->replacement);
  }
  // Counts every collected change, Change All repeats included, even after a cancel.
  outcome.wordsChanged = static_cast<int>(changes.size());
  return outcome;
}
