// The update checks' plain rules: day numbers, when the quick check is due, when the engine's
// date asks for a full check, and what the quick and full replies do.
#include "../appenv.h"

#include "app/dialogs/linkedtext.h"
#include "app/update/daynumber.h"
#include "app/update/quickupdate.h"
#include "app/update/updatereply.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

TEST(UpdateDayNumber, FollowsTheFormulaAcrossMonthEnds)
{
  const struct {
    const char* name;
    int y, m, d;
    int expected;
  } cases[] = {
      {"31 January", 2026, 1, 31, 740038},
      {"1 February: the same number as the day before", 2026, 2, 1, 740038},
      {"28 February", 2026, 2, 28, 740065},
      {"1 March: three numbers skipped", 2026, 3, 1, 740069},
      {"31 December", 2026, 12, 31, 740373},
      {"1 January: the same number as New Year's Eve", 2027, 1, 1, 740373},
  };
  for (const auto& c : cases)
    EXPECT_EQ(UpdateCheckDayNumber(c.y, c.m, c.d), c.expected) << c.name;
}

// The interval is 7 days: 6 days since the last check is not due and 7 is. A last check 7 days in
// the future (the clock set back) is due as well, so the gap counts in either direction. A quiet
// start or a switched-off check is never due, even 30 days late.
TEST(QuickUpdateCheck, IsDueAfterTheIntervalEitherWayAndNeverOnAQuietStart)
{
  // An arbitrary day number. Each case sets the last check relative to it.
  const int today = 740100;
  const struct {
    const char* name;
    bool on;
    int last;
    bool quiet;
    bool due;
  } cases[] = {
      {"7 days ago", true, today - 7, false, true},
      {"6 days ago", true, today - 6, false, false},
      {"clock set back 7 days", true, today + 7, false, true},
      {"quiet start", true, today - 30, true, false},
      {"switched off", false, today - 30, false, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(QuickUpdateCheckDue(c.on, c.last, 7, today, c.quiet), c.due) << c.name;
}

TEST(QuickUpdateCheck, EngineDateAheadOrFarAwayAsksForAFullCheck)
{
  const int today = 740100;
  // The engine's day asks for a full check when it is later than today by any amount, or at least
  // 14 days earlier. 13 days back gives false, 14 gives true, and the same day gives false.
  EXPECT_TRUE(EngineDateAsksForUpdateCheck(today + 1, today)) << "the engine is ahead";
  EXPECT_FALSE(EngineDateAsksForUpdateCheck(today - 13, today));
  EXPECT_TRUE(EngineDateAsksForUpdateCheck(today - 14, today));
  EXPECT_FALSE(EngineDateAsksForUpdateCheck(today, today));
  // -1 is far below any real day number, so an engine that reported no date falls into the
  // far-away case.
  EXPECT_TRUE(EngineDateAsksForUpdateCheck(-1, today)) << "no engine bound reads as -1";
}

TEST(QuickUpdateCheck, ReplyDirectivesEndInsideTheFirstDoubleColon)
{
  const struct {
    const char* name;
    std::u16string body;
    bool notice;
    std::u16string text;
    unsigned kind;
  } cases[] = {
      {"letter and text", u"A::New release", true, u"New release", 0x68},
      {"beep", u":BEEP:::x", true, u":x", 0x78},
      {"message box", u":MSGBOX:::Hello", true, u":Hello", 0xE8},
      {"directives are case-exact", u":beep:::x", true, u":x", 0x68},
      {"directive after the marker does not count", u"A:::BEEP:", true, u":BEEP:", 0x68},
      {"no marker", u"nothing to say", false, u"", 0},
  };
  // The reply's first "::" splits the notice from its text. In ":BEEP:::x" the first "::" is the
  // sixth and seventh characters, so the text after it is ":x". ":BEEP:" ends on the first colon
  // of that marker and adds 0x10 to the kind (0x68 becomes 0x78), and ":MSGBOX:" adds 0x80 (0xE8).
  // A lowercase directive, or one after the marker, changes nothing. A body without "::" gives no
  // notice and kind 0.
  for (const auto& c : cases) {
    const QuickReply reply = InterpretQuickReply(c.body);
    EXPECT_EQ(reply.notice, c.notice) << c.name;
    EXPECT_EQ(reply.text, c.text) << c.name;
    EXPECT_EQ(reply.kind, c.kind) << c.name;
  }
  // "A::" plus 597 characters makes 600. The body is cut to 512 first, then the 3 marker
  // characters come off, leaving 509. A marker starting at position 512 is past the cut, so it
  // gives no notice.
  const std::u16string longReply = u"A::" + std::u16string(597, u'x');
  EXPECT_EQ(InterpretQuickReply(longReply).text.size(), 509u) << "600 characters are cut at 512";
  EXPECT_FALSE(InterpretQuickReply(std::u16string(512, u'x') + u"::late").notice);
}

// Records what a reply does besides its dialogs (which go through the scripted dialogs).
class RecordingActions : public UpdateReplyActions {
public:
  // The pushed string is only a marker that the tests expect as the first event. A reply with no
  // lines never calls this.
  void replyStarts() override { events.push_back(u"16017"); }
  // Records the call, then passes it to the base, so the scripted dialogs still see it and answer
  // it.
  int showDialog(QWidget* owner, const std::u16string& content, const char16_t* caption, unsigned type,
                 const char16_t* instruction, ZRTDInfo& extras) override
  {
    events.push_back(u"dialog");
    return UpdateReplyActions::showDialog(owner, content, caption, type, instruction, extras);
  }
  // Records the address instead of opening it, so a test can check which addresses would open and
  // in what order.
  void openAddress(QWidget*, const std::u16string& url) override { events.push_back(u"open " + url); }
  std::vector<std::u16string> events;
};

// The environment fixture supplies dialogs(), which keeps each dialog shown and returns a scripted
// answer.
class UpdateReply : public AppEnvironment {};

TEST_F(UpdateReply, OnceTextsGoToTheNextDialogOnlyAndResetDropsTheRest)
{
  RecordingActions actions;
  // Keys match without regard to case, unknown keys are skipped, and a literal backslash-n in a
  // value becomes a newline. The once-instruction reaches only the first dialog. The footer lasts
  // until ZRTDINFORESET. The expanded text is set after the reset, so it reaches only the error
  // dialog.
  InterpretUpdateReply(nullptr,
                       {u"ZRTDINFOSETINSTRUCTIONONCE=First only", u"zrtdinfosetfooterinfo=Kept\\nfooter",
                        u"DISPLAYINFOMESSAGE=one", u"DisplayQuestionMessage=two", u"ZRTDINFORESET=TRUE",
                        u"ZRTDINFOSETEXPANDEDTEXTONCE=More\\nlines", u"SOMETHINGELSE=ignored",
                        u"DISPLAYERRORMESSAGE=three"},
                       actions);
  // One start marker plus three dialogs. The ignored line adds no event.
  ASSERT_EQ(actions.events.size(), 4u);
  EXPECT_EQ(actions.events[0], u"16017") << "the engine hears of the reply first";
  const auto& shown = dialogs().shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].instruction, u"First only");
  EXPECT_EQ(shown[0].footer, u"Kept\nfooter");
  EXPECT_EQ(shown[0].title, u"Velmora: Update Check Information Message");
  // With the once-text used up, the question falls back to its own instruction.
  EXPECT_EQ(shown[1].instruction, u"Question...");
  EXPECT_EQ(shown[1].footer, u"Kept\nfooter");
  EXPECT_EQ(shown[2].instruction, u"Error!");
  EXPECT_EQ(shown[2].footer, u"") << "reset";
  EXPECT_EQ(shown[2].expandedText, u"More\nlines");
}

TEST_F(UpdateReply, NoToAQuestionSkipsTheNextLineAndOnlyWebAddressesOpen)
{
  // Every scripted dialog now answers No.
  dialogs().answer(IDNO);
  RecordingActions actions;
  // The No skips the first address line. Of the remaining addresses only the https one opens; the
  // file and script addresses are dropped without any event.
  InterpretUpdateReply(nullptr,
                       {u"DISPLAYQUESTIONMESSAGE=Download?", u"GOTOURL=https://example.org/skipped",
                        u"GOTOURL=file:///etc/passwd", u"GOTOURL=javascript:alert(1)", u"GOTOURL=https://example.org/get"},
                       actions);
  EXPECT_EQ(actions.events, (std::vector<std::u16string>{u"16017", u"dialog", u"open https://example.org/get"}));
  EXPECT_EQ(dialogs().shown()[0].instruction, u"Question...");
}

// Dialogs that wait for the user without holding the program (a check the program started by
// itself): the reply is read on only once each is answered, a No still skips the next line, and
// the once-texts went with the dialog they were meant for.
class LaterActions : public UpdateReplyActions {
public:
  // Stores the answer callback instead of answering, so the reading pauses here until answer() is
  // called.
  void askDialog(QWidget*, const std::u16string& content, const char16_t*, unsigned, const char16_t*, ZRTDInfo&,
                 std::function<void(int)> answered) override
  {
    events.push_back(u"asked " + content);
    waiting = std::move(answered);
  }
  void openAddress(QWidget*, const std::u16string& url) override { events.push_back(u"open " + url); }
  // The callback is moved out and the member emptied before the call. The call may read on to the
  // next dialog and store a new callback in this same member, which would otherwise overwrite the
  // function while it runs. Setting nullptr leaves the moved-from member reliably empty.
  void answer(int button)
  {
    auto answered = std::move(waiting);
    waiting = nullptr;
    answered(button);
  }
  std::vector<std::u16string> events;
  std::function<void(int)> waiting;
};

TEST_F(UpdateReply, DialogsAnsweredLaterReadOnFromTheirAnswer)
{
  // Runs the same reply twice: once answering the question No, once Yes.
  for (const int button : {IDNO, IDYES}) {
    SCOPED_TRACE(button == IDNO ? "No" : "Yes");
    auto actions = std::make_shared<LaterActions>();
    InterpretUpdateReply(nullptr,
                         {u"DISPLAYINFOMESSAGE=News", u"DISPLAYQUESTIONMESSAGE=Download?",
                          u"GOTOURL=https://example.org/get", u"GOTOURL=https://example.org/other"},
                         actions);
    // Only the info dialog has been asked so far. The question and both addresses wait for its
    // answer.
    EXPECT_EQ(actions->events, (std::vector<std::u16string>{u"asked News"})) << "nothing read past a waiting dialog";
    std::weak_ptr<LaterActions> kept = actions;
    // The test drops its own reference. The weak pointer then shows that the paused reading keeps
    // the actions object alive.
    actions.reset();
    ASSERT_FALSE(kept.expired()) << "the reading holds its actions while a dialog waits";
    const std::shared_ptr<LaterActions> seen = kept.lock();
    // IDOK answers the info dialog, and the reading goes on to ask the question.
    seen->answer(IDOK);
    EXPECT_EQ(seen->events.back(), u"asked Download?");
    // No skips the next address, so the second one opens. Yes opens the first, and the second
    // stays shut because a reply opens one address. Either way there are three events in all.
    seen->answer(button);
    EXPECT_EQ(seen->events.back(), button == IDNO ? u"open https://example.org/other" : u"open https://example.org/get");
    EXPECT_EQ(seen->events.size(), 3u);
  }
}

// A flood of message lines: the first dialog of each kind, one address, and a question left out
// is taken as No.
TEST_F(UpdateReply, AFloodShowsTheFirstOfEachKindAndOpensOneAddress)
{
  // Yes opens the address after the first question. Every later question goes unshown and is taken
  // as No, so it skips the address after it.
  dialogs().answer(IDYES);
  std::vector<std::u16string> lines = {u"DISPLAYQUESTIONMESSAGE=First?", u"GOTOURL=https://example.org/first"};
  // 1000 rounds of 5 lines each make 5002 lines in all, yet only three dialogs and one address
  // come out.
  for (int i = 0; i < 1000; ++i) {
    const std::u16string n = QString::number(i).toStdU16String();
    lines.push_back(u"DISPLAYINFOMESSAGE=info " + n);
    lines.push_back(u"DISPLAYERRORMESSAGE=error " + n);
    lines.push_back(u"DISPLAYQUESTIONMESSAGE=again " + n);
    lines.push_back(u"GOTOURL=https://example.org/" + n);
    lines.push_back(u"GOTOURL=https://example.org/other" + n);
  }
  RecordingActions actions;
  InterpretUpdateReply(nullptr, lines, actions);
  EXPECT_EQ(actions.events, (std::vector<std::u16string>{u"16017", u"dialog", u"open https://example.org/first",
                                                         u"dialog", u"dialog"}));
  const auto& shown = dialogs().shown();
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].content, u"First?");
  EXPECT_EQ(shown[1].content, u"info 0");
  EXPECT_EQ(shown[2].content, u"error 0");
}

TEST_F(UpdateReply, FooterAddressesBecomeLinksOnlyWhenTheMakersAddressIsThere)
{
  // One reply per footer: a reply shows one dialog of a kind.
  for (const std::u16string footer : {u"See https://www.velmora-lite.example/new", u"See https://elsewhere.example/x",
                                      u"<a href=\"https://www.velmora-lite.example/\">x</a>"}) {
    RecordingActions actions;
    InterpretUpdateReply(nullptr, {u"ZRTDINFOSETFOOTERINFOONCE=" + footer, u"DISPLAYINFOMESSAGE=a", u"DISPLAYERRORMESSAGE=b"},
                         actions);
  }
  const auto& shown = dialogs().shown();
  ASSERT_EQ(shown.size(), 6u);
  // Only the first footer names the maker's site, so only it goes through linkAddresses and allows
  // links. The second footer names another site and stays plain text.
  EXPECT_TRUE(shown[0].linksAllowed);
  EXPECT_EQ(shown[0].footer, linkAddresses(u"See https://www.velmora-lite.example/new"));
  EXPECT_EQ(shown[1].footer, u"") << "once";
  EXPECT_EQ(shown[2].footer, u"See https://elsewhere.example/x");
  // The third footer's anchor markup comes through as a single piece of text, not as a link.
  EXPECT_EQ(splitLinkedText(shown[4].footer).size(), 1u) << "a reply's own markup stays text";
}

TEST_F(UpdateReply, DisplayFlagsSetTheExtrasFlags)
{
  RecordingActions actions;
  // 24 is 0x8 plus 0x10: Cancel is added and OK removed, leaving only Cancel.
  InterpretUpdateReply(nullptr, {u"ZRTDINFOSETDISPFLAGS=24", u"DISPLAYINFOMESSAGE=x"}, actions);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().shown()[0].buttonIds(), (std::vector<int>{IDCANCEL})) << "0x8 adds Cancel, 0x10 removes OK";
}

TEST_F(UpdateReply, AnEmptyReplyTellsTheEngineNothing)
{
  RecordingActions actions;
  InterpretUpdateReply(nullptr, {}, actions);
  // With no lines there are no events at all, not even the start marker.
  EXPECT_TRUE(actions.events.empty());
  // "\r\n" counts as one break and yields no empty line. A lone "\r" or a lone "\n" also ends a
  // line.
  EXPECT_EQ(UpdateReplyLines("a\r\nb\rc\nd"), (std::vector<std::u16string>{u"a", u"b", u"c", u"d"}));
}

} // namespace
