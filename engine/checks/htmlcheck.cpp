// HTML checking through libtidy: every report becomes a message at the UTF-16 position of the
// original line.
#include "engine/checks/htmlcheck.h"

#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

#include <memory>
#include <string_view>

#include "engine/core/textutil.h"

namespace vlmengine {

namespace {

// What the message callback needs, reached through the document's app data. It points at
// checkHtml's locals, so it lives only for that call.
struct TidyRun {
  const std::vector<std::u16string>* lines;
  const HtmlCheckOptions* options;
  std::vector<Message>* out;
};

// Turns each libtidy report into a Message and returns no, so libtidy prints nothing itself.
Bool TIDY_CALL onTidyMessage(TidyMessage report) {
  auto* run = static_cast<TidyRun*>(tidyGetAppData(tidyGetMessageDoc(report)));
  Message m;
  m.checker = Checker::Html;
  m.checkerCode = static_cast<int32_t>(tidyGetMessageCode(report));
  switch (tidyGetMessageLevel(report)) {
    case TidyInfo:
      m.type = kTypeComment;
      break;
    case TidyWarning:
      m.type = kTypeWarning;
      break;
    case TidyAccess:
      m.type = kTypeWarning;
      m.category = 2;  // accessibility
      break;
    case TidyConfig:
      m.type = kTypeMessage;
      break;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal:
      m.type = kTypeError;
      break;
    default:
      return no;  // summaries and footnotes are not messages about the document
  }
  // Without style messages only errors pass, except accessibility reports (category 2), which are
  // kept.
  if (m.type != kTypeError && !run->options->styleMessages && m.category == 0) return no;
  const int line = tidyGetMessageLine(report);
  const int column = tidyGetMessageColumn(report);
  const auto& lines = *run->lines;
  if (line > 0 && static_cast<size_t>(line) <= lines.size()) {
    m.line = line;
    // libtidy counts code points with TAB as one column (tab size 1); the editor counts UTF-16 units.
    m.character = column > 0 ? utf16Character(lines[static_cast<size_t>(line) - 1], column) : -1;
  } else if (line > 0) {
    m.line = static_cast<int32_t>(lines.size());  // reported past the end: the last line
  }
  m.originalLine = m.line;
  const char* text = tidyGetMessage(report);
  m.text = fromUtf8(text ? text : "");
  run->out->push_back(std::move(m));
  return no;  // never printed by libtidy itself
}

// The TidyDoc handle sits on the heap so unique_ptr can own it; libtidy's document is released
// before the handle is deleted.
struct TidyDocDeleter {
  void operator()(TidyDoc* doc) const {
    tidyRelease(*doc);
    delete doc;
  }
};

// The only names isAllowedCheckerOption accepts.
constexpr std::string_view kAllowedOptions[] = {
    "doctype", "new-blocklevel-tags", "new-empty-tags", "new-inline-tags", "new-pre-tags",
    "custom-tags", "drop-proprietary-attributes", "fix-uri", "literal-attributes",
    "lower-literals", "show-warnings", "show-info", "warn-proprietary-attributes", "xml",
    "input-xml", "mute", "mute-id"};

}  // namespace

// Exact, case-sensitive comparison against each allowed name.
bool isAllowedCheckerOption(const std::string& name) {
  for (auto allowed : kAllowedOptions)
    if (allowed == name) return true;
  return false;
}

std::string checkerLibraryVersion() { return tidyLibraryVersion(); }

void checkHtml(const std::vector<std::u16string>& lines, const HtmlCheckOptions& options,
               std::vector<Message>& out) {
  // The lines are joined as UTF-8, each followed by '\n'. The extra eighth reserved leaves room
  // for characters that take more than one byte.
  std::string input;
  size_t total = 0;
  for (const auto& l : lines) total += l.size() + 1;
  input.reserve(total + total / 8);
  for (size_t i = 0; i < lines.size(); ++i) {
    appendUtf8(input, lines[i]);
    input.push_back('\n');
  }

  TidyRun run{&lines, &options, &out};
  std::unique_ptr<TidyDoc, TidyDocDeleter> doc(new TidyDoc(tidyCreate()));
  const TidyDoc tdoc = *doc;
  tidySetAppData(tdoc, &run);
  tidySetMessageCallback(tdoc, onTidyMessage);
  TidyBuffer errors;
  tidyBufInit(&errors);
  tidySetErrorBuffer(tdoc, &errors);  // keeps anything else libtidy says off the terminal
  tidyOptSetValue(tdoc, TidyInCharEncoding, "utf8");
  tidyOptSetValue(tdoc, TidyOutCharEncoding, "utf8");
  tidyOptSetInt(tdoc, TidyTabSize, 1);
  // A limit of zero or below still shows one error.
  tidyOptSetInt(tdoc, TidyShowErrors, static_cast<ulong>(options.maxErrors > 0 ? options.maxErrors : 1));
  tidyOptSetBool(tdoc, TidyShowWarnings, yes);
  tidyOptSetBool(tdoc, TidyShowInfo, yes);
  tidyOptSetBool(tdoc, TidyQuiet, yes);
  tidyOptSetBool(tdoc, TidyShowMarkup, no);
  tidyOptSetInt(tdoc, TidyAccessibilityCheckLevel, options.accessibility ? 1 : 0);
  // Names that are not allowed, or that libtidy does not know, are skipped without a message.
  for (const auto& [name, value] : options.checkerOptions) {
    if (!isAllowedCheckerOption(name)) continue;
    const TidyOptionId id = tidyOptGetIdForName(name.c_str());
    if (id != N_TIDY_OPTIONS) tidyOptParseValue(tdoc, name.c_str(), value.c_str());
  }

  TidyBuffer in;
  tidyBufInit(&in);
  // The buffer borrows `input`'s storage without copying. It is detached after parsing so that
  // libtidy does not free memory it does not own.
  tidyBufAttach(&in, reinterpret_cast<byte*>(input.data()), static_cast<uint>(input.size()));
  // A negative status means a severe error, so each later stage runs only after the one before
  // succeeded.
  int status = tidyParseBuffer(tdoc, &in);
  if (status >= 0) status = tidyCleanAndRepair(tdoc);
  if (status >= 0) tidyRunDiagnostics(tdoc);
  tidyBufDetach(&in);
  doc.reset();  // the document may still write to the error buffer while it is released
  tidyBufFree(&errors);
}

}  // namespace vlmengine
