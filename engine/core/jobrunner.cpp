// Runs a job: reads its input, checks it and turns the findings into a result handle.
#include "engine/core/jobrunner.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <optional>

#include "engine/checks/html/embedded.h"
#include "engine/checks/fileinput.h"
#include "engine/checks/html/htmlcheck.h"
#include "engine/checks/html/inlinecode.h"
#include "engine/checks/html/nesting.h"
#include "engine/checks/syntaxcheck.h"
#include "engine/core/engine.h"
#include "engine/core/jobtext.h"
#include "engine/core/messagecollector.h"
#include "engine/core/textutil.h"
#include "engine/store/logfile.h"
#include "engine/checks/spellingcheck.h"
#include "engine/tools/toolrunner.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

// Codes for the messages the engine raises itself, kept as `checkerCode` beside `Checker::Engine`.
// They count up from 1 in the order written, so a code added in the middle renumbers every code
// after it.
enum EngineCode : int32_t {
  kEngineBinaryFile = 1,
  kEngineInvalidUtf8,
  kEngineLegacyDecoding,
  kEngineTooMany,
  kEngineNotRegularFile,
  kEngineNestingTooDeep,
  kEngineCheckerNotStarted,
  kEngineHtmlCheckStopped,
  kEngineTooManyAttributes,
  kEngineLogNotWritten,
};

// `line` and `originalLine` get the same value. `character` is not set here; a caller that knows
// the column sets it afterwards, as the nesting message does.
Message engineMessage(int32_t type, int32_t line, int32_t code, std::u16string text) {
  Message m;
  m.type = type;
  m.line = m.originalLine = line;
  m.checker = Checker::Engine;
  m.checkerCode = code;
  m.text = std::move(text);
  return m;
}

// Own checks of a style sheet or script: the checks collect per block, the collector keeps them.
template <typename Check>
void collect(Check check, MessageCollector& out) {
  // The check fills a vector of its own. Each message then goes through `add`, so the error and
  // warning limits apply to it one at a time.
  std::vector<Message> found;
  check(found);
  for (Message& m : found) out.add(std::move(m));
}

// The accessibility priority: the switch turns the checks on, the configuration file's
// "accessibility-check" picks the priority (1 when it names none).
int32_t accessibilityLevel(const Configuration& config) {
  // With the switch off the level is 0, whatever the options say. Otherwise the last
  // "accessibility-check" entry with a positive level wins: entries "2" then "0" give 2, because a
  // level that is not positive leaves the value before it standing.
  if (!config.flag(api::kFlagAccessibility, api::kMaskAccessibility)) return 0;
  int32_t level = 1;
  for (const auto& [name, value] : config.checkerOptions) {
    if (name == "accessibility-check" && accessibilityLevelOf(value) > 0) level = accessibilityLevelOf(value);
  }
  return level;
}

// The own checks of the style sheets and scripts a page holds (blocks, then attributes), each
// block's findings in turn; they touch nothing but `found`, so they may run beside libtidy.
void checkEmbedded(const JobText& text, bool css, bool script, std::vector<std::vector<Message>>& found) {
  // Every block offset below refers to `flat.text()`. Each check gets a fresh vector from
  // `emplace_back`, so the findings stay grouped: the blocks in the order found, then the inline
  // code.
  const FlatText flat(text);
  for (const EmbeddedBlock& block : findEmbeddedBlocks(flat.text())) {
    if (block.script && script) {
      // A block marked both module and JSON is checked as a module.
      const ScriptKind scriptKind = block.module ? ScriptKind::Module : block.json ? ScriptKind::Json : ScriptKind::Classic;
      checkScript(flat, block.begin, block.end, found.emplace_back(), scriptKind);
    }
    if (!block.script && css) checkCss(flat, block.begin, block.end, found.emplace_back());
  }
  for (const InlineCode& code : findInlineCode(flat.text())) {
    if (code.script && script) checkScriptHandler(flat, code.begin, code.end, found.emplace_back());
    if (!code.script && css) checkCssDeclarations(flat, code.begin, code.end, found.emplace_back());
  }
}

// Moves the findings into the collector block by block, keeping the order `checkEmbedded`
// produced.
void addAll(std::vector<std::vector<Message>>& found, MessageCollector& out) {
  for (std::vector<Message>& block : found)
    for (Message& m : block) out.add(std::move(m));
}

void checkHtmlText(const JobText& text, const Configuration& config, MessageCollector& out) {
  const bool css = config.flag(api::kFlagCssChecking, 1);
  const bool script = config.flag(api::kFlagScriptChecking, api::kMaskScriptChecking);
  // The own checks run on this thread while libtidy runs in the engine's worker process. Their
  // messages follow libtidy's.
  std::vector<std::vector<Message>> embedded;
  // `ownChecks` is handed to `checkHtml`, which may run it. This flag tells whether it did, so the
  // checks are run afterwards only if they have not run yet.
  bool embeddedChecked = false;
  std::function<void()> ownChecks;
  if (css || script)
    ownChecks = [&] {
      checkEmbedded(text, css, script, embedded);
      embeddedChecked = true;
    };
  // When either limit is passed, libtidy is not run at all and only the engine message and the own
  // checks' findings are reported. When both are passed, the attribute message is the one given.
  const Nesting nesting = deepestNesting(text, kMaxCheckedNesting, kMaxCheckedAttributes);
  if (nesting.depth > kMaxCheckedNesting || nesting.tooManyAttributes) {
    Message m = nesting.tooManyAttributes
                    ? engineMessage(kTypeError, nesting.line, kEngineTooManyAttributes,
                                    u"Too many attributes to check: this element has more than " +
                                        u16(std::to_string(kMaxCheckedAttributes)) +
                                        u" attributes; the HTML checks were not run.")
                    : engineMessage(kTypeError, nesting.line, kEngineNestingTooDeep,
                                    u"Nesting too deep to check: elements are nested more than " +
                                        u16(std::to_string(kMaxCheckedNesting)) +
                                        u" levels deep here; the HTML checks were not run.");
    m.character = nesting.character;
    out.add(std::move(m));
    // The own checks still run on this thread even though the HTML checks were skipped.
    if (ownChecks) ownChecks();
    addAll(embedded, out);
    return;
  }
  HtmlCheckOptions options;
  // The default of 1000 matches the error limit `runJob` gives the collector.
  options.maxErrors = config.integer(api::kIntMaxErrors, 1000);
  options.styleMessages = config.flag(api::kFlagTidyMessages, 1);
  options.accessibilityLevel = accessibilityLevel(config);
  options.checkerOptions = config.checkerOptions;
  HtmlCheckOutcome outcome = checkHtml(text, options, out, ownChecks);
  // Any status other than Checked adds one error that carries the checker's own text. A Stopped
  // status gets `kEngineHtmlCheckStopped`; every other status gets `kEngineCheckerNotStarted`.
  if (outcome.status != HtmlCheckOutcome::Status::Checked) {
    const bool stopped = outcome.status == HtmlCheckOutcome::Status::Stopped;
    out.add(engineMessage(kTypeError, outcome.line, stopped ? kEngineHtmlCheckStopped : kEngineCheckerNotStarted,
                          std::move(outcome.text)));
  }
  if (ownChecks && !embeddedChecked) ownChecks();
  // The own checks' messages are added after libtidy's. Because `takeSorted` is stable, libtidy's
  // message comes first when two share a line and character.
  addAll(embedded, out);
}

void checkText(int32_t kind, const JobText& text, const Configuration& config, MessageCollector& out) {
  // Style sheet and script jobs skip the HTML path. The whole flat text, from 0 to its size, is
  // one block, and a script job is checked as `ScriptKind::AnyScript`.
  if (kind == api::kJobKindCss || kind == api::kJobKindScript) {
    const FlatText flat(text);
    collect([&](std::vector<Message>& found) {
      if (kind == api::kJobKindCss) checkCss(flat, 0, flat.text().size(), found);
      else checkScript(flat, 0, flat.text().size(), found, ScriptKind::AnyScript);
    }, out);
    return;
  }
  checkHtmlText(text, config, out);
}

// The kept messages in document order, and a note of how many more there were.
std::vector<Message> finishMessages(MessageCollector& out) {
  // The note goes in after sorting, so it is always last. It bypasses the collector, so no limit
  // can drop it. For example, 1200 errors against a limit of 1000 give "200 further messages…".
  std::vector<Message> messages = out.takeSorted();
  if (out.dropped() > 0) {
    messages.push_back(engineMessage(kTypeMessage, 0, kEngineTooMany,
                                     u16(std::to_string(out.dropped())) +
                                         u" further messages were not reported (the maximum number of "
                                         u"errors or warnings was reached)."));
  }
  return messages;
}

// A log line that cannot be written is said among the job's messages, so logging never stops
// unnoticed.
void writeLog(const Configuration& config, const Job& job, Result& result) {
  if (!config.flag(api::kFlagLogging, api::kMaskLogging)) return;
  // Fields are tab-separated: the ISO time, then the job's name (or its address when the name is
  // empty), then its kind and counts. The message count includes the too-many note but not the log
  // failure added below.
  const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t') +
                       QString::fromStdU16String(job.name.empty() ? job.address : job.name) +
                       QStringLiteral("\tkind %1\t%2 errors\t%3 warnings\t%4 messages")
                           .arg(job.kind)
                           .arg(result.count(kTypeError))
                           .arg(result.count(kTypeWarning))
                           .arg(result.messages.size());
  const QString path = QString::fromStdU16String(config.text(api::kTextLogPath));
  QString why;
  // An empty log path means no line is written and no message is added.
  if (!path.isEmpty() && !appendLogLine(path, line, &why))
    result.messages.push_back(engineMessage(kTypeMessage, 0, kEngineLogNotWritten,
                                            u"The validation log \"" + path.toStdU16String() +
                                                u"\" could not be written: " + why.toStdU16String() + u"."));
}

}  // namespace

int32_t runJob(int32_t configurationHandle, int32_t jobHandle) {
  Engine& engine = Engine::instance();
  const Configuration* config = engine.configuration(configurationHandle);
  const Job* job = engine.job(jobHandle);
  // An unknown configuration or job handle yields `kErrBadHandle` before anything is read.
  if (!config || !job) return api::kErrBadHandle;
  const int32_t kind = job->kind;
  if (isToolKind(kind)) {
    auto result = std::make_unique<Result>();
    // Tool jobs neither read nor check text. When the tool answers with anything but `kOk`, that
    // answer is returned and the result is discarded unregistered.
    const int32_t answer = runTool(*config, *job, *result);
    if (answer != api::kOk) return answer;
    return engine.addResult(std::move(result));
  }
  if (kind != api::kJobKindValidate && kind != api::kJobKindValidateAlt && kind != api::kJobKindCss &&
      kind != api::kJobKindScript) {
    return api::kErrJobKind;
  }

  QElapsedTimer timer;
  timer.start();
  auto result = std::make_unique<Result>();
  result->jobKind = kind;
  // Errors and all other messages are limited separately: by default 1000 errors and 10000 others.
  MessageCollector out(config->integer(api::kIntMaxErrors, 1000), config->integer(api::kIntMaxWarnings, 10000));
  std::optional<JobText> text;
  // `file` lives to the end of `runJob` because `text` may be built from `file.lines`, and
  // `JobText` keeps supplied lines by reference.
  FileInput file;
  bool readable = true;
  if (job->flag(api::kJobFlags, api::kJobFlagFileMode)) {
    file = readInputFile(QString::fromStdU16String(job->name).toStdString(), job->codePage);
    // An unreadable file ends the job with `kErrJobInput` and registers no result.
    if (file.status == FileInput::Status::Unreadable) return api::kErrJobInput;
    if (file.status == FileInput::Status::NotRegular) {
      readable = false;
      out.add(engineMessage(kTypeError, 0, kEngineNotRegularFile,
                            u"\"" + job->name + u"\" is not a regular file (a folder, device or pipe); it was not read."));
    }
    if (file.status == FileInput::Status::Binary) {
      readable = false;
      out.add(engineMessage(kTypeError, 0, kEngineBinaryFile,
                            u"\"" + job->name + u"\" is not a text file (it holds NUL bytes); it was not checked."));
    }
    // Even a file that was not read gets a `JobText`, so the line count below still comes from its
    // lines.
    text.emplace(file.lines);
    // Invalid bytes give a warning at the first bad line. Otherwise, a file read as windows-1252
    // gets a note, unless the job already asked for code page 1252 or 28591.
    if (file.firstInvalidLine > 0) {
      out.add(engineMessage(kTypeWarning, file.firstInvalidLine, kEngineInvalidUtf8,
                            u"The file holds bytes that are not valid UTF-8; each was read as U+FFFD."));
    } else if (file.decodedAsLegacy && job->codePage != 1252 && job->codePage != 28591) {
      out.add(engineMessage(kTypeComment, 0, kEngineLegacyDecoding, u"The file is not valid UTF-8; it was read as windows-1252."));
    }
  } else if (!job->flag(api::kJobFlags, api::kJobFlagLinesSupplied) && job->lines.empty() && !job->hasText) {
    return api::kErrJobInput;
  } else if (job->hasText) {
    // Text takes precedence over lines. Valid bytes are used in place, so `job->text` must stay
    // unchanged while the job runs.
    text.emplace(std::string_view(job->text));
  } else {
    text.emplace(job->lines);
  }

  if (readable) {
    checkText(kind, *text, *config, out);
    // Spelling is checked only for the two validation kinds, and only while the spelling switch is
    // on (on by default).
    if (config->flag(api::kFlagSpellChecking, 1) && (kind == api::kJobKindValidate || kind == api::kJobKindValidateAlt))
      checkSpelling(text->lines(), engine.spellService(), out);
  }
  result->messages = finishMessages(out);
  result->inputLines = text ? static_cast<int32_t>(text->lineCount()) : 0;
  // The time covers reading, checking and sorting, but not the log line written next.
  result->milliseconds = static_cast<int32_t>(timer.elapsed());
  // Runs after the counts are final. It may still append a message when the log line cannot be
  // written.
  writeLog(*config, *job, *result);
  return engine.addResult(std::move(result));
}

}  // namespace vlmengine
