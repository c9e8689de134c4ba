// Private download files.
#include "validation/web/downloadfile.h"

#include "platform/qt/instance/instancefolder.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

QString CreateDownloadFile(const QString &baseName, QString *error)
{
  QString why;
  const QString folder = vlm::ensureInstanceFolder(&why);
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
