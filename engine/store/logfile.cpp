// The validation log: one line per job while logging is on.
#include "engine/store/logfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vlmengine {

bool appendLogLine(const QString& path, const QString& line, QString* error) {
  auto fail = [error](const QString& why) {
    if (error) *error = why;
    return false;
  };
  if (path.isEmpty()) return fail(QStringLiteral("no log file is set"));
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return fail(QStringLiteral("its folder cannot be made"));
  QFile file(path);
  const bool existed = file.exists();
  // Unbuffered: a write that the disk cuts short says so at once, and the rest written again
  // fails with the system's reason.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return fail(file.errorString());
  if (!existed) file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = (line + QLatin1Char('\n')).toUtf8();
  for (qint64 done = 0; done < bytes.size();) {
    const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
    if (written <= 0) return fail(file.errorString());
    done += written;
  }
  file.close();
  if (file.error() != QFileDevice::NoError) return fail(file.errorString());
  return true;
}

}  // namespace vlmengine
