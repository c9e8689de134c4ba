// The engine's own settings file: the persisted part of a configuration, written atomically.
#include "engine/store/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "engine/vlmengineapi.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

// Only the text codes listed here are read or written; other text entries in config are never
// saved, and keys for them in the file are skipped.
constexpr int32_t kStoredTexts[] = {api::kTextConfigPath,     api::kTextProxyHost,    api::kTextProxyPort,
                                    api::kTextDefaultCharset, api::kTextProxyUser,    api::kTextLogPath,
                                    api::kTextTemplatePath,   api::kTextLineBreakStyle, api::kTextTimePicture,
                                    api::kTextDatePicture};
// The integer options kept on disk; flag groups are instead accepted by range,
// kFirstConfigFlagGroup to kLastConfigFlagGroup.
constexpr int32_t kStoredIntegers[] = {api::kIntMaxErrors, api::kIntMaxWarnings, api::kIntNetworkFlags};

bool isStoredText(int32_t code) {
  for (int32_t c : kStoredTexts)
    if (c == code) return true;
  return false;
}
bool isStoredInteger(int32_t code) {
  for (int32_t c : kStoredIntegers)
    if (c == code) return true;
  return false;
}

// Backslash, CR and LF are escaped so every value stays on its line.
QString escape(const QString& value) {
  QString out;
  for (QChar c : value) {
    if (c == u'\\') out += QStringLiteral("\\\\");
    else if (c == u'\n') out += QStringLiteral("\\n");
    else if (c == u'\r') out += QStringLiteral("\\r");
    else out += c;
  }
  return out;
}

QString unescape(QStringView value) {
  QString out;
  for (qsizetype i = 0; i < value.size(); ++i) {
    if (value[i] == u'\\' && i + 1 < value.size()) {
      const QChar next = value[++i];
      out += next == u'n' ? QChar(u'\n') : next == u'r' ? QChar(u'\r') : next;
    } else {
      out += value[i];
    }
  }
  return out;
}

}  // namespace

bool readEngineSettings(const QString& path, Configuration& config) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QString content = QString::fromUtf8(file.readAll());
  // Each line is kind.code=value, such as "int.5=20"; the key ends at the first '=', so a text
  // value may hold '='. Lines starting with '#', lines without '=' or '.', unknown codes and
  // unparsable numbers are skipped, and config keeps its value for them.
  for (QStringView line : QStringView(content).split(u'\n')) {
    const qsizetype eq = line.indexOf(u'=');
    if (line.startsWith(u'#') || eq < 0) continue;
    const QStringView key = line.left(eq);
    const QStringView value = line.mid(eq + 1);
    const qsizetype dot = key.indexOf(u'.');
    if (dot < 0) continue;
    bool ok = false;
    const int32_t code = key.mid(dot + 1).toInt(&ok);
    if (!ok) continue;
    const QStringView kind = key.left(dot);
    if (kind == u"flag" && code >= api::kFirstConfigFlagGroup && code <= api::kLastConfigFlagGroup) {
      const uint32_t word = value.toUInt(&ok);
      if (ok) config.flags[code] = word;
    } else if (kind == u"int" && isStoredInteger(code)) {
      const int32_t number = value.toInt(&ok);
      if (ok) config.integers[code] = number;
    } else if (kind == u"text" && isStoredText(code)) {
      config.texts[code] = unescape(value).toStdU16String();
    }
  }
  return true;
}

bool writeEngineSettings(const QString& path, const Configuration& config) {
  if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
  QString content = QStringLiteral("# Velmora Lite validator engine settings\n");
  // Each entry becomes one line in the form readEngineSettings parses; escape keeps a line break
  // inside a text from starting a new key.
  for (const auto& [group, word] : config.flags) {
    if (group >= api::kFirstConfigFlagGroup && group <= api::kLastConfigFlagGroup)
      content += QStringLiteral("flag.%1=%2\n").arg(group).arg(word);
  }
  for (const auto& [code, value] : config.integers) {
    if (isStoredInteger(code)) content += QStringLiteral("int.%1=%2\n").arg(code).arg(value);
  }
  for (const auto& [code, value] : config.texts) {
    if (isStoredText(code))
      content += QStringLiteral("text.%1=%2\n").arg(code).arg(escape(QString::fromStdU16String(value)));
  }
  return writeFileReplacing(QFile::encodeName(path).toStdString(), content.toUtf8().toStdString());
}

bool writeFileReplacing(const std::string& name, const std::string& bytes) {
  // A symbolic link keeps pointing at the file it names; that file is replaced.
  std::string path = name;
  if (char* real = realpath(name.c_str(), nullptr)) {
    path = real;
    std::free(real);
  }
  const size_t slash = path.rfind('/');
  // folder keeps its trailing '/', so the template sits beside the target, e.g.
  // "/a/.vlmsettings.XXXXXX" for "/a/b"; with no slash the template is relative and "." is used
  // only for the folder sync.
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  std::string temp = (slash == std::string::npos ? std::string() : folder) + ".vlmsettings.XXXXXX";
  // mkostemp fills in the X's in place and creates the file exclusively; O_CLOEXEC keeps the
  // descriptor out of child processes.
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // Every step is checked; the old file is replaced only when the new one is complete on disk.
  bool ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  // write may take fewer bytes than asked, so the loop goes on from done; EINTR retries, and a
  // zero or negative count fails.
  for (size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<size_t>(n);
  }
  ok = ok && fsync(fd) == 0;
  // close runs even after a failed step, so the descriptor is always released; the fsync before it
  // puts the data on disk before the rename makes it visible.
  ok = ::close(fd) == 0 && ok;
  ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A folder that cannot be opened or synced does not fail the call; the new file is already in
  // place.
  if (dir >= 0) {
    fsync(dir);
    ::close(dir);
  }
  return true;
}

}  // namespace vlmengine
