// HTML checking through libtidy: every report the configuration asks for becomes a message at
// the UTF-16 position of the original line.
#pragma once

#include <atomic>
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

struct HtmlCheckOutcome {
  enum class Status { Checked, NotStarted, Stopped };
  Status status = Status::Checked;
  int32_t line = 0;     // where the HTML check stopped, as far as known; 0 none
  std::u16string text;  // what went wrong, when not Checked
};

// Checks an HTML document and hands the messages to `out`. libtidy runs in the engine's worker
// process (see engine/worker/htmlworker.h): a page that makes it crash, or run past the time
// limit, stops the HTML check with an outcome that says so, and the caller goes on.
// `meanwhile`, when given, runs on the calling thread while the worker checks; it must not
// touch `out`.
HtmlCheckOutcome checkHtml(const JobText& text, const HtmlCheckOptions& options, MessageCollector& out,
                           const std::function<void()>& meanwhile = {});

// The check itself, in this process (the worker's side), on a thread with a large stack; false
// when that thread could not be started. `lastLine` gets the line of each libtidy report. A page
// that makes libtidy recurse without end ends this process at once, `lastLine` holding the line
// where the recursion began.
bool checkHtmlHere(const JobText& text, const HtmlCheckOptions& options, MessageCollector& out,
                   std::atomic<int32_t>* lastLine);

// The libtidy options a configuration file may set; any other name is refused.
bool isAllowedCheckerOption(const std::string& name);

// The accessibility priority a configuration file's "accessibility-check" value asks for (its
// leading digit 0-3); -1 when the value says none.
int32_t accessibilityLevelOf(const std::string& value);

// libtidy's version text.
std::string checkerLibraryVersion();

}  // namespace vlmengine
