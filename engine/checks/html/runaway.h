// Tells libtidy's runaway recursion from deep nesting. Some pages make libtidy insert the same
// element again at every level, reporting each time, until its stack runs out: it uses far more
// stack than the page's nesting explains. The check is stopped there, and the line named is
// where the element it keeps inserting was written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/jobtext.h"

namespace vlmengine {

class RunawayWatch {
 public:
  // `stackTop`: the frame libtidy is called from; stack use is measured from there.
  RunawayWatch(const JobText& text, const void* stackTop);

  // Called at each libtidy report, from its message callback with that callback's frame: true
  // once libtidy's stack use is past what the page's nesting allows.
  bool recursing(const void* frame);

  // The line where the recursion began, for a report at `line`, `column` whose text names the
  // element libtidy keeps inserting ("inserting implicit <button>"): the line of that element's
  // last start tag before the report, or the report's line when none is found.
  int32_t recursionLine(int32_t line, int32_t column, std::string_view reportText) const;

 private:
  const JobText& text_;
  const char* stackTop_;
  size_t allowance_;
  bool nestingKnown_ = false;
};

}  // namespace vlmengine
