// Fuzz target: the settings text shared by the registry hives and the portable ini file. What
// parses must format back to a text that parses to the same sections.
#include <cstdlib>
#include <string_view>

#include "platform/base/settings/settingstext.h"
#include "fuzzsupport.h"

using namespace vlm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const ParsedSettings first = parseSettingsText(std::string_view(reinterpret_cast<const char*>(data), size));
  const std::string text = formatSettingsText(first.sections, u"fuzz");
  const ParsedSettings second = parseSettingsText(text);
  if (!second.damage.empty() || second.sections.size() != first.sections.size()) std::abort();
  for (size_t i = 0; i < first.sections.size(); ++i) {
    const auto& a = first.sections[i];
    const auto& b = second.sections[i];
    if (a.name != b.name || a.entries.size() != b.entries.size()) std::abort();
    for (size_t j = 0; j < a.entries.size(); ++j)
      if (a.entries[j].name != b.entries[j].name || a.entries[j].value != b.entries[j].value) std::abort();
  }
  return 0;
}
