// The template tool and the line-break conversion of Convert Text File Format.
#include "engine/tools/htmlspans.h"
#include "engine/tools/texttools.h"

namespace vlmengine {

namespace {

// The content of the first element `name` (between its start and end tags); false without one.
bool elementContent(const std::u16string& page, const std::vector<HtmlSpan>& spans, const std::string& name,
                    std::u16string& out) {
  // Only the first start tag named `name` is used, and its content begins right after that tag.
  for (size_t s = 0; s < spans.size(); ++s) {
    if (spans[s].kind != SpanKind::StartTag || spanName(page, spans[s]) != name) continue;
    const size_t begin = spans[s].end;
    size_t end = page.size();
    // The content ends at the next end tag of the same name, or at the end of the page when there
    // is none. Nesting is not counted, so the first closing tag found ends it.
    for (size_t k = s + 1; k < spans.size(); ++k) {
      if (spans[k].kind == SpanKind::EndTag && spanName(page, spans[k]) == name) {
        end = spans[k].begin;
        break;
      }
    }
    // `out` is assigned only here, so on false it keeps whatever the caller passed in.
    out = page.substr(begin, end - begin);
    return true;
  }
  return false;
}

}  // namespace

std::u16string applyTemplate(const std::u16string& page, const std::u16string& templateText,
                             const TemplateFields& fields) {
  const std::vector<HtmlSpan> spans = readHtmlSpans(page);
  std::u16string content, title;
  // The title is left empty when the page has no title element.
  if (!elementContent(page, spans, "body", content)) content = page;
  elementContent(page, spans, "title", title);
  // The markers are filled in one pass, so a page that itself holds "{{title}}" stays as written.
  std::u16string out;
  size_t i = 0;
  // Copies the text up to each "{{" and replaces a known marker with its value. For example,
  // "<h1>{{title}}</h1>" with the title "Home" gives "<h1>Home</h1>".
  while (i < templateText.size()) {
    const size_t open = templateText.find(u"{{", i);
    if (open == std::u16string::npos) break;
    out.append(templateText, i, open - i);
    const size_t close = templateText.find(u"}}", open + 2);
    // Without a closing "}}" the marker is an empty view, which matches no name and is handled
    // like an unknown marker.
    const std::u16string_view marker =
        close == std::u16string::npos ? std::u16string_view() : std::u16string_view(templateText).substr(open + 2, close - open - 2);
    const std::u16string* value = marker == u"content" ? &content
                                  : marker == u"title"   ? &title
                                  : marker == u"date"    ? &fields.date
                                  : marker == u"time"    ? &fields.time
                                  : marker == u"filename" ? &fields.fileName
                                                          : nullptr;
    if (value) {
      out += *value;
      i = close + 2;
    } else {
      out += u"{{";
      i = open + 2;
    }
  }
  // Copies the rest after the last marker, or the whole template when it holds no "{{".
  out.append(templateText, i, std::u16string::npos);
  return out;
}

// A file without a UTF-16 byte-order mark is processed byte by byte, so UTF-8 and single-byte
// encodings are handled alike.
std::string convertLineBreaks(const std::string& bytes, const std::string& lineBreak) {
  const bool le = bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE';
  const bool be = bytes.size() >= 2 && bytes[0] == '\xFE' && bytes[1] == '\xFF';
  if (!le && !be) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 16);
    for (size_t i = 0; i < bytes.size(); ++i) {
      // CR LF counts as one break: "a\r\nb\rc\n" with lineBreak "\n" gives "a\nb\nc\n".
      if (bytes[i] == '\r') {
        if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        out += lineBreak;
      } else if (bytes[i] == '\n') {
        out += lineBreak;
      } else {
        out.push_back(bytes[i]);
      }
    }
    return out;
  }
  // UTF-16: the same in code units, each written in the file's byte order.
  auto unitAt = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return le ? (b << 8 | a) : (a << 8 | b);
  };
  // Writes one byte of lineBreak as a 16-bit unit with a zero high byte, e.g. '\n' as 0A 00 in a
  // little-endian file.
  auto put = [&](std::string& out, char c) {
    if (le) {
      out.push_back(c);
      out.push_back('\0');
    } else {
      out.push_back('\0');
      out.push_back(c);
    }
  };
  // The byte-order mark is kept, and the scan starts after it.
  std::string out = bytes.substr(0, 2);
  size_t i = 2;
  for (; i + 1 < bytes.size(); i += 2) {
    const int unit = unitAt(i);
    if (unit == '\r' || unit == '\n') {
      if (unit == '\r' && i + 3 < bytes.size() && unitAt(i + 2) == '\n') i += 2;
      for (char c : lineBreak) put(out, c);
    } else {
      out.append(bytes, i, 2);
    }
  }
  out.append(bytes, i, std::string::npos);  // an odd last byte stays
  return out;
}

}  // namespace vlmengine
