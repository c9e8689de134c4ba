// HTML checking through libtidy: every report becomes a message at the UTF-16 position of the
// original line.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/records.h"

namespace vlmengine {

struct HtmlCheckOptions {
  int32_t maxErrors = 1000;    // errors libtidy reports before it stays silent
  bool styleMessages = true;   // warnings and comments besides errors
  bool accessibility = false;  // libtidy's accessibility checks (priority 1)
  std::vector<std::pair<std::string, std::string>> checkerOptions;  // vetted libtidy options
};

// Checks the lines (an HTML document without line breaks) and appends the messages.
void checkHtml(const std::vector<std::u16string>& lines, const HtmlCheckOptions& options,
               std::vector<Message>& out);

// The libtidy options a configuration file may set; any other name is refused.
bool isAllowedCheckerOption(const std::string& name);

// libtidy's version text.
std::string checkerLibraryVersion();

}  // namespace vlmengine
