// Server side of the findable windows: framing, acknowledgement and the same-user check.
#include "platform/qt/instance/instancewindow.h"
#include "platform/qt/instance/findwindow.h"
#include "platform/qt/instance/instancefolder.h"
#include "platform/qt/instance/instancenaming.h"
#include "platform/base/nativepath.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QVariant>

#include <unistd.h>

namespace vlm {
namespace {
// A client that connected but sends nothing (a liveness probe, or a stuck peer) is dropped after this.
constexpr int kConnectionTimeoutMs = 10000;
}

InstanceWindow::InstanceWindow(QObject* parent) : QObject(parent), acceptedUid_(::getuid()) {}

InstanceWindow::~InstanceWindow() { close(); }

bool InstanceWindow::listen(const QString& className, const QString& title)
{
  close();
  error_.clear();
  const QString folder = ensureInstanceFolder(&error_);
  if (folder.isEmpty())
    return false;
  const QString path = folder + QLatin1Char('/') + instanceSocketName(className, title);
  if (QFile::exists(path)) {
    // FindWindowW removes the file when nobody answers on it; a live one is another window.
    const std::u16string cls = className.toStdU16String(), ttl = title.toStdU16String();
    if (FindWindowW(cls.c_str(), ttl.c_str())) {
      error_ = QStringLiteral("A window of class \"%1\" titled \"%2\" exists already.").arg(className, title);
      return false;
    }
    QFile::remove(path);
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(path)) {
    error_ = server_->errorString();
    delete server_;
    server_ = nullptr;
    return false;
  }
  path_ = path;
  connect(server_, &QLocalServer::newConnection, this, &InstanceWindow::acceptPending);
  return true;
}

void InstanceWindow::close()
{
  if (!server_)
    return;
  server_->close();  // also removes the socket file
  delete server_;
  server_ = nullptr;
  path_.clear();
}

bool InstanceWindow::isListening() const { return server_ && server_->isListening(); }

void InstanceWindow::acceptPending()
{
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    if (peerUidOf(static_cast<int>(socket->socketDescriptor())) != static_cast<long>(acceptedUid_)) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    QTimer::singleShot(kConnectionTimeoutMs, socket, [socket] { socket->abort(); socket->deleteLater(); });
    if (socket->bytesAvailable() > 0)
      readFrom(socket);
  }
}

void InstanceWindow::readFrom(QLocalSocket* socket)
{
  if (socket->property("vlmAnswered").toBool())
    return;
  if (socket->bytesAvailable() < 4)
    return;
  const QByteArray header = socket->peek(4);
  const quint32 size = (quint32(uchar(header[0])) << 24) | (quint32(uchar(header[1])) << 16) |
                       (quint32(uchar(header[2])) << 8) | quint32(uchar(header[3]));
  if (size > static_cast<quint32>(kMaxHandOverBytes)) {
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < 4 + static_cast<qint64>(size))
    return;
  socket->read(4);
  const QByteArray bytes = socket->read(size);
  const QString text = QString::fromStdU16String(
      vlm::pathFromNative(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
  socket->setProperty("vlmAnswered", true);
  const bool taken = receiver_ && receiver_(text);
  socket->write(taken ? &kAckAccepted : &kAckRefused, 1);
  socket->flush();
  socket->disconnectFromServer();
}

} // namespace vlm
