// The options record of the find/replace dialog: a plain value the caller keeps from one dialog
// to the next (histories, option set, direction, start, bounds) and the dialog writes back.
#pragma once

#include "platform/qt/edit/editsearch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vlm {

struct SearchDialogOptions {
  std::vector<std::u16string> Searches;  // most recent first, no duplicates
  std::vector<std::u16string> Replaces;
  ReplaceBounds ReplaceAllBounds = ReplaceBounds::AllText;
  unsigned Options = 0;  // SearchOption bits
  SearchDirection Direction = SearchDirection::Forward;
  SearchStart Start = SearchStart::Cursor;
  // Replacements of the dialog's Replace All; -1 when it closed without one.
  int32_t LastNumberOfReplacements = 0;
  bool WasReplaceAllChosen = false;
  bool operator==(const SearchDialogOptions &) const = default;
};

// Entries a history keeps.
inline constexpr std::size_t kSearchHistoryLimit = 25;

// Puts text at the front of a history, removing an equal entry and what is beyond the limit.
// An empty text is not kept.
void addToSearchHistory(std::vector<std::u16string> &history, const std::u16string &text);

} // namespace vlm
