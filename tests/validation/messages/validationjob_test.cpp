// Validation jobs against the real engine: the job built from a document's lines, the job kind
// by file type, failed runs, the count texts and the Validate All tally.
#include "enginesession.h"

#include "app/qttestapp.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/jobs/validationjob.h"
#include "validation/jobs/validationsummary.h"
#include "validation/messages/validatormessages.h"

#include <gtest/gtest.h>

namespace {

namespace api = vlm::engineapi;
using validationtest::engine;

TEST(ValidationJob, ValidatesTheDocumentLinesAndReturnsAResultHandle)
{
  ensureQtTestApp();
  vlm::EditDocument document;
  document.setLines(validationtest::fixtureLines("two_faults.html"));
  ValidationRequest request;
  request.document = &document;
  request.fileType = 1;
  request.jobName = u"two_faults.html";
  int result = -1;
  // The configuration is read through the lambda. On success the call answers kValidated and
  // leaves a positive result handle in result, which this test frees at the end.
  ASSERT_EQ(RunValidationJob(engine(), [] { return validationtest::configuration(); }, 0, request, result), kValidated);
  ASSERT_GT(result, 0);
  EXPECT_EQ(engine().VLMGetIntegerEZ(result, api::kResultInputLines), document.lineCount()) << "every line sent";
  EXPECT_GE(engine().VLMGetIntegerEZ(result, api::kResultMessages), 2);
  engine().VLMFreeHandle(result, 0);
}

TEST(ValidationJob, TheJobKindFollowsTheFileTypeAndMode)
{
  struct Case {
    int mode, fileType, kind;
  } cases[] = {{kModeNone, 1, 6}, {0, 11, 10}, {kModeNone, 13, 14}, {kModeAlternate, 11, 8}, {3, 7, 6}};
  for (const Case &c : cases)
    EXPECT_EQ(ValidationJobKind(c.mode, c.fileType), c.kind) << c.mode << " " << c.fileType;
}

TEST(ValidationJob, WithoutDocumentInDocumentModeNothingRuns)
{
  ValidationRequest request;
  int result = 5;
  // A default request has no document and no file mode, so nothing runs, and result is set to -1
  // although it held 5.
  EXPECT_EQ(RunValidationJob(engine(), nullptr, 0, request, result), kNoDocument);
  EXPECT_EQ(result, -1);
}

TEST(ValidationJob, AFailedRunGivesMinus3AndNoResult)
{
  ensureQtTestApp();
  const int before = engine().VLMGetNumberOfHandles(api::kHandleJob);
  ASSERT_GE(before, 0) << "the engine counts its handles";
  ValidationRequest request;
  request.flags = kValidateFileMode;
  request.filePath = u"/nonexistent/folder/missing.html";
  int result = 7;
  // A path that cannot be read fails the run: kRunFailed, result back to -1 from 7, and the job
  // handle count as before.
  EXPECT_EQ(RunValidationJob(engine(), [] { return validationtest::configuration(); }, 0, request, result), kRunFailed);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(engine().VLMGetNumberOfHandles(api::kHandleJob), before) << "the job handle is freed";
}

TEST(ValidationTexts, MessageCountsAndTheValidateAllSummary)
{
  // A count of 1 takes the singular and every other count, 0 included, the plural.
  EXPECT_EQ(MessageCountsText(2, 1, 0, 3), u"2 errors, 1 warning, 0 messages, 3 comments.");
  EXPECT_EQ(MessageCountsText(1, 2, 0, 0), u"1 error, 2 warnings, 0 messages, 0 comments.");

  // Two good runs add 3 errors and 1 warning. The skipped document and the failed run make the 2
  // that can't be validated, and the failed run's 99s stay out of the totals.
  ValidateAllTally tally;
  tally.add(0, 3, 0);
  tally.add(0, 0, 1);
  tally.skipped();
  tally.add(kRunFailed, 99, 99);  // a failed run: not validated, its old counts not added
  EXPECT_EQ(tally.summaryText(), u"2 documents validated\n2 documents can't be validated\n1 document with errors\n"
                                 u"1 document with warnings\n3 total errors\n1 total warning");
}

} // namespace
