// Content-model rules checked on libtidy's tree. libtidy repairs some markup while it parses
// (an implicit <dd> or <li> around misplaced content, with a warning of its own): a parent is
// judged only when every child it is judged by stands in the text as written.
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

class Checker {
 public:
  Checker(TidyDoc doc, const JobText& text, TidyColumnMap& columns) : doc_(doc), text_(text), columns_(columns) {}

  // Reads every element's start tag once, in the order of their places in the text, so that a
  // line of many elements (a minified page) is read once, however the checks look back and ahead.
  void findWritten();
  void run();
  std::vector<ContentModelFault> take() { return std::move(faults_); }

 private:
  // Whether the element's start tag stands at its position in the text (libtidy did not make it).
  bool written(TidyNode n) const;
  bool readWritten(TidyNode n);
  bool hasText(TidyNode n);
  // The element children and the text children that are not white space.
  std::vector<TidyNode> contentOf(TidyNode parent);
  void add(TidyNode at, ContentModelCode code, std::string text);

  void checkChildren(TidyNode n, std::string_view name);
  void checkParent(TidyNode n, std::string_view name);
  void firstChildOnly(TidyNode parent, std::string_view parentName, std::string_view childName);
  void checkFigure(TidyNode figure);
  void checkList(TidyNode list, std::string_view name);
  void checkDefinitions(TidyNode dl);
  void checkPicture(TidyNode picture);
  void checkInteractive(TidyNode n, std::string_view name, std::string_view container);
  void checkSrcset(TidyNode n, std::string_view name, TidyNode next);

  TidyDoc doc_;
  const JobText& text_;
  TidyColumnMap& columns_;
  std::vector<ContentModelFault> faults_;
  std::unordered_map<TidyNode, bool> written_;
  // Where readWritten() last stood.
  LineByteCursor cursor_;
};

bool Checker::written(TidyNode n) const {
  const auto found = written_.find(n);
  return found != written_.end() && found->second;
}

void Checker::findWritten() {
  struct Place {
    uint line, column;
    TidyNode node;
  };
  std::vector<Place> places;
  std::vector<TidyNode> stack = {tidyGetRoot(doc_)};
  while (!stack.empty()) {
    const TidyNode n = stack.back();
    stack.pop_back();
    if (isElement(n)) places.push_back({tidyNodeLine(n), tidyNodeColumn(n), n});
    for (TidyNode c = tidyGetChild(n); c; c = tidyGetNext(c)) stack.push_back(c);
  }
  // libtidy moves some nodes (misplaced table content goes before the table): tree order is not
  // always text order.
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
  });
  written_.reserve(places.size());
  for (const Place& p : places) written_.emplace(p.node, readWritten(p.node));
}

bool Checker::readWritten(TidyNode n) {
  const auto line = static_cast<int32_t>(tidyNodeLine(n));
  const auto column = static_cast<int32_t>(tidyNodeColumn(n));
  if (line < 1 || column < 1 || static_cast<size_t>(line) > text_.lineCount()) return false;
  const std::string_view bytes = text_.line(static_cast<size_t>(line - 1));
  // The byte offset of the UTF-16 character libtidy's column stands for.
  const int32_t character = columns_.character(line, column);
  // Places come in text order: go on from the last place on the same line.
  size_t at = cursor_.byteOf(line, bytes, character);
  while (at < bytes.size() && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80) ++at;
  const std::string_view name = nameOf(n);
  if (at + 1 + name.size() > bytes.size() || bytes[at] != '<') return false;
  const std::string_view tag = bytes.substr(at + 1, name.size());
  if (!lowerEquals(tag, name)) return false;
  const size_t after = at + 1 + name.size();
  return after == bytes.size() || !((bytes[after] >= 'a' && bytes[after] <= 'z') || (bytes[after] >= 'A' && bytes[after] <= 'Z') ||
                                    (bytes[after] >= '0' && bytes[after] <= '9') || bytes[after] == '-');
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

std::vector<TidyNode> Checker::contentOf(TidyNode parent) {
  std::vector<TidyNode> children;
  for (TidyNode c = tidyGetChild(parent); c; c = tidyGetNext(c))
    if (isElement(c) || (tidyNodeGetType(c) == TidyNode_Text && hasText(c))) children.push_back(c);
  return children;
}

void Checker::add(TidyNode at, ContentModelCode code, std::string text) {
  ContentModelFault f;
  f.code = code;
  f.line = static_cast<int32_t>(tidyNodeLine(at));
  f.character = columns_.character(f.line, static_cast<int32_t>(tidyNodeColumn(at)));
  f.text = std::move(text);
  faults_.push_back(std::move(f));
}

void Checker::firstChildOnly(TidyNode parent, std::string_view parentName, std::string_view childName) {
  const std::vector<TidyNode> children = contentOf(parent);
  for (size_t i = 1; i < children.size(); ++i)
    if (isElement(children[i]) && nameOf(children[i]) == childName && written(children[i]))
      add(children[i], kFaultChildPlace,
          "<" + std::string(childName) + "> must be the first child of <" + std::string(parentName) + ">");
}

void Checker::checkFigure(TidyNode figure) {
  const std::vector<TidyNode> children = contentOf(figure);
  bool seen = false;
  for (size_t i = 0; i < children.size(); ++i) {
    if (!isElement(children[i]) || nameOf(children[i]) != "figcaption" || !written(children[i])) continue;
    if (seen) add(children[i], kFaultChildPlace, "<figure> may hold only one <figcaption>");
    else if (i != 0 && i + 1 != children.size())
      add(children[i], kFaultChildPlace, "<figcaption> must be the first or last child of <figure>");
    seen = true;
  }
}

void Checker::checkList(TidyNode list, std::string_view name) {
  for (TidyNode c = tidyGetChild(list); c; c = tidyGetNext(c)) {
    if (isElement(c)) {
      const std::string_view child = nameOf(c);
      if (child == "li" || child == "script" || child == "template" || !written(c)) continue;
      add(c, kFaultChildNotAllowed, "<" + std::string(child) + "> isn't allowed in <" + std::string(name) + "> elements");
    } else if (tidyNodeGetType(c) == TidyNode_Text && hasText(c)) {
      add(c, kFaultChildNotAllowed, "plain text isn't allowed in <" + std::string(name) + "> elements");
    }
  }
}

void Checker::checkDefinitions(TidyNode dl) {
  // Only a list of <dt> and <dd> as written: libtidy rebuilds <div> groups and misplaced content.
  std::vector<TidyNode> items;
  for (TidyNode c = tidyGetChild(dl); c; c = tidyGetNext(c)) {
    if (tidyNodeGetType(c) == TidyNode_Text && hasText(c)) return;
    if (!isElement(c)) continue;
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
// <optgroup> of a customisable select). Judged only when the parent stands in the text as
// written (an implied <body> is the browser's too): an element libtidy made around the child
// says nothing of where the author put it. Template content has no parent to judge by.
void Checker::checkParent(TidyNode n, std::string_view name) {
  std::string_view allowed, alsoAllowed;
  if (name == "summary") allowed = "details";
  else if (name == "legend") allowed = "fieldset", alsoAllowed = "optgroup";
  else if (name == "figcaption") allowed = "figure";
  else return;
  const TidyNode parent = tidyGetParent(n);
  if (!parent || !isElement(parent)) return;
  const std::string_view parentName = nameOf(parent);
  if (parentName == allowed || parentName == alsoAllowed || parentName == "template" || isCustomName(parentName)) return;
  if (parentName != "body" && !written(parent)) return;
  add(n, kFaultChildNotAllowed,
      "<" + std::string(name) + "> isn't allowed in <" + std::string(parentName) + "> elements (only in <" +
          std::string(allowed) + ">)");
}

void Checker::checkChildren(TidyNode n, std::string_view name) {
  if (name == "details") firstChildOnly(n, name, "summary");
  else if (name == "fieldset") firstChildOnly(n, name, "legend");
  else if (name == "figure") checkFigure(n);
  else if (name == "ul" || name == "ol" || name == "menu") checkList(n, name);
  else if (name == "dl") checkDefinitions(n);
  else if (name == "picture") checkPicture(n);
}

void Checker::run() {
  // Depth first without recursion: the tree may be thousands of levels deep.
  struct Frame {
    TidyNode node;
    std::string_view container;  // the <a> or <button> this node is inside; empty none
  };
  std::vector<Frame> stack;
  for (TidyNode c = tidyGetChild(tidyGetRoot(doc_)); c; c = tidyGetNext(c)) stack.push_back({c, {}});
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
    if (tidyNodeGetType(n) == TidyNode_StartEnd && isCustomName(name) && written(n))
      add(n, kFaultSelfClosedCustom,
          "<" + std::string(name) + "/> is not a void element: the slash is ignored and <" + std::string(name) +
              "> stays open");
    if (isJudged(name) && written(n)) {
      checkChildren(n, name);
      checkParent(n, name);
    }
    std::string_view container = frame.container;
    if (name == "template") container = {};  // its content is a document of its own
    else if (container.empty() && (name == "a" || name == "button")) container = name;
    const size_t mark = stack.size();
    for (TidyNode c = tidyGetChild(n); c; c = tidyGetNext(c)) stack.push_back({c, container});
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
