// The spell checker over Hunspell and our own word lists.
#include "platform/base/spell/spellchecker.h"

#include <cstdio>
#include <filesystem>

#include "platform/base/charclass.h"
#include "platform/base/codepage.h"
#include "platform/base/fileio.h"
#include "platform/base/nativepath.h"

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

bool isAddress(std::u16string_view word) {
  const size_t at = word.find(u'@');
  return word.find(u"://") != std::u16string_view::npos || word.starts_with(u"www.") || word.starts_with(u"mailto:") ||
         (at != std::u16string_view::npos && word.find(u'.', at) != std::u16string_view::npos);
}

} // namespace

SpellChecker::SpellChecker() = default;

bool ReadWordList(const std::string &path, std::set<std::u16string> &words) {
  std::string bytes;
  if (!readWholeFile(pathFromNative(path), bytes)) return false;
  std::u16string text;
  if (!decodeCodePage(bytes, kCodePageUtf8, text)) return false;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string line = text.substr(start, end - start);
    while (!line.empty() && (line.back() == u'\r' || isSpaceChar(line.back()))) line.pop_back();
    while (!line.empty() && isSpaceChar(line.front())) line.erase(0, 1);
    if (!line.empty() && line[0] != u'#') words.insert(line);
    start = end + 1;
  }
  return true;
}

bool WriteWordList(const std::string &path, const std::set<std::u16string> &added,
                   const std::set<std::u16string> &excluded) {
  std::u16string text;
  for (const auto &w : added) text += w + u"\n";
  for (const auto &w : excluded) text += u"-" + w + u"\n";
  std::string bytes;
  encodeCodePage(text, kCodePageUtf8, bytes);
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

std::string SpellChecker::userWordsPath() const {
  return userDictionaryFolder.empty() ? std::string() : userDictionaryFolder + "/userwords.txt";
}

bool SpellChecker::LoadDictionaries() {
  shipped_.clear();
  added_.clear();
  excluded_.clear();
  if (!programDictionaryFolder.empty()) {
    for (const std::string &list : {std::string("htmlwords.txt")}) ReadWordList(programDictionaryFolder + "/" + list, shipped_);
  }
  if (!userWordsPath().empty()) {
    std::set<std::u16string> user;
    ReadWordList(userWordsPath(), user);
    for (const auto &w : user) {
      if (w.size() > 1 && w[0] == u'-') excluded_.insert(w.substr(1));
      else added_.insert(w);
    }
  }
  // A dictionary name is a plain file name in the dictionary folder, never a path.
  const bool plainName = !dictionaryName.empty() && dictionaryName.find('/') == std::string::npos &&
                         dictionaryName[0] != '.';
  if (!plainName || !dictionary_.Load(systemFolder + "/" + dictionaryName)) {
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
  if (ignored_.count(w) || added_.count(w) || added_.count(lower) || shipped_.count(w) || shipped_.count(lower))
    return true;
  if (!dictionary_.IsLoaded()) return true;  // no dictionary: nothing is reported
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

bool SpellChecker::AddWord(std::u16string_view word) {
  excluded_.erase(std::u16string(word));
  added_.insert(std::u16string(word));
  return SaveUserWords();
}

bool SpellChecker::ExcludeWord(std::u16string_view word) {
  added_.erase(std::u16string(word));
  excluded_.insert(std::u16string(word));
  return SaveUserWords();
}

bool SpellChecker::RemoveUserWord(std::u16string_view word) {
  added_.erase(std::u16string(word));
  excluded_.erase(std::u16string(word));
  return SaveUserWords();
}

bool SpellChecker::SaveUserWords() {
  return !userWordsPath().empty() && WriteWordList(userWordsPath(), added_, excluded_);
}

void SpellChecker::FireConfigurationChanged(int reason) {
  for (const auto &f : configurationChanged) f(reason);
}

} // namespace vlm
