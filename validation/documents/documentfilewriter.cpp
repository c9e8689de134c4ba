// Encoding an editor document for a file and writing it safely.
#include "validation/documents/documentfilewriter.h"

#include "platform/base/codepage.h"
#include "platform/base/fileio.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/linebreaks.h"

#include <cerrno>
#include <string_view>

namespace {

std::string_view bomBytes(int codePage)
{
  switch (codePage) {
  case vlm::kCodePageUtf8:
    return "\xEF\xBB\xBF";
  case vlm::kCodePageUtf16LE:
    return "\xFF\xFE";
  case vlm::kCodePageUtf16BE:
    return "\xFE\xFF";
  default:
    return {};
  }
}

std::u16string decimal(int value)
{
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

} // namespace

bool encodeEditDocument(const vlm::EditDocument &document, int codePage, bool bom, vlm::LineBreakStyle lineBreak,
                        std::string &bytes, std::u16string &error)
{
  // Every line break the text holds (the editor joins lines with CR LF, but a break may have come
  // in another way) is written in the one chosen style.
  std::u16string text = document.text();
  vlm::normaliseLineBreaks(text, lineBreak);
  const int target = codePage == vlm::kCodePageAnsi ? vlm::kCodePageUtf8 : codePage;
  bytes.clear();
  const std::string_view mark = bom ? bomBytes(target) : std::string_view();
  // Without a mark the text is encoded straight into bytes (no second copy of a large text).
  std::string encoded;
  if (!vlm::encodeCodePage(text, target, mark.empty() ? bytes : encoded)) {
    error = u"code page " + decimal(codePage) + u" is not supported";
    return false;
  }
  if (!mark.empty()) {
    bytes.assign(mark);
    bytes += encoded;
  }
  return true;
}

bool writeEditDocument(const vlm::EditDocument &document, const std::u16string &path, int codePage, bool bom,
                       vlm::LineBreakStyle lineBreak, std::u16string &error)
{
  std::string bytes;
  std::u16string reason;
  if (!encodeEditDocument(document, codePage, bom, lineBreak, bytes, reason)) {
    error = u"Could not save \"" + path + u"\": " + reason;
    return false;
  }
  vlm::AtomicFileWriter writer(path);
  auto failed = [&](std::string_view step, int errorNumber) {
    error = u"Could not write \"" + path + u"\" (" + std::u16string(step.begin(), step.end()) + u"): " +
            vlm::errorText(errorNumber);
    if (!writer.keptCopy().empty())
      error += u". Its old content could not be put back and is kept in \"" + vlm::pathFromNative(writer.keptCopy()) +
               u"\"";
    return false;
  };
  std::FILE *file = writer.open();
  if (!file)
    return failed(writer.failedStep(), writer.error());
  errno = 0;
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
    const int errorNumber = errno ? errno : EIO;
    writer.discard();
    return failed("write", errorNumber);
  }
  if (!writer.commit())
    return failed(writer.failedStep(), writer.error());
  return true;
}
