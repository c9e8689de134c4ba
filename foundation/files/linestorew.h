// LineStoreW: the lines of a FileStoreW. Lines read from a file are views into one decoded buffer
// (each ended by a zero unit written over its line end), not a string of their own each; a line
// becomes a string of its own (owned by the store) only when one is asked for, to be changed or
// kept. Lines added by the store's users are such strings from the start. An entry may also be
// missing (no line at all), as in a sparse array.
#pragma once

#include "foundation/strstorew.h"

#include <cstdint>
#include <string_view>
#include <vector>

class LineStoreW {
public:
  LineStoreW() = default;
  ~LineStoreW();
  LineStoreW(const LineStoreW &) = delete;
  LineStoreW &operator=(const LineStoreW &) = delete;

  unsigned logicalLength() const { return static_cast<unsigned>(entries_.size()); }
  unsigned getCount() const { return logicalLength(); }
  // The line as a string of its own (a view is copied once and kept); null when missing or out
  // of range. The pointer stays valid until the line is removed.
  StrStoreW *getPointer(unsigned index) const;
  // The text of a line without making a string: zero-terminated, length units; null when missing
  // or out of range.
  const char16_t *text(unsigned index, unsigned &length) const;
  std::u16string_view view(unsigned index) const;
  bool isMissing(unsigned index) const;

  // Appends a line (taken over; null appends a missing line).
  void addPointer(StrStoreW *line);
  // Puts a line at index (taken over), growing the list with missing lines when grow is set;
  // false when index lies outside the list and grow is not set.
  bool setPointer(StrStoreW *line, unsigned index, bool grow, unsigned flags);
  // Removes and deletes the line at index.
  bool removePointerAt(unsigned index);
  // Removes and deletes every line for which drop(index, text) is true, in one pass; returns how
  // many went. drop sees the lines in order, each before any later one is moved.
  template <typename Drop> unsigned removeLinesWhere(Drop drop);
  void deleteAll();
  // Sorts the lines (missing ones first when less puts them first); less compares two texts,
  // a null text standing for a missing line.
  void sortLines(bool (*less)(const char16_t *a, unsigned aLength, const char16_t *b, unsigned bLength));
  // Removes leading and trailing white space from every line; views are trimmed in place.
  void trimAll();

  // Replaces every line by the lines of buffer (length units below 2^32 - 1, and room for one
  // more; vlm::allocateBlock memory), which is taken over: CR, LF and CR LF end a line, a line end
  // at the very end opens no further line, LF CR is two line ends. Every line end is overwritten
  // by a zero unit, so each line is a zero-terminated view.
  void adoptText(char16_t *buffer, std::size_t length);

private:
  static constexpr std::uint32_t kMissing = 0xFFFFFFFFu;
  struct Entry {
    StrStoreW *owned;      // the line's own string, or null while it is a view
    std::uint32_t start;   // a view's first unit in buffer_; kMissing for a missing line
    std::uint32_t length;
  };
  void release(Entry &entry);

  mutable std::vector<Entry> entries_;
  char16_t *buffer_ = nullptr;  // owned; shared by the views
};

template <typename Drop> unsigned LineStoreW::removeLinesWhere(Drop drop)
{
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (drop(static_cast<unsigned>(i), view(static_cast<unsigned>(i)))) {
      release(entries_[i]);
      continue;
    }
    if (kept != i) entries_[kept] = entries_[i];
    ++kept;
  }
  const auto removed = static_cast<unsigned>(entries_.size() - kept);
  entries_.resize(kept);
  return removed;
}
