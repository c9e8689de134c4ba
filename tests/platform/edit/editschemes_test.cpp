// Scheme files: parsing, errors by line, and a view painting a document with its scheme.
#include "edittestsupport.h"

#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace vlm {
namespace {

using SB = QsciScintillaBase;

std::u16string fixture(const char *name)
{
  return QString(VLM_TEST_DATA_DIR "/edit/%1").arg(name).toStdU16String();
}

TEST(EditSchemes, ParsesAGoodFileAndNamesTheBadLine)
{
  test::ensureApplication();
  SyntaxScheme good(u"HTML");
  std::u16string error;
  ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(good, fixture("good.scheme"), error));
  EXPECT_EQ(good.lexer(), "hypertext");
  EXPECT_EQ(good.keywords(0), "p div span");
  EXPECT_EQ(good.properties().at("fold.html"), "1");
  ASSERT_EQ(good.styles().size(), 2u);
  EXPECT_EQ(good.styles()[1], std::make_pair(9, std::u16string(u"comment")));
  SyntaxScheme bad(u"X");
  EXPECT_FALSE(SchemeCollection::loadSyntaxScheme(bad, fixture("bad.scheme"), error));
  EXPECT_NE(error.find(u"line 3"), std::u16string::npos);
  EXPECT_EQ(bad.lexer(), "null"); // unchanged
  EXPECT_FALSE(SchemeCollection::loadSyntaxScheme(bad, fixture("missing.scheme"), error));
  ColorScheme colours(u"default");
  EXPECT_FALSE(SchemeParser::parseColor("scheme syntax\n", colours, error));
  ASSERT_TRUE(SchemeParser::parseColor("scheme color\ncolor tag #FF0000 bold\ncolor default - back #000010\n",
                                       colours, error));
  EXPECT_EQ(colours.style(u"tag").fore, 0x0000FF); // #RRGGBB becomes 0x00BBGGRR
  EXPECT_TRUE(colours.style(u"tag").bold);
  EXPECT_EQ(colours.style(u"anything").back, 0x100000);
}

TEST(EditSchemes, AViewPaintsTheDocumentWithItsSchemes)
{
  test::ensureApplication();
  EditDocument master;
  SchemeCollection &schemes = master.ownSchemes();
  std::u16string error;
  ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(*schemes.addSyntaxScheme(u"HTML"), fixture("good.scheme"), error));
  ASSERT_TRUE(SchemeParser::parseColor("scheme color\ncolor tag #FF0000 bold\n", *schemes.addColorScheme(u"default"),
                                       error));
  EditDocument doc;
  doc.shareSchemesOf(master);
  doc.setText(u"<p>text</p><!-- c -->");
  EXPECT_FALSE(doc.setSyntaxScheme(u"Nope"));
  ASSERT_TRUE(doc.setSyntaxScheme(u"html"));
  ASSERT_TRUE(doc.setColorScheme(u"default"));
  EditView view;
  view.resize(300, 100);
  view.show();
  view.attachDocument(&doc);
  QApplication::processEvents();
  view.repaintNow();
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 1UL), 1);  // the tag name
  EXPECT_EQ(view.SendScintilla(SB::SCI_STYLEGETFORE, 1UL), 0x0000FF);
  EXPECT_EQ(view.SendScintilla(SB::SCI_STYLEGETBOLD, 1UL), 1);
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 13UL), 9); // inside the comment
  // The scheme applied again while a view shows the document (as after validating it): the
  // view styles the text again instead of painting it plain.
  // Nothing changed, so the styling done stays (styling again costs a pass over a large page).
  const long styled = view.SendScintilla(SB::SCI_GETENDSTYLED);
  ASSERT_GT(styled, 0);
  ASSERT_TRUE(doc.setSyntaxScheme(u"html"));
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETENDSTYLED), styled);
  view.repaintNow();
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 1UL), 1);
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 13UL), 9);
  // The scheme changed in place: applying it again styles afresh with its new words.
  SyntaxScheme &html = *schemes.addSyntaxScheme(u"HTML");
  const std::string changed = "scheme syntax\nlexer hypertext\nkeywords 0 p\n";
  ASSERT_TRUE(SchemeParser::parseSyntax(changed, html, error));
  ASSERT_TRUE(doc.setSyntaxScheme(u"html"));
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETENDSTYLED), 0);
  // Back to no scheme: plain text.
  ASSERT_TRUE(doc.setSyntaxScheme(u""));
  view.repaintNow();
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 1UL), 0);
}

} // namespace
} // namespace vlm
