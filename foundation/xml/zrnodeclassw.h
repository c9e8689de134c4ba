// ZRNodeClassW: a node of the tree read from an XML-like configuration file (elements with
// attributes and children, text, comments, CDATA sections). Not a conforming XML parser: no
// document type, no processing instructions but a leading XML declaration, no namespaces, no
// entity declarations; white space between elements is kept as text nodes.
//
// The reader never raises: it returns the result codes below and records every problem in the
// node's errors; errors of children travel upwards by merging. A partly read tree stays in place.
#pragma once

#include "foundation/errorstorew.h"
#include "foundation/files/filestorew.h"
#include "foundation/pointerarraymanager.h"
#include "foundation/text/strstoreexw.h"

// Result codes of the reader.
enum ZRNodeResult : int {
  ZRN_NODE_READ = 0,
  ZRN_END_TAG_AHEAD = 1,      // the cursor stays on the end tag's '<'
  ZRN_END_OF_FILE = 2,
  ZRN_CHILD_FAILED = -2,
  ZRN_END_TAG_ERRORS = -3,
  ZRN_BAD_XML_DECLARATION = -4,
  ZRN_NO_CHILD = -5,          // also: nesting deeper than kMaxDepth
  ZRN_EOF_IN_ELEMENT = -6,
  ZRN_MISSING_EQUALS = -7,
  ZRN_OPEN_COMMENT = -8,
  ZRN_OPEN_CDATA = -9,
  ZRN_LOAD_FAILED = -100,
};

// Load flags.
enum ZRNodeLoadFlags : unsigned {
  ZRN_FROM_START = 0x1,       // go to the file's start and skip a leading XML declaration
  ZRN_AS_CHILDREN = 0x2,      // read every node of the file as a child of this node
  ZRN_DISCARD_TEXT = 0x4,     // text nodes are read but dropped (kind 4)
};

class ZRNodeAttributeStoreW {
public:
  ZRNodeAttributeStoreW() = default;
  ~ZRNodeAttributeStoreW();
  ZRNodeAttributeStoreW(const ZRNodeAttributeStoreW &) = delete;
  ZRNodeAttributeStoreW &operator=(const ZRNodeAttributeStoreW &) = delete;

  StrStoreExW name;
  StrStoreW *value = nullptr;     // owned; the value when stored as a plain string
  StrStoreExW *valueEx = nullptr; // owned; the value when stored as an extended string
  bool hasNoValue = false;        // the element-name entry, and attributes added without value
};

class ZRNodeClassW {
public:
  // Elements nested deeper than this are refused (ZRN_NO_CHILD) instead of recursing on.
  static constexpr int kMaxDepth = 200;

  ZRNodeClassW() = default;
  ~ZRNodeClassW();
  ZRNodeClassW(const ZRNodeClassW &) = delete;
  ZRNodeClassW &operator=(const ZRNodeClassW &) = delete;

  // Loads path (code page sniffed) and reads it with flags | ZRN_FROM_START; ZRN_LOAD_FAILED
  // (the loader's reason in errors) when it cannot be loaded.
  int loadNodeTreeFromFile(const char16_t *path, unsigned flags);
  // Reads one node at the file's cursor into this node, or with ZRN_AS_CHILDREN all nodes as
  // its children.
  int loadNodeTree(FileStoreW &file, unsigned flags);
  int loadNodeTreeAsChildren(FileStoreW &file, unsigned flags);

  // Appends an attribute and returns 3. nameType: 0 a char16_t text, 1 a StrStoreExW (copied with
  // its lists), 2 a StrStoreW, else an empty name. flags: 0x1 no value (also for a null value);
  // the value is a StrStoreExW with 0x4, a StrStoreW with 0x2, else a char16_t text; 0x8 stores
  // it as a StrStoreW (value), else as a StrStoreExW (valueEx). The first attribute is the
  // element name: the node becomes an element (kind 3).
  int addAttribute(const void *name, int nameType, const void *value, unsigned flags);
  // With flags 0x1 and a name: an existing element child of that name. Otherwise a new child
  // (an element of that name when one is given), appended.
  ZRNodeClassW *addChild(const char16_t *name, unsigned flags);
  // The first element child whose name equals name exactly, or null.
  ZRNodeClassW *findChild(const char16_t *name) const;
  void addError(int code, const char16_t *text);
  void addErrors(const ErrorStoreW *other);

  // The element name; null for text, comment and CDATA nodes.
  const StrStoreExW *elementName() const { return name ? &name->name : nullptr; }
  int childCount() const { return children ? static_cast<int>(children->getCount()) : 0; }
  ZRNodeClassW *childAt(int i) const { return children ? children->getPointer(static_cast<unsigned>(i)) : nullptr; }
  int attributeCount() const { return attributes ? static_cast<int>(attributes->getCount()) : 0; }
  ZRNodeAttributeStoreW *attributeAt(int i) const
  {
    return attributes ? attributes->getPointer(static_cast<unsigned>(i)) : nullptr;
  }

  unsigned char isElement = 0;
  int line = 0;               // an element's start tag: its 1-based line in the file read
  int kind = 0;               // 0 new, 1 one-line text, 2 multi-line text, 3 element, 4 dropped
  unsigned nodeFlags = 0;     // 0x2 comment, 0x4 CDATA section
  FileStoreW *multiLineText = nullptr;                       // owned; kind 2
  StrStoreExW *text = nullptr;                               // owned; kind 1
  ZRNodeAttributeStoreW *name = nullptr;                     // attribute 0
  PointerArrayManagerT<ZRNodeClassW> *children = nullptr;    // owned, owning
  PointerArrayManagerT<ZRNodeAttributeStoreW> *attributes = nullptr; // owned, owning
  ZRNodeClassW *parent = nullptr;
  ErrorStoreW *errors = nullptr;                             // owned

private:
  int depth() const;
  int readDelimited(FileStoreW &file, const char16_t *end, unsigned flag, int errorCode,
                    const char16_t *errorText, int result);
  int readElement(FileStoreW &file, unsigned flags);
  int readChildren(FileStoreW &file, unsigned flags);
  // ownErrors: errors that fail this element were recorded before its end tag (not the merged
  // texts of children that read well).
  int readEndTag(FileStoreW &file, bool ownErrors);
  void readText(FileStoreW &file, unsigned flags);
  void removeChild(ZRNodeClassW *child);
};
