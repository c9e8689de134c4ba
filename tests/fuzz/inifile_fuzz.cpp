// Fuzz target: the portable ini file, read, listed whole, changed and written back.
#include <string>

#include "platform/base/settings/meminifile.h"
#include "fuzzsupport.h"

using namespace vlm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = fuzzsupport::scratchFolder() + "/vlmoptions.ini";
  fuzzsupport::writeScratchFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  try {
    MemIniFile ini(std::u16string(path.begin(), path.end()));
    for (const auto& section : ini.ReadSections())
      for (const auto& name : ini.ReadSection(section)) ini.ReadInteger(section, name, 0);
    ini.WriteString(u"HCU_Software\\Fuzz", u"Value", u"written");
    ini.UpdateFile();
  } catch (const IniFileError&) {
    // A file that cannot be read or written is reported to the caller; nothing else may escape.
  }
  return 0;
}
