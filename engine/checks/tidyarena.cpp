// The memory libtidy works in during one check, given back all at once.
#include "engine/checks/tidyarena.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace vlmengine {

namespace {

void* TIDY_CALL arenaAlloc(TidyAllocator* self, size_t bytes) { return TidyArena::of(self).allocate(bytes); }
void* TIDY_CALL arenaRealloc(TidyAllocator* self, void* block, size_t bytes) {
  return TidyArena::of(self).resize(block, bytes);
}
void TIDY_CALL arenaFree(TidyAllocator* self, void* block) { TidyArena::of(self).release(block); }
// libtidy panics only when its own tree is broken; its default ends the process, the check ends here.
void TIDY_CALL arenaPanic(TidyAllocator*, ctmbstr) { throw std::bad_alloc(); }

const TidyAllocatorVtbl kArenaVtbl = {arenaAlloc, arenaRealloc, arenaFree, arenaPanic};

size_t roundUp(size_t bytes, size_t to) { return (bytes + to - 1) / to * to; }

}  // namespace

TidyArena::TidyArena() : hook_{{&kArenaVtbl}, this} {
  static_assert(offsetof(Hook, base) == 0 && kHeader % kAlign == 0);
}

TidyArena::~TidyArena() {
  for (void* own : chunks_) std::free(own);
  for (void* chunk : mapped_) munmap(chunk, kChunkBytes);
}

void* TidyArena::carve(size_t capacity) {
  const size_t need = kHeader + capacity;
  if (static_cast<size_t>(end_ - top_) < need) {
    if (need > kChunkBytes / 4) {  // a block of its own; the current chunk stays in use
      char* own = static_cast<char*>(std::malloc(need));
      if (!own) throw std::bad_alloc();
      chunks_.push_back(own);
      *reinterpret_cast<Header*>(own) = {capacity, 1};
      return own + kHeader;
    }
    // Mapped with its pages in place: one call instead of a fault per page on first use.
    void* mapped = mmap(nullptr, kChunkBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    char* chunk = static_cast<char*>(mapped);
    mapped_.push_back(chunk);
    top_ = chunk;
    end_ = chunk + kChunkBytes;
  }
  char* block = top_ + kHeader;
  top_ += need;
  headerOf(block) = {capacity, 0};
  return block;
}

size_t TidyArena::capacityFor(size_t bytes) {
  if (bytes <= kLargestFine) return roundUp(bytes < kSmallest ? kSmallest : bytes, kAlign);
  if (bytes > kLargestKept) return roundUp(bytes, kAlign);
  size_t capacity = kLargestFine * 2;
  while (capacity < bytes) capacity *= 2;
  return capacity;
}

size_t TidyArena::classOf(size_t capacity) {
  if (capacity <= kLargestFine) return capacity / kAlign;
  if (capacity > kLargestKept || (capacity & (capacity - 1)) != 0) return 0;
  size_t index = kLargestFine / kAlign;
  for (size_t c = kLargestFine; c < capacity; c *= 2) ++index;
  return index;
}

void* TidyArena::allocate(size_t bytes) {
  const size_t capacity = capacityFor(bytes);
  if (const size_t kept = classOf(capacity)) {
    FreeBlock*& list = free_[kept];
    if (list) {
      FreeBlock* block = list;
      list = block->next;
      return block;
    }
  }
  return carve(capacity);
}

void* TidyArena::resize(void* block, size_t bytes) {
  if (!block) return allocate(bytes);
  size_t& capacity = headerOf(block).capacity;
  if (bytes <= capacity) return block;
  char* const start = static_cast<char*>(block);
  // The last block carved from the current chunk grows where it is when there is room.
  if (start + capacity == top_ && classOf(capacity) == 0 && !headerOf(block).own) {
    const size_t wanted = roundUp(bytes, kAlign);
    if (static_cast<size_t>(end_ - start) >= wanted) {
      top_ = start + wanted;
      capacity = wanted;
      return block;
    }
  }
  void* moved = allocate(bytes);
  std::memcpy(moved, block, capacity);
  release(block);
  return moved;
}

void TidyArena::release(void* block) {
  if (!block) return;
  const Header header = headerOf(block);
  const size_t capacity = header.capacity;
  if (header.own) {
    char* own = static_cast<char*>(block) - kHeader;
    std::erase(chunks_, own);
    std::free(own);
  } else if (const size_t kept = classOf(capacity)) {
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = free_[kept];
    free_[kept] = freed;
  } else if (static_cast<char*>(block) + capacity == top_) {
    top_ = static_cast<char*>(block) - kHeader;
  }
}

}  // namespace vlmengine
