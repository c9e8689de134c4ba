// The engine's cookie store: cookies the editor's HTTP client received, sent back to the same
// domain and path for the rest of the run.
#include "engine/store/cookies.h"

#include "engine/store/publicsuffix.h"

#include <QHostAddress>
#include <QString>
#include <QUrl>

namespace vlmengine {

namespace {

bool isIpAddress(const QString& host) { return !QHostAddress(host).isNull(); }

// A host or domain without the root's trailing dot: "example.com." names "example.com", and must
// meet the same public-suffix test and the same matches.
QString withoutRootDot(QString name) {
  if (name.endsWith(u'.')) name.chop(1);
  return name;
}

// An address matches only itself: its trailing numbers are no parent domain.
bool domainMatches(const QString& host, const QString& domain) {
  if (host == domain) return true;
  return !isIpAddress(host) && host.endsWith(domain) && host[host.size() - domain.size() - 1] == u'.';
}

bool pathMatches(const QString& requestPath, const QString& cookiePath) {
  if (requestPath == cookiePath) return true;
  if (!requestPath.startsWith(cookiePath)) return false;
  return cookiePath.endsWith(u'/') || requestPath[cookiePath.size()] == u'/';
}

QString defaultPath(const QUrl& url) {
  const QString path = url.path();
  const qsizetype slash = path.lastIndexOf(u'/');
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

bool CookieStore::set(const std::u16string& setCookie, const std::u16string& urlText) {
  const QUrl url(QString::fromStdU16String(urlText));
  const QString host = withoutRootDot(url.host().toLower());
  if (!url.isValid() || host.isEmpty()) return false;
  const QStringList parts = QString::fromStdU16String(setCookie).split(u';');
  const QString pair = parts.value(0);
  const qsizetype eq = pair.indexOf(u'=');
  if (eq <= 0) return false;
  Cookie cookie;
  cookie.name = pair.left(eq).trimmed().toStdU16String();
  cookie.value = pair.mid(eq + 1).trimmed().toStdU16String();
  if (cookie.name.empty()) return false;
  cookie.domain = host.toStdU16String();
  cookie.path = defaultPath(url).toStdU16String();
  bool remove = false;
  for (qsizetype i = 1; i < parts.size(); ++i) {
    const QString attr = parts[i].trimmed();
    const qsizetype aeq = attr.indexOf(u'=');
    const QString key = (aeq < 0 ? attr : attr.left(aeq)).trimmed().toLower();
    const QString value = aeq < 0 ? QString() : attr.mid(aeq + 1).trimmed();
    if (key == u"domain" && !value.isEmpty()) {
      QString domain = withoutRootDot(value.toLower());
      if (domain.startsWith(u'.')) domain.remove(0, 1);
      if (domain.isEmpty() || domain.startsWith(u'.') || domain.endsWith(u'.')) return false;
      if (!domainMatches(host, domain)) return false;  // another site's cookie
      // A domain shared by unrelated sites (or one that cannot be checked without the list)
      // is refused, unless it is the host itself: then the cookie stays with that host.
      const PublicSuffixList& list = suffixes_ ? *suffixes_ : PublicSuffixList::system();
      const bool shared = isIpAddress(host) || !list.loaded() || list.isPublicSuffix(domain);
      if (shared && domain != host) return false;
      cookie.domain = domain.toStdU16String();
      cookie.hostOnly = shared;
    } else if (key == u"path" && value.startsWith(u'/')) {
      cookie.path = value.toStdU16String();
    } else if (key == u"secure") {
      cookie.secure = true;
    } else if (key == u"max-age") {
      bool ok = false;
      const long long age = value.toLongLong(&ok);
      if (ok && age <= 0) remove = true;
    }
  }
  std::erase_if(cookies_, [&](const Cookie& c) {
    return c.name == cookie.name && c.domain == cookie.domain && c.path == cookie.path;
  });
  if (!remove) cookies_.push_back(std::move(cookie));
  return true;
}

std::u16string CookieStore::headerFor(const std::u16string& urlText) const {
  const QUrl url(QString::fromStdU16String(urlText));
  const QString host = withoutRootDot(url.host().toLower());
  const QString path = url.path().isEmpty() ? QStringLiteral("/") : url.path();
  const bool secure = url.scheme().compare(u"https", Qt::CaseInsensitive) == 0;
  std::u16string header;
  for (const Cookie& c : cookies_) {
    const QString domain = QString::fromStdU16String(c.domain);
    const bool hostOk = c.hostOnly ? host == domain : domainMatches(host, domain);
    if (!hostOk || !pathMatches(path, QString::fromStdU16String(c.path)) || (c.secure && !secure)) continue;
    if (!header.empty()) header += u"; ";
    header += c.name + u"=" + c.value;
  }
  return header;
}

}  // namespace vlmengine
