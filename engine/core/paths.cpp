// Where the engine finds its shipped data and keeps its own files.
#include "engine/core/paths.h"

#include "engine/vlmengineapi.h"

#include <cerrno>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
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

namespace {

QString sharedRuntimeFolder() { return QStringLiteral("/tmp/velmora-lite-") + QString::number(getuid()); }

// A folder too long for a socket address gives way to a short one inside the shared folder,
// named by a hash of the long one (the editor's instance finder uses the same rule).
QString fitting(const QString& folder) {
  if (QFile::encodeName(folder).size() <= 64) return folder;
  const QByteArray hash = QCryptographicHash::hash(QFile::encodeName(folder), QCryptographicHash::Sha256).toHex();
  return sharedRuntimeFolder() + QLatin1Char('/') + QString::fromLatin1(hash.left(16));
}

// Makes folder (mode 0700) when missing; true when it is a real folder of this user, mode 0700.
bool makeOwnFolder(const QByteArray& path) {
  if (mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st{};
  if (lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return false;
  return (st.st_mode & 0777) == 0700 || chmod(path.constData(), 0700) == 0;
}

}  // namespace

QString runtimeFolder() {
  const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime)) return fitting(runtime + QStringLiteral("/velmora-lite"));
  // The same choice as the editor's instance finder, so each finds the other's windows.
  const QString session = QStringLiteral("/run/user/") + QString::number(getuid());
  struct stat st{};
  if (lstat(QFile::encodeName(session).constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
      (st.st_mode & 0777) == 0700)
    return fitting(session + QStringLiteral("/velmora-lite"));
  const QString cacheHome = qEnvironmentVariable("XDG_CACHE_HOME");
  const QString home = qEnvironmentVariable("HOME");
  const QString cacheFolder = cacheHome.startsWith(u'/') ? cacheHome
                              : home.startsWith(u'/')     ? home + QStringLiteral("/.cache")
                                                          : QString();
  if (!cacheFolder.isEmpty()) return fitting(cacheFolder + QStringLiteral("/velmora-lite/run"));
  return sharedRuntimeFolder();
}

bool makePrivateFolder(const QString& folder) {
  // The shared folder above a short one must be ours alone first; it is not made by mkpath.
  const QString shared = sharedRuntimeFolder();
  if (folder.startsWith(shared + QLatin1Char('/'))) {
    if (!makeOwnFolder(QFile::encodeName(shared))) return false;
  } else if (!QDir().mkpath(QFileInfo(folder).path())) {
    return false;
  }
  return makeOwnFolder(QFile::encodeName(folder));
}

}  // namespace vlmengine
