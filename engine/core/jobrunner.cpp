// Runs a job: reads its input, checks it and turns the findings into a result handle.
#include "engine/core/jobrunner.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <algorithm>

#include "engine/checks/embedded.h"
#include "engine/checks/fileinput.h"
#include "engine/checks/htmlcheck.h"
#include "engine/checks/inlinecode.h"
#include "engine/checks/syntaxcheck.h"
#include "engine/core/engine.h"
#include "engine/core/textutil.h"
#include "engine/store/logfile.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

enum EngineCode : int32_t { kEngineBinaryFile = 1, kEngineInvalidUtf8, kEngineLegacyDecoding, kEngineTooMany };

Message engineMessage(int32_t type, int32_t line, int32_t code, std::u16string text) {
  Message m;
  m.type = type;
  m.line = m.originalLine = line;
  m.checker = Checker::Engine;
  m.checkerCode = code;
  m.text = std::move(text);
  return m;
}

void checkLines(int32_t kind, const std::vector<std::u16string>& lines, const Configuration& config,
                std::vector<Message>& out) {
  if (kind == api::kJobKindCss || kind == api::kJobKindScript) {
    const FlatText flat(lines);
    if (kind == api::kJobKindCss) checkCss(flat, 0, flat.text().size(), out);
    else checkScript(flat, 0, flat.text().size(), out, ScriptKind::AnyScript);
    return;
  }
  HtmlCheckOptions options;
  options.maxErrors = config.integer(api::kIntMaxErrors, 1000);
  options.styleMessages = config.flag(api::kFlagTidyMessages, 1);
  options.accessibility = config.flag(api::kFlagAccessibility, api::kMaskAccessibility);
  options.checkerOptions = config.checkerOptions;
  checkHtml(lines, options, out);

  const bool css = config.flag(api::kFlagCssChecking, 1);
  const bool script = config.flag(api::kFlagScriptChecking, api::kMaskScriptChecking);
  if (!css && !script) return;
  const FlatText flat(lines);
  for (const EmbeddedBlock& block : findEmbeddedBlocks(flat.text())) {
    if (block.script && script) {
      checkScript(flat, block.begin, block.end, out,
                  block.module ? ScriptKind::Module : block.json ? ScriptKind::Json : ScriptKind::Classic);
    }
    if (!block.script && css) checkCss(flat, block.begin, block.end, out);
  }
  for (const InlineCode& code : findInlineCode(flat.text())) {
    if (code.script && script) checkScriptHandler(flat, code.begin, code.end, out);
    if (!code.script && css) checkCssDeclarations(flat, code.begin, code.end, out);
  }
}

// Messages in document order (messages without a line last); then the configured limits.
void orderAndLimit(std::vector<Message>& messages, const Configuration& config) {
  std::stable_sort(messages.begin(), messages.end(), [](const Message& a, const Message& b) {
    const int32_t la = a.line > 0 ? a.line : INT32_MAX, lb = b.line > 0 ? b.line : INT32_MAX;
    if (la != lb) return la < lb;
    return a.character < b.character;
  });
  const int32_t maxErrors = config.integer(api::kIntMaxErrors, 1000);
  const int32_t maxOthers = config.integer(api::kIntMaxWarnings, 10000);
  int32_t errors = 0, others = 0, dropped = 0;
  std::erase_if(messages, [&](const Message& m) {
    const bool keep = m.type == kTypeError ? ++errors <= maxErrors : ++others <= maxOthers;
    if (!keep) ++dropped;
    return !keep;
  });
  if (dropped > 0) {
    messages.push_back(engineMessage(kTypeMessage, 0, kEngineTooMany,
                                     u16(std::to_string(dropped)) +
                                         u" further messages were not reported (the maximum number of "
                                         u"errors or warnings was reached)."));
  }
}

void writeLog(const Configuration& config, const Job& job, const Result& result) {
  if (!config.flag(api::kFlagLogging, api::kMaskLogging)) return;
  const QString line = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\t') +
                       QString::fromStdU16String(job.name.empty() ? job.address : job.name) +
                       QStringLiteral("\tkind %1\t%2 errors\t%3 warnings\t%4 messages")
                           .arg(job.kind)
                           .arg(result.count(kTypeError))
                           .arg(result.count(kTypeWarning))
                           .arg(result.messages.size());
  appendLogLine(QString::fromStdU16String(config.text(api::kTextLogPath)), line);
}

}  // namespace

int32_t runJob(int32_t configurationHandle, int32_t jobHandle) {
  Engine& engine = Engine::instance();
  const Configuration* config = engine.configuration(configurationHandle);
  const Job* job = engine.job(jobHandle);
  if (!config || !job) return api::kErrBadHandle;
  const int32_t kind = job->kind;
  if (kind != api::kJobKindValidate && kind != api::kJobKindValidateAlt && kind != api::kJobKindCss &&
      kind != api::kJobKindScript) {
    return api::kErrJobKind;
  }

  QElapsedTimer timer;
  timer.start();
  auto result = std::make_unique<Result>();
  result->jobKind = kind;
  const std::vector<std::u16string>* lines = &job->lines;
  FileInput file;
  if (job->flag(api::kJobFlags, api::kJobFlagFileMode)) {
    file = readInputFile(QString::fromStdU16String(job->name).toStdString(), job->codePage);
    if (file.status == FileInput::Status::Unreadable) return api::kErrJobInput;
    if (file.status == FileInput::Status::Binary) {
      result->messages.push_back(engineMessage(kTypeError, 0, kEngineBinaryFile,
                                               u"\"" + job->name + u"\" is not a text file (it holds NUL bytes); it was not checked."));
    }
    lines = &file.lines;
    if (file.firstInvalidLine > 0) {
      result->messages.push_back(engineMessage(kTypeWarning, file.firstInvalidLine, kEngineInvalidUtf8,
                                               u"The file holds bytes that are not valid UTF-8; each was read as U+FFFD."));
    } else if (file.decodedAsLegacy && job->codePage != 1252 && job->codePage != 28591) {
      result->messages.push_back(engineMessage(kTypeComment, 0, kEngineLegacyDecoding,
                                               u"The file is not valid UTF-8; it was read as windows-1252."));
    }
  } else if (!job->flag(api::kJobFlags, api::kJobFlagLinesSupplied) && job->lines.empty()) {
    return api::kErrJobInput;
  }

  if (file.status != FileInput::Status::Binary) checkLines(kind, *lines, *config, result->messages);
  orderAndLimit(result->messages, *config);
  result->inputLines = static_cast<int32_t>(lines->size());
  result->milliseconds = static_cast<int32_t>(timer.elapsed());
  writeLog(*config, *job, *result);
  return engine.addResult(std::move(result));
}

}  // namespace vlmengine
