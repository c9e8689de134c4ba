// Current HTML that libtidy 5.6 predates, told apart by the message's code and arguments.
#include "engine/checks/html/currenthtml.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/checks/html/ariacheck.h"
#include "engine/checks/html/htmlattributes.h"
#include "engine/checks/html/htmlvalues.h"

namespace vlmengine {

namespace {

bool sameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

struct NewerValue {
  std::string_view element, name, value;
};

// Standard values libtidy 5.6 calls invalid (WHATWG HTML Living Standard: form submission).
constexpr NewerValue kNewerValues[] = {
    {"button", "formmethod", "dialog"},
    {"form", "method", "dialog"},
    {"input", "formmethod", "dialog"},
};

// Standard elements libtidy 5.6 does not know (WHATWG HTML Living Standard: index of elements);
// the shipped configuration declares them through "new-blocklevel-tags" and "new-inline-tags".
constexpr std::string_view kNewerElements[] = {"data", "search", "slot"};

// The string arguments of a report, in order; others (numbers) as empty.
struct Arguments {
  std::array<std::string_view, 3> text;
  int count = 0;
};

Arguments argumentsOf(TidyMessage report) {
  Arguments args;
  TidyIterator at = tidyGetMessageArguments(report);
  while (at && args.count < static_cast<int>(args.text.size())) {
    TidyMessageArgument arg = tidyGetNextMessageArgument(report, &at);
    const char* text = tidyGetArgType(report, &arg) == tidyFormatType_STRING ? tidyGetArgValueString(report, &arg) : nullptr;
    args.text[static_cast<size_t>(args.count++)] = text ? text : "";
  }
  return args;
}

// "<name>" or "</name>" as libtidy describes a tag, or a bare name: the name in lower case.
std::string tagName(std::string_view described) {
  if (described.starts_with('<')) described.remove_prefix(1);
  if (described.starts_with('/')) described.remove_prefix(1);
  if (described.ends_with('>')) described.remove_suffix(1);
  std::string name(described);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return name;
}

// An autonomous custom element's name has a hyphen after a first lower-case letter.
bool isCustomName(std::string_view name) {
  return name.size() > 1 && name[0] >= 'a' && name[0] <= 'z' && name.find('-') != std::string_view::npos;
}

// The elements libtidy takes as inline that may hold blocks: custom elements and <slot>, whose
// content is that of its parent.
bool holdsBlocks(std::string_view name) { return isCustomName(name) || name == "slot"; }

// An attribute of an autonomous custom element other than HTML's global ones: the element defines
// it ("color" and "size" on <ion-button>), so libtidy's rules for the HTML attribute of that name
// do not hold.
bool ownCustomAttribute(std::string_view element, std::string_view attribute) {
  const std::string name = tagName(attribute);
  return isCustomName(element) && !isStandardAttribute({}, name);
}

}  // namespace

bool isCurrentHtmlDocument(TidyDoc doc) {
  if (tidyOptGetBool(doc, TidyXmlTags)) return false;
  for (TidyNode n = tidyGetChild(tidyGetRoot(doc)); n; n = tidyGetNext(n)) {
    if (tidyNodeGetType(n) != TidyNode_DocType) continue;
    for (TidyAttr a = tidyAttrFirst(n); a; a = tidyAttrNext(a)) {
      const char* name = tidyAttrName(a);
      if (name && sameLetters(name, "public")) return false;
    }
    return true;
  }
  return true;
}

bool isStandardAttribute(std::string_view element, std::string_view name) {
  const HtmlAttribute* begin = kHtmlAttributes;
  const HtmlAttribute* end = kHtmlAttributes + kHtmlAttributeCount;
  const auto less = [](const HtmlAttribute& a, const HtmlAttribute& b) {
    return a.element != b.element ? a.element < b.element : a.name < b.name;
  };
  return isAriaAttribute(name) || std::binary_search(begin, end, HtmlAttribute{{}, name}, less) ||
         (!element.empty() && std::binary_search(begin, end, HtmlAttribute{element, name}, less));
}

bool isNewerAttributeValue(std::string_view element, std::string_view name, std::string_view value) {
  if (element == "ol" && name == "start") return isValidInteger(value);  // libtidy takes no '-'
  return std::any_of(std::begin(kNewerValues), std::end(kNewerValues), [&](const NewerValue& v) {
    return v.element == element && v.name == name && sameLetters(v.value, value);
  });
}

bool isNewerElement(std::string_view element) {
  return std::find(std::begin(kNewerElements), std::end(kNewerElements), element) != std::end(kNewerElements);
}

bool CurrentHtmlFilter::endTagsMatch(const std::string& name) {
  if (!counted_) {
    // One pass over the document: start tags less end tags of every ASCII name with a hyphen,
    // and of <slot>.
    counted_ = true;
    std::string tag;
    for (size_t index = 0; index < text_.lineCount(); ++index) {
      const std::string_view line = text_.line(index);  // UTF-8: a name's ASCII bytes stand alone
      for (size_t at = line.find('<'); at != std::string_view::npos; at = line.find('<', at + 1)) {
        size_t k = at + 1;
        const bool end = k < line.size() && line[k] == '/';
        if (end) ++k;
        tag.clear();
        for (; k < line.size(); ++k) {
          const auto c = static_cast<unsigned char>(line[k]);
          if (c <= ' ' || c >= 0x80 || c == '>' || c == '/') break;
          tag += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        }
        if (holdsBlocks(tag)) openTags_[tag] += end ? -1 : 1;
      }
    }
  }
  const auto found = openTags_.find(name);
  return found == openTags_.end() || found->second <= 0;
}

void CurrentHtmlFilter::findTemplates() {
  templatesFound_ = true;
  long depth = 0, starts = 0, ends = 0;
  for (size_t index = 0; index < text_.lineCount(); ++index) {
    const std::string_view bytes = text_.line(index);
    int32_t character = 1;  // UTF-16 character of bytes[counted]
    size_t counted = 0;
    for (size_t at = bytes.find('<'); at != std::string_view::npos; at = bytes.find('<', at + 1)) {
      const bool end = at + 1 < bytes.size() && bytes[at + 1] == '/';
      const std::string_view rest = bytes.substr(at + (end ? 2 : 1));
      if (rest.size() < 8 || !sameLetters(rest.substr(0, 8), "template") ||
          !(rest.size() == 8 || rest[8] == '>' || rest[8] == ' ' || rest[8] == '\t' || rest[8] == '/'))
        continue;
      for (; counted < at; ++counted) {
        const auto c = static_cast<unsigned char>(bytes[counted]);
        if ((c & 0xC0) != 0x80) character += c >= 0xF0 ? 2 : 1;
      }
      depth += end ? -1 : 1;
      (end ? ends : starts) += 1;
      templateTags_.push_back({static_cast<int32_t>(index + 1), character, end, depth});
    }
  }
  templatesBalance_ = starts == ends;
}

bool CurrentHtmlFilter::insideTemplate(int line, int column) {
  if (!templatesFound_) findTemplates();
  if (templateTags_.empty() || !templatesBalance_ || line < 1 || static_cast<size_t>(line) > text_.lineCount())
    return false;
  const int32_t character = columns_.character(line, column);
  // The last template tag up to the place; a template tag at the place itself counts as inside
  // (libtidy reports there the template it closes early and the end tag it then discards).
  const auto after = std::upper_bound(templateTags_.begin(), templateTags_.end(), std::pair(line, character),
                                      [](const std::pair<int32_t, int32_t>& place, const TemplateTag& tag) {
                                        return place.first != tag.line ? place.first < tag.line : place.second < tag.character;
                                      });
  if (after == templateTags_.begin()) return false;
  const TemplateTag& last = *(after - 1);
  if (last.end && last.line == line && last.character == character) return last.depth + 1 > 0;
  return last.depth > 0;
}

bool CurrentHtmlFilter::drops(TidyMessage report) {
  const auto code = static_cast<tidyStrings>(tidyGetMessageCode(report));
  switch (code) {
    // libtidy parses the content of a <template> as if it stood in place, and repairs it for
    // the place: <li>, <tr> or <option> on their own there are a document fragment as written.
    case MISSING_ENDTAG_BEFORE:
    case MISSING_ENDTAG_FOR:
    case MISSING_STARTTAG:
    case INSERTING_TAG:
    case TRIM_EMPTY_ELEMENT:
    case DISCARDING_UNEXPECTED:
    case TAG_NOT_ALLOWED_IN:
      if (insideTemplate(tidyGetMessageLine(report), tidyGetMessageColumn(report))) return true;
      break;
    default: break;
  }
  switch (code) {
    case PROPRIETARY_ATTRIBUTE:
    case BAD_ATTRIBUTE_VALUE:
    case MISMATCHED_ATTRIBUTE_WARN:
    case PROPRIETARY_ELEMENT:
    case CUSTOM_TAG_DETECTED:
    case MISSING_ENDTAG_BEFORE:
    case INSERTING_TAG:
    case DISCARDING_UNEXPECTED: break;
    case MOVED_STYLE_TO_HEAD:  // the style sheet of a declarative shadow root
    case FOUND_STYLE_IN_BODY: return insideTemplate(tidyGetMessageLine(report), tidyGetMessageColumn(report));
    default: return false;
  }
  const Arguments args = argumentsOf(report);
  const std::string subject = tagName(args.text[0]);
  switch (code) {
    case PROPRIETARY_ATTRIBUTE:  // "<element> proprietary attribute "name""
      return args.count >= 2 && isStandardAttribute(subject, tagName(args.text[1]));
    case BAD_ATTRIBUTE_VALUE:  // "<element> attribute "name" has invalid value "value""
      if (args.count >= 2 && ownCustomAttribute(subject, args.text[1])) return true;
      return args.count >= 3 && isNewerAttributeValue(subject, tagName(args.text[1]), args.text[2]);
    case MISMATCHED_ATTRIBUTE_WARN:  // "<element> attribute "name" not allowed for HTML5"
      return args.count >= 2 && ownCustomAttribute(subject, args.text[1]);
    case PROPRIETARY_ELEMENT:  // "<element> is not approved by W3C"
      return isNewerElement(subject);
    case CUSTOM_TAG_DETECTED:  // a note that custom elements are taken as the configuration says
      return true;
    case MISSING_ENDTAG_BEFORE:  // "missing </custom> before <div>": block content inside it
      if (!holdsBlocks(subject) || args.count < 2 || !args.text[1].starts_with('<') || args.text[1].starts_with("</"))
        return false;
      if (!endTagsMatch(subject)) return false;  // an end tag is missing indeed
      split_.insert(subject);
      return true;
    case INSERTING_TAG:  // "inserting implicit <custom>": reopened after the block
      return split_.count(subject) > 0;
    case DISCARDING_UNEXPECTED:  // "discarding unexpected </custom>": its own end tag
      return args.text[0].starts_with("</") && split_.erase(subject) > 0;
    default: return false;
  }
}

}  // namespace vlmengine
