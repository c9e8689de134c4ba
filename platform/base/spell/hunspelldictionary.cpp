// One Hunspell dictionary, asked in UTF-16.
#include "platform/base/spell/hunspelldictionary.h"

#include <hunspell/hunspell.hxx>
#include <unicode/ucnv.h>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace vlm {

namespace {

bool isRegularFile(const std::string &path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Converts with ICU; false when the encoding is unknown or a character does not fit.
bool convert(const char *to, const char *from, const char *bytes, size_t count, std::string &out) {
  UErrorCode status = U_ZERO_ERROR;
  out.resize(count * 4 + 16);
  const int32_t n = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), bytes,
                                 static_cast<int32_t>(count), &status);
  if (U_FAILURE(status)) return false;
  out.resize(static_cast<size_t>(n));
  return true;
}

} // namespace

HunspellDictionary::HunspellDictionary() = default;
HunspellDictionary::~HunspellDictionary() = default;

bool HunspellDictionary::Load(const std::string &base) {
  hunspell_.reset();
  const std::string aff = base + ".aff", dic = base + ".dic";
  if (!isRegularFile(aff) || !isRegularFile(dic)) {
    error_ = u"The dictionary files are missing or not regular files.";
    return false;
  }
  auto hunspell = std::make_unique<Hunspell>(aff.c_str(), dic.c_str());
  std::string encoding = hunspell->get_dict_encoding();
  if (encoding.empty()) encoding = "ISO8859-1";
  // The dictionary's encoding must be one ICU converts, or no word could be asked.
  UErrorCode status = U_ZERO_ERROR;
  UConverter *probe = ucnv_open(encoding.c_str(), &status);
  if (U_FAILURE(status)) {
    error_ = u"The dictionary's encoding is not known.";
    return false;
  }
  ucnv_close(probe);
  hunspell_ = std::move(hunspell);
  encoding_ = encoding;
  error_.clear();
  return true;
}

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

bool HunspellDictionary::Spell(std::u16string_view word) const {
  std::string bytes;
  return hunspell_ && !word.empty() && encode(word, bytes) && hunspell_->spell(bytes);
}

std::vector<std::u16string> HunspellDictionary::Suggest(std::u16string_view word) const {
  std::vector<std::u16string> out;
  std::string bytes;
  if (!hunspell_ || !encode(word, bytes)) return out;
  for (const std::string &s : hunspell_->suggest(bytes)) out.push_back(decode(s));
  return out;
}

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
