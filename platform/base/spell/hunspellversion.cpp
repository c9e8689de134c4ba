/*
 * Returns the Hunspell version fixed at build time by VLM_HUNSPELL_VERSION, else "unknown".
 */
#include "platform/base/spell/hunspellversion.h"

#ifndef VLM_HUNSPELL_VERSION
#define VLM_HUNSPELL_VERSION "unknown"
#endif

namespace vlm {

const char *HunspellLibraryVersion() { return VLM_HUNSPELL_VERSION; }

} // namespace vlm
