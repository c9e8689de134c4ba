// The web source: request settings, the fetch and the client's events.
#include "validation/web/fileinfoextraclass.h"

#include "app/core/prgclass.h"
#include "app/dialogs/taskdialog.h"
#include "app/settings/interfaceclass.h"
#include "app/settings/settingsio.h"
#include "app/dialogs/zrtdinfo.h"
#include "engine/vlmengineapi.h"
#include "foundation/files/filestorew.h"
#include "foundation/text/textconv.h"
#include "foundation/ui/windowcontrol.h"
#include "platform/qt/http/httpclient.h"
#include "app/network/networkconfig.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/web/downloadfile.h"
#include "validation/web/networkconfigload.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <vector>

namespace api = vlm::engineapi;

namespace {

// With no host there are no status texts and no progress dialog, so Fetch ends with
// kWebNoProgressDialog.
WebFetchHost *theHost = nullptr;
// The requests whose transfer is running, for the shut-down.
std::vector<fileinfoextraclass *> runningFetches;

// Every copy of the request is removed, and a request that isn't in the list is left alone, so
// this is called freely from the destructor, Finish and the shut-down.
void forgetRunning(fileinfoextraclass *request)
{
  runningFetches.erase(std::remove(runningFetches.begin(), runningFetches.end(), request), runningFetches.end());
}
// The tables are made on first lookup or by CreateWebTables. Requests keep pointers to their
// entries (agent, contentTypeEntry), and those point into these tables.
StringArrayStoreW *agentTable = nullptr;
StringArrayStoreW *contentTypeTable = nullptr;

const char16_t *const kFailedCaption = u"Velmora: Open From The Web Failed";
const char16_t *const kNoReason = u"[no reason given]";
const char16_t *const kMaxPageSizeSetting = kOpenFromWebMaxPageSizeMBName;
const char16_t *const kMaxTransferSecondsSetting = kOpenFromWebMaxTransferSecondsName;

QString q(const StrStoreW &text) { return QString::fromUtf16(text.getBuffer(), text.getLength()); }

// Whole minutes are given in minutes: 60 gives "1 minute", 120 gives "2 minutes", 90 gives "90
// seconds" and 0 gives "0 minutes".
QString minutesOrSeconds(int seconds)
{
  if (seconds % 60 == 0)
    return seconds == 60 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(seconds / 60);
  return seconds == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(seconds);
}
std::u16string u16(const QString &text) { return text.toStdU16String(); }

// A null text is looked up as empty. An entry that findString matches is reused; otherwise the
// text is appended. The answer is null when the append gave no index.
const StringArrayStoreObject *entryIn(StringArrayStoreW *&table, const char16_t *text)
{
  if (!table)
    table = new StringArrayStoreW(-1);
  const char16_t *wanted = text ? text : u"";
  const int at = table->findString(wanted, 0x1 | 0x4);
  if (at >= 0)
    return table->getPointer(static_cast<unsigned>(at));
  int added = -1;
  // Appended, empty text allowed, never cut: entries stay while the program runs.
  table->addStringEx2(wanted, StringArrayStoreW::kWideText, &added, 0x020 | 0x040 | 0x200 | 0x004);
  return added >= 0 ? table->getPointer(static_cast<unsigned>(added)) : nullptr;
}

} // namespace

void SetWebFetchHost(WebFetchHost *host) { theHost = host; }
WebFetchHost *GetWebFetchHost() { return theHost; }

// Calling this again does nothing to tables that already exist.
void CreateWebTables()
{
  if (!agentTable)
    agentTable = new StringArrayStoreW(-1);
  if (!contentTypeTable)
    contentTypeTable = new StringArrayStoreW(-1);
}

// Deleting a null table does nothing, so a second call is harmless; a later lookup makes a fresh,
// empty table.
void FreeWebTables()
{
  delete agentTable;
  agentTable = nullptr;
  delete contentTypeTable;
  contentTypeTable = nullptr;
}

const StringArrayStoreObject *webAgentEntry(const char16_t *text) { return entryIn(agentTable, text); }
const StringArrayStoreObject *webContentTypeEntry(const char16_t *text) { return entryIn(contentTypeTable, text); }

// The cookie's value is replaced by the mask, while its name and attributes are kept: "id=abc;
// Path=/" becomes "id=" followed by the mask and "; Path=/". A pair without '=' is used whole,
// trimmed, as the name.
QString maskedCookie(const QString &setCookie)
{
  const qsizetype semicolon = setCookie.indexOf(u';');
  const QString pair = semicolon < 0 ? setCookie : setCookie.left(semicolon);
  const QString attributes = semicolon < 0 ? QString() : setCookie.mid(semicolon);
  const qsizetype equals = pair.indexOf(u'=');
  const QString name = equals < 0 ? pair.trimmed() : pair.left(equals).trimmed();
  return name + u'=' + THttpCli::kMask + attributes;
}

fileinfoextraclass::fileinfoextraclass()
{
  // Each request starts with the program's user agent, stored once in the agent table.
  agent = webAgentEntry(programUserAgent(true).getBuffer());
}

void AbortRunningWebFetches()
{
  // A completion deletes its request: each is looked up again before it is ended.
  while (!runningFetches.empty()) {
    fileinfoextraclass *request = runningFetches.front();
    forgetRunning(request);
    // quiet_ keeps this request's failure from showing a message box. Only a busy client is
    // aborted; each pass removes the front entry, so the loop ends either way.
    request->quiet_ = true;
    if (request->client_ && request->client_->State() == HttpState::Busy)
      request->client_->AbortNow();
  }
}

fileinfoextraclass::~fileinfoextraclass()
{
  // The request leaves the running list and its dialog forgets it before the client is dropped and
  // the file closed.
  forgetRunning(this);
  if (WebFetchProgress *dialog = progressDialog())
    dialog->forgetRequest();
  dropClient();
  closeStream();
}

void fileinfoextraclass::dropClient()
{
  if (!client_)
    return;
  // Disconnecting and clearing Tag and RcvdStream means that no later event of the client reaches
  // this request or writes into its file; OnRequestDone also checks Tag.
  client_->disconnect();
  client_->Tag = nullptr;
  client_->RcvdStream = nullptr;
  client_->Abort();
  // Later: this may run inside one of the client's own events.
  client_->deleteLater();
  client_.clear();
}

bool fileinfoextraclass::closeStream(QString *why)
{
  // The client's stream pointer is cleared first, so the client never writes into the file after
  // it is closed and freed.
  if (client_)
    client_->RcvdStream = nullptr;
  if (!stream_)
    return true;
  // The close writes what the file still buffers: the page is whole only when it succeeds.
  stream_->close();
  const bool closed = stream_->error() == QFileDevice::NoError;
  if (!closed && why)
    *why = stream_->errorString();
  stream_.reset();
  return closed;
}

// A failure to write the file takes precedence over the client's error text; the answer is empty
// when neither exists.
QString fileinfoextraclass::failureText() const
{
  if (!streamFailure_.isEmpty())
    return streamFailure_;
  return client_ ? client_->ErrorText() : QString();
}

// Only the request's settings and outcome are copied. charset, headerLines and the file are not
// assigned here, and this request's own dialog and client are detached rather than shared with the
// source.
void fileinfoextraclass::copy(const fileinfoextraclass &source)
{
  URL = source.URL;
  acceptLanguage = source.acceptLanguage;
  userName = source.userName;
  password = source.password;
  localFile = source.localFile;
  requestURL = source.requestURL;
  location = source.location;
  flags = source.flags;
  state = source.state;
  result = source.result;
  transferError = source.transferError;
  agent = source.agent;
  contentTypeEntry = source.contentTypeEntry;
  receivedContentType = source.receivedContentType;
  if (WebFetchProgress *dialog = progressDialog())
    dialog->forgetRequest();
  progress_ = nullptr;
  progressWidget_.clear();
  dropClient();
}

WebFetchProgress *fileinfoextraclass::progressDialog() const
{
  // progress_ is answered only while progressWidget_ still holds a widget.
  return progressWidget_ ? progress_ : nullptr;
}

void fileinfoextraclass::Abort()
{
  if (client_)
    client_->Abort();
}

void fileinfoextraclass::Reset()
{
  // Only what a response sets is cleared here; the URL, credentials, local file and the other
  // flags stay.
  flags &= ~kWebRelocated;
  location.setString(u"");
  requestURL.setString(u"");
  receivedContentType.setString(u"");
  charset.setString(u"");
  contentTypeEntry = nullptr;
}

int fileinfoextraclass::GetCodePage(int defaultCodePage) const
{
  if (charset.isEmpty())
    return defaultCodePage;
  // An empty or unknown charset name gives back the caller's default code page.
  const int codePage = charsetNameToCodePage(charset.view());
  return codePage < 0 ? defaultCodePage : codePage;
}

int fileinfoextraclass::GetFileType() const
{
  // The received content type decides only when it maps to mode 1; otherwise the URL's path
  // decides.
  if (contentTypeEntry && FileStoreW::modeFromContentType(contentTypeEntry->text.getBuffer()) == 1)
    return 1;
  return GetFileTypeOfPath(URL.getBuffer(), nullptr, 2);
}

std::u16string fileinfoextraclass::contentType() const
{
  return contentTypeEntry ? contentTypeEntry->text.toU16String() : std::u16string();
}

// The charset and content type are passed only when they are set. The header lines go in the order
// they arrived, since the last relocation.
void fileinfoextraclass::passToJob(int32_t job, const std::function<void(int32_t, int32_t, const char16_t *)> &setString) const
{
  if (!charset.isEmpty())
    setString(job, api::kJobTextCharset, charset.getBuffer());
  if (!receivedContentType.isEmpty())
    setString(job, api::kJobTextContentType, receivedContentType.getBuffer());
  for (const QString &line : headerLines) {
    const std::u16string text = u16(line);
    setString(job, api::kJobTextHeaderLine, text.c_str());
  }
}

void fileinfoextraclass::log(const QString &line)
{
  if (WebFetchProgress *dialog = progressDialog())
    dialog->AddLogLine(line);
}

int fileinfoextraclass::Fetch()
{
  // A client that isn't ready answers kWebBusy and changes nothing else.
  if (client_ && client_->State() != HttpState::Ready) {
    result = kWebBusy;
    return kWebBusy;
  }
  WebFetchHost *host = GetWebFetchHost();
  WindowControl hourglass(0x1, nullptr);
  hourglass.setScreenCursor(vlm::crHourGlass);
  // All state of the previous fetch is reset before anything can fail, so an early answer never
  // shows an old outcome.
  result = 0;
  transferError = 0;
  state &= ~kWebCompleted;
  outcomeShown_ = false;
  streamFailure_.clear();
  Reset();
  const QString url = q(URL);
  const qsizetype hash = url.lastIndexOf(u'#');
  requestURL.setString(u16(hash < 0 ? url : url.left(hash)).c_str());
  const QString status = QStringLiteral("Opening \"%1\"...").arg(q(requestURL));
  if (host)
    host->setStatusText(u16(status), 4);

  // The old dialog forgets this request before a new dialog is made for it.
  if (WebFetchProgress *old = progressDialog())
    old->forgetRequest();
  progress_ = host ? host->createProgressDialog(*this, status, QStringLiteral("Velmora: Open Progress - ") + q(requestURL)) : nullptr;
  progressWidget_ = progress_ ? progress_->widget() : nullptr;
  if (!progress_) {
    result = kWebNoProgressDialog;
    return kWebNoProgressDialog;
  }

  // The previous client is dropped before a new one is made, so its events can't reach this
  // request.
  dropClient();
  client_ = new THttpCli(host ? host->clientOwner() : nullptr);
  NetworkConfigClassW network;
  network.init();
  // The stored network configuration is applied with this request's own agent in place of the
  // stored one; the agent is empty when there is none.
  LoadNetworkConfig(&network, kNetworkAgentProgram);
  network.userAgent.setString(agent ? agent->text.getBuffer() : u"");
  network.applyTo(*client_);
  client_->Tag = this;
  client_->URL = q(requestURL);
  client_->AcceptLanguage = q(acceptLanguage);
  client_->Connection = QStringLiteral("close");
  client_->RequestVer = (flags & kWebHttp10) ? QStringLiteral("1.0") : QStringLiteral("1.1");
  // Each connection uses the client as its context, so it ends when dropClient disconnects the
  // client or the client is deleted.
  QObject::connect(client_.data(), &THttpCli::OnLocationChange, client_.data(), [this](const QString &u) { OnLocationChange(u); });
  QObject::connect(client_.data(), &THttpCli::OnRequestDone, client_.data(), [this](int e) { OnRequestDone(e); });
  QObject::connect(client_.data(), &THttpCli::OnHeaderData, client_.data(), [this](const QString &l) { OnHeaderData(l); });
  QObject::connect(client_.data(), &THttpCli::OnCommand, client_.data(), [this](const QString &l) { OnCommand(l); });
  QObject::connect(client_.data(), &THttpCli::OnCookie, client_.data(), [this](const QString &c) { OnCookie(c); });
  client_->Cookie = EngineCookiesFor(client_->URL);
  // The user name and password go to the client only when kWebSendCredentials is set.
  if (flags & kWebSendCredentials) {
    client_->Username = q(userName);
    client_->Password = q(password);
  }
  // Host and port only: the proxy's credentials never reach the log.
  log(QStringLiteral("Proxy> ") + (client_->Proxy.isEmpty() ? QStringLiteral("No proxy being used")
                                                             : QStringLiteral("Using proxy '%1:%2'").arg(client_->Proxy, client_->ProxyPort)));
  // A page may neither fill the disk or memory nor keep the transfer alive for ever.
  const interfaceclass *ui = prg ? prg->interfaceSettings : nullptr;
  // Without settings the defaults apply. The size is widened before it is multiplied, so 100 MB
  // becomes 104857600 bytes; the seconds become milliseconds, so 60 becomes 60000.
  const int maxMB = ui ? ui->OpenFromWebMaxPageSizeMB : kOpenFromWebMaxPageSizeMBDefault;
  const int maxSeconds = ui ? ui->OpenFromWebMaxTransferSeconds : kOpenFromWebMaxTransferSecondsDefault;
  client_->setMaxBodyBytes(static_cast<qint64>(maxMB) * 1024 * 1024, BodyLimit::Fail);
  client_->setTransferLimitMs(maxSeconds * 1000);
  log(QStringLiteral("Limits> A page of at most %1 MB, received within %2 (silent for at most %3 seconds)")
          .arg(maxMB)
          .arg(minutesOrSeconds(maxSeconds))
          .arg(THttpCli::kDefaultTimeoutMs / 1000));
  headerLines.clear();

  QString why;
  stream_ = std::make_unique<QFile>();
  // The transfer starts only when a local file is named and opens for writing; the client then
  // writes the body into that file.
  bool started = !localFile.isEmpty() && OpenDownloadFileForWriting(*stream_, q(localFile), &why);
  if (started) {
    client_->RcvdStream = stream_.get();
    started = client_->GetASync();
  }
  // Only a request whose transfer started is tracked for the shut-down.
  if (started)
    runningFetches.push_back(this);
  if (!started) {
    closeStream();
    // The error from opening the file is preferred to the client's reason phrase.
    const QString reason = !why.isEmpty() ? why : client_->ReasonPhrase();
    // The start failure is this transfer's end: the dialog completes and a synchronous wait ends;
    // the request is not handed to the completion (the caller deletes it).
    result = kWebFailed;
    if (WebFetchProgress *dialog = progressDialog())
      dialog->Completed();
    const std::u16string content = u"Failed: " + (reason.isEmpty() ? std::u16string(kNoReason) : u16(reason));
    documentServices().showUserMessage(content.c_str(), kFailedCaption, nullptr, u"Failed.", 1);
    state |= kWebCompleted;
  }
  // The modal progress dialog keeps the main window from input meanwhile.
  while ((state & kWebSynchronous) && !(state & kWebCompleted)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!(state & kWebCompleted))
      QThread::msleep(5);
  }
  return result;
}

int fileinfoextraclass::fetchAgain(std::u16string &downloadedFile)
{
  QString why;
  // downloadedFile is set even when the path is empty, so the caller always sees the path that was
  // tried.
  const QString path = CreateDownloadFile(QStringLiteral("VLMReloadFromWeb.txt"), &why);
  downloadedFile = u16(path);
  if (path.isEmpty()) {
    const std::u16string content = u"Failed: " + u16(why);
    documentServices().showUserMessage(content.c_str(), kFailedCaption, nullptr, u"Failed.", 1);
    return kWebFailed;
  }
  localFile.setString(downloadedFile.c_str());
  // Setting state to kWebSynchronous alone clears kWebCompleted and every other state bit, so
  // Fetch waits for this transfer.
  state = kWebSynchronous;
  const int answer = Fetch();
  return answer < 0 ? answer : result;
}

void fileinfoextraclass::OnHeaderData(const QString &line)
{
  static const QString setCookie = QStringLiteral("Set-Cookie:");
  // The log masks a Set-Cookie value, matched without regard to case, but headerLines keeps the
  // full line for passToJob.
  log(QStringLiteral("Header> ") + (line.startsWith(setCookie, Qt::CaseInsensitive)
                                        ? setCookie + u' ' + maskedCookie(line.mid(setCookie.size()).trimmed())
                                        : line));
  headerLines.append(line);
}

void fileinfoextraclass::SetLocation(const QString &newUrl)
{
  // Once the file has been emptied, the new address's body starts at its beginning. A file that
  // can't be emptied fails the client's stream, and the old headers are dropped as well.
  flags |= kWebRelocated;
  location.setString(u16(newUrl).c_str());
  QString why;
  // The new address's page must not follow what was kept of the old one.
  if (stream_ && !THttpCli::truncateStream(stream_.get(), &why) && client_)
    client_->FailStream(QStringLiteral("The received data could not be emptied for the new address: %1").arg(why));
  headerLines.clear();
}

void fileinfoextraclass::OnLocationChange(const QString &newUrl)
{
  SetLocation(newUrl);
  log(QStringLiteral("Location> Changing to: ") + q(location));
  // The cookies sent are recomputed for the new address before it is requested.
  if (client_)
    client_->Cookie = EngineCookiesFor(newUrl);
}

void fileinfoextraclass::OnCommand(const QString &line) { log(QStringLiteral("Command> ") + line); }

void fileinfoextraclass::OnCookie(const QString &setCookie)
{
  log(QStringLiteral("Cookie> ") + maskedCookie(setCookie));
  // Stored for the address that answered (after a redirect, the new one).
  if (client_)
    EngineStoreCookie(setCookie, client_->URL);
}

void fileinfoextraclass::OnRequestDone(int error)
{
  // The log lines are written before the Tag check, so a dialog still records the end of a request
  // that no longer owns the client.
  WebFetchProgress *dialog = progressDialog();
  if (dialog) {
    dialog->AddLogLine(QString());
    dialog->AddLogLine(QStringLiteral("-- Request Done --"));
  }
  if (!client_ || client_->Tag != this)
    return;
  // The page is whole only once its file is closed: a close that fails fails the transfer, so
  // nothing cut short is opened or replaces a reloaded text.
  QString why;
  // A failed close only turns a transfer that had no error into kHttpErrorStream; an error that is
  // already there is kept.
  if (!closeStream(&why) && error == kHttpErrorNone) {
    error = kHttpErrorStream;
    streamFailure_ = QStringLiteral("The received data could not be written: %1").arg(why);
  }
  transferError = error;
  // A relocated request that ended without a status (the new address unreachable, or Cancel)
  // is finished as a failure like any other.
  const int status = client_->StatusCode();
  const QString reason = client_->ReasonPhrase();
  // A transfer that failed after a status arrived (a relocation that went wrong, a body cut
  // short or over a limit, a file that could not be written) is reported by what went wrong,
  // not by that status.
  const QString failure = (error & 0xFFFF) != 0 && status != 0 ? failureText() : QString();
  log(QStringLiteral("StatusCode   = %1").arg(status));
  log(QStringLiteral("ReasonPhrase = ") + reason);
  if (!failure.isEmpty())
    log(QStringLiteral("Failure      = ") + failure);
  // A fetch fails on any error, any status of 400 or above, or 301. For example, 404 with no error
  // gives "Failed: 404" followed by the reason phrase, or by "[no reason given]" when there is
  // none.
  if ((error & 0xFFFF) != 0 || status >= 400 || status == 301) {
    result = kWebFailed;
    if (dialog)
      dialog->MarkDone();
    std::u16string message = failure.isEmpty() ? u"Failed: " + u16(QString::number(status)) + u" " + (reason.isEmpty() ? std::u16string(kNoReason) : u16(reason))
                                               : u"Failed: " + u16(failure);
    // The limits have no dialog: the message says where the setting is kept and what it takes.
    if (error == kHttpErrorTooLarge)
      message += u16(QStringLiteral("; The limit is the setting \"%1\" (in MB, %2 to %3) in %4.")
                         .arg(QString::fromUtf16(kMaxPageSizeSetting))
                         .arg(1)
                         .arg(kOpenFromWebMaxPageSizeMBMost)
                         .arg(QString::fromStdU16String(InterfaceSettingPlace())));
    else if (error == kHttpErrorTimeLimit)
      message += u16(QStringLiteral("; The limit is the setting \"%1\" (in seconds, %2 to %3) in %4.")
                         .arg(QString::fromUtf16(kMaxTransferSecondsSetting))
                         .arg(kOpenFromWebMaxTransferSecondsLeast)
                         .arg(kOpenFromWebMaxTransferSecondsMost)
                         .arg(QString::fromStdU16String(InterfaceSettingPlace())));
    else if (error == kHttpErrorStream)
      message += u16(QStringLiteral("; Pages are received into the folder \"%1\" before they open.")
                         .arg(QFileInfo(q(localFile)).absolutePath()));
    else if (error != kHttpErrorAborted && status != 401 && status != 403 && status != 404)
      message += u"; You may want to check your network connection and proxy settings.";
    ZRTDInfo extras;
    // Only a 404 gets the explanatory footer in the message box.
    if (status == 404)
      extras.setFooterInfo(u"An HTTP 404 response code means that the client (in this case Velmora) was able to make a request "
                           u"to the server but the server was not able to find what was requested or was configured to not "
                           u"fulfill the request and could not reveal the reason why. Check the URL to make sure it is correct.",
                           0);
    // The status line says it failed before the box does: it no longer says "Opening" meanwhile.
    showOutcome();
    // Nothing is said when the program is going.
    if (!quiet_ && dialog)
      ShowTaskDialog(dialog->widget(), u"", kFailedCaption, 0x10010, message.c_str(), &extras);
    else if (!quiet_)
      documentServices().showUserMessage(u"", kFailedCaption, &extras, message.c_str(), 1);
  }
  // The dialog is looked up again instead of reusing the earlier pointer, so a dialog whose widget
  // went away during the message box is not told.
  if (WebFetchProgress *still = progressDialog())
    still->Completed();
  // Finish runs for successful and failed transfers alike.
  Finish();
}

void fileinfoextraclass::showOutcome()
{
  WebFetchHost *host = GetWebFetchHost();
  // The status line is set at most once per fetch, because Fetch clears outcomeShown_. For
  // example: "Status: 200, Reason: OK, Charset: utf-8".
  if (!host || outcomeShown_)
    return;
  outcomeShown_ = true;
  const int status = client_ ? client_->StatusCode() : 0;
  const QString reason = client_ ? client_->ReasonPhrase() : QString();
  StrStoreW named;
  named.extractCharset(u16(client_ ? client_->ContentType() : QString()).c_str());
  QString line = QStringLiteral("Status: %1").arg(status);
  if (!reason.isEmpty())
    line += QStringLiteral(", Reason: ") + reason;
  if (!named.isEmpty())
    line += QStringLiteral(", Charset: ") + q(named);
  if (!failureText().isEmpty() && status != 0)
    line += QStringLiteral(", Failed: ") + failureText();
  // A failed transfer is an error whatever status came with it.
  host->setStatusText(u16(line), result < 0 ? 2 : 4);
}

int fileinfoextraclass::Finish()
{
  // The content type is kept whole, while its table entry uses only the part before ';':
  // "text/html; charset=utf-8" gives the entry "text/html", and the charset is taken from the
  // whole text.
  forgetRunning(this);
  const QString received = client_ ? client_->ContentType() : QString();
  receivedContentType.setString(u16(received).c_str());
  const QString bare = received.section(u';', 0, 0).trimmed();
  contentTypeEntry = webContentTypeEntry(u16(bare).c_str());
  charset.extractCharset(receivedContentType.getBuffer());
  // Closing again does nothing when OnRequestDone already closed the file.
  closeStream();
  showOutcome();
  WebFetchHost *host = GetWebFetchHost();
  // The answer is read before the completion runs, because the completion may delete this request.
  const int answer = result;
  // Marked complete first: the completion may hand this request on or delete it.
  const bool synchronous = state & kWebSynchronous;
  state |= kWebCompleted;
  if (!synchronous && host)
    host->openFromWebCompleted(*this);
  return answer;
}
