// Content-model rules of current HTML that libtidy 5.6 does not check, read from its tree:
// where <summary>, <legend>, <figcaption>, <dt> and <dd>, <li> and <source> may stand, no
// interactive content inside <a> and <button>, the image candidates of srcset, custom elements
// written as if they closed themselves, and an end tag of <br>.
#pragma once

#include <tidy/tidy.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/checks/html/tidytext.h"
#include "engine/core/jobtext.h"

namespace vlmengine {

// Codes of these messages, apart from libtidy's own.
enum ContentModelCode : int32_t {
  kFaultChildPlace = 5001,      // an element in the wrong place among its parent's children
  kFaultChildNotAllowed = 5002,  // a child the parent may not hold
  kFaultInteractiveInside = 5003,
  kFaultSrcset = 5004,
  kFaultSelfClosedCustom = 5005,
  kFaultEndTagOfVoid = 5006,  // "</br>"
};

struct ContentModelFault {
  int32_t code = 0;
  int32_t line = 0, character = 0;  // 1-based; the UTF-16 character of the element's '<'
  std::string text;
};

// The faults in the tree libtidy parsed, in document order; none unless the document is HTML5
// read as HTML (not XHTML).
// `text` is what libtidy read, `columns` its column map.
std::vector<ContentModelFault> contentModelFaults(TidyDoc doc, const JobText& text, TidyColumnMap& columns);

}  // namespace vlmengine
