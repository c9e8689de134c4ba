// Scratch folder and file writing for the fuzz targets.
#include "fuzzsupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fuzzsupport {

namespace {

struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    const char* base = std::getenv("TMPDIR");
    // TMPDIR is used when it is set and not empty, else /tmp. mkdtemp fills in the XXXXXX in
    // place, so it gets the string's writable buffer, and a failure aborts the run.
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/vlm-fuzz-XXXXXX";
    if (mkdtemp(pattern.data())) path = pattern;
    else std::abort();
  }
  ~ScratchFolder() {
    std::error_code ignored;
    // Errors from the removal are ignored so the destructor never throws at exit.
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& scratchFolder() {
  // As a function-local static, the folder is made on the first call and destroyed at exit, which
  // removes it.
  static const ScratchFolder folder;
  return folder.path;
}

void writeScratchFile(const std::string& path, std::string_view bytes) {
  // Writing to path + ".new" and then renaming means a reader sees either the old file or the
  // whole new one. The inner scope closes the stream before the rename.
  const std::string temporary = path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort();
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) std::abort();
}

}  // namespace fuzzsupport
