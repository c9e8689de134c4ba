// Plain text found in the edit buffer's bytes as the lowered UTF-16 search finds it.
#include "platform/qt/edit/plainfinder.h"

#include "platform/base/charclass.h"
#include "platform/base/utf8encode.h"

// Code units are 8 bits wide, so patterns run directly over the buffer's UTF-8 bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <map>

namespace vlm {

namespace {

bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Every UTF-16 unit (surrogates aside) whose lowercase is not itself, by that lowercase.
const std::map<char16_t, std::u16string> &unitsByLowercase()
{
  // Built once on first use by scanning every BMP unit except surrogates; later calls share the
  // table.
  static const std::map<char16_t, std::u16string> table = [] {
    std::map<char16_t, std::u16string> t;
    for (char32_t u = 0; u <= 0xFFFF; ++u) {
      const auto c = static_cast<char16_t>(u);
      if (isSurrogate(c))
        continue;
      const char16_t l = toLowerUnit(c);
      if (l != c)
        t[l].push_back(c);
    }
    return t;
  }();
  return table;
}

// The units a search that lowers both sides takes for c: those whose lowercase is c's.
std::u16string sameLowercase(char16_t c)
{
  const char16_t l = toLowerUnit(c);
  std::u16string out;
  // The lowercase itself is a member only when lowering leaves it unchanged; otherwise that unit
  // in the text would lower to something else and not match.
  if (toLowerUnit(l) == l)
    out.push_back(l);
  const auto &table = unitsByLowercase();
  if (const auto it = table.find(l); it != table.end())
    out += it->second;
  return out;
}

std::string utf8Of(char32_t c)
{
  std::string out;
  appendUtf8(c, out);
  return out;
}

std::string hexEscape(char32_t c)
{
  char buf[16];
  // Each code point goes into the pattern as a \x{...} escape, so no needle character is read as
  // pattern syntax.
  std::snprintf(buf, sizeof buf, "\\x{%X}", static_cast<unsigned>(c));
  return buf;
}

// True when the units begin with their own end (a proper border): two occurrences can overlap.
bool hasBorder(const std::u16string &s)
{
  const std::size_t n = s.size();
  // fail[i] is the length of the longest proper border of the first i units, e.g. for "aba"
  // fail[3] is 1, so hasBorder is true.
  std::vector<std::size_t> fail(n + 1, 0);
  for (std::size_t i = 1, k = 0; i < n; ++i) {
    while (k > 0 && s[i] != s[k])
      k = fail[k];
    if (s[i] == s[k])
      ++k;
    fail[i + 1] = k;
  }
  return n > 0 && fail[n] > 0;
}

} // namespace

struct PlainFinder::Pattern {
  pcre2_code *code = nullptr;
  pcre2_match_data *data = nullptr;
  ~Pattern()
  {
    pcre2_match_data_free(data);
    pcre2_code_free(code);
  }
};

PlainFinder::PlainFinder(std::u16string_view needle, bool caseSensitive)
{
  if (needle.empty())
    return;
  // The needle as code points; a lone surrogate never matches (the buffer holds U+FFFD there).
  std::u32string points;
  for (std::size_t i = 0; i < needle.size(); ++i) {
    const char16_t u = needle[i];
    // A high surrogate followed by a low one combines into a single code point above the BMP.
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < needle.size() && needle[i + 1] >= 0xDC00 && needle[i + 1] <= 0xDFFF) {
      points.push_back(0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(needle[i + 1]) - 0xDC00));
      ++i;
    } else if (isSurrogate(u)) {
      return;
    } else {
      points.push_back(u);
    }
  }
  std::u16string lowered(needle);
  // The lowered copy feeds canOverlap_ and the AsciiFold key; surrogates are left as they are
  // because unit-wise lowering skips them.
  if (!caseSensitive)
    for (char16_t &c : lowered)
      if (!isSurrogate(c))
        c = toLowerUnit(c);
  canOverlap_ = hasBorder(lowered);
  const bool ascii = std::all_of(needle.begin(), needle.end(), [](char16_t c) { return c < 0x80; });
  if (caseSensitive) {
    kind_ = Kind::Exact;
    for (const char32_t c : points)
      appendUtf8(c, key_);
    maxBytes_ = static_cast<long>(key_.size());
    return;
  }
  // The class pattern: each character by the characters with its lowercase.
  std::string pattern;
  long maxBytes = 0;
  for (const char32_t c : points) {
    // Characters above the BMP get a plain escape and match only themselves, because the lowering
    // never touches surrogates.
    const std::u16string members = c < 0x10000 ? sameLowercase(static_cast<char16_t>(c)) : std::u16string();
    if (members.size() <= 1) {
      pattern += hexEscape(c);
      maxBytes += static_cast<long>(utf8Of(c).size());
      continue;
    }
    pattern += '[';
    long widest = 0;
    for (const char16_t m : members) {
      pattern += hexEscape(m);
      // A class member can be wider in UTF-8 than the needle's own character, so the widest member
      // counts, e.g. the class for 'k' with KELVIN SIGN (three bytes) adds 3 to maxBytes.
      widest = std::max(widest, static_cast<long>(utf8Of(m).size()));
    }
    pattern += ']';
    maxBytes += widest;
  }
  maxBytes_ = maxBytes;
  // An ASCII needle searches by folding bytes; a compiled pattern is needed only when some
  // non-ASCII character lowers to one of its letters.
  if (ascii) {
    kind_ = Kind::AsciiFold;
    key_.assign(lowered.begin(), lowered.end());
    for (const char16_t letter : std::u16string(lowered))
      for (const char16_t m : sameLowercase(letter))
        if (m >= 0x80) {
          std::string s = utf8Of(m);
          if (std::find(specials_.begin(), specials_.end(), s) == specials_.end())
            specials_.push_back(std::move(s));
        }
    if (specials_.empty())
      return;
  } else {
    kind_ = Kind::Classes;
  }
  int error = 0;
  PCRE2_SIZE offset = 0;
  auto compiled = std::make_unique<Pattern>();
  compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(),
                                 PCRE2_UTF | PCRE2_MATCH_INVALID_UTF, &error, &offset, nullptr);
  if (!compiled->code) {
    // A pattern that fails to compile leaves a finder that reports nothing through valid() and
    // next().
    kind_ = Kind::Never;
    return;
  }
  // JIT compilation is optional for pcre2_match, which uses the interpreter when no JIT code
  // exists.
  pcre2_jit_compile(compiled->code, PCRE2_JIT_COMPLETE);
  compiled->data = pcre2_match_data_create_from_pattern(compiled->code, nullptr);
  pattern_ = std::move(compiled);
}

PlainFinder::~PlainFinder() = default;

PlainFinder::Hit PlainFinder::nextByPattern(const char *p, long from, long to) const
{
  // Never from inside a character.
  while (from < to && (static_cast<unsigned char>(p[from]) & 0xC0) == 0x80)
    ++from;
  if (from >= to || !pattern_)
    return {};
  // The subject length to bounds the match, and from is only the start offset.
  const int rc = pcre2_match(pattern_->code, reinterpret_cast<PCRE2_SPTR>(p), static_cast<PCRE2_SIZE>(to),
                             static_cast<PCRE2_SIZE>(from), 0, pattern_->data, nullptr);
  if (rc < 0)
    return {};
  const PCRE2_SIZE *v = pcre2_get_ovector_pointer(pattern_->data);
  return {static_cast<long>(v[0]), static_cast<long>(v[1])};
}

PlainFinder::Hit PlainFinder::next(const char *p, long from, long to) const
{
  from = std::max(from, 0L);
  const long n = static_cast<long>(key_.size());
  switch (kind_) {
  case Kind::Never:
    return {};
  case Kind::Classes:
    return nextByPattern(p, from, to);
  case Kind::Exact: {
    // A span shorter than the key cannot hold it.
    if (to - from < n)
      return {};
    const void *at = memmem(p + from, static_cast<std::size_t>(to - from), key_.data(), key_.size());
    if (!at)
      return {};
    const long s = static_cast<const char *>(at) - p;
    return {s, s + n};
  }
  case Kind::AsciiFold:
    break;
  }
  // ASCII letters lowered block by block; a block near a character that lowers to a letter of the
  // key goes to the class pattern from there on.
  static constexpr std::array<char, 256> kLower = [] {
    std::array<char, 256> t{};
    for (int i = 0; i < 256; ++i)
      t[static_cast<std::size_t>(i)] = static_cast<char>(i >= 'A' && i <= 'Z' ? i + 32 : i);
    return t;
  }();
  constexpr long kBlock = 64 * 1024;
  std::string folded;
  folded.resize(static_cast<std::size_t>(kBlock + n));
  for (long b = from; to - b >= n; b += kBlock) {
    // Each block scans n-1 bytes past its own kBlock, so an occurrence that starts in the block
    // and ends in the next is still found, e.g. n 3: the block at 0 scans bytes 0 to 65537.
    const long e = std::min(to, b + kBlock + n - 1);
    if (!specials_.empty()) {
      // Specials are sought up to maxBytes_ past the block, so one inside an occurrence crossing
      // the block end also hands the rest of the search to the pattern.
      const long se = std::min(to, b + kBlock + maxBytes_);
      for (const std::string &s : specials_)
        if (memmem(p + b, static_cast<std::size_t>(se - b), s.data(), s.size()))
          return nextByPattern(p, b, to);
    }
    const auto *src = reinterpret_cast<const unsigned char *>(p + b);
    const long len = e - b;
    for (long i = 0; i < len; ++i)
      folded[static_cast<std::size_t>(i)] = kLower[src[i]];
    const std::string_view block(folded.data(), static_cast<std::size_t>(len));
    const std::size_t i = block.find(key_);
    // Folding keeps lengths, so an index in the block is the same byte offset from b in the
    // buffer.
    if (i != std::string_view::npos)
      return {b + static_cast<long>(i), b + static_cast<long>(i) + n};
  }
  return {};
}

} // namespace vlm
