// HTML checking through libtidy: every report the configuration asks for becomes a message at
// the UTF-16 position of the original line.
#include "engine/checks/html/htmlcheck.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "engine/checks/html/attributevalues.h"
#include "engine/checks/html/contentmodel.h"
#include "engine/checks/html/currenthtml.h"
#include "engine/checks/html/runaway.h"
#include "engine/checks/html/tidyallocator.h"
#include "engine/checks/html/tidytext.h"
#include "engine/core/largestack.h"
#include "engine/core/textutil.h"
#include "engine/worker/htmlworker.h"

namespace vlmengine {

namespace {

// libtidy calls the message callback before it decides whether the report is shown ("show-info",
// "show-warnings", "show-errors" and its cap, "quiet", "mute"). It writes each shown report to
// the error sink right after the callback returns, so a report is kept when the sink has grown
// by the time libtidy reports the next one, or finishes: exactly what the tidy command prints.
struct PendingReport {
  bool active = false;
  size_t mark = 0;  // bytes in the error sink when the report was made
  int32_t type = kTypeMessage;
  uint32_t category = 0;
  int32_t code = 0;
  int line = 0, column = 0;
  std::string text;  // empty when the report would only be counted
};

struct TidyRun {
  const JobText* text = nullptr;
  const HtmlCheckOptions* options = nullptr;
  MessageCollector* out = nullptr;
  TidyColumnMap* columns = nullptr;
  size_t written = 0;
  PendingReport pending;
  CurrentHtmlFilter* current = nullptr;
  AttributeValueCheck* values = nullptr;
  std::atomic<int32_t>* lastLine = nullptr;  // where the engine sees how far libtidy got
  RunawayWatch* runaway = nullptr;
};

// The worker's exit status when it stopped libtidy's runaway recursion.
constexpr int kRunawayExitStatus = 70;

// libtidy has no way to be stopped, and its stack would run out soon: the worker ends here, as
// it would have crashed, with the line where the recursion began as the last one reached.
[[noreturn]] void stopRunaway(const TidyRun& run, TidyMessage report) {
  const char* text = tidyGetMessage(report);
  const int32_t line =
      run.runaway->recursionLine(tidyGetMessageLine(report), tidyGetMessageColumn(report), text ? text : "");
  if (run.lastLine) run.lastLine->store(line, std::memory_order_relaxed);
  _exit(kRunawayExitStatus);
}

void settle(TidyRun& run) {
  PendingReport& p = run.pending;
  if (!p.active) return;
  p.active = false;
  if (run.written == p.mark) return;  // libtidy did not show it
  if (!run.out->wants(p.type)) {
    run.out->countDropped();
    return;
  }
  Message m;
  m.type = p.type;
  m.category = p.category;
  m.checker = Checker::Html;
  m.checkerCode = p.code;
  const auto lineCount = static_cast<int32_t>(run.text->lineCount());
  if (p.line > 0 && p.line <= lineCount) {
    m.line = p.line;
    m.character = p.column > 0 ? run.columns->character(p.line, p.column) : -1;
  } else if (p.line > 0) {
    m.line = lineCount;  // reported past the end: the last line
  }
  m.originalLine = m.line;
  m.text = fromUtf8(p.text);
  run.out->add(std::move(m));
}

void TIDY_CALL countSinkByte(void* data, byte) { ++static_cast<TidyRun*>(data)->written; }

Bool TIDY_CALL onTidyMessage(TidyMessage report) {
  auto* run = static_cast<TidyRun*>(tidyGetAppData(tidyGetMessageDoc(report)));
  if (run->runaway->recursing(static_cast<int32_t>(tidyGetMessageCode(report)), tidyGetMessageLine(report),
                              tidyGetMessageColumn(report), __builtin_frame_address(0)))
    stopRunaway(*run, report);
  if (const int line = tidyGetMessageLine(report); line > 0 && run->lastLine)
    run->lastLine->store(line, std::memory_order_relaxed);
  settle(*run);
  run->values->note(report);
  if (run->current->drops(report)) return no;  // current HTML libtidy predates: not shown
  PendingReport& p = run->pending;
  p.category = 0;
  switch (tidyGetMessageLevel(report)) {
    case TidyInfo: p.type = kTypeComment; break;
    case TidyWarning: p.type = kTypeWarning; break;
    case TidyAccess:
      p.type = kTypeWarning;
      p.category = 2;  // accessibility
      break;
    case TidyConfig: p.type = kTypeMessage; break;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal: p.type = kTypeError; break;
    default: return yes;  // summaries and footnotes are not messages about the document
  }
  if (p.type != kTypeError && p.category == 0 && !run->options->styleMessages) return yes;
  p.active = true;
  p.mark = run->written;
  p.code = static_cast<int32_t>(tidyGetMessageCode(report));
  p.line = tidyGetMessageLine(report);
  p.column = tidyGetMessageColumn(report);
  p.text.clear();
  if (run->out->wants(p.type)) {
    const char* text = tidyGetMessage(report);
    p.text = text ? text : "";
    // "mute-id" as it stands when the report is made (a report made while the options are read
    // sees only the options before it).
    const char* key = tidyOptGetBool(tidyGetMessageDoc(report), TidyMuteShow) ? tidyGetMessageKey(report) : nullptr;
    if (key) p.text.append(" (").append(key).append(")");
  }
  return yes;  // libtidy's own filters decide, as for the command line
}

void addContentModelFaults(TidyRun& run, std::vector<ContentModelFault> faults) {
  for (ContentModelFault& f : faults) {
    if (!run.out->wants(kTypeError)) {
      run.out->countDropped();
      continue;
    }
    Message m;
    m.type = kTypeError;
    m.checker = Checker::Html;
    m.checkerCode = f.code;
    m.line = m.originalLine = f.line;
    m.character = f.character;
    m.text = fromUtf8(f.text);
    run.out->add(std::move(m));
  }
}

// What libtidy's message options say of the engine's own HTML reports, read while the document lives.
struct OwnReportOptions {
  bool warnings = true;
  bool keys = false;   // "mute-id"
  std::string muted;   // "mute"
};

// One of the engine's own findings, shown as libtidy shows its reports.
void addOwn(TidyRun& run, const OwnReportOptions& shown, const PlacedFault& f) {
  const ValueFault& fault = f.fault;
  if (fault.type != kTypeError && (!shown.warnings || !run.options->styleMessages)) return;
  bool muted = false;
  everyToken(shown.muted, [&](std::string_view key) {
    muted = key == fault.key;
    return !muted;
  });
  if (muted) return;
  if (!run.out->wants(fault.type)) {
    run.out->countDropped();
    return;
  }
  Message m;
  m.type = fault.type;
  m.checker = Checker::Html;
  m.checkerCode = fault.code;
  m.line = m.originalLine = f.line;
  m.character = f.column > 0 ? run.columns->character(f.line, f.column) : -1;
  m.text = fromUtf8(shown.keys ? fault.text + " (" + fault.key + ")" : fault.text);
  run.out->add(std::move(m));
}

struct TidyDocDeleter {
  void operator()(TidyDoc* doc) const {
    tidyRelease(*doc);
    delete doc;
  }
};

// How much processor time the worker may take: generous, so a large page under a sanitized
// build never reaches it, yet a page that makes libtidy loop does not hold the editor for ever.
// The wall clock allows four times as much (a loaded machine). VLM_HTML_CHECK_SECONDS sets the
// processor time (for tests).
WorkerLimits workerLimits(size_t pageBytes) {
  std::chrono::milliseconds processor =
      std::chrono::seconds(60) + std::chrono::milliseconds(int64_t(30) * static_cast<int64_t>(pageBytes) / 1000);
  if (const char* given = std::getenv("VLM_HTML_CHECK_SECONDS")) {
    const std::string_view text(given);
    double seconds = 0;  // read without the locale's decimal separator
    if (std::from_chars(text.data(), text.data() + text.size(), seconds).ec == std::errc() && seconds > 0 && seconds < 1e6)
      processor = std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
  }
  return {processor, processor * 4};
}

// A fault the worker plays, for the tests of a worker that waits, dies or works without end in
// the middle of a check (VLM_HTML_WORKER_FAULT=hang, die or spin).
WorkerFault faultForTests() {
  const char* fault = std::getenv("VLM_HTML_WORKER_FAULT");
  if (!fault) return WorkerFault::None;
  const std::string_view name(fault);
  return name == "hang" ? WorkerFault::Hang : name == "die" ? WorkerFault::Die : name == "spin" ? WorkerFault::Spin
                                                                                               : WorkerFault::None;
}

constexpr std::string_view kAllowedOptions[] = {
    "doctype", "new-blocklevel-tags", "new-empty-tags", "new-inline-tags", "new-pre-tags",
    "custom-tags", "drop-proprietary-attributes", "fix-uri", "literal-attributes",
    "lower-literals", "show-warnings", "show-info", "show-errors", "quiet",
    "warn-proprietary-attributes", "xml", "input-xml", "mute", "mute-id", "accessibility-check"};

void runTidy(const JobText& text, const HtmlCheckOptions& options, MessageCollector& out,
             std::atomic<int32_t>* lastLine) {
  TidyColumnMap columns(text);
  TidyRun run;
  run.lastLine = lastLine;
  run.text = &text;
  run.options = &options;
  run.out = &out;
  run.columns = &columns;
  CurrentHtmlFilter current(text);
  run.current = &current;
  AttributeValueCheck values;
  run.values = &values;
  RunawayWatch runaway(text);
  run.runaway = &runaway;
  std::unique_ptr<TidyDoc, TidyDocDeleter> doc(new TidyDoc(tidyCreateWithAllocator(tidyAllocator())));
  const TidyDoc tdoc = *doc;
  tidySetAppData(tdoc, &run);
  tidySetMessageCallback(tdoc, onTidyMessage);
  TidyOutputSink sink;
  tidyInitSink(&sink, &run, &countSinkByte);
  tidySetErrorSink(tdoc, &sink);  // counts what libtidy shows; nothing reaches the terminal
  tidyOptSetValue(tdoc, TidyInCharEncoding, "utf8");
  tidyOptSetValue(tdoc, TidyOutCharEncoding, "utf8");
  tidyOptSetInt(tdoc, TidyTabSize, 1);
  tidyOptSetInt(tdoc, TidyShowErrors, static_cast<ulong>(options.maxErrors > 0 ? options.maxErrors : 1));
  tidyOptSetBool(tdoc, TidyShowMarkup, no);
  std::string ownMuted;  // the engine's own report keys, which libtidy would call bad arguments
  for (const auto& [name, value] : options.checkerOptions) {
    if (!isAllowedCheckerOption(name) || name == "accessibility-check") continue;
    const TidyOptionId id = tidyOptGetIdForName(name.c_str());
    if (id == N_TIDY_OPTIONS) continue;
    if (name != "mute") {
      tidyOptParseValue(tdoc, name.c_str(), value.c_str());
      continue;
    }
    std::string tidyKeys;
    everyToken(std::string_view(value), [&](std::string_view key) {
      while (key.ends_with(',')) key.remove_suffix(1);
      (isOwnReportKey(key) ? ownMuted : tidyKeys).append(key).append(" ");
      return true;
    });
    if (!tidyKeys.empty()) tidyOptParseValue(tdoc, name.c_str(), tidyKeys.c_str());
  }
  tidyOptSetInt(tdoc, TidyAccessibilityCheckLevel, static_cast<ulong>(options.accessibilityLevel));

  // libtidy reads the text's bytes where they are.
  TidyBuffer input;
  tidyBufInitWithAllocator(&input, tidyAllocator());
  tidyBufAttach(&input, reinterpret_cast<byte*>(const_cast<char*>(text.bytes().data())),
                static_cast<uint>(text.bytes().size()));
  int status = tidyParseBuffer(tdoc, &input);
  tidyBufDetach(&input);
  std::vector<ContentModelFault> placement;
  if (status >= 0) {  // the tree as written, before libtidy's repairs
    values.collect(tdoc, text, columns);
    placement = contentModelFaults(tdoc, text, columns);
  }
  if (status >= 0) status = tidyCleanAndRepair(tdoc);
  if (status >= 0) tidyRunDiagnostics(tdoc);
  OwnReportOptions shown;
  shown.warnings = tidyOptGetBool(tdoc, TidyShowWarnings);
  shown.keys = tidyOptGetBool(tdoc, TidyMuteShow);
  const char* muted = tidyOptGetValue(tdoc, TidyMuteReports);
  shown.muted = std::string(muted ? muted : "") + " " + ownMuted;
  std::replace(shown.muted.begin(), shown.muted.end(), ',', ' ');
  doc.reset();
  settle(run);
  for (const PlacedFault& f : values.faults()) addOwn(run, shown, f);
  addContentModelFaults(run, std::move(placement));
}

}  // namespace

bool isAllowedCheckerOption(const std::string& name) {
  for (auto allowed : kAllowedOptions)
    if (allowed == name) return true;
  return false;
}

int32_t accessibilityLevelOf(const std::string& value) {
  const size_t first = value.find_first_not_of(" \t");
  if (first == std::string::npos || value[first] < '0' || value[first] > '3') return -1;
  return value[first] - '0';
}

std::string checkerLibraryVersion() { return tidyLibraryVersion(); }

bool checkHtmlHere(const JobText& text, const HtmlCheckOptions& options, MessageCollector& out,
                   std::atomic<int32_t>* lastLine) {
  return runOnLargeStack(kCheckerStackBytes, [&] { runTidy(text, options, out, lastLine); });
}

HtmlCheckOutcome checkHtml(const JobText& text, const HtmlCheckOptions& options, MessageCollector& out,
                           const std::function<void()>& meanwhile) {
  HtmlRequest request;
  request.page = text.bytes();
  request.options = options;
  request.errorsLeft = out.errorsLeft();
  request.othersLeft = out.othersLeft();
  const WorkerLimits limits = workerLimits(text.bytes().size());
  request.fault = faultForTests();
  WorkerOutcome worker = runInHtmlWorker(request, limits, meanwhile);
  HtmlCheckOutcome outcome;
  switch (worker.status) {
    case WorkerOutcome::Status::Answered:
      if (worker.answer.failed) {
        outcome.status = HtmlCheckOutcome::Status::NotStarted;
        outcome.text = u"The HTML checks could not be run (no memory for them).";
        break;
      }
      for (Message& m : worker.answer.messages) out.add(std::move(m));
      out.countDropped(worker.answer.dropped);
      break;
    case WorkerOutcome::Status::NotStarted:
      outcome.status = HtmlCheckOutcome::Status::NotStarted;
      outcome.text = u"The HTML checks could not be started: " + fromUtf8(worker.why) + u".";
      break;
    case WorkerOutcome::Status::Died:
    case WorkerOutcome::Status::Overworked:
    case WorkerOutcome::Status::Stalled:
    case WorkerOutcome::Status::TimedOut: {
      const auto lineCount = static_cast<int32_t>(text.lineCount());
      outcome.status = HtmlCheckOutcome::Status::Stopped;
      outcome.line = std::min(worker.lastLine, lineCount);
      const std::u16string where = outcome.line > 0 ? u" at or after this line" : u"";
      if (outcome.line <= 0 && lineCount > 0) outcome.line = 1;
      auto seconds = [](std::chrono::milliseconds limit) {
        return u16(std::to_string(std::chrono::ceil<std::chrono::seconds>(limit).count()));
      };
      const std::u16string what =
          worker.status == WorkerOutcome::Status::Died ? u"the page makes the HTML parser (libtidy) fail"
          : worker.status == WorkerOutcome::Status::Overworked
              ? u"the HTML parser (libtidy) worked longer than " + seconds(limits.processor) + u" seconds on this page"
          : worker.status == WorkerOutcome::Status::Stalled
              ? u"the HTML checker process made no progress for " + seconds(kStallTime) +
                    u" seconds (it was stopped, or it waits for something)"
              : u"the HTML parser (libtidy) did not answer within " + seconds(limits.wall) + u" seconds";
      outcome.text = u"The HTML check stopped: " + what + where + u"; no HTML messages are given for this page.";
      break;
    }
  }
  return outcome;
}

}  // namespace vlmengine
