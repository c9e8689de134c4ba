// The status line: message kinds, the two-second protection, beeps, folded line feeds, the
// location, insert and modified items.
#include "formworld.h"

#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"

#include "app/core/volatileclass.h"
#include "app/dialogs/taskdialogmodel.h"
#include "app/dialogs/taskdialogwidget.h"
#include "app/ui/applicationtitle.h"
#include "mainwindow/editorviews/editorviews.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"


#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

// Each test gets a fresh form whose clock and beep are replaced by hooks on this fixture, so time
// moves only when a test sets `now` and beeps are counted instead of sounded.
class StatusLine : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    form = std::make_unique<TVLMQEForm>();
    // The form reads its time through this hook, so protection windows are measured against times
    // the test chooses, including ones near the 32-bit wrap.
    form->tickCount = [this] { return now; };
    // Counting replaces the real beep, so a test can check whether a message asked for one and
    // whether the bar's visibility held it back.
    form->beep = [this] { ++beeps; };
  }
  // Shows text at time t (milliseconds) and returns the result.
  int show(uint32_t t, const char16_t* text, unsigned flags)
  {
    // The clock must be set before the call, because SetStatusText judges protection against the
    // time of this call. Tests below expect 1 when the text is shown and 2 when protection refuses
    // it.
    now = t;
    return form->SetStatusText(text, flags);
  }
  void TearDown() override
  {
    // The form is released before the base teardown, so it never outlives the world it was built
    // in.
    form.reset();
    FormWorld::TearDown();
  }
  // The kind flags colour the label through its WindowText palette entry, so this is the value the
  // colour checks compare.
  QColor colour() const { return form->StatusTextStatusBarLabel->palette().color(QPalette::WindowText); }

  std::unique_ptr<TVLMQEForm> form;
  uint32_t now = 100000;
  int beeps = 0;
};

// One row: the kind of the first message, the gap before the second, the kind of the second, and
// whether the second replaces the first.
struct ProtectionCase {
  const char* name;
  unsigned firstFlags;
  uint32_t delayMs;
  unsigned secondFlags;
  // True means show() returns 1 and the caption becomes "second"; false means it returns 2 and
  // "first" stays.
  bool secondShown;
};

class Protection : public StatusLine, public testing::WithParamInterface<ProtectionCase> {};

TEST_P(Protection, SecondMessage)
{
  const ProtectionCase& c = GetParam();
  EXPECT_EQ(show(10000, u"first", c.firstFlags), 1);
  // Both messages are timed from 10000 ms, so only the row's delay decides whether the protection
  // window has passed.
  EXPECT_EQ(show(10000 + c.delayMs, u"second", c.secondFlags), c.secondShown ? 1 : 2);
  EXPECT_EQ(form->StatusCaption(), c.secondShown ? u"second" : u"first");
}

// As the rows read, an error (0x2) holds off plain and green text up to and including 2000 ms
// (refused at 2000, shown at 2100), yet another error replaces it at once; green (0x4) gives way
// to navy or red within 500 ms but holds off plain text; plain text protects nothing. The lambda
// makes each row's name its test name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, Protection,
    testing::Values(ProtectionCase{"ErrorThenPlainAfter1s", 0x2, 1000, 0, false},
                    ProtectionCase{"ErrorThenGreenAfter1s", 0x2, 1000, 0x4, false},
                    ProtectionCase{"ErrorThenRedAfter1s", 0x2, 1000, 0x2, true},
                    ProtectionCase{"ErrorThenPlainAfter2100ms", 0x2, 2100, 0, true},
                    ProtectionCase{"ErrorThenPlainAt2000msStillProtected", 0x2, 2000, 0, false},
                    ProtectionCase{"GreenThenNavyAfter500ms", 0x4, 500, 0x8, true},
                    ProtectionCase{"GreenThenRedAfter500ms", 0x4, 500, 0x2, true},
                    ProtectionCase{"GreenThenPlainAfter500ms", 0x4, 500, 0, false},
                    ProtectionCase{"PlainThenPlain", 0, 0, 0, true}),
    [](const testing::TestParamInfo<ProtectionCase>& info) { return info.param.name; });

// The error is shown at 0xFFFFFF00; at 0x100 the unsigned difference wraps to 0x200, 512 ms, so
// the plain text is refused (2). At 0x1000 the difference is 0x1100, 4352 ms, past the window, so
// it is shown (1).
TEST_F(StatusLine, ProtectionSurvivesTheTickWrap)
{
  show(0xFFFFFF00u, u"error", 0x2);
  EXPECT_EQ(show(0x00000100u, u"plain", 0), 2);  // 512 ms later, across the wrap
  EXPECT_EQ(show(0x00001000u, u"plain", 0), 1);
}

// The calls are 4000 ms or more apart, so protection never refuses a change here. Red text is
// bold; plain text drops bold and goes back to the default palette colour.
TEST_F(StatusLine, ColoursAndBoldFollowTheKind)
{
  show(1000, u"red", 0x2);
  EXPECT_EQ(colour(), QColor(0xFF, 0, 0));
  EXPECT_TRUE(form->StatusTextStatusBarLabel->font().bold());
  show(5000, u"green", 0x4);
  EXPECT_EQ(colour(), QColor(0, 0x80, 0));
  show(9000, u"navy", 0x8);
  EXPECT_EQ(colour(), QColor(0, 0, 0x80));
  show(20000, u"plain", 0);
  EXPECT_FALSE(form->StatusTextStatusBarLabel->font().bold());
  EXPECT_EQ(colour(), QPalette().color(QPalette::WindowText));
}

// 0x12 is red with the beep bit 0x10 and beeps once; 0x2 alone stays quiet; with the bar hidden,
// 0x18 asks for a beep but gets none, so the count stays at 1.
TEST_F(StatusLine, BeepOnlyWithItsFlagAndVisibleBar)
{
  show(1000, u"beep and red", 0x12);
  EXPECT_EQ(beeps, 1);
  show(5000, u"quiet", 0x2);
  EXPECT_EQ(beeps, 1);
  form->TBXStatusBar->hide();
  show(9000, u"hidden bar", 0x18);
  EXPECT_EQ(beeps, 1);
}

TEST_F(StatusLine, LineFeedsFoldAndAmpersandsStay)
{
  // Each run of line feeds becomes one space: the four feeds between "Line one" and "Line two"
  // leave a single blank.
  show(1000, u"Line one\n\n\n\nLine two\nend", 0);
  EXPECT_EQ(form->StatusCaption(), u"Line one Line two end");
  show(2000, u"Save & Close", 0);
  EXPECT_EQ(form->StatusCaption(), u"Save & Close");
  // The caption keeps the lone ampersand, while the label's message holds it doubled, which is how
  // Qt writes a literal ampersand.
  EXPECT_EQ(form->StatusTextStatusBarLabel->message(), QStringLiteral("Save && Close"));
}

// With 0x20 the markup is stripped from the caption. An empty text is accepted (1) but leaves the
// caption as it was; only a null text with 0x1 clears it.
TEST_F(StatusLine, ClearEmptyTextAndStrippedTags)
{
  show(1000, u"<b>bold</b> text", 0x20);
  EXPECT_EQ(form->StatusCaption(), u"bold text");
  EXPECT_EQ(show(2000, u"", 0), 1);
  EXPECT_EQ(form->StatusCaption(), u"bold text");
  EXPECT_EQ(show(3000, nullptr, 0x1), 1);
  EXPECT_EQ(form->StatusCaption(), u"");
}

TEST_F(StatusLine, UpdateNoticeDialogOnlyOnce)
{
  show(1000, u"Version 12.02 is out.", 0xC0);
  // The same notice, eight seconds later, opens no second dialog.
  show(9000, u"Version 12.02 is out.", 0xC0);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, u"Velmora: New Update Notification");
}

// ShowUserMessage returns the dialog's answer, here the scripted 7, and echoes the content to the
// status line.
TEST_F(StatusLine, UserMessageEchoesAndAsks)
{
  dialogs().answer(7);
  const int answer = form->ShowUserMessage(u"Delete it?", nullptr, nullptr, u"Delete?", 0x4);
  EXPECT_EQ(answer, 7);
  EXPECT_EQ(form->StatusCaption(), u"Delete it?");
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].title, u"Velmora Lite");
  // No echo, no dialog: nothing happens and nothing is returned.
  now += 10000;
  // These flags ask for neither echo nor dialog, so the call returns 0 and shows nothing.
  EXPECT_EQ(form->ShowUserMessage(u"silent", u"C", nullptr, nullptr, 0x300), 0);
  EXPECT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(form->StatusCaption(), u"Delete it?");
  // An error echoes in red with the instruction when there is no content.
  dialogs().answer(1);
  // The content is empty, so the instruction "It failed." is echoed instead, in the error red.
  form->ShowUserMessage(u"", u"Velmora: Error", nullptr, u"It failed.", 0x1);
  EXPECT_EQ(form->StatusCaption(), u"It failed.");
  EXPECT_EQ(colour(), QColor(0xFF, 0, 0));
}

TEST_F(StatusLine, LocationInsertAndModifiedItems)
{
  // Before start-up has finished the items stay as built.
  EXPECT_EQ(form->UpdateStatusBar(0x1C, true, false), 1);
  // From here UpdateStatusBar returns 0; with 0x18 it brings the location and insert/overwrite
  // items up to date.
  root().runState->startupFinished = 1;
  vlm::EditDocument doc;
  doc.setText(u"first\r\nsecond line");
  AttachDocumentToView(form->LMDEdit1, &doc);
  form->LMDEdit1->setCaretOffset(0);
  EXPECT_EQ(form->UpdateStatusBar(0x18, true, false), 0);
  EXPECT_EQ(form->DocLocationStatusBarLabel->text(), QStringLiteral("1: 1"));
  EXPECT_EQ(form->EditorStatusBarInsOvrLabel->text(), QStringLiteral("INS"));
  form->LMDEdit1->setCaretOffset(10);  // "sec|ond": line 2, column 4
  form->LMDEdit1->setOverwriteMode(true);
  form->UpdateStatusBar(0x18, true, false);
  EXPECT_EQ(form->DocLocationStatusBarLabel->text(), QStringLiteral("2: 4"));
  EXPECT_EQ(form->EditorStatusBarInsOvrLabel->text(), QStringLiteral("OVR"));
  // The modified item: read-only wins over unmodified, which wins over changed; 0x80 empties it.
  struct Row {
    bool unmodified, readOnly;
    const char* word;
    unsigned tag;
  };
  // Expected tags: read-only 0x1, unmodified 0x4, changed 0x2; the read-only row is also
  // unmodified and still reads "READ ONLY".
  for (const Row& r : {Row{true, false, "UNCHANGED", 0x4}, Row{false, false, "CHANGED", 0x2},
                       Row{true, true, "READ ONLY", 0x1}}) {
    form->UpdateStatusBar(0x4, r.unmodified, r.readOnly);
    EXPECT_EQ(form->DocModifiedStatusBarLabel->text(), QString::fromLatin1(r.word));
    EXPECT_EQ(form->statusBarTag(), r.tag);
  }
  form->UpdateStatusBar(0x80, false, false);
  EXPECT_EQ(form->DocModifiedStatusBarLabel->text(), QString());
  EXPECT_EQ(form->statusBarTag(), 0u);
  // The document is detached before `doc` leaves scope, so the view keeps no pointer to a
  // destroyed document.
  AttachDocumentToView(form->LMDEdit1, nullptr);
}

// A success message protects itself, yet ClearStatusTextIf clears it 500 ms later when the caption
// equals the given text; another text clears nothing.
TEST_F(StatusLine, AMessageThatNoLongerHoldsLeavesDespiteItsProtection)
{
  show(100000, u"2 errors, 0 warnings.", kStatusSuccess);
  now = 100500;
  EXPECT_FALSE(form->ClearStatusTextIf(u"another text"));
  EXPECT_EQ(form->StatusCaption(), u"2 errors, 0 warnings.");
  EXPECT_TRUE(form->ClearStatusTextIf(u"2 errors, 0 warnings."));
  EXPECT_EQ(form->StatusCaption(), u"");
  EXPECT_FALSE(form->StatusTextStatusBarLabel->font().bold());
  // Nothing is protected any more: a plain message shows at once.
  EXPECT_EQ(show(100600, u"plain", 0), 1);
  EXPECT_EQ(form->StatusCaption(), u"plain");
}

TEST_F(StatusLine, CaptionIsTheApplicationTitleAndDialogTitlesStayAsGiven)
{
  form->UpdateWindowCaption();
  EXPECT_EQ(form->windowTitle(), QStringLiteral("Velmora Lite v12.01"));
  EXPECT_EQ(applicationTitle(), u"Velmora Lite v12.01");
  // Qt's display name would be appended to every window title by the X11 platform.
  EXPECT_FALSE(QGuiApplication::applicationDisplayName().contains(QStringLiteral("Velmora")));
  // A dialog built with the form as parent keeps its given title; nothing of the window caption is
  // added to it.
  TaskDialogWidget dialog(buildTaskDialogSpec(u"Save?", u"Velmora: Save Changes?", 0x23, nullptr, nullptr), form.get());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Velmora: Save Changes?"));
}

} // namespace
