// What every fuzz target shares: the entry point libFuzzer calls, and a private scratch folder
// for targets whose input must be a file on disk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fuzzsupport {

// A folder of this process's own, made on first use and removed at exit.
const std::string& scratchFolder();

// Replaces path with bytes (a new inode each time, so cached readers see a changed file).
void writeScratchFile(const std::string& path, std::string_view bytes);

}  // namespace fuzzsupport
