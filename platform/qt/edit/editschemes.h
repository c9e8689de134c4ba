// Colour and syntax schemes of the edit layer, read from the program's own scheme files.
//
// A syntax scheme names the Scintilla lexer of a file type, its keyword lists and lexer
// properties, and gives each style number of that lexer a role name ("comment", "tag", ...).
// A colour scheme gives each role its colours and font style. A view paints a document with its
// syntax scheme's roles looked up in its colour scheme.
//
// File format (UTF-8 text, one statement per line, "#" starts a comment line, blank lines
// ignored, words separated by blanks or tabs):
//   scheme color|syntax            first statement: what the file holds
//   lexer <name>                   syntax: Scintilla lexer name ("hypertext", "css", "cpp", ...;
//                                  "null" for plain text)
//   keywords <set 0-8> <words...>  syntax: appended to keyword list <set>; may repeat
//   property <name> <value>        syntax: a lexer property ("fold.html 1")
//   style <number 0-255> <role>    syntax: the role of a lexer style
//   color <role> <#RRGGBB|-> [back #RRGGBB] [bold] [italic]
//                                  color: a role's text colour ("-" keeps the default), background
//                                  and font style; role "default" is the base of every style
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {

// Colours are Windows colour values 0x00BBGGRR; -1 means "not set".
struct SchemeStyle {
  int fore = -1;
  int back = -1;
  bool bold = false;
  bool italic = false;
  bool operator==(const SchemeStyle &) const = default;
};

class ColorScheme {
public:
  explicit ColorScheme(std::u16string name) : name_(std::move(name)) {}
  const std::u16string &name() const { return name_; }
  // The style of a role; the "default" role's style when the role is not listed.
  SchemeStyle style(std::u16string_view role) const;
  bool hasRole(std::u16string_view role) const;
  void setStyle(std::u16string_view role, const SchemeStyle &style);

private:
  friend class SchemeParser;
  std::u16string name_;
  std::map<std::u16string, SchemeStyle, std::less<>> styles_;
};

class SyntaxScheme {
public:
  explicit SyntaxScheme(std::u16string name) : name_(std::move(name)) {}
  const std::u16string &name() const { return name_; }
  const std::string &lexer() const { return lexer_; }
  // Keyword list 0..8, words separated by single blanks.
  const std::string &keywords(int set) const { return keywords_.at(static_cast<std::size_t>(set)); }
  const std::map<std::string, std::string> &properties() const { return properties_; }
  // Style number -> role, in the order the file gave them.
  const std::vector<std::pair<int, std::u16string>> &styles() const { return styles_; }

private:
  friend class SchemeParser;
  std::u16string name_;
  std::string lexer_ = "null";
  std::array<std::string, 9> keywords_;
  std::map<std::string, std::string> properties_;
  std::vector<std::pair<int, std::u16string>> styles_;
};

// Parses scheme file texts. Errors name the 1-based line.
class SchemeParser {
public:
  // Returns false and sets error when the text is not a colour scheme or has a bad line.
  static bool parseColor(std::string_view text, ColorScheme &into, std::u16string &error);
  static bool parseSyntax(std::string_view text, SyntaxScheme &into, std::u16string &error);
};

// The colour and syntax schemes known to a document: the master document loads them once and
// every document shares its collection.
class SchemeCollection {
public:
  // Adds an empty scheme under a name (replacing one of the same name) and returns it.
  ColorScheme *addColorScheme(std::u16string_view name);
  SyntaxScheme *addSyntaxScheme(std::u16string_view name);
  // Replaces the scheme with the one in the file; false with error (naming the file) otherwise.
  // The scheme keeps its earlier content on failure.
  static bool loadColorScheme(ColorScheme &scheme, const std::u16string &path, std::u16string &error);
  static bool loadSyntaxScheme(SyntaxScheme &scheme, const std::u16string &path, std::u16string &error);
  // Lookups by name, case-insensitive; null when absent.
  const ColorScheme *colorScheme(std::u16string_view name) const;
  const SyntaxScheme *syntaxScheme(std::u16string_view name) const;
  int colorSchemeCount() const { return static_cast<int>(colors_.size()); }
  int syntaxSchemeCount() const { return static_cast<int>(syntaxes_.size()); }

private:
  std::vector<std::unique_ptr<ColorScheme>> colors_;
  std::vector<std::unique_ptr<SyntaxScheme>> syntaxes_;
};

} // namespace vlm
