// The texts of the Search commands.
#include "editing/search/searchtexts.h"

#include <string>

namespace {

// Uses std::to_string and widens each char to char16_t one by one, which works because its output
// is only ASCII digits and a minus sign.
std::u16string decimal(long long n)
{
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::u16string countedWord(long long n, std::u16string_view word)
{
  std::u16string out = decimal(n) + u" ";
  out += word;
  // The "s" goes on for every n other than 1, zero and negatives included: "0 replacements", "1
  // replacement".
  if (n != 1)
    out += u's';
  return out;
}

std::u16string replacementsMadeText(long long n)
{
  return countedWord(n, u"replacement") + u" made.";
}

std::u16string replacementsMadeInText(long long n, std::u16string_view name)
{
  std::u16string out = countedWord(n, u"replacement") + u" made in \"";
  out += name;
  out += u"\".";
  return out;
}

std::u16string replaceAllOpenSummary(const ReplaceAllOpenCounts &counts)
{
  // The fourth line is derived as open minus changed, so documents that were never visited count
  // as having no replacements: open 5, visited 3, changed 2 gives "3 documents with no
  // replacements".
  return countedWord(counts.open, u"open document") + u"\n" + countedWord(counts.visited, u"visited document") +
         u"\n" + countedWord(counts.changed, u"document") + u" with replacements\n" +
         countedWord(counts.open - counts.changed, u"document") + u" with no replacements\n" +
         countedWord(counts.total, u"total replacement");
}

std::u16string searchNotFoundText(std::u16string_view search)
{
  std::u16string out = u"Search string '";
  out += search;
  out += u"' not found";
  return out;
}

std::u16string searchNotFoundFromCursorText(std::u16string_view search, bool forward)
{
  return searchNotFoundText(search) +
         (forward ? u" from the cursor to the end of the text. There are matches before the cursor"
                  : u" from the start of the text to the cursor. There are matches after the cursor") +
         u": Replace All with the origin \"Entire scope\" replaces them all.";
}
