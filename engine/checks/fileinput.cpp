// Reads a job's input file in file mode: decoding by byte-order mark, code page or UTF-8, and
// recognising files that are not text at all.
#include "engine/checks/fileinput.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

#include "engine/core/jobtext.h"
#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// Files larger than the job-text limit are rejected before and while reading, and the result then
// keeps its default status of Unreadable.
constexpr size_t kMaxInputBytes = kMaxJobTextBytes;

// windows-1252's 0x80-0x9F; undefined bytes map to the C1 control of the same value.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Each byte becomes the UTF-16 unit of the same value. With cp1252, bytes 0x80 to 0x9F are looked
// up in kCp1252High at index b - 0x80, so 0x80 gives index 0.
std::u16string decodeSingleByte(std::string_view bytes, bool cp1252) {
  std::u16string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) {
    out.push_back(cp1252 && b >= 0x80 && b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b));
  }
  return out;
}

std::u16string decodeUtf16(std::string_view bytes, bool bigEndian) {
  std::u16string out;
  out.reserve(bytes.size() / 2 + 1);
  // Bytes are taken in pairs. A lone trailing byte becomes U+FFFD, so three bytes "A", 0, "B" in
  // little-endian give 'A' followed by U+FFFD.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    out.push_back(static_cast<char16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
  }
  if (bytes.size() % 2) out.push_back(0xFFFD);
  return out;
}

bool looksBinary(std::string_view bytes) {
  // Only the first 64 KiB are searched for a NUL byte, so a NUL further on does not make the file
  // binary.
  const size_t n = std::min<size_t>(bytes.size(), 65536);
  return std::find(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n), '\0') !=
         bytes.begin() + static_cast<std::ptrdiff_t>(n);
}

int32_t lineOfFirstInvalidByte(std::string_view bytes) {
  const size_t bad = std::min(firstInvalidUtf8(bytes), bytes.size());
  return static_cast<int32_t>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bad), '\n')) + 1;
}

}  // namespace

// CR LF counts as one break. A trailing break leaves an empty last line ("a\n" gives "a" and ""),
// and an empty text gives one empty line.
std::vector<std::u16string> splitLines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' || text[i] == u'\n') {
      lines.emplace_back(text, start, i - start);
      if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      start = i + 1;
    }
  }
  lines.emplace_back(text, start, text.size() - start);
  return lines;
}

FileInput readInputFile(const std::string& path, int32_t codePage) {
  FileInput result;
  // Opening never waits (a FIFO without writer would block a plain open), and only a regular
  // file (or a link to one) is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  // A failed open leaves the status at its default of Unreadable.
  if (fd < 0) return result;
  // Owns the descriptor, so every return below closes it.
  const std::unique_ptr<int, void (*)(int*)> closer(new int(fd), [](int* f) {
    ::close(*f);
    delete f;
  });
  struct stat st {};
  if (fstat(fd, &st) != 0) return result;
  // The stat is taken on the descriptor already opened, so the check applies to the file that will
  // be read and not to whatever the path names later.
  if (!S_ISREG(st.st_mode)) {
    result.status = FileInput::Status::NotRegular;
    return result;
  }
  if (static_cast<unsigned long long>(st.st_size) > kMaxInputBytes) return result;
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return result;
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    // The size is checked again while reading, because the file can grow after fstat.
    if (bytes.size() > kMaxInputBytes) return result;
  }

  std::u16string text;
  const std::string_view b(bytes);
  // A byte-order mark is tested first and is stripped before decoding; the code page only decides
  // when no mark is present.
  if (b.starts_with("\xEF\xBB\xBF")) {
    text = fromUtf8(b.substr(3));
    if (!isValidUtf8(b.substr(3))) result.firstInvalidLine = lineOfFirstInvalidByte(b.substr(3));
  } else if (b.starts_with("\xFF\xFE") || (codePage == 1200 && !b.starts_with("\xFE\xFF"))) {
    text = decodeUtf16(b.starts_with("\xFF\xFE") ? b.substr(2) : b, false);
  } else if (b.starts_with("\xFE\xFF") || codePage == 1201) {
    text = decodeUtf16(b.starts_with("\xFE\xFF") ? b.substr(2) : b, true);
  } else if (looksBinary(b)) {
    result.status = FileInput::Status::Binary;
    return result;
  } else if (codePage == 1252 || codePage == 28591) {
    text = decodeSingleByte(b, codePage == 1252);
    result.decodedAsLegacy = true;
  } else if (isValidUtf8(b)) {
    text = fromUtf8(b);
  } else if (codePage == 65001) {
    text = fromUtf8(b);
    result.firstInvalidLine = lineOfFirstInvalidByte(b);
  } else {
    text = decodeSingleByte(b, true);
    result.decodedAsLegacy = true;
  }
  result.lines = splitLines(text);
  // Ok is set only here, after the text has been decoded and split.
  result.status = FileInput::Status::Ok;
  return result;
}

}  // namespace vlmengine
