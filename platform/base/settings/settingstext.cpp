// Reading and writing the "[section]" / "name=value" line format with its quoting rules.
#include "platform/base/settings/settingstext.h"

#include "platform/base/charclass.h"
#include "platform/base/settings/utf8text.h"

namespace vlm {

namespace {

bool isControlUnit(char16_t c)
{
  return c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// A surrogate without its partner cannot be written as UTF-8; it is escaped instead, so names
// carried as lone surrogates (file names that are not UTF-8) survive the store.
bool isLoneSurrogateAt(std::u16string_view text, size_t i)
{
  const char16_t c = text[i];
  if (c >= 0xD800 && c <= 0xDBFF) return i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF;
  if (c >= 0xDC00 && c <= 0xDFFF) return i == 0 || text[i - 1] < 0xD800 || text[i - 1] > 0xDBFF;
  return false;
}

bool needsQuotes(std::u16string_view text, SettingsToken kind)
{
  // An empty name is written as "" while an empty value or section name is written as nothing.
  if (text.empty()) return kind == SettingsToken::name;
  // Text starting with a quote would be read back as a quoted token, and spaces at either end
  // would be trimmed away.
  if (text.front() == u'"' || isSpaceChar(text.front()) || isSpaceChar(text.back())) return true;
  // A bare name starting with "[", ";" or "#" would be read as a section or comment line, and one
  // holding "=" would be split there; values may hold "=" because the parser splits at the first
  // one.
  if (kind == SettingsToken::name &&
      (text.front() == u'[' || text.front() == u';' || text.front() == u'#' ||
       text.find(u'=') != std::u16string_view::npos))
    return true;
  for (size_t i = 0; i < text.size(); ++i)
    if (isControlUnit(text[i]) || isLoneSurrogateAt(text, i)) return true;
  return false;
}

int hexValue(char16_t c)
{
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// Decodes a quoted token starting at text[pos] == '"'. pos ends after the closing quote.
// False when the token is not closed or holds an unknown escape (the text read so far is kept).
bool decodeQuoted(std::u16string_view text, size_t& pos, std::u16string& out)
{
  out.clear();
  bool clean = true;
  for (++pos; pos < text.size(); ++pos) {
    const char16_t c = text[pos];
    if (c == u'"') {
      ++pos;
      return clean;
    }
    // A backslash that is the last unit is kept as it stands.
    if (c != u'\\' || pos + 1 >= text.size()) {
      out += c;
      continue;
    }
    const char16_t e = text[++pos];
    switch (e) {
    case u'\\': out += u'\\'; break;
    case u'"': out += u'"'; break;
    case u'n': out += u'\n'; break;
    case u'r': out += u'\r'; break;
    case u't': out += u'\t'; break;
    case u'u': {
      int v = 0;
      bool ok = pos + 4 < text.size();
      for (int i = 1; ok && i <= 4; ++i) {
        const int h = hexValue(text[pos + i]);
        ok = h >= 0;
        v = v * 16 + h;
      }
      if (ok) {
        out += static_cast<char16_t>(v);
        pos += 4;
      } else {
        clean = false;
        out += e;
      }
      break;
    }
    default:
      clean = false;
      out += e;
    }
  }
  return false;
}

std::u16string_view trimmed(std::u16string_view s)
{
  while (!s.empty() && isSpaceChar(s.front())) s.remove_prefix(1);
  while (!s.empty() && isSpaceChar(s.back())) s.remove_suffix(1);
  return s;
}

// A token that is either quoted (and then must fill the view after trimming) or taken trimmed.
bool readToken(std::u16string_view s, std::u16string& out)
{
  // A quoted token must fill the trimmed text, so "a" b is refused.
  s = trimmed(s);
  if (s.empty() || s.front() != u'"') {
    out.assign(s);
    return true;
  }
  size_t pos = 0;
  const bool ok = decodeQuoted(s, pos, out);
  return ok && pos == s.size();
}

} // namespace

std::u16string encodeSettingsToken(std::u16string_view text, SettingsToken kind)
{
  if (!needsQuotes(text, kind)) return std::u16string(text);
  static const char16_t hex[] = u"0123456789ABCDEF";
  std::u16string out(1, u'"');
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    switch (c) {
    case u'\\': out += u"\\\\"; break;
    case u'"': out += u"\\\""; break;
    case u'\n': out += u"\\n"; break;
    case u'\r': out += u"\\r"; break;
    case u'\t': out += u"\\t"; break;
    default:
      if (isControlUnit(c) || isLoneSurrogateAt(text, i)) {
        out += u"\\u";
        for (int shift = 12; shift >= 0; shift -= 4) out += hex[(c >> shift) & 0xF];
      } else {
        out += c;
      }
    }
  }
  out += u'"';
  return out;
}

ParsedSettings parseSettingsText(std::string_view utf8)
{
  ParsedSettings result;
  bool valid = true;
  // Bytes that are not UTF-8 are still decoded and recorded once as damage, and parsing goes on.
  const std::u16string text = fromUtf8(utf8, &valid);
  if (!valid) result.damage.push_back(u"bytes that are not UTF-8");
  size_t lineNo = 0;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line(text.data() + start, end - start);
    start = end + 1;
    ++lineNo;
    // Lines end at \n; a \r before it is dropped, so CRLF files read the same.
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    const std::u16string_view t = trimmed(line);
    if (t.empty() || t.front() == u';' || t.front() == u'#') continue;
    // Damage is named by its line number counted from 1, blank and comment lines included.
    auto damaged = [&] { result.damage.push_back(u"line " + fromUtf8(std::to_string(lineNo))); };
    if (t.front() == u'[') {
      SettingsSection section;
      // A section line needs a closing "]"; its name is trimmed or quoted, so "[ a ]" names
      // section a.
      if (t.size() < 2 || t.back() != u']' || !readToken(t.substr(1, t.size() - 2), section.name)) {
        damaged();
        continue;
      }
      result.sections.push_back(std::move(section));
      continue;
    }
    // An entry before the first section has no section to go into and is dropped as damage.
    if (result.sections.empty()) {
      damaged();
      continue;
    }
    SettingsEntry entry;
    size_t valueStart = 0;
    if (t.front() == u'"') {
      size_t pos = 0;
      const bool ok = decodeQuoted(t, pos, entry.name);
      while (pos < t.size() && isSpaceChar(t[pos])) ++pos;
      // Spaces may come between a quoted name and "="; a name with a bad escape, no closing quote
      // or no "=" after it drops the whole line.
      if (!ok || pos >= t.size() || t[pos] != u'=') {
        damaged();
        continue;
      }
      valueStart = pos + 1;
    } else {
      const size_t eq = t.find(u'=');
      if (eq == std::u16string_view::npos) {
        damaged();
        continue;
      }
      entry.name.assign(trimmed(t.substr(0, eq)));
      valueStart = eq + 1;
    }
    // A damaged value still keeps its entry, with the text read so far.
    if (!readToken(t.substr(valueStart), entry.value)) damaged(); // keep what was read
    result.sections.back().entries.push_back(std::move(entry));
  }
  return result;
}

std::string formatSettingsText(const std::vector<SettingsSection>& sections, std::u16string_view comment)
{
  std::u16string out;
  if (!comment.empty()) {
    out += u"; ";
    out += comment;
    out += u"\n";
  }
  bool first = true;
  for (const auto& section : sections) {
    // A blank line separates sections, and the leading comment from the first section.
    if (!first || !comment.empty()) out += u'\n';
    first = false;
    out += u'[';
    out += encodeSettingsToken(section.name, SettingsToken::section);
    out += u"]\n";
    for (const auto& entry : section.entries) {
      out += encodeSettingsToken(entry.name, SettingsToken::name);
      out += u'=';
      out += encodeSettingsToken(entry.value, SettingsToken::value);
      out += u'\n';
    }
  }
  return toUtf8(out);
}

} // namespace vlm
