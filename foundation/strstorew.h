// StrStoreW: the system's string. A growable UTF-16 buffer that is always NUL-terminated, with
// its length and capacity counted in code units (the NUL's unit is part of the capacity).
//
// Capacity rules that callers and tests rely on:
//  - appending grows to the needed size plus a reserve chosen by the length before the append
//    (64 up to 100 units, 200 up to 1000, 1000 up to 10000, 10000 up to 100000, else 100000);
//  - setting a whole text grows to exactly the needed size, and a buffer above 1024 units is
//    given back (shrunk to 1024) when a text shorter than 127 units is set into it;
//  - copies are sized as each constructor states.
// Surrogate pairs are two units and are never treated specially. Case-insensitive operations
// fold one unit to one unit. White space is the Unicode White_Space set (isSpaceChar).
//
// A failed allocation throws EOutOfMemoryError naming the operation; the string is then left as
// it was before the failed step.
#pragma once

#include "foundation/exception.h"

#include <cstdint>
#include <string>
#include <string_view>

using flags_t = unsigned;

class StrStoreW {
public:
  StrStoreW();                                       // empty, capacity 32
  StrStoreW(int ignored, unsigned capacity);          // empty, capacity as given (0 taken as 1)
  StrStoreW(const char16_t *text);                   // up to the NUL; capacity length+1, at least 32
  StrStoreW(const char16_t *text, unsigned flags);   // flags 1: capacity exactly length+1
  // The inclusive range start..end (empty when end lies before start), cut at an embedded NUL.
  // Capacity: the range's length+1; flags 1 exact, else at least 32.
  StrStoreW(const char16_t *start, const char16_t *end, unsigned flags);
  explicit StrStoreW(int value);                     // decimal text, capacity 32
  explicit StrStoreW(const char *ansi);              // system ANSI text (UTF-8), capacity from 32
  explicit StrStoreW(const std::u16string &text);    // the platform string: capacity exactly length+1
  // Deep copy: the source's capacity, or length+1 when twice the length is below it.
  StrStoreW(const StrStoreW &other);
  StrStoreW(const StrStoreW &other, flags_t flags);  // flags 1: exactly length+1
  // Null gives empty with capacity 32; flags 1: exactly length+1, else the source's capacity.
  StrStoreW(const StrStoreW *other, flags_t flags);
  ~StrStoreW();

  // Deep copy of the text, sized as setStringAndStringLength sizes it.
  StrStoreW &operator=(const StrStoreW &other);

  const char16_t *getBuffer() const { return items; }
  // Write access for platform calls and for filling units after setStringLength.
  char16_t *getBuffer() { return items; }
  unsigned getLength() const { return length; }
  unsigned getCapacity() const { return capacity; }
  bool isEmpty() const { return length == 0; }
  std::u16string_view view() const { return {items, length}; }
  std::u16string toU16String() const { return std::u16string(items, length); }

  // --- Setting the whole text ---
  void setString(const char16_t *text);                     // null sets empty
  void setString(const StrStoreW &text) { setStringAndStringLength(text.items, static_cast<int>(text.length)); }
  // The first n units of text (n = -1: up to the NUL), copied exactly; null sets empty.
  void setStringAndStringLength(const char16_t *text, int n);
  // The inclusive range start..end; end before start, a null start or a start at a NUL empties.
  // Trailing NUL units of the range are dropped.
  void setRange(const char16_t *start, const char16_t *end);
  // The same for system ANSI bytes; a null end takes the bytes up to their NUL.
  void setAnsiRange(const char *start, const char *end);
  // The inclusive units start..end of source (end -1: to its end); source may be this string.
  void setSubstring(const StrStoreW &source, int start, int end);
  // Takes ownership of buffer (n units plus a NUL, from vlm::allocateBlock): capacity n+1.
  // Returns 0; a null buffer empties the string and returns 1.
  int adoptBuffer(char16_t *buffer, unsigned n);
  // Gives the buffer (the text and its NUL, capacity units, vlm::allocateBlock memory) to the
  // caller, who frees it; the string is left empty with a small buffer of its own.
  char16_t *releaseBuffer();
  // n = 0 does nothing. Otherwise grows to exactly n units when smaller, makes the length n-1,
  // fills units 0..n-2 with fill when fill is not 0 (else leaves them for the caller) and
  // writes the NUL at n-1.
  void setStringLength(unsigned n, char16_t fill = 0);
  // Gives back a long buffer: when the capacity exceeds 1024 and needed is below 128, the
  // buffer becomes exactly 1024 units and the string empty.
  void unAllocate(unsigned needed);
  // n bytes of system ANSI text (n = -1: up to their NUL; UTF-8, bytes that are not valid UTF-8
  // are read as windows-1252); the text is cut at an embedded NUL; null sets empty.
  void setFromAnsi(const char *ansi, int n = -1);

  // --- Appending ---
  // Appends n units of text (n < 0: up to its NUL). With flags 1 and a count, trailing NUL units
  // of the piece are left off. A null text or one starting with NUL appends nothing. The text
  // may lie inside this string's own buffer.
  void append(const char16_t *text, int n = -1, flags_t flags = 0);
  void append(const StrStoreW &text) { append(text.items, static_cast<int>(text.length)); }
  void append(std::u16string_view text) { append(text.data(), static_cast<int>(text.size())); }
  void appendChar(char16_t c)
  {
    if (c && length + 1 < capacity) {  // fits: in place, as append would do it
      items[length++] = c;
      items[length] = 0;
    } else {
      append(&c, 1);
    }
  }
  void appendAnsi(const char *ansi, int n = -1);

  // --- Code pages, HTML and URL texts (foundation/text/) ---
  // Sets the text from count bytes of codePage. Returns the new length; -1 when the code page
  // cannot be decoded here (the bytes are then read as system ANSI text); null bytes or count 0
  // set an empty string and return 0. decodedAs (optional) receives the code page used (1252
  // when code page 0 met bytes that are not UTF-8). A byte-order mark is not removed.
  int setStringFromCodePage(const char *bytes, std::uint64_t count, int codePage,
                            int *decodedAs = nullptr);
  // A NUL-terminated copy in the system ANSI code page. cache is the caller's buffer (new[],
  // or null), reused when it already holds the same bytes, else replaced (the old one freed);
  // the caller deletes it at the end. An empty string gives a constant "".
  const char *getStringA(char *&cache) const;
  // Converts n units (n = -1: up to the NUL) to codePage into buffer (new[], or null; replaced
  // and freed when smaller than the bytes needed + 2: by needed + 2 with flags 1, else needed +
  // 1026; *bufferSize updated), without a NUL. Returns the bytes written; -4 for a negative
  // code page, -1 for a null text, -2 for a code page that cannot be encoded here.
  static int convertWideCharToMultiByte(const char16_t *text, char *&buffer, int codePage,
                                        unsigned *bufferSize, int n, flags_t flags);
  // Converts n units (n = -1: up to the NUL) to UTF-8 followed by a NUL byte into buffer
  // (replaced when smaller than 4 bytes per unit + 1: by exactly that with flags 1, else 1024
  // more). Returns the bytes written, the NUL included; 0 for a null text.
  static int convertUnicodeToUtf8(const char16_t *text, char *&buffer, unsigned *bufferSize, int n,
                                  flags_t flags);
  // Swaps the two bytes of each of n units in place.
  static void swapBytes(char16_t *text, int n);
  // This string receives the value after the first "charset=" of text (letters, digits, '-').
  const char16_t *extractCharset(const char16_t *text);
  // This string receives source with '&' as "&amp;", '<' as "&lt;" (not with flags 2 unless 8),
  // '>' as "&gt;" (not with flags 2), '"' as "&quot;" (not with flags 4); count (optional)
  // receives the number of replacements.
  StrStoreW &escapeHtml(const char16_t *source, int *count, flags_t flags);
  // flags 16: *target becomes a new exact-fit copy of source (the caller owns it); else source
  // is copied into *target (nothing when it is null). Then, in one pass, "&amp;" (flags 1),
  // "&lt;" (2), "&gt;" (4) and "&quot;" (8) become their characters. Returns *target.
  static StrStoreW *unescapeBasicEntities(StrStoreW **target, const char16_t *source,
                                          flags_t flags);
  // Decodes numeric and named character references in place; one above U+FFFF becomes its
  // surrogate pair. flags 16: returns the number decoded; otherwise 1 when the text holds no
  // '&', else 0.
  int decodeCharacterReferences(flags_t flags);
  // Reads the reference that starts after a '&': its code point (up to U+10FFFF), with *length
  // its units up to and including the ';'; 0 when it is not a reference that decodes
  // (surrogates never decode).
  static char32_t parseCharacterReferenceCodePoint(const char16_t *text, int *length);
  // The same for a reference to one UTF-16 unit: 0 (and *length 0) for one above U+FFFF.
  static char16_t parseCharacterReference(const char16_t *text, int *length);
  // Every unit of source as "&#" decimal ";"; count (optional) receives the number of units.
  static StrStoreW encodeAsNumericReferences(const char16_t *source, int *count);
  // Makes every http:// and https:// address a link "<a href="address">address</a>"; with
  // escape both the address and its visible text are HTML-escaped.
  void linkifyUrls(bool escape);
  // This string receives the form encoding of text (UTF-8; ' ' as '+'; A-Z a-z 0-9 - . _ kept;
  // every other byte as %XX).
  void urlEncode(const char16_t *text);

  // --- Editing ---
  StrStoreW &truncate(int n);                      // drops the last n units
  int truncateAtChar(char16_t c);                  // cut at the first c: its index, or -1
  int removeLeading(int n);                        // units removed
  int removeTrailingChar(char16_t c);              // 1 when the last unit was c and is gone
  int removeSuffixNoCase(const char16_t *text);    // the suffix's length when removed, else 0
  int removeSuffixNoCase(const StrStoreW &text) { return removeSuffixNoCase(text.items); }
  // Moves the last '#' and what follows into out (emptied first; may be null).
  // Returns the number of units removed, 0 when there is no '#'.
  int cutAtLastHash(StrStoreW *out);
  // Cuts after the last '\' (flags 1: at it, dropping it). False when there is none.
  bool cutAtLastBackslash(flags_t flags);
  // Trims, drops one trailing separator and cuts at the last separator ('/' with flags 2, '\'
  // with flags 1); a double separator is kept unless an earlier double separator exists.
  // 1 removed, 0 not, -1 without a separator flag.
  int removeLastPathComponent(flags_t flags);
  int replaceChar(char16_t from, char16_t to);
  // Replaces non-overlapping occurrences from the left; returns the number replaced.
  int replaceAll(const char16_t *pattern, const char16_t *replacement, bool caseSensitive,
                 bool firstOnly = false);
  // As replaceAll, matching from index start; the text before start is kept.
  int replaceAllFrom(const StrStoreW &pattern, const StrStoreW &replacement, bool caseSensitive,
                     int start, bool firstOnly = false);
  // 1 replaced, 0 none (or empty string), -1 for a null or empty pattern.
  int replaceLastNoCase(const char16_t *pattern, const char16_t *replacement);
  void trim();
  void trimTrailing();
  // Runs of white space become one blank (nothing with flags 2); with flags 1 quoted runs
  // ("..." or '...') are kept as they are.
  void collapseWhitespace(flags_t flags);
  bool unquote();            // "a"b -> a; false (unchanged) without two quotation marks at the start
  int removeNonLetters();    // keeps letters and U+00C0..U+017F; returns 1
  int stripTags();           // removes <...> spans ('>' inside quotes does not end one); spans removed
  void capitalizeWords();
  int swapCase();            // number of units changed

  // --- Searching and comparing ---
  int lastIndexOfChar(char16_t c) const;
  bool containsChar(char16_t c) const;
  char16_t lastNonSpaceChar() const;               // 0 when there is none
  // First occurrence (flags 4 case-insensitive, flags 2 only as a suffix); -1 when not found.
  int find(const char16_t *pattern, flags_t flags = 0) const;
  static int findFrom(const char16_t *text, const char16_t *pattern, int start);
  // Last occurrence; case-insensitive unless flags 2; -1 when either text is null or empty.
  static int findLast(const char16_t *text, const char16_t *pattern, flags_t flags);
  // This string is one item of the comma list (flags 1 required): index of its leading comma
  // in ",list,", or -1.
  int findInCommaList(const char16_t *list, flags_t flags) const;
  // First case-insensitive occurrence of word bounded by separator or the text's ends.
  static int findWholeWord(const char16_t *text, const char16_t *word, char16_t separator);
  static bool isEqualNoCase(const StrStoreW &a, const StrStoreW &b);
  bool endsWith(const char16_t *text) const;
  bool endsWithNoCase(const char16_t *text) const;

  // --- Words, options and file names ---
  // This string receives the first word of source (trimmed in place). flags 2: a quotation mark
  // opens a part where blanks do not end the word, the closing mark ends it; flags 4: unquote
  // the word; flags 1: source keeps only what follows the word.
  void takeFirstWord(StrStoreW &source, flags_t flags);
  // This string is a command text that starts (after white space) with "-" and an option name
  // of table (ended by an empty entry). name and value receive the option and its value; this
  // string keeps the rest (flags 1: without leading white space). 1 taken, 0 not an option.
  int takeCommandLineOption(StrStoreW &name, StrStoreW &value, const char16_t *const *table,
                            flags_t flags);
  // Removes option (matched case-insensitively where it stands as a word) and, unless flags 1,
  // its value. 2 removed, 1 absent.
  int removeCommandLineOption(const char16_t *option, flags_t flags);
  // This string receives the extension of path without its dot, or is emptied. flags 1 stop at
  // '\', 2 at '/' or '\', 4 take the last URL segment first, 8 look past a language suffix.
  void getFileExtension(const char16_t *path, flags_t flags);

  // Orderings for sets of string pointers.
  struct StrStoreW_Ptr_Less_Case {
    bool operator()(const StrStoreW *a, const StrStoreW *b) const;
  };
  struct StrStoreW_Ptr_Less_NoCase {
    bool operator()(const StrStoreW *a, const StrStoreW *b) const;
  };

private:
  char16_t *items;     // owned; never null for a live string
  unsigned length;     // units before the NUL
  unsigned capacity;   // units allocated, NUL included

  void initCopy(const char16_t *text, unsigned n, unsigned cap, const char16_t *operation);
  // Sets the first n units of text (n < 0: up to the NUL); operation names a failure.
  void assign(const char16_t *text, int n, const char16_t *operation);
  // Reallocates to exactly cap units, keeping the text that fits; false (unchanged) on failure.
  bool reallocExact(unsigned cap);
  // Takes temp's buffer; temp is left without a buffer.
  void takeBufferOf(StrStoreW &temp);
  bool ownsPointer(const void *p) const;
};

// Operations on plain NUL-terminated texts; a null text counts as empty.
const char16_t *findChar(const char16_t *text, char16_t c);
int indexOfChar(const char16_t *text, char16_t c, int start = 0);
// First occurrence of pattern in text (flags 4 case-insensitive, 2 only as a suffix), or -1.
int findSubstring(const char16_t *text, const char16_t *pattern, flags_t flags);
int findNoCase(const char16_t *text, const char16_t *pattern);
int findNoCaseFrom(const char16_t *text, const char16_t *pattern, int start);
// Byte texts, ASCII letters folded; the result is a byte index.
int findNoCaseA(const char *bytes, const char *pattern);
// True when word occurs bounded by white space or the text's ends, or else bounded by '"'.
bool containsWord(const char16_t *text, const char16_t *word);
bool endsWithNoCaseW(const char16_t *text, const char16_t *suffix);
// Suffix test, case-insensitive with flags 1; false when either is null.
bool endsWith(const char16_t *text, const char16_t *suffix, flags_t flags);
// list: texts ended by an empty entry.
bool isInListNoCase(const char16_t *text, const char16_t *const *list);
bool startsWithAnyNoCase(const char16_t *text, const char16_t *const *list);
// Cuts a plain text after its last '\' (flags 1: at it). False when there is none.
bool cutAtLastBackslash(char16_t *text, flags_t flags);
// Lower-case (upper-case) text in place; returns how many upper-case (lower-case) letters it had.
int toLowerCountUpper(char16_t *text);
int toUpperCountLower(char16_t *text);
// Index in table (ended by an empty entry) of the first name that text starts with
// (case-insensitively), or -1.
int matchOptionName(const char16_t *text, const char16_t *const *table);
// Reads an option value at text into value (without quotes); *rest points after it.
// -1 no value (text ended), 0 bare, 1 closed quoted, 2 unclosed quoted.
int readOptionValue(const char16_t *text, StrStoreW &value, const char16_t **rest);
// A copy of path with "." and extension appended when path has none (flags 1: and no file of
// that path exists); a trailing dot of path is dropped first.
StrStoreW addDefaultExtension(const char16_t *path, const char16_t *extension, flags_t flags);
