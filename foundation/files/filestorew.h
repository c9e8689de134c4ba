// FileStoreW: a text file held as a list of lines (without their line ends), loaded from disk
// in a detected or given code page, written back in a chosen encoding, and read through a
// cursor character by character across lines.
//
// Lines are UTF-16; a line may hold NUL units (a NUL byte of the file is a character). The
// cursor is a 1-based line and a 1-based column (-1: the start of the line, read as column 1).
#pragma once

#include "foundation/errorstorew.h"
#include "foundation/files/linestorew.h"
#include "foundation/intstorew.h"
#include "foundation/pointerarraymanager.h"
#include "foundation/strstorew.h"
#include "foundation/text/strstoreexw.h"

#include <cstdio>

// Load flags.
enum FileLoadFlags : unsigned {
  LOAD_CRCRLF_IS_CR = 0x1,      // every CR CR LF of the decoded text becomes one CR
  LOAD_NO_UTF16_TEST = 0x2,     // skip the UTF-16 statistics test
  LOAD_SNIFF = 0x4,             // run the sniffer when no code page is given
  LOAD_RETRY_OPEN = 0x8,        // retry opening 4 more times, 200 ms apart
};

// Output flags of writeFile/writeFileStream.
enum FileWriteFlags : unsigned {
  WRITE_UTF16LE = 0x001,
  WRITE_ANSI = 0x002,
  WRITE_APPEND = 0x004,         // append (no byte-order mark), not replace
  WRITE_UTF8 = 0x008,
  WRITE_UTF16BE = 0x010,
  WRITE_ANSI_AS_UTF8 = 0x020,   // ANSI becomes UTF-8 unless WRITE_ANSI
  WRITE_ANSI_AS_UTF16 = 0x040,  // still ANSI: UTF-16LE unless WRITE_ANSI or WRITE_ANSI_AS_UTF8
  WRITE_DELETE_LINES = 0x080,   // delete all lines after writing
  WRITE_NO_BOM = 0x100,
};

class FileStoreW {
public:
  static constexpr int kLoadOk = 1;
  static constexpr int kLoadFailed = -1000000000;

  FileStoreW();
  ~FileStoreW();
  FileStoreW(const FileStoreW &) = delete;
  FileStoreW &operator=(const FileStoreW &) = delete;

  // Empties the store (fileTypeHint to 0 as well) and puts the cursor on line 1.
  void reset();

  // --- Loading (filestorew_load.cpp) ---
  // Loads path (opened with openMode, "rb"); codePage -1 decides it. fileName is set to path,
  // also after a failed read. kLoadOk or kLoadFailed (reason in errors).
  int loadFileEx(const char16_t *path, const char *openMode, int codePage, unsigned flags);
  // Resets the store (keeping fileTypeHint), reads the whole file, closes it when asked and
  // splits the text into lines. A failed read leaves the store empty with the reason in errors.
  int loadFromStream(std::FILE *file, bool closeIt, int codePage, unsigned flags);
  // Reads the whole file, decides the code page and decodes into text (flags: the lower three).
  int loadWholeFile(std::FILE *file, int codePage, unsigned flags);
  // The sniffer over a NUL-terminated byte buffer: byte-order marks, the XML declaration,
  // "@charset", "<meta ... charset=". True with codePage set when it recognises something.
  static bool detectCodePage(const char *bytes, int &codePage, unsigned fileTypeHint);
  // The same over size bytes followed by at least two zero bytes (a whole file's buffer);
  // the search still ends at the first zero byte.
  static bool detectCodePage(const char *bytes, std::size_t size, int &codePage, unsigned fileTypeHint);
  // The sniffer over the first 1023 bytes of a file: the code page, or -1.
  static int detectFileCodePage(const char16_t *path, unsigned fileTypeHint);
  // Rebuilds the lines from text.
  void splitTextIntoLines();
  // Appends text (taken over and deleted; null is an empty text) as lines; see the flags.
  void addText(StrStoreExW *text, unsigned flags);
  // 1 for a content type starting with "text/html", else 7.
  static int modeFromContentType(const char16_t *contentType);
  bool looksLikeHtml() const;
  bool looksLikeCss() const;
  bool looksLikeJavaScript() const;

  // --- Writing (filestorew_write.cpp) ---
  // Writes every line and its line end (null: CR LF). Replacing writes a temporary file in the
  // same folder and renames it over path, so a failed write leaves the old file intact.
  // 0; -1 when the file cannot be created or opened; -2 when writing, closing or renaming
  // failed; -3 when the text cannot be encoded in the code page. The reason goes to errors.
  int writeFile(const StrStoreW &path, const char16_t *lineEnd, unsigned flags);
  // Chooses the code page and the mark from the store and flags, then writeFileEx.
  int writeFileStream(std::FILE *file, const char16_t *lineEnd, unsigned flags);
  // codePage < 0: the store's; bom -1: writeBom. 0, -2 or -3 as writeFile.
  int writeFileEx(std::FILE *file, int codePage, int bom, const char16_t *lineEnd, unsigned flags);

  // --- Line operations (filestorew_lines.cpp) ---
  // out (emptied unless flags 8) receives the lines joined by LF (CR LF with flags 2);
  // returns out's text with flags 4, else null.
  const char16_t *joinLines(StrStoreW &out, unsigned flags);
  int removeDuplicateLines();
  void sortLines();
  void sortLinesDescending();
  void sortLinesNoCase();
  void sortLinesNoCaseDescending();
  void trimLines();
  // Moves the cursor to the start of the 0-based line index; its text, or null when there is
  // no such line. location (optional) receives cursorId, cursorLine and cursorColumn.
  const char16_t *gotoLine(int index, SpecificLocationW *location);

  // --- Cursor and reading (filestorew_cursor.cpp) ---
  void setCursor(int line, int column);
  void setCursorToPointer(const char16_t *position);
  char16_t charAtCursor() const;
  const char16_t *pointerAtCursor() const;
  bool atEnd() const;
  int skipBlanks();
  char16_t peekNextChar(unsigned flags) const;
  bool findCharAfterCursor(char16_t c, unsigned flags) const;
  bool containsAfterCursor(const char16_t *s, unsigned flags) const;
  bool matchAhead(const char16_t *s, unsigned flags);
  bool readToCharInLine(StrStoreW &out, char16_t c, unsigned flags);
  bool readToStringInLine(StrStoreExW &out, const char16_t *s, unsigned flags);
  int readUntilChar(FileStoreW *out, char16_t c, unsigned flags);
  int readUntilString(FileStoreW *out, const char16_t *s, unsigned flags);
  // The next token: a quoted value, one of / < = >, or a word (nameMode 1: an XML name, else
  // letters, digits and '-').
  void readToken(StrStoreW &out, int nameMode);

  // The line at a 0-based index as a string of its own (made on first use), or null when there
  // is none.
  StrStoreW *lineAt(int index) const;
  // The text of a line without making a string (zero-terminated, length units); null when
  // there is no line.
  const char16_t *lineText(int index, unsigned &length) const;
  int lineCount() const { return static_cast<int>(lines.logicalLength()); }

  // --- Data ---
  unsigned char writeBom = 1;             // 1: a byte-order mark is written for Unicode
  const char16_t *currentLineText = nullptr;
  IntStoreW counters;                     // [0] characters loaded, [1] gotoLine's line, [2] open
  StrStoreW fileName;
  StrStoreExW text;                       // decoded text; the split into lines takes its buffer
  StrStoreExW scratch;
  int cursorId = -1;
  int cursorLine = -1;
  int cursorColumn = -1;
  LineStoreW lines;                       // views into the decoded text, or strings of their own
  unsigned codePage = 0;                  // of the last load; the default for writing
  ErrorStoreW *errors = nullptr;          // owned; created with the first error
  unsigned fileTypeHint = 0;              // 1 = HTML; handed to the sniffer
  // The last load replaced bytes that are not valid in its code page (U+FFFD or a substitute):
  // writing the text back cannot give the file's bytes again.
  bool lossy = false;

  // Records an error in errors (created when missing).
  void addError(int code, const char16_t *text);

private:
  int cursorIndex() const { return cursorColumn < 1 ? 0 : cursorColumn - 1; }
  StrStoreW *cursorLineString() const { return lineAt(cursorLine - 1); }
  void appendLine(const char16_t *text, std::size_t n);
  // Collects the text from the cursor up to s across lines into out (may be null); the cursor
  // ends behind s (or on it), or at the end of the last line (-3) when s never comes.
  int collectUntil(FileStoreW *out, const char16_t *s, unsigned flags, bool behind);
};

// The low 32 bits of a file's size; false (size 0) when path is null or the file cannot be read.
bool getFileSize(const char16_t *path, unsigned &size);
