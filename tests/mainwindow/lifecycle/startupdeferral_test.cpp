// What the start leaves for later: the spelling dictionary is read when the first words need it
// (live spelling on a worker thread, so typing goes on; a check at once), with the user's words
// from before the read still counting; the quick update check, and with it the network stack,
// waits until the start is over.
#include "../formworld.h"

#include "app/settings/interfaceclass.h"
#include "app/core/prgclass.h"
#include "foundation/settings/zrregistryexw.h"
#include "mainwindow/form/startupdelays.h"
#include "mainwindow/form/statustextlabel.h"
#include "platform/qt/http/httpclient.h"
#include "support/loopbackhttpserver.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/spelling/formspelling.h"
#include "mainwindow/wiring/formpanes.h"
#include "platform/base/spell/spellchecker.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "platform/qt/spell/livespelling.h"
#include "validation/documents/fileinfoclass.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

class StartupDeferral : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    form = std::make_unique<TVLMQEForm>();
    form->ApplicationEvents1Idle();  // the start finished
    ASSERT_NE(formSpelling(), nullptr);
  }
  void TearDown() override
  {
    form.reset();
    FormWorld::TearDown();
  }
  vlm::SpellChecker &checker() { return formSpelling()->checker; }
  fileinfoclass *open(const char *name, const QByteArray &bytes)
  {
    const QString file = writeFile(name, bytes);
    EXPECT_EQ(form->Panes()->addNewFileTab(nullptr, file.toStdU16String(), -1, 0), 0);
    return form->Panes()->files().FindOpenDocument(file.toStdU16String().c_str());
  }
  std::vector<std::u16string> marked(fileinfoclass &document)
  {
    const std::u16string text = document.editDocument->text();
    std::vector<std::u16string> out;
    for (const auto &[begin, end] : formSpelling()->live->marked(*form->CurrentEditView))
      out.push_back(text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin)));
    return out;
  }
  std::unique_ptr<TVLMQEForm> form;
};

// Live spelling of a page with words starts the read and marks nothing until the dictionary is
// in; then the visible words are checked, and a word the user added before the read is no
// misspelling. An empty page needs no dictionary.
TEST_F(StartupDeferral, LiveSpellingReadsTheDictionaryInTheBackgroundWhenWordsNeedIt)
{
  if (!checker().HasDictionary())
    GTEST_SKIP() << "no en_US dictionary installed";
  EXPECT_FALSE(checker().dictionary().IsRead()) << "the start read the dictionary";
  form->show();
  SetLiveSpelling(true);
  formSpelling()->live->refreshNow();  // the start's empty document
  EXPECT_FALSE(checker().dictionary().IsRead()) << "an empty page needs no dictionary";

  ASSERT_TRUE(checker().AddWord(u"Zorblax"));  // before the dictionary is read
  fileinfoclass *document = open("page.html", "<p>Zorblax wrote teh letter</p>\n");
  ASSERT_NE(document, nullptr);
  ASSERT_EQ(form->CurrentEditView->document(), document->editDocument);
  formSpelling()->live->refreshNow();
  EXPECT_TRUE(marked(*document).empty()) << "nothing is marked before the dictionary is in";
  // The worker's read comes in through the event loop (a generous limit: a loaded machine).
  QElapsedTimer waited;
  waited.start();
  while (!checker().dictionary().IsRead() && waited.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  ASSERT_TRUE(checker().dictionary().IsRead());
  EXPECT_EQ(marked(*document), std::vector<std::u16string>{u"teh"});
  EXPECT_TRUE(checker().WordAcceptable(u"Zorblax"));
  EXPECT_FALSE(checker().WordAcceptable(u"Zorblaxx"));
}

// A check that asks (F7, the validator's spelling, suggestions) reads the dictionary at once and
// waits for it; the user's word list still applies.
TEST_F(StartupDeferral, ACheckReadsTheDictionaryAtOnce)
{
  if (!checker().HasDictionary())
    GTEST_SKIP() << "no en_US dictionary installed";
  ASSERT_FALSE(checker().dictionary().IsRead());
  ASSERT_TRUE(checker().AddWord(u"Qwerbly"));
  const unsigned long before = checker().revision();
  EXPECT_FALSE(checker().WordAcceptable(u"teh"));
  EXPECT_TRUE(checker().dictionary().IsRead());
  EXPECT_GT(checker().revision(), before) << "answers given before the read are stale";
  EXPECT_TRUE(checker().WordAcceptable(u"letter"));
  EXPECT_TRUE(checker().WordAcceptable(u"Qwerbly"));
  const std::vector<std::u16string> suggestions = checker().Suggestions(u"teh");
  EXPECT_NE(std::find(suggestions.begin(), suggestions.end(), u"the"), suggestions.end());
}

// The start's idle calls make no network manager: the quick update check (on at a first start,
// due at every start until the server sends a notice) asks the server a while after idle call 10.
TEST_F(StartupDeferral, TheQuickUpdateCheckWaitsUntilTheStartIsOver)
{
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen &) {
    return vlmtest::HttpAnswer{200, "OK", {}, "A::Velmora Lite 13 is available"};
  });
  {
    ZRRegistryExW store(false);
    ASSERT_TRUE(store.OpenKey(u"Software\\Corvanel\\Velmora Lite v6\\Editor\\Options", true));
    ASSERT_TRUE(store.WriteString(u"UpdateCheckBaseAddress", server.url(QString()).toStdU16String().c_str(), 0));
    store.CloseKeyAndFlush();
  }
  ASSERT_TRUE(prg->interfaceSettings->Flags4 & 0x80000) << "the quick check is on at a first start";
  struct ShortDelay {
    int kept = quickUpdateCheckDelayMs();
    ShortDelay() { quickUpdateCheckDelayMs() = 300; }
    ~ShortDelay() { quickUpdateCheckDelayMs() = kept; }
  } shortDelay;
  for (int call = 2; call <= 50; ++call)
    form->ApplicationEvents1Idle();
  EXPECT_EQ(form->QuickUpdateClient, nullptr);
  EXPECT_TRUE(form->findChildren<QNetworkAccessManager *>().isEmpty()) << "a network manager was made at start";
  EXPECT_TRUE(server.requests().empty());
  ASSERT_TRUE(vlmtest::waitUntil([&] { return server.requests().size() == 1; }));
  EXPECT_EQ(server.requests()[0].header("User-Agent"), "Velmora Update Check");
  EXPECT_TRUE(vlmtest::waitUntil([&] { return form->StatusTextStatusBarLabel->message() == "Velmora Lite 13 is available"; }));
}

} // namespace
