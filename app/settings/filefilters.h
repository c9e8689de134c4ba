// The open dialog's file filters: the user's stored list merged with the sixteen defaults, and
// the dialog's filter text built from it.
#pragma once

#include <string>
#include <vector>

inline constexpr int kMaxFileFilters = 20;

// Puts each default at the front in turn (so the last default ends first). A stored entry whose
// text up to its first "(" equals a default's (any case) is moved into that default's place with
// its own patterns. The list is cut to kMaxFileFilters after every addition.
void mergeDefaultFileFilters(std::vector<std::u16string>& filters);

struct OpenFilter {
  std::u16string text;  // "Name (patterns)|patterns|..." for the open dialog
  int index = 1;        // 1-based default filter: the last "Web Files" entry, else 1
};

// Entries without "(" or without a closing ")" are left out.
OpenFilter buildOpenFilter(const std::vector<std::u16string>& filters);
