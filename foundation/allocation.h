// Raw block allocation for the foundation's strings and arrays, with a seam through which
// tests make an allocation fail so that every out-of-memory path can be exercised.
#pragma once

#include <cstddef>
#include <functional>

namespace vlm {

// malloc-style allocation: returns null on failure and never throws. reallocateBlock keeps the
// old block valid and unchanged when it fails. Blocks are released with freeBlock.
void *allocateBlock(std::size_t bytes);
void *reallocateBlock(void *block, std::size_t bytes);
void freeBlock(void *block);

// Called before every allocateBlock/reallocateBlock with the size asked for; returning true
// makes that allocation fail. An empty hook (the default) lets every allocation through.
using AllocationHook = std::function<bool(std::size_t bytes)>;
void setAllocationHook(AllocationHook hook);

// Test helper: while it lives, the first `allowed` allocations succeed and every later one fails.
// The previous hook comes back when it ends.
class AllocationFailureScope {
public:
  explicit AllocationFailureScope(int allowed = 0);
  ~AllocationFailureScope();
  AllocationFailureScope(const AllocationFailureScope &) = delete;
  AllocationFailureScope &operator=(const AllocationFailureScope &) = delete;
  // Number of allocations refused so far.
  int failures() const { return failures_; }

private:
  int allowed_;
  int failures_ = 0;
  AllocationHook previous_;
};

} // namespace vlm
