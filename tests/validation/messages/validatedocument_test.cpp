// Validating a document end to end with the real engine, and with an engine whose run fails:
// the earlier results stay and the status line says so.
#include "enginesession.h"

#include "app/qttestapp.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/jobs/validatedocument.h"
#include "validation/jobs/validationjob.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/validatormessages.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

namespace api = vlm::engineapi;
using validationtest::engine;

class FreeingServices : public DocumentServices {
public:
  FreeingServices() { previous = installDocumentServices(this); }
  ~FreeingServices() override { installDocumentServices(previous); }
  void freeResultHandle(int handle) override { engine().VLMFreeHandle(handle, 0); }
  DocumentServices *previous = nullptr;
};

class RecordingHost : public ValidationHost {
public:
  void setStatusText(const char16_t *text, unsigned flags) override { status.emplace_back(text, flags); }
  int configuration() override { return validationtest::configuration(); }
  void showMessageCounts() override { ++counts; }
  void setLastValidatedFile(const std::u16string &path) override { lastFile = path; }
  void reportEngineFailure(unsigned reportBit) override { reports.push_back(reportBit); }
  std::vector<std::pair<std::u16string, unsigned>> status;
  std::vector<unsigned> reports;
  int counts = 0;
  std::u16string lastFile;
};

int failingAnswer = -10;
int32_t failingRun(intptr_t, int32_t, int32_t, int32_t) { return failingAnswer; }

class ValidateDocumentTest : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    SetMessageEngine(&engine());
    document = std::make_unique<fileinfoclass>(nullptr);
    document->editDocument->setLines(validationtest::fixtureLines("two_faults.html"));
  }
  void TearDown() override
  {
    document.reset();
    SetMessageEngine(nullptr);
  }
  FreeingServices services;
  std::unique_ptr<fileinfoclass> document;
  RecordingHost host;
};

TEST_F(ValidateDocumentTest, KeepsTheResultShowsTheStatusAndCounts)
{
  ASSERT_EQ(ValidateDocument(host, document.get(), kModeNone, 0x40), kValidated);
  ASSERT_GT(document->resultHandle, 0);
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status.front().first, u"Validating [Untitled]...");
  EXPECT_EQ(host.status.front().second, 4u);
  EXPECT_EQ(host.counts, 1);
  EXPECT_EQ(document->UpdateMessages(8), 0);
  EXPECT_GE(document->GetMessages().count(), 2);
  EXPECT_TRUE(host.lastFile.empty()) << "an untitled document is no last validated file";
}

TEST_F(ValidateDocumentTest, AFailedRunKeepsTheEarlierResults)
{
  ASSERT_EQ(ValidateDocument(host, document.get(), kModeNone, 0), kValidated);
  const int kept = document->resultHandle;
  ASSERT_EQ(document->UpdateMessages(8), 0);
  const int messages = document->GetMessages().count();

  api::EntryPoints failing = engine();
  failing.VLMRunJob = failingRun;
  SetMessageEngine(&failing);
  const int jobsBefore = engine().VLMGetNumberOfHandles(api::kHandleJob);
  ASSERT_GE(jobsBefore, 0) << "the engine counts its handles";
  for (const int answer : {-1, -10, -20}) {
    failingAnswer = answer;
    host.status.clear();
    host.counts = 0;
    host.reports.clear();
    EXPECT_EQ(ValidateDocument(host, document.get(), kModeNone, 0), kRunFailed) << answer;
    // Only a refusal of the run itself has a report of its own; -10 and -20 are the run's answer.
    EXPECT_EQ(host.reports, answer == -1 ? std::vector<unsigned>{kEngineReportRunJob} : std::vector<unsigned>{})
        << answer;
    ASSERT_FALSE(host.status.empty());
    EXPECT_EQ(host.status.back().first, u"Validation failed.");
    EXPECT_EQ(host.status.back().second, 2u) << "red";
    EXPECT_EQ(host.counts, 0);
    EXPECT_EQ(document->resultHandle, kept);
    EXPECT_EQ(document->UpdateMessages(8), 3) << "the messages were not dropped";
    EXPECT_EQ(document->GetMessages().count(), messages);
  }
  EXPECT_EQ(engine().VLMGetNumberOfHandles(api::kHandleJob), jobsBefore) << "every job handle freed";

  host.status.clear();
  EXPECT_EQ(ValidateDocument(host, document.get(), kModeNone, kValidateQuiet), kRunFailed);
  EXPECT_TRUE(host.status.empty()) << "quiet";
}

TEST_F(ValidateDocumentTest, ReValidationReplacesTheOldResults)
{
  ASSERT_EQ(ValidateDocument(host, document.get(), kModeNone, 0), kValidated);
  const int first = document->resultHandle;
  ASSERT_EQ(document->UpdateMessages(8), 0);
  document->editDocument->setLines({u"<!DOCTYPE html>", u"<html><head><title>t</title></head><body></body></html>"});
  ASSERT_EQ(ValidateDocument(host, document.get(), kModeNone, 0), kValidated);
  EXPECT_NE(document->resultHandle, first);
  EXPECT_EQ(document->messagesUpToDate, 0) << "the new result is read on demand";
  ASSERT_EQ(document->UpdateMessages(8), 0);
  for (int i = 0; i < document->GetMessages().count(); ++i)
    EXPECT_LE(document->GetMessages().at(i)->line, 2);
}

} // namespace
