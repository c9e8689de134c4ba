// Fuzz target: the stored printer-settings text. Whatever it accepts must write back to a text
// that reads to the same settings.
#include <cstdlib>
#include <string>

#include "app/core/printersettings.h"
#include "fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::u16string text;
  for (size_t i = 0; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
  PrinterSettings settings;
  if (!PrinterSettings::fromText(text, settings)) return 0;
  PrinterSettings again;
  if (!PrinterSettings::fromText(settings.toText(), again) || !(again == settings)) std::abort();
  return 0;
}
