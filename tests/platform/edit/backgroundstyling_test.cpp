// Styling in the background: a page shown is styled to its end while nothing else happens, with
// the same styles as styling it whole at once, and again after an edit.
#include "edittestsupport.h"

#include "platform/qt/edit/backgroundstyling.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editschemes.h"
#include "platform/qt/edit/editview.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>

namespace vlm {
namespace {

using SB = QsciScintillaBase;

class BackgroundStylingTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    test::ensureApplication();
    SchemeCollection &schemes = master.ownSchemes();
    std::u16string error;
    ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(*schemes.addSyntaxScheme(u"HTML"),
                                                   QStringLiteral(VLM_TEST_DATA_DIR "/edit/good.scheme").toStdU16String(),
                                                   error));
    ASSERT_TRUE(SchemeParser::parseColor("scheme color\ncolor tag #FF0000 bold\n", *schemes.addColorScheme(u"default"),
                                         error));
    // Far more than a screen, with markup that spans lines (a comment, a script element), and
    // the page's last line after them.
    std::u16string &text = pageText;
    for (int i = 0; i < kLines; ++i) {
      text += u"<p class=\"row\">Row <b>bold</b> <a href=\"#x\">link</a></p><!-- note\r\n";
      text += u"still the note --><script>var a = \"<p>\";\r\n</script>\r\n";
    }
    text += u"<div>the end</div>";
    for (EditDocument *d : {&shown, &reference}) {
      d->shareSchemesOf(master);
      d->setText(text);
      ASSERT_TRUE(d->setSyntaxScheme(u"html"));
      ASSERT_TRUE(d->setColorScheme(u"default"));
    }
    view.resize(400, 300);
    view.show();
    view.attachDocument(&shown);
    view.repaintNow();
    referenceView.attachDocument(&reference);  // never shown: styles only when asked
  }
  // Events are handled until the shown page is styled to its end (or a generous time passed).
  bool styledToTheEnd()
  {
    QElapsedTimer clock;
    clock.start();
    while (view.SendScintilla(SB::SCI_GETENDSTYLED) < view.SendScintilla(SB::SCI_GETLENGTH) && clock.elapsed() < 60000)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return view.SendScintilla(SB::SCI_GETENDSTYLED) == view.SendScintilla(SB::SCI_GETLENGTH);
  }
  // The styles of both documents, position by position (every 7th, and all of the last 500).
  void expectStylesAsReference()
  {
    referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
    const long length = view.SendScintilla(SB::SCI_GETLENGTH);
    ASSERT_EQ(referenceView.SendScintilla(SB::SCI_GETLENGTH), length);
    int differences = 0;
    for (long p = 0; p < length; p += p < length - 500 ? 7 : 1)
      if (view.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)) !=
          referenceView.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)))
        ++differences;
    EXPECT_EQ(differences, 0);
    const long lastLine = view.SendScintilla(SB::SCI_GETLINECOUNT) - 1;
    EXPECT_EQ(view.SendScintilla(SB::SCI_GETFOLDLEVEL, static_cast<unsigned long>(lastLine)),
              referenceView.SendScintilla(SB::SCI_GETFOLDLEVEL, static_cast<unsigned long>(lastLine)));
    // The last line's tag is styled as a tag.
    EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(length - 3)), 1);
  }
  // Every style, line state and fold level of both documents; the first difference is named.
  void expectEverythingAsReference(const std::string &what)
  {
    referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
    const long length = view.SendScintilla(SB::SCI_GETLENGTH);
    ASSERT_EQ(referenceView.SendScintilla(SB::SCI_GETLENGTH), length) << what;
    ASSERT_EQ(view.SendScintilla(SB::SCI_GETENDSTYLED), length) << what;
    for (long p = 0; p < length; ++p)
      ASSERT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)),
                referenceView.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)))
          << what << ": the style at " << p << " (line " << view.SendScintilla(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(p)) << ")";
    const long lines = view.SendScintilla(SB::SCI_GETLINECOUNT);
    for (long l = 0; l < lines; ++l) {
      ASSERT_EQ(view.SendScintilla(SB::SCI_GETLINESTATE, static_cast<unsigned long>(l)),
                referenceView.SendScintilla(SB::SCI_GETLINESTATE, static_cast<unsigned long>(l)))
          << what << ": the state of line " << l;
      ASSERT_EQ(view.SendScintilla(SB::SCI_GETFOLDLEVEL, static_cast<unsigned long>(l)),
                referenceView.SendScintilla(SB::SCI_GETFOLDLEVEL, static_cast<unsigned long>(l)))
          << what << ": the fold level of line " << l;
    }
  }
  // Where a text first occurs at or after a line.
  long find(const std::u16string &what, int fromLine)
  {
    const std::u16string text = shown.text();
    const std::size_t at = text.find(what, static_cast<std::size_t>(shown.lineStart(fromLine)));
    return at == std::u16string::npos ? -1 : static_cast<long>(at);
  }
  // Shows the view's window and paints it, with the view's own slices held back: the test styles
  // slice by slice itself.
  void paintShown()
  {
    view.backgroundStyling().schedule(24 * 3600 * 1000);
    for (int i = 0; i < 500 && !(view.windowHandle() && view.windowHandle()->isExposed()); ++i)
      QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    ASSERT_TRUE(view.windowHandle() && view.windowHandle()->isExposed());
    view.repaintNow();
  }
  long styleAt(long position) { return view.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(position)); }
  static constexpr int kLines = 6000;
  std::u16string pageText;
  // The application comes before the widgets.
  struct Application {
    Application() { test::ensureApplication(); }
  } application;
  EditDocument master, shown, reference;
  EditView view, referenceView;
};

TEST_F(BackgroundStylingTest, AShownPageIsStyledToItsEndWhileIdle)
{
  ASSERT_LT(view.SendScintilla(SB::SCI_GETENDSTYLED), view.SendScintilla(SB::SCI_GETLENGTH) / 2)
      << "a paint styles only what is shown";
  ASSERT_TRUE(styledToTheEnd());
  expectStylesAsReference();
}

TEST_F(BackgroundStylingTest, AnEditIsFollowedByStylingTheRestAgain)
{
  ASSERT_TRUE(styledToTheEnd());
  // An open comment at the top changes the style of everything after it.
  for (EditDocument *d : {&shown, &reference})
    d->replaceText(0, 0, u"<!-- ");
  ASSERT_LT(view.SendScintilla(SB::SCI_GETENDSTYLED), 100);
  ASSERT_TRUE(styledToTheEnd());
  expectStylesAsReference();
  EXPECT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, 10UL), 9) << "inside the comment now";
}

TEST_F(BackgroundStylingTest, AHiddenViewStylesOnlyWhenShownAgain)
{
  view.hide();
  BackgroundStyling slices(view);
  EXPECT_FALSE(slices.styleSlice()) << "hidden";
  view.show();
  const long before = view.SendScintilla(SB::SCI_GETENDSTYLED);
  EXPECT_TRUE(slices.styleSlice());
  EXPECT_GT(view.SendScintilla(SB::SCI_GETENDSTYLED), before);
  ASSERT_TRUE(styledToTheEnd());
  EXPECT_FALSE(slices.styleSlice()) << "nothing left";
}

// A view with no lexer (the results pane's message text) styles nothing when asked: the slices
// stop instead of asking again for ever.
TEST_F(BackgroundStylingTest, AViewWithoutALexerLeavesItsTextAlone)
{
  EditView messages;
  messages.resize(300, 200);
  messages.show();
  messages.SendScintilla(SB::SCI_SETTEXT, "<img> lacks \"alt\" attribute\n1 message for line 14");
  ASSERT_EQ(messages.SendScintilla(SB::SCI_GETLEXER), static_cast<long>(SB::SCLEX_CONTAINER));
  BackgroundStyling slices(messages);
  EXPECT_FALSE(slices.styleSlice());
  slices.schedule(0);
  QElapsedTimer clock;
  clock.start();
  while (slices.pending() && clock.elapsed() < 10000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_FALSE(slices.pending()) << "no more slices";
}

// After an edit that changes nothing past itself, one slice finds its last line styled as before
// and takes the rest of the page as it was, instead of styling it all again.
TEST_F(BackgroundStylingTest, AnEditThatChangesNothingFurtherOnStylesOneSlice)
{
  ASSERT_TRUE(styledToTheEnd());
  BackgroundStyling slices(view);
  const long at = find(u"Row", 1000);
  ASSERT_GT(at, 0);
  for (EditDocument *d : {&shown, &reference})
    d->replaceText(static_cast<int>(at), 3, u"Rows");
  ASSERT_LT(view.SendScintilla(SB::SCI_GETENDSTYLED), view.SendScintilla(SB::SCI_GETLENGTH) / 2);
  EXPECT_FALSE(slices.styleSlice()) << "the first slice (far shorter than the rest of the page) ends it";
  expectEverythingAsReference("a letter in a paragraph");
}

// Edits whose effect runs on past them, or stops somewhere further on: after the slices the page
// is styled exactly as styling it whole gives. Each case starts from a page styled to its end.
TEST_F(BackgroundStylingTest, SlicesAfterEditsStyleAsAWholeStyling)
{
  struct Edit {
    const char *what;
    const char16_t *find;  // where (the first occurrence from line 900 on), or null for the start
    int replace;           // characters replaced there
    const char16_t *text;
  };
  std::u16string block;  // pasted lines that start in plain text
  for (int i = 0; i < 200; ++i)
    block += u"plain words\r\n<div class=\"x\">in <b>a</b> block</div>\r\n";
  const Edit edits[] = {
      {"a comment opened", u"<p class", 0, u"<!-- "},
      {"a comment's end removed", u"-->", 3, u""},
      {"a script element opened", u"<p class", 0, u"<script>var b = 1;\r\n"},
      {"a letter inside a script line", u"var a", 4, u"va"},
      {"a quote opened in a tag", u"class=\"row\"", 7, u"\"ro"},
      {"a tag broken over two lines", u"<a href", 2, u"<a\r\n"},
      {"a PHP block opened", u"<p class", 0, u"<?php echo \"x"},
      {"a block of lines pasted", u"<p class", 0, block.c_str()},
      {"lines deleted", u"Row", 400, u""},
  };
  for (const Edit &e : edits) {
    ASSERT_TRUE(styledToTheEnd()) << e.what;
    BackgroundStyling slices(view);
    const long at = e.find ? find(e.find, 900) : 0;
    ASSERT_GE(at, 0) << e.what;
    for (EditDocument *d : {&shown, &reference})
      d->replaceText(static_cast<int>(at), e.replace, e.text);
    while (slices.styleSlice()) {
    }
    expectEverythingAsReference(e.what);
  }
}

// PHP and ASP pages of 12,000 lines with edits near their top: after the slices every style byte,
// line state and fold level is as styling the page whole gives, and so it was before the edit.
// The lexer's state where a slice starts depends on more than the style before it there (a
// heredoc goes back to the line it began on, an ASP comment or a style element spans lines).
TEST_F(BackgroundStylingTest, SlicesAfterEditsNearTheTopOfServerPagesStyleAsAWholeStyling)
{
  SchemeCollection &schemes = master.ownSchemes();
  for (const auto &[name, file] : {std::pair{u"ShippedPHP", u"PHP"}, std::pair{u"ShippedHTML", u"HTML"}}) {
    std::u16string error;
    const std::u16string path = QStringLiteral(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/").toStdU16String() + file + u".xml";
    ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(*schemes.addSyntaxScheme(name), path, error));
  }
  std::u16string php = u"<?php\n$title = 'Rows';\n?>\n<html><body>\n";
  for (int i = 0; i < 2000; ++i)
    php += u"<p><?php echo $title . \"<b>\" . $row['x']; /* c */ ?></p>\n<?php $t = <<<EOT\nheredoc {$v}\nEOT;\n"
           u"?>\n<div><![CDATA[ raw ]]></div>\n";
  std::u16string asp = u"<%@ language=\"vbscript\" %>\r\n<html><body>\r\n";
  for (int i = 0; i < 925; ++i)
    asp += u"<p><%= count %> rows</p>\r\n<% If a Then\r\n  Response.Write \"<b>\"\r\nEnd If %>\r\n<%-- a note\r\n"
           u"over two lines --%>\r\n<script>\r\nvar n = <%= count %>;\r\nif (n) { n = 1; }\r\n</script>\r\n"
           u"<style>@media (width < 600px) {\r\n  .card { & a { color: blue; } }\r\n}</style>\r\n";
  struct Edit {
    const char *what;
    const char16_t *find;  // where: the first occurrence from line 10 on
    int replace;           // characters replaced there
    const char16_t *text;
    bool oneSlice = false;  // the first slice finds the rest of the page as it was
  };
  struct Page {
    const char16_t *scheme;
    const std::u16string *text;
    std::vector<Edit> edits;
  };
  const std::vector<Edit> phpEdits = {{"PHP: a letter typed", u"heredoc", 0, u"x", true},
                                      {"PHP: a string opened", u"$title .", 0, u"\""},
                                      {"PHP: a heredoc opened", u"<p><?php echo", 0, u"<?php $u = <<<EOT\n"},
                                      {"PHP: a comment opened", u"/* c */", 5, u""},
                                      {"PHP: a block's end removed", u"?>", 2, u""},
                                      {"PHP: lines deleted", u"<p><?php", 300, u""}};
  // A PHP page as a PHP script (PHP code from its start) and as HTML with PHP blocks.
  const Page pages[] = {
      {u"ShippedPHP", &php, phpEdits},
      {u"ShippedHTML", &php, phpEdits},
      {u"ShippedHTML", &asp,
       {{"ASP: a letter typed", u"rows", 0, u"x", true},
        {"ASP: a comment opened", u"<p><%=", 0, u"<%-- "},
        {"ASP: a script element opened", u"<p><%=", 0, u"<script>\r\n"},
        {"ASP: a style element opened", u"<p><%=", 0, u"<style>\r\n"},
        {"ASP: a block's end removed", u"%>", 2, u""},
        {"ASP: the page's language declared", u"<p><%=", 0, u"<%@ language=\"javascript\" %>"},
        {"ASP: lines deleted", u"<p><%=", 300, u""}}},
  };
  for (const Page &page : pages) {
    for (EditDocument *d : {&shown, &reference}) {
      d->setText(*page.text);
      ASSERT_TRUE(d->setSyntaxScheme(page.scheme));
    }
    ASSERT_GE(view.SendScintilla(SB::SCI_GETLINECOUNT), 12000);
    ASSERT_TRUE(styledToTheEnd());
    expectEverythingAsReference(QString::fromStdU16String(page.scheme).toStdString() + ": styled in the background");
    for (const Edit &e : page.edits) {
      ASSERT_TRUE(styledToTheEnd()) << e.what;
      BackgroundStyling slices(view);
      const long at = find(e.find, 10);
      ASSERT_GE(at, 0) << e.what;
      ASSERT_LT(view.SendScintilla(SB::SCI_LINEFROMPOSITION, static_cast<unsigned long>(at)), 100) << e.what;
      for (EditDocument *d : {&shown, &reference})
        d->replaceText(static_cast<int>(at), e.replace, e.text);
      bool more = slices.styleSlice();
      if (e.oneSlice) {
        EXPECT_FALSE(more) << e.what << ": one slice, far shorter than the rest of the page";
      }
      while (more)
        more = slices.styleSlice();
      expectEverythingAsReference(QString::fromStdU16String(page.scheme).toStdString() + ", " + e.what);
    }
  }
}

// A PHP script is PHP code from its start on: a jump far into one shows the screen coloured as a
// whole styling colours it, not as HTML, before the slices reach it.
TEST_F(BackgroundStylingTest, AJumpFarIntoAPhpScriptColoursTheScreenAsPhp)
{
  std::u16string error;
  ASSERT_TRUE(SchemeCollection::loadSyntaxScheme(*master.ownSchemes().addSyntaxScheme(u"ShippedPHP"),
                                                 QStringLiteral(VLM_SOURCE_DIR "/data/ParserSchemes/syntax/PHP.xml").toStdU16String(), error));
  std::u16string php = u"<?php\n$title = 'Rows';\n";
  for (int i = 0; i < 20000; ++i)  // far more than is styled up to a screen near the styled end
    php += u"echo \"<p>\" . $title; // a note\n$n = $n + 1;\n<div class=\"x\">\n";
  view.attachDocument(nullptr);
  for (EditDocument *d : {&shown, &reference}) {
    d->setText(php);
    ASSERT_TRUE(d->setSyntaxScheme(u"ShippedPHP"));
  }
  view.attachDocument(&shown);
  view.SendScintilla(SB::SCI_GOTOPOS, 0UL);
  paintShown();
  const long length = view.SendScintilla(SB::SCI_GETLENGTH);
  ASSERT_LT(view.SendScintilla(SB::SCI_GETENDSTYLED), length / 4);
  QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
  QApplication::sendEvent(&view, &ctrlEnd);
  view.repaintNow();
  ASSERT_GE(view.backgroundStyling().provisionalFrom(), 0) << "styled from a line above the screen, provisionally";
  referenceView.SendScintilla(SB::SCI_COLOURISE, 0UL, -1L);
  const long from = view.SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(view.SendScintilla(SB::SCI_GETLINECOUNT) - 20));
  for (long p = from; p < length; ++p)
    ASSERT_EQ(view.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)),
              referenceView.SendScintilla(SB::SCI_GETSTYLEAT, static_cast<unsigned long>(p)))
        << "the style at " << p;
}

// A page language declared (every line state after it changes, the styles do not), styled part
// of the way by one long slice, then a letter just after it, styled by short slices: what the long
// slice styled must not pass for what the lexer left there before the declaration.
TEST_F(BackgroundStylingTest, StylesRedonePartOfTheWayAreNotTakenForTheOldOnes)
{
  ASSERT_TRUE(styledToTheEnd());
  BackgroundStyling longSlices(view);
  longSlices.styleSlice();
  for (EditDocument *d : {&shown, &reference})
    d->replaceText(0, 0, u"x");
  while (longSlices.styleSlice()) {
  }  // its slices are long now
  BackgroundStyling shortSlices(view);  // a new slicer's first slice is short
  const long at = find(u"<p class", 900);
  for (EditDocument *d : {&shown, &reference})
    d->replaceText(static_cast<int>(at), 0, u"<%@ language=\"python\" %>");
  ASSERT_TRUE(longSlices.styleSlice());
  for (EditDocument *d : {&shown, &reference})
    d->replaceText(static_cast<int>(at) + 200, 0, u"x");
  while (shortSlices.styleSlice()) {
  }
  expectEverythingAsReference("a page language declared, then a letter");
}

// A line of megabytes (a minified script, a data: address) far longer than a slice: the slices
// pass it and end at the page's end, styled as styling the page whole gives, instead of styling
// its first bytes again and again.
TEST_F(BackgroundStylingTest, SlicesPassALineOfMegabytes)
{
  ASSERT_TRUE(styledToTheEnd());
  std::u16string chunk = u"<a href=\"data:text/plain;base64,QUJDRA==\">x</a><script>var s=\"<p>\";</script> ";
  std::u16string longLine;
  while (longLine.size() < 2 * 1024 * 1024)
    longLine += chunk;
  longLine += u"\r\n";
  const long at = find(u"<p class", 900);
  ASSERT_GT(at, 0);
  for (EditDocument *d : {&shown, &reference})
    d->replaceText(static_cast<int>(at), 0, longLine);
  BackgroundStyling slices(view);
  for (int i = 0; i < 1000 && slices.styleSlice(); ++i) {
  }
  EXPECT_FALSE(slices.styleSlice()) << "nothing left after a bounded number of slices";
  expectEverythingAsReference("a line of megabytes");
}

// A jump far past the styled end (to the end of a large page opened a moment ago): the paint
// styles the lines on screen instead of the whole page up to them. The slices then style the page
// in order, and everything ends up as a whole styling gives it, whatever happened meanwhile.
TEST_F(BackgroundStylingTest, AJumpFarPastTheStyledEndStylesTheScreenThenEndsAsAWholeStyling)
{
  struct Case {
    const char *what;
    const char16_t *opening;           // put at the page's start before the jump
    bool wrap;
    std::function<void()> meanwhile;   // after the jump, before the slices
  };
  auto both = [&](const std::function<void(EditDocument &)> &edit) {
    for (EditDocument *d : {&shown, &reference})
      edit(*d);
    view.repaintNow();
  };
  const int middle = kLines / 2 * 3;  // a line that starts with a paragraph's tag
  const Case cases[] = {
      {"a jump to the end", u"", false, [] {}},
      {"a jump to the end with word wrap", u"", true, [] {}},
      {"a jump to the end of a page inside a comment opened at its start", u"<?php /* ", false, [] {}},
      {"a jump to the end inside a script", u"<script>\r\n", true, [] {}},
      {"typing at the end", u"", false,
       [&] { both([](EditDocument &d) { d.insertText(d.length(), u"<i>typed</i>"); }); }},
      {"a comment opened at the start", u"", false,
       [&] { both([](EditDocument &d) { d.replaceText(0, 0, u"<!-- "); }); }},
      {"a comment opened on the screen", u"", false,
       [&] { both([](EditDocument &d) { d.insertText(d.length() - 18, u"<!-- "); }); }},
      {"a jump back into the middle", u"", false,
       [&] {
         view.setTopLine(middle);
         view.repaintNow();
         EXPECT_NE(styleAt(view.SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(middle)) + 1), 0)
             << "the screen in the middle is styled at once";
       }},
      {"the view hidden and shown again", u"", false,
       [&] {
         view.hide();
         const long length = view.SendScintilla(SB::SCI_GETLENGTH);
         EXPECT_LT(view.SendScintilla(SB::SCI_GETENDSTYLED), length / 2)
             << "a hidden view leaves the document no styled end past what the slices styled";
         view.show();
         paintShown();
         for (int i = 0; i < 500 && styleAt(length - 3) == 0; ++i)
           QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
         EXPECT_NE(styleAt(length - 3), 0) << "shown again, the screen is styled";
       }},
  };
  for (const Case &c : cases) {
    view.attachDocument(nullptr);
    EditViewSettings settings = view.settings();
    settings.wrap = c.wrap ? EditWrapMode::Window : EditWrapMode::None;
    view.applySettings(settings);
    for (EditDocument *d : {&shown, &reference})
      d->setText(c.opening + pageText);
    view.attachDocument(&shown);
    view.SendScintilla(SB::SCI_GOTOPOS, 0UL);  // not where the last case left it
    paintShown();
    const long length = view.SendScintilla(SB::SCI_GETLENGTH);
    ASSERT_NE(styleAt(1), 0) << c.what << ": the first screen is styled";
    ASSERT_LT(view.SendScintilla(SB::SCI_GETENDSTYLED), length / 4) << c.what << ": the first screen only";
    QKeyEvent ctrlEnd(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&view, &ctrlEnd);
    view.repaintNow();
    ASSERT_EQ(view.SendScintilla(SB::SCI_GETCURRENTPOS), length) << c.what;
    // The last line's end tag is styled (as a tag, or as what the markup above makes it), while
    // a tag in the middle of the page is not styled yet.
    EXPECT_NE(styleAt(length - 3), 0) << c.what << ": the screen after the jump is styled";
    const long middleTag = view.SendScintilla(SB::SCI_POSITIONFROMLINE, static_cast<unsigned long>(middle)) + 1;
    EXPECT_EQ(styleAt(middleTag), 0) << c.what << ": the page up to the screen is left to the slices";
    c.meanwhile();
    BackgroundStyling &slices = view.backgroundStyling();
    for (int i = 0; i < 100000 && slices.styleSlice(); ++i) {
    }
    EXPECT_FALSE(slices.styleSlice()) << c.what << ": nothing left";
    EXPECT_LT(slices.provisionalFrom(), 0) << c.what;
    expectEverythingAsReference(c.what);
  }
}

} // namespace
} // namespace vlm
