// Times the smart spell check's word walk and Hunspell test over a 1 MB page (counting unknown
// words, no dialog) beside `hunspell -l` over the same words in the same run.
//
// Usage: spell_page   (needs the hunspell-en-us dictionary and the hunspell program)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "editing/spelling/smartranges.h"
#include "platform/base/spell/spellchecker.h"

namespace {

// Builds the page by appending paragraphs until its length in UTF-16 units reaches bytes, so the
// loop overshoots by at most one paragraph. Each paragraph takes 12 words from the table at (n*7 +
// k*3) % 20: for n = 0 these are indexes 0, 3, 6, 9 and so on, giving "the", "fox", "lazy",
// "validation". The table mixes in misspellings such as "teh" and "recieve".
std::u16string makePage(size_t bytes)
{
  static const char16_t *words[] = {u"the", u"quick", u"brown", u"fox", u"jumps", u"over", u"lazy", u"dog",
                                     u"teh", u"validation", u"document", u"editor", u"paragraph", u"wrongg",
                                     u"example", u"between", u"through", u"important", u"recieve", u"language"};
  std::u16string page = u"<!DOCTYPE html>\n<html><head><title>Spelling benchmark</title></head><body>\n";
  for (size_t n = 0; page.size() < bytes; ++n) {
    page += u"<p class=\"c\" title=\"a short title\">";
    for (int k = 0; k < 12; ++k) {
      page += words[(n * 7 + static_cast<size_t>(k) * 3) % 20];
      // Every fifth word (k = 4 and k = 9) is followed by a comma, so punctuation sits next to
      // words.
      page += k % 5 == 4 ? u", " : u" ";
    }
    page += u"<b>bold</b> &amp; more.</p>\n<!-- a comment with teh words -->\n";
  }
  return page + u"</body></html>\n";
}

double seconds(std::chrono::steady_clock::time_point since)
{
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

} // namespace

int main()
{
  vlm::SpellChecker checker;
  if (!checker.LoadDictionaries()) {
    std::fprintf(stderr, "no en_US dictionary\n");
    return 1;
  }
  const std::u16string page = makePage(1 << 20);
  std::vector<std::u16string> walked;
  // Starts far above any real time, so the first round always replaces it and the figure is the
  // fastest of the three rounds.
  double ours = 1e9;
  int unknown = 0;
  for (int round = 0; round < 3; ++round) {
    // Cleared each round, so the word list and unknown count printed at the end come from one
    // pass, not from three added together.
    walked.clear();
    unknown = 0;
    const auto start = std::chrono::steady_clock::now();
    // The engine and parser are built inside the timed region, so their setup counts toward the
    // figure.
    vlm::MainParsingEngine engine;
    engine.ForbidMidWord(u'&');
    vlm::StringParser parser;
    // Each range is copied out as its own string, and the parser and engine are set up again for
    // every piece.
    for (const auto &[begin, end] : SmartCheckRanges(page, true)) {
      const std::u16string piece = page.substr(begin, end - begin);
      parser.Initialize(piece);
      engine.Initialize(&parser, 2);
      std::u16string word;
      size_t at = 0;
      while (engine.NextWord(word, at)) {
        walked.push_back(word);
        // A word counts as unknown only when the dictionary rejects it and the post-check ignore
        // rule also rejects it.
        if (!checker.WordAcceptable(word) && !checker.RunPostCheckIgnore(word))
          ++unknown;
      }
    }
    ours = std::min(ours, seconds(start));
  }
  // The same words for hunspell, one a line (UTF-8; the words are ASCII here).
  const std::string list = "/tmp/vlm-spell-page-words.txt";
  {
    std::ofstream out(list);
    for (const auto &w : walked)
      out << std::string(w.begin(), w.end()) << '\n';
  }
  double theirs = 1e9;
  // Each round includes starting the shell and the hunspell process, and the best of three rounds
  // is kept, as in the first loop.
  for (int round = 0; round < 3; ++round) {
    const auto start = std::chrono::steady_clock::now();
    const std::string command = "hunspell -l -d en_US " + list + " > /tmp/vlm-spell-page-out.txt";
    // A nonzero status from the command ends the benchmark with exit code 1 before any figures are
    // printed.
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "hunspell failed (is the hunspell package installed?)\n");
      return 1;
    }
    theirs = std::min(theirs, seconds(start));
  }
  std::ifstream counted("/tmp/vlm-spell-page-out.txt");
  int theirUnknown = 0;
  // With -l, hunspell prints the words it rejects one per line, so each output line is counted as
  // one unknown word.
  for (std::string line; std::getline(counted, line);)
    ++theirUnknown;
  std::printf("spell_page: %zu words, 1 MB page\n", walked.size());
  std::printf("  smart check walk + Hunspell: %.3f s, %d unknown\n", ours, unknown);
  std::printf("  hunspell -l on the words:    %.3f s, %d unknown\n", theirs, theirUnknown);
  // A ratio above 1 means the smart check walk is slower than hunspell.
  std::printf("  ratio: %.2fx (goal at most 1.5x)\n", ours / theirs);
  std::remove(list.c_str());
  std::remove("/tmp/vlm-spell-page-out.txt");
  return 0;
}
