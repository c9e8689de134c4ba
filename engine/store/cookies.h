// The engine's cookie store: cookies the editor's HTTP client received, sent back to the same
// domain and path for the rest of the run.
#pragma once

#include <string>
#include <vector>

namespace vlmengine {

class PublicSuffixList;

class CookieStore {
 public:
  // suffixes: the public suffix list to check Domain attributes against; null: the system's.
  explicit CookieStore(const PublicSuffixList* suffixes = nullptr) : suffixes_(suffixes) {}

  // Stores one Set-Cookie text received from `url`. Domain defaults to the URL's host (that
  // host only); Path to the URL's folder. A Domain that does not cover the host is refused, and
  // so is one that is a public suffix, when the host is an IP address, or when the public suffix
  // list is missing, unless it names the host itself (the cookie is then for that host only).
  // An expiry in the past (Max-Age <= 0) deletes. False when refused or unparsable.
  bool set(const std::u16string& setCookie, const std::u16string& url);
  // The Cookie header text for a request to `url` ("a=1; b=2"), empty when none match.
  std::u16string headerFor(const std::u16string& url) const;

 private:
  struct Cookie {
    std::u16string name, value, domain, path;
    bool hostOnly = true;
    bool secure = false;
  };
  const PublicSuffixList* suffixes_;
  std::vector<Cookie> cookies_;
};

}  // namespace vlmengine
