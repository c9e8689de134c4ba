// The HTTP client over QNetworkAccessManager: our own redirects, timeout and request log.
#include "platform/qt/http/httpclient.h"

#include <QBuffer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

const QString THttpCli::kMask = QStringLiteral("********");
const char *const THttpCli::kNetworkLayerAgent = "Mozilla/5.0";

namespace {

// Cookies are the owner's business (the engine keeps them): the manager never stores or sends any.
class NoCookieJar : public QNetworkCookieJar {
public:
  using QNetworkCookieJar::QNetworkCookieJar;
  QList<QNetworkCookie> cookiesForUrl(const QUrl &) const override { return {}; }
  bool setCookiesFromUrl(const QList<QNetworkCookie> &, const QUrl &) override { return false; }
};

bool isWebScheme(const QUrl &url)
{
  const QString scheme = url.scheme().toLower();
  return (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
  const int defaultA = a.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
  const int defaultB = b.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
  return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
         a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultA) == b.port(defaultB);
}

bool isRelocation(int status)
{
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

// A failure of the connection or of the message framing. The network layer also turns an HTTP
// error status into an error code; those are complete answers and the owner judges the status.
bool isTransportError(QNetworkReply::NetworkError error)
{
  const int code = static_cast<int>(error);
  if (code >= 1 && code <= 99)
    return true;  // connection refused or lost, timeout, canceled, ...
  if (code >= 101 && code <= 199)
    return error != QNetworkReply::ProxyAuthenticationRequiredError;
  return error == QNetworkReply::ProtocolFailure;
}

QString sizeText(qint64 bytes)
{
  constexpr qint64 kMB = 1024 * 1024;
  if (bytes >= kMB && bytes % kMB == 0)
    return QStringLiteral("%1 MB").arg(bytes / kMB);
  if (bytes >= 1024 && bytes % 1024 == 0)
    return QStringLiteral("%1 KB").arg(bytes / 1024);
  return QStringLiteral("%1 bytes").arg(bytes);
}

QString durationText(int ms)
{
  if (ms >= 60000 && ms % 60000 == 0)
    return ms == 60000 ? QStringLiteral("1 minute") : QStringLiteral("%1 minutes").arg(ms / 60000);
  if (ms >= 1000 && ms % 1000 == 0)
    return ms == 1000 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(ms / 1000);
  return QStringLiteral("%1 ms").arg(ms);
}

} // namespace

THttpCli::THttpCli(QObject *parent) : QObject(parent)
{
  manager_ = new QNetworkAccessManager(this);
  manager_->setCookieJar(new NoCookieJar(manager_));
  manager_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
  manager_->setStrictTransportSecurityEnabled(false);
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this, &THttpCli::onTimeout);
  limitTimer_ = new QTimer(this);
  limitTimer_->setSingleShot(true);
  connect(limitTimer_, &QTimer::timeout, this, &THttpCli::onTransferLimit);
}

THttpCli::~THttpCli()
{
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
  }
}

bool THttpCli::truncateStream(QIODevice *stream, QString *why)
{
  bool emptied = false;
  if (auto *file = qobject_cast<QFile *>(stream)) {
    // The file's buffer goes out before it is emptied: what a failed flush kept would land after
    // the new start, so the emptying fails with it.
    emptied = file->flush() && file->resize(0) && file->seek(0);
  } else if (auto *buffer = qobject_cast<QBuffer *>(stream)) {
    buffer->buffer().clear();
    emptied = buffer->seek(0);
  } else if (stream) {
    emptied = stream->seek(0);
  }
  if (!emptied && why)
    *why = streamErrorText(stream);
  return emptied;
}

QString THttpCli::streamErrorText(QIODevice *stream)
{
  if (!stream)
    return QStringLiteral("There is no stream to receive the document");
  QString why = stream->errorString();
  // A buffered file whose flush the disk cut short keeps the rest and names no reason: writing
  // that rest again fails with the system's ("No space left on device", "File too large").
  if (auto *file = qobject_cast<QFileDevice *>(stream); file && file->isOpen() && !file->flush())
    why = file->errorString();
  return why;
}

bool THttpCli::GetASync()
{
  if (state_ != HttpState::Ready) {
    reasonPhrase_ = QStringLiteral("A request is already running");
    return false;
  }
  statusCode_ = 0;
  reasonPhrase_.clear();
  contentType_.clear();
  location_.clear();
  lastResponse_.clear();
  redirects_ = 0;
  pendingError_ = kHttpErrorNone;
  ending_ = false;
  errorText_.clear();
  bodyBytes_ = 0;
  bodyCut_ = false;
  const QUrl url(URL, QUrl::TolerantMode);
  if (!url.isValid() || !isWebScheme(url)) {
    reasonPhrase_ = QStringLiteral("Only http and https addresses can be opened: \"%1\"").arg(URL);
    return false;
  }
  if (!RcvdStream || !RcvdStream->isWritable()) {
    reasonPhrase_ = QStringLiteral("No stream to receive the document");
    return false;
  }
  credentialOrigin_ = url;
  state_ = HttpState::Busy;
  if (transferLimitMs_ > 0)
    limitTimer_->start(transferLimitMs_);
  startRequest(url);
  return true;
}

void THttpCli::startRequest(const QUrl &url)
{
  headersSeen_ = false;
  following_ = false;
  bodyBytes_ = 0;
  expectedBytes_ = -1;
  chunked_ = false;
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
  request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);

  // The request lines as they go out: ours in this order, then what the network layer adds.
  struct Line {
    QByteArray name;
    QByteArray value;
    bool secret;
  };
  QList<Line> lines;
  const int defaultPort = url.scheme().compare(u"https", Qt::CaseInsensitive) == 0 ? 443 : 80;
  QString host = url.host(QUrl::FullyEncoded);
  if (host.contains(u':'))
    host = u'[' + host + u']';
  if (url.port(defaultPort) != defaultPort)
    host += u':' + QString::number(url.port());
  // The network layer puts in a browser-like agent ("Mozilla/5.0") when none is set and cannot be
  // kept from it; the log says so. It would also send the system locale's languages and ask for
  // compressed bodies: "any language" and the body as it is are asked instead.
  lines.append({"User-Agent", Agent.isEmpty() ? QByteArray(kNetworkLayerAgent) : Agent.toUtf8(), false});
  lines.append({"Accept-Language", AcceptLanguage.isEmpty() ? QByteArray("*") : AcceptLanguage.toUtf8(), false});
  lines.append({"Accept-Encoding", "identity", false});
  if (!Connection.isEmpty())
    lines.append({"Connection", Connection.toUtf8(), false});
  if (!Cookie.isEmpty())
    lines.append({"Cookie", Cookie.toUtf8(), true});
  if ((!Username.isEmpty() || !Password.isEmpty()) && sameOrigin(url, credentialOrigin_))
    lines.append({"Authorization", "Basic " + (Username + u':' + Password).toUtf8().toBase64(), true});
  for (const Line &line : lines)
    request.setRawHeader(line.name, line.value);

  if (Proxy.isEmpty()) {
    manager_->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
  } else {
    bool ok = false;
    const int port = ProxyPort.toInt(&ok);
    manager_->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, Proxy, static_cast<quint16>(ok && port > 0 && port < 65536 ? port : 80),
                                     ProxyUsername, ProxyPassword));
  }
  if (url.scheme().compare(u"https", Qt::CaseInsensitive) == 0) {
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (!extraCa_.isEmpty())
      tls.addCaCertificates(extraCa_);
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(tls);
  }

  const bool viaProxy = !Proxy.isEmpty() && url.scheme().compare(u"http", Qt::CaseInsensitive) == 0;
  const QString target = viaProxy ? url.toString(QUrl::FullyEncoded | QUrl::RemoveFragment)
                                  : QString::fromUtf8(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::RemoveFragment));
  emit OnCommand(QStringLiteral("GET %1 HTTP/1.1").arg(target.isEmpty() ? QStringLiteral("/") : target));
  emit OnCommand(QStringLiteral("Host: ") + host);
  for (const Line &line : lines)
    emit OnCommand(QString::fromLatin1(line.name) + QStringLiteral(": ") + (line.secret ? kMask : QString::fromUtf8(line.value)));
  // A handler may have called Abort.
  if (state_ != HttpState::Busy || ending_)
    return;

  QNetworkReply *reply = manager_->get(request);
  reply->setReadBufferSize(kReadBufferBytes);
  reply_ = reply;
  connect(reply, &QNetworkReply::metaDataChanged, this, &THttpCli::onMetaData);
  connect(reply, &QNetworkReply::readyRead, this, &THttpCli::onReadyRead);
  connect(reply, &QNetworkReply::finished, this, &THttpCli::onFinished);
  connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError> &errors) {
    // Never ignored: the reply fails with a handshake error after this.
    if (!errors.isEmpty())
      reasonPhrase_ = errors.first().errorString();
    pendingError_ = kHttpErrorTls;
  });
  timer_->start(timeoutMs_);
}

void THttpCli::onMetaData()
{
  QNetworkReply *reply = reply_;
  if (!reply || headersSeen_)
    return;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid())
    return;
  headersSeen_ = true;
  timer_->start(timeoutMs_);
  statusCode_ = status.toInt();
  reasonPhrase_ = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  contentType_ = QString::fromLatin1(reply->rawHeader("Content-Type"));
  const QByteArray relocation = reply->rawHeader("Location");

  auto header = [this](const QString &line) {
    lastResponse_ = line;
    emit OnHeaderData(line);
  };
  header(QStringLiteral("HTTP/1.1 %1 %2").arg(statusCode_).arg(reasonPhrase_).trimmed());
  QStringList cookies;
  // The network layer joins repeated headers: Set-Cookie with line feeds, the others with ", ".
  for (const auto &pair : reply->rawHeaderPairs()) {
    const QString name = QString::fromLatin1(pair.first);
    for (const QByteArray &value : pair.second.split('\n')) {
      header(name + QStringLiteral(": ") + QString::fromLatin1(value));
      if (name.compare(u"Set-Cookie", Qt::CaseInsensitive) == 0)
        cookies.append(QString::fromLatin1(value));
    }
    if (state_ != HttpState::Busy || reply_ != reply)
      return;
  }
  for (const QString &cookie : cookies) {
    emit OnCookie(cookie);
    if (state_ != HttpState::Busy || reply_ != reply)
      return;
  }

  if (!isRelocation(statusCode_) || relocation.isEmpty()) {
    bool known = false;
    const qint64 length = reply->rawHeader("Content-Length").trimmed().toLongLong(&known);
    expectedBytes_ = known && length >= 0 ? length : -1;
    chunked_ = reply->rawHeader("Transfer-Encoding").toLower().contains("chunked");
    if (bodyLimit_ == BodyLimit::Fail && maxBodyBytes_ > 0 && expectedBytes_ > maxBodyBytes_)
      finish(kHttpErrorTooLarge, QStringLiteral("The document (%1) is larger than the limit of %2")
                                     .arg(sizeText(expectedBytes_), sizeText(maxBodyBytes_)));
    return;
  }
  // Our own redirect: the rest of this response is not wanted.
  following_ = true;
  const QUrl current = reply->url();
  const QUrl next = current.resolved(QUrl::fromEncoded(relocation.trimmed(), QUrl::TolerantMode));
  dropReply();
  if (redirects_ >= kMaxRedirects) {
    finish(kHttpErrorTooManyRedirects, QStringLiteral("Too many redirects (more than %1): the last one was to \"%2\"")
                                           .arg(kMaxRedirects)
                                           .arg(next.toString()));
    return;
  }
  if (!next.isValid() || !isWebScheme(next)) {
    finish(kHttpErrorUnsupportedScheme, QStringLiteral("Redirect to an address that is not http or https: \"%1\"")
                                            .arg(next.toString()));
    return;
  }
  ++redirects_;
  location_ = next.toString(QUrl::FullyEncoded);
  URL = location_;
  emit OnLocationChange(location_);
  if (state_ != HttpState::Busy || ending_)
    return;
  statusCode_ = 0;
  reasonPhrase_.clear();
  contentType_.clear();
  startRequest(next);
}

void THttpCli::onReadyRead()
{
  QNetworkReply *reply = reply_;
  if (!reply)
    return;
  timer_->start(timeoutMs_);
  // The reply holds at most kReadBufferBytes, so this is a bounded piece.
  QByteArray data = reply->readAll();
  if (following_ || data.isEmpty())
    return;
  bool full = false;
  if (maxBodyBytes_ > 0 && bodyBytes_ + data.size() >= maxBodyBytes_) {
    if (bodyLimit_ == BodyLimit::Fail && bodyBytes_ + data.size() > maxBodyBytes_) {
      finish(kHttpErrorTooLarge, QStringLiteral("The document is larger than the limit of %1").arg(sizeText(maxBodyBytes_)));
      return;
    }
    data.truncate(maxBodyBytes_ - bodyBytes_);
    full = bodyLimit_ == BodyLimit::Stop;
  }
  if (!RcvdStream || !writeBody(data)) {
    finish(kHttpErrorStream, QStringLiteral("The received data could not be written: %1").arg(streamErrorText(RcvdStream)));
    return;
  }
  bodyBytes_ += data.size();
  if (full) {
    // Enough was read: the rest is not wanted.
    bodyCut_ = true;
    finish(kHttpErrorNone);
  }
}

bool THttpCli::writeBody(const QByteArray &data)
{
  // A short write is no failure by itself: the rest is written again, and that write either goes
  // on or fails with the system's reason.
  for (qint64 done = 0; done < data.size();) {
    const qint64 written = RcvdStream->write(data.constData() + done, data.size() - done);
    if (written <= 0)
      return false;
    done += written;
  }
  return true;
}

bool THttpCli::failIfNoChunk()
{
  // The network layer reads a chunk size it cannot parse ("zz", a number past 64 bits) as the last
  // chunk and ends the body there, complete. A successful page whose chunked body ended before its
  // first byte cannot be told from that, so it is not taken as an empty page.
  if (!chunked_ || bodyBytes_ > 0 || bodyCut_ || statusCode_ < 200 || statusCode_ > 299 || statusCode_ == 204)
    return false;
  finish(kHttpErrorIncomplete, QStringLiteral("The chunked body ended before its first chunk (a chunk size that "
                                              "cannot be read, or no chunk at all): nothing was received"));
  return true;
}

bool THttpCli::failIfShort()
{
  if (expectedBytes_ < 0 || bodyBytes_ >= expectedBytes_ || bodyCut_ || statusCode_ == 204 || statusCode_ == 304)
    return false;
  finish(kHttpErrorIncomplete, QStringLiteral("The transfer was cut short: %1 of %2 bytes received")
                                   .arg(bodyBytes_)
                                   .arg(expectedBytes_));
  return true;
}

void THttpCli::onFinished()
{
  QNetworkReply *reply = reply_;
  if (!reply)
    return;
  onMetaData();
  if (reply_ != reply)
    return;  // followed a relocation or ended
  onReadyRead();
  if (reply_ != reply)
    return;
  const QNetworkReply::NetworkError error = reply->error();
  if (headersSeen_) {
    // An HTTP error status is a completed transfer; the owner judges the status. A connection
    // lost or a message broken after the headers is not.
    if (isTransportError(error)) {
      const QString received = expectedBytes_ >= 0 ? QStringLiteral("%1 of %2 bytes").arg(bodyBytes_).arg(expectedBytes_)
                                                    : QStringLiteral("%1 bytes").arg(bodyBytes_);
      finish(kHttpErrorIncomplete, QStringLiteral("The transfer was cut short after %1: %2").arg(received, reply->errorString()));
      return;
    }
    if (!failIfShort() && !failIfNoChunk())
      finish(kHttpErrorNone);
    return;
  }
  int code = kHttpErrorNetwork;
  if (pendingError_ == kHttpErrorTls || error == QNetworkReply::SslHandshakeFailedError)
    code = kHttpErrorTls;
  finish(code, reply->errorString());
}

void THttpCli::onTimeout()
{
  if (state_ == HttpState::Busy)
    finish(kHttpErrorTimeout, QStringLiteral("No data received for %1").arg(durationText(timeoutMs_)));
}

void THttpCli::onTransferLimit()
{
  if (state_ == HttpState::Busy)
    finish(kHttpErrorTimeLimit, QStringLiteral("The transfer took longer than the limit of %1").arg(durationText(transferLimitMs_)));
}

void THttpCli::Abort()
{
  endSoon(kHttpErrorAborted, QStringLiteral("Aborted"));
}

void THttpCli::FailStream(const QString &why)
{
  endSoon(kHttpErrorStream, why);
}

void THttpCli::endSoon(int code, const QString &why)
{
  if (state_ != HttpState::Busy)
    return;
  ending_ = true;
  dropReply();
  timer_->stop();
  limitTimer_->stop();
  // Reported from the message loop, as a transfer's end always is, never inside the caller.
  QTimer::singleShot(0, this, [this, code, why] {
    if (state_ == HttpState::Busy)
      finish(code, why);
  });
}

void THttpCli::AbortNow()
{
  finish(kHttpErrorAborted, QStringLiteral("Aborted"));
}

void THttpCli::dropReply()
{
  if (QNetworkReply *reply = reply_) {
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
  }
}

void THttpCli::finish(int error, const QString &givenReason)
{
  if (state_ != HttpState::Busy)
    return;
  timer_->stop();
  limitTimer_->stop();
  dropReply();
  QString reason = givenReason;
  // The body is whole only once a file's buffer has reached the disk; after a failure what was
  // received is still kept as far as it can be.
  if (auto *file = qobject_cast<QFileDevice *>(RcvdStream); file && file->isOpen() && !file->flush() &&
                                                            error == kHttpErrorNone) {
    error = kHttpErrorStream;
    reason = QStringLiteral("The received data could not be written: %1").arg(streamErrorText(file));
    bodyCut_ = false;
  }
  if (error != kHttpErrorNone && statusCode_ == 0 && !reason.isEmpty() && reasonPhrase_.isEmpty())
    reasonPhrase_ = reason;
  else if (error != kHttpErrorNone && statusCode_ == 0 && !reason.isEmpty() && error != kHttpErrorTls)
    reasonPhrase_ = reason;
  if (error != kHttpErrorNone)
    errorText_ = statusCode_ == 0 || reason.isEmpty() ? reasonPhrase_ : reason;
  state_ = HttpState::Ready;
  emit OnRequestDone(error);
}
