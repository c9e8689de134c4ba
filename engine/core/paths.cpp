// Where the engine finds its shipped data and keeps its own files.
#include "engine/core/paths.h"

#include "engine/vlmengineapi.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace vlmengine {

namespace {

QString xdgFolder(const char* variable, const char* fallbackBelowHome) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return value;
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

// The folder the editor named for the engine's own files (portable mode), else empty.
QString userFolderOverride() {
  const QString value = qEnvironmentVariable(vlm::engineapi::kUserFolderVariable);
  return QDir::isAbsolutePath(value) ? value : QString();
}

}  // namespace

QString libraryFolder() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) == 0 || !info.dli_fname) return {};
  return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
}

QString dataFolder() {
  const QString lib = libraryFolder();
  const QStringList candidates = {lib, lib + QStringLiteral("/../../share/velmora-lite"),
                                  QStringLiteral(VLM_ENGINE_INSTALL_DATADIR)};
  for (const QString& folder : candidates) {
    if (QFileInfo::exists(folder + QStringLiteral("/validator/default.vlmcfg"))) return QDir::cleanPath(folder);
  }
  return lib;
}

QString helpFolder() { return dataFolder() + QStringLiteral("/help"); }

QString defaultConfigurationPath() { return dataFolder() + QStringLiteral("/validator/default.vlmcfg"); }

QString settingsPath() {
  const QString own = userFolderOverride();
  if (!own.isEmpty()) return own + QStringLiteral("/vlmvalidatorlite.conf");
  return xdgFolder("XDG_CONFIG_HOME", ".config") + QStringLiteral("/velmora-lite/vlmvalidatorlite.conf");
}

QString defaultLogPath() {
  const QString own = userFolderOverride();
  if (!own.isEmpty()) return own + QStringLiteral("/validation.log");
  return xdgFolder("XDG_DATA_HOME", ".local/share") + QStringLiteral("/velmora-lite/validation.log");
}

QString runtimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) return runtime + QStringLiteral("/velmora-lite");
  // The same choice as the editor's instance finder, so each finds the other's windows.
  const QString session = QStringLiteral("/run/user/") + QString::number(getuid());
  struct stat st{};
  if (lstat(QFile::encodeName(session).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
      (st.st_mode & 0777) == 0700)
    return session + QStringLiteral("/velmora-lite");
  const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
  const QString home = qEnvironmentVariable("HOME");
  const QString cacheFolder = cacheHome.startsWith(u'/') ? cacheHome
                              : home.startsWith(u'/')     ? home + QStringLiteral("/.cache")
                                                          : QString();
  const QString cache = cacheFolder + QStringLiteral("/velmora-lite/run");
  if (!cacheFolder.isEmpty() && QFile::encodeName(cache).size() <= 64) return cache;
  return QStringLiteral("/tmp/velmora-lite-") + QString::number(getuid());
}

bool makePrivateFolder(const QString& folder) {
  if (!QDir().mkpath(folder)) return false;
  const QByteArray path = QFile::encodeName(folder);
  struct stat st{};
  if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  if ((st.st_mode & 0777) != 0700 && chmod(path.constData(), 0700) != 0) return false;
  return true;
}

}  // namespace vlmengine
