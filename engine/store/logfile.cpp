// The validation log: one line per job while logging is on.
#include "engine/store/logfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vlmengine {

bool appendLogLine(const QString& path, const QString& line) {
  if (path.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QFile file(path);
  const bool existed = file.exists();
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  if (!existed) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  return file.write(bytes) == bytes.size() && file.flush();
}

}  // namespace vlmengine
