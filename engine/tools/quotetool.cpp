// Quick Quote Attribute Values.
#include "engine/tools/htmlspans.h"
#include "engine/tools/texttools.h"

namespace vlmengine {

// Relies on the spans and their attributes coming in ascending text position: each quoted value
// appends the untouched text between `copied` and the value's start, and the final append copies
// whatever follows the last one.
std::u16string quoteAttributeValues(const std::u16string& text, int32_t& count) {
  count = 0;
  std::u16string out;
  out.reserve(text.size() + 64);
  size_t copied = 0;
  for (const HtmlSpan& span : readHtmlSpans(text)) {
    if (span.kind != SpanKind::StartTag) continue;
    for (const SpanAttribute& a : span.attributes) {
      // Only unquoted, non-empty values are changed; an attribute without a value, one already in
      // quotes, or one with an empty value is left as written.
      if (!a.hasValue || a.quote != 0 || a.valueEnd == a.valueBegin) continue;
      const std::u16string_view value(text.data() + a.valueBegin, a.valueEnd - a.valueBegin);
      // Server code in the value: its own quoting is the author's business.
      if (value.find(u"<?") != std::u16string_view::npos || value.find(u"<%") != std::u16string_view::npos) continue;
      // Double quotes unless the value holds one: width=100 becomes width="100", and title=a"b
      // becomes title='a"b'. A value holding both kinds of quote is skipped.
      const char16_t quote = value.find(u'"') == std::u16string_view::npos ? u'"' : u'\'';
      if (quote == u'\'' && value.find(u'\'') != std::u16string_view::npos) continue;  // no quote fits
      out.append(text, copied, a.valueBegin - copied);
      out.push_back(quote);
      out.append(value);
      out.push_back(quote);
      copied = a.valueEnd;
      ++count;
    }
  }
  out.append(text, copied, std::u16string::npos);
  return out;
}

}  // namespace vlmengine
