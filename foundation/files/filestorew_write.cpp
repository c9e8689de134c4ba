// FileStoreW: writing the lines in a chosen encoding, through a temporary file and a rename.
#include "foundation/files/filestorew.h"

#include "platform/base/codepage.h"
#include "platform/base/fileio.h"

#include <string>

namespace {

// Digits and a leading '-' from std::to_string are ASCII, so each char widens to one UTF-16 unit:
// -3 gives u"-3".
std::u16string decimal(long long v)
{
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

constexpr std::size_t kFlushAt = 1 << 20; // bytes gathered before each fwrite

} // namespace

// Returns 0, -1 when opening the file or creating the temporary file fails, -2 when closing or
// committing fails, or writeFileStream's nonzero code unchanged.
int FileStoreW::writeFile(const StrStoreW &path, const char16_t *lineEnd, unsigned flags)
{
  const std::u16string name = path.toU16String();
  if (flags & WRITE_APPEND) { // appending keeps what the file holds: no temporary file needed
    int error = 0;
    std::FILE *file = vlm::openFile(name, "ab", &error);
    if (!file) {
      addError(2006040610, (u"writeFile() can't open \"" + name + u"\": " + vlm::errorText(error)).c_str());
      return -1;
    }
    int result = writeFileStream(file, lineEnd, flags);
    // The file is closed even after a failed write. A close error replaces only a success, so the
    // first failure's code is the one returned.
    if (std::fclose(file) != 0 && result == 0) {
      addError(2006040613, (u"writeFile() can't close \"" + name + u"\": " + vlm::errorText(errno)).c_str());
      result = -2;
    }
    return result;
  }
  vlm::AtomicFileWriter writer(name);
  std::FILE *file = writer.open();
  if (!file) {
    addError(2006040610, (u"writeFile() can't create a temporary file for \"" + name + u"\": " +
                          vlm::errorText(writer.error())).c_str());
    return -1;
  }
  const int result = writeFileStream(file, lineEnd, flags);
  if (result != 0) {
    writer.discard(); // the old file stays as it was
    return result;
  }
  if (!writer.commit()) {
    const std::string step = writer.failedStep();
    addError(2006040613, (u"writeFile() failed to " + std::u16string(step.begin(), step.end()) +
                          u" \"" + name + u"\": " + vlm::errorText(writer.error())).c_str());
    return -2;
  }
  return 0;
}

// Picks the code page from the store's codePage and the flags. Explicit formats win in the order
// UTF-16LE, ANSI, UTF-8, UTF-16BE. After that, an ANSI result without WRITE_ANSI is mapped by the
// AS flags. Example: an ANSI store written with WRITE_ANSI_AS_UTF16 gives UTF-16LE, and
// WRITE_UTF16BE together with WRITE_ANSI gives ANSI.
int FileStoreW::writeFileStream(std::FILE *file, const char16_t *lineEnd, unsigned flags)
{
  int cp = static_cast<int>(codePage);
  if (cp == vlm::kCodePageAnsi && (flags & WRITE_ANSI_AS_UTF8) && !(flags & WRITE_ANSI))
    cp = vlm::kCodePageUtf8;
  if (flags & WRITE_UTF16LE) cp = vlm::kCodePageUtf16LE;
  else if (flags & WRITE_ANSI) cp = vlm::kCodePageAnsi;
  else if (flags & WRITE_UTF8) cp = vlm::kCodePageUtf8;
  else if (flags & WRITE_UTF16BE) cp = vlm::kCodePageUtf16BE;
  if (cp == vlm::kCodePageAnsi && !(flags & WRITE_ANSI)) {
    if (flags & WRITE_ANSI_AS_UTF8) cp = vlm::kCodePageUtf8;
    else if (flags & WRITE_ANSI_AS_UTF16) cp = vlm::kCodePageUtf16LE;
  }
  const int bom = (flags & WRITE_NO_BOM) ? 0 : writeBom;
  return writeFileEx(file, cp, bom, lineEnd, flags);
}

// A negative cp or a bom of -1 means the store's own setting, and a null lineEnd means CR LF.
// Returns -3 for an invalid code page, -2 when any write or flush fails, else 0.
int FileStoreW::writeFileEx(std::FILE *file, int cp, int bom, const char16_t *lineEnd, unsigned flags)
{
  if (cp < 0) cp = static_cast<int>(codePage);
  if (bom == -1) bom = writeBom;
  if (!lineEnd) lineEnd = u"\r\n";
  if (!vlm::isValidCodePage(cp)) {
    addError(2006040611, (u"writeFileEx(): the text cannot be written in code page " + decimal(cp)).c_str());
    return -3;
  }
  std::string out;
  // No BOM is written when appending, as the text continues an existing file. Code pages other
  // than the three below get none even with bom set.
  if (bom && !(flags & WRITE_APPEND)) {
    if (cp == vlm::kCodePageUtf16LE) out = "\xFF\xFE";
    else if (cp == vlm::kCodePageUtf16BE) out = "\xFE\xFF";
    else if (cp == vlm::kCodePageUtf8) out = "\xEF\xBB\xBF";
  }
  std::string bytes;
  // Writes the gathered bytes and empties out either way; returns false on a short write.
  auto flush = [&]() {
    if (out.empty()) return true;
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    out.clear();
    return ok;
  };
  std::u16string lineAndEnd;
  const std::u16string_view end(lineEnd);
  bool written = true;
  for (int i = 0; i < lineCount() && written; ++i) {
    unsigned length = 0;
    const char16_t *line = lineText(i, length);
    // A null line writes the bytes gathered so far and then throws Exception.
    if (!line) {
      flush();
      throw Exception(u"FileStoreW::writeFileEx(): line is NULL");
    }
    // Each line is converted with its line end, by its length (a NUL unit is written too).
    lineAndEnd.assign(line, length);
    lineAndEnd += end;
    vlm::encodeCodePage(lineAndEnd, cp, bytes);
    out += bytes;
    if (out.size() >= kFlushAt) written = flush();
  }
  if (written) written = flush();
  // fflush moves stdio's own buffer to the file so its errors show here; ferror also catches a
  // failure of an earlier fwrite.
  if (!written || std::fflush(file) != 0 || std::ferror(file)) {
    addError(2006040612, (u"writeFileEx(): writing failed: " + vlm::errorText(errno)).c_str());
    return -2;
  }
  // The lines are freed only after a successful write, so after a failure they are still there.
  if (flags & WRITE_DELETE_LINES) lines.deleteAll();
  return 0;
}
