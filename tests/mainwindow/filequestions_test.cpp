// The questions about the file itself on a stand-in main form: a save over a read-only file asks
// first; a FIFO, a device or a file too large for any memory is refused before it is read.
#include "mainwindow/panes/panetestsupport.h"

#include "app/appenv.h"
#include "app/core/prgclass.h"
#include "mainwindow/files/documentfiles.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <QFile>
#include <QFileDialog>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum { kYes = 6, kNo = 7 };

class QuestionsForm : public panetest::TestForm {
public:
  DocumentFiles files{tabs, &window};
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
};

class FileQuestionsTest : public AppEnvironment {
protected:
  void SetUp() override
  {
    AppEnvironment::SetUp();
    makeRoot();
    form = std::make_unique<QuestionsForm>();
  }
  void TearDown() override
  {
    form.reset();
    AppEnvironment::TearDown();
  }
  std::string folder() { return path("data").toStdString(); }
  static QByteArray readFile(const std::u16string &file)
  {
    QFile in(QString::fromStdU16String(file));
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    return in.readAll();
  }
  int open(const std::string &file)
  {
    const std::u16string wide = QString::fromStdString(file).toStdU16String();
    AddNewFileTabParmClass parm;
    parm.path = wide.c_str();
    parm.flags = kAddNoTypeQuestion;
    return form->files.AddNewFileTab(parm);
  }

  std::unique_ptr<QuestionsForm> form;
};

TEST_F(FileQuestionsTest, SavingOverAReadOnlyFileAsksFirst)
{
  const std::string file = folder() + "/locked.html";
  QFile out(QString::fromStdString(file));
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write("old");
  out.close();
  ::chmod(file.c_str(), 0444);
  ASSERT_EQ(open(file), 0);
  const std::u16string wide = QString::fromStdString(file).toStdU16String();
  fileinfoclass *doc = form->files.FindOpenDocument(wide.c_str());
  ASSERT_NE(doc, nullptr);
  doc->editDocument->setText(u"new");

  dialogs().answer(kNo);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, 0), 1);
  EXPECT_EQ(dialogs().last().instruction, u"Overwrite read-only file?");
  EXPECT_EQ(readFile(wide), QByteArray("old"));
  EXPECT_TRUE(doc->editDocument->isModified());

  dialogs().answer(kYes);
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, 0), 0);
  EXPECT_EQ(readFile(wide), QByteArray("new"));
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0444u) << "the file stays read-only";
  EXPECT_EQ(dialogs().pending(), 0u);

  // Save As over a read-only file: declining the question leaves the document its old name.
  const std::string other = folder() + "/other.html";
  QFile otherFile(QString::fromStdString(other));
  ASSERT_TRUE(otherFile.open(QIODevice::WriteOnly));
  otherFile.write("other");
  otherFile.close();
  ::chmod(other.c_str(), 0444);
  doc->editDocument->setText(u"renamed?");
  dialogs()
      .answerModal([&](QDialog &dialog) {
        static_cast<QFileDialog &>(dialog).selectFile(QString::fromStdString(other));
        return int(QDialog::Accepted);
      })
      .answer(kYes)  // overwrite the existing document
      .answer(kNo);  // but not the read-only one
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveAs), 1);
  EXPECT_EQ(doc->path.toU16String(), wide);
  EXPECT_EQ(readFile(QString::fromStdString(other).toStdU16String()), QByteArray("other"));
  EXPECT_TRUE(doc->editDocument->isModified());

  // A writable file is saved without the question.
  ::chmod(file.c_str(), 0644);
  doc->editDocument->setText(u"again");
  const size_t shownBefore = dialogs().shown().size();
  EXPECT_EQ(form->files.SaveFileTab(nullptr, doc, kSaveNoDiskCheck), 0);
  EXPECT_EQ(dialogs().shown().size(), shownBefore);
}

TEST_F(FileQuestionsTest, NamesThatAreNotFilesOrCanNeverFitAreRefusedBeforeReading)
{
  const std::string fifo = folder() + "/pipe.html";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
  const std::string huge = folder() + "/huge.html"; // sparse: larger than any document can be
  const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, off_t(3) << 30), 0);
  ::close(fd);

  // A name as a file dialog gives it for a file whose name is not UTF-8: it reads like another.
  QFile(QString::fromStdString(folder() + "/\xEF\xBF\xBD\xEF\xBF\xBD.html")).open(QIODevice::WriteOnly);
  const int raw = ::open((folder() + "/\xFF\xFE.html").c_str(), O_CREAT | O_WRONLY, 0644);
  ASSERT_GE(raw, 0);
  ::close(raw);

  struct Row {
    std::string path;
    const char *contentPart;
  } rows[] = {{fifo, "is a FIFO (named pipe), not a regular file"},
              {"/dev/zero", "is a device, not a regular file"},
              {huge, "is too large to be opened"},
              {folder() + "/\xEF\xBF\xBD\xEF\xBF\xBD.html", "may stand for another file"}};
  for (const Row &row : rows) {
    SCOPED_TRACE(row.path);
    EXPECT_EQ(open(row.path), -6);
    EXPECT_EQ(dialogs().last().title, u"Velmora: Can't Open File");
    EXPECT_NE(dialogs().last().content.find(QString::fromUtf8(row.contentPart).toStdU16String()),
              std::u16string::npos);
    EXPECT_EQ(form->documentList.getCount(), 0u);
  }
  ::unlink((folder() + "/\xFF\xFE.html").c_str()); // a name Qt's clean-up cannot reach
}

} // namespace
