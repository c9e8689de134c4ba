// Opening documents and addresses through the desktop, and the maker's help addresses.
#include "app/ui/shellopen.h"

#include "app/dialogs/dialoghost.h"
#include "app/dialogs/dialogseam.h"
#include "app/dialogs/linkedtext.h"
#include "app/dialogs/taskdialog.h"
#include "foundation/strstorew.h"

#include <QFileInfo>
#include <QString>
#include <QUrl>

namespace {

// Sent, with " Lite" appended, as the v value of the help and feedback addresses.
const char16_t *const programVersion = u"12.0110";

// Form encoding (blank as '+') of a text.
std::u16string formEncode(const std::u16string &text)
{
  StrStoreW encoded;
  encoded.urlEncode(text.c_str());
  return encoded.toU16String();
}

bool startsWithNoCase(const QString &text, const QString &prefix)
{
  return text.startsWith(prefix, Qt::CaseInsensitive);
}

// The URL the desktop may open for this text, or an invalid URL.
QUrl openableUrl(const QString &text, bool rawPathAfterPrefix)
{
  // Addresses that isOpenableAddress accepts go to the desktop as given; any other text must name
  // an existing local path.
  if (isOpenableAddress(text.toStdU16String()))
    return QUrl(text, QUrl::TolerantMode);
  QString path;
  if (startsWithNoCase(text, QStringLiteral("file://")))
    path = rawPathAfterPrefix ? text.mid(7) : QUrl(text, QUrl::TolerantMode).toLocalFile();
  else if (text.startsWith(QLatin1Char('/')))
    path = text;
  if (path.isEmpty())
    return {};
  QFileInfo info(path);
  // Missing paths, executable files and special files that are neither file nor folder are
  // refused, so the desktop is never handed a program to run.
  if (!info.exists() || (info.isFile() && info.isExecutable()) || (!info.isFile() && !info.isDir()))
    return {};
  return QUrl::fromLocalFile(info.absoluteFilePath());
}

void openThroughEngineOrDesktop(const std::u16string &address)
{
  // The engine's help display gets the first try. When it declines, openDocument opens the address
  // through the desktop without an owner.
  if (!dialogLayerHost().displayHelpAddress(address))
    openDocument(nullptr, address.c_str(), 0);
}

} // namespace

bool openDocument(QWidget *, const char16_t *text, unsigned flags)
{
  // A null or empty text returns without showing a box.
  if (!text || !*text)
    return false;
  const QString given = QString::fromUtf16(text);
  QString target = given.trimmed();
  if (target.isEmpty())
    return false;
  bool rawPath = false;
  // flags value 1 turns a bare path into a file URL. rawPath records that the added prefix is to
  // be stripped again verbatim rather than URL-decoded.
  if ((flags & 1) && !startsWithNoCase(target, QStringLiteral("file://"))) {
    target.prepend(QStringLiteral("file://"));
    rawPath = true;
  }
  QUrl url = openableUrl(target, rawPath);
  // A refused address and a failed desktop open both fall through to the same error box, which
  // quotes the untrimmed text.
  if (url.isValid() && dialogSeam().openUrl(url))
    return true;
  std::u16string message = u"The operating system was unable to open the document \"";
  message += given.toStdU16String();
  message += u"\". If this document is a URL or HTML document, then you may need an installed web browser "
             u"and/or an active Internet connection to view it. Otherwise, you may need to tell Windows to "
             u"associate a program with the file extension of the document.";
  ShowPlainMessageBox(nullptr, message.c_str(), u"Error: Could Not Open Document", 0x10010);
  return false;
}

std::u16string helpPageAddress(int page, const std::u16string &topic)
{
  if (page < 0 || topic.empty())
    return {};
  std::u16string address = MakerWebSite;
  // Example: page 3 and topic "Find text" give "/help.php?m=3&h=Find+text&v=..." after the site
  // address.
  address += u"/help.php?m=" + QString::number(page).toStdU16String();
  address += u"&h=" + formEncode(topic);
  address += u"&v=" + formEncode(std::u16string(programVersion) + u" Lite");
  return address;
}

std::u16string feedbackFormAddress()
{
  return std::u16string(MakerWebSite) + u"/feedback.php?s=Feedback&v=" +
         formEncode(std::u16string(programVersion) + u" Lite");
}

bool openHelpPage(int page, const char16_t *topic)
{
  // A null topic is treated as empty and so gives false.
  std::u16string address = helpPageAddress(page, topic ? topic : u"");
  if (address.empty())
    return false;
  openThroughEngineOrDesktop(address);
  // True means an address was built and handed on, not that anything opened.
  return true;
}

void openFeedbackForm() { openThroughEngineOrDesktop(feedbackFormAddress()); }
