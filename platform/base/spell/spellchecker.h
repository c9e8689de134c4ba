// The spell checker: a Hunspell dictionary, the shipped word list of HTML and CSS words and the
// program's names, the user's added and excluded words, and the options deciding what is not
// checked at all. Plain code: the dialogs and the live spelling are in platform/qt/spell.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/base/spell/hunspelldictionary.h"
#include "platform/base/spell/wordparser.h"

namespace vlm {

// Option bits of the spell checker.
enum SpellOption : unsigned {
  soLiveSpelling = 0x1,
  soIgnoreNumbers = 0x2,       // words holding digits
  soIgnoreHtml = 0x4,          // markup of HTML-like documents: checks read text and alt/title values only
  soIgnoreInternet = 0x8,      // internet and e-mail addresses
  soRepeatedWords = 0x10,      // report a word written twice in a row
  soIgnoreUpperCase = 0x20,    // words all in capitals
  soDualCaps = 0x40,           // every word starting with two capitals ("HEllo", "GHz") is reported
                               // unless a word list holds it as written; without it the dictionary
                               // decides on the word as written ("GHz" right, "THe" wrong)
};
// The options the program starts with: live spelling, numbers, HTML and internet addresses
// ignored, repeated words reported, upper-case words checked.
inline constexpr unsigned kDefaultSpellOptions =
    soLiveSpelling | soIgnoreNumbers | soIgnoreHtml | soIgnoreInternet | soRepeatedWords;

class SpellChecker {
public:
  SpellChecker();

  // --- configuration ---
  unsigned options = kDefaultSpellOptions;
  std::string dictionaryName = "en_US";
  std::string systemFolder = "/usr/share/hunspell"; // where the Hunspell dictionaries are
  // Folders of our own word lists: the shipped list ("*.txt" in the program's folder) and the
  // user's list ("userwords.txt" in the data folder).
  std::string programDictionaryFolder;
  std::string userDictionaryFolder;
  // LoadDictionaries reads the word lists at once and the dictionary when it is first needed
  // (see HunspellDictionary::LoadLater): the program's start does not wait for it.
  bool dictionaryWhenNeeded = false;

  // Loads the chosen dictionary and the word lists. False, with error() saying why, when the
  // dictionary cannot be used: the checker then accepts every word (no spell checking).
  bool LoadDictionaries();
  bool HasDictionary() const { return dictionary_.IsLoaded(); }
  HunspellDictionary &dictionary() { return dictionary_; }
  const std::u16string &error() const { return error_; }

  // --- words ---
  // A word the dictionary or a word list knows, or the user ignored; false for excluded words.
  bool WordAcceptable(std::u16string_view word) const;
  // Words the options take out of checking: numbers, addresses, upper-case words.
  bool RunPostCheckIgnore(std::u16string_view word) const;
  // The pre-check-ignore handler of the parsing engine: true skips the word before any test.
  bool PreCheckIgnore(std::u16string_view word) const;
  std::vector<std::u16string> Suggestions(std::u16string_view word) const;

  // The user's words; each change is saved at once (a temporary file and a rename), merged
  // under a lock into what the file holds then (another editor's words stay). The file keeps its
  // order: a new word is appended, comments and lines that are not UTF-8 stay as and where they
  // were. False when the file cannot be read or written (the change is kept for this run and
  // written with the next change that can be).
  bool AddWord(std::u16string_view word);
  bool ExcludeWord(std::u16string_view word);
  bool RemoveUserWord(std::u16string_view word);    // from the added or the excluded words
  const std::set<std::u16string> &addedWords() const { return added_; }
  const std::set<std::u16string> &excludedWords() const { return excluded_; }
  // Ignore All: for this run only.
  void IgnoreAll(std::u16string_view word)
  {
    ignored_.insert(std::u16string(word));
    ++revision_;
  }
  // Grows with every change of the words known (dictionary loaded, words added, excluded or
  // ignored): answers kept from before are stale. The options are not counted.
  unsigned long revision() const { return revision_ + dictionary_.readsTakenIn(); }
  bool SaveUserWords();
  // Changes of the user's words not in the file yet (they are written with the next change).
  bool hasUnsavedWords() const { return !pending_.empty(); }

  // --- events ---
  // Told after a configuration change (FireConfigurationChanged) with its reason.
  std::vector<std::function<void(int)>> configurationChanged;
  void FireConfigurationChanged(int reason);

  std::string userWordsPath() const;

private:
  // A change of the user's words not yet in the file.
  struct UserWordChange {
    enum Kind { add, exclude, remove } kind;
    std::u16string word;
  };
  static void applyChange(const UserWordChange &change, std::set<std::u16string> &added,
                          std::set<std::u16string> &excluded);
  bool changeUserWord(UserWordChange::Kind kind, std::u16string_view word);

  HunspellDictionary dictionary_;
  std::vector<UserWordChange> pending_;
  std::set<std::u16string> shipped_;
  std::set<std::u16string> added_, excluded_, ignored_;
  std::u16string error_;
  unsigned long revision_ = 0;
};

// Reads a word list (UTF-8, one word a line, blank lines and lines starting with '#' skipped).
bool ReadWordList(const std::string &path, std::set<std::u16string> &words);
// Writes the words whole through a temporary file and a rename; excluded words with a leading '-'.
bool WriteWordList(const std::string &path, const std::set<std::u16string> &added,
                   const std::set<std::u16string> &excluded);

} // namespace vlm
