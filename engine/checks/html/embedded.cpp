// Finds the style sheets and scripts written inside an HTML document, for the own checks.
#include "engine/checks/html/embedded.h"

#include <string_view>

#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f'; }

// Case-insensitive ASCII search for `word` (lower case) from `from`.
size_t findNoCase(const std::u16string& text, std::string_view word, size_t from) {
  for (size_t i = from; i + word.size() <= text.size(); ++i) {
    if (equalsAsciiNoCase(std::u16string_view(text.data() + i, word.size()), word)) return i;
  }
  return std::u16string::npos;
}

// End of a start tag beginning at `from` (the offset after its name): the offset of its '>'.
size_t tagEnd(const std::u16string& text, size_t from) {
  // Quotes hide '>' inside attribute values: <script data-x="a>b"> ends at its second '>'. A quote
  // left open runs to the end of the text and gives npos.
  char16_t quote = 0;
  for (size_t i = from; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'>') {
      return i;
    }
  }
  return std::u16string::npos;
}

// The value of attribute `name` inside the start tag text, lower-cased ASCII; "" when absent.
std::string attributeValue(std::u16string_view tag, std::string_view name) {
  // The name must follow a blank, so "data-type" does not match "type", and must be followed,
  // after blanks, by '='; otherwise the search goes on. The first match wins.
  for (size_t i = 0; i + name.size() < tag.size(); ++i) {
    if (!isBlank(tag[i])) continue;
    size_t k = i + 1;
    if (!equalsAsciiNoCase(tag.substr(k, name.size()), name)) continue;
    k += name.size();
    while (k < tag.size() && isBlank(tag[k])) ++k;
    if (k >= tag.size() || tag[k] != u'=') continue;
    ++k;
    while (k < tag.size() && isBlank(tag[k])) ++k;
    size_t end;
    if (k < tag.size() && (tag[k] == u'"' || tag[k] == u'\'')) {
      const char16_t q = tag[k++];
      end = tag.find(q, k);
    } else {
      end = k;
      while (end < tag.size() && !isBlank(tag[end]) && tag[end] != u'>') ++end;
    }
    // A quote with no partner: the value runs to the end of the tag.
    if (end == std::u16string_view::npos) end = tag.size();
    return asciiLower(tag.substr(k, end - k));
  }
  return {};
}

bool isScriptType(const std::string& type) {
  // No type, or an empty one, is JavaScript; otherwise a substring match, so "application/ld+json"
  // counts and "text/template" does not.
  if (type.empty()) return true;
  for (std::string_view word : {"javascript", "ecmascript", "module", "json", "jscript", "importmap"}) {
    if (type.find(word) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

std::vector<EmbeddedBlock> findEmbeddedBlocks(const std::u16string& text) {
  std::vector<EmbeddedBlock> blocks;
  size_t i = 0;
  while ((i = text.find(u'<', i)) != std::u16string::npos) {
    // An unclosed comment ends the search: the rest of the text is treated as comment.
    if (text.compare(i, 4, u"<!--") == 0) {
      const size_t close = text.find(u"-->", i + 4);
      if (close == std::u16string::npos) break;
      i = close + 3;
      continue;
    }
    bool script;
    size_t nameEnd;
    if (equalsAsciiNoCase(std::u16string_view(text).substr(i + 1, 5), "style")) {
      script = false, nameEnd = i + 6;
    } else if (equalsAsciiNoCase(std::u16string_view(text).substr(i + 1, 6), "script")) {
      script = true, nameEnd = i + 7;
    } else {
      ++i;
      continue;
    }
    // The name must end at a blank, '>' or '/'; at the end of the text tagEnd finds no '>' and the
    // search stops.
    if (nameEnd < text.size() && !isBlank(text[nameEnd]) && text[nameEnd] != u'>' && text[nameEnd] != u'/') {
      i = nameEnd;  // a longer name such as <styles>
      continue;
    }
    const size_t gt = tagEnd(text, nameEnd);
    if (gt == std::u16string::npos) break;
    // The tag runs from '<' up to, not including, its '>'.
    const std::u16string_view tag(text.data() + i, gt - i);
    i = gt + 1;
    if (text[gt - 1] == u'/') continue;  // <script src="..." /> has no content
    // With no end tag the content runs to the end of the text.
    const size_t close = findNoCase(text, script ? "</script" : "</style", i);
    const size_t end = close == std::u16string::npos ? text.size() : close;
    const std::string type = script ? attributeValue(tag, "type") : std::string();
    if (!script || isScriptType(type)) {
      // A type containing "module" marks a module; one containing "json", or exactly "importmap",
      // marks JSON.
      blocks.push_back({script, i, end, type.find("module") != std::string::npos,
                        type.find("json") != std::string::npos || type == "importmap"});
    }
    // Scanning resumes at the end tag, so a "<style" inside script text is never taken for a tag;
    // the end tag itself is then passed over as an unknown '<'.
    i = end;
  }
  return blocks;
}

}  // namespace vlmengine
