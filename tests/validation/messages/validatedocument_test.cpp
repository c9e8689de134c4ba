// Validating a document end to end with the real engine, and with an engine whose run fails:
// the earlier results stay and the status line says so.
#include "enginesession.h"

#include "app/qttestapp.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/engine/enginecalls.h"
#include "validation/jobs/fileresults.h"
#include "validation/jobs/validatedocument.h"
#include "validation/jobs/validationjob.h"
#include "validation/messages/messageengine.h"
#include "validation/messages/validatormessages.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <utility>
#include <vector>

namespace {

namespace api = vlm::engineapi;
using validationtest::engine;

// Installs itself as the document services for its lifetime and puts back whatever
// installDocumentServices returned when it goes, so result handles given up through these services
// are freed in the real engine.
class FreeingServices : public DocumentServices {
public:
  FreeingServices() { previous = installDocumentServices(this); }
  ~FreeingServices() override { installDocumentServices(previous); }
  void freeResultHandle(int handle) override { engine().VLMFreeHandle(handle, 0); }
  DocumentServices *previous = nullptr;
};

// Stands in for the main window. Every status text with its flags, every engine report bit, each
// count refresh and the last validated path are recorded for the tests to check, and the path and
// results folder it hands out are set by a test.
class RecordingHost : public ValidationHost {
public:
  std::u16string pathToValidate() override { return fileToValidate; }
  std::u16string fileResultsFolder() override { return resultsFolder; }
  void setStatusText(const char16_t *text, unsigned flags) override { status.emplace_back(text, flags); }
  int configuration() override { return validationtest::configuration(); }
  void showMessageCounts() override { ++counts; }
  void setLastValidatedFile(const std::u16string &path) override { lastFile = path; }
  void reportEngineFailure(unsigned reportBit) override { reports.push_back(reportBit); }
  std::vector<std::pair<std::u16string, unsigned>> status;
  std::vector<unsigned> reports;
  int counts = 0;
  std::u16string lastFile;
  std::u16string fileToValidate, resultsFolder;
};

// The answer failingRun gives for any job; the failed-run test sets it before each run.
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
    // The document is freed while the real engine is still the message engine, and only then is
    // the engine cleared.
    document.reset();
    SetMessageEngine(nullptr);
  }
  // As the first member, it is built before the document and destroyed after it.
  FreeingServices services;
  std::unique_ptr<fileinfoclass> document;
  RecordingHost host;
};

TEST_F(ValidateDocumentTest, KeepsTheResultShowsTheStatusAndCounts)
{
  // The validate flags are passed as given. An untitled document gets a first status text naming
  // [Untitled] with flags 4, one count refresh, and a result handle above 0.
  ASSERT_EQ(ValidateDocument(host, document.get(), kModeNone, 0x40), kValidated);
  ASSERT_GT(document->resultHandle, 0);
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status.front().first, u"Validating [Untitled]...");
  EXPECT_EQ(host.status.front().second, 4u);
  EXPECT_EQ(host.counts, 1);
  // 0 means the kept result was read; the two faults of the fixture give at least two messages.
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

  // A copy of the real entry points with only VLMRunJob swapped, so every other call, handle
  // counting included, still reaches the engine.
  api::EntryPoints failing = engine();
  failing.VLMRunJob = failingRun;
  SetMessageEngine(&failing);
  const int jobsBefore = engine().VLMGetNumberOfHandles(api::kHandleJob);
  ASSERT_GE(jobsBefore, 0) << "the engine counts its handles";
  for (const int answer : {-1, -10, -20}) {
    failingAnswer = answer;
    // The records are cleared for each answer, so each pass checks only what its own run said.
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
    // 3 here, against 0 after a good run, while the list keeps the same number of messages as
    // before the failures.
    EXPECT_EQ(document->UpdateMessages(8), 3) << "the messages were not dropped";
    EXPECT_EQ(document->GetMessages().count(), messages);
  }
  // Counted after all three failed runs: together they leave as many job handles as there were
  // before them.
  EXPECT_EQ(engine().VLMGetNumberOfHandles(api::kHandleJob), jobsBefore) << "every job handle freed";

  host.status.clear();
  // kValidateQuiet still fails the run but writes no status text at all.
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

// A file on disk has no document to keep its result: the status line ends with the file's own
// counts (never the current document's, never "Validating ..."), its messages go into a report,
// and the result is freed.
TEST_F(ValidateDocumentTest, AFileOnDiskShowsItsOwnCountsAndReportsItsMessages)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString page = folder.filePath(QStringLiteral("two_faults.html"));
  {
    // The fixture is written with CR LF breaks as UTF-8 into the temporary folder, which goes away
    // with the QTemporaryDir.
    QFile out(page);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    for (const std::u16string &line : validationtest::fixtureLines("two_faults.html"))
      out.write(QString::fromStdU16String(line + u"\r\n").toUtf8());
  }
  host.fileToValidate = page.toStdU16String();
  host.resultsFolder = folder.filePath(QStringLiteral("results")).toStdU16String();
  const int resultsBefore = engine().VLMGetNumberOfHandles(api::kHandleResult);

  // No document is passed. With kValidateFileMode the file comes from pathToValidate and the
  // report goes under fileResultsFolder, as the status and report checks below show.
  ASSERT_EQ(ValidateDocument(host, nullptr, 0, kValidateFileMode), kValidated);
  EXPECT_EQ(engine().VLMGetNumberOfHandles(api::kHandleResult), resultsBefore) << "the result is freed";
  EXPECT_EQ(host.counts, 0) << "the main window's counts are the current document's";
  EXPECT_EQ(host.lastFile, page.toStdU16String());
  ASSERT_GE(host.status.size(), 2u);
  EXPECT_EQ(host.status.front().first, u"Validating " + page.toStdU16String() + u"...");
  const std::u16string said = host.status.back().first;
  const std::u16string report = FileResultsReportPath(host.resultsFolder, host.fileToValidate);
  EXPECT_TRUE(said.starts_with(u"two_faults.html: ")) << QString::fromStdU16String(said).toStdString();
  EXPECT_FALSE(said.starts_with(u"two_faults.html: 0 errors, 0 warnings")) << "the fixture has faults";
  EXPECT_TRUE(said.ends_with(u" Messages in " + report)) << QString::fromStdU16String(said).toStdString();

  // The report holds the messages of the file, as the results pane would list them.
  const int result = validationtest::validateLines(validationtest::fixtureLines("two_faults.html"));
  // The same lines validated on their own give the reference list; that handle is freed by hand
  // once the report has been compared.
  ValidatorMessages listed;
  MessageSource source;
  source.engine = &engine();
  source.result = result;
  ASSERT_EQ(UpdateMessages(listed, source), 0);
  ASSERT_GE(listed.count(), 2);
  QFile written(QString::fromStdU16String(report));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(written.readAll());
  EXPECT_TRUE(text.contains(page)) << "the report names the file";
  for (int i = 0; i < listed.count(); ++i)
    EXPECT_TRUE(text.contains(QString::fromStdU16String(std::u16string(listed.at(i)->text.view()))))
        << "message " << i + 1;
  engine().VLMFreeHandle(result, 0);

  // A report that cannot be written is said; the counts still are.
  host.status.clear();
  // A plain file named blocked sits where a folder is needed, so no results folder can be made
  // beneath it and the report cannot be written. The run still answers kValidated.
  QFile blocker(folder.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  host.resultsFolder = blocker.fileName().toStdU16String() + u"/results";
  ASSERT_EQ(ValidateDocument(host, nullptr, 0, kValidateFileMode), kValidated);
  ASSERT_FALSE(host.status.empty());
  EXPECT_NE(host.status.back().first.find(u"could not be written"), std::u16string::npos);

  // A file that cannot be read fails the run; the status line says so in place of "Validating".
  host.status.clear();
  // missing.html is never created in the folder.
  host.fileToValidate = folder.filePath(QStringLiteral("missing.html")).toStdU16String();
  EXPECT_LT(ValidateDocument(host, nullptr, 0, kValidateFileMode), 0);
  ASSERT_FALSE(host.status.empty());
  EXPECT_EQ(host.status.back().first, u"Validation failed.");
}

} // namespace
