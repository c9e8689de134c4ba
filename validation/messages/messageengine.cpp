/*
 * Holds the one process-wide engine pointer that message reading fetches; null until set.
 */
#include "validation/messages/messageengine.h"

namespace {
const vlm::engineapi::EntryPoints *boundEngine = nullptr;
} // namespace

void SetMessageEngine(const vlm::engineapi::EntryPoints *engine) { boundEngine = engine; }
const vlm::engineapi::EntryPoints *MessageEngine() { return boundEngine; }
