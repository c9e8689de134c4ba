// The engine's cookie store: cookies the editor's HTTP client received, sent back to the same
// domain and path for the rest of the run.
#pragma once

#include <string>
#include <vector>

namespace vlmengine {

class CookieStore {
 public:
  // Stores one Set-Cookie text received from `url`. Domain defaults to the URL's host (that
  // host only); Path to the URL's folder. A Domain that does not cover the host is refused, an
  // expiry in the past (Max-Age <= 0) deletes. False when refused or unparsable.
  bool set(const std::u16string& setCookie, const std::u16string& url);
  // The Cookie header text for a request to `url` ("a=1; b=2"), empty when none match.
  std::u16string headerFor(const std::u16string& url) const;

 private:
  struct Cookie {
    std::u16string name, value, domain, path;
    bool hostOnly = true;
    bool secure = false;
  };
  std::vector<Cookie> cookies_;
};

}  // namespace vlmengine
