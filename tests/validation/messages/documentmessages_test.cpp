// A document's message list read on demand from its result handle: re-validation replaces the
// old messages and marks; clearing the results drops them.
#include "enginesession.h"

#include "app/appenv.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/settings/interfaceclass.h"

#include "app/qttestapp.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/messagemarkers.h"
#include "validation/messages/validatormessages.h"

#include <gtest/gtest.h>

namespace {

namespace api = vlm::engineapi;
using validationtest::engine;

// Frees result handles through the engine and switches every highlight on.
class EngineServices : public DocumentServices {
public:
  // Installs itself for its lifetime and restores the previous services on destruction, so nested
  // instances must end in reverse order of creation.
  EngineServices() { previous = installDocumentServices(this); }
  ~EngineServices() override { installDocumentServices(previous); }
  uint32_t editorFlags40() override { return 0x20000000 | 0x1000000 | 0x2000000 | 0x100000; }
  void freeResultHandle(int handle) override
  {
    // Counting frees lets the test check that a document releases its old handle once when it is
    // replaced and once more when the document is destroyed.
    ++freed;
    engine().VLMFreeHandle(handle, 0);
  }
  int engineInteger(int handle, int code) override { return engine().VLMGetIntegerEZ(handle, code); }
  DocumentServices *previous = nullptr;
  int freed = 0;
};

// Counts messages with a line above zero; the test expects marker set 0 to hold exactly that many
// marks.
int messagesWithLine(fileinfoclass &document)
{
  int n = 0;
  for (int i = 0; i < document.GetMessages().count(); ++i)
    n += document.GetMessages().at(i)->line > 0 ? 1 : 0;
  return n;
}

TEST(DocumentMessages, ReadOnDemandAndReplacedByTheNextValidation)
{
  ensureQtTestApp();
  EngineServices services;
  // The document reads its messages through the engine set here; it is reset to null at the end so
  // later tests do not keep using it.
  SetMessageEngine(&engine());
  {
    fileinfoclass document(nullptr);
    const auto lines = validationtest::fixtureLines("two_faults.html");
    document.editDocument->setLines(lines);
    document.SetResultsHandle(validationtest::validateLines(lines));
    ASSERT_GT(document.resultHandle, 0);
    // A new result handle leaves the messages stale until UpdateMessages reads them.
    EXPECT_EQ(document.messagesUpToDate, 0);
    ASSERT_EQ(document.UpdateMessages(8), 0);
    // The first call reads the fresh result and returns 0; a repeat without a new handle returns
    // 3, the up-to-date answer.
    EXPECT_EQ(document.UpdateMessages(8), 3);
    const int errors = engine().VLMGetIntegerEZ(document.resultHandle, api::kResultErrors);
    const int warnings = engine().VLMGetIntegerEZ(document.resultHandle, api::kResultWarnings);
    // Counters 1 and 2 are expected to equal the engine's error and warning totals for the result.
    EXPECT_EQ(document.messageCounters[1], errors);
    EXPECT_EQ(document.messageCounters[2], warnings);
    EXPECT_GE(document.GetMessages().count(), 2);
    EXPECT_EQ(document.editDocument->markerSet(0).count(), messagesWithLine(document));

    // The text is fixed: the new result has no messages, the old marks and highlights are gone.
    std::vector<std::u16string> fixed = lines;
    fixed[4] = u"<p>Some <b>bold text</b></p>";
    fixed[5] = u"<p>Text</p>";
    document.editDocument->setLines(fixed);
    document.SetResultsHandle(validationtest::validateLines(fixed));
    // SetResultsHandle frees the previous handle through the services before taking the new one.
    EXPECT_EQ(services.freed, 1) << "the old result handle is freed";
    ASSERT_EQ(document.UpdateMessages(8), 0);
    EXPECT_EQ(document.messageCounters[1] + document.messageCounters[2],
              engine().VLMGetIntegerEZ(document.resultHandle, api::kResultErrors) +
                  engine().VLMGetIntegerEZ(document.resultHandle, api::kResultWarnings));
    // Line index 5 was highlighted by the old result; after the re-read it has no highlight.
    EXPECT_EQ(GetLineHighlight(document.editDocument, 5), kHighlightNone);
    EXPECT_EQ(document.editDocument->markerSet(0).count(), messagesWithLine(document));

    document.ClearResults(1);
    EXPECT_EQ(document.resultHandle, -1);
    // ClearResults sets the handle to -1, after which UpdateMessages returns 4 and leaves the list
    // empty.
    EXPECT_EQ(document.UpdateMessages(8), 4) << "cleared results: an empty list without result";
    EXPECT_EQ(document.GetMessages().count(), 0);
  }
  // Leaving the scope destroyed the document, which freed its second handle, so two frees in all.
  EXPECT_EQ(services.freed, 2);
  SetMessageEngine(nullptr);
}

// The fixture supplies the root object and run-time state that makeRoot creates, holding the
// command queue and the interface settings read below.
class PhpSyntaxCheckTip : public AppEnvironment {};

TEST_F(PhpSyntaxCheckTip, AResultThatOffersTheCheckQueuesTheNoticeOncePerRun)
{
  ensureQtTestApp();
  makeRoot();
  EngineServices services;
  // The engine's answers, except that every result offers the PHP syntax check.
  api::EntryPoints offering = engine();
  // Only the kResultFlags group is answered here; every other group is passed on to the real
  // engine, so the rest of the result reads as usual.
  offering.VLMGetFlag = [](int32_t handle, int32_t group, uint32_t mask) -> int32_t {
    return group == api::kResultFlags ? 0x20 : engine().VLMGetFlag(handle, group, mask);
  };
  // The second case differs from the first only by clearing bit 0x4000 of the tip flags; the third
  // uses the real engine, whose results do not make the offer.
  const struct Case {
    const char *name;
    const api::EntryPoints *engine;
    uint32_t tipFlags;
    int queued;
  } cases[] = {
    {"offered, notice still to show", &offering, 0x3FFFFFFF, 1},
    {"offered, notice switched off", &offering, 0x3FFFFFFF & ~0x4000u, 0},
    {"not offered", &engine(), 0x3FFFFFFF, 0},
  };
  const auto lines = validationtest::fixtureLines("two_faults.html");
  for (const Case &c : cases) {
    // The queued-once flag lives for the whole run, so it and the command queue are reset per
    // case; otherwise the first case's notice would mask the others.
    PhpSyntaxCheckTipQueued() = false;
    prg->runState->commandQueue.deleteAll();
    prg->interfaceSettings->TipFlags = c.tipFlags;
    SetMessageEngine(c.engine);
    for (int run = 0; run < 2; ++run) {  // two validations: still one notice
      fileinfoclass document(nullptr);
      document.editDocument->setLines(lines);
      document.SetResultsHandle(validationtest::validateLines(lines));
      ASSERT_EQ(document.UpdateMessages(8), 0) << c.name;
    }
    // Counts only queue entries whose text is exactly this command, so other queued commands do
    // not affect the result.
    int queued = 0;
    for (unsigned i = 0; i < prg->runState->commandQueue.getCount(); ++i)
      queued += prg->runState->commandQueue.getPointer(i)->text.toU16String() == u"-IFACETIPFLAGPHPSYNTAXCHECK";
    EXPECT_EQ(queued, c.queued) << c.name;
  }
  SetMessageEngine(nullptr);
  // Reset so later tests start with no notice recorded as queued.
  PhpSyntaxCheckTipQueued() = false;
}

} // namespace
