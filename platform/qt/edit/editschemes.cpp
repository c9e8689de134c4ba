// Reading the program's colour and syntax scheme files and keeping them by name.
#include "platform/qt/edit/editschemes.h"

#include "platform/base/charclass.h"

#include <QFile>
#include <QString>

#include <algorithm>
#include <charconv>

namespace vlm {

namespace {

// Converts UTF-8 bytes to UTF-16 through QString; it is used for role names and for the texts of
// parse errors.
std::u16string widen(std::string_view s)
{
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())).toStdU16String();
}

// Equal lengths are checked first, then each UTF-16 unit is compared after toLowerUnit, one unit
// against one unit.
bool equalNoCase(std::u16string_view a, std::u16string_view b)
{
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return toLowerUnit(x) == toLowerUnit(y); });
}

// Splits only on runs of blanks and tabs, so leading or trailing runs give no empty words: "  a\tb
// " yields {"a","b"}. The views point into line and live only as long as its text.
std::vector<std::string_view> splitWords(std::string_view line)
{
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
      ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t')
      ++i;
    if (i > start)
      words.push_back(line.substr(start, i - start));
  }
  return words;
}

bool parseInt(std::string_view s, int &value)
{
  // The whole text must be consumed: "12" succeeds, while "12x" or an empty text fails. "-3"
  // parses, and callers reject it with their range checks.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// "#RRGGBB" to a Windows colour value 0x00BBGGRR.
bool parseColour(std::string_view s, int &colour)
{
  if (s.size() != 7 || s[0] != '#')
    return false;
  unsigned rgb = 0;
  // Base 16 accepts upper- and lower-case digits, and the end check rejects a partly parsed text
  // such as "#12345G".
  auto [ptr, ec] = std::from_chars(s.data() + 1, s.data() + 7, rgb, 16);
  if (ec != std::errc() || ptr != s.data() + 7)
    return false;
  // For example, "#112233" gives rgb 0x112233: red 0x11 moves to the low byte, green stays, and
  // blue 0x33 moves up, giving 0x00332211.
  colour = static_cast<int>(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF));
  return true;
}

// Walks the statement lines of a scheme text; handler returns an error text or empty.
template <typename Handler>
bool forEachStatement(std::string_view text, std::string_view kind, std::u16string &error, Handler handler)
{
  // Dropping a UTF-8 byte-order mark lets the first word compare equal to "scheme".
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  int lineNo = 0;
  bool sawKind = false;
  while (!text.empty()) {
    const std::size_t eol = text.find('\n');
    std::string_view line = text.substr(0, eol);
    // Consumes the line together with its '\n'. A last line without one takes the rest, which
    // empties text and ends the loop.
    text.remove_prefix(eol == std::string_view::npos ? text.size() : eol + 1);
    ++lineNo;
    // Lines ending in "\r\n" lose the '\r' here, so the last word of the line carries no stray
    // character.
    if (!line.empty() && line.back() == '\r')
      line.remove_suffix(1);
    const std::vector<std::string_view> words = splitWords(line);
    // A line counts as a comment only when its first word starts with '#', so "#" inside a later
    // word is kept. splitWords never yields an empty word, so front() is valid.
    if (words.empty() || words[0].front() == '#')
      continue;
    std::string problem;
    // The first statement must be exactly "scheme <kind>", and the handler never sees that line.
    if (!sawKind) {
      if (words.size() != 2 || words[0] != "scheme" || words[1] != kind)
        problem = "expected \"scheme " + std::string(kind) + "\"";
      sawKind = true;
    } else {
      problem = handler(words);
    }
    if (!problem.empty()) {
      error = u"line " + widen(std::to_string(lineNo)) + u": " + widen(problem);
      return false;
    }
  }
  // A text holding only blank or comment lines is reported as empty.
  if (!sawKind) {
    error = u"the file is empty";
    return false;
  }
  return true;
}

bool readFile(const std::u16string &path, QByteArray &bytes, std::u16string &error)
{
  QFile file(QString::fromStdU16String(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = u"\"" + path + u"\": " + file.errorString().toStdU16String();
    return false;
  }
  bytes = file.readAll();
  return true;
}

} // namespace

SchemeStyle ColorScheme::style(std::u16string_view role) const
{
  // The lookup is exact and case-sensitive; an unlisted role falls back to "default", and then to
  // a style with nothing set.
  auto it = styles_.find(role);
  if (it != styles_.end())
    return it->second;
  it = styles_.find(std::u16string_view(u"default"));
  return it != styles_.end() ? it->second : SchemeStyle{};
}

bool ColorScheme::hasRole(std::u16string_view role) const
{
  return styles_.find(role) != styles_.end();
}

void ColorScheme::setStyle(std::u16string_view role, const SchemeStyle &style)
{
  styles_[std::u16string(role)] = style;
}

bool SchemeParser::parseColor(std::string_view text, ColorScheme &into, std::u16string &error)
{
  // Parsing into a fresh scheme means a failure leaves into untouched. On success its styles are
  // replaced as a whole, not merged.
  ColorScheme parsed(into.name());
  const bool ok = forEachStatement(text, "color", error, [&](const std::vector<std::string_view> &w) -> std::string {
    if (w[0] != "color")
      return "unknown statement \"" + std::string(w[0]) + "\"";
    if (w.size() < 3)
      return "color needs a role and a colour";
    SchemeStyle style;
    // "-" leaves fore at -1, meaning not set.
    if (w[2] != "-" && !parseColour(w[2], style.fore))
      return "bad colour \"" + std::string(w[2]) + "\"";
    for (std::size_t i = 3; i < w.size(); ++i) {
      if (w[i] == "bold") {
        style.bold = true;
      } else if (w[i] == "italic") {
        style.italic = true;
      } else if (w[i] == "back" && i + 1 < w.size()) {
        if (!parseColour(w[++i], style.back))
          return "bad colour \"" + std::string(w[i]) + "\"";
      } else {
        return "unknown attribute \"" + std::string(w[i]) + "\"";
      }
    }
    // A role given twice keeps the style of its later line.
    parsed.setStyle(widen(w[1]), style);
    return {};
  });
  if (ok)
    into.styles_ = std::move(parsed.styles_);
  return ok;
}

bool SchemeParser::parseSyntax(std::string_view text, SyntaxScheme &into, std::u16string &error)
{
  SyntaxScheme parsed(into.name());
  const bool ok = forEachStatement(text, "syntax", error, [&](const std::vector<std::string_view> &w) -> std::string {
    if (w[0] == "lexer") {
      if (w.size() != 2)
        return "lexer needs one name";
      parsed.lexer_ = w[1];
    } else if (w[0] == "keywords") {
      int set = -1;
      if (w.size() < 2 || !parseInt(w[1], set) || set < 0 || set > 8)
        return "keywords needs a list number 0 to 8";
      // Repeated statements for one set append to that list with single blanks; "keywords 0" with
      // no words leaves the list unchanged.
      std::string &list = parsed.keywords_[static_cast<std::size_t>(set)];
      for (std::size_t i = 2; i < w.size(); ++i) {
        if (!list.empty())
          list += ' ';
        list += w[i];
      }
    } else if (w[0] == "property") {
      if (w.size() != 3)
        return "property needs a name and a value";
      // A repeated property name keeps the last value.
      parsed.properties_[std::string(w[1])] = std::string(w[2]);
    } else if (w[0] == "style") {
      int number = -1;
      if (w.size() != 3 || !parseInt(w[1], number) || number < 0 || number > 255)
        return "style needs a number 0 to 255 and a role";
      // Entries stay in file order, and duplicate numbers are kept.
      parsed.styles_.emplace_back(number, widen(w[2]));
    } else {
      return "unknown statement \"" + std::string(w[0]) + "\"";
    }
    return {};
  });
  if (ok) {
    // Only the parsed fields move across; into keeps its own name.
    into.lexer_ = std::move(parsed.lexer_);
    into.keywords_ = std::move(parsed.keywords_);
    into.properties_ = std::move(parsed.properties_);
    into.styles_ = std::move(parsed.styles_);
  }
  return ok;
}

ColorScheme *SchemeCollection::addColorScheme(std::u16string_view name)
{
  auto scheme = std::make_unique<ColorScheme>(std::u16string(name));
  // The name match ignores case. The old object is destroyed, so pointers returned for it earlier
  // dangle, and the new scheme takes its place in the list under the new spelling.
  for (auto &existing : colors_)
    if (equalNoCase(existing->name(), name)) {
      existing = std::move(scheme);
      return existing.get();
    }
  // Each scheme lives in its own unique_ptr, so a returned pointer stays valid when the vector
  // grows.
  colors_.push_back(std::move(scheme));
  return colors_.back().get();
}

SyntaxScheme *SchemeCollection::addSyntaxScheme(std::u16string_view name)
{
  auto scheme = std::make_unique<SyntaxScheme>(std::u16string(name));
  for (auto &existing : syntaxes_)
    if (equalNoCase(existing->name(), name)) {
      existing = std::move(scheme);
      return existing.get();
    }
  syntaxes_.push_back(std::move(scheme));
  return syntaxes_.back().get();
}

namespace {

template <typename Scheme, typename Parse>
bool loadScheme(Scheme &scheme, const std::u16string &path, std::u16string &error, Parse parse)
{
  QByteArray bytes;
  if (!readFile(path, bytes, error))
    return false;
  std::u16string problem;
  // The parser reads straight from the QByteArray buffer, which lives through the call. Its "line
  // N: ..." text gets the quoted path as a prefix.
  if (!parse(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), scheme, problem)) {
    error = u"\"" + path + u"\", " + problem;
    return false;
  }
  return true;
}

} // namespace

bool SchemeCollection::loadColorScheme(ColorScheme &scheme, const std::u16string &path, std::u16string &error)
{
  return loadScheme(scheme, path, error, &SchemeParser::parseColor);
}

bool SchemeCollection::loadSyntaxScheme(SyntaxScheme &scheme, const std::u16string &path, std::u16string &error)
{
  return loadScheme(scheme, path, error, &SchemeParser::parseSyntax);
}

const ColorScheme *SchemeCollection::colorScheme(std::u16string_view name) const
{
  // A linear search returning the first case-insensitive match; the add methods keep at most one
  // scheme per name.
  for (const auto &s : colors_)
    if (equalNoCase(s->name(), name))
      return s.get();
  return nullptr;
}

const SyntaxScheme *SchemeCollection::syntaxScheme(std::u16string_view name) const
{
  for (const auto &s : syntaxes_)
    if (equalNoCase(s->name(), name))
      return s.get();
  return nullptr;
}

} // namespace vlm
