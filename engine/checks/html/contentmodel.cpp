// Content-model rules checked on libtidy's tree. libtidy repairs some markup while it parses
// (an implicit <dd> or <li> around misplaced content, with a warning of its own): a parent is
// judged only when every child it is judged by stands in the text as written. An inline element
// left open around a block (a custom element, taken as inline by the shipped configuration) is
// copied by libtidy into the block, in front of the block's content: the rules look through such
// made-up copies and judge the children as the page has them.
#include "engine/checks/html/contentmodel.h"

#include <tidy/tidybuffio.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "engine/checks/html/currenthtml.h"
#include "engine/checks/html/srcset.h"

namespace vlmengine {

namespace {

bool isElement(TidyNode n) {
  const TidyNodeType t = tidyNodeGetType(n);
  return t == TidyNode_Start || t == TidyNode_StartEnd;
}

std::string_view nameOf(TidyNode n) {
  const char* name = tidyNodeGetName(n);
  return name ? name : "";
}

// The attribute `name` (lower case), or null.
TidyAttr attributeOf(TidyNode n, std::string_view name) {
  for (TidyAttr a = tidyAttrFirst(n); a; a = tidyAttrNext(a)) {
    const char* an = tidyAttrName(a);
    if (!an) continue;
    const std::string_view have(an);
    if (std::equal(have.begin(), have.end(), name.begin(), name.end(),
                   [](char x, char y) { return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == y; }))
      return a;
  }
  return nullptr;
}

std::string_view valueOf(TidyAttr a) {
  const char* v = a ? tidyAttrValue(a) : nullptr;
  return v ? v : "";
}

bool lowerEquals(std::string_view value, std::string_view lower) {
  return std::equal(value.begin(), value.end(), lower.begin(), lower.end(),
                    [](char x, char y) { return (x >= 'A' && x <= 'Z' ? x - 'A' + 'a' : x) == y; });
}

// The elements judged by their children or by their parent (most of a page is neither: the
// name spares them the look-up of where they stand).
bool isJudged(std::string_view name) {
  constexpr std::string_view kJudged[] = {"details", "fieldset", "figure", "ul", "ol", "menu", "dl",
                                          "picture", "summary", "legend", "figcaption"};
  return std::find(std::begin(kJudged), std::end(kJudged), name) != std::end(kJudged);
}

bool isCustomName(std::string_view name) {
  return name.size() > 1 && name[0] >= 'a' && name[0] <= 'z' && name.find('-') != std::string_view::npos;
}

// The elements libtidy copies into a block when they are open around it: custom elements and
// the phrasing elements it knows as inline. Other elements it makes up (an implied <li>, <dd> or
// <body>) are repairs it reports itself.
bool isInlineCopyName(std::string_view name) {
  constexpr std::string_view kInline[] = {"a",    "abbr", "b",     "bdi",    "bdo",  "big",    "cite", "code",
                                          "data", "del",  "dfn",   "em",     "font", "i",      "ins",  "kbd",
                                          "mark", "q",    "s",     "samp",   "slot", "small",  "span", "strike",
                                          "strong", "sub", "sup",  "time",   "tt",   "u",      "var"};
  return isCustomName(name) || std::find(std::begin(kInline), std::end(kInline), name) != std::end(kInline);
}

bool isVoidName(std::string_view name) {
  constexpr std::string_view kVoid[] = {"area", "base", "br",    "col",  "embed",  "hr",    "img",
                                        "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::find(std::begin(kVoid), std::end(kVoid), name) != std::end(kVoid);
}

bool isNameByte(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == ':' || c == '_';
}

class Checker {
 public:
  Checker(TidyDoc doc, const JobText& text, TidyColumnMap& columns) : doc_(doc), text_(text), columns_(columns) {}

  // Reads every element's start tag once, in the order of their places in the text, so that a
  // line of many elements (a minified page) is read once, however the checks look back and ahead.
  void findWritten();
  void run();
  std::vector<ContentModelFault> take() { return std::move(faults_); }

 private:
  struct Place {
    bool written = false;          // the element's start tag stands at its position in the text
    size_t offset = kNoOffset;     // the byte of the text at its position
  };
  static constexpr size_t kNoOffset = static_cast<size_t>(-1);

  // Whether the element's start tag stands at its position in the text (libtidy did not make it).
  bool written(TidyNode n) const;
  // The byte of the text at the element's position; kNoOffset when it has none.
  size_t offsetOf(TidyNode n) const;
  Place readPlace(TidyNode n);
  bool hasText(TidyNode n);
  // Whether `n` is a copy libtidy made of an inline element left open around a block.
  bool isMadeUpCopy(TidyNode n) const;
  // The element children and the text children that are not white space, seen through made-up
  // copies. In a template a <slot> stands for content given elsewhere: it is left out.
  std::vector<TidyNode> contentOf(TidyNode parent, bool inTemplate);
  // The element the author wrote the element at `child` in when libtidy moved it out of one (a
  // block in an inline element): the innermost element still open in the text at its start
  // tag; empty when none is open after the start of `parent` or of the element before `child`.
  std::string openElementBefore(TidyNode child, TidyNode parent) const;
  void add(TidyNode at, ContentModelCode code, std::string text);

  void checkChildren(TidyNode n, std::string_view name, bool inTemplate);
  void checkParent(TidyNode n, std::string_view name);
  void firstChildOnly(TidyNode parent, std::string_view parentName, std::string_view childName, bool inTemplate);
  void checkFigure(TidyNode figure, bool inTemplate);
  void checkList(TidyNode list, std::string_view name, bool inTemplate);
  void checkDefinitions(TidyNode dl, bool inTemplate);
  void checkEndTagOfBr(TidyNode br);
  void checkPicture(TidyNode picture);
  void checkInteractive(TidyNode n, std::string_view name, std::string_view container);
  void checkSrcset(TidyNode n, std::string_view name, TidyNode next);

  TidyDoc doc_;
  const JobText& text_;
  TidyColumnMap& columns_;
  std::vector<ContentModelFault> faults_;
  std::unordered_map<TidyNode, Place> places_;
  // Where readPlace() last stood.
  LineByteCursor cursor_;
};

bool Checker::written(TidyNode n) const {
  const auto found = places_.find(n);
  return found != places_.end() && found->second.written;
}

size_t Checker::offsetOf(TidyNode n) const {
  const auto found = places_.find(n);
  return found != places_.end() ? found->second.offset : kNoOffset;
}

bool Checker::isMadeUpCopy(TidyNode n) const { return isElement(n) && !written(n) && isInlineCopyName(nameOf(n)); }

void Checker::findWritten() {
  struct Start {
    uint line, column;
    TidyNode node;
  };
  std::vector<Start> starts;
  std::vector<TidyNode> stack = {tidyGetRoot(doc_)};
  while (!stack.empty()) {
    const TidyNode n = stack.back();
    stack.pop_back();
    if (isElement(n)) starts.push_back({tidyNodeLine(n), tidyNodeColumn(n), n});
    for (TidyNode c = tidyGetChild(n); c; c = tidyGetNext(c)) stack.push_back(c);
  }
  // libtidy moves some nodes (misplaced table content goes before the table): tree order is not
  // always text order.
  std::stable_sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  places_.reserve(starts.size());
  for (const Start& p : starts) places_.emplace(p.node, readPlace(p.node));
}

Checker::Place Checker::readPlace(TidyNode n) {
  Place place;
  const auto line = static_cast<int32_t>(tidyNodeLine(n));
  const auto column = static_cast<int32_t>(tidyNodeColumn(n));
  if (line < 1 || column < 1 || static_cast<size_t>(line) > text_.lineCount()) return place;
  const std::string_view bytes = text_.line(static_cast<size_t>(line - 1));
  // The byte offset of the UTF-16 character libtidy's column stands for.
  const int32_t character = columns_.character(line, column);
  // Places come in text order: go on from the last place on the same line.
  size_t at = cursor_.byteOf(line, bytes, character);
  while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
  place.offset = static_cast<size_t>(bytes.data() - text_.bytes().data()) + at;
  const std::string_view name = nameOf(n);
  if (at + 1 + name.size() > bytes.size() || bytes[at] != '<') return place;
  const std::string_view tag = bytes.substr(at + 1, name.size());
  if (!lowerEquals(tag, name)) return place;
  const size_t after = at + 1 + name.size();
  place.written = after == bytes.size() || !((bytes[after] >= 'a' && bytes[after] <= 'z') ||
                                             (bytes[after] >= 'A' && bytes[after] <= 'Z') ||
                                             (bytes[after] >= '0' && bytes[after] <= '9') || bytes[after] == '-');
  return place;
}

bool Checker::hasText(TidyNode n) {
  TidyBuffer buffer;
  tidyBufInit(&buffer);
  bool found = false;
  if (tidyNodeGetValue(doc_, n, &buffer) && buffer.bp) {
    for (uint i = 0; i < buffer.size && !found; ++i) {
      const byte c = buffer.bp[i];
      found = !(c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f');
    }
  }
  tidyBufFree(&buffer);
  return found;
}

std::vector<TidyNode> Checker::contentOf(TidyNode parent, bool inTemplate) {
  std::vector<TidyNode> children;
  // Copies nest (one for each element left open): their content is read in place, in order.
  std::vector<TidyNode> next = {tidyGetChild(parent)};
  while (!next.empty()) {
    const TidyNode c = next.back();
    if (!c) {
      next.pop_back();
      continue;
    }
    next.back() = tidyGetNext(c);
    if (isMadeUpCopy(c)) next.push_back(tidyGetChild(c));
    else if (isElement(c) ? !(inTemplate && nameOf(c) == "slot") : tidyNodeGetType(c) == TidyNode_Text && hasText(c))
      children.push_back(c);
  }
  return children;
}

std::string Checker::openElementBefore(TidyNode child, TidyNode parent) const {
  const size_t end = offsetOf(child);
  if (end == kNoOffset) return {};
  // Back to the start of the element before it, or of its parent: what came before is closed
  // or is the parent, and a page of stray elements is read once, not back to its start for each.
  size_t stop = offsetOf(parent);
  for (TidyNode before = tidyGetPrev(child); before; before = tidyGetPrev(before)) {
    if (isElement(before) && written(before)) {
      stop = offsetOf(before);
      break;
    }
  }
  if (stop == kNoOffset || stop >= end) return {};
  constexpr size_t kReach = 65536;  // far enough for any markup written around one element
  stop = std::max(stop, end > kReach ? end - kReach : 0);
  const std::string_view text = text_.bytes();
  std::unordered_map<std::string, int> closed;  // end tags read that no start tag has matched yet
  std::string name;
  for (size_t at = end; at > stop;) {
    at = text.rfind('<', at - 1);
    if (at == std::string_view::npos || at < stop) break;
    size_t k = at + 1;
    const bool endTag = k < text.size() && text[k] == '/';
    if (endTag) ++k;
    name.clear();
    for (; k < text.size() && isNameByte(text[k]); ++k)
      name += static_cast<char>(text[k] >= 'A' && text[k] <= 'Z' ? text[k] - 'A' + 'a' : text[k]);
    if (name.empty() || !(name[0] >= 'a' && name[0] <= 'z')) continue;  // a comment, or no tag
    if (endTag) {
      ++closed[name];
      continue;
    }
    const size_t close = text.find('>', k);
    if (isVoidName(name) || (close != std::string_view::npos && close < end && text[close - 1] == '/')) continue;
    if (auto found = closed.find(name); found != closed.end() && found->second > 0) {
      --found->second;
      continue;
    }
    return name;
  }
  return {};
}

void Checker::add(TidyNode at, ContentModelCode code, std::string text) {
  ContentModelFault f;
  f.code = code;
  f.line = static_cast<int32_t>(tidyNodeLine(at));
  f.character = columns_.character(f.line, static_cast<int32_t>(tidyNodeColumn(at)));
  f.text = std::move(text);
  faults_.push_back(std::move(f));
}

void Checker::firstChildOnly(TidyNode parent, std::string_view parentName, std::string_view childName, bool inTemplate) {
  const std::vector<TidyNode> children = contentOf(parent, inTemplate);
  for (size_t i = 1; i < children.size(); ++i)
    if (isElement(children[i]) && nameOf(children[i]) == childName && written(children[i]))
      add(children[i], kFaultChildPlace,
          "<" + std::string(childName) + "> must be the first child of <" + std::string(parentName) + ">");
}

void Checker::checkFigure(TidyNode figure, bool inTemplate) {
  const std::vector<TidyNode> children = contentOf(figure, inTemplate);
  bool seen = false;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!isElement(children[i]) || nameOf(children[i]) != "figcaption" || !written(children[i])) continue;
    if (seen) add(children[i], kFaultChildPlace, "<figure> may hold only one <figcaption>");
    else if (i != 0 && i + 1 != children.size())
      add(children[i], kFaultChildPlace, "<figcaption> must be the first or last child of <figure>");
    seen = true;
  }
}

// A <slot> in a template stands for the items a shadow root's host gives. <summary>, <legend>
// and <figcaption> are left to checkParent(), which names the element they belong in.
void Checker::checkList(TidyNode list, std::string_view name, bool inTemplate) {
  for (const TidyNode c : contentOf(list, inTemplate)) {
    if (isElement(c)) {
      const std::string_view child = nameOf(c);
      if (child == "li" || child == "script" || child == "template" || child == "summary" || child == "legend" ||
          child == "figcaption" || !written(c))
        continue;
      add(c, kFaultChildNotAllowed, "<" + std::string(child) + "> isn't allowed in <" + std::string(name) + "> elements");
    } else {
      add(c, kFaultChildNotAllowed, "plain text isn't allowed in <" + std::string(name) + "> elements");
    }
  }
}

void Checker::checkDefinitions(TidyNode dl, bool inTemplate) {
  // Only a list of <dt> and <dd> as written: libtidy rebuilds <div> groups and misplaced content.
  std::vector<TidyNode> items;
  for (const TidyNode c : contentOf(dl, inTemplate)) {
    if (!isElement(c)) return;
    const std::string_view child = nameOf(c);
    if (child == "script" || child == "template") continue;
    if ((child != "dt" && child != "dd") || !written(c)) return;
    items.push_back(c);
  }
  if (items.empty()) return;
  if (nameOf(items.front()) == "dd") add(items.front(), kFaultChildPlace, "<dd> must follow a <dt> in <dl>");
  if (nameOf(items.back()) == "dt") add(items.back(), kFaultChildPlace, "<dt> must be followed by a <dd> in <dl>");
}

void Checker::checkPicture(TidyNode picture) {
  bool image = false;
  for (TidyNode c = tidyGetChild(picture); c; c = tidyGetNext(c)) {
    if (!isElement(c)) continue;
    if (nameOf(c) == "img") image = true;
    else if (image && nameOf(c) == "source" && written(c))
      add(c, kFaultChildPlace, "<source> must come before the <img> in <picture>");
  }
}

void Checker::checkInteractive(TidyNode n, std::string_view name, std::string_view container) {
  std::string what;
  if (name == "button" || name == "select" || name == "textarea" || name == "label" || name == "iframe" ||
      name == "details" || name == "embed" || (name == "a" && (container == "a" || attributeOf(n, "href"))))
    what = "<" + std::string(name) + ">";
  else if (name == "input" && !lowerEquals(valueOf(attributeOf(n, "type")), "hidden"))
    what = "<input>";
  else if ((name == "audio" || name == "video") && attributeOf(n, "controls"))
    what = "<" + std::string(name) + "> with controls";
  else if (name == "img" && attributeOf(n, "usemap"))
    what = "<img> with usemap";
  else if (attributeOf(n, "tabindex"))
    what = "<" + std::string(name) + "> with tabindex";
  if (!what.empty() && written(n))
    add(n, kFaultInteractiveInside, what + " isn't allowed inside <" + std::string(container) + ">");
}

void Checker::checkSrcset(TidyNode n, std::string_view name, TidyNode next) {
  const TidyAttr srcset = attributeOf(n, "srcset");
  if (!srcset) return;
  const std::string_view value = valueOf(srcset);
  const TidyAttr sizes = attributeOf(n, "sizes");
  const std::string reason = srcsetFault(value, sizes != nullptr);
  const std::string element = "<" + std::string(name) + ">";
  if (!reason.empty()) {
    add(n, kFaultSrcset, element + " attribute \"srcset\" has invalid value \"" + std::string(value) + "\": " + reason);
    return;
  }
  if (sizes || !srcsetHasWidths(value)) return;
  if (name == "source") {
    // The <img> that follows may size it: lazy loading with "auto" sizes.
    while (next && !isElement(next)) next = tidyGetNext(next);
    if (next && nameOf(next) == "img" && lowerEquals(valueOf(attributeOf(next, "loading")), "lazy")) {
      std::string_view imgSizes = valueOf(attributeOf(next, "sizes"));
      while (!imgSizes.empty() && (imgSizes.front() == ' ' || imgSizes.front() == '\t' || imgSizes.front() == '\n'))
        imgSizes.remove_prefix(1);
      if (imgSizes.size() >= 4 && lowerEquals(imgSizes.substr(0, 4), "auto") &&
          (imgSizes.size() == 4 || imgSizes[4] == ',' || imgSizes[4] == ' '))
        return;
    }
  }
  add(n, kFaultSrcset, element + " attribute \"srcset\" gives widths (w) but the element has no \"sizes\" attribute");
}

// <summary>, <legend> and <figcaption> stand only in their own parent (a <legend> also in the
// <optgroup> of a customisable select). Judged by the element the author wrote them in, through
// libtidy's copies of inline elements; not when libtidy made up the parent otherwise (an implied
// <body> is the browser's too). Template content has no parent to judge by, a custom element
// its own content model, and a <slot> stands for content given elsewhere.
void Checker::checkParent(TidyNode n, std::string_view name) {
  std::string_view allowed, alsoAllowed;
  if (name == "summary") allowed = "details";
  else if (name == "legend") allowed = "fieldset", alsoAllowed = "optgroup";
  else if (name == "figcaption") allowed = "figure";
  else return;
  const auto free = [&](std::string_view parentName) {
    return parentName == allowed || parentName == alsoAllowed || parentName == "template" || parentName == "slot" ||
           isCustomName(parentName);
  };
  TidyNode parent = tidyGetParent(n);
  while (parent && isMadeUpCopy(parent)) parent = tidyGetParent(parent);
  if (!parent || !isElement(parent)) return;
  std::string parentName(nameOf(parent));
  if (free(parentName)) return;
  if (parentName != "body" && !written(parent)) return;
  // libtidy closes an inline element before the block it held: name the element as written.
  if (std::string open = openElementBefore(n, parent); !open.empty()) parentName = std::move(open);
  if (free(parentName)) return;
  add(n, kFaultChildNotAllowed,
      "<" + std::string(name) + "> isn't allowed in <" + parentName + "> elements (only in <" + std::string(allowed) + ">)");
}

void Checker::checkChildren(TidyNode n, std::string_view name, bool inTemplate) {
  if (name == "details") firstChildOnly(n, name, "summary", inTemplate);
  else if (name == "fieldset") firstChildOnly(n, name, "legend", inTemplate);
  else if (name == "figure") checkFigure(n, inTemplate);
  else if (name == "ul" || name == "ol" || name == "menu") checkList(n, name, inTemplate);
  else if (name == "dl") checkDefinitions(n, inTemplate);
  else if (name == "picture") checkPicture(n);
}

// libtidy reads "</br>" as <br>, as browsers do, without a word.
void Checker::checkEndTagOfBr(TidyNode br) {
  const size_t at = offsetOf(br);
  const std::string_view text = text_.bytes();
  if (written(br) || at == kNoOffset || at + 4 > text.size() || text[at] != '<' || text[at + 1] != '/' ||
      !lowerEquals(text.substr(at + 2, 2), "br") || (at + 4 < text.size() && isNameByte(text[at + 4])))
    return;
  add(br, kFaultEndTagOfVoid, "</br> is not allowed: <br> has no end tag (browsers read it as <br>)");
}

void Checker::run() {
  // Depth first without recursion: the tree may be thousands of levels deep.
  struct Frame {
    TidyNode node;
    std::string_view container;  // the <a> or <button> this node is inside; empty none
    bool inTemplate;
  };
  std::vector<Frame> stack;
  for (TidyNode c = tidyGetChild(tidyGetRoot(doc_)); c; c = tidyGetNext(c)) stack.push_back({c, {}, false});
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    const Frame frame = stack.back();
    stack.pop_back();
    const TidyNode n = frame.node;
    if (!isElement(n)) continue;
    const std::string_view name = nameOf(n);
    if (name == "svg" || name == "math") continue;  // foreign content has rules of its own
    if (!frame.container.empty()) checkInteractive(n, name, frame.container);
    if (name == "img" || name == "source") checkSrcset(n, name, tidyGetNext(n));
    if (name == "br") checkEndTagOfBr(n);
    if (tidyNodeGetType(n) == TidyNode_StartEnd && isCustomName(name) && written(n))
      add(n, kFaultSelfClosedCustom,
          "<" + std::string(name) + "/> is not a void element: the slash is ignored and <" + std::string(name) +
              "> stays open");
    if (isJudged(name) && written(n)) {
      checkChildren(n, name, frame.inTemplate);
      checkParent(n, name);
    }
    std::string_view container = frame.container;
    if (name == "template") container = {};  // its content is a document of its own
    else if (container.empty() && (name == "a" || name == "button")) container = name;
    const size_t mark = stack.size();
    const bool inTemplate = frame.inTemplate || name == "template";
    for (TidyNode c = tidyGetChild(n); c; c = tidyGetNext(c)) stack.push_back({c, container, inTemplate});
    std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
  }
}

}  // namespace

std::vector<ContentModelFault> contentModelFaults(TidyDoc doc, const JobText& text, TidyColumnMap& columns) {
  if (!isCurrentHtmlDocument(doc)) return {};
  Checker checker(doc, text, columns);
  checker.findWritten();
  checker.run();
  return checker.take();
}

}  // namespace vlmengine
