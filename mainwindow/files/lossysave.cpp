// The notice and the question for documents whose load replaced bytes.
#include "mainwindow/files/lossysave.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "platform/base/codepage.h"
#include "validation/documents/fileinfoclass.h"

namespace {

// Any result other than this one counts as No in ConfirmLossySave, so the save is refused and
// lossyAccepted stays unset.
constexpr int kAnswerYes = 6;
constexpr unsigned kYesNoWarning = 0x10034;

// The description of the code page the document was read in.
std::u16string loadEncodingName(const fileinfoclass &document)
{
  // The document's own code-page name comes first; an empty one falls back to the table entry for
  // loadCodePage, and an empty entry there to the words "its encoding", so the sentences always
  // name something.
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
  // The leading space is there because these sentences are appended to the open status text.
  return u" Some bytes cannot be kept as they are in " + loadEncodingName(document) +
         u" (invalid bytes show as replacement characters); saving would not write the original bytes back.";
}

bool ConfirmLossySave(QWidget *owner, fileinfoclass &document)
{
  // Once a Yes has set lossyAccepted, later saves of the same document pass here without asking
  // again.
  if (!document.lossy || document.lossyAccepted)
    return true;
  StrStoreW quoted;
  const std::u16string content =
      document.GetQuotedName(quoted, 1).toU16String() + u" was opened as " + loadEncodingName(document) +
      u", and some of its bytes cannot be kept as they are in that encoding: invalid bytes were replaced "
      u"by replacement characters, and bytes with more than one form would be written in another.\n\n"
      u"Save the document with the replaced characters?";
  ZRTDInfo extras;
  extras.setFooterWarning(u"The original bytes cannot be restored from the saved file.", 0);
  if (ShowTaskDialog(owner, content.c_str(), u"Velmora: Save Replaced Characters?", kYesNoWarning,
                     u"Save with replacement characters?", &extras) != kAnswerYes)
    return false;
  // Set only on Yes, so a No or a closed dialog leaves the next save to ask once more.
  document.lossyAccepted = 1;
  return true;
}
