// One Hunspell dictionary (.aff and .dic), asked in UTF-16: words are converted to the
// dictionary's own encoding and suggestions back.
#pragma once

#include <memory>
#include <string>
#include <vector>

class Hunspell;

namespace vlm {

class HunspellDictionary {
public:
  HunspellDictionary();
  ~HunspellDictionary();
  HunspellDictionary(const HunspellDictionary &) = delete;
  HunspellDictionary &operator=(const HunspellDictionary &) = delete;

  // Loads base + ".aff" and base + ".dic" (native paths). False, with error() saying why, when
  // either is missing or unreadable or its encoding is unknown; the old dictionary is then gone.
  bool Load(const std::string &base);
  bool IsLoaded() const { return hunspell_ != nullptr; }
  const std::u16string &error() const { return error_; }

  // False for a word the dictionary's encoding cannot hold.
  bool Spell(std::u16string_view word) const;
  std::vector<std::u16string> Suggest(std::u16string_view word) const;

private:
  bool encode(std::u16string_view word, std::string &out) const;
  std::u16string decode(const std::string &bytes) const;

  std::unique_ptr<Hunspell> hunspell_;
  std::string encoding_;
  std::u16string error_;
};

// The dictionaries installed in a folder: the names ("en_US") with both files present, sorted.
std::vector<std::string> InstalledDictionaries(const std::string &folder);

} // namespace vlm
