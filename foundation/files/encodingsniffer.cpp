// FileStoreW's encoding sniffer: byte-order marks, the XML declaration, a leading "@charset" of
// a style sheet, and the charset of an HTML meta element.
#include "foundation/files/filestorew.h"

#include "foundation/files/encodingsniffer.h"
#include "foundation/text/textconv.h"
#include "platform/base/fileio.h"

#include <cstring>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

bool isSpaceByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
char lowerByte(char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; }
bool isLetterByte(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isDigitByte(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(const char *text, std::string_view prefix)
{
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (!text[i] || lowerByte(text[i]) != lowerByte(prefix[i])) return false;
  return true;
}

// The first case-insensitive occurrence of pattern in [p, end) that lies before the first zero
// byte, or null. pattern starts with a byte that is not a letter, so the search runs at the speed
// of memchr; the zero bytes are looked for only before a match.
const char *findNoCase(const char *p, const char *end, std::string_view pattern)
{
  const char *from = p;
#ifdef __SSE2__
  // Markup holds a '<' every few bytes: sixteen positions at a time are tested for the first two
  // bytes of the pattern (the second without regard to case) before any closer look.
  if (pattern.size() >= 2 && isLetterByte(pattern[1])) {
    const __m128i first = _mm_set1_epi8(pattern[0]);
    const __m128i second = _mm_set1_epi8(lowerByte(pattern[1]));
    const __m128i caseBit = _mm_set1_epi8(0x20);
    for (; p + 17 <= end; p += 16) {
      const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
      const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p + 1)), caseBit);
      unsigned hits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(at, first), _mm_cmpeq_epi8(next, second))));
      while (hits) {
        const char *hit = p + __builtin_ctz(hits);
        if (std::size_t(end - hit) >= pattern.size() && startsWithNoCase(hit, pattern))
          return std::memchr(from, 0, std::size_t(hit - from)) ? nullptr : hit;
        hits &= hits - 1;
      }
    }
  }
#endif
  while (p < end) {
    const char *hit = static_cast<const char *>(std::memchr(p, pattern[0], std::size_t(end - p)));
    if (!hit) return nullptr;
    if (std::size_t(end - hit) >= pattern.size() && startsWithNoCase(hit, pattern))
      return std::memchr(from, 0, std::size_t(hit - from)) ? nullptr : hit;
    p = hit + 1;
  }
  return nullptr;
}

// The first case-insensitive "charset=" in [p, end) before the first zero byte, or null: found
// through its '=' (much rarer than its letters).
const char *findCharsetAssignment(const char *p, const char *end)
{
  constexpr std::string_view kName = "charset";
  const char *at = p + kName.size();
  while (at < end) {
    const char *equals = static_cast<const char *>(std::memchr(at, '=', std::size_t(end - at)));
    if (!equals) return nullptr;
    const char *start = equals - kName.size();
    if (startsWithNoCase(start, kName))
      return std::memchr(p, 0, std::size_t(start - p)) ? nullptr : start;
    at = equals + 1;
  }
  return nullptr;
}

// The code page of the name between the first '"' at or after p and the next '"', both before
// limit; false when there is none or the name is unknown.
bool quotedName(const char *p, const char *limit, int &codePage)
{
  const char *open = p;
  while (open < limit && *open != '"') ++open;
  if (open >= limit) return false;
  const char *close = open + 1;
  while (close < limit && *close != '"') ++close;
  if (close >= limit) return false;
  const int cp = charsetNameToCodePage(std::string_view(open + 1, std::size_t(close - open - 1)));
  if (cp < 0) return false;
  codePage = cp;
  return true;
}

const char *endOfLine(const char *p)
{
  while (*p && *p != '\r' && *p != '\n') ++p;
  return p;
}

bool fromXmlDeclaration(const char *start, int &codePage)
{
  const char *p = start + 5;
  // The declaration ends at "?>" on its own line; the scan stops at the line's end, at a '?',
  // or at any character followed by '>'.
  while (*p && *p != '\r' && *p != '\n' && *p != '?' && p[1] != '>') ++p;
  if (!(*p == '?' && p[1] == '>')) return false;
  const char *end = p;
  const char *encoding = nullptr;
  for (const char *q = start; q + 8 <= end; ++q)
    if (startsWithNoCase(q, "encoding")) {
      encoding = q;
      break;
    }
  return encoding && quotedName(encoding + 8, end, codePage);
}

bool fromCssCharset(const char *start, int &codePage)
{
  if (std::strncmp(start, "@charset", 8) != 0) return false;
  return quotedName(start + 8, endOfLine(start + 8), codePage);
}

// The name after "charset=" at p (at least 32 bytes readable, or a zero byte before), as a code
// page, or -1.
int charsetValue(const char *p)
{
  const char *limit = p;
  while (*limit && limit - p < 32) ++limit; // at most the next 32 bytes
  while (p < limit && isSpaceByte(*p)) ++p;
  if (p >= limit || !(isLetterByte(*p) || *p == '"' || *p == '\'')) return -1;
  if (*p == '"' || *p == '\'') ++p;
  const char *name = p;
  while (p < limit && (isLetterByte(*p) || isDigitByte(*p) || *p == '-' || *p == '_')) ++p;
  return charsetNameToCodePage(std::string_view(name, std::size_t(p - name)));
}

} // namespace

namespace sniffer {

Test testFor(const char *bytes, unsigned fileTypeHint, const char *&start)
{
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  start = bytes;
  if ((b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) || (b[0] == 0xFF && b[1] == 0xFE) ||
      (b[0] == 0xFE && b[1] == 0xFF))
    return Test::mark;
  while (isSpaceByte(*start)) ++start;
  if (std::strncmp(start, "<?xml", 5) == 0) return Test::xmlDeclaration;
  if (fileTypeHint != 1 && !startsWithNoCase(start, "<!DOCTYPE ") && !startsWithNoCase(start, "<html") &&
      !startsWithNoCase(start, "<?php"))
    return Test::cssCharset;
  return Test::metaCharset;
}

MetaCharsetSearch::MetaCharsetSearch(const char *start) : pos_(start + 1), done_(*start == 0) {}

bool MetaCharsetSearch::feed(const char *end, bool complete)
{
  if (done_) return true;
  const auto noneBefore = [&](const char *limit) { // no zero byte from pos_ on, up to limit
    return pos_ >= limit || !std::memchr(pos_, 0, std::size_t(limit - pos_));
  };
  if (!afterMeta_) {
    const char *meta = findNoCase(pos_, end, "<meta");
    if (!meta) {
      // A later "<meta" would lie behind a zero byte, or past the end.
      done_ = complete || !noneBefore(end);
      if (end - pos_ > 4) pos_ = end - 4; // an occurrence may begin in the last four bytes
      return done_;
    }
    afterMeta_ = true;
    pos_ = meta + 5;
  }
  const char *charset = findCharsetAssignment(pos_, end);
  if (!charset) {
    done_ = complete || !noneBefore(end);
    if (end - pos_ > 7) pos_ = end - 7; // "charset" may begin in the last seven bytes
    return done_;
  }
  if (!complete && end - (charset + 8) < 32) { // the name may run on: found again next time
    pos_ = charset;
    return false;
  }
  codePage_ = charsetValue(charset + 8);
  done_ = true;
  return true;
}

} // namespace sniffer

bool FileStoreW::detectCodePage(const char *bytes, int &codePage, unsigned fileTypeHint)
{
  return bytes && detectCodePage(bytes, std::strlen(bytes), codePage, fileTypeHint);
}

bool FileStoreW::detectCodePage(const char *bytes, std::size_t size, int &codePage, unsigned fileTypeHint)
{
  if (!bytes) return false;
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  if (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
    codePage = 65001;
    return true;
  }
  if (b[0] == 0xFF && b[1] == 0xFE) {
    codePage = 1200;
    return true;
  }
  if (b[0] == 0xFE && b[1] == 0xFF) {
    codePage = 1201;
    return true;
  }
  const char *p = nullptr;
  switch (sniffer::testFor(bytes, fileTypeHint, p)) {
  case sniffer::Test::mark: break; // the marks were looked at above
  case sniffer::Test::xmlDeclaration: return fromXmlDeclaration(p, codePage);
  case sniffer::Test::cssCharset: return fromCssCharset(p, codePage);
  case sniffer::Test::metaCharset: {
    sniffer::MetaCharsetSearch search(p);
    search.feed(bytes + size, true);
    if (!search.found()) return false;
    codePage = search.codePage();
    return true;
  }
  }
  return false;
}

int FileStoreW::detectFileCodePage(const char16_t *path, unsigned fileTypeHint)
{
  if (!path || !*path) return -1;
  std::FILE *f = vlm::openFile(path, "r");
  if (!f) return -1;
  char buffer[1024];
  const std::size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  int codePage = -1;
  return detectCodePage(buffer, codePage, fileTypeHint) ? codePage : -1;
}
