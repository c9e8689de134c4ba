// The notice and the question for documents whose load replaced bytes.
#include "mainwindow/files/lossysave.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "platform/base/codepage.h"
#include "validation/documents/fileinfoclass.h"

namespace {

constexpr int kAnswerYes = 6;
constexpr unsigned kYesNoWarning = 0x10034;

// The description of the code page the document was read in.
std::u16string loadEncodingName(const fileinfoclass &document)
{
  StrStoreW name;
  document.GetCodePageName(name, 4);
  if (!name.isEmpty())
    return name.toU16String();
  const std::u16string_view known = vlm::codePageName(document.loadCodePage);
  return known.empty() ? std::u16string(u"its encoding") : std::u16string(known);
}

} // namespace

std::u16string LossyLoadNotice(const fileinfoclass &document)
{
  return u" Some bytes are not valid in " + loadEncodingName(document) +
         u" and show as replacement characters; saving would write those characters instead of the original "
         u"bytes.";
}

bool ConfirmLossySave(QWidget *owner, fileinfoclass &document)
{
  if (!document.lossy || document.lossyAccepted)
    return true;
  StrStoreW quoted;
  const std::u16string content =
      document.GetQuotedName(quoted, 1).toU16String() + u" was opened as " + loadEncodingName(document) +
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
