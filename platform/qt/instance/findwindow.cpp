// Client side of the findable windows: folder scan, liveness probe, stale-socket removal, hand-over.
#include "platform/qt/instance/findwindow.h"
#include "platform/qt/instance/instancefolder.h"
#include "platform/qt/instance/instancenaming.h"
#include "platform/base/nativepath.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace vlm {
namespace {

// Owns a socket descriptor for one function's length.
struct Fd {
  int fd = -1;
  // Closes the descriptor when the holder goes out of scope, so every early return in connectTo's
  // callers releases it.
  ~Fd() { if (fd >= 0) ::close(fd); }
};

// Live: a listening server of this user answered. Stale: the socket file exists but nobody listens
// on it (connection refused). Unusable: anything else, which is left alone.
enum class Probe { Live, Stale, Unusable };

// Connects to the socket at path. Live: connected to a server of this user (fd kept open in out).
Probe connectTo(const QString& path, Fd& out)
{
  const QByteArray native = QFile::encodeName(path);
  struct sockaddr_un addr {};
  // sun_path needs room for the terminating zero; addr is zero-filled, so copying just the path
  // bytes leaves it terminated.
  if (native.size() >= static_cast<qsizetype>(sizeof addr.sun_path))
    return Probe::Unusable;
  struct stat st {};
  // lstat does not follow a link, so only a real socket file owned by this user is ever connected
  // to.
  if (::lstat(native.constData(), &st) != 0 || !S_ISSOCK(st.st_mode) || st.st_uid != ::getuid())
    return Probe::Unusable;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, native.constData(), static_cast<size_t>(native.size()));
  out.fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (out.fd < 0)
    return Probe::Unusable;
  if (::connect(out.fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
    return errno == ECONNREFUSED ? Probe::Stale : Probe::Unusable;
  // The file's owner was checked before; this checks the process actually listening on it.
  if (peerUidOf(out.fd) != static_cast<long>(::getuid()))
    return Probe::Unusable;
  return Probe::Live;
}

bool isLive(const QString& path)
{
  Fd fd;
  const Probe p = connectTo(path, fd);
  // Only a stale socket is deleted; an unusable one stays, and either way no window is reported.
  if (p == Probe::Stale)
    QFile::remove(path);
  return p == Probe::Live;
}

bool writeAll(int fd, const char* data, size_t size)
{
  while (size > 0) {
    // MSG_NOSIGNAL makes a vanished receiver an EPIPE error rather than a signal that would end
    // this process.
    const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    // A zero-byte send counts as failure so the loop cannot spin forever.
    if (n <= 0)
      return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

} // namespace

WindowRef FindWindowW(const char16_t* className, const char16_t* title)
{
  if (!className && !title)
    return {};
  const QString folder = ensureInstanceFolder();
  if (folder.isEmpty())
    return {};
  const QString classPart = className ? QString::fromLatin1(encodeInstanceClass(QString::fromUtf16(className)) + '.') : QString();
  // classPart ends with "." and titlePart begins with it; for class "A b" and title hash h, the
  // exact name is "A%20b." + "h".
  const QString titlePart = title ? QString::fromLatin1('.' + hashInstanceTitle(QString::fromUtf16(title))) : QString();
  // Sockets are not regular files, so QDir::System is needed to list them; sorting by name makes
  // the search order.
  const QStringList names = QDir(folder).entryList(QDir::System | QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    if (className && title) {
      if (name != classPart + titlePart.mid(1))
        continue;
    } else if (className ? !name.startsWith(classPart) : !name.endsWith(titlePart)) {
      continue;
    }
    const QString path = folder + QLatin1Char('/') + name;
    // The first live match wins; stale matches before it are deleted along the way.
    if (isLive(path))
      return WindowRef{path};
  }
  return {};
}

HandOverResult sendToWindow(const WindowRef& window, const QString& text, int timeoutMs)
{
  // File names travel as their native bytes, so a name that is not UTF-8 arrives unchanged.
  std::string native;
  const std::u16string wide = text.toStdU16String();
  const QByteArray utf8 = vlm::toNativePath(wide, native) ? QByteArray(native.data(), static_cast<qsizetype>(native.size()))
                                                          : text.toUtf8();
  // The limit applies to the bytes actually sent, after the native or UTF-8 conversion.
  if (!window || utf8.size() > kMaxHandOverBytes)
    return HandOverResult::NotDelivered;
  Fd fd;
  if (connectTo(window.socketPath, fd) != Probe::Live)
    return HandOverResult::NotDelivered;
  const quint32 n = static_cast<quint32>(utf8.size());
  // Big-endian length: 300 bytes go out as 0, 0, 1, 44.
  const char header[4] = {char(n >> 24), char(n >> 16), char(n >> 8), char(n)};
  if (!writeAll(fd.fd, header, 4) || !writeAll(fd.fd, utf8.constData(), utf8.size()))
    return HandOverResult::NotDelivered;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    // The deadline runs from the end of sending, and a retry after EINTR waits only for what is
    // left of it.
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0)
      return HandOverResult::NotDelivered;
    struct pollfd p { fd.fd, POLLIN, 0 };
    const int r = ::poll(&p, 1, static_cast<int>(left));
    if (r < 0 && errno == EINTR)
      continue;
    // Zero from poll means the time ran out.
    if (r <= 0)
      return HandOverResult::NotDelivered;
    char ack = 0;
    const ssize_t got = ::recv(fd.fd, &ack, 1, 0);
    if (got < 0 && errno == EINTR)
      continue;
    // Zero bytes means the receiver closed without answering.
    if (got != 1)
      return HandOverResult::NotDelivered;
    return ack == kAckAccepted ? HandOverResult::Delivered
         : ack == kAckRefused  ? HandOverResult::Refused
                               : HandOverResult::NotDelivered;
  }
}

} // namespace vlm
