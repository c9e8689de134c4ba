// Private download files.
#include "validation/web/downloadfile.h"

#include "engine/vlmengineapi.h"
#include "platform/qt/instance/instancefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A folder of this run made where no name can be planted first (mkdtemp picks a fresh one), and
// removed at the end of the run once its downloads are gone.
struct RunFolder {
  QByteArray path;
  ~RunFolder()
  {
    if (!path.isEmpty())
      ::rmdir(path.constData());
  }
};

QString runFolder(QString *why)
{
  static RunFolder made;
  if (made.path.isEmpty()) {
    QByteArray pattern = QFile::encodeName(QDir::tempPath() + QStringLiteral("/velmora-lite-downloads-XXXXXX"));
    if (!::mkdtemp(pattern.data())) {
      *why = QString::fromLocal8Bit(std::strerror(errno));
      return {};
    }
    made.path = pattern;
  }
  return QFile::decodeName(made.path);
}

} // namespace

QString DownloadFolder(QString *error)
{
  // A portable copy writes nothing into the home: its user-data folder, which the engine is told of.
  const QByteArray portable = qgetenv(vlm::engineapi::kUserFolderVariable);
  const QString cache = vlm::userCacheFolder();
  const QString folder = portable.startsWith('/') ? QFile::decodeName(portable) + QStringLiteral("/downloads")
                         : cache.isEmpty()        ? QString()
                                                  : cache + QStringLiteral("/velmora-lite/downloads");
  const QString why = folder.isEmpty() ? QString() : vlm::makeUserFolder(folder);
  if (!folder.isEmpty() && why.isEmpty())
    return folder;
  QString alsoWhy;
  const QString fallback = runFolder(&alsoWhy);
  if (fallback.isEmpty() && error)
    *error = QStringLiteral("No private folder for downloads could be made (%1; in \"%2\": %3).")
                 .arg(folder.isEmpty() ? QStringLiteral("no home folder") : u'"' + folder + QStringLiteral("\": ") + why,
                      QDir::tempPath(), alsoWhy);
  return fallback;
}

QString CreateDownloadFile(const QString &baseName, QString *error)
{
  QString why;
  const QString folder = DownloadFolder(&why);
  if (folder.isEmpty()) {
    if (error)
      *error = why;
    return {};
  }
  const QFileInfo name(baseName);
  const QString suffix = name.suffix().isEmpty() ? QString() : u'.' + name.suffix();
  QByteArray pattern = QFile::encodeName(folder + u'/' + name.completeBaseName() + QStringLiteral("-XXXXXX") + suffix);
  // mkstemps: O_CREAT | O_EXCL with mode 0600, so neither a planted file nor a link is followed.
  const int fd = ::mkstemps(pattern.data(), static_cast<int>(QFile::encodeName(suffix).size()));
  if (fd < 0) {
    if (error)
      *error = QString::fromLocal8Bit(std::strerror(errno));
    return {};
  }
  ::close(fd);
  return QFile::decodeName(pattern);
}

bool OpenDownloadFileForWriting(QFile &file, const QString &path, QString *error)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (error)
      *error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    if (error)
      *error = file.errorString();
    return false;
  }
  return true;
}
