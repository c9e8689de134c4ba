// The encoding questions before a save.
#include "mainwindow/files/encodingchecks.h"

#include "app/dialogs/taskdialog.h"
#include "app/dialogs/zrtdinfo.h"
#include "foundation/files/filestorew.h"
#include "foundation/text/strconv.h"
#include "platform/base/codepage.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"

#include <QString>

#include <algorithm>
#include <string>

namespace {

constexpr int kAnswerYes = 6;
// The answer ShowTaskDialog gives for the one custom button, "Save as &UTF-8", which is added
// below.
constexpr int kAnswerSaveUtf8 = 100;
constexpr unsigned kWarning = 0x10030;
constexpr unsigned kYesNoWarning = 0x10034;
// The sniffer of an open reads this much of a file's start.
constexpr std::size_t kSniffedBytes = 1023;

// The name the encoding dialog shows for a code page (code page 0 is written as UTF-8).
std::u16string encodingName(int codePage)
{
  if (codePage == vlm::kCodePageAnsi)
    codePage = vlm::kCodePageUtf8;
  // A description from the program's encoding list is used first, then the platform's name.
  // Otherwise the text is "code page " plus the number, for example "code page 1234".
  for (const TextEncodingEntry &entry : documentServices().textEncodings())
    if (entry.codePage == codePage)
      return entry.description;
  const std::u16string_view known = vlm::codePageName(codePage);
  return known.empty() ? u"code page " + QString::number(codePage).toStdU16String() : std::u16string(known);
}

std::u16string quotedName(const fileinfoclass &document)
{
  StrStoreW quoted;
  return document.GetQuotedName(quoted, 1).toU16String();
}

bool sameEncoding(int a, int b)
{
  // An Ansi code page is written as UTF-8, as in DeclaredCodePageOnSave, so the two count as the
  // same encoding.
  auto written = [](int codePage) { return codePage == vlm::kCodePageAnsi ? vlm::kCodePageUtf8 : codePage; };
  return written(a) == written(b);
}

} // namespace

EncodingAnswer ConfirmEncodableSave(QWidget *owner, const fileinfoclass &document, int codePage)
{
  // Nothing to count where every character has a place: the document's text is not copied out.
  if (!document.editDocument || codePage < 0 || vlm::holdsEveryCharacter(codePage))
    return EncodingAnswer::keep;
  std::u16string sample;
  const std::size_t lost = vlm::countUnencodable(document.editDocument->text(), codePage, &sample);
  if (lost == 0)
    return EncodingAnswer::keep;
  // The count is clamped so that a huge count still fits the int used for the number and the
  // plural.
  const int count = static_cast<int>(std::min<std::size_t>(lost, 0x7FFFFFFF));
  std::u16string shown;
  for (std::size_t i = 0; i < sample.size(); ++i) {
    // A high surrogate followed by another unit is shown together with it as one character. For a
    // sample of "a" and one surrogate pair, shown gets two quoted items, not three.
    const std::size_t width = (sample[i] >= 0xD800 && sample[i] <= 0xDBFF && i + 1 < sample.size()) ? 2 : 1;
    shown += (shown.empty() ? u"\"" : u", \"") + sample.substr(i, width) + u"\"";
    i += width - 1;
  }
  const std::u16string name = encodingName(codePage);
  // The declaration is read as if the file were UTF-8 without a mark. When it names something
  // other than UTF-8, the UTF-8 save needs the mark to reopen as UTF-8.
  const int declared = DeclaredCodePageOnSave(document.editDocument->text(), vlm::kCodePageUtf8, false);
  const bool withSignature = declared >= 0 && !sameEncoding(declared, vlm::kCodePageUtf8);
  std::u16string content =
      quotedName(document) + u" cannot be saved as " + name + u" without losing text: " +
      QString::number(count).toStdU16String() + makePlural(u" character", count).toU16String() +
      (count == 1 ? u" has" : u" have") + u" no place in that encoding and would be written as \"?\" (" + shown +
      (lost > 5 ? u", ..." : u"") + u").\n\nSave the document as " + encodingName(vlm::kCodePageUtf8) +
      u" instead?";
  if (withSignature)
    content += u"\n\nThe document declares its encoding as " + encodingName(declared) + u": the UTF-8 file is written "
               u"with the UTF-8 encoding signature (byte-order mark), which is read before the declaration, so the "
               u"document opens again as UTF-8. The text, the declaration included, is not changed.";
  ZRTDInfo extras;
  extras.addCustomButton(u"Save as &UTF-8");
  extras.flags |= ZRTD_ADD_CANCEL | ZRTD_REMOVE_OK;
  extras.setFooterInfo((u"To keep " + name + u", cancel and replace those characters, for example with character "
                       u"references.").c_str(),
                       0);
  const int answer = ShowTaskDialog(owner, content.c_str(), u"Velmora: Characters Would Be Lost", kWarning,
                                    u"Save as UTF-8?", &extras);
  // Cancel, or closing the box, returns cancelled; only the custom button saves as UTF-8.
  if (answer != kAnswerSaveUtf8)
    return EncodingAnswer::cancelled;
  return withSignature ? EncodingAnswer::saveUtf8WithSignature : EncodingAnswer::saveUtf8;
}

int DeclaredCodePageOnSave(const std::u16string &text, int codePage, bool bom)
{
  // What an open sniffs: the first bytes of the file as it will be written.
  std::string bytes;
  // The mark is put in front only for a Unicode code page, as in the written file.
  if (bom && vlm::isUnicodeCodePage(codePage))
    bytes = codePage == vlm::kCodePageUtf8 ? "\xEF\xBB\xBF" : codePage == vlm::kCodePageUtf16LE ? "\xFF\xFE" : "\xFE\xFF";
  std::string encoded;
  // 1023 UTF-16 units are encoded; then the bytes, mark included, are cut to the 1023 the sniffer
  // reads.
  const std::u16string_view start = std::u16string_view(text).substr(0, kSniffedBytes);
  // Text that cannot be encoded gives -1, the same result as no declaration.
  if (!vlm::encodeCodePage(start, codePage == vlm::kCodePageAnsi ? vlm::kCodePageUtf8 : codePage, encoded))
    return -1;
  bytes += encoded;
  bytes.resize(std::min(bytes.size(), kSniffedBytes));
  // A NUL is added because detectCodePage is given only the c_str pointer, without a length.
  bytes.push_back('\0');
  int declared = -1;
  return FileStoreW::detectCodePage(bytes.c_str(), declared, 0) ? declared : -1;
}

bool ConfirmDeclaredEncoding(QWidget *owner, const fileinfoclass &document, int codePage, bool bom)
{
  if (!document.editDocument || codePage < 0)
    return true;
  const int declared = DeclaredCodePageOnSave(document.editDocument->text(), codePage, bom);
  // No declaration, or one naming the same encoding (Ansi counts as matching UTF-8), lets the save
  // go on without a question.
  if (declared < 0 || sameEncoding(declared, codePage))
    return true;
  const std::u16string content =
      quotedName(document) + u" declares its encoding as " + encodingName(declared) + u", but it would be saved as " +
      encodingName(codePage) + u". The declaration and the chosen encoding differ: when the document is opened "
      u"again, it is read as the declaration says, and characters may not read as they were saved.\n\nSave the "
      u"document as " + encodingName(codePage) + u" anyway?";
  ZRTDInfo extras;
  extras.setFooterInfo(u"Nothing in the text is changed. To avoid this, choose the encoding the document declares, or "
                       u"change its declaration first.",
                       0);
  // Only Yes goes on; No, or closing the box, cancels.
  return ShowTaskDialog(owner, content.c_str(), u"Velmora: Encoding Declaration Differs", kYesNoWarning,
                        u"Save in an encoding the document does not declare?", &extras) == kAnswerYes;
}
