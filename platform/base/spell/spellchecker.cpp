// The spell checker over Hunspell and our own word lists.
#include "platform/base/spell/spellchecker.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "platform/base/charclass.h"
#include "platform/base/codepage.h"
#include "platform/base/fileio.h"
#include "platform/base/nativepath.h"
#include "platform/base/settings/storefile.h"

namespace vlm {

namespace {

std::u16string lowerWord(std::u16string_view word) {
  std::u16string out(word);
  for (char16_t &c : out) c = toLowerUnit(c);
  return out;
}

bool hasDigit(std::u16string_view word) {
  for (char16_t c : word)
    if (charTypeTest(c, C1_DIGIT)) return true;
  return false;
}

bool allUpper(std::u16string_view word) {
  bool letters = false;
  for (char16_t c : word) {
    if (isLowerUnit(c)) return false;
    letters = letters || isUpperUnit(c);
  }
  return letters;
}

// "HEllo", "THe": two capitals and then a small letter.
bool startsWithTwoCapitals(std::u16string_view word) {
  return word.size() >= 3 && isUpperUnit(word[0]) && isUpperUnit(word[1]) && isLowerUnit(word[2]);
}

bool isAddress(std::u16string_view word) {
  const size_t at = word.find(u'@');
  return word.find(u"://") != std::u16string_view::npos || word.starts_with(u"www.") || word.starts_with(u"mailto:") ||
         (at != std::u16string_view::npos && word.find(u'.', at) != std::u16string_view::npos);
}

} // namespace

SpellChecker::SpellChecker() = default;

namespace {

// A word list's lines in the file's order: each line's bytes as read, and the word it holds (empty
// for comments, blank lines and lines that are not UTF-8, whose bytes we cannot read as words but
// must not change).
struct WordListLine {
  std::string raw;
  std::u16string word;
};
struct WordListLines {
  std::set<std::u16string> words;
  std::vector<WordListLine> lines;
};

void parseWordList(std::string_view bytes, WordListLines &out) {
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view raw = bytes.substr(start, end - start);
    start = end + 1;
    out.lines.push_back({std::string(raw), {}});
    if (!isValidUtf8(raw.data(), raw.size())) continue;
    std::u16string line;
    decodeCodePage(raw, kCodePageUtf8, line);
    // Blanks off both ends in one pass each (a long run of them must not cost its square).
    size_t first = 0, last = line.size();
    while (last > first && (line[last - 1] == u'\r' || isSpaceChar(line[last - 1]))) --last;
    while (first < last && isSpaceChar(line[first])) ++first;
    if (first == last || line[first] == u'#') continue;
    out.lines.back().word = line.substr(first, last - first);
    out.words.insert(out.lines.back().word);
  }
}

} // namespace

bool ReadWordList(const std::string &path, std::set<std::u16string> &words) {
  std::string bytes;
  if (!readWholeFile(pathFromNative(path), bytes)) return false;
  WordListLines lines;
  parseWordList(bytes, lines);
  words.merge(lines.words);
  return true;
}

namespace {

bool writeWordListBytes(const std::string &path, const std::string &bytes) {
  const std::string folder = path.substr(0, path.rfind('/'));
  std::error_code ignored; // a folder that cannot be made shows as the write's failure
  std::filesystem::create_directories(folder, ignored);
  AtomicFileWriter writer(pathFromNative(path));
  std::FILE *file = writer.open();
  if (!file) return false;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    writer.discard();
    return false;
  }
  return writer.commit();
}

std::string wordListBytes(const std::set<std::u16string> &added, const std::set<std::u16string> &excluded) {
  std::u16string text;
  for (const auto &w : added) text += w + u"\n";
  for (const auto &w : excluded) text += u"-" + w + u"\n";
  std::string bytes;
  encodeCodePage(text, kCodePageUtf8, bytes);
  return bytes;
}

// A change made on the list's lines where the user keeps them: the word's other lines go, a line
// it keeps stays where it is, and a new one is appended.
void applyChangeToLines(std::vector<WordListLine> &lines, const std::u16string *wanted, const std::u16string &word) {
  const std::u16string excluded = u"-" + word;
  bool kept = false;
  std::erase_if(lines, [&](const WordListLine &line) {
    if (line.word != word && line.word != excluded) return false;
    if (wanted && line.word == *wanted && !kept) {
      kept = true;
      return false;
    }
    return true;
  });
  if (!wanted || kept) return;
  std::string raw;
  encodeCodePage(*wanted, kCodePageUtf8, raw);
  lines.push_back({raw, *wanted});
}

std::string linesBytes(const std::vector<WordListLine> &lines) {
  std::string bytes;
  for (const auto &line : lines) bytes += line.raw + "\n";
  return bytes;
}

void splitUserWords(std::set<std::u16string> &words, std::set<std::u16string> &added,
                    std::set<std::u16string> &excluded) {
  for (const auto &w : words) {
    if (w.size() > 1 && w[0] == u'-') excluded.insert(w.substr(1));
    else added.insert(w);
  }
}

} // namespace

bool WriteWordList(const std::string &path, const std::set<std::u16string> &added,
                   const std::set<std::u16string> &excluded) {
  return writeWordListBytes(path, wordListBytes(added, excluded));
}

std::string SpellChecker::userWordsPath() const {
  return userDictionaryFolder.empty() ? std::string() : userDictionaryFolder + "/userwords.txt";
}

bool SpellChecker::LoadDictionaries() {
  ++revision_;
  shipped_.clear();
  added_.clear();
  excluded_.clear();
  if (!programDictionaryFolder.empty()) {
    for (const std::string &list : {std::string("htmlwords.txt")}) ReadWordList(programDictionaryFolder + "/" + list, shipped_);
  }
  if (!userWordsPath().empty()) {
    std::set<std::u16string> user;
    ReadWordList(userWordsPath(), user);
    splitUserWords(user, added_, excluded_);
  }
  // Changes the file could not take yet stay on top of what it holds, for the next write.
  for (const auto &change : pending_) applyChange(change, added_, excluded_);
  // A dictionary name is a plain file name in the dictionary folder, never a path.
  const bool plainName = !dictionaryName.empty() && dictionaryName.find('/') == std::string::npos &&
                         dictionaryName[0] != '.';
  const std::string base = systemFolder + "/" + dictionaryName;
  if (!plainName || !(dictionaryWhenNeeded ? dictionary_.LoadLater(base) : dictionary_.Load(base))) {
    error_ = u"The spelling dictionary \"" + pathFromNative(dictionaryName) + u"\" could not be loaded from " +
             pathFromNative(systemFolder) + u" (install the package hunspell-en-us or choose another " +
             u"dictionary in the spelling options). Spell checking is off." +
             (plainName && !dictionary_.error().empty() ? u" " + dictionary_.error() : u"");
    return false;
  }
  error_.clear();
  return true;
}

bool SpellChecker::WordAcceptable(std::u16string_view word) const {
  if (word.empty()) return true;
  const std::u16string w(word), lower = lowerWord(word);
  if (excluded_.count(w) || excluded_.count(lower)) return false;
  // A list holding the word as written always wins.
  if (ignored_.count(w) || added_.count(w) || shipped_.count(w)) return true;
  const bool twoCapitals = startsWithTwoCapitals(word);
  // With the option every word starting with two capitals is reported ("GHz" too) unless a list
  // holds it as written.
  if (twoCapitals && (options & soDualCaps)) return false;
  // A list's word in small letters stands for its capitalised forms, not for a slip of the Shift
  // key ("the" does not make "THe" right).
  if (!twoCapitals && (added_.count(lower) || shipped_.count(lower))) return true;
  if (!dictionary_.IsLoaded()) return true;  // no dictionary: nothing is reported
  // The dictionary decides on the word as written: it knows "GHz" and "TVs", and not "THe".
  return dictionary_.Spell(word);
}

bool SpellChecker::RunPostCheckIgnore(std::u16string_view word) const {
  if ((options & soIgnoreNumbers) && hasDigit(word)) return true;
  if ((options & soIgnoreInternet) && isAddress(word)) return true;
  if ((options & soIgnoreUpperCase) && allUpper(word)) return true;
  return false;
}

bool SpellChecker::PreCheckIgnore(std::u16string_view word) const { return word.empty(); }

std::vector<std::u16string> SpellChecker::Suggestions(std::u16string_view word) const {
  return dictionary_.Suggest(word);
}

void SpellChecker::applyChange(const UserWordChange &change, std::set<std::u16string> &added,
                               std::set<std::u16string> &excluded) {
  added.erase(change.word);
  excluded.erase(change.word);
  if (change.kind == UserWordChange::add) added.insert(change.word);
  if (change.kind == UserWordChange::exclude) excluded.insert(change.word);
}

bool SpellChecker::changeUserWord(UserWordChange::Kind kind, std::u16string_view word) {
  pending_.push_back({kind, std::u16string(word)});
  applyChange(pending_.back(), added_, excluded_);
  ++revision_;
  return SaveUserWords();
}

bool SpellChecker::AddWord(std::u16string_view word) { return changeUserWord(UserWordChange::add, word); }

bool SpellChecker::ExcludeWord(std::u16string_view word) { return changeUserWord(UserWordChange::exclude, word); }

bool SpellChecker::RemoveUserWord(std::u16string_view word) { return changeUserWord(UserWordChange::remove, word); }

bool SpellChecker::SaveUserWords() {
  const std::string path = userWordsPath();
  if (path.empty()) return false;
  // Another editor may have changed the list since we read it: under the lock, our changes go
  // onto what the file holds now, so neither process loses the other's words.
  StoreFileLock lock(path, true);
  if (!lock.locked()) return false;
  std::string bytes;
  int error = 0;
  if (!readWholeFile(pathFromNative(path), bytes, &error) && error != ENOENT) return false; // never replace what we cannot read
  WordListLines list;
  parseWordList(bytes, list);
  // The file keeps its order: comments and words stay where the user wrote them.
  for (const auto &change : pending_) {
    const std::u16string excludedForm = u"-" + change.word;
    const std::u16string *wanted = change.kind == UserWordChange::add       ? &change.word
                                   : change.kind == UserWordChange::exclude ? &excludedForm
                                                                            : nullptr;
    applyChangeToLines(list.lines, wanted, change.word);
  }
  std::set<std::u16string> words, added, excluded;
  for (const auto &line : list.lines)
    if (!line.word.empty()) words.insert(line.word);
  splitUserWords(words, added, excluded);
  added_ = added;
  excluded_ = excluded;
  ++revision_;
  if (!writeWordListBytes(path, linesBytes(list.lines))) return false;
  pending_.clear();
  return true;
}

void SpellChecker::FireConfigurationChanged(int reason) {
  for (const auto &f : configurationChanged) f(reason);
}

} // namespace vlm
