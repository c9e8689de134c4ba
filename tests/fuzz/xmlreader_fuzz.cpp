// Fuzz target: the XML-subset reader (inserter files and other configuration trees).
#include <string>

#include "foundation/xml/zrnodeclassw.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::scratchFolder() + "/input.xml";
  fuzzsupport::writeScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  const std::u16string widePath(path.begin(), path.end());
  ZRNodeClassW root;
  root.loadNodeTreeFromFile(widePath.c_str(), 0);
  return 0;
}
