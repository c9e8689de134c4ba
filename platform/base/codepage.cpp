// Code-page conversion over ICU converters, with Windows behaviour (see codepage.h).
#include "platform/base/codepage.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vlm {
namespace {

struct CodePageEntry {
  int codePage;
  const char *icuName;
  std::u16string_view name;
};

// Windows code page numbers with the ICU converter that matches them and the display name.
// The order is the order of lists shown to the user.
constexpr CodePageEntry kCodePages[] = {
  {kCodePageUtf8, "UTF-8", u"Unicode (UTF-8)"},
  {kCodePageUtf16LE, "UTF-16LE", u"Unicode (UTF-16 little-endian)"},
  {kCodePageUtf16BE, "UTF-16BE", u"Unicode (UTF-16 big-endian)"},
  {kCodePageUtf7, "UTF-7", u"Unicode (UTF-7)"},
  {1250, "ibm-5346_P100-1998", u"Central European (Windows)"},
  {1251, "ibm-5347_P100-1998", u"Cyrillic (Windows)"},
  {1252, "ibm-5348_P100-1997", u"Western European (Windows)"},
  {1253, "ibm-5349_P100-1998", u"Greek (Windows)"},
  {1254, "ibm-5350_P100-1998", u"Turkish (Windows)"},
  {1255, "ibm-9447_P100-2002", u"Hebrew (Windows)"},
  {1256, "ibm-9448_X100-2005", u"Arabic (Windows)"},
  {1257, "ibm-9449_P100-2002", u"Baltic (Windows)"},
  {1258, "ibm-5354_P100-1998", u"Vietnamese (Windows)"},
  {874, "windows-874-2000", u"Thai (Windows)"},
  {932, "ibm-943_P15A-2003", u"Japanese (Shift-JIS)"},
  {936, "windows-936-2000", u"Chinese Simplified (GB2312)"},
  {949, "windows-949-2000", u"Korean"},
  {950, "windows-950-2000", u"Chinese Traditional (Big5)"},
  {54936, "gb18030", u"Chinese Simplified (GB18030)"},
  {28591, "ISO-8859-1", u"Western European (ISO)"},
  {28592, "ISO-8859-2", u"Central European (ISO)"},
  {28593, "ISO-8859-3", u"Latin 3 (ISO)"},
  {28594, "ISO-8859-4", u"Baltic (ISO)"},
  {28595, "ISO-8859-5", u"Cyrillic (ISO)"},
  {28596, "ISO-8859-6", u"Arabic (ISO)"},
  {28597, "ISO-8859-7", u"Greek (ISO)"},
  {28598, "ISO-8859-8", u"Hebrew (ISO-Visual)"},
  {38598, "ISO-8859-8-I", u"Hebrew (ISO-Logical)"},
  {28599, "ISO-8859-9", u"Turkish (ISO)"},
  {28603, "ISO-8859-13", u"Estonian (ISO)"},
  {28605, "ISO-8859-15", u"Latin 9 (ISO)"},
  {20127, "US-ASCII", u"US-ASCII"},
  {20866, "KOI8-R", u"Cyrillic (KOI8-R)"},
  {21866, "KOI8-U", u"Cyrillic (KOI8-U)"},
  {51932, "euc-jp", u"Japanese (EUC)"},
  {51949, "euc-kr", u"Korean (EUC)"},
  {50220, "ISO_2022,locale=ja,version=0", u"Japanese (JIS)"},
  {50225, "ISO_2022,locale=ko,version=0", u"Korean (ISO)"},
  {52936, "HZ", u"Chinese Simplified (HZ)"},
  {437, "ibm-437_P100-1995", u"OEM United States"},
  {737, "ibm-737_P100-1997", u"Greek (DOS)"},
  {775, "ibm-775_P100-1996", u"Baltic (DOS)"},
  {850, "ibm-850_P100-1995", u"Western European (DOS)"},
  {852, "ibm-852_P100-1995", u"Central European (DOS)"},
  {855, "ibm-855_P100-1995", u"OEM Cyrillic"},
  {857, "ibm-857_P100-1995", u"Turkish (DOS)"},
  {858, "ibm-858_P100-1997", u"OEM Multilingual Latin I"},
  {860, "ibm-860_P100-1995", u"Portuguese (DOS)"},
  {861, "ibm-861_P100-1995", u"Icelandic (DOS)"},
  {862, "ibm-862_P100-1995", u"Hebrew (DOS)"},
  {863, "ibm-863_P100-1995", u"French Canadian (DOS)"},
  {864, "ibm-864_X110-1999", u"Arabic (864)"},
  {865, "ibm-865_P100-1995", u"Nordic (DOS)"},
  {866, "ibm-866_P100-1995", u"Cyrillic (DOS)"},
  {869, "ibm-869_P100-1995", u"Greek, Modern (DOS)"},
  {10000, "macos-0_2-10.2", u"Western European (Mac)"},
  {10006, "macos-6_2-10.4", u"Greek (Mac)"},
  {10007, "macos-7_3-10.2", u"Cyrillic (Mac)"},
  {10029, "macos-29-10.2", u"Central European (Mac)"},
  {10081, "macos-35-10.2", u"Turkish (Mac)"},
};

constexpr std::u16string_view kAnsiName = u"System default (UTF-8)";

const CodePageEntry *findEntry(int codePage)
{
  for (const auto &e : kCodePages)
    if (e.codePage == codePage) return &e;
  return nullptr;
}

struct ConverterCloser {
  void operator()(UConverter *c) const { ucnv_close(c); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

ConverterPtr openConverter(const char *icuName)
{
  UErrorCode err = U_ZERO_ERROR;
  ConverterPtr c(ucnv_open(icuName, &err));
  if (U_FAILURE(err)) return nullptr;
  return c;
}

// Converters of this thread, opened once per code page (opening one is costly compared with
// converting a short line, and the writer converts line by line).
UConverter *converterFor(int codePage)
{
  struct Cached {
    int codePage;
    ConverterPtr converter;
  };
  thread_local std::vector<Cached> cache;
  for (auto &c : cache)
    if (c.codePage == codePage) return c.converter.get();
  const CodePageEntry *e = findEntry(codePage);
  if (!e) return nullptr;
  ConverterPtr c = openConverter(e->icuName);
  if (!c) return nullptr;
  UErrorCode err = U_ZERO_ERROR;
  ucnv_setSubstString(c.get(), u"?", 1, &err);
  cache.push_back({codePage, std::move(c)});
  return cache.back().converter.get();
}

// The substitute callback that also notes that a replacement was made.
void substituteAndNote(const void *context, UConverterFromUnicodeArgs *args, const UChar *units,
                       int32_t length, UChar32 codePoint, UConverterCallbackReason reason,
                       UErrorCode *err)
{
  if (reason <= UCNV_IRREGULAR) *static_cast<bool *>(const_cast<void *>(context)) = true;
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, err);
}

// Units written to out (count / 2, plus one U+FFFD for a dangling last byte).
std::size_t decodeUtf16(const char *bytes, std::size_t count, bool bigEndian, char16_t *out)
{
  const std::size_t units = count / 2;
  if (!bigEndian && std::endian::native == std::endian::little) {
    std::memmove(out, bytes, units * 2); // the text may be decoded over its own bytes
  } else {
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    for (std::size_t i = 0; i < units; ++i) {
      const unsigned lo = b[2 * i + (bigEndian ? 1 : 0)];
      const unsigned hi = b[2 * i + (bigEndian ? 0 : 1)];
      out[i] = static_cast<char16_t>(lo | (hi << 8));
    }
  }
  if (count % 2) out[units] = u'\xFFFD'; // a dangling last byte is no whole unit
  return units + count % 2;
}

void encodeUtf16(const char16_t *text, std::size_t count, bool bigEndian, std::string &out)
{
  out.resize(count * 2);
  for (std::size_t i = 0; i < count; ++i) {
    const char16_t u = text[i];
    out[2 * i + (bigEndian ? 1 : 0)] = static_cast<char>(u & 0xFF);
    out[2 * i + (bigEndian ? 0 : 1)] = static_cast<char>(u >> 8);
  }
}

// Decodes well-formed UTF-8 into out (room for count units), with a fast path for ASCII runs.
// Stops at the first ill-formed sequence: consumed and written then tell where (both at a
// character boundary), and the result is false. asciiEnd receives the index of the first byte
// that is not ASCII (count when there is none before the stop).
bool decodeWellFormedUtf8(const char *bytes, std::size_t count, char16_t *out, std::size_t &consumed,
                          std::size_t &written, std::size_t &asciiEnd)
{
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  std::size_t i = 0, o = 0;
  asciiEnd = count;
  bool ascii = true;
  while (i < count) {
#ifdef __SSE2__
    // Sixteen ASCII bytes at a time, widened to units with two stores.
    if (i + 16 <= count) {
      const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
      if (_mm_movemask_epi8(chunk) == 0) {
        const __m128i zero = _mm_setzero_si128();
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + o + 8), _mm_unpackhi_epi8(chunk, zero));
        i += 16;
        o += 16;
        continue;
      }
    }
#endif
    if (i + 8 <= count) {
      std::uint64_t chunk;
      std::memcpy(&chunk, b + i, 8);
      if ((chunk & 0x8080808080808080ULL) == 0) {
        for (int k = 0; k < 8; ++k) out[o + k] = b[i + k];
        i += 8;
        o += 8;
        continue;
      }
    }
    const unsigned c = b[i];
    if (c < 0x80) {
      out[o++] = static_cast<char16_t>(c);
      ++i;
      continue;
    }
    if (ascii) {
      ascii = false;
      asciiEnd = i;
    }
    // Well-formed sequences as the Unicode standard lists them (no overlongs, no surrogates).
    if (c >= 0xC2 && c <= 0xDF && i + 1 < count && (b[i + 1] & 0xC0) == 0x80) {
      out[o++] = static_cast<char16_t>(((c & 0x1F) << 6) | (b[i + 1] & 0x3F));
      i += 2;
      continue;
    }
    if (c >= 0xE0 && c <= 0xEF && i + 2 < count) {
      const unsigned c1 = b[i + 1], c2 = b[i + 2];
      const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
      if (c1 >= lo && c1 <= hi && (c2 & 0xC0) == 0x80) {
        out[o++] = static_cast<char16_t>(((c & 0x0F) << 12) | ((c1 & 0x3F) << 6) | (c2 & 0x3F));
        i += 3;
        continue;
      }
    }
    if (c >= 0xF0 && c <= 0xF4 && i + 3 < count) {
      const unsigned c1 = b[i + 1], c2 = b[i + 2], c3 = b[i + 3];
      const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
      if (c1 >= lo && c1 <= hi && (c2 & 0xC0) == 0x80 && (c3 & 0xC0) == 0x80) {
        const unsigned cp = ((c & 0x07) << 18) | ((c1 & 0x3F) << 12) | ((c2 & 0x3F) << 6) | (c3 & 0x3F);
        out[o++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
        out[o++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
        i += 4;
        continue;
      }
    }
    consumed = i;
    written = o;
    return false;
  }
  consumed = i;
  written = o;
  return true;
}

// Decodes UTF-8 into out (room for count units) with U+FFFD for ill-formed sequences, from a
// point where the well-formed prefix has already been written; returns the units written in all
// and counts the substitutions.
std::size_t decodeUtf8WithSubstitutes(const char *bytes, std::size_t count, char16_t *out, std::size_t done,
                                      std::size_t written, int32_t &substitutions)
{
  // ICU counts in int32_t; decode very large inputs in pieces cut at a character boundary.
  constexpr std::size_t kPiece = std::size_t(1) << 30;
  substitutions = 0;
  while (done < count) {
    std::size_t n = std::min(kPiece, count - done);
    if (done + n < count) // back up to the start of a sequence (at most 3 trail bytes)
      for (int k = 0; k < 3 && (static_cast<unsigned char>(bytes[done + n]) & 0xC0) == 0x80; ++k)
        --n;
    int32_t produced = 0;
    int32_t subs = 0;
    UErrorCode err = U_ZERO_ERROR;
    // UTF-8 never yields more units than bytes.
    u_strFromUTF8WithSub(out + written, static_cast<int32_t>(n), &produced, bytes + done,
                         static_cast<int32_t>(n), 0xFFFD, &subs, &err);
    if (U_SUCCESS(err)) written += static_cast<std::size_t>(produced);
    substitutions += subs;
    done += n;
  }
  return written;
}

bool encodeUtf8(const char16_t *text, std::size_t count, std::string &out, bool *usedDefaultChar)
{
  out.clear();
  // Same piece-wise rule as decoding; a piece never ends between the two units of a pair.
  constexpr std::size_t kPiece = std::size_t(1) << 28;
  std::size_t done = 0;
  while (done < count) {
    std::size_t n = std::min(kPiece, count - done);
    if (done + n < count && U16_IS_LEAD(text[done + n - 1])) --n;
    const std::size_t at = out.size();
    out.resize(at + n * 3);
    int32_t produced = 0;
    int32_t subs = 0;
    UErrorCode err = U_ZERO_ERROR;
    u_strToUTF8WithSub(out.data() + at, static_cast<int32_t>(n * 3), &produced,
                       reinterpret_cast<const UChar *>(text + done), static_cast<int32_t>(n), 0xFFFD,
                       &subs, &err);
    if (U_FAILURE(err)) {
      out.clear();
      return false;
    }
    out.resize(at + produced);
    if (subs > 0 && usedDefaultChar) *usedDefaultChar = true;
    done += n;
  }
  return true;
}

// Room for the text of count bytes of any converter here: at most two units per byte.
std::size_t icuCapacity(std::size_t count) { return 2 * count + 16; }

// The to-Unicode substitute callback that also notes that a replacement was made.
void substituteToUnicodeAndNote(const void *context, UConverterToUnicodeArgs *args, const char *codeUnits,
                                int32_t length, UConverterCallbackReason reason, UErrorCode *err)
{
  if (reason <= UCNV_IRREGULAR) *static_cast<bool *>(const_cast<void *>(context)) = true;
  UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, err);
}

bool decodeWithIcu(const char *bytes, std::size_t count, int codePage, char16_t *out, std::size_t &length,
                   bool *replaced)
{
  UConverter *c = converterFor(codePage);
  if (!c) return false;
  ucnv_resetToUnicode(c);
  bool substituted = false;
  UErrorCode err = U_ZERO_ERROR;
  UConverterToUCallback oldAction = nullptr;
  const void *oldContext = nullptr;
  ucnv_setToUCallBack(c, substituteToUnicodeAndNote, &substituted, &oldAction, &oldContext, &err);
  UChar *target = out;
  const char *source = bytes;
  err = U_ZERO_ERROR;
  ucnv_toUnicode(c, &target, out + icuCapacity(count), &source, bytes + count, nullptr, true, &err);
  const bool ok = U_SUCCESS(err);
  UErrorCode restore = U_ZERO_ERROR;
  ucnv_setToUCallBack(c, oldAction, oldContext, nullptr, nullptr, &restore);
  if (!ok) return false;
  length = static_cast<std::size_t>(target - out);
  if (substituted && replaced) *replaced = true;
  return true;
}

// A single-byte code page as a table of 256 units, built once per code page from its converter,
// so that decoding is one look-up per byte. Null for code pages that are not single-byte.
struct ByteTable {
  char16_t units[256];
  bool substitutes[256]; // the byte is not valid in the code page
  bool anySubstitute;
  bool asciiSame;        // bytes below 0x80 are the same characters (decoded sixteen at a time)
};

const ByteTable *byteTableFor(int codePage)
{
  struct Cached {
    int codePage;
    std::unique_ptr<ByteTable> table;
  };
  thread_local std::vector<Cached> cache;
  for (auto &c : cache)
    if (c.codePage == codePage) return c.table.get();
  std::unique_ptr<ByteTable> table;
  UConverter *c = converterFor(codePage);
  const UConverterType type = c ? ucnv_getType(c) : UCNV_UNSUPPORTED_CONVERTER;
  if (c && ucnv_getMaxCharSize(c) == 1 && (type == UCNV_SBCS || type == UCNV_LATIN_1 || type == UCNV_US_ASCII)) {
    table = std::make_unique<ByteTable>();
    table->anySubstitute = false;
    for (int byte = 0; byte < 256 && table; ++byte) {
      const char one = static_cast<char>(byte);
      char16_t units[32]; // room for the converter's limit for one byte
      std::size_t n = 0;
      bool substituted = false;
      if (!decodeWithIcu(&one, 1, codePage, units, n, &substituted) || n != 1) {
        table.reset(); // a byte that is not one unit: decode through the converter
        break;
      }
      table->units[byte] = units[0];
      table->substitutes[byte] = substituted;
      table->anySubstitute = table->anySubstitute || substituted;
    }
    if (table) {
      table->asciiSame = true;
      for (int byte = 0; byte < 0x80; ++byte)
        table->asciiSame = table->asciiSame && table->units[byte] == byte && !table->substitutes[byte];
    }
  }
  cache.push_back({codePage, std::move(table)});
  return cache.back().table.get();
}

bool decodeBytes(const char *bytes, std::size_t count, int codePage, char16_t *out, std::size_t &length,
                 bool *replaced)
{
  if (const ByteTable *table = byteTableFor(codePage)) {
    // One pass: the units and whether any byte had no character. Every unit is stored after its
    // byte was read, so the output may lie over bytes behind the ones still to be read.
    const auto *b = reinterpret_cast<const unsigned char *>(bytes);
    bool substituted = false;
    std::size_t i = 0;
#ifdef __SSE2__
    if (table->asciiSame) {
      const __m128i zero = _mm_setzero_si128();
      for (; i + 16 <= count; i += 16) {
        const __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
        unsigned high = static_cast<unsigned>(_mm_movemask_epi8(chunk));
        unsigned char held[16];
        if (high) _mm_storeu_si128(reinterpret_cast<__m128i *>(held), chunk);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(chunk, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(chunk, zero));
        for (; high; high &= high - 1) { // then the few bytes that are not ASCII, by the table
          const int k = __builtin_ctz(high);
          out[i + k] = table->units[held[k]];
          substituted = substituted || table->substitutes[held[k]];
        }
      }
    }
#endif
    for (; i < count; ++i) {
      const unsigned char byte = b[i];
      out[i] = table->units[byte];
      substituted = substituted || table->substitutes[byte];
    }
    length = count;
    if (substituted && replaced) *replaced = true;
    return true;
  }
  return decodeWithIcu(bytes, count, codePage, out, length, replaced);
}

bool encodeWithIcu(const char16_t *text, std::size_t count, int codePage, std::string &out,
                   bool *usedDefaultChar)
{
  UConverter *c = converterFor(codePage);
  if (!c) {
    out.clear();
    return false;
  }
  ucnv_resetFromUnicode(c);
  bool substituted = false;
  UErrorCode err = U_ZERO_ERROR;
  UConverterFromUCallback oldAction = nullptr;
  const void *oldContext = nullptr;
  ucnv_setFromUCallBack(c, substituteAndNote, &substituted, &oldAction, &oldContext, &err);
  out.resize(count * static_cast<std::size_t>(ucnv_getMaxCharSize(c)) + 16);
  const UChar *source = reinterpret_cast<const UChar *>(text);
  const UChar *sourceEnd = source + count;
  std::size_t written = 0;
  bool ok = true;
  for (;;) {
    char *target = out.data() + written;
    char *targetEnd = out.data() + out.size();
    err = U_ZERO_ERROR;
    ucnv_fromUnicode(c, &target, targetEnd, &source, sourceEnd, nullptr, true, &err);
    written = static_cast<std::size_t>(target - out.data());
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(out.size() * 2);
      continue;
    }
    ok = U_SUCCESS(err);
    break;
  }
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(c, oldAction, oldContext, nullptr, nullptr, &err);
  if (!ok) {
    out.clear();
    return false;
  }
  out.resize(written);
  if (substituted && usedDefaultChar) *usedDefaultChar = true;
  return true;
}

} // namespace

std::size_t decodedCapacity(std::size_t count, int codePage)
{
  switch (codePage) {
  case kCodePageUtf8: return count;
  case kCodePageUtf16LE:
  case kCodePageUtf16BE: return count / 2 + 1;
  case kCodePageAnsi: // UTF-8, or windows-1252 for the rest
    return byteTableFor(kCodePageWindows1252) ? count : icuCapacity(count);
  default: return byteTableFor(codePage) ? count : icuCapacity(count);
  }
}

const char16_t *singleByteTable(int codePage, const bool **replacedBytes)
{
  const ByteTable *table = codePage == kCodePageAnsi ? nullptr : byteTableFor(codePage);
  if (replacedBytes) *replacedBytes = table ? table->substitutes : nullptr;
  return table ? table->units : nullptr;
}

bool decodeCodePageInto(const char *bytes, std::size_t count, int codePage, char16_t *out,
                        std::size_t &length, int *decodedAs, bool *replaced)
{
  if (decodedAs) *decodedAs = codePage;
  length = 0;
  if (!bytes) count = 0;
  int32_t substitutions = 0;
  std::size_t consumed = 0, written = 0, asciiEnd = 0;
  switch (codePage) {
  case kCodePageAnsi: {
    // UTF-8, validated while decoding; at the first byte that is not, windows-1252 from the first
    // byte that is not ASCII (the ASCII before it is the same in both).
    if (decodeWellFormedUtf8(bytes, count, out, consumed, written, asciiEnd)) {
      length = written;
      return true;
    }
    if (decodedAs) *decodedAs = kCodePageWindows1252;
    const std::size_t from = std::min(asciiEnd, consumed);
    std::size_t rest = 0;
    if (!decodeBytes(bytes + from, count - from, kCodePageWindows1252, out + from, rest, replaced)) return false;
    length = from + rest;
    return true;
  }
  case kCodePageUtf8:
    if (decodeWellFormedUtf8(bytes, count, out, consumed, written, asciiEnd)) {
      length = written;
      return true;
    }
    length = decodeUtf8WithSubstitutes(bytes, count, out, consumed, written, substitutions);
    if (substitutions > 0 && replaced) *replaced = true;
    return true;
  case kCodePageUtf16LE:
  case kCodePageUtf16BE:
    length = decodeUtf16(bytes, count, codePage == kCodePageUtf16BE, out);
    if (count % 2 && replaced) *replaced = true; // a dangling last byte
    return true;
  default:
    return decodeBytes(bytes, count, codePage, out, length, replaced);
  }
}

bool decodeCodePage(const char *bytes, std::size_t count, int codePage, std::u16string &out,
                    int *decodedAs, bool *replaced)
{
  if (!bytes) count = 0;
  if (codePage != kCodePageAnsi && codePage != kCodePageUtf8 && codePage != kCodePageUtf16LE &&
      codePage != kCodePageUtf16BE && !converterFor(codePage)) {
    if (decodedAs) *decodedAs = codePage;
    out.clear();
    return false;
  }
  out.resize(decodedCapacity(count, codePage));
  std::size_t length = 0;
  const bool ok = decodeCodePageInto(bytes, count, codePage, out.data(), length, decodedAs, replaced);
  out.resize(ok ? length : 0);
  return ok;
}

bool encodeCodePage(const char16_t *text, std::size_t count, int codePage, std::string &out,
                    bool *usedDefaultChar)
{
  if (usedDefaultChar) *usedDefaultChar = false;
  if (!text) count = 0;
  switch (codePage) {
  case kCodePageAnsi:
  case kCodePageUtf8:
    return encodeUtf8(text, count, out, usedDefaultChar);
  case kCodePageUtf16LE:
  case kCodePageUtf16BE:
    encodeUtf16(text, count, codePage == kCodePageUtf16BE, out);
    return true;
  default:
    return encodeWithIcu(text, count, codePage, out, usedDefaultChar);
  }
}

namespace {

// What the counting callback collects.
struct LostCharacters {
  std::size_t count = 0;
  std::u16string *sample = nullptr;
  std::size_t sampleMax = 0;
};

void countAndSubstitute(const void *context, UConverterFromUnicodeArgs *args, const UChar *units, int32_t length,
                        UChar32 codePoint, UConverterCallbackReason reason, UErrorCode *err)
{
  if (reason <= UCNV_IRREGULAR) {
    auto *lost = static_cast<LostCharacters *>(const_cast<void *>(context));
    ++lost->count;
    if (lost->sample && lost->sample->size() < lost->sampleMax * 2) {
      char16_t character[2];
      std::size_t n = 0;
      if (codePoint > 0xFFFF) {
        character[n++] = static_cast<char16_t>(U16_LEAD(codePoint));
        character[n++] = static_cast<char16_t>(U16_TRAIL(codePoint));
      } else {
        character[n++] = static_cast<char16_t>(codePoint);
      }
      const std::u16string_view one(character, n);
      // Each character once, up to sampleMax of them.
      std::size_t found = 0, at = 0;
      const std::u16string &s = *lost->sample;
      while (at < s.size()) {
        const std::size_t width = U16_IS_LEAD(s[at]) && at + 1 < s.size() ? 2 : 1;
        if (std::u16string_view(s).substr(at, width) == one) break;
        at += width;
        ++found;
      }
      if (at >= s.size() && found < lost->sampleMax) lost->sample->append(one);
    }
  }
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, units, length, codePoint, reason, err);
}

} // namespace

bool holdsEveryCharacter(int codePage)
{
  return codePage == kCodePageAnsi || codePage == kCodePageUtf8 || codePage == kCodePageUtf16LE ||
         codePage == kCodePageUtf16BE;
}

std::size_t countUnencodable(std::u16string_view text, int codePage, std::u16string *sample, std::size_t sampleMax)
{
  if (sample) sample->clear();
  if (holdsEveryCharacter(codePage))
    return 0;
  UConverter *c = converterFor(codePage);
  if (!c) return 0;
  ucnv_resetFromUnicode(c);
  LostCharacters lost{0, sample, sampleMax};
  UErrorCode err = U_ZERO_ERROR;
  UConverterFromUCallback oldAction = nullptr;
  const void *oldContext = nullptr;
  ucnv_setFromUCallBack(c, countAndSubstitute, &lost, &oldAction, &oldContext, &err);
  // The bytes are not kept: one small buffer is filled again and again.
  char buffer[16384];
  const UChar *source = reinterpret_cast<const UChar *>(text.data());
  const UChar *sourceEnd = source + text.size();
  for (;;) {
    char *target = buffer;
    err = U_ZERO_ERROR;
    ucnv_fromUnicode(c, &target, buffer + sizeof buffer, &source, sourceEnd, nullptr, true, &err);
    if (err != U_BUFFER_OVERFLOW_ERROR) break;
  }
  err = U_ZERO_ERROR;
  ucnv_setFromUCallBack(c, oldAction, oldContext, nullptr, nullptr, &err);
  ucnv_resetFromUnicode(c);
  return lost.count;
}

bool isValidUtf8(const char *bytes, std::size_t count)
{
  const auto *b = reinterpret_cast<const unsigned char *>(bytes);
  std::size_t i = 0;
  while (i < count) {
    const unsigned c = b[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t n;
    unsigned min;
    if (c >= 0xC2 && c <= 0xDF) n = 1, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF) n = 2, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4) n = 3, min = 0x10000;
    else return false;
    if (count - i <= n) return false;
    unsigned cp = c & (0x3F >> n);
    for (std::size_t k = 1; k <= n; ++k) {
      if ((b[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

bool isValidCodePage(int codePage)
{
  if (codePage == kCodePageAnsi) return true;
  for (const auto &info : availableCodePages())
    if (info.codePage == codePage) return true;
  return false;
}

bool isUnicodeCodePage(int codePage)
{
  return codePage == kCodePageUtf8 || codePage == kCodePageUtf16LE || codePage == kCodePageUtf16BE;
}

std::span<const CodePageInfo> availableCodePages()
{
  static const std::vector<CodePageInfo> available = [] {
    std::vector<CodePageInfo> list;
    for (const auto &e : kCodePages)
      if (e.codePage == kCodePageUtf8 || e.codePage == kCodePageUtf16LE ||
          e.codePage == kCodePageUtf16BE || openConverter(e.icuName))
        list.push_back({e.codePage, e.name});
    return list;
  }();
  return available;
}

std::u16string_view codePageName(int codePage)
{
  if (codePage == kCodePageAnsi) return kAnsiName;
  for (const auto &info : availableCodePages())
    if (info.codePage == codePage) return info.name;
  return {};
}

} // namespace vlm
