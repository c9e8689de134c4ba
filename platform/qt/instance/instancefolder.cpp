// The per-user socket folder and the peer-credential check.
#include "platform/qt/instance/instancefolder.h"
#include "platform/qt/instance/instancenaming.h"

#include <QCryptographicHash>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vlm {

namespace {

// Makes the missing folders above path, each of the user alone.
void makeParents(const QString& path)
{
  const QByteArray native = QFile::encodeName(path);
  for (qsizetype slash = native.indexOf('/', 1); slash > 0; slash = native.indexOf('/', slash + 1))
    ::mkdir(native.left(slash).constData(), 0700);
}

} // namespace

QString instanceFolderPathFor(const QByteArray& runtimeDir, const QString& sessionRunFolder, uid_t uid)
{
  return instanceFolderPathFor(runtimeDir, sessionRunFolder, QString(), uid);
}

QString sharedInstanceFolder(uid_t uid)
{
  return QStringLiteral("/tmp/velmora-lite-%1").arg(static_cast<qulonglong>(uid));
}

namespace {

// A socket path has a short limit: a folder too long for it gives way to a short one inside the
// shared folder, named by a hash of the long one (so each long folder keeps its own windows).
QString fitting(const QString& folder, uid_t uid)
{
  if (QFile::encodeName(folder).size() <= kLongestInstanceFolder)
    return folder;
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex();
  return sharedInstanceFolder(uid) + u'/' + QString::fromLatin1(hash.left(16));
}

} // namespace

QString instanceFolderPathFor(const QByteArray& runtimeDir, const QString& sessionRunFolder, const QString& cacheFolder,
                              uid_t uid)
{
  if (runtimeDir.startsWith('/'))
    return fitting(QFile::decodeName(runtimeDir) + QStringLiteral("/velmora-lite"), uid);
  // The session's own runtime folder: made by the login for this user alone, nobody can plant it.
  if (!sessionRunFolder.isEmpty() && isPrivateFolderOf(sessionRunFolder, uid))
    return fitting(sessionRunFolder + QStringLiteral("/velmora-lite"), uid);
  // The user's cache folder: inside the home, where no other user can take the name first.
  if (cacheFolder.startsWith(u'/'))
    return fitting(cacheFolder + QStringLiteral("/velmora-lite/run"), uid);
  // A shared folder: another user may have taken the name first; ensureInstanceFolder refuses it then.
  return sharedInstanceFolder(uid);
}

QString userCacheFolder()
{
  const QByteArray cache = qgetenv("XDG_CACHE_HOME");
  if (cache.startsWith('/'))
    return QFile::decodeName(cache);
  const QByteArray home = qgetenv("HOME");
  return home.startsWith('/') ? QFile::decodeName(home) + QStringLiteral("/.cache") : QString();
}

QString instanceFolderPath()
{
  const uid_t uid = ::getuid();
  return instanceFolderPathFor(qgetenv("XDG_RUNTIME_DIR"), QStringLiteral("/run/user/%1").arg(static_cast<qulonglong>(uid)),
                               userCacheFolder(), uid);
}

bool isPrivateFolderOf(const QString& path, uid_t uid)
{
  struct stat st {};
  return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == uid &&
         (st.st_mode & 0777) == 0700;
}

namespace {

// Makes folder (mode 0700) when missing and checks that it is a real folder of this user that
// nobody else may enter; the reason when it is not.
QString makePrivateFolder(const QString& folder)
{
  const QByteArray native = QFile::encodeName(folder);
  if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    return QString::fromLocal8Bit(std::strerror(errno));
  struct stat st {};
  // lstat: a link planted in a shared folder such as /tmp must not redirect us elsewhere.
  if (::lstat(native.constData(), &st) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  if (!S_ISDIR(st.st_mode))
    return QStringLiteral("it is not a folder");
  if (st.st_uid != ::getuid())
    return QStringLiteral("it belongs to another user");
  if ((st.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0)
    return QString::fromLocal8Bit(std::strerror(errno));
  return {};
}

} // namespace

QString makeUserFolder(const QString& folder)
{
  makeParents(folder);
  return makePrivateFolder(folder);
}

QString ensureInstanceFolder(QString* error)
{
  const QString path = instanceFolderPath();
  const QString shared = sharedInstanceFolder(::getuid());
  auto fail = [&](const QString& folder, const QString& why) {
    if (!error)
      return QString();
    // What the user can do about it: a folder in the way goes, or the hand-over is pointed elsewhere.
    struct stat st {};
    const bool there = ::lstat(QFile::encodeName(folder).constData(), &st) == 0;
    const QString remedy = there ? QStringLiteral("Remove it (its owner or an administrator can), or set")
                                 : QStringLiteral("Set");
    *error = QStringLiteral("The folder \"%1\" cannot be used for finding other instances: %2. %3 XDG_RUNTIME_DIR to "
                            "a folder of yours alone, then start Velmora Lite again.")
                 .arg(folder, why, remedy);
    return QString();
  };
  // The cache folder and ours inside it may be missing yet (a fresh home).
  if (path.endsWith(QStringLiteral("/velmora-lite/run")))
    makeParents(path);
  // A short folder inside the shared one: the shared one must be ours alone first.
  if (path.startsWith(shared + u'/'))
    if (const QString why = makePrivateFolder(shared); !why.isEmpty())
      return fail(shared, why);
  if (const QString why = makePrivateFolder(path); !why.isEmpty())
    return fail(path, why);
  return path;
}

long peerUidOf(int socketFd)
{
  struct ucred cred {};
  socklen_t len = sizeof cred;
  if (socketFd < 0 || ::getsockopt(socketFd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return -1;
  return static_cast<long>(cred.uid);
}

} // namespace vlm
