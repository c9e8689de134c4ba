// Runs the processing tools as engine jobs.
#include "engine/tools/toolrunner.h"

#include <QDateTime>
#include <QString>

#include "engine/checks/fileinput.h"
#include "engine/core/textutil.h"
#include "engine/tools/atomicwrite.h"
#include "engine/tools/texttools.h"
#include "engine/vlmengineapi.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

// Output flag bits 1 (nothing to apply) and 16 (unchanged), and error bit 2 (failed), as the
// results report them.
constexpr uint32_t kOutputNotApplicable = 1;
constexpr uint32_t kOutputUnchanged = 16;
constexpr uint32_t kProcessingFailed = 2;

// Joins with a single LF between lines and none after the last: {"a","b"} gives "a\nb", and no
// lines give an empty text.
std::u16string joinLines(const std::vector<std::u16string>& lines) {
  std::u16string text;
  size_t size = 0;
  for (const auto& line : lines) size += line.size() + 1;
  text.reserve(size);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) text.push_back(u'\n');
    text += lines[i];
  }
  return text;
}

// Does the reverse of joinLines and always yields at least one line: "a\nb\n" gives {"a","b",""}.
std::vector<std::u16string> splitAtLf(const std::u16string& text) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  for (size_t at = text.find(u'\n'); at != std::u16string::npos; at = text.find(u'\n', start)) {
    lines.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Error bits are or-ed in, so earlier ones survive, but the output flags are replaced outright.
void fail(Result& result) {
  result.errorFlags |= kProcessingFailed;
  result.outputFlags = kOutputNotApplicable;
}

// Only '/' separates folders: "site/index.html" gives "index.html", and a path without a slash is
// returned whole.
std::u16string fileNamePart(const std::u16string& path) {
  const size_t slash = path.find_last_of(u"/");
  return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

// The tool's text transform; false when the tool cannot run (the template is missing).
bool transform(int32_t kind, const Configuration& config, const Job& job, const std::u16string& text,
               std::u16string& out, int32_t& count) {
  // Only quoteAttributeValues writes `count`. Only the template tool and an unknown kind can
  // return false.
  switch (kind) {
    case kToolLowercase: out = changeTagCase(text, false); return true;
    case kToolUppercase: out = changeTagCase(text, true); return true;
    case kToolExtractText: out = extractText(text); return true;
    case kToolQuoteValues: out = quoteAttributeValues(text, count); return true;
    case kToolTemplate: {
      const std::u16string path = config.text(api::kTextTemplatePath);
      if (path.empty()) return false;
      // The template's lines are joined with LF before the markers are filled, so any line break
      // in the template becomes LF.
      const FileInput input = readInputFile(QString::fromStdU16String(path).toStdString(), -1);
      if (input.status != FileInput::Status::Ok) return false;
      TemplateFields fields;
      const QDateTime now = QDateTime::currentDateTime();
      fields.date = now.date().toString(QString::fromStdU16String(config.text(api::kTextDatePicture))).toStdU16String();
      fields.time = now.time().toString(QString::fromStdU16String(config.text(api::kTextTimePicture))).toStdU16String();
      // {{filename}} uses the job's name, else its address, without the folder part.
      fields.fileName = fileNamePart(job.name.empty() ? job.address : job.name);
      out = applyTemplate(text, joinLines(input.lines), fields);
      return true;
    }
    default: return false;
  }
}

// "dos" gives CR LF and "mac" gives CR; any other style, including an empty one, gives LF.
std::string lineBreakOf(const std::u16string& style) {
  if (style == u"dos") return "\r\n";
  if (style == u"mac") return "\r";
  return "\n";
}

// File mode: the file is read as bytes, changed, and written back only when it changed.
void runOnFile(int32_t kind, const Configuration& config, const Job& job, Result& result) {
  const std::string path = QString::fromStdU16String(job.name).toStdString();
  std::string bytes;
  if (job.name.empty() || !readRegularFile(path, bytes)) return fail(result);
  std::string changed;
  if (kind == kToolConvertFile) {
    changed = convertLineBreaks(bytes, lineBreakOf(config.text(api::kTextLineBreakStyle)));
  } else {
    // The text tools change files in UTF-8 only; line breaks stay inside the text as they are.
    const bool bom = bytes.starts_with("\xEF\xBB\xBF");
    const std::string_view body = std::string_view(bytes).substr(bom ? 3 : 0);
    // Text that is not valid UTF-8, or that holds a NUL byte, fails the job before anything is
    // written.
    if (!isValidUtf8(body) || body.find('\0') != std::string_view::npos) return fail(result);
    std::u16string out;
    if (!transform(kind, config, job, fromUtf8(body), out, result.toolCount)) return fail(result);
    // The UTF-8 byte-order mark, if present, is put back in front of the changed text.
    changed = bom ? "\xEF\xBB\xBF" : "";
    appendUtf8(changed, out);
  }
  // Flag 1 is always set in file mode, because the output goes to the file and not into the
  // result's lines.
  result.outputFlags = kOutputNotApplicable;
  // Identical bytes add the unchanged flag and leave the file unwritten.
  if (changed == bytes) {
    result.outputFlags |= kOutputUnchanged;
    return;
  }
  if (!replaceFileContents(path, changed)) fail(result);
}

}  // namespace

// Kinds 1 through 5, and 11.
bool isToolKind(int32_t kind) {
  return (kind >= kToolLowercase && kind <= kToolConvertFile) || kind == kToolQuoteValues;
}

int32_t runTool(const Configuration& config, const Job& job, Result& result) {
  const int32_t kind = job.kind;
  result.jobKind = kind;
  // File mode always answers kOk; any failure is reported only through the result's flags.
  if (job.flag(api::kJobFlags, api::kJobFlagFileMode)) {
    runOnFile(kind, config, job, result);
    return api::kOk;
  }
  // With the lines-supplied flag, an empty document is accepted and processed as an empty text.
  if (!job.flag(api::kJobFlags, api::kJobFlagLinesSupplied) && job.lines.empty()) return api::kErrJobInput;
  result.inputLines = static_cast<int32_t>(job.lines.size());
  if (kind == kToolConvertFile) {  // a document's lines carry no line breaks to convert
    result.outputFlags = kOutputNotApplicable;
    return api::kOk;
  }
  const std::u16string text = joinLines(job.lines);
  std::u16string out;
  if (!transform(kind, config, job, text, out, result.toolCount)) {
    fail(result);
    return api::kOk;
  }
  result.hasOutput = true;
  // 0 means the text changed; the output lines are the transform's text split at LF.
  result.outputFlags = out == text ? kOutputUnchanged : 0;
  result.outputLines = splitAtLf(out);
  return api::kOk;
}

}  // namespace vlmengine
