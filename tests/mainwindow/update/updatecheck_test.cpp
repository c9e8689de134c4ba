// The update checks of the wired program against a loopback server named by the base-address
// setting: the requests sent, the reply shown, refusals and network errors reported at once, the
// timeout, a second start, "ACTipFlags" and the quick check's status line.
#include "../formworld.h"

#include "mainwindow/form/runstate.h"
#include "mainwindow/form/statustextlabel.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/help/helpcommands.h"
#include "mainwindow/update/updatecheck.h"

#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/dialogs/scripteddialogs.h"
#include "app/settings/interfaceclass.h"
#include "app/update/accesscontrolw.h"
#include "app/update/daynumber.h"
#include "app/update/quickupdate.h"
#include "platform/qt/http/httpclient.h"
#include "foundation/settings/zrregistryexw.h"
#include "support/loopbackhttpserver.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char16_t* kProductKey = u"Software\\Corvanel\\Velmora Lite v6";
constexpr const char16_t* kOptionsKey = u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options";

// Each test wires the program, builds a form and runs its idle handler once before any check
// starts.
class UpdateCheck : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->ApplicationEvents1Idle();
  }
  void TearDown() override
  {
    // The timeout is put back to 20000 ms because a test lowers it.
    setUpdateCheckTimeoutMs(20000);
    form.reset();
    FormWorld::TearDown();
  }

  // The key is opened for writing and created if missing, then flushed so the program reads the
  // new value.
  static void writeValue(const char16_t* key, const char16_t* name, const QString& text)
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(key, true));
    ASSERT_TRUE(store.WriteString(name, text.toStdU16String().c_str(), 0));
    store.CloseKeyAndFlush();
  }
  static void writeNumber(const char16_t* key, const char16_t* name, int value)
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(key, true));
    ASSERT_TRUE(store.WriteInteger(name, value));
    store.CloseKeyAndFlush();
  }
  // Returns -1 when the key cannot be opened for reading.
  static int readNumber(const char16_t* key, const char16_t* name)
  {
    ZRRegistryExW store(false);
    int value = -1;
    if (store.OpenKeyReadOnly(key))
      store.ReadInteger(name, value, 0);
    store.CloseKeyAndFlush();
    return value;
  }
  // Writing the server's address as the base makes every check go to that loopback server.
  void useServer(const vlmtest::LoopbackHttpServer& server)
  {
    writeValue(kOptionsKey, u"UpdateCheckBaseAddress", server.url(QString()));
  }

  // The dialogs of the update check among all those shown.
  std::vector<TaskDialogSpec> updateDialogs()
  {
    std::vector<TaskDialogSpec> found;
    for (const TaskDialogSpec& shown : dialogs().shown())
      if (shown.title.rfind(u"Velmora: Update Check", 0) == 0)
        found.push_back(shown);
    return found;
  }

  QString statusText() const { return form->StatusTextStatusBarLabel->message(); }
  // The check is finished when no update check is running.
  bool finished() const { return form->UpdateChecksRunning == 0; }

  std::unique_ptr<TVLMQEForm> form;
};

// The Help command puts "Checking for updates..." on the status line at once; the single request
// carries the version, the URL-encoded configuration version and the flags, and the reply's two
// lines give the dialog's instruction and content.
TEST_F(UpdateCheck, HelpSendsTheFullRequestAndShowsTheReply)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {}, "ZRTDINFOSETINSTRUCTIONONCE=New!\r\nDISPLAYINFOMESSAGE=Version 13 is out\r\n"};
  });
  useServer(server);
  HelpCheckVersionClick(*form);
  EXPECT_EQ(statusText(), "Checking for updates...");
  ASSERT_TRUE(vlmtest::waitUntil([&] { return finished(); }));
  ASSERT_EQ(server.requests().size(), 1);
  const vlmtest::HttpRequestSeen& request = server.requests()[0];
  StrStoreW version;
  version.urlEncode(prg->updateClient->configurationVersion.getBuffer());
  EXPECT_EQ(request.path, "/php/updatechecklite.php3?version=12.0110&configversion=" +
                              QString::fromStdU16String(version.getBuffer()).toUtf8() + "&flags=6660");
  EXPECT_EQ(request.header("User-Agent"), "Velmora Update Check");
  EXPECT_EQ(request.header("Connection").toLower(), "close");
  ASSERT_EQ(updateDialogs().size(), 1u);
  EXPECT_EQ(updateDialogs()[0].content, u"Version 13 is out");
  EXPECT_EQ(updateDialogs()[0].instruction, u"New!");
  // After the reply the timer is gone.
  EXPECT_EQ(form->UpdateCheckTimer, nullptr);
}

// A server answering 500 and a closed port both end the check at once with a Failed dialog that
// names the problem and mentions network and proxy settings; the client and timer are freed each
// time.
TEST_F(UpdateCheck, ARefusalOrANetworkErrorIsReportedAtOnce)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{500, "Internal Server Error", {}, "DISPLAYINFOMESSAGE=never shown"};
  });
  const struct {
    const char* name;
    QString base;
    std::u16string contentStart;
  } cases[] = {
      {"status 500", server.url(QString()), u"Failed: 500 Internal Server Error\n\nplease try again later"},
      {"connection refused", QStringLiteral("http://127.0.0.1:%1").arg(vlmtest::closedLoopbackPort()), u"Failed: "},
  };
  for (const auto& c : cases) {
    writeValue(kOptionsKey, u"UpdateCheckBaseAddress", c.base);
    const size_t before = updateDialogs().size();
    // The count taken before the start lets the wait see this case's new dialog.
    StartUpdateCheck(*form, 0);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return updateDialogs().size() > before; })) << c.name;
    const TaskDialogSpec box = updateDialogs().back();
    EXPECT_EQ(box.title, u"Velmora: Update Check Failed") << c.name;
    EXPECT_EQ(box.content.substr(0, c.contentStart.size()), c.contentStart) << c.name;
    EXPECT_NE(box.content.find(u"check your network connection and proxy settings."), std::u16string::npos) << c.name;
    EXPECT_EQ(form->FullUpdateClient, nullptr) << c.name << ": the client is freed";
    EXPECT_EQ(form->UpdateCheckTimer, nullptr) << c.name;
    EXPECT_TRUE(finished()) << c.name;
  }
}

// The server never answers; with the timeout lowered to 2000 ms, a second start while the first
// runs only says so on the status line and sends no request.
TEST_F(UpdateCheck, ASilentServerTimesOutAndASecondStartOnlySaysSo)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    vlmtest::HttpAnswer answer;
    answer.silent = true;
    return answer;
  });
  useServer(server);
  setUpdateCheckTimeoutMs(2000);
  StartUpdateCheck(*form, 0);
  ASSERT_FALSE(finished());
  StartUpdateCheck(*form, 0);
  EXPECT_EQ(statusText(), "Already checking for updates.");
  ASSERT_TRUE(vlmtest::waitUntil([&] { return server.requests().size() == 1; }));
  ASSERT_TRUE(vlmtest::waitUntil([&] { return !updateDialogs().empty(); }));
  // The timeout dialog suggests Internet access and a down server; after it the check is finished,
  // its client freed, and still just one request was made.
  EXPECT_EQ(updateDialogs().back().content,
            u"Make sure Velmora has Internet access (check your firewall).\n\nIt is also possible that the update check "
            u"server may be down.");
  EXPECT_TRUE(finished());
  EXPECT_EQ(form->FullUpdateClient, nullptr);
  EXPECT_EQ(server.requests().size(), 1);
}

// A reply that never ends: the full check refuses it at its size limit, without reading a line.
TEST_F(UpdateCheck, AnEndlessReplyIsRefusedAtItsLimit)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    vlmtest::HttpAnswer answer;
    answer.raw = "HTTP/1.1 200 OK\r\n\r\nDISPLAYINFOMESSAGE=never shown\r\n";
    // Each call supplies another 16 KB, so the body grows until the 64 KB limit refuses it.
    answer.more = [] { return QByteArray(16 * 1024, 'x'); };
    return answer;
  });
  useServer(server);
  StartUpdateCheck(*form, 0);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return finished(); }));
  ASSERT_EQ(updateDialogs().size(), 1u);
  EXPECT_EQ(updateDialogs()[0].title, u"Velmora: Update Check Failed");
  const QString content = QString::fromStdU16String(updateDialogs()[0].content);
  EXPECT_TRUE(content.startsWith("Failed: The document is larger than the limit of 64 KB")) << content.toStdString();
  EXPECT_EQ(form->FullUpdateClient, nullptr);
}

// The quick check reads what it interprets and no more, and gives up after its time limit. Only
// the trickle, which never ends, meets the short limit: the endless reply must end by its size
// however slowly it is served.
TEST_F(UpdateCheck, QuickCheckReadsLittleAndEndsInTime)
{
  // The endless case sends 64 KB pieces at once under a long limit and must end by size; the
  // trickle case sends one "y" every 50 ms under a 500 ms limit and must end by time.
  const struct {
    const char* name;
    QByteArray piece;  // sent again and again after the headers and "A::Notice "
    int trickleMs;
    int timeLimitMs;
    bool shown;        // the status line shows the notice
  } cases[] = {
      {"endless", QByteArray(64 * 1024, 'x'), 0, 600000, true},
      {"trickle", "y", 50, 500, false},
  };
  for (const auto& c : cases) {
    setQuickUpdateCheckTimeLimitMs(c.timeLimitMs);
    vlmtest::LoopbackHttpServer server([&](const vlmtest::HttpRequestSeen&) {
      vlmtest::HttpAnswer answer;
      answer.raw = "HTTP/1.1 200 OK\r\n\r\n";
      // The trickle starts with only "A", so no notice it could show has begun before the time
      // limit stops it.
      answer.raw += c.trickleMs ? QByteArray("A") : QByteArray("A::Notice ");
      answer.more = [piece = c.piece] { return piece; };
      answer.trickleMs = c.trickleMs;
      return answer;
    });
    useServer(server);
    interfaceclass& ui = *prg->interfaceSettings;
    // This flag and a last date seven days back make the quick check due, as the last-date test
    // below shows.
    ui.Flags4 |= 0x80000;
    ui.QuickUpdateCheckLastDate = TodayDayNumber() - 7;
    QStringList said;
    form->statusTextAsked = [&said](const std::u16string& text, unsigned) { said << QString::fromStdU16String(text); };
    StartQuickUpdateCheck(*form);
    THttpCli* client = form->QuickUpdateClient;
    ASSERT_NE(client, nullptr) << c.name;
    ASSERT_TRUE(vlmtest::waitUntil([&] { return client->State() == HttpState::Ready; })) << c.name;
    // The client stops reading after kQuickReplyReadBytes of body, however much more the server
    // offers.
    EXPECT_LE(client->BodyBytes(), kQuickReplyReadBytes) << c.name;
    QCoreApplication::processEvents();
    form->statusTextAsked = nullptr;
    EXPECT_EQ(said.size(), c.shown ? 1 : 0) << c.name;
    if (c.shown) {
      EXPECT_TRUE(said.value(0).startsWith("Notice xxx")) << said.value(0).toStdString();
      // The notice is kQuickReplyLimit minus 3 characters long, the 3 being the "A::" that comes
      // before it.
      EXPECT_EQ(said.value(0).size(), kQuickReplyLimit - 3) << c.name;
    }
    // The finished client is freed before the next case replaces the server.
    FreeFinishedQuickUpdateClient(*form);
  }
  setQuickUpdateCheckTimeLimitMs(kQuickCheckTimeLimitMs);
}

// With flag 0x40 the stored ACTipFlags value is not read into the settings; with 0 it is read
// (12345) and written back to the store.
TEST_F(UpdateCheck, TipFlagsAreReadAndWrittenUnlessAsked)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {}, ""};
  });
  useServer(server);
  writeNumber(kProductKey, u"ACTipFlags", 12345);
  StartUpdateCheck(*form, 0x40);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return finished(); }));
  EXPECT_NE(prg->interfaceSettings->ACTipFlags, 12345u) << "flag 0x40: not read";

  prg->interfaceSettings->ACTipFlags = 1;
  StartUpdateCheck(*form, 0);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return finished(); }));
  EXPECT_EQ(prg->interfaceSettings->ACTipFlags, 12345u);
  EXPECT_EQ(readNumber(kProductKey, u"ACTipFlags"), 12345);
}

// The text after "A::" goes to the status line and today's day number is stored; the request path
// holds the version and edition.
TEST_F(UpdateCheck, QuickCheckShowsItsTextAndStoresTheDate)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {}, "A::Velmora Lite 13 is available"};
  });
  useServer(server);
  interfaceclass& ui = *prg->interfaceSettings;
  ui.Flags4 |= 0x80000;
  ui.QuickUpdateCheckLastDate = TodayDayNumber() - 7;
  StartQuickUpdateCheck(*form);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return statusText() == "Velmora Lite 13 is available"; }));
  EXPECT_EQ(ui.QuickUpdateCheckLastDate, TodayDayNumber());
  ASSERT_EQ(server.requests().size(), 1);
  EXPECT_EQ(server.requests()[0].path, "/php/quickupdatecheck.php?majorv=V120&minorv=120110&e=lite&r=1");
  EXPECT_EQ(server.requests()[0].header("User-Agent"), "Velmora Update Check");
  FreeFinishedQuickUpdateClient(*form);
  EXPECT_EQ(form->QuickUpdateClient, nullptr);

  // Checked today: not due again.
  StartQuickUpdateCheck(*form);
  EXPECT_EQ(form->QuickUpdateClient, nullptr);
}

// True when a dialog with this title was shown without taking the focus.
bool shownWithoutFocus(const ScriptedDialogs& dialogs, const std::u16string& title)
{
  const auto& titles = dialogs.shownWithoutFocus();
  return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// The boxes of a check the program started by itself (queued after the start) come while the
// user may be typing: they leave the keys in the page. A check asked for from Help shows its boxes
// as any command does.
TEST_F(UpdateCheck, OnlyBoxesOfACheckAskedForFromHelpTakeTheKeyboard)
{
  vlmtest::LoopbackHttpServer answers([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {}, "DISPLAYINFOMESSAGE=Version 13\r\nDISPLAYQUESTIONMESSAGE=Get it?\r\n"};
  });
  vlmtest::LoopbackHttpServer refuses([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{500, "Internal Server Error", {}, ""};
  });
  const struct {
    const char* name;
    const vlmtest::LoopbackHttpServer* server;
    unsigned flags;
    std::vector<std::u16string> titles;
    bool withoutFocus;
  } cases[] = {
      {"reply, from Help", &answers, kUpdateCheckFromHelp,
       {u"Velmora: Update Check Information Message", u"Velmora: Update Check Question"}, false},
      {"reply, queued", &answers, kUpdateCheckQueuedYes,
       {u"Velmora: Update Check Information Message", u"Velmora: Update Check Question"}, true},
      {"refusal, from Help", &refuses, kUpdateCheckFromHelp, {u"Velmora: Update Check Failed"}, false},
      {"refusal, queued", &refuses, kUpdateCheckQueued2, {u"Velmora: Update Check Failed"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useServer(*c.server);
    // A new recorder for each case, so the counts below cover only this case's dialogs.
    ScriptedDialogs fresh;
    StartUpdateCheck(*form, c.flags);
    ASSERT_TRUE(vlmtest::waitUntil([&] { return finished() && fresh.shown().size() >= c.titles.size(); }));
    ASSERT_EQ(fresh.shown().size(), c.titles.size());
    for (size_t i = 0; i < c.titles.size(); ++i)
      EXPECT_EQ(fresh.shown()[i].title, c.titles[i]);
    // Queued starts show every dialog without focus; starts from Help show none that way.
    EXPECT_EQ(fresh.shownWithoutFocus().size(), c.withoutFocus ? c.titles.size() : 0u);
  }
}

// The quick check's note with ":MSGBOX:" and the question queued after the start.
TEST_F(UpdateCheck, TheQuickChecksBoxAndTheQueuedQuestionLeaveTheKeys)
{
  // A reply starting with ":MSGBOX:" is shown as a notification dialog that leaves the focus in
  // the page.
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {}, ":MSGBOX::Velmora Lite 13 is available"};
  });
  useServer(server);
  interfaceclass& ui = *prg->interfaceSettings;
  ui.Flags4 |= 0x80000;
  ui.QuickUpdateCheckLastDate = TodayDayNumber() - 7;
  StartQuickUpdateCheck(*form);
  ASSERT_TRUE(vlmtest::waitUntil([&] { return shownWithoutFocus(dialogs(), u"Velmora: New Update Notification"); }));
  EXPECT_EQ(dialogs().last().content, u"Velmora Lite 13 is available");
  FreeFinishedQuickUpdateClient(*form);

  // The queued command asks first; answered No, it shows its question without focus and starts no
  // full check.
  dialogs().answer(IDNO);
  formstate::queueCommand(u"-CheckForUpdates", 0);
  form->ProcessCommandQueue();
  EXPECT_TRUE(shownWithoutFocus(dialogs(), u"Velmora: Check For Updates?"));
  EXPECT_EQ(form->FullUpdateClient, nullptr) << "No starts no check";
}

} // namespace
