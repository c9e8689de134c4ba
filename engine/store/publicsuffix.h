// The public suffix list (the system's copy, read at run time): which domains are shared by
// unrelated sites ("co.uk", "github.io"), so that no cookie may be set for all of them.
#pragma once

#include <QSet>
#include <QString>
#include <string>

namespace vlmengine {

class PublicSuffixList {
 public:
  // Debian's "publicsuffix" package.
  static constexpr const char* kSystemPath = "/usr/share/publicsuffix/public_suffix_list.dat";

  // Reads the list at path (UTF-8, one rule per line, "//" comments). A missing, unreadable or
  // empty file gives a list that is not loaded(), as does one that is not the list: bytes that
  // are not UTF-8, a line that is no rule, or no "===BEGIN/END ICANN DOMAINS===" section marks.
  explicit PublicSuffixList(const std::string& path);
  // The system's list, read on first use and kept for the rest of the run.
  static const PublicSuffixList& system();

  bool loaded() const { return !rules_.isEmpty() || !wildcards_.isEmpty(); }
  // domain (lower case, no leading dot, a trailing dot ignored; Unicode or ACE labels) is a public
  // suffix: a rule or wildcard names it, or it is one label. Only meaningful when loaded().
  bool isPublicSuffix(const QString& domain) const;

 private:
  void addRule(const QString& rule);
  void clear();

  QSet<QString> rules_;       // "co.uk"
  QSet<QString> wildcards_;   // "ck" for "*.ck"
  QSet<QString> exceptions_;  // "www.ck" for "!www.ck"
};

}  // namespace vlmengine
