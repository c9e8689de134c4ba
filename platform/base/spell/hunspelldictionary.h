// One Hunspell dictionary (.aff and .dic), asked in UTF-16: words are converted to the
// dictionary's own encoding and suggestions back.
#pragma once

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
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
  // Checks the files as Load does (both there, the encoding known) but reads them only when
  // first needed: by Spell or Suggest, which wait for the read, or on a worker thread started by
  // ReadInBackground. Reading a dictionary takes a while, and a start that spells nothing never
  // needs it.
  bool LoadLater(const std::string &base);
  // A dictionary is in use: read, or to be read.
  bool IsLoaded() const { return hunspell_ != nullptr || !unread_.empty(); }
  // Nothing left to read: Spell and Suggest answer at once.
  bool IsRead() const { return unread_.empty(); }
  // Starts reading the files on a worker thread (once). `done` is called on that thread when the
  // dictionary is ready to be taken in (WaitRead then returns at once).
  void ReadInBackground(std::function<void()> done);
  // Reads the files now, or waits for the worker's read, and takes the dictionary in.
  void WaitRead() const;
  // How often a dictionary read later was taken in: answers given before it are stale.
  unsigned long readsTakenIn() const { return readsTakenIn_; }
  const std::u16string &error() const { return error_; }

  // False for a word the dictionary's encoding cannot hold. Both wait for a dictionary still
  // to be read.
  bool Spell(std::u16string_view word) const;
  std::vector<std::u16string> Suggest(std::u16string_view word) const;

private:
  bool encode(std::u16string_view word, std::string &out) const;
  std::u16string decode(const std::string &bytes) const;
  // A worker's read finished and forgotten (before the files change).
  void dropRead();
  // Forgets the dictionary held or being read; false (with the error) when a file is not there.
  bool startLoad(const std::string &aff, const std::string &dic);

  // Filled on first use by the const questions: the dictionary itself is not changed by them.
  mutable std::unique_ptr<Hunspell> hunspell_;
  mutable std::string unread_;  // the base of files still to read; empty when none
  mutable std::future<std::unique_ptr<Hunspell>> reading_;
  mutable std::thread reader_;
  mutable unsigned long readsTakenIn_ = 0;
  mutable std::string encoding_;
  std::u16string error_;
};

// The dictionaries installed in a folder: the names ("en_US") with both files present, sorted.
std::vector<std::string> InstalledDictionaries(const std::string &folder);

} // namespace vlm
