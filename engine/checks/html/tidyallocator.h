// The memory libtidy works in: the C library's allocator, which hands each check the memory the
// last one gave back, and a panic that ends the check instead of the process.
#pragma once

#include <tidy/tidy.h>

namespace vlmengine {

// For tidyCreateWithAllocator and tidyBufInitWithAllocator; lives for the whole process.
TidyAllocator* tidyAllocator();

}  // namespace vlmengine
