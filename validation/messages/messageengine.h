// The bound engine the documents read their messages through (set once the engine library is
// loaded and accepted; null before).
#pragma once

#include "engine/vlmengineapi.h"

struct MessageSource;
class fileinfoclass;

void SetMessageEngine(const vlm::engineapi::EntryPoints *engine);
const vlm::engineapi::EntryPoints *MessageEngine();

// What reading a document's messages needs: its result, editor document, the highlight options
// and the bookmark notice.
MessageSource DocumentMessageSource(fileinfoclass &document);
