// The engine's own settings file: the persisted part of a configuration, written atomically.
#include "engine/store/settingsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "engine/vlmengineapi.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

constexpr int32_t kStoredTexts[] = {api::kTextConfigPath,     api::kTextProxyHost,    api::kTextProxyPort,
                                    api::kTextDefaultCharset, api::kTextProxyUser,    api::kTextLogPath,
                                    api::kTextTemplatePath,   api::kTextLineBreakStyle, api::kTextTimePicture,
                                    api::kTextDatePicture};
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
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  const QByteArray bytes = content.toUtf8();
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

}  // namespace vlmengine
