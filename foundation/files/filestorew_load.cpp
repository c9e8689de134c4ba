// FileStoreW: construction, loading with the code-page decision, lines from text, and the
// content tests.
#include "foundation/files/filestorew.h"

#include "foundation/allocation.h"
#include "foundation/files/encodingsniffer.h"
#include "platform/base/charclass.h"
#include "platform/base/codepage.h"
#include "platform/base/fileio.h"
#include "platform/base/textunicode.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

bool beginsWith(const char *bytes, std::size_t size, std::string_view mark)
{
  return size >= mark.size() && std::memcmp(bytes, mark.data(), mark.size()) == 0;
}

// Every CR CR LF becomes a single CR (so it ends one line, not two); returns the new length.
std::size_t collapseCrCrLf(char16_t *text, std::size_t length)
{
  std::size_t out = 0;
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == u'\r' && i + 2 < length && text[i + 1] == u'\r' && text[i + 2] == u'\n') {
      text[out++] = u'\r';
      i += 2;
      continue;
    }
    text[out++] = text[i];
  }
  return out;
}

struct BlockFree {
  void operator()(void *p) const { vlm::freeBlock(p); }
};

// Failure codes of the reading steps.
constexpr int kReadFailed = 2006040604;
constexpr int kFileShortened = 1; // as kReadFailed, with its own message
constexpr int kNoMemory = 2006040605;
constexpr int kDecodeFailed = 2012072400;

// The bytes are read, never mapped: a file that another program shortens meanwhile then ends
// the load with a read error instead of a bus error that would take every open document with it.
// 0 when count bytes at offset were read, kFileShortened when the file ends before them, else
// kReadFailed.
int readAt(std::FILE *file, std::size_t offset, char *out, std::size_t count)
{
  if (::fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0) return kReadFailed;
  if (std::fread(out, 1, count, file) == count) return 0;
  return std::feof(file) ? kFileShortened : kReadFailed;
}

// Decodes bytes [offset, end) of the file in a code page without state across bytes, read again
// from the file piece by piece into a bounded buffer, so only the decoded text grows. Pieces end
// on whole characters. decodedAs and replaced as decodeCodePageInto. 0, or the failing step's code.
int decodeFileInPieces(std::FILE *file, std::size_t offset, std::size_t end, int codePage, char16_t *out,
                       std::size_t &length, int &decodedAs, bool &replaced)
{
  const bool utf8 = codePage == vlm::kCodePageAnsi || codePage == vlm::kCodePageUtf8;
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  const std::size_t most = std::min(kPiece, end - offset);
  // One byte more than a piece: the byte after it shows whether the piece ends inside a character.
  std::unique_ptr<char, BlockFree> piece(static_cast<char *>(vlm::allocateBlock(most + 1)));
  if (!piece) return kNoMemory;
  length = 0;
  decodedAs = codePage;
  for (std::size_t at = offset; at < end;) {
    std::size_t n = std::min(kPiece, end - at);
    const std::size_t ahead = at + n < end ? 1 : 0;
    if (const int failure = readAt(file, at, piece.get(), n + ahead)) return failure;
    if (ahead && utf8) // back up to the start of a sequence (at most 3 trail bytes)
      for (int k = 0; k < 3 && n > 1 && (static_cast<unsigned char>(piece.get()[n]) & 0xC0) == 0x80; ++k)
        --n;
    std::size_t written = 0;
    int as = codePage;
    if (!vlm::decodeCodePageInto(piece.get(), n, codePage, out + length, written, &as, &replaced))
      return kDecodeFailed;
    if (as != codePage) {
      // Code page 0 met bytes that are not UTF-8: the whole text is windows-1252.
      piece.reset();
      return decodeFileInPieces(file, offset, end, as, out, length, decodedAs, replaced);
    }
    length += written;
    at += n;
  }
  return 0;
}

// Decodes bytes [offset, end) of the file, held at raw, into out in a code page without state
// across bytes, piece by piece. raw may lie in out's own block behind the text (see loadWholeFile):
// none of these code pages gives more units than it reads bytes, so the text written never
// reaches bytes still to be read. Pieces end on whole characters. When code page 0 meets bytes
// that are not UTF-8, the whole text is windows-1252: decoded again from raw while the text
// written so far has not reached it, else read once more from the file. decodedAs and replaced
// as decodeCodePageInto. 0, or the failing step's code.
int decodeInPieces(std::FILE *file, const char *raw, std::size_t offset, std::size_t end, int codePage,
                   char16_t *out, std::size_t &length, int &decodedAs, bool &replaced)
{
  const bool utf8 = codePage == vlm::kCodePageAnsi || codePage == vlm::kCodePageUtf8;
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  length = 0;
  decodedAs = codePage;
  for (std::size_t at = offset; at < end;) {
    std::size_t n = std::min(kPiece, end - at);
    if (at + n < end && utf8) // back up to the start of a sequence (at most 3 trail bytes)
      for (int k = 0; k < 3 && n > 1 && (static_cast<unsigned char>(raw[at + n]) & 0xC0) == 0x80; ++k)
        --n;
    std::size_t written = 0;
    int as = codePage;
    if (!vlm::decodeCodePageInto(raw + at, n, codePage, out + length, written, &as, &replaced))
      return kDecodeFailed;
    if (as != codePage) {
      // This piece may have written as far as length + n units.
      const bool rawIntact = reinterpret_cast<const char *>(out + length + n) <= raw + offset;
      if (rawIntact) return decodeInPieces(file, raw, offset, end, as, out, length, decodedAs, replaced);
      return decodeFileInPieces(file, offset, end, as, out, length, decodedAs, replaced);
    }
    length += written;
    at += n;
  }
  return 0;
}

// A load that decodes each piece as it is read, while the piece is still in the cache. It applies
// when the first piece settles the code page, or leaves only the search for a meta element's
// charset open; bytes met later that would change the choice (a zero byte where the UTF-16 test
// applies, a late charset) abandon it, and the whole file is then read and decided at once.
struct PieceLoad {
  enum Outcome { loaded, abandoned, failed } outcome = abandoned;
  int failure = 0;        // failed: the failing step's code
  std::size_t intact = 0; // abandoned: bytes [0, intact) were read and are unchanged
  int candidate = 0;
  int decodedAs = 0;
  std::size_t length = 0;
  bool replaced = false;
};

constexpr std::size_t kPiece = std::size_t(1) << 20;

// How many of the n UTF-8 bytes at b end on a whole character: a sequence cut by the end is left
// for the next piece.
std::size_t wholeCharacters(const char *b, std::size_t n)
{
  std::size_t lead = n;
  while (lead > 0 && n - lead < 3 && (static_cast<unsigned char>(b[lead - 1]) & 0xC0) == 0x80) --lead;
  if (lead == 0) return n;
  const unsigned c = static_cast<unsigned char>(b[lead - 1]);
  const std::size_t want = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
  return n - (lead - 1) < want ? lead - 1 : n;
}

PieceLoad loadInPieces(std::FILE *file, char *bytes, std::size_t size, std::size_t headSize, int givenCodePage,
                       unsigned flags, unsigned fileTypeHint, char16_t *out)
{
  PieceLoad load;
  const auto failed = [&](int failure) {
    load.outcome = PieceLoad::failed;
    load.failure = failure;
    return load;
  };
  // A piece never leaves a last one of a few bytes: the searches look a few bytes back.
  const auto pieceEnd = [&](std::size_t at) { return size - at < kPiece + 64 ? size : at + kPiece; };
  std::size_t readEnd = pieceEnd(0);
  if (const int failure = readAt(file, headSize, bytes + headSize, readEnd - headSize)) return failed(failure);
  load.intact = readEnd;
  const bool complete = readEnd == size;
  // The next piece's first two bytes stand in as the zero bytes that end a buffer for the sniffer.
  const char keep[2] = {bytes[readEnd], bytes[readEnd + 1]};
  bytes[readEnd] = bytes[readEnd + 1] = 0;

  int candidate = givenCodePage >= 0 ? givenCodePage : 0;
  bool final = givenCodePage == vlm::kCodePageUtf8;
  std::optional<sniffer::MetaCharsetSearch> search;
  if (givenCodePage < 0 && (flags & LOAD_SNIFF)) {
    const char *start = nullptr;
    const sniffer::Test test = sniffer::testFor(bytes, fileTypeHint, start);
    if (start >= bytes + readEnd) return load; // blanks fill the first piece
    if (test == sniffer::Test::metaCharset) {
      search.emplace(start);
    } else {
      // The other tests read the first line: it must end in this piece.
      const std::size_t from = static_cast<std::size_t>(start - bytes);
      const bool lineEnds = from < readEnd && (std::memchr(start, '\n', readEnd - from) ||
                                               std::memchr(start, '\r', readEnd - from));
      if (!lineEnds && !complete) return load;
      int sniffed = -1;
      if (FileStoreW::detectCodePage(bytes, readEnd, sniffed, fileTypeHint)) {
        candidate = sniffed;
        final = true;
      }
    }
  }
  bytes[readEnd] = keep[0];
  bytes[readEnd + 1] = keep[1];
  if (search && search->feed(bytes + readEnd, complete)) {
    if (search->found()) {
      candidate = search->codePage();
      final = true;
    }
    search.reset(); // settled
  }
  const bool utf16Test = !final && givenCodePage < 0 && !(flags & LOAD_NO_UTF16_TEST) && size % 2 == 0;
  if (utf16Test && std::memchr(bytes, 0, readEnd)) return load;
  if (!final && candidate == vlm::kCodePageAnsi && beginsWith(bytes, readEnd, "\xEF\xBB\xBF"))
    candidate = vlm::kCodePageUtf8;
  const bool singleByte = candidate != vlm::kCodePageAnsi && candidate != vlm::kCodePageUtf8;
  if (singleByte && !vlm::singleByteTable(candidate)) return load; // UTF-16 and converters: at once
  const std::size_t skip = candidate == vlm::kCodePageUtf8 && beginsWith(bytes, readEnd, "\xEF\xBB\xBF") ? 3 : 0;

  // Each piece is looked at (zero bytes, the charset search) before it is decoded.
  int codePage = candidate;
  std::size_t at = skip;
  for (;;) {
    std::size_t n = readEnd - at;
    if (readEnd < size && !singleByte) n = wholeCharacters(bytes + at, n);
    std::size_t written = 0;
    int as = codePage;
    if (!vlm::decodeCodePageInto(bytes + at, n, codePage, out + load.length, written, &as, &load.replaced))
      return failed(kDecodeFailed);
    if (as != codePage) {
      // Code page 0 met bytes that are not UTF-8: everything so far again as windows-1252, where
      // the text has not yet reached the bytes.
      if (reinterpret_cast<const char *>(out + load.length + n) > bytes + skip) {
        load.intact = 0;
        return load;
      }
      codePage = as;
      load.replaced = false;
      if (!vlm::decodeCodePageInto(bytes + skip, at + n - skip, codePage, out, load.length, nullptr, &load.replaced))
        return failed(kDecodeFailed);
      written = 0;
    }
    load.length += written;
    at += n;
    if (at >= size) break;
    // The next piece.
    const std::size_t next = pieceEnd(readEnd);
    if (const int failure = readAt(file, readEnd, bytes + readEnd, next - readEnd)) return failed(failure);
    const std::size_t from = readEnd;
    readEnd = next;
    load.intact = 0; // the text has begun to grow over the bytes
    if (utf16Test && std::memchr(bytes + from, 0, readEnd - from)) return load;
    if (search && search->feed(bytes + readEnd, readEnd == size)) {
      if (search->found()) return load; // a charset named this late: decided again on the whole file
      search.reset();
    }
  }
  load.outcome = PieceLoad::loaded;
  load.candidate = candidate;
  load.decodedAs = codePage;
  return load;
}

std::u16string decimal(long long v)
{
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Records why a load failed (candidate: the code page that could not be decoded); kLoadFailed.
int loadFailure(FileStoreW &store, int failure, int candidate)
{
  switch (failure) {
  case kNoMemory: store.addError(failure, u"new char[] failed in loadWholeFile()"); break;
  case kFileShortened:
    store.addError(kReadFailed, u"fread() failed in loadWholeFile(): the file became shorter while it was read");
    break;
  case kDecodeFailed: {
    std::u16string message = u"setStringFromCodePage() failed in loadWholeFile(), unsupported codepage ";
    message += decimal(candidate) + u"?";
    store.addError(failure, message.c_str());
    break;
  }
  default: store.addError(kReadFailed, u"fread() failed in loadWholeFile()"); break;
  }
  return FileStoreW::kLoadFailed;
}

// The decoded text becomes the store's (fitted to its length), with what the load found.
int adoptDecoded(FileStoreW &store, std::unique_ptr<char16_t, BlockFree> units, std::size_t length,
                 std::size_t size, int candidate, int decodedAs, bool replaced, unsigned flags)
{
  store.counters[0] = static_cast<int>(candidate == vlm::kCodePageAnsi ? size : length);
  if (flags & LOAD_CRCRLF_IS_CR) length = collapseCrCrLf(units.get(), length);
  if (length >= 0x7FFFFFFF) return loadFailure(store, kNoMemory, candidate);
  if (void *fitted = vlm::reallocateBlock(units.get(), (length + 1) * sizeof(char16_t))) {
    units.release();
    units.reset(static_cast<char16_t *>(fitted));
  }
  store.text.invalidateLocations();
  store.text.adoptBuffer(units.release(), static_cast<unsigned>(length));
  // Code page 0 with bytes that are not UTF-8 was read as windows-1252 and stays 1252, so the
  // file is written back byte for byte.
  store.codePage = static_cast<unsigned>(decodedAs);
  store.lossy = replaced;
  return FileStoreW::kLoadOk;
}

// The leading white space of a line is skipped by the content tests.
const char16_t *afterBlanks(const char16_t *p)
{
  while (*p && isSpaceChar(*p)) ++p;
  return p;
}

bool startsWithNoCase(const char16_t *text, const char16_t *prefix)
{
  for (; *prefix; ++text, ++prefix)
    if (!*text || vlm::toLowerUnit(*text) != vlm::toLowerUnit(*prefix)) return false;
  return true;
}

} // namespace

FileStoreW::FileStoreW() : counters(3, 0)
{
  counters[0] = -1;
  counters[1] = -1;
}

FileStoreW::~FileStoreW() { delete errors; }

void FileStoreW::addError(int code, const char16_t *message)
{
  if (!errors) errors = new ErrorStoreW(0);
  errors->addError(code, message);
}

void FileStoreW::reset()
{
  fileName.setString(nullptr);
  text.reset(1);
  lines.deleteAll();
  delete errors;
  errors = nullptr;
  fileTypeHint = 0;
  counters[0] = -1;
  counters[1] = -1;
  counters[2] = 0;
  cursorLine = 1;
  cursorColumn = -1;
  cursorId = -1;
  currentLineText = nullptr;
  codePage = 0;
  writeBom = 1;
  lossy = false;
}

int FileStoreW::loadFileEx(const char16_t *path, const char *openMode, int codePage, unsigned flags)
{
  const int attempts = (flags & LOAD_RETRY_OPEN) ? 5 : 1;
  int error = 0;
  std::FILE *file = nullptr;
  for (int attempt = 0; attempt < attempts && !file; ++attempt) {
    if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    file = path ? vlm::openFile(path, openMode ? openMode : "rb", &error) : nullptr;
    if (!path) error = EINVAL;
  }
  if (!file) {
    std::u16string message = u"loadFileEx() can't open \"";
    message += path ? path : u"";
    message += u"\" in " + decimal(attempts) + u" try(ies); _wfopen_s() error " + decimal(error);
    addError(2006040600, message.c_str());
    return kLoadFailed;
  }
  const int result = loadFromStream(file, true, codePage, flags);
  fileName.setString(path);
  return result;
}

int FileStoreW::loadFromStream(std::FILE *file, bool closeIt, int codePage, unsigned flags)
{
  const unsigned hint = fileTypeHint;
  reset();
  fileTypeHint = hint;
  if (!file) {
    addError(9805261, u"loadFileEx() passed a NULL FILE *");
    return kLoadFailed;
  }
  const int result = loadWholeFile(file, codePage, flags & 7);
  if (closeIt) std::fclose(file);
  if (result != kLoadOk) {
    // The store is emptied, but the reason of the failed read stays in errors.
    ErrorStoreW *reason = errors;
    errors = nullptr;
    reset();
    fileTypeHint = hint;
    errors = reason;
    return result;
  }
  splitTextIntoLines();
  return kLoadOk;
}

int FileStoreW::loadWholeFile(std::FILE *file, int givenCodePage, unsigned flags)
{
  if (std::fseek(file, 0, SEEK_END) != 0) {
    addError(2006040601, u"fseek() failed in loadWholeFile()");
    return kLoadFailed;
  }
  const long end = std::ftell(file);
  if (end < 0) {
    addError(2006040602, u"ftell() failed in loadWholeFile()");
    return kLoadFailed;
  }
  const auto size = static_cast<std::size_t>(end);
  if (size == 0) {
    text.setString(nullptr);
    counters[0] = 0;
    return kLoadOk;
  }
  // The file is read once, into the back of the block that then receives the decoded text of
  // every code page decoded in pieces (a unit per byte at most): the text grows from the front
  // over bytes already decoded, so bytes and text never need room side by side and nothing is
  // read twice. Two zero bytes behind the data end it for the sniffer.
  std::unique_ptr<char16_t, BlockFree> units(
    size < (std::size_t(1) << 40) ? static_cast<char16_t *>(vlm::allocateBlock((size + 3) * sizeof(char16_t)))
                                  : nullptr);
  if (!units) return loadFailure(*this, kNoMemory, givenCodePage);
  // UTF-16 text takes no more room than its bytes: its bytes go to the front of the block (the
  // text then grows over them), where a block that is never filled is never touched either. The
  // first bytes tell which it may be.
  char head[4096];
  const std::size_t headSize = std::min(size, sizeof head);
  if (const int failure = readAt(file, 0, head, headSize)) return loadFailure(*this, failure, givenCodePage);
  const bool front = givenCodePage == vlm::kCodePageUtf16LE || givenCodePage == vlm::kCodePageUtf16BE ||
                     (givenCodePage < 0 && (beginsWith(head, headSize, "\xFF\xFE") ||
                                            beginsWith(head, headSize, "\xFE\xFF") || std::memchr(head, 0, headSize)));
  char *bytes = reinterpret_cast<char *>(units.get()) + (front ? 0 : size + 4);
  std::memcpy(bytes, head, headSize);
  bytes[size] = bytes[size + 1] = 0;
  std::size_t readSoFar = headSize;
  if (!front && size > kPiece) {
    const PieceLoad load = loadInPieces(file, bytes, size, headSize, givenCodePage, flags, fileTypeHint, units.get());
    if (load.outcome == PieceLoad::failed) return loadFailure(*this, load.failure, givenCodePage);
    if (load.outcome == PieceLoad::loaded) {
      if (load.candidate == vlm::kCodePageUtf8) writeBom = beginsWith(head, headSize, "\xEF\xBB\xBF");
      return adoptDecoded(*this, std::move(units), load.length, size, load.candidate, load.decodedAs, load.replaced, flags);
    }
    readSoFar = load.intact;
    if (readSoFar == 0) { // the text grew over the first bytes
      std::memcpy(bytes, head, headSize);
      readSoFar = headSize;
    }
  }
  if (readSoFar < size)
    if (const int failure = readAt(file, readSoFar, bytes + readSoFar, size - readSoFar))
      return loadFailure(*this, failure, givenCodePage);

  // Choosing the code page.
  int candidate = givenCodePage >= 0 ? givenCodePage : 0;
  bool final = false;
  if (givenCodePage == vlm::kCodePageUtf8) {
    final = true;
  } else if (givenCodePage < 0 && (flags & LOAD_SNIFF)) {
    int sniffed = -1;
    if (detectCodePage(bytes, size, sniffed, fileTypeHint)) {
      candidate = sniffed;
      final = true;
    }
  }
  // The UTF-16 statistics test decides only when nobody chose a code page, in either byte order.
  // A byte-order mark decides at once: the whole-file test could not overrule it.
  const bool utf16Test = !final && givenCodePage < 0 && !(flags & LOAD_NO_UTF16_TEST) && size % 2 == 0;
  if (utf16Test && beginsWith(bytes, size, "\xFF\xFE")) {
    candidate = vlm::kCodePageUtf16LE;
  } else if (utf16Test && beginsWith(bytes, size, "\xFE\xFF")) {
    candidate = vlm::kCodePageUtf16BE;
  } else if (utf16Test && !beginsWith(bytes, size, "\xEF\xBB\xBF") && std::memchr(bytes, 0, size)) {
    // Without a zero byte only the marks can pass, and they were looked at above.
    const unsigned found = vlm::isTextUnicode(bytes, size,
                                              vlm::kUnicodeTestsLittleEndian | vlm::kUnicodeTestsBigEndian);
    if (const int unicode = vlm::unicodeCodePageOfTests(found)) candidate = unicode;
  }
  if (!final && candidate == vlm::kCodePageUtf16LE && beginsWith(bytes, size, "\xFE\xFF"))
    candidate = vlm::kCodePageUtf16BE;
  if (!final && candidate == vlm::kCodePageAnsi && beginsWith(bytes, size, "\xEF\xBB\xBF"))
    candidate = vlm::kCodePageUtf8;

  // A Unicode file is written back with a mark exactly when it had one.
  if (candidate == vlm::kCodePageUtf8) writeBom = beginsWith(bytes, size, "\xEF\xBB\xBF");
  if (candidate == vlm::kCodePageUtf16LE) writeBom = beginsWith(bytes, size, "\xFF\xFE");
  if (candidate == vlm::kCodePageUtf16BE) writeBom = beginsWith(bytes, size, "\xFE\xFF");

  // Decoding: every byte, NUL bytes included.
  std::size_t skip = 0;
  if (candidate == vlm::kCodePageUtf8 || candidate == vlm::kCodePageUtf16LE ||
      candidate == vlm::kCodePageUtf16BE)
    skip = writeBom ? (candidate == vlm::kCodePageUtf8 ? 3 : 2) : 0;
  std::size_t length = 0;
  int decodedAs = candidate;
  bool replaced = false;
  const bool pieces = candidate == vlm::kCodePageAnsi || candidate == vlm::kCodePageUtf8 ||
                      candidate == vlm::kCodePageUtf16LE || candidate == vlm::kCodePageUtf16BE ||
                      vlm::singleByteTable(candidate);
  int failure = 0;
  if (pieces) {
    // In place, unless bytes at the front were not UTF-16 after all: the text would overtake them,
    // so they are read again.
    const bool utf16 = candidate == vlm::kCodePageUtf16LE || candidate == vlm::kCodePageUtf16BE;
    failure = !front || utf16
                ? decodeInPieces(file, bytes, skip, size, candidate, units.get(), length, decodedAs, replaced)
                : decodeFileInPieces(file, skip, size, candidate, units.get(), length, decodedAs, replaced);
  } else {
    const std::size_t room = vlm::decodedCapacity(size - skip, candidate) + 1;
    std::unique_ptr<char16_t, BlockFree> decoded(
      room < (std::size_t(1) << 40) ? static_cast<char16_t *>(vlm::allocateBlock(room * sizeof(char16_t)))
                                    : nullptr);
    if (!decoded) {
      failure = kNoMemory;
    } else if (!vlm::decodeCodePageInto(bytes + skip, size - skip, candidate, decoded.get(), length, &decodedAs,
                                        &replaced)) {
      failure = kDecodeFailed;
    } else {
      units = std::move(decoded);
    }
  }
  if (failure) return loadFailure(*this, failure, candidate);
  return adoptDecoded(*this, std::move(units), length, size, candidate, decodedAs, replaced, flags);
}

void FileStoreW::appendLine(const char16_t *units, std::size_t n)
{
  auto *line = new StrStoreW(0, static_cast<unsigned>(n + 1));
  try {
    line->setStringAndStringLength(units, static_cast<int>(n));
    lines.addPointer(line);
  } catch (...) {
    delete line;
    throw;
  }
}

void FileStoreW::splitTextIntoLines()
{
  lines.deleteAll();
  counters[2] = 0;
  // The lines become views into the decoded text itself (CR, LF and CR LF end a line; a line end
  // at the very end opens no further line), without a copy per line.
  const std::size_t length = text.getLength();
  text.invalidateLocations();
  lines.adoptText(text.releaseBuffer(), length);
  text.readPosition = 0;
}

void FileStoreW::addText(StrStoreExW *piece, unsigned flags)
{
  std::unique_ptr<StrStoreExW> owned(piece);
  if (flags & 0x08) {
    if (owned) owned->decodeCharacterReferences(0);
    flags &= ~0x02u;
  }
  if (flags & 0x20) counters[2] = 0;
  const char16_t *t = owned ? owned->getBuffer() : u"";
  const std::size_t length = owned ? owned->getLength() : 0;
  if ((flags & 0x04) && (length == 0 || t[length - 1] != u'\n')) flags |= 0x01;

  // Pieces cut at each LF; a CR before the LF or at the very end is dropped.
  std::vector<std::u16string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t lf = start;
    while (lf < length && t[lf] != u'\n') ++lf;
    std::size_t end = lf;
    if (end > start && t[end - 1] == u'\r') --end; // before the LF, or at the very end
    pieces.emplace_back(t + start, end - start);
    if (lf >= length) break;
    start = lf + 1;
    if (start == length) break; // a text ending with LF has no empty last piece
  }
  if (flags & 0x02)
    for (auto &s : pieces) {
      if (s.find(u'&') == std::u16string::npos) continue;
      StrStoreW w;
      StrStoreW *target = &w;
      StrStoreW::unescapeBasicEntities(&target, s.c_str(), 1 | 2 | 4); // one pass
      s = w.toU16String();
    }

  std::size_t first = 0;
  if (counters[2] == 1) {
    first = 1;
    if (StrStoreW *last = lineAt(lineCount() - 1)) {
      if ((flags & 0x10) && !last->isEmpty() && last->getBuffer()[last->getLength() - 1] != u' ')
        last->appendChar(u' ');
      last->append(pieces[0]);
    }
  }
  for (std::size_t i = first; i < pieces.size(); ++i) appendLine(pieces[i].data(), pieces[i].size());
  counters[2] = (flags & 0x01) ? 1 : 0;
}

StrStoreW *FileStoreW::lineAt(int index) const
{
  if (index < 0 || static_cast<unsigned>(index) >= lines.logicalLength()) return nullptr;
  return lines.getPointer(static_cast<unsigned>(index));
}

const char16_t *FileStoreW::lineText(int index, unsigned &length) const
{
  length = 0;
  if (index < 0) return nullptr;
  return lines.text(static_cast<unsigned>(index), length);
}

int FileStoreW::modeFromContentType(const char16_t *contentType)
{
  return contentType && startsWithNoCase(contentType, u"text/html") ? 1 : 7;
}

bool FileStoreW::looksLikeHtml() const
{
  unsigned length = 0;
  for (int i = 0; i < lineCount(); ++i)
    if (const char16_t *line = lineText(i, length)) {
      const char16_t *p = afterBlanks(line);
      if (findNoCase(p, u"<!doctype") >= 0 || findNoCase(p, u"<html") >= 0) return true;
    }
  return false;
}

bool FileStoreW::looksLikeJavaScript() const
{
  unsigned length = 0;
  for (int i = 0; i < lineCount(); ++i)
    if (const char16_t *line = lineText(i, length)) {
      const char16_t *p = afterBlanks(line);
      if (startsWithNoCase(p, u"function")) return true;
      if (findChar(p, u'<') || findChar(p, u'{')) return false;
    }
  return false;
}

bool FileStoreW::looksLikeCss() const
{
  static const char16_t *const kAtRules[] = {u"charset",   u"font-face", u"import",
                                             u"media",     u"namespace", u"page",
                                             u"phonetic-alphabet"};
  unsigned length = 0;
  for (int i = 0; i < lineCount(); ++i) {
    const char16_t *line = lineText(i, length);
    if (!line) continue;
    const char16_t *p = afterBlanks(line);
    if (startsWithNoCase(p, u"function")) return false;
    for (; *p; ++p) {
      if (*p == u'<') return false;
      if (*p == u'{' || (p[0] == u'/' && p[1] == u'*')) return true;
      if (*p == u'@')
        for (const char16_t *rule : kAtRules)
          if (startsWithNoCase(p + 1, rule)) return true;
    }
  }
  return false;
}

bool getFileSize(const char16_t *path, unsigned &size)
{
  size = 0;
  vlm::FileTime time;
  std::uint64_t bytes = 0;
  if (!path || !vlm::fileWriteTime(path, time, &bytes)) return false;
  size = static_cast<unsigned>(bytes & 0xFFFFFFFFu);
  return true;
}
