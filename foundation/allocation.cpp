// Raw block allocation with the test seam.
#include "foundation/allocation.h"

#include <cstdlib>
#include <utility>

namespace vlm {

namespace {
AllocationHook &hook()
{
  static AllocationHook h;
  return h;
}

bool refused(std::size_t bytes)
{
  const AllocationHook &h = hook();
  return h && h(bytes);
}
} // namespace

void *allocateBlock(std::size_t bytes)
{
  if (refused(bytes)) return nullptr;
  // A zero-byte request asks for one byte, so null means only refusal or failure, never an empty
  // request.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

void *reallocateBlock(void *block, std::size_t bytes)
{
  if (refused(bytes)) return nullptr;
  return std::realloc(block, bytes == 0 ? 1 : bytes);
}

void freeBlock(void *block) { std::free(block); }

void setAllocationHook(AllocationHook h) { hook() = std::move(h); }

AllocationFailureScope::AllocationFailureScope(int allowed) : allowed_(allowed), previous_(hook())
{
  // With allowed 2, the first two calls pass and the third fails, making failures_ 1.
  hook() = [this](std::size_t) {
    if (allowed_ > 0) {
      --allowed_;
      return false;
    }
    ++failures_;
    return true;
  };
}

// The hook captures this scope, so it must be replaced here before the scope is gone.
AllocationFailureScope::~AllocationFailureScope() { hook() = std::move(previous_); }

} // namespace vlm
