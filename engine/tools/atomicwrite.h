// Replaces a file's contents through a temporary file in its folder and a rename.
#pragma once

#include <string>

namespace vlmengine {

// The bytes go to a temporary file beside `path` (same mode as the old file), synced, then
// renamed over it; on any failure the old file is untouched and the temporary file removed.
bool replaceFileContents(const std::string& path, const std::string& bytes);

// The whole file, for a regular file (or a link to one) only; false otherwise.
bool readRegularFile(const std::string& path, std::string& bytes);

}  // namespace vlmengine
