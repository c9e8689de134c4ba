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

bool peerIsSameUser(QLocalSocket* socket) {
  struct ucred cred{};
  socklen_t length = sizeof cred;
  const auto fd = static_cast<int>(socket->socketDescriptor());
  return fd >= 0 && getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) == 0 && cred.uid == getuid();
}

}  // namespace

QString InstanceRegistration::socketName(const QString& windowClass, const QString& title) {
  const QByteArray hash = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Sha256).toHex();
  return windowClass + QLatin1Char('.') + QString::fromLatin1(hash.left(16));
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
      if (target) {
        target->raise();
        target->activateWindow();
      }
      socket->disconnectFromServer();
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
