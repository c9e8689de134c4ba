// The spelling of a page's text, checked through the editor's spell-check service.
#include "engine/checks/spellingcheck.h"

#include "engine/core/textutil.h"
#include "engine/tools/htmlspans.h"

namespace vlmengine {

namespace api = vlm::engineapi;

namespace {

constexpr int32_t kEngineSpelling = 20;  // the engine's message number for a spelling comment

}  // namespace

void checkSpelling(const std::vector<std::u16string>& lines, VLMSpellServiceFn service, MessageCollector& out) {
  if (!service) return;
  const FlatText flat(lines);
  const std::u16string& text = flat.text();
  for (const HtmlSpan& span : readHtmlSpans(text)) {
    if (span.kind != SpanKind::Text) continue;
    const std::u16string piece = text.substr(span.begin, span.end - span.begin);
    if (service(piece.c_str(), api::kSpellStart | api::kSpellCountCharacters) != 1) return;
    size_t cursor = 0;  // in piece: where the last word ended
    for (;;) {
      const auto* word = reinterpret_cast<const char16_t*>(service(nullptr, api::kSpellNextWord));
      if (!word || !*word) break;
      const std::u16string found(word);
      // The non-letters met before the word lie between the last word and this one.
      const intptr_t skipped = service(nullptr, api::kSpellNonLetterCount);
      const size_t at = piece.find(found, cursor + static_cast<size_t>(skipped > 0 ? skipped : 0));
      const size_t where = at != std::u16string::npos ? at : piece.find(found, cursor);
      if (where == std::u16string::npos) continue;
      cursor = where + found.size();
      if (service(word, api::kSpellWordAcceptable) == 1 || service(word, api::kSpellPostCheckIgnore) == 1) continue;
      if (!out.wants(kTypeComment)) {
        out.countDropped();
        continue;
      }
      Message m;
      m.type = kTypeComment;
      m.checker = Checker::Engine;
      m.checkerCode = kEngineSpelling;
      flat.position(span.begin + where, m.line, m.character);
      m.originalLine = m.line;
      m.length = static_cast<int32_t>(found.size());
      m.text = u"Possible misspelling: \"" + found + u"\"";
      out.add(std::move(m));
    }
  }
}

}  // namespace vlmengine
