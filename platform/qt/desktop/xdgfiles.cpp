// The user's XDG desktop files of the program's verbs.
#include "platform/qt/desktop/xdgfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace vlm::desktop {

namespace {

QString xdgFolder(const char *variable, const char *fallbackBelowHome)
{
  // The variable is decoded as a file name and used only when non-empty and absolute.
  // XDG_DATA_HOME="data" is ignored and gives ~/.local/share.
  const QString value = QFile::decodeName(qgetenv(variable));
  if (!value.isEmpty() && QDir::isAbsolutePath(value))
    return QDir::cleanPath(value);
  return QDir::homePath() + QLatin1Char('/') + QLatin1String(fallbackBelowHome);
}

// The escapes of a desktop file's string values.
QString escapeStringValue(const QString &text)
{
  // Each character is handled on its own, so a backslash is doubled exactly once and a newline, CR
  // or tab becomes a two-character escape; "a\b" gives "a\\b".
  QString out;
  for (QChar c : text) {
    switch (c.unicode()) {
    case u'\\': out += QLatin1String("\\\\"); break;
    case u'\n': out += QLatin1String("\\n"); break;
    case u'\r': out += QLatin1String("\\r"); break;
    case u'\t': out += QLatin1String("\\t"); break;
    default: out += c;
    }
  }
  return out;
}

bool isSectionLine(const QByteArray &trimmed) { return trimmed.startsWith('[') && trimmed.endsWith(']'); }

constexpr char kAddedSection[] = "[Added Associations]";

// The ids of a "type=id;id;" line.
QStringList lineIds(const QByteArray &value)
{
  // Parts are trimmed and empty ones dropped: "a.desktop; ;b.desktop;" gives a.desktop and
  // b.desktop.
  QStringList ids;
  for (const QByteArray &part : value.split(';'))
    if (!part.trimmed().isEmpty())
      ids << QString::fromUtf8(part.trimmed());
  return ids;
}

} // namespace

QString dataHome() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }
QString configHome() { return xdgFolder("XDG_CONFIG_HOME", ".config"); }

QString quoteExecArgument(const QString &argument)
{
  // Traced for a"b%: inside the quotes this gives a\"b%%, and the escaping at the end doubles the
  // backslash, so "a\\"b%%" is written.
  QString quoted = QStringLiteral("\"");
  for (QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += u'\\';
    if (c == u'%')
      quoted += u'%';
    quoted += c;
  }
  quoted += u'"';
  return escapeStringValue(quoted);
}

QString execProgram(const QString &program)
{
  // A '%' is written "%%" as the rules ask, but launchers look the program up before they expand
  // it (GLib refuses an entry whose program it cannot find): env is found, and runs the program
  // by its expanded path.
  const QString quoted = quoteExecArgument(program);
  // "/opt/50%/app" gives /usr/bin/env "/opt/50%%/app"; a path without '%' is the quoted path
  // alone.
  return program.contains(u'%') ? QStringLiteral("/usr/bin/env ") + quoted : quoted;
}

bool desktopCanRunProgram(const QString &program)
{
  return !(program.contains(u'%') && program.contains(u'='));
}

QByteArray desktopEntryText(const VerbEntry &entry)
{
  // An empty result tells the caller to write no file for this entry.
  if (!desktopCanRunProgram(entry.program))
    return {};
  QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
  text += QStringLiteral("Name=") + escapeStringValue(entry.name) + u'\n';
  // The option is inserted unquoted after the program, and %F passes the opened files.
  text += QStringLiteral("Exec=") + execProgram(entry.program) + u' ' + entry.option + QStringLiteral(" %F\n");
  text += QStringLiteral("Icon=velmora-lite\n");
  text += QStringLiteral("NoDisplay=true\nTerminal=false\n");
  // Each type is followed by ';', so an empty list gives "MimeType=;".
  text += QStringLiteral("MimeType=") + entry.mimeTypes.join(u';') + QStringLiteral(";\n");
  return text.toUtf8();
}

QByteArray mimePackageText(const QList<MimeTypeDeclaration> &types)
{
  QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n");
  for (const MimeTypeDeclaration &t : types) {
    // Every value is HTML-escaped so that quotes, '<' and '&' stay inside their attribute or
    // element.
    text += QStringLiteral("  <mime-type type=\"%1\">\n").arg(t.type.toHtmlEscaped());
    text += QStringLiteral("    <comment>%1</comment>\n").arg(t.comment.toHtmlEscaped());
    if (!t.subClassOf.isEmpty())
      text += QStringLiteral("    <sub-class-of type=\"%1\"/>\n").arg(t.subClassOf.toHtmlEscaped());
    for (const QString &glob : t.globs)
      text += QStringLiteral("    <glob pattern=\"%1\"/>\n").arg(glob.toHtmlEscaped());
    text += QStringLiteral("  </mime-type>\n");
  }
  text += QStringLiteral("</mime-info>\n");
  return text.toUtf8();
}

QByteArray addedAssociations(const QByteArray &mimeapps, const QStringList &types, const QStringList &ids, bool add)
{
  QList<QByteArray> lines = mimeapps.split('\n');
  // An empty input counts as ending in a newline. Splitting text that ends in '\n' leaves a
  // trailing empty element, which is dropped so that it is not written as an extra line.
  const bool endedWithNewline = mimeapps.isEmpty() || mimeapps.endsWith('\n');
  if (endedWithNewline && !lines.isEmpty())
    lines.removeLast();
  // Types that still need a new line; only adding ever appends lines.
  QStringList pending = add ? types : QStringList();
  bool inAdded = false;
  int sectionEnd = -1;  // index after the last line of the section
  QList<QByteArray> out;
  for (const QByteArray &line : lines) {
    const QByteArray trimmed = line.trimmed();
    if (isSectionLine(trimmed)) {
      if (inAdded)
        sectionEnd = out.size();
      inAdded = trimmed == kAddedSection;
      out << line;
      continue;
    }
    const int eq = line.indexOf('=');
    if (!inAdded || eq < 0) {
      out << line;
      continue;
    }
    const QString type = QString::fromUtf8(line.left(eq).trimmed());
    // Removing with no types matches the line of every type.
    const bool everyType = !add && types.isEmpty();
    if (!everyType && !types.contains(type)) {
      out << line;
      continue;
    }
    QStringList current = lineIds(line.mid(eq + 1));
    const QStringList before = current;
    for (const QString &id : ids) {
      if (add && !current.contains(id))
        current << id;
      if (!add)
        current.removeAll(id);
    }
    // The type counts as handled even when its line was not changed, so no second line is added
    // for it.
    pending.removeAll(type);
    // An unchanged line is kept byte for byte, a changed one is rewritten as type=id;id;, and a
    // line left empty is dropped because neither branch appends it.
    if (current == before)
      out << line;
    else if (!current.isEmpty())
      out << (type + u'=' + current.join(u';') + u';').toUtf8();
  }
  // The file ended inside the section, so the section ends after the last line.
  if (inAdded)
    sectionEnd = out.size();
  if (!pending.isEmpty()) {
    QList<QByteArray> added;
    for (const QString &type : pending)
      added << (type + u'=' + ids.join(u';') + u';').toUtf8();
    if (sectionEnd < 0) {
      // A new section at the end is set apart by one blank line unless the last line is already
      // blank.
      if (!out.isEmpty() && !out.last().trimmed().isEmpty())
        out << QByteArray();
      out << QByteArray(kAddedSection);
      out << added;
    } else {
      // After the section's last entry, before the blank lines that end it.
      int at = sectionEnd;
      // Steps back over trailing blank lines so that new entries follow the last entry.
      while (at > 0 && out[at - 1].trimmed().isEmpty())
        --at;
      for (int i = 0; i < added.size(); ++i)
        out.insert(at + i, added[i]);
    }
  }
  QByteArray result = out.join('\n');
  // A final newline is written when the input had one or when lines were added.
  if (!out.isEmpty() && (endedWithNewline || !pending.isEmpty()))
    result += '\n';
  return result;
}

QStringList idsInAddedAssociations(const QByteArray &mimeapps, const QStringList &ids)
{
  QStringList found;
  bool inAdded = false;
  for (const QByteArray &line : mimeapps.split('\n')) {
    const QByteArray trimmed = line.trimmed();
    if (isSectionLine(trimmed)) {
      inAdded = trimmed == kAddedSection;
      continue;
    }
    const int eq = line.indexOf('=');
    if (!inAdded || eq < 0)
      continue;
    // Each id is reported once, in the order it is first met.
    for (const QString &id : lineIds(line.mid(eq + 1)))
      if (ids.contains(id) && !found.contains(id))
        found << id;
  }
  return found;
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
  // The result of mkpath is not checked: a missing folder makes open fail and fills error.
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  // QSaveFile writes to a temporary file, and only commit renames it over path.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
    if (error)
      *error = file.errorString();
    file.cancelWriting();
    return false;
  }
  return true;
}

bool removeFileOfOurs(const QString &path)
{
  const QFileInfo info(path);
  // A dangling symlink does not exist but is a link, so the link itself is removed.
  if (!info.exists() && !info.isSymLink())
    return true;
  // A real folder is never removed and yields false.
  if (info.isDir() && !info.isSymLink())
    return false;  // not a file of ours: left alone
  return QFile::remove(path);
}

bool runDesktopTool(const QString &program, const QStringList &arguments)
{
  const QString found = QStandardPaths::findExecutable(program);
  // A tool that is not installed counts as success.
  if (found.isEmpty())
    return true;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(found, arguments);
  // It gets 5 s to start and 30 s to finish; a hung tool is killed and given 1 s to exit.
  if (!process.waitForStarted(5000))
    return false;
  if (!process.waitForFinished(30000)) {
    process.kill();
    process.waitForFinished(1000);
    return false;
  }
  return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void refreshDesktopDatabases()
{
  const QString applications = dataHome() + QStringLiteral("/applications");
  // Each tool runs only when its folder exists, and its result is ignored.
  if (QFileInfo(applications).isDir())
    runDesktopTool(QStringLiteral("update-desktop-database"), {applications});
  const QString mime = dataHome() + QStringLiteral("/mime");
  if (QFileInfo(mime + QStringLiteral("/packages")).isDir())
    runDesktopTool(QStringLiteral("update-mime-database"), {mime});
}

} // namespace vlm::desktop
