// Opening and saving documents on a stand-in main form: duplicates, the blank document that
// gives way, a missing file, dropped files, Save As with another encoding and its refusals.
#include "mainwindow/panes/panetestsupport.h"

#include "app/appenv.h"
#include "app/core/prgclass.h"
#include "app/core/volatileclass.h"
#include "app/filetypes/parserclass.h"
#include "mainwindow/encoding/fileencodingdlg.h"
#include "mainwindow/files/documentfiles.h"
#include "mainwindow/files/encodingchecks.h"
#include "platform/qt/edit/editdocument.h"
#include "support/cursorrecorder.h"
#include "validation/documents/fileinfoclass.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The answers queued for the program's question boxes, named so the tests read as choices.
enum { kYes = 6, kNo = 7, kCancel = 2 };

// The stand-in form with the real opening and saving.
class FilesForm : public panetest::TestForm {
public:
  // Built from the base class's tabs and window; base members are constructed before this one, so
  // both exist when DocumentFiles receives them.
  DocumentFiles files{tabs, &window};
  // Every status text with its kind, in arrival order; the tests read back() for the latest.
  // Progress lines come with kind 0, the error colour with 2, and "Already opened" with 4.
  std::vector<std::pair<std::u16string, unsigned>> allStatus;
  // -1 when no screen-cursor host is installed.
  std::vector<int16_t> cursorAtStatus;  // the screen cursor when each status text came

  // This and saveFileTab send the form's hooks to the real DocumentFiles, so code that calls
  // through the form reaches the real opening and saving.
  int addNewFileTab(QTabBar *tabControl, const std::u16string &path, int codePage, unsigned addFlags) override
  {
    AddNewFileTabParmClass parm;
    parm.tabControl = tabControl;
    parm.path = path.c_str();
    parm.codePage = codePage;
    parm.flags = addFlags;
    return files.AddNewFileTab(parm);
  }
  int saveFileTab(QTabBar *tabControl, fileinfoclass &document, unsigned saveFlags) override
  {
    return files.SaveFileTab(tabControl, &document, saveFlags);
  }
  void setStatusText(const std::u16string &text, unsigned kind) override
  {
    // Records before passing the text on, so the base form still shows it.
    allStatus.emplace_back(text, kind);
    cursorAtStatus.push_back(vlm::screenCursorHost() ? vlm::screenCursorHost()->screenCursor() : int16_t(-1));
    TestForm::setStatusText(text, kind);
  }
};

class DocumentFilesTest : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    makeRoot();
    form.reset();  // one stand-in form at a time: each installs its document services
    form = std::make_unique<FilesForm>();
  }
  void TearDown() override
  {
    form.reset();
    AppEnvironment::TearDown();
  }

  // Writes into the data folder and returns the full path. A failed open is only a non-fatal
  // expectation, so the path is returned even then.
  std::u16string writeFile(const char *name, const QByteArray &bytes)
  {
    const QString file = path("data") + "/" + name;
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    return file.toStdU16String();
  }
  static QByteArray readFile(const std::u16string &file)
  {
    QFile in(QString::fromStdU16String(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
  }
  // Opens without the unrecognised-type question unless a test passes other flags. The code page
  // stays -1 unless a test names one. Returns AddNewFileTab's result: 0 on success here, and -6
  // for a missing file or a folder.
  int open(const std::u16string &file, unsigned flags = kAddNoTypeQuestion, int codePage = -1)
  {
    AddNewFileTabParmClass parm;
    parm.path = file.c_str();
    parm.flags = flags;
    parm.codePage = codePage;
    return form->files.AddNewFileTab(parm);
  }

  std::unique_ptr<FilesForm> form;
};

TEST_F(DocumentFilesTest, OpeningTheSameFileTwiceSelectsIt)
{
  const std::u16string a = writeFile("a.html", "<p>a</p>\r\n");
  const std::u16string b = writeFile("b.html", "<p>b</p>\r\n");
  ASSERT_EQ(open(a), 0);
  ASSERT_EQ(open(b), 0);
  // rfind(prefix, 0) == 0 is a starts-with test, since only the start of the status text is fixed.
  EXPECT_EQ(form->allStatus.back().first.rfind(u"Opened \"b.html\"", 0), 0u);
  fileinfoclass *first = form->files.FindOpenDocument(a.c_str());
  ASSERT_NE(first, nullptr);

  // A second open of a must select the existing document, not add a third entry or tab.
  ASSERT_EQ(open(a), 0);
  EXPECT_EQ(form->documentList.getCount(), 2u);
  EXPECT_EQ(form->tabs1->count(), 2);
  EXPECT_EQ(form->tabs.GetCurrentDocument(), first);
  EXPECT_EQ(form->allStatus.back().first.rfind(u"Already opened: \"a.html\"", 0), 0u);
  EXPECT_EQ(form->allStatus.back().second, 4u);
}

// Each pass starts a new form. An untouched automatic blank document is replaced, leaving one tab
// in each bar. A typed one stays beside the new file and loses its kDocAutoBlank flag.
TEST_F(DocumentFilesTest, AnUntouchedBlankDocumentGivesWayButATypedOneStays)
{
  for (bool typed : {false, true}) {
    form.reset();  // one stand-in form at a time: each installs its document services
    form = std::make_unique<FilesForm>();
    // An empty path with kAddAutoBlank makes the blank document at index 0 of the list.
    form->addNewFileTab(nullptr, u"", -1, kAddAutoBlank);
    fileinfoclass *blank = form->documentList.getPointer(0);
    if (typed)
      blank->editDocument->setText(u"typed");
    const std::u16string a = writeFile("a.html", "<p>a</p>");
    ASSERT_EQ(open(a), 0) << typed;
    EXPECT_EQ(form->tabs1->count(), typed ? 2 : 1) << typed;
    EXPECT_EQ(form->tabs2->count(), typed ? 2 : 1) << typed;
    EXPECT_EQ(form->tabs.GetCurrentDocument(), form->files.FindOpenDocument(a.c_str())) << typed;
    if (typed) {
      EXPECT_FALSE(blank->stateFlags & kDocAutoBlank);
    }
  }
}

TEST_F(DocumentFilesTest, AMissingFileGivesTheErrorInTheErrorColourAndNoTab)
{
  const std::u16string missing = path("data").toStdU16String() + u"/gone.html";
  // The answer is queued before the open, because the error box is answered from the queue when it
  // appears.
  dialogs().answer(kCancel);
  // -6 with one error box, no document, no tab, and a status line in the error colour.
  EXPECT_EQ(open(missing), -6);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Error Opening File");
  EXPECT_EQ(dialogs().last().instruction, u"Can't open document.");
  EXPECT_EQ(dialogs().last().icon, TaskDialogIcon::error);
  EXPECT_EQ(form->documentList.getCount(), 0u);
  EXPECT_EQ(form->tabs1->count(), 0);
  ASSERT_FALSE(form->allStatus.empty());
  EXPECT_EQ(form->allStatus.back().second, 2u);  // red, not the success green
  EXPECT_NE(form->allStatus.back().first.find(u"An error occurred trying to open"), std::u16string::npos);
}

TEST_F(DocumentFilesTest, DroppedFilesOpenInOrderWithTheirWholePaths)
{
  // Deeper than the 256 characters a fixed path buffer would hold.
  const QString part = QString(100, QLatin1Char('d'));
  // The last folder alone is more than 300 characters from the data folder, so c's path is well
  // past 256.
  const QString deep = path("data") + "/" + part + "/" + part + "/" + part;
  ASSERT_TRUE(QDir().mkpath(deep));
  const std::u16string a = writeFile("a.htm", "a");
  const std::u16string b = writeFile("b.htm", "b");
  const QString c = deep + "/c.htm";
  {
    QFile out(c);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("c");
  }
  // No file types are set up here: each file gets the unrecognised-type question.
  dialogs().answer(kYes).answer(kYes).answer(kYes);
  CursorRecorder cursor;
  // Four paths, one of them a folder. The folder uses up number 2 of 4 without a progress line, so
  // progress reads [1<>4], [3<>4], [4<>4].
  form->files.OpenDroppedFiles({QString::fromStdU16String(a), path("data"), QString::fromStdU16String(b), c});
  std::vector<std::u16string> progress;
  // Kind 0 marks progress lines, but every status line, progress or not, must have arrived under
  // the hourglass.
  for (size_t i = 0; i < form->allStatus.size(); ++i) {
    const auto &[text, kind] = form->allStatus[i];
    if (kind == 0)
      progress.push_back(text);
    // Each file is read and opened under the busy cursor, as File > Open does.
    EXPECT_EQ(form->cursorAtStatus[i], vlm::crHourGlass) << QString::fromStdU16String(text).toStdString();
  }
  EXPECT_EQ(progress, (std::vector<std::u16string>{u"[1<>4] a.htm", u"[3<>4] b.htm", u"[4<>4] c.htm"}));
  EXPECT_EQ(cursor.screenCursor(), vlm::crDefault) << "the cursor comes back";
  // Three documents: the folder opened nothing.
  ASSERT_EQ(form->documentList.getCount(), 3u);
  fileinfoclass *last = form->files.FindOpenDocument(c.toStdU16String().c_str());
  ASSERT_NE(last, nullptr);  // the long path came through whole
  EXPECT_EQ(form->tabs.GetCurrentDocument(), last);
}

TEST_F(DocumentFilesTest, SaveAsInAnotherEncodingAndBackGivesTheOriginalBytes)
{
  // "café" in UTF-8, where é is C3 A9. In windows-1252 it must become the single byte E9, and back
  // in UTF-8 the original two bytes.
  const QByteArray original = "<p>caf\xC3\xA9</p>\r\n";
  const std::u16string file = writeFile("cafe.html", original);
  ASSERT_EQ(open(file), 0);
  fileinfoclass *doc = form->files.FindOpenDocument(file.c_str());
  ASSERT_NE(doc, nullptr);

  // Returns a handler for the modal encoding dialog that picks the encoding by its shown text and
  // accepts.
  auto chooseEncoding = [](const QString &name) {
    return [name](QDialog &dialog) {
      auto &dlg = static_cast<TFileEncodingDlg &>(dialog);
      dlg.cbEncodings->setCurrentIndex(dlg.cbEncodings->findText(name));
      return int(QDialog::Accepted);
    };
  };
  // Own path, another encoding: no overwrite question.
  dialogs().answerModal(chooseEncoding("Western European (Windows)"));
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveWithEncoding), 0);
  EXPECT_EQ(readFile(file), QByteArray("<p>caf\xE9</p>\r\n"));
  EXPECT_EQ(doc->saveCodePage, 1252);

  dialogs().answerModal(chooseEncoding("Unicode (UTF-8)"));
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveWithEncoding), 0);
  EXPECT_EQ(readFile(file), original);
  // No question box came for either save, not even for the own path in another encoding.
  EXPECT_TRUE(dialogs().shown().empty());

  // A cancelled Save As leaves the encoding as it was.
  dialogs().answerModal([](QDialog &dialog) {
    auto &dlg = static_cast<TFileEncodingDlg &>(dialog);
    dlg.cbEncodings->setCurrentIndex(dlg.cbEncodings->findText("Cyrillic (Windows)"));
    return int(QDialog::Rejected);
  });
  // Rejecting the dialog returns 1. The encoding picked in the combo before the rejection is not
  // applied: saveCodePage stays 65001, set by the previous save.
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveWithEncoding), 1);
  EXPECT_EQ(doc->saveCodePage, 65001);
  EXPECT_EQ(form->allStatus.back().first, u"Save cancelled.");
}

TEST_F(DocumentFilesTest, SaveAsRefusesAnOpenDocumentAndAsksBeforeOverwriting)
{
  const std::u16string a = writeFile("a.html", "a");
  const std::u16string b = writeFile("b.html", "b");
  const std::u16string other = writeFile("other.html", "keep me");
  ASSERT_EQ(open(a), 0);
  ASSERT_EQ(open(b), 0);
  fileinfoclass *docB = form->files.FindOpenDocument(b.c_str());
  auto pick = [](const std::u16string &target) {
    return [target](QDialog &dialog) {
      static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(target));
      return int(QDialog::Accepted);
    };
  };
  // The path of the other open document: refused; Cancel ends the Save As.
  dialogs().answerModal(pick(a)).answer(kCancel);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, docB, kSaveAs), 1);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Cannot Save");
  EXPECT_EQ(readFile(a), QByteArray("a"));

  // An existing file: No asks again, Cancel ends it; the file is untouched.
  dialogs().answerModal(pick(other)).answer(kNo).answerModal(pick(other)).answer(kCancel);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, docB, kSaveAs), 1);
  EXPECT_EQ(dialogs().last().instruction, u"Overwrite document?");
  EXPECT_EQ(readFile(other), QByteArray("keep me"));
  // Neither refusal renamed the document.
  EXPECT_EQ(docB->path.toU16String(), b);

  // Yes overwrites and the document takes the new name.
  dialogs().answerModal(pick(other)).answer(kYes);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, docB, kSaveAs), 0);
  EXPECT_EQ(readFile(other), QByteArray("b"));
  EXPECT_EQ(docB->path.toU16String(), other);
  // Every queued answer was used: exactly one question per refusal or overwrite.
  EXPECT_EQ(dialogs().pending(), 0u);
}

// The copy holds the edited text while the document keeps its path, its file and its modified
// state.
TEST_F(DocumentFilesTest, SaveCopyLeavesTheDocumentAsItIs)
{
  const std::u16string a = writeFile("a.html", "a");
  ASSERT_EQ(open(a), 0);
  fileinfoclass *doc = form->files.FindOpenDocument(a.c_str());
  doc->editDocument->setText(u"edited");
  const std::u16string copy = path("data").toStdU16String() + u"/copy.html";
  dialogs().answerModal([&](QDialog &dialog) {
    static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(copy));
    return int(QDialog::Accepted);
  });
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveCopy), 0);
  EXPECT_EQ(readFile(copy), QByteArray("edited"));
  EXPECT_EQ(readFile(a), QByteArray("a"));
  EXPECT_EQ(doc->path.toU16String(), a);
  EXPECT_TRUE(doc->editDocument->isModified());
  EXPECT_EQ(form->allStatus.back().first.rfind(u"Saved copy to \"" + copy + u"\"", 0), 0u);
}

TEST_F(DocumentFilesTest, SaveCopyWritesEachDocumentInItsOwnEncoding)
{
  const std::u16string a = writeFile("a.html", "caf\xC3\xA9");
  const QByteArray bBytes = "\xE2\x82\xAC \xE4\xB8\xAD";  // "€ 中" in UTF-8
  const std::u16string b = writeFile("b.html", bBytes);
  ASSERT_EQ(open(a), 0);
  ASSERT_EQ(open(b), 0);
  fileinfoclass *docA = form->files.FindOpenDocument(a.c_str());
  fileinfoclass *docB = form->files.FindOpenDocument(b.c_str());
  const std::u16string data = path("data").toStdU16String();

  // A copy of A in windows-1252, chosen in the encoding dialog.
  dialogs().answerModal([&](QDialog &dialog) {
    auto &dlg = static_cast<TFileEncodingDlg &>(dialog);
    dlg.cbEncodings->setCurrentIndex(dlg.cbEncodings->findText("Western European (Windows)"));
    dlg.edPath->setText(QString::fromStdU16String(data + u"/copyA.html"));
    return int(QDialog::Accepted);
  });
  ASSERT_EQ(form->files.SaveFileTab(nullptr, docA, kSaveCopy | kSaveWithEncoding), 0);
  // A's "café" in windows-1252: é becomes E9.
  EXPECT_EQ(readFile(data + u"/copyA.html"), QByteArray("caf\xE9"));

  // A plain copy of B is B's own UTF-8, not the encoding of A's copy.
  auto pick = [](const std::u16string &target) {
    return [target](QDialog &dialog) {
      static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(target));
      return int(QDialog::Accepted);
    };
  };
  dialogs().answerModal(pick(data + u"/copyB.html"));
  ASSERT_EQ(form->files.SaveFileTab(nullptr, docB, kSaveCopy), 0);
  // B's bytes come back unchanged, in B's own UTF-8.
  EXPECT_EQ(readFile(data + u"/copyB.html"), bBytes);
  // Each document remembers its own last copy path.
  EXPECT_EQ(docB->copyPath.toU16String(), data + u"/copyB.html");
  EXPECT_EQ(docA->copyPath.toU16String(), data + u"/copyA.html");

  // A plain copy of A again: A's own encoding, whatever its last copy used.
  dialogs().answerModal(pick(data + u"/copyA2.html"));
  ASSERT_EQ(form->files.SaveFileTab(nullptr, docA, kSaveCopy), 0);
  // C3 A9 is UTF-8, so the 1252 used for copyA.html did not stick to A.
  EXPECT_EQ(readFile(data + u"/copyA2.html"), QByteArray("caf\xC3\xA9"));
  EXPECT_EQ(dialogs().pending(), 0u);
}

TEST_F(DocumentFilesTest, SaveAsNamesFilesExactlyAndAddsTheDefaultExtension)
{
  const std::u16string data = path("data").toStdU16String();
  const std::u16string lower = writeFile("page.html", "lower");
  const std::u16string upper = writeFile("Page.html", "upper");
  const std::u16string bare = writeFile("notes", "notes");
  ASSERT_EQ(open(lower), 0);
  fileinfoclass *doc = form->files.FindOpenDocument(lower.c_str());
  auto pick = [](const std::u16string &target) {
    return [target](QDialog &dialog) {
      static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(target));
      return int(QDialog::Accepted);
    };
  };
  struct Case {
    const char *name;
    std::u16string typed;    // the name chosen in the dialog
    bool asked;              // the overwrite question came
    std::u16string written;  // the path the document then has
  };
  // Page.html exists and differs from page.html only in case, so it is asked about and written
  // under its own name. index does not exist and gains .html with no question. notes exists and
  // keeps its bare name after the question.
  const Case cases[] = {
    // Another file that differs only in letter case is another file.
    {"other case", upper, true, upper},
    {"no extension: the default one", data + u"/index", false, data + u"/index.html"},
    // An existing file without extension keeps its name (and is asked about).
    {"existing file without extension", bare, true, bare},
  };
  for (const Case &c : cases) {
    // Counts only this case's questions.
    const size_t shownBefore = dialogs().shown().size();
    dialogs().answerModal(pick(c.typed));
    if (c.asked)
      dialogs().answer(kYes);
    CursorRecorder cursor;
    EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveAs), 0) << c.name;
    // Each Save As must have shown the hourglass at some point.
    EXPECT_TRUE(cursor.heldTheHourglass()) << c.name;
    EXPECT_EQ(dialogs().shown().size() - shownBefore, c.asked ? 1u : 0u) << c.name;
    EXPECT_EQ(dialogs().pending(), 0u) << c.name;
    EXPECT_EQ(doc->path.toU16String(), c.written) << c.name;
    // Each target now holds the document's text, "lower".
    EXPECT_EQ(readFile(c.written), QByteArray("lower")) << c.name;
  }
  EXPECT_EQ(dialogs().unanswered(), 0);
  // The document's first file was never written by the later saves.
  EXPECT_EQ(readFile(lower), QByteArray("lower"));
}

TEST_F(DocumentFilesTest, AFolderIsSaidToBeAFolderAndNothingOpens)
{
  const QString folder = path("data") + "/site";
  ASSERT_TRUE(QDir().mkpath(folder));
  const unsigned documents = form->documentList.getCount();
  // Flags 0 here, not the helper's default; a folder is refused with -6 before any type question.
  EXPECT_EQ(open(folder.toStdU16String(), 0), -6);
  ASSERT_EQ(dialogs().shown().size(), 1u);
  // One box, naming the folder in quotes. The document count is unchanged, and the status is in
  // the error colour.
  EXPECT_EQ(dialogs().last().content, u"\"" + folder.toStdU16String() + u"\" is a folder, not a document.");
  EXPECT_EQ(form->documentList.getCount(), documents);
  EXPECT_EQ(form->allStatus.back().second, 2u);
}

TEST_F(DocumentFilesTest, ABrowserCacheCopyOpensAsHtmlWithoutTheTypeQuestion)
{
  const QString cache = path("data") + "/Temporary Internet Files/Content.IE5";
  ASSERT_TRUE(QDir().mkpath(cache));
  const QString file = cache + "/page[1]";
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("<p>cached</p>\n");
  out.close();
  // Flags 0, yet no question box came: a file inside a Temporary Internet Files/Content.IE5 folder
  // is taken as HTML without the type question.
  ASSERT_EQ(open(file.toStdU16String(), 0), 0);
  EXPECT_TRUE(dialogs().shown().empty());
  fileinfoclass *doc = form->files.FindOpenDocument(file.toStdU16String().c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->GetFileType(0), kFileTypeHtml);
  // Deciding the type again from the path keeps HTML, so the forced type is not lost.
  doc->ApplyFileTypeAndScheme();  // deciding again from the path keeps the forced type
  EXPECT_EQ(doc->GetFileType(0), kFileTypeHtml);
}

TEST_F(DocumentFilesTest, FileOpenOffersToCreateATypedNameWithTheDefaultExtension)
{
  // The program's file types, so an .html file opens without the type question.
  prg->runState->fileTypes = std::make_shared<FileTypeList>();
  // The list is set to own its items, and LoadFileTypes must return 0 before any case runs.
  prg->runState->fileTypes->setOwnsItems(true);
  ASSERT_EQ(LoadFileTypes(prg->runState->fileTypes.get()), 0);
  const std::u16string data = path("data").toStdU16String();
  const std::u16string existing = writeFile("notes.html", "<p>here</p>");
  // A message box of the dialog's own would wait for a person: it is closed, the test then fails.
  QTimer closeBox;
  // While it runs, every 500 ms the timer closes whatever modal widget is active.
  closeBox.setInterval(500);
  QObject::connect(&closeBox, &QTimer::timeout, [] {
    if (QWidget *box = QApplication::activeModalWidget())
      box->close();
  });
  auto type = [&closeBox](const std::u16string &typed) {
    return [typed, &closeBox](QDialog &dialog) {
      static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(typed));
      // The timer runs only around accept(), so only a box that accept() itself opens is closed.
      closeBox.start();
      dialog.accept();  // as the Open button does
      closeBox.stop();
      // Returns the result the accept left, so a dialog that did not really accept is not reported
      // as accepted.
      return dialog.result();
    };
  };
  struct Case {
    const char *name;
    std::u16string typed;
    int answer;              // to "Can't open file. Create it?"; 0: not asked
    std::u16string opened;   // the document then open; empty: none
  };
  // Cases. notes matches the existing notes.html, which opens with no question. index does not
  // exist: Yes creates index.html and opens it. other does not exist: No opens and creates
  // nothing.
  const Case cases[] = {
    {"existing file named without its extension", data + u"/notes", 0, existing},
    {"missing file, created", data + u"/index", kYes, data + u"/index.html"},
    {"missing file, not created", data + u"/other", kNo, u""},
  };
  for (const Case &c : cases) {
    const size_t shownBefore = dialogs().shown().size();
    dialogs().answerModal(type(c.typed));
    if (c.answer)
      dialogs().answer(c.answer);
    form->files.OpenFileDialogAndOpen(false, nullptr, 0, -1, nullptr);
    EXPECT_EQ(dialogs().pending(), 0u) << c.name;
    // ASSERT, with the last box's content in the message, since a wrong question count makes the
    // later checks meaningless.
    ASSERT_EQ(dialogs().shown().size() - shownBefore, c.answer ? 1u : 0u)
        << c.name << ": " << QString::fromStdU16String(dialogs().last().content).toStdString();
    if (c.answer) {
      EXPECT_EQ(dialogs().last().instruction, u"Can't open file. Create it?") << c.name;
    }
    if (!c.opened.empty()) {
      EXPECT_NE(form->files.FindOpenDocument(c.opened.c_str()), nullptr) << c.name;
      EXPECT_TRUE(QFileInfo::exists(QString::fromStdU16String(c.opened))) << c.name;
    }
  }
  // The No case left no file behind.
  EXPECT_FALSE(QFileInfo::exists(QString::fromStdU16String(data + u"/other.html")));
  EXPECT_EQ(dialogs().unanswered(), 0);
}

// A document opened in an encoding its bytes do not fit: every road to its file asks first; No
// leaves the file and the document as they were, Yes writes and is not asked again.
TEST_F(DocumentFilesTest, ALossyDocumentIsNeverWrittenWithoutAYes)
{
  // E9 alone is not valid UTF-8, so opening these bytes as 65001 must mark the document lossy.
  const QByteArray original("caf\xE9\r\n");
  const std::u16string other = path("data").toStdU16String() + u"/other.html";
  auto pick = [&](QDialog &dialog) {
    static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(other));
    return int(QDialog::Accepted);
  };
  // before is a question answered ahead of the lossy one. dialogAfter means a file dialog follows
  // a Yes. file is the target a Yes writes, and null means the document's own file.
  struct Target {
    const char *name;
    std::function<int(FilesForm &, fileinfoclass *)> run;
    int before;                  // a question answered before the lossy one (0: none)
    bool dialogAfter;            // a save dialog follows a Yes
    const std::u16string *file;  // the file a Yes writes
  };
  const std::u16string *own = nullptr;
  // The close and shut-down targets first answer another question with 100. The Save As and Save
  // Copy targets write other after their file dialog.
  const Target targets[] = {
    {"Save", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, 0); }, 0, false, own},
    {"Save As", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, kSaveAs); }, 0, true,
     &other},
    {"Save Copy", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, kSaveCopy); }, 0,
     true, &other},
    {"Save All", [](FilesForm &f, fileinfoclass *) { return f.files.SaveALLFiles(); }, 0, false, own},
    {"close question", [](FilesForm &f, fileinfoclass *d) { return f.tabs.CloseFileTab(f.tabs1, d, 0x1); }, 100,
     false, own},
    {"shut-down question", [](FilesForm &f, fileinfoclass *) { return f.tabs.CloseALLFiles(0x18); }, 100, false,
     own},
  };
  for (const Target &t : targets) {
    // A new form and freshly written files for each target, so no earlier Yes carries over.
    form.reset();
    form = std::make_unique<FilesForm>();
    QFile::remove(QString::fromStdU16String(other));
    const std::u16string file = writeFile("lossy.html", original);
    ASSERT_EQ(open(file, kAddNoTypeQuestion, 65001), 0) << t.name;
    fileinfoclass *doc = form->files.FindOpenDocument(file.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_TRUE(doc->lossy) << t.name;
    EXPECT_EQ(form->allStatus.back().second, 2u) << t.name << ": the notice at open is in the error colour";
    EXPECT_NE(form->allStatus.back().first.find(u"cannot be kept as they are in Unicode (UTF-8)"), std::u16string::npos) << t.name;
    // U+FFFD stands in the text for the byte that did not decode. On a Yes it is written as EF BF
    // BD, its UTF-8 form.
    doc->editDocument->setText(u"caf\xFFFD edited\r\n");
    const std::u16string written = t.file ? *t.file : file;

    if (t.before)
      dialogs().answer(t.before);
    // No must return 1, keep both files as they were, and leave the document open and modified.
    dialogs().answer(kNo);
    EXPECT_EQ(t.run(*form, doc), 1) << t.name;
    EXPECT_EQ(dialogs().last().title, u"Velmora: Save Replaced Characters?") << t.name;
    EXPECT_EQ(readFile(file), original) << t.name;
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(other))) << t.name;
    ASSERT_EQ(form->files.FindOpenDocument(file.c_str()), doc) << t.name << ": still open";
    EXPECT_TRUE(doc->editDocument->isModified()) << t.name;

    if (t.before)
      dialogs().answer(t.before);
    dialogs().answer(kYes);
    if (t.dialogAfter)
      dialogs().answerModal(pick);
    // GE, not EQ: any non-negative result counts as success.
    EXPECT_GE(t.run(*form, doc), 0) << t.name;
    EXPECT_EQ(readFile(written), QByteArray("caf\xEF\xBF\xBD edited\r\n")) << t.name;
    EXPECT_EQ(dialogs().pending(), 0u) << t.name;

    // Answered once: a later save of the same document asks nothing more.
    if (fileinfoclass *still = form->files.FindOpenDocument(written.c_str())) {
      const std::size_t asked = dialogs().shown().size();
      still->editDocument->setText(u"again\r\n");
      EXPECT_EQ(form->files.SaveFileTab(nullptr, still, 0), 0) << t.name;
      EXPECT_EQ(dialogs().shown().size(), asked) << t.name;
    }
  }
}

// Characters the document's encoding cannot hold: every road to a file asks before anything is
// written, says how many would become "?", and offers UTF-8 or Cancel.
TEST_F(DocumentFilesTest, CharactersAnEncodingCannotHoldAreNeverWrittenAsQuestionMarks)
{
  // "café" in windows-1252, where é is E9.
  const QByteArray original("<p>caf\xE9</p>\r\n");
  const std::u16string other = path("data").toStdU16String() + u"/other.html";
  auto pick = [&](QDialog &dialog) {
    static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdU16String(other));
    return int(QDialog::Accepted);
  };
  // Leaves the encoding combo as it is and only points the save at other.
  auto keepEncoding = [&](QDialog &dialog) {
    static_cast<TFileEncodingDlg &>(dialog).edPath->setText(QString::fromStdU16String(other));
    return int(QDialog::Accepted);
  };
  struct Target {
    const char *name;
    std::function<int(FilesForm &, fileinfoclass *)> run;
    std::function<int(QDialog &)> dialog;  // the file or encoding dialog before the question
    bool toOther;                          // writes the other file
    bool documentChanges;                  // the document takes UTF-8 as its encoding
  };
  // Save Copy alone leaves the document's own encoding at 1252 after the UTF-8 answer.
  const Target targets[] = {
      {"Save", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, 0); }, {}, false, true},
      {"Save As", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, kSaveAs); }, pick, true,
       true},
      {"Save with Encoding", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, kSaveWithEncoding); },
       keepEncoding, true, true},
      {"Save Copy", [](FilesForm &f, fileinfoclass *d) { return f.files.SaveFileTab(nullptr, d, kSaveCopy); }, pick,
       true, false},
      {"Save All", [](FilesForm &f, fileinfoclass *) { return f.files.SaveALLFiles(); }, {}, false, true},
  };
  // The text with é, 中 and 😀 in UTF-8: C3 A9, E4 B8 AD, and F0 9F 98 80.
  const QByteArray asUtf8("<p>caf\xC3\xA9 \xE4\xB8\xAD\xF0\x9F\x98\x80</p>\r\n");
  for (const Target &t : targets) {
    SCOPED_TRACE(t.name);
    form.reset();
    form = std::make_unique<FilesForm>();
    QFile::remove(QString::fromStdU16String(other));
    const std::u16string file = writeFile("w.html", original);
    ASSERT_EQ(open(file, kAddNoTypeQuestion, 1252), 0);
    fileinfoclass *doc = form->files.FindOpenDocument(file.c_str());
    ASSERT_NE(doc, nullptr);
    // é fits windows-1252, but 中 and 😀 do not, which gives the "2 characters" in the message.
    doc->editDocument->setText(u"<p>caf\u00E9 \u4E2D\U0001F600</p>\r\n");

    if (t.dialog)
      dialogs().answerModal(t.dialog);
    // Cancel must return 1, write nothing, keep 1252, and report the cancel in the status.
    dialogs().answer(kCancel);
    EXPECT_EQ(t.run(*form, doc), 1);
    const TaskDialogSpec &asked = dialogs().last();
    EXPECT_EQ(asked.title, u"Velmora: Characters Would Be Lost");
    EXPECT_EQ(asked.instruction, u"Save as UTF-8?");
    EXPECT_NE(asked.content.find(u"cannot be saved as Western European (Windows) without losing text: 2 characters "
                                 u"have no place in that encoding and would be written as \"?\" (\"\u4E2D\", "
                                 u"\"\U0001F600\")."),
              std::u16string::npos)
        << QString::fromStdU16String(asked.content).toStdString();
    EXPECT_EQ(readFile(file), original) << "nothing written";
    EXPECT_FALSE(QFile::exists(QString::fromStdU16String(other)));
    EXPECT_EQ(doc->saveCodePage, 1252);
    EXPECT_EQ(form->allStatus.back().first, u"Save cancelled.");

    if (t.dialog)
      dialogs().answerModal(t.dialog);
    dialogs().answer(100);  // Save as UTF-8
    EXPECT_EQ(t.run(*form, doc), 0);
    EXPECT_EQ(readFile(t.toOther ? other : file), asUtf8);
    // Whether the document itself takes UTF-8 depends on the road: every road but Save Copy
    // switches it.
    EXPECT_EQ(doc->saveCodePage, t.documentChanges ? 65001 : 1252);
    EXPECT_EQ(dialogs().pending(), 0u);
  }
}

// A page that declares another encoding than the one chosen for the save is said to, before
// anything is written; the user goes on or cancels, and the text is never changed.
TEST_F(DocumentFilesTest, SavingInAnEncodingThePageDoesNotDeclareAsksFirst)
{
  // The file is UTF-8 and declares utf-8 in its meta tag.
  const QByteArray page("<!DOCTYPE html>\r\n<meta charset=\"utf-8\">\r\n<p>caf\xC3\xA9</p>\r\n");
  const std::u16string file = writeFile("declared.html", page);
  ASSERT_EQ(open(file), 0);
  fileinfoclass *doc = form->files.FindOpenDocument(file.c_str());
  ASSERT_NE(doc, nullptr);
  auto choose = [](const QString &name) {
    return [name](QDialog &dialog) {
      auto &dlg = static_cast<TFileEncodingDlg &>(dialog);
      dlg.cbEncodings->setCurrentIndex(dlg.cbEncodings->findText(name));
      return int(QDialog::Accepted);
    };
  };
  const std::u16string textBefore = doc->editDocument->text();

  // After the encoding dialog picks 1252, the declaration question is answered No. The save
  // returns 1, the bytes are untouched, and 65001 is kept.
  dialogs().answerModal(choose("Western European (Windows)")).answer(kNo);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveWithEncoding), 1);
  EXPECT_EQ(dialogs().last().title, u"Velmora: Encoding Declaration Differs");
  EXPECT_EQ(dialogs().last().content,
            u"\"declared.html\" declares its encoding as Unicode (UTF-8), but it would be saved as Western European "
            u"(Windows). The declaration and the chosen encoding differ: when the document is opened again, it is read "
            u"as the declaration says, and characters may not read as they were saved.\n\nSave the document as "
            u"Western European (Windows) anyway?");
  EXPECT_EQ(readFile(file), page);
  EXPECT_EQ(doc->saveCodePage, 65001);

  // Yes writes é as E9 while the meta tag still says utf-8, and the text is not changed.
  dialogs().answerModal(choose("Western European (Windows)")).answer(kYes);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveWithEncoding), 0);
  EXPECT_EQ(readFile(file), QByteArray("<!DOCTYPE html>\r\n<meta charset=\"utf-8\">\r\n<p>caf\xE9</p>\r\n"));
  EXPECT_EQ(doc->editDocument->text(), textBefore) << "the declaration is left as the user wrote it";
  // The number of boxes so far, to show that the next two saves add none.
  const std::size_t asked = dialogs().shown().size();

  // A plain Save keeps the encoding the document has: nothing is asked. The declared encoding
  // chosen again asks nothing either.
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, 0), 0);
  dialogs().answerModal(choose("Unicode (UTF-8)"));
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveWithEncoding), 0);
  EXPECT_EQ(dialogs().shown().size(), asked);
  // The save in the declared UTF-8 restores the original bytes.
  EXPECT_EQ(readFile(file), page);
}

// "Save as UTF-8" offered for a page that declares another encoding writes the UTF-8 mark, which
// an open reads before the declaration: the page reopens as it was typed, its text unchanged, and
// the box said so before anything was written.
TEST_F(DocumentFilesTest, SaveAsUtf8ForAPageDeclaringAnotherEncodingReopensRight)
{
  // Each page is windows-1252 and declares it in a different form: a meta charset, an http-equiv
  // meta, or a CSS @charset.
  const struct {
    const char *name;
    const char *file;
    QByteArray bytes;  // windows-1252
  } pages[] = {
      {"meta charset", "meta.html", "<!DOCTYPE html><meta charset=\"windows-1252\">\r\n<p>caf\xE9</p>\r\n"},
      {"meta in the old form", "oldmeta.html",
       "<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">\r\n<p>caf\xE9</p>\r\n"},
      {"style sheet", "sheet.css", "@charset \"windows-1252\";\r\np { content: \"caf\xE9\" }\r\n"},
  };
  for (const auto &page : pages) {
    SCOPED_TRACE(page.name);
    const std::u16string file = writeFile(page.file, page.bytes);
    ASSERT_EQ(open(file), 0);
    fileinfoclass *doc = form->files.FindOpenDocument(file.c_str());
    ASSERT_NE(doc, nullptr);
    // The open read each page as 1252.
    ASSERT_EQ(doc->saveCodePage, 1252);
    std::u16string text = doc->editDocument->text();
    // find + 4 is just past "café", so " 中😀" follows it.
    text.insert(text.find(u"caf\u00E9") + 4, u" \u4E2D\U0001F600");
    doc->editDocument->setText(text);

    const std::size_t asked = dialogs().shown().size();
    // Only one box is shown. Its UTF-8 answer is not followed by the declaration question.
    dialogs().answer(100);  // Save as UTF-8
    EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, 0), 0);
    ASSERT_EQ(dialogs().shown().size(), asked + 1) << "no declaration question follows";
    EXPECT_NE(dialogs().last().content.find(u"The document declares its encoding as Western European (Windows): the "
                                            u"UTF-8 file is written with the UTF-8 encoding signature (byte-order mark)"),
              std::u16string::npos);
    EXPECT_EQ(doc->editDocument->text(), text) << "the declaration is left as the user wrote it";
    // The UTF-8 file starts with the mark EF BB BF before the text.
    EXPECT_EQ(readFile(file), "\xEF\xBB\xBF" + QString::fromStdU16String(text).toUtf8());
    EXPECT_EQ(doc->saveCodePage, 65001);

    // Close and reopen: the mark outranks the declaration's windows-1252, so the page reopens as
    // 65001 with the same text.
    form->tabs.CloseFileTab(nullptr, doc, 0);
    ASSERT_EQ(open(file), 0);
    doc = form->files.FindOpenDocument(file.c_str());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->saveCodePage, 65001);
    EXPECT_EQ(doc->editDocument->text(), text) << "reopened as typed";
    form->tabs.CloseFileTab(nullptr, doc, 0);
  }
}

// What a later open would sniff from the saved bytes, as the load reads it.
TEST(DeclaredEncoding, TheDeclarationAnOpenWouldReadFromTheSavedBytes)
{
  // DeclaredCodePageOnSave returns the code page the saved bytes declare, or -1. -1 comes both
  // when there is no declaration and when the declaration lies more than 1100 characters in. With
  // bom true it gives 65001 even though the text declares windows-1252.
  const struct {
    const char *name;
    std::u16string text;
    int codePage;
    bool bom;
    int declared;
  } rows[] = {
      {"meta charset", u"<!DOCTYPE html><meta charset=\"utf-8\"><p>x</p>", 1252, false, 65001},
      {"meta in the old form", u"<html><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
       65001, false, 1252},
      {"XML declaration", u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a/>", 1252, false, 65001},
      {"style sheet", u"@charset \"utf-8\";\np { }", 1252, false, 65001},
      {"no declaration", u"<p>caf\u00E9</p>", 1252, false, -1},
      {"a mark decides before the declaration", u"<!DOCTYPE html><meta charset=\"windows-1252\">", 65001, true, 65001},
      {"a declaration past the sniffed start", u"<!DOCTYPE html>" + std::u16string(1100, u' ') + u"<meta charset=\"utf-8\">",
       1252, false, -1},
  };
  for (const auto &row : rows)
    EXPECT_EQ(DeclaredCodePageOnSave(row.text, row.codePage, row.bom), row.declared) << row.name;
}

// Each program filter is a pair of display text and patterns separated by "|". Only the display
// text is kept, with ";" between patterns turned into a space. An empty string gives no filters.
TEST(QtNameFilters, ProgramFiltersBecomeQtFilters)
{
  EXPECT_EQ(qtNameFilters(u"Web Files (*.htm;*.html)|*.htm;*.html|All Files (*.*)|*.*"),
            (QStringList{"Web Files (*.htm *.html)", "All Files (*.*)"}));
  EXPECT_TRUE(qtNameFilters(u"").isEmpty());
}

} // namespace
