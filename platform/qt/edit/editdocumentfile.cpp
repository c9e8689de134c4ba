// Loading an edit document from a file and saving it, through the code-page layer.
#include "platform/base/textfiledecode.h"
#include "platform/base/codepage.h"
#include "platform/base/fileio.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/sciutil.h"

#include <Qsci/qsciscintilla.h>

#include <QString>

#include <cerrno>
#include <cstdio>

namespace vlm {

using edit_detail::scintillaCall;
using SB = QsciScintillaBase;

namespace {

std::u16string fromQString(const QString &s)
{
  return s.toStdU16String();
}

// The byte-order mark of a code page (empty when it has none).
std::string_view bomBytes(int codePage)
{
  switch (codePage) {
  case kCodePageUtf8:
    return "\xEF\xBB\xBF";
  case kCodePageUtf16LE:
    return "\xFF\xFE";
  case kCodePageUtf16BE:
    return "\xFE\xFF";
  default:
    return {};
  }
}

} // namespace

bool EditDocument::loadFromFile(const std::u16string &path, int defaultCodePage, std::u16string &error)
{
  return loadFile(path, defaultCodePage, false, error);
}

bool EditDocument::loadFromFileAsEdit(const std::u16string &path, int defaultCodePage, std::u16string &error)
{
  return loadFile(path, defaultCodePage, true, error);
}

bool EditDocument::loadFile(const std::u16string &path, int defaultCodePage, bool asEdit, std::u16string &error)
{
  std::string raw;
  int readError = 0;
  if (!readWholeFile(path, raw, &readError)) {
    error = u"Could not open \"" + path + u"\": " + errorText(readError);
    return false;
  }
  // Decoded straight into the UTF-8 the editor holds, line breaks converted on the way.
  std::string utf8;
  TextFileDecoding how;
  if (!decodeTextFileForEditor(raw,
                               defaultCodePage, utf8, how)) {
    error = u"Could not load \"" + path + u"\": code page " + fromQString(QString::number(how.codePage)) +
            u" is not supported";
    return false;
  }
  codePage_ = how.codePage;
  bom_ = how.bom;
  lossy_ = how.lossy;
  if (asEdit) {
    EditScope scope(*this);
    const std::vector<LinePlace> places = notePlaceLines();
    replaceBytes(0, scintillaCall(host_, SB::SCI_GETLENGTH), utf8);
    reserveRoom(static_cast<long>(utf8.size()));
    putPlacesOnLines(places);
  } else {
    setTextFromUtf8(utf8, true);
  }
  return true;
}

bool EditDocument::saveToFile(const std::u16string &path, int codePage, bool bom, std::u16string &error) const
{
  if (codePage < 0)
    codePage = codePage_;
  const long bytes = scintillaCall(host_, SB::SCI_GETLENGTH);
  std::string_view buffer(reinterpret_cast<const char *>(scintillaCall(host_, SB::SCI_GETCHARACTERPOINTER)),
                          static_cast<std::size_t>(bytes));
  // Every line break of the buffer is written in the chosen style, whatever mix it holds.
  std::string out;
  if (bom)
    out.assign(bomBytes(codePage));
  if (codePage == kCodePageUtf8 || codePage == kCodePageAnsi) {
    out += buffer;
    normaliseLineBreaks(out, lineBreak_);  // the mark holds no line break
  } else {
    std::u16string text = edit_detail::utf8ToUtf16(buffer);
    normaliseLineBreaks(text, lineBreak_);
    std::string encoded;
    if (!encodeCodePage(text, codePage, encoded)) {
      error = u"Could not save \"" + path + u"\": code page " + fromQString(QString::number(codePage)) +
              u" is not supported";
      return false;
    }
    out += encoded;
  }
  // Written beside the target and renamed over it, so a failed write never truncates the old file.
  AtomicFileWriter writer(path);
  std::FILE *file = writer.open();
  if (!file || std::fwrite(out.data(), 1, out.size(), file) != out.size() || !writer.commit()) {
    const int failure = writer.error() ? writer.error() : (errno ? errno : EIO);
    writer.discard();
    error = u"Could not write \"" + path + u"\": " + errorText(failure) + u" (" +
            fromQString(QString::fromLatin1(writer.failedStep()[0] ? writer.failedStep() : "write")) + u")";
    return false;
  }
  return true;
}

} // namespace vlm
