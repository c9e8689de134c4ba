// The text-file load on its own, for timing beside iconv in fresh processes (run_textfile_load.sh):
//   textfile_load FILE          loads FILE as the editor's text-file loader does (code page sniffed)
//                               and ends; nothing is written
//   textfile_load --check FILE  loads FILE, writes it back beside itself and tells whether the bytes
//                               came back the same, with the line count and code page
//   textfile_load --make DIR    writes the three 50 MB inputs: utf-8.html, windows-1252.html and
//                               utf-16le.html (with its byte-order mark)
#include "foundation/files/filestorew.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::u16string widePath(const std::string &path) { return fs::path(path).u16string(); }

// Lines of markup with text in several scripts, repeated to the size.
std::string repeated(const std::string (&lines)[5], std::size_t bytes)
{
  std::string out;
  out.reserve(bytes + 200);
  for (std::size_t i = 0; out.size() < bytes; ++i) out += lines[i % 5];
  return out;
}

std::string htmlUtf8(std::size_t bytes)
{
  const std::string lines[] = {
    "<!DOCTYPE html>\r\n",
    "<p class=\"note\">Caf\xC3\xA9 cr\xC3\xA8me \xE2\x82\xAC 12, \xE4\xB8\xAD\xE6\x96\x87 text &amp; more</p>\r\n",
    "  <a href=\"https://example.org/page?x=1&amp;y=2\">A link with a longer visible text</a>\r\n",
    "\t<td>cell</td><td>\xCE\xB1\xCE\xB2\xCE\xB3</td><td>12.5%</td>\r\n",
    "\r\n",
  };
  return repeated(lines, bytes);
}

std::string windows1252(std::size_t bytes)
{
  const std::string lines[] = {
    "<!DOCTYPE html>\r\n",
    "<p class=\"note\">Caf\xE9 cr\xE8me \x80 12, na\xEFve \x93quoted\x94 text &amp; more</p>\r\n",
    "  <a href=\"https://example.org/page?x=1&amp;y=2\">A link with a longer visible text</a>\r\n",
    "\t<td>cell</td><td>\xE0\xE9\xEE</td><td>12.5%</td>\r\n",
    "\r\n",
  };
  return repeated(lines, bytes);
}

// UTF-16LE with its byte-order mark, of about bytes bytes.
std::string utf16le(std::size_t bytes)
{
  const std::string utf8 = htmlUtf8(bytes / 2);
  StrStoreW s;
  s.setStringFromCodePage(utf8.data(), utf8.size(), 65001);
  std::string out = "\xFF\xFE";
  out.resize(2 + 2 * s.getLength());
  for (unsigned i = 0; i < s.getLength(); ++i) {
    out[2 + 2 * i] = static_cast<char>(s.getBuffer()[i] & 0xFF);
    out[3 + 2 * i] = static_cast<char>(s.getBuffer()[i] >> 8);
  }
  return out;
}

int make(const fs::path &dir)
{
  constexpr std::size_t kSize = std::size_t(50) << 20;
  std::ofstream(dir / "utf-8.html", std::ios::binary) << htmlUtf8(kSize);
  std::ofstream(dir / "windows-1252.html", std::ios::binary) << windows1252(kSize);
  std::ofstream(dir / "utf-16le.html", std::ios::binary) << utf16le(kSize);
  return 0;
}

int check(const std::string &path)
{
  FileStoreW f;
  if (f.loadFileEx(widePath(path).c_str(), "rb", -1, LOAD_SNIFF) != FileStoreW::kLoadOk) {
    std::printf("%s: not loaded\n", path.c_str());
    return 1;
  }
  const std::string back = path + ".back";
  const int written = f.writeFile(StrStoreW(widePath(back).c_str()), u"\r\n", 0);
  std::ifstream a(path, std::ios::binary), b(back, std::ios::binary);
  const bool same = written == 0 && std::string(std::istreambuf_iterator<char>(a), {}) ==
                                      std::string(std::istreambuf_iterator<char>(b), {});
  fs::remove(back);
  std::printf("%s: %d lines, code page %u, %s\n", path.c_str(), f.lineCount(), f.codePage,
              same ? "written back byte for byte" : "ROUND TRIP FAILED");
  return same ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
  if (argc == 3 && std::strcmp(argv[1], "--make") == 0) return make(argv[2]);
  if (argc == 3 && std::strcmp(argv[1], "--check") == 0) return check(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: textfile_load FILE | --check FILE | --make DIR\n");
    return 2;
  }
  FileStoreW f;
  return f.loadFileEx(widePath(argv[1]).c_str(), "rb", -1, LOAD_SNIFF) == FileStoreW::kLoadOk ? 0 : 1;
}
