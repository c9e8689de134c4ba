// Saving a document survives a crash: a child process saving a large document is killed at each
// step of the save, and at a random moment; the file then holds the old or the new content,
// never a mix, and the next save leaves no temporary file of ours. A document whose file name is
// not UTF-8 opens and saves its own file.
#include "validation/documents/documenttestsupport.h"

#include "platform/base/fileio.h"
#include "platform/qt/edit/editdocument.h"
#include "validation/documents/fileinfoclass.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace doctest;

namespace {

const char *killAt = nullptr;

void killAtStep(const char *step)
{
  if (killAt && std::strcmp(step, killAt) == 0)
    ::raise(SIGKILL);
}

std::unique_ptr<fileinfoclass> documentFor(const std::u16string &path)
{
  auto doc = std::make_unique<fileinfoclass>(nullptr);
  doc->path.setString(path.c_str());
  doc->localFile = 1;
  doc->saveCodePage = -1;
  EXPECT_EQ(doc->LoadFromFile(path.c_str(), 1), 0);
  return doc;
}

std::vector<std::string> temporaries(const std::filesystem::path &folder)
{
  std::vector<std::string> found;
  for (const auto &entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename().native().rfind(".vlm~", 0) == 0)
      found.push_back(entry.path().filename().native());
  return found;
}

// Forks a child that saves the document; step (or null) is where it kills itself, delay (when
// not zero) is when the parent kills it. True when the child was killed.
bool saveInKilledChild(fileinfoclass &doc, const char *step, std::chrono::microseconds delay)
{
  const pid_t pid = ::fork();
  if (pid == 0) {
    killAt = step;
    vlm::setFileWriteStepHook(killAtStep);
    doc.SaveFile();
    ::_exit(0);
  }
  if (delay.count() > 0) {
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

TEST(DocumentSaveCrash, AKilledSaveLeavesTheOldOrTheNewFileAndNoTemporaryAfterTheNextSave)
{
  TestServices services;
  TempFolder folder;
  const auto file = folder.path() / "large.html";
  std::string old;
  for (int i = 0; i < 200000; ++i)
    old += "<p>old line " + std::to_string(i) + "</p>\r\n";
  writeBytes(file, old);
  auto doc = documentFor(u16(file));
  doc->editDocument->setText(u"<p>new</p>\r\n" + std::u16string(4000000, u'n') + u"\r\n");
  std::string expectedNew;
  {
    // What a completed save writes, for comparison.
    TempFolder scratch;
    auto probe = documentFor(u16(file));
    probe->editDocument->setText(doc->editDocument->text());
    const auto copy = scratch.path() / "copy.html";
    ASSERT_EQ(probe->Save(u16(copy).c_str(), 65001, false, 2), 0);
    expectedNew = readBytes(copy);
  }

  struct Point {
    const char *step;
    bool newContent; // what the file must hold afterwards
  };
  for (const Point point : {Point{"created", false}, Point{"flushed", false}, Point{"synced", false},
                            Point{"renamed", true}}) {
    SCOPED_TRACE(point.step);
    writeBytes(file, old);
    ASSERT_TRUE(saveInKilledChild(*doc, point.step, {}));
    EXPECT_EQ(readBytes(file) == expectedNew, point.newContent);
    EXPECT_TRUE(readBytes(file) == old || readBytes(file) == expectedNew) << "a torn file";
  }

  // Killed at moments nobody chose: the file is whole either way.
  for (int delay : {2000, 8000, 20000, 50000}) {
    SCOPED_TRACE(delay);
    writeBytes(file, old);
    saveInKilledChild(*doc, nullptr, std::chrono::microseconds(delay));
    const std::string now = readBytes(file);
    EXPECT_TRUE(now == old || now == expectedNew) << "a torn file of " << now.size() << " bytes";
  }

  // The next save clears what the killed ones left.
  ASSERT_EQ(doc->SaveFile(), 0);
  EXPECT_EQ(readBytes(file), expectedNew);
  EXPECT_TRUE(temporaries(folder.path()).empty());
}

TEST(DocumentNativeNames, ANameThatIsNotUtf8OpensAndSavesItsOwnFile)
{
  TestServices services;
  TempFolder folder;
  const std::string raw = folder.path().native() + "/\xFF\xFE.html";
  const std::string lookAlike = folder.path().native() + "/\xEF\xBF\xBD\xEF\xBF\xBD.html";
  writeBytes(raw, "<p>raw</p>\r\n");
  writeBytes(lookAlike, "<p>look-alike</p>\r\n");

  auto doc = documentFor(vlm::pathFromNative(raw));
  EXPECT_EQ(doc->editDocument->lineText(0), u"<p>raw</p>");
  doc->editDocument->setText(u"<p>saved</p>\r\n");
  ASSERT_EQ(doc->SaveFile(), 0);
  EXPECT_EQ(readBytes(raw), "<p>saved</p>\r\n");
  EXPECT_EQ(readBytes(lookAlike), "<p>look-alike</p>\r\n");
}

} // namespace
