// The configuration file VLMHTMLConfiguration loads: name, version and checker options.
#include "engine/store/configfile.h"

#include <QFile>
#include <QFileInfo>

#include "engine/checks/html/htmlcheck.h"
#include "engine/vlmengineapi.h"

namespace vlmengine {

namespace api = vlm::engineapi;

bool loadConfigurationFile(const QString& path, Configuration& config) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) return false;
  // Only the first 1 MiB (1 << 20 bytes) is read; lines beyond it are never parsed.
  const QByteArray bytes = file.read(1 << 20);
  QString name, version;
  std::vector<std::pair<std::string, std::string>> options;
  for (const QByteArray& raw : bytes.split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    const qsizetype eq = line.indexOf(u'=');
    // Blank lines, '#' comments, '[' section lines and lines with no key before '=' are skipped.
    if (line.isEmpty() || line.startsWith(u'#') || line.startsWith(u'[') || eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    const QString value = line.mid(eq + 1).trimmed();
    if (key == u"name") {
      name = value;
    } else if (key == u"version") {
      version = value;
    } else if (key.startsWith(u"checker.")) {
      // mid(8) drops the "checker." prefix, so "checker.indent = auto" gives option "indent" with
      // value "auto"; repeated allowed options are all kept in order, while a repeated name or
      // version keeps the last.
      const std::string option = key.mid(8).toStdString();
      if (isAllowedCheckerOption(option)) options.emplace_back(option, value.toStdString());
    }
  }
  // Nothing has been written to config yet, so a file without a version leaves it untouched.
  if (version.isEmpty()) return false;
  config.texts[api::kTextConfigPath] = QFileInfo(path).absoluteFilePath().toStdU16String();
  config.texts[api::kTextConfigVersion] = version.toStdU16String();
  config.texts[api::kTextConfigName] = name.toStdU16String();
  config.checkerOptions = std::move(options);
  return true;
}

}  // namespace vlmengine
