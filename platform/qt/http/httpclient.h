// THttpCli: the asynchronous HTTP client the program drives by properties, five events and two
// calls, over QNetworkAccessManager. Redirects are followed here (at most 10), so the owner sees
// each relocation and can drop the body so far and choose the cookies for the new address. Every
// request ends in exactly one OnRequestDone, on the user-interface thread.
//
// Requests always go out as HTTP/1.1 with HTTP/2 switched off (so every response has header
// lines and a reason phrase); RequestVer "1.0" is kept as a setting but cannot be honoured by
// the network layer. The Command event reports the request lines as they are really sent.
// Only http and https addresses are fetched, also after a redirect; certificate errors fail.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class QIODevice;
class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

enum class HttpState { Ready, Busy };

// Error codes of OnRequestDone (0: the transfer completed; the HTTP status may still be an error).
enum HttpError : int {
  kHttpErrorNone = 0,
  kHttpErrorAborted = 1,         // Abort was called
  kHttpErrorNetwork = 2,         // connection refused, host not found, connection lost, ...
  kHttpErrorTimeout = 3,         // no data for the request timeout
  kHttpErrorTooManyRedirects = 4,
  kHttpErrorUnsupportedScheme = 5,  // a redirect to an address that is neither http nor https
  kHttpErrorTls = 6,             // the certificate was not trusted or the handshake failed
  kHttpErrorStream = 7,          // the receive stream refused the data, or its last bytes or its end
  kHttpErrorIncomplete = 8,      // the body was cut short (connection lost, short of Content-Length, broken chunk,
                                 // a successful chunked body that ended before its first chunk)
  kHttpErrorTooLarge = 9,        // the body went over the size limit (BodyLimit::Fail)
  kHttpErrorTimeLimit = 10,      // the whole transfer took longer than its time limit
};

// What reaching the body size limit means.
enum class BodyLimit {
  Fail,  // the transfer ends as kHttpErrorTooLarge
  Stop,  // the body is kept up to the limit and the transfer ends as complete (BodyCut() is true)
};

class THttpCli : public QObject {
  Q_OBJECT
public:
  explicit THttpCli(QObject *parent = nullptr);
  ~THttpCli() override;

  // --- Request properties, read when GetASync starts ---
  QString URL;             // the address; after a relocation the address that is being asked
  QString Agent;           // User-Agent; empty: the network layer's kNetworkLayerAgent goes out
  QString AcceptLanguage;  // empty: "*" (any language) goes out
  QString Connection;      // the Connection header; empty: none of ours
  QString Cookie;          // the Cookie header for the next request (owner may change it on relocation)
  QString Username;        // Basic credentials, sent only to the scheme, host and port of URL
  QString Password;
  QString Proxy;           // HTTP proxy host; empty: no proxy (the environment's proxy is never used)
  QString ProxyPort;
  QString ProxyUsername;
  QString ProxyPassword;
  QString RequestVer = QStringLiteral("1.1");
  void *Tag = nullptr;     // the owner's request

  // The body goes to this stream as it arrives (a file, or a QBuffer for memory); not owned.
  // Every write is checked, and a file is flushed when the transfer ends: a body that did not all
  // reach the stream ends the transfer as kHttpErrorStream with the system's reason. Closing the
  // stream is the owner's, who checks it likewise.
  QIODevice *RcvdStream = nullptr;

  // --- After (or during) the transfer ---
  HttpState State() const { return state_; }
  int StatusCode() const { return statusCode_; }
  QString ReasonPhrase() const { return reasonPhrase_; }
  QString ContentType() const { return contentType_; }
  QString Location() const { return location_; }       // the address of the last relocation
  QString LastResponse() const { return lastResponse_; }  // the last header line received
  int RedirectCount() const { return redirects_; }

  // Starts a GET of URL. False when it cannot start (not ready, no stream, an address that is
  // not http or https); ReasonPhrase then says why and no event follows.
  bool GetASync();
  // Ends a running transfer; OnRequestDone follows with kHttpErrorAborted.
  void Abort();
  // Ends a running transfer with OnRequestDone(kHttpErrorAborted) inside the call (shut-down,
  // where no event loop is left to report it).
  void AbortNow();
  // The owner could not prepare the stream (emptying it at a relocation failed): the transfer
  // ends as kHttpErrorStream with why, reported from the message loop as for Abort.
  void FailStream(const QString &why);
  // Why the last transfer failed (empty when it completed), also when a status had been received.
  QString ErrorText() const { return errorText_; }
  // Bytes of the final response's body written to the stream.
  qint64 BodyBytes() const { return bodyBytes_; }
  // The body was stopped at the limit (BodyLimit::Stop).
  bool BodyCut() const { return bodyCut_; }

  // Milliseconds without any data after which the request ends as kHttpErrorTimeout.
  void setTimeoutMs(int ms) { timeoutMs_ = ms; }
  // Milliseconds the whole transfer, redirects included, may take (0: no limit); then it ends as
  // kHttpErrorTimeLimit. Unlike the idle timeout, arriving data does not restart it.
  void setTransferLimitMs(int ms) { transferLimitMs_ = ms; }
  int transferLimitMs() const { return transferLimitMs_; }
  // At most this many bytes of body (0: no limit).
  void setMaxBodyBytes(qint64 bytes, BodyLimit mode)
  {
    maxBodyBytes_ = bytes;
    bodyLimit_ = mode;
  }
  qint64 maxBodyBytes() const { return maxBodyBytes_; }
  // Test seam: certificates trusted besides the system's for https.
  void setExtraCaCertificates(const QList<QSslCertificate> &certificates) { extraCa_ = certificates; }

  static constexpr int kMaxRedirects = 10;
  static constexpr int kDefaultTimeoutMs = 60000;
  // The network layer buffers at most this much of a body that is not read yet, so a fast server
  // cannot fill memory or the event queue and an Abort is seen at once.
  static constexpr qint64 kReadBufferBytes = 256 * 1024;
  // What a secret's value becomes in the command lines.
  static const QString kMask;
  // The agent the network layer sends when Agent is empty (it cannot be left out).
  static const char *const kNetworkLayerAgent;

  // Empties a receive stream (a file or a buffer) and puts its position at the start. False, with
  // the reason in *why, when it cannot be emptied.
  static bool truncateStream(QIODevice *stream, QString *why = nullptr);
  // Why the last write, flush or close of a stream failed, in the system's words.
  static QString streamErrorText(QIODevice *stream);

signals:
  void OnHeaderData(const QString &line);   // one per received header line, status line first
  void OnLocationChange(const QString &newUrl);
  void OnCommand(const QString &line);      // one per request line sent, secrets masked
  void OnCookie(const QString &setCookie);  // the value of each Set-Cookie received
  void OnRequestDone(int error);

private:
  void startRequest(const QUrl &url);
  void onMetaData();
  void onReadyRead();
  void onFinished();
  void onTimeout();
  void onTransferLimit();
  // Fails a response whose body ended short of its Content-Length; true when it did.
  bool failIfShort();
  // Fails a successful chunked response that ended without a byte of body; true when it did.
  bool failIfNoChunk();
  // Writes all of data to the stream; false when any of it could not be written.
  bool writeBody(const QByteArray &data);
  void finish(int error, const QString &reason = QString());
  // Stops a running transfer now and reports it ended with `code` from the message loop.
  void endSoon(int code, const QString &why);
  void dropReply();

  QNetworkAccessManager *manager_ = nullptr;
  QPointer<QNetworkReply> reply_;
  QTimer *timer_ = nullptr;
  QTimer *limitTimer_ = nullptr;
  HttpState state_ = HttpState::Ready;
  int statusCode_ = 0;
  QString reasonPhrase_;
  QString contentType_;
  QString location_;
  QString lastResponse_;
  int redirects_ = 0;
  int timeoutMs_ = kDefaultTimeoutMs;
  int transferLimitMs_ = 0;
  qint64 maxBodyBytes_ = 0;
  BodyLimit bodyLimit_ = BodyLimit::Fail;
  qint64 bodyBytes_ = 0;
  qint64 expectedBytes_ = -1;   // the final response's Content-Length; -1 when none
  bool chunked_ = false;        // the final response's body is chunked
  bool bodyCut_ = false;
  QString errorText_;
  bool headersSeen_ = false;
  bool following_ = false;      // the current response is a relocation being followed
  int pendingError_ = kHttpErrorNone;
  bool ending_ = false;         // Abort or FailStream was called: nothing more is sent
  QUrl credentialOrigin_;       // credentials go only to this scheme, host and port
  QList<QSslCertificate> extraCa_;
};
