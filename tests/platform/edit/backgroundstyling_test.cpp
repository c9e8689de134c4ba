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
    std::u16string text;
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
  static constexpr int kLines = 6000;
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
  while (slices.pending() && clock.elapsed() < 2000)
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  EXPECT_FALSE(slices.pending()) << "no more slices";
}

} // namespace
} // namespace vlm
