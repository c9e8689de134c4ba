// Go to Line: parsing and clamping of the two fields.
#include "editing/edit/gotoline.h"

#include "platform/qt/edit/editdocument.h"

#include <algorithm>

namespace {

constexpr long long kSaturated = 1000000000000LL; // beyond any line count or line length

// A decimal number of the whole text (saturated); none for anything else.
std::optional<long long> parseDecimal(std::u16string_view text)
{
  if (text.empty())
    return std::nullopt;
  long long n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9')
      return std::nullopt;
    n = std::min(kSaturated, n * 10 + (c - u'0'));
  }
  return n;
}

} // namespace

GoToLineTarget ResolveGoToLine(const vlm::EditDocument &document, std::u16string_view line,
                               std::u16string_view character, int caretLine)
{
  GoToLineTarget target;
  const int count = document.lineCount();
  int targetLine = caretLine;
  if (!line.empty()) {
    const std::optional<long long> n = parseDecimal(line);
    if (n && *n >= 1 && *n <= count) {
      targetLine = static_cast<int>(*n - 1);
      target.offset = document.lineStart(targetLine);
    } else {
      target.invalidLine = true;
    }
  }
  if (!character.empty()) {
    const std::optional<long long> n = parseDecimal(character);
    if (n && *n >= 1) {
      targetLine = std::clamp(targetLine, 0, std::max(0, count - 1));
      const long long length = std::max(0, document.lineLength(targetLine));
      const long long column = std::min(*n, length + 1);
      target.offset = document.lineStart(targetLine) + static_cast<int>(column) - 1;
    } else {
      target.invalidChar = true;
    }
  }
  return target;
}
