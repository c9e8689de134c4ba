// The desktop's verbs as queue lines: "-v" opens every document after it and validates each one
// that opened, "-o" only opens; a line handed over by a second start is queued the same way.
#include "../formworld.h"

#include "mainwindow/files/documentfiles.h"
#include "mainwindow/form/vlmqeform.h"
#include "mainwindow/wiring/formpanes.h"

#include "app/core/commandlinetext.h"
#include "app/core/commandqueue.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"
#include "support/loopbackhttpserver.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/documents/documentwebsource.h"

#include <gtest/gtest.h>

namespace {

// Fixture for command lines queued on the run state and then processed by the form.
class VerbQueue : public FormWorld {
protected:
  void SetUp() override
  {
    FormWorld::SetUp();
    wireProgram();
    prg->interfaceSettings->Flags2V45 &= ~0x2u;  // no validation on open: only the verb validates
  }

  // Returns null when the file is not open, which the callers assert against.
  fileinfoclass* opened(TVLMQEForm& form, const QString& file)
  {
    return form.Panes()->files().FindOpenDocument(file.toStdU16String().c_str());
  }
};

TEST_F(VerbQueue, ValidateOpensAndValidatesEveryPageEditOnlyOpens)
{
  const QString first = writeFile("first.html", "<html><body><p>open <b>bold</p></body></html>\n");
  const QString second = writeFile("second.html", "<html><body><p>x</body></html>\n");
  const QString third = writeFile("third.html", "<html><body><p>y</p></body></html>\n");
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  // The paths are quoted so that each stays one word. The verb is written "-V" here, and the test
  // expects it to validate both pages just as "-v" would.
  const std::u16string validateLine =
      u"-V " + quoteCommandLineWord(first.toStdU16String()) + u" " + quoteCommandLineWord(second.toStdU16String());
  // Lines are only queued here; nothing is opened until ProcessCommandQueue runs.
  QueueCommand(prg->runState, validateLine.c_str(), 0);
  QueueCommand(prg->runState, (u"-o " + quoteCommandLineWord(third.toStdU16String())).c_str(), 0);
  // Both queued lines are handled in this one call, so all three documents must be open when it
  // returns.
  form.ProcessCommandQueue();
  for (const QString& file : {first, second}) {
    fileinfoclass* document = opened(form, file);
    ASSERT_NE(document, nullptr) << file.toStdString();
    // Validation is off on open (see SetUp), so a result here can only come from the verb.
    EXPECT_NE(document->resultHandle, -1) << file.toStdString() << " was validated";
  }
  fileinfoclass* document = opened(form, third);
  ASSERT_NE(document, nullptr);
  // Opened by "-o" with the same option off, the third page must carry no result.
  EXPECT_EQ(document->resultHandle, -1) << "-o only opens";
}

// "-v" with a web address: the page is downloaded, opened and then validated.
TEST_F(VerbQueue, ValidateDownloadsAWebAddressThenValidatesIt)
{
  // Every request gets the same 200 HTML answer, a page with an unclosed <b>.
  vlmtest::LoopbackHttpServer server([](const vlmtest::HttpRequestSeen&) {
    return vlmtest::HttpAnswer{200, "OK", {{"Content-Type", "text/html"}}, "<html><body><p>web <b>page</p></body></html>\n"};
  });
  const QString address = server.url("/page.html");
  TVLMQEForm form;
  form.ApplicationEvents1Idle();
  // The address is passed unquoted, since it holds no spaces.
  QueueCommand(prg->runState, (u"-v " + address.toStdU16String()).c_str(), 0);
  form.ProcessCommandQueue();
  DocumentList& documents = *prg->runState->documents;
  fileinfoclass* document = nullptr;
  // The downloaded document appears in the list only later, so the list is polled until a document
  // whose web source has this address shows up.
  ASSERT_TRUE(vlmtest::waitUntil([&] {
    // Every document is scanned, and the last one that matches wins. Documents without a web
    // source are skipped.
    for (unsigned i = 0; i < documents.getCount(); ++i)
      if (fileinfoclass* d = documents.getPointer(i); d && d->webSource() && d->webSource()->address() == address.toStdU16String())
        document = d;
    return document != nullptr;
  }));
  // The document is found once opened; the verb must have validated it too.
  EXPECT_NE(document->resultHandle, -1) << "validated once opened";
}

} // namespace
