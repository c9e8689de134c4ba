// Fuzz target: the text-file loader and its encoding decision, on any bytes. The first byte picks
// the code page asked for (mostly "decide it"), so given code pages are exercised too.
#include <string>

#include "foundation/files/filestorew.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const int kCodePages[] = {-1, -1, -1, -1, 65001, 1252, 1200, 1201, 932, 0};
  const int codePage = size > 0 ? kCodePages[data[0] % (sizeof kCodePages / sizeof kCodePages[0])] : -1;
  const std::string path = fuzzsupport::scratchFolder() + "/input.html";
  fuzzsupport::writeScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::u16string widePath(path.begin(), path.end());
  FileStoreW file;
  file.loadFileEx(widePath.c_str(), "rb", codePage, LOAD_SNIFF);
  return 0;
}
