// Makes an engine window findable by another process of the same user while it is open.
#include "engine/ui/instanceregistration.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QWidget>

#include "engine/core/paths.h"

namespace vlmengine {

namespace {

// The hand-over answers of the editor's instance finder.
constexpr char kAckAccepted = 'A';
constexpr quint32 kMaxHandOverBytes = 1 << 20;

bool peerIsSameUser(QLocalSocket* socket) {
  struct ucred cred{};
  socklen_t length = sizeof cred;
  const auto fd = static_cast<int>(socket->socketDescriptor());
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

// Reads one hand-over (4-byte big-endian length, then that many bytes) as it arrives; any text
// brings the window forward and is acknowledged. A bare connection (a finder's liveness probe)
// does nothing.
void serve(QLocalSocket* socket, QPointer<QWidget> target) {
  QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket, target] {
    if (socket->bytesAvailable() < 4) return;
    const QByteArray header = socket->peek(4);
    const quint32 length = (quint32(quint8(header[0])) << 24) | (quint32(quint8(header[1])) << 16) |
                           (quint32(quint8(header[2])) << 8) | quint32(quint8(header[3]));
    if (length > kMaxHandOverBytes) {
      socket->abort();
      return;
    }
    if (socket->bytesAvailable() < qint64(4 + length)) return;
    socket->read(4 + length);
    if (target) {
      target->raise();
      target->activateWindow();
    }
    socket->write(&kAckAccepted, 1);
    socket->flush();
    socket->disconnectFromServer();
  });
}

}  // namespace

QString InstanceRegistration::socketName(const QString& windowClass, const QString& title) {
  QByteArray encoded;
  for (const char ch : windowClass.toUtf8()) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '_' || b == '-') {
      encoded += ch;
    } else {
      static const char hex[] = "0123456789ABCDEF";
      encoded += '%';
      encoded += hex[b >> 4];
      encoded += hex[b & 0xF];
    }
  }
  const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
  return QString::fromLatin1(encoded + '.' + hash);
}

InstanceRegistration::InstanceRegistration(const QString& windowClass, const QString& title, QWidget* window) {
  const QString folder = runtimeFolder();
  if (!makePrivateFolder(folder)) return;
  const QString path = folder + QLatin1Char('/') + socketName(windowClass, title);
  auto server = std::make_unique<QLocalServer>();
  server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server->listen(path)) {
    // A socket nobody answers on is left over from a process that ended: remove it and retry.
    QLocalSocket probe;
    probe.connectToServer(path);
    if (probe.waitForConnected(200)) return;  // another live window holds the name
    QLocalServer::removeServer(path);
    if (!server->listen(path)) return;
  }
  QPointer<QWidget> target(window);
  QLocalServer* raw = server.get();
  QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, target] {
    while (QLocalSocket* socket = raw->nextPendingConnection()) {
      QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (!peerIsSameUser(socket)) {
        socket->abort();
        continue;
      }
      serve(socket, target);
    }
  });
  server_ = std::move(server);
}

InstanceRegistration::~InstanceRegistration() {
  if (server_) server_->close();  // also removes the socket file
}

bool InstanceRegistration::active() const { return server_ && server_->isListening(); }

QString InstanceRegistration::socketPath() const { return active() ? server_->fullServerName() : QString(); }

}  // namespace vlmengine
