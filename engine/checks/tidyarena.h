// The memory libtidy works in during one check: taken from large blocks and given back all at
// once when the check is over, so its many small nodes, attributes and message texts cost a
// pointer step each instead of a malloc and a free.
#pragma once

#include <tidy/tidy.h>

#include <array>
#include <cstddef>
#include <vector>

namespace vlmengine {

class TidyArena {
 public:
  TidyArena();
  ~TidyArena();
  TidyArena(const TidyArena&) = delete;
  TidyArena& operator=(const TidyArena&) = delete;

  // For tidyCreateWithAllocator; valid while the arena lives (the document must be released first).
  TidyAllocator* allocator() { return &hook_.base; }
  static TidyArena& of(TidyAllocator* self) { return *reinterpret_cast<Hook*>(self)->arena; }

  void* allocate(size_t bytes);
  void* resize(void* block, size_t bytes);
  // A small block goes back to a list of its size for the next request of that size; a large
  // one at the top of the current chunk is taken back, one of its own goes back to the system,
  // any other waits for the arena's end.
  void release(void* block);

 private:
  struct Hook {
    TidyAllocator base;  // first: libtidy hands this address back
    TidyArena* arena;
  };
  struct Header {
    size_t capacity;  // usable bytes after the header
    size_t own;       // 1: a block of its own, taken from the system for it alone
  };
  struct FreeBlock {
    FreeBlock* next;
  };
  static constexpr size_t kAlign = 16;
  static constexpr size_t kHeader = sizeof(Header);  // kept before every block
  static constexpr size_t kSmallest = 16;
  static constexpr size_t kLargestSmall = 1024;      // larger blocks are not kept for reuse
  static constexpr size_t kChunkBytes = size_t(1) << 20;

  static Header& headerOf(void* block) { return *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader); }
  void* carve(size_t capacity);

  Hook hook_;
  std::vector<void*> chunks_;   // every block of memory taken from the system
  char* top_ = nullptr;         // the free part of the current chunk
  char* end_ = nullptr;
  std::array<FreeBlock*, kLargestSmall / kAlign + 1> free_{};
};

}  // namespace vlmengine
