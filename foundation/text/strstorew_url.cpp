// StrStoreW and web addresses: form encoding and turning addresses in a message into links.
#include "foundation/strstorew.h"

#include "platform/base/charclass.h"
#include "platform/base/codepage.h"

#include <algorithm>
#include <string>

// Converts text to UTF-8 and form-encodes each byte. A space becomes '+', and ASCII letters,
// digits, '-', '.' and '_' stay. Every other byte becomes '%' and two uppercase hex digits, so 'é'
// (C3 A9) gives "%C3%A9". A null text leaves an empty string.
void StrStoreW::urlEncode(const char16_t *text)
{
  static constexpr char16_t kHex[] = u"0123456789ABCDEF";
  std::string utf8;
  if (text) vlm::encodeCodePage(std::u16string_view(text), vlm::kCodePageUtf8, utf8);
  std::u16string out;
  out.reserve(utf8.size() * 3);
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == ' ') {
      out += u'+';
    } else if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
               b == '-' || b == '.' || b == '_') {
      out += static_cast<char16_t>(b);
    } else {
      out += u'%';
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
  }
  setStringAndStringLength(out.data(), static_cast<int>(out.size()));
}

void StrStoreW::linkifyUrls(bool escape)
{
  if (findNoCase(items, u"http") < 0) return;
  int position = 0;
  for (;;) {
    const int plain = findNoCaseFrom(items, u"http://", position);
    const int secure = findNoCaseFrom(items, u"https://", position);
    if (plain < 0 && secure < 0) return;
    // Takes whichever scheme comes first, since either one may be missing.
    const int start = plain < 0 ? secure : secure < 0 ? plain : std::min(plain, secure);
    int end = start;
    while (items[end] && !isSpaceChar(items[end]) && items[end] != u'"') ++end;
    if (end > start) {
      const char16_t last = items[end - 1];
      if (last == u')' || last == u',' || last == u'.' || last == u':' || last == u';') --end;
    }
    StrStoreW address(items + start, items + end - 1, 0u);
    if (isEqualNoCase(address, StrStoreW(u"http://")) || isEqualNoCase(address, StrStoreW(u"https://"))) {
      position = end; // a bare scheme stays text
      continue;
    }
    StrStoreW shown;
    if (escape) shown.escapeHtml(address.getBuffer(), nullptr, 0);
    else shown.setString(address);
    StrStoreW link(u"<a href=\"");
    link.append(shown);
    link.append(u"\">", 2);
    // The visible text is escaped like the address in href: it is shown as HTML too.
    link.append(shown);
    link.append(u"</a>", 4);
    replaceAllFrom(address, link, true, start, true);
    // The search resumes after the inserted link, past the two copies of the address that it
    // holds.
    position = start + static_cast<int>(link.getLength());
  }
}
