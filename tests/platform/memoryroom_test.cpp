// Whether a document of a given file size fits the memory: fits, needs a question, or never fits.
#include "platform/base/memoryroom.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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

// Each line costs the editor its line indexes, whatever its length: a file of empty lines needs
// many times its bytes, and the question comes when that need, not five times the size, is over.
TEST(DocumentMemoryFit, LinesCountBesideTheBytes)
{
  constexpr std::uint64_t MiB = 1 << 20;
  const MemoryRoom room{1000 * MiB, 4000 * MiB};
  EXPECT_EQ(documentMemoryNeed(100 * MiB, 0), documentMemoryNeed(100 * MiB));
  EXPECT_GE(documentMemoryNeed(100 * MiB, 100 * MiB) - documentMemoryNeed(100 * MiB, 0), 100 * MiB * 32)
      << "a line costs the editor tens of bytes at least";
  struct Row {
    const char *name;
    std::uint64_t fileSize, lineBreaks;
    MemoryFit fit;
  } rows[] = {
    {"long lines", 150 * MiB, 150 * MiB / 1000, MemoryFit::fits},
    {"the same bytes as empty lines", 150 * MiB, 150 * MiB, MemoryFit::cannotFit},
    {"a tenth as many lines", 150 * MiB, 150 * MiB / 10, MemoryFit::tight},
    {"no room for the lines alone", 1 * MiB, 4000 * MiB / kNeedPerLine + 1, MemoryFit::cannotFit},
  };
  for (const Row &row : rows)
    EXPECT_EQ(documentMemoryFit(row.fileSize, row.lineBreaks, room), row.fit) << row.name;
  EXPECT_EQ(documentMemoryNeed(1, ~std::uint64_t(0)), ~std::uint64_t(0)) << "no overflow";
}

TEST(DocumentMemoryFit, LineBreaksOfAFileAreCounted)
{
  const struct {
    const char *name;
    std::string bytes;
    std::uint64_t breaks;
  } rows[] = {
    {"empty", "", 0},
    {"no break", "abc", 0},
    {"LF", "a\nb\n", 2},
    {"CR LF", "a\r\nb\r\n", 2},
    {"lone CR", "a\rb\r", 2},
    {"mixed", "\r\n\n\r\r\n", 4},
    {"a CR LF across the reading buffer", std::string((1 << 20) - 1, 'x') + "\r\n", 1},
    {"empty lines", std::string(3 << 20, '\n'), 3 << 20},
  };
  const std::string file = testing::TempDir() + "/lines.txt";
  for (const auto &row : rows) {
    FILE *out = std::fopen(file.c_str(), "wb");
    ASSERT_NE(out, nullptr);
    std::fwrite(row.bytes.data(), 1, row.bytes.size(), out);
    std::fclose(out);
    EXPECT_EQ(fileLineBreaks(file), row.breaks) << row.name;
  }
  std::remove(file.c_str());
  EXPECT_EQ(fileLineBreaks(file), 0u) << "a missing file";
}

TEST(DocumentMemoryFit, TheRoomOfThisMachineIsKnown)
{
  const MemoryRoom room = memoryRoom();
  EXPECT_GT(room.available, 0u);
  EXPECT_GE(room.total, room.available);
}

} // namespace
