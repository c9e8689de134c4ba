// The version of the Hunspell library the spell checker is built with.
#pragma once

namespace vlm {

// "1.7.1" and the like; the library itself offers no call that tells it.
const char *HunspellLibraryVersion();

} // namespace vlm
