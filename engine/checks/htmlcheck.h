// HTML checking through libtidy: every report the configuration asks for becomes a message at
// the UTF-16 position of the original line.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/jobtext.h"
#include "engine/core/messagecollector.h"

namespace vlmengine {

struct HtmlCheckOptions {
  int32_t maxErrors = 1000;     // libtidy's "show-errors" unless the configuration file sets one
  bool styleMessages = true;    // warnings and comments besides errors
  int32_t accessibilityLevel = 0;  // libtidy's accessibility checks: 0 none, 1-3 their priority
  std::vector<std::pair<std::string, std::string>> checkerOptions;  // vetted libtidy options
};

// Checks an HTML document and hands the messages to `out`.
// libtidy runs on a thread with a large stack; false when that thread could not be started.
// `meanwhile`, when given, runs on the calling thread while libtidy runs (not when the thread
// could not be started); it must not touch `out`.
bool checkHtml(const JobText& text, const HtmlCheckOptions& options, MessageCollector& out,
               const std::function<void()>& meanwhile = {});

// The libtidy options a configuration file may set; any other name is refused.
bool isAllowedCheckerOption(const std::string& name);

// The accessibility priority a configuration file's "accessibility-check" value asks for (its
// leading digit 0-3); -1 when the value says none.
int32_t accessibilityLevelOf(const std::string& value);

// libtidy's version text.
std::string checkerLibraryVersion();

}  // namespace vlmengine
