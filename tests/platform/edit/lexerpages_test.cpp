// Pages and edits on which the editor component's HTML lexer once failed an assertion of its own
// and ended the program with every unsaved document: each is opened in a shown view, edited as
// the user did and styled to its end.
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace vlm {
namespace {

using SB = QsciScintillaBase;

// A server page of some thousand lines, as the PHP case was found on.
std::u16string phpPage()
{
  std::u16string page = u"<?php\n$title = 'Rows';\n?>\n<html><body>\n";
  for (int i = 0; i < 200; ++i)
    page += u"<p><?php echo $title . \"<b>\" . $row['x']; /* c */ ?></p>\n<?php $t = <<<EOT\nheredoc {$v}\nEOT;\n"
            u"?>\n<div><![CDATA[ raw ]]></div>\n";
  return page + u"</body></html>\n";
}

struct Step {
  enum Kind { Replace, StyleToLine } kind;
  int at;  // an offset (-1: the end), or the line styling reaches
  int count = 0;
  const char16_t *text = u"";
};

struct Case {
  const char *name;
  const char16_t *scheme;
  std::u16string page;
  std::vector<Step> steps;
  bool startsWithTag = true;
};

void PrintTo(const Case &c, std::ostream *out) { *out << c.name; }

class LexerPagesTest : public ::testing::TestWithParam<Case> {
protected:
  void SetUp() override
  {
    test::ensureApplication();
    SchemeCollection &schemes = master.ownSchemes();
    for (const char16_t *name : {u"HTML", u"PHP"}) {
      std::u16string error;
      const std::u16string path = QStringLiteral(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/").toStdU16String() + name + u".xml";
      ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(*schemes.addSyntaxScheme(name), path, error));
    }
  }
  struct Application {
    Application() { test::ensureApplication(); }
  } application;
  EditDocument master, document;
  EditView view;
};

TEST_P(LexerPagesTest, OpensAndStylesWithoutEndingTheProgram)
{
  const Case &c = GetParam();
  document.shareSchemesOf(master);
  document.setText(c.page);
  ASSERT_TRUE(document.setSyntaxScheme(c.scheme));
  view.resize(500, 300);
  view.show();
  view.attachDocument(&document);
  view.repaintNow();
  for (const Step &s : c.steps) {
    if (s.kind == Step::Replace) {
      document.replaceText(s.at < 0 ? document.length() : s.at, s.count, s.text);
      view.repaintNow();
    } else {
      // Scrolled there: the component styles from the line of the styled end to that line.
      view.SendScintilla(SB::SCI_SETFIRSTVISIBLELINE, static_cast<unsigned long>(s.at));
      view.repaintNow();
    }
  }
  view.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  const long length = view.SendScintilla(SB::SCI_GETLENGTH);
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETENDSTYLED), length);
  if (c.startsWithTag) {
    EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 1UL), 1) << "the first tag is styled as a tag";
  }
}

const Case kCases[] = {
    {"ScriptAspBlockThenDeclarationOpener", u"HTML", u"<script>a<%b%>c<!", {}},
    {"AspExpressionInAScript", u"HTML", u"<script>\nvar n = <%= count %>;\n<!", {}},
    {"DeclarationOpenerTypedAfterAScript", u"HTML", u"<script>a<%b%>c",
     {{Step::Replace, -1, 0, u"<"}, {Step::Replace, -1, 0, u"!"}}},
    {"PhpPageCdataHeredocScrollAndLink", u"PHP", phpPage(),
     {{Step::Replace, 120, 3, u"<![CDATA["},
      {Step::Replace, 0, 0, u"<<<EOT\n"},
      {Step::StyleToLine, 777},
      {Step::Replace, 30, 0, u"<a href=\""}},
     false},
};

INSTANTIATE_TEST_SUITE_P(Pages, LexerPagesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case> &info) { return std::string(info.param.name); });

} // namespace
} // namespace vlm
