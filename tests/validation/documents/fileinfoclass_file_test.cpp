// Loading, saving and reloading documents: byte-exact round trips per encoding and line-break
// style, failed saves that leave the old file, code pages never set, and reloads that keep the
// view's place.
#include "validation/documents/documenttestsupport.h"

#include "app/dialogs/scripteddialogs.h"
#include "platform/base/filelock.h"
#include "platform/qt/edit/editdocument.h"
#include "platform/qt/edit/editview.h"
#include "validation/documents/fileinfoclass.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

using namespace doctest;

namespace {

// Opens a file as AddNewFileTab does: a local document with its path, code page to detect.
std::unique_ptr<fileinfoclass> openDocument(const std::filesystem::path &file, int codePage = -1)
{
  // A null owner gives a document that is in no DocumentList.
  auto doc = std::make_unique<fileinfoclass>(nullptr);
  doc->path.setString(u16(file).c_str());
  doc->localFile = 1;
  // With -1 the load detects the encoding; any other value is used as given (see
  // GivenCodePageWinsOverDetection).
  doc->saveCodePage = codePage;
  // Flag 1 is what makes LoadFromFile read the file; with 0 it returns 0 and loads nothing. EXPECT
  // rather than ASSERT lets the document be returned even when the load fails.
  EXPECT_EQ(doc->LoadFromFile(doc->path.getBuffer(), 1), 0) << file;
  return doc;
}

struct RoundTripCase {
  const char *fixture;
  int lineBreakSetting; // "SaveFileFormat": 1 CR LF, 2 LF, 3 CR
  int loadCodePage;     // what the load decided
  // 1 when the load found a byte order mark, 0 otherwise.
  int bom;
  const char *firstLineUtf8; // how the first line reads after decoding
};

class RoundTrip : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(RoundTrip, OpenAndSaveGiveTheSameBytes)
{
  const RoundTripCase &c = GetParam();
  TestServices services;
  services.lineBreakSetting = c.lineBreakSetting;
  TempFolder folder;
  const auto file = folder.copyFixture(std::string("roundtrip/") + c.fixture);
  const std::string before = readBytes(file);

  auto doc = openDocument(file);
  // The load copies its decision into saveCodePage, so saving again writes the same encoding.
  // UTF-8 without a mark and plain ASCII are both reported as 0.
  EXPECT_EQ(doc->loadCodePage, c.loadCodePage);
  EXPECT_EQ(doc->saveCodePage, c.loadCodePage);
  EXPECT_EQ(doc->loadBom, c.bom);
  EXPECT_EQ(doc->editDocument->lineText(0), u16(c.firstLineUtf8));
  EXPECT_FALSE(doc->editDocument->isModified());

  // lastError is converted to UTF-8 only so that a failing save prints its message.
  ASSERT_EQ(doc->SaveFile(), 0) << std::string(QString::fromStdU16String(doc->lastError.toU16String()).toUtf8());
  EXPECT_EQ(readBytes(file), before);
  // A successful save clears the modified state that the load left unset.
  EXPECT_FALSE(doc->editDocument->isModified());
}

// Every fixture of the text files' encoding decision table, opened and saved unchanged: the same
// bytes, unless the load had to replace bytes (then the document says it is lossy). Fixtures
// whose line breaks the line-break setting rewrites by design (mixed or lone CR) are left out.
TEST(RoundTripTable, DecisionTableFixturesSaveByteExactUnlessLossy)
{
  using namespace std::string_literals;
  // Writes each UTF-16 unit low byte first, so u'a' (0x0061) becomes the two bytes 'a', 0. The be
  // lambda below writes the high byte first.
  auto le = [](std::u16string_view text) {
    std::string out;
    for (char16_t u : text) out += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
    return out;
  };
  auto be = [](std::u16string_view text) {
    std::string out;
    for (char16_t u : text) out += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
    return out;
  };
  // given is the code page handed to the load (-1 means detect), lineBreak is the save setting,
  // and lossy is the expected lossy flag.
  struct Case { const char *name; std::string bytes; int given; int lineBreak; bool lossy; };
  const Case cases[] = {
    {"UTF-8 mark", "\xEF\xBB\xBF" "a\r\nb", -1, 1, false},
    {"UTF-8 mark, 1252 given", "\xEF\xBB\xBF" "a", 1252, 1, false},
    {"UTF-8 without mark given 65001", "caf\xC3\xA9", 65001, 1, false},
    {"UTF-8 without mark", "caf\xC3\xA9\r\n", -1, 1, false},
    {"legacy bytes keep 1252", "caf\xE9 \x80\x81", -1, 1, false},
    {"UTF-16LE with mark", le(u"\xFEFF" "a\r\nb"), -1, 1, false},
    {"UTF-16LE without mark", le(u"<p>\x20AC</p>\r\n"), -1, 1, false},
    {"UTF-16BE with mark", be(u"\xFEFFx\r\ny\x20AC"), -1, 1, false},
    {"UTF-16BE without mark", be(u"<p>\x20AC</p>\r\n"), -1, 1, false},
    {"UTF-16BE mark without zero bytes", be(u"\xFEFF\x4E2D\x6587"), -1, 1, false},
    {"1201 given without mark", be(u"ab"), 1201, 1, false},
    {"NUL byte in a UTF-8 file", "<p>a</p>\0<p>b, \xC3\xA9</p>\n"s, -1, 2, false},
    {"odd size", "a\0b\0c"s, -1, 1, false},
    {"meta charset after a doctype", "<!DOCTYPE html>\n<head><meta charset=windows-1251></head>\n\xCF\xF0\xE8", -1,
     2, false},
    {"XML declaration", "<?xml version=\"1.0\" encoding=\"ISO-8859-2\"?>\r\n<a>\xB1</a>", -1, 1, false},
    {"@charset of a style sheet", "@charset \"iso-8859-2\";\r\np{}\r\n/*\xB1*/", -1, 1, false},
    {"CR LF at the end", "a\r\nb\r\n", -1, 1, false},
    {"declared UTF-8 with a stray byte", "<!DOCTYPE html>\r\n<meta charset=\"utf-8\">\r\n<p>caf\xE9</p>", -1, 1,
     true},
    {"UTF-8 mark followed by a stray byte", "\xEF\xBB\xBF" "caf\xE9\r\n", -1, 1, true},
    {"UTF-8 chosen for a windows-1252 file", "caf\xE9\r\n", 65001, 1, true},
    // Encodings with more than one way to write a text: what would come back as other bytes is lossy.
    {"Shift_JIS given", "<p>\x82\xA0</p>\r\n", 932, 1, false},
    {"Shift_JIS with a duplicate code", "<p>\xED\x40</p>\r\n", 932, 1, true},
    {"UTF-7 with an optional end of a shift", "<?xml version=\"1.0\" encoding=\"utf-7\"?>\r\n<a>+AOk-</a>", -1, 1,
     true},
    {"UTF-7 written as it would be", "<?xml version=\"1.0\" encoding=\"utf-7\"?>\r\n<a>+AOk-x</a>", -1, 1, false},
  };
  // Each case gets its own services and folder, so a setting or file from one case cannot reach
  // the next.
  for (const Case &c : cases) {
    TestServices services;
    services.lineBreakSetting = c.lineBreak;
    TempFolder folder;
    const auto file = folder.path() / "page.html";
    writeBytes(file, c.bytes);
    auto doc = openDocument(file, c.given);
    EXPECT_EQ(doc->lossy != 0, c.lossy) << c.name;
    ASSERT_EQ(doc->SaveFile(), 0) << c.name;
    // A lossy load replaced bytes, so writing them back must give different bytes; a lossless one
    // must give identical bytes.
    if (c.lossy)
      EXPECT_NE(readBytes(file), c.bytes) << c.name;
    else
      EXPECT_EQ(readBytes(file), c.bytes) << c.name;
  }
}

// Each fixture's lineBreakSetting matches its own break style, so the save has nothing to rewrite.
// For example, ascii-cr.txt uses 3 (CR).
INSTANTIATE_TEST_SUITE_P(
    Encodings, RoundTrip,
    ::testing::Values(
        RoundTripCase{"utf8-crlf.html", 1, 0, 0, "<p>caf\u00e9 \u2014 \u20ac 5</p>"},
        RoundTripCase{"utf8-bom-lf.html", 2, 65001, 1, "<p>caf\u00e9 \u2014 \u20ac 5</p>"},
        RoundTripCase{"utf16le-bom-crlf.txt", 1, 1200, 1, "<p>caf\u00e9 \u2014 \u20ac 5</p>"},
        RoundTripCase{"utf16be-bom-lf.txt", 2, 1201, 1, "<p>caf\u00e9 \u2014 \u20ac 5</p>"},
        RoundTripCase{"windows1252-crlf.txt", 1, 1252, 0, "caf\u00e9 na\u00efve \u201cquoted\u201d"},
        RoundTripCase{"declared-windows1251.html", 1, 1251, 0,
                      "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\"></head>"},
        RoundTripCase{"ascii-cr.txt", 3, 0, 0, "one"},
        RoundTripCase{"ascii-lf-no-final-break.txt", 2, 0, 0, "one"}),
    [](const ::testing::TestParamInfo<RoundTripCase> &info) {
      // gtest test names may hold only letters, digits and underscores, so "utf8-crlf.html"
      // becomes "utf8_crlf_html".
      std::string name = info.param.fixture;
      for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
          ch = '_';
      return name;
    });

TEST(DocumentLoad, DeclaredCharsetDecodesTheText)
{
  TestServices services;
  TempFolder folder;
  auto doc = openDocument(folder.copyFixture("roundtrip/declared-windows1251.html"));
  EXPECT_EQ(doc->editDocument->lineText(1), u16("<body>\u041f\u0440\u0438\u0432\u0435\u0442</body></html>"));
}

TEST(DocumentLoad, MissingFileFailsAndKeepsTheDocument)
{
  TestServices services;
  TempFolder folder;
  fileinfoclass doc(nullptr);
  doc.editDocument->setText(u"kept");
  const std::u16string missing = u16(folder.path() / "missing.html");
  StrStoreW error;
  // Missing file: -3 with a target document, -2 with none. LoadFromFile gives -1 with flag 1, and
  // 0 with flag 0 because nothing is attempted. In every case the text stays "kept" and
  // loadCodePage stays -1.
  EXPECT_EQ(LoadEditDocumentFromFile(missing.c_str(), doc.editDocument, -1, error), -3);
  EXPECT_EQ(LoadEditDocumentFromFile(missing.c_str(), nullptr, -1, error), -2);
  EXPECT_EQ(doc.LoadFromFile(missing.c_str(), 1), -1);
  EXPECT_EQ(doc.LoadFromFile(missing.c_str(), 0), 0); // without flag 1 nothing is loaded
  EXPECT_EQ(doc.editDocument->text(), u"kept");
  EXPECT_EQ(doc.loadCodePage, -1);
}

TEST(DocumentLoad, GivenCodePageWinsOverDetection)
{
  TestServices services;
  TempFolder folder;
  // The 1252 fixture read as 1251 gives Cyrillic letters, and saves back to the same bytes.
  const auto file = folder.copyFixture("roundtrip/windows1252-crlf.txt");
  // The given 1251 overrides detection. Only the fourth character differs from a 1252 reading, so
  // only the first four characters are compared.
  auto doc = openDocument(file, 1251);
  EXPECT_EQ(doc->loadCodePage, 1251);
  EXPECT_EQ(doc->editDocument->lineText(0).substr(0, 4), u16("caf\u0439"));
}

// Makes every file write of this process fail past a few bytes while it lives (tests run as root,
// so file permissions would not stop a write).
class FileSizeLimit {
public:
  // SIGXFSZ is ignored before the limit is lowered, so a write past the limit fails with EFBIG
  // instead of killing the test process.
  explicit FileSizeLimit(rlim_t bytes)
  {
    previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  // Restores the limit first and then the old handler, undoing the constructor's steps in reverse
  // order.
  ~FileSizeLimit()
  {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousHandler_);
  }

private:
  rlimit previous_{};
  void (*previousHandler_)(int);
};

TEST(DocumentSave, FailedSaveLeavesTheFileAndTheDocumentAsTheyWere)
{
  TestServices services;
  TempFolder folder;
  const auto file = folder.copyFixture("roundtrip/utf8-crlf.html");
  const std::string before = readBytes(file);
  auto doc = openDocument(file);
  // Set so the test can check that a failed save keeps "not yet saved" and a later successful save
  // clears it.
  doc->SetStateFlag(kDocNotYetSaved, true);
  doc->editDocument->appendLine(u"a line that makes the file longer than the limit allows");
  ASSERT_TRUE(doc->editDocument->isModified());

  int result;
  {
    // The limit lives only for this block, so the file reads and checks below run without it. 16
    // bytes is below what the save must write.
    FileSizeLimit limit(16);
    result = doc->SaveFile();
  }
  EXPECT_EQ(result, -1);
  EXPECT_EQ(readBytes(file), before);
  EXPECT_TRUE(doc->editDocument->isModified());
  EXPECT_TRUE(doc->stateFlags & kDocNotYetSaved);
  EXPECT_FALSE(doc->lastError.isEmpty());
  // No temporary file is left beside the document.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  // Once the limit is gone the same save succeeds and clears "not yet saved".
  EXPECT_EQ(doc->SaveFile(), 0);
  EXPECT_FALSE(doc->editDocument->isModified());
  EXPECT_FALSE(doc->stateFlags & kDocNotYetSaved);
  EXPECT_TRUE(doc->lastError.isEmpty());
  EXPECT_NE(readBytes(file), before);
}

// The bounds a save asked to wait for a lock held elsewhere; each wait ends with the lock still
// held, at once.
std::vector<int> lockWaits;
// Stands in for the real wait: it records the requested bound and reports EWOULDBLOCK, meaning the
// lock is still held. The save therefore neither sleeps nor gets the lock.
bool recordWaitAndStayLocked(int, int, int waitMs)
{
  lockWaits.push_back(waitMs);
  errno = EWOULDBLOCK;
  return false;
}

// Another process that never lets go of the folder's lock (stopped while it held it) costs the
// save a bounded wait, then the save fails with a message that says so, the old file stays and
// the document stays modified.
TEST(DocumentSave, AFolderLockedElsewhereFailsTheSaveAfterABoundedWait)
{
  TestServices services;
  TempFolder folder;
  const auto file = folder.copyFixture("roundtrip/utf8-crlf.html");
  const std::string before = readBytes(file);
  auto doc = openDocument(file);
  doc->editDocument->appendLine(u"changed");
  // The save locks the document's folder, so holding an exclusive flock on the folder itself
  // blocks it. O_CLOEXEC keeps the descriptor out of any child process.
  const int holder = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX), 0);
  lockWaits.clear();
  // Installed only around the one save and removed right after, so later saves use the normal
  // waiter.
  vlm::setLockWaiter(&recordWaitAndStayLocked);
  const int result = doc->SaveFile();
  vlm::setLockWaiter(nullptr);
  EXPECT_EQ(result, -1);
  // Exactly one wait of kStoreLockWaitMs: the save asks once for the bounded wait and then gives
  // up.
  EXPECT_EQ(lockWaits, std::vector<int>{vlm::kStoreLockWaitMs});
  EXPECT_EQ(readBytes(file), before);
  EXPECT_TRUE(doc->editDocument->isModified());
  const std::string error = QString::fromStdU16String(doc->lastError.toU16String()).toStdString();
  EXPECT_NE(error.find("stayed locked"), std::string::npos) << error;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);

  ::close(holder);
  // Closing the descriptor releases the flock, so the same save now gets the lock and succeeds.
  EXPECT_EQ(doc->SaveFile(), 0);
  EXPECT_FALSE(doc->editDocument->isModified());
}

TEST(DocumentSave, CodePageNeverSetIsSavedAsUtf8)
{
  TestServices services;
  TempFolder folder;
  fileinfoclass doc(nullptr);
  // No code page has been set on this document. The save writes UTF-8 without a mark and turns the
  // LF into CR LF under the default line-break setting 1.
  doc.editDocument->setText(u16("caf\u00e9 \u20ac\u4e2d\nnext"));
  doc.path.setString(u16(folder.path() / "new.html").c_str());
  doc.localFile = 1;
  ASSERT_EQ(doc.SaveFile(), 0);
  EXPECT_EQ(readBytes(folder.path() / "new.html"), "caf\xc3\xa9 \xe2\x82\xac\xe4\xb8\xad\r\nnext");
  // After the save both code pages record 65001, so the next save keeps the encoding.
  EXPECT_EQ(doc.saveCodePage, 65001);
  EXPECT_EQ(doc.loadCodePage, 65001);
  EXPECT_EQ(doc.saveBom, 0);
}

TEST(DocumentSave, LineBreakSettingChoosesTheLineEnds)
{
  // Settings 0 and 9 are outside 1 to 3 and give CR LF, the same result as 1.
  const struct {
    int setting;
    const char *expected;
  } cases[] = {{1, "a\r\nb\r\n"}, {2, "a\nb\n"}, {3, "a\rb\r"}, {0, "a\r\nb\r\n"}, {9, "a\r\nb\r\n"}};
  for (const auto &c : cases) {
    TestServices services;
    services.lineBreakSetting = c.setting;
    TempFolder folder;
    fileinfoclass doc(nullptr);
    doc.editDocument->setText(u"a\nb\n");
    const std::u16string target = u16(folder.path() / "out.txt");
    // The file is written as UTF-8 with no byte order mark, so only the line breaks vary between
    // cases.
    EXPECT_EQ(doc.Save(target.c_str(), 65001, false, 0), 0);
    EXPECT_EQ(readBytes(folder.path() / "out.txt"), c.expected) << "setting " << c.setting;
  }
}

// Whatever mix of breaks the buffer holds (one typed or dropped in past the editor's own
// conversion), the file gets the one style the setting chooses, in every encoding.
TEST(DocumentSave, AMixedBufferIsSavedWithOneLineBreakStyle)
{
  // The UTF-16LE case is 24 bytes: the letters a, b, c and d plus four CR LF pairs make 12 units
  // of 2 bytes. The explicit length keeps the embedded zero bytes.
  const struct {
    int setting;
    int codePage;
    std::string expected;
  } cases[] = {{1, 65001, "a\r\nb\r\nc\r\nd\r\n"},
               {2, 65001, "a\nb\nc\nd\n"},
               {3, 65001, "a\rb\rc\rd\r"},
               {1, 1200, std::string("a\0\r\0\n\0b\0\r\0\n\0c\0\r\0\n\0d\0\r\0\n\0", 24)}};
  for (const auto &c : cases) {
    TestServices services;
    services.lineBreakSetting = c.setting;
    TempFolder folder;
    fileinfoclass doc(nullptr);
    doc.editDocument->setText(u"a\r\nb");
    // A view is needed only to reach Scintilla directly. SCI_APPENDTEXT puts raw bytes into the
    // buffer without the document's own line-break conversion, which is how the mixed breaks get
    // in.
    vlm::EditView view;
    view.attachDocument(doc.editDocument);
    const char raw[] = "\nc\rd\n";
    // sizeof raw - 1 leaves out the terminating NUL, appending exactly 5 bytes.
    view.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, sizeof raw - 1, raw);
    ASSERT_EQ(doc.editDocument->text(), u"a\r\nb\nc\rd\n") << "the buffer holds the mix";
    const std::u16string target = u16(folder.path() / "out.txt");
    EXPECT_EQ(doc.Save(target.c_str(), c.codePage, false, 0), 0);
    EXPECT_EQ(readBytes(folder.path() / "out.txt"), c.expected) << "setting " << c.setting << " code page " << c.codePage;
    // Detaches the document before the view and the document go out of scope at the end of the
    // iteration.
    view.attachDocument(nullptr);
  }
}

TEST(DocumentSave, SaveRecordsTheNewFileTime)
{
  TestServices services;
  TempFolder folder;
  const auto file = folder.copyFixture("roundtrip/ascii-cr.txt");
  auto doc = openDocument(file);
  // The recorded file time, size and validity are cleared so the test shows that SaveFile refills
  // them.
  doc->fileTime = {};
  doc->sizeWord = 0;
  doc->fileTimeValid = 0;
  // Setting 3 (CR) matches the CR fixture, so the saved file keeps its 14 bytes and sizeWord must
  // read 14.
  services.lineBreakSetting = 3;
  ASSERT_EQ(doc->SaveFile(), 0);
  EXPECT_EQ(doc->fileTimeValid, 1);
  EXPECT_EQ(doc->sizeWord, 14u);
  // 0 means the recorded time and size match the file on disk, so the document does not look
  // changed.
  EXPECT_EQ(doc->CheckFileChanged(0), 0);
}

TEST(DocumentSave, CopyLeavesTheDocumentAlone)
{
  TestServices services;
  TempFolder folder;
  const auto file = folder.copyFixture("roundtrip/utf16le-bom-crlf.txt");
  auto doc = openDocument(file);
  doc->editDocument->appendLine(u"changed");
  const std::u16string copyPath = u16(folder.path() / "copy.txt");
  // With true and flag 2 this writes a UTF-8 copy that starts with the byte order mark. The
  // document keeps its own path and stays modified.
  EXPECT_EQ(doc->Save(copyPath.c_str(), 65001, true, 2), 0);
  EXPECT_EQ(readBytes(folder.path() / "copy.txt").substr(0, 3), "\xef\xbb\xbf");
  EXPECT_TRUE(doc->editDocument->isModified());
  EXPECT_EQ(doc->path.toU16String(), u16(file));
  // An empty target path is refused with -3.
  EXPECT_EQ(doc->Save(u"", 65001, true, 2), -3);

  // A copy that cannot be written is reported here, naming the file.
  ScriptedDialogs dialogs;
  const std::u16string badPath = u16(folder.path() / "no-such-folder" / "copy.txt");
  // The parent folder does not exist, so the write fails with -1 and exactly one error dialog
  // names the file.
  EXPECT_EQ(doc->Save(badPath.c_str(), 65001, false, 2), -1);
  ASSERT_EQ(dialogs.shown().size(), 1u);
  EXPECT_EQ(dialogs.last().title, u"Velmora: Save Failed");
  EXPECT_EQ(dialogs.last().instruction, u"Can't save.");
  EXPECT_NE(dialogs.last().content.find(u"Error saving \"" + badPath + u"\"."), std::u16string::npos);
  EXPECT_TRUE(doc->editDocument->isModified());
}

// Gives the document a current view, which is what lets Reload keep the caret and top line.
class ViewServices : public TestServices {
public:
  vlm::EditView *view = nullptr;
  vlm::EditView *currentEditView() override { return view; }
};

TEST(DocumentReload, KeepsCaretAndTopLineAndDropsResults)
{
  ViewServices services;
  TempFolder folder;
  std::string text;
  // 300 lines overflow a 400 by 200 view, and show() makes it lay out, so setTopLine has room to
  // scroll.
  for (int i = 0; i < 300; ++i)
    text += "line " + std::to_string(i) + " with some text\r\n";
  const auto file = folder.path() / "long.txt";
  writeBytes(file, text);
  auto doc = openDocument(file);
  vlm::EditView view;
  view.resize(400, 200);
  view.show();
  view.attachDocument(doc->editDocument);
  services.view = &view;
  view.setCaretOffset(doc->editDocument->lineStart(150) + 7);
  view.setTopLine(140);
  // A kept result handle lets the test check that Reload frees it and clears the results.
  doc->SetResultsHandle(42);
  // An unsaved edit checks that Reload discards it and clears the modified state.
  doc->editDocument->appendLine(u"unsaved");

  // One line is added on disk above the others. The count becomes 302: 300 lines ending in CR LF
  // give 301 editor lines (the last is empty), and the new line adds one. Caret and top line keep
  // their line numbers, not the text they were on.
  writeBytes(file, "inserted first\r\n" + text);
  EXPECT_EQ(doc->Reload(), 1);
  EXPECT_FALSE(doc->editDocument->isModified());
  EXPECT_EQ(doc->editDocument->lineCount(), 302);
  const int caret = view.caretOffset();
  EXPECT_EQ(doc->editDocument->lineFromOffset(caret), 150);
  EXPECT_EQ(caret - doc->editDocument->lineStart(150), 7);
  EXPECT_EQ(view.topLine(), 140);
  EXPECT_TRUE(view.updatesEnabled());
  EXPECT_EQ(doc->resultHandle, -1);
  EXPECT_EQ(services.freedHandles, std::vector<int>{42});
  // The pane is refreshed once, after the handle has already been set to -1.
  EXPECT_EQ(services.refreshedResults, std::vector<int>{-1});
  // The view is destroyed before services, so the pointer is cleared to avoid leaving it dangling.
  services.view = nullptr;
}

TEST(DocumentReload, NothingToReloadForAnUntitledDocument)
{
  TestServices services;
  fileinfoclass doc(nullptr);
  // An untitled document has nothing to reload and returns 0. A local path that does not exist
  // gives -1.
  EXPECT_EQ(doc.Reload(), 0);
  doc.localFile = 1;
  doc.path.setString(u"/nonexistent/folder/file.html");
  EXPECT_EQ(doc.Reload(), -1);
}

TEST(DocumentCodePages, NamesFromTheListOfEncodings)
{
  TestServices services;
  services.encodings = {{1252, u"Western European (Windows)"}, {65001, u"Unicode (UTF-8)"}};
  fileinfoclass doc(nullptr);
  doc.saveCodePage = 65001;
  doc.loadCodePage = 1252;
  StrStoreW out(u"old");
  // Flag 1 replaces "old" with the save code page's name in brackets after a space. Flag 4 gives
  // the load code page's name without brackets.
  EXPECT_EQ(doc.GetCodePageName(out, 1).toU16String(), u" [Unicode (UTF-8)]");
  EXPECT_EQ(doc.GetCodePageName(out, 4).toU16String(), u"Western European (Windows)");
  out.setString(u"Saved");
  // With flag 2 the existing "Saved" is kept and the bracketed name is appended; flag 8 adds the
  // final ".".
  EXPECT_EQ(doc.GetCodePageName(out, 2 | 1 | 8).toU16String(), u"Saved [Unicode (UTF-8)].");
  // A file without mark or declaration (code page 0) is UTF-8, named as the encoding dialog does.
  doc.saveCodePage = 0;
  doc.loadCodePage = 0;
  // Code page 0 is named as Unicode (UTF-8), the same as 65001.
  EXPECT_EQ(doc.GetCodePageName(out, 1).toU16String(), u" [Unicode (UTF-8)]");
  EXPECT_EQ(doc.GetCodePageName(out, 4).toU16String(), u"Unicode (UTF-8)");
  doc.saveCodePage = 437;
  // 437 is not in the encodings list, so no name is added. With flags 9 only the "." from flag 8
  // remains.
  EXPECT_EQ(doc.GetCodePageName(out, 1).toU16String(), u"");
  EXPECT_EQ(doc.GetCodePageName(out, 9).toU16String(), u".");
}

TEST(DocumentCodePages, DefaultCodePageOnlyForAnUndecidedDocument)
{
  TestServices services;
  fileinfoclass doc(nullptr);
  EXPECT_FALSE(doc.HasUnicodeCodePage()); // a new document's editor code page is 0
  // The first call sets both code pages and the editor's code page, because the document has not
  // decided one yet.
  doc.SetDefaultCodePage(1200);
  EXPECT_EQ(doc.loadCodePage, 1200);
  EXPECT_EQ(doc.saveCodePage, 1200);
  EXPECT_TRUE(doc.HasUnicodeCodePage());
  // A decided document ignores the default, so both the document and its editor stay at 1200.
  doc.SetDefaultCodePage(1252); // decided already
  EXPECT_EQ(doc.loadCodePage, 1200);
  EXPECT_EQ(doc.editDocument->codePage(), 1200);
}

} // namespace
