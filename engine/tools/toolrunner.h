// Runs the processing tools as engine jobs: on the supplied lines (the output becomes the
// result's lines) or, in file mode, on the file named by the job (written back atomically).
#pragma once

#include <cstdint>

#include "engine/core/records.h"

namespace vlmengine {

// Job kinds of the processing tools.
enum ToolKind : int32_t {
  kToolLowercase = 1,
  kToolUppercase = 2,
  kToolExtractText = 3,
  kToolTemplate = 4,
  kToolConvertFile = 5,
  kToolQuoteValues = 11,
};

bool isToolKind(int32_t kind);

// Fills the result's output, output flags (1 nothing to apply, 16 unchanged), error flags
// (2 failed) and count. Answers 0, or the job-input error when document mode has no lines.
int32_t runTool(const Configuration& config, const Job& job, Result& result);

}  // namespace vlmengine
