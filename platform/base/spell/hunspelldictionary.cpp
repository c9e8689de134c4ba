// One Hunspell dictionary, asked in UTF-16.
#include "platform/base/spell/hunspelldictionary.h"

#include <hunspell/hunspell.hxx>
#include <unicode/ucnv.h>

#include <algorithm>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace vlm {

namespace {

// stat follows symlinks, so a link to a regular file passes.
bool isRegularFile(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Converts with ICU; false when the encoding is unknown or a character does not fit.
bool convert(const char *to, const char *from, const char *bytes, size_t count, std::string &out) {
  // Output gets count * 4 + 16 bytes. If that is not enough, ICU reports an overflow and the call
  // returns false rather than a truncated result.
  UErrorCode status = U_ZERO_ERROR;
  out.resize(count * 4 + 16);
  const int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), bytes,
                                 static_cast<int32_t>(count), &status);
  if (U_FAILURE(status)) return false;
  out.resize(static_cast<size_t>(n));
  return true;
}

bool knownEncoding(const std::string &encoding) {
  UErrorCode status = U_ZERO_ERROR;
  UConverter *probe = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status)) return false;
  ucnv_close(probe);
  return true;
}

// The encoding an .aff file names, as Hunspell reads it: the word after "SET" at a line's start,
// ISO8859-1 without one.
std::string affEncoding(const std::string &aff) {
  // Reads the .aff directly, without Hunspell, so LoadLater can check the encoding before the slow
  // dictionary read.
  std::ifstream in(aff, std::ios::binary);
  std::string line;
  for (bool first = true; std::getline(in, line); first = false) {
    if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
    // Only "SET" followed by a space or tab counts. Example: "SET UTF-8\r" gives "UTF-8".
    // "SETTING" and a bare "SET" are passed over, and "SET" followed only by blanks falls back to
    // the default.
    if (!line.starts_with("SET") || line.size() < 4 || (line[3] != ' ' && line[3] != '\t')) continue;
    const size_t begin = line.find_first_not_of(" \t", 3);
    if (begin == std::string::npos) break;
    return line.substr(begin, line.find_first_of(" \t\r", begin) - begin);
  }
  return "ISO8859-1";
}

// Any exception from the constructor gives null, which the callers treat as a dictionary that
// could not be read.
std::unique_ptr<Hunspell> readHunspell(const std::string &base) {
  try {
    return std::make_unique<Hunspell>((base + ".aff").c_str(), (base + ".dic").c_str());
  } catch (const std::exception &) {
    return nullptr;  // out of memory: no dictionary, so nothing is reported
  }
}

} // namespace

HunspellDictionary::HunspellDictionary() = default;
HunspellDictionary::~HunspellDictionary() { dropRead(); }

// Waits for any background read to finish, then forgets its future and the pending base. The
// destructor relies on this so the thread is joined before the object is gone.
void HunspellDictionary::dropRead() {
  if (reader_.joinable()) reader_.join();
  reading_ = {};
  unread_.clear();
}

// Drops any earlier dictionary and pending read first, so a failed load leaves no dictionary
// rather than the previous one.
bool HunspellDictionary::startLoad(const std::string &aff, const std::string &dic) {
  dropRead();
  hunspell_.reset();
  if (!isRegularFile(aff) || !isRegularFile(dic)) {
    error_ = u"The dictionary files are missing or not regular files.";
    return false;
  }
  return true;
}

// Reads synchronously and takes the encoding from Hunspell. An empty name falls back to ISO8859-1.
bool HunspellDictionary::Load(const std::string &base) {
  const std::string aff = base + ".aff", dic = base + ".dic";
  if (!startLoad(aff, dic)) return false;
  auto hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  std::string encoding = hunspell->get_dict_encoding();
  if (encoding.empty()) encoding = "ISO8859-1";
  // The dictionary's encoding must be one ICU converts, or no word could be asked.
  if (!knownEncoding(encoding)) {
    error_ = u"The dictionary's encoding is not known.";
    return false;
  }
  hunspell_ = std::move(hunspell);
  encoding_ = encoding;
  error_.clear();
  return true;
}

// Checks the files and the encoding now but defers the Hunspell read. unread_ holds the base until
// ReadInBackground or the first query reads it.
bool HunspellDictionary::LoadLater(const std::string &base) {
  const std::string aff = base + ".aff", dic = base + ".dic";
  if (!startLoad(aff, dic)) return false;
  const std::string encoding = affEncoding(aff);
  if (!knownEncoding(encoding)) {
    error_ = u"The dictionary's encoding is not known.";
    return false;
  }
  unread_ = base;
  encoding_ = encoding;
  error_.clear();
  return true;
}

// Does nothing when no read is pending or one is already running. done is called on the reader
// thread after the result has been handed over.
void HunspellDictionary::ReadInBackground(std::function<void()> done) {
  if (unread_.empty() || reading_.valid()) return;
  std::promise<std::unique_ptr<Hunspell>> promise;
  reading_ = promise.get_future();
  reader_ = std::thread([base = unread_, promise = std::move(promise), done = std::move(done)]() mutable {
    promise.set_value(readHunspell(base));
    if (done) done();
  });
}

// Takes the background result, or reads on this thread when no background read was started. Either
// way the pending read is marked as taken in, even when it produced no dictionary.
void HunspellDictionary::WaitRead() const {
  if (unread_.empty()) return;
  std::unique_ptr<Hunspell> hunspell = reading_.valid() ? reading_.get() : readHunspell(unread_);
  if (reader_.joinable()) reader_.join();
  reading_ = {};
  unread_.clear();
  ++readsTakenIn_;
  // Hunspell names the encoding the check above found; should it differ, ask in Hunspell's.
  std::string encoding = hunspell ? hunspell->get_dict_encoding() : std::string();
  if (encoding.empty()) encoding = "ISO8859-1";
  // Example: the .aff check found one name but Hunspell reports another. The new name is used if
  // ICU knows it; otherwise the dictionary is dropped.
  if (hunspell && encoding != encoding_ && !knownEncoding(encoding)) hunspell.reset();
  if (hunspell) encoding_ = encoding;
  hunspell_ = std::move(hunspell);
}

// Round trip: convert to the dictionary's encoding and back. A word that does not come back
// unchanged contains a character the encoding lacks.
bool HunspellDictionary::encode(std::u16string_view word, std::string &out) const {
  if (!convert(encoding_.c_str(), "UTF16_PlatformEndian", reinterpret_cast<const char *>(word.data()), word.size() * 2, out))
    return false;
  // A character the encoding cannot hold comes out as its substitute: such a word is unknown.
  std::u16string back = decode(out);
  return back == word;
}

std::u16string HunspellDictionary::decode(const std::string &bytes) const {
  std::string utf16;
  if (!convert("UTF16_PlatformEndian", encoding_.c_str(), bytes.data(), bytes.size(), utf16)) return {};
  return std::u16string(reinterpret_cast<const char16_t *>(utf16.data()), utf16.size() / 2);
}

// When no late read was taken in (no load at all, or a failed Load), there is no dictionary and
// every word is reported as misspelt. The same holds for an empty word or one the encoding cannot
// hold.
bool HunspellDictionary::Spell(std::u16string_view word) const {
  WaitRead();
  // A dictionary read late that could not be read is no dictionary: nothing is reported.
  if (!hunspell_ && readsTakenIn_ > 0) return true;
  std::string bytes;
  return hunspell_ && !word.empty() && encode(word, bytes) && hunspell_->spell(bytes);
}

// Waits for a late read, as Spell does. With no dictionary, or a word that cannot be encoded,
// there are no suggestions.
std::vector<std::u16string> HunspellDictionary::Suggest(std::u16string_view word) const {
  WaitRead();
  std::vector<std::u16string> out;
  std::string bytes;
  if (!hunspell_ || !encode(word, bytes)) return out;
  for (const std::string &s : hunspell_->suggest(bytes)) out.push_back(decode(s));
  return out;
}

// Lists the base names that have both a .dic entry and a regular .aff file, sorted. Example:
// de_DE.dic beside de_DE.aff gives "de_DE". A file named just ".dic" is skipped.
std::vector<std::string> InstalledDictionaries(const std::string &folder) {
  std::vector<std::string> names;
  DIR *dir = ::opendir(folder.c_str());
  if (!dir) return names;
  while (const dirent *entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.ends_with(".dic")) {
      const std::string base = name.substr(0, name.size() - 4);
      if (isRegularFile(folder + "/" + base + ".aff")) names.push_back(base);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

} // namespace vlm
