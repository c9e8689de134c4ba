// Reading a printed PDF back: its end and its cross-reference table.
#include "app/print/pdfoutputcheck.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>
#include <sys/statvfs.h>

namespace vlm {

namespace {

// A whole PDF ends in "startxref", the offset of its cross-reference table and "%%EOF"; the table
// ("xref") is found at that offset only when no byte before it was lost.
bool isWhole(QFile& file)
{
  const qint64 size = file.size();
  const qint64 tailSize = std::min<qint64>(size, 128);
  if (!file.seek(size - tailSize))
    return false;
  const QByteArray tail = file.read(tailSize);
  const qsizetype at = tail.lastIndexOf("startxref");
  if (at < 0 || !tail.trimmed().endsWith("%%EOF"))
    return false;
  bool number = false;
  const qint64 offset = tail.mid(at + 9).trimmed().split('\n').value(0).trimmed().toLongLong(&number);
  return number && offset >= 0 && offset < size && file.seek(offset) && file.read(4) == "xref";
}

// Why writes to the file stopped: the limit on a file's size, or a file system without room.
QString whyCut(const QString& path, qint64 size)
{
  rlimit limit{};
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
      static_cast<rlim_t>(size) >= limit.rlim_cur)
    return QString::fromLocal8Bit(std::strerror(EFBIG));
  struct statvfs room {};
  if (::statvfs(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &room) == 0 && room.f_bavail == 0)
    return QString::fromLocal8Bit(std::strerror(ENOSPC));
  return QStringLiteral("the file ends after %1 bytes, short of its end").arg(size);
}

} // namespace

QString pdfFileFault(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return file.errorString();
  if (isWhole(file))
    return {};
  return whyCut(path, file.size());
}

} // namespace vlm
