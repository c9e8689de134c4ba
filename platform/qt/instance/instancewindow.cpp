// Server side of the findable windows: listening, framing, acknowledgement, the same-user check
// and the limits that keep a flood of connections from taking the listener down.
#include "platform/qt/instance/instancewindow.h"
#include "platform/qt/instance/findwindow.h"
#include "platform/qt/instance/instancefolder.h"
#include "platform/qt/instance/instancenaming.h"
#include "platform/base/nativepath.h"

#include <QFile>
#include <QLocalSocket>
#include <QSocketNotifier>
#include <QTimer>
#include <QVariant>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vlm {
namespace {
// Connections arriving while accepting is paused or full wait in this queue.
constexpr int kListenBacklog = 64;
// After an accept error (out of descriptors or memory) the next try waits this long.
constexpr int kAcceptRetryMs = 200;
}

// Only peers running as this same user are served.
InstanceWindow::InstanceWindow(QObject* parent) : QObject(parent), acceptedUid_(::getuid()) {}

InstanceWindow::~InstanceWindow() { close(); }

bool InstanceWindow::listen(const QString& className, const QString& title)
{
  // Calling listen again drops any earlier socket first.
  close();
  error_.clear();
  const QString folder = ensureInstanceFolder(&error_);
  if (folder.isEmpty())
    return false;
  const QString path = folder + QLatin1Char('/') + instanceSocketName(className, title);
  if (QFile::exists(path)) {
    // FindWindowW removes the file when nobody answers on it; a live one is another window.
    const std::u16string cls = className.toStdU16String(), ttl = title.toStdU16String();
    // FindWindowW has already deleted the file if nobody answered on it; a live answer means the
    // name is taken.
    if (FindWindowW(cls.c_str(), ttl.c_str())) {
      error_ = QStringLiteral("A window of class \"%1\" titled \"%2\" exists already.").arg(className, title);
      return false;
    }
    // Whatever is still there is removed so bind can create the name.
    QFile::remove(path);
  }
  const QByteArray native = QFile::encodeName(path);
  struct sockaddr_un addr {};
  if (native.size() >= static_cast<qsizetype>(sizeof addr.sun_path)) {
    error_ = QStringLiteral("The socket path \"%1\" is too long.").arg(path);
    return false;
  }
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
  // Non-blocking, so the accept loop ends with EAGAIN once the queue is empty.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // The file bind creates is restricted to the user before connections are accepted; on any
  // failure the descriptor and that file are removed.
  if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0 ||
      ::chmod(native.constData(), 0600) != 0 || ::listen(fd, kListenBacklog) != 0) {
    error_ = QStringLiteral("Cannot listen on \"%1\": %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
    if (fd >= 0) {
      ::close(fd);
      ::unlink(native.constData());
    }
    return false;
  }
  listenFd_ = fd;
  path_ = path;
  // Each readable event on the listening descriptor runs acceptPending.
  notifier_ = new QSocketNotifier(QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &InstanceWindow::acceptPending);
  notifier_->setSocket(fd);
  notifier_->setEnabled(true);
  return true;
}

void InstanceWindow::close()
{
  if (listenFd_ < 0)
    return;
  delete notifier_;
  notifier_ = nullptr;
  ::close(listenFd_);
  listenFd_ = -1;
  ::unlink(QFile::encodeName(path_).constData());
  path_.clear();
  paused_ = false;
}

bool InstanceWindow::isListening() const { return listenFd_ >= 0; }

void InstanceWindow::acceptPending()
{
  // Accepts until the queue is empty or kMaxConnections connections are open.
  while (listenFd_ >= 0 && open_ < kMaxConnections) {
    const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd >= 0) {
      serve(fd);
      continue;
    }
    // Transient: the call was interrupted or the client gave up before the accept, so try the next
    // one.
    if (errno == EINTR || errno == ECONNABORTED || errno == EPROTO)
      continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK)
      return;
    // Out of descriptors or memory: the waiting connection stays queued and the socket keeps
    // listening; the next try comes after a pause rather than in a busy loop.
    paused_ = true;
    notifier_->setEnabled(false);
    QTimer::singleShot(kAcceptRetryMs, this, &InstanceWindow::resumeAccepting);
    return;
  }
  // Full: accepting resumes when a connection ends.
  if (notifier_)
    notifier_->setEnabled(false);
}

void InstanceWindow::resumeAccepting()
{
  // If still full, connectionEnded re-enables the notifier instead; after close the notifier is
  // null and nothing is enabled.
  paused_ = false;
  if (notifier_ && open_ < kMaxConnections)
    notifier_->setEnabled(true);
}

void InstanceWindow::serve(int fd)
{
  // Another user's connection is closed unanswered and never counted in open_.
  if (peerUidOf(fd) != static_cast<long>(acceptedUid_)) {
    ::close(fd);
    return;
  }
  auto* socket = new QLocalSocket(this);
  if (!socket->setSocketDescriptor(fd, QLocalSocket::ConnectedState, QIODevice::ReadWrite)) {
    ::close(fd);
    delete socket;
    return;
  }
  ++open_;
  // open_ is decremented by the socket's destruction, so every path that deletes a connection
  // frees its slot.
  connect(socket, &QObject::destroyed, this, &InstanceWindow::connectionEnded);
  connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
  connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
  // The timer belongs to the socket, so it never fires for a connection that was already deleted.
  QTimer::singleShot(timeLimitMs_, socket, [this, socket] {
    // A text that arrived while this process was busy is still taken.
    if (!socket->property("vlmAnswered").toBool()) {
      // Takes in bytes the kernel already holds without waiting, since the readyRead events may
      // not have run yet.
      socket->waitForReadyRead(0);
      readFrom(socket);
    }
    if (!socket->property("vlmAnswered").toBool()) {
      socket->abort();
      socket->deleteLater();
    }
  });
  // Data that arrived before the descriptor was wrapped may not raise readyRead.
  if (socket->bytesAvailable() > 0)
    readFrom(socket);
}

void InstanceWindow::connectionEnded()
{
  --open_;
  // While paused, the pending retry re-enables accepting, not this.
  if (notifier_ && !paused_ && open_ < kMaxConnections)
    notifier_->setEnabled(true);
}

void InstanceWindow::readFrom(QLocalSocket* socket)
{
  if (socket->property("vlmAnswered").toBool())
    return;
  if (socket->bytesAvailable() < 4)
    return;
  // peek keeps the header in the buffer until the whole frame has arrived: a length of 300 waits
  // for 304 bytes.
  const QByteArray header = socket->peek(4);
  const quint32 size = (quint32(uchar(header[0])) << 24) | (quint32(uchar(header[1])) << 16) |
                       (quint32(uchar(header[2])) << 8) | quint32(uchar(header[3]));
  if (size > static_cast<quint32>(kMaxHandOverBytes)) {
    // An oversized length gets no answer; the client reports NotDelivered.
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < 4 + static_cast<qint64>(size))
    return;
  socket->read(4);
  const QByteArray bytes = socket->read(size);
  const QString text = QString::fromStdU16String(
      vlm::pathFromNative(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))));
  // Marked before the receiver runs, so a readyRead that comes during the call and the time limit
  // both leave this connection alone.
  socket->setProperty("vlmAnswered", true);
  // Without a receiver the text is refused.
  const bool taken = receiver_ && receiver_(text);
  socket->write(taken ? &kAckAccepted : &kAckRefused, 1);
  socket->flush();
  // After the one-byte answer the socket disconnects, and its deletion frees the slot.
  socket->disconnectFromServer();
}

} // namespace vlm
