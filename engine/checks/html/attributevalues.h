// The engine's own checks of attribute values in libtidy's tree: current keywords, ARIA,
// boolean attributes, numbers, dates and times. libtidy's own reports about a value come first:
// a value it already reports is not reported again.
#pragma once

#include <tidy/tidy.h>

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/checks/html/tidytext.h"
#include "engine/checks/html/valuefault.h"
#include "engine/core/jobtext.h"

namespace vlmengine {

struct PlacedFault {
  int line = 0, column = 0;  // libtidy's place of the start tag, as for its own attribute reports
  std::string attribute;
  ValueFault fault;
};

// Whether `key` names one of the engine's own reports (not one of libtidy's).
bool isOwnReportKey(std::string_view key);

class AttributeValueCheck {
 public:
  // Notes libtidy's reports about attribute values.
  void note(TidyMessage report);
  // Checks every element of the parsed document (before libtidy cleans it up).
  void collect(TidyDoc doc);
  // The same, and where libtidy hands over a value of an attribute whose rule takes no blanks
  // around it (keywords, boolean attributes, numbers), reads it as written in `text`: libtidy
  // trims `popover=" "` to "" and `hidden=" hidden "` to "hidden".
  void collect(TidyDoc doc, const JobText& text, TidyColumnMap& columns);
  // The faults found, less those libtidy reported itself.
  std::vector<PlacedFault> faults() const;

 private:
  // Checks one element's attributes; `foreign` becomes true at the root of SVG or MathML.
  void check(TidyNode node, bool& foreign);

  // Where the attributes of the start tag of `element` begin in the text, when that tag stands
  // at libtidy's line and column (not so for an element libtidy made up).
  std::optional<size_t> startTag(int line, int column, std::string_view element);
  // The value of `name` as written in the start tag of `element` at libtidy's line and column.
  std::optional<std::string_view> writtenValue(int line, int column, std::string_view element, std::string_view name);

  std::vector<PlacedFault> found_;
  const JobText* text_ = nullptr;
  TidyColumnMap* columns_ = nullptr;
  // Where writtenValue() last found a tag: the tree comes mostly in text order.
  LineByteCursor cursor_;
  // HTML's own value rules hold in current HTML only: HTML 4 and XHTML 1 values are libtidy's.
  bool currentHtml_ = true;
  std::set<std::tuple<int, int, std::string>> reported_;  // line, column, attribute
};

}  // namespace vlmengine
