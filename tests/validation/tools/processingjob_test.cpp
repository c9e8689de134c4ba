// Processing tools run through the real engine on a document: the new version with the old one
// kept for Undo, unchanged and failed runs, status texts, and every handle freed.
#include "../messages/enginesession.h"

#include "app/qttestapp.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/documentservices.h"
#include "validation/documents/documentwebsource.h"
#include "validation/documents/fileinfoclass.h"
#include "validation/jobs/validatedocument.h"
#include "validation/jobs/validationjob.h"
#include "validation/messages/messageengine.h"
#include "validation/tools/processingjob.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

namespace api = vlm::engineapi;
using validationtest::engine;

// The same installer as in the validation tests: while it lives, documents give result handles
// back to the real engine, and the previous services return when it goes.
class FreeingServices : public DocumentServices {
public:
  FreeingServices() { previous = installDocumentServices(this); }
  ~FreeingServices() override { installDocumentServices(previous); }
  void freeResultHandle(int handle) override { engine().VLMFreeHandle(handle, 0); }
  DocumentServices *previous = nullptr;
};

// A web source that always answers for an HTML page with a response and passes the default code
// page through, so a document can carry one.
class WebPage : public DocumentWebSource {
public:
  std::u16string address() const override { return u"http://example.com/page.html"; }
  std::u16string contentType() const override { return u"text/html"; }
  bool hasResponse() const override { return true; }
  int charsetCodePage(int defaultCodePage) const override { return defaultCodePage; }
};

// The panes as a list of one document: the current one is whatever the last switch put there.
class PaneHost : public ProcessingHost {
public:
  void setStatusText(const char16_t *text, unsigned flags) override { status.emplace_back(text, flags); }
  fileinfoclass *currentDocument() override { return current; }
  vlm::EditView *currentEditView() override { return view; }
  int configuration() override { return validationtest::configuration(); }
  intptr_t mainWindow() override { return 0; }
  std::u16string fileToProcess() override { return file; }
  void setLastToolFile(const std::u16string &path) override { lastToolFile = path; }
  // Checks that the version being replaced is the current one. It then makes the new version
  // current and, if a view is set, moves the view onto the new edit document.
  void switchToNewVersion(fileinfoclass *newVersion, fileinfoclass *old) override
  {
    EXPECT_EQ(old, current);
    current = newVersion;
    if (view)
      view->attachDocument(newVersion->editDocument);
  }
  fileinfoclass *current = nullptr;
  vlm::EditView *view = nullptr;
  std::u16string file, lastToolFile;
  std::vector<std::pair<std::u16string, unsigned>> status;
};

// Put into a copy of the entry points so that a processing run answers -10.
int32_t failingRun(intptr_t, int32_t, int32_t, int32_t) { return -10; }

class ProcessingJobTest : public testing::Test {
protected:
  void SetUp() override
  {
    ensureQtTestApp();
    SetMessageEngine(&engine());
    // Held by raw pointer and not deleted on its own; after a replacement it lives on as the
    // previous version of host.current.
    original = new fileinfoclass(nullptr);
    host.current = original;
  }
  void TearDown() override
  {
    delete host.current; // owns the versions behind it
    SetMessageEngine(nullptr);
    // The count must be 0 after the documents are deleted, so each test frees any job handle it
    // made itself.
    EXPECT_EQ(engine().VLMGetNumberOfHandles(api::kHandleJob), 0) << "every job handle freed";
  }
  int results() const { return engine().VLMGetNumberOfHandles(api::kHandleResult); }
  std::u16string lastStatus() const { return host.status.empty() ? u"" : host.status.back().first; }

  FreeingServices services;
  fileinfoclass *original = nullptr;
  PaneHost host;
};

TEST_F(ProcessingJobTest, AppliedOutputBecomesTheNewVersionWithTheCaretKept)
{
  original->editDocument->setLines({u"<P ALIGN=CENTER>One</P>", u"<B>Two words</B>"});
  original->editDocument->setModified(false);
  class Host : public ValidationHost {
    int configuration() override { return validationtest::configuration(); }
  } validation;
  // A quiet validation with mode -1, through a host that only gives the configuration, so the
  // original holds a result handle before the tool runs.
  ASSERT_EQ(ValidateDocument(validation, original, -1, kValidateQuiet), 0);
  const int oldResult = original->resultHandle;
  ASSERT_GT(oldResult, 0);
  std::unique_ptr<DocumentWebSource> web = std::make_unique<WebPage>();
  original->SetWebSource(web, 2);
  vlm::EditView view;
  view.attachDocument(original->editDocument);
  view.setCaretOffset(original->editDocument->lineStart(1) + 5);
  host.view = &view;
  const int resultsBefore = results();

  // Tool 1 is the one the status calls Quick Lowercase Tags. kProcessApply turns its output into a
  // new document through switchToNewVersion, with the original kept behind it.
  ASSERT_EQ(RunProcessingJob(host, 0, 1, kProcessApply), kProcessed);
  fileinfoclass *now = host.current;
  ASSERT_NE(now, original);
  EXPECT_EQ(now->editDocument->lineText(0), u"<p align=center>One</p>");
  EXPECT_EQ(now->editDocument->lineText(1), u"<b>Two words</b>");
  EXPECT_TRUE(now->editDocument->isModified());
  EXPECT_FALSE(now->editDocument->canUndo()) << "the tool's output starts a fresh undo history";
  EXPECT_EQ(now->previousVersion, original);
  EXPECT_EQ(original->changeDescription.toU16String(), u"Quick Lowercase Tags");
  EXPECT_EQ(original->editDocument->lineText(0), u"<P ALIGN=CENTER>One</P>") << "the old text is kept for Undo";
  // One owner of the old results: the old version keeps them, the new one starts without.
  EXPECT_EQ(original->resultHandle, oldResult);
  EXPECT_EQ(now->resultHandle, -1);
  EXPECT_EQ(results(), resultsBefore) << "the tool's result handle was freed";
  // Only the new version lets the web source go: Undo brings back a reloadable document.
  EXPECT_EQ(now->webSource(), nullptr);
  EXPECT_NE(original->webSource(), nullptr);
  EXPECT_EQ(view.caretOffset(), now->editDocument->lineStart(1) + 5);
  EXPECT_EQ(lastStatus(), u"Quick Lowercase Tags processing completed successfully.");
  EXPECT_EQ(host.status.front().first, u"Processing...");
}

TEST_F(ProcessingJobTest, StatusTextsOfTheRuns)
{
  struct Row {
    const char *name;
    int tool;
    std::vector<std::u16string> lines;
    int answer;
    bool replaced;
    std::u16string status;
    unsigned kind;
  } rows[] = {
      {"AlreadyLowercase", 1, {u"<p>x</p>"}, kProcessed, false, u"Quick Lowercase Tags did not change anything.", 4},
      {"OneValueQuoted", 11, {u"<td width=5>"}, kProcessed, true, u"1 attribute value quoted or changed.", 4},
      {"TwoValuesQuoted", 11, {u"<td width=5 height=6>"}, kProcessed, true, u"2 attribute values quoted or changed.", 4},
      {"TemplateMissing", 4, {u"<p>x</p>"}, kProcessEngineError, false, u"Template processing encountered an error.", 2},
  };
  // An empty template path makes tool 4 fail inside the engine. That gives kProcessEngineError and
  // a status of kind 2, with the document left in place.
  engine().VLMSetStringW(validationtest::configuration(), api::kTextTemplatePath, u"");
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Rows run in order on whatever is current, so a replaced row hands its new version to the
    // next row, whose lines then overwrite it.
    fileinfoclass *before = host.current;
    before->editDocument->setLines(row.lines);
    const int resultsBefore = results();
    // Tool 11 reports its count in the singular for 1 and the plural for 2. An unchanged run still
    // answers kProcessed but makes no new version.
    EXPECT_EQ(RunProcessingJob(host, 0, row.tool, kProcessApply), row.answer);
    EXPECT_EQ(host.current != before, row.replaced);
    EXPECT_EQ(lastStatus(), row.status);
    EXPECT_EQ(host.status.back().second, row.kind);
    // No row may leave a result handle behind, whether the run replaced the document, left it or
    // failed.
    EXPECT_EQ(results(), resultsBefore);
  }
  host.status.clear();
  EXPECT_EQ(RunProcessingJob(host, 0, 1, kProcessApply | kProcessSilent), kProcessed);
  EXPECT_TRUE(host.status.empty()) << "silent";
}

TEST_F(ProcessingJobTest, AFailedRunLeavesTheDocument)
{
  original->editDocument->setLines({u"<P>x</P>"});
  api::EntryPoints failing = engine();
  failing.VLMRunJob = failingRun;
  SetMessageEngine(&failing);
  // Kept apart from kProcessEngineError: here the run call itself answers -10.
  EXPECT_EQ(RunProcessingJob(host, 0, 1, kProcessApply), kProcessRunFailed);
  EXPECT_EQ(host.current, original);
  EXPECT_EQ(original->editDocument->lineText(0), u"<P>x</P>");
  EXPECT_EQ(lastStatus(), u"Processing not done.");
  EXPECT_EQ(host.status.back().second, 2u);

  SetMessageEngine(&engine());
  // With no current document the job answers kProcessNoDocument. current is put back afterwards
  // because TearDown deletes only host.current, and original would otherwise never be deleted.
  host.current = nullptr;
  EXPECT_EQ(RunProcessingJob(host, 0, 1, kProcessApply), kProcessNoDocument);
  host.current = original;
}

TEST_F(ProcessingJobTest, FileModeConvertsAndRemembersTheFile)
{
  const std::string path = testing::TempDir() + "vlm-convert.txt";
  { FILE *f = fopen(path.c_str(), "wb"); fputs("a\r\nb\r\n", f); fclose(f); }
  host.file = std::u16string(path.begin(), path.end());
  engine().VLMSetStringW(validationtest::configuration(), api::kTextLineBreakStyle, u"unix");
  // kProcessFileMode works on fileToProcess, remembers it through setLastToolFile, and does not
  // touch the current document.
  EXPECT_EQ(RunProcessingJob(host, 0, 5, kProcessFileMode), kProcessed);
  EXPECT_EQ(host.lastToolFile, host.file);
  EXPECT_EQ(host.current, original) << "file mode leaves the document";
  FILE *f = fopen(path.c_str(), "rb");
  char buffer[16] = {};
  const size_t n = fread(buffer, 1, sizeof buffer, f);
  fclose(f);
  EXPECT_EQ(std::string(buffer, n), "a\nb\n");
  EXPECT_EQ(lastStatus(), u"Convert Text File Format processing completed successfully.");
}

// A tool's result loaded into a document: the flags decide the encoding and the modified state.
TEST_F(ProcessingJobTest, LoadFromResultFollowsItsFlags)
{
  original->editDocument->setLines({u"<P>One</P>"});
  // A job built by hand: a new job handle, the default validation settings, and the document's
  // lines sent with the lines-supplied flag before the run. The result it gives is loaded by each
  // row.
  const int job = engine().VLMGetNewHandle(api::kHandleJob);
  ASSERT_GE(job, 0);
  ASSERT_GE(engine().VLMSetInteger(job, api::kJobKind, 1), 0);  // lowercase tags
  ConfigureValidationJob(engine(), job, ValidationRequest{});
  SendDocumentLines(engine(), *original->editDocument, job);
  engine().VLMSetFlag(job, api::kJobFlags, api::kJobFlagLinesSupplied, 1);
  const int result = engine().VLMRunJob(0, validationtest::configuration(), job, 0);
  ASSERT_GE(result, 0);

  struct Row {
    unsigned flags;
    int saveCodePage;
    int codePage;    // the editor document's afterwards
    bool bom;
    bool modified;
  } rows[] = {
      {0, 1252, 1252, true, false},
      {kLoadResultModified, 1252, 1252, true, true},
      {kLoadResultKeepEncoding | kLoadResultModified, 1252, 65001, false, true},
      {0, -1, 65001, true, false},  // no save code page: the document's stays
  };
  // Each row starts from a fresh document in code page 65001, without BOM, unmodified, and with
  // saveBom 1. With flags 0 it takes the save code page 1252 and a BOM. kLoadResultKeepEncoding
  // keeps 65001 and no BOM. A save code page of -1 leaves 65001 but still adds the BOM.
  for (const Row &row : rows) {
    fileinfoclass loaded(nullptr);
    loaded.editDocument->setCodePage(65001);
    loaded.editDocument->setBom(false);
    loaded.editDocument->setModified(false);
    loaded.saveCodePage = row.saveCodePage;
    loaded.saveBom = 1;
    ASSERT_EQ(loaded.LoadFromResult(result, row.flags), 0);
    EXPECT_EQ(loaded.editDocument->lineText(0), u"<p>One</p>") << row.flags;
    EXPECT_EQ(loaded.editDocument->codePage(), row.codePage) << row.flags;
    EXPECT_EQ(loaded.editDocument->hasBom(), row.bom) << row.flags;
    EXPECT_EQ(loaded.editDocument->isModified(), row.modified) << row.flags;
  }
  // Both handles are freed here, because TearDown expects no job handle left.
  engine().VLMFreeHandle(result, 0);
  engine().VLMFreeHandle(job, 0);
}

} // namespace
