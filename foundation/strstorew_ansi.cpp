// StrStoreW from system ANSI bytes: UTF-8 here, with bytes that are not valid UTF-8 read as
// windows-1252 so that no byte is lost.
#include "foundation/strstorew.h"

#include "platform/base/codepage.h"

#include <cstring>
#include <string>

namespace {
std::u16string decodeAnsi(const char *bytes, std::size_t count)
{
  std::u16string text;
  vlm::decodeCodePage(bytes, count, vlm::kCodePageAnsi, text);
  return text;
}
} // namespace

void StrStoreW::setFromAnsi(const char *ansi, int n)
{
  if (!ansi) {
    setString(nullptr);
    return;
  }
  // The text ends at the first NUL byte within the count.
  const std::size_t count = n < 0 ? std::strlen(ansi) : strnlen(ansi, static_cast<std::size_t>(n));
  const std::u16string text = decodeAnsi(ansi, count);
  setStringAndStringLength(text.data(), static_cast<int>(text.size()));
}

void StrStoreW::appendAnsi(const char *ansi, int n)
{
  if (!ansi) return;
  const std::size_t count = n < 0 ? std::strlen(ansi) : static_cast<std::size_t>(n);
  const std::u16string text = decodeAnsi(ansi, count);
  append(text.data(), static_cast<int>(text.size()));
}

void StrStoreW::setAnsiRange(const char *start, const char *end)
{
  if (!start || !*start || (end && end < start)) {
    setString(nullptr);
    return;
  }
  std::size_t count = end ? static_cast<std::size_t>(end - start + 1) : std::strlen(start);
  while (count > 0 && start[count - 1] == 0) --count;
  const std::u16string text = decodeAnsi(start, count);
  setStringAndStringLength(text.data(), static_cast<int>(text.size()));
}
