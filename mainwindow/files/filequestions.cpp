// The questions about a file before it is opened or saved over.
#include "mainwindow/files/filequestions.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "platform/base/fileio.h"
#include "platform/base/memoryroom.h"
#include "platform/base/nativepath.h"

#include <string>

namespace {

enum : unsigned {
  kTypeError = 0x10010,       // error icon, OK
  kTypeWarningYesNo = 0x10034 // warning icon, Yes and No
};
enum { kAnswerYes = 6 };

std::u16string quoted(const std::u16string &text) { return u"\"" + text + u"\""; }

// Whole mebibytes, for messages.
std::u16string mebibytes(std::uint64_t bytes)
{
  // Rounds up to whole mebibytes: 0 bytes gives "0 MB", 1 byte or 1048576 bytes gives "1 MB", and
  // 1048577 bytes gives "2 MB".
  const std::string digits = std::to_string((bytes + (1 << 20) - 1) >> 20);
  return std::u16string(digits.begin(), digits.end()) + u" MB";
}

// Shows the error box and returns refused, whatever the box returns.
FileQuestion refuse(QWidget *owner, const std::u16string &content)
{
  ShowTaskDialog(owner, content.c_str(), u"Velmora: Can't Open File", kTypeError, u"Can't open document.", nullptr);
  return FileQuestion::refused;
}

// For a name that may stand for another file whose name is not UTF-8.
std::u16string ambiguousNameText(const std::u16string &path)
{
  return u"The name " + quoted(path) +
         u" may stand for another file of that folder whose name is not valid UTF-8: names read from the file "
         u"dialog or dropped on the window lose such bytes, so the two cannot be told apart.\n\nName the file on "
         u"the command line, or give it a UTF-8 name.";
}

} // namespace

// Decides whether path may be opened. It returns goAhead, or declined when the user says No to a
// large file, or refused after an error box.
FileQuestion askBeforeOpening(QWidget *owner, const std::u16string &path)
{
  std::uint64_t size = 0;
  const vlm::FileKind kind = vlm::fileKind(path, &size);
  switch (kind) {
  // A missing path goes ahead unless its name is ambiguous. A regular file passes the same name
  // test and then the memory check.
  case vlm::FileKind::missing:
    if (vlm::nameMayStandForAnother(path))
      return refuse(owner, ambiguousNameText(path));
    return FileQuestion::goAhead;
  case vlm::FileKind::regular:
    if (vlm::nameMayStandForAnother(path))
      return refuse(owner, ambiguousNameText(path));
    break;
  case vlm::FileKind::unusableName:
    return refuse(owner, u"Cannot open " + quoted(path) + u": " + vlm::errorText(vlm::kErrorNameNotCarried) + u".");
  // Every other kind of entry that is not a regular file is refused, and the message names the
  // kind.
  default:
    return refuse(owner, quoted(path) + u" is " + vlm::fileKindText(kind) +
                             u", not a regular file. Only files can be opened as documents.");
  }
  const vlm::MemoryRoom room = vlm::memoryRoom();
  // Lines cost the editor more than their bytes: they are counted unless even a break at every
  // byte would fit.
  std::uint64_t lines = size;
  if (vlm::documentMemoryFit(size, lines, room) != vlm::MemoryFit::fits)
    lines = vlm::fileLineBreaks(vlm::nativePath(path));
  // The need is computed from the same size and line count used for the final fit, so the message
  // matches the decision.
  const std::uint64_t need = vlm::documentMemoryNeed(size, lines);
  // fits opens without a question, cannotFit refuses, and tight falls through to the question
  // below.
  switch (vlm::documentMemoryFit(size, lines, room)) {
  case vlm::MemoryFit::fits:
    return FileQuestion::goAhead;
  case vlm::MemoryFit::cannotFit:
    return refuse(owner, u"The file " + quoted(path) + u" (" + mebibytes(size) +
                             u") is too large to be opened in the editor: it needs about " + mebibytes(need) +
                             u" of memory.");
  case vlm::MemoryFit::tight:
    break;
  }
  ZRTDInfo extras;
  extras.setFooterWarning(u"Other programs and the editor may slow down or stop while the memory runs short.", 0);
  const std::u16string content = u"The file " + quoted(path) + u" is " + mebibytes(size) +
                                 u" large. Opening it needs about " + mebibytes(need) +
                                 u" of memory; about " + mebibytes(room.available) +
                                 u" are available.\n\nOpen it anyway?";
  // Yes opens the file; No, or closing the box, gives declined.
  return ShowTaskDialog(owner, content.c_str(), u"Velmora: Open Large File?", kTypeWarningYesNo,
                        u"Open this large file?", &extras) == kAnswerYes
           ? FileQuestion::goAhead
           : FileQuestion::declined;
}

// Called before saving over an existing name. An ambiguous name is refused before the read-only
// test.
FileQuestion askBeforeSavingOver(QWidget *owner, const std::u16string &path)
{
  if (vlm::nameMayStandForAnother(path)) {
    ShowTaskDialog(owner, ambiguousNameText(path).c_str(), u"Velmora: Cannot Save", kTypeError,
                   u"Can't save document.", nullptr);
    return FileQuestion::refused;
  }
  // A writable file goes ahead without a question. A read-only one is asked about, and only Yes
  // goes ahead.
  if (!vlm::isReadOnlyFile(path))
    return FileQuestion::goAhead;
  ZRTDInfo extras;
  extras.setFooterWarning(u"The file stays read-only after the save.", 0);
  const std::u16string content = u"The file " + quoted(path) + u" is read-only.\n\nSave over it anyway?";
  return ShowTaskDialog(owner, content.c_str(), u"Velmora: Overwrite Read-Only File?", kTypeWarningYesNo,
                        u"Overwrite read-only file?", &extras) == kAnswerYes
           ? FileQuestion::goAhead
           : FileQuestion::declined;
}
