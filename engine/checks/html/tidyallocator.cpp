// libtidy's memory from malloc, with a panic that throws.
#include "engine/checks/html/tidyallocator.h"

#include <cstdlib>
#include <new>

namespace vlmengine {

namespace {

void* TIDY_CALL tidyAlloc(TidyAllocator*, size_t bytes) {
  void* block = std::malloc(bytes);
  if (!block) throw std::bad_alloc();
  return block;
}
void* TIDY_CALL tidyRealloc(TidyAllocator*, void* block, size_t bytes) {
  void* moved = std::realloc(block, bytes);
  if (!moved && bytes > 0) throw std::bad_alloc();
  return moved;
}
void TIDY_CALL tidyFree(TidyAllocator*, void* block) { std::free(block); }
// libtidy panics only when its own tree is broken; its default ends the process, the check ends here.
void TIDY_CALL tidyPanic(TidyAllocator*, ctmbstr) { throw std::bad_alloc(); }

const TidyAllocatorVtbl kVtbl = {tidyAlloc, tidyRealloc, tidyFree, tidyPanic};
TidyAllocator allocator = {&kVtbl};

}  // namespace

TidyAllocator* tidyAllocator() { return &allocator; }

}  // namespace vlmengine
