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
  // A block of a kept size goes back to a list of its size for the next request of that size; a large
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
  static constexpr size_t kLargestFine = 1024;       // sizes up to this in steps of kAlign
  static constexpr size_t kLargestKept = 64 << 10;    // then in powers of two; larger are not kept
  static constexpr size_t kChunkBytes = size_t(4) << 20;
  static constexpr size_t kClasses = kLargestFine / kAlign + 7;  // 16..1024, 2K..64K

  static Header& headerOf(void* block) { return *reinterpret_cast<Header*>(static_cast<char*>(block) - kHeader); }
  void* carve(size_t capacity);
  // The capacity a request of `bytes` gets, and the list its blocks go back to (0: none).
  static size_t capacityFor(size_t bytes);
  static size_t classOf(size_t capacity);

  Hook hook_;
  std::vector<void*> chunks_;   // the blocks of their own taken from the system
  std::vector<char*> mapped_;   // the chunks small blocks are carved from
  char* top_ = nullptr;         // the free part of the current chunk
  char* end_ = nullptr;
  std::array<FreeBlock*, kClasses + 1> free_{};
};

}  // namespace vlmengine
