// ZRNodeClassW: reading the XML subset through FileStoreW's cursor and token reader.
#include "foundation/xml/zrnodeclassw.h"

#include <string>

namespace {

// Digits and a minus sign are single ASCII units, so widening each char gives the same text in
// UTF-16; for example, 200 becomes u"200".
std::u16string decimal(int v)
{
  const std::string s = std::to_string(v);
  return std::u16string(s.begin(), s.end());
}

// Used for names in error messages: "abc" comes out with its two quote marks; quotes inside the
// name are not escaped.
std::u16string quoted(const StrStoreW &s)
{
  std::u16string out;
  out.reserve(s.getLength() + 2);
  out += u'"';
  out += s.view();
  out += u'"';
  return out;
}

} // namespace

// addAttribute sets at most one of the two value forms, and deleting the null one does nothing.
ZRNodeAttributeStoreW::~ZRNodeAttributeStoreW()
{
  delete value;
  delete valueEx;
}

// Both arrays are set to own their items, so deleting them frees every child node and attribute
// record; name points into attributes and parent to the owner, so neither is deleted here.
ZRNodeClassW::~ZRNodeClassW()
{
  delete children;
  delete multiLineText;
  delete text;
  delete attributes;
  delete errors;
}

// The store is created on the first error only, so a node without problems keeps errors null, and
// readers test for null before hasError.
void ZRNodeClassW::addError(int code, const char16_t *message)
{
  if (!errors) errors = new ErrorStoreW(0);
  errors->addError(code, message);
}

void ZRNodeClassW::addErrors(const ErrorStoreW *other)
{
  // A null or error-free source creates no empty store here.
  if (!other || !other->hasError()) return;
  if (!errors) errors = new ErrorStoreW(0);
  errors->addErrorFrom(*other);
}

// Counts the parent links up to the root: a root gives 0 and its child 1; readChildren compares
// this with kMaxDepth.
int ZRNodeClassW::depth() const
{
  int d = 0;
  for (const ZRNodeClassW *p = parent; p; p = p->parent) ++d;
  return d;
}

int ZRNodeClassW::addAttribute(const void *attributeName, int nameType, const void *value, unsigned flags)
{
  // The record is created first and deleted by the catch if a copy or the array growth throws;
  // once addPointer succeeds, the owning array frees it.
  auto *a = new ZRNodeAttributeStoreW();
  try {
    // A null name or an unknown nameType leaves the name empty.
    if (nameType == 0 && attributeName) a->name.setString(static_cast<const char16_t *>(attributeName));
    else if (nameType == 1 && attributeName) {
      a->name.copyFrom(*static_cast<const StrStoreExW *>(attributeName));
    } else if (nameType == 2 && attributeName) {
      a->name.setString(*static_cast<const StrStoreW *>(attributeName));
    }
    if ((flags & 0x1) || !value) {
      a->hasNoValue = true;
    } else {
      const char16_t *units = nullptr;
      // n stays -1 for a raw char16_t text, and is the store's own length for the two store types.
      int n = -1;
      if (flags & 0x4) {
        const auto *s = static_cast<const StrStoreExW *>(value);
        units = s->getBuffer();
        n = static_cast<int>(s->getLength());
      } else if (flags & 0x2) {
        const auto *s = static_cast<const StrStoreW *>(value);
        units = s->getBuffer();
        n = static_cast<int>(s->getLength());
      } else {
        units = static_cast<const char16_t *>(value);
      }
      // 0x8 wins over 0x4: a StrStoreExW value with both flags has only its units copied into a
      // plain StrStoreW, while 0x4 alone copy-constructs the whole StrStoreExW.
      if (flags & 0x8) {
        a->value = new StrStoreW();
        a->value->setStringAndStringLength(units, n);
      } else if (flags & 0x4) {
        a->valueEx = new StrStoreExW(*static_cast<const StrStoreExW *>(value));
      } else {
        a->valueEx = new StrStoreExW();
        a->valueEx->setStringAndStringLength(units, n);
      }
    }
    if (!attributes) {
      attributes = new PointerArrayManagerT<ZRNodeAttributeStoreW>();
      attributes->setOwnsItems(true);
    }
    attributes->addPointer(a);
  } catch (...) {
    delete a;
    throw;
  }
  // Only the first attribute becomes name; every call still marks the node as an element.
  if (!name) name = a;
  kind = 3;
  isElement = 1;
  return 3;
}

ZRNodeClassW *ZRNodeClassW::addChild(const char16_t *childName, unsigned flags)
{
  // Only with flag 0x1 and a name is a duplicate avoided; otherwise two children may share a name.
  if ((flags & 0x1) && childName)
    if (ZRNodeClassW *existing = findChild(childName)) return existing;
  auto *child = new ZRNodeClassW();
  try {
    if (childName) child->addAttribute(childName, 0, nullptr, 0x1);
    child->parent = this;
    if (!children) {
      children = new PointerArrayManagerT<ZRNodeClassW>();
      children->setOwnsItems(true);
    }
    children->addPointer(child);
  } catch (...) {
    delete child;
    throw;
  }
  return child;
}

// Linear, in child order, with an exact case-sensitive comparison; text, comment and CDATA
// children have no element name and are skipped.
ZRNodeClassW *ZRNodeClassW::findChild(const char16_t *childName) const
{
  if (!childName) return nullptr;
  for (int i = 0; i < childCount(); ++i) {
    ZRNodeClassW *c = childAt(i);
    if (c && c->isElement && c->elementName() && c->elementName()->view() == std::u16string_view(childName))
      return c;
  }
  return nullptr;
}

void ZRNodeClassW::removeChild(ZRNodeClassW *child)
{
  // findPointer gives -1 for an absent child, and a null children array counts as absent; because
  // the array owns its items, the caller's pointer must not be used afterwards.
  const int at = children ? children->findPointer(child) : -1;
  if (at >= 0) children->removePointerAt(static_cast<unsigned>(at)); // deletes it
}

int ZRNodeClassW::loadNodeTreeFromFile(const char16_t *path, unsigned flags)
{
  FileStoreW file;
  // On a load failure the loader's errors are copied into this node before the code is returned.
  if (file.loadFileEx(path, "rb", -1, LOAD_SNIFF) != FileStoreW::kLoadOk) {
    addErrors(file.errors);
    return ZRN_LOAD_FAILED;
  }
  return loadNodeTree(file, flags | ZRN_FROM_START);
}

int ZRNodeClassW::loadNodeTree(FileStoreW &file, unsigned flags)
{
  // The ZRN_AS_CHILDREN path keeps this node's earlier errors; a single-node read starts from
  // none.
  if (flags & ZRN_AS_CHILDREN) return loadNodeTreeAsChildren(file, flags);
  delete errors;
  errors = nullptr;

  if (flags & ZRN_FROM_START) {
    file.cursorLine = 1;
    file.cursorColumn = -1;
    file.skipBlanks();
    if (file.matchAhead(u"<?xml", 0)) {
      StrStoreExW declaration;
      if (!file.readToStringInLine(declaration, u"?>", 1)) return ZRN_BAD_XML_DECLARATION;
      file.skipBlanks();
    }
    flags &= ~ZRN_FROM_START;
  }
  // The order of the checks matters: the comment and CDATA openers also begin with '<' and must be
  // tested before the element case.
  if (file.atEnd()) return ZRN_END_OF_FILE;
  if (file.matchAhead(u"<!--", 2))
    return readDelimited(file, u"-->", 0x2, 2004120900,
                         u"ZRNodeClassW::loadNodeTree(): missing '-->' after '<!--'", ZRN_OPEN_COMMENT);
  if (file.matchAhead(u"<![CDATA[", 2))
    return readDelimited(file, u"]]>", 0x4, 2004120901,
                         u"ZRNodeClassW::loadNodeTree(): missing ']]>' after '<![CDATA['", ZRN_OPEN_CDATA);
  if (file.charAtCursor() == u'<') {
    // An end tag belongs to the parent, so the cursor stays on it and readChildren's readEndTag
    // consumes it.
    if (file.peekNextChar(1) == u'/') return ZRN_END_TAG_AHEAD;
    return readElement(file, flags);
  }
  readText(file, flags);
  return ZRN_NODE_READ;
}

int ZRNodeClassW::readDelimited(FileStoreW &file, const char16_t *end, unsigned flag, int errorCode,
                                const char16_t *errorText, int result)
{
  // The comment or CDATA flag is set before reading, so even a node whose end marker is missing
  // carries it.
  nodeFlags |= flag;
  // An end marker on the current line gives one-line text (kind 1); otherwise lines are gathered
  // into multiLineText (kind 2), and a nonzero result from readUntilString means the marker never
  // came.
  if (file.containsAfterCursor(end, 1)) {
    text = new StrStoreExW();
    file.readToStringInLine(*text, end, 1);
    kind = 1;
    return ZRN_NODE_READ;
  }
  multiLineText = new FileStoreW();
  kind = 2;
  if (file.readUntilString(multiLineText, end, 0) != 0) {
    addError(errorCode, errorText);
    return result;
  }
  return ZRN_NODE_READ;
}

void ZRNodeClassW::readText(FileStoreW &file, unsigned flags)
{
  // The same one-line/multi-line split as readDelimited, keyed on a '<' later on the current line;
  // with ZRN_DISCARD_TEXT the text is consumed but the node becomes kind 4, which callers remove.
  if (file.findCharAfterCursor(u'<', 1)) {
    if (flags & ZRN_DISCARD_TEXT) {
      StrStoreW skipped;
      file.readToCharInLine(skipped, u'<', 1);
      kind = 4;
      return;
    }
    text = new StrStoreExW();
    file.readToCharInLine(*text, u'<', 1);
    text->decodeCharacterReferences(0);
    kind = 1;
    return;
  }
  if (flags & ZRN_DISCARD_TEXT) {
    file.readUntilChar(nullptr, u'<', 0);
    kind = 4;
    return;
  }
  multiLineText = new FileStoreW();
  file.readUntilChar(multiLineText, u'<', 0x8); // every line with its references decoded
  kind = 2;
}

int ZRNodeClassW::readElement(FileStoreW &file, unsigned flags)
{
  StrStoreW token;
  // The line is recorded before any token is read, so it is the line of the start tag's '<'.
  line = file.cursorLine;
  file.readToken(token, 1); // the '<'
  file.readToken(token, 1);
  addAttribute(&token, 2, nullptr, 0x1);
  // Kept as a StrStoreW copy for the quoted messages below.
  const StrStoreW elementName(*this->elementName());
  // For <a x="1"/> the tokens are '<', 'a', then 'x', '=', the value, then '/', '>'; each pass
  // reads one attribute or the tag's end.
  for (;;) {
    file.readToken(token, 1);
    if (token.isEmpty()) { // the lines ran out inside the start tag
      addError(2004120704, (u"ZRNodeClassW::loadNodeTree(): ran into end of file before end tag for " +
                            quoted(elementName) + u".").c_str());
      return ZRN_EOF_IN_ELEMENT;
    }
    const std::u16string_view t = token.view();
    if (t == u"/") {
      file.readToken(token, 1);
      // A self-closing tag without its '>' is recorded but still counts as read.
      if (token.view() != u">")
        addError(2004120703, (u"ZRNodeClassW::loadNodeTree(): missing '>' after '/' near/on line " +
                              decimal(file.cursorLine)).c_str());
      return ZRN_NODE_READ;
    }
    if (t == u">") return readChildren(file, flags);
    StrStoreExW attribute;
    attribute.setString(token);
    file.readToken(token, 1);
    if (token.view() != u"=") {
      addError(2004120705, (u"ZRNodeClassW::loadNodeTree(): missing '=' for attribute " + quoted(attribute) +
                            u" for tag " + quoted(elementName) + u" near/on line " +
                            decimal(file.cursorLine)).c_str());
      return ZRN_MISSING_EQUALS;
    }
    StrStoreExW value;
    // The value is stored through flag 0x4, so valueEx receives a copy of the whole StrStoreExW.
    file.readToken(value, 0);
    addAttribute(&attribute, 1, &value, 0x4);
  }
}

int ZRNodeClassW::readChildren(FileStoreW &file, unsigned flags)
{
  // A node at depth kMaxDepth takes no children, which bounds the recursion; its parent receives
  // ZRN_NO_CHILD as a failed child.
  if (depth() >= kMaxDepth) {
    addError(2004120706, (u"ZRNodeClassW::loadNodeTree(): elements nested deeper than " +
                          decimal(kMaxDepth) + u" levels near/on line " + decimal(file.cursorLine))
                           .c_str());
    return ZRN_NO_CHILD;
  }
  // A child that read (code 0) may still carry a harmless slip: its texts travel upwards to be
  // reported, but only the errors of a child that did not read fail this element.
  bool ownErrors = errors && errors->hasError();
  for (;;) {
    ZRNodeClassW *child = addChild(nullptr, 0);
    const int code = child->loadNodeTree(file, flags);
    // Merged for every result, so the errors of a child that read well become this node's errors
    // without failing it.
    addErrors(child->errors);
    if (code == ZRN_NODE_READ) {
      if (child->kind == 4) removeChild(child);
      continue;
    }
    if (code == ZRN_END_TAG_AHEAD) {
      ownErrors = ownErrors || (child->errors && child->errors->hasError());
      removeChild(child);
      return readEndTag(file, ownErrors);
    }
    if (code == ZRN_END_OF_FILE) {
      removeChild(child);
      addError(2004120704, (u"ZRNodeClassW::loadNodeTree(): ran into end of file before end tag for " +
                            quoted(*elementName()) + u".").c_str());
      return ZRN_EOF_IN_ELEMENT;
    }
    // A failed child is kept only when it already holds children, so a partly read subtree stays
    // in the tree.
    if (child->childCount() == 0) removeChild(child);
    addError(2002071604, u"ZRNodeClassW::loadNodeTree(): failed for a child node");
    return ZRN_CHILD_FAILED;
  }
}

int ZRNodeClassW::readEndTag(FileStoreW &file, bool ownErrors)
{
  // Expects the four tokens '<', '/', this element's exact name and '>'; at the first mismatch it
  // records a message and stops reading. For example, </b> inside <a> gives the misplaced-end-tag
  // message naming b and a.
  StrStoreW token;
  file.readToken(token, 1);
  if (token.view() != u"<") {
    addError(2002071600, u"ZRNodeClassW::loadNodeTree(): '<' for end tag not found where expected");
    return ZRN_END_TAG_ERRORS;
  }
  file.readToken(token, 1);
  if (token.view() != u"/") {
    addError(2002071601, u"ZRNodeClassW::loadNodeTree(): '/' for end tag not found where expected");
    return ZRN_END_TAG_ERRORS;
  }
  file.readToken(token, 1);
  if (token.view() != elementName()->view()) {
    addError(2002071602, (u"ZRNodeClassW::loadNodeTree(): found misplaced end tag for " + quoted(token) +
                          u" near/on line " + decimal(file.cursorLine) + u" - end tag for " +
                          quoted(*elementName()) + u" should come first").c_str());
    return ZRN_END_TAG_ERRORS;
  }
  file.readToken(token, 1);
  if (token.view() != u">") {
    addError(2002071603, u"ZRNodeClassW::loadNodeTree(): '>' for end tag not found where expected");
    return ZRN_END_TAG_ERRORS;
  }
  return ownErrors ? ZRN_END_TAG_ERRORS : ZRN_NODE_READ;
}

int ZRNodeClassW::loadNodeTreeAsChildren(FileStoreW &file, unsigned flags)
{
  // The flag is cleared so each child reads a single node rather than recursing into this loop.
  flags &= ~ZRN_AS_CHILDREN;
  for (;;) {
    ZRNodeClassW *child = addChild(nullptr, 0);
    const int code = child->loadNodeTree(file, flags);
    flags &= ~ZRN_FROM_START; // only the first child starts at the file's start
    if (code == ZRN_NODE_READ) {
      addErrors(child->errors);
      if (child->kind == 4) removeChild(child);
      continue;
    }
    // ZRN_END_OF_FILE is the normal end and adds no error; a stray end tag at the top or any
    // negative code does.
    if (code == ZRN_END_TAG_AHEAD || code < 0) {
      addErrors(child->errors);
      addError(2004120702, u"loadNodeTreeAsChildren(): error loading child");
    }
    // The child that ended the loop is always removed, even a partly read one, unlike in
    // readChildren.
    removeChild(child);
    return code;
  }
}
