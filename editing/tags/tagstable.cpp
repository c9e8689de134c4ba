// The rows of the Tags menu's insertion items.
#include "editing/tags/tagstable.h"

#include "editing/insert/textinsert.h"

#include <algorithm>

namespace {

// Short aliases of the insertion flags so that each table row below fits on one line.
constexpr unsigned kKeep = kInsertKeepCase;
constexpr unsigned kBreak = kInsertLineBreak;
// Each declaration line carries both flags: it is inserted with a line break and keeps its case,
// in HTML and XHTML alike.
constexpr unsigned kDeclarationLine = kInsertLineBreak | kInsertKeepCase;

// Element items: component name and element name; <name></name>, never upper-cased in XHTML.
struct Element {
  // Component name of the menu item; findTagsRow matches it exactly, case included.
  const char *item;
  // Bare element name without brackets; buildRows wraps it as u"<" + name + u">" and u"</" + name
  // + u">".
  const char16_t *name;
};

// The order here is the order of the first rows that tagsRows returns. The kSpecials rows follow,
// then the kDeclarations rows.
constexpr Element kElements[] = {
  {"TagsBold", u"b"}, {"TagsItalic", u"i"}, {"TagsUnderline", u"u"},
  {"TagsBlockquote", u"blockquote"}, {"TagsCenter", u"center"}, {"TagsParagraph", u"p"},
  {"TagsFormsOPTION", u"option"}, {"TagsFormsSELECT", u"select"}, {"TagsFormsTEXTAREA", u"textarea"},
  {"TagsFramesFRAMESET", u"frameset"}, {"TagsFramesIFRAME", u"iframe"}, {"TagsFramesNOFRAMES", u"noframes"},
  {"TagsHeadingsH1", u"h1"}, {"TagsHeadingsH2", u"h2"}, {"TagsHeadingsH3", u"h3"},
  {"TagsHeadingsH4", u"h4"}, {"TagsHeadingsH5", u"h5"}, {"TagsHeadingsH6", u"h6"},
  {"TagsListsOL", u"ol"}, {"TagsListsUL", u"ul"}, {"TagsListsLI", u"li"},
  {"TagsListsDD", u"dd"}, {"TagsListsDT", u"dt"}, {"TagsListsMENU", u"menu"},
  {"TagsMediaAPPLET", u"applet"}, {"TagsMediaEMBED", u"embed"}, {"TagsMediaOBJECT", u"object"},
  {"TagsTablesTABLE", u"table"}, {"TagsTablesTR", u"tr"}, {"TagsTablesTH", u"th"}, {"TagsTablesTD", u"td"},
  {"TagsTablesCAPTION", u"caption"}, {"TagsTablesTHEAD", u"thead"}, {"TagsTablesTBODY", u"tbody"},
  {"TagsTablesTFOOT", u"tfoot"},
  {"TagsTextACRONYM", u"acronym"}, {"TagsTextBIG", u"big"}, {"TagsTextBLINK", u"blink"},
  {"TagsTextCITE", u"cite"}, {"TagsTextCODE", u"code"}, {"TagsTextDEL", u"del"}, {"TagsTextDFN", u"dfn"},
  {"TagsTextEM", u"em"}, {"TagsTextINS", u"ins"}, {"TagsTextKBD", u"kbd"}, {"TagsTextQ", u"q"},
  {"TagsTextS", u"s"}, {"TagsTextSAMP", u"samp"}, {"TagsTextSMALL", u"small"}, {"TagsTextSTRIKE", u"strike"},
  {"TagsTextSTRONG", u"strong"}, {"TagsTextSUB", u"sub"}, {"TagsTextSUP", u"sup"}, {"TagsTextTT", u"tt"},
  {"TagsTextVAR", u"var"},
};

// The other single-line items: HTML texts and flags, then the XHTML start, end and flags (a null
// XHTML text repeats the HTML one).
struct Special {
  const char *item;
  // HTML start text. An empty end text, as for <br> or the entities, gives an insertion with
  // nothing after it.
  const char16_t *start;
  const char16_t *end;
  unsigned flags;
  // Null means the XHTML insertion reuses start. For example, TagsFramesFRAME keeps u"<frame
  // src=\"" and replaces only its end, with u"\" />".
  const char16_t *xhtmlStart;
  const char16_t *xhtmlEnd;
  // Used as given and never inherited from flags: TagsA has 0 in HTML but kKeep in XHTML.
  unsigned xhtmlFlags;
};

// Tags and attributes keep their case only in the XHTML variant. Entities carry kKeep in both, and
// meta and break-with-newline items add kBreak in both.
constexpr Special kSpecials[] = {
  {"TagsStartTag", u"<", u">", 0, nullptr, nullptr, 0},
  {"TagsEndTag", u"</", u">", 0, nullptr, nullptr, 0},
  {"TagsComment", u"<!-- ", u" -->", 0, nullptr, nullptr, 0},
  {"TagsBreak", u"<br>", u"", 0, u"<br />", nullptr, kKeep},
  {"TagsBreakAndNewline", u"<br>", u"", kBreak, u"<br />", nullptr, kBreak | kKeep},
  {"TagsHorizontalRule", u"<hr>", u"", 0, u"<hr />", nullptr, kKeep},
  {"TagsA", u"<a href=\"", u"\"></a>", 0, nullptr, nullptr, kKeep},
  {"TagsFormsFORM", u"<form action=\"", u"\"></form>", 0, nullptr, nullptr, kKeep},
  {"TagsFormsINPUT", u"<input type=\"", u"\"></input>", 0, nullptr, nullptr, kKeep},
  {"TagsFramesFRAME", u"<frame src=\"", u"\">", 0, nullptr, u"\" />", kKeep},
  {"TagsTextFONT", u"<font ", u"></font>", 0, nullptr, nullptr, kKeep},
  {"TagsMediaBGSOUND", u"<bgsound src=\"", u"\">", 0, nullptr, u"\" />", kKeep},
  {"TagsMediaIMG", u"<img src=\"", u"\" alt=\"\">", 0, nullptr, u"\" alt=\"\" />", kKeep},
  {"TagsMetaAuthor", u"<meta name=\"author\" content=\"", u"\">", kBreak, nullptr, u"\" />", kBreak | kKeep},
  {"TagsMetaCopyright", u"<meta name=\"copyright\" content=\"", u"\">", kBreak, nullptr, u"\" />", kBreak | kKeep},
  {"TagsMetaDescription", u"<meta name=\"description\" content=\"", u"\">", kBreak, nullptr, u"\" />",
   kBreak | kKeep},
  {"TagsMetaKeywords", u"<meta name=\"keywords\" content=\"", u"\">", kBreak, nullptr, u"\" />", kBreak | kKeep},
  {"TagsMetaRSACiRating", u"<meta http-equiv=\"PICS-Label\" content='", u"'>", kBreak, nullptr, u"' />",
   kBreak | kKeep},
  {"TagsMetaCSS1", u"<meta http-equiv=\"Content-Style-Type\" content=\"text/css\">", u"", kBreak,
   u"<meta http-equiv=\"Content-Style-Type\" content=\"text/css\" />", nullptr, kBreak | kKeep},
  {"TagsMetaCSS2", u"<meta http-equiv=\"Content-Style-Type\" content=\"text/css2\">", u"", kBreak,
   u"<meta http-equiv=\"Content-Style-Type\" content=\"text/css2\" />", nullptr, kBreak | kKeep},
  {"TagsEntitiesSpace", u"&nbsp;", u"", kKeep, nullptr, nullptr, kKeep},
  {"TagsEntitiesDoubleQuote", u"&quot;", u"", kKeep, nullptr, nullptr, kKeep},
  {"TagsEntitiesLessThan", u"&lt;", u"", kKeep, nullptr, nullptr, kKeep},
  {"TagsEntitiesGreaterThan", u"&gt;", u"", kKeep, nullptr, nullptr, kKeep},
  {"TagsEntitiesAmpersand", u"&amp;", u"", kKeep, nullptr, nullptr, kKeep},
  {"TagsEntitiesCopyright", u"&copy;", u"", kKeep, nullptr, nullptr, kKeep},
  {"TagsEntitiesTrademark", u"&#8482;", u"", kKeep, nullptr, nullptr, kKeep},
};

// Declarations: every line its own insertion with a line break, never upper-cased, the same in
// every document.
#define XML_UTF8 u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
// Shared by several declarations below and undefined after the table, so neither macro reaches the
// rest of the file.
#define XHTML10_HTML u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\" lang=\"en\">"

struct Declaration {
  const char *item;
  // Holds at most three lines. Unused slots are value-initialised to null and skipped by
  // buildRows, so TagsHTML5 yields one insertion and TagsXHTML10Strict yields three.
  const char16_t *lines[3];
};

// Each declaration becomes one row whose lines are inserted in the listed order.
constexpr Declaration kDeclarations[] = {
  {"TagsHTML5", {u"<!DOCTYPE html>"}},
  {"TagsHTML401Strict",
   {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"}},
  {"TagsHTML401Transitional",
   {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">"}},
  {"TagsHTML401Frameset",
   {u"<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Frameset//EN\" \"http://www.w3.org/TR/html4/frameset.dtd\">"}},
  {"TagsXHTML10Strict",
   {XML_UTF8,
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">",
    XHTML10_HTML}},
  {"TagsXHTML10Transitional",
   {XML_UTF8,
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">",
    XHTML10_HTML}},
  {"TagsXHTML10Frameset",
   {XML_UTF8,
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Frameset//EN\" "
    u"\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-frameset.dtd\">",
    XHTML10_HTML}},
  {"TagsXHTMLBasic",
   {u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.0//EN\" "
    u"\"http://www.w3.org/TR/xhtml-basic/xhtml-basic10.dtd\">"}},
  {"XHTML111",
   {XML_UTF8,
    u"<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" \"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">",
    u"<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"en\">"}},
  {"TagsXMLDeclaration", {u"<?xml version=\"1.0\"?>"}},
  {"TagsXMLUTF8Declaration", {XML_UTF8}},
  {"TagsWMLPrologue",
   {u"<?xml version=\"1.0\"?>",
    u"<!DOCTYPE wml PUBLIC \"-//WAPFORUM//DTD WML 1.2//EN\" \"http://www.wapforum.org/DTD/wml12.dtd\">"}},
};

#undef XML_UTF8
#undef XHTML10_HTML

// Appends the elements, then the specials, then the declarations. For element u"b" the HTML
// insertion is {u"<b>", u"</b>", 0} and the XHTML one has the same texts with kKeep.
std::vector<TagsRow> buildRows()
{
  std::vector<TagsRow> rows;
  for (const Element &e : kElements) {
    // Copied into a std::u16string so that + can join it with the bracket literals.
    const std::u16string name = e.name;
    rows.push_back({e.item, {{u"<" + name + u">", u"</" + name + u">", 0}},
                    {{u"<" + name + u">", u"</" + name + u">", kKeep}}});
  }
  // Each null XHTML text falls back to its HTML counterpart separately, so a row can override only
  // its start or only its end.
  for (const Special &s : kSpecials)
    rows.push_back({s.item, {{s.start, s.end, s.flags}},
                    {{s.xhtmlStart ? s.xhtmlStart : s.start, s.xhtmlEnd ? s.xhtmlEnd : s.end, s.xhtmlFlags}}});
  for (const Declaration &d : kDeclarations) {
    TagsRow row{d.item, {}, {}};
    // Null slots are skipped. Each remaining line becomes an insertion with an empty end text.
    for (const char16_t *line : d.lines)
      if (line)
        row.html.push_back({line, u"", kDeclarationLine});
    // Declarations are identical in both document types, so the XHTML list is a copy of the HTML
    // one.
    row.xhtml = row.html;
    rows.push_back(std::move(row));
  }
  return rows;
}

} // namespace

// The function-local static is built on the first call. The language guarantees this runs once,
// even if several threads make the first call together, and the returned span stays valid for the
// rest of the program.
std::span<const TagsRow> tagsRows()
{
  static const std::vector<TagsRow> rows = buildRows();
  return rows;
}

// Linear search with exact, case-sensitive comparison, returning the first match. The pointer
// refers to the static table, so it never dangles.
const TagsRow *findTagsRow(const std::string &item)
{
  // A span is only a view, so this copies nothing.
  const auto rows = tagsRows();
  const auto it = std::find_if(rows.begin(), rows.end(), [&](const TagsRow &r) { return r.item == item; });
  return it == rows.end() ? nullptr : &*it;
}
