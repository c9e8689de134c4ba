// Tells libtidy's runaway recursion from deep nesting. Some pages make libtidy insert the same
// element again and again at one place, one level deeper each time, reporting each time, until
// its stack runs out: far more reports at one place, each deeper, than the page's nesting
// explains. The check is stopped there, and the line named is where the element it keeps
// inserting was written.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/core/jobtext.h"

namespace vlmengine {

class RunawayWatch {
 public:
  explicit RunawayWatch(const JobText& text) : text_(text) {}

  // Called at each libtidy report with its code and place, from its message callback with that
  // callback's frame: true once more reports in a row than the page's nesting allows were made at
  // one place, each deeper in libtidy's stack than the one before.
  bool recursing(int32_t code, int32_t line, int32_t column, const void* frame);

  // The line where the recursion began, for a report at `line`, `column` whose text names the
  // element libtidy keeps inserting ("inserting implicit <button>"): the line of that element's
  // last start tag before the report, or the report's line when none is found.
  int32_t recursionLine(int32_t line, int32_t column, std::string_view reportText) const;

 private:
  const JobText& text_;
  int32_t code_ = 0, line_ = 0, column_ = 0;
  uintptr_t frame_ = 0;  // the callback's frame at the last report
  int32_t run_ = 0;  // reports in a row at that place, each deeper
  int32_t allowed_ = 0;
  bool nestingKnown_ = false;
};

}  // namespace vlmengine
