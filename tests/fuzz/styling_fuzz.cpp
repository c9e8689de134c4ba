// Fuzz target: the editor component's lexers styling pages while they are edited. The input
// picks a syntax scheme of the shipped ones and a page (empty, a real-size HTML, PHP or ASP page,
// or a style sheet with nested rules), then a list of edits and stylings: markup openers and closers (comments, scripts, "<%",
// "<?php", CDATA, heredocs, quotes, line breaks; in a style sheet braces, "&", "@media", custom
// properties, strings and comments) and literal text put anywhere, text deleted, and
// styling from the line that holds the styled end to a point, as painting and background
// styling ask; at the end the page is styled whole, and once more from the start. Nothing in the
// component may crash, read or write out of bounds, or end the program.
//
// Input: byte 0 the scheme, byte 1 the page, then records of four bytes [what, position high,
// position low, argument] (a position is a share of the text's length); a literal insert is
// followed by as many bytes as its argument says.
#include <QApplication>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "fuzzsupport.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/editview.h"

namespace {

using SB = QsciScintillaBase;

const char16_t* const kSchemes[] = {u"HTML", u"PHP", u"xml", u"CSS"};

// What the edits put into a page: the openers and closers that move a lexer between its states.
const char16_t* const kSnippets[] = {
    u"<!--", u"-->", u"<!", u"<script>", u"</script>", u"<script language=\"vbscript\">", u"<%", u"%>",
    u"<%=", u"<?php", u"<?", u"?>", u"<![CDATA[", u"]]>", u"<<<EOT\n", u"\nEOT;\n", u"<<<'EOT'\r\n",
    u"\"", u"'", u"`", u"\r\n", u"\n", u"\r", u"<a href=\"", u"<", u">", u"/>", u"</", u"<style>",
    u"</style>", u"/*", u"*/", u"//", u"{", u"}", u"$x", u"#", u"&amp;", u"<!DOCTYPE html>", u"\\",
    u"<%@ language=\"python\" %>", u"<%@ language=\"vbscript\" %>", u"{{", u"}}", u"{%", u"%}"};

// What the edits put into a style sheet: what moves the CSS lexer between rules, nested rules,
// at-rules and declarations.
const char16_t* const kCssSnippets[] = {
    u"{", u"}", u";", u":", u"& ", u"&:hover {", u"> p {", u"--x: ", u"var(--x)", u"@media (x) {", u"@import \"a\";",
    u"/*", u"*/", u"\"", u"'", u"\\", u"\n", u"\r\n", u"a", u".c", u"#i", u"[x]", u"::before", u"!important", u"(", u")",
    u"url(data:x;y)", u"*", u"+", u"~", u",", u"@"};

std::u16string pageOf(int which)
{
  // Real-size pages: a few tens of kilobytes of the markup an author writes, so that styling
  // happens in many slices.
  std::u16string page;
  switch (which % 5) {
  case 0:
    return page;
  case 1:
    page = u"<!DOCTYPE html>\r\n<html><head><title>Rows</title>\r\n<style>p { color: red; } /* note */</style>\r\n"
           u"</head><body>\r\n";
    for (int i = 0; i < 400; ++i)
      page += u"<p class=\"row\">Row <b>bold</b> <a href=\"#x\">link</a></p><!-- note\r\nstill --><script>"
              u"var a = \"<p>\"; // c\r\nif (a < 2) { a = /re/g; }\r\n</script>\r\n";
    return page + u"</body></html>\r\n";
  case 2:
    page = u"<?php\n$title = 'Rows';\n?>\n<html><body>\n";
    for (int i = 0; i < 400; ++i)
      page += u"<p><?php echo $title . \"<b>\" . $row['x']; /* c */ ?></p>\n<?php $t = <<<EOT\nheredoc {$v}\nEOT;\n"
              u"?>\n<div><![CDATA[ raw ]]></div>\n";
    return page + u"</body></html>\n";
  case 3:
    page = u"<%@ language=\"vbscript\" %>\r\n<html><body>\r\n";
    for (int i = 0; i < 400; ++i)
      page += u"<p><%= count %> rows</p>\r\n<% If a Then\r\n  Response.Write \"<b>\"\r\nEnd If %>\r\n<script>\r\n"
              u"var n = <%= count %>;\r\n</script>\r\n";
    return page + u"</body></html>\r\n";
  default:
    for (int i = 0; i < 400; ++i)
      page += u":root { --brand: red; }\n.card {\n  color: var(--brand);\n  & a { color: blue; }\n"
              u"  @media (min-width: 600px) {\n    padding: 2em; /* { */\n    > p { content: \"}\"; }\n  }\n}\n";
    return page;
  }
}

struct Setup {
  std::unique_ptr<QApplication> application;
  std::unique_ptr<vlm::EditDocument> master;
  Setup()
  {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "styling_fuzz";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QApplication>(argc, argv);
    master = std::make_unique<vlm::EditDocument>();
    vlm::SchemeCollection& schemes = master->ownSchemes();
    for (const char16_t* scheme : kSchemes) {
      std::u16string error;
      const std::u16string path =
          QStringLiteral(VLM_BIN_DIR "/ParserSchemes/syntax/").toStdU16String() + scheme + u".xml";
      if (!vlm::SchemeCollection::loadSyntaxScheme(*schemes.addSyntaxScheme(scheme), path, error))
        std::abort();  // the shipped schemes must load
    }
  }
};

Setup& setup()
{
  static Setup s;
  return s;
}

// From the line that holds the styled end, as the component itself restarts, to position.
void styleTo(vlm::EditView& view, long position)
{
  const long styled = view.SendScintilla(SB::SCI_GETENDSTYLED);
  const long from = view.SendScintilla(SB::SCI_POSITIONFROMLINE,
                                       static_cast<unsigned long>(view.SendScintilla(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(styled))));
  if (position > from)
    view.SendScintilla(SB::SCI_COLOURISE, static_cast<unsigned long>(from), position);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  Setup& s = setup();
  if (size < 2)
    return 0;
  vlm::EditDocument document;
  document.shareSchemesOf(*s.master);
  document.setText(pageOf(data[1]));
  if (!document.setSyntaxScheme(kSchemes[data[0] % std::size(kSchemes)]))
    std::abort();
  vlm::EditView view;
  view.attachDocument(&document);
  // A style sheet gets its own snippets; the others' stay as the seed inputs were found with.
  const bool css = kSchemes[data[0] % std::size(kSchemes)] == std::u16string_view(u"CSS");
  const auto snippet = [css](size_t n) {
    return css ? kCssSnippets[n % std::size(kCssSnippets)] : kSnippets[n % std::size(kSnippets)];
  };
  size_t at = 2;
  int records = 0;
  while (at + 4 <= size && records++ < 256) {
    const uint8_t what = data[at];
    const long length = view.SendScintilla(SB::SCI_GETLENGTH);
    const long bytePosition = length * ((data[at + 1] << 8) | data[at + 2]) / 65536;
    const int offset = document.offsetFromPosition(bytePosition);
    const uint8_t argument = data[at + 3];
    at += 4;
    switch (what % 5) {
    case 0:
      document.insertText(offset, snippet(argument));
      break;
    case 1:
      document.deleteText(offset, argument % 64);
      break;
    case 2:
      styleTo(view, bytePosition);
      break;
    case 3:
      document.replaceText(offset, argument % 8, snippet(argument / 8u));
      break;
    default: {
      const size_t count = std::min<size_t>(argument, size - at);
      document.insertText(offset, QString::fromUtf8(reinterpret_cast<const char*>(data + at),
                                                    static_cast<qsizetype>(count)).toStdU16String());
      at += count;
      break;
    }
    }
  }
  const long length = view.SendScintilla(SB::SCI_GETLENGTH);
  styleTo(view, length);
  view.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  return 0;
}
