// The engine's own checks of attribute values in libtidy's tree.
#include "engine/checks/html/attributevalues.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/checks/html/ariacheck.h"
#include "engine/checks/html/currenthtml.h"
#include "engine/checks/html/htmlvalues.h"
#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// One attribute of an element; the name is lower-cased when it is collected, so comparisons
// against lower-case rule names hold whatever case the page used.
struct Attribute {
  std::string name;  // lower case
  std::string value;
};

// Elements whose content is another vocabulary: HTML's attribute rules do not hold there.
bool isForeignRoot(std::string_view element) { return element == "svg" || element == "math"; }

// `value` without the ASCII blanks around it.
std::string_view trimmed(std::string_view value) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  while (!value.empty() && blank(value.front())) value.remove_prefix(1);
  while (!value.empty() && blank(value.back())) value.remove_suffix(1);
  return value;
}

}  // namespace

// These are the keys of faults this engine raises itself, as opposed to those libtidy reports.
bool isOwnReportKey(std::string_view key) {
  constexpr std::string_view kOwnKeys[] = {"ARIA_ROLE_ABSTRACT", "ARIA_ROLE_UNKNOWN", "ARIA_VALUE_INVALID",
                                           "BAD_DATETIME_VALUE", "BAD_NUMBER_VALUE", "BOOLEAN_ATTRIBUTE_VALUE"};
  return std::find(std::begin(kOwnKeys), std::end(kOwnKeys), key) != std::end(kOwnKeys);
}

void AttributeValueCheck::note(TidyMessage report) {
  // Only libtidy's three reports about attribute values are noted; every other message is ignored.
  switch (static_cast<tidyStrings>(tidyGetMessageCode(report))) {
    case BAD_ATTRIBUTE_VALUE:
    case BAD_ATTRIBUTE_VALUE_REPLACED:
    case MISSING_ATTR_VALUE: break;
    default: return;
  }
  // The arguments: the element, the attribute's name, its value.
  TidyIterator at = tidyGetMessageArguments(report);
  int index = 0;
  while (at) {
    TidyMessageArgument arg = tidyGetNextMessageArgument(report, &at);
    // Only the second argument, the attribute's name, is used. The loop returns after it whether
    // or not it was a string.
    if (index++ != 1) continue;
    const char* name = tidyGetArgType(report, &arg) == tidyFormatType_STRING ? tidyGetArgValueString(report, &arg) : nullptr;
    // The key is the report's line and column with the lower-case name. faults() drops a found
    // fault only when the node's line and column equal this place exactly.
    if (name) reported_.emplace(tidyGetMessageLine(report), tidyGetMessageColumn(report), lowerAscii(name));
    return;
  }
}

void AttributeValueCheck::collect(TidyDoc doc, const JobText& text, TidyColumnMap& columns) {
  // text_ and columns_ point at the caller's objects only for this call; they are reset
  // afterwards, so that startTag() finds no text outside it.
  text_ = &text;
  columns_ = &columns;
  collect(doc);
  text_ = nullptr;
  columns_ = nullptr;
}

std::optional<size_t> AttributeValueCheck::startTag(int line, int column, std::string_view element) {
  if (!text_ || line < 1 || column < 1 || static_cast<size_t>(line) > text_->lineCount()) return std::nullopt;
  const std::string_view bytes = text_->line(static_cast<size_t>(line - 1));
  const int32_t character = columns_->character(line, column);
  // cursor_ goes on from the last place found on the same line, which is cheap while nodes arrive
  // in text order.
  const size_t at = cursor_.byteOf(line, bytes, character);
  const std::string_view all = text_->bytes();
  // Turns the offset within the line into an offset in the whole text, so the tag can be read past
  // the end of its line.
  const size_t i = static_cast<size_t>(bytes.data() - all.data()) + at;
  // The tag name is compared ignoring case, so "<DIV" is taken as the start tag of div.
  if (i + 1 + element.size() > all.size() || all[i] != '<' || !equalsIgnoringCase(all.substr(i + 1, element.size()), element))
    return std::nullopt;
  const size_t after = i + 1 + element.size();
  // The byte after the name must end it, so "<divx" is not taken for div. The end of the text also
  // counts as an end.
  if (after < all.size() && !(all[after] == ' ' || all[after] == '\t' || all[after] == '\n' || all[after] == '\r' ||
                              all[after] == '\f' || all[after] == '/' || all[after] == '>'))
    return std::nullopt;
  return after;
}

std::optional<std::string_view> AttributeValueCheck::writtenValue(int line, int column, std::string_view element,
                                                                  std::string_view name) {
  const std::optional<size_t> tag = startTag(line, column, element);
  if (!tag) return std::nullopt;
  // The tag may go on over further lines: read on in the whole text, up to its '>'.
  const std::string_view all = text_->bytes();
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
  size_t i = *tag;
  // A '>' inside a quoted value is skipped by the quote handling below, so only the tag's own '>'
  // ends the scan.
  while (i < all.size() && all[i] != '>') {
    while (i < all.size() && (blank(all[i]) || all[i] == '/')) ++i;
    const size_t nameStart = i;
    while (i < all.size() && !blank(all[i]) && all[i] != '=' && all[i] != '>' && all[i] != '/') ++i;
    const std::string_view attribute = all.substr(nameStart, i - nameStart);
    size_t next = i;
    while (next < all.size() && blank(all[next])) ++next;
    std::string_view value;
    if (next < all.size() && all[next] == '=') {
      i = next + 1;
      while (i < all.size() && blank(all[i])) ++i;
      if (i < all.size() && (all[i] == '"' || all[i] == '\'')) {
        const size_t close = all.find(all[i], i + 1);
        // A quote that is never closed gives no written value at all.
        if (close == std::string_view::npos) return std::nullopt;
        value = all.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        const size_t valueStart = i;
        while (i < all.size() && !blank(all[i]) && all[i] != '>') ++i;
        value = all.substr(valueStart, i - valueStart);
      }
    }
    // The first attribute of that name wins. One written without '=' yields an empty value.
    if (equalsIgnoringCase(attribute, name)) return value;
    // Without this step, a position where neither a name nor a value could be read would leave i
    // unchanged and loop forever.
    if (attribute.empty() && i == nameStart) ++i;  // a stray character: step over it
  }
  return std::nullopt;
}

void AttributeValueCheck::collect(TidyDoc doc) {
  currentHtml_ = isCurrentHtmlDocument(doc);
  // Depth first without recursion: documents nest up to the engine's limit.
  std::vector<std::pair<TidyNode, bool>> stack = {{tidyGetRoot(doc), false}};  // node, inside a foreign vocabulary
  while (!stack.empty()) {
    // The pair is copied, so check() may set this node's foreign flag without touching its
    // siblings, and the children are pushed with the updated flag.
    auto [node, foreign] = stack.back();
    stack.pop_back();
    const TidyNodeType type = tidyNodeGetType(node);
    const bool element = type == TidyNode_Start || type == TidyNode_StartEnd;
    if (element) check(node, foreign);
    // Only the root and elements are descended into; the children of any other node are not
    // visited.
    if (type != TidyNode_Root && !element) continue;
    // Children pushed in reverse keep the faults in document order.
    const size_t first = stack.size();
    for (TidyNode child = tidyGetChild(node); child; child = tidyGetNext(child)) stack.emplace_back(child, foreign);
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(first), stack.end());
  }
}

void AttributeValueCheck::check(TidyNode node, bool& foreign) {
  const char* rawName = tidyNodeGetName(node);
  const std::string element = lowerAscii(rawName ? rawName : "");
  foreign = foreign || isForeignRoot(element);
  std::vector<Attribute> attributes;
  // Defaults to "text" when there is no type attribute; if type appears twice, the last one wins.
  std::string inputType = "text";
  for (TidyAttr attr = tidyAttrFirst(node); attr; attr = tidyAttrNext(attr)) {
    const char* name = tidyAttrName(attr);
    const char* value = tidyAttrValue(attr);
    if (!name) continue;
    attributes.push_back({lowerAscii(name), value ? value : ""});
    if (attributes.back().name == "type" && element == "input") inputType = lowerAscii(attributes.back().value);
  }
  const ValueContext context{element, inputType};
  const int line = static_cast<int>(tidyNodeLine(node)), column = static_cast<int>(tidyNodeColumn(node));
  const auto judge = [&](std::string_view name, std::string_view value) {
    std::optional<ValueFault> fault = ariaFault(element, name, value);
    // ARIA rules hold everywhere, including SVG, MathML and older HTML. HTML's own value rules
    // hold only outside foreign content in current HTML.
    if (!fault && !foreign && currentHtml_) fault = htmlValueFault(context, name, value);
    return fault;
  };
  for (const Attribute& a : attributes) {
    std::optional<ValueFault> fault = judge(a.name, a.value);
    // libtidy trims the blanks around most values (`popover=" "` becomes ""): a value whose
    // rule takes no blanks is read as written.
    if (!fault && text_ && judge(a.name, " " + a.value)) {
      const auto written = writtenValue(line, column, element, a.name);
      // Only a written value that differs from libtidy's and trims to exactly it is re-judged, so
      // values libtidy changed in other ways are left as given.
      if (written && *written != a.value && trimmed(*written) == a.value) fault = judge(a.name, *written);
    }
    if (!fault) continue;
    // libtidy copies an inline element left open around a block (a custom element) into the
    // block, attributes and all: the element as written is reported, not each copy.
    if (text_ && !startTag(line, column, element)) continue;
    found_.push_back({line, column, a.name, std::move(*fault)});
  }
}

std::vector<PlacedFault> AttributeValueCheck::faults() const {
  std::vector<PlacedFault> out;
  for (const PlacedFault& f : found_)
    if (!reported_.count({f.line, f.column, f.attribute})) out.push_back(f);
  return out;
}

}  // namespace vlmengine
