// File-filter merge and filter text.
#include "app/settings/filefilters.h"

#include "platform/base/charclass.h"

#include <algorithm>

namespace {

// The sixteen defaults in merge order; each is put at the front in turn, so "All Files" ends first
// and "XML Files" sixteenth.
const char16_t* const kDefaultFilters[] = {
  u"XML Files (*.xml;*.xsd)",
  u"WML Files (*.wml)",
  u"Web Files (*.css;*.htm;*.html;*.php;*.php?;*.asp;*.xht;*.?html;*.shtm;*.asa;*.?spx;*.js;*.mjs;*.cjs;*.jsp;*.cfm;*.cfml;*.dwt;*.smi;*.smil;*.tpl;*.wml;*.htaccess)",
  u"VBScript Files (*.vb;*.vbs;*.bas)",
  u"Text Files (*.txt)",
  u"SMIL Files (*.smi;*.smil)",
  u"RealText Files (*.rt)",
  u"PHP/ASP/JSP/CFM Files (*.php;*.php?;*.asa;*.asp;*.?spx;*.jsp;*.cfm;*.cfml)",
  u"Perl Files (*.perl;*.pl;*.pls;*.plx;*.pm;*.cgi)",
  u"Pascal/Delphi Files (*.pas)",
  u"JavaScript Files (*.js;*.mjs;*.cjs)",
  u"HTML Files (*.htm;*.html;*.xht;*.?html;*.shtm;*.tpl)",
  u"Graphic Files (*.bmp;*.gif;*.jpg;*.jpeg;*.png)",
  u"CSS Files (*.css)",
  u"C/C++ Files (*.c;*.cpp;*.h;*.hpp)",
  u"All Files (*.*)",
};

std::u16string lowered(std::u16string_view s)
{
  std::u16string out(s);
  for (char16_t& c : out)
    c = vlm::toLowerUnit(c);
  return out;
}

// The name is the text before the first "(", trailing space included: "Text Files (*.txt)" gives
// "Text Files ", so a stored "text files (*.log)" matches but "Text Files(*.log)" does not. With
// no "(" the whole entry is the name.
std::u16string_view nameOf(std::u16string_view entry) { return entry.substr(0, entry.find(u'(')); }

std::u16string_view trimmed(std::u16string_view s)
{
  while (!s.empty() && isSpaceChar(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpaceChar(s.back()))
    s.remove_suffix(1);
  return s;
}

} // namespace

void mergeDefaultFileFilters(std::vector<std::u16string>& filters)
{
  for (const char16_t* def : kDefaultFilters) {
    const std::u16string key = lowered(nameOf(def));
    std::u16string entry = def;
    const auto sameName = [&](const std::u16string& e) { return lowered(nameOf(e)) == key; };
    // The first stored entry's patterns survive; every entry of that name goes, so duplicates
    // cannot pile up behind the default.
    const auto stored = std::find_if(filters.begin(), filters.end(), sameName);
    if (stored != filters.end()) {
      entry = *stored;
      std::erase_if(filters, sameName);
    }
    // Each default lands at index 0 and the cut drops from the end. So the defaults hold the first
    // sixteen places, and only the first four entries matching no default stay behind them, in
    // their old order.
    filters.insert(filters.begin(), std::move(entry));
    if (filters.size() > static_cast<size_t>(kMaxFileFilters))
      filters.resize(kMaxFileFilters);
  }
}

OpenFilter buildOpenFilter(const std::vector<std::u16string>& filters)
{
  OpenFilter out;
  int taken = 0;
  for (const std::u16string& entry : filters) {
    const size_t open = entry.find(u'(');
    if (open == std::u16string::npos)
      continue;
    // Everything after "(" is trimmed and must end in ")". For example, "A ( *.a ) " leaves "*.a "
    // once the ")" is dropped, while the entry itself goes into the text unchanged.
    std::u16string_view patterns = trimmed(std::u16string_view(entry).substr(open + 1));
    if (patterns.empty() || patterns.back() != u')')
      continue;
    patterns.remove_suffix(1);
    // The separator comes before every taken entry but the first, so skipped entries leave no
    // empty fields.
    if (taken++ > 0)
      out.text += u'|';
    out.text += entry;
    out.text += u'|';
    out.text += patterns;
    // taken already holds this entry's 1-based place among the taken ones, so a later match
    // replaces an earlier one. The test looks at the whole lower-cased entry, patterns included.
    if (lowered(entry).find(u"web files") != std::u16string::npos)
      out.index = taken;
  }
  return out;
}
