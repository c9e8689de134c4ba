// The spelling of a page's text, checked through the editor's spell-check service.
#pragma once

#include <string>
#include <vector>

#include "engine/core/messagecollector.h"
#include "engine/vlmengineapi.h"

namespace vlmengine {

// Walks the text content of the page (not tags, comments, declarations, server blocks, script
// or style) word by word through the service and reports each word it does not accept as a
// comment at its line and character. Nothing without a service.
void checkSpelling(const std::vector<std::u16string>& lines, VLMSpellServiceFn service, MessageCollector& out);

}  // namespace vlmengine
