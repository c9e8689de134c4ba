// StrStoreW to and from the bytes of a code page: any Windows code page, the system ANSI code
// page (UTF-8 here), UTF-8 with a terminating NUL, and UTF-16 byte swapping.
#include "foundation/strstorew.h"

#include "foundation/allocation.h"
#include "platform/base/codepage.h"

#include <cstring>
#include <limits>
#include <new>
#include <string>

namespace {

// A negative n means text is NUL-terminated and is measured.
std::size_t unitCount(const char16_t *text, int n)
{
  if (n >= 0) return static_cast<std::size_t>(n);
  return std::char_traits<char16_t>::length(text);
}

// Replaces a caller-owned byte buffer (allocated with new[], or null) by one of size bytes.
// The old buffer is freed. Returns false when the new one cannot be allocated (old one kept).
bool replaceBuffer(char *&buffer, unsigned *bufferSize, std::size_t size)
{
  char *fresh = new (std::nothrow) char[size];
  if (!fresh) return false;
  delete[] buffer;
  buffer = fresh;
  if (bufferSize) *bufferSize = static_cast<unsigned>(size);
  return true;
}

} // namespace

int StrStoreW::setStringFromCodePage(const char *bytes, std::uint64_t count, int codePage,
                                     int *decodedAs)
{
  if (decodedAs) *decodedAs = codePage;
  if (!bytes || count == 0) {
    setString(nullptr);
    return 0;
  }
  std::u16string text;
  int result = 0;
  // decodedAs first gets the requested code page; the decoder may replace it with the one actually
  // used. On fallback the text is still set, but the result is -1.
  if (!vlm::decodeCodePage(bytes, static_cast<std::size_t>(count), codePage, text, decodedAs)) {
    // A code page that cannot be decoded here: the bytes are read as system ANSI text.
    vlm::decodeCodePage(bytes, static_cast<std::size_t>(count), vlm::kCodePageAnsi, text,
                        decodedAs);
    result = -1;
  }
  // The length must stay below the unsigned maximum so that n + 1 units fit the count type.
  if (text.size() >= std::numeric_limits<unsigned>::max())
    throw EOutOfMemoryError(u"StrStoreW::setStringFromCodePage()");
  const auto n = static_cast<unsigned>(text.size());
  auto *buffer = static_cast<char16_t *>(vlm::allocateBlock((std::size_t(n) + 1) * sizeof(char16_t)));
  if (!buffer) throw EOutOfMemoryError(u"StrStoreW::setStringFromCodePage()");
  std::memcpy(buffer, text.data(), std::size_t(n) * sizeof(char16_t));
  adoptBuffer(buffer, n);
  // On success the result is the number of code units stored.
  return result < 0 ? result : static_cast<int>(n);
}

// An unchanged encoding returns the existing cache, so pointers handed out earlier stay valid.
// Otherwise the old cache is freed and replaced. An empty string returns a literal "" and leaves
// cache alone.
const char *StrStoreW::getStringA(char *&cache) const
{
  if (length == 0) return "";
  std::string bytes;
  if (!vlm::encodeCodePage(items, length, vlm::kCodePageAnsi, bytes))
    throw Exception(u"StrStoreW::getStringA(): WideCharToMultiByte() failed");
  if (cache && std::strlen(cache) == bytes.size() && std::memcmp(cache, bytes.data(), bytes.size()) == 0)
    return cache;
  char *fresh = new (std::nothrow) char[bytes.size() + 1];
  if (!fresh) throw EOutOfMemoryError(u"StrStoreW::getStringA(): can't allocate memory");
  std::memcpy(fresh, bytes.data(), bytes.size());
  fresh[bytes.size()] = 0;
  delete[] cache;
  cache = fresh;
  return cache;
}

// Returns -4 for a negative code page, -1 for null text, -2 when encoding fails, and otherwise the
// byte count. The buffer is replaced when it holds fewer than count + 2 bytes: with flags 1 it
// gets exactly count + 2, otherwise count + 1026.
int StrStoreW::convertWideCharToMultiByte(const char16_t *text, char *&buffer, int codePage,
                                          unsigned *bufferSize, int n, flags_t flags)
{
  if (codePage < 0) return -4;
  if (!text) return -1;
  std::string bytes;
  if (!vlm::encodeCodePage(text, unitCount(text, n), codePage, bytes)) return -2;
  const std::size_t have = buffer && bufferSize ? *bufferSize : 0;
  if (have < bytes.size() + 2 &&
      !replaceBuffer(buffer, bufferSize, bytes.size() + ((flags & 1) ? 2 : 1026)))
    throw Exception(u"StrStoreW::convertWideCharToMultiByte(): new char[] failed");
  std::memcpy(buffer, bytes.data(), bytes.size());
  return static_cast<int>(bytes.size());
}

int StrStoreW::convertUnicodeToUtf8(const char16_t *text, char *&buffer, unsigned *bufferSize, int n,
                                    flags_t flags)
{
  if (!text) return 0;
  const std::size_t units = unitCount(text, n);
  std::string bytes;
  if (!vlm::encodeCodePage(text, units, vlm::kCodePageUtf8, bytes))
    throw Exception(u"StrStoreW::convertUnicodeToUtf8(): UnicodeToUtf8() failed");
  // Four bytes per unit plus the NUL is an upper bound. Example: 3 units need 13 bytes; without
  // flags 1 another 1024 are added. The result counts the NUL.
  const std::size_t needed = 4 * units + 1;
  const std::size_t have = buffer && bufferSize ? *bufferSize : 0;
  if (have < needed && !replaceBuffer(buffer, bufferSize, needed + ((flags & 1) ? 0 : 1024)))
    throw Exception(u"StrStoreW::convertUnicodeToUtf8(): new char[] failed");
  std::memcpy(buffer, bytes.data(), bytes.size());
  buffer[bytes.size()] = 0;
  return static_cast<int>(bytes.size() + 1);
}

void StrStoreW::swapBytes(char16_t *text, int n)
{
  if (!text) return;
  // Swaps the two bytes of each unit. Example: 0x1234 becomes 0x3412.
  for (int i = 0; i < n; ++i) text[i] = static_cast<char16_t>((text[i] >> 8) | (text[i] << 8));
}

const char16_t *StrStoreW::extractCharset(const char16_t *text)
{
  setString(nullptr);
  // The name is found case-insensitively. The value runs over the 8 units of "charset=" and then
  // ASCII letters, digits and '-'. Example: "text/html; charset=UTF-8;" gives "UTF-8". When no
  // charset is found the string stays empty.
  const int at = findNoCase(text, u"charset=");
  if (at < 0) return items;
  const char16_t *start = text + at + 8;
  const char16_t *p = start;
  while ((*p >= u'a' && *p <= u'z') || (*p >= u'A' && *p <= u'Z') || (*p >= u'0' && *p <= u'9') ||
         *p == u'-')
    ++p;
  setStringAndStringLength(start, static_cast<int>(p - start));
  return items;
}
