// ZRFindTagClass: walks the lines of a text backward or forward from a position and reports the
// tags it meets (name, start or end tag, self-closing, where). It knows just enough HTML to find
// tags: a "<" not followed by a name is skipped, quotes count inside tags when walking backward
// and when looking for a tag's end, names are letters, digits and ':'. Find Matching Tag and the
// automatic end tags use it.
//
// Lines are 0-based, columns are UTF-16 units of the line. Positions are signed: -1 stands before
// the line's first character, so a backward step from there goes on at the previous line's last
// character.
#pragma once

#include "editing/tags/tagname.h"
#include "foundation/strstorew.h"
#include "foundation/text/strstoreexw.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vlm {
class EditDocument;
} // namespace vlm

// The lines a scanner reads: how many there are and the text of one, without its line break.
class TagLineSource {
public:
  virtual ~TagLineSource() = default;
  virtual int lineCount() const = 0;
  // Empty outside 0..lineCount()-1.
  virtual std::u16string lineText(int line) const = 0;
};

// Lines held as strings (tests, benchmarks, texts that are no document).
class StringLineSource : public TagLineSource {
public:
  StringLineSource() = default;
  explicit StringLineSource(std::vector<std::u16string> lines) : lines_(std::move(lines)) {}
  // Splits text at CR LF, CR and LF; a final line break opens an empty last line.
  static StringLineSource fromText(std::u16string_view text);
  int lineCount() const override { return static_cast<int>(lines_.size()); }
  std::u16string lineText(int line) const override;

private:
  std::vector<std::u16string> lines_;
};

// The lines of an edit document.
class DocumentLineSource : public TagLineSource {
public:
  explicit DocumentLineSource(const vlm::EditDocument &document) : document_(document) {}
  int lineCount() const override;
  std::u16string lineText(int line) const override;

private:
  const vlm::EditDocument &document_;
};

// Bits of ZRFindTagClass::flags.
inline constexpr uint32_t kTagLineLoaded = 0x1;
inline constexpr uint32_t kTagEndTag = 0x2;      // the tag found last is an end tag
inline constexpr uint32_t kTagSelfClosing = 0x4; // it ends with "/>"

// Short-lived, made on the stack by its users: fill document, line and column; the first call
// loads the line and puts pos at column.
class ZRFindTagClass {
public:
  StrStoreExW lineText;  // the current line, with its read position (FindTagEnd)
  StrStoreW name;        // the name of the tag found last (may be empty)
  int32_t pos = 0;       // scanning position in lineText
  int32_t nameEnd = 0;   // one past the name's last character
  int32_t nameStart = 0; // the name's first character
  const TagLineSource *document = nullptr;
  int32_t column = 0;    // starting column in the starting line
  int32_t line = 0;      // current line
  int32_t ltColumn = 0;  // the "<" of the tag found by ReadTagNameBackward
  uint32_t flags = 0;
  int32_t gtIndex = 0;   // the ">" found by FindTagEnd

  bool isEndTag() const { return (flags & kTagEndTag) != 0; }
  bool isSelfClosing() const { return (flags & kTagSelfClosing) != 0; }
  std::u16string_view nameView() const { return name.view(); }
};

// Mode bit of ReadTagNameBackward: a ">" met first ends the search (the position is not in a tag).
inline constexpr unsigned kReadStopAtGt = 0x1;

// Backward from pos to the previous tag that has a name (an end tag's name may be empty). Quotes
// count only inside a tag; the state carries across lines. pos ends one before the "<". False at
// the top of the text.
bool FindPreviousTag(ZRFindTagClass &scanner);
// The nearest "<" at or before pos followed by a name's first character or "/": ltColumn, the end-tag flag (never
// cleared for a start tag) and the name. When nothing is found (top of the text, or a ">" with
// kReadStopAtGt) the line and position are put back and the result is false.
bool ReadTagNameBackward(ZRFindTagClass &scanner, unsigned mode);
// Forward from pos to the next "<", with no quote or comment handling; pos ends on the character
// after it. The name may be empty. False past the last line.
bool FindNextTag(ZRFindTagClass &scanner);
// The ">" after column on the loaded line or a later one, outside quotes: gtIndex, the
// self-closing flag, pos after it. False past the last line.
bool FindTagEnd(ZRFindTagClass &scanner);
