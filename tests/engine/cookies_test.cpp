// The engine's cookie store on its own: which Domain attributes it takes, against the system's
// public suffix list, a small list of our own, and no list at all.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/store/cookies.h"
#include "engine/store/publicsuffix.h"

namespace {

using vlmengine::CookieStore;
using vlmengine::PublicSuffixList;

std::string narrow(const std::u16string& s) { return QString::fromStdU16String(s).toStdString(); }

enum class List { System, Small, Missing };

const QByteArray kSmallList =
    "// a comment\n// ===BEGIN ICANN DOMAINS===\n\ncom\nco.uk  and a remark\n*.ck\n!www.ck\n"
    "\xe5\x85\xac\xe5\x8f\xb8.cn\n// ===END ICANN DOMAINS===\n";

// One cookie set from one address, then the header sent to another.
struct Case {
  const char* name;
  List list;
  const char16_t* setCookie;
  const char16_t* from;
  bool accepted;
  const char16_t* to;
  const char* header;
};

class Cookies : public testing::Test {
 protected:
  void SetUp() override {
    QFile file(dir.path() + "/list.dat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kSmallList);
    file.close();
    small = std::make_unique<PublicSuffixList>(QFile::encodeName(file.fileName()).toStdString());
    missing = std::make_unique<PublicSuffixList>((dir.path() + "/none.dat").toStdString());
  }
  const PublicSuffixList* list(List which) const {
    return which == List::System ? &PublicSuffixList::system() : which == List::Small ? small.get() : missing.get();
  }

  QTemporaryDir dir;
  std::unique_ptr<PublicSuffixList> small, missing;
};

TEST_F(Cookies, DomainAttributesAreTakenOnlyForARegistrableDomainOfTheHost) {
  ASSERT_TRUE(PublicSuffixList::system().loaded()) << "the publicsuffix package is a dependency";
  const Case cases[] = {
    {"a site's own domain reaches its other hosts", List::System, u"a=1; Domain=example.co.uk",
     u"http://www.example.co.uk/", true, u"http://shop.example.co.uk/", "a=1"},
    {"a public suffix is refused", List::System, u"a=1; Domain=co.uk", u"http://evil.co.uk/", false,
     u"http://bank.co.uk/", ""},
    {"with a leading dot too", List::System, u"a=1; Domain=.CO.UK", u"http://evil.co.uk/", false,
     u"http://bank.co.uk/", ""},
    {"a top-level name is refused", List::System, u"a=1; Domain=com", u"http://evil.com/", false,
     u"http://bank.com/", ""},
    {"a shared hosting suffix is refused", List::System, u"a=1; Domain=github.io", u"http://evil.github.io/",
     false, u"http://bank.github.io/", ""},
    {"a suffix that is the host itself stays with that host", List::System, u"a=1; Domain=co.uk",
     u"http://co.uk/", true, u"http://bank.co.uk/", ""},
    {"... and is sent back to it", List::System, u"a=1; Domain=co.uk", u"http://co.uk/", true, u"http://co.uk/x",
     "a=1"},
    {"an address's trailing numbers are no domain", List::System, u"a=1; Domain=0.0.1", u"http://127.0.0.1/",
     false, u"http://10.0.0.1/", ""},
    {"an address may name itself, for itself only", List::System, u"a=1; Domain=127.0.0.1",
     u"http://127.0.0.1/", true, u"http://127.0.0.1/", "a=1"},
    {"an IPv6 address likewise", List::System, u"a=1; Domain=::1", u"http://[::1]/", true, u"http://[::1]/",
     "a=1"},
    {"a cookie without Domain stays with its host", List::System, u"a=1", u"http://www.example.com/", true,
     u"http://shop.example.com/", ""},
    {"small list: a wildcard makes every name below it a suffix", List::Small, u"a=1; Domain=evil.ck",
     u"http://www.evil.ck/", false, u"http://bank.ck/", ""},
    {"small list: an exception is registrable", List::Small, u"a=1; Domain=www.ck", u"http://a.www.ck/", true,
     u"http://b.www.ck/", "a=1"},
    {"small list: a rule ends at its first blank", List::Small, u"a=1; Domain=co.uk", u"http://x.co.uk/", false,
     u"http://y.co.uk/", ""},
    {"small list: an international rule in ACE form", List::Small, u"a=1; Domain=xn--55qx5d.cn",
     u"http://a.xn--55qx5d.cn/", false, u"http://b.xn--55qx5d.cn/", ""},
    {"small list: a name the list does not hold is registrable", List::Small, u"a=1; Domain=example.org",
     u"http://www.example.org/", true, u"http://shop.example.org/", "a=1"},
    {"the root's dot: a top-level name is refused", List::System, u"a=1; Domain=com.", u"http://example.com./",
     false, u"http://other.com./", ""},
    {"the root's dot: a public suffix is refused", List::System, u"a=1; Domain=co.uk.", u"http://evil.co.uk./",
     false, u"http://bank.co.uk./", ""},
    {"the root's dot: nor sent on to another site", List::System, u"a=1; Domain=com.", u"http://example.com./",
     false, u"http://other.com/", ""},
    {"the root's dot: a site's own domain names the same hosts", List::System, u"a=1; Domain=example.com.",
     u"http://www.example.com./", true, u"http://shop.example.com/", "a=1"},
    {"two dots at the end name nothing", List::System, u"a=1; Domain=example.com..", u"http://www.example.com/",
     false, u"http://shop.example.com/", ""},
    {"no list: every domain cookie is refused", List::Missing, u"a=1; Domain=example.com",
     u"http://www.example.com/", false, u"http://shop.example.com/", ""},
    {"no list: the host itself still gets a host-only cookie", List::Missing, u"a=1; Domain=example.com",
     u"http://example.com/", true, u"http://shop.example.com/", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CookieStore store(list(c.list));
    EXPECT_EQ(store.set(c.setCookie, c.from), c.accepted);
    EXPECT_EQ(narrow(store.headerFor(c.to)), c.header);
  }
  EXPECT_FALSE(missing->loaded());
}

// A file that is not the list counts as missing: no domain cookie is checked against it.
TEST_F(Cookies, ADamagedSuffixListCountsAsMissing) {
  std::mt19937 random(45);
  QByteArray noise(4096, '\0');
  for (char& b : noise) b = static_cast<char>(random() & 0xff);
  QByteArray utf16;
  for (const char16_t unit : QString::fromUtf8(kSmallList).toStdU16String()) {
    utf16.append(static_cast<char>(unit & 0xff));
    utf16.append(static_cast<char>(unit >> 8));
  }
  const struct {
    const char* name;
    QByteArray bytes;
    bool loaded;
  } rows[] = {
      {"the small list itself", kSmallList, true},
      {"random bytes", noise, false},
      {"one rule", "com\n", false},
      {"UTF-16", utf16, false},
      {"UTF-16 with its byte-order mark", "\xff\xfe" + utf16, false},
      {"a line that is no rule", QByteArray(kSmallList).replace("co.uk", "co.uk/index.html"), false},
      {"bytes that are not UTF-8", QByteArray(kSmallList).replace("com\n", "c\xf6m\n"), false},
      {"the start mark only", QByteArray(kSmallList).replace("===END ICANN DOMAINS===", ""), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    QFile file(dir.path() + "/damaged.dat");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(row.bytes);
    file.close();
    const PublicSuffixList damaged(QFile::encodeName(file.fileName()).toStdString());
    EXPECT_EQ(damaged.loaded(), row.loaded);
    CookieStore store(&damaged);
    EXPECT_EQ(store.set(u"a=1; Domain=example.org", u"http://www.example.org/"), row.loaded);
  }
}

}  // namespace
