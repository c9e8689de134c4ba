// The notice and the question for documents whose load replaced bytes.
#include "mainwindow/files/lossysave.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "validation/documents/fileinfoclass.h"

namespace {
constexpr int kAnswerYes = 6;
constexpr unsigned kYesNoWarning = 0x10034;
} // namespace

std::u16string LossyLoadNotice()
{
  return u" Some bytes are not valid in this encoding and show as replacement characters; saving "
         u"would write those characters instead of the original bytes.";
}

bool ConfirmLossySave(QWidget *owner, fileinfoclass &document)
{
  if (!document.lossy || document.lossyAccepted)
    return true;
  StrStoreW quoted, encoding;
  document.GetCodePageName(encoding, 4);
  const std::u16string content =
      document.GetQuotedName(quoted, 1).toU16String() + u" was opened as " +
      (encoding.isEmpty() ? std::u16string(u"its encoding") : encoding.toU16String()) +
      u", and some of its bytes are not valid in that encoding: they were replaced by replacement "
      u"characters.\n\nSave the document with the replacement characters?";
  ZRTDInfo extras;
  extras.setFooterWarning(u"The original bytes cannot be restored from the saved file.", 0);
  if (ShowTaskDialog(owner, content.c_str(), u"Velmora: Save Replaced Characters?", kYesNoWarning,
                     u"Save with replacement characters?", &extras) != kAnswerYes)
    return false;
  document.lossyAccepted = 1;
  return true;
}
