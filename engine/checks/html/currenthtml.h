// Current HTML that libtidy 5.6 predates: its reports about standard attributes, the current
// elements the shipped configuration declares, and autonomous custom elements are dropped.
#pragma once

#include <tidy/tidy.h>

#include "engine/checks/html/tidytext.h"
#include "engine/core/jobtext.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace vlmengine {

// Whether libtidy read the document as current HTML: HTML read as HTML (not XML) without a
// document type or with one that has no public identifier. HTML 4 and XHTML 1 have rules of
// their own, which libtidy checks.
bool isCurrentHtmlDocument(TidyDoc doc);

// One per libtidy run: it follows libtidy's repairs of custom elements through the document.
class CurrentHtmlFilter {
 public:
  // The document libtidy reads.
  explicit CurrentHtmlFilter(const JobText& text) : text_(text), columns_(text) {}

  // Whether `report` is about current, standard HTML and is not shown.
  bool drops(TidyMessage report);

 private:
  // Whether the document has an end tag for each start tag of the custom element (or <slot>) `name`.
  bool endTagsMatch(const std::string& name);

  // Whether libtidy's line and column stand inside a <template> as written (or at its start
  // tag), in a document whose template tags pair up.
  bool insideTemplate(int line, int column);
  void findTemplates();

  struct TemplateTag {
    int32_t line, character;  // 1-based; the UTF-16 character of its '<'
    bool end;
    long depth;  // template start tags less end tags up to this one
  };

  const JobText& text_;
  TidyColumnMap columns_;  // read only where a report may stand inside a template
  std::vector<TemplateTag> templateTags_;  // in text order
  bool templatesFound_ = false;
  bool templatesBalance_ = false;
  bool counted_ = false;
  std::unordered_map<std::string, long> openTags_;  // start tags less end tags, by name
  // Custom elements and slots libtidy closed before block content ("custom-tags: inline") and
  // reopens as an implicit element after it, until their own end tag comes.
  std::unordered_set<std::string> split_;
};

}  // namespace vlmengine
