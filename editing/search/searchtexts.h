// The texts of the Search commands: counts with their plural, the replace results and the
// summary of Replace in All Open Documents.
#pragma once

#include <string>

// n in decimal, a blank and word, with "s" added unless n is 1 ("3 replacements").
std::u16string countedWord(long long n, std::u16string_view word);

// "3 replacements made." (the Replace command's result).
std::u16string replacementsMadeText(long long n);

// "3 replacements made in \"name\"." (one document of Replace in All Open Documents).
std::u16string replacementsMadeInText(long long n, std::u16string_view name);

// The five lines kept after Replace in All Open Documents.
struct ReplaceAllOpenCounts {
  long long open = 0;
  long long visited = 0;
  long long changed = 0;  // documents with replacements
  long long total = 0;    // replacements
};
std::u16string replaceAllOpenSummary(const ReplaceAllOpenCounts &counts);

// "Search string 'text' not found" (no full stop).
std::u16string searchNotFoundText(std::u16string_view search);

// What a Replace All from the cursor that found nothing on its side of the cursor, with matches
// on the other, says: where it looked and how to reach the rest (forward: it looked from the
// cursor to the end).
std::u16string searchNotFoundFromCursorText(std::u16string_view search, bool forward);
