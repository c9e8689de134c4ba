// A scripted HTTP/1.1 server on 127.0.0.1 inside the test process: each request is answered by
// the test's handler and kept for inspection; the connection is closed after each answer.
// A hostile answer may be raw bytes, may keep the connection open, or may go on for ever.
// With a certificate and key it speaks https. Runs on the thread that made it (the event loop).
#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <memory>

namespace vlmtest {

struct HttpRequestSeen {
  QByteArray requestLine;  // "GET /path HTTP/1.1"
  QByteArray path;
  QList<QPair<QByteArray, QByteArray>> headers;  // in arrival order, names as sent
  bool has(const QByteArray &name) const
  {
    for (const auto &h : headers)
      if (h.first.compare(name, Qt::CaseInsensitive) == 0)
        return true;
    return false;
  }
  QByteArray header(const QByteArray &name) const
  {
    for (const auto &h : headers)
      if (h.first.compare(name, Qt::CaseInsensitive) == 0)
        return h.second;
    return {};
  }
};

struct HttpAnswer {
  int status = 200;
  QByteArray reason = "OK";
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;
  bool silent = false;  // accept the request and never answer (for timeouts and Cancel)
  QByteArray raw{};     // when set: sent exactly, instead of the status line, headers and body
  // Called again whenever the connection has taken what was sent (every trickleMs at most) for
  // more to send; an empty piece ends the answer. Stops when the client goes away.
  std::function<QByteArray()> more{};
  int trickleMs = 0;
  bool keepOpen = false;  // the connection is not closed after the answer
};

class LoopbackHttpServer {
public:
  using Handler = std::function<HttpAnswer(const HttpRequestSeen &)>;

  explicit LoopbackHttpServer(Handler handler) : handler_(std::move(handler)) { listen(new QTcpServer); }
  // https with the given certificate and key.
  LoopbackHttpServer(Handler handler, const QSslCertificate &certificate, const QSslKey &key) : handler_(std::move(handler))
  {
    auto *server = new QSslServer;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(certificate);
    tls.setPrivateKey(key);
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    server->setSslConfiguration(tls);
    QObject::connect(server, &QSslServer::errorOccurred, server, [](QSslSocket *, QAbstractSocket::SocketError) {});
    tls_ = true;
    listen(server);
  }
  ~LoopbackHttpServer()
  {
    for (const auto &socket : open_)
      if (socket)
        socket->abort();
  }
  LoopbackHttpServer(const LoopbackHttpServer &) = delete;
  LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

  quint16 port() const { return server_->serverPort(); }
  // The address of path on this server, by the given host name ("localhost" is a second host).
  QString url(const QString &path, const QString &host = QStringLiteral("127.0.0.1")) const
  {
    return QStringLiteral("%1://%2:%3%4").arg(tls_ ? u"https" : u"http", host).arg(port()).arg(path);
  }
  const QList<HttpRequestSeen> &requests() const { return requests_; }

private:
  void listen(QTcpServer *server)
  {
    server_.reset(server);
    server_->listen(QHostAddress::LocalHost);
    QObject::connect(server_.get(), &QTcpServer::pendingConnectionAvailable, server_.get(), [this] {
      while (QTcpSocket *socket = server_->nextPendingConnection())
        serve(socket);
    });
  }

  void serve(QTcpSocket *socket)
  {
    open_.append(socket);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
      buffer->append(socket->readAll());
      const qsizetype end = buffer->indexOf("\r\n\r\n");
      if (end < 0)
        return;
      HttpRequestSeen seen;
      const QList<QByteArray> lines = buffer->left(end).split('\n');
      buffer->clear();
      seen.requestLine = lines.value(0).trimmed();
      seen.path = seen.requestLine.split(' ').value(1);
      for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
          seen.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
      }
      requests_.append(seen);
      const HttpAnswer answer = handler_(seen);
      if (answer.silent)
        return;
      QByteArray out = answer.raw;
      if (out.isEmpty()) {
        out = "HTTP/1.1 " + QByteArray::number(answer.status) + " " + answer.reason + "\r\n";
        for (const auto &h : answer.headers)
          out += h.first + ": " + h.second + "\r\n";
        out += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\nConnection: close\r\n\r\n";
        out += answer.body;
      }
      socket->write(out);
      if (answer.more) {
        feed(socket, answer);
        return;
      }
      if (!answer.keepOpen)
        socket->disconnectFromHost();
    });
  }

  // Sends answer.more's pieces while the client reads them; the timer goes with the socket.
  static void feed(QTcpSocket *socket, const HttpAnswer &answer)
  {
    auto *timer = new QTimer(socket);
    QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, more = answer.more, keepOpen = answer.keepOpen] {
      if (socket->state() != QAbstractSocket::ConnectedState) {
        timer->stop();
        return;
      }
      if (socket->bytesToWrite() > 256 * 1024)
        return;
      const QByteArray piece = more();
      if (piece.isEmpty()) {
        timer->stop();
        if (!keepOpen)
          socket->disconnectFromHost();
        return;
      }
      socket->write(piece);
    });
    timer->start(answer.trickleMs);
  }

  Handler handler_;
  std::unique_ptr<QTcpServer> server_;
  QList<QPointer<QTcpSocket>> open_;
  QList<HttpRequestSeen> requests_;
  bool tls_ = false;
};

// Runs the event loop until done() holds or the time is up; false on time-out. The default is far
// above any expected wait, so a loaded machine only makes a test slower, never failed.
inline bool waitUntil(const std::function<bool()> &done, int ms = 120000)
{
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// A port on 127.0.0.1 where nothing listens (taken and given back at once).
inline quint16 closedLoopbackPort()
{
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

} // namespace vlmtest
