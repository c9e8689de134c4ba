// The public suffix list: rules, wildcards and exceptions read from the system's file.
#include "engine/store/publicsuffix.h"

#include <QFile>
#include <QStringDecoder>
#include <QUrl>

namespace vlmengine {

namespace {

// The real list is well under a megabyte; anything far larger is not it.
constexpr qint64 kMostBytes = 16 * 1024 * 1024;

// A rule: labels of letters, marks, digits and hyphens joined by dots, with an optional "*." or
// "!" in front.
bool validRule(const QString& rule) {
  QStringView name(rule);
  if (name.startsWith(u'!')) name = name.mid(1);
  else if (name.startsWith(u"*.")) name = name.mid(2);
  if (name.isEmpty() || name.startsWith(u'.') || name.endsWith(u'.') || name.contains(u"..")) return false;
  for (const QChar c : name)
    if (!(c.isLetterOrNumber() || c.isMark() || c == u'-' || c == u'.')) return false;
  return true;
}

}  // namespace

PublicSuffixList::PublicSuffixList(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly) || file.size() > kMostBytes) return;
  const QByteArray bytes = file.read(kMostBytes);
  // Strict: a file that is not the list (another encoding, random bytes, a stray rule or two)
  // counts as missing, so every domain cookie is refused rather than checked against it.
  if (bytes.contains('\0')) return;
  QStringDecoder utf8(QStringDecoder::Utf8);
  const QString text = utf8(bytes);
  if (utf8.hasError()) return;
  bool begun = false, ended = false;
  for (const QStringView raw : QStringView(text).split(u'\n')) {
    const QString line = raw.trimmed().toString();
    if (line.startsWith(u"//")) {
      begun = begun || line.contains(u"===BEGIN ICANN DOMAINS===");
      ended = ended || line.contains(u"===END ICANN DOMAINS===");
      continue;
    }
    if (line.isEmpty()) continue;
    // A rule ends at the first blank.
    qsizetype end = 0;
    while (end < line.size() && !line[end].isSpace()) ++end;
    const QString rule = line.left(end).toLower();
    if (!validRule(rule)) {
      clear();
      return;
    }
    addRule(rule);
  }
  if (!begun || !ended) clear();
}

void PublicSuffixList::clear() {
  rules_.clear();
  wildcards_.clear();
  exceptions_.clear();
}

void PublicSuffixList::addRule(const QString& rule) {
  QSet<QString>* set = &rules_;
  QString name = rule;
  if (name.startsWith(u"!")) {
    set = &exceptions_;
    name.remove(0, 1);
  } else if (name.startsWith(u"*.")) {
    set = &wildcards_;
    name.remove(0, 2);
  }
  if (name.isEmpty()) return;
  set->insert(name);
  // Hosts may come in either form of an international name.
  const QString ace = QString::fromLatin1(QUrl::toAce(name));
  if (!ace.isEmpty() && ace != name) set->insert(ace);
}

const PublicSuffixList& PublicSuffixList::system() {
  static const PublicSuffixList list(kSystemPath);
  return list;
}

bool PublicSuffixList::isPublicSuffix(const QString& written) const {
  // "com." is the same name as "com".
  const QString domain = written.endsWith(u'.') ? written.chopped(1) : written;
  if (domain.isEmpty() || exceptions_.contains(domain)) return false;
  if (rules_.contains(domain)) return true;
  const qsizetype dot = domain.indexOf(u'.');
  if (dot < 0) return true;  // a top-level name on its own
  return wildcards_.contains(domain.mid(dot + 1));
}

}  // namespace vlmengine
