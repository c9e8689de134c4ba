// Path and URL functions over POSIX paths.
#include "foundation/paths/pathprocessorw.h"

#include "platform/base/charclass.h"
#include "platform/base/nativepath.h"
#include "platform/base/settings/utf8text.h"

#include <string>
#include <cerrno>
#include <unistd.h>
#include <vector>

using namespace pathflags;

namespace {

// Both modes separate segments with "/" on POSIX; removeLastPathComponent takes it by flag 2.
constexpr char16_t kSeparator = u'/';
constexpr flags_t kSlashComponent = 2;

std::u16string textOf(const char16_t* text) { return text ? std::u16string(text) : std::u16string(); }

void setOut(StrStoreW& out, const std::u16string& text)
{
  out.setStringAndStringLength(text.c_str(), static_cast<int>(text.size()));
}

std::u16string trimmed(std::u16string s)
{
  size_t a = 0, b = s.size();
  while (a < b && isSpaceChar(s[a])) ++a;
  while (b > a && isSpaceChar(s[b - 1])) --b;
  return s.substr(a, b - a);
}

// Drops the last segment (never the host of scheme://host); false when there is none.
bool removeLastSegment(std::u16string& s)
{
  StrStoreW t(s);
  // Only a result of 1 from removeLastPathComponent counts as a removal; otherwise s is left as it
  // was.
  if (t.removeLastPathComponent(kSlashComponent) != 1) return false;
  s = t.toU16String();
  return true;
}

int hexDigit(char16_t c)
{
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// %XX escapes are bytes of UTF-8; a run that is not valid UTF-8, or a "%" without two hex
// digits, stays as written.
std::u16string percentDecoded(const std::u16string& s)
{
  std::u16string out;
  for (size_t i = 0; i < s.size();) {
    if (s[i] != u'%') {
      out += s[i++];
      continue;
    }
    std::string bytes;
    size_t j = i;
    // Consecutive %XX escapes are gathered into one byte run, so a character spread over several
    // UTF-8 bytes decodes as a whole; "a%20b" gives "a b".
    while (j + 2 < s.size() && s[j] == u'%' && hexDigit(s[j + 1]) >= 0 && hexDigit(s[j + 2]) >= 0) {
      bytes += static_cast<char>(hexDigit(s[j + 1]) * 16 + hexDigit(s[j + 2]));
      j += 3;
    }
    if (bytes.empty()) {
      out += s[i++];
      continue;
    }
    bool valid = true;
    const std::u16string decoded = vlm::fromUtf8(bytes, &valid);
    if (valid) out += decoded;
    else out += s.substr(i, j - i);
    i = j;
  }
  return out;
}

// "." and ".." count only between two slashes, so "/a/.." stays as it is, while "/a/./b" gives
// "/a/b". A "/../" removes the last segment of what has been gathered so far. If nothing is left
// to remove, the result is code -2 and an empty string.
std::u16string collapsed(const std::u16string& t, int& code)
{
  code = 0;
  const std::u16string up = u"/../", here = u"/./";
  std::u16string out;
  size_t i = 0;
  while (i < t.size()) {
    if (t.compare(i, up.size(), up) == 0) {
      if (!removeLastSegment(out)) {
        code = -2;
        return {};
      }
      i += 3; // now at the separator after ".."
      continue;
    }
    if (t.compare(i, here.size(), here) == 0) {
      i += 2;
      continue;
    }
    out += t[i++];
  }
  return out;
}

} // namespace

void makeFullPath(StrStoreW& path)
{
  const std::u16string given = path.toU16String();
  if (given.empty()) return;
  std::u16string full = given;
  // A relative path is put after the working folder. getcwd is retried with a doubled buffer
  // (4096, 8192, ...) while it reports ERANGE.
  if (full.front() != kSeparator) {
    std::vector<char> cwd(4096);
    while (!::getcwd(cwd.data(), cwd.size())) {
      if (errno != ERANGE) return; // no answer: the path stays as it was
      cwd.resize(cwd.size() * 2);
    }
    full = vlm::pathFromNative(cwd.data()) + u"/" + given;
  }
  std::vector<std::u16string> parts;
  size_t start = 0;
  // Splits at every "/": empty and "." parts are dropped, and ".." drops the part before it (at
  // the root it does nothing). Example: "a/./b/../c/" with working folder /home gives
  // "/home/a/c/".
  while (start <= full.size()) {
    size_t end = full.find(kSeparator, start);
    if (end == std::u16string::npos) end = full.size();
    const std::u16string part = full.substr(start, end - start);
    if (part == u"..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != u".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  std::u16string result;
  for (const auto& p : parts) result += u"/" + p;
  // A trailing "/" of the given path is kept, and a path that reduces to nothing becomes the root
  // "/".
  if (result.empty() || (given.back() == kSeparator && result.back() != kSeparator)) result += u"/";
  if (result != given) setOut(path, result);
}

bool getFileNamePart(StrStoreW& out, const char16_t* text, bool urlMode)
{
  if (!text) {
    out.setString(u"");
    return false;
  }
  const std::u16string t(text);
  // In URL mode ":" also ends the name, so "file:a" gives "a".
  const size_t cut = urlMode ? t.find_last_of(u"/:") : t.find_last_of(kSeparator);
  if (cut == std::u16string::npos) {
    setOut(out, t);
    return false;
  }
  setOut(out, t.substr(cut + 1));
  return true;
}

void getUrlFileName(StrStoreW& out, const char16_t* url, flags_t flags)
{
  std::u16string u = textOf(url);
  // The query goes first, so a "/" inside it is not taken for a path separator.
  const size_t query = u.find(u'?');
  if (query != std::u16string::npos) u.resize(query);
  size_t end = u.size();
  if (end > 0 && u[end - 1] == u'/') --end;
  const size_t slash = end == 0 ? std::u16string::npos : u.rfind(u'/', end - 1);
  std::u16string name = slash == std::u16string::npos ? u : u.substr(slash + 1);
  if (flags & 0x2) {
    const size_t hash = name.find(u'#');
    if (hash != std::u16string::npos) name.resize(hash);
  }
  setOut(out, name);
}

void removeUrlFragment(StrStoreW& out, const char16_t* url)
{
  std::u16string u = textOf(url);
  const size_t hash = u.rfind(u'#');
  if (hash != std::u16string::npos) u.resize(hash);
  setOut(out, u);
}

void stripUrlQuery(StrStoreW& out, const char16_t* url)
{
  std::u16string u = textOf(url);
  const size_t query = u.find(u'?');
  if (query != std::u16string::npos) u.resize(query);
  setOut(out, u);
}

bool hasSchemeOrDrive(const char16_t* text)
{
  const std::u16string t = trimmed(textOf(text));
  const size_t first = t.find_first_of(u":/\\");
  return first != std::u16string::npos && t[first] == u':';
}

bool isDrivePath(const char16_t* text, flags_t flags)
{
  if (!(flags & 0x3) || !text) return false;
  return text[0] == kSeparator;
}

bool fileUrlToPath(StrStoreW& text)
{
  const std::u16string t = text.toU16String();
  if (t.size() < 6 || !vlm::equalsNoCase(std::u16string_view(t).substr(0, 6), u"file:/")) return false;
  size_t start = 5;
  while (start < t.size() && t[start] == u'/') ++start;
  setOut(text, u"/" + percentDecoded(t.substr(start)));
  return true;
}

void collapseDotSegments(StrStoreW& out, const char16_t* text, flags_t flags, int& code)
{
  if (!(flags & (kFileMode | kUrlMode))) throw Exception(u"2012121101");
  setOut(out, collapsed(textOf(text), code));
}

bool resolveNetworkPathLink(StrStoreW& out, const char16_t* base, const char16_t* link, int& code)
{
  code = 0;
  const std::u16string b = textOf(base), l = textOf(link);
  std::u16string result;
  const size_t colon = b.find(u':');
  if (isDrivePath(base, 0x1)) result = u"file:" + l;
  else if (colon != std::u16string::npos && b.compare(colon + 1, 2, u"//") == 0) result = b.substr(0, colon + 1) + l;
  else {
    out.setString(u"");
    return false;
  }
  if (l.size() <= 2 || l.find(u'/', 2) == std::u16string::npos) result += u"/"; // the host's root
  setOut(out, collapsed(result, code));
  return true;
}

int resolveRelativeLink(StrStoreW& out, const char16_t* base, const char16_t* link, flags_t flags)
{
  const std::u16string passedBase = textOf(base); // out may be base or link
  std::u16string b = passedBase;
  std::u16string l = trimmed(textOf(link));
  out.setString(u"");
  const size_t query = b.find(u'?');
  // The base's query is cut unless the link starts with "#".
  if (query != std::u16string::npos && !l.starts_with(u"#")) b.resize(query);
  b = trimmed(b);

  if (l.starts_with(u"//")) {
    StrStoreW network;
    int code = 0;
    if (resolveNetworkPathLink(network, b.c_str(), l.c_str(), code)) {
      out.setString(network);
      return code == 0 ? 0 : -3;
    }
  }

  // A link with its own scheme drops the base; the result is the link with its dots collapsed.
  const bool ignoreBase = hasSchemeOrDrive(l.c_str());
  if (ignoreBase) {
    b.clear();
  } else {
    if (flags & kKeepBase) {
      // kKeepBase returns the base as passed, untrimmed and with its query.
      setOut(out, passedBase);
      return 0;
    }
    // A link written with "/" is taken as a file path; on POSIX its separators already are "/".
    if (flags & kLinkAsFilePath) flags |= kFileMode;
  }
  if (!(flags & (kFileMode | kUrlMode))) throw Exception(u"2012121100: flag 1 or 2 is required");

  bool keepDocument = false;
  const bool baseEndedWithSeparator = !b.empty() && b.back() == kSeparator;
  // The base's last segment is dropped unless the base ends in "/", or unless a "#" link keeps the
  // document under kFragmentKeepsDocument.
  if (flags & kBaseIsDocument) {
    if ((flags & kFragmentKeepsDocument) && l.starts_with(u"#")) keepDocument = true;
    else if (!baseEndedWithSeparator) removeLastSegment(b);
  }

  // The trailing "/" is removed now and put back once when the link is joined.
  if (!b.empty() && b.back() == kSeparator) b.pop_back();
  int code = 0;
  b = collapsed(trimmed(b), code);
  if (code != 0) return -3;

  if (!l.empty() && l.front() == kSeparator) {
    // A link from the root strips the base down to what removeLastSegment won't remove; its
    // leading "/" is put back by the join.
    while (removeLastSegment(b)) {
    }
    l.erase(0, 1);
  }

  // Each leading "../" drops one base segment, returning -1 when none is left; each leading "./"
  // is skipped.
  for (;;) {
    if (l.starts_with(u"../")) {
      if (!removeLastSegment(b)) return -1;
      l.erase(0, 3);
    } else if (l.starts_with(u"./")) {
      l.erase(0, 2);
    } else {
      break;
    }
  }

  std::u16string result = b;
  // A kept document is joined without "/" unless the base ended in one, so base "doc.htm" and link
  // "#x" give "doc.htm#x".
  if (!ignoreBase && (!keepDocument || baseEndedWithSeparator)) result += kSeparator;
  result += l;
  result = collapsed(result, code);
  if (code != 0) return -3;
  setOut(out, result);
  return 0;
}
