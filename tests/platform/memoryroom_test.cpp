// Whether a document of a given file size fits the memory: fits, needs a question, or never fits.
#include "platform/base/memoryroom.h"

#include <gtest/gtest.h>

using namespace vlm;

namespace {

TEST(DocumentMemoryFit, ByFileSizeAgainstTheRoom)
{
  constexpr std::uint64_t MiB = 1 << 20;
  const MemoryRoom room{1000 * MiB, 4000 * MiB};
  struct Row {
    std::uint64_t fileSize;
    MemoryFit fit;
  } rows[] = {
    {0, MemoryFit::fits},
    {1 * MiB, MemoryFit::fits},
    {room.available / documentMemoryNeed(1), MemoryFit::fits},      // needs exactly what is available
    {room.available / documentMemoryNeed(1) + 1, MemoryFit::tight}, // one byte more: ask
    {room.total / documentMemoryNeed(1), MemoryFit::tight},
    {room.total / documentMemoryNeed(1) + 1, MemoryFit::cannotFit}, // more than there can ever be
  };
  for (const Row &row : rows)
    EXPECT_EQ(documentMemoryFit(row.fileSize, room), row.fit) << row.fileSize;

  // With room to spare, a file beyond what the editor can address still never fits.
  const MemoryRoom plenty{~std::uint64_t(0), ~std::uint64_t(0)};
  EXPECT_EQ(documentMemoryFit(kLargestDocumentFile, plenty), MemoryFit::fits);
  EXPECT_EQ(documentMemoryFit(kLargestDocumentFile + 1, plenty), MemoryFit::cannotFit);
  EXPECT_EQ(documentMemoryFit(~std::uint64_t(0), plenty), MemoryFit::cannotFit);
  EXPECT_GT(documentMemoryNeed(100), 100u) << "a document needs more than its file's bytes";
}

TEST(DocumentMemoryFit, TheRoomOfThisMachineIsKnown)
{
  const MemoryRoom room = memoryRoom();
  EXPECT_GT(room.available, 0u);
  EXPECT_GE(room.total, room.available);
}

} // namespace
