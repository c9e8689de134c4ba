// The full update check's client.
#include "app/update/accesscontrolw.h"

#include "app/core/prgclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/update/updatereply.h"
#include "foundation/exception.h"
#include "foundation/settings/zrregistryexw.h"
#include "platform/qt/http/httpclient.h"
#include "platform/qt/http/makerwebsite.h"
#include "app/network/networkconfig.h"

#include <QBuffer>
#include <QUrl>
#include <QUrlQuery>

namespace {

constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";
constexpr const char16_t* kOptionsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options";
constexpr const char16_t* kUpdateAgent = u"Velmora Update Check";

QString formEncoded(const std::u16string& text)
{
  StrStoreW encoded;
  encoded.urlEncode(text.c_str());
  return QString::fromStdU16String(encoded.getBuffer());
}

bool isWebBase(const QString& text)
{
  // StrictMode rejects malformed text. Only http or https with a non-empty host counts as a base.
  const QUrl url(text, QUrl::StrictMode);
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

} // namespace

QString UpdateCheckBaseAddress()
{
  StrStoreW value;
  // Without the run state or its settings store the value stays empty, and the maker's site is
  // used.
  if (ZRRegistryExW* store = prg ? prg->settingsStore : nullptr) {
    // The shared store is reset and rooted at the current user before the key is opened, so no
    // state left from an earlier use applies.
    store->Reset(false);
    store->SetRootKey(vlm::HKEY_CURRENT_USER);
    // The key is opened read-only, so nothing is written back here.
    if (store->OpenKeyReadOnly(kOptionsKey))
      store->ReadString(u"UpdateCheckBaseAddress", value, 0);
    // The key is closed whether or not it opened.
    store->CloseKeyAndFlush();
  }
  QString base = QString::fromStdU16String(value.getBuffer()).trimmed();
  if (base.isEmpty() || !isWebBase(base))
    base = QString::fromUtf16(MakerWebSite);
  while (base.endsWith(u'/'))
    base.chop(1);
  return base;
}

QString QuickUpdateCheckAddress()
{
  return UpdateCheckBaseAddress() + QStringLiteral("/php/quickupdatecheck.php?majorv=V120&minorv=120110&e=lite&r=1");
}

QString FullUpdateCheckAddress(const std::u16string& configurationVersion, unsigned flags)
{
  // The flags sent are the caller's plus kUpdateCheckSentFlags. Example: flags 0x4 is sent as 2564
  // (0xA04).
  return UpdateCheckBaseAddress() + QStringLiteral("/php/updatechecklite.php3?version=") + formEncoded(u"12.0110") +
         QStringLiteral("&configversion=") + formEncoded(configurationVersion) + QStringLiteral("&flags=") +
         QString::number(flags + kUpdateCheckSentFlags);
}

void readACTipFlags()
{
  if (!prg || !prg->settingsStore || !prg->interfaceSettings)
    return;
  ZRRegistryExW& store = *prg->settingsStore;
  store.Reset(false);
  store.SetRootKey(vlm::HKEY_CURRENT_USER);
  if (store.OpenKey(kProductKey, true)) {
    // The in-memory value is the starting value and is replaced only when ReadInteger reports
    // success.
    unsigned value = prg->interfaceSettings->ACTipFlags;
    if (store.ReadInteger(u"ACTipFlags", value, ZRRegistryExW::kWriteBackMissing))
      prg->interfaceSettings->ACTipFlags = value;
  }
  // The store is closed whether or not the key opened.
  store.CloseKeyAndFlush();
}

void writeACTipFlags()
{
  if (!prg || !prg->settingsStore || !prg->interfaceSettings)
    return;
  ZRRegistryExW& store = *prg->settingsStore;
  store.Reset(false);
  store.SetRootKey(vlm::HKEY_CURRENT_USER);
  if (store.OpenKey(kProductKey, true))
    store.WriteInteger(u"ACTipFlags", static_cast<int>(prg->interfaceSettings->ACTipFlags));
  store.CloseKeyAndFlush();
}

void ShowUpdateCheckFailure(QWidget* owner, int status, const QString& reason, bool askedByUser)
{
  // Status and reason are joined by a space. Example: 404 and "Not Found" give "404 Not Found".
  ShowUpdateCheckFailure(owner, QString::number(status) + u' ' + reason, askedByUser);
}

void ShowUpdateCheckFailure(QWidget* owner, const QString& failure, bool askedByUser)
{
  const std::u16string content = (QStringLiteral("Failed: ") + failure +
                                  QStringLiteral("\n\nplease try again later and/or check your network connection "
                                                 "and proxy settings."))
                                     .toStdU16String();
  // A check the program started itself uses the variant that does not take the keyboard focus.
  if (!askedByUser) {
    ShowTaskDialogWithoutFocus(owner, content.c_str(), u"Velmora: Update Check Failed", 0x10010,
                               u"A problem occurred performing the update check.", nullptr, {});
    return;
  }
  ShowTaskDialog(owner, content.c_str(), u"Velmora: Update Check Failed", 0x10010,
                 u"A problem occurred performing the update check.", nullptr);
}

AccessControlW::AccessControlW() = default;

AccessControlW::~AccessControlW()
{
  // The destructor writes settings through shutdown unless shutdown already ran.
  if (!shutdownDone)
    shutdown();
}

void AccessControlW::shutdown()
{
  if (shutdownDone)
    return;
  // The flag is set before the write, so any later call returns at once.
  shutdownDone = 1;
  if (mayWriteSettings)
    writeACTipFlags();
}

void AccessControlW::buildRequest(THttpCli*& holder, unsigned flags)
{
  // Any earlier client of the holder is deleted first, so one holder never owns two requests.
  abortRequest(holder);
  auto* client = new THttpCli;
  // configurationVersion is "NA" until it is set.
  client->URL = FullUpdateCheckAddress(configurationVersion.getBuffer(), flags);
  client->Connection = QStringLiteral("close");
  client->RequestVer = QStringLiteral("1.1");
  // The agent is assigned after the connection settings are applied, so it is the value used even
  // if those settings set one too.
  if (connectionSettings)
    connectionSettings->applyTo(*client);
  client->Agent = QString::fromUtf16(kUpdateAgent);
  // A body over 64 KiB fails the transfer instead of being cut, and the whole transfer is limited
  // to 30 seconds.
  client->setMaxBodyBytes(kFullReplyMaxBytes, BodyLimit::Fail);
  client->setTransferLimitMs(kFullCheckTimeLimitMs);
  holder = client;
}

bool AccessControlW::startRequest(QWidget* owner, THttpCli* client, unsigned flags)
{
  if (!client)
    throw Exception(u"Error 2009022600");
  // The word is refreshed from the store and written straight back before the request starts.
  if (!(flags & kUpdateCheckNoTipFlags)) {
    readACTipFlags();
    writeACTipFlags();
  }
  // ReadWrite lets the client write the body into the buffer and lets takeReplyLines read it back.
  auto* stream = new QBuffer(client);  // deleted with the client
  stream->open(QIODevice::ReadWrite);
  client->RcvdStream = stream;
  // True means the request started. False shows the status and reason the client reports.
  if (client->GetASync())
    return true;
  ShowUpdateCheckFailure(owner, client->StatusCode(), client->ReasonPhrase(), updateCheckAskedByUser(flags));
  return false;
}

void AccessControlW::abortRequest(THttpCli*& holder)
{
  THttpCli* client = holder;
  holder = nullptr;
  if (!client)
    return;
  // RcvdStream is cleared before the delete. The buffer itself goes with the client as its child.
  client->RcvdStream = nullptr;
  delete client;  // its receive stream is its child
}

std::vector<std::u16string> AccessControlW::takeReplyLines(THttpCli& client)
{
  // qobject_cast gives null for a stream that is not a QBuffer, and then no lines are returned.
  auto* stream = qobject_cast<QBuffer*>(client.RcvdStream);
  if (!stream)
    return {};
  const QByteArray body = stream->data();
  // The body is passed on as raw bytes; UpdateReplyLines decodes them as UTF-8.
  return UpdateReplyLines(std::string(body.constData(), static_cast<size_t>(body.size())));
}

void AccessControlW::interpretReply(QWidget* owner, const std::vector<std::u16string>& lines, unsigned flags,
                                    std::shared_ptr<UpdateReplyActions> actions)
{
  // actions is handed on, so a dialog answered later keeps it alive through the reader.
  InterpretUpdateReply(owner, lines, std::move(actions));
  // The word is written again after the reply, which may have changed it.
  if (!(flags & kUpdateCheckNoTipFlags) && mayWriteSettings)
    writeACTipFlags();
}
