// The public suffix list: rules, wildcards and exceptions read from the system's file.
#include "engine/store/publicsuffix.h"

#include <QFile>
#include <QUrl>

namespace vlmengine {

PublicSuffixList::PublicSuffixList(const std::string& path) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) return;
  while (!file.atEnd()) {
    const QString line = QString::fromUtf8(file.readLine()).trimmed();
    if (line.isEmpty() || line.startsWith(u"//")) continue;
    // A rule ends at the first blank.
    qsizetype end = 0;
    while (end < line.size() && !line[end].isSpace()) ++end;
    addRule(line.left(end).toLower());
  }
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

bool PublicSuffixList::isPublicSuffix(const QString& domain) const {
  if (domain.isEmpty() || exceptions_.contains(domain)) return false;
  if (rules_.contains(domain)) return true;
  const qsizetype dot = domain.indexOf(u'.');
  if (dot < 0) return true;  // a top-level name on its own
  return wildcards_.contains(domain.mid(dot + 1));
}

}  // namespace vlmengine
