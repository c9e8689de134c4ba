// Runs a job: reads its input, checks it and turns the findings into a result handle.
#pragma once

#include <cstdint>

namespace vlmengine {

// The VLMRunJob answer: a new result handle, or a negative code (-1 unknown handle, -10 the
// input could not be read, -20 a job kind this engine does not run).
int32_t runJob(int32_t configuration, int32_t job);

}  // namespace vlmengine
