// The spell checker's configuration in the settings store (registry or portable ini file), one
// key per user name: the dictionary and the options.
#pragma once

#include <string>

class ZRRegistryExW;

namespace vlm {
class SpellChecker;
} // namespace vlm

// "Software\Corvanel\Velmora Lite v6\DictionaryV10\" + the user name.
std::u16string SpellConfigurationKey();

// Reads the dictionary name and options (the checker's values stay where nothing is stored).
void LoadSpellConfiguration(ZRRegistryExW &store, vlm::SpellChecker &checker);
// SaveConfiguration: writes them. False when the store refused.
bool SaveSpellConfiguration(ZRRegistryExW &store, const vlm::SpellChecker &checker);
